// The auto-prop and grass weight maps: where the game scatters automatic
// props and each kind of grass, from the layers that name them, roads
// keeping both off.
#include "zavedpropertymapsmaker.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedpropertymaps_parts.h"

#include <cmath>
#include <cstring>

using namespace ZavedPropertyMapsParts;

namespace
{
  // A type's index in this list is also its offset from aBase in the map arrays. Without map data
  // the result is null, which locCount treats as an empty list.
  VelmType* locAutoPropTypes()
  {
    VelmType* locData = GetMapData();
    return locData ? locData->FindMember("myAutoPropTypeList") : nullptr;
  }

  VelmType* locGrassTypes()
  {
    VelmType* locData = GetMapData();
    VelmType* locGrass = locData ? locData->FindMember("myGrassData") : nullptr;
    return locGrass ? locGrass->FindMember("myTypes") : nullptr;
  }

  int locCount(VelmType* aList)
  {
    return aList ? aList->GetNumMembers() : 0;
  }

  int locFindByName(VelmType* aList, const char* aName)
  {
    for (int i = 0; i < locCount(aList); ++i)
      if (!strcmp(aList->GetMember(i)->GetName(), aName))
        return i;
    return -1;
  }

  // A missing member reads as 0, so a layer without myAutopropIntensity scales its mask to 0 and
  // neither adds weight nor covers anything.
  float locFloat(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? aRecord->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  // map += trunc(v * coverage) (when aMap), then coverage *= 1 - v / 255, for
  // the values a layer's mask gives.
  void locCompose(KC_Image* aMap, Coverage& aCoverage, const KC_Image& aMask, const Placement& aPlacement,
                  float anIntensity, bool aScaleFlag)
  {
    const MaskSampler locSampler(aMask, aPlacement);
    for (unsigned j = 0; j < aPlacement.myHeight; ++j)
      for (unsigned i = 0; i < aPlacement.myWidth; ++i)
      {
        const unsigned t = j * aPlacement.myWidth + i;
        const unsigned char m = locSampler.Sample(i, j);
        // The scaled value drives both the weight and the covering, so a layer of low intensity
        // also hides less of the layers handled after it. Grass passes false and takes the mask
        // byte as it is.
        const float v = aScaleFlag ? (float)ScaledMask(m, anIntensity) : (float)m;
        if (aMap)
        {
          // With full coverage a first layer of 51 adds 51 and leaves 0.8; a second one of 101
          // then adds 80, as 80.8 is truncated.
          const int locSum = (int)aMap->GetData()[t] + (int)(v * aCoverage[t]);
          aMap->GetData()[t] = (unsigned char)(locSum > 255 ? 255 : locSum);
        }
        // Lowered after the weight is added, so a layer does not hide itself. It is lowered
        // without a map too, which is how a layer that names no type keeps the types of later
        // layers off its area.
        aCoverage[t] *= 1.0f - v / 255.0f;
      }
  }

  // Stricter than TakesPart: myEnabledFlag must read TRUE here, while TakesPart accepts anything
  // but FALSE. A layer without the flag is therefore walked but adds no weight.
  bool locAddsWeights(VelmType* aLayer)
  {
    return IsTrue(aLayer, "myEnabledFlag") && !IsFalse(aLayer, "myEnabledInPlayAreaFlag");
  }

  // One auto-prop layer; false when it names a type the map does not have.
  bool locAutoPropLayer(VelmType* aLayer, KC_GrowingArray<KC_Image*>& someMaps, int aBase, Coverage& aCoverage,
                        const KC_Image& aMask, const Placement& aPlacement)
  {
    VelmType* locSurface = GetSurface(aLayer);
    const float k = locFloat(locSurface, "myAutopropIntensity");
    const char* locName = Text(locSurface, "myAutopropName");
    if (IsEmptyText(locName))
    {
      locCompose(nullptr, aCoverage, aMask, aPlacement, k, true);
      return true;
    }
    const int locType = locFindByName(locAutoPropTypes(), locName);
    // An unknown name fails the whole of MakeAutoPropMaps, which then drops the maps made so far.
    if (locType < 0)
    {
      KC_ERROR("Ground layer '%s' names the auto-prop type '%s', which the map does not have", aLayer->GetName(),
               locName);
      return false;
    }
    KC_Image*& locMap = someMaps[aBase + locType];
    // Created before locAddsWeights is asked, so a named type has at least a zero map. A null slot
    // means that no layer taking part names the type, and UpdateAutoPropMaps deletes the stored
    // map on that sign.
    if (!locMap && !(locMap = NewFilled(8, aPlacement.myWidth, aPlacement.myHeight, 0)))
      return false;
    if (locAddsWeights(aLayer))
      locCompose(locMap, aCoverage, aMask, aPlacement, k, true);
    return true;
  }

  // Releases and removes the entries from aBase on.
  void locDropFrom(KC_GrowingArray<KC_Image*>& someMaps, int aBase)
  {
    // Entries come off the end, so those before aBase, which the caller already had, keep their
    // place. Null slots need no test, as delete accepts null.
    while (someMaps.Count() > aBase)
    {
      delete someMaps[someMaps.Count() - 1];
      someMaps.RemoveAtIndex(someMaps.Count() - 1);
    }
  }
}

bool ZavedPropertyMapsMaker::MakeAutoPropMaps(SplitRect aRect, KC_GrowingArray<KC_Image*>* someMaps, unsigned aWidth,
                                              unsigned aHeight)
{
  Placement locPlacement;
  if (!someMaps || !MakePlacement(aRect, aWidth, aHeight, "MakeAutoPropMaps", locPlacement))
    return false;
  const int locBase = someMaps->Count();
  for (int i = 0; i < locCount(locAutoPropTypes()); ++i)
    someMaps->Add(nullptr);
  Coverage locCoverage;
  bool locOk = locCoverage.Init(aWidth * aHeight);
  // Roads go first, so each layer's weight shrinks with the coverage they leave: a road byte of
  // 255 leaves 0 and no layer adds anything there.
  if (locOk)
    locCoverage.ApplyRoads(GetRoadMask(), locPlacement);
  VelmType* locLayers = GetLayers();
  // Walks from the last member to the first, because each layer lowers the coverage left for those
  // with a smaller index. Turning the loop round would change which layer hides which.
  for (int l = locLayers ? locLayers->GetNumMembers() - 1 : -1; l >= 0 && locOk; --l)
  {
    VelmType* locLayer = locLayers->GetMember(l);
    if (!TakesPart(locLayer, "myUseAutopropFlag"))
      continue;
    KC_Image* locMask = LoadLayerMask(locLayer);
    // The && keeps *locMask from being read when loading failed. The mask belongs to this loop and
    // is freed on either outcome.
    locOk = locMask && locAutoPropLayer(locLayer, *someMaps, locBase, locCoverage, *locMask, locPlacement);
    delete locMask;
  }
  if (!locOk)
    locDropFrom(*someMaps, locBase);
  return locOk;
}

// Appends one whole map per type: the stored map with the rectangle's part rebuilt by
// MakeAutoPropMaps and pasted in, so texels outside the rectangle keep their stored weight. On
// failure the array returns to its former length.
bool ZavedPropertyMapsMaker::UpdateAutoPropMaps(KC_GrowingArray<KC_Image*>* someMaps, const SplitRect* aRect)
{
  if (!someMaps || !aRect || !CheckSplitRect(*aRect, "UpdateAutoPropMaps"))
    return false;
  const int locBase = someMaps->Count();
  VelmType* locTypes = locAutoPropTypes();
  for (int i = 0; i < locCount(locTypes); ++i)
  {
    KC_Image* locMap = LoadStoredOrBlank(Text(locTypes->GetMember(i), "myWeightMap"), 8, 513, 513, 0, false);
    if (!locMap)
    {
      locDropFrom(*someMaps, locBase);
      return false;
    }
    someMaps->Add(locMap);
  }
  KC_GrowingArray<KC_Image*> locParts(0, 1, false);
  // Two splits give trunc(2 * 0.125 * 513) = 128 texels, in line with the step of 64 per split
  // handed to CopyPart below; all 8 splits give 513.
  if (!MakeAutoPropMaps(*aRect, &locParts, PartSize(aRect->right - aRect->left, 513),
                        PartSize(aRect->top - aRect->bottom, 513)))
  {
    locDropFrom(*someMaps, locBase);
    return false;
  }
  bool locOk = true;
  for (int i = 0; i < locParts.Count() && locOk; ++i)
  {
    KC_Image*& locWhole = (*someMaps)[locBase + i];
    if (locParts[i])
      locOk = CopyPart(*locWhole, *locParts[i], *aRect, 64);
    else
    {
      // A null part does not depend on the rectangle: no layer taking part names this type, so its
      // weights elsewhere are out of date as well and the whole map goes.
      delete locWhole;
      locWhole = nullptr;
    }
  }
  locDropFrom(locParts, 0);
  if (!locOk)
    locDropFrom(*someMaps, locBase);
  return locOk;
}

namespace
{
  // One record per grass type with its layers, appended; R is the largest
  // layer resolution. False (logged) for a layer without a usable resolution.
  bool locAppendGrassRecords(KC_GrowingArray<GrassTypeMaps>& someMaps, int& anOutLargest)
  {
    VelmType* locTypes = locGrassTypes();
    anOutLargest = 0;
    for (int i = 0; i < locCount(locTypes); ++i)
    {
      VelmType* locType = locTypes->GetMember(i);
      VelmType* locLayers = locType->FindMember("myLayers");
      GrassTypeMaps locRecord;
      locRecord.myGrassTypeName = locType->GetName();
      for (int l = 0; l < locCount(locLayers); ++l)
      {
        VelmType* locLayer = locLayers->GetMember(l);
        VelmType* locRes = locLayer->FindMember("myWeightmapRes");
        GrassLayerMap locLayerMap;
        locLayerMap.myGrassLayerName = locLayer->GetName();
        locLayerMap.myWeightmapRes = locRes ? locRes->GetValueInt() : 0;
        // A missing myWeightmapRes reads as 0 and is refused here, which also keeps MakeGrassMaps
        // from dividing by zero when it works out the layer scales.
        if (locLayerMap.myWeightmapRes <= 0 || locLayerMap.myWeightmapRes > 8192)
        {
          KC_ERROR("Grass layer '%s' of type '%s' has the weight map resolution %d (1 to 8192 are usable)",
                   locLayer->GetName(), locType->GetName(), locLayerMap.myWeightmapRes);
          // Records of earlier types are already in the array at this point; both callers take
          // them out again with locDropGrassFrom.
          return false;
        }
        anOutLargest = locLayerMap.myWeightmapRes > anOutLargest ? locLayerMap.myWeightmapRes : anOutLargest;
        locRecord.myLayerMaps.Add(locLayerMap);
      }
      someMaps.Add(locRecord);
    }
    return true;
  }

