/*
 * Keeps paths in a tree under increasing ids and hands units their next point to walk to. Paths
 * enter through Store, either found by the navigation meshes or copied from an older path, and
 * belong to the manager until DeletePath. They are held destination first, yet GetWaypoint(0) is
 * the next point to visit, so taking the last waypoint off advances the unit. Callers pass a
 * fallback point that comes back when a path is unknown, empty or offers no visible shortcut.
 */
#include "zavo_pathmanager.h"

#include "kc_debug.h"
#include "zavai_path.h"
#include "zavo_navmeshmanager.h"

namespace
{
  // How many points past the next one a unit looks for a shortcut.
  const int locLookAhead = 5;
}

ZAVO_PathManager::ZAVO_PathManager() : myNextId(0)
{
}

ZAVO_PathManager::~ZAVO_PathManager()
{
  myPaths.DeleteAll();
}

int ZAVO_PathManager::Store(ZAVAI_Path* aPath)
{
  const int locId = myNextId++;
  myPaths.Insert(aPath, locId);
  return locId;
}

int ZAVO_PathManager::CreatePath(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType)
{
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  if (!locMeshes)
  {
    KC_ERROR("ZAVO_PathManager::CreatePath(): no navigation meshes are loaded");
    return -1;
  }
  ZAVAI_Path* locPath = locMeshes->FindPath(aFrom, aTo, aPathType);
  if (!locPath)
    return -1;
  return Store(locPath);
}

int ZAVO_PathManager::CreateExtendedPath(int anId, const KC_Vector2f& aNewStart, const KC_Vector2f& aNewEnd)
{
  ZAVAI_Path* locOld = GetPath(anId);
  if (!locOld)
    return -1;
  ZAVAI_Path* locPath = new ZAVAI_Path(0, locOld->GetPathType());
  locPath->AddWaypoint(aNewEnd);
  // Destination first, as the old path holds them.
  const int locCount = locOld->GetNumWaypoints();
  // GetWaypoint counts from the next point, so the index runs backwards. An old path visiting A,
  // B, C is added as new end, C, B, A, new start, and is then visited from the new start to the
  // new end.
  for (int i = 0; i < locCount; ++i)
    locPath->AddWaypoint(locOld->GetWaypoint(locCount - 1 - i));
  locPath->AddWaypoint(aNewStart);
  return Store(locPath);
}

float ZAVO_PathManager::GetPathLength(int anId)
{
  ZAVAI_Path* locPath = GetPath(anId);
  return locPath ? locPath->GetLength() : 0.0f;
}

void ZAVO_PathManager::DeletePath(int anId)
{
  ZAVAI_Path* locPath = nullptr;
  // The entry leaves the tree before the path is freed, so no later lookup can return the dead
  // pointer.
  if (myPaths.Remove(anId, &locPath))
    delete locPath;
}

ZAVAI_Path* ZAVO_PathManager::GetPath(int anId)
{
  ZAVAI_Path* locPath = nullptr;
  return myPaths.Find(anId, &locPath) ? locPath : nullptr;
}

bool ZAVO_PathManager::AddPathPoint(int anId, const KC_Vector2f& aPoint)
{
  ZAVAI_Path* locPath = GetPath(anId);
  if (!locPath)
    return false;
  locPath->AddWaypoint(aPoint);
  return true;
}

KC_Vector2f ZAVO_PathManager::AdvanceAlongPath(int anId, const KC_Vector2f& aPosition, const KC_Vector2f& aFallback)
{
  KC_Vector2f locResult = aFallback;
  ZAVAI_Path* locPath = GetPath(anId);
  if (!locPath || locPath->GetNumWaypoints() == 0)
    return locResult;
  // The next waypoint is taken without a test; the following ones while in view.
  do
  {
    // Read before the removal, which makes the following waypoint number 0. With B in view and C
    // hidden, a path A, B, C, D returns B and keeps C, D, even if D is in view.
    locResult = locPath->GetWaypoint(0);
    locPath->RemoveLastWaypoint();
  } while (locPath->GetNumWaypoints() > 0 && IsLineFree(aPosition, locPath->GetWaypoint(0), locPath->GetPathType()));
  return locResult;
}

int ZAVO_PathManager::FindVisibleAhead(ZAVAI_Path* aPath, const KC_Vector2f& aPosition)
{
  // Tested from far to near, so a hidden point in between does not stop a farther visible one from
  // being chosen.
  for (int k = locLookAhead; k >= 1; --k)
  {
    if (IsLineFree(aPosition, aPath->GetWaypoint(k), aPath->GetPathType()))
      return k;
  }
  return -1;
}

KC_Vector2f ZAVO_PathManager::SkipToVisiblePoint(int anId, const KC_Vector2f& aPosition, const KC_Vector2f& aFallback)
{
  ZAVAI_Path* locPath = GetPath(anId);
  if (!locPath || locPath->GetNumWaypoints() == 0)
    return aFallback;
  const int locAhead = FindVisibleAhead(locPath, aPosition);
  if (locAhead < 0)
    return aFallback;
  const KC_Vector2f locPoint = locPath->GetWaypoint(locAhead);
  // Unlike in AdvanceAlongPath, the returned point stays on the path: with locAhead 3, points 0 to
  // 2 go and the old point 3 becomes the next one.
  locPath->RemoveLastWaypoints(locAhead);
  return locPoint;
}

KC_Vector2f ZAVO_PathManager::GetVisiblePoint(int anId, const KC_Vector2f& aPosition, const KC_Vector2f& aFallback)
{
  ZAVAI_Path* locPath = GetPath(anId);
  if (!locPath || locPath->GetNumWaypoints() == 0)
    return aFallback;
  const int locAhead = FindVisibleAhead(locPath, aPosition);
  return locAhead < 0 ? aFallback : locPath->GetWaypoint(locAhead);
}

bool ZAVO_PathManager::IsLineFree(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType)
{
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  // Without loaded meshes no line is free, so AdvanceAlongPath hands out one waypoint per call and
  // the look-ahead finds nothing.
  return locMeshes && locMeshes->IsLineFree(aFrom, aTo, aPathType);
}
