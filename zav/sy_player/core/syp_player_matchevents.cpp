// The match events of the players, teams, roles, chat and messages, and of the
// match's flow: the ready check, reinforcement drops, deployment zones, pause
// and time freeze, objectives, timers, requests and scores.
//
// These events come from the host. A slot names one of the 16 player records
// or the script player (255); any other slot reaches no record and the event
// is refused with its message. Texts of the host (chat lines, names, script
// text, file paths) are data: they are never a format, a command line or a
// path outside the game's data.
#include "syp_player.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_cameramanager.h"
#include "syp_chathistory.h"
#include "syp_combatguihandler.h"
#include "syp_demorecorder.h"
#include "syp_generalfeedback.h"
#include "syp_objectivetimerhandler.h"
#include "syp_physics.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "syp_zavcamera.h"
#include "syco_supportthing.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_rolemanager.h"
#include "zavo_supportmanager.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zavp_tacticalaid.h"
#include "syp_uihandler.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Gives the tracer for the calling line, so each use is followed by a second pair of brackets
// holding the printf-style text and its values. aName is pasted to the class name at compile time
// and must therefore be a string literal; code that holds the event's name in a pointer calls
// InternalPosTracer directly, as SlotRecord does.
#define SYP_MATCH_TRACE(aKind, aName) KC_Debug::InternalPosTracer(aKind, __FILE__, "SYP_Player::" aName, __LINE__)

// One set of hooks shared by all players, value-initialised and so empty at the start. A hook is
// tested before each call. Where it is set it takes the place of the subsystem; where it is not, a
// method falls back to the real one, does nothing, or answers false, so check which of these
// applies before relying on a result.
SYP_Player::MatchHooks SYP_Player::ourMatchHooks = {};

namespace
{
  enum
  {
    // The first three values are the severities handed to the tracer as its first argument.
    TRACE_DEBUG = 0,
    TRACE_EXTRA = 1,
    TRACE_ERROR = 2,
    SCRIPT_SLOT = 255,
    // The team index that is neither of the two sides. TeamIndex also gives it when there is no
    // team list, so code that indexes a two-entry array must rule it out first.
    TEAM_NONE = 2,
    CATEGORY_DEEP_WATER = 5,
    // The two lengths count characters, not bytes: locCut measures them in whole UTF-8 sequences.
    POPUP_TEXT_LENGTH = 320,
    MESSAGE_TEXT_LENGTH = 64,
    SCREEN_TEAM = 7,
    SCREEN_AFTER_TEAM = 8,
    SCREEN_AFTER_ROLE = 1,
    SCREEN_STATE_FROZEN = 19,
    VIEW_MODE_SPECTATING = 2,
    MESSAGE_GENERAL = 0,
    MESSAGE_ALL_CHAT = 2,
    MESSAGE_TEAM_CHAT = 3,
    MESSAGE_PRIVATE = 4,
  };
  // How long a line put up through PostText is asked to stay on the screen.
  constexpr float locScreenSeconds = 10.0f;
  // Used for both x and z when SpawnerDeployed works out the direction from a drop point to the
  // middle of the map.
  constexpr float locMapCentre = 768.0f;
  // Distance between neighbouring columns and rows of the drop grid in locLandingPoint.
  constexpr float locDropSpacing = 3.0f;

  // A wide text as the replay's localised text (characters past 16 bits
  // become '?'); null gives the empty text.
  std::u16string locLoc(const wchar_t* aText)
  {
    // Where wchar_t has 16 bits every unit passes the test below and is kept as it is. Where it
    // has 32 bits, a character such as U+1F600 becomes a single '?', so the text keeps its number
    // of characters.
    std::u16string locOut;
    for (; aText && *aText; ++aText)
      locOut += (uint32_t)*aText < 0x10000 ? (char16_t)*aText : u'?';
    return locOut;
  }

  // The replay's list of unsigned values.
  template <typename Value>
  KC_GrowingArray<uint32_t> locUIntList(const Value* someValues, int aCount)
  {
    // Values that are zero, negative or not a number become 0 instead of wrapping to a huge
    // unsigned value, and they still take their place, so positions in the list match the source.
    // Fractions are cut off: 2.7 is stored as 2. A null array gives an empty list whatever the
    // count says.
    KC_GrowingArray<uint32_t> locOut;
    for (int i = 0; someValues && i < aCount; ++i)
      locOut.Add(someValues[i] > 0 ? (uint32_t)someValues[i] : 0u);
    return locOut;
  }

  // UTF-8 of a wide or localised text; null gives the empty text.
  template <typename Char>
  KC_String locNarrow(const Char* aText)
  {
    KC_String locOut;
    for (; aText && *aText; ++aText)
    {
      // One to three bytes are written for each character. U+00E9 takes the second branch: 0xE9 >>
      // 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
      uint32_t c = (uint32_t)*aText;
      if (c < 0x80)
        locOut += (char)c;
      else if (c < 0x800)
      {
        locOut += (char)(0xC0 | (c >> 6));
        locOut += (char)(0x80 | (c & 0x3F));
      }
      else
      {
        // Values beyond 16 bits would need a fourth byte, so they are replaced by U+FFFD, which
        // fits the three-byte form below.
        if (c > 0xFFFF)
          c = 0xFFFD;
        // Traced for U+20AC: the top four bits are 2, giving 0xE2; the middle six bits are 2,
        // giving 0x82; the low six bits are 0x2C, giving 0xAC.
        locOut += (char)(0xE0 | (c >> 12));
        locOut += (char)(0x80 | ((c >> 6) & 0x3F));
        locOut += (char)(0x80 | (c & 0x3F));
      }
    }
    return locOut;
  }

  // At most aLength characters (whole UTF-8 sequences) of the text.
  KC_String locCut(const char* aText, int aLength)
  {
    // Null counts as a text of length 0 and gives the empty result, so callers need no test of
    // their own.
    const int locSize = aText ? (int)strlen(aText) : 0;
    int locBytes = 0;
    for (int n = 0; locBytes < locSize && n < aLength; ++n)
    {
      // Takes one lead byte, then all continuation bytes (those of the form 10xxxxxx) that belong
      // to it. With a limit of 1, a text starting with the bytes C3 A9 keeps both; cutting at a
      // byte count would leave half a character at the end.
      ++locBytes;
      while (locBytes < locSize && ((unsigned char)aText[locBytes] & 0xC0) == 0x80)
        ++locBytes;
    }
    KC_String locOut;
    if (locBytes > 0)
      locOut.Append(aText, locBytes);
    return locOut;
  }

  // Fills a text's placeholders (%s, %S, %d, %i, %u, %x, %f, with flags and
  // widths) in order from the values; %% is one percent sign. The text is
  // never handed to a formatting function.
  KC_String locFill(const char* aTemplate, const char* const* someValues, int aCount)
  {
    KC_String locOut;
    // Counts the placeholders met so far, not the values used, so the nth placeholder belongs to
    // the nth value even when an earlier value was null.
    int locNext = 0;
    for (const char* c = aTemplate ? aTemplate : ""; *c; ++c)
    {
      if (*c != '%')
      {
        locOut += *c;
        continue;
      }
      const char* locEnd = c + 1;
      // Must come before the scan for flags, so that a doubled sign never uses up a value.
      if (*locEnd == '%')
      {
        locOut += '%';
        c = locEnd;
        continue;
      }
      // Skips flags, width, precision and length letters; they are accepted but not applied, so
      // "%5.1f km" with the value "2.0" gives "2.0 km". The test for the end is needed because
      // strchr also finds the terminating zero. A space counts as a flag, so a text with a literal
      // percent sign such as "50% done" has to write it as %%.
      while (*locEnd && strchr("-+ #0123456789.lh", *locEnd))
        ++locEnd;
      if (*locEnd && strchr("sSdiuxXfgc", *locEnd))
      {
        // A placeholder with no value, or with a null one, disappears from the text, so a template
        // with more placeholders than values never reads past the array. The value is copied in
        // without being scanned again: a value that itself holds "%s" shows up literally and takes
        // nothing from the values after it.
        if (locNext < aCount && someValues[locNext])
          locOut += someValues[locNext];
        ++locNext;
        c = locEnd;
        continue;
      }
      // A lone percent sign stays as it is.
      locOut += '%';
    }
    return locOut;
  }

  KC_String locNumber(int aValue)
  {
    // The longest int, -2147483648, takes 11 characters and the terminator, so it fits.
    char locText[16];
    snprintf(locText, sizeof(locText), "%d", aValue);
    return KC_String(locText);
  }

  // A path of the host names a file of the game's data: relative, no parent
  // steps, no drive or home prefix.
  bool locIsDataPath(const char* aPath)
  {
    // The colon is refused anywhere in the path, which covers drive prefixes such as "c:". Null
    // and empty paths are refused too, so a caller may use the pointer once this answers true.
    if (!aPath || !*aPath || aPath[0] == '/' || aPath[0] == '\\' || aPath[0] == '~' || strchr(aPath, ':'))
      return false;
    const char* locPart = aPath;
    for (;;)
    {
      const char* locEnd = locPart;
      while (*locEnd && *locEnd != '/' && *locEnd != '\\')
        ++locEnd;
      // Only a part that is exactly two dots is a parent step: "maps/../x" is refused, while
      // "a..b" is an ordinary name. The test stands before the end-of-text test below, so that a
      // closing "/.." is caught as well.
      if (locEnd - locPart == 2 && locPart[0] == '.' && locPart[1] == '.')
        return false;
      if (!*locEnd)
        return true;
      locPart = locEnd + 1;
    }
  }
  // The general feedback's spawner voices; the hook, when set, in their place.
  void PlayMatchVoice(SYP_GeneralFeedback* aFeedback, int aVoice)
  {
    // The hook gets every voice number, known or not. Without it, a number that is not one of the
    // three below, or a missing feedback object, gives silence and no error.
    if (SYP_Player::ourMatchHooks.myPlayVoice)
    {
      SYP_Player::ourMatchHooks.myPlayVoice(aVoice);
      return;
    }
    if (!aFeedback)
      return;
    switch (aVoice)
    {
    case SYP_Player::VOICE_SPAWNER_READY:
      aFeedback->PlaySpawnerReady();
      break;
    case SYP_Player::VOICE_SPAWNER_DEPLOYING:
      aFeedback->PlaySpawnerDeploying();
      break;
    case SYP_Player::VOICE_SPAWNER_SPAWNING:
      aFeedback->PlaySpawnerSpawning();
      break;
    default:
      break;
    }
  }

  // Where the unit of a drop with k units still to place lands: its slot in
  // the drop's grid of five columns, moved to a free spot, raised to a
  // copter's idle height; a squad lands at the mean of its members' spots.
  // Every spot joins the used ones.
  KC_Vector3f locLandingPoint(const SYP_Player& aPlayer, const SYCO_UnitType& aType, const KC_Vector3f& aPosition,
                              int k, KC_GrowingArray<KC_Vector3f>& someUsed)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    const SYP_Player::MatchHooks& h = SYP_Player::ourMatchHooks;
    // SpawnerDeployed passes k counting down from the number of units to 1. For seven units the
    // first has k = 7, column 2 and row 1, and is offset by (2 - 2.5) * 3 = -1.5 in x and (1 -
    // 2.5) * 3 = -4.5 in z; the last has k = 1 and is offset by -4.5 and -7.5.
    const int locColumn = k % 5;
    const int locRow = k / 5;
    KC_Vector3f locPoint(aPosition.x + (locColumn - 2.5f) * locDropSpacing, 0.0f,
                         aPosition.z + (locRow - 2.5f) * locDropSpacing);
    // Without a map the height of the host's drop point stands in for the ground.
    locPoint.y = locMap ? locMap->GetY(locPoint.x, locPoint.z) : aPosition.y;
    // Only the traced value is shifted for this category, for example 700 to -300 and 800 to 1800.
    // The landing point itself keeps its z.
    float locLoggedZ = locPoint.z;
    if (aType.GetUnitCategory() == CATEGORY_DEEP_WATER)
      locLoggedZ = locLoggedZ <= 750.0f ? locLoggedZ - 1000.0f : locLoggedZ + 1000.0f;
    SYP_MATCH_TRACE(TRACE_EXTRA, "SpawnerDeployed")("Predicting unit drop at {%.2f, %.2f, %.2f}", locPoint.x,
                                                    locPoint.y, locLoggedZ);
    if (h.myFindFreeDropPosition)
      h.myFindFreeDropPosition(aType, locPoint, someUsed);
    else
    {
      // The search gets its centre as a copy, so a write to locPoint during the search cannot move
      // the centre it is searching around.
      const KC_Vector3f locCentre = locPoint;
      aPlayer.FindFreeDropPosition(&aType, locCentre, locPoint);
    }
    // The copter's height is added after the search for a free spot, so the search itself starts
    // from the ground. The list of used spots then receives the raised point.
    const Zek* locSource = aType.GetSourceNode();
    if (const Zek* locCopter = locSource ? locSource->GetMember("CopterMover", 0) : nullptr)
      locPoint.y += locCopter->GetMemberValueFloat("myMinFlyingHeightWhenIdle", 0);
    someUsed.Add(locPoint);
    // A unit type without a squad member list is a single unit and lands at the point found above.
    const Zek* locSquad = locSource ? locSource->GetMember("Squad", 0) : nullptr;
    const Zek* locMembers = locSquad ? locSquad->GetMember("mySquadMembers", 0) : nullptr;
    if (!locMembers)
      return locPoint;
    // The sum starts with the unit's own point, which is why the division below is by the member
    // count plus one. With the point at x = 10 and two members at 13 and 16 the result is 39 / 3 =
    // 13.
    KC_Vector3f locSum = locPoint;
    const int locNumMembers = locMembers->GetNumMembers();
    for (int m = 0; m < locNumMembers; ++m)
    {
      KC_Vector3f locMemberPoint = locPoint;
      if (h.myFindFreeDropPosition)
        h.myFindFreeDropPosition(aType, locMemberPoint, someUsed);
      else
        aPlayer.FindFreeDropPosition(&aType, locPoint, locMemberPoint);
      // Added before the next member is placed, so that a hooked search sees this spot as taken.
      // The list is shared by the whole drop, so the units after this one see it too.
      someUsed.Add(locMemberPoint);
      locSum = KC_Vector3f(locSum.x + locMemberPoint.x, locSum.y + locMemberPoint.y, locSum.z + locMemberPoint.z);
    }
    const float locCount = (float)(locNumMembers + 1);
    return KC_Vector3f(locSum.x / locCount, locSum.y / locCount, locSum.z / locCount);
  }
}

