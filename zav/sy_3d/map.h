// The 3D layer's per-map ground data: the light map the terrain tiles are
// drawn with, the darkening that craters and wreck maps burn into the ground,
// the road, deployment and ground-shadow textures, the tile colour overlay and
// colour rectangles. Geometry and drawing belong to the renderer deriving
// from it; one map is current at a time (Map::ourInstance).
#pragma once

#include "kc_growingarray.h"
#include "syco_groundeffect.h"

#include <cstdint>

class KC_Image;
class KR_Texture;
class SYCO_WreckMap;

// A plain rectangle of world ground drawn in one colour word.
struct MapColorRect
{
  float myMinX;
  float myMinZ;
  float myMaxX;
  float myMaxZ;
  uint32_t myColor;
};

// One explosion crater burnt into the ground; owned by the map's nuke list.
struct MapNuke
{
  float myX;
  float myY;
  float myZ;
  SYCO_GroundEffect myDescription;  // what it was made from, copied whole
  float myRadius;                   // rounded down to a multiple of 3, at least 3
  float myOuterRadius;              // the description's last float, carried along
  int myHitEffectIndex;             // the description's fourth word, carried along
  int myBrushIndex;
  const KC_Image* myBrushImage;     // in the map's normals-and-alpha brush list; not owned
  float myTextureRect[4];           // uStart, vStart, size, 0 in whole-map texture space
  float myAtlasRect[4];             // the brush's atlas rectangle, 0..1
  int myWreckColumn;                // the wreck map's grid rectangle
  int myWreckRow;
  int myWreckWidth;
  int myWreckHeight;
  float myFade;                     // 1 at creation, 0 when gone
  float myTimeAdded;                // game seconds
  float myFadeStart;                // -1 until fading
  float myPriority;                 // lower is more important
  float myCoverage;                 // average block coverage under the crater, times 2
  bool myActiveFlag;
  bool myBigFlag;
  bool myAppliedFlag;
};

// The nuke bookkeeping of one 64 x 64 block of the grid.
class MapDarkeningBlock
{
public:
  MapDarkeningBlock();

  // Orders the block's nukes by importance and retires the least important
  // ones so that at most aMaxNukes stay active.
  void UpdateNukeBudget(int aMaxNukes);

  KC_GrowingArray<MapNuke*> myNukes;  // touching the block; not owned
  int myOriginX;                      // 64 x block column
  int myOriginZ;                      // 64 x block row
  float myTextureRect[4];             // u, v, width, height in whole-map texture space
  int myNumActiveNukes;
  bool mySmallNukeFlag;
};

// A wreck map the ground is darkened with; one reference held.
struct MapWreckEntry
{
  SYCO_WreckMap* myWreckMap;
  float myTimeAdded;
  bool myAppliedFlag;
};

// What the darkening hands the layers that grow things on the ground when new
// wreck maps arrive: one byte per grid vertex (0 = untouched) and the wreck
// map's 64 block flags.
struct MapWreckMask
{
  const uint8_t* myLookup;
  int myWidth;
  int myHeight;
  float mySpacing;
  const uint8_t* myBlockFlags;
  int myBlocksPerSide;
  int myBlockSize;
};
typedef void (*MapWreckMaskHook)(const MapWreckMask& aMask);

// A rectangle of texels a memory texture upload may be limited to.
struct MapTextureRect
{
  int myX;
  int myY;
  int myWidth;
  int myHeight;
};

class Map
{
public:
  enum
  {
    BLOCKS_PER_SIDE = 8,
    NUM_BLOCKS = BLOCKS_PER_SIDE * BLOCKS_PER_SIDE,
    BLOCK_CELLS = 64,
    ROAD_MASK_SIZE = 512,
    ROAD_MASK_STRIPS = ROAD_MASK_SIZE / BLOCK_CELLS,
    DEPLOYMENT_MASK_SIZE = 256,
    DEPLOYMENT_TILE_TEXELS = 32,
    GROUND_SHADOW_SIZE = 512,
    NUKE_BUDGET = 40,
  };

