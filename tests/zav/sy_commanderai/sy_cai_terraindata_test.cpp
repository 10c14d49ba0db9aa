#include "sy_cai_terraindata.h"

#include "sy_cai_analysisfile.h"
#include "sy_cai_platoontargetareamap.h"
#include "syco_map.h"
#include "zavo_navgeometry.h"
#include "zavo_navmeshmanager.h"

#include "../sy_common/navmesh/navmesh_testutil.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tri = std::vector<KC_Vector2f>;

// The game map stands in with nothing but its world extent.
class ExtentMap : public SYCO_Map
{
public:
  ExtentMap(float anX, float aZ)
  {
    myWorldSize = SizeF{anX, aZ};
    ourInstance = this;
  }
  void SetPlayfield(const Rect& aRect) { myPlayfield = aRect; }
};

const float locExtent = 1536.0f;
const float locCell = locExtent * (1.0f / 513.0f);
float CellCentre(int aCell) { return ((float)aCell + 0.5f) * locCell; }

std::string ToolScript()
{
  const std::string locHere = ZAV_SOURCE_FILE;
  return locHere.substr(0, locHere.find_last_of('/')) + "/analysis_tool.py";
}

SY_CAI_BuildingSquare Square(int32_t anId, float x0, float z0, float x1, float z1)
{
  SY_CAI_BuildingSquare s = {};
  // Hull order: (+, +), (-, +), (-, -), (+, -).
  s.myCorners[0] = KC_Vector2f(x1, z1);
  s.myCorners[1] = KC_Vector2f(x0, z1);
  s.myCorners[2] = KC_Vector2f(x0, z0);
  s.myCorners[3] = KC_Vector2f(x1, z0);
  s.myBoxFlags[0] = 1;
  s.myBuildingId = anId;
  return s;
}

SY_CAI_BuildingPositionInput Building(int32_t anId, KC_Vector3f aPosition, std::vector<KC_Vector3f> someDoors)
{
  SY_CAI_BuildingPositionInput b;
  b.myBuildingId = anId;
  b.myPosition = aPosition;
  for (const KC_Vector3f& d : someDoors)
    b.myDoorPoints.Add(d);
  return b;
}

// A map folder "maps/test/" below a fresh working folder with crafted
// blocking triangles per navigation mesh, the map's extent, and the inputs
// of the analysis; Json() describes the same inputs to the outside reader.
class TerrainDataTest : public ::testing::Test
{
public:
  TerrainDataTest() : myMap(locExtent, locExtent), myBuildings(8, 8), mySquares(8, 8) {}

  void SetUp() override
  {
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
    std::filesystem::create_directories("maps/test");
  }
  void TearDown() override
  {
    ZAVO_NavMeshManager::Destroy();
    std::filesystem::current_path(myOldFolder);
  }

  void WriteMeshes(const std::vector<std::vector<Tri>>& someBlocking)
  {
    myBlocking = someBlocking;
    for (size_t i = 0; i < someBlocking.size(); ++i)
    {
      navtest::Mesh locBlocking;
      for (const Tri& t : someBlocking[i])
        navtest::AddTriangle(locBlocking, t[0], t[1], t[2]);
      navtest::Mesh locWalkable;
      navtest::AddTriangle(locWalkable, {0, 0}, {locExtent, 0}, {0, locExtent});
      const std::string locBase = "maps/test/test_path" + std::to_string(i + 1);
      ASSERT_TRUE(locBlocking.myPolygons.Write((locBase + ".p3b").c_str()));
      ASSERT_TRUE(locWalkable.myPolygons.Write((locBase + ".p3f").c_str()));
    }
    ASSERT_NE(ZAVO_NavMeshManager::Create("maps/test/"), nullptr);
  }

