#include "kc_fastalloc.h"

#include "kc_assert.h"
#include "os_memory.h"

#include <cstdlib>
#include <mutex>

namespace
{
  // The allocator's own address range: 65,536 pages of 64 KB (4 GiB), so that
  // a block's page, and with it its size class, follows from its address, and
  // a free-list link fits in 32 bits as an offset into the range.
  const uint32_t locPageCount = 65536;
  const uint64_t locRangeSize = (uint64_t)locPageCount * KC_FastAlloc::PAGE_SIZE;
  const uint32_t locEndOfList = 0xFFFFFFFFu;

  struct FastAllocState
  {
    char* myBase = nullptr;                      // null: not enabled
    // 0 for pages the allocator does not own, bucket + 1 for a carved page.
    signed char myPages[locPageCount] = {};
    // Head of each bucket's free list as an offset into the range; the first
    // 32 bits of a free block hold the offset of the next one.
    uint32_t myFreeLists[KC_FastAlloc::NUM_BUCKETS];
    // Pages are taken from the top of the range downwards.
    int64_t myNextPage = locPageCount - 1;
  };

  // Reserves the allocator's range; on failure the allocator stays off.
  void locReserve(FastAllocState& aState)
  {
    // One page more than the range, so that the range can start on a 64 KB
    // boundary and the page of an address is its top bits.
    uintptr_t locStart = reinterpret_cast<uintptr_t>(OS_ReserveAddressSpace(locRangeSize + KC_FastAlloc::PAGE_SIZE));
    if (locStart)
      aState.myBase = reinterpret_cast<char*>((locStart + KC_FastAlloc::PAGE_SIZE - 1) &
                                              ~(uintptr_t)(KC_FastAlloc::PAGE_SIZE - 1));
  }

  FastAllocState& locState()
  {
    static FastAllocState locInstance;
    static std::once_flag locOnce;
    std::call_once(locOnce, [] {
      for (uint32_t& locHead : locInstance.myFreeLists)
        locHead = locEndOfList;
      // Only where the system hands out memory in 64 KB steps; elsewhere a
      // page of the allocator would cost sixteen of the system's.
      if (OS_GetPageSize() == KC_FastAlloc::PAGE_SIZE)
        locReserve(locInstance);
    });
    return locInstance;
  }

  int64_t GetPageIndexFromPointer(const FastAllocState& aState, const void* aPointer)
  {
    const char* locPointer = static_cast<const char*>(aPointer);
    if (!aState.myBase || locPointer < aState.myBase || locPointer >= aState.myBase + locRangeSize)
      return -1;
    return (locPointer - aState.myBase) / KC_FastAlloc::PAGE_SIZE;
  }

  uint32_t* locLinkAt(FastAllocState& aState, uint32_t anOffset)
  {
    return reinterpret_cast<uint32_t*>(aState.myBase + anOffset);
  }

  // Commits a fresh page for aBucket, returns its first block and chains the
  // others into the bucket's free list in address order.
  void* locCarvePage(FastAllocState& aState, int aBucket)
  {
    if (aState.myNextPage < 0)
      return nullptr;
    int64_t page = aState.myNextPage;
    char* locPage = aState.myBase + page * KC_FastAlloc::PAGE_SIZE;
    if (!OS_CommitPages(locPage, KC_FastAlloc::PAGE_SIZE))
      return nullptr;
    --aState.myNextPage;
    signed char* locPages = aState.myPages;
    KC_ASSERT(locPages[page] == 0);
    locPages[page] = (signed char)(aBucket + 1);

    uint32_t locBlockSize = KC_FastAlloc::GetBlockSize(aBucket);
    uint32_t locBlocks = KC_FastAlloc::PAGE_SIZE / locBlockSize;
    uint32_t locPageOffset = (uint32_t)(page * KC_FastAlloc::PAGE_SIZE);
    for (uint32_t locBlock = 1; locBlock < locBlocks; ++locBlock)
    {
      uint32_t locNext = locBlock + 1 < locBlocks ? locPageOffset + (locBlock + 1) * locBlockSize : locEndOfList;
      *locLinkAt(aState, locPageOffset + locBlock * locBlockSize) = locNext;
    }
    aState.myFreeLists[aBucket] = locBlocks > 1 ? locPageOffset + locBlockSize : locEndOfList;
    return locPage;
  }
}

