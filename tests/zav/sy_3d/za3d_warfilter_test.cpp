// The war filter's presets file, its areas and impulses, the current data
// it eases, the pass constants and its console commands, and its pass drawn
// on the recording renderer with the 3D layer's own surface.
#include "za3d_warfilter.h"

#include "ki_time.h"
#include "kr_console.h"
#include "kr_render.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_envfixture.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
  class WarFilterTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The recording renderer over a copy of the 3D layer's data, for the
      // filter's surface.
      myOldFolder = std::filesystem::current_path();
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      ASSERT_NE(nullptr, locSource);
      std::filesystem::copy(std::filesystem::path(locSource) / ".." / "zav" / "sy_3d" / "data", myDataDir.Path(),
                            std::filesystem::copy_options::recursive);
      std::filesystem::current_path(myDataDir.Path());
      KR_RenderSettings locSettings;
      locSettings.myWidth = 640;
      locSettings.myHeight = 480;
      myEnvironment = std::make_unique<KR_TestEnvironment>(&locSettings);
      KR_TestRender::Get()->myReadSurfaces = true;
      // The 3D view's copy the pass reads, of a size of its own.
      std::vector<uint32_t> locPixels(512 * 256, 0xFF336699u);
      my3DView = KR_TestRender::Get()->CreateTextureFromPixels("sy_3dview", locPixels.data(), 512, 256);
      ASSERT_NE(nullptr, my3DView);
      mySavedTime = KI_Time::ourCurrentTime;
      mySavedElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 1e-6f;
      ZA3D_WarFilter::ourCustomEnable = 0;
      ZA3D_WarFilter::ourMoodEnable = 0;
      myPresets = myDir.Path() + "/warfilter.ini";
      std::ofstream(myPresets, std::ios::binary)
        << "; presets\r\n"
           "  [WAR]  \r\n"
           "strength 1\r\n"
           "saturation 0.25\r\n"
           "levels 1.5\r\n"
           "levels_b 0.5\r\n"
           "radius 100\r\n"
           "lifetime 10\r\n"
           "unknown 7\r\n"
           "lonely\r\n"
           "[Both]\r\nstrength 1\r\n"
           "radius 200\r\n"
           "soundradius 50\r\n"
           "lifetime 5\r\n"
           "[Reversed]\r\n"
           "soundradius 50\r\n"
           "radius 200\r\n"
           "[war]\r\n"
           "strength 0.1\r\n"
           "[Long]\r\n"
           "radius 200 "
        << std::string(300, 'x')
        << "\r\n"
        << std::string(300, 'k') << " 5\r\n"
        << "[Tiny]\r\nstrength 1\r\nradius 0\r\nlifetime 3\r\n"
           "[Flash]\r\nstrength 1\r\nradius 100\r\nlifetime 0\r\n";
      ASSERT_TRUE(myFilter.Init(nullptr));
      ASSERT_TRUE(myFilter.LoadPresets(myPresets.c_str()));
    }
    void TearDown() override
    {
      KI_Time::ourCurrentTime = mySavedTime;
      KI_Time::ourElapsedTime = mySavedElapsed;
      ZA3D_WarFilter::ourCustomEnable = 0;
      ZA3D_WarFilter::ourCustomHighendSelect = 0;
      ZA3D_WarFilter::ourMoodEnable = 1;
      ZA3D_WarFilter::ourCustomData[0] = ZA3D_WarFilter::ourCustomData[1] = ZA3D_WarFilterData{};
      if (my3DView)
        my3DView->Release();
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    void StartData()
    {
      ZA3D_WarFilterData d;
      d.SetDefaults();
      myFilter.SetData(d);
    }

    ZavTempDir myDir;
    ZavTempDir myDataDir;
    std::filesystem::path myOldFolder;
    // Made before the filter and gone after it.
    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    KR_Texture* my3DView = nullptr;
    std::string myPresets;
    ZA3D_WarFilter myFilter;
    float mySavedTime = 0.0f, mySavedElapsed = 0.0f;
  };
}

