/*
 * Carries a move order from the call to the unit's frame: MoveToPosition() and MoveToUnit() build
 * a target, MoveToTarget() hands it to the handler, and ParasiteUpdate() steps the handler and
 * copies the unit mover's pose to the host. The unit mover holds the working position and
 * headings; the host's position wins when the two differ at the start of a driving or idle tick.
 * Changes made here to the handler or the unit mover are mostly followed by
 * SynchronisePredictions(), so that the two predictions start from the same state. Times are
 * absolute values of the game clock, which is why DelayTimers() has to shift them.
 */
#include "zar_mover.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_persistencemanager.h"
#include "syco_ticker.h"
#include "syco_unittype.h"
#include "zar_abstractunitmover.h"
#include "zar_game.h"
#include "zar_movementhandler.h"
#include "zar_pathhandler.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitmovertarget.h"
#include "zar_unitrelation.h"
#include "zavai_path.h"
#include "zavg_pathmanager.h"
#include "zavo_edgetriangle.h"
#include "zavo_hull.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>
#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAR_Mover)

namespace
{
  // The state machine's move input.
  const int locMoveInput = 6;

  float Now() { return KI_Time::ourCurrentTime; }

  // Smallest angle between two headings, from 0 to pi, whichever comes first and however many
  // turns they hold. For 0.1 and 6.2 the remainder is -6.1, a full turn makes it about 0.18; for
  // 6.2 and 0.1 it is 6.1, more than pi, and the other way round is again about 0.18.
  float HeadingGap(float a, float b)
  {
    float locDiff = std::fmod(a - b, KM_AngleUtils::TWO_PIf);
    if (locDiff < 0.0f)
      locDiff += KM_AngleUtils::TWO_PIf;
    return locDiff > KM_AngleUtils::PIf ? KM_AngleUtils::TWO_PIf - locDiff : locDiff;
  }

  // Null without a container or a game, so the senders of player messages test the result and drop
  // the message.
  ZAR_PlayerContainer* Players(ZAR_UnitContainer* someUnits)
  {
    ZAR_Game* locGame = someUnits ? someUnits->GetGame() : nullptr;
    return locGame ? &locGame->GetPlayers() : nullptr;
  }
}

ZAR_Mover* ZAR_Mover::Create(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord, ZAR_UnitContainer* someUnits)
{
  const float locSpeed = ZAR_AbstractUnitMover::RecordMaxSpeed(aRecord);
  // isfinite() keeps out NaN and infinity, which the comparison with zero alone would not both
  // catch.
  if (!aHost || !std::isfinite(locSpeed) || locSpeed <= 0.0f)
  {
    KC_ERROR("ZAR_Mover::Create(): refused a mover record without a positive speed (%g)", (double)locSpeed);
    return nullptr;
  }
  // Asked before anything is allocated; the test after construction covers a kind that is known
  // but whose unit mover still could not be made.
  if (!ZAR_MovementHandler::HasUnitMoverKind(aRecord))
  {
    KC_ERROR("ZAR_Mover::Create(): no unit mover of the record's kind is built");
    return nullptr;
  }
  ZAR_Mover* locMover = new ZAR_Mover(aHost, aKey, aRecord, someUnits);
  if (!locMover->myHandler->HasUnitMover())
  {
    KC_ERROR("ZAR_Mover::Create(): the unit mover could not be made");
    // The destructor frees the handler and both predictions, so a half-built mover leaves nothing
    // behind.
    delete locMover;
    return nullptr;
  }
  return locMover;
}

