#include "zavai_trianglenavmeshbuilder.h"

#include "navmesh_maps.h"
#include "navmesh_testutil.h"
#include "zavai_terrainpolygon.h"
#include "zavo_hull.h"
#include "zek.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using navtest::TestMap;

namespace
{
std::unique_ptr<ZAVAI_TriangleNavMeshBuilder> MakeBuilder(const TestMap& aMap, const std::string& aFolder)
{
  return std::make_unique<ZAVAI_TriangleNavMeshBuilder>(aMap.Terrain(), aFolder.c_str(), "map");
}

ZAVAI_TriangleNavMeshBuilder::BoxList ToList(const std::vector<ZAVAI_ObstacleBox>& someBoxes)
{
  ZAVAI_TriangleNavMeshBuilder::BoxList locList(16, 64, false);
  for (const ZAVAI_ObstacleBox& b : someBoxes)
    locList.Add(b);
  return locList;
}
}  // namespace

// ---- Whole builds, checked by the independent reader ---------------------------------------------

TEST(ZAVAI_TriangleNavMeshBuilder, BuiltMeshesPassTheIndependentChecks)
{
  struct Case
  {
    const char* myName;
    int myPathType;
    std::function<void(TestMap&)> myShape;
    int myBuildings;
  };
  const Case locCases[] = {
    {"flat", 1, [](TestMap&) {}, 0},
    {"hills", 1, [](TestMap& m) { m.AddHills(12, 30.0f, 25.0f, 7); }, 0},
    {"lake", 1, [](TestMap& m) { m.AddLake(256.0f, 256.0f, 90.0f, 10.0f); }, 0},
    {"lake, water passable", 3, [](TestMap& m) { m.AddLake(256.0f, 256.0f, 90.0f, 10.0f); }, 0},
    {"buildings", 1, [](TestMap&) {}, 200},
    {"lake, hills and buildings", 1,
     [](TestMap& m) {
       m.AddHills(8, 25.0f, 20.0f, 11);
       m.AddLake(300.0f, 200.0f, 70.0f, 8.0f);
     },
     200},
  };
  for (const Case& c : locCases)
  {
    ZavTempDir locDir;
    TestMap locMap(513);
    c.myShape(locMap);
    ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes = ToList(navtest::MakeBuildings(locMap, c.myBuildings, 3));
    auto b = MakeBuilder(locMap, locDir.Path() + "/");
    ASSERT_TRUE(b->Build(c.myPathType, &locBoxes, nullptr, 0.0f, nullptr, 1)) << c.myName;
    const std::string locReport = navtest::RunChecker(locDir.File("map_path1.p3f"), locDir.File("map_path1.p3b"), 0.0f,
                                                      0.0f, 1536.0f, 1536.0f, locDir.File("report.json"));
    ASSERT_NE(locReport, "") << c.myName;
    EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << c.myName << ": " << locReport;
    if (c.myBuildings == 0 && std::string(c.myName) == "flat")
    {
      // The base grid merges into the playfield itself; nothing blocks.
      EXPECT_EQ(b->GetBlockingContainer()->GetTriangleCount(), 0);
      EXPECT_EQ(b->GetBlockingContainer()->GetEdgeContainer()->GetEdgeCount(), 0);
      ASSERT_EQ(b->GetWalkableContainer()->GetTriangleCount(), 1);
      EXPECT_NEAR(navtest::PolygonArea(b->GetWalkableContainer()->GetTriangleAt(0)), 1536.0 * 1536.0, 1e-3);
      EXPECT_EQ(b->GetWalkableContainer()->GetTriangleAt(0)->GetEdgeCount(), 4);
    }
    if (c.myBuildings > 0)
    {
      // Every building blocks: no walkable polygon holds a building's centre.
      for (int i = 0; i < locBoxes.Count(); ++i)
      {
        const KC_Vector2f* k = locBoxes[i].myCorners;
        const KC_Vector2f locCentre((k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f);
        EXPECT_EQ(b->GetWalkableContainer()->GetTriangle(locCentre), nullptr) << c.myName << " " << i;
        EXPECT_NE(b->GetBlockingContainer()->GetTriangle(locCentre), nullptr) << c.myName << " " << i;
      }
    }
  }
}

TEST(ZAVAI_TriangleNavMeshBuilder, PathTypeFourIgnoresTheTerrain)
{
  ZavTempDir locDir;
  TestMap locMap(513);
  locMap.AddHills(10, 40.0f, 20.0f, 5);
  locMap.AddLake(100.0f, 400.0f, 60.0f, 10.0f);
  auto b = MakeBuilder(locMap, locDir.Path() + "/");
  ZAVAI_TriangleNavMeshBuilder::BoxList locNone(1, 1, false);
  ASSERT_TRUE(b->Build(4, &locNone, nullptr, 0.0f, nullptr, 4));
  EXPECT_EQ(b->GetBlockingContainer()->GetTriangleCount(), 0);
  EXPECT_EQ(b->GetWalkableContainer()->GetTriangleCount(), 1);
  EXPECT_TRUE(std::filesystem::exists(locDir.File("map_path4.p3f")));
  EXPECT_TRUE(std::filesystem::exists(locDir.File("map_path4.p3b")));
}

TEST(ZAVAI_TriangleNavMeshBuilder, UnwritableMeshFilesFailTheBuild)
{
  TestMap locMap(33);
  ZAVAI_TriangleNavMeshBuilder::BoxList locNone(1, 1, false);
  {
    // The folder lies below a plain file, so it cannot be made.
    ZavTempDir locDir;
    navtest::WriteAll(locDir.File("plain"), "x");
    navtest::LogCapture locLog;
    auto b = MakeBuilder(locMap, locDir.File("plain/maps/"));
    EXPECT_FALSE(b->Build(1, &locNone, nullptr, 0.0f, nullptr, 1));
    EXPECT_GE(locLog.CountErrors("could not be"), 1);
  }
  {
    // A folder where the file should be: the old content stays.
    ZavTempDir locDir;
    std::filesystem::create_directory(locDir.File("map_path2.p3f"));
    navtest::WriteAll(locDir.File("map_path2.p3b"), "placeholder");
    navtest::LogCapture locLog;
    auto b = MakeBuilder(locMap, locDir.Path() + "/");
    EXPECT_FALSE(b->Build(1, &locNone, nullptr, 0.0f, nullptr, 2));
    EXPECT_GE(locLog.CountErrors("could not be"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(locDir.File("map_path2.p3f")));
  }
}

// ---- The path map ------------------------------------------------------------------------------------

TEST(ZAVAI_TriangleNavMeshBuilder, CreatePathMapClassifiesCellsByPathType)
{
  // Cells 0, 2, 4 and 6 of row 0 (CleanPathMap never changes row 0), each
  // on samples of its own: dry flat, dry steep, flooded flat, flooded steep.
  TestMap locMap(9, 20.0f);
  locMap.myWaterLevel = 12.0f;
  locMap.Set(3, 0, 26.0f);
  for (int x = 4; x <= 7; ++x)
  {
    locMap.Set(x, 0, 5.0f);
    locMap.Set(x, 1, 5.0f);
  }
  locMap.Set(7, 0, 0.0f);
  struct Case
  {
    int myPathType;
    int myExpected[4];
  };
  const Case locCases[] = {
    {1, {1, 2, 2, 2}}, {2, {1, 2, 2, 2}}, {3, {1, 2, 1, 1}}, {4, {1, 1, 1, 1}}, {5, {2, 2, 1, 1}},
  };
  for (const Case& c : locCases)
  {
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
    b.CreatePathMap(c.myPathType, nullptr);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(b.GetTerrainData()[2 * k], c.myExpected[k]) << "path type " << c.myPathType << " cell " << 2 * k;
  }
}

TEST(ZAVAI_TriangleNavMeshBuilder, WaterAndSlopeLimitsAreStrictAsGiven)
{
  const float locOldLimit = ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit;
  ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit = 2.0f;
  TestMap locMap(5, 10.0f);
  // Cell (0, 0): rise of exactly the limit; cell (2, 0): just below it.
  locMap.Set(1, 1, 12.0f);
  locMap.Set(3, 1, 12.0f - 1.0f / 512.0f);
  locMap.myWaterLevel = -100.0f;
  {
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
    b.CreatePathMap(1, nullptr);
    EXPECT_EQ(b.GetTerrainData()[0], 2);
    EXPECT_EQ(b.GetTerrainData()[2], 1);
  }
  ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit = locOldLimit;
  // The highest corner exactly 0.8 below the water is dry; a little lower is not.
  TestMap locWet(5, 10.0f);
  float locWater = 10.0f + 0.8f;
  while (locWater - 0.8f > 10.0f)
    locWater = std::nextafter(locWater, 0.0f);
  while (locWater - 0.8f < 10.0f)
    locWater = std::nextafter(locWater, 100.0f);
  ASSERT_EQ(locWater - 0.8f, 10.0f);
  locWet.myWaterLevel = locWater;
  ZAVAI_TriangleNavMeshBuilder b(locWet.Terrain(), "", "map");
  b.CreatePathMap(1, nullptr);
  EXPECT_EQ(b.GetTerrainData()[0], 1);
  locWet.myWaterLevel = std::nextafter(locWater, 100.0f);
  ZAVAI_TriangleNavMeshBuilder b2(locWet.Terrain(), "", "map");
  b2.CreatePathMap(1, nullptr);
  EXPECT_EQ(b2.GetTerrainData()[0], 2);
}

// The same limits hold wherever a cell stands in its row: the cells are
// tested eight at a time with the rest one by one, so the cases sit at the
// start, in the middle and at the end of a block and in the remainder.
TEST(ZAVAI_TriangleNavMeshBuilder, CellLimitsHoldAtEveryPlaceInTheRow)
{
  const float locOldLimit = ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit;
  ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit = 2.0f;
  // 27 samples: 26 cells a row, three blocks of eight and two more. Row 0 is
  // never changed by CleanPathMap; each case raises corner (x + 1, 1) of its
  // cell, the cells between stay flat and dry.
  const int locColumns[] = {0, 3, 7, 8, 12, 15, 16, 23, 24, 25};
  struct Case
  {
    float myRise;   // height of corner (x + 1, 1) above the ground
    bool myFlooded; // ground lowered below the water
    int myExpected[5];  // path types 1 to 5
  };
  const Case locCases[] = {
    {2.0f, false, {2, 2, 2, 1, 2}},                   // rise exactly the limit: steep
    {2.0f - 1.0f / 512.0f, false, {1, 1, 1, 1, 2}},   // one sample below it: not
    {0.0f, true, {2, 2, 1, 1, 1}},                    // under water, flat
    {2.0f, true, {2, 2, 1, 1, 1}},                    // under water and steep: water decides
  };
  for (const Case& c : locCases)
  {
    for (int locType = 1; locType <= 5; ++locType)
    {
      TestMap locMap(27, 10.0f);
      locMap.myWaterLevel = 10.0f + 0.8f;  // ground exactly 0.8 below: dry
      // Neighbouring case cells share corners: the ground first, then the
      // raised corners.
      const float locGround = c.myFlooded ? 5.0f : 10.0f;
      for (int x : locColumns)
        for (int dx = 0; dx <= 1; ++dx)
          for (int z = 0; z <= 1; ++z)
            locMap.Set(x + dx, z, locGround);
      for (int x : locColumns)
        locMap.Set(x + 1, 1, locGround + c.myRise);
      ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
      b.CreatePathMap(locType, nullptr);
      for (int x : locColumns)
        EXPECT_EQ(b.GetTerrainData()[x], c.myExpected[locType - 1])
          << "rise " << c.myRise << (c.myFlooded ? " flooded" : "") << ", path type " << locType << ", cell " << x;
      // A flat dry cell between the cases.
      EXPECT_EQ(b.GetTerrainData()[5], locType == 5 ? 2 : 1) << "path type " << locType;
    }
  }
  ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit = locOldLimit;
}

TEST(ZAVAI_TriangleNavMeshBuilder, CellsWithoutFourCornerSamplesStayBlocked)
{
  // Fewer than three samples a side still make a 2 x 2 grid; only the cell
  // whose four corners exist is classified (flat and dry: passable).
  struct Case
  {
    int mySamples;
    int myExpected[4];
  };
  const Case locCases[] = {{2, {1, 2, 2, 2}}, {1, {2, 2, 2, 2}}};
  for (const Case& c : locCases)
  {
    TestMap locMap(c.mySamples, 10.0f);
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
    ASSERT_EQ(b.GetGridSize(), 2);
    b.CreatePathMap(1, nullptr);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(b.GetTerrainData()[k], c.myExpected[k]) << c.mySamples << " samples, cell " << k;
  }
}

TEST(ZAVAI_TriangleNavMeshBuilder, MaskBlocksFrom128AndLosesTerrainBlockedCells)
{
  TestMap locMap(9, 10.0f);
  locMap.myWaterLevel = 10.5f;
  // Cells (0..7, 0..1) dry, the rest flooded (water blocks path type 1).
  for (int z = 0; z < 9; ++z)
    for (int x = 0; x < 9; ++x)
      locMap.Set(x, z, z <= 2 ? 20.0f : 1.0f);
  std::vector<unsigned char> locMask(64, 0);
  locMask[1] = 127;       // dry, does not block
  locMask[2] = 128;       // dry, blocks
  locMask[6 * 8 + 3] = 200;  // flooded: cleared
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
  b.CreatePathMap(1, locMask.data());
  EXPECT_EQ(b.GetTerrainData()[1], 1);
  EXPECT_EQ(b.GetTerrainData()[2], 2);
  EXPECT_EQ(locMask[1], 127);
  EXPECT_EQ(locMask[2], 128);
  EXPECT_EQ(locMask[6 * 8 + 3], 0);
}

TEST(ZAVAI_TriangleNavMeshBuilder, CleanPathMapJoinsCornersAndDropsLoneCells)
{
  TestMap locMap(17);
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
  const int G = b.GetGridSize();
  ASSERT_EQ(G, 16);
  int* t = b.GetTerrainDataForEditing();
  auto locReset = [&]() {
    for (int i = 0; i < G * G; ++i)
      t[i] = 1;
  };
  auto at = [&](int x, int z) -> int& { return t[z * G + x]; };
  // Two blocked cells touching at a corner become a 2 x 2 block.
  locReset();
  at(3, 3) = 2;
  at(4, 4) = 2;
  b.CleanPathMap();
  EXPECT_EQ(at(4, 3), 2);
  EXPECT_EQ(at(3, 4), 2);
  // The other diagonal.
  locReset();
  at(8, 3) = 2;
  at(7, 4) = 2;
  b.CleanPathMap();
  EXPECT_EQ(at(7, 3), 2);
  EXPECT_EQ(at(8, 4), 2);
  // A lone blocked cell vanishes; a lone walkable cell in blocked ground too.
  locReset();
  at(10, 10) = 2;
  b.CleanPathMap();
  EXPECT_EQ(at(10, 10), 1);
  for (int i = 0; i < G * G; ++i)
    t[i] = 2;
  at(5, 9) = 1;
  b.CleanPathMap();
  EXPECT_EQ(at(5, 9), 2);
  // Row 0 and column 0 never change.
  locReset();
  at(0, 5) = 2;
  at(5, 0) = 2;
  b.CleanPathMap();
  EXPECT_EQ(at(0, 5), 2);
  EXPECT_EQ(at(5, 0), 2);
}

// The three passes as the map compiler states them, cell by cell, on a
// copy: random grids of several densities, so that joins and lone cells sit
// at every place in a row, next to each other and in chains where one change
// makes the next cell's test pass.
TEST(ZAVAI_TriangleNavMeshBuilder, CleanPathMapMatchesTheCellByCellPasses)
{
  TestMap locMap(42);
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
  const int G = b.GetGridSize();
  ASSERT_EQ(G, 41);
  int* t = b.GetTerrainDataForEditing();
  std::mt19937 locRandom(1234);
  auto locModel = [G](std::vector<int>& v) {
    auto at = [&](int x, int z) -> int& { return v[(size_t)(z * G + x)]; };
    for (int z = 1; z <= G - 2; ++z)
      for (int x = 1; x <= G - 2; ++x)
      {
        if (at(x, z) == 2 && at(x + 1, z + 1) == 2 && at(x + 1, z) != 2 && at(x, z + 1) != 2)
          at(x + 1, z) = at(x, z + 1) = 2;
        else if (at(x, z) != 2 && at(x + 1, z) == 2 && at(x, z + 1) == 2 && at(x + 1, z + 1) != 2)
          at(x, z) = at(x + 1, z + 1) = 2;
      }
    for (const int a : {2, 1})
    {
      const int o = 3 - a;
      for (int z = 1; z <= G - 2; ++z)
        for (int x = 1; x <= G - 2; ++x)
        {
          bool locAlone = at(x, z) == a;
          for (int dz = -1; dz <= 1 && locAlone; ++dz)
            for (int dx = -1; dx <= 1 && locAlone; ++dx)
              locAlone = (dx == 0 && dz == 0) || at(x + dx, z + dz) == o;
          if (locAlone)
            at(x, z) = o;
        }
    }
  };
  for (const int locPercent : {3, 10, 30, 50, 70, 90, 97})
  {
    for (int locRound = 0; locRound < 20; ++locRound)
    {
      std::vector<int> locExpected((size_t)(G * G));
      for (int i = 0; i < G * G; ++i)
        t[i] = locExpected[(size_t)i] = (int)(locRandom() % 100) < locPercent ? 2 : 1;
      locModel(locExpected);
      b.CleanPathMap();
      for (int i = 0; i < G * G; ++i)
        ASSERT_EQ(t[i], locExpected[(size_t)i]) << "cell " << i % G << "," << i / G << " density " << locPercent
                                                << " round " << locRound;
    }
  }
}

// ---- Terrain areas ------------------------------------------------------------------------------------

TEST(ZAVAI_TriangleNavMeshBuilder, TerrainAreasAndTheirOutlines)
{
  TestMap locMap(17);
  struct Case
  {
    const char* myName;
    std::function<void(int*, int)> myPaint;
    int myAreas;
    int myFirstOutline;  // vertices of area 1
    int myIslandCells;   // cells of the blocked island, each side a border point
  };
  const Case locCases[] = {
    {"one value", [](int*, int) {}, 1, 8, 0},
    {"blocked island", [](int* t, int G) {
       for (int z = 5; z <= 8; ++z)
         for (int x = 6; x <= 9; ++x)
           t[z * G + x] = 2;
     }, 2, 8, 16},
  };
  for (const Case& c : locCases)
  {
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
    const int G = b.GetGridSize();
    int* t = b.GetTerrainDataForEditing();
    for (int i = 0; i < G * G; ++i)
      t[i] = 1;
    c.myPaint(t, G);
    b.CaptureTerrainAreas();
    b.GeneratePolygons();
    b.CreateNavMeshPolygons();
    EXPECT_EQ(b.GetAreaCount(), c.myAreas) << c.myName;
    EXPECT_EQ(b.GetArea(1)->myVertices.Count(), c.myFirstOutline) << c.myName;
    // Every cell of the flood region is listed once, in one area, and every
    // border side gives one point: the region's rim and the island's sides.
    const int locRegion = (G - 1) * (G - 1);
    EXPECT_EQ(b.GetArea(1)->myCells.Count(), locRegion - c.myIslandCells) << c.myName;
    if (c.myAreas == 2)
    {
      EXPECT_EQ(b.GetArea(2)->myCells.Count(), c.myIslandCells) << c.myName;
      EXPECT_EQ(b.GetArea(2)->myOutsideCells.Count(), 16) << c.myName;
    }
    EXPECT_EQ(b.GetArea(1)->myOutsideCells.Count(), 4 * (G - 1) + (c.myAreas == 2 ? 16 : 0)) << c.myName;
    // The outline of the whole flood region runs through the side midpoints
    // next to each corner of cells 0 .. G - 2.
    const float w = 3.0f, e = (float)(G - 1) * w;
    for (int i = 0; i < b.GetArea(1)->myVertices.Count(); ++i)
    {
      const KC_Vector3f& v = b.GetArea(1)->myVertices[i];
      const bool locOnSide = v.x == 0.0f || v.x == e || v.z == 0.0f || v.z == e;
      EXPECT_TRUE(locOnSide) << c.myName << " " << v.x << " " << v.z;
    }
  }
}

// Blocked columns at both ends of the flood region, and blocked ground in the
// grid's last column outside it: the end columns stay two areas (a row's
// first cell lies next to the previous row's last in memory), each cell gives
// one border point per side that leaves its area, and no cell outside the
// region is numbered.
TEST(ZAVAI_TriangleNavMeshBuilder, AreasAtTheRegionsEndColumnsStayApart)
{
  TestMap locMap(17);
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
  const int G = b.GetGridSize();
  ASSERT_EQ(G, 16);
  int* t = b.GetTerrainDataForEditing();
  for (int z = 0; z < G; ++z)
    for (int x = 0; x < G; ++x)
      t[z * G + x] = x == 0 || x >= G - 2 ? 2 : 1;
  b.CaptureTerrainAreas();
  ASSERT_EQ(b.GetAreaCount(), 3);
  const int locRows = G - 1;
  // Area 1: column 0; area 2: columns 1 .. G - 3; area 3: column G - 2.
  EXPECT_EQ(b.GetArea(1)->myCells.Count(), locRows);
  EXPECT_EQ(b.GetArea(2)->myCells.Count(), locRows * (G - 3));
  EXPECT_EQ(b.GetArea(3)->myCells.Count(), locRows);
  EXPECT_EQ(b.GetArea(1)->myBorderPoints.Count(), 2 * locRows + 2);
  EXPECT_EQ(b.GetArea(2)->myBorderPoints.Count(), 2 * locRows + 2 * (G - 3));
  EXPECT_EQ(b.GetArea(3)->myBorderPoints.Count(), 2 * locRows + 2);
  const int* a = b.GetAreaData();
  for (int z = 0; z < G; ++z)
  {
    for (int x = 0; x < G; ++x)
    {
      const int locExpected = x == G - 1 || z == G - 1 ? 0 : x == 0 ? 1 : x == G - 2 ? 3 : 2;
      EXPECT_EQ(a[z * G + x], locExpected) << x << " " << z;
    }
  }
}

TEST(ZAVAI_TriangleNavMeshBuilder, WalkablePocketInsideBlockedGroundIsCutOut)
{
  TestMap locMap(33);
  ZavTempDir locDir;
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), (locDir.Path() + "/").c_str(), "map");
  const int G = b.GetGridSize();
  int* t = b.GetTerrainDataForEditing();
  for (int i = 0; i < G * G; ++i)
    t[i] = 1;
  // A blocked square with a walkable pocket, and a blocked island in the pocket.
  for (int z = 6; z <= 24; ++z)
    for (int x = 6; x <= 24; ++x)
      t[z * G + x] = (z >= 10 && z <= 20 && x >= 10 && x <= 20) ? 1 : 2;
  for (int z = 14; z <= 16; ++z)
    for (int x = 14; x <= 16; ++x)
      t[z * G + x] = 2;
  b.CaptureTerrainAreas();
  b.GeneratePolygons();
  b.CreateNavMeshPolygons();
  ASSERT_EQ(b.GetAreaCount(), 4);
  // Area 2 is the blocked square, area 3 the pocket, area 4 the island.
  EXPECT_EQ(b.GetArea(2)->myTerrainValue, 2);
  EXPECT_EQ(b.GetArea(3)->myTerrainValue, 1);
  ASSERT_EQ(b.GetAreaHull(2)->myInteriorHulls.Count(), 1);
  EXPECT_EQ(b.GetAreaHull(2)->myInteriorHulls[0], b.GetAreaHull(3));
  EXPECT_TRUE(b.IsAreaInsideArea(3, 2));
  EXPECT_FALSE(b.IsAreaInsideArea(2, 3));
  b.TriangulatePolygons();
  b.GenerateTriangleNavMeshes();
  ZAVO_Triangle_Container& locBlocking = *b.GetBlockingContainer();
  auto locCentreOf = [](int x, int z) { return KC_Vector2f(x * 3.0f + 1.5f, z * 3.0f + 1.5f); };
  EXPECT_NE(locBlocking.GetTriangle(locCentreOf(7, 7)), nullptr);    // blocked ring
  EXPECT_EQ(locBlocking.GetTriangle(locCentreOf(12, 12)), nullptr);  // pocket
  EXPECT_NE(locBlocking.GetTriangle(locCentreOf(15, 15)), nullptr);  // island
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(locBlocking, false)), "");
}

