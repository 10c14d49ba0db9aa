// The pause menu's three pages on pages of their buttons: the enabling rules
// as a table of games (single player, multiplayer host and guest, replay,
// ended, tutorial), the pages each button opens, the resume request, the
// sub-page marks, and the exit page's confirmed answers (the application
// loop asked to quit, the game left, a restart).
#include "zavp_ingamemenuhandler.h"
#include "sy3d_pausemode.h"
#include "zav_debugcapture.h"
#include "zavo_botoptions.h"

#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testplayer.h"
#include "sycotest.h"
#include "zavp_menulink_kit.h"
#include "zavp_recordinggame.h"

using namespace menutest;

namespace
{
  // Returns the main button names in index order, then the extras at the end. With an empty list
  // this is a plain main page; the options page adds three names and the exit page two.
  std::vector<std::string> locButtons(std::vector<std::string> someExtra)
  {
    std::vector<std::string> locOut;
    for (int i = 0; i < ZAVP_IngameMenuBase::NUM_MAIN_BUTTONS; ++i)
      locOut.push_back(ZAVP_IngameMenuBase::GetButtonName(i));
    for (const std::string& s : someExtra)
      locOut.push_back(s);
    return locOut;
  }

  class IngameMenuTest : public PagesTest
  {
  protected:
    // The base fixture is set up first, then the pages, then the handlers that are bound to them
    // by page name. The bare pages carry no menu buttons; they stand in for sub-pages, so that
    // tests can open one and see how the menu reacts.
    void SetUp() override
    {
      PagesTest::SetUp();
      AddPage("Ingame_Main", locButtons({}));
      AddPage("Ingame_Options", locButtons({"myButton_Controls", "myButton_Audio", "myButton_Game"}));
      AddPage("Ingame_Exit", locButtons({"myButton_ExitToMenu", "myButton_ExitToWindows"}));
      for (const char* p : {"Ingame_SavePopup", "Ingame_LoadPopup", "ObjectiveBrowser", "OptionsAudio", "OptionsGame",
                            "OptionsControlsBasic_WIP", "MultiplayerLANCreateBots_PvsB"})
        AddBarePage(p);
      myMain = Make<ZAVP_IngameMenuHandler>("Ingame_Main");
      myOptions = Make<ZAVP_IngameMenuOptionsHandler>("Ingame_Options");
      myExit = Make<ZAVP_IngameMenuExitHandler>("Ingame_Exit");
    }
    // Reads the widget itself rather than the handler, so a test sees what the refresh really
    // wrote to the page. The result is 0 for an enabled button and 1 for a disabled one.
    int Status(const std::string& aPage, int aButton) const
    {
      return W(aPage, ZAVP_IngameMenuBase::GetButtonName(aButton))->GetStatus();
    }
    // Filled in SetUp, which gtest runs on a fresh fixture for each test, so no refresh flag or
    // pending question carries over from one test to the next.
    ZAVP_IngameMenuHandler* myMain = nullptr;
    ZAVP_IngameMenuOptionsHandler* myOptions = nullptr;
    ZAVP_IngameMenuExitHandler* myExit = nullptr;
  };
}

