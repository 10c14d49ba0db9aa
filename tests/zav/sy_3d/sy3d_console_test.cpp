// The 3D console facade, the tweak panel and the front end's console names:
// "quit" asks the application to close, patterns with "#", dumps that cannot
// be written fail with a reply, the sun colour, the transparency mode cycle,
// the table's order and the key bindings in its middle, and the statistics
// commands checked against the renderer's own buffers and counters, the
// switches of the limited updates, the history and the variables' owners.
#include "sy3d_console.h"

#include "kc_memory.h"
#include "kc_systempaths.h"
#include "kf_sdf.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_decalmanager.h"
#include "kr_framestats.h"
#include "kr_genericparticleemitter.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kr_rendertypes.h"
#include "kr_templateobject.h"
#include "kr_vertexbuffer.h"
#include "sy3d_environment.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_renderstats.h"
#include "sy3d_tweaker.h"
#include "sy3d_world.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The quit hook is a plain function without a context argument, so the calls are counted in a
  // variable at namespace level, which the test sets to zero first.
  int locQuitCalls = 0;
  void locQuit() { ++locQuitCalls; }

  // Each test gets a new engine, but static values of the renderer and the particles outlive it. A
  // test that changes one therefore has to put it back itself.
  struct Console : public ::testing::Test
  {
    void SetUp() override
    {
      SY3D_GfxOptions locOptions;
      // The options name the card of the hardware profile itself, so the stored ids and the
      // present ones agree.
      locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions = locOptions;
      ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &myOptions, nullptr, "", "", 0));
    }
    // Deleting whatever instance is current also covers a test that has put another front end in
    // place, as the summary test does.
    void TearDown() override { delete SY3D_Render::GetInstance(); }
    // Gives back the reply text and, if asked, the command's result. The two are independent: some
    // commands fail with an empty reply, so a test of a failure has to look at the result.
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
  // The hook is static and would otherwise be called by a "quit" in a later test.
  SY3D_Console::SetQuitHook(nullptr);
  // The mode is set to 2 first, so that the 0 after "close" is a real change.
  SY3D_Console::SetDisplayMode(2);
  EXPECT_EQ("", Run("close", ""));
  EXPECT_EQ(0, SY3D_Console::GetDisplayMode());
}

// A "#" at the end adds the variables that match the text before it. Entries already in the
// tweaker are not added again, and adding turns the panel's display on.
TEST_F(Console, TweakerAddWithHashListsTheGroundVariablesOnce)
{
  ASSERT_TRUE(SY3D_Tweaker::GetInstance());
  Run("Tweaker.Add", "Ground#");
  const int locCount = SY3D_Tweaker::GetInstance()->GetNumEntries();
  EXPECT_EQ(12, locCount);
  // Seven characters are the length of "Ground.", so this compares the prefix alone.
  for (int i = 0; i < locCount; ++i)
    EXPECT_EQ(0, strncmp("Ground.", SY3D_Tweaker::GetInstance()->GetEntry(i).myVariable.myName, 7));
  // What this narrower pattern can match is in the list already, so the count must stay as it is.
  Run("Tweaker.Add", "ground.objectwreck#");
  EXPECT_EQ(locCount, SY3D_Tweaker::GetInstance()->GetNumEntries());
  EXPECT_TRUE(SY3D_Tweaker::ourDisplayFlag);
  // Removing a console name drops its entry first.
  SY3D_Console::Remove("Ground.DebugRigidMap");
  // Twelve entries become eleven; an entry left behind would refer to a variable the console no
  // longer has.
  EXPECT_EQ(locCount - 1, SY3D_Tweaker::GetInstance()->GetNumEntries());
}

// Both variables are put in the tweaker but only one gets a new value, so the dump must name
// ParticleAlphaLimit and leave LodScaleBase out.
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

  // The folders on this path do not exist, so the file cannot be opened. The reply then repeats
  // the path as it was given.
  const std::string locBad = locDir.Path() + "/no/such/folder/dump.txt";
  EXPECT_EQ("couldn't open " + locBad, Run("Tweaker.DumpChanged", locBad.c_str(), &locResult));
  EXPECT_FALSE(locResult);
}

