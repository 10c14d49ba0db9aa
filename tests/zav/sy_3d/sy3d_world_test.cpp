// The 3D world's life cycle on a flat 513 x 513 map: Init and its cells, the
// 221 console names with their defaults and their removal with the world,
// the one-world rule, the frame's pass order for a table of switches, the
// update from the main camera (sky planes, specular factor, mood sun and
// setup switches), the Autolod record with its per-member fallback, and the
// renderer error scopes, and the fog of war's frame steps through the
// front end's update and the world's render.
#include "sy3d_world.h"

#include "autoprop.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_error.h"
#include "kr_light.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "ki_time.h"
#include "map.h"
#include "map_renderer.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_worldcommands.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldvariables.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "za3d_fowmanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class WorldTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
    }
    void TearDown() override
    {
      delete myWorld;
      myWorld = nullptr;
      myEnv.reset();
    }
    SY3D_World* MakeWorld(bool aHooksFlag = true)
    {
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myEnv->myMap);
      if (aHooksFlag)
        myWorld->SetHooks(&myHooks);
      return myWorld;
    }
    bool InitWorld()
    {
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      return myWorld->Init(locParams);
    }
    std::string ValueOf(const char* aName)
    {
      KR_ConsoleVariable* locVariable = SY3D_Console::GetConsole()->FindVariable(aName);
      if (!locVariable)
        return "<none>";
      KC_String locText;
      locVariable->GetText(locText);
      return locText.GetString();
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    SY3D_World* myWorld = nullptr;
  };

  KR_Camera locCameraLookingDown(float anX, float aHeight, float aZ)
  {
    KR_Camera locCamera;
    locCamera.myMatrix = KC_Matrix44::Identity();
    // Rows right, up, forward, position.
    locCamera.myMatrix(1, 1) = 0.0f;
    locCamera.myMatrix(1, 2) = 1.0f;
    locCamera.myMatrix(2, 1) = -1.0f;
    locCamera.myMatrix(2, 2) = 0.0f;
    locCamera.myMatrix(3, 0) = anX;
    locCamera.myMatrix(3, 1) = aHeight;
    locCamera.myMatrix(3, 2) = aZ;
    locCamera.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
    return locCamera;
  }
}

TEST_F(WorldTest, InitBuildsSixteenCellsOf96UnitsOnA513Map)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  EXPECT_TRUE(myWorld->IsInitialised());
  EXPECT_EQ(16u, myWorld->myCellsX);
  EXPECT_EQ(16u, myWorld->myCellsZ);
  EXPECT_FLOAT_EQ(96.0f, myWorld->myCellSizeX);
  EXPECT_FLOAT_EQ(96.0f, myWorld->myCellSizeZ);
  EXPECT_FLOAT_EQ(96.0f, myWorld->myLargePropRadius);
  const SY3D_WorldCell& locLast = myWorld->myCells[15 * 16 + 15];
  EXPECT_FLOAT_EQ(1440.0f, locLast.myOwnSquare.myMinX);
  EXPECT_FLOAT_EQ(1536.0f, locLast.myOwnSquare.myMaxX);
  EXPECT_FLOAT_EQ(1536.0f, locLast.myOwnSquare.myMaxZ);
  EXPECT_NEAR(10.0f, locLast.myCentre.y, 1e-3f);
  EXPECT_FLOAT_EQ(1488.0f, locLast.myCentre.x);
  // The world's mood variables are registered in their order.
  ASSERT_EQ(15u, myHooks.myMoodVariables.size());
  EXPECT_EQ("myFog.myColor", myHooks.myMoodVariables.front());
  EXPECT_EQ("myCameraEffectObject.mySetup", myHooks.myMoodVariables.back());
  // Every per-cell list holds one -1 per cell.
  EXPECT_EQ(256, myWorld->myCellOverhang.Count());
  EXPECT_FLOAT_EQ(-1.0f, myWorld->myCellOverhang[255]);
}

TEST_F(WorldTest, InitFailsWithoutTheMoodManagerOrTheRenderer)
{
  myHooks.myMoodsCreate = false;
  MakeWorld();
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(InitWorld());
    EXPECT_EQ(1, locCapture.CountDebug("Failed creating mood manager"));
  }
  delete myWorld;
  myWorld = nullptr;
  myHooks.myMoodsCreate = true;
  MakeWorld();
  KR_Render::Destroy();
  ZavDebugCapture locCapture;
  EXPECT_FALSE(InitWorld());
  EXPECT_EQ(1, locCapture.CountErrors("TECHTEAM: SY3D_World::Init(): NULL renderer"));
}