TEST_F(WarFilterTest, PresetsFileSectionsAndKeys)
{
  // A second "[war]" is a duplicate (names compare ignoring case).
  ASSERT_EQ(6, myFilter.GetNumPresets());
  ASSERT_NE(nullptr, myFilter.GetDefaultPreset());
  const ZA3D_WarFilterArea& w = *myFilter.GetDefaultPreset();
  EXPECT_STREQ("WAR", w.myName);
  EXPECT_FLOAT_EQ(1.0f, w.myData.myStrength);
  EXPECT_FLOAT_EQ(0.25f, w.myData.mySaturation);
  EXPECT_FLOAT_EQ(1.5f, w.myData.myLevels.myR);
  EXPECT_FLOAT_EQ(1.5f, w.myData.myLevels.myG);
  EXPECT_FLOAT_EQ(0.5f, w.myData.myLevels.myB);
  EXPECT_FLOAT_EQ(255.0f, w.myData.myLevelsHigh);
  struct Row
  {
    const char* myName;
    float myRadius, mySoundRadius, myLifetime;
  };
  const Row locRows[] = {
    {"WAR", 100, 100, 10},   // radius alone sets the sound radius too
    {"both", 200, 50, 5},    // "radius" then "soundradius"
    {"Reversed", 200, 50, 0}, // the other order keeps 50
    // words past 63 characters are cut, not written beyond the buffer
    {"Long", 200, 200, 0},
  };
  for (const Row& r : locRows)
  {
    const ZA3D_WarFilterArea* p = myFilter.FindPreset(r.myName);
    ASSERT_NE(nullptr, p) << r.myName;
    EXPECT_FLOAT_EQ(r.myRadius, p->myRadius) << r.myName;
    EXPECT_FLOAT_EQ(r.mySoundRadius, p->mySoundRadius) << r.myName;
    EXPECT_FLOAT_EQ(r.myLifetime, p->myLifetime) << r.myName;
  }
  EXPECT_EQ(nullptr, myFilter.FindPreset("nuke"));
  EXPECT_FALSE(myFilter.AddArea(KC_Vector3f(0, 0, 0), "nuke"));
  EXPECT_EQ(0, myFilter.GetAreas().Count());
  // A missing file leaves no presets.
  EXPECT_FALSE(myFilter.LoadPresets((myDir.Path() + "/absent.ini").c_str()));
  EXPECT_EQ(0, myFilter.GetNumPresets());
  EXPECT_EQ(nullptr, myFilter.GetDefaultPreset());
  EXPECT_TRUE(myFilter.ReloadPresets() == false);
}

// Areas pull the current data with the camera's nearness and fade out over
// their lifetime.
TEST_F(WarFilterTest, AreasPullTheLookAndFadeOut)
{
  StartData();
  ASSERT_TRUE(myFilter.AddArea(KC_Vector3f(50, 0, 0), "WAR"));
  myFilter.Update(KC_Vector3f(0, 0, 0));
  // f = 1 - 50^2 / 100^2 = 0.75, fade 1.
  EXPECT_NEAR(0.75f, myFilter.GetCurrentData().myStrength, 1e-4f);
  EXPECT_NEAR(0.25f * 0.75f + 1.0f * 0.25f, myFilter.GetCurrentData().mySaturation, 1e-4f);

  // Aged to 4.9 (frames of 0.49 at most) the area weighs 1 - 0.49^2.
  KI_Time::ourElapsedTime = 1.0f;
  StartData();
  for (int i = 0; i < 9; ++i)
    myFilter.Update(KC_Vector3f(0, 0, 1000));
  StartData();
  KI_Time::ourElapsedTime = 0.49f;
  myFilter.Update(KC_Vector3f(0, 0, 0));
  const float locAge = 1e-6f + 10 * 0.49f;
  const float locFade = 1.0f - (locAge / 10.0f) * (locAge / 10.0f);
  // The current data eased 0.49 of the way back to the base first.
  EXPECT_NEAR(0.75f * locFade, myFilter.GetCurrentData().myStrength, 1e-4f);
  // Past its lifetime the area goes.
  for (int i = 0; i < 12; ++i)
    myFilter.Update(KC_Vector3f(0, 0, 0));
  EXPECT_EQ(0, myFilter.GetAreas().Count());
}