// ---- Obstacles -------------------------------------------------------------------------------------------

TEST(ZAVAI_TriangleNavMeshBuilder, CircleObstaclesNeedEnoughOutlinePoints)
{
  struct Case
  {
    float myRadius;
    int myPoints;
    int myTriangles;
  };
  // One outline point per 15 units of circumference, truncated.
  const Case locCases[] = {{2.3f, 0, 0}, {2.5f, 1, 0}, {5.0f, 2, 0}, {7.2f, 3, 1}, {20.0f, 8, 6}};
  TestMap locMap(33);
  for (const Case& c : locCases)
  {
    ZAVAI_ObstacleCircle locCircle;
    locCircle.myCentre = KC_Vector2f(48.0f, 48.0f);
    locCircle.myRadius = c.myRadius;
    locCircle.myCutting = 0;
    for (int k = 0; k < 6; ++k)
      locCircle.myConcerns[k] = 1;
    KC_GrowingArray<KC_Vector2f> locPoints(8, 8, false);
    EXPECT_EQ(ZAVAI_TriangleNavMeshBuilder::GetCirclePoints(locCircle, locPoints), c.myPoints) << c.myRadius;
    ZAVAI_TriangleNavMeshBuilder::CircleList locCircles(1, 1, false);
    locCircles.Add(locCircle);
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
    b.AddBuildings(1, nullptr, &locCircles);
    EXPECT_EQ(b.GetBlockingContainer()->GetTriangleCount(), c.myTriangles) << c.myRadius;
    // A circle that does not concern the path type adds nothing.
    locCircles[0].myConcerns[1] = 0;
    ZAVAI_TriangleNavMeshBuilder b2(locMap.Terrain(), "", "map");
    b2.AddBuildings(1, nullptr, &locCircles);
    EXPECT_EQ(b2.GetBlockingContainer()->GetTriangleCount(), 0);
  }
}

