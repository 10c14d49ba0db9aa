// The per-player statistics of a match: scores by unit type, role and score
// type, support-weapon use, kills, losses, streaks and level-ups, and the
// single-player medals completed by scripts. The records are saved byte for
// byte with a game, so their layout is part of the save-game format.
#pragma once

#include "kc_growingarray.h"
#include "syco_persistent.h"

#include <cstdint>

#define SY_MAX_NUM_PLAYERS 16
#define SY_MAX_XP_LEVELS 5
#define MAX_NUM_TAS 230
#define SY_MAX_TA_MULTI_DROP 3
#define MAX_SP_MEDALS_PER_MAP 3

class ZAVO_StatsManager : public SYCO_Persistent<ZAVO_StatsManager>
{
public:
  enum
  {
    NUM_UNIT_TYPE_INDICES = 200,
    NUM_ROLE_IDS = 10,
    NUM_SCORE_TYPES = 6,
    MAX_EVENTS = 32,
    // Friendly fire is booked on this unit type index.
    FRIENDLY_FIRE_UNIT_TYPE_INDEX = 199,
  };

  enum ScoreType
  {
    SCORE_DAMAGE = 0,
    SCORE_HEALING = 1,
    SCORE_TRANSPORTATION = 2,
    SCORE_FORTIFICATION = 4,
  };

  struct Event
  {
    float myValue;
    int myId;
  };

  // One player's record.
  struct Stats
  {
    void Reset();
    void Init(int aPlayerValue);

    void AddScore(int aUnitTypeIndex, int aRoleId, unsigned aScoreType, float anAmount);
    float GetScore(int aUnitTypeIndex, int aRoleId, unsigned aScoreType) const;
    void AddNumLevelUps(unsigned aUnitTypeIndex, unsigned aUnitLevel);
    unsigned GetNumLevelUps(unsigned aUnitTypeIndex, unsigned aUnitLevel) const;
    void AddTADrop(unsigned aTAIndex, unsigned aLevel, float somePoints);
    int GetTADrops(unsigned aTAIndex, unsigned aLevel) const;
    void AddTACrit(unsigned aTAIndex);
    int GetTACrits(unsigned aTAIndex) const;
    void SetBestTACrit(unsigned aTAIndex, float aValue);
    float GetBestTACrit(unsigned aTAIndex) const;
    void AddEventA(float aValue, int anId);
    void AddEventB(float aValue, int anId);
    const Event* GetEventsA(int& anOutCount) const;
    const Event* GetEventsB(int& anOutCount) const;

    void AddUnitCreated() { ++myUnitsCreated; }
    void AddReinforcementPointsSpent(int aCount) { myReinforcementPointsSpent += aCount; }
    void AddUnitKilled() { ++myUnitsKilled; }
    void AddUnitLost() { ++myUnitsLost; }
    void AddFortificationDestroyed() { ++myFortificationsDestroyed; }
    void AddArtilleryUnitKilled() { ++myArtilleryUnitsKilled; }
    void AddInfantryKilledByTank() { ++myInfantryKilledByTanks; }
    void AddFirstCounter() { ++myFurtherCounters[0]; }
    void AddSecondCounter() { ++myFurtherCounters[1]; }
    void AddScoreWithTA(float anAmount) { myScoreWithTA += anAmount; }
    void AddFriendlyFireScore(float anAmount) { myFriendlyFireScore += anAmount; }
    void AddTAPointsEarned(float anAmount) { myTAPointsEarned += anAmount; }
    void SetMaxKillStreak(unsigned aStreak) { myMaxKillStreak = aStreak > myMaxKillStreak ? aStreak : myMaxKillStreak; }
    void SetMaxDeathStreak(unsigned aStreak)
    {
      myMaxDeathStreak = aStreak > myMaxDeathStreak ? aStreak : myMaxDeathStreak;
    }
    void SetFloatValue(float aValue) { myFloatValue = aValue; }
    void SetByteValue(uint8_t aValue) { myByteValue = aValue; }
    void SetRecordFlag(uint8_t aValue) { myRecordFlag = aValue; }
    void SetFlag(int anIndex) { myFlags[anIndex] = 1; }
    // A player that leaves: the record is no longer connected, keeps the
    // game time it left and is marked as left. These live in the active
    // flag, the record's lone float and its lone byte, so the saved layout
    // does not change.
    void MarkLeft(float aLeaveTime)
    {
      myActiveFlag = 0;
      myFloatValue = aLeaveTime;
      myByteValue = 1;
    }
    float GetLeaveTime() const { return myFloatValue; }
    bool HasLeft() const { return myByteValue != 0; }

