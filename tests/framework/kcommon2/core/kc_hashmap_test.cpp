/*
 * Checks KC_HashMap, an open table in which a key that finds its home slot taken moves on to the
 * next free one, wrapping at the end. Lookups stop at a free slot, so removal has to close gaps;
 * locProbePathsIntact tests that rule over a whole table. locHome repeats the map's slot
 * calculation, and locKeysWithHome uses it to find colliding keys for chosen slots. The remaining
 * tests cover growth and shrinking, key copying, iteration and deletion of values, and a long
 * random run compares the map with std::unordered_map.
 */
#include "kc_hashmap.h"

#include "kc_string.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
  typedef KC_HashMap<int, int> IntMap;

  // Every valid entry must be reachable from its home slot without crossing
  // a free slot, and the count must match the valid entries.
  template <class Map>
  ::testing::AssertionResult locProbePathsIntact(const Map& aMap)
  {
    int locValid = 0;
    const unsigned int locSize = aMap.GetSize();
    for (unsigned int i = 0; i < locSize; ++i)
    {
      const auto& locEntry = aMap.GetEntryAt((int)i);
      if (!locEntry.myValidFlag)
        continue;
      ++locValid;
      int locFound = -1;
      // Looking up the entry's own key has to end at this very slot. A gap on the way gives a
      // miss, and a second entry with the same key gives another slot; both count as damage.
      if (!aMap.FindIndex(locEntry.GetKey(), locFound) || locFound != (int)i)
        return ::testing::AssertionFailure() << "entry at slot " << i << " is not found there";
    }
    // Catches a counter that has drifted from the table, which lookups alone would not show.
    if (locValid != aMap.Count())
      return ::testing::AssertionFailure() << "count " << aMap.Count() << " but " << locValid << " valid entries";
    return ::testing::AssertionSuccess();
  }

  // Must stay equal to the map's own choice: the hash of the four key bytes with seed 0, modulo
  // the table size. If the map's hashing changes, the collision tests below no longer collide as
  // planned.
  unsigned int locHome(int aKey, unsigned int aSize)
  {
    return KC_HashBuffer(&aKey, 4, 0) % aSize;
  }

  // The first keys from aStart on whose home slot in a table of aSize is aSlot.
  std::vector<int> locKeysWithHome(unsigned int aSlot, unsigned int aSize, int aCount, int aStart = 1)
  {
    std::vector<int> locKeys;
    // Runs until enough keys are found, so aSlot has to be below aSize or the search has nothing
    // to find.
    for (int locKey = aStart; (int)locKeys.size() < aCount; ++locKey)
    {
      if (locHome(locKey, aSize) == aSlot)
        locKeys.push_back(locKey);
    }
    return locKeys;
  }

  struct Counted
  {
    static int ourLive;
    Counted() { ++ourLive; }
    ~Counted() { --ourLive; }
  };
  int Counted::ourLive = 0;
}

TEST(KC_HashMap, WordKeyHashIsTheBufferHash)
{
  // The fixed seed gives the same 2000 values on each run, so a failure can be repeated.
  std::mt19937_64 locRandom(99);
  for (int i = 0; i < 2000; ++i)
  {
    const uint64_t locBits = locRandom();
    const uint32_t locWord = (uint32_t)locBits;
    const uint16_t locHalf = (uint16_t)locBits;
    const uint8_t locByte = (uint8_t)locBits;
    ASSERT_EQ(KC_HashMapDetail::KeyTraits<uint32_t>::Hash(locWord), KC_HashBuffer(&locWord, 4, 0));
    ASSERT_EQ(KC_HashMapDetail::KeyTraits<uint64_t>::Hash(locBits), KC_HashBuffer(&locBits, 8, 0));
    ASSERT_EQ(KC_HashMapDetail::KeyTraits<uint16_t>::Hash(locHalf), KC_HashBuffer(&locHalf, 2, 0));
    ASSERT_EQ(KC_HashMapDetail::KeyTraits<uint8_t>::Hash(locByte), KC_HashBuffer(&locByte, 1, 0));
    // Three bytes match none of the integer key types above, so that length is checked through
    // HashBytes directly.
    const unsigned char locThree[3] = {(unsigned char)locBits, (unsigned char)(locBits >> 8), (unsigned char)(locBits >> 16)};
    ASSERT_EQ(KC_HashMapDetail::HashBytes<3>(locThree), KC_HashBuffer(locThree, 3, 0));
  }
  const char* locText = "Zavrona";
  EXPECT_EQ(KC_HashMapDetail::KeyTraits<const char*>::Hash(locText), KC_HashString(locText, 0));
}

