// Direct3D 9 textures: device data from 32-bit pixel levels, render
// targets, the DDS reader, binding, locks and render-target selection.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kc_bytereader.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_texturepool.h"

#include <cstring>
#include <vector>

namespace
{
  const uint32_t locRenderTargetFlag = 0x100;

  // Header layout of a ".dds" file (offsets from the start of the file).
  enum
  {
    DDS_MAGIC_SIZE = 4,
    DDS_HEADER_SIZE = 124,
    DDS_FILE_HEADER_SIZE = DDS_MAGIC_SIZE + DDS_HEADER_SIZE,
    DDSD_REQUIRED = 0x1007,          // caps, height, width, pixel format
    DDSCAPS_TEXTURE = 0x1000,
    DDSCAPS_MIPMAPPED = 0x401008,    // complex, texture, mip-map
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDPF_BUMPDUDV = 0x80000,
  };

  bool locIsFourTimesPowerOfTwo(uint32_t aSide)
  {
    return aSide >= 4 && aSide % 4 == 0 && ((aSide / 4) & (aSide / 4 - 1)) == 0;
  }

  bool locIsDxt(int aFormat)
  {
    return aFormat == GPU9_FMT_DXT1 || aFormat == GPU9_FMT_DXT3 || aFormat == GPU9_FMT_DXT5;
  }

  uint32_t locLevelBytes(int aFormat, int aBitCount, uint32_t aWidth, uint32_t aHeight)
  {
    if (aFormat == GPU9_FMT_DXT1)
      return aWidth * aHeight / 2;
    if (locIsDxt(aFormat))
      return aWidth * aHeight;
    return aWidth * aHeight * uint32_t(aBitCount / 8);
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

bool KR_RenderD3D9::ReadDdsLayout(const uint8_t* someBytes, uint32_t aSize, const char* aName, int aQuality,
                                  bool aKeepAllFlag, int aMipSkip, int aMaxSize, KR_D3D9DdsLayout& aLayoutOut)
{
  KC_ByteReader locReader(someBytes, aSize, aName);
  uint8_t locMagic[4];
  if (!someBytes || !locReader.ReadBytes(locMagic, 4) || memcmp(locMagic, "DDS ", 4) != 0)
    return locReject(aName, "it does not begin with \"DDS \"");
  uint32_t locHeader[DDS_HEADER_SIZE / 4];
  for (uint32_t& locWord : locHeader)
    if (!locReader.ReadU32(locWord))
      return locReject(aName, "its header is cut short");
  const uint32_t locFlags = locHeader[1], locHeight = locHeader[2], locWidth = locHeader[3];
  const uint32_t locMipCount = locHeader[6];
  const uint32_t locPixelFlags = locHeader[19], locFourCC = locHeader[20], locBitCount = locHeader[21];
  const uint32_t locRMask = locHeader[22], locGMask = locHeader[23], locBMask = locHeader[24];
  const uint32_t locCaps = locHeader[26];
  if (locHeader[0] != DDS_HEADER_SIZE || (locFlags & DDSD_REQUIRED) != DDSD_REQUIRED)
    return locReject(aName, "its header lacks the size, pixel format or caps");
  if (locMipCount > 0 ? (locCaps & DDSCAPS_MIPMAPPED) != DDSCAPS_MIPMAPPED : (locCaps & DDSCAPS_TEXTURE) == 0)
    return locReject(aName, "its caps do not describe a texture of its levels");
  if (!locIsFourTimesPowerOfTwo(locWidth) || !locIsFourTimesPowerOfTwo(locHeight) || locWidth > 16384 ||
      locHeight > 16384)
    return locReject(aName, "its sides are not 4 times a power of two");
  KR_D3D9DdsLayout& l = aLayoutOut;
  l = KR_D3D9DdsLayout{};
  l.myFileBitCount = 0;
  if (locPixelFlags & DDPF_FOURCC)
  {
    if (locFourCC != uint32_t(GPU9_FMT_DXT1) && locFourCC != uint32_t(GPU9_FMT_DXT3) &&
        locFourCC != uint32_t(GPU9_FMT_DXT5))
      return locReject(aName, "its compressed format is not DXT1, DXT3 or DXT5");
    l.myFormat = int(locFourCC);
    l.myAlpha = locFourCC != uint32_t(GPU9_FMT_DXT1) || (locPixelFlags & DDPF_ALPHAPIXELS);
  }
  else if ((locPixelFlags & DDPF_RGB) && (locBitCount == 24 || locBitCount == 32))
  {
    l.myFormat = GPU9_FMT_A8R8G8B8;
    l.myFileBitCount = int(locBitCount);
    l.myAlpha = (locPixelFlags & DDPF_ALPHAPIXELS) != 0;
  }
  else if ((locPixelFlags & DDPF_RGB) && locBitCount == 16 && locRMask == 0xF800 && locGMask == 0x07E0 &&
           locBMask == 0x001F)
  {
    l.myFormat = GPU9_FMT_R5G6B5;
    l.myFileBitCount = 16;
  }
  else if ((locPixelFlags & DDPF_RGB) && locBitCount == 16 && locRMask == 0x7C00 && locGMask == 0x03E0 &&
           locBMask == 0x001F)
  {
    l.myFormat = GPU9_FMT_A1R5G5B5;
    l.myFileBitCount = 16;
    l.myAlpha = true;
  }
  else
    return locReject(aName, "its pixel format is not one this renderer reads");
  l.mySourceWidth = int(locWidth);
  l.mySourceHeight = int(locHeight);
  // Counted unsigned: a count with the top bit set is no small negative one.
  if (locMipCount > uint32_t(KR_D3D9DdsLayout::MAX_LEVELS))
    return locReject(aName, "it claims more than 16 levels");
  l.myFileLevels = locMipCount > 0 ? int(locMipCount) : 1;
  // Walk the file's levels, choosing the ones to load; every level must lie
  // inside the file.
  const bool locCompressed = locIsDxt(l.myFormat);
  const int locMinimum = locCompressed ? 4 : 1;
  uint64_t locOffset = DDS_FILE_HEADER_SIZE;
  int w = int(locWidth), h = int(locHeight);
  l.myFirstLevel = -1;
  for (int i = 0; i < l.myFileLevels; ++i)
  {
    const uint32_t locBytes = locLevelBytes(l.myFormat, l.myFileBitCount, uint32_t(w), uint32_t(h));
    if (locOffset + locBytes > aSize)
      return locReject(aName, "its levels run past the end of the file");
    const bool locLast = i == l.myFileLevels - 1;
    const bool locFits = w <= aMaxSize && h <= aMaxSize;
    const bool locWanted = aMipSkip == -1 ? (i >= aQuality || aKeepAllFlag) : i >= aMipSkip;
    if (locLast || (locFits && locWanted))
    {
      if (l.myFirstLevel < 0)
      {
        l.myFirstLevel = i;
        l.myWidth = w;
        l.myHeight = h;
      }
      l.myLevelOffsets[l.myLevelCount] = uint32_t(locOffset);
      l.myLevelBytes[l.myLevelCount] = locBytes;
      ++l.myLevelCount;
    }
    locOffset += locBytes;
    w = w / 2 < locMinimum ? locMinimum : w / 2;
    h = h / 2 < locMinimum ? locMinimum : h / 2;
  }
  l.myEndOffset = uint32_t(locOffset);
  return true;
}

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
