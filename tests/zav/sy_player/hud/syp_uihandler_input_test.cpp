// The HUD controller's frame: order keys and the pages an order leaves
// usable, the Ctrl+Alt+Delete guard, the score sheet, the page switch of
// each game state (the assault summary outside an assault falls back to the
// combat pages), a one-shot order mode, a replay keeping the mode, and the
// cutscene entry points.
#include "kc_assert.h"
#include "syp_uihandler_kit.h"
#include "kg_button.h"
#include "kg_textlabel.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "zavp_benchmarkguihandler.h"
#include "syco_recordinggame.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_request.h"
#include "zavp_request.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace hudtest;

namespace
{
  std::vector<std::string> ourAsserts;
  void RecordAssert(const char*, int, const char* anExpression)
  {
    ourAsserts.push_back(anExpression);
  }

  class SYP_UIHandlerInputTest : public HudKit
  {
  };

  const char* const ourOrderPages[] = {"OrderPalette", "MiniMap", "MessageBox", "Combat", "Reinforcements_Menu",
                                       "TacticalAids"};
}

TEST_F(SYP_UIHandlerInputTest, AttackWithAnEligibleSquadLeavesSixPagesUsableAndEndsOnRelease)
{
  Activate({"Combat", "MiniMap", "MessageBox", "OrderPalette", "Reinforcements_Menu", "TacticalAids",
            "Singleplayer_Timer", "GameChat", "ObjectiveBrowser"});
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 2, 100.0f);
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));

  // No squad of the selection may force fire: the key starts nothing.
  Press("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  Release("ATTACK");
  Frame();

  myLink.myForceFireFlag = true;
  Press("ATTACK");
  hud.Update();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_ATTACK);
  EXPECT_TRUE(hud.IsOrderKeyWaiting());
  for (const char* p : {"Combat", "MiniMap", "MessageBox", "OrderPalette", "Reinforcements_Menu", "TacticalAids",
                        "Singleplayer_Timer", "GameChat", "ObjectiveBrowser"})
  {
    const bool locUsable = std::find_if(std::begin(ourOrderPages), std::end(ourOrderPages), [p](const char* o) {
                             return std::string(o) == p;
                           }) != std::end(ourOrderPages);
    EXPECT_EQ(Blocked(p), !locUsable) << p;
  }
  hud.UpdateGuiSwitch();
  ClearActions();
  Hold("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_ATTACK);

  Release("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_FALSE(hud.IsOrderKeyWaiting());
  for (const char* p : {"Singleplayer_Timer", "GameChat", "ObjectiveBrowser"})
    EXPECT_FALSE(Blocked(p)) << p;
}

TEST_F(SYP_UIHandlerInputTest, CtrlAltDeleteDownOrJustReleasedSkipsTheWholeStep)
{
  struct Case
  {
    bool myCtrl, myAlt, myDelete;
    bool myReleasedFlag;  // the keys went up this frame instead of being held
    bool mySkipped;
  };
  const Case locCases[] = {
    {true, true, true, false, true},  {true, true, true, true, true},    {true, true, false, false, false},
    {false, true, true, false, false}, {true, false, true, false, false},
  };
  myLink.myForceFireFlag = true;
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  for (const Case& c : locCases)
  {
    const int locKeys[] = {KI_Input::KEY_CTRL, KI_Input::KEY_ALT, SYP_UIHandler::KEY_DELETE};
    const bool locOn[] = {c.myCtrl, c.myAlt, c.myDelete};
    for (int k = 0; k < 3; ++k)
    {
      myKeyboard.myButtons[locKeys[k]].myIsDown = locOn[k] && !c.myReleasedFlag;
      myKeyboard.myButtons[locKeys[k]].myWasDown = locOn[k] && c.myReleasedFlag;
    }
    hud.SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
    const int locBefore = hud.GetCompletedInputSteps();
    Press("ATTACK");
    Press("TOGGLE_GUI_DRAWING");
    const bool locShown = hud.IsHudShown();
    Frame();
    const bool locSkipped = hud.GetCompletedInputSteps() == locBefore;
    EXPECT_EQ(locSkipped, c.mySkipped) << c.myCtrl << c.myAlt << c.myDelete << c.myReleasedFlag;
    EXPECT_EQ(hud.GetOrderMode() == SYP_UIHandler::ORDERMODE_NONE, c.mySkipped);
    EXPECT_EQ(hud.IsHudShown() == locShown, c.mySkipped);
    Release("ATTACK");
    Frame();
  }
}

TEST_F(SYP_UIHandlerInputTest, TheScoreSheetShowsWhileHeldInMultiplayerOnly)
{
  f.myGame.SetSinglePlayer(true);
  Hold("SHOW_SCORE");
  Frame();
  EXPECT_TRUE(hud.IsScoreSheetHeld());
  EXPECT_FALSE(Active("ScoreSheet"));

  f.myGame.SetSinglePlayer(false);
  Hold("SHOW_SCORE");
  Frame();
  EXPECT_TRUE(Active("ScoreSheet"));
  Frame();
  EXPECT_FALSE(Active("ScoreSheet"));

  // Forced by the game: shown without the key, also over the end pages.
  hud.SetScoreSheetForced(true);
  Frame();
  EXPECT_TRUE(Active("ScoreSheet"));
  hud.SetScoreSheetForced(false);
  Activate({"GameEnd"});
  Hold("SHOW_SCORE");
  Frame();
  EXPECT_FALSE(hud.IsScoreSheetHeld());
  EXPECT_FALSE(Active("ScoreSheet"));
}

TEST_F(SYP_UIHandlerInputTest, TheAssaultSummaryOutsideAnAssaultBecomesTheCombatPagesNextFrame)
{
  ourAsserts.clear();
  const KC_AssertTestHook locOld = KC_GetAssertTestHook();
  KC_SetAssertTestHook(RecordAssert);
  hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_ASSAULTSUMMARY);
  EXPECT_TRUE(hud.UpdateGuiSwitch());
  KC_SetAssertTestHook(locOld);
  EXPECT_FALSE(Active("Summary"));
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_COMBAT);
  ASSERT_EQ(ourAsserts.size(), 1u);
  EXPECT_EQ(ourAsserts[0], "0 && \"SWITCHTOGUI_ASSAULTSUMMARY called in non-assault mode\"");
  hud.UpdateGuiSwitch();
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
  EXPECT_TRUE(Active("Combat"));
  EXPECT_TRUE(Active("MessageBox"));

  myLink.myGameMode = 1;
  hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_ASSAULTSUMMARY);
  hud.UpdateGuiSwitch();
  EXPECT_TRUE(Active("Summary"));
  EXPECT_TRUE(Active("GameChat"));
  EXPECT_FALSE(Active("Combat"));
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
}

