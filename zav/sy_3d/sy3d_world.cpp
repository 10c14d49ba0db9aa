// The world's construction, Init and destruction, the default terrain
// renderer and the colour-map reload.
#include "sy3d_world.h"

#include "za3d_singleplayer_loadsave.h"
#include "za3d_propdump.h"
#include "za3d_water.h"

#include "autoprop.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_camera.h"
#include "kr_consolevariable.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_scene.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "map.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_console.h"
#include "sy3d_customshaders.h"
#include "sy3d_decalmanager.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_projection.h"
#include "sy3d_rep.h"
#include "sy3d_render.h"
#include "sy3d_tracks.h"
#include "sy3d_worldcommands.h"
#include "sy3d_worldhooks.h"
#include "sy3d_worldlight.h"
#include "sy3d_worldutil.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "za3d_grass.h"
#include "za3d_shadow.h"
#include "za3d_screenshoteditor.h"
#include "za3d_speedtreeforest.h"
#include "za3d_verletintegrator.h"
#include "za3d_warfilter.h"
#include "zek.h"

#include <cstring>

SY3D_World* SY3D_World::ourInstance = nullptr;
SY3D_AutolodData SY3D_World::ourAutolod;
const SY3D_GfxOptions* SY3D_World::ourGfxOptions = nullptr;

// The front end's options win over ourGfxOptions. The result can be null, so callers either fall
// back to a default SY3D_GfxOptions or skip the work.
const SY3D_GfxOptions* SY3D_World::GetGfxOptions()
{
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (locFront && locFront->GetOptions())
    return locFront->GetOptions();
  return ourGfxOptions;
}
float SY3D_World::ourMaxOverhangX = 0.0f;
float SY3D_World::ourMaxOverhangZ = 0.0f;
bool SY3D_World::ourAllCellsVisible = false;
uint32_t SY3D_World::ourFrameNumber = 0;
bool SY3D_World::ourCameraJumped = false;
bool SY3D_World::ourDepthTextureSupport = false;
int SY3D_World::ourGpuCount = 1;
bool SY3D_World::ourAtiAdapter = false;

namespace
{
  const SY3D_GfxOptions* locOptions()
  {
    return SY3D_World::GetGfxOptions();
  }

  // The cells of the grid (16 by 16).
  enum { CELLS_PER_SIDE = 16 };

  // The wires' ground: for collisions the ground with water and GetY objects
  // a little raised, for placing the plain ground.
  float locCollisionGroundHeight(float anX, float aZ, void* aWorld)
  {
    const SYCO_Map* locMap = static_cast<SY3D_World*>(aWorld)->GetGameMap();
    return locMap ? locMap->GetInvisibleY(anX, aZ, true, true) + 0.01f : 0.0f;
  }

  // Both ground functions get the world as an untyped pointer, the same one CreateSimulations
  // registers, and answer 0 while there is no map.
  float locPlacementGroundHeight(float anX, float aZ, void* aWorld)
  {
    const SYCO_Map* locMap = static_cast<SY3D_World*>(aWorld)->GetGameMap();
    return locMap ? locMap->GetInvisibleY(anX, aZ, false, false) : 0.0f;
  }
}

// ---- The default terrain renderer -----------------------------------------------------------

void SY3D_MapRenderer::Render(bool, bool aReflectionFlag)
{
  Map* locTerrain = Map::ourInstance;
  if (!locTerrain)
    return;
  // The flag holds for this one pass only. It is reset afterwards so that a later render of the
  // same terrain is not taken for a reflection.
  locTerrain->myReflectionPassFlag = aReflectionFlag;
  locTerrain->Render();
  locTerrain->myReflectionPassFlag = false;
}

// An override rectangle goes before the map's whole extent. Without either the rectangle is empty,
// with all four values 0.
SY3D_MapRenderer::GroundRect SY3D_MapRenderer::GetVisibleGroundRect() const
{
  if (myUseOverrideRect)
    return myOverrideRect;
  GroundRect locRect = {0, 0, 0, 0};
  if (myMap)
  {
    locRect.myMaxX = myMap->GetWorldSize().x;
    locRect.myMaxZ = myMap->GetWorldSize().z;
  }
  return locRect;
}

// The map set on this world goes before the global one. The result is null when neither exists,
// which BuildCells and the ground functions check for.
SYCO_Map* SY3D_World::GetGameMap() const
{
  return myGameMap ? myGameMap : SYCO_Map::GetInstance();
}

// ---- Markers --------------------------------------------------------------------------------

SY3D_FrameMarker::SY3D_FrameMarker(const char* aName)
{
  // The event opened here is closed by the destructor, so a marker's scope is the span it
  // measures. Markers must nest like scopes for the begin and end calls to pair up.
  if (KR_Render::GetInstance())
    KR_Render::GetInstance()->BeginPerfEvent(0xFFFFFFFF, aName);
}

SY3D_FrameMarker::~SY3D_FrameMarker()
{
  if (KR_Render::GetInstance())
    KR_Render::GetInstance()->EndPerfEvent();
}

// ---- Construction ---------------------------------------------------------------------------