// ---- Helpers -----------------------------------------------------------------------------------------

int SYP_Player::LocalSlot() const
{
  // Gives -1 when the own record or the mission info is missing, or when the slot found is neither
  // a player slot nor the script slot. The uint8_t slots of the events are compared with this as
  // ints, so -1 matches none of them and the event is then handled as another player's.
  const SYCO_PlayerInfo* locOwn = GetPlayerInfo();
  if (!locOwn || !myMissionInfo)
    return -1;
  const int locSlot = myMissionInfo->GetSlotForPlayerInfo(locOwn);
  return locSlot < MAX_PLAYERS || locSlot == SCRIPT_SLOT ? locSlot : -1;
}

// Turns a faction number of the host into the side index 0 or 1 that the arrays here use, or
// TEAM_NONE. Results still need a check before they index anything.
int SYP_Player::TeamIndex(int aFaction) const
{
  return myTeams ? myTeams->GetTeamIndex(aFaction) : TEAM_NONE;
}

// The gate for events that change a player's record. The range is tested on the int before the
// cast, since 256 cut to a byte would become slot 0. Callers rely on what a non-null result
// proves: aSlot is a valid index for the arrays of MAX_PLAYERS entries, and myMissionInfo is set.
// The result can also be null for a slot in range when the mission info holds no record.
SYCO_PlayerInfo* SYP_Player::SlotRecord(int aSlot, const char* anEvent) const
{
  if (aSlot < 0 || aSlot >= MAX_PLAYERS || !myMissionInfo)
  {
    KC_Debug::InternalPosTracer(TRACE_ERROR, __FILE__, anEvent, __LINE__)("refused player slot %d", aSlot);
    return nullptr;
  }
  return myMissionInfo->GetPlayerInfo((uint8_t)aSlot);
}

// Returns the string by value, so a caller that works with its c_str() must keep the KC_String
// alive for as long. No model is shown as an empty text, never as a null pointer.
KC_String SYP_Player::RoleMarkerModel(int aRole) const
{
  if (ourMatchHooks.myRoleMarkerModel)
  {
    const char* locModel = ourMatchHooks.myRoleMarkerModel(aRole);
    return KC_String(locModel ? locModel : "");
  }
  const ZAVO_RoleManager* locRoles = ZAVO_RoleManager::GetInstance();
  return locRoles ? locRoles->GetMarkerModelFile((uint32_t)aRole) : KC_String("");
}

// Asks three sources in a fixed order and the first one present decides: the match hook, the
// general hook, and then the game itself, where a missing game counts as not faded.
bool SYP_Player::IsFadedStart() const
{
  if (ourMatchHooks.myFadedStart)
    return ourMatchHooks.myFadedStart();
  // The query the GUI set-up started the black screen by.
  if (ourHooks.myIsFadedStart)
    return ourHooks.myIsFadedStart();
  return ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer();
}

// Answers false when there is nothing to announce, and the fallback then leaves anOut untouched,
// so the result has to be tested before the event is used. Callers ask straight after a change to
// the objectives, because only the last successful change is available.
bool SYP_Player::TakeObjectiveEvent(ObjectiveEvent& anOut)
{
  if (ourMatchHooks.myTakeObjectiveEvent)
    return ourMatchHooks.myTakeObjectiveEvent(anOut);
  // The objective the last successful change was made to; its state is the
  // change (completed, canceled, failed, new, updated), its type the kind.
  const SYP_Objectives::Objective* locObjective = myObjectives.GetLastEventObjective();
  // The range test depends on the states from STATE_COMPLETED to STATE_UPDATED being numbered
  // without gaps and in that order. A state added between or around them changes what is
  // announced.
  if (!locObjective || locObjective->myState < SYP_Objectives::STATE_COMPLETED ||
      locObjective->myState > SYP_Objectives::STATE_UPDATED)
    return false;
  anOut.myChange = locObjective->myState;
  anOut.myObjectiveKind = locObjective->myType;
  anOut.myName = locNarrow(locObjective->myDescription.GetString());
  anOut.myField = (int)locObjective->myId;
  anOut.myCounter = locObjective->myCounter;
  anOut.myTotal = locObjective->myTotalCount;
  return true;
}

void SYP_Player::PostText(const char* aText, int aType)
{
  PostScreenText(aText, aType, locScreenSeconds);
}

// Sends one line to two places: the chat history (or its hook) and the on-screen text. The screen
// gets the line even when there is neither a hook nor a history.
void SYP_Player::ChatAndScreen(const char* aText, int aType)
{
  if (ourMatchHooks.myAddChatLine)
    ourMatchHooks.myAddChatLine(aText);
  else if (SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
  {
    // The game-chat page shows the history's new lines each frame.
    KC_Str<KC_LocChar> locLine;
    locLine = aText ? aText : "";
    locHistory->AddLine(locLine.GetString());
  }
  PostText(aText, aType);
}

// The single way from these events to the menus and the HUD. What the value and the time mean
// depends on the request. Without the hook the request is dropped and nobody is told, so state
// that the game logic needs is kept in members and not in requests.
void SYP_Player::Ask(int aRequest, int aValue, float aTime)
{
  if (ourMatchHooks.myRequest)
    ourMatchHooks.myRequest(aRequest, aValue, aTime);
}

// Looks up a text of the client's data by its path and fills in the values. A missing data tree or
// member gives the empty text, not an error.
KC_String SYP_Player::ClientText(const char* aPath, const char* const* someValues, int aCount) const
{
  KC_String locTemplate;
  if (myClientTexts)
  {
    if (const Zek* locMember = myClientTexts->GetMember(aPath, 0))
    {
      // The localised value is preferred; the plain value is read only where no localised one
      // exists.
      if (const KC_LocChar* locWide = locMember->GetValueLocString())
        locTemplate = locNarrow(locWide);
      else if (const char* locText = locMember->GetValue())
        locTemplate = locText;
    }
  }
  return locFill(locTemplate.c_str(), someValues, aCount);
}

// The time is a point on the game clock, set by SpawnerDeployed as the current time plus the time
// to deployment, not the seconds left. A slot out of range gives -1.
float SYP_Player::GetIncomingDropTime(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_PLAYERS ? myIncomingDrops[aSlot].myDropTime : -1.0f;
}

int SYP_Player::GetNumIncomingDropTypes(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_PLAYERS ? myIncomingDrops[aSlot].myUnitTypes.Count() : 0;
}

const SYCO_UnitType* SYP_Player::GetIncomingDropType(int aSlot, int anIndex) const
{
  // The count is 0 for a slot out of range, so this one test covers both a bad slot and a bad
  // index before the arrays are read.
  if (anIndex < 0 || anIndex >= GetNumIncomingDropTypes(aSlot))
    return nullptr;
  return myIncomingDrops[aSlot].myUnitTypes[anIndex];
}

// A slot out of range gives 0, which looks the same as a player with no changes left.
int SYP_Player::GetRemainingTeamChanges(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_PLAYERS ? myRemainingTeamChanges[aSlot] : 0;
}

int SYP_Player::GetSpectatorLos(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_PLAYERS ? mySpectatorLos[aSlot] : 0;
}

bool SYP_Player::IsServerAdmin(int aSlot) const
{
  return aSlot >= 0 && aSlot < MAX_PLAYERS && myAdminFlags[aSlot];
}

// -1 stands both for a side without a leader and for an index that is not a side.
int SYP_Player::GetTeamLeadSlot(int aTeamIndex) const
{
  return aTeamIndex == 0 || aTeamIndex == 1 ? myTeamLeadSlots[aTeamIndex] : -1;
}

void SYP_Player::SetDropShipData(const int someCargoSpaces[3], const char* const* someTeam1Models, int aTeam1Count,
                                 const char* const* someTeam2Models, int aTeam2Count, const char* aSpline,
                                 const char* aSound, float aDelayBeforeSpawn, float aDelayAfterSpawn)
{
  // The three sizes are expected in rising order, since SpawnerDeployed takes the first one that
  // holds the units. The array is read without a null test and must have three entries.
  for (int i = 0; i < 3; ++i)
    myCargoSpace[i] = someCargoSpaces[i];
  myTeam1DropShipModels.RemoveAll();
  myTeam2DropShipModels.RemoveAll();
  // A null name is stored as an empty one instead of being skipped: the position in the list is
  // the ship's size index, and leaving an entry out would shift all larger ships.
  for (int i = 0; i < aTeam1Count; ++i)
    myTeam1DropShipModels.Add(KC_String(someTeam1Models[i] ? someTeam1Models[i] : ""));
  for (int i = 0; i < aTeam2Count; ++i)
    myTeam2DropShipModels.Add(KC_String(someTeam2Models[i] ? someTeam2Models[i] : ""));
  myDropShipSpline = aSpline ? aSpline : "";
  myDropShipSound = aSound ? aSound : "";
  myDropShipDelayBeforeSpawn = aDelayBeforeSpawn;
  myDropShipDelayAfterSpawn = aDelayAfterSpawn;
  // Kept ready because it is both the length of the local player's countdown and the base of the
  // ship effect's timing.
  myDropShipTotalDelay = aDelayAfterSpawn + aDelayBeforeSpawn;
}

// The interface slots that arrive without the arguments of their event are
// recorded and answer that they applied nothing (false); the overloads with
// the arguments apply the event.

// ---- Teams and spectators ------------------------------------------------------------------------


bool SYP_Player::PlayerJoinedTeam(uint8_t aSlot, int aTeam, int aNumRemainingChanges)
{
  SYP_MATCH_TRACE(TRACE_DEBUG, "PlayerJoinedTeam")("Player %u joined team %u", aSlot, (unsigned)aTeam);
  // The event is recorded before its slot is checked, so a refused event is in the recording as
  // well. The other recorded events follow the same order.
  if (SYP_DemoRecorder* locRecorder = Record("PlayerJoinedTeam %u %d %d", aSlot, aTeam, aNumRemainingChanges))
    locRecorder->PlayerJoinedTeam(aSlot, aTeam, aNumRemainingChanges);
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::PlayerJoinedTeam");
  if (!locRecord)
    return false;
  // The local player's change of team also drives the menus, markers and deployment zones. For
  // another player only the record changes, plus what the local player can see of him.
  if (aSlot == LocalSlot())
  {
    locRecord->SetTeam(aTeam);
    myRemainingTeamChanges[aSlot] = aNumRemainingChanges;
    SetSpectator(false);
    Ask(REQUEST_HUD_TEAM, aTeam);
    if (ourMatchHooks.myRemoveDropZoneMarker)
      ourMatchHooks.myRemoveDropZoneMarker(SCRIPT_SLOT);
    if (ourMatchHooks.myPlaceDropZoneMarker)
      ourMatchHooks.myPlaceDropZoneMarker(aSlot, myPlayerMarkerModel.c_str());
    // A replay viewer looks at its own team; a spectating view stays.
    const int locViewMode = GetSpectatorViewMode();
    Ask(REQUEST_VIEW_MODES, myIsReplayFlag ? 1 : (locViewMode == VIEW_MODE_SPECTATING ? VIEW_MODE_SPECTATING : 0));
    // A failed rebuild ends the event here: the team, the remaining changes and the markers are
    // already set, but the menus, the command points and the preset entry below are not touched.
    // Without the hook nothing is rebuilt and the event goes on.
    if (ourMatchHooks.myRebuildDeploymentZones && !ourMatchHooks.myRebuildDeploymentZones(TeamIndex(aTeam)))
    {
      SYP_MATCH_TRACE(TRACE_ERROR, "PlayerJoinedTeam")("myDeploymentZoneManager.OnPlayerJoinsTeam() failed");
      return false;
    }
    Ask(REQUEST_TACTICAL_AID_MENU);
    // In a live match the choice of team leads on to the choice of role, or straight to the next
    // screen when the match has no role selection. A replay or a single-player game has no such
    // menus to move through.
    if (myIsMultiplayerFlag && !myIsReplayFlag)
    {
      Ask(REQUEST_CLOSE_SELECT_TEAM);
      if (myMatchOptions.myRoleSelectionFlag)
        Ask(REQUEST_OPEN_SELECT_ROLE, locRecord->GetRole());
      else
        Ask(REQUEST_SCREEN, SCREEN_AFTER_TEAM);
    }
    Ask(REQUEST_TEAM_CHOSEN, 1);
  }
  else
  {
    locRecord->SetTeam(aTeam);
    myRemainingTeamChanges[aSlot] = aNumRemainingChanges;
    locRecord->SetSpectator(false);
    const SYCO_PlayerInfo* locOwn = GetPlayerInfo();
    // Drops and the drop zone marker of a player outside the local team are taken away. The same
    // happens while the own record is unknown, since he cannot be shown to be an ally.
    if (!locOwn || locOwn->GetTeam() != aTeam)
    {
      if (ourMatchHooks.myRemoveIncomingDrops)
        ourMatchHooks.myRemoveIncomingDrops(aSlot);
      if (ourMatchHooks.myRemoveDropZoneMarker)
        ourMatchHooks.myRemoveDropZoneMarker(aSlot);
    }
  }
  Ask(REQUEST_COMMAND_POINT_COLOURS);
  // The local team decides what counts as an enemy on the command points.
  UpdateCommandPointMatch();
  myCommandPointContainer.UpdateEnemyTaking();
  Ask(REQUEST_REINFORCEMENT_MENU);
  KC_Debug::DebugMessage("Player joined no role");
  // Once the slot has joined, its preset is spent. The value 0 and -1 is the same empty entry that
  // SetPresetTeamInfo starts from.
  if (myMatchOptions.myPresetTeamsFlag)
    myPresetTeams[aSlot] = PresetTeam{0, -1};
  return true;
}


bool SYP_Player::SpectatorJoinedTeam(uint8_t aSlot, int aTeam, int aSpectatorLos)
{
  SYP_MATCH_TRACE(TRACE_DEBUG, "SpectatorJoinedTeam")("Player %u joined spectator team %u", aSlot, (unsigned)aTeam);
  if (SYP_DemoRecorder* locRecorder = Record("SpectatorJoinedTeam %u %d %d", aSlot, aTeam, aSpectatorLos))
    locRecorder->SpectatorJoinedTeam(aSlot, aTeam, aSpectatorLos);
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::SpectatorJoinedTeam");
  if (!locRecord)
    return false;
  // The local player goes through the player's own SetSpectator and gets the spectating view; for
  // others only the flag in their record is set. The team is stored afterwards for both.
  if (aSlot == LocalSlot())
  {
    SetSpectator(true);
    Ask(REQUEST_VIEW_MODES, VIEW_MODE_SPECTATING);
  }
  else
    locRecord->SetSpectator(true);
  locRecord->SetTeam(aTeam);
  mySpectatorLos[aSlot] = aSpectatorLos;
  if (ourMatchHooks.myRemoveIncomingDrops)
    ourMatchHooks.myRemoveIncomingDrops(aSlot);
  if (ourMatchHooks.myRemoveDropZoneMarker)
  {
    ourMatchHooks.myRemoveDropZoneMarker(aSlot);
    ourMatchHooks.myRemoveDropZoneMarker(SCRIPT_SLOT);
  }
  Ask(REQUEST_COMMAND_POINT_COLOURS);
  // The local team decides what counts as an enemy on the command points.
  UpdateCommandPointMatch();
  myCommandPointContainer.UpdateEnemyTaking();
  Ask(REQUEST_REINFORCEMENT_MENU);
  KC_Debug::DebugMessage("Spec joined");
  // A failed rebuild answers false and leaves the preset entry as it was; everything above has
  // already taken effect.
  if (ourMatchHooks.myRebuildDeploymentZones && !ourMatchHooks.myRebuildDeploymentZones(TeamIndex(aTeam)))
    return false;
  if (myMatchOptions.myPresetTeamsFlag)
    myPresetTeams[aSlot] = PresetTeam{0, -1};
  return true;
}

bool SYP_Player::PlayerConnected(uint8_t aSlot)
{
  // Marks the slot as connected only. The flag for being in the game, mySecondFlag, is set later
  // by PlayerEntersGame. An invalid slot is ignored here without a trace and still answered with
  // true.
  if (aSlot < MAX_PLAYERS && myMissionInfo)
    if (SYCO_PlayerInfo* locRecord = myMissionInfo->GetPlayerInfo(aSlot))
      locRecord->myObserverFlag = 1;
  return true;
}

// ---- Votes -------------------------------------------------------------------------------------------


bool SYP_Player::MakeVote(uint8_t aSlot, int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("MakeVote %u %d %g %d %u %s", aSlot, aVote, aFloat, anInt, aUInt, aText ? aText : ""))
    locRecorder->MakeVote(aSlot, aVote, aFloat, anInt, aUInt, aText ? aText : "");
  // Votes live entirely behind the hooks. Starting one without a handler is reported as an error,
  // while counting and ending one just answer false.
  if (!ourMatchHooks.myMakeVote)
  {
    KC_Debug::ErrorMessage("%s", "myVoteHandler");
    return false;
  }
  return ourMatchHooks.myMakeVote(aSlot, aVote, aFloat, anInt, aUInt, aText ? aText : "");
}


