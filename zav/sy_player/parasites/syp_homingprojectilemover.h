// The client's homing projectile flight: the common homing flight towards a
// fixed point or towards a unit of the client, aimed at the unit's body
// while the local team sees it and at where it was last shown otherwise.
#pragma once

#include "kc_growingarray.h"
#include "syco_projectilemover.h"

#include <cstdint>

class SYP_Unit;
class SYP_UnitContainer;

class SYP_HomingProjectileMover : public SYCO_HomingProjectileMover
{
public:
  class UnitTarget : public Target
  {
  public:
    // aVisibleUnits: the units the local team sees (null: none known).
    UnitTarget(const SYP_UnitContainer* someUnits, uint16_t aUnitId, const KC_GrowingArray<SYP_Unit*>* aVisibleUnits)
      : myUnits(someUnits), myUnitId(aUnitId), myVisibleUnits(aVisibleUnits)
    {
    }
    // False when no unit of the id exists.
    bool GetPosition(KC_Vector3f& anOut) override;

  private:
    const SYP_UnitContainer* myUnits;
    uint16_t myUnitId;
    const KC_GrowingArray<SYP_Unit*>* myVisibleUnits;
  };

  using SYCO_HomingProjectileMover::SYCO_HomingProjectileMover;

  // The flights of the projectile layer; aTrackFactor is the turn rate in
  // degrees per second. The mission info is the client's.
  static SYP_HomingProjectileMover* CreateToPosition(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                     float aTrackFactor, const KC_Vector3f& aPosition);
  static SYP_HomingProjectileMover* CreateToUnit(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                 float aTrackFactor, const SYP_UnitContainer* someUnits,
                                                 uint16_t aUnitId, const KC_GrowingArray<SYP_Unit*>* aVisibleUnits);

  // Where the target is now; false when it is gone.
  bool GetTargetPosition(KC_Vector3f& anOut);

private:
  Target* myTargetCopy = nullptr;
};
