/*
 * Runs the in-game chat page as a state machine whose state is kept by the UI handler, not here.
 * Update reads that state: an open request fills the history and restores the draft, then becomes
 * typing, and from there the input box's edit state leads to saving the draft, sending or
 * cancelling. HandleEvent changes the state, the team choice or the talk button's transmission,
 * and leaves the sending itself to Update. Link stands between the page and the game, the HUD and
 * the voice client. Activate must succeed first, because the page's other work relies on the
 * widgets it finds.
 */
#include "zavp_gamechathandler.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_checkbox.h"
#include "kg_editable.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textinput.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "syco_igame.h"
#include "syp_chathistory.h"
#include "syp_chatmanager.h"
#include "syp_uihandler.h"
#include "zavp_gameeventshandler.h"
#include "zavp_root.h"
#include "zavp_voipclient.h"

namespace
{
  // Null when the widget is missing or of another type; both cases are logged. aGoodFlag is
  // cleared on failure and not set on success, so one flag can cover a whole run of lookups.
  template <class T>
  T* locFind(KG_Gui* aGui, const char* aName, bool& aGoodFlag)
  {
    KG_Widget* locWidget = aGui ? aGui->GetBaseWidget(aName, true) : nullptr;
    T* locTyped = dynamic_cast<T*>(locWidget);
    if (!locTyped)
    {
      KC_ERROR("Failed to find widget '%s'", aName);
      aGoodFlag = false;
    }
    return locTyped;
  }
}

// ---- The base link ------------------------------------------------------------------------------

SYP_UIHandler* ZAVP_GameChatHandler::Link::GetUIHandler() const
{
  return ZAVP_Root::ourUIHandler;
}

void ZAVP_GameChatHandler::Link::SendChat(const KC_LocChar* aText, bool aTeamFlag)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SendChat(ZAVP_Root::ourPlayer, aText, aTeamFlag);
}

bool ZAVP_GameChatHandler::Link::IsVoiceConnected() const
{
  const ZAVP_VoipClient* locVoice = ZAVP_GameEventsHandler::ourVoipClient;
  return locVoice && locVoice->IsRunning();
}

void ZAVP_GameChatHandler::Link::SetPushToTalk(bool aPressedFlag)
{
  if (ZAVP_VoipClient* locVoice = ZAVP_GameEventsHandler::ourVoipClient)
    locVoice->SetPushToTalk(aPressedFlag);
}

void ZAVP_GameChatHandler::Link::SendVoiceText(const KC_LocChar* aText)
{
  if (ZAVP_VoipClient* locVoice = ZAVP_GameEventsHandler::ourVoipClient)
    locVoice->QueueText(aText);
}

// ---- The page -----------------------------------------------------------------------------------

ZAVP_GameChatHandler::ZAVP_GameChatHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts,
                                           SYP_Cursor* aCursor)
  : KG_Handler(aManager, aPageName), myTexts(someTexts), myCursor(aCursor)
{
}

ZAVP_GameChatHandler::~ZAVP_GameChatHandler() = default;

// Without a HUD the chat reads as closed, so Update has no chat step to run; SetChatState then
// drops the new state.
int ZAVP_GameChatHandler::GetChatState() const
{
  const SYP_UIHandler* locHud = myLink->GetUIHandler();
  return locHud ? locHud->GetChatState() : int(CHAT_CLOSED);
}

void ZAVP_GameChatHandler::SetChatState(int aState)
{
  if (SYP_UIHandler* locHud = myLink->GetUIHandler())
    locHud->SetChatState(aState);
}