ZAR_Mover::ZAR_Mover(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord, ZAR_UnitContainer* someUnits)
  : ZAR_UnitParasite(aHost),
    SYCO_Persistent<ZAR_Mover>(aKey),
    myUnits(someUnits),
    myLastUpdateTime(-1.0f),
    myLastDriveTime(-1.0f),
    myHandler(nullptr),
    myPredictions{nullptr, nullptr},
    myResumeMoveStateFlag(false),
    myOrderBackwardsFlag(0),
    myOrderPathType(-1),
    myNumSteps(0)
{
  // Three consecutive keys belong to each mover: key 7 gives 21 for the handler and 22 and 23 for
  // the predictions, and key 8 starts at 24. A fourth keyed part would need a wider block.
  const uint32_t k = GetKey();
  myHandler = new ZAR_MovementHandler(3u * k, k, aHost, someUnits, aRecord);
  if (ZAR_AbstractUnitMover* locMover = myHandler->GetUnitMover())
  {
    // The unit mover takes over the host's headings before WriteUnitFrame() below writes them
    // back; without this the host would be turned to whatever the new unit mover starts with.
    locMover->SetHeading(aHost->GetBodyHeading());
    locMover->SetLookHeading(aHost->GetLookHeading());
  }
  myPredictions[0] = new ZAR_PredictedMovementHandler(3u * k + 1u, myHandler, aRecord);
  myPredictions[1] = new ZAR_PredictedMovementHandler(3u * k + 2u, myHandler, aRecord);
  for (int32_t& v : myPathHull.myGridValues)
    v = -1;
  myPathHull.myCurrentDrivePosition = aHost->GetPosition();
  myPathHull.myPreviousDrivePosition = aHost->GetPosition();
  myPathHull.myValues[0] = myPathHull.myValues[1] = 0.0f;
  myPathHull.myScale = 1.0f;
  myPathHull.myFlags[0] = myPathHull.myFlags[1] = myPathHull.myFlags[2] = false;
  myPathHull.myZero = 0;
  myPathHull.myAgentId = aHost->GetId();
  myPathHull.myRadius = aHost->GetType() ? aHost->GetType()->GetRadius() : 0.0f;
  // The path handler gets a pointer to a member, not a copy of the position, so it sees later
  // changes without a call. The mover therefore must stay at its address and outlive the handler.
  myHandler->GetPathHandler()->SetDrivePosition(&myPathHull.myCurrentDrivePosition);
  if (myHandler->GetUnitMover())
  {
    // Needs the unit mover, because the new path is asked for from its position to its
    // destination.
    if (SYCO_PersistenceManager::IsLoading())
      ReplanLoadedPath();
    WriteUnitFrame();
    if (!SYCO_PersistenceManager::IsLoading())
      SynchronisePredictions();
  }
}

void ZAR_Mover::ReplanLoadedPath()
{
  // The path manager's paths are not part of a save game: a loaded order
  // plans its way again from where the unit stands.
  ZAR_PathHandler* locPaths = myHandler->GetPathHandler();
  ZAVG_PathManager* locManager = ZAVG_PathManager::GetInstance();
  // Nothing to do without a path, or when the path manager still knows the stored id.
  if (!locPaths->HasPath() || (locManager && locManager->GetPath(locPaths->GetPathId())))
    return;
  const ZAR_AbstractUnitMover* m = myHandler->GetUnitMover();
  // Read before ForgetPath(), so the new request asks for the same path type whatever that call
  // resets.
  const int locOverride = locPaths->GetOverridePathType();
  locPaths->ForgetPath();
  // An order that no longer has a target only loses its old path id; no new path is requested.
  if (myHandler->HasTarget())
    locPaths->RequestPath(m->GetDestination(), m->GetPosition(), locOverride, -1);
}

ZAR_Mover::~ZAR_Mover()
{
  // The predictions were built on the handler's pointer, so they go first.
  delete myPredictions[0];
  delete myPredictions[1];
  delete myHandler;
}

ZAR_AbstractUnitMover* ZAR_Mover::GetUnitMover() const
{
  return myHandler->GetUnitMover();
}

// Call this after a change to the handler or the unit mover, or the predictions go on from the
// state before it.
void ZAR_Mover::SynchronisePredictions()
{
  const bool locLoading = SYCO_PersistenceManager::IsLoading();
  myPredictions[0]->Synchronise(locLoading);
  myPredictions[1]->Synchronise(locLoading);
}

// Makes the host's position equal to the unit mover's. ParasiteUpdate() relies on that: a
// difference at the next tick means that something else moved the unit.
void ZAR_Mover::WriteUnitFrame()
{
  const ZAR_AbstractUnitMover* m = GetUnitMover();
  if (m)
    myHost->SetFrame(m->GetPosition(), m->GetHeading(), m->GetLookHeading(), m->GetPitch(), m->GetBank());
}

