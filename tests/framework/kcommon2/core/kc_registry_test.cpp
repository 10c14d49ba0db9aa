/*
 * Checks KC_Registry through its own calls and through the text file that OS_RegistryStore keeps
 * for a root. Tests point the store at a temporary folder before they use it. Some write through
 * the registry and read back the values or the file text; others write a store file by hand and
 * look at what the registry makes of it. The store is shared by the whole process, so tests call
 * Forget where a read has to come from the file.
 */
#include "kc_registry.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kc_platform.h"
#include "os_registrystore.h"
#include "zav_damagedinput.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  const char* const locOptionsKey = "SOFTWARE\\Korvane\\ZAVEd\\Options";

  // Gives each test an empty store folder of its own. TearDown runs before myDir is destroyed, so
  // the store is pointed away from the folder while it still exists.
  class KC_RegistryTest : public testing::Test
  {
  protected:
    void SetUp() override { OS_RegistryStore::SetFolder(myDir.Path().c_str()); }
    void TearDown() override { OS_RegistryStore::SetFolder(nullptr); }

    ZavTempDir myDir;
  };

  // Runs in the child process of the restart test. _Exit skips destructors and exit handlers, so a
  // value is in the file only if it was written before that call. Code 2 marks a refused call; the
  // parent accepts 0 alone.
  void locWriteEveryType()
  {
    KC_Registry locRegistry;
    locRegistry.SetRootKey(KC_Registry::ROOT_CURRENT_USER);
    if (!locRegistry.SetPath(locOptionsKey, true) || !locRegistry.SetString("MapFolder", "maps\\\"my maps\"\n") ||
        !locRegistry.SetInt("GridSize", -123456) || !locRegistry.SetBool("ShowGrid", true) ||
        !locRegistry.SetDouble("CameraSpeed", 0.1) || !locRegistry.SetString("Empty", ""))
      _Exit(2);
    _Exit(0);
  }
}

TEST(KC_RegistryRestartTest, ValuesOfEveryTypeSurviveARestart)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child is a program of its own: it writes and ends, and the values
  // must then come from the file alone. It finds the folder in the
  // environment, since it runs this test again from its start.
  std::unique_ptr<ZavTempDir> locDir;
  if (const char* locFolder = getenv("ZAV_REGISTRY_TEST_FOLDER"))
    OS_RegistryStore::SetFolder(locFolder);
  else
  {
    locDir = std::make_unique<ZavTempDir>();
    OS_RegistryStore::SetFolder(locDir->Path().c_str());
    setenv("ZAV_REGISTRY_TEST_FOLDER", locDir->Path().c_str(), 1);
  }
  EXPECT_EXIT(locWriteEveryType(), testing::ExitedWithCode(0), "");
  // Without this, a repeated run in the same process would take the getenv branch and use the
  // folder of the earlier run.
  unsetenv("ZAV_REGISTRY_TEST_FOLDER");
  OS_RegistryStore::Forget();

  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetRootKey(KC_Registry::ROOT_CURRENT_USER));
  ASSERT_TRUE(locRegistry.SetPath(locOptionsKey, false));
  EXPECT_STREQ(locRegistry.GetString("MapFolder", "none"), "maps\\\"my maps\"\n");
  EXPECT_EQ(locRegistry.GetInt("GridSize", 0), -123456);
  EXPECT_TRUE(locRegistry.GetBool("ShowGrid", false));
  // An exact comparison works because the eight bytes of the double are stored as they are, so 0.1
  // does not pass through decimal text.
  EXPECT_EQ(locRegistry.GetDouble("CameraSpeed", 5.0), 0.1);
  EXPECT_STREQ(locRegistry.GetString("Empty", "none"), "");
  EXPECT_EQ(locRegistry.GetValueType("MapFolder"), KC_Registry::TYPE_STRING);
  EXPECT_EQ(locRegistry.GetValueType("CameraSpeed"), KC_Registry::TYPE_BINARY);
  // The size counts the terminating zero: maps is 4, the backslash 1, my maps with its two quotes
  // 9 and the newline 1, which makes 15 plus 1.
  EXPECT_EQ(locRegistry.GetValueSize("MapFolder"), 16);
  EXPECT_EQ(locRegistry.GetValueSize("GridSize"), 4);
  EXPECT_EQ(locRegistry.GetValueSize("CameraSpeed"), 8);
  EXPECT_EQ(locRegistry.GetValueCount(), 5);

  // The key paths are kept as they are, in the current user's file.
  const std::string locText = ZavReadFile(OS_RegistryStore::GetFilePath(OS_REGISTRY_CURRENT_USER));
  EXPECT_NE(locText.find("\n[SOFTWARE\\Korvane\\ZAVEd\\Options]\n"), std::string::npos) << locText;
  EXPECT_NE(locText.find("\n[SOFTWARE\\Korvane]\n"), std::string::npos);
  // -123456 is 0xFFFE1DC0, and its bytes are stored lowest first as c0 1d fe ff. The 3 before the
  // colon is the value's type number.
  EXPECT_NE(locText.find("\"GridSize\"=3:hex:c01dfeff\n"), std::string::npos) << locText;
  OS_RegistryStore::SetFolder(nullptr);
}

