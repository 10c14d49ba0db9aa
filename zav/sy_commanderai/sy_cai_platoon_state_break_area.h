// The state of a platoon that breaks an enemy victory location: it goes
// there and works on the busy perimeter point it reaches first.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Break_Area : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Break_Area* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                 SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Break_Area(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Break_Area() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;
};
