// SYCO_MissionInfo: the player slots and their unit permissions, the
// starting positions, the action-point options and the rank balance.
#include "syco_missioninfo.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "syco_iplayer.h"
#include "syco_zekreaders.h"
#include "zavo_rolemanager.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <new>

// ---- Slots ---------------------------------------------------------------------------

SYCO_PlayerInfo* SYCO_MissionInfo::GetPlayerInfo(uint8_t aSlot)
{
  // Slots below NUM_SLOTS are tested first, so OBSERVER_SLOT needs its own test to reach the
  // separate observer record. Every other number gives null, which callers must check for.
  if (aSlot < NUM_SLOTS)
    return &myPlayers[aSlot];
  return aSlot == OBSERVER_SLOT ? &myObserver : nullptr;
}

const SYCO_PlayerInfo* SYCO_MissionInfo::GetPlayerInfo(uint8_t aSlot) const
{
  // The cast lets both overloads share one lookup. It is harmless here because the non-const
  // version only picks an address and changes nothing.
  return const_cast<SYCO_MissionInfo*>(this)->GetPlayerInfo(aSlot);
}

// Works by address, not by content: a copy of a player's record is not recognised, even with equal
// fields. NUM_SLOTS is the answer for a record that belongs to neither the player array nor the
// observer.
uint8_t SYCO_MissionInfo::GetSlotForPlayerInfo(const SYCO_PlayerInfo* aRecord) const
{
  for (int i = 0; i < NUM_SLOTS; ++i)
    if (aRecord == &myPlayers[i])
      return (uint8_t)i;
  return aRecord == &myObserver ? (uint8_t)OBSERVER_SLOT : (uint8_t)NUM_SLOTS;
}

// Both names are lowered in local copies, so the stored name keeps its case. The lowest matching
// slot wins when two players share a name, and the observer is not searched.
SYCO_PlayerInfo* SYCO_MissionInfo::FindPlayerInfoByName(const KC_LocChar* aName)
{
  if (!aName)
    return nullptr;
  KC_Str<KC_LocChar, 0> locName(aName);
  locName.MakeLower();
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    KC_Str<KC_LocChar, 0> locOther(myPlayers[i].myName);
    locOther.MakeLower();
    if (KC_StrCmpW(locName, locOther) == 0)
      return &myPlayers[i];
  }
  return nullptr;
}

// Overwrites the listed fields of one slot and leaves the rest, such as the role and the unlocked
// units, as they were. The result is true even when the slot or the setup is refused, so it does
// not tell whether anything was written.
bool SYCO_MissionInfo::SetPlayerFromSetup(int aSlot, const PlayerSetup* aSetup)
{
  KC_ASSERT(aSlot >= 0 && aSlot < NUM_SLOTS);
  if (!aSetup || aSlot < 0 || aSlot >= NUM_SLOTS)
    return true;
  SYCO_PlayerInfo& locInfo = myPlayers[aSlot];
  locInfo.SetName(aSetup->myName);
  locInfo.myTeam = aSetup->myFaction;
  locInfo.myAIConfigFile = aSetup->myAIConfigFile;
  // The type is set to human whatever the setup holds, even if it names an AI configuration file.
  locInfo.myPlayerType = SYCO_PlayerInfo::PLAYER_HUMAN;
  locInfo.myProfileId = (uint32_t)aSetup->myInt1;
  locInfo.myRank = aSetup->myInt4;
  locInfo.myFurtherId = (uint32_t)aSetup->myInt2;
  // Only the low eight bits are kept, so 0x1FF is stored as 0xFF.
  locInfo.myFurtherFlag = (uint8_t)(aSetup->myInt3 & 0xFF);
  locInfo.myLastValue = aSetup->myByte3;
  return true;
}

