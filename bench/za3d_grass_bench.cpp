// Times expanding a million grass blades into their four vertices each (the
// corner and picture fields moved on, as every frame's drawing does), beside
// a plain copy of the same bytes into the same buffer. The expansion should
// stay within twice the copy.
#include "za3d_grass.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
  const int BLADES = 1000000;

  std::vector<ZA3D_GrassBlade> locBlades()
  {
    std::vector<ZA3D_GrassBlade> locOut;
    locOut.reserve(BLADES);
    for (int i = 0; i < BLADES; ++i)
      locOut.push_back(ZA3D_PackGrassBlade(float(i % 1500), 16.0f, float(i / 1500 % 1500), KC_Vector3f(0, 1, 0),
                                           32 + i % 224, i % 16));
    return locOut;
  }

  void BM_ExpandBlades(benchmark::State& aState)
  {
    const std::vector<ZA3D_GrassBlade> locIn = locBlades();
    std::vector<ZA3D_GrassBlade> locOut(size_t(BLADES) * 4);
    for (auto _ : aState)
    {
      ZA3D_GrassContainer::ExpandBlades(locIn.data(), BLADES, locOut.data());
      benchmark::DoNotOptimize(locOut.data());
      benchmark::ClobberMemory();
    }
    aState.SetBytesProcessed(int64_t(aState.iterations()) * int64_t(locOut.size() * sizeof(ZA3D_GrassBlade)));
  }
  BENCHMARK(BM_ExpandBlades)->Unit(benchmark::kMillisecond);

  // The same 64 MB written as four plain copies of each blade.
  void BM_PlainCopy(benchmark::State& aState)
  {
    const std::vector<ZA3D_GrassBlade> locIn = locBlades();
    std::vector<ZA3D_GrassBlade> locOut(size_t(BLADES) * 4);
    for (auto _ : aState)
    {
      for (int c = 0; c < 4; ++c)
        memcpy(locOut.data() + size_t(c) * BLADES, locIn.data(), size_t(BLADES) * sizeof(ZA3D_GrassBlade));
      benchmark::DoNotOptimize(locOut.data());
      benchmark::ClobberMemory();
    }
    aState.SetBytesProcessed(int64_t(aState.iterations()) * int64_t(locOut.size() * sizeof(ZA3D_GrassBlade)));
  }
  BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
}
