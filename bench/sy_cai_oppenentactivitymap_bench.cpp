// The commander AI's opponent activity map at 256 x 256 tiles with a few
// hundred active tiles: its city-block distance update (and the decay with
// it) beside a plain two-pass loop over an int grid, which must give the
// same distances. Goal: the map's update within 1.5 times the plain loop
// and under 1 ms.
#include "sy_cai_oppenentactivitymap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
const int locN = 256;

std::unique_ptr<SY_CAI_OpponentActivityMap> MakeMap()
{
  std::unique_ptr<SY_CAI_OpponentActivityMap> m(
    SY_CAI_OpponentActivityMap::Create(locN, 0.0f, nullptr, locN * 6.0f, locN * 6.0f));
  std::mt19937 locRandom(256);
  float* a = m->GetActivityGridForEditing();
  for (int i = 0; i < 300; ++i)
    a[locRandom() % (locN * locN)] = 1.0f + static_cast<float>(locRandom() % 5);
  return m;
}

// The reference: distances in int, neighbours looked up with bounds tests.
void PlainTwoPass(const float* someActivity, std::vector<int>& aDist)
{
  const int locBig = 1 << 30;
  for (int i = 0; i < locN * locN; ++i)
    aDist[i] = someActivity[i] > 0 ? 0 : locBig;
  for (int r = 0; r < locN; ++r)
    for (int c = 0; c < locN; ++c)
    {
      int& d = aDist[r * locN + c];
      if (c > 0 && aDist[r * locN + c - 1] + 1 < d)
        d = aDist[r * locN + c - 1] + 1;
      if (r > 0 && aDist[(r - 1) * locN + c] + 1 < d)
        d = aDist[(r - 1) * locN + c] + 1;
    }
  for (int r = locN - 1; r >= 0; --r)
    for (int c = locN - 1; c >= 0; --c)
    {
      int& d = aDist[r * locN + c];
      if (c < locN - 1 && aDist[r * locN + c + 1] + 1 < d)
        d = aDist[r * locN + c + 1] + 1;
      if (r < locN - 1 && aDist[(r + 1) * locN + c] + 1 < d)
        d = aDist[(r + 1) * locN + c] + 1;
    }
}

void CheckSame()
{
  auto m = MakeMap();
  m->UpdateDistances();
  std::vector<int> d(locN * locN);
  PlainTwoPass(m->GetActivityGrid(), d);
  for (int i = 0; i < locN * locN; ++i)
  {
    const int locExpected = d[i] > 65535 ? 65535 : d[i];
    if (m->GetActivityDistances()[i] != locExpected)
    {
      std::fprintf(stderr, "tile %d: %d, the plain loop %d\n", i, m->GetActivityDistances()[i], locExpected);
      std::abort();
    }
  }
}

void BM_ActivityMapDistances(benchmark::State& aState)
{
  CheckSame();
  auto m = MakeMap();
  for (auto _ : aState)
  {
    m->UpdateDistances();
    benchmark::DoNotOptimize(m->GetActivityDistances()[locN * locN / 2]);
  }
}
BENCHMARK(BM_ActivityMapDistances)->Unit(benchmark::kMicrosecond);

void BM_ActivityMapDecayAndDistances(benchmark::State& aState)
{
  // A decay rate of 0 keeps the activity, so every round does the same work.
  auto m = MakeMap();
  for (auto _ : aState)
  {
    m->DecayAndUpdateDistances();
    benchmark::DoNotOptimize(m->GetActivityDistances()[locN * locN / 2]);
  }
}
BENCHMARK(BM_ActivityMapDecayAndDistances)->Unit(benchmark::kMicrosecond);

void BM_PlainTwoPassLoop(benchmark::State& aState)
{
  auto m = MakeMap();
  std::vector<int> d(locN * locN);
  for (auto _ : aState)
  {
    PlainTwoPass(m->GetActivityGrid(), d);
    benchmark::DoNotOptimize(d[locN * locN / 2]);
  }
}
BENCHMARK(BM_PlainTwoPassLoop)->Unit(benchmark::kMicrosecond);
}
