// The balance diagnostics' distance work on a 512 x 512 map: the distance
// maps of both teams' starting areas and the straight and walking distances
// of 30 perimeter points, beside a plain two-pass chamfer transform with the
// same weights and a plain run of the same best-first search on a standard
// priority queue. Goal: each within 3x of its plain counterpart. The
// chamfer gives the very same values, and the plain search the very same
// walking distances (both checked once before timing); the walking sums are
// reported as counters beside Dijkstra's optimum of the same walks.
#include "distancemaps.h"

#include "kc_image.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <queue>
#include <random>
#include <vector>

namespace
{
  const int SIZE = 512;
  const int POINTS = 30;

  struct Fixture
  {
    std::unique_ptr<KC_Image> myMasks[2];
    std::unique_ptr<KC_Image> myPathMap;
    std::vector<float> myPointX, myPointZ;

    Fixture()
    {
      // Team 1 along the low-z edge, team 2 along the high-z edge, as the
      // horizontal starting zones are, with a few holes of blocked ground.
      for (int t = 0; t < 2; ++t)
      {
        myMasks[t].reset(KC_Image::CreateImage(32, SIZE, SIZE));
        unsigned char* p = myMasks[t]->GetData();
        for (int z = 0; z < SIZE; ++z)
          for (int x = 0; x < SIZE; ++x, p += 4)
          {
            const bool locBand = t == 0 ? z < SIZE / 10 : z >= SIZE - SIZE / 10;
            const bool locHole = ((x / 37) + (z / 23)) % 5 == 0;
            p[0] = p[1] = p[2] = p[3] = locBand && !locHole ? 255 : 0;
          }
      }
      std::mt19937 locRandom(17u);
      myPathMap.reset(KC_Image::CreateImage(8, SIZE, SIZE));
      unsigned char* q = myPathMap->GetData();
      for (int i = 0; i < SIZE * SIZE; ++i)
        q[i] = (locRandom() % 100u) < 12u ? 0 : 255;
      // Ridges across the map with a pass every 97 cells.
      for (int r = 1; r < 6; ++r)
        for (int x = 0; x < SIZE; ++x)
          if (x % 97 > 6)
            q[(r * SIZE / 6) * SIZE + x] = 0;
      for (int n = 0; n < POINTS; ++n)
      {
        myPointX.push_back((float)(100 + locRandom() % 1336u));
        myPointZ.push_back((float)(300 + locRandom() % 936u));
      }
    }
  };

  Fixture& TheFixture()
  {
    static Fixture locFixture;
    return locFixture;
  }

  std::unique_ptr<KC_Image> Copy(const KC_Image& anImage)
  {
    return std::unique_ptr<KC_Image>(KC_Image::CreateImage(anImage));
  }

  // The textbook transform: a forward pass with the half mask above and left,
  // a backward pass with the half mask below and right.
  std::vector<int32_t> TwoPassChamfer(const KC_Image& aMask)
  {
    const int w = (int)aMask.GetWidth(), h = (int)aMask.GetHeight();
    std::vector<int32_t> d((size_t)(w * h));
    for (int i = 0; i < w * h; ++i)
      d[(size_t)i] = aMask.GetData()[4 * i + 3] ? 0 : 0x7FFF;
    static const int FWD[8][3] = {{-1, 0, 128},  {-2, -1, 286}, {-1, -1, 181}, {0, -1, 128},
                                  {1, -1, 181},  {2, -1, 286},  {-1, -2, 286}, {1, -2, 286}};
    for (int locPass = 0; locPass < 2; ++locPass)
    {
      const int s = locPass == 0 ? 1 : -1;
      for (int n = 0; n < h; ++n)
      {
        const int z = locPass == 0 ? n : h - 1 - n;
        for (int m = 0; m < w; ++m)
        {
          const int x = locPass == 0 ? m : w - 1 - m;
          int32_t v = d[(size_t)(z * w + x)];
          for (const auto& o : FWD)
          {
            const int nx = x + s * o[0], nz = z + s * o[1];
            if (nx >= 0 && nz >= 0 && nx < w && nz < h && d[(size_t)(nz * w + nx)] + o[2] < v)
              v = d[(size_t)(nz * w + nx)] + o[2];
          }
          d[(size_t)(z * w + x)] = v;
        }
      }
    }
    return d;
  }

