// Direct3D 9 textures: device data from 32-bit pixel levels, render
// targets, the DDS reader, binding, locks and render-target selection.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_texturepool.h"

#include <cstring>
#include <vector>

namespace
{
  const uint32_t locRenderTargetFlag = 0x100;

  bool locIsDxt(int aFormat)
  {
    return aFormat == GPU9_FMT_DXT1 || aFormat == GPU9_FMT_DXT3 || aFormat == GPU9_FMT_DXT5;
  }

  bool locReject(const char* aName, const char* aWhy)
  {
    KC_ERROR("TECHTEAM: The texture file %s.dds is not loaded: %s", aName ? aName : "", aWhy);
    return false;
  }

  // 32-bit device words (A8R8G8B8) from a file's 24- or 32-bit pixels.
  void locExpandPixels(const uint8_t* someSource, int aBitCount, bool anAlphaFlag, uint32_t aCount, uint32_t* anOut)
  {
    for (uint32_t i = 0; i < aCount; ++i)
    {
      const uint8_t* p = someSource + size_t(i) * size_t(aBitCount / 8);
      const uint32_t locAlpha = aBitCount == 32 && anAlphaFlag ? p[3] : 255u;
      anOut[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | locAlpha << 24;
    }
  }
}

// ---- Device data ---------------------------------------------------------------------------------

KR_D3D9_Texture::~KR_D3D9_Texture()
{
  KR_RenderD3D9::ourTextureMemory -= myMemoryBytes;
  if (myDepthStencil)
  {
    KR_RenderD3D::UntrackResource(myDepthStencil);
    Gpu9_ReleaseSurface(myDepthStencil);
  }
  if (myTexture)
  {
    KR_RenderD3D::UntrackResource(myTexture);
    KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
    if (locRender && locRender->GetTexturePool())
      locRender->GetTexturePool()->ReleaseTexture(myTexture);
    else
      Gpu9_ReleaseTexture(myTexture);
  }
}

int KR_D3D9_Texture::GetLevelCount() const
{
  return myTexture ? Gpu9_GetLevelCount(myTexture) : 0;
}

const char* KR_D3D9_Texture::GetCompressionName() const
{
  switch (myFormat)
  {
    case GPU9_FMT_DXT1: return "dxt1a";
    case GPU9_FMT_DXT3: return "dxt3";
    case GPU9_FMT_DXT5: return "dxt5";
    default: return "none";
  }
}

bool KR_RenderD3D9::CreateTextureData(KR_Texture* aTexture, int aFormat, const uint8_t* const* someLevels,
                                      const uint32_t* someBytes, int aLevelCount)
{
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  KR_TexturePoolParams locParams{{uint32_t(locWidth), uint32_t(locHeight), uint32_t(aLevelCount), 0,
                                  uint32_t(aFormat), 1, 0, 0}, 6};
  Gpu9Texture* locTexture = static_cast<Gpu9Texture*>(ourTexturePool->GetTexture(locParams));
  if (!locTexture)
    return false;
  ourTexturePool->SetLastTypeSize(Gpu9_GetTextureBytes(locTexture));
  TrackResource(locTexture, aTexture->GetName(), __FILE__, __LINE__);
  int64_t locCompressed = 0;
  for (int l = 0; l < aLevelCount && l < Gpu9_GetLevelCount(locTexture); ++l)
  {
    void* locPixels = nullptr;
    int locPitch = 0;
    if (Gpu9_LockTexture(locTexture, l, &locPixels, &locPitch) != GPU9_OK)
    {
      UntrackResource(locTexture);
      ourTexturePool->ReleaseTexture(locTexture);
      return false;
    }
    if (someLevels && someLevels[l])
      memcpy(locPixels, someLevels[l], someBytes[l]);
    Gpu9_UnlockTexture(locTexture, l);
    locCompressed += aFormat == GPU9_FMT_A8R8G8B8 ? someBytes[l] / 4 : someBytes[l] / 8;
  }
  delete static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  KR_D3D9_Texture* locData = new KR_D3D9_Texture();
  locData->myMemoryBytes = Gpu9_GetTextureBytes(locTexture);
  locData->myCompressedBytes = locIsDxt(aFormat) ? locData->myMemoryBytes : locCompressed;
  locData->myTexture = locTexture;
  locData->myDepthStencil = nullptr;
  locData->myFormat = aFormat;
  aTexture->myRenderSpecificData = locData;
  ourTextureMemory += locData->myMemoryBytes;
  return true;
}

bool KR_RenderD3D9::CreateRenderTargetData(KR_Texture* aTexture)
{
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  if (locWidth <= 0 || locHeight <= 0)
    return false;
  KR_TexturePoolParams locParams{{uint32_t(locWidth), uint32_t(locHeight), 1, GPU9_USAGE_RENDERTARGET,
                                  uint32_t(ourBackBufferFormat), 0, 0, 0}, 6};
  Gpu9Texture* locTexture = static_cast<Gpu9Texture*>(ourTexturePool->GetTexture(locParams));
  if (!locTexture)
    return false;
  ourTexturePool->SetLastTypeSize(Gpu9_GetTextureBytes(locTexture));
  TrackResource(locTexture, aTexture->GetName(), __FILE__, __LINE__);
  KR_D3D9_Texture* locData = new KR_D3D9_Texture();
  locData->myTexture = locTexture;
  locData->myDepthStencil = nullptr;
  locData->myFormat = ourBackBufferFormat;
  locData->myMemoryBytes = Gpu9_GetTextureBytes(locTexture);
  if (aTexture->GetFlags() & 0x200)
  {
    if (Gpu9_CreateSurface(ourDevice, locWidth, locHeight, ourDepthFormat, &locData->myDepthStencil) == GPU9_OK)
    {
      TrackResource(locData->myDepthStencil, aTexture->GetName(), __FILE__, __LINE__);
      locData->myMemoryBytes += int64_t(locWidth) * locHeight * 4;
    }
  }
  locData->myCompressedBytes = locData->myMemoryBytes;
  delete static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  aTexture->myRenderSpecificData = locData;
  ourTextureMemory += locData->myMemoryBytes;
  return true;
}

bool KR_RenderD3D9::PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind)
{
  KR_RenderLock locLock;
  if (!aTexture || !ourDevice)
    return false;
  if (aTexture->GetFlags() & (locRenderTargetFlag | 0x40000000))
    return CreateRenderTargetData(aTexture);
  if (aLevelCount <= 0 || aLevelCount > 16)
    return false;
  // 32-bit memory levels, each half the size of the one before.
  const uint8_t* locLevels[16];
  uint32_t locBytes[16];
  int w = aTexture->GetAllocatedWidth(), h = aTexture->GetAllocatedHeight();
  if (w <= 0 || h <= 0)
    return false;
  for (int l = 0; l < aLevelCount; ++l)
  {
    locLevels[l] = someLevels ? static_cast<const uint8_t*>(someLevels[l]) : nullptr;
    locBytes[l] = uint32_t(w) * uint32_t(h) * 4;
    w = w / 2 > 0 ? w / 2 : 1;
    h = h / 2 > 0 ? h / 2 : 1;
  }
  return CreateTextureData(aTexture, GPU9_FMT_A8R8G8B8, locLevels, locBytes, aLevelCount);
}

