// The order queue, the patrol stack and squads brought by their leaders.
#include "zar_unit.h"

#include "kc_stringutils.h"
#include "zar_serverharness.h"
#include "zar_unitrelation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

TEST(ZarUnitOrders, QueueRules)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* locTarget = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_TRUE(u && locTarget);
  EXPECT_TRUE(u->QueueMove(KC_Vector3f(10, 0, 10), 0.5f, 3.0f, 0, 0));
  EXPECT_TRUE(u->QueueMove(KC_Vector3f(20, 0, 20), 0.5f, 3.0f, 1, 2));
  ASSERT_EQ(u->GetQueuedOrders().Count(), 2);  // a move after a move appends
  EXPECT_EQ(u->GetQueuedOrders()[1]->myMoveBackwardsFlag, 1);
  EXPECT_EQ(u->GetQueuedOrders()[1]->myPathTypeOverride, 2);
  EXPECT_EQ(h->At(0).Count("MoverQueued"), 2);
  EXPECT_TRUE(u->QueueAttack(locTarget));
  ASSERT_EQ(u->GetQueuedOrders().Count(), 3);
  const ZAR_Unit::QueuedOrder& locAttack = *u->GetQueuedOrders()[2];
  EXPECT_EQ(locAttack.myType, ZAR_Unit::QueuedOrder::TYPE_ATTACK_UNIT);
  EXPECT_EQ(locAttack.myTargetList[0], 0x2000000u | locTarget->GetId());
  EXPECT_EQ(locAttack.myTargetList[3], 0x2000200u);
  EXPECT_FLOAT_EQ(locAttack.myPosition.x, locTarget->GetPosition().x);
  EXPECT_EQ(h->At(0).Count("ShooterQueuedAttack"), 1);
  EXPECT_FALSE(u->QueueAttack(nullptr));
  // A move after an attack clears the queue and the patrol stack first.
  u->GetPatrolWayPoints().Push(ZAR_Unit::PatrollingWayPoint{KC_Vector3f(1, 0, 1), {0, 0, 0}});
  EXPECT_TRUE(u->QueueMove(KC_Vector3f(30, 0, 30), 0.0f, 3.0f, 0, 0));
  ASSERT_EQ(u->GetQueuedOrders().Count(), 1);
  EXPECT_FLOAT_EQ(u->GetQueuedOrders()[0]->myPosition.x, 30.0f);
  EXPECT_TRUE(u->GetPatrolWayPoints().IsEmpty());
  EXPECT_EQ(h->At(0).Count("ClearOrderQueue"), 1);
  // Only the owner hears of its queue.
  EXPECT_EQ(h->At(9).Count("MoverQueued"), 0);
}

TEST(ZarUnitOrders, SquadMembersShareTheLeadersCredit)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  const struct
  {
    const char* myLeader;
    int myMembers;
    int myMemberCredit;
    int myLeaderCredit;
  } locCases[] = {
    {"leader", 2, 33, 34},   // 100 / 3 each, the leader keeps the rest
    {"captain", 1, 33, 67},  // an unknown member type is skipped
  };
  for (const auto& c : locCases)
  {
    ZAR_Unit::Creation locValues = h->Creation(c.myLeader, 0, 600.0f, 600.0f);
    locValues.myCreditValueOverride = 100;
    const int locBefore = h->myUnits->GetCount();
    ZAR_Unit* locLeader = h->myUnits->CreateUnit(locValues);
    ASSERT_NE(locLeader, nullptr) << c.myLeader;
    EXPECT_EQ(h->myUnits->GetCount(), locBefore + 1 + c.myMembers) << c.myLeader;
    EXPECT_EQ(locLeader->GetCreditValue(), c.myLeaderCredit) << c.myLeader;
    ZAR_UnitContainer::UnitList locSquad;
    locSquad.Init(4, 4, true);
    h->myUnits->GetUnitsOfSquad(locLeader->GetSquadId(), locSquad);
    ASSERT_EQ(locSquad.Count(), 1 + c.myMembers) << c.myLeader;
    for (int i = 0; i < locSquad.Count(); ++i)
    {
      if (locSquad[i] == locLeader)
        continue;
      EXPECT_EQ(locSquad[i]->GetCreditValue(), c.myMemberCredit) << c.myLeader;
      EXPECT_EQ(locSquad[i]->GetSpecialists().Count(), 1);
      EXPECT_EQ(locSquad[i]->GetCreationTagA(), -1);
      // Members are placed around their leader, not on top of it.
      EXPECT_FALSE(locSquad[i]->GetPosition().x == 600.0f && locSquad[i]->GetPosition().z == 600.0f);
    }
    // Both squads name "leader" as their specialist type.
    EXPECT_EQ(locLeader->IsSpecialistType(), std::string(c.myLeader) == "leader") << c.myLeader;
  }
}

