/*
 * Keeps arrays of vertex heights, each under a key of mesh, lod and world matrix, so that they can
 * be found again instead of worked out anew. The entries sit in a dense list with a parallel list
 * of last-use frames, and a hash table with linear probing leads from a key to a list index. Add,
 * RemoveAt and Clear have to keep the lists, the table and the byte total mySize in step. Callers
 * try Find first, call Add on a miss and fill in the heights; Sweep drops what has not been used
 * lately.
 */
#include "sy3d_getycache.h"

#include "kc_debug.h"

#include <cstring>
#include <new>
#include <xmmintrin.h>
#include <emmintrin.h>

SY3D_GetYCacheEntry::SY3D_GetYCacheEntry()
  : myWorldMatrix(KC_Matrix44::Identity()), myMesh(nullptr), myLod(nullptr), myHeights(nullptr), myNumHeights(0),
    myLastUseFrame(0), mySize(0), myHash(0), myIndex(-1)
{
}

SY3D_GetYCache::SY3D_GetYCache()
  : myEntries(0, 16, true), myLastUse(0, 16, true), mySlots(nullptr), myNumSlots(0), myShift(32), mySize(0),
    myLastFlushTime(0.0f)
{
}

SY3D_GetYCache::~SY3D_GetYCache()
{
  Clear();
  delete[] mySlots;
}

namespace
{
  inline uint32_t locHashKey(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix)
  {
    // The four rows folded into one: each zero (either sign, which the exact
    // comparison holds equal) becomes +0 first, so equal keys always hash
    // alike; the rows are turned against each other so that swapped values
    // do not cancel. Then two multiplications with the pointers.
    const float* locData = aMatrix.GetData();
    const __m128 locZero = _mm_setzero_ps();
    auto locRow = [&](int aRow) {
      const __m128 r = _mm_loadu_ps(locData + 4 * aRow);
      return _mm_castps_si128(_mm_andnot_ps(_mm_cmpeq_ps(r, locZero), r));
    };
    __m128i locFold = _mm_xor_si128(locRow(0), _mm_shuffle_epi32(locRow(1), _MM_SHUFFLE(0, 3, 2, 1)));
    locFold = _mm_xor_si128(locFold, _mm_shuffle_epi32(locRow(2), _MM_SHUFFLE(1, 0, 3, 2)));
    // The last row is added, not xored, together with shifted bits of the fold so far, which
    // carries differences from one part of a half into another.
    locFold = _mm_xor_si128(locFold, _mm_add_epi32(locRow(3), _mm_srli_epi64(locFold, 17)));
    const uint64_t locLow = uint64_t(_mm_cvtsi128_si64(locFold));
    const uint64_t locHigh = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(locFold, locFold)));
    const uint64_t K1 = 0x9E3779B97F4A7C15ull, K2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t h = (locLow ^ uint64_t(reinterpret_cast<uintptr_t>(aMesh))) * K1;
    h ^= (locHigh ^ uint64_t(reinterpret_cast<uintptr_t>(aLod))) * K2;
    h ^= h >> 29;
    h *= K1;
    // The upper half is taken because the high bits of a product depend on all the lower bits of
    // its factors.
    return uint32_t(h >> 32);
  }
}

uint32_t SY3D_GetYCache::HashKey(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix)
{
  return locHashKey(aMesh, aLod, aMatrix);
}

