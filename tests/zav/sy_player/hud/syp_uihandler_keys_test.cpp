// The HUD controller's camera, voice, disband and spawn-position keys: a
// camera flight takes only its ending keys, the landing-zone key moves the
// camera only once a drop zone is set (or in a replay), push-to-talk reaches
// the voice client only while it is connected, and the spawn-position key
// opens and closes the mega map's drop-zone placement; the camera focus,
// support-weapon and explicit-point calls reach the game with their values.
#include "syp_uihandler_kit.h"

#include <string>
#include <vector>

using namespace hudtest;

namespace
{
  class SYP_UIHandlerKeysTest : public HudKit
  {
  };
}

TEST_F(SYP_UIHandlerKeysTest, ACameraFlightEndsOnItsKeysAndTakesNoOtherInput)
{
  myLink.myFlightFlag = true;
  const char* const locEnding[] = {"CLOSE_OR_SKIP", "CAMERA_TO_LZ", "CONTROL_LEFT",
                                   "CONTROL_RIGHT", "CONTROL_FORWARD", "CONTROL_BACK"};
  for (const char* locKey : locEnding)
  {
    myLink.myFlightEnds.clear();
    Press(locKey);
    Frame();
    ASSERT_EQ(myLink.myFlightEnds.size(), 1u) << locKey;
    EXPECT_FLOAT_EQ(myLink.myFlightEnds[0], 0.2f) << locKey;
  }
  // During the flight the mega map, disband and landing-zone keys do nothing.
  myLink.myFlightEnds.clear();
  hud.SetHasSetDZFlag(true);
  myLink.myHasLandingZone = true;
  Press("TOGGLE_MEGAMAP");
  Press("DISBAND_UNIT");
  Frame();
  EXPECT_TRUE(myLink.myFlightEnds.empty());
  EXPECT_FALSE(hud.IsMegaMapOpen());
  EXPECT_EQ(myLink.myDisbands, 0);
  EXPECT_TRUE(myLink.myCameraMoves.empty());
  // Without a flight the same keys act.
  myLink.myFlightFlag = false;
  Press("DISBAND_UNIT");
  Frame();
  EXPECT_EQ(myLink.myDisbands, 1);
}

TEST_F(SYP_UIHandlerKeysTest, TheLandingZoneKeyMovesTheCameraInOneAndAHalfSecondsOnceADropZoneIsSet)
{
  myLink.myHasLandingZone = true;
  myLink.myLandingZone = KC_Vector3f(120.0f, 0.0f, -40.0f);
  struct Case
  {
    const char* myName;
    bool myDropZoneSet, myReplay, mySpectator, myMegaMap, myHasZone;
    bool myMoves;
  };
  const Case locCases[] = {
    {"no drop zone yet", false, false, false, false, true, false},
    {"drop zone set", true, false, false, false, true, true},
    {"replay without a drop zone", false, true, false, false, true, true},
    {"spectator", true, false, true, false, true, false},
    {"mega map open", true, false, false, true, true, false},
    {"no landing zone", true, false, false, false, false, false},
  };
  for (const Case& c : locCases)
  {
    myLink.myCameraMoves.clear();
    myLink.myCameraTargets.clear();
    hud.SetHasSetDZFlag(c.myDropZoneSet);
    myLink.myReplayFlag = c.myReplay;
    myLink.mySpectatorFlag = c.mySpectator;
    myLink.myHasLandingZone = c.myHasZone;
    hud.SetMegaMapOpen(c.myMegaMap, false);
    Press("CAMERA_TO_LZ");
    Frame();
    ASSERT_EQ(myLink.myCameraMoves.size(), c.myMoves ? 1u : 0u) << c.myName;
    if (c.myMoves)
    {
      EXPECT_FLOAT_EQ(myLink.myCameraMoves[0], 1.5f) << c.myName;
      EXPECT_FLOAT_EQ(myLink.myCameraTargets[0].x, 120.0f) << c.myName;
      EXPECT_FLOAT_EQ(myLink.myCameraTargets[0].z, -40.0f) << c.myName;
    }
  }
  // The unit-group swap needs only the mega map closed.
  hud.SetMegaMapOpen(false, false);
  myLink.mySpectatorFlag = false;
  Press("CAMERA_SWAP_UNITGROUP");
  Frame();
  EXPECT_EQ(myLink.myCameraSwaps, 1);
}

