// The path text of the build tools, the ordered item set, the hash-table
// dump, joining names from data under a root, and the script-line scanner.
#include "kb_itemset.h"
#include "kb_tools.h"
#include "kb_tracksources.h"
#include "kb_velmhashtable.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// An extension comes back in lower case, so "a/b.TGA" gives "tga", while ChangeExtension keeps the
// rest of the path as written. Both calls return false when there is no extension.
TEST(KB_ToolsTest, ExtensionsAndPaths)
{
  struct Row
  {
    const char* myPath;
    bool myHasExtension;
    const char* myExtension;
    const char* myChanged; // with "pyo"
  };
  const Row locRows[] = {
    {"a/b.TGA", true, "tga", "a/b.pyo"},
    {"a/b.tar.gz", true, "gz", "a/b.tar.pyo"},  // only the last dot counts
    {".hidden", false, "", ""},                 // the only dot is the first character
    {"noext", false, "", ""},
  };
  for (const Row& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myPath);
    KC_String locExtension, locChanged;
    EXPECT_EQ(KB_Tools::GetExtension(locRow.myPath, locExtension), locRow.myHasExtension);
    EXPECT_STREQ(locExtension.GetString(), locRow.myExtension);
    EXPECT_EQ(KB_Tools::ChangeExtension(locRow.myPath, "pyo", locChanged), locRow.myHasExtension);
    // Rows without an extension check only the false return; the text left in locChanged is not
    // looked at.
    if (locRow.myHasExtension)
    {
      EXPECT_STREQ(locChanged.GetString(), locRow.myChanged);
    }
  }
  // Either slash separates and the last one of either kind decides, so "a/b\\c/d.x" splits before
  // "d.x" and keeps its inner backslash. With no separator both outputs stay empty, so "plain"
  // does not come back as a file name.
  const char* const locSplits[][3] = {{"a/b\\c/d.x", "a/b\\c", "d.x"}, {"a\\b", "a", "b"}, {"plain", "", ""}};
  for (const auto& locSplit : locSplits)
  {
    KC_String locFolder, locFile;
    KB_Tools::SplitPath(locSplit[0], locFolder, locFile);
    EXPECT_STREQ(locFolder.GetString(), locSplit[1]);
    EXPECT_STREQ(locFile.GetString(), locSplit[2]);
  }
}

TEST(KB_ToolsTest, NamesFromDataStayUnderTheirRoot)
{
  // Each refused row breaks a different rule: climbing with "..", climbing through backslashes,
  // starting at a slash, naming a drive, and being empty. An accepted name is put between the root
  // with a slash and the suffix.
  const struct
  {
    const char* myName;
    const char* myJoined; // null: refused
  } locRows[] = {
    {"maps/m/a.sdw", "_stats/maps/m/a.sdw.x"},
    {"maps/..x/a", "_stats/maps/..x/a.x"},  // a part that only begins with two dots is a name
    {"../a.sdw", nullptr},
    {"maps\\..\\..\\a", nullptr},
    {"/etc/passwd", nullptr},
    {"c:/a", nullptr},
    {"", nullptr},
  };
  for (const auto& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myName);
    KC_String locOut;
    EXPECT_EQ(KB_Tools::JoinUnderRoot("_stats", locRow.myName, ".x", locOut), locRow.myJoined != nullptr);
    if (locRow.myJoined)
    {
      EXPECT_STREQ(locOut.GetString(), locRow.myJoined);
    }
  }
}

TEST(KB_ToolsTest, TimesOfMissingAndEqualFiles)
{
  ZavTempDir locDir;
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before its time is read.
  std::ofstream(locDir.File("a")) << "a";
  std::ofstream(locDir.File("b")) << "b";
  const std::string a = locDir.File("a"), b = locDir.File("b"), locMissing = locDir.File("none");
  EXPECT_EQ(KB_Tools::CompareFileTimes(locMissing.c_str(), b.c_str()), 1);
  EXPECT_EQ(KB_Tools::CompareFileTimes(a.c_str(), locMissing.c_str()), 0);
  // The file is compared with itself because a and b are written one after the other and their
  // times may differ.
  EXPECT_EQ(KB_Tools::CompareFileTimes(a.c_str(), a.c_str()), 3);
  EXPECT_TRUE(KB_FileTime(a.c_str()).IsSet());
  EXPECT_FALSE(KB_FileTime(locMissing.c_str()).IsSet());
}

