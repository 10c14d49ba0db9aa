// The batch dialog's log: 100,000 lines printed by a worker and shown by the
// UI thread through the queued invoke (one post per burst, the lines of a
// burst shown together), beside the same lines appended to the log on the UI
// thread directly. Both end in the same log list.
#include "cdlgbatch.h"
#include "ui_invoke.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
  const int LINES = 100000;
  const char* const LINE = "Saving map 'Demo': ground textures, tile 17 of 64 written";

  // The log list of the window: lines kept, the last one selected.
  struct LogListView : BatchView
  {
    void SetBarRange(int, int) override {}
    void SetBarPos(int, int) override {}
    int GetBarPos(int) override { return 0; }
    void SetBarText(int, const char*) override {}
    void SetCounterText(const char*) override {}
    void AddLine(const KC_String& aLine)
    {
      myLines.push_back(aLine);
      mySelected = int(myLines.size()) - 1;
    }
    void AddLogLines(const std::vector<const char*>& someLines) override
    {
      ++myBatches;
      for (const char* locLine : someLines)
        AddLine(KC_String(locLine));
    }
    void EnableControls(bool) override {}
    void ShowMessage(const char*, const char*, bool) override {}
    void Close() override {}
    std::vector<KC_String> myLines;
    int mySelected = -1;
    int myBatches = 0;
  };

  // The UI thread's queue, pumped by the benchmark's thread.
  struct Queue
  {
    Queue()
    {
      UI_InvokeSetUiThread();
      UI_InvokeSetPoster([this](std::function<void()> aWork) {
        std::lock_guard<std::mutex> locLock(myMutex);
        myWork.push_back(std::move(aWork));
        myWake.notify_one();
      });
    }
    ~Queue() { UI_InvokeSetPoster(UI_InvokePoster()); }
    void PumpUntil(const std::function<bool()>& aDone)
    {
      while (!aDone())
      {
        std::function<void()> locWork;
        {
          std::unique_lock<std::mutex> locLock(myMutex);
          myWake.wait(locLock, [this]() { return !myWork.empty(); });
          locWork = std::move(myWork.front());
          myWork.pop_front();
        }
        locWork();
      }
    }
    std::mutex myMutex;
    std::condition_variable myWake;
    std::deque<std::function<void()>> myWork;
  };

  void BM_LogFromWorkerThroughInvoke(benchmark::State& aState)
  {
    Queue locQueue;
    for (auto _ : aState)
    {
      LogListView locView;
      locView.myLines.reserve(LINES);
      BatchLog locLog(&locView);
      std::thread locWorker([&locLog]() {
        for (int i = 0; i < LINES; ++i)
          locLog.Add(LINE);
      });
      locQueue.PumpUntil([&]() { return int(locView.myLines.size()) == LINES; });
      locWorker.join();
      benchmark::DoNotOptimize(locView.mySelected);
      aState.counters["batches"] = locView.myBatches;
    }
    aState.SetItemsProcessed(aState.iterations() * LINES);
  }

  void BM_LogOnUiThreadDirectly(benchmark::State& aState)
  {
    for (auto _ : aState)
    {
      LogListView locView;
      locView.myLines.reserve(LINES);
      for (int i = 0; i < LINES; ++i)
        locView.AddLine(KC_String(LINE));
      benchmark::DoNotOptimize(locView.mySelected);
    }
    aState.SetItemsProcessed(aState.iterations() * LINES);
  }
}

BENCHMARK(BM_LogFromWorkerThroughInvoke)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogOnUiThreadDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();
