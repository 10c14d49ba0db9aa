// The state of a platoon of healers: they follow the platoon they support and
// go to a unit that needs them.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Healing_Support : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Healing_Support* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                      SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Healing_Support(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Healing_Support() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;

  // The unit the healers were last sent to (not owned).
  SY_CAI_GameUnit* myHealTarget;
};
