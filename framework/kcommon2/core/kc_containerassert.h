// Shared pieces of the container templates: an assertion site that reports
// its text exactly as written, and the fallbacks that keep a container inside
// its items after a caught bounds assertion.
#pragma once

#include "kc_assert.h"

#include <climits>
#include <cstdint>

// An assertion site whose text is given as written: KC_ASSERT_POLICY passes
// its expression through a further macro, which would spell NULL as the
// compiler's own constant in the reported text.
#define KC_ASSERT_POLICY_TEXT(Policy, anExpression, aText)                        \
  do {                                                                            \
    static bool locAssertIgnoreFlag = false;                                      \
    if (!(anExpression) && !locAssertIgnoreFlag) {                                \
      if (Policy::Fail(__FILE__, __LINE__, aText, &locAssertIgnoreFlag))          \
        KC_DebugBreak();                                                          \
    }                                                                             \
  } while (0)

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

