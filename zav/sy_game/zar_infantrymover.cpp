/*
 * Moves one soldier a step at a time: NewMoveOrder arms the walk, UpdatePositionState adjusts turn
 * rate, heading, speed and position in that order, and Stop ends it. myStoppedFlag is what the
 * movement handler reads as arrival. myBrakingFlag latches the final slow-down until a new order,
 * a stop or a copied state releases it. UpdateHeadingState turns the soldier on the spot instead.
 */
#include "zar_infantrymover.h"

#include "km_angleutils.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "zar_game.h"
#include "zar_movementhandler.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavo_state.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_InfantryMover)

namespace
{
  // The unsigned gap, from 0 to half a turn. fmod keeps the sign of its first argument, so a
  // negative remainder gets a full turn added: 0.1 and 6.2 give -6.1, then about 0.18.
  float AngleBetween(float a, float b)
  {
    float locDiff = std::fmod(a - b, KM_AngleUtils::TWO_PIf);
    if (locDiff < 0.0f)
      locDiff += KM_AngleUtils::TWO_PIf;
    return locDiff > KM_AngleUtils::PIf ? KM_AngleUtils::TWO_PIf - locDiff : locDiff;
  }

  float Wrapped(float anAngle)
  {
    float locAngle = std::fmod(anAngle, KM_AngleUtils::TWO_PIf);
    if (locAngle < 0.0f)
      locAngle += KM_AngleUtils::TWO_PIf;
    return locAngle;
  }

  // Turns towards the target by at most aStep the shorter way round.
  float TurnTowards(float anAngle, float aTarget, float aStep)
  {
    float locDiff = std::fmod(aTarget - anAngle, KM_AngleUtils::TWO_PIf);
    if (locDiff > KM_AngleUtils::PIf)
      locDiff -= KM_AngleUtils::TWO_PIf;
    else if (locDiff < -KM_AngleUtils::PIf)
      locDiff += KM_AngleUtils::TWO_PIf;
    // Landing exactly on the target in the last step keeps the heading from swinging around it.
    if (std::fabs(locDiff) <= aStep)
      return Wrapped(aTarget);
    return Wrapped(anAngle + (locDiff > 0.0f ? aStep : -aStep));
  }
}

ZAR_InfantryMover::ZAR_InfantryMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, ZAR_PathHandler* aPathHandler,
                                     const KC_Vector3f& aStart)
  : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPathHandler),
    SYCO_Persistent<ZAR_InfantryMover>(aKey),
    myUnit(aUnit),
    myStoppedFlag(true),
    myTurnRate(0.0f),
    myTurningSpeedAcceleration(TURNING_ACCELERATION),
    myMaxTurningSpeed(MAX_TURNING_SPEED),
    mySpeedDeceleration(aMaxSpeed),
    mySpeedAcceleration(aMaxSpeed),
    myLastSideFlag(false),
    myBrakingFlag(false),
    myStartNearFlag(false),
    myAnnounceWalkingFlag(false)
{
  // The addresses must be registered before LoadMembers fills them.
  Member locMembers[NUM_MEMBERS];
  GetMembers(locMembers);
  for (const Member& m : locMembers)
    AddMemoryMember(m.myName, m.myAddress, m.mySize);
  AddMemoryMember("myStoppedFlag", &myStoppedFlag, 1);
  AddMemoryMember("mySpeedDeceleration", &mySpeedDeceleration, 4);
  AddMemoryMember("mySpeedAcceleration", &mySpeedAcceleration, 4);
  AddMemoryMember("myTurningSpeedAcceleration", &myTurningSpeedAcceleration, 4);
  AddMemoryMember("myMaxTurningSpeed", &myMaxTurningSpeed, 4);
  if (SYCO_PersistenceManager::IsLoading())
  {
    LoadMembers();
    // Fixed by the kind, whatever was saved.
    myTurningSpeedAcceleration = TURNING_ACCELERATION;
    myMaxTurningSpeed = MAX_TURNING_SPEED;
    // With rates equal to the top speed, going from standing to full speed or back takes one
    // second.
    mySpeedDeceleration = myMaxSpeed;
    mySpeedAcceleration = myMaxSpeed;
  }
}

ZAR_AbstractUnitMover* ZAR_InfantryMover::Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                              ZAR_PathHandler* aPaths, const KC_Vector3f& aStart, ZAR_UnitContainer*)
{
  return new ZAR_InfantryMover(aKey, aUnit, RecordMaxSpeed(aRecord), aPaths, aStart);
}

void ZAR_InfantryMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                     float aDesiredSpeed, bool aBackwardsFlag)
{
  ZAR_AbstractUnitMover::NewMoveOrder(aDestination, aFirstWaypoint, aDesiredSpeed, aBackwardsFlag);
  myBrakingFlag = false;
  // Only a nearly standing soldier is tested. Starting less than 4 units away (16 squared), he
  // skips the arrival test of the next position step, which would stop him before he moved if he
  // was within 2 units.
  if (myCurrentSpeed < 1.0f)
  {
    const float locX = myPosition.x - myDestination.x;
    const float locZ = myPosition.z - myDestination.z;
    myStartNearFlag = locX * locX + locZ * locZ < 16.0f;
  }
  myStoppedFlag = false;
}

KC_Vector3f ZAR_InfantryMover::Stop()
{
  // The speed drops to zero at once, without the braking ramp. The movement handler's Halt builds
  // its stop target from the returned place.
  myDestination = myPosition;
  myBrakingFlag = false;
  myCurrentSpeed = 0.0f;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myStoppedFlag = true;
  return myPosition;
}