TEST_F(SYP_UIHandlerInputTest, EachSwitchCodeShowsItsPageSet)
{
  struct Case
  {
    int myCode;
    bool mySinglePlayerFlag;
    std::vector<const char*> myActive;
    std::vector<const char*> myInactive;
  };
  const std::vector<Case> locCases = {
    {SYP_UIHandler::SWITCHTOGUI_COMBAT, true, {"Combat", "MiniMap", "MessageBox", "Singleplayer_Timer"},
     {"GameChat", "ReplayControl"}},
    {SYP_UIHandler::SWITCHTOGUI_GAMEEND, false, {"GameEnd", "GameChat", "GameEvents"}, {"Combat", "MissionEnd"}},
    {SYP_UIHandler::SWITCHTOGUI_GAMEEND, true, {"MissionEnd"}, {"Combat", "GameEnd"}},
    {SYP_UIHandler::SWITCHTOGUI_GAMEENDCAMERAFREEDOM, true, {"GameEndCameraFreedom"}, {"Combat"}},
    {SYP_UIHandler::SWITCHTOGUI_MESSAGEBOX, true, {"MessageBox"}, {"Combat", "MiniMap"}},
    {SYP_UIHandler::SWITCHTOGUI_SELECTTEAM, false, {"SelectTeam", "GameChat"}, {"Combat"}},
    {SYP_UIHandler::SWITCHTOGUI_SELECTROLE, false, {"SelectRole", "GameChat"}, {"Combat"}},
    {SYP_UIHandler::SWITCHTOGUI_REINFORCEMENTS, true, {"Combat", "Reinforcements_Menu"}, {"TacticalAids", "Team"}},
    {SYP_UIHandler::SWITCHTOGUI_CLOSEREINFORCEMENTS, true, {"Combat", "TacticalAids"}, {"Reinforcements_Menu"}},
    {SYP_UIHandler::SWITCHTOGUI_TEAM, true, {"Combat", "Team"}, {"Reinforcements_Menu"}},
    {SYP_UIHandler::SWITCHTOGUI_CLOSETEAM, true, {"Combat", "Reinforcements_Menu"}, {"Team"}},
    {SYP_UIHandler::SWITCHTOGUI_INGAMEMENU, true, {"Ingame_Main"}, {"Combat", "MessageBox"}},
  };
  for (const Case& c : locCases)
  {
    myManager->DeactivateAllGuis();
    Activate({"Combat", "Reinforcements_Menu", "TacticalAids", "Team"});
    f.myGame.SetSinglePlayer(c.mySinglePlayerFlag);
    f.myGame.ClearCalls();
    hud.RequestGuiSwitch(c.myCode);
    EXPECT_TRUE(hud.UpdateGuiSwitch());
    EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE) << c.myCode;
    for (const char* p : c.myActive)
      EXPECT_TRUE(Active(p)) << c.myCode << " " << p;
    for (const char* p : c.myInactive)
      EXPECT_FALSE(Active(p)) << c.myCode << " " << p;
    const std::vector<std::string> locEvents = Events();
    if (c.myCode == SYP_UIHandler::SWITCHTOGUI_REINFORCEMENTS)
      EXPECT_EQ(locEvents, std::vector<std::string>{"PlayerEvent 3 2"});
    else
      EXPECT_TRUE(locEvents.empty()) << c.myCode;
    EXPECT_EQ(hud.IsHudShutDown(), c.myCode == SYP_UIHandler::SWITCHTOGUI_INGAMEMENU) << c.myCode;
  }
  // The summary screen keeps the reinforcement and team pages away.
  myManager->DeactivateAllGuis();
  Activate({"Summary"});
  for (int locCode : {SYP_UIHandler::SWITCHTOGUI_REINFORCEMENTS, SYP_UIHandler::SWITCHTOGUI_TEAM,
                      SYP_UIHandler::SWITCHTOGUI_SELECTTEAM})
  {
    hud.RequestGuiSwitch(locCode);
    hud.UpdateGuiSwitch();
  }
  EXPECT_FALSE(Active("Reinforcements_Menu"));
  EXPECT_FALSE(Active("Team"));
  EXPECT_FALSE(Active("SelectTeam"));
}

