// Direct3D 9 texture contents after creation: locks (whole levels or one
// update rectangle), uploads of memory images by rectangle, the 32-bit to
// 16-bit conversions, copies between the back buffer and textures, CPU
// read-back, saving a texture to a file and the texture manager's statistics.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "kr_renderlock.h"
#include "kr_texture.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
  // Moves pixels into, out of and between Direct3D 9 textures that already have device data.
  // Memory images pass through UpdateTexture to UpdateTextureRects, which locks level 0, copies
  // DXT blocks or converts 32-bit rows with ConvertPixels, and unlocks again. LockTextureRect and
  // UnlockTexture share locLockedLevel, one value for all textures, so one lock must end before
  // the next begins. Device copies work on level-0 surface references that are released before
  // returning. Saving goes one of two ways by the render-target flag: through system memory to the
  // image factory, or from the level data to a DDS file.
  const uint32_t locRenderTargetFlag = 0x100;
  // The level LockTexture locked last (UnlockTexture names no level).
  int locLockedLevel = 0;

  bool locIsDxt(int aFormat)
  {
    return aFormat == GPU9_FMT_DXT1 || aFormat == GPU9_FMT_DXT3 || aFormat == GPU9_FMT_DXT5;
  }

  // Gives null both for a null texture and for one without device data, so callers need a single
  // test.
  KR_D3D9_Texture* locData(const KR_Texture* aTexture)
  {
    return aTexture ? static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  }

  // A rectangle of the renderer's (x, y, width, height) as the device's.
  Gpu9Rect locDeviceRect(const KR_Rect& aRect)
  {
    // The device wants exclusive right and bottom edges instead of a size: (16, 8, 32, 4) becomes
    // left 16, top 8, right 48, bottom 12.
    return Gpu9Rect{aRect.myX, aRect.myY, aRect.myX + aRect.myWidth, aRect.myY + aRect.myHeight};
  }

  // Keeps the high bits of each channel and drops the rest without rounding. For 0xFF8040C0 (a FF,
  // r 80, g 40, b C0) the result is 0x8218 in R5G6B5, 0xC118 in A1R5G5B5 and 0xF84C in A4R4G4B4.
  uint16_t locPack16(uint32_t aPixel, int aFormat)
  {
    const uint32_t a = aPixel >> 24, r = (aPixel >> 16) & 0xFF, g = (aPixel >> 8) & 0xFF, b = aPixel & 0xFF;
    switch (aFormat)
    {
      case GPU9_FMT_R5G6B5: return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
      case GPU9_FMT_X1R5G5B5: return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      // One bit of alpha is left, so alpha 128 and above becomes opaque and 127 and below
      // transparent.
      case GPU9_FMT_A1R5G5B5: return uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      // Any other format would land here too; ConvertPixels prevents that by passing on the four
      // 16-bit formats alone.
      default: return uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));  // A4R4G4B4
    }
  }
}

// Source rows are tightly packed, aWidth pixels each, while destination rows start aPitch bytes
// apart. Texture creation and rectangle updates both use it. It returns false without writing
// anything for null pointers, empty sizes or a format outside the two 32-bit and four 16-bit ones.
bool KR_RenderD3D9::ConvertPixels(const uint32_t* somePixels, int aWidth, int aHeight, int aFormat, void* aDestination,
                                  int aPitch)
{
  if (!somePixels || !aDestination || aWidth <= 0 || aHeight <= 0)
    return false;
  uint8_t* locRow = static_cast<uint8_t*>(aDestination);
  switch (aFormat)
  {
    case GPU9_FMT_A8R8G8B8:
    case GPU9_FMT_X8R8G8B8:
      // One block copy is right only if the destination has no padding. At width 100 and pitch 512
      // a row holds 400 bytes, so a single copy would place the second row 112 bytes too early.
      if (aPitch == aWidth * 4)
        memcpy(locRow, somePixels, size_t(aWidth) * size_t(aHeight) * 4);
      else
        for (int y = 0; y < aHeight; ++y)
          memcpy(locRow + size_t(y) * size_t(aPitch), somePixels + size_t(y) * size_t(aWidth), size_t(aWidth) * 4);
      return true;
    case GPU9_FMT_R5G6B5:
    case GPU9_FMT_X1R5G5B5:
    case GPU9_FMT_A1R5G5B5:
    case GPU9_FMT_A4R4G4B4:
      for (int y = 0; y < aHeight; ++y, locRow += aPitch)
        for (int x = 0; x < aWidth; ++x)
        {
          const uint16_t locValue = locPack16(somePixels[size_t(y) * size_t(aWidth) + size_t(x)], aFormat);
          // Copying the two bytes with memcpy makes no demand on the alignment of the destination.
          memcpy(locRow + size_t(x) * 2, &locValue, 2);
        }
      return true;
    // DXT formats end here: their blocks are copied by the callers and cannot be made from 32-bit
    // pixels.
    default:
      return false;
  }
}

