/*
 * Drives the main, options and exit pages of the in-game menu through one base class. Activate
 * finds the buttons once and sets which are enabled on each call; HandleEvent matches an event's
 * widget id to a button and opens a page through the menu link, or hands the extra buttons to the
 * derived class. Update then marks the buttons whose pages are open, once per pending refresh.
 * Confirmed questions come back through OnQuestionResponse, and resuming is passed on as a request
 * to the HUD's handler.
 */
#include "zavp_ingamemenuhandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "syp_uihandler.h"
#include "zavp_menulink.h"
#include "zavp_root.h"

namespace
{
  // A name's position becomes the index in myButtons, which the BUTTON_ constants address, so both
  // orders must agree.
  const char* const locMainButtons[ZAVP_IngameMenuBase::NUM_MAIN_BUTTONS] = {
    "myButton_Resume",     "myButton_Restart",   "myButton_Save",    "myButton_Load",
    "myButton_Objectives", "myButton_BotOptions", "myButton_Options", "myButton_Exit",
  };
  // The null ends the list for Activate. The position of a name is the index that
  // HandleExtraButton receives.
  const char* const locOptionsButtons[] = {"myButton_Controls", "myButton_Audio", "myButton_Game", nullptr};
  const char* const locExitButtons[] = {"myButton_ExitToMenu", "myButton_ExitToWindows", nullptr};
  // The bot set-up pages by the game's bot mode.
  const char* const locBotPages[4] = {"MultiplayerLANCreateBots_None", "MultiplayerLANCreateBots_Even",
                                      "MultiplayerLANCreateBots_PvsB", "MultiplayerLANCreateBots_Advanced"};
  const char* const locControlsBasic = "OptionsControlsBasic_WIP";

  const uint32_t locPress = KG_EVENT_BUTTON_PRESSED;
  const uint32_t locClick = KG_EVENT_VALUE_CHANGED;

  void locSetStatus(KG_Button* aButton, bool anEnabledFlag)
  {
    if (aButton)
      aButton->SetStatus(anEnabledFlag ? 0 : 1);
  }
}

// ---- The family ----------------------------------------------------------------------------------

ZAVP_IngameMenuBase::ZAVP_IngameMenuBase(KG_Manager* aManager, const char* aPageName, Kind aKind)
  : KG_Handler(aManager, aPageName), myKind(aKind)
{
}

ZAVP_IngameMenuBase::~ZAVP_IngameMenuBase() {}

const char* ZAVP_IngameMenuBase::GetButtonName(int anIndex)
{
  return anIndex >= 0 && anIndex < NUM_MAIN_BUTTONS ? locMainButtons[anIndex] : "";
}

bool ZAVP_IngameMenuBase::Activate()
{
  // The search is repeated until it succeeds once. The refresh below it runs on every activation,
  // because the state of the game may have changed in between.
  if (!mySetUp)
  {
    if (!myGui)
      return false;
    KG_Button* locFound[NUM_MAIN_BUTTONS + MAX_EXTRA_BUTTONS] = {};
    int n = 0;
    for (; n < NUM_MAIN_BUTTONS; ++n)
      locFound[n] = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locMainButtons[n], false));
    if (const char* const* locExtra = GetExtraButtonNames())
      for (int i = 0; locExtra[i] && i < MAX_EXTRA_BUTTONS; ++i)
        locFound[n++] = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locExtra[i], false));
    // Here n counts main and extra buttons together. On the options page it is 8 + 3 = 11, and
    // entry 8 becomes extra button 0. Nothing is stored while one is missing.
    for (int i = 0; i < n; ++i)
      if (!locFound[i])
      {
        KC_ERROR("ZAVP_IngameMenuBase::Activate(): the page lacks one of its %d buttons", n);
        return false;
      }
    for (int i = 0; i < NUM_MAIN_BUTTONS; ++i)
      myButtons[i] = locFound[i];
    for (int i = NUM_MAIN_BUTTONS; i < n; ++i)
      myExtraButtons[i - NUM_MAIN_BUTTONS] = locFound[i];
    mySetUp = true;
  }
  myRefreshPending = true;
  RefreshButtons();
  return true;
}

