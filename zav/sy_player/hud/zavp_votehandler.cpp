/*
 * Follows a vote on the client from its start to its end. MakeVote stores the sentence that
 * describes the vote and resets the counts, CastVote adds the ballots that come in, PollVoteKeys
 * sends the local player's choice, and EndVote writes a passed vote into the match settings and
 * frees the handler for the next one. Sentences are localised formats looked up by Message and
 * filled by locFormat; they leave through the Link, whose base methods use the ZAVP globals.
 * MakeVote also reads the icon and sound that the later events of the vote reuse, so it has to
 * come first.
 */
#include "zavp_votehandler.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_chathistory.h"
#include "syp_uihandler.h"
#include "zavp_gameeventshandler.h"
#include "zavp_root.h"
#include "zavp_scriptevent.h"
#include "zek.h"

#include <string>

namespace
{
  // Indexed by the vote type, so the order is fixed by the enum: entry 12 is the map change, 15
  // the time limit and 17 the server's game over. An entry put in the middle would shift the texts
  // of the types after it.
  const char* const locTypeMembers[] = {
    "myVoteNoSpectating",     "myVoteAllowSpectating",      "myVoteLockFreeSpec",     "myVoteAllowFreeSpec",
    "myVoteLockTeamFromSpec", "myVoteUnlockTeamFromSpec",   "myVoteSetMatchMode",     "myVoteExitMatchMode",
    "myVoteLockTeams",        "myVoteUnlockTeams",          "myVoteKickBanFromServer", "myVoteKickClientFromServer",
    "myVoteChangeMap",        "myVoteLockChatFromSpec ",    "myVoteUnlockChatFromSpec", "myVoteTimeLimit",
    "myVoteInvitePlayer",     "myVoteServerGameOver",
  };
  // Comes to 18, so types 0 to 17 have a text. BuildVoteText checks against it before it indexes
  // the table.
  const int locNumTypes = int(sizeof(locTypeMembers) / sizeof(locTypeMembers[0]));

  // Texts and numbers go in as two separate lists with their own counts. The result is returned by
  // value, so callers can pass pointers to strings that live on their stack.
  ZAVP_VoteHandler::Text locFormat(const KC_LocChar* aFormat, const KC_LocChar* const* someTexts, int aTextCount,
                                   const int* someNumbers = nullptr, int aNumberCount = 0)
  {
    KC_Str<KC_LocChar> locOut;
    SYP_UIHandler::FormatDataText(locOut, aFormat, someTexts, aTextCount, someNumbers, aNumberCount);
    return locOut;
  }
}

// ---- The base link ------------------------------------------------------------------------------

bool ZAVP_VoteHandler::Link::GetPlayerName(int aSlot, Text& anOut) const
{
  // The range is checked before the cast to a byte: slot 256 would otherwise become 0 and name the
  // wrong player.
  if (!ZAVP_Root::ourMission || aSlot < 0 || aSlot > 255)
    return false;
  const SYCO_PlayerInfo* locPlayer = ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot));
  // An empty name counts as no player, which sends GetStringForSlot to its placeholder.
  if (!locPlayer || locPlayer->myName.IsEmpty())
    return false;
  anOut = locPlayer->myName.GetString();
  return true;
}

// With the base link GetMapForInt therefore ends at its placeholder.
bool ZAVP_VoteHandler::Link::GetMapDisplayName(const char*, Text&) const
{
  return false;
}

void ZAVP_VoteHandler::Link::GetKeyName(int, Text& anOut) const
{
  anOut = "HC: Unbound key";
}

// Icon and sound are null when ReadEventLook found no record, so they are replaced by empty
// strings here. The vote flag makes no difference in this version.
void ZAVP_VoteHandler::Link::PostGameEvent(const KC_LocChar* aText, const char* anIcon, const char* aSound, bool)
{
  // A notice of the game-events page that a click does nothing with.
  if (ZAVP_GameEventsHandler* locEvents = ZAVP_GameEventsHandler::ourLocalHandler)
    locEvents->AddScriptEvent(aText ? aText : u"", anIcon ? anIcon : "", 0, aSound ? aSound : "", "", "", "", false,
                              ZAVP_SCRIPTEVENT_NONE, 0, nullptr);
}

