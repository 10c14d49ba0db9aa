// The server player's own tactical aids and drop-ship spawners on the server
// harness: cooldowns through the player, the reset of a cut-scene, extra
// spawners and their cancelling, and both coming back from a save game.
#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_matchfixtures.h"
#include "zar_recordingplayer.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  class ZarPlayerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      h.reset(new ZAR_ServerHarness(16, true));
      ASSERT_TRUE(h->IsReady());
      for (int i = 0; i < 16; ++i)
        Player(i).GetSupport().SetSupportThings(&myThings);
      h->myGame->SetTime(10.0f);
    }
    void TearDown() override
    {
      h.reset();
      KC_CommandLine::Destroy();
    }
    ZAR_Player& Player(int aSlot) { return *h->Players().GetServerPlayer((unsigned)aSlot); }
    // The tank costs 300 for the single-player role.
    const SYCO_UnitType* PricedTank(int aSlot)
    {
      SYCO_UnitType* t = h->myGame->GetUnitTypes()->GetUnitType("tank");
      h->At(aSlot).GetPlayerInfo()->SetRole((int)KC_Adler32Hash("SINGLEPLAYER_ROLE"));
      if (t)
        t->SetSinglePlayerRoleCost(300, SYCO_UnitType::REBATE_NORMAL);
      return t;
    }
    ZarTestSupportThings myThings;
    std::unique_ptr<ZAR_ServerHarness> h;
  };
}

TEST_F(ZarPlayerTest, CooldownsThroughThePlayerActOnItsOwnSupportOnly)
{
  SYCO_SupportThing* t = myThings.Add("barrage", 0);
  t->myRechargeTime = 30.0f;
  const uint32_t id = t->GetId();
  Player(2).GetSupport().AddSupportThing(id, 2);
  Player(3).GetSupport().AddSupportThing(id, 2);
  ASSERT_TRUE(Player(2).StartCooldown(id));
  EXPECT_FLOAT_EQ(Player(2).GetSupport().FindSupportThingState(id)->myCooldownEnd, 40.0f);
  EXPECT_EQ(Player(2).GetSupport().FindSupportThingState(id)->myLevel, 0);
  EXPECT_FLOAT_EQ(Player(3).GetSupport().FindSupportThingState(id)->myCooldownEnd, 0.0f);
  EXPECT_EQ(Player(3).GetSupport().FindSupportThingState(id)->myLevel, 2);
  EXPECT_EQ(Player(3).GetSupport().GetNumCooling(), 0);

  ASSERT_TRUE(KC_CommandLine::Create("game.exe -quickrecharge"));
  h->myGame->SetTime(20.0f);
  ASSERT_TRUE(Player(2).StartCooldown(id));
  EXPECT_FLOAT_EQ(Player(2).GetSupport().FindSupportThingState(id)->myCooldownEnd, 21.0f);
  // Finished at once: the owner hears it is ready on the next cooling pass,
  // the other player nothing.
  ASSERT_TRUE(Player(2).SetCooldownFinished(id));
  Player(2).GetSupport().UpdateCooling();
  Player(3).GetSupport().UpdateCooling();
  EXPECT_EQ(h->At(2).Count("SupportThingReady"), 1);
  EXPECT_EQ(h->At(3).Count("SupportThingReady"), 0);
  // An aid the player does not own fails to finish.
  EXPECT_FALSE(Player(4).SetCooldownFinished(id));
}

