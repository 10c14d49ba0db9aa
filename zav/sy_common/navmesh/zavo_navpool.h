// The fixed-size block pools that navigation edges and polygons come from:
// cutting and merging make and destroy them by the hundred thousand, so they
// are carved out of large 64-byte aligned blocks and chained through their
// first word when free. Blocks are never given back. Sanitizer builds take
// every object from the heap so that stale pointers are caught.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

template <size_t ObjectSize, int BlockCount>
class ZAVO_NavPool
{
public:
  static void* Allocate(size_t aSize)
  {
    KC_ASSERT(aSize <= ourSlotSize);
#if defined(__SANITIZE_ADDRESS__)
    ++ourLiveCount;
    return ::operator new(aSize);
#else
    (void)aSize;
    if (!ourFreeList && !AddBlock())
      return nullptr;
    FreeItem* locItem = ourFreeList;
    ourFreeList = locItem->myNext;
    ++ourLiveCount;
    return locItem;
#endif
  }

  static void Free(void* anItem)
  {
    if (!anItem)
      return;
    --ourLiveCount;
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(anItem);
#else
    FreeItem* locItem = static_cast<FreeItem*>(anItem);
    locItem->myNext = ourFreeList;
    ourFreeList = locItem;
#endif
  }

  // Objects handed out and not yet returned.
  static int GetLiveCount() { return ourLiveCount; }
  static int GetBlockCount() { return ourBlocks.Count(); }

private:
  struct FreeItem
  {
    FreeItem* myNext;
  };
  static constexpr size_t ourSlotSize = ObjectSize < sizeof(FreeItem) ? sizeof(FreeItem) : (ObjectSize + 7) & ~size_t(7);

  // A new block: room for BlockCount objects plus 63 bytes, its start
  // rounded up to 64; the objects are chained in address order.
  static bool AddBlock()
  {
    if (ourBlocks.GetIncreaseSize() == 0)
      ourBlocks.Init(16, 16, false);
    char* locRaw = static_cast<char*>(std::malloc(ourSlotSize * BlockCount + 63));
    if (!locRaw)
      return false;
    char* locStart = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(locRaw) + 63) & ~uintptr_t(63));
    for (int i = BlockCount - 1; i >= 0; --i)
    {
      FreeItem* locItem = reinterpret_cast<FreeItem*>(locStart + ourSlotSize * (size_t)i);
      locItem->myNext = ourFreeList;
      ourFreeList = locItem;
    }
    // The block list stays sorted by address.
    int locIndex = 0;
    while (locIndex < ourBlocks.Count() && ourBlocks[locIndex] < locRaw)
      ++locIndex;
    ourBlocks.InsertItemAtIndex(locIndex, locRaw);
    return true;
  }

  static inline FreeItem* ourFreeList = nullptr;
  static inline int ourLiveCount = 0;
  static inline KC_GrowingArray<char*> ourBlocks;
};
