// The mask maker: turns a ground layer's rules (altitude and slope bands,
// facing, fractal noise, opacity, an optional painted mask) into 8-bit
// coverage masks for split rectangles of the play area or for the surround,
// from two terrain information maps kept up to date incrementally. It also
// draws the map's objects from straight above (top-down maps) and combines
// two such renders into the soft-shadows map of the landscape shader.
#pragma once

// The brush lives with the painting tools; the facade reaches it through here.
#include "griddedbrush.h"
#include "zavedpropertymapsmaker.h"

#include <cstdint>

class EDC_IProgress;
class FractalNoise;
class KC_Image;
class VelmType;

// One information-map cell: what the rules read, and the four corner heights
// it was computed from, so that an update recomputes only changed cells.
struct MaskInfo
{
  float altitude = 0.0f;  // mean height, world units
  float slope = 0.0f;     // degrees from the vertical, 0..90
  float spare = 0.0f;
  float normalX = 0.0f, normalY = 0.0f, normalZ = 0.0f;
  uint8_t dirty = 1;
  uint8_t pad = 0;
  uint16_t cachedHeights[4] = {0, 0, 0, 0};
};

// A mask's size in pixels.
struct MaskSize
{
  int width;
  int height;
};

// What a top-down map draws, and how. The rectangle is in splits of the
// height grid's own orientation: columns from left x 64 samples, rows from
// bottom x 64 samples; a side of 8 splits covers all 513 samples.
struct TopDownMapOptions
{
  int width = 512;
  int height = 512;
  SplitRect rect = {0, 8, 8, 0};
  float treeSizeFactor = -1.0f;  // >= 0 replaces the renderer's tree disk factor
  bool props = false;
  bool buildings = false;
  bool speedTrees = false;
  bool roads = false;
  bool water = false;
  bool cutOuts = false;
  bool perimeterPoints = false;
  bool textured = false;  // true: 24-bit colour image; false: 8-bit coverage
  uint32_t treeColour = 0xFFFFFFFFu;
};

// The soft-shadows settings of the sun ("mySunSettings.mySoftShadowsSettings").
struct SoftShadowsSettings
{
  float propShadowSoftness = 0.0f;
  float propShadowStrength = 0.0f;
  float propShadowMinSizeMeters = 0.0f;
  float treeShadowDarkness = 0.0f;
  float treeShadowSizeMeters = 0.0f;
  float treeShadowDarknessCap = 0.0f;
};

class ZavedMaskMaker
{
public:
  enum
  {
    INFO_MAP_SIDE = 512,
    PLAY_AREA_SAMPLES = 513,
    SURROUND_SAMPLES = 1539,
    SURROUND_MASK_SIDE = 3072
  };

  static bool Create();
  static void Destroy();
  // Null when none was created (headless callers may run without one).
  static ZavedMaskMaker* GetInstance() { return ourInstance; }
  // Forgets what was generated for the previous map.
  void Reset() { myGenerationCount = 0; }
  // Masks made since the last reset.
  int GetGenerationCount() const { return myGenerationCount; }

  // ---- Information maps ----

  // Refreshes the play-area map from the open map's heights (mirrored rows)
  // and the surround map from the heights handed in through
  // SetSurroundHeights. Always true.
  bool UpdateInfoMaps(bool aPlayAreaFlag, bool aSurroundFlag);
  // Refreshes one map from aSide x aSide samples (513 for the play area, 1539
  // for the surround); recomputes only records whose corner heights changed
  // or that are still dirty. The number of records recomputed, or -1 (with
  // an error, nothing changed) when the map, heights or side do not fit.
  int UpdateInfoMap(MaskInfo* anInfoMap, const uint16_t* someHeights, int aSide, bool aSurroundFlag,
                    bool aMirroredFlag);
  MaskInfo* GetPlayAreaInfoMap() { return myPlayAreaInfoMap; }
  MaskInfo* GetSurroundInfoMap() { return mySurroundInfoMap; }

  // The surround heights: the caller's 1539 x 1539 field, which stays the
  // caller's and must outlive its use here; null forgets it.
  void SetSurroundHeights(const uint16_t* someHeights, int aSide);
  bool HasSurround() const { return mySurroundHeights != nullptr; }
  // The play-area heights used instead of the open map's (tests, tools
  // without a world); null goes back to the open map's.
  void SetPlayAreaHeights(const uint16_t* someHeights, int aSide);

  // ---- Masks (the caller owns every image returned) ----

