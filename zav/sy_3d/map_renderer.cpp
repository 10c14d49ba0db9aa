/*
 * Sets up and tears down the landscape renderer: the single instance, its grid of tiles, the
 * landscape mode, and the textures, surfaces and shaders it draws with. Create makes the renderer,
 * registers it as Map::ourInstance and runs Load, which goes from the mode through texture
 * defaults, ground data, tiles and vertices to the terrain resources and, in the game modes, the
 * whole-map low-detail mesh. The steps share one private copy of the settings, so a fall-back or
 * default set early is seen by the later ones. A failing step ends Load with false and leaves what
 * was already made to the destructor. The lost-buffer callbacks rebuild nothing; they raise a
 * dirty flag on the renderer or on one tile.
 */
#include "map_renderer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kr_customshader.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_surfacetexturelist.h"
#include "kr_vertex.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexshader.h"
#include "sy3d_render.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Set by the constructor, which asserts that it was null, and cleared by the destructor.
// LandscapeModeCommand takes null to mean that no landscape is loaded.
MapRenderer* MapRenderer::ourMapRendererInstance = nullptr;
int MapRenderer::ourFullResTileCount = 0;
// This version and the 8 texture stages below are exactly the least that ChooseMode asks for the
// high-end mode, so that mode stays open until a lower value is set.
int MapRenderer::ourDeviceShaderMajorVersion = 2;
int MapRenderer::ourDeviceTextureStages = 8;

// ---- Tiles --------------------------------------------------------------------------------------

MapRendererTile::MapRendererTile()
  : myMinY(0.0f), myMaxY(0.0f), myCurrentLod(0), myReducedToGrid(nullptr), myVertexBuffer(nullptr),
    myLightVertexBuffer(nullptr), myIndexBuffer(nullptr), myHasSubTiles(false), myIsSubTile(false),
    myBuffersDirtyFlag(true)
{
  // NaN marks a centre not yet set. It compares unequal to everything, itself included, so a
  // distance worked out from it passes no less-than or greater-than test.
  myCenter[0] = myCenter[1] = myCenter[2] = NAN;
  for (int i = 0; i < NUM_LODS; ++i)
  {
    myLodVerts[i] = nullptr;
    myLodDimension[i] = 0;
    myLodNumVerts[i] = 0;
    myLodIndices[i] = nullptr;
    myLodNumIndices[i] = 0;
    myLodBaseVertex[i] = 0;
    myLodFirstIndex[i] = 0;
    myLightUploadFrame[i] = -1;
    // Arrays count as borrowed until a flag here says otherwise. The destructor frees only the
    // flagged ones, so code that stores an array made for this tile alone must raise the flag, and
    // code that shares one must not.
    myOwnsLodVerts[i] = false;
    myOwnsLodIndices[i] = false;
  }
  for (MapRendererTile*& locSub : mySubTiles)
    locSub = nullptr;
}

// Frees the tile and, through the delete of each sub-tile, the tree below it. Arrays the tile does
// not own are left to their holder.
MapRendererTile::~MapRendererTile()
{
  for (int i = 0; i < NUM_LODS; ++i)
  {
    if (myOwnsLodVerts[i])
      delete[] myLodVerts[i];
    if (myOwnsLodIndices[i])
      delete[] myLodIndices[i];
  }
  delete[] myReducedToGrid;
  DestroyBuffers();
  for (MapRendererTile*& locSub : mySubTiles)
  {
    delete locSub;
    locSub = nullptr;
  }
}

// Nulls the pointers as it frees them, so it may run any number of times before the destructor
// calls it again. The dirty flag goes up because the tile then has no buffers left.
void MapRendererTile::DestroyBuffers()
{
  delete myVertexBuffer;
  delete myLightVertexBuffer;
  delete myIndexBuffer;
  myVertexBuffer = nullptr;
  myLightVertexBuffer = nullptr;
  myIndexBuffer = nullptr;
  myBuffersDirtyFlag = true;
}

// ---- Settings -------------------------------------------------------------------------------------

