// Sub-groups on the headless match: a spread sends every member to its own
// place of the formation around the target, nearest places first. The
// expected places and send order come from spread_model.py beside this file.
#include "zavg_subgroup.h"

#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
  struct Member
  {
    float myX, myZ;
  };

  struct Sent
  {
    int myMember;
    float myX, myZ;
  };

  class ZavgSubGroup : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      h.reset();
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      ASSERT_TRUE(h->BuildOpenNavigation());
      h->myUnits->GetSubGroups().SetFormationPlacement(&myLine);
    }

    // Riflemen of slots 0, 1, 2, ... (the first side) at the points.
    std::vector<ZAR_Unit*> Riflemen(const std::vector<Member>& somePoints)
    {
      std::vector<ZAR_Unit*> locUnits;
      for (size_t i = 0; i < somePoints.size(); ++i)
      {
        ZAR_Unit* locUnit =
          h->myUnits->CreateUnit(h->Creation("rifleman", (int)i, somePoints[i].myX, somePoints[i].myZ));
        EXPECT_NE(locUnit, nullptr);
        if (!locUnit)
          return {};
        EXPECT_FLOAT_EQ(locUnit->GetPosition().x, somePoints[i].myX);
        EXPECT_FLOAT_EQ(locUnit->GetPosition().z, somePoints[i].myZ);
        locUnits.push_back(locUnit);
      }
      return locUnits;
    }

    ZAVG_SubGroup* Group(const std::vector<ZAR_Unit*>& someUnits)
    {
      std::vector<uint16_t> locIds;
      for (ZAR_Unit* locUnit : someUnits)
        locIds.push_back(locUnit->GetId());
      return h->myUnits->GetSubGroups().CreateSubGroup(locIds.data(), (int)locIds.size(), false);
    }

    // The owners' slots in the order they heard their units' move orders
    // (MoverIsMoving with the queue moving on; a mover's own report to every
    // player of the waypoint it drives to carries 0).
    std::vector<int> MoveOrder() const
    {
      std::vector<int> locSlots;
      std::map<int, size_t> locSeen;
      for (int locSlot : h->Receivers("MoverIsMoving"))
      {
        const std::vector<std::string> locValues = h->At(locSlot).ValuesOf("MoverIsMoving");
        const size_t locIndex = locSeen[locSlot]++;
        const std::string& v = locIndex < locValues.size() ? locValues[locIndex] : std::string();
        if (v.size() >= 2 && v.compare(v.size() - 2, 2, " 1") == 0)
          locSlots.push_back(locSlot);
      }
      return locSlots;
    }

    std::unique_ptr<ZAR_ServerHarness> h;
    ZAVG_LineFormation myLine;
  };
}

