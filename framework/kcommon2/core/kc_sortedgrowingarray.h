// A growing array kept in order: items go in by binary search and an item
// equal to one already present is not inserted again. Lookups are binary
// searches too. Items compare with their < and ==.
#pragma once

#include "kc_growingarray.h"

template <class T, class Policy = KC_AssertPolicy>
class KC_SortedGrowingArray : public KC_GrowingArray<T, Policy>
{
  typedef KC_GrowingArray<T, Policy> Base;

public:
  KC_SortedGrowingArray() {}
  KC_SortedGrowingArray(int aNrOfItems, int anItemIncreaseSize, bool aSafeModeFlag = true)
    : Base(aNrOfItems, anItemIncreaseSize, aSafeModeFlag)
  {
  }

  T& operator[](int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myUsedNrOfItems && "KC_SortedGrowingArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myUsedNrOfItems)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myItemList[anIndex];
  }

  const T& operator[](int anIndex) const
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myUsedNrOfItems && "KC_SortedGrowingArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myUsedNrOfItems)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myItemList[anIndex];
  }

  T& GetLast() { return (*this)[myUsedNrOfItems - 1]; }
  const T& GetLast() const { return (*this)[myUsedNrOfItems - 1]; }

  // Ordered removal.
  void RemoveAtIndex(int anItemNumber)
  {
    KC_ASSERT_POLICY(Policy, anItemNumber >= 0 && anItemNumber < myUsedNrOfItems && "KC_SortedGrowingArray BOUNDS ERROR!");
    if (anItemNumber < 0 || anItemNumber >= myUsedNrOfItems)
      return;
    this->ShiftDown(anItemNumber, 1);
  }

  // Inserts anItem behind every item that is not greater (not smaller with
  // aDescendingFlag). An equal item already present makes this a successful
  // no-op; false only when the list cannot grow.
  bool Insert(const T& anItem, bool aDescendingFlag = false)
  {
    int locLow = 0;
    int locHigh = myUsedNrOfItems - 1;
    while (locHigh >= locLow)
    {
      const int locMiddle = (locLow + locHigh + 1) / 2;
      const bool locBefore = aDescendingFlag ? (myItemList[locMiddle] < anItem) : (anItem < myItemList[locMiddle]);
      if (locBefore)
        locHigh = locMiddle - 1;
      else
        locLow = locMiddle + 1;
    }
    if (myUsedNrOfItems > 0 && myItemList[locLow - 1 > 0 ? locLow - 1 : 0] == anItem)
      return true;
    const int a = locLow;
    KC_ASSERT_POLICY(Policy, a>=0 && a<=myUsedNrOfItems);
    return Base::InsertItemAtIndex(a, anItem);
  }

  // Index of the first item equal to anItem, -1 when there is none; the
  // order flag must be the one the items were inserted with.
  int Find(const T& anItem, bool aDescendingFlag = false) const
  {
    int locLow = 0;
    int locHigh = myUsedNrOfItems;
    while (locLow < locHigh)
    {
      const int locMiddle = locLow + (locHigh - locLow) / 2;
      const bool locAfter = aDescendingFlag ? (anItem < myItemList[locMiddle]) : (myItemList[locMiddle] < anItem);
      if (locAfter)
        locLow = locMiddle + 1;
      else
        locHigh = locMiddle;
    }
    if (locLow < myUsedNrOfItems && myItemList[locLow] == anItem)
      return locLow;
    return -1;
  }

protected:
  using Base::myItemList;
  using Base::myUsedNrOfItems;
};
