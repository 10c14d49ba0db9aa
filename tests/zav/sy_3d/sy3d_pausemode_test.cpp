// The pause mode: its transitions, its states from activation to the end of
// a deactivation, the frozen game time, the blur rounds and their weights
// (against a numpy model), and the overlay it draws on the recording renderer.
#include "sy3d_pausemode.h"

#include "ki_time.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_testrender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
  class PauseModeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myMadeTimer = KI_Time::GetInstance() == nullptr;
      if (myMadeTimer)
        KI_Time::Create();
      KI_Time::SetTimeScale(1.0f);
      mySavedElapsed = KI_Time::ourRealElapsedTime;
    }
    void TearDown() override
    {
      KI_Time::ourRealElapsedTime = mySavedElapsed;
      KI_Time::SetTimeScale(1.0f);
      if (myMadeTimer)
        KI_Time::Destroy();
    }
    // One frame of the front end: the pause mode's two steps.
    void Frame(float dt)
    {
      KI_Time::ourRealElapsedTime = dt;
      myPause.PreRender();
      myPause.PostRender();
    }

    SY3D_PauseMode myPause;
    bool myMadeTimer = false;
    double mySavedElapsed = 0.0;
  };
}

TEST_F(PauseModeTest, TransitionsReachTheirTargetsWhenTheirTimeRunsOut)
{
  struct Row
  {
    float myCurrent, myTarget, myTime, myDt;
    float myAfter, myTimeAfter;
  };
  const Row locRows[] = {
    {1.0f, 0.5f, 1.0f, 0.25f, 0.875f, 0.75f},  // a quarter of the way
    {1.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f},      // exactly at the end
    {1.0f, 0.5f, 1.0f, 3.0f, 0.5f, 0.0f},      // past it
    {0.0f, 4.0f, 0.0f, 0.01f, 4.0f, 0.0f},     // no time: at once
    {0.0f, 4.0f, -1.0f, 0.01f, 4.0f, -1.0f},
  };
  for (const Row& r : locRows)
  {
    SY3D_PauseMode::Transition t{r.myCurrent, r.myTarget, r.myTime};
    t.Step(r.myDt);
    EXPECT_FLOAT_EQ(r.myAfter, t.myCurrent) << r.myTime << " " << r.myDt;
    EXPECT_FLOAT_EQ(r.myTimeAfter, t.myTime) << r.myTime << " " << r.myDt;
  }
}

