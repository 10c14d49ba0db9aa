/*
 * Flies a copter along a spline to its waypoint, at a height kept clear of the ground and of other
 * copters. Orders set the destination and flags first and then the waypoint, whose change rebuilds
 * the spline from the present position, speed and flags. UpdatePositionState then follows that
 * spline step by step, while UpdateHeadingState only turns a copter on the spot. Heights are
 * shared out through the game's air cells, where a copter holds at most one slot at a time.
 * IsAtDestination is what ends a move and marks the copter as stopped.
 */
#include "zar_coptermover.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "km_lerputils.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "syco_random.h"
#include "zar_aircells.h"
#include "zar_game.h"
#include "zar_movementhandler.h"
#include "zar_multipleshooter.h"
#include "zar_objectgrid.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavo_navmeshmanager.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_CopterMover)

namespace
{
  float Wrapped(float anAngle)
  {
    // fmod keeps the sign of its first argument, so a negative angle needs one more turn: minus a
    // quarter turn becomes three quarters.
    float locAngle = std::fmod(anAngle, KM_AngleUtils::TWO_PIf);
    if (locAngle < 0.0f)
      locAngle += KM_AngleUtils::TWO_PIf;
    return locAngle;
  }

  float WrappedSigned(float anAngle) { return Wrapped(anAngle + KM_AngleUtils::PIf) - KM_AngleUtils::PIf; }

  // The shorter way round between two headings, from 0 to pi: 0.1 and 6.2 are about 0.18 apart,
  // not 6.1.
  float Gap(float a, float b) { return std::fabs(WrappedSigned(a - b)); }

  float PlaneHeading(const KC_Vector3f& v) { return KM_AngleUtils::VectorToAngle(v.x, v.z); }

  KC_Vector3f Normalised(const KC_Vector3f& v)
  {
    const float locLength = v.Length();
    // A hovering copter has no velocity, so zero length gives the zero vector instead of a
    // division by zero.
    return locLength > 0.0f ? v * (1.0f / locLength) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  }

  float Clamp(float v, float aLow, float aHigh) { return v < aLow ? aLow : (v > aHigh ? aHigh : v); }
}

bool ZAR_CopterMover::ReadValues(const Zek* aRecord, Values& anOut)
{
  // The flag marks a value that must be above zero: the moving acceleration is a divisor in
  // UpdatePositionState. The four flying heights may be negative, the other values may be zero.
  const struct
  {
    const char* myName;
    float* myField;
    bool myPositiveFlag;
  } locFields[] = {
    {"myMinFlyingHeightWhenMoving", &anOut.myMinMovingHeight, false},
    {"myMaxFlyingHeightWhenMoving", &anOut.myMaxMovingHeight, false},
    {"myMinFlyingHeightWhenIdle", &anOut.myMinIdleHeight, false},
    {"myMaxFlyingHeightWhenIdle", &anOut.myMaxIdleHeight, false},
    {"myTurningSpeedAcceleration", &anOut.myTurningAcceleration, false},
    {"myMovingSpeedAcceleration", &anOut.myMovingAcceleration, true},
    {"myTurnToTargetDistance", &anOut.myTurnToTargetDistance, false},
    {"myMaxStrafeDistance", &anOut.myMaxStrafeDistance, false},
    {"myMinTurnRadius", &anOut.myMinTurnRadius, false},
    {"myMaxTurnRadius", &anOut.myMaxTurnRadius, false},
    {"myMaxPitch", &anOut.myMaxPitch, false},
    {"myMaxBank", &anOut.myMaxBank, false},
    {"myPitchSpeed", &anOut.myPitchSpeed, false},
    {"myBankSpeed", &anOut.myBankSpeed, false},
    {"myHeightSpeed", &anOut.myHeightSpeed, false},
  };
  for (const auto& f : locFields)
  {
    const Zek* locValue = aRecord ? aRecord->GetMember(f.myName, 0) : nullptr;
    // A missing member becomes NaN and is caught by the same finite test as a broken number, so
    // every listed value is required. Values before the refused one are already stored, so anOut
    // must not be used after false.
    const float v = locValue ? locValue->GetValueFloat() : NAN;
    const bool locHeight = f.myField == &anOut.myMinMovingHeight || f.myField == &anOut.myMaxMovingHeight ||
                           f.myField == &anOut.myMinIdleHeight || f.myField == &anOut.myMaxIdleHeight;
    if (!std::isfinite(v) || (f.myPositiveFlag && v <= 0.0f) || (!locHeight && v < 0.0f))
    {
      KC_ERROR("ZAR_CopterMover: refused the mover record's %s (%g)", f.myName, (double)v);
      return false;
    }
    *f.myField = v;
  }
  return true;
}

