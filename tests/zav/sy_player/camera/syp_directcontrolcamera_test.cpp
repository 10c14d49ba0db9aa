// The direct-control camera over the client unit kit: zoom steps by the key
// that raises the RTS camera, key and mouse sensitivities, a unit's
// direct-fire data replacing the record's settings (all zero: three steps),
// and the crosshair queued on a bare GUI drawer in the visual configuration's
// self highlight colour.
#include "syp_directcontrolcamera.h"

#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_testrender.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_testsupport.h"
#include "syp_clientlayer.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"
#include "zavp_visualfixture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Every number has a default of 0, so locRecord writes just the values the tests look at. The
  // three members share one type, which is why one helper can write them all.
  const char* const locCameraTypes = R"(CLASS DirectCamera
{
DECIMAL myLowFov 0
DECIMAL myHighFov 0
DECIMAL myLowRotateSpeedX 0
DECIMAL myLowRotateSpeedY 0
DECIMAL myHighRotateSpeedX 0
DECIMAL myHighRotateSpeedY 0
DECIMAL myOrientationLerpSpeed 0
DECIMAL myHighMouseSensitivity 0
DECIMAL myLowMouseSensitivity 0
DECIMAL myHighKeySensitivity 0
DECIMAL myLowKeySensitivity 0
DECIMAL myHighAccelerationRotationTime 0
DECIMAL myLowAccelerationRotationTime 0
DECIMAL myHighDecayRotationTime 0
DECIMAL myLowDecayRotationTime 0
DECIMAL myFollowCameraMinimumDistanceToUnit 0
NUMBER myZoomSteps 0
}
CLASS Cameras
{
DirectCamera myDirectControlCameraKeyLook
DirectCamera myDirectControlCameraMouseLook
DirectCamera myDirectControlCameraKeyMouseLook
}
)";

  // A record: fields of view 60 (step 0) and 20 (last step), rotate speeds 1,
  // key sensitivities 2 (out) and 4 (in), mouse 5 and 9, five zoom steps.
  std::string locRecord(const char* aName)
  {
    // Low belongs to zoom step 0 and High to the last step, so the low field of view, 60, is the
    // wider one. The key and mouse values differ at both ends, so a test can tell from a speed
    // alone which one was used.
    return std::string("\t") + aName +
           "\n\t{\n\t\tmyLowFov 60\n\t\tmyHighFov 20\n\t\tmyLowRotateSpeedX 1\n\t\tmyLowRotateSpeedY 1\n"
           "\t\tmyHighRotateSpeedX 1\n\t\tmyHighRotateSpeedY 1\n\t\tmyLowKeySensitivity 2\n"
           "\t\tmyHighKeySensitivity 4\n\t\tmyLowMouseSensitivity 5\n\t\tmyHighMouseSensitivity 9\n"
           "\t\tmyFollowCameraMinimumDistanceToUnit 12\n\t\tmyZoomSteps 5\n\t}\n";
  }

  // The cursor the camera reads and puts back.
  SYP_ZavCamera::CursorState ourCursor;
  // Shapes in the order they were asked for. Tests read the last entry, and clear the list when it
  // must come from one particular frame.
  std::vector<int> ourShapes;
  // Counts requests to hide the system cursor. A request to show it does not lower the count.
  int ourHides = 0;

  bool locGetCursor(const SYP_Cursor*, SYP_ZavCamera::CursorState& anOut)
  {
    anOut = ourCursor;
    return true;
  }
  // Writes into the same state locGetCursor hands out, so the camera sees its own correction on
  // the next frame, as it would with a real cursor.
  void locSetCursor(SYP_Cursor*, float anX, float aY)
  {
    ourCursor.myX = anX;
    ourCursor.myY = aY;
  }
  void locShape(SYP_Cursor*, int aShape, bool, int) { ourShapes.push_back(aShape); }
  void locVisible(SYP_Cursor*, bool aShowFlag) { ourHides += aShowFlag ? 0 : 1; }

  // Classes added to the fixture's own unit types. The zero defaults of DirectFireCamera matter: a
  // unit that leaves myCameraSettings out has all-zero data, which is the case "plain" tests.
  const char* const locClasses = R"(CLASS PP_BlastDamage
{
	DECIMAL myBlastRadius 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_BlastDamage
}
CLASS AmmoType
{
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
	ProjectileParasiteList myParasites
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
CLASS DirectFireAccuracy
{
	DECIMAL myMinPenalty 0
	DECIMAL myMaxPenalty 15
}
CLASS DirectFireCamera
{
	DECIMAL myCameraDistance 0
	DECIMAL myZoomedInKeySensitivity 0
	NUMBER myZoomSteps 0
}
CLASS DirectFireMode_Parasite
{
	TEXT myDFM_Type
	DirectFireAccuracy myAccuracyModel
	DirectFireCamera myCameraSettings
}
)";

  // Wraps the given parasites in a complete ground vehicle type. The parasite text goes in as it
  // is, so the caller has to end each block with a line break.
  std::string locUnitType(const std::string& aName, const std::string& someParasites)
  {
    return "\tUnitType " + aName + "\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n" +
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" + someParasites + "\t\t}\n\t}\n";
  }

  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = locClasses;
    e.myParasiteNames = "\tMultipleShooter\n\tDirectFireMode_Parasite\n";
    // Both types carry the same gun, so they differ in their direct-fire data alone.
    const std::string locGun = "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                               "\t\t\t\t\tBallisticShooter cannon\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n"
                               "\t\t\t\t\t\t{\n\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n"
                               "\t\t\t\t\t\t\t\tmyMaxRange 100\n\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n"
                               "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n";
    // All zero: the mouse-look camera with the record's settings.
    e.myTypes += locUnitType("plain", "\t\t\tDirectFireMode_Parasite aim\n\t\t\t{\n\t\t\t\tmyDFM_Type DFM_CAM_TYPE_B\n"
                                      "\t\t\t}\n" + locGun);
    // Its own distance, zoomed-in key sensitivity and two steps.
    e.myTypes += locUnitType("tuned", "\t\t\tDirectFireMode_Parasite aim\n\t\t\t{\n\t\t\t\tmyDFM_Type DFM_CAM_TYPE_C\n"
                                      "\t\t\t\tmyCameraSettings\n\t\t\t\t{\n\t\t\t\t\tmyCameraDistance 30\n"
                                      "\t\t\t\t\tmyZoomedInKeySensitivity 7\n\t\t\t\t\tmyZoomSteps 2\n"
                                      "\t\t\t\t}\n\t\t\t}\n" + locGun);
    return e;
  }

  class DirectControlCameraTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The hooks are static. They are kept for TearDown and then reset to their defaults, so that
      // no hook set elsewhere stays beside the four installed here.
      myHooks = SYP_ZavCamera::ourHooks;
      SYP_ZavCamera::ourHooks = SYP_ZavCamera::Hooks{};
      SYP_ZavCamera::ourHooks.myGetCursorState = locGetCursor;
      SYP_ZavCamera::ourHooks.mySetCursorPosition = locSetCursor;
      SYP_ZavCamera::ourHooks.mySetCursorShape = locShape;
      SYP_ZavCamera::ourHooks.mySetSystemCursorVisible = locVisible;
      // The cursor starts in the middle of the view, clear of the edges that would turn the
      // camera, with no movement and no button down.
      ourCursor = SYP_ZavCamera::CursorState{0.5f, 0.5f, 0.0f, 0.0f, false, false, false};
      // These records are at file level and outlive the fixture, so each test has to start them
      // afresh.
      ourShapes.clear();
      ourHides = 0;
      memset(myOptions.myDownFlags, 0, sizeof(myOptions.myDownFlags));
      myOptions.myInvertMousezoomFlag = false;
      myOptions.myMouselookSensitivity = 1.0f;
      ASSERT_TRUE(SycoWriteTextFile(myDir.File("cameras.velmtype"), locCameraTypes));
      // Three equal records under three names: whichever mode is chosen, the numbers are the same,
      // and a difference in a test comes from the mode or from the unit.
      const std::string locZek =
        SycoMakeZek(myDir.Path(), "cameras",
                    "INCLUDE " + myDir.File("cameras.velmtype") + "\nCameras myCameras\n{\n" +
                      locRecord("myDirectControlCameraKeyLook") + locRecord("myDirectControlCameraMouseLook") +
                      locRecord("myDirectControlCameraKeyMouseLook") + "}\n");
      ASSERT_FALSE(locZek.empty());
      myDocument.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // The real elapsed time is one second for the whole test, and TearDown sets it back to 0.
      KI_Time::ourRealElapsedTime = 1.0;
    }
    void TearDown() override
    {
      SYP_ZavCamera::ourHooks = myHooks;
      KI_Time::ourRealElapsedTime = 0.0;
    }
    // Returns null for a mode the camera refuses. Units are needed only by the test that follows
    // one. The camera is given records that are members of myDocument, so it should not outlive
    // the fixture, which owns that document.
    std::unique_ptr<SYP_DirectControlCamera> Make(int aMode, SYP_UnitContainer* someUnits = nullptr)
    {
      const Zek* r = myDocument->GetMember("myCameras");
      const float locMin[2] = {0.0f, 0.0f}, locMax[2] = {1536.0f, 1536.0f};
      return std::unique_ptr<SYP_DirectControlCamera>(SYP_DirectControlCamera::Create(
        myOptions, myGameOptions, nullptr, nullptr, someUnits, locMin, locMax,
        r->GetMember("myDirectControlCameraKeyLook"), r->GetMember("myDirectControlCameraMouseLook"),
        r->GetMember("myDirectControlCameraKeyMouseLook"), aMode));
    }

    ZavTempDir myDir;
    SYCO_ControllerOptions myOptions;
    SYCO_GameOptions myGameOptions;
    std::unique_ptr<Zek> myDocument;
    SYP_ZavCamera::Hooks myHooks;
  };
}

