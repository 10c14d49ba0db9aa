/*
 * Runs the reinforcement menu: role tabs offer units in buy slots, and bought units collect in a
 * cart that is later deployed. Match data is read through myLink, while the running cost and the
 * payload live in the shared UI handler, so Add, Remove and Clear have to keep the cart, the cost
 * and the payload in step. Activate finds the widgets once and selects a tab. Mouse events and buy
 * shortcuts both pass through HandleEvent. Changes mark the buy slots dirty, and Update repaints
 * them.
 */
#include "zavp_reinforcementhandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "syco_unittype.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_root.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ZAVP_MatchScreen;

namespace
{
  SYP_UIHandler* UI() { return ZAVP_Root::ourUIHandler; }

  // An int of 32 bits needs at most 11 characters and the terminator, so 16 are enough.
  KC_Str<KC_LocChar, 0> Number(int aValue)
  {
    char locText[16];
    snprintf(locText, sizeof(locText), "%d", aValue);
    return Wide(locText);
  }

  // Pages are looked up by the Adler-32 hash of their name, so the spelling must match exactly. A
  // null manager counts as not active.
  bool IsPageActive(KG_Manager* aManager, const char* aName)
  {
    return aManager && aManager->IsGuiActive(int(KC_Adler32Hash(aName)));
  }

  void LogRoleError(const ZAVO_RoleManager::PlayerRole& aRole)
  {
    if (aRole.myIsSinglePlayerRole)
      KC_ERROR("DESIGNTEAM: Please put single player role further down in velm");
    else
      KC_ERROR("DESIGNTEAM: Please put FPM role further down in velm");
  }
}

ZAVP_ReinforcementHandler::ZAVP_ReinforcementHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts,
                                                     SYP_Cursor* aCursor, SYCO_ControllerOptions* someOptions)
  : KG_ShortcutHandler(aManager, aName), myTexts(someTexts), myCursor(aCursor), myOptions(someOptions),
    myLink(&ZAVP_MatchScreenLink::ourDefault)
{
}

ZAVP_ReinforcementHandler::~ZAVP_ReinforcementHandler() {}

// Null brings back the default link, so myLink is never null and is used without checks
// throughout.
void ZAVP_ReinforcementHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

bool ZAVP_ReinforcementHandler::CanShow() const
{
  return !myLink->IsReplayPlaying() && !myLink->IsSpectator() && !myLink->IsNotDeploying() &&
         myLink->HasDeployState() && !myLink->IsDeployBusy() && !myLink->IsDirectFireMode() &&
         !IsPageActive(myManager, "SelectTeam") && !IsPageActive(myManager, "SelectRole");
}

