// The loading half of KR_Texture: where the pixels come from, the target size
// rules, resampling, the CPU mipmaps and the hand-over to the back end.
#include "kr_texture.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_renderlock.h"

#include <cstring>
#include <new>

namespace
{
  // None of these bits set means the memory texture holds 32-bit texels. That is the only layout
  // resampling and mipmap building understand, so Load tests this mask to keep the other formats
  // at their source size.
  const uint32_t locFormatFlags = KR_TEXTUREFLAG_MEMORY_4BPP | KR_TEXTUREFLAG_MEMORY_8BPP_A |
                                  KR_TEXTUREFLAG_MEMORY_8BPP_B | KR_TEXTUREFLAG_MEMORY_8BPP_C;
  const uint32_t loc8BitFlags = KR_TEXTUREFLAG_MEMORY_8BPP_A | KR_TEXTUREFLAG_MEMORY_8BPP_B |
                                KR_TEXTUREFLAG_MEMORY_8BPP_C;
  const uint32_t locNoPixelFlags = KR_TEXTUREFLAG_NOPIXELS | KR_TEXTUREFLAG_NOPIXELS2;

  // 0 and 1 give 1; above 2048 gives 4096.
  int locRoundUpToPowerOfTwo(int aValue)
  {
    if (aValue <= 1)
      return 1;
    for (int locPower = 2; locPower <= 2048; locPower *= 2)
    {
      // An exact power stays as it is: 256 returns 256, while 300 fails at 256 and returns 512.
      // Sizes above 4096 shrink here, so 5000 also gives 4096.
      if (aValue <= locPower)
        return locPower;
    }
    return 4096;
  }

  // Bytes of a memory texture of the given format flags and size.
  size_t locMemoryBufferSize(uint32_t aFlags, int aWidth, int aHeight)
  {
    const size_t locPixels = (size_t)aWidth * (size_t)aHeight;
    // The 8-bit flags are tested before the 4-bit one, as in CopyRecordPixels. The two have to
    // agree, because this size allocates the buffer that the copy fills. The count is cut to a
    // multiple of four: 10 pixels give 8 bytes.
    if (aFlags & loc8BitFlags)
      return locPixels & ~(size_t)3;
    if (aFlags & KR_TEXTUREFLAG_MEMORY_4BPP)
      return locPixels / 2;
    return locPixels * 4;
  }

  // Point-samples or zero-pads aSource (aSourceWidth x aSourceHeight) into a
  // new array of the target size. Source indices come from a float step
  // accumulated per pixel and truncated, held inside the source.
  uint32_t* locResample(const uint32_t* aSource, int aSourceWidth, int aSourceHeight, int aWidth, int aHeight,
                        bool aStretchFlag)
  {
    // The caller owns this array and frees it with delete[]. A null return means out of memory,
    // with the source left untouched.
    uint32_t* locTarget = new (std::nothrow) uint32_t[(size_t)aWidth * (size_t)aHeight];
    if (!locTarget)
      return nullptr;
    // Going from 300 to 512 the step is about 0.586, so targets 0 and 1 read source 0 and target 2
    // reads source 1. Going from 512 to 256 the step is 2 and every second texel is taken.
    const float locStepX = float(aSourceWidth) / float(aWidth);
    const float locStepY = float(aSourceHeight) / float(aHeight);
    float locAccY = 0.0f;
    for (int y = 0; y < aHeight; ++y, locAccY += locStepY)
    {
      uint32_t* locRow = locTarget + (size_t)y * (size_t)aWidth;
      int locSourceY = -1;
      // Shrinking samples even without the stretch flag, since padding cannot make an image
      // smaller. Only growth differs: without stretch, 300 x 200 into 512 x 256 keeps its texels
      // one to one, with zeros right of column 299 and below row 199.
      if (aStretchFlag || aHeight < aSourceHeight)
      {
        locSourceY = (int)locAccY;
        // The accumulated float step can drift upwards by rounding, so the index is capped to keep
        // the last rows from reading past the source. The column index below is capped for the
        // same reason.
        if (locSourceY > aSourceHeight - 1)
          locSourceY = aSourceHeight - 1;
      }
      else if (y < aSourceHeight)
      {
        locSourceY = y;
      }
      // Still -1 means that this target row lies below an unstretched source.
      if (locSourceY < 0)
      {
        memset(locRow, 0, sizeof(uint32_t) * (size_t)aWidth);
        continue;
      }
      const uint32_t* locSourceRow = aSource + (size_t)locSourceY * (size_t)aSourceWidth;
      // Width is decided apart from height, so one side may be padded while the other is sampled.
      // When the width does not shrink, the row can be copied whole.
      if (!aStretchFlag && aWidth >= aSourceWidth)
      {
        memcpy(locRow, locSourceRow, sizeof(uint32_t) * (size_t)aSourceWidth);
        if (aWidth > aSourceWidth)
          memset(locRow + aSourceWidth, 0, sizeof(uint32_t) * (size_t)(aWidth - aSourceWidth));
        continue;
      }
      float locAccX = 0.0f;
      for (int x = 0; x < aWidth; ++x, locAccX += locStepX)
      {
        int locSourceX = (int)locAccX;
        if (locSourceX > aSourceWidth - 1)
          locSourceX = aSourceWidth - 1;
        locRow[x] = locSourceRow[locSourceX];
      }
    }
    return locTarget;
  }

