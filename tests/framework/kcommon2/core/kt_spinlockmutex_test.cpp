/*
 * Checks the spin locks and the semaphore: exclusion, user counts, asserts on misuse and the
 * waiting flag of a blocked thread. Unlike KT_Mutex, the spin locks are not recursive, so a second
 * TryLock() fails even on the owner's thread.
 */
#include "kt_spinlockmutex.h"

#include "kt_semaphore.h"
#include "kt_threadingtools.h"
#include "zav_testutil.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(KT_SpinLockMutex, SerialisesAndCountsItsUsers)
{
  KT_SpinLockMutex locLock;
  EXPECT_EQ(locLock.GetLockCount(), 0);
  EXPECT_TRUE(locLock.TryLock());
  EXPECT_EQ(locLock.GetLockCount(), 1);
  EXPECT_FALSE(locLock.TryLock()) << "not recursive";
  // A failed TryLock() must not stay counted as a user.
  EXPECT_EQ(locLock.GetLockCount(), 1);
  locLock.Unlock();
  EXPECT_EQ(locLock.GetLockCount(), 0);

  int locCounter = 0;
  std::thread locThreads[4];
  for (std::thread& locThread : locThreads)
    locThread = std::thread([&] {
      for (int i = 0; i < 20000; ++i)
      {
        locLock.Lock();
        ++locCounter;
        locLock.Unlock();
      }
    });
  for (std::thread& locThread : locThreads)
    locThread.join();
  EXPECT_EQ(locCounter, 80000);
  EXPECT_EQ(locLock.GetLockCount(), 0);
}

TEST(KT_SpinLockMutex, WaiterCountsAsAUser)
{
  KT_SpinLockMutex locLock;
  locLock.Lock();
  std::thread locWaiter([&] {
    locLock.Lock();
    locLock.Unlock();
  });
  // The count covers the holder and those waiting, so 2 means that the waiter has arrived while
  // the lock is still held.
  while (locLock.GetLockCount() < 2)
    KT_ThreadingTools::Yield();
  locLock.Unlock();
  locWaiter.join();
  EXPECT_EQ(locLock.GetLockCount(), 0);
}

TEST(KT_SpinLock, TryLockAndTheDestructorCheck)
{
  {
    KT_SpinLock locLock;
    EXPECT_TRUE(locLock.TryLock());
    EXPECT_FALSE(locLock.TryLock());
    locLock.Unlock();
    EXPECT_TRUE(locLock.TryLock());
    locLock.Unlock();
  }
  // Outlives the inner block, so it catches the assert raised when the lock is destroyed while
  // still held.
  ZavAssertCatcher locCatcher;
  {
    KT_SpinLock locHeld;
    locHeld.TryLock();
  }
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "myLock == 0");
}

TEST(KT_Semaphore, CountsUpToItsMaximumAndMarksTheWaiter)
{
  // Starts at 0 with a maximum of 1: of two releases one counts, so a single Wait() passes and the
  // next blocks.
  KT_Semaphore locSemaphore(0, 1);
  locSemaphore.Release();
  locSemaphore.Release();  // beyond the maximum: dropped
  EXPECT_TRUE(locSemaphore.Wait());

  std::atomic<int> locIndex{-1};
  std::atomic<bool> locWoken{false};
  std::thread locWaiter([&] {
    locIndex = KT_ThreadingTools::GetThreadIndex();
    locSemaphore.Wait();
    locWoken = true;
  });
  // The second release was dropped, so the waiter blocks until released again.
  bool locWaiting = false;
  // Polls until the waiter is marked as blocked; only then does the check that it has not woken
  // mean anything.
  while (!locWaiting)
  {
    if (locIndex >= 0)
      KT_ThreadingTools::GetThreadEntry(locIndex, nullptr, 0, nullptr, nullptr, &locWaiting);
    KT_ThreadingTools::Yield();
  }
  EXPECT_FALSE(locWoken);
  locSemaphore.Release();
  locWaiter.join();
  EXPECT_TRUE(locWoken);
}

TEST(KT_Semaphore, ImpossibleCountsAssert)
{
  ZavAssertCatcher locCatcher;
  // A start count of 2 above the maximum of 1 cannot be created. Wait() then returns false instead
  // of blocking.
  KT_Semaphore locSemaphore(2, 1);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "mySemaphore != NULL");
  EXPECT_FALSE(locSemaphore.Wait());
}
