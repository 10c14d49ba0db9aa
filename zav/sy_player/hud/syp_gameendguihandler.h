// The multiplayer game-end page: which side won and how, the team balance,
// every player's score in the two team columns, the three best players, the
// best of each role and of each score category, and the buttons to save the
// replay, to leave (or vote to go on) and to look around with a free camera.
// The client player hands each player's end scores to it; the in-game score
// sheet page beside it has nothing to do.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

#include <cstdint>

class KG_TextLabel;
class KG_Widget;
class SYP_DominationBar;
class Zek;

class SYP_GameEndGuiHandler : public KG_Handler
{
public:
  enum
  {
    NUM_SLOTS = 16,
    NUM_SCORES = 12,
    NUM_TEAM_ROWS = 8,
    NUM_TOP_ROWS = 3,
    NUM_ROLE_ROWS = 4,
    NUM_CATEGORIES = 7,
    NO_SCORE = -10000,
  };
  // The score columns.
  enum
  {
    SCORE_TOTAL = 0,
    SCORE_CAPTURING,
    SCORE_FORTIFICATION,
    SCORE_TRANSPORTATION,
    SCORE_REPAIR,
    SCORE_BRIDGE_LAYING,
    SCORE_UNIT_DAMAGE,
    SCORE_TACTICAL_AID,
    SCORE_ROLE0,
  };

  // What the page asks of the match around it; each may be null (then the
  // answer is the one in brackets).
  struct Services
  {
    int (*myWinningTeam)() = nullptr;             // the winning team id (-1: none)
    int (*myGameModeKind)() = nullptr;            // (0)
    float (*myMatchTime)() = nullptr;             // seconds of the match (0)
    float (*myBalanceFactor)() = nullptr;         // (1)
    bool (*myFpmMode)() = nullptr;                // (false)
    const KC_LocChar* (*myGameName)() = nullptr;  // ("")
    // The team ids of the first and second side (0, 1) and a team's name
    // and flag prefab ("", "").
    int (*mySideTeam)(int aSide) = nullptr;
    const KC_LocChar* (*myTeamName)(int aTeam) = nullptr;
    const char* (*myTeamFlag)(int aTeam) = nullptr;
    // The local player's slot (-1: none).
    int (*myLocalSlot)() = nullptr;
    // The roles: how many, the id of the role list's n-th (null: n), and
    // a role's prefab and name by its id (null: no such role).
    int (*myRoleCount)() = nullptr;
    int (*myRoleIdAt)(int anIndex) = nullptr;
    const char* (*myRolePrefab)(int aRole) = nullptr;
    const KC_LocChar* (*myRoleName)(int aRole) = nullptr;
    bool (*myRecorderActive)() = nullptr;
    // Voice chat to every player again.
    void (*myOpenAllVoices)() = nullptr;
    // A clan or tournament match, or a replay played back: leaving ends it.
    bool (*myLeavesAtEnd)() = nullptr;
    // There is a vote handler and no vote runs (false).
    bool (*myCanVote)() = nullptr;
    // Sets up the domination bar from its data (null: the bar's own set-up).
    bool (*mySetUpBar)(SYP_DominationBar* aBar, const Zek* aData) = nullptr;
  };
  static Services ourServices;

  SYP_GameEndGuiHandler(KG_Manager* aManager, const char* aPageName, const Zek* someData, int aLeaveAllowed,
                        const Zek* someDominationBarData);
  ~SYP_GameEndGuiHandler() override;

  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  // The score sheet is no longer forced; the display is rebuilt.
  void OnScoresShown();

  // Slots of 16 and more are ignored; someScores in the column order.
  void SetScoreAtGameEnd(int aSlot, int aRoleId, const int someScores[NUM_SCORES]);
  void DisableSaveReplay();
  int GetScore(int aSlot, int aColumn) const { return myScores[aSlot][aColumn]; }
  int GetRoleId(int aSlot) const { return myRoleIds[aSlot]; }

