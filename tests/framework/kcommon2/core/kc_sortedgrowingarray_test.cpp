/*
 * Exercises KC_SortedGrowingArray against literal results and against a std::set that receives the
 * same keys. Items are put in order on insertion, duplicates are left out without an error, and
 * Find returns an index or -1. Insert and Find take the sort direction as an argument, so both
 * must be given the same one for one array.
 */
#include "kc_sortedgrowingarray.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
  template <class T>
  std::vector<T> locItems(const KC_SortedGrowingArray<T>& anArray)
  {
    return std::vector<T>(anArray.begin(), anArray.end());
  }

  // Ordered by key; == compares the key too, so equal keys count as duplicates.
  struct Entry
  {
    int myKey;
    // Takes no part in the comparisons, so a search may pass 0 here, and the payload found tells
    // which insertion was kept.
    int myPayload;
    bool operator<(const Entry& anOther) const { return myKey < anOther.myKey; }
    bool operator==(const Entry& anOther) const { return myKey == anOther.myKey; }
  };
}

TEST(KC_SortedGrowingArray, InsertsInOrderAndRefusesDuplicates)
{
  KC_SortedGrowingArray<std::string> locArray(2, 2, true);
  EXPECT_TRUE(locArray.Insert("c"));
  EXPECT_TRUE(locArray.Insert("a"));
  EXPECT_TRUE(locArray.Insert("b"));
  EXPECT_EQ(locItems(locArray), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(locArray.Insert("a"));  // already present: true, nothing inserted
  EXPECT_TRUE(locArray.Insert("c"));
  EXPECT_EQ(locArray.Count(), 3);
  EXPECT_EQ(locArray.Find("b"), 1);
  EXPECT_EQ(locArray.Find("bb"), -1);
  EXPECT_EQ(locArray.Find("A"), -1);  // byte-wise compare
}

TEST(KC_SortedGrowingArray, MatchesASetInBothOrders)
{
  std::mt19937 locRandom(7);
  for (bool locDescending : {false, true})
  {
    KC_SortedGrowingArray<Entry> locArray(0, 16, false);
    std::set<int> locModel;
    for (int i = 0; i < 2000; ++i)
    {
      // 2000 draws from 500 keys must repeat many of them, and the fixed seed makes each run draw
      // the same sequence.
      const int locKey = (int)(locRandom() % 500);
      const bool locNew = locModel.insert(locKey).second;
      ASSERT_TRUE(locArray.Insert({locKey, i}, locDescending));
      if (!locNew)
        continue;
      // The entry stored for a key is the first one inserted under it.
      ASSERT_EQ(locArray[locArray.Find({locKey, 0}, locDescending)].myPayload, i);
    }
    std::vector<int> locExpected(locModel.begin(), locModel.end());
    if (locDescending)
      std::reverse(locExpected.begin(), locExpected.end());
    ASSERT_EQ(locArray.Count(), (int)locExpected.size());
    for (int i = 0; i < locArray.Count(); ++i)
      EXPECT_EQ(locArray[i].myKey, locExpected[i]);
    for (int locKey = 0; locKey < 500; ++locKey)
      EXPECT_EQ(locArray.Find({locKey, 0}, locDescending) >= 0, locModel.count(locKey) == 1);
  }
}

TEST(KC_SortedGrowingArray, BoundsErrorsCarryItsOwnTag)
{
  ZavAssertCatcher locCatcher;
  KC_SortedGrowingArray<int> locArray(4, 4, false);
  locArray.Insert(2);
  locArray.Insert(1);
  // The array holds 1 and 2, so index 2 is one past the end. This read and the removal at 5 each
  // assert and change nothing; the removal at 0 then takes out the 1.
  locArray[2];
  locArray.RemoveAtIndex(5);
  locArray.RemoveAtIndex(0);
  EXPECT_EQ(locItems(locArray), (std::vector<int>{2}));
  EXPECT_EQ(locArray.GetLast(), 2);
  const std::vector<std::string> locExpected = {
    "anIndex >= 0 && anIndex < myUsedNrOfItems && \"KC_SortedGrowingArray BOUNDS ERROR!\"",
    "anItemNumber >= 0 && anItemNumber < myUsedNrOfItems && \"KC_SortedGrowingArray BOUNDS ERROR!\"",
  };
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}