// The caller owns the returned setup and has to delete it. Null comes back only when the
// allocation fails; a null name gives a setup with an empty name.
SYCO_MissionInfo::PlayerSetup* SYCO_MissionInfo::CreatePlayerSetup(const KC_LocChar* aName)
{
  PlayerSetup* locSetup = new (std::nothrow) PlayerSetup();
  if (!locSetup)
    return nullptr;
  locSetup->myName[0] = 0;
  int i = 0;
  // At most MAX_PLAYER_NAME characters are copied and the terminator may then land at index
  // MAX_PLAYER_NAME, so myName must have room for one more than that constant. Longer names are
  // cut.
  for (; aName && aName[i] && i < MAX_PLAYER_NAME; ++i)
    locSetup->myName[i] = aName[i];
  locSetup->myName[i] = 0;
  locSetup->myInt1 = locSetup->myInt2 = locSetup->myInt3 = locSetup->myInt4 = locSetup->myInt5 = 0;
  locSetup->myFaction = 0;
  locSetup->myByte1 = locSetup->myByte2 = locSetup->myByte3 = 0;
  locSetup->myInt6 = 0;
  return locSetup;
}

// Every record is blanked first, so nothing from an earlier mission survives in the fields that
// Set writes. The map's player list is then applied only when there are no match settings.
bool SYCO_MissionInfo::InitPlayers(const Zek* somePlayers, const SYCO_MissionStats* aMatchSettings)
{
  static const KC_LocChar locEmpty[1] = {0};
  myObserver.Set(0, locEmpty, nullptr, SYCO_PlayerInfo::PLAYER_SCRIPT, 1, 0, -1, 0);
  for (SYCO_PlayerInfo& locPlayer : myPlayers)
    locPlayer.Set(0, locEmpty, "", SYCO_PlayerInfo::PLAYER_HUMAN, 0, 0, -1, 0);
  // With match settings the slots stay blank here and the map's list is ignored. A missing list is
  // not an error either.
  if (aMatchSettings || !somePlayers)
    return true;

  int locCount = somePlayers->GetNumMembers();
  // Entries beyond the slot count are dropped, which keeps the writes to myPlayers inside the
  // array.
  if (locCount > NUM_SLOTS)
    locCount = NUM_SLOTS;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = somePlayers->GetMember((unsigned)i);
    const char* locAIFile = locMember->GetMemberValue("myAIConfigFile");
    const int locType = GetPlayerType(locMember->GetMemberValue("myType"));
    const char* locTeam = locMember->GetMemberValue("myTeam");
    int locFaction = 0;
    // The map names only a side; the faction comes from what the map allows for that side. Any
    // other string, or none, asserts and falls back to faction 1.
    if (locTeam && strcmp(locTeam, "TEAM_1") == 0)
      locFaction = ZAVO_Teams::GetFactionId(myMapRoot ? myMapRoot->GetMemberValue("myMissionStats.myAllowedTeam1") : nullptr);
    else if (locTeam && strcmp(locTeam, "TEAM_2") == 0)
      locFaction = ZAVO_Teams::GetFactionId(myMapRoot ? myMapRoot->GetMemberValue("myMissionStats.myAllowedTeam2") : nullptr);
    else
    {
      KC_ASSERT_TEXT(false, "SYCO_MissionInfo::InitPlayers: Unknown team string in MissionStats");
      locFaction = 1;
    }
    // Role 0 stands for "not known". It remains when there is no AI file, when the file can't be
    // loaded or when it names no agent type, and InitDefaultRoles later replaces it.
    int locRole = 0;
    if (locAIFile && locAIFile[0])
    {
      if (Zek* locAIConfig = Zek::Create(locAIFile, false))
      {
        const char* locAgentType = locAIConfig->GetMemberValue("myTrees.myTree.myChilds.UNITS.myManagedAgentType");
        // The role id is the Adler-32 hash of the agent type's name. It is computed before the
        // configuration is deleted, because the text may belong to that tree.
        if (locAgentType)
          locRole = (int)KC_Adler32Hash(locAgentType);
        delete locAIConfig;
      }
    }
    myPlayers[i].Set(locFaction, locEmpty, locAIFile ? locAIFile : "", locType, 0, locRole, -1, 0);
  }
  return true;
}