TEST_F(WorldTest, The221ConsoleNamesExistWithTheirDefaults)
{
  MakeWorld();
  ASSERT_EQ(221, myWorld->GetNumConsoleNames());
  KR_Console* locConsole = SY3D_Console::GetConsole();
  int locCommands = 0;
  for (int locIndex = 0; locIndex < myWorld->GetNumConsoleNames(); ++locIndex)
  {
    const char* locName = myWorld->GetConsoleName(locIndex);
    const bool locVariable = locConsole->FindVariable(locName) != nullptr;
    const bool locCommand = locConsole->FindCommand(locName) != nullptr;
    EXPECT_TRUE(locVariable != locCommand) << locName;
    locCommands += locCommand ? 1 : 0;
  }
  EXPECT_EQ(35, locCommands);
  EXPECT_STREQ("KorvanePropDump", myWorld->GetConsoleName(0));
  EXPECT_STREQ("NonAAPostFx", myWorld->GetConsoleName(220));

  struct Row
  {
    const char* myName;
    const char* myValue;
  };
  const Row locRows[] = {
    {"SY3DRenderSkybox", "yes"},
    {"RoadsDisableAll", "no"},
    {"Shadows.Enable", "yes"},  // shadows "Full"
    {"SY3DExtraReflectionCullingScale", "0.800000"},
    {"FarPlane", "2500.000000"},
    {"NearPlane", "1.500000"},
    {"DecalGridCellCullDist", "300.000000"},
    {"Shadows.SoftNumBlurs", "2"},
    {"Shadows.ScreenFadeStop", "0.677000"},
    {"Ground.DebugLodLevel", "-1"},
    {"GrassUseGPUBuffers", "yes"},
    {"MaxCreateDeathEffectPerFrame", "5"},
    {"DebugShadowOverdrawAlpha", "0.500000"},
    {"DebugShadowOverdrawMaxLayers", "4"},
    {"Shadows.UseVolume (no=radius classifies small/large object)", "no"},
    {"Autolod.myUnitScale", "140.000000"},
    {"Autolod.myPropsLargeThreshhold", "14.000000"},
    {"Autolod.myUseVolume", "yes"},
    {"TracksGroundOffset", "0.250000"},
    {"NonAAPostFx", "yes"},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locRow.myValue, ValueOf(locRow.myName)) << locRow.myName;
  // The heading entries share one value.
  ASSERT_TRUE(SY3D_Console::ExecCommand("Autolod.---Units--- 1", false));
  EXPECT_EQ("yes", ValueOf("Autolod.---Landscape---"));
}

TEST_F(WorldTest, EveryNameGoesWithTheWorldAndSettingThemAfterwardsIsSafe)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  std::vector<std::string> locNames;
  for (int locIndex = 0; locIndex < myWorld->GetNumConsoleNames(); ++locIndex)
    locNames.push_back(myWorld->GetConsoleName(locIndex));
  delete myWorld;
  myWorld = nullptr;
  KR_Console* locConsole = SY3D_Console::GetConsole();
  for (const std::string& locName : locNames)
  {
    EXPECT_EQ(nullptr, locConsole->FindVariable(locName.c_str())) << locName;
    EXPECT_EQ(nullptr, locConsole->FindCommand(locName.c_str())) << locName;
    // Under the address sanitizer this would catch a name left on freed memory.
    SY3D_Console::ExecCommand((locName + " 1").c_str(), false);
  }
}

TEST_F(WorldTest, ASecondWorldFailsItsAssertion)
{
  MakeWorld();
  EXPECT_DEATH(SY3D_World locSecond, "ourInstance");
}

TEST_F(WorldTest, RenderBeforeInitDrawsNothing)
{
  MakeWorld();
  myEnv->Render()->myMarkers.clear();
  const int locClears = myEnv->Render()->myClearCount;
  myWorld->Render();
  EXPECT_TRUE(myEnv->Render()->myMarkers.empty());
  EXPECT_EQ(locClears, myEnv->Render()->myClearCount);
}

