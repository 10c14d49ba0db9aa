/*
 * Runs the intersection and distance helpers over segments, boxes, spheres and triangles placed so
 * that the answers can be worked out by hand. Related variants are fed the same cases, which shows
 * where they differ: whether touching ends count, and float against double. Outputs start at
 * values no hit can produce, so the tests can tell a written result from one left alone. Many
 * cases sit exactly on a boundary or have zero length, as the helpers are told apart by what they
 * do there.
 */
#include "km_intersection.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  typedef KC_Vector2f V2;
  typedef KC_Vector3f V3;
}

TEST(KM_Intersection, SegmentCrossingsWithClosedAndOpenEnds)
{
  struct Case
  {
    const char* name;
    V2 s1, e1, s2, e2;
    bool closedHit, openHit;
    V2 point;
  };
  // LineVsLine counts a hit at the end of a segment; LineVsLineClosed does not, whatever its name
  // suggests, so the endpoint and T cases differ. Parallel and zero-length segments give no hit in
  // either, even when they overlap; collinear overlap is the business of the LineVsLineParallel
  // functions.
  const Case locCases[] = {
    {"crossing", V2(0, 0), V2(4, 4), V2(0, 4), V2(4, 0), true, true, V2(2, 2)},
    {"meeting at an endpoint", V2(0, 0), V2(2, 2), V2(2, 2), V2(4, 0), true, false, V2(2, 2)},
    {"T touching the middle", V2(0, 0), V2(4, 0), V2(2, 0), V2(2, 3), true, false, V2(2, 0)},
    {"missing", V2(0, 0), V2(1, 1), V2(3, 0), V2(3, 5), false, false, V2(0, 0)},
    {"parallel overlapping", V2(0, 0), V2(2, 0), V2(1, 0), V2(3, 0), false, false, V2(0, 0)},
    {"degenerate", V2(1, 1), V2(1, 1), V2(0, 0), V2(2, 2), false, false, V2(0, 0)},
  };
  for (const Case& c : locCases)
  {
    V2 locClosed(-9, -9), locOpen(-9, -9);
    EXPECT_EQ(KM_Intersection::LineVsLine(c.s1, c.e1, c.s2, c.e2, locClosed), c.closedHit) << c.name;
    EXPECT_EQ(KM_Intersection::LineVsLineClosed(c.s1, c.e1, c.s2, c.e2, locOpen), c.openHit) << c.name;
    // A miss leaves the output alone.
    EXPECT_EQ(locClosed, c.closedHit ? c.point : V2(-9, -9)) << c.name;
    KC_Vector2d locDouble(-9, -9);
    const KC_Vector2d s1(c.s1.x, c.s1.y), e1(c.e1.x, c.e1.y), s2(c.s2.x, c.s2.y), e2(c.e2.x, c.e2.y);
    EXPECT_EQ(KM_Intersection::LineVsLineDouble(s1, e1, s2, e2, locDouble, true), c.closedHit) << c.name;
    EXPECT_EQ(KM_Intersection::LineVsLineDoubleTest(s1, e1, s2, e2), c.closedHit) << c.name;
    EXPECT_EQ(locDouble, c.closedHit ? KC_Vector2d(c.point.x, c.point.y) : KC_Vector2d(-9, -9)) << c.name;
  }
  V2 locOut;
  // The lines x = y and x = 3 meet at (3, 3), well past the end of the first segment at (1, 1).
  ASSERT_TRUE(KM_Intersection::InfiniteLineVsLine(V2(0, 0), V2(1, 1), V2(3, 0), V2(3, 5), locOut));
  EXPECT_EQ(locOut, V2(3, 3));
  EXPECT_TRUE(KM_Intersection::LineVsLine(V2(0, 0), V2(4, 4), V2(0, 4), V2(4, 0), locOut, true));  // traced
}