// Each part is held between 1 and 255 and divided by 255: 0 becomes 1/255, 300 becomes 1.0 and 128
// stays 128/255.
TEST_F(Console, SunColourIsClampedAndCycleOfTransparencyModes)
{
  Run("SetSunRGB", "0 300 128");
  EXPECT_FLOAT_EQ(1.0f / 255.0f, SY3D_Render::ourSunColor.x);
  EXPECT_FLOAT_EQ(1.0f, SY3D_Render::ourSunColor.y);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, SY3D_Render::ourSunColor.z);
  // Starting from 1 the three calls give 2, 0 and 1, so the static mode ends where it began.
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
  // A negative saved density means that nothing is kept, which is the state needed for the first
  // "1" below to leave 0.35 alone.
  SY3D_Render::ourSavedCloudShadowDensity = -1.0f;
  locEnvironment.myCloudShadowDensity = 0.35f;
  // Mode 2 is neither of the values the command sets, so the 1 below must come from the command.
  SY3D_Render::ourTransparencyAAMode = 2;
  EXPECT_EQ("", Run("DX10Features", "1"));
  EXPECT_EQ(1, SY3D_Render::ourTransparencyAAMode);
  EXPECT_TRUE(locRender.GetDX10Features());
  EXPECT_FLOAT_EQ(0.35f, locEnvironment.myCloudShadowDensity);

  // Switching off moves the 0.35 into the saved value and leaves the environment at 0.
  EXPECT_EQ("", Run("DX10Features", "0"));
  EXPECT_EQ(0, SY3D_Render::ourTransparencyAAMode);
  EXPECT_FALSE(locRender.GetDX10Features());
  EXPECT_FLOAT_EQ(0.0f, locEnvironment.myCloudShadowDensity);
  // The features are off at this point, so a call without a value turns them on and brings the
  // saved 0.35 back.
  EXPECT_EQ("", Run("DX10Features", ""));
  EXPECT_TRUE(locRender.GetDX10Features());
  EXPECT_EQ(1, SY3D_Render::ourTransparencyAAMode);
  EXPECT_FLOAT_EQ(0.35f, locEnvironment.myCloudShadowDensity);
  SY3D_Environment::Destroy();
  // Both statics are put back for the tests that follow.
  SY3D_Render::ourSavedCloudShadowDensity = -1.0f;
  SY3D_Render::ourTransparencyAAMode = 1;
  // Without an environment the command has nothing to act on.
  bool locResult = true;
  Run("DX10Features", "0", &locResult);
  EXPECT_FALSE(locResult);
  // The refused command must change nothing: the features are still on from the toggle above.
  EXPECT_TRUE(locRender.GetDX10Features());
}

// The two commands that reload everything succeed, while the one for a single surface succeeds
// only if it finds it. An unknown name is answered by the result alone, with an empty reply.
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
  // Only the fixed front of the reply is compared; the free amount behind it is left open.
  EXPECT_EQ(0u, locVram.find("VRAM: total: 64mb, free: "));
  const std::string locClock = Run("Time.Clock", "");
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  ASSERT_EQ(6, sscanf(locClock.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s)) << locClock;
  // sscanf would also take numbers without leading zeros. The length rules them out: four digits,
  // five groups of two and five separators make 19 characters.
  EXPECT_EQ(19u, locClock.size()) << locClock;
  bool locResult = true;
  // An argument that is not a number must be refused.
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
  // Starting at -1 also catches a missing command: its index stays -1, which is not greater than
  // the previous one.
  int locPrevious = -1;
  for (const char* locName : locCommands)
  {
    int locIndex = -1;
    for (int i = 0; i < locConsole->GetNumCommands(); ++i)
      if (strcmp(locConsole->GetCommand(i).myName, locName) == 0)
        locIndex = i;
    // Only the order among the listed names is pinned, so other commands may stand between them.
    EXPECT_GT(locIndex, locPrevious) << locName;
    locPrevious = locIndex;
  }
  // Variables are looked up apart from the commands, so this checks their presence and not their
  // order.
  for (const char* locName : {"WireframeOverlay", "MemTest", "KR_VRAMWarning", "LodScaleBase", "RenderType", "DebugBink",
                              "Ground.RenderExplosionPasses", "Mem_SaveStateTime"})
    EXPECT_TRUE(locConsole->FindVariable(locName)) << locName;
  EXPECT_TRUE(locConsole->FindCommand("Time.Clock"));
  EXPECT_TRUE(locConsole->FindCommand("SY3DRenderMinimap"));
}

