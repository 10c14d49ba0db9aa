// The game data directory and the user folders.
#include "syco_directory.h"

#include "kc_systempaths.h"
#include "kf_file.h"
#include "syco_missionfixture.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SycoDirectory, DocumentsAndNodes)
{
  ZavTempDir locDir;
  SycoMissionFixture locFixture;
  // Writes the files and fills in myGameData, so it has to come before Create.
  ASSERT_TRUE(locFixture.Build(locDir.Path()));
  SYCO_Directory* d = SYCO_Directory::Create(locFixture.myGameData.c_str());
  ASSERT_TRUE(d);
  // A second creation with another path returns the first instance.
  EXPECT_EQ(SYCO_Directory::Create("elsewhere.zek"), d);
  ASSERT_TRUE(SYCO_Directory::GetZavData());
  EXPECT_FLOAT_EQ(SYCO_Directory::GetZavData()->GetMemberValueFloat("myRoleSelectWaitTime"), 12.5f);
  EXPECT_TRUE(SYCO_Directory::GetRootDocument());
  ASSERT_TRUE(SYCO_Directory::GetFeedbackData());
  EXPECT_EQ(SYCO_Directory::GetFeedbackData()->GetMemberValueInt("myUnused"), 7);
  EXPECT_TRUE(SYCO_Directory::GetSpawnerDefinitions());
  ASSERT_TRUE(SYCO_Directory::GetTeams());
  EXPECT_EQ(SYCO_Directory::GetTeams()->GetNumMembers(), 2);
  EXPECT_TRUE(SYCO_Directory::GetGlobalScriptEvents());
  EXPECT_TRUE(SYCO_Directory::GetGenericUnitFeedback());
  ASSERT_TRUE(SYCO_Directory::GetGameMode("Domination"));
  EXPECT_EQ(SYCO_Directory::GetGameMode("Domination")->GetMemberValueInt("myUnused"), 3);
  EXPECT_EQ(SYCO_Directory::GetGameMode("Conquest"), nullptr);
  // The directory is shared by the whole process. If it were left in place, the next test's Create
  // would return it and ignore the new path.
  SYCO_Directory::Destroy();
  EXPECT_FALSE(SYCO_Directory::Exists());
  // Needed because an accessor asserts when no directory exists; it then returns null.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(SYCO_Directory::GetZavData(), nullptr);
  EXPECT_EQ(locCatcher.Count(), 1);
}

TEST(SycoDirectory, OptionalFeedbackAndRequiredGameModes)
{
  ZavTempDir locDir;
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options locOptions;
  // The options are read by Build, so they have to be set before it.
  locOptions.myWithFeedback = false;
  ASSERT_TRUE(locFixture.Build(locDir.Path(), locOptions));
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  EXPECT_EQ(SYCO_Directory::GetFeedbackData(), nullptr);
  // Without this the second Create would return the first instance, and the missing game modes
  // would never be noticed.
  SYCO_Directory::Destroy();

  ZavTempDir locDir2;
  SycoMissionFixture locFixture2;
  // Feedback is switched on again so that the missing game modes are the only difference left to
  // make Create fail.
  locOptions.myWithFeedback = true;
  locOptions.myWithGameModes = false;
  ASSERT_TRUE(locFixture2.Build(locDir2.Path(), locOptions));
  // A failed Create leaves no instance behind, so the next call really tries its own path.
  EXPECT_EQ(SYCO_Directory::Create(locFixture2.myGameData.c_str()), nullptr);
  EXPECT_FALSE(SYCO_Directory::Exists());
  EXPECT_EQ(SYCO_Directory::Create((locDir2.Path() + "/none.zek").c_str()), nullptr);
}

TEST(SycoDirectory, UserFoldersAreMadeInTheBaseFolders)
{
  // These functions are static and are called here without a directory having been created.
  const struct
  {
    const char* (*myFunction)();
    const char* mySubFolder;
  } locFolders[] = {{SYCO_Directory::GetSaveGameDirectory, "Savegames"},
                    {SYCO_Directory::GetContentDownloadDirectory, "Downloaded"},
                    {SYCO_Directory::GetModDirectory, "Mods"},
                    {SYCO_Directory::GetReplayDirectory, "Replay"},
                    {SYCO_Directory::GetTempDirectory, "Temp"},
                    {SYCO_Directory::GetProfilesDirectory, "Profiles"},
                    {SYCO_Directory::GetScreenShotsDirectory, "Screenshots"},
                    {SYCO_Directory::GetCustomMapsDirectory, "Custom maps"}};
  for (const auto& f : locFolders)
  {
    // Kept for the last check, which compares addresses and not text: a function that returned a
    // new buffer on each call would fail it.
    const char* locPath = f.myFunction();
    ASSERT_TRUE(locPath) << f.mySubFolder;
    // Only the last part of the path is known; the base folder depends on the machine and the
    // user.
    EXPECT_TRUE(strstr(locPath, f.mySubFolder)) << locPath;
    EXPECT_TRUE(KF_File::IsDirectory(locPath)) << locPath;
    // Each keeps its own string for the process.
    EXPECT_EQ(f.myFunction(), locPath);
  }
}
