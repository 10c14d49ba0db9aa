// The match world without a map, meshes or analysis: the game clock, flat
// ground, no paths, no regions.
#include "sy_cai_matchworld.h"

#include "ki_time.h"
#include "sy_cai_unitfixture.h"
#include "zav_testutil.h"
#include "zavo_navmeshmanager.h"

#include "../sy_common/navmesh/navmesh_testutil.h"

#include <filesystem>

#include <gtest/gtest.h>

// A null match pointer is enough here: time comes from the global clock, and the remaining queries
// fall back to height 0, no path and terrain id 0.
TEST(SY_CAI_MatchWorld, WithoutAMatchTheGroundIsFlatAndThereIsNoPath)
{
  // The clock is a global shared with other tests, so its value is saved and put back once the one
  // read that depends on it is done.
  const float locOld = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 42.5f;
  SY_CAI_MatchWorld w(nullptr);
  EXPECT_EQ(w.GetTime(), 42.5f);
  KI_Time::ourCurrentTime = locOld;
  EXPECT_EQ(w.GetGroundHeight(10, 10), 0.0f);
  float locLength = -1;
  KC_Vector3f locLast;
  EXPECT_FALSE(w.FindPath(KC_Vector3f(1, 0, 1), KC_Vector3f(100, 0, 100), 0, locLength, locLast));
  EXPECT_EQ(w.GetTerrainId(KC_Vector3f(1, 0, 1), 0), 0);
  for (int i = 0; i < 100; ++i)
  {
    // The range is half-open: 0 may occur, 1 may not.
    const float r = w.GetRandom();
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 1.0f);
  }
}

TEST(SY_CAI_MatchWorld, PathDistancesAddTheWayToThePathsFirstPoint)
{
  ZavTempDir locDir;
  // The mesh paths below are relative, so the working directory must be the temporary one while
  // they are written and loaded.
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  std::filesystem::create_directories("maps/test");
  for (int i = 1; i <= 3; ++i)
  {
    navtest::Mesh locBlocking;
    navtest::Mesh locWalkable;
    // Two triangles sharing the diagonal (1536, 0) to (0, 1536) cover the whole square; the
    // blocking mesh stays empty.
    navtest::AddTriangle(locWalkable, {0, 0}, {1536, 0}, {0, 1536});
    navtest::AddTriangle(locWalkable, {1536, 0}, {1536, 1536}, {0, 1536});
    const std::string locBase = "maps/test/test_path" + std::to_string(i);
    ASSERT_TRUE(locBlocking.myPolygons.Write((locBase + ".p3b").c_str()));
    ASSERT_TRUE(locWalkable.myPolygons.Write((locBase + ".p3f").c_str()));
  }
  // The meshes have to be on disk before the manager is created from their folder.
  ASSERT_NE(ZAVO_NavMeshManager::Create("maps/test/"), nullptr);
  SY_CAI_MatchWorld w(nullptr);
  float locLength = 0;
  KC_Vector3f locLast;
  // The offsets are 300 in x and 400 in z, so the straight length is sqrt(90000 + 160000) = 500.
  ASSERT_TRUE(w.FindPath(KC_Vector3f(100, 0, 100), KC_Vector3f(400, 0, 500), 0, locLength, locLast));
  // Open ground: a straight path of 500 whose first point is the start.
  EXPECT_NEAR(locLength, 500.0f, 1e-2);
  EXPECT_NEAR(locLast.x, 100.0f, 1e-3);
  EXPECT_NEAR(locLast.z, 100.0f, 1e-3);

  SY_CAI_UnitFixture f;
  SY_CAI_BaseUnit::CreationData d = f.Data(5, f.TYPE_RIFLES, 1, 1, 0, 100);
  // The unit asks this world for its paths; declared earlier, the world outlives it.
  d.myWorld = &w;
  SY_CAI_BaseUnit u(d);
  u.SetPathClass(0);
  CAI_GrowingArray<KC_Vector3f> locTargets(1, 1);
  locTargets.Add(KC_Vector3f(400, 0, 500));
  SY_CAI_DistanceRequest locByPath;
  locByPath.myUsePathDistancesFlag = true;
  u.ComputeTargetDistances(locTargets, locByPath);
  // From (100, 100): 0 to the path's first point, then 500 along it.
  EXPECT_NEAR(u.GetDistance(0), 500.0f, 1e-2);
  // The manager is global state, so it is removed before the next test.
  ZAVO_NavMeshManager::Destroy();
  std::filesystem::current_path(locOld);
}
