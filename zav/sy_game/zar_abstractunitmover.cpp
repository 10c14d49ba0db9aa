/*
 * Holds the movement state of a unit and decides each frame whether its position and heading
 * advance. NewMoveOrder sets the goal, Update runs the position and heading steps, and Stop ends
 * the move by making the current position the destination. Arrival is judged on the ground plane,
 * ignoring height.
 */
#include "zar_abstractunitmover.h"

#include "syco_directory.h"
#include "zar_movementhandler.h"
#include "zek.h"

#include <cmath>

namespace
{
  // Closer than this (x-z) counts as there.
  const float locArrivalSquared = 4.0f;
}

// Returns the record's speed times the global modifier, which is 1 if absent: a speed of 10 with a
// modifier of 1.5 gives 15. A missing speed gives NaN, which compares unequal even to itself, so
// test it with std::isnan.
float ZAR_AbstractUnitMover::RecordMaxSpeed(const Zek* aRecord)
{
  const Zek* locSpeed = aRecord ? aRecord->GetMember("mySpeed", 0) : nullptr;
  if (!locSpeed)
    return NAN;
  float locModifier = 1.0f;
  const Zek* locData = SYCO_Directory::GetZavData();
  if (const Zek* locValue = locData ? locData->GetMember("mySpecialSpeedModifier.myMoverSpeedModifier", 0) : nullptr)
    locModifier = locValue->GetValueFloat();
  return locSpeed->GetValueFloat() * locModifier;
}

// The destination starts at the start position, so a new mover counts as arrived and stays put
// until it gets an order.
ZAR_AbstractUnitMover::ZAR_AbstractUnitMover(const KC_Vector3f& aStart, float aMaxSpeed,
                                             ZAR_PathHandler* aPathHandler)
  : myMaxSpeed(aMaxSpeed),
    myBrakeFlag(false),
    myForceTurnFlag(false),
    myMoveBackwardsFlag(false),
    myPitch(0.0f),
    myBank(0.0f),
    myHeading(0.0f),
    myLookHeading(0.0f),
    myDesiredSpeed(0.0f),
    myCurrentSpeed(0.0f),
    myDestination(aStart),
    myCurrentWaypoint(0.0f, 0.0f),
    myPosition(aStart),
    myVelocity(0.0f, 0.0f, 0.0f),
    myDirection(0.0f, 0.0f, 0.0f),
    myMovementHandler(nullptr),
    myPathHandler(aPathHandler)
{
}

// Describes fields by name, address and size in bytes. The addresses point into this mover, so
// they are valid only while it lives, and writing through them changes it.
int ZAR_AbstractUnitMover::GetMembers(Member someMembers[NUM_MEMBERS])
{
  const Member locMembers[NUM_MEMBERS] = {
    {"myBrakeFlag", &myBrakeFlag, 1},
    {"myForceTurnFlag", &myForceTurnFlag, 1},
    {"myMoveBackwardsFlag", &myMoveBackwardsFlag, 1},
    {"myPitch", &myPitch, 4},
    {"myBank", &myBank, 4},
    {"myHeading", &myHeading, 4},
    {"myLookHeading", &myLookHeading, 4},
    {"myDesiredSpeed", &myDesiredSpeed, 4},
    {"myCurrentSpeed", &myCurrentSpeed, 4},
    {"myDestination", &myDestination, 12},
    {"myCurrentWaypoint", &myCurrentWaypoint, 8},
    {"myPosition", &myPosition, 12},
    {"myVelocity", &myVelocity, 12},
  };
  for (int i = 0; i < NUM_MEMBERS; ++i)
    someMembers[i] = locMembers[i];
  return NUM_MEMBERS;
}

// Sets only the goal; current speed and velocity carry over. The brake flag is not cleared, so a
// braked mover stays where it is despite the order.
void ZAR_AbstractUnitMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                         float aDesiredSpeed, bool aBackwardsFlag)
{
  myDestination = aDestination;
  // The waypoint is two-dimensional: its y holds the world z.
  myCurrentWaypoint = KC_Vector2f(aFirstWaypoint.x, aFirstWaypoint.z);
  myDesiredSpeed = aDesiredSpeed;
  myMoveBackwardsFlag = aBackwardsFlag;
}

bool ZAR_AbstractUnitMover::Update(float aFrameTime, ZAR_MovementHandler* aHandler)
{
  myMovementHandler = aHandler;
  // A forced turn holds the position and lets only the heading change.
  if (!IsAtDestination() && !myBrakeFlag && !myForceTurnFlag)
    UpdatePositionState(aFrameTime);
  // Without a handler, the heading is updated only for a forced turn.
  if ((aHandler && aHandler->IsTurningToTarget()) || myForceTurnFlag)
    UpdateHeadingState(aFrameTime);
  return true;
}

KC_Vector3f ZAR_AbstractUnitMover::Stop()
{
  myCurrentSpeed = 0.0f;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  // Makes IsAtDestination true, so later updates skip the position step.
  myDestination = myPosition;
  return myPosition;
}

bool ZAR_AbstractUnitMover::IsAtDestination()
{
  const float locX = myPosition.x - myDestination.x;
  const float locZ = myPosition.z - myDestination.z;
  // The limit is 2 units, compared squared to save the root. Offsets of 1 and 1.5 give 3.25 and
  // count as there; exactly 2 units away does not.
  return locX * locX + locZ * locZ < locArrivalSquared;
}

bool ZAR_AbstractUnitMover::IsAtWaypoint() const
{
  const float locX = myPosition.x - myCurrentWaypoint.x;
  const float locZ = myPosition.z - myCurrentWaypoint.y;
  return locX * locX + locZ * locZ < locArrivalSquared;
}

// The maximum speed and both handler pointers stay this mover's own.
void ZAR_AbstractUnitMover::CopyFrom(const ZAR_AbstractUnitMover& anOther)
{
  myForceTurnFlag = anOther.myForceTurnFlag;
  myMoveBackwardsFlag = anOther.myMoveBackwardsFlag;
  myPitch = anOther.myPitch;
  myBank = anOther.myBank;
  myHeading = anOther.myHeading;
  myLookHeading = anOther.myLookHeading;
  myDesiredSpeed = anOther.myDesiredSpeed;
  myCurrentSpeed = anOther.myCurrentSpeed;
  myDestination = anOther.myDestination;
  myCurrentWaypoint = anOther.myCurrentWaypoint;
  myPosition = anOther.myPosition;
  myVelocity = anOther.myVelocity;
}

bool ZAR_AbstractUnitMover::IdleUpdate(float aFrameTime, ZAR_MovementHandler* aHandler)
{
  (void)aFrameTime;
  (void)aHandler;
  return true;
}

// A moving unit faces along its velocity, scaled to length 1. At rest the heading in radians
// decides: 0 points along +z, a quarter turn along +x, and moving backwards reverses both.
void ZAR_AbstractUnitMover::UpdateDirection()
{
  const float locLength = myVelocity.Length();
  if (locLength > 0.0f)
  {
    myDirection = myVelocity * (1.0f / locLength);
    return;
  }
  const float locZ = myMoveBackwardsFlag ? -1.0f : 1.0f;
  myDirection = KC_Vector3f(locZ * std::sin(myHeading), 0.0f, locZ * std::cos(myHeading));
}
