// A ring buffer on the heap with a capacity fixed at construction: adding to
// a full one overwrites its oldest item. Item 0 is always the oldest.
#pragma once

#include "kc_assert.h"
#include "kc_circulararraybase.h"

#include <new>

template <class T, class Policy = KC_AssertPolicy>
class KC_CircularArray : public KC_CircularArrayBase<KC_CircularArray<T, Policy>, T, Policy>
{
  friend class KC_CircularArrayBase<KC_CircularArray<T, Policy>, T, Policy>;

public:
  explicit KC_CircularArray(int aNumNodes) : myNodes(nullptr), myNumNodes(0)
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

  int GetCapacity() const { return myNumNodes; }

private:
  static constexpr const char* ourIndexCheckText = "anIndex < (unsigned) Count()";
  T* Slots() { return myNodes; }

  T* myNodes;
  int myNumNodes;
};
