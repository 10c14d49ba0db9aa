// The state of a platoon that shells a map area: its straight-line units move
// until the area's centre lies within their range and then fire at it, or
// ahead of the strongest enemy group near it.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Fire_Support : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Fire_Support* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                   SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Fire_Support(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Fire_Support() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;

  // Shot speeds above 300 or below 50 lead targets as 155.
  static float GetLeadShotSpeed(float aShotSpeed);
};