ZAR_CopterMover::ZAR_CopterMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, const Values& someValues,
                                 ZAR_PathHandler* aPathHandler, const KC_Vector3f& aStart,
                                 ZAR_UnitContainer* someUnits)
  : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPathHandler),
    SYCO_Persistent<ZAR_CopterMover>(aKey),
    myUnit(aUnit),
    myUnits(someUnits),
    myValues(someValues),
    myIsStopped(true),
    myTurnFlag(true),
    myStoppingFlag(false),
    myTargetBank(0.0f),
    myTargetPitch(0.0f),
    myVerticalSpeed(0.0f),
    myTurnRate(0.0f),
    myPitchRate(0.0f),
    mySpline(aKey, aPathHandler, someUnits ? &someUnits->GetExtentGrid() : nullptr, aMaxSpeed),
    myReservedCell(nullptr),
    myReservedSlot(-1)
{
  Member locMembers[NUM_MEMBERS];
  GetMembers(locMembers);
  for (const Member& m : locMembers)
    AddMemoryMember(m.myName, m.myAddress, m.mySize);
  AddMemoryMember("myIsStopped", &myIsStopped, 1);
  AddMemoryMember("myTargetPitch", &myTargetPitch, 4);
  AddMemoryMember("myTargetBank", &myTargetBank, 4);
  AddMemoryMember("myTurnFlag", &myTurnFlag, 1);
  // Comes after the registrations, so that the saved values replace the defaults of the members
  // named above.
  if (SYCO_PersistenceManager::IsLoading())
    LoadMembers();
  if (myValues.myMaxIdleHeight < myValues.myMinIdleHeight)
    myValues.myMinIdleHeight += SYCO_Random::GetFloat() * (myValues.myMaxIdleHeight - myValues.myMinIdleHeight);
}

ZAR_CopterMover::~ZAR_CopterMover()
{
  // The slot mark lives in the game's air cells, not in the mover. Left set, it would block that
  // height for others, and the cells must still exist when a mover is destroyed.
  ReleaseSlot();
}

ZAR_AbstractUnitMover* ZAR_CopterMover::Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                             ZAR_PathHandler* aPaths, const KC_Vector3f& aStart,
                                             ZAR_UnitContainer* someUnits)
{
  // The values are read into a local first, so a refused record gives nullptr and no half-filled
  // mover. Otherwise the caller gets a new object.
  Values locValues;
  if (!ReadValues(aRecord, locValues))
    return nullptr;
  return new ZAR_CopterMover(aKey, aUnit, RecordMaxSpeed(aRecord), locValues, aPaths, aStart, someUnits);
}

const ZAR_MultipleShooter* ZAR_CopterMover::EngagingWeapons() const
{
  const ZAR_MultipleShooter* locGroup = myUnit ? myUnit->GetShooterGroup() : nullptr;
  // Gives the group only while it is attacking, so callers can use the result both as the test for
  // a fight and to reach the target.
  return locGroup && locGroup->IsAttacking() ? locGroup : nullptr;
}