// Must run after InitPlayers, which would otherwise set the roles again. Only slots still at role
// 0 get the first registered role, and with no manager or no roles they stay at 0 and the call
// still succeeds.
bool SYCO_MissionInfo::InitDefaultRoles()
{
  const ZAVO_RoleManager* locManager = ZAVO_RoleManager::GetInstance();
  if (!locManager || locManager->GetRolesByIndex().Count() == 0 || !locManager->GetRolesByIndex()[0])
    return true;
  const int locFirstRole = (int)locManager->GetRolesByIndex()[0]->myId;
  for (SYCO_PlayerInfo& locPlayer : myPlayers)
    if (locPlayer.GetRole() == 0)
      locPlayer.SetRole(locFirstRole);
  return true;
}

// ---- Unit permissions ----------------------------------------------------------------------

int SYCO_MissionInfo::SlotOf(const SYCO_IPlayer* aPlayer) const
{
  KC_ASSERT(aPlayer);
  if (!aPlayer)
    return -1;
  const SYCO_PlayerInfo* locRecord = aPlayer->GetPlayerInfo();
  // The player is matched by the address of its record. The observer's record is not in this
  // array, so an observer gets -1 like a stranger does, and the unit permission methods then
  // refuse or do nothing.
  for (int i = 0; i < NUM_SLOTS; ++i)
    if (locRecord == &myPlayers[i])
      return i;
  return -1;
}

// The map's list names restricted units, and the player's own unlocks lift the restriction. If the
// list holds A and B, unit C is allowed for every slotted player, while A is allowed only to a
// player who has it unlocked.
bool SYCO_MissionInfo::IsUnitAllowed(const SYCO_IPlayer* aPlayer, uint32_t aUnitTypeId) const
{
  const Zek* locStats = GetSinglePlayerMissionStats();
  const Zek* du = locStats ? locStats->GetMember("myDisallowedUnits") : nullptr;
  KC_ASSERT(du);
  const int locSlot = SlotOf(aPlayer);
  // This comes before the test for an empty list, so a player without a slot is refused even where
  // the map restricts nothing.
  if (locSlot < 0)
    return false;
  if (!du || du->GetNumMembers() == 0)
    return true;
  bool locListed = false;
  for (int i = 0; i < du->GetNumMembers() && !locListed; ++i)
  {
    const char* locName = du->GetMember((unsigned)i)->GetValue();
    // The map stores type names while callers pass ids, so each name is hashed with Adler-32 for
    // the comparison. The loop condition stops the search at the first hit.
    locListed = locName && KC_Adler32Hash(locName) == aUnitTypeId;
  }
  if (!locListed)
    return true;
  return myPlayers[locSlot].IsUnitUnlocked(aUnitTypeId);
}

// The same unit can be added more than once, as no check for duplicates is made here;
// RemoveAllowedUnit is written to cope with that.
void SYCO_MissionInfo::AddAllowedUnit(const SYCO_IPlayer* aPlayer, uint32_t aUnitTypeId)
{
  const int locSlot = SlotOf(aPlayer);
  if (locSlot >= 0)
    myPlayers[locSlot].myUnlockedUnits.Add(aUnitTypeId);
}

void SYCO_MissionInfo::RemoveAllowedUnit(const SYCO_IPlayer* aPlayer, uint32_t aUnitTypeId)
{
  const int locSlot = SlotOf(aPlayer);
  if (locSlot < 0)
    return;
  // The entry moved into a freed place is looked at too, so that every
  // occurrence goes.
  KC_GrowingArray<uint32_t>& locList = myPlayers[locSlot].myUnlockedUnits;
  // The index moves on only when an entry is kept, and Count is read again on each pass because a
  // removal shrinks the list.
  for (int i = 0; i < locList.Count();)
  {
    if (locList[i] == aUnitTypeId)
      locList.RemoveCyclicAtIndex(i);
    else
      ++i;
  }
}

