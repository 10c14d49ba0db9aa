// The page "OrderPalette": eleven order buttons offering the orders the
// selected units can carry out, the ability panel of the selected sub-group
// with its recharge bars, and the infantry resupply button.
#pragma once

#include "kc_string.h"
#include "kc_stringutils.h"
#include "kg_handler.h"
#include "syp_unitselection.h"

#include <cstdint>

class KG_Button;
class KG_ProgressBar;
class KG_Widget;
class SYCO_ControllerOptions;
class SYP_Cursor;
class SYP_UnitRelation;
class ZAVP_AbstractAbility;
class Zek;

class SYP_OrderPaletteHandler : public KG_Handler, public SYP_UnitSelection::Observer
{
public:
  enum
  {
    NUM_ENTRIES = 11,
    ORDER_NONE = 19,
    ORDER_HOLD_FIRE = 2,
    ORDER_UNLOAD = 5,
  };

  // What the palette needs of one visible selected squad: the orders its
  // leading unit lists (bit n for order n) and whether it carries units on
  // passable ground.
  struct SquadOrders
  {
    uint32_t myOrders = 0;
    bool myCanUnload = false;
  };

  enum
  {
    ORDER_STOP = 0,
    ORDER_ENTER_TRANSPORT = 9,
    ORDER_DROP_ZONE = 13,
    ORDER_DROP_ZONE_2 = 14,
    ORDER_OFFENSIVE_ABILITY = 17,
    ORDER_DEFENSIVE_ABILITY = 18,
  };

  // One kind of ability (offensive or defensive) over the selected squads of
  // the current sub-group: whether any squad has one, whether any is ready,
  // whether all are pending, recharging or processing, the earliest ready
  // time of those not processing and the earliest processing end, and the
  // last seen ability's prefab, recharge time and processing duration.
  struct AbilitySummary
  {
    bool myPresent = false;
    bool myAnyReady = false;
    bool myAllPending = false;
    bool myAllRecharging = false;
    bool myAllProcessing = false;
    bool myAnyProcessing = false;
    float myEarliestReady = 0.0f;
    float myEarliestProcessingEnd = 0.0f;
    float myRechargeTime = 0.0f;
    float myProcessingDuration = 0.0f;
    const char* myPrefab = "";
  };

  enum
  {
    MAX_TOOL_TIP_LINES = 5,
  };

