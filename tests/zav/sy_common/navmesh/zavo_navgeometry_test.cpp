/*
 * Pins down the edge behaviour of the stateless planar geometry helpers: which contacts count as a
 * crossing, when a returned point must be exact, and how outlines, degenerate triangles and angle
 * borders are classed. Yes/no rules run from tables of cases, some repeated with the arguments
 * reordered to show that order does not matter. The tests share no state, so they can run in any
 * order.
 */
#include "zavo_navgeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using G = ZAVO_NavGeometry;

TEST(ZAVO_NavGeometry, SegmentsCrossIsClosedAndNeverForParallels)
{
  struct Case
  {
    KC_Vector2f a, b, c, d;
    bool myCross;
  };
  // The NaN rows matter because ordered comparisons with NaN are false: a range check written as a
  // rejection (t < 0 or t > 1) would let them through as crossings.
  const Case locCases[] = {
    {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},    // proper crossing
    {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true},    // shared end point
    {{0, 0}, {10, 0}, {5, 0}, {5, 7}, true},       // touching in the middle
    {{0, 0}, {10, 0}, {5, 1}, {5, 7}, false},      // just short
    {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},     // collinear, overlapping
    {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},     // parallel
    {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false},       // lines cross beyond both
    {{0, 0}, {10, 0}, {12, -5}, {12, 5}, false},   // beyond one end of the first only
    {{0, 0}, {10, 0}, {-2, 5}, {-2, -5}, false},   // before its start, turning the other way
    {{0, 0}, {10, 0}, {4, -5}, {6, 5}, true},      // both parameters inside
    {{0, 0}, {10, 0}, {NAN, -5}, {5, 5}, false},   // not a number never crosses
    {{0, 0}, {10, 0}, {5, -5}, {5, NAN}, false},
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(G::SegmentsCross(c.a, c.b, c.c, c.d), c.myCross) << c.c.x << " " << c.c.y;
    // Swapping the segments moves the failing parameter to the other side. In the x = 12 row it is
    // 1.2 on AB but 0.5 on CD, so both range checks get exercised.
    EXPECT_EQ(G::SegmentsCross(c.c, c.d, c.a, c.b), c.myCross) << c.c.x << " " << c.c.y;
  }
}

TEST(ZAVO_NavGeometry, SegmentIntersectionKeepsEndPointsAndSnapsWhenLoose)
{
  KC_Vector2f p;
  const KC_Vector2f a(0.1f, 0.3f), b(7.7f, 2.9f), d(3.3f, -8.1f);
  // ASSERT rather than EXPECT, since p is read next. Most of these coordinates have no exact
  // binary form, so interpolating along a segment could miss the shared end by a rounding step.
  ASSERT_TRUE(G::SegmentIntersection(a, b, b, d, p, false));
  EXPECT_EQ(p, b);
  ASSERT_TRUE(G::SegmentIntersection(a, b, d, a, p, false));
  EXPECT_EQ(p, a);
  // A crossing half a millionth before the start of AB.
  const KC_Vector2f c0(-0.0000005f, -1.0f), c1(-0.0000005f, 1.0f);
  EXPECT_FALSE(G::SegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(1, 0), c0, c1, p, false));
  ASSERT_TRUE(G::SegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(1, 0), c0, c1, p, true));
  // Exactly zero, not -0.0000005: the loose mode moves the point onto the end of AB as well as
  // accepting it.
  EXPECT_EQ(p.x, 0.0f);
  // Ordinary crossing, and collinear or parallel segments.
  ASSERT_TRUE(G::SegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(4, 4), KC_Vector2f(0, 4), KC_Vector2f(4, 0), p, false));
  EXPECT_FLOAT_EQ(p.x, 2.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FALSE(G::SegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(4, 0), KC_Vector2f(1, 0), KC_Vector2f(6, 0), p, true));
  EXPECT_FALSE(G::SegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(4, 0), KC_Vector2f(0, 1), KC_Vector2f(4, 1), p, true));
  // The line AB is unbounded for LineSegmentIntersection.
  ASSERT_TRUE(G::LineSegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(1, 0), KC_Vector2f(50, -1), KC_Vector2f(50, 3), p));
  EXPECT_FLOAT_EQ(p.x, 50.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  // CD stays bounded: reaching y = 0 from y = 1 towards y = 3 would need parameter -0.5.
  EXPECT_FALSE(G::LineSegmentIntersection(KC_Vector2f(0, 0), KC_Vector2f(1, 0), KC_Vector2f(50, 1), KC_Vector2f(50, 3), p));
}

