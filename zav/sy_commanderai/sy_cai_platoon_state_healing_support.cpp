/*
 * Moves a platoon of healers along with the platoon they support and sends them to a unit that
 * needs healing. Update is a chain of tests in a fixed order, where the first one that applies
 * gives the orders and ends the update: catching up comes before healing, and healing before
 * spreading out around the support position. It does not read the sub-state that EvaluateSubState
 * picks. myHealTarget carries the last choice from one update to the next.
 */
#include "sy_cai_platoon_state_healing_support.h"

#include "kc_debug.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"

#include <cmath>

SY_CAI_Platoon_State_Healing_Support* SY_CAI_Platoon_State_Healing_Support::Create(SY_CAI_CommanderAI_Data* aData,
                                                                                   SY_CAI_GameWrapper& aGameWrapper,
                                                                                   SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Healing_Support* locState = new SY_CAI_Platoon_State_Healing_Support(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

SY_CAI_Platoon_State_Healing_Support::SY_CAI_Platoon_State_Healing_Support(SY_CAI_GameWrapper& aGameWrapper,
                                                                           SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon), myHealTarget(nullptr)
{
}

SY_CAI_Platoon_State_Healing_Support::~SY_CAI_Platoon_State_Healing_Support() = default;

int SY_CAI_Platoon_State_Healing_Support::EvaluateSubState()
{
  return EvaluateVictoryLocationSubState(false, 20.0f);
}

bool SY_CAI_Platoon_State_Healing_Support::Update()
{
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  bool locHealer = false;
  // One unit that can heal is enough. With none, or with an empty command list, the update ends
  // with the orders and myHealTarget unchanged.
  for (const SY_CAI_GameUnit* u : locCommanded)
    locHealer = locHealer || u->CanHeal();
  if (!locHealer)
    return true;
  const CAI_GrowingArray<KC_Vector2f> G = myOwningPlatoon->GetSupportPositions();
  if (G.Count() == 0)
    return true;
  // The nearest of the platoon's units to a support position, in 3D.
  float d = 1e6f;
  for (const SY_CAI_GameUnit* u : myOwningPlatoon->myUnits)
  {
    for (const KC_Vector2f& g : G)
    {
      const KC_Vector3f& p = u->GetPosition();
      // A support position is a map point, so g.y is compared with the unit's z and the position's
      // height counts as 0. A unit at (3, 12, 4) is 13 away from the position (0, 0): the root of
      // 9 + 144 + 16.
      const float e = std::sqrt((p.x - g.x) * (p.x - g.x) + p.y * p.y + (p.z - g.y) * (p.z - g.y));
      d = e < d ? e : d;
    }
  }
  auto locSendAll = [&](const KC_Vector3f& aTo)
  {
    for (SY_CAI_GameUnit* u : locCommanded)
      if (u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_KEPT)
        myOwningPlatoon->MoveUnitToPosition(u, aTo, false);
  };
  if (d > myOwningPlatoon->GetLargestAttackRange())
  {
    // The goal is the first support position, although the distance above is the smallest to any
    // of them. myHealTarget keeps its old value on this path.
    locSendAll(KC_Vector3f(G[0].x, 0.0f, G[0].y));
    return true;
  }
  if (SY_CAI_GameUnit* t = FindHealingTarget(G))
  {
    // The units all get the same destination, the target's position at this moment, so a target
    // that walks away is followed by the orders of later updates.
    locSendAll(t->GetPosition());
    myHealTarget = t;
    return true;
  }
  const KC_Vector3f locGoal(G[0].x, 0.0f, G[0].y);
  // The platoon it supports may stand where its healers cannot go (by a
  // building, off the play area): they wait where they are.
  if (myGameWrapper.IsBlocked(locGoal, myOwningPlatoon->GetPathType()))
  {
    KC_ERROR("SY_CAI_Platoon_State_Healing_Support::Update: the support position (%f, %f) of platoon %d is blocked "
             "for its path type %d; its healers wait",
             locGoal.x, locGoal.z, myOwningPlatoon->GetPlatoonID(), myOwningPlatoon->GetPathType());
    myHealTarget = nullptr;
    return true;
  }
  // One place per healer around the goal; the goal itself where the ground
  // offers none.
  SY_CAI_PlatoonAttackPattern locPattern;
  locPattern.myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
  locPattern.myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
  locPattern.myKind = DEFENSIVE;
  locPattern.mySlots.Add({SLOT_SPREAD_OUT, SY_CAI_PlatoonAttackPattern::RANGE_2});
  SY_CAI_PositionList locPositions(locCommanded.Count(), 8);
  if (locCommanded.Count() > 0)
    GetPositionsForUnits(locCommanded, locPositions, locPattern, locGoal, 10.0f, 40.0f);
  CAI_ASSERT_TEXT(locCommanded.Count() == locPositions.Count(),
                  "myOwningPlatoon->myUnitsToCommand.Count()==movePositions.Count()");
  for (int i = 0; i < locCommanded.Count(); ++i)
  {
    SY_CAI_GameUnit* u = locCommanded[i];
    if (u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_KEPT)
      continue;
    // The pair (-1, -1) marks a unit that got no place, and the index test covers a list shorter
    // than the unit list. Both cases fall back to the goal.
    const bool locSet = i < locPositions.Count() && !(locPositions[i].x == -1.0f && locPositions[i].y == -1.0f);
    myOwningPlatoon->MoveUnitToPosition(u, locSet ? KC_Vector3f(locPositions[i].x, 0.0f, locPositions[i].y) : locGoal,
                                        false);
  }
  myHealTarget = nullptr;
  return true;
}

bool SY_CAI_Platoon_State_Healing_Support::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_Healing_Support::IsReady()
{
  return true;
}
