// The camera manager: the stored views and their file, switching between the
// RTS and the direct-control camera, the ground point under the cursor and
// the quick click of mouse look that glides the camera toward it.
#include "syp_cameramanager.h"
#include "syp_directcontrolcamera.h"
#include "syp_playertangibleui.h"
#include "syp_tangibleui.h"

#include "kc_string.h"
#include "ki_time.h"
#include "sy3d_pausemode.h"
#include "kc_systempaths.h"
#include "syp_camerafixture.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zavp_scriptcamera.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

using syptest::CameraTest;
using syptest::FakeCursor;

namespace
{
  // The documents folder's views file of the test's home.
  std::string ViewsFile()
  {
    KC_String locPath;
    EXPECT_TRUE(SYP_CameraManager::GetViewsFilePath(locPath));
    return locPath.GetString();
  }

  // Camera 1 of these tests: a second plain RTS camera.
  SYP_ZavCamera* MakeSecondCamera(SYCO_ControllerOptions& someControls, SYCO_GameOptions& someGame,
                                  SYP_CameraManager* aManager, SYP_Cursor* aCursor, const float aMin[2],
                                  const float aMax[2], const Zek* aRecord)
  {
    return SYP_ZavCamera::Create(someControls, someGame, aManager, aCursor, nullptr, aMin, aMax,
                                 aRecord->GetMember("myZavCamera"));
  }

  // The picking ray of the tests: straight down, or along (-1, -1, 0) in
  // the left quarter of the screen.
  bool Ray(float anX, float, KC_Vector3f& anOut)
  {
    anOut = anX < 0.25f ? KC_Vector3f(-0.70710678f, -0.70710678f, 0.0f) : KC_Vector3f(0.0f, -1.0f, 0.0f);
    return true;
  }

  class CameraManagerTest : public CameraTest
  {
  protected:
    void SetUp() override
    {
      CameraTest::SetUp();
      remove(ViewsFile().c_str());
      SYP_CameraManager::ourHooks.myCreateDirectControlCamera = &MakeSecondCamera;
      SYP_CameraManager::ourHooks.myScreenToWorldDirection = &Ray;
    }
    void TearDown() override
    {
      myManager.reset();
      remove(ViewsFile().c_str());
      CameraTest::TearDown();
    }
    SYP_CameraManager& MakeManager()
    {
      const float locMin[2] = {100.0f, 100.0f}, locMax[2] = {1400.0f, 1400.0f};
      myManager = std::make_unique<SYP_CameraManager>(myControls, myGame, locMin, locMax, nullptr);
      EXPECT_TRUE(myManager->Init(ManagerRecord(syptest::PlainValues())));
      return *myManager;
    }
    std::unique_ptr<SYP_CameraManager> myManager;
  };
}

TEST_F(CameraManagerTest, InitMakesBothCamerasAndSelectsTheFirst)
{
  SYP_CameraManager& m = MakeManager();
  ASSERT_NE(m.GetCamera(0), nullptr);
  ASSERT_NE(m.GetCamera(1), nullptr);
  EXPECT_EQ(m.GetCurrentCamera(), m.GetCamera(0));
  EXPECT_FLOAT_EQ(m.GetLerpToLandingZoneTime(), 2.5f);
  // Without its record the RTS camera still reads (every value 0).
  SYP_CameraManager locBare(myControls, myGame, m.GetCamera(0)->myBoundsMin, m.GetCamera(0)->myBoundsMax, nullptr);
  SYP_CameraManager::ourHooks.myCreateDirectControlCamera = nullptr;
  EXPECT_TRUE(locBare.Init(nullptr));
  // With no stand-in, camera 1 is the client's direct-control camera.
  EXPECT_NE(dynamic_cast<SYP_DirectControlCamera*>(locBare.GetCamera(1)), nullptr);
}

