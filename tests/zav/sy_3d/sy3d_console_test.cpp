// The 3D console facade, the tweak panel and the front end's console names:
// "quit" asks the application to close, patterns with "#", dumps that cannot
// be written fail with a reply, the sun colour, the transparency mode cycle,
// the table's order and the key bindings in its middle.
#include "sy3d_console.h"

#include "kr_render.h"
#include "sy3d_environment.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_tweaker.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
  int locQuitCalls = 0;
  void locQuit() { ++locQuitCalls; }

  struct Console : public ::testing::Test
  {
    void SetUp() override
    {
      SY3D_GfxOptions locOptions;
      locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions = locOptions;
      ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &myOptions, nullptr, "", "", 0));
    }
    void TearDown() override { delete SY3D_Render::GetInstance(); }
    std::string Run(const char* aName, const char* anArguments, bool* aResultOut = nullptr)
    {
      KC_String locReply;
      const bool locResult = SY3D_Console::RunCommand(aName, anArguments, &locReply);
      if (aResultOut)
        *aResultOut = locResult;
      return std::string(locReply);
    }
    SY3D_GfxOptions myOptions;
  };
}

TEST_F(Console, QuitAsksTheApplicationToClose)
{
  SY3D_Console::SetQuitHook(&locQuit);
  locQuitCalls = 0;
  EXPECT_EQ("Shutting down application...", Run("quit", ""));
  EXPECT_EQ(1, locQuitCalls);
  SY3D_Console::SetQuitHook(nullptr);
  SY3D_Console::SetDisplayMode(2);
  EXPECT_EQ("", Run("close", ""));
  EXPECT_EQ(0, SY3D_Console::GetDisplayMode());
}

TEST_F(Console, TweakerAddWithHashListsTheGroundVariablesOnce)
{
  ASSERT_TRUE(SY3D_Tweaker::GetInstance());
  Run("Tweaker.Add", "Ground#");
  const int locCount = SY3D_Tweaker::GetInstance()->GetNumEntries();
  EXPECT_EQ(12, locCount);
  for (int i = 0; i < locCount; ++i)
    EXPECT_EQ(0, strncmp("Ground.", SY3D_Tweaker::GetInstance()->GetEntry(i).myVariable.myName, 7));
  Run("Tweaker.Add", "ground.objectwreck#");
  EXPECT_EQ(locCount, SY3D_Tweaker::GetInstance()->GetNumEntries());
  EXPECT_TRUE(SY3D_Tweaker::ourDisplayFlag);
  // Removing a console name drops its entry first.
  SY3D_Console::Remove("Ground.DebugRigidMap");
  EXPECT_EQ(locCount - 1, SY3D_Tweaker::GetInstance()->GetNumEntries());
}

TEST_F(Console, DumpChangedWritesChangedValuesAndFailsWhenItCannotOpen)
{
  ZavTempDir locDir;
  Run("Tweaker.Add", "ParticleAlphaLimit");
  Run("Tweaker.Add", "LodScaleBase");
  SY3D_Console::ExecCommand("ParticleAlphaLimit 12", false);
  const std::string locPath = locDir.Path() + "/dump.txt";
  bool locResult = false;
  EXPECT_EQ("", Run("Tweaker.DumpChanged", locPath.c_str(), &locResult));
  EXPECT_TRUE(locResult);
  std::ifstream locFile(locPath);
  std::stringstream locText;
  locText << locFile.rdbuf();
  EXPECT_NE(std::string::npos, locText.str().find("-------------------[Dumping changed variables]"));
  EXPECT_NE(std::string::npos, locText.str().find("ParticleAlphaLimit"));
  EXPECT_EQ(std::string::npos, locText.str().find("LodScaleBase"));

  const std::string locBad = locDir.Path() + "/no/such/folder/dump.txt";
  EXPECT_EQ("couldn't open " + locBad, Run("Tweaker.DumpChanged", locBad.c_str(), &locResult));
  EXPECT_FALSE(locResult);
}

TEST_F(Console, SunColourIsClampedAndCycleOfTransparencyModes)
{
  Run("SetSunRGB", "0 300 128");
  EXPECT_FLOAT_EQ(1.0f / 255.0f, SY3D_Render::ourSunColor.x);
  EXPECT_FLOAT_EQ(1.0f, SY3D_Render::ourSunColor.y);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, SY3D_Render::ourSunColor.z);
  SY3D_Render::ourTransparencyAAMode = 1;
  EXPECT_EQ("Current mode: 2", Run("SY3DCycleTransparencyAA", ""));
  EXPECT_EQ("Current mode: 0", Run("SY3DCycleTransparencyAA", ""));
  EXPECT_EQ("Current mode: 1", Run("SY3DCycleTransparencyAA", ""));
}

