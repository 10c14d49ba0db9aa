// Chat lines that begin with "/" are commands: the manager keeps the
// registered command handlers, finds the one whose trigger word matches
// (ignoring case) and answers in the chat with the data's texts. The chat
// screen hands every entered line to HandleCommand first and sends it as a
// message only when that returns false.
//
// A typed line is only ever data: it is never used as a format text and
// never reaches a shell. The data's format texts take their arguments
// through FormatText, which knows "%s" alone and cannot read past its
// arguments. Player names come from the other players and are looked up and
// shown only within their record's bounds, without control characters.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class Zek;

class SYP_ChatManager
{
public:
  typedef KC_Str<KC_LocChar, 0> Text;

  enum
  {
    INITIAL_HANDLERS = 8,
    HANDLER_STEP = 4,
    NUM_PLAYER_SLOTS = 16,
  };

  // What the commands ask of the client around them; the client player
  // installs its own (ourServices), and without one the commands print and
  // send nothing.
  class Services
  {
  public:
    virtual ~Services() {}
    // Records the line in the replay, wraps it in the client prefix when
    // asked, adds it to the chat history and shows it as a screen message.
    virtual void PrintChatLine(const KC_LocChar* aText, bool aPrefixFlag) = 0;
    virtual void SendChat(const KC_LocChar* aText, bool aTeamOnlyFlag) = 0;
    virtual void SendWhisper(const KC_LocChar* aText, const SYCO_PlayerInfo* aReceiver) = 0;
    // Leaving a match: inactive first, then leave.
    virtual void SetPlayerActive(bool anActiveFlag) = 0;
    virtual void LeaveGame() = 0;
    virtual void ExitApp() = 0;
    // The combat screen's hidden picture; nothing without a combat screen.
    virtual void ShowEEPicture(bool aShowFlag) = 0;
    virtual const SYCO_MissionInfo* GetMission() = 0;
    virtual int GetLocalPlayerSlot() = 0;
    // The name the client shows for a player (empty when it has none).
    virtual void GetPlayerName(const SYCO_PlayerInfo* aPlayer, Text& anOut) = 0;
  };
  static Services* ourServices;

  class CommandHandler
  {
  public:
    CommandHandler();
    virtual ~CommandHandler() {}
    CommandHandler(const CommandHandler&) = delete;
    CommandHandler& operator=(const CommandHandler&) = delete;
    virtual bool Init(const Zek* aRecord) = 0;
    // False when the command failed or was used wrongly.
    virtual bool Execute(const KC_LocChar* anArguments) = 0;

    const KC_GrowingArray<Text>& GetTriggers() const { return myTriggers; }
    const Text& GetHelpText() const { return myHelpText; }
    bool HasTrigger(const KC_LocChar* aWord) const;

  protected:
    // The triggers and the help text from "myChatCommandTriggers.<member>";
    // false without a record, when the list cannot be made, or when none
    // of the triggers is given.
    bool InitTriggers(const Zek* aRecord, const char* const* someTriggerMembers, int aCount,
                      const char* aHelpMember);
    // A text under "myChatCommandTriggers."; empty when missing.
    static Text ReadText(const Zek* aRecord, const char* aMember);

    KC_GrowingArray<Text> myTriggers;
    Text myHelpText;
  };

  static bool Create(const Zek* aRecord);
  static void Destroy();
  static SYP_ChatManager* GetInstance() { return ourInstance; }

  bool Init(const Zek* aRecord);
  // The handler is the manager's from here on, registered or not.
  bool RegisterStandardHandler(const Zek* aRecord, CommandHandler* aHandler);
  // False (logged) when one of its triggers is taken; the caller keeps it then.
  bool RegisterCommandHandler(CommandHandler* aHandler);
  // True when the line was a command (answered or run).
  bool HandleCommand(const KC_LocChar* aLine);

  int GetNumHandlers() const { return myHandlers.Count(); }
  const CommandHandler* GetHandler(int anIndex) const { return myHandlers[anIndex]; }

  // ---- Text helpers, shared with the handlers ------------------------------------------------------
  // Without the leading and trailing characters 1..32.
  static Text Trim(const KC_LocChar* aText);
  // The text up to the first space (code 32); aRestOut the rest with its
  // leading blanks trimmed.
  static Text FirstWord(const KC_LocChar* aText, Text& aRestOut);
  static bool EqualNoCase(const KC_LocChar* anA, const KC_LocChar* aB);
  // aFormat with each "%s" (also "%ls", "%S") replaced by the next argument
  // (empty past the last) and "%%" by "%"; any other '%' stays as written.
  static Text FormatText(const KC_LocChar* aFormat, const KC_LocChar* const* someArguments, int aCount);
  // Control characters (below 32) shown as '?'.
  static Text Printable(const KC_LocChar* aText);
  static void Print(const KC_LocChar* aText, bool aPrefixFlag);

private:
  SYP_ChatManager();
  ~SYP_ChatManager();
  SYP_ChatManager(const SYP_ChatManager&) = delete;
  SYP_ChatManager& operator=(const SYP_ChatManager&) = delete;

  void PrintWith(const Text& aFormat, const KC_LocChar* anArgument);

  KC_GrowingArray<CommandHandler*> myHandlers;
  Text myOptionalHelpText;
  Text myNoCommandText;
  Text myUsageText;
  Text myFailedText;
  Text myInvalidCommandText;

  static SYP_ChatManager* ourInstance;
};

// ---- The standard handlers ----------------------------------------------------------------------------
class ChatHandlerChat : public SYP_ChatManager::CommandHandler
{
public:
  bool Init(const Zek* aRecord) override;
  bool Execute(const KC_LocChar* anArguments) override;
};

class TeamChatHandlerChat : public SYP_ChatManager::CommandHandler
{
public:
  bool Init(const Zek* aRecord) override;
  bool Execute(const KC_LocChar* anArguments) override;
};

class WhisperHandlerChat : public SYP_ChatManager::CommandHandler
{
public:
  bool Init(const Zek* aRecord) override;
  bool Execute(const KC_LocChar* anArguments) override;

private:
  SYP_ChatManager::Text myPlayerDoesNotExistText;
  SYP_ChatManager::Text mySentToPlayerText;
};

class HelpHandlerChat : public SYP_ChatManager::CommandHandler
{
public:
  bool Init(const Zek* aRecord) override;
  bool Execute(const KC_LocChar* anArguments) override;
};

class QuitHandlerChat : public SYP_ChatManager::CommandHandler
{
public:
  bool Init(const Zek* aRecord) override;
  bool Execute(const KC_LocChar* anArguments) override;

private:
  SYP_ChatManager::Text myMenuWord;
};

class EasterEggHandlerChat : public SYP_ChatManager::CommandHandler
{
public:
  bool Init(const Zek* aRecord) override;
  bool Execute(const KC_LocChar* anArguments) override;
};