TEST(KM_Intersection, CollinearSegments)
{
  struct Case
  {
    V2 s1, e1, s2, e2;
    bool hit;
    V2 first;
    V2 common[2];
  };
  // In the hits below, the single point is the common one nearest the start of the first segment.
  // In the second row that segment runs from 3 down to 1 and the overlap is 1 to 2, so the point
  // is (2, 0).
  const Case locCases[] = {
    // The common part is listed in the order of the longer segment's reverse
    // direction.
    {V2(0, 0), V2(2, 0), V2(1, 0), V2(3, 0), true, V2(1, 0), {V2(2, 0), V2(1, 0)}},
    {V2(3, 0), V2(1, 0), V2(0, 0), V2(2, 0), true, V2(2, 0), {V2(1, 0), V2(2, 0)}},
    {V2(0, 0), V2(0, 10), V2(0, 8), V2(0, 2), true, V2(0, 2), {V2(0, 2), V2(0, 8)}},  // second inside first
    {V2(1, 0), V2(2, 0), V2(0, 0), V2(5, 0), true, V2(1, 0), {V2(1, 0), V2(2, 0)}},    // first inside second
    {V2(0, 0), V2(1, 0), V2(2, 0), V2(3, 0), false, V2(0, 0), {}},                     // apart
    {V2(0, 0), V2(2, 0), V2(0, 1), V2(2, 1), false, V2(0, 0), {}},                     // parallel
    {V2(0, 0), V2(2, 0), V2(0, 0), V2(3, 0), false, V2(0, 0), {}},                     // common start
  };
  for (const Case& c : locCases)
  {
    V2 locFirst(-9, -9);
    V2 locCommon[2] = {V2(-9, -9), V2(-9, -9)};
    // Begins at -1 so that the count of 0 expected on a miss must have been written by the call.
    int locCount = -1;
    EXPECT_EQ(KM_Intersection::LineVsLineParallel(c.s1, c.e1, c.s2, c.e2, locFirst, true), c.hit);
    EXPECT_EQ(KM_Intersection::LineVsLineParallelList(c.s1, c.e1, c.s2, c.e2, locCommon, locCount), c.hit);
    if (!c.hit)
    {
      EXPECT_EQ(locCount, 0);
      continue;
    }
    EXPECT_EQ(locFirst, c.first) << c.s1.x << "," << c.s1.y;
    EXPECT_EQ(locCount, 2);
    EXPECT_EQ(locCommon[0], c.common[0]) << c.s1.x << "," << c.s1.y;
    EXPECT_EQ(locCommon[1], c.common[1]) << c.s1.x << "," << c.s1.y;
  }
}

