// A growing list that keeps each value once: adding a value already present
// (exact comparison, so names differing only in case are two entries) does
// nothing and says so. Tools use it to remember the names they have handled.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"

template <class T>
class SYCO_NoDuplicatesGrowingArray
{
public:
  // Safe mode grows by copying the items by assignment (needed for strings).
  SYCO_NoDuplicatesGrowingArray(int aNrOfItems, int anItemIncreaseSize, bool aSafeModeFlag = true)
    : myItems(aNrOfItems, anItemIncreaseSize, aSafeModeFlag)
  {
  }

  // True when the value was added; false when it was present already or the
  // list could not grow.
  bool Add(const T& anItem)
  {
    for (int i = 0; i < myItems.Count(); ++i)
      if (myItems[i] == anItem)
        return false;
    return myItems.Add(anItem);
  }

  bool Contains(const T& anItem) const { return myItems.Find(anItem) >= 0; }
  int Count() const { return myItems.Count(); }
  const T& operator[](int anIndex) const { return myItems[anIndex]; }
  void RemoveAll() { myItems.RemoveAll(); }

private:
  KC_GrowingArray<T> myItems;
};
