// The state of a platoon that captures a victory location the AI does not
// hold: it goes there, keeps its units out of blocked areas, and at the
// location spreads them over the perimeter points.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Capture_Area : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Capture_Area* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                   SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Capture_Area(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon)
    : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
  {
    ResetTargets();
  }
  ~SY_CAI_Platoon_State_Capture_Area() override = default;

  bool Update() override;
  // 0 no mission, 1 on the way, 2 within 200 of a perimeter point by path
  // or 20 s at the platoon's speed, 3 a perimeter point blocked for the
  // platoon's first unit.
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f&) override { return true; }
  bool IsReady() override;
};