TEST(KM_Intersection, SegmentsAgainstBoxes)
{
  V3 locPoint, locNormal;
  // Box of half extents 1 around (0, 0, 0).
  ASSERT_TRUE(KM_Intersection::LineVsBox(V3(-5, 0.5f, 0), V3(5, 0.5f, 0), V3(0, 0, 0), V3(1, 1, 1), locPoint,
                                         locNormal));
  // The segment enters through the face x = -1, and the normal points out of that face, back
  // towards the start.
  EXPECT_EQ(locPoint, V3(-1, 0.5f, 0));
  EXPECT_EQ(locNormal, V3(-1, 0, 0));
  ASSERT_TRUE(KM_Intersection::LineVsBox(V3(0, 3, 0), V3(0, -3, 0), V3(0, 0, 0), V3(1, 1, 1), locPoint, locNormal));
  EXPECT_EQ(locPoint, V3(0, 1, 0));
  EXPECT_EQ(locNormal, V3(0, 1, 0));
  ASSERT_TRUE(KM_Intersection::LineVsBox(V3(0.5f, 0, 0), V3(9, 9, 9), V3(0, 0, 0), V3(1, 1, 1), locPoint, locNormal));
  EXPECT_EQ(locPoint, V3(0.5f, 0, 0));  // start inside
  // A start inside crosses no face on the way in, so the normal is a fixed +y.
  EXPECT_EQ(locNormal, V3(0, 1, 0));
  EXPECT_FALSE(KM_Intersection::LineVsBox(V3(-5, 0, 0), V3(-2, 0, 0), V3(0, 0, 0), V3(1, 1, 1), locPoint, locNormal));
  EXPECT_FALSE(KM_Intersection::LineVsBox(V3(-5, 3, 0), V3(5, 3, 0), V3(0, 0, 0), V3(1, 1, 1), locPoint, locNormal));

  V3 locHit(-9, -9, -9);
  // Takes the minimum and maximum corners, whereas LineVsBox takes a centre and half extents.
  ASSERT_TRUE(KM_Intersection::LineVsAABB(V3(-5, 0, 0), V3(5, 0, 0), V3(-1, -1, -1), V3(1, 1, 1), locHit));
  EXPECT_EQ(locHit, V3(-1, 0, 0));
  ASSERT_TRUE(KM_Intersection::LineVsAABB(V3(0, 0, 0), V3(0.5f, 0, 0), V3(-1, -1, -1), V3(1, 1, 1), locHit));
  EXPECT_EQ(locHit, V3(0, 0, 0));  // wholly inside: the start
  ASSERT_TRUE(KM_Intersection::LineVsAABB(V3(-1, 0, 0), V3(3, 0, 0), V3(-1, -1, -1), V3(1, 1, 1), locHit));
  EXPECT_EQ(locHit, V3(1, 0, 0));  // starting on the boundary: the exit point
  EXPECT_FALSE(KM_Intersection::LineVsAABB(V3(-5, 2, 0), V3(5, 2, 0), V3(-1, -1, -1), V3(1, 1, 1), locHit));

  // The parameter range goes in and comes out narrowed, so it has to be reset to 0..1 before each
  // new segment.
  float t0 = 0.0f, t1 = 1.0f;
  // The whole stretch lies inside the box, so no face cuts it and the result is false.
  EXPECT_FALSE(KM_Intersection::SegmentVsCenteredBox(V3(0, 0, 0), V3(0.5f, 0, 0), V3(1, 1, 1), t0, t1));
  t0 = 0.0f;
  t1 = 1.0f;
  // The second argument is the offset from start to end, not the end: from x = -3 with an offset
  // of 4, the face at -1 is reached at 2 / 4 = 0.5 and the one at 1 at 4 / 4 = 1.
  EXPECT_TRUE(KM_Intersection::SegmentVsCenteredBox(V3(-3, 0, 0), V3(4, 0, 0), V3(1, 1, 1), t0, t1));
  EXPECT_EQ(t0, 0.5f);
  EXPECT_EQ(t1, 1.0f);
  // With a zero first argument the segment runs parallel to the face, and the sign of the second
  // decides: negative is on the inner side and passes, positive is outside and fails.
  EXPECT_TRUE(KM_Intersection::ClipParameter(0.0f, -1.0f, t0, t1));
  EXPECT_FALSE(KM_Intersection::ClipParameter(0.0f, 1.0f, t0, t1));
}

TEST(KM_Intersection, SegmentsAgainstSpheres)
{
  struct Case
  {
    const char* name;
    V3 start, end;
    bool enters, touches;
    V3 entry;
  };
  // The sphere has radius 2 around the origin, so a segment coming from -5 along x enters at -2. A
  // start inside is reported as its own entry point.
  const Case locCases[] = {
    {"through", V3(-5, 0, 0), V3(5, 0, 0), true, true, V3(-2, 0, 0)},
    {"start inside", V3(1, 0, 0), V3(9, 0, 0), true, true, V3(1, 0, 0)},
    {"ends inside", V3(-5, 0, 0), V3(0, 0, 0), true, true, V3(-2, 0, 0)},
    {"stops short", V3(-5, 0, 0), V3(-3, 0, 0), false, false, V3()},
    {"passes beside", V3(-5, 3, 0), V3(5, 3, 0), false, false, V3()},
    {"tiny segment outside", V3(-3, 0, 0), V3(-3 + 1e-4f, 0, 0), false, false, V3()},
    {"moving away", V3(-3, 0, 0), V3(-9, 0, 0), false, false, V3()},
  };
  for (const Case& c : locCases)
  {
    V3 locOut(-9, -9, -9);
    EXPECT_EQ(KM_Intersection::LineVsSphere(c.start, c.end, V3(0, 0, 0), 2.0f, locOut), c.enters) << c.name;
    EXPECT_EQ(KM_Intersection::LineTouchesSphere(c.start, c.end, V3(0, 0, 0), 2.0f), c.touches) << c.name;
    // The rows that miss hold a default V3, which is NaN and would fail any comparison.
    if (c.enters)
    {
      EXPECT_NEAR(locOut.x, c.entry.x, 1e-5f) << c.name;
      EXPECT_EQ(locOut.y, c.entry.y) << c.name;
    }
  }
}

