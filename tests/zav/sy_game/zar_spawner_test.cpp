// The drop-ship spawner on the server harness: drop timing, the payload's
// charge and refund, the refusals that leave points and payload alone, and
// the spawner of the script player.
#include "kc_stringutils.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_spawner.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  struct Match
  {
    explicit Match(bool aSinglePlayerFlag) : h(new ZAR_ServerHarness(16, aSinglePlayerFlag)) {}
    // The tank costs 300 for the single-player role, which slot 0 plays.
    SYCO_UnitType* PricedTank()
    {
      SYCO_UnitType* t = h->myGame->GetUnitTypes()->GetUnitType("tank");
      h->At(0).GetPlayerInfo()->SetRole((int)KC_Adler32Hash("SINGLEPLAYER_ROLE"));
      if (t)
        t->SetSinglePlayerRoleCost(300, SYCO_UnitType::REBATE_NORMAL);
      return t;
    }
    ZAR_Spawner* Spawner(bool aCostDisabledFlag = false, int aSlot = 0)
    {
      mySpawners.emplace_back(new ZAR_Spawner(0, h->myGame.get(), h->Players().GetServerPlayer(aSlot),
                                              aCostDisabledFlag, 3, false, false));
      return mySpawners.back().get();
    }
    std::unique_ptr<ZAR_ServerHarness> h;
    std::vector<std::unique_ptr<ZAR_Spawner>> mySpawners;
    ~Match() { mySpawners.clear(); }
  };
}

TEST(ZarSpawner, ADropSpawnsAfterTheFirstDelayAndTheNextWaitsForBoth)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  ZAR_Spawner* s = m.Spawner();
  s->SetDelays(5.0f, 10.0f);
  m.h->myGame->SetTime(100.0f);
  ASSERT_TRUE(s->StartSpawn());
  EXPECT_FLOAT_EQ(s->GetSpawnTime(), 105.0f);
  EXPECT_FLOAT_EQ(s->GetNextSpawnAvailableTime(), 115.0f);
  EXPECT_FLOAT_EQ(s->GetTimeUntilSpawn(), 5.0f);
  m.h->myGame->SetTime(114.5f);
  EXPECT_FALSE(s->StartSpawn());
  m.h->myGame->SetTime(115.0f);
  EXPECT_TRUE(s->StartSpawn());
  // Disabled, it starts nothing; the owner hears of it.
  s->EnableSpawner(false);
  m.h->myGame->SetTime(200.0f);
  EXPECT_FALSE(s->StartSpawn());
  EXPECT_EQ(m.h->At(0).ValuesOf("EnableSpawner"), std::vector<std::string>{"0"});
}

TEST(ZarSpawner, APaidDropIsRefundedOnceWhenCancelled)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  SYCO_UnitType* t = m.PricedTank();
  ASSERT_NE(t, nullptr);
  m.h->At(0).SetCurrentAP(1000);
  ZAR_Spawner* s = m.Spawner();
  ZAR_Spawner::UnitTypes locPayload(2, 2);
  locPayload.Add(t);
  EXPECT_EQ(s->GetPayloadCost(locPayload), 300);
  ASSERT_TRUE(s->SetPayload(locPayload));
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 700u);
  EXPECT_EQ(s->GetLastCost(), 300);
  ASSERT_TRUE(s->StartSpawn());
  // A drop under way takes no new payload.
  EXPECT_FALSE(s->SetPayload(locPayload));
  EXPECT_TRUE(s->Cancel());
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 1000u);
  EXPECT_FALSE(s->Cancel());
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 1000u);
  EXPECT_EQ(s->GetLastCost(), 0);
}

TEST(ZarSpawner, ARefusedPayloadKeepsTheOldOneAndThePoints)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  SYCO_UnitType* t = m.PricedTank();
  ASSERT_NE(t, nullptr);
  ZAR_Spawner* s = m.Spawner();
  ZAR_Spawner::UnitTypes locOne(2, 2), locTwo(2, 2);
  locOne.Add(t);
  locTwo.Add(t);
  locTwo.Add(t);
  m.h->At(0).SetCurrentAP(500);
  ASSERT_TRUE(s->SetPayload(locOne));
  ASSERT_EQ(m.h->At(0).GetCurrentAP(), 200u);
  // Too few points, then a charge that fails although the points are there.
  EXPECT_FALSE(s->SetPayload(locTwo));
  m.h->At(0).SetCurrentAP(5000);
  m.h->At(0).myFailing.insert("AddCurrentAP");
  EXPECT_FALSE(s->SetPayload(locTwo));
  m.h->At(0).myFailing.clear();
  EXPECT_EQ(m.h->At(0).Count("SpawnerCantSetPayload"), 2);
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 5000u);
  EXPECT_EQ(s->GetPayload().Count(), 1);
  EXPECT_EQ(s->GetLastCost(), 300);
  // Cost disabled: free, with no points at all.
  m.h->At(1).SetCurrentAP(0);
  ZAR_Spawner* locFree = m.Spawner(true, 1);
  EXPECT_TRUE(locFree->SetPayload(locTwo));
  EXPECT_EQ(locFree->GetLastCost(), 0);
  EXPECT_EQ(locFree->GetPayload().Count(), 2);
  KC_GrowingArray<int> locTypes(4, 4);
  locFree->CollectPayloadTypes(locTypes);
  ASSERT_EQ(locTypes.Count(), 2);
  EXPECT_EQ(locTypes[0], t->GetType());
}

