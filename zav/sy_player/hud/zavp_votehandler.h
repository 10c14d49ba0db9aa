// The client side of the in-match votes: when the server starts a vote the
// handler writes the vote's text, announces it as a game event, shows the
// status line with the yes and no counts and the keys to vote with, reads
// the local player's vote keys each frame, reports each cast vote, and when
// the vote ends applies a passed vote to the local copy of the match
// settings and announces the result. The client player owns one and calls
// it from its vote events and its frame update.
//
// The vote types 0 to 10 are announced once and written to the chat history
// only: they get no status line and no per-vote or end events.
#pragma once

#include "kc_string.h"

#include <cstdint>

class SYP_CombatGuiHandler;
class Zek;

class ZAVP_VoteHandler
{
public:
  typedef KC_Str<KC_LocChar> Text;
  enum
  {
    VOTE_KICK_BAN = 10,
    VOTE_KICK = 11,
    VOTE_CHANGE_MAP = 12,
    VOTE_TIME_LIMIT = 15,
    VOTE_INVITE = 16,
    VOTE_SERVER_GAME_OVER = 17,
    VOTE_NONE = 19,
    // The input commands whose keys the help text names.
    COMMAND_VOTE_YES = 75,
    COMMAND_VOTE_NO = 76,
  };

  // The vote data the server sends with a vote: a first value (the target
  // slot of types 10 and 11, the team of types 4 and 5), a second value (the
  // ban flag of type 10, the minutes of type 15, the invited slot of type
  // 16) and the map name of type 12.
  struct VoteData
  {
    int myFirst = 0;
    int mySecond = 0;
    const char* myMapName = nullptr;
  };

  // The local copy of the match settings that passed votes change.
  struct MatchSettings
  {
    bool mySpectatingFlag = true;
    bool myFreeSpectatingFlag = true;
    // Per side (0 the first, 1 the second): spectators may not see that team.
    bool myTeamLockedFromSpectators[2] = {false, false};
    bool myMatchModeFlag = false;
    bool myTeamsLockedFlag = false;
  };

  // What the handler asks of the client around it. The base reads the
  // mission's players through ZAVP_Root, posts to the local player's
  // game-events output, votes through the game interface and knows no map
  // list and no key bindings.
  class Link
  {
  public:
    virtual ~Link() {}
    // The name of the player in the slot; false when the slot has none.
    virtual bool GetPlayerName(int aSlot, Text& anOut) const;
    // The display name of the map of that name; false when it is unknown.
    virtual bool GetMapDisplayName(const char* aMapName, Text& anOut) const;
    // The first number of the team's description (team value 2: the second
    // side, else the first).
    virtual int GetTeamNumber(int aTeam) const { return aTeam == 2 ? 2 : 1; }
    // The key name of an input command for the help text.
    virtual void GetKeyName(int aCommand, Text& anOut) const;
    // A game event with the icon and sound of "myObjectiveGuiInfo"
    // (aVoteFlag: a vote's own event).
    virtual void PostGameEvent(const KC_LocChar* aText, const char* anIcon, const char* aSound, bool aVoteFlag);
    virtual void SetVoteLine(const KC_LocChar* aText);
    virtual void AddChatLine(const KC_LocChar* aText);
    // The HUD controller's vote key states of this frame.
    virtual bool IsVoteYesKey() const { return false; }
    virtual bool IsVoteNoKey() const { return false; }
    // The local player votes through the game interface.
    virtual void SendVote(bool aYesFlag);
    // A coming match-mode or map change (the HUD controller's flag).
    virtual void RaiseMatchChange() {}
  };

  // someMessages: the record the "myVoteMessages" texts hang under; someData:
  // the game data root ("myObjectiveGuiInfo"). Neither is owned; either may
  // be null (the texts are then empty).
  ZAVP_VoteHandler(SYP_CombatGuiHandler* aCombatGui, const Zek* someMessages, const Zek* someData = nullptr);
  ~ZAVP_VoteHandler();
  ZAVP_VoteHandler(const ZAVP_VoteHandler&) = delete;
  ZAVP_VoteHandler& operator=(const ZAVP_VoteHandler&) = delete;

  // Null: the base link.
  void SetLink(Link* aLink) { myLink = aLink ? aLink : &myDefaultLink; }
  void SetMatchSettings(MatchSettings* someSettings) { mySettings = someSettings ? someSettings : &myOwnSettings; }
  const MatchSettings& GetMatchSettings() const { return *mySettings; }

  bool MakeVote(int anInitiatorSlot, int aType, const VoteData& someData);
  bool CastVote(int aVoterSlot, bool aYesFlag);
  bool EndVote(int aType, int aTeam, bool aPassedFlag);
  // Per frame.
  bool PollVoteKeys();

  // "HC: Invalid player" (with a logged error) when the slot has no player.
  Text GetStringForSlot(int aSlot) const;
  // "HC: Unknown map" (with a logged error) when the map is not listed.
  Text GetMapForInt(const char* aMapName) const;

  bool IsVoteActive() const { return myVoteActive; }
  int GetVoteType() const { return myVoteType; }
  int GetYesCount() const { return myYesCount; }
  int GetNoCount() const { return myNoCount; }
  bool HasVoted() const { return myHasVoted; }
  bool IsServerGameOverVoted() const { return myServerGameOverVoted; }
  const KC_LocChar* GetVoteText() const { return myVoteText.GetString(); }
  // The vote types whose texts go to the chat history alone.
  static bool IsQuietType(int aType) { return aType >= 0 && aType <= 10; }

private:
  // The localised text of "myVoteMessages.<aMember>" (empty when missing).
  Text Message(const char* aMember) const;
  Text BuildVoteText(int anInitiatorSlot, int aType, const VoteData& someData) const;
  void ShowStatusLine();
  void ReadEventLook();

  bool myVoteActive = false;
  SYP_CombatGuiHandler* myCombatGui;
  const Zek* myMessages;
  const Zek* myData;
  uint8_t myYesCount = 0;
  uint8_t myNoCount = 0;
  bool myHasVoted = false;
  Text myVoteText;
  bool myServerGameOverVoted = false;
  int myVoteType = VOTE_NONE;

  const char* myEventIcon = nullptr;
  const char* myEventSound = nullptr;
  Link myDefaultLink;
  Link* myLink = &myDefaultLink;
  MatchSettings myOwnSettings;
  MatchSettings* mySettings = &myOwnSettings;
};
