#include "zavo_speedtree.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(ZAVO_SpeedTree, TreeEventsClearThenSet)
{
  struct Row
  {
    int myEvent;
    uint32_t myFrom;
    uint32_t myExpected;
  };
  const Row locRows[] = {
      // Every bit on: what stays is all but the cleared bits.
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x31Cu},
      {1, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x1108u},
      {2, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x308u},
      {3, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x810u},
      {4, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {5, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x100u},
      {6, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {7, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x310u},
      {8, 0xFFFFFFFFu, 0xFFFFFFFFu},
      // Nothing on: what shows is the set bits.
      {0, 0, 0x01000000u},
      {1, 0, 0x04000000u},
      {2, 0, 0x02000800u},
      {3, 0, 0},
      {4, 0, 0x8000u},
      {5, 0, 0},
      {6, 0, 0x100u},
      {7, 0, 0x08000400u},
      {8, 0, 0},
      // A set bit that the same event clears stays set: 0x800 of event 2 is
      // cleared by event 3 only.
      {2, 0x31Cu, 0x02000814u},
      // The capability flags of a tall tree, exploded.
      {0, 0x31Cu | 0x1000u, 0x01001000u},
  };
  for (const Row& r : locRows)
  {
    uint32_t locFlags = r.myFrom;
    ZAVO_SpeedTree::ChangeTreeState(r.myEvent, locFlags);
    EXPECT_EQ(r.myExpected, locFlags) << "event " << r.myEvent << " from " << std::hex << r.myFrom;
  }
}

TEST(ZAVO_SpeedTree, EventsReplayedFromStoredStates)
{
  // A pushed-over tree replays events 2 and 3: the fall flag 0x800 that
  // event 2 sets is gone again, as is the instance bit 0x10.
  uint32_t locFlags = 0x31Cu;
  ZAVO_SpeedTree::ApplyTreeEvent(2, locFlags);
  ZAVO_SpeedTree::ApplyTreeEvent(3, locFlags);
  EXPECT_EQ(0x02000004u, locFlags);
  // A flattened one replays 7 and 8.
  locFlags = 0x31Cu;
  ZAVO_SpeedTree::ApplyTreeEvent(7, locFlags);
  ZAVO_SpeedTree::ApplyTreeEvent(8, locFlags);
  EXPECT_EQ(0x0800040Cu, locFlags);
}

TEST(ZAVO_SpeedTree, EventAboveEightAssertsAndChangesNothing)
{
  ZavAssertCatcher locCatcher;
  for (int locEvent : {9, 100, -1})
  {
    uint32_t locFlags = 0x1234u;
    ZAVO_SpeedTree::ChangeTreeState(locEvent, locFlags);
    EXPECT_EQ(0x1234u, locFlags) << locEvent;
  }
  ASSERT_EQ(3, locCatcher.Count());
  EXPECT_EQ("0", locCatcher.Expressions()[0]);
}

TEST(ZAVO_SpeedTree, ExplosionTypeFromTheFraction)
{
  struct Row
  {
    float myValue;
    int myType;
  };
  const Row locRows[] = {
      {3.1f, 1},   {2.2f, 2},    {2.15f, 0},   {20.1f, 1}, {20.2f, 2}, {0.9f, 0},
      {20.0f, 0},  {20.109f, 1}, {20.111f, 0}, {7.3f, 0},  {1.19f, 2}, {-0.0f, 0},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(r.myType, ZAVO_SpeedTree::GetExplosionType(r.myValue)) << r.myValue;
  EXPECT_TRUE(ZAVO_SpeedTree::IsNear(1.0f, 1.005f, 0.01f));
  EXPECT_FALSE(ZAVO_SpeedTree::IsNear(1.0f, 1.02f, 0.01f));
}
