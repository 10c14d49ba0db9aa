// The small unit components on the server harness: mines going off one
// after another, their trigger, regeneration, self-destruction, death
// effects, the non-shooter's look and the stealth penalty.
#include "zar_simplecomponents.h"

#include "ki_time.h"
#include "zar_clientorders.h"
#include "zar_cloud.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_unit.h"
#include "zar_unitrelation.h"
#include "zav_debugcapture.h"
#include "zavg_navmeshmanager.h"
#include "zavp_root.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_hull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // Ticks the match from the current time to anEnd in steps of aStep.
  void RunUntil(ZAR_ServerHarness& h, float anEnd, float aStep = 0.05f)
  {
    while (KI_Time::ourCurrentTime + 1e-4f < anEnd)
    {
      KI_Time::ourCurrentTime += aStep;
      h.myUnits->UpdateTick(KI_Time::ourCurrentTime, aStep);
    }
  }

  template <class T>
  T* Component(ZAR_Unit* aUnit)
  {
    for (ZAR_UnitParasite* c : aUnit->GetParasites())
      if (T* locFound = dynamic_cast<T*>(c))
        return locFound;
    return nullptr;
  }

  class ZarSimpleComponents : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KI_Time::ourCurrentTime = 0.0f;
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
    }
    void TearDown() override
    {
      h.reset();
      KI_Time::ourCurrentTime = 0.0f;
    }
    ZAR_Unit* Make(const char* aType, int aSlot, float anX, float aZ)
    {
      ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation(aType, aSlot, anX, aZ));
      EXPECT_NE(u, nullptr) << aType;
      return u;
    }
    std::unique_ptr<ZAR_ServerHarness> h;
  };
}

TEST_F(ZarSimpleComponents, MinesInAChainGoOffSevenTenthsOfASecondApart)
{
  // Mines 10 apart with a blast radius of 12: each blast reaches only the
  // next mine, which it sets off instead of damaging it.
  std::vector<ZAR_Unit*> locMines;
  for (int i = 0; i < 4; ++i)
    locMines.push_back(Make("mine", 0, 400.0f + 10.0f * (float)i, 400.0f));
  // A crate 5 from the first mine (15 from the second) takes its 40; one 30
  // beyond the last does not.
  ZAR_Unit* locNear = Make("crate", 8, 395.0f, 400.0f);
  ZAR_Unit* locFar = Make("crate", 8, 460.0f, 400.0f);
  ASSERT_TRUE(locNear && locFar);
  for (ZAR_Unit* m : locMines)
    ASSERT_NE(m->GetBlower(), nullptr);
  EXPECT_EQ(locMines[0]->GetBlower()->GetDamage(), 40);
  EXPECT_FLOAT_EQ(locMines[0]->GetBlower()->GetBlastRadius(), 12.0f);

  locMines[0]->GetBlower()->Detonate();
  EXPECT_FLOAT_EQ(locMines[0]->GetBlower()->GetTimeOfDeath(), 0.7f);
  // Setting it off again keeps the first time.
  KI_Time::ourCurrentTime = 0.3f;
  locMines[0]->GetBlower()->Detonate();
  EXPECT_FLOAT_EQ(locMines[0]->GetBlower()->GetTimeOfDeath(), 0.7f);
  KI_Time::ourCurrentTime = 0.0f;

  std::vector<uint16_t> locIds;
  for (ZAR_Unit* m : locMines)
    locIds.push_back(m->GetId());
  // Gone or dead: the mines are not looked at through their pointers once
  // they may have been removed.
  auto locIsDead = [&](int i) {
    const ZAR_Unit* m = h->myUnits->GetUnit(locIds[i]);
    return !m || m->GetState() == ZAR_Unit::STATE_DEAD;
  };
  std::vector<float> locDeaths(4, -1.0f);
  const float locStep = 0.01f;
  while (KI_Time::ourCurrentTime < 4.0f && locDeaths[3] < 0.0f)
  {
    KI_Time::ourCurrentTime += locStep;
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, locStep);
    for (int i = 0; i < 4; ++i)
      if (locDeaths[i] < 0.0f && locIsDead(i))
        locDeaths[i] = KI_Time::ourCurrentTime;
  }
  // Each link waits 0.7 s from the tick that set it off; it blows on the
  // first tick after that.
  for (int i = 0; i < 4; ++i)
  {
    ASSERT_GE(locDeaths[i], 0.0f) << "mine " << i << " never went off";
    const float locGap = locDeaths[i] - (i ? locDeaths[i - 1] : 0.0f);
    EXPECT_GT(locGap, 0.7f - 1e-3f) << "mine " << i;
    EXPECT_LT(locGap, 0.7f + 2.0f * locStep) << "mine " << i;
  }
  EXPECT_EQ(locNear->GetHealth(), 50 - 40);
  EXPECT_EQ(locFar->GetHealth(), 50);
}