void ZAVP_IngameMenuBase::RefreshButtons()
{
  const ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  const bool locMultiplayer = !locLink.IsSinglePlayer();
  const bool locReplay = locLink.IsReplayPlaying();
  // A state above 1 counts as ended: saving, objectives and bot options are then off, while
  // restart stays available in single player.
  const bool locEnded = locLink.GetGameModeState() > 1;
  if (locReplay || locMultiplayer)
  {
    locSetStatus(myButtons[BUTTON_RESTART], false);
    locSetStatus(myButtons[BUTTON_SAVE], false);
    locSetStatus(myButtons[BUTTON_LOAD], false);
    locSetStatus(myButtons[BUTTON_OBJECTIVES], false);
  }
  else
  {
    locSetStatus(myButtons[BUTTON_RESTART], true);
    locSetStatus(myButtons[BUTTON_LOAD], true);
    locSetStatus(myButtons[BUTTON_SAVE], !locEnded);
    locSetStatus(myButtons[BUTTON_OBJECTIVES], !locEnded);
    // Must follow the general rules above, as it overrides what they have just set for saving and
    // loading.
    if (locLink.IsTutorialMap())
    {
      locSetStatus(myButtons[BUTTON_SAVE], false);
      locSetStatus(myButtons[BUTTON_LOAD], false);
    }
  }
  // The local player counts as host in slot 0, unless the game is hosted externally. Bot options
  // are open to the host alone, in a multiplayer game that has not ended and is not a replay.
  const bool locHost = locLink.GetLocalSlot() == 0 && !locLink.IsExternallyHosted();
  locSetStatus(myButtons[BUTTON_BOTOPTIONS], locMultiplayer && !locEnded && !locReplay && locHost);
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetIngameMenuRequest(false);
}

bool ZAVP_IngameMenuBase::IsOpen(const char* aPage) const
{
  // The manager is asked by the Adler-32 hash of the page's name, so a misspelt name raises no
  // error here and simply looks like a closed page.
  return myManager && myManager->IsGuiActive(int(KC_Adler32Hash(aPage)));
}

void ZAVP_IngameMenuBase::Mark(KG_Button* aButton, bool aSelectedFlag)
{
  if (aButton)
    aButton->SetSelected(aSelectedFlag);
}

bool ZAVP_IngameMenuBase::Update()
{
  // Without buttons the pending flag is kept, so the marks are still set once Activate has
  // succeeded.
  if (!myRefreshPending || !mySetUp)
    return true;
  MarkExtraButtons();
  myRefreshPending = false;
  return true;
}

void ZAVP_IngameMenuBase::Open(const char* aPage, const char* aSubPage, bool aRefreshFlag)
{
  ZAVP_MenuLink::Get().ShowIngameMenu(aPage, aSubPage);
  // Passing false also cancels a refresh that is still pending; the marks then stay as they are
  // until the next activation or an Open with true.
  myRefreshPending = aRefreshFlag;
}

bool ZAVP_IngameMenuBase::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  // The options page drops the event before the HUD is told that it has the mouse; the other pages
  // do not look at the tangible UI at all.
  if (myKind == KIND_OPTIONS && locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  if (!anEvent || !mySetUp)
    return true;
  const int locId = anEvent->myWidgetId;
  const uint32_t f = anEvent->myFlags;
  int locButton = -1;
  for (int i = 0; i < NUM_MAIN_BUTTONS; ++i)
    if (myButtons[i] && myButtons[i]->GetId() == locId)
      locButton = i;
  if (locButton < 0)
  {
    for (int i = 0; i < MAX_EXTRA_BUTTONS; ++i)
      if (myExtraButtons[i] && myExtraButtons[i]->GetId() == locId)
        return HandleExtraButton(i, f);
    return true;
  }
  if (locButton == BUTTON_RESUME)
  {
    // The options page resumes on the press, the others on the click.
    if ((f & (myKind == KIND_OPTIONS ? locPress : locClick)) && locHud)
      locHud->SetResumeRequest(true);
    return true;
  }
  // The remaining main buttons act on the press alone, so the click that may follow does not open
  // the page a second time.
  if (!(f & locPress))
    return true;
  switch (locButton)
  {
    case BUTTON_SAVE:
      Open("Ingame_Main", "Ingame_SavePopup", false);
      break;
    case BUTTON_LOAD:
      Open("Ingame_Main", "Ingame_LoadPopup", false);
      break;
    case BUTTON_OBJECTIVES:
      Open("Ingame_Main", "ObjectiveBrowser", false);
      break;
    case BUTTON_BOTOPTIONS:
    {
      // Modes 0 to 3 index locBotPages, so both checks must come before the lookup; mode 2, for
      // example, opens "MultiplayerLANCreateBots_PvsB". A mode outside that range opens nothing
      // and returns false.
      const int locMode = ZAVP_MenuLink::Get().GetBotMode();
      if (locMode < 0)
      {
        KC_ERROR("Bot options are unitialized!");
        return false;
      }
      if (locMode > 3)
      {
        KC_ERROR("ZAVP_IngameMenuBase::HandleEvent(): Invalid bot mode %d", locMode);
        return false;
      }
      Open("Ingame_Main", locBotPages[locMode], false);
      break;
    }
    case BUTTON_OPTIONS:
      Open("Ingame_Options", locControlsBasic, true);
      break;
    case BUTTON_EXIT:
      // The exit button works as a toggle: on the exit page it leads back to the main page.
      if (myKind == KIND_EXIT)
        Open("Ingame_Main", "", true);
      else
        Open("Ingame_Exit", "", true);
      break;
    default:
      break;
  }
  return true;
}

void ZAVP_IngameMenuBase::OnQuestionResponse(int aResponse)
{
  if (aResponse == ZAVKOR_GenericQuestion::BUTTON_CONFIRM)
    ZAVP_MenuLink::Get().RestartMission();
}

