/*
 * Checks a 2D box made from its minimum and maximum corners: the order of its corners, an overlap
 * test that ignores shared borders, and the assertions raised by bad arguments. The second axis is
 * stored in the vector's y but is called z in the assertion texts. Failed construction is observed
 * through a catcher, while a bad corner index needs a death test.
 */
#include "kc_aabb2f.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(KC_AABB2f, CornersRunRoundTheBox)
{
  KC_AABB2f locBox(KC_Vector2f(1, 2), KC_Vector2f(4, 6));
  const KC_Vector2f locExpected[] = {KC_Vector2f(1, 2), KC_Vector2f(4, 2), KC_Vector2f(4, 6), KC_Vector2f(1, 6)};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locBox.GetCorner(i), locExpected[i]) << i;
}

TEST(KC_AABB2f, OverlapsOnlyByInterior)
{
  KC_AABB2f locBox(KC_Vector2f(0, 0), KC_Vector2f(2, 2));
  struct Case { KC_Vector2f min, max; bool overlaps; };
  const Case locCases[] = {
    {KC_Vector2f(1, 1), KC_Vector2f(3, 3), true},
    {KC_Vector2f(0.5f, 0.5f), KC_Vector2f(1, 1), true},    // inside
    {KC_Vector2f(-1, -1), KC_Vector2f(3, 3), true},        // around
    {KC_Vector2f(2, 0), KC_Vector2f(3, 2), false},         // shares the right edge
    {KC_Vector2f(0, 2), KC_Vector2f(2, 3), false},         // shares the far edge
    {KC_Vector2f(2, 2), KC_Vector2f(3, 3), false},         // shares a corner
    {KC_Vector2f(-3, 0), KC_Vector2f(-1, 2), false},
    {KC_Vector2f(0, 5), KC_Vector2f(2, 6), false},         // apart in z only
  };
  for (const Case& locCase : locCases)
  {
    KC_AABB2f locOther(locCase.min, locCase.max);
    EXPECT_EQ(locBox.Overlaps(locOther), locCase.overlaps) << locCase.min.x << "," << locCase.min.y;
    // Overlap must not depend on which box asks.
    EXPECT_EQ(locOther.Overlaps(locBox), locCase.overlaps);
  }
}

TEST(KC_AABB2f, EmptyBoxIsAFailedAssertion)
{
  ZavAssertCatcher locCatcher;
  KC_AABB2f locFlatX(KC_Vector2f(1, 0), KC_Vector2f(1, 5));
  KC_AABB2f locFlatZ(KC_Vector2f(0, 3), KC_Vector2f(5, 3));
  // Stops the test here on a wrong count, since the next lines index the recorded expressions.
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[0], "aB.x > aA.x");
  EXPECT_EQ(locCatcher.Expressions()[1], "aB.z > aA.z");
}

TEST(KC_AABB2fDeathTest, CornerIndexOutOfRangeEndsTheProgram)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KC_AABB2f locBox(KC_Vector2f(0, 0), KC_Vector2f(1, 1));
  // The pattern is a regular expression, hence the escaped parentheses; valid indexes are 0 to 3.
  EXPECT_DEATH(locBox.GetCorner(4), "Assert failed \\(0\\)");
}