void KR_RenderD3D9::ReleaseTextureData(KR_Texture* aTexture)
{
  KR_RenderLock locLock;
  if (!aTexture || !aTexture->myRenderSpecificData)
    return;
  KR_D3D9_Texture* locData = static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  for (int s = 0; s < 16; ++s)
    if (ourDevice)
      SetDeviceTexture(s, nullptr);
  if (myRenderTarget == aTexture)
    SetRenderTarget(nullptr, true, 1);
  delete locData;
  aTexture->myRenderSpecificData = nullptr;
}

// ---- DDS files -----------------------------------------------------------------------------------

bool KR_RenderD3D9::LoadSpecialTexture(KR_Texture* aTexture, const char* aName)
{
  if (!aTexture || !aName || (aTexture->GetFlags() & 0x8))
    return false;
  KC_String locPath;
  locPath.Format("%s.dds", aName);
  KF_File locFile;
  if (!locFile.Open(locPath, KF_File::OPEN_READ))
    return false;
  std::vector<uint8_t> locBytes(locFile.GetSize());
  if (locBytes.empty() || !locFile.Read(locBytes.data(), uint32_t(locBytes.size())))
    return locReject(aName, "it cannot be read");
  KR_D3D9DdsLayout locLayout;
  const int locMaxSize = myCaps.myMaxTextureSize > 0 ? myCaps.myMaxTextureSize : 4096;
  if (!ReadDdsLayout(locBytes.data(), uint32_t(locBytes.size()), aName, myRenderSettings.myTextureQuality,
                     (aTexture->GetFlags() & 0x2480) != 0, aTexture->GetQualityOverride(), locMaxSize, locLayout))
    return false;
  if (locLayout.myEndOffset != locBytes.size())
    KC_ERROR("Size assumption was incorrect for texture %s, guesstimate was %d, ended up reading %d bytes of %d in file.",
             aName, int(locLayout.myEndOffset), int(locLayout.myEndOffset), int(locBytes.size()));
  aTexture->SetSourceSize(locLayout.mySourceWidth, locLayout.mySourceHeight);
  aTexture->SetAllocatedSize(locLayout.myWidth, locLayout.myHeight);
  aTexture->SetAlphaMode(locLayout.myAlpha && locLayout.myFormat != GPU9_FMT_DXT1 ? 1 : 0);
  // Uncompressed RGB files become 32-bit device words.
  std::vector<std::vector<uint32_t>> locExpanded;
  const uint8_t* locLevels[KR_D3D9DdsLayout::MAX_LEVELS];
  uint32_t locLevelBytes[KR_D3D9DdsLayout::MAX_LEVELS];
  for (int i = 0; i < locLayout.myLevelCount; ++i)
  {
    locLevels[i] = locBytes.data() + locLayout.myLevelOffsets[i];
    locLevelBytes[i] = locLayout.myLevelBytes[i];
    if (locLayout.myFormat == GPU9_FMT_A8R8G8B8)
    {
      const uint32_t locPixels = locLayout.myLevelBytes[i] / uint32_t(locLayout.myFileBitCount / 8);
      locExpanded.emplace_back(locPixels);
      locExpandPixels(locLevels[i], locLayout.myFileBitCount, locLayout.myAlpha, locPixels, locExpanded.back().data());
      locLevels[i] = reinterpret_cast<const uint8_t*>(locExpanded.back().data());
      locLevelBytes[i] = locPixels * 4;
    }
  }
  KR_RenderLock locLock;
  return ourDevice && CreateTextureData(aTexture, locLayout.myFormat, locLevels, locLevelBytes, locLayout.myLevelCount);
}

