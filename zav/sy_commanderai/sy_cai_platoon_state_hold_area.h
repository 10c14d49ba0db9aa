// The state of a platoon that holds a map area: it moves to the area and
// then fights near its centre or keeps its units there.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Hold_Area : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Hold_Area* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Hold_Area(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Hold_Area() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;
};