TEST(ZAVAI_TriangleNavMeshBuilder, CuttingBoxesOpenTheBlockingMeshAndOthersAreIgnored)
{
  // A lake with a cutting box (a bridge) across its middle, a box that does
  // not concern path type 1, and a blocking box on dry land.
  ZavTempDir locDir;
  TestMap locMap(129);
  locMap.AddLake(64.0f, 64.0f, 30.0f, 8.0f);
  std::vector<ZAVAI_ObstacleBox> locBoxes = {
    navtest::MakeBox(192.0f, 192.0f, 120.0f, 6.0f, 0.0f, true),
    navtest::MakeBox(40.0f, 340.0f, 10.0f, 10.0f, 0.3f),
    navtest::MakeBox(340.0f, 40.0f, 10.0f, 10.0f, 0.0f),
  };
  locBoxes[1].myConcerns[1] = 0;
  ZAVAI_TriangleNavMeshBuilder::BoxList locList = ToList(locBoxes);
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), (locDir.Path() + "/").c_str(), "map");
  ASSERT_TRUE(b.Build(1, &locList, nullptr, 0.0f, nullptr, 1));
  ZAVO_Triangle_Container& w = *b.GetWalkableContainer();
  EXPECT_NE(w.GetTriangle(KC_Vector2f(192.0f, 192.0f)), nullptr);  // on the bridge
  EXPECT_EQ(w.GetTriangle(KC_Vector2f(192.0f, 230.0f)), nullptr);  // in the water beside it
  EXPECT_NE(w.GetTriangle(KC_Vector2f(40.0f, 340.0f)), nullptr);   // ignored box
  EXPECT_EQ(w.GetTriangle(KC_Vector2f(340.0f, 40.0f)), nullptr);   // blocking box
  const std::string locReport = navtest::RunChecker(locDir.File("map_path1.p3f"), locDir.File("map_path1.p3b"), 0.0f,
                                                    0.0f, 384.0f, 384.0f, locDir.File("report.json"));
  EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locReport;
}

