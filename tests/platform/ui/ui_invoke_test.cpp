// Work handed to the UI thread: a worker's call runs there and the worker
// waits for it; the UI thread's own calls run at once; at shut-down waiting
// workers are let go without the work running. A stand-in UI thread pumps
// the queue the poster fills.
#include "ui_invoke.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
  // A UI thread with a queue of its own, like the toolkit's.
  struct FakeUi
  {
    FakeUi()
    {
      myThread = std::thread([this]() {
        UI_InvokeSetUiThread();
        myReady = true;
        std::unique_lock<std::mutex> locLock(myMutex);
        while (!myQuitFlag)
        {
          myWake.wait(locLock, [this]() { return myQuitFlag || (!myQueue.empty() && !myPausedFlag); });
          while (!myQueue.empty() && !myPausedFlag)
          {
            std::function<void()> w = myQueue.front();
            myQueue.pop_front();
            locLock.unlock();
            w();
            locLock.lock();
          }
        }
      });
      while (!myReady)
        std::this_thread::yield();
      UI_InvokeSetPoster([this](std::function<void()> aWork) {
        std::lock_guard<std::mutex> locLock(myMutex);
        myQueue.push_back(std::move(aWork));
        myWake.notify_all();
      });
    }
    ~FakeUi()
    {
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        myQuitFlag = true;
        myWake.notify_all();
      }
      myThread.join();
      UI_InvokeSetPoster(nullptr);
    }
    void Pause(bool aFlag)
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      myPausedFlag = aFlag;
      myWake.notify_all();
    }
    size_t Queued()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return myQueue.size();
    }
    std::mutex myMutex;
    std::condition_variable myWake;
    std::deque<std::function<void()>> myQueue;
    bool myQuitFlag = false;
    bool myPausedFlag = false;
    std::atomic<bool> myReady{false};
    std::thread myThread;
  };
}

TEST(UiInvoke, AWorkersCallRunsOnTheUiThreadAndTheWorkerWaitsForIt)
{
  FakeUi locUi;
  const std::thread::id locUiId = locUi.myThread.get_id();
  std::vector<int> locOrder;
  std::thread locWorker([&]() {
    EXPECT_FALSE(UI_IsUiThread());
    std::thread::id locRanOn;
    EXPECT_TRUE(UI_InvokeSync([&]() {
      locRanOn = std::this_thread::get_id();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      locOrder.push_back(1);
    }));
    // The work has run by the time the call returns.
    locOrder.push_back(2);
    EXPECT_EQ(locRanOn, locUiId);
  });
  locWorker.join();
  EXPECT_EQ(locOrder, (std::vector<int>{1, 2}));

  // On the UI thread itself the call runs at once, also when the work asks
  // again (a box from a handler): no wait on its own queue.
  int locNested = 0;
  EXPECT_TRUE(UI_InvokeSync([&]() {
    EXPECT_TRUE(UI_IsUiThread());
    EXPECT_TRUE(UI_InvokeSync([&]() { ++locNested; }));
    ++locNested;
  }));
  EXPECT_EQ(locNested, 2);
}

TEST(UiInvoke, ManyWorkersAreServedOneAtATimeInTheirOrder)
{
  FakeUi locUi;
  int locInside = 0, locMostInside = 0, locDone = 0;
  std::vector<std::thread> locWorkers;
  for (int w = 0; w < 8; ++w)
    locWorkers.emplace_back([&]() {
      for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(UI_InvokeSync([&]() {
          locMostInside = std::max(locMostInside, ++locInside);
          ++locDone;
          --locInside;
        }));
    });
  for (std::thread& t : locWorkers)
    t.join();
  EXPECT_EQ(locDone, 400);
  EXPECT_EQ(locMostInside, 1);
}

TEST(UiInvoke, StoppingLetsWaitingWorkersGoWithoutRunningTheirWork)
{
  FakeUi locUi;
  locUi.Pause(true);
  std::atomic<int> locRan{0};
  std::atomic<int> locRefused{0};
  std::thread locWorker([&]() {
    if (!UI_InvokeSync([&]() { ++locRan; }))
      ++locRefused;
  });
  while (locUi.Queued() == 0)
    std::this_thread::yield();
  UI_InvokeStop();
  locWorker.join();
  EXPECT_EQ(locRefused.load(), 1);
  // The dropped work does not run when the queue drains, and later calls
  // are refused at once.
  locUi.Pause(false);
  std::thread locLate([&]() { EXPECT_FALSE(UI_InvokeSync([&]() { ++locRan; })); EXPECT_FALSE(UI_InvokeLater([] {})); });
  locLate.join();
  EXPECT_EQ(locRan.load(), 0);
}