// ---- Locks ---------------------------------------------------------------------------------------

bool KR_RenderD3D9::LockTextureRect(KR_Texture* aTexture, int aLevel, const KR_Rect* aRect, void** somePixelsOut,
                                    int* aPitchOut)
{
  *somePixelsOut = nullptr;
  // The out pointer is cleared first, so a caller sees null after either of the two failures
  // below.
  KR_D3D9_Texture* locTexture = locData(aTexture);
  if (!locTexture)
  {
    KC_ERROR("No render-specific data found");
    return false;
  }
  if (!locTexture->myTexture)
  {
    KC_ERROR("No D3D texture in texture pointer");
    return false;
  }
  // This comes before the lock, and nothing here binds the texture again, so a caller that draws
  // with it afterwards should select it anew.
  UnbindDeviceTexture(locTexture->myTexture);
  const bool locDynamic = (aTexture->GetFlags() & KR_TEXTUREFLAG_MASK_800) != 0;
  // Discarding gives up the old contents, so it is limited to whole locks of level 0 of a dynamic
  // texture. With a rectangle it would lose the pixels around it; without one, the caller must
  // rewrite the full level.
  const uint32_t locFlags = aLevel == 0 && locDynamic && !aRect ? uint32_t(GPU9_LOCK_DISCARD) : 0u;
  Gpu9Rect locRect{};
  if (aRect)
    locRect = locDeviceRect(*aRect);
  // The 0 after the texture is the face index, which matters for cube textures alone. The pointer
  // returned for a rectangle addresses its top left pixel, not that of the level.
  const Gpu9Result locResult = Gpu9_LockTextureRect(locTexture->myTexture, 0, aLevel, aRect ? &locRect : nullptr,
                                                    locFlags, somePixelsOut, aPitchOut);
  const int x = aRect ? aRect->myX : 0, y = aRect ? aRect->myY : 0;
  // These edges serve the error messages. Without a rectangle they show the allocated size, not
  // scaled down for higher levels.
  const int r = aRect ? locRect.myRight : aTexture->GetAllocatedWidth();
  const int b = aRect ? locRect.myBottom : aTexture->GetAllocatedHeight();
  const int locProcedural = locDynamic ? 1 : 0;
  if (locResult != GPU9_OK)
  {
    KC_ERROR("Failed in d3dtexture->LockRect: %d", int(locResult));
    KC_ERROR("LockRect: Extra error info: texture: %s, procedural: %d, ", aTexture->GetName(), locProcedural);
    KC_ERROR("LockRect: Mipmaplevel: %d, subrect: (%d, %d - %d, %d)", aLevel, x, y, r, b);
    return false;
  }
  // The device counts this as a successful lock, so it has to be undone here: callers unlock only
  // after a true result.
  if (!*somePixelsOut)
  {
    KC_ERROR("LockRect returned SUCCESS, but r.pBits == NULL.");
    KC_ERROR("LockRect returned SUCCESS, Extra error info: texture: %s, procedural: %d, ", aTexture->GetName(),
             locProcedural);
    KC_ERROR("LockRect returned SUCCESS, Mipmaplevel: %d, subrect: (%d, %d - %d, %d)", aLevel, x, y, r, b);
    Gpu9_UnlockTextureRect(locTexture->myTexture, 0, aLevel);
    return false;
  }
  // Recorded after success alone, so a failed attempt leaves the level of an earlier lock in place
  // for its UnlockTexture.
  locLockedLevel = aLevel;
  return true;
}