// ---- The building loader ----------------------------------------------------------------------------------

namespace
{
const char* const locMissionTypes = R"(CLASS Vector3
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS Direction
{
	DECIMAL x 0
	DECIMAL z 1
}
SCRIPTCLASS BlockingList
{
	NUMBER
}
CLASS Element
{
	NUMBER myType 0
	Vector3 myRotHPB
	Vector3 myPos
	Vector3 myExtents
	NUMBER myPathingHullFlag 0
	NUMBER myIsCutting 0
	BlockingList myIsBlocking
}
SCRIPTCLASS ElementList
{
	Element
}
CLASS Body
{
	TEXT myName
	NUMBER myHasPathing 0
	NUMBER myIsDynamic 0
	Vector3 myRootPosition
	ElementList myElements
}
SCRIPTCLASS BodyList
{
	Body
}
CLASS PropType
{
	TEXT myPhysModel
}
CLASS PropTypes
{
	PropType House
	PropType Tree
	PropType Ghost
}
CLASS Instance
{
	TEXT myType
	Vector3 myPosition
	Direction myDirection
}
SCRIPTCLASS InstanceList
{
	Instance
}
)";
}  // namespace

TEST(ZAVAI_TriangleNavMeshBuilder, BuildingInstancesBecomeObstacleRectangles)
{
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  navtest::WriteAll("mission.velmtype", locMissionTypes);
  navtest::WriteAll("house.velm", R"(INCLUDE mission.velmtype
BodyList myRigidBodies
{
	Body Body(0)
	{
		myName "house"
		myHasPathing 1
		myElements
		{
			Element Element(0)
			{
				myExtents
				{
					myX 4
					myY 3
					myZ 2
				}
				myPathingHullFlag 1
			}
		}
	}
}
)");
  navtest::WriteAll("mission.velm", R"(INCLUDE mission.velmtype
PropTypes myPropTypes
{
	House
	{
		myPhysModel "house.zek"
	}
	Tree
	{
		myPhysModel ""
	}
	Ghost
	{
		myPhysModel "missing.zek"
	}
}
InstanceList myPropInstances
{
	Instance Instance(0)
	{
		myType House
		myPosition
		{
			myX 100
			myZ 200
		}
	}
	Instance Instance(1)
	{
		myType House
		myPosition
		{
			myX 300
			myZ 300
		}
		myDirection
		{
			x 1
			z 0
		}
	}
	Instance Instance(2)
	{
		myType Tree
	}
	Instance Instance(3)
	{
		myType Ghost
	}
	Instance Instance(4)
	{
		myType Shed
	}
}
)");
  std::unique_ptr<Zek> locHouse(Zek::Create("house.zek", true));
  std::unique_ptr<Zek> locMission(Zek::Create("mission.zek", true));
  ASSERT_TRUE(locHouse);
  ASSERT_TRUE(locMission);
  const Zek* locTypes = locMission->GetMember("myPropTypes");
  ASSERT_NE(locTypes, nullptr);
  TestMap locMap(33);
  ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "", "map");
  navtest::LogCapture locLog;
  const int locSkipped = b.LoadBuildingInstances(
    locMission->GetMember("myPropInstances"), [&](const char* aName) { return locTypes->GetMember(aName, 2); }, 2.0f);
  std::filesystem::current_path(locOld);
  // The missing model and the unknown type are reported and skipped.
  EXPECT_EQ(locSkipped, 2);
  EXPECT_EQ(locLog.CountErrors("the physics model 'missing.zek' of building type 'Ghost' could not be loaded"), 1);
  EXPECT_EQ(locLog.CountErrors("failed to find building type data 'Shed'"), 1);
  ASSERT_EQ(b.GetBuildings().Count(), 2);
  // Half extents grow by half the margin; corners (+,+), (-,+), (-,-), (+,-)
  // of the position minus the rotated offsets.
  const KC_Vector2f locFirst[4] = {{95, 197}, {105, 197}, {105, 203}, {95, 203}};
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_NEAR(b.GetBuildings()[0].myCorners[k].x, locFirst[k].x, 1e-4f) << k;
    EXPECT_NEAR(b.GetBuildings()[0].myCorners[k].y, locFirst[k].y, 1e-4f) << k;
  }
  // Turned by a quarter: x' = z, z' = -x.
  const KC_Vector2f locTurned[4] = {{297, 305}, {297, 295}, {303, 295}, {303, 305}};
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_NEAR(b.GetBuildings()[1].myCorners[k].x, locTurned[k].x, 1e-4f) << k;
    EXPECT_NEAR(b.GetBuildings()[1].myCorners[k].y, locTurned[k].y, 1e-4f) << k;
  }
  EXPECT_EQ(b.GetBuildings()[0].myCutting, 0);
  EXPECT_EQ(b.GetBuildings()[0].myConcerns[3], 1);
}
