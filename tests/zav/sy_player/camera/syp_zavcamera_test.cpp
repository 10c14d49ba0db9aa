// The RTS camera: configuration, speeds by height, glides and the seam of
// the heading, bounds, fading, input by keys, mouse and screen edges, and
// the scripted moves, splines, follow and mega-map view.
#include "syp_zavcamera.h"

#include "ki_input.h"
#include "ki_inputdevice.h"
#include "syp_camerafixture.h"
#include "sy3d_console.h"
#include "syp_uihandler.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_unit.h"
#include "zavo_buildingtype.h"
#include "zavo_collisionobject.h"
#include "zavp_root.h"
#include "zavp_clientunitfixture.h"
#include "zav_debugcapture.h"

#include "../../sy_common/input/syco_inputfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

using syptest::CameraTest;
using syptest::FakeCursor;

namespace
{
  const float locPi = 3.14159265f;
  const float locNaN = std::numeric_limits<float>::quiet_NaN();
  const float locInf = std::numeric_limits<float>::infinity();
  enum
  {
    MOVE_FORWARD = 0,
    ZOOM_OUT = 4,
    ZOOM_IN = 5,
    MOUSELOOK = 8,
  };
}

// ---- Configuration -----------------------------------------------------------------------------

TEST_F(CameraTest, MiddleModifierOutsideTheOpenIntervalBecomesOneHalf)
{
  const struct
  {
    const char* myValue;
    float myExpected;
  } locCases[] = {
    {"0", 0.5f},    // the lower end itself
    {"1", 0.5f},    // the upper end itself
    {"-0.2", 0.5f}, // below
    {"0.3", 0.3f},  // inside: kept
  };
  for (const auto& c : locCases)
  {
    auto locValues = syptest::PlainValues();
    locValues["myHeightInterpolationMiddleModifier"] = c.myValue;
    EXPECT_FLOAT_EQ(Make(locValues).myHeightInterpolationMiddleModifier, c.myExpected) << c.myValue;
  }
}

TEST_F(CameraTest, WideScreenWidensTheFieldsOfView)
{
  // The widened angle of 60 degrees at 16:9, 75.2 (67.7 scaled by 0.9).
  EXPECT_NEAR(SYP_ZavCamera::WidenFov(60.0f, 16.0f / 9.0f, 1.0f), 75.2f, 0.05f);
  EXPECT_NEAR(SYP_ZavCamera::WidenFov(60.0f, 16.0f / 9.0f, 0.9f), 67.7f, 0.05f);

  auto locValues = syptest::PlainValues();
  locValues["myLowFov"] = "60";
  EXPECT_FLOAT_EQ(Make(locValues).myLowFov, 60.0f);  // 4:3 keeps it
  KR_Render::SetScreenAspectRatio(16.0f / 9.0f);
  EXPECT_NEAR(Make(locValues).myLowFov, 75.2f, 0.05f);
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zaved -widescreenscale"));
  EXPECT_NEAR(Make(locValues).myLowFov, 67.7f, 0.05f);
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zaved -nowidescreenrecalc"));
  EXPECT_FLOAT_EQ(Make(locValues).myLowFov, 60.0f);
  KC_CommandLine::Destroy();
}

TEST_F(CameraTest, MissingFocusOrbitRecordsTakeTheirDefaults)
{
  SYP_ZavCamera& c = Make();
  EXPECT_TRUE(c.myFocusOrbitNudgeConfig.myFocusEnable);
  EXPECT_FLOAT_EQ(c.myFocusOrbitNudgeConfig.myFocusMaxDist, 60.0f);
  EXPECT_FLOAT_EQ(c.myFocusOrbitNudgeConfig.myFocusDistScale, 0.6f);
  EXPECT_FLOAT_EQ(c.myFocusOrbitMLookConfig.myFocusMaxDist, 50.0f);
  EXPECT_FLOAT_EQ(c.myFocusOrbitMLookConfig.myFocusDistScale, 0.5f);
  // Clearance 4 stays (above the near plane), the maximum from the options.
  EXPECT_FLOAT_EQ(c.GetMinimumClearance(), 4.0f);
  EXPECT_FLOAT_EQ(c.GetMaxHeight(), 60.0f);
}

// ---- Speeds by height --------------------------------------------------------------------------

TEST_F(CameraTest, MoveSpeedFollowsTheHeightOfTheRendererCamera)
{
  SYP_ZavCamera& c = Make();
  // Clearance 4, maximum 60, middle 0.5: relative height 0.5 at 4 + 28.
  const struct
  {
    float myHeight;
    float myExpected;
  } locCases[] = {
    {4.0f, 20.0f},   // minimum clearance: the low speed
    {32.0f, 100.0f}, // the middle: half the high speed
    {60.0f, 200.0f}, // the top: the high speed
    {80.0f, 200.0f}, // above the top: still the high speed
  };
  for (const auto& k : locCases)
  {
    PlaceRenderCamera(KC_Vector3f(700.0f, k.myHeight, 700.0f));
    c.Update();
    EXPECT_NEAR(c.GetCurrentMoveSpeed(), k.myExpected, 1e-3f) << k.myHeight;
  }
}