TEST_F(WarFilterTest, AreasWithoutReachOrLifetimeDoNotPileUp)
{
  StartData();
  ASSERT_TRUE(myFilter.AddArea(KC_Vector3f(0, 0, 0), "Tiny"));
  ASSERT_TRUE(myFilter.AddArea(KC_Vector3f(0, 0, 0), "Flash"));
  myFilter.Update(KC_Vector3f(0, 0, 0));
  // The flash lasts no frame; the tiny area has no effect but ages.
  ASSERT_EQ(1, myFilter.GetAreas().Count());
  EXPECT_STREQ("Tiny", myFilter.GetAreas()[0].myName);
  EXPECT_FLOAT_EQ(0.0f, myFilter.GetCurrentData().myStrength);
  KI_Time::ourElapsedTime = 0.4f;
  for (int i = 0; i < 8; ++i)
    myFilter.Update(KC_Vector3f(0, 0, 0));
  EXPECT_EQ(0, myFilter.GetAreas().Count());
}

TEST_F(WarFilterTest, EasingSoundAndCustomData)
{
  ZA3D_WarFilterData d;
  d.SetDefaults();
  d.myStrength = 1.0f;
  myFilter.SetData(d);
  myFilter.SetStrength(0.0f);
  // A frame of one second eases 0.49 of the way, not all of it.
  KI_Time::ourElapsedTime = 1.0f;
  myFilter.Update(KC_Vector3f(0, 0, 1000));
  EXPECT_NEAR(0.49f, myFilter.GetCurrentData().myStrength, 1e-6f);

  // Sound: one area at full strength with s = 0.4 gives (1.25 x 0.4)^2.
  KI_Time::ourElapsedTime = 1e-6f;
  ASSERT_TRUE(myFilter.AddArea(KC_Vector3f(0, 0, 0), "Both"));
  const float locDistance = std::sqrt(0.6f) * 50.0f;
  myFilter.Update(KC_Vector3f(locDistance, 0, 0));
  EXPECT_NEAR(0.25f, myFilter.GetSoundLevel(), 1e-4f);

  // Custom data: the select is clamped to 1 and the areas stand still.
  ZA3D_WarFilter::ourCustomEnable = 1;
  ZA3D_WarFilter::ourCustomHighendSelect = 5;
  ZA3D_WarFilter::ourCustomData[1].SetDefaults();
  ZA3D_WarFilter::ourCustomData[1].myNoise = 0.7f;
  const float locAge = myFilter.GetAreas()[0].myAge;
  myFilter.Update(KC_Vector3f(0, 0, 0));
  EXPECT_EQ(1, ZA3D_WarFilter::ourCustomHighendSelect);
  EXPECT_FLOAT_EQ(0.7f, myFilter.GetCurrentData().myNoise);
  EXPECT_FLOAT_EQ(locAge, myFilter.GetAreas()[0].myAge);
  EXPECT_FLOAT_EQ(0.0f, myFilter.GetSoundLevel());
}

TEST_F(WarFilterTest, BlursFallOffAndWeakerOnesWait)
{
  StartData();
  myFilter.Blur(1.0f, 2.0f);
  KI_Time::ourCurrentTime = 100.5f;
  myFilter.Update(KC_Vector3f(0, 0, 0));
  // 3 seconds long; half a second in: 150 / 1.5^5 x (3 - 0.5) / 3.
  EXPECT_NEAR(2.5f / 3.0f, myFilter.GetBlurFade(), 1e-5f);
  EXPECT_NEAR(150.0f / std::pow(1.5f, 5.0f) * 2.5f / 3.0f, myFilter.GetBlurAmount(), 1e-3f);
  EXPECT_TRUE(myFilter.IsActive());
  // 0.5 x 150 = 75 is below 2.5 / 3 x 150: ignored.
  myFilter.Blur(0.5f, 10.0f);
  KI_Time::ourCurrentTime = 103.0f;
  myFilter.Update(KC_Vector3f(0, 0, 0));
  EXPECT_FLOAT_EQ(0.0f, myFilter.GetBlurAmount());
  EXPECT_FALSE(myFilter.IsActive());

  // The pass: blurred with the fourth value of vector 0 at 1.
  KI_Time::ourCurrentTime = 200.0f;
  myFilter.Blur(1.0f, 2.0f);
  KI_Time::ourCurrentTime = 200.5f;
  myFilter.Update(KC_Vector3f(0, 0, 0));
  myFilter.Render();
  EXPECT_EQ(1, myFilter.GetRenderCount());
  EXPECT_TRUE(myFilter.myBlurPassUsed);
  EXPECT_FLOAT_EQ(1.0f, myFilter.myConstants[0][3]);
  EXPECT_GT(myFilter.myConstants[2][0], 0.0f);
}

