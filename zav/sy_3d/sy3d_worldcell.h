// One square of the world's cell grid: the props whose position lies in it,
// the per-frame wind lists of the trees, and the bounds that grow beyond the
// own square by the radii of what it holds. The frame culls whole cells
// before it looks at their props.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY3D_Rep;

class SY3D_WorldCell
{
public:
  struct Bounds
  {
    float myMinX, myMinZ, myMaxX, myMaxZ;
  };

  SY3D_WorldCell();
  SY3D_WorldCell(const SY3D_WorldCell&) = delete;
  SY3D_WorldCell& operator=(const SY3D_WorldCell&) = delete;

  // Sets the own square, the bounds and static bounds to it, and the centre.
  void Setup(const Bounds& aSquare, float aCentreY);
  void GrowBounds(const KC_Vector3f& aPosition, float aRadius);
  void RecomputeBounds();

  KC_GrowingArray<SY3D_Rep*> myReps;
  KC_GrowingArray<void*> myWindSources;
  KC_GrowingArray<void*> myWindObjects;
  KC_GrowingArray<void*> myTrees;
  Bounds myBounds;
  Bounds myOwnSquare;
  Bounds myStaticBounds;
  KC_Vector3f myCentre;
  // The height range of what the cell holds (the centre's height at first).
  float myMinY, myMaxY;
  float myCameraDistance;
  float myRadius;
  uint8_t myVisible;
  uint8_t myBoundsWithReps;
  // Set with myVisible when the whole of the cell's box lies in the frustum:
  // its reps need no test of their own.
  uint8_t myFullyInside;
  // How many times the bounds were recomputed (the staggered refresh).
  uint32_t myRefreshCount;
};
