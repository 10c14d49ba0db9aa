/*
 * Carries a unit's move orders from target to path to steps: MoveToTarget asks the path handler
 * for a path and gives the unit mover its first waypoint, Update feeds it further waypoints, and
 * Arrived or Halt ends the order and tells the players. myHasTargetFlag marks a running order. A
 * null myUnitMover means that the record's kind could not be built, and orders are then refused.
 * ZAR_PredictedMovementHandler runs a mover of its own on the main handler's path and borrows its
 * target; Synchronise brings it back in line.
 */
#include "zar_movementhandler.h"

#include "kc_stringutils.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_random.h"
#include "syco_unittype.h"
#include "zar_abstractunitmover.h"
#include "zar_game.h"
#include "zar_carmover.h"
#include "zar_coptermover.h"
#include "zar_infantrymover.h"
#include "zar_steeringmover.h"
#include "zar_vehiclemover.h"
#include "zar_pathhandler.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitmovertarget.h"
#include "zar_unitrelation.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

SYCO_DEFINE_PERSISTENT(ZAR_MovementHandler)

namespace
{
  // A static heading of this or more means none.
  const float locNoHeading = 95.0f;

  struct Kind
  {
    const char* myRecordType;
    // A negative number sends GetPathTypeForRecord to the record's own "myPathType" member.
    int myPathType;
  };
  const Kind locKinds[] = {
    {"VehicleMover", 1}, {"TankMover", 1}, {"AmphibiousTankMover", 2}, {"InfantryMover", 0},
    {"CopterMover", 3},  {"SteeringMover", 4}, {"PythonMover", -1},
  };

  // A function-local table is built on first use, so a registration made during the static
  // initialisation of another source file finds it ready. The keys are hashes of the record type
  // names.
  std::map<uint32_t, ZAR_MovementHandler::UnitMoverMaker>& Makers()
  {
    // The kinds this server builds.
    static std::map<uint32_t, ZAR_MovementHandler::UnitMoverMaker> locMakers = {
      {KC_Adler32Hash("InfantryMover"), &ZAR_InfantryMover::Make},
      {KC_Adler32Hash("TankMover"), &ZAR_VehicleMover::MakeTank},
      {KC_Adler32Hash("VehicleMover"), &ZAR_CarMover::Make},
      {KC_Adler32Hash("SteeringMover"), &ZAR_SteeringMover::Make},
      {KC_Adler32Hash("CopterMover"), &ZAR_CopterMover::Make},
      {KC_Adler32Hash("AmphibiousTankMover"), &ZAR_VehicleMover::MakeAmphibious},
    };
    return locMakers;
  }

  float Now() { return KI_Time::ourCurrentTime; }

  // Squared and without height, so limits are squares too: the 0.5 in MoveToTarget is about 0.71
  // units on the ground.
  float PlaneSquared(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float locX = a.x - b.x;
    const float locZ = a.z - b.z;
    return locX * locX + locZ * locZ;
  }

  // The gap of two headings the shorter way round.
  float HeadingGap(float a, float b)
  {
    float locDiff = std::fmod(a - b, KM_AngleUtils::TWO_PIf);
    if (locDiff < 0.0f)
      locDiff += KM_AngleUtils::TWO_PIf;
    return locDiff > KM_AngleUtils::PIf ? KM_AngleUtils::TWO_PIf - locDiff : locDiff;
  }

  ZAR_PlayerContainer* Players(ZAR_UnitContainer* someUnits)
  {
    ZAR_Game* locGame = someUnits ? someUnits->GetGame() : nullptr;
    return locGame ? &locGame->GetPlayers() : nullptr;
  }
}

// Gives back the maker registered before, or null, so that a caller can restore it later. A null
// maker takes the kind off the table.
ZAR_MovementHandler::UnitMoverMaker ZAR_MovementHandler::RegisterUnitMoverKind(const char* aRecordType,
                                                                             UnitMoverMaker aMaker)
{
  const uint32_t locHash = KC_Adler32Hash(aRecordType);
  auto it = Makers().find(locHash);
  UnitMoverMaker locOld = it != Makers().end() ? it->second : nullptr;
  if (aMaker)
    Makers()[locHash] = aMaker;
  else
    Makers().erase(locHash);
  return locOld;
}