// In the constructor: the switches from the graphics
// options, the fixed debug and culling values, and their command-line
// overrides.
void SY3D_World::ApplyGraphicsSwitches()
{
  const SY3D_GfxOptions* locGfx = locOptions();
  // Lives only as long as this call; the pointer to it must not be kept.
  SY3D_GfxOptions locDefaults;
  if (!locGfx)
    locGfx = &locDefaults;
  // Must be settled before Init, because CreateRenderTargets makes the reflection texture only
  // when this is true.
  myRenderReflection = locGfx->myWaterQuality >= 1;
  myRenderAutoprops = locGfx->myAutopropsFlag;
  myRenderGrass = locGfx->myGrassFlag;
  myRenderClouds = locGfx->myCloudsFlag;
  myRenderTracks = locGfx->myUnitTracksFlag;
  myRenderVerlet = !locGfx->myVeryLowQualityFlag;
  myWreckFxEnabled = locGfx->myWreckFxFlag;
  myRenderDecals = locGfx->myDecalsFlag;
  myRoadsEnabled = locGfx->myRoadsFlag;
  myShadowsEnable = locGfx->myShadowQuality != 0;
  myRenderTrees = true;
  myTrackLength = locGfx->myUnitTracksLength;
  myRenderSkybox = myRenderLandscape = myRenderWater = myRenderSun = myRenderUnits = myRenderProps = true;
  myRenderProjectiles = myRenderDeathEffects = myRenderExplosions = myRenderSurrMeshes = true;
  myRoadsRenderBaseLayers = myRoadsRenderOverlays = myRoadsRender2Layered = true;
  myRoadsRenderZWrites = myRoadsRenderNoZWrites = true;
  myRoadsDisableAll = false;
  myExtraReflectionCulling = false;
  myHeatHazeMode = 0;
  myHeatHazeDebugDraw = false;
  myFogApplyInFirstPass = true;
  myVoidPolygonZPlaneZBias = 1.0f / 150.0f;
  myDebugShadowBounds = myDebugShadowOverdraw = false;
  myDebugShadowGeometry = 0;
  myClearRTsAtBeginningOfFrame = ourGpuCount >= 2;
  myUnitTexturesDisabled = KC_CommandLine::IsPresent("disableunittextures");

  myExtraReflectionCullingScale = 0.8f;
  myDecalGridCellCullDist = 300.0f;
  // The default is stored first because the call's result is not looked at; the distance then has
  // a value either way.
  KC_CommandLine::GetFloatValue("decaldist", &myDecalGridCellCullDist);
  myForceLod = !KC_CommandLine::IsPresent("noforcelod");
  myDebugShadowOverdrawAlpha = 0.5f;
  myDebugShadowOverdrawMaxLayers = 4;
}

// Makes only what needs no map or mission; Init builds the rest. Handles start as null and indices
// such as myOcclusionQuery at -1, which is how the creation steps see what is still to be made and
// how the destructor copes with an Init that stopped half way.
SY3D_World::SY3D_World()
  : myPhysicsDetailFactor(1.0f), myMaxCreateDeathEffectPerFrame(5), myOverrideDeathEffectLifeTime(0.0f),
    myDeathEffects(32, 32), myQueuedDeathEffects(16, 16), myMap(nullptr), myScene(nullptr), myView(nullptr), mySkyView(nullptr), myDetachedView(nullptr),
    myLastCameraPosition(0, 0, 0), mySunLight(nullptr), myViewLight(nullptr), mySunOverbrightFactor(1.0f),
    myFillLightDirection(-93.0f), myFillLightColor{30, 30, 30}, myProjectiles(1024, 64), myUnits(256, 16),
    mySurroundMeshes(8, 2), myLargeProps(8, 4), myScriptModels(8, 4), myLooseReps(64, 32), myExplosions(32, 16),
    myUpdateRepsList(64, 64), myOneFrameReps(16, 32), myRoadEntries(32, 32), myBaseLayerRoads(8, 8),
    myOverlayRoads(8, 8), myTwoLayerRoads(32, 32), myVisibleCells(16, 16), myVisibleUnits(64, 64),
    myVisibleProps(256, 64), myVisibleExplosions(32, 16), myVisibleProjectiles(128, 64),
    myVisibleSurroundMeshes(8, 2), myVisibleVoidProps(32, 32), myVisibleVoidUnits(32, 32),
    myVisibleDeathObjects(64, 64), myMegamapObjects(64, 64), myQueuedModels(2, 2), myNamedMainObjects(64, 64),
    myOwnedRecords(16, 16), myOwnedTemplateObjects(8, 8), myOwnedMainObjects(8, 8), myCells(nullptr),
    myCellSizeX(0), myCellSizeZ(0), myInvCellSizeX(0), myInvCellSizeZ(0), myCellsX(0), myCellsZ(0),
    myLargePropRadius(0), myCellCullScale(1.0f), myCellOverhang(0, 16), myCellDecalFade(16, 16),
    myWaterReflectionTarget(nullptr), myDepthTextureAA(nullptr), myDepthTexture(nullptr),
    myCloudShadowTarget(nullptr), myPackedCloudShadowTarget(nullptr), myLightShaftTarget(nullptr),
    myLightShaftTarget2(nullptr), myUnpackedShaftTarget(nullptr), my3DViewTexture(nullptr),
    myEnvironmentCubeMap(nullptr), myGroundColorMap(nullptr), my3DViewWidth(0), my3DViewHeight(0),
    myClouds(nullptr), mySun(nullptr), myAutoProps(nullptr), myWater(nullptr), myTreeForest(nullptr),
    myVerletIntegrator(nullptr), myCables(nullptr), myTracks(nullptr),
    myScreenshotEditor(new ZA3D_ScreenshotEditor()),
    myPropDumpRequested(false), myPropDump(nullptr), myMissionData(nullptr), myTweakData(nullptr), mySpeedTreeJob(nullptr),
    myParticleJob(nullptr), myOcclusionQuery(-1), myShadowLodsPending(false), myDefaultShader(nullptr),
    myShaderVariants{}, myFullScreenVariant(nullptr), myIsInitialised(false),
    myLetterboxFlag(false), myMegamapMode(false), myVisualDebugMode(0), myBloomSetupIndex(-1),
    myCameraEffectIndex(-1), myDayNightValue(0.5f), myCloudShadowParams{}, myBrightnessRGB{0, 0, 0},
    myContrast(0), myGamma(0), myPostFXEnabled(true), myGlobalSpecularModifier(0), myViewSpecularFactor(1.0f), myDecisions{},
    myShadowColor{0, 0, 0, 0}, myShadowClearAlpha(0), myMission(nullptr),
    myGameMap(nullptr), myTypes(nullptr), myHasDeathCamera(false), myDeathCamera(0, 0, 0), myHooks(nullptr),
    myConsoleNames(256, 64), myAutolodHeading(false)
{
  // Lists are ready, the jobs bound to the default supervisor.
  KC_DEBUG("SY3D_World::SY3D_World");
  // Without a default supervisor both job pointers stay null, which the deletes in the destructor
  // accept.
  if (KT_Supervisor::GetDefaultInstance())
  {
    mySpeedTreeJob = new KT_Job(KT_Supervisor::GetDefaultInstance());
    myParticleJob = new KT_Job(KT_Supervisor::GetDefaultInstance());
  }

  // One world at a time.
  KC_ASSERT(!ourInstance);
  // Set before the rest of the constructor runs, so that whatever is created from here on can
  // already find the world.
  ourInstance = this;
  // What a single-player save game keeps of the scenery; made once the world
  // is registered, so that a save game loading now finds the world it
  // restores the craters for.
  mySinglePlayerState = new ZA3D_SinglePlayerLoadAndSaver();

  // The view light (all components 0, the fourth word 1).
  myViewLight = new KR_Light();
  myViewLight->myColor = KC_Vector3f(0, 0, 0);
  myViewLight->myDirection = KC_Vector3f(0, 0, 0);
  myViewLight->myRange = 1.0f;

  // The cloud-shadow plane's axes.
  myCloudShadowParams[3] = 1.0f;
  // Only elements 3 and 7 are set here. CreateRenderTargets later clears elements 0 to 2 and
  // leaves these two alone.
  myCloudShadowParams[7] = 1.0f;
  Create3DViewTexture();

  // Comes before the console names are registered, so the fields have their starting values by the
  // time a name can reach them.
  ApplyGraphicsSwitches();

  // The globals and the console names.
  RegisterConsoleNames();
}

