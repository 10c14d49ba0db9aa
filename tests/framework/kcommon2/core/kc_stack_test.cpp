/*
 * Checks the linked stack through its KC_Stack interface: Pop takes the last item pushed, while
 * Top leaves it in place.
 */
#include "kc_stack.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(KC_StackList, PopsInReverseOrder)
{
  KC_StackList<int> locStack;
  KC_Stack<int>& locInterface = locStack;
  EXPECT_TRUE(locInterface.IsEmpty());
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(locInterface.Push(i));
  EXPECT_EQ(locInterface.Top(), 3);
  EXPECT_EQ(locInterface.Pop(), 3);
  EXPECT_EQ(locInterface.Pop(), 2);
  EXPECT_EQ(locInterface.Pop(), 1);
  EXPECT_TRUE(locInterface.IsEmpty());
  locInterface.Push(9);
  locInterface.RemoveAll();
  EXPECT_TRUE(locInterface.IsEmpty());
}

TEST(KC_StackList, PopOfAnEmptyStackAsserts)
{
  ZavAssertCatcher locCatcher;
  KC_StackList<int> locStack;
  // With no first link to read, Pop and Top each assert once and return 0.
  EXPECT_EQ(locStack.Pop(), 0);
  EXPECT_EQ(locStack.Top(), 0);
  EXPECT_EQ(locCatcher.Expressions(), (std::vector<std::string>{"myFirstLink", "myFirstLink"}));
}
