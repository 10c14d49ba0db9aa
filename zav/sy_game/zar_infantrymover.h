// The unit mover of foot soldiers: the body turns towards the waypoint with
// a turn rate that builds up and is cut back on overshoot, the soldier
// walks along the body heading, brakes so as to stop at the destination,
// and every player hears when a braking soldier walks on again.
#pragma once

#include "syco_persistent.h"
#include "zar_abstractunitmover.h"

class ZAR_Unit;
class ZAR_UnitContainer;
class Zek;

class ZAR_InfantryMover : public ZAR_AbstractUnitMover, public SYCO_Persistent<ZAR_InfantryMover>
{
public:
  static constexpr float MAX_TURNING_SPEED = 3.14f;
  static constexpr float TURNING_ACCELERATION = 10.0f;

  ZAR_InfantryMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, ZAR_PathHandler* aPathHandler,
                    const KC_Vector3f& aStart);
  // The maker of the "InfantryMover" kind.
  static ZAR_AbstractUnitMover* Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                     const KC_Vector3f& aStart, ZAR_UnitContainer* someUnits);

  void NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint, float aDesiredSpeed,
                    bool aBackwardsFlag) override;
  KC_Vector3f Stop() override;
  bool IsAtDestination() override { return myStoppedFlag; }
  void CopyFrom(const ZAR_AbstractUnitMover& anOther) override;
  void UpdatePositionState(float aFrameTime) override;
  void UpdateHeadingState(float aFrameTime) override;

  float GetTurnRate() const { return myTurnRate; }
  bool IsBrakingToStop() const { return myBrakingFlag; }

private:
  ZAR_Unit* myUnit;
  bool myStoppedFlag;
  float myTurnRate;
  float myTurningSpeedAcceleration;
  float myMaxTurningSpeed;
  float mySpeedDeceleration;
  float mySpeedAcceleration;
  bool myLastSideFlag;
  bool myBrakingFlag;
  bool myStartNearFlag;
  bool myAnnounceWalkingFlag;
};
SYCO_DECLARE_PERSISTENT(ZAR_InfantryMover)