float ZAR_CopterMover::UnitMaxSpeed() const
{
  if (!myUnit)
    return myMaxSpeed;
  const ZAVO_State* locState = myUnit->GetCurrentState();
  // A unit without a state counts with a multiplier of 1. A top speed of 20, a state multiplier of
  // 0.5 and a unit factor of 1.2 give 12.
  return (locState ? locState->GetMovementSpeedMultiplier() : 1.0f) * myMaxSpeed * myUnit->GetMaxSpeedFactor();
}

KC_Vector3f ZAR_CopterMover::ClearanceHeight(float anX, float aZ, float aBase) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f p(anX, locMap ? locMap->GetY(anX, aZ, true, true) : 0.0f, aZ);
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  // Over forest the starting height is raised by 5 before the surface is looked up. Ground at 10
  // in a forest, with no unit container and a base of 15, gives 30.
  if (locMeshes && locMeshes->IsInForest(p))
    p.y += 5.0f;
  const float locSurface = myUnits ? myUnits->GetExtentGrid().GetHighestSurface(p, 20.0f) : p.y;
  return KC_Vector3f(anX, aBase + locSurface, aZ);
}

void ZAR_CopterMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                   float aDesiredSpeed, bool aBackwardsFlag)
{
  myDestination = aDestination;
  myDesiredSpeed = aDesiredSpeed;
  myMoveBackwardsFlag = aBackwardsFlag;
  myTurnFlag = true;
  const float dx = aDestination.x - myPosition.x;
  const float dz = aDestination.z - myPosition.z;
  // Within the strafe distance the copter slides over without turning its nose. For a backwards
  // order the movement handler is given the heading that points away from the destination, half a
  // turn from the course.
  if (dx * dx + dz * dz <= myValues.myMaxStrafeDistance * myValues.myMaxStrafeDistance)
  {
    myTurnFlag = false;
    if (aBackwardsFlag && myMovementHandler)
      myMovementHandler->SetStaticHeading(Wrapped(KM_AngleUtils::VectorToAngle(dx, dz) + KM_AngleUtils::PIf), true);
  }
  myIsStopped = false;
  myStoppingFlag = false;
  // A copter whose weapons are engaged keeps its nose on the target.
  if (EngagingWeapons())
    myTurnFlag = false;
  // Only x and z of the order survive; the height is the idle clearance over that point. This and
  // the flags must be set before SetCurrentWaypoint, because the spline is planned from them.
  myDestination = ClearanceHeight(aDestination.x, aDestination.z, myValues.myMinIdleHeight);
  SetCurrentWaypoint(aFirstWaypoint.x, aFirstWaypoint.z);
}

KC_Vector3f ZAR_CopterMover::Stop()
{
  // A second call must not push the stopping point further ahead.
  if (myIsStopped || myStoppingFlag)
    return myDestination;
  // The copter gets as far as it would fly in one second to come to rest: at speed 12 the point
  // lies 12 units ahead.
  const KC_Vector3f locStop = myPosition + Normalised(myVelocity) * myCurrentSpeed;
  myDestination = ClearanceHeight(locStop.x, locStop.z, myValues.myMinIdleHeight);
  // Set before the waypoint, so that PlanDirect sees it and lays a straight line with no brake
  // run.
  myStoppingFlag = true;
  myTurnFlag = false;
  SetCurrentWaypoint(locStop.x, locStop.z);
  return myDestination;
}

bool ZAR_CopterMover::IsAtDestination()
{
  if (myIsStopped)
    return true;
  // The distance includes the height, so a copter over the right spot but still sinking has not
  // arrived. Asking also changes state: on arrival the speeds and lean targets are cleared.
  if ((myDestination - myPosition).Length() > 0.1f)
    return false;
  myIsStopped = true;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myMoveBackwardsFlag = false;
  myCurrentSpeed = 0.0f;
  myVerticalSpeed = 0.0f;
  myTargetPitch = 0.0f;
  myTargetBank = 0.0f;
  return true;
}

