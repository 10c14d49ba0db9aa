// The non-exclusive spatial grid of the ground plane: every object is listed
// in each cell of the rectangle its extent overlaps, and the queries report it
// once. T is a pointer type. N distinguishes grid kinds of one element type
// and has no effect on the behaviour.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "km_gridelement.h"

template <class T, int N, class Policy = KC_AssertPolicy, class Access = KM_GridElementAccess<T>>
class KM_NonExclusivePGrid
{
public:
  typedef KC_GrowingArray<T, Policy> CellArray;

  KM_NonExclusivePGrid(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aNrOfSubdivisions)
    : myCells(aNrOfSubdivisions),
      myMinimum(aMinimum),
      myCellSize(KM_GridCellSize(aMinimum, aMaximum, myCells.GetNrOfSubdivisions() - 1)),
      myNrOfSubdivisions(myCells.GetNrOfSubdivisions())
  {
    myExtraList.Init(10, 10, true);
  }

  KM_NonExclusivePGrid(const KM_NonExclusivePGrid&) = delete;
  KM_NonExclusivePGrid& operator=(const KM_NonExclusivePGrid&) = delete;

  // The cells a rectangle of the ground plane overlaps, clamped to the grid;
  // false when it lies wholly outside (the outputs may then be partly written).
  bool GetCellRect(const KC_Vector2f& aCentre, const KC_Vector2f& aHalfSize, KM_GridCell& aFirstCell,
                   KM_GridCell& aLastCell) const
  {
    const int n = myNrOfSubdivisions;
    const float locDx = aCentre.x - myMinimum.x;
    const float locDz = aCentre.y - myMinimum.y;
    const int locX0 = KM_GridTruncate((locDx - aHalfSize.x) / myCellSize.x);
    if (locX0 >= n)
      return false;
    aFirstCell.x = locX0 > 0 ? locX0 : 0;
    const int locZ0 = KM_GridTruncate((locDz - aHalfSize.y) / myCellSize.y);
    if (locZ0 >= n)
      return false;
    aFirstCell.z = locZ0 > 0 ? locZ0 : 0;
    const int locX1 = KM_GridTruncate((aHalfSize.x + locDx) / myCellSize.x);
    if (locX1 < 0)
      return false;
    aLastCell.x = locX1 < n - 1 ? locX1 : n - 1;
    const int locZ1 = KM_GridTruncate((aHalfSize.y + locDz) / myCellSize.y);
    if (locZ1 < 0)
      return false;
    aLastCell.z = locZ1 < n - 1 ? locZ1 : n - 1;
    return true;
  }

  // The rectangle of the object's extent: its radius when it is round, else
  // the x and z of its half size, around its position.
  bool GetObjectRect(const T& aObject, KM_GridCell& aFirstCell, KM_GridCell& aLastCell) const
  {
    KC_ASSERT_POLICY(Policy, aObject);
    if (!aObject)
      return false;
    KC_Vector2f locHalfSize;
    if (Access::IsRound(aObject))
    {
      const float locRadius = Access::GetRadius(aObject);
      locHalfSize.Set(locRadius, locRadius);
    }
    else
      locHalfSize = Access::GetHalfSize(aObject);
    const KC_Vector3f locPosition = Access::GetPosition(aObject);
    return GetCellRect(KC_Vector2f(locPosition.x, locPosition.z), locHalfSize, aFirstCell, aLastCell);
  }

  // Lists the object in every cell of its rectangle (none when it lies
  // outside the grid) and stores the rectangle in it.
  void Add(const T& aObject)
  {
    KC_ASSERT_POLICY(Policy, aObject);
    if (!aObject)
      return;
    KM_GridCell locFirst, locLast;
    ComputeRect(aObject, locFirst, locLast);
    Access::SetCellRect(aObject, locFirst, locLast);
    AddToCells(aObject, locFirst, locLast);
  }

  void Remove(const T& aObject)
  {
    KC_ASSERT_POLICY(Policy, aObject);
    if (!aObject)
      return;
    KM_GridCell locFirst, locLast;
    Access::GetCellRect(aObject, locFirst, locLast);
    myCells.VisitRect(locFirst, locLast, [&](CellArray& aCell) {
      if (!aCell.RemoveCyclic(aObject))
        KC_ASSERT_POLICY(Policy, 0);
    });
  }

  // Relists the object when its rectangle changed.
  void Move(const T& aObject)
  {
    KC_ASSERT_POLICY(Policy, aObject);
    if (!aObject)
      return;
    KM_GridCell locFirst, locLast, locOldFirst, locOldLast;
    ComputeRect(aObject, locFirst, locLast);
    Access::GetCellRect(aObject, locOldFirst, locOldLast);
    if (locFirst == locOldFirst && locLast == locOldLast)
      return;
    Access::SetCellRect(aObject, locFirst, locLast);
    myCells.VisitRect(locOldFirst, locOldLast, [&](CellArray& aCell) { aCell.RemoveCyclic(aObject); });
    AddToCells(aObject, locFirst, locLast);
  }