TEST_F(KC_RegistryTest, IntegersAndBooleansShareTheirFourBytes)
{
  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetPath(locOptionsKey, true));
  ASSERT_TRUE(locRegistry.SetBool("On", true));
  ASSERT_TRUE(locRegistry.SetBool("Off", false));
  ASSERT_TRUE(locRegistry.SetInt("Seven", 7));
  ASSERT_TRUE(locRegistry.SetInt("Zero", 0));
  ASSERT_TRUE(locRegistry.SetDouble("Double", 2.5));
  // The defaults passed below are -1 and true, so Off, which must give 0 and false, cannot pass by
  // falling back to them. Seven reads as true although SetBool stores true as 1.
  const struct
  {
    const char* myName;
    int myInt;
    bool myBool;
  } locCases[] = {
    {"On", 1, true}, {"Off", 0, false}, {"Seven", 7, true}, {"Zero", 0, false},
    // Eight bytes are no integer: the defaults come back.
    {"Double", -1, true}, {"Missing", -1, true},
  };
  for (const auto& locCase : locCases)
  {
    EXPECT_EQ(locRegistry.GetInt(locCase.myName, -1), locCase.myInt) << locCase.myName;
    EXPECT_EQ(locRegistry.GetBool(locCase.myName, true), locCase.myBool) << locCase.myName;
  }
  EXPECT_EQ(locRegistry.GetDouble("Seven", -2.0), -2.0);
  EXPECT_STREQ(locRegistry.GetString("Seven", "dflt"), "dflt");
}

TEST_F(KC_RegistryTest, StringsMustStayBelow255Characters)
{
  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetPath(locOptionsKey, true));
  const std::string loc254(254, 'a');
  const std::string loc255(255, 'b');
  EXPECT_TRUE(locRegistry.SetString("Long", loc254.c_str()));
  // With its terminator, a text of 254 characters takes 255 bytes. The refused call must leave the
  // earlier value in place, which is why both use the name Long.
  EXPECT_FALSE(locRegistry.SetString("Long", loc255.c_str()));
  EXPECT_STREQ(locRegistry.GetString("Long", ""), loc254.c_str());
  KC_String locName, locText;
  EXPECT_TRUE(locRegistry.EnumValue(0, locName, locText));
  EXPECT_STREQ(locText, loc254.c_str());
}

TEST_F(KC_RegistryTest, RootKeyAcceptsOnlyTheFourRoots)
{
  KC_Registry locRegistry;
  EXPECT_EQ(locRegistry.GetRootKey(), KC_Registry::ROOT_LOCAL_MACHINE);
  // ROOT_USERS differs from the default root, so the loop would notice a refused call that fell
  // back to the default as well as one that took the bad number.
  ASSERT_TRUE(locRegistry.SetRootKey(KC_Registry::ROOT_USERS));
  for (uint32_t locRoot : {0u, 1u, 0x80000004u, 0x7FFFFFFFu, 0xFFFFFFFFu})
  {
    EXPECT_FALSE(locRegistry.SetRootKey(locRoot));
    EXPECT_EQ(locRegistry.GetRootKey(), KC_Registry::ROOT_USERS);
  }
  // Each root keeps its own keys.
  ASSERT_TRUE(locRegistry.CreateKey("SOFTWARE\\Korvane AB\\ZAVEd"));
  EXPECT_TRUE(locRegistry.KeyExists("SOFTWARE\\Korvane AB\\ZAVEd"));
  EXPECT_FALSE(locRegistry.KeyExists("SOFTWARE\\Korvane AB\\ZAVEd", KC_Registry::ROOT_LOCAL_MACHINE));
  EXPECT_TRUE(locRegistry.KeyExists("software\\KORVANE ab\\zaved", KC_Registry::ROOT_USERS));
}

