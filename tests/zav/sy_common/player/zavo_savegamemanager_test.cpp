// Save games: the records and their look-ups, the file as an independent
// reader sees it (rich header, thumbnail, body, persistence stream), files an
// independent writer made, damaged files, replacing and failing saves.
#include "zavo_savegamemanager.h"

#include "campaign_fixture.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_campaign.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistent.h"
#include "syco_persistentmember.h"
#include "syco_profile.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Builds a record in memory without any file. Year, month and time are fixed, so two records
  // differ in age by aDay alone.
  ZAVO_SaveGameManager::SaveGame* Save(const char16_t* aCampaign, const char16_t* aName, const char* aFile,
                                       uint32_t aDay)
  {
    ZAVO_SaveGameManager::SaveGame* locSave = new ZAVO_SaveGameManager::SaveGame();
    locSave->myCampaign = aCampaign;
    locSave->mySaveName = aName;
    locSave->myFileName = aFile;
    locSave->myDate.Set(2026, 5, aDay, 12, 0, 0);
    return locSave;
  }
}

TEST(ZavoSaveGameManagerTest, FindSaves)
{
  ZAVO_SaveGameManager m;
  // Given with forward slashes while the records below use backslashes, so the look-ups by file
  // name depend on the path being normalised.
  m.SetDirectory("C:/saves/");
  // The days are 3, 5, 5 and 9. In East the newest is day 5, shared by b and c, and b wins because
  // it was added first; day 9 belongs to West and must not count.
  ZAVO_SaveGameManager::SaveGame* a = Save(u"East", u"one", "C:\\saves\\Zav Save a.ZavSaveGame", 3);
  ZAVO_SaveGameManager::SaveGame* b = Save(u"East", u"two", "C:\\saves\\b.ZavSaveGame", 5);
  ZAVO_SaveGameManager::SaveGame* c = Save(u"East", u"three", "C:\\saves\\c.ZavSaveGame", 5);
  ZAVO_SaveGameManager::SaveGame* d = Save(u"West", u"one", "C:\\saves\\d.ZavSaveGame", 9);
  for (ZAVO_SaveGameManager::SaveGame* s : {a, b, c, d})
    ASSERT_TRUE(m.AddSave(s));
  EXPECT_EQ(m.FindSave(nullptr), nullptr);  // no campaign is current
  m.SetCurrentCampaign(u"East");
  EXPECT_EQ(m.FindSave(u"one"), a);
  EXPECT_EQ(m.FindSave(u"four"), nullptr);
  // The most recent; of equal dates the first; other campaigns ignored.
  EXPECT_EQ(m.FindSave(nullptr), b);
  m.SetCurrentCampaign(u"West");
  // Both campaigns have a save named one, so a name is unique only within its campaign.
  EXPECT_EQ(m.FindSave(u"one"), d);
  // Slashes become backslashes, doubled ones single; case is ignored.
  EXPECT_STREQ(m.MakePath("x/y.zavsavegame").GetString(), "C:\\saves\\x\\y.zavsavegame");
  // A bare file name is enough: it is completed with the save directory and then compared without
  // regard to case.
  EXPECT_EQ(m.FindSaveByFileName("B.zavsavegame"), b);
  EXPECT_EQ(m.FindSaveByFileName("none.ZavSaveGame"), nullptr);
  KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*> locList(4, 4, false);
  m.SetCurrentCampaign(u"East");
  m.GetSavesOfCurrentCampaign(locList);
  // a, b and c; d belongs to West.
  EXPECT_EQ(locList.Count(), 3);
}

// ---- Save files ----------------------------------------------------------------------

class SaveTestPlatoon;

// A tank and its platoon point at each other; the tank has a timer.
class SaveTestTank : public SYCO_Persistent<SaveTestTank>
{
public:
  // Key 0 is for a new object, and the first one made gets key 1. While a save is being loaded,
  // the test passes the saved key, and the constructor then fills the members from the record with
  // that key.
  explicit SaveTestTank(uint32_t aKey = 0)
    : SYCO_Persistent<SaveTestTank>(aKey), myArmor(100), myPlatoon(nullptr), myReload(-1.0f)
  {
    // The order of these calls is the order of the members in the file, which the layout test
    // compares line by line. Changing it changes the stream.
    AddMemoryMember("myArmor", &myArmor, sizeof(myArmor));
    AddStringMember("myCallSign", myCallSign);
    AddLocStringMember("myTitle", myTitle);
    // Saved as a type name and a key, such as SaveTestPlatoon:1. The target may not exist yet when
    // the tank is built, so the pointer is to be relied on only after FinishLoad.
    AddPointerMember("myPlatoon", myPlatoon);
    // Saved as the time left, not as the absolute time: 15 at game time 10 is written as 5, and
    // loading at game time 100 gives 105.
    AddTimeMember("myReload", myReload);
    // Registered last on purpose: if an earlier member were written or read with the wrong length,
    // this text would not come back as it was.
    AddStringMember("myAfter", myAfter);
    // Comes after all the Add calls, because it can fill only members that are already registered.
    LoadMembers();
  }
  int32_t myArmor;
  KC_String myCallSign;
  KC_Str<KC_LocChar, 0> myTitle;
  SaveTestPlatoon* myPlatoon;
  float myReload;
  KC_String myAfter;
};
SYCO_DEFINE_PERSISTENT(SaveTestTank)