// A benchmark run's results replace the end pages: the game-end switch
// leaves them, and goes to the end pages again once they are closed.
TEST_F(SYP_UIHandlerInputTest, TheGameEndSwitchLeavesTheBenchmarkResults)
{
  KG_Gui* g = KG_Gui::CreateForManager("BenchmarkResults", myManager.get(), 8);
  ASSERT_NE(g, nullptr);
  for (const char* w : {"saveButton", "exitButton"})
    g->AddWidget(new KG_Button(g, int(KC_Adler32Hash(w))));
  for (const char* w : {"AvgFps", "MinFps", "MaxFps"})
    g->AddWidget(new KG_TextLabel(g, int(KC_Adler32Hash(w))));
  g->AddWidget(new KG_Widget(g, int(KC_Adler32Hash("DiagramPlate"))));
  myManager->AddGui(g);
  const ZAVP_BenchmarkGuiHandler::Services locOld = ZAVP_BenchmarkGuiHandler::ourServices;
  const char* const locOldScale = ZAVP_BenchmarkGuiHandler::ourScaleDocument;
  ZAVP_BenchmarkGuiHandler::ourServices.myHideCombatHud = [](KG_Manager*) {};
  ZAVP_BenchmarkGuiHandler::ourServices.myScreenEffect = [](bool) {};
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = "";
  {
    ZAVP_BenchmarkGuiHandler b(myManager.get(), "BenchmarkResults");
    f.myGame.SetSinglePlayer(true);
    Activate({"Combat"});
    KC_GrowingArray<float> locTimes(0, 4);
    for (int i = 0; i < 8; ++i)
      locTimes.Add(0.25f);
    b.ShowResults(locTimes, 2.0f);
    ASSERT_TRUE(Active("BenchmarkResults"));
    hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_GAMEEND);
    EXPECT_TRUE(hud.UpdateGuiSwitch());
    EXPECT_TRUE(Active("BenchmarkResults"));
    EXPECT_FALSE(Active("MissionEnd"));
    myManager->DeactivateAllGuis();
    EXPECT_FALSE(b.IsShown());
    hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_GAMEEND);
    hud.UpdateGuiSwitch();
    EXPECT_TRUE(Active("MissionEnd"));
  }
  ZAVP_BenchmarkGuiHandler::ourServices = locOld;
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = locOldScale;
}

TEST_F(SYP_UIHandlerInputTest, EnteringTransportsWithInfantryRunsTheSearchAtOnceAndKeepsTheMode)
{
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  SYP_PredefinedSquad* t = Squad(2, "jeep", 1, 120.0f);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(t, nullptr);
  SYP_Unit* locJeep = t->GetLeader();
  locJeep->SetContainer(new Transport(locJeep, 2, q->GetLeader()->GetContainableType()));
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  ASSERT_TRUE(mySelection.SelectSquad(t, true, false));
  f.myGame.ClearCalls();
  hud.StartOrderMode(SYP_UIHandler::ORDERMODE_ENTER_TRANSPORT);
  EXPECT_EQ(f.myGame.CallsOf("SquadEnterContainer"), std::vector<std::string>{"SquadEnterContainer 3 1 20 0"});
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_FALSE(Blocked("Combat"));
}

TEST_F(SYP_UIHandlerInputTest, AReplayKeepsTheOrderMode)
{
  myLink.myForceFireFlag = true;
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  hud.SetOrderMode(SYP_UIHandler::ORDERMODE_MOVE);
  hud.SetQueueOrders(true);
  myLink.myReplayFlag = true;
  hud.SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_MOVE);
  EXPECT_TRUE(hud.GetQueueOrders());
  hud.StartOrderMode(SYP_UIHandler::ORDERMODE_ATTACK);
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_MOVE);
  myLink.myReplayFlag = false;
  hud.StartOrderMode(SYP_UIHandler::ORDERMODE_ATTACK);
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_ATTACK);
  EXPECT_FALSE(hud.GetQueueOrders());
}

TEST_F(SYP_UIHandlerInputTest, ACutsceneTakesTheSelectionAndOnlySkipsUntilItEnds)
{
  Activate({"Combat", "MiniMap"});
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  hud.StoreGroup(1);
  // The icon drawn last frame: a box over it takes the unit.
  SYP_Unit* u = f.myUnits->GetUnit(10);
  ASSERT_NE(u, nullptr);
  u->GetScreenRect() = KC_Rect{0.4f, 0.4f, 0.5f, 0.5f};
  KC_GrowingArray<int> locBoxed(4, 4);
  const KC_Rect locBox{0.3f, 0.3f, 0.6f, 0.6f};
  f.myUnits->GetUnitsInScreenRect(locBox, locBoxed, nullptr, false);
  ASSERT_EQ(locBoxed.Count(), 1);
  hud.BeginCutscene();
  EXPECT_TRUE(hud.IsInCutsceneMode());
  // No icon is drawn in a cutscene, so none is left to take a box.
  EXPECT_EQ(u->GetScreenRect(), (KC_Rect{-1.0f, -1.0f, -1.0f, -1.0f}));
  f.myUnits->GetUnitsInScreenRect(locBox, locBoxed, nullptr, false);
  EXPECT_EQ(locBoxed.Count(), 0);
  EXPECT_EQ(hud.GetOrderCursor(), 0);
  EXPECT_EQ(mySelection.GetSelection().Count(), 0);
  EXPECT_EQ(hud.GetCurrentGroup(), 0);
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_MESSAGEBOX);
  hud.UpdateGuiSwitch();
  EXPECT_TRUE(Active("MessageBox"));
  EXPECT_FALSE(Active("Combat"));

  f.myGame.ClearCalls();
  Press("CLOSE_OR_SKIP");
  Press("SELECT_SQUAD_0");
  Frame();
  EXPECT_EQ(Events(), std::vector<std::string>{"PlayerEvent 3 8"});
  EXPECT_EQ(mySelection.GetSelection().Count(), 0);

  hud.EndCutscene();
  EXPECT_FALSE(hud.IsInCutsceneMode());
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_COMBAT);
  hud.UpdateGuiSwitch();
  EXPECT_TRUE(Active("Combat"));
  Press("SELECT_SQUAD_0");
  Frame();
  EXPECT_EQ(mySelection.GetSelection().Count(), 1);
}

