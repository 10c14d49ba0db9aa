#include "zavo_triangle_container.h"

#include "kc_assert.h"
#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_edgetriangle.h"
#include "zavo_hull.h"
#include "zavo_navgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// ---- Polygon quadtree ---------------------------------------------------------------------

namespace
{
typedef ZAVO_NavPool<sizeof(ZAVO_QuadTreeNode), 4096> QuadTreeNodePool;
}  // namespace

void* ZAVO_QuadTreeNode::operator new(size_t aSize)
{
  return QuadTreeNodePool::AllocateOrThrow(aSize);
}

void ZAVO_QuadTreeNode::operator delete(void* aNode)
{
  QuadTreeNodePool::Free(aNode);
}

ZAVO_QuadTreeNode::ZAVO_QuadTreeNode(const KC_Vector2f& aMin, const KC_Vector2f& aMax, int aLeafCapacity)
  : myIsLeaf(true), myLeafCapacity(aLeafCapacity)
{
  for (int i = 0; i < 4; ++i)
  {
    myChildren[i] = nullptr;
    for (int k = 0; k < 4; ++k)
      myChildBoxes[i][k] = 0.0f;
  }
  myItems.Init(0, 8, false);
  myCentre = aMin + (aMax - aMin) * 0.5f;
  const KC_Vector2f e = (aMax - aMin) * 0.01f;
  myMin = aMin - e;
  myMax = aMax + e;
  myLargestCoordinate = std::max(std::max(std::fabs((double)myMin.x), std::fabs((double)myMin.y)),
                                 std::max(std::fabs((double)myMax.x), std::fabs((double)myMax.y)));
}

ZAVO_QuadTreeNode::~ZAVO_QuadTreeNode()
{
  for (int i = 0; i < myItems.Count(); ++i)
  {
    if (myItems[i]->myQuadTreeNode == this)
      myItems[i]->myQuadTreeNode = nullptr;
  }
  for (int i = 0; i < 4; ++i)
    delete myChildren[i];
}

bool ZAVO_QuadTreeNode::MakeChildren(bool aRootFlag)
{
  // The root's first children use 1% of the size it was asked for, a split
  // leaf 1% of its stored (enlarged) box.
  const KC_Vector2f locStoredSize = myMax - myMin;
  const KC_Vector2f e = aRootFlag ? locStoredSize * (0.01f / 1.02f) : locStoredSize * 0.01f;
  const KC_Vector2f& c = myCentre;
  const KC_Vector2f locMins[4] = {myMin, KC_Vector2f(c.x - e.x, myMin.y), KC_Vector2f(myMin.x, c.y - e.y), c - e};
  const KC_Vector2f locMaxs[4] = {c + e, KC_Vector2f(myMax.x, c.y + e.y), KC_Vector2f(c.x + e.x, myMax.y), myMax};
  for (int i = 0; i < 4; ++i)
  {
    myChildren[i] = new ZAVO_QuadTreeNode(locMins[i], locMaxs[i], myLeafCapacity);
    if (!myChildren[i])
      return false;
    myChildBoxes[i][0] = myChildren[i]->myMin.x;
    myChildBoxes[i][1] = myChildren[i]->myMin.y;
    myChildBoxes[i][2] = myChildren[i]->myMax.x;
    myChildBoxes[i][3] = myChildren[i]->myMax.y;
  }
  // A column's (a row's) boxes are made from the same numbers.
  const float (*b)[4] = myChildBoxes;
  KC_ASSERT(b[0][0] == b[2][0] && b[0][2] == b[2][2] && b[1][0] == b[3][0] && b[1][2] == b[3][2]);
  KC_ASSERT(b[0][1] == b[1][1] && b[0][3] == b[1][3] && b[2][1] == b[3][1] && b[2][3] == b[3][3]);
  (void)b;
  myIsLeaf = false;
  return true;
}

namespace
{
// A node takes a polygon whose centre lies in its box and whose bounding
// circle lies strictly inside it.
inline bool BoxTakes(float aMinX, float aMinY, float aMaxX, float aMaxY, const KC_Vector2f& p, float r)
{
  if (p.x < aMinX || p.y < aMinY || p.y > aMaxY || p.x > aMaxX)
    return false;
  return aMinX < p.x - r && p.x + r < aMaxX && aMinY < p.y - r && p.y + r < aMaxY;
}

// BoxTakes along one axis: the conditions on x alone (or z alone). With a
// radius that is not negative the circle's conditions hold the centre's:
// the rounded c - r is at most c and the rounded c + r at least c.
template <bool RadiusIsNotNegative>
inline bool RangeTakes(float aLow, float aHigh, float aCentre, float r)
{
  if (RadiusIsNotNegative)
    return aLow < aCentre - r && aCentre + r < aHigh;
  return !(aCentre < aLow) && !(aCentre > aHigh) && aLow < aCentre - r && aCentre + r < aHigh;
}

// The first child, in child order, that takes the polygon; 4 when none.
// A child takes it when its column takes the x conditions and its row the
// z conditions; in child order the first row comes first and, within a
// row, the left column, so the first taking column and the first taking
// row name the child.
template <bool RadiusIsNotNegative>
inline int FirstTakingChild(const ZAVO_QuadTreeNode& aNode, const KC_Vector2f& p, float r)
{
  const float (*b)[4] = aNode.myChildBoxes;
  int locColumn;
  if (RangeTakes<RadiusIsNotNegative>(b[0][0], b[0][2], p.x, r))
    locColumn = 0;
  else if (RangeTakes<RadiusIsNotNegative>(b[1][0], b[1][2], p.x, r))
    locColumn = 1;
  else
    return 4;
  if (RangeTakes<RadiusIsNotNegative>(b[0][1], b[0][3], p.y, r))
    return locColumn;
  if (RangeTakes<RadiusIsNotNegative>(b[2][1], b[2][3], p.y, r))
    return 2 + locColumn;
  return 4;
}

// The deepest node below aNode (a node that takes the polygon) down the
// first taking children.
template <bool RadiusIsNotNegative>
inline ZAVO_QuadTreeNode* DeepestTakingNode(ZAVO_QuadTreeNode* aNode, const KC_Vector2f& p, float r)
{
  while (!aNode->myIsLeaf)
  {
    const int i = FirstTakingChild<RadiusIsNotNegative>(*aNode, p, r);
    if (i == 4)
      break;
    aNode = aNode->myChildren[i];
  }
  return aNode;
}
}  // namespace

// The polygon goes down to the first child, in child order, that takes it,
// as long as there is one.
bool ZAVO_QuadTreeNode::Insert(ZAVO_EdgeTriangle* aPolygon)
{
  const KC_Vector2f p = aPolygon->myCentre;
  const float r = aPolygon->myRadius;
  if (!BoxTakes(myMin.x, myMin.y, myMax.x, myMax.y, p, r))
    return false;
  ZAVO_QuadTreeNode* locNode = r >= 0.0f ? DeepestTakingNode<true>(this, p, r) : DeepestTakingNode<false>(this, p, r);
  return locNode->AddItem(aPolygon);
}

bool ZAVO_QuadTreeNode::AddItem(ZAVO_EdgeTriangle* aPolygon)
{
  myItems.Add(aPolygon);
  aPolygon->myQuadTreeNode = this;
  aPolygon->myFiledCentre = aPolygon->myCentre;
  aPolygon->myFiledRadius = aPolygon->myRadius;
  if (myIsLeaf && myItems.Count() > myLeafCapacity)
  {
    if (!MakeChildren(false))
      return false;
    KC_GrowingArray<ZAVO_EdgeTriangle*> locItems(myItems.Count(), 8, false);
    for (int i = 0; i < myItems.Count(); ++i)
      locItems.Add(myItems[i]);
    myItems.RemoveAll();
    for (int i = 0; i < locItems.Count(); ++i)
    {
      locItems[i]->myQuadTreeNode = nullptr;
      Insert(locItems[i]);
    }
  }
  return true;
}

// A polygon is listed once in a node, most likely near the end, where it
// was added.
void ZAVO_QuadTreeNode::Remove(ZAVO_EdgeTriangle* aPolygon)
{
  myItems.RemoveItem(aPolygon, true);
  if (aPolygon->myQuadTreeNode == this)
    aPolygon->myQuadTreeNode = nullptr;
}

