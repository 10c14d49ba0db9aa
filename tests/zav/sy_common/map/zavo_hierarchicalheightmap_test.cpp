// The max pyramid's levels, updates and segment walk on small grids.
#include "zavo_hierarchicalheightmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  struct Grid
  {
    explicit Grid(int aSize, uint16_t aValue) : mySize(aSize), myHeights((size_t)aSize * aSize, aValue)
    {
      myMap.Init(myHeights.data(), aSize, aSize, (aSize - 1) * 3.0f, (aSize - 1) * 3.0f);
    }
    int mySize;
    std::vector<uint16_t> myHeights;
    ZAVO_HierarchicalHeightMap myMap;
  };
}

TEST(ZavoHierarchicalHeightMap, Levels)
{
  Grid locMap(513, 0);
  ASSERT_EQ(locMap.myMap.GetMipMapCount(), 4);
  const int locCounts[4] = {512, 256, 128, 64};
  const float locSizes[4] = {3.0f, 6.0f, 12.0f, 24.0f};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(locMap.myMap.GetMipMap(i).myNumPatchesX, locCounts[i]);
    EXPECT_FLOAT_EQ(locMap.myMap.GetMipMap(i).myPatchSizeZ, locSizes[i]);
  }
  Grid locSmall(64, 0);
  EXPECT_EQ(locSmall.myMap.GetMipMapCount(), 0);
  KC_Vector3f locHit;
  EXPECT_FALSE(locSmall.myMap.IntersectSegment(KC_Vector3f(10, 100, 10), KC_Vector3f(10, -100, 10), locHit, nullptr));
  Grid locMinimal(65, 0);
  EXPECT_EQ(locMinimal.myMap.GetMipMapCount(), 1);
}

TEST(ZavoHierarchicalHeightMap, SegmentsAboveEmptyOrOnABorder)
{
  Grid g(129, 512 * 10);  // flat at 10 units
  KC_Vector3f locHit, n;
  // Wholly above the highest sample.
  EXPECT_FALSE(g.myMap.IntersectSegment(KC_Vector3f(5, 11, 5), KC_Vector3f(380, 10.5f, 370), locHit, nullptr));
  // Zero length.
  EXPECT_FALSE(g.myMap.IntersectSegment(KC_Vector3f(50, 5, 50), KC_Vector3f(50, 5, 50), locHit, nullptr));
  // A vertical segment hits at the ground with the up normal.
  ASSERT_TRUE(g.myMap.IntersectSegment(KC_Vector3f(50.5f, 30, 70.25f), KC_Vector3f(50.5f, -1, 70.25f), locHit, &n));
  EXPECT_NEAR(locHit.y, 10.0f, 1e-4);
  EXPECT_NEAR(n.y, 1.0f, 1e-5);
  // A tall cell just beyond a segment that ends on its border is not hit.
  g.myHeights[20 * 129 + 21] = 512 * 60;
  g.myMap.Update(21, 20, 21, 20);
  EXPECT_FALSE(g.myMap.IntersectSegment(KC_Vector3f(30, 40, 61), KC_Vector3f(60, 40, 61), locHit, nullptr));
  EXPECT_TRUE(g.myMap.IntersectSegment(KC_Vector3f(30, 40, 61), KC_Vector3f(64.5f, 40, 61), locHit, nullptr));
  EXPECT_GT(locHit.x, 60.0f);
}

TEST(ZavoHierarchicalHeightMap, UpdateAfterRaisingASample)
{
  Grid g(257, 512 * 10);
  const KC_Vector3f s(300.0f, 12.0f, 301.5f), e(330.0f, 12.0f, 301.5f);
  KC_Vector3f locHit;
  EXPECT_FALSE(g.myMap.IntersectSegment(s, e, locHit, nullptr));
  g.myHeights[100 * 257 + 105] = 512 * 20;  // sample (105, 100) at x 315, z 300
  // Without the update the pyramid still says flat.
  EXPECT_FALSE(g.myMap.IntersectSegment(s, e, locHit, nullptr));
  g.myMap.Update(105, 100, 105, 100);
  ASSERT_TRUE(g.myMap.IntersectSegment(s, e, locHit, nullptr));
  EXPECT_GT(locHit.x, 312.0f);
  EXPECT_LT(locHit.x, 315.0f);
  // The coarse walk stops at the patch maximum of the raised cells.
  ASSERT_TRUE(g.myMap.IntersectSegmentCoarse(KC_Vector3f(313.5f, 40, 301.5f), KC_Vector3f(313.5f, 0, 301.5f), locHit));
  EXPECT_NEAR(locHit.y, 20.0f, 1e-4);
}

TEST(ZavoHierarchicalHeightMap, SegmentTriangle)
{
  const KC_Vector3f a(0, 0, 0), b(0, 0, 3), c(3, 0, 3);
  float t;
  KC_Vector3f n;
  ASSERT_TRUE(ZAVO_HierarchicalHeightMap::SegmentVsTriangle(KC_Vector3f(1, 1, 2), KC_Vector3f(1, -1, 2), a, b, c, t, &n));
  EXPECT_FLOAT_EQ(t, 0.5f);
  EXPECT_NEAR(n.y, 1.0f, 1e-5);
  // Parallel, outside, and beyond the segment's ends.
  EXPECT_FALSE(ZAVO_HierarchicalHeightMap::SegmentVsTriangle(KC_Vector3f(0, 1, 1), KC_Vector3f(3, 1, 2), a, b, c, t, nullptr));
  EXPECT_FALSE(ZAVO_HierarchicalHeightMap::SegmentVsTriangle(KC_Vector3f(2, 1, 1), KC_Vector3f(2, -1, 1), a, b, c, t, nullptr));
  EXPECT_FALSE(ZAVO_HierarchicalHeightMap::SegmentVsTriangle(KC_Vector3f(1, 3, 2), KC_Vector3f(1, 1, 2), a, b, c, t, nullptr));
  EXPECT_NEAR(ZAVO_HierarchicalHeightMap::FastInvSqrt(4.0f), 0.5f, 1e-5);
}