  // The page's handler over the GUI data (its "myInformationBoxes"), the
  // cursor that shows its tool tips and the key bindings; Init runs on the
  // game data.
  static SYP_OrderPaletteHandler* Create(KG_Manager* aManager, const char* aName, SYP_UnitSelection* aSelection,
                                         const Zek* aGuiData = nullptr, SYP_Cursor* aCursor = nullptr,
                                         SYCO_ControllerOptions* anOptions = nullptr);
  // The eleven order prefabs, the three ability overlays and the recharge
  // and duration texts of "myPlayState.myOrderPaletteIcons" (null: the
  // directory's game data; a missing one stays empty); always true.
  bool Init(const Zek* aGameData = nullptr);
  const char* GetEntryPrefab(int anEntry) const
  {
    return anEntry >= 0 && anEntry < NUM_ENTRIES ? myPrefabs[anEntry] : "";
  }
  // The tool tip of an information box of the GUI data: headline,
  // description, the keys of its shortcut action (the missing ones left
  // out).
  int GetInfoBoxToolTip(const char* aBox, KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const;
  // An ability's tool tip: its name and text, its action's keys, "%s %.0f" of the recharge
  // text and its recharge time, and with a processing duration the same of
  // the duration text.
  int GetAbilityToolTip(const ZAVP_AbstractAbility& anAbility,
                        KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const;
  SYP_OrderPaletteHandler(KG_Manager* aManager, const char* aName, SYP_UnitSelection* aSelection);
  ~SYP_OrderPaletteHandler() override;

  // Finds the order entries and the ability panel once; false while a
  // required widget is missing.
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  bool SelectionChanged() override;

  // Offers the orders every squad lists (unload: any squad that can); the
  // armed order stays offered and checked.
  void RefreshOrderButtons(const SquadOrders* someSquads, int aCount, int aCurrentMode);
  // Selected buildings: only hold fire and unload, offered when one holds
  // units of the local player.
  void ShowBuildingOrders(bool aHoldsLocalUnitsFlag);
  void ResetOrderButtons();

  // The recharge bar of an ability ready at aReadyTime after aRechargeTime.
  static int GetRechargeProgress(int aRangeMax, float aReadyTime, float aRechargeTime, float aNow);
  void ShowRecharge(bool anOffensiveFlag, float aReadyTime, float aRechargeTime);
  // An infantry squad (combined type 5) short of members whose missing
  // members cost less than the AP.
  static bool CanResupply(int aCombinedType, int aMembers, int aMaxMembers, bool aSquadFlag, int aUnitCost, int anAP);
  void SetResupplyEnabled(bool anEnabledFlag, bool aPausedFlag);

  // The per-frame ability panel. Without squads (or with the mega map on or
  // the match over) the panel is hidden and both ability buttons disabled;
  // else the unit-ability plate shows aUnitPrefab and each kind its state.
  void ShowAbilityPanel(bool aSquadsFlag, const char* aUnitPrefab, bool aSeveralSubGroupsFlag,
                        const AbilitySummary& anOffensive, const AbilitySummary& aDefensive, int anOrderMode);
  // The cooldown, processing and pending overlays of the state plates.
  void SetOverlayPrefabs(const char* aCooldown, const char* aProcessing, const char* aPending);
  bool IsProcessingShown(bool anOffensiveFlag) const
  {
    return anOffensiveFlag ? myOffensiveProcessing : myDefensiveProcessing;
  }
  // The prefab names the panel gave the state plate and the ability plate
  // of a kind, and the unit-ability plate ("" none).
  const char* GetStateOverlay(bool anOffensiveFlag) const { return myShownOverlay[anOffensiveFlag ? 0 : 1]; }
  const char* GetAbilityPrefab(bool anOffensiveFlag) const { return myShownAbility[anOffensiveFlag ? 0 : 1]; }
  const char* GetUnitPrefab() const { return myShownUnit; }
  // The information box of the last tool tip the palette set ("" none).
  const char* GetToolTipBox() const { return myToolTipBox; }

  // The two kinds of ability over the selected squads of the local player
  // whose type is the selection's current type, the type's world icon and
  // whether the selection mixes several types; false without such a squad.
  bool SummarizeAbilities(AbilitySummary& anOffensiveOut, AbilitySummary& aDefensiveOut, const char*& aUnitPrefabOut,
                          bool& aSeveralSubGroupsOut) const;
  // A press on an ability button: a processing ability stops, one without
  // a target is used at once, else its targeting mode starts (17 or 18);
  // the offensive one tells the game. False without such an ability.
  bool PressAbility(bool anOffensiveFlag);
  // The unit relations that block an ability: a squad member carried or
  // being carried (kinds 0 and 2) blocks the offensive one, one acting on
  // another (kind 1 as the first unit) both.
  void SetRelations(const SYP_UnitRelation* aRelations) { myRelations = aRelations; }

  int GetEntryMode(int anEntry) const { return myEntries[anEntry].myMode; }
  bool IsEntryChecked(int anEntry) const { return myEntries[anEntry].myChecked; }
  int GetOrderButtonNumber(int aMode) const;
  bool HasOrderMode(int aMode) const;
  void SetRangeMax(int aMax) { myRangeMax = aMax; }

private:
  struct Entry
  {
    KG_Button* myButton = nullptr;
    KG_Widget* myPlate = nullptr;
    int myMode = ORDER_NONE;
    bool myChecked = false;
  };
  void Style(Entry& anEntry, bool anOfferedFlag, bool aCheckedFlag);
  void Gather();
  void ShowAbilityKind(bool anOffensiveFlag, const AbilitySummary& aSummary, int anOrderMode);
  void DispatchOrder(int aMode);
  ZAVP_AbstractAbility* FindPressedAbility(bool anOffensiveFlag) const;
  void ShowToolTip(const KC_Str<KC_LocChar> (&someLines)[MAX_TOOL_TIP_LINES], int aCount) const;

  SYP_UnitSelection* mySelection;
  Entry myEntries[NUM_ENTRIES];
  KG_ProgressBar* myOffensiveReload = nullptr;
  KG_ProgressBar* myDefensiveReload = nullptr;
  KG_Widget* myResupply = nullptr;
  KG_Widget* myPanel[12] = {};
  char myOverlays[3][256] = {};
  const char* myToolTipBox = "";
  const char* myShownOverlay[2] = {"", ""};
  const char* myShownAbility[2] = {"", ""};
  const char* myShownUnit = "";
  bool myOffensiveProcessing = false;
  bool myDefensiveProcessing = false;
  int myRangeMax = 100;
  bool myActivated = false;
  bool myObserving = false;
  const Zek* myGuiData = nullptr;
  const SYP_UnitRelation* myRelations = nullptr;
  SYP_Cursor* myCursor = nullptr;
  SYCO_ControllerOptions* myControllerOptions = nullptr;
  char myPrefabs[NUM_ENTRIES][256] = {};
  KC_Str<KC_LocChar> myRechargeText;
  KC_Str<KC_LocChar> myDurationText;
};