TEST_F(WarFilterTest, PassConstants)
{
  ZA3D_WarFilterData d;
  d.SetDefaults();
  d.myStrength = 0.5f;
  d.mySaturation = 3.0f; // clamped to 2
  d.myLevels = {0.5f, 1.0f, 1.5f};
  d.myLevelsLow = 51.0f;
  d.myNoise = 0.2f;
  myFilter.SetData(d);
  myFilter.Render();
  const float locNoShake[2][4] = {{1.5f, 1.0f, 0.5f, 0.5f}, {0.2f, 1.0f, 2.0f, 0.2f}};
  for (int v = 0; v < 2; ++v)
    for (int c = 0; c < 4; ++c)
      EXPECT_FLOAT_EQ(locNoShake[v][c], myFilter.myConstants[v][c]) << v << c;
  EXPECT_FLOAT_EQ(2.0f, myFilter.GetCurrentData().mySaturation);
  // The noise corners: (8 r1, 8 r2) top left; the others 4 apart in one of
  // the four flips.
  const float (*n)[2] = myFilter.myNoiseCoordinates;
  EXPECT_FLOAT_EQ(n[0][1], n[1][1]);
  EXPECT_FLOAT_EQ(n[0][0], n[2][0]);
  EXPECT_NEAR(4.0f, std::fabs(n[1][0] - n[0][0]), 1e-4f);
  EXPECT_NEAR(4.0f, std::fabs(n[2][1] - n[0][1]), 1e-4f);

  // A shake stronger than the strength: the flicker colours.
  myFilter.Shake(0.9f, 1.0f);
  myFilter.Render();
  EXPECT_FLOAT_EQ(1.0f, myFilter.myConstants[0][0]);
  EXPECT_GE(myFilter.myConstants[0][3], 0.5f);
  EXPECT_LE(myFilter.myConstants[0][3], 1.0f);
  const float locFlicker[4] = {0.2f, 0.8f, 0.0f, 1.0f};
  for (int c = 0; c < 4; ++c)
    EXPECT_FLOAT_EQ(locFlicker[c], myFilter.myConstants[1][c]);
  myFilter.ClearEffects();
  myFilter.SetEnabled(false);
  EXPECT_FALSE(myFilter.IsActive());
}

