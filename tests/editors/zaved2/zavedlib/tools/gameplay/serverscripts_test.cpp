// The generated server scripts: the exact layout of an empty map's scripts,
// and for a tug-of-war layout the calls Python's own parser finds (nested
// order, names with quotes, backslashes and line breaks kept inside their
// literals) with type ids checked against Python's zlib.
#include "serverscripts.h"

#include "pythongenerator.h"
#include "zav_silentprogress.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // Fixed values stand in for the real machine, user and time, so the written file doesn't depend
  // on where or when the test runs.
  void FixedStamp(PythonGenerator::Stamp& anOut)
  {
    anOut.myComputerName = "buildhost";
    anOut.myUserName = "mapmaker";
    anOut.myTime = "Mon Dec 28 10:27:43 2026";
  }

  // Counts the steps a build reports and is otherwise silent, so the tests can check that progress
  // is reported as well as the text.
  class CountingProgress : public ZavSilentProgress
  {
  public:
    void StepSubTask() override { ++mySteps; }
    int mySteps = 0;
  };

  // Must give the same form as the checker prints: two lower-case digits for each byte, taken as
  // unsigned so that bytes above 127 index the table correctly.
  std::string Hex(const std::string& aText)
  {
    static const char* const DIGITS = "0123456789abcdef";
    std::string locOut;
    for (unsigned char c : aText)
    {
      locOut += DIGITS[c >> 4];
      locOut += DIGITS[c & 15];
    }
    return locOut;
  }

  struct ServerScriptsTest : ::testing::Test
  {
    // The stamp source is shared by the process. SetUp keeps the one it replaces and TearDown puts
    // it back, so other tests in the same program are not affected.
    void SetUp() override { myOldSource = PythonGenerator::SetStampSource(FixedStamp); }
    void TearDown() override { PythonGenerator::SetStampSource(myOldSource); }

    // Writes one script; returns the text after the header.
    std::string Write(const char* aName, const ServerScriptLists& someLists, bool aSinglePlayerFlag, int& aSteps)
    {
      const std::string locPath = myDir.File(aName);
      PythonGenerator* locGenerator = PythonGenerator::Create(locPath.c_str(), 0);
      // Write returns a string, and the ASSERT macros work only in functions returning void. The
      // failure is therefore recorded with EXPECT and the null pointer is handled by an early
      // return.
      EXPECT_NE(locGenerator, nullptr);
      if (!locGenerator)
        return "";
      CountingProgress locProgress;
      EXPECT_TRUE(aSinglePlayerFlag ? ServerScripts::BuildSinglePlayer(*locGenerator, someLists, &locProgress)
                                    : ServerScripts::BuildMultiplayer(*locGenerator, someLists, &locProgress));
      // Saving has to come before the file is read back, and the generator is deleted here because
      // Create hands it over to the caller.
      EXPECT_TRUE(locGenerator->Save());
      delete locGenerator;
      aSteps = locProgress.mySteps;
      const std::string locText = ZavReadFile(locPath);
      // The header ends with four exclamation marks and two CRLF pairs, 4 + 2 + 2 = 8 characters,
      // which is the 8 skipped. Without that mark the result is empty, so a comparison with the
      // expected script fails.
      const size_t locBody = locText.find("!!!!\r\n\r\n");
      return locBody == std::string::npos ? "" : locText.substr(locBody + 8);
    }

    // The checker's output: one line per point call, its arguments in hex.
    std::string Check(const char* aName, const std::vector<std::string>& someTypes)
    {
      // One type text goes on each line, in the order in which the script is expected to create
      // its units. Binary mode keeps the line ends as a plain newline on every platform.
      std::ofstream locTypes(myDir.File("types.txt"), std::ios::binary);
      for (const std::string& t : someTypes)
        locTypes << t << "\n";
      // Closing flushes the file to disk, and must happen before the Python process opens it.
      locTypes.close();
      const std::string locScript =
        std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/tools/gameplay/serverscripts_check.py";
      int locStatus = -1;
      std::string locOut = ZavRunCommand("python3 '" + locScript + "' '" + myDir.File(aName) + "' '" +
                                           myDir.File("types.txt") + "' 2>&1",
                                         &locStatus);
      // A non-zero status is recorded with the checker's output, which includes Python's error
      // text. An empty result therefore means a good script without points only when this check
      // held.
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavTempDir myDir;
    PythonGenerator::StampSource myOldSource = nullptr;
  };

  // The two pointers serve as identities: a point belongs to the one whose mySelf equals its
  // myParent. The addresses only need to be distinct, so the tests can use those of plain
  // integers.
  ServerScriptPoint Point(const char* aName, const void* aSelf, const void* aParent)
  {
    ServerScriptPoint p;
    p.myName = aName;
    p.mySelf = aSelf;
    p.myParent = aParent;
    return p;
  }

  ServerScriptAgent Agent(const char* aText, float x, float y, float z, float aHeading)
  {
    ServerScriptAgent a;
    a.myTypeText = aText;
    a.myPosition = KC_Vector3f(x, y, z);
    a.myHeading = aHeading;
    return a;
  }
}

