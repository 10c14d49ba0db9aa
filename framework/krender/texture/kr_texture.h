// The renderer's texture: reference counted, shared by name through a
// process-wide cache, loaded from an image file or filled from memory, reduced
// to the configured quality, given power-of-two sizes and CPU-built mipmaps,
// and handed to the back end. Large textures may stream: their device data is
// released when unused and reloaded on the "TextureTask" worker, while a
// reduced low-resolution copy stays resident.
#pragma once

#include "kc_string.h"

#include <atomic>
#include <cstdint>

class KF_File;
class KR_Render;

// The pixel record of memory textures and of the loaders.
struct KR_TexturePixelData
{
  int myWidth;
  int myHeight;
  int myBitDepth;
  void* myPixels;
  int myExtra;
};

enum KR_TextureFlag : uint32_t
{
  KR_TEXTUREFLAG_STRETCH = 0x1,            // resize by point sampling instead of zero filling
  KR_TEXTUREFLAG_FROMMEMORY = 0x2,
  KR_TEXTUREFLAG_NOMIPMAPS = 0x4,
  KR_TEXTUREFLAG_PIXELSONLY = 0x10,        // no size change, no device texture
  KR_TEXTUREFLAG_NOQUALITYREDUCTION = 0x80,
  KR_TEXTUREFLAG_NOPIXELS = 0x100,         // size from the pixel record (render targets)
  KR_TEXTUREFLAG_NOPIXELS_EXTRA = 0x200,   // only together with 0x100
  KR_TEXTUREFLAG_EXACTSIZE = 0x400,
  KR_TEXTUREFLAG_MASK_800 = 0x800,
  KR_TEXTUREFLAG_MASK_1000 = 0x1000,
  KR_TEXTUREFLAG_NOQUALITYREDUCTION2 = 0x2000,
  KR_TEXTUREFLAG_CUBEMAP = 0x4000,
  KR_TEXTUREFLAG_MEMORY_4BPP = 0x8000,
  KR_TEXTUREFLAG_MEMORY_8BPP_A = 0x10000,
  KR_TEXTUREFLAG_MEMORY_8BPP_B = 0x20000,
  KR_TEXTUREFLAG_MEMORY_8BPP_C = 0x40000,
  KR_TEXTUREFLAG_NODEFAULT = 0x80000,
  KR_TEXTUREFLAG_FORCERECREATE = 0x200000,
  KR_TEXTUREFLAG_NOPIXELS2 = 0x40000000,
};

class KR_Texture
{
public:
  enum { SUFFIX_MAX_COUNT = 2, SUFFIX_SIZE = 64 };
  // Relation flags.
  enum
  {
    RELATION_HAS_LOWRES = 1,
    RELATION_HAS_LASTLOD = 2,
    RELATION_IS_LOWRES = 4,
    RELATION_IS_LASTLOD = 8,
  };
  // Format kinds.
  enum { KIND_DEFAULT = 0, KIND_32BIT = 1, KIND_NODATA = 2 };

  // ---- Lookups ------------------------------------------------------------------------------
  // GetTextureWithSuffixes with no alias and quality override -1.
  static KR_Texture* GetTexture(const char* aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels);
  // Tries the suffixed variants of a name with a path first; falls back to
  // the default texture unless excluded. Each hit is a reference for the
  // caller. A record that receives loaded pixels hands them to the caller
  // (delete[] as uint32_t).
  static KR_Texture* GetTextureWithSuffixes(const char* aName, const char* anAlias, int aKind, uint32_t someFlags,
                                            KR_TexturePixelData* aPixels, int aQualityOverride);
  static KR_Texture* GetTextureInternal(const char* aName, const char* anAlias, int aKind, uint32_t someFlags,
                                        KR_TexturePixelData* aPixels, int aQualityOverride);

  void AddRef();
  // Under the render lock; deletes the texture at the last reference.
  void Release();
  int GetRefCount() const { return myRefCount.load(); }

  bool Load(KR_TexturePixelData* aPixels);
  bool LoadCube(KR_TexturePixelData* aPixels);
  bool Reload();
  // Both locks; false at the first failure.
  static bool ReloadAll();
  bool ReleaseDeviceData();
  static void ReleaseAllDeviceData();
  bool ChangeNameAndReload(const char* aNewName);
  bool UpdateMemoryTexture(const KR_TexturePixelData& aPixels);
  void Rename(const char* aName);

