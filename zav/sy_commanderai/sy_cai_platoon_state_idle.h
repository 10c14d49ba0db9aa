// The state of a platoon without a mission: units standing in blocked areas
// walk out of them, and the air AI's idle aircraft hunt the anti-air units
// that threaten them.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Idle : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Idle* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                           SY_CAI_Platoon* aPlatoon);
  // Lets platoons make their Idle state and delete their states.
  static void InstallPlatoonHooks();

  SY_CAI_Platoon_State_Idle(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon)
    : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
  {
  }
  ~SY_CAI_Platoon_State_Idle() override = default;

  bool Update() override;
  int EvaluateSubState() override { return 0; }
  bool IsPositionInArea(const KC_Vector2f&) override { return true; }
  bool IsReady() override { return true; }
};
