/*
 * Checks a hull that merges overlapping 2D boxes into one outline. Boxes either go straight in
 * through AddBoxToHull, or wait as pending boxes after AddBox until Build merges them. The queries
 * and point insertion then work on the merged boxes and on the outline, whose point order also
 * defines the edge numbers the tests expect.
 */
#include "kc_aabbhull2f.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
  typedef std::vector<std::pair<float, float>> Points;

  KC_AABB2f locBox(float aMinX, float aMinZ, float aMaxX, float aMaxZ)
  {
    return KC_AABB2f(KC_Vector2f(aMinX, aMinZ), KC_Vector2f(aMaxX, aMaxZ));
  }

  // Copies the outline into pairs of floats so that whole outlines compare with one ==; the
  // vector's y holds the z coordinate.
  Points locOutline(const KC_AABBHull2f& aHull)
  {
    Points locPoints;
    for (const KC_Vector2f& p : aHull.GetOutline())
      locPoints.emplace_back(p.x, p.y);
    return locPoints;
  }
}

TEST(KC_AABBHull2f, MergesFollowTheBoundaryOfTheUnion)
{
  struct Case
  {
    const char* name;
    std::vector<KC_AABB2f> boxes;
    Points outline;
  };
  // Outlines are compared exactly, including their first point and direction. In the L case the
  // right sides run from (10, 0) to (10, 20) without a point between them, so collinear points
  // must not be left in.
  const Case locCases[] = {
    {"one box", {locBox(0, 0, 10, 10)}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    {"a box sticking out on the right",
     {locBox(0, 0, 10, 10), locBox(5, 5, 15, 8)},
     {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 8}, {10, 8}, {10, 10}, {0, 10}}},
    {"a box covering the outline", {locBox(0, 0, 10, 10), locBox(-1, -1, 11, 12)},
     {{-1, -1}, {11, -1}, {11, 12}, {-1, 12}}},
    {"an L: the new box's right edge continues the old one",
     {locBox(0, 0, 10, 10), locBox(5, 5, 10, 20)},
     {{0, 0}, {10, 0}, {10, 20}, {5, 20}, {5, 10}, {0, 10}}},
    // (0, 0) lies in the new box: the walk starts from the largest x.
    {"a box sticking out at the bottom left",
     {locBox(0, 0, 10, 10), locBox(-5, -5, 5, 5)},
     {{10, 0}, {10, 10}, {0, 10}, {0, 5}, {-5, 5}, {-5, -5}, {5, -5}, {5, 0}}},
  };
  for (const Case& c : locCases)
  {
    KC_AABBHull2f locHull;
    for (const KC_AABB2f& b : c.boxes)
      EXPECT_TRUE(locHull.AddBoxToHull(b)) << c.name;
    EXPECT_EQ(locOutline(locHull), c.outline) << c.name;
    // A box counts as merged even when it covers the older one completely.
    EXPECT_EQ(locHull.GetBoxes().Count(), (int)c.boxes.size()) << c.name;
  }
}

TEST(KC_AABBHull2f, BuildMergesPendingBoxesAndDropsThoseThatOnlyTouch)
{
  KC_AABBHull2f locHull;
  locHull.AddBox(locBox(0, 0, 10, 10));
  locHull.AddBox(locBox(20, 0, 30, 10));  // reached only through the next box
  locHull.AddBox(locBox(8, 2, 22, 4));
  // The second box does not overlap the first, so it can join only after the third has spanned x 8
  // to 22. Pending boxes must therefore be tried again after a merge.
  EXPECT_TRUE(locHull.Build());
  EXPECT_EQ(locHull.GetBoxes().Count(), 3);
  EXPECT_EQ(locHull.GetPendingBoxes().Count(), 0);
  // Two squares joined by a bar: 8 outer corners plus 4 where the bar meets the squares.
  EXPECT_EQ(locHull.GetOutline().Count(), 12);

  KC_AABBHull2f locTouching;
  locTouching.AddBox(locBox(0, 0, 10, 10));
  locTouching.AddBox(locBox(10, 0, 20, 10));  // shares an edge only
  // False reports that a box could not be merged; the pending list is emptied all the same.
  EXPECT_FALSE(locTouching.Build());
  EXPECT_EQ(locTouching.GetBoxes().Count(), 1);
  EXPECT_EQ(locTouching.GetPendingBoxes().Count(), 0);
  EXPECT_FALSE(KC_AABBHull2f().Build());
}

