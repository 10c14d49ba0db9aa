// The server scripts' lists taken from a real instance container over small
// map documents: a tug-of-war line of five command points with perimeter and
// fortification points, common and single-player agents, checked through the
// written script with Python's parser and zlib.
#include "serverscripts.h"

#include "../../instances/instances_fixture.h"
#include "pythongenerator.h"
#include "zav_debugcapture.h"

#include <cstdlib>
#include <vector>

using namespace instancetest;

namespace
{
  // The tabs match the depth at which Item places its body, so the result can be passed to Item as
  // it is or joined with further members such as myParent.
  std::string Vec(float x, float y, float z)
  {
    std::ostringstream s;
    s << "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " << x << "\n\t\t\t\t\tmyY " << y << "\n\t\t\t\t\tmyZ " << z
      << "\n\t\t\t\t}\n";
    return s.str();
  }

  std::string Item(const char* aType, const std::string& aName, const std::string& aBody)
  {
    return std::string("\t\t\t") + aType + " " + aName + "\n\t\t\t{\n" + aBody + "\t\t\t}\n";
  }

  // All five instance lists are written out even when empty; only the agents and areas vary
  // between the documents of this test.
  std::string Lists(const std::string& anAgents, const std::string& anAreas)
  {
    return "\t\tmyPropInstances\n\t\t{\n\t\t}\n\t\tmyAgentInstances\n\t\t{\n" + anAgents +
           "\t\t}\n\t\tmySpeedTreeInstances\n\t\t{\n\t\t}\n\t\tmyAreaInstances\n\t\t{\n" + anAreas +
           "\t\t}\n\t\tmyMiscInstances\n\t\t{\n\t\t}\n";
  }

  // In hex a name with quotes or line breaks stays on one line and free of spaces, so "cp" becomes
  // 6370. The loop takes unsigned char so that a byte above 127 can't give a negative index.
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

  void FixedStamp(PythonGenerator::Stamp& anOut)
  {
    anOut.myComputerName = "buildhost";
    anOut.myUserName = "mapmaker";
    anOut.myTime = "Mon Dec 28 10:27:43 2026";
  }

  class ServerScriptsCollectTest : public InstancesTest
  {
  };
}

