// The in-place ring buffer of N items: adding to a full one overwrites its
// oldest item. Item 0 is always the oldest. No heap.
#pragma once

#include "kc_assert.h"
#include "kc_circulararraybase.h"

template <class T, int N, class Policy = KC_AssertPolicy>
class KC_StaticCircularArray : public KC_CircularArrayBase<KC_StaticCircularArray<T, N, Policy>, T, Policy>
{
  static_assert(N > 0, "a ring buffer needs at least one slot");
  friend class KC_CircularArrayBase<KC_StaticCircularArray<T, N, Policy>, T, Policy>;

public:
  KC_StaticCircularArray() {}

  static constexpr int GetCapacity() { return N; }

private:
  static constexpr const char* ourIndexCheckText = "anIndex < (unsigned int)Count()";
  T* Slots() { return myNodes; }

  T myNodes[N];
};
