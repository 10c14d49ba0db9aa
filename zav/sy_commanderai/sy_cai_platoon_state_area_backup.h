// The state of a platoon that backs up a victory location: it goes there and
// spreads over the perimeter points.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Area_Backup : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Area_Backup* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                  SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Area_Backup(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Area_Backup() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;
};