// ---- Binding and locks ---------------------------------------------------------------------------

void KR_RenderD3D9::SelectTexture(KR_Texture* aTexture, int aStage)
{
  if (!ourDevice)
    return;
  KR_Texture* locTexture = aTexture ? aTexture->GetTextureToBind() : nullptr;
  if (aTexture && !locTexture)
    return;
  KR_D3D9_Texture* locData = locTexture ? static_cast<KR_D3D9_Texture*>(locTexture->myRenderSpecificData) : nullptr;
  SetDeviceTexture(aStage, locData ? locData->myTexture : nullptr);
}

bool KR_RenderD3D9::LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel)
{
  KR_RenderLock locLock;
  if (!aTexture || !somePixelsOut)
    return false;
  *somePixelsOut = nullptr;
  KR_D3D9_Texture* locData = static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  if (!locData)
  {
    KC_ERROR("No render-specific data found");
    return false;
  }
  if (!locData->myTexture)
  {
    KC_ERROR("No D3D texture in texture pointer");
    return false;
  }
  for (int s = 0; s < 16; ++s)
    SetDeviceTexture(s, nullptr);
  const Gpu9Result locResult = Gpu9_LockTexture(locData->myTexture, aMipLevel, somePixelsOut, aPitchOut);
  if (locResult != GPU9_OK)
  {
    KC_ERROR("Failed in d3dtexture->LockRect: %d", int(locResult));
    KC_ERROR("LockRect: Extra error info: texture: %s, procedural: %d, ", aTexture->GetName(),
             (aTexture->GetFlags() & 0x800) ? 1 : 0);
    return false;
  }
  return true;
}