// An open strategic map is closed by the map itself: at once for a cutscene
// and the side choice, over half a second at the game's end; a closed one is
// left alone.
TEST_F(SYP_UIHandlerInputTest, ACutsceneTheGameEndAndTheSideChoiceCloseAnOpenMegaMap)
{
  static std::vector<float> locCloses;
  locCloses.clear();
  const SYP_UIHandler::Services locOld = SYP_UIHandler::ourServices;
  SYP_UIHandler::ourServices.myCloseMegaMap = [](float aSeconds) { locCloses.push_back(aSeconds); };
  hud.BeginCutscene();
  EXPECT_TRUE(locCloses.empty());
  hud.EndCutscene();
  hud.SetMegaMapOpen(true, false);
  hud.BeginCutscene();
  EXPECT_FALSE(hud.IsMegaMapOpen());
  hud.EndCutscene();
  hud.SetMegaMapOpen(true, false);
  hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_GAMEEND);
  hud.UpdateGuiSwitch();
  EXPECT_FALSE(hud.IsMegaMapOpen());
  myLink.myGameMode = 0;
  hud.SetMegaMapOpen(true, false);
  hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_SELECTROLE);
  hud.UpdateGuiSwitch();
  EXPECT_FALSE(hud.IsMegaMapOpen());
  EXPECT_EQ(locCloses, (std::vector<float>{0.0f, 0.5f, 0.0f}));
  SYP_UIHandler::ourServices = locOld;
}

// An ended targeting resets the order state at the next page switch, the
// script's point request included; every switch forgets the unit under the
// cursor.
TEST_F(SYP_UIHandlerInputTest, TheSwitchAfterATargetingEndsThePointRequestAndForgetsTheUnitUnderTheCursor)
{
  hud.SetExplicitPointMode();
  hud.SetSupportWeaponMode(true);
  hud.SetUnitUnderCursor(12);
  hud.UpdateGuiSwitch();
  EXPECT_TRUE(hud.IsExplicitPointMode());
  EXPECT_EQ(hud.GetUnitUnderCursor(), -1);
  hud.CancelTargeting();
  hud.UpdateGuiSwitch();
  EXPECT_FALSE(hud.IsExplicitPointMode());
  EXPECT_FALSE(hud.IsSupportWeaponMode());
}

TEST_F(SYP_UIHandlerInputTest, TheMenuKeysOpenAndCloseTheSidePages)
{
  Activate({"Combat"});
  Press("REINFORCEMENTS");
  Frame();
  EXPECT_TRUE(Active("Reinforcements_Menu"));
  EXPECT_EQ(Events(), std::vector<std::string>{"PlayerEvent 3 2"});

  f.myGame.ClearCalls();
  Press("TACTICAL_AID");
  Frame();
  EXPECT_FALSE(Active("Reinforcements_Menu"));
  EXPECT_TRUE(Active("TacticalAids"));
  EXPECT_EQ(Events(), std::vector<std::string>{"PlayerEvent 3 9"});
  Press("TACTICAL_AID");
  Frame();
  EXPECT_FALSE(Active("TacticalAids"));

  Press("REINFORCEMENTS");
  Frame();
  Press("REINFORCEMENTS");
  Frame();
  EXPECT_FALSE(Active("Reinforcements_Menu"));

  // The side pages are remembered and come back, the reinforcements first.
  Activate({"Reinforcements_Menu", "TacticalAids"});
  hud.RememberSideMenus();
  myManager->DeactivateGui(int(KC_Adler32Hash("Reinforcements_Menu")));
  myManager->DeactivateGui(int(KC_Adler32Hash("TacticalAids")));
  hud.RestoreSideMenus();
  EXPECT_TRUE(Active("Reinforcements_Menu"));
  EXPECT_FALSE(Active("TacticalAids"));
  hud.RestoreSideMenus();
  EXPECT_FALSE(Active("TacticalAids"));

  // While the team pages are up the keys do nothing.
  Activate({"SelectTeam"});
  myManager->DeactivateGui(int(KC_Adler32Hash("Reinforcements_Menu")));
  Press("REINFORCEMENTS");
  Press("TACTICAL_AID");
  Frame();
  EXPECT_FALSE(Active("Reinforcements_Menu"));
  EXPECT_FALSE(Active("TacticalAids"));
}

TEST_F(SYP_UIHandlerInputTest, TheHudToggleAndThePauseBlockEveryPage)
{
  Activate({"Combat", "MiniMap"});
  Press("TOGGLE_GUI_DRAWING");
  Frame();
  EXPECT_FALSE(hud.IsHudShown());
  EXPECT_TRUE(Blocked("Combat"));
  EXPECT_TRUE(Blocked("MiniMap"));
  Press("TOGGLE_GUI_DRAWING");
  Frame();
  EXPECT_TRUE(hud.IsHudShown());
  EXPECT_FALSE(Blocked("Combat"));

  // The pause holds every page and every sound until the HUD resumes.
  ks2test::Engine locSound;
  ASSERT_TRUE(locSound.IsUp());
  hud.PauseHud();
  EXPECT_TRUE(Blocked("Combat"));
  EXPECT_TRUE(KS2_Engine::GetInstance()->IsPaused());
  hud.ResumeHud();
  EXPECT_FALSE(Blocked("Combat"));
  EXPECT_FALSE(KS2_Engine::GetInstance()->IsPaused());
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
}

