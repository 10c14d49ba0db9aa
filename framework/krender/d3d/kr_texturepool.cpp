/*
 * Hands out textures made through the device's callbacks and keeps returned ones for reuse,
 * grouped by the parameters they were made with. GetTexture takes a free texture of the matching
 * type or creates one, ReleaseTexture puts it on that type's free list, and Update destroys free
 * ones that stay unused. When a call has made a new type, SetLastTypeSize must follow before the
 * next new type, or the first one counts as 0 bytes in ourPooledBytes. That total is static and so
 * shared between pools.
 */
#include "kr_texturepool.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"

#include <cstring>

int64_t KR_TexturePool::ourPooledBytes = 0;
bool KR_TexturePool::ourLowMemory = false;

namespace
{
  double locFrameTimerNow()
  {
    return KI_Time::ourRealCurrentTime;
  }

  uint32_t locHash(const KR_TexturePoolParams& someParams)
  {
    return KC_HashBuffer(someParams.myValues, someParams.myCount * 4, 0);
  }
}

bool KR_TexturePoolParams::operator==(const KR_TexturePoolParams& anOther) const
{
  // The counts are compared first, so memcmp reads only values that both sets have.
  return myCount == anOther.myCount && memcmp(myValues, anOther.myValues, size_t(myCount) * 4) == 0;
}

KR_TexturePool::KR_TexturePool(const KR_TexturePoolDevice& aDevice, double (*aClock)())
  : myLastNewType(nullptr), myPoolingDisabled(false), myDevice(aDevice), myClock(aClock ? aClock : &locFrameTimerNow)
{
  myTypeList.Init(16, 16);
  myFreeTypes.Init(16, 16);
}

KR_TexturePool::~KR_TexturePool()
{
  // The asserts expect that textures were returned and Clean was called before destruction; the
  // call below handles what is left.
  KC_ASSERT(myInUseTextures.Count() == 0);
  KC_ASSERT(myPoolTypes.Count() == 0);
  Clean();
}

double KR_TexturePool::Now() const
{
  return myClock();
}

int KR_TexturePool::GetFreeCount() const
{
  int locCount = 0;
  for (int i = 0; i < myTypeList.Count(); ++i)
    locCount += myTypeList[i]->myFreeTextures.Count();
  return locCount;
}

void* KR_TexturePool::GetTexture(const KR_TexturePoolParams& someParams)
{
  if (!myDevice.myHasDevice(myDevice.myContext))
    return nullptr;
  const uint32_t locHashValue = locHash(someParams);
  KR_TexturePoolType* locType = nullptr;
  // Equal hashes do not prove equal parameters, so the full set is compared as well.
  if (!myPoolingDisabled && myPoolTypes.Find(locHashValue, locType) && !(locType->myParams == someParams))
  {
    // Another parameter set with the same hash: this texture is made and
    // destroyed directly, so that the pooled type stays one set.
    return myDevice.myCreate(myDevice.myContext, someParams);
  }
  if (!myPoolingDisabled && locType && locType->myFreeTextures.Count() > 0)
  {
    // Taking the last entry avoids moving the others. The texture leaves the pooled total here and
    // is recorded as in use, which is how ReleaseTexture finds its type again.
    void* locTexture = locType->myFreeTextures.GetLast();
    locType->myFreeTextures.RemoveAtIndex(locType->myFreeTextures.Count() - 1);
    locType->myLastUseTime = Now();
    ourPooledBytes -= locType->myTextureBytes;
    myInUseTextures[locTexture] = locType;
    return locTexture;
  }
  void* locTexture = myDevice.myCreate(myDevice.myContext, someParams);
  if (!locTexture || myPoolingDisabled)
    return locTexture;
  if (!locType)
  {
    locType = new KR_TexturePoolType();
    locType->myParams = someParams;
    locType->myHash = locHashValue;
    locType->myFreeTextures.Init(4, 4);
    locType->myLastUseTime = Now();
    locType->myTextureBytes = 0;
    myLastNewType = locType;
    myPoolTypes[locHashValue] = locType;
    myTypeList.Add(locType);
  }
  myInUseTextures[locTexture] = locType;
  return locTexture;
}

void KR_TexturePool::SetLastTypeSize(uint32_t aByteSize)
{
  // Does nothing when the last GetTexture calls reused a known type, because the pointer is
  // cleared after each use.
  if (myLastNewType)
    myLastNewType->myTextureBytes = aByteSize;
  myLastNewType = nullptr;
}

void KR_TexturePool::ReleaseTexture(void* aTexture)
{
  if (!aTexture)
    return;
  KR_TexturePoolType* locType = nullptr;
  if (myInUseTextures.Find(aTexture, locType))
  {
    myInUseTextures.Remove(aTexture);
    if (!myPoolingDisabled)
    {
      locType->myFreeTextures.Add(aTexture);
      if (locType->myFreeTextures.Count() == 1)
        myFreeTypes.Add(locType);
      ourPooledBytes += locType->myTextureBytes;
      return;
    }
  }
  // Textures that were never recorded as in use end here, such as those made after a hash
  // collision or with pooling disabled.
  myDevice.myRelease(myDevice.myContext, aTexture);
}

void KR_TexturePool::DestroyLastFree(KR_TexturePoolType& aType)
{
  // The free list must not be empty; callers test its count first.
  void* locTexture = aType.myFreeTextures.GetLast();
  aType.myFreeTextures.RemoveAtIndex(aType.myFreeTextures.Count() - 1);
  myDevice.myRelease(myDevice.myContext, locTexture);
  ourPooledBytes -= aType.myTextureBytes;
}

void KR_TexturePool::Update()
{
  const double locNow = Now();
  for (int i = 0; i < myFreeTypes.Count();)
  {
    KR_TexturePoolType* locType = myFreeTypes[i];
    // The index stays put after a removal, since the next entry has moved into this place.
    if (locType->myFreeTextures.Count() == 0)
    {
      myFreeTypes.RemoveAtIndex(i);
      continue;
    }
    if (ourLowMemory)
    {
      while (locType->myFreeTextures.Count() > 0)
        DestroyLastFree(*locType);
      locType->myLastUseTime = locNow;
    }
    else if (locNow - locType->myLastUseTime > 5.0 / double(locType->myFreeTextures.Count()))
    {
      DestroyLastFree(*locType);
      locType->myLastUseTime = locNow;
    }
    ++i;
  }
}

void KR_TexturePool::Clean()
{
  if (myInUseTextures.Count() > 0)
  {
    KC_ERROR("All textures was not released on texturepool clean, %d left", myInUseTextures.Count());
    // Textures still in use are released too, so their holders must not use them or pass them to
    // ReleaseTexture afterwards.
    for (KC_HashMapIterator<void*, KR_TexturePoolType*> it(myInUseTextures); !it.IsDone(); it.Next())
      myDevice.myRelease(myDevice.myContext, it.GetKey());
    myInUseTextures.RemoveAll();
  }
  for (int i = 0; i < myTypeList.Count(); ++i)
  {
    KR_TexturePoolType* locType = myTypeList[i];
    while (locType->myFreeTextures.Count() > 0)
      DestroyLastFree(*locType);
    delete locType;
  }
  myTypeList.RemoveAll();
  myFreeTypes.RemoveAll();
  myPoolTypes.RemoveAll();
  myLastNewType = nullptr;
}
