/*
 * Checks the section profiler against a tick counter that the tests move by hand, so shares and
 * averages come out as exact numbers. The fixture installs locTicks as the tick source, and each
 * test advances locClock between the Begin and End calls. The profiler is used through static
 * calls and its state outlives a test, so the fixture resets it both before and after.
 */
#include "syco_sectionprofiler.h"

#include "ki_time.h"

#include <gtest/gtest.h>

namespace
{
  uint64_t locClock = 0;
  uint64_t locTicks() { return locClock; }

  struct SectionProfiler : ::testing::Test
  {
    void SetUp() override
    {
      SYCO_SectionProfiler::Reset();
      SYCO_SectionProfiler::SetTickSource(&locTicks);
      // Starting away from 0 exposes a result that used the tick count itself and not a
      // difference.
      locClock = 1000;
    }
    void TearDown() override
    {
      SYCO_SectionProfiler::SetTickSource(nullptr);
      SYCO_SectionProfiler::Reset();
    }
  };
}

TEST_F(SectionProfiler, SharesOfOneFrame)
{
  SYCO_SectionProfiler::BeginFrame();
  SYCO_SectionProfiler::BeginSection(17);
  locClock += 25;
  SYCO_SectionProfiler::EndSection(17);
  // A section timed twice adds both spans.
  SYCO_SectionProfiler::BeginSection(11);
  locClock += 10;
  SYCO_SectionProfiler::EndSection(11);
  SYCO_SectionProfiler::BeginSection(11);
  locClock += 5;
  SYCO_SectionProfiler::EndSection(11);
  // Begun but not ended: adds nothing.
  SYCO_SectionProfiler::BeginSection(3);
  locClock += 60;
  SYCO_SectionProfiler::EndFrame();
  // The frame lasts 25 + 10 + 5 + 60 = 100 ticks, so each share in percent equals the section's
  // own ticks.
  EXPECT_EQ(25u, SYCO_SectionProfiler::GetShare(17));
  EXPECT_EQ(15u, SYCO_SectionProfiler::GetShare(11));
  EXPECT_EQ(0u, SYCO_SectionProfiler::GetShare(3));
  EXPECT_EQ(0u, SYCO_SectionProfiler::GetShare(21));
}

TEST_F(SectionProfiler, FrameOfNoTicksCountsAsOne)
{
  SYCO_SectionProfiler::BeginFrame();
  SYCO_SectionProfiler::BeginSection(0);
  SYCO_SectionProfiler::EndSection(0);
  SYCO_SectionProfiler::EndFrame();
  // The clock never moved, so the frame's length is 0; the share must still come out as 0 and not
  // divide by that length.
  EXPECT_EQ(0u, SYCO_SectionProfiler::GetShare(0));
}

TEST_F(SectionProfiler, AveragesOverTheWindow)
{
  // 30 frames of 100 ticks; section 5 takes 20 ticks in even frames and 40
  // in odd ones: 30 % on average, 30 ticks per frame.
  for (int f = 0; f < SYCO_SectionProfiler::WINDOW_LENGTH; ++f)
  {
    SYCO_SectionProfiler::BeginFrame();
    SYCO_SectionProfiler::BeginSection(5);
    const uint64_t locSpan = (f & 1) ? 40 : 20;
    locClock += locSpan;
    SYCO_SectionProfiler::EndSection(5);
    // Fills the frame up to 100 ticks whatever the section took.
    locClock += 100 - locSpan;
    SYCO_SectionProfiler::EndFrame();
    if (f < SYCO_SectionProfiler::WINDOW_LENGTH - 1)
    {
      EXPECT_EQ(0u, SYCO_SectionProfiler::GetAverageShare(5)) << "window not complete at frame " << f;
    }
  }
  // 15 frames of 20 ticks and 15 of 40 make 900 ticks out of 3000.
  EXPECT_EQ(30u, SYCO_SectionProfiler::GetAverageShare(5));
  const uint64_t locThirty = 30;
  // The expected time goes through KI_Time as well, so the check does not depend on the machine's
  // tick rate.
  EXPECT_FLOAT_EQ(float(KI_Time::TicksToSeconds(&locThirty)), SYCO_SectionProfiler::GetAverageTime(5));
  EXPECT_GT(SYCO_SectionProfiler::GetAverageTime(5), 0.0f);
  // The next window starts from nothing: one frame alone leaves the
  // averages of the last complete window.
  SYCO_SectionProfiler::BeginFrame();
  locClock += 100;
  SYCO_SectionProfiler::EndFrame();
  EXPECT_EQ(30u, SYCO_SectionProfiler::GetAverageShare(5));
}