bool SYP_Player::VoteEnded(int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText, bool aResultFlag)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("VoteEnded %d %g %d %u %s %d", aVote, aFloat, anInt, aUInt, aText ? aText : "", aResultFlag))
    locRecorder->VoteEnded(aVote, aFloat, anInt, aUInt, aText ? aText : "", aResultFlag);
  // Without the hook the answer is false, though the end of the vote has been recorded.
  return ourMatchHooks.myEndVote &&
         ourMatchHooks.myEndVote(aVote, aFloat, anInt, aUInt, aText ? aText : "", aResultFlag);
}


bool SYP_Player::Vote(uint8_t aSlot, bool aYesFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("Vote %u %d", aSlot, aYesFlag))
    locRecorder->Vote(aSlot, aYesFlag);
  return ourMatchHooks.myCountVote && ourMatchHooks.myCountVote(aSlot, aYesFlag);
}

// ---- Entering and leaving ------------------------------------------------------------------------

bool SYP_Player::PlayerError(const char* aText)
{
  if (SYP_DemoRecorder* locRecorder = Record("PlayerError %s", aText ? aText : ""))
    locRecorder->PlayerError(aText ? aText : "");
  SYP_MATCH_TRACE(TRACE_DEBUG, "PlayerError")("%s", aText ? aText : "");
  // Marks the match to be left. PlayerLeavesGame keeps this value if it is already set, so the
  // order in which the error and the own departure arrive does not lose the error's exit.
  myExitFlag = EXIT_LEAVE_MATCH;
  return true;
}

bool SYP_Player::PlayerEntersGame(uint8_t aSlot, const EnteringPlayer& aRecord)
{
  const KC_String locName = locNarrow(aRecord.myName);
  if (SYP_DemoRecorder* locRecorder = Record("PlayerEntersGame %u %d %s %u %u %d %u", aSlot, aRecord.myTeam,
                                              locName.c_str(), aRecord.myReadyFlag, aRecord.myType, aRecord.myRole,
                                              aRecord.myAdminFlag))
  {
    // The recorder wants a whole player record, so one is built from the event alone. It is
    // separate from the slot's real record, which is not looked up until after recording and may
    // not exist.
    SYCO_PlayerInfo locEntering;
    locEntering.SetTeam(aRecord.myTeam);
    locEntering.SetName(aRecord.myName);
    locEntering.myPlayerType = aRecord.myType;
    locEntering.myRole = aRecord.myRole;
    locRecorder->PlayerEntersGame(aSlot, locEntering, aRecord.myReadyFlag, aRecord.myAdminFlag);
  }
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::PlayerEntersGame");
  if (!locRecord)
    return false;
  locRecord->SetTeam(aRecord.myTeam);
  locRecord->SetName(aRecord.myName);
  locRecord->myPlayerType = aRecord.myType;
  locRecord->myRole = aRecord.myRole;
  // Means that the slot is in the game: PlayerSetRole and ShowPlayerGiveTANotification test it
  // before they announce anything, and PlayerLeavesGame clears it.
  locRecord->mySecondFlag = 1;
  // Script players enter without a line on the screen.
  if (aRecord.myType != SYCO_PlayerInfo::PLAYER_SCRIPT)
  {
    const KC_String locEntered = ClientText("myPlayer.myPlayerEntersGame", nullptr, 0);
    const char* locValues[] = {"", locEntered.c_str()};
    PostText(locFill("%s %s", locValues, 2).c_str(), MESSAGE_GENERAL);
  }
  // Goes through SetServerAdmin instead of writing the flag directly, so that the local player's
  // admin commands are switched along with it.
  SetServerAdmin(aSlot, aRecord.myAdminFlag != 0);
  return true;
}

bool SYP_Player::PlayerLeavesGame(uint8_t aSlot, float aRemovalTime)
{
  if (SYP_DemoRecorder* locRecorder = Record("PlayerLeavesGame %u %g", aSlot, aRemovalTime))
    locRecorder->PlayerLeavesGame(aSlot, aRemovalTime);
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::PlayerLeavesGame");
  if (!locRecord)
    return false;
  locRecord->mySecondFlag = 0;
  // The local player leaving ends the match for this client: the world is hidden, the exit is set
  // and the event returns before the message and the team lead handling that apply to others.
  if (aSlot == LocalSlot())
  {
    KC_Debug::DebugMessage("self leaving game...");
    myHideWorldFlag = true;
    // An exit already set by PlayerError is kept; only otherwise does the plain departure set its
    // own value.
    if (myExitFlag != EXIT_LEAVE_MATCH)
      myExitFlag = 2;
    // Clears the connected and in-game flags of all slots, as none of the players is of interest
    // once the own player has left. myMissionInfo is not tested again because SlotRecord has just
    // found a record through it.
    for (int i = 0; i < MAX_PLAYERS; ++i)
      if (SYCO_PlayerInfo* locOther = myMissionInfo->GetPlayerInfo((uint8_t)i))
        locOther->myObserverFlag = locOther->mySecondFlag = 0;
    // With this command line option the recording is saved under the local player's name at the
    // moment of leaving.
    if (KC_CommandLine* locLine = KC_CommandLine::GetInstance())
      if (locLine->IsPresent("quickreplay"))
        if (SYP_DemoRecorder* locRecorder = GetDemoRecorder())
          locRecorder->Save(locRecord->myName.GetString(), nullptr);
    Ask(REQUEST_DEACTIVATE_GUIS);
    if (ourMatchHooks.myRemoveDropZoneMarker)
      ourMatchHooks.myRemoveDropZoneMarker(aSlot);
    return true;
  }
  const KC_String locLeft = ClientText("myPlayer.myPlayerLeavesGame", nullptr, 0);
  const char* locValues[] = {"", locLeft.c_str()};
  PostText(locFill("%s %s", locValues, 2).c_str(), MESSAGE_GENERAL);
  const int locTeamIndex = TeamIndex(locRecord->GetTeam());
  // If the one who left led his side, the lead becomes free and the check box is told so. The
  // index is limited to 0 and 1 before the array is read, and spectators are passed over because
  // they keep a team number without playing for it.
  if (!locRecord->IsSpectator() && myMatchOptions.myTeamLeadSelectionFlag && (locTeamIndex == 0 || locTeamIndex == 1) &&
      myTeamLeadSlots[locTeamIndex] == aSlot)
  {
    myTeamLeadSlots[locTeamIndex] = -1;
    Ask(REQUEST_LEAD_CHECK_BOX, 2);
  }
  return true;
}

// ---- Chat --------------------------------------------------------------------------------------------

bool SYP_Player::PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChatFlag)
{
  const KC_String locMessage = locNarrow(aMessage);
  // A sender that is unknown, or a missing mission info, is written to the recording's text as the
  // script slot.
  const int locSlot = aSender && myMissionInfo ? (int)myMissionInfo->GetSlotForPlayerInfo(aSender) : (int)SCRIPT_SLOT;
  if (SYP_DemoRecorder* locRecorder = Record("PlayerReceiveChat %d %s %d", locSlot, locMessage.c_str(), aTeamChatFlag))
    locRecorder->PlayerReceiveChat(aSender, locLoc(aMessage).c_str(), aTeamChatFlag);
  // The line is built around the message; the message itself formats nothing.
  const char* locPrefix = aTeamChatFlag ? myChatToTeamPrefix.c_str() : myChatToAllPrefix.c_str();
  const char* locValues[] = {locPrefix, "", locMessage.c_str()};
  const KC_String locLine = locFill(aTeamChatFlag ? "[%s] <%s> %s" : "[%s]<%s> %s", locValues, 3);
  ChatAndScreen(locLine.c_str(), aTeamChatFlag ? MESSAGE_TEAM_CHAT : MESSAGE_ALL_CHAT);
  return true;
}


bool SYP_Player::PlayerReceiveChatPrivate(uint8_t aSlot, const wchar_t* aMessage)
{
  const KC_String locMessage = locNarrow(aMessage);
  if (SYP_DemoRecorder* locRecorder = Record("PlayerReceiveChatPrivate %u %s", aSlot, locMessage.c_str()))
    locRecorder->PlayerReceiveChatPrivate(myMissionInfo ? myMissionInfo->GetPlayerInfo(aSlot) : nullptr,
                                          locLoc(aMessage).c_str());
  const char* locValues[] = {"", locMessage.c_str()};
  ChatAndScreen(ClientText("myPlayer.myFrom", locValues, 2).c_str(), MESSAGE_PRIVATE);
  return true;
}

// ---- Roles -------------------------------------------------------------------------------------------

bool SYP_Player::PlayerChooseRole(float)
{
  return true;
}

