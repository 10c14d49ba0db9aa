/*
 * Tests for the settings manager, which merges compiled default settings with what the registry
 * store holds. The fixture writes a type file and a configuration to a temporary folder, compiles
 * them and hands the commands and options found there to Create. Changes made through the manager
 * reach the store with Persist. Restart tests then call Destroy, make the store forget its memory
 * and create the manager again, so the values must come from the file. ReadKey looks at that file
 * through a separate Python reader and not through the classes under test.
 */
#include "edc_settingsmanager.h"

#include "edc_registry.h"
#include "os_registrystore.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_debugcapture.h"
#include "zav_silentprogress.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
  // Root of all keys used here; the manager keeps Options, Commands, History and Custom Colors
  // below it.
  const char* const locRoot = "SOFTWARE\\Korvane\\ZAVEd";

  // The defaults matter as much as the fields. A shortcut or gesture of -1 means none is set, and
  // the texts in DefaultOptions cover the forms the option parser has to tell apart.
  const char* const locTypes = R"(CLASS CommandConfig
{
	NUMBER myShortcutKey -1
	NUMBER myShiftFlag 0
	NUMBER myCtrlFlag 0
	NUMBER myGestureId -1
	TEXT myCommandGUIName "none"
	NUMBER myOnlyInternalCommandFlag 0
}

CLASS ToolOrCommand
{
	CommandConfig myCommand
}

CLASS ToolsAndCommands
{
	ToolOrCommand myUndoCommand
	ToolOrCommand myDeleteCommand
	ToolOrCommand myInternalCommand
	ToolOrCommand myPaintToHeightTool
}

CLASS DefaultOptions
{
	TEXT myUpperFlag "TRUE"
	TEXT myIntOne "1"
	TEXT myBig "1e5"
	TEXT myHalf "0.5"
	TEXT myZeroPointZero "0.0"
	TEXT myDotZero ".0"
	TEXT myTwoAndAHalf "2.5"
	TEXT myLetters "abc"
	TEXT myNo "no"
	TEXT myTargetHeight "12.25"
}
)";

  // Fields that are not listed keep the default of their type, so the empty myDefaultOptions
  // yields all ten texts above. The commands cover Ctrl, no modifier, Shift with a gesture, and a
  // command marked as internal.
  const char* const locConfig = R"(INCLUDE editor.velmtype

ToolsAndCommands myToolsAndCommands
{
	myUndoCommand
	{
		myCommand
		{
			myShortcutKey 90
			myCtrlFlag 1
			myCommandGUIName "Undo"
		}
	}
	myDeleteCommand
	{
		myCommand
		{
			myShortcutKey 46
			myCommandGUIName "Delete"
		}
	}
	myInternalCommand
	{
		myCommand
		{
			myOnlyInternalCommandFlag 1
		}
	}
	myPaintToHeightTool
	{
		myCommand
		{
			myShortcutKey 186
			myShiftFlag 1
			myGestureId 3
			myCommandGUIName "Paint to height"
		}
	}
}

