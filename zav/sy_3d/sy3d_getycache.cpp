#include "sy3d_getycache.h"

#include "kc_debug.h"

#include <cstring>
#include <new>

SY3D_GetYCacheEntry::SY3D_GetYCacheEntry()
  : myMesh(nullptr), myLod(nullptr), myWorldMatrix(KC_Matrix44::Identity()), myHeights(nullptr), myNumHeights(0),
    myLastUseFrame(0), mySize(0), myNextInBucket(nullptr), myHash(0)
{
}

SY3D_GetYCacheEntry::~SY3D_GetYCacheEntry()
{
  delete[] myHeights;
}

SY3D_GetYCache::SY3D_GetYCache()
  : myEntries(0, 16, true), myBuckets(nullptr), myNumBuckets(0), mySize(0), myLastFlushTime(0.0f)
{
}

SY3D_GetYCache::~SY3D_GetYCache()
{
  Clear();
  delete[] myBuckets;
}

uint32_t SY3D_GetYCache::HashKey(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix)
{
  // Multiply-xorshift over the two pointers and the matrix bits taken two
  // words at a time. Adding 0 turns -0 into +0, which the exact comparison
  // holds equal, so equal keys always hash alike.
  const uint64_t K = 0x9E3779B97F4A7C15ull;
  uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(aMesh)) ^ K) * K;
  h = (h ^ (h >> 29) ^ uint64_t(reinterpret_cast<uintptr_t>(aLod))) * K;
  const float* locData = aMatrix.GetData();
  for (int locIndex = 0; locIndex < 16; locIndex += 2)
  {
    const float a = locData[locIndex] + 0.0f, b = locData[locIndex + 1] + 0.0f;
    uint32_t locA, locB;
    memcpy(&locA, &a, sizeof(locA));
    memcpy(&locB, &b, sizeof(locB));
    h = (h ^ (h >> 29) ^ (uint64_t(locA) | (uint64_t(locB) << 32))) * K;
  }
  h ^= h >> 32;
  return uint32_t(h);
}

bool SY3D_GetYCache::SameKey(const SY3D_GetYCacheEntry& anEntry, const void* aMesh, const void* aLod,
                             const KC_Matrix44& aMatrix)
{
  if (anEntry.myMesh != aMesh || anEntry.myLod != aLod)
    return false;
  // Float by float, as the matrix's own comparison (-0 equals +0).
  const float* a = anEntry.myWorldMatrix.GetData();
  const float* b = aMatrix.GetData();
  for (int i = 0; i < 16; ++i)
    if (!(a[i] == b[i]))
      return false;
  return true;
}

SY3D_GetYCacheEntry* SY3D_GetYCache::Find(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                          uint32_t aFrame)
{
  if (myNumBuckets == 0)
    return nullptr;
  const uint32_t locHash = HashKey(aMesh, aLod, aMatrix);
  for (SY3D_GetYCacheEntry* e = myBuckets[locHash & (myNumBuckets - 1)]; e; e = e->myNextInBucket)
    if (e->myHash == locHash && SameKey(*e, aMesh, aLod, aMatrix))
    {
      e->myLastUseFrame = aFrame;
      return e;
    }
  return nullptr;
}

SY3D_GetYCacheEntry* SY3D_GetYCache::FindLinear(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                                uint32_t aFrame)
{
  for (int locIndex = 0; locIndex < myEntries.Count(); ++locIndex)
    if (SameKey(*myEntries[locIndex], aMesh, aLod, aMatrix))
    {
      myEntries[locIndex]->myLastUseFrame = aFrame;
      return myEntries[locIndex];
    }
  return nullptr;
}

bool SY3D_GetYCache::GrowBuckets()
{
  const uint32_t locCount = myNumBuckets ? myNumBuckets * 2 : 64;
  SY3D_GetYCacheEntry** locBuckets = new (std::nothrow) SY3D_GetYCacheEntry*[locCount];
  if (!locBuckets)
    return false;
  memset(locBuckets, 0, sizeof(SY3D_GetYCacheEntry*) * locCount);
  delete[] myBuckets;
  myBuckets = locBuckets;
  myNumBuckets = locCount;
  for (int locIndex = 0; locIndex < myEntries.Count(); ++locIndex)
  {
    SY3D_GetYCacheEntry* e = myEntries[locIndex];
    SY3D_GetYCacheEntry*& locHead = myBuckets[e->myHash & (myNumBuckets - 1)];
    e->myNextInBucket = locHead;
    locHead = e;
  }
  return true;
}

