// The menu of support weapons ("tactical aids") that the local player buys
// with honors: one record per support weapon of the team, shown by
// category in up to ten slots with three placement levels each, their
// cumulative prices and recharge progress; a selected item and level is
// placed in the world level + 1 times, then recharges.
#pragma once

#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"
#include "kg_handler.h"

#include <cstdint>

class KG_Button;
class KG_ProgressBar;
class KG_TextLabel;
class KG_Widget;
class SYCO_ControllerOptions;
class SYCO_SupportThing;
class SYP_Cursor;
class Zek;

// One support weapon of the menu.
class ZAVP_TacticalAidItem
{
public:
  ZAVP_TacticalAidItem(const SYCO_SupportThing* aWeapon, uint32_t aRole, int aCategory, float aRechargeEnd);

  const SYCO_SupportThing* myWeapon;
  uint32_t myId;
  const char* myIconPrefab;
  int myLevel = 0;
  int myStartLevel = 0;
  float myBasePrice;
  int myCategory;
  float myRechargeEnd;
  bool myAvailableFlag = false;
  bool myInUseFlag = false;
};

class ZAVP_TacticalAidHandler : public KG_ShortcutHandler
{
public:
  enum
  {
    NUM_ITEMS = 30,
    NUM_SLOTS = 10,
    NUM_LEVELS = 3,
    NUM_CATEGORIES = 3,
    MAX_CATEGORY = 3,
  };

  enum
  {
    // The texts of the item tool tips.
    TEXT_PRICE,
    TEXT_DEPLOYMENT_TIME,
    TEXT_RECHARGE_TIME,
    TEXT_PLACEMENT_COUNT_1,
    NUM_TEXTS = TEXT_PLACEMENT_COUNT_1 + NUM_LEVELS,
    MAX_TOOL_TIP_LINES = 6,
  };

