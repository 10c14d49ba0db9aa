// The match screen's chat page ("GameChat"): the chat history, the text
// input with its team/all switch, the push-to-talk button of voice chat and
// the small input of a written map request. The HUD controller holds the
// chat state this page runs (0 closed, 1 open for all, 2 open for the team,
// 3 typing, 4 close, 5 send); the page reads and writes it each frame.
//
// An entered line goes to the chat commands first; only a line they do not
// take is sent, through the voice link after the match (or for a watching
// spectator) when one is connected, else to the game.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_CheckBox;
class KG_TextInput;
class KG_TextList;
class KG_Widget;
class SYP_Cursor;
class SYP_UIHandler;
class Zek;

class ZAVP_GameChatHandler : public KG_Handler
{
public:
  typedef KC_Str<KC_LocChar> Text;
  enum
  {
    CHAT_CLOSED = 0,
    CHAT_OPEN_ALL = 1,
    CHAT_OPEN_TEAM = 2,
    CHAT_TYPING = 3,
    CHAT_CLOSE = 4,
    CHAT_SEND = 5,
    // The actions the page reads (the controller bindings' numbers).
    ACTION_VOIP_TALKBUTTON = 70,
    ACTION_TOGGLE_REQUEST = 77,
    WRITE_INPUT_LENGTH = 50,
    HISTORY_COLOUR = 0xFF000000u,
  };

  // What the page asks of the client around it. The base reads the HUD
  // controller and the game through ZAVP_Root and the voice link of the
  // game-events output; it knows no player state (a player in the match).
  class Link
  {
  public:
    virtual ~Link() {}
    virtual SYP_UIHandler* GetUIHandler() const;
    // The controller binding's action is held this frame.
    virtual bool IsActionDown(int /*anAction*/) const { return false; }
    // The client's game-mode state (above 1: the match is over).
    virtual int GetGameModeState() const { return 0; }
    virtual bool IsSpectator() const { return false; }
    // The spectator's player-info flag (set: he talks to the game).
    virtual bool GetSpectatorFlag() const { return false; }
    virtual bool IsVoiceOptionOn() const { return false; }
    virtual void GetPlayerName(Text& anOut) const { anOut = Text(); }
    virtual void SendChat(const KC_LocChar* aText, bool aTeamFlag);
    // The voice link: exists and connected; its talk mode (1 push-to-talk).
    virtual bool IsVoiceConnected() const;
    virtual int GetTalkMode() const { return 1; }
    virtual void SetPushToTalk(bool aPressedFlag);
    virtual void SetTransmit(bool /*anOnFlag*/) {}
    virtual void SendVoiceText(const KC_LocChar* aText);
    // The HUD's popup-open flag goes down with the chat.
    virtual void ClearPopupOpen() {}
    // The written map request: its text; escape ends the placing.
    virtual void SubmitWrittenRequest(const KC_LocChar* /*aText*/) {}
    virtual void EndRequestPlacing() {}
  };

  ZAVP_GameChatHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts, SYP_Cursor* aCursor);
  ~ZAVP_GameChatHandler() override;

  // Null: the base link.
  void SetLink(Link* aLink) { myLink = aLink ? aLink : &myDefaultLink; }

  // Finds the widgets (the first time; false while one is missing) and hides them.
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  // The request container starts (true) or ends a written map request.
  void ShowWriteToPosInput(bool aShowFlag);
  void SetChatOpen(bool anOpenFlag);
  void StartTalking();
  void StopTalking();

  bool IsActivated() const { return myActivatedFlag; }
  bool IsTeamChat() const { return myTeamChatFlag; }
  bool IsTalking() const { return myTalkingFlag; }
  bool IsTalkKeyHeld() const { return myTalkKeyHeldFlag; }

private:
  int GetChatState() const;
  void SetChatState(int aState);
  void SetChatWidgetsStatus(int aStatus);
  void Send();
  void FinishSend();
  void TickTeam(bool aTeamFlag);
  void Focus(KG_Widget* aWidget);
  void AppendNewHistoryLines();

  const Zek* myTexts;
  SYP_Cursor* myCursor;
  Link myDefaultLink;
  Link* myLink = &myDefaultLink;

  bool myActivatedFlag = false;
  KG_TextList* myHistory = nullptr;
  KG_TextInput* myChatBox = nullptr;
  KG_Widget* mySendButton = nullptr;
  KG_CheckBox* myTeamCheck = nullptr;
  KG_CheckBox* myAllCheck = nullptr;
  KG_Widget* myTeamLabel = nullptr;
  KG_Widget* myAllLabel = nullptr;
  KG_Widget* myBackground = nullptr;
  KG_Widget* myTalkButton = nullptr;
  KG_Widget* myBackground03 = nullptr;
  KG_Widget* myWritePlate = nullptr;
  KG_Widget* myWriteLabel = nullptr;
  KG_TextInput* myWriteInput = nullptr;

  bool myTeamChatFlag = false;
  bool myTalkingFlag = false;
  bool myHoverTalkFlag = false;
  bool myTalkKeyHeldFlag = false;
  bool myFocusWriteInputFlag = false;
};
