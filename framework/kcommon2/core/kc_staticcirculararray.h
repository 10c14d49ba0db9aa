// The in-place ring buffer of N items: adding to a full one overwrites its
// oldest item. Item 0 is always the oldest. No heap.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"

template <class T, int N, class Policy = KC_AssertPolicy>
class KC_StaticCircularArray
{
  static_assert(N > 0, "a ring buffer needs at least one slot");

public:
  KC_StaticCircularArray() : myCount(0), myEnd(0), myStart(0) {}

  int Count() const { return myCount; }
  static constexpr int GetCapacity() { return N; }

  // Item anIndex counted from the oldest.
  T& operator[](unsigned int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex < (unsigned int)Count());
    if (anIndex >= (unsigned int)myCount)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    unsigned int locSlot = (unsigned int)myStart + anIndex;
    if (locSlot >= (unsigned int)N)
      locSlot -= (unsigned int)N;
    return myNodes[locSlot];
  }

  // Appends; when full the oldest item is dropped.
  void Add(const T& anItem)
  {
    if (myCount == N && myStart == myEnd)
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
    myEnd = myEnd == 0 ? N - 1 : myEnd - 1;
    return true;
  }

  void RemoveAll()
  {
    myCount = 0;
    myEnd = 0;
    myStart = 0;
  }

private:
  T myNodes[N];
  int myCount;
  int myEnd;    // where the next item goes
  int myStart;  // the oldest item

  static int Following(int aSlot) { return aSlot + 1 >= N ? 0 : aSlot + 1; }
};