namespace
{
  // The MoverIsMoving reports of the slot that a unit's own move order sent
  // its owner (the queue moves on: the last value is 1); the mover's own
  // report to every player carries 0.
  std::vector<std::string> OrderReports(ZAR_ServerHarness& h, int aSlot)
  {
    std::vector<std::string> locFound;
    for (const std::string& v : h.At(aSlot).ValuesOf("MoverIsMoving"))
      if (v.size() >= 2 && v.compare(v.size() - 2, 2, " 1") == 0)
        locFound.push_back(v);
    return locFound;
  }

  // The relations of a table as "kind first second" texts, for every kind.
  std::vector<std::string> RelationsOf(ZAR_UnitRelation& someRelations, const std::vector<ZAR_Unit*>& someUnits)
  {
    std::vector<std::string> locFound;
    for (int k = 0; k < ZAR_UnitRelation::NUM_KINDS; ++k)
      for (ZAR_Unit* a : someUnits)
        for (ZAR_Unit* b : someUnits)
          if (a != b && someRelations.HasRelation(k, a, b))
            locFound.push_back(std::to_string(k) + " " + std::to_string(a->GetId()) + " " +
                               std::to_string(b->GetId()));
    return locFound;
  }
}

TEST(ZarUnitOrders, AMoveLeavesTheRelationsOfAMoveAndKeepsTheOthers)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* r = h->myUnits->CreateUnit(h->Creation("tank", 1, 200.0f, 100.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("carrier", 2, 300.0f, 100.0f));
  ASSERT_TRUE(u && r && c);
  ZAR_UnitRelation& locRelations = h->myUnits->GetRelations();
  const struct
  {
    int myKind;
    ZAR_Unit* myFirst;
    ZAR_Unit* mySecond;
    bool myLeftFlag;
  } locCases[] = {
    {5, u, r, true},   // kind 5 with the mover first
    {3, u, r, true},   // assigned to repair
    {4, u, r, true},   // repairing
    {2, c, u, true},   // carried
    {0, c, u, true},   // awaited by a transport
    {3, r, u, false},  // being repaired stays
    {4, r, u, false},
    {5, r, u, false},
    {0, u, c, false},  // awaiting a unit itself stays
    {1, u, c, false},  // leaving a transport stays
    {2, r, c, false},  // relations of others stay
  };
  std::vector<std::string> locKept;
  for (const auto& x : locCases)
  {
    ASSERT_TRUE(locRelations.CreateRelation(x.myKind, x.myFirst, x.mySecond)) << x.myKind;
    if (!x.myLeftFlag)
      locKept.push_back(std::to_string(x.myKind) + " " + std::to_string(x.myFirst->GetId()) + " " +
                        std::to_string(x.mySecond->GetId()));
  }
  std::sort(locKept.begin(), locKept.end());
  // The unit leaving a transport (kind 1) keeps that relation, and the
  // mover does not drive while it holds one: the owner hears it cannot.
  EXPECT_TRUE(u->MoveToPosition(KC_Vector3f(150.0f, 0.0f, 150.0f), 0.0f, 0.0f, 0, -1, true));
  std::vector<std::string> locLeft = RelationsOf(locRelations, {u, r, c});
  std::sort(locLeft.begin(), locLeft.end());
  EXPECT_EQ(locLeft, locKept);
  EXPECT_EQ(h->At(0).Count("MoverCantMove"), 1);
  EXPECT_TRUE(OrderReports(*h, 0).empty());
  EXPECT_FALSE(u->IsMoving());
  // Every player heard the five relations go.
  EXPECT_EQ(h->At(7).ValuesOf("DestroyUnitRelations").size(), 5u);
  // Out of the transport's relation, the move is taken.
  locRelations.RemoveRelations(1, u, nullptr);
  EXPECT_TRUE(u->MoveToPosition(KC_Vector3f(150.0f, 0.0f, 150.0f), 0.0f, 0.0f, 0, -1, true));
  EXPECT_TRUE(u->IsMoving());
  // The owner hears where to, with the heading and the queue moving on.
  EXPECT_EQ(OrderReports(*h, 0), (std::vector<std::string>{std::to_string(u->GetId()) + " 150 0 150 0 1"}));
  EXPECT_TRUE(OrderReports(*h, 1).empty());
  EXPECT_EQ(h->At(0).Count("MoverCantMove"), 1);
}

