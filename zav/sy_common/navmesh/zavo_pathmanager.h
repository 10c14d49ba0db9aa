// The waypoint paths of the units that game code steers, kept under integer
// ids: made by the navigation meshes' path finder, extended, shortened and
// deleted, with the look-ahead rules that let a unit cut corners towards the
// farthest waypoint it can see. Ids are never reused; -1 means no path.
#pragma once

#include "kc_keytree.h"
#include "kc_vector2f.h"

class ZAVAI_Path;

class ZAVO_PathManager
{
public:
  ZAVO_PathManager();

  // A path found on the navigation meshes from aFrom to aTo; its id, or -1
  // when none was found (no id is used up then).
  virtual int CreatePath(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType);
  // A new path newStart, the points of path anId, newEnd (of the same path
  // type); the old path stays. -1 when anId names no path.
  virtual int CreateExtendedPath(int anId, const KC_Vector2f& aNewStart, const KC_Vector2f& aNewEnd);
  // 0 for an unknown id.
  virtual float GetPathLength(int anId);
  // An unknown id changes nothing.
  virtual void DeletePath(int anId);
  virtual ZAVAI_Path* GetPath(int anId);
  // aPoint becomes the next point to visit; false for an unknown id.
  virtual bool AddPathPoint(int anId, const KC_Vector2f& aPoint);
  // Consumes the next waypoint and every following one in view from
  // aPosition; the farthest of them, or aFallback for an empty path or an
  // unknown id.
  virtual KC_Vector2f AdvanceAlongPath(int anId, const KC_Vector2f& aPosition, const KC_Vector2f& aFallback);
  // The farthest of the five points after the next one that is in view; the
  // points before it are dropped. aFallback (path unchanged) when none is.
  virtual KC_Vector2f SkipToVisiblePoint(int anId, const KC_Vector2f& aPosition, const KC_Vector2f& aFallback);
  // SkipToVisiblePoint without changing the path.
  virtual KC_Vector2f GetVisiblePoint(int anId, const KC_Vector2f& aPosition, const KC_Vector2f& aFallback);
  virtual ~ZAVO_PathManager();
  // The navigation meshes' straight-line test.
  virtual bool IsLineFree(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType);

protected:
  // Takes aPath under the next id.
  int Store(ZAVAI_Path* aPath);
  // The visible point k = 5..1 after the next one, or -1.
  int FindVisibleAhead(ZAVAI_Path* aPath, const KC_Vector2f& aPosition);

  KC_KeyTree<ZAVAI_Path*, int> myPaths;
  int myNextId;

private:
  ZAVO_PathManager(const ZAVO_PathManager&) = delete;
  ZAVO_PathManager& operator=(const ZAVO_PathManager&) = delete;
};
