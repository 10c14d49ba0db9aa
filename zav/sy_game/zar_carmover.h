// The unit mover of wheeled vehicles: a turn rate that builds up steers the
// course, the car probes the ground it is about to enter and turns on the
// spot once per waypoint when it finds itself off its mesh, and an order
// to a point far off its course starts by backing up.
#pragma once

#include "syco_persistent.h"
#include "zar_abstractunitmover.h"
#include "zar_vehiclemover.h"

class ZAR_Unit;
class ZAR_UnitContainer;
class Zek;

class ZAR_CarMover : public ZAR_AbstractUnitMover, public SYCO_Persistent<ZAR_CarMover>
{
public:
  ZAR_CarMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const ZAR_VehicleMover::Rates& someRates,
               ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart);
  // The maker of the "VehicleMover" kind.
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
  float UnitMaxSpeed() const;
  float GroundHeight(float anX, float aZ) const;
  float Slack(float aDistance, float aSpeed, bool aReverseFlag) const;
  void SteerTowards(float aTarget, float aFrameTime, bool aReverseFlag, float aSpeed, float aDistance);

  ZAR_Unit* myUnit;
  ZAR_VehicleMover::Rates myRates;
  float myUnused;
  float myMoveHeading;
  float myCurrentTurningSpeed;
  float myTurnSpeed;
  bool myAmphibiousFlag;
  bool myStoppedFlag;
  bool myLastLeftOfTargetFlag;
  bool myLastMoveBackwardsFlag;
  bool myStartBackwards;
  bool myWasForced;
};
SYCO_DECLARE_PERSISTENT(ZAR_CarMover)