void SY3D_GetYCache::LinkEntry(SY3D_GetYCacheEntry* anEntry)
{
  SY3D_GetYCacheEntry*& locHead = myBuckets[anEntry->myHash & (myNumBuckets - 1)];
  anEntry->myNextInBucket = locHead;
  locHead = anEntry;
}

void SY3D_GetYCache::UnlinkEntry(SY3D_GetYCacheEntry* anEntry)
{
  if (myNumBuckets == 0)
    return;
  SY3D_GetYCacheEntry** locLink = &myBuckets[anEntry->myHash & (myNumBuckets - 1)];
  while (*locLink && *locLink != anEntry)
    locLink = &(*locLink)->myNextInBucket;
  if (*locLink)
    *locLink = anEntry->myNextInBucket;
  anEntry->myNextInBucket = nullptr;
}

SY3D_GetYCacheEntry* SY3D_GetYCache::Add(const void* aMesh, const void* aLod, const KC_Matrix44& aMatrix,
                                         int aNumVerts, uint32_t aFrame)
{
  if (aNumVerts <= 0)
    return nullptr;
  // Keep the chains short: at most one entry per bucket on average.
  if (uint32_t(myEntries.Count() + 1) > myNumBuckets && !GrowBuckets() && myNumBuckets == 0)
  {
    KC_ERROR("Could not make the GetY cache's lookup table");
    return nullptr;
  }
  SY3D_GetYCacheEntry* locEntry = new (std::nothrow) SY3D_GetYCacheEntry();
  float* locHeights = new (std::nothrow) float[aNumVerts];
  if (!locEntry || !locHeights || !myEntries.Add(locEntry))
  {
    KC_ERROR("Could not keep the ground heights of %d vertices in the GetY cache", aNumVerts);
    delete locEntry;
    delete[] locHeights;
    return nullptr;
  }
  locEntry->myMesh = aMesh;
  locEntry->myLod = aLod;
  locEntry->myWorldMatrix = aMatrix;
  locEntry->myHeights = locHeights;
  locEntry->myNumHeights = aNumVerts;
  locEntry->myLastUseFrame = aFrame;
  locEntry->mySize = ENTRY_BASE_SIZE + 4 * aNumVerts;
  locEntry->myHash = HashKey(aMesh, aLod, aMatrix);
  LinkEntry(locEntry);
  mySize += locEntry->mySize;
  return locEntry;
}

void SY3D_GetYCache::RemoveAt(int anIndex)
{
  SY3D_GetYCacheEntry* locEntry = myEntries[anIndex];
  UnlinkEntry(locEntry);
  mySize -= locEntry->mySize;
  myEntries.RemoveCyclicAtIndex(anIndex);
  delete locEntry;
}

int SY3D_GetYCache::Sweep(uint32_t aFrame)
{
  const int locBefore = mySize;
  // The entry moved into a gap is looked at in the same pass.
  for (int locIndex = 0; locIndex < myEntries.Count();)
  {
    if (aFrame >= 2 && myEntries[locIndex]->myLastUseFrame < aFrame - 2)
      RemoveAt(locIndex);
    else
      ++locIndex;
  }
  return locBefore - mySize;
}

int SY3D_GetYCache::FlushAfterDeformation(float aDeformTime, float aThreshold)
{
  if (!(aDeformTime - myLastFlushTime > aThreshold))
    return 0;
  myLastFlushTime = aDeformTime;
  return Clear();
}

int SY3D_GetYCache::Clear()
{
  const int locBefore = mySize;
  while (myEntries.Count() > 0)
    RemoveAt(myEntries.Count() - 1);
  return locBefore - mySize;
}
