// The environment on the device-less renderer with a compiled environment
// record, two weathers and a small sky model: the values Init reads and the
// rules it applies (fog distances from the far plane, the exponent and cloud
// shadow fall-backs, the sun fog colour), weather changes with their fade,
// the sky's heading, the camera effect and its fade, and the console names
// that go with the environment.
#include "sy3d_environment.h"

#include "kc_misc.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kr_render.h"
#include "kr_templateobject.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_worldlight.h"
#include "syco_map.h"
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
  // Runs the environment on models and documents that the fixture writes to a temporary folder,
  // with one map light whose values the expected numbers are worked from. SetUp brings up the
  // renderer, the console and the environment; a test then calls Init with its own extra record
  // lines and reads the fields of the single instance. The clock stands still unless a test moves
  // it: weather follows KI_Time::ourCurrentTime at each Update, while the camera effect's fade
  // adds KI_Time::ourElapsedTime at each UpdateCameraEffects. TearDown takes the parts down again,
  // environment first, and checks that no model stays cached.
  struct Environment : public ::testing::Test
  {
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      // The planes must be set before Init, since fog distances of 0, 0 are worked out from the
      // far plane: 0.65 x 2500 = 1625.
      SY3D_WorldLight::ourFarPlane = 2500.0f;
      SY3D_WorldLight::ourNearPlane = 1.5f;
      // The times in the tests count from these two values: a weather change begun now starts at
      // 20 s, and one camera effect step is 0.25 s.
      KI_Time::ourCurrentTime = 20.0f;
      KI_Time::ourElapsedTime = 0.25f;
      mySky = myDir.File("sky.krb");
      ASSERT_TRUE(sy3dtest::WriteModel(mySky));
      myCloud = myDir.File("cloud.krb");
      ASSERT_TRUE(sy3dtest::WriteModel(myCloud));
      SYCO_Map::Light l;
      // The ground part of this direction is +z alone, so the sky starts at heading 0.
      l.myDirection = KC_Vector3f(0.0f, -0.6f, 0.8f);
      l.myColor[0] = 1.0f;
      l.myColor[1] = 0.5f;
      l.myColor[2] = 0.25f;
      // This factor does not enter myMapLightColor, which the first test expects to be the plain
      // colour.
      l.myOverbrightFactor = 0.75f;
      ASSERT_TRUE(myMap.SetLights(&l, 1));
      ASSERT_TRUE(SY3D_Environment::Create());
      // The environment works on the fixture's own map, so it has to be destroyed before the
      // fixture's members go; TearDown sees to that.
      SY3D_Environment::GetInstance()->SetMap(&myMap);
    }
    void TearDown() override
    {
      // The environment goes first because it holds sky, weather and effect models, which would
      // otherwise still count as cached below. Some tests have destroyed it already, and most
      // never create the moods, so both calls must also work with nothing there.
      SY3D_Environment::Destroy();
      ZA3D_MoodManager::Destroy();
      SY3D_Console::Destroy();
      // A count above 0 means a model was not released somewhere in the test, also after an Init
      // that failed.
      EXPECT_EQ(0, KR_TemplateObject::GetNumCached());
      KR_Render::Destroy();
    }
    // The environment record with extra member lines, and the two weathers.
    bool Init(const std::string& someExtraLines, const std::string& aSkyModel = "")
    {
      // The extra lines land inside the environment's braces, so each must be a complete member
      // ending in a line break. An empty sky name stands for the fixture's good model. Rain gives
      // no fade-out time and no fog, and Mist gives no cloud model and no sound; the tests rely on
      // those gaps.
      const std::string locBody =
        "Environment myEnvironment\n{\n\tmySkyModel \"" + (aSkyModel.empty() ? mySky : aSkyModel) +
        "\"\n\tmyLightAmbient\n\t{\n\t\tmyR 51\n\t\tmyG 102\n\t\tmyB 255\n\t}\n"
        "\tmyFogColor\n\t{\n\t\tmyR 255\n\t\tmyG 128\n\t\tmyB 0\n\t}\n" +
        someExtraLines +
        "}\nWeatherList myWeathers\n{\n"
        "\tWeather Rain\n\t{\n\t\tmyCloudKRB \"" +
        myCloud +
        "\"\n\t\tmyWorldSpawnKRB \"" + myCloud +
        "\"\n\t\tmyMinimumWorldSpawnTime 1\n\t\tmyMaximumWorldSpawnTime 1\n\t\tmyWorldSpawnLiveTime 2\n"
        "\t\tmyAmbientSound \"sounds/rain\"\n\t\tmyFadeInTime 0\n"
        "\t\tmySunColorModifier\n\t\t{\n\t\t\tmyX 0.5\n\t\t\tmyY 0.5\n\t\t\tmyZ 0.5\n\t\t}\n\t\tmyShadowFactor 0.25\n"
        "\t\tmyHaloFactor 2\n\t}\n"
        "\tWeather Mist\n\t{\n\t\tmyFadeInTime 3\n\t\tmyFogStart 100\n\t\tmyFogEnd 900\n\t}\n}\n";
      // The document stays in the fixture so that the records handed to Init outlive the call. A
      // second Init in the same test frees the first document here.
      myDocument.reset(sy3dtest::MakeDocument(myDir.Path(), "mission", locBody));
      if (!myDocument)
        return false;
      return SY3D_Environment::GetInstance()->Init(myDocument->GetMember("myEnvironment"),
                                                   myDocument->GetMember("myWeathers"));
    }
    static bool HasName(const char* aName)
    {
      return SY3D_Console::GetConsole()->FindVariable(aName) != nullptr;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is the last to go.
    ZavTempDir myDir;
    std::string mySky;
    std::string myCloud;
    SYCO_Map myMap;
    std::unique_ptr<Zek> myDocument;
  };
}

