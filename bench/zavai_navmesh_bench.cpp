// Navigation meshes: the build of one path type for the shared 513 x 513 map
// with hills, a lake and its buildings (what each of the five builds of a map
// compile costs), and its 10,000 trips through the manager and through the
// search alone (the trips whose ends the mesh does not cover are skipped by
// the search and counted as "unplaced").
#include "zavai_navmesh_scene.h"
#include "zavai_astar.h"
#include "zavai_navmeshsearchdef.h"
#include "zavai_path.h"
#include "zavai_trianglenavmeshbuilder.h"
#include "zavo_edgetriangle.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using navbench::GetQueries;
using navbench::GetScene;
using navbench::Queries;
using navbench::Scene;


void BM_10000PathQueries(benchmark::State& aState)
{
  Queries& q = GetQueries();
  int locFound = 0;
  for (auto _ : aState)
  {
    locFound = 0;
    for (const auto& t : q.myTrips)
    {
      ZAVAI_Path* p = q.myManager->FindPath(t.first, t.second, 0);
      locFound += p ? 1 : 0;
      delete p;
    }
  }
  aState.counters["found"] = locFound;
  aState.counters["polygons"] = q.myManager->GetWalkableMesh(0)->GetTriangleCount();
}
BENCHMARK(BM_10000PathQueries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The search alone, for every trip (no straight-line shortcut).
void BM_10000SearchesOnly(benchmark::State& aState)
{
  Queries& q = GetQueries();
  ZAVAI_AStar* locSearch = ZAVAI_AStar::CreateInstance();
  ZAVO_Triangle_Container* locMesh = q.myManager->GetWalkableMesh(0);
  int locReached = 0;
  for (auto _ : aState)
  {
    locReached = 0;
    for (size_t i = 0; i < q.myTrips.size(); ++i)
    {
      if (!q.myPolygons[i].first || !q.myPolygons[i].second)
        continue;
      ZAVAI_Path p(0, 0);
      const ZAVAI_NavMeshSearchDef d(q.myTrips[i].second, q.myPolygons[i].second);
      locReached += locSearch->FindPath(d, locMesh, q.myPolygons[i].first, p) == 0 ? 1 : 0;
    }
  }
  ZAVAI_AStar::ReleaseInstance();
  aState.counters["reached"] = locReached;
  aState.counters["unplaced"] = q.myUnplaced;
}
BENCHMARK(BM_10000SearchesOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Last, so that the queries above run on meshes loaded before any build.
void BM_BuildHillsLakeAndBuildings(benchmark::State& aState)
{
  Scene& s = GetScene();
  const std::string locFolder = s.myFolder + "/";
  int locWalkable = 0, locBlocking = 0;
  for (auto _ : aState)
  {
    ZAVAI_TriangleNavMeshBuilder b(s.myMap.Terrain(), locFolder.c_str(), "bench");
    if (!b.Build(1, &s.myBoxes, nullptr, 0.0f, nullptr, 1))
      aState.SkipWithError("the meshes could not be written");
    locWalkable = b.GetWalkableContainer()->GetTriangleCount();
    locBlocking = b.GetBlockingContainer()->GetTriangleCount();
  }
  aState.counters["walkable"] = locWalkable;
  aState.counters["blocking"] = locBlocking;
  aState.counters["buildings"] = s.myBoxes.Count();
}
BENCHMARK(BM_BuildHillsLakeAndBuildings)->Unit(benchmark::kMillisecond)->MinTime(3.0);
}  // namespace