bool ZAR_CopterMover::IsAtWaypoint() const
{
  const float dx = myPosition.x - myCurrentWaypoint.x;
  // The waypoint is a plane vector whose y holds the world z.
  const float dz = myPosition.z - myCurrentWaypoint.y;
  return dx * dx + dz * dz < 1.0f;
}

void ZAR_CopterMover::SetForceTurn(bool aFlag)
{
  // Only the change from forced to free turning replans, since the old spline began at a place and
  // velocity that may no longer hold.
  if (myForceTurnFlag && !aFlag)
  {
    PlanDirect();
    mySpline.Finalise();
  }
  myForceTurnFlag = aFlag;
}

void ZAR_CopterMover::SetCurrentWaypoint(float anX, float aZ)
{
  // The same waypoint keeps the present spline, so a repeated order doesn't restart the path.
  if (anX == myCurrentWaypoint.x && aZ == myCurrentWaypoint.y)
    return;
  myCurrentWaypoint = KC_Vector2f(anX, aZ);
  RebuildSpline();
}

void ZAR_CopterMover::SetPosition(float anX, float aY, float aZ)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // The given height is only a wish: with ground at 12 and a minimum idle height of 15, a height
  // of 20 is raised to 27.
  const float locLowest = (locMap ? locMap->GetY(anX, aZ, true, true) : 0.0f) + myValues.myMinIdleHeight;
  myPosition = KC_Vector3f(anX, aY > locLowest ? aY : locLowest, aZ);
}

void ZAR_CopterMover::UpdateDirection()
{
  // Falls back step by step when there is no velocity to go by: a stopped copter points along its
  // heading, one about to start points to its waypoint.
  if (myVelocity.Length() > 0.0f)
    myDirection = Normalised(myVelocity);
  else if (myIsStopped)
    myDirection = KC_Vector3f(std::sin(myHeading), 0.0f, std::cos(myHeading));
  else
    myDirection = Normalised(KC_Vector3f(myCurrentWaypoint.x - myPosition.x, 0.0f, myCurrentWaypoint.y - myPosition.z));
}

KC_Vector3f ZAR_CopterMover::PlanEnd() const
{
  const float dx = myCurrentWaypoint.x - myDestination.x;
  const float dz = myCurrentWaypoint.y - myDestination.z;
  // A waypoint within about 0.3 units of the destination is the last one and ends at idle height;
  // one on the way ends at moving height.
  const float locBase = dx * dx + dz * dz > 0.1f ? myValues.myMinMovingHeight : myValues.myMinIdleHeight;
  return ClearanceHeight(myCurrentWaypoint.x, myCurrentWaypoint.y, locBase);
}

void ZAR_CopterMover::PlanDirect()
{
  const KC_Vector3f locEnd = PlanEnd();
  const KC_Vector3f locVelocity = Normalised(myVelocity);
  const KC_Vector3f locBack = Normalised(myPosition - locEnd);
  // The product is -1 when the copter flies exactly at the end point. Any other course first gets
  // a brake run of up to 15 units along the present flight, then the straight leg; with no
  // velocity the run has no length.
  const float locDot = locVelocity.x * locBack.x + locVelocity.y * locBack.y + locVelocity.z * locBack.z;
  if (locDot > -1.0f && !myStoppingFlag)
    mySpline.PlanBrakeThenStraight(myPosition, myPosition + locVelocity * 15.0f, locEnd);
  else
    mySpline.PlanStraight(myPosition, locEnd);
}

