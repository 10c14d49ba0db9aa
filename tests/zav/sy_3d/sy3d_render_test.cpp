// The render front end's engine: creation on the device-less renderer, the
// renderer type the command line asks for, the settings the options give
// (safe mode, multisampling, frame-rate cap), LOD overrides, the screen
// fades and the letterbox, video memory in 64 bits, the destruction order
// (the world goes before what it uses), and the overview on the second
// screen and the teaser on the recording device; the particle renderer's
// frame around the world's and the particle shadows of the depth pre-pass;
// the resource switches of the command line, the time variables, the
// screenshot request, the war filter's step, the texture surfaces and the
// frame counters on both recording devices.
#include "sy3d_render.h"

#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kc_registry.h"
#include "kf_file.h"
#include "kg_ttffontcollection.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_expvariabletable.h"
#include "kr_genericparticleemitter.h"
#include "kr_light.h"
#include "kr_mesh.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderfactory.h"
#include "kr_rendersettings.h"
#include "kr_rendertypes.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_texturepool.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_renderstats.h"
#include "sy3d_texturesurface.h"
#include "sy3d_world.h"
#include "sy3d_worldvariables.h"
#include "za3d_shadow.h"
#include "za3d_warfilter.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "gpu_device.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  struct CommandLine
  {
    explicit CommandLine(const char* aText) { KC_CommandLine::Create(aText); }
    ~CommandLine() { KC_CommandLine::Destroy(); }
  };

  // The Direct3D 9 back end reads its capability overrides; an empty file has none.
  struct EmptyCapsFile
  {
    EmptyCapsFile()
    {
      std::ofstream(myDir.File("krendercaps.txt"), std::ios::binary).flush();
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
    }
    ~EmptyCapsFile() { KR_RenderD3D9::SetCapsFileName(nullptr); }
    ZavTempDir myDir;
  };

  SY3D_GfxOptions locOptionsForThisMachine()
  {
    SY3D_GfxOptions locOptions;
    const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
    locOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
    locOptions.myGraphicsCardId[1] = locProfile.myVendorId;
    return locOptions;
  }
}

TEST(RenderEngine, RendererTypeFromTheCommandLine)
{
  void* locWindow = reinterpret_cast<void*>(uintptr_t(1));
  struct Row
  {
    const char* myCommandLine;
    void* myWindow;
    int myType;
  };
  const Row locRows[] = {
    {"zaved -dx9 -dx10", locWindow, KR_Render::RENDERTYPE_D3D9},  // both: Direct3D 9
    {"zaved", locWindow, KR_Render::RENDERTYPE_D3D10},            // neither: the Direct3D 10 back end
    {"zaved -dx10", locWindow, KR_Render::RENDERTYPE_D3D10},
    {"zaved -dx9", nullptr, KR_Render::RENDERTYPE_DEVICELESS},    // no window: no device
  };
  SY3D_Render locRender;
  KR_Render::Destroy();
  for (const Row& locRow : locRows)
  {
    CommandLine locLine(locRow.myCommandLine);
    // The Direct3D 10 back end must be registered for type 2.
    SY3D_GfxOptions locOptions;
    if (!KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_D3D10))
    {
      ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, nullptr, nullptr, 0));
      delete SY3D_Render::GetInstance();
    }
    EXPECT_EQ(locRow.myType, SY3D_Render::ChooseRenderType(locRow.myWindow)) << locRow.myCommandLine;
  }
}

TEST(RenderEngine, CreateEngineOnceAndDestroyCleanly)
{
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  SY3D_Render* locFirst = SY3D_Render::GetInstance();
  ASSERT_TRUE(locFirst);
  EXPECT_TRUE(KR_Render::GetInstance());
  EXPECT_TRUE(SY3D_Console::Exists());
  EXPECT_TRUE(ZA3D_ShadowManager::GetInstance());
  EXPECT_FALSE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  EXPECT_EQ(locFirst, SY3D_Render::GetInstance());
  // A world-less frame clears the screen.
  locFirst->Render(true, false);
  EXPECT_EQ(1, locFirst->myFrameClearCount);
  delete locFirst;
  EXPECT_FALSE(SY3D_Render::GetInstance());
  EXPECT_FALSE(KR_Render::GetInstance());
  EXPECT_FALSE(SY3D_Console::Exists());
  EXPECT_FALSE(ZA3D_ShadowManager::GetInstance());
}

