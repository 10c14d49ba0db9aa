// The reinforcement menu ("Reinforcements_Menu"): the local player buys units
// with his action points. One tab per role, ten buy buttons with the units the
// tab's role may buy, a cart of up to 32 distinct units shown in nine slots,
// and the drop-zone, deploy, role and side buttons. The order itself is the
// HUD controller's payload and reinforcement cost.
#pragma once

#include "kg_handler.h"

#include <cstdint>

class KG_Widget;
class SYCO_UnitType;
class SYP_Cursor;
class SYCO_ControllerOptions;
class ZAVP_MatchScreenLink;
class Zek;

class ZAVP_ReinforcementHandler : public KG_ShortcutHandler
{
public:
  enum
  {
    NUM_TABS = 10,
    NUM_BUY_SLOTS = 10,
    NUM_CART_SLOTS = 9,
    CART_SIZE = 32,
  };
  static constexpr uint32_t COLOUR_NORMAL = 0xFF7F7F7F;
  static constexpr uint32_t COLOUR_NOT_ALLOWED = 0xFF7F0000;
  struct CartEntry
  {
    SYCO_UnitType* myType = nullptr;
    int myCount = 0;
  };

  ZAVP_ReinforcementHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts, SYP_Cursor* aCursor,
                            SYCO_ControllerOptions* someOptions);
  ~ZAVP_ReinforcementHandler() override;

  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  void OnShortcutButton(int anIndex, bool anAlternateFlag) override { BuyShortcut(anIndex, anAlternateFlag); }
  void OnShortcutCycle(bool aBackwardsFlag) override { CycleTab(aBackwardsFlag); }
  void OnShortcutSelect(int anIndex) override { SelectTabShortcut(anIndex); }
  void BuyShortcut(int anIndex, bool aRemoveFlag);
  void CycleTab(bool aPreviousFlag);
  void SelectTabShortcut(int anIndex);

  void SetLink(ZAVP_MatchScreenLink* aLink);
  // The player's role changed: its tab, the tabs' looks, an empty cart.
  void RoleChanged();
  void SelectTab(int anIndex);
  // The menu may open (not while replaying, spectating, deploying, in
  // direct fire, or over the side and role pages).
  bool CanShow() const;

  // The cart: false when refused (full, beyond the AP, out of stock).
  bool Add(SYCO_UnitType* aType);
  bool Remove(SYCO_UnitType* aType);
  void Clear();
  int GetCartEntries() const { return myCartEntries; }
  const CartEntry& GetCartEntry(int anIndex) const { return myCart[anIndex]; }
  // Units of the type in the cart.
  int GetOrdered(const SYCO_UnitType* aType) const;
  SYCO_UnitType* GetOffered(int aSlot) const { return aSlot >= 0 && aSlot < NUM_BUY_SLOTS ? myOffered[aSlot] : nullptr; }
  int GetCurrentTab() const { return myCurrentTab; }
  // The role the prices are asked for: the tab's in multiplayer, the
  // player's otherwise.
  uint32_t GetPriceRole() const;

private:
  struct BuySlot
  {
    KG_Widget* myButton = nullptr;
    KG_Widget* myPlate = nullptr;
    KG_Widget* myPrice = nullptr;
    KG_Widget* myAmountLeft = nullptr;
  };
  struct CartSlot
  {
    KG_Widget* myButton = nullptr;
    KG_Widget* myPlate = nullptr;
    KG_Widget* myCount = nullptr;
  };
  bool FindWidgets();
  void RefreshBuySlots();
  void RefreshCart();
  void ShowToolTip(const SYCO_UnitType* aType, int aBuySlot);
  uint32_t GetTabRole(int anIndex) const;

  const Zek* myTexts;
  SYP_Cursor* myCursor;
  SYCO_ControllerOptions* myOptions;
  ZAVP_MatchScreenLink* myLink;
  bool mySetUp = false;
  uint32_t myRole = 0;
  int myCurrentTab = 0;
  KG_Widget* mySetDropZone = nullptr;
  KG_Widget* myDeploy = nullptr;
  KG_Widget* myChangeRole = nullptr;
  KG_Widget* myFaction = nullptr;
  KG_Widget* myChangeRolePlate = nullptr;
  KG_Widget* myFactionPlate = nullptr;
  KG_Widget* myTabs[NUM_TABS] = {};
  KG_Widget* myTabPlates[NUM_TABS] = {};
  BuySlot myBuySlots[NUM_BUY_SLOTS];
  CartSlot myCartSlots[NUM_CART_SLOTS];
  SYCO_UnitType* myOffered[NUM_BUY_SLOTS] = {};
  CartEntry myCart[CART_SIZE];
  int myCartEntries = 0;
  uint32_t myLastAP = 0;
  bool myDirty = true;
  bool myFromShortcut = false;
};
