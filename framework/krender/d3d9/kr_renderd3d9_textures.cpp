// Direct3D 9 textures: device data from 32-bit pixel levels, render
// targets, the DDS reader, binding, locks and render-target selection.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_texturepool.h"

#include <cstring>

namespace
{
  // Creates, fills, binds and releases the device data that hangs on a texture's
  // myRenderSpecificData. PrepareTexture chooses by flags between render targets, DXT levels and
  // 32-bit levels, and LoadSpecialTexture brings in DDS files; both end in CreateTextureLevels
  // unless a render target is wanted. New data replaces the old only after it is complete, and its
  // size is then added to ourTextureMemory, from which the destructor of KR_D3D9_Texture subtracts
  // it. Cube maps arrive as separate face textures, face 1 first, joined through
  // ourCubeUnderConstruction. SelectTexture and SetRenderTarget put the finished data to use.
  const uint32_t locRenderTargetFlag = 0x100;

  bool locIsDxt(int aFormat)
  {
    return aFormat == GPU9_FMT_DXT1 || aFormat == GPU9_FMT_DXT3 || aFormat == GPU9_FMT_DXT5;
  }

  // Returns false so that a caller can log and fail in one statement.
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
      // A 24-bit pixel has no fourth byte, and p[3] would belong to the next pixel, so the bit
      // count is tested first. Without alpha the pixel becomes opaque.
      const uint32_t locAlpha = aBitCount == 32 && anAlphaFlag ? p[3] : 255u;
      // The file stores blue first: the bytes 10 20 30 (hex) of a 24-bit pixel give 0xFF302010.
      anOut[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | locAlpha << 24;
    }
  }
}

// ---- Device data ---------------------------------------------------------------------------------

int KR_RenderD3D9::ourFormats[2] = {GPU9_FMT_X8R8G8B8, GPU9_FMT_A8R8G8B8};
// The cube that faces 2 to 6 are written into, set by face 1 and cleared after face 6. It does not
// own the cube, which belongs to the device data of the face 1 texture; that texture must
// therefore live until the last face is in. Being a single static, it allows one cube at a time.
Gpu9Texture* KR_RenderD3D9::ourCubeUnderConstruction = nullptr;

// Affects textures created from now on; existing ones keep the format stored in their myFormat.
void KR_RenderD3D9::SetTextureFormats(int anOpaqueFormat, int anAlphaFormat)
{
  ourFormats[0] = anOpaqueFormat;
  ourFormats[1] = anAlphaFormat;
}

// Releases whichever of the three resources is present, so data that was only partly set up can be
// deleted as well, provided its unused pointers are null.
KR_D3D9_Texture::~KR_D3D9_Texture()
{
  // The creating methods add myMemoryBytes to the total when they attach the data, so the field
  // must not change afterwards or the total drifts.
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
    // Pooled textures go back for reuse. At shutdown the renderer or its pool may be gone already,
    // and then the texture is released directly.
    if (locRender && locRender->GetTexturePool())
      locRender->GetTexturePool()->ReleaseTexture(myTexture);
    else
      Gpu9_ReleaseTexture(myTexture);
  }
  // Cube textures are created on the device without the pool, so they are not handed to it here.
  if (myCubeTexture)
  {
    KR_RenderD3D::UntrackResource(myCubeTexture);
    Gpu9_ReleaseTexture(myCubeTexture);
  }
}