DefaultOptions myDefaultOptions
{
}
)";

  // Counts what the manager reports.
  class CountingProgress : public ZavSilentProgress
  {
  public:
    void StepTask() override { ++myTaskSteps; }
    // The text is copied into a string, so the caller's buffer need not outlive the call.
    void SetTaskText(const char* aText) override { myTaskTexts.push_back(aText); }
    void StepSubTask() override { ++mySubTaskSteps; }
    void SetSubTaskText(const char* aText) override { mySubTaskTexts.push_back(aText); }

    int myTaskSteps = 0;
    int mySubTaskSteps = 0;
    std::vector<std::string> myTaskTexts;
    std::vector<std::string> mySubTaskTexts;
  };

  class EDC_SettingsManagerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The store is redirected before anything else, so that no test touches the settings of the
      // user running it.
      OS_RegistryStore::SetFolder(myDir.File("registry").c_str());
      std::ofstream(myDir.File("editor.velmtype")) << locTypes;
      std::ofstream(myDir.File("zaved.velm")) << locConfig;
      const std::filesystem::path locOld = std::filesystem::current_path();
      // The configuration names its include without a folder, so the compiler has to run with the
      // temporary folder as current directory.
      std::filesystem::current_path(myDir.Path());
      const bool locCompiled = VelmCompiler::Compile(mySpace, "zaved.velm", &myTypes, nullptr);
      // Restored before the result is checked, because a failed ASSERT leaves SetUp at once and
      // would keep the process in the temporary folder.
      std::filesystem::current_path(locOld);
      ASSERT_TRUE(locCompiled);
      myCommands = mySpace.FindInstance("myToolsAndCommands", true);
      myOptions = mySpace.FindInstance("myDefaultOptions", true);
      ASSERT_TRUE(myCommands && myOptions);
    }
    void TearDown() override
    {
      // The manager goes first, while the store still points at the test's folder. Destroy also
      // runs after tests that never created a manager, so it has to accept that.
      EDC_SettingsManager::Destroy();
      OS_RegistryStore::SetFolder(nullptr);
    }

    // Not called from SetUp, because some tests fill the store first or need to run without a
    // manager.
    EDC_SettingsManager* Create(EDC_IProgress* aProgress = nullptr)
    {
      return EDC_SettingsManager::Create(locRoot, myCommands, myOptions, aProgress);
    }

    // The values of one key as the independent reader of the store file sees
    // them, as "name=type:text" lines.
    std::string ReadKey(const std::string& aSubKey)
    {
      // The reader prints each value as a name with its type number and content, for instance
      // "myCtrlFlag": [3, "01000000"]. Binary content appears as hex digits, and a key without
      // values as {}.
      const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                    "/editors/zaved2/zaved/editorcommon/registry_store_reader.py";
      // An empty sub-key reads the root itself. The single quotes keep the shell from treating the
      // backslashes in the key as escapes.
      const std::string locCommand = "/usr/bin/python3 " + locScript + " '" +
                                     OS_RegistryStore::GetFilePath(OS_REGISTRY_CURRENT_USER) + "' '" + locRoot +
                                     (aSubKey.empty() ? "" : "\\" + aSubKey) + "'";
      int locStatus = -1;
      const std::string locOut = ZavRunCommand(locCommand, &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavTempDir myDir;
    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    VelmType* myCommands = nullptr;
    VelmType* myOptions = nullptr;
  };
}

TEST_F(EDC_SettingsManagerTest, AnEmptyStoreGetsEveryDefault)
{
  CountingProgress locProgress;
  // Creating the manager on an empty store also writes the defaults, so the file can be read below
  // without calling Persist.
  EDC_SettingsManager* locManager = Create(&locProgress);
  ASSERT_NE(locManager, nullptr);
  EXPECT_EQ(EDC_SettingsManager::GetInstance(), locManager);
  EXPECT_EQ(locProgress.myTaskTexts.front(), "Initializing settingsmanager...");
  EXPECT_EQ(locProgress.myTaskSteps, 1);

  // Every default option is a text value; the internal command has no key.
  const std::string locOptions = ReadKey("Options");
  for (const char* locValue : {"\"myUpperFlag\": [1, \"TRUE\"]", "\"myIntOne\": [1, \"1\"]",
                               "\"myBig\": [1, \"1e5\"]", "\"myHalf\": [1, \"0.5\"]"})
    EXPECT_NE(locOptions.find(locValue), std::string::npos) << locValue << " in " << locOptions;
  const std::string locUndo = ReadKey("Commands\\myUndoCommand");
  // Type 3 is binary, written low byte first: 5a000000 is 0x5A, the 90 of the configuration. The
  // gesture was not configured, so its default -1 appears as ffffffff.
  EXPECT_NE(locUndo.find("\"myShortcutKey\": [3, \"5a000000\"]"), std::string::npos) << locUndo;
  EXPECT_NE(locUndo.find("\"myCtrlFlag\": [3, \"01000000\"]"), std::string::npos) << locUndo;
  EXPECT_NE(locUndo.find("\"myGestureId\": [3, \"ffffffff\"]"), std::string::npos) << locUndo;
  EXPECT_NE(locUndo.find("\"myCommandGUIName\": [1, \"Undo\"]"), std::string::npos) << locUndo;
  // The internal command still has a key, but no values and no record in the manager: of four
  // commands three can be found.
  EXPECT_EQ(ReadKey("Commands\\myInternalCommand"), "{}\n");
  EXPECT_EQ(locManager->GetConfigs().Count(), 3);
  EXPECT_EQ(locManager->FindConfig("myInternalCommand"), nullptr);
  EDC_Registry locRegistry;
  locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
  // The two keys exist from the start, even with no history and no colours in them.
  EXPECT_TRUE(locRegistry.KeyExists("SOFTWARE\\Korvane\\ZAVEd\\History"));
  EXPECT_TRUE(locRegistry.KeyExists("SOFTWARE\\Korvane\\ZAVEd\\Custom Colors"));
}

