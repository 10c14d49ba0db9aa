// The builder's terrain areas: flood fill of equal cells, chaining of the
// border midpoints into one outline per area, simplification, and the hulls
// of the walkable areas that lie inside blocked ones.
#include "zavai_trianglenavmeshbuilder.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "zavai_terrainpolygon.h"
#include "zavo_hull.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
double OrientXZ(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC)
{
  return ((double)aB.z - anA.z) * ((double)aC.x - anA.x) - ((double)aC.z - anA.z) * ((double)aB.x - anA.x);
}

// Four cells of a row side by side: the width of the plain vector registers.
typedef int CellBlock __attribute__((vector_size(4 * sizeof(int))));
typedef uint64_t CellPairs __attribute__((vector_size(4 * sizeof(int))));
constexpr int BLOCK_CELLS = 4;

// Cells 0 to aCount - 1 of a row that hold 0 take -1 - their terrain value.
// False when a terrain value of the row is negative (its mark would not be).
bool MarkFreeCells(int* someAreas, const int* someValues, int aCount)
{
  int x = 0;
  CellBlock locSigns = {};
  for (; x + 2 * BLOCK_CELLS <= aCount; x += 2 * BLOCK_CELLS)
  {
    for (int h = 0; h < 2 * BLOCK_CELLS; h += BLOCK_CELLS)
    {
      CellBlock a, v;
      std::memcpy(&a, someAreas + x + h, sizeof(a));
      std::memcpy(&v, someValues + x + h, sizeof(v));
      const CellBlock m = a == 0;
      a = (m & (-1 - v)) | (~m & a);
      locSigns |= v;
      std::memcpy(someAreas + x + h, &a, sizeof(a));
    }
  }
  int locSign = 0;
  for (int k = 0; k < BLOCK_CELLS; ++k)
    locSign |= locSigns[k];
  for (; x < aCount; ++x)
  {
    locSign |= someValues[x];
    if (someAreas[x] == 0)
      someAreas[x] = -1 - someValues[x];
  }
  return locSign >= 0;
}

// The first cell from x on (below aCount) that no area holds (value <= 0;
// no cell holds INT_MIN), else aCount.
int NextFreeCell(const int* someAreas, int x, int aCount)
{
  for (; x + 2 * BLOCK_CELLS <= aCount; x += 2 * BLOCK_CELLS)
  {
    CellBlock a, b;
    std::memcpy(&a, someAreas + x, sizeof(a));
    std::memcpy(&b, someAreas + x + BLOCK_CELLS, sizeof(b));
    // a <= 0 exactly when a - 1 has its sign bit set.
    const CellPairs p = (CellPairs)((a - 1) | (b - 1));
    if ((p[0] | p[1]) & 0x8000000080000000ull)
      break;
  }
  for (; x < aCount; ++x)
  {
    if (someAreas[x] <= 0)
      return x;
  }
  return aCount;
}
}  // namespace

