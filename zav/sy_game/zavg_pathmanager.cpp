/*
 * Hands units their next steering point from stored paths, in two pairs of methods. NextWaypoint
 * and OptimisedWaypoint start at the host's position and shorten the path as they go, while the
 * From variants start at a given position, find their place with FindReadingOffset and leave the
 * path alone. All four look the path up through GetPath, whose id index must stay in step with the
 * base store, and they accept a point by combining a line test on the mesh with the handler's hull
 * test.
 */
#include "zavg_pathmanager.h"

#include "kc_debug.h"
#include "zar_pathhandler.h"
#include "zar_unit.h"
#include "zavai_path.h"

ZAVG_PathManager* ZAVG_PathManager::ourInstance = nullptr;

namespace
{
  // How many points past the next one a unit looks for a shortcut.
  const int locLookAhead = 5;
  // Within this squared distance of its waypoint a unit takes the next
  // point even when the hull stands in the way.
  const float locCloseSquared = 0.4f;

  // Paths are flat: world x and z become x and y of the 2D point, and the height is dropped.
  KC_Vector2f PlanePosition(const ZAR_PathHandler& aHandler)
  {
    const KC_Vector3f locPosition = aHandler.GetHostPosition();
    return KC_Vector2f(locPosition.x, locPosition.z);
  }

  float SquaredDistance(const KC_Vector2f& a, const KC_Vector2f& b)
  {
    const float locX = a.x - b.x;
    const float locZ = a.y - b.y;
    return locX * locX + locZ * locZ;
  }
}

int ZAVG_PathManager::CreatePath(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType)
{
  const int locId = ZAVO_PathManager::CreatePath(aFrom, aTo, aPathType);
  if (locId >= 0)
    myIndex[locId] = ZAVO_PathManager::GetPath(locId);
  return locId;
}

int ZAVG_PathManager::CreateExtendedPath(int anId, const KC_Vector2f& aNewStart, const KC_Vector2f& aNewEnd)
{
  const int locId = ZAVO_PathManager::CreateExtendedPath(anId, aNewStart, aNewEnd);
  if (locId >= 0)
    myIndex[locId] = ZAVO_PathManager::GetPath(locId);
  return locId;
}

void ZAVG_PathManager::DeletePath(int anId)
{
  // The index entry goes first, so no pointer to a deleted path stays behind for GetPath to
  // return.
  myIndex.erase(anId);
  ZAVO_PathManager::DeletePath(anId);
}

ZAVAI_Path* ZAVG_PathManager::GetPath(int anId)
{
  auto it = myIndex.find(anId);
  if (it != myIndex.end())
    return it->second;
  // Paths stored another way (a subclass's own) are still found.
  ZAVAI_Path* locPath = ZAVO_PathManager::GetPath(anId);
  // A miss is not stored, so an id that gains a path later is still found.
  if (locPath)
    myIndex[anId] = locPath;
  return locPath;
}

KC_Vector2f ZAVG_PathManager::NextWaypoint(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent)
{
  KC_Vector2f locResult = aCurrent;
  ZAVAI_Path* locPath = GetPath(aPathId);
  if (!locPath)
  {
    KC_ERROR("ZAVG_PathManager::NextWaypoint(): no path %d", aPathId);
    return locResult;
  }
  const KC_Vector2f locPosition = PlanePosition(aHandler);
  if (locPath->GetNumWaypoints() > 0)
  {
    const KC_Vector2f locNext = locPath->GetWaypoint(0);
    // Closeness lets a unit go on although the hull test fails. A unit 0.6 from its waypoint has a
    // squared distance of 0.36 and takes the next point; at 0.65 it is 0.4225 and the unit keeps
    // its waypoint.
    if (aHandler.IsFreeFromHost(locNext) || SquaredDistance(locPosition, aCurrent) < locCloseSquared)
    {
      locResult = locNext;
      // This drops the point that GetWaypoint(0) has just given, so index 0 holds the following
      // point when the loop below reads it. locNext is a copy and outlives the removal.
      locPath->RemoveLastWaypoint();
    }
  }
  while (locPath->GetNumWaypoints() > 0)
  {
    const KC_Vector2f locNext = locPath->GetWaypoint(0);
    // The first blocked point ends the walk, even if a later one could be reached directly.
    if (!IsLineFree(locPosition, locNext, locPath->GetPathType()) || !aHandler.IsFreeFromHost(locNext))
      break;
    locResult = locNext;
    locPath->RemoveLastWaypoint();
  }
  return locResult;
}