TEST_F(DirectControlCameraTest, ModesOutsideTheThreeMakeNoCamera)
{
  // The values just past each end of the valid range.
  EXPECT_EQ(Make(3), nullptr);
  EXPECT_EQ(Make(-1), nullptr);
  std::unique_ptr<SYP_DirectControlCamera> locCamera = Make(SYP_DirectControlCamera::MODE_KEY_MOUSE_LOOK);
  ASSERT_NE(locCamera, nullptr);
  EXPECT_EQ(locCamera->GetZoomSteps(), 5);
  // A refused mode must also leave the current one in place, not just return false.
  EXPECT_FALSE(locCamera->SetMode(7));
  EXPECT_EQ(locCamera->GetMode(), int(SYP_DirectControlCamera::MODE_KEY_MOUSE_LOOK));
}

TEST_F(DirectControlCameraTest, TheTargetHealthDisplayComesOnAbove0AndOnlyClearingSwitchesItOff)
{
  std::unique_ptr<SYP_DirectControlCamera> c = Make(SYP_DirectControlCamera::MODE_KEY_LOOK);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->IsTargetHealthShown());
  // Zero on a display that is off leaves it off. The same call further down, after 0.75, stores
  // the 0 but leaves the display on: showing is a state of its own, not a test of the value.
  c->SetTargetHealth(0.0f);
  EXPECT_FALSE(c->IsTargetHealthShown());
  c->SetTargetHealth(0.75f);
  EXPECT_TRUE(c->IsTargetHealthShown());
  EXPECT_FLOAT_EQ(c->GetTargetHealth(), 0.75f);
  // The aim points of the frame leave the display as it is.
  c->SetAimPoints(KC_Vector3f(1.0f, 2.0f, 3.0f), KC_Vector3f(4.0f, 5.0f, 6.0f));
  EXPECT_TRUE(c->IsTargetHealthShown());
  EXPECT_FLOAT_EQ(c->GetTargetHealth(), 0.75f);
  // A later 0 is stored but does not switch it off; clearing does.
  c->SetTargetHealth(0.0f);
  EXPECT_FLOAT_EQ(c->GetTargetHealth(), 0.0f);
  EXPECT_TRUE(c->IsTargetHealthShown());
  // Clearing resets both parts, the shown state and the value.
  c->ClearTargetHealth();
  EXPECT_FALSE(c->IsTargetHealthShown());
  EXPECT_FLOAT_EQ(c->GetTargetHealth(), 0.0f);
}

