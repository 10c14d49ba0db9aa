/*
 * Builds mesh files with the real builder in a temporary map folder, lets the navmesh manager load
 * them, and checks its passability tests, line tests, path searches, forest queries and blocking
 * circles. The manager is a singleton: Create loads a folder, GetInstance gives the same object,
 * and Destroy ends it, so the tests share one process-wide state that has to be torn down between
 * them. Paths are relative, so the fixture changes the working folder before anything is built or
 * loaded. Changed meshes are judged twice, in memory by CheckMesh and, from written files, by an
 * outside checker script.
 */
#include "zavo_navmeshmanager.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "navmesh_maps.h"
#include "navmesh_testutil.h"
#include "zavai_path.h"
#include "zavo_hull.h"
#include "zavo_pathmanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace
{
// A map folder "maps/test/" below a fresh working folder, as the game has it.
class NavMeshManagerTest : public ::testing::Test
{
protected:
  // The old folder is saved before the switch so that TearDown can go back to it. From here on
  // "maps/test/" in Build and Create resolves inside the temporary folder.
  void SetUp() override
  {
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
    std::filesystem::create_directories("maps/test");
  }
  void TearDown() override
  {
    // This also runs when an ASSERT ended the test early, so no instance is left for the next one.
    // Tests that destroyed the manager themselves, or whose Create failed, arrive here with no
    // instance. myDir is destroyed after TearDown returns, when the process has already left that
    // folder.
    ZAVO_NavMeshManager::Destroy();
    std::filesystem::current_path(myOldFolder);
  }
  // Builds path files 1 and 2 of a flat map with a few buildings.
  void BuildMeshes(const std::vector<ZAVAI_ObstacleBox>& someBoxes)
  {
    navtest::TestMap locMap(513);
    ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(16, 16, false);
    for (const ZAVAI_ObstacleBox& b : someBoxes)
      locBoxes.Add(b);
    // File numbers start at 1 but path types at 0: file 1 is path type 0 and file 2, such as
    // test_path2.p3b, is path type 1. Both are built from the same terrain and boxes, so the two
    // types start with the same ground.
    for (int i = 1; i <= 2; ++i)
    {
      ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "maps/test/", "test");
      ASSERT_TRUE(b.Build(1, &locBoxes, nullptr, 0.0f, nullptr, i));
    }
  }
  // Writes the walkable and the blocking mesh of one path type and returns the checker's report on
  // the square from 0 to 1536, which is 512 cells of 3 units. The checker needs both files because
  // ground that neither covers is reported as uncovered. The relative names reach the same files
  // as myDir.File only while myDir is the current folder. EXPECT is used since gtest's ASSERT
  // needs a function returning void.
  std::string Check(int aPathType)
  {
    ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    EXPECT_TRUE(m->GetWalkableMesh(aPathType)->Write("check.p3f"));
    EXPECT_TRUE(m->GetBlockingMesh(aPathType)->Write("check.p3b"));
    return navtest::RunChecker(myDir.File("check.p3f"), myDir.File("check.p3b"), 0.0f, 0.0f, 1536.0f, 1536.0f,
                               myDir.File("report.json"));
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
};

// The corners go once around the outline, and callers give the smaller x and z first.
ZAVO_Hull Rectangle(float x0, float z0, float x1, float z1)
{
  return navtest::MakeHull({{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}});
}
}  // namespace

TEST_F(NavMeshManagerTest, AFolderWithoutMeshesGivesNoMeshesAndAnOpenForest)
{
  ASSERT_NE(ZAVO_NavMeshManager::Create("maps/test/"), nullptr);
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
  // Missing mesh files are no failure, unlike the damaged file of the next test: the manager
  // exists with zero path types. Without a forestmap.tga the map still has a side of 512, and the
  // point below, in cell (33, 33), reads as open.
  EXPECT_EQ(m->GetNumPathTypes(), 0);
  EXPECT_EQ(m->GetForestMapSize(), 512);
  EXPECT_FALSE(m->IsInForest(KC_Vector3f(100, 0, 100)));
}