// Returns false if a single widget is missing. The six main ones are tested first and end the
// search at once.
bool ZAVP_ReinforcementHandler::FindWidgets()
{
  mySetDropZone = FindWidget(myGui, "myButton_SetDropzone");
  myDeploy = FindWidget(myGui, "myButton_Deploy");
  myChangeRole = FindWidget(myGui, "myButton_ChangeRole");
  myFaction = FindWidget(myGui, "myButton_Faction");
  myChangeRolePlate = FindWidget(myGui, "myPlate_ChangeRole");
  myFactionPlate = FindWidget(myGui, "myPlate_Faction");
  if (!mySetDropZone || !myDeploy || !myChangeRole || !myFaction || !myChangeRolePlate || !myFactionPlate)
    return false;
  bool locGood = true;
  char locName[64];
  for (int i = 0; i < NUM_TABS; ++i)
  {
    snprintf(locName, sizeof(locName), "myButton_Tab%d", i);
    // The lookup stands left of the && so that it still runs after an earlier failure, and every
    // widget that exists gets its pointer.
    locGood = (myTabs[i] = FindWidget(myGui, locName)) && locGood;
    snprintf(locName, sizeof(locName), "myPlate_Tab%d", i);
    locGood = (myTabPlates[i] = FindWidget(myGui, locName)) && locGood;
  }
  for (int i = 0; i < NUM_BUY_SLOTS; ++i)
  {
    BuySlot& s = myBuySlots[i];
    snprintf(locName, sizeof(locName), "myButton_Buy%d", i);
    locGood = (s.myButton = FindWidget(myGui, locName)) && locGood;
    snprintf(locName, sizeof(locName), "myPlate_Buy%d", i);
    locGood = (s.myPlate = FindWidget(myGui, locName)) && locGood;
    snprintf(locName, sizeof(locName), "myText_AllUnitsPrices%d", i);
    locGood = (s.myPrice = FindWidget(myGui, locName)) && locGood;
    // This name pads its number to three digits, so slot 7 is looked up with 007, unlike the other
    // names here.
    snprintf(locName, sizeof(locName), "myTextLabel_LimitedUnitAmountLeft%03d", i);
    locGood = (s.myAmountLeft = FindWidget(myGui, locName)) && locGood;
  }
  for (int i = 0; i < NUM_CART_SLOTS; ++i)
  {
    CartSlot& s = myCartSlots[i];
    snprintf(locName, sizeof(locName), "myButton_Ordered%d", i);
    locGood = (s.myButton = FindWidget(myGui, locName)) && locGood;
    snprintf(locName, sizeof(locName), "myPlate_Ordered%d", i);
    locGood = (s.myPlate = FindWidget(myGui, locName)) && locGood;
    snprintf(locName, sizeof(locName), "myTextLabel_OrderedUnitCount%d", i);
    locGood = (s.myCount = FindWidget(myGui, locName)) && locGood;
  }
  return locGood;
}

bool ZAVP_ReinforcementHandler::Activate()
{
  // CanShow holds the page back only once it has been set up; the first activation goes through
  // the set-up whatever CanShow says.
  if (!CanShow() && mySetUp)
    return false;
  if (!mySetUp)
  {
    // mySetUp stays false on failure, so the next activation searches again.
    if (!FindWidgets())
      return false;
    if (const char* locEmblem = myLink->GetTeamEmblem(myLink->GetLocalTeam()))
      myFactionPlate->SetPrefab(locEmblem);
    // Runs while mySetUp is still false. SelectTab and RefreshCart therefore also test for a found
    // widget, which lets them fill the page during this call.
    RoleChanged();
    mySetUp = true;
  }
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  // A role without a tab gives a negative index and falls back to tab 0, as FPM mode does.
  // Selecting a tab leaves the cart alone, so an order survives closing and opening the page.
  SelectTab(s.myFPMModeFlag ? 0 : std::max(0, myLink->FindRoleIndex(myLink->GetRole())));
  if (myLink->IsMultiplayer())
  {
    const bool locRoleOff = s.myFPMModeFlag || myLink->IsSpectator();
    myChangeRole->SetStatus(locRoleOff ? 1 : 0);
    myChangeRolePlate->SetAlpha(locRoleOff ? 0.3f : 1.0f);
    const bool locSideOff = s.myClanMatchFlag || s.myTournamentMatchFlag;
    myFaction->SetStatus(locSideOff ? 1 : 0);
    myFactionPlate->SetAlpha(locSideOff ? 0.3f : 1.0f);
    for (int i = 0; i < NUM_TABS; ++i)
    {
      const ZAVO_RoleManager::PlayerRole* r = myLink->GetRoleByIndex(i);
      // Tabs are matched to roles by index, so a single player or FPM role within the tab range is
      // a data error: it is logged and its tab treated as having no role.
      if (r && (r->myIsSinglePlayerRole || r->myIsFPMRole))
      {
        LogRoleError(*r);
        r = nullptr;
      }
      myTabs[i]->SetStatus(r ? 0 : 2);
      myTabPlates[i]->SetStatus(r ? 0 : 2);
      if (r)
        myTabPlates[i]->SetPrefab(r->myUIIcon.GetString());
    }
  }
  else
  {
    myChangeRole->SetStatus(2);
    myFaction->SetStatus(2);
    myChangeRolePlate->SetAlpha(0.3f);
    myFactionPlate->SetAlpha(0.3f);
    for (int i = 0; i < NUM_TABS; ++i)
    {
      myTabs[i]->SetStatus(2);
      myTabPlates[i]->SetStatus(2);
    }
  }
  // The combat page stays under the menu.
  if (IsPageActive(myManager, "Combat"))
    if (KG_Handler* h = myManager->GetHandler(int(KC_Adler32Hash("Combat"))))
      h->Activate();
  return true;
}

