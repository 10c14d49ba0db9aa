// The terrain renderer: the ground data of Map plus the 8 x 8 tiles with their
// vertices, GPU buffers, textures, vertex programs and surfaces, in one of
// four landscape modes (0 editor low-end, 1 low-end, 2 high-end, 3 editor
// high-end). Set-up and height updates, frame drawing and surfaces live in
// map_renderer.cpp, _heightmap, _frame, _surfaces and _shaders; the tile
// LODs in _lods (their file in _lodfile, the editor's export in _lodexport)
// and the whole-map low-detail mesh in _bamlod.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "map.h"

#include <cstdint>

class KC_Image;
class KR_CustomShader;
class KR_IndexBuffer;
class KR_Render;
class KR_Surface;
class KR_SurfaceInstance;
class KR_SurfaceTextureList;
class KR_Texture;
class Zek;
class KR_VertexBuffer;
class KR_VertexShader;
struct KR_VertexShaderVariant;
class KR_View;
class PRLodTile;

// The CPU copy of one tile vertex (nine 32-bit words).
struct MapRendererVertex
{
  float myX, myY, myZ;
  uint32_t myNormal;        // PackNormal: x, y, z in bytes 0 to 2, byte 3 = 255
  uint32_t myTangent;       // high-end: PackVector4 of tangent and handedness; 0 otherwise
  float myU, myV;           // position inside the tile, 0 to 1
  uint32_t myDetailWeights; // red, green, blue: detail channels 1 to 3; alpha: specular weight
  uint32_t myBaseWeights;   // PackNormal of (channel 0, second detail map, remaining weight)
};
static_assert(sizeof(MapRendererVertex) == 36, "tile vertices are copied word for word");

class MapRendererTile
{
public:
  enum { NUM_LODS = 3, NUM_SUB_TILES = 4 };

  MapRendererTile();
  ~MapRendererTile();
  MapRendererTile(const MapRendererTile&) = delete;
  MapRendererTile& operator=(const MapRendererTile&) = delete;

  // Destroys the three GPU buffers (they are made again on the next draw).
  void DestroyBuffers();

  float myMinY;
  float myMaxY;
  int myCurrentLod;
  float myCenter[3];  // NaN until the vertices exist
  MapRendererVertex* myLodVerts[NUM_LODS];
  int myLodDimension[NUM_LODS];
  int myLodNumVerts[NUM_LODS];
  uint16_t* myLodIndices[NUM_LODS];  // level 0 of a full tile points at the map's shared list (not owned)
  int myLodNumIndices[NUM_LODS];
  uint16_t* myReducedToGrid;
  KR_VertexBuffer* myVertexBuffer;
  KR_VertexBuffer* myLightVertexBuffer;
  KR_IndexBuffer* myIndexBuffer;
  int myLodBaseVertex[NUM_LODS];
  int myLodFirstIndex[NUM_LODS];
  int myLightUploadFrame[NUM_LODS];
  MapRendererTile* mySubTiles[NUM_SUB_TILES];
  // Which level arrays the tile frees (levels may share arrays, and level 0
  // may use the renderer's shared index lists).
  bool myOwnsLodVerts[NUM_LODS];
  bool myOwnsLodIndices[NUM_LODS];
  bool myHasSubTiles;
  bool myIsSubTile;
  bool myBuffersDirtyFlag;
};

// What MapRenderer::Load is given (the editor fills it from the map's
// document, the game client from the mission).
struct MapRendererLoadSettings
{
  enum { NAME_SIZE = 256 };
  MapRendererLoadSettings();

