// The client probe's scripts against their golden answers, written by hand
// from what each command must do to the unit table.
#include "zavp_clientprobe.h"

#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
  std::string locRead(const std::string& aPath)
  {
    // Binary mode keeps line endings as stored, since the golden text is compared byte for byte. A
    // file that can't be opened gives an empty string, not an error.
    std::ifstream locFile(aPath, std::ios::binary);
    std::stringstream locText;
    locText << locFile.rdbuf();
    return locText.str();
  }

  std::string locProbeFolder()
  {
    // Without the variable the path is relative, so the test must then run from the folder that
    // holds "tests".
    const char* locSource = std::getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/zav/sy_player/probe/";
  }
}

TEST(ZAVP_ClientProbeTest, ScriptsGiveTheirGoldenAnswers)
{
  for (const char* locName : {"units"})
  {
    const std::string locScript = locRead(locProbeFolder() + locName + ".probe");
    const std::string locGolden = locRead(locProbeFolder() + locName + ".golden");
    // Stops on a missing file; two empty texts could otherwise compare equal.
    ASSERT_FALSE(locScript.empty()) << locName;
    ASSERT_FALSE(locGolden.empty()) << locName;
    ZAVP_ClientUnitFixture locKit(ZAVP_ClientProbe::KitExtras());
    ASSERT_TRUE(locKit.IsReady());
    ZAVP_ClientProbe locProbe(locKit);
    EXPECT_EQ(locProbe.RunScript(locScript), locGolden) << locName;
  }
}

TEST(ZAVP_ClientProbeTest, MalformedLinesAreReportedAndChangeNothing)
{
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  ZAVP_ClientProbe locProbe(locKit);
  EXPECT_EQ(locProbe.Run("create 3 tank"), "error: bad command \"create 3 tank\"\n");
  EXPECT_EQ(locProbe.Run("frame x"), "error: bad command \"frame x\"\n");
  // Well formed, but no unit 1 exists, so the answer differs from a bad command.
  EXPECT_EQ(locProbe.Run("transport 1 2"), "no unit 1\n");
  EXPECT_EQ(locProbe.Run("   "), "");
  EXPECT_EQ(locProbe.Run("# a note"), "");
  // Same probe and kit throughout: a count of 0 shows the rejected create added no unit.
  EXPECT_EQ(locProbe.Run("dump units"), "units 0\n");
}
