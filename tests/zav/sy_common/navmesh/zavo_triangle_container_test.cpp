#include "zavo_triangle_container.h"

#include "navmesh_testutil.h"
#include "zavo_navgeometry.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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
  EXPECT_TRUE(m.myPolygons.Validate());
  // A polygon that lists an edge no longer bordering it fails the next check,
  // passed or not before; mended, the mesh passes again.
  ZAVO_EdgeTriangle* p = m.myPolygons.GetTriangleAt(100);
  ZAVO_Edge* e = nullptr;
  for (int i = 0; i < p->GetEdgeCount() && !e; ++i)
    e = p->GetEdge(i)->GetPolygonCount() == 2 ? p->GetEdge(i) : nullptr;
  ASSERT_NE(e, nullptr);
  e->RemovePolygon(p);
  {
    ZavAssertCatcher locCatcher;
    EXPECT_FALSE(m.myPolygons.Validate());
    EXPECT_GT(locCatcher.Count(), 0);
  }
  e->AddPolygon(p);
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

// ---- Files ---------------------------------------------------------------------------------------------

namespace
{
// A mesh file image made by hand: edges as (x0, z0, x1, z1) with the stored
// direction second minus first unless given, polygons as edge index lists.
struct FileImage
{
  std::string myBytes;
  void U32(uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      myBytes.push_back((char)((v >> (8 * i)) & 0xFF));
  }
  void U16(uint16_t v)
  {
    myBytes.push_back((char)(v & 0xFF));
    myBytes.push_back((char)(v >> 8));
  }
  void F32(float f)
  {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    U32(b);
  }
};

std::string MakeFile(const std::vector<std::array<float, 4>>& someEdges,
                     const std::vector<std::vector<uint32_t>>& somePolygons)
{
  FileImage f;
  f.U32((uint32_t)someEdges.size());
  f.U32((uint32_t)somePolygons.size());
  for (const auto& e : someEdges)
  {
    for (float v : e)
      f.F32(v);
    f.F32(e[2] - e[0]);
    f.F32(e[3] - e[1]);
  }
  for (const auto& p : somePolygons)
  {
    f.U16((uint16_t)p.size());
    for (uint32_t i : p)
      f.U32(i);
  }
  return f.myBytes;
}

// A regular polygon of n sides as a mesh file.
std::string MakeRegularPolygonFile(int n)
{
  std::vector<std::array<float, 4>> locEdges;
  std::vector<uint32_t> locPolygon;
  std::vector<KC_Vector2f> locPoints;
  for (int i = 0; i < n; ++i)
  {
    const double a = 2.0 * 3.14159265358979 * i / n;
    locPoints.push_back(KC_Vector2f((float)(500.0 + 400.0 * std::cos(a)), (float)(500.0 + 400.0 * std::sin(a))));
  }
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector2f& a = locPoints[(size_t)i];
    const KC_Vector2f& b = locPoints[(size_t)((i + 1) % n)];
    locEdges.push_back({a.x, a.y, b.x, b.y});
    locPolygon.push_back((uint32_t)i);
  }
  return MakeFile(locEdges, {locPolygon});
}
}  // namespace

TEST(ZAVO_Triangle_Container, WriteReadWriteGivesTheSameBytes)
{
  ZavTempDir locDir;
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 1536.0f, 32);
  navtest::CutOut(m, {40.0f, 40.0f}, {200.0f, 60.0f}, {90.0f, 300.0f});
  navtest::CutOut(m, {700.0f, 700.0f}, {760.0f, 720.0f}, {710.0f, 790.0f});
  m.myPolygons.Optimize();
  // Some polygons inactive: they are written and come back active.
  m.myPolygons.DeactivateInCircle(600.0f, 1000.0f, 1000.0f);
  ASSERT_GT(m.myPolygons.GetDeactivatedCount(), 0);
  ASSERT_TRUE(m.myPolygons.Write(locDir.File("a.p3f").c_str()));
  // Split edges keep the direction of the line they were first made on.
  int locSplit = 0;
  for (int i = 0; i < m.myEdges.GetEdgeCount(); ++i)
  {
    const ZAVO_Edge* e = m.myEdges.GetEdge(i);
    if (!(e->myDirection == e->myPoints[1] - e->myPoints[0]))
      ++locSplit;
  }
  EXPECT_GT(locSplit, 0);

  Mesh r;
  navtest::AddGrid(r, 0.0f, 0.0f, 100.0f, 4);  // replaced completely
  ASSERT_TRUE(r.myPolygons.Read(locDir.File("a.p3f").c_str()));
  EXPECT_EQ(r.myPolygons.GetTriangleCount(), m.myPolygons.GetTriangleCount());
  EXPECT_EQ(r.myEdges.GetEdgeCount(), m.myEdges.GetEdgeCount());
  for (int i = 0; i < r.myPolygons.GetTriangleCount(); ++i)
    EXPECT_TRUE(r.myPolygons.GetTriangleAt(i)->IsActive());
  ASSERT_TRUE(r.myPolygons.Write(locDir.File("b.p3f").c_str()));
  EXPECT_EQ(navtest::ReadAll(locDir.File("a.p3f")), navtest::ReadAll(locDir.File("b.p3f")));
  EXPECT_EQ(Join(CheckMesh(r.myPolygons)), "");
  EXPECT_NE(r.myPolygons.GetTriangle(KC_Vector2f(1000.0f, 1000.0f)), nullptr);
}