  // The next mipmap level: each side above 1 halves. A 1 x 1 level takes the
  // first texel; otherwise each texel is the rounded-down average, per byte
  // channel, of the block of the level above that it covers (2 x 2, or two
  // texels where one side was 1 already).
  uint32_t* locNextMipLevel(const uint32_t* anAbove, int aWidth, int aHeight, int& aNewWidth, int& aNewHeight)
  {
    // An odd side rounds down, which exact-size textures can bring about: 5 columns become 2,
    // built from columns 0 to 3, and column 4 is dropped.
    aNewWidth = aWidth > 1 ? aWidth / 2 : 1;
    aNewHeight = aHeight > 1 ? aHeight / 2 : 1;
    uint32_t* locLevel = new (std::nothrow) uint32_t[(size_t)aNewWidth * (size_t)aNewHeight];
    if (!locLevel)
      return nullptr;
    if (aNewWidth == 1 && aNewHeight == 1)
    {
      locLevel[0] = anAbove[0];
      return locLevel;
    }
    const int locBlockX = aWidth > 1 ? 2 : 1;
    const int locBlockY = aHeight > 1 ? 2 : 1;
    // The shift divides by the number of texels in the block, 4 or 2. A block of one texel cannot
    // get here, because a 1 x 1 source has already returned above.
    const int locShift = (locBlockX * locBlockY == 4) ? 2 : 1;
    for (int y = 0; y < aNewHeight; ++y)
    {
      for (int x = 0; x < aNewWidth; ++x)
      {
        // Each channel is summed in its own integer so that no carry spills into its neighbour.
        // Four values 255, 255, 0 and 0 add up to 510, and 510 >> 2 gives 127.
        uint32_t locSums[4] = {0, 0, 0, 0};
        for (int by = 0; by < locBlockY; ++by)
        {
          for (int bx = 0; bx < locBlockX; ++bx)
          {
            const uint32_t locTexel = anAbove[(size_t)(y * locBlockY + by) * (size_t)aWidth + (size_t)(x * locBlockX + bx)];
            for (int c = 0; c < 4; ++c)
              locSums[c] += (locTexel >> (8 * c)) & 0xFF;
          }
        }
        uint32_t locValue = 0;
        for (int c = 0; c < 4; ++c)
          locValue |= (locSums[c] >> locShift) << (8 * c);
        locLevel[(size_t)y * (size_t)aNewWidth + (size_t)x] = locValue;
      }
    }
    return locLevel;
  }
}

// Exact-size textures must be listed here, because a halved size would fail the comparison in
// FitToTargetSize. KR_TEXTUREFLAG_NOPIXELS2 needs no entry: Load treats such textures as fixed in
// size and does not compute a target for them.
bool KR_Texture::SkipsQualityReduction() const
{
  return (myFlags & (KR_TEXTUREFLAG_NOQUALITYREDUCTION | KR_TEXTUREFLAG_EXACTSIZE | KR_TEXTUREFLAG_NOPIXELS |
                     KR_TEXTUREFLAG_NOPIXELS_EXTRA | KR_TEXTUREFLAG_NOQUALITYREDUCTION2)) != 0;
}

