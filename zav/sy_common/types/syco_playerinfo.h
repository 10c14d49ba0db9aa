// The record of one player slot of a match (16 slots and the observer): the
// player's kind, team, name, role, spectator state, the unit types unlocked
// for the player and the values the hosting and client code keep with the
// slot. The mission information owns the 17 records.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class SYCO_PlayerInfo
{
public:
  enum
  {
    MAX_NAME_LENGTH = 24,
    SLOT_TEXT_SIZE = 256,
  };

  // The player kinds the mission knows.
  enum
  {
    PLAYER_HUMAN = 0,
    PLAYER_AI = 1,
    PLAYER_SCRIPT = 2,
  };

  // The spectator view modes.
  enum
  {
    SPECTATE_NONE = 0,
    SPECTATE_OWN_TEAM = 1,
    SPECTATE_ALL = 2,
  };

  // A per-player record handed to client code.
  struct SlotRecord
  {
    int myFirst;
    int mySecond;
    uint8_t myFlag;
    char myText[SLOT_TEXT_SIZE];
  };

  SYCO_PlayerInfo();
  ~SYCO_PlayerInfo();
  SYCO_PlayerInfo(const SYCO_PlayerInfo&) = delete;
  SYCO_PlayerInfo& operator=(const SYCO_PlayerInfo&) = delete;

  // Writes the slot's set-up fields (the name through SetName).
  void Set(int aTeam, const KC_LocChar* aName, const char* anAIConfigFile, int aPlayerType, uint8_t anObserverFlag,
           int aRole, int aFirstExtraId, int aLastValue);
  // Keeps at most 24 characters.
  void SetName(const KC_LocChar* aName);
  // Copies the slot state, not the AI file, the unlocked units or the slot
  // records.
  void CopyFrom(const SYCO_PlayerInfo& anOther);

  int GetTeam() const { return myTeam; }
  void SetTeam(int aTeam) { myTeam = aTeam; }
  bool IsTeam(int aTeam) const { return myTeam == aTeam; }
  int GetRole() const { return myRole; }
  // Stores the role, with a debug line when it changes.
  void SetRole(int aRole);
  bool IsSpectator() const { return mySpectatorFlag; }
  void SetSpectator(bool aFlag) { mySpectatorFlag = aFlag; }
  int GetSpectatorViewMode() const { return mySpectatorViewMode; }
  void SetSpectatorViewMode(int aMode) { mySpectatorViewMode = aMode; }
  int GetSecondExtraId() const { return mySecondExtraId; }
  void SetSecondExtraId(int anId) { mySecondExtraId = anId; }
  int GetFirstExtraId() const { return myFirstExtraId; }
  void SetFirstExtraId(int anId) { myFirstExtraId = anId; }
  // A player sees its own team; a spectator sees every team in view mode 2
  // and its own team in any other mode but 0.
  bool CanSeeTeam(int aTeam) const;
  // True for a null record or one of the same team.
  bool IsSameTeam(const SYCO_PlayerInfo* anOther) const;

  // The unit types the mission disallows that this player may buy.
  void AddUnlockedUnit(uint32_t aUnitTypeId) { myUnlockedUnits.Add(aUnitTypeId); }
  void RemoveUnlockedUnit(uint32_t aUnitTypeId);
  bool IsUnitUnlocked(uint32_t aUnitTypeId) const { return myUnlockedUnits.Find(aUnitTypeId) >= 0; }

  uint8_t myObserverFlag;
  // The slot's player is in the game (cleared when it leaves).
  uint8_t mySecondFlag;
  int myPlayerType;
  // The player's online profile id (the mission's first set-up value).
  uint32_t myProfileId;
  // The player's rank: an index into the mission's rank-value table.
  int myRank;
  // The mission's second set-up value.
  uint32_t myFurtherId;
  // The mission's set-up flag.
  uint8_t myFurtherFlag;
  SlotRecord mySlotRecords[2];
  int myTeam;
  KC_Str<KC_LocChar, 0> myName;
  KC_String myAIConfigFile;
  int myCounters[3];
  KC_GrowingArray<uint32_t> myUnlockedUnits;
  bool mySpectatorFlag;
  int myRole;
  int myFirstExtraId;
  int mySpectatorViewMode;
  int mySecondExtraId;
  int myLastValue;
};
