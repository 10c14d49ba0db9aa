// Task post-to-completion throughput of the job supervisor against a plain
// queue of std::function jobs served by std::thread workers under one
// std::mutex and std::condition_variable. Both run the same tasks and wait for
// all of a batch to finish, so the numbers compare the machinery: a batch of
// trivial tasks, and a mixed batch where every 100th task runs for 1 ms, which
// shows whether short tasks wait behind long ones while workers idle.
#include "kt_job.h"
#include "kt_supervisor.h"
#include "kt_threadingtools.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
  constexpr int locBatch = 10000;
  std::atomic<uint64_t> locSink{0};

  void locTask(void* someData)
  {
    uint32_t locValue;
    __builtin_memcpy(&locValue, someData, sizeof(locValue));
    locSink.fetch_add(locValue, std::memory_order_relaxed);
  }

  // Every 100th task of a mixed batch runs for 1 ms; it spins rather than
  // sleeps, as real work would keep its worker busy.
  constexpr uint32_t locLongEvery = 100;
  void locMixedTask(void* someData)
  {
    uint32_t locValue;
    __builtin_memcpy(&locValue, someData, sizeof(locValue));
    if (locValue % locLongEvery == 0)
    {
      auto locEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
      while (std::chrono::steady_clock::now() < locEnd)
      {
      }
    }
    locSink.fetch_add(locValue, std::memory_order_relaxed);
  }

  // The plain queue: what one would write without the supervisor.
  class PlainQueue
  {
  public:
    explicit PlainQueue(int aWorkers)
    {
      for (int i = 0; i < aWorkers; ++i)
        myThreads.emplace_back([this] { Work(); });
    }
    ~PlainQueue()
    {
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        myStop = true;
      }
      myCondition.notify_all();
      for (std::thread& locThread : myThreads)
        locThread.join();
    }
    void Post(std::function<void()> aJob)
    {
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        myJobs.push_back(std::move(aJob));
      }
      myCondition.notify_one();
    }

  private:
    void Work()
    {
      for (;;)
      {
        std::function<void()> locJob;
        {
          std::unique_lock<std::mutex> locLock(myMutex);
          myCondition.wait(locLock, [this] { return myStop || !myJobs.empty(); });
          if (myJobs.empty())
            return;
          locJob = std::move(myJobs.front());
          myJobs.pop_front();
        }
        locJob();
      }
    }

    std::mutex myMutex;
    std::condition_variable myCondition;
    std::deque<std::function<void()>> myJobs;
    std::vector<std::thread> myThreads;
    bool myStop = false;
  };

  int locWorkers(const benchmark::State& aState)
  {
    return aState.range(0) > 0 ? (int)aState.range(0) : KT_Supervisor::GetDefaultWorkerCount();
  }
}

static void locRunSupervisor(benchmark::State& aState, KT_TaskCallback aCallback)
{
  KT_Supervisor locSupervisor("Bench", locWorkers(aState));
  for (auto _ : aState)
  {
    KT_Job locJob(&locSupervisor);
    for (uint32_t i = 0; i < (uint32_t)locBatch; ++i)
      locJob.AddTask(aCallback, &i, sizeof(i));
    locJob.WaitForCompletion();
  }
  aState.SetItemsProcessed(aState.iterations() * locBatch);
}

static void locRunPlainQueue(benchmark::State& aState, KT_TaskCallback aCallback)
{
  PlainQueue locQueue(locWorkers(aState));
  for (auto _ : aState)
  {
    std::atomic<int> locPending{0};
    for (uint32_t i = 0; i < (uint32_t)locBatch; ++i)
    {
      locPending.fetch_add(1, std::memory_order_acq_rel);
      locQueue.Post([i, &locPending, aCallback] {
        uint32_t locValue = i;
        aCallback(&locValue);
        locPending.fetch_sub(1, std::memory_order_acq_rel);
      });
    }
    while (locPending.load(std::memory_order_acquire) != 0)
      KT_ThreadingTools::Sleep(0);
  }
  aState.SetItemsProcessed(aState.iterations() * locBatch);
}

static void BM_Supervisor(benchmark::State& aState) { locRunSupervisor(aState, &locTask); }
static void BM_PlainQueue(benchmark::State& aState) { locRunPlainQueue(aState, &locTask); }
static void BM_SupervisorMixed(benchmark::State& aState) { locRunSupervisor(aState, &locMixedTask); }
static void BM_PlainQueueMixed(benchmark::State& aState) { locRunPlainQueue(aState, &locMixedTask); }

// 0 stands for one worker per processor (capped as the supervisor caps it).
BENCHMARK(BM_Supervisor)->Arg(1)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQueue)->Arg(1)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupervisorMixed)->Arg(1)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQueueMixed)->Arg(1)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
