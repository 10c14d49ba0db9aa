/*
 * Ends a match and keeps what other server code reads about it: state, winner, pause flag, weather
 * factors and formation keepers. GameOver turns a winning side into a team through the game's
 * teams, stores the result, optionally appends a log line, then offers the ending to a script
 * before running the built-in one. Pause, balance and tick calls are passed on to the game's
 * players, and without a game they send nothing.
 */
#include "zavg_gamemode.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_missioninfo.h"
#include "zar_game.h"
#include "zavg_python.h"
#include "zavo_teams.h"
#include "zek.h"

#include <string>

SYCO_DEFINE_PERSISTENT(ZAVG_ModeTDM)
SYCO_DEFINE_PERSISTENT(ZAVG_ModeTOW)
SYCO_DEFINE_PERSISTENT(ZAVG_ModeAssault)
SYCO_DEFINE_PERSISTENT(ZAVG_ModeDomination)
SYCO_DEFINE_PERSISTENT(ZAR_Weather)
SYCO_DEFINE_PERSISTENT(ZAR_FormationKeeperContainer)

ZAVG_GameMode::ZAVG_GameMode(ZAR_Game* aGame, int aMode)
  : ZAVO_GameMode(aMode), myGame(aGame), myPauseState(0), myWinningTeam(0), myCommandPoints(8, 8),
    myLastOwnerChange{-1, SIDE_NONE}
{
  // Set in the body because myState belongs to the base class, which a derived initialiser list
  // cannot name.
  myState = STATE_RUNNING;
}

const char* ZAVG_GameMode::GetWinLogTeamName(int aTeam)
{
  static const char* const locNames[NUM_TEAM_NAMES] = {"Neutral", "US",    "NATO",  "USSR", "TEAM4",
                                                        "TEAM5",   "TEAM6", "TEAM7", "TEAM8"};
  return aTeam >= 0 && aTeam < NUM_TEAM_NAMES ? locNames[aTeam] : nullptr;
}

namespace
{
  // UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
  std::string Utf8(const KC_LocChar* aText)
  {
    // Each code point yields one to four bytes; a null text gives an empty string.
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
    {
      uint32_t c = *p;
      // Reading p[1] stays in bounds: *p is not zero, so p[1] is at worst the terminator, which
      // fails the low-surrogate test. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600, written below as F0 9F 98 80.
      if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000)
      {
        c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
        ++p;
      }
      else if (c >= 0xD800 && c < 0xE000)
        c = 0xFFFD;
      if (c < 0x80)
        locOut += (char)c;
      else if (c < 0x800)
      {
        locOut += (char)(0xC0 | (c >> 6));
        locOut += (char)(0x80 | (c & 0x3F));
      }
      else if (c < 0x10000)
      {
        locOut += (char)(0xE0 | (c >> 12));
        locOut += (char)(0x80 | ((c >> 6) & 0x3F));
        locOut += (char)(0x80 | (c & 0x3F));
      }
      else
      {
        locOut += (char)(0xF0 | (c >> 18));
        locOut += (char)(0x80 | ((c >> 12) & 0x3F));
        locOut += (char)(0x80 | ((c >> 6) & 0x3F));
        locOut += (char)(0x80 | (c & 0x3F));
      }
    }
    return locOut;
  }
}

KC_String ZAVG_GameMode::MakeWinLogLine(const char* aStamp, const KC_LocChar* aMapName, int aWinningTeam)
{
  std::string locLine = std::string("[") + (aStamp ? aStamp : "") + "] " + Utf8(aMapName) + " - ";
  const char* locName = GetWinLogTeamName(aWinningTeam);
  // Team 0 does have a name in the table, so it is tested separately to read as no winner; a
  // number outside 0 to 8 ends up here too.
  if (aWinningTeam == 0 || !locName)
    locLine += "No winner.";
  else
    locLine += std::string(locName) + " won.";
  locLine += "\r\n";
  return KC_String(locLine.c_str());
}