// A map without agents and points: every function in full, nothing else.
TEST_F(ServerScriptsTest, EmptyMapScriptsInFull)
{
  const std::string SP_DOC = "\"\"\" This method can be called when you from other python function want to respawn all "
                             "agents in single player division \"\"\"";
  // The comparison is exact, so the spelling, the lines holding a lone space or tab and the CRLF
  // ends are all part of it. Tidying them here breaks the test unless the writer changes too. The
  // pass lines give the otherwise empty if blocks a body, which Python requires.
  const std::string MULTIPLAYER =
    "import zavg\r\nfrom position import *\r\n\r\nglbWasLoading = 0\r\n"
    "\r\ndef SpawnCommonAgents():\r\n"
    "\t\"\"\" This method can be called when you from other python function want to respawn all agents in common "
    "division \"\"\"\r\n"
    "\tif glbWasLoading == 0 and not zavg.IsSinglePlayer():\r\n \t# Adding agents for multiplayer\r\n"
    "\t\tpass\r\n \r\n\treturn 1\r\n"
    "\r\ndef SpawnSinglePlayerAgents():\r\n\t" + SP_DOC + "\r\n"
    "\tif glbWasLoading == 0 and zavg.IsSinglePlayer():\r\n \t# Adding agents for singeplayer\r\n"
    "\t\tpass\r\n \r\n\treturn 1\r\n"
    "\r\ndef OnLoad( someLoadData ):\r\n\t\"\"\" Takes care of singleplayer loading. \"\"\"\r\n"
    "\timport persistence\r\n\tglobal glbWasLoading\r\n \r\n\tglbWasLoading = 1\r\n"
    "\tpersistence.Load( someLoadData )\r\n \r\n\treturn 1\r\n \r\n"
    "\r\ndef OnSave():\r\n\t\"\"\" Takes care of singleplayer saving. \"\"\"\r\n\timport persistence\r\n"
    "\treturn persistence.Save()\r\n \r\n"
    "\r\ndef OnGameStarted():\r\n"
    "\t\"\"\" This method will be run as soon as the first player is fully loaded and connected \"\"\"\r\n"
    "\tif glbWasLoading == 0 and not zavg.IsSinglePlayer():\r\n\t\t\"\"\" Will not be run from a persisted game \"\"\"\r\n"
    "\t\tpass\r\n\treturn 1\r\n\t\r\n";
  // These functions have no if around their content, so an empty map needs no pass: the docstring
  // and the return already form a valid body.
  const std::string SINGLE_PLAYER =
    "import zavg\r\nfrom position import *\r\n\r\n"
    "\r\ndef SpawnSinglePlayerAgents():\r\n\t" + SP_DOC + "\r\n \t# Adding agents for singeplayer\r\n \r\n\treturn 1\r\n"
    "\r\ndef SpawnSinglePlayerCommandPoints():\r\n"
    "\t\"\"\" This method can be called from other python scripts to respawn all command/perimeter points \"\"\"\r\n"
    "\treturn 1\r\n\t\r\n";
  ServerScriptLists locLists;
  int locSteps = 0;
  EXPECT_EQ(Write("server_autogen.py", locLists, false, locSteps), MULTIPLAYER);
  // Even an empty map reports one step, in both kinds of script.
  EXPECT_EQ(locSteps, 1);
  EXPECT_EQ(Check("server_autogen.py", {}), "");
  EXPECT_EQ(Write("server_autogen_singleplayer.py", locLists, true, locSteps), SINGLE_PLAYER);
  EXPECT_EQ(locSteps, 1);
  EXPECT_EQ(Check("server_autogen_singleplayer.py", {}), "");
}