  int locFindGrassRecord(KC_GrowingArray<GrassTypeMaps>& someMaps, int aBase, const char* aName)
  {
    for (int i = aBase; i < someMaps.Count(); ++i)
      if (!strcmp(someMaps[i].myGrassTypeName.GetString(), aName))
        return i;
    return -1;
  }

  // The layers' walk into the type maps from aBase on.
  bool locComposeGrass(KC_GrowingArray<GrassTypeMaps>& someMaps, int aBase, const Placement& aPlacement)
  {
    Coverage locCoverage;
    if (!locCoverage.Init(aPlacement.myWidth * aPlacement.myHeight))
      return false;
    locCoverage.ApplyRoads(GetRoadMask(), aPlacement);
    VelmType* locLayers = GetLayers();
    for (int l = locLayers ? locLayers->GetNumMembers() - 1 : -1; l >= 0; --l)
    {
      VelmType* locLayer = locLayers->GetMember(l);
      if (!TakesPart(locLayer, "myUseKorGrassFlag"))
        continue;
      const char* locName = Text(GetSurface(locLayer), "myKorGrassType");
      // -1 covers both no name and an unknown name. The test below turns the second into a failure
      // before a mask is loaded, so that exit has nothing to free.
      const int locRecord = IsEmptyText(locName) ? -1 : locFindGrassRecord(someMaps, aBase, locName);
      if (!IsEmptyText(locName) && locRecord < 0)
      {
        KC_ERROR("Ground layer '%s' names the grass type '%s', which the map does not have", locLayer->GetName(),
                 locName);
        return false;
      }
      KC_Image* locMask = LoadLayerMask(locLayer);
      if (!locMask)
        return false;
      KC_Image* locTarget = locRecord >= 0 && locAddsWeights(locLayer) ? someMaps[locRecord].myTypeMap : nullptr;
      // A layer without a type only covers, a named one that adds weights does both, and a named
      // one without the TRUE flag is skipped, coverage included. locAutoPropLayer draws the same
      // lines.
      if (locRecord < 0 || locTarget)
        locCompose(locTarget, locCoverage, *locMask, aPlacement, 1.0f, false);
      delete locMask;
    }
    return true;
  }

