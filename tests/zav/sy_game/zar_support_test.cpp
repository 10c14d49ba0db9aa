// Tactical aids on the server harness: cooldowns with and without
// "quickrecharge", a launch with two child aids, the taunts of a launch
// that does enough damage, and the barrage's whole id in the save stream.
#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "syco_supportthing.h"
#include "zar_matchfixtures.h"
#include "zar_matchscript.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_support.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
  class ZarSupportTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      myTaunts.reset(new ZAVG_TauntManager(h->myGame.get(), &myThings));
      mySupport.reset(new ZAR_Support(h->myGame.get(), h->Players().GetServerPlayer(2), myTaunts.get(), &myThings));
      h->myGame->SetTime(10.0f);
    }
    void TearDown() override
    {
      mySupport.reset();
      KC_CommandLine::Destroy();
    }
    ZarTestSupportThings myThings;
    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAVG_TauntManager> myTaunts;
    std::unique_ptr<ZAR_Support> mySupport;
  };
}

TEST_F(ZarSupportTest, CooldownsRunTheirRechargeTimeOrOneSecondWithQuickRecharge)
{
  SYCO_SupportThing* t = myThings.Add("barrage", 0);
  t->myRechargeTime = 30.0f;
  const uint32_t id = t->GetId();
  mySupport->AddSupportThing(id, 2);
  ASSERT_TRUE(mySupport->StartCooldown(id));
  EXPECT_FLOAT_EQ(mySupport->FindSupportThingState(id)->myCooldownEnd, 40.0f);
  EXPECT_EQ(mySupport->FindSupportThingState(id)->myLevel, 0);
  // Started twice, it is listed once.
  ASSERT_TRUE(mySupport->StartCooldown(id));
  EXPECT_EQ(mySupport->GetNumCooling(), 1);
  h->myGame->SetTime(39.5f);
  mySupport->UpdateCooling();
  EXPECT_EQ(h->At(2).Count("SupportThingReady"), 0);
  h->myGame->SetTime(40.0f);
  mySupport->UpdateCooling();
  EXPECT_EQ(h->At(2).Count("SupportThingReady"), 1);
  EXPECT_EQ(mySupport->GetNumCooling(), 0);

  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -quickrecharge"));
  h->myGame->SetTime(50.0f);
  ASSERT_TRUE(mySupport->StartCooldown(id));
  EXPECT_FLOAT_EQ(mySupport->FindSupportThingState(id)->myCooldownEnd, 51.0f);
  // A finished cooldown is ready at once.
  ASSERT_TRUE(mySupport->SetCooldownFinished(id));
  EXPECT_FLOAT_EQ(mySupport->FindSupportThingState(id)->myCooldownEnd, 0.0f);
  // An aid the player does not own: logged, success; an unknown aid fails.
  const uint32_t locUnowned = myThings.Add("smoke", 1)->GetId();
  EXPECT_TRUE(mySupport->StartCooldown(locUnowned));
  mySupport->AddSupportThing(KC_Adler32Hash("nosuchaid"), 0);
  ZavDebugCapture locLog;
  EXPECT_FALSE(mySupport->StartCooldown(KC_Adler32Hash("nosuchaid")));
  EXPECT_EQ(locLog.CountErrors("Cant find support thing for ID"), 1);
}

