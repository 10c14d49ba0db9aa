// The state of a platoon that attacks an enemy group: it goes to the group
// and sends all its units against the group's members. A victory location
// or a map area given as the target is attacked as an area round its
// centre.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Attack_Area : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Attack_Area* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                  SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Attack_Area(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Attack_Area() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;
};
