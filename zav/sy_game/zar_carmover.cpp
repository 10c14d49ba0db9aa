/*
 * Drives a wheeled vehicle by integrating speed, turn rate and course once per step. NewMoveOrder
 * decides whether the car begins by backing up; UpdatePositionState then runs ReverseStep or
 * ForwardStep, which both choose a speed with Slack, bend the course with SteerTowards and move
 * along it. While driving, the course in myMoveHeading is copied to the body and look headings;
 * UpdateHeadingState goes the other way and copies the look heading to the course. Impassable
 * ground raises the force-turn flag, which makes the base integrate the heading instead of the
 * position.
 */
#include "zar_carmover.h"

#include "km_angleutils.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "zar_movementhandler.h"
#include "zar_pathhandler.h"
#include "zar_unit.h"
#include "zavo_state.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_CarMover)

namespace
{
  // Brings an angle into the range 0 to two pi. fmod keeps the sign of its input, so -0.5 needs a
  // full turn added and becomes about 5.78.
  float Wrapped(float anAngle)
  {
    float locAngle = std::fmod(anAngle, KM_AngleUtils::TWO_PIf);
    if (locAngle < 0.0f)
      locAngle += KM_AngleUtils::TWO_PIf;
    return locAngle;
  }

  // The same angle as a signed turn between -pi and pi: 6.0 becomes about -0.28, the short way
  // round.
  float WrappedSigned(float anAngle) { return Wrapped(anAngle + KM_AngleUtils::PIf) - KM_AngleUtils::PIf; }

  // Turns the shorter way by at most aStep and lands exactly on the target once it is within a
  // step, so it does not swing around it. From 0.1 towards 6.2 with a step of 0.05 it goes down
  // through zero's side, to 0.05.
  float TurnTowards(float anAngle, float aTarget, float aStep)
  {
    const float locDiff = WrappedSigned(aTarget - anAngle);
    if (std::fabs(locDiff) <= aStep)
      return Wrapped(aTarget);
    return Wrapped(anAngle + (locDiff > 0.0f ? aStep : -aStep));
  }
}

ZAR_CarMover::ZAR_CarMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const ZAR_VehicleMover::Rates& someRates,
                           ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart)
  : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPathHandler),
    SYCO_Persistent<ZAR_CarMover>(aKey),
    myUnit(aUnit),
    myRates(someRates),
    myUnused(1.0f),
    myMoveHeading(0.0f),
    myCurrentTurningSpeed(0.0f),
    myTurnSpeed(0.0f),
    myAmphibiousFlag(false),
    myStoppedFlag(true),
    myLastLeftOfTargetFlag(false),
    myLastMoveBackwardsFlag(false),
    myStartBackwards(false),
    myWasForced(false)
{
  // Registration has to be complete before LoadMembers, which replaces the starting values above
  // with the saved ones. The rates are not registered; they come from the unit's record each time.
  Member locMembers[NUM_MEMBERS];
  GetMembers(locMembers);
  for (const Member& m : locMembers)
    AddMemoryMember(m.myName, m.myAddress, m.mySize);
  AddMemoryMember("myStoppedFlag", &myStoppedFlag, 1);
  AddMemoryMember("myLastLeftOfTargetFlag", &myLastLeftOfTargetFlag, 1);
  AddMemoryMember("myLastMoveBackwardsFlag", &myLastMoveBackwardsFlag, 1);
  AddMemoryMember("myMoveHeading", &myMoveHeading, 4);
  AddMemoryMember("myCurrentTurningSpeed", &myCurrentTurningSpeed, 4);
  AddMemoryMember("myTurnSpeed", &myTurnSpeed, 4);
  AddMemoryMember("myStartBackwards", &myStartBackwards, 1);
  AddMemoryMember("myWasForced", &myWasForced, 1);
  if (SYCO_PersistenceManager::IsLoading())
    LoadMembers();
}

