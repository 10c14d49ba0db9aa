// The recent-file list: newest first, four at most, one entry per file
// whatever the letter case or separator; what the registry held comes back
// without gaps or repeats; the menu's texts are numbered, shortened and
// keep their ampersands.
#include "zavedrecentfiles.h"

#include "edc_registry.h"
#include "os_registrystore.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  const char* const locProfile = "SOFTWARE\\Korvane\\ZAVEd";

  std::vector<std::string> locPaths(const ZavedRecentFiles& aList)
  {
    std::vector<std::string> locResult;
    for (int i = 0; i < aList.GetCount(); ++i)
      locResult.push_back(aList.GetPath(i).GetString());
    return locResult;
  }

  class ZavedRecentFilesTest : public testing::Test
  {
  protected:
    void SetUp() override { OS_RegistryStore::SetFolder(myDir.Path().c_str()); }
    void TearDown() override { OS_RegistryStore::SetFolder(nullptr); }
    ZavTempDir myDir;
  };
}

TEST_F(ZavedRecentFilesTest, NewestFirstFourAtMostAndOneEntryPerFile)
{
  ZavedRecentFiles locList(locProfile);
  for (const char* p : {"maps/a/a.velm", "maps/b/b.velm", "maps/c/c.velm", "maps/d/d.velm"})
    locList.Add(p);
  EXPECT_EQ(locPaths(locList),
            (std::vector<std::string>{"maps/d/d.velm", "maps/c/c.velm", "maps/b/b.velm", "maps/a/a.velm"}));
  // The same file again (other case, other separator) moves up, as written now.
  locList.Add("Maps\\B\\b.velm");
  EXPECT_EQ(locPaths(locList),
            (std::vector<std::string>{"Maps\\B\\b.velm", "maps/d/d.velm", "maps/c/c.velm", "maps/a/a.velm"}));
  // A fifth file pushes the oldest out.
  locList.Add("maps/e/e.velm");
  EXPECT_EQ(locPaths(locList),
            (std::vector<std::string>{"maps/e/e.velm", "Maps\\B\\b.velm", "maps/d/d.velm", "maps/c/c.velm"}));
  locList.Remove(1);
  locList.Remove(7);
  locList.Add("");
  EXPECT_EQ(locPaths(locList), (std::vector<std::string>{"maps/e/e.velm", "maps/d/d.velm", "maps/c/c.velm"}));
  EXPECT_EQ(ZavedRecentFiles::GetIndex(57616), 0);
  EXPECT_EQ(ZavedRecentFiles::GetIndex(57619), 3);
  EXPECT_EQ(ZavedRecentFiles::GetIndex(57620), -1);
  EXPECT_EQ(ZavedRecentFiles::GetIndex(57615), -1);
}

TEST_F(ZavedRecentFilesTest, TheRegistryKeepsTheListAndLoadSkipsGapsAndRepeats)
{
  ZavedRecentFiles locList(locProfile);
  locList.Add("/home/u/maps/one/one.velm");
  locList.Add(std::string(300, 'x').c_str()); // too long for a registry text
  locList.Add("/home/u/maps/two/two.velm");
  ASSERT_TRUE(locList.Save());
  ZavedRecentFiles locAgain(locProfile);
  locAgain.Load();
  EXPECT_EQ(locPaths(locAgain), (std::vector<std::string>{"/home/u/maps/two/two.velm", "/home/u/maps/one/one.velm"}));

  // A list written by hand: a gap, a repeat in other letters, one too many.
  EDC_Registry locRegistry;
  locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Korvane\\ZAVEd\\Recent File List", true));
  ASSERT_TRUE(locRegistry.DeleteAllValues("SOFTWARE\\Korvane\\ZAVEd\\Recent File List"));
  locRegistry.WriteString("File1", "m/a.velm");
  locRegistry.WriteString("File2", "");
  locRegistry.WriteString("File3", "M/A.velm");
  locRegistry.WriteString("File4", "m/b.velm");
  locRegistry.WriteString("File5", "m/c.velm");
  locAgain.Load();
  EXPECT_EQ(locPaths(locAgain), (std::vector<std::string>{"m/a.velm", "m/b.velm"}));
  // Saving renumbers them and drops what is no longer held.
  ASSERT_TRUE(locAgain.Save());
  EXPECT_EQ(locRegistry.ReadString("File2", "-"), KC_String("m/b.velm"));
  EXPECT_FALSE(locRegistry.ValueExists("File3"));
  EXPECT_FALSE(locRegistry.ValueExists("File5"));

  // Nothing stored: an empty list.
  OS_RegistryStore::SetFolder(myDir.File("none").c_str());
  locAgain.Load();
  EXPECT_EQ(locAgain.GetCount(), 0);
}

TEST(ZavedRecentFiles, MenuTextsAreNumberedShortenedAndKeepAmpersands)
{
  const struct
  {
    const char* myPath;
    const char* myShort;
  } locCases[] = {
    {"maps/first_map/first_map.velm", "maps/first_map/first_map.velm"}, // 29 characters
    {"/home/mapper/maps/first_map/first_map.velm", "/.../first_map/first_map.velm"},
    {"/home/mapper/maps/m/a_long_map_name.velm", "/.../m/a_long_map_name.velm"},
    // Not even "/..." and the name fit: the name alone.
    {"/home/mapper/maps/m/a_very_long_map_name_here.velm", "a_very_long_map_name_here.velm"},
    {"work\\maps\\second_map\\second_map.velm", "work\\...\\second_map.velm"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(std::string(ZavedRecentFiles::ShortenPath(c.myPath, 30).GetString()), c.myShort) << c.myPath;

  ZavedRecentFiles locList(locProfile);
  locList.Add("maps/b&w/b&w.velm");
  locList.Add("/home/mapper/maps/first_map/first_map.velm");
  EXPECT_EQ(std::string(locList.GetMenuText(0).GetString()), "&1 /.../first_map/first_map.velm");
  EXPECT_EQ(std::string(locList.GetMenuText(1).GetString()), "&2 maps/b&&w/b&&w.velm");
}
