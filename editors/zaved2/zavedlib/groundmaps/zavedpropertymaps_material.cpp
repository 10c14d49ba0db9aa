// The specularity weights, the ground material and particle colour maps and
// the cached ground colour map.
#include "zavedpropertymapsmaker.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedpropertymaps_parts.h"

#include <new>

using namespace ZavedPropertyMapsParts;

namespace
{
  // 1 / 255, rounded; turns a mask byte into a share from 0 to 1.
  const float locInv255 = 0.003921569f;

  float locFloat(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? aRecord->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  // A missing member reads as 0, so a surface without a particle colour counts as black in
  // locMaterialLayer.
  int locInt(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? aRecord->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValueInt() : 0;
  }

  // Differs from TakesPart in the first flag: a layer whose myEnabledFlag is missing is left out
  // here and so does not cover the layers below either. The other two flags exclude a layer just
  // when they read FALSE.
  bool locIsEnabledLayer(VelmType* aLayer, const char* aUseFlag)
  {
    return IsTrue(aLayer, "myEnabledFlag") && !IsFalse(aLayer, "myEnabledInPlayAreaFlag") &&
           !IsFalse(GetSurface(aLayer), aUseFlag);
  }

  // Works in int so that the sum cannot wrap: 250 + 10 gives 255, and a negative amount stops at
  // 0.
  unsigned char locAddClamped(unsigned char aByte, int anAmount)
  {
    const int locSum = (int)aByte + anAmount;
    return (unsigned char)(locSum > 255 ? 255 : (locSum < 0 ? 0 : locSum));
  }

  // One layer's share of the specularity map.
  void locAddSpecularity(KC_Image& anOut, Coverage& aCoverage, const KC_Image& aMask, const Placement& aPlacement,
                         float aSpecularity)
  {
    const MaskSampler locSampler(aMask, aPlacement);
    unsigned char* locData = anOut.GetData();
    for (unsigned j = 0; j < aPlacement.myHeight; ++j)
      for (unsigned i = 0; i < aPlacement.myWidth; ++i)
      {
        const unsigned n = j * aPlacement.myWidth + i;
        const float m = (float)locSampler.Sample(i, j);
        const float c = aCoverage[n];
        // Specularity scales what is added but not the covering below. A full mask of 255 with a
        // specularity of 0.5 adds 127 and leaves no coverage, so even a layer with specularity 0
        // hides those handled after it.
        locData[n] = locAddClamped(locData[n], (int)(m * c * aSpecularity));
        aCoverage[n] = c * (1.0f - m / 255.0f);
      }
  }

  // What one layer contributes to the material maps.
  struct MaterialLayer
  {
    uint32_t myId;
    bool myCombineFlag;
    unsigned char myColor[3];
  };

  MaterialLayer locMaterialLayer(VelmType* aLayer)
  {
    VelmType* locSurface = GetSurface(aLayer);
    VelmType* locColor = locSurface ? locSurface->FindMember("myMaterialParticleColor") : nullptr;
    MaterialLayer locOut;
    // Text gives "<empty>" for a missing myMaterialID, so such a layer still gets an id, the hash
    // of that word.
    locOut.myId = KC_Adler32Hash(Text(locSurface, "myMaterialID"));
    // Combining is the default: a missing flag counts as set, and just FALSE turns it off.
    locOut.myCombineFlag = !IsFalse(locSurface, "myCombineParticleColorWithGroundFlag");
    // The mask keeps the low byte, so 256 becomes 0 instead of being clamped to 255.
    locOut.myColor[0] = (unsigned char)(locInt(locColor, "myR") & 0xFF);
    locOut.myColor[1] = (unsigned char)(locInt(locColor, "myG") & 0xFF);
    locOut.myColor[2] = (unsigned char)(locInt(locColor, "myB") & 0xFF);
    return locOut;
  }

  // Working state for one walk over the layers. myIds has 4 bytes per texel and myColors 3; myBest
  // holds the largest weight seen so far at each texel, which decides who owns the id. myReference
  // may be null.
  struct MaterialTargets
  {
    KC_Image* myIds;
    KC_Image* myColors;
    unsigned char* myBest;
    const KC_Image* myReference;
  };

  void locAddMaterial(MaterialTargets& someTargets, Coverage& aCoverage, const KC_Image& aMask,
                      const Placement& aPlacement, const MaterialLayer& aLayer)
  {
    const MaskSampler locSampler(aMask, aPlacement);
    // Without a reference image a combining layer falls back to its plain colour.
    const KC_Image* locRef = aLayer.myCombineFlag ? someTargets.myReference : nullptr;
    for (unsigned j = 0; j < aPlacement.myHeight; ++j)
      for (unsigned i = 0; i < aPlacement.myWidth; ++i)
      {
        const unsigned n = j * aPlacement.myWidth + i;
        const unsigned char locM = locSampler.Sample(i, j);
        const float m = (float)locM;
        const float c = aCoverage[n];
        const unsigned char q = (unsigned char)(int)(m * c);
        // The id goes to the layer with the largest visible weight, not to the uppermost one: 51
        // on top leaves 0.8, so 101 below it weighs 80 and takes over. On a tie the layer visited
        // first keeps the texel, and a weight of 0 leaves the default id in place.
        if (q > someTargets.myBest[n])
        {
          unsigned char* locId = someTargets.myIds->GetData() + 4 * n;
          // Lowest byte first, the order NewFilledId uses for the default id; the two must stay
          // the same or one image would mix byte orders.
          for (int k = 0; k < 4; ++k)
            locId[k] = (unsigned char)(aLayer.myId >> (8 * k));
          someTargets.myBest[n] = q;
        }
        unsigned char locColor[3] = {aLayer.myColor[0], aLayer.myColor[1], aLayer.myColor[2]};
        if (locRef)
        {
          const unsigned char* p = locRef->GetPixel(i * locRef->GetWidth() / aPlacement.myWidth,
                                                    j * locRef->GetHeight() / aPlacement.myHeight);
          // The layer's colour is added to the ground colour, so it can brighten it but not darken
          // it: ground 200 with layer 80 gives 255.
          for (int k = 0; k < 3; ++k)
            locColor[k] = locAddClamped(p[k], aLayer.myColor[k]);
        }
        unsigned char* locOut = someTargets.myColors->GetData() + 3 * n;
        // Unlike the id, the colour is a blend: each layer adds its colour weighted by mask and
        // coverage. With half coverage and a full mask, a channel of 100 adds about 50.
        for (int k = 0; k < 3; ++k)
          locOut[k] = locAddClamped(locOut[k], (int)(m * locInv255 * c * (float)locColor[k]));
        // Lowered last, since both the id weight and the colour above need the coverage as it was
        // before this layer.
        aCoverage[n] = c * (1.0f - m * locInv255);
      }
  }

  // A failed load is logged and shown to the user, yet it does not stop the material maps:
  // MakeMaterialMaps goes on with a null reference. The caller frees the image.
  KC_Image* locLoadColorReference()
  {
    const char* locPath = Text(GetMetadata(), "myCachedTextureMap512");
    KC_Image* locRef = IsEmptyText(locPath) ? nullptr : KC_Image::Load(locPath, 24, 512, 512);
    if (!locRef)
    {
      KC_ERROR("Could not load the cached ground colour map '%s'", locPath);
      if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
        ZavedFacade::GetInstance()->GetDispatcher()->ShowMessageBox(
          "Failed to load internal ground color map, please re-create textures and then redo material generation",
          GuiDispatcher::MESSAGE_BOX_WARNING);
    }
    return locRef;
  }

  // The walk of MakeMaterialMaps over the layers; false when a mask fails.
  bool locWalkMaterials(MaterialTargets& someTargets, const Placement& aPlacement)
  {
    Coverage locCoverage;
    if (!locCoverage.Init(aPlacement.myWidth * aPlacement.myHeight))
      return false;
    // Same walk from the last layer down as in the other maps, but without ApplyRoads, so roads do
    // not reduce material weights.
    VelmType* locLayers = GetLayers();
    for (int l = locLayers ? locLayers->GetNumMembers() - 1 : -1; l >= 0; --l)
    {
      VelmType* locLayer = locLayers->GetMember(l);
      if (!locIsEnabledLayer(locLayer, "myUseMaterialFlag"))
        continue;
      KC_Image* locMask = LoadLayerMask(locLayer);
      if (!locMask)
        return false;
      locAddMaterial(someTargets, locCoverage, *locMask, aPlacement, locMaterialLayer(locLayer));
      delete locMask;
    }
    return true;
  }
}

// Returns a new 8-bit image that the caller must delete, or null. One mask that cannot be loaded
// fails the whole map, because without its covering the layers below would come out too strong.
KC_Image* ZavedPropertyMapsMaker::MakeSpecularityWeightMap(SplitRect aRect, unsigned aWidth, unsigned aHeight)
{
  Placement locPlacement;
  if (!MakePlacement(aRect, aWidth, aHeight, "MakeSpecularityWeightMap", locPlacement))
    return nullptr;
  KC_Image* locOut = NewFilled(8, aWidth, aHeight, 0);
  Coverage locCoverage;
  if (!locOut || !locCoverage.Init(aWidth * aHeight))
  {
    delete locOut;
    return nullptr;
  }
  VelmType* locLayers = GetLayers();
  for (int l = locLayers ? locLayers->GetNumMembers() - 1 : -1; l >= 0; --l)
  {
    VelmType* locLayer = locLayers->GetMember(l);
    if (!locIsEnabledLayer(locLayer, "myUseSpecularityFlag"))
      continue;
    KC_Image* locMask = LoadLayerMask(locLayer);
    if (!locMask)
    {
      delete locOut;
      return nullptr;
    }
    locAddSpecularity(*locOut, locCoverage, *locMask, locPlacement,
                      locFloat(GetSurface(locLayer), "mySpecularity"));
    delete locMask;
  }
  return locOut;
}

KC_Image* ZavedPropertyMapsMaker::UpdateSpecularityWeightMap(const SplitRect& aRect)
{
  if (!CheckSplitRect(aRect, "UpdateSpecularityWeightMap"))
    return nullptr;
  // The last argument makes a missing file start as a blank map; the other stored maps pass false,
  // so for them a path that does not load is a failure.
  KC_Image* locWhole = LoadStoredOrBlank(Text(GetMapData(), "myGroundSpecWeightMap"), 8, 512, 512, 0, true);
  KC_Image* locPart = locWhole ? MakeSpecularityWeightMap(aRect, PartSize(aRect.right - aRect.left, 512),
                                                          PartSize(aRect.top - aRect.bottom, 512))
                               : nullptr;
  // locPart exists just when locWhole does, so testing it covers both pointers. A rectangle with
  // left 2 and right 4 is 128 texels wide here and goes to x = 256.
  const bool locOk = locPart && CopyPart(*locWhole, *locPart, aRect, 64);
  delete locPart;
  if (!locOk)
  {
    delete locWhole;
    return nullptr;
  }
  return locWhole;
}

// Both output pointers must be valid, as they are written before anything is checked. They stay
// null unless the call succeeds, and then the caller owns both images.
bool ZavedPropertyMapsMaker::MakeMaterialMaps(SplitRect aRect, KC_Image** anOutMaterialIds,
                                              KC_Image** anOutParticleColors, unsigned aWidth, unsigned aHeight)
{
  *anOutMaterialIds = nullptr;
  *anOutParticleColors = nullptr;
  Placement locPlacement;
  if (!MakePlacement(aRect, aWidth, aHeight, "MakeMaterialMaps", locPlacement))
    return false;
  KC_Image* locReference = locLoadColorReference();
  // Texels that no layer reaches keep the GROUND_DEFAULT id and a black colour. The three
  // allocations are checked together below, and a failure of any one frees the others.
  MaterialTargets locTargets = {NewFilledId(aWidth, aHeight, KC_Adler32Hash("GROUND_DEFAULT")),
                                NewFilled(24, aWidth, aHeight, 0), new (std::nothrow) unsigned char[aWidth * aHeight],
                                locReference};
  bool locOk = locTargets.myIds && locTargets.myColors && locTargets.myBest;
  if (locOk)
  {
    for (unsigned n = 0; n < aWidth * aHeight; ++n)
      locTargets.myBest[n] = 0;
    locOk = locWalkMaterials(locTargets, locPlacement);
  }
  delete[] locTargets.myBest;
  delete locReference;
  if (!locOk)
  {
    ReleaseImages(locTargets.myIds, locTargets.myColors);
    return false;
  }
  *anOutMaterialIds = locTargets.myIds;
  *anOutParticleColors = locTargets.myColors;
  return true;
}

bool ZavedPropertyMapsMaker::UpdateHitEffectMaps(KC_Image** anOutSpawnMap, KC_Image** anOutColorTintMap,
                                                 const SplitRect& aRect)
{
  *anOutSpawnMap = nullptr;
  *anOutColorTintMap = nullptr;
  if (!CheckSplitRect(aRect, "UpdateHitEffectMaps"))
    return false;
  VelmType* locMapData = GetMapData();
  const char* locSpawnPath = Text(locMapData, "myHitEffectsSpawnFile");
  // The blank spawn map needs the default id in each texel, which LoadStoredOrBlank cannot give as
  // it fills with a single byte value; hence the separate case for an unset path.
  KC_Image* locSpawn = IsEmptyText(locSpawnPath) ? NewFilledId(513, 513, KC_Adler32Hash("GROUND_DEFAULT"))
                                                 : LoadStoredOrBlank(locSpawnPath, 32, 513, 513, 0, false);
  KC_Image* locTint = LoadStoredOrBlank(Text(locMapData, "myHitEffectsColorTintFile"), 24, 513, 513, 0, false);
  KC_Image* locIds = nullptr;
  KC_Image* locColors = nullptr;
  bool locOk = locSpawn && locTint &&
               MakeMaterialMaps(aRect, &locIds, &locColors, PartSize(aRect.right - aRect.left, 513),
                                PartSize(aRect.top - aRect.bottom, 513));
  // Both parts must fit their maps. If the second copy fails, the changed spawn map is dropped
  // too, so the caller gets a matching pair or nothing.
  locOk = locOk && CopyPart(*locSpawn, *locIds, aRect, 64) && CopyPart(*locTint, *locColors, aRect, 64);
  ReleaseImages(locIds, locColors);
  if (!locOk)
  {
    ReleaseImages(locSpawn, locTint);
    return false;
  }
  *anOutSpawnMap = locSpawn;
  *anOutColorTintMap = locTint;
  return true;
}

// Mirrors the texture in x, the direction in which MaskSampler also mirrors the layer masks. An
// unset path, a failed load and a failed flip all end in null.
KC_Image* ZavedPropertyMapsMaker::LoadFlippedTexture(const char* aPath, int aWidth, int aHeight)
{
  KC_Image* locImage = aPath && *aPath ? KC_Image::Load(aPath, 24, aWidth, aHeight, true, true) : nullptr;
  if (!locImage || !locImage->FlipHorizontal())
  {
    KC_ERROR("Could not load the ground texture '%s' at %d x %d", aPath ? aPath : "", aWidth, aHeight);
    delete locImage;
    return nullptr;
  }
  return locImage;
}

// Not flipped, unlike a region texture: UpdateCachedTextureMap pastes parts into this map that are
// mirrored already.
KC_Image* ZavedPropertyMapsMaker::LoadCachedTextureMap(int aWidth, int aHeight)
{
  const char* locPath = Text(GetMetadata(), "myCachedTextureMap512");
  KC_Image* locImage = IsEmptyText(locPath) ? nullptr : KC_Image::Load(locPath, 24, aWidth, aHeight, true, true);
  if (!locImage)
    KC_ERROR("Could not load the cached ground colour map '%s'", locPath);
  return locImage;
}

KC_Image* ZavedPropertyMapsMaker::UpdateCachedTextureMap(const char* aRegionTexture, const SplitRect& aRect)
{
  if (!CheckSplitRect(aRect, "UpdateCachedTextureMap"))
    return nullptr;
  KC_Image* locWhole = LoadStoredOrBlank(Text(GetMetadata(), "myCachedTextureMap512"), 24, 512, 512, 0, false);
  KC_Image* locPart = locWhole ? LoadFlippedTexture(aRegionTexture, (int)PartSize(aRect.right - aRect.left, 512),
                                                    (int)PartSize(aRect.top - aRect.bottom, 512))
                               : nullptr;
  const bool locOk = locPart && CopyPart(*locWhole, *locPart, aRect, 64);
  delete locPart;
  if (!locOk)
  {
    delete locWhole;
    return nullptr;
  }
  return locWhole;
}

// Takes the pointers by reference and nulls them, so calling it again, or with pointers that were
// never filled but set to null, does nothing.
void ZavedPropertyMapsMaker::ReleaseImages(KC_Image*& aFirst, KC_Image*& aSecond)
{
  delete aFirst;
  delete aSecond;
  aFirst = nullptr;
  aSecond = nullptr;
}
