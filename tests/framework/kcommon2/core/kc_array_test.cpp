/*
 * Checks that a fixed-capacity array refuses items once full and asserts on an index outside its
 * capacity.
 */
#include "kc_array.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(KC_Array, FillsUpToItsCapacityThenRefuses)
{
  KC_Array<int> locArray(3);
  EXPECT_TRUE(locArray.Add(1));
  EXPECT_TRUE(locArray.Add(2));
  EXPECT_TRUE(locArray.Add(3));
  // The refused add leaves the count at 3 and the stored items in place.
  EXPECT_FALSE(locArray.Add(4));
  EXPECT_EQ(locArray.Count(), 3);
  EXPECT_EQ(locArray[2], 3);
}

TEST(KC_Array, IndexIsBoundByTheCapacity)
{
  ZavAssertCatcher locCatcher;
  KC_Array<int> locArray(2);
  locArray[1] = 5;  // beyond the count, inside the capacity: allowed
  EXPECT_EQ(locArray[1], 5);
  locArray[2] = 6;
  EXPECT_EQ(locCatcher.Expressions(), (std::vector<std::string>{"anIndex < myNumNodes"}));
}