// ---- Angles ------------------------------------------------------------------------------------

TEST_F(CameraTest, HeadingGlidesTheShortWayAcrossTheSeam)
{
  const struct
  {
    float myFrom, myTo, myFraction, myExpected;
  } locCases[] = {
    // 3.1 to -3.1 is 0.083 the short way; three quarters of it passes pi.
    {3.1f, -3.1f, 0.75f, 3.1f + (2.0f * locPi - 6.2f) * 0.75f},
    // The other way round comes out wrapped into [0, 2 pi).
    {-3.1f, 3.1f, 0.75f, -3.1f - (2.0f * locPi - 6.2f) * 0.75f + 2.0f * locPi},
    // No seam: plain interpolation.
    {0.5f, 1.5f, 0.5f, 1.0f},
  };
  for (const auto& k : locCases)
    EXPECT_NEAR(SYP_ZavCamera::LerpAngle(k.myFrom, k.myTo, k.myFraction), k.myExpected, 1e-4f) << k.myFrom;
  EXPECT_GT(SYP_ZavCamera::LerpAngle(3.1f, -3.1f, 0.75f), locPi);
}

TEST_F(CameraTest, HeadingTakesItsGlideStepTwice)
{
  SYP_ZavCamera& c = Make();
  // Orientation lerp 10 per second over 0.05 s: a step of one half.
  SetFrame(0.05f);
  const float locTarget[2] = {0.0f, 0.0f};
  float locCurrent[2] = {1.0f, 1.0f};
  c.LerpAngles(locTarget, locCurrent, 10.0f);
  EXPECT_NEAR(locCurrent[0], 0.5f, 1e-5f);
  EXPECT_NEAR(locCurrent[1], 0.25f, 1e-5f);
}

TEST_F(CameraTest, OrientationKeepsTheHeadingInOneTurn)
{
  SYP_ZavCamera& c = Make();
  const float locAngles[2] = {0.7f, 3.0f * locPi};
  c.SetOrientation(locAngles);
  EXPECT_NEAR(c.GetOrientation()[1], locPi, 1e-4f);
  EXPECT_NEAR(c.GetCurrentAngles()[1], locPi, 1e-4f);
  // Pitch is held inside the current limits (0 .. 1.5 before a frame).
  const float locSteep[2] = {2.0f, 0.0f};
  c.SetOrientation(locSteep);
  EXPECT_FLOAT_EQ(c.GetOrientation()[0], 1.5f);
}

// ---- Bounds ------------------------------------------------------------------------------------