// ---- Init -----------------------------------------------------------------------------------

void SY3D_World::InitLists()
{
  // The lists were sized by the constructor; a second Init keeps the storage.
  for (int locIndex = myQueuedModels.Count() - 1; locIndex >= 0; --locIndex)
    delete myQueuedModels[locIndex];
  myQueuedModels.RemoveAll();
}

// Divides the ground into 16 by 16 cells and replaces any earlier grid. It depends on the game map
// from GetGameMap, not on the terrain renderer in myMap, and returns false without one.
bool SY3D_World::BuildCells()
{
  SYCO_Map* locGameMap = GetGameMap();
  KC_ASSERT(locGameMap);
  if (!locGameMap)
    return false;
  DeleteCells();
  const SYCO_Map::SizeI locSize = locGameMap->GetHeightMapSize();
  myCellsX = CELLS_PER_SIDE;
  myCellsZ = CELLS_PER_SIDE;
  // A row of n height samples spans n - 1 gaps, hence the minus one. With 1537 samples there are
  // 1536 gaps, so each cell is 96 sample spacings wide.
  myCellSizeX = float(locSize.x - 1) * SYCO_Map::SAMPLE_SPACING / float(CELLS_PER_SIDE);
  myCellSizeZ = float(locSize.z - 1) * SYCO_Map::SAMPLE_SPACING / float(CELLS_PER_SIDE);
  // A map with a single sample along a side has cells of size 0; the inverse is then 0 instead of
  // a division by zero.
  myInvCellSizeX = myCellSizeX > 0 ? 1.0f / myCellSizeX : 0.0f;
  myInvCellSizeZ = myCellSizeZ > 0 ? 1.0f / myCellSizeZ : 0.0f;
  myLargePropRadius = myCellSizeX;
  // Stored row by row: the cell in row 2, column 3 has index 2 * 16 + 3 = 35.
  // ResetCellListsAndFillLight makes its lists with one element per cell from the same counts.
  myCells = new SY3D_WorldCell[myCellsX * myCellsZ];
  for (unsigned locRow = 0; locRow < myCellsZ; ++locRow)
    for (unsigned locColumn = 0; locColumn < myCellsX; ++locColumn)
    {
      SY3D_WorldCell::Bounds locSquare = {float(locColumn) * myCellSizeX, float(locRow) * myCellSizeZ,
                                          float(locColumn + 1) * myCellSizeX, float(locRow + 1) * myCellSizeZ};
      // The ground height at the middle of the square gives the cell its starting height, before
      // its bounds are computed.
      const float locY = locGameMap->GetInvisibleY((locSquare.myMinX + locSquare.myMaxX) * 0.5f,
                                                   (locSquare.myMinZ + locSquare.myMaxZ) * 0.5f);
      SY3D_WorldCell& locCell = myCells[locRow * myCellsX + locColumn];
      locCell.Setup(locSquare, locY);
      locCell.RecomputeBounds();
    }
  return true;
}

void SY3D_World::DeleteCells()
{
  // The cell counts keep their values, so the null pointer is the sign that there is no grid.
  delete[] myCells;
  myCells = nullptr;
}