// The order matters: rounding first, then quality halving, then the device's limits, so that the
// limits have the last word over quality. The aspect rule comes last because clamping each side by
// itself can change the proportions.
void KR_Texture::ComputeTargetSize(int& aWidth, int& aHeight) const
{
  const KR_Render* locRender = KR_Render::GetInstance();
  const KR_RenderCaps& locCaps = locRender->GetCaps();
  aWidth = mySourceWidth;
  aHeight = mySourceHeight;
  if (!(myFlags & KR_TEXTUREFLAG_EXACTSIZE))
  {
    aWidth = locRoundUpToPowerOfTwo(aWidth);
    aHeight = locRoundUpToPowerOfTwo(aHeight);
  }
  if (!SkipsQualityReduction())
  {
    // An override of 0 means full quality whatever the setting says; only a negative one falls
    // back to the setting. With 2 halvings, 1024 x 64 becomes 256 x 16, and a side that reaches 1
    // stays there.
    const int locHalvings = myQualityOverride >= 0 ? myQualityOverride : locRender->GetSettings().myTextureQuality;
    for (int i = 0; i < locHalvings; ++i)
    {
      if (aWidth > 1)
        aWidth /= 2;
      if (aHeight > 1)
        aHeight /= 2;
    }
  }
  // The sides are clamped separately, so with a maximum of 2048 a 4096 x 1024 texture becomes 2048
  // x 1024 and is squeezed rather than scaled evenly.
  if (aWidth > locCaps.myMaxTextureSize)
    aWidth = locCaps.myMaxTextureSize;
  if (aHeight > locCaps.myMaxTextureSize)
    aHeight = locCaps.myMaxTextureSize;
  if (aWidth < locCaps.myMinTextureSize)
    aWidth = locCaps.myMinTextureSize;
  if (aHeight < locCaps.myMinTextureSize)
    aHeight = locCaps.myMinTextureSize;
  const int locAspect = locCaps.myMaxTextureAspectRatio;
  // Zero or less means no aspect limit. Otherwise the shorter side grows and the longer one is
  // kept: with a limit of 8, 1024 x 16 becomes 1024 x 128.
  if (locAspect > 0)
  {
    if (locAspect * aHeight < aWidth)
      aHeight = aWidth / locAspect;
    else if (locAspect * aWidth < aHeight)
      aWidth = aHeight / locAspect;
  }
}

// The target must already hold locMemoryBufferSize bytes for the same flags and size; nothing here
// checks it. The format comes from the flags, and the record's bit depth only chooses between the
// two 32-bit conversions.
bool KR_Texture::CopyRecordPixels(const KR_TexturePixelData& aPixels, uint32_t aFlags, void* aTarget)
{
  const size_t locCount = (size_t)aPixels.myWidth * (size_t)aPixels.myHeight;
  const uint32_t locFormat = aFlags & locFormatFlags;
  if (!aPixels.myPixels)
    return false;
  if (locFormat == 0)
  {
    uint32_t* locTarget = static_cast<uint32_t*>(aTarget);
    if (aPixels.myBitDepth == 32)
    {
      memmove(locTarget, aPixels.myPixels, locCount * 4);
      return true;
    }
    // Any depth other than 32 is read as three bytes per pixel and made opaque. The first byte
    // lands in bits 16 to 23 and the third in the lowest eight, so bytes 0x10, 0x20, 0x30 become
    // 0xFF102030.
    const uint8_t* locSource = static_cast<const uint8_t*>(aPixels.myPixels);
    for (size_t i = 0; i < locCount; ++i, locSource += 3)
      locTarget[i] = 0xFF000000u + locSource[0] * 65536u + locSource[1] * 256u + locSource[2];
    return true;
  }
  if (locFormat & loc8BitFlags)
  {
    KC_ASSERT(aPixels.myBitDepth == 8 && "bpp == 8");
    memmove(aTarget, aPixels.myPixels, locMemoryBufferSize(aFlags, aPixels.myWidth, aPixels.myHeight));
    return true;
  }
  if (locFormat == KR_TEXTUREFLAG_MEMORY_4BPP)
  {
    KC_ASSERT(aPixels.myBitDepth == 4 && "bpp == 4");
    memmove(aTarget, aPixels.myPixels, locCount / 2);
    return true;
  }
  KC_ASSERT(0);
  return false;
}