  // The fixture of the round trip: water on land, a forest band cutting the
  // play area in two, a marsh for the amphibians, two buildings whose
  // footprints block the woods mesh.
  void BuildFixture()
  {
    const Tri locWater = {{300.3f, 300.7f}, {700.1f, 310.4f}, {500.2f, 800.9f}};
    const Tri locBandA = {{800.4f, -10.0f}, {830.6f, -10.0f}, {830.6f, 1600.0f}};
    const Tri locBandB = {{800.4f, -10.0f}, {830.6f, 1600.0f}, {800.4f, 1600.0f}};
    const Tri locHouseA = {{180.2f, 170.1f}, {240.7f, 170.1f}, {240.7f, 230.3f}};
    const Tri locHouseB = {{180.2f, 170.1f}, {240.7f, 230.3f}, {180.2f, 230.3f}};
    const Tri locMarsh = {{1100.2f, 1100.9f}, {1300.8f, 1150.3f}, {1150.1f, 1350.6f}};
    WriteMeshes({{locWater, locBandA, locBandB, locHouseA, locHouseB}, {locWater, locBandA, locBandB}, {locMarsh}});
    // Square 5 lies over square 4's corner; square 6 lies on open ground.
    mySquares.Add(Square(-1700000001, 181.1f, 171.3f, 220.6f, 229.2f));
    mySquares.Add(Square(5, 200.4f, 160.2f, 239.8f, 200.9f));
    mySquares.Add(Square(6, 1000.3f, 1000.2f, 1030.7f, 1030.1f));
    myBuildings.Add(Building(-1700000001, {200.0f, 5.0f, 200.0f}, {{175.1f, 0.0f, 165.2f}}));
    myBuildings.Add(Building(77, {1000.0f, 0.0f, 900.0f}, {{1010.0f, 0.0f, 905.0f}, {1020.0f, 0.0f, 905.0f}}));
    myBuildings.Add(Building(78, {500.0f, 0.0f, 500.0f}, {}));
    myBuildings.Add(Building(79, {100.0f, -11.0f, 100.0f}, {{101.0f, 0.0f, 101.0f}}));
    myBuildings.Add(Building(80, {2500.0f, 0.0f, 100.0f}, {{2501.0f, 0.0f, 101.0f}}));
  }

  SY_CAI_TerrainData* Create(const char* aPath = "maps/test/analysis.nnn")
  {
    return SY_CAI_TerrainData::Create(&myArea, myInfluence, myScout, aPath, "maps/test/strengthhintmap.tga", nullptr,
                                      513, nullptr, &myBuildings, &mySquares);
  }

  std::string Json() const
  {
    std::ostringstream j;
    j.precision(9);
    j << "{\"influence\": " << myInfluence << ", \"scout\": " << myScout << ", \"extent\": [" << locExtent << ", "
      << locExtent << "], \"area\": [" << myArea.myLowerX << ", " << myArea.myLowerZ << ", " << myArea.myUpperX
      << ", " << myArea.myUpperZ << "], \"triangles\": {";
    for (size_t i = 0; i < myBlocking.size(); ++i)
    {
      j << (i ? ", " : "") << "\"" << i << "\": [";
      for (size_t t = 0; t < myBlocking[i].size(); ++t)
      {
        const Tri& r = myBlocking[i][t];
        j << (t ? ", " : "") << "[[" << r[0].x << ", " << r[0].y << "], [" << r[1].x << ", " << r[1].y << "], ["
          << r[2].x << ", " << r[2].y << "]]";
      }
      j << "]";
    }
    j << "}, \"squares\": [";
    for (int i = 0; i < mySquares.Count(); ++i)
    {
      const SY_CAI_BuildingSquare& s = mySquares[i];
      j << (i ? ", " : "") << "{\"id\": " << s.myBuildingId << ", \"corners\": [";
      for (int k = 0; k < 4; ++k)
        j << (k ? ", " : "") << "[" << s.myCorners[k].x << ", " << s.myCorners[k].y << "]";
      j << "]}";
    }
    j << "], \"buildings\": [";
    for (int i = 0; i < myBuildings.Count(); ++i)
    {
      const SY_CAI_BuildingPositionInput& b = myBuildings[i];
      j << (i ? ", " : "") << "{\"id\": " << b.myBuildingId << ", \"position\": [" << b.myPosition.x << ", "
        << b.myPosition.y << ", " << b.myPosition.z << "], \"doors\": [";
      for (int d = 0; d < b.myDoorPoints.Count(); ++d)
        j << (d ? ", " : "") << "[" << b.myDoorPoints[d].x << ", " << b.myDoorPoints[d].y << ", "
          << b.myDoorPoints[d].z << "]";
      j << "]}";
    }
    j << "]}";
    return j.str();
  }

