/*
 * Checks a recursive mutex and its scoped guard: the lock depth, exclusion between threads, the
 * assert on an unmatched unlock and the waiting flag in the thread table. The owner may lock again
 * freely, so exclusion is tested from a second thread.
 */
#include "kt_mutex.h"

#include "kt_threadingtools.h"
#include "zav_testutil.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(KT_Mutex, IsRecursiveAndCountsItsDepth)
{
  // Zero, negative and large spin counts must all behave alike.
  for (int locSpinCount : {0, -3, 4000})
  {
    KT_Mutex locMutex(locSpinCount);
    EXPECT_EQ(locMutex.GetNumLocks(), 0);
    locMutex.Lock();
    locMutex.Lock();
    EXPECT_EQ(locMutex.GetNumLocks(), 2);
    EXPECT_TRUE(locMutex.TryLock());
    EXPECT_EQ(locMutex.GetNumLocks(), 3);
    locMutex.Unlock();
    locMutex.Unlock();
    locMutex.Unlock();
    EXPECT_EQ(locMutex.GetNumLocks(), 0);
  }
}

TEST(KT_Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
  KT_Mutex locMutex;
  locMutex.Lock();
  bool locGot = true;
  // Tried from another thread because the owner's own TryLock() would succeed. The join makes
  // locGot ready to read.
  std::thread([&] { locGot = locMutex.TryLock(); }).join();
  EXPECT_FALSE(locGot);
  locMutex.Unlock();
  std::thread([&] {
    locGot = locMutex.TryLock();
    if (locGot)
      locMutex.Unlock();
  }).join();
  EXPECT_TRUE(locGot);
}

TEST(KT_Mutex, UnlockWithoutLockAssertsAndKeepsTheCount)
{
  KT_Mutex locMutex;
  ZavAssertCatcher locCatcher;
  locMutex.Unlock();
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "myNumLocks > 0");
  EXPECT_EQ(locMutex.GetNumLocks(), 0);
}

TEST(KT_Mutex, BlockedThreadIsMarkedAsWaitingForALock)
{
  KT_Mutex locMutex;
  locMutex.Lock();
  // Stays -1 until the waiter has its table index, so the poll below never looks up an invalid
  // entry.
  std::atomic<int> locIndex{-1};
  std::atomic<bool> locDone{false};
  std::thread locWaiter([&] {
    locIndex = KT_ThreadingTools::GetThreadIndex();
    locMutex.Lock();
    locMutex.Unlock();
    locDone = true;
  });
  // The waiter's flag goes up once it blocks; poll until it does.
  bool locWaiting = false;
  // There is no time limit: if the flag never went up, the test would hang here.
  while (!locWaiting)
  {
    if (locIndex >= 0)
      KT_ThreadingTools::GetThreadEntry(locIndex, nullptr, 0, nullptr, &locWaiting, nullptr);
    KT_ThreadingTools::Yield();
  }
  EXPECT_FALSE(locDone);
  locMutex.Unlock();
  locWaiter.join();
  EXPECT_TRUE(locDone);
}

TEST(KT_MutexLock, SerialisesCountersAcrossThreads)
{
  KT_Mutex locMutex;
  int locCounter = 0;
  std::thread locThreads[4];
  for (std::thread& locThread : locThreads)
    locThread = std::thread([&] {
      for (int i = 0; i < 20000; ++i)
      {
        KT_MutexLock locLock(&locMutex);
        // A plain int on purpose: without exclusion, increments could be lost and the sum fall
        // short of 80000.
        ++locCounter;
      }
    });
  for (std::thread& locThread : locThreads)
    locThread.join();
  EXPECT_EQ(locCounter, 80000);
  EXPECT_EQ(locMutex.GetNumLocks(), 0);
}

TEST(KT_MutexLock, ReleasesAtTheEndOfItsScope)
{
  KT_Mutex locMutex;
  {
    // The guard takes a reference or a pointer; both forms lock the same mutex, so the depths add
    // up.
    KT_MutexLock locLock(locMutex);
    EXPECT_EQ(locMutex.GetNumLocks(), 1);
    {
      KT_MutexLock locInner(&locMutex);
      EXPECT_EQ(locMutex.GetNumLocks(), 2);
    }
    EXPECT_EQ(locMutex.GetNumLocks(), 1);
  }
  EXPECT_EQ(locMutex.GetNumLocks(), 0);
}