void KR_RenderD3D9::UnlockTexture(KR_Texture* aTexture)
{
  KR_D3D9_Texture* locData = aTexture ? static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (locData && locData->myTexture)
    Gpu9_UnlockTexture(locData->myTexture, 0);
}

void KR_RenderD3D9::UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels)
{
  void* locPixels = nullptr;
  int locPitch = 0;
  if (!aPixels.myPixels || aPixels.myBitDepth != 32 || !LockTexture(aTexture, &locPixels, &locPitch, 0))
    return;
  const int locWidth = aTexture->GetAllocatedWidth() < aPixels.myWidth ? aTexture->GetAllocatedWidth() : aPixels.myWidth;
  const int locHeight =
    aTexture->GetAllocatedHeight() < aPixels.myHeight ? aTexture->GetAllocatedHeight() : aPixels.myHeight;
  for (int y = 0; y < locHeight; ++y)
    memcpy(static_cast<uint8_t*>(locPixels) + size_t(y) * size_t(locPitch),
           static_cast<const uint8_t*>(aPixels.myPixels) + size_t(y) * size_t(aPixels.myWidth) * 4,
           size_t(locWidth) * 4);
  UnlockTexture(aTexture);
}

bool KR_RenderD3D9::SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg)
{
  if (aTarget && !(aTarget->GetFlags() & locRenderTargetFlag))
    return false;
  if (aTarget == myRenderTarget && anArg == 0)
    return true;
  if (!ourDevice)
    return false;
  if (aTarget)
  {
    KR_D3D9_Texture* locData = static_cast<KR_D3D9_Texture*>(aTarget->myRenderSpecificData);
    if (aSetDepthBufferAlsoFlag && locData && locData->myDepthStencil)
      Gpu9_SetDepthStencil(ourDevice, locData->myDepthStencil);
    Gpu9Surface* locSurface = locData && locData->myTexture ? Gpu9_GetTextureSurface(locData->myTexture, 0) : nullptr;
    Gpu9_SetRenderTarget(ourDevice, locSurface);
    if (locSurface)
      Gpu9_ReleaseSurface(locSurface);
  }
  else
  {
    Gpu9_SetDepthStencil(ourDevice, myDefaultDepthStencil);
    Gpu9_SetRenderTarget(ourDevice, myDefaultRenderTarget);
  }
  myRenderTarget = aTarget;
  myRenderTargetValue = anArg;
  return true;
}

bool KR_RenderD3D9::SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2)
{
  return false;
}

bool KR_RenderD3D9::GetTextureReportInfo(const KR_Texture* aTexture, TextureReportInfo& anInfoOut) const
{
  const KR_D3D9_Texture* locData =
    aTexture ? static_cast<const KR_D3D9_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (!locData)
    return false;
  anInfoOut.myMemoryBytes = locData->myMemoryBytes;
  anInfoOut.myCompressedBytes = locData->myCompressedBytes;
  anInfoOut.myCompressionName = locData->GetCompressionName();
  anInfoOut.myLevelCount = locData->GetLevelCount();
  return true;
}
