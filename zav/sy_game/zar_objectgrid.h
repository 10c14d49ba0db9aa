// The server's spatial grid of game objects over the ground plane: the
// shared non-exclusive grid with the server's queries on top, the highest
// surface under a point and the segment test. Both fill the grid's scratch
// list, so neither may be called from inside the other.
#pragma once

#include "km_nonexclusivepgrid.h"
#include "zavg_gameobject.h"

class ZAR_ObjectGrid : public KM_NonExclusivePGrid<ZAVG_GameObject*, 0>
{
public:
  typedef KM_NonExclusivePGrid<ZAVG_GameObject*, 0> Base;

  ZAR_ObjectGrid(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aNrOfSubdivisions)
    : Base(aMinimum, aMaximum, aNrOfSubdivisions)
  {
    myScratch.Init(16, 16, true);
  }

  // The cells a rectangle of half size aHalf around aCentre overlaps,
  // clamped to the grid; false when it lies wholly outside.
  bool GetCellRange(const KC_Vector2f& aCentre, const KC_Vector2f& aHalf, KM_GridCell& aLowest,
                    KM_GridCell& aHighest) const
  {
    return GetCellRect(aCentre, aHalf, aLowest, aHighest);
  }
  // The same for an object's extent (its radius or half size).
  bool GetObjectCellRange(ZAVG_GameObject* anObject, KM_GridCell& aLowest, KM_GridCell& aHighest) const
  {
    return GetObjectRect(anObject, aLowest, aHighest);
  }
  // Lists the object in every cell of its range and keeps the range in it.
  void AddObject(ZAVG_GameObject* anObject) { Add(anObject); }
  // Appends the objects whose ground distance from aCentre lies between the
  // radii, then the unplaced ones.
  void FindObjectsInRing(float anInner, float anOuter, const KC_Vector3f& aCentre, CellArray& aResult) const
  {
    GetObjectsInRing(anInner, anOuter, aCentre, aResult);
  }
  // Appends the objects listed in one cell.
  void CollectCell(const KM_GridCell& aCell, CellArray& aResult) const { GetObjectsInCell(aCell, aResult); }

  // The objects of the cells along the segment (both cells beside every
  // diagonal step included), each once, then the unplaced ones.
  void CollectAlongLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, CellArray& aResult) const
  {
    GetObjectsAlongLine(aFrom, aTo, aResult, 0);
  }

  // The height of the highest prop or building surface under a sphere of
  // aRadius dropped onto aPoint from 200 above; aPoint's own height when
  // nothing is under it.
  float GetHighestSurface(const KC_Vector3f& aPoint, float aRadius);

  // True when an object along the segment that has not excluded itself
  // reports a hit; aFlag and anAgent go to each object's line test.
  bool TestSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag, const ZAVG_GameObject* anAgent);

private:
  CellArray myScratch;
};