TEST(RenderEngine, SettingsFromOptions)
{
  struct Row
  {
    const char* myCommandLine;
    int myFSAA;
    int myMaxFPS;
    int myExpectedFSAA;
    int myExpectedCSAA;
    int myExpectedWidth;
    float myExpectedFrameRate;
  };
  const Row locRows[] = {
    {"zaved", 9, 2, 4, 8, 1024, 20.0f},    // 9: FSAA 4 with CSAA 8; cap 20
    {"zaved", 17, 1, 4, 16, 1024, 15.0f},
    {"zaved", 3, 3, 0, 0, 1024, 30.0f},    // other odd values: none
    {"zaved", 2, 7, 2, 0, 1024, 0.0f},     // 7: only a message
    {"zaved -safemode", 4, 0, 0, 0, 800, 0.0f},
  };
  for (const Row& locRow : locRows)
  {
    CommandLine locLine(locRow.myCommandLine);
    SY3D_Render locRender;
    locRender.GetHardwareLimitsForTests().myMaxMultisampleLevel = 17;
    locRender.GetHardwareLimitsForTests().myVideoMemoryBudget = 0xFFFFFFFFu;
    SY3D_GfxOptions locOptions = locOptionsForThisMachine();
    locOptions.myFSAA = locRow.myFSAA;
    locOptions.myMaxFPS = locRow.myMaxFPS;
    KR_RenderSettings locSettings;
    ZavDebugCapture locCapture;
    locRender.FillRenderSettings(locOptions, locSettings, false);
    EXPECT_EQ(locRow.myExpectedFSAA, locSettings.myFSAA) << locRow.myFSAA;
    EXPECT_EQ(locRow.myExpectedCSAA, locSettings.myCSAALevel) << locRow.myFSAA;
    EXPECT_EQ(locRow.myExpectedWidth, locSettings.myWidth) << locRow.myCommandLine;
    if (locRow.myMaxFPS == 7)
    {
      EXPECT_EQ(1, locCapture.CountDebug("Ignoring unexpected maxFPS in game options: 7"));
    }
    EXPECT_FLOAT_EQ(locRow.myExpectedFrameRate, SY3D_Render::GetMaxFrameRate(locRow.myMaxFPS));
    if (strstr(locRow.myCommandLine, "safemode"))
    {
      EXPECT_EQ(600, locSettings.myHeight);
      EXPECT_EQ(60, locSettings.myRefreshRate);
      EXPECT_TRUE(locSettings.myFullscreen);
    }
  }
}

TEST(RenderEngine, SetUpReadsTheFontFolderKeyTheLodOptionAndSwitchesSoftShadowsOff)
{
  // The GUI's fallback font is looked up under the game's machine key.
  KG_TTFFontCollection::ourRegistryKey = nullptr;
  {
    SY3D_Render locRender;
    ASSERT_TRUE(KG_TTFFontCollection::ourRegistryKey);
    EXPECT_STREQ(KG_TTFFontCollection::ourRegistryKey, "SOFTWARE\\Korvane AB\\Zavrona");
    KC_Registry locMachine;
    ASSERT_TRUE(locMachine.SetRootKey(KC_Registry::ROOT_LOCAL_MACHINE));
    ASSERT_TRUE(locMachine.SetPath("SOFTWARE\\Korvane AB\\Zavrona", true));
    ASSERT_TRUE(locMachine.SetString("FONTDIR", "/opt/zavrona/fonts/"));
    EXPECT_STREQ(KG_TTFFontCollection::FindFallbackFont().GetString(), "/opt/zavrona/fonts/verdanab.ttf");
    ASSERT_TRUE(locMachine.DeleteValue("FONTDIR"));
    // Without the value fontconfig's bold sans serves.
    EXPECT_EQ(std::string(KG_TTFFontCollection::FindFallbackFont().GetString()).find("verdanab"), std::string::npos);

    // Without the highest LOD option the meshes drop their first LOD.
    for (bool locHighest : {false, true})
    {
      SY3D_GfxOptions locOptions = locOptionsForThisMachine();
      locOptions.myUseHighestLod = locHighest;
      KR_Mesh::ourDropFirstLod = locHighest;
      KR_RenderSettings locSettings;
      locRender.FillRenderSettings(locOptions, locSettings, false);
      EXPECT_EQ(KR_Mesh::ourDropFirstLod, !bool(locOptions.myUseHighestLod)) << locHighest;
      if (!locHighest)
      {
        EXPECT_TRUE(KR_Mesh::ourDropFirstLod);
      }
    }
    KR_Mesh::ourDropFirstLod = false;
  }
  // Soft shadows start off with every set-up of the engine.
  SY3D_WorldVariables::ourShadowsSoftEnabled = true;
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  EXPECT_FALSE(SY3D_WorldVariables::ourShadowsSoftEnabled);
  delete SY3D_Render::GetInstance();
  KR_Mesh::ourDropFirstLod = false;
}

TEST(RenderEngine, LodOverrideTwiceThenOffRestores)
{
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, nullptr, nullptr, 0));
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  const float locBefore = KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue;
  locRender->SetLodFudgeOverride(2.0f);
  locRender->SetLodFudgeOverride(2.0f);
  EXPECT_FLOAT_EQ(2.0f, KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue);
  locRender->SetLodFudgeOverride(0.0f);
  EXPECT_FLOAT_EQ(locBefore, KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue);
  locRender->ScaleLodFudge(3.0f);
  EXPECT_FLOAT_EQ(3.0f * locBefore, KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue);
  locRender->ScaleLodFudge(0.0f);
  EXPECT_FLOAT_EQ(locBefore, KR_Render::GetInstance()->GetSettings().myGlobalLodFudgeValue);
  delete locRender;
}

namespace
{
  // Records whether what a world uses still exists when it goes.
  struct WatchingWorld : public SY3D_World
  {
    ~WatchingWorld() override
    {
      ourShadowsAlive = ZA3D_ShadowManager::GetInstance() != nullptr;
      ourConsoleAlive = SY3D_Console::Exists();
      ourRendererAlive = KR_Render::GetInstance() != nullptr;
    }
    static bool ourShadowsAlive, ourConsoleAlive, ourRendererAlive;
  };
  bool WatchingWorld::ourShadowsAlive = false;
  bool WatchingWorld::ourConsoleAlive = false;
  bool WatchingWorld::ourRendererAlive = false;
}