  // Shortest walk from the point's cell to any cell of the area, 8 neighbours.
  float HeapDijkstra(const KC_Image& aPath, const KC_Image& aDist, float anX, float aZ,
                     std::vector<float>& someCosts)
  {
    const int w = (int)aPath.GetWidth(), h = (int)aPath.GetHeight();
    const float locStep = 1536.0f / (float)w, locDiagonal = locStep * std::sqrt(2.0f);
    someCosts.assign((size_t)(w * h), INFINITY);
    typedef std::pair<float, int> Entry;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> locOpen;
    const int sx = (int)(anX * (float)w / 1536.0f), sz = (int)(aZ * (float)h / 1536.0f);
    someCosts[(size_t)(sz * w + sx)] = 0.0f;
    locOpen.emplace(0.0f, sz * w + sx);
    while (!locOpen.empty())
    {
      const Entry e = locOpen.top();
      locOpen.pop();
      if (e.first > someCosts[(size_t)e.second])
        continue;
      const int x = e.second % w, z = e.second / w;
      if (DistanceMaps::GetDistance(aDist, (float)x / (float)w * 1536.0f, (float)z / (float)h * 1536.0f) <= 0.0f)
        return e.first;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
        {
          const int nx = x + dx, nz = z + dz;
          if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= w || nz >= h || !aPath.GetPixelByte(nx, nz))
            continue;
          const float c = e.first + (dx && dz ? locDiagonal : locStep);
          if (c < someCosts[(size_t)(nz * w + nx)])
          {
            someCosts[(size_t)(nz * w + nx)] = c;
            locOpen.emplace(c, nz * w + nx);
          }
        }
    }
    return -1.0f;
  }

  // The diagnostics' own search written plainly: best first by f = g + h
  // with h the distance-map lookup, the newest first among equal f, a cell
  // marked when first discovered (so it keeps the cost of that discovery),
  // the start cell never marked, on a standard priority queue.
  float PlainFirstDiscovery(const KC_Image& aPath, const KC_Image& aDist, float anX, float aZ,
                            std::vector<unsigned char>& someVisited)
  {
    const int w = (int)aPath.GetWidth(), h = (int)aPath.GetHeight();
    const float locStep = DistanceMaps::WORLD_SIZE / (float)w, locDiagonal = locStep * std::sqrt(2.0f);
    struct Node
    {
      float f, g, h;
      uint32_t mySequence;
      int x, z;
    };
    auto locAfter = [](const Node& a, const Node& b) {
      return a.f > b.f || (a.f == b.f && a.mySequence < b.mySequence);
    };
    std::priority_queue<Node, std::vector<Node>, decltype(locAfter)> locOpen(locAfter);
    Node c{0.0f, 0.0f, DistanceMaps::GetDistance(aDist, anX, aZ), 0u, (int)(anX * (float)w / DistanceMaps::WORLD_SIZE),
           (int)(aZ * (float)h / DistanceMaps::WORLD_SIZE)};
    if (c.h <= 0.0f)
      return 0.0f;
    someVisited.assign((size_t)(w * h), 0);
    uint32_t locSequence = 0;
    while (c.h > 0.0f)
    {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
        {
          const int nx = c.x + dx, nz = c.z + dz;
          if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= w || nz >= h || someVisited[(size_t)(nz * w + nx)] ||
              !aPath.GetPixelByte(nx, nz))
            continue;
          Node n;
          n.x = nx;
          n.z = nz;
          n.h = DistanceMaps::GetDistance(aDist, (float)nx / (float)w * DistanceMaps::WORLD_SIZE,
                                          (float)nz / (float)h * DistanceMaps::WORLD_SIZE);
          n.g = c.g + (dx && dz ? locDiagonal : locStep);
          n.f = n.g + n.h;
          n.mySequence = ++locSequence;
          someVisited[(size_t)(nz * w + nx)] = 1;
          locOpen.push(n);
        }
      if (locOpen.empty())
        return -1.0f;
      c = locOpen.top();
      locOpen.pop();
    }
    return c.g;
  }

  // The sums of the 30 points' walking distances over both teams: the
  // diagnostics' search, its plain peer and Dijkstra's optimum. The first
  // two must agree before anything is timed.
  struct Sums
  {
    double mySearch = 0.0, myPlain = 0.0, myOptimum = 0.0;
  };
  const Sums& CheckedSums();

  std::unique_ptr<KC_Image>* PreparedMaps()
  {
    static std::unique_ptr<KC_Image> locMaps[2];
    if (!locMaps[0])
      for (int t = 0; t < 2; ++t)
      {
        locMaps[t] = Copy(*TheFixture().myMasks[t]);
        DistanceMaps::PrepareDistMap(locMaps[t].get());
        // The same values as the textbook transform, or the timing means nothing.
        const std::vector<int32_t> locPlain = TwoPassChamfer(*TheFixture().myMasks[t]);
        for (int i = 0; i < SIZE * SIZE; ++i)
          if (DistanceMaps::GetValue(*locMaps[t], i % SIZE, i / SIZE) != locPlain[(size_t)i])
          {
            fprintf(stderr, "distance map differs from the two-pass chamfer at pixel %d\n", i);
            abort();
          }
      }
    return locMaps;
  }
}

