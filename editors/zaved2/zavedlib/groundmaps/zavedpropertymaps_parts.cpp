/*
 * Supplies the steps that the map makers share: reading layer records, placing a rectangle of
 * splits within the whole map, sampling masks, tracking uncovered ground, and loading, filling and
 * pasting images. MakePlacement comes first, as MaskSampler and Coverage::ApplyRoads work from the
 * Placement it fills, and Coverage needs Init before ApplyRoads. The road mask arrives through a
 * function pointer that SetRoadSources stores for all makers. Loaders and fillers return null on
 * failure, otherwise an image the caller must delete.
 */
#include "zavedpropertymaps_parts.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedcommandworld.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // Null until SetRoadSources is called; the road mask is then null as well and ApplyRoads leaves
  // the coverage alone.
  ZavedPropertyMapsMaker::RoadMaskFunction ourRoadMask = nullptr;
  ZavedPropertyMapsMaker::RoadDetailFunction ourRoadDetail = nullptr;
  const char* const locEmpty = "<empty>";
}

void ZavedPropertyMapsMaker::SetRoadSources(RoadMaskFunction aRoadMask, RoadDetailFunction aRoadDetail)
{
  ourRoadMask = aRoadMask;
  ourRoadDetail = aRoadDetail;
}

bool ZavedPropertyMapsMaker::CheckSplitRect(const SplitRect& aRect, const char* anOperation)
{
  // Bounds run from 0 to 8 with top above bottom. Refusing empty spans here is what lets
  // MakePlacement divide by them.
  if (aRect.left < 0 || aRect.right > 8 || aRect.bottom < 0 || aRect.top > 8 || aRect.left >= aRect.right ||
      aRect.bottom >= aRect.top)
  {
    KC_ERROR("%s: the split rectangle {%d, %d, %d, %d} is empty or outside the 8 x 8 splits", anOperation,
             aRect.left, aRect.top, aRect.right, aRect.bottom);
    return false;
  }
  return true;
}

namespace ZavedPropertyMapsParts
{
  VelmType* GetMetadata()
  {
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    return locWorld ? locWorld->GetMetadataVelm() : nullptr;
  }

  VelmType* GetMapData()
  {
    ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
    return locWorld ? locWorld->GetMapData() : nullptr;
  }

  VelmType* GetLayers()
  {
    VelmType* locMeta = GetMetadata();
    return locMeta ? locMeta->FindMember("myLayers") : nullptr;
  }

  // Does not return null: a missing record, member or value reads as "<empty>", so results can go
  // straight into strcmp or a log line. Use IsEmptyText to test for it.
  const char* Text(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? aRecord->FindMember(aMember) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return locValue && *locValue ? locValue : locEmpty;
  }

  bool IsEmptyText(const char* aText, bool anIgnoreCaseFlag)
  {
    if (!aText || !*aText)
      return true;
    return anIgnoreCaseFlag ? KC_StrCmpNoCase(aText, locEmpty) == 0 : strcmp(aText, locEmpty) == 0;
  }

  // Not the opposite of IsFalse: for a missing member both return false, and callers pick one to
  // choose the default.
  bool IsTrue(VelmType* aRecord, const char* aMember)
  {
    return strcmp(Text(aRecord, aMember), "TRUE") == 0;
  }

  bool IsFalse(VelmType* aRecord, const char* aMember)
  {
    return strcmp(Text(aRecord, aMember), "FALSE") == 0;
  }

  VelmType* GetSurface(VelmType* aLayer)
  {
    return aLayer ? aLayer->FindMember("mySurface") : nullptr;
  }

  bool TakesPart(VelmType* aLayer, const char* aUseFlag)
  {
    return !IsFalse(aLayer, "myEnabledFlag") && !IsFalse(aLayer, "myEnabledInPlayAreaFlag") &&
           !IsFalse(GetSurface(aLayer), aUseFlag);
  }