// Five command points, perimeter points listed out of order (one of them
// belonging to no listed point), fortifications under two of them; names
// that would end their literal or their line if written as they stand.
TEST_F(ServerScriptsTest, TugOfWarLayoutInNestedOrder)
{
  // Each odd name tests another way out of a literal. E is the hardest: unescaped, it would finish
  // its own call and put a call to zavg.Boom on the next line, which the checker would then meet
  // as real code.
  const std::string A = "Frontline", B = "Ridge \"North\"", C = "Mill", D = "Back\\slash",
                    E = "E\", 0, 1)\r\n\tzavg.Boom(\"";
  // Only the addresses of these integers matter; they act as the points' identities. The address
  // of stray is used as a parent but belongs to no listed point.
  const int cp[5] = {}, pp[7] = {}, fp[4] = {}, stray = 0;
  ServerScriptLists locLists;
  const std::string locCps[5] = {A, B, C, D, E};
  for (int i = 0; i < 5; ++i)
    locLists.myCommandPoints[0].Add(Point(locCps[i].c_str(), &cp[i], nullptr));
  // Indexes into the command points, with -1 for the stray parent: PP_2 and PP_3 hang from A, PP_7
  // from B, PP_1 and PP_6 from C, PP_5 from E. D gets none and PP_4 belongs to nobody.
  const int locPpParent[7] = {2, 0, 0, -1, 4, 2, 1};
  for (int i = 0; i < 7; ++i)
    locLists.myPerimeterPoints[0].Add(Point(("PP_" + std::to_string(i + 1)).c_str(), &pp[i],
                                            locPpParent[i] < 0 ? (const void*)&stray : &cp[locPpParent[i]]));
  // Indexes into the perimeter points: FP_1 and FP_3 hang from PP_3, FP_2 from PP_6, and FP_4 has
  // the stray parent.
  const int locFpParent[4] = {2, 5, 2, -1};
  for (int i = 0; i < 4; ++i)
    locLists.myFortifications[0].Add(Point(("FP_" + std::to_string(i + 1)).c_str(), &fp[i],
                                           locFpParent[i] < 0 ? (const void*)&stray : &pp[locFpParent[i]]));
  // Type ids are written as signed 32-bit numbers, so a sum of 2264863505 appears as 2264863505 -
  // 4294967296 = -2030103791. This agent covers that case.
  const std::string locLong(40, 'z');  // its sum has the top bit set
  locLists.myCommonAgents.Add(Agent("Tank_Heavy", 1.0f, 2.5f, 3.0f, 0.5f));
  locLists.myCommonAgents.Add(Agent("Tank_Heavy", 100.0f, 0.0f, 7.25f, -1.0f));
  locLists.myCommonAgents.Add(Agent(locLong.c_str(), 5.0f, 6.0f, 7.0f, 3.14159f));
  locLists.mySinglePlayerAgents.Add(Agent("Squad_1", 9.0f, 0.0f, 9.0f, 0.0f));
  locLists.mySinglePlayerAgents.Add(Agent("Squad_2", 9.0f, 0.0f, 9.0f, 0.0f));
  int locSteps = 0;
  const std::string locBody = Write("server_autogen.py", locLists, false, locSteps);
  // Positions are written with five decimals and the heading with three, so 2.5 becomes 2.50000
  // and 0.5 becomes 0.500.
  EXPECT_NE(locBody.find("\t\tzavg.CreateUnit(349570027, Position( 1.00000, 2.50000, 3.00000 ), 0.500, 0, 0, 0 )\r\n"),
            std::string::npos);
  EXPECT_NE(locBody.find("\t\tzavg.CreateUnit(-2030103791, "), std::string::npos);
  auto CP = [](const std::string& c) { return "CreateCommandPointEx " + Hex(c) + "\n"; };
  auto PP = [](const char* p, const std::string& c) { return "CreatePerimeterPointEx " + Hex(p) + " " + Hex(c) + "\n"; };
  auto FP = [](const char* f, const char* p, const std::string& c) {
    return "CreateFortificationPointEx " + Hex(f) + " " + Hex(p) + " " + Hex(c) + "\n";
  };
  // Siblings keep their order in the list, so PP_2 comes before PP_3 and FP_1 before FP_3. PP_4
  // and FP_4 are missing because their parent is not listed, and D stands alone.
  const std::string locExpected = CP(A) + PP("PP_2", A) + PP("PP_3", A) + FP("FP_1", "PP_3", A) +
                                  FP("FP_3", "PP_3", A) + CP(B) + PP("PP_7", B) + CP(C) + PP("PP_1", C) +
                                  PP("PP_6", C) + FP("FP_2", "PP_6", C) + CP(D) + CP(E) + PP("PP_5", E);
  // The checker prints the literals' values in hex.
  std::string locCalls = Check("server_autogen.py", {"Tank_Heavy", "Tank_Heavy", locLong, "Squad_1", "Squad_2"});
  EXPECT_EQ(locCalls, locExpected);

  // The same layout as the single-player division.
  for (int i = 0; i < 5; ++i)
    locLists.myCommandPoints[1].Add(locLists.myCommandPoints[0][i]);
  // The copies keep their identity and parent pointers, so the links between the three lists of
  // division 1 hold just as they did in division 0.
  for (int i = 0; i < 7; ++i)
    locLists.myPerimeterPoints[1].Add(locLists.myPerimeterPoints[0][i]);
  for (int i = 0; i < 4; ++i)
    locLists.myFortifications[1].Add(locLists.myFortifications[0][i]);
  const std::string locSpBody = Write("server_autogen_singleplayer.py", locLists, true, locSteps);
  // A single tab is expected here, against two in the multiplayer script, because this function
  // has no if around its units. The common agents are left out too, so the checker gets only the
  // two squads.
  EXPECT_NE(locSpBody.find("\r\n\tzavg.CreateUnit(182059663, Position( 9.00000, 0.00000, 9.00000 ), 0.000, 0, 0, 0 )"),
            std::string::npos);
  EXPECT_EQ(Check("server_autogen_singleplayer.py", {"Squad_1", "Squad_2"}), locExpected);
}