bool ZAR_MovementHandler::HasUnitMoverKind(const Zek* aRecord)
{
  // Both tests are needed: a "PythonMover" record can name a path type and still have no maker in
  // the starting table.
  return aRecord && GetPathTypeForRecord(aRecord) >= 0 && Makers().count(aRecord->GetTypeHash()) > 0;
}

int ZAR_MovementHandler::GetPathTypeForRecord(const Zek* aRecord)
{
  if (!aRecord)
    return -1;
  const uint32_t locHash = aRecord->GetTypeHash();
  for (const Kind& k : locKinds)
  {
    if (KC_Adler32Hash(k.myRecordType) != locHash)
      continue;
    if (k.myPathType >= 0)
      return k.myPathType;
    // The match is exact and the place in the list is the path type: "HELICOPTERS" gives 3, the
    // number "CopterMover" has above. A missing or unknown name gives -1.
    const char* locName = aRecord->GetMemberValue("myPathType", 0);
    const char* const locNames[] = {"INFANTRY", "VEHICLES", "AMPHIBIANS", "HELICOPTERS", "STEERING_VEHICLES"};
    for (int i = 0; i < 5; ++i)
      if (locName && std::strcmp(locName, locNames[i]) == 0)
        return i;
    return -1;
  }
  return -1;
}

ZAR_MovementHandler::ZAR_MovementHandler(uint32_t aKey, uint32_t aComponentKey, ZAR_Unit* aUnit,
                                         ZAR_UnitContainer* someUnits, const Zek* aRecord,
                                         ZAR_PathHandler* aPathHandler)
  : SYCO_Persistent<ZAR_MovementHandler>(aKey),
    myUnit(aUnit),
    myUnits(someUnits),
    myComponentKey(aComponentKey),
    myStopCheckTime(Now()),
    myTarget(nullptr),
    myDynamicStopFlag(false),
    myHasTargetFlag(false),
    myMovementIsDynamicFlag(false),
    myTurnToTargetFlag(false),
    myOptimizePathOverrideFlag(false),
    myIsMovingFlag(false),
    myOriginalSpeed(0.0f),
    myStaticHeading(0.0f),
    myLastUpdatedTime(0.0f),
    myUnitMover(nullptr),
    myPathHandler(aPathHandler)
{
  const int locPathType = GetPathTypeForRecord(aRecord);
  // A path handler passed in is used as it is, which is how a predicted handler shares the main
  // one's. An unknown path type falls back to 0, so there is a path handler even when no mover
  // gets built.
  if (!myPathHandler)
    myPathHandler = new ZAR_PathHandler(aKey, aUnit, locPathType < 0 ? 0 : locPathType);
  const KC_Vector3f locStart = aUnit ? aUnit->GetPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  auto it = aRecord ? Makers().find(aRecord->GetTypeHash()) : Makers().end();
  if (locPathType < 0)
    KC_ERROR("ZAR_MovementHandler::ZAR_MovementHandler(): the record is no mover record, or names no path type");
  else if (it == Makers().end())
    KC_ERROR("ZAR_MovementHandler::ZAR_MovementHandler(): no unit mover of the record's kind is built");
  else
    myUnitMover = it->second(aKey, aUnit, aRecord, myPathHandler, locStart, someUnits);
  AddMemoryMember("myDynamicStopFlag", &myDynamicStopFlag, 1);
  AddMemoryMember("myHasTargetFlag", &myHasTargetFlag, 1);
  AddMemoryMember("myMovementIsDynamicFlag", &myMovementIsDynamicFlag, 1);
  AddMemoryMember("myTurnToTargetFlag", &myTurnToTargetFlag, 1);
  AddMemoryMember("myOptimizePathOverrideFlag", &myOptimizePathOverrideFlag, 1);
  AddMemoryMember("myIsMovingFlag", &myIsMovingFlag, 1);
  AddMemoryMember("myOriginalSpeed", &myOriginalSpeed, 4);
  AddMemoryMember("myStaticHeading", &myStaticHeading, 4);
  AddTimeMember("myLastUpdatedTime", myLastUpdatedTime);
  // Loading comes last because LoadMembers fills the addresses registered above. myStopCheckTime
  // is not among them and starts at the present time.
  if (SYCO_PersistenceManager::IsLoading())
    LoadMembers();
}