namespace
{
// What removing the polygon from a node's list and adding it again does: it
// goes to the end, the others keep their order. False (nothing done) when
// the polygon is not listed.
inline bool MoveItemToEnd(ZAVO_ShelvedArray<ZAVO_EdgeTriangle*, 4096>& someItems, ZAVO_EdgeTriangle* aPolygon)
{
  ZAVO_EdgeTriangle** locItems = someItems.GetBuffer();
  const int n = someItems.Count();
  for (int i = n - 1; i >= 0; --i)
  {
    if (locItems[i] != aPolygon)
      continue;
    // The shifts are short: a plain loop costs less than a call to move
    // memory (which the compiler would make of a copying loop).
    for (int k = i; k + 1 < n; ++k)
    {
      ZAVO_EdgeTriangle* locNext = locItems[k + 1];
      locItems[k + 1] = aPolygon;
      locItems[k] = locNext;
    }
    return true;
  }
  return false;
}
}  // namespace

ZAVO_EdgeTriangle* ZAVO_QuadTreeNode::Find(const KC_Vector2f& aPoint) const
{
  for (int i = 0; i < myItems.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locItem = myItems[i];
    if (locItem->myActiveFlag && locItem->ContainsPoint(aPoint))
      return locItem;
  }
  if (myIsLeaf)
    return nullptr;
  for (int i = 0; i < 4; ++i)
  {
    if (myChildren[i]->Holds(aPoint))
    {
      ZAVO_EdgeTriangle* locFound = myChildren[i]->Find(aPoint);
      if (locFound)
        return locFound;
    }
  }
  return nullptr;
}

namespace
{
// The polygon a quadtree query asks about, with what its tests take from it
// worked out once: its edges' first points and directions, and for a
// triangle the prepared point test. The tests answer as the polygon's own
// ContainsPoint, Covers, CrossesBox and CrossesAnyEdge, with the same
// arithmetic in the same order (no polygon class overrides those). A polygon
// of more than MAX_QUERY_EDGES edges uses its own tests.
class QuadTreeQuery
{
public:
  static constexpr int MAX_QUERY_EDGES = 32;

  explicit QuadTreeQuery(ZAVO_EdgeTriangle* aPolygon)
    : myPolygon(aPolygon), myEdgeCount(aPolygon->GetEdgeCount()), myIsTriangle(myEdgeCount == 3),
      myTriangle(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(0.0f, 0.0f))
  {
    if (myEdgeCount > MAX_QUERY_EDGES)
    {
      myEdgeCount = -1;
      myIsTriangle = false;
      return;
    }
    for (int i = 0; i < myEdgeCount; ++i)
    {
      const ZAVO_Edge* e = aPolygon->GetEdge(i);
      myFirst[i] = e->myPoints[0];
      myDX[i] = (double)e->myPoints[1].x - (double)e->myPoints[0].x;
      myDZ[i] = (double)e->myPoints[1].y - (double)e->myPoints[0].y;
      for (int k = 0; k < 2; ++k)
      {
        const KC_Vector2f& p = e->myPoints[k];
        myLow[0] = std::min(myLow[0], (double)p.x);
        myLow[1] = std::min(myLow[1], (double)p.y);
        myHigh[0] = std::max(myHigh[0], (double)p.x);
        myHigh[1] = std::max(myHigh[1], (double)p.y);
        myLargest = std::max(myLargest, std::max(std::fabs((double)p.x), std::fabs((double)p.y)));
      }
    }
    if (myIsTriangle)
    {
      KC_Vector2f locVertices[3];
      aPolygon->GetTriangleVertices(locVertices);
      myTriangle = ZAVO_TriangleXZ(locVertices[0], locVertices[1], locVertices[2]);
      double locLargestX = 0.0;
      for (int k = 0; k < 3; ++k)
      {
        const double x = locVertices[k].x;
        myTriangleLowX = k == 0 ? x : std::min(myTriangleLowX, x);
        myTriangleHighX = k == 0 ? x : std::max(myTriangleHighX, x);
        locLargestX = std::max(locLargestX, std::fabs(x));
      }
      const double locMargin = 1e-6 * (1.0 + locLargestX);
      myTriangleLowX -= locMargin;
      myTriangleHighX += locMargin;
    }
  }

  ZAVO_EdgeTriangle* GetPolygon() const { return myPolygon; }

  bool ContainsPoint(const KC_Vector2f& aPoint) const
  {
    if (!myIsTriangle)
      return myPolygon->ContainsPoint(aPoint);
    return TriangleHolds(aPoint);
  }

  // The point lies clearly left or right of the triangle's x range, where
  // the triangle's point test refuses it. That test works f out from the
  // point's x offset and e, so a point it takes has an x offset of
  // f * BX + e * CX (B and C taken from A; with BX zero, e * CX) with e and
  // f not negative and their sum at most one: a weighted mean of 0, BX and
  // CX, up to a few units of the last place of the largest of them. The
  // margin is far wider than that. (A corner that is not a number makes
  // the test refuse every point.)
  bool IsBesideTriangle(const KC_Vector2f& aPoint) const
  {
    const double x = aPoint.x;
    return x < myTriangleLowX || x > myTriangleHighX;
  }

  // The query triangle's point test, refusing first by the x range.
  bool TriangleHolds(const KC_Vector2f& aPoint) const
  {
    return !IsBesideTriangle(aPoint) && myTriangle.Contains(aPoint);
  }

  // Every outline point of aPolygon lies in the query polygon.
  bool Covers(ZAVO_EdgeTriangle* aPolygon) const
  {
    if (!myIsTriangle)
      return myPolygon->Covers(aPolygon);
    // The outline's first two points are the first edge's end points (its
    // first point alone for a single edge), whatever the polygon: most
    // polygons that are not covered show it there, before the outline is
    // made.
    const int n = aPolygon->myEdges.Count();
    const int locFirstPoints = n >= 2 ? 2 : n;
    if (n >= 1)
    {
      const ZAVO_Edge* e = aPolygon->myEdges.GetBuffer()[0];
      for (int k = 0; k < locFirstPoints; ++k)
      {
        if (!TriangleHolds(e->myPoints[k]))
          return false;
      }
    }
    // The rest of the outline after the points already taken.
    ZAVO_OutlineBuffer locBuffer;
    KC_Vector2f* locPoints = locBuffer.Get();
    const int locCount = aPolygon->GetPoints(locPoints);
    for (int i = std::min(locFirstPoints, locCount); i < locCount; ++i)
    {
      if (!TriangleHolds(locPoints[i]))
        return false;
    }
    return true;
  }

  // A side of the box crosses an edge of the query polygon.
  // The box-apart test, which answers most asks, inline; the sides' test
  // out of line.
  bool CrossesBox(const ZAVO_QuadTreeNode* aNode) const
  {
    if (myEdgeCount >= 0 && IsApartFromBox(aNode->myMin, aNode->myMax, aNode->myLargestCoordinate))
      return false;
    return CrossesBoxSides(aNode);
  }

  [[gnu::noinline]] bool CrossesBoxSides(const ZAVO_QuadTreeNode* aNode) const
  {
    const KC_Vector2f& aMin = aNode->myMin;
    const KC_Vector2f& aMax = aNode->myMax;
    if (myEdgeCount < 0)
      return myPolygon->CrossesBox(aMin, aMax);
    const KC_Vector2f locCorners[5] = {aMin, KC_Vector2f(aMax.x, aMin.y), aMax, KC_Vector2f(aMin.x, aMax.y), aMin};
    double locSideX[4], locSideZ[4];
    for (int k = 0; k < 4; ++k)
    {
      locSideX[k] = (double)locCorners[k + 1].x - (double)locCorners[k].x;
      locSideZ[k] = (double)locCorners[k + 1].y - (double)locCorners[k].y;
    }
    for (int i = 0; i < myEdgeCount; ++i)
    {
      for (int k = 0; k < 4; ++k)
      {
        const double locCaX = (double)myFirst[i].x - (double)locCorners[k].x;
        const double locCaZ = (double)myFirst[i].y - (double)locCorners[k].y;
        if (ZAVO_NavGeometry::SegmentsCrossDeltas(myDX[i], myDZ[i], locSideX[k], locSideZ[k], locCaX, locCaZ))
          return true;
      }
    }
    return false;
  }