namespace
{
  const Sums& CheckedSums()
  {
    static Sums locSums;
    static bool locDone = false;
    if (locDone)
      return locSums;
    std::unique_ptr<KC_Image>* locMaps = PreparedMaps();
    const Fixture& f = TheFixture();
    DeployZonePathSearch locSearch;
    std::vector<unsigned char> locVisited;
    std::vector<float> locCosts;
    for (int n = 0; n < POINTS; ++n)
      for (int t = 0; t < 2; ++t)
      {
        const float x = f.myPointX[(size_t)n], z = f.myPointZ[(size_t)n];
        const float a = locSearch.Search(*f.myPathMap, *locMaps[t], x, z);
        const float b = PlainFirstDiscovery(*f.myPathMap, *locMaps[t], x, z, locVisited);
        if (a != b)
        {
          fprintf(stderr, "point %d of team %d: the search walks %g, its plain peer %g\n", n, t + 1, a, b);
          abort();
        }
        locSums.mySearch += a;
        locSums.myPlain += b;
        locSums.myOptimum += HeapDijkstra(*f.myPathMap, *locMaps[t], x, z, locCosts);
      }
    locDone = true;
    return locSums;
  }
}

static void BM_PrepareDistMap_BothTeams(benchmark::State& aState)
{
  PreparedMaps();
  for (auto _ : aState)
    for (int t = 0; t < 2; ++t)
    {
      std::unique_ptr<KC_Image> locMap = Copy(*TheFixture().myMasks[t]);
      benchmark::DoNotOptimize(DistanceMaps::PrepareDistMap(locMap.get()));
    }
}
BENCHMARK(BM_PrepareDistMap_BothTeams)->Unit(benchmark::kMillisecond);

static void BM_TwoPassChamfer_BothTeams(benchmark::State& aState)
{
  for (auto _ : aState)
    for (int t = 0; t < 2; ++t)
    {
      std::unique_ptr<KC_Image> locMap = Copy(*TheFixture().myMasks[t]);
      benchmark::DoNotOptimize(TwoPassChamfer(*locMap).data());
    }
}
BENCHMARK(BM_TwoPassChamfer_BothTeams)->Unit(benchmark::kMillisecond);

// The perimeter-point loop of the diagnostics: both teams' straight and
// walking distances of every point.
static void BM_PointDistances_30(benchmark::State& aState)
{
  std::unique_ptr<KC_Image>* locMaps = PreparedMaps();
  const Fixture& f = TheFixture();
  const Sums& locSums = CheckedSums();
  DeployZonePathSearch locSearch;
  double locLand = 0.0;
  for (auto _ : aState)
  {
    locLand = 0.0;
    for (int n = 0; n < POINTS; ++n)
      for (int t = 0; t < 2; ++t)
      {
        benchmark::DoNotOptimize(DistanceMaps::GetDistance(*locMaps[t], f.myPointX[(size_t)n], f.myPointZ[(size_t)n]));
        locLand += locSearch.Search(*f.myPathMap, *locMaps[t], f.myPointX[(size_t)n], f.myPointZ[(size_t)n]);
      }
  }
  aState.counters["land_sum"] = locLand;
  aState.counters["dijkstra_sum"] = locSums.myOptimum;
}
BENCHMARK(BM_PointDistances_30)->Unit(benchmark::kMillisecond);

// The same search on a standard priority queue; Dijkstra's optimum of the
// same walks is reported beside it (15.137's search keeps a cell's first
// discovery, so its sum is longer).
static void BM_PlainFirstDiscovery_30(benchmark::State& aState)
{
  std::unique_ptr<KC_Image>* locMaps = PreparedMaps();
  const Fixture& f = TheFixture();
  const Sums& locSums = CheckedSums();
  std::vector<unsigned char> locVisited;
  double locLand = 0.0;
  for (auto _ : aState)
  {
    locLand = 0.0;
    for (int n = 0; n < POINTS; ++n)
      for (int t = 0; t < 2; ++t)
      {
        benchmark::DoNotOptimize(DistanceMaps::GetDistance(*locMaps[t], f.myPointX[(size_t)n], f.myPointZ[(size_t)n]));
        locLand += PlainFirstDiscovery(*f.myPathMap, *locMaps[t], f.myPointX[(size_t)n], f.myPointZ[(size_t)n],
                                       locVisited);
      }
  }
  aState.counters["land_sum"] = locLand;
  aState.counters["dijkstra_sum"] = locSums.myOptimum;
}
BENCHMARK(BM_PlainFirstDiscovery_30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