ZAR_AbstractUnitMover* ZAR_CarMover::Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                          const KC_Vector3f& aStart, ZAR_UnitContainer*)
{
  ZAR_VehicleMover::Rates locRates;
  if (!ZAR_VehicleMover::ReadRates(aRecord, "ZAR_CarMover", locRates))
    return nullptr;
  return new ZAR_CarMover(aKey, aUnit, RecordMaxSpeed(aRecord), locRates, aPaths, aStart);
}

// The record's speed scaled by the unit's current state and its own factor. No state counts as 1,
// and without a unit the plain maximum is used.
float ZAR_CarMover::UnitMaxSpeed() const
{
  if (!myUnit)
    return myMaxSpeed;
  const ZAVO_State* locState = myUnit->GetCurrentState();
  return (locState ? locState->GetMovementSpeedMultiplier() : 1.0f) * myMaxSpeed * myUnit->GetMaxSpeedFactor();
}

float ZAR_CarMover::GroundHeight(float anX, float aZ) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetInvisibleY(anX, aZ, false, true) : myPosition.y;
}

// Weighs the time to cover the distance against a braking time; above zero the car may still gain
// speed. For 20 units at speed 10 with deceleration 5 it is 2 - sqrt(4) = 0, so the car slows; at
// speed 8 it is 2.5 - 2 = 0.5. A car standing or rolling the wrong way has no usable time, and the
// bare distance stands in.
float ZAR_CarMover::Slack(float aDistance, float aSpeed, bool aReverseFlag) const
{
  const bool locAlongTheWay = aReverseFlag ? aSpeed < 0.0f : aSpeed > 0.0f;
  const float locTime = locAlongTheWay ? aDistance / std::fabs(aSpeed) : aDistance;
  return locTime - std::sqrt(aDistance / myRates.mySpeedDeceleration);
}

void ZAR_CarMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                float aDesiredSpeed, bool aBackwardsFlag)
{
  ZAR_AbstractUnitMover::NewMoveOrder(aDestination, aFirstWaypoint, aDesiredSpeed, aBackwardsFlag);
  myStoppedFlag = false;
  // Set for forward orders too, where it has no effect: it counts only together with
  // myMoveBackwardsFlag.
  myLastMoveBackwardsFlag = true;
  myWasForced = false;
  const float locToWaypoint =
    KM_AngleUtils::VectorToAngle(myCurrentWaypoint.x - myPosition.x, myCurrentWaypoint.y - myPosition.z);
  // More than 1.8 radians (about 103 degrees) off the course starts the car in reverse.
  // UpdatePositionState ends this only below 0.9, and the gap keeps the car from flipping between
  // the two.
  myStartBackwards = std::fabs(WrappedSigned(locToWaypoint - myMoveHeading)) > 1.8f;
}

KC_Vector3f ZAR_CarMover::Stop()
{
  // The destination is pulled to the car so that no way is left to go; the course and the turn
  // rate stay as they are.
  myDestination = myPosition;
  myCurrentSpeed = 0.0f;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myStoppedFlag = true;
  return myPosition;
}

void ZAR_CarMover::SetCurrentWaypoint(float anX, float aZ)
{
  // Setting the same waypoint again must not clear the flag, or the car could be forced to turn
  // over and over for one waypoint.
  if (anX != myCurrentWaypoint.x || aZ != myCurrentWaypoint.y)
    myWasForced = false;
  ZAR_AbstractUnitMover::SetCurrentWaypoint(anX, aZ);
}

void ZAR_CarMover::SetHeading(float aHeading)
{
  myHeading = aHeading;
  // The course has to follow, or the next driving step would copy the old one back over the new
  // heading.
  myMoveHeading = aHeading;
}

