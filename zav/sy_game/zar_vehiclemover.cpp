/*
 * Drives a vehicle in two separate updates: UpdatePositionState steers at the current waypoint,
 * adjusts the speed and moves the position, while UpdateHeadingState turns the vehicle in place to
 * the heading its movement handler wants. Speed is signed, negative in reverse, and angles are
 * radians. Both updates share the move heading and the turning speed, so each continues from where
 * the other left off. NewMoveOrder clears the stopped flag and Stop sets it, which is what
 * IsAtDestination answers.
 */
#include "zar_vehiclemover.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "zar_movementhandler.h"
#include "zar_unit.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_VehicleMover)

namespace
{
  float Wrapped(float anAngle)
  {
    float locAngle = std::fmod(anAngle, KM_AngleUtils::TWO_PIf);
    if (locAngle < 0.0f)
      locAngle += KM_AngleUtils::TWO_PIf;
    return locAngle;
  }

  // Into [-pi, pi).
  float WrappedSigned(float anAngle)
  {
    const float locAngle = Wrapped(anAngle + KM_AngleUtils::PIf);
    return locAngle - KM_AngleUtils::PIf;
  }

  // Takes the shorter way round and lands on the target once it lies within one step. From 6.0 to
  // 0.2 the difference wraps from -5.8 to about 0.48, so the angle grows through the full turn
  // instead of running back.
  float TurnTowards(float anAngle, float aTarget, float aStep)
  {
    const float locDiff = WrappedSigned(aTarget - anAngle);
    if (std::fabs(locDiff) <= aStep)
      return Wrapped(aTarget);
    return Wrapped(anAngle + (locDiff > 0.0f ? aStep : -aStep));
  }
}

bool ZAR_VehicleMover::ReadRates(const Zek* aRecord, const char* aKind, Rates& anOut)
{
  const char* const locNames[4] = {"myTurningSpeedAcceleration", "myMaxTurningSpeed", "mySpeedAcceleration",
                                   "mySpeedDeceleration"};
  float* const locFields[4] = {&anOut.myTurningAcceleration, &anOut.myMaxTurningSpeed, &anOut.mySpeedAcceleration,
                               &anOut.mySpeedDeceleration};
  for (int i = 0; i < 4; ++i)
  {
    // A missing record or member becomes NAN, so the finite test below refuses it too. Fields
    // before the refused one are already written, so anOut is usable only after true.
    const Zek* locValue = aRecord ? aRecord->GetMember(locNames[i], 0) : nullptr;
    const float v = locValue ? locValue->GetValueFloat() : NAN;
    if (!std::isfinite(v) || v <= 0.0f)
    {
      KC_ERROR("%s: refused the mover record's %s (%g): it must be a positive number", aKind, locNames[i], (double)v);
      return false;
    }
    *locFields[i] = v;
  }
  return true;
}

ZAR_VehicleMover::ZAR_VehicleMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const Rates& someRates,
                                   bool anAmphibiousFlag, ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart)
  : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPathHandler),
    SYCO_Persistent<ZAR_VehicleMover>(aKey),
    myUnit(aUnit),
    myRates(someRates),
    myUnused(1.0f),
    myAmphibiousFlag(anAmphibiousFlag),
    myStoppedFlag(true),
    myMoveHeading(0.0f),
    myCurrentTurningSpeed(0.0f)
{
  Member locMembers[NUM_MEMBERS];
  GetMembers(locMembers);
  for (const Member& m : locMembers)
    AddMemoryMember(m.myName, m.myAddress, m.mySize);
  AddMemoryMember("myStoppedFlag", &myStoppedFlag, 1);
  AddMemoryMember("myMoveHeading", &myMoveHeading, 4);
  AddMemoryMember("myCurrentTurningSpeed", &myCurrentTurningSpeed, 4);
  if (SYCO_PersistenceManager::IsLoading())
    LoadMembers();
}

ZAR_AbstractUnitMover* ZAR_VehicleMover::MakeTank(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                                  ZAR_PathHandler* aPaths, const KC_Vector3f& aStart,
                                                  ZAR_UnitContainer*)
{
  Rates locRates;
  if (!ReadRates(aRecord, "ZAR_VehicleMover", locRates))
    return nullptr;
  return new ZAR_VehicleMover(aKey, aUnit, RecordMaxSpeed(aRecord), locRates, false, aPaths, aStart);
}

ZAR_AbstractUnitMover* ZAR_VehicleMover::MakeAmphibious(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                                        ZAR_PathHandler* aPaths, const KC_Vector3f& aStart,
                                                  ZAR_UnitContainer*)
{
  Rates locRates;
  if (!ReadRates(aRecord, "ZAR_VehicleMover", locRates))
    return nullptr;
  return new ZAR_VehicleMover(aKey, aUnit, RecordMaxSpeed(aRecord), locRates, true, aPaths, aStart);
}

