// Barrage impact points: across at random, along the direction's heading.
#include "syco_barragearea.h"

#include "syco_random.h"

#include <gtest/gtest.h>

#include <cmath>

// The generator is seeded twice with the same number: first to record the draws, then to let the
// area consume them. Each random offset can then be predicted exactly, as long as the area takes
// its draws in the assumed order.
TEST(SycoBarrageAreaTest, ShotsMarchDownTheLength)
{
  struct Case
  {
    const char* myWhat;
    KC_Vector3f myDirection;
    float myAlongX, myAlongZ;    // unit vector of the length on the ground
    // The width vector is the length vector turned a quarter: across = (alongZ, -alongX). For +x,
    // (1, 0) gives (0, -1).
    float myAcrossX, myAcrossZ;  // unit vector of the width
  };
  // The diagonal's y must drop out before the ground part is scaled to length 1, which leaves
  // 0.7071 on x and on z.
  const float locHalf = std::sqrt(0.5f);
  const Case locCases[] = {
    {"along +z", KC_Vector3f(0.0f, 0.0f, 5.0f), 0.0f, 1.0f, 1.0f, 0.0f},
    {"along +x", KC_Vector3f(2.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, -1.0f},
    {"along -z", KC_Vector3f(0.0f, 0.0f, -1.0f), 0.0f, -1.0f, -1.0f, 0.0f},
    {"diagonal, pointing up a slope", KC_Vector3f(1.0f, 1.0f, 1.0f), locHalf, locHalf, locHalf, -locHalf},
  };
  const KC_Vector3f locOrigin(100.0f, 7.0f, 50.0f);
  for (const Case& c : locCases)
  {
    SYCO_BarrageArea locArea(40.0f, 10.0f, locOrigin, c.myDirection, 4.0f);
    EXPECT_NEAR(locArea.myDirection.Length(), 1.0f, 1e-6f) << c.myWhat;
    SYCO_Random::Seed(99);
    float locDraws[8];
    for (float& locDraw : locDraws)
      locDraw = SYCO_Random::GetFloat();
    SYCO_Random::Seed(99);
    // Shots 0 to 3 of 4 at 0, 1/4, 2/4 and 3/4 of the length.
    for (int i = 0; i < 4; ++i)
    {
      const KC_Vector3f p = locArea.GetNextImpactPoint();
      // One draw per shot is spread over the width, centred on the line: a draw of 0.8 gives 0.8 *
      // 10 - 5 = 3.
      const float locAcross = locDraws[i] * 10.0f - 5.0f;
      // Shot 3 lands at 40 * 3 / 4 = 30, so the march stops one step short of the far end.
      const float locAlong = 40.0f * (float)i / 4.0f;
      EXPECT_NEAR(p.x, 100.0f + locAlong * c.myAlongX + locAcross * c.myAcrossX, 1e-3f) << c.myWhat << i;
      EXPECT_NEAR(p.z, 50.0f + locAlong * c.myAlongZ + locAcross * c.myAcrossZ, 1e-3f) << c.myWhat << i;
      EXPECT_FLOAT_EQ(p.y, 7.0f);
    }
    EXPECT_EQ(locArea.myShotsDone, 4);
    // Anywhere: across from the first draw, along from the second.
    const KC_Vector3f p = locArea.GetRandomImpactPoint();
    // The four marching shots used draws 0 to 3, so this point starts at draw 4.
    const float locAcross = locDraws[4] * 10.0f - 5.0f;
    const float locAlong = locDraws[5] * 40.0f;
    EXPECT_NEAR(p.x, 100.0f + locAlong * c.myAlongX + locAcross * c.myAcrossX, 1e-3f) << c.myWhat;
    EXPECT_NEAR(p.z, 50.0f + locAlong * c.myAlongZ + locAcross * c.myAcrossZ, 1e-3f) << c.myWhat;
    // A random point must not advance the march.
    EXPECT_EQ(locArea.myShotsDone, 4);
  }
  // A zero direction is kept as given.
  SYCO_BarrageArea locFlat(1.0f, 1.0f, locOrigin, KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
  EXPECT_EQ(locFlat.myDirection.Length(), 0.0f);
}

// With no planned shots there is no step length to divide out, so the points must stay finite and
// at the origin. The zero width cancels the random offset, which allows exact comparison. The
// shots are still counted.
TEST(SycoBarrageAreaTest, NoPlannedShotsStayAtTheStart)
{
  SYCO_BarrageArea locArea(40.0f, 0.0f, KC_Vector3f(10.0f, 2.0f, 20.0f), KC_Vector3f(0.0f, 0.0f, 1.0f), 0.0f);
  for (int i = 0; i < 3; ++i)
  {
    const KC_Vector3f p = locArea.GetNextImpactPoint();
    EXPECT_FLOAT_EQ(p.x, 10.0f) << i;
    EXPECT_FLOAT_EQ(p.y, 2.0f) << i;
    EXPECT_FLOAT_EQ(p.z, 20.0f) << i;
  }
  EXPECT_EQ(locArea.myShotsDone, 3);
}

TEST(SycoBarrageAreaTest, StrikeEventStoresItsArguments)
{
  const SYCO_BallisticStrikeEvent e(5, 77, KC_Vector3f(1.0f, 2.0f, 3.0f), 0, 2, KC_Vector3f(0.0f, 0.0f, 1.0f), 4.5f, 9);
  EXPECT_EQ(e.mySequenceNumber, 5);
  EXPECT_EQ(e.mySupportWeaponId, 77);
  EXPECT_EQ(e.myTarget.y, 2.0f);
  EXPECT_EQ(e.myReserved, 0);
  EXPECT_EQ(e.myTeam, 2);
  EXPECT_EQ(e.myDirection.z, 1.0f);
  EXPECT_EQ(e.myTime, 4.5f);
  EXPECT_EQ(e.myPlayerSlot, 9);
}