bool ZAVP_ReinforcementHandler::Deactivate()
{
  // The UI handler may be null here, and single player leaves its open flag untouched.
  if (myLink->IsMultiplayer() && UI())
    UI()->SetReinforcementsOpen(false);
  if (IsPageActive(myManager, "Combat"))
    if (KG_Handler* h = myManager->GetHandler(int(KC_Adler32Hash("Combat"))))
      h->Activate();
  return true;
}

// A tab without a role falls back to the player's own role, so callers get a role to work with for
// any index.
uint32_t ZAVP_ReinforcementHandler::GetTabRole(int anIndex) const
{
  const ZAVO_RoleManager::PlayerRole* r = myLink->GetRoleByIndex(anIndex);
  return r ? r->myId : myLink->GetRole();
}

// In multiplayer the open tab decides the price, in single player the player's role does. Because
// it reads myCurrentTab, the result changes with the tab.
uint32_t ZAVP_ReinforcementHandler::GetPriceRole() const
{
  return myLink->IsMultiplayer() ? GetTabRole(myCurrentTab) : myLink->GetRole();
}

// Rebuilds myOffered for the tab: fetch the units, sort them, keep the ones on offer and blank the
// rest.
void ZAVP_ReinforcementHandler::SelectTab(int anIndex)
{
  const uint32_t locTabRole = GetTabRole(anIndex);
  KC_GrowingArray<SYCO_UnitType*> locTypes(32, 8);
  myLink->GetUnitTypes(UI() ? UI()->GetLocalTeam() : 0, locTabRole, !myLink->IsMultiplayer(), locTypes);
  std::vector<SYCO_UnitType*> locSorted;
  // The limit of 32 applies before the sorting, so units beyond it are dropped by the link's order
  // and not by their sort value.
  for (int i = 0; i < locTypes.Count() && i < 32; ++i)
    locSorted.push_back(locTypes[i]);
  // A stable sort keeps units of equal value in the link's order, so they don't swap slots from
  // one refresh to the next.
  std::stable_sort(locSorted.begin(), locSorted.end(), [this](const SYCO_UnitType* a, const SYCO_UnitType* b) {
    return myLink->GetSortValue(a) < myLink->GetSortValue(b);
  });
  // Must be set before GetPriceRole, which would otherwise return the role of the previous tab.
  myCurrentTab = anIndex;
  const uint32_t locPriceRole = GetPriceRole();
  int n = 0;
  for (SYCO_UnitType* t : locSorted)
  {
    if (n >= NUM_BUY_SLOTS)
      break;
    const int locType = myLink->GetPriceType(t, locPriceRole);
    // Price types 0 and 1 are offered regardless of stock and type 4 only while stock remains;
    // other types take no slot.
    if (locType == 0 || locType == 1 || (locType == 4 && myLink->GetStock(t) != 0))
      myOffered[n++] = t;
  }
  // Unused slots are cleared, or they would go on selling units of the previous tab.
  for (; n < NUM_BUY_SLOTS; ++n)
    myOffered[n] = nullptr;
  if (mySetUp || myTabs[0])
    for (int i = 0; i < NUM_TABS; ++i)
      if (KG_Button* b = dynamic_cast<KG_Button*>(myTabs[i]))
        b->SetSelected(i == anIndex);
  myDirty = true;
}

