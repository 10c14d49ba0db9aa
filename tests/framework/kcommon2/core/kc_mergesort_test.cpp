#include "kc_mergesort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
  // Sorted by key only; the sequence number shows whether equal keys kept
  // their order.
  struct Keyed
  {
    int myKey;
    int mySequence;
  };
  struct ByKey
  {
    bool operator()(const Keyed& a, const Keyed& b) const { return a.myKey < b.myKey; }
  };

  // A record larger than the whole merge buffer, so no half ever fits it.
  struct Huge
  {
    int myKey = 0;
    int mySequence = 0;
    char myPadding[140000] = {};
  };

  // Has a constructor and destructor, like the strings the archive writer sorts.
  struct Named
  {
    std::string myName;
    int mySequence = 0;
    bool operator<(const Named& anOther) const { return myName < anOther.myName; }
  };

  template <class T, class Less>
  void locExpectSameAsStableSort(std::vector<T> someItems, Less aLess, const char* aWhat)
  {
    std::vector<T> locExpected = someItems;
    std::stable_sort(locExpected.begin(), locExpected.end(), aLess);
    KC_MergeSort(someItems.data(), someItems.data() + someItems.size(), aLess);
    ASSERT_EQ(someItems.size(), locExpected.size());
    for (size_t i = 0; i < someItems.size(); ++i)
    {
      ASSERT_FALSE(aLess(someItems[i], locExpected[i]) || aLess(locExpected[i], someItems[i])) << aWhat << " at " << i;
      ASSERT_EQ(someItems[i].mySequence, locExpected[i].mySequence) << aWhat << " at " << i;
    }
  }
}

TEST(KC_MergeSort, SortsSmallRangesAscending)
{
  const std::vector<std::vector<int>> locCases = {
    {}, {1}, {2, 1}, {3, 1, 2, 1}, {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
    {5, 5, 5, 1, 1, 9, 0, 0, 2, 3}, {-1, 0x7FFFFFFF, -0x7FFFFFFF, 0},
  };
  for (std::vector<int> locItems : locCases)
  {
    std::vector<int> locExpected = locItems;
    std::sort(locExpected.begin(), locExpected.end());
    KC_MergeSort(locItems.data(), locItems.data() + locItems.size());
    EXPECT_EQ(locItems, locExpected);
  }
}

TEST(KC_MergeSort, EqualKeysKeepTheirOrderAtEverySize)
{
  // Sizes below, around and far above the 131072-byte buffer: 8-byte items
  // fill it at 16384 items, so the larger ranges merge halves that do not fit.
  const int locSizes[] = {2, 8, 9, 10, 17, 100, 1000, 32768, 32769, 40000, 150001};
  const int locKeyRanges[] = {2, 50, 1 << 30};
  std::mt19937 locRandom(12345);
  for (int locSize : locSizes)
  {
    for (int locKeys : locKeyRanges)
    {
      std::vector<Keyed> locItems(locSize);
      for (int i = 0; i < locSize; ++i)
        locItems[i] = {(int)(locRandom() % (uint32_t)locKeys), i};
      locExpectSameAsStableSort(locItems, ByKey(), "random keys");
    }
  }

  // Presorted, reversed and sawtooth inputs of equal keys in long runs.
  const int locLarge = 70000;
  std::vector<Keyed> locReversed(locLarge), locSaw(locLarge);
  for (int i = 0; i < locLarge; ++i)
  {
    locReversed[i] = {(locLarge - i) / 7, i};
    locSaw[i] = {i % 1000, i};
  }
  locExpectSameAsStableSort(locReversed, ByKey(), "reversed");
  locExpectSameAsStableSort(locSaw, ByKey(), "sawtooth");
}

TEST(KC_MergeSort, WorksForItemsWithConstructorsAndItemsLargerThanTheBuffer)
{
  std::vector<Named> locNamed(5000);
  for (int i = 0; i < 5000; ++i)
    locNamed[i] = {std::string(1, (char)('a' + (i * 7) % 13)) + "x", i};
  locExpectSameAsStableSort(locNamed, [](const Named& a, const Named& b) { return a < b; }, "named");

  std::vector<Huge> locHuge(40);
  for (int i = 0; i < 40; ++i)
  {
    locHuge[i].myKey = (i * 5) % 3;
    locHuge[i].mySequence = i;
  }
  locExpectSameAsStableSort(locHuge, [](const Huge& a, const Huge& b) { return a.myKey < b.myKey; }, "huge");
}