  Map();
  virtual ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // Sizes everything to the current game map's grid; may run again after
  // the heights changed.
  bool Init();
  static void Destroy();

  virtual void Render() = 0;
  virtual void UpdateVisibleBounds();

  // ---- Ground data for the renderer and the game ---------------------------
  void UpdateLightMap(int aMinColumn, int aMaxColumn, int aMinRow, int aMaxRow);
  void AddColorRect(const MapColorRect& aRect, uint32_t aColor);
  void RemoveColorRects(const MapColorRect& aRect);
  void ClearColorRects() { myColorRects.RemoveAll(); }
  void SetTileColor(int anIndex_0To254, uint32_t aColor);
  void SetDeploymentFade(float aValue, bool anImmediatelyFlag);
  void SetTileColorMap(const KC_Image* anImage);
  void ClearTileColorMap();
  void ResetTileColors();
  bool UpdateDeploymentMask(const uint8_t* someZoneBytes);
  void UpdateRoadMask(uint8_t* aBuffer, int aWidth, int aHeight);
  static bool RoadsRepair();
  static bool RoadsRepairCommand(char* aBuffer);
  bool CreateWreckDirectionsTexture(bool anEnableFlag);
  void CreateGroundShadowTexture();
  static void BuildTileIndexList(uint16_t* someIndices, uint32_t& aCount, bool anOptimiseFlag, int aQuadsPerSide);
  // Console "Ground.WriteGetYMap": the arguments come in aBuffer, the answer
  // goes back in it.
  static bool WriteGetYMap(char* aBuffer);

  // ---- Darkening, craters and wreck maps -----------------------------------
  void UpdateDarkening();
  void UpdateNukeFades();
  SYCO_WreckMap* AddNuke(const SYCO_GroundEffect& aDescription);
  bool AddWreckMap(SYCO_WreckMap* aWreckMap);
  void RemoveAllNukes();

  // The darkness byte 0 of a darkening word stands for.
  static float GetDarkness(uint32_t aWord);
  // The darkening word for darkness K over a vertex with this GetY byte.
  static uint32_t MakeDarkeningWord(float aDarkness, int8_t aGetYByte);

  // Block k of the grid: (row / 64) x 8 + column / 64.
  static int GetBlockIndex(int aColumn, int aRow)
  {
    return (aRow / BLOCK_CELLS) * BLOCKS_PER_SIDE + aColumn / BLOCK_CELLS;
  }

  // The grass layer's and the automatic props' clearing under new wreck
  // maps; set by those layers, null while they do not exist.
  static MapWreckMaskHook ourRemoveGrassUnderMaskHook;
  static MapWreckMaskHook ourRemovePropsUnderWrecksHook;
  // The ground decals' removal around a new crater; set by the 3D layer.
  typedef void (*MapRemoveDecalsHook)(const KC_Vector3f& aCentre, float aRadius);
  static MapRemoveDecalsHook ourRemoveDecalsInSphereHook;

  // The renderer's console variables this data reads (registered by the 3D
  // render set-up).
  static bool ourDebugDarkMapUpdateEveryFrame;
  static bool ourDebugDarkMapUpdateAll;
  static bool ourDebugRigidMap;
  static int ourDebugChangedGroundTiles;
  static float ourExplosionTextureBigRadius;
  static float ourExplosionTextureRadiusTooSmallForLod1Mesh;
  // The renderer's vertex-shader major version; the wreck-direction texture
  // needs 2 or more. The render set-up writes what its device reports.
  static int ourVertexShaderMajorVersion;

  static Map* ourInstance;