bool SYP_Player::PlayerSetRole(int aSlot, int aRole)
{
  const char* locRoleName = ourMatchHooks.myRoleName ? ourMatchHooks.myRoleName(aRole) : nullptr;
  SYP_MATCH_TRACE(TRACE_DEBUG, "PlayerSetRole")("Player %u has got role %s (%u)", (unsigned)aSlot,
                                                locRoleName ? locRoleName : "", (unsigned)aRole);
  if (SYP_DemoRecorder* locRecorder = Record("PlayerSetRole %d %d", aSlot, aRole))
    locRecorder->PlayerSetRole(aSlot, aRole);
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::PlayerSetRole");
  if (!locRecord)
    return false;
  if (aSlot == LocalSlot())
  {
    // The local player needs a team before a role, because what follows builds the menus for his
    // side. An event that comes too early is refused with the role still unset.
    if (TeamIndex(locRecord->GetTeam()) == TEAM_NONE)
    {
      SYP_MATCH_TRACE(TRACE_ERROR, "PlayerSetRole")("Player asked to set role without player knowing team!!! Slot: %u",
                                                    (unsigned)aSlot);
      return false;
    }
    Ask(REQUEST_ROLE_CHOSEN, 1);
    locRecord->SetRole(aRole);
    Ask(REQUEST_CLOSE_SELECT_ROLE);
    Ask(REQUEST_TACTICAL_AID_TEXTS);
    // A replay viewer has the role shown but plays nothing, so the menus, the tip timers and the
    // screens of a live start are left out for him.
    if (!myIsReplayFlag)
    {
      Ask(REQUEST_REINFORCEMENT_MENU, 1);
      Ask(REQUEST_TACTICAL_AID_MENU);
      // The player is in the battle: the camera, deploy and order tips count
      // from here (tip 0, the camera step).
      Ask(REQUEST_TIP_TIMERS, 0);
      // A faded start brings up the combat page and the next screen; otherwise it is enough to
      // close the large map.
      if (IsFadedStart())
      {
        Ask(REQUEST_COMBAT_SHOW, 1);
        Ask(REQUEST_SCREEN, SCREEN_AFTER_ROLE);
      }
      else
        Ask(REQUEST_CLOSE_MEGA_MAP);
    }
    Ask(REQUEST_COMBAT_READY, 1);
  }
  else
  {
    locRecord->SetRole(aRole);
    // Only human players who are in the game are announced. Bots, script players and slots that
    // have not entered yet change their role silently.
    if (locRecord->mySecondFlag && locRecord->myPlayerType == SYCO_PlayerInfo::PLAYER_HUMAN)
    {
      const char* locValues[] = {"", locRoleName ? locRoleName : ""};
      ChatAndScreen(ClientText("myPlayer.myAlliedPlayerSwitchedRoleMessage", locValues, 2).c_str(), MESSAGE_GENERAL);
    }
  }
  Ask(REQUEST_COMMAND_POINT_COLOURS);
  // The local team decides what counts as an enemy on the command points.
  UpdateCommandPointMatch();
  myCommandPointContainer.UpdateEnemyTaking();
  if (ourMatchHooks.myPlaceDropZoneMarker)
    ourMatchHooks.myPlaceDropZoneMarker((uint8_t)aSlot, myPlayerMarkerModel.c_str());
  return true;
}

bool SYP_Player::SetTeamLeadSlot(uint8_t aSlot, bool anOnFlag)
{
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::SetTeamLeadSlot");
  if (!locRecord)
    return false;
  const int locTeamIndex = TeamIndex(locRecord->GetTeam());
  // Has to be ruled out before the store below, since myTeamLeadSlots has entries for the two
  // sides only.
  if (locTeamIndex != 0 && locTeamIndex != 1)
  {
    KC_Debug::ErrorMessage("%s", "allowedTeam != ZAVO_Team::TeamNone");
    return false;
  }
  // Each side has one entry, so a new leader replaces the earlier one without a separate event to
  // take the lead away from him.
  myTeamLeadSlots[locTeamIndex] = anOnFlag ? aSlot : -1;
  const bool locLocalFlag = aSlot == LocalSlot();
  // Bit 0 says that the local player leads. Bit 1 is added when he leads and the game mode is not
  // locked. So the local leader gives 3, or 1 with the lock, and another player's lead gives 0; a
  // lead that was given up gives 2.
  if (anOnFlag)
    Ask(REQUEST_LEAD_CHECK_BOX, (locLocalFlag ? 1 : 0) | (locLocalFlag && !myMatchOptions.myGameModeLockFlag ? 2 : 0));
  else
    Ask(REQUEST_LEAD_CHECK_BOX, 2);
  return true;
}

bool SYP_Player::Unnamed62(int aSlot, int anOnFlag)
{
  // A number that does not fit a byte is passed on as 254, which SlotRecord refuses with its
  // message. A plain cast would turn 256 into slot 0 and change a real player's team.
  return SetTeamLeadSlot(aSlot >= 0 && aSlot < 256 ? (uint8_t)aSlot : SCRIPT_SLOT - 1, anOnFlag != 0);
}

bool SYP_Player::AllowJoinTeamScreenWithStayOnTeam(bool aForceFlag)
{
  // The flag works once: the first call uses it up even when aForceFlag is false and no screen is
  // asked for.
  if (myShowTeamScreenOnceFlag)
  {
    myShowTeamScreenOnceFlag = false;
    if (aForceFlag)
      Ask(REQUEST_SCREEN, SCREEN_TEAM);
  }
  return true;
}

bool SYP_Player::SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel)
{
  if (SYP_DemoRecorder* locRecorder = Record("SendTATaunt %u %u %d %d", aUserSlot, aHitSlot, aTAIndex, aLevel))
    locRecorder->SendTATaunt(aUserSlot, aHitSlot, aTAIndex, aLevel);
  if (aUserSlot >= MAX_PLAYERS)
    return true;
  const int locLocal = LocalSlot();
  // Picks the wording by the local player's part: 0 when he used the weapon, 1 when he was hit, 2
  // when he only looks on. Using comes first, so a player who hits himself reads text 0. With no
  // local slot (-1) the text is that of an onlooker.
  const int locWhich = aUserSlot == locLocal ? 0 : aHitSlot == locLocal ? 1 : 2;
  static const char* const locMembers[3] = {"myTauntTextYouHitPlayer", "myTauntText", "myTauntTextPlayerHitPlayer"};
  KC_String locTemplate;
  if (ourMatchHooks.mySupportWeaponText)
  {
    const char* locText = ourMatchHooks.mySupportWeaponText(aTAIndex, locMembers[locWhich]);
    if (!locText)
      return true;
    locTemplate = locText;
  }
  else
  {
    // The support manager refuses (and logs) an index it does not hold.
    const ZAVO_SupportManager* locSupport = ZAVO_SupportManager::GetInstance();
    const SYCO_SupportThing* locWeapon = locSupport ? locSupport->GetSupportWeaponForIndex(aTAIndex) : nullptr;
    if (!locWeapon)
      return true;
    const KC_LocChar* locText = locWhich == 0   ? locWeapon->myTauntTextYouHitPlayer.GetString()
                                : locWhich == 1 ? locWeapon->myTauntText.GetString()
                                                : locWeapon->myTauntTextPlayerHitPlayer.GetString();
    locTemplate = locNarrow(locText);
  }
  // No values are passed, so placeholders in the text vanish and doubled percent signs become
  // single ones.
  PostText(locFill(locTemplate.c_str(), nullptr, 0).c_str(), MESSAGE_PRIVATE);
  return true;
}

// ---- Server texts and message boxes --------------------------------------------------------------

bool SYP_Player::ShowSystemMessage(int anError, int anArgument, bool aPopupFlag, const wchar_t* aText)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShowSystemMessage %d %d %d", anError, anArgument, aPopupFlag))
    locRecorder->ShowSystemMessage(anError, anArgument, aPopupFlag, locLoc(aText).c_str());
  const KC_String locArgumentText = locNarrow(aText);
  const KC_String locArgument = locNumber(anArgument);
  KC_String locText;
  // Turns the host's code into a text of the client's data. Codes not listed, and a bad slot for
  // code 27, leave the text empty, and the empty text is still shown below.
  switch (anError)
  {
  case 0:
    locText = locArgumentText.c_str();
    break;
  case 20:
    locText = ClientText("myErrors.myDisconnectedIdleMessage", nullptr, 0);
    break;
  case 21:
    locText = ClientText("myErrors.myDisconnectedFriendlyFireMessage", nullptr, 0);
    break;
  case 22:
    locText = ClientText("myErrors.myDisconnectedKickMessage", nullptr, 0);
    break;
  // The sign of the argument chooses the wording: 0 is a kick without a ban, a positive number is
  // a ban with that number and then the reason filled in, and a negative one is a ban without an
  // end. The reason is the text sent by the host.
  case 23:
  {
    const char* locValues[] = {locArgumentText.c_str()};
    const char* locTimed[] = {locArgument.c_str(), locArgumentText.c_str()};
    if (anArgument == 0)
      locText = ClientText("myErrors.myDisconnectedKickBanMessage_KickOnly", locValues, 1);
    else if (anArgument > 0)
      locText = ClientText("myErrors.myDisconnectedKickBanMessage", locTimed, 2);
    else
      locText = ClientText("myErrors.myDisconnectedKickBanMessage_Indefinitely", locValues, 1);
    break;
  }
  case 24:
  case 25:
  case 26:
  {
    static const char* const locPaths[] = {"myErrors.myWarningSpamMessage", "myErrors.myWarningRequestSpamMessage",
                                           "myErrors.myWarningTeamBalanceMessage"};
    const char* locValues[] = {locArgument.c_str()};
    // The three warnings follow each other both in their codes and in the table, so code 25 reads
    // entry 1. A new code in this group needs its path at the matching place.
    locText = ClientText(locPaths[anError - 24], locValues, 1);
    break;
  }
  case 27:
    if (anArgument < 0 || anArgument >= MAX_PLAYERS)
    {
      KC_Debug::ErrorMessage("%s", "aArgument >= 0 && aArgument < SY_MAX_NUM_PLAYERS");
      break;
    }
    if (myMissionInfo && myMissionInfo->GetPlayerInfo((uint8_t)anArgument))
    {
      const char* locValues[] = {""};
      locText = ClientText("myErrors.myWarningTeamBalancedMessage", locValues, 1);
    }
    break;
  default:
    break;
  }
  if (aPopupFlag)
  {
    // Cut after the values have been filled in, so the limit holds for the finished text however
    // long the host's part is.
    const KC_String locShown = locCut(locText.c_str(), POPUP_TEXT_LENGTH);
    if (ourMatchHooks.myShowSystemPopup)
      ourMatchHooks.myShowSystemPopup(locShown.c_str(), anError);
  }
  else
  {
    const KC_String locShown = locCut(locText.c_str(), MESSAGE_TEXT_LENGTH);
    // The plain message falls back to the player's own PostClientMessage when no hook is set,
    // whereas a popup is shown only through its hook.
    if (ourMatchHooks.myPostClientMessage)
      ourMatchHooks.myPostClientMessage(locShown.c_str(), false);
    else
      PostClientMessage(locShown.c_str(), false);
  }
  return true;
}

bool SYP_Player::ShowMessageBox(uint32_t aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos,
                                bool aBlinkFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShowMessageBox %u %d %d %g %g %g %d", aHashedMessageBoxId, aMsgId,
                                             aUnitId, aWorldPos.x, aWorldPos.y, aWorldPos.z, aBlinkFlag))
    locRecorder->ShowMessageBox(aHashedMessageBoxId, aMsgId, aUnitId, aWorldPos, aBlinkFlag);
  // The host sends only a hash; the box itself comes from the message box list of the mission's
  // own data. Each step may be missing, for instance outside a single-player mission, and then the
  // id counts as invalid.
  const Zek* locStats = myMissionInfo ? myMissionInfo->GetSinglePlayerMissionStats() : nullptr;
  const Zek* locList = locStats ? locStats->GetMember("myMessageBoxList", 0) : nullptr;
  const Zek* locBox = locList ? locList->GetMemberHashed(aHashedMessageBoxId) : nullptr;
  if (!locBox)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "ShowMessageBox")("SINGLEPLAYER: Invalid message box id %u", aHashedMessageBoxId);
    return false;
  }
  // A valid box answers false too when there is no hook to show it.
  return ourMatchHooks.myShowMessageBox &&
         ourMatchHooks.myShowMessageBox(locBox, aMsgId, aUnitId, aWorldPos, aBlinkFlag);
}

bool SYP_Player::HideMessageBox(float aFadeTime)
{
  if (SYP_DemoRecorder* locRecorder = Record("HideMessageBox %g", aFadeTime))
    locRecorder->HideMessageBox(aFadeTime);
  if (ourMatchHooks.myHideMessageBox)
    ourMatchHooks.myHideMessageBox(aFadeTime);
  return true;
}

bool SYP_Player::PurgeMessageBoxQueue()
{
  if (SYP_DemoRecorder* locRecorder = Record("PurgeMessageBoxQueue"))
    locRecorder->PurgeMessageBoxQueue();
  if (ourMatchHooks.myPurgeMessageBoxQueue)
    ourMatchHooks.myPurgeMessageBoxQueue();
  return true;
}