TEST_F(ServerScriptsCollectTest, TugOfWarLineFromTheContainer)
{
  // Command points cp_1..cp_5 along x; perimeter points 2, 3, 4, 3, 2, listed
  // last point first; a fortification on pp_3_1 and two on pp_1_0.
  std::string locAreas;
  for (int c = 1; c <= 5; ++c)
    locAreas += Item("ZavedCommandpointInstance", "cp_" + std::to_string(c), Vec(200.0f * c, 0, 768));
  // The counts add up to 2 + 3 + 4 + 3 + 2 = 14, the number of perimeter points checked after
  // collecting.
  const int locCounts[5] = {2, 3, 4, 3, 2};
  // The command points run backwards here while k runs forwards. The expected calls below run from
  // cp_1 to cp_5, so the test passes only if perimeter points are grouped under their parent
  // instead of following the document's order.
  for (int c = 5; c >= 1; --c)
    for (int k = 0; k < locCounts[c - 1]; ++k)
      locAreas += Item("ZavedPerimeterpointInstance", "pp_" + std::to_string(c) + "_" + std::to_string(k),
                       Vec(200.0f * c, 0, 668.0f + 100 * k) + "\t\t\t\tmyParent cp_" + std::to_string(c) + "\n");
  locAreas += Item("ZavedDefensiveFortificationInstance", "df_a", Vec(0, 0, 0) + "\t\t\t\tmyParent pp_3_1\n");
  locAreas += Item("ZavedDefensiveFortificationInstance", "df_b", Vec(0, 0, 0) + "\t\t\t\tmyParent pp_1_0\n");
  locAreas += Item("ZavedDefensiveFortificationInstance", "df_c", Vec(0, 0, 0) + "\t\t\t\tmyParent pp_1_0\n");
  // Both pairs share a type but differ in name. This shows which text a script takes: the common
  // agents must yield Tank_Heavy twice, the single-player ones squad_a and squad_b.
  const std::string locAgents = Item("ZavedAgentInstance", "tank_1", "\t\t\t\tmyType Tank_Heavy\n" + Vec(1, 2, 3)) +
                                Item("ZavedAgentInstance", "tank_2", "\t\t\t\tmyType Tank_Heavy\n" + Vec(4, 5, 6));
  const std::string locSpAgents = Item("ZavedAgentInstance", "squad_a", "\t\t\t\tmyType Rifles\n" + Vec(7, 0, 7)) +
                                  Item("ZavedAgentInstance", "squad_b", "\t\t\t\tmyType Rifles\n" + Vec(8, 0, 8));
  ASSERT_TRUE(Load("InstanceData myInstanceData\n{\n" + Lists(locAgents, locAreas) + "}\n",
                   "SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerInstanceData\n\t{\n" +
                     Lists(locSpAgents, "") + "\t}\n}\n",
                   "CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n" + Lists("", "") + "\t}\n}\n",
                   "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n\t}\n}\n"));
  // Names read from map data may hold anything (the editor refuses to make
  // such names, the data keeps them): a leaf fortification gets one that
  // would end its literal and its line.
  const std::string locFort = "Bunker \"A\")\\1\nimport os#";
  // The name is set on the data object after loading, so the map text itself needs no escaping.
  myContainer->FindInstanceByName("df_c")->GetVelmInstance()->SetName(KC_String(locFort.c_str()));
  ServerScriptLists locLists;
  ZavDebugCapture locLog;
  ServerScripts::Collect(myContainer, locLists);
  // Of the 22 points only the renamed fortification needs escaping, hence exactly one logged
  // error; it is logged while collecting, and the point is still kept.
  EXPECT_EQ(locLog.CountErrors("escaped"), 1);
  ASSERT_EQ(locLists.myCommandPoints[0].Count(), 5);
  EXPECT_EQ(locLists.myPerimeterPoints[0].Count(), 14);
  EXPECT_EQ(locLists.mySinglePlayerAgents.Count(), 2);

  const std::string locPath = myDir.File("server_autogen.py");
  // The stamp source is shared by the whole process, so the previous one is kept and put back once
  // the script is saved.
  PythonGenerator::StampSource locOld = PythonGenerator::SetStampSource(FixedStamp);
  PythonGenerator* locGenerator = PythonGenerator::Create(locPath.c_str(), 0);
  ASSERT_NE(locGenerator, nullptr);
  EXPECT_TRUE(ServerScripts::BuildMultiplayer(*locGenerator, locLists, nullptr));
  EXPECT_TRUE(locGenerator->Save());
  delete locGenerator;
  PythonGenerator::SetStampSource(locOld);

  // Common agents by type, single-player agents by name.
  std::ofstream(myDir.File("types.txt")) << "Tank_Heavy\nTank_Heavy\nsquad_a\nsquad_b\n";
  int locStatus = -1;
  // ZAV_TEST_SOURCE_DIR must be set for the checker to be found. Python's error output is merged
  // into the result, so a script that doesn't parse shows its message in the failure text.
  const std::string locCalls = ZavRunCommand(
    "python3 '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
      "/editors/zaved2/zavedlib/tools/gameplay/serverscripts_check.py' '" + locPath + "' '" + myDir.File("types.txt") +
      "' 2>&1",
    &locStatus);
  ASSERT_EQ(locStatus, 0) << locCalls;
  // Each command point is followed by its perimeter points, and each of those directly by its
  // fortifications. Every line ends with the names of its parents, so cp_1 gives pp_1_0, then df_b
  // and the renamed one, then pp_1_1.
  std::string locExpected;
  for (int c = 1; c <= 5; ++c)
  {
    const std::string cp = "cp_" + std::to_string(c);
    locExpected += "CreateCommandPointEx " + Hex(cp) + "\n";
    for (int k = 0; k < locCounts[c - 1]; ++k)
    {
      const std::string pp = "pp_" + std::to_string(c) + "_" + std::to_string(k);
      locExpected += "CreatePerimeterPointEx " + Hex(pp) + " " + Hex(cp) + "\n";
      for (const std::string& df : pp == "pp_3_1" ? std::vector<std::string>{"df_a"}
                                   : pp == "pp_1_0" ? std::vector<std::string>{"df_b", locFort}
                                                    : std::vector<std::string>{})
        locExpected += "CreateFortificationPointEx " + Hex(df) + " " + Hex(pp) + " " + Hex(cp) + "\n";
    }
  }
  // The expected text holds the raw bytes of the odd name, so equality means that Python decodes
  // the escaped literal back to exactly that name and finds no further calls.
  EXPECT_EQ(locCalls, locExpected);
}