  // The outside reader's report on the file ("" when it did not run).
  std::string RunTool(const std::string& aPath)
  {
    navtest::WriteAll("fixture.json", Json());
    const std::string locCommand = "/usr/bin/python3 '" + ToolScript() + "' check '" + aPath +
                                   "' fixture.json > report.json";
    std::system(locCommand.c_str());
    return navtest::ReadAll("report.json");
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  ExtentMap myMap;
  // The lower edge sits exactly on the centres of column 10 and row 12.
  SY_CAI_PlayArea myArea{CellCentre(10), CellCentre(12), 1490.3f, 1480.1f};
  int myInfluence = 32;
  int myScout = 64;
  std::vector<std::vector<Tri>> myBlocking;
  KC_GrowingArray<SY_CAI_BuildingPositionInput> myBuildings;
  KC_GrowingArray<SY_CAI_BuildingSquare> mySquares;
};
}  // namespace

TEST_F(TerrainDataTest, TheAnalysisFileMatchesTheOutsideReadersModel)
{
  BuildFixture();
  ZavDebugCapture locLog;
  SY_CAI_TerrainData* locData = Create();
  ASSERT_NE(locData, nullptr);
  const uint64_t locSize = SY_CAI_AnalysisFile::FileSize(32, 64, 2);
  EXPECT_EQ(locSize, 5267496u + 4 * 32 * 32 + 4 * 64 * 64 + 18 * 2);
  EXPECT_EQ(std::filesystem::file_size("maps/test/analysis.nnn"), locSize);
  const std::string locReport = RunTool("maps/test/analysis.nnn");
  EXPECT_NE(locReport.find("\"ok\": true"), std::string::npos) << locReport;
  // Two regions beside the forest band on land and for the woods; the
  // amphibians cross it.
  EXPECT_NE(locReport.find("\"regions\": [2, 2, 1, 1]"), std::string::npos) << locReport;

  // The raise of 10 happens once; no doors, y -11 and x 2500 are left out,
  // the latter two with an error each.
  ASSERT_EQ(locData->GetBuildings().Count(), 2);
  EXPECT_EQ(locData->GetBuildingPosition(-1700000001).y, 15.0f);
  EXPECT_EQ(locData->GetBuildingPosition(77).y, 10.0f);
  EXPECT_EQ(locData->GetBuildingPosition(78).x, -1.0f);
  EXPECT_EQ(locLog.CountErrors("lies outside -1 < x, z < 2000"), 2);
  EXPECT_EQ(locLog.CountDebug("AI buildings: 2"), 1);
  EXPECT_EQ(locLog.CountDebug("Terrainsetup done"), 1);
  // Edges of the play area belong to it.
  const uint8_t* locNone = locData->GetFineGrid(SY_CAI_PATH_NONE);
  EXPECT_EQ(locNone[12 * 513 + 10], 1);
  EXPECT_EQ(locNone[12 * 513 + 9], 0);
  EXPECT_EQ(locNone[11 * 513 + 10], 0);
  // Square 4 wins where it overlaps square 5; square 6 on open ground
  // leaves no building cells.
  EXPECT_EQ(locData->GetBuildingIdAt(210.0f, 180.0f), -1700000001);
  EXPECT_EQ(locData->GetBuildingIdAt(232.0f, 180.0f), 5);
  EXPECT_EQ(locData->GetBuildingIdAt(1015.0f, 1015.0f), -1);
  delete locData;
}

