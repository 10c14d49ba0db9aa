// The world's Init over a whole mission, with the real environment, mood
// manager and world light behind the hooks: a flat 513 x 513 map with one
// light, an environment with two weathers, two mood files and a LOD file,
// all compiled from Velm text. Each step of Init is checked by what it
// leaves behind, and the destructor by what it takes away.
#include "sy3d_world.h"

#include "kc_commandline.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_genericparticleemitter.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_view.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_environment.h"
#include "sy3d_environmentworldhooks.h"
#include "sy3d_tracks.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldvariables.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testsupport.h"
#include "za3d_moodmanager.h"
#include "za3d_verletintegrator.h"
#include "za3d_warfilter.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_rolemanager.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
  const char* const locMoodNames[] = {
    "myFog.myColor",         "myFog.myColor2Sun",         "myFog.myFogStart",         "myFog.myFogEnd",
    "myFog.myFogThreshold",  "myFog.myFogExponent",       "mySun.myColor",            "mySun.myOverbrightFactor",
    "mySun.myMaxSizeScale",  "mySun.myCoinSizeScale",     "mySun.myAmbientColor",     "mySun.myGlobalSpecularModifier",
    "myCloud.myWindSpeedScale", "myBloom.mySetup",        "myCameraEffectObject.mySetup",
  };

  class WorldInit : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The marker renderer with buffers that take the sky's meshes.
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      SycoEnsureImageFactory();
      myOldFolder = std::filesystem::current_path();
      const std::string locData = myDir.Path() + "/world";
      std::filesystem::create_directories(locData);

      // Two mood frames: a red sun at dawn, a fog colour at noon.
      const std::string locDawn = sy3dtest::MoodFile(
        locData, "dawn", sy3dtest::MoodVariable("A", "mySun.myColor", "MOOD_DATATYPE_RGB", true, false, 255, 0, 0));
      const std::string locNoon = sy3dtest::MoodFile(
        locData, "noon", sy3dtest::MoodVariable("A", "myFog.myColor", "MOOD_DATATYPE_RGB", true, false, 0, 0, 255));
      ASSERT_FALSE(locDawn.empty());
      ASSERT_FALSE(locNoon.empty());

      // The LOD file: a unit scale and a landscape scale of its own; the
      // members it leaves out keep their defaults.
      const std::string locLodTypes = locData + "/lods.velmtype";
      ASSERT_TRUE(SycoWriteTextFile(locLodTypes, "CLASS AutolodData\n{\nNUMBER myOverrideAutolodSettings 0\n"
                                                 "DECIMAL myUnitScale 0\nDECIMAL myLandscapeScale 0\n}\n"
                                                 "CLASS ShadowData\n{\nNUMBER myOverrideShadowLodSettings 0\n"
                                                 "DECIMAL mySmallRemoveDistanceScale 0\nNUMBER myUseShadowOffset 0\n}\n"
                                                 "CLASS LodsData\n{\nAutolodData myAutolodData\nShadowData myShadowData\n}\n"));
      myLodFile = SycoMakeZek(locData, "lods",
                              "INCLUDE " + locLodTypes +
                                "\nLodsData myLodsData\n{\n\tmyAutolodData\n\t{\n\t\tmyOverrideAutolodSettings 1\n"
                                "\t\tmyUnitScale 175\n\t\tmyLandscapeScale 1.25\n\t}\n"
                                "\tmyShadowData\n\t{\n\t\tmyOverrideShadowLodSettings 1\n"
                                "\t\tmySmallRemoveDistanceScale 21\n\t\tmyUseShadowOffset 1\n\t}\n}\n");
      ASSERT_FALSE(myLodFile.empty());

      SycoMissionFixture::Options o;
      o.myMapTypes = "CLASS MoodFiles\n{\nTEXT Dawn\nTEXT Noon\n}\n";
      o.myMapTypeMembers = "MoodFiles myMoodSetupOverrides\nMoodFiles myMoodSetupFiles\nTEXT myLodsDataFile\n"
                           "TEXT myGroundLowResTextureFile\n";
      o.myEnvironmentTypeMembers = "NUMBER myFillLightOverrideDirection 0\nDECIMAL myFillLightDirection 0\n"
                                   "NUMBER myFillLightOverrideColor 0\nColor3 myFillLightColor\n";
      o.myEnvironmentMembers = "\t\tmyFillLightOverrideDirection 1\n\t\tmyFillLightDirection 90\n"
                               "\t\tmyFillLightOverrideColor 1\n\t\tmyFillLightColor\n\t\t{\n\t\t\tmyR 51\n"
                               "\t\t\tmyG 102\n\t\t\tmyB 255\n\t\t}\n";
      // The client's own mood files: the noon frame alone.
      o.myMapMembers = "\tmyMoodSetupOverrides\n\t{\n\t\tDawn " + locDawn + "\n\t\tNoon " + locNoon +
                       "\n\t}\n\tmyMoodSetupFiles\n\t{\n\t\tNoon " + locNoon + "\n\t}\n\tmyLodsDataFile " + myLodFile + "\n\tmyGroundLowResTextureFile " + locData +
                       "/groundlowres\n";
      ASSERT_TRUE(myFixture.Build(myDir.Path(), o));
      // The map's heights: flat, 10 units, from the world's own fixture script.
      const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 '" + std::string(locRoot ? locRoot : ".") +
                        "/zav/sy_3d/world_fixtures.py' heightmap '" + myDir.Path() + "/maps/testmap/HeightMap.raw' 513 10 2>&1",
                      &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      std::filesystem::current_path(myDir.Path() + "/maps/testmap");
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
      ASSERT_TRUE(ZAVO_RoleManager::Create());
      myMission = std::make_unique<SYCO_MissionInfo>(&myStats);
      ASSERT_TRUE(myMission->Init(myFixture.myMission.c_str()));
      myMap = SYCO_Map::Create(*myMission);
      ASSERT_NE(nullptr, myMap);

      // The environment with its sky dome and two weathers.
      const std::string locSky = locData + "/sky.krb";
      ASSERT_TRUE(sy3dtest::WriteModel(locSky));
      ASSERT_TRUE(SY3D_Environment::Create());
      SY3D_Environment::GetInstance()->SetMap(myMap);
      myEnvironment.reset(sy3dtest::MakeDocument(
        locData, "environment",
        "Environment myEnvironment\n{\n\tmySkyModel \"" + locSky + "\"\n\tmyFogColor\n\t{\n\t\tmyR 255\n\t}\n\tmyFogStart 300\n\tmyFogEnd 1200\n}\n"
        "WeatherList myWeathers\n{\n\tWeather Clear\n\t{\n\t}\n\tWeather Mist\n\t{\n\t\tmyFadeInTime 3\n"
        "\t\tmyFogStart 100\n\t\tmyFogEnd 900\n\t}\n}\n"));
      ASSERT_NE(nullptr, myEnvironment);
      ASSERT_TRUE(SY3D_Environment::GetInstance()->Init(myEnvironment->GetMember("myEnvironment"),
                                                         myEnvironment->GetMember("myWeathers")));
      myHooks = std::make_unique<SY3D_EnvironmentWorldHooks>();
      // The front end's per-mesh culling radius (no front end here).
      SY3D_Console::AddFloatVariable("PerMeshCullingRadius", &myPerMeshCullingRadius, 3);
    }
    void TearDown() override
    {
      delete myWorld;
      myWorld = nullptr;
      myHooks.reset();
      SY3D_Environment::Destroy();
      ZA3D_MoodManager::Destroy();
      myEnvironment.reset();
      while (SYCO_Map::GetInstance())
        SYCO_Map::Release();
      myMission.reset();
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
      std::filesystem::current_path(myOldFolder);
      myEnv.reset();
    }
    SY3D_World& MakeWorld()
    {
      myWorld = new SY3D_World();
      myWorld->SetMissionInfo(myMission.get());
      myWorld->SetGameMap(myMap);
      myWorld->SetHooks(myHooks.get());
      return *myWorld;
    }
    bool InitWorld()
    {
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      return myWorld->Init(locParams);
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    SycoMissionFixture myFixture;
    SYCO_MissionStats myStats;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    SYCO_Map* myMap = nullptr;
    std::unique_ptr<Zek> myEnvironment;
    std::unique_ptr<SY3D_EnvironmentWorldHooks> myHooks;
    std::string myLodFile;
    float myPerMeshCullingRadius = 500.0f;
    SY3D_World* myWorld = nullptr;
  };
}