// Makes the reflection texture and the depth textures independently of each other: a map without
// water can still get depth targets, and missing depth support does not stop the reflection.
void SY3D_World::CreateRenderTargets(bool aHasWaterFlag)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const SY3D_GfxOptions* locGfx = locOptions();
  // The water reflection.
  myCloudShadowParams[0] = myCloudShadowParams[1] = myCloudShadowParams[2] = 0.0f;
  if (aHasWaterFlag && myRenderReflection && locGfx)
  {
    // The size comes from the options, but the "superscreenshot" switch forces 1024 whatever the
    // quality setting is.
    int locSize = locGfx->myWaterReflectionSize;
    if (KC_CommandLine::IsPresent("superscreenshot"))
      locSize = 1024;
    KC_DEBUG("Water reflection size: %dx%d", locSize, locSize);
    KC_DEBUG("Water reflection size: %dx%d", locSize, locSize);
    KR_TexturePixelData locPixels = {locSize, locSize, 32, nullptr, 768};
    myWaterReflectionTarget = KR_Texture::GetTexture("sy_waterreflection", KR_Texture::KIND_32BIT,
                                                     1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  }
  // Depth and cloud-shadow targets.
  if (!locRender || !ourDepthTextureSupport || !locGfx ||
      !(locGfx->myCloudShadowsFlag || locGfx->myZFeatherFlag))
    return;
  // Reached only when the device supports depth textures and at least one of cloud shadows and z
  // feathering is on.
  const int locWidth = locRender->GetSettings().myWidth;
  const int locHeight = locRender->GetSettings().myHeight;
  const bool loc16 = KC_CommandLine::IsPresent("depthtex16");
  KR_TexturePixelData locDepth = {locWidth, locHeight, loc16 ? 16 : 32, nullptr, 0x200500};
  myDepthTexture = KR_Texture::GetTexture("sy_depthtexture", loc16 ? 54 : 41, KR_TEXTUREFLAG_NOPIXELS, &locDepth);
  // With multisampling the depth needs a second texture. Without it both pointers name the same
  // texture, which is why ReleaseTargetsAndSimulations compares them before releasing.
  if (locRender->GetSettings().myFSAA > 1)
  {
    KR_TexturePixelData locDepthAA = {locWidth, locHeight, loc16 ? 16 : 32, nullptr, 0x300500};
    myDepthTextureAA =
      KR_Texture::GetTexture("sy_depthtexture_aa", loc16 ? 54 : 41, KR_TEXTUREFLAG_NOPIXELS, &locDepthAA);
  }
  else
    myDepthTextureAA = myDepthTexture;
  // Z feathering alone needs just the depth; the targets below serve the cloud shadows and light
  // shafts.
  if (!locGfx->myCloudShadowsFlag)
    return;
  // Ties a texture's name and its side length to the member that receives it, so that another
  // square target of the same kind takes just one more row.
  struct Target
  {
    const char* myName;
    int mySize;
    KR_Texture** myTexture;
  };
  const Target locTargets[] = {
    {"sy_cloudshadows", 1024, &myCloudShadowTarget},   {"sy_packedcloudshadows", 1024, &myPackedCloudShadowTarget},
    {"sy_lightshaft", 256, &myLightShaftTarget},       {"sy_lightshaft2", 256, &myLightShaftTarget2},
    {"sy_unpackedshaft", 512, &myUnpackedShaftTarget},
  };
  for (const Target& locTarget : locTargets)
  {
    KR_TexturePixelData locPixels = {locTarget.mySize, locTarget.mySize, 32, nullptr, 256};
    *locTarget.myTexture = KR_Texture::GetTexture(locTarget.myName, 28, KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  }
}

// The mood manager and the world's mood variables.
bool SY3D_World::CreateMoods()
{
  // A world without hooks has no moods, and that counts as success, so Init goes on.
  if (!myHooks)
    return true;
  const Zek* locMoodSetup = nullptr;
  // The flag chooses between the mission's setup files and its overrides. Without a mission the
  // hooks get null.
  if (myMission)
    locMoodSetup = myUseMoodSetupFiles ? myMission->GetMoodSetupFiles() : myMission->GetMoodSetupOverrides();
  // The manager has to exist before any variable is registered with it below.
  if (!myHooks->CreateMoodManager(locMoodSetup))
  {
    KC_DEBUG("Failed creating mood manager");
    return false;
  }
  struct MoodVariable
  {
    const char* myName;
    SY3D_MoodDataType myType;
  };
  // Each name goes to the hooks together with the kind of data it holds; a name paired with the
  // wrong type would be registered as that type.
  static const MoodVariable locVariables[] = {
    {"myFog.myColor", SY3D_MOOD_DATATYPE_RGB},
    {"myFog.myColor2Sun", SY3D_MOOD_DATATYPE_RGB},
    {"myFog.myFogStart", SY3D_MOOD_DATATYPE_DECIMAL},
    {"myFog.myFogEnd", SY3D_MOOD_DATATYPE_DECIMAL},
    {"myFog.myFogThreshold", SY3D_MOOD_DATATYPE_DECIMAL},
    {"myFog.myFogExponent", SY3D_MOOD_DATATYPE_DECIMAL},
    {"mySun.myColor", SY3D_MOOD_DATATYPE_RGB},
    {"mySun.myOverbrightFactor", SY3D_MOOD_DATATYPE_DECIMAL},
    {"mySun.myMaxSizeScale", SY3D_MOOD_DATATYPE_DECIMAL},
    {"mySun.myCoinSizeScale", SY3D_MOOD_DATATYPE_DECIMAL},
    {"mySun.myAmbientColor", SY3D_MOOD_DATATYPE_RGB},
    {"mySun.myGlobalSpecularModifier", SY3D_MOOD_DATATYPE_DECIMAL},
    {"myCloud.myWindSpeedScale", SY3D_MOOD_DATATYPE_DECIMAL},
    {"myBloom.mySetup", SY3D_MOOD_DATATYPE_FILE_AND_TEXT},
    {"myCameraEffectObject.mySetup", SY3D_MOOD_DATATYPE_FILE_AND_TEXT},
  };
  for (const MoodVariable& locVariable : locVariables)
    myHooks->RegisterMoodVariable(locVariable.myName, locVariable.myType);
  // The war filter registers variables of its own, but only when it exists at this point.
  if (ZA3D_WarFilter::GetInstance())
    ZA3D_WarFilter::RegisterMoodVariables();
  return true;
}

// The lists, the terrain renderer, the cells and the render
// targets.
bool SY3D_World::CreateTerrain(const WorldInitParams& someParams)
{
  // The order matters: the terrain renderer comes first, then the cells, then the targets. Each
  // failure is logged here and ends Init.
  InitLists();
  // The terrain renderer.
  if (!CreateMapImplementation(someParams.myMapArgument))
  {
    KC_ERROR("TECHTEAM: SY3D_World::Init(): failed to create map implementation");
    return false;
  }
  // Checked apart from the result above because FinishInit uses myMap without a test of its own.
  if (!myMap)
  {
    KC_ERROR("TECHTEAM: SY3D_World::Init(): NULL map");
    return false;
  }
  if (!BuildCells())
  {
    KC_ERROR("TECHTEAM: SY3D_World::Init(): no game-common map to build the cells on");
    return false;
  }
  CreateRenderTargets(someParams.myHasWaterFlag);
  return true;
}

// The scene and its views, and the sun light; without the
// light's own class a white light from above.
bool SY3D_World::CreateSceneAndSun()
{
  // A repeated Init keeps the scene and its views. The detached view is made without a scene,
  // unlike the other two.
  if (!myScene)
  {
    myScene = new KR_Scene();
    myView = new KR_View(myScene);
    mySkyView = new KR_View(myScene);
    myDetachedView = new KR_View(nullptr);
  }
  // With hooks the sun light is entirely their business and their result decides whether Init goes
  // on. The light below is made only for a world without hooks.
  if (myHooks)
    return myHooks->SetupSunLight(*this);
  if (!mySunLight)
  {
    mySunLight = new KR_Light();
    mySunLight->myType = KR_LIGHTTYPE_DIRECTIONAL;
    mySunLight->myDirection = KC_Vector3f(0, -1, 0);
    mySunLight->myColor = KC_Vector3f(1, 1, 1);
  }
  return true;
}

// Verlet, cables and tracks.
bool SY3D_World::CreateSimulations()
{
  // The integrator comes first because the cables are initialised with a pointer to it. Each of
  // the three parts is made only if it is missing, so a repeated Init keeps the existing ones.
  if (!myVerletIntegrator)
  {
    myVerletIntegrator = new ZA3D_VerletIntegrator();
    if (!myVerletIntegrator->Init(SY3D_Console::GetConsole()))
    {
      KC_ERROR("TECHTEAM: failed to init verlet integrator (for cables/cloth)");
      return false;
    }
    // The integrator keeps being given this world's address for its ground queries, so it must not
    // outlive the world; ReleaseTargetsAndSimulations deletes it.
    myVerletIntegrator->SetCollisionGroundFunction(locCollisionGroundHeight, this);
    myVerletIntegrator->SetPlacementGroundFunction(locPlacementGroundHeight, this);
  }
  if (!myCables)
  {
    myCables = new SY3D_CableContainer();
    if (!myCables->Init(myMission ? myMission->GetCableData() : nullptr, myVerletIntegrator))
    {
      KC_ERROR("TECHTEAM: failed to init cable container.");
      return false;
    }
    // The wind hooks report no wind: the integrator's wind term stays zero.
    myVerletIntegrator->SetCamera(myView ? &myView->myCamera : nullptr);
    // A setting below 5 is not used as a distance and gives 350 instead; larger ones are used as
    // they are. So 2 gives 350 and 600 gives 600.
    const float locWiresScale = ourAutolod.myPropsWiresScale;
    myCables->mySettings.myFadeFarDistance = locWiresScale < 5.0f ? 350.0f : locWiresScale;
  }
  if (!myTracks)
  {
    myTracks = new SY3D_Tracks();
    if (!myTracks->Init())
    {
      KC_ERROR("TECHTEAM: SY3D_World::Init(): failed to init tracks container.");
      return false;
    }
  }
  return true;
}

// Pushes the wires around a point through the integrator, and does nothing before
// CreateSimulations has made one.
void SY3D_World::AddWireImpulse(const KC_Vector3f& aPosition, float aRadius, float aStrength)
{
  // Written as a negated comparison so that a radius that is not a number is turned away too. The
  // limit also keeps the inverse radius below 2.
  if (!myVerletIntegrator || !(aRadius > 0.5f))
    return;
  ZA3D_VerletForcePoint locPoint;
  locPoint.myCenter = aPosition;
  locPoint.myRadius = aRadius;
  locPoint.myInvRadius = 1.0f / aRadius;
  locPoint.myStrength = aStrength;
  myVerletIntegrator->AddForcePoint(locPoint);
}

// The per-cell lists and the mission's fill light.
void SY3D_World::ResetCellListsAndFillLight()
{
  // Emptied first so that a repeated Init does not double the entries. The cell counts come from
  // BuildCells, which must have run before.
  myCellOverhang.RemoveAll();
  myCellDecalFade.RemoveAll();
  for (unsigned locCell = 0; locCell < myCellsX * myCellsZ; ++locCell)
  {
    myCellOverhang.Add(-1.0f);
    myCellDecalFade.Add(-1.0f);
  }
  // Without a mission the constructor's values stay: direction -93 and colour 30, 30, 30.
  if (!myMission)
    return;
  bool locDirectionSet = false, locColorSet = false;
  float locDirection = 0.0f;
  int locRGB[3] = {0, 0, 0};
  // Direction and colour are reported separately, so a mission may set one and leave the other at
  // its present value.
  myMission->GetFillLight(locDirectionSet, locDirection, locColorSet, locRGB[0], locRGB[1], locRGB[2]);
  if (locDirectionSet)
    myFillLightDirection = locDirection;
  if (locColorSet)
    for (int locIndex = 0; locIndex < 3; ++locIndex)
      myFillLightColor[locIndex] = locRGB[locIndex];
}

// Recomputes the view light from the sun's direction and the stored fill settings. Call it after
// either has changed, since nothing here watches them. Without a sun light it assumes one shining
// straight down.
void SY3D_World::UpdateFillLight()
{
  if (!myViewLight)
    return;
  SY3D_WorldLight::ComputeFillLight(mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f),
                                    myFillLightDirection, myFillLightColor, *myViewLight);
}

