// The scene the navigation benchmarks share: a 513 x 513 map with hills, a
// lake and 200 buildings, its walkable mesh loaded by the manager, and
// 10,000 trips between walkable points.
#pragma once

#include "../tests/zav/sy_common/navmesh/navmesh_maps.h"
#include "zavai_trianglenavmeshbuilder.h"
#include "zavo_edgetriangle.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace navbench
{
struct Scene
{
  Scene() : myMap(513)
  {
    myMap.AddHills(8, 25.0f, 20.0f, 11);
    myMap.AddLake(300.0f, 200.0f, 70.0f, 8.0f);
    myBoxes.Init(256, 256, false);
    for (const ZAVAI_ObstacleBox& b : navtest::MakeBuildings(myMap, 200, 3))
      myBoxes.Add(b);
    char locTemplate[] = "/tmp/zavnavbenchXXXXXX";
    myFolder = mkdtemp(locTemplate);
  }
  ~Scene() { std::filesystem::remove_all(myFolder); }
  navtest::TestMap myMap;
  ZAVAI_TriangleNavMeshBuilder::BoxList myBoxes;
  std::string myFolder;
};

inline Scene& GetScene()
{
  static Scene ourScene;
  return ourScene;
}

// The built map loaded by the manager, and 10,000 trips between walkable points.
struct Queries
{
  Queries()
  {
    Scene& s = GetScene();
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
    myManager->SetPlayfield(0, 0, 512, 512);
    unsigned r = 12345;
    auto locNext = [&]() {
      r = r * 1103515245u + 12345u;
      return 2.0f + (float)((r >> 8) & 0xFFFF) / 65535.0f * 1532.0f;
    };
    ZAVO_Triangle_Container* locMesh = myManager->GetWalkableMesh(0);
    while (myTrips.size() < 10000)
    {
      const KC_Vector2f a(locNext(), locNext()), b(locNext(), locNext());
      ZAVO_EdgeTriangle* pa = locMesh->GetTriangle(a);
      ZAVO_EdgeTriangle* pb = locMesh->GetTriangle(b);
      if (pa && pb)
      {
        myTrips.push_back({a, b});
        myPolygons.push_back({pa, pb});
      }
    }
  }
  ~Queries()
  {
    ZAVO_NavMeshManager::Destroy();
    std::filesystem::current_path(myOldFolder);
  }
  ZAVO_NavMeshManager* myManager;
  std::vector<std::pair<KC_Vector2f, KC_Vector2f>> myTrips;
  std::vector<std::pair<ZAVO_EdgeTriangle*, ZAVO_EdgeTriangle*>> myPolygons;
  std::filesystem::path myOldFolder;
};

inline Queries& GetQueries()
{
  static Queries ourQueries;
  return ourQueries;
}
}  // namespace navbench
