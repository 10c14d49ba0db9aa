// The units' reactions to the world: the units near an explosion cower, and
// once a second every client unit goes to the unit-state manager for its
// proximity update (timed states are returned every frame).
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <bitset>

class SYP_Unit;
class SYP_UnitContainer;

class SYP_UnitStateDriver
{
public:
  // The units looked at are aUnits'; the first refresh comes 10 seconds
  // from now.
  explicit SYP_UnitStateDriver(SYP_UnitContainer* someUnits);
  ~SYP_UnitStateDriver();
  SYP_UnitStateDriver(const SYP_UnitStateDriver&) = delete;
  SYP_UnitStateDriver& operator=(const SYP_UnitStateDriver&) = delete;

  // The units the container finds within aRadius (on the ground plane) that
  // also lie within max(aRadius, 10) in space cower: flag, "COWER" action,
  // animation, and the state machine's SELF_UNDER_FIRE input.
  void MakeUnitsCower(const KC_Vector3f& aPosition, float aRadius);
  // Once a frame.
  void Update();

  // Set for a unit (by id) that an explosion made cower.
  bool IsCowering(int aUnitId) const { return aUnitId >= 0 && aUnitId < MAX_UNITS && myCowering[aUnitId]; }
  float GetNextRefreshTime() const { return myNextRefreshTime; }

private:
  enum
  {
    MAX_UNITS = 512,
  };

  SYP_UnitContainer* myUnits;
  KC_GrowingArray<SYP_Unit*> myScratch;
  float myNextRefreshTime;
  std::bitset<MAX_UNITS> myCowering;
};
