// The HUD controller's frame: order keys and the pages an order leaves
// usable, the Ctrl+Alt+Delete guard, the score sheet, the page switch of
// each game state (the assault summary outside an assault falls back to the
// combat pages), a one-shot order mode, a replay keeping the mode, and the
// cutscene entry points.
#include "kc_assert.h"
#include "syp_uihandler_kit.h"
#include "kg_button.h"
#include "kg_textlabel.h"
#include "zavp_benchmarkguihandler.h"

#include <algorithm>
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
  hud.BeginCutscene();
  EXPECT_TRUE(hud.IsInCutsceneMode());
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

  hud.PauseHud();
  EXPECT_TRUE(Blocked("Combat"));
  hud.ResumeHud();
  EXPECT_FALSE(Blocked("Combat"));
  EXPECT_EQ(hud.GetGuiSwitch(), SYP_UIHandler::SWITCHTOGUI_NONE);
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