TEST_F(ZavgSubGroup, SpreadSendsEachMemberToItsOwnPlaceNearestFirst)
{
  const struct
  {
    Member myTarget, myGiven, myDirection;
    std::vector<Member> myMembers;
    std::vector<Sent> mySent;
  } locCases[] = {
    // Two places equally near the target: the first is taken first.
    {{200, 200}, {180, 200}, {1, 0}, {{170, 190}, {175, 210}, {160, 200}},
     {{1, 180, 200}, {0, 180, 196}, {2, 180, 204}}},
    // A diagonal line.
    {{205, 200}, {180, 180}, {1, 1}, {{150, 150}, {185, 160}, {165, 190}},
     {{1, 182.828f, 177.172f}, {2, 180, 180}, {0, 177.172f, 182.828f}}},
    {{300, 100}, {300, 130}, {0, -1}, {{280, 140}, {320, 140}, {300, 160}, {290, 150}},
     {{0, 298, 130}, {1, 302, 130}, {3, 294, 130}, {2, 306, 130}}},
    {{200, 200}, {180, 200}, {1, 0}, {{175, 200}}, {{0, 180, 200}}},
  };
  for (const auto& c : locCases)
  {
    SetUp();
    ZAR_Unit* locTarget = h->myUnits->CreateUnit(h->Creation("tank", 9, c.myTarget.myX, c.myTarget.myZ));
    ASSERT_NE(locTarget, nullptr);
    std::vector<ZAR_Unit*> locMembers = Riflemen(c.myMembers);
    ASSERT_EQ(locMembers.size(), c.myMembers.size());
    ZAVG_SubGroup* locGroup = Group(locMembers);
    ASSERT_NE(locGroup, nullptr);
    EXPECT_TRUE(locGroup->IsSpreadPending());
    EXPECT_TRUE(locGroup->Spread(KC_Vector3f(c.myGiven.myX, 0, c.myGiven.myZ),
                                 KC_Vector3f(c.myDirection.myX, 0, c.myDirection.myZ), locTarget->GetId()));
    EXPECT_FALSE(locGroup->IsSpreadPending());
    std::vector<int> locExpectedOrder;
    for (const Sent& s : c.mySent)
    {
      locExpectedOrder.push_back(s.myMember);
      const ZAR_Unit* locUnit = locMembers[(size_t)s.myMember];
      const ZAR_Unit::MoveOrder& locOrder = locUnit->GetMoveOrder();
      ASSERT_TRUE(locOrder.myActiveFlag);
      EXPECT_NEAR(locOrder.myPosition.x, s.myX, 1e-3f);
      EXPECT_NEAR(locOrder.myPosition.z, s.myZ, 1e-3f);
      EXPECT_FLOAT_EQ(locOrder.myHeading, 100.0f);
      EXPECT_EQ(locOrder.mySpeed, 0.0f);
      EXPECT_EQ(locOrder.myPathTypeOverride, 0);  // the rifleman's infantry path type
      // The move cleared the orders; the attack on the target is queued.
      ASSERT_EQ(locUnit->GetQueuedOrders().Count(), 1);
      EXPECT_EQ(locUnit->GetQueuedOrders()[0]->myType, (int)ZAR_Unit::QueuedOrder::TYPE_ATTACK_UNIT);
      EXPECT_EQ(locUnit->GetQueuedOrders()[0]->myTargetList[0] & 0xFFFFu, locTarget->GetId());
    }
    EXPECT_EQ(MoveOrder(), locExpectedOrder);
    // The spread is done: a second request changes nothing.
    EXPECT_FALSE(h->myUnits->GetSubGroups().RequestSpread(locMembers[0]->GetId(), locTarget->GetId(),
                                                          KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0)));
    EXPECT_EQ(MoveOrder().size(), c.mySent.size());
  }
}

TEST_F(ZavgSubGroup, ASpreadThatCannotRunSendsNoOne)
{
  ZAR_Unit* locTarget = h->myUnits->CreateUnit(h->Creation("tank", 9, 200, 200));
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 3, 150, 150));
  ASSERT_TRUE(locTarget && locCrate);
  std::vector<ZAR_Unit*> locMembers = Riflemen({{170, 190}, {175, 210}});
  ASSERT_EQ(locMembers.size(), 2u);
  const KC_Vector3f locGiven(180, 0, 200);
  const KC_Vector3f locAcross(1, 0, 0);
  ZAVG_SubGroupManager& locManager = h->myUnits->GetSubGroups();
  ZAVG_SubGroup* locGroup = Group(locMembers);
  ASSERT_NE(locGroup, nullptr);

  // An unknown unit, an unknown target, no bot players' placement, a
  // member without a mover: refused, still pending, nobody moves.
  EXPECT_FALSE(locManager.RequestSpread(400, locTarget->GetId(), locGiven, locAcross));
  EXPECT_FALSE(locGroup->Spread(locGiven, locAcross, 401));
  locManager.SetFormationPlacement(nullptr);
  EXPECT_FALSE(locGroup->Spread(locGiven, locAcross, locTarget->GetId()));
  locManager.SetFormationPlacement(&myLine);
  const std::vector<ZAR_Unit*> locWithCrate = {locMembers[0], locCrate, locMembers[1]};
  ZAVG_SubGroup* locMixed = Group(locWithCrate);
  ASSERT_NE(locMixed, nullptr);
  // The riflemen left their first group, which went when it was left empty.
  EXPECT_EQ(locManager.GetNumSubGroups(), 1);
  EXPECT_EQ(locMixed->GetUnits().Count(), 3);
  EXPECT_FALSE(locMixed->Spread(locGiven, locAcross, locTarget->GetId()));
  EXPECT_TRUE(locMixed->IsSpreadPending());
  EXPECT_TRUE(MoveOrder().empty());
  EXPECT_FALSE(locMembers[0]->GetMoveOrder().myActiveFlag);

  // Without the crate the spread runs.
  EXPECT_EQ(locCrate->LeaveSubGroup(), 1);
  EXPECT_EQ(locCrate->LeaveSubGroup(), 0);
  EXPECT_TRUE(locManager.RequestSpread(locMembers[1]->GetId(), locTarget->GetId(), locGiven, locAcross));
  EXPECT_EQ(MoveOrder().size(), 2u);
}

