// A moving unit's route planning: which navigation mesh it walks on (its
// path type, or an order's override), the id of its current path in the
// match's path manager, and the passability, straight-line and waypoint
// questions its mover and targets ask. A mover that steers around a group
// of obstacles may give it an avoidance hull; while that hull is active the
// hull tests keep the unit out of it, and without one every hull test says
// the way is free.
#pragma once

#include "kc_aabbhull2f.h"
#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_Unit;

class ZAR_PathHandler : public SYCO_Persistent<ZAR_PathHandler>
{
public:
  // aHost may be null (a handler planning for no unit stands at the origin).
  ZAR_PathHandler(uint32_t aKey, ZAR_Unit* aHost, int aPathType);
  ~ZAR_PathHandler() override;
  ZAR_PathHandler(const ZAR_PathHandler&) = delete;
  ZAR_PathHandler& operator=(const ZAR_PathHandler&) = delete;

  // The path manager forgets the held path; the avoidance hull goes too.
  void ReleasePath();
  // Drops the path id without asking the path manager (a loaded id it
  // does not know).
  void ForgetPath() { myPathId = -1; }
  // False without an avoidance hull. True while a path is held that still
  // passes the hull's exit node; otherwise the hull is dropped when asked
  // to be (SetDropHull) and the result is false.
  bool IsHullActive();
  void SetAvoidable(bool aFlag) { myAvoidanbleFlag = aFlag; }
  bool IsAvoidable() const { return myAvoidanbleFlag; }
  // A new path from aStart to aGoal on anOverride's mesh (-1: the unit's
  // own); the old path and the avoidance hull go. anOption (0 or more)
  // names a prepared route; the path manager prepares none, so every
  // request is a plain one. False when no path was found.
  bool RequestPath(const KC_Vector3f& aGoal, const KC_Vector3f& aStart, int anOverride, int anOption);
  // The 3D distance when the unit's mesh holds the straight line, else the
  // length of a path found between them; -1 when there is none.
  float GetPathLength(const KC_Vector3f& aFrom, const KC_Vector3f& aTo);
  // The waypoint after aTo (the waypoint steered at) on the held path, at
  // the height of the collision ground with water: consuming the path from
  // the unit's place with aPointOnlyFlag, else only reading it from aFrom.
  // aTo without a path.
  KC_Vector3f GetNextWaypoint(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aPointOnlyFlag);
  KC_Vector3f GetOptimisedWaypoint(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aPointOnlyFlag);
  // Inside the map's playfield (borders included) and on the unit's mesh.
  bool IsPassable(const KC_Vector3f& aPoint) const;
  // The straight line from a to b on the mesh of the current path type.
  bool IsDirectlyPassable(const KC_Vector3f& a, const KC_Vector3f& b) const;
  // The hull tests: true (free) when the hull is not active; otherwise
  // false when either end lies inside one of its boxes or the segment
  // crosses its outline. From the unit, between two points, and from the
  // mover's drive position.
  bool IsFreeFromHost(const KC_Vector2f& aPoint);
  bool IsFreeBetween(const KC_Vector2f& a, const KC_Vector2f& b);
  bool IsFreeFromMover(const KC_Vector2f& aPoint);
  // Debug drawing of the held path and of aFrom to aTo; of the avoidance
  // points and the waypoints. Nothing without a debug renderer.
  void DrawPath(const KC_Vector3f& aFrom, const KC_Vector3f& aTo);
  void DebugDraw();

  int GetPathId() const { return myPathId; }
  bool HasPath() const { return myPathId != -1; }
  int GetPathType() const { return myPathType; }
  int GetOverridePathType() const { return myOverridePathType; }
  // The override when one is set, else the unit's own.
  int GetActivePathType() const { return myOverridePathType != -1 ? myOverridePathType : myPathType; }
  ZAR_Unit* GetHost() const { return myHost; }
  KC_Vector3f GetHostPosition() const;
  // Where the mover drives from (its path hull's drive position); the
  // unit's place until the mover says.
  void SetDrivePosition(const KC_Vector3f* aPosition) { myDrivePosition = aPosition; }
  KC_Vector3f GetDrivePosition() const;
  // Takes the hull; it stays active while the held path passes anExitNode.
  void SetAvoidanceHull(KC_AABBHull2f* aHull, const KC_Vector2f& anExitNode);
  bool HasAvoidanceHull() const { return myAvoidanceHull != nullptr; }
  void SetDropHull(bool aFlag) { myDropHullFlag = aFlag; }
  const KC_Vector2f& GetExitNode() const { return myExitNode; }
  bool UsesAvoidanceDebug() const { return myUseAvoidanceDebugFlag; }
  KC_GrowingArray<KC_Vector2f>& GetWaypoints() { return myWaypoints; }
  KC_GrowingArray<KC_Vector2f>& GetAvoidancePoints() { return myAvoidancePoints; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  bool IsSegmentFree(const KC_Vector2f& a, const KC_Vector2f& b);
  void DeleteHull();

  ZAR_Unit* myHost;
  int myPathId;
  int myPathType;
  int myOverridePathType;
  bool myUseAvoidanceDebugFlag;
  bool myAvoidanbleFlag;
  KC_Vector2f myExitNode;
  bool myDropHullFlag;
  KC_GrowingArray<KC_Vector2f> myWaypoints;
  KC_GrowingArray<KC_Vector2f> myAvoidancePoints;
  KC_AABBHull2f* myAvoidanceHull;
  const KC_Vector3f* myDrivePosition;
};
SYCO_DECLARE_PERSISTENT(ZAR_PathHandler)
