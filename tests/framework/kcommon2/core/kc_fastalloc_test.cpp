/*
 * Checks an allocator that serves requests of up to 4096 bytes from 64 KB pages, each cut into
 * blocks of one size, and passes larger ones to the heap. GetBucketOfPointer tells the tests where
 * a block came from, with -1 for the heap. EnableForTest turns the allocator on for the process,
 * so the tests share its pages and free lists, and the check of its default state runs in a
 * process of its own.
 */
#include "kc_fastalloc.h"
#include "os_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

TEST(KC_FastAlloc, BucketTable)
{
  struct Case { uint32_t request; int bucket; uint32_t blockSize; };
  // Requests round up to the next block size. From 1024 on the sizes grow by 64, so 4096 is bucket
  // 65 + 3072 / 64 = 113, and 4097 has no bucket.
  const Case locCases[] = {
    {0, 0, 4}, {4, 0, 4}, {5, 1, 8}, {8, 1, 8}, {9, 2, 16}, {16, 2, 16}, {17, 3, 32},
    {1024, 65, 1024}, {1025, 66, 1088}, {1088, 66, 1088}, {1089, 67, 1152},
    {4096, 113, 4096}, {4097, -1, 0},
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(KC_FastAlloc::GetBucket(locCase.request), locCase.bucket) << locCase.request;
    if (locCase.bucket >= 0)
    {
      EXPECT_EQ(KC_FastAlloc::GetBlockSize(locCase.bucket), locCase.blockSize) << locCase.request;
    }
  }
  EXPECT_EQ(KC_FastAlloc::GetBucket(4096), KC_FastAlloc::NUM_BUCKETS - 1);
}

TEST(KC_FastAlloc, OffWhereTheSystemsPagesAreNot64KB)
{
  // In a fresh process (the test program run again for this test alone), so
  // that no test before it has turned the allocator on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 when being enabled and placing the block on a page
  // both agree with the page size check.
  EXPECT_EXIT(
    {
      const bool locExpected = OS_GetPageSize() == KC_FastAlloc::PAGE_SIZE;
      void* locBlock = KC_FastAlloc::Allocate(100);
      const bool locOnAPage = KC_FastAlloc::GetBucketOfPointer(locBlock) >= 0;
      KC_FastAlloc::Free(locBlock);
      exit(KC_FastAlloc::IsEnabled() == locExpected && locOnAPage == locExpected ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}

TEST(KC_FastAlloc, BlocksLandInTheirBucketsPages)
{
  // A heap block taken while off still goes back to the heap once on.
  void* locEarlier = KC_FastAlloc::Allocate(100);
  KC_FastAlloc::EnableForTest();
  ASSERT_TRUE(KC_FastAlloc::IsEnabled());
  EXPECT_EQ(KC_FastAlloc::GetBucketOfPointer(locEarlier), -1);
  KC_FastAlloc::Free(locEarlier);
  const uint32_t locRequests[] = {0, 4, 7, 100, 1024, 2000, 4096};
  for (uint32_t locRequest : locRequests)
  {
    // A request of 0 bytes still gets a real block, from the 4-byte bucket.
    void* locBlock = KC_FastAlloc::Allocate(locRequest);
    ASSERT_NE(locBlock, nullptr);
    EXPECT_EQ(KC_FastAlloc::GetBucketOfPointer(locBlock), KC_FastAlloc::GetBucket(locRequest)) << locRequest;
    memset(locBlock, 0xAB, locRequest);
    KC_FastAlloc::Free(locBlock);
  }
  void* locHeap = KC_FastAlloc::Allocate(4097);
  ASSERT_NE(locHeap, nullptr);
  EXPECT_EQ(KC_FastAlloc::GetBucketOfPointer(locHeap), -1);
  memset(locHeap, 0xCD, 4097);
  KC_FastAlloc::Free(locHeap);
  KC_FastAlloc::Free(nullptr);
}

TEST(KC_FastAlloc, PageOf1088ByteBlocksHolds60)
{
  KC_FastAlloc::EnableForTest();
  // The first request of bucket 66 carves a fresh page.
  std::vector<char*> locBlocks;
  // 60 blocks of 1088 bytes take 65280 of the page's 65536 bytes, and the remaining 256 are too
  // few for another, so the 61st needs a second page. Earlier tests must not ask for 1025 to 1088
  // bytes, or the first block would not start a page.
  for (int i = 0; i < 61; ++i)
    locBlocks.push_back(static_cast<char*>(KC_FastAlloc::Allocate(1025)));
  const uintptr_t locPage = reinterpret_cast<uintptr_t>(locBlocks[0]) / KC_FastAlloc::PAGE_SIZE;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(locBlocks[0]) % KC_FastAlloc::PAGE_SIZE, 0u);
  for (int i = 1; i < 60; ++i)
  {
    EXPECT_EQ(locBlocks[i] - locBlocks[i - 1], 1088) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(locBlocks[i]) / KC_FastAlloc::PAGE_SIZE, locPage);
  }
  EXPECT_NE(reinterpret_cast<uintptr_t>(locBlocks[60]) / KC_FastAlloc::PAGE_SIZE, locPage);
  EXPECT_EQ(KC_FastAlloc::GetBucketOfPointer(locBlocks[60]), 66);

  // Blocks do not overlap.
  for (size_t i = 0; i < locBlocks.size(); ++i)
    memset(locBlocks[i], (int)i, 1025);
  // Steps of 256 read offsets 0 to 1024, so the first and last requested bytes are both checked.
  for (size_t i = 0; i < locBlocks.size(); ++i)
    for (int j = 0; j < 1025; j += 256)
      ASSERT_EQ((unsigned char)locBlocks[i][j], (unsigned char)i);
  for (char* locBlock : locBlocks)
    KC_FastAlloc::Free(locBlock);
}

TEST(KC_FastAlloc, FreedBlocksComeBackAndHeapFreesLeaveTheListsAlone)
{
  KC_FastAlloc::EnableForTest();
  void* locFirst = KC_FastAlloc::Allocate(100);
  void* locSecond = KC_FastAlloc::Allocate(100);
  KC_FastAlloc::Free(locFirst);
  void* locHeap = KC_FastAlloc::Allocate(10000);
  KC_FastAlloc::Free(locHeap);
  // Last freed, first served; the heap block went to free, not to a list.
  EXPECT_EQ(KC_FastAlloc::Allocate(100), locFirst);
  KC_FastAlloc::Free(locSecond);
  KC_FastAlloc::Free(locFirst);
  // The free list works as a stack, so locFirst, freed last, comes back first. 97 and 112 bytes
  // share the bucket of 100.
  EXPECT_EQ(KC_FastAlloc::Allocate(97), locFirst);
  EXPECT_EQ(KC_FastAlloc::Allocate(112), locSecond);
  KC_FastAlloc::Free(locFirst);
  KC_FastAlloc::Free(locSecond);

  // Four-byte blocks keep their own 32-bit free links.
  std::vector<void*> locSmall;
  for (int i = 0; i < 100; ++i)
    locSmall.push_back(KC_FastAlloc::Allocate(4));
  for (int i = 1; i < 100; ++i)
    EXPECT_NE(locSmall[i], locSmall[i - 1]);
  for (void* locBlock : locSmall)
    KC_FastAlloc::Free(locBlock);
  // A request of 3 bytes rounds up to 4 and gets the block freed last.
  EXPECT_EQ(KC_FastAlloc::Allocate(3), locSmall.back());
}
