// The order queue, the patrol stack and squads brought by their leaders.
#include "zar_unit.h"

#include "kc_stringutils.h"
#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <memory>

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
