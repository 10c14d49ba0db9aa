// The world picture's per-tick refresh: avoid areas expire after their
// time, the influence cycle's slow pass comes half-way and on the first
// update, and a shell's landing place becomes a timed avoid area.
#include "sy_cai_commanderai_data.h"

#include "ki_time.h"
#include "sy_cai_unitfixture.h"

#include <gtest/gtest.h>

TEST(SY_CAI_DataUpdate, AvoidAreasLiveUntilTheirTimeHasPassed)
{
  SY_CAI_UnitFixture f;
  KI_Time::ourCurrentTime = 50.0f;
  // Expiry before, at and after now; category 0 is not given timed areas.
  for (float e : {49.5f, 50.0f, 50.5f})
    f.myData.AddTimedArea(KC_Vector2f(e, 1), 10, e);
  f.myData.Update();
  for (int c : {1, 2})
  {
    SCOPED_TRACE(c);
    const SY_CAI_CommanderAI_Data::AvoidAreas& a = f.myData.myAvoidAreas[c];
    ASSERT_EQ(a.myExpiryTimes.Count(), 2);
    // The last entry moved into the hole of the first.
    EXPECT_EQ(a.myExpiryTimes[0], 50.5f);
    EXPECT_EQ(a.myPositions[0].x, 50.5f);
    EXPECT_EQ(a.myExpiryTimes[1], 50.0f);
    EXPECT_EQ(a.myRadii.Count(), 2);
  }
  EXPECT_EQ(f.myData.myAvoidAreas[0].myExpiryTimes.Count(), 0);
  KI_Time::ourCurrentTime = 50.25f;
  f.myData.Update();
  EXPECT_EQ(f.myData.myAvoidAreas[1].myExpiryTimes.Count(), 1);
  EXPECT_FALSE(f.myData.myFirstUpdate);
}

TEST(SY_CAI_DataUpdate, SlowPassHalfWayThroughTheCycleAndFirst)
{
  SY_CAI_UnitFixture f;
  f.myData.myInfluenceUpdateStep = 10;
  f.myData.myInfluenceUpdateCounter = 10000;
  f.myData.myFirstUpdate = true;
  std::vector<int> locDue;
  for (int tick = 1; tick <= 30; ++tick)
  {
    if (f.myData.AdvanceInfluenceCounter())
      locDue.push_back(tick);
    if (tick == 1)
    {
      EXPECT_EQ(f.myData.myInfluenceUpdateCounter, 0u);
    }
    f.myData.myFirstUpdate = false;
  }
  // First, then at counter 5: every 11 ticks.
  EXPECT_EQ(locDue, (std::vector<int>{1, 6, 17, 28}));
}

TEST(SY_CAI_DataUpdate, ShellLandingPlacesBecomeTimedAvoidAreas)
{
  SY_CAI_UnitFixture f;
  KI_Time::ourCurrentTime = 100.0f;
  // Straight up over flat ground (no map): at the start, for vy x 2 / 9.82.
  f.myData.AddProjectileAvoidArea(KC_Vector3f(0, 20, 0), KC_Vector3f(10, 3, 20));
  const SY_CAI_CommanderAI_Data::AvoidAreas& a = f.myData.myAvoidAreas[1];
  ASSERT_EQ(a.myExpiryTimes.Count(), 1);
  EXPECT_EQ(a.myPositions[0], KC_Vector2f(10, 20));
  EXPECT_FLOAT_EQ(a.myRadii[0], 10.0f);
  EXPECT_NEAR(a.myExpiryTimes[0], 100 + 20 * 0.203666f, 1e-3);
  // Aimed 30, 40 across: 50 a second for 4.0733 s (values from Python).
  f.myData.AddProjectileAvoidArea(KC_Vector3f(30, 20, 40), KC_Vector3f(10, 3, 20));
  ASSERT_EQ(a.myExpiryTimes.Count(), 2);
  EXPECT_NEAR(a.myPositions[1].x, 132.19959f, 1e-3);
  EXPECT_NEAR(a.myPositions[1].y, 182.93279f, 1e-3);
  EXPECT_NEAR(a.myExpiryTimes[1], 104.07332f, 1e-3);
  EXPECT_EQ(f.myData.myAvoidAreas[2].myExpiryTimes.Count(), 2);
  // A single-player game marks nothing.
  f.myData.myIsSinglePlayerGame = true;
  f.myData.AddProjectileAvoidArea(KC_Vector3f(0, 20, 0), KC_Vector3f(10, 3, 20));
  EXPECT_EQ(a.myExpiryTimes.Count(), 2);
}