// ---- The main page -------------------------------------------------------------------------------

ZAVP_IngameMenuHandler::ZAVP_IngameMenuHandler(KG_Manager* aManager, const char* aPageName)
  : ZAVP_IngameMenuBase(aManager, aPageName, KIND_MAIN)
{
}

bool ZAVP_IngameMenuHandler::Activate()
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetMenuOpen(false);
  return ZAVP_IngameMenuBase::Activate();
}

void ZAVP_IngameMenuHandler::MarkExtraButtons()
{
  Mark(myButtons[BUTTON_SAVE], IsOpen("Ingame_SavePopup"));
  Mark(myButtons[BUTTON_LOAD], IsOpen("Ingame_LoadPopup"));
  Mark(myButtons[BUTTON_OBJECTIVES], IsOpen("ObjectiveBrowser"));
  bool locBots = false;
  // Which of the four pages opens depends on the bot mode, so the one button is marked when any of
  // them is open.
  for (const char* p : locBotPages)
    locBots = locBots || IsOpen(p);
  Mark(myButtons[BUTTON_BOTOPTIONS], locBots);
}

// ---- The options page ----------------------------------------------------------------------------

ZAVP_IngameMenuOptionsHandler::ZAVP_IngameMenuOptionsHandler(KG_Manager* aManager, const char* aPageName)
  : ZAVP_IngameMenuBase(aManager, aPageName, KIND_OPTIONS)
{
}

const char* const* ZAVP_IngameMenuOptionsHandler::GetExtraButtonNames() const { return locOptionsButtons; }

bool ZAVP_IngameMenuOptionsHandler::HandleExtraButton(int anIndex, uint32_t someFlags)
{
  if (!(someFlags & locPress))
    return true;
  // In the order of locOptionsButtons: index 1, the audio button, opens "OptionsAudio".
  static const char* const locPages[3] = {locControlsBasic, "OptionsAudio", "OptionsGame"};
  if (anIndex >= 0 && anIndex < 3)
    Open("Ingame_Options", locPages[anIndex], true);
  return true;
}

void ZAVP_IngameMenuOptionsHandler::MarkExtraButtons()
{
  // The controls button opens the basic page but stays marked on the advanced one too.
  Mark(myExtraButtons[BUTTON_CONTROLS], IsOpen(locControlsBasic) || IsOpen("OptionsControlsAdvanced_WIP"));
  Mark(myExtraButtons[BUTTON_AUDIO], IsOpen("OptionsAudio"));
  Mark(myExtraButtons[BUTTON_GAME], IsOpen("OptionsGame"));
}

// ---- The exit page -------------------------------------------------------------------------------

ZAVP_IngameMenuExitHandler::ZAVP_IngameMenuExitHandler(KG_Manager* aManager, const char* aPageName)
  : ZAVP_IngameMenuBase(aManager, aPageName, KIND_EXIT)
{
}

const char* const* ZAVP_IngameMenuExitHandler::GetExtraButtonNames() const { return locExitButtons; }

bool ZAVP_IngameMenuExitHandler::HandleExtraButton(int anIndex, uint32_t someFlags)
{
  if (!(someFlags & locPress))
    return true;
  if (anIndex == BUTTON_EXIT_TO_MENU)
  {
    // The answer brings only the button that was pressed, so the question is noted before it is
    // asked; OnQuestionResponse has no other way to tell leaving to the menu from leaving the
    // program.
    myPendingQuestion = QUESTION_EXIT_TO_MENU;
    ZAVP_MenuLink::Get().AskQuestion(this, "ExitToMenu");
  }
  else if (anIndex == BUTTON_EXIT_TO_WINDOWS)
  {
    myPendingQuestion = QUESTION_EXIT_TO_WINDOWS;
    ZAVP_MenuLink::Get().AskQuestion(this, "ExitToWindows");
  }
  return true;
}

void ZAVP_IngameMenuExitHandler::OnQuestionResponse(int aResponse)
{
  // The question is taken and cleared before the answer is looked at, so a declined one does not
  // linger. A confirmation with no question pending ends in the default case, which only logs an
  // error.
  const int locQuestion = myPendingQuestion;
  myPendingQuestion = QUESTION_NONE;
  if (aResponse != ZAVKOR_GenericQuestion::BUTTON_CONFIRM)
    return;
  ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  switch (locQuestion)
  {
    case QUESTION_RESTART:
      locLink.RestartMission();
      break;
    case QUESTION_EXIT_TO_MENU:
      if (myManager)
        myManager->DeactivateAllGuis();
      locLink.LeaveToMenu();
      break;
    case QUESTION_EXIT_TO_WINDOWS:
      KC_DEBUG("Exit app was confirmed by the user from in-game");
      locLink.ShowIngameMenu("", "");
      locLink.ExitApp();
      break;
    default:
      KC_ERROR("ZAVP_IngameMenuExitHandler::OnQuestionResponse(): Invalid exit option %d", locQuestion);
      break;
  }
}