// Each stored text becomes an option of the type its text shows.
TEST_F(EDC_SettingsManagerTest, OptionTextsClassifyByTheirForm)
{
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  // An option has one type at most. DROPPED stands for a text that gives no option, so all three
  // getters refuse it.
  enum Kind { FLAG, FLOAT, INT, DROPPED };
  struct Case
  {
    const char* myName;
    Kind myKind;
    double myValue;
  } const locCases[] = {
    {"myUpperFlag", FLAG, 1},        // TRUE in capitals
    {"myNo", FLAG, 0},               // "no" is false
    {"myIntOne", INT, 1},            // the digit 1 is an int, not a flag
    {"myHalf", FLOAT, 0.5},
    {"myZeroPointZero", FLOAT, 0},   // 0.0: a float zero
    {"myDotZero", INT, 0},           // .0: an int zero
    {"myTwoAndAHalf", FLOAT, 2.5},
    {"myLetters", INT, 0},           // no digits: an int zero
    {"myBig", DROPPED, 0},           // 1e5 is none of them
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    bool locFlag = false;
    float locFloat = -1;
    int locInt = -1;
    // Each name is asked for in all three types, since a getter must also refuse an option of
    // another type. The results start at values that make an untouched variable recognisable where
    // a float or an integer is expected.
    EXPECT_EQ(locManager->GetBool(locCase.myName, locFlag), locCase.myKind == FLAG);
    EXPECT_EQ(locManager->GetFloat(locCase.myName, locFloat), locCase.myKind == FLOAT);
    EXPECT_EQ(locManager->GetInt(locCase.myName, locInt), locCase.myKind == INT);
    if (locCase.myKind == FLAG)
    {
      EXPECT_EQ(locFlag, locCase.myValue != 0);
    }
    if (locCase.myKind == FLOAT)
    {
      EXPECT_FLOAT_EQ(locFloat, (float)locCase.myValue);
    }
    if (locCase.myKind == INT)
    {
      EXPECT_EQ(locInt, (int)locCase.myValue);
    }
  }
  // Lookups are case-sensitive.
  bool locFlag = false;
  EXPECT_FALSE(locManager->GetBool("myupperflag", locFlag));
}

TEST_F(EDC_SettingsManagerTest, PersistWritesNumbersInTheCLocale)
{
  // German uses a decimal comma. Number routines that follow the locale would read "12.25" as 12
  // and write "0,500000", which the next start could not read as a fraction.
  ZavTempDir locLocaleDir;
  if (!ZavUseGermanLocale(locLocaleDir))
    GTEST_SKIP() << "no German locale";
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  // Read under the German locale, the stored "12.25" keeps its fraction.
  float locHeight = 0;
  ASSERT_TRUE(locManager->GetFloat("myTargetHeight", locHeight));
  EXPECT_FLOAT_EQ(locHeight, 12.25f);
  locManager->SetFloat("myHalf", 0.5f);
  // The name is not among the defaults, so setting it adds a new option, which Persist stores with
  // the others.
  locManager->SetInt("myNewInt", -7);
  locManager->SetBool("myUpperFlag", false);
  // Persist writes all known options, not just changed ones: the untouched "12.25" becomes
  // "12.250000". "1e5" gave no option and so stays in the store as it was.
  ASSERT_TRUE(locManager->Persist());
  // Back to the plain locale once the writing is done.
  setlocale(LC_ALL, "C");
  const std::string locOptions = ReadKey("Options");
  for (const char* locValue : {"\"myHalf\": [1, \"0.500000\"]", "\"myTargetHeight\": [1, \"12.250000\"]",
                               "\"myNewInt\": [1, \"-7\"]", "\"myUpperFlag\": [1, \"false\"]",
                               "\"myBig\": [1, \"1e5\"]"})
    EXPECT_NE(locOptions.find(locValue), std::string::npos) << locValue << " in " << locOptions;
}

