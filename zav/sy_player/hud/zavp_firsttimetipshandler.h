// The four first-time tips of a multiplayer game on the page "FirstTimeTips"
// (move the camera, deploy units, give an order, drop a tactical aid): each
// appears once, a set time after the player reached its step, for a set time,
// one at a time; the option that disables help tips stops them all.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_TextLabel;
class KG_Widget;
class Zek;

class ZAVP_FirstTimeTipsHandler : public KG_Handler
{
public:
  enum
  {
    TIP_CAMERA = 0,
    TIP_DEPLOY,
    TIP_ORDER,
    TIP_TACTICAL_AID,
    NUM_TIPS,
    NUM_TIMED_TIPS = 3,
  };

  // someGlobalData holds "myPlayState.myFirstTimeTips" (null: no tips).
  ZAVP_FirstTimeTipsHandler(KG_Manager* aManager, const char* aPageName, const Zek* someGlobalData);
  ~ZAVP_FirstTimeTipsHandler() override;

  // Finds the plate and the text (once; false while one is missing), hides
  // both and reads the tactical-aid points that bring the last tip.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  // Nothing in a single-player game.
  bool Update() override;

  // The player reached a step: its tip and the later timed ones are armed
  // (unless that tip is disabled); another value does nothing.
  void StartTimers(int aTip);
  // The tip now (another value does nothing), unless it is disabled, help
  // tips are off or a tip is showing.
  void Show(int aTip);
  bool IsShowing() const { return myShowing; }
  // The same on the handler of the page made last (nothing without one).
  static void StartTimersOnCurrent(int aTip);
  static void ShowOnCurrent(int aTip);
  float GetStartTime(int aTip) const { return aTip >= 0 && aTip < NUM_TIMED_TIPS ? myStartTimes[aTip] : 0.0f; }

private:
  bool IsDisabled(int aTip) const;
  float ReadTime(const char* aName) const;

  static ZAVP_FirstTimeTipsHandler* ourCurrent;

  const Zek* myTips = nullptr;
  KG_Widget* myPlate = nullptr;
  KG_TextLabel* myText = nullptr;
  bool myActivated = false;
  bool myShowing = false;
  float myVisibleUntil = 0.0f;
  // Camera, deploy, order; 0 = not armed.
  float myStartTimes[NUM_TIMED_TIPS] = {0.0f, 0.0f, 0.0f};
  int myDropTAPoints = 0;
};