  // The game data holding the no-rank icon and the profile colours (else
  // the handler's data node).
  void SetGlobalData(const Zek* someData) { myGlobalData = someData; }
  // The page the game's end scores go to (the last made).
  static SYP_GameEndGuiHandler* GetInstance() { return ourInstance; }

  bool HasWidgets() const { return myWidgetsFound; }
  bool GetReturnVoice() const { return myReturnVoiceFlag; }

  struct Entry
  {
    int mySlot;
    int myValue;
  };
  // Sorts highest first by quicksort around the middle element; entries
  // equal to the pivot go before it.
  static void SortEntries(Entry* someEntries, int aCount);

private:
  struct Row
  {
    KG_TextLabel* myPosition = nullptr;
    KG_Widget* myRole = nullptr;
    KG_Widget* myRank = nullptr;
    KG_TextLabel* myName = nullptr;
    KG_TextLabel* myScore = nullptr;
    int mySlot = -1;
  };
  struct PlayerView
  {
    uint32_t myColour = 0xFFFFFFFF;
    const char* myRolePrefab = "";
    int myRoleId = -1;
    bool myOwnTeamFlag = false;
    const KC_LocChar* myName = u"";
  };

  bool FindWidgets();
  bool FindRow(Row& aRow, const char* aPosition, const char* aRole, const char* aRank, const char* aName,
               const char* aScore);
  void SetRowStatus(Row& aRow, int aStatus);
  void FillRow(Row& aRow, int aSlot, int aScore, const PlayerView& aView, const char* aRolePrefab);
  bool PlayerCounts(int aSlot, PlayerView& anOut) const;
  void SortColumn(int aColumn);
  void Rebuild();
  KC_Str<KC_LocChar> Text(const char* aName) const;

  const Zek* myData;
  const Zek* myGlobalData = nullptr;
  const Zek* myBarData;
  int myLeaveAllowed;
  bool myWidgetsFound = false;
  bool myScoresChangedFlag = false;
  bool myReturnVoiceFlag = true;
  KC_String myNoRankIcon;
  uint32_t myCurrentUserColour = 0xFFFFFFFF;
  int myRoleIds[NUM_SLOTS];
  int myScores[NUM_SLOTS][NUM_SCORES];
  Entry mySort[NUM_SLOTS];
  int myNumRoleRows = 0;

  KG_Widget* mySaveReplayButton = nullptr;
  KG_Widget* myGameEndButton = nullptr;
  KG_Widget* myCameraFreedomButton = nullptr;
  KG_TextLabel* myServerName = nullptr;
  KG_TextLabel* myWinningTeam = nullptr;
  KG_Widget* myPlayerTeamFlag = nullptr;
  KG_Widget* myEnemyTeamFlag = nullptr;
  KG_TextLabel* myPlayerTeamOutcome = nullptr;
  KG_TextLabel* myEnemyTeamOutcome = nullptr;
  KG_TextLabel* myTeam1 = nullptr;
  KG_TextLabel* myTeam2 = nullptr;
  Row myOwnRows[NUM_TEAM_ROWS];
  Row myEnemyRows[NUM_TEAM_ROWS];
  Row myTopRows[NUM_TOP_ROWS];
  Row myRoleRows[NUM_ROLE_ROWS];
  KG_Widget* myRolePlates[NUM_ROLE_ROWS] = {};
  KG_TextLabel* myRoleTexts[NUM_ROLE_ROWS] = {};
  Row myCategoryRows[NUM_CATEGORIES];
  SYP_DominationBar* myDominationBar = nullptr;

  static SYP_GameEndGuiHandler* ourInstance;
};

// The in-game score sheet page: shown and hidden by the HUD, nothing to do.
class SYP_ScoreSheetHandler : public KG_Handler
{
public:
  SYP_ScoreSheetHandler(KG_Manager* aManager, const char* aPageName) : KG_Handler(aManager, aPageName) {}
  bool Activate() override { return true; }
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  bool Update() override { return true; }
};