// The default vertex shader's variants for the world's six vertex
// formats (the two of format 145 differ by their fog). Without the first
// Init fails quietly; the fourth and fifth the frame cannot do without.
bool SY3D_World::CreateShaderVariants()
{
  // A repeated call creates nothing and repeats the first verdict, which rests on variant 0 alone.
  if (myDefaultShader)
    return myShaderVariants[0] != nullptr;
  myDefaultShader = KR_VertexShader::GetShader("NORMAL_MESH");
  if (!myDefaultShader)
    return false;
  struct Setup
  {
    uint32_t myVertexFormat;
    int myNumTextureStages;
    int myFogFlag;
  };
  // The position in this table is the index in myShaderVariants, so rows must not be reordered.
  // The checks below name 0, 3 and 4 directly.
  static const Setup locSetups[NUM_SHADER_VARIANTS] = {
    {81, 1, 0}, {17744, 5, 0}, {145, 3, 0}, {145, 3, 1}, {1, 0, 0}, {17, 0, 0},
  };
  for (int locIndex = 0; locIndex < NUM_SHADER_VARIANTS; ++locIndex)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.myVertexFormat = locSetups[locIndex].myVertexFormat;
    locSetup.myNumTextureStages = locSetups[locIndex].myNumTextureStages;
    locSetup.myFogFlag = locSetups[locIndex].myFogFlag;
    myShaderVariants[locIndex] = myDefaultShader->CreateVariant(locSetup);
  }
  if (!myShaderVariants[0])
    return false;
  // The string literal is never null and so does not affect the condition; variants 3 and 4 decide
  // it.
  KC_ASSERT(myShaderVariants[3] && myShaderVariants[4] && "0");
  return true;
}

