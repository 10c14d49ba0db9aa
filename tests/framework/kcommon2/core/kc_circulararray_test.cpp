/*
 * Runs the same checks over two ring buffers, one sized at run time and one sized by a template
 * argument. The helpers are templates that need just Add, RemoveFirst, RemoveLast, RemoveAll,
 * Count and indexing, with index 0 as the oldest item. One helper walks through fixed cases, the
 * other compares a long random run with a std::deque.
 */
#include "kc_circulararray.h"
#include "kc_staticcirculararray.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace
{
  // Copies the ring out from oldest to newest, so that a whole state can be compared at once.
  template <class Ring>
  std::vector<char> locItems(Ring& aRing)
  {
    std::vector<char> locResult;
    for (int i = 0; i < aRing.Count(); ++i)
      locResult.push_back(aRing[(unsigned)i]);
    return locResult;
  }

  // Expects an empty ring with room for exactly 3 items; the lists below depend on that size.
  template <class Ring>
  void locCheckEdgeCases(Ring& aRing)
  {
    EXPECT_FALSE(aRing.RemoveFirst());
    EXPECT_FALSE(aRing.RemoveLast());
    for (char c : {'a', 'b', 'c', 'd'})
      aRing.Add(c);
    // The fourth add pushed out 'a'.
    EXPECT_EQ(locItems(aRing), (std::vector<char>{'b', 'c', 'd'}));
    EXPECT_TRUE(aRing.RemoveFirst());
    EXPECT_EQ(locItems(aRing), (std::vector<char>{'c', 'd'}));
    EXPECT_TRUE(aRing.RemoveLast());
    EXPECT_EQ(locItems(aRing), (std::vector<char>{'c'}));
    aRing.Add('e');
    aRing.Add('f');
    aRing.Add('g');
    // 'c' was still there: e and f fill the ring, then g pushes 'c' out.
    EXPECT_EQ(locItems(aRing), (std::vector<char>{'e', 'f', 'g'}));
    aRing.RemoveAll();
    EXPECT_EQ(aRing.Count(), 0);
  }

  // A random walk of adds and removals against a double-ended queue.
  template <class Ring>
  void locCheckAgainstModel(Ring& aRing, int aCapacity)
  {
    std::deque<char> locModel;
    // The fixed seed makes every run take the same steps, so a reported step number can be
    // reproduced.
    std::mt19937 locRandom(3);
    for (int i = 0; i < 3000; ++i)
    {
      // Adds take two of the four choices, as many as both removals together, so the ring meets
      // both its full and its empty state.
      const unsigned locChoice = locRandom() % 4;
      if (locChoice <= 1)
      {
        const char locItem = (char)('a' + i % 26);
        aRing.Add(locItem);
        locModel.push_back(locItem);
        if ((int)locModel.size() > aCapacity)
          locModel.pop_front();
      }
      else if (locChoice == 2)
      {
        // A removal must report false exactly when the model is empty, so this is compared before
        // the model changes.
        ASSERT_EQ(aRing.RemoveFirst(), !locModel.empty());
        if (!locModel.empty())
          locModel.pop_front();
      }
      else
      {
        ASSERT_EQ(aRing.RemoveLast(), !locModel.empty());
        if (!locModel.empty())
          locModel.pop_back();
      }
      ASSERT_EQ(locItems(aRing), std::vector<char>(locModel.begin(), locModel.end())) << "step " << i;
    }
  }
}

TEST(KC_CircularArray, OverwritesTheOldestItem)
{
  KC_CircularArray<char> locHeap(3);
  locCheckEdgeCases(locHeap);
  KC_StaticCircularArray<char, 3> locInPlace;
  locCheckEdgeCases(locInPlace);
}

TEST(KC_CircularArray, BehavesAsABoundedQueue)
{
  KC_CircularArray<char> locHeap(5);
  locCheckAgainstModel(locHeap, 5);
  KC_StaticCircularArray<char, 4> locInPlace;
  locCheckAgainstModel(locInPlace, 4);
}

TEST(KC_CircularArray, IndexIsBoundByTheCount)
{
  ZavAssertCatcher locCatcher;
  KC_CircularArray<int> locHeap(4);
  locHeap.Add(1);
  locHeap[1];
  KC_StaticCircularArray<int, 4> locInPlace;
  locInPlace[0];
  KC_CircularArray<int> locEmpty(0);
  locEmpty.Add(1);
  EXPECT_EQ(locEmpty.Count(), 0);
  // The two classes word their index check differently, so the texts also show which of them
  // failed. The third entry comes from adding to a ring without room, which stores nothing.
  const std::vector<std::string> locExpected = {
    "anIndex < (unsigned) Count()", "anIndex < (unsigned int)Count()", "aNumNodes > 0"};
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}