TEST_F(ZarSimpleComponents, AMineKilledOtherwiseBlowsAtOnceAndOnlyOnce)
{
  ZAR_Unit* locMine = Make("mine", 0, 300.0f, 300.0f);
  ZAR_Unit* locCrate = Make("crate", 8, 300.0f, 306.0f);
  ASSERT_TRUE(locMine && locCrate);
  locMine->KillWithoutKiller();
  EXPECT_EQ(locCrate->GetHealth(), 10);
  RunUntil(*h, 2.0f);
  EXPECT_EQ(locCrate->GetHealth(), 10);
}

TEST_F(ZarSimpleComponents, TheTriggerSetsOffMinesOfUnitsNotAllied)
{
  ZAR_Unit* locOwnMine = Make("mine", 8, 500.0f, 505.0f);
  ZAR_Unit* locEnemyMine = Make("mine", 0, 505.0f, 500.0f);
  ZAR_Unit* locFarMine = Make("mine", 0, 520.0f, 500.0f);
  ZAR_Unit* locSweeper = Make("sweeper", 8, 500.0f, 500.0f);
  ASSERT_TRUE(locOwnMine && locEnemyMine && locFarMine && locSweeper);
  RunUntil(*h, 0.05f);
  EXPECT_TRUE(locEnemyMine->GetBlower()->IsDetonated());
  EXPECT_FALSE(locOwnMine->GetBlower()->IsDetonated());
  EXPECT_FALSE(locFarMine->GetBlower()->IsDetonated());
}

TEST_F(ZarSimpleComponents, RegenerationHealsOnItsIntervalUpToTheMaximum)
{
  ZAR_Unit* u = Make("medic", 0, 600.0f, 600.0f);
  ASSERT_NE(u, nullptr);
  ZAR_Regenerator* r = Component<ZAR_Regenerator>(u);
  ASSERT_NE(r, nullptr);
  // At full health the next heal time still moves on.
  RunUntil(*h, 0.25f, 0.25f);
  EXPECT_EQ(u->GetHealth(), 100);
  EXPECT_FLOAT_EQ(r->GetNextHealTime(), 2.25f);
  u->Damage(60, nullptr, 0, nullptr);
  ASSERT_EQ(u->GetHealth(), 40);
  // Heals on the first tick after each due time: at 2.5, 4.75, 7 and 9.25.
  const struct
  {
    float myTime;
    int myHealth;
  } locSteps[] = {{2.25f, 40}, {2.5f, 55}, {4.5f, 55}, {4.75f, 70}, {7.0f, 85}, {9.0f, 85}, {9.25f, 100}, {12.0f, 100}};
  for (const auto& s : locSteps)
  {
    RunUntil(*h, s.myTime, 0.25f);
    EXPECT_EQ(u->GetHealth(), s.myHealth) << "at " << s.myTime;
  }
}