TEST_F(KC_RegistryTest, EnumerationListsStringsAndSortedSubKeys)
{
  KC_Registry locRegistry;
  locRegistry.SetRootKey(KC_Registry::ROOT_CURRENT_USER);
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Korvane\\ZAVEd\\History", true));
  ASSERT_TRUE(locRegistry.SetString("File0", "maps/a"));
  ASSERT_TRUE(locRegistry.SetInt("Count", 2));
  ASSERT_TRUE(locRegistry.SetString("File1", "maps/b"));
  ASSERT_TRUE(locRegistry.SetString("file0", "maps/c"));  // names ignore case: replaces File0

  // Index 1 is Count, an integer: EnumValue returns false for it although index 2 still holds a
  // string. A false result therefore does not mark the end, and callers have to loop up to
  // GetValueCount. Replacing File0 through file0 keeps the slot and the first spelling of the
  // name.
  const struct
  {
    int myIndex;
    bool myFound;
    const char* myName;
    const char* myText;
  } locCases[] = {
    {0, true, "File0", "maps/c"}, {1, false, "", ""}, {2, true, "File1", "maps/b"}, {3, false, "", ""}, {-1, false, "", ""},
  };
  for (const auto& locCase : locCases)
  {
    KC_String locName = "unchanged", locText = "unchanged";
    EXPECT_EQ(locRegistry.EnumValue(locCase.myIndex, locName, locText), locCase.myFound) << locCase.myIndex;
    if (locCase.myFound)
    {
      EXPECT_STREQ(locName, locCase.myName);
      EXPECT_STREQ(locText, locCase.myText);
    }
  }
  EXPECT_EQ(locRegistry.GetValueCount(), 3);
  EXPECT_EQ(locRegistry.GetSubKeyCount(), 0);

  // History exists already from the first SetPath, and Deeper lands one level below it. The parent
  // then has four direct sub-keys, not five, and they come back in name order although History was
  // created first.
  for (const char* locKey : {"Commands", "Custom Colors", "Options", "History\\Deeper"})
    ASSERT_TRUE(locRegistry.CreateKey((std::string("SOFTWARE\\Korvane\\ZAVEd\\") + locKey).c_str()));
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Korvane\\ZAVEd", false));
  EXPECT_EQ(locRegistry.GetSubKeyCount(), 4);
  const char* const locSorted[] = {"Commands", "Custom Colors", "History", "Options"};
  for (int i = 0; i < 4; ++i)
  {
    KC_String locName;
    ASSERT_TRUE(locRegistry.EnumSubKey(i, locName));
    EXPECT_STREQ(locName, locSorted[i]);
  }
  KC_String locName;
  EXPECT_FALSE(locRegistry.EnumSubKey(4, locName));
}

TEST_F(KC_RegistryTest, KeysAndValuesAreCreatedAndDeleted)
{
  KC_Registry locRegistry;
  EXPECT_FALSE(locRegistry.SetPath("SOFTWARE\\Missing", false));
  // A failed SetPath leaves the path as it was: empty here, and the ZAVEd key in the second try
  // below.
  EXPECT_STREQ(locRegistry.GetPath(), "");
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Korvane AB\\ZAVEd", true));
  ASSERT_TRUE(locRegistry.SetInt("HardwareCheckVersion", 8));
  EXPECT_TRUE(locRegistry.ValueExists("hardwarecheckversion"));
  EXPECT_FALSE(locRegistry.SetPath("SOFTWARE\\Missing", false));
  EXPECT_STREQ(locRegistry.GetPath(), "SOFTWARE\\Korvane AB\\ZAVEd");
  EXPECT_TRUE(locRegistry.DeleteValue("HardwareCheckVersion"));
  EXPECT_FALSE(locRegistry.DeleteValue("HardwareCheckVersion"));
  EXPECT_FALSE(locRegistry.ValueExists("HardwareCheckVersion"));

  // A key with sub-keys stays; deleting a missing key succeeds.
  EXPECT_FALSE(locRegistry.DeleteKey("SOFTWARE\\Korvane AB"));
  EXPECT_TRUE(locRegistry.DeleteKey("SOFTWARE\\Korvane AB\\ZAVEd"));
  EXPECT_FALSE(locRegistry.KeyExists("SOFTWARE\\Korvane AB\\ZAVEd"));
  EXPECT_TRUE(locRegistry.DeleteKey("SOFTWARE\\Korvane AB\\ZAVEd"));
  EXPECT_TRUE(locRegistry.KeyExists("SOFTWARE\\Korvane AB"));
  // Writing into a deleted key fails: it is not created again.
  EXPECT_FALSE(locRegistry.SetInt("HardwareChecks", 1));
  EXPECT_TRUE(locRegistry.SetPath("", false));
  EXPECT_STREQ(locRegistry.GetPath(), "");
}