// Locks a whole level and leaves it locked on return, so a true result must be followed by
// UnlockTexture. A null texture returns false before *somePixelsOut is written.
bool KR_RenderD3D9::LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel)
{
  KR_RenderLock locLock;
  if (!aTexture || !somePixelsOut)
    return false;
  return LockTextureRect(aTexture, aMipLevel, nullptr, somePixelsOut, aPitchOut);
}

// Ends the latest lock made through LockTexture or LockTextureRect; the level comes from
// locLockedLevel, not from the texture. Locking level 2 of one texture and then level 0 of another
// before unlocking would send level 0 to both unlocks.
void KR_RenderD3D9::UnlockTexture(KR_Texture* aTexture)
{
  KR_D3D9_Texture* locTexture = locData(aTexture);
  if (locTexture && locTexture->myTexture)
    Gpu9_UnlockTextureRect(locTexture->myTexture, 0, locLockedLevel);
  locLockedLevel = 0;
}

// ---- Uploads -------------------------------------------------------------------------------------

void KR_RenderD3D9::UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels)
{
  // Having nothing to upload is not treated as an error and logs nothing.
  if (!aTexture || !aPixels.myPixels)
    return;
  // The image must match the allocated size, which can differ from the size of the source picture.
  // The bit depth is compared for uncompressed textures alone, as DXT blocks are copied without
  // conversion.
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  // Memory images are 32-bit pixels of the texture's size, or its DXT blocks.
  if (!locTexture || aPixels.myWidth != aTexture->GetAllocatedWidth() ||
      aPixels.myHeight != aTexture->GetAllocatedHeight() || (!locIsDxt(locTexture->myFormat) && aPixels.myBitDepth != 32))
  {
    KC_ERROR("TECHTEAM: Texture %s is not updated: the image is %dx%d of %d bits", aTexture->GetName(),
             aPixels.myWidth, aPixels.myHeight, aPixels.myBitDepth);
    return;
  }
  // A null rectangle list with count 0 selects the whole of level 0.
  UpdateTextureRects(aTexture, aPixels.myPixels, nullptr, 0);
}