TEST_F(WorldTest, PassOrderForATableOfSwitches)
{
  // The frame's markers in the pass order, for the parts of the frame that
  // exist here (no water, clouds, sun, trees or grass).
  const std::vector<std::string> locPlain = {
    "Update/Render sky box", "End sky view", "Draw all cache objects (surround mesh pass)",
    "Draw all void objects", "Draw all void objects", "Draw all cache objects (sunlight pass)",
    "Draw all death objects", "Render landscape (normal)", "Render tracks", "Render blob shadows",
    "Render decals", "Render verlet cloth", "Draw all transparent objects", "End main view"};
  const std::vector<std::string> locShadowed = {
    "Update/Render sky box", "End sky view", "Draw all cache objects (surround mesh pass)",
    "Draw all void objects", "Draw all void objects", "Draw all cache objects (sunlight pass)",
    "Draw all cache objects (sunlight pass)", "Draw all death objects", "Render landscape (normal)",
    "Render tracks", "Render blob shadows", "Render stencil shadows",
    "Draw all cache objects (ambience & point lights)", "Render decals", "Render verlet cloth",
    "Draw all transparent objects", "End main view"};
  const std::vector<std::string> locMegamap = {
    "Update/Render sky box", "End sky view", "Draw all cache objects (surround mesh pass)",
    "Draw all void objects", "Draw all void objects", "Draw all cache objects (sunlight pass)",
    "Draw all death objects", "Render landscape (normal)", "Render blob shadows", "Render decals",
    "Render verlet cloth", "Draw all transparent objects", "End main view"};
  struct Row
  {
    const char* myCase;
    bool myNoClouds;
    float myShadowStrength;
    int myVisualDebugMode;
    bool myMegamap;
    const std::vector<std::string>* myExpected;
  };
  const Row locRows[] = {
    {"noclouds", true, 0.0f, 0, false, &locPlain},
    {"shadow strength 0", false, 0.0f, 0, false, &locPlain},
    {"shadow strength 1", false, 1.0f, 0, false, &locShadowed},
    {"VisualDebugMode 2 keeps shadows off", false, 1.0f, 2, false, &locPlain},
    {"megamap on", false, 0.0f, 0, true, &locMegamap},
  };
  for (const Row& locRow : locRows)
  {
    KC_CommandLine::Create(locRow.myNoClouds ? "zaved -noclouds" : "zaved");
    myHooks.myShadowStrength = locRow.myShadowStrength;
    MakeWorld();
    ASSERT_TRUE(InitWorld()) << locRow.myCase;
    myWorld->myVisualDebugMode = locRow.myVisualDebugMode;
    myWorld->myMegamapMode = locRow.myMegamap;
    // "noclouds" keeps the clouds manager away; without it the world makes one.
    EXPECT_EQ(locRow.myNoClouds, myWorld->myClouds == nullptr) << locRow.myCase;
    myWorld->SetCamera(locCameraLookingDown(768, 500, 768));
    myEnv->Render()->myMarkers.clear();
    myWorld->Render();
    EXPECT_EQ(*locRow.myExpected, myEnv->Render()->myMarkers) << locRow.myCase;
    delete myWorld;
    myWorld = nullptr;
    KC_CommandLine::Destroy();
  }
}

namespace
{
  // A terrain map that notes each draw with the reflection flag it had.
  class PassNotingTerrain : public Map
  {
  public:
    void Render() override { myPasses.push_back(myReflectionPassFlag); }
    std::vector<bool> myPasses;
  };
}

// The frame draws the current terrain map (the game's terrain renderer or
// the editor's map editor) once in the main view, none while the landscape
// is switched off or no map is current; the reflection's pass draws it with
// the reflection flag, cleared again afterwards.
TEST_F(WorldTest, TheFrameDrawsTheCurrentTerrainMap)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  ASSERT_NE(nullptr, myWorld->myMap);
  myWorld->SetCamera(locCameraLookingDown(768, 500, 768));
  Map* const locOldMap = Map::ourInstance;
  Map::ourInstance = nullptr;
  myWorld->Render();
  PassNotingTerrain locTerrain;
  Map::ourInstance = &locTerrain;
  myWorld->Render();
  EXPECT_EQ(std::vector<bool>{false}, locTerrain.myPasses);
  myWorld->myMap->Render(false, true);
  EXPECT_EQ((std::vector<bool>{false, true}), locTerrain.myPasses);
  EXPECT_FALSE(locTerrain.myReflectionPassFlag);
  myWorld->myRenderLandscape = false;
  myWorld->Render();
  EXPECT_EQ(2u, locTerrain.myPasses.size());
  Map::ourInstance = locOldMap;
}

namespace
{
  // A front end of the frame's own, without an engine: its post effects
  // make soft shadows possible.
  struct BareFront : public SY3D_Render
  {
    BareFront() { ourInstance = this; }
    ~BareFront() override { ourInstance = nullptr; }
  };
}