TEST(KC_HashMap, TableHasAtLeastThreeEntries)
{
  // Pairs of requested and actual size: 0 and 1 are raised to 3, larger requests are taken as they
  // are.
  const unsigned int locCases[][2] = {{0, 3}, {1, 3}, {3, 3}, {5, 5}, {101, 101}};
  for (const auto& locCase : locCases)
  {
    IntMap locMap(locCase[0]);
    EXPECT_EQ(locMap.GetSize(), locCase[1]);
    EXPECT_EQ(locMap.Count(), 0);
  }
}

TEST(KC_HashMap, GrowsToTwicePlusOneWhenMoreThanHalfFull)
{
  // Size before each insertion: 3 holds 2 keys; the 3rd grows it to 7, the
  // 5th to 15, the 9th to 31.
  IntMap locMap(3);
  // Growth is decided before the insertion, by comparing the count so far with half the size
  // rounded down. The 3rd key finds 2 entries against 3 / 2 = 1 and grows the table to 2 * 3 + 1 =
  // 7. The 4th finds 3 against 3 and fits, the 5th finds 4 and grows to 15, and the 9th finds 8
  // against 7 and grows to 31.
  const unsigned int locSizeAfter[] = {3, 3, 7, 7, 15, 15, 15, 15, 31};
  for (int i = 0; i < 9; ++i)
  {
    locMap[i * 37] = i;
    EXPECT_EQ(locMap.GetSize(), locSizeAfter[i]) << "after insertion " << i + 1;
  }
  EXPECT_EQ(locMap.Count(), 9);
  for (int i = 0; i < 9; ++i)
  {
    int locValue = -1;
    EXPECT_TRUE(locMap.Find(i * 37, locValue));
    EXPECT_EQ(locValue, i);
  }
  EXPECT_TRUE(locProbePathsIntact(locMap));
  // Looking up present keys never grows the table.
  locMap[0] = 5;
  EXPECT_EQ(locMap.GetSize(), 31u);
  EXPECT_EQ(locMap.Count(), 9);
}

TEST(KC_HashMap, NewEntriesStartAtZero)
{
  IntMap locMap(7);
  // Leaves 40 in the slot that key 4 takes again after its removal, so a slot reused without a
  // reset would show it.
  locMap[4] = 40;
  EXPECT_TRUE(locMap.Remove(4));
  EXPECT_EQ(locMap[4], 0);  // not the value the removed entry left
  KC_HashMap<int, std::string> locText(3);
  EXPECT_EQ(locText[1], "");
}

TEST(KC_HashMap, CollidingKeysStayFindableThroughRemoval)
{
  IntMap locMap(7);
  // Both keys have home slot 2, so the first takes slot 2 and the second moves on to 3.
  const std::vector<int> locKeys = locKeysWithHome(2, 7, 2);
  locMap[locKeys[0]] = 1;
  locMap[locKeys[1]] = 2;
  int locSlot = -1;
  ASSERT_TRUE(locMap.FindIndex(locKeys[1], locSlot));
  EXPECT_EQ(locSlot, 3);
  // Emptying slot 2 would cut the second key off, since a lookup starting at 2 stops at a free
  // slot. Removal therefore has to move it back.
  EXPECT_TRUE(locMap.Remove(locKeys[0]));
  ASSERT_TRUE(locMap.FindIndex(locKeys[1], locSlot));
  EXPECT_EQ(locSlot, 2);  // moved back to its home slot
  EXPECT_EQ(locMap[locKeys[1]], 2);
  EXPECT_FALSE(locMap.Remove(locKeys[0]));
  EXPECT_EQ(locMap.Count(), 1);
}