void ZAR_InfantryMover::CopyFrom(const ZAR_AbstractUnitMover& anOther)
{
  ZAR_AbstractUnitMover::CopyFrom(anOther);
  // IsAtDestination is not const, hence the cast.
  ZAR_AbstractUnitMover& locOther = const_cast<ZAR_AbstractUnitMover&>(anOther);
  myStoppedFlag = locOther.IsAtDestination();
  if (const ZAR_InfantryMover* locSoldier = dynamic_cast<const ZAR_InfantryMover*>(&anOther))
  {
    myBrakingFlag = locSoldier->myBrakingFlag;
    myStartNearFlag = locSoldier->myStartNearFlag;
    myLastSideFlag = locSoldier->myLastSideFlag;
    myTurnRate = locSoldier->myTurnRate;
  }
}

void ZAR_InfantryMover::UpdateHeadingState(float aFrameTime)
{
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locDesired = myMovementHandler ? myMovementHandler->DesiredHeading() : 100.0f;
  // A value of 10 or more means no wanted heading, so the 100 used without a handler leaves the
  // body as it is.
  if (std::fabs(locDesired) < 10.0f)
    myHeading = TurnTowards(myHeading, locDesired, myMaxTurningSpeed * aFrameTime);
  myLookHeading = myHeading;
}

void ZAR_InfantryMover::UpdatePositionState(float aFrameTime)
{
  const float dt = aFrameTime;
  const float locToWaypoint =
    KM_AngleUtils::VectorToAngle(myCurrentWaypoint.x - myPosition.x, myCurrentWaypoint.y - myPosition.z);
  float locCap = myDesiredSpeed;
  if (myUnit)
  {
    const ZAVO_State* locState = myUnit->GetCurrentState();
    const float locUnitMax =
      (locState ? locState->GetMovementSpeedMultiplier() : 1.0f) * myMaxSpeed * myUnit->GetMaxSpeedFactor();
    if (locUnitMax < locCap)
      locCap = locUnitMax;
  }
  const float locX = myDestination.x - myPosition.x;
  const float locZ = myDestination.z - myPosition.z;
  const float locDistance = std::sqrt(locX * locX + locZ * locZ);
  if (locDistance < 2.0f && !myStartNearFlag)
  {
    Stop();
    return;
  }
  // The turn rate builds up while the waypoint stays on one side.
  const bool locSide =
    std::sin(myLookHeading) * std::cos(locToWaypoint) > std::cos(myLookHeading) * std::sin(locToWaypoint);
  const float a = myTurningSpeedAcceleration;
  if (locSide == myLastSideFlag)
  {
    // myTurnRate / a is the time needed to shed the rate; times half the speed cap it gives the
    // gap where shedding begins. With rate 2, acceleration 10 and cap 5 that is 0.5: a wider gap
    // builds the rate up, a narrower one cuts it back.
    if (a > 0.0f && AngleBetween(locToWaypoint, myLookHeading) > myTurnRate / a * locCap * 0.5f)
      myTurnRate = std::fmin(myTurnRate + a * dt, myMaxTurningSpeed);
    else
      myTurnRate = std::fmax(myTurnRate - a * dt, 0.0f);
  }
  else
    myTurnRate = 0.0f;
  myLastSideFlag = locSide;
  myHeading = TurnTowards(myHeading, locToWaypoint, myTurnRate * dt);
  float v = myCurrentSpeed;
  // Seconds to the destination at the present speed; a standing soldier takes the plain distance,
  // which avoids a division by zero.
  const float t = v != 0.0f ? locDistance / v : locDistance;
  // At speed 5, deceleration 5 and 4 units to go, t is 0.8 and 5 - 4 is above 0, so he slows down.
  if (v - mySpeedDeceleration * t > 0.0f || v > myDesiredSpeed || myBrakingFlag)
  {
    // The latch makes Halted go out once for each braking.
    if (t <= 0.9f && !myBrakingFlag)
    {
      if (myMovementHandler)
        myMovementHandler->Halted();
      myBrakingFlag = true;
      myAnnounceWalkingFlag = true;
    }
    // The floor of 0.1 keeps him creeping on until he is within 2 units, where Stop ends the walk.
    v = std::fmax(v - mySpeedDeceleration * dt, 0.1f);
  }
  else
  {
    if (myAnnounceWalkingFlag)
    {
      ZAR_UnitContainer* locUnits = myMovementHandler ? myMovementHandler->GetUnits() : nullptr;
      ZAR_Game* locGame = locUnits ? locUnits->GetGame() : nullptr;
      if (locGame && myUnit)
        locGame->GetPlayers().MoverIsMoving(myUnit->GetId(), myUnit->GetOwnerInterface(), myDestination, 0.0f, 0);
      myAnnounceWalkingFlag = false;
    }
    v = std::fmin(v + mySpeedAcceleration * dt, myDesiredSpeed);
  }
  myCurrentSpeed = v;
  myVelocity = KC_Vector3f(v * std::sin(myHeading), 0.0f, v * std::cos(myHeading));
  myPosition = myPosition + myVelocity * dt;
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
    myPosition.y = locMap->GetInvisibleY(myPosition.x, myPosition.z, false, true);
  myLookHeading = myHeading;
  if (myStartNearFlag)
  {
    // The exemption lasts one step; from the next one on the arrival test counts again.
    myStartNearFlag = false;
    if (myMovementHandler)
      myMovementHandler->Halted();
  }
}
