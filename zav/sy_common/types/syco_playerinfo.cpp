/*
 * Fills, copies and queries the record of one player. Set and SetName write the set-up values, and
 * CopyFrom carries a chosen group of fields over from another record. CanSeeTeam works from the
 * spectator flag, the view mode and the team, so changing one of these can alter its next answer.
 */
#include "syco_playerinfo.h"

#include "kc_debug.h"

#include <cstring>

SYCO_PlayerInfo::SYCO_PlayerInfo()
  : myObserverFlag(0),
    mySecondFlag(0),
    myPlayerType(PLAYER_HUMAN),
    myProfileId(0),
    myRank(0),
    myFurtherId(0),
    myFurtherFlag(0),
    myTeam(0),
    myUnlockedUnits(10, 2, true),
    mySpectatorFlag(true),
    myRole(0),
    myFirstExtraId(-1),
    mySpectatorViewMode(SPECTATE_NONE),
    mySecondExtraId(-1),
    myLastValue(0)
{
  // A bytewise clear is enough because SlotRecord holds just plain integers and a character array.
  memset(mySlotRecords, 0, sizeof(mySlotRecords));
  for (int& locCounter : myCounters)
    locCounter = -1;
  for (int& locCounter : myCounters)
    locCounter = 0;
}

SYCO_PlayerInfo::~SYCO_PlayerInfo()
{
  myUnlockedUnits.Realloc(0);
}

void SYCO_PlayerInfo::Set(int aTeam, const KC_LocChar* aName, const char* anAIConfigFile, int aPlayerType,
                          uint8_t anObserverFlag, int aRole, int aFirstExtraId, int aLastValue)
{
  myTeam = aTeam;
  SetName(aName);
  // Null is accepted here and stored as an empty string.
  myAIConfigFile = anAIConfigFile ? anAIConfigFile : "";
  myPlayerType = aPlayerType;
  myObserverFlag = anObserverFlag;
  myRole = aRole;
  myFirstExtraId = aFirstExtraId;
  myLastValue = aLastValue;
}

void SYCO_PlayerInfo::SetName(const KC_LocChar* aName)
{
  myName = aName;
  if (myName.GetLength() > MAX_NAME_LENGTH)
    myName.SetLength(MAX_NAME_LENGTH);
}

void SYCO_PlayerInfo::CopyFrom(const SYCO_PlayerInfo& anOther)
{
  if (&anOther == this)
    return;
  myPlayerType = anOther.myPlayerType;
  myTeam = anOther.myTeam;
  myName = anOther.myName;
  myObserverFlag = anOther.myObserverFlag;
  myRole = anOther.myRole;
  mySecondFlag = anOther.mySecondFlag;
  mySpectatorFlag = anOther.mySpectatorFlag;
  myProfileId = anOther.myProfileId;
  myRank = anOther.myRank;
  myFurtherId = anOther.myFurtherId;
  myFurtherFlag = anOther.myFurtherFlag;
  myFirstExtraId = anOther.myFirstExtraId;
  mySpectatorViewMode = anOther.mySpectatorViewMode;
  myLastValue = anOther.myLastValue;
}

void SYCO_PlayerInfo::SetRole(int aRole)
{
  if (aRole == myRole)
    return;
  KC_DEBUG_EXTRA("setting role to %d", aRole);
  myRole = aRole;
}

bool SYCO_PlayerInfo::CanSeeTeam(int aTeam) const
{
  // A newly constructed record is a spectator in SPECTATE_NONE and so sees no team. Clearing the
  // spectator flag lets it see its own team, whatever the view mode.
  if (!mySpectatorFlag)
    return aTeam == myTeam;
  return mySpectatorViewMode == SPECTATE_ALL || (mySpectatorViewMode != SPECTATE_NONE && aTeam == myTeam);
}

bool SYCO_PlayerInfo::IsSameTeam(const SYCO_PlayerInfo* anOther) const
{
  return !anOther || anOther->myTeam == myTeam;
}

void SYCO_PlayerInfo::RemoveUnlockedUnit(uint32_t aUnitTypeId)
{
  // Runs from the end so that a removal does not disturb the indexes still to be tested, and goes
  // on after a match so that duplicates are removed too.
  for (int i = myUnlockedUnits.Count() - 1; i >= 0; --i)
    if (myUnlockedUnits[i] == aUnitTypeId)
      myUnlockedUnits.RemoveCyclicAtIndex(i);
}
