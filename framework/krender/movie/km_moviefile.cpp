#include "km_moviefile.h"

#include <cstddef>

namespace KM_MovieFile
{
  namespace
  {
    // The first key at or after aTime, or -1.
    int32_t locFirstAtOrAfter(const float* someKeys, uint32_t aStride, uint32_t aCount, float aTime)
    {
      for (uint32_t i = 0; i < aCount; ++i)
        if (someKeys[size_t(i) * aStride] >= aTime)
          return int32_t(i);
      return -1;
    }
  }

  // Segment 0 holds keys up to two past the first second; each later one
  // continues where the one before ended, two keys ahead of its second (the
  // evaluation reads at most two keys beyond the current one).
  void ChooseSegment(const float* someKeys, uint32_t aStride, uint32_t aCount, float aScale, uint32_t aSecond,
                     int32_t* aFirstOut, uint32_t* aCountOut)
  {
    const int32_t n = int32_t(aCount);
    const int32_t locFirst = locFirstAtOrAfter(someKeys, aStride, aCount, float(aSecond) * aScale);
    const int32_t locNext = locFirstAtOrAfter(someKeys, aStride, aCount, float(aSecond + 1) * aScale);
    const int32_t locLast = locNext < 0 ? n - 1 : locNext - 1;
    const int32_t locStart = locFirst <= 0 ? locFirst : (locFirst + 2 < n ? locFirst + 2 : n);
    int32_t locCount = 0;
    if (locStart >= 0)
      locCount = (locLast + 3 < n ? locLast + 3 : n) - locStart;
    *aFirstOut = locStart;
    *aCountOut = uint32_t(locCount > 0 ? locCount : 0);
  }
}