  // The box lies clearly apart from the polygon's bounding box: then no side
  // of it can cross an edge. A side runs along an axis, so the crossing
  // test's divisor is one rounded product, without cancellation; a crossing
  // it reports lies within a few units of the last place (of the largest
  // coordinate) from both segments. The margin is far wider than that.
  bool IsApartFromBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax, double aBoxLargest) const
  {
    const double locLargest = std::max(myLargest, aBoxLargest);
    const double locMargin = 1e-6 * (1.0 + locLargest);
    return myHigh[0] < (double)aMin.x - locMargin || myLow[0] > (double)aMax.x + locMargin ||
           myHigh[1] < (double)aMin.y - locMargin || myLow[1] > (double)aMax.y + locMargin;
  }

  // An edge of aPolygon crosses an edge of the query polygon (the polygon's
  // CrossesAnyEdge asked of aPolygon).
  bool IsCrossedByAnyEdgeOf(ZAVO_EdgeTriangle* aPolygon) const
  {
    if (myEdgeCount < 0)
      return aPolygon->CrossesAnyEdge(myPolygon);
    const int n = aPolygon->myEdges.Count();
    ZAVO_Edge* const* locEdges = aPolygon->myEdges.GetBuffer();
    for (int i = 0; i < n; ++i)
    {
      const ZAVO_Edge* e = locEdges[i];
      const KC_Vector2f a = e->myPoints[0];
      const double locAbX = (double)e->myPoints[1].x - (double)a.x;
      const double locAbZ = (double)e->myPoints[1].y - (double)a.y;
      for (int j = 0; j < myEdgeCount; ++j)
      {
        const double locCaX = (double)a.x - (double)myFirst[j].x;
        const double locCaZ = (double)a.y - (double)myFirst[j].y;
        if (ZAVO_NavGeometry::SegmentsCrossDeltas(locAbX, locAbZ, myDX[j], myDZ[j], locCaX, locCaZ))
          return true;
      }
    }
    return false;
  }

  // The overlap test of CollectOverlapping: an edge of aPolygon crosses an
  // edge of the query polygon, or aPolygon contains the query polygon's
  // centre, or the query polygon covers aPolygon. When no edges cross, the
  // two point tests are first asked whether the x ranges keep them apart
  // (see IsBesideRange), which most polygons near the query are.
  bool Overlaps(ZAVO_EdgeTriangle* aPolygon) const
  {
    if (IsCrossedByAnyEdgeOf(aPolygon))
      return true;
    const KC_Vector2f& locCentre = myPolygon->myCentre;
    double locLow, locHigh;
    const bool locHasRange = myEdgeCount >= 0 && GetXRange(aPolygon, locLow, locHigh);
    if (!locHasRange || !IsBesideRange(aPolygon->GetEdgeCount(), locLow, locHigh, locCentre.x))
    {
      if (aPolygon->ContainsPoint(locCentre))
        return true;
    }
    // Covers refuses at the first outline point beside the triangle, and
    // every outline point is an end point of an edge.
    if (locHasRange && myIsTriangle && (locHigh < myTriangleLowX || locLow > myTriangleHighX))
      return false;
    return Covers(aPolygon);
  }

  // The smallest and largest x of the end points of aPolygon's edges; false
  // when it has no edge or a coordinate is not finite.
  static bool GetXRange(const ZAVO_EdgeTriangle* aPolygon, double& aLow, double& aHigh)
  {
    const int n = aPolygon->myEdges.Count();
    if (n <= 0)
      return false;
    ZAVO_Edge* const* locEdges = aPolygon->myEdges.GetBuffer();
    float locLow = locEdges[0]->myPoints[0].x;
    float locHigh = locLow;
    float locSum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
      const float x0 = locEdges[i]->myPoints[0].x;
      const float x1 = locEdges[i]->myPoints[1].x;
      locLow = std::min(locLow, std::min(x0, x1));
      locHigh = std::max(locHigh, std::max(x0, x1));
      locSum += x0 * 0.0f + x1 * 0.0f;
    }
    aLow = locLow;
    aHigh = locHigh;
    return locSum == 0.0f;
  }

  // A polygon of aCount edges whose end points have x from aLow to aHigh
  // does not contain a point at x. A triangle's test takes only points
  // within its x range up to a few units of the last place (the argument of
  // IsBesideTriangle), so the same margin holds; a larger polygon's test
  // counts an edge only when the point's x lies within the edge's x range,
  // and then needs no margin; a smaller one contains nothing.
  static bool IsBesideRange(int aCount, double aLow, double aHigh, double x)
  {
    if (aCount < 3)
      return true;
    if (aCount > 3)
      return x < aLow || x > aHigh;
    const double locMargin = 1e-6 * (1.0 + std::max(std::fabs(aLow), std::fabs(aHigh)));
    return x < aLow - locMargin || x > aHigh + locMargin;
  }

  // Whether a child's subtree may hold polygons the query reaches (an empty
  // leaf has nothing to give).
  bool ChildPasses(const ZAVO_QuadTreeNode* aChild) const
  {
    if (aChild->myIsLeaf && aChild->myItems.Count() == 0)
      return false;
    return aChild->Holds(myPolygon->myCentre) || ContainsPoint(aChild->myCentre) ||
           CrossesBox(aChild);
  }

private:
  ZAVO_EdgeTriangle* myPolygon;
  int myEdgeCount;
  bool myIsTriangle;
  ZAVO_TriangleXZ myTriangle;
  // The triangle's x range widened by the margin of IsBesideTriangle.
  double myTriangleLowX = -HUGE_VAL;
  double myTriangleHighX = HUGE_VAL;
  // The bounding box of the edges' end points and their largest coordinate.
  double myLow[2] = {HUGE_VAL, HUGE_VAL};
  double myHigh[2] = {-HUGE_VAL, -HUGE_VAL};
  double myLargest = 0.0;
  KC_Vector2f myFirst[MAX_QUERY_EDGES];
  double myDX[MAX_QUERY_EDGES];
  double myDZ[MAX_QUERY_EDGES];
};

void CollectOverlappingFrom(const ZAVO_QuadTreeNode* aNode, const QuadTreeQuery& aQuery,
                            KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut)
{
  ZAVO_EdgeTriangle* locPolygon = aQuery.GetPolygon();
  // The walk only reads the lists.
  ZAVO_EdgeTriangle* const* locItems = aNode->myItems.GetBuffer();
  const int locCount = aNode->myItems.Count();
  for (int i = 0; i < locCount; ++i)
  {
    ZAVO_EdgeTriangle* locItem = locItems[i];
    // The bounding circles hold the polygons: apart, they cannot overlap.
    // (The asking polygon itself, when listed, passes this test.)
    const float locReach = locItem->myRadius + locPolygon->myRadius;
    if ((locItem->myCentre - locPolygon->myCentre).Length2() > locReach * locReach * 1.0001f + 1e-6f)
      continue;
    if (locItem != locPolygon && aQuery.Overlaps(locItem))
      someOut.AddUnique(locItem);
  }
  if (aNode->myIsLeaf)
    return;
  for (int i = 0; i < 4; ++i)
  {
    const ZAVO_QuadTreeNode* locChild = aNode->myChildren[i];
    if (aQuery.ChildPasses(locChild))
      CollectOverlappingFrom(locChild, aQuery, someOut);
  }
}

void CollectCoveredFrom(const ZAVO_QuadTreeNode* aNode, const QuadTreeQuery& aQuery,
                        KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut)
{
  ZAVO_EdgeTriangle* locPolygon = aQuery.GetPolygon();
  ZAVO_EdgeTriangle* const* locItems = aNode->myItems.GetBuffer();
  for (int i = aNode->myItems.Count() - 1; i >= 0; --i)
  {
    ZAVO_EdgeTriangle* locItem = locItems[i];
    if (aQuery.ContainsPoint(locItem->myCentre) && locItem != locPolygon)
      someOut.Add(locItem);
  }
  if (aNode->myIsLeaf)
    return;
  for (int i = 0; i < 4; ++i)
  {
    const ZAVO_QuadTreeNode* locChild = aNode->myChildren[i];
    if (aQuery.ChildPasses(locChild))
      CollectCoveredFrom(locChild, aQuery, someOut);
  }
}
}  // namespace


void ZAVO_QuadTreeNode::CollectOverlapping(ZAVO_EdgeTriangle* aPolygon,
                                           KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut) const
{
  const QuadTreeQuery locQuery(aPolygon);
  CollectOverlappingFrom(this, locQuery, someOut);
}

void ZAVO_QuadTreeNode::CollectCovered(ZAVO_EdgeTriangle* aPolygon, KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut) const
{
  const QuadTreeQuery locQuery(aPolygon);
  CollectCoveredFrom(this, locQuery, someOut);
}

