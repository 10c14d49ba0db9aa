#include "zavai_trianglenavmeshbuilder.h"

#include "navmesh_maps.h"
#include "navmesh_testutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
double Seconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Built
{
  double myWalkableArea;
  double myBlockingArea;
};

Built BuildAndCheck(const navtest::TestMap& aMap, int aPathType, const std::vector<ZAVAI_ObstacleBox>& someBoxes,
                    const std::string& aLabel)
{
  ZavTempDir locDir;
  ZAVAI_TriangleNavMeshBuilder b(aMap.Terrain(), (locDir.Path() + "/").c_str(), "map");
  ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(16, 16, false);
  for (const ZAVAI_ObstacleBox& box : someBoxes)
    locBoxes.Add(box);
  const double t0 = Seconds();
  EXPECT_TRUE(b.Build(aPathType, &locBoxes, nullptr, 0.0f, nullptr, 1)) << aLabel;
  printf("%s: %.3f s, %d walkable, %d blocking\n", aLabel.c_str(), Seconds() - t0,
         b.GetWalkableContainer()->GetTriangleCount(), b.GetBlockingContainer()->GetTriangleCount());
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(*b.GetWalkableContainer())), "") << aLabel;
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(*b.GetBlockingContainer())), "") << aLabel;
  return Built{navtest::TotalArea(*b.GetWalkableContainer()), navtest::TotalArea(*b.GetBlockingContainer())};
}
}  // namespace

TEST(ZAVAI_TriangleNavMeshBuilder, FlatDryMapGivesTheMergedBaseGrid)
{
  navtest::TestMap locMap(513);
  const Built r = BuildAndCheck(locMap, 1, {}, "flat");
  EXPECT_NEAR(r.myWalkableArea, 1536.0 * 1536.0, 1.0);
  EXPECT_EQ(r.myBlockingArea, 0.0);
}

TEST(ZAVAI_TriangleNavMeshBuilder, Lake)
{
  navtest::TestMap locMap(513);
  locMap.AddLake(256.0f, 256.0f, 90.0f, 10.0f);
  BuildAndCheck(locMap, 1, {}, "lake");
}

TEST(ZAVAI_TriangleNavMeshBuilder, Hills)
{
  navtest::TestMap locMap(513);
  locMap.AddHills(12, 30.0f, 25.0f, 7);
  BuildAndCheck(locMap, 1, {}, "hills");
}

TEST(ZAVAI_TriangleNavMeshBuilder, Buildings)
{
  navtest::TestMap locMap(513);
  BuildAndCheck(locMap, 1, navtest::MakeBuildings(locMap, 200, 3), "buildings");
}