  // The map record's members of the detail textures 1 to 3, the high-end
  // detail maps 1 to 3, the six tile factors (detail 1, detail 2, detail 3
  // X, Y, Z, W) and the four detail 3 mappings.
  static const char* const ourDetailTextureMembers[3];
  static const char* const ourHighendDetailMapMembers[3];
  static const char* const ourTileFactorMembers[6];
  static const char* const ourDetail3MappingMembers[4];
  // What the game data gives: the low-end surface file
  // ("myRenderFiles.myMapLowendSurface") and the deployment masks (texture,
  // tiling, colour) of "myDeploymentMask" and "myDeploymentMaskMM"; members
  // it lacks keep their values.
  void ReadGameData(const Zek* aGameData);

  int myMode;
  bool myWreckDirectionsRequestedFlag;
  KC_GrowingArray<KC_String> myMegaTextureTileNames;
  KC_GrowingArray<int> myTilesWithSubTiles;
  KC_String myLowendSurfaceFile;
  KC_String myDetailTextureFiles[3];
  KC_String myDetailMapFile;
  KC_String myDetailMapFile2;
  KC_String mySpecularWeightMapFile;
  KC_String myHeightmapLodFile;
  KC_String myLowDetailMeshSurface;
  KC_String myLowResGroundTexture;
  KC_String myHighendDetailMapFiles[3];
  KC_String myWreckTexture;
  KC_String myWreckObjectsTexture;
  KC_String myExplosionWreckTexture;
  float myDetailTileFactors[6];  // detail 1, detail 2, detail 3 X, Y, Z, W
  float myHighendSpecularExponent;
  int myDetail3Mappings[4];      // X, Y, Z, W: 0 top, 1 side, 2 front
  KC_GrowingArray<KC_String> myGroundExplosionBrushes;
  bool myWreckDirectionsInUseFlag;
  KC_String myDeploymentTexture;
  float myDeploymentTiling;
  float myDeploymentColor[3];
  KC_String myMegamapDeploymentTexture;
  float myMegamapDeploymentTiling;
  float myMegamapDeploymentColor[3];
};

// What the frame render reads from the view and the world to fill the 43
// vertex-program registers; filled by RenderTiles, or by a test.
struct MapRendererRegisterInputs
{
  float myWorldToCamera[4][4];  // row-vector convention, row 3 the translation
  float myProjection[4][4];
  float myFogStart;
  float myFogEnd;
  float myLightDirection[3];    // SYCO_Map's directional light
  float myCameraPosition[3];
  float myNear;
  float myFar;
  int myPlayfield[4];           // min column, min row, max column, max row
  float myFadeValue;
  float myFadeExponent;
};

class MapRenderer : public Map
{
public:
  enum
  {
    TILE_CELLS = 64,
    TILE_VERTS = TILE_CELLS + 1,
    TILE_NUM_VERTS = TILE_VERTS * TILE_VERTS,
    SUB_TILE_VERTS = TILE_CELLS / 2 + 1,
    NUM_TILES = 64,
    NUM_SUB_TILES = MapRendererTile::NUM_SUB_TILES,
    EDITOR_VERTEX_BUFFER_BYTES = TILE_NUM_VERTS * 44,
    NUM_EXPLOSION_INSTANCES = 10,
    NUM_TILE_TEXTURE_STAGES = 16,
    NUM_REGISTERS = 43,
  };
  enum Mode { MODE_EDITOR_LOWEND = 0, MODE_LOWEND = 1, MODE_HIGHEND = 2, MODE_EDITOR_HIGHEND = 3 };
  // The renderer's custom pixel-constant slots the terrain surfaces read.
  enum PixelSlot
  {
    PIXEL_SLOT_SPECULAR = 0,
    PIXEL_SLOT_LIGHT_DIRECTION = 1,
    PIXEL_SLOT_DEPLOYMENT = 2,
    PIXEL_SLOT_EXPLOSION_FADES = 3,  // to 5
  };

  // ---- Set-up (map_renderer.cpp) ----------------------------------------------------------------
  // False when a current map exists; otherwise the new renderer becomes the
  // current map (even when its Load fails) and Load's result is returned.
  static bool Create(const MapRendererLoadSettings& aSettings);
  static MapRenderer* GetInstance() { return ourMapRendererInstance; }