// The platoon keeps its waypoints as dynamic members.
class SaveTestPlatoon : public SYCO_Persistent<SaveTestPlatoon>
{
public:
  explicit SaveTestPlatoon(uint32_t aKey = 0) : SYCO_Persistent<SaveTestPlatoon>(aKey), myLead(nullptr)
  {
    AddPointerMember("myLead", myLead);
    LoadMembers();
  }
  // Writes one dynamic member for each waypoint, since their number is not known when the
  // constructor registers the fixed members. Keys start at 1, so waypoint 0 gets key 1. Returning
  // false reports that a member could not be made.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override
  {
    for (size_t i = 0; i < myWaypoints.size(); ++i)
    {
      SYCO_PersistentDynamicMember* dm = aLump.PersistDynamicMember("SaveTestPlatoon::waypoint", (uint32_t)i + 1);
      if (!dm)
        return false;
      dm->AddParameter("x", myWaypoints[i].c_str());
      dm->AddLocStringParameter("label", u"W\u00e9");
      // The target is given by type name and key, as in the stream, so no tank needs to be at
      // hand.
      dm->AddPointer("target", "SaveTestTank", 1);
    }
    return true;
  }
  // The counterpart of PersistDynamicMembers on loading: each call rebuilds one waypoint. An
  // unknown type name is refused by returning false.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override
  {
    if (aMember.myTypeName != "SaveTestPlatoon::waypoint")
      return false;
    myWaypoints.push_back(aMember.GetParameterValueString("x"));
    // Keeps the result of the comparison instead of the text, so a test can ask whether the
    // accented label survived. Both vectors grow together and share their index.
    myLabels.push_back(KC_StrCmpW(aMember.GetParameterValueLocString("label"), u"W\u00e9") == 0);
    return true;
  }
  SaveTestTank* myLead;
  std::vector<std::string> myWaypoints;
  std::vector<bool> myLabels;
};
SYCO_DEFINE_PERSISTENT(SaveTestPlatoon)

namespace
{
  // Not ASCII, so the campaign name in the file and in look-ups also tests the conversion of wide
  // text.
  const char16_t* const locCampaignName = u"Kampagne \u00fc";