// Does without the fixture because both binding files must exist before the engine is created,
// which is when they are run. The program's file comes first and the user's second, so
// ParticleAlphaLimit goes from 9 to 11.
TEST(ConsoleKeyBindings, RunBetweenTheMinimapCommandAndTheGroundValues)
{
  // The bindings file of the program, in the working folder: a value
  // registered before the bindings takes its line, one registered after
  // them keeps its default.
  {
    // The block closes the file, so its text is on disk before the engine reads it.
    std::ofstream locFile("zavkeybindings.txt", std::ios::binary);
    locFile << "ParticleAlphaLimit 9\r\nGround.ObjectWreckTextureBlurs 5\r\n";
  }
  // Then the user's own file of that name in the documents folder.
  KC_String locUserFile;
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locUserFile, "zavkeybindings.txt"));
  // The documents folder may not exist yet, and opening a file does not create its parent folders.
  std::filesystem::create_directories(std::filesystem::path(locUserFile.GetString()).parent_path());
  {
    std::ofstream locFile(locUserFile.GetString(), std::ios::binary);
    locFile << "ParticleAlphaLimit 11\r\n";
  }
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  ASSERT_TRUE(SY3D_Render::CreateEngine(nullptr, &locOptions, nullptr, "", "", 0));
  KR_Console* locConsole = SY3D_Console::GetConsole();
  KC_String locText;
  ASSERT_TRUE(locConsole->FindVariable("ParticleAlphaLimit")->GetText(locText));
  EXPECT_STREQ("11", locText);
  ASSERT_TRUE(locConsole->FindVariable("Ground.ObjectWreckTextureBlurs")->GetText(locText));
  // The line asking for 5 ran before this variable was registered and had no effect, so the
  // default of 2 remains.
  EXPECT_STREQ("2", locText);
  delete SY3D_Render::GetInstance();
  // Both files have to go, or each engine created later in this folder would run them and start
  // with other values.
  remove("zavkeybindings.txt");
  remove(locUserFile.GetString());
}

namespace
{
  // Runs in a fresh folder, so that the dumps' fixed names land there.
  struct InFolder
  {
    // The old folder is noted before the change, and the members are complete when the body runs.
    InFolder() : myOld(std::filesystem::current_path()) { std::filesystem::current_path(myDir.Path()); }
    // The body of a destructor runs before the members are destroyed, so the process has left the
    // temporary folder by the time myDir goes.
    ~InFolder() { std::filesystem::current_path(myOld); }
    ZavTempDir myDir;
    std::filesystem::path myOld;
  };

  // Splits at each end mark and keeps empty lines as empty strings. "a\r\nb\r\n" gives "a" and "b"
  // with locStart at 6, the size of the text; a last line without its end mark fails the test
  // instead of being lost.
  std::vector<std::string> locLines(const std::string& aText, const char* anEnd)
  {
    std::vector<std::string> locOut;
    size_t locStart = 0;
    for (size_t p; (p = aText.find(anEnd, locStart)) != std::string::npos; locStart = p + strlen(anEnd))
      locOut.push_back(aText.substr(locStart, p - locStart));
    EXPECT_EQ(aText.size(), locStart) << "text after the last line end";
    return locOut;
  }
}

