// The factions and the two playing sides of a match: the faction table that
// turns a faction name into its id (every team field of the system holds such
// an id), and the teams object with the sides and the per-faction team
// descriptions of the team configuration.
#pragma once

#include "kc_bitvector.h"
#include "kc_growingarray.h"
#include "kc_string.h"

class Zek;

class ZAVO_Teams
{
public:
  enum
  {
    NUM_FACTIONS = 9,
    UNIT_BITS = 512,
  };

  // One entry of the team configuration's "myTeams" list.
  class TeamDescription
  {
  public:
    explicit TeamDescription(int anIndex);
    void Read(const Zek* aNode);
    bool IsIndex(int anIndex) const { return myIndex == anIndex; }
    void ClearUnitBits() { myUnitBits.Init(UNIT_BITS); }

    KC_Str<KC_LocChar, 0> myName;
    const Zek* myOrderIcons;
    KC_String myZoneBigFlagAnimationState;
    KC_String myZoneSmallFlagAnimationState;
    KC_String myIconPrefab;
    KC_String myIconFlagPrefab;
    KC_String myWinScreenBackground;
    int myCounters[2];
    KC_BitVector myUnitBits;
    int myIndex;
    const Zek* myNode;
    int myLastValue;
    // The team's lead slot, -1 for none; freed when that player leaves.
    int myLeadSlot = -1;
  };

  // The faction names by id: "Neutral", "US", "NATO", "USSR", "TEAM4" ...
  // "TEAM8".
  static const char* GetFactionName(int aFaction);
  // The id of a faction name (whole text, case-sensitive); 0 for a null or
  // unknown text.
  static int GetFactionId(const char* aName);

  // A teams object with the default sides (1 and 2) and the descriptions of
  // the team configuration; null when it cannot be made.
  static ZAVO_Teams* Create();
  ZAVO_Teams();
  ~ZAVO_Teams();
  ZAVO_Teams(const ZAVO_Teams&) = delete;
  ZAVO_Teams& operator=(const ZAVO_Teams&) = delete;
  // Reads the descriptions from the game data's team list (none without
  // game data).
  bool Init();
  bool Init(const Zek* aTeamList);

  // The sides from "myAllowedTeam1"/"myAllowedTeam2" (multiplayer) or their
  // "...SinglePlayer" forms; a side that names no faction keeps its default.
  bool ReadAllowedTeams(const Zek* aMissionStats, bool aMultiplayerFlag);
  // 0 for the first side, 1 for the second, 2 for any other faction.
  int GetTeamIndex(int aFaction) const;
  int GetFirstTeam() const { return myFirstTeam; }
  int GetSecondTeam() const { return mySecondTeam; }
  void SetTeams(int aFirst, int aSecond)
  {
    myFirstTeam = aFirst;
    mySecondTeam = aSecond;
  }

  int GetNumDescriptions() const { return myDescriptions.Count(); }
  TeamDescription* GetDescription(int anIndex) const;
  void ClearAllUnitBits();

private:
  int myFirstTeam;
  int mySecondTeam;
  KC_GrowingArray<TeamDescription*> myDescriptions;
};