bool ZAR_CopterMover::PlanTurning(float aRadius)
{
  const KC_Vector3f locEnd = PlanEnd();
  if (aRadius < 2.0f)
    return false;
  const float locPlaneSpeed = std::sqrt(myVelocity.x * myVelocity.x + myVelocity.z * myVelocity.z);
  // Tries ever tighter arcs until one fits: a radius of 7 gives 7, 5 and 3. A radius of 2 or less
  // is never tried, which leaves the caller to choose another path.
  for (float r = aRadius; r > 2.0f; r -= 2.0f)
  {
    // The arc should leave along the real flight direction, which in a strafe differs from the
    // nose. The nose counts only when the copter is nearly still and not meant to turn.
    float locStart = myHeading;
    if (locPlaneSpeed < 0.1f && myTurnFlag)
      locStart = PlaneHeading(locEnd - myPosition);
    else if (locPlaneSpeed > 0.1f)
      locStart = PlaneHeading(myVelocity);
    if (mySpline.PlanArc(myPosition, locStart, locEnd, r, true, true))
      return true;
  }
  return false;
}

void ZAR_CopterMover::RebuildSpline()
{
  const float locMax = UnitMaxSpeed();
  float r = myValues.myMinTurnRadius;
  // Above a fifth of top speed the radius grows with speed: between 10 and 30, half speed gives
  // 20. fmax keeps a maximum below the minimum from shrinking it.
  if (locMax > 0.0f && myCurrentSpeed > 0.2f * locMax)
    r += std::fmax(0.0f, myValues.myMaxTurnRadius - myValues.myMinTurnRadius) * myCurrentSpeed / locMax;
  // Attacking a target in range, it flies its tightest turns.
  if (const ZAR_MultipleShooter* locWeapons = EngagingWeapons())
    if (locWeapons->IsTargetInRange())
      r = myValues.myMinTurnRadius;
  const float locPlaneSpeed = std::sqrt(myVelocity.x * myVelocity.x + myVelocity.z * myVelocity.z);
  const float locToWaypoint =
    KM_AngleUtils::VectorToAngle(myCurrentWaypoint.x - myPosition.x, myCurrentWaypoint.y - myPosition.z);
  // An arc needs a flight direction to start from, so a nearly still copter goes direct. So does a
  // stopping one, and one that keeps its nose fixed while the waypoint lies more than one radian
  // off its course.
  if ((!myTurnFlag && Gap(locToWaypoint, PlaneHeading(myVelocity)) > 1.0f) || locPlaneSpeed < 0.1f ||
      myStoppingFlag)
    PlanDirect();
  else if (!PlanTurning(r))
  {
    // When no arc fits, a last one of radius 1 is planned from the nose heading, ending at ground
    // height rather than PlanEnd's height.
    const float locGround = ZAR_MovementSpline::GroundHeight(myCurrentWaypoint.x, myCurrentWaypoint.y);
    mySpline.PlanArc(myPosition, myHeading, KC_Vector3f(myCurrentWaypoint.x, locGround, myCurrentWaypoint.y), 1.0f,
                     false, true);
  }
  // Each plan above must be finalised before it is flown.
  mySpline.Finalise();
}

void ZAR_CopterMover::ReleaseSlot()
{
  // Clears the mark before forgetting where it was; a second call finds nothing held and does
  // nothing.
  if (myReservedCell && myReservedSlot >= 0)
    myReservedCell[myReservedSlot] = 0;
  myReservedCell = nullptr;
  myReservedSlot = -1;
}