void ZAVP_ReinforcementHandler::RoleChanged()
{
  myRole = myLink->GetRole();
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  const int locIndex = std::max(0, myLink->FindRoleIndex(myRole));
  SelectTab(locIndex);
  // Stops at the first missing tab, so the method can also run before the widgets have been found.
  for (int i = 0; i < NUM_TABS && myTabs[i]; ++i)
  {
    const ZAVO_RoleManager::PlayerRole* r = myLink->GetRoleByIndex(i);
    KG_Button* b = dynamic_cast<KG_Button*>(myTabs[i]);
    const bool locCurrent = i == myCurrentTab;
    if (b)
      b->SetPrefab(locCurrent ? "InGame_TabCurrentDefault" : "InGame_TabClosedDefault",
                   locCurrent ? "InGame_TabCurrentMouseOver" : "InGame_TabClosedMouseOver",
                   locCurrent ? "InGame_TabCurrentMouseOver" : "InGame_TabClosedMouseOver");
    if (!r)
      continue;
    if (r->myIsSinglePlayerRole || r->myIsFPMRole)
      LogRoleError(*r);
    // FPM mode has its own tool tip for every tab; otherwise the current tab and the closed ones
    // use different texts.
    const KC_String& locBox =
      s.myFPMModeFlag ? r->myToolTipRefFPM : locCurrent ? r->myToolTipRefActive : r->myToolTipRef;
    myTabs[i]->SetToolTipRef(locBox.GetString());
  }
  if (myChangeRolePlate)
    if (const ZAVO_RoleManager::PlayerRole* r = myLink->FindRole(myRole))
      myChangeRolePlate->SetPrefab(r->myUIChangeRoleIcon.GetString());
  // Prices, permissions and limits are asked per role, so an order made under the old role is
  // dropped.
  Clear();
  myDirty = true;
}

int ZAVP_ReinforcementHandler::GetOrdered(const SYCO_UnitType* aType) const
{
  int locCount = 0;
  for (const CartEntry& e : myCart)
    if (e.myType == aType)
      locCount += e.myCount;
  return locCount;
}

void ZAVP_ReinforcementHandler::RefreshBuySlots()
{
  // Dropping the flag before the set-up loses nothing, because Activate selects a tab and so
  // raises it again.
  myDirty = false;
  if (!mySetUp)
    return;
  const uint32_t locRole = GetPriceRole();
  const int locAP = myLink->GetAP();
  const int locCost = UI() ? UI()->GetReinforcementsCost() : 0;
  for (int i = 0; i < NUM_BUY_SLOTS; ++i)
  {
    BuySlot& s = myBuySlots[i];
    SYCO_UnitType* t = myOffered[i];
    // A slot may still carry the not-allowed colour from its previous unit, so the colour is reset
    // first.
    s.myButton->SetColor(COLOUR_NORMAL);
    if (!t)
    {
      SetState(s.myButton, 1);
      SetState(s.myPlate, 1);
      SetText(s.myPrice, nullptr);
      SetText(s.myAmountLeft, nullptr);
      continue;
    }
    SetState(s.myButton, 0);
    SetState(s.myPlate, 0);
    s.myPlate->SetPrefab(myLink->GetIcon(t));
    const int locPrice = myLink->GetPrice(t, locRole);
    const bool locLimited = myLink->IsLimited(t, locRole);
    // A price of 0 reads as N/A only for unlimited units; a limited unit shows the 0.
    SetText(s.myPrice, locPrice == 0 && !locLimited ? Wide("N/A").GetString() : Number(locPrice).GetString());
    // Units in the cart count as taken: a stock of 5 with 2 ordered shows 3.
    SetText(s.myAmountLeft, locLimited ? Number(myLink->GetStock(t) - GetOrdered(t)).GetString() : nullptr);
    // A unit that isn't allowed is only coloured and keeps its enabled state; HandleEvent refuses
    // to buy it. An allowed one is disabled when one more can't be paid or supplied: with 5000 AP,
    // 4000 in the cart and a price of 1200, the rest would be -200.
    if (!myLink->IsAllowed(t, locRole))
      s.myButton->SetColor(COLOUR_NOT_ALLOWED);
    else if (locAP - locPrice - locCost < 0 || (locLimited && myLink->GetStock(t) < GetOrdered(t) + 1))
    {
      SetState(s.myButton, 1);
      SetState(s.myPlate, 1);
    }
  }
}