TEST(KC_AABBHull2f, AddBoxAbsorbsAndJoinsPendingBoxes)
{
  KC_AABBHull2f locHull;
  locHull.AddBox(locBox(0, 0, 10, 10));
  locHull.AddBox(locBox(-0.005f, -0.005f, 10.005f, 10.005f));  // within the 0.01 margin: dropped
  EXPECT_EQ(locHull.GetPendingBoxes().Count(), 1);
  locHull.AddBox(locBox(0, 5, 10, 25));  // same x span, overlapping: joined
  ASSERT_EQ(locHull.GetPendingBoxes().Count(), 1);
  EXPECT_EQ(locHull.GetPendingBoxes()[0].myMax.y, 25.0f);
  locHull.AddBox(locBox(-5, -5, 40, 40));  // swallows the pending box
  ASSERT_EQ(locHull.GetPendingBoxes().Count(), 1);
  EXPECT_EQ(locHull.GetPendingBoxes()[0].myMin.x, -5.0f);
  // Build has not run, so this looks at the pending box alone; the two share x and z from 39 to
  // 40.
  EXPECT_TRUE(locHull.OverlapsPendingBox(locBox(39, 39, 50, 50)));
}

TEST(KC_AABBHull2f, PointAndSegmentQueries)
{
  KC_AABBHull2f locHull;
  locHull.AddBoxToHull(locBox(0, 0, 10, 10));
  locHull.AddBoxToHull(locBox(5, 5, 15, 8));

  // The point lies on the first box's right side and on the second box's lower side, so it is
  // strictly inside neither.
  EXPECT_FALSE(locHull.IsInsideBox(10.0f, 5.0f));  // on a border
  EXPECT_TRUE(locHull.IsInsideOrOnBox(10.0f, 5.0f));
  EXPECT_TRUE(locHull.IsInsideBox(12.0f, 6.0f));
  EXPECT_FALSE(locHull.IsInsideOrOnBox(12.0f, 9.0f));

  KC_Vector2f locPoint;
  int locEdge = -1;
  // The segment runs towards smaller x and crosses the outline at x = 15 and x = 0; the crossing
  // nearest its start is reported.
  ASSERT_TRUE(locHull.IntersectSegment(KC_Vector2f(20, 6), KC_Vector2f(-5, 6), locPoint, &locEdge));
  EXPECT_EQ(locPoint, KC_Vector2f(15, 6));
  // Edge i joins point i to the point before it.
  EXPECT_EQ(locEdge, 4);  // from point 4 (15, 8) to point 3 (15, 5)
  // A segment that ends exactly on the outline does not report that point.
  EXPECT_FALSE(locHull.IntersectSegment(KC_Vector2f(20, 6), KC_Vector2f(15, 6), locPoint, nullptr));

  KC_Vector2f locNear, locFar;
  int locNearEdge = -1, locFarEdge = -1;
  ASSERT_TRUE(locHull.IntersectSegmentNearFar(KC_Vector2f(20, 6), KC_Vector2f(-5, 6), &locNearEdge, &locFarEdge,
                                              locNear, locFar));
  EXPECT_EQ(locNear, KC_Vector2f(15, 6));
  EXPECT_EQ(locFar, KC_Vector2f(0, 6));
  // Edge 0 wraps round, from point 0 (0, 0) to the last point (0, 10).
  EXPECT_EQ(locFarEdge, 0);
  // One crossing only: the segment starts inside.
  EXPECT_FALSE(
    locHull.IntersectSegmentNearFar(KC_Vector2f(2, 6), KC_Vector2f(-5, 6), nullptr, nullptr, locNear, locFar));

  ASSERT_TRUE(locHull.GetClosestPoint(KC_Vector2f(13, 9), locPoint, &locEdge));
  // The top of the second box is 1 away, whereas the nearest point on the side x = 10 is 3 away.
  EXPECT_EQ(locPoint, KC_Vector2f(13, 8));
  EXPECT_EQ(locEdge, 5);
  EXPECT_FALSE(KC_AABBHull2f().GetClosestPoint(KC_Vector2f(0, 0), locPoint, nullptr));
}

TEST(KC_AABBHull2f, InsertingOutlinePoints)
{
  ZavAssertCatcher locCatcher;
  KC_AABBHull2f locHull;
  // An empty hull has no outline to insert into; this is the call that accounts for the single
  // assertion.
  EXPECT_FALSE(locHull.InsertPoint(0, KC_Vector2f(1, 1)));
  EXPECT_EQ(locCatcher.Count(), 1);
  locHull.AddBoxToHull(locBox(0, 0, 10, 10));
  EXPECT_FALSE(locHull.InsertPoint(1, KC_Vector2f(10, 0)));  // equals point 1
  EXPECT_FALSE(locHull.InsertPoint(-1, KC_Vector2f(3, 3)));
  // Both indexes refer to the outline before the call. Old point 2 is (10, 10), so (10, 5) goes
  // before it; applied after the first insertion, index 2 would put it before (10, 0) instead.
  EXPECT_TRUE(locHull.InsertPoints(1, KC_Vector2f(5, 0), 2, KC_Vector2f(10, 5)));
  EXPECT_EQ(locOutline(locHull), (Points{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}));
  // Still one: the duplicate point and the negative index are refused by return value alone.
  EXPECT_EQ(locCatcher.Count(), 1);
}