// Gives back the variants before the shader, because they are released through it. The pointers
// are cleared, so a second call returns at once and CreateShaderVariants could start afresh.
void SY3D_World::ReleaseShaderVariants()
{
  if (!myDefaultShader)
    return;
  for (KR_VertexShaderVariant*& locVariant : myShaderVariants)
  {
    if (locVariant)
      myDefaultShader->ReleaseVariant(locVariant);
    locVariant = nullptr;
  }
  // The full-screen variant lies outside the array and CreateShaderVariants does not make it, but
  // it belongs to the same shader and must go before it.
  if (myFullScreenVariant)
    myDefaultShader->ReleaseVariant(myFullScreenVariant);
  myFullScreenVariant = nullptr;
  myDefaultShader->Release();
  myDefaultShader = nullptr;
}

// Particle physics, the occlusion query and the LOD
// settings, the void bias, the per-mesh culling radius.
void SY3D_World::FinishInit(const SY3D_GfxOptions& someOptions)
{
  SY3D_WorldVariables::ourParticlePhysicsLandscape = someOptions.myParticlePhysicsFlag;
  // Objects need more than the switch: the physics detail must be above 1 as well, while the
  // landscape follows the switch alone.
  SY3D_WorldVariables::ourParticlePhysicsObjects = someOptions.myParticlePhysicsFlag && someOptions.myPhysicsDetail > 1;

  KR_Render* locRender = KR_Render::GetInstance();
  // A negative number means no query yet, so a repeated Init does not create a second one.
  if (myOcclusionQuery < 0 && locRender)
    myOcclusionQuery = locRender->CreateOcclusionQuery();
  myShadowLodsPending = true;
  // Has to come before the next line, which passes on the landscape scale it may have changed.
  LoadAutolodSettings();
  myMap->SetLandscapeScale(ourAutolod.myLandscapeScale);

  // With the highest level of detail the bias is half the one ApplyGraphicsSwitches set.
  myVoidPolygonZPlaneZBias = someOptions.myUseHighestLod ? 1.0f / 300.0f : 1.0f / 150.0f;

  // The statistics start again, and the renderer culls meshes of
  // objects only beyond 3000 units (the front end's console value, when the
  // front end has registered it).
  if (myHooks)
    myHooks->ResetFrameStats();
  KR_MainObject::ourPerMeshCullingRadius = 3000.0f;
  if (KR_Console* locConsole = SY3D_Console::GetConsole())
    if (KR_ConsoleVariable* locVariable = locConsole->FindVariable("PerMeshCullingRadius"))
      locVariable->SetText("3000");
}

// Builds the world in an order where each step relies on the ones before. On a failure it returns
// at once and leaves what was made so far to the destructor. myIsInitialised turns true only at
// the very end, so it never stands for a half-built world.
bool SY3D_World::Init(const WorldInitParams& someParams, const Zek* aMapNode)
{
  // The renderer's ground and particle hooks.
  myIsInitialised = false;
  // Installed before anything that can fail; the destructor removes the hooks again.
  SY3D_InstallEngineHooks();
  const SY3D_GfxOptions* locGfx = locOptions();
  SY3D_GfxOptions locDefaults;
  if (!locGfx)
    locGfx = &locDefaults;
  if (!CreateMoods())
    return false;

  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    KC_ERROR("TECHTEAM: SY3D_World::Init(): NULL renderer");
    return false;
  }

  // The cube map and the ground colour map (warnings only).
  if (!myEnvironmentCubeMap)
    LoadMapEnvmap(someParams.myEnvironmentCubeMap ? someParams.myEnvironmentCubeMap
                                                  : "surfaces/textures/defaultcubemap.cube");
  const char* locColorMap = myMission ? myMission->GetGroundLowResTextureFile() : nullptr;
  // A missing mission, a null name and an empty name all lead to the dummy texture.
  LoadGroundColorMap(locColorMap && locColorMap[0] ? locColorMap : "surfaces/dummy");

  // The && keeps the scene from being made when the terrain has failed.
  if (!CreateTerrain(someParams) || !CreateSceneAndSun())
    return false;

  // One sheet of water at the map's level; without it nothing reflects.
  if (someParams.myHasWaterFlag)
  {
    // An earlier sheet of water must go first, as there is one instance at a time and the new one
    // takes its place.
    if (ZA3D_Water::GetInstance())
      ZA3D_Water::Destroy();
    ZA3D_Water::CreateFromMapData(someParams.myWaterData, bool(locGfx->myVeryLowQualityFlag));
    // The pointer is borrowed from the class's single instance. DeleteSceneAndData compares the
    // two before it destroys the water.
    myWater = ZA3D_Water::GetInstance();
    myRenderReflection = myWater != nullptr && myWater->GetNumWaterBodies() > 0;
  }

  // The clouds, then the sun; "noclouds" and "nosun" keep them away.
  KC_ASSERT(myClouds == nullptr);
  CreateCloudsAndSun();

  // Comes after CreateSceneAndSun because the integrator is given the camera of myView.
  if (!CreateSimulations())
    return false;

  // The shader variants and the ground hooks of objects.
  if (!CreateShaderVariants())
    return false;

  // The per-cell lists and the mission's fill light, which
  // the fill light takes at once.
  ResetCellListsAndFillLight();
  // Needs both the sun light from CreateSceneAndSun and the mission's settings read on the line
  // above.
  UpdateFillLight();

  FinishInit(*locGfx);
  myIsInitialised = true;
  return true;
}

// ---- Destruction ----------------------------------------------------------------------------

