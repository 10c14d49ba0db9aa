#include "kc_polygontriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
  // Points as a mesh loader keeps them: a position followed by other data.
  struct MeshPoint
  {
    float x, y, z;
    int myTag;
  };

  struct Polygon
  {
    const char* name;
    std::vector<std::pair<float, float>> corners;  // (x, z) on the ground plane
    int reflexCorner;                                // -1 when convex
  };

  double locShoelace(const std::vector<std::pair<float, float>>& someCorners)
  {
    double locSum = 0.0;
    for (size_t i = 0; i < someCorners.size(); ++i)
    {
      const auto& a = someCorners[i];
      const auto& b = someCorners[(i + 1) % someCorners.size()];
      locSum += (double)a.first * b.second - (double)b.first * a.second;
    }
    return std::fabs(locSum) * 0.5;
  }

  bool locFirstCornerIsReflex(const std::vector<std::pair<float, float>>& someCorners, bool aReversed)
  {
    std::vector<std::pair<float, float>> c = someCorners;
    if (aReversed)
      c.assign(someCorners.rbegin(), someCorners.rend());
    double locWinding = 0.0;
    for (size_t i = 0; i < c.size(); ++i)
      locWinding += (double)c[i].first * c[(i + 1) % c.size()].second -
                    (double)c[(i + 1) % c.size()].first * c[i].second;
    const double ux = c[1].first - c[0].first, uz = c[1].second - c[0].second;
    const double vx = c.back().first - c[0].first, vz = c.back().second - c[0].second;
    return (ux * vz - uz * vx) * locWinding < 0.0;
  }

  double locTriangleArea(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c)
  {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
  }
}

TEST(KC_PolygonTriangulator, PolygonsSplitIntoNMinusTwoTrianglesCoveringTheirArea)
{
  const Polygon locPolygons[] = {
    {"triangle", {{0, 0}, {4, 0}, {0, 3}}, -1},
    {"square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, -1},
    {"regular hexagon", {{2, 0}, {1, 1.732f}, {-1, 1.732f}, {-2, 0}, {-1, -1.732f}, {1, -1.732f}}, -1},
    {"L", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 3},
    {"arrow", {{0, 0}, {2, 4}, {4, 0}, {2, 1}}, 3},
    {"comb", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}, 3},
    {"star", {{0, 3}, {1, 1}, {3, 1}, {1.4f, -0.4f}, {2, -3}, {0, -1.2f}, {-2, -3}, {-1.4f, -0.4f}, {-3, 1},
              {-1, 1}}, 1},
  };
  // Both windings, both ways of finding the normal, in a tilted plane too.
  for (const Polygon& p : locPolygons)
    for (int locVariant = 0; locVariant < 8; ++locVariant)
    {
      const bool locReversed = locVariant & 1, locFirstCorners = locVariant & 2, locTilted = locVariant & 4;
      std::vector<MeshPoint> locPoints;
      std::vector<int> locIndices;
      const int n = (int)p.corners.size();
      for (int i = 0; i < n; ++i)
      {
        const auto& c = p.corners[locReversed ? n - 1 - i : i];
        // Spread the polygon's points over the array, with a spare point first.
        if (i == 0)
          locPoints.push_back({99, 99, 99, -1});
        const float y = locTilted ? 0.5f * c.first + 0.25f * c.second : 7.0f;
        locPoints.push_back({c.first, y, c.second, i});
        locIndices.push_back(i + 1);
      }
      KC_PolygonTriangulator locTriangulator;
      KC_GrowingArray<int> locOutput(16, 16);
      locTriangulator.Triangulate(locPoints.data(), sizeof(MeshPoint), locIndices.data(), n, locOutput,
                                  locFirstCorners);
      const char* locWhat = p.name;
      // A reflex corner's position in the list as given.
      const int locFirst = locReversed ? (p.reflexCorner >= 0 ? n - 1 - p.reflexCorner : -1) : p.reflexCorner;
      // The first-corners normal assumes a convex first corner.
      if (locFirstCorners && locFirstCornerIsReflex(p.corners, locReversed))
        continue;
      ASSERT_EQ(locOutput.Count(), 3 * (n - 2)) << locWhat << " variant " << locVariant;
      double locArea = 0.0;
      for (int t = 0; t < locOutput.Count(); t += 3)
      {
        for (int k = 0; k < 3; ++k)
          ASSERT_TRUE(locOutput[t + k] >= 0 && locOutput[t + k] < n);
        const MeshPoint& a = locPoints[locIndices[locOutput[t]]];
        const MeshPoint& b = locPoints[locIndices[locOutput[t + 1]]];
        const MeshPoint& c = locPoints[locIndices[locOutput[t + 2]]];
        locArea += locTriangleArea(a, b, c);
        // A reflex corner of the whole polygon is never the first ear's
        // middle (later it may have become convex).
        if (locFirst >= 0 && t == 0)
        {
          EXPECT_NE(locOutput[t + 1], locFirst) << locWhat;
        }
      }
      const double locScale = locTilted ? std::sqrt(1.0 + 0.25 + 0.0625) : 1.0;
      EXPECT_NEAR(locArea, locShoelace(p.corners) * locScale, 1e-4) << locWhat << " variant " << locVariant;
    }
}

TEST(KC_PolygonTriangulator, EarOrderAndDegenerateInput)
{
  const float locXyz[][3] = {{0, 0, 0}, {4, 0, 0}, {5, 0, 3}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}};
  KC_PolygonTriangulator locTriangulator;

  const int locTriangle[] = {0, 1, 2};
  KC_GrowingArray<int> locOutput(16, 16);
  locTriangulator.Triangulate(locXyz, 12, locTriangle, 3, locOutput, false);
  EXPECT_EQ(std::vector<int>(locOutput.begin(), locOutput.end()), (std::vector<int>{0, 1, 2}));

  // A convex quad: the ear with the shorter closing diagonal (1 to 3) goes
  // first, the remaining corners follow in their order.
  const int locQuad[] = {0, 3, 2, 1};
  KC_GrowingArray<int> locQuadOut(16, 16);
  locTriangulator.Triangulate(locXyz, 12, locQuad, 4, locQuadOut, false);
  EXPECT_EQ(std::vector<int>(locQuadOut.begin(), locQuadOut.end()), (std::vector<int>{1, 2, 3, 0, 1, 3}));

  // All corners on one line: no normal, no triangles.
  const int locLine[] = {0, 4, 5, 1};
  KC_GrowingArray<int> locLineOut(16, 16);
  locTriangulator.Triangulate(locXyz, 12, locLine, 4, locLineOut, false);
  EXPECT_EQ(locLineOut.Count(), 0);
  locTriangulator.Triangulate(locXyz, 12, locLine, 2, locLineOut, false);
  EXPECT_EQ(locLineOut.Count(), 0);

  // A repeated point: the degenerate ears are skipped and it still finishes.
  const int locRepeat[] = {0, 3, 2, 2, 1};
  KC_GrowingArray<int> locRepeatOut(16, 16);
  locTriangulator.Triangulate(locXyz, 12, locRepeat, 5, locRepeatOut, false);
  EXPECT_EQ(locRepeatOut.Count(), 9);
}