TEST_F(CameraTest, TargetPastTheBoundIsPushedBackAndACameraPastItSnaps)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(120.0f, 30.0f, 700.0f), false, false, false);
  // The target 10 beyond the lower x bound 100 while the camera is inside.
  c.SetPosition(KC_Vector3f(90.0f, 30.0f, 700.0f), false, true, false);
  // 90 + 4 x (50 / 10 - 1) = 106, short of the camera at 120.
  EXPECT_NEAR(c.GetTargetPosition().x, 106.0f, 1e-4f);
  EXPECT_NEAR(c.GetPosition()->x, 120.0f, 1e-4f);
  // A camera beyond the bound snaps to it with its target.
  c.SetPosition(KC_Vector3f(95.0f, 30.0f, 1450.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetPosition()->x, 100.0f);
  EXPECT_FLOAT_EQ(c.GetTargetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(c.GetPosition()->z, 1400.0f);
}

TEST_F(CameraTest, SetPositionHoldsTheHeightBetweenClearanceAndMaximum)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(700.0f, 1.0f, 700.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetHeightAboveGround(), 4.0f);
  c.SetPosition(KC_Vector3f(700.0f, 500.0f, 700.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetPositionY(), 60.0f);
  // Cutscenes may go higher; asked to ignore the limits nothing is held.
  c.SetHeightUnlimited(true);
  c.SetPosition(KC_Vector3f(700.0f, 500.0f, 700.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetPositionY(), 500.0f);
  c.SetHeightUnlimited(false);
  c.SetPosition(KC_Vector3f(700.0f, 1.0f, 700.0f), false, false, true);
  EXPECT_FLOAT_EQ(c.GetPositionY(), 1.0f);
}

// ---- Fading ------------------------------------------------------------------------------------

TEST_F(CameraTest, FadeAlphaAtAndBeyondTheDistances)
{
  SYP_ZavCamera& c = Make();
  c.myCollisionFadeMaxLevel = 0.2f;
  c.myCollisionFadeMaxDistance = 3.0f;
  c.myCollisionFadeStartDistance = 4.0f;
  const struct
  {
    float myDistance;
    int myExpected;
  } locCases[] = {
    {1.0f, 51},    // inside the maximum distance: the maximum level, int(0.2 x 255)
    {3.0f, 51},    // at the maximum distance
    {5.0f, 178},   // 2 into the start distance: 51 + int(2 / 4 x 255)
    {7.0f, -1},    // at maximum + start distance: opaque
    {20.0f, -1},   // beyond
  };
  for (const auto& k : locCases)
    EXPECT_EQ(c.GetFadeAlpha(k.myDistance), k.myExpected) << k.myDistance;
}

// ---- Input -------------------------------------------------------------------------------------

class CameraInputTest : public CameraTest
{
protected:
  void SetUp() override
  {
    CameraTest::SetUp();
    myInput = SycoScriptedInput::Create();
    myControls.myMouselookSensitivity = 1.0f;
    myControls.myInvertMousezoomFlag = false;
    myControls.myInvertMouselookFlag = false;
  }
  void TearDown() override
  {
    CameraTest::TearDown();
    KI_Input::Destroy();
  }
  void Hold(int anAction, bool aFlag) { myControls.myDownFlags[anAction] = aFlag ? 1 : 0; }
  SycoScriptedInput* myInput = nullptr;
};

TEST_F(CameraInputTest, NumpadDotHalvesTheKeyboardSpeedAndRestoresIt)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
  auto locForward = [&c]()
  {
    const float locBefore = c.GetTargetPosition().z;
    c.MoveForward(1.0f);
    return c.GetTargetPosition().z - locBefore;
  };
  auto locRight = [&c]()
  {
    const float locBefore = c.GetTargetPosition().x;
    c.MoveRight(1.0f);
    return c.GetTargetPosition().x - locBefore;
  };
  auto locNextFrame = [this]()
  {
    myInput->NextFrame();
    ++KI_Time::ourFrameCounter;
  };
  const float locFull = locForward();
  ASSERT_GT(locFull, 0.0f);
  // Pressed in a frame that moves two ways: both at half speed.
  locNextFrame();
  myInput->SetKey(SYP_ZavCamera::FULL_SPEED_KEY, true);
  EXPECT_NEAR(locForward(), locFull * 0.5f, 1e-4f);
  EXPECT_NEAR(locRight(), locFull * 0.5f, 1e-4f);
  // Held on, the key does not toggle again.
  locNextFrame();
  EXPECT_NEAR(locForward(), locFull * 0.5f, 1e-4f);
  myInput->SetKey(SYP_ZavCamera::FULL_SPEED_KEY, false);
  locNextFrame();
  myInput->SetKey(SYP_ZavCamera::FULL_SPEED_KEY, true);
  EXPECT_NEAR(locForward(), locFull, 1e-4f);
}

TEST_F(CameraInputTest, ZoomOutStepsAreLargerByOnePointZeroEight)
{
  auto locValues = syptest::PlainValues();
  // A slow zoom speed, so that the height hardly changes the rate.
  locValues["myHeightSpeed"] = "1";
  SYP_ZavCamera& c = Make(locValues);
  c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
  const float locStart = c.GetHeightAboveGround();
  c.ZoomIn(1.0f);
  const float locIn = locStart - c.GetHeightAboveGround();
  c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
  c.Update();  // clears the once-a-frame mark
  c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
  c.ZoomOut(1.0f);
  const float locOut = c.GetHeightAboveGround() - locStart;
  ASSERT_GT(locIn, 0.0f);
  EXPECT_NEAR(locOut / locIn, 1.08f, 0.005f);
}

TEST_F(CameraInputTest, InvertedZoomSwapsWheelAndKeys)
{
  const struct
  {
    bool myInvert;
    int myAction;
    bool myWheel;
    float myDirection;  // of the height change
  } locCases[] = {
    {false, ZOOM_IN, false, -1.0f},
    {false, ZOOM_OUT, false, 1.0f},
    {true, ZOOM_IN, false, 1.0f},
    {true, ZOOM_OUT, false, -1.0f},
    {false, ZOOM_IN, true, -1.0f},
    {true, ZOOM_IN, true, 1.0f},
  };
  for (const auto& k : locCases)
  {
    SYP_ZavCamera& c = Make();
    c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
    myControls.myInvertMousezoomFlag = k.myInvert;
    Hold(k.myAction, true);
    myControls.myAxisFlags[k.myAction] = k.myWheel ? 1 : 0;
    myControls.myAnalogValues[k.myAction] = k.myWheel ? 0.5f : 0.0f;
    const float locBefore = c.GetHeightAboveGround();
    c.Input(0);
    const float locChange = c.GetHeightAboveGround() - locBefore;
    EXPECT_GT(locChange * k.myDirection, 0.0f) << k.myInvert << " " << k.myAction << " " << k.myWheel;
    Hold(k.myAction, false);
    myControls.myAxisFlags[k.myAction] = 0;
  }
}

TEST_F(CameraInputTest, ScreenEdgesFromMinusOneHundredthToOnePointZeroOne)
{
  const struct
  {
    float myX, myY;
    bool myTurn, myTilt;
    std::vector<int> myShapes;
  } locCases[] = {
    {-0.005f, 0.5f, true, false, {18}},  // just off the left edge
    {-0.02f, 0.5f, false, false, {}},    // too far off
    {0.0f, 0.5f, true, false, {18}},
    {1.005f, 0.5f, true, false, {19}},
    {1.02f, 0.5f, false, false, {}},
    {0.5f, 1.0f, false, true, {21}},
    {0.0f, 0.0f, true, true, {18, 20}},  // a corner turns twice
    {0.5f, 0.5f, false, false, {}},
  };
  for (const auto& k : locCases)
  {
    SYP_ZavCamera& c = Make();
    c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
    PlaceRenderCamera(KC_Vector3f(700.0f, 30.0f, 700.0f));
    c.Update();
    const float locAngles[2] = {0.7f, 0.5f};
    c.SetOrientation(locAngles);
    c.myFocusOrbitNudgeConfig.myFocusEnable = false;
    FakeCursor::Reset();
    FakeCursor::ourState.myX = k.myX;
    FakeCursor::ourState.myY = k.myY;
    c.Input(0);
    EXPECT_EQ(c.GetOrientation()[1] != 0.5f, k.myTurn) << k.myX << "," << k.myY;
    EXPECT_EQ(c.GetOrientation()[0] != 0.7f, k.myTilt) << k.myX << "," << k.myY;
    EXPECT_EQ(FakeCursor::ourShapes, k.myShapes) << k.myX << "," << k.myY;
  }
}

// ---- Scripted moves ----------------------------------------------------------------------------

TEST_F(CameraTest, MoveToWithDurationZeroLandsOnTheNextFrame)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(300.0f, 30.0f, 300.0f), false, false, false);
  c.Update();
  const float locAngles[2] = {0.9f, -1.0f};
  ASSERT_TRUE(c.MoveTo(0.0f, KC_Vector3f(800.0f, 40.0f, 600.0f), locAngles));
  Step(0.02f);
  c.Update();
  EXPECT_FLOAT_EQ(c.GetPosition()->x, 800.0f);
  EXPECT_FLOAT_EQ(c.GetPosition()->z, 600.0f);
  EXPECT_FLOAT_EQ(c.GetPositionY(), 40.0f);
  EXPECT_FLOAT_EQ(c.GetCurrentAngles()[0], 0.9f);
  EXPECT_FLOAT_EQ(c.GetCurrentAngles()[1], -1.0f);
  EXPECT_TRUE(c.IsMoveFinished());
}

