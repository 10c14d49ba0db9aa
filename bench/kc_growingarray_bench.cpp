// Append cost of KC_GrowingArray against std::vector: with the list sized up
// front, and growing by the owner's step (the array never doubles, so small
// steps on long lists pay for it; that is the owner's choice).
#include "kc_growingarray.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
  // The array is built inside the timed loop, so its allocation and release count along with the
  // appends, as they do in the vector arm.
  void BM_KC_GrowingArray_AppendReserved(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    for (auto _ : aState)
    {
      // Room for locCount items is asked for at once, so the step of 64 should not come into play.
      KC_GrowingArray<int> locArray(locCount, 64, false);
      for (int i = 0; i < locCount; ++i)
        locArray.Add(i);
      benchmark::DoNotOptimize(locArray.GetBuffer());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }

  void BM_Std_Vector_AppendReserved(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    for (auto _ : aState)
    {
      std::vector<int> locVector;
      // Reserving keeps push_back from reallocating, which makes this the counterpart of the
      // presized array.
      locVector.reserve(locCount);
      for (int i = 0; i < locCount; ++i)
        locVector.push_back(i);
      benchmark::DoNotOptimize(locVector.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }

  // Growing from empty by a step of range(1) items.
  void BM_KC_GrowingArray_AppendGrowing(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const int locStep = (int)aState.range(1);
    for (auto _ : aState)
    {
      // Starting from no room, the number of growths is the count over the step, rounded up: 1,000
      // items by 16 take 63 growths.
      KC_GrowingArray<int> locArray(0, locStep, false);
      for (int i = 0; i < locCount; ++i)
        locArray.Add(i);
      benchmark::DoNotOptimize(locArray.GetBuffer());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }

  // Takes no step, since the vector picks its own geometric growth and the cost per append stays
  // constant on average.
  void BM_Std_Vector_AppendGrowing(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    for (auto _ : aState)
    {
      std::vector<int> locVector;
      for (int i = 0; i < locCount; ++i)
        locVector.push_back(i);
      benchmark::DoNotOptimize(locVector.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }

  // Safe mode: strings are moved by assignment on every growth.
  void BM_KC_GrowingArray_AppendStringsSafeMode(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    // At 41 characters the text exceeds the in-object buffer of the common standard libraries, so
    // each copy allocates.
    const std::string locText = "a text that does not fit the small buffer";
    for (auto _ : aState)
    {
      // The last argument turns safe mode on, which strings need because they own memory and can't
      // be moved as raw bytes. With a step of 256, 10,000 strings take 40 growths.
      KC_GrowingArray<std::string> locArray(0, 256, true);
      for (int i = 0; i < locCount; ++i)
        locArray.Add(locText);
      benchmark::DoNotOptimize(locArray.GetBuffer());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }

  void BM_Std_Vector_AppendStrings(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locText = "a text that does not fit the small buffer";
    for (auto _ : aState)
    {
      std::vector<std::string> locVector;
      // Each append copies the constant text, while regrowth moves the strings already held, as
      // their move constructor can't throw.
      for (int i = 0; i < locCount; ++i)
        locVector.push_back(locText);
      benchmark::DoNotOptimize(locVector.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
}

BENCHMARK(BM_KC_GrowingArray_AppendReserved)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Std_Vector_AppendReserved)->Arg(1000)->Arg(100000);
// Pairs of count and step. At 100,000 items a step of 128 means 782 growths and 4096 means 25, so
// the last two pairs show the price of a small step on a long list.
BENCHMARK(BM_KC_GrowingArray_AppendGrowing)->Args({1000, 16})->Args({1000, 128})->Args({100000, 128})->Args({100000, 4096});
BENCHMARK(BM_Std_Vector_AppendGrowing)->Arg(1000)->Arg(100000);
BENCHMARK(BM_KC_GrowingArray_AppendStringsSafeMode)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Std_Vector_AppendStrings)->Arg(1000)->Arg(10000);