TEST(RenderEngine, TheWorldGoesFirst)
{
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  SY3D_Render::GetInstance()->SetWorld(new WatchingWorld());
  delete SY3D_Render::GetInstance();
  EXPECT_TRUE(WatchingWorld::ourShadowsAlive);
  EXPECT_TRUE(WatchingWorld::ourConsoleAlive);
  EXPECT_TRUE(WatchingWorld::ourRendererAlive);
}

TEST(RenderEngine, VideoMemoryOfLargeCards)
{
  struct Row
  {
    int64_t myDisplayMB;
    uint32_t myBudget;
  };
  const Row locRows[] = {
    {3072, 3072u * 1048576u},  // above 2,048 MB: no overflow
    {8192, 0xFFFFFFFFu},       // 4,096 MB or more: no limit
    {16, 33554432u},
  };
  for (const Row& locRow : locRows)
  {
    SY3D_GetHardwareProfile().myDisplayMemoryMB = locRow.myDisplayMB;
    SY3D_Render locRender;
    EXPECT_EQ(locRow.myBudget, locRender.GetHardwareLimits().myVideoMemoryBudget) << locRow.myDisplayMB;
    locRender.SetScreenSize(1920, 1200);
    int64_t t, f, m, x, b;
    const bool locNegative = locRender.EstimateFreeVideoMemory(&t, &f, &m, &x, &b);
    EXPECT_EQ(locRow.myDisplayMB * 1048576, t);
    EXPECT_EQ(locRow.myDisplayMB < 64, locNegative) << locRow.myDisplayMB;
    // Large cards never go into the low-memory mode; small ones have no total of 128 MB.
    locRender.CheckVideoMemory();
    EXPECT_FALSE(locRender.IsLowVideoMemoryMode()) << locRow.myDisplayMB;
  }
  SY3D_GetHardwareProfile().myDisplayMemoryMB = 0;
}

TEST(RenderFades, FadeOutOfTwoSecondsTakesTwentyFrames)
{
  SY3D_Render locRender;
  KI_Time::ourElapsedTime = 0.1f;
  locRender.FadeIn(0x000000, 0.0f, 0, 7);
  ASSERT_EQ(1, locRender.GetNumFades());
  EXPECT_FLOAT_EQ(1.0f, locRender.GetFade(0).myOpacity);
  locRender.FadeOut(2.0f, 7);
  int locFrames = 0;
  while (locRender.GetNumFades() > 0 && locFrames < 100)
  {
    locRender.RenderFades(0);
    if (locRender.GetNumFades() > 0 || locRender.GetNumFades() == 0)
      ++locFrames;
  }
  // The opacity reaches 0 in the 20th frame, which removes the entry.
  EXPECT_NEAR(20, locFrames, 1);
}

TEST(RenderFades, SameIdKeepsOneEntryAndLayersStayApart)
{
  SY3D_Render locRender;
  KI_Time::ourElapsedTime = 0.5f;
  locRender.FadeIn(0xFF0000, 2.0f, 0, 1);
  locRender.RenderFades(0);
  EXPECT_FLOAT_EQ(0.25f, locRender.GetFade(0).myOpacity);
  locRender.FadeIn(0x00FF00, 1.0f, 0, 1);
  ASSERT_EQ(1, locRender.GetNumFades());
  EXPECT_FLOAT_EQ(0.25f, locRender.GetFade(0).myOpacity);
  locRender.RenderFades(0);
  EXPECT_FLOAT_EQ(0.75f, locRender.GetFade(0).myOpacity);
  locRender.FadeIn(0x0000FF, 1.0f, 1, 2);
  locRender.RenderFades(0);
  EXPECT_FLOAT_EQ(0.0f, locRender.GetFade(1).myOpacity);
  locRender.FadeOut(0.0f, 1);
  locRender.RenderFades(0);
  ASSERT_EQ(1, locRender.GetNumFades());
  EXPECT_EQ(2, locRender.GetFade(0).myId);
}

TEST(RenderViews, Letterbox)
{
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, nullptr, nullptr, 0));
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  locRender->SetScreenSize(1280, 720);
  struct Row
  {
    bool myOn;
    float myFraction;
    int myY;
    int myHeight;
  };
  const Row locRows[] = {
    {true, 0.1f, 72, 576},
    {true, 1.7777778f, 0, 720},  // the default fraction: no bars, never a negative viewport
    {true, -0.2f, 0, 720},
    {true, 0.5f, 360, 0},
    {false, 0.1f, 0, 720},
  };
  for (const Row& locRow : locRows)
  {
    locRender->SetLetterbox(locRow.myOn, locRow.myFraction);
    locRender->UpdateViewport(1.0f, false);
    const KR_Camera& locCamera = locRender->GetMainCamera();
    EXPECT_EQ(0, locCamera.myViewportX);
    EXPECT_EQ(locRow.myY, locCamera.myViewportY) << locRow.myFraction;
    EXPECT_EQ(1280, locCamera.myViewportWidth);
    EXPECT_EQ(locRow.myHeight, locCamera.myViewportHeight) << locRow.myFraction;
  }
  delete locRender;
}