// Last to first, then the factory's data. Only a rep fading out to
// be deleted belongs to the world; a fading or pulsing rep whose owner still
// holds it just leaves the list, so that the owner's later delete is the
// only one.
void SY3D_World::DeleteUpdateReps()
{
  for (int locIndex = myUpdateRepsList.Count() - 1; locIndex >= 0; --locIndex)
  {
    SY3D_Rep* locRep = myUpdateRepsList[locIndex];
    // The rep leaves the list before it may be deleted, so the list never holds a freed pointer.
    // Working from the last index means no entry still to be visited is moved.
    myUpdateRepsList.RemoveCyclicAtIndex(locIndex);
    // Both conditions are needed: a negative fade speed alone also fits a rep that is fading while
    // its owner still holds it.
    if (locRep->myFadeSpeed < 0.0f && (locRep->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED))
      delete locRep;
  }
  FreeFactoryData();
}

// Road entries with the road reps their creators left (the pieces
// of a cut road have no other owner); the other permanent lists' reps
// belong to their creators. A deleted road rep takes its entry along.
void SY3D_World::DeleteRoadsAndPermanentLists()
{
  while (myRoadEntries.Count() > 0)
  {
    RoadEntry* locEntry = myRoadEntries[myRoadEntries.Count() - 1];
    delete locEntry->myRep;
    // Deleting the rep may already have removed and freed the entry, so only the pointers are
    // compared and the entry is not read. If it is still the last one, for instance because it had
    // no rep, it is removed here; otherwise the loop would never end.
    if (myRoadEntries.Count() > 0 && myRoadEntries[myRoadEntries.Count() - 1] == locEntry)
    {
      myRoadEntries.RemoveCyclicAtIndex(myRoadEntries.Count() - 1);
      delete locEntry;
    }
  }
  myRoadEntries.RemoveAll();
  // These lists are emptied without deleting anything.
  myBaseLayerRoads.RemoveAll();
  myOverlayRoads.RemoveAll();
  myTwoLayerRoads.RemoveAll();
  mySurroundMeshes.RemoveAll();
  myLargeProps.RemoveAll();
  myScriptModels.RemoveAll();
}

// What the application should have deleted.
void SY3D_World::DeleteLeftoverReps()
{
  if (myLooseReps.Count() > 0)
  {
    KC_DEBUG("Application didn't delete special mesh SY3D_Reps");
    // Going from the end keeps the index valid even if a rep should take itself off the list while
    // it is being deleted.
    for (int locIndex = myLooseReps.Count() - 1; locIndex >= 0; --locIndex)
      delete myLooseReps[locIndex];
    myLooseReps.RemoveAll();
  }
  if (myExplosions.Count() > 0)
  {
    KC_DEBUG("Application didn't delete SYP_Explosion's SY3D_Reps");
    for (int locIndex = myExplosions.Count() - 1; locIndex >= 0; --locIndex)
      delete myExplosions[locIndex];
    myExplosions.RemoveAll();
  }
}

// The render targets; cables, verlet and tracks.
void SY3D_World::ReleaseTargetsAndSimulations()
{
  if (myWaterReflectionTarget)
    myWaterReflectionTarget->Release();
  // Without multisampling both pointers are the same texture, which must be released only once.
  if (myDepthTextureAA && myDepthTextureAA != myDepthTexture)
    myDepthTextureAA->Release();
  if (myDepthTexture)
    myDepthTexture->Release();
  myWaterReflectionTarget = myDepthTextureAA = myDepthTexture = nullptr;
  ReleaseRenderTargets();
  // The cables were initialised with the integrator's address, so they go before it.
  delete myCables;
  delete myVerletIntegrator;
  delete myTracks;
  myCables = nullptr;
  myVerletIntegrator = nullptr;
  myTracks = nullptr;
}

// Auto props, the terrain, the world data, the lights, the
// scene and its views, the maps, the mission records and queued models.
void SY3D_World::DeleteSceneAndData()
{
  ZA3D_GrassManager::DestroyAll();
  delete myAutoProps;
  myAutoProps = nullptr;
  DeleteCloudsAndSun();
  // The water is destroyed only if the current instance is the one this world took in Init; one
  // made since by someone else is left alone.
  if (myWater && ZA3D_Water::GetInstance() == myWater)
    ZA3D_Water::Destroy();
  myWater = nullptr;
  // The renderer goes before the terrain it may draw.
  delete myMap;
  myMap = nullptr;
  // The terrain is destroyed only when this world made it and it is still the current one.
  if (myOwnTerrain && Map::ourInstance == myOwnTerrain)
    Map::Destroy();
  myOwnTerrain = nullptr;
  if (myHooks)
    myHooks->ShutdownWorldData();
  delete myViewLight;
  delete mySunLight;
  myViewLight = mySunLight = nullptr;
  // The current view is a global pointer. It is cleared if it names one of the three views, or it
  // would point at freed memory after the deletes below.
  if (KR_View::ourCurrentView == myView || KR_View::ourCurrentView == mySkyView ||
      KR_View::ourCurrentView == myDetachedView)
    KR_View::ourCurrentView = nullptr;
  // The views were built on the scene, so they are deleted before it.
  delete myView;
  delete mySkyView;
  delete myDetachedView;
  delete myScene;
  myView = mySkyView = myDetachedView = nullptr;
  myScene = nullptr;
  // Textures are released, not deleted, as the renderer's texture class hands them out by name.
  if (myEnvironmentCubeMap)
    myEnvironmentCubeMap->Release();
  if (myGroundColorMap)
    myGroundColorMap->Release();
  myEnvironmentCubeMap = myGroundColorMap = nullptr;
  delete myMissionData;
  delete myTweakData;
  for (int locIndex = myQueuedModels.Count() - 1; locIndex >= 0; --locIndex)
  {
    // The rep goes first, because its pointer is read from the record that the next line frees.
    delete myQueuedModels[locIndex]->myRep;
    delete myQueuedModels[locIndex];
  }
  myQueuedModels.RemoveAll();
}