TEST_F(DirectControlCameraTest, TheRaisingKeyZoomsInOneStepAFrameUpToTheLastStep)
{
  std::unique_ptr<SYP_DirectControlCamera> locCamera = Make(SYP_DirectControlCamera::MODE_MOUSE_LOOK);
  ASSERT_NE(locCamera, nullptr);
  locCamera->SetMode(SYP_DirectControlCamera::MODE_MOUSE_LOOK);
  // Three steps, as a unit's all-zero data gives.
  struct Frame
  {
    bool myInvert;
    int myAction;
    int myStep;
  };
  const int UP = SYCO_ControllerOptions::ACTION_CONTROL_UP, DOWN = SYCO_ControllerOptions::ACTION_CONTROL_DOWN;
  // With five steps from the record.
  const Frame locFrames[] = {{false, UP, 1}, {false, UP, 2}, {false, UP, 3}, {false, UP, 4}, {false, UP, 5},
                             {false, UP, 5}, {false, DOWN, 4}, {true, DOWN, 5}, {true, UP, 4}, {false, -1, 4}};
  for (const Frame& f : locFrames)
  {
    memset(myOptions.myDownFlags, 0, sizeof(myOptions.myDownFlags));
    myOptions.myInvertMousezoomFlag = f.myInvert;
    if (f.myAction >= 0)
      myOptions.myDownFlags[f.myAction] = 1;
    // One call is one frame, and a key that is down moves the step by one for each call.
    locCamera->Input(0);
    EXPECT_EQ(locCamera->GetZoomStep(), f.myStep) << f.myAction << " " << f.myInvert;
    // The field of view lies between 60 and 20 by the step.
    EXPECT_FLOAT_EQ(locCamera->myLowFov, 60.0f + (20.0f - 60.0f) * float(f.myStep) / 5.0f);
    EXPECT_FLOAT_EQ(locCamera->myHighFov, locCamera->myLowFov);
  }
}