// Every unit's health marker shows while the key is held (from its press to
// its release) or while the player's game option asks for all of them.
TEST_F(SYP_UIHandlerInputTest, AllHealthMarkersShowWhileTheKeyIsHeldOrTheOptionIsOn)
{
  Activate({"Combat"});
  Frame();
  EXPECT_FALSE(hud.IsShowingAllHealthMarkers());
  Press("SHOW_ALL_HEALTH_MARKERS");
  Frame();
  EXPECT_TRUE(hud.IsShowingAllHealthMarkers());
  Hold("SHOW_ALL_HEALTH_MARKERS");
  Frame();
  EXPECT_TRUE(hud.IsShowingAllHealthMarkers());
  Release("SHOW_ALL_HEALTH_MARKERS");
  Frame();
  EXPECT_FALSE(hud.IsShowingAllHealthMarkers());
  myLink.myHealthMarkersOptionFlag = true;
  Frame();
  EXPECT_TRUE(hud.IsShowingAllHealthMarkers());
}

TEST_F(SYP_UIHandlerInputTest, WithTheMegaMapOpenTheOrderKeysRest)
{
  myLink.myForceFireFlag = true;
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  Press("TOGGLE_MEGAMAP");
  Hold("SHOW_ALL_HEALTH_MARKERS");
  Frame();
  EXPECT_TRUE(hud.IsMegaMapOpen());
  EXPECT_TRUE(hud.IsShowingAllHealthMarkers());
  Press("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_FALSE(hud.IsShowingAllHealthMarkers());
  // Not over the objective browser.
  Activate({"ObjectiveBrowser"});
  Press("TOGGLE_MEGAMAP");
  Frame();
  EXPECT_TRUE(hud.IsMegaMapOpen());
  myManager->DeactivateGui(int(KC_Adler32Hash("ObjectiveBrowser")));
  Press("TOGGLE_MEGAMAP");
  Frame();
  EXPECT_FALSE(hud.IsMegaMapOpen());
  Press("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_ATTACK);
}

TEST_F(SYP_UIHandlerInputTest, TheDropZoneModeClosesTheSideMenusAndTellsASinglePlayerGame)
{
  Activate({"Combat", "TacticalAids", "Reinforcements_Menu"});
  f.myGame.SetSinglePlayer(true);
  hud.EnterDropZoneMode();
  EXPECT_EQ(hud.GetOrderMode(), 14);
  EXPECT_FALSE(Active("TacticalAids"));
  EXPECT_EQ(Events(), std::vector<std::string>{"PlayerEvent 3 19"});
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_CLOSEREINFORCEMENTS);
  hud.UpdateGuiSwitch();
  EXPECT_FALSE(Active("Reinforcements_Menu"));
  EXPECT_TRUE(Active("Combat"));

  // In multiplayer the game is not told; a replay changes nothing.
  f.myGame.ClearCalls();
  f.myGame.SetSinglePlayer(false);
  hud.SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
  hud.EnterDropZoneMode();
  EXPECT_EQ(hud.GetOrderMode(), 14);
  EXPECT_TRUE(Events().empty());
  hud.SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
  myLink.myReplayFlag = true;
  hud.RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_NONE);
  hud.EnterDropZoneMode();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
}

namespace
{
  std::vector<bool> ourRequestInputs;
}

// With a strategic map behind it the key switches that map (which sets the
// controller's flag itself); without one only the flag changes.
TEST_F(SYP_UIHandlerInputTest, TheMegaMapKeySwitchesTheMapWhenThereIsOne)
{
  static int ourToggles;
  static bool ourHasMap;
  ourToggles = 0;
  ourHasMap = true;
  SYP_UIHandler::ourServices.myToggleMegaMap = []() {
    ++ourToggles;
    return ourHasMap;
  };
  Press("TOGGLE_MEGAMAP");
  Frame();
  EXPECT_EQ(ourToggles, 1);
  EXPECT_FALSE(hud.IsMegaMapOpen()) << "the map opens itself";
  Frame();
  EXPECT_EQ(ourToggles, 1) << "once per press";
  ourHasMap = false;
  Press("TOGGLE_MEGAMAP");
  Frame();
  EXPECT_EQ(ourToggles, 2);
  EXPECT_TRUE(hud.IsMegaMapOpen());
  SYP_UIHandler::ourServices.myToggleMegaMap = nullptr;
  Press("TOGGLE_MEGAMAP");
  Frame();
  EXPECT_FALSE(hud.IsMegaMapOpen());
}

TEST_F(SYP_UIHandlerInputTest, TheWrittenRequestHidesItsInputAndFreesTheCamera)
{
  ourRequestInputs.clear();
  SYP_UIHandler::ourServices.myShowRequestTextInput = [](bool aShowFlag) { ourRequestInputs.push_back(aShowFlag); };
  EXPECT_FALSE(hud.IsRequestTextInputShown());
  hud.ShowRequestTextInput(true);
  EXPECT_TRUE(hud.IsRequestTextInputShown());
  EXPECT_TRUE(hud.IsCameraBlocked());
  hud.SetRequestText(u"Hold the bridge");
  EXPECT_EQ(std::u16string(hud.GetRequestText()), u"Hold the bridge");
  EXPECT_FALSE(hud.IsRequestTextInputShown());
  EXPECT_FALSE(hud.IsCameraBlocked());
  EXPECT_EQ(ourRequestInputs, (std::vector<bool>{true, false}));
  // A new placing clears it; no text is an empty one.
  hud.ClearRequestText();
  EXPECT_EQ(std::u16string(hud.GetRequestText()), u"");
  hud.SetRequestText(nullptr);
  EXPECT_EQ(std::u16string(hud.GetRequestText()), u"");
  // The placing ended without a text (escape): the input goes and frees the
  // camera; hiding an input not shown leaves another block alone.
  hud.ShowRequestTextInput(true);
  hud.ShowRequestTextInput(false);
  EXPECT_FALSE(hud.IsRequestTextInputShown());
  EXPECT_FALSE(hud.IsCameraBlocked());
  hud.BlockCamera();
  hud.ShowRequestTextInput(false);
  EXPECT_TRUE(hud.IsCameraBlocked());
  SYP_UIHandler::ourServices.myShowRequestTextInput = nullptr;
}