float ZAR_CopterMover::AirCellHeight(float aBase, float aRange)
{
  const float c = mySpline.MaxHeightAhead();
  // One slot stands for 5 units of height. With a highest point of 11 ahead, a base of 15 and a
  // range of 12, the first slot is 5 and the end 7, so slots 5 and 6 may be used.
  int locFirst = (int)((c + aBase) * 0.2f);
  int locEnd = (int)(aRange * 0.2f + (float)locFirst);
  if (locEnd > ZAR_AirCells::NUM_SLOTS)
    locEnd = ZAR_AirCells::NUM_SLOTS;
  if (locFirst < 0)
    locFirst = 0;
  ZAR_Game* locGame = myUnits ? myUnits->GetGame() : nullptr;
  uint8_t* locCell = locGame ? locGame->GetAirCells().GetAirCell(myPosition) : nullptr;
  if (!locCell)
  {
    ReleaseSlot();
    return c + aBase;
  }
  // A slot still inside the range is kept even if a lower one has come free, which spares needless
  // height changes. If it equals the first slot, it is released below and taken again at once.
  if (locCell == myReservedCell && locFirst < myReservedSlot && myReservedSlot < locEnd)
    return ZAR_AirCells::SLOT_HEIGHT * (float)myReservedSlot;
  ReleaseSlot();
  for (int i = locFirst; i < locEnd; ++i)
  {
    if (locCell[i])
      continue;
    locCell[i] = 1;
    myReservedCell = locCell;
    myReservedSlot = i;
    return ZAR_AirCells::SLOT_HEIGHT * (float)i;
  }
  // With all slots in the range taken, the copter flies at the plain height and holds no slot.
  return c + aBase;
}

void ZAR_CopterMover::UpdateHeadingState(float aFrameTime)
{
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  // A heading of 10 or more in size means that none is wanted; without a handler 100 stands in for
  // that.
  const float hd = myMovementHandler ? myMovementHandler->DesiredHeading() : 100.0f;
  if (std::fabs(hd) >= 10.0f)
    return;
  const float e = WrappedSigned(myHeading - hd);
  const float locStep = myValues.myTurningAcceleration * aFrameTime;
  // Speeds the turn up or slows it down by looking half a second ahead. At a rate of 0.4, a gap of
  // -0.3 still speeds up, while -0.1 is less than the 0.2 about to be turned and slows it.
  myTurnRate += e < -0.5f * myTurnRate ? locStep : -locStep;
  myHeading += myTurnRate * aFrameTime;
}