TEST(RenderViews, ExtraScreenRefusedWithoutASecondDisplay)
{
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  locOptions.myDualScreenFlag = true;
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, nullptr, nullptr, 0));
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  locRender->UpdateViewport(1.0f, true);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locRender->BeginExtraView(true));
  EXPECT_EQ(1, locCapture.CountErrors("Creating extra screen failed"));
  EXPECT_FALSE(locRender->BeginExtraView(true));
  delete locRender;
}

TEST(RenderViews, MovieNamesThatAreNeitherGiveAnError)
{
  SY3D_Render locRender;
  ZavDebugCapture locCapture;
  EXPECT_EQ(nullptr, locRender.SetMovieBackdrop("intro.avi", nullptr));
  EXPECT_EQ(1, locCapture.CountErrors("intro.avi"));
  EXPECT_EQ(nullptr, locRender.SetMovieBackdrop("intro.BIK", nullptr));
  EXPECT_EQ(nullptr, locRender.SetMovieBackdrop(".bik", nullptr));
  EXPECT_EQ(2, locCapture.CountErrors("neither"));
}

TEST(RenderEngine, OnTheRecordingDevices)
{
  void* locWindow = reinterpret_cast<void*>(uintptr_t(1));
  EmptyCapsFile locCaps;
  for (const char* locLine : {"zaved -dx9 -dx10", "zaved"})
  {
    CommandLine locCommandLine(locLine);
    SY3D_GfxOptions locOptions = locOptionsForThisMachine();
    ZavDebugCapture locCapture;
    const bool locCreated = SY3D_Render::CreateEngine(nullptr, &locOptions, locWindow, "", "", 0);
    for (const std::string& locError : locCapture.Errors())
      ADD_FAILURE() << locLine << ": " << locError;
    ASSERT_TRUE(locCreated) << locLine;
    EXPECT_EQ(strstr(locLine, "dx9") ? KR_Render::RENDERTYPE_D3D9 : KR_Render::RENDERTYPE_D3D10,
              KR_Render::ourRenderType);
    SY3D_Render::GetInstance()->Render(true, false);
    delete SY3D_Render::GetInstance();
    EXPECT_FALSE(KR_Render::GetInstance());
  }
}

namespace
{
  // A world that notes what each of its renders saw.
  struct ViewWorld : public SY3D_World
  {
    bool Init(const WorldInitParams& someParams, const Zek* aMapNode) override { return true; }
    void SetCamera(const KR_Camera& aCamera) override { myCamera = aCamera; }
    void Render() override
    {
      myRenderHeights.push_back(myCamera.myMatrix.myM[3][1]);
      myRenderShadows.push_back(myShadowsEnable);
    }
    KR_Camera myCamera;
    std::vector<float> myRenderHeights;
    std::vector<bool> myRenderShadows;
  };
  struct ViewFront : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return myWorld = new ViewWorld(); }
    ViewWorld* myWorld = nullptr;
  };
}