// Units on the map's restricted list need to be unlocked again after this; units not on that list
// stay allowed.
void SYCO_MissionInfo::ClearAllowedUnits(const SYCO_IPlayer* aPlayer)
{
  const int locSlot = SlotOf(aPlayer);
  if (locSlot >= 0)
    myPlayers[locSlot].myUnlockedUnits.RemoveAll();
}

// ---- Starting positions ---------------------------------------------------------------------------

bool SYCO_MissionInfo::InitStartingUnitPositions(const Zek* aDropZones)
{
  // Returning before the counts are reset leaves the positions already held untouched when the map
  // has no drop zones.
  if (!aDropZones)
  {
    KC_ERROR("No Starting Unit Positions specified in map");
    return false;
  }
  myNumStartingPositions[0] = 0;
  myNumStartingPositions[1] = 0;
  static const char* const locLists[2] = {"team1StartingDropZones", "team2StartingDropZones"};
  for (int t = 0; t < 2; ++t)
  {
    const Zek* locList = aDropZones->GetMember(locLists[t]);
    for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    {
      // Each team has its own limit, so a long list for one team doesn't take room from the other.
      // A missing list simply leaves that team's count at 0.
      if (myNumStartingPositions[t] >= MAX_STARTING_POSITIONS)
        break;
      myStartingPositions[t][myNumStartingPositions[t]++] =
        SYCO_ReadVector3(locList->GetMember((unsigned)i)->GetMember("myPosition"));
    }
  }
  return true;
}

// Gives a reference in every case, either into the position table or to a zero vector. Team 2
// reads team 0's positions, and so does an invalid team once the assertion has passed.
const KC_Vector3f& SYCO_MissionInfo::GetStartingPosition(int aTeam, int aSlot)
{
  if (aTeam == 2)
    aTeam = 0;
  KC_ASSERT(aTeam == 0 || aTeam == 1);
  if (aTeam != 0 && aTeam != 1)
    aTeam = 0;
  if (myNumStartingPositions[aTeam] > 0)
  {
    KC_ASSERT_TEXT(aSlot >= 0 && aSlot < NUM_SLOTS, "aSlotId < SY_MAX_NUM_CLIENTS");
    if (aSlot >= 0 && aSlot < MAX_STARTING_POSITIONS)
      return myStartingPositions[aTeam][aSlot];
  }
  // The fallback is a member because a reference to a local would dangle after the return. It is
  // zeroed on each use, in case a caller's earlier reference was used to change it.
  myZeroPosition.Set(0.0f, 0.0f, 0.0f);
  return myZeroPosition;
}

// Writes the table entry but not the team's count. GetStartingPosition reads the table only while
// that count is above zero.
void SYCO_MissionInfo::SetStartingPosition(int aTeam, int aSlot, const KC_Vector3f& aPosition)
{
  KC_ASSERT(aTeam == 0 || aTeam == 1);
  KC_ASSERT(aSlot >= 0 && aSlot < NUM_SLOTS);
  if ((aTeam == 0 || aTeam == 1) && aSlot >= 0 && aSlot < MAX_STARTING_POSITIONS)
    myStartingPositions[aTeam][aSlot] = aPosition;
}

bool SYCO_MissionInfo::ReloadStartingPositionsSwapped()
{
  const Zek* locDropZones = myMapRoot ? myMapRoot->GetMember("myMissionStats.myStartingDropZonesPerTeam") : nullptr;
  // Loading afresh before the swap puts the map's positions back on their own sides, so calling
  // this twice gives the same swapped positions instead of undoing the first swap.
  const bool locResult = InitStartingUnitPositions(locDropZones);
  // The whole table is exchanged, not just the counted entries, since the two teams' lists may
  // differ in length.
  for (int i = 0; i < MAX_STARTING_POSITIONS; ++i)
  {
    const KC_Vector3f locSwap = myStartingPositions[0][i];
    myStartingPositions[0][i] = myStartingPositions[1][i];
    myStartingPositions[1][i] = locSwap;
  }
  return locResult;
}

