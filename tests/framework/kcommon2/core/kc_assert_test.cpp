#include "kc_assert.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  int locCheckPositive(int aValue)
  {
    KC_ASSERT(aValue > 0 && "value must be positive");
    return aValue;
  }
}

TEST(KC_AssertDeathTest, FailedAssertionEndsTheProcessWithItsText)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(locCheckPositive(-1), "Assert failed \\(aValue > 0 && \"value must be positive\"\\)");
}

TEST(KC_Assert, HoldingConditionCostsNothing)
{
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locCheckPositive(5), 5);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_Assert, CaughtAssertionLetsTheSiteGoOn)
{
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locCheckPositive(-3), -3);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aValue > 0 && \"value must be positive\"");
}

namespace
{
  int locHandlerCalls = 0;
  struct IgnoreAlwaysHandler
  {
    // Stands for a debugger user choosing "ignore always" at the site.
    static bool Fail(const char*, int, const char*, bool* anIgnoreFlag)
    {
      ++locHandlerCalls;
      *anIgnoreFlag = true;
      return false;
    }
  };
  void locFailingSite()
  {
    KC_ASSERT_POLICY(IgnoreAlwaysHandler, false && "always fails");
  }
}

TEST(KC_Assert, SiteWithItsIgnoreFlagSetIsSkipped)
{
  for (int i = 0; i < 3; ++i)
    locFailingSite();
  EXPECT_EQ(locHandlerCalls, 1);
}
