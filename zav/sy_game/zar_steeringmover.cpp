/*
 * Drives a unit like a wheeled vehicle that swings about its rear axle and must be moving to
 * steer. A new order decides whether to back up first; UpdatePositionState then runs a forward or
 * a reverse step, which adjusts speed, lets SteerTowards change the turn rate, checks that the way
 * is passable and moves the body. A blocked step raises myForceTurnFlag and leaves the position
 * alone, while UpdateHeadingState turns the unit on the spot. Both kinds of step share the signed
 * speed, the turn rate and the movement heading, so these carry over when the direction changes.
 */
#include "zar_steeringmover.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "zar_movementhandler.h"
#include "zar_pathhandler.h"
#include "zar_unit.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_SteeringMover)

namespace
{
  // Brings an angle into the range from 0 to a full turn. fmod keeps the sign of its input, so a
  // negative remainder needs one turn added: -1 becomes about 5.28.
  float Wrapped(float anAngle)
  {
    float locAngle = std::fmod(anAngle, KM_AngleUtils::TWO_PIf);
    if (locAngle < 0.0f)
      locAngle += KM_AngleUtils::TWO_PIf;
    return locAngle;
  }

  // Gives the same angle between minus and plus half a turn, so its size is the shortest turn and
  // its sign the direction: 6 becomes about -0.28.
  float WrappedSigned(float anAngle) { return Wrapped(anAngle + KM_AngleUtils::PIf) - KM_AngleUtils::PIf; }

  // Turns the short way round and lands exactly on the target once it is within one step, which
  // prevents swinging to and fro. From 0.1 towards 6.2 with a step of 0.05 the difference is about
  // -0.18, so the result is 0.05.
  float TurnTowards(float anAngle, float aTarget, float aStep)
  {
    const float locDiff = WrappedSigned(aTarget - anAngle);
    if (std::fabs(locDiff) <= aStep)
      return Wrapped(aTarget);
    return Wrapped(anAngle + (locDiff > 0.0f ? aStep : -aStep));
  }

  // A missing field yields NaN, which the finite check in ReadValues then refuses, so absent and
  // broken values take the same path.
  float ReadFloat(const Zek* aRecord, const char* aName)
  {
    const Zek* locValue = aRecord ? aRecord->GetMember(aName, 0) : nullptr;
    return locValue ? locValue->GetValueFloat() : NAN;
  }
}

bool ZAR_SteeringMover::ReadValues(const Zek* aRecord, Values& anOut)
{
  anOut.myTurningAcceleration = ReadFloat(aRecord, "myTurningSpeedAcceleration");
  anOut.myMaxTurningSpeed = ReadFloat(aRecord, "myMaxTurningSpeed");
  anOut.mySpeedAcceleration = ReadFloat(aRecord, "mySpeedAcceleration");
  anOut.mySpeedDeceleration = ReadFloat(aRecord, "mySpeedDeceleration");
  anOut.myFrontAxle = ReadFloat(aRecord, "myDistanceToFrontWheelPair");
  anOut.myRearAxle = ReadFloat(aRecord, "myDistanceToBackWheelPair");
  // The flag asks for a value above zero. Deceleration needs it because the steps divide by it for
  // the braking distance; an axle distance may be zero.
  const struct
  {
    const char* myName;
    float myValue;
    bool myPositiveFlag;
  } locChecks[] = {
    {"mySpeedAcceleration", anOut.mySpeedAcceleration, true},
    {"mySpeedDeceleration", anOut.mySpeedDeceleration, true},
    {"myDistanceToFrontWheelPair", anOut.myFrontAxle, false},
    {"myDistanceToBackWheelPair", anOut.myRearAxle, false},
  };
  for (const auto& c : locChecks)
  {
    if (!std::isfinite(c.myValue) || c.myValue < 0.0f || (c.myPositiveFlag && c.myValue == 0.0f))
    {
      KC_ERROR("ZAR_SteeringMover: refused the mover record's %s (%g)", c.myName, (double)c.myValue);
      return false;
    }
  }
  return true;
}

