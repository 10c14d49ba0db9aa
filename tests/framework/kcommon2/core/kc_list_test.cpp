/*
 * Checks KC_List, a linked list that can be extended at both ends, and KC_ListIterator, which
 * walks and edits it. locMake builds a list and locWalk reads it back through an iterator, so a
 * broken link shows up as a wrong sequence. The tests concentrate on removals at the ends, where
 * the list must also update its first and last link, and on where the iterator stands afterwards.
 * Misuse is recorded by a ZavAssertCatcher.
 */
#include "kc_list.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  typedef KC_List<std::string> TextList;

  // Takes the list by non-const reference because the iterator can change it; First has to be
  // called before reading.
  std::vector<std::string> locWalk(TextList& aList)
  {
    std::vector<std::string> locItems;
    KC_ListIterator<std::string> locIt(aList);
    for (locIt.First(); !locIt.IsDone(); locIt.Next())
      locItems.push_back(locIt.CurrentItem());
    return locItems;
  }

  TextList locMake(std::initializer_list<const char*> someItems)
  {
    TextList locList;
    for (const char* locItem : someItems)
      locList.Add(locItem);
    return locList;
  }

  struct Deleted
  {
    static std::vector<int> ourOrder;
    int myId;
    explicit Deleted(int anId) : myId(anId) {}
    ~Deleted() { ourOrder.push_back(myId); }
  };
  std::vector<int> Deleted::ourOrder;
}

TEST(KC_List, AddsAtBothEnds)
{
  TextList locList;
  EXPECT_EQ(locList.Count(), 0);
  KC_ListIterator<std::string> locIt(locList);
  // An empty list is a normal case for an iterator: First and Next return false without an
  // assertion.
  EXPECT_FALSE(locIt.First());
  EXPECT_TRUE(locIt.IsDone());
  EXPECT_FALSE(locIt.Next());

  EXPECT_TRUE(locList.Add("a"));
  EXPECT_TRUE(locList.Add("b"));
  EXPECT_TRUE(locList.Add("c"));
  EXPECT_EQ(locWalk(locList), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(locList.AddFirst("x"));
  EXPECT_EQ(locWalk(locList), (std::vector<std::string>{"x", "a", "b", "c"}));
  EXPECT_EQ(locList.Count(), 4);
  EXPECT_EQ(locList.GetFirst(), "x");

  // AddFirst on an empty list has to set the last link as well, or the following Add would not
  // find the end.
  TextList locEmptyFirst;
  locEmptyFirst.AddFirst("only");
  locEmptyFirst.Add("after");
  EXPECT_EQ(locWalk(locEmptyFirst), (std::vector<std::string>{"only", "after"}));
}

TEST(KC_List, RemoveCurrentLeavesTheIteratorOnTheFollowingItem)
{
  // The fields are the position to remove, the items left, and the item the iterator must then
  // stand on, with null for the end of the list.
  struct Case { int myPosition; std::vector<std::string> myRest; const char* myCurrent; };
  const Case locCases[] = {
    {0, {"b", "c"}, "b"},
    {1, {"a", "c"}, "c"},
    {2, {"a", "b"}, nullptr},
  };
  for (const Case& locCase : locCases)
  {
    TextList locList = locMake({"a", "b", "c"});
    KC_ListIterator<std::string> locIt(locList);
    locIt.First();
    for (int i = 0; i < locCase.myPosition; ++i)
      locIt.Next();
    locIt.RemoveCurrent();
    EXPECT_EQ(locWalk(locList), locCase.myRest) << "position " << locCase.myPosition;
    EXPECT_EQ(locList.Count(), 2);
    if (locCase.myCurrent)
    {
      ASSERT_FALSE(locIt.IsDone());
      EXPECT_EQ(locIt.CurrentItem(), locCase.myCurrent);
    }
    else
    {
      EXPECT_TRUE(locIt.IsDone());
    }
    // Both ends still link up: appending and prepending work.
    locList.Add("z");
    locList.AddFirst("y");
    std::vector<std::string> locExpected = locCase.myRest;
    locExpected.insert(locExpected.begin(), "y");
    locExpected.push_back("z");
    EXPECT_EQ(locWalk(locList), locExpected);
  }

  // A loop of RemoveCurrent and Next visits every item once.
  TextList locList = locMake({"keep1", "drop1", "drop2", "keep2", "drop3"});
  KC_ListIterator<std::string> locIt(locList);
  std::vector<std::string> locVisited;
  // The loop header has no step on purpose. RemoveCurrent already moves on to the following item,
  // so an extra Next after dropping "drop1" would skip "drop2".
  for (locIt.First(); !locIt.IsDone();)
  {
    const std::string locItem = locIt.CurrentItem();
    locVisited.push_back(locItem);
    if (locItem.rfind("drop", 0) == 0)
      locIt.RemoveCurrent();
    else
      locIt.Next();
  }
  EXPECT_EQ(locVisited.size(), 5u);
  EXPECT_EQ(locWalk(locList), (std::vector<std::string>{"keep1", "keep2"}));
}

TEST(KC_List, RemoveFirstAndCopies)
{
  TextList locEmpty;
  EXPECT_FALSE(locEmpty.RemoveFirst());
  TextList locOne = locMake({"a"});
  EXPECT_TRUE(locOne.RemoveFirst());
  EXPECT_EQ(locOne.Count(), 0);
  EXPECT_TRUE(locWalk(locOne).empty());
  // Removing the only item must clear the last link too, so that this Add starts a new chain.
  locOne.Add("again");
  EXPECT_EQ(locWalk(locOne), (std::vector<std::string>{"again"}));

  TextList locSource = locMake({"a", "b"});
  TextList locCopy;
  // Assignment has to discard this earlier item instead of appending to it.
  locCopy.Add("old");
  locCopy = locSource;
  locCopy = locCopy;
  // Emptying the source after the copy proves that the two lists share no links.
  locSource.RemoveAll();
  EXPECT_EQ(locWalk(locCopy), (std::vector<std::string>{"a", "b"}));

  KC_ListIterator<std::string> locIt(locCopy);
  locIt.First();
  locIt.SetCurrentItem("changed");
  EXPECT_EQ(locCopy.GetFirst(), "changed");
}

TEST(KC_List, DeleteAllDeletesFirstToLast)
{
  Deleted::ourOrder.clear();
  KC_List<Deleted*> locList;
  locList.Add(new Deleted(1));
  locList.Add(new Deleted(2));
  // Added last but placed in front, so the deletion order 0, 1, 2 follows the list and not the
  // order of creation.
  locList.AddFirst(new Deleted(0));
  locList.DeleteAll();
  EXPECT_EQ(locList.Count(), 0);
  EXPECT_EQ(Deleted::ourOrder, (std::vector<int>{0, 1, 2}));
}

TEST(KC_List, MisuseAsserts)
{
  ZavAssertCatcher locCatcher;
  TextList locList;
  EXPECT_EQ(locList.GetFirst(), "");
  KC_ListIterator<std::string> locIt(locList);
  locIt.First();
  EXPECT_EQ(locIt.CurrentItem(), "");
  locIt.RemoveCurrent();
  KC_ListIterator<std::string> locUnbound(nullptr);
  locUnbound.IsDone();
  // In call order: GetFirst on the empty list, then CurrentItem and RemoveCurrent without a
  // current link. The last two come from the iterator built on null, once in its constructor and
  // once in IsDone.
  const std::vector<std::string> locExpected = {
    "myFirstLink", "myList && myCurrentLink", "myList && myCurrentLink", "aList", "myList"};
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}