bool KR_Texture::LoadPixelsFromRecord(KR_TexturePixelData* aPixels, uint32_t** someLevel0)
{
  // A kept buffer wins over the record, which may then be null; this lets a memory texture load
  // again without its caller. New contents therefore need the buffer deleted first, as
  // UpdateMemoryTexture does.
  if (myMemoryTextureBuffer)
  {
    *someLevel0 = static_cast<uint32_t*>(myMemoryTextureBuffer);
    return true;
  }
  KC_ASSERT(aPixels && "aReturnDataVar");
  if (!aPixels || aPixels->myWidth <= 0 || aPixels->myHeight <= 0)
    return false;
  mySourceWidth = aPixels->myWidth;
  mySourceHeight = aPixels->myHeight;
  myBitDepth = aPixels->myBitDepth;
  const size_t locBytes = locMemoryBufferSize(myFlags, mySourceWidth, mySourceHeight);
  // Allocated as bytes, unlike the uint32_t arrays of file textures, so it must be deleted as
  // uint8_t. The size can be 0, for example for 3 pixels of an 8-bit format, and then one byte is
  // allocated.
  uint8_t* locBuffer = new (std::nothrow) uint8_t[locBytes ? locBytes : 1];
  KC_ASSERT(locBuffer && "myMemoryTextureBuffer");
  if (!locBuffer)
    return false;
  if (!CopyRecordPixels(*aPixels, myFlags, locBuffer))
  {
    delete[] locBuffer;
    return false;
  }
  // Stored only once the copy has succeeded. After a failure the member stays null, so the next
  // load reads its record instead of taking a half-filled buffer.
  myMemoryTextureBuffer = locBuffer;
  *someLevel0 = reinterpret_cast<uint32_t*>(locBuffer);
  return true;
}

namespace
{
  enum { MAX_LOAD_LEVELS = 16 };

  // Frees the level-0 pixels unless they are the memory texture's own buffer.
  void locFreeLevel0(uint32_t*& aLevel0, const void* aMemoryBuffer)
  {
    // After resampling, a memory texture's level 0 is a separate array and no longer equals the
    // buffer, so it is freed here while the buffer survives.
    if (aLevel0 && aLevel0 != aMemoryBuffer)
      delete[] aLevel0;
    aLevel0 = nullptr;
  }

  // Gives the level-0 pixels (32-bit, aWidth x aHeight) to the caller's record.
  void locHandBack(KR_TexturePixelData* aPixels, int aWidth, int aHeight, uint32_t*& aLevel0)
  {
    aPixels->myWidth = aWidth;
    aPixels->myHeight = aHeight;
    aPixels->myBitDepth = 32;
    aPixels->myPixels = aLevel0;
    // Clearing the caller's pointer passes on ownership: a later locFreeLevel0 on it does nothing.
    aLevel0 = nullptr;
  }

  // The CPU mipmaps below someLevels[0] down to the device's smallest side
  // (at most MAX_LOAD_LEVELS levels); returns the number of levels, which
  // stops early where a level cannot be made.
  int locBuildMipChain(void** someLevels, int aWidth, int aHeight, int aMinSize)
  {
    // The longer side sets the count. For 256 x 64 with a smallest side of 4 the span is 64, which
    // gives 7 levels, the last being 4 x 1. aMinSize must be above 0; Load passes 1 when the
    // device reports none.
    int locSpan = (aWidth > aHeight ? aWidth : aHeight) / aMinSize;
    int locCount = 0;
    for (; locSpan > 0; locSpan /= 2)
      ++locCount;
    if (locCount > MAX_LOAD_LEVELS)
      locCount = MAX_LOAD_LEVELS;
    int locLevelCount = 1;
    int locLevelWidth = aWidth;
    int locLevelHeight = aHeight;
    for (; locLevelCount < locCount; ++locLevelCount)
    {
      int locNewWidth = 0;
      int locNewHeight = 0;
      uint32_t* locLevel = locNextMipLevel(static_cast<uint32_t*>(someLevels[locLevelCount - 1]), locLevelWidth,
                                           locLevelHeight, locNewWidth, locNewHeight);
      // A shorter chain is still usable, so running out of memory here does not fail the load.
      if (!locLevel)
        break;
      someLevels[locLevelCount] = locLevel;
      locLevelWidth = locNewWidth;
      locLevelHeight = locNewHeight;
    }
    return locLevelCount;
  }
}

