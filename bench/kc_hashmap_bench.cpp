// Lookup and insertion cost of KC_HashMap against std::unordered_map, for word
// keys (the common case: ids, enumerations, pointers) and for text keys.
#include "kc_hashmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
  // The generator's sequence is fixed by the standard for a given seed, so calls with the same
  // count and seed return the same keys, and both maps of a pair are measured on identical data.
  // Keys may repeat: a million draws from 2^31 values give some 230 repeated pairs, so a map
  // filled from them can end up slightly smaller than aCount.
  std::vector<int> locKeys(int aCount, uint32_t aSeed)
  {
    std::mt19937 locRandom(aSeed);
    std::vector<int> locResult(aCount);
    // The mask clears the top bit before the cast, which keeps every key in 0 to 2147483647 and
    // the conversion to int free of overflow.
    for (int& locKey : locResult)
      locKey = (int)(locRandom() & 0x7FFFFFFF);
    return locResult;
  }

  // Present keys in a shuffled order, so the probes are not sequential.
  std::vector<int> locShuffled(std::vector<int> someKeys)
  {
    // The keys came in by value, so the caller's insertion order stays as it was. The fixed seed
    // gives both maps of a pair the same probe order.
    std::shuffle(someKeys.begin(), someKeys.end(), std::mt19937(77));
    return someKeys;
  }

  void BM_KC_HashMap_LookupHit(benchmark::State& aState)
  {
    // Filling happens before the timed loop, so neither growth from the initial size 3 nor
    // insertion counts towards the lookup.
    const std::vector<int> locInserted = locKeys((int)aState.range(0), 1);
    KC_HashMap<int, int> locMap(3);
    for (int locKey : locInserted)
      locMap[locKey] = locKey;
    const std::vector<int> locProbe = locShuffled(locInserted);
    size_t i = 0;
    for (auto _ : aState)
    {
      int locValue = 0;
      // Both the result and the copied value go through DoNotOptimize; otherwise the compiler
      // could drop the lookup or the copy.
      benchmark::DoNotOptimize(locMap.Find(locProbe[i], locValue));
      benchmark::DoNotOptimize(locValue);
      // Wrapping by comparison spares a division on each timed pass. It needs a non-empty probe
      // list, which the registered arguments, 100 and up, give.
      if (++i == locProbe.size())
        i = 0;
    }
  }

  void BM_Std_UnorderedMap_LookupHit(benchmark::State& aState)
  {
    const std::vector<int> locInserted = locKeys((int)aState.range(0), 1);
    std::unordered_map<int, int> locMap;
    for (int locKey : locInserted)
      locMap[locKey] = locKey;
    const std::vector<int> locProbe = locShuffled(locInserted);
    size_t i = 0;
    for (auto _ : aState)
    {
      // As the map's Find above: look the key up and copy its value out.
      int locValue = 0;
      auto locIt = locMap.find(locProbe[i]);
      const bool locFound = locIt != locMap.end();
      if (locFound)
        locValue = locIt->second;
      benchmark::DoNotOptimize(locFound);
      benchmark::DoNotOptimize(locValue);
      if (++i == locProbe.size())
        i = 0;
    }
  }

  void BM_KC_HashMap_LookupMiss(benchmark::State& aState)
  {
    const std::vector<int> locInserted = locKeys((int)aState.range(0), 1);
    KC_HashMap<int, int> locMap(3);
    for (int locKey : locInserted)
      locMap[locKey] = locKey;
    // Seed 2 draws a different sequence from the inserted seed 1, so nearly all probes are absent.
    // A few can still hit by chance: at a million keys about 10^12 / 2^31, or 466 probes, are
    // expected to be present.
    const std::vector<int> locProbe = locKeys((int)aState.range(0), 2);
    size_t i = 0;
    for (auto _ : aState)
    {
      // No value is copied out here, nor in the std::unordered_map arm, which keeps just the
      // iterator.
      benchmark::DoNotOptimize(locMap.Find(locProbe[i]));
      if (++i == locProbe.size())
        i = 0;
    }
  }

  void BM_Std_UnorderedMap_LookupMiss(benchmark::State& aState)
  {
    const std::vector<int> locInserted = locKeys((int)aState.range(0), 1);
    std::unordered_map<int, int> locMap;
    for (int locKey : locInserted)
      locMap[locKey] = locKey;
    const std::vector<int> locProbe = locKeys((int)aState.range(0), 2);
    size_t i = 0;
    for (auto _ : aState)
    {
      auto locIt = locMap.find(locProbe[i]);
      benchmark::DoNotOptimize(locIt);
      if (++i == locProbe.size())
        i = 0;
    }
  }

  // Fills a fresh map of the initial size 3, growing as it goes.
  void BM_KC_HashMap_Insert(benchmark::State& aState)
  {
    const std::vector<int> locInserted = locKeys((int)aState.range(0), 1);
    for (auto _ : aState)
    {
      // The map lives for one pass, so its construction, each growth step and its destruction are
      // all part of the measured time.
      KC_HashMap<int, int> locMap(3);
      for (int locKey : locInserted)
        locMap[locKey] = locKey;
      benchmark::DoNotOptimize(locMap.Count());
    }
    // The rate counts assignments, not distinct keys: a repeated key overwrites its entry but
    // still counts as an item.
    aState.SetItemsProcessed(aState.iterations() * aState.range(0));
  }

  void BM_Std_UnorderedMap_Insert(benchmark::State& aState)
  {
    const std::vector<int> locInserted = locKeys((int)aState.range(0), 1);
    for (auto _ : aState)
    {
      std::unordered_map<int, int> locMap;
      for (int locKey : locInserted)
        locMap[locKey] = locKey;
      benchmark::DoNotOptimize(locMap.size());
    }
    aState.SetItemsProcessed(aState.iterations() * aState.range(0));
  }

  // Names share a prefix of 23 characters and differ only in the number behind it, so a comparison
  // of two different names has to run through the prefix first. For example, i = 2 gives
  // "objects/units/infantry_15838". The product stays within int for the largest count used: 99999
  // * 7919 = 791892081.
  std::vector<std::string> locNames(int aCount)
  {
    std::vector<std::string> locResult;
    for (int i = 0; i < aCount; ++i)
      locResult.push_back("objects/units/infantry_" + std::to_string(i * 7919));
    return locResult;
  }

  void BM_KC_HashMap_TextLookupHit(benchmark::State& aState)
  {
    const std::vector<std::string> locInserted = locNames((int)aState.range(0));
    KC_HashMap<const char*, int> locMap(3);
    // The keys are pointers into locInserted, which outlives the map and is not changed after
    // this, so they stay valid for the whole benchmark.
    for (const std::string& locName : locInserted)
      locMap[locName.c_str()] = 1;
    // These are copies of the strings, so a probe's pointer differs from the one used at insertion
    // and a hit has to come from equal text.
    std::vector<std::string> locProbe = locInserted;
    std::shuffle(locProbe.begin(), locProbe.end(), std::mt19937(5));
    size_t i = 0;
    for (auto _ : aState)
    {
      benchmark::DoNotOptimize(locMap.Find(locProbe[i].c_str()));
      if (++i == locProbe.size())
        i = 0;
    }
  }

  void BM_Std_UnorderedMap_TextLookupHit(benchmark::State& aState)
  {
    const std::vector<std::string> locInserted = locNames((int)aState.range(0));
    std::unordered_map<std::string, int> locMap;
    for (const std::string& locName : locInserted)
      locMap[locName] = 1;
    std::vector<std::string> locProbe = locInserted;
    std::shuffle(locProbe.begin(), locProbe.end(), std::mt19937(5));
    size_t i = 0;
    for (auto _ : aState)
    {
      auto locIt = locMap.find(locProbe[i]);
      benchmark::DoNotOptimize(locIt);
      if (++i == locProbe.size())
        i = 0;
    }
  }
}

// The keys and values alone take about 800 bytes at 100 entries and about 8 MB at 1000000, so the
// sizes run from a table that fits in a processor's first cache to one far larger.
BENCHMARK(BM_KC_HashMap_LookupHit)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_Std_UnorderedMap_LookupHit)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_KC_HashMap_LookupMiss)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_Std_UnorderedMap_LookupMiss)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_KC_HashMap_Insert)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_Std_UnorderedMap_Insert)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_KC_HashMap_TextLookupHit)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Std_UnorderedMap_TextLookupHit)->Arg(1000)->Arg(100000);