TEST_F(Environment, InitReadsTheRecordAndAppliesItsRules)
{
  // Most of these values are chosen to be replaced: fog 0, 0, an exponent of 0.2 and a density of
  // -1 each run into a fall-back, while the threshold and shadow values must come through as
  // written.
  ASSERT_TRUE(Init("\tmyFogStart 0\n\tmyFogEnd 0\n\tmyFogThreshold 0.5\n\tmyFogExponent 0.2\n"
                   "\tmyCloudShadowDensity -1\n\tmyShadowFactor 0.7\n"
                   "\tmyShadowColor\n\t{\n\t\tmyR 10\n\t\tmyG 20\n\t\tmyB 30\n\t}\n"));
  const SY3D_Environment& e = *SY3D_Environment::GetInstance();
  ASSERT_NE(e.mySkyObject, nullptr);
  EXPECT_GT(e.mySkyRadius, 0.0f);
  // Colours are bytes in the record and fractions in memory: 51 / 255 = 0.2 and 102 / 255 = 0.4.
  // 255 has to give exactly 1.
  EXPECT_NEAR(0.2f, e.myAmbientColor.x, 1e-6);
  EXPECT_NEAR(0.4f, e.myAmbientColor.y, 1e-6);
  EXPECT_EQ(1.0f, e.myAmbientColor.z);
  // The renderer rounds towards zero, so 51 / 255 x 255 lies just below 51:
  // packing still gives the bytes the data holds.
  ASSERT_TRUE(KC_Misc::IsFloatRoundingTruncate());
  // Red is the highest of the three colour bytes and the top byte stays 0: 51, 102, 255 are 0x33,
  // 0x66, 0xFF.
  EXPECT_EQ(0x003366FFu, e.myPackedAmbientColor);
  EXPECT_EQ(0x00FF8000u, e.myPackedFogColor);
  // Fog distances 0, 0: 0.65 of the far plane, and the far plane.
  EXPECT_FLOAT_EQ(1625.0f, e.myFogStart);
  EXPECT_FLOAT_EQ(2500.0f, e.myFogEnd);
  EXPECT_FLOAT_EQ(0.5f, e.myFogThreshold);
  // The record's 0.2 is not kept; 2.0 takes its place.
  EXPECT_FLOAT_EQ(2.0f, e.myFogExponent);
  // A black sun fog colour is the fog colour.
  EXPECT_EQ(e.myPackedFogColor, e.myPackedSunFogColor);
  // The record's -1 is replaced by 0.45. The next two values are not in the record at all and show
  // the defaults.
  EXPECT_FLOAT_EQ(0.45f, e.myCloudShadowDensity);
  EXPECT_TRUE(e.myCloudShadowsOnlyParticles);
  EXPECT_FLOAT_EQ(2.0f, e.myLightShaftCutoff);
  EXPECT_FLOAT_EQ(0.7f, e.myShadowFactor);
  EXPECT_EQ(20, e.myShadowColor[1]);
  EXPECT_EQ(KC_Vector3f(1.0f, 0.5f, 0.25f), e.myMapLightColor);
  EXPECT_FLOAT_EQ(0.0f, e.myWindStrength);
  // Weather values: fade-in 0 is 0.5 s; fog 0, 0 from the far plane.
  ASSERT_EQ(2, e.myWeatherTypes.Count());
  const SY3D_WeatherType& locRain = *e.myWeatherTypes[0];
  EXPECT_EQ(KC_Adler32Hash("Rain"), locRain.myId);
  EXPECT_FLOAT_EQ(0.5f, locRain.myFadeInTime);
  // Rain has no fade-out member, and that gives the same half second as a fade-in of 0.
  EXPECT_FLOAT_EQ(0.5f, locRain.myFadeOutTime);
  EXPECT_FLOAT_EQ(1625.0f, locRain.myFogStart);
  EXPECT_FLOAT_EQ(2500.0f, locRain.myFogEnd);
  // Mist names its own distances, so the far plane plays no part.
  EXPECT_FLOAT_EQ(100.0f, e.myWeatherTypes[1]->myFogStart);
  EXPECT_FLOAT_EQ(3.0f, e.myWeatherTypes[1]->myFadeInTime);
  // Halo and wind of the first weather type.
  EXPECT_FLOAT_EQ(2.0f, e.myCurrentValues.myHaloFactor);
  EXPECT_STREQ("sounds/rain", e.GetAmbientSound("Rain"));
  // A weather without a sound and a null name both give null, not an empty string.
  EXPECT_EQ(nullptr, e.GetAmbientSound("Mist"));
  EXPECT_EQ(nullptr, e.GetAmbientSound((const char*)nullptr));
  // The sky stands at 1.5 x the height map's size (none here) and faces the
  // sun's heading: the light along +z gives heading 0.
  EXPECT_NEAR(0.0f, e.GetSunHeading(), 1e-3);
  EXPECT_NEAR(1.0f, e.mySkyObject->myMatrix(0, 0), 1e-6);
}

