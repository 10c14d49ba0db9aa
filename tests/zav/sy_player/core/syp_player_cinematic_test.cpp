// The client player's frame drives the cinematic camera: a key pressed for
// it adds a keyframe during the player's update.
#include "syp_player.h"

#include "../camera/syp_camerafixture.h"
#include "cinematic_testhost.h"
#include "kc_commandline.h"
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
  // Without a cinematic camera the frame runs as before.
  EXPECT_EQ(myPlayer->Update(true), 0);

  cintest::Host locHost;
  ZA3D_CinematicCamera locCamera;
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