// With "camposdebuginfo", keypad minus shows and hides the testers' report
// page and keypad plus asks for a report; either key ends the input step.
// While the page is shown the rest of the step is blocked; without the
// option the keys are ordinary keys.
TEST_F(SYP_UIHandlerInputTest, TheCameraReportKeysTogglePageAndEndTheStep)
{
  myManager->AddGui(new KG_Gui("CamPosDebugInfo"));
  auto locTap = [this](int aKey) {
    myKeyboard.myButtons[aKey].myIsDown = true;
    myKeyboard.myButtons[aKey].myWasDown = false;
    const int locBefore = hud.GetCompletedInputSteps();
    Frame();
    myKeyboard.myButtons[aKey].myIsDown = false;
    return hud.GetCompletedInputSteps() == locBefore;  // the step ended early
  };
  struct Case
  {
    bool myOption;
    int myKey;
    bool myPageAfter;
    bool myEnded;
  };
  const Case locCases[] = {
    {false, SYP_UIHandler::KEY_CAMPOS_TOGGLE, false, false},
    {false, SYP_UIHandler::KEY_CAMPOS_REPORT, false, false},
    {true, SYP_UIHandler::KEY_CAMPOS_TOGGLE, true, true},
    {true, SYP_UIHandler::KEY_CAMPOS_REPORT, true, true},
    {true, SYP_UIHandler::KEY_CAMPOS_TOGGLE, false, true},
  };
  for (const Case& c : locCases)
  {
    myLink.myCamPosFlag = c.myOption;
    EXPECT_EQ(locTap(c.myKey), c.myEnded) << c.myOption << " " << c.myKey;
    EXPECT_EQ(Active("CamPosDebugInfo"), c.myPageAfter) << c.myOption << " " << c.myKey;
  }

  // The page open blocks the order keys below it.
  myLink.myForceFireFlag = true;
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  Activate({"CamPosDebugInfo"});
  Press("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  myManager->DeactivateGui(int(KC_Adler32Hash("CamPosDebugInfo")));
  Press("ATTACK");
  Frame();
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_ATTACK);
}

namespace
{
  // The team requests' rules for the placing: 2 may go on enemies, 4 on
  // allies, 13 (its own text) on another player of the team; 0 is sent at
  // once and never placed.
  class SYP_UIHandlerRequestTest : public HudKit
  {
  protected:
    class RequestLink : public TestLink
    {
    public:
      ZAVP_Request* GetRequests() const override { return myRequests; }
      bool WasCursorClicked(bool aRightFlag) const override { return aRightFlag ? myRight : myLeft; }
      bool GetCursorGroundPoint(KC_Vector3f& aPointOut) const override
      {
        aPointOut = myGround;
        return myHasGround;
      }
      int PickUnitUnderCursor() const override { return myPicked; }
      int FindMegaMapUnitAt(int aSlot) const override
      {
        for (const auto& b : myBoxes)
          if (b.first == aSlot)
            return b.second;
        return -1;
      }
      int GetSlotTeam(int aSlot) const override { return aSlot < 17 ? mySlotTeams[aSlot] : -1; }
      int GetUnitOwner(int, int& aSlotOut) const override
      {
        aSlotOut = myPickedSlot;
        return myPickedSlot >= 0 ? mySlotTeams[myPickedSlot] : -1;
      }
      int GetLocalSlot() const override { return 0; }
      void SendRequest(int aType, int aUnitIndex, float anX, float aZ, int aValue, const KC_LocChar* aText) override
      {
        std::string t;
        for (const KC_LocChar* c = aText; c && *c; ++c)
          t += char(*c);
        mySent.push_back(std::to_string(aType) + " " + std::to_string(aUnitIndex) + " " +
                         std::to_string(int(anX)) + " " + std::to_string(int(aZ)) + " " + std::to_string(aValue) +
                         (aText ? " " + t : ""));
      }
      ZAVP_Request* myRequests = nullptr;
      bool myLeft = false, myRight = false, myHasGround = true;
      KC_Vector3f myGround{30.0f, 2.0f, 40.0f};
      int myPicked = -1, myPickedSlot = -1;
      std::vector<std::pair<int, int>> myBoxes;
      // Slots 0 (the local player), 1 and 3 on team 1; 2 on team 2; 16 the
      // neutral record (team 0).
      int mySlotTeams[17] = {1, 1, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
      std::vector<std::string> mySent;
    };