  // Gives each test a temporary folder, a small campaign with the items one and two, and a save
  // manager on an empty record list. Saves are checked through a Python script as well as through
  // the manager, so writer and reader do not merely agree with each other.
  class ZavoSaveGameFileTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The campaign text includes this file, so it must be on disk before LoadCampaigns runs.
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("campaign.velmtype"), locTypes));
      // Installed before the campaigns are loaded, and taken out in TearDown because the table is
      // a member of this fixture.
      SYCO_CampaignMissions::Install(&myMissions);
      const std::string locText = "INCLUDE " + myDir.File("campaign.velmtype") +
                                  "\nCampaignList myCampaigns\n{\nCampaign c0\n{\nmyCampaignName \"c0\"\nmyItems\n{\n" +
                                  Mission("one") + Mission("two", Medal("gold")) + "}\n}\n}\n";
      myProfile.reset(new SYCO_Profile(&myManager));
      ASSERT_TRUE(myProfile->LoadCampaigns(SycoMakeZek(myDir.Path(), "campaigns", locText).c_str()));
      ASSERT_TRUE(myProfile->myCurrentCampaign);
      ASSERT_TRUE(myManager.Init(Saves().c_str()));
      // Differs from the loaded campaign's own name c0. A save is filed under the manager's
      // current name, which is why the reader shows this one.
      myManager.SetCurrentCampaign(locCampaignName);
    }
    void TearDown() override
    {
      // The loading state is global. A failed ASSERT may leave a test in the middle of a load,
      // which would then spill into the next test.
      if (SYCO_PersistenceManager::IsLoading())
        SYCO_PersistenceManager::FinishLoad();
      SYCO_PersistentInstanceManager<SaveTestTank>::ourInstance.DeleteAllInstances();
      SYCO_PersistentInstanceManager<SaveTestPlatoon>::ourInstance.DeleteAllInstances();
      SYCO_CampaignMissions::Install(nullptr);
      // Game time is global too, and time members are saved relative to it.
      KI_Time::ourCurrentTime = 0.0f;
    }
    std::string Saves() const { return myDir.File("saves"); }
    SYCO_Campaign& Campaign() { return *myProfile->myCurrentCampaign; }
    // The independent reader's lines for a save file.
    std::vector<std::string> Read(const std::string& aPath)
    {
      std::string locOut;
      EXPECT_TRUE(SycoRunPython("player/savegame_check.py", "read '" + aPath + "'", &locOut)) << locOut;
      std::vector<std::string> locLines;
      std::istringstream locIn(locOut);
      for (std::string locLine; std::getline(locIn, locLine);)
        locLines.push_back(locLine);
      return locLines;
    }
    // Lets the script make the save file; aMode picks the variant, from a good file to one damaged
    // in a certain way.
    void Write(const std::string& aPath, const char* aMode)
    {
      std::string locOut;
      EXPECT_TRUE(SycoRunPython("player/savegame_check.py", "write '" + aPath + "' " + aMode, &locOut)) << locOut;
    }
    // A tank of key 1 and a platoon of key 1 that point at each other.
    SaveTestTank* MakeScene()
    {
      // No variable here owns the objects. Their instance managers find and delete them, in
      // DeleteScene or TearDown.
      SaveTestTank* t = new SaveTestTank();
      SaveTestPlatoon* p = new SaveTestPlatoon();
      t->myArmor = 55;
      t->myCallSign = "Bravo";
      t->myTitle = u"T\u00e4nk";
      t->myPlatoon = p;
      t->myReload = 15.0f;  // 5 s after the save's game time of 10
      t->myAfter = "after";
      p->myLead = t;
      p->myWaypoints = {"3"};
      KI_Time::ourCurrentTime = 10.0f;
      return t;
    }
    // Frees the keys, so that a load can create the tank and platoon of key 1 again. Pointers from
    // MakeScene dangle afterwards. Calling it with nothing alive is fine.
    void DeleteScene()
    {
      SYCO_PersistentInstanceManager<SaveTestTank>::ourInstance.DeleteAllInstances();
      SYCO_PersistentInstanceManager<SaveTestPlatoon>::ourInstance.DeleteAllInstances();
    }

    // The order matters on destruction, which runs backwards: the profile goes first, then the
    // manager whose address it was given, and the folder last.
    ZavTempDir myDir;
    MissionTable myMissions;
    ZAVO_SaveGameManager myManager;
    std::unique_ptr<SYCO_Profile> myProfile;
  };

  // Compares whole lines, so an entry such as "level " with its trailing space stands for a level
  // that is empty.
  bool Has(const std::vector<std::string>& someLines, const std::string& aLine)
  {
    for (const std::string& l : someLines)
      if (l == aLine)
        return true;
    return false;
  }

  // The lines from aFirst on, as many as anExpected has.
  std::vector<std::string> From(const std::vector<std::string>& someLines, const std::string& aFirst, size_t aCount)
  {
    // Starts at the first match and stops at the end of the list. With 10 lines, a match at index
    // 8 and a count of 5, it returns two lines, so a file cut short fails the comparison instead
    // of being read past its end.
    for (size_t i = 0; i < someLines.size(); ++i)
      if (someLines[i] == aFirst)
        return std::vector<std::string>(someLines.begin() + (long)i,
                                        someLines.begin() + (long)std::min(someLines.size(), i + aCount));
    return {};
  }
}

