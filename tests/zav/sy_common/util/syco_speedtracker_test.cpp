// Measured speeds over the game clock, and the smoke events' countdown.
#include "syco_speedtracker.h"

#include "ki_time.h"
#include "sycotest.h"
#include "syp_cachedsmokeevent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SycoSpeedTrackerTest, StepsOverGameTime)
{
  // The clock must be set before the tracker is built, because construction takes the current game
  // time as myLastTime. The first step is then 13 units long over 12 - 10 = 2 s, which gives 6.5.
  sycotest::GameTime locClock(10.0f);
  SYCO_SpeedTracker t;
  EXPECT_EQ(t.myMeasuredSpeed, 0.0f);
  EXPECT_EQ(t.myLastTime, 10.0f);
  struct Step
  {
    const char* myWhat;
    float myTime;
    KC_Vector3f myFrom, myTo;
    float mySpeed;
  };
  // The rows share one tracker and must stay in order, since each speed is measured from the time
  // the row before left behind. In the last row 2 units over 104 - 100 = 4 s give 0.5.
  const Step locSteps[] = {
    {"the first step is timed from construction", 12.0f, KC_Vector3f(0, 0, 0), KC_Vector3f(3, 4, 12), 6.5f},
    {"a second move in the same instant keeps the speed", 12.0f, KC_Vector3f(3, 4, 12), KC_Vector3f(9, 9, 9), 6.5f},
    {"height counts", 12.5f, KC_Vector3f(9, 9, 9), KC_Vector3f(9, 10, 9), 2.0f},
    {"no move: 0 at once", 100.0f, KC_Vector3f(1, 1, 1), KC_Vector3f(1, 1, 1), 0.0f},
    {"time standing still keeps 0", 100.0f, KC_Vector3f(1, 1, 1), KC_Vector3f(2, 1, 1), 0.0f},
    {"a step over time since the last update, whenever", 104.0f, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 2), 0.5f},
  };
  for (const Step& s : locSteps)
  {
    locClock.Set(s.myTime);
    t.Update(s.myFrom, s.myTo);
    EXPECT_FLOAT_EQ(t.myMeasuredSpeed, s.mySpeed) << s.myWhat;
    EXPECT_EQ(t.myLastTime, s.myTime) << s.myWhat;
  }
  // A component that is not a number is a move (the speed is not a number).
  locClock.Set(105.0f);
  const float locNan = std::numeric_limits<float>::quiet_NaN();
  // NaN is unequal even to itself, so two positions holding it do not count as the same place.
  t.Update(KC_Vector3f(locNan, 0, 0), KC_Vector3f(locNan, 0, 0));
  EXPECT_TRUE(std::isnan(t.myMeasuredSpeed));
}

TEST(SycoSpeedTrackerTest, SmokeCountsDownByTheFrame)
{
  // The elapsed time is static and shared by the whole process, so it is put back at the end.
  const float locOld = KI_Time::ourElapsedTime;
  KI_Time::ourElapsedTime = 0.5f;
  SYP_CachedSmokeEvent locGone(0.5f), locLeft(0.6f), locPast(0.25f);
  locGone.Update(), locLeft.Update(), locPast.Update();
  EXPECT_EQ(locGone.myRemainingTime, 0.0f);
  EXPECT_NEAR(locLeft.myRemainingTime, 0.1f, 1e-6f);
  EXPECT_EQ(locPast.myRemainingTime, -0.25f);  // not clamped
  KI_Time::ourElapsedTime = locOld;
}
