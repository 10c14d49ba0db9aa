#include "kr_scriptcamera.h"

#include "ki_time.h"
#include "kr_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  const float locPi = 3.1415927f;
}

// Long frames are stepped in slices of at most 0.05 s, the last one shorter.
TEST(ScriptCameraTest, FrameSlices)
{
  struct Case
  {
    float myFrame;
    std::vector<float> mySlices;
  };
  const Case locCases[] = {
    {0.12f, {0.05f, 0.05f, 0.02f}},
    {0.05f, {0.05f}},
    {0.01f, {0.01f}},
    {0.0f, {}},
    {-1.0f, {}},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myFrame);
    float locSlices[16];
    const int locCount = KR_ScriptCamera::SplitFrame(locCase.myFrame, locSlices, 16);
    ASSERT_EQ(locCount, int(locCase.mySlices.size()));
    for (int i = 0; i < locCount; ++i)
      EXPECT_NEAR(locSlices[i], locCase.mySlices[size_t(i)], 1e-6);
  }
}

// The heading goal moves by whole turns to within pi of the current heading.
TEST(ScriptCameraTest, HeadingGoalWraps)
{
  struct Case
  {
    float myGoal;
    float myCurrent;
    float myExpected;
  };
  const Case locCases[] = {
    {3.5f, -3.0f, 3.5f - 6.2831855f},
    {-3.5f, 3.0f, -3.5f + 6.2831855f},
    {1.0f, 0.5f, 1.0f},
    {20.0f, 0.0f, 20.0f - 3.0f * 6.2831855f},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myGoal);
    const float locWrapped = KR_ScriptCamera::WrapHeadingGoal(locCase.myGoal, locCase.myCurrent);
    EXPECT_NEAR(locWrapped, locCase.myExpected, 1e-4);
    EXPECT_LE(fabsf(locWrapped - locCase.myCurrent), locPi);
  }
}

TEST(ScriptCameraTest, SpringsAndMovement)
{
  // An elasticity of 10000 or more snaps in one slice.
  float locValue = 1.0f, locVelocity = 3.0f;
  KR_ScriptCamera::Spring(locValue, locVelocity, 5.0f, 10000.0f, 10.0f, 0.05f);
  EXPECT_EQ(locValue, 5.0f);
  EXPECT_EQ(locVelocity, 0.0f);
  // One step of the damped spring.
  locValue = 0.0f;
  locVelocity = 0.0f;
  KR_ScriptCamera::Spring(locValue, locVelocity, 1.0f, 30.0f, 10.0f, 0.05f);
  EXPECT_NEAR(locVelocity, (1.0f * 30.0f * 0.05f) / (10.0f * 0.05f + 1.0f), 1e-6);
  // A goal closer than one step's travel is reached exactly.
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f), locMoveVelocity(0.0f, 0.0f, 0.0f);
  KR_ScriptCamera::Move(locPosition, locMoveVelocity, KC_Vector3f(0.1f, 0.0f, 0.0f), 200.0f, 100.0f, 0.05f);
  EXPECT_NEAR(locPosition.x, 0.1f, 1e-6);
  // A look straight up: pitch -pi/2, heading atan2(0, 0) = 0.
  const KC_Vector3f locUp = KR_ScriptCamera::AnglesOf(KC_Vector3f(0.0f, 1.0f, 0.0f));
  EXPECT_NEAR(locUp.x, -locPi / 2.0f, 1e-6);
  EXPECT_EQ(locUp.y, 0.0f);
  EXPECT_EQ(KR_ScriptCamera::AnglesOf(KC_Vector3f(0.0f, 0.0f, 0.0f)).x, 0.0f);
}

// A frame of 0.12 s runs the springs over 0.05, 0.05 and 0.02 s.
TEST(ScriptCameraTest, UpdateSteps)
{
  KI_Time::ourCurrentTime = 10.0f;
  KI_Time::ourElapsedTime = 0.12f;
  KR_ScriptCamera locCamera;
  locCamera.Activate(false);
  locCamera.Fov(1.0f);
  ASSERT_TRUE(locCamera.Update());
  float locFov = locPi / 4.0f, locVelocity = 0.0f;
  for (float locSlice : {0.05f, 0.05f, 0.02f})
    KR_ScriptCamera::Spring(locFov, locVelocity, 1.0f, 30.0f, 10.0f, locSlice);
  EXPECT_FLOAT_EQ(locCamera.myFov, locFov);
  // Inactive cameras do not move.
  locCamera.Deactivate();
  locCamera.Fov(0.2f);
  locCamera.Update();
  EXPECT_FLOAT_EQ(locCamera.myFov, locFov);
}

// Impulses of no duration act at once; timed ones ramp up and fall, so less
// than the full value is applied.
TEST(ScriptCameraTest, Impulses)
{
  KI_Time::ourCurrentTime = 10.0f;
  KR_ScriptCamera locCamera;
  locCamera.Activate(false);
  locCamera.BankImpulse(2.0f, 0.0f);
  EXPECT_FLOAT_EQ(locCamera.myBankVelocity, 2.0f);
  locCamera.BankNow(0.0f);
  locCamera.mySettings.myAngularElasticity = 0.0f;
  locCamera.mySettings.myAngularDrag = 0.0f;
  locCamera.BankImpulse(1.0f, 1.0f);
  EXPECT_EQ(locCamera.myBankImpulses.Count(), 1);
  KI_Time::ourElapsedTime = 0.05f;
  float locApplied = 0.0f;
  for (int i = 0; i < 30; ++i)
  {
    const float locBefore = locCamera.myBankVelocity;
    locCamera.Update();
    locApplied += locCamera.myBankVelocity - locBefore;
  }
  EXPECT_EQ(locCamera.myBankImpulses.Count(), 0);
  EXPECT_GT(locApplied, 0.3f);
  EXPECT_LT(locApplied, 1.0f);
}

TEST(ScriptCameraTest, AppliesToCamera)
{
  KR_ScriptCamera locScript;
  locScript.SetPosition(1.0f, 2.0f, 3.0f);
  locScript.LookAngleNow(0.0f, locPi / 2.0f, 0.0f);
  locScript.FovNow(0.8f);
  KR_Camera locCamera;
  locScript.ApplyToCamera(&locCamera);
  // Heading pi/2 looks along +x.
  EXPECT_NEAR(locCamera.myMatrix(2, 0), 1.0f, 1e-5);
  EXPECT_NEAR(locCamera.myMatrix(1, 1), 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(locCamera.myMatrix(3, 1), 2.0f);
  EXPECT_FLOAT_EQ(locCamera.myFov, 0.8f);
  KR_ScriptCamera locBack;
  locBack.SetFromCamera(locCamera);
  EXPECT_NEAR(locBack.myHeading, locPi / 2.0f, 1e-5);
  EXPECT_NEAR(locBack.myPitch, 0.0f, 1e-5);
}