ZAR_MovementHandler::~ZAR_MovementHandler()
{
  delete myPathHandler;
  delete myTarget;
  delete myUnitMover;
}

bool ZAR_MovementHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  if (!myTarget)
    return true;
  SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(myTarget->GetTargetTypeName(), 1);
  if (!locMember)
    return false;
  locMember->AddParameter("key", myTarget->GetTargetKey());
  return true;
}

bool ZAR_MovementHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  const char* locType = aMember.myTypeName.GetString();
  const uint32_t locKey = (uint32_t)aMember.GetParameterValueInt("key");
  ZAR_UnitMoverTarget* locTarget = nullptr;
  if (std::strcmp(locType, "ZAR_UnitUnitMoverTarget") == 0)
    locTarget = new ZAR_UnitUnitMoverTarget(locKey, myUnits);
  else if (std::strcmp(locType, "ZAR_PositionUnitMoverTarget") == 0)
    locTarget = new ZAR_PositionUnitMoverTarget(locKey);
  else
    return false;
  // An unknown type name has returned by now, so it leaves the present target in place.
  delete myTarget;
  myTarget = locTarget;
  return true;
}

uint32_t ZAR_MovementHandler::NextTargetKey() const
{
  // Two keys take turns, so a new target can be made while the old one still holds its key:
  // component key 7 gives 14, or 15 while the present target has 14.
  const uint32_t locKey = 2u * myComponentKey;
  return myTarget && myTarget->GetTargetKey() == locKey ? locKey + 1u : locKey;
}

float ZAR_MovementHandler::StateSpeedFactor() const
{
  const ZAVO_State* locState = myUnit ? myUnit->GetCurrentState() : nullptr;
  return locState ? locState->GetMovementSpeedMultiplier() : 1.0f;
}

void ZAR_MovementHandler::SendUnitStopped()
{
  if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
    locPlayers->UnitStopped(myUnit ? myUnit->GetId() : 0xFFFF);
}

float ZAR_MovementHandler::DesiredHeading() const
{
  // During a forced turn the bearing of the waypoint wins over the static heading.
  // ZAR_InfantryMover turns towards the result, and Synchronise stores it as the predicted static
  // heading.
  if (myUnitMover && myUnitMover->IsForceTurning())
  {
    const KC_Vector3f& p = myUnitMover->GetPosition();
    const KC_Vector2f& w = myUnitMover->GetCurrentWaypoint();
    return KM_AngleUtils::VectorToAngle(w.x - p.x, w.y - p.z);
  }
  return myStaticHeading;
}

float ZAR_MovementHandler::TargetHeading()
{
  if (myHasTargetFlag && myTarget && myTarget->Resolve() && myTarget->IsObjectTarget())
    return myTarget->GetHeading();
  return myStaticHeading;
}

bool ZAR_MovementHandler::MoveToTarget(ZAR_UnitMoverTarget* aTarget, float aFinalHeading, float aSpeed,
                                       bool aBackwardsFlag, int16_t aPathTypeOverride, int aPathOption)
{
  // aTarget belongs to the handler from the call on: each refusal and the near-goal case delete
  // it, and success stores it in myTarget. The caller must not delete it.
  if (!myUnitMover || !aTarget)
  {
    delete aTarget;
    return false;
  }
  if (myUnit && myUnit->IsImmovable())
  {
    delete aTarget;
    Halt(false);
    return false;
  }
  const KC_Vector3f locGoal = aTarget->GetPosition();
  const KC_Vector3f locFrom = myUnitMover->GetPosition();
  if (PlaneSquared(locGoal, locFrom) < 0.5f)
  {
    delete aTarget;
    // Halt clears myTurnToTargetFlag, so the final heading is set after it. Halt also sends
    // nothing without a running order, so the stop is sent here as well.
    Halt(true);
    myStaticHeading = aFinalHeading;
    myTurnToTargetFlag = aFinalHeading < locNoHeading;
    SendUnitStopped();
    return true;
  }
  if (!myPathHandler->IsPassable(locGoal) ||
      !myPathHandler->RequestPath(locGoal, locFrom, aPathTypeOverride, aPathOption))
  {
    // Deleted before Halt, which may make a stop target under the key this one holds.
    delete aTarget;
    Halt(false);
    return false;
  }
  delete myTarget;
  myTarget = aTarget;
  myUnitMover->SetBrake(false);
  // Kept without the state's factor, so that SlowDown and BrakeCheck can apply the factor of the
  // moment: an order of 10 in a state of 0.5 starts at 5.
  myOriginalSpeed = aSpeed;
  myStaticHeading = aFinalHeading;
  myTurnToTargetFlag = aFinalHeading < locNoHeading;
  const KC_Vector3f locFirst = myPathHandler->GetNextWaypoint(locFrom, locGoal, true);
  myUnitMover->NewMoveOrder(locGoal, locFirst, aSpeed * StateSpeedFactor(), aBackwardsFlag);
  myHasTargetFlag = true;
  myIsMovingFlag = true;
  myUnitMover->SetForceTurn(false);
  return true;
}

