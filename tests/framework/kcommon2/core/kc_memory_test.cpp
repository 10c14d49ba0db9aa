/*
 * Checks a per-thread, stack-like buffer for temporary blocks through its counters, the addresses
 * it returns and the assertions it raises. Blocks are stacked upwards behind 16-byte headers, and
 * a request that does not fit goes to the heap instead. The fixture switches the buffer on and
 * raises the debug level, and the scenarios then run on fresh threads, so the expected counts can
 * be exact. Enabling lasts for the rest of the process, so the disabled state is tested in a child
 * process.
 */
#include "kc_memory.h"

#include "zav_testutil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{
  // Each scenario runs on a thread of its own, so that it starts with an
  // empty buffer and zero counts.
  void locOnFreshThread(const std::function<void()>& aScenario)
  {
    std::thread locThread(aScenario);
    // Joining before returning keeps the locals that a scenario captures by reference alive while
    // it runs.
    locThread.join();
  }

  // Copies the calling thread's counters out and returns one of them, so it must run inside the
  // scenario, on the thread that did the allocating. aWhich must be below KC_TEMPSTAT_COUNT.
  int32_t locStat(int aWhich)
  {
    int32_t locStats[KC_TEMPSTAT_COUNT];
    KC_GetTempMemoryStats(locStats);
    return locStats[aWhich];
  }

  class KC_TempMemory : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KC_EnableTempMemory();
      KC_SetTempMemoryDebugLevel(3);
    }
    void TearDown() override { KC_SetTempMemoryDebugLevel(2); }
  };
}

TEST(KC_TempMemoryDeathTest, OffByDefaultEverythingComesFromTheHeap)
{
  // The threadsafe style starts the test program anew for the child, so it cannot inherit a buffer
  // that another test enabled.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, since nothing switches temporary memory off again.
  EXPECT_EXIT(
    {
      int locLocal = 0;
      bool locOk = !KC_IsTempMemoryEnabled() && !KC_IsOnCurrentThreadStack(&locLocal);
      void* locBlock = KC_TempAllocIfOnStack(&locLocal, 40);
      memset(locBlock, 1, 40);
      KC_TempFree(locBlock);
      KC_TempFree(KC_TempAlloc(0));
      locOk = locOk && locStat(KC_TEMPSTAT_SAVED) == 0 && locStat(KC_TEMPSTAT_USAGE) == 0 &&
              locStat(KC_TEMPSTAT_BUFFER_SIZE) == TEMP_BUFFER_SIZE;
      std::_Exit(locOk ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}

TEST_F(KC_TempMemory, BlockSizesIncludeTheHeaderAndRoundTo16)
{
  struct Case { uint32_t request; int32_t blockSize; };
  // The block size is the request plus 16, rounded up to 16: 100 + 16 = 116 gives 128, and 17 + 16
  // = 33 gives 48. A request of 0 still takes 32, the same as a request of 1.
  const Case locCases[] = {{0, 32}, {1, 32}, {16, 32}, {17, 48}, {100, 128}, {4096, 4112}};
  for (const Case& locCase : locCases)
  {
    locOnFreshThread([&] {
      void* locBlock = KC_TempAlloc(locCase.request);
      EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), locCase.blockSize) << locCase.request;
      EXPECT_EQ(locStat(KC_TEMPSTAT_SAVED), 1);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(locBlock) % 16, 0u);
      EXPECT_TRUE(KC_IsOnCurrentThreadStack(locBlock));  // inside the buffer
      memset(locBlock, 0x5A, locCase.request);
      KC_TempFree(locBlock);
      EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 0);
      EXPECT_EQ(locStat(KC_TEMPSTAT_MAX_USAGE), locCase.blockSize);
    });
  }
}