TEST(ZAVO_NavGeometry, PointInTriangleCountsTheOutlineAndRefusesZeroArea)
{
  const KC_Vector2f a(0, 0), b(10, 0), c(0, 10);
  struct Case
  {
    KC_Vector2f p;
    bool myInside;
  };
  // The slanted side is x + y = 10, so (5, 5) lies on it and (5.1, 5.1), with sum 10.2, is
  // outside.
  const Case locCases[] = {{{2, 2}, true},  {{0, 0}, true},   {{10, 0}, true}, {{0, 10}, true}, {{5, 5}, true},
                           {{5, 0}, true},  {{5.1f, 5.1f}, false}, {{-0.1f, 2}, false}, {{11, 0}, false}};
  for (const Case& k : locCases)
  {
    EXPECT_EQ(G::PointInTriangleXZ(k.p, a, b, c), k.myInside) << k.p.x << " " << k.p.y;
    // Vertical first side: the other branch of the test.
    EXPECT_EQ(G::PointInTriangleXZ(k.p, a, c, b), k.myInside) << k.p.x << " " << k.p.y;
  }
  // The point lies on the collapsed triangle's line, yet zero area means no containment.
  EXPECT_FALSE(G::PointInTriangleXZ(KC_Vector2f(1, 1), a, KC_Vector2f(2, 2), KC_Vector2f(4, 4)));
  EXPECT_TRUE(G::TriangleInTriangleXZ(KC_Vector2f(1, 1), KC_Vector2f(2, 1), KC_Vector2f(1, 2), a, b, c));
  EXPECT_FALSE(G::TriangleInTriangleXZ(KC_Vector2f(1, 1), KC_Vector2f(20, 1), KC_Vector2f(1, 2), a, b, c));
  // Height is ignored: y = 50 is far above the triangle, but x and z are inside.
  EXPECT_TRUE(G::PointInTriangle3D(KC_Vector3f(2, 50, 2), KC_Vector3f(0, 0, 0), KC_Vector3f(10, 0, 0), KC_Vector3f(0, 0, 10)));
  EXPECT_FALSE(G::PointInTriangle3D(KC_Vector3f(8, 0, 8), KC_Vector3f(0, 0, 0), KC_Vector3f(10, 0, 0), KC_Vector3f(0, 0, 10)));
}

TEST(ZAVO_NavGeometry, TrianglesCrossNeedsACrossingSide)
{
  const KC_Vector2f a(0, 0), b(10, 0), c(0, 10);
  EXPECT_TRUE(G::TrianglesCross(a, b, c, KC_Vector2f(5, -5), KC_Vector2f(5, 5), KC_Vector2f(15, 0)));
  EXPECT_FALSE(G::TrianglesCross(a, b, c, KC_Vector2f(20, 20), KC_Vector2f(30, 20), KC_Vector2f(20, 30)));
  // One inside the other crosses no side.
  EXPECT_FALSE(G::TrianglesCross(a, b, c, KC_Vector2f(1, 1), KC_Vector2f(2, 1), KC_Vector2f(1, 2)));
  // Positive means clockwise with x right and y up, the reverse of the usual cross product sign.
  EXPECT_GT(G::Orient(KC_Vector2f(0, 0), KC_Vector2f(0, 1), KC_Vector2f(1, 0)), 0.0);
  EXPECT_EQ(G::Orient(KC_Vector2f(0, 0), KC_Vector2f(1, 1), KC_Vector2f(3, 3)), 0.0);
}

TEST(ZAVO_NavGeometry, AngleToQuadrant)
{
  struct Case
  {
    float myAngle;
    int myQuadrant;
  };
  // Numbers fall as the angle grows: 0, 3, 2, 1, centred on the axes. The border near pi/4 still
  // belongs to 0. Angles outside one turn wrap, so 12.6, about 0.03 past two turns, gives 0.
  const Case locCases[] = {{0.0f, 0},      {0.7853982f, 0}, {0.7853983f, 3}, {-0.1f, 0},   {2.0f, 3},
                           {3.14159f, 2},  {4.712f, 1},     {6.2f, 0},       {-3.14159f, 2}, {12.6f, 0}};
  for (const Case& c : locCases)
    EXPECT_EQ(G::AngleToQuadrant(c.myAngle), c.myQuadrant) << c.myAngle;
}