TEST_F(Environment, AWeatherWithoutFadeTimeFadesInHalfASecond)
{
  ASSERT_TRUE(Init("\tmyFogStart 200\n\tmyFogEnd 800\n"));
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  KR_Camera locCamera;
  ASSERT_TRUE(e.ChangeWeatherByName("Rain"));
  EXPECT_TRUE(e.myIsChangingWeather);
  ASSERT_NE(e.myNextWeatherObject, nullptr);
  // The target sun colour is the map light times the weather's modifier: (1, 0.5, 0.25) x 0.5.
  EXPECT_EQ(KC_Vector3f(0.5f, 0.25f, 0.125f), e.myTargetValues.mySunColor);
  EXPECT_FLOAT_EQ(0.25f, e.myTargetValues.myShadowFactor);
  KI_Time::ourCurrentTime = 20.25f;
  e.Update(&locCamera);
  // The blend is the time since the change over the fade time: (20.25 - 20) / 0.5 = 0.5.
  EXPECT_FLOAT_EQ(0.5f, e.myWeatherBlend);
  EXPECT_TRUE(e.myIsChangingWeather);
  // Until the change ends, the new cloud model is held only as the next one; no weather came
  // before it, so the current one is null.
  EXPECT_EQ(nullptr, e.myWeatherObject);
  KI_Time::ourCurrentTime = 20.5f;
  // At 20.5 s the blend reaches 1, and this one Update ends the change: the next model becomes the
  // current one and the current values take on the target.
  e.Update(&locCamera);
  EXPECT_FALSE(e.myIsChangingWeather);
  EXPECT_FLOAT_EQ(1.0f, e.myWeatherBlend);
  EXPECT_NE(e.myWeatherObject, nullptr);
  EXPECT_EQ(nullptr, e.myNextWeatherObject);
  EXPECT_EQ(KC_Vector3f(0.5f, 0.25f, 0.125f), e.myCurrentValues.mySunColor);
  EXPECT_EQ(0, e.myCurrentWeather);
  // A weather of three seconds is a third done after one.
  ASSERT_TRUE(e.ChangeWeatherByName("Mist"));
  // Mist was asked for at 20.5 s, so this is one second into its three.
  KI_Time::ourCurrentTime = 21.5f;
  e.Update(&locCamera);
  EXPECT_NEAR(1.0f / 3.0f, e.myWeatherBlend, 1e-5);
  // Without a cloud model the current weather model stays.
  EXPECT_NE(e.myWeatherObject, nullptr);
}