TEST_F(EDC_SettingsManagerTest, AStoredShortcutWinsOverAChangedDefault)
{
  {
    // The store is filled before the manager exists, as an earlier session would have left it.
    EDC_Registry locRegistry;
    locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
    ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Korvane\\ZAVEd\\Commands\\myDeleteCommand", true));
    ASSERT_TRUE(locRegistry.WriteInt("myShortcutKey", 68));
    ASSERT_TRUE(locRegistry.WriteInt("myShiftFlag", 5));  // any non-zero is true
    // A command the configuration no longer lists still gets its record.
    ASSERT_TRUE(locRegistry.SetPath("SOFTWARE\\Korvane\\ZAVEd\\Commands\\myOldCommand", true));
    ASSERT_TRUE(locRegistry.WriteInt("myShortcutKey", 13));
  }
  // Commands that have a key in the store are taken from there; the others come from the
  // configuration.
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  EDC_ShortcutConfig* locDelete = locManager->FindConfig("myDeleteCommand");
  ASSERT_NE(locDelete, nullptr);
  EXPECT_EQ(locDelete->myShortcutKey, 68);
  EXPECT_TRUE(locDelete->myShiftFlag);
  EXPECT_STREQ(locDelete->myKeyText, "D");
  // The stored record is used as it is, without filling gaps from the configuration: the missing
  // name reads "<empty>" and not "Delete", and the missing gesture is -1.
  EXPECT_STREQ(locDelete->myCommandGUIName, "<empty>");
  EXPECT_EQ(locDelete->myGestureId, -1);
  EDC_ShortcutConfig* locOld = locManager->FindConfig("myOldCommand");
  ASSERT_NE(locOld, nullptr);
  // The record is built from the store alone, and the key text is derived from the code: 13 gives
  // RETURN.
  EXPECT_STREQ(locOld->myKeyText, "RETURN");
  EDC_ShortcutConfig* locPaint = locManager->FindConfig("myPaintToHeightTool");
  ASSERT_NE(locPaint, nullptr);
  EXPECT_EQ(locPaint->myShortcutKey, 186);
  EXPECT_STREQ(locPaint->myKeyText, "OEM_1");
  EXPECT_EQ(locPaint->myGestureId, 3);
}

TEST_F(EDC_SettingsManagerTest, ShortcutInUseNeedsTheExactModifiers)
{
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  // The arguments are key code, Shift and Ctrl. Key 186 is configured with Shift, so it counts as
  // free without it; key 90 has Ctrl, so adding Shift makes it a different shortcut.
  EXPECT_TRUE(locManager->IsShortcutUsed(186, true, false));
  EXPECT_FALSE(locManager->IsShortcutUsed(186, false, false));
  EXPECT_TRUE(locManager->IsShortcutUsed(90, false, true));
  EXPECT_FALSE(locManager->IsShortcutUsed(90, true, true));
}

TEST(EDC_SettingsManagerKeys, KeyNames)
{
  // Codes outside the key range, such as -1 and 300, and gaps inside it share one answer. 48, 58
  // and 63 give the character with that ASCII code, but 64 does not. Windows has two names each
  // for 21, 25 and 146, and the table fixes which one is returned.
  struct Case
  {
    int myCode;
    const char* myName;
  } const locCases[] = {
    {-1, "UNDEFINED"}, {300, "UNDEFINED"}, {65, "A"}, {13, "RETURN"}, {48, "0"}, {58, ":"}, {63, "?"},
    {21, "KANA"}, {25, "KANJI"}, {146, "OEM_NEC_EQUAL"}, {96, "NUMPAD0"}, {187, "OEM_PLUS"}, {227, "ICO_HELP"},
    {254, "OEM_CLEAR"}, {0, "UNDEFINED"}, {64, "UNDEFINED"}, {140, "UNDEFINED"}, {200, "UNDEFINED"},
    {255, "UNDEFINED"}, {123, "F12"}, {18, "MENU"}, {33, "PRIOR"}, {44, "SNAPSHOT"},
  };
  for (const Case& locCase : locCases)
    EXPECT_STREQ(EDC_SettingsManager::GetKeyName(locCase.myCode), locCase.myName) << locCase.myCode;
}