  MapRenderer();
  ~MapRenderer() override;

  bool Load(const MapRendererLoadSettings& aSettings);
  // The mode after the fall-backs of Load, for a requested mode.
  static int ChooseMode(int aRequestedMode, bool aHasLodFile, bool aHasHighendDetailMap, int aNumTextureStages,
                        int aPixelShaderMajorVersion);
  static bool HasVertexShader2();
  // What the device reports (shader model and texture stages); tests lower
  // them to reach the fall-backs.
  static int ourDeviceShaderMajorVersion;
  static int ourDeviceTextureStages;
  // "Landscape mode: ..." for the console.
  const char* GetModeText() const;
  static bool LandscapeModeCommand(char* aBuffer);

  void ResetStats() { ourFullResTileCount = 0; }
  void ReleaseSurfaces();
  void ReleaseDetailTextures();
  // aSubTile -1: all four.
  void ReleaseMegaTextureTile(int aTile, int aSubTile);
  void ReleaseOverlayTile(int aTile, int aSubTile);

  // ---- Heights, normals and buffers (map_renderer_heightmap.cpp) ----------------------------------
  bool UpdateHeightmap(const char* const someDetailMaps[2], const char* aWeightMapFile, const char* aLodFile,
                       bool aHeightsOnlyFlag, bool aRecomputeNormalsFlag);
  void ComputeNormals();
  bool CreateSharedIndexBuffers();
  bool CreateUnchangedLightmapBuffer();
  bool CreateTileBuffers(MapRendererTile& aTile);
  bool RefillSharedBuffers();

  // ---- Tile LODs (map_renderer_lods.cpp, the editor's export in map_renderer_lodexport.cpp) --------
  // Reads the terrain LOD file and gives every tile and sub-tile its reduced
  // levels; the file is checked whole first, so a false result (logged)
  // leaves the tiles as they were.
  bool LoadPRLods(const char* aLodFile);
  // Grid levels 1 .. aNumLods - 1 of the tile and its sub-tiles; aU0 .. aV1
  // is the tile's extent as fractions 0..1 of the map.
  void BuildMipLods(MapRendererTile& aTile, int aNumLods, float aU0, float aV0, float aU1, float aV1);
  void CreateSubTiles(MapRendererTile& aTile);
  // Always true; clearing the flag deletes the sub-tiles at once, setting it
  // creates nothing until CreateSubTiles runs.
  bool SetTileHasSubTiles(int aTileIndex, bool aFlag);
  // The editor's rebuild of one tile's sub-tiles and grid levels.
  void RebuildTileLods(int aTileIndex);
  bool FillTileBuffers(MapRendererTile& aTile);
  // The two reduced levels of one tile or sub-tile into aRecord.
  bool Editors_CalcPRLodTile(MapRendererTile& aNode, PRLodTile& aRecord);
  // Every tile's reduced levels, written to aPath beside the old file and
  // renamed over it; a failure keeps the old file.
  bool Editors_SaveLodsToDisk(const char* aPath);
  // How many worker threads the export reduces the tiles on (at most).
  static int ourLodExportThreads;

  // ---- Whole-map low-detail mesh (map_renderer_bamlod.cpp) ------------------------------------------
  bool CreateBamLod();
  void RenderBamLod();

  // ---- Vertex programs (map_renderer_shaders.cpp) -----------------------------------------------
  bool CreateD3DShaders();
  void DeleteD3DShaders();