TEST_F(Console, MeshDumpAndBufferSizesAgreeWithTheRenderersBuffers)
{
  InFolder locFolder;
  // One buffer of the dump's own making beside the renderer's internal ones.
  KR_Render* locRender = KR_Render::GetInstance();
  ASSERT_TRUE(locRender);
  // 300 vertices of 32 bytes make 9600 bytes, a pair of figures by which the buffer is recognised
  // in the dump.
  KR_VertexBuffer* locBuffer = locRender->CreateVertexBuffer(300, 32, 0, 0, 0);
  ASSERT_TRUE(locBuffer);
  bool locResult = false;
  EXPECT_EQ("All meshes written to mesh_usage.txt", Run("Dump_meshes", "", &locResult));
  EXPECT_TRUE(locResult);
  const std::vector<std::string> l = locLines(ZavReadFile("mesh_usage.txt"), "\r\n");
  // The fewest lines there can be with one numbered vertex buffer and no numbered index buffer:
  // three headings and blanks between the two parts aside, each part has its internal line and its
  // total, and a grand total ends the file.
  ASSERT_GE(l.size(), 11u);
  EXPECT_EQ("Vertex buffers", l[0]);
  // Numbered vertex buffers add up to the total with the internal one.
  size_t i = 1;
  long long locSum = 0;
  bool locOurs = false;
  // Searching backwards from position 0 tests for a prefix. The loop leaves i at the INTERNAL
  // line, and the fixed lines after it are read relative to i.
  for (int n = 0; i < l.size() && l[i].rfind("INTERNAL", 0) != 0; ++i, ++n)
  {
    int locNumber = -1, locVerts = 0, locSize = 0;
    long long locBytes = 0;
    // sscanf returns the number of fields it filled, so 4 means that the whole pattern was there.
    ASSERT_EQ(4, sscanf(l[i].c_str(), "%d\t(%d verts, %d vertexsize)\t%lld bytes", &locNumber, &locVerts, &locSize,
                        &locBytes))
        << l[i];
    // The numbering starts at 0 and has no gaps.
    EXPECT_EQ(n, locNumber);
    EXPECT_EQ(locBytes, (long long)locVerts * locSize);
    locOurs = locOurs || (locVerts == 300 && locSize == 32);
    locSum += locBytes;
  }
  EXPECT_TRUE(locOurs);
  long long locInternal = -1, locTotal = -1;
  ASSERT_EQ(1, sscanf(l[i].c_str(), "INTERNAL: %lld bytes", &locInternal)) << l[i];
  ASSERT_EQ(1, sscanf(l[i + 1].c_str(), "Total vertexbuffer memory used: %lld", &locTotal)) << l[i + 1];
  EXPECT_EQ(locSum + locInternal, locTotal);
  EXPECT_EQ("", l[i + 2]);
  EXPECT_EQ("", l[i + 3]);
  EXPECT_EQ("Index buffers", l[i + 4]);
  long long locIndexInternal = -1, locIndexTotal = -1, locAll = -1;
  size_t j = i + 5;
  long long locIndexSum = 0;
  for (; j < l.size() && l[j].rfind("INTERNAL", 0) != 0; ++j)
  {
    int locNumber = -1;
    long long locBytes = 0;
    ASSERT_EQ(2, sscanf(l[j].c_str(), "%d\t%lld bytes", &locNumber, &locBytes)) << l[j];
    locIndexSum += locBytes;
  }
  // The internal line, the total, a blank line and the grand total must be the last four lines.
  // This also keeps the reads up to j + 3 inside the list.
  ASSERT_EQ(j + 4, l.size());
  ASSERT_EQ(1, sscanf(l[j].c_str(), "INTERNAL: %lld bytes", &locIndexInternal)) << l[j];
  ASSERT_EQ(1, sscanf(l[j + 1].c_str(), "Total indexbuffer memory used: %lld", &locIndexTotal)) << l[j + 1];
  EXPECT_EQ(locIndexSum + locIndexInternal, locIndexTotal);
  EXPECT_EQ("", l[j + 2]);
  ASSERT_EQ(1, sscanf(l[j + 3].c_str(), "Total memory used: %lld", &locAll)) << l[j + 3];
  EXPECT_EQ(locTotal + locIndexTotal, locAll);

  // The sizes command reports the same internal buffers.
  const std::string locSizes = Run("KR_InternalBufferSizes", "");
  float locKb = -1.0f;
  int locIndices = -1;
  ASSERT_EQ(2, sscanf(locSizes.c_str(), "Internal buffer sizes: VB: %fkb, IB: %d num inds", &locKb, &locIndices))
      << locSizes;
  // The reply gives kilobytes with few decimals while the dump gives bytes, so the tolerance
  // allows for the rounding.
  EXPECT_NEAR(double(locInternal) / 1024.0, locKb, 0.05);
  // Indices are 16 bits wide, so the dump's byte count is twice the number in the reply.
  EXPECT_EQ(locIndexInternal, 2LL * locIndices);
  EXPECT_GT(locIndices, 0);

  // A dump that cannot be written fails without a reply.
  std::filesystem::remove("mesh_usage.txt");
  // A folder of the same name stands in the way, so the file cannot be opened for writing.
  std::filesystem::create_directory("mesh_usage.txt");
  EXPECT_EQ("", Run("Dump_meshes", "", &locResult));
  EXPECT_FALSE(locResult);
  // The buffer must go before TearDown deletes the renderer that made it.
  delete locBuffer;
}

