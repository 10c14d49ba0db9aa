/*
 * Checks how KC_SystemPaths joins a desktop folder, a documents name and a sub path, and where the
 * desktop folders come from. The fixture clears the XDG variables and points HOME into a fresh
 * temporary folder, so the expected paths can be built from that folder alone. The tests add
 * variables or a settings file, call Init with the two names and compare the returned strings.
 * Init and the environment are shared by the whole process, so they are set up anew before a path
 * is asked for.
 */
#include "kc_systempaths.h"

#include "os_file.h"
#include "os_paths.h"
#include "zav_testutil.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // A missing path and a plain file both give false; locInfo is read only after the call has
  // succeeded.
  bool locIsFolder(const std::string& aPath)
  {
    OS_FileStat locInfo;
    return OS_FileStatPath(aPath.c_str(), &locInfo) && locInfo.myIsDirectory;
  }

  // Points the desktop's folders into a fresh folder for one test.
  class KC_SystemPathsTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // Values inherited from the machine running the tests could otherwise replace the defaults
      // below HOME.
      for (const char* locName : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_PUBLICSHARE_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                  "XDG_CONFIG_HOME"})
        unsetenv(locName);
      setenv("HOME", myHome.Path().c_str(), 1);
    }
    ZavTempDir myHome;
  };
}

TEST_F(KC_SystemPathsTest, FoldersJoinShellFolderDocumentsNameAndSubPath)
{
  setenv("XDG_DOCUMENTS_DIR", (myHome.Path() + "/My Docs").c_str(), 1);
  KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
  EXPECT_STREQ(KC_SystemPaths::GetAppName(), "ZavEd");
  const std::string locHome = myHome.Path();
  const struct
  {
    // The pointer type picks the two-argument form; GetUserDocumentsPath also has one that returns
    // the string.
    bool (*myFunction)(KC_String&, const char*);
    const char* mySubPath;
    // A sub path is appended as it stands, backslash included, and nullptr adds not even a slash.
    std::string myExpected;
  } locCases[] = {
    {&KC_SystemPaths::GetUserDocumentsPath, "debug\\", locHome + "/My Docs/Zavrona Tools/debug\\"},
    {&KC_SystemPaths::GetUserDocumentsPath, nullptr, locHome + "/My Docs/Zavrona Tools"},
    {&KC_SystemPaths::GetCommonDocumentsPath, "Mods\\", locHome + "/Public/Zavrona Tools/Mods\\"},
    {&KC_SystemPaths::GetLocalAppDataPath, "Profiles\\", locHome + "/.local/share/Zavrona Tools/Profiles\\"},
    {&KC_SystemPaths::GetCommonAppDataPath, "KsvThumbs", locHome + "/.cache/Zavrona Tools/KsvThumbs"},
  };
  for (const auto& locCase : locCases)
  {
    KC_String locPath;
    ASSERT_TRUE(locCase.myFunction(locPath, locCase.mySubPath));
    EXPECT_EQ(std::string(locPath.GetString()), locCase.myExpected);
  }
  // The shell folders are created; what lies below them is the caller's.
  EXPECT_TRUE(locIsFolder(locHome + "/My Docs"));
  EXPECT_TRUE(locIsFolder(locHome + "/Public"));
  EXPECT_FALSE(locIsFolder(locHome + "/My Docs/Zavrona Tools"));
  EXPECT_EQ(std::string(KC_SystemPaths::GetUserDocumentsPath("debug\\").GetString()),
            locHome + "/My Docs/Zavrona Tools/debug\\");
}

TEST_F(KC_SystemPathsTest, DocumentsNameDefaultsToTheAppNameAndMayBeEmpty)
{
  const std::string locDocuments = myHome.Path() + "/Documents";
  KC_SystemPaths::Init("ZavEd", nullptr);
  KC_String locPath;
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locPath, "x"));
  EXPECT_EQ(std::string(locPath.GetString()), locDocuments + "/ZavEd/x");

  KC_SystemPaths::Init("ZavEd", "");
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locPath, "x"));
  EXPECT_EQ(std::string(locPath.GetString()), locDocuments + "/x");
  // Empty name and null sub path leave the bare shell folder, while the empty sub path below still
  // adds the slash.
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locPath, nullptr));
  EXPECT_EQ(std::string(locPath.GetString()), locDocuments);
  EXPECT_EQ(std::string(KC_SystemPaths::GetUserDocumentsPath("").GetString()), locDocuments + "/");
}

TEST_F(KC_SystemPathsTest, DocumentsFolderComesFromTheDesktopSettings)
{
  const std::string locConfig = myHome.Path() + "/.config";
  ASSERT_TRUE(OS_CreateFolders(locConfig.c_str()));
  {
    // The inner scope closes the stream, so the text is on disk before the path is looked up.
    std::ofstream locFile(locConfig + "/user-dirs.dirs");
    locFile << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  }
  KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
  KC_String locPath;
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locPath, "debug/"));
  EXPECT_EQ(std::string(locPath.GetString()), myHome.Path() + "/Dokumente/Zavrona Tools/debug/");

  // A relative folder in the environment is not a folder of the desktop.
  setenv("XDG_DOCUMENTS_DIR", "relative/is/ignored", 1);
  // The lookup goes on to the settings file, hence Dokumente and not the default Documents.
  ASSERT_TRUE(KC_SystemPaths::GetUserDocumentsPath(locPath, nullptr));
  EXPECT_EQ(std::string(locPath.GetString()), myHome.Path() + "/Dokumente/Zavrona Tools");
}

TEST_F(KC_SystemPathsTest, FixedSizeFormIsCutAt259Characters)
{
  setenv("XDG_DOCUMENTS_DIR", (myHome.Path() + "/Documents").c_str(), 1);
  KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
  const std::string locLong(400, 'd');
  // 260 counts the terminating zero, which leaves 259 characters; the 400 of the sub path overrun
  // that alone.
  KC_StaticString<260> locPath = KC_SystemPaths::GetUserDocumentsPath(locLong.c_str());
  EXPECT_EQ(locPath.GetLength(), 259);
  EXPECT_EQ(std::string(locPath.GetString()).find(myHome.Path() + "/Documents/Zavrona Tools/ddd"), 0u);
}

TEST_F(KC_SystemPathsTest, LongNamesAssert)
{
  const std::string loc128(128, 'n');
  ZavAssertCatcher locCatcher;
  KC_SystemPaths::Init(loc128.c_str(), "ok");
  KC_SystemPaths::Init("ok", loc128.c_str());
  // Both must be there before they are indexed. They are matched as source text, so renaming a
  // parameter of Init changes them.
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[0], "strlen(anAppName) < APPNAMESIZE");
  EXPECT_EQ(locCatcher.Expressions()[1], "strlen(aDocumentsPathName) < APPNAMESIZE");
}