TEST(ZarSpawner, AMultiplayerPayloadOfAnotherSideIsRefused)
{
  {
    Match m(false);
    ASSERT_TRUE(m.h->IsReady());
    m.h->At(0).SetCurrentAP(1000);
    ZAR_Spawner* s = m.Spawner();
    ZAR_Spawner::UnitTypes locPayload(2, 2);
    // The fixture's tank belongs to neither side.
    locPayload.Add(m.PricedTank());
    ZavDebugCapture locLog;
    EXPECT_FALSE(s->SetPayload(locPayload));
    EXPECT_EQ(locLog.CountErrors("Unit not allowed for current Player Team"), 1);
    EXPECT_EQ(m.h->At(0).GetCurrentAP(), 1000u);
  }
  // The same payload in a single-player match is taken.
  Match locSingle(true);
  ASSERT_TRUE(locSingle.h->IsReady());
  locSingle.h->At(0).SetCurrentAP(1000);
  ZAR_Spawner::UnitTypes locOther(2, 2);
  locOther.Add(locSingle.PricedTank());
  EXPECT_TRUE(locSingle.Spawner()->SetPayload(locOther));
  EXPECT_EQ(locSingle.h->At(0).GetCurrentAP(), 700u);
}

TEST(ZarSpawner, TheScriptPlayersSpawnerStartsAtItsFixedPlaceAndRallyPointsAreFlatOffsets)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  ZAR_RecordingPlayer locScript(&m.h->myMission, 255, &m.h->myTeams, &m.h->myLog);
  ZAR_Player* locPlayer = new ZAR_Player(&locScript, m.h->myGame.get());
  m.h->Players().SetScriptPlayer(locPlayer);
  ZAR_Spawner s(0, m.h->myGame.get(), locPlayer, true, 1, true, true);
  EXPECT_EQ(s.GetSpawnSource(), ZAR_Spawner::SPAWN_SOURCE_SCRIPT);
  // Not a number until set.
  EXPECT_TRUE(std::isnan(s.GetSpawnPosition().x));
  s.PrepareTiming();
  EXPECT_FLOAT_EQ(s.GetSpawnPosition().x, 750.0f);
  EXPECT_FLOAT_EQ(s.GetSpawnPosition().y, 20.0f);
  EXPECT_FLOAT_EQ(s.GetSpawnPosition().z, 750.0f);
  s.SetRallyPoint(KC_Vector3f(760.0f, 99.0f, 730.0f));
  EXPECT_FLOAT_EQ(s.GetRallyPointDiff().x, 10.0f);
  EXPECT_FLOAT_EQ(s.GetRallyPointDiff().y, 0.0f);
  EXPECT_FLOAT_EQ(s.GetRallyPointDiff().z, -20.0f);
  // Without a deployment zone manager no zone check passes.
  EXPECT_FALSE(s.SetSpawnPosition(KC_Vector3f(1.0f, 2.0f, 3.0f), true));
  EXPECT_TRUE(s.SetSpawnPosition(KC_Vector3f(1.0f, 2.0f, 3.0f), false));
}

TEST(ZarSpawner, TheDropLandsItsPayloadAtTheSpawnTimeAndIsThenOver)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  m.h->At(0).SetCurrentAP(1000);
  ZAR_Spawner* s = m.Spawner();
  s->SetDelays(5.0f, 10.0f);
  ZAR_Spawner::UnitTypes locPayload(2, 2);
  locPayload.Add(m.PricedTank());
  locPayload.Add(m.h->myGame->GetUnitTypes()->GetUnitType("crate"));
  ASSERT_TRUE(s->SetPayload(locPayload));
  s->SetSpawnPosition(KC_Vector3f(600.0f, 0.0f, 600.0f), false);
  m.h->myGame->SetTime(100.0f);
  ASSERT_TRUE(s->StartSpawn());
  const int locBefore = m.h->myUnits->GetCount();
  m.h->myGame->SetTime(104.9f);
  EXPECT_EQ(s->Update(), 0);
  m.h->myGame->SetTime(105.0f);
  EXPECT_EQ(s->Update(), 2);
  EXPECT_EQ(m.h->myUnits->GetCount(), locBefore + 2);
  int locNear = 0;
  for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    if (const ZAR_Unit* u = m.h->myUnits->GetUnit(i))
      locNear += u->GetOwner() == m.h->Players().GetServerPlayer(0) &&
                 std::fabs(u->GetPosition().x - 600.0f) < 10.0f && std::fabs(u->GetPosition().z - 600.0f) < 10.0f;
  EXPECT_EQ(locNear, 2);
  // Landed, the drop is paid for: nothing to call off or refund.
  EXPECT_FALSE(s->IsSpawning());
  EXPECT_FALSE(s->Cancel());
  // The tank's 300 and the crate's own price of 100.
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 600u);
  EXPECT_EQ(s->Update(), 0);
}
