#include "os_sync.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(OS_Semaphore, CountsBetweenZeroAndItsMaximum)
{
  EXPECT_EQ(OS_CreateSemaphore(2, 1), nullptr);
  EXPECT_EQ(OS_CreateSemaphore(-1, 1), nullptr);
  EXPECT_EQ(OS_CreateSemaphore(0, 0), nullptr);

  OS_Semaphore* locSemaphore = OS_CreateSemaphore(1, 2);
  ASSERT_NE(locSemaphore, nullptr);
  EXPECT_TRUE(OS_TryWaitSemaphore(locSemaphore));
  EXPECT_FALSE(OS_TryWaitSemaphore(locSemaphore));
  EXPECT_TRUE(OS_ReleaseSemaphore(locSemaphore, 2));
  EXPECT_FALSE(OS_ReleaseSemaphore(locSemaphore, 1)) << "beyond the maximum";
  EXPECT_TRUE(OS_WaitSemaphore(locSemaphore));
  EXPECT_TRUE(OS_WaitSemaphore(locSemaphore));
  EXPECT_FALSE(OS_TryWaitSemaphore(locSemaphore));

  std::thread locWaiter([&] { OS_WaitSemaphore(locSemaphore); });
  OS_ReleaseSemaphore(locSemaphore, 1);
  locWaiter.join();
  OS_DestroySemaphore(locSemaphore);
}

TEST(OS_WorkQueue, KeysComeOutInOrderNullsIncluded)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  ASSERT_NE(locQueue, nullptr);
  void* locKey = &locKey;
  EXPECT_FALSE(OS_TryWaitWorkQueue(locQueue, &locKey));

  // More than the first ring holds, so that it grows with keys in it.
  static int locItems[5000];
  for (int i = 0; i < 5000; ++i)
  {
    ASSERT_TRUE(OS_PostWorkQueue(locQueue, i % 7 == 3 ? nullptr : &locItems[i]));
    if (i % 3 == 0)
    {
      ASSERT_TRUE(OS_WaitWorkQueue(locQueue, &locKey));
      ASSERT_EQ(locKey, (i / 3) % 7 == 3 ? nullptr : &locItems[i / 3]);
    }
  }
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 5000 - 1667);
  for (int i = 1667; i < 5000; ++i)
  {
    ASSERT_TRUE(OS_TryWaitWorkQueue(locQueue, &locKey));
    ASSERT_EQ(locKey, i % 7 == 3 ? nullptr : &locItems[i]) << i;
  }
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 0);
  OS_DestroyWorkQueue(locQueue);
}

TEST(OS_WorkQueue, TakesAShareAndStopsAtANullKey)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  static int locItems[40];
  for (int i = 0; i < 40; ++i)
    OS_PostWorkQueue(locQueue, &locItems[i]);
  OS_PostWorkQueue(locQueue, nullptr);
  OS_PostWorkQueue(locQueue, nullptr);

  struct Case
  {
    int myMax, myDivisor, myExpected;
    bool myEndsWithNull;
  };
  const Case locCases[] = {
    {16, 4, 10, false},  // 42 queued, a quarter
    {16, 1, 16, false},  // capped at the batch
    {16, 100, 1, false}, // at least one
    {16, 1, 14, true},   // the rest of the items and the first null, not the second
    {16, 1, 1, true},    // the second null on its own
  };
  void* locKeys[16];
  for (const Case& locCase : locCases)
  {
    int locTaken = OS_TakeWorkQueue(locQueue, locKeys, locCase.myMax, locCase.myDivisor, false);
    ASSERT_EQ(locTaken, locCase.myExpected);
    EXPECT_EQ(locKeys[locTaken - 1] == nullptr, locCase.myEndsWithNull);
  }
  EXPECT_EQ(OS_TakeWorkQueue(locQueue, locKeys, 16, 1, false), 0);
  OS_DestroyWorkQueue(locQueue);
}