TEST_F(WorldTest, AFailedBackBufferCopySkipsTheSoftShadowBlurAndTheFrameGoesOn)
{
  auto locFront = std::make_unique<BareFront>();
  myHooks.myShadowStrength = 1.0f;
  SY3D_WorldVariables::ourShadowsSoftEnabled = true;
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  KR_TexturePixelData locPixels = {640, 480, 32, nullptr, 768};
  myWorld->my3DViewTexture = KR_Texture::GetTexture("sy_3dview", KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  ASSERT_NE(nullptr, myWorld->my3DViewTexture);
  myWorld->SetCamera(locCameraLookingDown(768, 500, 768));
  for (const bool locCopyWorks : {false, true})
  {
    Sy3dMarkerRender& r = *myEnv->Render();
    r.myMarkers.clear();
    r.myBackbufferCopies = 0;
    r.myBackbufferCopyWorks = locCopyWorks;
    ZavDebugCapture locCapture;
    myWorld->Render();
    EXPECT_TRUE(myWorld->myDecisions.mySoftShadows);
    EXPECT_EQ(1, r.myBackbufferCopies) << locCopyWorks;
    EXPECT_EQ(locCopyWorks ? 0 : 1, locCapture.CountDebug("Blur soft shadows skipped")) << locCopyWorks;
    EXPECT_EQ(0, (int)locCapture.Errors().size()) << locCopyWorks;
    ASSERT_FALSE(r.myMarkers.empty());
    EXPECT_EQ("End main view", r.myMarkers.back()) << locCopyWorks;
  }
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  delete myWorld;
  myWorld = nullptr;
}

TEST_F(WorldTest, SkyPlanesAndSpecularFactorFromTheEnvironment)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  struct Row
  {
    float mySkyRadius;
    float mySpecular;
    float myFar;
    float myNear;
    float myFactor;
  };
  const Row locRows[] = {
    {100000.0f, 0.0f, 200000.0f, 100.0f, 1.0f},
    {1000.0f, -5.0f, 2000.0f, 2.0f, 0.0f},  // the modifier counts as -1 at least
    {1000.0f, 0.5f, 2000.0f, 2.0f, 1.5f},
  };
  for (const Row& locRow : locRows)
  {
    myHooks.mySkyRadius = locRow.mySkyRadius;
    myHooks.mySpecularModifier = locRow.mySpecular;
    myWorld->UpdateFrame(locCameraLookingDown(100, 50, 100));
    EXPECT_FLOAT_EQ(locRow.myFar, myWorld->mySkyView->myCamera.myFar);
    EXPECT_FLOAT_EQ(locRow.myNear, myWorld->mySkyView->myCamera.myNear);
    EXPECT_FLOAT_EQ(locRow.myFactor, myWorld->myViewSpecularFactor);
    EXPECT_FLOAT_EQ(2500.0f, myWorld->myView->myCamera.myFar);
    EXPECT_FLOAT_EQ(1.5f, myWorld->myView->myCamera.myNear);
  }
}

TEST_F(WorldTest, ABlackMoodSunIsKeptJustAboveBlack)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  myHooks.myRGB["mySun.myColor"] = KC_Vector3f(0, 0, 0);
  myWorld->UpdateFrame(locCameraLookingDown(100, 50, 100));
  EXPECT_FLOAT_EQ(0.002f, myWorld->mySunLight->myColor.x);
  EXPECT_FLOAT_EQ(0.002f, myWorld->mySunLight->myColor.y);
  EXPECT_FLOAT_EQ(0.002f, myWorld->mySunLight->myColor.z);
}

TEST_F(WorldTest, DayNightInterpolationSwitchesTheCameraEffectOncePerCrossing)
{
  MakeWorld();
  myWorld->myCameraEffectKrbName = "own.krb";
  ASSERT_TRUE(InitWorld());
  myHooks.myCameraEffectFrames[3] = "day.krb";
  myHooks.myCameraEffectFrames[4] = "night.krb";
  struct Row
  {
    float myInterpolation;
    int myExpectedSwitches;
    const char* myLast;
  };
  // No timed transition: the current frame is 3, the previous one 4.
  myHooks.myMoodState = {true, 3, 4, 0.40f, -1.0f};
  myWorld->UpdateFrame(locCameraLookingDown(100, 50, 100));  // 0.5 -> 0.40: nothing
  const Row locRows[] = {
    {0.50f, 1, "day.krb@10.000000"},    // 0.40 -> 0.50: the current frame
    {0.60f, 1, "day.krb@10.000000"},    // on to 0.60: nothing
    {0.50f, 2, "night.krb@10.000000"},  // back to 0.50: the previous frame
  };
  EXPECT_TRUE(myHooks.myCameraEffects.empty());
  for (const Row& locRow : locRows)
  {
    myHooks.myMoodState.myInterpolation = locRow.myInterpolation;
    myWorld->UpdateFrame(locCameraLookingDown(100, 50, 100));
    ASSERT_EQ(size_t(locRow.myExpectedSwitches), myHooks.myCameraEffects.size()) << locRow.myInterpolation;
    EXPECT_EQ(locRow.myLast, myHooks.myCameraEffects.back());
  }
}

