/*
 * Keeps one unit's current path as an id into the path manager and answers movement questions
 * about it: the next waypoint, path lengths, passable points and free lines. An avoidance hull can
 * be laid over the path; it counts only while the path still contains the hull's exit node, and
 * the free-line tests go through that check first. Requesting or releasing a path drops the hull
 * with the old path. The path id, types and exit node are saved as plain members, the waypoint
 * list as one dynamic member per point.
 */
#include "zar_pathhandler.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zar_debugrenderer.h"
#include "zar_unit.h"
#include "zavai_path.h"
#include "zavg_pathmanager.h"
#include "zavo_navmeshmanager.h"

#include <cmath>
#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAR_PathHandler)

namespace
{
  // World units per height sample of the playfield.
  const float locSampleSize = 3.0f;

  // Drops the height: the y of every plane vector made here is world z, so (5, 9, 7) becomes (5,
  // 7).
  KC_Vector2f Plane(const KC_Vector3f& aPoint) { return KC_Vector2f(aPoint.x, aPoint.z); }

  float TerrainY(float anX, float aZ)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap ? locMap->GetY(anX, aZ) : 0.0f;
  }

  void DrawLeg(ZAR_DebugRenderer* aRenderer, const KC_Vector2f& a, const KC_Vector2f& b, float aLift, float aWidth,
               uint32_t aColour)
  {
    // A leg without length is skipped.
    if (a.x == b.x && a.y == b.y)
      return;
    aRenderer->DrawLine(KC_Vector3f(a.x, TerrainY(a.x, a.y) + aLift, a.y),
                        KC_Vector3f(b.x, TerrainY(b.x, b.y) + aLift, b.y), aWidth, aColour);
  }
}

ZAR_PathHandler::ZAR_PathHandler(uint32_t aKey, ZAR_Unit* aHost, int aPathType)
  : SYCO_Persistent<ZAR_PathHandler>(aKey),
    myHost(aHost),
    myPathId(-1),
    myPathType(aPathType),
    myOverridePathType(-1),
    myUseAvoidanceDebugFlag(KC_CommandLine::IsPresent("avoidance_debug")),
    myAvoidanbleFlag(true),
    myExitNode(0.0f, 0.0f),
    myDropHullFlag(false),
    myAvoidanceHull(nullptr),
    myDrivePosition(nullptr)
{
  // The lists are set up and the members registered before LoadMembers, which can only fill what
  // is already known by name and size. The hull and the drive position are not registered, so both
  // start null after a load too.
  myWaypoints.Init(2, 1, true);
  myAvoidancePoints.Init(20, 10, true);
  AddMemoryMember("myPathId", &myPathId, 4);
  AddMemoryMember("myPathType", &myPathType, 4);
  AddMemoryMember("myOverridePathType", &myOverridePathType, 4);
  AddMemoryMember("myUseAvoidanceDebugFlag", &myUseAvoidanceDebugFlag, 1);
  AddMemoryMember("myAvoidanbleFlag", &myAvoidanbleFlag, 1);
  AddMemoryMember("myExitNode", &myExitNode, 8);
  if (SYCO_PersistenceManager::IsLoading())
  {
    LoadMembers();
    // Loading may have overwritten the value the initialiser list took from aPathType, so the two
    // can differ here.
    if (myPathType != aPathType)
    {
      // A handler is made for its unit's mover kind; a saved one of
      // another kind belongs to another unit type.
      KC_ERROR("ZAR_PathHandler::ZAR_PathHandler(): saved path type %d is not the unit's %d; the unit's is kept",
               myPathType, aPathType);
      myPathType = aPathType;
    }
  }
}

ZAR_PathHandler::~ZAR_PathHandler()
{
  DeleteHull();
}

void ZAR_PathHandler::DeleteHull()
{
  delete myAvoidanceHull;
  myAvoidanceHull = nullptr;
}

KC_Vector3f ZAR_PathHandler::GetHostPosition() const
{
  return myHost ? myHost->GetPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
}

// The drive position is read through a pointer on each call and never deleted here, so whatever it
// points to has to stay alive while it is set. The host's position stands in when it is null.
KC_Vector3f ZAR_PathHandler::GetDrivePosition() const
{
  return myDrivePosition ? *myDrivePosition : GetHostPosition();
}

// The id is reset even when there is no path manager, so a stale id is never used afterwards. The
// hull goes too, because its exit node was a point of this path.
void ZAR_PathHandler::ReleasePath()
{
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  if (myPathId != -1 && locPaths)
    locPaths->DeletePath(myPathId);
  myPathId = -1;
  DeleteHull();
}

// More than a query: with myDropHullFlag set, a hull whose exit node has left the path is deleted
// here. Don't keep a hull pointer across this call.
bool ZAR_PathHandler::IsHullActive()
{
  if (!myAvoidanceHull)
    return false;
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  if (myPathId != -1 && locPaths && locPaths->PathContains(myPathId, myExitNode))
    return true;
  if (myDropHullFlag)
    DeleteHull();
  return false;
}