void ZAVO_QuadTreeNode::CollectInCircle(float aRadius, const KC_Vector2f& aCentre,
                                        KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut) const
{
  const float locRadius2 = aRadius * aRadius;
  for (int i = 0; i < myItems.Count(); ++i)
  {
    if ((myItems[i]->myCentre - aCentre).Length2() <= locRadius2)
      someOut.Add(myItems[i]);
  }
  if (myIsLeaf)
    return;
  for (int i = 0; i < 4; ++i)
  {
    const ZAVO_QuadTreeNode* c = myChildren[i];
    if (!(aCentre.x < c->myMin.x - aRadius) && !(aCentre.y < c->myMin.y - aRadius) &&
        !(aCentre.y > c->myMax.y + aRadius) && !(aCentre.x > c->myMax.x + aRadius))
      c->CollectInCircle(aRadius, aCentre, someOut);
  }
}

void ZAVO_QuadTreeNode::ShrinkToFit()
{
  myItems.Realloc(myItems.Count());
  for (int i = 0; i < 4; ++i)
  {
    if (myChildren[i])
      myChildren[i]->ShrinkToFit();
  }
}

// ---- Container -----------------------------------------------------------------------------------

namespace
{
// The slots a reserving container gives each of its four polygon lists.
constexpr int RESERVED_LIST = 5000;
}  // namespace

ZAVO_Triangle_Container::ZAVO_Triangle_Container(ZAVO_Edge_Container* anEdgeContainer, bool aPreallocateFlag,
                                                 int aLeafCapacity)
  : myHoleCount(0), myPassSlot(-1), myPassDeletedBelow(0), myTouchedVersion(0), myCleanPassClock(0),
    myCleanPassVersion(0), myCleanPassFlag(-1), myAddedFirstHole(-1),
    myEdgeContainer(anEdgeContainer), myQuadTree(nullptr), myRegionLow(-1000.0f),
    myRegionHigh(3000.0f), myIsDestroying(false), myEdgesDieWithPolygons(false), myIsLoading(false), myTrackedSlot(-1), myDeletedBefore(0),
    myChangeCount(1), mySearchGraphCount(0), myValidatedCount(0), mySearchGraphUsable(false)
{
  myLastOptimizeCounts = OptimizeCounts{0, 0, 0, 0};
  myCutCollected.Init(aPreallocateFlag ? 1000 : 0, 256, false);
  myCutEdges.Init(aPreallocateFlag ? 1000 : 0, 500, false);
  mySearchGraph.myPolygons.Init(0, 1000, false);
  mySearchGraph.myCentres.Init(0, 1000, false);
  mySearchGraph.myFirstLinks.Init(0, 1000, false);
  mySearchGraph.myLinks.Init(0, 4000, false);
  mySearchGraph.myLinkEdges.Init(0, 4000, false);
  if (aPreallocateFlag)
  {
    myTriangles.InitShelved(RESERVED_LIST, 20000, RESERVED_LIST);
    myTouchedTriangles.InitShelved(RESERVED_LIST, 1000, RESERVED_LIST);
    myAddedTriangles.InitShelved(RESERVED_LIST, 1000, RESERVED_LIST);
    myDeactivatedTriangles.InitShelved(RESERVED_LIST, 1000, RESERVED_LIST);
  }
  else
  {
    myTriangles.Init(0, 500, false);
    myTouchedTriangles.Init(0, 100, false);
    myAddedTriangles.Init(0, 100, false);
    myDeactivatedTriangles.Init(0, 100, false);
  }
  myQuadTree = new ZAVO_QuadTreeNode(KC_Vector2f(myRegionLow, myRegionLow), KC_Vector2f(myRegionHigh, myRegionHigh),
                                     aLeafCapacity > 0 ? aLeafCapacity : 5);
  myQuadTree->MakeChildren(true);
}

ZAVO_Triangle_Container::~ZAVO_Triangle_Container()
{
  myIsDestroying = true;
  // The quadtree goes first: its nodes unfile the polygons they hold, so a
  // dying polygon has no node list to leave.
  delete myQuadTree;
  myQuadTree = nullptr;
  for (int i = myTriangles.Count() - 1; i >= 0; --i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTriangles[i];
    if (locPolygon)
      delete locPolygon;
  }
  myTriangles.ReleaseIfShorterThan(RESERVED_LIST);
  myTouchedTriangles.ReleaseIfShorterThan(RESERVED_LIST);
  myAddedTriangles.ReleaseIfShorterThan(RESERVED_LIST);
  myDeactivatedTriangles.ReleaseIfShorterThan(RESERVED_LIST);
}

void ZAVO_Triangle_Container::DeleteAllTriangles()
{
  Compact();
  for (int i = myTriangles.Count() - 1; i >= 0; --i)
  {
    if (i < myTriangles.Count() && myTriangles[i])
      delete myTriangles[i];
  }
  Compact();
  ClearTouched();
  ClearAdded();
  for (int i = 0; i < myDeactivatedTriangles.Count(); ++i)
    myDeactivatedTriangles[i]->myActiveFlag = true;
  myDeactivatedTriangles.RemoveAll();
  NoteChange();
}

void ZAVO_Triangle_Container::Compact()
{
  if (myHoleCount == 0)
    return;
  int locTarget = 0;
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTriangles[i];
    if (!locPolygon)
      continue;
    locPolygon->myListSlot = locTarget;
    myTriangles[locTarget++] = locPolygon;
  }
  myTriangles.SetCount(locTarget);
  myHoleCount = 0;
}

int ZAVO_Triangle_Container::GetTriangleCount()
{
  Compact();
  return myTriangles.Count();
}

ZAVO_EdgeTriangle* ZAVO_Triangle_Container::GetTriangleAt(int anIndex)
{
  Compact();
  return myTriangles[anIndex];
}

// Asked only in this file; mostly the insertion from the root and no more.
[[gnu::always_inline]] inline void ZAVO_Triangle_Container::FileInQuadTree(ZAVO_EdgeTriangle* aPolygon)
{
  if (myQuadTree->Insert(aPolygon))
    return;
  aPolygon->myQuadTreeNode = nullptr;
  // Growing files every listed polygon again, this one too when it is listed.
  if (GrowRegion(aPolygon) && !aPolygon->myQuadTreeNode && !myQuadTree->Insert(aPolygon))
    aPolygon->myQuadTreeNode = nullptr;
}

// The region stays square and keeps a margin of 1000 round what it must
// hold, as the usual region does round a map of 2000 units. Outlines far
// beyond any map (or not numbers) are not worth a tree: they stay unfiled.
bool ZAVO_Triangle_Container::GrowRegion(const ZAVO_EdgeTriangle* aPolygon)
{
  const float LIMIT = 1.0e6f;
  const KC_Vector2f& c = aPolygon->myCentre;
  const float r = aPolygon->myRadius;
  if (!(std::fabs(c.x) < LIMIT && std::fabs(c.y) < LIMIT && r >= 0.0f && r < LIMIT))
    return false;
  const float locLow = std::min(myRegionLow, std::floor(std::min(c.x, c.y) - r) - 1000.0f);
  const float locHigh = std::max(myRegionHigh, std::ceil(std::max(c.x, c.y) + r) + 1000.0f);
  if (locLow == myRegionLow && locHigh == myRegionHigh)
    return false;
  const int locLeafCapacity = myQuadTree->myLeafCapacity;
  delete myQuadTree;
  myRegionLow = locLow;
  myRegionHigh = locHigh;
  myQuadTree = new ZAVO_QuadTreeNode(KC_Vector2f(myRegionLow, myRegionLow), KC_Vector2f(myRegionHigh, myRegionHigh),
                                     locLeafCapacity);
  myQuadTree->MakeChildren(true);
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTriangles[i];
    if (locPolygon && !myQuadTree->Insert(locPolygon))
      locPolygon->myQuadTreeNode = nullptr;
  }
  return true;
}

void ZAVO_Triangle_Container::AddTriangle(ZAVO_EdgeTriangle* aPolygon)
{
  NoteChange();
  FileInQuadTree(aPolygon);
  aPolygon->myListSlot = myTriangles.Count();
  myTriangles.Add(aPolygon);
  if (!myIsLoading)
  {
    AddTouched(aPolygon);
    ++aPolygon->myAddedRefs;
    aPolygon->myAddedSlot = myAddedTriangles.Count();
    myAddedTriangles.Add(aPolygon);
  }
}

