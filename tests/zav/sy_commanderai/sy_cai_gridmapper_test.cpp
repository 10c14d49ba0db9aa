// The grid mapper over the blocked-area holder (the attack-position
// database's zone lists).
#include "sy_cai_gridmapper.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_openground.h"
#include "sy_cai_recordinggame.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>


TEST(SY_CAI_GridMapper, CellSizesAreTheWorldOverTheResolution)
{
  const SY_CAI_GridMapper locDefault;
  EXPECT_EQ(locDefault.GetHolder(), nullptr);
  EXPECT_EQ(locDefault.GetCellSize()[0], 0.0f);
  EXPECT_EQ(locDefault.GetCellSize()[1], 0.0f);
  {
    ZavDebugCapture locLog;
    // The resolution divides the world size, so zero and negative values yield no mapper at all.
    EXPECT_EQ(SY_CAI_GridMapper::Create(nullptr, 0, 1539, 1539), nullptr);
    EXPECT_EQ(SY_CAI_GridMapper::Create(nullptr, -4, 1539, 1539), nullptr);
  }
  // 1539 / 64 = 24.046875 and 1026 / 64 = 16.03125, both exact in binary.
  std::unique_ptr<SY_CAI_GridMapper> m(SY_CAI_GridMapper::Create(nullptr, 64, 1539, 1026));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetResolution(), 64);
  // The world is not square here, so exchanged x and z sizes would be noticed.
  EXPECT_EQ(m->GetCellSize()[0], 24.046875f);
  EXPECT_EQ(m->GetCellSize()[1], 16.03125f);
  // Without a holder the circles go nowhere.
  EXPECT_FALSE(m->AddBlockedCircle(KC_Vector3f(1, 2, 3), 0, 5));
  // Nothing to check afterwards: the call only has to cope with a null holder.
  m->ClearBlockedCircles();
}

TEST(SY_CAI_GridMapper, AddsAndClearsTheHoldersBlockedCirclesOnly)
{
  SY_CAI_OpenGround g;
  SY_CAI_RecordingGame locGame;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &locGame);
  std::unique_ptr<SY_CAI_GridMapper> m(SY_CAI_GridMapper::Create(&locDB, 64, 1536, 1536));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetHolder(), &locDB);
  // A zone of the other kind, put in directly and not through the mapper, to show later that
  // clearing leaves it alone.
  locDB.AddSecondKindZone(40, 900.0f, KC_Vector2f(500, 500), 1);

  // (x, z) of the position, its height ignored; the circle holds its rim.
  EXPECT_TRUE(m->AddBlockedCircle(KC_Vector3f(100, 75, 200), 1, 30));
  EXPECT_TRUE(m->AddBlockedCircle(KC_Vector3f(800, 0, 800), 2, 10));
  // The first circle reaches from z 200 to its rim at 230, so 230 is inside and 230.5 is not. The
  // same centre asked under category 0 or 2 is outside, since a circle counts only for the
  // category it was added under.
  const struct
  {
    int myCategory;
    float myX, myZ;
    bool myInside;
  } locCases[] = {{1, 100, 200, true}, {1, 100, 230, true}, {1, 130, 200, true}, {1, 100, 230.5f, false},
                  {0, 100, 200, false}, {2, 100, 200, false}, {2, 800, 810, true}, {1, 800, 800, false}};
  for (const auto& c : locCases)
    EXPECT_EQ(locDB.IsInFirstKindZone(c.myCategory, KC_Vector2f(c.myX, c.myZ)), c.myInside)
      << c.myCategory << " " << c.myX << " " << c.myZ;
  {
    ZavDebugCapture locLog;
    // Categories run from 0 to 2. The holder refuses 3 and -1 and logs each, and the mapper passes
    // the refusal on.
    EXPECT_FALSE(m->AddBlockedCircle(KC_Vector3f(100, 0, 200), 3, 30));
    EXPECT_FALSE(m->AddBlockedCircle(KC_Vector3f(100, 0, 200), -1, 30));
    EXPECT_EQ(locLog.CountErrors("AddFirstKindZone"), 2);
  }

  m->ClearBlockedCircles();
  // Clearing covers every category, not just the one last added to.
  for (int t = 0; t < 3; ++t)
  {
    EXPECT_FALSE(locDB.IsInFirstKindZone(t, KC_Vector2f(100, 200))) << t;
    EXPECT_FALSE(locDB.IsInFirstKindZone(t, KC_Vector2f(800, 800))) << t;
  }
  // The avoid areas stay.
  EXPECT_EQ(locDB.GetSecondKindZoneCount(1), 1);
  EXPECT_TRUE(locDB.IsInAnyZone(KC_Vector2f(500, 540), 1));
}
