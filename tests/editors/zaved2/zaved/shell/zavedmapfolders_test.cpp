// The project dialogs' map folders: the name rule, deleting an old map's
// folders only when both can go (a missing cinematics folder counts as
// deleted), recreating them empty for Save As, and the Open Map list with its
// "YYYY-MM-DD  HH:MM" times. Also the desktop depths the editor accepts and
// the manual's topic pages.
#include "czavedapp.h"
#include "kf_file.h"
#include "zavedguiutils.h"
#include "zavedmapfolders.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
  // Parent folders are made first because an ofstream opens no file in a missing folder. The
  // stream is a temporary, so the file is written and closed when the call returns. A file already
  // there is cut back to the single "x".
  void Touch(const std::string& aPath)
  {
    fs::create_directories(fs::path(aPath).parent_path());
    std::ofstream(aPath) << "x";
  }

  // Moves the whole process into a fresh temporary folder, so the tests can use short relative
  // paths such as "maps/old". Declare it first in a test: every relative path after it depends on
  // it.
  struct InFolder
  {
    InFolder() : myOld(fs::current_path()) { fs::current_path(myDir.Path()); }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time myDir goes.
    ~InFolder() { fs::current_path(myOld); }
    ZavTempDir myDir;
    fs::path myOld;
  };
}