TEST(KB_ItemSetTest, KeepsOrderAndLongItemsWhole)
{
  KB_ItemSet locSet;
  // The two long items share their first 300 characters, so a set that cut its items short would
  // merge them.
  const std::string locLong(300, 'a');
  const std::string locLongOther = locLong + "b";
  EXPECT_TRUE(locSet.Add("x/y.tga"));
  // Adding a duplicate also returns true, so the result does not tell whether the item was new.
  // Four adds leave a count of 3.
  EXPECT_TRUE(locSet.Add("x/y.tga"));
  EXPECT_TRUE(locSet.Add(locLong.c_str()));
  EXPECT_TRUE(locSet.Add(locLongOther.c_str()));
  ASSERT_EQ(locSet.Count(), 3);
  EXPECT_STREQ(locSet[0].GetString(), "x/y.tga");
  EXPECT_EQ(std::string(locSet[2].GetString()), locLongOther);
  EXPECT_TRUE(locSet.Contains(locLong.c_str()));
  EXPECT_FALSE(locSet.Contains(std::string(255, 'a').c_str()));
  locSet.Clear();
  EXPECT_EQ(locSet.Count(), 0);
  EXPECT_TRUE(locSet.Add("again"));
}

TEST(KB_VelmHashTableTest, FirstTypeWinsAndTheDumpIsOrdered)
{
  ZavTempDir locDir;
  KB_VelmHashTable locTable;
  // Entries go in out of order to show that the dump sorts them: a.velm comes before b.velm, and
  // name before speed. The second type given for speed is dropped, so INT stays and FLOAT never
  // appears. The number in brackets is the length of the word before it, as in model(5).
  locTable.Add("b.velm", "INT", "speed");
  locTable.Add("b.velm", "FLOAT", "speed");
  locTable.Add("b.velm", "TEXT", "name");
  locTable.Add("a.velm", "FILE", "model");
  ASSERT_TRUE(locTable.Dump(locDir.File("dump").c_str()));
  EXPECT_EQ(ZavReadFile(locDir.File("dump")),
            "////BEGIN a.velm\r\nFILE(4) model(5)\r\n////END a.velm\r\n\r\n"
            "////BEGIN b.velm\r\nTEXT(4) name(4)\r\nINT(3) speed(5)\r\n////END b.velm\r\n\r\n");
  KB_VelmHashTable locEmpty;
  ASSERT_TRUE(locEmpty.Dump(locDir.File("empty").c_str()));
  EXPECT_EQ(ZavReadFile(locDir.File("empty")), "");
}

TEST(KB_TrackSourcesTest, ScriptLinesNameTheirModules)
{
  const struct
  {
    const char* myLine;
    const char* myModules;
  } locRows[] = {
    {"import a, b\tc\r\n", "a|b|c|"},
    {"from x.y.z import *\r\n", "x|x.y|x.y.z|"},  // every shorter prefix first
    {"from x import y\r\n", ""},
    {"__all__ = ['p', \"q\"]\r\n", "q|p|"},       // from the end backwards
    {"__all__.append('r')\r\n", ""},
    {"x = 1\r\n", ""},
  };
  for (const auto& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myLine);
    KC_GrowingArray<KC_String> locModules(0, 4);
    KB_ScanPythonLine(locRow.myLine, locModules);
    std::string locText;
    // The bar after each module makes both order and count visible, and an empty text means that
    // no module was found.
    for (const KC_String& locModule : locModules)
      locText += std::string(locModule.GetString()) + "|";
    EXPECT_EQ(locText, locRow.myModules);
  }
}