// Saves a scene with screenshot and medals, compares the file with the script's reading of it,
// then loads it twice and checks that objects, pointers, times and campaign progress return.
TEST_F(ZavoSaveGameFileTest, FileLayoutThumbnailAndStream)
{
  MakeScene();
  Campaign().myEarnedMedals.Add(7);
  Campaign().myEarnedMedals.Add(9);
  // Red above, blue below.
  std::unique_ptr<KC_Image> locShot(KC_Image::CreateImage(24, 256, 192));
  ASSERT_TRUE(locShot);
  for (unsigned y = 0; y < 192; ++y)
    for (unsigned x = 0; x < 256; ++x)
    {
      // Three bytes a pixel, rows from top to bottom without padding: the first pixel of row 96 is
      // number 24576, at byte 73728. Two different halves show whether the thumbnail is upside
      // down.
      unsigned char* p = locShot->GetData() + (y * 256 + x) * 3;
      p[0] = y < 96 ? 255 : 0;
      p[1] = 0;
      p[2] = y < 96 ? 0 : 255;
    }
  // Longer than the header's name field. The header is expected to hold 1023 units, while the body
  // keeps all 1500.
  const KC_Str<KC_LocChar, 0> locName(1500, u'N');
  // The second argument is the last completed mission and the fifth the mission being played; here
  // they are the same.
  ASSERT_TRUE(myManager.Save(locName, "maps/one", 2, &Campaign(), "maps/one", locShot.get()));
  ASSERT_EQ(myManager.GetNumSaves(), 1);
  const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(locName);
  ASSERT_TRUE(s);
  // Only the name part is taken, since the record's path uses backslashes and the test opens the
  // file through its own folder path.
  const std::string locFile = KF_File::GetFileName(s->myFileName).GetString();
  // Date, hour and minute, then the seconds in brackets, as in "Zav Save 2026-05-03 12.00
  // (07).ZavSaveGame".
  EXPECT_TRUE(std::regex_match(locFile, std::regex(R"(Zav Save \d{4}-\d\d-\d\d \d\d\.\d\d \(\d\d\)\.ZavSaveGame)")))
    << locFile;
  const std::vector<std::string> locLines = Read(Saves() + "/" + locFile);
  // 32 hex digits and the terminator. Each snprintf writes two digits and a zero that the next one
  // overwrites; the last zero lands at index 32.
  char locGuid[33];
  for (int i = 0; i < 16; ++i)
    snprintf(locGuid + 2 * i, 3, "%02x", ZAVO_SaveGameManager::ourGameId[i]);
  // The thumbnail size is that of an uncompressed BMP: 128 * 128 * 3 = 49152 bytes of pixels and
  // 54 bytes of headers make 49206.
  const std::vector<std::string> locHeader = {
    "magic 484d4752", "header_version 1", "header_size 8232", "thumb_offset 0", "thumb_size 49206",
    std::string("guid ") + locGuid, "game Zavrona", "save_name_units 1023", "level Name", "comments ",
    "thumb BMP 128x128 RGB 0,0,255", "thumb_top_left 255,0,0", "body_magic KSVZAV", "body_version 7",
    "campaign Kampagne \u00fc", "save_name len=1500", "last maps/one", "mission maps/one"};
  EXPECT_EQ(From(locLines, "magic 484d4752", locHeader.size()), locHeader);
  EXPECT_TRUE(Has(locLines, "difficulty 2"));
  EXPECT_TRUE(Has(locLines, "medals 7,9"));
  // "lump 1 6" is the object of key 1 with six members. The armor of 55 is 0x37, lowest byte
  // first, and the reload time is 15 - 10 = 5. The platoon's dynamic waypoint follows its single
  // fixed member.
  const std::vector<std::string> locStream = {
    "database SaveTestTank 1", "lump 1 6", "member 1 myArmor 37000000", "member 3 myCallSign Bravo",
    "member 0 myTitle T\u00e4nk", "member 2 myPlatoon SaveTestPlatoon:1", "member 4 myReload 5.0",
    "member 3 myAfter after", "database SaveTestPlatoon 1", "lump 1 1", "member 2 myLead SaveTestTank:1",
    "dynamic SaveTestPlatoon::waypoint 1", "param x 3", "wparam label W\u00e9", "pointer target SaveTestTank:1",
    "stream_end"};
  EXPECT_EQ(From(locLines, "database SaveTestTank 1", locStream.size()), locStream);
  // L is what follows it.
  std::string locLength, locRest;
  // rfind with position 0 matches only at the start of a line, so this is a test for the prefix;
  // substr then skips it.
  for (const std::string& l : locLines)
  {
    if (l.rfind("length ", 0) == 0)
      locLength = l.substr(7);
    if (l.rfind("rest ", 0) == 0)
      locRest = l.substr(5);
  }
  EXPECT_EQ(locLength, locRest);
  // A save made during a mission carries a stream; the length 0 belongs to campaign-only saves.
  EXPECT_NE(locLength, "0");

  // Back in either creation order, with the campaign's progress.
  DeleteScene();
  // The object built first points at one that does not exist yet. Going through both orders tests
  // this for the tank's pointer and for the platoon's.
  for (int locOrder = 0; locOrder < 2; ++locOrder)
  {
    // Progress, difficulty and time are set to other values first, so the ones checked below can
    // only have come from the save.
    Campaign().ResetProgress();
    myProfile->myLastSelectedDifficulty = 0;
    KI_Time::ourCurrentTime = 100.0f;
    // The result is 2 when a mission has to be restored, 1 for a campaign alone and 0 on failure.
    // After a 2 the load stays open until FinishLoad.
    ASSERT_EQ(myManager.StartLoadingGame(locName, *myProfile), 2);
    SaveTestTank* t = nullptr;
    SaveTestPlatoon* p = nullptr;
    if (locOrder == 0)
    {
      t = new SaveTestTank(1);
      p = new SaveTestPlatoon(1);
    }
    else
    {
      p = new SaveTestPlatoon(1);
      t = new SaveTestTank(1);
    }
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    EXPECT_EQ(t->myPlatoon, p) << locOrder;
    EXPECT_EQ(p->myLead, t) << locOrder;
    EXPECT_EQ(t->myArmor, 55);
    EXPECT_STREQ(t->myCallSign, "Bravo");
    EXPECT_TRUE(t->myTitle == u"T\u00e4nk");
    // The 5 seconds left in the file added to the game time of 100.
    EXPECT_FLOAT_EQ(t->myReload, 105.0f);
    ASSERT_EQ(p->myWaypoints.size(), 1u);
    EXPECT_EQ(p->myWaypoints[0], "3");
    EXPECT_TRUE(p->myLabels[0]);
    EXPECT_EQ(myProfile->myLastSelectedDifficulty, 2);
    ASSERT_EQ(Campaign().myEarnedMedals.Count(), 2);
    EXPECT_EQ(Campaign().myEarnedMedals[1], 9u);
    EXPECT_STREQ(Campaign().myCurrentItem.GetString(), "maps/one");
    DeleteScene();
  }
}

