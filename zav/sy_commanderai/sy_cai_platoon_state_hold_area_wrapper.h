// The state of a platoon on a hold mission: it wraps the state that fits the
// side holding the target (capture a neutral victory location, break an
// enemy one, defend an own one, hold a map area) and replaces it when the
// target changes hands.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Hold_Area_Wrapper : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Hold_Area_Wrapper* Create(SY_CAI_CommanderAI_Data* aData,
                                                        SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Hold_Area_Wrapper(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Hold_Area_Wrapper() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;

  enum Mode
  {
    MODE_NONE = 0,
    MODE_CAPTURE = 1,
    MODE_BREAK = 2,
    MODE_DEFEND = 3,
    MODE_HOLD = 4,
  };
  // The mode by the target: an area is held, a victory location by the
  // list it is found in (own, enemy, neutral); aZone null for an area.
  void ChooseMode(int& aMode, SY_CAI_Zone*& aZone) const;

  int myMode;
  // Owned.
  SY_CAI_Platoon_State* myWrappedState;
  bool mySetUpPending;
};