// An empty text is how EndVote takes the line away. Without a local events handler the call does
// nothing.
void ZAVP_VoteHandler::Link::SetVoteLine(const KC_LocChar* aText)
{
  if (ZAVP_GameEventsHandler::ourLocalHandler)
    ZAVP_GameEventsHandler::ourLocalHandler->SetVoteString(aText);
}

void ZAVP_VoteHandler::Link::AddChatLine(const KC_LocChar* aText)
{
  if (SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
    locHistory->AddLine(aText);
}

// Sends the choice and counts nothing: the totals change in CastVote.
void ZAVP_VoteHandler::Link::SendVote(bool aYesFlag)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->Vote(ZAVP_Root::ourPlayer, aYesFlag);
}

// ---- The handler --------------------------------------------------------------------------------

ZAVP_VoteHandler::ZAVP_VoteHandler(SYP_CombatGuiHandler* aCombatGui, const Zek* someMessages, const Zek* someData)
  : myCombatGui(aCombatGui), myMessages(someMessages), myData(someData)
{
}

ZAVP_VoteHandler::~ZAVP_VoteHandler() = default;

// The dotted path reaches the member inside the "myVoteMessages" record. A null result is turned
// into an empty text, so callers can format it without a check.
ZAVP_VoteHandler::Text ZAVP_VoteHandler::Message(const char* aMember) const
{
  const std::string locPath = std::string("myVoteMessages.") + aMember;
  const KC_LocChar* locText = myMessages ? myMessages->GetMemberValueLocString(locPath.c_str(), 0) : nullptr;
  return Text(locText ? locText : u"");
}

ZAVP_VoteHandler::Text ZAVP_VoteHandler::GetStringForSlot(int aSlot) const
{
  Text locName;
  if (myLink->GetPlayerName(aSlot, locName))
    return locName;
  KC_ERROR("CODETEAM: Could not find player %u", unsigned(aSlot));
  KC_ERROR("%s", "Could not find player");
  return Text("HC: Invalid player");
}

ZAVP_VoteHandler::Text ZAVP_VoteHandler::GetMapForInt(const char* aMapName) const
{
  Text locName;
  if (aMapName && myLink->GetMapDisplayName(aMapName, locName))
    return locName;
  KC_ERROR("CODETEAM: Could not find map %s", aMapName ? aMapName : "");
  KC_ERROR("%s", "Could not find map");
  return Text("HC: Unknown map");
}

