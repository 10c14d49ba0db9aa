// Posting editor events through the dispatcher and the facade's publisher to
// eight subscribers, beside the same calls made through a plain vector of
// function objects: the publisher's per-event lookup and list walk against
// the cheapest possible fan-out.
#include "guidispatcher.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace
{
  enum { SUBSCRIBERS = 8, POSTS = 1000000 };

  class Counter : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType, intptr_t anArgument) override
    {
      mySum += anArgument;
      return true;
    }
    int64_t mySum = 0;
  };

  void BM_DispatcherPosts(benchmark::State& aState)
  {
    ZavedEventPublisher locPublisher;
    GuiDispatcher locDispatcher(&locPublisher, nullptr);
    Counter locCounters[SUBSCRIBERS];
    for (Counter& c : locCounters)
      locPublisher.Subscribe(ZE_POINTER_MOVED, &c);
    for (auto _ : aState)
    {
      for (int i = 0; i < POSTS; ++i)
        locDispatcher.Post(ZE_POINTER_MOVED, i);
      benchmark::DoNotOptimize(locCounters[0].mySum);
    }
    aState.SetItemsProcessed(int64_t(aState.iterations()) * POSTS);
  }
  BENCHMARK(BM_DispatcherPosts)->Unit(benchmark::kMillisecond);

  void BM_FunctionVectorCalls(benchmark::State& aState)
  {
    Counter locCounters[SUBSCRIBERS];
    std::vector<std::function<void(intptr_t)>> locCalls;
    for (Counter& c : locCounters)
      locCalls.push_back([&c](intptr_t anArgument) { c.Receive(ZE_POINTER_MOVED, anArgument); });
    for (auto _ : aState)
    {
      for (int i = 0; i < POSTS; ++i)
        for (const auto& locCall : locCalls)
          locCall(i);
      benchmark::DoNotOptimize(locCounters[0].mySum);
    }
    aState.SetItemsProcessed(int64_t(aState.iterations()) * POSTS);
  }
  BENCHMARK(BM_FunctionVectorCalls)->Unit(benchmark::kMillisecond);
}
