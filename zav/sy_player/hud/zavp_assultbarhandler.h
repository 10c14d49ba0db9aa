// The page "AssaultBar" of an assault match: a centred row of up to ten
// slots, one per command point in capture order, each with an arrow, a flag
// in the owner's colours, an overlay and a time text, over a background and
// a border, with the round clock. The arrow of the point under attack
// flashes; in round two the point the first round's attacker reached shows
// the time left to beat it and the next one the instant-win overlay.
// Hovering a slot's flag or arrow explains the point's state in a tool tip.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

#include <climits>
#include <cstdint>

class KG_TextLabel;
class KG_ToolTip;
class KG_Widget;
class SYP_Cursor;
class Zek;

class ZAVP_AssultBarHandler : public KG_Handler
{
public:
  enum
  {
    NUM_SLOTS = 10,
    NONE = INT_MAX,
    // The tool-tip texts in their data order.
    TIP_TAKEN = 0,
    TIP_FALLEN,
    TIP_CONTESTED,
    TIP_FRIENDLY_UNCAPTURED,
    TIP_ENEMY_UNCAPTURED,
    TIP_DISABLED,
    TIP_TIME_TO_HOLD,
    TIP_TIME_TO_WIN,
    TIP_INSTANT_LOOSE,
    TIP_INSTANT_WIN,
    NUM_TIPS,
  };
  static constexpr uint32_t FLASH_COLOUR = 0x00FFFFFFu;

  static ZAVP_AssultBarHandler* Create(KG_Manager* aManager, const char* aName, const Zek* aGuiData,
                                       SYP_Cursor* aCursor);
  ZAVP_AssultBarHandler(KG_Manager* aManager, const char* aName, const Zek* aGuiData, SYP_Cursor* aCursor);
  ~ZAVP_AssultBarHandler() override;

  // Looks the widgets and the bar's data up; false (tried again next time)
  // while one is missing.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  // Round one (and its pause) the second side attacks, round two (and the
  // end) the first.
  static bool IsAttacker(int aTeam);
  // The first command point in list order whose capture order, less the
  // smallest one, is anOrder; -1 when none.
  static int FindByOrder(int anOrder);
  // "myA", "myR", "myG", "myB" packed as 0xAARRGGBB.
  static uint32_t ReadColor(const Zek* aColour);

  // The flag of the command point at anIndex in the list (-1: none, as a
  // neutral one) for the local side aSide: its owner's when a side owns it,
  // else the defending side's.
  static const char* GetFlagPrefab(int anIndex, int aSide, bool anAttackingFlag);

  // The tool tip the texts go to (the cursor's unless one is given).
  void SetToolTip(KG_ToolTip* aToolTip) { myToolTip = aToolTip; }
  int GetFlashingSlot() const { return myFlashingSlot; }

private:
  // The row's shared values of this frame.
  struct Row
  {
    int myCount = 0;
    int myFront = NONE;
    int myHold = NONE;
    int myInstant = NONE;
    int myRoundInfoCount = 0;
    const float* myRoundInfo = nullptr;
  };
  static Row GetRow();

  SYP_Cursor* myCursor;
  const Zek* myGuiData;
  KG_ToolTip* myToolTip = nullptr;
  bool myLookedUpFlag = false;
  KG_Widget* myBackground = nullptr;
  KG_Widget* myBorder = nullptr;
  KG_Widget* myRoundTimePlate = nullptr;
  KG_TextLabel* myRoundTime = nullptr;
  KG_Widget* myArrows[NUM_SLOTS] = {};
  KG_Widget* myFlags[NUM_SLOTS] = {};
  KG_Widget* myOverlays[NUM_SLOTS] = {};
  KG_TextLabel* myTimes[NUM_SLOTS] = {};
  int myFlashingSlot = -1;
  KC_String myInstantWinPrefab;
  KC_String myDefendArrowPrefab;
  KC_String myAttackArrowPrefab;
  KC_String myDisabledFlagPrefab;
  float myFlashSpeed = 0.0f;
  KC_Str<KC_LocChar> myTips[NUM_TIPS];
};
