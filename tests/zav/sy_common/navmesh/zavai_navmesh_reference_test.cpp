// The written mesh files of fixed scenes, compared byte for byte with files
// kept beside this test: any change to the builder that changes a mesh, even
// by the order of its polygons, shows here. The reference files are written
// again (and the comparison skipped) when ZAV_WRITE_NAVMESH_REFERENCE is set;
// do that only for a change meant to alter the meshes.
#include "zavai_trianglenavmeshbuilder.h"

#include "navmesh_maps.h"
#include "navmesh_testutil.h"
#include "zavo_edge_container.h"
#include "zavo_edgetriangle.h"
#include "zavo_triangle_container.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using navtest::TestMap;

namespace
{
std::string ReferenceFolder()
{
  const std::string locHere = ZAV_SOURCE_FILE;
  const size_t locSlash = locHere.find_last_of('/');
  return (locSlash == std::string::npos ? std::string(".") : locHere.substr(0, locSlash)) + "/reference/";
}

ZAVAI_ObstacleCircle MakeCircle(float x, float z, float aRadius, bool aCuttingFlag)
{
  ZAVAI_ObstacleCircle c;
  c.myCentre = KC_Vector2f(x, z);
  c.myRadius = aRadius;
  c.myCutting = aCuttingFlag ? 1 : 0;
  for (int k = 0; k < 6; ++k)
    c.myConcerns[k] = 1;
  return c;
}

// Where two files first differ, or "" when they are equal.
std::string FirstDifference(const std::string& aWritten, const std::string& aReference)
{
  if (aWritten == aReference)
    return "";
  size_t i = 0;
  while (i < aWritten.size() && i < aReference.size() && aWritten[i] == aReference[i])
    ++i;
  return "first difference at byte " + std::to_string(i) + " (written " + std::to_string(aWritten.size()) +
         " bytes, reference " + std::to_string(aReference.size()) + " bytes)";
}

struct Scene
{
  const char* myName;
  int mySamples;
  int myPathType;
  std::function<void(TestMap&)> myShape;
  int myBuildings;
  // Buildings on flat dry ground (as the benchmarks place them), or on dry
  // ground only.
  bool myFlatGround;
  // Extra boxes and circles: a cutting bridge, circles that block and cut.
  bool myExtras;
};
}  // namespace

TEST(ZAVAI_NavMeshReference, WrittenMeshesMatchTheReferenceFilesByteForByte)
{
  const Scene locScenes[] = {
    // The scenes of the navigation benchmarks, and the scene they had before.
    {"bench257", 257, 1, navtest::ShapeBenchmarkMap, navtest::BenchmarkBuildingCount(257), true, false},
    {"bench513", 513, 1, navtest::ShapeBenchmarkMap, navtest::BenchmarkBuildingCount(513), true, false},
    {"bench1025", 1025, 1, navtest::ShapeBenchmarkMap, navtest::BenchmarkBuildingCount(1025), true, false},
    {"hills513", 513, 1,
     [](TestMap& m) {
       m.AddHills(8, 25.0f, 20.0f, 11);
       m.AddLake(300.0f, 200.0f, 70.0f, 8.0f);
     },
     200, false, false},
    {"small1", 257, 1,
     [](TestMap& m) {
       m.AddHills(6, 30.0f, 14.0f, 5);
       m.AddLake(128.0f, 100.0f, 40.0f, 8.0f);
     },
     60, false, true},
    {"small3", 257, 3,
     [](TestMap& m) {
       m.AddHills(6, 30.0f, 14.0f, 5);
       m.AddLake(128.0f, 100.0f, 40.0f, 8.0f);
     },
     60, false, true},
  };
  const bool locWrite = std::getenv("ZAV_WRITE_NAVMESH_REFERENCE") != nullptr;
  if (locWrite)
    std::filesystem::create_directories(ReferenceFolder());
  for (const Scene& s : locScenes)
  {
    ZavTempDir locDir;
    TestMap locMap(s.mySamples);
    s.myShape(locMap);
    ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(16, 64, false);
    const std::vector<ZAVAI_ObstacleBox> locPlaced = s.myFlatGround
                                                       ? navtest::MakeBuildingsOnFlatGround(locMap, s.myBuildings, 3)
                                                       : navtest::MakeBuildings(locMap, s.myBuildings, 3);
    for (const ZAVAI_ObstacleBox& b : locPlaced)
      locBoxes.Add(b);
    ZAVAI_TriangleNavMeshBuilder::CircleList locCircles(4, 4, false);
    if (s.myExtras)
    {
      // A bridge across the lake, a blocking tower and a cutting ring.
      locBoxes.Add(navtest::MakeBox(384.0f, 300.0f, 140.0f, 5.0f, 0.2f, true));
      locCircles.Add(MakeCircle(600.0f, 600.0f, 20.0f, false));
      locCircles.Add(MakeCircle(384.0f, 300.0f, 12.0f, true));
    }
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), (locDir.Path() + "/").c_str(), "map");
    ASSERT_TRUE(b.Build(s.myPathType, &locBoxes, s.myExtras ? &locCircles : nullptr, 0.0f, nullptr, 1)) << s.myName;
    for (const char* locExtension : {"p3f", "p3b"})
    {
      const std::string locWritten = ZavReadFile(locDir.File(std::string("map_path1.") + locExtension));
      ASSERT_FALSE(locWritten.empty()) << s.myName << " " << locExtension;
      const std::string locReference = ReferenceFolder() + s.myName + "." + locExtension;
      if (locWrite)
      {
        std::ofstream locOut(locReference, std::ios::binary | std::ios::trunc);
        locOut << locWritten;
        continue;
      }
      const std::string locExpected = ZavReadFile(locReference);
      ASSERT_FALSE(locExpected.empty()) << "no reference file " << locReference;
      EXPECT_EQ(FirstDifference(locWritten, locExpected), "") << s.myName << " " << locExtension;
    }
  }
}