void ZAVAI_TriangleNavMeshBuilder::CaptureTerrainAreas()
{
  const int G = myGridSize;
  if (myPolygons.Count() == 0)
    myPolygons.Add(new ZAVAI_TerrainPolygon());
  // A cell no area holds yet carries its terrain value v (CELL_PASSABLE or
  // CELL_BLOCKED, both positive) as -1 - v, so that the fill tells a free cell
  // of its own value by one comparison. The cells past the region (the last
  // row and column) stay 0: the fill meets them as borders without a bounds
  // test. Every cell of the region is taken below, so no such mark outlives
  // the loop.
  const int W = G - 1;
  for (int z = 0; z < W; ++z)
  {
    const bool locValid = MarkFreeCells(myAreaData + (size_t)z * (size_t)G, myTerrainData + (size_t)z * (size_t)G, W);
    KC_ASSERT_TEXT(locValid, "terrain values are CELL_PASSABLE or CELL_BLOCKED");
    (void)locValid;
  }
  // The fills start at the free cells in row order.
  for (int z = 0; z < W; ++z)
  {
    const int* const locRow = myAreaData + (size_t)z * (size_t)G;
    for (int x = NextFreeCell(locRow, 0, W); x < W; x = NextFreeCell(locRow, x + 1, W))
    {
      const int locArea = myAreaCount + 1;
      ZAVAI_TerrainPolygon* locPolygon = new ZAVAI_TerrainPolygon();
      locPolygon->myTerrainValue = myTerrainData[z * G + x];
      myPolygons.Add(locPolygon);
      myHulls.Add(new ZAVO_Hull());
      myAreaCount = locArea;
      FloodFillArea(x, z, locArea);
    }
  }
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: %d areas.", myAreaCount);
  for (int n = 1; n <= myAreaCount; ++n)
  {
    if (myPolygons[n]->myTerrainValue != CELL_PASSABLE)
      continue;
    for (int m = 1; m <= myAreaCount; ++m)
    {
      if (m == n || myPolygons[m]->myTerrainValue == CELL_PASSABLE)
        continue;
      if (myHulls[m - 1]->myInteriorHulls.Find(myHulls[n - 1]) >= 0)
        RemoveSharedBorderPoints(m, n);
    }
  }
  for (int i = 0; i < myHulls.Count(); ++i)
    myHulls[i]->myInteriorHulls.RemoveAll();
}

namespace
{
// A list in plain memory: growing copies only the items in use and leaves
// the new slots unset.
template <class T>
struct ScratchList
{
  explicit ScratchList(size_t aSize) : myItems(new T[aSize]), mySize(aSize) {}
  void Grow(size_t aUsed)
  {
    std::unique_ptr<T[]> locItems(new T[mySize * 2]);
    std::memcpy(locItems.get(), myItems.get(), aUsed * sizeof(T));
    myItems = std::move(locItems);
    mySize *= 2;
  }
  std::unique_ptr<T[]> myItems;
  size_t mySize;
};
typedef ScratchList<ZAVAI_CellCoordinate> CellList;
}  // namespace