// A target that has a depth surface alone counts 0 levels.
int KR_D3D9_Texture::GetLevelCount() const
{
  return myTexture ? Gpu9_GetLevelCount(myTexture) : (myCubeTexture ? Gpu9_GetLevelCount(myCubeTexture) : 0);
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

namespace
{
  // Bytes of one row of a level (of 4-pixel blocks for DXT) and its rows.
  void locRowLayout(int aFormat, int aWidth, int aHeight, uint32_t& aRowBytes, int& aRows)
  {
    // Partial blocks count as whole ones: a 10x6 DXT1 level has 3 blocks across and 2 down, giving
    // 24 bytes a row and 2 rows.
    if (locIsDxt(aFormat))
    {
      aRowBytes = uint32_t((aWidth + 3) / 4) * (aFormat == GPU9_FMT_DXT1 ? 8u : 16u);
      aRows = (aHeight + 3) / 4;
      return;
    }
    // A format that is neither DXT nor listed here is taken as 4 bytes a pixel, so one of another
    // size would need its own case. A row of 100 pixels takes 200 bytes in R5G6B5 and 400 in
    // A8R8G8B8.
    const bool loc16 = aFormat == GPU9_FMT_R5G6B5 || aFormat == GPU9_FMT_A1R5G5B5 || aFormat == GPU9_FMT_X1R5G5B5 ||
                       aFormat == GPU9_FMT_A4R4G4B4 || aFormat == GPU9_FMT_V8U8;
    aRowBytes = uint32_t(aWidth) * (loc16 ? 2u : 4u);
    aRows = aHeight;
  }

  // Copies a level given row after row into a locked level of any pitch.
  void locCopyRows(uint8_t* aDestination, int aPitch, const uint8_t* aSource, uint32_t aRowBytes, int aRows)
  {
    // Without padding one copy does for the whole level. Otherwise the rows are placed a pitch
    // apart, and the padding between them is left as it is.
    if (uint32_t(aPitch) == aRowBytes)
    {
      memcpy(aDestination, aSource, size_t(aRowBytes) * size_t(aRows));
      return;
    }
    for (int y = 0; y < aRows; ++y)
      memcpy(aDestination + size_t(y) * size_t(aPitch), aSource + size_t(y) * aRowBytes, aRowBytes);
  }

  // The size the report compares with: max(4, w) x max(4, h), halved unless
  // the format keeps alpha in 32 bits (what DXT5 or DXT1 would need).
  int64_t locEstimatedCompressedBytes(int aFormat, int aWidth, int aHeight)
  {
    // A 64x2 level counts as 64 * 4 = 256 pixels: 256 bytes for A8R8G8B8 and 128 for other
    // formats. The 64-bit product avoids overflow at large sizes.
    const int64_t locPixels = int64_t(aWidth < 4 ? 4 : aWidth) * int64_t(aHeight < 4 ? 4 : aHeight);
    return aFormat == GPU9_FMT_A8R8G8B8 ? locPixels : locPixels / 2;
  }
}

// The texture's device data with a texture from the pool; levels are in the
// device format (someLevels) or 32-bit pixels converted on the way
// (aFrom32BitFlag).
bool KR_RenderD3D9::CreateTextureData(KR_Texture* aTexture, int aFormat, const uint8_t* const* someLevels,
                                      const uint32_t* someBytes, int aLevelCount)
{
  // The levels are already in the device format, so the flag for converting is false. Their sizes
  // follow from the format and the dimensions, and each level given must hold complete rows.
  return CreateTextureLevels(aTexture, aFormat, someLevels, aLevelCount, false, 1, 0);
}

// Takes a texture from the pool, fills its levels and attaches it to aTexture. The allocated size
// has to be set beforehand, as the level sizes derive from it. On failure the new texture returns
// to the pool and aTexture keeps the data it had.
bool KR_RenderD3D9::CreateTextureLevels(KR_Texture* aTexture, int aFormat, const uint8_t* const* someLevels,
                                        int aLevelCount, bool aFrom32BitFlag, int aPool, uint32_t aUsage)
{
  // Faces of a cube map take another path, on which only the first level is used.
  if (aTexture->GetCubeFace() > 0)
    return aLevelCount > 0 && AddCubeFace(aTexture, aFormat, someLevels ? someLevels[0] : nullptr, aFrom32BitFlag);
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  // The pool selects by these six values: width, height, level count, usage, format and memory
  // pool. locAttachPooledColour fills them in the same order, and the two must stay alike.
  KR_TexturePoolParams locParams{{uint32_t(locWidth), uint32_t(locHeight), uint32_t(aLevelCount), aUsage,
                                  uint32_t(aFormat), uint32_t(aPool), 0, 0}, 6};
  Gpu9Texture* locTexture = static_cast<Gpu9Texture*>(ourTexturePool->GetTexture(locParams));
  if (!locTexture)
    return false;
  ourTexturePool->SetLastTypeSize(Gpu9_GetTextureBytes(locTexture));
  TrackResource(locTexture, aTexture->GetName(), __FILE__, __LINE__);
  const bool locDynamic = (aUsage & GPU9_USAGE_DYNAMIC) != 0;
  // DXT stores blocks of 4x4 pixels, so its smallest levels are still treated as 4 pixels wide and
  // high.
  const int locMinimum = locIsDxt(aFormat) ? 4 : 1;
  int64_t locCompressed = 0;
  int w = locWidth, h = locHeight;
  // Stops at the smaller of the two counts, as the texture may have fewer levels than the caller
  // supplies.
  for (int l = 0; l < aLevelCount && l < Gpu9_GetLevelCount(locTexture); ++l)
  {
    void* locPixels = nullptr;
    int locPitch = 0;
    // The old contents are discarded for level 0 of a dynamic texture alone; a pooled texture may
    // still carry pixels from an earlier use.
    if (Gpu9_LockTextureRect(locTexture, 0, l, nullptr, l == 0 && locDynamic ? GPU9_LOCK_DISCARD : 0, &locPixels,
                             &locPitch) != GPU9_OK)
    {
      KC_ERROR("TECHTEAM: Level %d of texture %s cannot be locked", l, aTexture->GetName());
      // Tracking ends before the texture goes back, since the pool may hand it out again under
      // another name.
      UntrackResource(locTexture);
      ourTexturePool->ReleaseTexture(locTexture);
      return false;
    }
    uint32_t locRowBytes = 0;
    int locRows = 0;
    locRowLayout(aFormat, w, h, locRowBytes, locRows);
    bool locCopied = true;
    // A missing level is locked and unlocked without a write, so its contents stay undefined until
    // the caller fills them.
    if (someLevels && someLevels[l])
    {
      if (aFrom32BitFlag)
        locCopied = ConvertPixels(reinterpret_cast<const uint32_t*>(someLevels[l]), w, h, aFormat, locPixels, locPitch);
      else
        locCopyRows(static_cast<uint8_t*>(locPixels), locPitch, someLevels[l], locRowBytes, locRows);
    }
    // Unlocked before the result of the conversion is looked at, so that a texture returned to the
    // pool is not still locked.
    Gpu9_UnlockTextureRect(locTexture, 0, l);
    if (!locCopied)
    {
      KC_ASSERT_TEXT(false, "0");
      UntrackResource(locTexture);
      ourTexturePool->ReleaseTexture(locTexture);
      return false;
    }
    // Levels from memory and DXT levels count with their real size, others with the estimate for a
    // compressed version. An 8x8 A8R8G8B8 texture from a file with two levels gives 64 + 16 = 80.
    locCompressed += (aTexture->GetFlags() & KR_TEXTUREFLAG_FROMMEMORY) || locIsDxt(aFormat)
                       ? int64_t(locRowBytes) * locRows
                       : locEstimatedCompressedBytes(aFormat, w, h);
    // For a DXT texture of 16x4 the levels run 16x4, 8x4, 4x4, 4x4; an uncompressed one goes on
    // down to 1x1.
    w = w / 2 < locMinimum ? locMinimum : w / 2;
    h = h / 2 < locMinimum ? locMinimum : h / 2;
  }
  // The old data goes only now that the new texture is complete. Its destructor gives the old
  // texture back and lowers the memory total.
  delete static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  KR_D3D9_Texture* locData = new KR_D3D9_Texture();
  locData->myMemoryBytes = Gpu9_GetTextureBytes(locTexture);
  locData->myCompressedBytes = locCompressed;
  locData->myTexture = locTexture;
  locData->myCubeTexture = nullptr;
  locData->myDepthStencil = nullptr;
  locData->myFormat = aFormat;
  aTexture->myRenderSpecificData = locData;
  ourTextureMemory += locData->myMemoryBytes;
  return true;
}

// Writes one face of a cube map. Face 1 creates the cube and receives the device data; the
// textures of faces 2 to 6 supply pixels and get no device data of their own. The faces must use
// one format, because rows are laid out by the aFormat of the current call.
bool KR_RenderD3D9::AddCubeFace(KR_Texture* aTexture, int aFormat, const uint8_t* aLevel, bool aFrom32BitFlag)
{
  const int locFace = aTexture->GetCubeFace();
  const int locEdge = aTexture->GetAllocatedWidth();
  if (locFace == 1)
  {
    KC_ASSERT_TEXT(locEdge == aTexture->GetAllocatedHeight(), "width == height");
    if (locEdge != aTexture->GetAllocatedHeight())
      return false;
    Gpu9Texture* locCube = nullptr;
    Gpu9Result locResult = Gpu9_CreateCubeTexture(ourDevice, locEdge, 1, 0, aFormat, GPU9_POOL_MANAGED, &locCube);
    // Tried once more when video memory runs out; a second failure is final.
    if (locResult == GPU9_OUTOFVIDEOMEMORY)
      locResult = Gpu9_CreateCubeTexture(ourDevice, locEdge, 1, 0, aFormat, GPU9_POOL_MANAGED, &locCube);
    if (locResult != GPU9_OK)
    {
      KC_ERROR("TECHTEAM: CreateCubeTexture failed with error: %d", int(locResult));
      return false;
    }
    TrackResource(locCube, aTexture->GetName(), __FILE__, __LINE__);
    delete static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
    KR_D3D9_Texture* locData = new KR_D3D9_Texture();
    locData->myMemoryBytes = Gpu9_GetTextureBytes(locCube);
    // Six faces are counted at once, since later faces add nothing. With edge 64 in X8R8G8B8 the
    // estimate is 6 * (64 * 64 / 2) = 12288 bytes.
    locData->myCompressedBytes = locIsDxt(aFormat) ? locData->myMemoryBytes
                                                   : 6 * locEstimatedCompressedBytes(aFormat, locEdge, locEdge);
    locData->myTexture = nullptr;
    locData->myCubeTexture = locCube;
    locData->myDepthStencil = nullptr;
    locData->myFormat = aFormat;
    aTexture->myRenderSpecificData = locData;
    ourTextureMemory += locData->myMemoryBytes;
    ourCubeUnderConstruction = locCube;
  }
  else if (!ourCubeUnderConstruction || locFace > 6)
  {
    KC_ERROR("TECHTEAM: Face %d of cube texture %s comes without its first face", locFace, aTexture->GetName());
    return false;
  }
  void* locPixels = nullptr;
  int locPitch = 0;
  // Faces are numbered from 1 in the texture and from 0 on the device.
  if (Gpu9_LockTextureRect(ourCubeUnderConstruction, locFace - 1, 0, nullptr, 0, &locPixels, &locPitch) != GPU9_OK)
  {
    KC_ERROR("TECHTEAM: Face %d of cube texture %s cannot be locked", locFace, aTexture->GetName());
    return false;
  }
  // The locked face has the edge length of the cube, so a face of another size is not copied: a
  // larger one would run past the locked memory.
  int locCubeEdge = 0;
  Gpu9_GetTextureDesc(ourCubeUnderConstruction, &locCubeEdge, nullptr, nullptr, nullptr, nullptr);
  bool locCopied = true;
  if (aLevel && locCubeEdge == locEdge)
  {
    uint32_t locRowBytes = 0;
    int locRows = 0;
    locRowLayout(aFormat, locEdge, locEdge, locRowBytes, locRows);
    if (aFrom32BitFlag)
      locCopied = ConvertPixels(reinterpret_cast<const uint32_t*>(aLevel), locEdge, locEdge, aFormat, locPixels,
                                locPitch);
    else
      locCopyRows(static_cast<uint8_t*>(locPixels), locPitch, aLevel, locRowBytes, locRows);
  }
  Gpu9_UnlockTextureRect(ourCubeUnderConstruction, locFace - 1, 0);
  // Closes the cube, so a stray later face is refused instead of changing a finished cube.
  if (locFace == 6)
    ourCubeUnderConstruction = nullptr;
  return locCopied;
}

namespace
{
  // The format id chooses the colour format; 45 and 55 are depth only (no
  // colour format, aFormatOut 0). False (asserted) for an unknown id or back
  // buffer format.
  bool locTargetFormats(int anId, int aBackBufferFormat, int& aFormatOut, int& aDepthFormatOut)
  {
    // Two outputs are filled by different cases, so the caller must set both beforehand: the
    // colour cases leave the depth format alone, and the depth cases leave the colour format at 0.
    const bool locBackBufferIs32 = aBackBufferFormat == GPU9_FMT_X8R8G8B8 || aBackBufferFormat == GPU9_FMT_A8R8G8B8;
    switch (anId)
    {
      case 2: aFormatOut = GPU9_FMT_R32F; return true;
      case 6: aFormatOut = GPU9_FMT_A32B32G32R32F; return true;
      case 10: aFormatOut = GPU9_FMT_A16B16G16R16F; return true;
      case 54: aFormatOut = GPU9_FMT_R16F; return true;
      case 85: aFormatOut = GPU9_FMT_R5G6B5; return true;
      case 86: aFormatOut = GPU9_FMT_A1R5G5B5; return true;
      // Follows the back buffer when that has 32 bits, so the channel layout agrees, and falls
      // back to A8R8G8B8 on a 16-bit one.
      case 87: aFormatOut = locBackBufferIs32 ? aBackBufferFormat : GPU9_FMT_A8R8G8B8; return true;
      case 45: aDepthFormatOut = GPU9_FMT_D24X8; return true;
      case 55: aDepthFormatOut = GPU9_FMT_D16; return true;
      // Both ids ask for the format of the back buffer itself, which must be one of the five known
      // here.
      case 0:
      case 10000:
        if (!locBackBufferIs32 && aBackBufferFormat != GPU9_FMT_R5G6B5 && aBackBufferFormat != GPU9_FMT_A1R5G5B5 &&
            aBackBufferFormat != GPU9_FMT_X1R5G5B5)
        {
          KC_ERROR("Backbuffer format: %d", aBackBufferFormat);
          KC_ASSERT_TEXT(false, "Unknown backbuffer format!");
          return false;
        }
        aFormatOut = aBackBufferFormat;
        return true;
      default: KC_ASSERT_TEXT(false, "0"); return false;
    }
  }

  // The colour texture from the pool (system memory for a CPU copy); false
  // when the pool has none.
  bool locAttachPooledColour(KR_TexturePool* aPool, KR_Texture* aTexture, int aWidth, int aHeight, int aFormat,
                             bool aCpuCopyFlag, KR_D3D9_Texture* aData)
  {
    // A CPU copy lies in system memory, where it can be locked and can receive
    // GetRenderTargetData; it is not a render target. The other kind can be drawn to but not read
    // directly.
    KR_TexturePoolParams locParams{{uint32_t(aWidth), uint32_t(aHeight), 1,
                                    aCpuCopyFlag ? uint32_t(GPU9_USAGE_DYNAMIC) : uint32_t(GPU9_USAGE_RENDERTARGET),
                                    uint32_t(aFormat), aCpuCopyFlag ? uint32_t(GPU9_POOL_SYSTEMMEM) : 0u, 0, 0}, 6};
    aData->myTexture = static_cast<Gpu9Texture*>(aPool->GetTexture(locParams));
    if (!aData->myTexture)
      return false;
    aPool->SetLastTypeSize(Gpu9_GetTextureBytes(aData->myTexture));
    KR_RenderD3D::TrackResource(aData->myTexture, aTexture->GetName(), __FILE__, __LINE__);
    // The colour size is assigned, while the depth surface adds its own, so colour has to be
    // attached first.
    aData->myMemoryBytes = Gpu9_GetTextureBytes(aData->myTexture);
    aTexture->SetExtra(KR_RenderD3D9::FormatId(aFormat));
    return true;
  }

  // The depth surface, tried a second time when video memory runs out;
  // false (logged) when the device refuses it.
  bool locAttachDepthSurface(Gpu9Device* aDevice, KR_Texture* aTexture, int aWidth, int aHeight, int aDepthFormat,
                             KR_D3D9_Texture* aData)
  {
    Gpu9Result locResult = Gpu9_CreateSurface(aDevice, aWidth, aHeight, aDepthFormat, &aData->myDepthStencil);
    if (locResult == GPU9_OUTOFVIDEOMEMORY)
      locResult = Gpu9_CreateSurface(aDevice, aWidth, aHeight, aDepthFormat, &aData->myDepthStencil);
    if (locResult != GPU9_OK)
    {
      KC_ERROR("TECHTEAM: The depth surface of render target %s cannot be created (%d)", aTexture->GetName(),
               int(locResult));
      return false;
    }
    KR_RenderD3D::TrackResource(aData->myDepthStencil, aTexture->GetName(), __FILE__, __LINE__);
    // The surface's size is worked out from the format: 1024x768 counts 1572864 bytes in D16 and
    // 3145728 in the 32-bit formats.
    aData->myMemoryBytes += int64_t(aWidth) * aHeight * (aDepthFormat == GPU9_FMT_D16 ? 2 : 4);
    return true;
  }
}

// Builds the colour texture, the depth surface or both, as the format id and the flags demand. No
// pixels are written, so the contents are undefined until something is drawn or copied.
bool KR_RenderD3D9::CreateRenderTargetData(KR_Texture* aTexture)
{
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  if (locWidth <= 0 || locHeight <= 0)
    return false;
  int locFormat = 0;
  // The device's usual depth format applies unless the id names a depth format of its own.
  int locDepthFormat = ourDepthFormat;
  if (!locTargetFormats(aTexture->GetExtra(), ourBackBufferFormat, locFormat, locDepthFormat))
    return false;
  const bool locFloat = locFormat == GPU9_FMT_R32F || locFormat == GPU9_FMT_A32B32G32R32F ||
                        locFormat == GPU9_FMT_A16B16G16R16F || locFormat == GPU9_FMT_R16F;
  Gpu9Caps locCaps;
  // Tested before anything is created. Capabilities that cannot be read count as missing support.
  if (locFloat && (!Gpu9_GetAdapterCaps(myAdapter, &locCaps) || !locCaps.myFloatRenderTargets))
  {
    KC_ERROR("TECHTEAM: Render target %s needs a floating-point format the adapter does not offer",
             aTexture->GetName());
    return false;
  }
  KR_D3D9_Texture* locData = new KR_D3D9_Texture();
  // The pointers must be null before the attach steps: the destructor releases whatever is set,
  // and delete is used when one of these steps fails.
  locData->myTexture = nullptr;
  locData->myCubeTexture = nullptr;
  locData->myDepthStencil = nullptr;
  locData->myFormat = locFormat;
  locData->myMemoryBytes = 0;
  const bool locCpuCopy = (aTexture->GetFlags() & KR_TEXTUREFLAG_NOPIXELS2) != 0;
  if (locFormat != 0 &&
      !locAttachPooledColour(ourTexturePool, aTexture, locWidth, locHeight, locFormat, locCpuCopy, locData))
  {
    delete locData;
    return false;
  }
  // A depth surface is made on request, and also when there is no colour format, as the target
  // would otherwise be empty.
  if (((aTexture->GetFlags() & KR_TEXTUREFLAG_NOPIXELS_EXTRA) || locFormat == 0) &&
      !locAttachDepthSurface(ourDevice, aTexture, locWidth, locHeight, locDepthFormat, locData))
  {
    delete locData;
    return false;
  }
  locData->myCompressedBytes = locData->myMemoryBytes;
  // Replaced after the new surfaces exist, so a failed attempt leaves the former target usable.
  delete static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  aTexture->myRenderSpecificData = locData;
  ourTextureMemory += locData->myMemoryBytes;
  return true;
}

// Some ids cover several device formats, such as 87 for A8R8G8B8 and X8R8G8B8, so the id alone
// does not tell whether a texture has alpha. DXT and other unlisted formats give 0.
int KR_RenderD3D9::FormatId(int aFormat)
{
  switch (aFormat)
  {
    case GPU9_FMT_A8R8G8B8:
    case GPU9_FMT_X8R8G8B8: return 87;
    case GPU9_FMT_R5G6B5: return 85;
    case GPU9_FMT_X1R5G5B5:
    case GPU9_FMT_A1R5G5B5: return 86;
    case GPU9_FMT_D24S8:
    case GPU9_FMT_D24X8: return 45;
    case GPU9_FMT_D16: return 55;
    case GPU9_FMT_R16F: return 54;
    case GPU9_FMT_A16B16G16R16F: return 10;
    case GPU9_FMT_R32F: return 41;
    case GPU9_FMT_A32B32G32R32F: return 2;
    default: return 0;
  }
}

bool KR_RenderD3D9::CreateCompressedTextureData(KR_Texture* aTexture, void* const* someLevels, int aLevelCount)
{
  const uint32_t locFlags = aTexture->GetFlags();
  // The first matching flag wins, so a texture with both the 4BPP and an 8BPP flag becomes DXT1.
  const int locFormat = (locFlags & KR_TEXTUREFLAG_MEMORY_4BPP)     ? GPU9_FMT_DXT1
                        : (locFlags & KR_TEXTUREFLAG_MEMORY_8BPP_A) ? GPU9_FMT_DXT3
                        : (locFlags & KR_TEXTUREFLAG_MEMORY_8BPP_B) ? GPU9_FMT_DXT5
                                                                    : 0;
  // A texture whose only memory flag is KR_TEXTUREFLAG_MEMORY_8BPP_C also arrives here from
  // PrepareTexture; it matches no format and is refused.
  KC_ASSERT_TEXT(locFormat != 0, "0");
  if (locFormat == 0)
    return false;
  const bool locDynamic = (locFlags & KR_TEXTUREFLAG_MASK_800) != 0;
  // PrepareTexture limits the level count to 16; another caller must keep to the same bound.
  const uint8_t* locLevels[16];
  for (int l = 0; l < aLevelCount; ++l)
    locLevels[l] = someLevels ? static_cast<const uint8_t*>(someLevels[l]) : nullptr;
  aTexture->SetExtra(0);
  // Direct3D 9 does not allow dynamic textures in the managed pool, so they go to the default
  // pool. The managed ones are restored by the runtime after a device reset.
  return CreateTextureLevels(aTexture, locFormat, locLevels, aLevelCount, false,
                             locDynamic ? GPU9_POOL_DEFAULT : GPU9_POOL_MANAGED, locDynamic ? GPU9_USAGE_DYNAMIC : 0);
}

bool KR_RenderD3D9::Create32BitTextureData(KR_Texture* aTexture, void* const* someLevels, int aLevelCount,
                                           int aFormatKind)
{
  // KIND_32BIT selects the alpha format, other kinds the opaque one. The device format may have 16
  // bits; the source levels are 32-bit pixels even then, which is why CreateTextureLevels is told
  // to convert.
  const int locFormat = GetTextureFormat(aFormatKind == KR_Texture::KIND_32BIT);
  const bool locDynamic = (aTexture->GetFlags() & KR_TEXTUREFLAG_MASK_800) != 0;
  const uint8_t* locLevels[16];
  for (int l = 0; l < aLevelCount; ++l)
    locLevels[l] = someLevels ? static_cast<const uint8_t*>(someLevels[l]) : nullptr;
  aTexture->SetExtra(FormatId(locFormat));
  return CreateTextureLevels(aTexture, locFormat, locLevels, aLevelCount, true,
                             locDynamic ? GPU9_POOL_DEFAULT : GPU9_POOL_MANAGED, locDynamic ? GPU9_USAGE_DYNAMIC : 0);
}

// The entry for textures whose size and flags are already set. A null someLevels creates the
// levels without filling them.
bool KR_RenderD3D9::PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind)
{
  KR_RenderLock locLock;
  if (!aTexture || !ourDevice)
    return false;
  const uint32_t locFlags = aTexture->GetFlags();
  if ((locFlags & KR_TEXTUREFLAG_EXACTSIZE) && !myCapsOverrides.mySupportNonPow2Textures)
  {
    KC_ERROR("TECHTEAM: Texture %s needs non-power-of-two support, which the adapter lacks", aTexture->GetName());
    return false;
  }
  // Comes before the level checks, because render targets bring no levels and would fail there.
  if (locFlags & (locRenderTargetFlag | KR_TEXTUREFLAG_NOPIXELS2))
    return CreateRenderTargetData(aTexture);
  // The upper bound protects the 16-entry level arrays of the two methods below.
  if (aLevelCount <= 0 || aLevelCount > 16 || aTexture->GetAllocatedWidth() <= 0 ||
      aTexture->GetAllocatedHeight() <= 0)
    return false;
  if (locFlags & (KR_TEXTUREFLAG_MEMORY_4BPP | KR_TEXTUREFLAG_MEMORY_8BPP_A | KR_TEXTUREFLAG_MEMORY_8BPP_B |
                  KR_TEXTUREFLAG_MEMORY_8BPP_C))
    return CreateCompressedTextureData(aTexture, someLevels, aLevelCount);
  return Create32BitTextureData(aTexture, someLevels, aLevelCount, aFormatKind);
}