void ZAR_Mover::SendMoveState()
{
  // Without a transition for the move input, the state stays as it is and no player is told.
  const ZAVO_State::Transition* locTransition = GetStateTransition(myHost, locMoveInput);
  if (!locTransition)
    return;
  ApplyStateInput(myHost, locMoveInput);
  // Read after the input was applied, so the players get the id of the state entered, or 0 without
  // one.
  const ZAVO_State* locState = myHost->GetCurrentState();
  if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
    locPlayers->SetState_Unit(myHost->GetId(), locState ? locState->GetId() : 0u, locTransition->myTransitionTime);
}

// With a state factor of 0.5, a unit mover maximum of 10 and a host factor of 1.2 this is 6. A
// host without a state counts as factor 1.
float ZAR_Mover::GetUnitMaxSpeed() const
{
  const ZAVO_State* locState = myHost->GetCurrentState();
  const float locFactor = locState ? locState->GetMovementSpeedMultiplier() : 1.0f;
  return locFactor * GetMaxSpeed() * myHost->GetMaxSpeedFactor();
}

bool ZAR_Mover::MoveToPosition(const KC_Vector3f& aPosition, float aFinalHeading, float aRange, float aSpeed,
                               bool aBackwardsFlag, int16_t aPathTypeOverride)
{
  (void)aRange;
  // The host may stand on either side of the relation, hence the two lookups. They come before the
  // target is allocated, so a refusal has nothing to free.
  if (myUnits && (myUnits->GetRelations().HasRelation(1, myHost, nullptr) ||
                  myUnits->GetRelations().HasRelation(1, nullptr, myHost)))
    return false;
  ZAR_PositionUnitMoverTarget* locTarget = new ZAR_PositionUnitMoverTarget(myHandler->NextTargetKey());
  locTarget->Init(aPosition, aFinalHeading, myHost->GetType() ? myHost->GetType()->GetRadius() : 0.0f);
  const bool locBackwards = aBackwardsFlag || ShouldReverseTo(aPosition);
  return MoveToTarget(locTarget, aFinalHeading, aSpeed, locBackwards, aPathTypeOverride, -1);
}

// Reverses only if the caller asks; the short-way test of MoveToPosition() is not made for a
// moving goal.
bool ZAR_Mover::MoveToUnit(const ZAR_Unit* aTarget, float aRange, float aSpeed, bool aBackwardsFlag,
                           int16_t aPathTypeOverride)
{
  ZAR_UnitUnitMoverTarget* locTarget = new ZAR_UnitUnitMoverTarget(myHandler->NextTargetKey(), myUnits);
  locTarget->Init(aTarget, aRange);
  return MoveToTarget(locTarget, 100.0f, aSpeed, aBackwardsFlag, aPathTypeOverride, -1);
}

bool ZAR_Mover::MoveToTarget(ZAR_UnitMoverTarget* aTarget, float aFinalHeading, float aSpeed, bool aBackwardsFlag,
                             int16_t aPathTypeOverride, int aPathOption)
{
  float locSpeed = aSpeed;
  // Written as a negated comparison so that NaN also falls back to the maximum. If
  // GetUnitMaxSpeed() is 6 and the unit mover's maximum 10, a request for 5 stays 5, while 8 or 0
  // becomes 10.
  if (!(locSpeed > 0.0f) || locSpeed > GetUnitMaxSpeed())
    locSpeed = GetMaxSpeed();
  if (!myHandler->MoveToTarget(aTarget, aFinalHeading, locSpeed, aBackwardsFlag, aPathTypeOverride, aPathOption))
    return false;
  // Stored only once the handler has accepted, so a refused order leaves the data of the previous
  // one in place.
  myOrderBackwardsFlag = aBackwardsFlag ? 1 : 0;
  myOrderPathType = aPathTypeOverride;
  SynchronisePredictions();
  // A unit carried inside a building takes the order but does not enter the move state.
  const bool locInside = myUnits && myHost->IsCarried(*myUnits) && myHost->IsInsideBuilding();
  if (myHost->GetCurrentState() && !locInside)
  {
    ApplyStateInput(myHost, locMoveInput);
    if (const ZAVO_State::Transition* locTransition = GetStateTransition(myHost, locMoveInput))
    {
      if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
        locPlayers->SetState_Unit(myHost->GetId(), myHost->GetCurrentState()->GetId(),
                                  locTransition->myTransitionTime);
    }
  }
  // The handler can accept an order and hold no target afterwards; then there is no movement to
  // announce.
  if (myHandler->HasTarget())
  {
    // Waypoints lie in the ground plane: the y of the 2D vector is the world's z.
    const KC_Vector2f& w = GetUnitMover()->GetCurrentWaypoint();
    if (ZAR_PlayerContainer* locPlayers = Players(myUnits))
      locPlayers->MoverIsMoving(myHost->GetId(), myHost->GetOwnerInterface(), KC_Vector3f(w.x, 0.0f, w.y),
                                myHandler->DesiredHeading(), 0);
  }
  return true;
}