void ZAVAI_TriangleNavMeshBuilder::FloodFillArea(int aStartX, int aStartZ, int anArea)
{
  const int G = myGridSize;
  // The region the fill covers: cells 0 to G - 2 on both axes.
  const int R = G - 2;
  ZAVAI_TerrainPolygon& p = *myPolygons[anArea];
  int* const locAreas = myAreaData;
  const int* const locTerrain = myTerrainData;
  // A free cell of the area's value (see CaptureTerrainAreas).
  const int locFree = -1 - locTerrain[aStartZ * G + aStartX];
  // Three lists the walk writes without a check per item: the stack (of
  // cell places z * G + x), the area's cells in the order they are taken,
  // and the borders met (the cell's x, and its z times four plus the side).
  // The walk stops before a cell whose entries might not fit; the short
  // lists grow and the walk goes on. The stack and the border list are
  // scratch lists of the thread, kept at the size the longest walk gave them.
  static thread_local ScratchList<int> ourStack(1024);
  static thread_local CellList ourBorders(256), ourSpare(64);
  ScratchList<int>& locStack = ourStack;
  CellList& locBorders = ourBorders;
  CellList& locSpare = ourSpare;
  size_t locTop = 0, locBorderCount = 0;
  // The cells go straight into the area's list; should it fail to grow, the
  // rest go to a spare list and are not kept, as a failed append would drop them.
  KC_GrowingArray<ZAVAI_CellCoordinate>& locCells = p.myCells;
  int locCellCount = locCells.Count();
  bool locCellsFull = false;
  // The row of a place: (c + 0.5) / G lies at least 0.5 / G from a whole
  // number, far more than the rounding of the product can move it.
  const double locInverseG = 1.0 / (double)G;
  auto locRowOf = [locInverseG](int c) { return (int)(((double)c + 0.5) * locInverseG); };
  locStack.myItems[locTop++] = aStartZ * G + aStartX;
  while (locTop > 0)
  {
    // The cells this run of the walk may take before a list could run short:
    // a taken cell adds at most three to the stack (its own entry gone, four
    // pushed), one cell entry and at most four borders. The lists first grow
    // to room for 64 cells at least.
    auto locStackRoom = [&] { return locStack.mySize >= locTop ? (locStack.mySize - locTop) / 3 : 0; };
    while (locStackRoom() < 64)
      locStack.Grow(locTop);
    while (!locCellsFull && locCells.GetCapacity() - locCellCount < 64)
    {
      const int locCapacity = locCells.GetCapacity();
      locCells.SetCount(locCellCount);
      locCells.Reserve(locCapacity > 0 ? locCapacity * 2 : 1024);
      locCellsFull = locCells.GetCapacity() == locCapacity;
    }
    const size_t locCellRoom = locCellsFull ? locSpare.mySize : (size_t)(locCells.GetCapacity() - locCellCount);
    while ((locBorders.mySize - locBorderCount) / 4 < 64)
      locBorders.Grow(locBorderCount);
    size_t locBudget =
      std::min(locStackRoom(), std::min(locCellRoom, (locBorders.mySize - locBorderCount) / 4));
    int* const s = locStack.myItems.get();
    ZAVAI_CellCoordinate* const locCellStart = locCellsFull ? locSpare.myItems.get() : locCells.GetBuffer() + locCellCount;
    ZAVAI_CellCoordinate* t = locCellStart;
    ZAVAI_CellCoordinate* const b = locBorders.myItems.get();
    bool locStopped = false;
    while (locTop > 0 && !locStopped)
    {
      int c = s[--locTop];
      // A cell pushed by several neighbours is taken once: its cell entry and
      // border points would otherwise be listed again.
      if (locAreas[c] == anArea)
        continue;
      int z = locRowOf(c);
      int x = c - z * G;
      // From a taken cell the walk goes straight on to the cell it would
      // pop next, known to be free: the one above when it is free (pushed
      // last, it would be popped at once), else the last one this cell
      // pushed. The stack holds what it would hold at every cell taken.
      for (;;)
      {
        if (locBudget == 0)
        {
          s[locTop++] = c;
          locStopped = true;
          break;
        }
        --locBudget;
        locAreas[c] = anArea;
        *t++ = ZAVAI_CellCoordinate{x, z};
        const size_t locPushed = locTop;
        // The neighbours in the order left, right, below, above: an equal
        // free one is pushed, one of this area is skipped, any other is a
        // border. Right of the region's last column and above its last row
        // lie the grid's last column and row, which hold 0; left of column 0
        // lies the last column of the row below. Only row 0 has neighbours
        // outside the grid.
        auto locVisit = [&](bool anInGrid, int aNeighbour, int aSide) __attribute__((always_inline))
        {
          if (anInGrid)
          {
            const int n = locAreas[aNeighbour];
            if (n == locFree)
            {
              s[locTop++] = aNeighbour;
              return;
            }
            if (n == anArea)
              return;
          }
          b[locBorderCount++] = ZAVAI_CellCoordinate{x, z * 4 + aSide};
        };
        if (z > 0)
        {
          locVisit(true, c - 1, 0);
          locVisit(true, c + 1, 1);
          locVisit(true, c - G, 2);
        }
        else
        {
          locVisit(x >= 1, c - 1, 0);
          locVisit(true, c + 1, 1);
          locVisit(false, c - G, 2);
        }
        const int locAbove = locAreas[c + G];
        if (locAbove == locFree)
        {
          c += G;
          ++z;
          continue;
        }
        if (locAbove != anArea)
          b[locBorderCount++] = ZAVAI_CellCoordinate{x, z * 4 + 3};
        if (locTop == locPushed)
          break;
        c = s[--locTop];
        z = locRowOf(c);
        x = c - z * G;
      }
    }
    if (!locCellsFull)
      locCellCount += (int)(t - locCellStart);
  }
  locCells.SetCount(locCellCount);
  // The borders in the order met. A neighbour's number is what it was when
  // the border was met: this walk numbers only cells of its own value, and
  // a neighbour met as a border is of another value or already numbered.
  bool locEnclosed = true;
  int locSurrounding = 0;
  const float w = myCellWidth;
  const float h = myCellHeight;
  for (size_t k = 0; k < locBorderCount; ++k)
  {
    const ZAVAI_CellCoordinate& locBorder = locBorders.myItems[k];
    const int x = locBorder.x;
    const int z = locBorder.z >> 2;
    const int locSide = locBorder.z & 3;
    const int nx = locSide == 0 ? x - 1 : locSide == 1 ? x + 1 : x;
    const int nz = locSide == 2 ? z - 1 : locSide == 3 ? z + 1 : z;
    if (nx >= 0 && nx <= R && nz >= 0 && nz <= R)
    {
      // A neighbour no area holds yet counts as 0.
      const int n = std::max(locAreas[nz * G + nx], 0);
      if (locSurrounding == 0)
        locSurrounding = n;
      else if (locSurrounding != n)
        locEnclosed = false;
    }
    else
    {
      locEnclosed = false;
    }
    KC_Vector2f locMid;
    switch (locSide)
    {
      case 0:
        locMid.Set((float)x * w, ((float)z + 0.5f) * h);
        break;
      case 1:
        locMid.Set((float)(x + 1) * w, ((float)z + 0.5f) * h);
        break;
      case 2:
        locMid.Set(((float)x + 0.5f) * w, (float)z * h);
        break;
      default:
        locMid.Set(((float)x + 0.5f) * w, (float)(z + 1) * h);
        break;
    }
    p.myBorderPoints.Add(locMid);
    p.myOutsideCells.Add(ZAVAI_CellCoordinate{nx, nz});
  }
  if (locEnclosed && locSurrounding != 0)
    myHulls[locSurrounding - 1]->myInteriorHulls.Add(myHulls[anArea - 1]);
}

