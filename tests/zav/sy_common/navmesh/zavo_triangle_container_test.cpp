#include "zavo_triangle_container.h"

#include "navmesh_testutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using navtest::CheckMesh;
using navtest::Join;
using navtest::Mesh;

TEST(ZAVO_Triangle_Container, BaseGridIsSoundAndCoversItsSquare)
{
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 1536.0f, 32);
  EXPECT_EQ(m.myPolygons.GetTriangleCount(), 2048);
  EXPECT_EQ(m.myEdges.GetEdgeCount(), 32 * 33 * 2 + 32 * 32);
  EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "");
  EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 1536.0 * 1536.0, 1e-3);
  EXPECT_TRUE(m.myPolygons.Validate());
}

TEST(ZAVO_Triangle_Container, CutTriangleLeavesAHoleOfItsShape)
{
  struct Case
  {
    KC_Vector2f a, b, c;
  };
  const Case locCases[] = {
    {{100.0f, 100.0f}, {130.0f, 110.0f}, {110.0f, 135.0f}},  // inside one square
    {{40.0f, 40.0f}, {200.0f, 60.0f}, {90.0f, 300.0f}},      // across many
    {{48.0f, 48.0f}, {144.0f, 48.0f}, {48.0f, 144.0f}},      // along grid lines
    {{10.0f, 10.0f}, {1500.0f, 30.0f}, {700.0f, 1400.0f}},   // most of the map
    {{47.9995f, 10.0f}, {96.0f, 96.0f}, {20.0f, 95.9995f}},  // crossings next to corners
  };
  for (const Case& c : locCases)
  {
    Mesh m;
    navtest::AddGrid(m, 0.0f, 0.0f, 1536.0f, 32);
    navtest::CutOut(m, c.a, c.b, c.c);
    const double locTriangle =
      std::fabs(((double)c.b.x - c.a.x) * ((double)c.c.y - c.a.y) - ((double)c.b.y - c.a.y) * ((double)c.c.x - c.a.x)) * 0.5;
    EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "") << c.a.x;
    EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 1536.0 * 1536.0 - locTriangle, 0.05) << c.a.x;
    // No polygon's centre lies inside the hole, and the points of the hole
    // are found nowhere.
    const KC_Vector2f locInside((c.a.x + c.b.x + c.c.x) / 3.0f, (c.a.y + c.b.y + c.c.y) / 3.0f);
    EXPECT_EQ(m.myPolygons.GetTriangle(locInside), nullptr) << c.a.x;
    EXPECT_NE(m.myPolygons.GetTriangle(KC_Vector2f(1530.0f, 1530.0f)), nullptr);
    m.myPolygons.Optimize();
    EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "") << c.a.x;
    EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 1536.0 * 1536.0 - locTriangle, 0.05) << c.a.x;
  }
}

TEST(ZAVO_Triangle_Container, RandomCutsKeepTheMeshSound)
{
  std::mt19937 locRandom(12345);
  std::uniform_real_distribution<float> locCoordinate(0.0f, 1536.0f);
  std::uniform_real_distribution<float> locSize(2.0f, 60.0f);
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 1536.0f, 32);
  double locExpected = 1536.0 * 1536.0;
  for (int k = 0; k < 60; ++k)
  {
    const float x = locCoordinate(locRandom), z = locCoordinate(locRandom), s = locSize(locRandom);
    // Separate boxes so the expected area is known: each in its own cell of
    // a coarse 8 x 8 lattice.
    const float cx = 96.0f + 192.0f * (float)(k % 8), cz = 96.0f + 192.0f * (float)((k / 8) % 8);
    (void)x;
    (void)z;
    const float a = 0.7f * (float)k;
    const KC_Vector2f c0(cx + s * std::cos(a), cz + s * std::sin(a));
    const KC_Vector2f c1(cx + s * std::cos(a + 2.0f), cz + s * std::sin(a + 2.0f));
    const KC_Vector2f c2(cx + s * std::cos(a + 4.1f), cz + s * std::sin(a + 4.1f));
    if (k >= 64)
      break;
    navtest::CutOut(m, c0, c1, c2);
    locExpected -= std::fabs(((double)c1.x - c0.x) * ((double)c2.y - c0.y) - ((double)c1.y - c0.y) * ((double)c2.x - c0.x)) * 0.5;
    ASSERT_EQ(Join(CheckMesh(m.myPolygons)), "") << k;
    ASSERT_NEAR(navtest::TotalArea(m.myPolygons), locExpected, 0.1) << k;
  }
  m.myPolygons.Optimize();
  EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "");
  EXPECT_NEAR(navtest::TotalArea(m.myPolygons), locExpected, 0.1);
  EXPECT_LT(m.myPolygons.GetTriangleCount(), 2048);
}
