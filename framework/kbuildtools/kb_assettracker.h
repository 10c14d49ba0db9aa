// The generic engine of the asset build tools: from one starting file it
// follows every file that file needs, transitively, through one KB_Asset per
// file type (chosen by the derived tracker's CreateAsset), keeps the sets of
// tracked, missing, broken and unknown files, posts progress as numbered
// events, and caches per file what it referenced so that an unchanged file
// is not parsed again.
#pragma once

#include "kb_itemset.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_publisher.h"
#include "kc_string.h"

#include <cstdint>

class KB_AssetTracker;

// Progress events: (event number, text).
typedef KC_Publisher<int, const char*> KB_Publisher;

enum KB_AssetEvent
{
  KB_EVENT_TRACK_START = 0,
  KB_EVENT_TRACK_FROM = 1,
  KB_EVENT_READING = 2,
  KB_EVENT_TRACKED = 3,
  KB_EVENT_ERROR = 4,
  KB_EVENT_UNKNOWN_TYPE = 5,
  KB_EVENT_MISSING = 6,
  KB_EVENT_TRACK_COMPLETE = 7,
};

enum KB_AssetStatus
{
  KB_ASSET_SHIPPED = 0,
  KB_ASSET_HANDLED = 1,
  KB_ASSET_BROKEN = 2,
  KB_ASSET_MISSING = 3,
  KB_ASSET_INTERNAL_ERROR = 4,
};

struct KB_CacheEntry
{
  KC_String name;
  int32_t mtime = 0;
  int32_t size = 0;
  KC_GrowingArray<KC_String> dependencies{0, 16};
};

// One file being read for the tracker. Track returns a KB_AssetStatus.
class KB_Asset
{
public:
  explicit KB_Asset(KB_AssetTracker* aTracker) : myCacheEntry(nullptr), myTracker(aTracker) {}
  virtual ~KB_Asset();
  KB_Asset(const KB_Asset&) = delete;
  KB_Asset& operator=(const KB_Asset&) = delete;

  virtual int Track(const char* aPath) = 0;

  KB_CacheEntry* myCacheEntry;
  KB_AssetTracker* myTracker;
  KC_String myError;

protected:
  bool AddDependency(const char* aFrom, const char* aPath);
  bool AddDependencyRecorded(const char* aFrom, const char* aPath);
  bool AddPotentialAsset(const char* aFrom, const char* aPath);
  bool CheckCache(const char* aPath);
  void CommitCache(const char* aPath);
  // Random, seasonal and level variants of a texture beside it.
  bool TrackTextureVariants(const char* aPath);
  // INCLUDE lines of a Velm text, each tracked.
  int ScanIncludes(const char* aPath);
};

class KB_AssetTracker
{
public:
  enum
  {
    MAP_BUCKETS = 100003,
    CACHE_LINE_MAX = 1023,
  };

  explicit KB_AssetTracker(KB_Publisher* aPublisher);
  virtual ~KB_AssetTracker();
  KB_AssetTracker(const KB_AssetTracker&) = delete;
  KB_AssetTracker& operator=(const KB_AssetTracker&) = delete;

  // The asset object that reads a file of this (lower-case) extension, owned
  // by the caller; null when the type is unknown.
  virtual KB_Asset* CreateAsset(const char* aPath, const char* anExtension) = 0;

  bool Track(const char* aFrom, const char* aPath);
  bool AddDependency(const char* aFrom, const char* aPath);
  bool AddDependencyRecorded(KB_Asset* anAsset, const char* aFrom, const char* aPath);
  bool AddPotentialAsset(const char* aFrom, const char* aPath);
  bool CheckCache(KB_Asset* anAsset, const char* aPath);
  void CommitCache(KB_Asset* anAsset, const char* aPath);
  void ClearVisited();

  bool IsClean() const;
  bool IsCleanIgnoringMissing() const;
  KB_Asset* CreateAssetFor(const char* aPath);

  bool SaveCache(const char* aPath) const;
  bool LoadCache(const char* aPath);
  int GetCacheCount() const { return myCache.Count(); }
  const KB_CacheEntry* FindCacheEntry(const char* aPath) const;

  const KB_ItemSet& GetTrackedAssets() const { return myTrackedAssets; }
  const KB_ItemSet& GetMissingAssets() const { return myMissingAssets; }
  const KB_ItemSet& GetErrorAssets() const { return myErrorAssets; }
  const KB_ItemSet& GetUnknownTypes() const { return myUnknownTypes; }
  // Whether the file a path names is tracked, under whatever spelling.
  bool IsTracked(const char* aPath) const { return myTrackedIdentities.Find(Identity(aPath).GetString()) != nullptr; }
  bool GetVelmInstancesFlag() const { return myVelmInstancesFlag; }

  // Backslashes as slashes; the case is kept, so that a tracked name, a
  // packed one and a listed one is the file's own as first referenced.
  static KC_String Normalize(const char* aPath);
  // The file a path names: Normalize lower-cased. The file layer and the
  // archives match names regardless of case, so "Maps\\A.tga" and
  // "maps/a.tga" are one file, read and tracked once.
  static KC_String Identity(const char* aPath);
  static bool IsValidAssetPath(const char* aPath);
  static KC_String FormatReport(const char* aPath, const char* aFrom, const char* anError);

protected:
  bool TrackFile(const char* aFrom, const char* aPath);
  bool HandleStatus(int aStatus, const char* aFrom, const char* aPath, const char* anError);
  bool AddTracked(const char* aFrom, const char* aPath);
  void ReportError(const char* aFrom, const char* aPath, const char* anError);
  void ReportMissing(const char* aFrom, const char* aPath);
  void Post(int anEvent, const char* aText);
  void ClearCache();

  KB_Publisher* myPublisher;
  KB_ItemSet myTrackedAssets;
  KB_ItemSet myMissingAssets;
  KB_ItemSet myErrorAssets;
  KB_ItemSet myUnknownTypes;
  KC_HashMap<KC_String, int> myTrackedIdentities;
  KC_HashMap<KC_String, int> myVisited; // by identity
  KC_HashMap<KC_String, KB_CacheEntry*> myCache;
  bool myVelmInstancesFlag;
};