TEST(ZAVO_Triangle_Container, DamagedFilesAreRefusedAndTheMeshIsKept)
{
  ZavTempDir locDir;
  const std::string locGood = MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}},
                                       {{0, 1, 2}, {3, 4, 1}});
  const std::string locSquare =
    MakeFile({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}, {{0, 1, 2, 3}, {0, 1, 2, 3}});
  struct Case
  {
    const char* myName;
    std::string myBytes;
    const char* myError;
  };
  std::string locLong = locGood;
  locLong.push_back(0);
  std::string locBadNaN = locGood;
  const float locNaN = std::nanf("");
  std::memcpy(&locBadNaN[8], &locNaN, 4);
  const std::vector<Case> locCases = {
    {"empty", "", "cannot hold its counts"},
    {"counts only, edges missing", locGood.substr(0, 20), "need more than"},
    {"truncated in the polygons", locSquare.substr(0, locSquare.size() - 3), "the file ends in polygon"},
    {"bytes after the last polygon", locLong, "follow the last polygon"},
    {"edge index out of range", MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {{0, 1, 3}}), "names edge 3 of 3"},
    {"too few edges", MakeFile({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}, {{0, 1}, {0, 1, 2, 3}}),
     "has 2 edges"},
    {"an edge twice", MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {{0, 1, 1}}), "names edge 1 twice"},
    {"edge of three polygons",
     MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}), "more than two"},
    {"open outline", MakeFile({{0, 0, 10, 0}, {10, 0, 20, 0}, {50, 50, 60, 60}}, {{0, 1, 2}}), "do not form one outline"},
    {"not a number", locBadNaN, "not a number"},
    {"polygon past the edge limit", MakeRegularPolygonFile(901), "has 901 edges"},
    {"huge counts", std::string("\xff\xff\xff\x0f\xff\xff\xff\x0f", 8), "need more than"},
  };
  for (const Case& c : locCases)
  {
    Mesh m;
    navtest::AddGrid(m, 0.0f, 0.0f, 100.0f, 2);
    navtest::WriteAll(locDir.File("bad.p3f"), c.myBytes);
    navtest::LogCapture locLog;
    EXPECT_FALSE(m.myPolygons.Read(locDir.File("bad.p3f").c_str())) << c.myName;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myName << ": " << (locLog.Errors().empty() ? "" : locLog.Errors()[0]);
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), 8) << c.myName;
    EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "") << c.myName;
  }
  // The good file and a polygon of exactly 900 edges are read.
  Mesh m;
  navtest::WriteAll(locDir.File("good.p3f"), locGood);
  EXPECT_TRUE(m.myPolygons.Read(locDir.File("good.p3f").c_str()));
  EXPECT_EQ(m.myPolygons.GetTriangleCount(), 2);
  navtest::WriteAll(locDir.File("900.p3f"), MakeRegularPolygonFile(900));
  ASSERT_TRUE(m.myPolygons.Read(locDir.File("900.p3f").c_str()));
  ASSERT_EQ(m.myPolygons.GetTriangleCount(), 1);
  EXPECT_EQ(m.myPolygons.GetTriangleAt(0)->GetEdgeCount(), 900);
  EXPECT_NE(m.myPolygons.GetTriangle(KC_Vector2f(500.0f, 500.0f)), nullptr);
  ASSERT_TRUE(m.myPolygons.Write(locDir.File("900b.p3f").c_str()));
  EXPECT_EQ(navtest::ReadAll(locDir.File("900.p3f")), navtest::ReadAll(locDir.File("900b.p3f")));
  {
    // The outline work takes all 900 points: the bounding radius reaches the
    // whole circle, and a cut inside and along its rim leaves a sound mesh.
    ZavAssertCatcher locAsserts;
    Mesh c;
    navtest::WriteAll(locDir.File("900c.p3f"), MakeRegularPolygonFile(900));
    ASSERT_TRUE(c.myPolygons.Read(locDir.File("900c.p3f").c_str()));
    EXPECT_NEAR(c.myPolygons.GetTriangleAt(0)->GetRadius(), 400.0, 0.01);
    const double locBefore = navtest::TotalArea(c.myPolygons);
    navtest::CutOut(c, {450.0f, 450.0f}, {550.0f, 460.0f}, {500.0f, 560.0f});
    navtest::CutOut(c, {850.0f, 480.0f}, {950.0f, 500.0f}, {850.0f, 520.0f});
    EXPECT_EQ(Join(CheckMesh(c.myPolygons)), "");
    // The second triangle reaches past the rim; only the 1,500 inside it go.
    EXPECT_NEAR(navtest::TotalArea(c.myPolygons), locBefore - 5250.0 - 1500.0, 25.0);
    EXPECT_EQ(c.myPolygons.GetTriangle(KC_Vector2f(500.0f, 490.0f)), nullptr);
    EXPECT_NE(c.myPolygons.GetTriangle(KC_Vector2f(300.0f, 500.0f)), nullptr);
    EXPECT_EQ(locAsserts.Count(), 0) << (locAsserts.Count() ? locAsserts.Expressions()[0] : "");
  }
  // A file that cannot be opened leaves the mesh as it was.
  navtest::LogCapture locLog;
  EXPECT_FALSE(m.myPolygons.Read(locDir.File("missing.p3f").c_str()));
  EXPECT_EQ(m.myPolygons.GetTriangleCount(), 1);
}