bool SYP_Player::ShowPlayerGiveTANotification(uint8_t aFromSlot, uint8_t aToSlot, int aNumTA)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShowPlayerGiveTANotification %u %u %d", aFromSlot, aToSlot, aNumTA))
    locRecorder->ShowPlayerGiveTANotification(aFromSlot, aToSlot, aNumTA);
  if (aFromSlot >= MAX_PLAYERS || aToSlot >= MAX_PLAYERS || !myMissionInfo)
    return true;
  const SYCO_PlayerInfo* locFrom = myMissionInfo->GetPlayerInfo(aFromSlot);
  const SYCO_PlayerInfo* locTo = myMissionInfo->GetPlayerInfo(aToSlot);
  // Both players must be in the game. Otherwise the event is dropped and answered with true, as
  // there is nothing the host could do about it.
  if (!locFrom || !locTo || !locFrom->mySecondFlag || !locTo->mySecondFlag)
    return true;
  // An amount of zero gives no chat line, but the giver's point display below is still refreshed.
  if (aNumTA != 0)
  {
    const KC_String locAmount = locNumber(aNumTA);
    const char* locValues[] = {"", "", locAmount.c_str()};
    ChatAndScreen(ClientText("myPlayer.myGiveTAMessage", locValues, 3).c_str(), MESSAGE_GENERAL);
  }
  if (aFromSlot == LocalSlot())
    Ask(REQUEST_TA_POINTS);
  return true;
}

bool SYP_Player::FlashWidget(const char* aWidgetName, float aTime, uint32_t aColour)
{
  return aWidgetName && FlashWidgetAny(aWidgetName, "Combat", aTime, aColour, 0.5f);
}

bool SYP_Player::Unnamed157()
{
  return true;
}

bool SYP_Player::Unnamed158()
{
  return true;
}

// ---- Script, host and administration -------------------------------------------------------------

bool SYP_Player::RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize)
{
  // Emptied before anything can be refused, so a caller who prints the output after a failure
  // finds an empty text and not old buffer contents.
  if (anOutput && anOutputSize > 0)
    anOutput[0] = '\0';
  // Script text of a remote host would run in every client's interpreter.
  const bool locLocalFlag = !myIsMultiplayerFlag && ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer();
  // Both sources have to agree that the game is local: the player's own multiplayer flag and the
  // game's single-player query. While no game exists the command is refused.
  if (!locLocalFlag)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "RunScriptCommand")("refused script command of a multiplayer host");
    return false;
  }
  // Without an interpreter the command counts as accepted, although nothing has run.
  if (!ourMatchHooks.myRunScriptCommand)
    return true;
  return ourMatchHooks.myRunScriptCommand(aCommand ? aCommand : "", anOutput, anOutputSize);
}

bool SYP_Player::HostShuttingDown()
{
  if (SYP_DemoRecorder* locRecorder = Record("HostShuttingDown"))
    locRecorder->HostShuttingDown();
  // Leaves through PlayerError, which records a PlayerError event of its own after this one and
  // sets the exit.
  return PlayerError("DUMMY: The game host has shut down the game.");
}

void SYP_Player::ShutdownImminentWarning(int aNumSeconds)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShutdownImminentWarning %d", aNumSeconds))
    locRecorder->ShutdownImminentWarning(aNumSeconds);
  KC_String locText;
  // Up to 60 seconds the warning names seconds; from 61 on it names minutes.
  if (aNumSeconds < 61)
  {
    const KC_String locSeconds = locNumber(aNumSeconds);
    const char* locValues[] = {locSeconds.c_str()};
    locText = ClientText("myServerMessages.myShutdownWarningSecs", locValues, 1);
  }
  else
  {
    // Adding 30 before the division rounds to the nearest minute: 89 seconds give 119 / 60 = 1 and
    // 90 give 120 / 60 = 2. The sum is made in 64 bits, since an int near its maximum would
    // overflow.
    const KC_String locMinutes = locNumber((int)(((int64_t)aNumSeconds + 30) / 60));
    const char* locValues[] = {locMinutes.c_str()};
    locText = ClientText("myServerMessages.myShutdownWarningMins", locValues, 1);
  }
  PostText(locText.c_str(), MESSAGE_GENERAL);
}

void SYP_Player::SetCoreSystemState(int aSystem, int aState)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetCoreSystemState %d %d", aSystem, aState))
    locRecorder->SetCoreSystemState(aSystem, aState);
  if (ourMatchHooks.mySetCoreSystemState)
    ourMatchHooks.mySetCoreSystemState(aSystem, aState);
  else if (SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::GetInstance())
    locCombat->SetCoreSystemState(aSystem, aState);
}

bool SYP_Player::RefreshRoleGuis()
{
  Ask(REQUEST_REINFORCEMENT_MENU, 1);
  Ask(REQUEST_ROLE_WIDGET);
  return true;
}


bool SYP_Player::SetPlayerLANName(uint8_t aSlot, const KC_LocChar* aName)
{
  const KC_String locNew = locNarrow(aName);
  if (SYP_DemoRecorder* locRecorder = Record("SetPlayerLANName %u %s", aSlot, locNew.c_str()))
    locRecorder->SetPlayerLANName(aSlot, aName);
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::SetPlayerLANName");
  if (!locRecord)
    return false;
  // The old name is copied before SetName replaces it, because the message tells who has changed
  // his name.
  const KC_String locOld = locNarrow(locRecord->myName.GetString());
  locRecord->SetName(aName);
  const char* locValues[] = {locOld.c_str()};
  PostText(ClientText("myTUIText.myChangedName", locValues, 1).c_str(), MESSAGE_GENERAL);
  return true;
}

bool SYP_Player::Unnamed245()
{
  return true;
}

bool SYP_Player::Unnamed246()
{
  return true;
}

bool SYP_Player::Unnamed247()
{
  return true;
}

bool SYP_Player::PropagatePCC()
{
  return false;
}

// Only traces what arrived and stores none of it. The address is an argument of the trace, not its
// format.
bool SYP_Player::PropagatePCC(uint32_t anId, uint32_t aSeqNum, uint8_t aType, const char* anUrl)
{
  SYP_MATCH_TRACE(TRACE_DEBUG, "PropagatePCC")("Added PCC Info for: id: %u type: %u seqnum: %u url: %s", anId,
                                               aType, aSeqNum, anUrl ? anUrl : "");
  return true;
}

bool SYP_Player::BotModeChanged(int aNewMode)
{
  if (SYP_DemoRecorder* locRecorder = Record("BotModeChanged %d", aNewMode))
    locRecorder->BotModeChanged(aNewMode);
  // The cast to unsigned lets one comparison refuse negative modes as well, since -1 becomes the
  // largest unsigned value. The recording above has already taken the refused mode.
  if ((unsigned)aNewMode >= 4)
  {
    KC_Debug::ErrorMessage("%s", "aNewMode < 4");
    return false;
  }
  SYP_MATCH_TRACE(TRACE_DEBUG, "BotModeChanged")("Bot mode changed to %u", (unsigned)aNewMode);
  myBotMode = aNewMode;
  return true;
}

bool SYP_Player::SetServerAdmin(uint8_t aSlot, bool aYesFlag)
{
  if (!SlotRecord(aSlot, "SYP_Player::SetServerAdmin"))
    return false;
  myAdminFlags[aSlot] = aYesFlag;
  // Only a real change for the local player switches the admin commands, so a repeated event does
  // not start them twice. With the hook set, the flag is stored here because SetAdminCommands is
  // then not called.
  if (aSlot == LocalSlot() && aYesFlag != myAdminCommandsFlag)
  {
    if (ourMatchHooks.mySetAdminCommands)
    {
      myAdminCommandsFlag = aYesFlag;
      ourMatchHooks.mySetAdminCommands(aYesFlag);
    }
    else
      SetAdminCommands(aYesFlag);
  }
  return true;
}

bool SYP_Player::Unnamed254(int aSlot, int aYesFlag)
{
  // Tested on the int before it is cut to a byte, so 256 does not end up as slot 0.
  if (aSlot < 0 || aSlot >= MAX_PLAYERS)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "SetServerAdmin")("refused player slot %d", aSlot);
    return false;
  }
  return SetServerAdmin((uint8_t)aSlot, aYesFlag != 0);
}

void SYP_Player::SetPresetTeamInfo(const PresetTeam someEntries[MAX_PLAYERS])
{
  // All entries are emptied first, so a null array clears the presets. An array that is given must
  // have MAX_PLAYERS entries.
  for (PresetTeam& e : myPresetTeams)
    e = PresetTeam{0, -1};
  for (int i = 0; someEntries && i < MAX_PLAYERS; ++i)
    myPresetTeams[i] = someEntries[i];
}

// ---- Match flow ----------------------------------------------------------------------------------

bool SYP_Player::SendMatchReadyCheck()
{
  if (SYP_DemoRecorder* locRecorder = Record("SendMatchReadyCheck"))
    locRecorder->SendMatchReadyCheck();
  // Opens the ready check that MatchStarting closes again with the value 0.
  Ask(REQUEST_READY_CHECK, 1);
  Ask(REQUEST_MATCH_MODE, 1);
  return true;
}


bool SYP_Player::MatchStarting(float anElapsedTime)
{
  if (SYP_DemoRecorder* locRecorder = Record("MatchStarting %g", anElapsedTime))
    locRecorder->MatchStarting(anElapsedTime);
  Ask(REQUEST_READY_CHECK, 0);
  Ask(REQUEST_MATCH_MODE, 1);
  // The elapsed time travels in the request's time argument; the value is unused here and stays 0.
  Ask(REQUEST_MATCH_TIMER, 0, anElapsedTime);
  return true;
}

bool SYP_Player::RequestStartingUnits()
{
  if (SYP_DemoRecorder* locRecorder = Record("RequestStartingUnits"))
    locRecorder->RequestStartingUnits();
  // Spectators own no units, so the event is recorded and has no other effect for them.
  if (IsSpectator())
    return true;
  if (ourMatchHooks.myRequestStartingUnits)
    ourMatchHooks.myRequestStartingUnits(*this);
  myReinforcementsIncomingFlag = false;
  return true;
}


bool SYP_Player::SetRoundInfo(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetRoundInfo %d %d", aFirstCount, aSecondCount))
    locRecorder->SetRoundInfo(locUIntList(aFirst, aFirstCount), locUIntList(aSecond, aSecondCount));
  // A missing array is passed on with a count of 0, so the hook never sees a count without the
  // values behind it.
  if (ourMatchHooks.myGameModeRounds)
    ourMatchHooks.myGameModeRounds(aFirst, aFirst ? aFirstCount : 0, aSecond, aSecond ? aSecondCount : 0);
  return true;
}

bool SYP_Player::SpawnerSetPayload()
{
  Record("SpawnerSetPayload");
  return true;
}

bool SYP_Player::SpawnerSetPayload(int aSpawner)
{
  if (SYP_DemoRecorder* locRecorder = Record("SpawnerSetPayload %d", aSpawner))
    locRecorder->SpawnerSetPayload(aSpawner);
  return true;
}

bool SYP_Player::SpawnerCantSetPayload()
{
  Record("SpawnerCantSetPayload");
  mySpawnerAvailableFlag = true;
  return true;
}

bool SYP_Player::SpawnerCantSetPayload(int aSpawner)
{
  if (SYP_DemoRecorder* locRecorder = Record("SpawnerCantSetPayload %d", aSpawner))
    locRecorder->SpawnerCantSetPayload(aSpawner);
  // A refused payload leaves the spawner free to use again. As SpawnerAvailable speaks only on a
  // change from unavailable to available, a later event saying that it is available stays silent.
  mySpawnerAvailableFlag = true;
  return true;
}

bool SYP_Player::SetWidgetStatus(const char* aName, int aStatus)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetWidgetStatus %s %d", aName ? aName : "", aStatus))
    locRecorder->SetWidgetStatus(aName ? aName : "", aStatus);
  // The domination bar is a part of the HUD and goes by request: status 2 sends 0, any other
  // status sends 1. Without the request hook it takes the general way below.
  if (aName && strcmp(aName, "DominationBar") == 0 && ourMatchHooks.myRequest)
  {
    Ask(REQUEST_DOMINATION_BAR, aStatus != 2);
    return true;
  }
  if (ourMatchHooks.mySetWidgetStatus)
    return aName && ourMatchHooks.mySetWidgetStatus(aName, aStatus);
  // The HUD's domination bar, or a widget of the combat page.
  return aName && SetWidgetStatus(aName, "Combat", aStatus);
}

bool SYP_Player::UpdateBalanceFactor(float aFactor)
{
  if (SYP_DemoRecorder* locRecorder = Record("UpdateBalanceFactor %g", aFactor))
    locRecorder->UpdateBalanceFactor(aFactor);
  myBalanceFactor = aFactor;
  return true;
}

bool SYP_Player::UpdateTickSpeed(int aTickSpeed)
{
  if (SYP_DemoRecorder* locRecorder = Record("UpdateTickSpeed %d", aTickSpeed))
    locRecorder->UpdateTickSpeed(aTickSpeed);
  myTickSpeed = aTickSpeed;
  return true;
}

bool SYP_Player::TeamWins(int aTeam, int aReason)
{
  if (SYP_DemoRecorder* locRecorder = Record("TeamWins %d %d", aTeam, aReason))
    locRecorder->TeamWins(aTeam, aReason);
  SYP_MATCH_TRACE(TRACE_DEBUG, "TeamWins")("team %d wins", aTeam);
  myWinningTeam = aTeam;
  myWinType = aReason;
  if (myIsMultiplayerFlag)
    Ask(REQUEST_END_MUSIC);
  return true;
}