TEST_F(NavMeshManagerTest, ADamagedMeshFileFailsTheLoad)
{
  BuildMeshes({});
  const std::string locGood = navtest::ReadAll("maps/test/test_path2.p3b");
  // Only the blocking file of path type 1 loses its last 5 bytes; the other files stay whole. One
  // bad file must therefore be enough to fail the whole load.
  navtest::WriteAll("maps/test/test_path2.p3b", locGood.substr(0, locGood.size() - 5));
  navtest::LogCapture locLog;
  EXPECT_EQ(ZAVO_NavMeshManager::Create("maps/test/"), nullptr);
  // A failed load must not leave a half-filled instance behind for later callers of GetInstance.
  EXPECT_EQ(ZAVO_NavMeshManager::GetInstance(), nullptr);
  EXPECT_EQ(locLog.CountErrors("is invalid"), 1);
  EXPECT_EQ(locLog.CountErrors("could not be loaded"), 1);
}

TEST_F(NavMeshManagerTest, LoadsTheWrittenMeshesAndFindsPathsAroundBuildings)
{
  // The box has half extents of 40 and no rotation, so it covers 728 to 808 on both axes.
  BuildMeshes({navtest::MakeBox(768.0f, 768.0f, 40.0f, 40.0f, 0.0f)});
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->GetNumPathTypes(), 2);
  // The playfield is set in cells while the queries below use units: 512 cells of 3 units end at
  // 1536.
  m->SetPlayfield(0, 0, 512, 512);
  EXPECT_FALSE(m->IsPassable(KC_Vector2f(768, 768), 0));
  // 700 is 28 units short of the building's side at 728.
  EXPECT_TRUE(m->IsPassable(KC_Vector2f(700, 768), 0));
  EXPECT_TRUE(m->IsLineFree(KC_Vector2f(100, 100), KC_Vector2f(200, 300), 0));
  // The line runs along z 768 and so passes through the building from x 728 to x 808, although
  // both of its ends are on free ground.
  EXPECT_FALSE(m->IsLineFree(KC_Vector2f(700, 768), KC_Vector2f(840, 768), 0));
  // Straight when free: the goal and the start.
  ZAVAI_Path* p = m->FindPath(KC_Vector2f(100, 100), KC_Vector2f(200, 300), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNumWaypoints(), 2);
  EXPECT_EQ(p->GetWaypoint(0), KC_Vector2f(100, 100));
  // FindPath hands the path over to its caller, who has to delete it.
  delete p;
  // Around the building: no leg of the path crosses it.
  p = m->FindPath(KC_Vector2f(700, 768), KC_Vector2f(840, 770), 0);
  ASSERT_NE(p, nullptr);
  // 0 is the result of a search that succeeded; the walled-off search in the next test has to
  // leave another value.
  EXPECT_EQ(m->GetLastSearchResult(), 0);
  EXPECT_GT(p->GetNumWaypoints(), 2);
  const ZAVO_Hull locBuilding = Rectangle(728.0f, 728.0f, 808.0f, 808.0f);
  for (int i = 0; i + 1 < p->GetNumWaypoints(); ++i)
    EXPECT_FALSE(locBuilding.CrossesSegment(p->GetWaypoint(i), p->GetWaypoint(i + 1))) << i;
  delete p;
  // The goal on the playfield's border is taken; beyond it, refused.
  p = m->FindPath(KC_Vector2f(700, 768), KC_Vector2f(1536.0f, 770.0f), 0);
  EXPECT_NE(p, nullptr);
  // EXPECT_NE lets the test go on with a null path, and deleting null does nothing.
  delete p;
  // The limit is inclusive: 512 * 3 = 1536 was accepted above, and a tenth of a unit more is
  // refused.
  EXPECT_EQ(m->FindPath(KC_Vector2f(700, 768), KC_Vector2f(1536.1f, 770.0f), 0), nullptr);
  // A goal inside the building has no path.
  EXPECT_EQ(m->FindPath(KC_Vector2f(700, 768), KC_Vector2f(768.0f, 768.0f), 0), nullptr);
}