TEST_F(ZarSupportTest, ALaunchWithTwoChildrenMakesThreeBarragesWithThreeIds)
{
  ZAR_MatchScript locScript(h->myDir.Path(), {"OnTAUsed"});
  if (locScript.RanAlone())
    return;
  ASSERT_TRUE(locScript.IsReady());
  SYCO_SupportThing* t = myThings.Add("barrage", 0, {"left", "right"});
  t->myNumberOfProjectiles = 6;
  t->myMarkerTimeDelay = 2.0f;
  t->myInitialTimeDelay = 3.0f;
  t->myLineOfSight.myInitialDelay = 4.0f;
  myThings.Add("left", 1)->myNumberOfProjectiles = 2;
  myThings.Add("right", 2)->myNumberOfProjectiles = 3;
  ASSERT_TRUE(mySupport->UseFromScript(t->GetId(), KC_Vector3f(300.0f, 0.0f, 400.0f), 1.0f, 0.0f, 0.0f));
  const auto& b = mySupport->GetBarrages();
  ASSERT_EQ(b.Count(), 3);
  std::set<int> locIds;
  for (const ZAR_SupportBarrage* x : b)
  {
    locIds.insert(x->GetBarrageId());
    // The children carry the launched aid's id.
    EXPECT_EQ(x->GetId(), t->GetId());
  }
  EXPECT_EQ(locIds.size(), 3u);
  EXPECT_EQ(b[1]->GetNumberOfProjectilesLeft(), 2);
  EXPECT_EQ(b[2]->GetNumberOfProjectilesLeft(), 3);
  EXPECT_FLOAT_EQ(b[0]->GetMarkerTime(), 12.0f);
  EXPECT_FLOAT_EQ(b[0]->GetFirstShotTime(), 13.0f);
  EXPECT_FLOAT_EQ(b[0]->GetLineOfSightTime(), 14.0f);
  // Each barrage told the script; the position as the script sees it.
  ASSERT_EQ(locScript.Events().size(), 3u);
  EXPECT_EQ(locScript.Events()[0].substr(0, 8), "OnTAUsed");
  // An unknown aid, and a child that does not exist.
  ZavDebugCapture locLog;
  EXPECT_FALSE(mySupport->UseAsSpecialAbility(KC_Adler32Hash("nothing"), KC_Vector3f(0, 0, 0), 0, 0, 0));
  EXPECT_EQ(locLog.CountErrors("ZAR_Support::UseAsSpecialAbility(): Cant find support thing for ID"), 1);
  SYCO_SupportThing* locBroken = myThings.Add("broken", 3, {"left", "missing"});
  EXPECT_FALSE(mySupport->UseFromScript(locBroken->GetId(), KC_Vector3f(0, 0, 0), 0, 0, 0));
  EXPECT_EQ(locLog.CountErrors("Failed To create child Support Barrage"), 1);
  // The barrages made so far stay.
  EXPECT_EQ(mySupport->GetBarrages().Count(), 5);
}

TEST_F(ZarSupportTest, ALaunchTauntsAVictimOnceItsDamageReachesTheTrigger)
{
  SYCO_SupportThing* t = myThings.Add("barrage", 4, {"left"});
  t->myNumScoreToTriggerTaunt = 100.0f;
  t->myNumberOfProjectiles = 4;
  t->myRateOfFire = 0.5f;
  t->myMarkerTimeToLive = 3.0f;
  SYCO_SupportThing* c = myThings.Add("left", 5);
  c->myNumberOfProjectiles = 10;
  c->myRateOfFire = 1.0f;
  c->myTimeBeforeActivation = 2.0f;
  myTaunts->RegisterLaunch(&h->At(2), 2, 40, t, 1);
  myTaunts->RegisterLaunch(&h->At(2), 2, 41, c, 1);
  // The end: the child's 10 s, 2 s and the parent's marker life beat the parent's 2 s.
  EXPECT_FLOAT_EQ(myTaunts->FindRecord(40)->myEndTime, 10.0f + 10.0f + 2.0f + 3.0f + 0.5f);
  EXPECT_FLOAT_EQ(myTaunts->FindRecord(40)->myForgetTime, 55.0f);
  EXPECT_EQ(myTaunts->FindParentLaunch(41), 40);
  EXPECT_EQ(myTaunts->FindParentLaunch(40), -1);

  // 150 under the child's id count for the parent launch.
  myTaunts->AddLaunchDamage(41, 150.0f, 3);
  myTaunts->AddLaunchDamage(41, 80.0f, 3);
  for (int s : {0, 3, 12})
    EXPECT_EQ(h->At(s).ValuesOf("SendTATaunt"), std::vector<std::string>{"2 3 4 1"}) << s;
  const ZAVO_StatsManager::Stats* locStats = h->myGame->GetStatsForPlayer(2);
  ASSERT_NE(locStats, nullptr);
  EXPECT_EQ(locStats->GetTACrits(4), 1);
  EXPECT_FLOAT_EQ(locStats->GetBestTACrit(4), 150.0f);
  EXPECT_FLOAT_EQ(myTaunts->FindRecord(40)->myTotalDamage, 230.0f);
  EXPECT_FLOAT_EQ(myTaunts->FindRecord(41)->myTotalDamage, 0.0f);
  EXPECT_TRUE(myTaunts->FindRecord(40)->myTauntDoneFlag);

  // A trigger of 0: the launch is done at the first damage, no victim is taunted.
  SYCO_SupportThing* z = myThings.Add("flare", 6);
  myTaunts->RegisterLaunch(&h->At(2), 2, 50, z, 0);
  myTaunts->AddLaunchDamage(50, 1.0f, 5);
  EXPECT_TRUE(myTaunts->FindRecord(50)->myTauntDoneFlag);
  EXPECT_EQ(h->At(5).ValuesOf("SendTATaunt").size(), 1u);
  // Registered again, a barrage id starts over.
  myTaunts->RegisterLaunch(&h->At(2), 2, 50, z, 0);
  EXPECT_EQ(myTaunts->GetNumRecords(), 3);
  EXPECT_FALSE(myTaunts->FindRecord(50)->myTauntDoneFlag);
  myTaunts->Clear();
  EXPECT_EQ(myTaunts->GetNumRecords(), 0);
}