bool ZAVP_GameChatHandler::Activate()
{
  if (myActivatedFlag)
    return true;
  KG_Gui* g = myGui ? myGui : (myManager ? myManager->GetGui(myId) : nullptr);
  bool locGood = true;
  myHistory = locFind<KG_TextList>(g, "ChatHistory", locGood);
  myChatBox = locFind<KG_TextInput>(g, "ChatBox", locGood);
  mySendButton = locFind<KG_Widget>(g, "SendChatBtn", locGood);
  myTeamCheck = locFind<KG_CheckBox>(g, "myTeamCheck", locGood);
  myAllCheck = locFind<KG_CheckBox>(g, "myAllCheck", locGood);
  myTeamLabel = locFind<KG_Widget>(g, "team", locGood);
  myAllLabel = locFind<KG_Widget>(g, "all", locGood);
  myBackground = locFind<KG_Widget>(g, "chatBg", locGood);
  myTalkButton = locFind<KG_Widget>(g, "myButton_PushToTalk", locGood);
  myBackground03 = locFind<KG_Widget>(g, "chatBg03", locGood);
  myWritePlate = locFind<KG_Widget>(g, "myPlate_RequestWriteToPosBg", locGood);
  myWriteLabel = locFind<KG_Widget>(g, "myText_RequestWriteToPosLabel", locGood);
  myWriteInput = locFind<KG_TextInput>(g, "myInput_RequestWriteToPos", locGood);
  // Checked after the last lookup, so the log names each missing widget at once. Past this point
  // the pointers are not null, which is why later methods use them untested. After a failure
  // myActivatedFlag stays false and another call searches again.
  if (!locGood)
    return false;
  SetChatWidgetsStatus(2);
  myWritePlate->SetStatus(2);
  myWriteLabel->SetStatus(2);
  myWriteInput->SetStatus(2);
  myWriteInput->SetMaxLength(WRITE_INPUT_LENGTH);
  myActivatedFlag = true;
  return true;
}

// Ends a running transmission. The widget pointers and myActivatedFlag stay, so a later Activate
// returns at once.
bool ZAVP_GameChatHandler::Deactivate()
{
  if (myTalkingFlag)
    StopTalking();
  return true;
}

void ZAVP_GameChatHandler::SetChatWidgetsStatus(int aStatus)
{
  KG_Widget* const locWidgets[] = {myHistory, myChatBox,   mySendButton, myTeamCheck, myAllCheck,
                                   myTeamLabel, myAllLabel, myBackground, myTalkButton, myBackground03};
  for (KG_Widget* w : locWidgets)
    if (w)
      w->SetStatus(aStatus);
}

void ZAVP_GameChatHandler::Focus(KG_Widget* aWidget)
{
  if (!myManager)
    return;
  // Handing the focus over again restarts the input's editing.
  if (myManager->GetFocusWidget() == aWidget)
    myManager->SetFocusWidget(nullptr);
  myManager->SetFocusWidget(aWidget);
}

// Keeps the two boxes opposite to each other. It shows the choice only; callers set myTeamChatFlag
// themselves.
void ZAVP_GameChatHandler::TickTeam(bool aTeamFlag)
{
  myTeamCheck->SetChecked(aTeamFlag);
  myAllCheck->SetChecked(!aTeamFlag);
}