TEST_F(ZavoSaveGameFileTest, CampaignOnlySaveWithoutScreenshot)
{
  // Without a mission file no object stream is written, which makes this a save of the campaign's
  // progress alone.
  ASSERT_TRUE(myManager.Save(u"quick", nullptr, 1, &Campaign(), nullptr, nullptr));
  const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(u"quick");
  ASSERT_TRUE(s);
  const std::vector<std::string> locLines = Read(Saves() + "/" + KF_File::GetFileName(s->myFileName).GetString());
  for (const char* l : {"thumb_size 0", "thumb_zero 1", "level ", "last ", "mission ", "length 0", "rest 0", "medals "})
    EXPECT_TRUE(Has(locLines, l)) << l;
  // Earned after the save was made, so loading must take it away: the saved medals replace the
  // current ones and are not added to them.
  Campaign().myEarnedMedals.Add(4);
  // Here the load is complete at once, as there are no objects to create and no FinishLoad is due.
  EXPECT_EQ(myManager.StartLoadingGame(u"quick", *myProfile), 1);
  EXPECT_EQ(Campaign().myEarnedMedals.Count(), 0);
  EXPECT_FALSE(Campaign().HasProgress());
  // From the record in memory, without the file.
  Campaign().myEarnedMedals.Add(4);
  EXPECT_TRUE(myManager.RestoreCampaignProgress(u"quick", *myProfile));
  EXPECT_EQ(Campaign().myEarnedMedals.Count(), 0);
  EXPECT_FALSE(myManager.RestoreCampaignProgress(u"absent", *myProfile));
  EXPECT_EQ(myManager.StartLoadingGame(u"absent", *myProfile), 0);
  // During a mission with nothing persistent alive: an empty directory.
  ASSERT_TRUE(myManager.Save(u"nothing", "maps/one", 1, &Campaign(), "maps/one", nullptr));
  const std::vector<std::string> locEmpty =
    Read(Saves() + "/" + KF_File::GetFileName(myManager.FindSave(u"nothing")->myFileName).GetString());
  // The stream is empty but present, with a length of 4 instead of 0. That still makes it a
  // mission save, so loading gives 2 and has to be finished.
  for (const char* l : {"length 4", "rest 4", "stream_end", "level Name"})
    EXPECT_TRUE(Has(locEmpty, l)) << l;
  EXPECT_EQ(myManager.StartLoadingGame(u"nothing", *myProfile), 2);
  EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
}

TEST_F(ZavoSaveGameFileTest, LongStringsAreCutAndWhatFollowsStays)
{
  SaveTestTank* t = MakeScene();
  // 65535 is the largest number 16 bits can hold. A count that wrapped would turn 70000 into 4464
  // and put everything behind the text out of step.
  t->myTitle = KC_Str<KC_LocChar, 0>(70000, u'w');
  const std::string locMission(70000, 'm');
  {
    // The inner block limits the capture to the save, so the count of errors below covers nothing
    // else.
    ZavDebugCapture locLog;
    ASSERT_TRUE(myManager.Save(u"long", "maps/two", 1, &Campaign(), locMission.c_str(), nullptr));
    EXPECT_EQ(locLog.CountErrors("'myTitle' holds 70000 characters, only the first 65535"), 1);
    EXPECT_EQ(locLog.CountErrors("'mission file' holds 70000 bytes, only the first 65535"), 1);
    // One error for each text that was cut, and the save still succeeds.
    EXPECT_EQ(locLog.Errors().size(), 2u);
  }
  const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(u"long");
  ASSERT_TRUE(s);
  const std::vector<std::string> locLines = Read(Saves() + "/" + KF_File::GetFileName(s->myFileName).GetString());
  // The pointer and the text behind the title are still found in their places, so the length
  // written matches the characters written.
  for (const char* l : {"mission len=65535", "member 0 myTitle len=65535", "member 2 myPlatoon SaveTestPlatoon:1",
                        "member 3 myAfter after", "stream_end"})
    EXPECT_TRUE(Has(locLines, l)) << l;
  DeleteScene();
  ASSERT_EQ(myManager.StartLoadingGame(u"long", *myProfile), 2);
  // Checked before FinishLoad: plain members are filled by the constructor, and only pointers have
  // to wait.
  SaveTestTank* locBack = new SaveTestTank(1);
  EXPECT_EQ(locBack->myTitle.GetLength(), 65535);
  EXPECT_STREQ(locBack->myAfter, "after");
  // The platoon is never created here, so the tank's pointer has no target. The result is
  // therefore not checked; the call is there to end the load.
  SYCO_PersistenceManager::FinishLoad();
}