// The type picks the format, then the switch picks its arguments, with the initiator as the first
// text. The named Text locals keep the strings alive while the pointer arrays refer to them.
ZAVP_VoteHandler::Text ZAVP_VoteHandler::BuildVoteText(int anInitiatorSlot, int aType, const VoteData& someData) const
{
  if (aType < 0 || aType >= locNumTypes)
    return Text("ASSERT: VOTE NOT DEFINED - GAME MAY OR MAY NOT CRASH");
  const char* locMember = locTypeMembers[aType];
  // A ban flag of zero means the player is kicked without a ban, which has its own sentence
  // outside the table.
  if (aType == VOTE_KICK_BAN && !someData.mySecond)
    locMember = "myVoteKickBanFromServer_KickOnly";
  const Text locFormatText = Message(locMember);
  const Text locInitiator = GetStringForSlot(anInitiatorSlot);
  switch (aType)
  {
    // Locking or unlocking a team for spectators: the base link turns team value 2 into the number
    // 2 and other values into 1.
    case 4:
    case 5:
    {
      const KC_LocChar* locTexts[] = {locInitiator};
      const int locNumbers[] = {myLink->GetTeamNumber(someData.myFirst)};
      return locFormat(locFormatText, locTexts, 1, locNumbers, 1);
    }
    case VOTE_KICK_BAN:
    case VOTE_KICK:
    {
      const Text locTarget = GetStringForSlot(someData.myFirst);
      const KC_LocChar* locTexts[] = {locInitiator, locTarget};
      return locFormat(locFormatText, locTexts, 2);
    }
    case VOTE_CHANGE_MAP:
    {
      const Text locMap = GetMapForInt(someData.myMapName);
      const KC_LocChar* locTexts[] = {locInitiator, locMap};
      return locFormat(locFormatText, locTexts, 2);
    }
    // The minutes go in as a number, not as a text, so they belong to the second list.
    case VOTE_TIME_LIMIT:
    {
      const KC_LocChar* locTexts[] = {locInitiator};
      const int locNumbers[] = {someData.mySecond};
      return locFormat(locFormatText, locTexts, 1, locNumbers, 1);
    }
    case VOTE_INVITE:
    {
      const Text locInvited = GetStringForSlot(someData.mySecond);
      const KC_LocChar* locTexts[] = {locInitiator, locInvited};
      return locFormat(locFormatText, locTexts, 2);
    }
    default:
    {
      const KC_LocChar* locTexts[] = {locInitiator};
      return locFormat(locFormatText, locTexts, 1);
    }
  }
}

// Keeps bare pointers for the rest of the vote, so the strings behind them must stay valid until
// the next MakeVote.
void ZAVP_VoteHandler::ReadEventLook()
{
  const Zek* locInfo = myData ? myData->GetMember("myObjectiveGuiInfo", 0) : nullptr;
  myEventIcon = locInfo ? locInfo->GetMemberValue("myCompletedPrimaryEventIcon", 0) : nullptr;
  myEventSound = locInfo ? locInfo->GetMemberValue("myEventSound", 0) : nullptr;
}

// Rebuilds the whole line from the current counts, for instance 3 and 1 after three yes and one
// no. Before the local player has voted the line also carries the help with the two key names;
// afterwards another layout leaves it out.
void ZAVP_VoteHandler::ShowStatusLine()
{
  const int locCounts[] = {myYesCount, myNoCount};
  const Text locStats = locFormat(Message("myVoteStatsText"), nullptr, 0, locCounts, 2);
  Text locLine;
  if (myHasVoted)
  {
    const KC_LocChar* locTexts[] = {myVoteText, locStats};
    locLine = locFormat(Message("myVoteLayoutHasVoted"), locTexts, 2);
  }
  else
  {
    Text locYesKey, locNoKey;
    myLink->GetKeyName(COMMAND_VOTE_YES, locYesKey);
    myLink->GetKeyName(COMMAND_VOTE_NO, locNoKey);
    const KC_LocChar* locKeys[] = {locYesKey, locNoKey};
    const Text locHelp = locFormat(Message("myVoteHelpText"), locKeys, 2);
    const KC_LocChar* locTexts[] = {myVoteText, locStats, locHelp};
    locLine = locFormat(Message("myVoteLayoutHasNotVoted"), locTexts, 3);
  }
  myLink->SetVoteLine(locLine);
}

bool ZAVP_VoteHandler::MakeVote(int anInitiatorSlot, int aType, const VoteData& someData)
{
  // These two types start nothing here: counts, text and active flag stay as they were.
  if (aType == VOTE_SERVER_GAME_OVER || aType == 18)
    return true;
  // Has to run before the event is posted, which takes its icon and sound from here.
  ReadEventLook();
  // The counts and the voted flag must be reset before ShowStatusLine reads them, or the new vote
  // would open with the old result.
  myYesCount = myNoCount = 0;
  myHasVoted = false;
  myVoteText = BuildVoteText(anInitiatorSlot, aType, someData);
  myLink->PostGameEvent(myVoteText, myEventIcon, myEventSound, false);
  if (IsQuietType(aType))
    myLink->AddChatLine(myVoteText);
  else
    ShowStatusLine();
  KC_DEBUG("Vote started, of type %u", unsigned(aType));
  myVoteActive = true;
  myVoteType = aType;
  return true;
}

