// The unit mover of steering vehicles: the rear axle is pushed along a move
// heading that turns at a bounded rate, the body sits a fixed distance
// ahead of it, a probe at the front axle makes the vehicle turn on the spot
// (once per waypoint) before impassable ground, and a waypoint far behind
// makes it start by backing up.
#pragma once

#include "syco_persistent.h"
#include "zar_abstractunitmover.h"

class ZAR_Unit;
class ZAR_UnitContainer;
class Zek;

class ZAR_SteeringMover : public ZAR_AbstractUnitMover, public SYCO_Persistent<ZAR_SteeringMover>
{
public:
  struct Values
  {
    float myTurningAcceleration;
    float myMaxTurningSpeed;
    float mySpeedAcceleration;
    float mySpeedDeceleration;
    float myFrontAxle;
    float myRearAxle;
  };
  // The record's values; false (logged) for an acceleration or
  // deceleration that is not a positive number, or an axle distance that is
  // negative or not a number.
  static bool ReadValues(const Zek* aRecord, Values& anOut);

  ZAR_SteeringMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const Values& someValues,
                    ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart);
  // The maker of the "SteeringMover" kind.
  static ZAR_AbstractUnitMover* Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                     const KC_Vector3f& aStart, ZAR_UnitContainer* someUnits);

  void NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint, float aDesiredSpeed,
                    bool aBackwardsFlag) override;
  KC_Vector3f Stop() override;
  bool IsAtDestination() override { return myStoppedFlag; }
  void SetCurrentWaypoint(float anX, float aZ) override;
  void SetHeading(float aHeading) override;
  void CopyFrom(const ZAR_AbstractUnitMover& anOther) override;
  void UpdatePositionState(float aFrameTime) override;
  void UpdateHeadingState(float aFrameTime) override;

  float GetMoveHeading() const { return myMoveHeading; }
  float GetTurnSpeed() const { return myTurnSpeed; }
  bool IsStartingBackwards() const { return myStartBackwards; }
  bool WasForced() const { return myWasForced; }

private:
  void ForwardStep(float aFrameTime);
  void ReverseStep(float aFrameTime);
  // The turn rate towards aTarget with the rate step aRate (per second).
  void SteerTowards(float aTarget, float aFrameTime, float aRate, float& aSpeed);
  float UnitMaxSpeed() const;
  float GroundHeight(float anX, float aZ) const;

  ZAR_Unit* myUnit;
  Values myValues;
  float myUnused;
  bool myAmphibiousFlag;
  bool myStoppingFlag;
  bool myStoppedFlag;
  bool myLastLeftOfTargetFlag;
  bool myLastMoveBackwardsFlag;
  float myMoveHeading;
  float myCurrentTurningSpeed;
  float myTurnSpeed;
  bool myStartBackwards;
  bool myWasForced;
};
SYCO_DECLARE_PERSISTENT(ZAR_SteeringMover)
