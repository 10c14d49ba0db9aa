// Flight models of projectiles shared by client and server: straight,
// ballistic under gravity, and homing (steering towards a target for at most
// its first ten seconds, then flying an unguided, wobbling path). Each frame
// the owner advances its mover and learns whether the projectile flies on,
// hit the ground or the water, or is finished.
#pragma once

#include "kc_vector3f.h"

class SYCO_MissionInfo;

class SYCO_ProjectileMover
{
public:
  enum Result
  {
    RESULT_FLYING = 0,
    RESULT_HIT_GROUND = 1,
    RESULT_HIT_WATER = 2,
    RESULT_FINISHED = 3,
  };

  SYCO_ProjectileMover(SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aPosition, const KC_Vector3f& aVelocity);
  virtual ~SYCO_ProjectileMover();
  // False when homing stopped (the base has nothing to stop).
  virtual bool StopHoming();
  // One frame of flight over the game's elapsed time.
  virtual void Step() = 0;

  // Steps, then tests the flown segment against the ground and the water of
  // the loaded map; aHit receives the point of a hit.
  int Update(KC_Vector3f& anOutHit);

  void SetPosition(const KC_Vector3f& aPosition) { myPosition = aPosition; }
  void SetVelocity(const KC_Vector3f& aVelocity) { myVelocity = aVelocity; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Vector3f& GetPreviousPosition() const { return myPreviousPosition; }
  const KC_Vector3f& GetVelocity() const { return myVelocity; }
  float GetSpeed() const { return myVelocity.Length(); }
  float GetEndTime() const { return myEndTime; }
  SYCO_MissionInfo* GetMissionInfo() const { return myMissionInfo; }
  void Advance(float aTime) { myPosition += myVelocity * aTime; }
  // A vector longer than aLength is scaled to it.
  static void ClampLength(KC_Vector3f& aVector, float aLength);
  // Moves aValue towards aTarget by (target - value) * elapsed time * rate.
  static void Approach(float& aValue, float aTarget, float aRate);

protected:
  SYCO_MissionInfo* myMissionInfo;
  KC_Vector3f myPosition;
  KC_Vector3f myPreviousPosition;
  KC_Vector3f myVelocity;
  float myEndTime;
};

class SYCO_StraightProjectileMover : public SYCO_ProjectileMover
{
public:
  using SYCO_ProjectileMover::SYCO_ProjectileMover;
  void Step() override;
};

class SYCO_BallisticProjectileMover : public SYCO_ProjectileMover
{
public:
  using SYCO_ProjectileMover::SYCO_ProjectileMover;
  // Explicit Euler: the position moves with the old velocity, then gravity
  // changes the velocity.
  void Step() override;
};

class SYCO_HomingProjectileMover : public SYCO_ProjectileMover
{
public:
  // What the projectile homes in on.
  class Target
  {
  public:
    virtual ~Target() {}
    // False once the target is gone.
    virtual bool GetPosition(KC_Vector3f& anOut) = 0;
  };

  // A fixed point.
  class PositionTarget : public Target
  {
  public:
    explicit PositionTarget(const KC_Vector3f& aPosition) : myPosition(aPosition) {}
    bool GetPosition(KC_Vector3f& anOut) override
    {
      anOut = myPosition;
      return true;
    }

  private:
    KC_Vector3f myPosition;
  };

  // Takes over the target. aTurnRate is in degrees per second.
  SYCO_HomingProjectileMover(SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aPosition,
                             const KC_Vector3f& aVelocity, float aTurnRate, Target* aTarget);
  ~SYCO_HomingProjectileMover() override;
  bool StopHoming() override;
  void Step() override;

  // The flight direction of (pitch, heading): (sin h cos p, -sin p, cos h cos p).
  static KC_Vector3f DirectionFromAngles(float aPitch, float aHeading);

  const KC_Vector3f& GetAngles() const { return myAngles; }
  const KC_Vector3f& GetTurnSpeed() const { return myTurnSpeed; }
  const KC_Vector3f& GetDesiredAngles() const { return myDesiredAngles; }
  float GetLaunchDelay() const { return myLaunchDelay; }
  bool IsHoming() const { return myHomingFlag; }
  float GetFlightTime() const { return myFlightTime; }

private:
  void Guide(const KC_Vector3f& aTarget, float aTime);
  void FlyUnguided(float aTime);

  Target* myTarget;
  float mySpeed;
  float myTurnRate;
  float myLaunchDelay;
  float myGravitySpeed;
  float myFlightTime;
  float myWobblePhase;
  KC_Vector3f myAngles;
  KC_Vector3f myTurnSpeed;
  KC_Vector3f myDesiredAngles;
  KC_Vector3f myInitialVelocity;
  bool myHomingFlag;
};
