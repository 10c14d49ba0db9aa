// The AI terrain analysis on a 513-sample map with a few thousand blocking
// triangles per navigation mesh: the passability grids as the analysis
// fills them (each blocking polygon over its bounding box), as one mesh
// query a cell centre, and by a scanline rasteriser of the same triangles,
// which must give equal grids; and the whole analysis with its file.
#include "sy_cai_terraindata.h"

#include "kf_file.h"
#include "syco_map.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
// World width in the same units as the mesh coordinates. Split over 513 cells it gives a cell of
// about 2.994, and the centre of cell i lies at (i + 0.5) * locCell, so cell 0 has its centre at
// about 1.497.
const float locExtent = 1536.0f;
const float locCell = locExtent * (1.0f / 513.0f);
const int locSide = 513;
const int locTrianglesPerMesh = 3000;

class ExtentMap : public SYCO_Map
{
public:
  ExtentMap()
  {
    myWorldSize = SizeF{locExtent, locExtent};
    ourInstance = this;
  }
};

struct Triangle
{
  KC_Vector2f p[3];
};

// Builds the navigation files on disk, loads them through the manager and keeps a copy of the
// blocking triangles for the rasteriser. Member order matters: myMap sets ourInstance before
// myArea is constructed.
struct Scene
{
  Scene() : myArea(10.0f, 12.0f, 1520.0f, 1500.0f)
  {
    myFolder = std::filesystem::temp_directory_path() / "sy_cai_terraindata_bench";
    std::filesystem::create_directories(myFolder / "maps/bench");
    // The mesh and analysis paths are relative, so they resolve inside this folder only after the
    // working directory has changed.
    std::filesystem::current_path(myFolder);
    // The fixed seed repeats the same triangles on each run, which keeps timings comparable.
    std::mt19937 locRandom(39);
    std::uniform_real_distribution<float> locPlace(0.0f, locExtent), locSize(-12.0f, 12.0f);
    for (int m = 0; m < 3; ++m)
    {
      myTriangles.emplace_back();
      // Declared before the mesh that is given its address, so it is destroyed after that mesh.
      ZAVO_Edge_Container locEdges(true, 20);
      ZAVO_Triangle_Container locMesh(&locEdges, true, 5);
      for (int i = 0; i < locTrianglesPerMesh; ++i)
      {
        const KC_Vector2f c(locPlace(locRandom), locPlace(locRandom));
        // Two corners lie up to 12 units from c on each axis, so a triangle spans at most 24
        // units, about 8 cells. Near the border corners can fall outside the map, which is why
        // Rasterise clamps its rows and columns.
        Triangle t = {{c, c + KC_Vector2f(locSize(locRandom), locSize(locRandom)),
                       c + KC_Vector2f(locSize(locRandom), locSize(locRandom))}};
        ZAVO_Edge* e[3] = {locEdges.GetOrCreateEdge(t.p[0], t.p[1]), locEdges.GetOrCreateEdge(t.p[1], t.p[2]),
                           locEdges.GetOrCreateEdge(t.p[2], t.p[0])};
        new ZAVO_EdgePolygon(e, &locMesh, true);
        // Index m here matches the file bench_path(m + 1); ScanlineGrid relies on that pairing.
        myTriangles.back().push_back(t);
      }
      const std::string locBase = "maps/bench/bench_path" + std::to_string(m + 1);
      locMesh.Write((locBase + ".p3b").c_str());
      ZAVO_Edge_Container locOpenEdges(true, 20);
      ZAVO_Triangle_Container locOpen(&locOpenEdges, true, 5);
      // One triangle over half of the map square, with its right angle at the origin.
      ZAVO_Edge* e[3] = {locOpenEdges.GetOrCreateEdge({0, 0}, {locExtent, 0}),
                         locOpenEdges.GetOrCreateEdge({locExtent, 0}, {0, locExtent}),
                         locOpenEdges.GetOrCreateEdge({0, locExtent}, {0, 0})};
      new ZAVO_EdgePolygon(e, &locOpen, true);
      locOpen.Write((locBase + ".p3f").c_str());
    }
    // Must follow the loop, when the .p3b and .p3f files of all three meshes have been written and
    // closed off from further changes.
    ZAVO_NavMeshManager::Create("maps/bench/");
  }
  ~Scene()
  {
    ZAVO_NavMeshManager::Destroy();
    // Step out of the folder before deleting it, since the process would otherwise be standing in
    // a directory that is being removed.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(myFolder);
  }

