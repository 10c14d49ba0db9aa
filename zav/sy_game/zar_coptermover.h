// The unit mover of helicopters: it flies a flight plan (ZAR_MovementSpline)
// towards its waypoint with a look-ahead point, controls its speed by the
// time it needs to brake, turns with a bang-bang rate controller, pitches
// and banks from its acceleration and sideways error, and follows the
// terrain at a height slot it reserves in the match's air cells, so that
// copters over one cell spread out in height. Short hops are flown
// sideways without turning.
#pragma once

#include "syco_persistent.h"
#include "zar_abstractunitmover.h"
#include "zar_movementspline.h"

class ZAR_AirCells;
class ZAR_MultipleShooter;
class ZAR_ObjectGrid;
class ZAR_Unit;
class ZAR_UnitContainer;
class Zek;

class ZAR_CopterMover : public ZAR_AbstractUnitMover, public SYCO_Persistent<ZAR_CopterMover>
{
public:
  struct Values
  {
    float myMinMovingHeight;
    float myMaxMovingHeight;
    float myMinIdleHeight;
    float myMaxIdleHeight;
    float myTurningAcceleration;
    float myMovingAcceleration;
    float myTurnToTargetDistance;
    float myMaxStrafeDistance;
    float myMinTurnRadius;
    float myMaxTurnRadius;
    float myMaxPitch;
    float myMaxBank;
    float myPitchSpeed;
    float myBankSpeed;
    float myHeightSpeed;
  };
  // The record's values; false (logged) for one that is missing or not a
  // number, a moving acceleration that is not above 0, or a negative rate.
  static bool ReadValues(const Zek* aRecord, Values& anOut);

  ZAR_CopterMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const Values& someValues,
                  ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart, ZAR_UnitContainer* someUnits);
  ~ZAR_CopterMover() override;
  // The maker of the "CopterMover" kind.
  static ZAR_AbstractUnitMover* Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                     const KC_Vector3f& aStart, ZAR_UnitContainer* someUnits);

  void NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint, float aDesiredSpeed,
                    bool aBackwardsFlag) override;
  KC_Vector3f Stop() override;
  bool IsAtDestination() override;
  bool IsAtWaypoint() const override;
  void SetForceTurn(bool aFlag) override;
  void SetCurrentWaypoint(float anX, float aZ) override;
  void SetPosition(float anX, float aY, float aZ) override;
  void CopyFrom(const ZAR_AbstractUnitMover& anOther) override { (void)anOther; }
  void DebugDraw() override { mySpline.DebugDraw(); }
  void UpdateDirection() override;
  void UpdatePositionState(float aFrameTime) override;
  void UpdateHeadingState(float aFrameTime) override;

  const ZAR_MovementSpline& GetSpline() const { return mySpline; }
  bool IsStopped() const { return myIsStopped; }
  bool GetTurnFlag() const { return myTurnFlag; }
  float GetTargetBank() const { return myTargetBank; }
  int GetReservedSlot() const { return myReservedSlot; }
  const Values& GetValues() const { return myValues; }
  // The point above (x, z) at aBase over the highest surface there.
  KC_Vector3f ClearanceHeight(float anX, float aZ, float aBase) const;

private:
  // The unit's shooter group while it attacks (its target position is the
  // aim point), else null.
  const ZAR_MultipleShooter* EngagingWeapons() const;
  float UnitMaxSpeed() const;
  void RebuildSpline();
  void PlanDirect();
  bool PlanTurning(float aRadius);
  KC_Vector3f PlanEnd() const;
  float AirCellHeight(float aBase, float aRange);
  void ReleaseSlot();

  ZAR_Unit* myUnit;
  ZAR_UnitContainer* myUnits;
  Values myValues;
  bool myIsStopped;
  bool myTurnFlag;
  bool myStoppingFlag;
  float myTargetBank;
  float myTargetPitch;
  float myVerticalSpeed;
  float myTurnRate;
  float myPitchRate;
  ZAR_MovementSpline mySpline;
  uint8_t* myReservedCell;
  int32_t myReservedSlot;
};
SYCO_DECLARE_PERSISTENT(ZAR_CopterMover)
