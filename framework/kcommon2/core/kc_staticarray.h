// A plain in-place array of Size items whose indexing is bounds-tested, for
// fixed tables that must not touch the heap.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"

template <class T, int Size, class Policy = KC_AssertPolicy>
class KC_StaticArray
{
public:
  T& operator[](int anIndex)
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < Size && "KC_StaticArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)Size)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myItems[anIndex];
  }

  const T& operator[](int anIndex) const
  {
    KC_ASSERT_POLICY(Policy, anIndex >= 0 && anIndex < Size && "KC_StaticArray BOUNDS ERROR!");
    if ((unsigned)anIndex >= (unsigned)Size)
      return KC_ContainerDetail::OutOfRangeItem<T>();
    return myItems[anIndex];
  }

  static constexpr int Count() { return Size; }

private:
  T myItems[Size];
};
