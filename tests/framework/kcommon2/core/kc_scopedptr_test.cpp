/*
 * Counts live objects to show that KC_ScopedPtr deletes what it owns on Reset and at scope end,
 * and that Release gives the object up undeleted.
 */
#include "kc_scopedptr.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  struct Counted
  {
    static int ourLive;
    int myValue = 4;
    Counted() { ++ourLive; }
    ~Counted() { --ourLive; }
  };
  int Counted::ourLive = 0;
}

TEST(KC_ScopedPtr, OwnsWhatItHolds)
{
  {
    KC_ScopedPtr<Counted> locPointer(new Counted);
    EXPECT_EQ(locPointer->myValue, 4);
    EXPECT_EQ((*locPointer).myValue, 4);
    // The new object is built before the old one is deleted, so ourLive goes 1, 2, 1.
    locPointer.Reset(new Counted);
    EXPECT_EQ(Counted::ourLive, 1);
    Counted* locReleased = locPointer.Release();
    EXPECT_EQ(locPointer.Get(), nullptr);
    delete locReleased;
  }
  EXPECT_EQ(Counted::ourLive, 0);
  {
    KC_ScopedPtr<Counted> locPointer(new Counted);
  }
  EXPECT_EQ(Counted::ourLive, 0);
}

TEST(KC_ScopedPtr, AccessWithoutAnObjectAsserts)
{
  ZavAssertCatcher locCatcher;
  KC_ScopedPtr<Counted> locEmpty;
  EXPECT_EQ(locEmpty.operator->(), nullptr);
  EXPECT_EQ(locCatcher.Expressions(), (std::vector<std::string>{"myData"}));
}
