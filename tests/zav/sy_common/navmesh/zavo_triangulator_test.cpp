/*
 * Feeds outlines to ZAVO_Triangulator and checks the triangle indices it returns. The helpers
 * build points in the x, z plane, run the triangulator and add up the triangle areas, which the
 * tests compare with the area of the outline itself. Small shapes are held to exact indices,
 * larger ones to index count and area, and a degenerate line to an assert and empty output.
 */
#include "zavo_triangulator.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct Result
{
  std::vector<int> myIndices;
  double myArea;
};

// Twice the signed area of the triangle seen in x, z; y is ignored. Widening to double before
// subtracting keeps float rounding out of the sums.
double Area2(const KC_Vector3f& a, const KC_Vector3f& b, const KC_Vector3f& c)
{
  return ((double)b.x - a.x) * ((double)c.z - a.z) - ((double)b.z - a.z) * ((double)c.x - a.x);
}

// Shoelace sum over the edges, with the modulo closing the last edge back to point 0. The absolute
// value makes the result independent of winding.
double PolygonArea(const std::vector<KC_Vector3f>& p)
{
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i)
    s += (double)p[i].x * p[(i + 1) % p.size()].z - (double)p[(i + 1) % p.size()].x * p[i].z;
  return std::fabs(s) * 0.5;
}

Result Triangulate(const std::vector<KC_Vector3f>& somePoints)
{
  // With identity indices, the output values index somePoints directly.
  std::vector<int> locIdentity(somePoints.size());
  for (size_t i = 0; i < somePoints.size(); ++i)
    locIdentity[i] = (int)i;
  ZAVO_Triangulator t;
  KC_GrowingArray<int> locOut(16, 16, false);
  t.Triangulate(somePoints.data(), locIdentity.data(), (int)somePoints.size(), locOut);
  Result r;
  r.myArea = 0.0;
  for (int i = 0; i < locOut.Count(); ++i)
    r.myIndices.push_back(locOut[i]);
  // Absolute areas are added, so a flipped or overlapping triangle raises the total instead of
  // cancelling out. Writing i + 2 < size avoids unsigned wraparound when the result is empty.
  for (size_t i = 0; i + 2 < r.myIndices.size(); i += 3)
    r.myArea += std::fabs(Area2(somePoints[(size_t)r.myIndices[i]], somePoints[(size_t)r.myIndices[i + 1]],
                                somePoints[(size_t)r.myIndices[i + 2]])) * 0.5;
  return r;
}

std::vector<KC_Vector3f> Ground(const std::vector<std::pair<float, float>>& someXZ)
{
  std::vector<KC_Vector3f> locPoints;
  for (const auto& p : someXZ)
    locPoints.push_back(KC_Vector3f(p.first, 0.0f, p.second));
  return locPoints;
}
}  // namespace

TEST(ZAVO_Triangulator, SmallPolygons)
{
  EXPECT_EQ(Triangulate(Ground({{0, 0}, {1, 0}, {0, 1}})).myIndices, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Triangulate(Ground({{0, 0}, {1, 0}})).myIndices.empty());
  // A square: both diagonals are equally long, the first valid ear wins.
  EXPECT_EQ(Triangulate(Ground({{0, 0}, {1, 0}, {1, 1}, {0, 1}})).myIndices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(ZAVO_Triangulator, ConcaveAndClockwiseOutlinesAreCoveredExactly)
{
  const std::vector<std::vector<std::pair<float, float>>> locOutlines = {
    {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},                      // L, counter-clockwise in x, z
    {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}},                      // the same, clockwise
    {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}},      // U
    {{0, 0}, {10, 0}, {5, 1}, {10, 10}, {0, 10}, {4, 5}},                  // two notches
  };
  for (const auto& locOutline : locOutlines)
  {
    const std::vector<KC_Vector3f> p = Ground(locOutline);
    const Result r = Triangulate(p);
    // A simple outline of n points yields n - 2 triangles: the L has 6 points, so 4 triangles and
    // 12 indices.
    EXPECT_EQ(r.myIndices.size(), 3 * (p.size() - 2));
    EXPECT_NEAR(r.myArea, PolygonArea(p), 1e-9);
  }
}

TEST(ZAVO_Triangulator, LargeOutlinesAndOtherPlanes)
{
  // A wobbly star of 300 points (the vertex grid path) and the same points
  // in an upright plane (the direct path).
  std::vector<KC_Vector3f> locStar;
  for (int i = 0; i < 300; ++i)
  {
    const double a = 6.283185307179586 * i / 300.0;
    // The radius stays between 60 and 140 while the angle only grows, so the outline can't cross
    // itself.
    const double r = 100.0 + 30.0 * std::sin(7.0 * a) + 10.0 * std::cos(13.0 * a);
    locStar.push_back(KC_Vector3f((float)(r * std::cos(a)), 0.0f, (float)(r * std::sin(a))));
  }
  Result r = Triangulate(locStar);
  EXPECT_EQ(r.myIndices.size(), 3u * 298u);
  // The tolerance is relative because the area is about 33000, which allows an error of roughly
  // 0.03.
  EXPECT_NEAR(r.myArea, PolygonArea(locStar), 1e-6 * PolygonArea(locStar));
  std::vector<KC_Vector3f> locUpright;
  for (const KC_Vector3f& p : locStar)
    locUpright.push_back(KC_Vector3f(p.x, p.z, 5.0f));
  r = Triangulate(locUpright);
  // Only the count is checked: z is constant here, so the x, z area is zero.
  EXPECT_EQ(r.myIndices.size(), 3u * 298u);
}

TEST(ZAVO_Triangulator, CollinearPointsHaveNoNormal)
{
  ZavAssertCatcher locCatcher;
  const Result r = Triangulate(Ground({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(locCatcher.Count(), 1);
  // ASSERT leaves the test on failure, which protects the [0] access below.
  ASSERT_FALSE(locCatcher.Expressions().empty());
  EXPECT_EQ(locCatcher.Expressions()[0], "myNormal.Length2() != 0.0f");
  EXPECT_TRUE(r.myIndices.empty());
}