TEST_F(ZarSupportTest, ABarrageFiresFromItsFirstShotAtItsRateUntilSpent)
{
  SYCO_SupportThing* t = myThings.Add("barrage", 0, {"left"});
  t->myNumberOfProjectiles = 3;
  t->myInitialTimeDelay = 2.0f;
  t->myRateOfFire = 0.5f;
  SYCO_SupportThing* c = myThings.Add("left", 1);
  c->myNumberOfProjectiles = 4;
  ASSERT_TRUE(mySupport->UseFromScript(t->GetId(), KC_Vector3f(300.0f, 0.0f, 400.0f), 0, 0, 0));
  // Launched at 10: the child has no delay and, at a rate of 0, fires all
  // four at once; the aid's three follow from 12, half a second apart.
  const struct
  {
    float myTime;
    int myDue;
    int myLeft;
  } locSteps[] = {{10.0f, 4, 1}, {11.9f, 0, 1}, {12.0f, 1, 1}, {12.4f, 0, 1},
                  {12.5f, 1, 1}, {13.0f, 1, 0}, {20.0f, 0, 0}};
  for (const auto& s : locSteps)
  {
    h->myGame->SetTime(s.myTime);
    EXPECT_EQ(mySupport->UpdateBarrages(), s.myDue) << s.myTime;
    EXPECT_EQ(mySupport->GetBarrages().Count(), s.myLeft) << s.myTime;
  }
}

TEST_F(ZarSupportTest, TheStateReportGivesTheCooldownEndAndReadyOnceItIsReached)
{
  SYCO_SupportThing* t = myThings.Add("barrage", 0);
  t->myRechargeTime = 30.0f;
  const uint32_t id = t->GetId();
  mySupport->AddSupportThing(id, 0);
  ASSERT_TRUE(mySupport->StartCooldown(id));
  const std::string locTimer = std::to_string((int)id) + " 40";
  h->myGame->SetTime(20.0f);
  mySupport->ReportSupportThingState(id);
  EXPECT_EQ(h->At(2).ValuesOf("SetSupportThingTimer"), std::vector<std::string>{locTimer});
  EXPECT_EQ(h->At(2).Count("SupportThingReady"), 0);
  h->myGame->SetTime(40.0f);
  mySupport->ReportSupportThingState(id);
  EXPECT_EQ(h->At(2).ValuesOf("SetSupportThingTimer"), (std::vector<std::string>{locTimer, locTimer}));
  EXPECT_EQ(h->At(2).Count("SupportThingReady"), 1);
  // An aid the player has no state for: nothing is said.
  mySupport->ReportSupportThingState(KC_Adler32Hash("nosuchaid"));
  EXPECT_EQ(h->At(2).ValuesOf("SetSupportThingTimer").size(), 2u);
}