void ZAVAI_TriangleNavMeshBuilder::RemoveSharedBorderPoints(int aBlocked, int aWalkable)
{
  KC_DEBUG_EXTRA("Prepare tokilling poins");
  ZAVAI_TerrainPolygon& m = *myPolygons[aBlocked];
  const int G = myGridSize;
  // A cell belongs to the walkable area exactly when it carries its number.
  int locTarget = 0;
  for (int k = 0; k < m.myBorderPoints.Count(); ++k)
  {
    const ZAVAI_CellCoordinate& c = m.myOutsideCells[k];
    const bool locShared = c.x >= 0 && c.z >= 0 && c.x < G && c.z < G && myAreaData[c.z * G + c.x] == aWalkable;
    if (locShared)
    {
      KC_DEBUG_EXTRA("Cleared a Point %i %i", aBlocked, k);
      continue;
    }
    m.myBorderPoints[locTarget] = m.myBorderPoints[k];
    m.myOutsideCells[locTarget] = m.myOutsideCells[k];
    ++locTarget;
  }
  m.myBorderPoints.SetCount(locTarget);
  m.myOutsideCells.SetCount(locTarget);
}

void ZAVAI_TriangleNavMeshBuilder::GeneratePolygons()
{
  for (int n = 1; n <= myAreaCount; ++n)
    GeneratePolygon(*myPolygons[n]);
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: %d polygons created.", myAreaCount);
}

bool ZAVAI_TriangleNavMeshBuilder::IsBorderSegment(const KC_Vector2f& aPoint, const KC_Vector2f& aDirection) const
{
  const int G = myGridSize;
  const KC_Vector2f m = aPoint + aDirection * 0.5f;
  const float locProbes[2][2] = {{m.x - 0.01f * aDirection.y, m.y + 0.01f * aDirection.x},
                                 {m.x + 0.01f * aDirection.y, m.y - 0.01f * aDirection.x}};
  int locValues[2];
  for (int k = 0; k < 2; ++k)
  {
    const int cx = (int)(locProbes[k][0] * (1.0f / myCellWidth));
    const int cz = (int)(locProbes[k][1] * (1.0f / myCellHeight));
    if (cx < 0 || cz < 0 || cx > G - 1 || cz > G - 1)
      return true;
    locValues[k] = myTerrainData[cz * G + cx];
  }
  return locValues[0] != locValues[1];
}

