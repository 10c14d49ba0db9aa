#include "sy_cai_platoon_state_capture_area.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_zone.h"

SY_CAI_Platoon_State_Capture_Area* SY_CAI_Platoon_State_Capture_Area::Create(SY_CAI_CommanderAI_Data* aData,
                                                                             SY_CAI_GameWrapper& aGameWrapper,
                                                                             SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Capture_Area* locState = new SY_CAI_Platoon_State_Capture_Area(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

int SY_CAI_Platoon_State_Capture_Area::EvaluateSubState()
{
  CAI_ASSERT_TEXT(myOwningPlatoon->myMission.myTargetType == SY_CAI_VICTORYLOCATION,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_VICTORYLOCATION");
  if (myOwningPlatoon->myCurrentMissionID == -1)
    return 0;
  const SY_CAI_Zone* z = FindMissionVictoryLocation();
  if (!z)
    return 0;
  const SY_CAI_GameUnit* locCheck = myOwningPlatoon->myUnitsToCommand.Count() > 0
                                      ? myOwningPlatoon->myUnitsToCommand[0]
                                      : (myOwningPlatoon->myUnitsTransporters.Count() > 0
                                           ? myOwningPlatoon->myUnitsTransporters[0]
                                           : nullptr);
  if (locCheck)
    for (const SY_CAI_MiniZone* p : z->myMiniZones)
      if (IsInFirstKindBlockedArea(p->myPosition, locCheck->GetTargettingType()))
        return 3;
  float D = 1e30f;
  myOwningPlatoon->GetPerimeterPointNearestByPath(*z, D);
  float v = myOwningPlatoon->GetSpeed();
  if (v < 0.1f)
    v = 0.1f;
  return D < 200.0f || D / v < 20.0f ? 2 : 1;
}

bool SY_CAI_Platoon_State_Capture_Area::Update()
{
  if (myOwningPlatoon->myMission.myTargetType != SY_CAI_VICTORYLOCATION)
  {
    CAI_ASSERT_TEXT(false, "0");
    return true;
  }
  SY_CAI_Zone* z = FindMissionVictoryLocation();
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
        ResetTargets();
      if (z)
        PositionAtVictoryLocation(*z);
      break;
    case 3:
      ResetTargets();
      if (z)
        MoveUnitsOutOfBlockedZone(*z, false);
      break;
    default:
      break;
  }
  return true;
}

bool SY_CAI_Platoon_State_Capture_Area::IsReady()
{
  CAI_ASSERT_TEXT(false, "0");
  return true;
}