TEST_F(ZavgSubGroup, MembersLeaveInOrderAndTheLastOneTakesTheGroup)
{
  std::vector<ZAR_Unit*> locMembers = Riflemen({{100, 100}, {110, 100}, {120, 100}});
  ASSERT_EQ(locMembers.size(), 3u);
  const uint16_t locIds[] = {locMembers[0]->GetId(), locMembers[1]->GetId(), locMembers[2]->GetId(),
                             locMembers[1]->GetId(), 450};
  // A repeat and an unknown id are passed over.
  ZAVG_SubGroup* locGroup = h->myUnits->GetSubGroups().CreateSubGroup(locIds, 5, true);
  ASSERT_NE(locGroup, nullptr);
  ASSERT_EQ(locGroup->GetUnits().Count(), 3);
  const uint16_t locUnknown[] = {450, 451};
  EXPECT_EQ(h->myUnits->GetSubGroups().CreateSubGroup(locUnknown, 2, false), nullptr);

  // A removed unit leaves its group (its id will be handed out again).
  ASSERT_TRUE(h->myUnits->RemoveUnit(locIds[1], false));
  ASSERT_EQ(locGroup->GetUnits().Count(), 2);
  EXPECT_EQ(locGroup->GetUnits()[0], locIds[0]);
  EXPECT_EQ(locGroup->GetUnits()[1], locIds[2]);
  EXPECT_EQ(locMembers[0]->LeaveSubGroup(), 1);
  EXPECT_EQ(h->myUnits->GetSubGroups().GetNumSubGroups(), 1);
  EXPECT_EQ(locMembers[2]->LeaveSubGroup(), 1);
  EXPECT_EQ(locMembers[2]->GetSubGroup(), nullptr);
  EXPECT_EQ(h->myUnits->GetSubGroups().GetNumSubGroups(), 0);
}