float ZAR_VehicleMover::GroundHeight(float anX, float aZ) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return myPosition.y;
  const float locGround = locMap->GetInvisibleY(anX, aZ, false, true);
  if (!myAmphibiousFlag)
    return locGround;
  // The hull floats 1.5 under the water level unless the ground is higher: with water at 20,
  // ground at 10 gives 18.5 and ground at 19 gives 19.
  const float locFloat = locMap->GetWaterLevel() - 1.5f;
  return locGround > locFloat ? locGround : locFloat;
}

float ZAR_VehicleMover::UnitMaxSpeed() const
{
  if (!myUnit)
    return myMaxSpeed;
  const ZAVO_State* locState = myUnit->GetCurrentState();
  return (locState ? locState->GetMovementSpeedMultiplier() : 1.0f) * myMaxSpeed * myUnit->GetMaxSpeedFactor();
}

// Time left to the waypoint less the square root of distance over deceleration. With distance 20
// and deceleration 5, speed 10 gives 2 - 2 = 0 and speed 12.5 gives 1.6 - 2 = -0.4, which makes
// the caller brake. A vehicle that stands or rolls against its order uses the distance itself as
// the time, which also avoids a division by zero.
float ZAR_VehicleMover::Slack(float aDistance, float aSpeed) const
{
  const bool locAlongTheWay = myMoveBackwardsFlag ? aSpeed < 0.0f : aSpeed > 0.0f;
  const float locTime = locAlongTheWay ? aDistance / std::fabs(aSpeed) : aDistance;
  return locTime - std::sqrt(aDistance / myRates.mySpeedDeceleration);
}

void ZAR_VehicleMover::TurnRate(float anError, float aFrameTime)
{
  const float locStep = myRates.myTurningAcceleration * aFrameTime;
  // anError is heading minus target, so a positive one calls for a negative rate. Comparing with
  // half the current rate starts the slowing early: at rate -1 and error 0.4 the rate already
  // rises again, as 0.4 is below 0.5.
  myCurrentTurningSpeed += anError < -0.5f * myCurrentTurningSpeed ? locStep : -locStep;
  if (myCurrentTurningSpeed > myRates.myMaxTurningSpeed)
    myCurrentTurningSpeed = myRates.myMaxTurningSpeed;
  else if (myCurrentTurningSpeed < -myRates.myMaxTurningSpeed)
    myCurrentTurningSpeed = -myRates.myMaxTurningSpeed;
}

void ZAR_VehicleMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                    float aDesiredSpeed, bool aBackwardsFlag)
{
  ZAR_AbstractUnitMover::NewMoveOrder(aDestination, aFirstWaypoint, aDesiredSpeed, aBackwardsFlag);
  myStoppedFlag = false;
}

KC_Vector3f ZAR_VehicleMover::Stop()
{
  myDestination = myPosition;
  myCurrentSpeed = 0.0f;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myMoveBackwardsFlag = false;
  myStoppedFlag = true;
  return myPosition;
}

void ZAR_VehicleMover::SetHeading(float aHeading)
{
  myHeading = aHeading;
  myMoveHeading = myMoveBackwardsFlag ? std::atan2(-std::sin(aHeading), -std::cos(aHeading)) : aHeading;
}

void ZAR_VehicleMover::CopyFrom(const ZAR_AbstractUnitMover& anOther)
{
  ZAR_AbstractUnitMover::CopyFrom(anOther);
  myBrakeFlag = anOther.IsBraking();
  // IsAtDestination is not const, hence the cast. Asking it lets a mover of another kind be
  // copied; the move heading and turning speed here then stay as they were.
  myStoppedFlag = const_cast<ZAR_AbstractUnitMover&>(anOther).IsAtDestination();
  if (const ZAR_VehicleMover* locOther = dynamic_cast<const ZAR_VehicleMover*>(&anOther))
  {
    myMoveHeading = locOther->myMoveHeading;
    myCurrentTurningSpeed = locOther->myCurrentTurningSpeed;
  }
}

