/*
 * Checks the AI library's assertion macro and its container copies. Two death-test statements let
 * a failing check end a child process and match its exit code and error text. Another test catches
 * failures inside the process and compares their expressions, and the last one runs the containers
 * on ordinary values.
 */
#include "cai_assert.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  int locCheckedHalf(int aValue)
  {
    CAI_ASSERT(aValue % 2 == 0 && "value must be even");
    return aValue / 2;
  }

  // The error lines go to standard error, where the death test reads them.
  void locHalfOfThreeWithErrorsOnStderr()
  {
    // Static, because KC_Debug gets the listener's address and must still find it there when the
    // check fails later.
    static KC_StderrDebugListener ourListener;
    KC_Debug::AddErrorListener(&ourListener);
    locCheckedHalf(3);
  }

  void locReadPastTheEnd()
  {
    CAI_GrowingArray<int> locArray(2, 2, false);
    locArray.Add(1);
    // After one Add the used count is 1, so index 1 fails anIndex < myUsedNrOfItems.
    locArray[1] = 5;
  }
}

TEST(CAI_AssertDeathTest, FailedCheckLogsTheStackShowsTheBoxAndExits)
{
  // This style runs the test binary again for the child process, so threads of the parent don't
  // disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A process's exit status keeps only its low 8 bits on POSIX systems, hence the mask on the
  // expected code.
  EXPECT_EXIT(locHalfOfThreeWithErrorsOnStderr(), ::testing::ExitedWithCode(CAI_ASSERT_EXIT_CODE & 0xFF),
              "Callstack:(.|\n)*TestBody(.|\n)*Assertion \\(aValue % 2 == 0 && \"value must be even\"\\) failed in .*cai_assert_test.cpp, line [0-9]+");
  EXPECT_EXIT(locReadPastTheEnd(), ::testing::ExitedWithCode(CAI_ASSERT_EXIT_CODE & 0xFF),
              "Zavrona - Fatal Error: Assertion \\(anIndex >= 0 && anIndex < myUsedNrOfItems && \"KC_GrowingArray BOUNDS ERROR!\"\\) failed in .*kc_growingarray.h, line [0-9]+");
}

TEST(CAI_Assert, TheTestHookCatchesAiAssertionsToo)
{
  ZavAssertCatcher locCatcher;
  // With the catcher alive the failed check returns, so the function goes on to 3 / 2, which is 1
  // in integers.
  EXPECT_EQ(locCheckedHalf(3), 1);
  CAI_GrowingArray<int> locArray(2, 2, false);
  locArray[0] = 5;
  CAI_HashMap<int, int> locMap(3);
  locMap.RemoveAtIndex(1);
  CAI_List<int> locList;
  locList.GetFirst();
  // One expression for each failing statement above, in the order they ran.
  const std::vector<std::string> locExpected = {
    "aValue % 2 == 0 && \"value must be even\"",
    "anIndex >= 0 && anIndex < myUsedNrOfItems && \"KC_GrowingArray BOUNDS ERROR!\"",
    "myEntries[anIndex].myValidFlag",
    "myFirstLink",
  };
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}

TEST(CAI_Assert, AiCopiesWorkLikeTheCoreOnes)
{
  CAI_SortedGrowingArray<int> locSorted(0, 4, false);
  for (int locValue : {3, 1, 2, 1})
    locSorted.Insert(locValue);
  // Four inserts leave three items: the second 1 is dropped, giving 1, 2, 3.
  ASSERT_EQ(locSorted.Count(), 3);
  EXPECT_EQ(locSorted[0], 1);
  EXPECT_EQ(locSorted[2], 3);
  CAI_KeyTree<int, int> locTree;
  EXPECT_TRUE(locTree.Insert(10, 1));
  CAI_KeyTreeInorderIterator<int, int> locIt(locTree);
  EXPECT_TRUE(locIt.First());
  EXPECT_EQ(locIt.CurrentItem(), 10);
  CAI_String locText("zone");
  EXPECT_STREQ((const char*)locText, "zone");
}