bool SYP_Player::SetScore(uint8_t aSlot, int aScore)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetScore %u %d", aSlot, aScore))
    locRecorder->SetScore(aSlot, aScore);
  // Only the local player's score is followed; the others are recorded and answered with true.
  if (aSlot != LocalSlot())
    return true;
  // A score that goes down is taken as a penalty for hitting allies: from 120 to 110 gives the
  // warning, an equal or higher score does not. The last score must be stored after this
  // comparison, or no drop would ever be seen.
  if (aScore < myLastScore)
  {
    if (ourMatchHooks.myFriendlyFireWarning)
      ourMatchHooks.myFriendlyFireWarning();
    else
      FriendlyFireWarning();
  }
  myLastScore = aScore;
  return true;
}

bool SYP_Player::SetScoreAtGameEnd(const SYCO_GameEndScore& aScore)
{
  // The text line holds three values, while the recorder gets the full breakdown. Its arguments
  // are a long row of unsigned numbers told apart by position alone, so two swapped ones would
  // compile without complaint.
  if (SYP_DemoRecorder* locRecorder =
        Record("SetScoreAtGameEnd %d %d %d", aScore.myPosition, aScore.myRole, aScore.myTotal))
    locRecorder->SetScoreAtGameEnd(
        (uint8_t)aScore.myPosition, aScore.myRole, aScore.myTotal, (uint32_t)aScore.myCapturing,
        (uint32_t)aScore.myFortification, (uint32_t)aScore.myTransportation, (uint32_t)aScore.myRepair,
        (uint32_t)aScore.myBridgeLaying, (uint32_t)aScore.myUnitDamage, (uint32_t)aScore.myTacticalAid,
        (uint32_t)aScore.myRoleScores[0], (uint32_t)aScore.myRoleScores[1], (uint32_t)aScore.myRoleScores[2],
        (uint32_t)aScore.myRoleScores[3]);
  if (myIsMultiplayerFlag && ourMatchHooks.myGameEndScore)
    ourMatchHooks.myGameEndScore(aScore);
  return true;
}

// ---- Reinforcements ----------------------------------------------------------------------------------

bool SYP_Player::SpawnerAvailable(bool anAvailableFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("SpawnerAvailable %d", anAvailableFlag))
    locRecorder->SpawnerAvailable(anAvailableFlag);
  if (IsSpectator())
    return true;
  // Speaks only when the spawner changes from unavailable to available. The host may repeat the
  // event without the voice being played again, which is why the flag is stored after this test.
  if (!mySpawnerAvailableFlag && anAvailableFlag)
  {
    SYP_MATCH_TRACE(TRACE_DEBUG, "SpawnerAvailable")("Spawner ready.");
    PlayMatchVoice(myGeneralFeedback, VOICE_SPAWNER_READY);
    Ask(REQUEST_COMBAT_READY, 1);
  }
  mySpawnerAvailableFlag = anAvailableFlag;
  if (anAvailableFlag)
  {
    // Takes back the flag that SpawnerDeployed set when the drop was announced.
    myReinforcementsIncomingFlag = false;
    Ask(REQUEST_REINFORCEMENT_DISPLAY);
  }
  return true;
}

bool SYP_Player::SpawnerDeployed(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime,
                                 int aFlag)
{
  // The slot is checked here as an int, before it is narrowed for the overload below. A refused
  // event never reaches that overload, so it leaves its line in the recording from here.
  if (aSpawnerSlot < 0 || (aSpawnerSlot >= MAX_PLAYERS && aSpawnerSlot != SCRIPT_SLOT))
  {
    Record("SpawnerDeployed %d %d", aSpawnerSlot, aTeam);
    SYP_MATCH_TRACE(TRACE_ERROR, "SpawnerDeployed")("refused player slot %d", aSpawnerSlot);
    return false;
  }
  // A single unit is passed on as a list of one, so both forms of the event share the same code.
  const uint32_t locPayload = (uint32_t)aPayload;
  return SpawnerDeployed((uint8_t)aSpawnerSlot, aTeam, aPosition, &locPayload, 1, aTime, aFlag != 0);
}

bool SYP_Player::SpawnerDeployed(uint8_t aSlot, int aTeam, const KC_Vector3f& aPosition, const uint32_t* somePayload,
                                 int aCount, float aTimeToDeployment, bool aNoDropShipFlag)
{
  // Brings a missing list and a negative count down to zero units, so neither the recording nor
  // the loops below read through a null pointer.
  if (!somePayload || aCount < 0)
    aCount = 0;
  if (SYP_DemoRecorder* locRecorder = Record("SpawnerDeployed %u %d %g %g %g %d %g", aSlot, aTeam, aPosition.x,
                                              aPosition.y, aPosition.z, aCount, aTimeToDeployment))
  {
    KC_GrowingArray<uint32_t> locPayload(aCount > 0 ? aCount : 1, 8);
    for (int i = 0; i < aCount; ++i)
      locPayload.Add(somePayload[i]);
    locRecorder->SpawnerDeployed(aSlot, (uint32_t)aTeam, aPosition, locPayload, aTimeToDeployment);
  }
  // Slots 16 to 254 have no drop list: nothing of theirs arrives.
  if (aSlot >= MAX_PLAYERS && aSlot != SCRIPT_SLOT)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "SpawnerDeployed")("refused player slot %u", aSlot);
    return false;
  }
  // The map's heights are looked up at the drop point: it must be a point.
  if (!std::isfinite(aPosition.x) || !std::isfinite(aPosition.y) || !std::isfinite(aPosition.z))
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "SpawnerDeployed")("refused drop point that is not a number");
    return false;
  }
  // Collects the landing spots across all units of this drop, so later units can be placed apart
  // from earlier ones.
  KC_GrowingArray<KC_Vector3f> locUsed;
  if (!locUsed.Init(40, 40, false))
    return true;
  const bool locLocalFlag = aSlot == LocalSlot();
  if (locLocalFlag)
  {
    SYP_MATCH_TRACE(TRACE_DEBUG, "SpawnerDeployed")("Drop coming.");
    PlayMatchVoice(myGeneralFeedback, VOICE_SPAWNER_DEPLOYING);
  }
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f locGround = aPosition;
  locGround.y = locMap ? locMap->GetY(aPosition.x, aPosition.z) : aPosition.y;
  // The unit vector from the drop point to the middle of the map at height 0. A drop at (768, 0,
  // 468) gives (0, 0, 300) and so (0, 0, 1). Exactly at the middle the length is 0; the division
  // is then skipped and the direction stays zero.
  KC_Vector3f locDirection(locMapCentre - aPosition.x, -aPosition.y, locMapCentre - aPosition.z);
  const float locLength = std::sqrt(locDirection.x * locDirection.x + locDirection.y * locDirection.y +
                                    locDirection.z * locDirection.z);
  if (locLength > 0.0f)
    locDirection = KC_Vector3f(locDirection.x / locLength, locDirection.y / locLength, locDirection.z / locLength);
  const int locTeamIndex = TeamIndex(aTeam);
  // The script slot has no entry of its own, so its drops show effects but are not listed as
  // incoming. A new drop replaces the slot's earlier list.
  IncomingDrop* locDrop = aSlot < MAX_PLAYERS ? &myIncomingDrops[aSlot] : nullptr;
  if (locDrop)
  {
    locDrop->myUnitTypes.RemoveAll();
    locDrop->myDropTime = KI_Time::ourCurrentTime + aTimeToDeployment;
  }
  // How far the drop is already into the delay before spawning. With a delay of 8 and 5 seconds to
  // deployment the lead is 3. It is negative when the deployment is further away than the delay.
  const float locLead = myDropShipDelayBeforeSpawn - aTimeToDeployment;
  int locShipUnits = 0;
  bool locAnyEffect = false;
  for (int i = 0; i < aCount; ++i)
  {
    const SYCO_UnitType* locType = myUnitTypes ? myUnitTypes->GetUnitTypeByHash(somePayload[i]) : nullptr;
    // An unknown type is left out and the rest of the drop still lands. Grid places depend on the
    // position in the list, so its place stays empty and the others do not move up.
    if (!locType)
    {
      SYP_MATCH_TRACE(TRACE_ERROR, "SpawnerDeployed")("Invalid unit type %u", somePayload[i]);
      continue;
    }
    if (locDrop)
      locDrop->myUnitTypes.Add(locType);
    const Zek* locSource = locType->GetSourceNode();
    // Worked out for every unit, including those that come by ship and do not use the result,
    // because the call also adds the spot to locUsed and so affects the units after it.
    const KC_Vector3f locLanding = locLandingPoint(*this, *locType, aPosition, aCount - i, locUsed);
    const Zek* locDropModels = locSource ? locSource->GetMember("myDropModels", 0) : nullptr;
    const int locNumDropModels = locDropModels ? locDropModels->GetNumMembers() : 0;
    // Types with drop models of their own fall one by one with their own effect. All others are
    // counted and share one ship below. The source node is known to exist here, since the models
    // were read from it.
    if (locNumDropModels > 0)
    {
      const Zek* locModel = locDropModels->GetMember((unsigned)(rand() % locNumDropModels));
      const char* locModelName = locModel ? locModel->GetValue() : nullptr;
      DropEffect locEffect{aSlot,
                           locModelName ? locModelName : "",
                           locLanding,
                           aTimeToDeployment,
                           locDirection,
                           locSource->GetMemberValue("myDropSound", 0),
                           nullptr,
                           locLead,
                           false};
      if (ourMatchHooks.myAddDropEffect)
        ourMatchHooks.myAddDropEffect(locEffect);
      locAnyEffect = true;
    }
    else
      ++locShipUnits;
  }
  if (locShipUnits > 0)
  {
    // Takes the smallest size that holds all units. With spaces of 4, 8 and 12, five units give
    // size 1 and twenty give 3, which lies beyond the last space, so a full model list has four
    // entries.
    const int locSize = locShipUnits <= myCargoSpace[0] ? 0
                        : locShipUnits <= myCargoSpace[1] ? 1
                        : locShipUnits <= myCargoSpace[2] ? 2
                                                          : 3;
    const KC_GrowingArray<KC_String>* locModels = locTeamIndex == 0   ? &myTeam1DropShipModels
                                                  : locTeamIndex == 1 ? &myTeam2DropShipModels
                                                                      : nullptr;
    // The size index picks from the side's model list; a shorter list
    // gives its last model, an empty one no ship.
    const char* locModel = nullptr;
    if (locModels && locModels->Count() > 0)
      locModel = (*locModels)[locSize < locModels->Count() ? locSize : locModels->Count() - 1].c_str();
    // With the flag set, or without a model, the units come without a ship effect. If no other
    // unit has an effect either, the countdown below is not started.
    if (!aNoDropShipFlag && locModel)
    {
      // The effect's time works out as the time to deployment plus the delay after spawning: with
      // delays of 8 and 4 and 5 seconds to deployment, the total is 12, the lead is 3, and 12 - 3
      // = 9 = 5 + 4.
      DropEffect locEffect{aSlot,
                           locModel,
                           locGround,
                           myDropShipTotalDelay - locLead,
                           locDirection,
                           myDropShipSound.c_str(),
                           myDropShipSpline.c_str(),
                           locLead,
                           true};
      if (ourMatchHooks.myAddDropEffect)
        ourMatchHooks.myAddDropEffect(locEffect);
      locAnyEffect = true;
    }
  }
  if (locAnyEffect && locLocalFlag)
  {
    Ask(REQUEST_DROP_COUNTDOWN, 0, myDropShipTotalDelay);
    Ask(REQUEST_DROP_COUNTDOWN, 1, locLead);
    myReinforcementsIncomingFlag = true;
  }
  return true;
}


bool SYP_Player::SpawnerSetPosition(uint8_t aSlot, const KC_Vector3f& aPosition)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("SpawnerSetPosition %u %g %g %g", aSlot, aPosition.x, aPosition.y, aPosition.z))
    locRecorder->SpawnerSetPosition(aSlot, aPosition);
  SYCO_PlayerInfo* locRecord = SlotRecord(aSlot, "SYP_Player::SpawnerSetPosition");
  if (!locRecord)
    return false;
  const int locTeamIndex = TeamIndex(locRecord->GetTeam());
  // A player without a side has no starting position to store. This is traced but answered with
  // true, and a command line option turns it into an error message.
  if (locTeamIndex == TEAM_NONE)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "SpawnerSetPosition")("Player %u has no allowed team!", aSlot);
    if (KC_CommandLine* locLine = KC_CommandLine::GetInstance())
      if (locLine->IsPresent("find_spawn_crash"))
        KC_Debug::ErrorMessage("%s", "0 && \"SpawnerSetPosition(): Player has no allowed team!\"");
    return true;
  }
  myMissionInfo->SetStartingPosition(locTeamIndex, aSlot, aPosition);
  // Declared outside the branch because locModel may point into it until the marker has been
  // placed.
  KC_String locRoleModel;
  const char* locModel = myPlayerMarkerModel.c_str();
  if (aSlot != LocalSlot())
  {
    locRoleModel = RoleMarkerModel(locRecord->GetRole());
    locModel = locRoleModel.c_str();
  }
  // The old marker goes first, so that a moved drop zone does not leave one behind at the earlier
  // place.
  if (ourMatchHooks.myRemoveDropZoneMarker)
    ourMatchHooks.myRemoveDropZoneMarker(aSlot);
  if (locModel && ourMatchHooks.myPlaceDropZoneMarker)
    ourMatchHooks.myPlaceDropZoneMarker(aSlot, locModel);
  return true;
}

