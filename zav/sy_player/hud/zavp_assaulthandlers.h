// The pages around the two rounds of an assault match: the banner at the
// start of a round, the round summary with each command point's capture
// times and the countdown to the next round, and the wait screen until the
// next round starts. Their texts come from the handler's data node
// ("myGameModeAssault...."); the match state from the client game mode.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_handler.h"

class KG_TextLabel;
class KG_Widget;
class Zek;

class ZAVP_AssaultScreens
{
public:
  enum
  {
    STATE_WAITING = 0,
    STATE_ROUND1 = 1,
    STATE_PAUSE = 2,
    STATE_ROUND2 = 3,
    STATE_ENDED = 4,
    NUM_COMMAND_POINTS = 7,
  };
  // What the pages read of the match; each may be null (then the answer in
  // brackets).
  struct Services
  {
    int (*myAssaultState)() = nullptr;                        // (0)
    float (*myGameModeFloat)(int aType) = nullptr;            // (0)
    // The round's times (1 or 2): item 0 its completion, item i the capture
    // of command point i (null: empty).
    const KC_GrowingArray<float>* (*myRoundTimes)(int aRound) = nullptr;
    int (*myLocalSide)() = nullptr;                           // (0)
    bool (*myMegaMapShown)() = nullptr;                       // (false)
    // Command point number i's name (null: the player has none).
    const KC_LocChar* (*myCommandPointName)(int aNumber) = nullptr;
  };
  static Services ourServices;

  static int State();
  static bool PhaseOne();
  static bool AttackingNow();
  static int RoundLength(int aRound);
  static float RoundTime(int aRound, int anIndex);
  // The text aName under "myGameModeAssault." ("" when missing).
  static KC_Str<KC_LocChar> ReadText(const Zek* someData, const char* aName);
};

// The four-second banner at the start of a round ("MatchMode_AssaultRound1").
class ZAVP_AssaultRoundStartHandler : public KG_Handler
{
public:
  // Null without data.
  static ZAVP_AssaultRoundStartHandler* Create(KG_Manager* aManager, const char* aPageName, const Zek* someData);
  ZAVP_AssaultRoundStartHandler(KG_Manager* aManager, const char* aPageName);

  void ReadTexts(const Zek* someData);
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  bool Update() override;
  // Refreshes an open banner, or opens it.
  void Show();

  float GetHideTime() const { return myHideTime; }

private:
  KG_TextLabel* myHeading = nullptr;
  KG_TextLabel* myTitle = nullptr;
  KG_TextLabel* myInfo = nullptr;
  bool myWidgetsFound = false;
  float myHideTime = 0.0f;
  KC_Str<KC_LocChar> myFullAttackingText, myFullDefendingText, myPhase1Text, myPhase2Text,
    myRoundLengthAttacking1Text, myRoundLengthDefending1Text, myRoundLengthAttacking2Text,
    myRoundLengthDefending2Text;
};

// The round summary ("Summary").
class ZAVP_AssaultSummaryHandler : public KG_Handler
{
public:
  static ZAVP_AssaultSummaryHandler* Create(KG_Manager* aManager, const char* aPageName, const Zek* someData);
  ZAVP_AssaultSummaryHandler(KG_Manager* aManager, const char* aPageName);

  void ReadTexts(const Zek* someData);
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  // The next round starts 20 seconds from now.
  void StartNextRoundTimer();
  float GetNextRoundTime() const { return myNextRoundTime; }

private:
  KG_TextLabel* Label(const char* aName) const;
  void SetTime(KG_TextLabel* aLabel, const KC_Str<KC_LocChar>& aFormat, float aTime);

  KG_TextLabel* myPhaseOneTeam = nullptr;
  KG_TextLabel* myPhaseTwoTeam = nullptr;
  KG_TextLabel* myRoundTime1 = nullptr;
  KG_TextLabel* myRoundTime2 = nullptr;
  KG_TextLabel* myStatusString = nullptr;
  bool myWidgetsFound = false;
  float myNextRoundTime = 0.0f;
  KC_Str<KC_LocChar> myAssaultingText, myDefendingText, myAssaultCapturedText, myAssaultDefendedText,
    myDefendCapturedText, myDefendDefendedText, myCapTimeText, myDefTimeText, myDisabledTimeText, myDisabledText,
    myRoundCompletionText, myRoundStartsInText, myClickToContinueText;
};

// The countdown to the next round ("MatchMode_AssaultRound2").
class ZAVP_AssaultWaitHandler : public KG_Handler
{
public:
  static ZAVP_AssaultWaitHandler* Create(KG_Manager* aManager, const char* aPageName, const Zek* someData);
  ZAVP_AssaultWaitHandler(KG_Manager* aManager, const char* aPageName);

  void ReadTexts(const Zek* someData);
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  bool Update() override;

  void SetNextRoundTime(float aTime);
  void SetUnknownTime() { myUnknownTimeFlag = true; }
  float GetNextRoundTime() const { return myNextRoundTime; }
  bool IsTimeUnknown() const { return myUnknownTimeFlag; }

private:
  KG_TextLabel* myStatus = nullptr;
  KG_TextLabel* myStatusSmall = nullptr;
  KG_TextLabel* myCounter = nullptr;
  KG_TextLabel* myCounterSmall = nullptr;
  bool myWidgetsFound = false;
  float myNextRoundTime = 0.0f;
  bool myUnknownTimeFlag = false;
  KC_Str<KC_LocChar> myCountdownText, myUnknownTimeText;
};
