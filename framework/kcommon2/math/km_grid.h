// The exclusive spatial grid of the ground plane: every object lies in the one
// square cell of its position, so that the objects near a point, in a ring,
// in a sphere or along a line are found from a few cells. The grid never owns
// its objects (except on DeleteAll). Policy decides where failed checks go.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "km_gridelement.h"

#include <cmath>

template <class T, class Policy = KC_AssertPolicy, class Access = KM_GridElementAccess<T>>
class KM_Grid
{
public:
  typedef KC_GrowingArray<T, Policy> CellArray;

  // The n x n cells cover [min, max + cell size) on each axis: the cell size
  // divides the extent by n - 1, so a position at the maximum corner falls
  // into cell n - 1.
  KM_Grid(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aNrOfSubdivisions)
    : myCells(aNrOfSubdivisions),
      myMinimum(aMinimum),
      myCellSize(KM_GridCellSize(aMinimum, aMaximum, myCells.GetNrOfSubdivisions() - 1)),
      myNrOfSubdivisions(myCells.GetNrOfSubdivisions())
  {
    myExtraList.Init(10, 10, true);
    myInverseCellSize.Set(1.0f / myCellSize.x, 1.0f / myCellSize.y);
  }

  KM_Grid(const KM_Grid&) = delete;
  KM_Grid& operator=(const KM_Grid&) = delete;

  // Lists the object in the cell of its position; false when it lies outside
  // the grid (a failed check) or the cell cannot grow.
  bool Add(const T& aObject)
  {
    const KC_Vector3f locPosition = Access::GetPosition(aObject);
    KM_GridCell gridPos;
    gridPos.x = KM_GridTruncate((locPosition.x - myMinimum.x) / myCellSize.x);
    KC_ASSERT_POLICY(Policy, gridPos.x >= 0);
    KC_ASSERT_POLICY(Policy, gridPos.x < myNrOfSubdivisions);
    gridPos.z = KM_GridTruncate((locPosition.z - myMinimum.y) / myCellSize.y);
    KC_ASSERT_POLICY_TEXT(Policy, gridPos.z >= 0, "gridPos.y >= 0");
    KC_ASSERT_POLICY_TEXT(Policy, gridPos.z < myNrOfSubdivisions, "gridPos.y < myNrOfSubdivisions");
    if (!IsInside(gridPos))
      return false;
    Access::SetCell(aObject, gridPos);
    return myCells.Get(gridPos.x, gridPos.z).Add(aObject);
  }

  // Takes the object out of the cell stored in it.
  bool Remove(const T& aObject)
  {
    const KM_GridCell locCell = Access::GetCell(aObject);
    const bool locRemoved = IsInside(locCell) && myCells.Get(locCell.x, locCell.z).RemoveCyclic(aObject);
    if (!locRemoved)
      KC_ASSERT_POLICY(Policy, 0);
    return locRemoved;
  }

  // Moves the object to the cell of its current position; an object off the
  // grid stays listed in the border cell nearest to it.
  void Move(const T& aObject)
  {
    KC_ASSERT_POLICY(Policy, aObject);
    if (!aObject)
      return;
    const KM_GridCell oldGridPos = Access::GetCell(aObject);
    const KC_Vector3f locPosition = Access::GetPosition(aObject);
    KM_GridCell newGridPos;
    newGridPos.x = Clamp(KM_GridTruncate((locPosition.x - myMinimum.x) / myCellSize.x));
    newGridPos.z = Clamp(KM_GridTruncate((locPosition.z - myMinimum.y) / myCellSize.y));
    KC_ASSERT_POLICY_TEXT(Policy, newGridPos.x >= 0, "newGridPos.x>=0");
    KC_ASSERT_POLICY_TEXT(Policy, newGridPos.z >= 0, "newGridPos.y>=0");
    KC_ASSERT_POLICY_TEXT(Policy, newGridPos.x < myNrOfSubdivisions, "newGridPos.x<myNrOfSubdivisions");
    KC_ASSERT_POLICY_TEXT(Policy, newGridPos.z < myNrOfSubdivisions, "newGridPos.y<myNrOfSubdivisions");
    KC_ASSERT_POLICY_TEXT(Policy, oldGridPos.x >= 0, "oldGridPos.x>=0");
    KC_ASSERT_POLICY_TEXT(Policy, oldGridPos.z >= 0, "oldGridPos.y>=0");
    KC_ASSERT_POLICY_TEXT(Policy, oldGridPos.x < myNrOfSubdivisions, "oldGridPos.x<myNrOfSubdivisions");
    KC_ASSERT_POLICY_TEXT(Policy, oldGridPos.z < myNrOfSubdivisions, "oldGridPos.y<myNrOfSubdivisions");
    if (newGridPos == oldGridPos || !IsInside(newGridPos))
      return;
    Access::SetCell(aObject, newGridPos);
    if (!IsInside(oldGridPos) || !myCells.Get(oldGridPos.x, oldGridPos.z).RemoveCyclic(aObject))
      KC_ASSERT_POLICY(Policy, 0);
    myCells.Get(newGridPos.x, newGridPos.z).Add(aObject);
  }

