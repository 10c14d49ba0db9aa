// The server's object grid over a 1,536-unit ground with 512 units: a tick
// of 512 ring queries (one around each unit, 60 units out) and a tick of 512
// line-of-fire segment tests (each unit towards a unit 200 units away),
// beside a brute-force scan of all 512 units giving the same answers.
#include "zar_objectgrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{
  // The smallest object the grid accepts: a circle on the ground plane, with its height ignored in
  // the line test.
  struct BenchObject : ZAVG_GameObject
  {
    BenchObject(const KC_Vector3f& aPosition, float aRadius) : myPosition(aPosition), myRadius(aRadius) {}
    int GetObjectKind() const override { return KIND_UNIT; }
    float GetRadius() const override { return myRadius; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    // Finds the point of the segment nearest the centre and compares squared distances. From (0,
    // 0) to (200, 0) with a unit of radius 4 at (50, 3), t is 10000 / 40000 = 0.25, the nearest
    // point is (50, 0), and 9 <= 16 gives 1.
    int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int, const ZAVG_GameObject* anAgent) const override
    {
      // The segment starts at the agent's own centre, so without this exit every test would hit
      // the agent itself.
      if (anAgent == this)
        return 0;
      const KC_Vector3f d = aTo - aFrom, w = myPosition - aFrom;
      const float l2 = d.x * d.x + d.z * d.z;
      // A segment of no length would divide by zero; t = 0 makes it a test of the start point.
      float t = l2 > 0.0f ? (w.x * d.x + w.z * d.z) / l2 : 0.0f;
      // Without the clamp, units behind the start or beyond the end would count as hit.
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      const float px = aFrom.x + d.x * t - myPosition.x, pz = aFrom.z + d.z * t - myPosition.z;
      return px * px + pz * pz <= myRadius * myRadius ? 1 : 0;
    }
    KC_Vector3f myPosition;
    float myRadius;
  };

  struct Scene
  {
    Scene() : myGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f), 17)
    {
      // The fixed seed repeats the same layout on every run, so timings can be compared.
      std::mt19937 locRandom(76);
      std::uniform_real_distribution<float> locPlace(10.0f, 1526.0f);
      std::uniform_real_distribution<float> locRadius(0.5f, 4.0f);
      for (int i = 0; i < 512; ++i)
      {
        myObjects.emplace_back(new BenchObject(KC_Vector3f(locPlace(locRandom), 0.0f, locPlace(locRandom)),
                                               locRadius(locRandom)));
        // The objects live on the heap, so a growing vector moves only the owning pointers and the
        // address given here stays valid.
        myGrid.Add(myObjects.back().get());
      }
      for (int i = 0; i < 512; ++i)
      {
        const KC_Vector3f& p = myObjects[i]->myPosition;
        const float a = (float)i * 0.37f;
        // Targets are bare points and may lie off the ground: unit 0 at x = 1500 aims at x = 1700.
        myTargets.push_back(KC_Vector3f(p.x + 200.0f * std::cos(a), 0.0f, p.z + 200.0f * std::sin(a)));
      }
    }

    int GridRing(int anIndex, ZAR_ObjectGrid::CellArray& aList) const
    {
      aList.RemoveAll();
      myGrid.GetObjectsInRing(0.0f, 60.0f, myObjects[anIndex]->myPosition, aList);
      return aList.Count();
    }
    int BruteRing(int anIndex, ZAR_ObjectGrid::CellArray& aList) const
    {
      aList.RemoveAll();
      const KC_Vector3f& c = myObjects[anIndex]->myPosition;
      for (const auto& o : myObjects)
      {
        const float dx = o->myPosition.x - c.x, dz = o->myPosition.z - c.z;
        // 3600 is 60 squared, which saves the root. The centre unit is at distance 0 and so is
        // always in its own list.
        if (dx * dx + dz * dz <= 3600.0f)
          aList.Add(o.get());
      }
      return aList.Count();
    }
    bool GridSegment(int anIndex) { return myGrid.TestSegment(myObjects[anIndex]->myPosition, myTargets[anIndex], 2, myObjects[anIndex].get()); }
    bool BruteSegment(int anIndex) const
    {
      // Stops at the first hit, so a free line is the dearest case, with all 512 objects asked.
      for (const auto& o : myObjects)
        if (o->TestLine(myObjects[anIndex]->myPosition, myTargets[anIndex], 2, myObjects[anIndex].get()) == 1)
          return true;
      return false;
    }

    // The ring answers must be the scan's, or the timings mean nothing. The
    // segment walk steps over whole cells from the cells of the two ends, so
    // it can pass by a cell the exact segment only grazes: such segments
    // are counted and reported.
    void Check()
    {
      int locSegmentMisses = 0;
      ZAR_ObjectGrid::CellArray a, b;
      a.Init(64, 64, true);
      b.Init(64, 64, true);
      for (int i = 0; i < 512; ++i)
      {
        GridRing(i, a);
        BruteRing(i, b);
        // Sets compare membership only, as the grid may return units in another order than the
        // scan.
        std::set<const ZAVG_GameObject*> sa(&a[0], &a[0] + a.Count()), sb(&b[0], &b[0] + b.Count());
        if (sa != sb)
        {
          fprintf(stderr, "grid and scan rings disagree for unit %d\n", i);
          abort();
        }
        locSegmentMisses += GridSegment(i) != BruteSegment(i);
      }
      fprintf(stderr, "segments answered apart from the scan: %d of 512\n", locSegmentMisses);
    }

    ZAR_ObjectGrid myGrid;
    std::vector<std::unique_ptr<BenchObject>> myObjects;
    std::vector<KC_Vector3f> myTargets;
  };

  // Statics initialise once and in order, so the check sees a finished scene. The benchmarks call
  // this before their timed loops, which keeps building and checking out of the figures.
  Scene& TheScene()
  {
    static Scene locScene;
    static bool locChecked = (locScene.Check(), true);
    (void)locChecked;
    return locScene;
  }

  void BM_RingTickGrid(benchmark::State& aState)
  {
    Scene& s = TheScene();
    ZAR_ObjectGrid::CellArray locList;
    locList.Init(64, 64, true);
    // One iteration is a whole tick of 512 queries, so a reported 512 microseconds means 1 per
    // query.
    for (auto _ : aState)
      for (int i = 0; i < 512; ++i)
        benchmark::DoNotOptimize(s.GridRing(i, locList));
  }
  void BM_RingTickScan(benchmark::State& aState)
  {
    Scene& s = TheScene();
    ZAR_ObjectGrid::CellArray locList;
    locList.Init(64, 64, true);
    for (auto _ : aState)
      for (int i = 0; i < 512; ++i)
        benchmark::DoNotOptimize(s.BruteRing(i, locList));
  }
  void BM_SegmentTickGrid(benchmark::State& aState)
  {
    Scene& s = TheScene();
    // The answer is handed to DoNotOptimize so that the compiler cannot drop the unused test.
    for (auto _ : aState)
      for (int i = 0; i < 512; ++i)
        benchmark::DoNotOptimize(s.GridSegment(i));
  }
  void BM_SegmentTickScan(benchmark::State& aState)
  {
    Scene& s = TheScene();
    for (auto _ : aState)
      for (int i = 0; i < 512; ++i)
        benchmark::DoNotOptimize(s.BruteSegment(i));
  }
}

BENCHMARK(BM_RingTickGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingTickScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentTickGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentTickScan)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