int SYCO_MissionInfo::GetNumStartingPositions(int aTeam) const
{
  return aTeam == 0 || aTeam == 1 ? myNumStartingPositions[aTeam] : 0;
}

// ---- Action points --------------------------------------------------------------------------------------

bool SYCO_MissionInfo::InitOptions(const Zek* aMissionStats, const SYCO_MissionStats* aMatchSettings)
{
  if (!myStats)
    return true;
  if (aMatchSettings)
    myStats->CopyFromMatch(*aMatchSettings);
  else
    myStats->myMaxNumberOfPlayers = 16;
  // CopyFromMatch leaves the four factors alone, so the map decides them in matches too. Without
  // mission stats they become 0, replacing the 1.0 set by the constructor.
  myStats->myScriptedAPFactor = aMissionStats ? aMissionStats->GetMemberValueFloat("myScriptedAPFactor") : 0.0f;
  myStats->myZoneTickAPFactor = aMissionStats ? aMissionStats->GetMemberValueFloat("myZoneTickAPFactor") : 0.0f;
  myStats->myUnitKilledAPFactor = aMissionStats ? aMissionStats->GetMemberValueFloat("myUnitKilledAPFactor") : 0.0f;
  myStats->myUnitLostAPFactor = aMissionStats ? aMissionStats->GetMemberValueFloat("myUnitLostAPFactor") : 0.0f;
  return true;
}

// A value of 0 means "not given" and moves on to the next source: the single-player stats, then
// the map's general stats and, for the maximum only, the team's initial points. With a map initial
// of 4000 and every other value 0, both teams get 4000 and 4000; extras of 500 and 1000 then raise
// team index 0 to 4500 and 5000.
void SYCO_MissionInfo::InitSinglePlayerAP(int anExtraInitial, int anExtraMax)
{
  const Zek* locStats = GetSinglePlayerMissionStats();
  if (!myMapRoot || !locStats || !myStats)
  {
    KC_ASSERT(false);
    return;
  }
  static const char* const locInitial[2] = {"myInitialApSinglePlayerTeam1", "myInitialApSinglePlayerTeam2"};
  static const char* const locMax[2] = {"myMaxApSinglePlayerTeam1", "myMaxApSinglePlayerTeam2"};
  for (int t = 0; t < 2; ++t)
  {
    myStats->myInitialAP[t] = locStats->GetMemberValueInt(locInitial[t]);
    myStats->myMaxAP[t] = locStats->GetMemberValueInt(locMax[t]);
    if (myStats->myInitialAP[t] == 0)
      myStats->myInitialAP[t] = myMapRoot->GetMemberValueInt("myMissionStats.myInitialAp");
    // The initial points must be settled before this, because they are the last fallback for the
    // maximum.
    if (myStats->myMaxAP[t] == 0)
    {
      myStats->myMaxAP[t] = myMapRoot->GetMemberValueInt("myMissionStats.myMaxAp");
      if (myStats->myMaxAP[t] == 0)
        myStats->myMaxAP[t] = myStats->myInitialAP[t];
    }
  }
  // The extras go to team index 0 only. Adding them after the fallbacks matters, as a 0 already
  // raised by an extra would no longer be taken as missing.
  myStats->myInitialAP[0] += anExtraInitial;
  myStats->myMaxAP[0] += anExtraMax;
}

// ---- Rank balance ----------------------------------------------------------------------------------------

namespace
{
  // The cleaned lines of the rank-balance file, read once.
  struct RankBalanceLines
  {
    KC_GrowingArray<KC_String> myLines{64, 64, true};

