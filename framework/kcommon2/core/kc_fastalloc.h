// The small-block allocator: requests up to 4,096 bytes are served from 64 KB
// pages, each page carved into blocks of one size class, without a per-block
// header; the owning size class of a block is found from its address through
// a table of one byte per page. Larger requests go to the C heap. Not locked:
// callers must not use it from two threads at once.
#pragma once

#include <cstdint>

class KC_FastAlloc
{
public:
  static constexpr int NUM_BUCKETS = 114;
  static constexpr uint32_t PAGE_SIZE = 65536;
  static constexpr uint32_t MAX_BLOCK_SIZE = 4096;

  // Null when the operating system refuses a page.
  static void* Allocate(uint32_t aSize);
  // Gives a block back to its size class, or to the C heap when no page of
  // the allocator holds it. Null is ignored.
  static void Free(void* aPointer);
  // Decided on first use: on where the system's memory pages are 64 KB (so
  // off on Linux) and its address range could be reserved; while off every
  // call goes to the C heap.
  static bool IsEnabled();
  // Turns the allocator on where the system would leave it off, so that its
  // tests can reach the pages. One way and safe at any time: heap blocks taken
  // before lie outside the range and still go back to the heap.
  static void EnableForTest();

  // The size class of a request: 0 for 0 to 4 bytes, 1 for 5 to 8, then steps
  // of 16 bytes up to 1,024 and of 64 bytes up to 4,096; -1 above that.
  static int GetBucket(uint32_t aSize);
  // The bytes a block of aBucket really occupies.
  static uint32_t GetBlockSize(int aBucket);
  // The size class whose page holds aPointer, or -1 for memory of the C heap.
  static int GetBucketOfPointer(const void* aPointer);
};