void ZAR_PathHandler::SetAvoidanceHull(KC_AABBHull2f* aHull, const KC_Vector2f& anExitNode)
{
  // Handing back the hull already held must not delete it; then only the exit node changes. Any
  // other hull, null included, replaces the old one, and the handler owns the new one from here
  // on.
  if (aHull != myAvoidanceHull)
    DeleteHull();
  myAvoidanceHull = aHull;
  myExitNode = anExitNode;
}

bool ZAR_PathHandler::RequestPath(const KC_Vector3f& aGoal, const KC_Vector3f& aStart, int anOverride, int anOption)
{
  (void)anOption;
  // The old path is released first, since myPathId is the only record of it and is overwritten
  // below.
  ReleasePath();
  myOverridePathType = anOverride;
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  if (!locPaths)
  {
    KC_ERROR("ZAR_PathHandler::RequestPath(): the match has no path manager");
    return false;
  }
  // An override of -1 means the handler's own type: with myPathType 2, -1 asks for type 2 and 4
  // asks for type 4.
  myPathId = locPaths->CreatePath(Plane(aStart), Plane(aGoal), anOverride != -1 ? anOverride : myPathType);
  DeleteHull();
  return myPathId != -1;
}

// Measures without touching the current path. A free straight line gives the direct distance,
// height included: from (0, 0, 0) to (30, 0, 40) it is 50. Otherwise a temporary path is created,
// measured and deleted again. The result is -1 when a manager is absent or no path is made, so
// check for it before comparing lengths.
float ZAR_PathHandler::GetPathLength(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  if (locMeshes && locMeshes->IsLineFree(Plane(aTo), Plane(aFrom), myPathType))
    return (aTo - aFrom).Length();
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  if (!locPaths || !locMeshes)
    return -1.0f;
  const int locId = locPaths->CreatePath(Plane(aFrom), Plane(aTo), myPathType);
  if (locId == -1)
    return -1.0f;
  const float locLength = locPaths->GetPathLength(locId);
  locPaths->DeletePath(locId);
  return locLength;
}

// Without a path the goal itself is the answer. With aPointOnlyFlag set aFrom is ignored. The
// height comes from the map at the chosen point, not from either argument, and is 0 without a map.
KC_Vector3f ZAR_PathHandler::GetNextWaypoint(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aPointOnlyFlag)
{
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  if (myPathId == -1 || !locPaths)
    return aTo;
  const KC_Vector2f locPoint = aPointOnlyFlag ? locPaths->NextWaypoint(myPathId, *this, Plane(aTo))
                                              : locPaths->NextWaypointFrom(myPathId, *this, Plane(aTo), Plane(aFrom));
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return KC_Vector3f(locPoint.x, locMap ? locMap->GetInvisibleY(locPoint.x, locPoint.y, true, true) : 0.0f,
                     locPoint.y);
}

// Follows the same rules as GetNextWaypoint, but asks the path manager for its optimised point.
KC_Vector3f ZAR_PathHandler::GetOptimisedWaypoint(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                  bool aPointOnlyFlag)
{
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  if (myPathId == -1 || !locPaths)
    return aTo;
  const KC_Vector2f locPoint = aPointOnlyFlag
                                 ? locPaths->OptimisedWaypoint(myPathId, *this, Plane(aTo))
                                 : locPaths->OptimisedWaypointFrom(myPathId, *this, Plane(aTo), Plane(aFrom));
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return KC_Vector3f(locPoint.x, locMap ? locMap->GetInvisibleY(locPoint.x, locPoint.y, true, true) : 0.0f,
                     locPoint.y);
}

bool ZAR_PathHandler::IsPassable(const KC_Vector3f& aPoint) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (locMap)
  {
    const SYCO_Map::Rect& locField = locMap->GetPlayfield();
    // The playfield is kept in height samples and scaled to world units: x0 = 10 and x1 = 200
    // allow x from 30 to 600, both edges included.
    if (aPoint.x < locField.x0 * locSampleSize || aPoint.x > locField.x1 * locSampleSize ||
        aPoint.z < locField.z0 * locSampleSize || aPoint.z > locField.z1 * locSampleSize)
      return false;
  }
  // Comparisons with NaN fail above; refuse it here as well.
  if (!std::isfinite(aPoint.x) || !std::isfinite(aPoint.z))
    return false;
  // Without a mesh manager no point is passable.
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->IsPassable(aPoint, myPathType);
}

// Tests with GetActivePathType, whereas IsPassable and GetPathLength use myPathType.
bool ZAR_PathHandler::IsDirectlyPassable(const KC_Vector3f& a, const KC_Vector3f& b) const
{
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->IsLineFree(Plane(b), Plane(a), GetActivePathType());
}

// Reads the hull without a null check, so call it only after IsHullActive has returned true. An
// end inside the hull's box already blocks the segment, even if no edge is crossed.
bool ZAR_PathHandler::IsSegmentFree(const KC_Vector2f& a, const KC_Vector2f& b)
{
  if (myAvoidanceHull->IsInsideBox(a.x, a.y) || myAvoidanceHull->IsInsideBox(b.x, b.y))
    return false;
  KC_Vector2f locCrossing;
  return !myAvoidanceHull->IntersectSegment(a, b, locCrossing, nullptr);
}

