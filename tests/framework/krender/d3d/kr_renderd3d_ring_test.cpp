// Where the dynamic ring buffers of both Direct3D back ends put their next
// fill.
#include "kr_renderd3d.h"

#include <gtest/gtest.h>

TEST(RenderD3DRing, NextFillAdvancesAlignsAndStartsOver)
{
  // A position with this value means that nothing has been filled yet, so the next fill discards
  // the buffer and starts at 0.
  const int locFlush = 100000000;
  struct Row
  {
    const char* myName;
    int myPos, myUsed, myCapacity, myElement, myCount, myMaxElements;
    bool myDiscard;
    int myNewPos;
  } locRows[] = {
    {"first fill of a frame", locFlush, 0, 1024, 24, 3, 65535, true, 0},
    {"append after what the draws used", 0, 72, 1024, 24, 3, 65535, false, 72},
    {"aligned to the element", 72, 10, 1024, 24, 3, 65535, false, 96},
    {"past the end starts over", 960, 0, 1024, 24, 3, 65535, true, 0},
    {"fits exactly", 936, 0, 1008, 24, 3, 65535, false, 936},
    {"past the 16-bit range", 65530 * 4, 0, 1 << 22, 4, 10, 65535, true, 0},
    {"indices", 90, 6, 100, 1, 4, 100, false, 96},
    {"indices past the end", 90, 6, 100, 1, 5, 100, true, 0},
  };
  // Traced: 72 + 10 = 82 rounds up to 96, the next multiple of 24. 960 + 3 * 24 = 1032 exceeds
  // 1024, while 936 + 72 = 1008 just fits. Element 65530 + 10 passes 65535 although the bytes
  // would fit.
  for (const Row& r : locRows)
  {
    // Copies, because NextRingFill changes both: the position moves on and the used amount returns
    // to 0, whether or not it discards.
    int locPos = r.myPos, locUsed = r.myUsed;
    EXPECT_EQ(r.myDiscard, KR_RenderD3D::NextRingFill(locPos, locUsed, locFlush, r.myCapacity, r.myElement, r.myCount,
                                                      r.myMaxElements))
      << r.myName;
    EXPECT_EQ(r.myNewPos, locPos) << r.myName;
    EXPECT_EQ(0, locUsed) << r.myName;
  }
}