  bool MakePlacement(const SplitRect& aRect, unsigned aWidth, unsigned aHeight, const char* anOperation,
                     Placement& anOut)
  {
    if (!ZavedPropertyMapsMaker::CheckSplitRect(aRect, anOperation))
      return false;
    // The product is taken in 64 bits, so a large size cannot wrap past the limit. Callers rely on
    // this check when they multiply width and height as unsigned.
    if (aWidth == 0 || aHeight == 0 || (uint64_t)aWidth * aHeight > KC_Image::MAX_PIXELS)
    {
      KC_ERROR("%s: an output of %u x %u texels cannot be made", anOperation, aWidth, aHeight);
      return false;
    }
    const unsigned locSpanX = (unsigned)(aRect.right - aRect.left);
    const unsigned locSpanY = (unsigned)(aRect.top - aRect.bottom);
    anOut.myWidth = aWidth;
    anOut.myHeight = aHeight;
    // Texel 0 lies at the right and top edges of the splits, hence 8 - right and 8 - top. A width
    // of 128 for left 2 and right 4 gives 64 per split, x0 = 256 and a whole width of 512.
    anOut.myX0 = (aWidth / locSpanX) * (8u - (unsigned)aRect.right);
    anOut.myY0 = (aHeight / locSpanY) * (8u - (unsigned)aRect.top);
    anOut.myWholeWidth = 8.0f * (float)aWidth / (float)locSpanX;
    anOut.myWholeHeight = 8.0f * (float)aHeight / (float)locSpanY;
    return true;
  }

  MaskSampler::MaskSampler(const KC_Image& aMask, const Placement& aPlacement)
    : myMask(aMask)
    , myPlacement(aPlacement)
    , myScaleX((float)aMask.GetWidth() / aPlacement.myWholeWidth)
    , myScaleY((float)aMask.GetHeight() / aPlacement.myWholeHeight)
  {
  }

  unsigned char MaskSampler::Sample(unsigned anI, unsigned aJ) const
  {
    // X is mirrored and y is not: with a mask 1024 wide over a whole map of 512, column 0 reads x
    // = 1023 and column 511 reads x = 1.
    const float locX = (float)(myMask.GetWidth() - 1) - (float)(myPlacement.myX0 + anI) * myScaleX;
    const float locY = (float)(myPlacement.myY0 + aJ) * myScaleY;
    unsigned char locPixel[4] = {0, 0, 0, 0};
    myMask.GetBilinearPixel(locPixel, locX, locY);
    return locPixel[0];
  }

  bool Coverage::Init(unsigned aCount)
  {
    delete[] myValues;
    myValues = new (std::nothrow) float[aCount];
    myCount = myValues ? aCount : 0;
    if (!myValues)
    {
      KC_ERROR("Out of memory for the coverage of %u texels", aCount);
      return false;
    }
    // 1 means nothing lies over the texel yet; layers and roads multiply it down towards 0.
    for (unsigned i = 0; i < aCount; ++i)
      myValues[i] = 1.0f;
    return true;
  }

  void Coverage::ApplyRoads(const KC_Image* aRoadMask, const Placement& aPlacement)
  {
    // A mask that is missing or not 8-bit counts as no roads rather than as an error.
    if (!aRoadMask || aRoadMask->GetBitDepth() != 8 || aRoadMask->GetWidth() == 0)
      return;
    const MaskSampler locRoads(*aRoadMask, aPlacement);
    for (unsigned j = 0; j < aPlacement.myHeight; ++j)
      for (unsigned i = 0; i < aPlacement.myWidth; ++i)
        myValues[j * aPlacement.myWidth + i] *= 1.0f - (float)locRoads.Sample(i, j) / 255.0f;
  }

  KC_Image* NewFilled(int aBitDepth, unsigned aWidth, unsigned aHeight, unsigned char aValue)
  {
    KC_Image* locImage = KC_Image::CreateImage(aBitDepth, aWidth, aHeight);
    if (!locImage)
    {
      KC_ERROR("Could not allocate a %d-bit image of %u x %u", aBitDepth, aWidth, aHeight);
      return nullptr;
    }
    locImage->Fill(aValue);
    return locImage;
  }