MapRendererLoadSettings::MapRendererLoadSettings()
  : myMode(1), myWreckDirectionsRequestedFlag(false), myMegaTextureTileNames(8, 8), myTilesWithSubTiles(2, 8),
    myHighendSpecularExponent(8.0f), myGroundExplosionBrushes(2, 2), myWreckDirectionsInUseFlag(false),
    myDeploymentTiling(1.0f), myMegamapDeploymentTiling(1.0f)
{
  for (float& locFactor : myDetailTileFactors)
    locFactor = 1.0f;
  // Mapping 0 is a valid choice in SetupDetailMappings, so settings left untouched pass that step
  // without an error.
  for (int& locMapping : myDetail3Mappings)
    locMapping = 0;
  for (int i = 0; i < 3; ++i)
  {
    myDeploymentColor[i] = 255.0f;
    myMegamapDeploymentColor[i] = 255.0f;
  }
}

const char* const MapRendererLoadSettings::ourDetailTextureMembers[3] = {"myDetailTextureFile", "myDetailTextureFile2",
                                                                          "myDetailTextureFile3"};
const char* const MapRendererLoadSettings::ourHighendDetailMapMembers[3] = {
  "myHighendDetailMapFile1", "myHighendDetailMapFile2", "myHighendDetailMapFile3"};
// The order follows myDetailTileFactors: 0 and 1 belong to the first two detail textures, 2 to 5
// to the channels X to W of the third. SetupDetailMappings relies on this when it reads element 2
// + k.
const char* const MapRendererLoadSettings::ourTileFactorMembers[6] = {
  "myDetailTexture1TileFactor",  "myDetailTexture2TileFactor",  "myDetailTexture3TileFactorX",
  "myDetailTexture3TileFactorY", "myDetailTexture3TileFactorZ", "myDetailTexture3TileFactorW"};
const char* const MapRendererLoadSettings::ourDetail3MappingMembers[4] = {
  "myHighendDetail3MappingX", "myHighendDetail3MappingY", "myHighendDetail3MappingZ", "myHighendDetail3MappingW"};

// Overwrites just the settings that the game data names. A missing mask or member keeps the value
// it had, so a colour given only in red changes one channel of three. Null data changes nothing.
void MapRendererLoadSettings::ReadGameData(const Zek* aGameData)
{
  if (!aGameData)
    return;
  if (const char* locSurface = aGameData->GetMemberValue("myRenderFiles.myMapLowendSurface", 0))
    myLowendSurfaceFile = locSurface;
  struct Mask
  {
    const char* myName;
    float* myTiling;
    float* myColor;
    KC_String* myTexture;
  };
  // Each row points into this object's own fields, so one loop fills both the plain and the
  // megamap set.
  const Mask locMasks[2] = {
    {"myDeploymentMask", &myDeploymentTiling, myDeploymentColor, &myDeploymentTexture},
    {"myDeploymentMaskMM", &myMegamapDeploymentTiling, myMegamapDeploymentColor, &myMegamapDeploymentTexture}};
  static const char* const locColors[3] = {"myColor.myR", "myColor.myG", "myColor.myB"};
  for (const Mask& m : locMasks)
  {
    const Zek* locMask = aGameData->GetMember(m.myName, 0);
    if (!locMask)
      continue;
    if (const char* locTiling = locMask->GetMemberValue("myTilingFactor", 0))
      *m.myTiling = KC_AtoF(locTiling);
    for (int c = 0; c < 3; ++c)
      if (const char* locColor = locMask->GetMemberValue(locColors[c], 0))
        m.myColor[c] = KC_AtoF(locColor);
    if (const char* locTexture = locMask->GetMemberValue("myTexture", 0))
      *m.myTexture = locTexture;
  }
}

// ---- Construction ----------------------------------------------------------------------------------