// Changes the widgets but not the chat state, so callers pair it with SetChatState. Opening
// rebuilds the list from the whole history and empties the input box, so a draft has to be put
// back afterwards.
void ZAVP_GameChatHandler::SetChatOpen(bool anOpenFlag)
{
  if (!myActivatedFlag)
    return;
  if (anOpenFlag)
  {
    myHistory->Clear();
    if (const SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
    {
      SYP_ChatHistory::Line locLine;
      for (int i = 0; i < locHistory->GetCount(); ++i)
        if (locHistory->GetLine(i, locLine))
          myHistory->AddRow(locLine.GetString(), 0, HISTORY_COLOUR);
    }
    SetChatWidgetsStatus(0);
    myHistory->ScrollToEnd();
    myChatBox->Clear();
    Focus(myChatBox);
    // Remembers a talk key already held when the chat opens, so that Update can end push-to-talk
    // once the key goes up.
    myTalkKeyHeldFlag = myLink->IsActionDown(ACTION_VOIP_TALKBUTTON);
    return;
  }
  SetChatWidgetsStatus(2);
  myHistory->Clear();
  if (myManager && myManager->GetFocusWidget() == myChatBox)
    myManager->SetFocusWidget(nullptr);
  myLink->ClearPopupOpen();
  myTalkKeyHeldFlag = false;
}

void ZAVP_GameChatHandler::Send()
{
  const Text locText(myChatBox->GetText());
  if (!locText.IsEmpty())
  {
    SYP_ChatManager* locCommands = SYP_ChatManager::GetInstance();
    if (!locCommands || !locCommands->HandleCommand(locText))
    {
      const bool locOver = myLink->GetGameModeState() > 1;
      // Voice text is for spectators whose spectator flag is off, or for the time after the match
      // with the voice option on. If voice is not connected, the line goes out as normal chat. By
      // voice, "hi" from Ann is sent as "<Ann> hi", and the team choice plays no part.
      const bool locByVoice = (myLink->IsSpectator() && !myLink->GetSpectatorFlag()) ||
                              (locOver && myLink->IsVoiceOptionOn());
      if (locByVoice && myLink->IsVoiceConnected())
      {
        Text locName;
        myLink->GetPlayerName(locName);
        Text locLine("<");
        locLine += locName;
        locLine += "> ";
        locLine += locText;
        myLink->SendVoiceText(locLine);
      }
      else
        myLink->SendChat(locText, myTeamChatFlag);
    }
  }
  // Reached for an empty text as well, so committing an empty box still finishes the entry.
  FinishSend();
}

void ZAVP_GameChatHandler::FinishSend()
{
  const bool locOver = myLink->GetGameModeState() > 1;
  // After the match the chat closes only when the voice option is on but voice is not connected.
  // With the option off, or on and connected, it stays open; during the match it closes.
  if (locOver && !(myLink->IsVoiceOptionOn() && !myLink->IsVoiceConnected()))
  {
    // After the match the chat stays open for the next line.
    myHistory->Clear();
    myChatBox->Clear();
    // Restarts the editing, so the next Update does not meet the same committed or cancelled state
    // again. The emptied history list is filled anew from row 0 by AppendNewHistoryLines.
    Focus(myChatBox);
    myTeamChatFlag = false;
    TickTeam(false);
    SetChatState(CHAT_TYPING);
  }
  else
  {
    SetChatOpen(false);
    SetChatState(CHAT_CLOSED);
  }
  if (SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
    locHistory->ClearDraft();
}

void ZAVP_GameChatHandler::AppendNewHistoryLines()
{
  const SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance();
  if (!locHistory)
    return;
  const bool locAtEnd = myHistory->IsScrolledToEnd();
  const int locShown = myHistory->GetNumRows();
  if (locShown >= locHistory->GetCount())
    return;
  SYP_ChatHistory::Line locLine;
  for (int i = locShown; i < locHistory->GetCount(); ++i)
    if (locHistory->GetLine(i, locLine))
      myHistory->AddRow(locLine.GetString(), 0, HISTORY_COLOUR);
  if (locAtEnd)
    myHistory->ScrollToEnd();
}

bool ZAVP_GameChatHandler::Update()
{
  if (!myActivatedFlag)
    return true;
  // Read once for the whole call, so a state set further down is acted on by a later Update.
  const int locState = GetChatState();
  // While typing the game does not see the talk key go up.
  if (locState == CHAT_TYPING && myTalkKeyHeldFlag && !myLink->IsActionDown(ACTION_VOIP_TALKBUTTON))
  {
    myLink->SetPushToTalk(false);
    myTalkKeyHeldFlag = false;
  }
  if (myFocusWriteInputFlag && !myLink->IsActionDown(ACTION_TOGGLE_REQUEST))
  {
    Focus(myWriteInput);
    myFocusWriteInputFlag = false;
  }
  // While the written request input is shown, chat states are not handled and wait until it is
  // hidden again.
  if (myWriteInput->GetStatus() == 2)
  {
    switch (locState)
    {
      case CHAT_OPEN_ALL:
      case CHAT_OPEN_TEAM:
      {
        myTeamChatFlag = locState == CHAT_OPEN_TEAM;
        // Must come before the draft is restored, because it clears the input box.
        SetChatOpen(true);
        TickTeam(myTeamChatFlag);
        SetChatState(CHAT_TYPING);
        SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance();
        SYP_ChatHistory::Line locDraft;
        if (locHistory && locHistory->GetDraft(locDraft))
          myChatBox->SetText(locDraft.GetString());
        break;
      }
      case CHAT_TYPING:
        switch (myChatBox->GetEditState())
        {
          case KG_Editable::EDIT_EDITING:
            // Saved on each Update while editing, so the unsent text outlives this page in the
            // history object. Sending, cancelling and closing clear the draft flag.
            if (SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
              locHistory->SetDraft(myChatBox->GetText());
            break;
          case KG_Editable::EDIT_COMMITTED:
            Send();
            break;
          case KG_Editable::EDIT_CANCELLED:
            FinishSend();
            break;
          default:
            break;
        }
        break;
      case CHAT_CLOSE:
        // Closes even after the match, unlike FinishSend, which may keep the chat open for another
        // line.
        SetChatOpen(false);
        SetChatState(CHAT_CLOSED);
        if (SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
          locHistory->ClearDraft();
        break;
      case CHAT_SEND:
        Send();
        break;
      case CHAT_CLOSED:
        break;
      default:
        KC_ERROR("ZAVP_GameChatHandler::Update(): unknown chat state %d, the chat closes", locState);
        SetChatOpen(false);
        SetChatState(CHAT_CLOSED);
        break;
    }
  }
  else
  {
    const int locEdit = myWriteInput->GetEditState();
    if (locEdit == KG_Editable::EDIT_COMMITTED && myWriteInput->GetText()[0])
    {
      const Text locText(myWriteInput->GetText());
      // Handled once: the input goes back to idle.
      myWriteInput->SetFocus(false);
      myLink->SubmitWrittenRequest(locText);
    }
    else if (locEdit == KG_Editable::EDIT_CANCELLED)
    {
      myWriteInput->SetFocus(false);
      myLink->EndRequestPlacing();
    }
  }
  if (myHistory->GetStatus() == 0)
    AppendNewHistoryLines();
  // Talking by button lasts only while hover events keep arriving: HandleEvent sets the flag and
  // each Update uses it up. Moving off the button thus ends the transmission without a release
  // event.
  if (myTalkingFlag && !myHoverTalkFlag)
    StopTalking();
  myHoverTalkFlag = false;
  return true;
}

bool ZAVP_GameChatHandler::HandleEvent(KG_Event* anEvent)
{
  if (!myActivatedFlag || !anEvent)
    return true;
  const int locId = anEvent->myWidgetId;
  const uint32_t locFlags = anEvent->myFlags;
  const int locState = GetChatState();
  if (mySendButton && locId == mySendButton->GetId() && (locFlags & KG_EVENT_VALUE_CHANGED))
  {
    if (locState == CHAT_TYPING)
      SetChatState(CHAT_SEND);
  }
  else if (locId == myTeamCheck->GetId() && (locFlags & KG_EVENT_VALUE_CHANGED))
  {
    // After the match the team choice is refused: the box goes back to the value of
    // myTeamChatFlag.
    if (myLink->GetGameModeState() > 1)
      myTeamCheck->SetChecked(myTeamChatFlag);
    else if (locState == CHAT_TYPING)
    {
      myTeamChatFlag = true;
      TickTeam(true);
    }
  }
  else if (locId == myAllCheck->GetId() && (locFlags & KG_EVENT_VALUE_CHANGED))
  {
    if (locState == CHAT_TYPING)
    {
      myTeamChatFlag = false;
      TickTeam(false);
    }
  }
  else if (locId == myTalkButton->GetId())
  {
    if ((locFlags & KG_EVENT_BUTTON_PRESSED) && !myTalkingFlag)
      StartTalking();
    else if ((locFlags & KG_EVENT_BUTTON_RELEASED) && myTalkingFlag)
      StopTalking();
    if (locFlags & KG_EVENT_HOVER)
      myHoverTalkFlag = true;
  }
  return true;
}

void ZAVP_GameChatHandler::StartTalking()
{
  if (!myLink->IsVoiceConnected())
    return;
  // Push-to-talk is pressed only in talk mode 1, while transmitting is switched on in the other
  // modes too. StopTalking undoes the same two steps.
  if (myLink->GetTalkMode() == 1)
    myLink->SetPushToTalk(true);
  myLink->SetTransmit(true);
  myTalkingFlag = true;
}

void ZAVP_GameChatHandler::StopTalking()
{
  if (!myLink->IsVoiceConnected())
    return;
  if (myLink->GetTalkMode() == 1)
    myLink->SetPushToTalk(false);
  myLink->SetTransmit(false);
  myTalkingFlag = false;
}

void ZAVP_GameChatHandler::ShowWriteToPosInput(bool aShowFlag)
{
  if (!myActivatedFlag)
    return;
  myWriteInput->Clear();
  const int locStatus = aShowFlag ? 0 : 2;
  myWritePlate->SetStatus(locStatus);
  myWriteLabel->SetStatus(locStatus);
  myWriteInput->SetStatus(locStatus);
  // Focus is left to Update, which waits until the request key is up and then gives it once.
  if (aShowFlag)
    myFocusWriteInputFlag = true;
  else if (myManager && myManager->GetFocusWidget() == myWriteInput)
    myManager->SetFocusWidget(nullptr);
}