    // False means only that the file could not be opened. If a line can't be read, the loop ends
    // and the lines gathered so far are kept.
    bool Read(const char* aPath)
    {
      KF_File locFile;
      if (!locFile.Open(aPath, KF_File::OPEN_READ))
        return false;
      char locBuffer[512];
      while (locFile.GetPos() < locFile.GetSize())
      {
        if (!locFile.ReadLine(locBuffer, sizeof(locBuffer)))
          break;
        myLines.Add(KC_String(locBuffer));
      }
      return true;
    }

    // The line after the first line equal to the key (ignoring case).
    const char* Find(const char* aKey) const
    {
      // The bound leaves out the last line, since a key there has no value after it. The returned
      // text belongs to myLines, so it must not be used once this object is gone.
      for (int i = 0; i + 1 < myLines.Count(); ++i)
        if (KC_StrCmpNoCase(myLines[i], aKey) == 0)
          return myLines[i + 1];
      return nullptr;
    }
  };
}

// Settings are stored as they are found. When a key is missing, the ones read before it have
// already been replaced, while the later ones and the rank table keep their old values.
bool SYCO_MissionInfo::LoadRankBalance()
{
  RankBalanceLines locFile;
  if (!locFile.Read("zav_rank_balance.ini"))
    return false;
  const char* locValue = locFile.Find("[MinimumPenaltyPercent]");
  if (!locValue)
    return false;
  myRankBalance.myMinimumPenalty = (float)KC_AtoF(locValue);
  if (!(locValue = locFile.Find("[MaximumPenaltyPercent]")))
    return false;
  myRankBalance.myMaximumPenalty = (float)KC_AtoF(locValue);
  if (!(locValue = locFile.Find("[PenaltyStep]")))
    return false;
  const int locStep = KC_AtoI(locValue);
  // GetRankPenalty divides by the step, so zero must not get in. Text that yields 0 is refused
  // here as well.
  if (locStep <= 0)
  {
    KC_ERROR("SYCO_MissionInfo::LoadRankBalance(): [PenaltyStep] must be positive, not %d; keeping %d", locStep,
             myRankBalance.myPenaltyStep);
    return false;
  }
  myRankBalance.myPenaltyStep = locStep;
  if (!(locValue = locFile.Find("[RankDiffMinThreshold]")))
    return false;
  myRankBalance.myRankDiffMinThreshold = (float)KC_AtoF(locValue);
  if (!(locValue = locFile.Find("[RankDiffMaxThreshold]")))
    return false;
  myRankBalance.myRankDiffMaxThreshold = (float)KC_AtoF(locValue);

  // Clearing first keeps a second load from appending to the old table. Ranks must be numbered
  // without gaps from 0: with [Rank0], [Rank1] and [Rank3], only two values are stored.
  myRankValues.RemoveAll();
  for (int i = 0;; ++i)
  {
    char locKey[32];
    KC_SFormat(locKey, sizeof(locKey), "[Rank%d]", i);
    const char* locRank = locFile.Find(locKey);
    if (!locRank)
      break;
    myRankValues.Add((float)KC_AtoF(locRank));
  }
  return true;
}

// The order of the values matters, because a player's rank is used directly as the index into this
// table.
void SYCO_MissionInfo::SetRankValues(const KC_GrowingArray<float>& someValues)
{
  myRankValues.RemoveAll();
  for (int i = 0; i < someValues.Count(); ++i)
    myRankValues.Add(someValues[i]);
}

float SYCO_MissionInfo::RankValue(int aRank) const
{
  // A rank outside the table asserts, then counts as 0.0, so such a player adds nothing to a
  // team's sum but still counts as a member.
  const bool locInside = aRank >= 0 && aRank < myRankValues.Count();
  KC_ASSERT(locInside && "rank outside the rank-value table");
  return locInside ? myRankValues[aRank] : 0.0f;
}

