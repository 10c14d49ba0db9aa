/*
 * Covers a mission target against enemy aircraft. EvaluateSubState turns the mission, the blocked
 * areas and the travel estimate into a sub-state number, and Update acts on the current one: 0 and
 * 3 deal with blocked move targets, 1 travels, 2 fights. Both kinds of target in sub-state 2, a
 * zone or an area circle, are reduced to a list of points and handed to FightAircraftNear. That
 * method either orders one joint attack or falls back to movement.
 */
#include "sy_cai_platoon_state_aa_support.h"

#include "kc_debug.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <cmath>

SY_CAI_Platoon_State_AA_Support* SY_CAI_Platoon_State_AA_Support::Create(SY_CAI_CommanderAI_Data* aData,
                                                                         SY_CAI_GameWrapper& aGameWrapper,
                                                                         SY_CAI_Platoon* aPlatoon)
{
  // Init can fail, so it runs apart from the constructor. A state that fails is deleted here, and
  // the caller takes ownership only of an initialised one.
  SY_CAI_Platoon_State_AA_Support* locState = new SY_CAI_Platoon_State_AA_Support(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

SY_CAI_Platoon_State_AA_Support::SY_CAI_Platoon_State_AA_Support(SY_CAI_GameWrapper& aGameWrapper,
                                                                 SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
{
}

SY_CAI_Platoon_State_AA_Support::~SY_CAI_Platoon_State_AA_Support() = default;

int SY_CAI_Platoon_State_AA_Support::EvaluateSubState()
{
  // A map area, or an enemy group round its centre, is covered as a location
  // of one point at its centre.
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (m.myTargetType != SY_CAI_VICTORYLOCATION && m.myTargetType != SY_CAI_AREA &&
      m.myTargetType != SY_CAI_ENEMYGROUP)
    return 0;
  CAI_ASSERT_TEXT(myOwningPlatoon->myUnits.Count() != 0, "myUnits.Count()!=0");
  if (!myOwningPlatoon->CanAnyUnitTarget(SY_CAI_TargettingType::METATYPE_AIR))
    return 0;
  // One unit in a blocked area is enough for 3. The test comes before the distance test, so a
  // platoon that has arrived but stands in a blocked area still gets 3 and not 2.
  for (const SY_CAI_Platoon::UnitList* l : {&myOwningPlatoon->myUnitsToCommand, &myOwningPlatoon->myUnitsTransporters})
    for (const SY_CAI_GameUnit* u : *l)
      if (IsInAnyBlockedArea(u->GetPosition(), u->GetTargettingType()))
        return 3;
  float D = 0.0f;
  const float locArrival = GetTravelEstimateToMissionTarget(D);
  // Either condition counts as arrived. With D = 350 and an arrival estimate of 1000, the result
  // is 2 at time 985 (15 left) and 1 at time 970 (30 left).
  return D < 200.0f || locArrival - myOwningPlatoon->Now() < 20.0f ? 2 : 1;
}

bool SY_CAI_Platoon_State_AA_Support::Update()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  switch (myCurrentSubState)
  {
    case 0:
    case 3:
      ResetTargets();
      MoveUnitsWithBlockedMoveTargets();
      break;
    case 1:
      ResetTargets();
      MoveTowardsTarget();
      break;
    case 2:
      // Targets are dropped only on entry to the fighting step. Resetting on each update, as
      // travelling does, would discard the target chosen in the update before.
      if (myPreviousSubState != 2)
        ResetTargets();
      if (m.myTargetType == SY_CAI_VICTORYLOCATION)
      {
        if (SY_CAI_Zone* z = FindMissionVictoryLocation())
          UpdateExecuteStateAA(*z);
      }
      else
      {
        KC_Vector2f c;
        float r;
        if (myOwningPlatoon->GetMissionAreaCircle(m, c, r))
        {
          // The circle's radius r is not used from here on. How far the cover reaches depends on
          // the platoon's own weapon range round this one point.
          CAI_GrowingArray<KC_Vector3f> locCentre(1, 1);
          locCentre.Add(KC_Vector3f(c.x, 0.0f, c.y));
          FightAircraftNear(locCentre);
        }
      }
      break;
    default:
      break;
  }
  return true;
}

void SY_CAI_Platoon_State_AA_Support::MoveTowardsTarget()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  // An area target is kept out of this branch and goes on to the circle's centre below.
  if (myCommanderAiData && myCommanderAiData->myAIRoleType == 3 && m.myTargetType != SY_CAI_AREA)
  {
    MoveAirUnitsToTarget(true);
    return;
  }
  if (m.myTargetType == SY_CAI_ENEMYGROUP || m.myTargetType == SY_CAI_AREA)
  {
    KC_Vector2f c;
    float r;
    if (myOwningPlatoon->GetMissionAreaCircle(m, c, r))
      MoveUnitsTowardsPoint(c);
    return;
  }
  if (m.myTargetType != SY_CAI_VICTORYLOCATION)
    return;
  // The help post is an id, with -1 for none. A unit that is found wins over the help position,
  // and if the lookup gives null the position is tried next, then the ordinary movement. A
  // negative myX marks an unset position.
  const SY_CAI_GameUnit* locHelped =
    m.myHelpPostValue != -1 && myCommanderAiData ? myCommanderAiData->GetUnitById((uint16_t)m.myHelpPostValue) : nullptr;
  KC_Vector3f locTo;
  if (locHelped)
    locTo = KC_Vector3f(locHelped->GetPosition().x, 0.0f, locHelped->GetPosition().z);
  else if (m.myHelpPosition.myX >= 0.0f)
    locTo = KC_Vector3f(m.myHelpPosition.myX, 0.0f, m.myHelpPosition.myZ);
  else
  {
    UpdateMovingState();
    return;
  }
  myOwningPlatoon->MoveUnitsTo(myOwningPlatoon->myUnitsToCommand, locTo);
}

void SY_CAI_Platoon_State_AA_Support::UpdateExecuteStateAA(SY_CAI_Zone& aZone)
{
  // With no mini zones the list stays empty, so FightAircraftNear finds no targets and only moves
  // the platoon.
  CAI_GrowingArray<KC_Vector3f> locPoints(aZone.myMiniZones.Count() + 1, 4);
  for (const SY_CAI_MiniZone* p : aZone.myMiniZones)
    locPoints.Add(p->myPosition);
  FightAircraftNear(locPoints);
}

void SY_CAI_Platoon_State_AA_Support::FightAircraftNear(const CAI_GrowingArray<KC_Vector3f>& somePoints)
{
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  // The longest range among the units that can hit aircraft. Starting at -1 lets a range of 0
  // still count and leaves a negative value as the sign that no such unit exists.
  float R = -1.0f;
  for (const SY_CAI_GameUnit* u : locCommanded)
    if (u->CanTarget(SY_CAI_TargettingType::METATYPE_AIR) && u->GetMaxRange() > R)
      R = u->GetMaxRange();
  if (R < 0.0f)
  {
    KC_DEBUG("SY_CAI_Platoon_State_AA_Support::UpdateExecuteStateAA: No AntiAir units in anti air outfit");
    return;
  }
  SY_CAI_UnitList locTargets(8, 8);
  if (myCommanderAiData)
  {
    for (SY_CAI_GameUnit* e : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    {
      if (e->GetTargettingType() != SY_CAI_TargettingType::METATYPE_AIR)
        continue;
      for (const KC_Vector3f& p : somePoints)
      {
        const float dx = e->GetPosition().x - p.x;
        const float dz = e->GetPosition().z - p.z;
        // Height is ignored. With ranges of 80 and 120, R is 120, and an aircraft 60 and 80 away
        // along the two axes is at 100 and is taken, although the shorter range would not reach
        // it.
        if (std::sqrt(dx * dx + dz * dz) < R)
        {
          locTargets.Add(e);
          // Stops at the first point in reach, so that an aircraft near several points is listed
          // once.
          break;
        }
      }
    }
  }
  if (locTargets.Count() > 0)
  {
    CAI_ASSERT_TEXT(locCommanded.Count() > 0, "myOwningPlatoon->myUnitsToCommand.Count()>0");
    if (locCommanded.Count() == 0)
      return;
    // The target that fares best against the first commanded unit.
    SY_CAI_GameUnit* locTarget = nullptr;
    float locBest = 0.0f;
    for (SY_CAI_GameUnit* e : locTargets)
    {
      const float f = e->GetAgent() ? e->GetAgent()->GetStrengthVs(locCommanded[0]) : 0.0f;
      // The first candidate is taken whatever its strength, so a target exists even when every
      // value is 0. On a tie the earlier one stays.
      if (!locTarget || f > locBest)
      {
        locTarget = e;
        locBest = f;
      }
    }
    CAI_ASSERT_TEXT(locTarget, "targetUnit");
    myOwningPlatoon->AttackUnitWithAll(locTarget);
    return;
  }
  if (myCommanderAiData && myCommanderAiData->myAIRoleType == 3 &&
      myOwningPlatoon->myMission.myTargetType == SY_CAI_VICTORYLOCATION)
    MoveAirUnitsToTarget(true);
  else
    UpdateMovingState();
}

// Every position is accepted; the argument is not looked at.
bool SY_CAI_Platoon_State_AA_Support::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_AA_Support::IsReady()
{
  CAI_ASSERT_TEXT(false, "0");
  return true;
}