TEST(ZAVO_Triangle_Container, TheIndependentCheckerFindsFaults)
{
  ZavTempDir locDir;
  // Blocking: nothing. Walkable: two triangles over a 10 x 10 field ...
  const std::string locEmpty = MakeFile({}, {});
  navtest::WriteAll(locDir.File("empty.p3b"), locEmpty);
  struct Case
  {
    const char* myName;
    std::string myWalkable;
    const char* myProblem;
  };
  const std::vector<Case> locCases = {
    {"sound", MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}},
                       {{0, 1, 2}, {3, 4, 1}}), nullptr},
    {"gap", MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {{0, 1, 2}}), "uncovered"},
    {"overlap", MakeFile({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}, {0, 0, 10, 10}, {10, 10, 0, 0}},
                         {{0, 1, 2, 3}, {0, 1, 5}}), "overlap"},
    {"concave", MakeFile({{0, 0, 10, 0}, {10, 0, 5, 5}, {5, 5, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}},
                         {{0, 1, 2, 3, 4}}), "not convex"},
    // A square whose outline crosses itself in the middle: two full lobes.
    {"crossed outline", MakeFile({{0, 0, 10, 10}, {10, 10, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {{0, 1, 2, 3}}),
     "not a simple polygon"},
    // A needle along the field's side that crosses itself by a hundred
    // thousandth of a unit is rounding, not a fault.
    {"crossed needle", MakeFile({{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}, {10, 0, 10, 10}, {10, 10, 0, 10},
                                 {0, 0, 10, 0}, {10, 0, 4, 1e-5f}, {4, 1e-5f, 6, -1e-5f}, {6, -1e-5f, 0, 0}},
                                {{0, 1, 2}, {3, 4, 1}, {5, 6, 7, 8}}), nullptr},
  };
  for (const Case& c : locCases)
  {
    navtest::WriteAll(locDir.File("w.p3f"), c.myWalkable);
    const std::string locReport = navtest::RunChecker(locDir.File("w.p3f"), locDir.File("empty.p3b"), 0.0f, 0.0f,
                                                      10.0f, 10.0f, locDir.File("report.json"));
    ASSERT_NE(locReport, "") << c.myName;
    if (!c.myProblem)
      EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << c.myName << ": " << locReport;
    else
      EXPECT_NE(locReport.find(c.myProblem), std::string::npos) << c.myName << ": " << locReport;
  }
}

// ---- Lookup ------------------------------------------------------------------------------------------------

TEST(ZAVO_Triangle_Container, LookupOnSharedEdgesAndClosestPolygons)
{
  Mesh m;
  // Two triangles sharing the diagonal of a square.
  ZAVO_EdgePolygon* a = navtest::AddTriangle(m, {100, 100}, {200, 100}, {200, 200});
  ZAVO_EdgePolygon* b = navtest::AddTriangle(m, {100, 100}, {200, 200}, {100, 200});
  EXPECT_EQ(m.myEdges.GetEdgeCount(), 5);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(180, 120)), a);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(120, 180)), b);
  // On the shared edge and at a shared corner both contain the point; the
  // answer is one of them, and the same each time.
  ZAVO_EdgeTriangle* locOnEdge = m.myPolygons.GetTriangle(KC_Vector2f(150, 150));
  EXPECT_TRUE(locOnEdge == a || locOnEdge == b);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(150, 150)), locOnEdge);
  EXPECT_NE(m.myPolygons.GetTriangle(KC_Vector2f(100, 100)), nullptr);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(99.9f, 150)), nullptr);
  // Equally near centres: the earlier polygon wins.
  const KC_Vector2f locMiddle = (a->GetCentre() + b->GetCentre()) * 0.5f;
  EXPECT_EQ(m.myPolygons.GetClosestTriangle(locMiddle), a);
  // Inactive polygons are skipped by both lookups until reactivated.
  m.myPolygons.DeactivateInCircle(1000.0f, 150.0f, 150.0f);
  EXPECT_EQ(m.myPolygons.GetDeactivatedCount(), 2);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(180, 120)), nullptr);
  EXPECT_EQ(m.myPolygons.GetClosestTriangle(locMiddle), nullptr);
  m.myPolygons.ReactivateAll();
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(180, 120)), a);
  // A polygon deleted while switched off is not touched by the reactivation.
  m.myPolygons.DeactivateInCircle(1000.0f, 150.0f, 150.0f);
  delete b;
  EXPECT_EQ(m.myPolygons.GetDeactivatedCount(), 1);
  m.myPolygons.ReactivateAll();
  EXPECT_TRUE(a->IsActive());
}