  // ---- Surfaces and texture sets (map_renderer_surfaces.cpp) ------------------------------------
  bool ReloadDetailsAndWeightTexture(const char* aDetail1, const char* aDetail2, const char* aDetail3,
                                     const char* aHighendWeights1, const char* aHighendWeights2,
                                     const char* aHighendWeights3, const char* aWreck, const char* aWreckObjects,
                                     const char* anExplosionWreck, const char* aDeployment,
                                     const char* aMegamapDeployment);
  bool ReloadSurface();
  bool ReloadMegaTextureTile(const char* aName);
  // The tile and sub-tile a megatexture file name stands for; false when the
  // name holds no tile number or the numbers are outside 0..63 and 0..3.
  // *aSubOut is -1 for a name without a sub-tile number.
  static bool ParseMegaTextureTileName(const char* aName, int* aTileOut, int* aSubOut);
  bool LoadOverlayTextureTileFromImage(const KC_Image* anImage, int aTile, int aSubTile);
  bool LoadDetailMapOverride(const KC_Image* anImage0, const KC_Image* anImage1, const KC_Image* anImage2);
  void Editors_SetOverlayMode(int aMode);
  // 0 off, 1 non-alpha, 2 alpha: what the surface was last built with.
  int Editors_GetOverlayMode() const;
  void SelectTileTexture(KR_Texture* aTexture, bool aPreferLowresFlag, int aStage);
  // The current pass of the terrain's surface instance (-1 without one);
  // SetSurfacePass returns the pass it replaces.
  int GetSurfacePass() const;
  int SetSurfacePass(int aPass);
  // The alpha-mask mode: every tile at full detail with the surface
  // instance's current pass alone (no view culling, no wreck, explosion,
  // deployment or editor passes), as the GPU mask renderer reads the
  // terrain's cut-out from straight above. Returns the previous mode.
  bool SetAlphaMaskMode(bool anOnFlag);
  bool GetAlphaMaskMode() const { return myAlphaMaskModeFlag; }
  int GetDetailMipSkip() const;
  static int GetMegaTextureMipSkip();
  static bool StatsCommand(char* aBuffer);
  static bool PreviewLowendDetailsCommand(char* aBuffer);

  // ---- Frame (map_renderer_frame.cpp) -------------------------------------------------------------
  void Render() override;
  void UpdateVisibleBounds() override;
  void RenderTiles();
  // The level a tile is drawn at: aDistance is the camera's distance to its
  // centre, aDarkened / aSmallNuke its block's flags.
  int ChooseTileLod(float aDistance, float aLodScale, bool aDarkenedFlag, bool aSmallNukeFlag) const;
  // The 43 registers of the tile programs (explosion pairs empty).
  void FillRegisterBlock(const MapRendererRegisterInputs& someInputs, float someRegistersOut[NUM_REGISTERS][4]) const;
  // Register pairs 23 onward for up to 10 nukes of a block, starting at
  // aFirstNuke among its active ones; returns how many were written and
  // their fades.
  int FillExplosionRegisters(const MapDarkeningBlock& aBlock, int aFirstNuke, float someRegisters[NUM_REGISTERS][4],
                             float someFadesOut[NUM_EXPLOSION_INSTANCES]) const;

  // ---- Console values the frame reads (registered by the 3D render set-up) --------------------
  static bool ourUpdateAllDynVerts;
  static bool ourDebugNoLightColorUploads;
  static int ourDebugLodLevel;
  static float ourDepthBias;
  static float ourDepthBiasSlopeScale;
  static float ourZPlaneZBias;
  static bool ourRenderWreckPass;
  static bool ourRenderExplosionPasses;
  static bool ourDebugMap01Texgen;
  static float ourDebugExplosionFillOptimize;
  static float ourDebugHouseWreckGetYFactor;
  // The editor's terrain shading mode (0 textured, 1 Gouraud, 2 lighting) and
  // the 3D render's wireframe overlay option.
  static int ourEditorShadingMode;
  static bool ourWireframeOverlay;
  static int ourFullResTileCount;

