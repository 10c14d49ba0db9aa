// The mover of helicopters: the model follows the unit's position and
// heading, tilts towards the unit's pitch and bank at most half a turn per
// second (slowing down in the last tenth of pi) and can hover on the spot.
#pragma once

#include "kc_vector3f.h"
#include "syp_mover.h"

class SYP_CopterMover : public SYP_Mover
{
public:
  static constexpr float HOVER_AMPLITUDE = 0.35f;
  static constexpr float HOVER_RATE = 0.7504916f;
  static constexpr float HOVER_RATE_1 = 3.3231068f;
  static constexpr float HOVER_RATE_2 = 3.0019665f;
  static constexpr float SLOW_RANGE = 0.31415927f;

  explicit SYP_CopterMover(SYP_Unit* aUnit);

  // The constants, the sample points and "myDimensions" of aDefinition
  // (1, 1, 1 without one or when all three are 0).
  bool Init(const Zek* aDefinition);
  bool Reload() override;
  bool Update() override;
  // aPosition raised by the hover swing and aHeightOffset.
  void GetHoverPosition(const KC_Vector3f& aPosition, KC_Vector3f& anOut, float aHeightOffset);

  float GetVisualPitch() const { return mySpare[0]; }
  float GetVisualBank() const { return mySpare[1]; }

private:
  void ReadDefinition(const Zek* aDefinition);

  float myAmplitude;
  float myRates[3];
  float myPhases[3];
  KC_Vector3f mySamplePoints[3];
};