TEST_F(EDC_SettingsManagerTest, HistoryListsKeepTheLastTwenty)
{
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  // Five more than a list holds. The oldest entries drop out, so map1 to map5 are lost and index 0
  // is map6.
  for (int i = 1; i <= 25; ++i)
    ASSERT_TRUE(locManager->AddToHistoryList("OpenDlgHistory", ("map" + std::to_string(i)).c_str()));
  KC_CircularArray<KC_String>* locList = nullptr;
  ASSERT_TRUE(locManager->GetHistoryList("OpenDlgHistory", locList));
  ASSERT_EQ(locList->Count(), 20);
  EXPECT_STREQ((*locList)[0], "map6");
  EXPECT_STREQ((*locList)[19], "map25");
  // An unknown name is reported as false and does not create a list.
  EXPECT_FALSE(locManager->GetHistoryList("NoSuchList", locList));
  ASSERT_TRUE(locManager->Persist());
  const std::string locHistory = ReadKey("History\\OpenDlgHistory");
  // Entries are stored under their position, 0 to 19, so the numbers restore the order on the next
  // start. A value named 20 would mean that the limit was not kept.
  EXPECT_NE(locHistory.find("\"0\": [1, \"map6\"]"), std::string::npos) << locHistory;
  EXPECT_NE(locHistory.find("\"19\": [1, \"map25\"]"), std::string::npos) << locHistory;
  EXPECT_EQ(locHistory.find("\"20\""), std::string::npos) << locHistory;

  // A new start reads them back in order.
  EDC_SettingsManager::Destroy();
  // Without this the new manager could be served from the store's memory, and the test would say
  // nothing about the file.
  OS_RegistryStore::Forget();
  locManager = Create();
  ASSERT_NE(locManager, nullptr);
  // The list is asked for again, because the earlier pointer came from the manager that has been
  // destroyed.
  ASSERT_TRUE(locManager->GetHistoryList("OpenDlgHistory", locList));
  ASSERT_EQ(locList->Count(), 20);
  EXPECT_STREQ((*locList)[0], "map6");
  EXPECT_STREQ((*locList)[19], "map25");
}

TEST_F(EDC_SettingsManagerTest, CustomColorsAndChangedShortcutsSurviveARestart)
{
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  ASSERT_TRUE(locManager->AddCustomColor("Custom0", 0x00FF8040u));
  ASSERT_TRUE(locManager->AddCustomColor("Custom1", 0x00000001u));
  // FindConfig returns the manager's own record, so writing through the pointer is enough for
  // Persist to store the new key.
  locManager->FindConfig("myUndoCommand")->myShortcutKey = 89;
  ASSERT_TRUE(locManager->Persist());
  EDC_SettingsManager::Destroy();
  OS_RegistryStore::Forget();
  locManager = Create();
  ASSERT_NE(locManager, nullptr);
  KC_GrowingArray<int> locColors(16, 16);
  locManager->GetCustomColors(locColors);
  ASSERT_EQ(locColors.Count(), 2);
  EXPECT_EQ(locColors[0], 0x00FF8040);
  EXPECT_EQ(locColors[1], 1);
  // The configuration passed to Create still says 90; the stored 89 takes precedence.
  EXPECT_EQ(locManager->FindConfig("myUndoCommand")->myShortcutKey, 89);
  locManager->ClearCustomColors();
  // Emptied by hand, so that the count shows just what the second call delivers.
  locColors.RemoveAll();
  locManager->GetCustomColors(locColors);
  EXPECT_EQ(locColors.Count(), 0);
}

TEST_F(EDC_SettingsManagerTest, ResetGuiRemovesWindowValuesAndKeepsOptions)
{
  EDC_SettingsManager* locManager = Create();
  ASSERT_NE(locManager, nullptr);
  // 0.75 differs from the default 0.5, so a reset that also touched the options would show.
  locManager->SetFloat("myHalf", 0.75f);
  ASSERT_TRUE(locManager->Persist());
  {
    EDC_Registry locRegistry;
    locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
    ASSERT_TRUE(locRegistry.SetPath(locRoot, false));
    // A window value lies directly under the root key, while the options have a sub-key of their
    // own. That separation lets the reset clear one and leave the other.
    ASSERT_TRUE(locRegistry.WriteInt("MainFrameSizeX", 800));
  }
  // Despite the name, options that have been changed keep their values here.
  ASSERT_TRUE(locManager->ResetToDefaults(myCommands, myOptions));
  EDC_Registry locRegistry;
  locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
  ASSERT_TRUE(locRegistry.SetPath(locRoot, false));
  EXPECT_FALSE(locRegistry.ValueExists("MainFrameSizeX"));
  float locHalf = 0;
  ASSERT_TRUE(locManager->GetFloat("myHalf", locHalf));
  EXPECT_FLOAT_EQ(locHalf, 0.75f);
}

TEST_F(EDC_SettingsManagerTest, WithoutAnInstanceGetInstanceAsserts)
{
  ZavAssertCatcher locCatcher;
  // Asking too early is a caller error: it asserts, then returns null and does not create a
  // manager.
  EXPECT_EQ(EDC_SettingsManager::GetInstance(), nullptr);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "ourInstance");
}