TEST(RenderViews, ExtraViewAndTeaserOnTheRecordingDevice)
{
  CommandLine locCommandLine("zaved");
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  locOptions.myDualScreenFlag = true;
  locOptions.myDualScreenWidth = 320;
  locOptions.myDualScreenHeight = 240;
  void* locWindow = reinterpret_cast<void*>(uintptr_t(1));
  ZavDebugCapture locCapture;
  ViewFront* locRender = new ViewFront();
  ASSERT_TRUE(locRender->InitEngine(&locOptions, locWindow, "", "", 0));
  ASSERT_EQ(KR_Render::RENDERTYPE_D3D10, KR_Render::ourRenderType);
  ASSERT_NE(nullptr, locRender->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  ViewWorld* locWorld = locRender->myWorld;
  locWorld->myShadowsEnable = true;
  GPU_Device* locDevice = static_cast<KR_RenderD3D10*>(KR_Render::GetInstance())->GetDevice();
  // One frame: the renders of the world it made, and how often the second
  // screen's viewport was set.
  auto locFrame = [&](bool aMarkFlag, int* anExtraViewportsOut) {
    locRender->UpdateViewport(1.0f, aMarkFlag);
    locWorld->myRenderHeights.clear();
    locWorld->myRenderShadows.clear();
    GPU_SetCallLogging(locDevice, true);
    locRender->Render(true, false);
    const std::vector<std::string> locLog = *GPU_GetCallLog(locDevice);
    GPU_SetCallLogging(locDevice, false);
    *anExtraViewportsOut = 0;
    for (const std::string& locLine : locLog)
      *anExtraViewportsOut += locLine == "SetViewport 0 0 320 240" ? 1 : 0;
    return locWorld->myRenderHeights.size();
  };
  // The overview is a second render of the world on the second screen, from
  // the extra camera's fixed view, without shadows.
  int locViewports = 0;
  ASSERT_EQ(2u, locFrame(true, &locViewports));
  EXPECT_GT(locViewports, 0);
  EXPECT_EQ(0, locCapture.CountErrors("Creating extra screen failed"));
  EXPECT_FLOAT_EQ(1200.0f, locWorld->myRenderHeights[1]);
  EXPECT_NE(1200.0f, locWorld->myRenderHeights[0]);
  EXPECT_EQ(std::vector<bool>({true, false}), locWorld->myRenderShadows);
  const KR_Camera& e = locRender->GetExtraCamera();
  EXPECT_FLOAT_EQ(768.0f, e.myMatrix.myM[3][0]);
  EXPECT_FLOAT_EQ(883.2f, e.myMatrix.myM[3][2]);
  EXPECT_NEAR(1.4922565, asin(-double(e.myMatrix.myM[2][1])), 1e-5);
  EXPECT_NEAR(M_PI, fabs(atan2(double(e.myMatrix.myM[2][0]), double(e.myMatrix.myM[2][2]))), 1e-5);
  EXPECT_FLOAT_EQ(1.4835299f, e.myFov);
  EXPECT_EQ(320, e.myViewportWidth);
  EXPECT_EQ(240, e.myViewportHeight);
  // What the overview switched off comes back, and the world has the main camera again.
  EXPECT_TRUE(locWorld->myShadowsEnable);
  EXPECT_EQ(locOptions.myPostFXFlag, locRender->GetOptions()->myPostFXFlag);
  EXPECT_FLOAT_EQ(locRender->GetMainCamera().myMatrix.myM[3][1], locWorld->myCamera.myMatrix.myM[3][1]);
  // Without a viewport change the second screen goes; suppressed, the world
  // is not drawn on it.
  EXPECT_EQ(1u, locFrame(false, &locViewports));
  locRender->SetExtraViewSuppressed(true);
  EXPECT_EQ(1u, locFrame(true, &locViewports));
  locRender->SetExtraViewSuppressed(false);
  EXPECT_EQ(2u, locFrame(true, &locViewports));

  // The teaser needs a movie decoder: none here, so the world keeps drawing.
  locRender->SetTeaserMovie(true);
  EXPECT_FALSE(locRender->HasFullScreenMovie());
  EXPECT_EQ(1, locCapture.CountDebug(SY3D_Render::ourTeaserMovieName));
  EXPECT_EQ(2u, locFrame(true, &locViewports));
  locRender->SetTeaserMovie(false);
  EXPECT_FALSE(locRender->HasFullScreenMovie());
  delete locRender;
}

namespace
{
  // The settings the renderer keeps for itself (the front end fixes the
  // particle setting at 0, which leaves particles without detail).
  struct SettingsAccess : public KR_Render
  {
    static KR_RenderSettings& Of(KR_Render* aRender) { return aRender->*(&SettingsAccess::myRenderSettings); }
  };

  // A world that notes what the particle half of the renderer held when the
  // world was drawn, and runs the depth pre-pass of a frame with or without
  // cloud shadows.
  struct ParticleWorld : public SY3D_World
  {
    bool Init(const WorldInitParams& someParams, const Zek* aMapNode) override { return true; }
    void SetCamera(const KR_Camera& aCamera) override {}
    void Render() override
    {
      const KR_ParticleRender* p = KR_Render::GetInstance()->GetParticleRender();
      mySeenActive = p->GetParticlesActive();
      mySeenEmitRate = p->GetEmitRate();
      const std::vector<std::string>* locLog = GPU_GetCallLog(myDevice);
      myLogLinesAtRender = locLog ? locLog->size() : 0;
    }
    void DepthPrePass(bool aCloudShadowsFlag)
    {
      myDecisions = {true, true, true, aCloudShadowsFlag, false};
      RenderDepthPrePass();
    }
    GPU_Device* myDevice = nullptr;
    int mySeenActive = -1;
    float mySeenEmitRate = -1.0f;
    size_t myLogLinesAtRender = 0;
  };
  struct ParticleFront : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return myWorld = new ParticleWorld(); }
    ParticleWorld* myWorld = nullptr;
  };

  size_t locCountDraws(const std::vector<std::string>& aLog, size_t aFrom, size_t aTo)
  {
    size_t locCount = 0;
    for (size_t i = aFrom; i < aTo && i < aLog.size(); ++i)
      locCount += aLog[i].rfind("Draw", 0) == 0 ? 1 : 0;
    return locCount;
  }
}

namespace
{
  // The front end on the Direct3D 10 recording device with a particle world.
  class ParticleFrame : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOptions = locOptionsForThisMachine();
      myFront = new ParticleFront();
      ASSERT_TRUE(myFront->InitEngine(&myOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
      ASSERT_EQ(KR_Render::RENDERTYPE_D3D10, KR_Render::ourRenderType);
      ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
      myWorld = myFront->myWorld;
      myRender = KR_Render::GetInstance();
      myDevice = static_cast<KR_RenderD3D10*>(myRender)->GetDevice();
      myWorld->myDevice = myDevice;
    }
    void TearDown() override { delete myFront; }

    CommandLine myCommandLine{"zaved"};
    SY3D_GfxOptions myOptions;
    ParticleFront* myFront = nullptr;
    ParticleWorld* myWorld = nullptr;
    KR_Render* myRender = nullptr;
    GPU_Device* myDevice = nullptr;
  };
}

