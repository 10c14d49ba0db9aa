// Campaigns read from a campaign document compiled from Velm text, with the
// missions' texts from a small mission table; progress, medals and saves.
#include "syco_campaign.h"

#include "campaign_fixture.h"
#include "syco_campaignmissions.h"
#include "syco_campaignset.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_statsmanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Each test gets its own instance of this fixture: SetUp() writes the shared type file and
  // installs the mission table, then the test calls Document() to compile its campaigns into a
  // file that SYCO_CampaignSet::Load() can read. The type file has to be on disk before Document()
  // runs, because the generated text includes it by path.
  class SycoCampaignTest : public ::testing::Test
  {
  protected:
    // If writing the type file fails, ASSERT_TRUE leaves SetUp() before the table is installed and
    // the test body is skipped.
    void SetUp() override
    {
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("campaign.velmtype"), locTypes));
      SYCO_CampaignMissions::Install(&myMissions);
    }
    // The installed pointer refers to a member of this fixture, so it is cleared before the
    // fixture is destroyed; otherwise it would dangle.
    void TearDown() override { SYCO_CampaignMissions::Install(nullptr); }
    // A document of campaigns, each given as the text of its items.
    std::string Document(const char* aName, const std::vector<std::string>& someCampaigns)
    {
      // Each entry in someCampaigns has to end in a newline, as the makers' results do, since a
      // closing brace is appended directly. Entry 1 becomes record c1 with myCampaignName
      // "Campaign 1", the name that FindCampaign() takes.
      std::string locText = "INCLUDE " + myDir.File("campaign.velmtype") + "\nCampaignList myCampaigns\n{\n";
      for (size_t i = 0; i < someCampaigns.size(); ++i)
        locText += "Campaign c" + std::to_string(i) + "\n{\nmyCampaignName \"Campaign " + std::to_string(i) +
                   "\"\nmyItems\n{\n" + someCampaigns[i] + "}\n}\n";
      locText += "}\n";
      return SycoMakeZek(myDir.Path(), aName, locText);
    }
    ZavTempDir myDir;
    MissionTable myMissions;
  };
}

TEST_F(SycoCampaignTest, MedalLimits)
{
  sycotest::LogCapture locLog;
  std::string locFour = Medal("m1") + Medal("m2") + Medal("m3") + Medal("m4");
  // Ten missions of three medals, then one of two: the 32nd medal is refused.
  std::string locFull;
  for (int i = 0; i < 10; ++i)
    locFull += Mission(("f" + std::to_string(i)).c_str(), Medal(("a" + std::to_string(i)).c_str()) +
                                                              Medal(("b" + std::to_string(i)).c_str()) +
                                                              Medal(("c" + std::to_string(i)).c_str()));
  // Thirty medals are already taken here, so y becomes the 31st and still fits, while z goes over
  // the limit.
  locFull += Mission("last", Medal("y") + Medal("z"));
  const std::string locPath = Document("limits", {Mission("four", locFour), locFull});
  ASSERT_FALSE(locPath.empty());
  SYCO_CampaignSet locSet;
  // Exceeding a medal limit is logged but does not fail the load: the surplus medals are dropped
  // and both campaigns stay usable.
  ASSERT_TRUE(locSet.Load(locPath.c_str()));
  ASSERT_EQ(locSet.GetCampaignCount(), 2);
  const SYCO_Campaign::Item* locItem = locSet.GetCampaign(0)->myItems.GetItem(0);
  ASSERT_TRUE(locItem);
  EXPECT_EQ(locItem->myMedals.Count(), 3);
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: Too many medals in item #0, max is 3"), 1);
  EXPECT_TRUE(locItem->myMedals[0].myName == u"m1");
  EXPECT_EQ(locItem->myMedals[0].myMedalId, KC_Adler32Hash("m1"));
  EXPECT_TRUE(locItem->myMedals[0].myImage == "medal.tga");
  EXPECT_EQ(locItem->myMedals[0].myRequiredMaxReinforcementLosses, -1);
  // The mission record holds only its file; this name and the mission text come from the installed
  // MissionTable.
  EXPECT_TRUE(locItem->myTexts[0] == u"Name");
  EXPECT_TRUE(locItem->myMissionText == "maps/four");
  EXPECT_EQ(locSet.GetCampaign(1)->myItems.GetItem(10)->myMedals.Count(), 1);
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: Too many medals in campaign, max is 31"), 1);
  EXPECT_TRUE(locSet.FindCampaign(u"Campaign 1") == locSet.GetCampaign(1));
  EXPECT_EQ(locSet.FindCampaign(u"Campaign 9"), nullptr);
  EXPECT_EQ(locSet.GetCampaign(2), nullptr);
}