TEST_F(WarFilterTest, ConsoleCommandsAndTweakFile)
{
  KR_Console locConsole;
  ZA3D_WarFilter locFilter;
  ASSERT_TRUE(locFilter.Init(&locConsole));
  ASSERT_TRUE(locFilter.LoadPresets(myPresets.c_str()));
  char locBuffer[1024];
  struct Row
  {
    const char* myCommand;
    const char* myArgument;
    const char* myReply;
  };
  const Row locRows[] = {
    {"WarFilter.Shake", "0.5", "Usage: WarFilter.Shake <intensity> <time>"},
    {"WarFilter.Blur", "", "Usage: WarFilter.Blur <intensity> <time>"},
    {"WarFilter.NumPresets", "", "presets: WAR Both Reversed Long Tiny Flash "},
    {"WarFilter.CopyHighToLow", "", "Copied highend warfilter to lowend.\n"},
  };
  for (const Row& r : locRows)
  {
    KR_ConsoleCommand* c = locConsole.FindCommand(r.myCommand);
    ASSERT_NE(nullptr, c) << r.myCommand;
    snprintf(locBuffer, sizeof(locBuffer), "%s", r.myArgument);
    EXPECT_TRUE(c->Run(locBuffer)) << r.myCommand;
    EXPECT_STREQ(r.myReply, locBuffer) << r.myCommand;
  }
  ASSERT_NE(nullptr, locConsole.FindVariable("WarFilter.Highend.Levels.Low"));
  ASSERT_NE(nullptr, locConsole.FindVariable("WarFilter.Current.SoundLevel"));
  snprintf(locBuffer, sizeof(locBuffer), "WAR");
  EXPECT_TRUE(locConsole.FindCommand("WarFilter.AddArea")->Run(locBuffer));
  EXPECT_EQ(1, locFilter.GetAreas().Count());

  ZA3D_WarFilter::ourCustomData[1].SetDefaults();
  ZA3D_WarFilter::ourCustomData[1].myStrength = 0.5f;
  ZA3D_WarFilter::ourCustomData[0].SetDefaults();
  const std::string locFile = myDir.Path() + "/warfilter_tweaks.txt";
  ASSERT_TRUE(locFilter.SaveTweaks(locFile.c_str()));
  const std::string locBlock = "\t\tmySaturation 1.0000\n\n\t\tmyLevels\n\t\t{\n\t\t\tmyR 1.0000\n\t\t\tmyG 1.0000\n"
                               "\t\t\tmyB 1.0000\n\t\t}\n\n\t\tmyLevelsHigh 255.0000\n\t\tmyLevelsLow 0.0000\n"
                               "\t\tmyNoise 0.0000\n\t}\n";
  EXPECT_EQ("\tmyHighendPostEffectData\n\t{\n\t\tmyStrength 0.5000\n" + locBlock +
              "\tmyLowendPostEffectData\n\t{\n\t\tmyStrength 0.0000\n" + locBlock + "\n",
            ZavReadFile(locFile));
  EXPECT_FALSE(locFilter.SaveTweaks((myDir.Path() + "/no/such/folder/w.txt").c_str()));
}

// The presets the project ships: the default look and the crater's.
TEST_F(WarFilterTest, TheShippedPresetsLoad)
{
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locFile = std::string(locSource ? locSource : "tests") + "/../zav/sy_3d/data/effects/bloom/warfilter.ini";
  ASSERT_TRUE(myFilter.LoadPresets(locFile.c_str()));
  EXPECT_EQ(4, myFilter.GetNumPresets());
  ASSERT_NE(nullptr, myFilter.GetDefaultPreset());
  EXPECT_STREQ("WAR", myFilter.GetDefaultPreset()->myName);
  const ZA3D_WarFilterArea* locNuke = myFilter.FindPreset("nuke");
  ASSERT_NE(nullptr, locNuke);
  EXPECT_FLOAT_EQ(600.0f, locNuke->myRadius);
  EXPECT_FLOAT_EQ(900.0f, locNuke->mySoundRadius);
  EXPECT_FLOAT_EQ(60.0f, locNuke->myLifetime);
  for (int i = 0; i < myFilter.GetNumPresets(); ++i)
  {
    const ZA3D_WarFilterArea* p = myFilter.FindPreset(myFilter.GetPresetName(i));
    EXPECT_GT(p->myRadius, 0.001f) << p->myName;
    EXPECT_GT(p->myLifetime, 0.0f) << p->myName;
  }
}