TEST(ZAVO_Triangle_Container, QuadtreeFindsPolygonsAcrossChildBoundaries)
{
  // Many small triangles make the quadtree split; triangles straddling the
  // split lines stay at the parents and are still found.
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 2000.0f, 20);
  std::mt19937 locRandom(7);
  std::uniform_real_distribution<float> locCoordinate(0.5f, 1999.5f);
  for (int i = 0; i < 2000; ++i)
  {
    const KC_Vector2f p(locCoordinate(locRandom), locCoordinate(locRandom));
    ZAVO_EdgeTriangle* t = m.myPolygons.GetTriangle(p);
    ASSERT_NE(t, nullptr) << p.x << " " << p.y;
    EXPECT_TRUE(t->ContainsPoint(p));
  }
  // Points off the mesh find nothing.
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(-5.0f, 10.0f)), nullptr);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(2500.0f, 10.0f)), nullptr);
}

TEST(ZAVO_Triangle_Container, QuadtreeCoversMapsWiderThanItsUsualRegion)
{
  // A map of 1025 samples is 3072 units wide, past the quadtree's usual
  // region ((-1000, -1000) to (3000, 3000)): polygons there must be found,
  // cut and found again after a file round trip.
  ZavTempDir locDir;
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 3072.0f, 24);
  navtest::CutOut(m, KC_Vector2f(3010, 3010), KC_Vector2f(3060, 3020), KC_Vector2f(3030, 3065));
  EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "");
  EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 3072.0 * 3072.0 - 1275.0, 1.0);
  EXPECT_EQ(m.myPolygons.GetTriangle(KC_Vector2f(3033, 3030)), nullptr);  // inside the hole
  ASSERT_TRUE(m.myPolygons.Write(locDir.File("wide.p3f").c_str()));
  Mesh locRead;
  ASSERT_TRUE(locRead.myPolygons.Read(locDir.File("wide.p3f").c_str()));
  std::mt19937 locRandom(11);
  std::uniform_real_distribution<float> locCoordinate(0.5f, 3071.5f);
  int locChecked = 0;
  for (int i = 0; i < 4000; ++i)
  {
    const KC_Vector2f p(locCoordinate(locRandom), locCoordinate(locRandom));
    if (p.x > 3000.0f && p.y > 3000.0f && p.x < 3070.0f && p.y < 3070.0f)
      continue;  // near the hole
    for (ZAVO_Triangle_Container* c : {&m.myPolygons, &locRead.myPolygons})
    {
      ZAVO_EdgeTriangle* t = c->GetTriangle(p);
      ASSERT_NE(t, nullptr) << p.x << " " << p.y;
      EXPECT_TRUE(t->ContainsPoint(p));
    }
    ++locChecked;
  }
  EXPECT_GT(locChecked, 3900);
  // The far corner, and nothing beyond the map.
  EXPECT_NE(locRead.myPolygons.GetTriangle(KC_Vector2f(3071.9f, 3071.9f)), nullptr);
  EXPECT_EQ(locRead.myPolygons.GetTriangle(KC_Vector2f(3080.0f, 10.0f)), nullptr);
}

namespace
{
// The node a polygon belongs in: from the root, the first child in child
// order whose stored box holds the centre and the whole bounding circle
// strictly inside, as long as there is one.
const ZAVO_QuadTreeNode* ExpectedNode(const ZAVO_QuadTreeNode* aRoot, const ZAVO_EdgeTriangle* aPolygon,
                                      int& anOutDepth)
{
  anOutDepth = 0;
  const KC_Vector2f p = aPolygon->myCentre;
  const float r = aPolygon->myRadius;
  auto locTakes = [&](const ZAVO_QuadTreeNode* n) {
    return p.x >= n->myMin.x && p.x <= n->myMax.x && p.y >= n->myMin.y && p.y <= n->myMax.y &&
           n->myMin.x < p.x - r && p.x + r < n->myMax.x && n->myMin.y < p.y - r && p.y + r < n->myMax.y;
  };
  if (!locTakes(aRoot))
    return nullptr;
  const ZAVO_QuadTreeNode* locNode = aRoot;
  for (bool locDown = true; locDown && !locNode->myIsLeaf;)
  {
    locDown = false;
    for (int i = 0; i < 4 && !locDown; ++i)
    {
      if (locTakes(locNode->myChildren[i]))
      {
        locNode = locNode->myChildren[i];
        locDown = true;
        ++anOutDepth;
      }
    }
  }
  return locNode;
}
}  // namespace