void ZAR_CarMover::CopyFrom(const ZAR_AbstractUnitMover& anOther)
{
  ZAR_AbstractUnitMover::CopyFrom(anOther);
  myBrakeFlag = anOther.IsBraking();
  myStoppedFlag = const_cast<ZAR_AbstractUnitMover&>(anOther).IsAtDestination();
  // A mover of another kind has no steering state to give, so this car then keeps its own.
  if (const ZAR_CarMover* o = dynamic_cast<const ZAR_CarMover*>(&anOther))
  {
    myMoveHeading = o->myMoveHeading;
    myCurrentTurningSpeed = o->myCurrentTurningSpeed;
    myTurnSpeed = o->myTurnSpeed;
    myLastLeftOfTargetFlag = o->myLastLeftOfTargetFlag;
    myLastMoveBackwardsFlag = o->myLastMoveBackwardsFlag;
    myStartBackwards = o->myStartBackwards;
    myWasForced = o->myWasForced;
  }
}

void ZAR_CarMover::SteerTowards(float aTarget, float aFrameTime, bool aReverseFlag, float aSpeed, float aDistance)
{
  // Negative while the course lies below the target angle. The rate is pushed up only while that
  // gap exceeds half the rate: at 0.4 it starts to fall once the course is within 0.2, which damps
  // the swing past the target.
  const float e = WrappedSigned(myMoveHeading - aTarget);
  const float locStep = myRates.myTurningAcceleration * aFrameTime;
  myTurnSpeed += e < -0.5f * myTurnSpeed ? locStep : -locStep;
  if (myTurnSpeed > myRates.myMaxTurningSpeed)
    myTurnSpeed = myRates.myMaxTurningSpeed;
  else if (myTurnSpeed < -myRates.myMaxTurningSpeed)
    myTurnSpeed = -myRates.myMaxTurningSpeed;
  // Too slow to steer yet.
  if (std::fabs(myTurnSpeed) > 0.01f)
  {
    // Within 10 of the waypoint even a slow forward car may steer; a reversing one needs a fifth
    // of the unit's top speed at any distance.
    if (!aReverseFlag && aSpeed < 0.3f * myDesiredSpeed && aDistance > 10.0f)
      myTurnSpeed = 0.0f;
    else if (aReverseFlag && aSpeed > -0.2f * UnitMaxSpeed())
      myTurnSpeed = 0.0f;
  }
  const float locTurn = myTurnSpeed * aFrameTime;
  // A turn larger than the remaining error would overshoot, so the course snaps to the target and
  // the rate starts again from zero.
  if (std::fabs(locTurn) > std::fabs(e))
  {
    myTurnSpeed = 0.0f;
    myMoveHeading = aTarget;
  }
  else
    myMoveHeading += locTurn;
  myMoveHeading = Wrapped(myMoveHeading);
}

void ZAR_CarMover::UpdatePositionState(float aFrameTime)
{
  if (myStartBackwards)
  {
    const float locToWaypoint =
      KM_AngleUtils::VectorToAngle(myCurrentWaypoint.x - myPosition.x, myCurrentWaypoint.y - myPosition.z);
    if (std::fabs(WrappedSigned(locToWaypoint - myMoveHeading)) < 0.9f)
      myStartBackwards = false;
  }
  if (myStartBackwards || (myMoveBackwardsFlag && myLastMoveBackwardsFlag))
  {
    ReverseStep(aFrameTime);
    return;
  }
  // After one forward step a backwards order no longer reverses, until NewMoveOrder arms it again.
  myLastMoveBackwardsFlag = false;
  ForwardStep(aFrameTime);
}