TEST_F(CameraTest, MovesAndSplinesWithValuesThatAreNoNumbersAreRefused)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(300.0f, 30.0f, 300.0f), false, false, false);
  const float locGood[2] = {0.5f, 0.5f};
  const float locBadAngles[2] = {locNaN, 0.5f};
  const KC_Vector3f locGoodPoint(500.0f, 30.0f, 500.0f);
  const struct
  {
    float myDuration;
    KC_Vector3f myPosition;
    const float* myAngles;
  } locCases[] = {
    {locNaN, locGoodPoint, locGood},
    {1.0f, KC_Vector3f(locInf, 30.0f, 500.0f), locGood},
    {1.0f, KC_Vector3f(500.0f, locNaN, 500.0f), locGood},
    {1.0f, locGoodPoint, locBadAngles},
  };
  for (const auto& k : locCases)
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(c.MoveTo(k.myDuration, k.myPosition, k.myAngles));
    EXPECT_FALSE(c.MoveToUnit(k.myDuration, 1, k.myPosition, k.myAngles));
    EXPECT_EQ(locLog.CountErrors("not a number"), 2);
  }
  EXPECT_TRUE(c.IsMoveFinished());
  Step(0.1f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 300.0f, 1e-3f);
  EXPECT_NEAR(c.GetPosition()->z, 300.0f, 1e-3f);
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(c.SplineFromFile(myDir.File("none.lwm").c_str(), 1, 2.0f, locNaN, KC_Vector3f(0, 0, 0),
                                  KC_Vector3f(0, 0, 0)));
    EXPECT_FALSE(c.SplineFromFile(myDir.File("none.lwm").c_str(), 1, 2.0f, 1.0f, KC_Vector3f(locInf, 0, 0),
                                  KC_Vector3f(0, 0, 0)));
    EXPECT_EQ(locLog.CountErrors("not a number"), 2);
  }
  EXPECT_FALSE(c.IsSplineActive(1));
}

namespace
{
  // A motion of nine constant channels: position (x, y, z) and heading,
  // pitch, bank.
  std::string ConstantMotion(const float someValues[6])
  {
    std::string locText = "LWMO\r\n3\r\n\r\nNumChannels 9\r\n";
    for (int i = 0; i < 9; ++i)
    {
      const float v = i < 6 ? someValues[i] : 1.0f;
      char locLine[128];
      snprintf(locLine, sizeof(locLine), "  Key %g 0 3 0 0 0 0 0\r\n  Key %g 1 3 0 0 0 0 0\r\n", v, v);
      locText += "Channel " + std::to_string(i) + "\r\n{ Envelope\r\n  2\r\n" + locLine + "  Behaviors 1 1\r\n}\r\n";
    }
    return locText;
  }
}