TEST_F(WorldInit, EachStepLeavesItsPartOfTheWorld)
{
  KR_MainObject::ourGetYForBones = nullptr;
  KR_GenericParticleEmittor::ourCollisionCallback = nullptr;
  myEnv->myOptions.myParticlePhysicsFlag = true;
  myEnv->myOptions.myPhysicsDetail = 1;
  const size_t locVariants = myEnv->myShader->myVariants.size();
  ZA3D_WarFilter locWarFilter;
  MakeWorld();
  ZavDebugCapture locCapture;
  ASSERT_TRUE(InitWorld());
  ASSERT_TRUE(myWorld->IsInitialised());

  // The engine hooks read the map's ground.
  ASSERT_NE(nullptr, KR_MainObject::ourGetYForBones);
  EXPECT_NEAR(10.0f, KR_MainObject::ourGetYForBones(KC_Vector3f(1000.0f, 0.0f, 1000.0f), 0), 1e-3f);
  EXPECT_NE(nullptr, KR_GenericParticleEmittor::ourCollisionCallback);

  // Both mood frames loaded, each with the world's fifteen
  // variables, the one its file enables still enabled.
  ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance();
  ASSERT_NE(nullptr, m);
  ASSERT_EQ(2, m->GetNumFrames());
  for (int f = 0; f < 2; ++f)
    for (const char* locName : locMoodNames)
      EXPECT_NE(nullptr, m->FindVariable(f, locName)) << f << " " << locName;
  // The war filter's own six follow.
  const char* const locWarFilterNames[] = {"myWarFilter.myStrength", "myWarFilter.mySaturation",
                                           "myWarFilter.myNoise",    "myWarFilter.myLevels",
                                           "myWarFilter.myLevels.Low", "myWarFilter.myLevels.High"};
  for (const char* locName : locWarFilterNames)
    EXPECT_NE(nullptr, m->FindVariable(1, locName)) << locName;
  EXPECT_NE(nullptr, m->FindEnabledVariable(0, "mySun.myColor"));
  EXPECT_EQ(nullptr, m->FindEnabledVariable(0, "myFog.myColor"));
  EXPECT_NE(nullptr, m->FindEnabledVariable(1, "myFog.myColor"));

  // Neither texture exists; warnings only, naming the
  // mission's colour map.
  EXPECT_EQ(1, locCapture.CountDebug("WARNING: SY3D_World::LoadMapEnvmap(): Couldn't load map cubemap"));
  EXPECT_EQ(1, locCapture.CountDebug("groundlowres"));

  // The terrain renderer and 16 x 16 cells of 96 units on
  // the flat map.
  ASSERT_NE(nullptr, myWorld->myMap);
  EXPECT_FLOAT_EQ(96.0f, myWorld->myCellSizeX);
  const SY3D_WorldCell& locLast = myWorld->myCells[15 * 16 + 15];
  EXPECT_FLOAT_EQ(1536.0f, locLast.myOwnSquare.myMaxX);
  EXPECT_FLOAT_EQ(1536.0f, locLast.myOwnSquare.myMaxZ);
  EXPECT_NEAR(10.0f, locLast.myCentre.y, 1e-3f);

  // No water and no depth textures here.
  EXPECT_EQ(nullptr, myWorld->myWaterReflectionTarget);
  EXPECT_EQ(nullptr, myWorld->myDepthTexture);

  // The views; the detached one has no scene.
  ASSERT_NE(nullptr, myWorld->myScene);
  ASSERT_NE(nullptr, myWorld->myView);
  ASSERT_NE(nullptr, myWorld->mySkyView);
  ASSERT_NE(nullptr, myWorld->myDetachedView);

  // The sun of the map's one light (heading 90, elevation 30,
  // colour 255, 128, 0), and no complaint about the number of lights.
  ASSERT_NE(nullptr, myWorld->mySunLight);
  EXPECT_NEAR(0.8660254f, myWorld->mySunLight->myDirection.x, 1e-5f);
  EXPECT_NEAR(-0.5f, myWorld->mySunLight->myDirection.y, 1e-5f);
  EXPECT_NEAR(128.0f / 255.0f, myWorld->mySunLight->myColor.y, 1e-5f);
  EXPECT_EQ(0, locCapture.CountErrors("lights instead of one"));

  // The wires and the tracks.
  EXPECT_NE(nullptr, myWorld->myVerletIntegrator);
  EXPECT_NE(nullptr, myWorld->myCables);
  EXPECT_NE(nullptr, myWorld->myTracks);

  // Six variants of the default vertex shader, after the one of
  // the cables' ribbons.
  EXPECT_EQ(locVariants + 1 + 6, myEnv->myShader->myVariants.size());

  ASSERT_EQ(256, myWorld->myCellOverhang.Count());
  EXPECT_FLOAT_EQ(-1.0f, myWorld->myCellOverhang[0]);

  // The mission's fill light (90 degrees, 51, 102, 255), which the
  // fill light takes: the sun's ground direction (1, 0, 0) turned by 90
  // degrees is (0, 0, -1).
  EXPECT_FLOAT_EQ(90.0f, myWorld->myFillLightDirection);
  EXPECT_EQ(102, myWorld->myFillLightColor[1]);
  ASSERT_NE(nullptr, myWorld->myViewLight);
  EXPECT_NEAR(0.0f, myWorld->myViewLight->myDirection.x, 1e-5f);
  EXPECT_NEAR(-1.0f, myWorld->myViewLight->myDirection.z, 1e-5f);
  EXPECT_NEAR(0.2f, myWorld->myViewLight->myColor.x, 1e-5f);
  EXPECT_NEAR(1.0f, myWorld->myViewLight->myColor.z, 1e-5f);

  // Particle physics on, but no object collisions at physics
  // detail 1.
  EXPECT_TRUE(SY3D_WorldVariables::ourParticlePhysicsLandscape);
  EXPECT_FALSE(SY3D_WorldVariables::ourParticlePhysicsObjects);

  // The pending shadow LODs, the LOD file's values and the
  // landscape scale handed on.
  EXPECT_TRUE(myWorld->myShadowLodsPending);
  EXPECT_FLOAT_EQ(175.0f, SY3D_World::GetAutolod().myUnitScale);
  EXPECT_FLOAT_EQ(1.25f, myWorld->myMap->myLandscapeScale);

  EXPECT_FLOAT_EQ(1.0f / 150.0f, myWorld->myVoidPolygonZPlaneZBias);
  EXPECT_FLOAT_EQ(3000.0f, myPerMeshCullingRadius);
}

