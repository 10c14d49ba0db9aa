// The state of a platoon that covers a victory location against aircraft:
// it goes there (or to the unit or place it is asked to cover) and shoots
// down the enemy aircraft that come within reach of the perimeter points.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_AA_Support : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_AA_Support* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                 SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_AA_Support(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_AA_Support() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;

  // The fighting step at the victory location.
  void UpdateExecuteStateAA(SY_CAI_Zone& aZone);
  void MoveTowardsTarget();
  // Attacks the enemy aircraft within the anti-air reach of the points.
  void FightAircraftNear(const CAI_GrowingArray<KC_Vector3f>& somePoints);
};