MapRenderer::MapRenderer()
  : myPRLodIndices64(nullptr), myNumPRLodIndices64(0), myPRLodIndices32(nullptr), myNumPRLodIndices32(0),
    myTiles(nullptr), myMegamapSurfaceInstance(nullptr), myWreckTexture(nullptr), myWreckObjectsTexture(nullptr),
    myExplosionWreckTexture(nullptr), myMapRendererShader(nullptr), myHighendShader(nullptr),
    myLowendEditorsShader(nullptr), myHighendEditorsShader(nullptr), myMegamapShader(nullptr),
    myBamLodDepthShader(nullptr), myTexturedExplosionsShader(nullptr), myDeployZoneShader(nullptr),
    myDepthTexSurfaceInstance(nullptr), myFullResIndexBuffer(nullptr), myHalfResIndexBuffer(nullptr),
    myHalfResIndices(nullptr), myNumHalfResIndices(0), myHalfResVertexCacheMisses(0),
    myUnchangedLightmapVertexBuffer(nullptr), myUnchangedLightmapNumVerts(0), myBuffersLostFlag(true),
    myBamLodDirtyFlag(true), myBamLodShader(nullptr), myBamLodIndexBuffer(nullptr), myBamLodVertexBuffer(nullptr),
    myBamLodSurfaceInstance(nullptr), myBamLodNumVerts(0), myBamLodNumTris(0), myVertexCacheMisses(0),
    myTempWeightMap(nullptr), myBamLodInReflectionFlag(true), myBamLodInMainViewFlag(false), myNumLods(3),
    myLod1Distance(178.75f), myLod2Distance(426.25f), myMode(MODE_LOWEND), myWreckDirectionsRequestedFlag(false),
    myMeshMemoryBytes(0.0f), myGpuMeshMemoryBytes(0.0f), myTextureMemoryBytes(0.0f), mySurfaceInstance(nullptr),
    myNormalSurfacePassIndex(-1), myDistantSurfacePassIndex(-1), myWreckPassIndex(-1),
    myTexturedExplosionWreckPassIndex(-1), myDeploymentZonePassIndex(-1), myMegamapDeploymentZonePassIndex(-1),
    myWireframePassIndex(-1), myGouraudPassIndex(-1), myEditorLightingPassIndex(-1), myAlphaMaskPassIndex(-1),
    myAlphaMaskModeFlag(false), myNoFrustumSideCullFlag(false), myWireframePassFlag(false),
    myEditorLightingPassFlag(false), mySpecularExponent(8.0f), myMegamapFlag(false),
    myVeryLowQualityFlag(false), myRedrawSameFrameFlag(false), myCurrentTileNumber(0), myCurrentSubTileNumber(0), myBamLodShaderOwner(nullptr)
{
  // Tested before the assignment below, which would replace an earlier renderer in the static
  // pointer.
  KC_ASSERT(ourMapRendererInstance == NULL);
  ourMapRendererInstance = this;
  for (KR_SurfaceInstance*& locInstance : myExplosionSurfaceInstances)
    locInstance = nullptr;
  // The release methods and CountTextureMemory go through texture slots by null test, so the slots
  // have to start null.
  memset(myMegaTextureTiles, 0, sizeof(myMegaTextureTiles));
  memset(myOverlayTiles, 0, sizeof(myOverlayTiles));
  for (int i = 0; i < 3; ++i)
  {
    myDetailTextures[i] = nullptr;
    myHighendWeightTextures[i] = nullptr;
  }
  // Unset until Load: the detail-3 factors and the mapping.
  myDetailTileFactors[0] = myDetailTileFactors[1] = 1.0f;
  // Bytes of 0xFF make each float a NaN. Elements 2 to 5 are the four detail-3 factors; 0 and 1
  // already have a usable 1.
  memset(myDetailTileFactors + 2, 0xFF, 4 * sizeof(float));
  memset(myDetail3Mapping, 0xFF, sizeof(myDetail3Mapping));
  // One half-resolution quad covers two cells a side and takes two triangles of three indices. A
  // tile of 64 cells would have 32 x 32 quads and so 6144 indices.
  const int locQuads = TILE_CELLS / 2;
  myHalfResIndices = new uint16_t[6 * locQuads * locQuads];
  BuildTileIndexList(myHalfResIndices, myNumHalfResIndices, true, locQuads);
}

MapRenderer::~MapRenderer()
{
  DeleteD3DShaders();
  delete myDepthTexSurfaceInstance;
  myDepthTexSurfaceInstance = nullptr;
  // The variant goes back to the factory that made it instead of through delete, so the owner
  // pointer must be kept until here.
  if (myBamLodShader && myBamLodShaderOwner)
    myBamLodShaderOwner->ReleaseVariant(myBamLodShader);
  myBamLodShader = nullptr;
  myBamLodShaderOwner = nullptr;
  delete myBamLodIndexBuffer;
  delete myBamLodVertexBuffer;
  delete myBamLodSurfaceInstance;
  delete[] myHalfResIndices;
  delete myFullResIndexBuffer;
  delete myHalfResIndexBuffer;
  delete myUnchangedLightmapVertexBuffer;
  DeleteTiles();
  delete[] myPRLodIndices64;
  delete[] myPRLodIndices32;
  ReleaseSurfaces();
  for (int t = 0; t < NUM_TILES; ++t)
  {
    // -1 releases the tile's sub-tiles in one call. ReleaseOverlayTile takes no such value, hence
    // the inner loop.
    ReleaseMegaTextureTile(t, -1);
    for (int s = 0; s < NUM_SUB_TILES; ++s)
      ReleaseOverlayTile(t, s);
  }
  ReleaseDetailTextures();
  delete myTempWeightMap;
  ourMapRendererInstance = nullptr;
}