TEST_F(Environment, UnknownWeathersAndNamesChangeNothing)
{
  ASSERT_TRUE(Init(""));
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  // A null name counts as no request: it succeeds and starts nothing.
  EXPECT_TRUE(e.ChangeWeatherByName(nullptr));
  EXPECT_FALSE(e.myIsChangingWeather);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(e.ChangeWeatherByName("Snow"));
  EXPECT_EQ(1, locCapture.CountErrors("Invalid weathertype requested"));
  // -1 means no weather has been reached yet; the index is that of the weather list, where Rain is
  // 0.
  EXPECT_EQ(-1, e.myCurrentWeather);
  EXPECT_FALSE(e.myIsChangingWeather);
}

TEST_F(Environment, AMissingSkyFailsInit)
{
  // The capture has to exist before Init runs, or the error line would be missed.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(Init("", myDir.File("nosky.krb")));
  EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Failed to get skybox"));
}

TEST_F(Environment, CameraEffectChangesAtOnceOrFades)
{
  ASSERT_TRUE(Init(""));
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  // With a fade time of 0 the model is in place when the call returns, without any update.
  ASSERT_TRUE(SY3D_Environment::ChangeCameraEffectKRB(myCloud.c_str(), 0.0f));
  ASSERT_NE(e.myCameraEffectObject, nullptr);
  // Kept to tell the old model from the new one. After the swap it is only compared, since the
  // object may be gone.
  KR_MainObject* locFirst = e.myCameraEffectObject;
  ASSERT_TRUE(SY3D_Environment::ChangeCameraEffectKRB(mySky.c_str(), 1.0f));
  EXPECT_EQ(locFirst, e.myCameraEffectObject);
  ASSERT_NE(e.myNextCameraEffectObject, nullptr);
  EXPECT_FLOAT_EQ(0.0f, e.myCameraEffectBlend);
  // 0.25 s a frame over 1 s: four frames.
  for (int i = 0; i < 3; ++i)
    e.UpdateCameraEffects();
  EXPECT_FLOAT_EQ(0.75f, e.myCameraEffectBlend);
  EXPECT_EQ(locFirst, e.myCameraEffectObject);
  // The fourth step brings the blend to 1, and the waiting model takes the place of the first.
  e.UpdateCameraEffects();
  EXPECT_NE(locFirst, e.myCameraEffectObject);
  EXPECT_EQ(nullptr, e.myNextCameraEffectObject);
  // An empty name: no camera effect.
  ASSERT_TRUE(SY3D_Environment::ChangeCameraEffectKRB("", 0.0f));
  EXPECT_EQ(nullptr, e.myCameraEffectObject);
  // Before the environment exists: nothing changes.
  SY3D_Environment::Destroy();
  ZavDebugCapture locCapture;
  // The function is static, so it can be called without an instance; it then returns false and
  // leaves a debug line, not an error.
  EXPECT_FALSE(SY3D_Environment::ChangeCameraEffectKRB(myCloud.c_str(), 0.0f));
  EXPECT_EQ(1, locCapture.CountDebug("ChangeCameraEffectKRB called before SY3D_Environment is created!"));
}