  // Pointer items: deletes every object of every cell and of the extra list.
  void DeleteAll()
  {
    for (int x = 0; x < myNrOfSubdivisions; ++x)
      for (int z = 0; z < myNrOfSubdivisions; ++z)
        myCells.Get(x, z).DeleteAll();
    myExtraList.DeleteAll();
  }

  // The queries append to aResult (never emptying it): the whole extra list
  // first, then the cell objects within the distance, in cell order.
  void GetObjectsInRadius(float aRadius, const KC_Vector3f& aPosition, CellArray& aResult) const
  {
    GetObjectsInRing2D(-1.0f, aRadius, aPosition, aResult);
  }

  void GetObjectsInRing(float anInnerRadius, float anOuterRadius, const KC_Vector3f& aPosition,
                        CellArray& aResult) const
  {
    GetObjectsInRing2D(anInnerRadius, anOuterRadius, aPosition, aResult);
  }

  // 3D distance; the extra list's skipped elements are left out.
  void GetObjectsInSphere(float aRadius, const KC_Vector3f& aPosition, CellArray& aResult) const
  {
    for (int i = 0; i < myExtraList.Count(); ++i)
      if (!Access::IsSkipped(myExtraList[i]))
        aResult.Add(myExtraList[i]);
    const float locRadius2 = aRadius * aRadius;
    const int locKx = KM_GridTruncate(myInverseCellSize.x * aRadius + 1.0f);
    const int locKz = KM_GridTruncate(myInverseCellSize.y * aRadius + 1.0f);
    VisitRange(aPosition, locKx, locKz, [&](const CellArray& aCell) {
      for (int i = 0; i < aCell.Count(); ++i)
      {
        const KC_Vector3f locDelta = Access::GetPosition(aCell[i]) - aPosition;
        if (locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z <= locRadius2)
          aResult.Add(aCell[i]);
      }
    });
  }

  // A band of cells around the segment, column by column, widened by
  // aMargin cells; every object of those cells is reported.
  void GetObjectsAlongLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, CellArray& aResult, int aMargin) const
  {
    for (int i = 0; i < myExtraList.Count(); ++i)
      aResult.Add(myExtraList[i]);
    if (myNrOfSubdivisions == 0)
      return;
    const float locSlope = aTo.x != aFrom.x ? (aTo.z - aFrom.z) / (aTo.x - aFrom.x) : aTo.z - aFrom.z;
    const float locInverseX = 1.0f / myCellSize.x;
    const float locInverseZ = 1.0f / myCellSize.y;
    const int locFromColumn = KM_GridTruncate((aFrom.x - myMinimum.x) * locInverseX + 0.5f);
    const int locToColumn = KM_GridTruncate((aTo.x - myMinimum.x) * locInverseX + 0.5f);
    const int locLo = Clamp((long long)(locFromColumn < locToColumn ? locFromColumn : locToColumn) - aMargin);
    const int locHi = Clamp((long long)(locFromColumn < locToColumn ? locToColumn : locFromColumn) + aMargin);
    if (locLo > locHi)
      return;
    auto locRow = [&](float anX) {
      return KM_GridTruncate(((anX - aFrom.x) * locSlope + aFrom.z - myMinimum.y) * locInverseZ);
    };
    for (int i = locLo; i <= locHi; ++i)
    {
      const float locXA = ((float)(i - aMargin) + 0.5f) * myCellSize.x + myMinimum.x;
      const float locXB = ((float)(i + aMargin) + 0.5f) * myCellSize.x + myMinimum.x;
      const int locRowA = locRow(locXA);
      const int locRowB = locRow(locXB);
      const int locZLo = Clamp((long long)(locRowA < locRowB ? locRowA : locRowB) - aMargin);
      const int locZHi = Clamp((long long)(locRowA < locRowB ? locRowB : locRowA) + aMargin);
      for (int z = locZLo; z <= locZHi; ++z)
      {
        const CellArray& locCell = myCells.Get(i, z);
        for (int k = 0; k < locCell.Count(); ++k)
          aResult.Add(locCell[k]);
      }
    }
  }

  // Objects the owner keeps outside the cells; every query reports them.
  CellArray& GetExtraList() { return myExtraList; }
  const CellArray& GetCell(int anX, int aZ) const { return myCells.Get(anX, aZ); }
  int GetNrOfSubdivisions() const { return myNrOfSubdivisions; }
  const KC_Vector2f& GetMinimum() const { return myMinimum; }
  const KC_Vector2f& GetCellSize() const { return myCellSize; }

