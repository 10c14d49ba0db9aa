// The world's own console commands on the world tests' flat map: the fog,
// specular and brightness overrides with their clamps, the debug-mode
// legends, the tweak dumps' text, the prop-dump flags, file names and the
// dump of the world's props on the next frame, the
// props-mask line with its options found as substrings in any case, the
// grass line's limits, and "SpawnKrb" through the picking ray at the cursor.
#include "sy3d_worldcommands.h"

#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_environment.h"
#include "sy3d_environmentworldhooks.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldvariables.h"
#include "zav_debugcapture.h"
#include "za3d_propdump.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
  // Runs console commands by name and checks both the reply text and the values they leave in the
  // world, the environment or static variables. Run passes no world along, so a test makes one
  // with MakeWorld before its first command. That step is kept out of SetUp because the fog test
  // has to create the environment and its hooks first. Spawned reps go before the world and the
  // world before the environment, whose map it points to. The parser tests at the end of the chain
  // of helpers need no world and stand outside the fixture.
  class WorldCommandsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
    }
    void TearDown() override
    {
      // The world can be null here: a test may not have made one, or may have destroyed it itself
      // as the fog test does. Spawned reps need the world to be deleted, so they go first.
      if (myWorld)
        SY3D_WorldCommands::DeleteSpawnedReps(*myWorld);
      myWorld.reset();
      myEnv.reset();
    }
    // The world is not initialised here; a test that needs Init calls it itself.
    void MakeWorld()
    {
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
    }
    // Gives back the reply whether or not the command succeeded. Success is reported apart from
    // it, because several commands answer with their usage text even when they worked.
    std::string Run(const char* aName, const char* anArgument, bool* anOkOut = nullptr)
    {
      KC_String locReply;
      const bool locOk = SY3D_Console::RunCommand(aName, anArgument, &locReply);
      if (anOkOut)
        *anOkOut = locOk;
      return locReply.GetString();
    }
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
  };
}

TEST_F(WorldCommandsTest, VisualDebugModeLegends)
{
  MakeWorld();
  struct Row
  {
    const char* myArgument;
    int myModeAfter;
    const char* myReply;
  };
  const char* locValid =
    "valid are: 0=disable, 1=mesh drawcalls, 2=PE drawcalls, 3=shadow verts, 5=radius, 6-cpu updates 7=numPolys";
  // The rows run in order on one world and build on each other: "8" and the empty argument are
  // refused and leave the 4 of the row before. Mode 4 is accepted with an empty reply, although
  // the list of valid modes does not name it.
  const Row locRows[] = {
    {"1", 1, "DRAWCALLS: 0-1: green, 2: blue, 3: magenta, 4+: red"},
    {"4", 4, ""},
    {"8", 4, locValid},
    {"", 4, locValid},
    {"7", 7, "Num triangles: 0-250: green, 250-1000: blue, 1000-5000: magenta, 5000+: red"},
    {"0", 0, ""},
  };
  for (const Row& r : locRows)
  {
    EXPECT_EQ(r.myReply, Run("VisualDebugMode", r.myArgument)) << r.myArgument;
    EXPECT_EQ(r.myModeAfter, myWorld->myVisualDebugMode) << r.myArgument;
  }
}

TEST_F(WorldCommandsTest, FogSpecularAndSkyboxGoToTheEnvironment)
{
  ASSERT_TRUE(SY3D_Environment::Create());
  {
    // The hooks live only in this block, so the world made after them is destroyed before the
    // block ends rather than in TearDown.
    SY3D_EnvironmentWorldHooks locHooks;
    MakeWorld();
    SY3D_Environment* e = SY3D_Environment::GetInstance();
    // The start may not lie beyond the end, so 500 is cut to 100, and the exponent 9 is cut to 8.
    // The reply shows the stored values, not the typed ones.
    const std::string locReply = Run("SetFogDistances", "500 100 0 9");
    EXPECT_FLOAT_EQ(100.0f, e->myFogStart);
    EXPECT_FLOAT_EQ(100.0f, e->myFogEnd);
    EXPECT_FLOAT_EQ(0.0f, e->myFogThreshold);
    EXPECT_FLOAT_EQ(8.0f, e->myFogExponent);
    EXPECT_EQ("usage example: SetFogDistances 100 1000 0.0 2.0\ncurrent values: start=100.0, end=100.0 thres=0.00 exp=8.00",
              locReply);
    struct Row
    {
      const char* myArgument;
      float myStored;
    };
    // The value is held between -1 and 32: 50 becomes 32, -3 becomes -1 and 2.5 passes unchanged.
    for (const Row& r : {Row{"50", 32.0f}, Row{"-3", -1.0f}, Row{"2.5", 2.5f}})
    {
      Run("SetGlobalSpecModifier", r.myArgument);
      EXPECT_FLOAT_EQ(r.myStored, e->myGlobalSpecModifier) << r.myArgument;
    }
    EXPECT_EQ("usage: SetGlobalSpecStrength <-1.0 - 10.0> (art default is 0.0)", Run("SetGlobalSpecModifier", ""));
    Run("SetSkyboxMoveFactor", "0.25");
    EXPECT_FLOAT_EQ(0.25f, e->mySkyboxMoveFactor);
    myWorld.reset();
  }
  SY3D_Environment::Destroy();
}