// Moves the copter by one frame: look ahead, choose a heading, turn, set the speed, find the
// height, move, then lean. Speed and heading are worked on in v and h and stored back near the
// end, so the members hold last frame's values until then.
void ZAR_CopterMover::UpdatePositionState(float aFrameTime)
{
  const float dt = aFrameTime;
  const float locMax = UnitMaxSpeed();
  float v = myCurrentSpeed;
  float h = myHeading;
  // 1.
  const float gx = myDestination.x - myPosition.x;
  const float gz = myDestination.z - myPosition.z;
  const float locDistance = std::sqrt(gx * gx + gz * gz);
  const float hd = myMovementHandler ? myMovementHandler->DesiredHeading() : 100.0f;
  const bool locValid = std::fabs(hd) < 10.0f;
  // The course is taken towards a spline point 25 units on, not the nearest one, which smooths the
  // path.
  const KC_Vector3f locAhead = mySpline.AdvanceAlong(myPosition, 25.0f);
  const KC_Vector3f D = locAhead - myPosition;
  const float locDirHeading = PlaneHeading(Normalised(D));
  // 2.
  const float T = v != 0.0f ? locDistance / v : locDistance;
  // 3.
  float hb = h;
  // An engaged target outranks a wanted heading, and that outranks the course. If none applies,
  // the present heading is kept. The aim is also passed to the movement handler as its static
  // heading.
  if (const ZAR_MultipleShooter* locWeapons = EngagingWeapons())
  {
    const KC_Vector3f locAim = locWeapons->GetTargetPosition() - myPosition;
    hb = Wrapped(KM_AngleUtils::VectorToAngle(locAim.x, locAim.z));
    if (myMovementHandler)
      myMovementHandler->SetStaticHeading(hb, true);
  }
  else if (locValid && (!myTurnFlag || locDistance < myValues.myTurnToTargetDistance))
    hb = hd;
  else if (myTurnFlag && mySpline.GetCurrentIndex() < ZAR_MovementSpline::NUM_WAYPOINTS)
    hb = locDirHeading + (myMoveBackwardsFlag ? KM_AngleUtils::PIf : 0.0f);
  // 4.
  KC_Vector3f n(0.0f, 0.0f, 0.0f);
  const float locPlaneSquared = D.x * D.x + D.z * D.z;
  if (locPlaneSquared > 0.00001f)
  {
    const float locLength = std::sqrt(locPlaneSquared);
    // Made unit length in the plane, so that a climb doesn't take away from the ground speed.
    n = KC_Vector3f(D.x / locLength, 0.0f, D.z / locLength);
  }
  // 5.
  const float a1 = Gap(locDirHeading, h);
  const float a2 = Gap(locDirHeading, PlaneHeading(myVelocity));
  // 6.
  const float e = WrappedSigned(h - hb);
  const float locTurnStep = myValues.myTurningAcceleration * dt;
  myTurnRate += e < -0.5f * myTurnRate ? locTurnStep : -locTurnStep;
  const float locStep = myTurnRate * dt;
  // A step larger than the remaining gap would swing past, so the heading is set exactly and the
  // turn rate cleared.
  if (std::fabs(locStep) > std::fabs(e))
  {
    myTurnRate = 0.0f;
    h = hb;
  }
  else
    h += locStep;
  h = Wrapped(h);
  // 7.
  const KC_Vector3f locToEnd = mySpline.EndPoint() - myPosition;
  const KC_Vector3f locRotated(locToEnd.x * std::cos(h) - locToEnd.z * std::sin(h), locToEnd.y,
                               locToEnd.x * std::sin(h) + locToEnd.z * std::cos(h));
  // How far the spline's end lies to the side of the nose: 0 straight ahead, near 1 or -1 abeam.
  // The banks below scale with it.
  const float s = Normalised(locRotated).x;
  // 8.
  const float locSlack = T - std::sqrt(locDistance / myValues.myMovingAcceleration);
  // 9.
  const float acc = myValues.myMovingAcceleration;
  // Picks one of three: a brake run, speeding up, or slowing down. The slack compares the time
  // left with the root of distance over acceleration. With acceleration 4, 100 units at speed 10
  // give 10 - 5, so it may speed up; 16 units give 1.6 - 2, so it slows.
  if (mySpline.GetCurrentWaypoint().myBrakeFlag)
  {
    v -= 2.0f * acc * dt;
    if (v < 0.0f)
      v = 0.1f;
    // The brake run ends at speed 1 and not at 0, because the floor of 0.1 above would never let
    // the speed reach 0.
    if (v <= 1.0f)
      mySpline.SkipBrakeRun();
    if (a1 > 2.5f)
      myTargetPitch = myValues.myMaxPitch;
    else if (a1 < 0.5f)
      myTargetPitch = -myValues.myMaxPitch;
    // Clamped to 0.7 in step 13, so even a side share of 0.007 asks for the full bank.
    myTargetBank = s * -100.0f;
  }
  else if (locSlack > 0.0f && v <= myDesiredSpeed &&
           !(std::fabs(e) > 0.4f && myTurnFlag && v > 0.5f * myDesiredSpeed) && !(locAhead.y - 2.0f > myPosition.y) &&
           !(a2 > 0.4f && v > 0.5f * myDesiredSpeed))
  {
    v += acc * dt;
    myTargetBank = locMax > 0.0f ? myValues.myMaxBank * s * -2.0f * v / locMax : 0.0f;
    if (v > myDesiredSpeed)
    {
      v = myDesiredSpeed;
      myTargetPitch = myValues.myMaxPitch * (a1 > 1.5f ? -0.5f : 0.5f);
    }
    else
      myTargetPitch = a1 > 1.5f ? -myValues.myMaxPitch : myValues.myMaxPitch;
  }
  else
  {
    v -= acc * dt;
    if (v < 0.0f)
      v = 0.1f;
    // Slowing because of a sharp turn, a climb or too much speed leaves the lean targets as they
    // were; only a copter short of time to stop leans against its flight.
    if (locSlack <= 0.0f)
    {
      const float locRatio = myDesiredSpeed > 0.0f ? std::fmin(1.0f, v / myDesiredSpeed) : 1.0f;
      myTargetPitch = myValues.myMaxPitch * locRatio * (a1 > 1.5f ? 1.0f : -1.0f);
      myTargetBank = locMax > 0.0f ? myValues.myMaxBank * s * v / locMax : 0.0f;
    }
  }
  myCurrentSpeed = v;
  // 10.
  float locBase = myValues.myMinMovingHeight;
  float locRange = myValues.myMaxMovingHeight - myValues.myMinMovingHeight;
  // Near the destination, or when strafing, the copter comes down to idle height and looks for a
  // slot within 12 units above it.
  if (locDistance < myValues.myTurnToTargetDistance || !myTurnFlag)
  {
    locBase = myValues.myMinIdleHeight;
    locRange = 12.0f;
  }
  const float Y = AirCellHeight(locBase, locRange);
  // 11.
  float& w = myVerticalSpeed;
  const float hs = myValues.myHeightSpeed;
  // Looks one second ahead: at height 10 with 20 wanted and a climb of 4 it climbs faster, but at
  // 17 it would reach 21, so the climb is eased off.
  if (myPosition.y > Y && myPosition.y + w > Y)
    w = std::fmax(w - hs * dt, -hs);
  else if (myPosition.y < Y && myPosition.y + w < Y)
    w = std::fmin(w + hs * dt, hs);
  else if (w > 0.0f)
    w -= hs * dt;
  else if (w < 0.0f)
    w += hs * dt;
  // 12.
  if (mySpline.GetCurrentIndex() >= ZAR_MovementSpline::NUM_WAYPOINTS)
  {
    // With the spline used up, the destination takes the slot's height. Inside 0.2 the copter is
    // set right on it, which lets IsAtDestination pass its tighter limit of 0.1.
    myDestination.y = Y;
    if ((myDestination - myPosition).Length() < 0.2f)
    {
      myPosition = myDestination;
      myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
      myCurrentSpeed = 0.0f;
    }
    else
    {
      const KC_Vector3f locOld = myPosition;
      KM_LerpUtils::LinearPosition2D(KC_Vector3f(locAhead.x, myPosition.y, locAhead.z), myPosition, v * dt);
      myPosition.y += w * dt;
      // Taken from the distance really covered, and zero for a frame of no length.
      myVelocity = dt > 0.0f ? (myPosition - locOld) * (1.0f / dt) : KC_Vector3f(0.0f, 0.0f, 0.0f);
    }
  }
  else
  {
    myVelocity = KC_Vector3f(v * n.x, w, v * n.z);
    myPosition = myPosition + myVelocity * dt;
  }
  // 13.
  myTargetBank = Clamp(myTargetBank, -0.7f, 0.7f);
  const float locPitchSum = myPitch + myPitchRate;
  const float ps = myValues.myPitchSpeed * dt;
  // The rate is steered by where the pitch would be in one second, so the nose begins to ease
  // before it reaches its target.
  if (myTargetPitch > locPitchSum)
    myPitchRate += ps;
  else if (myTargetPitch < locPitchSum)
    myPitchRate -= ps;
  else if (myPitch > 0.0f)
    myPitchRate -= ps;
  else if (myPitch < 0.0f)
    myPitchRate += ps;
  myPitch += myPitchRate * dt;
  // Closes a share of the gap, capped at 1 so that it can't pass the target bank.
  myBank += std::fmin(1.0f, KI_Time::ourElapsedTime * myValues.myBankSpeed * dt) * (myTargetBank - myBank);
  // 14.
  myHeading = Wrapped(h);
  myLookHeading = myHeading;
}
