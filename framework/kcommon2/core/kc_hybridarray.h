// An array that keeps its first StaticSize items in place and moves to the
// heap, doubling, once it outgrows them; it never moves back. Small lists
// need no heap at all.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"
#include "kc_debug.h"

#include <new>

template <class T, int StaticSize, class Policy = KC_AssertPolicy>
class KC_HybridArray
{
public:
  KC_HybridArray() : myCount(0), myMaxSize(StaticSize), myData(myStaticData) {}

  KC_HybridArray(const KC_HybridArray& anOther) : myCount(0), myMaxSize(StaticSize), myData(myStaticData)
  {
    CopyFrom(anOther);
  }

  KC_HybridArray& operator=(const KC_HybridArray& anOther)
  {
    if (this != &anOther)
    {
      myCount = 0;
      CopyFrom(anOther);
    }
    return *this;
  }

  ~KC_HybridArray()
  {
    if (myData != myStaticData)
      delete[] myData;
  }

  // Appends; false (nothing stored) when the heap array cannot be allocated.
  bool Add(const T& anItem)
  {
    CheckInvariants();
    if (myCount == myMaxSize)
    {
      const T locCopy = anItem;  // anItem may live in the storage being replaced
      if (!GrowTo(myMaxSize > 0 ? 2 * myMaxSize : 2))
        return false;
      CheckInvariants();
      myData[myCount++] = locCopy;
      return true;
    }
    CheckInvariants();
    myData[myCount++] = anItem;
    return true;
  }

  T& operator[](int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myCount && "KC_HybridArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myCount)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myData[anIndex];
  }

  const T& operator[](int anIndex) const
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myCount && "KC_HybridArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myCount)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myData[anIndex];
  }

  T& GetLast()
  {
    KC_ASSERT_POLICY(Policy, myCount);
    if (myCount <= 0)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myData[myCount - 1];
  }

  // Ordered removal.
  void RemoveAtIndex(int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < myCount && "KC_HybridArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)myCount)
      return;
    for (int i = anIndex; i + 1 < myCount; ++i)
      myData[i] = myData[i + 1];
    --myCount;
  }

  int Count() const { return myCount; }
  void RemoveAll() { myCount = 0; }
  bool IsInPlace() const { return myData == myStaticData; }
  int GetCapacity() const { return myMaxSize; }

  void CheckInvariants() const
  {
    KC_ASSERT_POLICY(Policy, myCount >= 0);
    KC_ASSERT_POLICY(Policy, myMaxSize >= StaticSize);
    KC_ASSERT_POLICY(Policy, myCount <= myMaxSize);
    KC_ASSERT_POLICY(Policy, (myMaxSize <= StaticSize) || (myData != myStaticData));
  }

private:
  int myCount;
  int myMaxSize;
  T* myData;
  T myStaticData[StaticSize > 0 ? StaticSize : 1];

  bool GrowTo(int aNewSize)
  {
    T* locNewData = new (std::nothrow) T[aNewSize];
    if (!locNewData)
    {
      KC_ERROR("Could not allocate %d items for a hybrid array", aNewSize);
      return false;
    }
    for (int i = 0; i < myCount; ++i)
      locNewData[i] = myData[i];
    if (myData != myStaticData)
      delete[] myData;
    myData = locNewData;
    myMaxSize = aNewSize;
    return true;
  }

  void CopyFrom(const KC_HybridArray& anOther)
  {
    if (anOther.myCount > myMaxSize && !GrowTo(anOther.myMaxSize))
      return;
    for (int i = 0; i < anOther.myCount; ++i)
      myData[i] = anOther.myData[i];
    myCount = anOther.myCount;
  }
};