// Read by column, the table gives the rules. Save needs a running single-player game that is
// neither replay nor tutorial; Load needs the same but survives the end. Bot options need a
// running multiplayer game, slot 0, no replay and no external host. The tutorial row thus expects
// {0, 1, 1, 0, 1}: restart and objectives stay on.
TEST_F(IngameMenuTest, TheButtonsFollowTheKindAndStateOfTheGame)
{
  const struct
  {
    const char* myCase;
    bool mySinglePlayer, myReplay;
    // State 2 counts as the end, while 1 still behaves like a running game.
    int myState;
    bool myTutorial;
    // Slot 0 is the host. The guest row uses 3 and differs from the host row in this value alone,
    // which is enough to disable the bot options.
    int mySlot;
    bool myExternal;
    // Restart, Save, Load, Objectives, BotOptions: 0 enabled, 1 disabled.
    int myExpected[5];
  } locCases[] = {
    {"single player", true, false, 0, false, 0, false, {0, 0, 0, 0, 1}},
    {"single player after the end", true, false, 2, false, 0, false, {0, 1, 0, 1, 1}},
    {"game-mode state 1 is not the end", true, false, 1, false, 0, false, {0, 0, 0, 0, 1}},
    {"tutorial map", true, false, 0, true, 0, false, {0, 1, 1, 0, 1}},
    {"replay", true, true, 0, false, 0, false, {1, 1, 1, 1, 1}},
    {"multiplayer host", false, false, 0, false, 0, false, {1, 1, 1, 1, 0}},
    {"multiplayer guest", false, false, 0, false, 3, false, {1, 1, 1, 1, 1}},
    {"externally hosted", false, false, 0, false, 0, true, {1, 1, 1, 1, 1}},
    {"multiplayer after the end", false, false, 2, false, 0, false, {1, 1, 1, 1, 1}},
    {"multiplayer replay", false, true, 0, false, 0, false, {1, 1, 1, 1, 1}},
  };
  // The order must match the columns of myExpected, because both are read with the same index i.
  const int locChecked[5] = {ZAVP_IngameMenuBase::BUTTON_RESTART, ZAVP_IngameMenuBase::BUTTON_SAVE,
                             ZAVP_IngameMenuBase::BUTTON_LOAD, ZAVP_IngameMenuBase::BUTTON_OBJECTIVES,
                             ZAVP_IngameMenuBase::BUTTON_BOTOPTIONS};
  for (const auto& c : locCases)
  {
    myLink.mySinglePlayer = c.mySinglePlayer;
    myLink.myReplay = c.myReplay;
    myLink.myGameModeState = c.myState;
    myLink.myTutorial = c.myTutorial;
    myLink.mySlot = c.mySlot;
    myLink.myExternallyHosted = c.myExternal;
    // Raised before the pages open, so that the check after the inner loop proves that opening
    // them cleared the request.
    myHud->SetIngameMenuRequest(true);
    // Each page of the family refreshes the same way when it opens.
    for (const char* locPage : {"Ingame_Main", "Ingame_Options", "Ingame_Exit"})
    {
      // The page is still open from the previous row. Closing it makes the next Open a real
      // opening that refreshes the buttons for the new game values.
      myManager->DeactivateGui(Id(locPage));
      ASSERT_TRUE(Open(locPage)) << c.myCase;
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Status(locPage, locChecked[i]), c.myExpected[i]) << c.myCase << " " << locPage << " button " << i;
    }
    EXPECT_FALSE(myHud->IsIngameMenuRequested()) << c.myCase;
  }
}

// The link records what a button asks for as "show menu/sub-page", with nothing after the slash
// when no sub-page is wanted. The row order matters: the Restart row expects true because the
// earlier Exit row left myMain with a pending refresh. Placed right after the Save row it would
// read false.
TEST_F(IngameMenuTest, EachButtonOpensItsPage)
{
  ASSERT_TRUE(Open("Ingame_Main"));
  ASSERT_TRUE(Open("Ingame_Options"));
  ASSERT_TRUE(Open("Ingame_Exit"));
  const struct
  {
    KG_Handler* myHandler;
    const char* myButton;
    const char* myShown;
    bool myRefresh;
  } locCases[] = {
    {myMain, "myButton_Save", "show Ingame_Main/Ingame_SavePopup", false},
    {myMain, "myButton_Load", "show Ingame_Main/Ingame_LoadPopup", false},
    {myMain, "myButton_Objectives", "show Ingame_Main/ObjectiveBrowser", false},
    {myMain, "myButton_BotOptions", "show Ingame_Main/MultiplayerLANCreateBots_Even", false},
    {myMain, "myButton_Options", "show Ingame_Options/OptionsControlsBasic_WIP", true},
    {myMain, "myButton_Exit", "show Ingame_Exit/", true},
    {myOptions, "myButton_Exit", "show Ingame_Exit/", true},
    {myOptions, "myButton_Audio", "show Ingame_Options/OptionsAudio", true},
    {myOptions, "myButton_Game", "show Ingame_Options/OptionsGame", true},
    {myOptions, "myButton_Controls", "show Ingame_Options/OptionsControlsBasic_WIP", true},
    // The exit page's exit goes back to the main menu without a sub-page.
    {myExit, "myButton_Exit", "show Ingame_Main/", true},
    // Restart opens nothing here and leaves the refresh as it was.
    {myMain, "myButton_Restart", "", true},
  };
  for (const auto& c : locCases)
  {
    // Emptied for each row, so the comparison sees the calls of one button and not those of the
    // rows before it.
    myLink.myCalls.clear();
    EXPECT_TRUE(Send(c.myHandler, c.myButton, KG_EVENT_BUTTON_PRESSED)) << c.myButton;
    EXPECT_EQ(Calls(), c.myShown) << c.myButton;
    // The table holds plain KG_Handler pointers, and the cast is unchecked, so a row may name only
    // handlers derived from ZAVP_IngameMenuBase.
    EXPECT_EQ(static_cast<ZAVP_IngameMenuBase*>(c.myHandler)->IsRefreshPending(), c.myRefresh) << c.myButton;
    // A click alone opens nothing.
    myLink.myCalls.clear();
    EXPECT_TRUE(Send(c.myHandler, c.myButton, KG_EVENT_VALUE_CHANGED)) << c.myButton;
    EXPECT_EQ(Calls(), "") << c.myButton;
  }
}

