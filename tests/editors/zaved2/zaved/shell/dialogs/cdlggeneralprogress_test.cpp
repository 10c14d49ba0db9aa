// The progress box's bars as the editor's long operations drive them:
// Begin(0, 0, 0) gives three bars of 0..100 at 1, steps add up, the rows
// shown are the last bars,
// and without a display the action still runs and its result comes back.
#include "cdlggeneralprogress.h"

#include <gtest/gtest.h>

TEST(CDlgGeneralProgress, BeginWithZeroRangesGivesThreeBarsOfAHundredAtOne)
{
  CDlgGeneralProgress locProgress;
  EXPECT_EQ(locProgress.GetBarCount(), 3);
  locProgress.Begin(0, 0, 0);
  for (int b = 0; b < 3; ++b)
  {
    EXPECT_EQ(locProgress.GetRange(b), 100) << b;
    EXPECT_EQ(locProgress.GetPos(b), 1) << b;
  }
  // Given ranges are kept, within 16 bits.
  locProgress.Begin(7, 70000, 0);
  EXPECT_EQ(locProgress.GetRange(0), 7);
  EXPECT_EQ(locProgress.GetRange(1), 0xFFFF);
  EXPECT_EQ(locProgress.GetRange(2), 100);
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

// The rows shown are the last bars: one row is the sub-task bar, two rows
// the task and the sub-task bars, three rows all of them.
TEST(CDlgGeneralProgress, TheShownRowsAreTheLastBars)
{
  const struct
  {
    int myCount;
    int myRows[3]; // of the main, task and sub-task bars; -1 not shown
  } locCases[] = {{1, {-1, -1, 0}}, {2, {-1, 0, 1}}, {3, {0, 1, 2}}};
  for (const auto& c : locCases)
  {
    CDlgGeneralProgress locProgress;
    locProgress.SetBarCount(c.myCount);
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(locProgress.GetShownRow(b), c.myRows[b]) << c.myCount << " rows, bar " << b;
    EXPECT_EQ(locProgress.GetShownRow(3), -1);
    EXPECT_EQ(locProgress.GetShownRow(-1), -1);
  }
}