TEST_F(CameraTest, SplineSlotsOneAndTwoTogetherZeroAlone)
{
  SYP_ZavCamera& c = Make();
  const float locValues[6] = {500.0f, 50.0f, 600.0f, 1.0f, 0.6f, 0.0f};
  const std::string locPath = myDir.File("still.lwm");
  ASSERT_TRUE(SycoWriteTextFile(locPath, ConstantMotion(locValues)));
  const KC_Vector3f locZero(0, 0, 0);
  ASSERT_TRUE(c.SplineFromFile(locPath.c_str(), 1, 2.0f, 1.0f, locZero, locZero));
  EXPECT_TRUE(c.SplineFromFile(locPath.c_str(), 2, 2.0f, 1.0f, locZero, locZero));
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(c.SplineFromFile(locPath.c_str(), 0, 2.0f, 1.0f, locZero, locZero));
    EXPECT_FALSE(c.SplineFromFile(locPath.c_str(), 3, 2.0f, 1.0f, locZero, locZero));
    EXPECT_EQ(locLog.CountDebug("A conflicting spline was already started"), 2);
  }
  // Position from slot 1, angles (pitch 0.6, heading 1) from slot 2.
  Step(0.5f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 500.0f, 1e-3f);
  EXPECT_NEAR(c.GetPosition()->z, 600.0f, 1e-3f);
  EXPECT_NEAR(c.GetCurrentAngles()[0], 0.6f, 1e-4f);
  EXPECT_NEAR(c.GetCurrentAngles()[1], 1.0f, 1e-4f);
  // Past their duration both slots empty; then slot 0 takes the camera alone.
  Step(2.0f);
  c.Update();
  EXPECT_FALSE(c.IsSplineActive(1));
  EXPECT_FALSE(c.IsSplineActive(2));
  ASSERT_TRUE(c.SplineFromFile(locPath.c_str(), 0, 2.0f, 1.0f, locZero, locZero));
  EXPECT_FALSE(c.SplineFromFile(locPath.c_str(), 1, 2.0f, 1.0f, locZero, locZero));
  EXPECT_FALSE(c.SplineFromFile(locPath.c_str(), 2, 2.0f, 1.0f, locZero, locZero));
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(c.SplineFromFile(locPath.c_str(), 4, 2.0f, 1.0f, locZero, locZero));
    EXPECT_EQ(locLog.CountDebug("Unknown splinetype"), 1);
  }
}

TEST_F(CameraTest, MegaMapWithoutDurationSwapsOnlyTheLimits)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(400.0f, 30.0f, 500.0f), false, false, false);
  const float locAngles[2] = {0.8f, 0.3f};
  c.SetOrientation(locAngles);
  const KC_Vector3f locBefore = *c.GetPosition();
  ASSERT_TRUE(c.SetMegaMapMode(true, -1.0f));
  EXPECT_TRUE(c.IsMegaMapMode());
  EXPECT_FLOAT_EQ(c.GetMaxHeight(), 900.0f);
  EXPECT_FLOAT_EQ(c.GetMinimumClearance(), 100.0f);
  EXPECT_FLOAT_EQ(c.myLowFov, 40.0f);
  EXPECT_FLOAT_EQ(c.myHighRotateSpeedX, 0.0f);
  EXPECT_FLOAT_EQ(c.myLowPitchUpLimit, locPi / 2.0f);
  EXPECT_FLOAT_EQ(c.myHighMoveSpeed, 600.0f);
  EXPECT_EQ(*c.GetPosition(), locBefore);
  ASSERT_TRUE(c.SetMegaMapMode(false, -1.0f));
  EXPECT_FALSE(c.IsMegaMapMode());
  EXPECT_EQ(*c.GetPosition(), locBefore);
  EXPECT_FLOAT_EQ(c.GetCurrentAngles()[0], 0.8f);
  EXPECT_FLOAT_EQ(c.GetCurrentAngles()[1], 0.3f);
  EXPECT_FLOAT_EQ(c.GetMaxHeight(), 60.0f);
  EXPECT_FLOAT_EQ(c.GetMinimumClearance(), 4.0f);
  EXPECT_FLOAT_EQ(c.myLowFov, 50.0f);
  EXPECT_FLOAT_EQ(c.myHighFov, 70.0f);
  EXPECT_FLOAT_EQ(c.myHighRotateSpeedX, 2.0f);
  EXPECT_FLOAT_EQ(c.myLowPitchUpLimit, 0.2f);
  EXPECT_FLOAT_EQ(c.myLowPitchDownLimit, 1.2f);
  EXPECT_FLOAT_EQ(c.myHighMoveSpeed, 200.0f);
  EXPECT_FLOAT_EQ(c.GetMegaMapEntryPosition().x, 400.0f);
}

TEST_F(CameraTest, MegaMapWithDurationFliesToTheOverviewAndBack)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(400.0f, 30.0f, 500.0f), false, false, false);
  ASSERT_TRUE(c.SetMegaMapMode(true, 1.0f));
  // Halfway at once, toward (768, 900, 768).
  EXPECT_NEAR(c.GetPosition()->x, (400.0f + 768.0f) * 0.5f, 1e-3f);
  Step(1.5f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 768.0f, 1e-3f);
  EXPECT_NEAR(c.GetPositionY(), 900.0f, 1e-3f);
  ASSERT_TRUE(c.SetMegaMapMode(false, 1.0f));
  Step(1.5f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 400.0f, 1e-3f);
  EXPECT_NEAR(c.GetPosition()->z, 500.0f, 1e-3f);
}