  // ---- Fields --------------------------------------------------------------------------------
  uint16_t* myPRLodIndices64;
  uint32_t myNumPRLodIndices64;
  uint16_t* myPRLodIndices32;
  uint32_t myNumPRLodIndices32;
  MapRendererTile* myTiles;
  KR_SurfaceInstance* myExplosionSurfaceInstances[NUM_EXPLOSION_INSTANCES];
  KR_SurfaceInstance* myMegamapSurfaceInstance;
  KR_Texture* myMegaTextureTiles[NUM_TILES][NUM_SUB_TILES];
  KR_Texture* myOverlayTiles[NUM_TILES][NUM_SUB_TILES];
  KR_Texture* myDetailTextures[3];
  KR_Texture* myWreckTexture;
  KR_Texture* myWreckObjectsTexture;
  KR_Texture* myExplosionWreckTexture;
  KR_Texture* myHighendWeightTextures[3];
  KR_CustomShader* myMapRendererShader;
  KR_CustomShader* myHighendShader;
  KR_CustomShader* myLowendEditorsShader;
  KR_CustomShader* myHighendEditorsShader;
  KR_CustomShader* myMegamapShader;
  KR_CustomShader* myBamLodDepthShader;
  KR_CustomShader* myTexturedExplosionsShader;
  KR_CustomShader* myDeployZoneShader;
  KR_SurfaceInstance* myDepthTexSurfaceInstance;
  KR_IndexBuffer* myFullResIndexBuffer;
  KR_IndexBuffer* myHalfResIndexBuffer;
  uint16_t* myHalfResIndices;
  uint32_t myNumHalfResIndices;
  int myHalfResVertexCacheMisses;
  KR_VertexBuffer* myUnchangedLightmapVertexBuffer;
  int myUnchangedLightmapNumVerts;
  bool myBuffersLostFlag;
  bool myBamLodDirtyFlag;
  KR_VertexShaderVariant* myBamLodShader;
  KR_IndexBuffer* myBamLodIndexBuffer;
  KR_VertexBuffer* myBamLodVertexBuffer;
  KR_SurfaceInstance* myBamLodSurfaceInstance;
  int myBamLodNumVerts;
  int myBamLodNumTris;
  int myVertexCacheMisses;
  KC_Image* myTempWeightMap;
  bool myBamLodInReflectionFlag;
  bool myBamLodInMainViewFlag;
  int myNumLods;
  float myLod1Distance;
  float myLod2Distance;
  int myMode;
  bool myWreckDirectionsRequestedFlag;
  float myMeshMemoryBytes;
  float myGpuMeshMemoryBytes;
  float myTextureMemoryBytes;
  KR_SurfaceInstance* mySurfaceInstance;
  int myNormalSurfacePassIndex;
  int myDistantSurfacePassIndex;
  int myWreckPassIndex;
  int myTexturedExplosionWreckPassIndex;
  int myDeploymentZonePassIndex;
  int myMegamapDeploymentZonePassIndex;
  int myWireframePassIndex;
  int myGouraudPassIndex;
  int myEditorLightingPassIndex;
  // "AlphaMaskToRGBAPass" (high-end modes; -1 in low-end ones).
  int myAlphaMaskPassIndex;
  bool myAlphaMaskModeFlag;
  bool myNoFrustumSideCullFlag;
  bool myWireframePassFlag;
  bool myEditorLightingPassFlag;
  float myDetailTileFactors[6];
  float mySpecularExponent;
  float myDetail3Mapping[3][4];
  KC_String mySurfaceDefines;
  bool myMegamapFlag;
  bool myVeryLowQualityFlag;
  // Set by the 3D render while it draws the same frame number again: light
  // streams are uploaded even when their frame stamp matches.
  bool myRedrawSameFrameFlag;
  // The tile and sub-tile being drawn (their texture slots).
  int myCurrentTileNumber;
  int myCurrentSubTileNumber;
  // The vertex shader that made myBamLodShader (it takes the variant back).
  KR_VertexShader* myBamLodShaderOwner;

protected:
  static MapRenderer* ourMapRendererInstance;