TEST_F(DirectControlCameraTest, TurningUsesTheKeySensitivityUntilTheMouseMovesMoreThanAHundredth)
{
  std::unique_ptr<SYP_DirectControlCamera> locCamera = Make(SYP_DirectControlCamera::MODE_KEY_MOUSE_LOOK);
  ASSERT_NE(locCamera, nullptr);
  myOptions.myDownFlags[2] = 1;  // move left: turn left
  // Step 0: key sensitivity 2 with turn and tilt speeds 1.
  locCamera->Input(0);
  EXPECT_FALSE(locCamera->WasMouseMoved());
  // The low key sensitivity 2 times a rotate speed of 1. The high value 4 would show that the
  // wrong zoom step was used.
  EXPECT_FLOAT_EQ(locCamera->GetRotationSpeed(), 2.0f);
  EXPECT_EQ(ourShapes.back(), int(SYP_DirectControlCamera::CURSOR_CAM_LEFT));
  // Mouse look starts: the cursor is anchored and put back every frame.
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_SWITCH_MOUSELOOK] = 1;
  // The first frame of mouse look just takes the cursor's place, 0.5, as the anchor. There is
  // nothing to compare it with yet, so it must not count as a movement.
  locCamera->Input(0);
  EXPECT_FALSE(locCamera->WasMouseMoved());
  // The limit goes by the size of the movement and is not part of it: -0.011 counts, 0.01 does
  // not. The left key stays down throughout, so a speed of 5 shows the mouse taking over from the
  // key, and 2 shows the key coming back in the very next frame without enough movement.
  struct Move
  {
    float myDx;
    bool myMoved;
    float mySpeed;
  };
  const Move locMoves[] = {{0.005f, false, 2.0f}, {0.02f, true, 5.0f}, {-0.011f, true, 5.0f}, {0.01f, false, 2.0f}};
  for (const Move& m : locMoves)
  {
    // Added to the position the camera put back, so each row is measured from 0.5 again. Without
    // the put-back the small movements would add up.
    ourCursor.myX += m.myDx;
    locCamera->Input(0);
    EXPECT_EQ(locCamera->WasMouseMoved(), m.myMoved) << m.myDx;
    EXPECT_FLOAT_EQ(locCamera->GetRotationSpeed(), m.mySpeed) << m.myDx;
    EXPECT_FLOAT_EQ(ourCursor.myX, 0.5f) << "put back";
  }
  // At the left edge the mouse counts as moved and turns left.
  myOptions.myDownFlags[2] = 0;
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_SWITCH_MOUSELOOK] = 0;
  // One frame with mouse look off ends the anchoring. Otherwise the jump to the edge would be read
  // as a movement from the anchor.
  locCamera->Input(0);
  ourCursor.myX = 0.0005f;
  // Cleared so that the shape checked below was asked for by the edge frame and not left over from
  // the key.
  ourShapes.clear();
  locCamera->Input(0);
  EXPECT_TRUE(locCamera->WasMouseMoved());
  ASSERT_FALSE(ourShapes.empty());
  EXPECT_EQ(ourShapes.back(), int(SYP_DirectControlCamera::CURSOR_CAM_LEFT));
}

