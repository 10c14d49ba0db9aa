// What the spatial grids need from their elements, and the pieces the grids
// share: the cell pair, the n x n cell table, the cell size, the
// float-to-cell conversion and the 4-connected cell walk. An element type either offers the default members named below or the
// grid is given an access struct of the owner's own (for instance when one
// object is listed in two grids and keeps a cell pair for each).
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

// A cell address: x selects the column, z the cell in the column.
struct KM_GridCell
{
  int x;
  int z;
  bool operator==(const KM_GridCell& anOther) const { return x == anOther.x && z == anOther.z; }
};

// The default element protocol, for grids of pointers to elements:
// - every grid: GetPosition() (a KC_Vector3f), and optionally
//   IsSkippedByGrid() (elements queries pass over; false when absent);
// - KM_Grid: the cell pair myGridCellX, myGridCellZ;
// - KM_NonExclusivePGrid: IsRound(), GetRadius(), GetHalfSize() (x and z
//   used) and the cell rectangle myGridFirstX, myGridFirstZ, myGridLastX,
//   myGridLastZ;
// - KM_PmultiGrid: GetBoundingBox(min, max) and the same cell rectangle.
template <class T>
struct KM_GridElementAccess
{
  static KC_Vector3f GetPosition(const T& anObject) { return anObject->GetPosition(); }

  static bool IsSkipped(const T& anObject)
  {
    if constexpr (requires { anObject->IsSkippedByGrid(); })
      return anObject->IsSkippedByGrid();
    else
      return false;
  }

  static KM_GridCell GetCell(const T& anObject) { return KM_GridCell{anObject->myGridCellX, anObject->myGridCellZ}; }
  static void SetCell(const T& anObject, const KM_GridCell& aCell)
  {
    anObject->myGridCellX = aCell.x;
    anObject->myGridCellZ = aCell.z;
  }

  static bool IsRound(const T& anObject) { return anObject->IsRound(); }
  static float GetRadius(const T& anObject) { return anObject->GetRadius(); }
  static KC_Vector2f GetHalfSize(const T& anObject)
  {
    const auto locHalf = anObject->GetHalfSize();
    return KC_Vector2f(locHalf.x, locHalf.z);
  }
  static void GetBoundingBox(const T& anObject, KC_Vector3f& aMin, KC_Vector3f& aMax)
  {
    anObject->GetBoundingBox(aMin, aMax);
  }

  static void GetCellRect(const T& anObject, KM_GridCell& aFirst, KM_GridCell& aLast)
  {
    aFirst = KM_GridCell{anObject->myGridFirstX, anObject->myGridFirstZ};
    aLast = KM_GridCell{anObject->myGridLastX, anObject->myGridLastZ};
  }
  static void SetCellRect(const T& anObject, const KM_GridCell& aFirst, const KM_GridCell& aLast)
  {
    anObject->myGridFirstX = aFirst.x;
    anObject->myGridFirstZ = aFirst.z;
    anObject->myGridLastX = aLast.x;
    anObject->myGridLastZ = aLast.z;
  }
};

// The size of one cell when the extent from aMinimum to aMaximum is cut into
// aSteps equal steps (a whole extent for fewer than one step).
inline KC_Vector2f KM_GridCellSize(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aSteps)
{
  const float locSteps = aSteps > 0 ? 1.0f / (float)aSteps : 1.0f;
  KC_Vector2f locSize;
  locSize.Set((aMaximum.x - aMinimum.x) * locSteps, (aMaximum.y - aMinimum.y) * locSteps);
  return locSize;
}

// The n x n cell arrays of a grid, column by column: owns them, tells which
// cells are inside and visits a cell rectangle clipped to the grid. A
// subdivision count below 1 makes a grid without cells.
template <class CellArray>
class KM_GridCells
{
public:
  explicit KM_GridCells(int aNrOfSubdivisions)
    : myCells(nullptr), myNrOfSubdivisions(aNrOfSubdivisions > 0 ? aNrOfSubdivisions : 0)
  {
    const int n = myNrOfSubdivisions;
    if (n == 0)
      return;
    myCells = new CellArray*[n];
    for (int x = 0; x < n; ++x)
    {
      myCells[x] = new CellArray[n];
      for (int z = 0; z < n; ++z)
        myCells[x][z].Init(5, 2, true);
    }
  }