TEST(ZarUnitOrders, AttackOrdersNeedAShooterGroupAndTellTheOwner)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locGunner = h->myUnits->CreateUnit(h->Creation("gunner", 0, 100.0f, 100.0f));
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 1, 200.0f, 100.0f));
  ZAR_Unit* locEnemy = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_TRUE(locGunner && locTank && locEnemy);
  // The group's two primary shooters are reported with the creation.
  EXPECT_NE(h->At(5).ValuesOf("UnitCreate")[0].find(" shooters 2 "), std::string::npos);
  EXPECT_NE(h->At(5).ValuesOf("UnitCreate")[1].find(" shooters 0 "), std::string::npos);

  // No shooter group: no attack and no report.
  EXPECT_FALSE(locTank->AttackUnit(locEnemy));
  EXPECT_FALSE(locTank->AttackPosition(KC_Vector3f(10.0f, 0.0f, 10.0f)));
  EXPECT_FALSE(locTank->GetAttackOrder().myActiveFlag);
  EXPECT_EQ(h->At(1).Count("ShooterIsAttacking_Unit") + h->At(1).Count("ShooterCantAttack_Unit"), 0);

  EXPECT_TRUE(locGunner->AttackUnit(locEnemy));
  EXPECT_TRUE(locGunner->GetAttackOrder().myActiveFlag);
  EXPECT_EQ(locGunner->GetAttackOrder().myTargetUnit, locEnemy->GetId());
  EXPECT_FALSE(locGunner->GetAttackOrder().myPositionFlag);
  EXPECT_TRUE(locGunner->GetMoveOrder().myHoldFlag);
  EXPECT_EQ(h->At(0).Count("ShooterIsAttacking_Unit"), 1);
  EXPECT_EQ(h->At(9).Count("ShooterIsAttacking_Unit"), 0);

  // A missing target or the unit itself cannot be attacked; the owner's
  // answer to that report is the result.
  EXPECT_TRUE(locGunner->AttackUnit(nullptr));
  EXPECT_TRUE(locGunner->AttackUnit(locGunner));
  EXPECT_EQ(h->At(0).Count("ShooterCantAttack_Unit"), 2);
  h->At(0).myFailing.insert("ShooterCantAttack_Unit");
  EXPECT_FALSE(locGunner->AttackUnit(nullptr));
  EXPECT_EQ(locGunner->GetAttackOrder().myTargetUnit, locEnemy->GetId());

  // A ground attack clears the queue first.
  EXPECT_TRUE(locGunner->QueueMove(KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 3.0f, 0, 0));
  EXPECT_TRUE(locGunner->AttackPosition(KC_Vector3f(120.0f, 0.0f, 130.0f)));
  EXPECT_EQ(locGunner->GetQueuedOrders().Count(), 0);
  EXPECT_TRUE(locGunner->GetAttackOrder().myPositionFlag);
  EXPECT_FLOAT_EQ(locGunner->GetAttackOrder().myPosition.z, 130.0f);
  EXPECT_EQ(h->At(0).Count("ShooterIsAttacking_Pos"), 1);
  EXPECT_FALSE(locGunner->AttackPosition(KC_Vector3f(NAN, 0.0f, 130.0f)));
  EXPECT_FLOAT_EQ(locGunner->GetAttackOrder().myPosition.x, 120.0f);
  EXPECT_EQ(h->At(0).Count("ShooterIsAttacking_Pos"), 1);
}