TEST_F(CameraManagerTest, StoringThreeThenOneWritesSlotOneFirstInTheCLocale)
{
  // A German locale writes decimal commas unless the file keeps to C.
  const char* locOld = setlocale(LC_ALL, nullptr);
  const std::string locSaved = locOld ? locOld : "C";
  const bool locGerman = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  c.SetPosition(KC_Vector3f(300.25f, 30.5f, 400.75f), false, false, false);
  m.StorePosition(3);
  c.SetPosition(KC_Vector3f(800.5f, 20.0f, 900.0f), false, false, false);
  m.StorePosition(1);
  setlocale(LC_ALL, locSaved.c_str());
  EXPECT_TRUE(locGerman) << "no de_DE.UTF-8 locale: the file was written in the test's own locale";

  std::string locOut;
  const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                "/zav/sy_player/camera/camera_positions_check.py";
  int locStatus = -1;
  locOut = ZavRunCommand("/usr/bin/python3 '" + locScript + "' '" + ViewsFile() + "'", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  EXPECT_EQ(locOut, "1\n3\n");
  const std::string locText = ZavReadFile(ViewsFile());
  EXPECT_NE(locText.find("camera 3: 300.250000 30.500000 400.750000 "), std::string::npos) << locText;
  EXPECT_NE(locText.find("camera 1: 800.500000 20.000000 900.000000 "), std::string::npos) << locText;
}

TEST_F(CameraManagerTest, LinesOutsideTheFormatAreIgnoredTheRestLoads)
{
  ASSERT_TRUE(SycoWriteTextFile(ViewsFile(), "camera 0: 1.000000 2.000000 3.000000 0.500000 0.250000 2.000000\r\n"
                                             "camera 12: 1.0 2.0 3.0 0.5 0.25 2.0\r\n"
                                             "camera 2: 7.0 8.0 9.0\r\n"
                                             "camera 4: 1.0 2.0 3.0 nan 0.25 2.0\r\n"
                                             "camera -1: 1.0 2.0 3.0 0.5 0.25 2.0\r\n"
                                             "nonsense\r\n"
                                             "camera 5: 10.0 20.0 30.0 0.7 -1.5 20.0\r\n"
                                             "camera 5: 11.0 21.0 31.0 0.8 -1.4 21.0\r\n"));
  SYP_CameraManager& m = MakeManager();
  const bool locValid[10] = {true, false, false, false, false, true, false, false, false, false};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(m.GetStoredView(i).myValidFlag, locValid[i]) << i;
  EXPECT_FLOAT_EQ(m.GetStoredView(0).myPosition[2], 3.0f);
  // The later line for a slot wins.
  EXPECT_FLOAT_EQ(m.GetStoredView(5).myPosition[0], 11.0f);
  EXPECT_FLOAT_EQ(m.GetStoredView(5).myHeading, -1.4f);
  // Restoring sets the angles at once and glides to the position.
  m.RestorePosition(5);
  EXPECT_FLOAT_EQ(m.GetCurrentCamera()->GetCurrentAngles()[0], 0.8f);
  EXPECT_FLOAT_EQ(m.GetCurrentCamera()->GetTargetPosition().x, 11.0f);
  // An invalid slot changes nothing.
  m.RestorePosition(7);
  EXPECT_FLOAT_EQ(m.GetCurrentCamera()->GetTargetPosition().x, 11.0f);
}

TEST_F(CameraManagerTest, SwitchingToTheDirectCameraCarriesThePoseOnce)
{
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& locRts = *m.GetCamera(0);
  SYP_ZavCamera& locDirect = *m.GetCamera(1);
  locRts.SetPosition(KC_Vector3f(500.0f, 30.0f, 600.0f), false, false, false);
  const float locAngles[2] = {0.9f, -2.0f};
  locRts.SetOrientation(locAngles);
  m.SetCurrentCamera(1);
  EXPECT_EQ(m.GetCurrentCamera(), &locDirect);
  // Direct control ends: back to the RTS camera, and in again.
  EXPECT_EQ(m.RestoreLastCamera(), &locRts);
  EXPECT_EQ(m.GetCurrentCamera(), &locRts);
  m.SetCurrentCamera(1);
  EXPECT_FLOAT_EQ(locDirect.GetPosition()->x, 500.0f);
  EXPECT_FLOAT_EQ(locDirect.GetPosition()->z, 600.0f);
  EXPECT_FLOAT_EQ(locDirect.GetOrientation()[0], 0.9f);
  EXPECT_FLOAT_EQ(locDirect.GetOrientation()[1], -2.0f);
  // Asked again while current, the direct camera keeps its own pose.
  locDirect.SetPosition(KC_Vector3f(700.0f, 30.0f, 700.0f), false, false, false);
  m.SetCurrentCamera(1);
  EXPECT_FLOAT_EQ(locDirect.GetPosition()->x, 700.0f);
}

TEST_F(CameraManagerTest, ARayPastTheMapEdgeFindsNoGround)
{
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  c.SetPosition(KC_Vector3f(120.0f, 50.0f, 700.0f), false, false, false);
  KC_Vector3f locHit(0, 0, 0);
  const float locCentre[2] = {0.5f, 0.5f};
  ASSERT_TRUE(m.ScreenToWorld(locCentre, locHit));
  EXPECT_NEAR(locHit.x, 120.0f, 0.5f);
  EXPECT_NEAR(locHit.z, 700.0f, 0.5f);
  // From x 20, 60 up, the ray along (-1, -1) meets the ground at x -40,
  // outside the map.
  c.myBoundsMin[0] = -500.0f;
  c.SetPosition(KC_Vector3f(20.0f, 60.0f, 700.0f), false, false, false);
  const float locLeft[2] = {0.1f, 0.5f};
  locHit = KC_Vector3f(1, 2, 3);
  EXPECT_FALSE(m.ScreenToWorld(locLeft, locHit));
  EXPECT_EQ(locHit, KC_Vector3f(1, 2, 3));
}

TEST_F(CameraManagerTest, AQuickRightClickInMouseLookFocusesTheClickedPoint)
{
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  c.SetPosition(KC_Vector3f(500.0f, 40.0f, 500.0f), false, false, false);
  const float locAngles[2] = {0.8f, 0.0f};
  c.SetOrientation(locAngles);
  c.myFocusOrbitMLookConfig.myFocusEnable = false;
  myControls.myMouselookSensitivity = 1.0f;
  myControls.myDownFlags[8] = 1;  // mouse look held
  myControls.myDownFlags[0] = 1;  // and move forward
  // Frames of 0.1 s with the right button down: all else waits.
  FakeCursor::ourState.myRightHeld = true;
  FakeCursor::ourState.myX = 0.6f;
  for (int i = 0; i < 2; ++i)
  {
    m.Input(0);
    EXPECT_FLOAT_EQ(c.GetTargetPosition().z, 500.0f) << i;
  }
  // Released after 0.2 s: the ground under the cursor (straight down, at
  // the camera) is focused: the camera stands its height back along its
  // heading (+z) and keeps that height.
  myControls.myDownFlags[0] = 0;
  FakeCursor::ourState.myRightHeld = false;
  FakeCursor::ourState.myRightReleased = true;
  m.Input(0);
  EXPECT_NEAR(c.GetTargetPosition().x, 500.0f, 1e-3f);
  EXPECT_NEAR(c.GetTargetPosition().z, 500.0f - 40.0f, 1e-3f);
  EXPECT_NEAR(c.GetHeightAboveGround(), 40.0f, 1e-3f);
  // The cursor was put back where mouse look began when it ended.
  myControls.myDownFlags[8] = 0;
  FakeCursor::ourState.myRightReleased = false;
  FakeCursor::ourWarps.clear();
  m.Input(0);
  ASSERT_EQ(FakeCursor::ourWarps.size(), 1u);
  EXPECT_FLOAT_EQ(FakeCursor::ourWarps[0].first, 0.6f);
}

TEST_F(CameraManagerTest, AHeldRightButtonPansAfterAQuarterSecond)
{
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  c.SetPosition(KC_Vector3f(500.0f, 40.0f, 500.0f), false, false, false);
  myControls.myMouselookSensitivity = 1.0f;
  myControls.myDownFlags[8] = 1;
  FakeCursor::ourState.myRightHeld = true;
  // Three frames of 0.1 s count as a click and move nothing.
  FakeCursor::ourState.myDeltaX = 0.01f;
  for (int i = 0; i < 3; ++i)
  {
    m.Input(0);
    EXPECT_FLOAT_EQ(c.GetTargetPosition().x, 500.0f) << i;
  }
  m.Input(0);
  // 0.01 x 160 along +x at heading 0.
  EXPECT_NEAR(c.GetTargetPosition().x, 500.0f + 1.6f, 1e-3f);
}

TEST_F(CameraManagerTest, ViewKeysStoreAndRestoreUnlessTheMegaMapIsOpen)
{
  SYP_UIHandler locHud;
  ZAVP_Root::ourUIHandler = &locHud;
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  c.SetPosition(KC_Vector3f(300.0f, 30.0f, 300.0f), false, false, false);
  const int locStore2 = 85 + 2, locRestore2 = 94 + 2;
  locHud.SetMegaMapOpen(true, false);
  myControls.myDownFlags[locStore2] = 1;
  m.Input(0);
  EXPECT_FALSE(m.GetStoredView(2).myValidFlag);
  locHud.SetMegaMapOpen(false, false);
  m.Input(0);
  EXPECT_TRUE(m.GetStoredView(2).myValidFlag);
  myControls.myDownFlags[locStore2] = 0;
  c.SetPosition(KC_Vector3f(900.0f, 30.0f, 900.0f), false, false, false);
  myControls.myDownFlags[locRestore2] = 1;
  m.Input(0);
  EXPECT_FLOAT_EQ(c.GetTargetPosition().x, 300.0f);
  ZAVP_Root::ourUIHandler = nullptr;
}

TEST_F(CameraManagerTest, WhileTheWorldIsPausedNeitherTheViewKeysNorTheCameraTakeInput)
{
  const bool locMadeTimer = KI_Time::GetInstance() == nullptr;
  if (locMadeTimer)
    KI_Time::Create();
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  c.SetPosition(KC_Vector3f(500.0f, 30.0f, 500.0f), false, false, false);
  const int locStore4 = 85 + 4;
  myControls.myDownFlags[locStore4] = 1;
  myControls.myDownFlags[0] = 1;  // move forward
  {
    SY3D_PauseMode locPause;
    ASSERT_TRUE(locPause.Activate(0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f));
    locPause.PreRender();
    locPause.PostRender();
    ASSERT_TRUE(locPause.IsActive());
    SetFrame(0.1f);
    EXPECT_TRUE(SYP_CameraManager::IsWorldPaused());
    m.Input(0);
    EXPECT_FALSE(m.GetStoredView(4).myValidFlag);
    EXPECT_FLOAT_EQ(c.GetTargetPosition().z, 500.0f);
    // Resumed: the same frame's input reaches the slot and the camera.
    ASSERT_TRUE(locPause.Deactivate(SY3D_PauseMode::DEACTIVATE_NOW));
    locPause.PreRender();
    locPause.PostRender();
    ASSERT_FALSE(locPause.IsActive());
    SetFrame(0.1f);
    m.Input(0);
    EXPECT_TRUE(m.GetStoredView(4).myValidFlag);
    EXPECT_GT(c.GetTargetPosition().z, 500.0f);
  }
  EXPECT_FALSE(SYP_CameraManager::IsWorldPaused());
  KI_Time::SetTimeScale(1.0f);
  if (locMadeTimer)
    KI_Time::Destroy();
}

TEST_F(CameraManagerTest, ACutsceneTakesTheViewOfTheManagersRtsCameraAndGivesItBack)
{
  SYP_CameraManager& m = MakeManager();
  SYP_ZavCamera& c = *m.GetCamera(0);
  EXPECT_EQ(ZAVP_ScriptCameraHooks::GetRtsCamera(), &c);
  c.SetPosition(KC_Vector3f(400.0f, 35.0f, 700.0f), false, false, false);
  const float locAngles[2] = {0.7f, -2.0f};
  c.SetOrientation(locAngles);
  {
    ZAVP_ScriptCamera locScript;
    locScript.Grab(false, true, false, true);
    EXPECT_NEAR(locScript.myPosition.x, 400.0f, 1e-3f);
    EXPECT_NEAR(locScript.myPosition.z, 700.0f, 1e-3f);
    EXPECT_FLOAT_EQ(locScript.myHeading, -2.0f);
    // Moved by the cutscene, then given back where it stood.
    c.SetPosition(KC_Vector3f(900.0f, 35.0f, 900.0f), false, false, false);
    locScript.Release();
    EXPECT_NEAR(c.GetTargetPosition().x, 400.0f, 1e-3f);
    EXPECT_NEAR(c.GetTargetPosition().z, 700.0f, 1e-3f);
    EXPECT_FLOAT_EQ(c.GetOrientation()[1], -2.0f);
  }
  // A destroyed manager leaves no camera behind for the next cutscene.
  myManager.reset();
  EXPECT_EQ(ZAVP_ScriptCameraHooks::GetRtsCamera(), nullptr);
}

// The HUD's direct-control camera: the manager switches to it and passes
// it the unit (no unit 42 exists here, so it follows none); the HUD's
// restore returns to the RTS camera.
TEST_F(CameraManagerTest, TheHudSwitchesToTheDirectCameraForAUnitAndBack)
{
  SYP_CameraManager& m = MakeManager();
  SYP_UIHandler locHud;
  locHud.SetCameraManager(&m);
  locHud.SetDirectControlCamera(42);
  ASSERT_EQ(m.GetCurrentCamera(), m.GetCamera(SYP_CameraManager::DIRECT_CONTROL_CAMERA));
  EXPECT_EQ(m.GetCurrentCamera()->GetFollowedUnit(), -1);
  locHud.RestoreLastCamera();
  EXPECT_EQ(m.GetCurrentCamera(), m.GetCamera(SYP_CameraManager::RTS_CAMERA));
  // Without a camera manager both do nothing.
  SYP_UIHandler locAlone;
  locAlone.SetDirectControlCamera(7);
  locAlone.RestoreLastCamera();
  EXPECT_EQ(m.GetCurrentCamera(), m.GetCamera(SYP_CameraManager::RTS_CAMERA));
}

// The player's direct-fire hooks show the aimed target's health on the
// direct-control camera while it is current, and on no other camera.
TEST_F(CameraManagerTest, ThePlayersAimShowsTheTargetHealthOnTheCurrentDirectCameraOnly)
{
  SYP_CameraManager::ourHooks.myCreateDirectControlCamera = nullptr;
  SYP_CameraManager& m = MakeManager();
  SYP_UIHandler locHud;
  locHud.SetCameraManager(&m);
  SYP_UIHandler* locOldHud = ZAVP_Root::ourUIHandler;
  ZAVP_Root::ourUIHandler = &locHud;
  SYP_TangibleUI::DirectFireHooks& h = SYP_PlayerTangibleUI::GetDirectFireHooks();
  SYP_DirectControlCamera* d =
    dynamic_cast<SYP_DirectControlCamera*>(m.GetCamera(SYP_CameraManager::DIRECT_CONTROL_CAMERA));
  ASSERT_NE(d, nullptr);
  // The RTS camera is current: nothing reaches the direct camera.
  EXPECT_FALSE(h.IsDirectControlCameraCurrent());
  h.SetTargetHealth(0.5f);
  EXPECT_FALSE(d->IsTargetHealthShown());
  locHud.SetDirectControlCamera(42);
  ASSERT_TRUE(h.IsDirectControlCameraCurrent());
  h.ClearTargetHealth();
  h.SetTargetHealth(0.75f);
  h.ShowAimPoints(KC_Vector3f(1.0f, 2.0f, 3.0f), KC_Vector3f(4.0f, 5.0f, 6.0f));
  EXPECT_TRUE(d->IsTargetHealthShown());
  EXPECT_FLOAT_EQ(d->GetTargetHealth(), 0.75f);
  h.ClearTargetHealth();
  EXPECT_FALSE(d->IsTargetHealthShown());
  EXPECT_FLOAT_EQ(d->GetTargetHealth(), 0.0f);
  ZAVP_Root::ourUIHandler = locOldHud;
}

// The HUD's cutscene lifts the current camera's height limit until it ends
// (the HUD here is not the process's, so only the camera's own flag counts).
TEST_F(CameraManagerTest, TheHudsCutsceneLiftsTheCurrentCamerasHeightLimitUntilItEnds)
{
  SYP_CameraManager& m = MakeManager();
  SYP_UIHandler locHud;
  locHud.SetCameraManager(&m);
  SYP_ZavCamera& c = *m.GetCurrentCamera();
  const float locHigh = c.GetMaxHeight() + 100.0f;
  locHud.BeginCutscene();
  EXPECT_TRUE(c.IsHeightUnlimited());
  c.SetPosition(KC_Vector3f(700.0f, locHigh, 700.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetPositionY(), locHigh);
  locHud.EndCutscene();
  EXPECT_FALSE(c.IsHeightUnlimited());
  c.SetPosition(KC_Vector3f(700.0f, locHigh, 700.0f), false, false, false);
  EXPECT_FLOAT_EQ(c.GetPositionY(), c.GetMaxHeight());
}
