// The height cache of the ground-following shader: per mesh, LOD and world
// matrix the ground height under every transformed vertex, so that objects
// standing still cost no terrain queries. Lookups go through a hash of the
// mesh, the LOD and the matrix bits; equality stays exact, float by float.
// The shader decides what to store; this class keeps, finds and drops.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"

#include <cstdint>

struct SY3D_GetYCacheEntry
{
  SY3D_GetYCacheEntry();
  ~SY3D_GetYCacheEntry();
  SY3D_GetYCacheEntry(const SY3D_GetYCacheEntry&) = delete;
  SY3D_GetYCacheEntry& operator=(const SY3D_GetYCacheEntry&) = delete;

  const void* myMesh;
  const void* myLod;
  KC_Matrix44 myWorldMatrix;
  // One height per vertex of the LOD (owned).
  float* myHeights;
  int myNumHeights;
  uint32_t myLastUseFrame;
  // The bytes the entry counts for: 84 plus 4 per vertex.
  int mySize;

  // The bucket chain of the lookup table and the key's hash.
  SY3D_GetYCacheEntry* myNextInBucket;
  uint32_t myHash;
};

class SY3D_GetYCache
{
public:
  enum { ENTRY_BASE_SIZE = 84 };

  SY3D_GetYCache();
  ~SY3D_GetYCache();
  SY3D_GetYCache(const SY3D_GetYCache&) = delete;
  SY3D_GetYCache& operator=(const SY3D_GetYCache&) = delete;

  // The entry of exactly this mesh, LOD and matrix, its last use set to
  // aFrame; null when there is none.
  SY3D_GetYCacheEntry* Find(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix, uint32_t aFrame);
  // The same by a walk over every entry in order (the plain search the
  // hashed one must agree with).
  SY3D_GetYCacheEntry* FindLinear(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                  uint32_t aFrame);
  // A new entry with room for aNumVerts heights, last used at aFrame, for the
  // caller to fill; null when memory runs out. Adds its size to the total.
  SY3D_GetYCacheEntry* Add(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix, int aNumVerts,
                           uint32_t aFrame);
  // Drops every entry last used before aFrame - 2; the bytes dropped.
  int Sweep(uint32_t aFrame);
  // The flush rule: when aDeformTime - the last flush time exceeds
  // aThreshold, every entry goes and the last flush time becomes
  // aDeformTime. The bytes dropped (0 when nothing was flushed).
  int FlushAfterDeformation(float aDeformTime, float aThreshold);
  // Every entry goes; the bytes dropped.
  int Clear();

  int GetNumEntries() const { return myEntries.Count(); }
  const SY3D_GetYCacheEntry* GetEntry(int anIndex) const { return myEntries[anIndex]; }
  // The bytes all entries count for.
  int GetSize() const { return mySize; }
  float GetLastFlushTime() const { return myLastFlushTime; }

  static uint32_t HashKey(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix);

private:
  static bool SameKey(const SY3D_GetYCacheEntry& anEntry, const void* aMesh, const void* aLod,
                      const KC_Matrix44& aMatrix);
  void LinkEntry(SY3D_GetYCacheEntry* anEntry);
  void UnlinkEntry(SY3D_GetYCacheEntry* anEntry);
  bool GrowBuckets();
  void RemoveAt(int anIndex);

  KC_GrowingArray<SY3D_GetYCacheEntry*> myEntries;
  SY3D_GetYCacheEntry** myBuckets;
  uint32_t myNumBuckets;  // a power of two, or 0
  int mySize;
  float myLastFlushTime;
};