int KR_Texture::ReadLoadSource(KR_Render* aRender, KR_TexturePixelData* aPixels, bool aNoPixels, bool aMemory,
                               uint32_t** someLevel0)
{
  if (aNoPixels)
  {
    // -1 marks a texture without a device size yet, and only then is the record needed. A later
    // reload keeps the recorded size and may pass null.
    if (myAllocatedWidth == -1)
    {
      KC_ASSERT(aPixels && "aReturnDataVar");
      if (!aPixels)
        return SOURCE_FAILED;
      mySourceWidth = aPixels->myWidth;
      mySourceHeight = aPixels->myHeight;
      myBitDepth = aPixels->myBitDepth;
      myExtra = aPixels->myExtra;
    }
    return SOURCE_READ;
  }
  if (aMemory)
    return LoadPixelsFromRecord(aPixels, someLevel0) ? SOURCE_READ : SOURCE_FAILED;
  // The back end's own loader leaves no texels in memory, so a pixels-only request skips it and
  // reads the image file.
  if (!(myFlags & KR_TEXTUREFLAG_PIXELSONLY) && aRender->GetCaps().mySupportDDSFlag &&
      aRender->LoadSpecialTexture(this, myName))
    return SOURCE_ON_DEVICE;
  int locBitDepth = 0;
  if (LoadImageFile(this, someLevel0, &locBitDepth) != 0)
  {
    // Only a name with a path reports an error; a bare name fails quietly.
    if (myName.FindChar('/') >= 0)
    {
      KR_SETERROR(KR_Error::FILE_NOT_READ);
      KR_Error::SetInfo("%s", myName.GetString());
    }
    return SOURCE_FAILED;
  }
  myBitDepth = locBitDepth;
  return SOURCE_READ;
}

bool KR_Texture::FitToTargetSize(uint32_t*& aLevel0, bool aFixedFormat, int& aWidth, int& aHeight)
{
  aWidth = mySourceWidth;
  aHeight = mySourceHeight;
  if (!aFixedFormat)
    ComputeTargetSize(aWidth, aHeight);
  // Exact-size textures skip rounding and halving, so only the device limits can cause this
  // mismatch, such as a side of 5000 with a maximum of 4096. A fixed format keeps the source size
  // and cannot fail here.
  if ((myFlags & KR_TEXTUREFLAG_EXACTSIZE) && (aWidth != mySourceWidth || aHeight != mySourceHeight))
  {
    KR_SETERROR(KR_Error::EXACT_SIZE_MISMATCH);
    KR_Error::SetInfo("File: '%s'", myName.GetString());
    locFreeLevel0(aLevel0, myMemoryTextureBuffer);
    return false;
  }
  // Resampling.
  if (aLevel0 && !aFixedFormat && (aWidth != mySourceWidth || aHeight != mySourceHeight))
  {
    uint32_t* locResized = locResample(aLevel0, mySourceWidth, mySourceHeight, aWidth, aHeight,
                                       (myFlags & KR_TEXTUREFLAG_STRETCH) != 0);
    locFreeLevel0(aLevel0, myMemoryTextureBuffer);
    if (!locResized)
    {
      KC_ERROR("TECHTEAM: Out of memory resizing texture %s", myName.GetString());
      return false;
    }
    aLevel0 = locResized;
  }
  return true;
}

