// The server's match frame on the server harness: one tick steps the game
// time, the units, the players' tactical aids and drops, the support
// markers and the fortifications, each on the clock it reads; a finished
// or shutting-down match only moves its time on; ticks before the start or
// with a bad step are refused.
#include "zar_serverframe.h"

#include "ki_time.h"
#include "kc_stringutils.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_matchfixtures.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_spawner.h"
#include "zar_support.h"
#include "zavg_gamemode.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  class ZarServerFrameTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The server clock has run before the match starts.
      KI_Time::ourCurrentTime = 1000.0f;
      h.reset(new ZAR_ServerHarness(16, true));
      ASSERT_TRUE(h->IsReady());
      myFrame.reset(new ZAR_ServerFrame(*h->myGame, *h->myUnits, h->myMarkers.get()));
    }
    void TearDown() override
    {
      myFrame.reset();
      if (h)
        h->myGame->SetGameMode(nullptr);
      myMode.reset();
      h.reset();
      KI_Time::ourCurrentTime = 0.0f;
    }
    // Slot 0 orders a tank and a crate to (600, 600), landing 5 s on.
    ZAR_Spawner& OrderDrop()
    {
      SYCO_UnitType* t = h->myGame->GetUnitTypes()->GetUnitType("tank");
      EXPECT_NE(t, nullptr);
      h->At(0).GetPlayerInfo()->SetRole((int)KC_Adler32Hash("SINGLEPLAYER_ROLE"));
      t->SetSinglePlayerRoleCost(300, SYCO_UnitType::REBATE_NORMAL);
      h->At(0).SetCurrentAP(1000);
      ZAR_Spawner& s = h->Players().GetServerPlayer(0)->GetSpawner();
      s.SetDelays(5.0f, 10.0f);
      ZAR_Spawner::UnitTypes locPayload(2, 2);
      locPayload.Add(t);
      locPayload.Add(h->myGame->GetUnitTypes()->GetUnitType("crate"));
      EXPECT_TRUE(s.SetPayload(locPayload));
      s.SetSpawnPosition(KC_Vector3f(600.0f, 0.0f, 600.0f), false);
      EXPECT_TRUE(s.StartSpawn());
      return s;
    }
    // Slot 2 launches a barrage of three shells (the first 2 s after the
    // launch, then one each half second) and starts the 4 s cooldown of
    // another aid.
    void LaunchAids()
    {
      ZAR_Support& s = h->Players().GetServerPlayer(2)->GetSupport();
      s.SetSupportThings(&myThings);
      SYCO_SupportThing* b = myThings.Add("barrage", 0);
      b->myNumberOfProjectiles = 3;
      b->myInitialTimeDelay = 2.0f;
      b->myRateOfFire = 0.5f;
      SYCO_SupportThing* c = myThings.Add("smoke", 1);
      c->myRechargeTime = 4.0f;
      s.AddSupportThing(b->GetId(), 0);
      s.AddSupportThing(c->GetId(), 0);
      EXPECT_TRUE(s.UseFromScript(b->GetId(), KC_Vector3f(300.0f, 0.0f, 400.0f), 0, 0, 0));
      EXPECT_TRUE(s.StartCooldown(c->GetId()));
    }
    ZarTestSupportThings myThings;
    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAVG_GameMode> myMode;
    std::unique_ptr<ZAR_ServerFrame> myFrame;
  };
}

