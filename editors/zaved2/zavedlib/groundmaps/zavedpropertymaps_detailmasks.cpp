// The detail masks: how strongly each detail texture shows per texel, from
// the roads and the ground layers front to back, for low-end machines (two
// masks at 513) and high-end machines (three masks at 1024), and their
// partial updates merged with the painted overrides.
#include "zavedpropertymapsmaker.h"

#include "detailtextureedittool.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedpropertymaps_parts.h"

using namespace ZavedPropertyMapsParts;

namespace
{
  // Image index and byte of each detail texture id; -1 for none.
  const int locLowendTargets[9][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 0}, {1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
  // Image 1 bytes 0 and 3 belong to no id here: MakeHighendDetailMasks puts the specularity weight
  // in byte 0 and locFillLeftover writes byte 3. An id moved onto either would mix with those
  // values.
  const int locHighendTargets[9][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};

  // The images being written and the table that spreads the ids over them. It does not own the
  // images; the Make methods release them or hand them out. The low-end set leaves the third image
  // null, and its table never points there.
  struct DetailTargets
  {
    KC_Image* myImages[3];
    const int (*myTable)[2];
    bool myHighendFlag;

    // Needs HasTarget(anId), since a -1 image index would read before myImages. For high-end id 4
    // at texel 10 the table gives image 1, byte 2, so with four channels the byte is 10 * 4 + 2 =
    // 42.
    unsigned char& At(int anId, unsigned aTexel)
    {
      KC_Image* locImage = myImages[myTable[anId][0]];
      return locImage->GetData()[(size_t)aTexel * (unsigned)locImage->GetChannels() + (unsigned)myTable[anId][1]];
    }
    // The range test comes first so that an id from the map data cannot index past the table. Ids
    // 5 to 8 have a target only in the high-end table.
    bool HasTarget(int anId) const { return anId >= 0 && anId < 9 && myTable[anId][0] >= 0; }
  };

  // The fraction is dropped and the sum stops at 255 instead of wrapping: 200 plus 80.7 gives 280,
  // stored as 255. There is no lower clamp, so the amount must not be negative.
  void locAdd(unsigned char& aByte, float anAmount)
  {
    const int v = (int)aByte + (int)anAmount;
    aByte = (unsigned char)(v > 255 ? 255 : v);
  }

  // The roads' weight of one detail texture at an output texel.
  unsigned char locRoadSample(const KC_Image& aRoad, unsigned anI, unsigned aJ, const Placement& aPlacement,
                              bool aHighendFlag)
  {
    const float rw = (float)aRoad.GetWidth();
    const float rh = (float)aRoad.GetHeight();
    // Road pixels per output texel, so the road image may have another size than the mask.
    const float kx = rw / (float)aPlacement.myWidth;
    const float ky = rh / (float)aPlacement.myHeight;
    float ox = 0.0f, oy = 0.0f;
    if (!aHighendFlag)
    {
      // Low-end masks shift the sample by part of a pixel, depending on whether the road image is
      // enlarged or not. A 256 wide road on 512 texels has kx 0.5 and ox -0.25; high-end masks
      // keep an offset of 0.
      ox = aRoad.GetWidth() < aPlacement.myWidth ? 0.5f * (kx - 1.0f) : 0.5f * kx;
      oy = aRoad.GetHeight() < aPlacement.myHeight ? 0.5f * (ky - 1.0f) : 0.5f * ky;
    }
    unsigned char locPixel[4] = {0, 0, 0, 0};
    // The x axis is mirrored while y is not. In the 256 to 512 case, texel 1 lies at 0.5 - 0.25 =
    // 0.25 and is read at 255 - 0.25 = 254.75.
    aRoad.GetBilinearPixel(locPixel, (rw - 1.0f) - ((float)anI * kx + ox), (float)aJ * ky + oy);
    return locPixel[0];
  }

  // Roads come before all layers, so they take their share of the coverage first. Ids 0 to 4 have
  // a target in both tables, which is why At is used here without HasTarget.
  void locAddRoads(DetailTargets& someTargets, Coverage& aCoverage, const SplitRect& aRect,
                   const Placement& aPlacement)
  {
    for (int n = 0; n < 5; ++n)
    {
      KC_Image* locRoad = RenderRoadDetail(aRect, aPlacement.myWidth, aPlacement.myHeight, n);
      // A road detail without an image is skipped and does not fail the masks, unlike a layer mask
      // that cannot be loaded.
      if (!locRoad)
        continue;
      if (locRoad->GetBitDepth() == 8 && locRoad->GetWidth() > 0 && locRoad->GetHeight() > 0)
        for (unsigned j = 0; j < aPlacement.myHeight; ++j)
          for (unsigned i = 0; i < aPlacement.myWidth; ++i)
          {
            const unsigned t = j * aPlacement.myWidth + i;
            const float m = (float)locRoadSample(*locRoad, i, j, aPlacement, someTargets.myHighendFlag);
            locAdd(someTargets.At(n, t), m * aCoverage[t]);
            // What this road takes is gone for everything behind it. With m = 51 the coverage
            // falls from 1 to 0.8, and a following weight of 101 then adds only 80.
            aCoverage[t] *= 1.0f - m / 255.0f;
          }
      delete locRoad;
    }
  }

  // Whether the layer's detail texture takes part in this kind of mask.
  bool locDetailLayerTakesPart(VelmType* aLayer, int anId, bool aHighendFlag)
  {
    // Ids above 8 drop out here, but a negative id does not: such a layer can still pass, add to
    // no byte and cover what lies behind it.
    if (!TakesPart(aLayer, "myUseDetailTextureFlag") || anId > 8)
      return false;
    VelmType* locSurface = GetSurface(aLayer);
    // Low-end masks have room for ids 0 to 4 only, and the surface can switch those off.
    if (!aHighendFlag)
      return anId < 5 && !IsFalse(locSurface, "myDetailTextureEnabledInLowendFlag");
    // Ids 5 to 8 exist only in the high-end masks, so the high-end flag is not asked for them.
    return anId >= 5 || !IsFalse(locSurface, "myDetailTextureEnabledInHighendFlag");
  }

  // The intensity scales the mask before both steps, so a weak layer adds less and also hides less
  // of the layers behind it.
  void locAddLayer(DetailTargets& someTargets, Coverage& aCoverage, const KC_Image& aMask,
                   const Placement& aPlacement, int anId, float anIntensity)
  {
    const MaskSampler locSampler(aMask, aPlacement);
    const bool locTarget = someTargets.HasTarget(anId);
    for (unsigned j = 0; j < aPlacement.myHeight; ++j)
      for (unsigned i = 0; i < aPlacement.myWidth; ++i)
      {
        const unsigned t = j * aPlacement.myWidth + i;
        const float v = (float)ScaledMask(locSampler.Sample(i, j), anIntensity);
        if (locTarget)
          locAdd(someTargets.At(anId, t), v * aCoverage[t]);
        // Runs with or without a target, so a layer that has no byte in these masks still reduces
        // the ones behind it.
        aCoverage[t] *= 1.0f - v / 255.0f;
      }
  }

  // Each step uses the coverage left by the one before, so the order decides the result. On
  // failure the images may be partly written, and the callers discard them.
  bool locWalkDetail(DetailTargets& someTargets, const SplitRect& aRect, const Placement& aPlacement)
  {
    Coverage locCoverage;
    if (!locCoverage.Init(aPlacement.myWidth * aPlacement.myHeight))
      return false;
    locAddRoads(someTargets, locCoverage, aRect, aPlacement);
    VelmType* locLayers = GetLayers();
    // The last member is the front layer. Without a layer list the index starts at -1 and only the
    // roads count.
    for (int l = locLayers ? locLayers->GetNumMembers() - 1 : -1; l >= 0; --l)
    {
      VelmType* locLayer = locLayers->GetMember(l);
      VelmType* locSurface = GetSurface(locLayer);
      VelmType* locIdMember = locSurface ? locSurface->FindMember("myDetailTextureID") : nullptr;
      const int locId = locIdMember ? locIdMember->GetValueInt() : -1;
      if (!locDetailLayerTakesPart(locLayer, locId, someTargets.myHighendFlag))
        continue;
      KC_Image* locMask = LoadLayerMask(locLayer);
      // Going on without this mask would leave the layers behind it too strong, so the whole walk
      // fails.
      if (!locMask)
        return false;
      VelmType* locIntensity = locSurface ? locSurface->FindMember("myDetailTextureIntensity") : nullptr;
      locAddLayer(someTargets, locCoverage, *locMask, aPlacement, locId,
                  locIntensity ? locIntensity->GetValueFloat() : 0.0f);
      delete locMask;
    }
    return true;
  }

  // Mask 2 byte 3: the weight no detail texture takes.
  void locFillLeftover(DetailTargets& someTargets, unsigned aCount)
  {
    // Reads all nine ids, so it works only with the high-end table and only after the walk has
    // finished the bytes. The factor is 1/255: bytes adding up to 153 give s = 0.6 and a leftover
    // of about 102, while a sum above 255 gives 0.
    for (unsigned t = 0; t < aCount; ++t)
    {
      float s = 0.0f;
      for (int locId = 0; locId < 9; ++locId)
        s += (float)someTargets.At(locId, t) * 0.003921569f;
      someTargets.myImages[1]->GetData()[4 * (size_t)t + 3] = s < 1.0f ? (unsigned char)(int)((1.0f - s) * 255.0f) : 0;
    }
  }

  // Null slots are fine, so this also cleans up after a partly failed creation. Clearing the slots
  // keeps a second release harmless.
  void locRelease(KC_Image** someImages, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
    {
      delete someImages[i];
      someImages[i] = nullptr;
    }
  }
}

// The outputs stay null unless both masks are complete; on success the caller owns them.
bool ZavedPropertyMapsMaker::MakeDetailMasks(KC_Image** anOutMaskA, KC_Image** anOutMaskB, const SplitRect* aRect,
                                             unsigned aWidth, unsigned aHeight)
{
  *anOutMaskA = *anOutMaskB = nullptr;
  Placement locPlacement;
  if (!aRect || !MakePlacement(*aRect, aWidth, aHeight, "MakeDetailMasks", locPlacement))
    return false;
  // The images must start at zero because the walk only adds to them.
  DetailTargets locTargets = {{NewFilled(32, aWidth, aHeight, 0), NewFilled(8, aWidth, aHeight, 0), nullptr},
                              locLowendTargets, false};
  if (!locTargets.myImages[0] || !locTargets.myImages[1] || !locWalkDetail(locTargets, *aRect, locPlacement))
  {
    locRelease(locTargets.myImages, 2);
    return false;
  }
  *anOutMaskA = locTargets.myImages[0];
  *anOutMaskB = locTargets.myImages[1];
  return true;
}

// Same contract as MakeDetailMasks, for three images: all of them or none.
bool ZavedPropertyMapsMaker::MakeHighendDetailMasks(KC_Image** anOut1, KC_Image** anOut2, KC_Image** anOut3,
                                                    SplitRect aRect, unsigned aWidth, unsigned aHeight)
{
  *anOut1 = *anOut2 = *anOut3 = nullptr;
  Placement locPlacement;
  if (!MakePlacement(aRect, aWidth, aHeight, "MakeHighendDetailMasks", locPlacement))
    return false;
  DetailTargets locTargets = {
    {NewFilled(24, aWidth, aHeight, 0), NewFilled(32, aWidth, aHeight, 0), NewFilled(32, aWidth, aHeight, 0)},
    locHighendTargets, true};
  KC_Image* locSpecularity = MakeSpecularityWeightMap(aRect, aWidth, aHeight);
  bool locOk = locTargets.myImages[0] && locTargets.myImages[1] && locTargets.myImages[2] && locSpecularity;
  if (locOk)
  {
    // The walk leaves this byte alone because no id maps to it, so it can be filled beforehand.
    for (unsigned t = 0; t < aWidth * aHeight; ++t)
      locTargets.myImages[1]->GetData()[4 * (size_t)t] = locSpecularity->GetData()[t];
    locOk = locWalkDetail(locTargets, aRect, locPlacement);
  }
  delete locSpecularity;
  if (!locOk)
  {
    locRelease(locTargets.myImages, 3);
    return false;
  }
  // Has to follow the walk, since it measures what the ids have taken.
  locFillLeftover(locTargets, aWidth * aHeight);
  *anOut1 = locTargets.myImages[0];
  *anOut2 = locTargets.myImages[1];
  *anOut3 = locTargets.myImages[2];
  return true;
}

namespace
{
  // The stored map of a metadata member at that depth and size, or zeros
  // where it cannot be loaded.
  KC_Image* locLoadOrZeros(const char* aMember, int aBitDepth, unsigned aSize)
  {
    const char* locPath = Text(GetMetadata(), aMember);
    KC_Image* locImage = IsEmptyText(locPath) ? nullptr : KC_Image::Load(locPath, aBitDepth, (int)aSize, (int)aSize);
    return locImage ? locImage : NewFilled(aBitDepth, aSize, aSize, 0);
  }