  // Each layer's image: the type map's nearest texel at the layer's resolution.
  bool locResampleGrassLayers(GrassTypeMaps& aRecord, float aFractionX, float aFractionY)
  {
    const KC_Image& locType = *aRecord.myTypeMap;
    for (int l = 0; l < aRecord.myLayerMaps.Count(); ++l)
    {
      GrassLayerMap& locLayer = aRecord.myLayerMaps[l];
      // The fraction is the rectangle's share of the map: 0.25 of a 512 layer gives 128. A product
      // below 1 truncates to 0 and fails the call.
      const unsigned w = (unsigned)(aFractionX * (float)locLayer.myWeightmapRes);
      const unsigned h = (unsigned)(aFractionY * (float)locLayer.myWeightmapRes);
      locLayer.myWeightMapImage = w && h ? NewFilled(8, w, h, 0) : nullptr;
      if (!locLayer.myWeightMapImage)
        return false;
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
        {
          long sx = lroundf((float)x * locLayer.myScaleX);
          long sy = lroundf((float)y * locLayer.myScaleY);
          // Rounding can land one texel past the edge because part sizes are truncated. With a
          // largest resolution of 103, a layer of 96 and a fraction of 0.125, both parts are 12
          // wide, the scale is 1.073 and x = 11 rounds to 12, which becomes 11.
          sx = sx < (long)locType.GetWidth() ? sx : (long)locType.GetWidth() - 1;
          sy = sy < (long)locType.GetHeight() ? sy : (long)locType.GetHeight() - 1;
          const unsigned char v = locType.GetPixelByte((unsigned)sx, (unsigned)sy);
          const KC_ImageColor locColor = {v, v, v, 255};
          locLayer.myWeightMapImage->DrawPixel((int)x, (int)y, locColor, 1.0f);
        }
    }
    return true;
  }