// Loads files the script wrote in two variants, so reading is tested apart from the manager's own
// writing.
TEST_F(ZavoSaveGameFileTest, SavesWrittenByAnIndependentWriterLoad)
{
  for (const char* locMode : {"plain", "header"})
  {
    // The second pass creates key 1 again, so the objects of the first must be gone.
    DeleteScene();
    std::filesystem::remove_all(Saves());
    std::filesystem::create_directories(Saves());
    // The extension is in capitals: Init has to list the file whatever its case.
    Write(Saves() + "/theirs.ZAVSAVEGAME", locMode);
    ASSERT_TRUE(myManager.Init(Saves().c_str()));
    ASSERT_EQ(myManager.GetNumSaves(), 1) << locMode;
    // Finds the file without a name because it is the newest of the current campaign, which was
    // set in SetUp and is still set after another Init.
    const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(nullptr);
    ASSERT_TRUE(s) << locMode;
    EXPECT_TRUE(s->mySaveName == u"from python");
    EXPECT_EQ(s->myDifficulty, 3);
    EXPECT_EQ(s->myDate.myYear, 2026u);
    EXPECT_EQ(s->myDate.mySecond, 7u);
    ASSERT_EQ(s->myMedals.Count(), 2);
    EXPECT_EQ(myManager.FindSaveByFileName("THEIRS.zavsavegame"), s);
    KI_Time::ourCurrentTime = 20.0f;
    ASSERT_EQ(myManager.LoadGameByFileName("theirs.ZAVSAVEGAME", *myProfile), 2) << locMode;
    SaveTestPlatoon* p = new SaveTestPlatoon(1);
    SaveTestTank* t = new SaveTestTank(1);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    EXPECT_EQ(t->myArmor, 55);
    EXPECT_STREQ(t->myCallSign, "Alpha");
    EXPECT_TRUE(t->myTitle == u"\u00dcnit");
    // Loaded at game time 20, so the file holds 2.5 seconds left.
    EXPECT_FLOAT_EQ(t->myReload, 22.5f);
    EXPECT_STREQ(t->myAfter, "after");
    EXPECT_EQ(t->myPlatoon, p);
    EXPECT_EQ(p->myLead, t);
    ASSERT_EQ(p->myWaypoints.size(), 1u);
    EXPECT_EQ(p->myWaypoints[0], "3");
    EXPECT_EQ(myProfile->myLastSelectedDifficulty, 3);
    EXPECT_STREQ(Campaign().myCurrentItem.GetString(), "maps/one");
    EXPECT_EQ(Campaign().myEarnedMedals[0], 11u);
  }
}

TEST_F(ZavoSaveGameFileTest, DamagedAndForeignFilesAreRejected)
{
  const struct
  {
    const char* myMode;
    const char* myListError;  // null: listed, then its load fails
  } locCases[] = {
    {"v6", "not of correct version! Was 6, expected 7."},
    {"v8", "not of correct version! Was 8, expected 7."},
    {"short", "not a valid Zav Savegame!"},
    {"bigcount", "not a valid Zav Savegame!"},
    {"zerokey", nullptr},
    {"cutstream", nullptr},
  };
  // Faults in the version or the body are found when the folder is listed, and the file gets no
  // record. Faults in the object stream show only when the save is loaded, so those files are
  // listed first.
  for (const auto& c : locCases)
  {
    std::filesystem::remove_all(Saves());
    std::filesystem::create_directories(Saves());
    const std::string locPath = Saves() + "/" + c.myMode + ".ZavSaveGame";
    Write(locPath, c.myMode);
    // Starts before Init, since the errors of the first kind are logged while the folder is read.
    ZavDebugCapture locLog;
    ASSERT_TRUE(myManager.Init(Saves().c_str()));
    if (c.myListError)
    {
      EXPECT_EQ(myManager.GetNumSaves(), 0) << c.myMode;
      EXPECT_EQ(locLog.CountErrors(c.myListError), 1) << c.myMode;
      continue;
    }
    ASSERT_EQ(myManager.GetNumSaves(), 1) << c.myMode;
    // Nothing of the campaign is touched by a load that fails.
    Campaign().ResetProgress();
    // Medal 99 and difficulty 1 are markers. They must outlast the failed load, which means the
    // stream has to be checked before any progress is applied.
    Campaign().myEarnedMedals.Add(99);
    myProfile->myLastSelectedDifficulty = 1;
    EXPECT_EQ(myManager.StartLoadingGame(u"from python", *myProfile), 0) << c.myMode;
    // A load that fails must not stay open, or objects created later would be taken for part of
    // it.
    EXPECT_FALSE(SYCO_PersistenceManager::IsLoading());
    EXPECT_EQ(locLog.CountErrors("FAILED TO LOAD INGAME SAVE DATA"), 1) << c.myMode;
    EXPECT_EQ(myProfile->myLastSelectedDifficulty, 1);
    ASSERT_EQ(Campaign().myEarnedMedals.Count(), 1);
  }
  // Tiny files, other names and folders.
  std::filesystem::remove_all(Saves());
  // A folder whose name ends like a save must not be listed as one.
  std::filesystem::create_directories(Saves() + "/folder.ZavSaveGame");
  // 34 bytes are too few for a save, and this file is reported by name.
  ASSERT_TRUE(SycoWriteBinaryFile(Saves() + "/tiny.ZavSaveGame", std::vector<unsigned char>(34, 1)));
  // The content is a good save, but the extension keeps it out of the list.
  Write(Saves() + "/other.sav", "plain");
  ZavDebugCapture locLog;
  ASSERT_TRUE(myManager.Init(Saves().c_str()));
  EXPECT_EQ(myManager.GetNumSaves(), 0);
  EXPECT_EQ(locLog.CountErrors("tiny.ZavSaveGame' not a Zav Savegame!"), 1);
}

