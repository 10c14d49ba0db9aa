// The layout of binary movie files (".kmb", magic "KMBF"), shared by their
// reader and writer: little-endian fields, version 6 written, 4 to 6 read.
// Key data is either whole per spline or cut into one-second segments that
// follow the objects.
#pragma once

#include <cstdint>

namespace KM_MovieFile
{
  const char MAGIC[4] = {'K', 'M', 'B', 'F'};
  enum : uint32_t
  {
    VERSION_WRITTEN = 6,
    VERSION_OLDEST = 4,
    // View ambient colour, light ranges, cone values and flags.
    VERSION_AMBIENT = 5,
    // Time offset, light masks and light colour splines.
    VERSION_TIME_OFFSET = 6,
  };
  enum : uint32_t
  {
    MATRIX_FLOATS = 16,
    // Names are stored without a terminator and must fit the object's field.
    MAX_NAME_BYTES = 255,
    // type, parent, zoom, matrix, name length, bone index, flag, spline record.
    MIN_OBJECT_BYTES = 4 + 4 + 4 + MATRIX_FLOATS * 4 + 2 + 4 + 1 + 29,
    // time scale, key size, channels, mask, tangents, key count, looping,
    // first point time, segmented, has constants, has keys.
    SPLINE_HEADER_BYTES = 4 * 6 + 1 + 4 + 1 + 1 + 1,
    SEGMENT_HEADER_BYTES = 8,
    // Keys not yet streamed in lie this far beyond the spline's range.
    UNREAD_KEY_TIME = 9999,
  };

  // Keys of second aSecond of a spline of aCount keys with normalised times
  // someTimes (a key's time every aStride floats) and time scale aScale: the
  // first key and the count of the segment record.
  void ChooseSegment(const float* someKeys, uint32_t aStride, uint32_t aCount, float aScale, uint32_t aSecond,
                     int32_t* aFirstOut, uint32_t* aCountOut);
}