// The widest scene is 3072 units wide, past the quadtree's usual region
// ((-1000, -1000) to (3000, 3000)). Cutting must find the polygons there
// (before, the walkable and blocking meshes overlapped where it did not),
// and the lookup must find every polygon of both meshes, and every point of
// the strip beyond 3000 in one of them.
TEST(ZAVAI_NavMeshReference, TheWidestMapIsCutAndFoundEverywhere)
{
  const std::string locWalkable = ReferenceFolder() + "bench1025.p3f";
  const std::string locBlocking = ReferenceFolder() + "bench1025.p3b";
  ZavTempDir locDir;
  const std::string locReport =
    navtest::RunChecker(locWalkable, locBlocking, 0.0f, 0.0f, 3072.0f, 3072.0f, locDir.File("report.json"));
  ASSERT_NE(locReport, "");
  EXPECT_EQ(locReport.find("overlap by"), std::string::npos) << locReport;
  navtest::Mesh w;
  navtest::Mesh b;
  ASSERT_TRUE(w.myPolygons.Read(locWalkable.c_str()));
  ASSERT_TRUE(b.myPolygons.Read(locBlocking.c_str()));
  int locBeyond = 0;
  for (ZAVO_Triangle_Container* c : {&w.myPolygons, &b.myPolygons})
  {
    for (int i = 0; i < c->GetTriangleCount(); ++i)
    {
      ZAVO_EdgeTriangle* p = c->GetTriangleAt(i);
      const KC_Vector2f locCentre = p->GetCentre();
      locBeyond += (locCentre.x > 3000.0f || locCentre.y > 3000.0f) ? 1 : 0;
      ZAVO_EdgeTriangle* locFound = c->GetTriangle(locCentre);
      ASSERT_NE(locFound, nullptr) << "polygon " << i << " at " << locCentre.x << " " << locCentre.y;
      EXPECT_TRUE(locFound->ContainsPoint(locCentre));
    }
  }
  EXPECT_GT(locBeyond, 50);
  int locMissing = 0;
  for (float x = 1.5f; x < 3072.0f; x += 6.0f)
  {
    for (float z = 2990.5f; z < 3072.0f; z += 6.0f)
    {
      for (const KC_Vector2f& p : {KC_Vector2f(x, z), KC_Vector2f(z, x)})
      {
        if (!w.myPolygons.GetTriangle(p) && !b.myPolygons.GetTriangle(p) && ++locMissing <= 5)
          ADD_FAILURE() << "nothing found at " << p.x << " " << p.y;
      }
    }
  }
  EXPECT_EQ(locMissing, 0);
}