// Safe to repeat: a texture without device data returns at once, and the pointer is cleared at the
// end.
void KR_RenderD3D9::ReleaseTextureData(KR_Texture* aTexture)
{
  KR_RenderLock locLock;
  if (!aTexture || !aTexture->myRenderSpecificData)
    return;
  KR_D3D9_Texture* locData = static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
  if (ourDevice)
  {
    // The device must stop using the textures before the destructor releases them or returns them
    // to the pool.
    UnbindDeviceTexture(locData->myTexture);
    UnbindDeviceTexture(locData->myCubeTexture);
  }
  // The default surfaces are put back before those of the target go away; passing true also clears
  // myDepthTarget.
  if (myRenderTarget == aTexture)
    SetRenderTarget(nullptr, true, 1);
  delete locData;
  aTexture->myRenderSpecificData = nullptr;
}

// ---- DDS files -----------------------------------------------------------------------------------

bool KR_RenderD3D9::LoadSpecialTexture(KR_Texture* aTexture, const char* aName)
{
  // Loads "<aName>.dds", so the name comes without an extension. The texture's size and alpha mode
  // are taken from the file before its device data is made.
  if (!aTexture || !aName || (aTexture->GetFlags() & 0x8))
    return false;
  KC_String locPath;
  locPath.Format("%s.dds", aName);
  KF_File locFile;
  // A missing file returns false without a message, whereas one that is empty or cannot be read is
  // logged.
  if (!locFile.Open(locPath, KF_File::OPEN_READ))
    return false;
  KC_GrowingArray<uint8_t> locBytes;
  locBytes.SetCount(int(locFile.GetSize()));
  if (locBytes.Count() == 0 || !locFile.Read(locBytes.GetBuffer(), uint32_t(locBytes.Count())))
    return locReject(aName, "it cannot be read");
  KR_D3D9DdsLayout locLayout;
  // 4096 stands in while the device reports no maximum.
  const int locMaxSize = myCaps.myMaxTextureSize > 0 ? myCaps.myMaxTextureSize : 4096;
  if (!ReadDdsLayout(locBytes.GetBuffer(), uint32_t(locBytes.Count()), aName, myRenderSettings.myTextureQuality,
                     (aTexture->GetFlags() & 0x2480) != 0, aTexture->GetQualityOverride(), locMaxSize, locLayout))
    return false;
  // A difference in size is logged and loading goes on.
  if (locLayout.myEndOffset != uint32_t(locBytes.Count()))
    KC_ERROR("Size assumption was incorrect for texture %s, guesstimate was %d, ended up reading %d bytes of %d in file.",
             aName, int(locLayout.myEndOffset), int(locLayout.myEndOffset), locBytes.Count());
  // The allocated size must be set before CreateTextureLevels, which derives the sizes of all
  // levels from it.
  aTexture->SetSourceSize(locLayout.mySourceWidth, locLayout.mySourceHeight);
  aTexture->SetAllocatedSize(locLayout.myWidth, locLayout.myHeight);
  // Alpha mode 1 needs alpha in a format other than DXT1.
  aTexture->SetAlphaMode(locLayout.myAlpha && locLayout.myFormat != GPU9_FMT_DXT1 ? 1 : 0);
  // Uncompressed RGB files become 32-bit device words.
  KC_GrowingArray<uint32_t> locExpanded[KR_D3D9DdsLayout::MAX_LEVELS];
  const uint8_t* locLevels[KR_D3D9DdsLayout::MAX_LEVELS];
  uint32_t locLevelBytes[KR_D3D9DdsLayout::MAX_LEVELS];
  for (int i = 0; i < locLayout.myLevelCount; ++i)
  {
    // The pointers lead into locBytes or, after expansion, into locExpanded; both arrays have to
    // live until the levels are copied to the device.
    locLevels[i] = locBytes.GetBuffer() + locLayout.myLevelOffsets[i];
    locLevelBytes[i] = locLayout.myLevelBytes[i];
    if (locLayout.myFormat == GPU9_FMT_A8R8G8B8)
    {
      // A 64x64 level of 24 bits has 12288 / 3 = 4096 pixels and grows to 16384 bytes.
      const uint32_t locPixels = locLayout.myLevelBytes[i] / uint32_t(locLayout.myFileBitCount / 8);
      locExpanded[i].SetCount(int(locPixels));
      locExpandPixels(locLevels[i], locLayout.myFileBitCount, locLayout.myAlpha, locPixels, locExpanded[i].GetBuffer());
      locLevels[i] = reinterpret_cast<const uint8_t*>(locExpanded[i].GetBuffer());
      locLevelBytes[i] = locPixels * 4;
    }
  }
  // Taken only now, so reading the file and expanding its pixels do not hold up rendering.
  KR_RenderLock locLock;
  if (!ourDevice)
    return false;
  // 24- and 32-bit files become textures of the opaque or the alpha format.
  if (locLayout.myFormat == GPU9_FMT_A8R8G8B8)
    return CreateTextureLevels(aTexture, GetTextureFormat(locLayout.myAlpha), locLevels, locLayout.myLevelCount, true,
                               GPU9_POOL_MANAGED, 0);
  // The remaining formats are copied as they stand in the file, without conversion.
  return CreateTextureData(aTexture, locLayout.myFormat, locLevels, locLevelBytes, locLayout.myLevelCount);
}