// The pass on the recording renderer: nothing while inactive; while fading
// in the plain pass at the filter's strength, with a blur running the blur
// pass at full alpha; the quad covers the main view's rectangle and reads
// the same rectangle of the 3D view's copy.
TEST_F(WarFilterTest, ThePassCoversTheViewsRectangleInEachState)
{
  KR_TestRender* r = KR_TestRender::Get();
  ASSERT_NE(nullptr, myFilter.GetSurface());
  ASSERT_NE(nullptr, myFilter.GetView());
  ASSERT_GE(myFilter.GetPlainPassIndex(), 0);
  ASSERT_GE(myFilter.GetBlurPassIndex(), 0);
  EXPECT_NE(myFilter.GetPlainPassIndex(), myFilter.GetBlurPassIndex());
  // The shader variant of the quad: a screen position and two sets from sets 0 and 1.
  bool locVariantFound = false;
  for (const auto& v : myEnvironment->Shader()->myVariants)
    if (v.second.myVertexFormat == 1152u && v.second.myNumTextureStages == 2 && v.second.myTextureStageGen[1] == 1u)
      locVariantFound = true;
  EXPECT_TRUE(locVariantFound);

  // The main view: 320 x 240 at (64, 32) of the 640 x 480 back buffer.
  KR_View locMain(nullptr);
  locMain.myCamera.SetViewport(64, 32, 320, 240, -1.0f);
  locMain.MakeCurrent();
  struct Row
  {
    const char* myState;
    float myStrength;
    bool myBlur;
    size_t myDraws;
    bool myBlurPass;
    float myAlpha;
  };
  const Row locRows[] = {
    {"inactive", 0.0f, false, 0, false, 0.0f},
    {"fading in", 0.4f, false, 1, false, 0.4f},
    {"full, blurring", 1.0f, true, 1, true, 1.0f},
  };
  for (const Row& row : locRows)
  {
    SCOPED_TRACE(row.myState);
    myFilter.ClearEffects();
    ZA3D_WarFilterData d;
    d.SetDefaults();
    d.myStrength = row.myStrength;
    d.myLevels = {0.5f, 1.0f, 1.5f};
    myFilter.SetData(d);
    if (row.myBlur)
    {
      myFilter.Blur(1.0f, 2.0f);
      KI_Time::ourCurrentTime += 0.5f;
      myFilter.Update(KC_Vector3f(0, 0, 0));
    }
    EXPECT_EQ(row.myDraws > 0, myFilter.IsActive());
    r->myDraws.clear();
    r->mySurfaceCalls.clear();
    r->myPixelConstants.clear();
    myFilter.Render();
    ASSERT_EQ(row.myDraws, r->myDraws.size());
    EXPECT_EQ(&locMain, KR_View::ourCurrentView);
    if (row.myDraws == 0)
    {
      EXPECT_TRUE(r->mySurfaceCalls.empty());
      continue;
    }
    const KR_TestRender::Draw& locDraw = r->myDraws[0];
    EXPECT_EQ(KR_DRAWTYPES_TRIANGLESTRIP, locDraw.myDrawType);
    EXPECT_EQ(4, locDraw.myVertexCount);
    ASSERT_EQ(32, locDraw.myVertexSize);
    ASSERT_EQ(1u, r->mySurfaceCalls.size());
    EXPECT_EQ(myFilter.GetSurface(), r->mySurfaceCalls[0].myInstance);
    EXPECT_EQ(row.myBlurPass ? myFilter.GetBlurPassIndex() : myFilter.GetPlainPassIndex(), r->mySurfaceCalls[0].myPass);
    // The filter's own view over the whole back buffer.
    EXPECT_EQ(640, myFilter.GetView()->myCamera.myViewportWidth);
    EXPECT_EQ(480, myFilter.GetView()->myCamera.myViewportHeight);

    // Corners: top left, top right, bottom left, bottom right.
    float v[4][8];
    memcpy(v, locDraw.myVertices.data(), sizeof(v));
    const float locCorners[4][6] = {{63.5f, 31.5f, 0.1f, 32.0f / 480.0f},
                                    {383.5f, 31.5f, 0.6f, 32.0f / 480.0f},
                                    {63.5f, 271.5f, 0.1f, 272.0f / 480.0f},
                                    {383.5f, 271.5f, 0.6f, 272.0f / 480.0f}};
    for (int k = 0; k < 4; ++k)
    {
      EXPECT_FLOAT_EQ(locCorners[k][0], v[k][0]) << k;
      EXPECT_FLOAT_EQ(locCorners[k][1], v[k][1]) << k;
      EXPECT_FLOAT_EQ(0.5f, v[k][2]) << k;
      EXPECT_FLOAT_EQ(1.0f, v[k][3]) << k;
      EXPECT_NEAR(locCorners[k][2], v[k][4], 1e-6f) << k;
      EXPECT_NEAR(locCorners[k][3], v[k][5], 1e-6f) << k;
      EXPECT_FLOAT_EQ(myFilter.myNoiseCoordinates[k][0], v[k][6]) << k;
      EXPECT_FLOAT_EQ(myFilter.myNoiseCoordinates[k][1], v[k][7]) << k;
    }
    // The three vectors the pass hands to its pixel shader.
    EXPECT_TRUE(r->myPixelConstants.empty());
    const float* c0 = r->GetPixelShaderParam(0);
    EXPECT_FLOAT_EQ(1.5f, c0[0]);
    EXPECT_FLOAT_EQ(0.5f, c0[2]);
    EXPECT_FLOAT_EQ(row.myAlpha, c0[3]);
    const float* c1 = r->GetPixelShaderParam(1);
    EXPECT_FLOAT_EQ(0.0f, c1[0]);
    EXPECT_FLOAT_EQ(1.0f, c1[1]);
    EXPECT_FLOAT_EQ(1.0f, c1[2]);
    // The blur step: one texel of the 512 x 256 copy times the blur amount.
    const float* c2 = r->GetPixelShaderParam(2);
    const float locAmount = row.myBlur ? 150.0f / std::pow(1.5f, 5.0f) * 2.5f / 3.0f : 0.0f;
    EXPECT_NEAR(locAmount / 512.0f, c2[0], 1e-5f);
    EXPECT_NEAR(locAmount / 256.0f, c2[1], 1e-5f);
  }
  // Failed fills draw nothing.
  r->myFailFills = true;
  r->myDraws.clear();
  myFilter.Render();
  EXPECT_TRUE(r->myDraws.empty());
  r->myFailFills = false;
  KR_View::ourCurrentView = nullptr;
}

