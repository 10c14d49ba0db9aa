// The client player's frame drives the cinematic camera: a key pressed for
// it adds a keyframe during the player's update.
#include "syp_player.h"
#include "syp_cinematics.h"
#include "syp_cameramanager.h"
#include "syp_zavcamera.h"
#include "syp_demostream.h"
#include "syco_bintagfile.h"
#include "kg_device.h"
#include "za3d_kmovieplayer.h"
#include "zavp_scriptcamera.h"

#include "../camera/syp_camerafixture.h"
#include "cinematic_testhost.h"
#include "kc_commandline.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "sy3d_console.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testsupport.h"
#include "kp_world.h"
#include "syp_physics.h"
#include "za3d_cinematiccamera.h"
#include "za3d_springmanager.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zavp_tangibleui.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
  struct MapAccess : SYCO_Map
  {
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  class PlayerCinematicTest : public syptest::CameraTest
  {
  protected:
    void SetUp() override
    {
      CameraTest::SetUp();
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      MapAccess::Set(&myMap);
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      // No GUI drawer here: the HUD controller is left out of the player.
      SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
      SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };
      SYP_Player::ourHooks.myHudUpdate = [] { return true; };
      SYP_Player::ourHooks.myScriptUpdate = [] { return true; };
    }
    void TearDown() override
    {
      myPlayer.reset();
      if (myOwnDirectoryFlag)
        SYCO_Directory::Destroy();
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      MapAccess::Set(nullptr);
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      KC_CommandLine::Destroy();
      CameraTest::TearDown();
    }
    SYP_Player* Create()
    {
      if (ZavpMakeGameDirectory(myDir.Path()))
        myOwnDirectoryFlag = true;
      const std::string locTypes = myDir.File("tangible.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, std::string(ZAVP_TANGIBLE_UI_TYPES)));
      const std::string locText = "INCLUDE " + locTypes + "\n" +
                                  syptest::CameraRecord(syptest::PlainValues(), myDir.File("camera.velmtype")) +
                                  std::string(ZAVP_TANGIBLE_UI_RECORD);
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata", locText);
      EXPECT_FALSE(locZek.empty());
      myPlayerData.reset(Zek::Create(locZek.c_str(), false));
      myPlayer.reset(SYP_Player::Create(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                        &myControls, &myGame, myPlayerData.get(), nullptr, nullptr, false, true,
                                        nullptr, false));
      return myPlayer.get();
    }

    bool myOwnDirectoryFlag = false;
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    std::unique_ptr<Zek> myPlayerData;
    std::unique_ptr<SYP_Player> myPlayer;
  };
}

TEST_F(PlayerCinematicTest, ThePlayersFrameUpdatesTheCinematicCamera)
{
  ASSERT_NE(Create(), nullptr);
  // Without a path the frame runs as before.
  EXPECT_EQ(myPlayer->Update(true), 0);

  // The player made the client's cinematic camera; the test's host stands
  // in for the client's answers so that it can press keys.
  ASSERT_NE(ZA3D_CinematicCamera::GetInstance(), nullptr);
  ZA3D_CinematicCamera& locCamera = *ZA3D_CinematicCamera::GetInstance();
  cintest::Host locHost;
  ZavTempDir locFolder;
  ASSERT_TRUE(locCamera.New(locFolder.File("client_1.campath").c_str()));
  locCamera.myWaitModeFlag = false;  // 2 s between added keys: a slot each
  const int locSlots = locCamera.mySlots.Count();
  locHost.Press(ZA3D_CinematicCamera::KEY_U);
  EXPECT_EQ(myPlayer->Update(true), 0);
  EXPECT_EQ(locCamera.mySlots.Count(), locSlots + 1);
  ASSERT_FALSE(locHost.myMessages.empty());
  EXPECT_EQ(locHost.myMessages.back(), "Added camera facing keyframe");
  // Also on frames that handle no input: the camera reads its keys itself.
  locHost.Release();
  locHost.Press(ZA3D_CinematicCamera::KEY_O);
  EXPECT_EQ(myPlayer->Update(false), 0);
  EXPECT_EQ(locCamera.mySlots.Count(), locSlots + 2);
  EXPECT_EQ(locHost.myMessages.back(), "Added forward looking keyframe");
}

namespace
{
  struct Blast
  {
    float myValues[7];
  };
  std::vector<Blast> locBlasts;
  std::vector<std::pair<std::string, int>> locScreenMessages;
}