TEST_F(ZavoSaveGameFileTest, SavesReplaceTheirOwnFileOnlyAndNeverShareOne)
{
  ASSERT_TRUE(myManager.Save(u"one", nullptr, 1, &Campaign(), nullptr, nullptr));
  // Same name and same campaign: this takes the place of the first save, in the list and on disk,
  // and the difficulty goes from 1 to 2.
  ASSERT_TRUE(myManager.Save(u"one", "maps/one", 2, &Campaign(), nullptr, nullptr));
  ASSERT_EQ(myManager.GetNumSaves(), 1);
  EXPECT_EQ(ZavListFolder(Saves()).size(), 1u);
  EXPECT_EQ(myManager.FindSave(u"one")->myDifficulty, 2);
  // Saves within one second take free names; every one lists back.
  for (const char16_t* n : {u"two", u"three", u"four"})
    ASSERT_TRUE(myManager.Save(n, nullptr, 1, &Campaign(), nullptr, nullptr));
  std::vector<std::string> locNames;
  for (int i = 0; i < myManager.GetNumSaves(); ++i)
    locNames.push_back(myManager.GetSave(i)->myFileName.GetString());
  // std::unique finds only neighbours that are equal, so the names must be sorted first. If it
  // returns end, all of them differ.
  std::sort(locNames.begin(), locNames.end());
  EXPECT_EQ(std::unique(locNames.begin(), locNames.end()), locNames.end());
  // One file for the save that was replaced and three for the new names.
  EXPECT_EQ(ZavListFolder(Saves()).size(), 4u);
  // The optional space and digit before the extension are for a name already taken within the same
  // second.
  for (const std::string& f : ZavListFolder(Saves()))
    EXPECT_TRUE(std::regex_match(f, std::regex(R"(Zav Save [-0-9]+ [.0-9]+ \(\d\d\)( \d)?\.ZavSaveGame)"))) << f;
  // Another campaign's saves are not this campaign's.
  myManager.SetCurrentCampaign(u"Andere");
  // Has the name of an existing save, but in another campaign, so it gets a record and a file of
  // its own.
  ASSERT_TRUE(myManager.Save(u"one", nullptr, 1, &Campaign(), nullptr, nullptr));
  EXPECT_EQ(myManager.FindSave(nullptr), myManager.FindSave(u"one"));
  myManager.SetCurrentCampaign(locCampaignName);
  ZAVO_SaveGameManager locAgain;
  ASSERT_TRUE(locAgain.Init(Saves().c_str()));
  // Read from disk by a new manager: four saves of the first campaign and one of Andere.
  EXPECT_EQ(locAgain.GetNumSaves(), 5);
  KC_GrowingArray<KC_Str<KC_LocChar, 0>> locCampaigns(2, 2, true);
  locAgain.GetCampaignNames(locCampaigns);
  ASSERT_EQ(locCampaigns.Count(), 2);
  locAgain.SetCurrentCampaign(locCampaignName);
  ASSERT_TRUE(locAgain.FindSave(u"three"));
  EXPECT_TRUE(locAgain.FindSave(u"three")->myCampaign == locCampaignName);
  // Deleting takes the file and the record.
  EXPECT_TRUE(myManager.DeleteSave(u"two"));
  EXPECT_EQ(myManager.FindSave(u"two"), nullptr);
  EXPECT_EQ(ZavListFolder(Saves()).size(), 4u);
  EXPECT_FALSE(myManager.DeleteSave(u"two"));
}