TEST(KC_HashMap, ClustersWrappingAroundTheEndAreRepaired)
{
  // Three keys at home 5 of 7 take slots 5, 6 and 0; one of home 6 lands at 1.
  // Emptying slot 6 moves the key at 0 back to 6 and the one at 1 to 0.
  IntMap locMap(7);
  const std::vector<int> locAtFive = locKeysWithHome(5, 7, 3);
  const std::vector<int> locAtSix = locKeysWithHome(6, 7, 1);
  for (int locKey : locAtFive)
    locMap[locKey] = locKey;
  locMap[locAtSix[0]] = locAtSix[0];
  // Four keys still fit in 7 slots, because the 4th insertion finds 3 entries and half of 7 is 3.
  // A larger table would give the keys other home slots and spoil the setup.
  ASSERT_EQ(locMap.GetSize(), 7u);
  int locSlot = -1;
  ASSERT_TRUE(locMap.FindIndex(locAtSix[0], locSlot));
  EXPECT_EQ(locSlot, 1);
  EXPECT_TRUE(locMap.Remove(locAtFive[1]));  // slot 6 empties
  EXPECT_TRUE(locProbePathsIntact(locMap));
  ASSERT_TRUE(locMap.FindIndex(locAtFive[2], locSlot));
  EXPECT_EQ(locSlot, 6);
  ASSERT_TRUE(locMap.FindIndex(locAtSix[0], locSlot));
  EXPECT_EQ(locSlot, 0);
}

TEST(KC_HashMap, ShrinksOnRemovalOnlyWhenAsked)
{
  struct Case { bool myShrink; unsigned int mySizeAfter; };
  for (const Case& locCase : {Case{true, 7}, Case{false, 15}})
  {
    IntMap locMap(15);
    locMap[10] = 1;
    locMap[20] = 2;
    locMap[30] = 3;
    // The 2 entries left are below a fifth of the size, 15 / 5 = 3, so the table halves to 7 when
    // shrinking is asked for.
    EXPECT_TRUE(locMap.Remove(20, locCase.myShrink));  // 2 < 15 / 5
    EXPECT_EQ(locMap.GetSize(), locCase.mySizeAfter);
    EXPECT_EQ(locMap[10], 1);
    EXPECT_EQ(locMap[30], 3);
    EXPECT_TRUE(locProbePathsIntact(locMap));
  }

  IntMap locSeven(7);
  locSeven[1] = 1;
  locSeven.RemoveAll(true);
  EXPECT_EQ(locSeven.GetSize(), 3u);
  EXPECT_EQ(locSeven.Count(), 0);
  // Half of 5 would be 2, which is below the minimum, so the table keeps its 5 slots rather than
  // dropping to 3. A size of 7 or 6 halves to exactly 3.
  IntMap locFive(5);
  locFive[1] = 1;
  locFive.RemoveAll(true);
  EXPECT_EQ(locFive.GetSize(), 5u);
  EXPECT_FALSE(locFive.Find(1));
  // Shrinking never goes below three entries.
  IntMap locSix(6);
  locSix[1] = 1;
  locSix.Remove(1, true);
  EXPECT_EQ(locSix.GetSize(), 3u);
}