ZAR_SteeringMover::ZAR_SteeringMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const Values& someValues,
                                     ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart)
  : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPathHandler),
    SYCO_Persistent<ZAR_SteeringMover>(aKey),
    myUnit(aUnit),
    myValues(someValues),
    myUnused(1.0f),
    myAmphibiousFlag(false),
    myStoppingFlag(false),
    myStoppedFlag(true),
    myLastLeftOfTargetFlag(false),
    myLastMoveBackwardsFlag(false),
    myMoveHeading(0.0f),
    myCurrentTurningSpeed(0.0f),
    myTurnSpeed(0.0f),
    myStartBackwards(false),
    myWasForced(false)
{
  // The members listed by GetMembers are registered together with this class's own, so the single
  // LoadMembers call below restores both. It must stay after the last registration.
  Member locMembers[NUM_MEMBERS];
  GetMembers(locMembers);
  for (const Member& m : locMembers)
    AddMemoryMember(m.myName, m.myAddress, m.mySize);
  AddMemoryMember("myStoppingFlag", &myStoppingFlag, 1);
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

// Returns null when the record is refused, so a caller has to check the result. Nothing here keeps
// the new mover.
ZAR_AbstractUnitMover* ZAR_SteeringMover::Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                               ZAR_PathHandler* aPaths, const KC_Vector3f& aStart, ZAR_UnitContainer*)
{
  Values locValues;
  if (!ReadValues(aRecord, locValues))
    return nullptr;
  return new ZAR_SteeringMover(aKey, aUnit, RecordMaxSpeed(aRecord), locValues, aPaths, aStart);
}

// The ceiling at this moment, scaled by the unit's state and its own factor: 10 with a state
// multiplier of 0.5 and a factor of 1.2 gives 6. A unit without a state counts as 1.
float ZAR_SteeringMover::UnitMaxSpeed() const
{
  if (!myUnit)
    return myMaxSpeed;
  const ZAVO_State* locState = myUnit->GetCurrentState();
  return (locState ? locState->GetMovementSpeedMultiplier() : 1.0f) * myMaxSpeed * myUnit->GetMaxSpeedFactor();
}

// Without a map the present height is kept, so the unit stays level.
float ZAR_SteeringMover::GroundHeight(float anX, float aZ) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetInvisibleY(anX, aZ, false, true) : myPosition.y;
}

void ZAR_SteeringMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                     float aDesiredSpeed, bool aBackwardsFlag)
{
  ZAR_AbstractUnitMover::NewMoveOrder(aDestination, aFirstWaypoint, aDesiredSpeed, aBackwardsFlag);
  // Set so that an order to move backwards can start in reverse. The first forward step clears it,
  // and from then on UpdatePositionState no longer reverses for that flag until another order.
  myLastMoveBackwardsFlag = true;
  myStoppingFlag = false;
  myStoppedFlag = false;
  myWasForced = false;
  // The waypoint is a 2D point whose y holds the world z, hence the mix of y and z.
  const float locToWaypoint =
    KM_AngleUtils::VectorToAngle(myCurrentWaypoint.x - myPosition.x, myCurrentWaypoint.y - myPosition.z);
  // A waypoint more than 1.8 radians off the nose, about 103 degrees, is behind the unit, so it
  // backs up first to bring its front round.
  myStartBackwards = std::fabs(WrappedSigned(locToWaypoint - myMoveHeading)) > 1.8f;
}

// Makes the present position the destination, so the distance left becomes zero. The turn rate and
// headings are not touched.
KC_Vector3f ZAR_SteeringMover::Stop()
{
  myDestination = myPosition;
  myCurrentSpeed = 0.0f;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myStoppedFlag = true;
  return myPosition;
}