  // 3D distance; each object once; the extra list last.
  void GetObjectsInSphere(float aRadius, const KC_Vector3f& aPosition, CellArray& aResult) const
  {
    const float locRadius2 = aRadius * aRadius;
    VisitRect(aPosition, aRadius, aResult, [&](const KC_Vector3f& aDelta) {
      return aDelta.x * aDelta.x + aDelta.y * aDelta.y + aDelta.z * aDelta.z <= locRadius2;
    });
  }

  // Ground-plane distance between the radii, both included.
  void GetObjectsInRing(float anInnerRadius, float anOuterRadius, const KC_Vector3f& aPosition,
                        CellArray& aResult) const
  {
    const float locInner2 = anInnerRadius * anInnerRadius;
    const float locOuter2 = anOuterRadius * anOuterRadius;
    VisitRect(aPosition, anOuterRadius, aResult, [&](const KC_Vector3f& aDelta) {
      const float locDistance2 = aDelta.x * aDelta.x + aDelta.z * aDelta.z;
      return locInner2 <= locDistance2 && locDistance2 <= locOuter2;
    });
  }

  // Every object of one cell that is not skipped; nothing outside the grid.
  void GetObjectsInCell(const KM_GridCell& aCell, CellArray& aResult) const
  {
    if (!myCells.IsInside(aCell))
      return;
    const CellArray& locCell = myCells.Get(aCell.x, aCell.z);
    for (int i = 0; i < locCell.Count(); ++i)
      if (!Access::IsSkipped(locCell[i]))
        aResult.AddUnique(locCell[i]);
  }

  // The objects of the 4-connected cell walk from the cell of aFrom to that
  // of aTo, then the extra list. aMode is accepted for the callers' sake.
  void GetObjectsAlongLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, CellArray& aResult, int aMode) const
  {
    const float locInverseX = 1.0f / myCellSize.x;
    const float locInverseZ = 1.0f / myCellSize.y;
    KM_GridWalkCells(KM_GridTruncate((aFrom.x - myMinimum.x) * locInverseX),
                     KM_GridTruncate((aFrom.z - myMinimum.y) * locInverseZ),
                     KM_GridTruncate((aTo.x - myMinimum.x) * locInverseX),
                     KM_GridTruncate((aTo.z - myMinimum.y) * locInverseZ),
                     [&](int anX, int aZ) { GetObjectsInCell(KM_GridCell{anX, aZ}, aResult); });
    AddExtraList(aResult);
  }

  // Objects the owner keeps outside the cells; every query reports them.
  CellArray& GetExtraList() { return myExtraList; }
  const CellArray& GetCell(int anX, int aZ) const { return myCells.Get(anX, aZ); }
  int GetNrOfSubdivisions() const { return myNrOfSubdivisions; }
  const KC_Vector2f& GetCellSize() const { return myCellSize; }

private:
  void ComputeRect(const T& aObject, KM_GridCell& aFirst, KM_GridCell& aLast) const
  {
    if (!GetObjectRect(aObject, aFirst, aLast))
    {
      aFirst = KM_GridCell{0, 0};
      aLast = KM_GridCell{-1, -1};
    }
  }

  // A stored rectangle is the grid's own, but is read back from the object:
  // the cell visits clip it, so it never reaches outside the cells.
  void AddToCells(const T& aObject, const KM_GridCell& aFirst, const KM_GridCell& aLast)
  {
    myCells.VisitRect(aFirst, aLast, [&](CellArray& aCell) { aCell.Add(aObject); });
  }

  void AddExtraList(CellArray& aResult) const
  {
    for (int i = 0; i < myExtraList.Count(); ++i)
      if (!Access::IsSkipped(myExtraList[i]))
        aResult.Add(myExtraList[i]);
  }

  template <class Test>
  void VisitRect(const KC_Vector3f& aPosition, float aRadius, CellArray& aResult, Test&& aTest) const
  {
    KM_GridCell locFirst{0, 0}, locLast{-1, -1};
    if (!GetCellRect(KC_Vector2f(aPosition.x, aPosition.z), KC_Vector2f(aRadius, aRadius), locFirst, locLast))
      locLast = KM_GridCell{-1, -1};
    for (int x = locFirst.x; x <= locLast.x; ++x)
      for (int z = locFirst.z; z <= locLast.z; ++z)
      {
        const CellArray& locCell = myCells.Get(x, z);
        for (int i = 0; i < locCell.Count(); ++i)
        {
          const T& locObject = locCell[i];
          if (!Access::IsSkipped(locObject) && aTest(Access::GetPosition(locObject) - aPosition))
            aResult.AddUnique(locObject);
        }
      }
    AddExtraList(aResult);
  }

  CellArray myExtraList;
  KM_GridCells<CellArray> myCells;
  KC_Vector2f myMinimum;
  KC_Vector2f myCellSize;
  const int myNrOfSubdivisions;  // the cell table's, kept at hand
};