    int GetNumUnitsCreated() const { return myUnitsCreated; }
    int GetReinforcementPointsSpent() const { return myReinforcementPointsSpent; }
    unsigned GetNumKills() const { return (unsigned)myUnitsKilled; }
    unsigned GetNumLosses() const { return (unsigned)myUnitsLost; }
    int GetNumFortificationsDestroyed() const { return myFortificationsDestroyed; }
    unsigned GetMaxKillStreak() const { return myMaxKillStreak; }
    unsigned GetMaxDeathStreak() const { return myMaxDeathStreak; }
    float GetScoreWithTA() const { return myScoreWithTA; }
    int GetNumArtilleryUnitsKilled() const { return myArtilleryUnitsKilled; }
    int GetNumInfantryKilledByTanks() const { return myInfantryKilledByTanks; }
    uint8_t GetByteValue() const { return myByteValue; }
    float GetFloatValue() const { return myFloatValue; }
    float GetFriendlyFireScore() const { return myFriendlyFireScore; }
    int GetFurtherCounter(int anIndex) const { return myFurtherCounters[anIndex]; }
    float GetTAPointsSpent() const { return myTAPointsSpent; }
    float GetTAPointsEarned() const { return myTAPointsEarned; }
    uint8_t GetRecordFlag() const { return myRecordFlag; }
    bool GetFlag(int anIndex) const { return myFlags[anIndex] != 0; }
    int GetPlayerValue() const { return myPlayerValue; }
    bool IsActive() const { return myActiveFlag != 0; }

    float myScore[NUM_UNIT_TYPE_INDICES][NUM_ROLE_IDS][NUM_SCORE_TYPES];
    int myTADrops[SY_MAX_TA_MULTI_DROP][MAX_NUM_TAS];
    int myTACrits[MAX_NUM_TAS];
    float myBestTACrit[MAX_NUM_TAS];
    Event myEventsA[MAX_EVENTS];
    int myNumEventsA;
    float myFloatValue;
    Event myEventsB[MAX_EVENTS];
    int myNumEventsB;
    uint8_t myFlags[3];
    uint8_t myPad0;
    int myLevelUps[NUM_UNIT_TYPE_INDICES][SY_MAX_XP_LEVELS];
    int myUnitsCreated;
    int myReinforcementPointsSpent;
    int myUnitsKilled;
    int myUnitsLost;
    int myFortificationsDestroyed;
    unsigned myMaxKillStreak;
    unsigned myMaxDeathStreak;
    float myScoreWithTA;
    int myArtilleryUnitsKilled;
    int myInfantryKilledByTanks;
    uint8_t myByteValue;
    uint8_t myPad1[3];
    float myFriendlyFireScore;
    int myFurtherCounters[2];
    float myTAPointsSpent;
    float myTAPointsEarned;
    uint8_t myRecordFlag;
    uint8_t myPad2[3];
    int myPlayerValue;
    int myActiveFlag;
  };

  ZAVO_StatsManager();
  ~ZAVO_StatsManager() override;
  ZAVO_StatsManager(const ZAVO_StatsManager&) = delete;
  ZAVO_StatsManager& operator=(const ZAVO_StatsManager&) = delete;

  // Null (with a debug line) for a player who is not connected.
  Stats* GetStatsForPlayer(int aPlayerNum);
  Stats* GetStats() { return myStats; }
  void ConnectPlayer(int aPlayerNum, int aValue);
  // Keeps a copy of the record for the rest of the match and resets it.
  void ArchivePlayer(int aPlayerNum);
  void ResetAll();
  const KC_GrowingArray<Stats>& GetArchive() const { return myArchive; }
  void SetMedalCompleted(unsigned aMedalIndex);
  bool IsMedalCompleted(unsigned aMedalIndex) const;

private:
  int myValue;
  uint8_t myBytes[48];
  Stats myStats[SY_MAX_NUM_PLAYERS];
  KC_GrowingArray<Stats> myArchive;
  uint8_t myMedals[MAX_SP_MEDALS_PER_MAP];
};

SYCO_DECLARE_PERSISTENT(ZAVO_StatsManager)