TEST_F(KC_RegistryTest, ValueOperationsWithoutAPathAssert)
{
  KC_Registry locRegistry;
  // The catcher records failed assertions, so the calls go on and return their fallbacks: false,
  // the caller's default, -1 and 0. Together the four calls must raise four assertions.
  ZavAssertCatcher locCatcher;
  EXPECT_FALSE(locRegistry.SetInt("x", 1));
  EXPECT_EQ(locRegistry.GetInt("x", 5), 5);
  EXPECT_EQ(locRegistry.GetValueCount(), -1);
  EXPECT_EQ(locRegistry.GetValueType("x"), 0);
  ASSERT_EQ(locCatcher.Count(), 4);
  EXPECT_EQ(locCatcher.Expressions()[0], "myCurrentPath.GetLength() > 0");
}

TEST_F(KC_RegistryTest, MalformedStoreLinesAreReportedAndTheFileKeptAside)
{
  const std::string locPath = OS_RegistryStore::GetFilePath(OS_REGISTRY_LOCAL_MACHINE);
  const std::string locBroken = "[SOFTWARE\\Good]\n\"Kept\"=1:\"yes\"\n\"Broken\"=3:hex:0\ngarbage line\n"
                                "[SOFTWARE\\Also]\n\"Int\"=3:hex:2a000000\n";
  {
    // The end of this block closes the stream, so the text is in the file before the registry
    // reads it. SetUp chose the folder before the file existed, so the store must read it later,
    // on use.
    std::ofstream locFile(locPath, std::ios::binary);
    locFile << locBroken;
  }
  class ErrorCapture : public KC_DebugListener
  {
  public:
    void Print(const char* aText) override { myText += aText; }
    std::string myText;
  } locErrors;
  locErrors.SetCompact(true);
  ASSERT_TRUE(KC_Debug::AddErrorListener(&locErrors));

  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Good", false));
  EXPECT_STREQ(locRegistry.GetString("Kept", ""), "yes");
  EXPECT_FALSE(locRegistry.ValueExists("Broken"));
  EXPECT_NE(locErrors.myText.find("2 malformed line(s), the first at line 3"), std::string::npos) << locErrors.myText;
  EXPECT_EQ(ZavReadFile(locPath + ".bad"), locBroken);

  // The good values survive the next write.
  ASSERT_TRUE(locRegistry.SetString("New", "value"));
  OS_RegistryStore::Forget();
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Also", false));
  EXPECT_EQ(locRegistry.GetInt("Int", 0), 42);
  KC_Debug::RemoveErrorListener(&locErrors);
}

TEST_F(KC_RegistryTest, ValuesWithoutBytesReadAsEmpty)
{
  // A store file may hold values of no bytes at all; they read as empty
  // strings or as missing numbers, never as a copy from nowhere.
  const std::string locPath = OS_RegistryStore::GetFilePath(OS_REGISTRY_LOCAL_MACHINE);
  {
    std::ofstream locFile(locPath, std::ios::binary);
    // Four values with no bytes, of types 4, 3, 1 and 3. Only Name has the string type, so it
    // alone reads as an empty string instead of the default, and it alone is listed by EnumValue.
    locFile << "[SOFTWARE\\Empty]\n\"Count\"=4:hex:\n\"Flag\"=3:hex:\n\"Name\"=1:hex:\n\"Wide\"=3:hex:\n";
  }
  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Empty", false));
  EXPECT_TRUE(locRegistry.ValueExists("Count"));
  EXPECT_EQ(locRegistry.GetValueSize("Count"), 0);
  EXPECT_EQ(locRegistry.GetValueType("Count"), 4);
  EXPECT_EQ(locRegistry.GetInt("Count", 17), 17);
  EXPECT_EQ(locRegistry.GetBool("Flag", true), true);
  EXPECT_EQ(locRegistry.GetDouble("Wide", 2.5), 2.5);
  EXPECT_STREQ(locRegistry.GetString("Name", "default"), "");
  EXPECT_STREQ(locRegistry.GetString("Count", "default"), "default");
  KC_String locName;
  KC_String locText("stale");
  bool locFoundName = false;
  for (int i = 0; i < locRegistry.GetValueCount(); ++i)
  {
    if (locRegistry.EnumValue(i, locName, locText))
    {
      EXPECT_STREQ(locName, "Name");
      EXPECT_STREQ(locText, "");
      locFoundName = true;
    }
  }
  EXPECT_TRUE(locFoundName);
}