// All checks come before the first change, so a false return leaves cost, payload and cart as they
// were. The AP and stock tests match those in RefreshBuySlots and must stay in line with them, or
// an enabled slot could refuse its unit.
bool ZAVP_ReinforcementHandler::Add(SYCO_UnitType* aType)
{
  SYP_UIHandler* locUI = UI();
  if (!aType || !locUI)
    return false;
  const uint32_t locRole = GetPriceRole();
  const int locPrice = myLink->GetPrice(aType, locRole);
  int locEntry = -1;
  for (int i = 0; i < myCartEntries; ++i)
    if (myCart[i].myType == aType && myCart[i].myCount > 0)
      locEntry = i;
  // A new unit needs a free entry of the 32.
  if (locEntry < 0 && myCartEntries >= CART_SIZE)
    return false;
  if (myLink->GetAP() - locUI->GetReinforcementsCost() - locPrice < 0)
    return false;
  if (myLink->IsLimited(aType, locRole) && myLink->GetStock(aType) < GetOrdered(aType) + 1)
    return false;
  // Cost and payload are both updated before the observers are told, so they don't see one without
  // the other.
  locUI->SetReinforcementsCost(locUI->GetReinforcementsCost() + locPrice);
  KC_ASSERT(locUI->GetReinforcementsCost() <= myLink->GetAP());
  locUI->GetPayload().Add(aType);
  locUI->UpdateObservers();
  if (locEntry >= 0)
    ++myCart[locEntry].myCount;
  else
  {
    // RefreshCart keeps used entries at the front, so index myCartEntries is the first free one.
    myCart[myCartEntries].myType = aType;
    myCart[myCartEntries].myCount = 1;
    ++myCartEntries;
  }
  RefreshCart();
  return true;
}

// Takes back a single unit, not the whole entry. When the type isn't in the cart, it returns false
// and changes nothing.
bool ZAVP_ReinforcementHandler::Remove(SYCO_UnitType* aType)
{
  SYP_UIHandler* locUI = UI();
  if (!aType || !locUI)
    return false;
  for (CartEntry& e : myCart)
  {
    if (e.myType != aType || e.myCount < 1)
      continue;
    locUI->SetReinforcementsCost(locUI->GetReinforcementsCost() - myLink->GetPrice(aType, GetPriceRole()));
    KC_GrowingArray<SYCO_UnitType*>& locPayload = locUI->GetPayload();
    // Only the first match leaves the payload, in step with the one unit taken off the cart's
    // count.
    for (int i = 0; i < locPayload.Count(); ++i)
      if (locPayload[i] == aType)
      {
        // The order of the payload is kept.
        for (int j = i; j + 1 < locPayload.Count(); ++j)
          locPayload[j] = locPayload[j + 1];
        locPayload.RemoveAtIndex(locPayload.Count() - 1);
        break;
      }
    locUI->UpdateObservers();
    // An emptied entry leaves a gap that RefreshCart closes. Since that moves entries within
    // myCart, the loop must end here and not continue over the shifted array.
    if (--e.myCount == 0)
      e.myType = nullptr;
    RefreshCart();
    return true;
  }
  return false;
}

// Empties the cart, cost and payload together. Without a UI handler only the cart is emptied.
void ZAVP_ReinforcementHandler::Clear()
{
  for (CartEntry& e : myCart)
    e = CartEntry();
  if (SYP_UIHandler* locUI = UI())
  {
    locUI->SetReinforcementsCost(0);
    locUI->GetPayload().RemoveAll();
    locUI->UpdateObservers();
  }
  RefreshCart();
}

