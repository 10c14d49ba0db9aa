// The general dynamic array of the framework. It grows by a fixed step chosen
// by its owner (never by doubling) and allocates through the temporary-memory
// allocator, so arrays built on a thread's stack can use its temp buffer.
// Safe mode moves items by assignment; byte-copy mode moves them bitwise.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"
#include "kc_debug.h"
#include "kc_memory.h"
#include "kc_mergesort.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <class T, class Policy = KC_AssertPolicy>
class KC_GrowingArray
{
public:
  KC_GrowingArray()
    : myUsedNrOfItems(0), myMaxNrOfItems(0), myItemIncreaseSize(0), mySafeModeFlag(1), myItemList(nullptr)
  {
  }

  KC_GrowingArray(int aNrOfItems, int anItemIncreaseSize, bool aSafeModeFlag = true)
    : myUsedNrOfItems(0), myMaxNrOfItems(0), myItemIncreaseSize(0), mySafeModeFlag(1), myItemList(nullptr)
  {
    Init(aNrOfItems, anItemIncreaseSize, aSafeModeFlag);
  }

  KC_GrowingArray(const KC_GrowingArray& anOther)
    : myUsedNrOfItems(0), myMaxNrOfItems(0), myItemIncreaseSize(0), mySafeModeFlag(1), myItemList(nullptr)
  {
    CopyFrom(anOther);
  }

  KC_GrowingArray& operator=(const KC_GrowingArray& anOther)
  {
    if (this == &anOther)
      return *this;
    ReleaseList(myItemList, myMaxNrOfItems);
    myItemList = nullptr;
    myUsedNrOfItems = 0;
    myMaxNrOfItems = 0;
    CopyFrom(anOther);
    return *this;
  }

  ~KC_GrowingArray()
  {
    ReleaseList(myItemList, myMaxNrOfItems);
  }

  // Sets the capacity, the increase step and the mode of a fresh array.
  // A size of 0 or less allocates nothing.
  bool Init(int aNrOfItems, int anItemIncreaseSize, bool aSafeModeFlag = true)
  {
    KC_ASSERT_POLICY_TEXT(Policy, myItemList == nullptr, "myItemList == NULL");
    if (myItemList)
      return false;
    SetStep(anItemIncreaseSize, aSafeModeFlag);
    return AllocateFirstList(aNrOfItems);
  }

  // Like Init, for an array that may already hold items: they are kept.
  bool Reinit(int aNrOfItems, int anItemIncreaseSize, bool aSafeModeFlag = true)
  {
    SetStep(anItemIncreaseSize, aSafeModeFlag);
    if (myItemList)
    {
      Realloc(aNrOfItems > myUsedNrOfItems ? aNrOfItems : myUsedNrOfItems);
      return true;
    }
    return AllocateFirstList(aNrOfItems);
  }

  int Count() const { return myUsedNrOfItems; }

  T& operator[](int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myUsedNrOfItems && "KC_GrowingArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myUsedNrOfItems)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myItemList[anIndex];
  }