  // Reads "<name>.tga" as 32 bits with the channel order reversed; sets the
  // source size and hands a new pixel array (delete[]) to the caller. 0 or -1.
  static int LoadImageFile(KR_Texture* aTexture, uint32_t** somePixelsOut, int* aBitDepthOut);

  // ---- Names ------------------------------------------------------------------------------
  const char* GetName() const { return myName; }
  const char* GetAlias() const { return myAlias; }
  const char* GetKey() const { return myAlias.IsEmpty() ? myName.GetString() : myAlias.GetString(); }
  bool IsLowres() const;
  // Upper case, "/" separators, the extension after the last "/" cut.
  static KC_String MakeName(const char* aName);
  static void SetSuffix(int aSuffixIndex, const char* aText);
  static const char* GetSuffix(int aSuffixIndex);
  static void SetDefaultTextureName(const char* aName);
  static const char* GetDefaultTextureName();
  // The texture cached under the key of aName, without a reference; null
  // when none.
  static KR_Texture* FindCached(const char* aName);
  // The list of all textures, newest first (under the load lock).
  static KR_Texture* GetFirstTexture();
  KR_Texture* GetNextTexture() const { return myNext; }
  static int GetNumTextures();
  // How many times any texture was renamed: an index of textures by name
  // made before the count changed may be stale.
  static uint32_t GetRenameCount() { return ourRenameCount.load(std::memory_order_relaxed); }

  // ---- State read by the back ends ---------------------------------------------------
  uint32_t GetFlags() const { return myFlags; }
  int GetKind() const { return myKind; }
  // A surface instance hands its list's kind to the textures it loads.
  void SetKind(int aKind) { myKind = aKind; }
  // 1 when the texels carry alpha the surfaces blend or test with, else 0;
  // a back end that loads compressed files sets it from their format.
  int GetAlphaMode() const { return myAlphaMode; }
  void SetAlphaMode(int anAlphaMode) { myAlphaMode = anAlphaMode; }
  int GetUniqueId() const { return myUniqueId; }
  int GetAllocatedWidth() const { return myAllocatedWidth; }
  int GetAllocatedHeight() const { return myAllocatedHeight; }
  void SetAllocatedSize(int aWidth, int aHeight) { myAllocatedWidth = aWidth; myAllocatedHeight = aHeight; }
  int GetSourceWidth() const { return mySourceWidth; }
  int GetSourceHeight() const { return mySourceHeight; }
  void SetSourceSize(int aWidth, int aHeight) { mySourceWidth = aWidth; mySourceHeight = aHeight; }
  int GetBitDepth() const { return myBitDepth; }
  int GetCubeFace() const { return myCubeFace; }
  int GetExtra() const { return myExtra; }
  // A back end writes the format id it made a render target in.
  void SetExtra(int anExtra) { myExtra = anExtra; }
  int GetQualityOverride() const { return myQualityOverride; }
  uint32_t GetRelationFlags() const { return myRelationFlags; }
  KR_Texture* GetLowresCopy() const { return myLowresCopy; }
  KR_Texture* GetLastLodTexture() const { return myLastLodTexture; }
  KR_Texture* GetLowresOwner() const { return myLowresOwner; }
  const void* GetMemoryTextureBuffer() const { return myMemoryTextureBuffer; }

  // The back end's device data; null while the texture is not resident.
  void* myRenderSpecificData;

  // ---- Streaming ------------------------------------------------------------------------
  bool IsStreamed() const { return myStreamedFlag; }
  bool IsSwappedOut() const { return mySwappedOutFlag; }
  bool IsAsyncLoading() const { return myMipSwap_IsAsyncLoading.load(); }
  int GetLastUseTime() const { return myLastUseTime; }
  void SetLastUseTime(int aTime) { myLastUseTime = aTime; }
  // The back end's DDS loader calls this after loading: marks the texture
  // as streamed when streaming is enabled and allowed now, it is large
  // enough, not streamed yet, has no alias and is no cube face.
  bool MarkStreamedIfEligible();
  // SelectTexture's part: stamps the last use and returns the texture whose
  // device data to bind (the low-resolution copy while this one is swapped
  // out), or null after logging when neither has device data.
  KR_Texture* GetTextureToBind();
  // The per-frame swap-out and swap-in pass (render lock).
  static void StreamingUpdate();

