/*
 * Keeps an outline as a ring of points, the last joined back to the first, and tests points,
 * segments and polygons against it. Containment rests on the ray vote in IsInside, asked once per
 * point; crossing rests on CrossesSegment, asked once per polygon edge. Both reject early by a
 * cached box that UpdateBounds fills on demand, so whatever changes the points must clear
 * myBoundsValid. The interior hulls are copied along, but no test here looks at them.
 */
#include "zavo_hull.h"

#include "zavo_edge.h"
#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"

#include <cmath>

ZAVO_Hull::ZAVO_Hull() : myAreaNumber(-1), myBoundsValid(false)
{
  myPoints.Init(400, 200, false);
  myInteriorHulls.Init(100, 100, false);
}

// The box is not copied; the cleared flag makes the first query that needs it work it out from the
// copied points.
ZAVO_Hull::ZAVO_Hull(const ZAVO_Hull& anOther)
  : myInteriorHulls(anOther.myInteriorHulls),
    myAreaNumber(anOther.myAreaNumber),
    myPoints(anOther.myPoints),
    myBoundsValid(false)
{
}

ZAVO_Hull& ZAVO_Hull::operator=(const ZAVO_Hull& anOther)
{
  if (this != &anOther)
  {
    myPoints = anOther.myPoints;
    myInteriorHulls = anOther.myInteriorHulls;
    myAreaNumber = anOther.myAreaNumber;
    // The cached box still describes the points held before the assignment.
    myBoundsValid = false;
  }
  return *this;
}

ZAVO_Hull::~ZAVO_Hull()
{
}

void ZAVO_Hull::AddPoint(const KC_Vector2f& aPoint)
{
  myPoints.Add(aPoint);
  myBoundsValid = false;
}

// Compares with every point held, not just the last: adding A, B, C, A leaves three points, and
// the ring closes without the repeat.
void ZAVO_Hull::AddPointUnique(const KC_Vector2f& aPoint)
{
  if (myPoints.Find(aPoint) < 0)
    AddPoint(aPoint);
}

void ZAVO_Hull::ClearPoints()
{
  myPoints.RemoveAll();
  myBoundsValid = false;
}

// Const because queries call it; it writes only the cache. An empty outline gets a box of zero
// size at the origin, which counts as valid.
void ZAVO_Hull::UpdateBounds() const
{
  if (myBoundsValid)
    return;
  myBoundsMin.Set(0.0f, 0.0f);
  myBoundsMax.Set(0.0f, 0.0f);
  for (int i = 0; i < myPoints.Count(); ++i)
  {
    const KC_Vector2f& p = myPoints[i];
    // Starting from the first point keeps the origin out of the box: (5, 5) and (7, 9) give 5..7
    // by 5..9, not 0..7 by 0..9.
    if (i == 0)
    {
      myBoundsMin = p;
      myBoundsMax = p;
      continue;
    }
    myBoundsMin.Set(ZAVO_NavGeometry::NavMin(myBoundsMin.x, p.x), ZAVO_NavGeometry::NavMin(myBoundsMin.y, p.y));
    myBoundsMax.Set(ZAVO_NavGeometry::NavMax(myBoundsMax.x, p.x), ZAVO_NavGeometry::NavMax(myBoundsMax.y, p.y));
  }
  myBoundsValid = true;
}

// The order of the two points does not matter, as both ring neighbours of anA are tried. The
// modulo wraps the ends: with four points, index 0 has neighbours 3 and 1. The first point equal
// to anA decides.
bool ZAVO_Hull::IsHullSegment(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  const int n = myPoints.Count();
  for (int i = 0; i < n; ++i)
  {
    if (myPoints[i] == anA)
      return myPoints[(i - 1 + n) % n] == aB || myPoints[(i + 1) % n] == aB;
  }
  return false;
}