void MapRenderer::DeleteTiles()
{
  // The array delete runs each tile's destructor, which frees its buffers and sub-tiles.
  delete[] myTiles;
  myTiles = nullptr;
}

// Makes the renderer and loads it. False means either that a map already exists or that Load
// failed. After a failed Load the renderer stays in Map::ourInstance, and a further Create is
// refused for as long as it is there.
bool MapRenderer::Create(const MapRendererLoadSettings& aSettings)
{
  if (Map::ourInstance)
    return false;
  MapRenderer* locRenderer = new MapRenderer();
  // Registered before Load runs, so code called from Load can already reach the map through the
  // static pointer.
  Map::ourInstance = locRenderer;
  return locRenderer->Load(aSettings);
}

// ---- Mode ---------------------------------------------------------------------------------------------

int MapRenderer::ChooseMode(int aRequestedMode, bool aHasLodFile, bool aHasHighendDetailMap, int aNumTextureStages,
                            int aPixelShaderMajorVersion)
{
  // The tests below run in a row, each on the result of the one before. A high-end request without
  // a LOD file becomes the high-end editor, and if the high-end detail map is missing too, that
  // becomes the low-end editor.
  int locMode = aRequestedMode;
  // Only the game modes fall back; the editor modes stay as asked.
  if (locMode != MODE_LOWEND && locMode != MODE_HIGHEND)
    return locMode;
  if (!aHasLodFile)
    locMode = locMode == MODE_LOWEND ? MODE_EDITOR_LOWEND : MODE_EDITOR_HIGHEND;
  // Asks about the high-end editor as well, because the test above may just have chosen it.
  if ((locMode == MODE_HIGHEND || locMode == MODE_EDITOR_HIGHEND) && !aHasHighendDetailMap)
    locMode = locMode == MODE_HIGHEND ? MODE_LOWEND : MODE_EDITOR_LOWEND;
  if ((locMode == MODE_HIGHEND || locMode == MODE_EDITOR_HIGHEND) &&
      (aNumTextureStages < 8 || aPixelShaderMajorVersion < 2))
    locMode = locMode == MODE_HIGHEND ? MODE_LOWEND : MODE_EDITOR_LOWEND;
  return locMode;
}

bool MapRenderer::HasVertexShader2()
{
  // Without a renderer the answer is false, whatever the version says.
  return KR_Render::GetInstance() && ourDeviceShaderMajorVersion >= 2;
}

const char* MapRenderer::GetModeText() const
{
  switch (myMode)
  {
  case MODE_EDITOR_LOWEND:
    return "Landscape mode: Editor (lowend)";
  case MODE_LOWEND:
    return "Landscape mode: Lowend";
  case MODE_HIGHEND:
    return "Landscape mode: Highend";
  case MODE_EDITOR_HIGHEND:
    return "Landscape mode: Editor (Highend)";
  default:
    return "Landscape mode: unknown";
  }
}

bool MapRenderer::LandscapeModeCommand(char* aBuffer)
{
  // False is kept for a missing buffer; a landscape that is not loaded still answers with a text
  // and true.
  if (!aBuffer)
    return false;
  if (!ourMapRendererInstance)
  {
    strcpy(aBuffer, "Landscape not loaded!");
    return true;
  }
  strcpy(aBuffer, ourMapRendererInstance->GetModeText());
  return true;
}

// ---- Load ----------------------------------------------------------------------------------------------

void MapRenderer::ApplyTextureDefaults(MapRendererLoadSettings& someSettings) const
{
  // Fills the empty names in the settings copy that Load works on. It has to run before
  // LoadTerrainResources passes the names on.
  for (KC_String& locName : someSettings.myDetailTextureFiles)
  {
    if (locName.IsEmpty())
      locName = "surfaces/textures/gray.tga";
  }
  if (someSettings.myWreckTexture.IsEmpty())
    someSettings.myWreckTexture = "surfaces/textures/bad";
  if (someSettings.myWreckObjectsTexture.IsEmpty())
    someSettings.myWreckObjectsTexture = "ground/default_housewrecktexture.dds";
  if (someSettings.myExplosionWreckTexture.IsEmpty())
    someSettings.myExplosionWreckTexture = "ground/explosionbrushes/explosion_atlas_texture";
}