namespace
{
// Between two border points equally near: whether the candidate (turn S,
// border flag U, run along the last side X) replaces the best so far (V, u, W).
bool TakesTie(double S, bool U, double X, double V, bool u, double W)
{
  // 0: keep the best, 1: take the candidate, 2: the last rule.
  int locDecision;
  if (S != 0.0 && U)
    locDecision = 1;
  else if (U && !u)
    locDecision = (W == 0.0 && V > 0.0) ? 2 : 1;
  else
    locDecision = (V == 0.0 && u) ? 0 : 2;
  if (locDecision == 2)
  {
    if (S == 0.0 && X > W)
      locDecision = 1;
    else if (X <= W)
      locDecision = 0;
    else if (W == 0.0 && V > 0.0)
      locDecision = 0;
    else if (U && !u)
      locDecision = 0;
    else
      locDecision = 1;
  }
  return locDecision == 1;
}
}  // namespace

namespace
{
// The border points of one outline walk, in the order of the area's list (a
// point put back goes last), filed in square buckets of two steps a side:
// every point within one step of a position lies in the 3 x 3 buckets
// around the position's own.
class BorderPointIndex
{
public:
  void Init(const KC_GrowingArray<KC_Vector2f>& somePoints, float aStep)
  {
    myPoints.clear();
    myAlive.clear();
    myNext.clear();
    myAliveCount = 0;
    myBucketSize = 2.0f * aStep;
    myMin = somePoints[0];
    KC_Vector2f locMax = somePoints[0];
    for (int i = 1; i < somePoints.Count(); ++i)
    {
      myMin.x = std::min(myMin.x, somePoints[i].x);
      myMin.y = std::min(myMin.y, somePoints[i].y);
      locMax.x = std::max(locMax.x, somePoints[i].x);
      locMax.y = std::max(locMax.y, somePoints[i].y);
    }
    myColumns = BucketOf(locMax.x, myMin.x) + 1;
    myRows = BucketOf(locMax.y, myMin.y) + 1;
    myHeads.assign((size_t)myColumns * (size_t)myRows, -1);
    for (int i = 0; i < somePoints.Count(); ++i)
      Add(somePoints[i]);
  }
  int Add(const KC_Vector2f& aPoint)
  {
    const int locId = (int)myPoints.size();
    const size_t locBucket = (size_t)Row(aPoint.y) * (size_t)myColumns + (size_t)Column(aPoint.x);
    myPoints.push_back(aPoint);
    myAlive.push_back(1);
    myNext.push_back(myHeads[locBucket]);
    myHeads[locBucket] = locId;
    ++myAliveCount;
    return locId;
  }
  void Remove(int anId)
  {
    myAlive[(size_t)anId] = 0;
    --myAliveCount;
  }
  int Count() const { return myAliveCount; }
  int GetLastId() const { return (int)myPoints.size() - 1; }
  const KC_Vector2f& Get(int anId) const { return myPoints[(size_t)anId]; }
  const KC_Vector2f* GetPoints() const { return myPoints.data(); }
  // The listed points whose squared distance to aPoint (as Length2 gives
  // it) is at most aLimit, in list order.
  void CollectNear(const KC_Vector2f& aPoint, float aLimit, std::vector<int>& someIds) const
  {
    someIds.clear();
    const int cx = Column(aPoint.x), cz = Row(aPoint.y);
    for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, myRows - 1); ++z)
    {
      for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, myColumns - 1); ++x)
      {
        for (int i = myHeads[(size_t)z * (size_t)myColumns + (size_t)x]; i >= 0; i = myNext[(size_t)i])
        {
          if (myAlive[(size_t)i] && (myPoints[(size_t)i] - aPoint).Length2() <= aLimit)
            someIds.push_back(i);
        }
      }
    }
    std::sort(someIds.begin(), someIds.end());
  }
  void CollectAll(std::vector<int>& someIds) const
  {
    someIds.clear();
    for (size_t i = 0; i < myPoints.size(); ++i)
    {
      if (myAlive[i])
        someIds.push_back((int)i);
    }
  }
  void CopyTo(KC_GrowingArray<KC_Vector2f>& somePoints) const
  {
    somePoints.RemoveAll();
    for (size_t i = 0; i < myPoints.size(); ++i)
    {
      if (myAlive[i])
        somePoints.Add(myPoints[i]);
    }
  }

