// The scenes the navigation benchmarks share: maps of 257, 513 or 1025
// samples a side with hills and a lake, buildings on flat dry ground (200 asked
// for on 513 x 513, in proportion to the area elsewhere; the "buildings"
// counter says how many found a place), the walkable mesh loaded by the
// manager, and 10,000 trips between random points of the map.
#pragma once

#include "navmesh_maps.h"
#include "zavai_trianglenavmeshbuilder.h"
#include "zavo_edgetriangle.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace navbench
{
struct Scene
{
  explicit Scene(int aSamples) : myMap(aSamples), myBoxes(256, 256, false)
  {
    navtest::ShapeBenchmarkMap(myMap);
    myAsked = navtest::BenchmarkBuildingCount(aSamples);
    for (const ZAVAI_ObstacleBox& b : navtest::MakeBuildingsOnFlatGround(myMap, myAsked, 3))
      myBoxes.Add(b);
    char locTemplate[] = "/tmp/zavnavbenchXXXXXX";
    myFolder = mkdtemp(locTemplate);
  }
  ~Scene() { std::filesystem::remove_all(myFolder); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  navtest::TestMap myMap;
  ZAVAI_TriangleNavMeshBuilder::BoxList myBoxes;
  int myAsked = 0;
  std::string myFolder;
};

inline Scene& GetScene(int aSamples = 513)
{
  static std::map<int, std::unique_ptr<Scene>> ourScenes;
  std::unique_ptr<Scene>& s = ourScenes[aSamples];
  if (!s)
    s = std::make_unique<Scene>(aSamples);
  return *s;
}

// The built map loaded by the manager, and 10,000 trips between random points
// of the map (on land, in the water or in buildings alike). A trip whose ends
// our walkable mesh does not cover has no polygons (nullptr) and counts as
// unplaced; nothing is left out silently.
struct Queries
{
  explicit Queries(int aSamples) : mySamples(aSamples)
  {
    Scene& s = GetScene(aSamples);
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(s.myFolder);
    std::filesystem::create_directories("maps/bench");
    // The meshes are compiled in a child process and loaded here, as the
    // game loads what the editor compiled: the queries then run on a mesh
    // read into fresh memory, not into the pools a build has churned.
    const pid_t locChild = fork();
    if (locChild == 0)
    {
      ZAVAI_TriangleNavMeshBuilder b(s.myMap.Terrain(), "maps/bench/", "bench");
      _exit(b.Build(1, &s.myBoxes, nullptr, 0.0f, nullptr, 1) ? 0 : 1);
    }
    int locStatus = 1;
    if (locChild > 0)
      waitpid(locChild, &locStatus, 0);
    if (locChild < 0 || locStatus != 0)
    {
      ZAVAI_TriangleNavMeshBuilder b(s.myMap.Terrain(), "maps/bench/", "bench");
      b.Build(1, &s.myBoxes, nullptr, 0.0f, nullptr, 1);
    }
    myManager = ZAVO_NavMeshManager::Create("maps/bench/");
    myManager->SetPlayfield(0, 0, aSamples - 1, aSamples - 1);
    unsigned r = 12345;
    const float locSpan = s.myMap.WorldSize() - 4.0f;
    auto locNext = [&]() {
      r = r * 1103515245u + 12345u;
      return 2.0f + (float)((r >> 8) & 0xFFFF) / 65535.0f * locSpan;
    };
    ZAVO_Triangle_Container* locMesh = myManager->GetWalkableMesh(0);
    while (myTrips.size() < 10000)
    {
      const KC_Vector2f a(locNext(), locNext()), b(locNext(), locNext());
      ZAVO_EdgeTriangle* pa = locMesh->GetTriangle(a);
      ZAVO_EdgeTriangle* pb = locMesh->GetTriangle(b);
      myTrips.push_back({a, b});
      myPolygons.push_back({pa, pb});
      myUnplaced += (pa && pb) ? 0 : 1;
    }
  }
  ~Queries()
  {
    ZAVO_NavMeshManager::Destroy();
    std::filesystem::current_path(myOldFolder);
  }
  Queries(const Queries&) = delete;
  Queries& operator=(const Queries&) = delete;
  int mySamples;
  ZAVO_NavMeshManager* myManager;
  std::vector<std::pair<KC_Vector2f, KC_Vector2f>> myTrips;
  std::vector<std::pair<ZAVO_EdgeTriangle*, ZAVO_EdgeTriangle*>> myPolygons;
  int myUnplaced = 0;
  std::filesystem::path myOldFolder;
};

// The manager is a singleton: one map's queries are loaded at a time.
inline Queries& GetQueries(int aSamples = 513)
{
  static std::unique_ptr<Queries> ourQueries;
  if (!ourQueries || ourQueries->mySamples != aSamples)
  {
    ourQueries.reset();
    ourQueries = std::make_unique<Queries>(aSamples);
  }
  return *ourQueries;
}
}  // namespace navbench
