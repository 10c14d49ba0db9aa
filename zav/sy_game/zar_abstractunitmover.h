// The physical side of a unit's movement: speed, position, headings and
// attitude, integrated one fixed step at a time towards the waypoint the
// movement handler gives. Each kind of mover (tanks, cars, soldiers,
// steering vehicles, helicopters, script movers) integrates in its own way;
// this base keeps what they share and saves with each of them.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAR_MovementHandler;
class ZAR_PathHandler;
class Zek;

class ZAR_AbstractUnitMover
{
public:
  // A saved member of the base: every kind registers these first.
  struct Member
  {
    const char* myName;
    void* myAddress;
    uint32_t mySize;
  };
  static constexpr int NUM_MEMBERS = 13;

  // A mover record's "mySpeed" times the game's mover speed modifier
  // ("mySpecialSpeedModifier.myMoverSpeedModifier", 1 without one); NaN for
  // a record without a speed.
  static float RecordMaxSpeed(const Zek* aRecord);

  // aMaxSpeed: the record's speed with the game's mover speed modifier.
  ZAR_AbstractUnitMover(const KC_Vector3f& aStart, float aMaxSpeed, ZAR_PathHandler* aPathHandler);
  virtual ~ZAR_AbstractUnitMover() {}
  ZAR_AbstractUnitMover(const ZAR_AbstractUnitMover&) = delete;
  ZAR_AbstractUnitMover& operator=(const ZAR_AbstractUnitMover&) = delete;

  virtual void NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint, float aDesiredSpeed,
                            bool aBackwardsFlag);
  // Integrates position (unless arrived, braking or force-turning) and
  // heading (while the handler turns to a target or force-turning).
  virtual bool Update(float aFrameTime, ZAR_MovementHandler* aHandler);
  // Halts at once; the point it stopped at.
  virtual KC_Vector3f Stop();
  // Within 2 of the destination, x-z.
  virtual bool IsAtDestination();
  virtual bool IsAtWaypoint() const;
  virtual void SetForceTurn(bool aFlag) { myForceTurnFlag = aFlag; }
  virtual void SetCurrentWaypoint(float anX, float aZ) { myCurrentWaypoint = KC_Vector2f(anX, aZ); }
  virtual void SetPosition(float anX, float aY, float aZ) { myPosition = KC_Vector3f(anX, aY, aZ); }
  virtual void SetDestination(const KC_Vector3f& aPoint) { myDestination = aPoint; }
  virtual void SetHeading(float aHeading) { myHeading = aHeading; }
  // The flags, attitude, headings, speeds, position, velocity and
  // destination of another mover.
  virtual void CopyFrom(const ZAR_AbstractUnitMover& anOther);
  virtual void DebugDraw() {}
  virtual bool IdleUpdate(float aFrameTime, ZAR_MovementHandler* aHandler);
  // Along the velocity, or along the body heading (backwards when
  // reversing) while standing.
  virtual void UpdateDirection();
  virtual void UpdatePositionState(float aFrameTime) = 0;
  virtual void UpdateHeadingState(float aFrameTime) = 0;

  // The saved members, in their order.
  int GetMembers(Member someMembers[NUM_MEMBERS]);

  float GetMaxSpeed() const { return myMaxSpeed; }
  bool IsBraking() const { return myBrakeFlag; }
  void SetBrake(bool aFlag) { myBrakeFlag = aFlag; }
  bool IsForceTurning() const { return myForceTurnFlag; }
  bool IsMovingBackwards() const { return myMoveBackwardsFlag; }
  float GetPitch() const { return myPitch; }
  float GetBank() const { return myBank; }
  float GetHeading() const { return myHeading; }
  float GetLookHeading() const { return myLookHeading; }
  void SetLookHeading(float aHeading) { myLookHeading = aHeading; }
  float GetDesiredSpeed() const { return myDesiredSpeed; }
  void SetDesiredSpeed(float aSpeed) { myDesiredSpeed = aSpeed; }
  float GetCurrentSpeed() const { return myCurrentSpeed; }
  void SetCurrentSpeed(float aSpeed) { myCurrentSpeed = aSpeed; }
  const KC_Vector3f& GetDestination() const { return myDestination; }
  const KC_Vector2f& GetCurrentWaypoint() const { return myCurrentWaypoint; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Vector3f& GetVelocity() const { return myVelocity; }
  void SetVelocity(const KC_Vector3f& aVelocity) { myVelocity = aVelocity; }
  const KC_Vector3f& GetDirection() const { return myDirection; }
  ZAR_MovementHandler* GetMovementHandler() const { return myMovementHandler; }
  ZAR_PathHandler* GetPathHandler() const { return myPathHandler; }

protected:
  float myMaxSpeed;
  bool myBrakeFlag;
  bool myForceTurnFlag;
  bool myMoveBackwardsFlag;
  float myPitch;
  float myBank;
  float myHeading;
  float myLookHeading;
  float myDesiredSpeed;
  float myCurrentSpeed;
  KC_Vector3f myDestination;
  KC_Vector2f myCurrentWaypoint;
  KC_Vector3f myPosition;
  KC_Vector3f myVelocity;
  KC_Vector3f myDirection;
  ZAR_MovementHandler* myMovementHandler;
  ZAR_PathHandler* myPathHandler;
};