void ZAR_CarMover::ForwardStep(float aFrameTime)
{
  const float dt = aFrameTime;
  const float dx = myCurrentWaypoint.x - myPosition.x;
  const float dz = myCurrentWaypoint.y - myPosition.z;
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  float v = myCurrentSpeed;
  if (Slack(locDistance, v, false) > 0.0f && v <= myDesiredSpeed)
    v = std::fmin(v + myRates.mySpeedAcceleration * dt * (v < 0.3f * UnitMaxSpeed() ? 0.5f : 1.0f), myDesiredSpeed);
  else
    v = std::fmax(v - myRates.mySpeedDeceleration * dt, 0.01f * myDesiredSpeed);
  myCurrentSpeed = v;
  const float gx = myDestination.x - myPosition.x;
  const float gz = myDestination.z - myPosition.z;
  // A squared distance: the car halts within 2 units of the destination. Passing a waypoint does
  // not stop it.
  if (gx * gx + gz * gz < 4.0f)
  {
    Stop();
    return;
  }
  // Off its mesh the car gives up this step to turn on the spot. myWasForced then lets it drive on
  // over the same ground, or it could never get away.
  if (myPathHandler && !myPathHandler->IsPassable(myPosition) && !myWasForced)
  {
    myForceTurnFlag = true;
    myWasForced = true;
    return;
  }
  SteerTowards(KM_AngleUtils::VectorToAngle(dx, dz), dt, false, v, locDistance);
  const KC_Vector3f f(std::sin(myMoveHeading), 0.0f, std::cos(myMoveHeading));
  myVelocity = f * v;
  myPosition = myPosition + myVelocity * dt;
  myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  myHeading = myMoveHeading;
  myLookHeading = myMoveHeading;
}

void ZAR_CarMover::ReverseStep(float aFrameTime)
{
  const float dt = aFrameTime;
  float dx = myCurrentWaypoint.x - myPosition.x;
  float dz = myCurrentWaypoint.y - myPosition.z;
  // On a backwards order the nose points away from the waypoint and the negative speed carries the
  // car to it. When only starting backwards, the nose swings towards the waypoint while the car
  // backs off.
  if (myMoveBackwardsFlag)
  {
    dx = -dx;
    dz = -dz;
  }
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  float v = myCurrentSpeed;
  if (Slack(locDistance, v, true) > 0.0f && -v <= myDesiredSpeed)
  {
    v -= myRates.mySpeedDeceleration * dt * (v > -0.3f * UnitMaxSpeed() ? 0.5f : 1.0f);
    v = std::fmax(v, -myDesiredSpeed);
    // While still rolling forwards it brakes a second time: with deceleration 4 and a step of 0.1,
    // speed 2.0 drops by 0.2 and then 0.4 to 1.4.
    if (v > 0.0f)
      v -= myRates.mySpeedDeceleration * dt;
  }
  else
    v = std::fmin(v + myRates.mySpeedAcceleration * dt, myDesiredSpeed);
  myCurrentSpeed = v;
  const float gx = myDestination.x - myPosition.x;
  const float gz = myDestination.z - myPosition.z;
  if (gx * gx + gz * gz < 4.0f)
    Stop();
  SteerTowards(KM_AngleUtils::VectorToAngle(dx, dz), dt, true, v, locDistance);
  const KC_Vector3f f(std::sin(myMoveHeading), 0.0f, std::cos(myMoveHeading));
  // Tests the point ahead, where ForwardStep tests the car's own; if it is impassable the car
  // keeps its place.
  const KC_Vector3f locProbe = myPosition + f * (v * dt);
  if (myPathHandler && !myPathHandler->IsPassable(locProbe))
  {
    myForceTurnFlag = true;
    return;
  }
  myPosition = locProbe;
  myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  myVelocity = f * v;
  myHeading = myMoveHeading;
  myLookHeading = myMoveHeading;
}

void ZAR_CarMover::UpdateHeadingState(float aFrameTime)
{
  myMoveBackwardsFlag = false;
  // Headings are in radians, so a value of 10 or more means there is none to turn to; 100 serves
  // as that without a handler.
  const float hd = myMovementHandler ? myMovementHandler->DesiredHeading() : 100.0f;
  if (std::fabs(hd) < 10.0f)
    myLookHeading = TurnTowards(myLookHeading, hd, myRates.myMaxTurningSpeed * aFrameTime);
  myLookHeading = Wrapped(myLookHeading);
  myHeading = myLookHeading;
  myMoveHeading = myLookHeading;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  // Velocity is zeroed for each turn, but only a forced one also drops the speed, so the car has
  // to build it up again.
  if (myForceTurnFlag)
  {
    myCurrentSpeed = 0.0f;
    myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  }
  myLastMoveBackwardsFlag = false;
}