    void SetUp() override
    {
      HudKit::SetUp();
      std::string t = "INCLUDE requests.velmtype\nRequestList myRequests\n{\n";
      for (int i = 0; i < ZAVO_Request::NUM_REQUEST_TYPES; ++i)
      {
        t += std::string("\tRequestRule ") + ZAVO_Request::GetTypeName(i) + "\n\t{\n";
        if (i == 2 || i == 4 || i == 13)
          t += "\t\tmyIsPersistingFlag 1\n";
        if (i == 2)
          t += "\t\tmyCanBePlacedOnEnemiesFlag 1\n";
        if (i == 4)
          t += "\t\tmyCanBePlacedOnAlliesFlag 1\n";
        if (i == 13)
          t += "\t\tmySoloIfPlacedOnAllyFlag 1\n";
        t += "\t}\n";
      }
      t += "}\n";
      sycotest::WriteFile(myDir.File("requests.velmtype"),
                          "CLASS RequestRule\n{\n\tNUMBER myIsPersistingFlag 0\n"
                          "\tNUMBER myCanBePlacedOnAlliesFlag 0\n\tNUMBER myCanBePlacedOnEnemiesFlag 0\n"
                          "\tNUMBER mySoloIfPlacedOnAllyFlag 0\n}\nSCRIPTCLASS RequestList\n{\n\tRequestRule\n}\n");
      const std::string locPath = sycotest::CompileText(myDir.Path(), "requests", t);
      ASSERT_FALSE(locPath.empty());
      myRules.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myRules);
      ASSERT_TRUE(ZAVO_Request::Init(myRules->GetMember("myRequests")));
      myRequests = std::make_unique<ZAVP_Request>(nullptr);
      myRequestLink.myRequests = myRequests.get();
      hud.SetInputParts(myManager.get(), &myOptions, &myKeyboard, &mySelection, &myRequestLink);
      hud.SetLocalTeam(1);
    }
    void TearDown() override
    {
      ZAVO_Request::Init(nullptr);
      HudKit::TearDown();
    }
    // A placing of the type begins with the menu open.
    void Place(int aType)
    {
      myRequests->SetRequestGuiActive(true);
      myRequests->SetRequestType(aType);
    }
    void Click(bool aRightFlag = false)
    {
      (aRightFlag ? myRequestLink.myRight : myRequestLink.myLeft) = true;
      Frame();
      myRequestLink.myLeft = myRequestLink.myRight = false;
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myRules;
    std::unique_ptr<ZAVP_Request> myRequests;
    RequestLink myRequestLink;
  };
}

// On the ground: the unit under the cursor goes with the request when the
// type's side rule takes its owner, else the request is placed on the point;
// the placing then ends and the order mode with it.
TEST_F(SYP_UIHandlerRequestTest, AGroundClickSendsThePointAndAUnitOfTheRightSide)
{
  struct Case
  {
    int myType;
    int myPickedSlot;  // owner of unit 7 under the cursor (-1: no unit)
    const char* mySent;
  };
  const Case locCases[] = {
    {4, 1, "4 7 30 40 0"},       // allies: a team mate's unit
    {4, 2, "4 -1 30 40 0"},      // allies: an enemy's unit is left out
    {2, 2, "2 7 30 40 0"},       // enemies: an enemy's unit
    {2, 3, "2 -1 30 40 0"},      // enemies: a team mate's unit is left out
    {4, -1, "4 -1 30 40 0"},     // no unit under the cursor
  };
  for (const Case& c : locCases)
  {
    myRequestLink.mySent.clear();
    myRequestLink.myPicked = c.myPickedSlot >= 0 ? 7 : -1;
    myRequestLink.myPickedSlot = c.myPickedSlot;
    Place(c.myType);
    Frame();
    EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_REQUEST) << c.myType;
    Click();
    EXPECT_EQ(myRequestLink.mySent, std::vector<std::string>{c.mySent}) << c.myType << " " << c.myPickedSlot;
    EXPECT_EQ(myRequests->GetRequestType(), int(ZAVP_Request::TYPE_NONE));
    EXPECT_FALSE(myRequests->IsRequestGuiActive());
    EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  }

  // A type that is not placed, a replay, a click a page took, a cursor off
  // the ground: nothing is sent.
  myRequestLink.mySent.clear();
  Place(0);
  Click();
  Place(4);
  myLink.myReplayFlag = true;
  myRequestLink.myReplayFlag = true;
  Click();
  myRequestLink.myReplayFlag = false;
  myRequestLink.myHasGround = false;
  Click();
  EXPECT_TRUE(myRequestLink.mySent.empty());
  EXPECT_EQ(myRequests->GetRequestType(), 4);

  // The right button gives the placing up.
  Click(true);
  EXPECT_EQ(myRequests->GetRequestType(), int(ZAVP_Request::TYPE_NONE));
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_TRUE(myRequestLink.mySent.empty());
}

// With the mega map open a request for players goes on the first unit box
// under the cursor, in slot order, whose owner the side rule takes; slot 16
// is the neutral record.
TEST_F(SYP_UIHandlerRequestTest, OnTheMegaMapTheFirstBoxOfTheRightSideTakesTheRequest)
{
  hud.SetMegaMapOpen(true, false);
  myRequestLink.myBoxes = {{2, 20}, {3, 30}, {16, 160}};
  Place(4);
  Click();
  Place(2);
  Click();
  EXPECT_EQ(myRequestLink.mySent, (std::vector<std::string>{"4 30 0 0 0", "2 20 0 0 0"}));
  // No box of the right side under the cursor: nothing, and the placing goes
  // on.
  myRequestLink.mySent.clear();
  myRequestLink.myBoxes = {{2, 20}};
  Place(4);
  Click();
  EXPECT_TRUE(myRequestLink.mySent.empty());
  EXPECT_EQ(myRequests->GetRequestType(), 4);
}

