// The map metadata's collision fix over 20,000 instance names beside one pass
// of the same names' Adler-32 sums through a hash set, the least any
// collision check must do. The names are varied (twelve letters and a
// number), a hundred of them doubled. A second case times names that are all
// one base and a number: their Adler-32 sums crowd into a narrow range, so
// most of them collide and are renamed, the fix's worst case. A third case
// keeps only varied names whose sums are all different: nothing is renamed,
// so it times the check alone beside the hash-set pass.
#include "kc_stringutils.h"
#include "zavedmapmetadata.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
  class BenchObjects : public ZavedMapMetaData::NamedObjects
  {
  public:
    int GetCount() const override { return (int)myNames.size(); }
    const char* GetName(int anIndex) const override { return myNames[(size_t)anIndex].c_str(); }
    void SetName(int anIndex, const char* aName) override { myNames[(size_t)anIndex] = aName; }
    KC_Vector3f GetPosition(int anIndex) const override { return KC_Vector3f((float)anIndex, 0.0f, 0.0f); }
    std::vector<std::string> myNames;
  };

  std::vector<std::string> locVariedNames(int aCount)
  {
    std::vector<std::string> locOut;
    uint32_t locSeed = 7;
    for (int i = 0; i < aCount; ++i)
    {
      if (i % 200 == 199)
      {
        locOut.push_back(locOut.back());
        continue;
      }
      std::string locName;
      for (int k = 0; k < 12; ++k)
      {
        locSeed = locSeed * 214013u + 2531011u;
        locName += (char)('a' + (locSeed >> 16) % 26);
      }
      locOut.push_back(locName + "__" + std::to_string(i));
    }
    return locOut;
  }

  // Varied names without a repeated name or Adler-32 sum.
  std::vector<std::string> locCollisionFreeNames(int aCount)
  {
    std::vector<std::string> locOut;
    std::unordered_set<uint32_t> locSums;
    for (const std::string& locName : locVariedNames(2 * aCount))
      if ((int)locOut.size() < aCount && locSums.insert(KC_Adler32Hash(locName.c_str())).second)
        locOut.push_back(locName);
    return locOut;
  }

  std::vector<std::string> locNumberedNames(int aCount)
  {
    std::vector<std::string> locOut;
    for (int i = 0; i < aCount; ++i)
      locOut.push_back("prop__" + std::to_string(i));
    return locOut;
  }

  // Only the fix is timed: the copy of the names and the metadata are made
  // before it and go after it with the clock stopped.
  void locRunFix(benchmark::State& aState, const std::vector<std::string>& someNames)
  {
    for (auto _ : aState)
    {
      aState.PauseTiming();
      auto locInstances = std::make_unique<BenchObjects>();
      locInstances->myNames = someNames;
      auto locMetaData = std::make_unique<ZavedMapMetaData>(locInstances.get(), nullptr);
      locMetaData->SetMapName("bench_no_such_map");
      aState.ResumeTiming();
      benchmark::DoNotOptimize(locMetaData->AutoFixNameCollisions());
      aState.PauseTiming();
      aState.counters["renamed"] = (double)locMetaData->GetRenamedNames().Count();
      locMetaData.reset();
      locInstances.reset();
      aState.ResumeTiming();
    }
  }
}

static void BM_AutoFixNameCollisions(benchmark::State& aState)
{
  locRunFix(aState, locVariedNames(20000));
}
BENCHMARK(BM_AutoFixNameCollisions)->Unit(benchmark::kMillisecond);

static void BM_AutoFixCollisionFreeNames(benchmark::State& aState)
{
  locRunFix(aState, locCollisionFreeNames(20000));
}
BENCHMARK(BM_AutoFixCollisionFreeNames)->Unit(benchmark::kMillisecond);

static void BM_HashSetPass(benchmark::State& aState)
{
  const std::vector<std::string> locNames = locVariedNames(20000);
  for (auto _ : aState)
  {
    std::unordered_set<uint32_t> locSeen;
    int locCollisions = 0;
    for (const std::string& locName : locNames)
      locCollisions += locSeen.insert(KC_Adler32Hash(locName.c_str())).second ? 0 : 1;
    benchmark::DoNotOptimize(locCollisions);
  }
}
BENCHMARK(BM_HashSetPass)->Unit(benchmark::kMillisecond);

static void BM_AutoFixNumberedNames(benchmark::State& aState)
{
  locRunFix(aState, locNumberedNames((int)aState.range(0)));
}
BENCHMARK(BM_AutoFixNumberedNames)->Arg(2000)->Unit(benchmark::kMillisecond);