// "DX10Features" 1 sets the transparency mode 1 whatever it was; 0 keeps the
// cloud-shadow density aside and clears it, and 1 brings it back; 1 alone,
// with nothing kept, leaves the density as it is; no value toggles.
TEST_F(Console, DX10FeaturesSwitchesTheTransparencyModeAndKeepsTheCloudShadows)
{
  ASSERT_TRUE(SY3D_Environment::Create());
  SY3D_Environment& locEnvironment = *SY3D_Environment::GetInstance();
  KR_Render& locRender = *KR_Render::GetInstance();
  SY3D_Render::ourSavedCloudShadowDensity = -1.0f;
  locEnvironment.myCloudShadowDensity = 0.35f;
  SY3D_Render::ourTransparencyAAMode = 2;
  EXPECT_EQ("", Run("DX10Features", "1"));
  EXPECT_EQ(1, SY3D_Render::ourTransparencyAAMode);
  EXPECT_TRUE(locRender.GetDX10Features());
  EXPECT_FLOAT_EQ(0.35f, locEnvironment.myCloudShadowDensity);

  EXPECT_EQ("", Run("DX10Features", "0"));
  EXPECT_EQ(0, SY3D_Render::ourTransparencyAAMode);
  EXPECT_FALSE(locRender.GetDX10Features());
  EXPECT_FLOAT_EQ(0.0f, locEnvironment.myCloudShadowDensity);
  EXPECT_EQ("", Run("DX10Features", ""));
  EXPECT_TRUE(locRender.GetDX10Features());
  EXPECT_EQ(1, SY3D_Render::ourTransparencyAAMode);
  EXPECT_FLOAT_EQ(0.35f, locEnvironment.myCloudShadowDensity);
  SY3D_Environment::Destroy();
  SY3D_Render::ourSavedCloudShadowDensity = -1.0f;
  SY3D_Render::ourTransparencyAAMode = 1;
  // Without an environment the command has nothing to act on.
  bool locResult = true;
  Run("DX10Features", "0", &locResult);
  EXPECT_FALSE(locResult);
  EXPECT_TRUE(locRender.GetDX10Features());
}

TEST_F(Console, ReloadCommandsAnswerForWhatTheyFind)
{
  bool locResult = false;
  EXPECT_EQ("", Run("ReloadPEs", "", &locResult));
  EXPECT_TRUE(locResult);
  EXPECT_EQ("", Run("ReloadAllSurfaces", "", &locResult));
  EXPECT_TRUE(locResult);
  // No surface of that name, and no name at all.
  EXPECT_EQ("", Run("ReloadSurface", "surfaces/none_such.sur", &locResult));
  EXPECT_FALSE(locResult);
  Run("ReloadSurface", "", &locResult);
  EXPECT_FALSE(locResult);
}

TEST_F(Console, RepliesOfTheFrontEndsCommands)
{
  EXPECT_EQ("fadestop.", Run("SY3DStopFade", ""));
  const std::string locVram = Run("KR_VRAMStats", "");
  EXPECT_EQ(0u, locVram.find("VRAM: total: 64mb, free: "));
  const std::string locClock = Run("Time.Clock", "");
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  ASSERT_EQ(6, sscanf(locClock.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s)) << locClock;
  EXPECT_EQ(19u, locClock.size()) << locClock;
  bool locResult = true;
  Run("Bloom.Set", "x", &locResult);
  EXPECT_FALSE(locResult);
}

TEST_F(Console, NamesInTheTablesOrderWithTheKeyBindingsInTheMiddle)
{
  KR_Console* locConsole = SY3D_Console::GetConsole();
  ASSERT_TRUE(locConsole);
  const char* const locCommands[] = {"DumpKRBListToFile", "Dump_meshes", "Dump_textures", "ReloadAllModels",
                                     "ReloadPEs", "RenderCubemap", "SetUnitScale", "tempmemstats", "SY3DStopFade",
                                     "Wireframe"};
  int locPrevious = -1;
  for (const char* locName : locCommands)
  {
    int locIndex = -1;
    for (int i = 0; i < locConsole->GetNumCommands(); ++i)
      if (strcmp(locConsole->GetCommand(i).myName, locName) == 0)
        locIndex = i;
    EXPECT_GT(locIndex, locPrevious) << locName;
    locPrevious = locIndex;
  }
  for (const char* locName : {"WireframeOverlay", "MemTest", "KR_VRAMWarning", "LodScaleBase", "RenderType", "DebugBink",
                              "Ground.RenderExplosionPasses", "Mem_SaveStateTime"})
    EXPECT_TRUE(locConsole->FindVariable(locName)) << locName;
  EXPECT_TRUE(locConsole->FindCommand("Time.Clock"));
  EXPECT_TRUE(locConsole->FindCommand("SY3DRenderMinimap"));
}

TEST(ConsoleKeyBindings, RunBetweenTheMinimapCommandAndTheGroundValues)
{
  // The bindings file of the program, in the working folder: a value
  // registered before the bindings takes its line, one registered after
  // them keeps its default.
  {
    std::ofstream locFile("zavkeybindings.txt", std::ios::binary);
    locFile << "ParticleAlphaLimit 9\r\nGround.ObjectWreckTextureBlurs 5\r\n";
  }
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  KR_Console* locConsole = SY3D_Console::GetConsole();
  KC_String locText;
  ASSERT_TRUE(locConsole->FindVariable("ParticleAlphaLimit")->GetText(locText));
  EXPECT_STREQ("9", locText);
  ASSERT_TRUE(locConsole->FindVariable("Ground.ObjectWreckTextureBlurs")->GetText(locText));
  EXPECT_STREQ("2", locText);
  delete SY3D_Render::GetInstance();
  remove("zavkeybindings.txt");
}