TEST_F(ZarPlayerTest, ACutSceneDropsThePendingUsesAndTheTauntRecordsOfEveryPlayer)
{
  myThings.Add("barrage", 0, {"left"})->myNumberOfProjectiles = 6;
  myThings.Add("left", 1)->myNumberOfProjectiles = 2;
  const uint32_t id = KC_Adler32Hash("barrage");
  for (int locSlot : {2, 5})
  {
    ZAR_Support& s = Player(locSlot).GetSupport();
    s.AddSupportThing(id, 1);
    ASSERT_TRUE(s.UseFromScript(id, KC_Vector3f(300.0f, 0.0f, 300.0f), 1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(s.StartCooldown(id));
    // A child launch registered for taunts goes to the match's records.
    ASSERT_TRUE(s.SpawnChildBarrages(myThings.GetSupportThingForId(id), id, KC_Vector3f(1.0f, 0.0f, 1.0f), 0.0f,
                                     0.0f, 0.0f, true, 0));
    EXPECT_EQ(s.GetBarrages().Count(), 3);
  }
  EXPECT_EQ(h->myGame->GetTaunts().GetNumRecords(), 2);

  // One player's reset: his uses and the match's records, not the other's uses.
  Player(2).ResetSupportAndTaunts();
  EXPECT_EQ(Player(2).GetSupport().GetBarrages().Count(), 0);
  EXPECT_EQ(Player(2).GetSupport().GetNumCooling(), 0);
  // The aid stays owned.
  EXPECT_NE(Player(2).GetSupport().FindSupportThingState(id), nullptr);
  EXPECT_EQ(h->myGame->GetTaunts().GetNumRecords(), 0);
  EXPECT_EQ(Player(5).GetSupport().GetBarrages().Count(), 3);

  // Disabling every unit resets every player's support.
  h->myGame->DisableAllUnits(true);
  EXPECT_EQ(Player(5).GetSupport().GetBarrages().Count(), 0);
  EXPECT_EQ(Player(5).GetSupport().GetNumCooling(), 0);
}

TEST_F(ZarPlayerTest, ExtraSpawnersArePreparedForTheirTeamAndCancelledWithTheMainOne)
{
  const SYCO_UnitType* locTank = PricedTank(1);
  ASSERT_NE(locTank, nullptr);
  h->At(1).SetCurrentAP(1000);
  ZAR_Player& p = Player(1);
  EXPECT_TRUE(p.GetExtraSpawners().Count() == 0);
  h->myGame->SetTime(50.0f);
  ZAR_Spawner* locExtra = p.CreateSpawner(ZAR_Spawner::SPAWN_SOURCE_SCRIPT, 1, 42);
  ASSERT_NE(locExtra, nullptr);
  ASSERT_EQ(p.GetExtraSpawners().Count(), 1);
  EXPECT_EQ(p.GetExtraSpawners()[0], locExtra);
  EXPECT_TRUE(locExtra->IsEnabled());
  EXPECT_EQ(locExtra->GetSpawnSource(), ZAR_Spawner::SPAWN_SOURCE_SCRIPT);
  EXPECT_EQ(locExtra->GetPythonKey(), 42);
  EXPECT_EQ(locExtra->GetTeam(), 1);
  EXPECT_FLOAT_EQ(locExtra->GetNextSpawnAvailableTime(), 50.0f);
  EXPECT_FLOAT_EQ(locExtra->GetSpawnTime(), -1.0f);
  const KC_Vector3f locStart = h->Players().GetStartingPosition(1, 1);
  EXPECT_FLOAT_EQ(locExtra->GetSpawnPosition().x, locStart.x);
  EXPECT_FLOAT_EQ(locExtra->GetSpawnPosition().z, locStart.z);
  EXPECT_EQ(p.CreateSpawner(0, 2, 43)->GetSpawnSource(), 0);

  // A paid drop on the main spawner and one on the first extra one: both
  // are refunded, the drop no longer pending.
  ZAR_Spawner::UnitTypes locPayload(1, 1);
  locPayload.Add(locTank);
  ASSERT_TRUE(p.GetSpawner().SetPayload(locPayload));
  ASSERT_TRUE(p.GetSpawner().StartSpawn());
  ASSERT_TRUE(locExtra->SetPayload(locPayload));
  ASSERT_TRUE(locExtra->StartSpawn());
  EXPECT_EQ(h->At(1).GetCurrentAP(), 400u);
  p.SetDropPending(true);
  p.CancelSpawners();
  EXPECT_EQ(h->At(1).GetCurrentAP(), 1000u);
  EXPECT_FALSE(p.IsDropPending());
  EXPECT_FALSE(p.GetSpawner().IsSpawning());
  EXPECT_FALSE(locExtra->IsSpawning());
  // Nothing more to cancel, nothing more refunded.
  p.CancelSpawners();
  EXPECT_EQ(h->At(1).GetCurrentAP(), 1000u);
}

TEST_F(ZarPlayerTest, TheScriptPlayersExtraSpawnerStartsAtItsFixedPlace)
{
  ZAR_RecordingPlayer locScript(&h->myMission, 255, &h->myTeams, &h->myLog);
  ZAR_Player* locPlayer = new ZAR_Player(&locScript, h->myGame.get());
  h->Players().SetScriptPlayer(locPlayer);
  ZAR_Spawner* s = locPlayer->CreateSpawner(ZAR_Spawner::SPAWN_SOURCE_SCRIPT, 1, 7);
  EXPECT_FLOAT_EQ(s->GetSpawnPosition().x, 750.0f);
  EXPECT_FLOAT_EQ(s->GetSpawnPosition().y, 20.0f);
  EXPECT_FLOAT_EQ(s->GetSpawnPosition().z, 750.0f);
}

// Made again in slot order, the players find their aids and their main
// spawner's drop in the save game, the payload too, though the match has its
// unit types only after the players.
TEST(ZarPlayerSave, ThePlayersOwnSupportAndMainSpawnerComeBackFromASaveGame)
{
  ZavTempDir locDir;
  const uint32_t id = KC_Adler32Hash("barrage");
  const SYCO_UnitType* locCrate = nullptr;
  {
    sycotest::GameTime locClock(0.0f);
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
    ASSERT_TRUE(h->IsReady());
    h->myGame->SetTime(100.0f);
    ZAR_Support& s = h->Players().GetServerPlayer(2)->GetSupport();
    s.AddSupportThing(id, 3)->myCooldownEnd = 130.0f;
    s.SetSupportValues(1.5f, 2.5f);
    ZAR_Spawner& p = h->Players().GetServerPlayer(4)->GetSpawner();
    locCrate = h->myGame->GetUnitTypes()->GetUnitType("crate");
    ASSERT_NE(locCrate, nullptr);
    ZAR_Spawner::UnitTypes locPayload(1, 1);
    locPayload.Add(locCrate);
    p.SetDelays(5.0f, 10.0f);
    p.SetTeam(1);
    h->At(4).SetCurrentAP(1000);
    ASSERT_TRUE(p.SetPayload(locPayload));
    ASSERT_TRUE(p.StartSpawn());
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("players.sav")));
  }
  sycotest::GameTime locClock(0.0f);
  ASSERT_TRUE(SycoStartLoadFrom(locDir.File("players.sav")));
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  const ZAR_Support& s = h->Players().GetServerPlayer(2)->GetSupport();
  const ZAR_Support::SupportThingState* t = s.FindSupportThingState(id);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->myLevel, 3);
  EXPECT_FLOAT_EQ(t->myCooldownEnd, 130.0f);
  EXPECT_EQ(h->Players().GetServerPlayer(3)->GetSupport().GetNumStates(), 0);
  ZAR_Spawner& p = h->Players().GetServerPlayer(4)->GetSpawner();
  EXPECT_TRUE(p.IsSpawning());
  EXPECT_FLOAT_EQ(p.GetDelayBeforeSpawn(), 5.0f);
  EXPECT_FLOAT_EQ(p.GetDelayAfterSpawn(), 10.0f);
  EXPECT_EQ(p.GetTeam(), 1);
  ASSERT_EQ(p.GetPayload().Count(), 1);
  EXPECT_EQ(p.GetPayload()[0]->GetNameHash(), KC_Adler32Hash("crate"));
  EXPECT_FALSE(h->Players().GetServerPlayer(5)->GetSpawner().IsSpawning());
}