  const T& operator[](int anIndex) const
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myUsedNrOfItems && "KC_GrowingArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myUsedNrOfItems)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myItemList[anIndex];
  }

  T& GetLast() { return (*this)[myUsedNrOfItems - 1]; }
  const T& GetLast() const { return (*this)[myUsedNrOfItems - 1]; }

  // Appends a copy of anItem, growing by the increase step when full. False,
  // with nothing stored, when the list cannot grow.
  bool Add(const T& anItem)
  {
    KC_ASSERT_POLICY(Policy, myItemIncreaseSize > 0);
    return AddItem(anItem);
  }

  // Appends aNumberOfItemsToAdd items copied from someItems. The capacity
  // becomes the next multiple of the step strictly above the new count.
  bool Add(const T* someItems, int aNumberOfItemsToAdd)
  {
    KC_ASSERT_POLICY(Policy, someItems);
    KC_ASSERT_POLICY(Policy, aNumberOfItemsToAdd > 0);
    KC_ASSERT_POLICY(Policy, myItemIncreaseSize > 0);
    if (!someItems || aNumberOfItemsToAdd <= 0 || myItemIncreaseSize == 0)
      return false;
    // Items taken from this array's own list move with it when it grows.
    const bool locOwnItems = IsOwnItem(*someItems);
    const ptrdiff_t locOffset = locOwnItems ? someItems - myItemList : 0;
    if (!ReserveForMore(aNumberOfItemsToAdd))
      return false;
    if (locOwnItems)
      someItems = myItemList + locOffset;
    T* locTarget = myItemList + myUsedNrOfItems;
    if (mySafeModeFlag)
    {
      for (int i = 0; i < aNumberOfItemsToAdd; ++i)
        locTarget[i] = someItems[i];
    }
    else
    {
      memmove(static_cast<void*>(locTarget), static_cast<const void*>(someItems), sizeof(T) * (size_t)aNumberOfItemsToAdd);
    }
    myUsedNrOfItems += aNumberOfItemsToAdd;
    return true;
  }

  // Appends aNumberOfItemsToAdd copies of anItem.
  bool Add(const T& anItem, int aNumberOfItemsToAdd)
  {
    KC_ASSERT_POLICY(Policy, myItemIncreaseSize > 0);
    if (myItemIncreaseSize == 0 || aNumberOfItemsToAdd <= 0)
      return false;
    const T locCopy = anItem;
    if (!ReserveForMore(aNumberOfItemsToAdd))
      return false;
    for (int i = 0; i < aNumberOfItemsToAdd; ++i)
      myItemList[myUsedNrOfItems + i] = locCopy;
    myUsedNrOfItems += aNumberOfItemsToAdd;
    return true;
  }

  // Appends anItem unless an equal item is present; a failed growth is silent.
  void AddUnique(const T& anItem)
  {
    KC_ASSERT_POLICY(Policy, myItemIncreaseSize > 0);
    if (FindFrom(anItem, 0) < 0)
      AddItem(anItem);
  }

  // Inserts at 0..Count(); later items move up by one.
  bool InsertItemAtIndex(int anIndex, const T& anItem)
  {
    KC_ASSERT_POLICY(Policy, myItemIncreaseSize > 0);
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex <= myUsedNrOfItems && "KC_GrowingArray BOUNDS ERROR!");
    if (anIndex < 0 || anIndex > myUsedNrOfItems)
      return false;
    if (myUsedNrOfItems == myMaxNrOfItems)
    {
      if (myItemIncreaseSize == 0)
        return false;
      if (IsOwnItem(anItem))
      {
        const T locCopy = anItem;
        return Grow() && Place(anIndex, locCopy);
      }
      if (!Grow())
        return false;
    }
    if (IsOwnItem(anItem))
    {
      const T locCopy = anItem;
      return Place(anIndex, locCopy);
    }
    return Place(anIndex, anItem);
  }

  // Index of the first item equal to anItem at or after aStart; -1 if absent.
  int Find(const T& anItem, int aStart = 0) const
  {
    KC_ASSERT_POLICY(Policy, myItemIncreaseSize > 0);
    return FindFrom(anItem, aStart);
  }

  // Removes an item by moving the last one into its slot (order not kept).
  void RemoveCyclicAtIndex(int anItemNumber)
  {
    KC_ASSERT_POLICY(Policy, anItemNumber >= 0 && anItemNumber < myUsedNrOfItems);
    if (anItemNumber < 0 || anItemNumber >= myUsedNrOfItems)
      return;
    if (anItemNumber != myUsedNrOfItems - 1)
      myItemList[anItemNumber] = myItemList[myUsedNrOfItems - 1];
    --myUsedNrOfItems;
  }

  bool RemoveCyclic(const T& anItem)
  {
    const int locIndex = FindFrom(anItem, 0);
    if (locIndex < 0)
      return false;
    RemoveCyclicAtIndex(locIndex);
    return true;
  }

  // Removes an item keeping the order of the others.
  void RemoveAtIndex(int anItemNumber)
  {
    KC_ASSERT_POLICY(Policy, anItemNumber >= 0 && anItemNumber < myUsedNrOfItems && "KC_GrowingArray BOUNDS ERROR!");
    if (anItemNumber < 0 || anItemNumber >= myUsedNrOfItems)
      return;
    ShiftDown(anItemNumber, 1);
  }

  bool RemoveItemAtIndex(int anItemNumber)
  {
    KC_ASSERT_POLICY(Policy, anItemNumber >= 0 && anItemNumber < myUsedNrOfItems && "KC_GrowingArray BOUNDS ERROR!");
    if (anItemNumber < 0 || anItemNumber >= myUsedNrOfItems)
      return false;
    ShiftDown(anItemNumber, 1);
    return true;
  }

  // Removes the first item equal to anItem (the last one with aFromEndFlag),
  // keeping the order of the others.
  bool RemoveItem(const T& anItem, bool aFromEndFlag = false)
  {
    if (aFromEndFlag)
    {
      for (int i = myUsedNrOfItems - 1; i >= 0; --i)
      {
        if (myItemList[i] == anItem)
        {
          ShiftDown(i, 1);
          return true;
        }
      }
      return false;
    }
    const int locIndex = FindFrom(anItem, 0);
    if (locIndex < 0)
      return false;
    ShiftDown(locIndex, 1);
    return true;
  }

  // Pointer items: deletes the pointed object, then removes it cyclically.
  void DeleteCyclicAtIndex(int anItemNumber)
  {
    static_assert(std::is_pointer_v<T>, "DeleteCyclicAtIndex needs pointer items");
    KC_ASSERT_POLICY(Policy, anItemNumber >= 0 && anItemNumber < myUsedNrOfItems && "KC_GrowingArray BOUNDS ERROR!");
    if (anItemNumber < 0 || anItemNumber >= myUsedNrOfItems)
      return;
    delete myItemList[anItemNumber];
    myItemList[anItemNumber] = nullptr;
    RemoveCyclicAtIndex(anItemNumber);
  }

  void RemoveFirstItems(unsigned int aNumToRemove)
  {
    KC_ASSERT_POLICY(Policy, (int)aNumToRemove <= myUsedNrOfItems);
    if (aNumToRemove == 0)
      return;
    if ((int64_t)aNumToRemove >= (int64_t)myUsedNrOfItems)
    {
      myUsedNrOfItems = 0;
      return;
    }
    ShiftDown(0, (int)aNumToRemove);
  }

  // Pointer items: deletes every pointed object, last first, and empties the
  // array (the list is kept).
  void DeleteAll()
  {
    static_assert(std::is_pointer_v<T>, "DeleteAll needs pointer items");
    for (int i = myUsedNrOfItems - 1; i >= 0; --i)
    {
      if (myItemList[i])
      {
        delete myItemList[i];
        myItemList[i] = nullptr;
      }
    }
    myUsedNrOfItems = 0;
  }

  // Empties the array, keeping the list.
  void RemoveAll() { myUsedNrOfItems = 0; }

  // Moves the items into a list of max(n, Count()) slots; 0 frees the list
  // and empties the array. Returns the capacity, the old one on failure.
  int Realloc(int aNrOfItems)
  {
    if (aNrOfItems <= 0)
    {
      ReleaseList(myItemList, myMaxNrOfItems);
      myItemList = nullptr;
      myUsedNrOfItems = 0;
      myMaxNrOfItems = 0;
      return 0;
    }
    if (aNrOfItems < myUsedNrOfItems)
      aNrOfItems = myUsedNrOfItems;
    if (!MoveToNewList(aNrOfItems))
      return myMaxNrOfItems;
    return myMaxNrOfItems;
  }

  // Makes the capacity at least aNrOfItems (exactly that when it grows).
  void Reserve(int aNrOfItems)
  {
    if (myMaxNrOfItems >= aNrOfItems)
      return;
    const bool locMoved = MoveToNewList(aNrOfItems);
    const void* tempList = locMoved ? myItemList : nullptr;
    KC_ASSERT_POLICY_TEXT(Policy, tempList != nullptr, "tempList != NULL");
  }

  // Reserve(n), then the count becomes n; items taken into use keep whatever
  // their slots hold.
  void SetCount(int aNrOfItems)
  {
    if (aNrOfItems < 0)
      aNrOfItems = 0;
    Reserve(aNrOfItems);
    if (aNrOfItems <= myMaxNrOfItems)
      myUsedNrOfItems = aNrOfItems;
  }

  // Ascending, stable (equal items keep their order).
  void Sort()
  {
    if (myUsedNrOfItems >= 2)
      KC_MergeSort(myItemList, myItemList + myUsedNrOfItems, KC_MergeSortLess());
  }

  template <class Less>
  void Sort(Less aLess)
  {
    if (myUsedNrOfItems >= 2)
      KC_MergeSort(myItemList, myItemList + myUsedNrOfItems, aLess);
  }

  int GetCapacity() const { return myMaxNrOfItems; }
  int GetIncreaseSize() const { return (int)myItemIncreaseSize; }
  bool IsSafeMode() const { return mySafeModeFlag != 0; }

  // Direct access to the used items, for loops and bulk reads.
  T* GetBuffer() { return myItemList; }
  const T* GetBuffer() const { return myItemList; }
  // The standard containers' names for Count and "no items", for tests and
  // outside code written against them.
  size_t size() const { return (size_t)myUsedNrOfItems; }
  bool empty() const { return myUsedNrOfItems == 0; }
  T* begin() { return myItemList; }
  T* end() { return myItemList + myUsedNrOfItems; }
  const T* begin() const { return myItemList; }
  const T* end() const { return myItemList + myUsedNrOfItems; }