bool ZAR_PathHandler::IsFreeFromHost(const KC_Vector2f& aPoint)
{
  // The order matters: IsHullActive may delete the hull, and the short circuit then keeps
  // IsSegmentFree from reading it.
  return !IsHullActive() || IsSegmentFree(Plane(GetHostPosition()), aPoint);
}

bool ZAR_PathHandler::IsFreeBetween(const KC_Vector2f& a, const KC_Vector2f& b)
{
  return !IsHullActive() || IsSegmentFree(a, b);
}

// Like IsFreeFromHost, but starts at the drive position, which can differ from the host's.
bool ZAR_PathHandler::IsFreeFromMover(const KC_Vector2f& aPoint)
{
  return !IsHullActive() || IsSegmentFree(Plane(GetDrivePosition()), aPoint);
}

void ZAR_PathHandler::DrawPath(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance();
  if (!locRenderer)
    return;
  ZAVG_PathManager* locPaths = ZAVG_PathManager::GetInstance();
  ZAVAI_Path* locPath = myPathId != -1 && locPaths ? locPaths->GetPath(myPathId) : nullptr;
  if (!locPath || locPath->GetNumWaypoints() == 0)
  {
    locRenderer->DrawSphere(aTo.x, TerrainY(aTo.x, aTo.z) + 4.0f, aTo.z, 0.6f, 1.0f, 0xFFFFF08F);
    return;
  }
  const int locCount = locPath->GetNumWaypoints();
  // Three waypoints give two legs, a single one gives none.
  for (int i = 0; i + 1 < locCount; ++i)
    DrawLeg(locRenderer, locPath->GetWaypoint(i), locPath->GetWaypoint(i + 1), 4.0f, 0.5f, 0xFF00FF00);
  const KC_Vector2f locLast = locPath->GetWaypoint(0);
  locRenderer->DrawSphere(locLast.x, TerrainY(locLast.x, locLast.y) + 4.0f, locLast.y, 0.6f, 1.0f, 0xFFFFF08F);
  DrawLeg(locRenderer, Plane(aFrom), Plane(aTo), 4.0f, 0.5f, 0xFF00FF00);
}

void ZAR_PathHandler::DebugDraw()
{
  ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance();
  if (!locRenderer)
    return;
  const int locPoints = myAvoidancePoints.Count();
  for (int i = 0; i + 1 < locPoints; ++i)
  {
    const KC_Vector2f& a = myAvoidancePoints[i];
    const KC_Vector2f& b = myAvoidancePoints[i + 1];
    locRenderer->DrawGradientLine(KC_Vector3f(a.x, TerrainY(a.x, a.y) + 10.0f, a.y),
                                  KC_Vector3f(b.x, TerrainY(b.x, b.y) + 10.0f, b.y), 0.5f, 0xFFFF0000, 0xFFF0F0F0, 0);
  }
  // Closes the outline from the last point back to the first.
  if (locPoints > 1)
    DrawLeg(locRenderer, myAvoidancePoints[0], myAvoidancePoints[locPoints - 1], 10.0f, 0.5f, 0xFFF0F0F0);
  // The waypoints are drawn at one flat height above the host, unlike the outline, which follows
  // the terrain.
  const float locHeight = GetHostPosition().y + 5.0f;
  for (int i = 0; i + 1 < myWaypoints.Count(); ++i)
  {
    const KC_Vector2f& a = myWaypoints[i];
    const KC_Vector2f& b = myWaypoints[i + 1];
    locRenderer->DrawLine(KC_Vector3f(a.x, locHeight, a.y), KC_Vector3f(b.x, locHeight, b.y), 0.7f, 0xFFFF00FF);
  }
}

bool ZAR_PathHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myWaypoints.Count(); ++i)
  {
    // Keys start at 1, so the first waypoint gets key 1.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("KC_Vector3f", (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("x", myWaypoints[i].x);
    locMember->AddParameter("y", myWaypoints[i].y);
    // The plane's y is world z, and loading reads x and z back: a waypoint (12, 40) returns as
    // (12, 40).
    locMember->AddParameter("z", myWaypoints[i].y);
  }
  return true;
}

bool ZAR_PathHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (std::strcmp(aMember.myTypeName.GetString(), "KC_Vector3f") != 0)
    return false;
  const KC_Vector2f locPoint(aMember.GetParameterValueFloat("x"), aMember.GetParameterValueFloat("z"));
  // Checked before adding, so a bad saved value never enters the waypoint list.
  if (!KC_Misc::SanityCheckFloat(locPoint.x) || !KC_Misc::SanityCheckFloat(locPoint.y))
  {
    KC_ERROR("ZAR_PathHandler::CreateDynamicMember(): a saved waypoint is not a number");
    return false;
  }
  return myWaypoints.Add(locPoint);
}