void ZAR_VehicleMover::UpdatePositionState(float aFrameTime)
{
  const float dt = aFrameTime;
  const float dx = myCurrentWaypoint.x - myPosition.x;
  const float dz = myCurrentWaypoint.y - myPosition.z;
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  const float gx = myDestination.x - myPosition.x;
  const float gz = myDestination.z - myPosition.z;
  // Compares squares: closer than 2 on the ground counts as arrived.
  if (gx * gx + gz * gz < 4.0f)
  {
    Stop();
    return;
  }
  float locTarget = KM_AngleUtils::VectorToAngle(dx, dz);
  if (myMoveBackwardsFlag)
    locTarget -= KM_AngleUtils::PIf;
  locTarget = Wrapped(locTarget);
  const float e = WrappedSigned(myMoveHeading - locTarget);
  TurnRate(e, dt);
  // The hull turns here at the maximum rate; the turning speed that TurnRate keeps up is what
  // UpdateHeadingState turns by.
  myMoveHeading = TurnTowards(myMoveHeading, locTarget, myRates.myMaxTurningSpeed * dt);
  const KC_Vector3f f(std::sin(myMoveHeading), 0.0f, std::cos(myMoveHeading));
  const float locMax = UnitMaxSpeed();
  const float locDesired = myDesiredSpeed;
  const bool locSharp = std::fabs(e) > 0.5f;
  float v = myCurrentSpeed;
  const float locOldSpeed = v;
  if (!myMoveBackwardsFlag)
  {
    v = std::fmin(v, locDesired);
    // Brakes when the waypoint comes too soon for the speed or the course is off by more than 0.5
    // radians. The floor of 1% of the desired speed keeps the vehicle creeping on instead of
    // halting short of the point.
    if (Slack(locDistance, v) <= -0.2f || locSharp)
    {
      v -= myRates.mySpeedDeceleration * dt * (locSharp && v > 0.3f * locDesired ? 2.0f : 1.0f);
      v = std::fmax(v, 0.01f * locDesired);
    }
    else
    {
      if (v < 0.0f)
        v += 2.0f * myRates.mySpeedAcceleration * dt;
      else
        v += myRates.mySpeedAcceleration * dt * (v < 0.3f * locMax ? 1.5f : 1.0f);
      v = std::fmin(v, locDesired);
    }
  }
  else
  {
    // Reverse mirrors the branch above with negative speeds, so fmin and fmax swap; here a sharp
    // error doubles the braking at every speed.
    v = std::fmax(v, -locDesired);
    if (Slack(locDistance, v) <= -0.2f || locSharp)
    {
      v += myRates.mySpeedDeceleration * dt * (locSharp ? 2.0f : 1.0f);
      v = std::fmin(v, -0.01f * locDesired);
    }
    else
    {
      if (v > 0.0f)
        v -= 2.0f * myRates.mySpeedAcceleration * dt;
      else
        v -= myRates.mySpeedAcceleration * dt * (v > -0.3f * locMax ? 1.5f : 1.0f);
      v = std::fmax(v, -locDesired);
    }
  }
  myCurrentSpeed = v;
  // The old course, as the way the vehicle faced while it rolled.
  const float locOldLength = myVelocity.Length();
  // In reverse the velocity points opposite to the hull, so the old speed's sign flips it back;
  // multiplying by the signed speed below restores the direction of travel. A standing vehicle has
  // no old course and starts along its new heading.
  KC_Vector3f locOld = f;
  if (locOldLength > 0.0f)
    locOld = myVelocity * ((locOldSpeed < 0.0f ? -1.0f : 1.0f) / locOldLength);
  if (locSharp)
    myVelocity = locOld * v;
  else
  {
    // k falls from 1 on course to 0 at an error of 0.5, where it meets the sharp case: an error of
    // 0.1 gives 0.8 of the new course and 0.2 of the old.
    const float k = 1.0f - 2.0f * std::fabs(e);
    myVelocity = (locOld * (1.0f - k) + f * k) * v;
    myVelocity.y = 0.0f;
  }
  myPosition = myPosition + myVelocity * dt;
  myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  myHeading = myMoveHeading;
  myLookHeading = myMoveHeading;
}

void ZAR_VehicleMover::UpdateHeadingState(float aFrameTime)
{
  // Values of 10 or more, such as the 100 used without a handler, mean no heading is wanted; the
  // update then leaves velocity and headings alone.
  float hd = myMovementHandler ? myMovementHandler->DesiredHeading() : 100.0f;
  if (std::fabs(hd) >= 10.0f)
    return;
  if (myMoveBackwardsFlag)
    hd -= KM_AngleUtils::PIf;
  const float e = WrappedSigned(myHeading - hd);
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  TurnRate(e, aFrameTime);
  if (myForceTurnFlag)
    myHeading = TurnTowards(myHeading, hd, myRates.myMaxTurningSpeed * aFrameTime);
  else
  {
    const float locStep = myCurrentTurningSpeed * aFrameTime;
    // A step longer than the remaining error would swing past the heading, so the turn ends
    // exactly on it and the rate is cleared.
    if (std::fabs(locStep) > std::fabs(e))
    {
      myHeading = hd;
      myCurrentTurningSpeed = 0.0f;
    }
    else
      myHeading += locStep;
  }
  myHeading = Wrapped(myHeading);
  myMoveHeading = myHeading;
  myLookHeading = myHeading;
}
