// The headquarters voice: drop-ship, result, domination, countdown, assault
// start and nuke announcements, one set of lines per team, spoken on the
// client player's voice channel. A missing or empty list leaves its
// announcement silent. What the match is doing is asked through Match,
// which the client player and its game mode fill.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

#include "syp_unitfeedback.h"

class Zek;

class SYP_GeneralFeedback
{
public:
  // The match as the announcer sees it; the defaults answer for a running
  // single-player match of the first team.
  class Match
  {
  public:
    virtual ~Match() {}
    virtual bool IsMultiplayer() { return false; }
    // "FeedbackData" of the team's HQ file (null: none).
    virtual const Zek* GetTeamFeedbackData(int) { return nullptr; }
    // The general feedback document of the game data.
    virtual const Zek* GetGeneralFeedbackData();
    virtual bool IsMatchRunning() { return true; }
    // 0 domination, 1 assault, other values neither.
    virtual int GetGameMode() { return -1; }
    virtual int GetAssaultState() { return 0; }
    virtual int GetLocalTeamIndex() { return 0; }
    virtual bool IsLocalSpectator() { return false; }
  };

  enum Sounds
  {
    ARTILLERY_BARRAGE_DETECTED,
    SPAWNER_READY,
    SPAWNER_SPAWNING,
    SPAWNER_DEPLOYING,
    YOU_WON,
    YOU_LOST,
    YOU_WON_SP,
    YOU_LOST_SP,
    DOMINATION_GOING_UP,
    DOMINATION_GOING_DOWN,
    UNIT_KILLED,
    KOTH_STARTS,
    ASSAULT_ROUND1_DEFENDER,
    ASSAULT_ROUND1_ATTACKER,
    ASSAULT_ROUND2_DEFENDER,
    ASSAULT_ROUND2_ATTACKER,
    NUKE_DETECTED,
    NUM_SOUNDS,
  };
  enum DominationSounds
  {
    DS_90_GOING_DOWN,
    DS_75_GOING_DOWN,
    DS_25_GOING_DOWN,
    DS_10_GOING_DOWN,
    DS_10_GOING_UP,
    DS_25_GOING_UP,
    DS_75_GOING_UP,
    DS_90_GOING_UP,
    DS_COUNT,
  };
  enum
  {
    TRS_COUNT = 15,
    NUM_TEAMS = 2,
  };

  SYP_GeneralFeedback();
  ~SYP_GeneralFeedback();
  SYP_GeneralFeedback(const SYP_GeneralFeedback&) = delete;
  SYP_GeneralFeedback& operator=(const SYP_GeneralFeedback&) = delete;

  // Reads both teams' lists when a sound engine exists; the match may be
  // null (the defaults of Match). Without any document for a team its
  // announcements stay silent ("No general feedback scripted!" is logged
  // as an error); the result is still true.
  bool Init(SYP_UnitFeedback* aChannel, Match* aMatch = nullptr);

  bool PlaySpawnerReady();
  bool PlaySpawnerSpawning();
  bool PlaySpawnerDeploying();
  bool PlayYouWon() { return Speak(YOU_WON); }
  bool PlayYouLost() { return Speak(YOU_LOST); }
  bool PlayYouWonSP() { return Speak(YOU_WON_SP); }
  bool PlayYouLostSP() { return Speak(YOU_LOST_SP); }
  bool PlayDominationGoingUp() { return Speak(DOMINATION_GOING_UP); }
  bool PlayDominationGoingDown() { return Speak(DOMINATION_GOING_DOWN); }
  bool PlayDomination(int aSound);
  bool PlayTimeRemaining(int aSound);
  bool PlayUnitKilled() { return Speak(UNIT_KILLED); }
  bool PlayKothStarts();
  bool PlayAssaultStartUp(int aRound, int aTeamIndex);
  bool PlayNukeDetected(uint32_t aSupportWeaponNameHash);
  void Update(float aSecondsRemaining, float aDomination);

  // The set of the list for the team index (0 or 1; null when missing or empty).
  SYP_UnitFeedback::Set* GetSet(int aSound, int aTeam) const;
  SYP_UnitFeedback::Set* GetDominationSet(int aSound, int aTeam) const;
  SYP_UnitFeedback::Set* GetTimeRemainingSet(int aSound, int aTeam) const;
  int GetLastSecondsRemaining() const { return myLastSecondsRemaining; }
  bool IsDominationRising() const { return myDominationRisingFlag; }

private:
  void ReadTeam(int aTeam);
  int LocalTeam() const;
  bool SpeakSet(SYP_UnitFeedback::Set* const* someSets);
  bool Speak(int aSound) { return SpeakSet(mySets[aSound]); }

  SYP_UnitFeedback* myChannel = nullptr;
  Match* myMatch;
  Match myDefaultMatch;
  SYP_UnitFeedback::Set* mySets[NUM_SOUNDS][NUM_TEAMS] = {};
  SYP_UnitFeedback::Set* myDominationSets[DS_COUNT][NUM_TEAMS] = {};
  SYP_UnitFeedback::Set* myTimeRemainingSets[TRS_COUNT][NUM_TEAMS] = {};
  KC_GrowingArray<int> myNukeNames[NUM_TEAMS];
  int myLastSecondsRemaining;
  float myLastDomination = 0.5f;
  float myNextDominationTrendTime;
  bool myDominationRisingFlag = false;
  bool mySkipNextSpawnerReadyFlag = true;
  bool myAssaultStartPlayedFlag = false;
};