// ---- Autolod ------------------------------------------------------------------------------------

namespace
{
  // The LOD document's class declares only the members a case gives, so
  // that the others are missing from the compiled document.
  std::string locLodTypes(const std::string& someMembers)
  {
    std::string locClass = "CLASS AutolodData\n{\n";
    size_t locStart = 0;
    while (locStart < someMembers.size())
    {
      const size_t locEnd = someMembers.find('\n', locStart);
      const std::string locLine = someMembers.substr(locStart, locEnd - locStart);
      const size_t locName = locLine.find_first_not_of("\t ");
      if (locName != std::string::npos)
        locClass += "NUMBER " + locLine.substr(locName, locLine.find(' ', locName) - locName) + " 0\n";
      locStart = locEnd == std::string::npos ? someMembers.size() : locEnd + 1;
    }
    return locClass + "}\nCLASS LodsData\n{\nAutolodData myAutolodData\n}\n";
  }
}

TEST_F(WorldTest, AutolodMembersMissingFromTheFileKeepTheirDefaults)
{
  struct Row
  {
    const char* myCase;
    const char* myMembers;
    float myUnitScale;
    float myInfantryScale;
    float myWiresScale;
    float mySlotRepScale;
    bool myUseVolume;
  };
  const Row locRows[] = {
    // Everything left out keeps its default: no unit scale of 0.
    {"override, little given", "myOverrideAutolodSettings 1\n\t\tmyUnitDetailScale 12\n", 140, 140, 350, 100, true},
    // Infantry missing: the unit values; a wires scale below 5 becomes 350.
    {"units and wires 4", "myOverrideAutolodSettings 1\n\t\tmyUnitScale 200\n\t\tmyPropsWiresScale 4\n", 200, 200,
     350, 100, true},
    {"wires 5 stay, radius", "myOverrideAutolodSettings 1\n\t\tmyPropsWiresScale 5\n\t\tmyUseRadiusFlag 1\n", 140,
     140, 5, 100, false},
    // A slot-rep scale of 0 given on purpose takes the wreck-effect scale.
    {"slot reps 0", "myOverrideAutolodSettings 1\n\t\tmySlotRepScale 0\n", 140, 140, 350, 25, true},
    // Without the override nothing of the document counts.
    {"no override", "myOverrideAutolodSettings 0\n\t\tmyUnitScale 200\n\t\tmyUseRadiusFlag 1\n", 140, 140, 350, 100,
     true},
  };
  MakeWorld();
  int locIndex = 0;
  for (const Row& locRow : locRows)
  {
    const std::string locTypes = myEnv->myDir.File("lods" + std::to_string(locIndex) + ".velmtype");
    ASSERT_TRUE(SycoWriteTextFile(locTypes, locLodTypes(locRow.myMembers)));
    const std::string locText = "INCLUDE " + locTypes +
                                "\nLodsData myLodsData\n{\n\tmyAutolodData\n\t{\n\t\t" + locRow.myMembers + "\t}\n}\n";
    const std::string locZek = SycoMakeZek(myEnv->myDir.Path(), "lods" + std::to_string(locIndex++), locText);
    ASSERT_FALSE(locZek.empty()) << locRow.myCase;
    myWorld->LoadAutolodSettingsFromFile(locZek.c_str());
    const SY3D_AutolodData& A = SY3D_World::GetAutolod();
    EXPECT_FLOAT_EQ(locRow.myUnitScale, A.myUnitScale) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.myInfantryScale, A.myInfantryScale) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.myWiresScale, A.myPropsWiresScale) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.mySlotRepScale, A.mySlotRepScale) << locRow.myCase;
    EXPECT_EQ(locRow.myUseVolume, A.myUseVolume) << locRow.myCase;
    EXPECT_FLOAT_EQ(70.0f, A.myPropsLargeScale) << locRow.myCase;
    EXPECT_FLOAT_EQ(0.56f, A.myUnitLod4Percent) << locRow.myCase;
  }
  // A missing file leaves the defaults.
  myWorld->LoadAutolodSettingsFromFile(myEnv->myDir.File("missing.zek").c_str());
  EXPECT_FLOAT_EQ(140.0f, SY3D_World::GetAutolod().myUnitScale);
  // The LOD-level distance factor of the option, clamped to 0..4.
  const int locOptions[] = {-3, 0, 2, 3, 9};
  const float locFactors[] = {0.25f, 0.25f, 0.5f, 1.0f, 1.0f};
  for (int locRow = 0; locRow < 5; ++locRow)
    EXPECT_FLOAT_EQ(locFactors[locRow], SY3D_AutolodData::GetLodLevelDistanceFactor(locOptions[locRow]));
}