TEST_F(ZavoSaveGameFileTest, AFailedWriteKeepsTheOldFileAndRecord)
{
  const std::string locDisk = myDir.File("small");
  // A mounted disk of 96 KB, large enough for one save but not for two. Where no mount can be
  // made, the test is skipped.
  ZavSmallDisk locSmall(locDisk, 96 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "no private mount here";
  ASSERT_TRUE(myManager.Init(locDisk.c_str()));
  ASSERT_TRUE(myManager.Save(u"keep", "maps/one", 1, &Campaign(), nullptr, nullptr));
  const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(u"keep");
  ASSERT_TRUE(s);
  const std::string locOld = s->myFileName.GetString();
  const std::string locOldFile = locDisk + "/" + KF_File::GetFileName(s->myFileName).GetString();
  // Kept to compare the old file byte by byte after the failed save.
  const std::vector<unsigned char> locBytes = SycoReadBinaryFile(locOldFile);
  // The new file does not fit beside the old one.
  EXPECT_FALSE(myManager.Save(u"keep", "maps/two", 3, &Campaign(), nullptr, nullptr));
  ASSERT_EQ(myManager.GetNumSaves(), 1);
  // The very same record object, with its old file name and difficulty: a record may change only
  // after its new file is written.
  EXPECT_EQ(myManager.FindSave(u"keep"), s);
  EXPECT_EQ(s->myFileName.GetString(), locOld);
  EXPECT_EQ(s->myDifficulty, 1);
  EXPECT_EQ(SycoReadBinaryFile(locOldFile), locBytes);
  // Whatever part of the new file was written has been removed again.
  EXPECT_EQ(ZavListFolder(locDisk).size(), 1u);
}

TEST_F(ZavoSaveGameFileTest, ProfileFindsCampaignsAndItemsOfSaves)
{
  // Two campaigns: c0 with the items one and two, c1 with the item three.
  const std::string locText = "INCLUDE " + myDir.File("campaign.velmtype") +
                              "\nCampaignList myCampaigns\n{\nCampaign c0\n{\nmyCampaignName \"c0\"\nmyItems\n{\n" +
                              Mission("one") + Mission("two") + "}\n}\nCampaign c1\n{\nmyCampaignName \"c1\"\nmyItems\n{\n" +
                              Mission("three") + "}\n}\n}\n";
  const std::string locPath = SycoMakeZek(myDir.Path(), "two_campaigns", locText);
  // The current campaign after loading: by the remembered name, else the first.
  const struct
  {
    const char16_t* myRemembered;
    const char16_t* myCurrent;  // null: none
  } locCases[] = {{u"", u"c0"}, {u"c1", u"c1"}, {u"gone", nullptr}};
  // A remembered name that no campaign has leaves none selected, and loading still succeeds. The
  // first campaign is chosen only when the remembered name is empty.
  for (const auto& c : locCases)
  {
    ZAVO_SaveGameManager locManager;
    SYCO_Profile p(&locManager);
    p.myCurrentCampaignName = c.myRemembered;
    EXPECT_TRUE(p.LoadCampaigns(locPath.c_str()));
    if (c.myCurrent)
    {
      ASSERT_TRUE(p.myCurrentCampaign);
      EXPECT_TRUE(p.myCurrentCampaign->myCampaignName == c.myCurrent);
    }
    else
      EXPECT_EQ(p.myCurrentCampaign, nullptr);
  }
  SYCO_Profile locNoFile(&myManager);
  EXPECT_FALSE(locNoFile.LoadCampaigns(myDir.File("absent.zek").c_str()));

  // Selecting the first campaign for a save needs the save.
  SYCO_Profile p(&myManager);
  ASSERT_TRUE(p.LoadCampaigns(locPath.c_str()));
  p.SetCampaignName(locCampaignName);
  // Starts from c1, so that the later switch to c0 can be seen, and so can the failed attempt that
  // must leave c1 selected.
  ASSERT_TRUE(p.SelectCampaign(1));
  EXPECT_FALSE(p.SelectFirstCampaignForSave(u"mid"));
  EXPECT_TRUE(p.myCurrentCampaign->myCampaignName == u"c1");
  const SYCO_Campaign& c0 = *p.myCampaigns.GetCampaign(0);
  // No mission completed yet, but maps/two is being played, which is enough to find the item of
  // this save.
  ASSERT_TRUE(myManager.Save(u"mid", nullptr, 1, &c0, "maps/two", nullptr));
  EXPECT_TRUE(p.SelectFirstCampaignForSave(u"mid"));
  EXPECT_EQ(p.myCurrentCampaign, &c0);

  // The item of a save: its mission's; else the one after the last
  // completed (none after the last); else the first.
  ASSERT_TRUE(myManager.Save(u"after one", "maps/one", 1, &c0, nullptr, nullptr));
  ASSERT_TRUE(myManager.Save(u"after two", "maps/two", 1, &c0, nullptr, nullptr));
  ASSERT_TRUE(myManager.Save(u"fresh", nullptr, 1, &c0, nullptr, nullptr));
  // For mid the mission gives item 1. For after one the last completed is item 0, so the next is
  // item 1. After two there is no further item, and fresh, with neither mission, starts at item 0.
  const struct
  {
    const char16_t* mySave;
    const SYCO_Campaign::Item* myItem;
  } locItems[] = {{u"mid", c0.myItems.GetItem(1)},
                  {u"after one", c0.myItems.GetItem(1)},
                  {u"after two", nullptr},
                  {u"fresh", c0.myItems.GetItem(0)},
                  {u"absent", nullptr}};
  for (const auto& c : locItems)
    EXPECT_EQ(p.FindItemForSave(c.mySave), c.myItem) << KC_String(c.mySave).GetString();
  const ZAVO_SaveGameManager::SaveGame* s = myManager.FindSave(u"after one");
  ASSERT_TRUE(s);
  // The look-up by bare file name must lead to the same item as the one by save name.
  EXPECT_EQ(p.FindItemForSaveFile(KF_File::GetFileName(s->myFileName)), c0.myItems.GetItem(1));
  EXPECT_EQ(p.FindItemForSaveFile("none.ZavSaveGame"), nullptr);
}
