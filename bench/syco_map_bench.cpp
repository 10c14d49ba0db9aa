// The map's ground queries and derived maps on a 513 x 513 terrain: one
// million height and height-and-normal queries per iteration, segment hits,
// and the builds of the distance-to-water, sun-shadow and camera maps.
#include "syco_map.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
  // A map filled in memory with rolling hills and a sun.
  class BenchMap : public SYCO_Map
  {
  public:
    BenchMap()
    {
      const int n = 513;
      myHeightMap = new uint16_t[n * n];
      // The two waves add or take at most 9000 + 7000 around the base of 20000, so the heights lie
      // between 4000 and 36000 and the cast to uint16_t cannot wrap.
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
          myHeightMap[r * n + c] =
            (uint16_t)(20000.0 + 9000.0 * sin(c / 37.0) * cos(r / 53.0) + 7000.0 * sin((c + 2 * r) / 91.0));
      myHeightMapSize = SizeI{n, n};
      // The sample area counts the 513 samples, 1539 units at 3 units each; the world counts the
      // 512 cells between them, 1536 units.
      mySampleAreaSize = SizeF{n * 3.0f, n * 3.0f};
      myWorldSize = SizeF{(n - 1) * 3.0f, (n - 1) * 3.0f};
      // Needs the filled height array and myWorldSize, so it comes after both.
      myHierarchicalHeightMap.Init(myHeightMap, n, n, myWorldSize.x, myWorldSize.z);
      myWaterLevel = 30.0f;
      myLights = new Light[1];
      myNumLights = 1;
      myLights[0].myDirection = KC_Vector3f(0.6f, -0.6f, 0.3f).GetNormalized();
    }
  };

  // Built on the first call and then shared, so the benchmarks here measure one and the same
  // terrain. The reference is not const because the build benchmarks call the map's builders
  // through it.
  BenchMap& Map()
  {
    static BenchMap ourMap;
    return ourMap;
  }

  // Query positions as a flat list, x at even and z at odd indices, filled once. The fixed seed
  // gives the same million points in every run.
  const std::vector<float>& Points()
  {
    static std::vector<float> ourPoints;
    if (ourPoints.empty())
    {
      uint32_t locState = 12345;
      for (int i = 0; i < 2 * 1000000; ++i)
      {
        locState = locState * 214013u + 2531011u;
        // Bits 8 to 23 of the state give 0 to 65535, scaled to at most 1535.98, which stays inside
        // the 1536 wide world. The first state, 2644521496, gives 41010 and so x = 961.17.
        ourPoints.push_back((float)((locState >> 8) & 0xFFFF) * (1536.0f / 65536.0f));
      }
    }
    return ourPoints;
  }
}

static void BM_GetY_Million(benchmark::State& aState)
{
  const std::vector<float>& p = Points();
  const SYCO_Map& m = Map();
  for (auto _ : aState)
  {
    float locSum = 0.0f;
    for (size_t i = 0; i < p.size(); i += 2)
      locSum += m.GetY(p[i], p[i + 1], false, true);
    benchmark::DoNotOptimize(locSum);
  }
  aState.SetItemsProcessed(aState.iterations() * 1000000);
}
BENCHMARK(BM_GetY_Million)->Unit(benchmark::kMillisecond);

static void BM_GetYAndNormal_Million(benchmark::State& aState)
{
  const std::vector<float>& p = Points();
  const SYCO_Map& m = Map();
  for (auto _ : aState)
  {
    float locSum = 0.0f;
    KC_Vector3f n;
    for (size_t i = 0; i < p.size(); i += 2)
    {
      locSum += m.GetYAndNormal(p[i], p[i + 1], &n, false, true);
      locSum += n.x;
    }
    benchmark::DoNotOptimize(locSum);
  }
  aState.SetItemsProcessed(aState.iterations() * 1000000);
}
BENCHMARK(BM_GetYAndNormal_Million)->Unit(benchmark::kMillisecond);

static void BM_IntersectSegment(benchmark::State& aState)
{
  const std::vector<float>& p = Points();
  const SYCO_Map& m = Map();
  size_t i = 0;
  for (auto _ : aState)
  {
    KC_Vector3f locHit;
    const KC_Vector3f s(p[i], 150.0f, p[i + 1]);
    const KC_Vector3f e(p[i] + 60.0f, -10.0f, p[i + 1] - 40.0f);
    benchmark::DoNotOptimize(m.IntersectSegment(s, e, SYCO_Map::INTERSECT_VISIBLE, locHit));
    // Steps by whole pairs and wraps at 1999998, an even number, so i stays even and i + 1 stays
    // inside the list.
    i = (i + 2) % (p.size() - 2);
  }
  aState.SetItemsProcessed(aState.iterations());
}
BENCHMARK(BM_IntersectSegment);

static void BM_BuildDistanceToWaterMap(benchmark::State& aState)
{
  for (auto _ : aState)
    Map().BuildDistanceToWaterMap();
}
BENCHMARK(BM_BuildDistanceToWaterMap)->Unit(benchmark::kMillisecond);

static void BM_BuildShadowHeightMap(benchmark::State& aState)
{
  for (auto _ : aState)
    Map().BuildShadowHeightMap();
}
BENCHMARK(BM_BuildShadowHeightMap)->Unit(benchmark::kMillisecond);

static void BM_BuildCameraHeightMaps(benchmark::State& aState)
{
  for (auto _ : aState)
    Map().BuildCameraHeightMaps();
}
BENCHMARK(BM_BuildCameraHeightMaps)->Unit(benchmark::kMillisecond);
