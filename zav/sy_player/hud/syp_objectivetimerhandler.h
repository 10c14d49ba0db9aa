// The HUD's two objective clocks: each shows a header and counts a mission
// time down, or up to it, and hides when the time is up. The game starts one
// through the client player's timer call; only a single-player game shows
// them. Saved with the game as the time left and the header, and started
// again from there at the first activation after the load.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"
#include "syco_persistent.h"

class KG_TextLabel;
class KG_Widget;

class SYP_ObjectiveTimerHandler : public KG_Handler, public SYCO_Persistent<SYP_ObjectiveTimerHandler>
{
public:
  enum
  {
    NUM_TIMERS = 2,
  };

  // Both timers off, then the saved timers of a load under aKey.
  SYP_ObjectiveTimerHandler(uint32_t aKey, KG_Manager* aManager, const char* aPageName);
  ~SYP_ObjectiveTimerHandler() override;

  // Finds the eight widgets (once; false while one is missing) and starts a
  // timer that has a header again from its end time, clearing the others.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return false; }
  // Each running timer shows its minutes and seconds, or goes off.
  bool Update() override;

  // Only in a single-player game (true in any): a negative time counts up
  // to its whole seconds, else down; the timer ends |aSeconds| from now.
  // An index other than 0 or 1 is refused with a logged error.
  bool SetTimer(int anIndex, const KC_LocChar* aHeader, float aSeconds);
  void ClearTimer(int anIndex);

  float GetEndTime(int anIndex) const { return myTimers[anIndex].myEndTime; }
  int GetCountUpTotal(int anIndex) const { return myTimers[anIndex].myCountUpTotal; }
  const KC_LocChar* GetHeader(int anIndex) const { return myTimers[anIndex].myHeader.GetString(); }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  struct Timer
  {
    float myEndTime = -1.0f;
    int myCountUpTotal = 0;
    KC_Str<KC_LocChar> myHeader;
    KG_TextLabel* myHeaderLabel = nullptr;
    KG_TextLabel* myCounterLabel = nullptr;
    KG_Widget* myBackground = nullptr;
    KG_Widget* myClock = nullptr;
  };
  void SetWidgetStatus(Timer& aTimer, int aStatus);

  Timer myTimers[NUM_TIMERS];
  bool myWidgetsFound = false;
};