// ---- Map loading and renderer errors -------------------------------------------------------------

TEST(WorldRenderErrors, MessagesOfTheErrorTable)
{
  struct Row
  {
    int myCode;
    const char* myText;
  };
  const Row locRows[] = {
    {1, "(Textures) Failed loading:'tex'"},
    {7, "(Template Objects) A file was missing:'tex'"},
    {14, "(Direct3D) Failed to init Direct3D, tex"},
    {24, "(Direct3D) Missing required feature, tex"},
    {31, "(KRB) Bone not found: tex"},
    {12, "(KRender) unknown error 12"},
    {99, "(KRender) unknown error 99"},
  };
  for (const Row& locRow : locRows)
  {
    KC_String locText;
    SY3D_World::FormatRenderError(locRow.myCode, "tex", locText);
    EXPECT_STREQ(locRow.myText, locText.GetString()) << locRow.myCode;
  }
}

TEST_F(WorldTest, ErrorScopesReportTheirOwnErrorAndKeepTheOneBefore)
{
  MakeWorld();
  KR_Error::ResetForTest();
  {
    // An error inside the scope: one line with the object and its model.
    ZavDebugCapture locCapture;
    {
      SY3D_RenderErrorScope locScope("tank", "units/tank.krb");
      KR_Error::SetKRenderError2(KR_Error::MODEL_NOT_OPENED, __FILE__, __LINE__);
      KR_Error::SetInfo("units/tank.krb");
    }
    EXPECT_EQ(1, locCapture.CountErrors("tank: (Template Objects) A file was missing:'units/tank.krb' KRB:units/tank.krb"));
    EXPECT_EQ(0, KR_Error::GetLastError());
  }
  {
    // A code set before the scope is not reported by it and survives it.
    ZavDebugCapture locCapture;
    KR_Error::SetKRenderError2(KR_Error::FILE_NOT_READ, __FILE__, __LINE__);
    KR_Error::SetInfo("before.dds");
    {
      SY3D_RenderErrorScope locScope("house", nullptr);
    }
    EXPECT_EQ(0, locCapture.CountErrors("house:"));
    EXPECT_EQ(KR_Error::FILE_NOT_READ, KR_Error::GetLastError());
    char locInfo[256];
    EXPECT_STREQ("before.dds", KR_Error::GetInfo(locInfo, sizeof(locInfo)));
  }
  KR_Error::ResetForTest();
}

TEST_F(WorldTest, OverlongNamesFailWithAnError)
{
  MakeWorld();
  const std::string locLong(600, 'a');
  ZavDebugCapture locCapture;
  EXPECT_EQ(nullptr, myWorld->QueueModel(locLong.c_str(), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1)));
  EXPECT_EQ(0, myWorld->myQueuedModels.Count());
  SY3D_Rep* locRep = myWorld->QueueModel(std::string(511, 'b').c_str(), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1));
  ASSERT_NE(nullptr, locRep);
  EXPECT_EQ(SY3D_Rep::KIND_SPEEDTREE, locRep->myKind);
  EXPECT_EQ(1, myWorld->myQueuedModels.Count());
  EXPECT_FALSE(myWorld->LoadMapEnvmap(std::string(300, 'c').c_str()));
  EXPECT_EQ(2, locCapture.CountErrors("longer than"));
}

TEST_F(WorldTest, GroundTextureReloadOfAMissingFileAnswersNej)
{
  MakeWorld();
  KC_String locReply;
  SY3D_Console::RunCommand("Debug_GroundTextureReload", myEnv->myDir.File("nothing.tga").c_str(), &locReply);
  EXPECT_STREQ("NEJ!", locReply.GetString());
}

namespace
{
  bool locShadowRGBHandler(char* aBuffer)
  {
    snprintf(aBuffer, 64, "ShadowRGB = (1,2,3)");
    return true;
  }
}

