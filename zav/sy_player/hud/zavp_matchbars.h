// What the domination and assault bars read of the match: the game mode and
// its clock, the assault rounds, the sides and their records, the command
// points, the local team and the player's balance. Each answer has a default
// over the local client player, the client layer's teams object and the
// game; a service left empty takes the default.
#pragma once

#include <cstdint>

class KG_Widget;
class ZAVO_Teams;
class ZAVP_CommandPointContainer;
class Zek;

class ZAVP_MatchBars
{
public:
  enum
  {
    MODE_DOMINATION = 0,
    MODE_ASSAULT = 1,
    MODE_TUG_OF_WAR = 2,
    // The assault states.
    ASSAULT_WAITING = 0,
    ASSAULT_ROUND_ONE = 1,
    ASSAULT_PAUSE = 2,
    ASSAULT_ROUND_TWO = 3,
    ASSAULT_ENDED = 4,
  };

  struct Services
  {
    // The client game mode's type (default: the command points' match), its
    // assault state (default: the player's round state), its first
    // round-info list (entries and count; default: none) and its counter in
    // seconds (false: it does not run; default: the player's match clock).
    int (*myGameModeType)() = nullptr;
    int (*myAssaultState)() = nullptr;
    int (*myRoundInfo)(const float** someEntriesOut) = nullptr;
    bool (*myCounter)(float* aSecondsOut) = nullptr;
    // The local player's team (0 none), the winning team (0 none), the
    // domination position (0 to 1) and the destruction grid's mean ratio.
    int (*myLocalTeam)() = nullptr;
    int (*myWinningTeam)() = nullptr;
    float (*myDominationPosition)() = nullptr;
    float (*myDestructionRatio)() = nullptr;
    const ZAVO_Teams* (*myTeams)() = nullptr;
    ZAVP_CommandPointContainer* (*myCommandPoints)() = nullptr;
    // The side's domination-bar model (its faction record's
    // "myDominationBarModelFile").
    const char* (*myModelFile)(int aSide) = nullptr;
    // The team's "myIconFlagPrefab".
    const char* (*myFlagPrefab)(int aTeam) = nullptr;
    void (*myFlashWidget)(KG_Widget* aWidget, float aDuration, uint32_t aColour, float aPeriod) = nullptr;
    bool (*myIsSinglePlayer)() = nullptr;
    // The game data (default: the game directory's).
    const Zek* (*myGameData)() = nullptr;
  };
  static Services ourServices;

  static int GetGameModeType();
  static int GetAssaultState();
  // The number of entries (0 when there is no list); *someEntriesOut is set.
  static int GetRoundInfo(const float** someEntriesOut);
  static bool GetCounter(float* aSecondsOut);
  static int GetLocalTeam();
  static int GetWinningTeam();
  static float GetDominationPosition();
  static float GetDestructionRatio();
  static const ZAVO_Teams* GetTeams();
  static ZAVP_CommandPointContainer* GetCommandPoints();
  // 0 first side, 1 second, 2 any other team.
  static int GetSideIndex(int aTeam);
  // The team of side 0 or 1.
  static int GetSideTeam(int aSide);
  // The team's record's "myIconFlagPrefab" ("" when it has none).
  static const char* GetFlagPrefab(int aTeam);
  static const char* GetModelFile(int aSide);
  static void FlashWidget(KG_Widget* aWidget, float aDuration, uint32_t aColour, float aPeriod);
  static bool IsSinglePlayer();
  static const Zek* GetGameData();
};
