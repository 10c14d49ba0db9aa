// The terrain's two heavy steps on the record device over a 513 x 513 hill:
// the height-edit rebuild of the editor modes (every tile's vertices and grid
// levels) beside a plain loop writing the same vertex bytes, and the export of
// the whole terrain LOD file beside meshoptimizer's simplifier cutting every
// tile to the same two budgets (built where Debian's libmeshoptimizer-dev is).
#include "map_renderer.h"

#include "kc_imagefactory.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "syco_map.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#ifdef ZAV_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
  class BenchRender : public KR_RenderD3D10
  {
  public:
    static BenchRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      BenchRender* locRender = new BenchRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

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
  for (auto _ : aState)
  {
    if (!t.myRenderer->Editors_SaveLodsToDisk(locPath.c_str()))
      aState.SkipWithError("the export failed");
  }
}
// Real time; the CPU column is the whole process's (every worker).
BENCHMARK(BM_LodExport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(2);

#ifdef ZAV_HAVE_MESHOPTIMIZER
// meshoptimizer's edge-collapse simplifier on the same 70 grids, to the
// first budget of each level.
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
  std::vector<unsigned int> locGrid, locOut;
  size_t locKept = 0;
  for (auto _ : aState)
  {
    for (const MapRendererTile* n : locNodes)
    {
      const int d = n->myLodDimension[0], locVerts = d * d;
      locGrid.clear();
      for (int row = 0; row < d - 1; ++row)
        for (int col = 0; col < d - 1; ++col)
        {
          const unsigned i = unsigned(row * d + col);
          locGrid.insert(locGrid.end(), {i, i + unsigned(d) + 1, i + 1, i, i + unsigned(d), i + unsigned(d) + 1});
        }
      locOut.resize(locGrid.size());
      const float locRatios[2] = {d == 65 ? 0.3f : 0.36f, d == 65 ? 0.1f : 0.125f};
      for (float locRatio : locRatios)
      {
        // A target of triangles for the kept vertices (about two a vertex).
        const size_t locTarget = size_t(float(locVerts) * locRatio) * 6;
        locKept += meshopt_simplify(locOut.data(), locGrid.data(), locGrid.size(), &n->myLodVerts[0][0].myX,
                                    size_t(locVerts), sizeof(MapRendererVertex), locTarget, 0.05f, 0, nullptr);
      }
    }
    benchmark::DoNotOptimize(locKept);
  }
}
BENCHMARK(BM_MeshoptimizerPerTile)->Unit(benchmark::kMillisecond);
#endif
