// The object editor's "Placed" page listing a map of 10,000 placed
// collections (command points of the common division, each its own
// collection) under its folders, as a new map or an opened one is listed.
// The goal: the whole list within 200 ms. Real time; the medians count.
#include "gameplaytool_fixture.h"

#include "cplacedobjectspage.h"
#include "zaved_benchmap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
  // The gameplay tests' new map outside a test run, with its points placed once.
  class BenchMap : public GameplayMapTest
  {
  public:
    static constexpr int COLLECTIONS = 10000;
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      if (HasFatalFailure())
        return false;
      // A grid over the map, 10 units apart, so that no two points share a place.
      for (int i = 0; i < COLLECTIONS; ++i)
        if (!myTool->CreateCommandPoint(KC_Vector3f(100.0f + 10.0f * (i % 100), 0, 100.0f + 10.0f * (i / 100)),
                                        INSTANCE_DIVISION_COMMON))
          return false;
      return true;
    }
    void Stop() { TearDown(); }
  };

  BenchMap* locMap() { return ZavedBenchMap<BenchMap>(); }

  void BM_PlacedPageRebuild(benchmark::State& aState)
  {
    if (!locMap())
    {
      aState.SkipWithError("the map with its collections could not be made");
      return;
    }
    CPlacedObjectsPage locPage;
    for (auto _ : aState)
    {
      locPage.Rebuild();
      const ObjectTree& locTree = locPage.GetTree();
      const int locListed = locTree.GetChildren(locPage.GetFolder(CPlacedObjectsPage::FOLDER_COMMAND_POINTS)).Count();
      if (locListed < BenchMap::COLLECTIONS)
        aState.SkipWithError(("only " + std::to_string(locListed) + " command points listed").c_str());
    }
    aState.counters["collections"] = BenchMap::COLLECTIONS;
  }
}

BENCHMARK(BM_PlacedPageRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