// Without a renderer there is no surface: the filter stays inactive however
// strong, and draws nothing.
TEST(WarFilterAlone, WithoutItsSurfaceTheFilterIsNeverActive)
{
  ZA3D_WarFilter locFilter;
  ASSERT_TRUE(locFilter.Init(nullptr));
  EXPECT_TRUE(locFilter.IsEnabled());
  EXPECT_EQ(nullptr, locFilter.GetSurface());
  ZA3D_WarFilterData d;
  d.SetDefaults();
  d.myStrength = 1.0f;
  locFilter.SetData(d);
  EXPECT_FALSE(locFilter.IsActive());
  locFilter.Render();
  EXPECT_EQ(0, locFilter.GetRenderCount());
}

// The map's war filter as the game reads it (compiled Zek) and as the editor
// holds it while it is edited (Velm instance): the same base look, taken at
// once; a null node or instance keeps the look and only marks it set.
// A map whose look type lacks some of the values (an older map type: the
// other post effects' contrast and brightness only) keeps the defaults for
// them: strength 0, saturation 1, levels 1, low 0, high 255, noise 0.
TEST_F(WarFilterTest, AMapsLookKeepsTheDefaultsOfTheValuesItsTypeLacks)
{
  std::ofstream(myDir.File("partial.velmtype"), std::ios::binary)
    << "CLASS SomeLevels\n{\n\tDECIMAL myG\n}\n\n"
       "CLASS SomeLook\n{\n\tDECIMAL myStrength\n\tSomeLevels myLevels\n}\n\n"
       "CLASS OtherLook\n{\n\tDECIMAL myContrast 1\n\tDECIMAL myBrightness 0\n}\n";
  const std::string locBody = "INCLUDE " + myDir.File("partial.velmtype") +
                              "\nSomeLook myPartial\n{\n\tmyStrength 0.5\n\tmyLevels\n\t{\n\t\tmyG 1.5\n\t}\n}\n"
                              "OtherLook myEmpty\n{\n\tmyContrast 1.25\n}\n";
  std::unique_ptr<Zek> locDocument(sy3dtest::MakeDocument(myDir.Path(), "partial", locBody));
  ASSERT_TRUE(locDocument);
  // The editor's path reads the same looks from their Velm instances.
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, myDir.File("partial.velm").c_str(), &locTypes, nullptr));
  const struct
  {
    const char* myNode;
    float myExpected[8];
  } locCases[] = {
    {"myPartial", {0.5f, 1.0f, 1.0f, 1.5f, 1.0f, 0.0f, 255.0f, 0.0f}},
    {"myEmpty", {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 255.0f, 0.0f}},
  };
  for (const auto& c : locCases)
    for (int locFromVelm = 0; locFromVelm < 2; ++locFromVelm)
    {
      ZA3D_WarFilterData d;
      d.SetDefaults();
      d.mySaturation = 0.125f;
      d.myLevelsHigh = 7.0f;
      myFilter.SetData(d);
      if (locFromVelm)
      {
        VelmType* locVelm = locSpace.FindInstance(c.myNode, true);
        ASSERT_NE(nullptr, locVelm) << c.myNode;
        myFilter.SetDataFromVelm(locVelm);
      }
      else
      {
        const Zek* locNode = locDocument->GetMember(c.myNode, 2);
        ASSERT_NE(nullptr, locNode) << c.myNode;
        myFilter.SetData(locNode);
      }
      const ZA3D_WarFilterData& b = myFilter.GetBaseData();
      const float locGot[8] = {b.myStrength,    b.mySaturation, b.myLevels.myR, b.myLevels.myG,
                               b.myLevels.myB, b.myLevelsLow,  b.myLevelsHigh, b.myNoise};
      for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(c.myExpected[i], locGot[i]) << c.myNode << " field " << i << (locFromVelm ? " (Velm)" : "");
      EXPECT_FLOAT_EQ(c.myExpected[2], myFilter.GetCurrentData().myLevels.myR) << c.myNode;
    }
}