TEST(ZAVO_Triangle_Container, QuadtreeFilesAndCollectsAsItsRulesSay)
{
  // A fine grid cut by random triangles: polygons of many sizes, moved and
  // filed again many times.
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 2000.0f, 48);
  std::mt19937 locRandom(5);
  std::uniform_real_distribution<float> locCoordinate(20.0f, 1980.0f);
  std::uniform_real_distribution<float> locOffset(-60.0f, 60.0f);
  auto locTriangle = [&]() {
    const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
    return std::array<KC_Vector2f, 3>{a, KC_Vector2f(a.x + locOffset(locRandom), a.y + locOffset(locRandom)),
                                      KC_Vector2f(a.x + locOffset(locRandom), a.y + locOffset(locRandom))};
  };
  for (int k = 0; k < 25; ++k)
  {
    const std::array<KC_Vector2f, 3> t = locTriangle();
    if (std::fabs(ZAVO_NavGeometry::Orient(t[0], t[1], t[2])) > 50.0)
      navtest::CutOut(m, t[0], t[1], t[2]);
  }
  ASSERT_EQ(Join(CheckMesh(m.myPolygons)), "");
  const int n = m.myPolygons.GetTriangleCount();
  ASSERT_GT(n, 4000);
  const ZAVO_QuadTreeNode* locRoot = m.myPolygons.GetQuadTree();
  int locDeep = 0;
  for (int i = 0; i < n; ++i)
  {
    ZAVO_EdgeTriangle* t = m.myPolygons.GetTriangleAt(i);
    int locDepth = 0;
    const ZAVO_QuadTreeNode* locNode = ExpectedNode(locRoot, t, locDepth);
    ASSERT_NE(locNode, nullptr);
    EXPECT_EQ(t->myQuadTreeNode, locNode) << "polygon " << i;
    int locListed = 0;
    for (int j = 0; j < locNode->myItems.Count(); ++j)
      locListed += locNode->myItems[j] == t ? 1 : 0;
    EXPECT_EQ(locListed, 1) << "polygon " << i;
    locDeep += locDepth >= 5 ? 1 : 0;
  }
  EXPECT_GT(locDeep, n / 2);
  // Filed again with the circle it has, a polygon stays in its node and goes
  // to the end of the node's list, the others keeping their order.
  int locMoved = 0;
  for (int i = 0; i < n && locMoved < 20; i += 7)
  {
    ZAVO_EdgeTriangle* t = m.myPolygons.GetTriangleAt(i);
    ZAVO_QuadTreeNode* locNode = t->myQuadTreeNode;
    if (!locNode || locNode->myItems.Count() < 3 || locNode->myItems.GetLast() == t)
      continue;
    std::vector<ZAVO_EdgeTriangle*> locExpected;
    for (int j = 0; j < locNode->myItems.Count(); ++j)
    {
      if (locNode->myItems[j] != t)
        locExpected.push_back(locNode->myItems[j]);
    }
    locExpected.push_back(t);
    m.myPolygons.ReinsertInQuadTree(t);
    EXPECT_EQ(t->myQuadTreeNode, locNode) << "polygon " << i;
    std::vector<ZAVO_EdgeTriangle*> locGot(locNode->myItems.GetBuffer(),
                                           locNode->myItems.GetBuffer() + locNode->myItems.Count());
    EXPECT_EQ(locGot, locExpected) << "polygon " << i;
    ++locMoved;
  }
  EXPECT_EQ(locMoved, 20);
  // Overlap and cover queries find what a test of every polygon finds.
  for (int k = 0; k < 40; ++k)
  {
    const std::array<KC_Vector2f, 3> q = locTriangle();
    ZAVO_Edge* e[3] = {new ZAVO_Edge(q[0], q[1], &m.myEdges, false), new ZAVO_Edge(q[1], q[2], &m.myEdges, false),
                       new ZAVO_Edge(q[2], q[0], &m.myEdges, false)};
    ZAVO_EdgePolygon* locQuery = new ZAVO_EdgePolygon(e, &m.myPolygons, false);
    std::vector<ZAVO_EdgeTriangle*> locOverlapping, locCovered;
    for (int i = 0; i < n; ++i)
    {
      ZAVO_EdgeTriangle* t = m.myPolygons.GetTriangleAt(i);
      if (t->CrossesAnyEdge(locQuery) || t->ContainsPoint(locQuery->myCentre) || locQuery->Covers(t))
        locOverlapping.push_back(t);
      if (locQuery->ContainsPoint(t->myCentre))
        locCovered.push_back(t);
    }
    ZAVO_Triangle_Container::PolygonList locFound(0, 64, false), locFoundCovered(0, 64, false);
    m.myPolygons.CollectOverlapping(locQuery, locFound);
    locRoot->CollectCovered(locQuery, locFoundCovered);
    std::vector<ZAVO_EdgeTriangle*> locGot(locFound.GetBuffer(), locFound.GetBuffer() + locFound.Count());
    std::vector<ZAVO_EdgeTriangle*> locGotCovered(locFoundCovered.GetBuffer(),
                                                  locFoundCovered.GetBuffer() + locFoundCovered.Count());
    for (auto* v : {&locOverlapping, &locCovered, &locGot, &locGotCovered})
      std::sort(v->begin(), v->end());
    EXPECT_EQ(locGot, locOverlapping) << "query " << k;
    EXPECT_EQ(locGotCovered, locCovered) << "query " << k;
    EXPECT_FALSE(locOverlapping.empty()) << "query " << k;
    delete locQuery;
    for (ZAVO_Edge* d : e)
      delete d;
  }
  // Centres on the leftmost side and at the rightmost corner of a query
  // triangle lie in it (the outline counts) and are found.
  for (int i = 0; i < n; i += n / 10)
  {
    ZAVO_EdgeTriangle* t = m.myPolygons.GetTriangleAt(i);
    const KC_Vector2f c = t->myCentre;
    const std::array<KC_Vector2f, 3> locQueries[2] = {
      {KC_Vector2f(c.x, c.y - 30.0f), KC_Vector2f(c.x + 60.0f, c.y), KC_Vector2f(c.x, c.y + 30.0f)},
      {KC_Vector2f(c.x - 60.0f, c.y - 30.0f), c, KC_Vector2f(c.x - 60.0f, c.y + 30.0f)}};
    for (const std::array<KC_Vector2f, 3>& q : locQueries)
    {
      ZAVO_Edge* e[3] = {new ZAVO_Edge(q[0], q[1], &m.myEdges, false), new ZAVO_Edge(q[1], q[2], &m.myEdges, false),
                         new ZAVO_Edge(q[2], q[0], &m.myEdges, false)};
      ZAVO_EdgePolygon* locQuery = new ZAVO_EdgePolygon(e, &m.myPolygons, false);
      ZAVO_Triangle_Container::PolygonList locFoundCovered(0, 64, false);
      locRoot->CollectCovered(locQuery, locFoundCovered);
      EXPECT_TRUE(locQuery->ContainsPoint(c)) << "polygon " << i;
      EXPECT_GE(locFoundCovered.Find(t), 0) << "polygon " << i;
      delete locQuery;
      for (ZAVO_Edge* d : e)
        delete d;
    }
  }
}

