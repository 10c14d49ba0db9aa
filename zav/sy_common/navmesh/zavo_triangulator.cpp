/*
 * Cuts a polygon into triangles by clipping one ear at a time, taking the convex, unblocked corner
 * with the shortest closing side. Triangulate copies the outline into parallel arrays of point
 * indices, input positions and ear keys, derives the normal, then calls ClipEar until it returns
 * false. The normal must come first, because the convexity and inside tests take their sign from
 * it. For level outlines of 64 or more vertices a grid narrows the search for blocking vertices,
 * and it must lose each clipped vertex together with the arrays.
 */
#include "zavo_triangulator.h"

#include "kc_assert.h"

#include <cmath>
#include <vector>

namespace
{
// Double precision, because the tests chain several products of float coordinates and compare the
// result with limits as small as 0.001.
struct V3
{
  double x, y, z;
};

inline V3 ToV3(const KC_Vector3f& aPoint)
{
  return V3{aPoint.x, aPoint.y, aPoint.z};
}
inline V3 Sub(const V3& a, const V3& b)
{
  return V3{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 Cross(const V3& a, const V3& b)
{
  return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(const V3& a, const V3& b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The remaining vertices of a ground-plane polygon filed in a uniform grid,
// so that the ear test only looks at vertices near the ear.
}  // namespace

// AnyIn and Remove rely on a Build that returned true; before that there are no cells to index.
// Cells store point indices, and a point must keep its position after filing or Remove would look
// in another cell.
class ZAVO_TriangulatorGrid
{
public:
  // Returns false below 64 vertices and leaves the old contents alone, so the caller must not
  // query the grid then.
  bool Build(const KC_Vector3f* somePoints, const KC_GrowingArray<int>& someVertices)
  {
    const int n = someVertices.Count();
    if (n < 64)
      return false;
    myMinX = myMaxX = somePoints[someVertices[0]].x;
    myMinZ = myMaxZ = somePoints[someVertices[0]].z;
    for (int i = 1; i < n; ++i)
    {
      const KC_Vector3f& p = somePoints[someVertices[i]];
      myMinX = std::fmin(myMinX, p.x);
      myMaxX = std::fmax(myMaxX, p.x);
      myMinZ = std::fmin(myMinZ, p.z);
      myMaxZ = std::fmax(myMaxZ, p.z);
    }
    // Aims at about two vertices per cell: 200 vertices give sqrt(100) + 1 = 11 cells a side, 121
    // in all.
    mySide = (int)std::sqrt((double)n / 2.0) + 1;
    // The tiny addition keeps the cell size above zero when all vertices share one x or z, since
    // CellX and CellZ divide by it.
    myCellX = (myMaxX - myMinX) / mySide + 1e-9;
    myCellZ = (myMaxZ - myMinZ) / mySide + 1e-9;
    myCells.assign((size_t)mySide * mySide, std::vector<int>());
    for (int i = 0; i < n; ++i)
    {
      const KC_Vector3f& p = somePoints[someVertices[i]];
      myCells[Cell(CellX(p.x), CellZ(p.z))].push_back(someVertices[i]);
    }
    return true;
  }
  void Remove(int aPointIndex, const KC_Vector3f& aPoint)
  {
    std::vector<int>& locCell = myCells[Cell(CellX(aPoint.x), CellZ(aPoint.z))];
    for (size_t i = 0; i < locCell.size(); ++i)
    {
      if (locCell[i] == aPointIndex)
      {
        // Overwriting with the last entry changes the order within the cell, which is harmless
        // because AnyIn answers just yes or no.
        locCell[i] = locCell.back();
        locCell.pop_back();
        return;
      }
    }
  }
  template <class F>
  bool AnyIn(double aMinX, double aMaxX, double aMinZ, double aMaxZ, F aTest) const
  {
    // CellX and CellZ clamp, so a box reaching past the grid still reads the border cells.
    // Vertices outside the box but in a touched cell are tested too, so aTest must decide exactly
    // by itself.
    const int x0 = CellX(aMinX), x1 = CellX(aMaxX), z0 = CellZ(aMinZ), z1 = CellZ(aMaxZ);
    for (int z = z0; z <= z1; ++z)
    {
      for (int x = x0; x <= x1; ++x)
      {
        for (int locIndex : myCells[Cell(x, z)])
        {
          if (aTest(locIndex))
            return true;
        }
      }
    }
    return false;
  }

private:
  int CellX(double x) const
  {
    int c = (int)std::floor((x - myMinX) / myCellX);
    return c < 0 ? 0 : (c >= mySide ? mySide - 1 : c);
  }
  int CellZ(double z) const
  {
    int c = (int)std::floor((z - myMinZ) / myCellZ);
    return c < 0 ? 0 : (c >= mySide ? mySide - 1 : c);
  }
  // Cells lie row by row along z: with 6 cells a side, x 2 and z 3 give index 20.
  size_t Cell(int x, int z) const { return (size_t)z * mySide + x; }

  double myMinX = 0, myMaxX = 0, myMinZ = 0, myMaxZ = 0, myCellX = 1, myCellZ = 1;
  int mySide = 1;
  std::vector<std::vector<int>> myCells;
};

ZAVO_Triangulator::ZAVO_Triangulator()
  : myPoints(nullptr), myNormal(-1.0f, -1.0f, -1.0f), myGrid(new ZAVO_TriangulatorGrid()), myGridValid(false)
{
  myVertices.Init(1024, 1024, false);
  myPositions.Init(1024, 1024, false);
}

// Defined here, where ZAVO_TriangulatorGrid is a complete type, because unique_ptr needs that to
// delete it.
ZAVO_Triangulator::~ZAVO_Triangulator()
{
}

// The last normal stays readable through GetNormal.
void ZAVO_Triangulator::Reset()
{
  myGridValid = false;
  myVertices.RemoveAll();
  myPositions.RemoveAll();
  myPoints = nullptr;
}

// Fewer than three vertices add nothing and leave the previous normal in place. Otherwise the
// result is aCount - 2 triangles, or fewer if ClipEar finds no ear before three vertices remain.
// someOut is appended to, not cleared.
void ZAVO_Triangulator::Triangulate(const KC_Vector3f* somePoints, const int* someIndexMap, int aCount,
                                    KC_GrowingArray<int>& someOut)
{
  myVertices.RemoveAll();
  myPositions.RemoveAll();
  myGridValid = false;
  if (aCount < 3)
    return;
  for (int k = 0; k < aCount; ++k)
  {
    // The point index serves the geometry and k is what gets written out: with an index map of 7,
    // 9, 4, 2 the output holds numbers from 0 to 3.
    myVertices.Add(someIndexMap[k]);
    myPositions.Add(k);
  }
  myPoints = somePoints;
  ComputeNormal();
  KC_ASSERT(myNormal.Length2() != 0.0f);
  myEarKeys.resize((size_t)aCount);
  for (int i = 0; i < aCount; ++i)
    myEarKeys[(size_t)i] = EarKey(i);
  // A true result means one vertex was removed, so the loop must end.
  while (ClipEar(someOut))
  {
  }
}

namespace
{
// The outline's remaining vertices as the normal and ear steps read them.
struct OutlineView
{
  const KC_Vector3f* myPoints;
  const KC_GrowingArray<int>& myVertices;
  V3 At(int aVertex) const { return ToV3(myPoints[myVertices[aVertex]]); }
};

// A first normal: the side from vertex 0 to vertex 1 crossed with the
// vertex most nearly square to it.
V3 RoughNormal(const OutlineView& o, int n)
{
  const V3 p0 = o.At(0);
  const V3 d = Sub(o.At(1), p0);
  double locBest = 1e30;
  int locPick = 2;
  for (int k = 2; k < n; ++k)
  {
    const double locValue = std::fabs(Dot(Sub(o.At(k), p0), d));
    if (locValue < locBest)
    {
      locBest = locValue;
      locPick = k;
    }
  }
  return Cross(d, Sub(o.At(locPick), p0));
}

// Whether all other vertices lie on one side of side (a, b) starting at vertex w.
bool IsSupportingSide(const OutlineView& o, int n, int w, const V3& a, const V3& b, const V3& aNormal)
{
  const V3 locSideNormal = Cross(Sub(b, a), aNormal);
  int locSign = 0;
  // Starting at 2 skips the side's own two ends. Vertices exactly on the side's line have no say.
  for (int k = 2; k < n; ++k)
  {
    const double locValue = Dot(Sub(o.At((w + k) % n), a), locSideNormal);
    const int s = locValue > 0.0 ? 1 : (locValue < 0.0 ? -1 : 0);
    if (s == 0)
      continue;
    if (locSign == 0)
      locSign = s;
    else if (s != locSign)
      return false;
  }
  return true;
}

// Supporting sides of the outline lie on its convex hull: up to three of
// their vertices, in walk order; how many were found.
int CollectSupportingCorners(const OutlineView& o, int n, const V3& aNormal, int someCollected[3])
{
  int locCollectedCount = 0;
  bool locHaveFirst = false;
  V3 locFirstStart{0, 0, 0};
  V3 locFirstDirection{0, 0, 0};
  for (int w = 0; w < n && locCollectedCount < 3; ++w)
  {
    const int w1 = (w + 1) % n;
    const V3 a = o.At(w);
    const V3 b = o.At(w1);
    if (locHaveFirst)
    {
      // Sides touching the first supporting side's line add nothing.
      const V3 locDa = Cross(Sub(a, locFirstStart), locFirstDirection);
      const V3 locDb = Cross(Sub(b, locFirstStart), locFirstDirection);
      // Both ends of a later side must lie off the first side's line; otherwise the three corners
      // could be collinear and their cross product zero. In a square, side 0-1 gives corners 0 and
      // 1, side 1-2 is skipped for touching that line, and side 2-3 adds corner 2.
      if (Dot(locDa, locDa) < 0.001 || Dot(locDb, locDb) < 0.001)
        continue;
    }
    if (!IsSupportingSide(o, n, w, a, b, aNormal))
      continue;
    if (!locHaveFirst)
    {
      locHaveFirst = true;
      locFirstStart = a;
      locFirstDirection = Sub(b, a);
    }
    const int locEnds[2] = {w, w1};
    for (int e = 0; e < 2 && locCollectedCount < 3; ++e)
    {
      bool locKnown = false;
      for (int c = 0; c < locCollectedCount; ++c)
        locKnown = locKnown || someCollected[c] == locEnds[e];
      if (!locKnown)
        someCollected[locCollectedCount++] = locEnds[e];
    }
  }
  return locCollectedCount;
}

// Whether a remaining vertex lies inside the ear (a, b, c) at vertex i. The
// grid is asked while aUseGrid holds; an ear too thin for the grid's margin
// turns it off for the rest of the search.
bool IsEarBlocked(const OutlineView& o, const ZAVO_TriangulatorGrid& aGrid, const V3& aNormal, int i, int n,
                  const V3& a, const V3& b, const V3& c, double aKey, bool& aUseGrid)
{
  const int ia = i, ib = (i + 1) % n, ic = (i + 2) % n;
  // These three vectors lie in the plane and point out of the ear, so a point inside has no
  // positive product with any of them.
  const V3 nab = Cross(Sub(b, a), aNormal);
  const V3 nbc = Cross(Sub(c, b), aNormal);
  const V3 nca = Cross(Sub(a, c), aNormal);
  const int locA = o.myVertices[ia], locB = o.myVertices[ib], locC = o.myVertices[ic];
  auto locInside = [&](int aPointIndex) {
    // Corners are matched by point index, so an outline that visits the same point twice does not
    // block an ear with its own corner.
    if (aPointIndex == locA || aPointIndex == locB || aPointIndex == locC)
      return false;
    const V3 p = ToV3(o.myPoints[aPointIndex]);
    // The slack of 0.001 makes points on a side, or barely outside it, count as blocking.
    return Dot(Sub(p, a), nab) < 0.001 && Dot(Sub(p, b), nbc) < 0.001 && Dot(Sub(p, c), nca) < 0.001;
  };
  bool locBlocked = false;
  if (aUseGrid)
  {
    // Beyond this margin no point can pass the inside test.
    const double locNormalLength = std::sqrt(Dot(aNormal, aNormal));
    double locShortest = std::sqrt(Dot(Sub(b, a), Sub(b, a)));
    locShortest = std::fmin(locShortest, std::sqrt(Dot(Sub(c, b), Sub(c, b))));
    locShortest = std::fmin(locShortest, std::sqrt(aKey));
    // A point at distance d outside a side scores d * side length * normal length, so the slack
    // reaches 0.001 / (side * normal). The margin takes 1000 times that, as the slack reaches
    // further at sharp corners. A shortest side of 2 and a normal of length 50 give 0.011; a zero
    // length gives 1e30 and so the full scan.
    const double locMargin = locShortest * locNormalLength > 0.0 ? 1000.0 * 0.001 / (locShortest * locNormalLength) + 1e-3 : 1e30;
    if (locMargin > 100.0)
    {
      aUseGrid = false;
    }
    else
    {
      const double x0 = std::fmin(a.x, std::fmin(b.x, c.x)) - locMargin;
      const double x1 = std::fmax(a.x, std::fmax(b.x, c.x)) + locMargin;
      const double z0 = std::fmin(a.z, std::fmin(b.z, c.z)) - locMargin;
      const double z1 = std::fmax(a.z, std::fmax(b.z, c.z)) + locMargin;
      locBlocked = aGrid.AnyIn(x0, x1, z0, z1, locInside);
    }
  }
  // Tested again rather than joined by else, so that the ear which just switched the grid off is
  // still checked against all remaining vertices.
  if (!aUseGrid)
  {
    for (int k = 0; k < n && !locBlocked; ++k)
    {
      if (k == ia || k == ib || k == ic)
        continue;
      locBlocked = locInside(o.myVertices[k]);
    }
  }
  return locBlocked;
}
}  // namespace

void ZAVO_Triangulator::ComputeNormal()
{
  const int n = myVertices.Count();
  const OutlineView o = {myPoints, myVertices};
  V3 locNormal = RoughNormal(o, n);
  // Three supporting vertices, in polygon order, give a normal that follows the winding.
  int locCollected[3];
  // Hull corners taken in index order turn the same way as the whole outline, whereas a reflex
  // corner could flip the normal. With fewer than three found, the rough normal stays.
  if (CollectSupportingCorners(o, n, locNormal, locCollected) == 3)
  {
    int a = locCollected[0], b = locCollected[1], c = locCollected[2];
    if (a > b)
      std::swap(a, b);
    if (b > c)
      std::swap(b, c);
    if (a > b)
      std::swap(a, b);
    const V3 pa = ToV3(Point(a));
    locNormal = Cross(Sub(ToV3(Point(b)), pa), Sub(ToV3(Point(c)), pa));
  }
  myNormal = KC_Vector3f((float)locNormal.x, (float)locNormal.y, (float)locNormal.z);
}

// Squared lengths rank ears just as lengths would, without a root. The index wraps by the current
// vertex count, so myVertices must be up to date before the call.
double ZAVO_Triangulator::EarKey(int aVertex) const
{
  const int n = myVertices.Count();
  const V3 ac = Sub(ToV3(Point((aVertex + 2) % n)), ToV3(Point(aVertex)));
  return Dot(ac, ac);
}

bool ZAVO_Triangulator::ClipEar(KC_GrowingArray<int>& someOut)
{
  const int n = myVertices.Count();
  // The last three vertices form a triangle without any ear test; false then ends the caller's
  // loop.
  if (n == 3)
  {
    someOut.Add(myPositions[0]);
    someOut.Add(myPositions[1]);
    someOut.Add(myPositions[2]);
    return false;
  }
  if (n < 3)
    return false;
  const V3 locNormal = ToV3(myNormal);
  // Large ground-plane outlines test only the vertices near an ear.
  const bool locGroundPlane = std::fabs(locNormal.y) > 0.0 && locNormal.x == 0.0 && locNormal.z == 0.0;
  // Built once per outline. Remove keeps it current, so it remains in use after the count drops
  // below 64.
  if (locGroundPlane && n >= 64 && !myGridValid)
    myGridValid = myGrid->Build(myPoints, myVertices);
  bool locUseGrid = myGridValid;
  const OutlineView o = {myPoints, myVertices};

  // The ear with the shortest closing side whose inside holds no other vertex.
  double locBestKey = 1e30;
  int locBest = -1;
  const double* const locKeys = myEarKeys.data();
  for (int i = 0; i < n; ++i)
  {
    const double locKey = locKeys[i];
    // The cached key is the cheapest test and so comes first. The strict comparison lets the
    // lowest index win a tie.
    if (!(locKey < locBestKey))
      continue;
    const int ia = i, ib = (i + 1) % n, ic = (i + 2) % n;
    const V3 a = ToV3(Point(ia)), b = ToV3(Point(ib)), c = ToV3(Point(ic));
    const V3 ac = Sub(c, a);
    // Rejects reflex corners and straight ones, whose cross product is zero.
    if (!(Dot(locNormal, Cross(Sub(b, a), ac)) > 0.0))
      continue;
    if (IsEarBlocked(o, *myGrid, locNormal, i, n, a, b, c, locKey, locUseGrid))
      continue;
    locBestKey = locKey;
    locBest = i;
  }
  if (locBest < 0)
    return false;
  const int ia = locBest, ib = (locBest + 1) % n, ic = (locBest + 2) % n;
  someOut.Add(myPositions[ia]);
  someOut.Add(myPositions[ib]);
  someOut.Add(myPositions[ic]);
  // Must precede the removals below, because the vertex and its position are still looked up
  // through ib.
  if (myGridValid)
    myGrid->Remove(myVertices[ib], Point(ib));
  myVertices.RemoveAtIndex(ib);
  myPositions.RemoveAtIndex(ib);
  // Only the ears at the clipped ear's first vertex and the one before it
  // close over other vertices now.
  myEarKeys.erase(myEarKeys.begin() + ib);
  const int m = n - 1;
  // When the ear starts at the last vertex, ib is 0 and its removal shifts ia down: with n = 5 and
  // ia = 4, the keys refreshed are 3 and 2. With ia = 0 they are 0 and, by wrapping, 3.
  const int locFirst = ia < ib ? ia : ia - 1;
  myEarKeys[(size_t)locFirst] = EarKey(locFirst);
  const int locBefore = locFirst > 0 ? locFirst - 1 : m - 1;
  myEarKeys[(size_t)locBefore] = EarKey(locBefore);
  return true;
}