// ---- Binding and locks ---------------------------------------------------------------------------

void KR_RenderD3D9::SelectTexture(KR_Texture* aTexture, int aStage)
{
  if (!ourDevice)
    return;
  // No texture binds the NULL texture (while it has device data).
  if (!aTexture && myNullTexture && myNullTexture->myRenderSpecificData)
    aTexture = myNullTexture;
  // The texture may name another one to be bound in its place. If it names none, the stage keeps
  // what it has.
  KR_Texture* locTexture = aTexture ? aTexture->GetTextureToBind() : nullptr;
  if (aTexture && !locTexture)
    return;
  KR_D3D9_Texture* locData = locTexture ? static_cast<KR_D3D9_Texture*>(locTexture->myRenderSpecificData) : nullptr;
  // Device data holds either a flat or a cube texture. A texture without data clears the stage.
  SetDeviceTexture(aStage, locData ? (locData->myTexture ? locData->myTexture : locData->myCubeTexture) : nullptr);
  // A bump map gives the next stage its bump-environment matrix: no
  // rotation, scale 0.013.
  if (locTexture && locTexture->GetKind() == 1 && aStage >= 0 && aStage <= 6)
  {
    // The four states have consecutive numbers, so the loop can add i. The stage limit of 6 above
    // keeps aStage + 1 within Direct3D's eight stages.
    enum { TSS_BUMPENVMAT00 = 7, TSS_BUMPENVMAT01 = 8, TSS_BUMPENVMAT10 = 9, TSS_BUMPENVMAT11 = 10 };
    const float locMatrix[4] = {0.013f, -0.0f, 0.0f, 0.013f};
    for (int i = 0; i < 4; ++i)
    {
      uint32_t locBits;
      // Direct3D takes these floats as raw bits in an integer state. A plain cast would turn 0.013
      // into 0.
      memcpy(&locBits, &locMatrix[i], 4);
      SetTextureStageState(aStage + 1, TSS_BUMPENVMAT00 + i, locBits);
    }
  }
}