TEST_F(DirectControlCameraTest, AUnitsDirectFireDataReplacesTheRecordAndTheCrosshairIsQueued)
{
  KR_TestEnvironment locEnvironment;
  ZAVP_ClientUnitFixture f(locExtras());
  ASSERT_TRUE(f.IsReady());
  SYP_Unit* locPlain = f.Make(20, "plain", 100.0f, 100.0f);
  SYP_Unit* locTuned = f.Make(21, "tuned", 120.0f, 100.0f);
  ASSERT_NE(locPlain, nullptr);
  ASSERT_NE(locTuned, nullptr);
  ASSERT_NE(locPlain->GetDirectFireModeParasite(), nullptr);
  // The camera starts in a mode that neither unit's data asks for, so the modes seen after
  // FollowUnit must come from the units.
  std::unique_ptr<SYP_DirectControlCamera> locCamera =
    Make(SYP_DirectControlCamera::MODE_KEY_LOOK, f.myUnits.get());
  ASSERT_NE(locCamera, nullptr);

  // All zero: mode from the data (type B: 1), the record's values, three steps.
  locCamera->FollowUnit(20);
  EXPECT_EQ(locCamera->GetMode(), int(SYP_DirectControlCamera::MODE_MOUSE_LOOK));
  // The zero in the unit's data becomes three steps, not the record's five, while the zero
  // distance and sensitivity fall back to the record's 12 and 4.
  EXPECT_EQ(locCamera->GetZoomSteps(), 3);
  EXPECT_EQ(locCamera->GetZoomStep(), 0);
  EXPECT_FLOAT_EQ(locCamera->myFollowCameraMinimumDistanceToUnit, 12.0f);
  EXPECT_FLOAT_EQ(locCamera->myHighKeySensitivity, 4.0f);
  EXPECT_FLOAT_EQ(locCamera->GetStepFov(true), 20.0f);
  EXPECT_EQ(ourHides, 1);
  // Three frames of the raising key reach the last step and its field of view.
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_CONTROL_UP] = 1;
  // The fourth frame checks that the step is held at the new limit of 3.
  for (int i = 1; i <= 4; ++i)
  {
    locCamera->Input(0);
    EXPECT_EQ(locCamera->GetZoomStep(), std::min(i, 3));
  }
  EXPECT_FLOAT_EQ(locCamera->myLowFov, 20.0f);
  myOptions.myDownFlags[SYCO_ControllerOptions::ACTION_CONTROL_UP] = 0;
  locCamera->FollowUnit(21);
  EXPECT_EQ(locCamera->GetMode(), int(SYP_DirectControlCamera::MODE_KEY_MOUSE_LOOK));
  // Non-zero values are taken as they stand: two steps, a distance of 30 and a zoomed-in key
  // sensitivity of 7 instead of 4.
  EXPECT_EQ(locCamera->GetZoomSteps(), 2);
  EXPECT_FLOAT_EQ(locCamera->myFollowCameraMinimumDistanceToUnit, 30.0f);
  EXPECT_FLOAT_EQ(locCamera->myHighKeySensitivity, 7.0f);
  // A unit that is not there only hides the cursor.
  locCamera->FollowUnit(99);
  // One hide for each FollowUnit call, the one for the missing unit included: 1 + 1 + 1 = 3. The
  // settings of unit 21 stay.
  EXPECT_EQ(ourHides, 3);
  EXPECT_EQ(locCamera->GetZoomSteps(), 2);

  // The crosshair: four strokes and two arcs in the self highlight colour.
  const std::string locVisual = zavptest::MakeVisualConfig(f.myDir.Path(), "visual", {});
  ASSERT_FALSE(locVisual.empty());
  // The configuration belongs to the client layer and not to this test, so the override file set
  // here has to be taken off at the end.
  ZAVP_VisualConfig& locColors = SYP_ClientLayer::GetVisualConfig();
  locColors.SetOverrideFile(locVisual.c_str());
  ASSERT_TRUE(locColors.Reload());
  const uint32_t locCross = zavptest::FixtureColor(zavptest::SetColorNumber(zavptest::SET_SELF, ZAVP_STYLE_HIGHLIGHT));
  // Checked before drawing, so that a failed load is not mistaken for a wrong crosshair colour.
  ASSERT_EQ(locColors.GetSelfHighlightCopy(), locCross);
  // Created this late so that the queue holds what Render adds and nothing from before.
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  ASSERT_NE(locDrawer, nullptr);
  locCamera->Render();
  std::vector<KG_CacheData> locLines, locArcs;
  // Whatever is not a line goes to the arcs, so an unexpected command of another type would show
  // as a wrong arc count.
  for (const KG_CacheData& c : locDrawer->GetQueue())
    (c.myType == KG_CacheData::LINE ? locLines : locArcs).push_back(c);
  ASSERT_EQ(locLines.size(), 4u);
  ASSERT_EQ(locArcs.size(), 2u);
  // Vertical offsets are multiplied by this ratio so that all four strokes have the same length on
  // the screen. At 1024 by 768, 0.015 of the width is 15.36 pixels, and 4/3 * 0.015 = 0.02 of the
  // height is 15.36 as well.
  const float a = float(KG_GuiDrawer::GetScreenWidth()) / float(KG_GuiDrawer::GetScreenHeight());
  // Right, left, then the two vertical strokes. Each runs from 0.0025 to 0.015 away from the
  // centre, leaving a gap in the middle. The order is that of the queue, so a change in drawing
  // order fails here too.
  const float locStrokes[4][4] = {{0.5025f, 0.5f, 0.515f, 0.5f},
                                  {0.4975f, 0.5f, 0.485f, 0.5f},
                                  {0.5f, 0.5f + a * 0.0025f, 0.5f, 0.5f + a * 0.015f},
                                  {0.5f, 0.5f - a * 0.0025f, 0.5f, 0.5f - a * 0.015f}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(locLines[size_t(i)].myColor, locCross);
    for (int k = 0; k < 4; ++k)
      EXPECT_FLOAT_EQ(locLines[size_t(i)].myRect[k], locStrokes[i][k]) << i << " " << k;
  }
  // No shot yet: radius 0 / fov + 0.025, from pi/8 to 7 pi/8 and 9 pi/8 to 15 pi/8.
  EXPECT_FLOAT_EQ(locArcs[0].myWidth, 0.025f);
  // Each arc covers three quarters of pi, which leaves openings of a quarter of pi around the
  // angles 0 and pi.
  EXPECT_FLOAT_EQ(locArcs[0].myStartAngle, 0.3926991f);
  EXPECT_FLOAT_EQ(locArcs[0].myEndAngle, 2.7488937f);
  EXPECT_FLOAT_EQ(locArcs[1].myStartAngle, 3.5342917f);
  EXPECT_FLOAT_EQ(locArcs[1].myEndAngle, 5.8904862f);
  EXPECT_EQ(locArcs[1].myColor, locCross);
  KG_GuiDrawer::Destroy();
  locColors.SetOverrideFile(nullptr);
}