TEST_F(SycoCampaignTest, BadDocuments)
{
  sycotest::LogCapture locLog;
  SYCO_CampaignSet locSet;
  EXPECT_FALSE(locSet.Load(myDir.File("absent.zek").c_str()));
  // An unknown mission fails its campaign; the campaign before it stays.
  const std::string locPath = Document("bad", {Mission("ok"), Mission("ok2") + "Mission x\n{\nmyFile other/x\n}\n"});
  // Load() reports failure for the whole set even though the campaigns read so far can still be
  // looked up. The path other/x lacks the maps/ prefix, so MissionTable does not know it.
  ASSERT_TRUE(locSet.Load(locPath.c_str()) == false);
  EXPECT_EQ(locSet.GetCampaign(0)->myItems.Count(), 1);
  // The failing campaign keeps the items that came before the unknown mission: ok2 is at index 0
  // and nothing follows it.
  EXPECT_TRUE(locSet.GetCampaign(1)->myItems.GetItem(0) != nullptr);
  EXPECT_EQ(locSet.GetCampaign(1)->myItems.GetItem(1), nullptr);
}

TEST_F(SycoCampaignTest, Progress)
{
  const std::string locPath =
    Document("progress", {Cutscene("intro") + Mission("one", Medal("gold")) + Cutscene("middle") + Mission("two")});
  SYCO_CampaignSet locSet;
  ASSERT_TRUE(locSet.Load(locPath.c_str()));
  SYCO_Campaign& c = *locSet.GetCampaign(0);
  const SYCO_Campaign::ItemSet& s = c.myItems;
  SYCO_Campaign::Item* locIntro = s.GetItem(0);
  SYCO_Campaign::Item* locOne = s.GetItem(1);
  SYCO_Campaign::Item* locMiddle = s.GetItem(2);
  SYCO_Campaign::Item* locTwo = s.GetItem(3);
  // A cutscene's own name goes to text 1 and its description to text 3, whereas a mission's name
  // from the table is in text 0.
  EXPECT_TRUE(locIntro->myTexts[1] == u"intro" && locIntro->myTexts[3] == u"About intro");
  EXPECT_TRUE(locIntro->mySubtitleFile == "sub/intro");
  struct IndexCase
  {
    const SYCO_Campaign::Item* myItem;
    bool myMissions, myCutscenes;
    int myIndex;
  };
  // The index counts only items of the wanted kinds: two is item 3 overall but mission 1, after
  // one. An item of an unwanted kind, or null, gives the full item count, 4, and not a negative
  // value.
  const IndexCase locIndexes[] = {
    {locTwo, true, true, 3}, {locTwo, true, false, 1}, {locMiddle, true, false, 4},
    {locMiddle, false, true, 1}, {nullptr, true, true, 4},
  };
  for (const IndexCase& i : locIndexes)
    EXPECT_EQ(s.IndexOf(i.myItem, i.myMissions, i.myCutscenes), i.myIndex);
  // No progress yet.
  EXPECT_EQ(c.GetNextItem(true, true), locIntro);
  // The next item is not searched for past other kinds: the intro cutscene comes first, so asking
  // for missions alone gives null and not mission one.
  EXPECT_EQ(c.GetNextItem(true, false), nullptr);
  EXPECT_FALSE(c.IsReached(locIntro));
  EXPECT_FALSE(c.IsFinished());
  KC_GrowingArray<SYCO_Campaign::Item*> locList(4, 4, false);
  c.GetReachedItems(locList, true, true);
  EXPECT_EQ(locList.Count(), 0);
  // Completing moves forward, never back.
  std::unique_ptr<ZAVO_StatsManager> locStats = std::make_unique<ZAVO_StatsManager>();
  // Items can be completed out of order: finishing one without intro makes intro count as reached
  // too, which gives the two reached items below.
  EXPECT_TRUE(c.CompleteItem(locOne, locStats.get()));
  EXPECT_TRUE(c.myCurrentItem == "maps/one");
  EXPECT_EQ(c.myEarnedMedals.Count(), 1);  // no thresholds, no limits
  EXPECT_EQ(c.GetNextItem(true, false), nullptr);
  EXPECT_EQ(c.GetNextItem(false, true), locMiddle);
  EXPECT_TRUE(c.CompleteItem(locIntro, nullptr));
  EXPECT_TRUE(c.myCurrentItem == "maps/one");
  c.GetReachedItems(locList, true, true);
  EXPECT_EQ(locList.Count(), 2);
  // The list still holds the two reached items here; a count of 1 afterwards shows that the call
  // replaces the contents instead of appending.
  c.GetRemainingItems(locList, true, false);
  ASSERT_EQ(locList.Count(), 1);
  EXPECT_EQ(locList[0], locTwo);
  KC_GrowingArray<const ZAVO_Medal*> locMedals(4, 4, false);
  c.GetAllMedals(locMedals, false);
  EXPECT_EQ(locMedals.Count(), 1);
  EXPECT_TRUE(c.CompleteItem(locTwo, nullptr));
  EXPECT_TRUE(c.IsFinished());
  // An item of no campaign of the set.
  sycotest::LogCapture locLog;
  SYCO_Campaign::Item locStray;
  EXPECT_FALSE(locSet.CompleteItem(&locStray, nullptr));
  EXPECT_EQ(locLog.CountErrors("SYCO_CampaignSet::CompleteItem(): invalid item"), 1);
  // A name that matches no item leaves the campaign without progress, even though it was finished
  // just before.
  c.SetCurrentItem("nothing");
  EXPECT_FALSE(c.HasProgress());
  // Saves after an item: the next one; and a save's mission item.
  ZAVO_SaveGameManager::SaveGame locSave;
  locSave.myLastCompletedItem = "maps/one";
  locSave.myMission = "maps/two";
  // The campaign has no progress at this point, so the answer comes from the save: its last
  // completed item, maps/one, is followed by middle. FindItemForSave() goes by myMission instead
  // and finds two.
  EXPECT_EQ(c.GetNextItemAfterSave(&locSave, true, true), locMiddle);
  EXPECT_EQ(c.FindItemForSave(&locSave), locTwo);
}

TEST_F(SycoCampaignTest, SortSavesLatestFirst)
{
  SYCO_Campaign c;
  ZAVO_SaveGameManager::SaveGame a, b, d, e;
  a.myDate.Set(2026, 1, 2, 10, 0, 0);
  b.myDate.Set(2026, 1, 1, 10, 0, 0);
  d.myDate.Set(2026, 1, 3, 9, 0, 0);
  e.myDate.Set(2026, 1, 2, 10, 0, 0);  // equal to a: keeps its order
  KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*> locSaves(4, 4, false);
  for (ZAVO_SaveGameManager::SaveGame* s : {&a, &b, &d, &e})
    locSaves.Add(s);
  // With false as the second argument the latest date comes first. The day outweighs the hour: d,
  // at 9:00 on the 3rd, precedes a, at 10:00 on the 2nd.
  c.SortSaves(locSaves, false);
  EXPECT_EQ(locSaves[0], &d);
  EXPECT_EQ(locSaves[1], &e);
  EXPECT_EQ(locSaves[2], &a);
  EXPECT_EQ(locSaves[3], &b);
}