// A request with its own text first opens the text input (the camera is
// held), takes no click until the text is there, then goes with the text;
// only another player of the team takes it, not the local player.
TEST_F(SYP_UIHandlerRequestTest, ARequestWithItsOwnTextWaitsForTheText)
{
  myRequestLink.myPicked = 7;
  myRequestLink.myPickedSlot = 0;  // the local player's own unit
  Place(13);
  Click();
  EXPECT_TRUE(myRequestLink.mySent.empty());
  EXPECT_TRUE(hud.IsRequestTextInputShown());
  EXPECT_TRUE(hud.IsCameraBlocked());
  EXPECT_EQ(hud.GetOrderCursor(), 0);
  Click();
  EXPECT_TRUE(myRequestLink.mySent.empty());
  hud.SetRequestText(u"hold");
  EXPECT_FALSE(hud.IsRequestTextInputShown());
  EXPECT_FALSE(hud.IsCameraBlocked());
  Frame();
  EXPECT_EQ(hud.GetOrderCursor(), 2);
  Click();
  EXPECT_EQ(myRequestLink.mySent, std::vector<std::string>{"13 -1 30 40 0 hold"});
  myRequestLink.mySent.clear();
  myRequestLink.myPickedSlot = 3;
  Place(13);
  Click();
  EXPECT_EQ(myRequestLink.mySent, std::vector<std::string>{"13 7 30 40 0 hold"});
}

// The request key holds the request menu open in a multiplayer game: it
// opens once per hold (closed meanwhile, it stays closed until the key goes
// up), closes when the key is up unless a request is being placed, and does
// nothing in single player or for a spectator. The score sheet waits while
// the menu is open.
TEST_F(SYP_UIHandlerRequestTest, TheRequestKeyHoldsTheMenuOpenOncePerHold)
{
  f.myGame.SetSinglePlayer(true);
  Hold("TOGGLE_REQUEST");
  Frame();
  EXPECT_FALSE(myRequests->IsRequestGuiActive());

  f.myGame.SetSinglePlayer(false);
  Hold("TOGGLE_REQUEST");
  Frame();
  EXPECT_TRUE(myRequests->IsRequestGuiActive());
  Hold("TOGGLE_REQUEST");
  Hold("SHOW_SCORE");
  Frame();
  EXPECT_FALSE(hud.IsScoreSheetHeld());
  myRequests->SetRequestGuiActive(false);
  Hold("TOGGLE_REQUEST");
  Frame();
  EXPECT_FALSE(myRequests->IsRequestGuiActive());
  Frame();
  Hold("TOGGLE_REQUEST");
  Frame();
  EXPECT_TRUE(myRequests->IsRequestGuiActive());
  Frame();
  EXPECT_FALSE(myRequests->IsRequestGuiActive());

  // A request being placed keeps the menu when the key goes up.
  Hold("TOGGLE_REQUEST");
  Frame();
  myRequests->SetRequestType(4);
  Frame();
  EXPECT_TRUE(myRequests->IsRequestGuiActive());
  myRequests->SetRequestGuiActive(false);

  myRequestLink.mySpectatorFlag = true;
  Hold("TOGGLE_REQUEST");
  Frame();
  EXPECT_FALSE(myRequests->IsRequestGuiActive());
}

// While the pause shows its still of the world the objectives key and the
// order keys do nothing; once it is gone they work again.
TEST_F(SYP_UIHandlerInputTest, ThePauseStillHoldsTheObjectivesAndOrderKeys)
{
  static bool ourStill;
  ourStill = true;
  SYP_UIHandler::Services locOld = SYP_UIHandler::ourServices;
  SYP_UIHandler::ourServices.myIsPauseStillShown = []() { return ourStill; };
  f.myGame.SetSinglePlayer(true);
  myLink.myForceFireFlag = true;
  SYP_PredefinedSquad* q = Squad(1, "rifleman", 1, 100.0f);
  ASSERT_TRUE(mySelection.SelectSquad(q, true, false));
  Press("OPEN_OBJECTIVES_SCREEN");
  Press("ATTACK");
  Frame();
  EXPECT_FALSE(Active("ObjectiveBrowser"));
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  ourStill = false;
  Press("OPEN_OBJECTIVES_SCREEN");
  Press("ATTACK");
  Frame();
  EXPECT_TRUE(Active("ObjectiveBrowser"));
  EXPECT_EQ(hud.GetOrderMode(), SYP_UIHandler::ORDERMODE_ATTACK);
  SYP_UIHandler::ourServices = locOld;
}

// The placed request leaves through the game interface: its type, unit,
// point, value and text as the controller hands them over.
TEST(SYP_UIHandlerLinkTest, ARequestGoesToTheGameWithItsUnitPointValueAndText)
{
  SYCO_RecordingGame locGame;
  SYCO_IGame* locOldGame = ZAVP_Root::ourGame;
  SYCO_IPlayer* locOldPlayer = ZAVP_Root::ourPlayer;
  ZAVP_Root::ourGame = &locGame;
  ZAVP_Root::ourPlayer = nullptr;
  SYP_UIHandler::Link locLink;
  locLink.SendRequest(13, 7, 30.5f, 40.0f, 2, u"Hold");
  locLink.SendRequest(4, -1, 1.0f, 2.0f, 0, nullptr);
  ZAVP_Root::ourGame = locOldGame;
  ZAVP_Root::ourPlayer = locOldPlayer;
  EXPECT_EQ(locGame.Calls(), (std::vector<std::string>{"SendRequest null 13 7 30.5 40 2 Hold",
                                                       "SendRequest null 4 -1 1 2 0 -"}));
  // Without a game nothing is sent and nothing fails.
  ZAVP_Root::ourGame = nullptr;
  locLink.SendRequest(4, -1, 1.0f, 2.0f, 0, nullptr);
  ZAVP_Root::ourGame = locOldGame;
}
