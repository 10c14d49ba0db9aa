// The ring bookkeeping both ring buffers share: count, oldest slot and next
// slot over the slots the derived class owns (on the heap or in place).
// Adding to a full ring overwrites its oldest item; item 0 is always the
// oldest. The derived class gives Slots(), GetCapacity() and the text its
// index check reports (ourIndexCheckText).
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"

template <class Derived, class T, class Policy>
class KC_CircularArrayBase
{
public:
  int Count() const { return myCount; }

  // Item anIndex counted from the oldest.
  T& operator[](unsigned int anIndex)
  {
    KC_ASSERT_POLICY_TEXT(Policy, anIndex < (unsigned int)Count(), Derived::ourIndexCheckText);
    if (anIndex >= (unsigned int)myCount)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    unsigned int locSlot = (unsigned int)myStart + anIndex;
    if (locSlot >= (unsigned int)Capacity())
      locSlot -= (unsigned int)Capacity();
    return Slots()[locSlot];
  }

  // Appends; when full the oldest item is dropped. A ring without slots
  // takes nothing.
  void Add(const T& anItem)
  {
    if (Capacity() <= 0)
      return;
    if (myCount == Capacity() && myStart == myEnd)
      myStart = Following(myStart);
    else
      ++myCount;
    Slots()[myEnd] = anItem;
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
    myEnd = myEnd == 0 ? Capacity() - 1 : myEnd - 1;
    return true;
  }

  void RemoveAll()
  {
    myCount = 0;
    myEnd = 0;
    myStart = 0;
  }

protected:
  KC_CircularArrayBase() : myCount(0), myEnd(0), myStart(0) {}

private:
  T* Slots() { return static_cast<Derived*>(this)->Slots(); }
  int Capacity() const { return static_cast<const Derived*>(this)->GetCapacity(); }
  int Following(int aSlot) const { return aSlot + 1 >= Capacity() ? 0 : aSlot + 1; }

  int myCount;
  int myEnd;    // where the next item goes
  int myStart;  // the oldest item
};