TEST(UiInvoke, WithoutAPosterNothingIsTaken)
{
  // This thread is the UI thread (a finished stand-in's id may be reused).
  UI_InvokeSetUiThread();
  UI_InvokeSetPoster(nullptr);
  std::thread locWorker([]() { EXPECT_FALSE(UI_InvokeSync([] { ADD_FAILURE(); })); });
  locWorker.join();
}

namespace
{
  // This thread as the UI thread with a queue that nobody turns, as the
  // toolkit's while the UI thread is busy elsewhere (a key's save waiting
  // for a lock); Drain runs what it holds, as its next turn would.
  struct StalledUi
  {
    StalledUi()
    {
      UI_InvokeSetUiThread();
      UI_InvokeSetPoster([this](std::function<void()> aWork) {
        std::lock_guard<std::mutex> locLock(myMutex);
        myQueue.push_back(std::move(aWork));
      });
    }
    ~StalledUi() { UI_InvokeSetPoster(nullptr); }
    size_t Queued()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return myQueue.size();
    }
    void Drain()
    {
      std::deque<std::function<void()>> locWork;
      {
        std::lock_guard<std::mutex> locLock(myMutex);
        locWork.swap(myQueue);
      }
      for (const std::function<void()>& w : locWork)
        w();
    }
    void WaitForQueued(size_t aCount)
    {
      const auto locEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (Queued() < aCount && std::chrono::steady_clock::now() < locEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_GE(Queued(), aCount) << "the worker's call never came";
    }
    std::mutex myMutex;
    std::deque<std::function<void()>> myQueue;
  };

  // A deadline for a wait that would otherwise never end.
  std::function<bool()> locOrAfter(const std::function<bool()>& aDone, bool& aTimedOutFlag)
  {
    const auto locEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    return [aDone, &aTimedOutFlag, locEnd]() {
      if (aDone())
        return true;
      aTimedOutFlag = std::chrono::steady_clock::now() >= locEnd;
      return aTimedOutFlag;
    };
  }
}

// A worker holds a lock and waits for its servable call; the UI thread waits
// for that lock: it runs the call meanwhile, the worker lets the lock go and
// the UI thread takes it. The call runs once: the queue's later turn skips it.
TEST(UiInvoke, TheUiThreadWaitingForALockRunsTheServableCallOfTheWorkerHoldingIt)
{
  StalledUi locUi;
  std::mutex locLock;
  std::atomic<int> locRuns{0};
  std::thread::id locRanOn;
  bool locAnswer = false;
  std::thread locWorker([&]() {
    std::lock_guard<std::mutex> locHeld(locLock);
    locAnswer = UI_InvokeSyncServable([&]() {
      locRanOn = std::this_thread::get_id();
      ++locRuns;
    });
  });
  locUi.WaitForQueued(1);
  bool locTimedOut = false;
  EXPECT_TRUE(UI_InvokeServeUntil(locOrAfter([&]() { return locLock.try_lock(); }, locTimedOut)));
  ASSERT_FALSE(locTimedOut) << "the UI thread never got the lock";
  locLock.unlock();
  locWorker.join();
  EXPECT_TRUE(locAnswer);
  EXPECT_EQ(locRanOn, std::this_thread::get_id());
  locUi.Drain();
  EXPECT_EQ(locRuns.load(), 1);
}

// Only servable calls are run by the wait; a plain one waits for the queue's
// turn. Off the UI thread the wait runs nothing and asks nothing.
TEST(UiInvoke, AWaitRunsOnlyServableCallsAndOnlyOnTheUiThread)
{
  StalledUi locUi;
  std::atomic<int> locRuns{0};
  std::thread locWorker([&]() { EXPECT_TRUE(UI_InvokeSync([&]() { ++locRuns; })); });
  locUi.WaitForQueued(1);
  const auto locEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  EXPECT_TRUE(UI_InvokeServeUntil([&]() { return std::chrono::steady_clock::now() >= locEnd; }));
  EXPECT_EQ(locRuns.load(), 0);
  locUi.Drain();
  locWorker.join();
  EXPECT_EQ(locRuns.load(), 1);

  std::thread locOther([]() {
    EXPECT_FALSE(UI_InvokeServeUntil([]() {
      ADD_FAILURE() << "asked off the UI thread";
      return true;
    }));
  });
  locOther.join();
}

// At shut-down a servable call not yet run is let go unrun, and a wait
// that comes later does not run it.
TEST(UiInvoke, StoppingLetsAServableCallGoUnrun)
{
  StalledUi locUi;
  std::atomic<int> locRuns{0};
  bool locAnswer = true;
  std::thread locWorker([&]() { locAnswer = UI_InvokeSyncServable([&]() { ++locRuns; }); });
  locUi.WaitForQueued(1);
  UI_InvokeStop();
  locWorker.join();
  EXPECT_FALSE(locAnswer);
  int locAsked = 0;
  UI_InvokeServeUntil([&]() { return ++locAsked > 3; });
  locUi.Drain();
  EXPECT_EQ(locRuns.load(), 0);
}