// Copies parts of a full-size image to the same places in level 0: anImage always covers the whole
// texture, and the rectangles index both sides. A bad rectangle is skipped, a failed lock ends the
// loop, and the return value counts the source bytes copied until then. For 16-bit textures that
// is still four bytes a pixel.
int KR_RenderD3D9::UpdateTextureRects(KR_Texture* aTexture, const void* anImage, const KR_Rect* someRects,
                                      int aRectCount)
{
  KR_RenderLock locLock;
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  if (!locTexture || !anImage)
    return 0;
  const int locFormat = locTexture->myFormat;
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  // Where the adapter cannot update parts of a DXT1 texture, the rectangles are ignored and the
  // whole level is copied once. That covers them, because the image holds the full texture.
  const bool locRects = aRectCount > 0 && someRects &&
                        (locFormat != GPU9_FMT_DXT1 || myCapsOverrides.mySupportSubRectDXT1);
  const int locPasses = locRects ? aRectCount : 1;
  const uint8_t* locImage = static_cast<const uint8_t*>(anImage);
  int locBytes = 0;
  for (int p = 0; p < locPasses; ++p)
  {
    const KR_Rect locWhole{0, 0, locWidth, locHeight};
    const KR_Rect& r = locRects ? someRects[p] : locWhole;
    // Empty rectangles are refused along with those that stick out. In a texture 256 wide, x 192
    // with width 64 just fits (256), while width 68 reaches 260 and is skipped.
    if (r.myX < 0 || r.myY < 0 || r.myWidth <= 0 || r.myHeight <= 0 || r.myX + r.myWidth > locWidth ||
        r.myY + r.myHeight > locHeight)
    {
      KC_ERROR("TECHTEAM: Update rectangle (%d, %d, %d, %d) lies outside texture %s", r.myX, r.myY, r.myWidth,
               r.myHeight, aTexture->GetName());
      continue;
    }
    // ORing the four values tests them together: a low bit set in one of them shows up in the
    // result. (4, 8, 16, 6) gives 30, and 30 & 3 is 2, so it is refused. The whole-level case is
    // tested too, so its size must also be a multiple of 4.
    if (locIsDxt(locFormat) && ((r.myX | r.myY | r.myWidth | r.myHeight) & 3))
    {
      KC_ASSERT_TEXT(false, "((xywh.x&3)==0) && ((xywh.y&3)==0) && ((xywh.z&3)==0) && ((xywh.w&3)==0)");
      continue;
    }
    void* locPixels = nullptr;
    int locPitch = 0;
    // LockTextureRect has already logged the reason and holds no lock, so leaving without an
    // unlock is right. The bytes of earlier rectangles still count.
    if (!LockTextureRect(aTexture, 0, locRects ? &r : nullptr, &locPixels, &locPitch))
      break;
    uint8_t* locTo = static_cast<uint8_t*>(locPixels);
    if (locIsDxt(locFormat))
    {
      // Rows of 4x4 blocks, each row at the texture's pitch.
      const int locBlock = locFormat == GPU9_FMT_DXT1 ? 8 : 16;
      // The source steps by rows of the full image, the copy by rows of the rectangle. For a
      // 256x256 DXT1 texture and (64, 32, 128, 16), a source row is 64 * 8 = 512 bytes and a
      // copied row 32 * 8 = 256. The first copy starts at 8 * 512 + 16 * 8 = 4224, and four block
      // rows make 1024 bytes.
      const size_t locSourcePitch = size_t(locWidth / 4) * size_t(locBlock);
      const size_t locRow = size_t(r.myWidth / 4) * size_t(locBlock);
      for (int by = 0; by < r.myHeight / 4; ++by)
        memcpy(locTo + size_t(by) * size_t(locPitch),
               locImage + (size_t(r.myY / 4) + size_t(by)) * locSourcePitch + size_t(r.myX / 4) * size_t(locBlock),
               locRow);
      locBytes += int(locRow) * (r.myHeight / 4);
    }
    else
    {
      const uint32_t* locSource = reinterpret_cast<const uint32_t*>(locImage);
      bool locConverted = true;
      // ConvertPixels expects packed source rows, but a rectangle's rows lie locWidth pixels apart
      // in the image; hence one call for each row. An unsupported format already fails at the
      // first row.
      for (int y = 0; y < r.myHeight && locConverted; ++y)
        locConverted = ConvertPixels(locSource + size_t(r.myY + y) * size_t(locWidth) + size_t(r.myX), r.myWidth, 1,
                                     locFormat, locTo + size_t(y) * size_t(locPitch), locPitch);
      if (!locConverted)
        KC_ERROR("TECHTEAM: Texture %s has a format memory images cannot be copied into", aTexture->GetName());
      else
        locBytes += r.myWidth * r.myHeight * 4;
    }
    // Reached after a failed conversion as well, so the level does not stay locked.
    UnlockTexture(aTexture);
  }
  return locBytes;
}

// ---- Copies --------------------------------------------------------------------------------------

namespace
{
  // Level 0 of a texture as a surface (a reference), or null after an assertion.
  Gpu9Surface* locLevelSurface(const KR_D3D9_Texture* aTexture)
  {
    // A cube texture or a target with depth alone has no myTexture and yields null here.
    Gpu9Surface* locSurface = aTexture && aTexture->myTexture ? Gpu9_GetTextureSurface(aTexture->myTexture, 0) : nullptr;
    KC_ASSERT_TEXT(locSurface, "0");
    return locSurface;
  }

  // A null rectangle stands for the whole surface. The converted rectangles are locals of this
  // function because the device call takes their addresses.
  bool locStretch(Gpu9Device* aDevice, Gpu9Surface* aSource, const KR_Rect* aSourceRect, Gpu9Surface* aDestination,
                  const KR_Rect* aDestinationRect)
  {
    Gpu9Rect s{}, d{};
    if (aSourceRect)
      s = locDeviceRect(*aSourceRect);
    if (aDestinationRect)
      d = locDeviceRect(*aDestinationRect);
    const Gpu9Result locResult = Gpu9_StretchRectRegion(aDevice, aSource, aSourceRect ? &s : nullptr, aDestination,
                                                        aDestinationRect ? &d : nullptr);
    if (locResult != GPU9_OK)
    {
      KC_ERROR("Failed in StretchRect, hr == %d", int(locResult));
      return false;
    }
    return true;
  }
}