// The client installs its own answers for the cinematic camera: a played
// path moves the client's camera (the renderer camera it writes and the RTS
// camera's placement), its explosions reach the player's explosion event
// and its messages the player's screen messages.
TEST_F(PlayerCinematicTest, APlayedPathMovesTheClientsCamera)
{
  locBlasts.clear();
  locScreenMessages.clear();
  SYP_Player::ourHooks.myApplyExplosion = [](SYP_Player&, const KC_Vector3f& p, float r, float s, float f, float d) {
    locBlasts.push_back(Blast{{p.x, p.y, p.z, r, s, f, d}});
    return true;
  };
  SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int aType, float aSeconds) {
    locScreenMessages.emplace_back(aText, aType);
    EXPECT_EQ(aSeconds, 10.0f);
  };
  ASSERT_NE(Create(), nullptr);
  ASSERT_NE(myPlayer->GetCamera(), nullptr);
  ASSERT_TRUE(myPlayer->GetCamera()->HasCurrentCamera());
  ZA3D_CinematicCamera* locCamera = ZA3D_CinematicCamera::GetInstance();
  ASSERT_NE(locCamera, nullptr);
  EXPECT_NE(dynamic_cast<SYP_CinematicHost*>(&ZA3D_CinematicHost::Get()), nullptr);

  // Two positions 2 s apart, one look target, 60 degrees of field of view
  // and an explosion at the start.
  ZavTempDir locFolder;
  const std::string locFile = locFolder.File("client_1.campath");
  ASSERT_TRUE(SycoWriteTextFile(locFile, "<campath>\n<splinetype value=0 />\n<loopreplay value=0 />\n"
                                         "<campos x=0 y=50 z=0 />\n<lookat x=200 y=50 z=100 />\n"
                                         "<setfov fov=60.00 />\n"
                                         "<explosion x=1 y=2 z=3 forestdestroyradius=7 explosionforce=6 radius=4 "
                                         "strength=5 />\n"
                                         "\n<wait time=2.00 />\n<campos x=200 y=50 z=0 />\n</campath>\n"));
  ASSERT_TRUE(locCamera->Load(locFile.c_str()));
  locCamera->Play(false);
  KI_Time::ourCurrentTime = 200.0f;
  SetFrame(1.0f);
  EXPECT_EQ(myPlayer->Update(true), 0);
  ASSERT_TRUE(locCamera->myPlayingFlag);
  ASSERT_NEAR(locCamera->myCurrentTime, 1.0f, 1e-6f);

  // Halfway between the two keys (Catmull-Rom with the end keys doubled)
  // lies (100, 50, 0); the look goes to (200, 50, 100): 45 degrees right.
  const KC_Matrix44& m = myRenderCamera.myMatrix;
  EXPECT_NEAR(m(3, 0), 100.0f, 1e-3f);
  EXPECT_NEAR(m(3, 1), 50.0f, 1e-3f);
  EXPECT_NEAR(m(3, 2), 0.0f, 1e-3f);
  const float a = 0.70710678f;
  const float locRows[3][3] = {{a, 0, -a}, {0, 1, 0}, {a, 0, a}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(m(r, c), locRows[r][c], 1e-4f) << r << "," << c;
  EXPECT_NEAR(myRenderCamera.myFov, 60.0f * 3.1415927f / 180.0f, 1e-4f);
  // The client camera's own placement follows within its limits (pitch
  // range, map bounds): heading 45 degrees.
  const SYP_ZavCamera* locClient = myPlayer->GetCamera()->GetCurrentCamera();
  EXPECT_NEAR(locClient->GetOrientation()[1], 0.78539816f, 1e-4f);

  ASSERT_EQ(locBlasts.size(), 1u);
  const float locBlast[7] = {1, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(locBlasts[0].myValues[i], locBlast[i]) << i;

  // The camera's messages are the client's 10-second type-8 messages; the
  // host reads the camera back from what was drawn.
  SYP_CinematicHost& locHost = *dynamic_cast<SYP_CinematicHost*>(&ZA3D_CinematicHost::Get());
  locHost.PostScreenMessage("Cam path saved");
  ASSERT_FALSE(locScreenMessages.empty());
  EXPECT_EQ(locScreenMessages.back(), std::make_pair(std::string("Cam path saved"), 8));
  KC_Vector3f locPosition, locForward;
  float locFov = 0.0f;
  ASSERT_TRUE(locHost.GetCamera(&locPosition, &locForward, &locFov));
  EXPECT_NEAR(locPosition.x, 100.0f, 1e-3f);
  EXPECT_NEAR(locForward.x, a, 1e-4f);
  // No unit with that id: the path's unit points fall back.
  EXPECT_FALSE(locHost.GetUnitPosition(5, &locPosition));
  EXPECT_EQ(locHost.GetSelectedUnitCount(), 0);

  // The player takes its cinematics with it.
  myPlayer.reset();
  EXPECT_EQ(ZA3D_CinematicCamera::GetInstance(), nullptr);
  EXPECT_EQ(dynamic_cast<SYP_CinematicHost*>(&ZA3D_CinematicHost::Get()), nullptr);
}

// The presentation player's answers from the client: its script camera
// taken with bars and handed-over view, placed, given its aspect and bars,
// and let go again.
TEST_F(PlayerCinematicTest, ThePresentationPlayerDrivesTheClientsScriptCamera)
{
  ASSERT_NE(Create(), nullptr);
  SYP_MoviePlayerHost* locHost = dynamic_cast<SYP_MoviePlayerHost*>(&ZA3D_KMoviePlayer::GetHost());
  ASSERT_NE(locHost, nullptr);
  ASSERT_NE(SYP_Cinematics::GetInstance(), nullptr);
  EXPECT_FALSE(SYP_Cinematics::GetInstance()->GetMoviePlayer().IsPlaying());
  EXPECT_FALSE(locHost->HasScriptCamera());
  {
    ZAVP_ScriptCamera locCamera;
    ASSERT_TRUE(locHost->HasScriptCamera());
    EXPECT_EQ(locHost->GetScriptCamera(), &locCamera);
    locHost->TakeScriptCamera();
    EXPECT_TRUE(locCamera.myActive);
    EXPECT_TRUE(locCamera.IsEnabled());
    EXPECT_TRUE(locCamera.IsHandedOver());
    EXPECT_TRUE(locCamera.AreBordersOn());
    locHost->SetScriptCameraWidescreen(0.0f);
    EXPECT_FALSE(locCamera.AreBordersOn());
    locHost->SetScriptCameraWidescreen(1.0f);
    EXPECT_TRUE(locCamera.AreBordersOn());
    locHost->SetScriptCameraAspect(2.35f);
    EXPECT_EQ(locCamera.myAspectRatio, 2.35f);
    // Looking from (1, 2, 3) along +z, 60 degrees wide, banked 0.25.
    locHost->SetScriptCameraView(60.0f, KC_Vector3f(1, 2, 3), KC_Vector3f(1, 2, 13), 0.25f);
    EXPECT_EQ(locCamera.myPosition.x, 1.0f);
    EXPECT_EQ(locCamera.myPosition.y, 2.0f);
    EXPECT_EQ(locCamera.myPosition.z, 3.0f);
    EXPECT_NEAR(locCamera.myFov, 60.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(locCamera.myHeading, 0.0f, 1e-6f);
    EXPECT_NEAR(locCamera.myPitch, 0.0f, 1e-6f);
    EXPECT_EQ(locCamera.myBank, 0.25f);
    locHost->ReleaseScriptCamera();
    EXPECT_FALSE(locCamera.myActive);
  }
  // Without a music track playing the client names none.
  EXPECT_STREQ(locHost->GetMusicTrack().GetString(), "");
}

// A replay read by the client starts a loaded path when the replay's start
// plus the path's demo offset falls in the frame; a stream being recorded
// is no replay, nor one opened and not yet read, nor one that has ended.
TEST_F(PlayerCinematicTest, AReplayThatPlaysStartsThePathAtItsDemoOffset)
{
  ASSERT_NE(Create(), nullptr);
  ZA3D_CinematicCamera& locCamera = *ZA3D_CinematicCamera::GetInstance();
  SYP_CinematicHost& locHost = SYP_Cinematics::GetInstance()->GetCinematicHost();
  ASSERT_EQ(&ZA3D_CinematicHost::Get(), &locHost);
  float locStart = -1.0f;
  EXPECT_FALSE(locHost.IsReplayPlaying(&locStart));

  ZavTempDir locFolder;
  SYP_DemoStream locRecording(SYP_DemoStream::STREAM_EVENTS);
  ASSERT_TRUE(locRecording.Open(locFolder.File("rec.zavdemo").c_str(), SYP_DemoStream::STREAM_EVENTS));
  EXPECT_FALSE(locHost.IsReplayPlaying(&locStart));

  // A replay from the independent writer.
  const std::string locReplayFile = locFolder.File("w.zavdemo");
  std::string locOut;
  ASSERT_TRUE(SycoRunPython("../../tools/replay_check.py", "write '" + locReplayFile + "'", &locOut)) << locOut;
  SYCO_BinTagFile locFile;
  locFile.SetFileName(locReplayFile.c_str());
  ASSERT_TRUE(locFile.Open(0, -1));
  SYP_DemoStream locReplay(SYP_DemoStream::STREAM_EVENTS);
  ASSERT_TRUE(locReplay.OpenForReading(locFile));
  EXPECT_FALSE(locHost.IsReplayPlaying(&locStart));
  KI_Time::ourCurrentTime = 300.0f;
  ASSERT_TRUE(locReplay.GetNext(300.0f));
  locReplay.EventDone();
  ASSERT_TRUE(locHost.IsReplayPlaying(&locStart));
  EXPECT_EQ(locStart, 300.0f);

  // The path starts 5 s into the replay: at 305, not a frame before.
  const std::string locPath = locFolder.File("replay_1.campath");
  ASSERT_TRUE(SycoWriteTextFile(locPath, "<campath>\n<splinetype value=0 />\n<loopreplay value=0 />\n"
                                         "<demooffset time=5.000000 />\n<campos x=0 y=50 z=0 />\n"
                                         "<lookat x=0 y=50 z=100 />\n<wait time=2.00 />\n"
                                         "<campos x=10 y=50 z=0 />\n</campath>\n"));
  ASSERT_TRUE(locCamera.Load(locPath.c_str()));
  ASSERT_TRUE(locCamera.myInteractiveFlag);
  const float locFrames[] = {303.0f, 304.0f, 304.99f};
  for (float locNow : locFrames)
  {
    KI_Time::ourCurrentTime = locNow;
    locCamera.Update();
    EXPECT_FALSE(locCamera.myPlayingFlag) << locNow;
  }
  KI_Time::ourCurrentTime = 305.0f;
  locCamera.Update();
  EXPECT_TRUE(locCamera.myPlayingFlag);

  // Read to its end, the replay no longer plays.
  for (int i = 0; i < 1000 && locReplay.GetNext(1e6f); ++i)
    locReplay.EventDone();
  EXPECT_FALSE(locHost.IsReplayPlaying(&locStart));
}

namespace
{
  // The pointer the ray goes through: a position on the screen (0..1) and
  // the left button.
  class Pointer : public KG_Device
  {
  public:
    void Draw() override {}
    unsigned GetNumButtons() const override { return 2; }
    bool IsButtonDown(unsigned anIndex) const override { return anIndex == 0 && myPressed; }
    bool WasButtonPressed(unsigned anIndex) const override { return anIndex == 0 && myPressed; }
    bool WasButtonReleased(unsigned) const override { return false; }
    int GetWheel() const override { return 0; }
    float GetX() const override { return myX; }
    float GetY() const override { return myY; }
    void ShowToolTip(const KC_LocChar*) override {}
    void HideToolTip() override {}
    KG_InfoTip* GetInfoTip() override { return nullptr; }
    void Update() override {}

    float myX = 0.0f, myY = 0.0f;
    bool myPressed = false;
  };
  std::vector<std::pair<float, float>> locAskedPoints;
}

// Edit-mode picking: the ray runs from the drawn camera through the pointer
// for the length asked, with the pointer's left button.
TEST_F(PlayerCinematicTest, TheMouseRayRunsFromTheCameraThroughThePointer)
{
  ASSERT_NE(Create(), nullptr);
  SYP_CinematicHost& locHost = SYP_Cinematics::GetInstance()->GetCinematicHost();
  KC_Vector3f locStart, locEnd;
  bool locPressed = true;
  // Neither cursor nor pointer: no ray.
  EXPECT_FALSE(locHost.GetMouseRay(1500.0f, &locStart, &locEnd, &locPressed));

  Pointer locPointer;
  locPointer.myX = 0.25f;
  locPointer.myY = 0.75f;
  locHost.SetPointer(&locPointer);
  // No view to turn the screen point into a direction: no ray either.
  EXPECT_FALSE(locHost.GetMouseRay(1500.0f, &locStart, &locEnd, &locPressed));

  // The view's direction through the point (3, 0, 4) / 5.
  locAskedPoints.clear();
  SYP_CameraManager::ourHooks.myScreenToWorldDirection = [](float x, float y, KC_Vector3f& anOut) {
    locAskedPoints.emplace_back(x, y);
    anOut = KC_Vector3f(0.6f, 0.0f, 0.8f);
    return true;
  };
  myRenderCamera.myMatrix(3, 0) = 10.0f;
  myRenderCamera.myMatrix(3, 1) = 20.0f;
  myRenderCamera.myMatrix(3, 2) = 30.0f;
  ASSERT_TRUE(locHost.GetMouseRay(1500.0f, &locStart, &locEnd, &locPressed));
  ASSERT_EQ(locAskedPoints.size(), 1u);
  EXPECT_EQ(locAskedPoints[0], std::make_pair(0.25f, 0.75f));
  EXPECT_FALSE(locPressed);
  EXPECT_NEAR(locStart.x, 10.0f, 1e-4f);
  EXPECT_NEAR(locStart.y, 20.0f, 1e-4f);
  EXPECT_NEAR(locStart.z, 30.0f, 1e-4f);
  EXPECT_NEAR(locEnd.x, 10.0f + 900.0f, 1e-2f);
  EXPECT_NEAR(locEnd.y, 20.0f, 1e-2f);
  EXPECT_NEAR(locEnd.z, 30.0f + 1200.0f, 1e-2f);
  locPointer.myPressed = true;
  ASSERT_TRUE(locHost.GetMouseRay(100.0f, &locStart, &locEnd, &locPressed));
  EXPECT_TRUE(locPressed);
  EXPECT_NEAR(locEnd.z, 30.0f + 80.0f, 1e-3f);
  locHost.SetPointer(nullptr);
}

namespace
{
  // The input layer with one keyboard (no key down), as the client has it.
  class KeyboardInput : public KI_Input
  {
  public:
    static void Make()
    {
      KeyboardInput* locInput = new KeyboardInput();
      locInput->AddDevice(new KI_InputDevice(KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS,
                                             KI_Input::NUM_SCAN_CODES));
      Install(locInput);
    }
  };
}

// In edit mode a click selects the last slot whose point lies on the ray
// through the pointer, shown as the client's screen message.
TEST_F(PlayerCinematicTest, AClickInEditModeSelectsTheSlotUnderThePointer)
{
  locScreenMessages.clear();
  SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int aType, float) {
    locScreenMessages.emplace_back(aText, aType);
  };
  ASSERT_NE(Create(), nullptr);
  KeyboardInput::Make();
  ZA3D_CinematicCamera& locCamera = *ZA3D_CinematicCamera::GetInstance();
  SYP_CinematicHost& locHost = SYP_Cinematics::GetInstance()->GetCinematicHost();
  ZavTempDir locFolder;
  const std::string locPath = locFolder.File("pick_1.campath");
  // Slot 0 off the ray, slot 1 on it, 300 units ahead of the camera.
  ASSERT_TRUE(SycoWriteTextFile(locPath, "<campath>\n<splinetype value=0 />\n<loopreplay value=0 />\n"
                                         "<campos x=100 y=50 z=100 />\n<lookat x=0 y=50 z=1000 />\n"
                                         "<wait time=2.00 />\n<campos x=0 y=50 z=300 />\n</campath>\n"));
  ASSERT_TRUE(locCamera.Load(locPath.c_str()));
  ASSERT_EQ(locCamera.mySlots.Count(), 2);
  locCamera.myEditFlag = true;
  myRenderCamera.myMatrix(3, 0) = 0.0f;
  myRenderCamera.myMatrix(3, 1) = 50.0f;
  myRenderCamera.myMatrix(3, 2) = 0.0f;
  SYP_CameraManager::ourHooks.myScreenToWorldDirection = [](float, float, KC_Vector3f& anOut) {
    anOut = KC_Vector3f(0.0f, 0.0f, 1.0f);
    return true;
  };
  Pointer locPointer;
  locPointer.myX = locPointer.myY = 0.5f;
  locHost.SetPointer(&locPointer);

  // Hovering only.
  locCamera.Update();
  EXPECT_EQ(locCamera.myHoveredSlot, 1u);
  EXPECT_NE(locCamera.mySelectedSlot, 1u);
  // The click.
  locPointer.myPressed = true;
  locCamera.Update();
  EXPECT_EQ(locCamera.mySelectedSlot, 1u);
  ASSERT_FALSE(locScreenMessages.empty());
  EXPECT_EQ(locScreenMessages.back(), std::make_pair(std::string("Switched to keyframe 1"), 8));
  locHost.SetPointer(nullptr);
  KI_Input::Destroy();
}