  // Nulling the pointers makes a second release harmless, which matters because ReleaseGrassMaps
  // leaves the records in the array.
  void locReleaseGrassRecord(GrassTypeMaps& aRecord)
  {
    delete aRecord.myTypeMap;
    aRecord.myTypeMap = nullptr;
    for (int l = 0; l < aRecord.myLayerMaps.Count(); ++l)
    {
      delete aRecord.myLayerMaps[l].myWeightMapImage;
      aRecord.myLayerMaps[l].myWeightMapImage = nullptr;
    }
  }

  void locDropGrassFrom(KC_GrowingArray<GrassTypeMaps>& someMaps, int aBase)
  {
    for (int i = aBase; i < someMaps.Count(); ++i)
      locReleaseGrassRecord(someMaps[i]);
    while (someMaps.Count() > aBase)
      someMaps.RemoveAtIndex(someMaps.Count() - 1);
  }
}

// Composes one map per type at the largest layer resolution, then samples each layer's image from
// it. The size comes from the fractions and the position from aRect, so the two must agree: a span
// of 2 splits goes with 0.25. On success the type maps stay in the records until they are
// released.
bool ZavedPropertyMapsMaker::MakeGrassMaps(SplitRect aRect, KC_GrowingArray<GrassTypeMaps>* someMaps,
                                           float aFractionX, float aFractionY)
{
  if (!someMaps)
    return false;
  if (locCount(locGrassTypes()) == 0)
    return true;
  const int locBase = someMaps->Count();
  int r = 0;
  Placement locPlacement;
  // If no type has a layer, r stays 0 and the call fails here.
  bool locOk = locAppendGrassRecords(*someMaps, r) && r > 0 &&
               MakePlacement(aRect, (unsigned)((float)r * aFractionX), (unsigned)((float)r * aFractionY),
                             "MakeGrassMaps", locPlacement);
  for (int i = locBase; i < someMaps->Count() && locOk; ++i)
  {
    GrassTypeMaps& locRecord = (*someMaps)[i];
    locOk = (locRecord.myTypeMap = NewFilled(8, locPlacement.myWidth, locPlacement.myHeight, 0)) != nullptr;
    // Type map texels per layer texel: with r = 1024 a layer of 512 gets 2. It is at least 1,
    // since r is the largest resolution.
    for (int l = 0; l < locRecord.myLayerMaps.Count(); ++l)
      locRecord.myLayerMaps[l].myScaleX = locRecord.myLayerMaps[l].myScaleY =
        (float)r / (float)locRecord.myLayerMaps[l].myWeightmapRes;
  }
  locOk = locOk && locComposeGrass(*someMaps, locBase, locPlacement);
  for (int i = locBase; i < someMaps->Count() && locOk; ++i)
    locOk = locResampleGrassLayers((*someMaps)[i], aFractionX, aFractionY);
  if (!locOk)
    locDropGrassFrom(*someMaps, locBase);
  return locOk;
}

bool ZavedPropertyMapsMaker::UpdateGrassMaps(KC_GrowingArray<GrassTypeMaps>* someMaps, const SplitRect* aRect)
{
  if (!someMaps || !aRect)
    return false;
  if (locCount(locGrassTypes()) == 0)
    return true;
  if (!CheckSplitRect(*aRect, "UpdateGrassMaps"))
    return false;
  const int locBase = someMaps->Count();
  int r = 0;
  bool locOk = locAppendGrassRecords(*someMaps, r);
  VelmType* locTypes = locGrassTypes();
  for (int i = locBase; i < someMaps->Count() && locOk; ++i)
  {
    // myLayerMaps was filled from this same list, so its count keeps l in range, and a type
    // without the list skips the inner loop.
    VelmType* locLayers = locTypes->GetMember(i - locBase)->FindMember("myLayers");
    GrassTypeMaps& locRecord = (*someMaps)[i];
    for (int l = 0; l < locRecord.myLayerMaps.Count() && locOk; ++l)
    {
      GrassLayerMap& locLayer = locRecord.myLayerMaps[l];
      const unsigned locRes = (unsigned)locLayer.myWeightmapRes;
      locLayer.myWeightMapImage =
        LoadStoredOrBlank(Text(locLayers->GetMember(l), "myPerMapWeightmap"), 8, locRes, locRes, 0, false);
      locOk = locLayer.myWeightMapImage != nullptr;
    }
  }
  KC_GrowingArray<GrassTypeMaps> locParts(0, 1, true);
  // locParts receives the same types and layers in the same order as someMaps, which lets the loop
  // below pair them by index alone.
  locOk = locOk && MakeGrassMaps(*aRect, &locParts, (float)(aRect->right - aRect->left) * 0.125f,
                                 (float)(aRect->top - aRect->bottom) * 0.125f);
  for (int i = 0; i < locParts.Count() && locOk; ++i)
    for (int l = 0; l < locParts[i].myLayerMaps.Count() && locOk; ++l)
    {
      const GrassLayerMap& locPart = locParts[i].myLayerMaps[l];
      GrassLayerMap& locWhole = (*someMaps)[locBase + i].myLayerMaps[l];
      // Stays a float until the product is truncated: at resolution 100 a split is 12.5 texels and
      // right = 6 gives x = 25, where a step cut to 12 would give 24.
      const float locStep = (float)locWhole.myWeightmapRes * 0.125f;
      locOk = locWhole.myWeightMapImage->Blit((int)(locStep * (float)(8 - aRect->right)),
                                              (int)(locStep * (float)(8 - aRect->top)), *locPart.myWeightMapImage);
    }
  ReleaseGrassMaps(&locParts);
  if (!locOk)
    locDropGrassFrom(*someMaps, locBase);
  return locOk;
}

// Frees the images but keeps the records and the array's length; a null array is accepted.
void ZavedPropertyMapsMaker::ReleaseGrassMaps(KC_GrowingArray<GrassTypeMaps>* someMaps)
{
  for (int i = 0; someMaps && i < someMaps->Count(); ++i)
    locReleaseGrassRecord((*someMaps)[i]);
}