// Copies from the default render target, even while SetRenderTarget has another one selected.
// Differing rectangle sizes are stretched by the device, and null rectangles mean the full
// surfaces.
bool KR_RenderD3D9::BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination)
{
  KR_RenderLock locLock;
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  if (!ourDevice || !myDefaultRenderTarget || !locTexture)
    return false;
  Gpu9Surface* locSurface = locLevelSurface(locTexture);
  if (!locSurface)
    return false;
  TrackResource(locSurface, "BackbufferToTexture", __FILE__, __LINE__);
  const bool locResult = locStretch(ourDevice, myDefaultRenderTarget, aSource, locSurface, aDestination);
  // Tracking ends before the release, so that it does not keep the address of a surface already
  // given back.
  UntrackResource(locSurface);
  Gpu9_ReleaseSurface(locSurface);
  return locResult;
}

// The reverse of BackbufferToTexture: it overwrites part or all of the default render target,
// whichever target is selected.
bool KR_RenderD3D9::TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination)
{
  KR_RenderLock locLock;
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  if (!ourDevice || !myDefaultRenderTarget || !locTexture)
    return false;
  Gpu9Surface* locSurface = locLevelSurface(locTexture);
  if (!locSurface)
    return false;
  TrackResource(locSurface, "TextureToBackbuffer", __FILE__, __LINE__);
  const bool locResult = locStretch(ourDevice, locSurface, aSource, myDefaultRenderTarget, aDestination);
  UntrackResource(locSurface);
  Gpu9_ReleaseSurface(locSurface);
  return locResult;
}

// Copies level 0 of one texture to level 0 of another on the device, without passing through
// system memory; further levels of the destination keep their old contents.
bool KR_RenderD3D9::StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                                            const KR_Rect* aDestinationRect)
{
  KR_RenderLock locLock;
  const KR_D3D9_Texture* locFrom = locData(aSource);
  const KR_D3D9_Texture* locTo = locData(aDestination);
  if (!ourDevice || !myDefaultRenderTarget || !locFrom || !locTo)
    return false;
  Gpu9Surface* locSource = locLevelSurface(locFrom);
  // The second reference is asked for only once the first exists, so a failure of the source does
  // not raise an assertion about the destination too.
  Gpu9Surface* locDestination = locSource ? locLevelSurface(locTo) : nullptr;
  bool locResult = false;
  if (locSource && locDestination)
  {
    TrackResource(locSource, "CopyRect source", __FILE__, __LINE__);
    TrackResource(locDestination, "CopyRect destination", __FILE__, __LINE__);
    locResult = locStretch(ourDevice, locSource, aSourceRect, locDestination, aDestinationRect);
    UntrackResource(locSource);
    UntrackResource(locDestination);
  }
  // Also runs when the copy was skipped, to give back a source reference whose partner could not
  // be had.
  Gpu9_ReleaseSurface(locSource);
  Gpu9_ReleaseSurface(locDestination);
  return locResult;
}

// Takes the destination first, unlike StretchTextureToTexture. Direct3D requires a render target
// as source and a system-memory surface of the same size and format as destination, so nothing is
// scaled or converted. CreateRenderTargetData makes such a destination for
// KR_TEXTUREFLAG_NOPIXELS2; LockTextureForCpu can then read it.
bool KR_RenderD3D9::CopyTexture(KR_Texture* aDestination, KR_Texture* aSource)
{
  KR_RenderLock locLock;
  KC_ASSERT_TEXT(aDestination && aSource, "aDestination && aSource");
  const KR_D3D9_Texture* locTo = locData(aDestination);
  const KR_D3D9_Texture* locFrom = locData(aSource);
  KC_ASSERT_TEXT(locTo && locFrom, "d3dDest && d3dSrc");
  if (!ourDevice || !locTo || !locFrom || !locTo->myTexture || !locFrom->myTexture)
    return false;
  Gpu9Surface* locSource = Gpu9_GetTextureSurface(locFrom->myTexture, 0);
  Gpu9Surface* locDestination = Gpu9_GetTextureSurface(locTo->myTexture, 0);
  const Gpu9Result locResult = Gpu9_GetRenderTargetData(ourDevice, locSource, locDestination);
  if (locResult != GPU9_OK)
    KC_ERROR("TECHTEAM: GetRenderTargetData from %s into %s failed with %d", aSource->GetName(),
             aDestination->GetName(), int(locResult));
  Gpu9_ReleaseSurface(locSource);
  Gpu9_ReleaseSurface(locDestination);
  return locResult == GPU9_OK;
}