TEST_F(TerrainDataTest, QueriesOverTheAnalysedMap)
{
  BuildFixture();
  SY_CAI_TerrainData* locData = Create();
  ASSERT_NE(locData, nullptr);
  struct Case
  {
    int myPathType;
    float x, z;
    uint16_t myId;
  } locCases[] = {
    {1, 100.0f, 100.0f, 1},    // left of the band
    {1, 1000.0f, 100.0f, 2},   // right of the band
    {1, 815.0f, 400.0f, 0},    // in the band
    {0, 815.0f, 400.0f, 0},    // the band blocks land too
    {2, 815.0f, 400.0f, 1},    // but not the amphibians
    {3, 5.0f, 5.0f, 0},        // outside the play area
    {3, -4.0f, 100.0f, 0},     // outside the grid
    {3, 100.0f, 1600.0f, 0},   // beyond the last row
  };
  for (const Case& c : locCases)
    EXPECT_EQ(locData->GetTerrainId(c.myPathType, KC_Vector3f(c.x, 0, c.z)), c.myId) << c.myPathType << " " << c.x;

  // The grids equal one mesh query a cell centre.
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    int locDiffering = 0;
    for (int i = 0; i < 513 * 513; ++i)
    {
      const KC_Vector3f locCentre(CellCentre(i % 513), 0.0f, CellCentre(i / 513));
      locDiffering += locData->GetFineGrid(t)[i] != (SY_CAI_PlayArea::IsBlocked(&myArea, locCentre, t) ? 0 : 1);
    }
    EXPECT_EQ(locDiffering, 0) << t;
  }
  // Lines: through building 4 blocked, unless it is one of the ends' own.
  const KC_Vector3f locWest(150.0f, 0, 215.0f), locEast(300.0f, 0, 215.0f);
  EXPECT_TRUE(locData->IsLineBlockedByBuilding(nullptr, 1, 2, locWest, locEast));
  EXPECT_FALSE(locData->IsLineBlockedByBuilding(nullptr, -1700000001, 2, locWest, locEast));
  EXPECT_FALSE(locData->IsLineBlockedByBuilding(nullptr, 1, 2, locWest, KC_Vector3f(150.0f, 0, 600.0f)));
  EXPECT_FALSE(locData->IsLineBlockedByBuilding(nullptr, 1, 2, locWest, locWest));

  // Removal clears the building's cells once and lists the id.
  EXPECT_TRUE(locData->RemoveBuilding(-1700000001));
  EXPECT_FALSE(locData->RemoveBuilding(-1700000001));
  EXPECT_EQ(locData->GetBuildingIdAt(210.0f, 180.0f), -1);
  EXPECT_EQ(locData->GetBuildingIdAt(232.0f, 180.0f), 5);
  ASSERT_EQ(locData->GetRemovedBuildingIds().Count(), 1);
  EXPECT_EQ(locData->GetBuildingPosition(-1700000001).y, -1.0f);
  EXPECT_FALSE(locData->IsLineBlockedByBuilding(nullptr, 1, 2, locWest, locEast));
  // Building 5 stands further south.
  EXPECT_TRUE(locData->IsLineBlockedByBuilding(nullptr, 1, 2, KC_Vector3f(150.0f, 0, 180.0f),
                                               KC_Vector3f(300.0f, 0, 180.0f)));
  EXPECT_EQ(SY_CAI_TerrainData::GetForestCostFactor(KC_Vector3f(100, 0, 100), 1), 1.0f);
  delete locData;
}

