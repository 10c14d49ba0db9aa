// The world's light and fog: the sun built from the map's one light (a
// default sun and an error otherwise), the fill light, the sun setters, the
// mood sun (black becomes 0.002), the near and far plane rule, the sky planes,
// the view fog between the fog and sun-fog colours, shadow colours, pass
// lights, frame statistics, the megamap view and the three console commands
// (colours clamped, camera-effect names bounded).
#include "sy3d_worldlight.h"

#include "ki_time.h"
#include "kr_console.h"
#include "kr_scene.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_environment.h"
#include "za3d_moodmanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  // The direction is stored exactly as passed, without normalising, so the callers here hand in
  // unit vectors.
  SYCO_Map::Light locLight(const KC_Vector3f& aDirection, float r, float g, float b, float anOverbright)
  {
    SYCO_Map::Light l;
    l.myDirection = aDirection;
    l.myColor[0] = r;
    l.myColor[1] = g;
    l.myColor[2] = b;
    l.myOverbrightFactor = anOverbright;
    return l;
  }

  struct WorldLight : public ::testing::Test
  {
    // Both views are built on the address of the same scene. That is why myScene is declared
    // before them below: members are constructed in declaration order, whatever the order in this
    // list.
    WorldLight() : myView(&myScene), mySkyView(&myScene) {}
    void SetUp() override
    {
      // The planes are static and outlive the fixture, and several tests change them. Resetting
      // them here keeps each test independent of the one that ran before.
      SY3D_WorldLight::ourFarPlane = 2500.0f;
      SY3D_WorldLight::ourNearPlane = 1.5f;
      // (0.6, -0.8, 0) already has length 1, since 0.36 + 0.64 = 1, so tests can compare the sun's
      // direction with it exactly. The three colour channels differ so that a swapped channel
      // shows.
      const SYCO_Map::Light l = locLight(KC_Vector3f(0.6f, -0.8f, 0.0f), 0.5f, 0.25f, 1.0f, 0.75f);
      ASSERT_TRUE(myMap.SetLights(&l, 1));
      myLight.myMap = &myMap;
      myLight.myScene = &myScene;
      myLight.myView = &myView;
      myLight.mySkyView = &mySkyView;
      ASSERT_TRUE(SY3D_Environment::Create());
    }
    // The mood manager, environment and console are reached through static calls and would leak
    // into the next test. All three are destroyed here, although the mood manager and the console
    // are created by only some of the tests.
    void TearDown() override
    {
      ZA3D_MoodManager::Destroy();
      SY3D_Environment::Destroy();
      SY3D_Console::Destroy();
    }
    // A camera looking along the ground-plane direction (x, z).
    void Look(float anX, float aZ)
    {
      KC_Vector3f f(anX, 0.0f, aZ);
      f.Normalize();
      // The right axis is the forward axis turned a quarter on the ground: forward (1, 0, 0) gives
      // right (0, 0, -1). The matrix rows are right, up, forward and position, with the camera
      // left at the origin.
      const KC_Vector3f r(f.z, 0.0f, -f.x);
      myView.myCamera.myMatrix =
        KC_Matrix44(r.x, r.y, r.z, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, f.x, f.y, f.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // A console handler writes its reply over its arguments, so the text is first copied into a
    // writable buffer of the console's size, and cut if longer. The handler must return true even
    // when the reply is a usage or error text.
    std::string Run(bool (*aHandler)(char*), const char* anArguments)
    {
      char locBuffer[KR_Console::BUFFER_SIZE];
      snprintf(locBuffer, sizeof(locBuffer), "%s", anArguments);
      EXPECT_TRUE(aHandler(locBuffer));
      return locBuffer;
    }

    SYCO_Map myMap;
    KR_Scene myScene;
    KR_View myView;
    KR_View mySkyView;
    SY3D_WorldLight myLight;
  };
}

TEST_F(WorldLight, SunComesFromTheMapsLightAndJoinsTheSceneOnce)
{
  // An arbitrary starting value, so that the white found below can only have been written by
  // SetupSunLight.
  mySkyView.myAmbientColor = 0x123456;
  ASSERT_TRUE(myLight.SetupSunLight());
  // The repeated call must keep using the existing sun; a second light in the scene would count
  // the sunlight twice.
  ASSERT_TRUE(myLight.SetupSunLight());
  ASSERT_NE(myLight.mySunLight, nullptr);
  EXPECT_EQ(1, myScene.myNumLights);
  EXPECT_EQ(0x00FFFFFFu, mySkyView.myAmbientColor);
  EXPECT_EQ(KC_Vector3f(0.6f, -0.8f, 0.0f), myLight.mySunLight->myDirection);
  EXPECT_EQ(KC_Vector3f(0.5f, 0.25f, 1.0f), myLight.mySunLight->myColor);
  EXPECT_FLOAT_EQ(0.75f, myLight.mySunLight->myFactor);
  EXPECT_EQ((uint32_t)SY3D_WorldLight::SUN_LIGHT_GROUP, myLight.mySunLight->myLightMask);
  // Without views: false.
  myLight.mySkyView = nullptr;
  // The capture starts after the two successful calls, so the single error counted belongs to the
  // failing one.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myLight.SetupSunLight());
  EXPECT_EQ(1, locCapture.CountErrors("The sun light could not be set up"));
}

TEST_F(WorldLight, AMapWithoutOneLightGetsAnErrorAndASunAllTheSame)
{
  struct Row
  {
    int myCount;
    KC_Vector3f myDirection;
  };
  // With no lights the sun shines straight down; with two, the first one is used, which is why the
  // two lights point along different axes.
  const Row locRows[] = {{0, KC_Vector3f(0.0f, -1.0f, 0.0f)}, {2, KC_Vector3f(1.0f, 0.0f, 0.0f)}};
  for (const Row& r : locRows)
  {
    SYCO_Map locMap;
    const SYCO_Map::Light locLights[2] = {locLight(KC_Vector3f(1.0f, 0.0f, 0.0f), 1, 1, 1, 1),
                                          locLight(KC_Vector3f(0.0f, 0.0f, 1.0f), 1, 1, 1, 1)};
    ASSERT_TRUE(locMap.SetLights(locLights, r.myCount));
    // Each row gets a new object, so a sun from the previous row cannot hide a failure. It is
    // declared after the map it points to and is therefore destroyed first.
    SY3D_WorldLight locWorldLight;
    locWorldLight.myMap = &locMap;
    locWorldLight.myView = &myView;
    locWorldLight.mySkyView = &mySkyView;
    ZavDebugCapture locCapture;
    EXPECT_TRUE(locWorldLight.SetupSunLight());
    EXPECT_EQ(1, locCapture.CountErrors("lights instead of one")) << r.myCount;
    EXPECT_EQ(r.myDirection, locWorldLight.mySunLight->myDirection);
    // The setters work on the light the sun comes from.
    locWorldLight.SetSunColor(0x00FF8000u);
    EXPECT_TRUE(locWorldLight.SetSunOverbright(2.0f));
    // The green byte of 0x00FF8000 is 0x80, so the channel becomes 128 / 255, about 0.502. This
    // holds for the map without lights too, where the sun is a default one.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, locWorldLight.mySunLight->myColor.y);
    EXPECT_FLOAT_EQ(2.0f, locWorldLight.mySunLight->myFactor);
  }
}

TEST_F(WorldLight, SunSetters)
{
  ASSERT_TRUE(myLight.SetupSunLight());
  // A zero vector has no direction to normalise. It has to come through as zero, both in the
  // caller's variable and in the map's light, instead of turning into NaN from a division by its
  // length.
  KC_Vector3f locZero(0.0f, 0.0f, 0.0f);
  myLight.SetSunDirection(locZero);
  EXPECT_EQ(KC_Vector3f(0.0f, 0.0f, 0.0f), locZero);
  EXPECT_EQ(KC_Vector3f(0.0f, 0.0f, 0.0f), myMap.GetLight(0)->myDirection);
  // The vector is normalised in place: its length is 5, so the caller's own variable becomes (0,
  // -0.6, 0.8), and the sun takes the same value.
  KC_Vector3f locDirection(0.0f, -3.0f, 4.0f);
  myLight.SetSunDirection(locDirection);
  EXPECT_EQ(KC_Vector3f(0.0f, -0.6f, 0.8f), locDirection);
  EXPECT_EQ(locDirection, myLight.mySunLight->myDirection);
  // Plain colours mean a white sun without overbright and an ambient colour of 100 in every byte
  // (0x64). The light count below shows that the setters change the existing sun and add none.
  EXPECT_TRUE(myLight.SetSunPlainColors());
  EXPECT_EQ(KC_Vector3f(1.0f, 1.0f, 1.0f), myLight.mySunLight->myColor);
  EXPECT_EQ(0.0f, myLight.mySunLight->myFactor);
  EXPECT_EQ(0x64646464u, SY3D_Environment::GetInstance()->myPackedAmbientColor);
  EXPECT_EQ(1, myScene.myNumLights);
}

TEST_F(WorldLight, MoodSunNeverGoesBlack)
{
  ZavTempDir locDir;
  // The mood sets a black sun, an overbright factor of 1.5 and a magenta ambient colour, all
  // different from the map's light, so each value checked below can be traced to its source.
  const std::string locFile = sy3dtest::MoodFile(
    locDir.Path(), "night",
    sy3dtest::MoodVariable("A", "mySun.myColor", "MOOD_DATATYPE_RGB", true, false, 0.0f, 0.0f, 0.0f) +
      sy3dtest::MoodVariable("B", "mySun.myOverbrightFactor", "MOOD_DATATYPE_DECIMAL", true, false, 1.5f) +
      sy3dtest::MoodVariable("C", "mySun.myAmbientColor", "MOOD_DATATYPE_RGB", true, false, 255.0f, 0.0f, 255.0f));
  std::unique_ptr<Zek> locList(
    sy3dtest::MakeDocument(locDir.Path(), "list", "MoodFiles myMoodFiles\n{\n\tDawn \"" + locFile + "\"\n}\n"));
  ASSERT_NE(locList, nullptr);
  ASSERT_TRUE(ZA3D_MoodManager::Create(locList->GetMember("myMoodFiles")));
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  // The mood is selected and updated before ApplyMoods, which takes its values from the manager's
  // current state.
  ASSERT_TRUE(m.SetFrame(0, 0.0f));
  m.Update();
  ASSERT_TRUE(myLight.SetupSunLight());
  // Only the top byte is set, to show that applying the mood replaces the three colour bytes and
  // keeps this one: 0xAB000000 becomes 0xABFF00FF.
  myView.myAmbientColor = 0xAB000000u;
  myLight.ApplyMoods();
  EXPECT_EQ(KC_Vector3f(0.002f, 0.002f, 0.002f), myLight.mySunLight->myColor);
  EXPECT_FLOAT_EQ(1.5f, myLight.mySunLight->myFactor);
  EXPECT_EQ(0xABFF00FFu, myView.myAmbientColor);
  // Moods switched off: the map's values.
  m.myEnabled = false;
  myLight.ApplyMoods();
  // The map's colour comes back although the sun had been set to 0.002, so applying a mood must
  // not overwrite the light stored in the map.
  EXPECT_EQ(KC_Vector3f(0.5f, 0.25f, 1.0f), myLight.mySunLight->myColor);
}

TEST_F(WorldLight, FarPlaneRule)
{
  struct Row
  {
    float myFar;
    float myExpectedFar;
    float myExpectedNear;
  };
  // Zero selects the default of 2500. Other distances are held between 100 and 10000, so 50
  // becomes 100 and 20000 becomes 10000. The near plane follows the clamped distance, from 0.1 at
  // 100 up to 4 at 9000 and beyond.
  const Row locRows[] = {{0.0f, 2500.0f, 1.5f}, {50.0f, 100.0f, 0.1f}, {9000.0f, 9000.0f, 4.0f},
                         {20000.0f, 10000.0f, 4.0f}, {3000.0f, 3000.0f, 2.0f}};
  for (const Row& r : locRows)
  {
    SY3D_WorldLight::SetFarPlane(r.myFar);
    EXPECT_FLOAT_EQ(r.myExpectedFar, SY3D_WorldLight::GetFarPlane()) << r.myFar;
    EXPECT_NEAR(r.myExpectedNear, SY3D_WorldLight::GetNearPlane(), 1e-5) << r.myFar;
  }
  // Where the world's console names exist, the rule writes them.
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  float locFar = 2500.0f;
  float locNear = 1.5f;
  SY3D_Console::AddFloatVariable("FarPlane", &locFar, 3);
  SY3D_Console::AddFloatVariable("NearPlane", &locNear, 3);
  // The last row left the far plane at 3000 and the variables start at 2500, so the 100 read from
  // both the variable and the getter must come from this call.
  SY3D_WorldLight::SetFarPlane(50.0f);
  EXPECT_FLOAT_EQ(100.0f, locFar);
  EXPECT_FLOAT_EQ(0.1f, locNear);
  EXPECT_FLOAT_EQ(100.0f, SY3D_WorldLight::GetFarPlane());
}

TEST_F(WorldLight, SkyPlanesFollowTheSkyRadius)
{
  struct Row
  {
    float myRadius, myNear, myFar;
  };
  // The far plane is twice the radius in both rows. The near plane is no fixed fraction of it: the
  // radius shrinks by a factor of 100, the near plane only by 50.
  const Row locRows[] = {{100000.0f, 100.0f, 200000.0f}, {1000.0f, 2.0f, 2000.0f}};
  for (const Row& r : locRows)
  {
    float locNear, locFar;
    SY3D_WorldLight::GetSkyPlanes(r.myRadius, locNear, locFar);
    EXPECT_FLOAT_EQ(r.myFar, locFar);
    EXPECT_FLOAT_EQ(r.myNear, locNear);
  }
}

TEST_F(WorldLight, FillLightTurnsTheSunsGroundDirection)
{
  ASSERT_TRUE(myLight.SetupSunLight());
  const std::string locUsage = "usage: SetFillLight dirDegrees r g b";
  // Three of the four fields are given. An incomplete line is answered with the usage text and
  // must leave the fill light as it was, here with its direction still 0.
  char locBuffer[KR_Console::BUFFER_SIZE] = "90 10 20";
  EXPECT_TRUE(SY3D_WorldLight::ConsoleSetFillLight(locBuffer, &myLight));
  EXPECT_EQ(locUsage, locBuffer);
  EXPECT_EQ(0.0f, myLight.myFillLightDirection);
  // The reply has overwritten the buffer, so the arguments are written again. The colours are
  // clamped to 0..255: 300 becomes 255, -4 becomes 0, and 51 stays, giving 51 / 255 = 0.2 in the
  // light.
  snprintf(locBuffer, sizeof(locBuffer), "90 300 -4 51");
  EXPECT_TRUE(SY3D_WorldLight::ConsoleSetFillLight(locBuffer, &myLight));
  EXPECT_EQ(255, myLight.myFillLightColor[0]);
  EXPECT_EQ(0, myLight.myFillLightColor[1]);
  EXPECT_EQ(51, myLight.myFillLightColor[2]);
  // The sun's ground direction (1, 0, 0) turned by 90 degrees.
  EXPECT_NEAR(0.0f, myLight.myViewLight.myDirection.x, 1e-6);
  EXPECT_NEAR(-1.0f, myLight.myViewLight.myDirection.z, 1e-6);
  EXPECT_FLOAT_EQ(0.2f, myLight.myViewLight.myColor.z);
  // A sun straight down: (0, 0, 1) turned.
  KC_Vector3f locDown(0.0f, -1.0f, 0.0f);
  myLight.SetSunDirection(locDown);
  // No further command was given, so SetSunDirection itself must rebuild the fill light with the
  // stored 90 degrees. A vertical sun has no ground direction, hence the fixed starting axis.
  EXPECT_NEAR(1.0f, myLight.myViewLight.myDirection.x, 1e-6);
  EXPECT_NEAR(0.0f, myLight.myViewLight.myDirection.z, 1e-6);
}

TEST_F(WorldLight, ShadowRGBIsClampedAndReported)
{
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  EXPECT_EQ("ShadowRGB = (255,0,128)", Run(&SY3D_WorldLight::ConsoleSetShadowRGB, "300 -5 128"));
  EXPECT_EQ(255, e.myShadowColor[0]);
  EXPECT_EQ(0, e.myShadowColor[1]);
  EXPECT_EQ(128, e.myShadowColor[2]);
  // With a field missing the handler only reports the current colour. Had it stored what it could
  // read, green would now be 2.
  EXPECT_EQ("ShadowRGB = (255,0,128)", Run(&SY3D_WorldLight::ConsoleSetShadowRGB, "1 2"));
  EXPECT_EQ(0, e.myShadowColor[1]);
}

// The handler answers an empty line with its usage, rejects names over 255 characters, and takes
// just the first word as the name, so the trailing "extra" is missing from the error text.
TEST_F(WorldLight, CameraEffectNamesAreBounded)
{
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  EXPECT_EQ("usage: SetCameraEffectObject props/effects/snow.krb",
            Run(&SY3D_WorldLight::ConsoleSetCameraEffectObject, ""));
  ZavDebugCapture locCapture;
  const std::string locLong(300, 'a');
  const std::string locReply = Run(&SY3D_WorldLight::ConsoleSetCameraEffectObject, locLong.c_str());
  // A position of 0 means that the reply begins with this text; whatever follows it is left open.
  EXPECT_EQ(0u, locReply.find("error: name longer than 255 characters"));
  EXPECT_EQ(1, locCapture.CountErrors("longer than 255"));
  EXPECT_EQ(nullptr, e.myCameraEffectObject);
  // The bound is also kept by the environment's own function, for callers that do not come through
  // the console.
  EXPECT_FALSE(SY3D_Environment::ChangeCameraEffectKRB(locLong.c_str(), 0.0f));
  // A model that does not load: the error text, no camera effect.
  EXPECT_EQ("error: couldn't load \"props/effects/none.krb\"",
            Run(&SY3D_WorldLight::ConsoleSetCameraEffectObject, "props/effects/none.krb extra"));
  EXPECT_EQ(nullptr, e.myCameraEffectObject);
}

TEST_F(WorldLight, ViewFogBlendsTowardsTheSunFogColour)
{
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  e.myPackedFogColor = 0x00204060u;
  e.myPackedSunFogColor = 0x00FFC080u;
  e.myFogStart = 100.0f;
  e.myFogEnd = 900.0f;
  // The threshold and the exponent are deliberately out of range: the view's fog must hold them at
  // 1 and 0.2, while the start distance passes through unchanged.
  e.myFogThreshold = 3.0f;
  e.myFogExponent = 0.1f;
  ASSERT_TRUE(myLight.SetupSunLight());
  // The sun shines along +x: looking along +x is looking away from it.
  KC_Vector3f locSun(1.0f, 0.0f, 0.0f);
  myLight.SetSunDirection(locSun);
  Look(1.0f, 0.0f);
  myLight.UpdateViewFog();
  EXPECT_EQ(0x00204060u, myLight.myViewFog.myColor);
  EXPECT_FLOAT_EQ(100.0f, myLight.myViewFog.myStart);
  EXPECT_FLOAT_EQ(1.0f, myLight.myViewFog.myThreshold);
  EXPECT_FLOAT_EQ(0.2f, myLight.myViewFog.myExponent);
  // Facing the sun, against the direction of its light, gives the pure sun-fog colour.
  Look(-1.0f, 0.0f);
  myLight.UpdateViewFog();
  EXPECT_EQ(0x00FFC080u, myLight.myViewFog.myColor);
  // Sideways: half way, truncated.
  Look(0.0f, 1.0f);
  myLight.UpdateViewFog();
  // Red is (32 + 255) / 2 = 143.5, cut to 143 (0x8F). Green is (64 + 192) / 2 = 128 (0x80) and
  // blue (96 + 128) / 2 = 112 (0x70). Rounding would give 0x90 for red.
  EXPECT_EQ(0x008F8070u, myLight.myViewFog.myColor);
}

TEST_F(WorldLight, MoodFogExponentIsHeldAtEight)
{
  ZavTempDir locDir;
  const std::string locFile = sy3dtest::MoodFile(
    locDir.Path(), "fog", sy3dtest::MoodVariable("A", "myFog.myFogExponent", "MOOD_DATATYPE_DECIMAL", true, false, 20.0f));
  std::unique_ptr<Zek> locList(
    sy3dtest::MakeDocument(locDir.Path(), "list", "MoodFiles myMoodFiles\n{\n\tDawn \"" + locFile + "\"\n}\n"));
  ASSERT_NE(locList, nullptr);
  ASSERT_TRUE(ZA3D_MoodManager::Create(locList->GetMember("myMoodFiles")));
  ASSERT_TRUE(ZA3D_MoodManager::GetInstance()->SetFrame(0, 0.0f));
  ZA3D_MoodManager::GetInstance()->Update();
  myLight.UpdateViewFog();
  // The mood asks for 20 and the view's fog stops at 8.
  EXPECT_FLOAT_EQ(8.0f, myLight.myViewFog.myExponent);
  // The megamap view ignores the moods and keeps its own fog.
  myLight.SetMegamapMode(true);
  myLight.UpdateViewFog();
  EXPECT_FLOAT_EQ(1.0f, myLight.myViewFog.myExponent);
  EXPECT_FLOAT_EQ(500.0f, myLight.myViewFog.myStart);
  EXPECT_FLOAT_EQ(4000.0f, SY3D_WorldLight::GetFarPlane());
  myLight.SetMegamapMode(false);
  // Leaving the megamap brings back the normal far plane, and the environment's exponent reads 2
  // afterwards, so neither the mood's 20 nor the megamap's 1 has stuck there.
  EXPECT_FLOAT_EQ(2500.0f, SY3D_WorldLight::GetFarPlane());
  EXPECT_FLOAT_EQ(2.0f, SY3D_Environment::GetInstance()->myFogExponent);
}

TEST_F(WorldLight, ShadowColourAndPassLights)
{
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  e.myShadowFactor = 0.5f;
  e.myShadowColor[0] = 255;
  e.myShadowColor[1] = 0;
  e.myShadowColor[2] = 0;
  SY3D_ShadowColor c;
  // An arbitrary value that neither call should leave behind, proving that the clear colour is
  // written both times.
  uint32_t locClear = 7;
  // With the flag false, white is blended towards the shadow colour by the factor: red stays 1,
  // green and blue fall to 0.5, and 127.5 is cut to 0x7F. With it true the colour is taken
  // unblended and the clear colour is 0. The factor is the top byte in both results.
  EXPECT_EQ(0x7FFF7F7Fu, SY3D_WorldLight::GetShadowColor(false, c, locClear));
  EXPECT_EQ(0x7F000000u, locClear);
  EXPECT_FLOAT_EQ(0.5f, c.g);
  EXPECT_EQ(0x7FFF0000u, SY3D_WorldLight::GetShadowColor(true, c, locClear));
  EXPECT_EQ(0u, locClear);
  struct Row
  {
    int myType;
    bool myFlag;
    float mySun, myAmbient;
  };
  // Type 0 gives either ambient or sun, depending on the flag, type 1 gives neither, and type 2
  // gives sun. The third argument is passed through as z.
  const Row locRows[] = {{0, true, 0, 1}, {0, false, 1, 0}, {1, true, 0, 0}, {2, false, 1, 0}};
  for (const Row& r : locRows)
  {
    const KC_Vector4f v = SY3D_WorldLight::GetPassLights(r.myType, r.myFlag, 0.75f);
    EXPECT_EQ(KC_Vector4f(r.mySun, r.myAmbient, 0.75f, 0.0f), v) << r.myType;
  }
}

TEST_F(WorldLight, FrameStatisticsWarmUpThenMeasure)
{
  double t = 100.0;
  myLight.UpdateFrameStats(t, 0.0);
  EXPECT_EQ(1, myLight.myFrameStats.myState);
  // Six seconds of frames take the statistics from state 1 to state 2. The clock and the frame
  // length advance by the same amount, so both arguments tell the same story.
  for (int i = 0; i < 60; ++i)
    myLight.UpdateFrameStats(t += 0.1, 0.1);
  EXPECT_EQ(2, myLight.myFrameStats.myState);
  // Read only after the warm-up, so the test does not depend on how many of those frames were
  // counted. The 12 + 30 frames that follow must all be.
  const int locCounted = myLight.myFrameStats.myFrameCount;
  for (int i = 0; i < 12; ++i)
    myLight.UpdateFrameStats(t += 0.1, 0.1);
  for (int i = 0; i < 30; ++i)
    myLight.UpdateFrameStats(t += 0.05, 0.05);
  EXPECT_EQ(locCounted + 42, myLight.myFrameStats.myFrameCount);
  // Rates of windows just over a second: 10 frames a second at first, up to
  // 20 once the frames are shorter.
  EXPECT_NEAR(10.0f, myLight.myFrameStats.myLowestRate, 0.5f);
  EXPECT_GT(myLight.myFrameStats.myHighestRate, 12.0f);
  EXPECT_LE(myLight.myFrameStats.myHighestRate, 20.01f);
}
