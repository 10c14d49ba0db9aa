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
  SY3D_GetYCacheEntry(const SY3D_GetYCacheEntry&) = delete;
  SY3D_GetYCacheEntry& operator=(const SY3D_GetYCacheEntry&) = delete;

  // The matrix first: in a block on a cache line of its own.
  KC_Matrix44 myWorldMatrix;
  const void* myMesh;
  const void* myLod;
  // One height per vertex of the LOD, kept in the same block as the entry.
  float* myHeights;
  int myNumHeights;
  uint32_t myLastUseFrame;
  // The bytes the entry counts for: 84 plus 4 per vertex.
  int mySize;

  // The key's hash and the entry's place in the cache's list.
  uint32_t myHash;
  int myIndex;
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
  // The key must not be in the cache already.
  SY3D_GetYCacheEntry* Add(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix, int aNumVerts,
                           uint32_t aFrame);
  // Drops one entry of this cache; the bytes dropped.
  int Remove(SY3D_GetYCacheEntry* anEntry);
  // Drops every entry last used before aFrame - 2; the bytes dropped.
  int Sweep(uint32_t aFrame);
  // The flush rule: when aDeformTime - the last flush time exceeds
  // aThreshold, every entry goes and the last flush time becomes
  // aDeformTime. The bytes dropped (0 when nothing was flushed).
  int FlushAfterDeformation(float aDeformTime, float aThreshold)
  {
    return aDeformTime - myLastFlushTime > aThreshold ? Flush(aDeformTime) : 0;
  }
  // Every entry goes; the bytes dropped.
  int Clear();

  int GetNumEntries() const { return myEntries.Count(); }
  const SY3D_GetYCacheEntry* GetEntry(int anIndex) const { return myEntries[anIndex]; }
  // The bytes all entries count for.
  int GetSize() const { return mySize; }
  float GetLastFlushTime() const { return myLastFlushTime; }

  static uint32_t HashKey(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix);

private:
  // A place of the lookup table: open addressing, linear probing. The key's
  // hash and the entry's place in myEntries plus one (0: a free place).
  struct Slot
  {
    uint32_t myHash;
    uint32_t myEntry;
  };

  static bool SameKey(const SY3D_GetYCacheEntry& anEntry, const void* aMesh, const void* aLod,
                      const KC_Matrix44& aMatrix);
  uint32_t HomeOf(uint32_t aHash) const { return (aHash * 2654435769u) >> myShift; }
  void LinkEntry(SY3D_GetYCacheEntry* anEntry);
  void UnlinkEntry(const SY3D_GetYCacheEntry* anEntry);
  // The place of the table holding the entry.
  uint32_t SlotOf(const SY3D_GetYCacheEntry* anEntry) const;
  bool GrowTable();
  void RemoveAt(int anIndex);
  // Entries and their heights are blocks starting on a cache line.
  enum { BLOCK_ALIGNMENT = 64 };
  static void DeleteEntry(SY3D_GetYCacheEntry* anEntry);
  // Every entry goes and the last flush time becomes aDeformTime.
  int Flush(float aDeformTime);

  KC_GrowingArray<SY3D_GetYCacheEntry*> myEntries;
  // Each entry's last use, in the order of myEntries (the sweep reads these
  // without visiting the entries).
  KC_GrowingArray<uint32_t> myLastUse;
  Slot* mySlots;
  uint32_t myNumSlots;  // a power of two, or 0
  uint32_t myShift;     // 32 - log2(myNumSlots)
  int mySize;
  float myLastFlushTime;
};