TEST_F(KC_RegistryTest, ComputerNameComesFromTheRegistryOrTheHost)
{
  KC_String locHost;
  KC_GetComputerName(locHost);
  ASSERT_FALSE(locHost.IsEmpty());
  KC_String locName;
  // The fresh store has no ComputerName value, so the host's name is the answer. Once the value
  // exists under the default root, it wins over the host.
  KC_GetComputerNameFromRegistry(locName);
  EXPECT_STREQ(locName, locHost);

  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetPath("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", true));
  ASSERT_TRUE(locRegistry.SetString("ComputerName", "MAPSTATION"));
  KC_GetComputerNameFromRegistry(locName);
  EXPECT_STREQ(locName, "MAPSTATION");
}

TEST_F(KC_RegistryTest, DamagedStoreFilesAreReadOrReportedLineByLine)
{
  ZavScratchFolder locScratch;
  ASSERT_FALSE(locScratch.Path().empty());
  OS_RegistryStore::SetFolder(locScratch.Path().c_str());
  const std::string locPath = OS_RegistryStore::GetFilePath(OS_REGISTRY_LOCAL_MACHINE);
  // The intact text mixes a comment, quoted strings with escapes, and hex data: 07000000 is the
  // integer 7, 9a9999999999b93f is the double 0.1, and Empty has no bytes.
  const std::string locGood = "; Registry values\n[SOFTWARE\\Korvane AB\\ZAVEd]\n\"HardwareCheckVersion\"=3:hex:07000000\n"
                              "\"Name\"=1:\"Zav \\\"ed\\\"\"\n\"Speed\"=3:hex:9a9999999999b93f\n\"Empty\"=4:hex:\n"
                              "[SOFTWARE\\Korvane AB\\Zavrona]\n\"InstallPath\"=1:\"C:\\\\Games\\\\Zav\"\n";
  ZavDamageTally locTally;
  ZavForEachDamagedCopy(locGood, 256, 1000, [&](const std::string& aBad, const std::string& aWhat) {
    ++locTally.myTried;
    {
      std::ofstream locFile(locPath, std::ios::binary | std::ios::trunc);
      locFile << aBad;
    }
    // Without Forget the store could answer from the previous copy. The capture starts before the
    // first read, so locLog holds the errors of this copy alone.
    OS_RegistryStore::Forget();
    ZavDebugCapture locLog;
    KC_Registry locRegistry;
    for (const char* locKey : {"SOFTWARE\\Korvane AB\\ZAVEd", "SOFTWARE\\Korvane AB\\Zavrona", "SOFTWARE"})
    {
      if (!locRegistry.SetPath(locKey, false))
        continue;
      KC_String locName, locText;
      for (int i = 0; i < locRegistry.GetValueCount(); ++i)
        locRegistry.EnumValue(i, locName, locText);
      for (int i = 0; i < locRegistry.GetSubKeyCount(); ++i)
        locRegistry.EnumSubKey(i, locName);
      for (const char* locValue : {"HardwareCheckVersion", "Name", "Speed", "Empty", "InstallPath"})
      {
        locRegistry.GetString(locValue, "");
        locRegistry.GetInt(locValue, 0);
        locRegistry.GetDouble(locValue, 0.0);
        locRegistry.GetValueSize(locValue);
      }
    }
    if (locLog.Errors().empty())
      ++locTally.myAccepted;
    else
      ++locTally.myRefused;
    (void)aWhat;
  });
  locTally.Print("registry store (files with a malformed line count as refused)");
  OS_RegistryStore::SetFolder(myDir.Path().c_str());
  EXPECT_GT(locTally.myRefused, 0);
  EXPECT_GT(locTally.myAccepted, 0);
}

TEST_F(KC_RegistryTest, RegressionInputs)
{
  const std::string locPath = OS_RegistryStore::GetFilePath(OS_REGISTRY_LOCAL_MACHINE);
  {
    std::ofstream locFile(locPath, std::ios::binary);
    // The stored input must follow the rules for values without bytes: numbers fall back to their
    // defaults, while Name reads as an empty string and not as x.
    locFile << ZavReadFile(ZavRegressionFile("registry/empty_values.reg"));
  }
  KC_Registry locRegistry;
  ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Empty", false));
  EXPECT_EQ(locRegistry.GetInt("Count", 3), 3);
  EXPECT_EQ(locRegistry.GetBool("Flag", true), true);
  EXPECT_STREQ(locRegistry.GetString("Name", "x"), "");
}