TEST_F(Console, CountersOfTheTemporaryMemoryTheBatchesAndTheEffects)
{
  int32_t s[KC_TEMPSTAT_COUNT];
  KC_GetTempMemoryStats(s);
  const std::string locTemp = Run("tempmemstats", "");
  int v[5] = {-1, -1, -1, -1, -1};
  ASSERT_EQ(5, sscanf(locTemp.c_str(), "Saved: %d  TooBig: %d  maxEverBytes: %d  bufSizeBytes: %d currentUsage: %d",
                      &v[0], &v[1], &v[2], &v[3], &v[4]))
      << locTemp;
  EXPECT_EQ(s[KC_TEMPSTAT_BUFFER_SIZE], v[3]);
  // The highest usage so far can equal the present one but not lie below it.
  EXPECT_GE(v[2], v[4]);

  // Two prepared batches of six vertices: two draws of four triangles.
  KR_Render* locRender = KR_Render::GetInstance();
  // The counters are set to zero first, so draws made before this point do not enter the figures.
  KR_FrameStats::Reset();
  // Four floats a vertex make the 16 bytes that are passed as the vertex size.
  const float locVertices[6][4] = {};
  // Six vertices of a triangle list are two triangles, so two draws give the 4 that the reply
  // calls objects.
  for (int i = 0; i < 2; ++i)
    if (locRender->PreparePrimitives(KR_DRAWTYPES_TRIANGLELIST, 6, 16, locVertices))
      locRender->DrawPreparedPrimitives();
  EXPECT_EQ("BatchDrawCalls: 2  Objects: 4", Run("KR_BatchingStats", ""));

  // Nothing of the effects holds memory here yet; the decals report theirs.
  const KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  char locExpected[256];
  // The decals' part is computed from the manager itself, since what it holds at this point is not
  // fixed; without a manager both figures are 0.
  snprintf(locExpected, sizeof(locExpected),
           "MiscFXMemoryStats: SoftShadows(0.0mb) Bloom(0.0mb) Water(0.0mb) Clouds(0.00mb) "
           "Decals(Tex(%.1fmb)Mesh(%.2fmb))",
           locDecals ? locDecals->mySurfaceTextureBytes / 1048576.0 : 0.0,
           locDecals ? locDecals->GetMeshMemory() / 1048576.0 : 0.0);
  EXPECT_EQ(locExpected, Run("MiscFXMemoryStats", ""));
}

namespace
{
  // A front end whose world needs no map.
  struct SummaryWorld : public SY3D_World
  {
    // Reports success without touching the map node, so CreateWorld can be called with null nodes.
    bool Init(const WorldInitParams& someParams, const Zek* aMapNode) override { return true; }
  };
  // MakeWorld is the hook through which the front end gets its world; overriding it is enough to
  // bring SummaryWorld in.
  struct SummaryFront : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return new SummaryWorld(); }
  };
}