bool ZAR_Mover::ShouldReverseTo(const KC_Vector3f& aPoint) const
{
  const KC_Vector3f locPosition = myHost->GetPosition();
  const float locX = aPoint.x - locPosition.x;
  const float locZ = aPoint.z - locPosition.z;
  // Compares squares to save the root: an offset of (30, 30) gives 1800 and passes, (40, 40) gives
  // 3200 and is refused.
  if (locX * locX + locZ * locZ > 2500.0f)
    return false;
  if (HeadingGap(KM_AngleUtils::VectorToAngle(locX, locZ), myHost->GetBodyHeading()) <= 2.1991148f)
    return false;
  // The mesh query comes last, so it runs just for points that passed the distance and angle
  // tests.
  return GetPathHandler()->IsDirectlyPassable(aPoint, locPosition);
}

void ZAR_Mover::Stop(bool anImmediateFlag)
{
  myHandler->Halt(anImmediateFlag);
  SynchronisePredictions();
}

// Moves the unit mover alone. A driving or idle tick starts by taking over the host's position, so
// a lasting move needs the host placed as well. An equal position returns early and spares the
// synchronisation.
void ZAR_Mover::SetPosition(const KC_Vector3f& aPoint)
{
  ZAR_AbstractUnitMover* m = GetUnitMover();
  const KC_Vector3f& p = m->GetPosition();
  if (p.x == aPoint.x && p.y == aPoint.y && p.z == aPoint.z)
    return;
  m->SetPosition(aPoint.x, aPoint.y, aPoint.z);
  SynchronisePredictions();
}

void ZAR_Mover::SetHeading(float aHeading)
{
  ZAR_AbstractUnitMover* m = GetUnitMover();
  if (m->GetHeading() == aHeading)
    return;
  m->SetHeading(aHeading);
  SynchronisePredictions();
}

void ZAR_Mover::SetStaticHeading(float aHeading, bool aSetFlag)
{
  myHandler->SetStaticHeading(aHeading, aSetFlag);
}

bool ZAR_Mover::IsMoving() const
{
  return myHandler->IsMoving();
}

ZAR_UnitMoverTarget* ZAR_Mover::GetTarget() const
{
  return myHandler->GetTarget();
}

ZAR_PathHandler* ZAR_Mover::GetPathHandler() const
{
  return myHandler->GetPathHandler();
}

float ZAR_Mover::GetMaxSpeed() const
{
  return GetUnitMover()->GetMaxSpeed();
}

float ZAR_Mover::GetOriginalSpeed() const
{
  return myHandler->GetOriginalSpeed();
}

// Braking and forced turning count as standing still, even if the unit mover still reports a
// speed; GetVelocity() follows the same rule.
float ZAR_Mover::GetCurrentSpeed() const
{
  const ZAR_AbstractUnitMover* m = GetUnitMover();
  return m->IsBraking() || m->IsForceTurning() ? 0.0f : m->GetCurrentSpeed();
}

KC_Vector3f ZAR_Mover::GetVelocity() const
{
  const ZAR_AbstractUnitMover* m = GetUnitMover();
  return m->IsBraking() || m->IsForceTurning() ? KC_Vector3f(0.0f, 0.0f, 0.0f) : m->GetVelocity();
}

int ZAR_Mover::GetPathType() const
{
  return GetPathHandler()->GetActivePathType();
}