// An immediate halt ends the order here. Otherwise the order stays open with a position target at
// the stopping place, and a later Update closes it through Arrived once the mover reports its
// destination reached. The answer is false in each case, so it does not tell whether an order was
// running.
bool ZAR_MovementHandler::Halt(bool anImmediateFlag)
{
  if (!myHasTargetFlag || !myUnitMover)
    return false;
  delete myTarget;
  myTarget = nullptr;
  if (anImmediateFlag)
  {
    myIsMovingFlag = false;
    myUnitMover->Stop();
    myHasTargetFlag = false;
    myPathHandler->ReleasePath();
  }
  else
  {
    const KC_Vector3f locStop = myUnitMover->Stop();
    ZAR_PositionUnitMoverTarget* locTarget = new ZAR_PositionUnitMoverTarget(2u * myComponentKey);
    const float locRadius = myUnit && myUnit->GetType() ? myUnit->GetType()->GetRadius() : 0.0f;
    locTarget->Init(locStop, 100.0f, locRadius);
    myTarget = locTarget;
    myPathHandler->ReleasePath();
  }
  SendUnitStopped();
  myTurnToTargetFlag = false;
  if (myUnits && myUnit)
    myUnits->GetRelations().RemoveRelations(5, myUnit, nullptr);
  return false;
}

bool ZAR_MovementHandler::IsTurningToTarget()
{
  if (myHasTargetFlag || !myUnitMover || myUnitMover->IsBraking() || !myTurnToTargetFlag)
    return false;
  // The query also clears the request once the body is within 0.001 radians, so later calls answer
  // false until a new heading is asked for. The turn waits for the order to end, hence the test of
  // myHasTargetFlag above.
  if (HeadingGap(myUnitMover->GetHeading(), TargetHeading()) < 0.001f)
    myTurnToTargetFlag = false;
  return myTurnToTargetFlag;
}

void ZAR_MovementHandler::Halted()
{
  if (myUnitMover)
    myUnitMover->IsAtDestination();
  if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
    locPlayers->MoverHalted(myUnit ? myUnit->GetId() : 0xFFFF);
}

bool ZAR_MovementHandler::Arrived()
{
  if (!myTarget)
    KC_ERROR("ZAR_MovementHandler::Arrived(): no target");
  // Unlike Halt, this leaves myTurnToTargetFlag alone, so the final heading given with the order
  // is turned to after arrival.
  SendUnitStopped();
  myPathHandler->ReleasePath();
  myHasTargetFlag = false;
  myIsMovingFlag = false;
  delete myTarget;
  myTarget = nullptr;
  return true;
}

void ZAR_MovementHandler::SlowDown(float aSpeedFactor, float aDelay)
{
  // The earliest time at which BrakeCheck may undo the slow-down. A delay of 0 asks for a random
  // one of 0.25 seconds or more.
  myStopCheckTime = Now() + (aDelay != 0.0f ? aDelay : 0.25f + 0.5f * SYCO_Random::GetFloat());
  if (!myUnitMover)
    return;
  if (aSpeedFactor > 0.0f)
  {
    const float locSpeed = myOriginalSpeed * StateSpeedFactor() * aSpeedFactor;
    // With an order of 10, a state factor of 0.5 and a slow-down of 0.1 the product is 0.5, which
    // is raised to 1 so that the unit keeps moving.
    myUnitMover->SetDesiredSpeed(locSpeed > 1.0f ? locSpeed : 1.0f);
    return;
  }
  myUnitMover->SetCurrentSpeed(0.0f);
  myUnitMover->SetVelocity(KC_Vector3f(0.0f, 0.0f, 0.0f));
  // Tested before SetBrake(true), so repeated calls during one stop send a single halt message.
  // Update repeats the call in each step spent beside a followed unit.
  if (!myUnitMover->IsBraking())
  {
    if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
      locPlayers->MoverHalted(myUnit ? myUnit->GetId() : 0xFFFF);
  }
  myUnitMover->SetBrake(true);
}