TEST_F(NavMeshManagerTest, CutBlocksThePathsThroughABuildingAndAddOpensThemAgain)
{
  // This building is far from the route along x 768, so the first path is a straight line of two
  // waypoints.
  BuildMeshes({navtest::MakeBox(300.0f, 300.0f, 20.0f, 20.0f, 0.4f)});
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
  ASSERT_NE(m, nullptr);
  m->SetPlayfield(0, 0, 512, 512);
  // Both points lie on x 768, on either side of the wall that will fill z 740 to 760.
  const KC_Vector2f locFrom(768, 500), locTo(768, 1000);
  ZAVAI_Path* p = m->FindPath(locFrom, locTo, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNumWaypoints(), 2);
  delete p;

  // A wall across the whole map: no way from one side to the other.
  const ZAVO_Hull locWall = Rectangle(0.0f, 740.0f, 1536.0f, 760.0f);
  navtest::LogCapture locLog;
  EXPECT_TRUE(m->Cut(locWall, 0));
  // The capture began just before the cut, so exactly one message belongs to it.
  EXPECT_EQ(locLog.CountDebug("Cut took"), 1);
  EXPECT_FALSE(m->IsPassable(KC_Vector2f(768, 750), 0));
  EXPECT_FALSE(m->IsLineFree(locFrom, locTo, 0));
  EXPECT_EQ(m->FindPath(locFrom, locTo, 0), nullptr);
  EXPECT_NE(m->GetLastSearchResult(), 0);
  // Join gives an empty string when CheckMesh lists no faults. Comparing text rather than a count
  // puts the faults themselves into the failure message.
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(*m->GetWalkableMesh(0))), "");
  std::string locReport = Check(0);
  EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locReport;
  // The other path type is untouched.
  p = m->FindPath(locFrom, locTo, 1);
  EXPECT_NE(p, nullptr);
  delete p;

  // Taking the wall away opens the way again.
  EXPECT_TRUE(m->Add(locWall, 0));
  // The text has to match the manager's message letter for letter, "Addt" included.
  EXPECT_EQ(locLog.CountDebug("Addt took"), 1);
  EXPECT_TRUE(m->IsPassable(KC_Vector2f(768, 750), 0));
  EXPECT_TRUE(m->IsLineFree(locFrom, locTo, 0));
  p = m->FindPath(locFrom, locTo, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNumWaypoints(), 2);
  delete p;
  // IsPassable asks the manager, GetTriangle the walkable mesh itself; after the Add both must
  // know the ground again.
  EXPECT_NE(m->GetWalkableMesh(0)->GetTriangle(KC_Vector2f(768, 750)), nullptr);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(*m->GetWalkableMesh(0))), "");
  locReport = Check(0);
  EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locReport;

  // A building cut into open ground: paths go around it, and come straight
  // again once it is gone.
  const ZAVO_Hull locHouse = Rectangle(740.0f, 700.0f, 800.0f, 760.0f);
  // The house reaches from z 700 to 760 and overlaps the strip from 740 to 760 that was just
  // filled in, so this cut works on polygons that Add has changed. The straight route at x 768
  // runs through it, 28 units from its left side.
  EXPECT_TRUE(m->Cut(locHouse, 0));
  p = m->FindPath(locFrom, locTo, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->GetNumWaypoints(), 2);
  for (int i = 0; i + 1 < p->GetNumWaypoints(); ++i)
    EXPECT_FALSE(locHouse.CrossesSegment(p->GetWaypoint(i), p->GetWaypoint(i + 1))) << i;
  delete p;
  EXPECT_TRUE(m->Add(locHouse, 0));
  p = m->FindPath(locFrom, locTo, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNumWaypoints(), 2);
  delete p;
  locReport = Check(0);
  EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locReport;
}