void MapRenderer::SetupDetailMappings(const MapRendererLoadSettings& someSettings)
{
  for (int i = 0; i < 6; ++i)
    myDetailTileFactors[i] = someSettings.myDetailTileFactors[i];
  mySpecularExponent = someSettings.myHighendSpecularExponent;
  // Below 2 the exponent returns to the default of 8, not to 2, while above 32 it is cut off: 1
  // gives 8 and 40 gives 32.
  if (mySpecularExponent < 2.0f)
    mySpecularExponent = 8.0f;
  else if (mySpecularExponent > 32.0f)
    mySpecularExponent = 32.0f;
  memset(myDetail3Mapping, 0, sizeof(myDetail3Mapping));
  for (int k = 0; k < 4; ++k)
  {
    // The row is the mapping and the column the channel: mapping 2 for channel 1 sets [2][1] to 1.
    // A value out of range is logged and leaves its column at zero, but does not stop the load.
    const int locMapping = someSettings.myDetail3Mappings[k];
    if (locMapping >= 0 && locMapping <= 2)
      myDetail3Mapping[locMapping][k] = 1.0f;
    else
      KC_ERROR("REZUVID: Detail texture 3 channel %d has the mapping %d; only 0, 1 and 2 exist", k, locMapping);
  }
  // Emptied first because the loop below appends; a second set-up would otherwise keep the old
  // defines. Outside the high-end mode the string stays empty, so myMode must be chosen before
  // this runs.
  mySurfaceDefines.Clear();
  if (myMode != MODE_HIGHEND)
    return;
  // Channels Y, Z and W share X's sample when they map and tile alike.
  static const char* const locDefines[3] = {"OPTIMIZE_DONT_SAMPLE_DETAILS3_G,", "OPTIMIZE_DONT_SAMPLE_DETAILS3_B,",
                                            "OPTIMIZE_DONT_SAMPLE_DETAILS3_A,"};
  for (int k = 1; k < 4; ++k)
  {
    // Factors less than 0.1 apart count as equal. With the same mapping, 4 and 4.05 share a sample
    // and add the define, while 4 and 4.2 keep their own.
    const bool locOwnSample = someSettings.myDetail3Mappings[k] != someSettings.myDetail3Mappings[0] ||
                              fabsf(someSettings.myDetailTileFactors[2 + k] - someSettings.myDetailTileFactors[2]) >= 0.1f;
    if (!locOwnSample)
      mySurfaceDefines += locDefines[k - 1];
  }
}

bool MapRenderer::CreateTiles(const MapRendererLoadSettings& someSettings)
{
  // The old tiles go first. Load must have set the two tile dimensions by now, since they size the
  // new array and bound the indices below.
  DeleteTiles();
  myTiles = new MapRendererTile[myTileDimensionX * myTileDimensionZ];
  for (int i = 0; i < someSettings.myTilesWithSubTiles.Count(); ++i)
  {
    const int locIndex = someSettings.myTilesWithSubTiles[i];
    // A map tile list longer than the grid names tiles that do not exist.
    if (locIndex < 0 || locIndex >= int(myTileDimensionX * myTileDimensionZ))
    {
      KC_ERROR("REZUVID: The map names tile %d as split into sub-tiles; only tiles 0 to %d exist, it is left whole",
               locIndex, int(myTileDimensionX * myTileDimensionZ) - 1);
      continue;
    }
    // Only the flag is raised here; the sub-tile pointers are still null from the tile's
    // constructor.
    myTiles[locIndex].myHasSubTiles = true;
  }
  return true;
}