  // Reload callbacks: they only set flags the next draw acts on.
  static bool SharedBuffersLost(KR_VertexBuffer* aBuffer, void* aUserData);
  static bool SharedIndexBuffersLost(KR_IndexBuffer* aBuffer, void* aUserData);
  static bool TileVertexBuffersLost(KR_VertexBuffer* aBuffer, void* aUserData);
  static bool TileIndexBuffersLost(KR_IndexBuffer* aBuffer, void* aUserData);
  static bool BamLodIndexBufferLost(KR_IndexBuffer* aBuffer, void* aUserData);
  static bool BamLodVertexBufferLost(KR_VertexBuffer* aBuffer, void* aUserData);

  // Steps of the tile LODs.
  void BuildGridLevel(MapRendererTile& aTile, int aLevel, float aU0, float aV0, float aU1, float aV1);
  void ApplyReducedLods(MapRendererTile& aNode, const PRLodTile& aRecord);
  bool BuildPRLodIndexLists();

  // Steps of ReloadSurface.
  void FillStageLists(KR_SurfaceTextureList* someLists, bool aHighendFlag, bool aPs20Flag) const;
  void FindSurfacePasses(KR_Surface& aSurface, bool aHighendFlag);
  void LoadMegamapSurface();
  // Steps of Load and UpdateHeightmap.
  bool ChooseLoadMode(MapRendererLoadSettings& someSettings);
  bool InitGroundAndMasks(const MapRendererLoadSettings& someSettings);
  bool LoadTerrainResources(const MapRendererLoadSettings& someSettings);
  void ApplyTextureDefaults(MapRendererLoadSettings& someSettings) const;
  void SetupDetailMappings(const MapRendererLoadSettings& someSettings);
  bool CreateTiles(const MapRendererLoadSettings& someSettings);
  bool SetupBamLod(const MapRendererLoadSettings& someSettings);
  void FillTileVertices(MapRendererTile& aTile, int aColumn, int aRow, const KC_Image* aDetailMap,
                        const KC_Image* aDetailMap2, bool aHeightsOnlyFlag);
  bool LoadHeightmapInputs(const char* const someDetailMaps[2], const char* aWeightMapFile, KC_Image*& aDetail,
                           KC_Image*& aDetail2);
  void FillLevel0Vertices(const KC_Image* aDetail, const KC_Image* aDetail2, bool aHeightsOnlyFlag);
  bool BuildReducedLevels(const char* aLodFile, bool aGameModeFlag);
  void DeleteTiles();
  uint64_t CountTextureMemory() const;

  // Steps of RenderTiles.
  struct FrameState;
  struct VisibleTiles;
  void FindVisibleTiles(const KR_View& aView, VisibleTiles& someTiles) const;
  void CullVisibleTiles(VisibleTiles& someTiles, float aLodScale);
  void TakeAllTilesAtFullDetail(VisibleTiles& someTiles);
  void ApplyTerrainStates(KR_Render& aRender) const;
  void ChooseFrameShader(FrameState& aState, bool aGameModeFlag);
  void FillFrameInputs(const KR_View& aView, const VisibleTiles& someTiles, float aFar,
                       MapRendererRegisterInputs& someInputs) const;
  void UpdateDeploymentFade();
  void ChooseFrameSurface(FrameState& aState);
  void DrawVisibleTiles(FrameState& aState, const VisibleTiles& someTiles, bool aGameModeFlag);
  void DrawEditorTile(FrameState& aState, MapRendererTile& aTile, int aFirstVertex, int aLevel);
  bool DrawGameTile(FrameState& aState, MapRendererTile& aTile, int aBlock, int aFirstVertex, int aLevel);
  bool UploadLightStream(MapRendererTile& aTile, int aFirstVertex, int aLevel);
  void DrawGameTilePass(FrameState& aState, MapRendererTile& aTile, int aLevel, bool anOwnLightFlag);
};
