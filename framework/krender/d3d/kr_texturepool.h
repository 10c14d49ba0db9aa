// Textures kept for reuse by their creation parameters, one design for both
// Direct3D back ends. A released texture waits in its type's free list; the
// next request with the same parameters takes it instead of creating one.
// Waiting textures are destroyed over time (faster the more wait), and all
// at once while texture memory is low. The back end supplies the device calls.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"

#include <cstdint>

// The pool key: Direct3D 9 uses 6 values (width, height, mip levels, usage,
// format, memory pool), Direct3D 10 uses 8 (width, height, mip levels, usage,
// format, bind flags, CPU access flags, misc flags).
struct KR_TexturePoolParams
{
  enum { MAX_VALUES = 8 };
  uint32_t myValues[MAX_VALUES];
  int myCount;

  bool operator==(const KR_TexturePoolParams& anOther) const;
};

// The back end's device calls. Create returns null on failure (after its own
// retries and log line); HasDevice tells whether a device exists.
struct KR_TexturePoolDevice
{
  void* (*myCreate)(void* aContext, const KR_TexturePoolParams& someParams);
  void (*myRelease)(void* aContext, void* aTexture);
  bool (*myHasDevice)(void* aContext);
  void* myContext;
};

class KR_TexturePoolType
{
public:
  KR_TexturePoolParams myParams;
  uint32_t myHash;
  KC_GrowingArray<void*> myFreeTextures;
  double myLastUseTime;
  uint32_t myTextureBytes;
};

class KR_TexturePool
{
public:
  // aClock gives seconds of real time (null: the frame timer's).
  explicit KR_TexturePool(const KR_TexturePoolDevice& aDevice, double (*aClock)() = nullptr);
  ~KR_TexturePool();

  void* GetTexture(const KR_TexturePoolParams& someParams);
  // The bytes of one texture of the type that the last GetTexture created.
  void SetLastTypeSize(uint32_t aByteSize);
  void ReleaseTexture(void* aTexture);
  // Once per frame: destroys free textures that waited long enough.
  void Update();
  // Destroys everything (the device is going).
  void Clean();

  void SetPoolingDisabled(bool aDisabledFlag) { myPoolingDisabled = aDisabledFlag; }
  bool IsPoolingDisabled() const { return myPoolingDisabled; }
  int GetInUseCount() const { return myInUseTextures.Count(); }
  int GetTypeCount() const { return myTypeList.Count(); }
  int GetFreeCount() const;

  // Bytes held by free pooled textures of both pools.
  static int64_t ourPooledBytes;
  // Set by the 3D layer while free texture memory is low.
  static bool ourLowMemory;

private:
  KR_TexturePool(const KR_TexturePool&) = delete;
  KR_TexturePool& operator=(const KR_TexturePool&) = delete;

  double Now() const;
  void DestroyLastFree(KR_TexturePoolType& aType);

  KC_HashMap<void*, KR_TexturePoolType*> myInUseTextures;
  KC_HashMap<uint32_t, KR_TexturePoolType*> myPoolTypes;
  KC_GrowingArray<KR_TexturePoolType*> myTypeList;
  KC_GrowingArray<KR_TexturePoolType*> myFreeTypes;
  KR_TexturePoolType* myLastNewType;
  bool myPoolingDisabled;
  KR_TexturePoolDevice myDevice;
  double (*myClock)();
};