// aListedCount is at least the number of copies in the list (0 when not
// counted): a polygon listed once is looked for from the end, where it was
// most likely added.
void ZAVO_Triangle_Container::RemoveAllFrom(PolygonList& aList, ZAVO_EdgeTriangle* aPolygon, int aListedCount)
{
  if (aListedCount == 1)
  {
    for (int i = aList.Count() - 1; i >= 0; --i)
    {
      if (aList[i] == aPolygon)
      {
        aList.RemoveAtIndex(i);
        return;
      }
    }
    return;
  }
  int locTarget = 0;
  for (int i = 0; i < aList.Count(); ++i)
  {
    if (aList[i] != aPolygon)
      aList[locTarget++] = aList[i];
  }
  aList.SetCount(locTarget);
}

// Every listing of the polygon goes, so that no list keeps a pointer to a
// deleted polygon (a polygon can be touched more than once per cut).
void ZAVO_Triangle_Container::RemoveTriangle(ZAVO_EdgeTriangle* aPolygon)
{
  if (myIsDestroying)
    return;
  NoteChange();
  const int locSlot = aPolygon->myListSlot;
  if (locSlot >= 0 && locSlot < myTriangles.Count() && myTriangles[locSlot] == aPolygon)
  {
    if (locSlot < myTrackedSlot)
      ++myDeletedBefore;
    myTriangles[locSlot] = nullptr;
    ++myHoleCount;
    while (myTriangles.Count() > 0 && !myTriangles.GetLast())
    {
      myTriangles.SetCount(myTriangles.Count() - 1);
      --myHoleCount;
    }
  }
  aPolygon->myListSlot = -1;
  if (aPolygon->myTouchedRefs > 0)
  {
    EmptyTouchedSlots(aPolygon);
    ++myTouchedVersion;
    aPolygon->myTouchedRefs = 0;
    aPolygon->myTouchedSlot = -1;
  }
  if (aPolygon->myAddedRefs > 0)
  {
    const int locAddedSlot = aPolygon->myAddedSlot;
    if (aPolygon->myAddedRefs == 1 && locAddedSlot >= 0 && locAddedSlot < myAddedTriangles.Count() &&
        myAddedTriangles[locAddedSlot] == aPolygon)
    {
      myAddedTriangles[locAddedSlot] = nullptr;
      if (myAddedFirstHole < 0 || locAddedSlot < myAddedFirstHole)
        myAddedFirstHole = locAddedSlot;
    }
    else
    {
      CloseUpAdded();
      RemoveAllFrom(myAddedTriangles, aPolygon, aPolygon->myAddedRefs);
    }
    aPolygon->myAddedRefs = 0;
    aPolygon->myAddedSlot = -1;
  }
  if (!aPolygon->myActiveFlag)
    RemoveAllFrom(myDeactivatedTriangles, aPolygon, 0);
}

namespace
{
bool IsFiledAsIs(const ZAVO_EdgeTriangle& aPolygon)
{
  return aPolygon.myCentre.x == aPolygon.myFiledCentre.x && aPolygon.myCentre.y == aPolygon.myFiledCentre.y &&
         aPolygon.myRadius == aPolygon.myFiledRadius;
}
}  // namespace

// A polygon whose centre and radius are those it was filed with goes back
// to the same node (see ReinsertUnmovedInQuadTree).
void ZAVO_Triangle_Container::ReinsertInQuadTree(ZAVO_EdgeTriangle* aPolygon)
{
  ZAVO_QuadTreeNode* locNode = aPolygon->myQuadTreeNode;
  if (locNode && IsFiledAsIs(*aPolygon))
  {
    ReinsertUnmovedInQuadTree(aPolygon);
    return;
  }
  if (locNode)
    locNode->Remove(aPolygon);
  FileInQuadTree(aPolygon);
}

// A node's box never changes, and a polygon filed in a node fits none of
// its children (a split files the node's polygons again from the node), so
// the walk from the root passes the same nodes down to this one. A node
// that refuses it changed nothing, and the whole filing follows.
void ZAVO_Triangle_Container::ReinsertUnmovedInQuadTree(ZAVO_EdgeTriangle* aPolygon)
{
  ZAVO_QuadTreeNode* locNode = aPolygon->myQuadTreeNode;
  if (!locNode)
  {
    FileInQuadTree(aPolygon);
    return;
  }
  // Filed with the centre and radius it has, the polygon fits none of its
  // node's children and the node takes it, so Insert from the node adds it
  // there again, last, and with the count the node had a leaf has no reason
  // to split: it only moves to the end of its node's list.
  // (Last already, it stays where it is.)
  if (IsFiledAsIs(*aPolygon))
  {
    const int n = locNode->myItems.Count();
    if ((n > 0 && locNode->myItems.GetBuffer()[n - 1] == aPolygon) || MoveItemToEnd(locNode->myItems, aPolygon))
      return;
  }
  locNode->Remove(aPolygon);
  if (!locNode->Insert(aPolygon))
    FileInQuadTree(aPolygon);
}

namespace
{
// The rare steps of AddTouched, out of its way: room for one more mark word.
[[gnu::noinline]] void GrowMarks(std::vector<uint64_t>& someMarks, size_t aWords)
{
  someMarks.resize(aWords, 0);
}
}  // namespace

void ZAVO_Triangle_Container::AddTouched(ZAVO_EdgeTriangle* aPolygon)
{
  const int locSlot = myTouchedTriangles.Count();
  myTouchedPrevSlots.push_back(aPolygon->myTouchedRefs > 0 ? aPolygon->myTouchedSlot : -1);
  ++aPolygon->myTouchedRefs;
  aPolygon->myTouchedSlot = locSlot;
  myTouchedTriangles.Add(aPolygon);
  ++myTouchedVersion;
  const size_t locWord = (size_t)(locSlot >> 6);
  const uint64_t locBit = (uint64_t)1 << (locSlot & 63);
  for (int f = 0; f < 2; ++f)
  {
    if (myTouchedMarks[f].size() <= locWord)
      GrowMarks(myTouchedMarks[f], locWord + 1);
    if (!aPolygon->IsCleanFor(f == 1))
      myTouchedMarks[f][locWord] |= locBit;
  }
}

void ZAVO_Triangle_Container::ClearTouched()
{
  for (int i = 0; i < myTouchedTriangles.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTouchedTriangles[i];
    if (locPolygon)
    {
      locPolygon->myTouchedRefs = 0;
      locPolygon->myTouchedSlot = -1;
    }
  }
  myTouchedTriangles.RemoveAll();
  myTouchedPrevSlots.clear();
  myTouchedMarks[0].clear();
  myTouchedMarks[1].clear();
  ++myTouchedVersion;
}

// The slots stay, emptied, so that the others keep theirs; a running pass
// learns how many went below the polygon it is cleaning.
void ZAVO_Triangle_Container::EmptyTouchedSlots(ZAVO_EdgeTriangle* aPolygon)
{
  int locLeft = aPolygon->myTouchedRefs;
  for (int i = aPolygon->myTouchedSlot; i >= 0; i = myTouchedPrevSlots[(size_t)i])
  {
    KC_ASSERT(i < myTouchedTriangles.Count() && myTouchedTriangles[i] == aPolygon);
    myTouchedTriangles[i] = nullptr;
    const uint64_t locBit = ~((uint64_t)1 << (i & 63));
    myTouchedMarks[0][(size_t)(i >> 6)] &= locBit;
    myTouchedMarks[1][(size_t)(i >> 6)] &= locBit;
    if (i < myPassSlot)
      ++myPassDeletedBelow;
    --locLeft;
  }
  KC_ASSERT(locLeft == 0);
}

// Only CleanUpTouched, below, asks: once for every slot it looks at.
[[gnu::always_inline]] inline int ZAVO_Triangle_Container::HighestMarkedBelow(int aFlag, int anEnd) const
{
  if (anEnd <= 0)
    return -1;
  const std::vector<uint64_t>& locMarks = myTouchedMarks[aFlag];
  int w = (anEnd - 1) >> 6;
  const int locTop = (anEnd - 1) & 63;
  uint64_t locWord = locMarks[(size_t)w] & (locTop == 63 ? ~(uint64_t)0 : (((uint64_t)1 << (locTop + 1)) - 1));
  while (!locWord)
  {
    if (--w < 0)
      return -1;
    locWord = locMarks[(size_t)w];
  }
  return (w << 6) + 63 - __builtin_clzll(locWord);
}