int KC_FastAlloc::GetBucket(uint32_t aSize)
{
  if (aSize <= 4)
    return 0;
  if (aSize <= 8)
    return 1;
  if (aSize <= 1024)
    return (int)((aSize - 1) / 16) + 2;
  if (aSize <= MAX_BLOCK_SIZE)
    return (int)((aSize - 1025) / 64) + 66;
  return -1;
}

uint32_t KC_FastAlloc::GetBlockSize(int aBucket)
{
  if (aBucket <= 0)
    return 4;
  if (aBucket == 1)
    return 8;
  if (aBucket <= 65)
    return (uint32_t)(aBucket - 1) * 16;
  return 1024 + (uint32_t)(aBucket - 65) * 64;
}

bool KC_FastAlloc::IsEnabled()
{
  return locState().myBase != nullptr;
}

void KC_FastAlloc::EnableForTest()
{
  FastAllocState& locAllocator = locState();
  static std::once_flag locOnce;
  std::call_once(locOnce, [&locAllocator] {
    if (!locAllocator.myBase)
      locReserve(locAllocator);
  });
}

int KC_FastAlloc::GetBucketOfPointer(const void* aPointer)
{
  FastAllocState& locAllocator = locState();
  int64_t locPage = GetPageIndexFromPointer(locAllocator, aPointer);
  if (locPage < 0 || locAllocator.myPages[locPage] <= 0)
    return -1;
  return locAllocator.myPages[locPage] - 1;
}

void* KC_FastAlloc::Allocate(uint32_t aSize)
{
  FastAllocState& locAllocator = locState();
  if (!locAllocator.myBase)
    return malloc(aSize);

  if (aSize > MAX_BLOCK_SIZE)
  {
    void* ptr = malloc(aSize);
    // The heap never hands out memory inside the reserved range.
    KC_ASSERT(GetPageIndexFromPointer(locAllocator, ptr) < 0);
    return ptr;
  }

  int bucket = GetBucket(aSize);
  KC_ASSERT(bucket >= 0);
  KC_ASSERT(bucket < NUM_BUCKETS);
  uint32_t locHead = locAllocator.myFreeLists[bucket];
  if (locHead == locEndOfList)
    return locCarvePage(locAllocator, bucket);
  locAllocator.myFreeLists[bucket] = *locLinkAt(locAllocator, locHead);
  return locAllocator.myBase + locHead;
}

void KC_FastAlloc::Free(void* aPointer)
{
  FastAllocState& locAllocator = locState();
  if (!locAllocator.myBase)
  {
    free(aPointer);
    return;
  }
  if (!aPointer)
    return;

  int64_t page = GetPageIndexFromPointer(locAllocator, aPointer);
  if (page < 0)
  {
    free(aPointer);
    return;
  }
  const signed char* locPages = locAllocator.myPages;
  if (locPages[page] <= 0)
  {
    // Inside the range but on no carved page: not a block of ours, and not
    // the heap's either; giving it to free would corrupt the heap.
    KC_ASSERT(locPages[page] > 0 && "KC_FastAlloc::Free of a pointer it never handed out");
    return;
  }
  int bucket = locPages[page] - 1;
  KC_ASSERT(bucket < NUM_BUCKETS);
  if (bucket >= NUM_BUCKETS)
    return;
  uint32_t locOffset = (uint32_t)(static_cast<char*>(aPointer) - locAllocator.myBase);
  *locLinkAt(locAllocator, locOffset) = locAllocator.myFreeLists[bucket];
  locAllocator.myFreeLists[bucket] = locOffset;
}
