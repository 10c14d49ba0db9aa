// The terrain's two heavy steps on the record device over a 513 x 513 hill:
// the height-edit rebuild of the editor modes (every tile's vertices and grid
// levels) beside a plain loop writing the same vertex bytes, and the export of
// the whole terrain LOD file beside meshoptimizer's simplifier cutting every
// tile to the same two budgets, ordering the levels for the vertex cache and
// writing them, on the same number of threads (built where Debian's
// libmeshoptimizer-dev is).
#include "map_renderer.h"

#include "kc_imagefactory.h"
#include "kr_expvariabletable.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"
#include "syco_map.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#ifdef ZAV_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
  class BenchGameMap : public SYCO_Map
  {
  public:
    BenchGameMap() { ourInstance = this; }
    ~BenchGameMap() override { ourInstance = nullptr; }
  };

  std::vector<uint16_t> locHill()
  {
    std::vector<uint16_t> locHeights(513 * 513);
    for (int z = 0; z < 513; ++z)
      for (int x = 0; x < 513; ++x)
      {
        const double d2 = double((x - 256) * (x - 256) + (z - 256) * (z - 256));
        locHeights[size_t(z) * 513 + size_t(x)] = uint16_t(std::lround((10.0 + 60.0 * exp(-d2 / 12800.0)) * 512.0));
      }
    return locHeights;
  }

  // One renderer, game map and terrain for the whole program, in an editor mode.
  struct Terrain
  {
    Terrain()
    {
      myFolder = std::filesystem::temp_directory_path() / ("map_renderer_lods_bench_" + std::to_string(getpid()));
      std::filesystem::create_directories(myFolder);
      const std::string locRaw = (myFolder / "HeightMap.raw").string();
      const std::vector<uint16_t> locHeights = locHill();
      std::ofstream(locRaw, std::ios::binary)
        .write(reinterpret_cast<const char*>(locHeights.data()), std::streamsize(locHeights.size() * 2));
      myGameMap = new BenchGameMap();
      myGameMap->LoadHeightMap(locRaw.c_str());
      KC_ImageFactory::Create();
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      BenchRender* locRender = BenchRender::Make();
      locRender->CreateD3D(nullptr);
      locRender->Init(locSettings);
      MapRendererLoadSettings s;
      s.myMode = MapRenderer::MODE_EDITOR_LOWEND;
      s.myTilesWithSubTiles.Add(27);
      s.myTilesWithSubTiles.Add(36);
      // The surfaces are not there: Load stops after the tiles are built.
      MapRenderer::Create(s);
      myRenderer = MapRenderer::GetInstance();
    }
    std::filesystem::path myFolder;
    BenchGameMap* myGameMap = nullptr;
    MapRenderer* myRenderer = nullptr;
  };

  Terrain& locTerrain()
  {
    static Terrain* ourTerrain = new Terrain();
    return *ourTerrain;
  }
}

// The editor's rebuild after a height edit: positions and grid levels of
// every tile (and sub-tile).
static void BM_HeightEditRebuild(benchmark::State& aState)
{
  MapRenderer* r = locTerrain().myRenderer;
  if (!r || !r->myTiles)
  {
    aState.SkipWithError("no terrain");
    return;
  }
  for (auto _ : aState)
  {
    r->UpdateHeightmap(nullptr, nullptr, nullptr, true, false);
    benchmark::DoNotOptimize(r->myTiles[0].myLodVerts[2]);
  }
}
BENCHMARK(BM_HeightEditRebuild)->Unit(benchmark::kMillisecond);

