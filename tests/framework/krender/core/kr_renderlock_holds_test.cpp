// Letting go of all of a thread's render-lock holds to wait for work that
// needs the lock, and taking them back.
#include "kr_renderlock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
  // Whether another thread could take the render lock right now.
  bool OtherThreadCanTake()
  {
    bool locTaken = false;
    std::thread locOther([&locTaken] {
      KR_RenderTryLock locTry;
      locTaken = locTry.IsLocked();
    });
    locOther.join();
    return locTaken;
  }
}

TEST(RenderLockHolds, ReleasedForOthersAndRestoredToTheSameDepth)
{
  {
    KR_RenderLock locFirst, locSecond, locThird;
    ASSERT_EQ(KR_RenderLock::GetThreadRecursionCount(), 3);
    EXPECT_FALSE(OtherThreadCanTake());
    const int locHolds = KR_RenderLock::ReleaseAllHolds();
    EXPECT_EQ(locHolds, 3);
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
    EXPECT_TRUE(OtherThreadCanTake());
    KR_RenderLock::RestoreHolds(locHolds);
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 3);
    EXPECT_FALSE(OtherThreadCanTake());
  }
  // The guards let go of what was restored.
  EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
  EXPECT_TRUE(OtherThreadCanTake());
  // Nothing held: nothing to let go of or to take back.
  EXPECT_EQ(KR_RenderLock::ReleaseAllHolds(), 0);
  KR_RenderLock::RestoreHolds(0);
  EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
  EXPECT_TRUE(OtherThreadCanTake());
}