  ~KM_GridCells()
  {
    for (int x = 0; x < myNrOfSubdivisions; ++x)
      delete[] myCells[x];
    delete[] myCells;
  }

  KM_GridCells(const KM_GridCells&) = delete;
  KM_GridCells& operator=(const KM_GridCells&) = delete;

  int GetNrOfSubdivisions() const { return myNrOfSubdivisions; }
  CellArray& Get(int anX, int aZ) { return myCells[anX][aZ]; }
  const CellArray& Get(int anX, int aZ) const { return myCells[anX][aZ]; }

  bool IsInside(const KM_GridCell& aCell) const
  {
    return aCell.x >= 0 && aCell.x < myNrOfSubdivisions && aCell.z >= 0 && aCell.z < myNrOfSubdivisions;
  }

  // A rectangle held inside the cells: its first cell raised to 0, its last
  // lowered to n - 1.
  void ClipToGrid(KM_GridCell& aFirst, KM_GridCell& aLast) const
  {
    if (aFirst.x < 0)
      aFirst.x = 0;
    if (aFirst.z < 0)
      aFirst.z = 0;
    if (aLast.x > myNrOfSubdivisions - 1)
      aLast.x = myNrOfSubdivisions - 1;
    if (aLast.z > myNrOfSubdivisions - 1)
      aLast.z = myNrOfSubdivisions - 1;
  }

  // aVisit(cell) for every cell of the rectangle that lies inside the grid,
  // column by column.
  template <class Visitor>
  void VisitRect(KM_GridCell aFirst, KM_GridCell aLast, Visitor&& aVisit)
  {
    ClipToGrid(aFirst, aLast);
    for (int x = aFirst.x; x <= aLast.x; ++x)
      for (int z = aFirst.z; z <= aLast.z; ++z)
        aVisit(myCells[x][z]);
  }

private:
  CellArray** myCells;
  int myNrOfSubdivisions;
};

// Float to cell index by conversion toward zero. Values far outside any grid
// are held at +-2^28 first, so that the conversion is always defined and
// differences of two indices still fit an int.
inline int KM_GridTruncate(float aValue)
{
  const float locLimit = 268435456.0f;
  if (!(aValue > -locLimit))
    return -(int)locLimit;
  if (aValue > locLimit)
    return (int)locLimit;
  return (int)aValue;
}

// A Bresenham walk from cell (x0, z0) to cell (x1, z1) that also visits both
// side cells of every diagonal step, so the visited cells form a 4-connected
// path. aVisit(x, z) is called for every cell in walk order; cells outside a
// grid are the visitor's to skip.
template <class Visitor>
void KM_GridWalkCells(int anX0, int aZ0, int anX1, int aZ1, Visitor&& aVisit)
{
  int locX = anX0;
  int locZ = aZ0;
  const int locDx = anX1 - anX0;
  const int locDz = aZ1 - aZ0;
  const int locSx = locDx >= 0 ? 1 : -1;
  const int locSz = locDz >= 0 ? 1 : -1;
  const int locAx = locDx >= 0 ? locDx : -locDx;
  const int locAz = locDz >= 0 ? locDz : -locDz;
  aVisit(locX, locZ);
  if (locAx < locAz)
  {
    int locError = locAx / 2;
    for (int i = 0; i < locAz; ++i)
    {
      locError += locAx;
      if (locError >= locAz)
      {
        aVisit(locX + locSx, locZ);
        aVisit(locX, locZ + locSz);
        locX += locSx;
        locError -= locAz;
      }
      locZ += locSz;
      aVisit(locX, locZ);
    }
  }
  else
  {
    int locError = locAz / 2;
    for (int i = 0; i < locAx; ++i)
    {
      locError += locAz;
      if (locError >= locAx)
      {
        aVisit(locX, locZ + locSz);
        aVisit(locX + locSx, locZ);
        locZ += locSz;
        locError -= locAx;
      }
      locX += locSx;
      aVisit(locX, locZ);
    }
  }
}