TEST_F(PauseModeTest, ActivationFreezesTimeUntilTheDeactivationEnds)
{
  EXPECT_FALSE(myPause.Deactivate(SY3D_PauseMode::DEACTIVATE_NOW));
  ASSERT_TRUE(myPause.Activate(0.5f, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_TRUE(myPause.IsActivationPending());
  EXPECT_FALSE(myPause.IsActive());
  EXPECT_FLOAT_EQ(1.0f, myPause.GetFade().myCurrent);
  // A deactivation while pending cancels the activation.
  EXPECT_FALSE(myPause.Deactivate(SY3D_PauseMode::DEACTIVATE_NOW));
  EXPECT_FALSE(myPause.IsActivationPending());
  Frame(0.1f);
  EXPECT_FALSE(myPause.IsActive());

  // Active at the end of the frame: time stands still.
  KI_Time::SetTimeScale(0.5f);
  ASSERT_TRUE(myPause.Activate(0.5f, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f));
  Frame(0.1f);
  ASSERT_TRUE(myPause.IsActive());
  EXPECT_FLOAT_EQ(0.0f, KI_Time::GetTimeScale());
  EXPECT_FALSE(myPause.Activate(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));  // changes nothing
  // The world shown in a rectangle: the main view's viewport.
  EXPECT_TRUE(myPause.ShowWorld(300, 100, 800, 600));
  KR_Camera locCamera;
  myPause.ApplyViewport(locCamera);
  EXPECT_EQ(300, locCamera.myViewportX);
  EXPECT_EQ(100, locCamera.myViewportY);
  EXPECT_EQ(500, locCamera.myViewportWidth);
  EXPECT_EQ(500, locCamera.myViewportHeight);
  EXPECT_FLOAT_EQ(0.5f, myPause.GetFade().myTarget);
  Frame(0.5f);
  EXPECT_FLOAT_EQ(0.75f, myPause.GetFade().myCurrent);
  EXPECT_FLOAT_EQ(2.0f, myPause.GetBlur().myCurrent);

  // The console's deactivation: back over a second, then off once all three
  // transitions have ended.
  myPause.SetTarget(SY3D_PauseMode::TRANSITION_BLUR, 0.0f, 1.0f);
  myPause.SetTarget(SY3D_PauseMode::TRANSITION_FADE, 1.0f, 1.0f);
  myPause.SetTarget(SY3D_PauseMode::TRANSITION_GUIFADE, 0.0f, 1.0f);
  ASSERT_TRUE(myPause.Deactivate(SY3D_PauseMode::DEACTIVATE_AFTER_TRANSITIONS));
  Frame(0.5f);
  EXPECT_TRUE(myPause.IsActive());
  EXPECT_TRUE(myPause.IsDeactivationPending());
  EXPECT_FLOAT_EQ(0.0f, KI_Time::GetTimeScale());
  Frame(0.5f);
  EXPECT_FALSE(myPause.IsActive());
  EXPECT_FALSE(myPause.IsDeactivationPending());
  EXPECT_FLOAT_EQ(0.5f, KI_Time::GetTimeScale());
  EXPECT_FLOAT_EQ(1.0f, myPause.GetFade().myCurrent);
  EXPECT_FLOAT_EQ(0.0f, myPause.GetBlur().myCurrent);
}

TEST_F(PauseModeTest, BlurRoundsAndWeightsFollowTheLevel)
{
  struct Row
  {
    float myLevel;
    std::vector<float> myRounds;
  };
  const Row locRows[] = {
    {2.5f, {1.0f, 1.0f, 0.5f}},
    {4.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
    {0.3f, {0.3f}},
    {1.0f, {1.0f}},
    {0.0f, {0.0f}},
  };
  for (const Row& r : locRows)
  {
    float s[16];
    const int n = SY3D_PauseMode::GetBlurRounds(r.myLevel, s, 16);
    ASSERT_EQ(int(r.myRounds.size()), n) << r.myLevel;
    for (int i = 0; i < n; ++i)
      EXPECT_FLOAT_EQ(r.myRounds[size_t(i)], s[i]) << r.myLevel << " round " << i;
  }
  // The nine weights against numpy, with the float base 2.718.
  for (float locStrength : {1.0f, 0.5f, 0.25f, 0.0f})
  {
    float w[9];
    SY3D_PauseMode::ComputeBlurWeights(locStrength, w);
    char locScript[512];
    snprintf(locScript, sizeof(locScript),
             "import numpy as np\n"
             "s=%.9g\n"
             "i=np.arange(1,10)\n"
             "w=(np.float32(2.718)**(-0.5*((i-5)/(2*s))**2)) if s else (i==5).astype(float)\n"
             "print(' '.join('%%.9f'%%v for v in w/w.sum()))\n",
             double(locStrength));
    const std::vector<double> locModel = KR_ParseNumbers(KR_RunPython(locScript));
    ASSERT_EQ(9u, locModel.size());
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(locModel[size_t(i)], w[i], 1e-6) << locStrength << " tap " << i;
  }
}

TEST_F(PauseModeTest, TheOverlayCoversTheScreenInItsGrey)
{
  EXPECT_EQ(0xFF7F7F7Fu, SY3D_PauseMode::GetOverlayColor(1.0f, 0.5f));
  EXPECT_EQ(0x3F000000u, SY3D_PauseMode::GetOverlayColor(0.25f, 0.0f));
  KR_RenderSettings locSettings;
  locSettings.myWidth = 640;
  locSettings.myHeight = 480;
  KR_TestEnvironment locEnvironment(&locSettings);
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  // A pause mode of its own, gone before the renderer (as the front end's).
  SY3D_PauseMode locPause;
  auto Frame = [&](float dt) {
    KI_Time::ourRealElapsedTime = dt;
    locPause.PreRender();
    locPause.PostRender();
  };
  ASSERT_TRUE(locPause.Setup());
  EXPECT_FALSE(SY3D_PauseMode::IsBlurEnabled());  // only the Direct3D 10 back end blurs
  ASSERT_TRUE(locPause.Activate(0.5f, 1.0f, 4.0f, 1.0f, 0.5f, 1.0f));
  Frame(0.1f);  // the activation: no overlay yet
  locRender->myDraws.clear();
  locRender->mySurfaceCalls.clear();
  Frame(0.5f);
  // The fade overlay and, with the interface half faded in, the second one.
  ASSERT_EQ(2u, locRender->myDraws.size());
  for (const KR_TestRender::Draw& d : locRender->myDraws)
  {
    EXPECT_EQ(KR_DRAWTYPES_TRIANGLESTRIP, d.myDrawType);
    EXPECT_EQ(4, d.myVertexCount);
    EXPECT_EQ(28, d.myVertexSize);
  }
  float v[4][7];
  memcpy(v, locRender->myDraws[1].myVertices.data(), sizeof(v));
  EXPECT_FLOAT_EQ(-0.5f, v[0][0]);
  EXPECT_FLOAT_EQ(639.5f, v[3][0]);
  EXPECT_FLOAT_EQ(479.5f, v[3][1]);
  EXPECT_FLOAT_EQ(1.0f, v[3][5]);
  ASSERT_EQ(2u, locRender->mySurfaceCalls.size());
  // Fade at 0.75 (grey 191); the interface at 0.25 of its way to 0.5 leaves alpha 0.875.
  EXPECT_EQ(SY3D_PauseMode::GetOverlayColor(1.0f, 0.75f), locRender->mySurfaceCalls[0].myColor);
  EXPECT_EQ(SY3D_PauseMode::GetOverlayColor(1.0f - 0.25f, 0.75f), locRender->mySurfaceCalls[1].myColor);
  locPause.Deactivate(SY3D_PauseMode::DEACTIVATE_NOW);
  Frame(0.1f);
  EXPECT_FALSE(locPause.IsActive());
}

TEST_F(PauseModeTest, ADeviceResetPausesAgainWithWhatWasLeftOfTheTransitions)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  SY3D_PauseMode locPause;
  auto Frame = [&](float dt) {
    KI_Time::ourRealElapsedTime = dt;
    locPause.PreRender();
    locPause.PostRender();
  };
  ASSERT_TRUE(locPause.Activate(0.5f, 2.0f, 3.0f, 2.0f, 1.0f, 2.0f));
  Frame(0.5f);
  ASSERT_TRUE(locPause.IsActive());
  Frame(0.5f);  // a quarter of each transition has run
  // The device is rebuilt: the pause ends at the end of the next frame...
  locRender->CallResourceCallbacks(true);
  EXPECT_TRUE(locPause.IsDeactivationPending());
  Frame(0.0f);
  EXPECT_FALSE(locPause.IsActive());
  EXPECT_FLOAT_EQ(1.0f, KI_Time::GetTimeScale());
  // ...and comes back at the start of the one after, with the targets and the
  // time that was left, so that the picture is taken from a fresh frame.
  Frame(0.0f);
  EXPECT_TRUE(locPause.IsActive());
  EXPECT_FLOAT_EQ(0.0f, KI_Time::GetTimeScale());
  EXPECT_FLOAT_EQ(3.0f, locPause.GetBlur().myTarget);
  EXPECT_FLOAT_EQ(1.5f, locPause.GetBlur().myTime);
  EXPECT_FLOAT_EQ(1.0f, locPause.GetFade().myCurrent);  // a new activation starts from the top
  locPause.Deactivate(SY3D_PauseMode::DEACTIVATE_NOW);
  Frame(0.0f);
  EXPECT_FALSE(locPause.IsActive());
}
