// The state of a platoon that defends one of the AI's own victory
// locations: it goes there, keeps its units out of blocked areas, and at the
// location occupies the perimeter points or defends them, as the script
// stance says.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Defend_Area : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Defend_Area* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                  SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Defend_Area(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon)
    : SY_CAI_Platoon_State(aGameWrapper, aPlatoon)
  {
  }
  ~SY_CAI_Platoon_State_Defend_Area() override = default;

  bool Update() override;
  // 0 no mission, 1 on the way, 2 at the location, 3 a perimeter point
  // blocked for the platoon's first unit.
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f&) override { return true; }
  bool IsReady() override;
};