void ZAVP_ReinforcementHandler::RefreshCart()
{
  // Compact: the entries in use move to the front in their order.
  int n = 0;
  for (int i = 0; i < CART_SIZE; ++i)
    if (myCart[i].myType && myCart[i].myCount > 0)
    {
      // The entry is copied before its place is cleared, because with no gap so far n equals i and
      // it goes back where it was. A count of 2, a gap and a count of 1 become 2 and 1 at the
      // front, with n = 2.
      CartEntry e = myCart[i];
      myCart[i] = CartEntry();
      myCart[n++] = e;
    }
    else
      myCart[i] = CartEntry();
  myCartEntries = n;
  // The widgets may not have been found yet, in which case only the cart data is compacted.
  if (mySetUp || myCartSlots[0].myButton)
    for (int i = 0; i < NUM_CART_SLOTS; ++i)
    {
      CartSlot& s = myCartSlots[i];
      // The loop covers the visible slots only; an entry beyond NUM_CART_SLOTS stays part of the
      // order without being shown.
      if (i < n)
      {
        SetState(s.myButton, 0);
        SetState(s.myPlate, 0);
        s.myPlate->SetPrefab(myLink->GetIcon(myCart[i].myType));
        SetText(s.myCount, Number(myCart[i].myCount).GetString());
      }
      else
      {
        SetState(s.myButton, 1);
        SetState(s.myPlate, 1);
        s.myPlate->SetPrefab("");
        SetText(s.myCount, nullptr);
      }
    }
  // The cart affects both the money and the stock left, so the buy slots have to be repainted.
  myDirty = true;
}

void ZAVP_ReinforcementHandler::ShowToolTip(const SYCO_UnitType* aType, int /*aBuySlot*/)
{
  if (!myCursor || !aType)
    return;
  myCursor->ClearToolTip();
  myCursor->SetToolTipLine(0, aType->GetUIName(), false, true);
  myCursor->SetToolTipLine(1, aType->GetToolTipInfo(), false, true);
}

// Returns true on every path, whether or not the event was used. Tabs, buy slots and cart slots
// answer first; the page's other buttons come last and need a press.
bool ZAVP_ReinforcementHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locUI = UI();
  if (!anEvent || !mySetUp)
    return true;
  if (locUI && locUI->IsTangibleUiBusy())
    return true;
  if (locUI)
    locUI->SetHudHasMouse();
  const int locId = anEvent->myWidgetId;
  const uint32_t f = anEvent->myFlags;
  for (int i = 0; i < NUM_TABS; ++i)
    if (locId == myTabs[i]->GetId() && (f & KG_EVENT_BUTTON_PRESSED))
    {
      SelectTab(i);
      return true;
    }
  for (int i = 0; i < NUM_BUY_SLOTS; ++i)
  {
    SYCO_UnitType* t = myOffered[i];
    // An empty buy slot doesn't match, so an event on it falls through the remaining tests.
    if (locId != myBuySlots[i].myButton->GetId() || !t)
      continue;
    if (!myFromShortcut)
      ShowToolTip(t, i);
    // A press buys, if the role allows the unit, and the next higher flag bit removes. With
    // neither, holding cursor button 1 over the slot also removes. Shortcuts skip that last test,
    // so that the mouse can't turn them into a removal.
    if ((f & KG_EVENT_BUTTON_PRESSED) && myLink->IsAllowed(t, GetPriceRole()))
      Add(t);
    else if (f & (KG_EVENT_BUTTON_PRESSED << 1))
      Remove(t);
    else if (!myFromShortcut && myCursor && myCursor->IsButtonDown(1))
      Remove(t);
    return true;
  }
  for (int i = 0; i < NUM_CART_SLOTS; ++i)
    if (locId == myCartSlots[i].myButton->GetId() && i < myCartEntries)
    {
      if (!myFromShortcut)
        ShowToolTip(myCart[i].myType, -1);
      // A numeric comparison, so the press bit or any higher bit removes one unit, while an event
      // with only lower bits just shows the tool tip.
      if (f >= KG_EVENT_BUTTON_PRESSED)
        Remove(myCart[i].myType);
      return true;
    }
  if (!(f & KG_EVENT_BUTTON_PRESSED) || !locUI)
    return true;
  if (locId == myDeploy->GetId())
  {
    if (!locUI->DeployOrder())
      KC_ERROR("SYP_UIHandler::DeployOrder(): returned false. This should never occur here.");
  }
  else if (locId == myFaction->GetId() && !myLink->IsReplayPlaying())
    locUI->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_SELECTTEAM);
  else if (locId == myChangeRole->GetId())
    locUI->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_SELECTROLE);
  else if (locId == mySetDropZone->GetId())
    myLink->OpenDropZoneMap();
  return true;
}

