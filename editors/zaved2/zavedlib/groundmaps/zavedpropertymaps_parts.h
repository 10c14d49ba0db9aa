// The steps every property map shares: where the records come from, how a
// rectangle of splits places its texels and samples a layer mask, the
// per-texel coverage of the front-to-back walk, and loading, blank images and
// the copy into a whole-map image. Private to the property-map makers.
#pragma once

#include "zavedpropertymapsmaker.h"

class VelmType;

namespace ZavedPropertyMapsParts
{
  // The open map's editor metadata, map data and ground layers (bottom
  // layer first); null without an open map.
  VelmType* GetMetadata();
  VelmType* GetMapData();
  VelmType* GetLayers();
  // A member's text, "<empty>" when the member is missing.
  const char* Text(VelmType* aRecord, const char* aMember);
  bool IsEmptyText(const char* aText, bool anIgnoreCaseFlag = false);
  // Exact, case-sensitive flag compares.
  bool IsTrue(VelmType* aRecord, const char* aMember);
  bool IsFalse(VelmType* aRecord, const char* aMember);
  VelmType* GetSurface(VelmType* aLayer);
  // The common test of the walks: the layer and its play-area flag are not
  // "FALSE" and the surface's aUseFlag is not "FALSE".
  bool TakesPart(VelmType* aLayer, const char* aUseFlag);

  // Where the texels of an output of aWidth x aHeight lie in the whole map.
  struct Placement
  {
    unsigned myWidth;
    unsigned myHeight;
    unsigned myX0;
    unsigned myY0;
    float myWholeWidth;   // 8 w / (right - left)
    float myWholeHeight;  // 8 h / (top - bottom)
  };
  // False (logged) for an empty or outside rectangle or an empty size.
  bool MakePlacement(const SplitRect& aRect, unsigned aWidth, unsigned aHeight, const char* anOperation,
                     Placement& anOut);

  // Bilinear samples of an 8-bit image, mirrored in x, at the output texels.
  class MaskSampler
  {
  public:
    MaskSampler(const KC_Image& aMask, const Placement& aPlacement);
    unsigned char Sample(unsigned anI, unsigned aJ) const;

  private:
    const KC_Image& myMask;
    const Placement& myPlacement;
    float myScaleX;
    float myScaleY;
  };

  // One float per output texel, 1.0 at first.
  class Coverage
  {
  public:
    Coverage() = default;
    ~Coverage() { delete[] myValues; }
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;
    bool Init(unsigned aCount);
    float& operator[](unsigned anIndex) { return myValues[anIndex]; }
    // coverage *= 1 - r / 255 with r the road mask sampled like a layer mask.
    void ApplyRoads(const KC_Image* aRoadMask, const Placement& aPlacement);

  private:
    float* myValues = nullptr;
    unsigned myCount = 0;
  };

  // A new image of that depth and size with every byte aValue; null (logged).
  KC_Image* NewFilled(int aBitDepth, unsigned aWidth, unsigned aHeight, unsigned char aValue);
  // A 32-bit image with every pixel the little-endian id.
  KC_Image* NewFilledId(unsigned aWidth, unsigned aHeight, uint32_t anId);
  // A layer's generated mask as 8 bits; null (logged) when it cannot be loaded.
  KC_Image* LoadLayerMask(VelmType* aLayer);
  // The stored whole-map image of aPath (point-sampled to the size), or a
  // blank made by aBlank when the path is "<empty>" (or, with
  // aBlankWhenMissingFlag, names no file). Null (logged) when a stored map
  // cannot be loaded.
  KC_Image* LoadStoredOrBlank(const char* aPath, int aBitDepth, unsigned aWidth, unsigned aHeight,
                              unsigned char aBlankValue, bool aBlankWhenMissingFlag);
  // trunc(span * 0.125 * aSize) of the rectangle, as the partial updates size it.
  unsigned PartSize(int aSpan, unsigned aSize);
  // Copies aPart into aWhole at ((8 - right) aStep, (8 - top) aStep).
  bool CopyPart(KC_Image& aWhole, const KC_Image& aPart, const SplitRect& aRect, int aStep);

  const KC_Image* GetRoadMask();
  KC_Image* RenderRoadDetail(const SplitRect& aRect, unsigned aWidth, unsigned aHeight, int aDetailId);
  // trunc(m * k) in 64 bits, 255 unless 0 <= v <= 254.
  unsigned char ScaledMask(unsigned char aMask, float anIntensity);
}