// locLevel0 is null, the memory texture's own buffer, or an array owned by this call. Every way
// out after the source is read has to hand it over or pass it through locFreeLevel0, which tells
// these cases apart.
bool KR_Texture::Load(KR_TexturePixelData* aPixels)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    KC_ERROR("TECHTEAM: Texture %s cannot be loaded without a renderer", myName.GetString());
    return false;
  }
  const KR_RenderCaps& locCaps = locRender->GetCaps();
  const bool locNoPixels = (myFlags & locNoPixelFlags) != 0;
  const bool locMemory = !locNoPixels && (myFlags & KR_TEXTUREFLAG_FROMMEMORY);
  uint32_t* locLevel0 = nullptr;

  // 1. Where the pixels come from.
  const int locSource = ReadLoadSource(locRender, aPixels, locNoPixels, locMemory, &locLevel0);
  // A texture the back end loaded itself is finished here: the steps below do not run, and the
  // caller's record receives no pixels.
  if (locSource != SOURCE_READ)
    return locSource == SOURCE_ON_DEVICE;

  // 2. The source is recorded; a 32-bit one has alpha.
  if (myBitDepth == 32 && myKind == KIND_DEFAULT)
    myKind = KIND_32BIT;

  // 3. Pixels only: no device texture.
  if (myFlags & KR_TEXTUREFLAG_PIXELSONLY)
  {
    // The pixels go out at source size, without rounding or quality reduction.
    if (aPixels && !locMemory)
      locHandBack(aPixels, mySourceWidth, mySourceHeight, locLevel0);
    locFreeLevel0(locLevel0, myMemoryTextureBuffer);
    return true;
  }

  // 4. and 5. The device texture's size, and 6. resampling. Textures without
  // pixels and the block-compressed and 8-bit memory formats keep their
  // size: their pixels cannot be resampled as 32-bit texels.
  int locWidth = 0;
  int locHeight = 0;
  const bool locFixedFormat = locNoPixels || (locMemory && (myFlags & locFormatFlags));
  // On failure the pixels have already been freed and locLevel0 is null.
  if (!FitToTargetSize(locLevel0, locFixedFormat, locWidth, locHeight))
    return false;

  // 7. Mipmaps.
  void* locLevels[MAX_LOAD_LEVELS] = {locLevel0};
  int locLevelCount = 1;
  const bool locWantMips = !(myFlags & (KR_TEXTUREFLAG_NOMIPMAPS | locNoPixelFlags)) && !locFixedFormat &&
                           locRender->GetSettings().myTextureFilterMethod > 1 && locLevel0;
  if (locWantMips)
    locLevelCount =
      locBuildMipChain(locLevels, locWidth, locHeight, locCaps.myMinTextureSize > 0 ? locCaps.myMinTextureSize : 1);

  // 8. The device texture.
  myAllocatedWidth = locWidth;
  myAllocatedHeight = locHeight;
  bool locResult;
  {
    // Load holds the lock only for the hand-over, so reading, resampling and mipmap building do
    // not extend it.
    KR_RenderLock locLock;
    // The CPU levels are freed or given away below, so the back end must be done with them when
    // this returns.
    locResult = locRender->PrepareTexture(this, locLevels, locLevelCount, myKind);
  }
  if (!locResult)
  {
    KR_SETERROR(KR_Error::DEVICE_TEXTURE_FAILED);
    KR_Error::SetInfo("File: '%s'", myName.GetString());
    // Back to -1, so that a texture without pixels takes its size from the record again at the
    // next attempt.
    myAllocatedWidth = -1;
    myAllocatedHeight = -1;
  }

  // 9. Level 0 goes back to a caller who passed a record for a file texture;
  // a memory texture keeps its buffer; everything else is freed.
  for (int i = 1; i < locLevelCount; ++i)
    delete[] static_cast<uint32_t*>(locLevels[i]);
  // The record gets the size after fitting, not the file's: a 300 x 200 image can come back as 512
  // x 256. On failure the record is left alone and the pixels are freed.
  if (locResult && aPixels && !locMemory && !locNoPixels && locLevel0)
    locHandBack(aPixels, locWidth, locHeight, locLevel0);
  locFreeLevel0(locLevel0, myMemoryTextureBuffer);
  return locResult;
}