TEST_F(ZarSimpleComponents, SelfDestructionNonShooterAndStealth)
{
  ZAR_Unit* u = Make("timebomb", 0, 700.0f, 700.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(Component<ZAR_Landable>(u), nullptr);
  ZAR_Stealth* s = Component<ZAR_Stealth>(u);
  ASSERT_NE(s, nullptr);
  // The look follows the body, level.
  u->SetBodyHeading(1.25f);
  RunUntil(*h, 0.05f);
  EXPECT_FLOAT_EQ(u->GetLookHeading(), 1.25f);
  EXPECT_FLOAT_EQ(u->GetLookPitch(), 0.0f);
  // A shot at 0.05 is held against the unit for 4 s; a global pause of 2 s
  // moves that on.
  s->OnFired(0.05f);
  EXPECT_FLOAT_EQ(s->GetFiringPenaltyEndTime(), 4.05f);
  s->DelayTimers(2.0f);
  EXPECT_FLOAT_EQ(s->GetFiringPenaltyEndTime(), 6.05f);
  // A penalty whose end has come is cleared.
  s->OnFired(-3.0f);
  RunUntil(*h, 0.9f);
  EXPECT_FLOAT_EQ(s->GetFiringPenaltyEndTime(), 1.0f);
  RunUntil(*h, 1.1f);
  EXPECT_FLOAT_EQ(s->GetFiringPenaltyEndTime(), 0.0f);
  const uint16_t locId = u->GetId();
  RunUntil(*h, 2.9f);
  ASSERT_EQ(h->myUnits->GetUnit(locId), u);
  EXPECT_EQ(u->GetState(), ZAR_Unit::STATE_ALIVE);
  RunUntil(*h, 3.05f);
  const ZAR_Unit* locAfter = h->myUnits->GetUnit(locId);
  EXPECT_TRUE(!locAfter || locAfter->GetState() == ZAR_Unit::STATE_DEAD);
}

TEST_F(ZarSimpleComponents, DeathEffectsBlastSmokeAndANeighbourCellUnit)
{
  // At (303, 303): cell column 50, row 50; its neighbours' centres lie
  // 6 away along each axis, never in the dead unit's own cell.
  ZAR_Unit* u = Make("smoker", 0, 303.0f, 303.0f);
  ZAR_Unit* locVictim = Make("crate", 8, 303.0f, 309.0f);
  ASSERT_TRUE(u && locVictim);
  const uint16_t locCount = h->myUnits->GetCount();
  h->myLog.clear();
  srand(7);
  u->KillWithoutKiller();
  // The smoke is announced to all 16 with its owner's team and lifetime.
  EXPECT_EQ(h->Receivers("CreateCloud").size(), 16u);
  ASSERT_EQ(h->myClouds->GetCount(), 1);
  EXPECT_EQ(h->myClouds->GetCloud(0)->GetOwner(), u->GetOwner());
  const std::vector<std::string> locCloud = h->At(3).ValuesOf("CreateCloud");
  ASSERT_EQ(locCloud.size(), 1u);
  EXPECT_NE(locCloud[0].find(" 30 1"), std::string::npos) << locCloud[0];
  // The blast waits for the end of the tick.
  EXPECT_EQ(h->myUnits->GetNumPendingBlasts(), 1);
  EXPECT_EQ(locVictim->GetHealth(), 50);
  // One crate in a neighbouring cell.
  ASSERT_EQ(h->myUnits->GetCount(), locCount + 1);
  ZAR_Unit* locSpawned = nullptr;
  for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    if (ZAR_Unit* v = h->myUnits->GetUnit(i))
      if (v != u && v != locVictim)
        locSpawned = v;
  ASSERT_NE(locSpawned, nullptr);
  EXPECT_EQ(locSpawned->GetType(), h->Type("crate"));
  EXPECT_EQ(locSpawned->GetSpawnSource(), 1);
  EXPECT_EQ(locSpawned->GetOwner(), u->GetOwner());
  const int locCell = ZAR_Death::CellIndex(locSpawned->GetPosition());
  const int locOwn = 50 + 50 * 513;
  EXPECT_NE(locCell, locOwn);
  const int d = locCell - locOwn;
  EXPECT_TRUE(d == -514 || d == -513 || d == -512 || d == -1 || d == 1 || d == 512 || d == 513 || d == 514) << d;
  RunUntil(*h, 0.05f);
  EXPECT_EQ(locVictim->GetHealth(), 45);
}

TEST_F(ZarSimpleComponents, CellCentresOfTheDeathGrid)
{
  const struct
  {
    float x, z;
    int myIndex;
    float cx, cz;
  } locCases[] = {{0.0f, 0.0f, 0, 3.0f, 3.0f}, {5.9f, 6.0f, 513, 3.0f, 9.0f}, {303.0f, 303.0f, 50 + 50 * 513, 303.0f, 303.0f},
                  {1535.0f, 12.0f, 255 + 2 * 513, 1533.0f, 15.0f}};
  for (const auto& c : locCases)
  {
    EXPECT_EQ(ZAR_Death::CellIndex(KC_Vector3f(c.x, 0.0f, c.z)), c.myIndex);
    const KC_Vector3f locCentre = ZAR_Death::CellCentre(c.myIndex);
    EXPECT_FLOAT_EQ(locCentre.x, c.cx);
    EXPECT_FLOAT_EQ(locCentre.z, c.cz);
  }
}

TEST_F(ZarSimpleComponents, ASeerReadsItsRecord)
{
  ZAR_Unit* u = Make("spotter", 0, 800.0f, 800.0f);
  ASSERT_NE(u, nullptr);
  ZAR_Seer* s = u->GetSeer();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->GetViewRange(), 100.0f);
  EXPECT_TRUE(s->DetectsSmoke());
  // cos(120 degrees / 2)
  EXPECT_NEAR(s->GetAngleLimitCosine(), 0.5f, 1e-6f);
  EXPECT_TRUE(s->ReloadFromType());
  // The carrier's empty seer record reads as zeros and the full circle.
  ZAR_Unit* c = Make("carrier", 0, 850.0f, 800.0f);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->GetSeer(), nullptr);
  EXPECT_FALSE(c->GetSeer()->DetectsSmoke());
  EXPECT_NEAR(c->GetSeer()->GetAngleLimitCosine(), -1.0f, 1e-6f);
}