// A mode of -1 means that there are no bot options, and 4 lies outside the known modes. Both make
// the handler return false with an error of its own, and the empty call list shows that no page
// was asked for.
TEST_F(IngameMenuTest, BotOptionsWithoutOptionsOrWithAnUnknownModeFail)
{
  ASSERT_TRUE(Open("Ingame_Main"));
  sycotest::LogCapture locLog;
  myLink.myBotMode = -1;
  EXPECT_FALSE(Send(myMain, "myButton_BotOptions", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(locLog.CountErrors("Bot options are unitialized!"), 1);
  myLink.myBotMode = 4;
  EXPECT_FALSE(Send(myMain, "myButton_BotOptions", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(locLog.CountErrors("Invalid bot mode"), 1);
  EXPECT_EQ(Calls(), "");
}

// The same button reacts to a different event depending on the page: the completed click on main
// and exit, the press on options. Each handler is sent both events, so a row that resumes is
// paired with one that must not.
TEST_F(IngameMenuTest, ResumeTakesTheClickOnMainAndExitAndThePressOnOptions)
{
  for (const char* p : {"Ingame_Main", "Ingame_Options", "Ingame_Exit"})
    ASSERT_TRUE(Open(p));
  const struct
  {
    KG_Handler* myHandler;
    uint32_t myFlags;
    bool myResumes;
  } locCases[] = {
    {myMain, KG_EVENT_VALUE_CHANGED, true},   {myMain, KG_EVENT_BUTTON_PRESSED, false},
    {myExit, KG_EVENT_VALUE_CHANGED, true},   {myExit, KG_EVENT_BUTTON_PRESSED, false},
    {myOptions, KG_EVENT_BUTTON_PRESSED, true}, {myOptions, KG_EVENT_VALUE_CHANGED, false},
  };
  for (const auto& c : locCases)
  {
    // Reset for each row, or a request raised by the row before would pass for one raised by this
    // event.
    myHud->SetResumeRequest(false);
    // The event counts as handled even when it does not resume; the request flag alone tells the
    // two cases apart.
    EXPECT_TRUE(Send(c.myHandler, "myButton_Resume", c.myFlags));
    EXPECT_EQ(myHud->IsResumeRequested(), c.myResumes) << c.myFlags;
    EXPECT_TRUE(myHud->GetGuiTookInput());
  }
}

// Opening a page leaves a refresh pending, and the next Update uses it up by marking the buttons
// whose sub-pages are open at that moment. The sub-pages are therefore opened before the first
// Update.
TEST_F(IngameMenuTest, TheOpenSubPagesAreMarkedOnceAfterARefresh)
{
  ASSERT_TRUE(Open("Ingame_SavePopup"));
  ASSERT_TRUE(Open("OptionsAudio"));
  ASSERT_TRUE(Open("Ingame_Main"));
  ASSERT_TRUE(Open("Ingame_Options"));
  EXPECT_TRUE(myMain->IsRefreshPending());
  ASSERT_TRUE(myMain->Update());
  ASSERT_TRUE(myOptions->Update());
  EXPECT_FALSE(myMain->IsRefreshPending());
  EXPECT_TRUE(W<KG_Button>("Ingame_Main", "myButton_Save")->IsSelected());
  EXPECT_FALSE(W<KG_Button>("Ingame_Main", "myButton_Load")->IsSelected());
  // The options page's own buttons are reached through the handler with its enum, not by widget
  // name as the shared ones are.
  EXPECT_TRUE(myOptions->GetExtraButton(ZAVP_IngameMenuOptionsHandler::BUTTON_AUDIO)->IsSelected());
  EXPECT_FALSE(myOptions->GetExtraButton(ZAVP_IngameMenuOptionsHandler::BUTTON_GAME)->IsSelected());
  // Without a refresh the marks stay as they were.
  myManager->DeactivateGui(Id("Ingame_SavePopup"));
  // The save popup is closed by now, so recomputing the marks would deselect the button. That it
  // stays selected shows that Update skipped the work with no refresh pending.
  ASSERT_TRUE(myMain->Update());
  EXPECT_TRUE(W<KG_Button>("Ingame_Main", "myButton_Save")->IsSelected());
}

// Leaving takes two steps: the button stores a pending question and asks it through the link, then
// OnQuestionResponse acts on the stored question. The test calls the response directly in place of
// a popup.
TEST_F(IngameMenuTest, ConfirmedExitsLeaveTheGameOrQuitTheApplication)
{
  for (const char* p : {"Ingame_Main", "Ingame_Exit"})
    ASSERT_TRUE(Open(p));
  // Exit to the desktop: the question, then the confirmed answer closes the
  // menu pages and asks the application loop to quit.
  EXPECT_TRUE(Send(myExit, "myButton_ExitToWindows", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(myExit->GetPendingQuestion(), ZAVP_IngameMenuExitHandler::QUESTION_EXIT_TO_WINDOWS);
  {
    sycotest::LogCapture locLog;
    myExit->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
    EXPECT_EQ(locLog.CountDebug("Exit app was confirmed by the user from in-game"), 1);
  }
  // "show /" has both names empty, which asks for no menu and no sub-page, and it comes before the
  // request to quit.
  EXPECT_EQ(Calls(), "ask ExitToWindows; show /; exitapp");
  // Exit to the menu, declined and then confirmed: every page closes.
  myLink.myCalls.clear();
  EXPECT_TRUE(Send(myExit, "myButton_ExitToMenu", KG_EVENT_BUTTON_PRESSED));
  // Declining adds nothing to the call list and leaves the page open. The list is not cleared
  // afterwards, so the next comparison holds both questions, followed by the single "leave".
  myExit->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CANCEL);
  EXPECT_EQ(Calls(), "ask ExitToMenu");
  EXPECT_TRUE(IsOpen("Ingame_Exit"));
  EXPECT_TRUE(Send(myExit, "myButton_ExitToMenu", KG_EVENT_BUTTON_PRESSED));
  myExit->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_EQ(Calls(), "ask ExitToMenu; ask ExitToMenu; leave");
  EXPECT_FALSE(IsOpen("Ingame_Exit"));
  EXPECT_FALSE(IsOpen("Ingame_Main"));
  // A restart question; an answer without a question is only logged.
  myLink.myCalls.clear();
  // Set directly, since no button on this page is used here to ask it. The first confirmation
  // consumes the question, so the second one finds none and logs the error.
  myExit->SetPendingQuestion(ZAVP_IngameMenuExitHandler::QUESTION_RESTART);
  myExit->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  sycotest::LogCapture locLog;
  myExit->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_EQ(locLog.CountErrors("Invalid exit option"), 1);
  // The main page restarts on a confirmation without any question having been set, and a cancel
  // does nothing. The two recorded restarts are thus one from the exit page and one from here.
  myMain->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  myMain->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CANCEL);
  EXPECT_EQ(Calls(), "restart; restart");
}

// Built on the base fixture, because IngameMenuTest would already have added a complete exit page.
// The ten buttons are the eight shared ones and two extras, of which myButton_ExitToWindows is
// left out.
TEST_F(PagesTest, AMenuPageWithoutOneOfItsButtonsDoesNotOpen)
{
  std::vector<std::string> locNames = locButtons({"myButton_ExitToMenu"});
  AddPage("Ingame_Exit", locNames);
  Make<ZAVP_IngameMenuExitHandler>("Ingame_Exit");
  // Capturing starts after the handler is made, so the counted error comes from opening the page.
  sycotest::LogCapture locLog;
  EXPECT_FALSE(Open("Ingame_Exit"));
  EXPECT_EQ(locLog.CountErrors("lacks one of its 10 buttons"), 1);
}

// The default link asks the game interface to restart and to load, for its
// host and its bot options, reads the local player's tactical-aid points and
// ends the scene's pause fade after its transitions.
TEST(MenuLinkTest, TheDefaultLinkAsksTheGameAndThePlayerAndEndsThePauseFade)
{
  // The root's static pointers are aimed at these locals, so they must be null again before the
  // test returns, or later tests would follow dangling pointers.
  ZAVP_RecordingGame locGame;
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  SYCO_TestPlayer locPlayer(&locMission, 4, nullptr);
  ZAVP_Root::ourGame = &locGame;
  ZAVP_Root::ourPlayer = &locPlayer;
  // Passing null puts the default link back in place of any that another test installed.
  ZAVP_MenuLink::Set(nullptr);
  ZAVP_MenuLink& l = ZAVP_MenuLink::Get();
  {
    ZavDebugCapture locLog;
    // Scripted answers are handed out in order: the first restart is accepted and the second
    // refused. The error count is cumulative, hence 0 and then 1.
    locGame.Script("RestartMission", {true, false});
    l.RestartMission();
    EXPECT_EQ(locLog.CountErrors("takes no restart"), 0);
    l.RestartMission();
    EXPECT_EQ(locLog.CountErrors("takes no restart"), 1) << "a refused restart is logged";
    // The name stays on the link after a successful load, so the second call asks for the same
    // save. The 4 in the recorded calls is the local player's number given above.
    l.mySaveToLoad = u"Bridge at dawn";
    locGame.Script("LoadGame", {true, false});
    EXPECT_TRUE(l.LoadGame());
    EXPECT_FALSE(l.LoadGame());
    EXPECT_EQ(locLog.CountErrors("did not load"), 1);
    EXPECT_EQ(locGame.Calls(), (std::vector<std::string>{"RestartMission", "RestartMission", "LoadGame 4 Bridge at dawn",
                                                         "LoadGame 4 Bridge at dawn"}));
  }
  EXPECT_FALSE(l.IsExternallyHosted());
  locGame.Script("IsExternallyHosted", {true});
  EXPECT_TRUE(l.IsExternallyHosted());
  // No bot options: -1; else their mode.
  EXPECT_EQ(l.GetBotMode(), -1);
  ZAVO_BotOptions locBots;
  locBots.myBotMode = 2;
  locGame.SetBotOptions(&locBots);
  EXPECT_EQ(l.GetBotMode(), 2);
  // Detached because locBots is destroyed before locGame, which was declared earlier and would
  // otherwise keep a pointer to it.
  locGame.SetBotOptions(nullptr);
  // The points' whole part.
  EXPECT_EQ(l.GetTacticalAidPoints(), 0);
  // 37.75 tells truncation from rounding, which would give 38.
  ASSERT_TRUE(locPlayer.ChangeHonors(37.75f));
  EXPECT_EQ(l.GetTacticalAidPoints(), 37);
  {
    // The link is never handed this object and has to find the active pause by itself. The inner
    // scope destroys it, so the later EndMenuFade call runs with no fade present.
    SY3D_PauseMode locPause;
    ASSERT_TRUE(locPause.Activate(0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f));
    locPause.PreRender();
    locPause.PostRender();
    ASSERT_TRUE(locPause.IsActive());
    l.EndMenuFade();
    // The fade is asked to end rather than being cut off at once, so the check is for a pending
    // deactivation.
    EXPECT_TRUE(locPause.IsDeactivationPending());
  }
  // Nothing without a fade or without a game (logged).
  l.EndMenuFade();
  ZAVP_Root::ourGame = nullptr;
  {
    ZavDebugCapture locLog;
    l.RestartMission();
    EXPECT_FALSE(l.LoadGame());
    // One error from the restart and one from the load. The queries below fall back to the same
    // values as a game with nothing set: false and -1.
    EXPECT_EQ(locLog.CountErrors("ZAVP_MenuLink"), 2);
  }
  EXPECT_FALSE(l.IsExternallyHosted());
  EXPECT_EQ(l.GetBotMode(), -1);
  ZAVP_Root::ourPlayer = nullptr;
  EXPECT_EQ(l.GetTacticalAidPoints(), 0);
}

// The player, number 4, is set inactive before the game is left, and the recorded list fixes that
// order.
TEST(MenuLinkTest, TheDefaultLinkLeavesThroughTheGameInactiveFirst)
{
  ZAVP_RecordingGame locGame;
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  SYCO_TestPlayer locPlayer(&locMission, 4, nullptr);
  ZAVP_Root::ourGame = &locGame;
  ZAVP_Root::ourPlayer = &locPlayer;
  ZAVP_MenuLink::Set(nullptr);
  ZAVP_MenuLink::Get().LeaveToMenu();
  EXPECT_EQ(locGame.Calls(), (std::vector<std::string>{"SetPlayerActive 4 0", "LeaveGame 4"}));
  // Without a game there is nobody to tell.
  ZAVP_Root::ourGame = nullptr;
  ZAVP_MenuLink::Get().LeaveToMenu();
  // The recorder still exists although the root no longer points to it, so an unchanged count of
  // two proves that the second call reached no game.
  EXPECT_EQ(locGame.Calls().size(), 2u);
  ZAVP_Root::ourPlayer = nullptr;
}