TEST_F(WorldTest, CommandsOfOtherClassesTakeTheirGivenHandler)
{
  // Without a handler the stand-in says so and fails.
  MakeWorld();
  KC_String locReply;
  EXPECT_FALSE(SY3D_Console::RunCommand("SetShadowRGB", "1 2 3", &locReply));
  EXPECT_STREQ("not available: nothing to act on", locReply.GetString());
  delete myWorld;
  myWorld = nullptr;
  // A handler given before the world is built answers in its place.
  SY3D_World::SetCommandHandler("SetShadowRGB", &locShadowRGBHandler);
  MakeWorld();
  EXPECT_TRUE(SY3D_Console::RunCommand("SetShadowRGB", "1 2 3", &locReply));
  EXPECT_STREQ("ShadowRGB = (1,2,3)", locReply.GetString());
  SY3D_World::SetCommandHandler("SetShadowRGB", nullptr);
}

TEST_F(WorldTest, AutomaticPropsThatCannotBeMadeLeaveNoneAndTheWorldGoesOn)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  ZavDebugCapture locCapture;
  EXPECT_TRUE(myWorld->InitAutoProps(nullptr));
  EXPECT_EQ(nullptr, myWorld->GetAutoProps());
  EXPECT_EQ(1, locCapture.CountErrors("REZUVID: InitAutoProp failed.  aCreationData == NULL"));

  AutoPropCreateData locData;
  locData.mySetFile = myEnv->myDir.File("noautoprops.zek").c_str();
  locData.mySetName = "mySet";
  EXPECT_TRUE(myWorld->InitAutoProps(&locData));
  EXPECT_EQ(nullptr, myWorld->GetAutoProps());
  EXPECT_EQ(1, locCapture.CountErrors("SetFilename: '" + std::string(locData.mySetFile.GetString()) +
                                      "'  SetName: 'mySet'"));

  // The statistics command answers for the props the world has (none).
  KC_String locReply;
  EXPECT_TRUE(SY3D_Console::RunCommand("AutoPropStats", "", &locReply));
  EXPECT_EQ(0u, std::string(locReply.GetString()).rfind("AutoProps: rendered props: 0", 0)) << locReply.GetString();
}

TEST_F(WorldTest, GroundConsoleNamesReachTheTerrainRenderer)
{
  MakeWorld();
  KR_ConsoleVariable* locLod = SY3D_Console::GetConsole()->FindVariable("Ground.DebugLodLevel");
  ASSERT_NE(nullptr, locLod);
  ASSERT_TRUE(locLod->SetText("2"));
  EXPECT_EQ(2, MapRenderer::ourDebugLodLevel);
  MapRenderer::ourDebugLodLevel = -1;
  KC_String locReply;
  EXPECT_TRUE(SY3D_Console::RunCommand("Ground.Stats", "", &locReply));
  EXPECT_EQ(0u, std::string(locReply.GetString()).rfind("LandscapeStats: ", 0)) << locReply.GetString();
}

namespace
{
  // A front end that runs the frame update over the world and the options
  // it is given, without an engine.
  struct FogFront : public SY3D_Render
  {
    FogFront(SY3D_World* aWorld, SY3D_GfxOptions* someOptions)
    {
      ourInstance = this;
      myWorld = aWorld;
      myOptions = someOptions;
      SetScreenSize(640, 480);
    }
    ~FogFront() override
    {
      myWorld = nullptr;
      myOptions = nullptr;
      ourInstance = nullptr;
    }
  };

  class FogUnit : public ZA3D_FOWUnit
  {
  public:
    KC_Vector3f GetFOWPosition() const override { return KC_Vector3f(600.0f, 10.0f, 600.0f); }
    int GetFOWTeam() const override { return 1; }
    float GetViewRange() const override { return 100.0f; }
  };

  // The 2-bit DXT1 index of a cell in the staging buffer (0 seen, 3 fog).
  int locUploadedIndex(const uint8_t* someBlocks, int x, int z)
  {
    const uint8_t* b = someBlocks + ((z / 4) * 32 + x / 4) * 8;
    return (b[4 + z % 4] >> (2 * (x % 4))) & 3;
  }

  // The pre-transformed four-vertex draws of one size, with each one's first
  // colour.
  std::vector<uint32_t> locQuadColours(const Sy3dMarkerRender& aRender, size_t aFirst, int aVertexSize)
  {
    std::vector<uint32_t> locColours;
    for (size_t i = aFirst; i < aRender.myDraws.size(); ++i)
    {
      const KR_TestRender::Draw& d = aRender.myDraws[i];
      if (d.myVertexSize != aVertexSize || d.myVertexCount != 4 || d.myVertices.size() < 20)
        continue;
      uint32_t c;
      memcpy(&c, d.myVertices.data() + 16, 4);
      locColours.push_back(c);
    }
    return locColours;
  }
}