private:
  int BucketOf(float aValue, float aMin) const
  {
    const float locCell = std::floor((aValue - aMin) / myBucketSize);
    return locCell > 0.0f ? (int)locCell : 0;
  }
  int Column(float x) const { return std::min(BucketOf(x, myMin.x), myColumns - 1); }
  int Row(float z) const { return std::min(BucketOf(z, myMin.y), myRows - 1); }

  std::vector<KC_Vector2f> myPoints;
  std::vector<unsigned char> myAlive;
  std::vector<int> myNext;
  std::vector<int> myHeads;
  KC_Vector2f myMin;
  float myBucketSize = 1.0f;
  int myColumns = 1;
  int myRows = 1;
  int myAliveCount = 0;
};
}  // namespace

// The border point the walk takes next among the candidates (point ids in
// list order): the nearest to the last vertex, ties within one step settled
// by TakesTie; its squared distance in aBestDistance. The points farther
// than one step can only matter when no candidate lies within it, so the
// walk offers the near points alone whenever there are any.
int ZAVAI_TriangleNavMeshBuilder::ChooseNextBorderPoint(const KC_Vector2f* bp, const int* someIds, int aCount,
                                                        const KC_GrowingArray<KC_Vector3f>& v, float aLimit,
                                                        float& aBestDistance) const
{
  const KC_Vector3f cur = v.GetLast();
  const bool locTwo = v.Count() >= 2;
  const KC_Vector3f prev = locTwo ? v[v.Count() - 2] : cur;
  const KC_Vector2f L(cur.x - prev.x, cur.z - prev.z);
  const KC_Vector2f locCur(cur.x, cur.z);
  auto locDistance = [&](int i) { return (bp[i] - locCur).Length2(); };
  auto locTurn = [&](int i) {
    return locTwo ? OrientXZ(prev, cur, KC_Vector3f(bp[i].x, 0.0f, bp[i].y)) : 0.0;
  };
  auto locStraight = [&](int i) { return (double)(bp[i] - locCur).Dot(L); };

  int best = someIds[0];
  float bestDistance = locDistance(best);
  bool u = IsBorderSegment(locCur, bp[best] - locCur);
  double V = locTurn(best);
  double W = locStraight(best);
  for (int c = 1; c < aCount; ++c)
  {
    const int i = someIds[c];
    const float d = locDistance(i);
    if (d < bestDistance)
    {
      best = i;
      bestDistance = d;
      u = IsBorderSegment(locCur, bp[i] - locCur);
      V = locTurn(i);
      W = locStraight(i);
      continue;
    }
    if (!(d == bestDistance && bestDistance <= aLimit && locTwo))
      continue;
    const double S = locTurn(i);
    const bool U = IsBorderSegment(locCur, bp[i] - locCur);
    const double X = locStraight(i);
    if (TakesTie(S, U, X, V, u, W))
    {
      best = i;
      bestDistance = d;
      u = U;
      V = S;
      W = X;
    }
  }
  aBestDistance = bestDistance;
  return best;
}

