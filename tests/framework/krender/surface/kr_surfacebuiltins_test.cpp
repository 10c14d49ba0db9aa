/*
 * Compares the built-in surface texts held in the program with the data files they copy, both as
 * whole text and as lines. The second comparison writes the shipped bytes to a temporary file,
 * reads them with KF_File and expects SplitLines to give the same lines from the built-in text.
 * The source tree is found through the ZAV_TEST_SOURCE_DIR environment variable, which must be
 * set.
 */
#include "kr_surface.h"

#include "kf_file.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
  // A file that cannot be opened gives an empty string, which the caller's ASSERT_FALSE catches.
  std::string locShippedFile(const char* aName)
  {
    const std::filesystem::path locPath = std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / ".." / "framework" /
                                          "krender" / "data" / "surfaces" / "system" / aName;
    std::ifstream locStream(locPath, std::ios::binary);
    std::stringstream locText;
    locText << locStream.rdbuf();
    return locText.str();
  }

  struct BuiltInCase
  {
    const char* myName;
    const char* myPath;
    const char* myFile;
  };
  const BuiltInCase ourCases[] = {
    {"INTERNAL_SOLID", "surfaces/system/SystemInternalSolid.sur", "SystemInternalSolid.sur"},
    {"INTERNAL_ALPHA", "surfaces/system/SystemInternalAlpha.sur", "SystemInternalAlpha.sur"},
  };
}

// The program's copies are the shipped files (apart from their CR LF line
// ends), and their lines are what the file reader gives for those files.
TEST(SurfaceBuiltIns, TheProgramsCopiesAreTheShippedFiles)
{
  for (const BuiltInCase& c : ourCases)
  {
    SCOPED_TRACE(c.myName);
    ASSERT_NE(KR_Surface::GetBuiltInPath(c.myName), nullptr);
    EXPECT_STREQ(KR_Surface::GetBuiltInPath(c.myName), c.myPath);
    const char* locText = KR_Surface::GetBuiltInText(c.myName);
    ASSERT_NE(locText, nullptr);
    std::string locShipped = locShippedFile(c.myFile);
    ASSERT_FALSE(locShipped.empty());
    std::string locPlain;
    // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", while a lone CR stays and would
    // make the comparison fail.
    for (size_t i = 0; i < locShipped.size(); ++i)
      if (!(locShipped[i] == '\r' && i + 1 < locShipped.size() && locShipped[i + 1] == '\n'))
        locPlain += locShipped[i];
    EXPECT_EQ(locPlain, std::string(locText));

    ZavTempDir locDir;
    const std::string locCopy = locDir.File(c.myFile);
    std::ofstream(locCopy, std::ios::binary) << locShipped;
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locCopy.c_str(), KF_File::OPEN_READ));
    KR_SurfaceLines locLines(0, 64);
    KR_Surface::SplitLines(locText, locLines);
    int i = 0;
    char locLine[KR_Surface::MAX_LINE_LENGTH];
    for (; locFile.ReadLine(locLine, sizeof(locLine)); ++i)
    {
      // An empty line marks the end of the text here, since the reader leaves out blank lines.
      if (!locLine[0])
        break;
      ASSERT_LT(i, locLines.Count());
      EXPECT_EQ(std::string(locLines[i]), std::string(locLine)) << "line " << i;
    }
    // The loop only shows that each line read has its match; equal counts show that the splitter
    // gives no extra ones.
    EXPECT_EQ(i, locLines.Count());
  }
  // Only the exact built-in names have a file of their own.
  for (const char* locName : {"INTERNAL_ALPHAX", "internal_alpha", "INTERNAL_SOL", "surfaces/a.sur", ""})
  {
    // Names must match in full and in case: one letter more, one less or lower case finds nothing.
    EXPECT_EQ(KR_Surface::GetBuiltInPath(locName), nullptr) << locName;
    EXPECT_EQ(KR_Surface::GetBuiltInText(locName), nullptr) << locName;
  }
  EXPECT_EQ(KR_Surface::GetBuiltInPath(nullptr), nullptr);
}

// The line splitter drops what the file reader drops.
TEST(SurfaceBuiltIns, SplitLinesDropsCommentsBlanksAndEdges)
{
  KR_SurfaceLines locLines(0, 8);
  // Eight source lines become five: the comment line and the blank line go, "  \t{\r" is trimmed
  // to "{", and the BLEND line loses its trailing comment. The last line counts without a line
  // end.
  KR_Surface::SplitLines("VERSION 2\n// a comment\n\n  \t{\r\nBLEND = OFF // why\r\n}\nlast", locLines);
  ASSERT_EQ(locLines.Count(), 5);
  EXPECT_STREQ(locLines[0], "VERSION 2");
  EXPECT_STREQ(locLines[1], "{");
  EXPECT_STREQ(locLines[2], "BLEND = OFF");
  EXPECT_STREQ(locLines[3], "}");
  EXPECT_STREQ(locLines[4], "last");
}