protected:
  int myUsedNrOfItems;
  int myMaxNrOfItems;
  unsigned int myItemIncreaseSize : 31;
  unsigned int mySafeModeFlag : 1;
  T* myItemList;

  void SetStep(int anItemIncreaseSize, bool aSafeModeFlag)
  {
    myItemIncreaseSize = anItemIncreaseSize > 0 ? (unsigned)anItemIncreaseSize & 0x7FFFFFFFu : 0u;
    mySafeModeFlag = aSafeModeFlag ? 1u : 0u;
  }

  // The first list of an array that has none: aNrOfItems slots, nothing for
  // 0 or less. False when the allocation fails.
  bool AllocateFirstList(int aNrOfItems)
  {
    if (aNrOfItems <= 0)
    {
      myMaxNrOfItems = 0;
      return true;
    }
    myItemList = AllocateList(aNrOfItems, 0);
    myMaxNrOfItems = myItemList ? aNrOfItems : 0;
    return myItemList != nullptr;
  }

  int FindFrom(const T& anItem, int aStart) const
  {
    for (int i = aStart < 0 ? 0 : aStart; i < myUsedNrOfItems; ++i)
    {
      if (myItemList[i] == anItem)
        return i;
    }
    return -1;
  }

  // True when anItem lives in this array's own list, so that growing would
  // leave the reference dangling.
  bool IsOwnItem(const T& anItem) const
  {
    const std::uintptr_t locAddress = reinterpret_cast<std::uintptr_t>(&anItem);
    const std::uintptr_t locBegin = reinterpret_cast<std::uintptr_t>(myItemList);
    return myItemList && locAddress >= locBegin && locAddress < locBegin + sizeof(T) * (size_t)myMaxNrOfItems;
  }

  // Full array: grows by the step; false when the step is 0 or the list
  // could not grow.
  bool Grow()
  {
    const int64_t locWanted = (int64_t)myMaxNrOfItems + myItemIncreaseSize;
    if (myItemIncreaseSize == 0 || locWanted > INT_MAX)
      return false;
    return Realloc((int)locWanted) >= myUsedNrOfItems + (int)myItemIncreaseSize;
  }

  bool AddItem(const T& anItem)
  {
    const int locCount = myUsedNrOfItems;
    if (locCount < myMaxNrOfItems) [[likely]]
    {
      myItemList[locCount] = anItem;
      myUsedNrOfItems = locCount + 1;
      return true;
    }
    return GrowAndAdd(anItem);
  }

  // The full-array path of Add, kept out of line so that appending stays a
  // compare and a store.
  __attribute__((noinline)) bool GrowAndAdd(const T& anItem)
  {
    if (IsOwnItem(anItem))
    {
      const T locCopy = anItem;
      return Grow() && Store(locCopy);
    }
    if (!Grow())
      return false;
    return Store(anItem);
  }

  bool Store(const T& anItem)
  {
    myItemList[myUsedNrOfItems] = anItem;
    ++myUsedNrOfItems;
    return true;
  }

  bool Place(int anIndex, const T& anItem)
  {
    for (int i = myUsedNrOfItems; i > anIndex; --i)
      myItemList[i] = myItemList[i - 1];
    myItemList[anIndex] = anItem;
    ++myUsedNrOfItems;
    return true;
  }

  // Items from anIndex + aCount move down by aCount places.
  void ShiftDown(int anIndex, int aCount)
  {
    for (int i = anIndex; i + aCount < myUsedNrOfItems; ++i)
      myItemList[i] = myItemList[i + aCount];
    myUsedNrOfItems -= aCount;
  }

  // Room for aNumberOfItemsToAdd more: the capacity rounds up to the next
  // multiple of the step strictly above the new count.
  bool ReserveForMore(int aNumberOfItemsToAdd)
  {
    const int64_t locNewCount = (int64_t)myUsedNrOfItems + aNumberOfItemsToAdd;
    const int64_t locStep = myItemIncreaseSize;
    const int64_t locWanted = locStep * (locNewCount / locStep + 1);
    if (locWanted > INT_MAX)
      return false;
    Reserve((int)locWanted);
    return myMaxNrOfItems >= locNewCount;
  }

  // A list of aNrOfItems slots, all constructed; slots below aRawCount are
  // left as raw memory for a byte copy to fill.
  static T* AllocateList(int aNrOfItems, int aRawCount, const void* anOwner)
  {
    const int locBytes = KC_ContainerDetail::ByteSize<T>(aNrOfItems);
    if (locBytes <= 0)
      return nullptr;
    T* locList = static_cast<T*>(KC_TempAllocIfOnStack(anOwner, locBytes));
    if (!locList)
      return nullptr;
    for (int i = aRawCount; i < aNrOfItems; ++i)
      new (&locList[i]) T();
    return locList;
  }

  T* AllocateList(int aNrOfItems, int aRawCount) const
  {
    return AllocateList(aNrOfItems, aRawCount, this);
  }

  // Destroys the slots from aFirstSlot on and frees the list.
  static void ReleaseList(T* aList, int aNrOfItems, int aFirstSlot = 0)
  {
    if (!aList)
      return;
    if constexpr (!std::is_trivially_destructible_v<T>)
    {
      for (int i = aFirstSlot; i < aNrOfItems; ++i)
        aList[i].~T();
    }
    KC_TempFree(aList);
  }

  // Moves the used items into a new list of aNrOfItems slots (>= count).
  bool MoveToNewList(int aNrOfItems)
  {
    const bool locByteCopy = !mySafeModeFlag && myItemList;
    T* locNewList = AllocateList(aNrOfItems, locByteCopy ? myUsedNrOfItems : 0);
    if (!locNewList)
      return false;
    if (myItemList)
    {
      if (locByteCopy)
      {
        // The moved items' contents now live in the new list: only the
        // unused old slots are destroyed.
        if (myUsedNrOfItems > 0)
          memcpy(static_cast<void*>(locNewList), static_cast<const void*>(myItemList), sizeof(T) * (size_t)myUsedNrOfItems);
        ReleaseList(myItemList, myMaxNrOfItems, myUsedNrOfItems);
      }
      else
      {
        for (int i = 0; i < myUsedNrOfItems; ++i)
          locNewList[i] = myItemList[i];
        ReleaseList(myItemList, myMaxNrOfItems);
      }
    }
    myItemList = locNewList;
    myMaxNrOfItems = aNrOfItems;
    return true;
  }

  void CopyFrom(const KC_GrowingArray& anOther)
  {
    myItemIncreaseSize = anOther.myItemIncreaseSize;
    mySafeModeFlag = anOther.mySafeModeFlag;
    if (!anOther.myItemList || anOther.myMaxNrOfItems <= 0)
      return;
    myItemList = AllocateList(anOther.myMaxNrOfItems, 0);
    if (!myItemList)
    {
      KC_ERROR("Could not allocate %d items while copying an array; the copy stays empty", anOther.myMaxNrOfItems);
      return;
    }
    myMaxNrOfItems = anOther.myMaxNrOfItems;
    for (int i = 0; i < anOther.myUsedNrOfItems; ++i)
      myItemList[i] = anOther.myItemList[i];
    myUsedNrOfItems = anOther.myUsedNrOfItems;
  }
};