bool ZAVG_GameMode::GameOver(int aWinningSide, int aValue)
{
  // SIDE_NONE passes this check and leaves the team at 0, so a draw needs no teams.
  if (aWinningSide < 0 || aWinningSide > SIDE_NONE)
  {
    KC_ERROR("ZAVG_GameMode::GameOver(): refused winning side %d", aWinningSide);
    return false;
  }
  const ZAVO_Teams* locTeams = myGame ? myGame->GetTeams() : nullptr;
  int locTeam = 0;
  if (aWinningSide != SIDE_NONE)
  {
    if (!locTeams)
    {
      KC_ERROR("ZAVG_GameMode::GameOver(): no sides for winning side %d", aWinningSide);
      return false;
    }
    // Sides are positions in the match and teams are fixed numbers: if the second team is 3, side
    // 1 gives team 3 and the log says "USSR won."
    locTeam = aWinningSide == 0 ? locTeams->GetFirstTeam() : locTeams->GetSecondTeam();
    if (locTeam < 0 || locTeam >= NUM_TEAM_NAMES)
    {
      KC_ERROR("ZAVG_GameMode::GameOver(): refused winning team %d of side %d", locTeam, aWinningSide);
      return false;
    }
  }
  // All refusals lie above, so a refused call leaves the mode untouched. State and winner are
  // stored before the script event, whose handler can therefore already read them.
  myState = STATE_ENDING;
  myWinningTeam = locTeam;
  myFloatValue1 = 0.0f;
  KC_DEBUG("ZAVG_GameMode::GameOver(): Game over. Winner: %d", aWinningSide);

  if (KC_CommandLine::IsPresent("winlog"))
  {
    KF_File locFile;
    // Append mode keeps the results of earlier matches. If the file cannot be opened, the line is
    // dropped and the match still ends.
    if (locFile.Open("WinLog.txt", KF_File::OPEN_APPEND))
    {
      char locStamp[64] = {};
      KI_Time::GetLocalTimeStamp(locStamp, true, true, true, true);
      const SYCO_MissionInfo* locMission = myGame ? myGame->GetMissionInfo() : nullptr;
      const Zek* locStats = locMission ? locMission->GetMissionStats() : nullptr;
      const KC_String locLine =
        MakeWinLogLine(locStamp, locStats ? locStats->GetMemberValueLocString("myName", 0) : nullptr, locTeam);
      locFile.Write(locLine.GetString(), (uint32_t)locLine.GetLength());
      locFile.Close();
    }
  }

  // A script that handles the event takes over the ending: scores and TeamWins are not sent from
  // here, and the state stays STATE_ENDING until something calls SetState.
  if (ZAVG_Python::CallScriptedEvent("OnGameWin", "i", locTeam) != ZAVG_Python::EVENT_NOT_HANDLED)
    return true;
  if (myGame)
  {
    myGame->GetPlayers().SetGameModeData(2, 2);
    myGame->GetPlayers().SendScoreAtGameEnd(-1);
    myGame->GetPlayers().TeamWins(locTeam, aValue);
  }
  myState = STATE_ENDED;
  return true;
}

bool ZAVG_GameMode::SetWinningTeam(int aTeam)
{
  if (aTeam < 0 || aTeam >= NUM_TEAM_NAMES)
    return false;
  myWinningTeam = aTeam;
  return true;
}

void ZAVG_GameMode::SetGameModePauseState(int aPausedFlag)
{
  myPauseState = aPausedFlag;
  if (myGame)
    myGame->GetPlayers().SetGameModeData(6, aPausedFlag);
}

void ZAVG_GameMode::UpdateDominationBalance(float aFirstSideValue, float aSecondSideValue)
{
  if (myGame)
    myGame->GetPlayers().UpdateDominationBalance(aFirstSideValue, aSecondSideValue);
}

void ZAVG_GameMode::UpdateTick(int aFirstSideValue, int aSecondSideValue)
{
  if (myGame)
    myGame->GetPlayers().UpdateTick(aFirstSideValue, aSecondSideValue);
}

// ---- Weather ---------------------------------------------------------------------------

ZAR_Weather::ZAR_Weather(uint32_t aKey) : SYCO_Persistent<ZAR_Weather>(aKey), myViewRangeFactor(1.0f), myWeaponRangeFactor(1.0f)
{
  AddMemoryMember("myViewRangeFactor", &myViewRangeFactor, 4);
  AddMemoryMember("myWeaponRangeFactor", &myWeaponRangeFactor, 4);
  AddStringMember("myWeatherName", myWeatherName);
  // Comes after the registrations, since the members must be known by name before they can be
  // loaded; the factors of 1 set above are the defaults.
  LoadMembers();
}

void ZAR_Weather::SetViewRangeFactor(float aFactor, const char* aWeatherName)
{
  // Both setters write the one shared weather name, so the later call decides it; null is stored
  // as an empty name.
  myViewRangeFactor = aFactor;
  myWeatherName = aWeatherName ? aWeatherName : "";
}

void ZAR_Weather::SetWeaponRangeFactor(float aFactor, const char* aWeatherName)
{
  myWeaponRangeFactor = aFactor;
  myWeatherName = aWeatherName ? aWeatherName : "";
}

// ---- Formation keepers -------------------------------------------------------------------

bool ZAR_FormationKeeper::RemoveUnit(uint16_t aUnitId)
{
  for (int i = 0; i < myMembers.Count(); ++i)
    if (myMembers[i] == aUnitId)
    {
      // Returning straight after the removal means the shifted indices are never used.
      myMembers.RemoveAtIndex(i);
      return true;
    }
  return false;
}

ZAR_FormationKeeperContainer::ZAR_FormationKeeperContainer()
  : SYCO_Persistent<ZAR_FormationKeeperContainer>(0), myKeepers(4, 4)
{
}

ZAR_FormationKeeperContainer::~ZAR_FormationKeeperContainer()
{
  // The container owns its keepers, so they are deleted with it.
  DeleteAll(myKeepers);
}

void ZAR_FormationKeeperContainer::RemoveUnit(uint16_t aUnitId)
{
  // The index advances only past a keeper that stays. With keepers A, B, C and A left empty, C
  // moves to slot 0, the count drops to 2 and slot 0 is visited again, so C is not missed. Order
  // is not kept, and indices or pointers held from GetKeeper may be stale afterwards.
  for (int i = 0; i < myKeepers.Count();)
  {
    myKeepers[i]->RemoveUnit(aUnitId);
    // Tests the count, not whether the unit was found, so a keeper that was already empty is
    // deleted as well.
    if (myKeepers[i]->GetNumMembers() == 0)
    {
      delete myKeepers[i];
      myKeepers[i] = myKeepers[myKeepers.Count() - 1];
      myKeepers.SetCount(myKeepers.Count() - 1);
      continue;
    }
    ++i;
  }
}
