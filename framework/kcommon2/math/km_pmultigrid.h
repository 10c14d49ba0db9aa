// The map's grid of height-override objects (bridges, buildings and other
// objects that change the ground height), placed by their bounding boxes in
// every cell they overlap: a point look-up and a walk along a line. The n
// cells cover [min, max) on each axis. T is a pointer type.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "km_gridelement.h"

template <class T, class Policy = KC_AssertPolicy, class Access = KM_GridElementAccess<T>>
class KM_PmultiGrid
{
public:
  typedef KC_GrowingArray<T, Policy> CellArray;

  KM_PmultiGrid(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aNrOfSubdivisions)
    : myCells(aNrOfSubdivisions),
      myMinimum(aMinimum),
      myCellSize(KM_GridCellSize(aMinimum, aMaximum, myCells.GetNrOfSubdivisions())),
      myNrOfSubdivisions(myCells.GetNrOfSubdivisions())
  {
    myInverseCellSize.Set(1.0f / myCellSize.x, 1.0f / myCellSize.y);
  }

  KM_PmultiGrid(const KM_PmultiGrid&) = delete;
  KM_PmultiGrid& operator=(const KM_PmultiGrid&) = delete;

  // Lists the object in every cell its bounding box overlaps and hands it the
  // rectangle. A box reaching outside the grid fails a check; the object is
  // then listed in the part of the rectangle that lies inside.
  void Add(const T& aObject)
  {
    KC_Vector3f locMin, locMax;
    Access::GetBoundingBox(aObject, locMin, locMax);
    struct
    {
      int x, y, z, w;  // first x, first z, last x, last z
    } gridPos;
    gridPos.x = KM_GridTruncate((locMin.x - myMinimum.x) * myInverseCellSize.x);
    gridPos.y = KM_GridTruncate((locMin.z - myMinimum.y) * myInverseCellSize.y);
    gridPos.z = KM_GridTruncate((locMax.x - myMinimum.x) * myInverseCellSize.x);
    gridPos.w = KM_GridTruncate((locMax.z - myMinimum.y) * myInverseCellSize.y);
    KC_ASSERT_POLICY(Policy, gridPos.x >= 0);
    KC_ASSERT_POLICY(Policy, gridPos.z < myNrOfSubdivisions);
    KC_ASSERT_POLICY(Policy, gridPos.y >= 0);
    KC_ASSERT_POLICY(Policy, gridPos.w < myNrOfSubdivisions);
    KM_GridCell locFirst{gridPos.x, gridPos.y}, locLast{gridPos.z, gridPos.w};
    myCells.ClipToGrid(locFirst, locLast);
    if (locFirst.x > locLast.x || locFirst.z > locLast.z)
    {
      locFirst = KM_GridCell{0, 0};
      locLast = KM_GridCell{-1, -1};
    }
    Access::SetCellRect(aObject, locFirst, locLast);
    myCells.VisitRect(locFirst, locLast, [&](CellArray& aCell) { aCell.Add(aObject); });
  }

  // Takes the object out of every cell of the rectangle stored in it.
  void Remove(const T& aObject)
  {
    KM_GridCell locFirst, locLast;
    Access::GetCellRect(aObject, locFirst, locLast);
    myCells.VisitRect(locFirst, locLast, [&](CellArray& aCell) {
      if (!aCell.RemoveCyclic(aObject))
        KC_ASSERT_POLICY(Policy, 0);
    });
  }

  // The cell of a position; aCell is left as it was outside the grid.
  void GetCell(const KC_Vector3f& aPosition, const CellArray*& aCell) const
  {
    const int x = KM_GridTruncate((aPosition.x - myMinimum.x) * myInverseCellSize.x);
    const int z = KM_GridTruncate((aPosition.z - myMinimum.y) * myInverseCellSize.y);
    if (myCells.IsInside(KM_GridCell{x, z}))
      aCell = &myCells.Get(x, z);
  }

  // The objects of the 4-connected cell walk from the cell of aFrom to that
  // of aTo, each once.
  void GetObjectsAlongLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, CellArray& aResult) const
  {
    KM_GridWalkCells(KM_GridTruncate((aFrom.x - myMinimum.x) * myInverseCellSize.x),
                     KM_GridTruncate((aFrom.z - myMinimum.y) * myInverseCellSize.y),
                     KM_GridTruncate((aTo.x - myMinimum.x) * myInverseCellSize.x),
                     KM_GridTruncate((aTo.z - myMinimum.y) * myInverseCellSize.y), [&](int anX, int aZ) {
                       if (!myCells.IsInside(KM_GridCell{anX, aZ}))
                         return;
                       const CellArray& locCell = myCells.Get(anX, aZ);
                       for (int i = 0; i < locCell.Count(); ++i)
                         aResult.AddUnique(locCell[i]);
                     });
  }

  const CellArray& GetCellAt(int anX, int aZ) const { return myCells.Get(anX, aZ); }
  int GetNrOfSubdivisions() const { return myNrOfSubdivisions; }
  const KC_Vector2f& GetCellSize() const { return myCellSize; }

private:
  KM_GridCells<CellArray> myCells;
  KC_Vector2f myMinimum;
  KC_Vector2f myCellSize;
  KC_Vector2f myInverseCellSize;
  const int myNrOfSubdivisions;  // the cell table's, kept at hand
};