TEST_F(ZavgSubGroup, TheFirstTargetMakesTheLastCapableMemberLeadAndTheOthersFollow)
{
  // Gunners target infantry and heavy armour, riflemen nothing; a crate is
  // a ground unit, which no member can target.
  const struct
  {
    const char* myTarget;
    bool myFollowOnTargetFlag;
    int myLeader;  // index of the member, -1: none
  } locCases[] = {
    {"tank", true, 2},       // heavy armour: the last of the two gunners leads
    {"rifleman", true, 2},   // infantry too
    {"crate", true, -1},     // nobody can: nobody follows
    {"tank", false, -1},     // a group that does not follow on targets
    {nullptr, true, -1},     // a target that does not exist
  };
  for (const auto& c : locCases)
  {
    SetUp();
    const char* const locTypes[] = {"gunner", "rifleman", "gunner", "rifleman"};
    std::vector<uint16_t> locIds;
    std::vector<ZAR_Unit*> locMembers;
    for (int i = 0; i < 4; ++i)
    {
      locMembers.push_back(h->myUnits->CreateUnit(h->Creation(locTypes[i], i, 100.0f + 20.0f * i, 100.0f)));
      ASSERT_NE(locMembers.back(), nullptr);
      locIds.push_back(locMembers.back()->GetId());
    }
    ZAR_Unit* locTarget = c.myTarget ? h->myUnits->CreateUnit(h->Creation(c.myTarget, 9, 300, 300)) : nullptr;
    const uint16_t locTargetId = locTarget ? locTarget->GetId() : 333;
    ZAVG_SubGroup* locGroup =
      h->myUnits->GetSubGroups().CreateSubGroup(locIds.data(), (int)locIds.size(), c.myFollowOnTargetFlag);
    ASSERT_NE(locGroup, nullptr);
    EXPECT_FALSE(locGroup->IsDone());
    h->myUnits->GetSubGroups().OnTargetType(locIds[1], locTargetId);
    EXPECT_TRUE(locGroup->IsDone());
    for (int i = 0; i < 4; ++i)
    {
      const ZAR_Unit* u = locMembers[(size_t)i];
      const bool locFollows = c.myLeader >= 0 && locTypes[i][0] == 'r';
      EXPECT_EQ(u->GetMoveOrder().myFollowUnit, locFollows ? locIds[(size_t)c.myLeader] : (uint16_t)ZAR_Unit::NO_UNIT)
        << (c.myTarget ? c.myTarget : "none") << " member " << i;
      if (locFollows)
      {
        EXPECT_FLOAT_EQ(u->GetMoveOrder().myFollowDistance, 4.0f);
      }
      // Every capable member aims at the target.
      const bool locAims = c.myLeader >= 0 && locTypes[i][0] == 'g';
      EXPECT_EQ(u->GetAttackOrder().myActiveFlag, locAims) << i;
      if (locAims)
      {
        EXPECT_EQ(u->GetAttackOrder().myTargetUnit, locTargetId);
      }
    }
    // Only the first target counts: another one changes nothing.
    ZAR_Unit* locSecond = h->myUnits->CreateUnit(h->Creation("tank", 10, 400, 300));
    ASSERT_NE(locSecond, nullptr);
    h->myUnits->GetSubGroups().OnTargetType(locIds[0], locSecond->GetId());
    EXPECT_EQ(locMembers[0]->GetAttackOrder().myTargetUnit,
              c.myLeader >= 0 ? locTargetId : (uint16_t)ZAR_Unit::NO_UNIT);
    EXPECT_EQ(locMembers[1]->GetMoveOrder().myFollowUnit,
              c.myLeader >= 0 ? locIds[(size_t)c.myLeader] : (uint16_t)ZAR_Unit::NO_UNIT);
  }
  // An unknown unit is refused.
  h->myUnits->GetSubGroups().OnTargetType(450, 0);
}