  // The handler of the page of that name.
  ZAVP_TacticalAidHandler(KG_Manager* aManager, const char* aName);
  ~ZAVP_TacticalAidHandler() override;
  // The page's handler over the GUI data (its "myToolTips"), the cursor
  // that shows its tool tips and the key bindings; null when it cannot be
  // made.
  static ZAVP_TacticalAidHandler* Create(KG_Manager* aManager, const char* aName, const Zek* aGuiData,
                                         SYP_Cursor* aCursor, SYCO_ControllerOptions* anOptions);
  // Reads the tool-tip texts of "myPlayState.myPlayer.myTacticalAidMenu"
  // of the game data (null: the directory's; a missing text stays empty);
  // always true.
  bool Init(const Zek* aGameData = nullptr);
  // The handler made last by Create (null once it is gone).
  static ZAVP_TacticalAidHandler* GetInstance() { return ourInstance; }
  const KC_LocChar* GetText(int anIndex) const
  {
    return anIndex >= 0 && anIndex < NUM_TEXTS ? myTexts[anIndex].GetString() : nullptr;
  }
  // The item tool tip of a slot's level: headline "name - placements",
  // the description, the keys of the slot's shortcut, then the price,
  // deployment and recharge times. The
  // number of lines (0 for an empty slot).
  int GetItemToolTip(int aSlot, int aLevel, KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const;

  // The local team, whose support weapons the menu lists.
  void SetTeam(int aTeam) { myTeam = aTeam; }
  // A record for each of the team's first 30 support weapons allowed for
  // the role (with the flag only those recharging on a role change); the
  // records of weapons that no longer pass go.
  void BuildItems(bool aKeepCategoryFlag);
  // Everything made again from the support weapons, the available states
  // kept index by index.
  void Rebuild();

  // Not during a replay, for a spectator, in the single-player pause,
  // without the combat page or with its tactical-aids system off, in direct
  // fire, or beside the team and role pages.
  bool CanShow() const;
  // Refused where CanShow says no. The first activation looks up the
  // page's widgets; every activation starts without a selection.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  // The category buttons, the slots' prices, levels and recharge bars.
  bool Update() override;

  // The shortcuts: a press on a slot's item (the alternate one lowers the
  // level), the next or previous category, and a category by number.
  void OnShortcutButton(int anIndex, bool anAlternateFlag) override { PressItem(anIndex, anAlternateFlag); }
  void OnShortcutCycle(bool aBackwardsFlag) override;
  void OnShortcutSelect(int anIndex) override;
  // A press on a slot's item button: on the selected slot one level up (the
  // alternate press one down), on another slot that slot at level 0.
  bool PressItem(int aSlot, bool anAlternateFlag);
  // The slot and level of the item tool tip the last hover set (-1 none).
  int GetToolTipSlot() const { return myToolTipSlot; }
  int GetToolTipLevel() const { return myToolTipLevel; }
  ZAVP_TacticalAidHandler(const ZAVP_TacticalAidHandler&) = delete;
  ZAVP_TacticalAidHandler& operator=(const ZAVP_TacticalAidHandler&) = delete;

  // The local player's role (prices and permissions), the mission's
  // recharge factor and whether the match is single player.
  void SetRole(uint32_t aRole) { myRole = aRole; }
  void SetRechargeFactor(float aFactor) { myRechargeFactor = aFactor > 0.0f ? aFactor : 1.0f; }
  void SetSinglePlayer(bool aFlag) { mySinglePlayerFlag = aFlag; }

  // A record for a weapon in the first free index, not available until the
  // game says it is ready; the menu returns to category 0. False when the
  // weapon is missing, not allowed for the role, known or the menu full.
  bool AddItem(const SYCO_SupportThing* aWeapon, int aCategory);
  void RemoveItem(uint32_t anId);
  // Ends the targeting, closes the page when open and deletes every record.
  void Clear();

  // Shows the records of a category in the slots (above 3 ignored).
  void SetCategory(int aCategory);
  int GetCategory() const { return myCategory; }
  int GetShownCount() const { return myShownCount; }
  // The record index of a slot, -1 when the slot is empty.
  int GetSlotItem(int aSlot) const { return aSlot >= 0 && aSlot < NUM_SLOTS ? mySlots[aSlot] : -1; }
  ZAVP_TacticalAidItem* GetItem(int anIndex) const
  {
    return anIndex >= 0 && anIndex < NUM_ITEMS ? myItems[anIndex] : nullptr;
  }
  ZAVP_TacticalAidItem* FindItem(uint32_t anId) const;
  // The button and plate of a category show: not in single player, and
  // only for a category that has a record.
  bool IsCategoryShown(int aCategory) const;

  void SetHonors(float aValue) { myHonors = aValue; }
  void AddHonors(float aDelta) { myHonors += aDelta; }
  float GetHonors() const { return myHonors; }
  // The price of a level: the sum of the weapon's costs for levels 0..level
  // for the role.
  float GetLevelPrice(const ZAVP_TacticalAidItem& anItem, int aLevel) const;
  // A level of a slot can be bought: the item is available and the honors
  // cover its price.
  bool IsLevelAffordable(int aSlot, int aLevel) const;
  // The recharge bar of a slot in 0.001..1, below 0 when hidden (the item
  // is available or nothing recharges).
  float GetRechargeProgress(int aSlot) const;
  // The number of available records whose price at their level the honors
  // cover (both as whole numbers).
  int CountAffordable() const;
  float GetSelectedPrice() const;

  // Selection: a press on a slot's level (-1 deselects); the use then
  // starts at the level reached. False when nothing was selected.
  bool SelectLevel(int aSlot, int aLevel);
  int GetSelectedSlot() const { return mySelectedSlot; }
  bool IsTargeting() const { return myTargetingFlag; }
  bool IsMarkerPending() const { return myPendingMarkerFlag; }

  // Opens the page with that weapon selected at level 0 and starts the
  // targeting; false (logged when the weapon is unknown) when the weapon is
  // not allowed for the role, recharging or beyond the honors.
  bool StartUsingSupportThing(uint32_t anId);

  // One placement in the world of the selected weapon.
  void UseSupportThing(uint32_t anId, const KC_Vector3f& aPoint, const KC_Vector3f& aDirection);
  void CancelTargeting(bool aResetOrderModeFlag);

  // The game's answers.
  void SupportThingUsed(uint32_t anId);
  void SupportThingReady(uint32_t anId);
  void SupportThingNotUsed(uint32_t anId);
  void DelayRecharges(float aSeconds);
  void SetRechargeEnd(uint32_t anId, float aTime);

private:
  struct SlotWidgets
  {
    KG_Widget* myBackground = nullptr;
    KG_Button* myItemButton = nullptr;
    KG_Widget* myItemPlate = nullptr;
    KG_ProgressBar* myRechargeBar = nullptr;
    KG_Button* myLevelButtons[NUM_LEVELS] = {};
    KG_TextLabel* myPriceLabels[NUM_LEVELS] = {};
  };

  void LookUpWidgets();
  void ShowItemToolTip(int aSlot, int aLevel) const;
  void RemovePendingMarker();
  void SetSlotStatus(int aSlot, int aStatus);
  bool IsSinglePlayerMatch() const;
  float GetRechargeTime(const ZAVP_TacticalAidItem& anItem) const;
  float GetLevelCost(const ZAVP_TacticalAidItem& anItem, int aLevel) const;
  int FindSlot(uint32_t anId) const;
  // Returns 0 when nothing changed, 1 when selected or deselected.
  int Select(int aSlot, int aLevel, float anExtra);
  void EndUse(ZAVP_TacticalAidItem& anItem);
  void BeginTargeting();

  int myToolTipSlot = -1;
  int myToolTipLevel = -1;
  bool myWidgetsFound = false;
  int myCategoryCount = 1;
  KG_Button* myCategoryButtons[NUM_CATEGORIES] = {};
  KG_Widget* myCategoryPlates[NUM_CATEGORIES] = {};
  SlotWidgets mySlotWidgets[NUM_SLOTS];
  ZAVP_TacticalAidItem* myItems[NUM_ITEMS] = {};
  int mySlots[NUM_SLOTS];
  int myShownCount = 0;
  int myCategory = 0;
  int mySelectedSlot = -1;
  bool myTargetingFlag = false;
  bool myPendingMarkerFlag = false;
  float myHonors = 0.0f;
  uint32_t myRole = 0;
  float myRechargeFactor = 1.0f;
  bool mySinglePlayerFlag = false;
  int myTeam = 0;
  const Zek* myGuiData = nullptr;
  const Zek* myToolTips = nullptr;
  SYP_Cursor* myCursor = nullptr;
  SYCO_ControllerOptions* myControllerOptions = nullptr;
  KC_Str<KC_LocChar> myTexts[NUM_TEXTS];
  static ZAVP_TacticalAidHandler* ourInstance;
};