bool SYP_Player::RemoveAllSpawners()
{
  if (SYP_DemoRecorder* locRecorder = Record("RemoveAllSpawners"))
    locRecorder->RemoveAllSpawners();
  if (ourMatchHooks.myRemoveIncomingDrops)
    ourMatchHooks.myRemoveIncomingDrops(SCRIPT_SLOT);
  return true;
}

bool SYP_Player::SpawnerSpawning()
{
  if (SYP_DemoRecorder* locRecorder = Record("SpawnerSpawning"))
    locRecorder->SpawnerSpawning();
  SYP_MATCH_TRACE(TRACE_DEBUG, "SpawnerSpawning")("Spawner spawning.");
  PlayMatchVoice(myGeneralFeedback, VOICE_SPAWNER_SPAWNING);
  // The colour does not fit a positive int; the cast carries its 32 bits through the request's int
  // value unchanged.
  Ask(REQUEST_MINIMAP_FLASH, (int)0xFFFF0000u, 3.0f);
  Ask(REQUEST_TIP, 0);
  Ask(REQUEST_TIP, 2);
  return true;
}


bool SYP_Player::SpawnerSpawningDone(const int* someUnitIds, int aCount)
{
  if (SYP_DemoRecorder* locRecorder = Record("SpawnerSpawningDone %d", someUnitIds ? aCount : 0))
    locRecorder->SpawnerSpawningDone(locUIntList(someUnitIds, aCount));
  SYP_MATCH_TRACE(TRACE_DEBUG, "SpawnerSpawningDone")("Spawner completed.");
  // The new arrivals are the squads of the new units, each once.
  KC_GrowingArray<int> locSquads;
  locSquads.Init(8, 8, false);
  for (int i = 0; someUnitIds && i < aCount; ++i)
  {
    // An id without a unit on this client is skipped for the squad count, but it stays in the full
    // list handed to the unit selection below.
    const SYP_Unit* locUnit = FindUnit(someUnitIds[i]);
    if (!locUnit)
      continue;
    const int locSquad = locUnit->GetSquadId();
    // Three units in squads 7, 7 and 9 count as two new arrivals.
    if (locSquads.Find(locSquad) < 0)
      locSquads.Add(locSquad);
  }
  Ask(REQUEST_NEW_ARRIVALS, locSquads.Count());
  if (myUnitSelection)
  {
    KC_GrowingArray<int> locUnitIds;
    locUnitIds.Init(aCount > 0 ? aCount : 1, 8, false);
    for (int i = 0; someUnitIds && i < aCount; ++i)
      locUnitIds.Add(someUnitIds[i]);
    myUnitSelection->SetArrivedSquads(locUnitIds);
  }
  return true;
}

bool SYP_Player::SetGameModeData_Int(int anIndex, int aValue)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetGameModeData_Int %d %d", anIndex, aValue))
    locRecorder->SetGameModeData_Int(anIndex, aValue);
  if (anIndex == 2 && (aValue == 2 || aValue == 3))
    Ask(REQUEST_LEAVE_DIRECT_FIRE);
  // This index switches all four core systems together: any value but 0 puts them in state 2, and
  // 0 puts them back to state 0.
  if (anIndex == 6)
    for (int s = 0; s < 4; ++s)
    {
      if (ourMatchHooks.mySetCoreSystemState)
        ourMatchHooks.mySetCoreSystemState(s, aValue ? 2 : 0);
      else if (SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::GetInstance())
        locCombat->SetCoreSystemState(s, aValue ? 2 : 0);
    }
  // The game mode hears of every index, including those handled above. Without the hook the answer
  // is false even though the handling above has taken place.
  return ourMatchHooks.myGameModeData && ourMatchHooks.myGameModeData(anIndex, aValue, 0.0f, false);
}


bool SYP_Player::SetGameModeData_Float(int aType, float aValue)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetGameModeData_Float %d %g", aType, aValue))
    locRecorder->SetGameModeData_Float(aType, aValue);
  // Shares one hook with the int form; the last argument tells it which of the two values counts.
  return ourMatchHooks.myGameModeData && ourMatchHooks.myGameModeData(aType, 0, aValue, true);
}

bool SYP_Player::StartGameLogic()
{
  if (SYP_DemoRecorder* locRecorder = Record("StartGameLogic"))
    locRecorder->StartGameLogic();
  // Starting the logic and starting the time share one hook, and its flag is true for the time.
  return ourMatchHooks.myGameModeStart && ourMatchHooks.myGameModeStart(false);
}

bool SYP_Player::StartGameTime()
{
  if (SYP_DemoRecorder* locRecorder = Record("StartGameTime"))
    locRecorder->StartGameTime();
  return ourMatchHooks.myGameModeStart && ourMatchHooks.myGameModeStart(true);
}

bool SYP_Player::DeploymentZone(int anOperation, const char* aZoneName, int aTeamIndex)
{
  if (!aZoneName)
    return false;
  // The hook takes over all four operations, and none of the checks below is made for it.
  if (ourMatchHooks.myDeploymentZone)
    return ourMatchHooks.myDeploymentZone(anOperation, aZoneName, aTeamIndex);
  // The common manager reads a zone's image by name. Team index 2 is no
  // team: removing from it removes from both, adding to it is refused here
  // (the manager would assert on the host's value), as is any other index.
  if (anOperation == 0)
  {
    // The zone's image is read from the host's name: a data path only.
    if (!locIsDataPath(aZoneName))
    {
      KC_ERROR("SYP_Player::DeploymentZone(): refused zone image path \"%s\"", aZoneName);
      return false;
    }
    // Adding is the one operation that calls GetInstance without asking Exists first. The others
    // answer false when there is no manager, since there is then no zone to change.
    return ZAVO_DeploymentZoneManager::GetInstance()->AddZone(aZoneName) >= 0;
  }
  ZAVO_DeploymentZoneManager* locZones =
    ZAVO_DeploymentZoneManager::Exists() ? ZAVO_DeploymentZoneManager::GetInstance() : nullptr;
  if (!locZones)
    return false;
  switch (anOperation)
  {
  case 1:
    return locZones->RemoveZone(aZoneName);
  case 2:
  case 3:
  {
    // The name is resolved to an index first. An unknown zone ends here without a message, while a
    // bad team index is reported.
    const int locZone = locZones->FindZone(aZoneName);
    if (locZone < 0)
      return false;
    // The upper limit differs by operation: adding takes only real sides, while removing also
    // takes 2 for both. The test also makes the casts to unsigned below sound, as negative values
    // are gone by then.
    const int locLast = anOperation == 2 ? (int)ZAVO_DeploymentZoneManager::NUM_TEAMS - 1 : TEAM_NONE;
    if (aTeamIndex < 0 || aTeamIndex > locLast)
    {
      KC_ERROR("SYP_Player::DeploymentZone(): refused team index %d for zone %s", aTeamIndex, aZoneName);
      return false;
    }
    if (anOperation == 2)
      locZones->AddZoneToTeam(locZone, (unsigned)aTeamIndex);
    else
      locZones->RemoveZoneFromTeam(locZone, (unsigned)aTeamIndex);
    return true;
  }
  default:
    return false;
  }
}

bool SYP_Player::AddDeploymentZone(const char* aZoneName)
{
  // The result is dropped on purpose of the event's answer, which is true even when the zone was
  // refused; the refusal shows only in the log.
  DeploymentZone(0, aZoneName, TEAM_NONE);
  return true;
}

bool SYP_Player::RemoveDeploymentZone(const char* aZoneName)
{
  DeploymentZone(1, aZoneName, TEAM_NONE);
  return true;
}

bool SYP_Player::AddDeploymentZoneToTeam(const char* aZoneName, int aTeam)
{
  // The screen is refreshed only when the zones really changed.
  if (DeploymentZone(2, aZoneName, TeamIndex(aTeam)))
    Ask(REQUEST_SCREEN_STATE, -1);
  return true;
}

bool SYP_Player::RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam)
{
  if (DeploymentZone(3, aZoneName, TeamIndex(aTeam)))
    Ask(REQUEST_SCREEN_STATE, -1);
  return true;
}


bool SYP_Player::SetPauseState(bool aState)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetPauseState %d", aState))
    locRecorder->SetPauseState(aState);
  // The hook reports the current pause mode. Without it, or with a negative mode, the event is
  // recorded and nothing is paused.
  const int locMode = ourMatchHooks.myPauseMode ? ourMatchHooks.myPauseMode() : -1;
  if (locMode < 0)
    return true;
  if (aState)
  {
    // A pause is taken up in mode 0 only, while a resume below is carried out in any mode except
    // 1. An early return leaves the screen, the HUD, the flag and the clock all as they were, so
    // they keep agreeing with each other.
    if (locMode >= 1)
      return true;
    Ask(REQUEST_PAUSE_SCREEN, 1);
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->PauseHud();
    myPausedFlag = true;
  }
  else
  {
    if (locMode == 1)
      return true;
    Ask(REQUEST_PAUSE_SCREEN, 0);
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->ResumeHud();
    myPausedFlag = false;
  }
  KI_Time::SetPaused(aState);
  return true;
}

const char* SYP_Player::Unnamed186()
{
  return GetEnabledStatusText();
}

const char* SYP_Player::GetEnabledStatusText() const
{
  return myEnabledFlag ? "ENABLED" : "DISABLED";
}

bool SYP_Player::Unnamed213()
{
  return WriteDebugOutput() != 0;
}

int SYP_Player::WriteDebugOutput()
{
  KF_File locFile;
  // The folder has to exist before the file can be opened for writing in it.
  if (!KF_File::CreateDirectoryForFile("debug/zav_special_player_output.txt"))
    return 0;
  if (!locFile.Open("debug/zav_special_player_output.txt", KF_File::OPEN_WRITE))
    return 0;
  char locLine[128];
  // The date and time are joined to one literal by the compiler and are those of this file's
  // compilation. The line is far shorter than the buffer, so the returned length is exactly what
  // is written.
  const int locLength = snprintf(locLine, sizeof(locLine), "Build: %s\n", __DATE__ " " __TIME__);
  locFile.Write(locLine, (uint32_t)locLength);
  myUnits.WriteSpecialOutput(locFile);
  // A failed close counts as a failed output, even when the writes before it went through.
  return locFile.Close() ? 1 : 0;
}

bool SYP_Player::AddMiniMapIcon(const char* anIcon, const KC_Vector3f& aPosition, float aSize, float anAlpha,
                                float aValue, float aTime, int anId)
{
  if (!ourMatchHooks.myAddMiniMapIcon || !anIcon)
    return false;
  // The map is flat, so only x and z are passed on and the height is dropped.
  return ourMatchHooks.myAddMiniMapIcon(anIcon, aPosition.x, aPosition.z, aSize, anAlpha, aValue, aTime, anId);
}

// ---- Script cameras ------------------------------------------------------------------------------

bool SYP_Player::CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget)
{
  SYP_ZavCamera* locCamera = myCamera ? myCamera->GetCurrentCamera() : nullptr;
  if (!locCamera)
    return true;
  // The position is set first, since the direction to the target depends on where the camera
  // stands.
  locCamera->SetPosition(aPosition, false, false, false);
  locCamera->LookAt(aTarget);
  return true;
}

bool SYP_Player::CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView,
                                      const KC_Vector3f& anOffset, const KC_Vector3f& aDirection)
{
  // Checked before the camera is looked up, so a bad path is refused even while there is no
  // camera.
  if (!locIsDataPath(aPath))
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "CameraSplineFromFile")("refused spline path outside the game data");
    return false;
  }
  SYP_ZavCamera* locCamera = myCamera ? myCamera->GetCurrentCamera() : nullptr;
  if (!locCamera)
    return true;
  // A duration that is zero, negative or not a number becomes one second, so the spline always
  // gets a positive length of time.
  locCamera->SplineFromFile(aPath, aType, aDuration > 0.0f ? aDuration : 1.0f, aFieldOfView, anOffset, aDirection);
  return true;
}

// ---- Objectives, timers, script events and requests ----------------------------------------------

bool SYP_Player::SetObjective(uint32_t anObjectiveHashName, int aTotalObjectiveCount, bool aHasNoPosFlag,
                              int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos,
                              int anObjectiveState, bool anObjectiveType)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("SetObjective %u %d %d %d %g %g %g %d %d", anObjectiveHashName, aTotalObjectiveCount, aHasNoPosFlag,
               anOptionalVisualisationUnitId, anOptionalVisualisationPos.x, anOptionalVisualisationPos.y,
               anOptionalVisualisationPos.z, anObjectiveState, anObjectiveType))
    locRecorder->SetObjective(anObjectiveHashName, aTotalObjectiveCount, aHasNoPosFlag, anOptionalVisualisationUnitId,
                              anOptionalVisualisationPos, anObjectiveState, anObjectiveType);
  bool locSet;
  if (ourMatchHooks.mySetObjective)
    locSet = ourMatchHooks.mySetObjective(anObjectiveHashName, aTotalObjectiveCount, aHasNoPosFlag,
                                          anOptionalVisualisationUnitId, anOptionalVisualisationPos, anObjectiveState,
                                          anObjectiveType);
  else
  {
    SYP_Objectives::Command locCommand;
    locCommand.myId = anObjectiveHashName;
    locCommand.myTotalCount = aTotalObjectiveCount;
    locCommand.myHasNoPos = aHasNoPosFlag;
    locCommand.myMarkerUnit = anOptionalVisualisationUnitId;
    locCommand.myMarkerPosition = anOptionalVisualisationPos;
    locCommand.myState = anObjectiveState;
    // The event's flag is true for a secondary objective.
    locCommand.myType = anObjectiveType ? SYP_Objectives::TYPE_SECONDARY : SYP_Objectives::TYPE_PRIMARY;
    locSet = myObjectives.SetObjective(locCommand);
  }
  // A failure is traced but answered with true, unlike in UpdateObjective, which answers false. No
  // event is announced for it.
  if (!locSet)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "SetObjective")("Could not add objective %u", anObjectiveHashName);
    return true;
  }
  ObjectiveEvent locEvent;
  // State 5 is handled by OnObjectiveSet with the hash alone. For the other states the change is
  // fetched from the objectives and announced, if there is one.
  if (anObjectiveState == 5)
    OnObjectiveSet(anObjectiveHashName);
  else if (TakeObjectiveEvent(locEvent))
    PostObjectiveEvent(locEvent);
  return true;
}