TEST_F(NavMeshManagerTest, ForestQueriesReadTheForestMap)
{
  // The image factory has to exist before the image is made, and it is destroyed after the manager
  // at the end of the test.
  ASSERT_TRUE(KC_ImageFactory::Create());
  {
    std::vector<uint8_t> locForest(512 * 512, 0);
    // One byte per cell, row after row: cell (25, 10) is byte 10 * 512 + 25.
    auto at = [&](int x, int z) -> uint8_t& { return locForest[(size_t)z * 512 + x]; };
    at(0, 0) = 200;
    for (int x = 20; x < 30; ++x)
      at(x, 10) = 255;  // a dense belt across row 10
    at(50, 50) = 100;
    at(52, 50) = 100;  // only beside (50 + 2, 50): straight, not diagonal
    KC_Image* locImage = KC_Image::CreateImage(8, 512, 512, locForest.data());
    ASSERT_NE(locImage, nullptr);
    ASSERT_TRUE(locImage->Save("maps/test/forestmap.tga"));
    // The image goes while locForest still exists, so the pixel data outlives it.
    delete locImage;
  }
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->IsInForest(KC_Vector3f(1, 0, 1)));
  EXPECT_TRUE(m->IsInForest(KC_Vector3f(-0.1f, 0, 1)));   // truncation toward zero: cell 0
  EXPECT_FALSE(m->IsInForest(KC_Vector3f(-3.1f, 0, 1)));  // cell -1
  EXPECT_TRUE(m->IsSampleInForest(0));
  EXPECT_FALSE(m->IsSampleInForest(-1));
  // Samples are counted with 513 to a row, one more than the cells. 10 * 513 + 25 = 5155 is column
  // 25 of row 10, inside the belt; read with 512 to a row it would be column 35, which is open.
  EXPECT_TRUE(m->IsSampleInForest(10 * 513 + 25));
  EXPECT_EQ(m->GetDistanceToForest(KC_Vector3f(1, 0, 1)), 0);
  // INT_MAX means that no forest was found: the cells of value 100 on both sides of cell (51, 50)
  // do not count here, whereas the 200 in cell (0, 0) gave distance 0 above.
  EXPECT_EQ(m->GetDistanceToForest(KC_Vector3f(51 * 3 + 1, 0, 50 * 3 + 1)), INT_MAX);
  // Cell (24, 12) is two rows away from the belt in row 10, and the expected answer is 3, the
  // width of the one cell between them.
  EXPECT_EQ(m->GetDistanceToForest(KC_Vector3f(24 * 3 + 1, 0, 12 * 3 + 1)), 3);
  // Cell (25, 10) is forest itself, but the belt is one row thick, so rows 9 and 11 beside it are
  // open.
  EXPECT_TRUE(m->IsNextToOpenGround(KC_Vector3f(25 * 3 + 1, 0, 10 * 3 + 1)));
  // Open ground, the belt, open ground again: blocked; starting in it is not.
  EXPECT_TRUE(m->ForestBlocksLine(KC_Vector3f(25 * 3 + 1, 0, 5 * 3 + 1), KC_Vector3f(25 * 3 + 1, 0, 15 * 3 + 1)));
  EXPECT_FALSE(m->ForestBlocksLine(KC_Vector3f(25 * 3 + 1, 0, 10 * 3 + 1), KC_Vector3f(25 * 3 + 1, 0, 15 * 3 + 1)));
  // The same walk at column 40 misses the belt, which ends at column 29.
  EXPECT_FALSE(m->ForestBlocksLine(KC_Vector3f(40 * 3 + 1, 0, 5 * 3 + 1), KC_Vector3f(40 * 3 + 1, 0, 15 * 3 + 1)));
  // Clearing keeps the dense cells' neighbours at 64 and clears the rest.
  m->ClearForest(50 * 3 + 1.5f, 50 * 3 + 1.5f, 9.0f);
  // The circle is centred on cell (50, 50), at 50 * 3 + 1.5 = 151.5, and its radius of 9 units
  // spans 3 cells. The belt cell checked next is over 140 units away and keeps its value.
  EXPECT_EQ(m->GetForestMap()[50 * 512 + 50], 0);
  EXPECT_EQ(m->GetForestMap()[10 * 512 + 25], 255);
  ZAVO_NavMeshManager::Destroy();
  KC_ImageFactory::Destroy();
}

TEST_F(NavMeshManagerTest, ABridgeAddedAcrossALakeJoinsTheShores)
{
  navtest::TestMap locMap(513);
  // The lake is placed in cells: its centre at 256 is 768 in units, the point tested below.
  locMap.AddLake(256.0f, 256.0f, 60.0f, 10.0f);
  {
    // An empty box list, so the lake alone makes the gap. Only file 1 is built, which leaves path
    // type 0 as the one to use.
    ZAVAI_TriangleNavMeshBuilder::BoxList locNone(1, 1, false);
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "maps/test/", "test");
    ASSERT_TRUE(b.Build(1, &locNone, nullptr, 0.0f, nullptr, 1));
  }
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
  ASSERT_NE(m, nullptr);
  m->SetPlayfield(0, 0, 512, 512);
  EXPECT_FALSE(m->IsPassable(KC_Vector2f(768, 768), 0));
  // A bridge from shore to shore, reaching into the walkable ground.
  const ZAVO_Hull locBridge = Rectangle(520.0f, 760.0f, 1016.0f, 776.0f);
  // Here Add does not undo an earlier Cut: it makes ground where the builder had left none, and
  // has to join it to the polygons on both shores.
  EXPECT_TRUE(m->Add(locBridge, 0));
  EXPECT_TRUE(m->IsPassable(KC_Vector2f(768, 768), 0));
  EXPECT_NE(m->GetWalkableMesh(0)->GetTriangle(KC_Vector2f(768, 768)), nullptr);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(*m->GetWalkableMesh(0))), "");
  const std::string locReport = Check(0);
  EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locReport;
  // Across the bridge the search finds a way along it.
  ZAVAI_Path* p = m->FindPath(KC_Vector2f(530, 768), KC_Vector2f(1000, 768), 0);
  EXPECT_NE(p, nullptr);
  delete p;
}