bool ZAR_MovementHandler::BrakeCheck()
{
  if (!myUnitMover)
    return false;
  bool locChanged = false;
  const float locCruise = myOriginalSpeed * StateSpeedFactor();
  // A changed state factor also makes the desired speed differ from the cruise speed, so the new
  // speed is picked up here once the hold is over.
  if (Now() > myStopCheckTime && (myUnitMover->IsBraking() || myUnitMover->GetDesiredSpeed() != locCruise))
  {
    if (myUnitMover->IsBraking())
    {
      if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
        locPlayers->MoverIsMoving(myUnit ? myUnit->GetId() : 0xFFFF, myUnit ? myUnit->GetOwnerInterface() : nullptr,
                                  myUnitMover->GetDestination(), myUnitMover->GetHeading(), 0);
    }
    myUnitMover->SetBrake(false);
    myUnitMover->SetVelocity(KC_Vector3f(0.0f, 0.0f, 0.0f));
    myUnitMover->SetDesiredSpeed(locCruise);
    locChanged = true;
  }
  if (myUnitMover->IsForceTurning())
  {
    const KC_Vector3f& p = myUnitMover->GetPosition();
    const KC_Vector2f& w0 = myUnitMover->GetCurrentWaypoint();
    // The waypoint is refreshed first, because the forced turn ends only when the direction is
    // within 0.001 radians of its bearing. The unit then sets off from speed zero.
    const KC_Vector3f locWaypoint = myPathHandler->GetOptimisedWaypoint(p, KC_Vector3f(w0.x, 0.0f, w0.y), true);
    myUnitMover->SetCurrentWaypoint(locWaypoint.x, locWaypoint.z);
    const KC_Vector3f& d = myUnitMover->GetDirection();
    const float locToWaypoint = KM_AngleUtils::VectorToAngle(locWaypoint.x - p.x, locWaypoint.z - p.z);
    if (HeadingGap(locToWaypoint, KM_AngleUtils::VectorToAngle(d.x, d.z)) < 0.001f)
    {
      myUnitMover->SetForceTurn(false);
      myUnitMover->SetCurrentSpeed(0.0f);
      myUnitMover->SetVelocity(KC_Vector3f(0.0f, 0.0f, 0.0f));
      locChanged = true;
    }
  }
  return locChanged;
}

bool ZAR_MovementHandler::ThrottleReplan(float aStepTime)
{
  const float locWhen = Now() + aStepTime;
  // Allows one new path every 2 seconds, measured at the end of the step. After one at 10.0, a
  // time of 11.8 with a step of 0.1 is refused, while 11.95 gives 12.05 and passes.
  if (locWhen < myLastUpdatedTime + 2.0f)
    return false;
  myLastUpdatedTime = locWhen;
  return true;
}

void ZAR_MovementHandler::SetStaticHeading(float aHeading, bool aSetFlag)
{
  if (!aSetFlag)
    return;
  myTurnToTargetFlag = true;
  myStaticHeading = aHeading;
}

void ZAR_MovementHandler::DelayTimers(float someSeconds)
{
  // Both are absolute times, so adding the same seconds keeps the remaining waits unchanged when
  // the clock has moved on by that much.
  myStopCheckTime += someSeconds;
  myLastUpdatedTime += someSeconds;
}

