// The property maps the game reads beside the ground texture, derived from
// the map's ground layers (their generated masks and surface records): the
// specularity weights, ground materials and particle colours, the cached
// ground colour, the detail textures and detail masks, and the auto-prop and
// grass weights. Every map is made for the whole map or for a rectangle of
// ground-texture splits; storing them is the ground texture generation's job.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KC_Image;

// An area of the 8 x 8 ground-texture splits: 0 <= left < right <= 8 and
// 0 <= bottom < top <= 8. The whole map is {0, 8, 8, 0}.
struct SplitRect
{
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// One grass layer's weights, at the layer's own resolution.
struct GrassLayerMap
{
  KC_String myGrassLayerName;
  int32_t myWeightmapRes = 0;
  KC_Image* myWeightMapImage = nullptr;  // owned, 8 bits
  float myScaleX = 1.0f;                 // type-map texels per layer-map texel
  float myScaleY = 1.0f;
};

// One grass type's weights at the largest layer resolution, and its layers.
struct GrassTypeMaps
{
  GrassTypeMaps() : myLayerMaps(0, 1, true) {}
  KC_String myGrassTypeName;
  KC_Image* myTypeMap = nullptr;  // owned, 8 bits
  KC_GrowingArray<GrassLayerMap> myLayerMaps;
};

namespace ZavedPropertyMapsMaker
{
  // The whole map.
  constexpr SplitRect WHOLE_MAP = {0, 8, 8, 0};

  // The roads' part of the maps, installed by whoever owns the roads; both
  // may be null (a map without roads). The road mask is 8 bits; the detail
  // renderer returns a new 8-bit image of aWidth x aHeight holding the roads'
  // weight of detail texture aDetailId over the rectangle, or null.
  typedef const KC_Image* (*RoadMaskFunction)();
  typedef KC_Image* (*RoadDetailFunction)(const SplitRect& aRect, unsigned aWidth, unsigned aHeight,
                                          int aDetailId);
  void SetRoadSources(RoadMaskFunction aRoadMask, RoadDetailFunction aRoadDetail);

  // True when the rectangle lies inside the splits and is not empty;
  // otherwise logs why, naming anOperation.
  bool CheckSplitRect(const SplitRect& aRect, const char* anOperation);

  // Specularity, materials and the ground colour. Results are new images
  // owned by the caller; null or false (outputs null) on failure.
  KC_Image* MakeSpecularityWeightMap(SplitRect aRect, unsigned aWidth, unsigned aHeight);
  KC_Image* UpdateSpecularityWeightMap(const SplitRect& aRect);
  bool MakeMaterialMaps(SplitRect aRect, KC_Image** anOutMaterialIds, KC_Image** anOutParticleColors,
                        unsigned aWidth, unsigned aHeight);
  bool UpdateHitEffectMaps(KC_Image** anOutSpawnMap, KC_Image** anOutColorTintMap, const SplitRect& aRect);
  KC_Image* LoadFlippedTexture(const char* aPath, int aWidth, int aHeight);
  KC_Image* LoadCachedTextureMap(int aWidth, int aHeight);
  KC_Image* UpdateCachedTextureMap(const char* aRegionTexture, const SplitRect& aRect);
  void ReleaseImages(KC_Image*& aFirst, KC_Image*& aSecond);

  // Detail textures (1024 x 1024) and detail masks.
  bool MakeDetailTexture(int aDetailTextureID, KC_Image** anOutImage, KC_String* anOutFile, KC_String* anOutFormat,
                         KC_String* anOutMember);
  bool MakeDetailTextures(KC_Image** anOut1, KC_Image** anOut2, KC_Image** anOut3);
  KC_Image* MakeSurroundDetailTexture();
  bool MakeDetailMasks(KC_Image** anOutMaskA, KC_Image** anOutMaskB, const SplitRect* aRect, unsigned aWidth,
                       unsigned aHeight);
  bool MakeHighendDetailMasks(KC_Image** anOut1, KC_Image** anOut2, KC_Image** anOut3, SplitRect aRect,
                              unsigned aWidth, unsigned aHeight);
  bool UpdateDetailMasks(KC_Image** anOutMaskA, KC_Image** anOutMaskB, const SplitRect* aRect);
  bool UpdateHighendDetailMasks(KC_Image** anOut1, KC_Image** anOut2, KC_Image** anOut3, const SplitRect* aRect);
  // Moves an 8-bit 1024 x 1024 image's mean to about 128 (summed in 64 bits)
  // and mirrors its rows into aTarget's channel aChannel.
  void NormaliseDetailSource(const KC_Image& aSource, KC_Image& aTarget, int aChannel);

  // Auto props and grass.
  bool MakeAutoPropMaps(SplitRect aRect, KC_GrowingArray<KC_Image*>* someMaps, unsigned aWidth, unsigned aHeight);
  bool UpdateAutoPropMaps(KC_GrowingArray<KC_Image*>* someMaps, const SplitRect* aRect);
  bool MakeGrassMaps(SplitRect aRect, KC_GrowingArray<GrassTypeMaps>* someMaps, float aFractionX, float aFractionY);
  bool UpdateGrassMaps(KC_GrowingArray<GrassTypeMaps>* someMaps, const SplitRect* aRect);
  void ReleaseGrassMaps(KC_GrowingArray<GrassTypeMaps>* someMaps);
}