// ---- Adding areas --------------------------------------------------------------------------------------

namespace
{
// The fan over a convex outline, unregistered, with edges in the mesh's
// edge container, as the manager hands it to Add.
ZAVO_Triangle_Container::PolygonList MakeFan(Mesh& m, const std::vector<KC_Vector2f>& someHull)
{
  ZAVO_Triangle_Container::PolygonList locFan(8, 8, false);
  for (size_t c = 1; c + 1 < someHull.size(); ++c)
  {
    ZAVO_Edge* e[3] = {new ZAVO_Edge(someHull[0], someHull[c], &m.myEdges, true),
                       new ZAVO_Edge(someHull[c], someHull[c + 1], &m.myEdges, true),
                       new ZAVO_Edge(someHull[c + 1], someHull[0], &m.myEdges, true)};
    locFan.Add(new ZAVO_EdgePolygon(e, &m.myPolygons, false));
  }
  return locFan;
}
}  // namespace

namespace
{
// The area of a convex polygon clipped to the half plane a.x + b.z <= c.
double ClippedArea(const std::vector<KC_Vector2f>& somePoints, double a, double b, double c)
{
  std::vector<std::pair<double, double>> locOut;
  const size_t n = somePoints.size();
  for (size_t i = 0; i < n; ++i)
  {
    const KC_Vector2f& p = somePoints[i];
    const KC_Vector2f& q = somePoints[(i + 1) % n];
    const double fp = a * p.x + b * p.y - c, fq = a * q.x + b * q.y - c;
    if (fp <= 0.0)
      locOut.push_back({p.x, p.y});
    if ((fp < 0.0) != (fq < 0.0) && fp != fq)
    {
      const double t = fp / (fp - fq);
      locOut.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  double locArea = 0.0;
  for (size_t i = 0; i < locOut.size(); ++i)
  {
    const auto& p = locOut[i];
    const auto& q = locOut[(i + 1) % locOut.size()];
    locArea += p.first * q.second - q.first * p.second;
  }
  return std::fabs(locArea) * 0.5;
}
}  // namespace

TEST(ZAVO_Triangle_Container, AddFillsHolesAndSharesTheirEdges)
{
  struct Case
  {
    const char* myName;
    std::vector<KC_Vector2f> myHull;
    double myHoleLeft;  // of the hole outside the area, as (x <= a) and (x >= b)
    double myHoleRight;
  };
  const std::vector<KC_Vector2f> locHole = {{300, 300}, {420, 310}, {410, 420}, {310, 400}};
  const Case locCases[] = {
    {"the hole itself", {{300, 300}, {420, 310}, {410, 420}, {310, 400}}, 0.0, 0.0},
    {"over the hole and its rim", {{280, 280}, {440, 290}, {430, 440}, {290, 420}}, 0.0, 0.0},
    {"across the hole", {{350, 200}, {380, 200}, {380, 500}, {350, 500}}, ClippedArea(locHole, 1, 0, 350),
     ClippedArea(locHole, -1, 0, -380)},
  };
  for (const Case& c : locCases)
  {
    Mesh m;
    navtest::AddGrid(m, 0.0f, 0.0f, 768.0f, 16);
    navtest::CutOut(m, {300, 300}, {420, 310}, {410, 420});
    navtest::CutOut(m, {300, 300}, {410, 420}, {310, 400});
    const double locBefore = navtest::TotalArea(m.myPolygons);
    ASSERT_LT(locBefore, 768.0 * 768.0 - 1000.0);
    ZAVO_Triangle_Container::PolygonList locFan = MakeFan(m, c.myHull);
    const ZAVO_Hull locHull = navtest::MakeHull(c.myHull);
    EXPECT_TRUE(m.myPolygons.Add(locFan, locHull)) << c.myName;
    EXPECT_EQ(Join(CheckMesh(m.myPolygons)), "") << c.myName;
    EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 768.0 * 768.0 - c.myHoleLeft - c.myHoleRight, 0.05) << c.myName;
    EXPECT_NE(m.myPolygons.GetTriangle(KC_Vector2f(360, 360)), nullptr) << c.myName;
    // The new polygons are joined to each other and to the old ones: every
    // edge inside the added area has two sides.
    for (int i = 0; i < m.myEdges.GetEdgeCount(); ++i)
    {
      const ZAVO_Edge* e = m.myEdges.GetEdge(i);
      const KC_Vector2f locMiddle = e->GetMidPoint();
      if (e->GetPolygonCount() > 0 && locHull.IsInside(locMiddle) && !locHull.CrossesSegment(locMiddle - KC_Vector2f(0.01f, 0.01f), locMiddle + KC_Vector2f(0.01f, 0.01f)) &&
          !locHull.CrossesSegment(locMiddle - KC_Vector2f(0.01f, -0.01f), locMiddle + KC_Vector2f(0.01f, -0.01f)))
      {
        EXPECT_EQ(e->GetPolygonCount(), 2) << c.myName << " " << locMiddle.x << " " << locMiddle.y;
      }
    }
  }
}

TEST(ZAVO_Triangle_Container, AddOfCoveredOrTooLargeAreasChangesNothing)
{
  {
    // Inside one polygon: nothing changes and the triangle goes.
    Mesh m;
    navtest::AddGrid(m, 0.0f, 0.0f, 768.0f, 4);
    m.myPolygons.Optimize();
    ASSERT_EQ(m.myPolygons.GetTriangleCount(), 1);
    const int locEdges = m.myEdges.GetEdgeCount();
    const std::vector<KC_Vector2f> locHull = {{100, 100}, {200, 100}, {150, 180}};
    ZAVO_Triangle_Container::PolygonList locFan = MakeFan(m, locHull);
    EXPECT_TRUE(m.myPolygons.Add(locFan, navtest::MakeHull(locHull)));
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), 1);
    EXPECT_EQ(m.myEdges.GetEdgeCount(), locEdges);
  }
  {
    // Over a hundred polygons: refused, the mesh stays as it was.
    Mesh m;
    navtest::AddGrid(m, 0.0f, 0.0f, 768.0f, 16);
    navtest::CutOut(m, {10, 10}, {700, 20}, {20, 700});
    const int locCount = m.myPolygons.GetTriangleCount();
    const double locArea = navtest::TotalArea(m.myPolygons);
    const std::vector<KC_Vector2f> locHull = {{5, 5}, {760, 5}, {760, 760}, {5, 760}};
    ZAVO_Triangle_Container::PolygonList locFan = MakeFan(m, locHull);
    navtest::LogCapture locLog;
    EXPECT_FALSE(m.myPolygons.Add(locFan, navtest::MakeHull(locHull)));
    EXPECT_EQ(locLog.CountErrors("the mesh is left unchanged"), 1);
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), locCount);
    EXPECT_NEAR(navtest::TotalArea(m.myPolygons), locArea, 1e-6);
    EXPECT_EQ(locFan.Count(), 0);
  }
}