// In Load: the landscape mode and its fall-backs; false (and
// the error logged) for a mode that does not exist.
bool MapRenderer::ChooseLoadMode(MapRendererLoadSettings& someSettings)
{
  myVeryLowQualityFlag = SY3D_Render::IsVeryLowQuality();
  myWreckDirectionsRequestedFlag = someSettings.myWreckDirectionsRequestedFlag;
  // The fall-backs look at whether file names are given, not at whether the files can be read. A
  // file that fails to load later does not change the mode again.
  myMode = ChooseMode(someSettings.myMode, !someSettings.myHeightmapLodFile.IsEmpty(),
                      !someSettings.myHighendDetailMapFiles[0].IsEmpty(), ourDeviceTextureStages,
                      ourDeviceShaderMajorVersion);
  // Decided on the mode after its fall-backs, so a high-end request that ended lower does not
  // claim the directions.
  if (myMode == MODE_HIGHEND)
    someSettings.myWreckDirectionsInUseFlag = true;
  static const char* const locModeLines[4] = {"ZAVLandscape: Lowend (editor)", "ZAVLandscape: Lowend",
                                              "ZAVLandscape: Highend", "ZAVLandscape: Highend (editor)"};
  // ChooseMode hands unknown modes through, so they are stopped here, before myMode indexes the
  // table. The order of the table follows the mode numbers 0 to 3.
  if (myMode < 0 || myMode > 3)
  {
    KC_ERROR("TECHTEAM: MapRenderer::Load was asked for landscape mode %d; only 0 to 3 exist", myMode);
    return false;
  }
  KC_DEBUG("%s", locModeLines[myMode]);
  return true;
}

// In Load: the ground data, the road and deployment masks and, in
// the high-end mode, the wreck directions.
bool MapRenderer::InitGroundAndMasks(const MapRendererLoadSettings& someSettings)
{
  if (!Map::Init())
    return false;
  UpdateRoadMask(nullptr, ROAD_MASK_SIZE, ROAD_MASK_SIZE);
  UpdateDeploymentMask(nullptr);
  myDeploymentTiling = someSettings.myDeploymentTiling;
  myMegamapDeploymentTiling = someSettings.myMegamapDeploymentTiling;
  for (int i = 0; i < 3; ++i)
  {
    myDeploymentColor[i] = someSettings.myDeploymentColor[i];
    myMegamapDeploymentColor[i] = someSettings.myMegamapDeploymentColor[i];
  }
  // The high-end editor is left out: it gets no wreck directions texture here.
  if (myMode == MODE_HIGHEND)
    CreateWreckDirectionsTexture(myWreckDirectionsRequestedFlag);
  return true;
}

// In Load: the programs, the detail and weight textures, the
// surface and the megatexture tiles.
bool MapRenderer::LoadTerrainResources(const MapRendererLoadSettings& someSettings)
{
  // The first failure among shaders, textures and surface ends the load.
  if (!CreateD3DShaders())
    return false;
  if (!ReloadDetailsAndWeightTexture(someSettings.myDetailTextureFiles[0], someSettings.myDetailTextureFiles[1],
                                     someSettings.myDetailTextureFiles[2], someSettings.myHighendDetailMapFiles[0],
                                     someSettings.myHighendDetailMapFiles[1], someSettings.myHighendDetailMapFiles[2],
                                     someSettings.myWreckTexture, someSettings.myWreckObjectsTexture,
                                     someSettings.myExplosionWreckTexture, someSettings.myDeploymentTexture,
                                     someSettings.myMegamapDeploymentTexture))
    return false;
  if (!ReloadSurface())
  {
    KC_ERROR("Failed to reload surface!!");
    return false;
  }
  // The outcome of a megatexture tile is not looked at, so a single one cannot fail the load.
  for (int i = 0; i < someSettings.myMegaTextureTileNames.Count(); ++i)
    ReloadMegaTextureTile(someSettings.myMegaTextureTileNames[i]);
  return true;
}