// The frame with fog on: the front end's update evaluates 80 blocks a frame
// (26 with the very-low-quality option), so the fourth frame completes the
// first sweep of 256 blocks and uploads it; the unit's sphere is seen with
// the strict range; each world render blends the newest grid into the mix
// (alpha 255 at a frame of 1/3 s), and in the megamap state the frame adds
// the terrain pass and the two overlay passes.
TEST_F(WorldTest, TheFrameRunsTheFogsUpdateAndItsPasses)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  myWorld->SetCamera(locCameraLookingDown(768, 500, 768));
  KR_TestInstallSurfaceHooks();
  ASSERT_TRUE(ZA3D_FOWManager::Create());
  ZA3D_FOWManager& f = *ZA3D_FOWManager::GetInstance();
  SYCO_PlayerInfo locInfo;
  locInfo.SetTeam(1);
  locInfo.SetSpectator(false);
  f.SetLocalPlayerInfo(&locInfo);
  // The block budget alone bounds a frame here.
  f.myMaxAllowedCostPerUpdate = 1 << 30;
  FogUnit locUnit;
  f.AddUnit(&locUnit);
  myEnv->myOptions.myVeryLowQualityFlag = false;
  const float locSavedElapsed = KI_Time::ourElapsedTime;
  KI_Time::ourElapsedTime = 1.0f / 3.0f;
  {
    FogFront locFront(myWorld, &myEnv->myOptions);
    Sy3dMarkerRender& r = *myEnv->Render();
    struct Frame
    {
      int mySweeps, myUploads, myTexture;
    };
    const Frame locFrames[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 2, 0}};
    for (const Frame& e : locFrames)
    {
      const size_t locDraws = r.myDraws.size();
      locFront.UpdateViewport(1.0f, false);
      EXPECT_EQ(f.GetBlocksLastFrame(), 80);
      EXPECT_EQ(f.GetNumSweeps(), e.mySweeps);
      EXPECT_EQ(f.GetNumUploads(), e.myUploads);
      EXPECT_EQ(f.GetCurrentTextureIndex(), e.myTexture);
      myWorld->Render();
      EXPECT_EQ(locQuadColours(r, locDraws, 28), std::vector<uint32_t>{0xFFFFFFFFu}) << "one mix quad, alpha 255";
      EXPECT_TRUE(locQuadColours(r, locDraws, 44).empty()) << "no overlay outside the megamap";
    }
    // Cell (x, z) lies at (12 x, 12 z): (50, 50) under the unit, (58, 50)
    // 96 away, (59, 50) 108 away; (10, 10) far off.
    EXPECT_GE(f.GetCell(50, 50), 0);
    EXPECT_GE(f.GetCell(58, 50), 0);
    EXPECT_LT(f.GetCell(59, 50), 0);
    EXPECT_LT(f.GetCell(10, 10), 0);
    const uint8_t* u = f.GetStagingBuffer();
    EXPECT_EQ(locUploadedIndex(u, 50, 50), 0);
    EXPECT_EQ(locUploadedIndex(u, 58, 50), 0);
    EXPECT_EQ(locUploadedIndex(u, 59, 50), 3);
    EXPECT_EQ(locUploadedIndex(u, 10, 10), 3);

    // The very-low-quality option reaches the update through the front end.
    myEnv->myOptions.myVeryLowQualityFlag = true;
    locFront.UpdateViewport(1.0f, false);
    EXPECT_EQ(f.GetBlocksLastFrame(), 26);

    // The megamap state through its command: full budget again, and the
    // terrain pass and the overlay join the mix.
    char locBuffer[256] = "1";
    SY3D_WorldCommands::MegamapState(locBuffer);
    ASSERT_TRUE(myWorld->myMegamapMode);
    const size_t locDraws = r.myDraws.size();
    locFront.UpdateViewport(1.0f, false);
    EXPECT_EQ(f.GetBlocksLastFrame(), 80);
    myWorld->Render();
    EXPECT_EQ(locQuadColours(r, locDraws, 44), (std::vector<uint32_t>{0x01010101u, 0x01010101u}))
      << "both overlay passes in the default colours";
    size_t locMeshDraws = 0;
    for (size_t i = locDraws; i < r.myDraws.size(); ++i)
      if (r.myDraws[i].myVertexSize == 24 && !r.myDraws[i].myIndices.empty())
        ++locMeshDraws;
    EXPECT_EQ(locMeshDraws, 2u) << "the terrain pass draws its mesh twice";
    strcpy(locBuffer, "0");
    SY3D_WorldCommands::MegamapState(locBuffer);
  }
  KI_Time::ourElapsedTime = locSavedElapsed;
  delete myWorld;
  myWorld = nullptr;
}