TEST(DirectControlTest, OnlyASingleFortificationGunOfTheScriptPlayerInTheLocalTeamsZone)
{
  ZAVP_ClientUnitFixture f(locExtras());
  ASSERT_TRUE(f.IsReady());
  // The script player that mans the fortifications.
  SYCO_PlayerInfo locScript;
  // Both players are on the local team, so in the table below they differ by their type alone.
  locScript.myPlayerType = SYCO_PlayerInfo::PLAYER_SCRIPT;
  locScript.SetTeam(ZAVP_ClientUnitFixture::LOCAL_TEAM);
  SYCO_PlayerInfo locHuman;
  locHuman.myPlayerType = SYCO_PlayerInfo::PLAYER_HUMAN;
  locHuman.SetTeam(ZAVP_ClientUnitFixture::LOCAL_TEAM);
  const int locLocal = ZAVP_ClientUnitFixture::LOCAL_TEAM;
  // The local player plays (a record starts as a spectator).
  f.LocalInfo()->SetSpectator(false);
  // The first row meets every condition, and each later row breaks one of them: the zone's team,
  // the fortification (-1 for none), the kind of owner, or the unit type's direct-fire mode.
  struct Case
  {
    const char* myName;
    const char* myType;
    SYCO_PlayerInfo* myOwner;
    int myTeam;
    int myFortification;
    bool myWanted;
  };
  const Case locCases[] = {
    {"a fortification gun of the local team's zone", "plain", &locScript, locLocal, 4, true},
    {"in the other team's zone", "plain", &locScript, 2, 4, false},
    {"no fortification", "plain", &locScript, locLocal, -1, false},
    {"a human player's gun", "plain", &locHuman, locLocal, 4, false},
    {"no direct-fire mode", "jeep", &locScript, locLocal, 4, false},
  };
  // Used as both the unit's and the squad's id, so each case has a squad of one. Rows one and two
  // become squads 10 and 11, which the second half uses again.
  int locId = 10;
  for (const Case& c : locCases)
  {
    // A new selection for each case, so that exactly one squad is selected.
    SYP_UnitSelection s;
    SYP_Unit* u = f.Make(locId, c.myType, 100.0f, 100.0f, locId, c.myOwner, c.myTeam, c.myFortification);
    ASSERT_NE(u, nullptr) << c.myName;
    ASSERT_GE(f.mySquads->AddUnit(*u), 0);
    s.GetSelection().Add(f.mySquads->FindSquad(locId), false);
    EXPECT_EQ(s.CanTakeDirectControl(), c.myWanted) << c.myName;
    ++locId;
  }

  // The first case again: not for a spectator, nor with a second unit in
  // the squad or a second squad selected.
  SYP_UnitSelection s;
  s.GetSelection().Add(f.mySquads->FindSquad(10), false);
  ASSERT_TRUE(s.CanTakeDirectControl());
  // Nothing in the selection changes, so the refusal comes from the local player's state. It is
  // switched back before the next check, which would otherwise fail for the same reason.
  f.LocalInfo()->SetSpectator(true);
  EXPECT_FALSE(s.CanTakeDirectControl());
  f.LocalInfo()->SetSpectator(false);
  s.GetSelection().Add(f.mySquads->FindSquad(11), false);
  EXPECT_FALSE(s.CanTakeDirectControl());
  s.GetSelection().Clear();
  // Same type, owner, team and fortification as the first gun and the same squad 10, so the number
  // of units is the one thing that changed.
  SYP_Unit* locSecond = f.Make(30, "plain", 104.0f, 100.0f, 10, &locScript, locLocal, 4);
  ASSERT_NE(locSecond, nullptr);
  ASSERT_GE(f.mySquads->AddUnit(*locSecond), 0);
  // Squad 10 is alone in the selection again, which rules out the refusal for two squads and
  // leaves its second unit as the cause.
  s.GetSelection().Add(f.mySquads->FindSquad(10), false);
  EXPECT_FALSE(s.CanTakeDirectControl());
}
