// The asset types: each reads one kind of file and tells the tracker which
// further files it needs (tracked in turn, recorded in the cache, or shipped
// as they are). Names and counts read from a file are checked against the
// file before use; a file that does not fit its layout is broken, never read
// past its end.
#pragma once

#include "kb_assettracker.h"

#include <cstdint>

class KC_ByteReader;
class KF_File;

#define KB_DECLARE_ASSET(Name)                                      \
  class Name : public KB_Asset                                      \
  {                                                                 \
  public:                                                           \
    explicit Name(KB_AssetTracker* aTracker) : KB_Asset(aTracker) {} \
    int Track(const char* aPath) override;                          \
  };

KB_DECLARE_ASSET(KB_AssetAsIs)
KB_DECLARE_ASSET(KB_AssetDds)
KB_DECLARE_ASSET(KB_AssetTga)
KB_DECLARE_ASSET(KB_AssetCube)
KB_DECLARE_ASSET(KB_AssetPe)
KB_DECLARE_ASSET(KB_AssetSplat)
KB_DECLARE_ASSET(KB_AssetMovie)
KB_DECLARE_ASSET(KB_AssetShadow)
KB_DECLARE_ASSET(KB_AssetKmb)
KB_DECLARE_ASSET(KB_AssetKrb)
KB_DECLARE_ASSET(KB_AssetVelmtype)
KB_DECLARE_ASSET(KB_AssetZek)

#undef KB_DECLARE_ASSET

// Velm instance files: their includes and FILE values, read from the text
// and its Zek form, or with the tracker's "velminstances" from the compiled
// instances.
class KB_AssetVelm : public KB_Asset
{
public:
  explicit KB_AssetVelm(KB_AssetTracker* aTracker) : KB_Asset(aTracker) {}
  int Track(const char* aPath) override;

private:
  int TrackCompiled(const char* aPath);
};

// Surface definitions: their default textures (version 1 as a counted list,
// version 2 as a block followed by #include lines).
class KB_AssetSur : public KB_Asset
{
public:
  explicit KB_AssetSur(KB_AssetTracker* aTracker) : KB_Asset(aTracker) {}
  int Track(const char* aPath) override;

private:
  int TrackVersion1(KF_File& aFile, const char* aPath);
  int TrackDefaultTextures(KF_File& aFile, const char* aPath);
  int TrackIncludes(KF_File& aFile, const char* aPath);
};

// Shadow files, with the second-level record that all shadow objects share
// while a second-level file is read for its first-level one.
class KB_AssetSdw : public KB_Asset
{
public:
  struct Stats
  {
    int version = 0;
    float lod2Distance = 0.0f;
    KC_String lod2File;
    int softShadowFlag = 0;
    int forceCapFlag = 0;
    float softDistance = 0.0f;
    float softFarcapOffset = 0.0f;
    float shadowCastLength = 0.0f;
    int numBones = 0;
    int numTotalVerts = 0;
    int numTotalTris = 0;
    int numBlobBones = 0;
  };

  explicit KB_AssetSdw(KB_AssetTracker* aTracker) : KB_Asset(aTracker) {}
  int Track(const char* aPath) override;

  // The statistics text of one file (prefix "" or "lod2_").
  static KC_String FormatStats(const Stats& aStats, const char* aPrefix);

private:
  int ReadFile(const char* aPath, Stats& aStats);
  int ReadBoneSection(KC_ByteReader& aReader, const char* aPath, Stats& aStats, uint32_t& aMarker);
  int ReadBlobSection(KC_ByteReader& aReader, const char* aPath, Stats& aStats);
  void WriteStats(const char* aPath, const Stats& aStats);
};
