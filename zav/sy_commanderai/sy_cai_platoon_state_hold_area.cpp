/*
 * Holds a map area by choosing a sub-state from the distance to the area's position and acting on
 * it. EvaluateSubState returns 0 without a current mission, 3 when the position is blocked, 2 when
 * the platoon is near and 1 while it is still on its way; Update then switches on
 * myCurrentSubState. The remembered update target is dropped on entering 2 and throughout 3.
 */
#include "sy_cai_platoon_state_hold_area.h"

#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"

#include <cmath>

SY_CAI_Platoon_State_Hold_Area* SY_CAI_Platoon_State_Hold_Area::Create(SY_CAI_CommanderAI_Data* aData,
                                                                       SY_CAI_GameWrapper& aGameWrapper,
                                                                       SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Hold_Area* locState = new SY_CAI_Platoon_State_Hold_Area(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

SY_CAI_Platoon_State_Hold_Area::SY_CAI_Platoon_State_Hold_Area(SY_CAI_GameWrapper& aGameWrapper,
                                                               SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
{
  ResetTargets();
}

SY_CAI_Platoon_State_Hold_Area::~SY_CAI_Platoon_State_Hold_Area() = default;

int SY_CAI_Platoon_State_Hold_Area::EvaluateSubState()
{
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_AREA, "myOwningPlatoon->myMission.myTargetType==SY_CAI_TargetType::"
                                                 "SY_CAI_AREA");
  if (myOwningPlatoon->myCurrentMissionID == -1)
    return 0;
  const float x = m.myTarget.myAreaPosition.myX;
  const float z = m.myTarget.myAreaPosition.myZ;
  // One unit answers for the whole platoon: the first commanded one, or a transporter when none is
  // commanded. With neither, the blocked test is skipped.
  const SY_CAI_GameUnit* locCheck =
    myOwningPlatoon->myUnitsToCommand.Count() > 0
      ? myOwningPlatoon->myUnitsToCommand[0]
      : (myOwningPlatoon->myUnitsTransporters.Count() > 0 ? myOwningPlatoon->myUnitsTransporters[0] : nullptr);
  if (locCheck && IsInAnyBlockedArea(KC_Vector3f(x, 0.0f, z), locCheck->GetTargettingType()))
    return 3;
  // These defaults meet neither limit below, so a platoon without a nearest commanded unit counts
  // as still moving.
  float d = 1000.0f;
  float t = 200.0f;
  const int locNearest = myOwningPlatoon->FindNearestCommandedUnitIndex(x, z);
  if (locNearest >= 0 && locNearest < myOwningPlatoon->myUnitsToCommand.Count())
  {
    const KC_Vector3f& p = myOwningPlatoon->myUnitsToCommand[locNearest]->GetPosition();
    d = std::sqrt((p.x - x) * (p.x - x) + (p.z - z) * (p.z - z));
    float s = myOwningPlatoon->GetSpeed();
    // The floor keeps the division defined for a platoon that has no speed.
    if (!(s > 0.1f))
      s = 0.1f;
    t = d / s;
  }
  // Either limit is enough. At a distance of 180 and speed 10 the travel time is 18, which gives
  // 2; at speed 5 it is 36, which gives 1.
  return d < 150.0f || t < 20.0f ? 2 : 1;
}

bool SY_CAI_Platoon_State_Hold_Area::Update()
{
  switch (myCurrentSubState)
  {
  case 0:
    ResetTargets();
    MoveUnitsWithBlockedMoveTargets();
    break;
  case 1:
    UpdateMovingState();
    break;
  case 2:
    if (myPreviousSubState != 2)
    {
      myLastUpdateTargetUnitId = -1;
      myLastUpdateTargetUnit = nullptr;
    }
    HoldAreaTarget();
    break;
  case 3:
    myLastUpdateTargetUnitId = -1;
    myLastUpdateTargetUnit = nullptr;
    MoveUnitsWithBlockedMoveTargets();
    break;
  default:
    break;
  }
  return true;
}

bool SY_CAI_Platoon_State_Hold_Area::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_Hold_Area::IsReady()
{
  // Nobody waits for a held area to be ready.
  return false;
}