TEST_F(Console, SummaryAndModelStatisticsFiles)
{
  InFolder locFolder;
  // The fixture has already created an engine, which is deleted before the front end with the
  // simple world takes its place. TearDown then deletes the new one.
  delete SY3D_Render::GetInstance();
  ASSERT_TRUE((new SummaryFront())->InitEngine(&myOptions, nullptr, "", "", 0));
  struct Row
  {
    const char* myArguments;
    bool myWorld;
    const char* myReply;
    bool myResult;
  };
  // The order matters: the world is made at the first row that needs one and stays, so the rows
  // without a world must come first. A missing argument is answered with the usage and counts as
  // success.
  const Row locRows[] = {
      {"", false, "usage: WriteMemtrackSummary _memtrack.txt", true},
      {"_memtrack.txt", false, "not available: no world", false},
      {"_memtrack.txt", true, "", true},
      {"no_such_folder/_memtrack.txt", true, "couldn't open no_such_folder/_memtrack.txt", false},
  };
  for (const Row& r : locRows)
  {
    if (r.myWorld && !SY3D_Render::GetInstance()->GetWorld())
    {
      ASSERT_NE(nullptr, SY3D_Render::GetInstance()->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
    }
    // Starts as the opposite of what is expected, so a result that was not set cannot pass.
    bool locResult = !r.myResult;
    EXPECT_EQ(r.myReply, Run("Stats_MemTrackWriteSummary", r.myArguments, &locResult)) << r.myArguments;
    EXPECT_EQ(r.myResult, locResult) << r.myArguments;
    if (!r.myArguments[0] || !r.myResult)
    {
      // As long as no world exists, neither the usage reply nor the refusal may leave a file
      // behind.
      EXPECT_FALSE(std::filesystem::exists("_memtrack.txt") && !r.myWorld) << r.myArguments;
    }
  }
  // Twenty rows of two figures in decimal commas.
  const std::vector<std::string> l = locLines(ZavReadFile("_memtrack.txt"), "\n");
  // Checked with ASSERT because the rows are then compared by their index.
  ASSERT_EQ(20u, l.size());
  // Row 18 holds the decals' texture and mesh figures; nothing else of the
  // 3D layer reports memory here yet.
  const KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
  char locDecalRow[64];
  snprintf(locDecalRow, sizeof(locDecalRow), "%.1f\t%.1f", locDecals ? locDecals->mySurfaceTextureBytes / 1048576.0 : 0.0,
           locDecals ? locDecals->GetMeshMemory() / 1048576.0 : 0.0);
  // The file uses decimal commas, so the expected text is formatted with points and then changed:
  // "1.5\t0.2" becomes "1,5\t0,2".
  for (char* c = locDecalRow; *c; ++c)
    *c = *c == '.' ? ',' : *c;
  for (size_t i = 0; i < l.size(); ++i)
    EXPECT_EQ(i == 18 ? std::string(locDecalRow) : std::string("0,0\t0,0"), l[i]) << i;

  bool locResult = false;
  EXPECT_EQ("", Run("Stats_ModelVertexUsage", "", &locResult));
  EXPECT_TRUE(locResult);
  KC_GrowingArray<KC_String> locNames(8, 8);
  KR_TemplateObject::GetCachedNames(locNames);
  const std::vector<std::string> m = locLines(ZavReadFile("_model_vertex_stats.txt"), "\n");
  // One line for each cached template object, in the order in which GetCachedNames lists them.
  // With none cached, the file is empty.
  ASSERT_EQ(size_t(locNames.Count()), m.size());
  for (int i = 0; i < locNames.Count(); ++i)
    EXPECT_EQ(std::string(locNames[i].GetString()) + ": (todo)", m[size_t(i)]);
  std::filesystem::remove("_model_vertex_stats.txt");
  // Again a folder takes the file's name to make the opening fail, and here the failure comes with
  // a reply.
  std::filesystem::create_directory("_model_vertex_stats.txt");
  EXPECT_EQ("couldn't open _model_vertex_stats.txt", Run("Stats_ModelVertexUsage", "", &locResult));
  EXPECT_FALSE(locResult);
}

// The width and height must come out as they went in, yet the resources have to be reloaded. The
// callback's count is the sign that the resize really took place.
TEST_F(Console, ResizeTakesPlaceAtTheSameSize)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const int locWidth = locRender->GetSettings().myWidth;
  const int locHeight = locRender->GetSettings().myHeight;
  int locReloads = 0;
  // A lambda without captures converts to the plain function pointer the renderer takes, so the
  // counter travels through the void pointer. Only calls with the reload flag set are counted.
  const KR_Render::ResourceCallback locCount = [](bool aReloadFlag, void* aCount) {
    *static_cast<int*>(aCount) += aReloadFlag ? 1 : 0;
    return true;
  };
  locRender->AddResourceCallback(locCount, &locReloads);
  bool locResult = false;
  EXPECT_EQ("", Run("KR_Resize", "", &locResult));
  EXPECT_TRUE(locResult);
  EXPECT_EQ(locWidth, locRender->GetSettings().myWidth);
  EXPECT_EQ(locHeight, locRender->GetSettings().myHeight);
  EXPECT_GE(locReloads, 1);
  // The renderer holds the address of locReloads, a local, so the callback has to be removed
  // before the test returns. The same function and pointer as in the registration identify it.
  locRender->RemoveResourceCallback(locCount, &locReloads);
}