// The order matters: the mode decides the surface defines and the wreck directions, the grid
// dimensions size the tile array, and the tiles must exist before UpdateHeightmap is called for
// their vertices. False leaves a partly loaded renderer behind.
bool MapRenderer::Load(const MapRendererLoadSettings& aSettings)
{
  // The steps write defaults and fall-backs into the settings, so they work on a copy and the
  // caller's stay as they were.
  MapRendererLoadSettings locSettings = aSettings;
  // 1-3. Mode and its fall-backs.
  if (!ChooseLoadMode(locSettings))
    return false;
  // 4-5. Texture defaults, tile factors and detail mappings.
  ApplyTextureDefaults(locSettings);
  SetupDetailMappings(locSettings);
  // 6. Ground data and masks.
  if (!InitGroundAndMasks(locSettings))
    return false;

  // 7. Grid and dynamic buffers.
  myTileDimensionX = myTileDimensionZ = BLOCKS_PER_SIDE;
  KR_Render* locRender = KR_Render::GetInstance();
  // 513 heights a side enclose 512 cells. The test comes after InitGroundAndMasks, which runs
  // Map::Init.
  if (myTotalWidth != 513 || myTotalHeight != 513)
  {
    KC_ERROR("TECHTEAM: MapRenderer::Load needs a 513 x 513 height grid, the map has %u x %u", myTotalWidth,
             myTotalHeight);
    return false;
  }
  // The null test stands first in the chain, so the reservations are tried only with a renderer.
  // The index buffer has to take the index list of one whole tile.
  if (!locRender || !locRender->ReserveDynamicIndexBuffer(int(myNumTileIndices)) ||
      !locRender->ReserveDynamicVertexBuffer(EDITOR_VERTEX_BUFFER_BYTES))
  {
    KC_ERROR("TECHTEAM: MapRenderer::Load could not reserve the renderer's dynamic buffers for one tile");
    return false;
  }

  // 8-9. Tiles and their vertices.
  CreateTiles(locSettings);
  const char* locDetailMaps[2] = {locSettings.myDetailMapFile, locSettings.myDetailMapFile2};
  if (!UpdateHeightmap(locDetailMaps, locSettings.mySpecularWeightMapFile, locSettings.myHeightmapLodFile, false,
                       false))
  {
    KC_ERROR("TECHTEAM: Failed to create vertices.");
    return false;
  }
  // 10-12. Programs, textures, surfaces and megatexture tiles.
  if (!LoadTerrainResources(locSettings))
    return false;

  // 13. The whole-map low-detail mesh of the game modes.
  if ((myMode == MODE_LOWEND || myMode == MODE_HIGHEND) && !SetupBamLod(locSettings))
    return false;

  // 14-15. Debug level, low-detail mesh use, statistics.
  ourDebugLodLevel = -1;
  myBamLodInReflectionFlag = true;
  myBamLodInMainViewFlag = false;
  // Counted near the end, once the textures are loaded; counted earlier, their slots would still
  // be null and add nothing.
  myTextureMemoryBytes = float(CountTextureMemory());
  myVertexCacheMisses = locRender->CountVertexCacheMisses(myTileIndices, int(myNumTileIndices));
  myHalfResVertexCacheMisses = locRender->CountVertexCacheMisses(myHalfResIndices, int(myNumHalfResIndices));
  return true;
}

// Missing names or a missing surface are logged and the load goes on without the low-detail mesh's
// surface. Only a shader that cannot be made returns false and with it fails Load.
bool MapRenderer::SetupBamLod(const MapRendererLoadSettings& someSettings)
{
  myBamLodShader = nullptr;
  myBamLodSurfaceInstance = nullptr;
  if (someSettings.myLowResGroundTexture.IsEmpty() || someSettings.myLowDetailMeshSurface.IsEmpty())
  {
    KC_ERROR("REZUVID: Texture missing for bam LOD, to fix this DO A FULL TEXTURE GENERATION IN ZAVEd!");
    return true;
  }
  KR_VertexShader* locFactory = KR_VertexShader::GetDefaultShader();
  // With no factory the shader stays null and ends in the same error as a failed variant.
  if (locFactory)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.myXYZW = KR_VertexShaderSetupData::XYZ_TRANSFORM_NORMAL;
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
    locSetup.myNumStreams = 1;
    locSetup.myNumTextureStages = 1;
    myBamLodShader = locFactory->CreateVariant(locSetup);
    // The owner is noted only together with a variant, for the ReleaseVariant call in the
    // destructor.
    myBamLodShaderOwner = myBamLodShader ? locFactory : nullptr;
  }
  if (!myBamLodShader)
  {
    KC_ERROR("TECHTEAM: Failed to create bam lod base shader.");
    return false;
  }
  // A ground colour map already in the texture cache is preferred to the low-resolution file named
  // in the settings.
  const char* locTexture =
    KR_Texture::FindCached("$GROUNDCOLORMAP") ? "$GROUNDCOLORMAP" : someSettings.myLowResGroundTexture.GetString();
  KR_SurfaceTextureList locList;
  locList.SetTextureName(locTexture);
  myBamLodSurfaceInstance = KR_Surface::GetInstanceByName(someSettings.myLowDetailMeshSurface, 1, &locList);
  if (!myBamLodSurfaceInstance)
    KC_ERROR("REZUVID: Failed to load bam lod surface. '%s' using '%s'. Re-export or Generate Properties!",
             someSettings.myLowDetailMeshSurface.GetString(), locTexture);
  return true;
}