void ZAR_SteeringMover::SetCurrentWaypoint(float anX, float aZ)
{
  // A different waypoint allows one more forced turn. The comparison needs the old waypoint and so
  // comes before the base call.
  if (anX != myCurrentWaypoint.x || aZ != myCurrentWaypoint.y)
    myWasForced = false;
  ZAR_AbstractUnitMover::SetCurrentWaypoint(anX, aZ);
}

void ZAR_SteeringMover::SetHeading(float aHeading)
{
  myHeading = aHeading;
  myMoveHeading = aHeading;
}

// Takes over from another mover, which may be of a different kind; the steering state is copied
// when the other one is a steering mover too.
void ZAR_SteeringMover::CopyFrom(const ZAR_AbstractUnitMover& anOther)
{
  ZAR_AbstractUnitMover::CopyFrom(anOther);
  // The cast is there because IsAtDestination is not const.
  myStoppedFlag = const_cast<ZAR_AbstractUnitMover&>(anOther).IsAtDestination();
  myStoppingFlag = false;
  if (const ZAR_SteeringMover* o = dynamic_cast<const ZAR_SteeringMover*>(&anOther))
  {
    myLastLeftOfTargetFlag = o->myLastLeftOfTargetFlag;
    myLastMoveBackwardsFlag = o->myLastMoveBackwardsFlag;
    myMoveHeading = o->myMoveHeading;
    myCurrentTurningSpeed = o->myCurrentTurningSpeed;
  }
}

void ZAR_SteeringMover::UpdatePositionState(float aFrameTime)
{
  if (myStartBackwards)
  {
    const float locToWaypoint =
      KM_AngleUtils::VectorToAngle(myCurrentWaypoint.x - myPosition.x, myCurrentWaypoint.y - myPosition.z);
    // Backing up ends at 0.9 radians although it began above 1.8. The gap stops the unit from
    // flipping between reverse and forward near one limit: at 1.2 it still reverses.
    if (std::fabs(WrappedSigned(locToWaypoint - myMoveHeading)) <= 0.9f)
      myStartBackwards = false;
    else
    {
      ReverseStep(aFrameTime);
      return;
    }
  }
  if (myMoveBackwardsFlag && myLastMoveBackwardsFlag)
  {
    ReverseStep(aFrameTime);
    return;
  }
  myLastMoveBackwardsFlag = false;
  ForwardStep(aFrameTime);
}

// Changes the turn rate, not the heading, and may lower the caller's speed through aSpeed. While
// the error is above half the turn rate the rate builds up; below that it is eased back towards
// zero. With a rate of 0.8 and a step of 0.2, an error of 0.3 gives 0.6 and an error of 0.5 gives
// 1.0. A zero error leaves it as it is.
void ZAR_SteeringMover::SteerTowards(float aTarget, float aFrameTime, float aRate, float& aSpeed)
{
  const float e = std::fabs(WrappedSigned(aTarget - myMoveHeading));
  const float locHalf = std::fabs(myTurnSpeed) * 0.5f;
  const float locStep = aRate * aFrameTime;
  if (e != 0.0f && e <= locHalf)
    myTurnSpeed += myTurnSpeed >= 0.0f ? -locStep : locStep;
  else if (e > locHalf)
  {
    // Towards the side the target lies on, as seen from the body heading.
    const float locSide = WrappedSigned(aTarget - myHeading) >= 0.0f ? 1.0f : -1.0f;
    myTurnSpeed += locSide * locStep;
    // Sharp turns are taken slower: above half the top speed one deceleration step is taken off.
    if (aSpeed > 0.5f * UnitMaxSpeed())
      aSpeed -= myValues.mySpeedDeceleration * aFrameTime;
  }
  // The steps multiply this by the frame time to get radians, so the limit is one radian per
  // second either way.
  if (myTurnSpeed > 1.0f)
    myTurnSpeed = 1.0f;
  else if (myTurnSpeed < -1.0f)
    myTurnSpeed = -1.0f;
}