// Locks level 0 for reading without touching locLockedLevel, so it must be paired with
// UnlockTextureForCpu and not with UnlockTexture. The pointers are tested again after the
// assertions, so the call still returns false where an assertion lets execution go on.
bool KR_RenderD3D9::LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut)
{
  KC_ASSERT_TEXT(aTexture, "aTexture");
  KC_ASSERT_TEXT(aPointerOut, "aDataPointer");
  KC_ASSERT_TEXT(aPitchOut, "aRowPitch");
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  KC_ASSERT_TEXT(locTexture && locTexture->myTexture, "d3dTex");
  if (!aPointerOut || !aPitchOut || !locTexture || !locTexture->myTexture)
    return false;
  const Gpu9Result locResult =
    Gpu9_LockTextureRect(locTexture->myTexture, 0, 0, nullptr, GPU9_LOCK_READONLY, aPointerOut, aPitchOut);
  if (locResult != GPU9_OK)
    KC_ERROR("TECHTEAM: Texture %s cannot be read back (%d)", aTexture->GetName(), int(locResult));
  return locResult == GPU9_OK;
}

void KR_RenderD3D9::UnlockTextureForCpu(KR_Texture* aTexture)
{
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  if (locTexture && locTexture->myTexture)
    Gpu9_UnlockTextureRect(locTexture->myTexture, 0, 0);
}

// ---- Saving --------------------------------------------------------------------------------------

namespace
{
  // Level 0 of a render target as tightly packed 32-bit pixels.
  bool locReadRenderTarget(Gpu9Device* aDevice, Gpu9Texture* aTexture, KC_GrowingArray<uint32_t>& somePixelsOut,
                           int& aWidthOut, int& aHeightOut)
  {
    int locFormat = 0;
    Gpu9_GetTextureDesc(aTexture, &aWidthOut, &aHeightOut, &locFormat, nullptr, nullptr);
    // The output is an array of 32-bit words filled by plain copying, so 16-bit and floating-point
    // targets are turned away.
    if (locFormat != GPU9_FMT_A8R8G8B8 && locFormat != GPU9_FMT_X8R8G8B8)
    {
      KC_ERROR("TECHTEAM: Render targets of format %d are not saved", locFormat);
      return false;
    }
    Gpu9Surface* locCopy = nullptr;
    // A render target in video memory cannot be locked directly; its pixels have to be fetched
    // into a system-memory surface of equal size and format.
    if (Gpu9_CreateOffscreenSurface(aDevice, aWidthOut, aHeightOut, locFormat, GPU9_POOL_SYSTEMMEM, &locCopy) != GPU9_OK)
    {
      KC_ASSERT_TEXT(false, "0");
      return false;
    }
    Gpu9Surface* locSource = Gpu9_GetTextureSurface(aTexture, 0);
    void* locPixels = nullptr;
    int locPitch = 0;
    // The lock is tried only after a successful copy, so locResult also tells whether there is a
    // lock to undo below.
    bool locResult = Gpu9_GetRenderTargetData(aDevice, locSource, locCopy) == GPU9_OK &&
                     Gpu9_LockSurface(locCopy, &locPixels, &locPitch) == GPU9_OK;
    if (locResult)
    {
      somePixelsOut.SetCount(aWidthOut * aHeightOut);
      // Padding at the end of the surface's rows is left out, because the image made from this
      // array has none.
      if (locPitch == aWidthOut * 4)
        memcpy(somePixelsOut.GetBuffer(), locPixels, size_t(somePixelsOut.Count()) * 4);
      else
        for (int y = 0; y < aHeightOut; ++y)
          memcpy(somePixelsOut.GetBuffer() + size_t(y) * size_t(aWidthOut),
                 static_cast<const uint8_t*>(locPixels) + size_t(y) * size_t(locPitch), size_t(aWidthOut) * 4);
      Gpu9_UnlockSurface(locCopy);
    }
    // Both surfaces are released on success and on failure alike.
    Gpu9_ReleaseSurface(locSource);
    Gpu9_ReleaseSurface(locCopy);
    return locResult;
  }

