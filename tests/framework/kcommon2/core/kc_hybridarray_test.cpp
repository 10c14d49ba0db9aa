/*
 * Checks KC_HybridArray, which keeps its items inside the object up to the size given as template
 * argument and then moves them to the heap. Capacity, IsInPlace and contents are compared after
 * additions, a removal and a copy. Bad calls are collected by a ZavAssertCatcher.
 */
#include "kc_hybridarray.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>

TEST(KC_HybridArray, StaysInPlaceUntilFullThenDoublesOnTheHeap)
{
  KC_HybridArray<std::string, 2> locArray;
  struct Step { bool myInPlace; int myCapacity; };
  // The 3rd add finds both in-place slots full and moves to 4 on the heap; the 5th doubles that to
  // 8.
  const Step locSteps[] = { {true, 2}, {true, 2}, {false, 4}, {false, 4}, {false, 8}, {false, 8} };
  for (int i = 0; i < 6; ++i)
  {
    ASSERT_TRUE(locArray.Add(std::to_string(i)));
    EXPECT_EQ(locArray.IsInPlace(), locSteps[i].myInPlace) << "after add " << i + 1;
    EXPECT_EQ(locArray.GetCapacity(), locSteps[i].myCapacity) << "after add " << i + 1;
  }
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(locArray[i], std::to_string(i));
  locArray.RemoveAtIndex(0);
  EXPECT_EQ(locArray.Count(), 5);
  EXPECT_EQ(locArray[0], "1");
  EXPECT_EQ(locArray.GetLast(), "5");

  KC_HybridArray<std::string, 2> locCopy(locArray);
  locArray[0] = "changed";
  EXPECT_EQ(locCopy[0], "1");
  EXPECT_EQ(locCopy.Count(), 5);
  locCopy.CheckInvariants();
}

TEST(KC_HybridArray, AddingAnItemOfItsOwnWhileGrowingKeepsIt)
{
  KC_HybridArray<std::string, 1> locArray;
  locArray.Add("first");
  // The single slot is full, so the argument refers to storage being replaced.
  locArray.Add(locArray[0]);
  EXPECT_EQ(locArray[1], "first");
}

TEST(KC_HybridArray, BoundsErrorsAssert)
{
  ZavAssertCatcher locCatcher;
  KC_HybridArray<int, 4> locArray;
  locArray.GetLast();
  locArray.Add(3);
  locArray[1] = 7;
  locArray.RemoveAtIndex(-1);
  EXPECT_EQ(locArray.Count(), 1);
  EXPECT_EQ(locArray[0], 3);
  // GetLast on an empty array fails its own count check.
  const std::vector<std::string> locExpected = {
    "myCount",
    "anIndex >= 0 && anIndex < myCount && \"KC_HybridArray BOUNDS ERROR!\"",
    "anIndex >= 0 && anIndex < myCount && \"KC_HybridArray BOUNDS ERROR!\"",
  };
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}