// The clean-up of the touched polygons: a polygon changed after it was
// touched is cleaned by the next pass wherever it is listed (across the
// words of the pass's marks too), and a deleted polygon empties every slot
// it was listed in while the others keep theirs.
TEST(ZAVO_Triangle_Container, TouchedPolygonsKeepTheirSlotsAndEveryChangedOneIsCleaned)
{
  Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 1536.0f, 8);
  ZAVO_Triangle_Container& c = m.myPolygons;
  ASSERT_EQ(c.GetTriangleCount(), 128);
  std::vector<ZAVO_EdgeTriangle*> locListed;
  c.ClearTouched();
  for (int i = 0; i < 128; ++i)
  {
    locListed.push_back(c.GetTriangleAt(i));
    c.AddTouched(locListed.back());
  }
  // Slot 128 lists the polygon of slot 64 again.
  locListed.push_back(locListed[64]);
  c.AddTouched(locListed[64]);
  ASSERT_EQ(c.GetTouchedCount(), 129);
  auto locAllClean = [&](bool aMergeFlag) {
    for (int i = 0; i < c.GetTouchedCount(); ++i)
    {
      if (c.GetTouched(i) && !c.GetTouched(i)->IsCleanFor(aMergeFlag))
        return i;
    }
    return -1;
  };
  c.CleanUpTouched(false);
  EXPECT_EQ(locAllClean(false), -1);
  const int locChanged[][3] = {{0, 63, 127}, {64, 65, 1}, {62, 63, 64}, {128, 126, 127}};
  for (const auto& locSlots : locChanged)
  {
    for (int s : locSlots)
      locListed[(size_t)s]->MarkChanged();
    for (int s : locSlots)
      EXPECT_FALSE(locListed[(size_t)s]->IsCleanFor(false)) << s;
    c.CleanUpTouched(false);
    EXPECT_EQ(locAllClean(false), -1) << locSlots[0];
  }
  c.CleanUpTouched(true);
  EXPECT_EQ(locAllClean(true), -1);

  std::vector<ZAVO_EdgeTriangle*> locAdded;
  for (int i = 0; i < c.GetAddedCount(); ++i)
    locAdded.push_back(c.GetAdded(i));
  ASSERT_GE(locAdded.size(), 120u);
  delete locListed[64];
  delete locListed[100];
  locAdded.erase(std::remove_if(locAdded.begin(), locAdded.end(),
                                [&](ZAVO_EdgeTriangle* p) { return p == locListed[64] || p == locListed[100]; }),
                 locAdded.end());
  for (int i = 0; i < 129; ++i)
  {
    if (i == 64 || i == 100 || i == 128)
      EXPECT_EQ(c.GetTouched(i), nullptr) << i;
    else
      EXPECT_EQ(c.GetTouched(i), locListed[(size_t)i]) << i;
  }
  // The added polygons close up in their order; a loop that deletes as it
  // reads them from the last sees the list close up under it.
  ASSERT_EQ(c.GetAddedCount(), (int)locAdded.size());
  for (int i = 0; i < c.GetAddedCount(); ++i)
    EXPECT_EQ(c.GetAdded(i), locAdded[(size_t)i]) << i;
  std::vector<ZAVO_EdgeTriangle*> locKept;
  for (int i = c.GetAddedCount() - 1; i >= 0; --i)
  {
    if (i >= c.GetAddedCount())
      continue;
    ZAVO_EdgeTriangle* locPiece = c.GetAdded(i);
    if (i % 3 == 1 && i > 110)
    {
      locPiece->Detach();
      delete locPiece;
    }
  }
  for (size_t i = 0; i < locAdded.size(); ++i)
  {
    if (!((int)i % 3 == 1 && i > 110))
      locKept.push_back(locAdded[i]);
  }
  ASSERT_EQ(c.GetAddedCount(), (int)locKept.size());
  for (int i = 0; i < c.GetAddedCount(); ++i)
    EXPECT_EQ(c.GetAdded(i), locKept[(size_t)i]) << i;
  locListed[99]->MarkChanged();
  locListed[0]->MarkChanged();
  c.CleanUpTouched(true);
  EXPECT_EQ(locAllClean(true), -1);
  c.ClearTouched();
  EXPECT_EQ(c.GetTouchedCount(), 0);
  EXPECT_EQ(c.GetTriangleCount(), 126 - (int)(locAdded.size() - locKept.size()));
}
