// A ring buffer on the heap with a capacity fixed at construction: adding to
// a full one overwrites its oldest item. Item 0 is always the oldest.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"

#include <new>

template <class T, class Policy = KC_AssertPolicy>
class KC_CircularArray
{
public:
  explicit KC_CircularArray(int aNumNodes) : myNodes(nullptr), myNumNodes(0), myCount(0), myEnd(0), myStart(0)
  {
    KC_ASSERT_POLICY(Policy, aNumNodes > 0);
    if (aNumNodes <= 0)
      return;
    myNodes = new (std::nothrow) T[aNumNodes];
    KC_ASSERT_POLICY(Policy, myNodes);
    if (myNodes)
      myNumNodes = aNumNodes;
  }

  KC_CircularArray(const KC_CircularArray&) = delete;
  KC_CircularArray& operator=(const KC_CircularArray&) = delete;

  ~KC_CircularArray() { delete[] myNodes; }

  int Count() const { return myCount; }
  int GetCapacity() const { return myNumNodes; }

  // Item anIndex counted from the oldest.
  T& operator[](unsigned int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex < (unsigned) Count());
    if (anIndex >= (unsigned)myCount)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    unsigned int locSlot = (unsigned)myStart + anIndex;
    if (locSlot >= (unsigned)myNumNodes)
      locSlot -= (unsigned)myNumNodes;
    return myNodes[locSlot];
  }

  // Appends; when full the oldest item is dropped.
  void Add(const T& anItem)
  {
    if (myNumNodes <= 0)
      return;
    if (myCount == myNumNodes && myStart == myEnd)
      myStart = Following(myStart);
    else
      ++myCount;
    myNodes[myEnd] = anItem;
    myEnd = Following(myEnd);
  }

  bool RemoveFirst()
  {
    if (myCount <= 0)
      return false;
    --myCount;
    myStart = Following(myStart);
    return true;
  }

  bool RemoveLast()
  {
    if (myCount <= 0)
      return false;
    --myCount;
    myEnd = myEnd == 0 ? myNumNodes - 1 : myEnd - 1;
    return true;
  }

  void RemoveAll()
  {
    myCount = 0;
    myEnd = 0;
    myStart = 0;
  }

private:
  T* myNodes;
  int myNumNodes;
  int myCount;
  int myEnd;    // where the next item goes
  int myStart;  // the oldest item

  int Following(int aSlot) const { return aSlot + 1 >= myNumNodes ? 0 : aSlot + 1; }
};