void ZAR_SteeringMover::ForwardStep(float aFrameTime)
{
  const float dt = aFrameTime;
  const float dx = myCurrentWaypoint.x - myPosition.x;
  const float dz = myCurrentWaypoint.y - myPosition.z;
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  const float locMax = UnitMaxSpeed();
  float v = myCurrentSpeed;
  // Distance needed to stop, v * v / (2 * deceleration), plus this frame's travel. At speed 10
  // with deceleration 5 and a frame of 0.1 that is 10 + 1 = 11, so braking starts 11 units before
  // the waypoint.
  const float b = v * (v / myValues.mySpeedDeceleration) * 0.5f + v * dt;
  // Braking stops at a tenth of the desired speed; otherwise the unit could come to rest short of
  // the waypoint.
  if (b >= locDistance)
    v = std::fmax(v - myValues.mySpeedDeceleration * dt, 0.1f * myDesiredSpeed);
  else
  {
    // Pulling away uses half the acceleration below 0.3 of the top speed, but a nearly standing
    // unit gets a full step on top. With both speeds 10, acceleration 4 and a frame of 0.1, a
    // start from 0 gives 0.2 + 0.4 = 0.6.
    v += myValues.mySpeedAcceleration * dt * (v < 0.3f * locMax ? 0.5f : 1.0f);
    if (v < 0.1f * myDesiredSpeed)
      v += myValues.mySpeedAcceleration * dt;
    v = std::fmin(v, myDesiredSpeed);
  }
  const float gx = myDestination.x - myPosition.x;
  const float gz = myDestination.z - myPosition.z;
  // Squared, so the unit has arrived within 2 units of the destination, measured without height.
  // Returning here keeps the speed worked out above from undoing Stop.
  if (gx * gx + gz * gz < 4.0f)
  {
    Stop();
    return;
  }
  const float locTarget = KM_AngleUtils::VectorToAngle(dx, dz);
  const KC_Vector3f locForward(std::sin(myHeading), 0.0f, std::cos(myHeading));
  const KC_Vector3f locProbe = myPosition + locForward * myValues.myFrontAxle;
  const KC_Vector3f locRear = myPosition - locForward * myValues.myRearAxle;
  // The front axle is tested at the present heading. The first blocked step asks for a turn on the
  // spot and doesn't move; myWasForced then lets later steps pass this test until the waypoint or
  // order changes, so the unit isn't held here for good.
  if (myPathHandler && !myPathHandler->IsPassable(locProbe) && !myWasForced)
  {
    myCurrentSpeed = v;
    myForceTurnFlag = true;
    myWasForced = true;
    return;
  }
  SteerTowards(locTarget, dt, 4.0f, v);
  // Far from the waypoint a slow unit drives straight until it has 0.3 of its top speed. Within 10
  // units it may steer at lower speeds, which it needs to reach a close point.
  if (std::fabs(myTurnSpeed) > 0.01f && v < 0.3f * locMax && locDistance > 10.0f)
    myTurnSpeed = 0.0f;
  myCurrentSpeed = v;
  myMoveHeading = Wrapped(myMoveHeading + myTurnSpeed * dt);
  const KC_Vector3f m(std::sin(myMoveHeading), 0.0f, std::cos(myMoveHeading));
  // The rear axle was placed with the old heading; it now rolls along the new one and the centre
  // is set ahead of it. With an axle distance of 2, a turn from 0 to 0.1 and 0.5 of travel, the
  // centre moves about 0.25 sideways and 0.49 forward.
  myPosition = locRear + m * (v * dt) + m * myValues.myRearAxle;
  // The height is looked up at the new x and z, so it has to follow the move.
  myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  myVelocity = m * v;
  myHeading = myMoveHeading;
  myLookHeading = myMoveHeading;
}