  ExtentMap myMap;
  SY_CAI_PlayArea myArea;
  std::filesystem::path myFolder;
  std::vector<std::vector<Triangle>> myTriangles;
};

// Built on the first call and shared by the benchmarks. Each of them calls this before its timing
// loop, so the setup is not measured.
Scene& TheScene()
{
  static Scene ourScene;
  return ourScene;
}

// Marks the cells whose centres lie in the triangle, edges included, row by
// row from the span where the row's centre line crosses it.
void Rasterise(const Triangle& t, std::vector<uint8_t>& aGrid)
{
  const float locMinZ = std::min({t.p[0].y, t.p[1].y, t.p[2].y});
  const float locMaxZ = std::max({t.p[0].y, t.p[1].y, t.p[2].y});
  // The first row whose centre is not below the triangle, and next the last one not above it. For
  // z from 10 to 20, 10 / 2.994 - 0.5 = 2.84 rounds up to row 3 (centre 10.48), and 6.18 rounds
  // down to row 6 (centre 19.46).
  const int locRow0 = std::max(0, (int)std::ceil(locMinZ / locCell - 0.5f));
  const int locRow1 = std::min(locSide - 1, (int)std::floor(locMaxZ / locCell - 0.5f));
  for (int r = locRow0; r <= locRow1; ++r)
  {
    const float z = ((float)r + 0.5f) * locCell;
    // Starts as an inverted span, so the first crossing sets both ends.
    float x0 = 1e30f, x1 = -1e30f;
    for (int k = 0; k < 3; ++k)
    {
      const KC_Vector2f& a = t.p[k];
      const KC_Vector2f& b = t.p[(k + 1) % 3];
      // A level edge would divide by zero below. It counts only when it lies exactly on the centre
      // line, and then with both ends.
      if (a.y == b.y)
      {
        if (z == a.y)
        {
          x0 = std::min({x0, a.x, b.x});
          x1 = std::max({x1, a.x, b.x});
        }
        continue;
      }
      if (z < std::min(a.y, b.y) || z > std::max(a.y, b.y))
        continue;
      // Linear interpolation along the edge: from (4, 10) to (10, 22) at z 16 it gives 4 + 0.5 * 6
      // = 7. A triangle is convex, so the smallest and largest crossing bound the whole row.
      const float x = a.x + (z - a.y) / (b.y - a.y) * (b.x - a.x);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
    }
    // A span that falls between two centres marks nothing: x from 10 to 10.2 gives c0 = 3 and c1 =
    // 2, and the loop does not run.
    const int c0 = std::max(0, (int)std::ceil(x0 / locCell - 0.5f));
    const int c1 = std::min(locSide - 1, (int)std::floor(x1 / locCell - 0.5f));
    for (int c = c0; c <= c1; ++c)
      aGrid[r * locSide + c] = 0;
  }
}

// Starts with 1 inside the play area, limits included, and 0 outside, then lets the triangles
// clear cells. Overlaps do no harm because Rasterise only writes 0.
void ScanlineGrid(const Scene& aScene, int aPathType, std::vector<uint8_t>& aGrid)
{
  // Mesh index by path type: type 0 reads the triangles of bench_path2, type 1 those of
  // bench_path1, and type 3 has none, leaving just the play area limits.
  static const int ourContainers[4] = {1, 0, 2, -1};
  for (int r = 0; r < locSide; ++r)
  {
    for (int c = 0; c < locSide; ++c)
    {
      const float x = ((float)c + 0.5f) * locCell, z = ((float)r + 0.5f) * locCell;
      aGrid[r * locSide + c] = x >= aScene.myArea.myLowerX && x <= aScene.myArea.myUpperX &&
                               z >= aScene.myArea.myLowerZ && z <= aScene.myArea.myUpperZ;
    }
  }
  if (ourContainers[aPathType] >= 0)
    for (const Triangle& t : aScene.myTriangles[ourContainers[aPathType]])
      Rasterise(t, aGrid);
}