TEST_F(WorldInit, TheClientsMoodFilesReplaceTheOverrides)
{
  MakeWorld();
  myWorld->SetUseMoodSetupFiles(true);
  ASSERT_TRUE(InitWorld());
  ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance();
  ASSERT_NE(nullptr, m);
  ASSERT_EQ(1, m->GetNumFrames());
  EXPECT_NE(nullptr, m->FindEnabledVariable(0, "myFog.myColor"));
  // No war filter: only the world's own variables.
  EXPECT_EQ(nullptr, m->FindVariable(0, "myWarFilter.myStrength"));
}

TEST_F(WorldInit, TheMissionsMoodsAndWeathersRunWithTheWorld)
{
  const size_t locVariants = myEnv->myShader->myVariants.size();
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  ASSERT_EQ(2, e.myWeatherTypes.Count());

  // The dawn frame at once: its red sun reaches the world's sun light.
  ASSERT_TRUE(m.SetFrame(0, 0.0f));
  KR_Camera locCamera;
  locCamera.myMatrix = KC_Matrix44::Identity();
  locCamera.myMatrix(3, 0) = 700.0f;
  locCamera.myMatrix(3, 1) = 60.0f;
  locCamera.myMatrix(3, 2) = 700.0f;
  locCamera.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
  myWorld->UpdateFrame(locCamera);
  EXPECT_NEAR(1.0f, myWorld->mySunLight->myColor.x, 1e-5f);
  EXPECT_NEAR(0.002f, myWorld->mySunLight->myColor.y, 1e-5f);
  // With the moods off the sun starts again from the map's light each frame.
  m.myEnabled = false;
  myWorld->UpdateFrame(locCamera);
  EXPECT_NEAR(1.0f, myWorld->mySunLight->myColor.x, 1e-5f);
  EXPECT_NEAR(128.0f / 255.0f, myWorld->mySunLight->myColor.y, 1e-5f);
  EXPECT_NEAR(0.0f, myWorld->mySunLight->myColor.z, 1e-5f);
  m.myEnabled = true;

  // The mist weather: the environment changes weather under the world.
  EXPECT_TRUE(e.ChangeWeatherByName("Mist"));
  EXPECT_EQ(0, myHooks->myLight.myFrameStats.myState);
  myWorld->UpdateFrame(locCamera);
  myWorld->Render();
  EXPECT_TRUE(e.myIsChangingWeather || e.myCurrentWeather == 1);
  // The frame's end started the statistics.
  EXPECT_EQ(1, myHooks->myLight.myFrameStats.myState);

  // "SetFillLight" turns the world's fill light: at 0 degrees it is the
  // sun's ground direction, (1, 0, 0).
  KC_String locReply;
  EXPECT_TRUE(SY3D_Console::RunCommand("SetFillLight", "0 255 0 0", &locReply));
  EXPECT_FLOAT_EQ(0.0f, myWorld->myFillLightDirection);
  EXPECT_EQ(255, myWorld->myFillLightColor[0]);
  EXPECT_NEAR(1.0f, myWorld->myViewLight->myDirection.x, 1e-5f);
  EXPECT_NEAR(1.0f, myWorld->myViewLight->myColor.x, 1e-5f);
  EXPECT_NEAR(0.0f, myWorld->myViewLight->myColor.y, 1e-5f);

  // The world takes its moods and hooks' references along.
  delete myWorld;
  myWorld = nullptr;
  EXPECT_EQ(nullptr, ZA3D_MoodManager::GetInstance());
  EXPECT_EQ(locVariants, myEnv->myShader->myVariants.size());
  EXPECT_EQ(nullptr, myHooks->myLight.mySunLight);
  EXPECT_EQ(nullptr, KR_MainObject::ourGetYForBones);
}

