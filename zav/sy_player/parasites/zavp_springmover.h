// The mover of tanks, cars, amphibious and steered vehicles: the body rides
// a spring suspension that follows the unit's positions, and the model
// switches between its walking and standing animations at half a unit per
// second.
#pragma once

#include "syp_mover.h"

class ZAVP_SpringMover : public SYP_Mover
{
public:
  // The settings a mover without a definition uses: spring configuration 0
  // (the spring manager's first, default type) on two wheel pairs.
  enum
  {
    DEFAULT_SPRING_CONFIG_ID = 0,
    DEFAULT_NUM_WHEEL_PAIRS = 2,
  };
  static constexpr float WALK_SPEED = 0.5f;

  explicit ZAVP_SpringMover(SYP_Unit* aUnit) : SYP_Mover(aUnit) {}
  ~ZAVP_SpringMover() override;

  // Reads "mySpringConfigId" and "myNumWheelPairs" from aDefinition (the
  // defaults above without one) and makes the spring vehicle; false, logged,
  // when the unit's physics data cannot carry one.
  bool Init(const Zek* aDefinition);
  bool Update() override;
  // Plays "WALK" when aSpeed rises above 0.5 and "STND" when it falls to
  // 0.5 or below.
  void UpdateMoveAnimation(float aSpeed);
};