void ZAVAI_TriangleNavMeshBuilder::GeneratePolygon(ZAVAI_TerrainPolygon& aPolygon)
{
  const float w = myCellWidth;
  const float h = myCellHeight;
  const float step = (w > h ? w : h) + 0.0001f;
  const float limit = step * step;
  KC_ASSERT(aPolygon.myBorderPoints.Count() != 0);
  aPolygon.myVertices.RemoveAll();
  KC_GrowingArray<KC_Vector2f>& locList = aPolygon.myBorderPoints;
  // Appended to as the area's own list, which takes a shelved list first.
  auto& v = aPolygon.myVertices;
  if (locList.Count() == 0)
    return;
  // The walk takes points out of the list and puts some back at its end;
  // the index keeps that order by point ids, which only grow.
  static thread_local BorderPointIndex ourIndex;
  static thread_local std::vector<int> ourCandidates;
  BorderPointIndex& bp = ourIndex;
  bp.Init(locList, step);
  int k = 0;
  // Every step takes one border point; the walk cannot take more steps than
  // there are points plus the ones it puts back.
  long locGuard = 4L * bp.Count() + 16;
  while (bp.Count() > 0 && locGuard-- > 0)
  {
    const KC_Vector2f P = bp.Get(k);
    v.Add(KC_Vector3f(P.x, 0.0f, P.y));
    bp.Remove(k);
    if (v.Count() == 3)
      bp.Add(KC_Vector2f(v[0].x, v[0].z));
    if (bp.Count() == 0)
      break;
    float bestDistance = 0.0f;
    const KC_Vector2f locCur(v.GetLast().x, v.GetLast().z);
    bp.CollectNear(locCur, limit, ourCandidates);
    if (ourCandidates.empty())
      bp.CollectAll(ourCandidates);
    k = ChooseNextBorderPoint(bp.GetPoints(), ourCandidates.data(), (int)ourCandidates.size(), v, limit,
                              bestDistance);
    // Too far for one step: the walk backs off its last vertex.
    if (bestDistance > limit && v.Count() >= 2)
    {
      v.RemoveAtIndex(v.Count() - 1);
      const KC_Vector3f locBack = v.GetLast();
      k = bp.Add(KC_Vector2f(locBack.x, locBack.z));
      v.RemoveAtIndex(v.Count() - 1);
    }
    if (bp.Get(k).x == v[0].x && bp.Get(k).y == v[0].z && v.Count() > 0)
      break;
  }
  bp.CopyTo(locList);
  SimplifyPolygon(v);
}

void ZAVAI_TriangleNavMeshBuilder::SimplifyPolygon(KC_GrowingArray<KC_Vector3f>& someVertices)
{
  KC_GrowingArray<KC_Vector3f>& v = someVertices;
  // Points on the line through their neighbours go, from the last point to
  // the first, while three are left. The points above the one tested are
  // those kept so far, gathered from the top down; the ones below are as
  // they were. One pass gives what removing each point in place gives.
  static thread_local std::vector<KC_Vector3f> ourKept;
  std::vector<KC_Vector3f>& locKept = ourKept;
  locKept.clear();
  int j = v.Count() - 1;
  for (; j >= 0 && j + 1 + (int)locKept.size() >= 3; --j)
  {
    // The list is v[0 .. j] and then the kept points from the last kept up.
    const KC_Vector3f& prev = j > 0 ? v[j - 1] : locKept.front();
    const KC_Vector3f& next = locKept.empty() ? v[0] : locKept.back();
    if (OrientXZ(prev, v[j], next) != 0.0)
      locKept.push_back(v[j]);
  }
  const int locBelow = j + 1;
  const int locCount = locBelow + (int)locKept.size();
  KC_Vector3f* const locPoints = v.GetBuffer();
  for (int k = 0; k < (int)locKept.size(); ++k)
    locPoints[locBelow + k] = locKept[locKept.size() - 1 - (size_t)k];
  v.SetCount(locCount);
  for (int i = v.Count() - 1; i >= 0 && v.Count() >= 5; --i)
  {
    const int n = v.Count();
    if (i >= n)
      continue;
    const KC_Vector3f& prev = v[(i - 1 + n) % n];
    const KC_Vector3f& next = v[(i + 1) % n];
    const KC_Vector3f& prev2 = v[(i - 2 + n) % n];
    const KC_Vector3f& next2 = v[(i + 2) % n];
    const float d1x = next.x - prev.x, d1z = next.z - prev.z;
    const float d2x = next2.x - prev2.x, d2z = next2.z - prev2.z;
    const float cx = v[i].x - prev.x, cz = v[i].z - prev.z;
    if (d1x == d1z && (d2x == d2z || cx * d1z > cz * d1x))
      v.RemoveAtIndex(i);
  }
}