// Sends a made-up event through HandleEvent so that a key press passes the same busy, permission,
// price and stock checks as a click.
void ZAVP_ReinforcementHandler::BuyShortcut(int anIndex, bool aRemoveFlag)
{
  if (!mySetUp || anIndex < 0 || anIndex >= NUM_BUY_SLOTS)
    return;
  KG_Event locEvent(myManager, nullptr);
  locEvent.myWidgetId = myBuySlots[anIndex].myButton->GetId();
  locEvent.myFlags = aRemoveFlag ? (KG_EVENT_BUTTON_PRESSED << 1) : KG_EVENT_BUTTON_PRESSED;
  // Suppresses the tool tip and the cursor button test. It must be cleared after the call, or
  // later mouse events would be treated as shortcuts.
  myFromShortcut = true;
  HandleEvent(&locEvent);
  myFromShortcut = false;
}

void ZAVP_ReinforcementHandler::CycleTab(bool aPreviousFlag)
{
  if (!myLink->IsMultiplayer())
    return;
  // At least 1, so the modulo below never divides by zero even without roles, and at most
  // NUM_TABS.
  const int locCount = std::max(1, std::min<int>(NUM_TABS, myLink->GetRoleCount()));
  // Adding locCount before subtracting keeps the left side from going negative: with 4 tabs, going
  // back from 0 gives 3 % 4 = 3, and going on from 3 gives 0.
  SelectTab(aPreviousFlag ? (myCurrentTab + locCount - 1) % locCount : (myCurrentTab + 1) % locCount);
}

void ZAVP_ReinforcementHandler::SelectTabShortcut(int anIndex)
{
  const int locCount = std::max(1, std::min<int>(NUM_TABS, myLink->GetRoleCount()));
  // An index out of range goes to the nearest tab: with 4 tabs, 9 selects tab 3 and -1 selects tab
  // 0.
  SelectTab(std::max(0, std::min(anIndex, locCount - 1)));
}

bool ZAVP_ReinforcementHandler::Update()
{
  const uint32_t locAP = uint32_t(myLink->GetAP());
  if (locAP != myLastAP)
  {
    // The cart was checked against the higher amount, so a drop in AP empties the order. A rise
    // keeps it and only repaints the slots.
    if (locAP < myLastAP)
      Clear();
    myLastAP = locAP;
    myDirty = true;
  }
  // Changes made by tabs, the cart or AP since the last call are painted once here, however many
  // there were.
  if (myDirty)
    RefreshBuySlots();
  if (!mySetUp)
    return true;
  SYP_UIHandler* locUI = UI();
  // Either the link allows placing a drop zone now, or the UI handler reports one of the three
  // phases in which it may be set.
  const bool locDropZone = myLink->MayPlaceDropZone() ||
                           (locUI && (locUI->IsPreGameDropZone() || locUI->IsMatchModeDropZone() ||
                                      locUI->IsAssaultRound2Pending()));
  mySetDropZone->SetStatus(locDropZone ? 0 : 1);
  // Deploying needs all three: a drop zone that may be set, at least one cart entry and a link
  // that is ready.
  myDeploy->SetStatus(locDropZone && myCartEntries > 0 && myLink->IsDeployReady() ? 0 : 1);
  return true;
}