bool ZAVP_VoteHandler::CastVote(int aVoterSlot, bool aYesFlag)
{
  // The counts are bytes, as the server's are.
  if (aYesFlag)
    ++myYesCount;
  else
    ++myNoCount;
  // Ballots of quiet types are still counted above, but they raise no event and no status line.
  if (myVoteActive && myVoteType != VOTE_SERVER_GAME_OVER && !IsQuietType(myVoteType))
  {
    const Text locVoter = GetStringForSlot(aVoterSlot);
    const KC_LocChar* locTexts[] = {locVoter};
    const Text locEvent = locFormat(Message(aYesFlag ? "myVoteYes" : "myVoteNo"), locTexts, 1);
    myLink->PostGameEvent(locEvent, myEventIcon, myEventSound, true);
    ShowStatusLine();
  }
  return true;
}

bool ZAVP_VoteHandler::PollVoteKeys()
{
  // The voted flag blocks further ballots until the next MakeVote. Quiet types pass this test, so
  // they can be voted on with the keys too.
  if (!myVoteActive || myHasVoted || myVoteType == VOTE_SERVER_GAME_OVER)
    return true;
  if (myLink->IsVoteYesKey())
  {
    myLink->SendVote(true);
    myHasVoted = true;
  }
  // Both keys in one frame cast both, yes first: the server keeps the first.
  if (myLink->IsVoteNoKey())
  {
    myLink->SendVote(false);
    myHasVoted = true;
  }
  return true;
}

bool ZAVP_VoteHandler::EndVote(int aType, int aTeam, bool aPassedFlag)
{
  // Nothing in the handler clears this flag again.
  if (aType == VOTE_SERVER_GAME_OVER)
    myServerGameOverVoted = true;
  if (aType != VOTE_KICK_BAN && aType != 18 && aType != VOTE_SERVER_GAME_OVER)
  {
    if (aPassedFlag)
    {
      // Either the handler's own settings or the ones given to SetMatchSettings; the switch
      // changes them in place.
      MatchSettings& s = *mySettings;
      switch (aType)
      {
        case 0: s.mySpectatingFlag = false; break;
        case 1: s.mySpectatingFlag = true; break;
        case 2: s.myFreeSpectatingFlag = false; break;
        case 3: s.myFreeSpectatingFlag = true; break;
        // Team value 2 is the second side at index 1; other values fall to index 0.
        case 4: s.myTeamLockedFromSpectators[aTeam == 2 ? 1 : 0] = true; break;
        case 5: s.myTeamLockedFromSpectators[aTeam == 2 ? 1 : 0] = false; break;
        case 6: s.myMatchModeFlag = true; break;
        case 7: s.myMatchModeFlag = false; break;
        case 8: s.myTeamsLockedFlag = true; break;
        case 9: s.myTeamsLockedFlag = false; break;
        default: break;
      }
      // Entering or leaving match mode and changing the map are announced to the HUD controller,
      // and only when the vote passed.
      if (aType == 6 || aType == 7 || aType == VOTE_CHANGE_MAP)
        myLink->RaiseMatchChange();
    }
    // Quiet types never got a status line, so there is none to clear.
    if (!IsQuietType(aType))
    {
      myLink->PostGameEvent(Message(aPassedFlag ? "myVoteEndedYes" : "myVoteEndedNo"), myEventIcon, myEventSound,
                            false);
      myLink->SetVoteLine(u"");
    }
  }
  // Runs for all types, passed or not, and stops PollVoteKeys. Counts and text stay readable until
  // the next MakeVote.
  myVoteActive = false;
  myVoteType = VOTE_NONE;
  return true;
}