TEST_F(Environment, ConsoleNamesGoWithTheEnvironment)
{
  ASSERT_TRUE(Init("\tmyCloudShadowDensity 0.6\n"));
  EXPECT_TRUE(HasName("CloudShadowDensity"));
  EXPECT_TRUE(HasName("CraterRelativeAmb.b"));
  KR_ConsoleVariable* locDensity = SY3D_Console::GetConsole()->FindVariable("CloudShadowDensity");
  // The console variable is bound to the environment's field, so a text set there changes the
  // value in use at once. This is also why the names must go when the environment does.
  ASSERT_TRUE(locDensity->SetText("0.9"));
  EXPECT_FLOAT_EQ(0.9f, SY3D_Environment::GetInstance()->myCloudShadowDensity);
  // A second Init binds the names once more, not twice.
  const int locCount = SY3D_Console::GetConsole()->GetNumVariables();
  ASSERT_TRUE(Init(""));
  EXPECT_EQ(locCount, SY3D_Console::GetConsole()->GetNumVariables());
  SY3D_Environment::Destroy();
  const char* const locNames[] = {"CloudShadowsOnlyParticles", "CloudShadowDensity", "LightShaftCloudSunDirDependency",
                                  "CraterRelativeSun.r", "CraterRelativeAmb.b"};
  for (const char* locName : locNames)
    EXPECT_FALSE(HasName(locName)) << locName;
}

TEST_F(Environment, SkyColourComesFromTheMoods)
{
  ASSERT_TRUE(Init(""));
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  // There is no mood manager yet, which gives the same grey as a manager without a frame.
  EXPECT_EQ(0xFF7F7F7Fu, e.GetSkyColor());
  ZavTempDir locDir;
  const std::string locRed = sy3dtest::MoodFile(
    locDir.Path(), "red", sy3dtest::MoodVariable("A", "mySky.myColor", "MOOD_DATATYPE_RGB", true, false, 255.0f, 0.0f, 0.0f));
  std::unique_ptr<Zek> locList(sy3dtest::MakeDocument(
    locDir.Path(), "list", "MoodFiles myMoodFiles\n{\n\tDawn \"" + locRed + "\"\n\tNoon \"" + locRed + "\"\n}\n"));
  ASSERT_NE(locList, nullptr);
  ASSERT_TRUE(ZA3D_MoodManager::Create(locList->GetMember("myMoodFiles")));
  ZA3D_MoodManager& m = *ZA3D_MoodManager::GetInstance();
  // No frame: the default grey.
  EXPECT_EQ(0xFF7F7F7Fu, e.GetSkyColor());
  // Frame 0 over 2 s, 1 s in: half way from grey to red.
  ASSERT_TRUE(m.SetFrame(0, 2.0f));
  KI_Time::ourCurrentTime = 21.0f;
  m.Update();
  // Red goes from 127 to 255 and is 191 (0xBF) half way; green and blue go from 127 to 0, and 63.5
  // is cut to 63 (0x3F).
  EXPECT_EQ(0xFFBF3F3Fu, e.GetSkyColor());
}