// Null brings back the default surfaces. A true result means the selection was recorded; the
// results of the device calls are not examined.
bool KR_RenderD3D9::SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg)
{
  if (aTarget && !(aTarget->GetFlags() & locRenderTargetFlag))
    return false;
  // Selecting the current target again costs nothing with anArg 0; another value forces the device
  // calls.
  if (aTarget == myRenderTarget && anArg == 0)
    return true;
  if (!ourDevice)
    return false;
  if (aTarget)
  {
    KR_D3D9_Texture* locData = static_cast<KR_D3D9_Texture*>(aTarget->myRenderSpecificData);
    // If the target has no depth surface or the flag is false, the depth surface in use stays
    // selected.
    if (aSetDepthBufferAlsoFlag && locData && locData->myDepthStencil)
    {
      Gpu9_SetDepthStencil(ourDevice, locData->myDepthStencil);
      myDepthTarget = aTarget;
    }
    Gpu9Surface* locSurface = locData && locData->myTexture ? Gpu9_GetTextureSurface(locData->myTexture, 0) : nullptr;
    Gpu9_SetRenderTarget(ourDevice, locSurface);
    // The device keeps its own reference to a selected target, so the one obtained above is given
    // back here.
    if (locSurface)
      Gpu9_ReleaseSurface(locSurface);
  }
  else
  {
    // Both default surfaces return whatever the flag says; it decides only whether myDepthTarget
    // is cleared.
    Gpu9_SetDepthStencil(ourDevice, myDefaultDepthStencil);
    Gpu9_SetRenderTarget(ourDevice, myDefaultRenderTarget);
    if (aSetDepthBufferAlsoFlag)
      myDepthTarget = nullptr;
  }
  myRenderTarget = aTarget;
  myRenderTargetValue = anArg;
  return true;
}

bool KR_RenderD3D9::GetTextureReportInfo(const KR_Texture* aTexture, TextureReportInfo& anInfoOut) const
{
  const KR_D3D9_Texture* locData =
    aTexture ? static_cast<const KR_D3D9_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  // Without device data anInfoOut is left untouched.
  if (!locData)
    return false;
  anInfoOut.myMemoryBytes = locData->myMemoryBytes;
  anInfoOut.myCompressedBytes = locData->myCompressedBytes;
  anInfoOut.myCompressionName = locData->GetCompressionName();
  anInfoOut.myLevelCount = locData->GetLevelCount();
  return true;
}