TEST_F(ZarSimpleComponents, ARepairerPicksADamagedAllyAndStopsWhenItIsWhole)
{
  ZAR_Unit* m = Make("mechanic", 0, 900.0f, 900.0f);
  ZAR_Unit* locEnemy = Make("tank", 8, 905.0f, 900.0f);
  ZAR_Unit* locMan = Make("rifleman", 1, 900.0f, 905.0f);
  ZAR_Unit* locFar = Make("tank", 1, 940.0f, 900.0f);
  ASSERT_TRUE(m && locEnemy && locMan && locFar);
  ZAR_Repair* r = Component<ZAR_Repair>(m);
  ASSERT_NE(r, nullptr);
  locEnemy->Damage(50, nullptr, 0, nullptr);
  locMan->Damage(10, nullptr, 0, nullptr);
  locFar->Damage(25, nullptr, 0, nullptr);
  ZAR_UnitRelation& locRelations = h->myUnits->GetRelations();
  // Nothing it may repair is in reach: an enemy, infantry, a tank 40 away.
  RunUntil(*h, 1.0f, 0.25f);
  EXPECT_FALSE(locRelations.HasRelation(3, m, nullptr));
  EXPECT_FALSE(r->StartRepair(locEnemy, false));
  EXPECT_FALSE(r->StartRepair(locMan, false));
  // A damaged tank comes within reach: 75, then 10 a second up to 100.
  locFar = Make("tank", 1, 908.0f, 900.0f);
  ASSERT_NE(locFar, nullptr);
  locFar->Damage(25, nullptr, 0, nullptr);
  RunUntil(*h, 1.25f, 0.25f);
  EXPECT_TRUE(locRelations.HasRelation(3, m, locFar));
  EXPECT_TRUE(locRelations.HasRelation(4, m, locFar));
  EXPECT_EQ(locFar->GetHealth(), 85);
  RunUntil(*h, 2.25f, 0.25f);
  EXPECT_EQ(locFar->GetHealth(), 85);
  RunUntil(*h, 2.5f, 0.25f);
  EXPECT_EQ(locFar->GetHealth(), 95);
  // Due at 3.5, repaired on the first tick after it.
  RunUntil(*h, 3.5f, 0.25f);
  EXPECT_EQ(locFar->GetHealth(), 95);
  RunUntil(*h, 3.75f, 0.25f);
  EXPECT_EQ(locFar->GetHealth(), 100);
  // Whole: the relations are gone, and the whole tank is not taken again.
  EXPECT_FALSE(locRelations.HasRelation(3, m, nullptr));
  EXPECT_FALSE(locRelations.HasRelation(4, m, nullptr));
  RunUntil(*h, 5.0f, 0.25f);
  EXPECT_FALSE(locRelations.HasRelation(3, m, nullptr));
}

