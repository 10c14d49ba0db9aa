// Sorting a frame's draw lists: 100,000 cache entries by their state key and
// 100,000 transparent entries back to front, through the view's own sorts,
// against std::sort and std::stable_sort on the same keys.
#include <benchmark/benchmark.h>

#if __has_include("kr_view.h")
#include "kr_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
  // Times the view's two draw-list sorts beside standard library sorts on identical input.
  // Generators with fixed seeds build the entries before timing starts, so runs and rival sorts
  // see the same keys. Each timed pass first restores the unsorted order, since sorting happens in
  // place and a later pass would otherwise get sorted input. That refill is part of each measured
  // time, on both sides of a comparison.
  const int locCount = 100000;

  // Keys as a frame produces them: few shaders and variants, many meshes.
  uint32_t locKey(uint32_t& aState)
  {
    // The state advances by a linear congruential step that wraps at 32 bits, and the caller's
    // variable carries it to the next key.
    aState = aState * 1664525u + 1013904223u;
    const uint32_t locShader = (aState >> 29) & 0x3;
    const uint32_t locVariant = (aState >> 20) & 0x1F;
    const uint32_t locLights = (aState >> 16) % 6;
    const uint32_t locMesh = (aState >> 8) & 0xFF;
    const uint32_t locTexture = aState & 0xFE;
    // The fields do not overlap, and the shader weighs most in the order, then variant, lights,
    // mesh and texture. From seed 2024 the first state is 0x053DCA27, giving shader 0, variant 19,
    // lights 3, mesh 0xCA and texture 0x26, so the key is 0x0133CA26.
    return locShader << 28 | locVariant << 20 | locLights << 16 | locMesh << 8 | locTexture;
  }

  std::vector<KR_CacheEntry> locCacheEntries()
  {
    std::vector<KR_CacheEntry> locEntries((size_t)locCount);
    uint32_t locState = 2024;
    for (KR_CacheEntry& locEntry : locEntries)
    {
      // Clearing the entry first leaves the sort key as the only field given a value of its own.
      locEntry = {};
      locEntry.mySortKey = locKey(locState);
    }
    return locEntries;
  }

  std::vector<KR_TransparentEntry> locTransparentEntries()
  {
    std::vector<KR_TransparentEntry> locEntries((size_t)locCount);
    uint32_t locState = 77;
    for (KR_TransparentEntry& locEntry : locEntries)
    {
      locEntry = {};
      locState = locState * 1664525u + 1013904223u;
      // Squared distances with ties, as particles of one emitter have.
      locEntry.mySortKey = float((locState >> 8) % 20000) * 0.25f;
    }
    return locEntries;
  }

  void BM_ViewSortCacheEntries(benchmark::State& aState)
  {
    std::vector<KR_CacheEntry> locEntries = locCacheEntries();
    std::vector<KR_CacheEntry*> locPointers((size_t)locCount);
    for (auto _ : aState)
    {
      // Only pointers are reordered; the entries stay where they are and can be reused in each
      // pass.
      for (int i = 0; i < locCount; ++i)
        locPointers[(size_t)i] = &locEntries[(size_t)i];
      KR_View::SortCacheEntries(locPointers.data(), locCount);
      benchmark::DoNotOptimize(locPointers.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_ViewSortCacheEntries);

  void BM_StdSortCacheKeys(benchmark::State& aState)
  {
    const std::vector<KR_CacheEntry> locEntries = locCacheEntries();
    std::vector<uint32_t> locKeys((size_t)locCount);
    for (auto _ : aState)
    {
      // Bare keys are sorted here, so comparisons follow no pointers, but the result no longer
      // tells which entry a key came from.
      for (int i = 0; i < locCount; ++i)
        locKeys[(size_t)i] = locEntries[(size_t)i].mySortKey;
      std::sort(locKeys.begin(), locKeys.end());
      benchmark::DoNotOptimize(locKeys.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_StdSortCacheKeys);

  void BM_StdSortCachePointers(benchmark::State& aState)
  {
    std::vector<KR_CacheEntry> locEntries = locCacheEntries();
    std::vector<KR_CacheEntry*> locPointers((size_t)locCount);
    for (auto _ : aState)
    {
      for (int i = 0; i < locCount; ++i)
        locPointers[(size_t)i] = &locEntries[(size_t)i];
      // This comparison reads each key through its pointer, as a list of entries needs. std::sort
      // may leave entries with equal keys in either order.
      std::sort(locPointers.begin(), locPointers.end(),
                [](const KR_CacheEntry* anA, const KR_CacheEntry* aB) { return anA->mySortKey < aB->mySortKey; });
      benchmark::DoNotOptimize(locPointers.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_StdSortCachePointers);

  void BM_ViewSortTransparentEntries(benchmark::State& aState)
  {
    std::vector<KR_TransparentEntry> locEntries = locTransparentEntries();
    std::vector<KR_TransparentEntry*> locPointers((size_t)locCount);
    for (auto _ : aState)
    {
      for (int i = 0; i < locCount; ++i)
        locPointers[(size_t)i] = &locEntries[(size_t)i];
      KR_View::SortTransparentEntries(locPointers.data(), locCount);
      benchmark::DoNotOptimize(locPointers.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_ViewSortTransparentEntries);

  void BM_StdStableSortTransparentKeys(benchmark::State& aState)
  {
    const std::vector<KR_TransparentEntry> locEntries = locTransparentEntries();
    std::vector<KR_TransparentEntry*> locPointers((size_t)locCount);
    for (auto _ : aState)
    {
      // The cast only fits the pointer type of the list; the sort moves pointers and reads keys,
      // and does not write to the const entries.
      for (int i = 0; i < locCount; ++i)
        locPointers[(size_t)i] = const_cast<KR_TransparentEntry*>(&locEntries[(size_t)i]);
      std::stable_sort(locPointers.begin(), locPointers.end(),
                       [](const KR_TransparentEntry* anA, const KR_TransparentEntry* aB) {
                         // Greater-than puts the largest squared distance first, which is back to
                         // front. The stable sort keeps entries at equal distance in their
                         // original order.
                         return anA->mySortKey > aB->mySortKey;
                       });
      benchmark::DoNotOptimize(locPointers.data());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_StdStableSortTransparentKeys);
}
#else
// The renderer library is not linked into this benchmark build: nothing to
// measure.
static void BM_ViewSortNeedsTheRendererLibrary(benchmark::State& aState)
{
  for (auto _ : aState)
    aState.SkipWithError("kr_view_bench needs the krender library on its link line");
}
// Registering this one entry lets the program build without the view header and report the reason
// in place of a timing.
BENCHMARK(BM_ViewSortNeedsTheRendererLibrary);
#endif