TEST(KC_HashMap, KeepsEveryEntryLikeTheStandardMap)
{
  // Random inserts, overwrites and removals (with and without shrinking)
  // checked against std::unordered_map after every step.
  for (bool locShrink : {false, true})
  {
    // Fixed seeds, one for each mode, make the sequence of operations repeatable.
    std::mt19937 locRandom(locShrink ? 11 : 17);
    IntMap locMap(0);
    std::unordered_map<int, int> locModel;
    unsigned int locLargest = 0;
    for (int locStep = 0; locStep < 24000; ++locStep)
    {
      // Phases of mostly inserts then mostly removals, so the table grows and shrinks.
      const bool locGrowing = (locStep / 4000) % 2 == 0;
      // Keys run from -1000 to 999, so repeated keys, and with them overwrites and successful
      // removals, come up often.
      const int locKey = (int)(locRandom() % 2000) - 1000;
      // The random test is true three times out of four, so a growing phase inserts in about three
      // quarters of its steps and a shrinking phase in about one quarter.
      if ((locRandom() % 4 != 0) == locGrowing)
      {
        locMap[locKey] = locStep;
        locModel[locKey] = locStep;
      }
      else
      {
        EXPECT_EQ(locMap.Remove(locKey, locShrink), locModel.erase(locKey) == 1);
      }
      locLargest = std::max(locLargest, locMap.GetSize());
      ASSERT_EQ(locMap.Count(), (int)locModel.size());
      // An insertion adds one entry to a table that was at most half full, so size / 2 + 1 is the
      // limit: 7 slots may hold 4 entries.
      ASSERT_GE(locMap.GetSize() / 2 + 1, (unsigned int)locMap.Count()) << "more than half full after an insertion";
      // Comparing the whole table is slow, so it runs on every 97th step only, while count and
      // fill are checked on each.
      if (locStep % 97 == 0)
      {
        ASSERT_TRUE(locProbePathsIntact(locMap)) << "step " << locStep;
        for (const auto& locPair : locModel)
        {
          int locValue = 0;
          ASSERT_TRUE(locMap.Find(locPair.first, locValue)) << locPair.first;
          ASSERT_EQ(locValue, locPair.second);
        }
      }
    }
    // The sizes run 3, 7, 15 and so on up to 1023 and 2047. Reaching 2047 takes an insertion into
    // 1023 slots that already hold 512 entries.
    EXPECT_GE(locLargest, 2047u);
    // The six phases end with one of removals, so a shrinking map finishes below its peak and the
    // other stays at its peak.
    if (locShrink)
    {
      EXPECT_LT(locMap.GetSize(), locLargest);
    }
    else
    {
      EXPECT_EQ(locMap.GetSize(), locLargest);
    }
  }
}

TEST(KC_HashMap, TextKeysAreCopiedAndCompareByteForByte)
{
  KC_HashMap<const char*, int> locMap(3);
  char locBuffer[16] = "Tank";
  locMap[locBuffer] = 1;
  locBuffer[0] = 'B';  // the map holds its own copy
  EXPECT_TRUE(locMap.Find("Tank"));
  EXPECT_FALSE(locMap.Find("Bank"));
  EXPECT_FALSE(locMap.Find("tank"));
  EXPECT_FALSE(locMap.Find("TANK"));
  // The stored key must point to the map's own memory, or changing or freeing the caller's buffer
  // would corrupt the entry.
  EXPECT_NE(locMap.Find("Tank")->GetKey(), (const char*)locBuffer);

  // Enough text keys to grow and shrink a few times; ASan checks that no copy leaks.
  std::map<std::string, int> locModel;
  for (int i = 0; i < 300; ++i)
  {
    // 7919 shares no factor with 1000, so the 300 values of i give 300 different keys. The removal
    // loop rebuilds the same names from every second i.
    const std::string locKey = "unit_" + std::to_string(i * 7919 % 1000);
    locMap[locKey.c_str()] = i;
    locModel[locKey] = i;
  }
  for (int i = 0; i < 300; i += 2)
  {
    const std::string locKey = "unit_" + std::to_string(i * 7919 % 1000);
    EXPECT_TRUE(locMap.Remove(locKey.c_str(), true));
    locModel.erase(locKey);
  }
  // The extra entry is "Tank" from above, which the model never received: 150 units plus one.
  ASSERT_EQ(locMap.Count(), (int)locModel.size() + 1);
  for (const auto& locPair : locModel)
  {
    int locValue = -1;
    EXPECT_TRUE(locMap.Find(locPair.first.c_str(), locValue));
    EXPECT_EQ(locValue, locPair.second);
  }
  EXPECT_TRUE(locProbePathsIntact(locMap));
}

