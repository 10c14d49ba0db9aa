// The unit mover of tracked vehicles: the hull turns at a fixed rate and
// the velocity blends from the old course into the new one, so a tank
// slides through bends; it speeds up, brakes for its waypoint and for
// sharp course errors, and drives reverse orders backwards. The amphibious
// kind floats at the water level where the ground lies deeper.
#pragma once

#include "syco_persistent.h"
#include "zar_abstractunitmover.h"

class ZAR_Unit;
class ZAR_UnitContainer;
class Zek;

class ZAR_VehicleMover : public ZAR_AbstractUnitMover, public SYCO_Persistent<ZAR_VehicleMover>
{
public:
  struct Rates
  {
    float myTurningAcceleration;
    float myMaxTurningSpeed;
    float mySpeedAcceleration;
    float mySpeedDeceleration;
  };
  // The record's rates; false (logged) when one is missing, not finite or
  // not above 0.
  static bool ReadRates(const Zek* aRecord, const char* aKind, Rates& anOut);

  ZAR_VehicleMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const Rates& someRates, bool anAmphibiousFlag,
                   ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart);
  // The makers of the "TankMover" and "AmphibiousTankMover" kinds.
  static ZAR_AbstractUnitMover* MakeTank(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                         const KC_Vector3f& aStart, ZAR_UnitContainer* someUnits);
  static ZAR_AbstractUnitMover* MakeAmphibious(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                               ZAR_PathHandler* aPaths, const KC_Vector3f& aStart,
                                               ZAR_UnitContainer* someUnits);

  void NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint, float aDesiredSpeed,
                    bool aBackwardsFlag) override;
  KC_Vector3f Stop() override;
  bool IsAtDestination() override { return myStoppedFlag; }
  void SetHeading(float aHeading) override;
  void CopyFrom(const ZAR_AbstractUnitMover& anOther) override;
  void UpdatePositionState(float aFrameTime) override;
  void UpdateHeadingState(float aFrameTime) override;

  float GetMoveHeading() const { return myMoveHeading; }
  float GetTurningSpeed() const { return myCurrentTurningSpeed; }
  bool IsAmphibious() const { return myAmphibiousFlag; }
  // The ground under the point; for the amphibious kind at least 1.5 under
  // the water level.
  float GroundHeight(float anX, float aZ) const;

private:
  float UnitMaxSpeed() const;
  float Slack(float aDistance, float aSpeed) const;
  void TurnRate(float anError, float aFrameTime);

  ZAR_Unit* myUnit;
  Rates myRates;
  float myUnused;
  bool myAmphibiousFlag;
  bool myStoppedFlag;
  float myMoveHeading;
  float myCurrentTurningSpeed;
};
SYCO_DECLARE_PERSISTENT(ZAR_VehicleMover)