  // An override mask as stored, or zeros of aBitDepth at 1024 when missing.
  KC_Image* locLoadOverride(int n, int aBitDepth)
  {
    KC_String locMember;
    locMember.Format("myOverrideHighendDetailMask%d", n);
    const char* locPath = Text(GetMetadata(), locMember.GetString());
    KC_Image* locImage = IsEmptyText(locPath) ? nullptr : KC_Image::Load(locPath);
    return locImage ? locImage : NewFilled(aBitDepth, 1024, 1024, 0);
  }
}

bool ZavedPropertyMapsMaker::UpdateDetailMasks(KC_Image** anOutMaskA, KC_Image** anOutMaskB, const SplitRect* aRect)
{
  *anOutMaskA = *anOutMaskB = nullptr;
  if (!aRect || !CheckSplitRect(*aRect, "UpdateDetailMasks"))
    return false;
  // Only the part under aRect is made anew; the rest comes from the stored masks, or zeros.
  KC_Image* locWhole[2] = {locLoadOrZeros("myNonOverriddenDetailMask1", 32, 513),
                           locLoadOrZeros("myNonOverriddenDetailMask2", 8, 513)};
  KC_Image* locPart[2] = {nullptr, nullptr};
  bool locOk = locWhole[0] && locWhole[1] &&
               MakeDetailMasks(&locPart[0], &locPart[1], aRect, PartSize(aRect->right - aRect->left, 513),
                               PartSize(aRect->top - aRect->bottom, 513));
  // Pasting comes before the overrides are merged, so the merge sees old and new texels together.
  locOk = locOk && CopyPart(*locWhole[0], *locPart[0], *aRect, 64) && CopyPart(*locWhole[1], *locPart[1], *aRect, 64);
  locRelease(locPart, 2);
  // The low-end masks use the first two high-end overrides; there is no separate low-end set. They
  // are loaded only once the paste has succeeded.
  KC_Image* locOverrides[2] = {locOk ? locLoadOverride(1, 24) : nullptr, locOk ? locLoadOverride(2, 32) : nullptr};
  // The same two images go in as first and third argument and are handed out afterwards.
  locOk = locOk && locOverrides[0] && locOverrides[1] &&
          DetailTextureEditTool::UpdateLowendDetailMasks(locWhole, locOverrides, locWhole, 0, 0, 513, 513, true);
  locRelease(locOverrides, 2);
  if (!locOk)
  {
    locRelease(locWhole, 2);
    return false;
  }
  *anOutMaskA = locWhole[0];
  *anOutMaskB = locWhole[1];
  return true;
}

bool ZavedPropertyMapsMaker::UpdateHighendDetailMasks(KC_Image** anOut1, KC_Image** anOut2, KC_Image** anOut3,
                                                      const SplitRect* aRect)
{
  *anOut1 = *anOut2 = *anOut3 = nullptr;
  if (!aRect || !CheckSplitRect(*aRect, "UpdateHighendDetailMasks"))
    return false;
  KC_Image* locWhole[3] = {locLoadOrZeros("myNonOverriddenHighendDetailMask1", 24, 1024),
                           locLoadOrZeros("myNonOverriddenHighendDetailMask2", 32, 1024),
                           locLoadOrZeros("myNonOverriddenHighendDetailMask3", 32, 1024)};
  KC_Image* locPart[3] = {nullptr, nullptr, nullptr};
  bool locOk = locWhole[0] && locWhole[1] && locWhole[2] &&
               MakeHighendDetailMasks(&locPart[0], &locPart[1], &locPart[2], *aRect,
                                      PartSize(aRect->right - aRect->left, 1024),
                                      PartSize(aRect->top - aRect->bottom, 1024));
  // Stops at the first part that does not fit; the parts are released either way.
  for (int i = 0; i < 3 && locOk; ++i)
    locOk = CopyPart(*locWhole[i], *locPart[i], *aRect, 128);
  locRelease(locPart, 3);
  KC_Image* locOverrides[3] = {nullptr, nullptr, nullptr};
  // The slots after a failed load remain null, which locRelease accepts. The depths 24, 32 and 32
  // match those of the masks and matter only for a missing override.
  for (int i = 0; i < 3 && locOk; ++i)
    locOk = (locOverrides[i] = locLoadOverride(i + 1, i == 0 ? 24 : 32)) != nullptr;
  locOk = locOk &&
          DetailTextureEditTool::UpdateHighendDetailMasks(locWhole, locOverrides, locWhole, 0, 0, 1024, 1024, true);
  locRelease(locOverrides, 3);
  if (!locOk)
  {
    locRelease(locWhole, 3);
    return false;
  }
  *anOut1 = locWhole[0];
  *anOut2 = locWhole[1];
  *anOut3 = locWhole[2];
  return true;
}