TEST_F(CameraTest, ShakeEndsOnTheFirstFrameAfterItsTime)
{
  SYP_ZavCamera& c = Make();
  ASSERT_TRUE(c.Shake(2.0f, 0.5f));
  c.ApplyToRenderCamera();
  EXPECT_TRUE(c.IsShaking());
  Step(1.0f);
  c.ApplyToRenderCamera();
  EXPECT_FALSE(c.IsShaking());
  EXPECT_FALSE(c.Shake(locNaN, 1.0f));
}

// ---- Following ---------------------------------------------------------------------------------

TEST_F(CameraTest, AFastHelicopterIsFollowedFromFurtherAway)
{
  ZAVP_ClientUnitFixture::Extras locExtras;
  locExtras.myTypes = "\tUnitType copter\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n"
                      "\t\tmyRadius 2\n\t}\n";
  ZAVP_ClientUnitFixture locUnits(locExtras);
  ASSERT_TRUE(locUnits.IsReady());
  SYP_Unit* locCopter = locUnits.Make(7, "copter", 700.0f, 700.0f);
  ASSERT_NE(locCopter, nullptr);
  const float locRadius = locCopter->GetCollisionRadius();
  ASSERT_FLOAT_EQ(locRadius, 2.0f);
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(700.0f, 1.0f, 690.0f), false, false, false);
  c.FollowUnit(7);
  ASSERT_EQ(c.GetFollowedUnit(), 7);
  // Standing still: 2.6 times the radius, and the height raised to it.
  Step(0.1f);
  c.Update();
  EXPECT_FLOAT_EQ(c.myFollowCameraMinimumDistanceToUnit, 2.6f * locRadius);
  EXPECT_FLOAT_EQ(c.GetHeightAboveGround(), 2.6f * locRadius);
  // One unit ahead of the reference point (v = 3.3 > 0.5): four times.
  locCopter->SetPosition(KC_Vector3f(700.0f, 0.0f, 701.0f));
  Step(0.1f);
  c.Update();
  EXPECT_FLOAT_EQ(c.myFollowCameraMinimumDistanceToUnit, 4.0f * locRadius);
  // A plain SetPosition ends the following.
  c.SetPosition(KC_Vector3f(500.0f, 30.0f, 500.0f), false, false, false);
  EXPECT_EQ(c.GetFollowedUnit(), -1);
}

// ---- The HUD and the console -------------------------------------------------------------------