TEST(KC_HashMap, StringObjectKeysAreTextKeys)
{
  KC_HashMap<KC_String, int> locMap(3);
  KC_String locKey("maps/valley");
  locMap[locKey] = 3;
  // A plain literal and a KC_String with the same text must lead to the same entry, so the lookups
  // below mix both forms on purpose.
  locMap["maps/coast"] = 4;
  EXPECT_EQ(locMap.Count(), 2);
  int locValue = 0;
  EXPECT_TRUE(locMap.Find("maps/valley", locValue));
  EXPECT_EQ(locValue, 3);
  EXPECT_TRUE(locMap.Find(KC_String("maps/coast")));
  EXPECT_FALSE(locMap.Find("maps/Coast"));
}

TEST(KC_HashMap, IteratorVisitsEachEntryOnceInTableOrder)
{
  IntMap locEmpty(5);
  // The iterator is placed on the first entry when it is constructed and needs no First call, so
  // on an empty map it is done at once.
  KC_HashMapIterator<int, int> locNone(locEmpty);
  EXPECT_TRUE(locNone.IsDone());
  EXPECT_FALSE(locNone.Next());

  IntMap locMap(3);
  for (int i = 1; i <= 40; ++i)
    locMap[i * 3] = i;
  std::vector<int> locSlots;
  std::map<int, int> locSeen;
  for (KC_HashMapIterator<int, int> locIt(locMap); !locIt.IsDone(); locIt.Next())
  {
    locSlots.push_back(locIt.GetSlot());
    ++locSeen[locIt.GetKey()];
    EXPECT_EQ(locIt.GetValue() * 3, locIt.GetKey());
  }
  EXPECT_EQ(locSeen.size(), 40u);
  for (const auto& locPair : locSeen)
    EXPECT_EQ(locPair.second, 1);
  // Ascending slots show table order; the counts in locSeen above rule out an entry visited twice.
  EXPECT_TRUE(std::is_sorted(locSlots.begin(), locSlots.end()));
}

TEST(KC_HashMap, RemoveValueRemovesEveryEntryHoldingIt)
{
  IntMap locMap(3);
  locMap[1] = 7;
  locMap[2] = 8;
  locMap[3] = 7;
  EXPECT_EQ(locMap.RemoveValue(7), 2);
  EXPECT_EQ(locMap.Count(), 1);
  EXPECT_TRUE(locMap.Find(2));
  EXPECT_EQ(locMap.RemoveValue(9), 0);
  EXPECT_EQ(locMap.Count(), 1);
  // The value may be given by reference into the map itself.
  locMap[4] = 8;
  // The argument refers to the value inside the entry of key 2, which is itself removed. Both
  // entries holding 8 must still go, so the comparison may not depend on that slot after it has
  // been emptied.
  EXPECT_EQ(locMap.RemoveValue(locMap.Find(2)->myValue), 2);
  EXPECT_EQ(locMap.Count(), 0);
}

TEST(KC_HashMap, DeleteAllDeletesPointedValues)
{
  {
    KC_HashMap<const char*, Counted*> locMap(3);
    locMap["a"] = new Counted;
    locMap["b"] = new Counted;
    locMap["c"] = nullptr;
    EXPECT_EQ(Counted::ourLive, 2);
    // The third key has grown the table to 7, so the shrink requested here brings it back to 3.
    // The null value must pass through the deletion unharmed.
    locMap.DeleteAll(true);
    EXPECT_EQ(Counted::ourLive, 0);
    EXPECT_EQ(locMap.Count(), 0);
    EXPECT_EQ(locMap.GetSize(), 3u);
    locMap["a"] = new Counted;
    locMap.DeleteAll();
  }
  EXPECT_EQ(Counted::ourLive, 0);
}

TEST(KC_HashMap, RemovingAnEmptySlotAssertsAndChangesNothing)
{
  ZavAssertCatcher locCatcher;
  IntMap locMap(7);
  locMap[1] = 1;
  int locSlot = -1;
  // Key 2 is absent, yet FindIndex still fills in a slot, and the expected assertion shows that
  // its entry is not in use.
  locMap.FindIndex(2, locSlot);
  locMap.RemoveAtIndex(locSlot);
  EXPECT_EQ(locMap.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions(), (std::vector<std::string>{"myEntries[anIndex].myValidFlag"}));
}
