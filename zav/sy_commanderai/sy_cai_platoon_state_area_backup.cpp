/*
 * Moves a platoon to a victory location and positions it there. EvaluateSubState leaves the choice
 * of sub-state to the shared victory location test, and Update maps the current number to handling
 * blocked moves, travelling or taking up positions.
 */
#include "sy_cai_platoon_state_area_backup.h"

#include "sy_cai_platoon.h"
#include "sy_cai_zone.h"

SY_CAI_Platoon_State_Area_Backup* SY_CAI_Platoon_State_Area_Backup::Create(SY_CAI_CommanderAI_Data* aData,
                                                                           SY_CAI_GameWrapper& aGameWrapper,
                                                                           SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Area_Backup* locState = new SY_CAI_Platoon_State_Area_Backup(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

SY_CAI_Platoon_State_Area_Backup::SY_CAI_Platoon_State_Area_Backup(SY_CAI_GameWrapper& aGameWrapper,
                                                                   SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
{
}

SY_CAI_Platoon_State_Area_Backup::~SY_CAI_Platoon_State_Area_Backup() = default;

int SY_CAI_Platoon_State_Area_Backup::EvaluateSubState()
{
  return EvaluateVictoryLocationSubState(false, 20.0f);
}

bool SY_CAI_Platoon_State_Area_Backup::Update()
{
  // Clears the id and the pointer together so that the two cannot disagree about the last target.
  auto locForgetTarget = [this]()
  {
    myLastUpdateTargetUnitId = -1;
    myLastUpdateTargetUnit = nullptr;
  };
  switch (myCurrentSubState)
  {
  case 0:
  case 3:
    // Runs on a change of sub-state only, which includes a switch between 0 and 3, whereas the
    // line after it runs on every update.
    if (myPreviousSubState != myCurrentSubState)
      locForgetTarget();
    myTargettedPP = -1;
    MoveUnitsWithBlockedMoveTargets();
    break;
  case 1:
    UpdateMovingState();
    break;
  case 2:
    // Old targets are dropped once, on arrival.
    if (myPreviousSubState != 2)
      ResetTargets();
    if (SY_CAI_Zone* z = FindMissionVictoryLocation())
      PositionAtVictoryLocation(*z);
    break;
  default:
    break;
  }
  return true;
}

bool SY_CAI_Platoon_State_Area_Backup::IsPositionInArea(const KC_Vector2f&)
{
  return true;
}

bool SY_CAI_Platoon_State_Area_Backup::IsReady()
{
  return true;
}