bool ZAR_MovementHandler::Update(float aStepTime, bool aPathTickFlag)
{
  if (!myUnitMover)
    return false;
  // A copy, because the mover's waypoint may change below and the end of the step compares the
  // two.
  const KC_Vector2f locOldWaypoint = myUnitMover->GetCurrentWaypoint();
  bool locChanged = false;
  bool locOptimise = aPathTickFlag;
  if (myOptimizePathOverrideFlag)
  {
    locOptimise = true;
    myOptimizePathOverrideFlag = false;
  }
  if (!myHasTargetFlag || !IsMoving())
  {
    myUnitMover->Update(aStepTime, this);
    return false;
  }
  // A followed unit that moves on: a new path now and then.
  if (myTarget && myTarget->Resolve() && myTarget->IsObjectTarget() && ThrottleReplan(aStepTime))
  {
    const KC_Vector3f locGoal = myTarget->GetPosition();
    const KC_Vector3f locFrom = myUnitMover->GetPosition();
    if (myPathHandler->IsPassable(locGoal) && myPathHandler->RequestPath(locGoal, locFrom, -1, -1))
    {
      locChanged = true;
      // Within 4 units the present order goes on. The new one keeps the current waypoint and the
      // desired speed, so a slow-down stays in force.
      if ((locGoal - locFrom).Length() > 4.0f)
      {
        const KC_Vector2f& w = myUnitMover->GetCurrentWaypoint();
        myUnitMover->NewMoveOrder(locGoal, KC_Vector3f(w.x, 0.0f, w.y), myUnitMover->GetDesiredSpeed(), false);
      }
    }
  }
  {
    const KC_Vector3f& p = myUnitMover->GetPosition();
    const KC_Vector2f& w = myUnitMover->GetCurrentWaypoint();
    const KC_Vector3f locCurrent(w.x, 0.0f, w.y);
    if (myUnitMover->IsAtWaypoint())
    {
      const KC_Vector3f locNext = myPathHandler->GetNextWaypoint(p, locCurrent, true);
      myUnitMover->SetCurrentWaypoint(locNext.x, locNext.z);
    }
    else if (locOptimise)
    {
      const KC_Vector3f locNext = myPathHandler->GetOptimisedWaypoint(p, locCurrent, true);
      myUnitMover->SetCurrentWaypoint(locNext.x, locNext.z);
    }
  }
  // Reaching a followed unit is a hold and not an arrival: the order stays, and the unit walks on
  // when the other moves away and the hold runs out.
  if (myTarget && myTarget->Resolve() && myTarget->IsObjectTarget() && myTarget->IsReachedBy(myUnit))
    SlowDown(0.0f, 0.0f);
  myUnitMover->Update(aStepTime, this);
  const KC_Vector2f& locNewWaypoint = myUnitMover->GetCurrentWaypoint();
  if (locNewWaypoint.x != locOldWaypoint.x || locNewWaypoint.y != locOldWaypoint.y)
    locChanged = true;
  if (myUnitMover->IsAtDestination() && (!myTarget || !myTarget->IsObjectTarget()))
  {
    Arrived();
    return true;
  }
  // The followed unit is gone. Halt(false) puts a position target at the stopping place, so a
  // later Update can end the order as an arrival.
  if (myTarget && myTarget->IsObjectTarget() && !myTarget->Resolve())
  {
    Halt(false);
    locChanged = true;
  }
  return locChanged;
}

// ---- Predictions ----------------------------------------------------------------------------

ZAR_PredictedMovementHandler::ZAR_PredictedMovementHandler(uint32_t aKey, ZAR_MovementHandler* aMain,
                                                           const Zek* aRecord)
  : ZAR_MovementHandler(aKey, aMain->GetComponentKey(), aMain->GetUnit(), aMain->GetUnits(), aRecord,
                        aMain->GetPathHandler()),
    myMain(aMain)
{
  for (Snapshot& s : mySnapshots)
  {
    // All-ones bytes: no snapshot taken yet.
    const uint32_t locBits = 0xFFFFFFFFu;
    // As an IEEE float this pattern is a NaN, which is unequal even to itself, so an empty
    // snapshot cannot be found by comparing with ==.
    float locAllOnes = 0.0f;
    std::memcpy(&locAllOnes, &locBits, 4);
    s.myPosition = KC_Vector3f(locAllOnes, locAllOnes, locAllOnes);
    s.myPreviousPosition = s.myPosition;
    s.myDirection = s.myPosition;
    s.myMovingFlag = false;
    s.myBrakeFlag = false;
    s.myForceTurnFlag = false;
    s.myHeading = 0.0f;
    s.myTime = 0.0f;
  }
}