// The same vertex bytes written by a plain loop: every 36-byte vertex of the
// 64 tiles' 65 x 65, 33 x 33 and 17 x 17 grids copied from a grid of
// vertices, with its position and uv from the heights.
static void BM_PlainVertexLoop(benchmark::State& aState)
{
  const std::vector<uint16_t> locHeights = locHill();
  std::vector<MapRendererVertex> locGrid(513 * 513);
  memset(static_cast<void*>(locGrid.data()), 0, locGrid.size() * sizeof(MapRendererVertex));
  std::vector<MapRendererVertex> locOut(64 * (65 * 65 + 33 * 33 + 17 * 17));
  for (auto _ : aState)
  {
    MapRendererVertex* v = locOut.data();
    for (int t = 0; t < 64; ++t)
    {
      const int c0 = (t % 8) * 64, r0 = (t / 8) * 64;
      for (int step : {1, 2, 4})
        for (int r = 0; r <= 64; r += step)
          for (int c = 0; c <= 64; c += step, ++v)
          {
            const size_t g = size_t(r0 + r) * 513 + size_t(c0 + c);
            *v = locGrid[g];
            v->myX = 3.0f * float(c0 + c);
            v->myY = float(locHeights[g]) / 512.0f;
            v->myZ = 3.0f * float(r0 + r);
            v->myU = float(c) / 64.0f;
            v->myV = float(r) / 64.0f;
          }
    }
    benchmark::DoNotOptimize(locOut.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMillisecond);

// The thread counts both sides are measured at: one, and the export's own
// default; the machine's processors cap both alike.
int locThreads(int aWanted)
{
  const int locHave = int(std::thread::hardware_concurrency());
  return aWanted < locHave || locHave < 1 ? aWanted : locHave;
}

// The whole terrain LOD file: 62 tiles and 8 sub-tiles reduced, written.
static void BM_LodExport(benchmark::State& aState)
{
  Terrain& t = locTerrain();
  if (!t.myRenderer || !t.myRenderer->myTiles)
  {
    aState.SkipWithError("no terrain");
    return;
  }
  const std::string locPath = (t.myFolder / "heightmaplods.dat").string();
  const int locKeptThreads = MapRenderer::ourLodExportThreads;
  MapRenderer::ourLodExportThreads = int(aState.range(0));
  for (auto _ : aState)
  {
    if (!t.myRenderer->Editors_SaveLodsToDisk(locPath.c_str()))
      aState.SkipWithError("the export failed");
  }
  MapRenderer::ourLodExportThreads = locKeptThreads;
  aState.counters["threads"] = locThreads(int(aState.range(0)));
}
// Real time; the CPU column is the whole process's (every worker).
BENCHMARK(BM_LodExport)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(2);

#ifdef ZAV_HAVE_MESHOPTIMIZER
// The full list of a grid of aSide x aSide vertices: two triangles a cell.
size_t locGridIndexCount(int aSide)
{
  return size_t(aSide - 1) * size_t(aSide - 1) * 6;
}

// meshoptimizer on the same 70 grids and the same work as the export: each
// grid simplified to the two budgets of its levels, each level put in
// vertex-cache order, the nodes shared out over the same number of threads,
// and the same outputs written to a file in tile order: per node a vertex
// order in which level 2's vertices come first and level 1's next (so that
// each level's vertices are a prefix, as in the LOD file), and both levels'
// lists in that numbering with their index and vertex counts.
static void BM_MeshoptimizerPerTile(benchmark::State& aState)
{
  MapRenderer* r = locTerrain().myRenderer;
  if (!r || !r->myTiles)
  {
    aState.SkipWithError("no terrain");
    return;
  }
  std::vector<const MapRendererTile*> locNodes;
  for (int i = 0; i < 64; ++i)
  {
    if (!r->myTiles[i].myHasSubTiles)
      locNodes.push_back(&r->myTiles[i]);
    else
      for (const MapRendererTile* s : r->myTiles[i].mySubTiles)
        locNodes.push_back(s);
  }
  const std::string locPath = (locTerrain().myFolder / "meshoptimizer_lods.dat").string();
  const int locThreadCount = locThreads(int(aState.range(0)));
  std::vector<std::vector<unsigned int>> locLevels(locNodes.size() * 2);
  std::vector<std::vector<uint16_t>> locOrders(locNodes.size());
  std::vector<unsigned int> locLevelVerts(locNodes.size() * 2);
  auto locReduce = [&](size_t aNode) {
    const MapRendererTile* n = locNodes[aNode];
    const int d = n->myLodDimension[0], locVerts = d * d;
    std::vector<unsigned int> locGrid;
    for (int row = 0; row < d - 1; ++row)
      for (int col = 0; col < d - 1; ++col)
      {
        const unsigned i = unsigned(row * d + col);
        locGrid.insert(locGrid.end(), {i, i + unsigned(d) + 1, i + 1, i, i + unsigned(d), i + unsigned(d) + 1});
      }
    const float locRatios[2] = {d == 65 ? 0.3f : 0.36f, d == 65 ? 0.1f : 0.125f};
    for (int k = 0; k < 2; ++k)
    {
      // A target of triangles for the kept vertices (about two a vertex).
      const size_t locTarget = size_t(float(locVerts) * locRatios[k]) * 6;
      std::vector<unsigned int>& locOut = locLevels[aNode * 2 + size_t(k)];
      locOut.resize(locGrid.size());
      locOut.resize(meshopt_simplify(locOut.data(), locGrid.data(), locGrid.size(), &n->myLodVerts[0][0].myX,
                                     size_t(locVerts), sizeof(MapRendererVertex), locTarget, 0.05f, 0, nullptr));
      meshopt_optimizeVertexCache(locOut.data(), locOut.data(), locOut.size(), size_t(locVerts));
    }
    // The vertex order: level 2's vertices in first use, then level 1's,
    // then the rest; both lists renumbered into it.
    std::vector<uint16_t>& locOrder = locOrders[aNode];
    locOrder.assign(size_t(locVerts), uint16_t(0xFFFF));
    unsigned locNext = 0;
    for (int k = 1; k >= 0; --k)
    {
      for (unsigned int i : locLevels[aNode * 2 + size_t(k)])
        if (locOrder[i] == 0xFFFF)
          locOrder[i] = uint16_t(locNext++);
      locLevelVerts[aNode * 2 + size_t(k)] = locNext;
    }
    for (uint16_t& o : locOrder)
      if (o == 0xFFFF)
        o = uint16_t(locNext++);
    for (int k = 0; k < 2; ++k)
      for (unsigned int& i : locLevels[aNode * 2 + size_t(k)])
        i = locOrder[i];
  };
  size_t locKept = 0;
  for (auto _ : aState)
  {
    std::atomic<size_t> locNext(0);
    auto locWork = [&]() {
      for (size_t i = locNext++; i < locNodes.size(); i = locNext++)
        locReduce(i);
    };
    std::vector<std::thread> locWorkers;
    for (int i = 1; i < locThreadCount; ++i)
      locWorkers.emplace_back(locWork);
    locWork();
    for (std::thread& w : locWorkers)
      w.join();
    // The LOD file's sub-record layout: counts as two u16 halves of a u32.
    std::vector<uint16_t> locBytes;
    auto locPut32 = [&locBytes](size_t aValue) {
      locBytes.push_back(uint16_t(aValue & 0xFFFF));
      locBytes.push_back(uint16_t(aValue >> 16));
    };
    locKept = 0;
    for (size_t n = 0; n < locNodes.size(); ++n)
    {
      locPut32(locOrders[n].size());
      locPut32(locGridIndexCount(locNodes[n]->myLodDimension[0]));
      locBytes.insert(locBytes.end(), locOrders[n].begin(), locOrders[n].end());
      for (size_t k = 0; k < 2; ++k)
      {
        const std::vector<unsigned int>& l = locLevels[n * 2 + k];
        locPut32(l.size());
        locPut32(locLevelVerts[n * 2 + k]);
        locBytes.insert(locBytes.end(), l.begin(), l.end());
        locKept += l.size();
      }
    }
    std::ofstream(locPath, std::ios::binary).write(reinterpret_cast<const char*>(locBytes.data()),
                                                    std::streamsize(locBytes.size() * sizeof(uint16_t)));
    benchmark::DoNotOptimize(locKept);
  }
  aState.counters["indices"] = double(locKept);
  aState.counters["threads"] = locThreadCount;
}
BENCHMARK(BM_MeshoptimizerPerTile)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
#endif

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