TEST_F(ZavgSubGroup, AnAttackOnAStandingTargetSpreadsTheGroupOnTheTick)
{
  ZAR_Unit* locTarget = h->myUnits->CreateUnit(h->Creation("tank", 9, 200, 200));
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("gunner", 0, 100, 200));
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("gunner", 1, 100, 210));
  ASSERT_TRUE(locTarget && a && b);
  ZAVG_SubGroup* locGroup = Group({a, b});
  ASSERT_NE(locGroup, nullptr);
  // Without an attack the tick spreads nothing; neither does the attack
  // of a member that died.
  h->myUnits->UpdateTick(0.1f, 0.1f);
  EXPECT_TRUE(locGroup->IsSpreadPending());
  ZAR_Unit* locDead = h->myUnits->CreateUnit(h->Creation("gunner", 2, 100, 190));
  ASSERT_NE(locDead, nullptr);
  const uint16_t locDeadId = locDead->GetId();
  ASSERT_NE(Group({locDead}), nullptr);
  ASSERT_TRUE(locDead->AttackUnit(locTarget));
  locDead->KillWithoutKiller();
  h->myUnits->UpdateTick(0.15f, 0.05f);
  // Still blinking, still in its group, which did not spread.
  ASSERT_EQ(h->myUnits->GetUnit(locDeadId), locDead);
  ASSERT_NE(locDead->GetSubGroup(), nullptr);
  EXPECT_TRUE(locDead->GetSubGroup()->IsSpreadPending());
  EXPECT_FALSE(locDead->GetMoveOrder().myActiveFlag);
  ASSERT_TRUE(a->AttackUnit(locTarget));
  h->myUnits->UpdateTick(0.2f, 0.1f);
  EXPECT_FALSE(locGroup->IsSpreadPending());
  // The line across a's view of the target, through a's position, 4 apart
  // (infantry): (100, 198) and (100, 202); both are as near the target, so
  // the first goes first, to a, the nearer member.
  const struct
  {
    ZAR_Unit* myUnit;
    float myX, myZ;
  } locSent[] = {{a, 100.0f, 198.0f}, {b, 100.0f, 202.0f}};
  for (const auto& s : locSent)
  {
    ASSERT_TRUE(s.myUnit->GetMoveOrder().myActiveFlag);
    EXPECT_NEAR(s.myUnit->GetMoveOrder().myPosition.x, s.myX, 1e-3f);
    EXPECT_NEAR(s.myUnit->GetMoveOrder().myPosition.z, s.myZ, 1e-3f);
    ASSERT_EQ(s.myUnit->GetQueuedOrders().Count(), 1);
    EXPECT_EQ(s.myUnit->GetQueuedOrders()[0]->myTargetList[0] & 0xFFFFu, locTarget->GetId());
  }
  EXPECT_EQ(MoveOrder(), (std::vector<int>{0, 1}));
  // The gunners do not fire on the move: the move ended the attack.
  EXPECT_FALSE(a->GetAttackOrder().myActiveFlag);
}

TEST_F(ZavgSubGroup, AnAttackOnAMovingTargetMakesTheGroupFollowItsLeader)
{
  ZAR_Unit* locTarget = h->myUnits->CreateUnit(h->Creation("tank", 9, 200, 200));
  ZAR_Unit* locGunner = h->myUnits->CreateUnit(h->Creation("gunner", 0, 100, 200));
  ZAR_Unit* locRifleman = h->myUnits->CreateUnit(h->Creation("rifleman", 1, 100, 210));
  ASSERT_TRUE(locTarget && locGunner && locRifleman);
  const uint16_t locIds[] = {locGunner->GetId(), locRifleman->GetId()};
  ZAVG_SubGroup* locGroup = h->myUnits->GetSubGroups().CreateSubGroup(locIds, 2, true);
  ASSERT_NE(locGroup, nullptr);
  ASSERT_TRUE(locTarget->MoveToPosition(KC_Vector3f(400, 0, 400), 0.0f, 0.0f, 0, -1, true));
  ASSERT_TRUE(locTarget->IsMoving());
  ASSERT_TRUE(locGunner->AttackUnit(locTarget));
  h->myUnits->UpdateTick(0.1f, 0.1f);
  EXPECT_TRUE(locGroup->IsDone());
  // No spread while the target moves; the rifleman follows the gunner.
  EXPECT_TRUE(locGroup->IsSpreadPending());
  EXPECT_EQ(locRifleman->GetMoveOrder().myFollowUnit, locGunner->GetId());
  EXPECT_FLOAT_EQ(locRifleman->GetMoveOrder().myFollowDistance, 4.0f);
  EXPECT_EQ(locGunner->GetAttackOrder().myTargetUnit, locTarget->GetId());

  // Once the target is gone the attack ends on the next tick.
  ASSERT_TRUE(h->myUnits->RemoveUnit(locTarget->GetId(), true));
  h->myUnits->UpdateTick(0.2f, 0.1f);
  EXPECT_FALSE(locGunner->GetAttackOrder().myActiveFlag);
  EXPECT_TRUE(locGroup->IsSpreadPending());
}