TEST(ZarUnitOrders, AMoveKeepsTheAttackOnlyOfAShooterThatFiresOnTheMove)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* locEnemy = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_NE(locEnemy, nullptr);
  const struct
  {
    const char* myType;
    bool myKeptFlag;
  } locCases[] = {
    {"gunner", false},  // its primary does not fire on the move
    {"raider", true},   // its primary does
  };
  for (const auto& c : locCases)
  {
    ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation(c.myType, 0, 100.0f, 100.0f + 50.0f * c.myKeptFlag));
    ASSERT_NE(u, nullptr) << c.myType;
    ASSERT_TRUE(u->AttackUnit(locEnemy)) << c.myType;
    EXPECT_TRUE(u->MoveToPosition(KC_Vector3f(150.0f, 0.0f, 150.0f), 0.0f, 0.0f, 0, -1, true)) << c.myType;
    EXPECT_EQ(u->GetAttackOrder().myActiveFlag, c.myKeptFlag) << c.myType;
    // The move's order replaces the hold.
    EXPECT_FALSE(u->GetMoveOrder().myHoldFlag) << c.myType;
    EXPECT_TRUE(u->GetMoveOrder().myActiveFlag) << c.myType;
  }
}

TEST(ZarUnitOrders, StopClearsTheOrdersTheMoversRelationsAndTheAttack)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locGunner = h->myUnits->CreateUnit(h->Creation("gunner", 0, 100.0f, 100.0f));
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 1, 200.0f, 100.0f));
  ZAR_Unit* locEnemy = h->myUnits->CreateUnit(h->Creation("tank", 9, 300.0f, 100.0f));
  ASSERT_TRUE(locGunner && locCrate && locEnemy);
  ZAR_UnitRelation& locRelations = h->myUnits->GetRelations();
  ASSERT_TRUE(locRelations.CreateRelation(5, locGunner, locEnemy));
  ASSERT_TRUE(locRelations.CreateRelation(5, locEnemy, locGunner));
  ASSERT_TRUE(locRelations.CreateRelation(3, locGunner, locEnemy));
  EXPECT_TRUE(locGunner->MoveToPosition(KC_Vector3f(150.0f, 0.0f, 150.0f), 0.0f, 0.0f, 0, -1, false));
  ASSERT_TRUE(locRelations.CreateRelation(5, locGunner, locEnemy));
  ASSERT_TRUE(locGunner->AttackUnit(locEnemy));
  ASSERT_TRUE(locGunner->QueueMove(KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 3.0f, 0, 0));
  const int locCleared = h->At(0).Count("ClearOrderQueue");

  EXPECT_TRUE(locGunner->Stop());
  EXPECT_EQ(locGunner->GetQueuedOrders().Count(), 0);
  EXPECT_EQ(h->At(0).Count("ClearOrderQueue"), locCleared + 1);
  EXPECT_FALSE(locGunner->GetMoveOrder().myActiveFlag);
  EXPECT_FALSE(locGunner->GetAttackOrder().myActiveFlag);
  EXPECT_FALSE(locRelations.HasRelation(5, locGunner, locEnemy));
  EXPECT_TRUE(locRelations.HasRelation(5, locEnemy, locGunner));
  // The move earlier left the repair relation already.
  EXPECT_FALSE(locRelations.HasRelation(3, locGunner, locEnemy));
  const std::vector<std::string> locStopped = {std::to_string(locGunner->GetId())};
  for (int s : {0, 4, 9})
    EXPECT_EQ(h->At(s).ValuesOf("UnitStopped"), locStopped) << "slot " << s;

  // Without a mover nothing stops moving: no report.
  EXPECT_TRUE(locCrate->Stop());
  EXPECT_EQ(h->At(4).ValuesOf("UnitStopped"), locStopped);
}