TEST_F(NavMeshManagerTest, ObstaclesComeAndGoOnABusyMap)
{
  navtest::TestMap locMap(513);
  locMap.AddHills(8, 25.0f, 20.0f, 11);
  locMap.AddLake(300.0f, 200.0f, 70.0f, 8.0f);
  {
    ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(256, 256, false);
    for (const ZAVAI_ObstacleBox& b : navtest::MakeBuildings(locMap, 200, 3))
      locBoxes.Add(b);
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "maps/test/", "test");
    ASSERT_TRUE(b.Build(1, &locBoxes, nullptr, 0.0f, nullptr, 1));
  }
  // Random boxes, some overlapping each other, buildings or the lake; every
  // other one is taken away again, so some reopenings overlap walkable ground.
  for (unsigned locSeed : {77u, 8u})
  {
    // Each seed loads the files again. Cut and Add have changed only the loaded meshes, so the
    // second round starts from the ground as it was built.
    ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
    ASSERT_NE(m, nullptr);
    m->SetPlayfield(0, 0, 512, 512);
    unsigned s = locSeed;
    // A linear congruential generator on wrapping unsigned arithmetic. It takes 16 bits from the
    // middle of the state and divides by 65535, which gives values from 0 to 1 inclusive.
    auto locNext = [&]() {
      s = s * 1103515245u + 12345u;
      return (float)((s >> 8) & 0xFFFF) / 65535.0f;
    };
    std::vector<ZAVO_Hull> locPlaced;
    for (int k = 0; k < 40; ++k)
    {
      // Centres fall between 100 and 1436 and half extents between 5 and 25. A corner is thus at
      // most about 35.4 units from its centre, and no box comes near the map's border.
      const ZAVAI_ObstacleBox b = navtest::MakeBox(100.0f + locNext() * 1336.0f, 100.0f + locNext() * 1336.0f,
                                                   5.0f + locNext() * 20.0f, 5.0f + locNext() * 20.0f, locNext() * 6.28f);
      locPlaced.push_back(navtest::MakeHull({b.myCorners[0], b.myCorners[1], b.myCorners[2], b.myCorners[3]}));
      // ASSERT stops at the first bad step, since each later cut works on the mesh that this one
      // leaves.
      ASSERT_TRUE(m->Cut(locPlaced.back(), 0));
      ASSERT_EQ(navtest::Join(navtest::CheckMesh(*m->GetWalkableMesh(0))), "") << "cut " << k;
      const KC_Vector2f locCentre = locPlaced.back().GetCentre();
      EXPECT_FALSE(m->IsPassable(locCentre, 0)) << k;
      EXPECT_EQ(m->GetWalkableMesh(0)->GetTriangle(locCentre), nullptr) << k;
    }
    std::string locReport = Check(0);
    EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locSeed << ": " << locReport.substr(0, 2000);
    for (size_t k = 0; k < locPlaced.size(); k += 2)
    {
      ASSERT_TRUE(m->Add(locPlaced[k], 0));
      ASSERT_EQ(navtest::Join(navtest::CheckMesh(*m->GetWalkableMesh(0))), "") << "add " << k;
      // Add opens the whole hull whatever else lies there, so the centre must be passable even
      // where a box that stays, a building or the lake covers it too.
      EXPECT_TRUE(m->IsPassable(locPlaced[k].GetCentre(), 0)) << k;
      EXPECT_NE(m->GetWalkableMesh(0)->GetTriangle(locPlaced[k].GetCentre()), nullptr) << k;
    }
    locReport = Check(0);
    EXPECT_NE(locReport.find("\"problems\": []"), std::string::npos) << locSeed << ": " << locReport.substr(0, 2000);
    // The instance has to go before the next seed's Create.
    ZAVO_NavMeshManager::Destroy();
  }
}