TEST_F(WorldCommandsTest, BrightnessContrastGammaAreMappedAndClamped)
{
  MakeWorld();
  // Brightness is divided by 255 and then clamped to -1..1: 255 gives 1, and -510 gives -2 and so
  // -1. Contrast and gamma are not scaled, only clamped, so 0.5 stays and 3 becomes 1.
  Run("SetBrightnessContrastGamma", "255 -510 0 0.5 3");
  EXPECT_FLOAT_EQ(1.0f, myWorld->myBrightnessRGB[0]);
  EXPECT_FLOAT_EQ(-1.0f, myWorld->myBrightnessRGB[1]);
  EXPECT_FLOAT_EQ(0.0f, myWorld->myBrightnessRGB[2]);
  EXPECT_FLOAT_EQ(0.5f, myWorld->myContrast);
  EXPECT_FLOAT_EQ(1.0f, myWorld->myGamma);
  // Two of the five numbers are not enough, and the reply is the usage text.
  EXPECT_EQ("usage: brightR brightG brightB contrast gamma (brightness [-255,255] contrast,gamma [-1,1]",
            Run("SetBrightnessContrastGamma", "1 2"));
}

TEST_F(WorldCommandsTest, SmallCommandsReplyTheirTexts)
{
  MakeWorld();
  EXPECT_EQ("Set override to 2.500000", Run("SY3DOverrideDeathEffectLifeTime", "2.5"));
  EXPECT_FLOAT_EQ(2.5f, SY3D_WorldVariables::ourOverrideDeathEffectLifeTime);
  // The override is static and would still be in force in later tests.
  SY3D_WorldVariables::ourOverrideDeathEffectLifeTime = 0.0f;
  EXPECT_EQ("usage: Megamap3DState 0/1", Run("Megamap3DState", ""));
  Run("Megamap3DState", "1");
  EXPECT_TRUE(myWorld->myMegamapMode);
  // "PostFX" does nothing without the 3D view texture.
  myWorld->myPostFXEnabled = true;
  Run("PostFX", "0");
  EXPECT_TRUE(myWorld->myPostFXEnabled);
  // The world has no roads, so each count is zero. The lambda turns the filled character buffer
  // into a string that can be compared.
  EXPECT_EQ("Roads: num=(vis: 0 total: 0) totalTris=0", [] {
    char locBuffer[4096] = "";
    SY3D_WorldCommands::RoadStats(locBuffer);
    return std::string(locBuffer);
  }());
}

TEST_F(WorldCommandsTest, GrassLineNeedsAllElevenFieldsAndLimitsItsNames)
{
  MakeWorld();
  const std::string locUsage =
    "usage: CreateGrass weightmapFilename.tga grassTexture.dds, groundColor.dds fadeTexture.dds 4.0 2.0 100.0 (0,0,0)";
  // The eleven fields are four names, one blade count, two sizes, one fade distance and three
  // numbers in the last brackets. Here the last group has only two, so ten are found and the line
  // is refused.
  EXPECT_EQ(locUsage, Run("GrassLoad", "w.tga g.dds c.dds f.dds BLADES(4) SIZE(1,2) FADE(100) (1,2)"));
  // A name far longer than the buffers is cut, never overruns.
  const std::string locLong(3000, 'a');
  const std::string locLine = locLong + " g.dds c.dds f.dds blades(4) size(1,2) fade(100) (1,2,3)";
  // All eleven fields are present, yet the overlong name makes the line count as incomplete and
  // the usage text comes back.
  EXPECT_EQ(locUsage, Run("GrassLoad", locLine.c_str()));
  // Complete lines parse (in any case); no grass system loads them yet.
  EXPECT_EQ("Couldn't load grass!", Run("GrassLoad", "w.tga g.dds c.dds f.dds blades(4) size(1,2) fade(100) (1,2,3)"));
}