bool SYP_Player::UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, int anObjectiveCounter,
                                 bool aHasNoPosFlag, int anOptionalVisualisationUnitId,
                                 const KC_Vector3f& anOptionalVisualisationPos, bool anObjectiveType)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("UpdateObjective %u %u %d %d %d %g %g %g %d", anObjectiveHashName, aNewObjectiveHashName,
               anObjectiveCounter, aHasNoPosFlag, anOptionalVisualisationUnitId, anOptionalVisualisationPos.x,
               anOptionalVisualisationPos.y, anOptionalVisualisationPos.z, anObjectiveType))
    locRecorder->UpdateObjective(anObjectiveHashName, aNewObjectiveHashName, anObjectiveCounter, aHasNoPosFlag,
                                 anOptionalVisualisationUnitId, anOptionalVisualisationPos, anObjectiveType);
  // The hook receives the marker data as well; the player's own objectives take only the two
  // hashes, the counter and the type.
  const bool locUpdated =
    ourMatchHooks.myUpdateObjective
      ? ourMatchHooks.myUpdateObjective(anObjectiveHashName, aNewObjectiveHashName, anObjectiveCounter, aHasNoPosFlag,
                                        anOptionalVisualisationUnitId, anOptionalVisualisationPos, anObjectiveType)
      : myObjectives.UpdateObjective(anObjectiveHashName, aNewObjectiveHashName, anObjectiveCounter, anObjectiveType);
  if (!locUpdated)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "UpdateObjective")("Could not update objective %u to objective %u",
                                                    anObjectiveHashName, aNewObjectiveHashName);
    return false;
  }
  ObjectiveEvent locEvent;
  if (TakeObjectiveEvent(locEvent))
  {
    // The old game event is exchanged for the new objective before the change is posted.
    if (ourMatchHooks.myReplaceGameEvent)
      ourMatchHooks.myReplaceGameEvent(anObjectiveHashName, aNewObjectiveHashName);
    PostObjectiveEvent(locEvent);
  }
  return true;
}

int SYP_Player::AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId,
                                      const KC_Vector3f& anOptionalVisualisationPos)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("AddSubObjectiveMarker %u %d %g %g %g", anObjectiveHashName, anOptionalVisualisationUnitId,
               anOptionalVisualisationPos.x, anOptionalVisualisationPos.y, anOptionalVisualisationPos.z))
    locRecorder->AddSubObjectiveMarker(anObjectiveHashName, anOptionalVisualisationUnitId, anOptionalVisualisationPos);
  const int locId = ourMatchHooks.myAddSubObjectiveMarker
                      ? ourMatchHooks.myAddSubObjectiveMarker(anObjectiveHashName, anOptionalVisualisationUnitId,
                                                              anOptionalVisualisationPos)
                      : myObjectives.AddSubObjectiveMarker(anObjectiveHashName, anOptionalVisualisationUnitId,
                                                           anOptionalVisualisationPos);
  // -1 means that no marker was added. It is traced and also returned, so the caller has to test
  // the id before using it to remove the marker later.
  if (locId == -1)
    SYP_MATCH_TRACE(TRACE_ERROR, "AddSubObjectiveMarker")("Could not add objective marker to objective %u.",
                                                          anObjectiveHashName);
  return locId;
}

bool SYP_Player::RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("RemoveSubObjectiveMarker %u %d %d", anObjectiveHashName, anSubObjectiveId, anIsUnitPosFlag))
    locRecorder->RemoveSubObjectiveMarker(anObjectiveHashName, anSubObjectiveId, anIsUnitPosFlag);
  const bool locRemoved =
    ourMatchHooks.myRemoveSubObjectiveMarker
      ? ourMatchHooks.myRemoveSubObjectiveMarker(anObjectiveHashName, anSubObjectiveId, anIsUnitPosFlag)
      : myObjectives.RemoveSubObjectiveMarker(anObjectiveHashName, anSubObjectiveId, anIsUnitPosFlag);
  if (!locRemoved)
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "RemoveSubObjectiveMarker")("Could not remove objective marker %d from objective %u.",
                                                             anSubObjectiveId, anObjectiveHashName);
    return false;
  }
  return true;
}

bool SYP_Player::ShowTimer(int aTimer, const char* aLocTextIdentifier, float aTime)
{
  const char* locIdentifier = aLocTextIdentifier ? aLocTextIdentifier : "";
  if (SYP_DemoRecorder* locRecorder = Record("ShowTimer %d %s %g", aTimer, locIdentifier, aTime))
    locRecorder->ShowTimer(aTimer, locIdentifier, aTime);
  KC_String locLocalised;
  if (ourMatchHooks.myLocalisedText)
  {
    const char* locHooked = ourMatchHooks.myLocalisedText(locIdentifier);
    locLocalised = locHooked ? locHooked : "";
  }
  else if (const KC_LocChar* locWide = myMissionInfo ? myMissionInfo->GetLocString(locIdentifier) : nullptr)
    locLocalised = locNarrow(locWide);
  // When the mission has no text for the identifier, the identifier itself becomes the timer's
  // header, so a timer never appears without one unless the host sent an empty name.
  const char* locText = locLocalised.GetLength() > 0 ? locLocalised.c_str() : locIdentifier;
  if (ourMatchHooks.myShowTimer)
    return ourMatchHooks.myShowTimer(aTimer, locText, aTime);
  // The cast gives null both for a page that is missing and for a handler of another type, so one
  // test below covers both.
  SYP_ObjectiveTimerHandler* locTimers =
    dynamic_cast<SYP_ObjectiveTimerHandler*>(GetGuiHandler("Singleplayer_Timer"));
  if (!locTimers)
    return false;
  KC_Str<KC_LocChar> locHeader;
  locHeader = locText;
  return locTimers->SetTimer(aTimer, locHeader.GetString(), aTime);
}

void SYP_Player::EnableSpawner(int anOnFlag)
{
  const int locLocal = LocalSlot();
  if (anOnFlag)
  {
    mySpawnerEnabledFlag = true;
    const SYCO_PlayerInfo* locOwn = GetPlayerInfo();
    const KC_String locRoleModel = locOwn ? RoleMarkerModel(locOwn->GetRole()) : KC_String("");
    const char* locModel = locRoleModel.c_str();
    if (locModel && *locModel)
    {
      // The slot is tested before the cast because -1 would become 255, which is the script slot,
      // and the wrong marker would be removed.
      if (locLocal >= 0 && ourMatchHooks.myRemoveDropZoneMarker)
        ourMatchHooks.myRemoveDropZoneMarker((uint8_t)locLocal);
      if (locLocal >= 0 && ourMatchHooks.myPlaceDropZoneMarker)
        ourMatchHooks.myPlaceDropZoneMarker((uint8_t)locLocal, locModel);
    }
    else
      SYP_MATCH_TRACE(TRACE_DEBUG, "EnableSpawner")("No filename set for drop zone marker model, can't load");
    Ask(REQUEST_REINFORCEMENTS_GUI, 1);
    return;
  }
  // Switching off also takes away what the spawner had under way: the local player's incoming
  // drops and his drop zone marker.
  mySpawnerEnabledFlag = false;
  if (locLocal >= 0 && ourMatchHooks.myRemoveIncomingDrops)
    ourMatchHooks.myRemoveIncomingDrops((uint8_t)locLocal);
  if (locLocal >= 0 && ourMatchHooks.myRemoveDropZoneMarker)
    ourMatchHooks.myRemoveDropZoneMarker((uint8_t)locLocal);
  Ask(REQUEST_REINFORCEMENTS_GUI, 0);
}

bool SYP_Player::AddScriptEvent(const char* aName, int anInstance)
{
  // The recording keeps the Adler-32 hash of the name, whereas the hook gets the name itself. A
  // null name is recorded as the empty one and then answered with false.
  if (SYP_DemoRecorder* locRecorder = Record("AddScriptEvent %s %d", aName ? aName : "", anInstance))
    locRecorder->AddScriptEvent((int)KC_Adler32Hash(aName ? aName : ""), anInstance);
  return ourMatchHooks.myAddScriptEvent && aName && ourMatchHooks.myAddScriptEvent(aName, anInstance);
}

bool SYP_Player::RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue)
{
  if (SYP_DemoRecorder* locRecorder = Record("RequestSent %d %d %g %g %d", aRequestType, aFromSlot, anX, aZ, aValue))
    locRecorder->RequestSent((uint32_t)aRequestType, (uint32_t)aValue, (uint8_t)aFromSlot, 0.0f, -1,
                             KC_Vector2f(anX, aZ), 0, nullptr);
  // Slots between the last player and the script slot are refused before the hook sees them; the
  // recording above already holds the event.
  if (aFromSlot < 0 || (aFromSlot >= MAX_PLAYERS && aFromSlot != SCRIPT_SLOT))
  {
    SYP_MATCH_TRACE(TRACE_ERROR, "RequestSent")("refused player slot %d", aFromSlot);
    return false;
  }
  return ourMatchHooks.myAddRequest && ourMatchHooks.myAddRequest(aRequestType, aFromSlot, anX, aZ, aValue);
}

bool SYP_Player::RequestAccepted(int anOrderId, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("RequestAccepted %d %d", anOrderId, aTeam))
    locRecorder->RequestAccepted(anOrderId, aTeam);
  return ourMatchHooks.myAcceptRequest && ourMatchHooks.myAcceptRequest(anOrderId, aTeam);
}

bool SYP_Player::SetTimeFrozen(bool aFlag)
{
  // Time cannot be frozen in multiplayer. The event is accepted and changes nothing.
  if (myIsMultiplayerFlag)
    return true;
  myTimeFrozenFlag = aFlag;
  if (aFlag)
  {
    if (ourMatchHooks.myFreezeWorld)
      ourMatchHooks.myFreezeWorld(true);
    if (myPhysics)
      myPhysics->ClearExplosionAreas();
    Ask(REQUEST_SCREEN_STATE, SCREEN_STATE_FROZEN);
    myTimeFrozenSince = KI_Time::ourCurrentTime;
  }
  else
  {
    // A negative stamp means that time is not frozen, so a second release in a row does not delay
    // anything again.
    if (myTimeFrozenSince >= 0.0f)
    {
      // Recharge times run on the game clock, so they are moved by the length of the freeze:
      // frozen at 100 and released at 130, they end 30 seconds later.
      const float locFrozen = KI_Time::ourCurrentTime - myTimeFrozenSince;
      if (ourMatchHooks.myDelayTacticalAids)
        ourMatchHooks.myDelayTacticalAids(locFrozen);
      else if (ZAVP_TacticalAidHandler* locAids = ZAVP_TacticalAidHandler::GetInstance())
        locAids->DelayRecharges(locFrozen);
    }
    myTimeFrozenSince = -1.0f;
  }
  // Runs for both freezing and releasing, over every place of the container; places without a unit
  // are skipped.
  for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
    if (SYP_Unit* locUnit = myUnits.GetUnit(i))
      locUnit->Freeze(aFlag);
  return true;
}

// ---- Slots this client leaves empty --------------------------------------------------------------

bool SYP_Player::Unnamed91()
{
  // From here on each slot only answers true: nothing is recorded, changed or asked for.
  return true;
}

bool SYP_Player::Unnamed92()
{
  return true;
}

bool SYP_Player::Unnamed133()
{
  return true;
}

bool SYP_Player::Unnamed196()
{
  return true;
}

bool SYP_Player::Unnamed197()
{
  return true;
}

bool SYP_Player::Unnamed198()
{
  return true;
}

bool SYP_Player::Unnamed199()
{
  return true;
}

bool SYP_Player::Unnamed200()
{
  return true;
}

bool SYP_Player::Unnamed201()
{
  return true;
}

bool SYP_Player::Unnamed202()
{
  return true;
}

bool SYP_Player::Unnamed203()
{
  return true;
}

bool SYP_Player::Unnamed204()
{
  return true;
}

bool SYP_Player::Unnamed205()
{
  return true;
}

bool SYP_Player::Unnamed206()
{
  return true;
}

bool SYP_Player::Unnamed207()
{
  return true;
}

bool SYP_Player::Unnamed208()
{
  return true;
}

bool SYP_Player::Unnamed209()
{
  return true;
}

bool SYP_Player::Unnamed210()
{
  return true;
}

bool SYP_Player::Unnamed211()
{
  return true;
}

bool SYP_Player::Unnamed212()
{
  return true;
}
