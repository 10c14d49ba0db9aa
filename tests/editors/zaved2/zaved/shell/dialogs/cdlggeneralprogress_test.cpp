// The progress box's bars as the editor's long operations drive them: a
// range of 0 counts as 1, Begin(0, 0, 0) sets all three bars, steps add up,
// and without a display the action still runs and its result comes back.
#include "cdlggeneralprogress.h"

#include <gtest/gtest.h>

TEST(CDlgGeneralProgress, BeginWithZeroRangesGivesThreeBarsOfOne)
{
  CDlgGeneralProgress locProgress;
  EXPECT_EQ(locProgress.GetBarCount(), 3);
  locProgress.Begin(0, 0, 0);
  for (int b = 0; b < 3; ++b)
  {
    EXPECT_EQ(locProgress.GetRange(b), 1) << b;
    EXPECT_EQ(locProgress.GetPos(b), 0) << b;
  }
  locProgress.SetTaskRange(4);
  for (int i = 0; i < 4; ++i)
    locProgress.StepTask();
  EXPECT_EQ(locProgress.GetPos(1), 4);
  locProgress.SetSubTaskPos(7);
  locProgress.StepSubTask();
  EXPECT_EQ(locProgress.GetPos(2), 8);
  // A new range starts its bar again.
  locProgress.SetMainRange(10);
  EXPECT_EQ(locProgress.GetPos(0), 0);
  EXPECT_EQ(locProgress.GetRange(0), 10);
}

TEST(CDlgGeneralProgress, BarCountsAreClampedAndTheActionsResultReturns)
{
  CDlgGeneralProgress locProgress;
  locProgress.SetBarCount(0);
  EXPECT_EQ(locProgress.GetBarCount(), 1);
  locProgress.SetBarCount(5);
  EXPECT_EQ(locProgress.GetBarCount(), 3);
  locProgress.SetBarCount(2);
  int locRuns = 0;
  EXPECT_TRUE(locProgress.DoAction([&]() { return ++locRuns == 1; }));
  EXPECT_FALSE(locProgress.DoAction([&]() { return ++locRuns == 1; }));
  EXPECT_EQ(locRuns, 2);
}