ZAVO_EdgeTriangle* ZAR_Mover::GetClosestTriangle(const KC_Vector3f& aPoint) const
{
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  // A path type outside the manager's range, such as -1, ends in null instead of a mesh lookup
  // with a bad index.
  const int locPathType = GetPathType();
  ZAVO_Triangle_Container* locMesh = locMeshes && locPathType >= 0 && locPathType < locMeshes->GetNumPathTypes()
                                       ? locMeshes->GetWalkableMesh(locPathType)
                                       : nullptr;
  return locMesh ? locMesh->GetClosestTriangle(KC_Vector2f(aPoint.x, aPoint.z)) : nullptr;
}

bool ZAR_Mover::IsPassable(const KC_Vector3f& aPoint) const
{
  return GetPathHandler()->IsPassable(aPoint);
}

float ZAR_Mover::GetPathDistance(const KC_Vector3f& aPoint) const
{
  return GetPathHandler()->GetPathLength(aPoint, myHost->GetPosition());
}

// myLastDriveTime is refreshed in each driving tick without braking or forced turning, so the
// difference is the time since the unit last drove. With a last drive at 10.0 and the clock at
// 12.5, 2 seconds gives true and 2.5 gives false.
bool ZAR_Mover::HasBeenStoppedFor(float someSeconds) const
{
  const ZAR_AbstractUnitMover* m = GetUnitMover();
  return (m->IsBraking() || m->IsForceTurning()) && Now() - myLastDriveTime > someSeconds;
}

// True when the unit was halted or its path shortened, false when the hull leaves the way free or
// there is no path. The way is tested from the unit outwards, so the crossing nearest to the unit
// decides.
bool ZAR_Mover::TruncatePathAtObstacle(const ZAVO_Hull& aHull)
{
  ZAR_PathHandler* locPaths = GetPathHandler();
  ZAVG_PathManager* locManager = ZAVG_PathManager::GetInstance();
  ZAVAI_Path* locPath = locPaths->HasPath() && locManager ? locManager->GetPath(locPaths->GetPathId()) : nullptr;
  if (!locPath)
    return false;
  ZAR_AbstractUnitMover* m = GetUnitMover();
  const KC_Vector2f locPosition(m->GetPosition().x, m->GetPosition().z);
  const KC_Vector2f& locWaypoint = m->GetCurrentWaypoint();
  const int locCount = locPath->GetNumWaypoints();
  // No points left in the path means that the unit is on its last stretch, straight to the
  // destination.
  if (locCount == 0)
  {
    const KC_Vector2f locEnd(m->GetDestination().x, m->GetDestination().z);
    if (!aHull.CrossesSegment(locPosition, locEnd))
      return false;
    myHandler->Halt(false);
    return true;
  }
  // These two stretches lie before the first point that could become a new end, so a crossing here
  // stops the unit.
  if (aHull.CrossesSegment(locPosition, locWaypoint) || aHull.CrossesSegment(locWaypoint, locPath->GetWaypoint(0)))
  {
    myHandler->Halt(false);
    return true;
  }
  // From the unit's end towards the far end: segment i runs from point i
  // ahead to point i + 1 ahead.
  for (int i = 0; i + 1 < locCount; ++i)
  {
    if (!aHull.CrossesSegment(locPath->GetWaypoint(i), locPath->GetWaypoint(i + 1)))
      continue;
    // Points beyond point i go; it becomes the far end.
    locPath->RemoveFirstWaypoints(locCount - 1 - i);
    const KC_Vector2f& locEnd = locPath->GetWaypoint(locPath->GetNumWaypoints() - 1);
    // The destination has to follow the shortened path, or the unit mover would still aim at the
    // old goal behind the obstacle.
    m->SetDestination(KC_Vector3f(locEnd.x, 0.0f, locEnd.y));
    return true;
  }
  return false;
}

void ZAR_Mover::ParasiteDebugDraw()
{
  ZAR_AbstractUnitMover* m = GetUnitMover();
  const KC_Vector2f& w = m->GetCurrentWaypoint();
  GetPathHandler()->DrawPath(m->GetPosition(), KC_Vector3f(w.x, 0.0f, w.y));
  GetPathHandler()->DebugDraw();
  m->DebugDraw();
}