TEST_F(SYP_UIHandlerKeysTest, PushToTalkFollowsTheTalkButtonOnlyWhileTheVoiceClientIsConnected)
{
  Press("VOIP_TALKBUTTON");
  Frame();
  EXPECT_FALSE(hud.IsPushToTalk());
  EXPECT_TRUE(myLink.myTalkStates.empty());

  myLink.myVoiceFlag = true;
  Press("VOIP_TALKBUTTON");
  Frame();
  Hold("VOIP_TALKBUTTON");
  Frame();
  Frame();
  // Each frame's page switch gives the voice client the flag its input
  // step read: pressed, held, then up.
  EXPECT_EQ(myLink.myTalkStates, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(hud.IsPushToTalk());
}

TEST_F(SYP_UIHandlerKeysTest, TheSpawnPositionKeyOpensAndClosesTheDropZonePlacement)
{
  // Multiplayer, spawning allowed: the placement opens, and closes again
  // only once a drop zone is set; a single-player game closes it at once.
  f.myGame.SetSinglePlayer(false);
  Press("SET_SPAWN_POSITION");
  Frame();
  EXPECT_TRUE(myLink.myPlacingFlag);
  EXPECT_TRUE(hud.IsMegaMapOpen());
  Press("SET_SPAWN_POSITION");
  Frame();
  EXPECT_TRUE(myLink.myPlacingFlag);
  EXPECT_TRUE(hud.IsMegaMapOpen());
  hud.SetHasSetDZFlag(true);
  Press("SET_SPAWN_POSITION");
  Frame();
  EXPECT_FALSE(myLink.myPlacingFlag);
  EXPECT_FALSE(hud.IsMegaMapOpen());
  hud.SetHasSetDZFlag(false);
  f.myGame.SetSinglePlayer(true);
  Press("SET_SPAWN_POSITION");
  Frame();
  Press("SET_SPAWN_POSITION");
  Frame();
  EXPECT_FALSE(myLink.myPlacingFlag);
  EXPECT_FALSE(hud.IsMegaMapOpen());

  struct Case
  {
    const char* myName;
    bool myReplay, mySpawnWait, myPreGame, mySpectator, mySummary;
    bool myOpens;
  };
  const Case locCases[] = {
    {"replay", true, false, false, false, false, false},
    {"waiting for a spawn", false, true, false, false, false, false},
    {"waiting, pre-game drop zone", false, true, true, false, false, true},
    {"spectator", false, false, false, true, false, false},
    {"summary shown", false, false, false, false, true, false},
  };
  for (const Case& c : locCases)
  {
    myLink.myPlacingFlag = false;
    hud.SetMegaMapOpen(false, false);
    myLink.myReplayFlag = c.myReplay;
    myLink.mySpawnWaitFlag = c.mySpawnWait;
    hud.SetPreGameDropZone(c.myPreGame);
    myLink.mySpectatorFlag = c.mySpectator;
    if (c.mySummary)
      Activate({"Summary"});
    Press("SET_SPAWN_POSITION");
    Frame();
    EXPECT_EQ(myLink.myPlacingFlag, c.myOpens) << c.myName;
    EXPECT_EQ(hud.IsMegaMapOpen(), c.myOpens) << c.myName;
    if (c.mySummary)
      myManager->DeactivateGui(int(KC_Adler32Hash("Summary")));
  }
}

TEST_F(SYP_UIHandlerKeysTest, FocusLooksAtTheSquadsLeaderAndSupportWeaponsReachTheGameWithTheChosenIndex)
{
  // Squad 2: units 20, 21, 22 at x 50, z 100, 102, 104.
  SYP_PredefinedSquad* locSquad = Squad(2, "soldier", 3, 50.0f);
  ASSERT_NE(locSquad, nullptr);
  ASSERT_NE(locSquad->GetLeader(), nullptr);
  const int locLeader = locSquad->GetLeader()->GetUnitId();
  ASSERT_GE(locLeader, 20);
  ASSERT_LE(locLeader, 22);
  hud.FocusUnit(22);
  hud.FocusUnit(999);
  ASSERT_EQ(myLink.myLookAts.size(), 1u);
  EXPECT_FLOAT_EQ(myLink.myLookAts[0].x, 50.0f);
  EXPECT_FLOAT_EQ(myLink.myLookAts[0].z, 100.0f + 2.0f * float(locLeader - 20));

  // Choosing weapon 3: the mode, action 10, and the report and use carry 3.
  f.myGame.ClearCalls();
  hud.SelectSupportWeapon(3);
  EXPECT_TRUE(hud.IsSupportWeaponMode());
  EXPECT_EQ(hud.GetSupportWeaponIndex(), 3);
  EXPECT_EQ(Events(), std::vector<std::string>{"PlayerEvent 3 10"});
  hud.ReportSupportWeapon();
  const float locValues[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  hud.FireSupportWeapon(locValues);
  EXPECT_EQ(myLink.myReports, std::vector<int>{3});
  EXPECT_EQ(myLink.myUses, std::vector<int>{3});
  EXPECT_EQ(myLink.myUseValues, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}));

  // An explicit point goes to the game and ends the order mode with its menus.
  Activate({"TacticalAids", "Reinforcements_Menu"});
  hud.StartOrderMode(1);
  hud.SendExplicitPoint(KC_Vector3f(7.0f, 0.0f, 9.0f));
  ASSERT_EQ(myLink.myExplicitPoints.size(), 1u);
  EXPECT_FLOAT_EQ(myLink.myExplicitPoints[0].x, 7.0f);
  EXPECT_FLOAT_EQ(myLink.myExplicitPoints[0].z, 9.0f);
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_FALSE(Active("TacticalAids"));
  EXPECT_FALSE(Active("Reinforcements_Menu"));
}