// Triangles whose corners sit on cell centres, whose edges run along a row or a
// column of centres, slivers and free ones, one in each box of a 16 x 16 layout:
// the filled grids still equal one mesh query a cell.
TEST_F(TerrainDataTest, GridsEqualCellQueriesForTrianglesOnCentresAndEdges)
{
  std::mt19937 locRandom(4711);
  auto locUniform = [&locRandom](float a, float b) { return std::uniform_real_distribution<float>(a, b)(locRandom); };
  auto locCentreNear = [](float v) { return CellCentre((int)(v / locCell)); };
  std::vector<Tri> locTriangles;
  for (int by = 0; by < 16; ++by)
  {
    for (int bx = 0; bx < 16; ++bx)
    {
      const float x0 = bx * 96.0f + 3.0f, z0 = by * 96.0f + 3.0f, x1 = x0 + 90.0f, z1 = z0 + 90.0f;
      KC_Vector2f a(locUniform(x0, x1), locUniform(z0, z1)), b(locUniform(x0, x1), locUniform(z0, z1)),
        c(locUniform(x0, x1), locUniform(z0, z1));
      switch ((bx + by * 16) % 5)
      {
      case 0:  // corners on cell centres
        a = KC_Vector2f(locCentreNear(a.x), locCentreNear(a.y));
        b = KC_Vector2f(locCentreNear(b.x), locCentreNear(b.y));
        c = KC_Vector2f(locCentreNear(c.x), locCentreNear(c.y));
        break;
      case 1:  // an edge along a row of centres
        a = KC_Vector2f(x0 + 2.0f, locCentreNear(z0 + 40.0f));
        b = KC_Vector2f(x1 - 2.0f, a.y);
        break;
      case 2:  // an edge along a column of centres
        a = KC_Vector2f(locCentreNear(x0 + 40.0f), z0 + 2.0f);
        b = KC_Vector2f(a.x, z1 - 2.0f);
        break;
      case 3:  // a sliver
        a = KC_Vector2f(x0, z0);
        b = KC_Vector2f(x1, z1);
        c = KC_Vector2f(x0 + 45.0f, z0 + 45.0f + locCell * 0.3f);
        break;
      default:
        break;
      }
      if (ZAVO_NavGeometry::Orient(a, b, c) == 0.0)
        continue;
      locTriangles.push_back(Tri{a, b, c});
    }
  }
  WriteMeshes({locTriangles, locTriangles, locTriangles});
  std::vector<uint8_t> locGrid(513 * 513);
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    SY_CAI_TerrainData::FillPassabilityGrid(&myArea, locGrid.data(), 513, locCell, locCell, t);
    int locDiffering = 0, locOpen = 0;
    for (int i = 0; i < 513 * 513; ++i)
    {
      const KC_Vector3f locCentre(CellCentre(i % 513), 0.0f, CellCentre(i / 513));
      locDiffering += locGrid[i] != (SY_CAI_PlayArea::IsBlocked(&myArea, locCentre, t) ? 0 : 1);
      locOpen += locGrid[i];
    }
    EXPECT_EQ(locDiffering, 0) << t;
    // The triangles block a good share of the play area for the first three types.
    if (t < 3)
    {
      EXPECT_LT(locOpen, 220000) << t;
    }
  }
}

TEST(SY_CAI_TerrainData, CellHelpers)
{
  EXPECT_EQ(SY_CAI_TerrainData::CellToWorld(0).x, 1.5f);
  EXPECT_EQ(SY_CAI_TerrainData::CellToWorld(2 * 513 + 5).x, 16.5f);
  EXPECT_EQ(SY_CAI_TerrainData::CellToWorld(2 * 513 + 5).y, 7.5f);
  struct Near
  {
    int a, b;
    bool myNear;
  } locNear[] = {{0, 3, true},
                 {0, 4, false},
                 {0, 3 * 513 + 3, true},
                 {0, 4 * 513, false},
                 {513 * 10 + 10, 513 * 7 + 7, true}};
  for (const Near& n : locNear)
    EXPECT_EQ(SY_CAI_TerrainData::AreCellsNear(n.a, n.b), n.myNear) << n.a << " " << n.b;
  int x = 128, z = 255;
  SY_CAI_TerrainData::DeployCellToMapCell(x, z);
  EXPECT_EQ(x, 256);
  EXPECT_EQ(z, 510);
}