TEST_F(ParticleFrame, StartsBeforeTheWorldAndShowsItsDetailAtTheEnd)
{
  ParticleWorld* locWorld = myWorld;
  KR_Render* locRender = myRender;
  GPU_Device* locDevice = myDevice;
  KR_ParticleRender* locParticles = locRender->GetParticleRender();
  SettingsAccess::Of(locRender).myParticlesPerfSetting = 1;
  auto locFrame = [&](bool aDetailDebugFlag, std::vector<std::string>* aLogOut) {
    locParticles->myDetailDebug = aDetailDebugFlag;
    GPU_SetCallLogging(locDevice, true);
    myFront->Render(true, false);
    *aLogOut = *GPU_GetCallLog(locDevice);
    GPU_SetCallLogging(locDevice, false);
  };

  // The world sees this frame's budget: the particles of the last frame
  // over the target scale the emission down.
  KR_GenericParticleEmittor::ourParticlesActive = 7000;
  std::vector<std::string> locPlain, locDebug;
  locFrame(false, &locPlain);
  EXPECT_EQ(7000, locWorld->mySeenActive);
  const float locTarget = locParticles->GetTargetCount();
  ASSERT_LT(locTarget, 7000.0f);
  EXPECT_FLOAT_EQ(locRender->GetSettings().myGlobalParticleEmitRate * locTarget / 7000.0f, locWorld->mySeenEmitRate);
  EXPECT_NE(nullptr, locParticles->GetDetailTexture());
  const size_t locPlainAt = locWorld->myLogLinesAtRender;

  // With its switch the detail texture is shown after the world: one draw
  // more than without, all of it after the world's.
  locFrame(true, &locDebug);
  EXPECT_EQ(0, locWorld->mySeenActive);
  const size_t locDebugAt = locWorld->myLogLinesAtRender;
  EXPECT_EQ(locCountDraws(locPlain, 0, locPlainAt), locCountDraws(locDebug, 0, locDebugAt));
  EXPECT_EQ(locCountDraws(locPlain, locPlainAt, locPlain.size()) + 1,
            locCountDraws(locDebug, locDebugAt, locDebug.size()));
  locParticles->myDetailDebug = false;
}

TEST_F(ParticleFrame, ShadowsGoIntoTheCloudShadowTargetInTheDepthPrePass)
{
  ParticleWorld* locWorld = myWorld;
  KR_Render* locRender = myRender;
  GPU_Device* locDevice = myDevice;

  // The pass reads its surface from the game's folders.
  ZavTempDir locDir;
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  std::filesystem::create_directories(std::filesystem::path(locDir.Path()) / "surfaces" / "game");
  std::filesystem::copy_file(std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / "framework" / "krender" /
                               "particles" / "data" / "particle_shadows.sur",
                             std::filesystem::path(locDir.Path()) / "surfaces" / "game" / "particle_shadows.sur");
  // The surface's textures are not in the test's folders: without the
  // front end's stand-in for missing textures they stay empty, unreported.
  const std::string locOldDefault = KR_Texture::GetDefaultTextureName();
  KR_Texture::SetDefaultTextureName("");
  {
    KR_RenderLock locLock;
    KR_TexturePixelData locTarget = {64, 64, 32, nullptr, 0};
    locWorld->myCloudShadowTarget =
      KR_Texture::GetTexture("sy_cloudshadows", KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS, &locTarget);
    ASSERT_NE(nullptr, locWorld->myCloudShadowTarget);
    locWorld->myView = new KR_View(nullptr);
    locWorld->myView->myCamera.myMatrix(3, 0) = 500.0f;
    locWorld->myView->myCamera.myMatrix(3, 1) = 300.0f;
    locWorld->mySunLight = new KR_Light();
    locWorld->mySunLight->myDirection = KC_Vector3f(0.0f, -0.6f, 0.8f);
  }
  std::filesystem::current_path(locDir.Path());
  for (const bool locCloudShadows : {false, true})
  {
    ZavDebugCapture locCapture;
    GPU_SetCallLogging(locDevice, true);
    {
      KR_RenderLock locLock;
      locWorld->DepthPrePass(locCloudShadows);
    }
    const std::vector<std::string> locLog = *GPU_GetCallLog(locDevice);
    GPU_SetCallLogging(locDevice, false);
    EXPECT_TRUE(locCapture.Errors().empty()) << ::testing::PrintToString(locCapture.Errors());
    // Only with cloud shadows is the target drawn into (its viewport set).
    EXPECT_EQ(locCloudShadows,
              std::count(locLog.begin(), locLog.end(), std::string("SetViewport 0 0 64 64")) > 0);
    EXPECT_FALSE(KR_GenericParticleEmittor::ourShadowPass);
    // The frame goes on in the target and viewport it had.
    std::string locLastViewport;
    for (const std::string& locLine : locLog)
      if (locLine.rfind("SetViewport ", 0) == 0)
        locLastViewport = locLine;
    EXPECT_NE("SetViewport 0 0 64 64", locLastViewport);
    EXPECT_EQ(nullptr, locRender->GetRenderTarget()) << locCloudShadows;
  }
  std::filesystem::current_path(locOldFolder);
  KR_Texture::SetDefaultTextureName(locOldDefault.c_str());
}