TEST_F(WorldCommandsTest, TheTweakDumpsWriteTheirEntries)
{
  MakeWorld();
  ZavTempDir locDir;
  const std::string locAutolod = locDir.File("autolod_data.txt");
  const std::string locShadow = locDir.File("shadowlod_data.txt");
  // The settings are shared static data. 123.25 has an exact float value, so it must appear in the
  // dump as 123.2500, and Reset at the end takes it out again.
  SY3D_World::GetAutolod().myUnitScale = 123.25f;
  ASSERT_TRUE(SY3D_WorldCommands::WriteAutolodDump(locAutolod.c_str()));
  ASSERT_TRUE(SY3D_WorldCommands::WriteShadowLodDump(locShadow.c_str()));
  // Read in binary mode so that the \r\n line ends reach the comparison unchanged.
  auto locRead = [](const std::string& aPath) {
    std::ifstream f(aPath, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const std::string a = locRead(locAutolod);
  EXPECT_EQ(0u, a.find("\tmyAutolodData\r\n\t{\r\n\t\tmyOverrideAutolodSettings 1.0000\r\n"));
  EXPECT_NE(std::string::npos, a.find("\t\tmyUnitScale 123.2500\r\n"));
  EXPECT_EQ(std::string::npos, a.find("myUseVolume"));
  int locLines = 0;
  // Each entry line starts with two tabs and the lines around the entries with one, so counting
  // double tabs counts the entries.
  for (size_t p = a.find("\t\t"); p != std::string::npos; p = a.find("\t\t", p + 1))
    ++locLines;
  EXPECT_EQ(48, locLines);
  // The closing line is four characters long, so finding it at size - 4 means that nothing follows
  // it.
  EXPECT_EQ(a.size() - 4, a.rfind("\t}\r\n"));
  const std::string s = locRead(locShadow);
  EXPECT_NE(std::string::npos, s.find("\tmyShadowData\r\n\t{\r\n\t\tmyOverrideShadowLodSettings 1.0000\r\n"));
  EXPECT_NE(std::string::npos, s.find("\t\tmyShadowUseHeight "));
  // A file that cannot be made fails.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(SY3D_WorldCommands::WriteAutolodDump(locDir.File("no/such/folder.txt").c_str()));
  SY3D_World::GetAutolod().Reset();
}

TEST(WorldCommandParsers, PropDumpFlagsAndFileNames)
{
  struct Row
  {
    const char* myArgument;
    bool myNoUnits, myNoProps, myUnits;
  };
  // Asking for units also switches on the other two flags, so "UNITS" sets all three, while
  // "noProps" sets only its own.
  const Row locRows[] = {
    {"", false, false, false},
    {"noProps", false, true, false},
    // "units" is found inside "noUnits".
    {"noUnits", true, true, true},
    {"UNITS", true, true, true},
  };
  for (const Row& r : locRows)
  {
    const SY3D_WorldCommands::PropDumpFlags f = SY3D_WorldCommands::ParsePropDumpFlags(r.myArgument);
    EXPECT_EQ(r.myNoUnits, f.myNoUnits) << r.myArgument;
    EXPECT_EQ(r.myNoProps, f.myNoProps) << r.myArgument;
    EXPECT_EQ(r.myUnits, f.myUnits) << r.myArgument;
  }
  KC_String t, i;
  // The name is what follows the last slash of either kind, without its ending. The two calls mix
  // the slashes in opposite order so that each kind is once the last one.
  SY3D_WorldCommands::BuildPropDumpNames("maps\\sp_01/Bridge.velm", "2026_12_28_10_00_00", false, t, i);
  EXPECT_STREQ("_mpd/Bridge_2026_12_28_10_00_00.txt", t.GetString());
  EXPECT_STREQ("_mpd/Bridge_2026_12_28_10_00_00.tga", i.GetString());
  SY3D_WorldCommands::BuildPropDumpNames("maps/a\\Bridge.velm", "x", true, t, i);
  EXPECT_STREQ("_mpd/Bridge_x_units.txt", t.GetString());
  EXPECT_STREQ("_mpd/Bridge_x_units.tga", i.GetString());
}

TEST(WorldCommandParsers, PropsMaskOptionsAreSubstringsInAnyCase)
{
  struct Row
  {
    const char* myLine;
    bool myParsed, myNoProps, myNoTrees, myCutLWOs, myNoRoads, myNoWater, myTextures;
  };
  // The short rows leave out the remaining flags, which are then false. A rectangle with three
  // numbers instead of four is refused.
  const Row locRows[] = {
    {"mask.tga (1024,1024) (0,0,513,513)", true, false, false, false, false, false, false},
    {"mask.tga (1024,1024) (0,0,513,513) NOPROPS", true, true, false, false, false, false, false},
    {"mask.tga (1024,1024) (0,0,513,513) xnotreesx CutLwos noroads", true, false, true, true, true, false, false},
    {"mask.tga (1024,1024) (0,0,513,513) nowater Textures", true, false, false, false, false, true, true},
    {"mask.tga (1024,1024) (0,0,513)", false},
    {"", false},
  };
  for (const Row& r : locRows)
  {
    SY3D_WorldCommands::PropsMaskRequest q;
    ASSERT_EQ(r.myParsed, SY3D_WorldCommands::ParsePropsMaskLine(r.myLine, q)) << r.myLine;
    // After a refused line the request's fields are not looked at.
    if (!r.myParsed)
      continue;
    EXPECT_STREQ("mask.tga", q.myFileName.GetString());
    EXPECT_EQ(1024, q.myWidth);
    EXPECT_EQ(513, q.myH);
    EXPECT_EQ(r.myNoProps, q.myNoProps) << r.myLine;
    EXPECT_EQ(r.myNoTrees, q.myNoTrees) << r.myLine;
    EXPECT_EQ(r.myCutLWOs, q.myCutLWOs) << r.myLine;
    EXPECT_EQ(r.myNoRoads, q.myNoRoads) << r.myLine;
    EXPECT_EQ(r.myNoWater, q.myNoWater) << r.myLine;
    EXPECT_EQ(r.myTextures, q.myTextures) << r.myLine;
  }
  // The ending .krb is replaced by _cut.lwo, while "abc" gives an empty name.
  EXPECT_STREQ("props/tree_cut.lwo", SY3D_WorldCommands::GetCutModelName("props/tree.krb").GetString());
  EXPECT_STREQ("", SY3D_WorldCommands::GetCutModelName("abc").GetString());
}

TEST_F(WorldCommandsTest, PropsMaskOnTheProcessorAndTheMissingGpuMaskAndPropDump)
{
  MakeWorld();
  bool locOk = true;
  // A position of 0 means that the reply begins with this text; what follows it is left open.
  EXPECT_EQ(0u, Run("GeneratePropsMaskGPU", "", &locOk).find("usage example: GeneratePropsMaskGPU filename.tga"));
  EXPECT_EQ(0u, Run("GeneratePropsMask", "x", &locOk).find("usage example: GeneratePropsMask filename.tga"));
  // The line is complete, so this is not the usage case: the GPU form itself reports failure.
  EXPECT_EQ("Failed! Search for \"GeneratePropsMask\" in ZAV debug file...",
            Run("GeneratePropsMaskGPU", "m.tga (1024,1024) (0,0,513,513) noProps", &locOk));
  EXPECT_FALSE(locOk);
  // The software renderer: an empty world gives the fill value everywhere,
  // ".tga" is added to the name; a folder that does not exist fails.
  const std::string locMask = myEnv->myDir.File("mask");
  const std::string locLine = locMask + " (64,32) (0,0,513,513) noWater";
  EXPECT_EQ(0u, Run("GeneratePropsMask", locLine.c_str(), &locOk).find("GeneratePropsMask: Success! ("));
  EXPECT_TRUE(locOk);
  int locStatus = -1;
  // Reads the image back with Python's PIL, which the test machine must have. Mode L is 8-bit
  // grey, so a maximum of 0 means that every pixel is 0. Error output is merged into the text so
  // that a failed check shows it.
  const std::string locRead = ZavRunCommand(
    "/usr/bin/python3 -c 'from PIL import Image; i=Image.open(\"" + locMask + ".tga\"); "
    "print(i.size, i.mode, max(i.getdata()))' 2>&1",
    &locStatus);
  EXPECT_EQ(0, locStatus) << locRead;
  EXPECT_EQ("(64, 32) L 0\n", locRead);
  // With a plain file where the folder should be, the mask cannot be written even if missing
  // folders were created. The temporary stream closes at the end of the statement, so the file is
  // there before the command runs.
  std::ofstream(myEnv->myDir.File("plain")) << "a file, not a folder";
  const std::string locBad = myEnv->myDir.File("plain/mask") + " (64,32) (0,0,513,513) noWater";
  EXPECT_EQ("Faid! Search for \"GeneratePropsMask\" in ZAV debug file...",
            Run("GeneratePropsMask", locBad.c_str(), &locOk));
  EXPECT_FALSE(locOk);
}

TEST_F(WorldCommandsTest, PropDumpWritesTheWorldsPropsOnTheNextFrame)
{
  MakeWorld();
  const std::filesystem::path locOld = std::filesystem::current_path();
  // The dump and its databases use relative paths such as maps/ and _mpd, so the test works inside
  // the temporary folder and goes back at the end.
  std::filesystem::current_path(myEnv->myDir.Path());
  // The command sets the dump up; the frame writes it.
  bool locOk = false;
  // The usage text is the reply to a successful call too, so only the flag and the world's fields
  // show that the dump was set up.
  EXPECT_EQ("usage example: KorvanePropDump (optional: noUnits noProps units)",
            Run("KorvanePropDump", "noProps", &locOk));
  EXPECT_TRUE(locOk);
  EXPECT_TRUE(myWorld->myPropDumpRequested);
  ASSERT_NE(myWorld->myPropDump, nullptr);
  EXPECT_FALSE(myWorld->myPropDump->GetNoUnits());
  EXPECT_TRUE(myWorld->myPropDump->GetNoProps());
  {
    // Without its databases the dump fails and says so; the request goes.
    ZavDebugCapture locLog;
    // The test calls the frame's step itself. The request is cleared although the dump failed, so
    // it is not tried again on each frame.
    SY3D_WorldCommands::DoPropDump(*myWorld);
    EXPECT_EQ(locLog.CountErrors("Failed to init ZA3D_PropDump"), 1);
    EXPECT_FALSE(myWorld->myPropDumpRequested);
  }
  std::filesystem::create_directories("maps");
  std::filesystem::create_directories("units");
  // Both databases include this type file and hold empty lists, which is why the report later
  // counts 0 database types for the crate.
  std::ofstream("dump.velmtype") << "CLASS PropType\n{\n\tTEXT myVisualModel\n}\nSCRIPTCLASS PropTypeList\n{\n"
                                    "\tPropType\n}\n";
  std::ofstream("maps/propsdatabase2.velm") << "INCLUDE dump.velmtype\n\nPropTypeList myPropTypes\n{\n}\n";
  std::ofstream("units/unittypes_zav.velm") << "INCLUDE dump.velmtype\n\nPropTypeList UnitTypes\n{\n}\n";
  for (const char* locName : {"maps/propsdatabase2.zek", "units/unittypes_zav.zek"})
    delete Zek::Create(locName, true);
  // Two props of one model, one beyond the map's edge.
  KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory("WORLDPROPDUMPCRATE");
  ASSERT_NE(locModel, nullptr);
  locModel->myName = "props/crate.krb";
  std::vector<std::unique_ptr<SY3D_Rep>> locReps;
  // x 100 lies on the map and 1600 beyond its 1536 units. The report counts both under numonmap
  // and the second one again under numoffmap, hence 2 and 1.
  for (float locX : {100.0f, 1600.0f})
  {
    locReps.emplace_back(new SY3D_Rep(SY3D_Rep::KIND_PROP));
    locReps.back()->myMainObject = new KR_MainObject(locModel);
    // The position goes into the main object's matrix, row 3; the rep's own myPosition is not set
    // here.
    locReps.back()->myMainObject->myMatrix(3, 0) = locX;
    locReps.back()->myMainObject->myMatrix(3, 2) = 50.0f;
    // The reps are put straight into the lists without AddProp, so the test must also take them
    // out by hand. Standing in the visible list is what makes the report count both as in view.
    myWorld->myLargeProps.Add(locReps.back().get());
    myWorld->myVisibleProps.Add(locReps.back().get());
  }
  // A new request is needed, since the failed dump cleared the first one. This time no option is
  // given, so units and props are both reported.
  ASSERT_EQ(Run("KorvanePropDump", "", &locOk).rfind("usage example", 0), 0u);
  SY3D_WorldCommands::DoPropDump(*myWorld);
  const std::vector<std::string> locWritten = ZavListFolder("_mpd");
  ASSERT_EQ(locWritten.size(), 1u);  // no pixels to read back: no screenshot
  // The rest of the file name varies from run to run, so only its start is compared.
  EXPECT_EQ(locWritten[0].rfind("nomap_", 0), 0u);
  const std::string locReport = ZavReadFile("_mpd/" + locWritten[0]);
  EXPECT_NE(locReport.find("Options noUnits=false noProps=false\r\n"), std::string::npos);
  EXPECT_NE(locReport.find("\tkrbname props/crate.krb\r\n\t\tnumdatabasetypes 0\r\n\t\tnumonmap 2\r\n"
                           "\t\tnumoffmap 1\r\n"),
            std::string::npos)
    << locReport;
  // Both are in this frame's view.
  EXPECT_NE(locReport.find("viewport\r\n\tkrbname props/crate.krb\r\n\t\tnuminview 2\r\n"), std::string::npos)
    << locReport;
  // The world's lists hold plain pointers, so the reps leave them before they are destroyed. The
  // model is released after that, since the reps' main objects were made from it.
  for (std::unique_ptr<SY3D_Rep>& r : locReps)
  {
    myWorld->myLargeProps.RemoveItem(r.get());
    myWorld->myVisibleProps.RemoveItem(r.get());
  }
  locReps.clear();
  locModel->Release();
  std::filesystem::current_path(locOld);
}

TEST_F(WorldCommandsTest, SpawnKrbPlacesAUnitUnderTheCursor)
{
  MakeWorld();
  const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
  // No other test of this fixture initialises its world.
  ASSERT_TRUE(myWorld->Init(locParams));
  EXPECT_EQ("usage: SpawnKrb file.krb <heading> <\"STND\"> <yOffset>", Run("SpawnKrb", ""));
  // A camera 100 above (200, 200) looking straight down: the cursor in the
  // middle meets the ground (10) under it.
  KR_Camera c;
  c.myMatrix = KC_Matrix44::Identity();
  c.myMatrix(1, 1) = 0.0f;
  c.myMatrix(1, 2) = 1.0f;
  c.myMatrix(2, 1) = -1.0f;
  c.myMatrix(2, 2) = 0.0f;
  c.myMatrix(3, 0) = 200.0f;
  c.myMatrix(3, 1) = 110.0f;
  c.myMatrix(3, 2) = 200.0f;
  c.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
  myWorld->SetCamera(c);
  // The cursor is given as a fraction of the view, not in pixels: 0.5 and 0.5 is the middle,
  // whatever the viewport's size.
  SY3D_WorldCommands::SetCursorPosition(0.5f, 0.5f);
  float p[3];
  // The ray starts at height 110 and runs straight down, so it keeps x and z at 200 and stops at
  // the ground's height of 10.
  ASSERT_TRUE(SY3D_WorldCommands::GetCursorWorldPoint(*myWorld, p));
  EXPECT_NEAR(200.0f, p[0], 0.5f);
  EXPECT_NEAR(10.0f, p[1], 0.1f);
  EXPECT_NEAR(200.0f, p[2], 0.5f);
  const std::string locMissing = myEnv->myDir.File("nothing.krb");
  // The heading, the quoted word and the offset are all given, so the missing file is the only
  // reason to fail. The reply names its path, and no rep is counted as spawned.
  EXPECT_EQ("Couln't find " + locMissing, Run("SpawnKrb", (locMissing + " 90 \"STND\" 2").c_str()));
  EXPECT_EQ(0, SY3D_WorldCommands::GetNumSpawnedReps());
}