TEST(ZarUnitOrders, TheSimplifiedMoveTellsNoOneAndLeavesTheRelationsToo)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 100.0f, 100.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("carrier", 1, 200.0f, 100.0f));
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 2, 300.0f, 100.0f));
  ASSERT_TRUE(u && c && locCrate);
  ASSERT_TRUE(h->myUnits->GetRelations().CreateRelation(2, c, u));
  ASSERT_TRUE(u->QueueMove(KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 3.0f, 0, 0));
  const ZAVO_State* locState = u->GetCurrentState();
  const size_t locStates = h->At(0).ValuesOf("SetState_Unit").size();

  EXPECT_TRUE(u->SimplifiedMoveToPosition(KC_Vector3f(150.0f, 0.0f, 120.0f), 1.0f, 2.0f, 0, 0, true));
  EXPECT_TRUE(u->GetMoveOrder().myActiveFlag);
  EXPECT_FLOAT_EQ(u->GetMoveOrder().myPosition.z, 120.0f);
  EXPECT_EQ(u->GetQueuedOrders().Count(), 0);
  EXPECT_FALSE(h->myUnits->GetRelations().HasRelation(2, c, u));
  EXPECT_EQ(u->GetCurrentState(), locState);
  EXPECT_EQ(h->At(0).ValuesOf("SetState_Unit").size(), locStates);
  // The owner hears no order (the mover's own report to every player is
  // its waypoint's).
  EXPECT_TRUE(OrderReports(*h, 0).empty());
  EXPECT_TRUE(u->IsMoving());
  // Kept orders stay without the clear flag; no mover or no finite point: false.
  ASSERT_TRUE(u->QueueMove(KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 3.0f, 0, 0));
  EXPECT_TRUE(u->SimplifiedMoveToPosition(KC_Vector3f(160.0f, 0.0f, 120.0f), 1.0f, 2.0f, 0, 0, false));
  EXPECT_EQ(u->GetQueuedOrders().Count(), 1);
  EXPECT_FALSE(locCrate->SimplifiedMoveToPosition(KC_Vector3f(160.0f, 0.0f, 120.0f), 1.0f, 2.0f, 0, 0, true));
  EXPECT_FALSE(u->SimplifiedMoveToPosition(KC_Vector3f(160.0f, INFINITY, 120.0f), 1.0f, 2.0f, 0, 0, true));
  EXPECT_FLOAT_EQ(u->GetMoveOrder().myPosition.x, 160.0f);
}

TEST(ZarUnitOrders, ACarriedUnitThatMovesIsUnloadedAndItsTransportStops)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 100.0f, 100.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("carrier", 1, 110.0f, 100.0f));
  ZAR_Unit* locOther = h->myUnits->CreateUnit(h->Creation("rifleman", 2, 120.0f, 100.0f));
  ASSERT_TRUE(u && c && locOther);
  ZAR_UnitRelation& locRelations = h->myUnits->GetRelations();
  ASSERT_TRUE(locRelations.CreateRelation(2, c, u));
  ASSERT_TRUE(c->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 300.0f), 0.0f, 0.0f, 0, -1, true));
  ASSERT_TRUE(c->QueueMove(KC_Vector3f(10.0f, 0.0f, 10.0f), 0.0f, 3.0f, 0, 0));

  EXPECT_TRUE(u->MoveToPosition(KC_Vector3f(150.0f, 0.0f, 150.0f), 0.0f, 0.0f, 0, -1, true));
  EXPECT_FALSE(locRelations.HasRelation(2, c, u));
  EXPECT_TRUE(u->GetMoveOrder().myActiveFlag);
  // The transport stopped to let it go: its move and queue are gone and
  // every player heard it stop.
  EXPECT_FALSE(c->GetMoveOrder().myActiveFlag);
  EXPECT_EQ(c->GetQueuedOrders().Count(), 0);
  for (int s : {0, 1, 9})
    EXPECT_EQ(h->At(s).ValuesOf("UnitStopped"), std::vector<std::string>{std::to_string(c->GetId())}) << s;
  EXPECT_EQ(h->At(1).Count("ContainerCantUnload"), 0);

  // A unit it does not carry: the owner hears that it cannot, and its
  // answer is the result; no container: no unload.
  EXPECT_TRUE(c->UnloadUnit(locOther));
  EXPECT_EQ(h->At(1).Count("ContainerCantUnload"), 1);
  h->At(1).myFailing.insert("ContainerCantUnload");
  EXPECT_FALSE(c->UnloadUnit(nullptr));
  EXPECT_EQ(h->At(1).Count("ContainerCantUnload"), 2);
  EXPECT_FALSE(locOther->UnloadUnit(u));
}