void ZAVAI_TriangleNavMeshBuilder::CreateNavMeshPolygons()
{
  for (int n = 1; n <= myAreaCount; ++n)
  {
    ZAVO_Hull& locHull = *myHulls[n - 1];
    locHull.ClearPoints();
    const KC_GrowingArray<KC_Vector3f>& v = myPolygons[n]->myVertices;
    for (int i = 0; i < v.Count(); ++i)
      locHull.AddPoint(KC_Vector2f(v[i].x, v[i].z));
    locHull.myAreaNumber = n;
  }
  for (int n = 1; n <= myAreaCount; ++n)
  {
    if (myPolygons[n]->myTerrainValue != CELL_BLOCKED)
      continue;
    ZAVO_Hull& locOuter = *myHulls[n - 1];
    for (int m = 1; m <= myAreaCount; ++m)
    {
      if (m == n || myPolygons[m]->myTerrainValue == CELL_BLOCKED || myHulls[m - 1]->GetPointCount() == 0)
        continue;
      if (locOuter.ContainsHull(*myHulls[m - 1]))
        locOuter.myInteriorHulls.Add(myHulls[m - 1]);
    }
    KC_GrowingArray<ZAVO_Hull*>& locList = locOuter.myInteriorHulls;
    bool locRemoved = true;
    while (locRemoved)
    {
      locRemoved = false;
      for (int a = 0; a < locList.Count() && !locRemoved; ++a)
      {
        for (int b = 0; b < locList.Count() && !locRemoved; ++b)
        {
          if (a != b && locList[a]->ContainsHull(*locList[b]))
          {
            locList.RemoveCyclicAtIndex(b);
            locRemoved = true;
          }
        }
      }
    }
    if (locList.Count() > 0)
      KC_DEBUG("Hull %i has %i interior Hulls", n, locList.Count());
  }
}

bool ZAVAI_TriangleNavMeshBuilder::IsAreaInsideArea(int anInner, int anOuter) const
{
  const int locSize = myGridSize + 1;
  std::vector<int> locRowMin((size_t)locSize, 9000), locRowMax((size_t)locSize, -9000);
  std::vector<int> locColumnMin((size_t)locSize, 9000), locColumnMax((size_t)locSize, -9000);
  const KC_GrowingArray<ZAVAI_CellCoordinate>& locOuter = myPolygons[anOuter]->myCells;
  for (int i = 0; i < locOuter.Count(); ++i)
  {
    const ZAVAI_CellCoordinate& c = locOuter[i];
    if (c.x < 0 || c.z < 0 || c.x >= locSize || c.z >= locSize)
      continue;
    locRowMin[(size_t)c.z] = std::min(locRowMin[(size_t)c.z], c.x);
    locRowMax[(size_t)c.z] = std::max(locRowMax[(size_t)c.z], c.x);
    locColumnMin[(size_t)c.x] = std::min(locColumnMin[(size_t)c.x], c.z);
    locColumnMax[(size_t)c.x] = std::max(locColumnMax[(size_t)c.x], c.z);
  }
  const KC_GrowingArray<ZAVAI_CellCoordinate>& locInner = myPolygons[anInner]->myCells;
  for (int i = 0; i < locInner.Count(); ++i)
  {
    const ZAVAI_CellCoordinate& c = locInner[i];
    if (c.x < 0 || c.z < 0 || c.x >= locSize || c.z >= locSize)
      return false;
    if (c.x < locRowMin[(size_t)c.z] || c.x > locRowMax[(size_t)c.z] || c.z < locColumnMin[(size_t)c.x] ||
        c.z > locColumnMax[(size_t)c.x])
      return false;
  }
  KC_DEBUG("Found inside area");
  return true;
}