// A matrix with a NaN never matches, not even its own entry. Such an entry can still be removed,
// since SlotOf goes by index and not by key.
bool SY3D_GetYCache::SameKey(const SY3D_GetYCacheEntry& anEntry, const void* aMesh, const void* aLod,
                             const KC_Matrix44& aMatrix)
{
  if (anEntry.myMesh != aMesh || anEntry.myLod != aLod)
    return false;
  // Float by float, as the matrix's own comparison (-0 equals +0, NaN
  // equals nothing): four rows at a time.
  const float* a = anEntry.myWorldMatrix.GetData();
  const float* b = aMatrix.GetData();
  __m128 locSame = _mm_cmpeq_ps(_mm_loadu_ps(a), _mm_loadu_ps(b));
  for (int i = 4; i < 16; i += 4)
    locSame = _mm_and_ps(locSame, _mm_cmpeq_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  return _mm_movemask_ps(locSame) == 0xF;
}

SY3D_GetYCacheEntry* SY3D_GetYCache::Find(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                          uint32_t aFrame)
{
  // Also covers the time before the first Add, when there is no table and the mask would be
  // meaningless.
  if (myEntries.Count() == 0)
    return nullptr;
  const uint32_t locHash = locHashKey(aMesh, aLod, aMatrix);
  const uint32_t locMask = myNumSlots - 1;
  // The loop has no other end than a match or an empty slot, so the table must never be completely
  // full; Add sees to that.
  for (uint32_t i = HomeOf(locHash);; i = (i + 1) & locMask)
  {
    const Slot s = mySlots[i];
    if (s.myEntry == 0)
      return nullptr;
    if (s.myHash == locHash)
    {
      SY3D_GetYCacheEntry* e = myEntries[int(s.myEntry - 1)];
      if (SameKey(*e, aMesh, aLod, aMatrix))
      {
        e->myLastUseFrame = aFrame;
        // The frame is kept twice: Sweep reads only this compact list and need not touch the
        // entries.
        myLastUse[int(s.myEntry - 1)] = aFrame;
        return e;
      }
    }
  }
}

SY3D_GetYCacheEntry* SY3D_GetYCache::FindLinear(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                                uint32_t aFrame)
{
  for (int locIndex = 0; locIndex < myEntries.Count(); ++locIndex)
    if (SameKey(*myEntries[locIndex], aMesh, aLod, aMatrix))
    {
      myEntries[locIndex]->myLastUseFrame = aFrame;
      myLastUse[locIndex] = aFrame;
      return myEntries[locIndex];
    }
  return nullptr;
}

bool SY3D_GetYCache::GrowTable()
{
  // The count stays a power of two, which the masks rely on. For 64 slots myShift comes out as 26,
  // that is 32 minus 6.
  const uint32_t locCount = myNumSlots ? myNumSlots * 2 : 64;
  Slot* locSlots = new (std::nothrow) Slot[locCount];
  if (!locSlots)
    return false;
  memset(static_cast<void*>(locSlots), 0, sizeof(Slot) * locCount);
  // The old table goes only once the new one exists, so a failed allocation leaves the cache
  // usable. The entries are then linked again from their stored hashes.
  delete[] mySlots;
  mySlots = locSlots;
  myNumSlots = locCount;
  myShift = 32;
  for (uint32_t c = locCount; c > 1; c >>= 1)
    --myShift;
  for (int locIndex = 0; locIndex < myEntries.Count(); ++locIndex)
    LinkEntry(myEntries[locIndex]);
  return true;
}

void SY3D_GetYCache::LinkEntry(SY3D_GetYCacheEntry* anEntry)
{
  const uint32_t locMask = myNumSlots - 1;
  uint32_t i = HomeOf(anEntry->myHash);
  while (mySlots[i].myEntry)
    i = (i + 1) & locMask;
  mySlots[i].myHash = anEntry->myHash;
  // Index plus one is stored, since 0 marks an empty slot.
  mySlots[i].myEntry = uint32_t(anEntry->myIndex + 1);
}

uint32_t SY3D_GetYCache::SlotOf(const SY3D_GetYCacheEntry* anEntry) const
{
  const uint32_t locMask = myNumSlots - 1;
  uint32_t i = HomeOf(anEntry->myHash);
  while (mySlots[i].myEntry && mySlots[i].myEntry != uint32_t(anEntry->myIndex + 1))
    i = (i + 1) & locMask;
  return i;
}

void SY3D_GetYCache::UnlinkEntry(const SY3D_GetYCacheEntry* anEntry)
{
  if (myNumSlots == 0)
    return;
  const uint32_t locMask = myNumSlots - 1;
  uint32_t i = SlotOf(anEntry);
  if (!mySlots[i].myEntry)
    return;
  // Close the gap: a later entry of the run moves back into it when its home
  // does not lie between the gap and its place.
  for (uint32_t j = (i + 1) & locMask;; j = (j + 1) & locMask)
  {
    if (!mySlots[j].myEntry)
      break;
    const uint32_t locHome = HomeOf(mySlots[j].myHash);
    // Both distances are taken round the end of the table. With 64 slots, a gap at 63 and an entry
    // at 0 whose home is 62, the distances are 2 and 1, so it moves back; with home 0 it would be
    // 0 against 1 and stay. Simply emptying the slot would cut off the entries behind it for Find.
    if (((j - locHome) & locMask) >= ((j - i) & locMask))
    {
      mySlots[i] = mySlots[j];
      i = j;
    }
  }
  mySlots[i].myEntry = 0;
  mySlots[i].myHash = 0;
}

SY3D_GetYCacheEntry* SY3D_GetYCache::Add(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                         int aNumVerts, uint32_t aFrame)
{
  if (aNumVerts <= 0)
    return nullptr;
  // At most half the places taken, so that a probe ends soon.
  if (2 * uint32_t(myEntries.Count() + 1) > myNumSlots && !GrowTable() &&
      uint32_t(myEntries.Count() + 1) >= myNumSlots)
  {
    KC_ERROR("Could not make the GetY cache's lookup table");
    return nullptr;
  }
  // The entry and its heights in one block.
  void* locBlock = ::operator new(sizeof(SY3D_GetYCacheEntry) + sizeof(float) * size_t(aNumVerts),
                                  std::align_val_t(BLOCK_ALIGNMENT), std::nothrow);
  if (!locBlock || !myEntries.Add(nullptr) || !myLastUse.Add(aFrame))
  {
    KC_ERROR("Could not keep the ground heights of %d vertices in the GetY cache", aNumVerts);
    // The lists differ in length only when the first took its placeholder and the second failed;
    // that placeholder is then taken back.
    if (myEntries.Count() > myLastUse.Count())
      myEntries.RemoveCyclicAtIndex(myEntries.Count() - 1);
    ::operator delete(locBlock, std::align_val_t(BLOCK_ALIGNMENT));
    return nullptr;
  }
  SY3D_GetYCacheEntry* locEntry = new (locBlock) SY3D_GetYCacheEntry();
  locEntry->myMesh = aMesh;
  locEntry->myLod = aLod;
  locEntry->myWorldMatrix = aMatrix;
  // The heights start right behind the entry and are not filled here; the caller writes aNumVerts
  // floats.
  locEntry->myHeights = reinterpret_cast<float*>(locEntry + 1);
  locEntry->myNumHeights = aNumVerts;
  locEntry->myLastUseFrame = aFrame;
  locEntry->mySize = ENTRY_BASE_SIZE + 4 * aNumVerts;
  locEntry->myHash = HashKey(aMesh, aLod, aMatrix);
  locEntry->myIndex = myEntries.Count() - 1;
  myEntries[locEntry->myIndex] = locEntry;
  LinkEntry(locEntry);
  mySize += locEntry->mySize;
  return locEntry;
}

void SY3D_GetYCache::DeleteEntry(SY3D_GetYCacheEntry* anEntry)
{
  // The entry was built by placement new in an aligned block, so it needs an explicit destructor
  // call and the matching aligned delete.
  anEntry->~SY3D_GetYCacheEntry();
  ::operator delete(static_cast<void*>(anEntry), std::align_val_t(BLOCK_ALIGNMENT));
}

void SY3D_GetYCache::RemoveAt(int anIndex)
{
  SY3D_GetYCacheEntry* locEntry = myEntries[anIndex];
  UnlinkEntry(locEntry);
  mySize -= locEntry->mySize;
  // The last entry moves into the gap, as the list always did; its place
  // in the table follows.
  const int locLast = myEntries.Count() - 1;
  if (anIndex < locLast)
  {
    SY3D_GetYCacheEntry* locMoved = myEntries[locLast];
    // The slot must be looked up before myIndex changes, because SlotOf searches for the old
    // index. Removing index 2 of 5 gives entry 4 the index 2 and its slot the value 3.
    mySlots[SlotOf(locMoved)].myEntry = uint32_t(anIndex + 1);
    locMoved->myIndex = anIndex;
  }
  myEntries.RemoveCyclicAtIndex(anIndex);
  myLastUse.RemoveCyclicAtIndex(anIndex);
  DeleteEntry(locEntry);
}

// Returns the bytes freed, or 0 for null or an entry that is not in the list. The pointer must
// still be valid, as its index is read first.
int SY3D_GetYCache::Remove(SY3D_GetYCacheEntry* anEntry)
{
  if (!anEntry || anEntry->myIndex < 0 || anEntry->myIndex >= myEntries.Count() ||
      myEntries[anEntry->myIndex] != anEntry)
    return 0;
  const int locBefore = mySize;
  RemoveAt(anEntry->myIndex);
  return locBefore - mySize;
}

int SY3D_GetYCache::Sweep(uint32_t aFrame)
{
  const int locBefore = mySize;
  // Without this the unsigned aFrame - 2 would wrap to a huge number and nearly everything would
  // be dropped. At frame 10, entries last used before frame 8 go.
  if (aFrame < 2)
    return 0;
  // The entry moved into a gap is looked at in the same pass.
  for (int locIndex = 0; locIndex < myEntries.Count();)
  {
    if (myLastUse[locIndex] < aFrame - 2)
      RemoveAt(locIndex);
    else
      ++locIndex;
  }
  return locBefore - mySize;
}

int SY3D_GetYCache::Flush(float aDeformTime)
{
  myLastFlushTime = aDeformTime;
  return Clear();
}

// Empties the cache but keeps the table's memory for the next entries; only the destructor frees
// it.
int SY3D_GetYCache::Clear()
{
  const int locBefore = mySize;
  // Every entry goes: the table is emptied at once, not place by place.
  if (mySlots)
    memset(static_cast<void*>(mySlots), 0, sizeof(Slot) * myNumSlots);
  for (int locIndex = myEntries.Count() - 1; locIndex >= 0; --locIndex)
  {
    mySize -= myEntries[locIndex]->mySize;
    DeleteEntry(myEntries[locIndex]);
  }
  myEntries.RemoveAll();
  myLastUse.RemoveAll();
  return locBefore - mySize;
}