// An estimate at 4 bytes a pixel of the allocated size: 1024 x 1024 counts as 4194304 bytes. Empty
// slots add nothing, and the overlay and deployment textures are not part of the sum.
uint64_t MapRenderer::CountTextureMemory() const
{
  uint64_t locBytes = 0;
  auto locAdd = [&locBytes](const KR_Texture* aTexture) {
    if (aTexture)
      locBytes += uint64_t(aTexture->GetAllocatedWidth()) * uint64_t(aTexture->GetAllocatedHeight()) * 4u;
  };
  for (int t = 0; t < NUM_TILES; ++t)
    for (int s = 0; s < NUM_SUB_TILES; ++s)
      locAdd(myMegaTextureTiles[t][s]);
  for (int i = 0; i < 3; ++i)
  {
    locAdd(myDetailTextures[i]);
    locAdd(myHighendWeightTextures[i]);
  }
  locAdd(myWreckTexture);
  locAdd(myWreckObjectsTexture);
  locAdd(myExplosionWreckTexture);
  return locBytes;
}

// ---- Releases --------------------------------------------------------------------------------------

void MapRenderer::ReleaseSurfaces()
{
  // Each instance is nulled after its delete, so this can run again, from the destructor for one,
  // without deleting twice.
  delete mySurfaceInstance;
  mySurfaceInstance = nullptr;
  for (KR_SurfaceInstance*& locInstance : myExplosionSurfaceInstances)
  {
    delete locInstance;
    locInstance = nullptr;
  }
  delete myMegamapSurfaceInstance;
  myMegamapSurfaceInstance = nullptr;
}

namespace
{
  // Takes the pointer by reference so that the caller's slot is nulled too; releasing an empty
  // slot does nothing.
  void locRelease(KR_Texture*& aTexture)
  {
    if (aTexture)
      aTexture->Release();
    aTexture = nullptr;
  }
}

void MapRenderer::ReleaseDetailTextures()
{
  for (int i = 0; i < 3; ++i)
  {
    locRelease(myDetailTextures[i]);
    locRelease(myHighendWeightTextures[i]);
  }
  locRelease(myWreckTexture);
  locRelease(myWreckObjectsTexture);
  locRelease(myExplosionWreckTexture);
  locRelease(myDeploymentTexture);
  locRelease(myMegamapDeploymentTexture);
}

void MapRenderer::ReleaseMegaTextureTile(int aTile, int aSubTile)
{
  // Sub-tile -1 passes the test and stands for the whole tile. Other values out of range are
  // ignored without a message.
  if (aTile < 0 || aTile >= NUM_TILES || aSubTile < -1 || aSubTile >= NUM_SUB_TILES)
    return;
  for (int s = 0; s < NUM_SUB_TILES; ++s)
  {
    if (aSubTile == -1 || aSubTile == s)
      locRelease(myMegaTextureTiles[aTile][s]);
  }
}

void MapRenderer::ReleaseOverlayTile(int aTile, int aSubTile)
{
  // Here -1 is out of range, unlike in ReleaseMegaTextureTile; each call releases one slot.
  if (aTile < 0 || aTile >= NUM_TILES || aSubTile < 0 || aSubTile >= NUM_SUB_TILES)
    return;
  locRelease(myOverlayTiles[aTile][aSubTile]);
}

// ---- Reload callbacks ------------------------------------------------------------------------------

bool MapRenderer::SharedBuffersLost(KR_VertexBuffer*, void* aUserData)
{
  // The cast is not checked, so the callback must be registered with the renderer as its user
  // data. Lost index buffers raise the same flag, so losing either kind marks the shared buffers
  // as a whole.
  static_cast<MapRenderer*>(aUserData)->myBuffersLostFlag = true;
  return true;
}

bool MapRenderer::SharedIndexBuffersLost(KR_IndexBuffer*, void* aUserData)
{
  static_cast<MapRenderer*>(aUserData)->myBuffersLostFlag = true;
  return true;
}

bool MapRenderer::TileVertexBuffersLost(KR_VertexBuffer*, void* aUserData)
{
  // Here the user data must be the tile itself and not the renderer. The loss then marks that tile
  // alone.
  static_cast<MapRendererTile*>(aUserData)->myBuffersDirtyFlag = true;
  return true;
}

bool MapRenderer::TileIndexBuffersLost(KR_IndexBuffer*, void* aUserData)
{
  // The same flag as for the tile's vertex buffers; DestroyBuffers raises it too, so it does not
  // tell which buffer went.
  static_cast<MapRendererTile*>(aUserData)->myBuffersDirtyFlag = true;
  return true;
}