  // Level 0 of any other texture as a DDS file: DXT blocks as they are,
  // 32-bit pixels as A8R8G8B8.
  bool locSaveAsDds(Gpu9Texture* aTexture, const char* aPath)
  {
    int w = 0, h = 0, locFormat = 0;
    Gpu9_GetTextureDesc(aTexture, &w, &h, &locFormat, nullptr, nullptr);
    int locPitch = 0;
    const uint8_t* locLevel = Gpu9_GetTextureLevelData(aTexture, 0, 0, &locPitch);
    if (!locLevel)
      return false;
    if (locIsDxt(locFormat))
    {
      // The header writer is given 0, 1 or 2 for DXT1, DXT3 and DXT5; its last argument is false
      // for DXT1 alone.
      const int locKind = locFormat == GPU9_FMT_DXT1 ? 0 : locFormat == GPU9_FMT_DXT3 ? 1 : 2;
      unsigned char locHeader[128];
      const int locHeaderSize = KC_DDSSaver::WriteHeader(locHeader, unsigned(w), unsigned(h), locKind, locKind != 0);
      // The pitch of a DXT level covers a row of blocks, so the height counts in fours, rounded
      // up. With height 6 and pitch 64 this gives 2 * 64 = 128 bytes.
      const uint32_t locBytes = uint32_t(locPitch) * uint32_t((h + 3) / 4);
      KF_File locFile;
      // The first step that fails stops the chain, and a failed Close counts as a failed save.
      // Nothing here removes a file that was partly written.
      return locFile.Open(aPath, KF_File::OPEN_WRITE) && locFile.Write(locHeader, uint32_t(locHeaderSize)) &&
             locFile.Write(locLevel, locBytes) && locFile.Close();
    }
    if (locFormat != GPU9_FMT_A8R8G8B8 && locFormat != GPU9_FMT_X8R8G8B8)
    {
      KC_ERROR("TECHTEAM: Textures of format %d are not saved", locFormat);
      return false;
    }
    KC_GrowingArray<uint32_t> locPixels;
    locPixels.SetCount(w * h);
    for (int y = 0; y < h; ++y)
      memcpy(locPixels.GetBuffer() + size_t(y) * size_t(w), locLevel + size_t(y) * size_t(locPitch), size_t(w) * 4);
    // The top byte of X8R8G8B8 has no defined meaning; without this the saved picture could come
    // out transparent.
    if (locFormat == GPU9_FMT_X8R8G8B8)
      for (uint32_t& p : locPixels)
        p |= 0xFF000000u;
    KC_Image* locImage = KC_Image::CreateImage(32, unsigned(w), unsigned(h), locPixels.GetBuffer());
    if (!locImage)
      return false;
    // The image's channel order is the picture savers' (as for screenshots).
    locImage->ReverseChannelOrder();
    KC_DDSSaver locSaver;
    const char* locOptions[] = {"-32 u8888"};
    const bool locResult = locSaver.Save(aPath, *locImage, locOptions);
    delete locImage;
    return locResult;
  }
}