TEST_F(ZarSimpleComponents, ARepairOrderTakesTheTargetAndTellsTheOwner)
{
  ZAR_Unit* m = Make("mechanic", 0, 900.0f, 900.0f);
  ZAR_Unit* locDamaged = Make("tank", 0, 1000.0f, 900.0f);
  ZAR_Unit* locWhole = Make("tank", 0, 1000.0f, 950.0f);
  ZAR_Unit* locCrate = Make("crate", 0, 800.0f, 900.0f);
  ASSERT_TRUE(m && locDamaged && locWhole && locCrate);
  locDamaged->Damage(25, nullptr, 0, nullptr);
  ZAR_UnitRelation& locRelations = h->myUnits->GetRelations();
  const std::string locIds = std::to_string(m->GetId()) + " ";
  // Out of the repairer's own reach, the order still takes the target.
  EXPECT_TRUE(m->RepairUnit(locDamaged));
  EXPECT_TRUE(locRelations.HasRelation(3, m, locDamaged));
  EXPECT_EQ(h->At(0).ValuesOf("RepairerWillRepair"),
            std::vector<std::string>{locIds + std::to_string(locDamaged->GetId())});
  // A whole tank is not repaired: the owner hears it, the order stands.
  (void)m->RepairUnit(locWhole);
  EXPECT_EQ(h->At(0).ValuesOf("RepairerCantRepair"),
            std::vector<std::string>{locIds + std::to_string(locWhole->GetId())});
  EXPECT_TRUE(locRelations.HasRelation(3, m, locDamaged));
  // A unit without a repair component takes no repair order.
  EXPECT_FALSE(locCrate->RepairUnit(locDamaged));
  EXPECT_EQ(h->At(0).ValuesOf("RepairerWillRepair").size(), 1u);
  EXPECT_EQ(h->At(0).ValuesOf("RepairerCantRepair").size(), 1u);
}

TEST_F(ZarSimpleComponents, TheBridgeLayerTakesItsBridgeUpOnceItsDelayHasPassed)
{
  ZAR_Unit* u = Make("bridger", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  ZAR_BridgeLayer* b = u->GetBridgeLayer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b, Component<ZAR_BridgeLayer>(u));
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);
  EXPECT_TRUE(b->CanLayBridge());
  EXPECT_FALSE(b->IsBusy());
  EXPECT_FALSE(b->IsBridge());
  EXPECT_FALSE(b->IsLayingOrLaid());
  EXPECT_FLOAT_EQ(b->GetDelay(), 3.0f);
  EXPECT_EQ(b->GetGetYObjectName(), "deck");
  EXPECT_EQ(b->GetHullA(), nullptr);

  RunUntil(*h, 1.0f);
  h->myLog.clear();
  ASSERT_TRUE(u->RemoveBridge());
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_REMOVING);
  EXPECT_TRUE(b->IsBusy());
  EXPECT_FALSE(b->CanLayBridge());
  EXPECT_NEAR(b->GetStateEndTime(), 4.0, 1e-4);
  // Every player hears of it; asked again while removing, it refuses.
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillRemoveBridge"), 1);
  EXPECT_EQ(h->At(5).Count("BridgeLayerWillRemoveBridge"), 1);
  EXPECT_FALSE(u->RemoveBridge());
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillRemoveBridge"), 1);
  // Removing until the delay has passed, then no bridge.
  RunUntil(*h, 3.9f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_REMOVING);
  RunUntil(*h, 4.1f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);
  EXPECT_TRUE(b->CanLayBridge());
  // A unit without a bridge layer takes no bridge up.
  ZAR_Unit* locTruck = Make("truck", 0, 350.0f, 350.0f);
  ASSERT_NE(locTruck, nullptr);
  EXPECT_EQ(locTruck->GetBridgeLayer(), nullptr);
  EXPECT_FALSE(locTruck->RemoveBridge());
}

