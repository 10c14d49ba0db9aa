// The value every math record holds before it is assigned: all bits set, a
// quiet NaN for floats and doubles, so that a read of an unassigned component
// shows up as NaN. Code that needs zero assigns it explicitly.
#pragma once

#include <bit>
#include <cstdint>

template <typename T>
inline T KC_MathUnset()
{
  static_assert(sizeof(T) == 4 || sizeof(T) == 8, "math components are 32 or 64 bits wide");
  if constexpr (sizeof(T) == 4)
    return std::bit_cast<T>(UINT32_C(0xFFFFFFFF));
  else
    return std::bit_cast<T>(UINT64_C(0xFFFFFFFFFFFFFFFF));
}