private:
  bool IsInside(const KM_GridCell& aCell) const { return myCells.IsInside(aCell); }

  int Clamp(long long aValue) const
  {
    if (aValue < 0)
      return 0;
    if (aValue > myNrOfSubdivisions - 1)
      return myNrOfSubdivisions - 1;
    return (int)aValue;
  }

  // Visits the cells c - k .. c + k around the position's cell, column by
  // column, skipping those outside the grid.
  template <class Visitor>
  void VisitRange(const KC_Vector3f& aPosition, int aKx, int aKz, Visitor&& aVisit) const
  {
    const long long locCx = KM_GridTruncate((aPosition.x - myMinimum.x) * myInverseCellSize.x);
    const long long locCz = KM_GridTruncate((aPosition.z - myMinimum.y) * myInverseCellSize.y);
    const long long locX0 = locCx - aKx < 0 ? 0 : locCx - aKx;
    const long long locX1 = locCx + aKx > myNrOfSubdivisions - 1 ? myNrOfSubdivisions - 1 : locCx + aKx;
    const long long locZ0 = locCz - aKz < 0 ? 0 : locCz - aKz;
    const long long locZ1 = locCz + aKz > myNrOfSubdivisions - 1 ? myNrOfSubdivisions - 1 : locCz + aKz;
    for (long long x = locX0; x <= locX1; ++x)
      for (long long z = locZ0; z <= locZ1; ++z)
        aVisit(myCells.Get((int)x, (int)z));
  }

  // Ground-plane distance between the radii (an inner radius below 0 takes
  // every object up to the outer one).
  void GetObjectsInRing2D(float anInnerRadius, float anOuterRadius, const KC_Vector3f& aPosition,
                          CellArray& aResult) const
  {
    for (int i = 0; i < myExtraList.Count(); ++i)
      aResult.Add(myExtraList[i]);
    const float locInner2 = anInnerRadius < 0.0f ? -1.0f : anInnerRadius * anInnerRadius;
    const float locOuter2 = anOuterRadius * anOuterRadius;
    const int locKx = KM_GridTruncate((float)std::ceil((double)(myInverseCellSize.x * anOuterRadius)));
    const int locKz = KM_GridTruncate((float)std::ceil((double)(myInverseCellSize.y * anOuterRadius)));
    VisitRange(aPosition, locKx, locKz, [&](const CellArray& aCell) {
      for (int i = 0; i < aCell.Count(); ++i)
      {
        const KC_Vector3f locDelta = Access::GetPosition(aCell[i]) - aPosition;
        const float locDistance2 = locDelta.x * locDelta.x + locDelta.z * locDelta.z;
        if (locInner2 <= locDistance2 && locDistance2 <= locOuter2)
          aResult.Add(aCell[i]);
      }
    });
  }

  CellArray myExtraList;
  KM_GridCells<CellArray> myCells;
  KC_Vector2f myMinimum;
  KC_Vector2f myCellSize;
  KC_Vector2f myInverseCellSize;
  const int myNrOfSubdivisions;  // the cell table's, kept at hand
};