namespace
{
  // The corners of the bridge's two segments laid by a unit at (300, 300)
  // along 30 degrees (worked out apart from the code).
  const float ourDeck[4][2] = {
    {297.2679f, 299.2679f}, {300.7321f, 297.2679f}, {306.7321f, 307.6603f}, {303.2679f, 309.6603f}};
  const float ourSide[4][2] = {
    {300.9821f, 297.701f}, {302.7141f, 296.701f}, {303.2141f, 297.567f}, {301.4821f, 298.567f}};

  void ExpectCorners(const ZAVO_Hull* aHull, const float someCorners[4][2], const char* aWhat)
  {
    ASSERT_NE(aHull, nullptr) << aWhat;
    ASSERT_EQ(aHull->GetPointCount(), 4) << aWhat;
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_NEAR(aHull->GetPoint(i).x, someCorners[i][0], 2e-3f) << aWhat << " corner " << i;
      EXPECT_NEAR(aHull->GetPoint(i).y, someCorners[i][1], 2e-3f) << aWhat << " corner " << i;
    }
  }
}

TEST_F(ZarSimpleComponents, TheLayOrderAtTheSiteLaysTheBridgeAlongItsHeadingAndAMoveTakesItUpAgain)
{
  ZAR_Unit* u = Make("spanner", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  ZAR_BridgeLayer* b = u->GetBridgeLayer();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->GetBridgeCollision(), nullptr);
  EXPECT_EQ(b->GetBridgeCollision()->GetNumChildren(), 1);
  ZAVO_CollisionObject* locOwnShape = u->GetCollisionInstance().GetObject();
  ZAVG_NavMeshManager& locMeshes = h->myGame->GetNavMeshes();
  const int n0 = locMeshes.GetNumHulls();
  SYCO_IPlayer* locOwner = u->GetOwnerInterface();
  ASSERT_EQ(locOwner, &h->At(0));

  // Another player's order, or one for no unit, is refused.
  EXPECT_FALSE(h->myGame->LayBridge(&h->At(1), u->GetId(), 300.0f, 0.0f, 300.0f, 30, 0));
  EXPECT_FALSE(h->myGame->LayBridge(locOwner, 511, 300.0f, 0.0f, 300.0f, 30, 0));
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);

  RunUntil(*h, 1.0f);
  h->myLog.clear();
  // Standing at its site (within its radius), it starts laying at once.
  ASSERT_TRUE(h->myGame->LayBridge(locOwner, u->GetId(), 301.0f, 0.0f, 300.5f, 30, 0));
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_LAYING);
  EXPECT_TRUE(b->IsBusy());
  EXPECT_TRUE(b->IsLayingOrLaid());
  EXPECT_FALSE(b->IsBridge());
  EXPECT_NEAR(b->GetStateEndTime(), 3.0, 1e-4);
  EXPECT_NEAR(b->GetBridgeHeading(), 0.5235988f, 1e-5f);
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillLayBridge"), 1);
  EXPECT_EQ(h->At(5).Count("BridgeLayerWillLayBridge"), 1);
  // While laying: a second order and a move are refused to the owner, and
  // a player coming in is told the unit is a bridge.
  EXPECT_FALSE(u->LayBridge(u->GetPosition(), 0.0f));
  EXPECT_EQ(h->At(0).Count("BridgeLayerCantLayBridge"), 1);
  EXPECT_EQ(h->At(5).Count("BridgeLayerCantLayBridge"), 0);
  (void)u->MoveToPosition(KC_Vector3f(350.0f, 0.0f, 350.0f), 0.0f, 0.0f, 0, -1, true);
  EXPECT_EQ(h->At(0).Count("MoverCantMove"), 1);
  EXPECT_EQ(h->At(0).Count("MoverIsMoving"), 0);
  EXPECT_TRUE(u->ReportCreationTo(&h->At(3)));
  EXPECT_EQ(h->At(3).Count("BridgeLayerIsBridge"), 1);

  RunUntil(*h, 2.9f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_LAYING);
  EXPECT_EQ(locMeshes.GetNumHulls(), n0);
  RunUntil(*h, 3.1f);
  ASSERT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_LAID);
  EXPECT_TRUE(b->IsBridge());
  EXPECT_FALSE(u->IsTargetable());
  // The cutting deck is hull A, added to path types 0 and 1; the side is
  // hull B and goes to no mesh.
  ExpectCorners(b->GetHullA(), ourDeck, "hull A");
  ExpectCorners(b->GetHullB(), ourSide, "hull B");
  ASSERT_EQ(locMeshes.GetNumHulls(), n0 + 2);
  for (int k = 0; k < 2; ++k)
  {
    EXPECT_FALSE(locMeshes.GetHull(n0 + k)->IsCutting());
    EXPECT_EQ(locMeshes.GetHull(n0 + k)->GetPathType(), k);
    ExpectCorners(&locMeshes.GetHull(n0 + k)->GetHull(), ourDeck, "added");
  }
  // The unit is the bridge's shape now, in its own place.
  EXPECT_EQ(u->GetCollisionInstance().GetObject(), b->GetBridgeCollision());
  EXPECT_FLOAT_EQ(u->GetPosition().x, 300.0f);
  EXPECT_FLOAT_EQ(u->GetPosition().z, 300.0f);

  // A move takes the bridge up first and waits in the queue.
  h->myLog.clear();
  (void)u->MoveToPosition(KC_Vector3f(350.0f, 0.0f, 350.0f), 0.0f, 0.0f, 0, -1, true);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_REMOVING);
  EXPECT_EQ(h->At(5).Count("BridgeLayerWillRemoveBridge"), 1);
  EXPECT_EQ(h->At(0).Count("MoverQueued"), 1);
  EXPECT_EQ(h->At(0).Count("MoverIsMoving"), 0);
  RunUntil(*h, 5.0f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_REMOVING);
  RunUntil(*h, 5.2f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);
  EXPECT_EQ(b->GetHullA(), nullptr);
  EXPECT_EQ(b->GetHullB(), nullptr);
  ASSERT_EQ(locMeshes.GetNumHulls(), n0 + 4);
  for (int k = 0; k < 2; ++k)
  {
    EXPECT_TRUE(locMeshes.GetHull(n0 + 2 + k)->IsCutting());
    EXPECT_EQ(locMeshes.GetHull(n0 + 2 + k)->GetPathType(), k);
    ExpectCorners(&locMeshes.GetHull(n0 + 2 + k)->GetHull(), ourDeck, "cut");
  }
  EXPECT_EQ(u->GetCollisionInstance().GetObject(), locOwnShape);
  EXPECT_TRUE(u->IsTargetable());
}