TEST_F(WarFilterTest, TheMapsDataAndTheEditedVelmGiveTheSameBaseLook)
{
  std::ofstream(myDir.File("warfilter.velmtype"), std::ios::binary)
    << "CLASS WarFilterLevels\n{\n\tDECIMAL myR\n\tDECIMAL myG\n\tDECIMAL myB\n}\n\n"
       "CLASS WarFilterData\n{\n\tDECIMAL myStrength\n\tDECIMAL mySaturation\n\tWarFilterLevels myLevels\n"
       "\tDECIMAL myLevelsLow\n\tDECIMAL myLevelsHigh\n\tDECIMAL myNoise\n}\n";
  const std::string locBody = "INCLUDE " + myDir.File("warfilter.velmtype") +
                              "\nWarFilterData myLowendPostEffectData\n{\n\tmyStrength 0.8\n\tmySaturation 0.3\n"
                              "\tmyLevels\n\t{\n\t\tmyR 1.2\n\t\tmyG 0.9\n\t\tmyB 0.7\n\t}\n"
                              "\tmyLevelsLow 12\n\tmyLevelsHigh 240\n\tmyNoise 0.15\n}\n";
  std::unique_ptr<Zek> locDocument(sy3dtest::MakeDocument(myDir.Path(), "map", locBody));
  ASSERT_TRUE(locDocument);
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, myDir.File("map.velm").c_str(), &locTypes, nullptr));
  VelmType* locVelm = locSpace.FindInstance("myLowendPostEffectData", true);
  ASSERT_NE(nullptr, locVelm);

  const float locExpected[8] = {0.8f, 0.3f, 1.2f, 0.9f, 0.7f, 12.0f, 240.0f, 0.15f};
  auto locFields = [](const ZA3D_WarFilterData& d) {
    return std::vector<float>{d.myStrength,    d.mySaturation, d.myLevels.myR, d.myLevels.myG,
                              d.myLevels.myB, d.myLevelsLow,  d.myLevelsHigh, d.myNoise};
  };
  for (int locFromVelm = 0; locFromVelm < 2; ++locFromVelm)
  {
    ZA3D_WarFilter::ourMoodEnable = 0;
    StartData();
    if (locFromVelm)
      myFilter.SetDataFromVelm(locVelm);
    else
      myFilter.SetData(locDocument->GetMember("myLowendPostEffectData", 2));
    const std::vector<float> locBase = locFields(myFilter.GetBaseData());
    const std::vector<float> locCurrent = locFields(myFilter.GetCurrentData());
    for (int i = 0; i < 8; ++i)
    {
      EXPECT_NEAR(locExpected[i], locBase[size_t(i)], 1e-5f) << "field " << i << (locFromVelm ? " (Velm)" : " (Zek)");
      EXPECT_NEAR(locExpected[i], locCurrent[size_t(i)], 1e-5f) << "field " << i;
    }
    // Nothing to read: the look stays.
    if (locFromVelm)
      myFilter.SetDataFromVelm(nullptr);
    else
      myFilter.SetData(static_cast<const Zek*>(nullptr));
    EXPECT_NEAR(0.8f, myFilter.GetBaseData().myStrength, 1e-5f);
    EXPECT_NEAR(240.0f, myFilter.GetCurrentData().myLevelsHigh, 1e-5f);
  }
}