TEST(OS_WorkQueue, EveryKeyReachesExactlyOneWaiter)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  constexpr int locPerPoster = 20000;
  constexpr int locPosters = 3;
  constexpr int locWaiters = 4;
  static std::atomic<int> locTaken[locPosters * locPerPoster];
  for (std::atomic<int>& locCount : locTaken)
    locCount = 0;

  std::vector<std::thread> locThreads;
  for (int w = 0; w < locWaiters; ++w)
    locThreads.emplace_back([&] {
      void* locKeys[8];
      for (;;)
      {
        int locCount = OS_TakeWorkQueue(locQueue, locKeys, 8, locWaiters, true);
        for (int i = 0; i < locCount; ++i)
        {
          if (!locKeys[i])
            return;
          ++*static_cast<std::atomic<int>*>(locKeys[i]);
        }
      }
    });
  std::vector<std::thread> locPostersThreads;
  for (int p = 0; p < locPosters; ++p)
    locPostersThreads.emplace_back([&, p] {
      for (int i = 0; i < locPerPoster; ++i)
        OS_PostWorkQueue(locQueue, &locTaken[p * locPerPoster + i]);
    });
  for (std::thread& locThread : locPostersThreads)
    locThread.join();
  for (int w = 0; w < locWaiters; ++w)
    OS_PostWorkQueue(locQueue, nullptr);
  for (std::thread& locThread : locThreads)
    locThread.join();

  for (int i = 0; i < locPosters * locPerPoster; ++i)
    ASSERT_EQ(locTaken[i].load(), 1) << i;
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 0);
  OS_DestroyWorkQueue(locQueue);
}

TEST(OS_WorkQueue, ReturnedKeysComeOutFirstInTheirOrder)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  ASSERT_NE(locQueue, nullptr);
  static int locItems[8];
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(OS_PostWorkQueue(locQueue, &locItems[i]));
  void* locKeys[4];
  ASSERT_EQ(OS_TakeWorkQueue(locQueue, locKeys, 3, 1, false), 3);
  ASSERT_TRUE(OS_PostWorkQueue(locQueue, nullptr));
  // Two of the three taken go back, ahead of the key still queued and the
  // null posted since.
  ASSERT_TRUE(OS_ReturnWorkQueue(locQueue, locKeys + 1, 2));
  void* const locExpected[] = {&locItems[1], &locItems[2], &locItems[3], nullptr};
  for (void* locWant : locExpected)
  {
    void* locKey = &locKey;
    ASSERT_TRUE(OS_TryWaitWorkQueue(locQueue, &locKey));
    EXPECT_EQ(locKey, locWant);
  }
  EXPECT_TRUE(OS_ReturnWorkQueue(locQueue, nullptr, 0));
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 0);

  // A waiter asleep on the empty queue gets a returned key.
  std::atomic<void*> locGot{nullptr};
  std::thread locWaiter([&] {
    void* locKey = nullptr;
    if (OS_WaitWorkQueue(locQueue, &locKey))
      locGot = locKey;
  });
  void* locBack = &locItems[5];
  ASSERT_TRUE(OS_ReturnWorkQueue(locQueue, &locBack, 1));
  locWaiter.join();
  EXPECT_EQ(locGot.load(), &locItems[5]);
  OS_DestroyWorkQueue(locQueue);
}

TEST(OS_WorkQueue, ACallReturnsOneWaiterWithoutAKey)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  ASSERT_NE(locQueue, nullptr);
  static int locItem;
  void* locKeys[4];

  // Calls made before anyone waits count once: the next wait returns at once
  // without a key, the one after it gets the key posted.
  OS_CallWorkQueueWaiter(locQueue);
  OS_CallWorkQueueWaiter(locQueue);
  EXPECT_EQ(OS_TakeWorkQueue(locQueue, locKeys, 4, 1, true), 0);
  ASSERT_TRUE(OS_PostWorkQueue(locQueue, &locItem));
  ASSERT_EQ(OS_TakeWorkQueue(locQueue, locKeys, 4, 1, true), 1);
  EXPECT_EQ(locKeys[0], &locItem);

  // A take without waiting neither answers a call nor is stopped by one.
  OS_CallWorkQueueWaiter(locQueue);
  ASSERT_TRUE(OS_PostWorkQueue(locQueue, &locItem));
  ASSERT_EQ(OS_TakeWorkQueue(locQueue, locKeys, 4, 1, false), 1);
  EXPECT_EQ(OS_TakeWorkQueue(locQueue, locKeys, 4, 1, true), 0);

  // Waiters asleep on the empty queue: each call brings exactly one back.
  constexpr int locWaiters = 3;
  std::atomic<int> locCalledBack{0};
  std::vector<std::thread> locThreads;
  for (int i = 0; i < locWaiters; ++i)
    locThreads.emplace_back([&] {
      void* locKey[1];
      while (OS_TakeWorkQueue(locQueue, locKey, 1, 1, true) == 0)
        ++locCalledBack;
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int i = 1; i <= locWaiters; ++i)
  {
    OS_CallWorkQueueWaiter(locQueue);
    while (locCalledBack.load() < i)
      std::this_thread::yield();
  }
  for (int i = 0; i < locWaiters; ++i)
    ASSERT_TRUE(OS_PostWorkQueue(locQueue, &locItem));
  for (std::thread& locThread : locThreads)
    locThread.join();
  EXPECT_EQ(locCalledBack.load(), locWaiters);
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 0);
  OS_DestroyWorkQueue(locQueue);
}