// The client's selection sends its lay-bridge order through the game the
// client is connected to, as SYP_UnitSelection::LayBridge does: the local
// player, the unit, the site, the HUD's heading in whole degrees and 0.
TEST_F(ZarSimpleComponents, TheClientsLayBridgeOrderReachesTheServerThroughTheGameItIsConnectedTo)
{
  ZAR_Unit* u = Make("spanner", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  ZAR_BridgeLayer* b = u->GetBridgeLayer();
  ASSERT_NE(b, nullptr);
  RunUntil(*h, 1.0f);
  h->myLog.clear();
  ZAR_ClientOrders locOrders(*h->myGame);
  ZAVP_Root::ourGame = &locOrders;
  // Sent by another player's client: refused, nothing laid.
  ZAVP_Root::ourPlayer = &h->At(1);
  ZAVP_Root::ourGame->LayBridge(ZAVP_Root::ourPlayer, u->GetId(), 301.0f, 0.0f, 300.5f, 45, 0);
  EXPECT_EQ(locOrders.GetNumRefusedLayBridges(), 1);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);
  EXPECT_EQ(h->At(5).Count("BridgeLayerWillLayBridge"), 0);
  // Sent by its owner's client at its site: it lays along 45 degrees and
  // every player hears it.
  ZAVP_Root::ourPlayer = &h->At(0);
  ZAVP_Root::ourGame->LayBridge(ZAVP_Root::ourPlayer, u->GetId(), 301.0f, 0.0f, 300.5f, 45, 0);
  ZAVP_Root::ourGame = nullptr;
  ZAVP_Root::ourPlayer = nullptr;
  EXPECT_EQ(locOrders.GetNumRefusedLayBridges(), 1);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_LAYING);
  EXPECT_NEAR(b->GetBridgeHeading(), 0.7853982f, 1e-5f);
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillLayBridge"), 1);
  EXPECT_EQ(h->At(5).Count("BridgeLayerWillLayBridge"), 1);
  // The bots' orders do not come this way.
  EXPECT_FALSE(locOrders.ClearUnitOrders(&h->At(0), u->GetId()));
}