void ZAVO_Triangle_Container::CleanUpTouched(bool aMergeFlag)
{
  const uint64_t locClock = ZAVO_EdgeTriangle::GetChangeClock();
  const int locFlag = aMergeFlag ? 1 : 0;
  if (IsCleanPassLeftOut(aMergeFlag, locClock))
    return;
  const uint64_t locVersion = myTouchedVersion;
  // The walk is the one over a list that closes up when a polygon goes: from
  // the last polygon down, except that a polygon deleted below the one being
  // cleaned moves the walk one listed polygon back up. An unmarked slot is
  // clean, and looking at it would change nothing.
  int locEnd = myTouchedTriangles.Count();
  for (;;)
  {
    const int locSlot = HighestMarkedBelow(locFlag, locEnd);
    if (locSlot < 0)
      break;
    myTouchedMarks[locFlag][(size_t)(locSlot >> 6)] &= ~((uint64_t)1 << (locSlot & 63));
    ZAVO_EdgeTriangle* locPolygon = myTouchedTriangles[locSlot];
    locEnd = locSlot;
    if (locPolygon->IsCleanFor(aMergeFlag))
      continue;
    myPassSlot = locSlot;
    myPassDeletedBelow = 0;
    locPolygon->CleanUpIfChanged(aMergeFlag);
    int locBack = myPassDeletedBelow;
    myPassSlot = -1;
    if (locBack == 0)
      continue;
    // Up to the locBack-th listed polygon from this slot on; past the top,
    // the walk goes on from the last one.
    int locTarget = -1;
    for (int i = locSlot; i < myTouchedTriangles.Count(); ++i)
    {
      if (!myTouchedTriangles[i])
        continue;
      locTarget = i;
      if (--locBack == 0)
        break;
    }
    if (locBack > 0)
    {
      locTarget = myTouchedTriangles.Count() - 1;
      while (locTarget >= 0 && !myTouchedTriangles[locTarget])
        --locTarget;
    }
    locEnd = locTarget + 1;
  }
  // Nothing moved: each polygon was clean or was cleaned without a change.
  if (ZAVO_EdgeTriangle::GetChangeClock() == locClock && myTouchedVersion == locVersion)
  {
    myCleanPassFlag = locFlag;
    myCleanPassClock = locClock;
    myCleanPassVersion = locVersion;
  }
  else
    myCleanPassFlag = -1;
}

void ZAVO_Triangle_Container::CloseUpAddedFrom()
{
  int locTarget = myAddedFirstHole;
  for (int i = myAddedFirstHole; i < myAddedTriangles.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myAddedTriangles[i];
    if (!locPolygon)
      continue;
    locPolygon->myAddedSlot = locTarget;
    myAddedTriangles[locTarget++] = locPolygon;
  }
  myAddedTriangles.SetCount(locTarget);
  myAddedFirstHole = -1;
}

void ZAVO_Triangle_Container::ClearAdded()
{
  for (int i = 0; i < myAddedTriangles.Count(); ++i)
  {
    if (myAddedTriangles[i])
    {
      myAddedTriangles[i]->myAddedRefs = 0;
      myAddedTriangles[i]->myAddedSlot = -1;
    }
  }
  myAddedTriangles.RemoveAll();
  myAddedFirstHole = -1;
}

void ZAVO_Triangle_Container::AddDeactivated(ZAVO_EdgeTriangle* aPolygon)
{
  NoteChange();
  myDeactivatedTriangles.Add(aPolygon);
}

// ---- Queries ---------------------------------------------------------------------------------------

ZAVO_EdgeTriangle* ZAVO_Triangle_Container::GetTriangle(const KC_Vector2f& aPoint) const
{
  return myQuadTree->Find(aPoint);
}

ZAVO_EdgeTriangle* ZAVO_Triangle_Container::GetClosestTriangle(const KC_Vector2f& aPoint)
{
  Compact();
  ZAVO_EdgeTriangle* locBest = nullptr;
  float locBestDistance = 1e20f;
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTriangles[i];
    if (!locPolygon->myActiveFlag)
      continue;
    const float locDistance = (locPolygon->myCentre - aPoint).Length2();
    if (locDistance < locBestDistance)
    {
      locBestDistance = locDistance;
      locBest = locPolygon;
    }
  }
  return locBest;
}

void ZAVO_Triangle_Container::CollectOverlapping(ZAVO_EdgeTriangle* aPolygon, PolygonList& someOut) const
{
  myQuadTree->CollectOverlapping(aPolygon, someOut);
}

bool ZAVO_Triangle_Container::HasDuplicate(ZAVO_EdgeTriangle* aPolygon)
{
  Compact();
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    if (myTriangles[i] != aPolygon && myTriangles[i]->HasSameEdgesAs(aPolygon))
      return true;
  }
  return false;
}

bool ZAVO_Triangle_Container::OverlapsAny(const PolygonList& someList, ZAVO_EdgeTriangle* aPolygon)
{
  for (int i = 0; i < someList.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locOther = someList[i];
    if (locOther != aPolygon && (locOther->Covers(aPolygon) || aPolygon->Covers(locOther)))
      return true;
  }
  return false;
}

void ZAVO_Triangle_Container::FilterByHull(const PolygonList& someList, const ZAVO_Hull& aHull, PolygonList& someOut)
{
  const KC_Vector2f locCentre = aHull.GetCentre();
  for (int i = 0; i < someList.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = someList[i];
    if (aHull.CrossesPolygon(locPolygon) || locPolygon->ContainsPoint(locCentre) ||
        aHull.IsInside(locPolygon->GetCentre()))
      someOut.Add(locPolygon);
  }
}

bool ZAVO_Triangle_Container::AnyPolygonHasEdge(const PolygonList& someList, const ZAVO_Edge* anEdge)
{
  for (int i = 0; i < someList.Count(); ++i)
  {
    if (someList[i]->HasEdge(anEdge))
      return true;
  }
  return false;
}

// ---- Removal and activation --------------------------------------------------------------------------

void ZAVO_Triangle_Container::RemoveCovered(ZAVO_EdgeTriangle* aTriangle)
{
  PolygonList locCovered(64, 64, false);
  myQuadTree->CollectCovered(aTriangle, locCovered);
  for (int i = 0; i < locCovered.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = locCovered[i];
    locPolygon->Detach();
    delete locPolygon;
  }
}

void ZAVO_Triangle_Container::RemoveTrianglesInHull(const ZAVO_Hull& aHull)
{
  for (int i = myTriangles.Count() - 1; i >= 0; --i)
  {
    if (i >= myTriangles.Count())
      continue;
    ZAVO_EdgeTriangle* locPolygon = myTriangles[i];
    if (locPolygon && aHull.IsInside(locPolygon->myCentre))
    {
      locPolygon->Detach();
      delete locPolygon;
    }
  }
}

void ZAVO_Triangle_Container::DeactivateInCircle(float aRadius, float anX, float aZ)
{
  PolygonList locFound(64, 64, false);
  myQuadTree->CollectInCircle(aRadius, KC_Vector2f(anX, aZ), locFound);
  for (int i = 0; i < locFound.Count(); ++i)
    locFound[i]->Deactivate();
}

void ZAVO_Triangle_Container::ReactivateAll()
{
  NoteChange();
  for (int i = 0; i < myDeactivatedTriangles.Count(); ++i)
    myDeactivatedTriangles[i]->myActiveFlag = true;
  myDeactivatedTriangles.RemoveAll();
  NoteChange();
}

// ---- Search graph ----------------------------------------------------------------------------------------

