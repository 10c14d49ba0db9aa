// Shared pieces of the container templates: the fallbacks that keep a
// container inside its items after a caught bounds assertion.
#pragma once

#include "kc_assert.h"

#include <climits>
#include <cstdint>

namespace KC_ContainerDetail
{
  // What an index operator hands back after a bounds assertion was ignored,
  // so that an out-of-range index never touches memory outside the items.
  template <class T>
  T& OutOfRangeItem()
  {
    static T ourItem{};
    ourItem = T{};
    return ourItem;
  }

  // Bytes for aCount items of T, or -1 when that does not fit the allocator's
  // int size.
  template <class T>
  int ByteSize(int aCount)
  {
    const int64_t locBytes = (int64_t)aCount * (int64_t)sizeof(T);
    return (aCount < 0 || locBytes > INT_MAX) ? -1 : (int)locBytes;
  }
}