TEST_F(KC_TempMemory, OutOfOrderFreesWaitForTheBlocksAbove)
{
  locOnFreshThread([] {
    void* locFirst = KC_TempAlloc(0);     // 32 bytes
    void* locSecond = KC_TempAlloc(40);   // 64 bytes
    void* locThird = KC_TempAlloc(8);     // 32 bytes
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 128);
    EXPECT_EQ(static_cast<char*>(locSecond) - static_cast<char*>(locFirst), 32);
    EXPECT_EQ(static_cast<char*>(locThird) - static_cast<char*>(locSecond), 64);

    // The third block still lies on top, so the room of the second is held back and the usage
    // stays at 32 + 64 + 32 = 128.
    KC_TempFree(locSecond);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 128);
    // Releasing the top also releases the freed block under it: 128 - 32 - 64 = 32.
    KC_TempFree(locThird);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 32);  // the end of the first block
    // The room above the first block is used again.
    void* locAgain = KC_TempAlloc(20);
    EXPECT_EQ(locAgain, locSecond);
    KC_TempFree(locAgain);
    KC_TempFree(locFirst);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 0);
  });

  locOnFreshThread([] {
    // Freed from the bottom up: nothing is released until the top goes.
    void* locBlocks[4];
    for (void*& locBlock : locBlocks)
      locBlock = KC_TempAlloc(16);
    for (int i = 0; i < 3; ++i)
    {
      KC_TempFree(locBlocks[i]);
      EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 128);
    }
    KC_TempFree(locBlocks[3]);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 0);
  });
}

TEST_F(KC_TempMemory, OverflowGoesToTheHeapAndIsCounted)
{
  locOnFreshThread([] {
    void* locBig = KC_TempAlloc(65000);  // 65,024 bytes with its header: 512 left
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 65024);
    // 500 + 16 = 516 rounds to 528, more than the 512 left, so the block comes from the heap:
    // TOO_BIG goes up while SAVED and USAGE stay.
    void* locHeap = KC_TempAlloc(500);   // needs 528
    EXPECT_FALSE(KC_IsOnCurrentThreadStack(locHeap));
    EXPECT_EQ(locStat(KC_TEMPSTAT_TOO_BIG), 1);
    EXPECT_EQ(locStat(KC_TEMPSTAT_SAVED), 1);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 65024);
    memset(locHeap, 0x11, 500);

    void* locLast = KC_TempAlloc(496);   // exactly the room left
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), TEMP_BUFFER_SIZE);
    EXPECT_EQ(locStat(KC_TEMPSTAT_SAVED), 2);
    // Even an empty request needs 32 bytes, so a full buffer sends it to the heap.
    void* locNoRoom = KC_TempAlloc(0);
    EXPECT_EQ(locStat(KC_TEMPSTAT_TOO_BIG), 2);

    KC_TempFree(locHeap);
    KC_TempFree(locNoRoom);
    KC_TempFree(locLast);
    KC_TempFree(locBig);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 0);
    EXPECT_EQ(locStat(KC_TEMPSTAT_MAX_USAGE), TEMP_BUFFER_SIZE);
    // A request larger than the whole buffer.
    void* locHuge = KC_TempAlloc(70000);
    EXPECT_EQ(locStat(KC_TEMPSTAT_TOO_BIG), 3);
    KC_TempFree(locHuge);
    KC_TempFree(nullptr);
  });
}

namespace
{
  // Runs below the frame that recorded the top of the thread's stack, as
  // container owners do below a thread procedure.
  __attribute__((noinline)) void locOwnersOnAndOffTheStack()
  {
    int locOnStack = 0;
    auto locOnHeap = std::make_unique<int>(0);
    EXPECT_TRUE(KC_IsOnCurrentThreadStack(&locOnStack));
    EXPECT_FALSE(KC_IsOnCurrentThreadStack(locOnHeap.get()));

    void* locFromHeap = KC_TempAllocIfOnStack(locOnHeap.get(), 64);
    // The owner's address decides, not the size: a heap owner gets heap memory although the buffer
    // has room.
    EXPECT_EQ(locStat(KC_TEMPSTAT_SAVED), 0);
    void* locFromBuffer = KC_TempAllocIfOnStack(&locOnStack, 64);
    EXPECT_EQ(locStat(KC_TEMPSTAT_SAVED), 1);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 80);
    // A container that lives in the buffer draws from it too.
    void* locNested = KC_TempAllocIfOnStack(locFromBuffer, 0);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 112);
    KC_TempFree(locNested);
    KC_TempFree(locFromBuffer);
    KC_TempFree(locFromHeap);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 0);
  }
}