  static void SetStreamingEnabled(bool anOnFlag);
  static bool IsStreamingEnabled();
  static void SetStreamingAllowedNow(bool anOnFlag);
  static bool IsStreamingAllowedNow();
  static void SetStartSwappedOut(bool anOnFlag);
  static void SetLastLodEnabled(bool anOnFlag);
  static bool IsLastLodEnabled();
  static void SetStreamingFrozen(bool anOnFlag);
  static void SetQuickSwapOut(bool anOnFlag);
  static void SetStreamingThreshold(int aPixels);
  static int GetStreamingThreshold();
  static void SetSwapOutGrace(int aMilliseconds);
  // The console variables "KR_TextureSwapoutMs", "KR_TextureSwapoutQuickMs"
  // and "KR_TextureLoadThreadDebugSleep" point at these.
  static int ourSwapOutMs;
  static int ourSwapOutQuickMs;
  static int ourLoadThreadDebugSleepMs;
  // How many reload jobs were posted to the texture worker so far.
  static int GetStreamJobsPosted();

  // The file the back end's DDS loader keeps open while the outermost lookup
  // on this thread runs; null outside lookups.
  static KF_File* GetThreadLoadFile();

private:
  KR_Texture();
  ~KR_Texture();
  KR_Texture(const KR_Texture&) = delete;
  KR_Texture& operator=(const KR_Texture&) = delete;

  friend struct KR_TextureStreaming;

  bool LoadPixelsFromRecord(KR_TexturePixelData* aPixels, uint32_t** someLevel0);
  // The steps of Load. Where the pixels come from: read into *someLevel0 (or
  // none, for a texture without pixels), loaded on the device by the back
  // end itself, or failed (logged or the renderer's error set).
  enum { SOURCE_FAILED, SOURCE_READ, SOURCE_ON_DEVICE };
  int ReadLoadSource(KR_Render* aRender, KR_TexturePixelData* aPixels, bool aNoPixels, bool aMemory,
                     uint32_t** someLevel0);
  // The device size of the source, resampling aLevel0 to it; false (the
  // pixels freed) for an exact-size texture that does not fit, or no memory.
  bool FitToTargetSize(uint32_t*& aLevel0, bool aFixedFormat, int& aWidth, int& aHeight);
  void ComputeTargetSize(int& aWidth, int& aHeight) const;
  bool SkipsQualityReduction() const;
  void ReleaseDependents();
  void RemoveFromCache();
  void StoreInCache();
  // The steps of GetTextureInternal. The cached texture of aKey (a new
  // reference; *aReadyOut when the caller keeps it as it is) or a new one,
  // named and flagged for loading.
  static KR_Texture* FindOrMake(const KC_String& aKey, const KC_String& aName, const KC_String& anAlias, int aKind,
                                uint32_t someFlags, int aQualityOverride, bool* aReadyOut);
  // The pixels of a texture of data (named, kinded and flagged as given):
  // none for a "$" name, a cube map or the plain file; true for no data.
  bool LoadData(const KC_String& aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels);
  // A streamed texture's low-resolution copy; without one it is not streamed.
  void AttachLowresCopy(const char* aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels);
  // The "_lastlod" texture beside the file, when there is one.
  void AttachLastLod(const char* aName, int aKind, uint32_t someFlags, KR_TexturePixelData* aPixels);
  static bool CopyRecordPixels(const KR_TexturePixelData& aPixels, uint32_t aFlags, void* aTarget);
  static void StreamJob(void* someData);
  static std::atomic<uint32_t> ourRenameCount;

  KR_Texture* myNext;
  KR_Texture* myPrev;
  KC_String myName;
  KC_String myAlias;
  void* myMemoryTextureBuffer;
  void* myOwnedArray;
  int myValueAfterArray;
  int myAllocatedWidth;
  int myAllocatedHeight;
  int mySourceWidth;
  int mySourceHeight;
  int myBitDepth;
  int myValueAfterBitDepth;
  int myCubeFace;
  uint32_t myFlags;
  int myUniqueId;
  int myQualityOverride;
  uint32_t myRelationFlags;
  KR_Texture* myLowresOwner;
  KR_Texture* myLowresCopy;
  KR_Texture* myLastLodTexture;
  int myLastUseTime;
  bool myStreamedFlag;
  bool mySwappedOutFlag;
  std::atomic<bool> myMipSwap_IsAsyncLoading;
  std::atomic<int> myRefCount;
  int myValueAfterRefCount;
  int myKind;
  int myAlphaMode;
  int myExtra;
};