TEST_F(CameraInputTest, TheHudTakesTheWheelAndWarnsAtTheBorder)
{
  SYP_UIHandler locHud;
  ZAVP_Root::ourUIHandler = &locHud;
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
  // A HUD element took the mouse this frame: no zoom.
  locHud.SetInputConsumed(true);
  Hold(ZOOM_IN, true);
  c.Input(0);
  EXPECT_FLOAT_EQ(c.GetHeightAboveGround(), 30.0f);
  locHud.SetInputConsumed(false);
  c.Input(0);
  EXPECT_LT(c.GetHeightAboveGround(), 30.0f);
  Hold(ZOOM_IN, false);
  // In the middle no warning; 20 from the lower x bound at pitch 0.2 the
  // margin is 1.2^3 x 15 = 25.9: the warning flashes, but not over the
  // mega-map.
  PlaceRenderCamera(*c.GetPosition());
  c.Update();
  EXPECT_EQ(locHud.GetMapBorderWarnings(), 0);
  const float locAngles[2] = {0.2f, 0.0f};
  c.SetOrientation(locAngles);
  c.SetPosition(KC_Vector3f(120.0f, 30.0f, 700.0f), false, false, false);
  c.Update();
  EXPECT_EQ(locHud.GetMapBorderWarnings(), 1);
  c.SetMegaMapMode(true, -1.0f);
  c.Update();
  EXPECT_EQ(locHud.GetMapBorderWarnings(), 1);
  // Cutscene mode keeps heights above the maximum.
  c.SetMegaMapMode(false, -1.0f);
  locHud.SetCutsceneMode(true);
  c.SetPosition(KC_Vector3f(700.0f, 300.0f, 700.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetPositionY(), 300.0f);
  ZAVP_Root::ourUIHandler = nullptr;
}

TEST_F(CameraTest, ConsoleVariablesAndCommandsReachTheCamera)
{
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  {
    SYP_ZavCamera& c = Make();
    ASSERT_TRUE(SY3D_Console::ExecCommand("CameraHighMoveSpeed 321", false));
    EXPECT_FLOAT_EQ(c.myHighMoveSpeed, 321.0f);
    SY3D_Console::ExecCommand("CameraFreedom", false);
    EXPECT_FLOAT_EQ(c.myLowPitchDownLimit, 2.0f);
    EXPECT_FLOAT_EQ(c.myHighPitchUpLimit, -2.0f);
    EXPECT_FLOAT_EQ(c.GetMinimumClearance(), -8.0f);
    EXPECT_FLOAT_EQ(c.GetMaxHeight(), 400.0f);
    EXPECT_FLOAT_EQ(c.myHighMoveSpeed, 1800.0f);
    EXPECT_FLOAT_EQ(c.myBoundsMax[0], 2000.0f);
    EXPECT_FLOAT_EQ(c.myBoundsMin[1], -500.0f);
    EXPECT_EQ(c.GetCollisionMode(), SYP_ZavCamera::COLLISION_FADE);
    SY3D_Console::ExecCommand("SetCameraCollisionBuildings", false);
    EXPECT_EQ(c.GetCollisionMode(), SYP_ZavCamera::COLLISION_BUILDINGS);
    SY3D_Console::ExecCommand("SetCameraCollisionNone", false);
    EXPECT_EQ(c.GetCollisionMode(), SYP_ZavCamera::COLLISION_NONE);
    myCamera.reset();
  }
  // The camera took its names with it.
  KR_Console* locConsole = SY3D_Console::GetConsole();
  EXPECT_EQ(locConsole->FindVariable("CameraHighMoveSpeed"), nullptr);
  SY3D_Console::Destroy();
}

// ---- Buildings ---------------------------------------------------------------------------------

namespace
{
  // A building type whose collision object is a sphere of radius 6 about
  // the building's position: its roof is at y 6 on the flat map.
  class DomeType : public ZAVO_BuildingType
  {
  public:
    DomeType() : ZAVO_BuildingType(1234)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(6.0f, 6.0f, 6.0f);
      SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 6.0f, 1));
    }
  };

  class CameraBuildingTest : public CameraInputTest
  {
  protected:
    void SetUp() override
    {
      CameraInputTest::SetUp();
      ASSERT_TRUE(myUnits.IsReady());
      myBuildings.reset(new SYP_BuildingContainer(&myUnits.myBuildingRelations, nullptr, nullptr));
      SYP_BuildingContainer::CreationRecord r{&myType, 1, "dome", KC_Vector3f(700.0f, 0.0f, 700.0f),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
      ASSERT_TRUE(myBuildings->CreateBuilding2(r));
      myDome = myBuildings->FindBuilding(1);
      ASSERT_NE(myDome, nullptr);
    }
    void TearDown() override
    {
      myCamera.reset();
      if (myDome)
        myDome->SetModel(nullptr);
      myBuildings.reset();
      CameraInputTest::TearDown();
    }
    // Zooms in (or out) for a number of frames.
    void ZoomFrames(SYP_ZavCamera& c, int aFrames, bool anInFlag)
    {
      for (int i = 0; i < aFrames; ++i)
      {
        if (anInFlag)
          c.ZoomIn(1.0f);
        else
          c.ZoomOut(1.0f);
        c.Update();
      }
    }
    ZAVP_ClientUnitFixture myUnits;
    DomeType myType;
    std::unique_ptr<SYP_BuildingContainer> myBuildings;
    SYP_Building* myDome = nullptr;
  };
}

TEST_F(CameraBuildingTest, ZoomingDownOverABuildingStopsAtTheRoofPlusTheBlobRadius)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(700.0f, 40.0f, 700.0f), false, false, false);
  PlaceRenderCamera(*c.GetPosition());
  c.SetCollisionMode(SYP_ZavCamera::COLLISION_BUILDINGS);
  ZoomFrames(c, 300, true);
  // Roof 6 plus blob radius 8, within one zoom slice.
  EXPECT_NEAR(c.GetHeightAboveGround(), 14.0f, 0.5f);
  EXPECT_NEAR(c.GetTargetPosition().y, 14.0f, 0.5f);
  // Upward the zoom is free.
  const float locStop = c.GetHeightAboveGround();
  ZoomFrames(c, 10, false);
  EXPECT_GT(c.GetHeightAboveGround(), locStop + 2.0f);
  // Without collision the camera comes down to its clearance.
  c.SetCollisionMode(SYP_ZavCamera::COLLISION_NONE);
  ZoomFrames(c, 300, true);
  EXPECT_FLOAT_EQ(c.GetHeightAboveGround(), 4.0f);
}

TEST_F(CameraBuildingTest, ABuildingBetweenCameraAndItsCentreFades)
{
  SY3D_Rep locModel;
  locModel.myMainObject = new KR_MainObject();
  myDome->SetModel(&locModel);
  SYP_ZavCamera& c = Make();
  c.myCollisionFadeMaxLevel = 0.2f;
  c.myCollisionFadeMaxDistance = 3.0f;
  c.myCollisionFadeStartDistance = 4.0f;
  // 8 above the centre: the dome's surface is 2 away, within the maximum
  // distance: the lowest alpha, white.
  c.SetPosition(KC_Vector3f(700.0f, 8.0f, 700.0f), false, false, false);
  PlaceRenderCamera(*c.GetPosition());
  c.Update();
  EXPECT_EQ(c.GetNumFadedBuildings(), 1);
  EXPECT_EQ(locModel.GetAlpha(), 51);
  // 13 above: 7 from the surface, the end of the fade: opaque again.
  c.SetPosition(KC_Vector3f(700.0f, 13.0f, 700.0f), false, false, false);
  c.Update();
  EXPECT_EQ(c.GetNumFadedBuildings(), 0);
  EXPECT_EQ(locModel.GetAlpha(), 255);
}