TEST_F(Console, FrameStatisticsCountTheFramesDrawsAndMemory)
{
  InFolder locFolder;
  KR_Render* locRender = KR_Render::GetInstance();
  KR_RenderDummy* locDummy = KR_RenderDummy::Get();
  ASSERT_TRUE(locRender && locDummy);
  // A frame starts the counts afresh.
  KR_MainObject::ourSkippedUpdates = 7;
  // This frame must clear the 7 skipped updates set above, which then read as 0 in the reply.
  SY3D_Render::GetInstance()->Render(true, false);
  EXPECT_EQ("Particles: 0 Objs: [0/0] UpdateLod: 0\n", Run("3dstats2", ""));
  // The device-less renderer and the front end keep separate counts. Both are cleared here, after
  // the frame, so that they cover the same two draws.
  KR_RenderDummy::Get()->ResetStatistics();
  SY3D_RenderStats::ResetFrameCounters();

  // 3,000 vertices as 1,000 triangles, then 1,500 vertices with 3,000
  // indices: 2,000 triangles of 16-byte vertices from the dynamic buffers.
  std::vector<float> locVertices(3000 * 4, 0.0f);
  ASSERT_TRUE(locRender->PreparePrimitives(KR_DRAWTYPES_TRIANGLELIST, 3000, 16, locVertices.data()));
  locRender->DrawPreparedPrimitives();
  std::vector<uint16_t> locIndices(3000);
  // The remainder keeps each index below 1500, the number of vertices given with them.
  for (int i = 0; i < 3000; ++i)
    locIndices[i] = uint16_t(i % 1500);
  KR_PrimitiveBatch locBatch{};
  locBatch.myDrawType = KR_DRAWTYPES_TRIANGLELIST;
  // The batch uses the first 1500 of the 3000 vertices above.
  locBatch.myVertices = locVertices.data();
  locBatch.myVertexCount = 1500;
  locBatch.myVertexSize = 16;
  locBatch.myIndices = locIndices.data();
  locBatch.myIndexCount = 3000;
  ASSERT_TRUE(locRender->PreparePrimitivesIndexed(locBatch));
  locRender->DrawPreparedPrimitivesIndexed();
  // The device-less renderer's own record of the same draws.
  const KR_DrawStatistics& d = locDummy->GetStatistics();
  EXPECT_EQ(2, d.myDrawCalls);
  EXPECT_EQ(2000, d.myPrimitives);
  // 48000 bytes of vertices for the first draw, 24000 for the second and 6000 of indices make
  // 78000, which "3dstats" shows as 76.2kb.
  EXPECT_EQ(3000 * 16 + 1500 * 16 + 3000 * 2, d.myUploadedBytes);

  // The memory figures: the textures the renderer counts, the buffers the
  // mesh dump totals.
  ASSERT_EQ("All meshes written to mesh_usage.txt", Run("Dump_meshes", ""));
  const std::string locDump = ZavReadFile("mesh_usage.txt");
  const size_t locAt = locDump.rfind("Total memory used: ");
  ASSERT_NE(std::string::npos, locAt);
  // 19 is the length of "Total memory used: ", so the number is read right behind it. The search
  // runs from the end of the dump, where the grand total stands.
  const double locMesh = atof(locDump.c_str() + locAt + 19) / 1048576.0;
  char locExpected[256];
  snprintf(locExpected, sizeof(locExpected),
           "DrawCall: 2  TrFrm: 4k (4k) Tri: 2k  Tex: %.1fmb, PoolTex: 0.0mb Mesh: %.1fmb  DynUpload: %.1fkb\n",
           double(locDummy->GetTextureMemory()) / 1048576.0, locMesh, double(d.myUploadedBytes) / 1024.0);
  EXPECT_EQ(locExpected, Run("3dstats", ""));
  // Without a device no constants go up.
  EXPECT_EQ("NumConst upload: VS: 0 PS: 0\n", Run("KR_NumConstUploads", ""));
  // The video memory estimate counts the same buffers and textures.
  int64_t t, f, m, x, b;
  SY3D_Render::GetInstance()->EstimateFreeVideoMemory(&t, &f, &m, &x, &b);
  EXPECT_NEAR(locMesh, double(m) / 1048576.0, 0.05);
  EXPECT_EQ(locDummy->GetTextureMemory(), x);
  // The free amount is the total less the three uses reported with it.
  EXPECT_EQ(t - m - x - b, f);
}

// Only "1" switches the limits on; "0", "2" and an empty argument switch them off. Each of these
// follows a "1", so the off state is a change made by the command.
TEST_F(Console, LimitedUpdatesOnlyWithOne)
{
  struct Row
  {
    const char* myArguments;
    bool myOn;
  };
  const Row locRows[] = {{"1", true}, {"0", false}, {"1", true}, {"2", false}, {"1", true}, {"", false}};
  for (const Row& r : locRows)
  {
    bool locResult = false;
    EXPECT_EQ("", Run("LimitLoddedUpdates", r.myArguments, &locResult));
    EXPECT_TRUE(locResult);
    EXPECT_EQ(r.myOn, KR_MainObject::ourUpdateLodEnabled) << r.myArguments;
    EXPECT_EQ("", Run("LimitLoddedPEUpdates", r.myArguments, &locResult));
    EXPECT_EQ(r.myOn, KR_GenericParticleEmittor::ourLimitLoddedUpdates) << r.myArguments;
  }
  // Both flags are static and are left switched on for the tests that follow.
  Run("LimitLoddedUpdates", "1");
  Run("LimitLoddedPEUpdates", "1");
}

