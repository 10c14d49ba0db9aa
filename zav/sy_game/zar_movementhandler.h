// The order layer of a unit's movement: it turns an order into a path and a
// first waypoint, feeds waypoints to the unit mover while it drives,
// re-plans towards a unit it follows, sees the unit arrive, and handles
// braking, halting and turning on the spot. It owns the unit mover, the
// unit's path handler and the current target. The predicted handler is a
// lighter copy kept in step with the main one, for where the unit will be.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_AbstractUnitMover;
class ZAR_PathHandler;
class ZAR_Unit;
class ZAR_UnitContainer;
class ZAR_UnitMoverTarget;
class Zek;

class ZAR_MovementHandler : public SYCO_Persistent<ZAR_MovementHandler>
{
public:
  // Builds the unit mover of a kind of mover record; null when it cannot.
  typedef ZAR_AbstractUnitMover* (*UnitMoverMaker)(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                                   ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart,
                                                   ZAR_UnitContainer* someUnits);
  // The unit mover kinds by their record type name; a kind registered
  // again replaces the maker (null removes it). The maker it had, or null.
  static UnitMoverMaker RegisterUnitMoverKind(const char* aRecordType, UnitMoverMaker aMaker);
  // The navigation mesh a mover record's units walk on; -1 for a record
  // that is no mover.
  static int GetPathTypeForRecord(const Zek* aRecord);
  // A unit mover of the record's kind can be built.
  static bool HasUnitMoverKind(const Zek* aRecord);

  // aComponentKey: the key of the mover component, from which the targets'
  // keys come. Without aPathHandler a new one is made for the record's path
  // type. HasUnitMover tells whether the record's kind could be built.
  ZAR_MovementHandler(uint32_t aKey, uint32_t aComponentKey, ZAR_Unit* aUnit, ZAR_UnitContainer* someUnits,
                      const Zek* aRecord, ZAR_PathHandler* aPathHandler = nullptr);
  ~ZAR_MovementHandler() override;
  ZAR_MovementHandler(const ZAR_MovementHandler&) = delete;
  ZAR_MovementHandler& operator=(const ZAR_MovementHandler&) = delete;

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // Takes aTarget. False when the unit cannot move there (immovable, no
  // passable goal, no path): the unit then brakes onto where it is. A goal
  // closer than sqrt(0.5) counts as reached: true, and the unit turns to
  // aFinalHeading (95 or more: no turn).
  bool MoveToTarget(ZAR_UnitMoverTarget* aTarget, float aFinalHeading, float aSpeed, bool aBackwardsFlag,
                    int16_t aPathTypeOverride, int aPathOption);
  // One fixed step; true when something the predictions follow changed.
  virtual bool Update(float aStepTime, bool aPathTickFlag);
  virtual bool IsMoving() { return myIsMovingFlag; }
  // Immediately, or by braking onto the stop point. Always false.
  virtual bool Halt(bool anImmediateFlag);
  virtual bool IsTurningToTarget();
  virtual void Halted();
  virtual bool Arrived();

  // A factor above 0 slows the order's speed; 0 or less brakes. Either
  // holds until the delay (random 0.25 to 0.75 s for 0) is over.
  void SlowDown(float aSpeedFactor, float aDelay);
  // After the steps: ends a brake or slow-down that is due, and a turn on
  // the spot that faces its waypoint.
  bool BrakeCheck();
  // At most one re-plan towards a moving target every 2 s.
  bool ThrottleReplan(float aStepTime);
  void SetStaticHeading(float aHeading, bool aSetFlag);
  void DelayTimers(float someSeconds);
  // The force-turn heading to the waypoint, else the static heading.
  float DesiredHeading() const;

  bool HasTarget() const { return myHasTargetFlag; }
  ZAR_UnitMoverTarget* GetTarget() const { return myTarget; }
  ZAR_AbstractUnitMover* GetUnitMover() const { return myUnitMover; }
  ZAR_PathHandler* GetPathHandler() const { return myPathHandler; }
  bool HasUnitMover() const { return myUnitMover != nullptr; }
  float GetOriginalSpeed() const { return myOriginalSpeed; }
  float GetStaticHeading() const { return myStaticHeading; }
  bool IsTurnToTargetSet() const { return myTurnToTargetFlag; }
  float GetStopCheckTime() const { return myStopCheckTime; }
  float GetLastUpdatedTime() const { return myLastUpdatedTime; }
  void SetOptimizePathOverride() { myOptimizePathOverrideFlag = true; }
  ZAR_Unit* GetUnit() const { return myUnit; }
  // The key for a new target: twice the component's key, one more when the
  // held target has that one.
  uint32_t NextTargetKey() const;
  ZAR_UnitContainer* GetUnits() const { return myUnits; }
  uint32_t GetComponentKey() const { return myComponentKey; }

protected:
  friend class ZAR_Mover;
  float StateSpeedFactor() const;
  float TargetHeading();
  void SendUnitStopped();

  ZAR_Unit* myUnit;
  ZAR_UnitContainer* myUnits;
  uint32_t myComponentKey;
  float myStopCheckTime;
  ZAR_UnitMoverTarget* myTarget;
  bool myDynamicStopFlag;
  bool myHasTargetFlag;
  bool myMovementIsDynamicFlag;
  bool myTurnToTargetFlag;
  bool myOptimizePathOverrideFlag;
  bool myIsMovingFlag;
  float myOriginalSpeed;
  float myStaticHeading;
  float myLastUpdatedTime;
  ZAR_AbstractUnitMover* myUnitMover;
  ZAR_PathHandler* myPathHandler;
};
SYCO_DECLARE_PERSISTENT(ZAR_MovementHandler)

class ZAR_PredictedMovementHandler : public ZAR_MovementHandler
{
public:
  // Where the unit was at a moment of the main handler's movement.
  struct Snapshot
  {
    KC_Vector3f myPosition;
    KC_Vector3f myPreviousPosition;
    KC_Vector3f myDirection;
    bool myMovingFlag;
    bool myBrakeFlag;
    bool myForceTurnFlag;
    float myHeading;
    float myTime;
  };
  static constexpr int NUM_SNAPSHOTS = 4;

  // Shares the main handler's path handler; its own unit mover of the kind.
  ZAR_PredictedMovementHandler(uint32_t aKey, ZAR_MovementHandler* aMain, const Zek* aRecord);
  ~ZAR_PredictedMovementHandler() override;

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;
  bool Update(float aStepTime, bool aPathTickFlag) override;
  bool IsMoving() override;
  // Stops the prediction's mover; the target is the main handler's and is
  // only let go, no one hears of it.
  bool Halt(bool anImmediateFlag) override;
  bool IsTurningToTarget() override { return false; }
  void Halted() override {}
  bool Arrived() override;

  // Takes the main handler's target, order and mover state.
  void Synchronise(bool aLoadingFlag);
  const Snapshot& GetSnapshot(int anIndex) const { return mySnapshots[anIndex]; }

private:
  ZAR_MovementHandler* myMain;
  Snapshot mySnapshots[NUM_SNAPSHOTS];
};