TEST_F(NavMeshManagerTest, ThePathManagerCreatesPathsOnTheLoadedMeshes)
{
  BuildMeshes({navtest::MakeBox(768.0f, 768.0f, 40.0f, 40.0f, 0.0f)});
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
  ASSERT_NE(m, nullptr);
  m->SetPlayfield(0, 0, 512, 512);
  // It is given no mesh and works on the loaded manager. As a local it is gone before TearDown
  // destroys that manager.
  ZAVO_PathManager locPaths;
  const KC_Vector2f locFrom(700, 768), locTo(840, 770);
  const int locId = locPaths.CreatePath(locFrom, locTo, 0);
  ASSERT_GE(locId, 0);
  // The path still belongs to the path manager, so it is not deleted here, unlike a result of
  // FindPath.
  ZAVAI_Path* p = locPaths.GetPath(locId);
  ASSERT_NE(p, nullptr);
  ASSERT_GT(p->GetNumWaypoints(), 2);
  // It ends at the goal (a searched path leaves out the start, where the
  // unit stands); no leg crosses the building; its length is the sum of its
  // legs and more than the straight line.
  EXPECT_TRUE(p->GetWaypoint(p->GetNumWaypoints() - 1) == locTo);
  const ZAVO_Hull locBuilding = Rectangle(728.0f, 728.0f, 808.0f, 808.0f);
  double locLegs = 0.0;
  for (int i = 0; i + 1 < p->GetNumWaypoints(); ++i)
  {
    EXPECT_FALSE(locBuilding.CrossesSegment(p->GetWaypoint(i), p->GetWaypoint(i + 1))) << i;
    const KC_Vector2f d = p->GetWaypoint(i + 1) - p->GetWaypoint(i);
    locLegs += std::sqrt((double)d.x * d.x + (double)d.y * d.y);
  }
  EXPECT_NEAR(locPaths.GetPathLength(locId), locLegs, 1e-2);
  // The straight line from (700, 768) to (840, 770) is 140 by 2 units, about 140.01 long.
  EXPECT_GT(locLegs, std::hypot(140.0, 2.0));
  // A second path takes a new id; a goal inside the building none.
  EXPECT_EQ(locPaths.CreatePath(KC_Vector2f(100, 100), KC_Vector2f(200, 300), 0), locId + 1);
  EXPECT_EQ(locPaths.CreatePath(locFrom, KC_Vector2f(768.0f, 768.0f), 0), -1);
}

namespace
{
// The centres of the mesh's inactive triangles, as "x z" lines in the order
// of the given text (the model's file order may differ from the container's).
std::multiset<std::string> Lines(const std::string& aText)
{
  // A multiset ignores order but keeps duplicates, so two lists are equal only if they hold the
  // same lines equally often.
  std::multiset<std::string> locOut;
  std::istringstream locStream(aText);
  std::string locLine;
  while (std::getline(locStream, locLine))
    if (!locLine.empty())
      locOut.insert(locLine);
  return locOut;
}

std::multiset<std::string> InactiveCentres(ZAVO_Triangle_Container& aMesh)
{
  std::multiset<std::string> locOut;
  for (int i = 0; i < aMesh.GetTriangleCount(); ++i)
  {
    const ZAVO_EdgeTriangle* t = aMesh.GetTriangleAt(i);
    if (t->IsActive())
      continue;
    char locText[64];
    // These texts are compared with the checker's output as strings, so the four decimals and the
    // single space have to match it exactly. The vector's y is the map's z.
    std::snprintf(locText, sizeof(locText), "%.4f %.4f", t->GetCentre().x, t->GetCentre().y);
    locOut.insert(locText);
  }
  return locOut;
}

int InactiveCount(ZAVO_Triangle_Container& aMesh)
{
  int locCount = 0;
  for (int i = 0; i < aMesh.GetTriangleCount(); ++i)
    locCount += aMesh.GetTriangleAt(i)->IsActive() ? 0 : 1;
  return locCount;
}
}  // namespace