TEST_F(ZarServerFrameTest, ATickStepsEveryPartOfTheMatchOnTheClockItReads)
{
  ZavDebugCapture locLog;
  EXPECT_FALSE(myFrame->Tick(0.5f));
  EXPECT_EQ(locLog.CountErrors("the match has not started"), 1);
  // No bot game: a match without bots.
  EXPECT_EQ(myFrame->StartMatch(nullptr, nullptr), nullptr);
  ASSERT_TRUE(myFrame->IsStarted());

  ZAR_Spawner& locDrop = OrderDrop();
  LaunchAids();
  ZAR_Unit* locBomb = h->myUnits->CreateUnit(h->Creation("timebomb", 0, 700.0f, 700.0f));
  ASSERT_NE(locBomb, nullptr);
  const uint16_t locBombId = locBomb->GetId();
  ZAR_SupportMarker m;
  m.myId = 7;
  m.myTeam = 1;
  m.myOwnerSlot = 0;
  m.myPoint = KC_Vector3f(300.0f, 0.0f, 400.0f);
  m.myLifetime = 5.0f;
  h->myMarkers->AddSupportMarker(m);
  const int locUnitsBefore = h->myUnits->GetCount();

  // Every half second of the server clock from 1000: the game time is the
  // clock since the start; the shells fall due at 2, 2.5 and 3; the time
  // bomb (3 s to live) goes at 1003; the cooldown ends at 4; the drop lands
  // its two units at 5; the marker leaves at 1005.
  const struct
  {
    float myClock;
    int myShells;
    bool myBombAlive;
    int myReady;
    int myDropped;
    int myMarkers;
  } locSteps[] = {{1000.5f, 0, true, 0, 0, 1},  {1001.5f, 0, true, 0, 0, 1},  {1002.0f, 1, true, 0, 0, 1},
                  {1002.5f, 2, true, 0, 0, 1},  {1003.0f, 3, false, 0, 0, 1}, {1004.0f, 3, false, 1, 0, 1},
                  {1004.5f, 3, false, 1, 0, 1}, {1005.0f, 3, false, 1, 2, 0}, {1006.0f, 3, false, 1, 2, 0}};
  float locPrevious = 1000.0f;
  for (const auto& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myClock;
    ASSERT_TRUE(myFrame->Tick(s.myClock - locPrevious));
    locPrevious = s.myClock;
    EXPECT_FLOAT_EQ(h->myGame->GetTime(), s.myClock - 1000.0f);
    EXPECT_EQ(myFrame->GetNumShellsDue(), s.myShells) << s.myClock;
    const ZAR_Unit* locNow = h->myUnits->GetUnit(locBombId);
    EXPECT_EQ(locNow == locBomb && locNow->GetState() == ZAR_Unit::STATE_ALIVE, s.myBombAlive) << s.myClock;
    EXPECT_EQ(h->At(2).Count("SupportThingReady"), s.myReady) << s.myClock;
    EXPECT_EQ(myFrame->GetNumDropped(), s.myDropped) << s.myClock;
    EXPECT_EQ(h->myMarkers->GetNumMarkers(), s.myMarkers) << s.myClock;
  }
  EXPECT_EQ(myFrame->GetNumTicks(), 9);
  EXPECT_FALSE(locDrop.IsSpawning());
  EXPECT_GE(h->myUnits->GetCount(), locUnitsBefore + 1);
  EXPECT_EQ(h->Players().GetServerPlayer(2)->GetSupport().GetBarrages().Count(), 0);
}

TEST_F(ZarServerFrameTest, AFinishedOrShuttingDownMatchOnlyMovesItsTimeOn)
{
  myMode.reset(new ZAVG_GameMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION));
  h->myGame->SetGameMode(myMode.get());
  // A loaded match 50 s in: the game time goes on from there.
  h->myGame->SetTime(50.0f);
  myFrame->StartMatch(nullptr, nullptr);
  ZAR_Spawner& locDrop = OrderDrop();
  const float locLanding = locDrop.GetSpawnTime();
  EXPECT_FLOAT_EQ(locLanding, 55.0f);

  h->myGame->myShuttingDownFlag = true;
  KI_Time::ourCurrentTime = 1006.0f;
  ASSERT_TRUE(myFrame->Tick(6.0f));
  EXPECT_FLOAT_EQ(h->myGame->GetTime(), 56.0f);
  EXPECT_TRUE(locDrop.IsSpawning());
  EXPECT_EQ(myFrame->GetNumDropped(), 0);

  h->myGame->myShuttingDownFlag = false;
  ASSERT_TRUE(myMode->GameOver(2, 0));
  KI_Time::ourCurrentTime = 1007.0f;
  ASSERT_TRUE(myFrame->Tick(1.0f));
  EXPECT_FLOAT_EQ(h->myGame->GetTime(), 57.0f);
  EXPECT_TRUE(locDrop.IsSpawning());
  EXPECT_EQ(myFrame->GetNumDropped(), 0);
  EXPECT_EQ(myFrame->GetNumTicks(), 2);
}

TEST_F(ZarServerFrameTest, ABadStepOrClockIsRefusedAndStepsNothing)
{
  myFrame->StartMatch(nullptr, nullptr);
  ZavDebugCapture locLog;
  KI_Time::ourCurrentTime = 1001.0f;
  const float locNaN = std::nanf("");
  EXPECT_FALSE(myFrame->Tick(-0.1f));
  EXPECT_FALSE(myFrame->Tick(locNaN));
  KI_Time::ourCurrentTime = locNaN;
  EXPECT_FALSE(myFrame->Tick(0.1f));
  EXPECT_EQ(locLog.CountErrors("are no tick; nothing is stepped"), 3);
  EXPECT_EQ(myFrame->GetNumTicks(), 0);
  EXPECT_FLOAT_EQ(h->myGame->GetTime(), 0.0f);
}
