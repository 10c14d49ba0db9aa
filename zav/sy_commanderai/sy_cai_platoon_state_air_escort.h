// The state of an air platoon: its aircraft fly to the target, keep clear of
// anti-air threats while their weapons cool down, fight the threats with
// the aircraft that are ready, and otherwise hunt enemy aircraft round the
// target.
#pragma once

#include "sy_cai_platoon_state.h"

class SY_CAI_Platoon_State_Air_Escort : public SY_CAI_Platoon_State
{
public:
  // The new state after Init; null when Init fails.
  static SY_CAI_Platoon_State_Air_Escort* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                 SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Air_Escort(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  ~SY_CAI_Platoon_State_Air_Escort() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  bool IsReady() override;

  // The shooter delay above which a unit that has just fired cools down.
  static constexpr float COOLDOWN_DELAY = 10.0f;
  // Whether the unit is cooling down now.
  bool IsCoolingDown(const SY_CAI_GameUnit& aUnit) const;
  void UpdateAtTarget();
  void AvoidAirThreats(SY_CAI_UnitList& someThreats);

  // The units to command cooling down in this tick, and the others (not
  // owned).
  SY_CAI_UnitList myCooldownUnits;
  SY_CAI_UnitList myReadyUnits;
};