// Takes the world apart in a fixed order: reps first, then cells and shaders, console names,
// simulations, and the scene with its data, with the instance pointer and the jobs at the end. The
// render lock is held throughout. It also has to cope with a world whose Init failed or never ran,
// hence the tests for null and negative values.
SY3D_World::~SY3D_World()
{
  KR_RenderLock locLock;
  KC_DEBUG("SY3D_World::~SY3D_World");
  // The models "SpawnKrb" placed, and the records of the last frame.
  SY3D_WorldCommands::DeleteSpawnedReps(*this);
  delete myPropDump;
  myPropDump = nullptr;
  // These lists are static and would otherwise carry the last frame's records beyond the world's
  // life.
  ZA3D_Void_VShader::ourVoidPolygons.RemoveAll();
  SY3D_Distort_VShader::ourDistortPolygons.RemoveAll();
  DeleteUpdateReps();
  DeleteRoadsAndPermanentLists();
  DeleteLeftoverReps();
  delete myScreenshotEditor;
  myScreenshotEditor = nullptr;
  delete mySinglePlayerState;
  mySinglePlayerState = nullptr;
  // Only the work buffers are freed; the decal manager itself is not deleted here.
  if (SY3D_DecalManager* locDecals = SY3D_DecalManager::GetInstance())
    locDecals->FreeWorkBuffers();

  KC_ASSERT(ourInstance);
  // The decals hang on the cells, so they must be removed before DeleteCells frees the array.
  if (myCells)
    RemoveCellDecals();

  DeleteCells();
  ReleaseShaderVariants();
  KR_Render* locRender = KR_Render::GetInstance();
  // The query can be given back only through a renderer. The number is reset either way.
  if (myOcclusionQuery >= 0 && locRender)
    locRender->DestroyOcclusionQuery(myOcclusionQuery);
  myOcclusionQuery = -1;

  // Every name the world registered goes with it, so that none is
  // left bound to the world's freed fields.
  RemoveConsoleNames();
  // Follows the removal of the console names, so none of them can reach a simulation that is
  // already gone.
  ReleaseTargetsAndSimulations();

  // Projectiles remove themselves from the list as they go.
  while (myProjectiles.Count() > 0)
  {
    // Fetched before the removal, since index 0 holds another projectile, or none, afterwards.
    SY3D_Rep* locRep = myProjectiles[0];
    myProjectiles.RemoveCyclicAtIndex(0);
    delete locRep;
  }
  DeleteSceneAndData();
  // The shadows' blob templates and groups were the world's; the manager
  // stays with the front end.
  if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
    locShadows->ReleaseWorldData();

  if (myHooks)
    myHooks->DestroyMoodManager();
  // Cleared this late so that code run by the deletes above can still find the world through it.
  ourInstance = nullptr;
  SY3D_RemoveEngineHooks();
  // The trees go before the job made for them, and both jobs go last.
  DestroySpeedTrees();
  delete mySpeedTreeJob;
  delete myParticleJob;
}

// ---- The colour-map reload ------------------------------------------------------------------

bool SY3D_World::ReloadGroundColorMap(const char* aName)
{
  if (!aName)
    return false;
  // 511 characters and the closing zero just fill the buffer below.
  if (strlen(aName) >= 512)
  {
    KC_ERROR("Reloading the ground colour map failed: the name is longer than 511 characters");
    return false;
  }
  KC_StaticString<512> locName;
  locName = aName;
  char* locDot = strrchr(static_cast<char*>(locName), '.');
  char* locSlash = strrchr(static_cast<char*>(locName), '/');
  // Cuts the extension, but only if the dot lies in the file name itself. "maps/v1.2/ground.dds"
  // becomes "maps/v1.2/ground", whereas "maps/v1.2/ground" keeps its dot because that belongs to a
  // folder.
  if (locDot && (!locSlash || locDot > locSlash))
    *locDot = 0;
  // An existing texture is reloaded in place, so pointers to it held elsewhere stay valid; only
  // without one is a new texture loaded.
  if (myGroundColorMap)
    return myGroundColorMap->ChangeNameAndReload(locName);
  return LoadGroundColorMap(locName);
}

// ---- What the front end asks --------------------------------------------------------------------

bool SY3D_World::WorldToScreen(const KC_Vector3f& aPosition, float* anXOut, float* aYOut) const
{
  // The outputs are written only when the point is on the screen. On false they keep their old
  // contents, so the caller must test the result.
  if (!myView || !anXOut || !aYOut)
    return false;
  float locScreen[2];
  float locDepth = 0.0f;
  if (SY3D_Projection(*myView).WorldToScreen(aPosition, locScreen, locDepth) != SY3D_Projection::ON_SCREEN)
    return false;
  *anXOut = locScreen[0];
  *aYOut = locScreen[1];
  return true;
}

uint32_t SY3D_World::GetClearColor() const
{
  uint32_t locColor = 0;
  // The colour is 0 without hooks, and also when the hooks report that they have none.
  return myHooks && myHooks->GetClearColor(locColor) ? locColor : 0;
}

// This and the other sun setters only pass the call to the hooks. Without hooks they do nothing,
// and the plain light from CreateSceneAndSun keeps its values.
void SY3D_World::SetSunPlainColors()
{
  if (myHooks)
    myHooks->SetSunPlainColors(*this);
}

void SY3D_World::SetSunAmbient(uint32_t anArgb)
{
  if (myHooks)
    myHooks->SetSunAmbient(*this, anArgb);
}

void SY3D_World::SetSunDirection(const KC_Vector3f& aDirection)
{
  if (myHooks)
    myHooks->SetSunDirection(*this, aDirection);
}

// Asks the hooks first, then the sun light. A zero vector means there is neither, so a caller must
// not normalise the result unchecked.
KC_Vector3f SY3D_World::GetSunDirection() const
{
  KC_Vector3f locDirection(0.0f, 0.0f, 0.0f);
  if (myHooks && myHooks->GetSunDirection(locDirection))
    return locDirection;
  return mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void SY3D_World::SetSunOverbright(float aValue)
{
  if (myHooks)
    myHooks->SetSunOverbright(*this, aValue);
}

// False without hooks, so a caller can tell that the factor was not taken.
bool SY3D_World::SetShadowFactor(float aValue)
{
  return myHooks && myHooks->SetShadowFactor(aValue);
}

bool SY3D_World::GetShadowFactor(float* aValueOut) const
{
  // The output stays untouched without hooks; a null output pointer gives false as well.
  return myHooks && aValueOut && myHooks->GetShadowFactor(*aValueOut);
}

void SY3D_World::SetUnitScale(float anX, float aY, float aZ)
{
  if (myHooks)
    myHooks->SetUnitScale(anX, aY, aZ);
}