const ZAVO_SearchGraph* ZAVO_Triangle_Container::GetSearchGraph()
{
  Compact();
  if (mySearchGraphCount == myChangeCount)
    return mySearchGraphUsable ? &mySearchGraph : nullptr;
  mySearchGraphCount = myChangeCount;
  mySearchGraphUsable = false;
  ZAVO_SearchGraph& g = mySearchGraph;
  const int n = myTriangles.Count();
  g.myPolygons.RemoveAll();
  g.myCentres.RemoveAll();
  g.myFirstLinks.RemoveAll();
  g.myLinks.RemoveAll();
  g.myLinkEdges.RemoveAll();
  g.myEdgesHaveTheirPolygons = true;
  for (int i = 0; i < n; ++i)
  {
    ZAVO_EdgeTriangle* p = myTriangles[i];
    // The search's costs must be numbers.
    if (!std::isfinite(p->myCentre.x) || !std::isfinite(p->myCentre.y))
      return nullptr;
    g.myPolygons.Add(p);
    g.myCentres.Add(p->myCentre);
  }
  for (int i = 0; i < n; ++i)
  {
    ZAVO_EdgeTriangle* p = myTriangles[i];
    g.myFirstLinks.Add(g.myLinks.Count());
    for (int j = 0; j < p->GetEdgeCount(); ++j)
    {
      // The polygon across the edge, as the search takes it.
      ZAVO_Edge* e = p->GetEdge(j);
      if (!e->Contains(p))
        g.myEdgesHaveTheirPolygons = false;
      ZAVO_EdgeTriangle* o = e->myPolygons[0] == p ? e->myPolygons[1] : e->myPolygons[0];
      if (!o || !o->IsActive())
        continue;
      const int locSlot = o->myListSlot;
      if (o->GetContainer() != this || locSlot < 0 || locSlot >= n || myTriangles[locSlot] != o)
        return nullptr;
      g.myLinks.Add(ZAVO_SearchGraph::Link{locSlot, ZAVO_NavGeometry::Distance(o->myCentre, p->myCentre)});
      g.myLinkEdges.Add(e);
    }
  }
  g.myFirstLinks.Add(g.myLinks.Count());
  mySearchGraphUsable = true;
  return &mySearchGraph;
}

// ---- Checks ------------------------------------------------------------------------------------------

bool ZAVO_Triangle_Container::Validate()
{
  Compact();
  // The checks read the polygon list, the polygons' edges and the edges'
  // sides and end points; each change of those is noted. Passed with no
  // change since, they would pass again.
  if (myValidatedCount != 0 && myValidatedCount == myChangeCount)
    return true;
  bool locResult = true;
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    const bool locValid = myTriangles[i]->Validate();
    KC_ASSERT(locValid && "myTriangles[i]->Validate()");
    locResult = locResult && locValid;
  }
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    const bool locValid = myTriangles[i]->ValidatePolygonIntegrity();
    KC_ASSERT(locValid && "myTriangles[i]->ValidatePolygonIntegrity()");
    locResult = locResult && locValid;
  }
  myValidatedCount = locResult ? myChangeCount : 0;
  return locResult;
}

bool ZAVO_Triangle_Container::Check()
{
  Compact();
  bool locResult = true;
  for (int i = 0; i < myTriangles.Count(); ++i)
  {
    const bool locChecked = myTriangles[i]->Check();
    KC_ASSERT(locChecked && "myTriangles[i]->Check()==true");
    locResult = locResult && locChecked;
  }
  return locResult;
}

// ---- Files ---------------------------------------------------------------------------------------------

namespace
{
// Little-endian values written through a cursor into a buffer sized in advance.
unsigned char* PutU32(unsigned char* aCursor, uint32_t aValue)
{
  for (int i = 0; i < 4; ++i)
    aCursor[i] = (unsigned char)(aValue >> (8 * i));
  return aCursor + 4;
}

unsigned char* PutF32(unsigned char* aCursor, float aValue)
{
  uint32_t locBits;
  std::memcpy(&locBits, &aValue, sizeof(locBits));
  return PutU32(aCursor, locBits);
}

// The most edges a stored polygon may list.
const int MAX_FILE_POLYGON_EDGES = 900;
}  // namespace

bool ZAVO_Triangle_Container::Write(const char* aPath)
{
  const int locEdgeCount = myEdgeContainer->GetEdgeCount();
  const int locPolygonCount = GetTriangleCount();
  // The file's size: the counts, 24 bytes an edge, and per polygon its edge
  // count in two bytes and four bytes an edge.
  size_t locSize = 8 + (size_t)locEdgeCount * 24;
  for (int i = 0; i < locPolygonCount; ++i)
    locSize += 2 + (size_t)myTriangles[i]->GetEdgeCount() * 4;
  std::vector<unsigned char> locBuffer(locSize);
  unsigned char* c = locBuffer.data();
  c = PutU32(c, (uint32_t)locEdgeCount);
  c = PutU32(c, (uint32_t)locPolygonCount);
  for (int i = 0; i < locEdgeCount; ++i)
  {
    const ZAVO_Edge* locEdge = myEdgeContainer->GetEdge(i);
    c = PutF32(c, locEdge->myPoints[0].x);
    c = PutF32(c, locEdge->myPoints[0].y);
    c = PutF32(c, locEdge->myPoints[1].x);
    c = PutF32(c, locEdge->myPoints[1].y);
    c = PutF32(c, locEdge->myDirection.x);
    c = PutF32(c, locEdge->myDirection.y);
  }
  for (int i = 0; i < locPolygonCount; ++i)
  {
    const ZAVO_EdgeTriangle* locPolygon = myTriangles[i];
    const int n = locPolygon->GetEdgeCount();
    *c++ = (unsigned char)(n & 0xFF);
    *c++ = (unsigned char)((n >> 8) & 0xFF);
    for (int j = 0; j < n; ++j)
    {
      const int locIndex = myEdgeContainer->IndexOf(locPolygon->GetEdge(j));
      if (locIndex < 0)
      {
        KC_ERROR("Navigation mesh \"%s\" not written: polygon %d uses an edge outside the mesh", aPath, i);
        return false;
      }
      c = PutU32(c, (uint32_t)locIndex);
    }
  }
  KC_ASSERT(c == locBuffer.data() + locSize);
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Navigation mesh \"%s\" could not be opened for writing", aPath);
    return false;
  }
  if (!locFile.Write(locBuffer.data(), (uint32_t)locBuffer.size()))
  {
    KC_ERROR("Navigation mesh \"%s\" could not be written (%u bytes)", aPath, (unsigned)locBuffer.size());
    locFile.Close();
    return false;
  }
  if (!locFile.Close())
  {
    KC_ERROR("Navigation mesh \"%s\" could not be saved to disk", aPath);
    return false;
  }
  return true;
}

bool ZAVO_Triangle_Container::Read(const char* aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
  {
    KC_ERROR("Navigation mesh \"%s\" could not be opened", aPath);
    return false;
  }
  const bool locResult = ReadFromMemory(locFile.GetBuffer(), locFile.GetSize(), aPath);
  locFile.Close();
  return locResult;
}

namespace
{
// The file's edge records begin after its two counts, 24 bytes each: three points.
const uint32_t FILE_EDGE_RECORDS = 8;

KC_Vector2f FilePoint(const KC_ByteReader& aFile, uint32_t anEdge, int aPoint)
{
  const uint64_t locPos = FILE_EDGE_RECORDS + (uint64_t)anEdge * 24 + (uint64_t)aPoint * 8;
  return KC_Vector2f(aFile.F32At(locPos), aFile.F32At(locPos + 4));
}

// The outline of a stored polygon: its edge indices, at myEdges, in the file
// whose edge records they name.
struct FileOutline
{
  const KC_ByteReader& myFile;
  const uint32_t* myEdges;
  int myCount;

