/*
 * Drives one KT_TaskBatch first from a single thread and then from four at once. Keys are plain
 * pointers handed over by Fill and taken one by one by Claim, so each test points them at its own
 * array and can tell from the address which key came back. In the threaded test the owner refills
 * only after IsEmpty reports true, and the claimers spin until a shared flag ends them.
 */
#include "kt_taskbatch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(KT_TaskBatch, KeysAreClaimedInOrderUntilNoneIsLeft)
{
  KT_TaskBatch locBatch;
  void* locKey = nullptr;
  EXPECT_TRUE(locBatch.IsEmpty());
  EXPECT_FALSE(locBatch.Claim(&locKey));

  // Only the addresses serve as keys; the values are not read.
  static int locItems[KT_TASKBATCH_MAX_KEYS];
  void* locKeys[KT_TASKBATCH_MAX_KEYS];
  for (int i = 0; i < KT_TASKBATCH_MAX_KEYS; ++i)
    locKeys[i] = &locItems[i];
  // The single key after a full batch shows that keys of a larger, earlier fill do not come back.
  for (int locCount : {3, KT_TASKBATCH_MAX_KEYS, 1})
  {
    locBatch.Fill(locKeys, locCount);
    EXPECT_FALSE(locBatch.IsEmpty());
    for (int i = 0; i < locCount; ++i)
    {
      ASSERT_TRUE(locBatch.Claim(&locKey));
      EXPECT_EQ(locKey, &locItems[i]);
    }
    EXPECT_TRUE(locBatch.IsEmpty());
    EXPECT_FALSE(locBatch.Claim(&locKey));
  }
}

// The owner refills its batch while other threads claim from it: every key
// of every batch is claimed exactly once.
TEST(KT_TaskBatch, EveryKeyGoesToExactlyOneClaimer)
{
  constexpr int locRounds = 20000;
  constexpr int locPerRound = 5;
  static std::atomic<int> locClaims[locRounds * locPerRound];
  // Static counters keep their values if the test is repeated in one process, so they are cleared
  // here.
  for (std::atomic<int>& locCount : locClaims)
    locCount = 0;
  KT_TaskBatch locBatch;
  std::atomic<bool> locDone{false};
  std::atomic<int> locTotal{0};
  auto locClaimer = [&] {
    void* locKey = nullptr;
    while (!locDone.load())
    {
      if (locBatch.Claim(&locKey))
      {
        static_cast<std::atomic<int>*>(locKey)->fetch_add(1);
        locTotal.fetch_add(1);
      }
    }
  };
  std::vector<std::thread> locThreads;
  for (int i = 0; i < 3; ++i)
    locThreads.emplace_back(locClaimer);
  for (int r = 0; r < locRounds; ++r)
  {
    void* locKeys[locPerRound];
    for (int i = 0; i < locPerRound; ++i)
      locKeys[i] = &locClaims[r * locPerRound + i];
    locBatch.Fill(locKeys, locPerRound);
    // The owner claims too, then waits for the batch to empty.
    void* locKey = nullptr;
    if (locBatch.Claim(&locKey))
    {
      static_cast<std::atomic<int>*>(locKey)->fetch_add(1);
      locTotal.fetch_add(1);
    }
    while (!locBatch.IsEmpty())
      std::this_thread::yield();
  }
  // An empty batch says only that its keys are taken. A claimer may still stand between Claim and
  // its increments, so the total is awaited too: 20000 * 5 = 100000.
  while (locTotal.load() < locRounds * locPerRound)
    std::this_thread::yield();
  locDone = true;
  for (std::thread& locThread : locThreads)
    locThread.join();
  // Counts keys claimed never or more than once; in the total alone, one of each would cancel out.
  int locWrong = 0;
  for (std::atomic<int>& locCount : locClaims)
    locWrong += locCount.load() != 1;
  EXPECT_EQ(locWrong, 0);
  EXPECT_EQ(locTotal.load(), locRounds * locPerRound);
}
