/*
 * Drives a thread pool through growth, reuse, shutdown and its default instance. Two of the tests
 * steer pool threads with a Gate they share with the callback, which notes its thread, counts its
 * entry, spins until the gate opens and counts its exit. The test polls those counters, so a Gate
 * has to outlive the callback that points to it.
 */
#include "kt_threadpool.h"

#include "kt_threadingtools.h"
#include "zav_testutil.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // A callback that holds its thread until released, noting where it ran.
  struct Gate
  {
    std::atomic<bool> myOpen{false};
    std::atomic<int> myEntered{0};
    std::atomic<int> myLeft{0};
    // Not atomic, like myThread: both are written before myEntered is raised, so they may be read
    // once WaitFor has seen that count.
    std::string myThreadName;
    KT_PooledThread* myThread = nullptr;
  };

  void HoldUntilOpen(KT_PooledThread* aThread, void* someData)
  {
    Gate* locGate = static_cast<Gate*>(someData);
    locGate->myThread = aThread;
    locGate->myThreadName = aThread->myName;
    ++locGate->myEntered;
    while (!locGate->myOpen.load())
      KT_ThreadingTools::Yield();
    ++locGate->myLeft;
  }

  void WaitFor(const std::atomic<int>& aCounter, int aValue)
  {
    while (aCounter.load() < aValue)
      KT_ThreadingTools::Yield();
  }

  void WaitIdle(KT_PooledThread* aThread)
  {
    while (!aThread->IsIdle())
      KT_ThreadingTools::Yield();
  }
}

TEST(KT_ThreadPool, BusyThreadsMakeNewOnesAndIdleOnesAreReused)
{
  KT_ThreadPool* locPool = new KT_ThreadPool;
  EXPECT_EQ(locPool->GetNumThreads(), 0);

  Gate locFirst, locSecond;
  ASSERT_TRUE(locPool->Run(&HoldUntilOpen, &locFirst));
  // Only a thread seen inside its callback is surely busy, which is what forces the next Run to
  // make another.
  WaitFor(locFirst.myEntered, 1);
  ASSERT_TRUE(locPool->Run(&HoldUntilOpen, &locSecond));
  WaitFor(locSecond.myEntered, 1);
  EXPECT_EQ(locPool->GetNumThreads(), 2);
  EXPECT_EQ(locFirst.myThreadName, "KT_PooledThread0");
  EXPECT_EQ(locSecond.myThreadName, "KT_PooledThread1");
  EXPECT_NE(locFirst.myThread, locSecond.myThread);

  // Once the first is idle, the next callback goes to it.
  locFirst.myOpen = true;
  WaitFor(locFirst.myLeft, 1);
  // myLeft rises while the callback is still on its thread, so that count alone does not prove the
  // thread can be reused.
  WaitIdle(locFirst.myThread);
  Gate locThird;
  ASSERT_TRUE(locPool->Run(&HoldUntilOpen, &locThird));
  WaitFor(locThird.myEntered, 1);
  EXPECT_EQ(locThird.myThread, locFirst.myThread);
  EXPECT_EQ(locPool->GetNumThreads(), 2);

  // The destructor waits for running callbacks and ends every thread.
  locSecond.myOpen = true;
  locThird.myOpen = true;
  delete locPool;
  EXPECT_EQ(locSecond.myLeft.load(), 1);
  EXPECT_EQ(locThird.myLeft.load(), 1);
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
}

TEST(KT_ThreadPool, DestroyingResumesSuspendedThreads)
{
  KT_ThreadPool* locPool = new KT_ThreadPool;
  Gate locGate;
  locGate.myOpen = true;
  ASSERT_TRUE(locPool->Run(&HoldUntilOpen, &locGate));
  WaitFor(locGate.myLeft, 1);
  WaitIdle(locGate.myThread);
  // Suspensions nest: each call returns the count before it, 0 and then 1. The thread is suspended
  // twice when the pool goes, yet has to end.
  EXPECT_EQ(locGate.myThread->Suspend(), 0u);
  EXPECT_EQ(locGate.myThread->Suspend(), 1u);
  delete locPool;
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
}

TEST(KT_ThreadPool, DefaultInstance)
{
  EXPECT_EQ(KT_ThreadPool::GetDefaultInstance(), nullptr);
  KT_ThreadPool::CreateDefaultInstance();
  ASSERT_NE(KT_ThreadPool::GetDefaultInstance(), nullptr);
  {
    ZavAssertCatcher locCatcher;
    KT_ThreadPool::CreateDefaultInstance();
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "ourDefaultInstance == 0");
  }
  KT_ThreadPool::DestroyDefaultInstance();
  EXPECT_EQ(KT_ThreadPool::GetDefaultInstance(), nullptr);
}