  KC_Vector2f Point(uint32_t anEdge, int anEnd) const { return FilePoint(myFile, anEdge, anEnd); }
};

// The counts, and that every edge record fits and holds numbers.
bool CheckFileEdges(const KC_ByteReader& aFile, const char* aName, uint32_t& anEdgeCount, uint32_t& aPolygonCount,
                    size_t& aPos)
{
  const size_t aSize = aFile.GetSize();
  if (aSize < FILE_EDGE_RECORDS)
  {
    KC_ERROR("Navigation mesh \"%s\" is invalid: %u bytes cannot hold its counts", aName, (unsigned)aSize);
    return false;
  }
  anEdgeCount = aFile.U32At(0);
  aPolygonCount = aFile.U32At(4);
  aPos = FILE_EDGE_RECORDS;
  if ((uint64_t)anEdgeCount * 24 > aSize - aPos)
  {
    KC_ERROR("Navigation mesh \"%s\" is invalid: %u edges need more than the %u bytes of the file", aName,
             (unsigned)anEdgeCount, (unsigned)aSize);
    return false;
  }
  const size_t locEdgeBytes = (size_t)anEdgeCount * 24;
  for (uint32_t i = 0; i < anEdgeCount; ++i)
  {
    for (int k = 0; k < 6; ++k)
    {
      if (!std::isfinite(aFile.F32At(aPos + (uint64_t)i * 24 + (uint64_t)k * 4)))
      {
        KC_ERROR("Navigation mesh \"%s\" is invalid: edge %u holds a value that is not a number", aName, (unsigned)i);
        return false;
      }
    }
  }
  aPos += locEdgeBytes;
  // A polygon takes at least 2 + 3 * 4 bytes.
  if ((uint64_t)aPolygonCount * 14 > aSize - aPos)
  {
    KC_ERROR("Navigation mesh \"%s\" is invalid: %u polygons need more than the %u bytes of the file", aName,
             (unsigned)aPolygonCount, (unsigned)aSize);
    return false;
  }
  return true;
}

// The edges of polygon aPolygon chain into a closed outline in the
// order they are sorted into when the polygon is built.
bool CheckFileOutline(const FileOutline& anOutline, const char* aName, uint32_t aPolygon)
{
  const uint32_t* e = anOutline.myEdges;
  std::vector<uint32_t> locWork(e + 1, e + anOutline.myCount);
  KC_Vector2f locA = anOutline.Point(e[0], 0);
  KC_Vector2f locB = anOutline.Point(e[0], 1);
  const KC_Vector2f locFirstA = locA;
  const KC_Vector2f locFirstB = locB;
  while (!locWork.empty())
  {
    size_t locFound = locWork.size();
    for (size_t k = 0; k < locWork.size() && locFound == locWork.size(); ++k)
    {
      const KC_Vector2f c = anOutline.Point(locWork[k], 0);
      const KC_Vector2f d = anOutline.Point(locWork[k], 1);
      if (c == locA || c == locB || d == locA || d == locB)
        locFound = k;
    }
    if (locFound == locWork.size())
    {
      KC_ERROR("Navigation mesh \"%s\" is invalid: the edges of polygon %u do not form one outline", aName,
               (unsigned)aPolygon);
      return false;
    }
    const uint32_t locLast = locWork[locFound];
    locA = anOutline.Point(locLast, 0);
    locB = anOutline.Point(locLast, 1);
    locWork.erase(locWork.begin() + (long)locFound);
  }
  if (!(locA == locFirstA || locA == locFirstB || locB == locFirstA || locB == locFirstB))
  {
    KC_ERROR("Navigation mesh \"%s\" is invalid: the outline of polygon %u is not closed", aName, (unsigned)aPolygon);
    return false;
  }
  return true;
}

// Every polygon record, into one index list with the start of each
// polygon's run (and the end after the last); each edge borders at most two
// polygons, and the file ends with the last polygon.
bool ReadFilePolygons(const KC_ByteReader& aFile, const char* aName, uint32_t anEdgeCount, uint32_t aPolygonCount,
                      size_t aPos, std::vector<uint32_t>& someIndices, std::vector<uint32_t>& someStarts)
{
  const size_t aSize = aFile.GetSize();
  std::vector<uint8_t> locUses(anEdgeCount, 0);
  someIndices.reserve((size_t)aPolygonCount * 4);
  someStarts.reserve((size_t)aPolygonCount + 1);
  size_t locPos = aPos;
  for (uint32_t i = 0; i < aPolygonCount; ++i)
  {
    if (aSize - locPos < 2)
    {
      KC_ERROR("Navigation mesh \"%s\" is invalid: the file ends in polygon %u of %u", aName, (unsigned)i,
               (unsigned)aPolygonCount);
      return false;
    }
    const int n = (int16_t)aFile.U16At(locPos);
    locPos += 2;
    if (n < 3 || n > MAX_FILE_POLYGON_EDGES)
    {
      KC_ERROR("Navigation mesh \"%s\" is invalid: polygon %u has %d edges (3 to %d allowed)", aName, (unsigned)i, n,
               MAX_FILE_POLYGON_EDGES);
      return false;
    }
    if ((uint64_t)n * 4 > aSize - locPos)
    {
      KC_ERROR("Navigation mesh \"%s\" is invalid: the file ends in polygon %u of %u", aName, (unsigned)i,
               (unsigned)aPolygonCount);
      return false;
    }
    someStarts.push_back((uint32_t)someIndices.size());
    for (int j = 0; j < n; ++j)
    {
      const uint32_t locIndex = aFile.U32At(locPos + (uint64_t)j * 4);
      if (locIndex >= anEdgeCount)
      {
        KC_ERROR("Navigation mesh \"%s\" is invalid: polygon %u names edge %u of %u", aName, (unsigned)i,
                 (unsigned)locIndex, (unsigned)anEdgeCount);
        return false;
      }
      for (int k = (int)someStarts.back(); k < (int)someIndices.size(); ++k)
      {
        if (someIndices[(size_t)k] == locIndex)
        {
          KC_ERROR("Navigation mesh \"%s\" is invalid: polygon %u names edge %u twice", aName, (unsigned)i,
                   (unsigned)locIndex);
          return false;
        }
      }
      if (++locUses[locIndex] > 2)
      {
        KC_ERROR("Navigation mesh \"%s\" is invalid: edge %u borders more than two polygons", aName,
                 (unsigned)locIndex);
        return false;
      }
      someIndices.push_back(locIndex);
    }
    locPos += (size_t)n * 4;
    const FileOutline locOutline{aFile, &someIndices[someStarts.back()], n};
    if (!CheckFileOutline(locOutline, aName, i))
      return false;
  }
  if (locPos != aSize)
  {
    KC_ERROR("Navigation mesh \"%s\" is invalid: %u bytes follow the last polygon", aName,
             (unsigned)(aSize - locPos));
    return false;
  }
  someStarts.push_back((uint32_t)someIndices.size());
  return true;
}
}  // namespace

bool ZAVO_Triangle_Container::ReadFromMemory(const unsigned char* someData, size_t aSize, const char* aName)
{
  // The whole file is checked before the mesh is touched.
  uint32_t locEdgeCount = 0, locPolygonCount = 0;
  size_t locPos = 0;
  std::vector<uint32_t> locIndices;
  std::vector<uint32_t> locStarts;
  if (aSize > UINT32_MAX)
  {
    KC_ERROR("Navigation mesh \"%s\" is invalid: it is larger than 4 GB", aName);
    return false;
  }
  const KC_ByteReader locFile(someData, (uint32_t)aSize, aName);
  if (!CheckFileEdges(locFile, aName, locEdgeCount, locPolygonCount, locPos) ||
      !ReadFilePolygons(locFile, aName, locEdgeCount, locPolygonCount, locPos, locIndices, locStarts))
    return false;

  // The old mesh goes, the new one is built from the checked lists.
  myIsLoading = true;
  ClearTouched();
  ClearAdded();
  Compact();
  for (int i = myTriangles.Count() - 1; i >= 0; --i)
  {
    if (i < myTriangles.Count() && myTriangles[i])
      delete myTriangles[i];
  }
  Compact();
  myTriangles.SetCount(0);
  for (int i = 0; i < myDeactivatedTriangles.Count(); ++i)
    myDeactivatedTriangles[i]->myActiveFlag = true;
  myDeactivatedTriangles.RemoveAll();
  NoteChange();
  myEdgeContainer->DestroyAllEdges();

  myTriangles.Reinit((int)locPolygonCount + 500, 500, false);
  myTouchedTriangles.Reinit(500, 100, false);
  ++myTouchedVersion;
  myAddedTriangles.Reinit(500, 100, false);
  myDeactivatedTriangles.Reinit(500, 100, false);
  myEdgeContainer->ReserveForLoading((int)locEdgeCount);

  std::vector<ZAVO_Edge*> locEdges(locEdgeCount, nullptr);
  for (uint32_t i = 0; i < locEdgeCount; ++i)
  {
    locEdges[i] = new ZAVO_Edge(FilePoint(locFile, i, 0), FilePoint(locFile, i, 1), FilePoint(locFile, i, 2),
                                myEdgeContainer);
  }
  myEdgeContainer->ClearNewEdges();
  ZAVO_Edge* locPolygonEdges[MAX_FILE_POLYGON_EDGES];
  for (uint32_t i = 0; i < locPolygonCount; ++i)
  {
    const int n = (int)(locStarts[i + 1] - locStarts[i]);
    for (int j = 0; j < n; ++j)
      locPolygonEdges[j] = locEdges[locIndices[locStarts[i] + (size_t)j]];
    new ZAVO_EdgePolygon(locPolygonEdges, n, this, true);
  }
  myIsLoading = false;
  ClearTouched();
  myEdgeContainer->ClearOrphans();
  return true;
}