TEST(KM_Intersection, DistancesAndTheOrientedRectangle)
{
  // The line is unbounded: (5, 3) lies beside x = 5, far beyond (1, 0), yet the distance is the
  // perpendicular 3.
  EXPECT_FLOAT_EQ(KM_Intersection::DistancePointToLine(V2(0, 0), V2(1, 0), V2(5, 3)), 3.0f);
  EXPECT_FLOAT_EQ(KM_Intersection::DistancePointToLine(V2(0, 0), V2(10, 0), V2(5, 3)), 3.0f);
  // A line without a direction gives distance 0, although the point is not on it.
  EXPECT_EQ(KM_Intersection::DistancePointToLine(V2(0, 0), V2(0, 0), V2(5, 3)), 0.0f);
  // Here the second argument is a direction that need not have unit length. The offset (3, 4, 8)
  // loses its z part, leaving sqrt(9 + 16) = 5.
  EXPECT_FLOAT_EQ(KM_Intersection::DistancePointToLine(V3(1, 1, 1), V3(0, 0, 2), V3(4, 5, 9)), 5.0f);
  EXPECT_EQ(KM_Intersection::DistancePointToLine(V3(1, 1, 1), V3(0, 0, 0), V3(4, 5, 9)), 0.0f);
  EXPECT_DOUBLE_EQ(KM_Intersection::DistancePointToLine(KC_Vector2d(0, 0), KC_Vector2d(3, 4), KC_Vector2d(4, -3)),
                   5.0);
  // Looking along the line, points on the right are positive and those on the left negative.
  EXPECT_FLOAT_EQ(KM_Intersection::SignedDistancePointToLine(V2(0, 0), V2(0, 1), V2(2, 5)), 2.0f);
  EXPECT_FLOAT_EQ(KM_Intersection::SignedDistancePointToLine(V2(0, 0), V2(0, 1), V2(-2, 5)), -2.0f);

  // Half length 3 along (1, 1), half width 1 across it, around (10, 10).
  EXPECT_TRUE(KM_Intersection::PointInOrientedRect(V2(10, 10), V2(1, 1), 3.0f, V2(12, 12), 1.0f));
  // The offset (1, -1) is wholly across the axis, and its length of 1.414 exceeds the half width
  // of 1.
  EXPECT_FALSE(KM_Intersection::PointInOrientedRect(V2(10, 10), V2(1, 1), 3.0f, V2(11, 9), 1.0f));
  // Without a direction there is no rectangle, so even its centre is outside.
  EXPECT_FALSE(KM_Intersection::PointInOrientedRect(V2(10, 10), V2(0, 0), 3.0f, V2(10, 10), 1.0f));
}

TEST(KM_Intersection, VertexToReplaceForTrianglesSharingAnEdge)
{
  const V2 locA[3] = {V2(0, 0), V2(4, 0), V2(0, 4)};
  const V2 locB[3] = {V2(4, 0), V2(0, 4), V2(5, 5)};
  int locVertex = -1, locOther = -1;
  double locDistance = -1.0;
  ASSERT_TRUE(KM_Intersection::FindVertexToReplace(locA, locB, locVertex, locOther, locDistance));
  // Index in locB of the vertex the triangles do not share, here (5, 5).
  EXPECT_EQ(locOther, 2);
  // (5, 5) is nearest the line of edge 1 ((4, 0) to (0, 4)): sqrt(18).
  EXPECT_DOUBLE_EQ(locDistance, std::sqrt(18.0));
  EXPECT_EQ(locVertex, 2);  // (5, 5) lies ahead along the edge: its end goes
  // Just (4, 0) is shared, and one common vertex does not make an edge.
  const V2 locApart[3] = {V2(9, 9), V2(8, 9), V2(4, 0)};
  EXPECT_FALSE(KM_Intersection::FindVertexToReplace(locA, locApart, locVertex, locOther, locDistance));
}