// Moves the stamps along with the clock so that the delay is not driven afterwards. After a delay
// of 5 s a last update at 20 becomes 25, and a tick at 25.016 sees 0.016 s elapsed.
void ZAR_Mover::DelayTimers(float someSeconds)
{
  myLastUpdateTime += someSeconds;
  myLastDriveTime += someSeconds;
  myHandler->DelayTimers(someSeconds);
  SynchronisePredictions();
}

bool ZAR_Mover::ParasiteUpdate()
{
  const float locNow = Now();
  // The negative start value marks a mover that has not run yet; its first tick then has no time
  // to drive instead of all the time since the clock began.
  if (myLastUpdateTime < 0.0f)
    myLastUpdateTime = locNow;
  if (myLastDriveTime < 0.0f)
    myLastDriveTime = locNow;
  const float locElapsed = locNow - myLastUpdateTime;
  ZAR_AbstractUnitMover* m = GetUnitMover();
  // A timed state that stops units holds the mover where it is until the
  // state runs out; the move state is announced again when it drives on.
  const ZAVO_State* locState = myHost->GetCurrentState();
  if (locState && locState->GetStopUnitFlag() && myHost->IsTimedStateRunning())
  {
    WriteUnitFrame();
    // Time spent in the hold is consumed, otherwise the unit would catch it up in one jump when
    // the state ends.
    myLastUpdateTime = locNow;
    myResumeMoveStateFlag = true;
    return true;
  }
  // The flag waits until there is movement again, so a unit that has nothing left to drive is not
  // put into the move state.
  if (myResumeMoveStateFlag && myHandler->IsMoving())
  {
    myResumeMoveStateFlag = false;
    SendMoveState();
  }
  const KC_Vector3f locUnitPosition = myHost->GetPosition();
  const KC_Vector3f& locMoverPosition = m->GetPosition();
  // An exact comparison is enough, since WriteUnitFrame() copies the same values.
  if (locUnitPosition.x != locMoverPosition.x || locUnitPosition.y != locMoverPosition.y ||
      locUnitPosition.z != locMoverPosition.z)
  {
    m->SetPosition(locUnitPosition.x, locUnitPosition.y, locUnitPosition.z);
    SynchronisePredictions();
  }
  if (!myHandler->IsMoving() && !myHandler->IsTurningToTarget())
  {
    m->IdleUpdate(locElapsed, myHandler);
    WriteUnitFrame();
    myLastUpdateTime = locNow;
    return true;
  }
  // The stamp stands still while braking or turning on the spot, which is what HasBeenStoppedFor()
  // measures.
  if (!m->IsBraking() && !m->IsForceTurning())
    myLastDriveTime = locNow;
  // Fixed steps, the remainder as one shorter step.
  SYCO_Ticker* locTicker = SYCO_Ticker::GetInstance();
  float locStepped = 0.0f;
  float locLeft = locElapsed;
  // An elapsed time of 0.05 s runs as three steps of 0.016 and one of about 0.002, so four are
  // counted; no elapsed time runs no step.
  while (locLeft > 0.0f)
  {
    const float locStep = locLeft > STEP_TIME ? STEP_TIME : locLeft;
    double locTick = 0.0;
    const double locFrom = (double)locNow + locStepped;
    const bool locPathTick =
      locTicker && locTicker->NextAppTickTime(myHost->GetId(), locFrom, locFrom + locStep, locTick);
    // Synchronises within the loop, as soon as a step reports true, so the predictions do not lag
    // until the end of the tick.
    if (myHandler->Update(locStep, locPathTick))
      SynchronisePredictions();
    ++myNumSteps;
    locStepped += locStep;
    locLeft = locLeft > STEP_TIME ? locLeft - STEP_TIME : 0.0f;
  }
  // The previous position must be saved before the current one is overwritten. Both change after
  // the loop, so during the steps the path handler's pointer still shows the position of the tick
  // before.
  myPathHull.myPreviousDrivePosition = myPathHull.myCurrentDrivePosition;
  myPathHull.myCurrentDrivePosition = m->GetPosition();
  myLastUpdateTime = locNow;
  if (myHandler->BrakeCheck())
    SynchronisePredictions();
  m->UpdateDirection();
  WriteUnitFrame();
  return true;
}
