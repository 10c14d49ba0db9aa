// The world with the hooks table over the environment, the moods and the
// world light: the light's console commands answer through the world, the
// camera update runs the environment and mood sun steps, the sun has one
// owner, and the camera planes are one pair for the world and the light.
#include "sy3d_environmentworldhooks.h"

#include "kc_matrix44.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_light.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_environment.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldvariables.h"
#include "za3d_moodmanager.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  class WorldHooks : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      ASSERT_TRUE(SY3D_Environment::Create());
      SY3D_Environment::GetInstance()->SetMap(&myEnv->myMap);
      myHooks = std::make_unique<SY3D_EnvironmentWorldHooks>();
    }
    void TearDown() override
    {
      delete myWorld;
      myWorld = nullptr;
      myHooks.reset();
      SY3D_Environment::Destroy();
      ZA3D_MoodManager::Destroy();
      myEnv.reset();
    }
    SY3D_World& MakeWorld()
    {
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(myHooks.get());
      return *myWorld;
    }
    bool InitWorld()
    {
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      return myWorld->Init(locParams);
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    std::unique_ptr<SY3D_EnvironmentWorldHooks> myHooks;
    SY3D_World* myWorld = nullptr;
  };

  KR_Camera locCameraLookingDown(float anX, float aHeight, float aZ)
  {
    KR_Camera locCamera;
    locCamera.myMatrix = KC_Matrix44::Identity();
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

TEST_F(WorldHooks, SetShadowRGBIsClampedThroughTheWorld)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  KC_String locReply;
  EXPECT_TRUE(SY3D_Console::RunCommand("SetShadowRGB", "300 -5 128", &locReply));
  EXPECT_STREQ("ShadowRGB = (255,0,128)", locReply.GetString());
  const SY3D_Environment& e = *SY3D_Environment::GetInstance();
  EXPECT_EQ(255, e.myShadowColor[0]);
  EXPECT_EQ(0, e.myShadowColor[1]);
  EXPECT_EQ(128, e.myShadowColor[2]);
  // Without an environment the command says so and fails.
  SY3D_Environment::Destroy();
  EXPECT_FALSE(SY3D_Console::RunCommand("SetShadowRGB", "1 2 3", &locReply));
  EXPECT_STREQ("not available: no environment", locReply.GetString());
}

TEST_F(WorldHooks, TheCameraUpdateRunsTheEnvironmentAndTheMoodSun)
{
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  e.mySkyRadius = 1000.0f;
  e.myPackedAmbientColor = 0xFF102030u;
  e.myGlobalSpecModifier = 0.5f;
  e.myWindDirection[0] = 1.0f;
  e.myWindDirection[1] = 0.0f;
  e.myWindStrength = 5.0f;
  SY3D_Environment::ourParticleWind = KC_Vector3f(0.0f, 0.0f, 0.0f);
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  ASSERT_NE(nullptr, ZA3D_MoodManager::GetInstance());
  ASSERT_NE(nullptr, myWorld->mySunLight);
  EXPECT_EQ(myHooks->myLight.mySunLight, myWorld->mySunLight);

  // One mood frame with a black sun, reached at once.
  ZavTempDir locDir;
  const std::string locNight = sy3dtest::MoodFile(
    locDir.Path(), "night",
    sy3dtest::MoodVariable("A", "mySun.myColor", "MOOD_DATATYPE_RGB", true, false, 0.0f, 0.0f, 0.0f));
  std::unique_ptr<Zek> locList(
    sy3dtest::MakeDocument(locDir.Path(), "moodlist", "MoodFiles myMoodFiles\n{\n\tDawn \"" + locNight + "\"\n}\n"));
  ASSERT_NE(nullptr, locList);
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  m.LoadMoods(locList->GetMember("myMoodFiles"));
  ASSERT_EQ(1, m.GetNumFrames());
  ASSERT_TRUE(m.SetFrame(0, 0.0f));

  myWorld->UpdateFrame(locCameraLookingDown(100, 50, 100));
  // The environment's update ran (it sets the particles' wind) and its values arrived.
  EXPECT_FLOAT_EQ(5.0f, SY3D_Environment::ourParticleWind.x);
  EXPECT_EQ(0xFF102030u, myWorld->myView->myAmbientColor);
  EXPECT_FLOAT_EQ(1.5f, myWorld->myViewSpecularFactor);
  EXPECT_FLOAT_EQ(2000.0f, myWorld->mySkyView->myCamera.myFar);
  EXPECT_FLOAT_EQ(2.0f, myWorld->mySkyView->myCamera.myNear);
  // The mood sun, never quite black.
  EXPECT_FLOAT_EQ(0.002f, myWorld->mySunLight->myColor.x);
  EXPECT_FLOAT_EQ(0.002f, myWorld->mySunLight->myColor.y);
  EXPECT_FLOAT_EQ(0.002f, myWorld->mySunLight->myColor.z);
}

TEST_F(WorldHooks, TheWorldOwnsTheSunAndTheLightLetsGoOfIt)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  // The front end's sun commands reach the world light's sun.
  myWorld->SetSunDirection(KC_Vector3f(0.0f, -2.0f, 0.0f));
  const KC_Vector3f locDirection = myWorld->GetSunDirection();
  EXPECT_NEAR(-1.0f, locDirection.y, 1e-6);
  EXPECT_EQ(myHooks->myLight.mySunLight, myWorld->mySunLight);
  // Deleting the world deletes the sun once (the sanitized run checks it);
  // the light keeps nothing of the world.
  delete myWorld;
  myWorld = nullptr;
  EXPECT_EQ(nullptr, myHooks->myLight.mySunLight);
  EXPECT_EQ(nullptr, myHooks->myLight.myScene);
  EXPECT_EQ(nullptr, myHooks->myLight.myView);
  // A second world gets a sun of its own.
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  EXPECT_NE(nullptr, myWorld->mySunLight);
  EXPECT_EQ(myHooks->myLight.mySunLight, myWorld->mySunLight);
}

TEST_F(WorldHooks, FarAndNearPlanesAreOnePairForTheWorldAndTheLight)
{
  MakeWorld();
  ASSERT_TRUE(InitWorld());
  struct Row
  {
    float mySet, myFar, myNear;
  };
  const Row locRows[] = {{0.0f, 2500.0f, 1.5f}, {50.0f, 100.0f, 0.1f}, {9000.0f, 9000.0f, 4.0f}};
  for (const Row& r : locRows)
  {
    SY3D_WorldLight::SetFarPlane(r.mySet);
    EXPECT_FLOAT_EQ(r.myFar, SY3D_WorldVariables::ourFarPlane) << r.mySet;
    EXPECT_FLOAT_EQ(r.myNear, SY3D_WorldVariables::ourNearPlane) << r.mySet;
    EXPECT_FLOAT_EQ(r.myFar, SY3D_WorldLight::GetFarPlane()) << r.mySet;
    KC_String locText;
    SY3D_Console::GetConsole()->FindVariable("FarPlane")->GetText(locText);
    EXPECT_FLOAT_EQ(r.myFar, std::stof(locText.GetString())) << r.mySet;
    myWorld->UpdateFrame(locCameraLookingDown(100, 50, 100));
    EXPECT_FLOAT_EQ(r.myFar, myWorld->myView->myCamera.myFar) << r.mySet;
    EXPECT_FLOAT_EQ(r.myNear, myWorld->myView->myCamera.myNear) << r.mySet;
  }
}
