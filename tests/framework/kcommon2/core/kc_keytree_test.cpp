/*
 * Checks KC_KeyTree, a binary search tree that stores an item under a key, together with its
 * in-order iterator. locInOrder walks a tree from the smallest key to the largest, so comparing
 * its result tests links and order at once. Small trees with known shapes cover duplicates and
 * removal, a random run is compared with std::multimap, and a long chain covers deletion without
 * recursion.
 */
#include "kc_keytree.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
  template <class T, class K>
  std::vector<T> locInOrder(KC_KeyTree<T, K>& aTree)
  {
    std::vector<T> locItems;
    // The iterator needs First before it can be read, which is why the loop begins with that call.
    KC_KeyTreeInorderIterator<T, K> locIt(aTree);
    for (locIt.First(); !locIt.IsDone(); locIt.Next())
      locItems.push_back(locIt.CurrentItem());
    return locItems;
  }

  struct Counted
  {
    static int ourLive;
    Counted() { ++ourLive; }
    ~Counted() { --ourLive; }
  };
  int Counted::ourLive = 0;
}

TEST(KC_KeyTree, RefusesDuplicatesUnlessItsFlagAllowsThem)
{
  KC_KeyTree<char, int> locUnique;
  EXPECT_FALSE(locUnique.GetAllowDuplicates());
  // The second 3 is refused and its item 'd' is not stored. In key order 3, 5, 8 the items read b,
  // a, c.
  const int locKeys[] = {5, 3, 8, 3};
  const bool locResults[] = {true, true, true, false};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locUnique.Insert((char)('a' + i), locKeys[i]), locResults[i]) << "key " << locKeys[i];
  EXPECT_EQ(locUnique.Count(), 3);
  EXPECT_EQ(locInOrder(locUnique), (std::vector<char>{'b', 'a', 'c'}));

  KC_KeyTree<char, int> locDuplicates(true);
  // A becomes the root, and later equal keys go to its right, so the walk gives equal keys in
  // insertion order: A, B, C.
  EXPECT_TRUE(locDuplicates.Insert('A', 5));
  EXPECT_TRUE(locDuplicates.Insert('x', 2));
  EXPECT_TRUE(locDuplicates.Insert('B', 5));
  EXPECT_TRUE(locDuplicates.Insert('C', 5));
  EXPECT_EQ(locDuplicates.Count(), 4);
  EXPECT_EQ(locInOrder(locDuplicates), (std::vector<char>{'x', 'A', 'B', 'C'}));
  char locItem = 0;
  EXPECT_TRUE(locDuplicates.Find(5, &locItem));
  EXPECT_EQ(locItem, 'A');
  EXPECT_TRUE(locDuplicates.Remove(5, &locItem));  // the one nearest the root
  EXPECT_EQ(locItem, 'A');
  EXPECT_EQ(locInOrder(locDuplicates), (std::vector<char>{'x', 'B', 'C'}));
}

TEST(KC_KeyTree, RemovingTheRootPromotesItsSuccessor)
{
  KC_KeyTree<int, int> locTree;
  for (int locKey : {5, 3, 8, 7, 9})
    locTree.Insert(locKey * 10, locKey);
  int locItem = 0;
  // The node 5 has two children, so the smallest key of its right side, 7, takes its place. 7 was
  // the left child of 8, so 8 keeps 9 and ends up without a left child.
  EXPECT_TRUE(locTree.Remove(5, &locItem));
  EXPECT_EQ(locItem, 50);
  const KC_KeyTreeNode<int, int>* locRoot = locTree.GetRoot();
  ASSERT_TRUE(locRoot);
  EXPECT_EQ(locRoot->myKey, 7);
  ASSERT_TRUE(locRoot->myLeftChild && locRoot->myRightChild);
  EXPECT_EQ(locRoot->myLeftChild->myKey, 3);
  EXPECT_EQ(locRoot->myRightChild->myKey, 8);
  ASSERT_TRUE(locRoot->myRightChild->myRightChild);
  EXPECT_EQ(locRoot->myRightChild->myRightChild->myKey, 9);
  EXPECT_EQ(locRoot->myRightChild->myLeftChild, nullptr);

  EXPECT_FALSE(locTree.Remove(6));
  EXPECT_EQ(locTree.Count(), 4);
  EXPECT_FALSE(locTree.Find(5));
  EXPECT_EQ(locInOrder(locTree), (std::vector<int>{30, 70, 80, 90}));
}

TEST(KC_KeyTree, MatchesAnOrderedMultimap)
{
  std::mt19937 locRandom(5);
  KC_KeyTree<int, std::string> locTree(true);
  std::multimap<std::string, int> locModel;
  for (int locStep = 0; locStep < 3000; ++locStep)
  {
    // Only 200 keys for 3000 steps, with two insertions for each removal on average, so equal keys
    // pile up and their order gets tested.
    const std::string locKey = "k" + std::to_string(locRandom() % 200);
    if (locRandom() % 3 != 0)
    {
      ASSERT_TRUE(locTree.Insert(locStep, locKey));
      locModel.emplace(locKey, locStep);  // after earlier equal keys, like the tree
    }
    else
    {
      int locItem = -1;
      const auto locFirst = locModel.find(locKey);
      // A removal must succeed exactly when the model has the key, so misses are covered as well.
      ASSERT_EQ(locTree.Remove(locKey, &locItem), locFirst != locModel.end());
      if (locFirst != locModel.end())
      {
        // The node nearest the root is the earliest of the equal keys.
        EXPECT_EQ(locItem, locFirst->second);
        locModel.erase(locFirst);
      }
    }
    ASSERT_EQ(locTree.Count(), (int)locModel.size());
  }
  std::vector<int> locExpected;
  for (const auto& locPair : locModel)
    locExpected.push_back(locPair.second);
  EXPECT_EQ(locInOrder(locTree), locExpected);
}

TEST(KC_KeyTree, EmptyTreesAndDeepChains)
{
  KC_KeyTree<int, int> locEmpty;
  KC_KeyTreeInorderIterator<int, int> locIt(locEmpty);
  EXPECT_FALSE(locIt.First());
  EXPECT_TRUE(locIt.IsDone());
  EXPECT_FALSE(locIt.Next());

  // Sorted keys make a chain as deep as it is long; freeing it must not recurse.
  KC_KeyTree<Counted*, int> locChain;
  for (int i = 0; i < 20000; ++i)
    locChain.Insert(new Counted, i);
  EXPECT_EQ(Counted::ourLive, 20000);
  locChain.DeleteAll();
  EXPECT_EQ(Counted::ourLive, 0);
  EXPECT_EQ(locChain.Count(), 0);
  // Key 1 was in the chain and this tree refuses duplicates, so a successful insertion shows that
  // DeleteAll really removed it.
  EXPECT_TRUE(locChain.Insert(nullptr, 1));
}