TEST(SY_CAI_TerrainData, TriangleAndSquareEdgesBelongToThem)
{
  const KC_Vector2f p(0, 0), q(4, 0), r(0, 4);
  struct Case
  {
    float x, z;
    bool myInside;
  } locCases[] = {
    {1, 1, true},     // inside
    {0, 2, true},     // u = 0
    {2, 0, true},     // v = 0
    {2, 2, true},     // u + v = 1
    {0, 0, true},     // a corner
    {3, 3, false},    // beyond the long edge
    {-0.01f, 1, false},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(SY_CAI_TerrainData::IsInTriangle(p, q, r, c.x, c.z), c.myInside) << c.x << " " << c.z;
  // A degenerate triangle holds nothing, not even its own points.
  EXPECT_FALSE(SY_CAI_TerrainData::IsInTriangle(p, q, KC_Vector2f(8, 0), 2, 0));
  const SY_CAI_BuildingSquare s = Square(3, 10, 10, 20, 20);
  for (KC_Vector2f locEdge : {KC_Vector2f(10, 15), KC_Vector2f(20, 15), KC_Vector2f(15, 10), KC_Vector2f(15, 20),
                              KC_Vector2f(15, 15)})
    EXPECT_TRUE(SY_CAI_TerrainData::SquareContains(s, locEdge.x, locEdge.y)) << locEdge.x << " " << locEdge.y;
  EXPECT_FALSE(SY_CAI_TerrainData::SquareContains(s, 20.01f, 15));
}

TEST(SY_CAI_TerrainData, RegionsAreNumberedInRasterOrderWithoutWrapping)
{
  std::vector<uint8_t> locGrid(SY_CAI_TerrainData::FINE_CELLS, 0);
  std::vector<uint16_t> locIds(SY_CAI_TerrainData::FINE_CELLS, 7);
  // Row 0 ends in a passable cell (column 512); row 1 starts with one: two
  // regions, not one. A lone cell gets an id of its own; a U shape whose
  // arms start on row 3 is one region.
  locGrid[512] = 1;
  locGrid[513] = 1;
  locGrid[2 * 513 + 100] = 1;
  for (int r = 3; r <= 6; ++r)
  {
    locGrid[r * 513 + 200] = 1;
    locGrid[r * 513 + 204] = 1;
  }
  for (int c = 200; c <= 204; ++c)
    locGrid[6 * 513 + c] = 1;
  EXPECT_EQ(SY_CAI_TerrainData::FillTerrainIds(locGrid.data(), locIds.data(), 1), 4);
  EXPECT_EQ(locIds[512], 1);
  EXPECT_EQ(locIds[513], 2);
  EXPECT_EQ(locIds[2 * 513 + 100], 3);
  EXPECT_EQ(locIds[3 * 513 + 204], 4);
  EXPECT_EQ(locIds[6 * 513 + 202], 4);
  EXPECT_EQ(locIds[0], 0);
  EXPECT_EQ(std::count(locGrid.begin(), locGrid.end(), 1), 0);

  // A checkerboard has 131,585 regions: the first 65,535 are numbered, the
  // rest keep 0, with one error.
  for (int i = 0; i < SY_CAI_TerrainData::FINE_CELLS; ++i)
    locGrid[i] = (uint8_t)(((i % 513) + (i / 513)) % 2 == 0);
  ZavDebugCapture locLog;
  EXPECT_EQ(SY_CAI_TerrainData::FillTerrainIds(locGrid.data(), locIds.data(), 2), 65535);
  EXPECT_EQ(locLog.CountErrors("more than 65535 passable regions"), 1);
  EXPECT_EQ(locIds[0], 1);
  EXPECT_EQ(locIds[2], 2);
  EXPECT_EQ(locIds[2 * 65534], 65535);
  EXPECT_EQ(locIds[2 * 65535], 0);
  EXPECT_EQ(*std::max_element(locIds.begin(), locIds.end()), 65535);
}

TEST_F(TerrainDataTest, WithoutMeshesOrMapOrListsNothingIsWritten)
{
  ZavDebugCapture locLog;
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(locLog.CountErrors("navigation meshes are not loaded"), 1);
  WriteMeshes({{}, {}, {}});
  {
    ZavAssertCatcher locCatcher;
    EXPECT_EQ(SY_CAI_TerrainData::Create(&myArea, 32, 64, "maps/test/analysis.nnn", "", nullptr, 513, nullptr,
                                         nullptr, &mySquares),
              nullptr);
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  EXPECT_EQ(SY_CAI_TerrainData::Create(&myArea, 0, 64, "maps/test/analysis.nnn", "", nullptr, 513, nullptr,
                                       &myBuildings, &mySquares),
            nullptr);
  EXPECT_EQ(locLog.CountErrors("grid resolutions 0 (influence)"), 1);
  EXPECT_FALSE(std::filesystem::exists("maps/test/analysis.nnn"));
}

TEST_F(TerrainDataTest, AnUnwritableAnalysisFileFailsAndLeavesTheOldOne)
{
  BuildFixture();
  std::filesystem::create_directories("maps/test/folder.nnn");
  ZavDebugCapture locLog;
  EXPECT_EQ(Create("maps/test/folder.nnn"), nullptr);
  EXPECT_EQ(locLog.CountErrors("Could not open AI Analysis file for write!"), 1);
  EXPECT_TRUE(std::filesystem::is_directory("maps/test/folder.nnn"));
}

namespace
{
// Runs the analysis while the process may write files of 1 MiB at most;
// exits 0 when it failed cleanly.
void locAnalyseWithShortDisk(SY_CAI_TerrainData* (*aCreate)(void*), void* aTest)
{
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit locLimit = {1 << 20, 1 << 20};
  setrlimit(RLIMIT_FSIZE, &locLimit);
  SY_CAI_TerrainData* locData = aCreate(aTest);
  std::_Exit(locData == nullptr ? 0 : 1);
}
}  // namespace

TEST_F(TerrainDataTest, AWriteFaultLeavesTheOldAnalysisAsItWas)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BuildFixture();
  const std::string locOld = "an older analysis";
  navtest::WriteAll("maps/test/analysis.nnn", locOld);
  auto locCreate = [](void* aTest) { return static_cast<TerrainDataTest*>(aTest)->Create(); };
  EXPECT_EXIT(locAnalyseWithShortDisk(locCreate, this), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(navtest::ReadAll("maps/test/analysis.nnn"), locOld);
  // Nothing is left beside it.
  int locFiles = 0;
  for (const auto& e : std::filesystem::directory_iterator("maps/test"))
    locFiles += e.path().filename().string().find("analysis") != std::string::npos ? 1 : 0;
  EXPECT_EQ(locFiles, 1);
  // The same analysis without the limit replaces it.
  SY_CAI_TerrainData* locData = Create();
  ASSERT_NE(locData, nullptr);
  delete locData;
  EXPECT_EQ(std::filesystem::file_size("maps/test/analysis.nnn"), SY_CAI_AnalysisFile::FileSize(32, 64, 2));
}

TEST(SY_CAI_TerrainData, TheLowestWeightedCellInsideThePlayfield)
{
  ExtentMap locMap(locExtent, locExtent);
  // Cells 0..6 of an 8 x 8 grid of 10-unit cells (playfield x 6 / 10).
  locMap.SetPlayfield({0, 0, 10, 10});
  std::vector<float> locFirst(17, 1.0f), locWeights(64, 0.0f);
  std::vector<uint16_t> locMarks(64, 9);
  SY_CAI_WeightedGrids locGrids = {8, 10.0f, 10.0f, locFirst.data(), locWeights.data(), locMarks.data()};
  KC_Vector3f locOut(-5.0f, -5.0f, -5.0f);
  EXPECT_EQ(SY_CAI_TerrainData::FindLowestWeightedCell(locGrids, locOut, 42), 0.0f);  // all 0
  EXPECT_EQ(locOut.x, -5.0f);
  struct Cell
  {
    int c, r;
    float myWeight;
    uint16_t myMark;
  } locCells[] = {
    {2, 3, 5.0f, 9},    // a candidate
    {4, 4, 2.0f, 9},    // the lowest, found first
    {5, 5, 2.0f, 9},    // tied, found later
    {1, 1, 1.0f, 8},    // marked 8 or below: never
    {6, 6, 0.5f, 42},   // the excluded id
    {7, 7, 0.1f, 9},    // beyond the playfield
  };
  for (const Cell& c : locCells)
  {
    locWeights[c.r * 8 + c.c] = c.myWeight;
    locMarks[c.r * 8 + c.c] = c.myMark;
  }
  EXPECT_EQ(SY_CAI_TerrainData::FindLowestWeightedCell(locGrids, locOut, 42), 36.0f);
  EXPECT_EQ(locOut.x, 45.0f);
  EXPECT_EQ(locOut.z, 45.0f);
  // The first grid scales the weights: cell 36 reads entry 9.
  locFirst[9] = 10.0f;
  EXPECT_EQ(SY_CAI_TerrainData::FindLowestWeightedCell(locGrids, locOut, 42), 45.0f);
}
