/*
 * Checks that a path keeps its waypoints in insertion order, while GetWaypoint indexes them
 * backwards from the newest. The first test follows the running length through adds and removals,
 * each step relying on the state the previous one left. The second writes a path to a lump and
 * rebuilds another from its members.
 */
#include "zavai_path.h"

#include "syco_persistencestream.h"
#include "syco_persistentmember.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ZAVAI_Path, WaypointsCountFromTheEndAndKeepTheirLength)
{
  ZAVAI_Path p(0, 2);
  EXPECT_EQ(p.GetPathType(), 2);
  p.AddWaypoint(KC_Vector2f(0, 0));
  p.AddWaypoint(KC_Vector2f(3, 4));
  p.AddWaypoint(KC_Vector2f(3, 10));
  p.AddWaypoint(KC_Vector2f(0, 10));
  EXPECT_FLOAT_EQ(p.GetLength(), 5.0f + 6.0f + 3.0f);
  EXPECT_EQ(p.GetWaypoint(0), KC_Vector2f(0, 10));
  EXPECT_EQ(p.GetWaypoint(3), KC_Vector2f(0, 0));
  EXPECT_EQ(p.GetWaypoint(9), KC_Vector2f(0, 0));  // clamped
  p.RemoveLastWaypoint();
  // "Last" means the newest point: dropping (0, 10) takes its segment of 3 off 14.
  EXPECT_FLOAT_EQ(p.GetLength(), 11.0f);
  p.RemoveFirstWaypoint();
  EXPECT_FLOAT_EQ(p.GetLength(), 6.0f);
  EXPECT_EQ(p.GetNumWaypoints(), 2);
  p.RemoveFirstWaypoints(1);
  // The bulk call leaves the length as it was, so 6 remains although only one waypoint is left.
  EXPECT_FLOAT_EQ(p.GetLength(), 6.0f);
  p.RemoveLastWaypoint();
  EXPECT_EQ(p.GetLength(), 0.0f);
  EXPECT_EQ(p.GetNumWaypoints(), 0);
  // Asking for more than the path holds, here from an empty one, must be harmless.
  p.RemoveLastWaypoints(3);
  p.AddWaypoint(KC_Vector2f(1, 1));
  p.RemoveFirstWaypoint();
  EXPECT_EQ(p.GetLength(), 0.0f);
}

TEST(ZAVAI_Path, SavedWaypointsAreDynamicMembersInOrder)
{
  ZAVAI_Path p(0, 1);
  p.AddWaypoint(KC_Vector2f(1.5f, 2.5f));
  p.AddWaypoint(KC_Vector2f(3.0f, -4.0f));
  p.AddWaypoint(KC_Vector2f(10.25f, 0.0f));
  SYCO_PersistenceDatabaseWriteLump locLump(p.GetKey());
  ASSERT_TRUE(p.WriteDynamicMembers(locLump));
  // Fatal on mismatch, because the loops below index members 0 to 2.
  ASSERT_EQ(locLump.myDynamicMembers.Count(), 3);
  for (int i = 0; i < 3; ++i)
  {
    const SYCO_PersistentDynamicMember& m = *locLump.myDynamicMembers[i];
    EXPECT_STREQ(m.myTypeName.GetString(), "ZAVAI_Waypoint");
    EXPECT_EQ(m.myKey, (uint32_t)(i + 1));
    // Members run oldest first, hence the mirrored index: member 0 matches GetWaypoint(2), which
    // is (1.5, 2.5).
    EXPECT_FLOAT_EQ(m.GetParameterValueFloat("wp_x"), p.GetWaypoint(2 - i).x);
    EXPECT_FLOAT_EQ(m.GetParameterValueFloat("wp_z"), p.GetWaypoint(2 - i).y);
  }
  // Loading appends in member order and leaves the saved length alone.
  ZAVAI_Path q(0, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(q.CreateDynamicMember(*locLump.myDynamicMembers[i]));
  EXPECT_EQ(q.GetNumWaypoints(), 3);
  EXPECT_EQ(q.GetWaypoint(0), KC_Vector2f(10.25f, 0.0f));
  EXPECT_EQ(q.GetLength(), 0.0f);
  SYCO_PersistentDynamicMember locOther("SomethingElse", 1);
  EXPECT_FALSE(q.CreateDynamicMember(locOther));
  // Every path has a key of its own.
  EXPECT_NE(p.GetKey(), q.GetKey());
}