// The shadow settings come from the mission's LOD data once per map (the
// members it leaves out take their defaults); afterwards the console's
// values stand.
TEST_F(WorldInit, ShadowSettingsComeFromTheMissionOncePerMap)
{
  using V = SY3D_WorldVariables;
  const float locSavedScale = V::ourShadowsSmallRemoveDistanceScale;
  const bool locSavedOffset = V::ourShadowsUseShadowOffset;
  const float locSavedLarge = V::ourShadowsLargeRemoveDistanceScale;
  V::ourShadowsLargeRemoveDistanceScale = 99.0f;
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  myWorld->RefreshShadowLods();
  EXPECT_FLOAT_EQ(21.0f, V::ourShadowsSmallRemoveDistanceScale);
  EXPECT_TRUE(V::ourShadowsUseShadowOffset);
  EXPECT_FLOAT_EQ(14.0f, V::ourShadowsLargeRemoveDistanceScale);
  V::ourShadowsSmallRemoveDistanceScale = 30.0f;
  myWorld->RefreshShadowLods();
  EXPECT_FLOAT_EQ(30.0f, V::ourShadowsSmallRemoveDistanceScale);
  V::ourShadowsSmallRemoveDistanceScale = locSavedScale;
  V::ourShadowsUseShadowOffset = locSavedOffset;
  V::ourShadowsLargeRemoveDistanceScale = locSavedLarge;
}