TEST_F(CameraBuildingTest, MovingIntoABuildingInCollisionModeOneClimbsInstead)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(700.0f, 10.0f, 680.0f), false, false, false);
  c.SetCollisionMode(SYP_ZavCamera::COLLISION_BUILDINGS);
  const float locHeight = c.GetHeightAboveGround();
  // 15 forward (+z) ends 11.2 from the dome's centre, closer than blob
  // radius 8 plus dome radius 6: the camera stays and rises by the step.
  c.Move(KC_Vector3f(0.0f, 0.0f, 15.0f));
  EXPECT_FLOAT_EQ(c.GetTargetPosition().z, 680.0f);
  EXPECT_FLOAT_EQ(c.GetHeightAboveGround(), locHeight + 15.0f);
  // Sideways, away from it, the move goes through.
  c.Move(KC_Vector3f(-5.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(c.GetTargetPosition().x, 695.0f);
}

TEST_F(CameraTest, ASplineFileWithoutNumbersIsRefused)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(300.0f, 30.0f, 300.0f), false, false, false);
  const float locValues[6] = {locNaN, 50.0f, 600.0f, 1.0f, 0.6f, 0.0f};
  const std::string locPath = myDir.File("nan.lwm");
  ASSERT_TRUE(SycoWriteTextFile(locPath, ConstantMotion(locValues)));
  const KC_Vector3f locZero(0, 0, 0);
  EXPECT_FALSE(c.SplineFromFile(locPath.c_str(), 1, 2.0f, 1.0f, locZero, locZero));
  EXPECT_FALSE(c.IsSplineActive(1));
  Step(0.1f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 300.0f, 1e-3f);
}

TEST_F(CameraTest, LookAtTurnsTowardThePointAndHomeComesBack)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(500.0f, 20.0f, 500.0f), false, false, false);
  const struct
  {
    KC_Vector3f myPoint;
    float myPitch, myHeading;
  } locCases[] = {
    // 20 down over 20 along x and z: pitch atan(20 / 28.28), heading pi/4.
    {KC_Vector3f(520.0f, 0.0f, 520.0f), atanf(20.0f / sqrtf(800.0f)), locPi / 4.0f},
    // Straight along -z at the camera's height.
    {KC_Vector3f(500.0f, 20.0f, 400.0f), 0.0f, locPi},
    // Straight down: no horizontal part, pitch 0.
    {KC_Vector3f(500.0f, 0.0f, 500.0f), 0.0f, 0.0f},
  };
  for (const auto& k : locCases)
  {
    c.LookAt(k.myPoint);
    EXPECT_NEAR(c.GetOrientation()[0], k.myPitch, 1e-4f) << k.myPoint.x << " " << k.myPoint.z;
    EXPECT_NEAR(fabsf(c.GetOrientation()[1]), k.myHeading, 1e-4f) << k.myPoint.x << " " << k.myPoint.z;
  }
  // The home view: stored, left, and back on the next frame.
  const float locAngles[2] = {0.6f, 0.4f};
  c.SetOrientation(locAngles);
  c.StoreHome();
  c.SetPosition(KC_Vector3f(900.0f, 30.0f, 900.0f), false, false, false);
  c.ReturnHome();
  Step(0.1f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 500.0f, 1e-3f);
  EXPECT_NEAR(c.GetPosition()->z, 500.0f, 1e-3f);
  EXPECT_NEAR(c.GetCurrentAngles()[0], 0.6f, 1e-5f);
  EXPECT_NEAR(c.GetCurrentAngles()[1], 0.4f, 1e-5f);
}

TEST_F(CameraTest, AMoveToAUnitStaysWithItAfterItsEnd)
{
  ZAVP_ClientUnitFixture locUnits;
  ASSERT_TRUE(locUnits.IsReady());
  SYP_Unit* locJeep = locUnits.Make(9, "jeep", 600.0f, 600.0f);
  ASSERT_NE(locJeep, nullptr);
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(400.0f, 30.0f, 400.0f), false, false, false);
  const float locAngles[2] = {0.7f, 0.0f};
  // 20 behind and 15 above the jeep (heading 0, pitch 0.7 turns the offset).
  ASSERT_TRUE(c.MoveToUnit(1.0f, 9, KC_Vector3f(600.0f, 15.0f, 580.0f), locAngles));
  EXPECT_FALSE(c.MoveToUnit(1.0f, 300, KC_Vector3f(600.0f, 15.0f, 580.0f), locAngles));
  ASSERT_TRUE(c.MoveToUnit(1.0f, 9, KC_Vector3f(600.0f, 15.0f, 580.0f), locAngles));
  Step(2.0f);
  c.Update();
  const KC_Vector3f locFirst = *c.GetPosition();
  // The jeep drives on 50 along x: the camera goes with it.
  locJeep->SetPosition(KC_Vector3f(650.0f, 0.0f, 600.0f));
  Step(0.1f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x - locFirst.x, 50.0f, 1e-3f);
  EXPECT_NEAR(c.GetPosition()->z, locFirst.z, 1e-3f);
}