// The six faces are separate files, found by swapping myName for a while, since the loaders build
// their path from it: "sky" reads "sky_PX" and so on. This texture loads the first face itself and
// a temporary texture loads the other five. Faces count from 1, because 0 means not a cube face.
bool KR_Texture::LoadCube(KR_TexturePixelData* aPixels)
{
  static const char* const locFaces[6] = {"PX", "NX", "PY", "NY", "PZ", "NZ"};
  const KC_String locBaseName = myName;
  myFlags |= KR_TEXTUREFLAG_NOMIPMAPS;
  myName.Format("%s_%s", locBaseName.GetString(), locFaces[0]);
  myCubeFace = 1;
  bool locResult = Load(aPixels);
  if (locResult)
  {
    KR_Texture* locFace = new KR_Texture();
    // Copied after the first face has loaded, so the others start with the kind that load may have
    // raised to KIND_32BIT.
    locFace->myKind = myKind;
    locFace->myFlags = myFlags;
    locFace->myQualityOverride = myQualityOverride;
    for (int i = 1; i < 6 && locResult; ++i)
    {
      locFace->myName.Format("%s_%s", locBaseName.GetString(), locFaces[i]);
      locFace->myCubeFace = i + 1;
      // The temporary is reused for each face. Without this reset, a face without pixels would
      // keep the size of the one before.
      locFace->myAllocatedWidth = -1;
      locResult = locFace->Load(aPixels);
    }
    locFace->Release();
  }
  // Restored after a failed face too, as the name is what the texture is known by.
  myName = locBaseName;
  myCubeFace = 0;
  return locResult;
}

bool KR_Texture::UpdateMemoryTexture(const KR_TexturePixelData& aPixels)
{
  KR_RenderLock locLock;
  KC_ASSERT(myFlags & KR_TEXTUREFLAG_FROMMEMORY);
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !(myFlags & KR_TEXTUREFLAG_FROMMEMORY))
    return false;
  // Updating in place needs the record to match both the source and the device size. A texture
  // resampled from 300 to 512 can never match both, so it takes the full reload below.
  if (myMemoryTextureBuffer && aPixels.myBitDepth == myBitDepth && aPixels.myWidth == myAllocatedWidth &&
      aPixels.myHeight == myAllocatedHeight && aPixels.myWidth == mySourceWidth &&
      aPixels.myHeight == mySourceHeight)
  {
    // A caller may have edited the texture's buffer directly and pass it back; then there is
    // nothing to copy and only the device needs the update.
    if (aPixels.myPixels != myMemoryTextureBuffer && !CopyRecordPixels(aPixels, myFlags, myMemoryTextureBuffer))
      return false;
    locRender->UpdateTexture(this, aPixels);
    return true;
  }
  ReleaseDeviceData();
  delete[] static_cast<uint8_t*>(myMemoryTextureBuffer);
  myMemoryTextureBuffer = nullptr;
  myAllocatedWidth = -1;
  myAllocatedHeight = -1;
  // Load takes a pointer it may write through, so it is given a copy of the caller's constant
  // record.
  KR_TexturePixelData locPixels = aPixels;
  return Load(&locPixels);
}

int KR_Texture::LoadImageFile(KR_Texture* aTexture, uint32_t** somePixelsOut, int* aBitDepthOut)
{
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  if (!aTexture || !somePixelsOut || !locFactory)
    return -1;
  KC_String locPath;
  locPath.Format("%s.tga", aTexture->myName.GetString());
  KC_Image* locImage = locFactory->Load(locPath);
  if (!locImage)
    return -1;
  // The file's depth is taken before conversion. A 24-bit image is delivered as 32-bit texels but
  // still reports 24, so Load does not mistake it for one with alpha.
  const int locBitDepth = (int)locImage->GetBitDepth();
  if (locBitDepth != 32 && !locImage->ConvertBitDepth(32))
  {
    delete locImage;
    return -1;
  }
  locImage->ReverseChannelOrder();
  const size_t locCount = (size_t)locImage->GetWidth() * (size_t)locImage->GetHeight();
  uint32_t* locPixels = new (std::nothrow) uint32_t[locCount ? locCount : 1];
  if (!locPixels)
  {
    delete locImage;
    return -1;
  }
  memcpy(locPixels, locImage->GetData(), locCount * 4);
  // The source size is written only once nothing more can fail, so a failed read leaves the
  // texture's old size in place.
  aTexture->mySourceWidth = (int)locImage->GetWidth();
  aTexture->mySourceHeight = (int)locImage->GetHeight();
  delete locImage;
  *somePixelsOut = locPixels;
  if (aBitDepthOut)
    *aBitDepthOut = locBitDepth;
  return 0;
}