TEST(ZavedMapFolders, TheNameRule)
{
  // Valid names are made of ASCII letters, digits, '_' and '-'. A dot, a blank, a tab, a path
  // separator, a letter outside ASCII and the empty name are refused.
  struct
  {
    const char* myName;
    bool myValid;
  } const locCases[] = {
    {"test_map", true}, {"Map-2", true}, {"A", true}, {"z9_-", true},
    {"a b", false}, {"map.velm", false}, {"", false}, {"../x", false}, {"kartä", false}, {"tab\t", false},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(ZavedMapFolders::IsValidMapName(c.myName), c.myValid) << c.myName;
}

TEST(ZavedMapFolders, AnOldMapIsDeletedWithOrWithoutItsCinematicsFolder)
{
  InFolder locIn;
  Touch("maps/old/old.velm");
  Touch("cinematics/old/old_CinematicsData.velm");
  Touch("maps/lone/lone.velm");
  // One folder is enough for a name to count as used: "lone" has no cinematics folder.
  EXPECT_TRUE(ZavedMapFolders::IsNameUsed("maps", "cinematics", "old"));
  EXPECT_TRUE(ZavedMapFolders::IsNameUsed("maps", "cinematics", "lone"));
  EXPECT_FALSE(ZavedMapFolders::IsNameUsed("maps", "cinematics", "none"));

  // The last argument tells whether the folders are made again; with false they stay gone.
  EXPECT_TRUE(ZavedMapFolders::DeleteMap("maps", "cinematics", "old", false));
  EXPECT_FALSE(fs::exists("maps/old"));
  EXPECT_FALSE(fs::exists("cinematics/old"));
  // Without a cinematics folder the deletion still succeeds.
  EXPECT_TRUE(ZavedMapFolders::DeleteMap("maps", "cinematics", "lone", false));
  EXPECT_FALSE(fs::exists("maps/lone"));
}

TEST(ZavedMapFolders, NothingIsDeletedWhenOneFolderCannotGo)
{
  InFolder locIn;
  Touch("maps/old/old.velm");
  // A file where the cinematics folder would be: refused before anything goes.
  Touch("cinematics/old");
  EXPECT_FALSE(ZavedMapFolders::DeleteMap("maps", "cinematics", "old", false));
  EXPECT_TRUE(fs::exists("maps/old/old.velm"));
  EXPECT_TRUE(fs::is_regular_file("cinematics/old"));
}

TEST(ZavedMapFolders, SaveAsEmptiesAndRemakesTheOldMapsFolders)
{
  InFolder locIn;
  Touch("maps/other/other.velm");
  Touch("maps/other/HeightMap.raw");
  // With true the folders come back empty. The metadata and cinematics folders are expected too,
  // though neither existed before the call.
  ASSERT_TRUE(ZavedMapFolders::DeleteMap("maps", "cinematics", "other", true));
  for (const char* locFolder : {"maps/other", "maps/other/metadata", "cinematics/other"})
    EXPECT_TRUE(fs::is_directory(locFolder)) << locFolder;
  EXPECT_FALSE(fs::exists("maps/other/other.velm"));
  EXPECT_FALSE(fs::exists("maps/other/HeightMap.raw"));
}

TEST(ZavedMapFolders, ADialogClaimsATakenNameOnlyWhenTheUserAgrees)
{
  InFolder locIn;
  // Each row gives the name, the kept name, the recreate flag and the user's reply, then the
  // expected answer, number of questions and what is left of maps/old. An empty answer means the
  // name was claimed. Invalid and unused names are settled without a question. For the taken name
  // "old", a kept name of "old" leaves the files alone even after a yes, while "other" with
  // recreate set loses old.velm but keeps an empty folder.
  struct
  {
    const char* myName;
    const char* myKept;
    bool myRecreate;
    bool myAgree;
    const char* myAnswer;
    int myAsked;
    bool myOldFileLeft;
    bool myFolderLeft;
  } const locCases[] = {
    {"bad name", nullptr, false, true, ZavedMapFolders::INVALID_NAME_TEXT, 0, true, true},
    {"fresh", nullptr, false, true, "", 0, true, true},
    {"old", nullptr, false, false, "refused", 1, true, true},
    {"old", "old", true, true, "", 1, true, true},
    {"old", nullptr, false, true, "", 1, false, false},
    {"old", "other", true, true, "", 1, false, true},
  };
  for (const auto& c : locCases)
  {
    // Put back for each row, since a row that claims the name deletes it.
    Touch("maps/old/old.velm");
    int locAsked = 0;
    // The comma expression counts the question before giving the row's reply.
    const KC_String locAnswer = ZavedMapFolders::ClaimName("maps", "cinematics", c.myName, c.myKept, c.myRecreate,
                                                           [&] { return ++locAsked, c.myAgree; }, "refused");
    EXPECT_STREQ(locAnswer, c.myAnswer) << c.myName << " " << (c.myKept ? c.myKept : "-");
    EXPECT_EQ(locAsked, c.myAsked) << c.myName;
    EXPECT_EQ(fs::exists("maps/old/old.velm"), c.myOldFileLeft) << c.myName << " " << c.myRecreate;
    EXPECT_EQ(fs::is_directory("maps/old"), c.myFolderLeft) << c.myName << " " << c.myRecreate;
  }
}

TEST(ZavedMapFolders, TheOpenListHoldsMapsWithTheirVelmFileAndTime)
{
  InFolder locIn;
  Touch("maps/alpha/alpha.velm");
  Touch("maps/beta/beta.velm");
  Touch("maps/nofile/other.velm");
  Touch("maps/loose.velm");
  const time_t locWhen = 1767225600 + 14 * 3600 + 5 * 60; // 2026-01-01 14:05 UTC
  // The first entry is the access time, the second the modification time; both are set.
  struct timespec locTimes[2] = {{locWhen, 0}, {locWhen, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "maps/alpha/alpha.velm", locTimes, 0), 0);
  KC_GrowingArray<ZavedMapFolders::MapEntry> locMaps(16, 16);
  ZavedMapFolders::ListMaps("maps", locMaps);
  // Keyed by name, so the checks don't depend on the order in which the folders are listed.
  std::map<std::string, std::string> locByName;
  for (int i = 0; i < locMaps.Count(); ++i)
    locByName[locMaps[i].myName.GetString()] = locMaps[i].myEdited.GetString();
  // Only alpha and beta count: "nofile" has no nofile.velm in it, and loose.velm is not a folder.
  ASSERT_EQ(locByName.size(), 2u);
  ASSERT_EQ(locByName.count("alpha"), 1u);
  EXPECT_EQ(locByName.count("beta"), 1u);
  // The file layer's time stamp in the editor's local calendar.
  uint32_t locStamp = 0;
  ASSERT_TRUE(KF_File::GetFileInfo("maps/alpha/alpha.velm", &locStamp));
  // Compared with the formatted stamp and not with a fixed "14:05", because the local hour depends
  // on the machine's time zone.
  EXPECT_EQ(locByName["alpha"], std::string(ZavedMapFolders::FormatEditTime(locStamp).GetString()));
  // 10 characters of date, 2 blanks and 5 of time make 17.
  EXPECT_EQ(locByName["alpha"].size(), 17u) << locByName["alpha"];
  EXPECT_EQ(locByName["alpha"].substr(10, 2), "  ");
  // Built from calendar fields and formatted back, this text can be fixed; it also shows that
  // one-digit months, days, hours and minutes are padded with zero.
  EXPECT_EQ(std::string(ZavedMapFolders::FormatEditTime(KF_File::DateToTimeStamp(2026, 3, 7, 9, 4, 0)).GetString()),
            "2026-03-07  09:04");
  // An unreadable base folder lists nothing.
  locMaps.RemoveAll();
  ZavedMapFolders::ListMaps("missing", locMaps);
  EXPECT_EQ(locMaps.Count(), 0);
}

TEST(ZavedShell, DesktopDepthsAndManualPages)
{
  // An X11 TrueColor desktop says 24 for the editor's 32-bit pixels.
  EXPECT_TRUE(CZAVEdApp::IsDepthAccepted(24));
  EXPECT_TRUE(CZAVEdApp::IsDepthAccepted(32));
  EXPECT_FALSE(CZAVEdApp::IsDepthAccepted(16));
  EXPECT_FALSE(CZAVEdApp::IsDepthAccepted(8));
  const std::string locManual = ZavedGuiUtils::MANUAL_PATH;
  EXPECT_EQ(std::string(ZavedGuiUtils::GetHelpPage(100).GetString()),
            locManual + "/reference/Introduction/Introduction.htm");
  EXPECT_EQ(std::string(ZavedGuiUtils::GetHelpPage(400).GetString()),
            locManual + "/reference/General/Batch action dialog.html");
  // Ids without a topic page lead to the manual's index.
  EXPECT_EQ(std::string(ZavedGuiUtils::GetHelpPage(0).GetString()), locManual + "/index.htm");
  EXPECT_EQ(std::string(ZavedGuiUtils::GetHelpPage(999).GetString()), locManual + "/index.htm");
  const int locIds[3] = {11, 12, 13};
  const bool locNone[3] = {false, false, false}, locTwo[3] = {false, true, true};
  // 0 stands for no checked button, so 0 can't serve as a button id here. With several checked the
  // first wins: 12, not 13.
  EXPECT_EQ(ZavedGuiUtils::GetCheckedButton(locIds, locNone, 3), 0);
  EXPECT_EQ(ZavedGuiUtils::GetCheckedButton(locIds, locTwo, 3), 12);
}