TEST(RenderEngine, ResourceSwitchesOfTheCommandLine)
{
  void* locWindow = reinterpret_cast<void*>(uintptr_t(1));
  struct Row
  {
    const char* myCommandLine;
    int myTextureQuality;
    bool myPooling;
    int myMaxMipmaps;
    int myStreaming;  // -1: on when the options' texture quality (after the machine's limits) is not 0
    bool mySharedKeys;
    bool myNoZipDds;
  };
  const Row locRows[] = {
    {"zaved", 1, true, 5, -1, true, false},
    {"zaved", 0, true, 5, 0, true, false},
    {"zaved -notexpooling -3d_maxmipmaps 7 -tex_streaming 0 -nosplinememopt -nozipdds", 1, false, 7, 0, false,
     true},
    {"zaved -tex_streaming 1", 0, true, 5, 1, true, false},
  };
  const bool locOldStreaming = KR_Texture::IsStreamingEnabled();
  for (const Row& r : locRows)
  {
    CommandLine locLine(r.myCommandLine);
    SY3D_GfxOptions locOptions = locOptionsForThisMachine();
    locOptions.myTextureQuality = r.myTextureQuality;
    ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, locWindow, "", "", 0)) << r.myCommandLine;
    ASSERT_EQ(KR_Render::RENDERTYPE_D3D10, KR_Render::ourRenderType);
    KR_RenderD3D10* locRender = static_cast<KR_RenderD3D10*>(KR_Render::GetInstance());
    ASSERT_TRUE(locRender->GetTexturePool());
    EXPECT_EQ(r.myPooling, !locRender->GetTexturePool()->IsPoolingDisabled()) << r.myCommandLine;
    EXPECT_EQ(r.myMaxMipmaps, KR_RenderD3D10::ourMaxMipmapCount) << r.myCommandLine;
    const bool locStreaming = r.myStreaming < 0 ? locOptions.myTextureQuality != 0 : r.myStreaming != 0;
    EXPECT_EQ(locStreaming, KR_Texture::IsStreamingEnabled()) << r.myCommandLine;
    EXPECT_EQ(65536, KR_Texture::GetStreamingThreshold());
    EXPECT_EQ(locOptions.myTextureQuality == 0 ? -1 : 1, KR_Surface::ourRandomTextureSelector) << r.myCommandLine;
    EXPECT_STREQ("surfaces/textures/bad", KR_Texture::GetDefaultTextureName());
    EXPECT_EQ(r.mySharedKeys, KR_SplinePath::ourShareKeys) << r.myCommandLine;
    EXPECT_EQ(r.myNoZipDds, KF_File::ourDisableZipDds) << r.myCommandLine;
    // The console variable is the file layer's own switch.
    EXPECT_TRUE(SY3D_Console::ExecCommand(r.myNoZipDds ? "KF_FileDisableZipDds 0" : "KF_FileDisableZipDds 1", false));
    EXPECT_EQ(!r.myNoZipDds, KF_File::ourDisableZipDds) << r.myCommandLine;
    delete SY3D_Render::GetInstance();
    KR_SplinePath::ourShareKeys = true;
    KF_File::ourDisableZipDds = false;
  }
  KR_RenderD3D10::ourMaxMipmapCount = 16;
  KR_Texture::SetStreamingEnabled(locOldStreaming);
}

