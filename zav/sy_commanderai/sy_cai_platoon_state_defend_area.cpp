#include "sy_cai_platoon_state_defend_area.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_platoon.h"
#include "sy_cai_zone.h"

SY_CAI_Platoon_State_Defend_Area* SY_CAI_Platoon_State_Defend_Area::Create(SY_CAI_CommanderAI_Data* aData,
                                                                           SY_CAI_GameWrapper& aGameWrapper,
                                                                           SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Defend_Area* locState = new SY_CAI_Platoon_State_Defend_Area(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

int SY_CAI_Platoon_State_Defend_Area::EvaluateSubState()
{
  return EvaluateVictoryLocationSubState(true, 20.0f);
}

bool SY_CAI_Platoon_State_Defend_Area::Update()
{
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
      if (!z || !myCommanderAiData)
        break;
      if (myCommanderAiData->myParameters.myAIScriptStance == 0)
        PositionAtVictoryLocation(*z);
      else
        DefendPerimeterPoints(*z);
      break;
    case 3:
      ResetTargets();
      if (z)
        MoveUnitsOutOfBlockedZone(*z, true);
      break;
    default:
      break;
  }
  return true;
}

bool SY_CAI_Platoon_State_Defend_Area::IsReady()
{
  CAI_ASSERT_TEXT(false, "0");
  return true;
}