  // aDetail 0..3: 512 pixels per split at 3, halved per step down.
  KC_Image* GeneratePlayAreaMask(VelmType* aLayer, const SplitRect& aRect, int aDetail, bool anInterpolateFlag,
                                 const KC_Image* aMaskingImage);
  KC_Image* GeneratePlayAreaMask(VelmType* aLayer, const SplitRect& aRect, const MaskSize& aSize,
                                 bool anInterpolateFlag, const KC_Image* aMaskingImage);
  // aDetail 0..4: 3072 (or the masking image's size) divided by 2^(4 - detail).
  KC_Image* GenerateSurroundMask(VelmType* aLayer, int aDetail, bool anInterpolateFlag,
                                 const KC_Image* aMaskingImage);
  KC_Image* GenerateSurroundMask(VelmType* aLayer, const MaskSize& aSize, bool anInterpolateFlag,
                                 const KC_Image* aMaskingImage);
  KC_Image* GenerateMask(VelmType* aLayer, const SplitRect& aRect, const MaskSize& aSize, bool anInterpolateFlag,
                         const KC_Image* aMaskingImage, const MaskInfo* anInfoMap, int anInfoWidth);
  // An all-0 mask of (right - left) x 512 / 2^(4 - detail) by the same of
  // (top - bottom), into which the roads are drawn.
  KC_Image* GenerateRoadMask(const SplitRect& aRect, int aDetail);
  static KC_Image* CreateBlankMask(int aWidth, int aHeight);
  static KC_Image* CreateBlankMask(const MaskSize& aSize) { return CreateBlankMask(aSize.width, aSize.height); }

  // Bilinear samples inside an area of aWidth x aHeight (bytes or records)
  // with row stride aStride, positions clamped to the area's last row and
  // column.
  static uint8_t SampleMaskBilinear(float anX, float aY, const uint8_t* someBytes, int aStride, int aWidth,
                                    int aHeight);
  static MaskInfo SampleInfoBilinear(float anX, float aY, const MaskInfo* someRecords, int aStride, int aWidth,
                                     int aHeight);

  // ---- Top-down maps and soft shadows ----

  // A new image (8 or 24 bits) the caller owns, or null when nothing could
  // be rendered (no renderer, a device without read-back, no room).
  static KC_Image* RenderTopDownMap(const TopDownMapOptions& someOptions);
  static bool SaveTopDownMap(const char* aPath, const TopDownMapOptions& someOptions);
  // A new 8-bit map (255 = fully lit) for a rectangle of texture splits, or
  // null when a render fails or there is no room.
  static KC_Image* GenerateSoftShadowsMap(int aWidth, int aHeight, const SplitRect& aRect,
                                          const SoftShadowsSettings& someSettings);
  // The sun's soft-shadows settings from a Velm instance holding
  // "mySoftShadowsSettings" (or being it); missing members read 0.
  static SoftShadowsSettings ReadSoftShadowsSettings(VelmType* aSunSettings);
  // A landscape shader soft-shadows source: aContext is the sun settings
  // instance (VelmType*); the whole play area is asked for.
  static KC_Image* SoftShadowsSourceForShader(void* aContext, int aWidth, int aHeight);
  // The two combining steps of the soft-shadows map (images of its size):
  // out = out x (255 - coverage x trunc(strength x 255) / 255) / 255, and
  // out = out x (255 - min(first byte of the tree render, trunc(cap x 255))) / 255.
  static void ApplyPropShadows(KC_Image& aMap, const KC_Image& aCoverage, float aStrength);
  static void ApplyTreeShadows(KC_Image& aMap, const KC_Image& aTrees, float aCap);

private:
  ZavedMaskMaker();
  ~ZavedMaskMaker();
  ZavedMaskMaker(const ZavedMaskMaker&) = delete;
  ZavedMaskMaker& operator=(const ZavedMaskMaker&) = delete;
  bool Init();
  // Seeds the generator and fills its octave weights f^-H, f = 1, L, L^2...
  static void InitMaskNoise(FractalNoise& aNoise, int aDimensions, int aSeed, float anH, float aLacunarity);

  static ZavedMaskMaker* ourInstance;
  MaskInfo* myPlayAreaInfoMap;
  MaskInfo* mySurroundInfoMap;
  FractalNoise* myNoise;
  const uint16_t* mySurroundHeights;
  const uint16_t* myPlayAreaHeights;
  int myGenerationCount;
};