// Players of teams other than the two given are left out, as are null entries. someTeams holds
// team ids, while the action-point and suggestion code works with the indices 0 and 1 of that
// pair.
void SYCO_MissionInfo::SumTeamRankValues(const KC_GrowingArray<const SYCO_PlayerInfo*>& somePlayers,
                                         const int someTeams[2], float& anOutSum1, int& anOutCount1,
                                         float& anOutSum2, int& anOutCount2) const
{
  anOutSum1 = anOutSum2 = 0.0f;
  anOutCount1 = anOutCount2 = 0;
  for (int i = 0; i < somePlayers.Count(); ++i)
  {
    const SYCO_PlayerInfo* locPlayer = somePlayers[i];
    if (!locPlayer)
      continue;
    if (locPlayer->GetTeam() == someTeams[0])
    {
      anOutSum1 += RankValue(locPlayer->myRank);
      ++anOutCount1;
    }
    if (locPlayer->GetTeam() == someTeams[1])
    {
      anOutSum2 += RankValue(locPlayer->myRank);
      ++anOutCount2;
    }
  }
}

// Maps a rank difference linearly from the threshold range to the penalty range, then takes that
// share of aMaxAP. The penalties act as fractions: with penalties 0.25 to 0.75, thresholds 10 to
// 30, a difference of 20 and 4250 points, t is 0.5, p is 0.5 and the raw 2125 becomes 2100 with a
// step of 100.
int SYCO_MissionInfo::GetRankPenalty(float aDifference, int aMaxAP) const
{
  const RankBalanceSettings& s = myRankBalance;
  const float t = (aDifference - s.myRankDiffMinThreshold) / (s.myRankDiffMaxThreshold - s.myRankDiffMinThreshold);
  // Written as a negation so that NaN ends here too, as when both thresholds equal the difference
  // and the division is 0 by 0. A difference exactly at the lower threshold passes and costs the
  // minimum penalty.
  if (!(t >= 0.0f))
    return 0;
  float p = (s.myMaximumPenalty - s.myMinimumPenalty) * t + s.myMinimumPenalty;
  // Differences above the upper threshold give t over 1, so the result is held at the maximum
  // penalty.
  p = p < s.myMinimumPenalty ? s.myMinimumPenalty : (p > s.myMaximumPenalty ? s.myMaximumPenalty : p);
  KC_ASSERT(s.myPenaltyStep > 0);
  if (s.myPenaltyStep <= 0)
    return 0;
  const int locRaw = (int)((float)aMaxAP * p);
  return s.myPenaltyStep * (locRaw / s.myPenaltyStep);
}