// Each ray votes inside when it crosses the outline an odd number of times. This needs the ray's
// far end to lie outside, so the outline must stay well under a million units across.
bool ZAVO_Hull::IsInside(const KC_Vector2f& aPoint) const
{
  const int n = myPoints.Count();
  if (n < 3)
    return false;
  // Outside the outline's box every ray leaves the outline an even number of
  // times.
  UpdateBounds();
  if (aPoint.x < myBoundsMin.x || aPoint.x > myBoundsMax.x || aPoint.y < myBoundsMin.y || aPoint.y > myBoundsMax.y)
    return false;
  constexpr int locRayCount = 5;
  static const float locRays[locRayCount][2] = {
    {1.0f, 1000000.0f}, {2.0f, -1000000.0f}, {1000000.0f, 3.0f}, {-1000000.0f, 4.0f}, {-1000000.0f, -1000000.0f}};
  const KC_Vector2f* p = myPoints.GetBuffer();
  int locInsideVotes = 0;
  for (int r = 0; r < locRayCount; ++r)
  {
    const KC_Vector2f locEnd(aPoint.x + locRays[r][0], aPoint.y + locRays[r][1]);
    // A side whose box lies a unit or more clear of the ray's box and that is
    // not within a thousandth of parallel to the ray cannot meet it: the
    // crossing test's tolerances reach a ten-thousandth of a unit along the
    // ray, and that far from parallel its rounding stays far below that.
    const float locLowX = (aPoint.x < locEnd.x ? aPoint.x : locEnd.x) - 1.0f;
    const float locHighX = (aPoint.x > locEnd.x ? aPoint.x : locEnd.x) + 1.0f;
    const float locLowZ = (aPoint.y < locEnd.y ? aPoint.y : locEnd.y) - 1.0f;
    const float locHighZ = (aPoint.y > locEnd.y ? aPoint.y : locEnd.y) + 1.0f;
    const double locRayX = (double)locEnd.x - aPoint.x;
    const double locRayZ = (double)locEnd.y - aPoint.y;
    const double locRayMax = std::fabs(locRayX) > std::fabs(locRayZ) ? std::fabs(locRayX) : std::fabs(locRayZ);
    int locCount = 0;
    bool locHasLast = false;
    KC_Vector2f locLast(0.0f, 0.0f);
    for (int k = 0; k < n; ++k)
    {
      const KC_Vector2f& c = p[k];
      const KC_Vector2f& d = p[k + 1 < n ? k + 1 : 0];
      bool locApart = (c.x < d.x ? d.x : c.x) < locLowX || (c.x < d.x ? c.x : d.x) > locHighX ||
                      (c.y < d.y ? d.y : c.y) < locLowZ || (c.y < d.y ? c.y : d.y) > locHighZ;
      if (locApart)
      {
        const double locSideX = (double)d.x - c.x;
        const double locSideZ = (double)d.y - c.y;
        const double locSideMax = std::fabs(locSideX) > std::fabs(locSideZ) ? std::fabs(locSideX) : std::fabs(locSideZ);
        // Takes the full test for near-parallel sides. From the origin, ray (1, 1000000) and side
        // (0, 10) give a cross product of 10 against a limit of 10000, so the side is not skipped
        // even when its box is clear.
        locApart = std::fabs(locSideZ * locRayX - locRayZ * locSideX) > 1e-3 * locSideMax * locRayMax;
      }
      KC_Vector2f locCross;
      if (!locApart && ZAVO_NavGeometry::SegmentIntersection(aPoint, locEnd, c, d, locCross, false))
      {
        // A ray through a corner meets both sides there at the same point; counting it twice would
        // flip the parity.
        if (!(locHasLast && locCross == locLast))
          ++locCount;
        locHasLast = true;
        locLast = locCross;
      }
      else
      {
        // Only directly successive sides share a corner, so a miss ends the comparison.
        locHasLast = false;
      }
    }
    if (locCount & 1)
      ++locInsideVotes;
    // A majority of the rays decides; the rest cannot change the outcome.
    if (2 * locInsideVotes > locRayCount)
      return true;
    // With five rays, three votes settle it either way: no inside vote after the third ray leaves
    // at most two, and 4 < 5 returns false.
    if (2 * (locInsideVotes + locRayCount - 1 - r) < locRayCount)
      return false;
  }
  return 2 * locInsideVotes > locRayCount;
}

// Tests the other hull's points, not its sides; an empty hull counts as contained.
bool ZAVO_Hull::ContainsHull(const ZAVO_Hull& anOther) const
{
  for (int i = 0; i < anOther.myPoints.Count(); ++i)
  {
    if (!IsInside(anOther.myPoints[i]))
      return false;
  }
  return true;
}

bool ZAVO_Hull::ContainsPolygonPoints(const ZAVO_EdgeTriangle* aPolygon) const
{
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  const int n = aPolygon->GetPoints(locPoints);
  for (int i = 0; i < n; ++i)
  {
    if (!IsInside(locPoints[i]))
      return false;
  }
  return true;
}

bool ZAVO_Hull::CrossesPolygon(const ZAVO_EdgeTriangle* aPolygon) const
{
  const int locCount = aPolygon->myEdges.Count();
  ZAVO_Edge* const* locEdges = aPolygon->myEdges.GetBuffer();
  for (int j = 0; j < locCount; ++j)
  {
    const ZAVO_Edge* locEdge = locEdges[j];
    if (CrossesSegment(locEdge->myPoints[0], locEdge->myPoints[1]))
      return true;
  }
  return false;
}

// Segments that merely touch the box go on to the side tests, since the rejection uses strict
// comparisons.
bool ZAVO_Hull::CrossesSegment(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  const int n = myPoints.Count();
  if (n < 2)
    return false;
  UpdateBounds();
  if (ZAVO_NavGeometry::NavMax(anA.x, aB.x) < myBoundsMin.x || ZAVO_NavGeometry::NavMin(anA.x, aB.x) > myBoundsMax.x ||
      ZAVO_NavGeometry::NavMax(anA.y, aB.y) < myBoundsMin.y || ZAVO_NavGeometry::NavMin(anA.y, aB.y) > myBoundsMax.y)
    return false;
  // SegmentsCross of each side against AB, with AB's difference taken once.
  const KC_Vector2f* p = myPoints.GetBuffer();
  const double locCdX = (double)aB.x - (double)anA.x;
  const double locCdZ = (double)aB.y - (double)anA.y;
  for (int k = 0; k < n; ++k)
  {
    const KC_Vector2f& c = p[k];
    const KC_Vector2f& d = p[k + 1 < n ? k + 1 : 0];
    if (ZAVO_NavGeometry::SegmentsCrossDeltas((double)d.x - (double)c.x, (double)d.y - (double)c.y, locCdX, locCdZ,
                                              (double)c.x - (double)anA.x, (double)c.y - (double)anA.y))
      return true;
  }
  return false;
}

// Averages the corners, not the area, so extra points pull it: a square from (0, 0) to (4, 4)
// gives (2, 2), but with (2, 0) added it gives (2, 1.6).
KC_Vector2f ZAVO_Hull::GetCentre() const
{
  const int n = myPoints.Count();
  if (n == 0)
    return KC_Vector2f(0.0f, 0.0f);
  double locX = 0.0;
  double locZ = 0.0;
  for (int i = 0; i < n; ++i)
  {
    locX += myPoints[i].x;
    locZ += myPoints[i].y;
  }
  return KC_Vector2f((float)(locX / n), (float)(locZ / n));
}

ZAVO_AddHull::ZAVO_AddHull()
{
  myEdges.Init(30, 30, true);
}

ZAVO_AddHull::~ZAVO_AddHull()
{
}