TEST(ServerScriptsEscapeTest, EscapedTexts)
{
  struct Case
  {
    const char* myIn;
    const char* myOut;
  };
  // The third-last rows use hex escapes of exactly two digits, which matters in "a\nb": Python
  // reads \x0a and then a separate b, although b is itself a hex digit. A two-byte UTF-8 character
  // is escaped byte by byte.
  const Case CASES[] = {
    {"CP_CommandPoint__3", "CP_CommandPoint__3"},  // plain
    {"a\"b", "a\\\"b"},                          // quote
    {"a\\b", "a\\\\b"},                          // backslash
    {"a\nb\r\t", "a\\x0ab\\x0d\\x09"},           // line breaks and tabs
    {"\x7f\xc3\xa9", "\\x7f\\xc3\\xa9"},         // delete and bytes above 126
    {"", ""},
  };
  for (const Case& c : CASES)
  {
    EXPECT_STREQ(ServerScripts::EscapeText(c.myIn).GetString(), c.myOut) << c.myIn;
    // The two functions must agree: a text is plain exactly when escaping leaves it unchanged. The
    // empty text therefore counts as plain.
    EXPECT_EQ(ServerScripts::IsPlainText(c.myIn), std::string(c.myIn) == c.myOut) << c.myIn;
  }
}
