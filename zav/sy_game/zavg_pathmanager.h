// The server's store of unit paths: the common path manager with the
// waypoint rules of units. Given the waypoint a unit steers at, they choose
// the stored path point it steers at next, either popping the points it no
// longer needs (the unit's own movement) or only reading them (the
// predictions of where the unit will be). The match has one; the unit's
// path handler holds its path id and asks these questions.
#pragma once

#include "kc_vector2f.h"
#include "zavo_pathmanager.h"

#include <unordered_map>

class ZAR_PathHandler;
class ZAVAI_Path;

class ZAVG_PathManager : public ZAVO_PathManager
{
public:
  ZAVG_PathManager() {}

  // The paths are also indexed by id: units look theirs up many times a
  // tick, and the ids rise steadily, which the store's tree answers slowly.
  int CreatePath(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType) override;
  int CreateExtendedPath(int anId, const KC_Vector2f& aNewStart, const KC_Vector2f& aNewEnd) override;
  void DeletePath(int anId) override;
  ZAVAI_Path* GetPath(int anId) override;

  // The waypoint after the unit reached aCurrent: the next point when the
  // handler's hull lets the unit through to it (or the unit stands within
  // 0.632 of aCurrent), then every following point in a straight line
  // from the unit that the hull lets through; each taken point is popped.
  // aCurrent for an empty path.
  KC_Vector2f NextWaypoint(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent);
  // The farthest of the points 5..1 beyond the next one (fewer on a shorter
  // path), tried in that order, in a straight line from the unit and
  // through the hull; the points nearer than it are popped. aCurrent when
  // none is, or the path holds fewer than two points.
  KC_Vector2f OptimisedWaypoint(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent);
  // The same rules from aPosition, without changing the path: the points
  // beyond aCurrent (found by exact x and z, the match nearest the far end)
  // are the remaining path, all of them when aCurrent is not stored; the
  // hull test starts from the mover's drive position.
  KC_Vector2f NextWaypointFrom(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent,
                               const KC_Vector2f& aPosition);
  KC_Vector2f OptimisedWaypointFrom(int aPathId, ZAR_PathHandler& aHandler, const KC_Vector2f& aCurrent,
                                    const KC_Vector2f& aPosition);
  // A stored point equals aPoint exactly in x and z; false for an unknown id.
  bool PathContains(int aPathId, const KC_Vector2f& aPoint);

  // The match's path manager, or null; the match sets itself.
  static ZAVG_PathManager* GetInstance() { return ourInstance; }
  static void SetInstance(ZAVG_PathManager* aManager) { ourInstance = aManager; }

private:
  // The number of points beyond aCurrent: the reading variants' remaining
  // path is GetWaypoint(offset) onwards.
  static int FindReadingOffset(ZAVAI_Path* aPath, const KC_Vector2f& aCurrent);

  std::unordered_map<int, ZAVAI_Path*> myIndex;

  static ZAVG_PathManager* ourInstance;
};