// Keys posted at once come out in their order, nulls included, behind the
// keys queued before; a ring that has to grow for them keeps them all.
TEST(OS_WorkQueue, KeysPostedAtOnceComeOutInTheirOrder)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  ASSERT_NE(locQueue, nullptr);
  static int locItems[3000];
  ASSERT_TRUE(OS_PostWorkQueue(locQueue, &locItems[0]));
  std::vector<void*> locKeys;
  for (int i = 1; i < 3000; ++i)
    locKeys.push_back(i % 11 == 5 ? nullptr : &locItems[i]);
  ASSERT_TRUE(OS_PostWorkQueueMany(locQueue, locKeys.data(), int(locKeys.size())));
  EXPECT_TRUE(OS_PostWorkQueueMany(locQueue, locKeys.data(), 0));
  EXPECT_FALSE(OS_PostWorkQueueMany(locQueue, nullptr, 2));
  EXPECT_FALSE(OS_PostWorkQueueMany(locQueue, locKeys.data(), -1));
  EXPECT_FALSE(OS_PostWorkQueueMany(nullptr, locKeys.data(), 1));
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 3000);
  for (int i = 0; i < 3000; ++i)
  {
    void* locKey = &locItems[0];
    ASSERT_TRUE(OS_TryWaitWorkQueue(locQueue, &locKey));
    ASSERT_EQ(locKey, i % 11 == 5 ? nullptr : &locItems[i]) << i;
  }
  EXPECT_EQ(OS_GetWorkQueueCount(locQueue), 0);
  OS_DestroyWorkQueue(locQueue);
}

// The poster of a burst wakes one sleeper; the waiters that take keys wake
// the others. Every waiter holds its key until all have one, so the keys of
// a burst reach every sleeper only if the wake-ups pass from waiter to
// waiter.
TEST(OS_WorkQueue, ABurstReachesEverySleepingWaiter)
{
  OS_WorkQueue* locQueue = OS_CreateWorkQueue();
  ASSERT_NE(locQueue, nullptr);
  constexpr int locWaiters = 6;
  constexpr int locRounds = 20;
  static int locItems[locWaiters];
  std::atomic<int> locArrived{0};
  std::atomic<int> locStuck{0};
  std::atomic<int> locEnded{0};

  std::vector<std::thread> locThreads;
  for (int w = 0; w < locWaiters; ++w)
    locThreads.emplace_back([&] {
      for (int r = 0; r < locRounds; ++r)
      {
        void* locKey[1];
        if (OS_TakeWorkQueue(locQueue, locKey, 1, 1, true) != 1)
        {
          ++locStuck;
          break;
        }
        ++locArrived;
        const auto locGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (locArrived.load() < (r + 1) * locWaiters && locStuck.load() == 0)
        {
          if (std::chrono::steady_clock::now() > locGiveUp)
            ++locStuck;
          std::this_thread::yield();
        }
        if (locStuck.load() != 0)
          break;
      }
      ++locEnded;
    });
  void* locKeys[locWaiters];
  for (int w = 0; w < locWaiters; ++w)
    locKeys[w] = &locItems[w];
  for (int r = 0; r < locRounds && locStuck.load() == 0; ++r)
  {
    // Long enough for every waiter to stop spinning and sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(OS_PostWorkQueueMany(locQueue, locKeys, locWaiters));
    while (locArrived.load() < (r + 1) * locWaiters && locStuck.load() == 0)
      std::this_thread::yield();
  }
  // Waiters left asleep by a failure are called away so that they end.
  while (locEnded.load() < locWaiters)
  {
    OS_CallWorkQueueWaiter(locQueue);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (std::thread& locThread : locThreads)
    locThread.join();
  EXPECT_EQ(locStuck.load(), 0);
  EXPECT_EQ(locArrived.load(), locWaiters * locRounds);
  OS_DestroyWorkQueue(locQueue);
}