TEST_F(Console, HistoryIsBrowsedIntoTheInputLineAndWraps)
{
  KR_Console* locConsole = SY3D_Console::GetConsole();
  ASSERT_TRUE(locConsole);
  // Earlier commands may have left lines in the history, so the counts below are relative to this
  // one.
  const int locBefore = locConsole->GetNumHistory();
  if (locBefore == 0)
    SY3D_Console::BrowseHistory(-1);  // an empty history changes nothing
  locConsole->AddHistory("first");
  locConsole->AddHistory("second");
  // Browsing starts from the newest line, as after a typed line (earlier
  // browsing may have left the index anywhere).
  locConsole->ExecLine("", false);
  // Two more lines and not three: the empty line just run must not enter the history.
  ASSERT_EQ(locBefore + 2, locConsole->GetNumHistory());
  std::vector<std::string> locSeen;
  // Two steps back give "second" and then "first", one step forward gives "second" again, and the
  // next one runs past the end and wraps.
  for (int locStep : {-1, -1, 1, 1})
  {
    SY3D_Console::BrowseHistory(locStep);
    locSeen.push_back(std::string(locConsole->GetInputLine()));
  }
  // Past the newest line the browse wraps to the oldest kept one: "first"
  // when the history was empty, else what earlier commands left.
  const std::string locOldest(locConsole->GetHistory(0).GetString());
  EXPECT_EQ((std::vector<std::string>{"second", "first", "second", locOldest}), locSeen);
  if (locBefore == 0)
  {
    EXPECT_EQ("first", locOldest);
  }
}

TEST_F(Console, VariablesReachTheValuesTheyName)
{
  KR_RenderSettings& s = KR_Render::GetInstance()->GetStoredSettings();
  // myReached looks at the C++ value itself and not at the console's copy of the text, which
  // proves that the name is bound to the right variable.
  struct Row
  {
    const char* myLine;
    std::function<bool()> myReached;
    std::function<void()> myRestore;
  };
  const Row locRows[] = {
    {"LockCulling 1", [] { return KR_Camera::ourCullingLocked; }, [] { KR_Camera::ourCullingLocked = false; }},
    {"ParticleAlphaLimit 12", [] { return KR_GenericParticleEmittor::ourAlphaLimit == 12; },
     [] { KR_GenericParticleEmittor::ourAlphaLimit = 8; }},
    {"DisableParticleSorting 1", [] { return KR_GenericParticleEmittor::ourDisableSorting; },
     [] { KR_GenericParticleEmittor::ourDisableSorting = false; }},
    {"KR_ParticlesEnableTintColor 0", [] { return !KR_GenericParticleEmittor::ourEnableTintColor; },
     [] { KR_GenericParticleEmittor::ourEnableTintColor = true; }},
    {"PerMeshCullingRadius 3000", [] { return KR_MainObject::ourPerMeshCullingRadius == 3000.0f; },
     [] { KR_MainObject::ourPerMeshCullingRadius = 500.0f; }},
    {"SDFSeekDebug 1", [] { return KF_SDF::ourSeekDebug; }, [] { KF_SDF::ourSeekDebug = false; }},
    {"KR_GlobalLodFudgeObjects 1.5", [&s] { return s.myGlobalLodFudgeValue == 1.5f; },
     [&s] { s.myGlobalLodFudgeValue = 1.0f; }},
    {"KR_GlobalParticleEmitRate 0.5", [&s] { return s.myGlobalParticleEmitRate == 0.5f; },
     [&s] { s.myGlobalParticleEmitRate = 1.0f; }},
    {"ZFeather.On 1", [&s] { return s.myZFeather; }, [&s] { s.myZFeather = false; }},
  };
  for (const Row& r : locRows)
  {
    // Restoring first gives a known start, and the check that follows shows that the condition is
    // not already true before the command runs.
    r.myRestore();
    EXPECT_FALSE(r.myReached()) << r.myLine;
    EXPECT_TRUE(SY3D_Console::ExecCommand(r.myLine, false)) << r.myLine;
    EXPECT_TRUE(r.myReached()) << r.myLine;
    // These values would otherwise keep the test's settings for the tests that follow, since most
    // of them are static.
    r.myRestore();
  }
}