// The base destructor runs next and deletes what its pointers still hold; with these two cleared,
// only the predicted mover goes.
ZAR_PredictedMovementHandler::~ZAR_PredictedMovementHandler()
{
  // Both belong to the main handler.
  myTarget = nullptr;
  myPathHandler = nullptr;
}

// Writes nothing and reports success, since the main handler saves the target; Synchronise fetches
// it again.
bool ZAR_PredictedMovementHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  (void)aLump;
  return true;
}

bool ZAR_PredictedMovementHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  (void)aMember;
  return true;
}

bool ZAR_PredictedMovementHandler::Update(float aStepTime, bool aPathTickFlag)
{
  if (!myUnitMover)
    return false;
  if (myHasTargetFlag)
  {
    const KC_Vector3f& p = myUnitMover->GetPosition();
    const KC_Vector2f& w = myUnitMover->GetCurrentWaypoint();
    const KC_Vector3f locCurrent(w.x, 0.0f, w.y);
    if (myUnitMover->IsAtWaypoint())
    {
      const KC_Vector3f locNext = myPathHandler->GetNextWaypoint(p, locCurrent, false);
      myUnitMover->SetCurrentWaypoint(locNext.x, locNext.z);
    }
    else if (aPathTickFlag)
    {
      const KC_Vector3f locNext = myPathHandler->GetOptimisedWaypoint(p, locCurrent, false);
      myUnitMover->SetCurrentWaypoint(locNext.x, locNext.z);
    }
  }
  const bool locResult = myUnitMover->Update(aStepTime, this);
  return myHasTargetFlag ? false : locResult;
}

bool ZAR_PredictedMovementHandler::IsMoving()
{
  if (!myHasTargetFlag)
    return false;
  // The query also closes the order: on arrival it still answers true once, then false from the
  // next call on.
  if (myUnitMover && myUnitMover->IsAtDestination())
    Arrived();
  return true;
}

bool ZAR_PredictedMovementHandler::Halt(bool anImmediateFlag)
{
  if (!myHasTargetFlag || !myUnitMover)
    return false;
  // The target is borrowed, so it is cleared and not deleted. The path is not released either, as
  // the main handler may still be following it.
  myTarget = nullptr;
  myUnitMover->Stop();
  if (anImmediateFlag)
  {
    myIsMovingFlag = false;
    myHasTargetFlag = false;
  }
  myTurnToTargetFlag = false;
  return false;
}

// Leaves the target and the path to the main handler and tells the players nothing. A static
// heading below 95 asks for a turn, so one of 100 asks for none.
bool ZAR_PredictedMovementHandler::Arrived()
{
  myHasTargetFlag = false;
  myTurnToTargetFlag = myStaticHeading < locNoHeading;
  return true;
}

// The borrowed target pointer holds only until the main handler deletes or replaces its target, so
// this has to run again after such a change before the target is used here.
void ZAR_PredictedMovementHandler::Synchronise(bool aLoadingFlag)
{
  // The target is the main handler's: never deleted here.
  myTarget = myMain->GetTarget();
  myHasTargetFlag = myMain->HasTarget();
  myStaticHeading = myMain->DesiredHeading();
  // While loading, the predicted mover keeps its own state and is not overwritten with the main
  // one's.
  if (!aLoadingFlag && myUnitMover && myMain->GetUnitMover())
    myUnitMover->CopyFrom(*myMain->GetUnitMover());
  myStopCheckTime = myMain->GetStopCheckTime();
  const ZAR_AbstractUnitMover* locMover = myMain->GetUnitMover();
  if (!locMover)
    return;
  for (Snapshot& s : mySnapshots)
  {
    // Each snapshot gets the same values, so no earlier prediction remains in the history.
    s.myPosition = locMover->GetPosition();
    s.myPreviousPosition = locMover->GetPosition();
    s.myDirection = locMover->GetDirection();
    s.myMovingFlag = myMain->IsMoving();
    s.myBrakeFlag = locMover->IsBraking();
    s.myForceTurnFlag = locMover->IsForceTurning();
    s.myHeading = locMover->GetHeading();
    s.myTime = Now();
  }
}
