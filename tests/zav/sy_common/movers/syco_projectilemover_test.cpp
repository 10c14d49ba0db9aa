/*
 * Steps projectile movers by hand, one Update per frame, and compares position, angles and result
 * with values worked out from the step length. Update depends on the game time and on the shared
 * KI_Time::ourElapsedTime, so each test that calls it sets up a Frame first. The homing test adds
 * a target that vanishes, which takes the mover from straight flight through guidance to unguided
 * flight.
 */
#include "syco_projectilemover.h"

#include "ki_time.h"
#include "sycotest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  struct Frame
  {
    // The old step length is saved in the initializer list, before the body overwrites the global;
    // the destructor puts it back for the next test.
    explicit Frame(float aTime, float anElapsed) : myTime(aTime), myOldElapsed(KI_Time::ourElapsedTime)
    {
      KI_Time::ourElapsedTime = anElapsed;
    }
    ~Frame() { KI_Time::ourElapsedTime = myOldElapsed; }
    sycotest::GameTime myTime;
    float myOldElapsed;
  };

  // A target that disappears after a number of queries.
  struct FadingTarget : SYCO_HomingProjectileMover::Target
  {
    bool GetPosition(KC_Vector3f& anOut) override
    {
      anOut = KC_Vector3f(0, 0, 100);
      // With myLife 1 the first query succeeds (0 < 1) and the second fails (1 < 1). The position
      // is written either way.
      return myQueries++ < myLife;
    }
    int myQueries = 0;
    int myLife = 1;
  };
}


TEST(SYCO_ProjectileMover, BallisticDropsByExplicitEuler)
{
  Frame locFrame(0.0f, 0.1f);
  SYCO_BallisticProjectileMover locMover(nullptr, KC_Vector3f(0, 100, 0), KC_Vector3f(100, 0, 0));
  KC_Vector3f locHit(0, 0, 0);
  float locPreviousDrop = 0.0f;
  float locY = 100.0f;
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(locMover.Update(locHit), SYCO_ProjectileMover::RESULT_FLYING);
    const float locDrop = locY - locMover.GetPosition().y;
    // Position moves with the old velocity before gravity changes it, so the first step drops
    // nothing. Each later step drops 9.81 * 0.1 * 0.1 = 0.0981 more than the one before. Updating
    // velocity first would fail at i == 0.
    EXPECT_NEAR(locDrop - locPreviousDrop, i == 0 ? 0.0f : 9.81f * 0.01f, 1e-4f);
    locPreviousDrop = locDrop;
    locY = locMover.GetPosition().y;
  }
  // Gravity leaves x alone: 4 steps of 0.1 at speed 100 give 40.
  EXPECT_NEAR(locMover.GetPosition().x, 40.0f, 1e-4f);
}

TEST(SYCO_ProjectileMover, PlaySquareAndLifeTime)
{
  Frame locFrame(0.0f, 1.0f);
  KC_Vector3f locHit(0, 0, 0);
  // Outside the square but flying towards its centre: still flying.
  SYCO_StraightProjectileMover locInbound(nullptr, KC_Vector3f(-900, 50, 768), KC_Vector3f(10, 0, 0));
  EXPECT_EQ(locInbound.Update(locHit), SYCO_ProjectileMover::RESULT_FLYING);
  // Same start as the inbound shot, with only the direction reversed.
  SYCO_StraightProjectileMover locOutbound(nullptr, KC_Vector3f(-900, 50, 768), KC_Vector3f(-10, 0, 0));
  EXPECT_EQ(locOutbound.Update(locHit), SYCO_ProjectileMover::RESULT_FINISHED);
  // The inbound shot still flies towards the centre, so it is its age that ends it now.
  locFrame.myTime.Set(25.5f);
  EXPECT_EQ(locInbound.Update(locHit), SYCO_ProjectileMover::RESULT_FINISHED);
}

TEST(SYCO_ProjectileMover, HomingDelaysGuidesAndLetsGo)
{
  Frame locFrame(0.0f, 0.1f);
  FadingTarget* locTarget = new FadingTarget();
  locTarget->myLife = 1;
  SYCO_HomingProjectileMover locMover(nullptr, KC_Vector3f(0, 0, 0), KC_Vector3f(10, 0, 0), 90.0f, locTarget);
  // The starting heading comes from the velocity: flight along +x is an angle of pi/2.
  EXPECT_NEAR(locMover.GetAngles().y, 1.5707963f, 1e-6f);
  KC_Vector3f locHit(0, 0, 0);
  locMover.Update(locHit);
  // 0.03 straight, then 0.07 guided towards +z.
  EXPECT_FLOAT_EQ(locMover.GetLaunchDelay(), 0.0f);
  // A positive turn speed lowers the angle, which swings the nose from +x towards the target on
  // +z.
  EXPECT_GT(locMover.GetTurnSpeed().y, 0.0f);
  EXPECT_LT(locMover.GetAngles().y, 1.5707963f);
  const float locStraightX = 10.0f * 0.03f;
  EXPECT_GT(locMover.GetPosition().x, locStraightX);
  // Flying straight for the whole step would reach x = 1, and the turn must not take it further.
  EXPECT_LT(locMover.GetPosition().x, 10.0f * 0.1f + 1e-5f);
  // Flight time counts unguided flight only, so it is still zero after a guided step.
  EXPECT_FLOAT_EQ(locMover.GetFlightTime(), 0.0f);
  // The target is gone: unguided flight from this step on.
  locMover.Update(locHit);
  EXPECT_FLOAT_EQ(locMover.GetFlightTime(), 0.1f);
  // Homing has already ended with the lost target, so there is nothing left to stop.
  EXPECT_FALSE(locMover.StopHoming());
  EXPECT_FALSE(locMover.IsHoming());
}

TEST(SYCO_ProjectileMover, SmallOperations)
{
  KC_Vector3f locVector(3, 4, 0);
  // The length is 5, so the vector is halved to (1.5, 2, 0). The limit of 10 below must not
  // stretch it again.
  SYCO_ProjectileMover::ClampLength(locVector, 2.5f);
  EXPECT_NEAR(locVector.Length(), 2.5f, 1e-6f);
  SYCO_ProjectileMover::ClampLength(locVector, 10.0f);
  EXPECT_NEAR(locVector.Length(), 2.5f, 1e-6f);
  const KC_Vector3f locDown = SYCO_HomingProjectileMover::DirectionFromAngles(1.5707964f, 0.0f);
  // A positive first angle points down: a quarter turn gives -y.
  EXPECT_NEAR(locDown.y, -1.0f, 1e-6f);
}
