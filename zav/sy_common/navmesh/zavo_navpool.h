// The fixed-size block pools that navigation edges and polygons come from:
// cutting and merging make and destroy them by the hundred thousand, so they
// are carved out of large 64-byte aligned blocks and chained through their
// first word when free. Blocks are never given back. Sanitizer builds take
// every object from the heap so that stale pointers are caught.
// The lists of the arrays such objects own are kept the same way: an array
// that dies shelves its list for the next one of its kind.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "kc_memory.h"

#include <type_traits>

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

  // Allocate as a class's operator new uses it: std::bad_alloc when no
  // block could be added.
  static void* AllocateOrThrow(size_t aSize)
  {
    void* locMemory = Allocate(aSize);
    if (!locMemory)
      throw std::bad_alloc();
    return locMemory;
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

// A KC_GrowingArray whose list, when it dies, goes onto a per-thread shelf of
// at most ShelfSize lists of its kind instead of back to the heap. An array
// without a list takes the last shelved one when it is large enough: in
// InitShelved, in Reserve and in Add. Only lists from the global array
// allocator are shelved (not those of the temporary buffer), and sanitizer
// builds shelve nothing.
template <class T, int ShelfSize>
class ZAVO_ShelvedArray : public KC_GrowingArray<T>
{
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a shelved list is handed on with whatever its slots hold");
  typedef KC_GrowingArray<T> Base;

public:
  ZAVO_ShelvedArray() = default;
  ~ZAVO_ShelvedArray() { Shelve(); }
  ZAVO_ShelvedArray(const ZAVO_ShelvedArray&) = delete;
  ZAVO_ShelvedArray& operator=(const ZAVO_ShelvedArray&) = delete;

  // A list shorter than aSlots (of an owner that reserved nothing, too
  // short for the shelf's takers) goes back to the heap now; a longer one
  // goes onto the shelf when the array dies.
  void ReleaseIfShorterThan(int aSlots)
  {
    if (this->GetCapacity() < aSlots)
      this->Realloc(0);
  }

  // Init (byte-copy mode) of a fresh array with room for at least
  // aNrOfItems and never fewer than aSmallest slots.
  bool InitShelved(int aNrOfItems, int anItemIncreaseSize, int aSmallest)
  {
    const int locWanted = aNrOfItems > aSmallest ? aNrOfItems : aSmallest;
    if (!this->myItemList)
    {
      this->SetStep(anItemIncreaseSize, false);
      if (TakeShelved(locWanted))
        return true;
    }
    return this->Init(locWanted, anItemIncreaseSize, false);
  }

  void Reserve(int aNrOfItems)
  {
    if (!this->myItemList && TakeShelved(aNrOfItems))
      return;
    Base::Reserve(aNrOfItems);
  }

  using Base::Add;
  bool Add(const T& anItem)
  {
    if (!this->myItemList) [[unlikely]]
      TakeShelved(this->GetIncreaseSize());
    return Base::Add(anItem);
  }

  // Gives the list to the shelf (to the heap when the shelf is full) and
  // leaves the array empty without a list.
  void Shelve()
  {
    T* locList = this->myItemList;
    if (!locList)
      return;
#if !defined(__SANITIZE_ADDRESS__)
    Shelf& locShelf = ourShelf;
    if (!locShelf.myEntries && !locShelf.myClosed)
      locShelf.myEntries =
        static_cast<typename Shelf::Entry*>(KC_GlobalArrayAlloc(sizeof(typename Shelf::Entry) * ShelfSize));
    if (locShelf.myEntries && locShelf.myCount < ShelfSize && !KC_IsOnCurrentThreadStack(locList))
    {
      locShelf.myEntries[locShelf.myCount++] = {locList, this->myMaxNrOfItems};
      this->myItemList = nullptr;
      this->myMaxNrOfItems = 0;
      this->myUsedNrOfItems = 0;
      return;
    }
#endif
    this->Realloc(0);
  }

private:
  // An array without a list takes the last shelved list when it has at least
  // aNrOfItems slots (and at least one).
  bool TakeShelved(int aNrOfItems)
  {
    Shelf& locShelf = ourShelf;
    if (locShelf.myCount == 0)
      return false;
    const typename Shelf::Entry& locEntry = locShelf.myEntries[locShelf.myCount - 1];
    if (locEntry.myCapacity < aNrOfItems)
      return false;
    --locShelf.myCount;
    this->myItemList = locEntry.myList;
    this->myMaxNrOfItems = locEntry.myCapacity;
    this->myUsedNrOfItems = 0;
    return true;
  }

  // The shelved lists and their capacities; the table is made when the
  // first list is shelved. Arrays that die after the thread's shelf (objects
  // of static lifetime) free their lists.
  struct Shelf
  {
    struct Entry
    {
      T* myList;
      int myCapacity;
    };
    Entry* myEntries = nullptr;
    int myCount = 0;
    bool myClosed = false;
    ~Shelf()
    {
      for (int i = 0; i < myCount; ++i)
        KC_GlobalArrayFree(myEntries[i].myList);
      KC_GlobalArrayFree(myEntries);
      myEntries = nullptr;
      myCount = 0;
      myClosed = true;
    }
  };
  static inline thread_local Shelf ourShelf;
};