TEST_F(Environment, SkyHeadingFollowsTheSunsGroundDirection)
{
  ASSERT_TRUE(Init(""));
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  struct Row
  {
    KC_Vector3f myDirection;
    float myHeading;
  };
  const float locPi = 3.14159265f;
  // The heading is the angle from +z towards +x, so +x gives a quarter turn and -z half a turn.
  // The last row's ground part is about 0.32 long and would give 1.25 by angle alone, but the
  // steep light makes it 0.
  const Row locRows[] = {{KC_Vector3f(1.0f, -0.5f, 0.0f), locPi * 0.5f},
                         {KC_Vector3f(-1.0f, -0.5f, 0.0f), -locPi * 0.5f},
                         {KC_Vector3f(0.0f, -0.5f, -1.0f), locPi},
                         // Nearly straight down: heading 0.
                         {KC_Vector3f(0.3f, -0.99f, 0.1f), 0.0f}};
  for (const Row& r : locRows)
  {
    myMap.SetLightDirection(0, r.myDirection);
    EXPECT_NEAR(r.myHeading, e.GetSunHeading(), 1e-3) << r.myDirection.x << " " << r.myDirection.z;
    // A new light direction changes GetSunHeading straight away, while the sky model turns only
    // with this call.
    e.OrientSkyToSun();
    EXPECT_NEAR(std::cos(r.myHeading), e.mySkyObject->myMatrix(0, 0), 1e-3);
    EXPECT_NEAR(-std::sin(r.myHeading), e.mySkyObject->myMatrix(0, 2), 1e-3);
  }
}

TEST_F(Environment, AWeatherScattersModelsThatExpire)
{
  ASSERT_TRUE(Init(""));
  SY3D_Environment& e = *SY3D_Environment::GetInstance();
  KR_Camera locCamera;
  // The camera stands far from the origin, so the distance checks below show that models are
  // scattered around the camera.
  locCamera.myMatrix.SetTranslation(KC_Vector3f(1000.0f, 0.0f, 2000.0f));
  ASSERT_TRUE(e.ChangeWeatherByName("Rain"));
  // No spawns while the change runs.
  KI_Time::ourCurrentTime = 20.25f;
  e.Update(&locCamera);
  // A negative time means that no spawn is scheduled.
  EXPECT_LT(e.myNextWorldSpawnTime, 0.0f);
  KI_Time::ourCurrentTime = 20.5f;
  e.Update(&locCamera);
  // Idle: the next spawn is scheduled one second on, then made.
  EXPECT_FLOAT_EQ(21.5f, e.myNextWorldSpawnTime);
  EXPECT_EQ(0, e.myWorldSpawns.Count());
  KI_Time::ourCurrentTime = 21.5f;
  e.Update(&locCamera);
  ASSERT_EQ(1, e.myWorldSpawns.Count());
  // Made at 21.5 s with a live time of 2 s. The shortest and longest spawn times are both 1 s, so
  // the schedule has no random part.
  EXPECT_FLOAT_EQ(23.5f, e.myWorldSpawns[0]->myDeathTime);
  const KC_Vector3f locPosition = e.myWorldSpawns[0]->myObject->GetPosition();
  EXPECT_LE(std::fabs(locPosition.x - 1000.0f), 400.0f);
  EXPECT_LE(std::fabs(locPosition.z - 2000.0f), 400.0f);
  e.UpdateCameraEffects();
  EXPECT_EQ(1, e.myWorldSpawns.Count());
  KI_Time::ourCurrentTime = 23.5f;
  // UpdateCameraEffects is what removes expired models, and one goes as soon as the clock equals
  // its death time. Update is not called here, so no new spawn can disturb the count.
  e.UpdateCameraEffects();
  EXPECT_EQ(0, e.myWorldSpawns.Count());
}