  // ---- Fields ------------------------------------------------------------------
  uint16_t* myTileIndices;
  uint32_t myNumTileIndices;
  float myShaderUvScale;
  uint32_t myTileDimensionX;
  uint32_t myTileDimensionZ;
  KR_Texture* myGroundShadowTexture;
  float myVisibleMinX;
  float myVisibleMaxX;
  float myVisibleMinZ;
  float myVisibleMaxZ;
  uint32_t* myInternalLightMap;
  uint32_t* myDarkeningMap;
  bool myLightRefreshBlocks[NUM_BLOCKS];
  bool myDarkenedBlocks[NUM_BLOCKS];
  bool myTileColorBlocks[NUM_BLOCKS];
  MapDarkeningBlock myDarkeningBlocks[NUM_BLOCKS];
  bool myLightMapUpdateFlag;
  bool myReflectionPassFlag;
  bool myDepthPassFlag;
  KC_GrowingArray<MapColorRect> myColorRects;
  KC_GrowingArray<MapNuke*> myNukes;
  KC_GrowingArray<MapWreckEntry> myWreckMaps;
  bool myTileColorsOn;
  uint8_t* myTileColorMap;
  uint32_t myTileColorTable[256];
  bool myDarkeningDirtyFlag;
  bool myDarkeningInitializedFlag;
  float myLastDarkeningTime;
  bool myWreckDirectionsFlag;
  const uint16_t* myHeights;
  uint32_t myTotalWidth;
  uint32_t myTotalHeight;
  bool myDarkeningDebugFlag;
  KR_Texture* myWreckDirectionsTexture;
  uint8_t* myRoadMaskBuffer512x512;
  KR_Texture* myRoadMaskTexture;
  bool myUpdatedRoadMaskTileList[ROAD_MASK_STRIPS];
  KR_Texture* myDeploymentTexture;
  float myDeploymentColor[3];
  float myDeploymentTiling;
  KR_Texture* myMegamapDeploymentTexture;
  float myMegamapDeploymentColor[3];
  float myMegamapDeploymentTiling;
  KR_Texture* myDeploymentMask;
  bool* myDeploymentTileList;  // 64 flags; allocated by Init
  float myDeploymentFade;
  float myDeploymentFadeTarget;
  float myLodDistanceScale;

  // The upload rectangles of the last road-mask and wreck-direction updates
  // (empty: the whole texture went up).
  KC_GrowingArray<MapTextureRect> myRoadMaskDirtyRects;
  KC_GrowingArray<MapTextureRect> myWreckDirectionsDirtyRects;
  // The wreck-direction texture's pixels (B, G, R, A bytes per texel), kept
  // here and uploaded whole or by rectangles.
  uint32_t* myWreckDirectionsPixels;
  // The DXT1 blocks last uploaded to the road and deployment masks.
  uint8_t* myRoadMaskBlocks;
  uint8_t* myDeploymentMaskBlocks;
  int myWreckDirectionsWidth;
  int myWreckDirectionsHeight;

protected:
  void FreeGridArrays();
  void BuildDarkeningBlocks();
  void EncodeRoadMask();
  // Steps of UpdateDarkening.
  bool ApplyNukes(uint8_t* someDirectionPixels, int aBytesPerPixel, bool* someDarkeningChanged,
                  bool* someDirectionChanged);
  bool ApplyWreckMaps(uint8_t* someDirectionPixels, int aBytesPerPixel, bool* someDarkeningChanged,
                      bool* someDirectionChanged);
  bool BurnWreckBlock(int aBlock, const uint8_t* someLookup, bool aNewFlag, uint8_t* someDirectionPixels,
                      int aBytesPerPixel);
  void LowerRoadUnderWreck(int aColumn, int aRow, const uint8_t* someLookup);
  void ClearUnderNewWrecks(const uint8_t* someLookup);
  void ApplyNukeVertex(const MapNuke& aNuke, int aColumn, int aRow, int aColumn0, int aColumn1, int aRow0, int aRow1,
                       uint8_t* someDirectionPixels, int aBytesPerPixel, bool* someDirectionChanged);
  void FillNuke(MapNuke& aNuke, const SYCO_GroundEffect& aDescription, float aRadius, const SYCO_WreckMap& aWreck);
  void UploadWreckDirections(const bool* someDirectionChanged);
  int8_t GetYByte(int aVertex) const;
  void ShowRigidMap();
  void ShowChangedBlocks();
};
