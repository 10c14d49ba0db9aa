/*
 * Writes through valid and invalid indexes of a three-element array under an assert catcher,
 * showing that 3 and -1 each report once and alter no element.
 */
#include "kc_staticarray.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(KC_StaticArray, IndexesInsideItsSizeAndAssertsOutside)
{
  ZavAssertCatcher locCatcher;
  KC_StaticArray<int, 3> locArray;
  for (int i = 0; i < 3; ++i)
    locArray[i] = i * 2;
  locArray[3] = 99;
  locArray[-1] = 99;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(locArray[i], i * 2);
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[0], "anIndex >= 0 && anIndex < Size && \"KC_StaticArray BOUNDS ERROR!\"");
}