// The render-target flag decides the way. Other textures go to aPath as DDS data whatever its
// extension, and the two flag arguments have no effect on them.
bool KR_RenderD3D9::SaveTexture(KR_Texture* aTexture, const char* aPath, int aKeepAlphaFlag, int anAlsoDdsFlag)
{
  KR_RenderLock locLock;
  const KR_D3D9_Texture* locTexture = locData(aTexture);
  if (!ourDevice || !aPath || !locTexture || !locTexture->myTexture)
  {
    KC_ERROR("TECHTEAM: Texture %s has no device data to save", aTexture ? aTexture->GetName() : "");
    return false;
  }
  if (!(aTexture->GetFlags() & locRenderTargetFlag))
    return locSaveAsDds(locTexture->myTexture, aPath);
  KC_GrowingArray<uint32_t> locPixels;
  int w = 0, h = 0;
  if (!locReadRenderTarget(ourDevice, locTexture->myTexture, locPixels, w, h))
    return false;
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  KC_Image* locImage = KC_Image::CreateImage(32, unsigned(w), unsigned(h), locPixels.GetBuffer());
  // Deleting the image is right in both cases, since delete accepts null when it was the image
  // that failed.
  if (!locFactory || !locImage)
  {
    delete locImage;
    KC_ERROR("TECHTEAM: Texture %s is not saved: %s", aTexture->GetName(),
             locFactory ? "the image could not be made" : "there is no image factory");
    return false;
  }
  locImage->ReverseChannelOrder();
  const int locDepth = aKeepAlphaFlag ? 32 : 24;
  bool locResult = false;
  // A DDS file that saves well takes the place of the picture: for "shot.tga", "shot.dds" is
  // written and "shot.tga" is not. aPath is used without the flag or when the DDS attempt fails.
  if (anAlsoDdsFlag)
    locResult = locFactory->Save(KF_File::ChangeExtension(aPath, "dds"), *locImage, locDepth);
  if (!locResult)
    locResult = locFactory->Save(aPath, *locImage, locDepth);
  delete locImage;
  return locResult;
}

// ---- Statistics ----------------------------------------------------------------------------------

void KR_RenderD3D9::DumpResourceStats(KC_String& anOutput)
{
  // Appends one block of text for each resource type. If the query cannot be made or its data does
  // not arrive, anOutput stays as it was.
  KR_RenderLock locLock;
  Gpu9Query* locQuery = nullptr;
  if (!ourDevice || Gpu9_CreateQuery(ourDevice, GPU9_QUERY_RESOURCEMANAGER, &locQuery) != GPU9_OK)
    return;
  uint32_t locValues[GPU9_RTYPE_COUNT][GPU9_RSTAT_COUNT] = {};
  Gpu9_IssueQuery(locQuery, GPU9_ISSUE_END);
  // Wait for the data, but not for ever: a second without it appends nothing.
  const auto locStart = std::chrono::steady_clock::now();
  Gpu9Result locResult;
  // After a second the last result is still GPU9_STILLDRAWING, which the test below handles as a
  // failure. Yielding lets other threads run between the polls.
  while ((locResult = Gpu9_GetResourceManagerData(locQuery, locValues)) == GPU9_STILLDRAWING &&
         std::chrono::steady_clock::now() - locStart < std::chrono::seconds(1))
    std::this_thread::yield();
  // Released before the result is examined, so the early return does not leak the query.
  Gpu9_ReleaseQuery(locQuery);
  if (locResult != GPU9_OK)
  {
    KC_ERROR("TECHTEAM: The texture manager's statistics did not arrive (%d)", int(locResult));
    return;
  }
  // The order must match the device's resource type numbers, which index this table and locValues.
  // Entry 0 is null because the loop starts at 1.
  static const char* const locNames[GPU9_RTYPE_COUNT] = {nullptr, "SURFACE", "VOLUME", "TEXTURE", "VOLUMETEXTURE",
                                                          "CUBETEXTURE", "VERTEXBUFFER", "INDEXBUFFER"};
  // Each value as "<name>:" padded to 23 characters, then "%8d".
  static const char* const locFields[GPU9_RSTAT_COUNT - 1] = {
    "ApproxBytesDownloaded:", "NumEvicts:", "NumVidCreates:", "LastPri:", "NumUsed:", "NumUsedInVidMem:",
    "WorkingSet:", "WorkingSetBytes:", "TotalManaged:", "TotalBytes:"};
  for (int t = 1; t < GPU9_RTYPE_COUNT; ++t)
  {
    KC_String locBlock;
    // Column 0 is the thrashing flag and is printed as a word. That is why locFields is one entry
    // shorter and is read at f - 1: f = 1 prints "ApproxBytesDownloaded:".
    locBlock.Format("-------------------------------\n%-14s\nbThrashing:            %8s\n", locNames[t],
                    locValues[t][0] ? "true" : "false");
    anOutput += locBlock;
    for (int f = 1; f < GPU9_RSTAT_COUNT; ++f)
    {
      KC_String locLine;
      locLine.Format("%-23s%8d\n", locFields[f - 1], int(locValues[t][f]));
      anOutput += locLine;
    }
    anOutput += "-------------------------------\n";
  }
}
