#include "zavo_hull.h"

#include "navmesh_testutil.h"

#include <gtest/gtest.h>

TEST(ZAVO_Hull, InsideVotesSegmentsAndContainment)
{
  // A concave outline (an L).
  const ZAVO_Hull l = navtest::MakeHull({{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}});
  struct Case
  {
    KC_Vector2f p;
    bool myInside;
  };
  const Case locCases[] = {{{5, 5}, true},    {{30, 5}, true},  {{5, 30}, true},  {{20, 20}, false},
                           {{-1, 5}, false},  {{50, 5}, false}, {{5, 41}, false}, {{9.99f, 9.99f}, true}};
  for (const Case& c : locCases)
    EXPECT_EQ(l.IsInside(c.p), c.myInside) << c.p.x << " " << c.p.y;
  EXPECT_TRUE(l.IsHullSegment(KC_Vector2f(40, 0), KC_Vector2f(0, 0)));
  EXPECT_TRUE(l.IsHullSegment(KC_Vector2f(0, 0), KC_Vector2f(0, 40)));  // closing side
  EXPECT_FALSE(l.IsHullSegment(KC_Vector2f(0, 0), KC_Vector2f(10, 10)));
  EXPECT_FALSE(l.IsHullSegment(KC_Vector2f(1, 1), KC_Vector2f(0, 0)));
  // Only the first place of a point that the outline visits twice is asked.
  const ZAVO_Hull locTwice = navtest::MakeHull({{0, 0}, {5, 0}, {5, 5}, {0, 0}, {-5, 0}, {-5, -5}});
  EXPECT_TRUE(locTwice.IsHullSegment(KC_Vector2f(0, 0), KC_Vector2f(5, 0)));
  EXPECT_FALSE(locTwice.IsHullSegment(KC_Vector2f(0, 0), KC_Vector2f(-5, 0)));
  EXPECT_TRUE(l.CrossesSegment(KC_Vector2f(20, 20), KC_Vector2f(20, 5)));
  EXPECT_TRUE(l.CrossesSegment(KC_Vector2f(40, 10), KC_Vector2f(60, 10)));  // touching a corner
  EXPECT_FALSE(l.CrossesSegment(KC_Vector2f(20, 20), KC_Vector2f(30, 30)));
  EXPECT_TRUE(l.ContainsHull(navtest::MakeHull({{1, 1}, {5, 1}, {5, 5}})));
  EXPECT_FALSE(l.ContainsHull(navtest::MakeHull({{1, 1}, {25, 25}, {5, 5}})));
  EXPECT_TRUE(l.ContainsHull(ZAVO_Hull()));
  const KC_Vector2f c = navtest::MakeHull({{0, 0}, {4, 0}, {4, 2}, {0, 2}}).GetCentre();
  EXPECT_EQ(c, KC_Vector2f(2, 1));
  // Copies keep the points, the interior list and the area number.
  ZAVO_Hull locCopy(l);
  EXPECT_EQ(locCopy.GetPointCount(), 6);
  EXPECT_TRUE(locCopy.IsInside(KC_Vector2f(5, 5)));
}

TEST(ZAVO_Hull, RayThroughVerticesCountsOnce)
{
  // A diamond whose vertices lie on the rays from its centre.
  const ZAVO_Hull d = navtest::MakeHull({{0, -10}, {10, 0}, {0, 10}, {-10, 0}});
  EXPECT_TRUE(d.IsInside(KC_Vector2f(0, 0)));
  EXPECT_TRUE(d.IsInside(KC_Vector2f(0, 5)));
  EXPECT_FALSE(d.IsInside(KC_Vector2f(0, 11)));
  EXPECT_FALSE(d.IsInside(KC_Vector2f(8, 8)));
}