// The counterpart of ForwardStep with negative speeds: speeding up lowers v and braking raises it.
void ZAR_SteeringMover::ReverseStep(float aFrameTime)
{
  const float dt = aFrameTime;
  float dx = myCurrentWaypoint.x - myPosition.x;
  float dz = myCurrentWaypoint.y - myPosition.z;
  // On an order to move backwards the direction is mirrored, so the tail is steered at the
  // waypoint. When merely backing up to start, it isn't, and the nose comes round instead. The
  // distance is the same in both cases.
  if (myMoveBackwardsFlag)
  {
    dx = -dx;
    dz = -dz;
  }
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  const float locMax = UnitMaxSpeed();
  float v = myCurrentSpeed;
  const float b = std::fabs(v * (v / myValues.mySpeedDeceleration) * 0.5f + v * dt);
  if (b >= locDistance)
    v = std::fmin(v + myValues.mySpeedAcceleration * dt, myDesiredSpeed);
  else
  {
    // Half strength until 0.3 of the top speed in reverse. A unit still rolling forward loses a
    // further full step below: with top speed 10, deceleration 4 and a frame of 0.1, speed 1 drops
    // to 0.8 and then to 0.4.
    v -= myValues.mySpeedDeceleration * dt * (v > -0.3f * locMax ? 0.5f : 1.0f);
    v = std::fmax(v, -myDesiredSpeed);
    if (v > 0.0f)
      v -= myValues.mySpeedDeceleration * dt;
  }
  const float gx = myDestination.x - myPosition.x;
  const float gz = myDestination.z - myPosition.z;
  if (gx * gx + gz * gz < 4.0f)
    Stop();
  const float locTarget = KM_AngleUtils::VectorToAngle(dx, dz);
  const KC_Vector3f locForward(std::sin(myHeading), 0.0f, std::cos(myHeading));
  const KC_Vector3f locRear = myPosition - locForward * myValues.myRearAxle;
  SteerTowards(locTarget, dt, 2.0f, v);
  // As when going forward, turning needs some speed, here 0.2 of the top speed in reverse and with
  // no exception near the waypoint.
  if (std::fabs(myTurnSpeed) > 0.01f && v > -0.2f * locMax)
    myTurnSpeed = 0.0f;
  myMoveHeading = Wrapped(myMoveHeading + myTurnSpeed * dt);
  const KC_Vector3f m(std::sin(myMoveHeading), 0.0f, std::cos(myMoveHeading));
  // Tests the centre's next position rather than the front axle. If it is blocked, the position
  // and body heading stay as they are and a forced turn is requested, with no myWasForced
  // exemption.
  const KC_Vector3f locProbe = locRear + m * (v * dt) + m * myValues.myRearAxle;
  myCurrentSpeed = v;
  if (myPathHandler && !myPathHandler->IsPassable(locProbe))
  {
    myForceTurnFlag = true;
    return;
  }
  myPosition = locProbe;
  myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  myVelocity = m * v;
  myHeading = myMoveHeading;
  myLookHeading = myMoveHeading;
}

void ZAR_SteeringMover::UpdateHeadingState(float aFrameTime)
{
  myMoveBackwardsFlag = false;
  const float hd = myMovementHandler ? myMovementHandler->DesiredHeading() : 100.0f;
  if (std::fabs(hd) < 10.0f)
    myLookHeading = TurnTowards(myLookHeading, hd, 1.9f * aFrameTime);
  // All three headings are brought together, so the next driving step starts from the direction
  // the unit now faces.
  myHeading = myLookHeading;
  myMoveHeading = myLookHeading;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  // A forced turn also drops the speed, so driving afterwards starts from rest.
  if (myForceTurnFlag)
  {
    myCurrentSpeed = 0.0f;
    myPosition.y = GroundHeight(myPosition.x, myPosition.z);
  }
  myLastMoveBackwardsFlag = false;
}