void BM_PassabilityGrids(benchmark::State& aState)
{
  Scene& s = TheScene();
  std::vector<uint8_t> locGrid(locSide * locSide), locOther(locSide * locSide);
  // Compared before the timing loop and summed over the four path types; 0 means that both methods
  // agree on every cell.
  int locDiffering = 0;
  for (int t = 0; t < 4; ++t)
  {
    SY_CAI_TerrainData::FillPassabilityGrid(&s.myArea, locGrid.data(), locSide, locCell, locCell, t);
    ScanlineGrid(s, t, locOther);
    for (int i = 0; i < locSide * locSide; ++i)
      locDiffering += locGrid[i] != locOther[i];
  }
  aState.counters["differing_cells"] = locDiffering;
  for (auto locUnused : aState)
  {
    for (int t = 0; t < 4; ++t)
      SY_CAI_TerrainData::FillPassabilityGrid(&s.myArea, locGrid.data(), locSide, locCell, locCell, t);
    benchmark::DoNotOptimize(locGrid.data());
  }
}
BENCHMARK(BM_PassabilityGrids)->Unit(benchmark::kMillisecond);

void BM_PassabilityGridsByCellQueries(benchmark::State& aState)
{
  Scene& s = TheScene();
  std::vector<uint8_t> locGrid(locSide * locSide);
  for (auto locUnused : aState)
  {
    // One iteration covers four grids, 1,052,676 queries. Index 514 is column 1, row 1. The result
    // is inverted because the grids hold 1 for passable.
    for (int t = 0; t < 4; ++t)
      for (int i = 0; i < locSide * locSide; ++i)
        locGrid[i] = SY_CAI_PlayArea::IsBlocked(
                       &s.myArea, KC_Vector3f(((float)(i % locSide) + 0.5f) * locCell, 0.0f,
                                              ((float)(i / locSide) + 0.5f) * locCell), t)
                       ? 0
                       : 1;
    benchmark::DoNotOptimize(locGrid.data());
  }
}
BENCHMARK(BM_PassabilityGridsByCellQueries)->Unit(benchmark::kMillisecond);

void BM_PassabilityGridsByScanlines(benchmark::State& aState)
{
  Scene& s = TheScene();
  std::vector<uint8_t> locGrid(locSide * locSide);
  for (auto locUnused : aState)
  {
    for (int t = 0; t < 4; ++t)
      ScanlineGrid(s, t, locGrid);
    benchmark::DoNotOptimize(locGrid.data());
  }
}
BENCHMARK(BM_PassabilityGridsByScanlines)->Unit(benchmark::kMillisecond);

void BM_WholeAnalysisWithItsFile(benchmark::State& aState)
{
  Scene& s = TheScene();
  KC_GrowingArray<SY_CAI_BuildingPositionInput> locBuildings(4, 4);
  KC_GrowingArray<SY_CAI_BuildingSquare> locSquares(4, 4);
  for (auto locUnused : aState)
  {
    SY_CAI_TerrainData* locData = SY_CAI_TerrainData::Create(&s.myArea, 32, 64, "maps/bench/analysis.nnn", "",
                                                             nullptr, 513, nullptr, &locBuildings, &locSquares);
    if (!locData)
      aState.SkipWithError("the analysis failed");
    // Freed within the timed loop, so its cost is part of the result. After a failure the pointer
    // is null and the delete does nothing.
    delete locData;
  }
}
BENCHMARK(BM_WholeAnalysisWithItsFile)->Unit(benchmark::kMillisecond);
}  // namespace
