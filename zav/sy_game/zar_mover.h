// A unit's movement component: it takes the unit's move orders, runs the
// movement in fixed steps of 0.016 s each tick and writes the result into
// the unit (position, headings, pitch and bank). It owns the movement
// handler (with the unit mover and the path handler), two prediction
// handlers kept in step with it, and the unit's path hull. Every player
// hears MoverIsMoving, MoverHalted, UnitStopped and the move state.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_unitparasite.h"

#include <cstdint>

class ZAR_AbstractUnitMover;
class ZAR_MovementHandler;
class ZAR_PathHandler;
class ZAR_PredictedMovementHandler;
class ZAR_Unit;
class ZAVO_EdgeTriangle;
class ZAR_UnitContainer;
class ZAR_UnitMoverTarget;
class ZAVO_Hull;
class Zek;

class ZAR_Mover : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_Mover>
{
public:
  static constexpr float STEP_TIME = 0.016f;

  // The record kept of where the unit drives, for the unit container's hull
  // grids and the reading hull tests.
  struct PathHull
  {
    int32_t myGridValues[11];
    KC_Vector3f myCurrentDrivePosition;
    KC_Vector3f myPreviousDrivePosition;
    float myValues[2];
    float myScale;
    bool myFlags[3];
    int myZero;
    uint16_t myAgentId;
    float myRadius;
  };

  // Null (logged) when the record's unit mover cannot be built: an unknown
  // kind, or a speed that is not a positive finite number.
  static ZAR_Mover* Create(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord, ZAR_UnitContainer* someUnits);
  ~ZAR_Mover() override;

  // Drives to the point (the range has no effect; the unit mover decides
  // arrival). False for a unit held by a relation of kind 1, an immovable
  // unit or a goal without a path. Unless asked, reverses when
  // ShouldReverseTo says so.
  bool MoveToPosition(const KC_Vector3f& aPosition, float aFinalHeading, float aRange, float aSpeed,
                      bool aBackwardsFlag, int16_t aPathTypeOverride);
  bool MoveToUnit(const ZAR_Unit* aTarget, float aRange, float aSpeed, bool aBackwardsFlag, int16_t aPathTypeOverride);
  // Takes aTarget. A speed of 0 or above the unit's maximum is the unit
  // mover's maximum.
  bool MoveToTarget(ZAR_UnitMoverTarget* aTarget, float aFinalHeading, float aSpeed, bool aBackwardsFlag,
                    int16_t aPathTypeOverride, int aPathOption);
  // Within 50, more than 0.7 pi off the body heading, and a straight line
  // free on the mesh.
  bool ShouldReverseTo(const KC_Vector3f& aPoint) const;
  void Stop(bool anImmediateFlag);
  void SetPosition(const KC_Vector3f& aPoint);
  void SetHeading(float aHeading);
  void SetStaticHeading(float aHeading, bool aSetFlag);
  // A new obstacle: the unit stops or its path is cut short before it.
  bool TruncatePathAtObstacle(const ZAVO_Hull& aHull);

  bool IsMoving() const;
  ZAR_UnitMoverTarget* GetTarget() const;
  ZAR_PathHandler* GetPathHandler() const;
  ZAR_MovementHandler* GetHandler() const { return myHandler; }
  ZAR_AbstractUnitMover* GetUnitMover() const;
  ZAR_PredictedMovementHandler* GetPrediction(int anIndex) const { return myPredictions[anIndex]; }
  float GetMaxSpeed() const;
  float GetOriginalSpeed() const;
  float GetCurrentSpeed() const;
  KC_Vector3f GetVelocity() const;
  int GetPathType() const;
  // The triangle of the navigation mesh of the mover's path type nearest
  // to the point (x-z); null without the mesh.
  ZAVO_EdgeTriangle* GetClosestTriangle(const KC_Vector3f& aPoint) const;
  bool IsPassable(const KC_Vector3f& aPoint) const;
  float GetPathDistance(const KC_Vector3f& aPoint) const;
  bool HasBeenStoppedFor(float someSeconds) const;
  const PathHull& GetPathHull() const { return myPathHull; }
  PathHull& GetPathHull() { return myPathHull; }
  bool GetOrderBackwards() const { return myOrderBackwardsFlag != 0; }
  int16_t GetOrderPathType() const { return myOrderPathType; }
  // The unit's maximum now: state speed factor, unit mover maximum and the
  // unit's own factor.
  float GetUnitMaxSpeed() const;
  // Fixed steps run so far (not saved).
  uint32_t GetNumSteps() const { return myNumSteps; }

  void ParasiteDebugDraw() override;
  bool ReloadFromType() override { return true; }
  void DelayTimers(float someSeconds) override;
  bool ParasiteUpdate() override;

private:
  ZAR_Mover(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord, ZAR_UnitContainer* someUnits);
  void SynchronisePredictions();
  void ReplanLoadedPath();
  void WriteUnitFrame();
  void SendMoveState();

  ZAR_UnitContainer* myUnits;
  float myLastUpdateTime;
  float myLastDriveTime;
  ZAR_MovementHandler* myHandler;
  ZAR_PredictedMovementHandler* myPredictions[2];
  PathHull myPathHull;
  bool myResumeMoveStateFlag;
  uint8_t myOrderBackwardsFlag;
  int16_t myOrderPathType;
  uint32_t myNumSteps;
};
SYCO_DECLARE_PERSISTENT(ZAR_Mover)