TEST_F(ZarSimpleComponents, ALayOrderAwayFromTheSiteDrivesThereAndARemovalAskedWhileLayingWaitsForIt)
{
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* u = Make("spanner", 0, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  ZAR_BridgeLayer* b = u->GetBridgeLayer();
  ASSERT_NE(b, nullptr);
  ZAVG_NavMeshManager& locMeshes = h->myGame->GetNavMeshes();
  const int n0 = locMeshes.GetNumHulls();
  const KC_Vector3f locSite(330.0f, 0.0f, 300.0f);
  // A site or heading that is not finite is refused.
  EXPECT_FALSE(u->LayBridge(KC_Vector3f(NAN, 0.0f, 300.0f), 0.0f));
  EXPECT_EQ(h->At(0).Count("BridgeLayerCantLayBridge"), 1);

  // A new move order drops a lay order on its way.
  ASSERT_TRUE(u->LayBridge(locSite, 1.0f));
  EXPECT_TRUE(b->HasPendingLay());
  (void)u->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 320.0f), 0.0f, 0.0f, 0, -1, true);
  EXPECT_FALSE(b->HasPendingLay());

  h->myLog.clear();
  ASSERT_TRUE(u->LayBridge(locSite, 1.0f));
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);
  EXPECT_GE(h->At(0).Count("MoverIsMoving"), 1);
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillLayBridge"), 0);
  float t = KI_Time::ourCurrentTime;
  for (int i = 0; i < 3000 && b->GetState() == ZAR_BridgeLayer::STATE_NONE; ++i)
  {
    t += 0.1f;
    KI_Time::ourCurrentTime = t;
    h->myUnits->UpdateTick(t, 0.1f);
  }
  ASSERT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_LAYING) << "at " << u->GetPosition().x << ", "
                                                         << u->GetPosition().z;
  EXPECT_TRUE(b->IsAtSite(locSite));
  EXPECT_FALSE(u->IsMoving());
  EXPECT_FLOAT_EQ(b->GetBridgeHeading(), 1.0f);
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillLayBridge"), 1);
  const double locLaidAt = b->GetStateEndTime();
  EXPECT_NEAR(locLaidAt, (double)t + 2.0, 1e-3);

  // Asked to take it up while laying: refused for now, taken up with a
  // fresh delay once laying ends, and never laid.
  EXPECT_FALSE(u->RemoveBridge());
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_LAYING_REMOVAL_ASKED);
  EXPECT_EQ(h->At(0).Count("BridgeLayerCantRemoveBridge"), 1);
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillRemoveBridge"), 0);
  RunUntil(*h, (float)locLaidAt + 0.2f, 0.1f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_REMOVING);
  EXPECT_EQ(h->At(0).Count("BridgeLayerWillRemoveBridge"), 1);
  EXPECT_GT(b->GetStateEndTime(), locLaidAt + 2.0 - 1e-3);
  EXPECT_LT(b->GetStateEndTime(), locLaidAt + 2.0 + 0.2);
  RunUntil(*h, (float)b->GetStateEndTime() + 0.2f, 0.1f);
  EXPECT_EQ(b->GetState(), ZAR_BridgeLayer::STATE_NONE);
  EXPECT_EQ(locMeshes.GetNumHulls(), n0);
}

TEST_F(ZarSimpleComponents, ABridgeLayerWhosePathCannotBeReadIsNotMade)
{
  ZavDebugCapture locLog;
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("brokenbridger", 0, 300.0f, 300.0f)), nullptr);
  EXPECT_EQ(locLog.CountErrors("cannot be read"), 1);
  EXPECT_GE(locLog.CountErrors("failed to create Bridge layer"), 1);
}