TEST_F(NavMeshManagerTest, BlockingCirclesBlockTheTrianglesWithTheirCentreInsideUntilTheClear)
{
  BuildMeshes({navtest::MakeBox(768.0f, 768.0f, 40.0f, 40.0f, 0.0f),
               navtest::MakeBox(300.0f, 900.0f, 30.0f, 20.0f, 0.3f)});
  ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::Create("maps/test/");
  ASSERT_NE(m, nullptr);
  m->SetPlayfield(0, 0, 512, 512);
  // Written before any circle is set: the first file is the model's input, and both are the
  // reference for the comparison after the clear.
  ASSERT_TRUE(m->GetWalkableMesh(0)->Write("before0.p3f"));
  ASSERT_TRUE(m->GetWalkableMesh(1)->Write("before1.p3f"));
  const KC_Vector2f locFrom(600, 300), locTo(600, 1200);
  ZAVAI_Path* p = m->FindPath(locFrom, locTo, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNumWaypoints(), 2);
  delete p;

  // Circles of path type 0; the model reads the mesh file on its own.
  struct Circle
  {
    float myRadius, myX, myZ;
  };
  // The first circle lies on the route at x 600. The last has radius 0, which must pass through
  // the manager and the model without failing.
  const Circle locCircles[] = {{150.0f, 600.0f, 750.0f}, {75.5f, 310.0f, 880.0f}, {0.0f, 1000.0f, 1000.0f}};
  std::multiset<std::string> locExpected;
  for (const Circle& c : locCircles)
  {
    m->AddBlockingCircle(c.myRadius, c.myX, c.myZ, 0);
    char locCommand[4096];
    std::snprintf(locCommand, sizeof(locCommand), "/usr/bin/python3 '%s' circle '%s' %.6f %.6f %.6f > '%s'",
                  navtest::CheckerScript().c_str(), myDir.File("before0.p3f").c_str(), c.myRadius, c.myX, c.myZ,
                  myDir.File("circle.txt").c_str());
    // The script reads the untouched mesh anew for each circle and knows nothing of earlier ones,
    // so a triangle in two circles is listed twice.
    ASSERT_EQ(std::system(locCommand), 0);
    for (const std::string& s : Lines(navtest::ReadAll(myDir.File("circle.txt"))))
      locExpected.insert(s);
  }
  // A triangle inside two circles is blocked once.
  std::set<std::string> locUnique(locExpected.begin(), locExpected.end());
  const std::multiset<std::string> locWanted(locUnique.begin(), locUnique.end());
  // Guards against a comparison of two nearly empty lists, which would prove little.
  EXPECT_GT(locWanted.size(), 5u);
  EXPECT_EQ(InactiveCentres(*m->GetWalkableMesh(0)), locWanted);
  // The other path type is untouched; air and unknown path types block
  // nothing and do not fail.
  EXPECT_EQ(InactiveCount(*m->GetWalkableMesh(1)), 0);
  m->AddBlockingCircle(500.0f, 768.0f, 768.0f, ZAVO_NavMeshManager::PATH_TYPE_AIR);
  // Only path types 0 and 1 are loaded, so 7 and -1 are out of range on either side.
  m->AddBlockingCircle(500.0f, 768.0f, 768.0f, 7);
  m->AddBlockingCircle(500.0f, 768.0f, 768.0f, -1);
  EXPECT_EQ(InactiveCount(*m->GetWalkableMesh(1)), 0);
  EXPECT_EQ(InactiveCentres(*m->GetWalkableMesh(0)), locWanted);

  // Path type 1 takes its own block.
  m->AddBlockingCircle(100.0f, 200.0f, 200.0f, 1);
  EXPECT_GT(InactiveCount(*m->GetWalkableMesh(1)), 0);

  // The clear lifts every block: the meshes are as they were, byte for byte.
  m->ClearBlockingCircles();
  EXPECT_EQ(InactiveCount(*m->GetWalkableMesh(0)), 0);
  EXPECT_EQ(InactiveCount(*m->GetWalkableMesh(1)), 0);
  ASSERT_TRUE(m->GetWalkableMesh(0)->Write("after0.p3f"));
  ASSERT_TRUE(m->GetWalkableMesh(1)->Write("after1.p3f"));
  // The file does not record which triangles are inactive, so the counts above test the flags,
  // while the bytes show that geometry and order are unchanged.
  EXPECT_EQ(navtest::ReadAll(myDir.File("after0.p3f")), navtest::ReadAll(myDir.File("before0.p3f")));
  EXPECT_EQ(navtest::ReadAll(myDir.File("after1.p3f")), navtest::ReadAll(myDir.File("before1.p3f")));
  p = m->FindPath(locFrom, locTo, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNumWaypoints(), 2);
  delete p;
}