// Cancelling every spawner of the match refunds every present player's
// drops, the script player's too, before the players hear of it.
TEST_F(ZarPlayerTest, CancellingAllSpawnersRefundsEveryPresentPlayersDrops)
{
  ZAR_Spawner::UnitTypes locPayload(1, 1);
  for (int locSlot : {1, 6})
  {
    locPayload.RemoveAll();
    locPayload.Add(PricedTank(locSlot));
    h->At(locSlot).SetCurrentAP(500);
    ZAR_Spawner* s = Player(locSlot).CreateSpawner(0, 1, locSlot);
    ASSERT_TRUE(s->SetPayload(locPayload));
    ASSERT_TRUE(s->StartSpawn());
    EXPECT_EQ(h->At(locSlot).GetCurrentAP(), 200u);
  }
  ZAR_RecordingPlayer locScript(&h->myMission, 255, &h->myTeams, &h->myLog);
  ZAR_Player* locScriptPlayer = new ZAR_Player(&locScript, h->myGame.get());
  h->Players().SetScriptPlayer(locScriptPlayer);
  ZAR_Spawner* locScripted = locScriptPlayer->CreateSpawner(ZAR_Spawner::SPAWN_SOURCE_SCRIPT, 1, 9);
  ASSERT_TRUE(locScripted->StartSpawn());
  // A dropped player keeps his drop.
  h->At(3).SetCurrentAP(500);
  locPayload.RemoveAll();
  locPayload.Add(PricedTank(3));
  ASSERT_TRUE(Player(3).GetSpawner().SetPayload(locPayload));
  ASSERT_TRUE(Player(3).GetSpawner().StartSpawn());
  Player(3).SetDropped(true);

  EXPECT_TRUE(h->Players().CancelAllSpawners());
  EXPECT_EQ(h->At(1).GetCurrentAP(), 500u);
  EXPECT_EQ(h->At(6).GetCurrentAP(), 500u);
  EXPECT_FALSE(locScripted->IsSpawning());
  EXPECT_TRUE(Player(3).GetSpawner().IsSpawning());
  EXPECT_EQ(h->At(3).GetCurrentAP(), 200u);
  EXPECT_EQ(h->At(1).Count("RemoveAllSpawners"), 1);
}