// Compares the rank difference with the player counted on aFirst against that with the player on
// aSecond. Both are indices 0 or 1 into someTeams, and any other value means on neither side.
// somePlayers should therefore not include the player, or the rank is counted twice.
void SYCO_MissionInfo::GetRankBalancePenalties(const KC_GrowingArray<const SYCO_PlayerInfo*>& somePlayers,
                                               const int someTeams[2], int aRank, int aFirst, int aSecond,
                                               int& anOutPenalty1, int& anOutPenalty2) const
{
  float locSum1, locSum2;
  int locCount1, locCount2;
  SumTeamRankValues(somePlayers, someTeams, locSum1, locCount1, locSum2, locCount2);
  const float locValue = RankValue(aRank);
  float a1 = locSum1, b1 = locSum2, a2 = locSum1, b2 = locSum2;
  if (aFirst == 0)
    a1 += locValue;
  else if (aFirst == 1)
    b1 += locValue;
  if (aSecond == 0)
    a2 += locValue;
  else if (aSecond == 1)
    b2 += locValue;
  const float d1 = fabsf(a1 - b1);
  const float d2 = fabsf(a2 - b2);
  // Nothing is charged when the choice makes no difference to the balance, for instance when both
  // indices are the same or the rank is worth 0.
  if (d1 == d2)
  {
    anOutPenalty1 = 0;
    anOutPenalty2 = 0;
    return;
  }
  // The size of the penalty always follows from d2, the difference with the player on aSecond; k
  // only chooses whose maximum points scale it.
  auto locPenalty = [&](int aTeamIndex) {
    return GetRankPenalty(d2, myStats ? myStats->GetMaxAP(aTeamIndex) : 0);
  };
  // Which team pays, and which output gets it.
  int k = -1;
  bool locToFirst = false;
  // Take sums of 30 and 50, a rank worth 10, aFirst 1 and aSecond 0. Then d1 is |30 - 60| = 30 and
  // d2 is |40 - 50| = 10, so k is 0 and the penalty goes to the second output. aFirst decides only
  // when aSecond is neither 0 nor 1.
  if (d1 > d2)
  {
    if (aSecond == 0)
      k = 0, locToFirst = false;
    else if (aSecond == 1)
      k = 1, locToFirst = true;
    else if (aFirst == 0)
      k = 0, locToFirst = true;
    else if (aFirst == 1)
      k = 1, locToFirst = false;
  }
  else
  {
    if (aSecond == 0)
      k = 0, locToFirst = true;
    else if (aSecond == 1)
      k = 1, locToFirst = false;
    else if (aFirst == 0)
      k = 0, locToFirst = false;
    else if (aFirst == 1)
      k = 1, locToFirst = true;
  }
  // If neither index is 0 or 1, the sums are unchanged, d1 equals d2 and the zero result above has
  // already been returned. With ordinary numbers k is therefore set by now.
  if (k < 0)
    return;
  const int p = locPenalty(k);
  anOutPenalty1 = locToFirst ? p : 0;
  anOutPenalty2 = locToFirst ? 0 : p;
}

// Returns an index into someTeams, or 2 for no preference. Apart from full teams, it favours the
// smaller team and, at equal size, the one whose average rank value the player would shift more.
int SYCO_MissionInfo::SuggestTeam(const KC_GrowingArray<const SYCO_PlayerInfo*>& somePlayers, const int someTeams[2],
                                  int aRank) const
{
  float locSum1, locSum2;
  int locCount1, locCount2;
  SumTeamRankValues(somePlayers, someTeams, locSum1, locCount1, locSum2, locCount2);
  const int locHalf = (myStats ? myStats->myMaxNumberOfPlayers : NUM_SLOTS) / 2;
  // A side counts as full at half the player limit, for example 8 of 16. The first side is tested
  // first, so 1 is returned when both are full.
  if (locCount1 == locHalf)
    return 1;
  if (locCount2 == locHalf)
    return 0;
  const float locValue = RankValue(aRank);
  // An empty team gets an average of 0 instead of a division by zero. The averages with the player
  // added need no such guard, as their divisor is at least 1.
  const float locAvg1 = locCount1 ? locSum1 / (float)locCount1 : 0.0f;
  const float locNew1 = (locValue + locSum1) / (float)(locCount1 + 1);
  const float locAvg2 = locCount2 ? locSum2 / (float)locCount2 : 0.0f;
  const float locNew2 = (locValue + locSum2) / (float)(locCount2 + 1);
  const float c1 = fabsf(locAvg1 - locNew1);
  const float c2 = fabsf(locNew2 - locAvg2);
  // With two players each, sums of 20 and 60 and a rank worth 10, the first average stays at 10
  // and the second falls from 30 to about 23.3. So c2 is larger and the answer is 1, from the test
  // further down.
  if (c1 > c2 && locCount1 <= locCount2)
    return 0;
  if (locCount1 < locCount2)
    return 0;
  // The first team can't be the smaller one any more at this point, so the larger shift alone is
  // enough to choose the second.
  if (c2 > c1)
    return 1;
  if (locCount1 > locCount2)
    return 1;
  // Reached only when the teams are equally large and the player would shift both averages by the
  // same amount.
  return 2;
}