KC_Vector2f ZAVG_PathManager::OptimisedWaypoint(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent)
{
  ZAVAI_Path* locPath = GetPath(aPathId);
  if (!locPath)
  {
    KC_ERROR("ZAVG_PathManager::OptimisedWaypoint(): no path %d", aPathId);
    return aCurrent;
  }
  const int locCount = locPath->GetNumWaypoints();
  if (locCount < 2)
    return aCurrent;
  const KC_Vector2f locPosition = PlanePosition(aHandler);
  // Index 0 is the next point, so the search covers the indices beyond it: with 3 points it tries
  // 2 and 1, with 8 points 5 down to 1.
  const int locFirst = locCount - 1 < locLookAhead ? locCount - 1 : locLookAhead;
  for (int n = locFirst; n >= 1; --n)
  {
    const KC_Vector2f locPoint = locPath->GetWaypoint(n);
    if (IsLineFree(locPosition, locPoint, locPath->GetPathType()) && aHandler.IsFreeFromHost(locPoint))
    {
      // Removes the n points in front of the chosen one. The chosen point itself stays in the path
      // at index 0, unlike in NextWaypoint, which pops what it returns.
      locPath->RemoveLastWaypoints(n);
      return locPoint;
    }
  }
  return aCurrent;
}

int ZAVG_PathManager::FindReadingOffset(ZAVAI_Path* aPath, const KC_Vector2f& aCurrent)
{
  // From the far end, so the match nearest to it wins.
  const int locCount = aPath->GetNumWaypoints();
  for (int k = locCount - 1; k >= 0; --k)
  {
    const KC_Vector2f& locPoint = aPath->GetWaypoint(k);
    // Exact comparison works because the waypoints handed out are copies of stored points. A
    // waypoint left at index 0 by OptimisedWaypoint gives offset 1; one that NextWaypoint popped
    // is no longer found and gives 0, the whole remaining path. In the path A, B, C, B the point B
    // gives 4.
    if (locPoint.x == aCurrent.x && locPoint.y == aCurrent.y)
      return k + 1;
  }
  return 0;
}

KC_Vector2f ZAVG_PathManager::NextWaypointFrom(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent,
                                               const KC_Vector2f& aPosition)
{
  KC_Vector2f locResult = aCurrent;
  ZAVAI_Path* locPath = GetPath(aPathId);
  if (!locPath)
  {
    KC_ERROR("ZAVG_PathManager::NextWaypointFrom(): no path %d", aPathId);
    return locResult;
  }
  const int locCount = locPath->GetNumWaypoints();
  int k = FindReadingOffset(locPath, aCurrent);
  if (k < locCount)
  {
    const KC_Vector2f locNext = locPath->GetWaypoint(k);
    if (aHandler.IsFreeFromMover(locNext) || SquaredDistance(aPosition, aCurrent) < locCloseSquared)
    {
      locResult = locNext;
      // Moving the index on takes the place of the pop in NextWaypoint.
      ++k;
    }
  }
  for (; k < locCount; ++k)
  {
    const KC_Vector2f locNext = locPath->GetWaypoint(k);
    if (!IsLineFree(aPosition, locNext, locPath->GetPathType()) || !aHandler.IsFreeFromMover(locNext))
      break;
    locResult = locNext;
  }
  return locResult;
}

KC_Vector2f ZAVG_PathManager::OptimisedWaypointFrom(int aPathId, ZAR_PathHandler& aHandler,
                                                    const KC_Vector2f& aCurrent, const KC_Vector2f& aPosition)
{
  ZAVAI_Path* locPath = GetPath(aPathId);
  if (!locPath)
  {
    KC_ERROR("ZAVG_PathManager::OptimisedWaypointFrom(): no path %d", aPathId);
    return aCurrent;
  }
  const int locOffset = FindReadingOffset(locPath, aCurrent);
  // Counts just the points beyond the offset, so the look-ahead below has the same reach as in
  // OptimisedWaypoint.
  const int locCount = locPath->GetNumWaypoints() - locOffset;
  if (locCount < 2)
    return aCurrent;
  const int locFirst = locCount - 1 < locLookAhead ? locCount - 1 : locLookAhead;
  for (int n = locFirst; n >= 1; --n)
  {
    const KC_Vector2f locPoint = locPath->GetWaypoint(locOffset + n);
    if (IsLineFree(aPosition, locPoint, locPath->GetPathType()) && aHandler.IsFreeFromMover(locPoint))
      return locPoint;
  }
  return aCurrent;
}

bool ZAVG_PathManager::PathContains(int aPathId, const KC_Vector2f& aPoint)
{
  ZAVAI_Path* locPath = GetPath(aPathId);
  if (!locPath)
    return false;
  return FindReadingOffset(locPath, aPoint) > 0;
}