TEST(RenderEngine, TimeVariablesScreenshotRequestAndWarFilter)
{
  ZavTempDir locDir;
  const bool locFactory = KC_ImageFactory::Create();
  SY3D_GfxOptions locOptions = locOptionsForThisMachine();
  locOptions.myWidth = 320;
  locOptions.myHeight = 200;
  locOptions.myFullscreenFlag = false;
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  SY3D_Render* locFront = SY3D_Render::GetInstance();

  // Model and surface expressions read the frame time and the time.
  KI_Time::ourElapsedTime = 0.25f;
  KI_Time::ourCurrentTime = 12.5f;
  for (const char* locName : {"ETIME", "TIME"})
  {
    char locText[16];
    snprintf(locText, sizeof(locText), "%s", locName);
    KR_ExpFunc* locRoot = nullptr;
    KR_ExpVariableTable::Parse(locText, &locRoot);
    ASSERT_TRUE(locRoot) << locName;
    EXPECT_FLOAT_EQ(locName[0] == 'E' ? 0.25f : 12.5f, locRoot->Evaluate());
    delete locRoot;
  }

  // A screenshot asked for is taken at the end of the next frame, once.
  const std::string locShot = locDir.File("shot.tga");
  EXPECT_FALSE(locFront->QueueScreenshot(std::string(300, 'a').c_str()));
  ASSERT_TRUE(locFront->QueueScreenshot(locShot.c_str()));
  EXPECT_TRUE(locFront->HasPendingScreenshot());
  EXPECT_FALSE(std::filesystem::exists(locShot));
  locFront->Render(true, false);
  EXPECT_FALSE(locFront->HasPendingScreenshot());
  const std::string locCheck = ZavRunCommand(
    "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + locShot +
    "'); print(i.size[0], i.size[1], i.convert('RGB').getextrema())\" 2>&1");
  EXPECT_EQ("320 200 ((0, 0), (0, 0), (0, 0))\n", locCheck);

  // The war filter is enabled but, without its surface (none in this
  // folder), never active: strong and with the world's 3D view texture, it
  // still draws nothing.
  ZA3D_WarFilter* locFilter = locFront->GetWarFilter();
  ASSERT_TRUE(locFilter);
  EXPECT_EQ(locFilter, ZA3D_WarFilter::GetInstance());
  EXPECT_TRUE(locFilter->IsEnabled());
  EXPECT_EQ(nullptr, locFilter->GetSurface());
  WatchingWorld* locWorld = new WatchingWorld();
  locFront->SetWorld(locWorld);
  locFilter->SetStrength(0.5f);
  EXPECT_FALSE(locFilter->IsActive());
  KR_TexturePixelData locPixels = {64, 64, 32, nullptr, 0};
  locWorld->my3DViewTexture =
    KR_Texture::GetTexture("sy_3dview", KR_Texture::KIND_32BIT, 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  ASSERT_TRUE(locWorld->my3DViewTexture);
  locFront->RenderWarFilter();
  EXPECT_EQ(0, locFilter->GetRenderCount());
  delete locFront;
  EXPECT_FALSE(ZA3D_WarFilter::GetInstance());
  if (locFactory)
    KC_ImageFactory::Destroy();
}

TEST(RenderEngine, TextureSurfacesDeleteOnlyWhatTheyOwn)
{
  static int locDestroyed = 0;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  const KR_SurfaceHooks locOld = locHooks;
  locHooks.myDestroyInstance = [](KR_SurfaceInstance*) { ++locDestroyed; };
  KR_SurfaceInstance* const a = reinterpret_cast<KR_SurfaceInstance*>(uintptr_t(0x100));
  KR_SurfaceInstance* const b = reinterpret_cast<KR_SurfaceInstance*>(uintptr_t(0x200));
  {
    SY3D_TextureSurface locBorrowed(a, false);
    SY3D_TextureSurface locOwned(b, true);
    EXPECT_EQ(b, locOwned.Get());
    locOwned.Reset(b, true);  // the same instance again stays
    EXPECT_EQ(0, locDestroyed);
    locOwned.Reset(a, false);
    EXPECT_EQ(1, locDestroyed);
  }
  EXPECT_EQ(1, locDestroyed);
  locHooks = locOld;
}

TEST(RenderEngine, FrameCountersOnTheRecordingDevices)
{
  void* locWindow = reinterpret_cast<void*>(uintptr_t(1));
  EmptyCapsFile locCaps;
  for (const char* locLine : {"zaved -dx9", "zaved"})
  {
    CommandLine locCommandLine(locLine);
    SY3D_GfxOptions locOptions = locOptionsForThisMachine();
    ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, locWindow, "", "", 0)) << locLine;
    const bool locD3D9 = KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D9;
    KR_Render* locRender = KR_Render::GetInstance();
    SY3D_RenderStats::ResetFrameCounters();
    ASSERT_TRUE(locRender->BeginDraw(true));
    // One changed pixel register, then two draws of 300 vertices from the
    // dynamic buffer: the constants go up with the first draw only.
    locRender->SetPixelShaderConstant(0, 1.0f, 2.0f, 3.0f, 4.0f);
    std::vector<float> locVertices(300 * 4, 0.0f);
    for (int i = 0; i < 2; ++i)
      if (locRender->PreparePrimitives(KR_DRAWTYPES_TRIANGLELIST, 300, 16, locVertices.data()))
        locRender->DrawPreparedPrimitives();
    locRender->EndDraw();
    char locBuffer[KR_Console::BUFFER_SIZE];
    SY3D_RenderStats::FrameStats(locBuffer);
    int locCalls = -1, locTransformed = -1, locVerticesK = -1, locTriangles = -1;
    float locDynamic = -1.0f;
    ASSERT_EQ(4, sscanf(locBuffer, "DrawCall: %d  TrFrm: %dk (%dk) Tri: %dk", &locCalls, &locTransformed,
                        &locVerticesK, &locTriangles))
        << locBuffer;
    EXPECT_EQ(2, locCalls) << locLine;
    EXPECT_EQ(0, locTriangles) << locLine;  // 200 triangles: 0k
    const char* locUpload = strstr(locBuffer, "DynUpload: ");
    ASSERT_TRUE(locUpload) << locBuffer;
    ASSERT_EQ(1, sscanf(locUpload, "DynUpload: %fkb", &locDynamic));
    // One decimal, cut towards zero under the renderer's rounding mode.
    EXPECT_NEAR(2 * 300 * 16 / 1024.0, locDynamic, 0.1) << locLine;
    SY3D_RenderStats::ConstantUploads(locBuffer);
    int locVS = -1, locPS = -1;
    ASSERT_EQ(2, sscanf(locBuffer, "NumConst upload: VS: %d PS: %d", &locVS, &locPS)) << locBuffer;
    // Direct3D 9 sends the changed register; Direct3D 10 the whole pixel
    // block (18 registers) with the vertex registers in use, once.
    EXPECT_EQ(locD3D9 ? 1 : 18, locPS) << locLine;
    if (!locD3D9)
    {
      EXPECT_GE(locVS, 1);
      EXPECT_LE(locVS, 256);
    }
    delete SY3D_Render::GetInstance();
  }
}
