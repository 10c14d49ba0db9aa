// The two pages before a match-mode game starts: "MatchMode_Ready" with the
// ready button and "MatchMode_Timer" with the countdown to the start. Both
// go into save games (they keep no members of their own).
#pragma once

#include "kg_handler.h"
#include "syco_persistent.h"

#include <cstdint>

class KG_Widget;
class ZAVP_MatchScreenLink;
class Zek;

class ZAVP_MatchMode_ReadyScreenHandler : public KG_Handler,
                                          public SYCO_Persistent<ZAVP_MatchMode_ReadyScreenHandler>
{
public:
  ZAVP_MatchMode_ReadyScreenHandler(KG_Manager* aManager, const char* aName, uint32_t aKey = 0);
  bool Activate() override;
  bool Deactivate() override { return true; }
  // The ready button tells the game; a refusal is an error of the page.
  bool HandleEvent(KG_Event* anEvent) override;
  void SetLink(ZAVP_MatchScreenLink* aLink);

private:
  ZAVP_MatchScreenLink* myLink;
  KG_Widget* myReadyButton = nullptr;
};

class ZAVP_MatchMode_StartingScreenHandler : public KG_Handler,
                                             public SYCO_Persistent<ZAVP_MatchMode_StartingScreenHandler>
{
public:
  ZAVP_MatchMode_StartingScreenHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts,
                                       uint32_t aKey = 0);
  // The delay before the start from the global data ("myMatchStartDelayTime").
  void ReadSettings(const Zek* someGlobalData);
  void SetStartDelay(float aSeconds) { myStartDelay = aSeconds; }
  float GetStartDelay() const { return myStartDelay; }

  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  // The whole seconds left plus one; at 0 the pre-game drop zone ends and
  // the page closes.
  bool Update() override;

  // The start was announced anElapsed seconds ago.
  void StartCountdown(float anElapsed);
  bool IsStarted() const { return myStartedFlag; }
  float GetRemainingTime() const;

private:
  const Zek* myTexts;
  float myStartDelay = 0.0f;
  KG_Widget* myStatusText = nullptr;
  KG_Widget* myCounter = nullptr;
  KG_Widget* myPlayNow = nullptr;
  bool myStartedFlag = false;
  float myStartTime = 0.0f;
};
