/*
 * Attacks listed enemies or whatever stands in a circle round a map target. EvaluateSubState
 * checks for blocked areas and then judges arrival by distance or time. Update gathers the enemies
 * into one list before it looks at the sub-state, because that list decides between attacking and
 * moving on towards the centre. Groups are found by id, while other targets use the mission's area
 * circle, whose centre also serves as the point to move to.
 */
#include "sy_cai_platoon_state_attack_area.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <algorithm>

SY_CAI_Platoon_State_Attack_Area* SY_CAI_Platoon_State_Attack_Area::Create(SY_CAI_CommanderAI_Data* aData,
                                                                           SY_CAI_GameWrapper& aGameWrapper,
                                                                           SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Attack_Area* locState = new SY_CAI_Platoon_State_Attack_Area(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

SY_CAI_Platoon_State_Attack_Area::SY_CAI_Platoon_State_Attack_Area(SY_CAI_GameWrapper& aGameWrapper,
                                                                   SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
{
}

SY_CAI_Platoon_State_Attack_Area::~SY_CAI_Platoon_State_Attack_Area() = default;

int SY_CAI_Platoon_State_Attack_Area::EvaluateSubState()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (myOwningPlatoon->myCurrentMissionID == -1)
    return 0;
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  const SY_CAI_Platoon::UnitList& locTransporters = myOwningPlatoon->myUnitsTransporters;
  // One unit stands for the platoon in the tests on places: the first commanded one, or else the
  // first transporter. With neither, those tests are skipped and only the travel estimate decides.
  const SY_CAI_GameUnit* locCheck =
    locCommanded.Count() > 0 ? locCommanded[0] : (locTransporters.Count() > 0 ? locTransporters[0] : nullptr);
  if (m.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    // Here the destination is tested, not the units: one blocked mini zone is enough for 3.
    // Without a zone the test is skipped.
    const SY_CAI_Zone* z = FindMissionVictoryLocation();
    if (locCheck && z)
      for (const SY_CAI_MiniZone* p : z->myMiniZones)
        if (IsInAnyBlockedArea(p->myPosition, locCheck->GetTargettingType()))
          return 3;
  }
  else if (m.myTargetType == SY_CAI_ENEMYGROUP)
  {
    if (m.myTarget.myNrOfObjectIDs > 0)
    {
      const SY_CAI_GameUnit* e =
        myCommanderAiData ? myCommanderAiData->FindEnemyUnitById(m.myTarget.myObjectIDs[0]) : nullptr;
      CAI_ASSERT_TEXT(e, "unit");
    }
    // A group has no fixed place to test, so the platoon's own units are tested where they stand,
    // each with its own targetting type.
    for (const SY_CAI_Platoon::UnitList* l : {&locCommanded, &locTransporters})
      for (const SY_CAI_GameUnit* u : *l)
        if (IsInAnyBlockedArea(u->GetPosition(), u->GetTargettingType()))
          return 3;
  }
  else if (m.myTargetType == SY_CAI_AREA)
  {
    // A kill-frenzy area: its centre blocked for the check unit.
    const KC_Vector3f c(m.myTarget.myAreaPosition.myX, 0.0f, m.myTarget.myAreaPosition.myZ);
    if (locCheck && IsInAnyBlockedArea(c, locCheck->GetTargettingType()))
      return 3;
  }
  else
  {
    CAI_ASSERT_TEXT(false, "0");
    return 0;
  }
  float D = 0.0f;
  const float locArrival = GetTravelEstimateToMissionTarget(D);
  // With D = 450 and an arrival estimate of 130, time 115 leaves 15 and gives 2, while time 100
  // leaves 30 and gives 1.
  return D < 200.0f || locArrival - myOwningPlatoon->Now() < 20.0f ? 2 : 1;
}

bool SY_CAI_Platoon_State_Attack_Area::Update()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (!myCommanderAiData)
    return true;
  // A support AI's platoon that can fire at aircraft takes only those.
  const bool locAirOnly =
    myCommanderAiData->myAIRoleType == 2 && myOwningPlatoon->CanTarget(SY_CAI_TargettingType::METATYPE_AIR);
  SY_CAI_UnitList E(8, 8);
  // Both ways of gathering enemies go through this filter, so the aircraft-only rule holds for
  // groups and areas alike.
  auto locTake = [&](SY_CAI_GameUnit* e) {
    if (!locAirOnly || e->GetTargettingType() == SY_CAI_TargettingType::METATYPE_AIR)
      E.Add(e);
  };
  const bool locGroup = m.myTargetType == SY_CAI_ENEMYGROUP;
  // An attack on a victory location or a kill frenzy on a map area attacks
  // the area round the target's centre.
  KC_Vector2f locCentre(-1, -1);
  if (locGroup)
  {
    // The mission's count is capped at the array size so that the loop cannot read past the ids.
    const int locCount = std::min<int>(m.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS);
    for (int i = 0; i < locCount; ++i)
    {
      // An id that finds no enemy is skipped, and the remaining ones are still attacked.
      SY_CAI_GameUnit* e = myCommanderAiData->FindEnemyUnitById(m.myTarget.myObjectIDs[i]);
      CAI_ASSERT_TEXT(e, "enemy");
      if (e)
        locTake(e);
    }
  }
  else
  {
    float locRadius = 0.0f;
    // The hold-area type is ruled out before the circle is asked for. Past this check locCentre
    // and locRadius are filled in for every target that is not a group.
    if (m.myTargetType == SY_CAI_SP_HOLDAREA || !myOwningPlatoon->GetMissionAreaCircle(m, locCentre, locRadius))
    {
      // The state switch makes this state only for the targets above.
      CAI_ASSERT_TEXT(false, "myOwningPlatoon->myMission.myTargetType==SY_CAI_ENEMYGROUP");
      return true;
    }
    SY_CAI_UnitList locNear(8, 8);
    // The centre is a two-dimensional point, so its y is the map's z.
    myCommanderAiData->GetEnemiesNear(locCentre.x, locCentre.y, locNear, locRadius);
    for (SY_CAI_GameUnit* e : locNear)
      locTake(e);
  }
  // A group with nothing left to attack ends the update here, before any sub-state runs, so no
  // orders are given. This also means that an empty list further down can only belong to an area.
  if (E.Count() == 0 && locGroup)
  {
    CAI_ASSERT_TEXT(locAirOnly, "myCommanderAiData->myAIRoleType==SYCO_Constants::AIRoleType::AI_ROLE_SUPPORT && "
                                "myOwningPlatoon->CanTarget(SY_CAI_Type::SY_CAI_TargettingType::METATYPE_AIR)==true");
    return true;
  }
  // An area without enemies in it yet is still closed in on.
  switch (myCurrentSubState)
  {
    case 0:
    case 3:
      ResetTargets();
      MoveUnitsWithBlockedMoveTargets();
      break;
    case 1:
      ResetTargets();
      // For a group locCentre still holds (-1, -1), so it must not be used as a destination.
      if (locGroup)
        UpdateMovingState();
      else
        MoveUnitsTowardsPoint(locCentre);
      break;
    case 2:
      if (myPreviousSubState != 2)
        ResetTargets();
      // The centre is valid here, since a group with an empty list has already returned. Enemies
      // that enter the circle later are picked up by the next update's search.
      if (E.Count() > 0)
        AttackTargetsWithAllUnits(E);
      else
        MoveUnitsTowardsPoint(locCentre);
      break;
    default:
      break;
  }
  return true;
}

// Places no limit on positions; the area attacked is set by the enemy search in Update.
bool SY_CAI_Platoon_State_Attack_Area::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_Attack_Area::IsReady()
{
  return true;
}