  KC_Image* NewFilledId(unsigned aWidth, unsigned aHeight, uint32_t anId)
  {
    KC_Image* locImage = NewFilled(32, aWidth, aHeight, 0);
    if (!locImage)
      return nullptr;
    unsigned char* locData = locImage->GetData();
    for (unsigned n = 0; n < aWidth * aHeight; ++n)
      for (int k = 0; k < 4; ++k)
        locData[4 * n + k] = (unsigned char)(anId >> (8 * k));
    return locImage;
  }

  KC_Image* LoadLayerMask(VelmType* aLayer)
  {
    const char* locPath = Text(aLayer, "myGeneratedMask");
    KC_Image* locMask = IsEmptyText(locPath) ? nullptr : KC_Image::Load(locPath, 8);
    // An empty image is refused because MaskSampler takes the width minus 1 as its last column.
    if (!locMask || locMask->GetWidth() == 0 || locMask->GetHeight() == 0)
    {
      KC_ERROR("Could not load the generated mask '%s' of ground layer '%s'", locPath,
               aLayer ? aLayer->GetName() : "");
      delete locMask;
      return nullptr;
    }
    return locMask;
  }

  KC_Image* LoadStoredOrBlank(const char* aPath, int aBitDepth, unsigned aWidth, unsigned aHeight,
                              unsigned char aBlankValue, bool aBlankWhenMissingFlag)
  {
    // Just an unset path, or a missing file with the flag set, gives a blank. Other failures
    // return null, since a blank would lose the stored texels outside the rectangle being updated.
    if (IsEmptyText(aPath) || (aBlankWhenMissingFlag && !KF_File::GetFileInfo(aPath)))
      return NewFilled(aBitDepth, aWidth, aHeight, aBlankValue);
    KC_Image* locImage = KC_Image::Load(aPath, aBitDepth, (int)aWidth, (int)aHeight);
    if (!locImage)
      KC_ERROR("Could not load the stored map '%s' as %d bits at %u x %u", aPath, aBitDepth, aWidth, aHeight);
    return locImage;
  }

  // Truncates: 3 splits of 513 are 192.375 texels and give 192.
  unsigned PartSize(int aSpan, unsigned aSize)
  {
    return (unsigned)((float)aSpan * 0.125f * (float)aSize);
  }

  bool CopyPart(KC_Image& aWhole, const KC_Image& aPart, const SplitRect& aRect, int aStep)
  {
    // aStep is the whole map's texels per split and must match the scale of the part: with 64,
    // right 4 and top 8 paste at (256, 0).
    if (!aWhole.Blit((8 - aRect.right) * aStep, (8 - aRect.top) * aStep, aPart))
    {
      KC_ERROR("Could not copy a %u-bit part into a %u-bit map", aPart.GetBitDepth(), aWhole.GetBitDepth());
      return false;
    }
    return true;
  }

  const KC_Image* GetRoadMask()
  {
    return ourRoadMask ? ourRoadMask() : nullptr;
  }

  KC_Image* RenderRoadDetail(const SplitRect& aRect, unsigned aWidth, unsigned aHeight, int aDetailId)
  {
    return ourRoadDetail ? ourRoadDetail(aRect, aWidth, aHeight, aDetailId) : nullptr;
  }

  unsigned char ScaledMask(unsigned char aMask, float anIntensity)
  {
    const float locProduct = (float)aMask * anIntensity;
    // The range test comes before the cast because converting a float that int64_t cannot hold is
    // undefined. A mask of 100 at 1.5 gives 150, while 200 gives 300 and ends as 255.
    const int64_t v = std::isfinite(locProduct) && std::fabs(locProduct) < 9.0e18f ? (int64_t)locProduct : 255;
    return v >= 0 && v <= 254 ? (unsigned char)v : 255;
  }
}