TEST_F(KC_TempMemory, OnlyOwnersOnTheStackDrawFromTheBuffer)
{
  locOnFreshThread([] {
    // What a thread procedure does at its start.
    EXPECT_FALSE(KC_IsOnCurrentThreadStack(nullptr));
    // The call above, made in this outer frame, records the stack top that the locals of the
    // deeper frame are compared with.
    locOwnersOnAndOffTheStack();
  });
}

TEST_F(KC_TempMemory, CheckFindsOverrunsAndBrokenHeaders)
{
  locOnFreshThread([] {
    ZavAssertCatcher locCatcher;
    // A request of 16 fills its 32-byte block exactly, so index 16 is the first byte of free room.
    unsigned char* locBlock = static_cast<unsigned char*>(KC_TempAlloc(16));
    EXPECT_EQ(locCatcher.Count(), 0);

    locBlock[16] = 0;  // one byte past the block, into the free room
    KC_TempMemoryCheck();
    ASSERT_GE(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "locTempBuffer[i] == TEMP_MEM_MAGIC_FREE");
    // Restored so that the next check can fail on the header alone.
    locBlock[16] = TEMP_MEM_MAGIC_FREE;

    uint32_t locMagic;
    // The header starts 16 bytes before the block, with myMagic1 in its first four bytes.
    memcpy(&locMagic, locBlock - 16, sizeof(locMagic));
    EXPECT_EQ(locMagic, TEMP_MEM_MAGIC1);
    memset(locBlock - 16, 0, sizeof(locMagic));
    int locBefore = locCatcher.Count();
    KC_TempMemoryCheck();
    ASSERT_EQ(locCatcher.Count(), locBefore + 1);
    EXPECT_EQ(locCatcher.Expressions()[locBefore], "header->myMagic1 == TEMP_MEM_MAGIC1");

    // At level 0 nothing is checked.
    KC_SetTempMemoryDebugLevel(0);
    KC_TempMemoryCheck();
    EXPECT_EQ(locCatcher.Count(), locBefore + 1);
    KC_SetTempMemoryDebugLevel(3);

    memcpy(locBlock - 16, &locMagic, sizeof(locMagic));
    KC_TempFree(locBlock);
    EXPECT_EQ(locStat(KC_TEMPSTAT_USAGE), 0);
  });
}

TEST_F(KC_TempMemory, LevelThreeWalksEveryHeader)
{
  locOnFreshThread([] {
    ZavAssertCatcher locCatcher;
    unsigned char* locBottom = static_cast<unsigned char*>(KC_TempAlloc(16));
    void* locTop = KC_TempAlloc(16);
    memset(locBottom - 16, 0, 4);  // the magic of the lower block
    // With the top header intact, level 2 does not notice the broken one beneath it; level 3
    // reaches it and reports it once.
    KC_SetTempMemoryDebugLevel(2);
    KC_TempMemoryCheck();
    EXPECT_EQ(locCatcher.Count(), 0);
    KC_SetTempMemoryDebugLevel(3);
    KC_TempMemoryCheck();
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "header->myMagic1 == TEMP_MEM_MAGIC1");
    uint32_t locMagic = TEMP_MEM_MAGIC1;
    memcpy(locBottom - 16, &locMagic, 4);
    KC_TempFree(locTop);
    KC_TempFree(locBottom);
  });
}
