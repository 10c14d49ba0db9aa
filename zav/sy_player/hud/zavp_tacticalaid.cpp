/*
 * Keeps the records of the support weapons a player may call, shows one category of them in the
 * menu's slots, and takes a choice through targeting, payment and recharge. Slots hold indexes
 * into myItems, and the selection is a slot number, so a change of the slots has to drop the
 * selection first. A press runs from HandleEvent through PressItem or SelectLevel to Select and
 * BeginTargeting. UseSupportThing then pays for a placement and either selects the next or ends
 * the use. SupportThingUsed starts the recharge, SupportThingReady makes the weapon available
 * again, and Update paints the widgets from this state.
 */
#include "zavp_tacticalaid.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syco_iplayer.h"
#include "syco_supportthing.h"
#include "syp_combatguihandler.h"
#include "syp_cursor.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "zavo_supportmanager.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zavp_supportmarkercontainer.h"
#include "zek.h"

#include <cstdio>

// Set by Create once Init has succeeded and cleared by the destructor of that same handler.
ZAVP_TacticalAidHandler* ZAVP_TacticalAidHandler::ourInstance = nullptr;

namespace
{
  const uint32_t locPriceColour = 0xFFFFFFFFu;
  const uint32_t locPriceGreyColour = 0xFF7F7F7Fu;
  // The order must match the TEXT_ constants, which index the texts read from these paths.
  const char* const locTextPaths[ZAVP_TacticalAidHandler::NUM_TEXTS] = {
    "myPlayState.myPlayer.myTacticalAidMenu.myPrice",
    "myPlayState.myPlayer.myTacticalAidMenu.myDeploymentTime",
    "myPlayState.myPlayer.myTacticalAidMenu.myRechargeTime",
    "myPlayState.myPlayer.myTacticalAidMenu.myPlacementCount1",
    "myPlayState.myPlayer.myTacticalAidMenu.myPlacementCount2",
    "myPlayState.myPlayer.myTacticalAidMenu.myPlacementCount3",
  };

  // "%s %.0f": the text, a space and the value rounded to a whole number.
  KC_Str<KC_LocChar> locWithNumber(const KC_LocChar* aText, float aValue)
  {
    // A null text leaves just the space and the number.
    KC_Str<KC_LocChar> locLine(aText ? aText : u"");
    char locNumber[32];
    snprintf(locNumber, sizeof(locNumber), " %.0f", aValue);
    locLine += KC_Str<KC_LocChar>(locNumber).GetString();
    return locLine;
  }
}

// The weapon must not be null, since the initialisers read from it. The base price is the cost of
// level 0 for the role given here and does not follow a later change of role.
ZAVP_TacticalAidItem::ZAVP_TacticalAidItem(const SYCO_SupportThing* aWeapon, uint32_t aRole, int aCategory,
                                           float aRechargeEnd)
  : myWeapon(aWeapon)
  , myId(aWeapon->GetId())
  , myIconPrefab(aWeapon->myGuiIconPrefab)
  , myBasePrice(aWeapon->GetCostForRole(aRole, 0))
  , myCategory(aCategory)
  , myRechargeEnd(aRechargeEnd)
{
}

ZAVP_TacticalAidHandler::ZAVP_TacticalAidHandler(KG_Manager* aManager, const char* aName)
  : KG_ShortcutHandler(aManager, aName)
{
  // -1 marks an empty slot. Zero would point at the first record.
  for (int& s : mySlots)
    s = -1;
}

ZAVP_TacticalAidHandler::~ZAVP_TacticalAidHandler()
{
  // The check keeps the pointer to a newer handler when an older one is destroyed after it.
  if (ourInstance == this)
    ourInstance = nullptr;
  for (ZAVP_TacticalAidItem*& t : myItems)
  {
    // The records belong to the handler and end with it.
    delete t;
    t = nullptr;
  }
}

ZAVP_TacticalAidHandler* ZAVP_TacticalAidHandler::Create(KG_Manager* aManager, const char* aName,
                                                         const Zek* aGuiData, SYP_Cursor* aCursor,
                                                         SYCO_ControllerOptions* anOptions)
{
  // The data, cursor and options are set before Init, which already reads the GUI data. The caller
  // gets the new handler to keep, or null after a failure.
  ZAVP_TacticalAidHandler* h = new ZAVP_TacticalAidHandler(aManager, aName);
  h->myGuiData = aGuiData;
  h->myCursor = aCursor;
  h->myControllerOptions = anOptions;
  if (!h->Init())
  {
    delete h;
    return nullptr;
  }
  ourInstance = h;
  return h;
}

bool ZAVP_TacticalAidHandler::Init(const Zek* aGameData)
{
  myToolTips = myGuiData ? myGuiData->GetMember("myToolTips", 0) : nullptr;
  // Data passed in wins over the directory's. With neither, the texts become empty and Init still
  // answers true.
  const Zek* locData = aGameData ? aGameData : SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  for (int t = 0; t < NUM_TEXTS; ++t)
  {
    const KC_LocChar* v =
      locData && locData->GetMember(locTextPaths[t], 0) ? locData->GetMemberValueLocString(locTextPaths[t], 0) : nullptr;
    myTexts[t] = v ? v : u"";
  }
  return true;
}

// Writes the lines without gaps and returns their number, 0 for an empty slot or a level out of
// range. At most six are written: headline, description, keys, price, deployment and recharge. The
// array must have room for them.
int ZAVP_TacticalAidHandler::GetItemToolTip(int aSlot, int aLevel,
                                            KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const
{
  const ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(aSlot));
  if (!t || !t->myWeapon || aLevel < 0 || aLevel >= NUM_LEVELS)
    return 0;
  const SYCO_SupportThing& w = *t->myWeapon;
  int n = 0;
  // "%s - %s": the weapon's name and how many placements the level makes.
  KC_Str<KC_LocChar> locHeadline(w.myGuiName.GetString() ? w.myGuiName.GetString() : u"");
  locHeadline += u" - ";
  // The three placement texts follow one another in the enum, so level 0 takes the first and level
  // 2 the third.
  locHeadline += myTexts[TEXT_PLACEMENT_COUNT_1 + aLevel].GetString();
  someLinesOut[n++] = locHeadline;
  if (w.myGuiDescription.GetString() && w.myGuiDescription.GetString()[0])
    someLinesOut[n++] = w.myGuiDescription.GetString();
  // The keys of the slot's shortcut, when bound.
  char locAction[32];
  // Slots count from 0 and shortcuts from 1, so slot 0 asks for "SHORTCUT_1".
  snprintf(locAction, sizeof(locAction), "SHORTCUT_%d", aSlot + 1);
  // The text is written straight into the next free line. When no key is bound, n stays and the
  // price line takes that place.
  if (ZAVP_MenuLink::Get().GetBoundKeyText(locAction, someLinesOut[n]))
    ++n;
  someLinesOut[n++] = locWithNumber(myTexts[TEXT_PRICE].GetString(), GetLevelPrice(*t, aLevel));
  someLinesOut[n++] = locWithNumber(myTexts[TEXT_DEPLOYMENT_TIME].GetString(), w.myTimeBeforeActivation);
  someLinesOut[n++] = locWithNumber(myTexts[TEXT_RECHARGE_TIME].GetString(), GetRechargeTime(*t));
  return n;
}

void ZAVP_TacticalAidHandler::ShowItemToolTip(int aSlot, int aLevel) const
{
  if (!myCursor)
    return;
  KC_Str<KC_LocChar> locLines[MAX_TOOL_TIP_LINES];
  const int n = GetItemToolTip(aSlot, aLevel, locLines);
  // Returns before the old tool tip is cleared, so an empty slot leaves the cursor's present lines
  // alone.
  if (n == 0)
    return;
  myCursor->ClearToolTip();
  for (int i = 0; i < n; ++i)
    myCursor->SetToolTipLine(unsigned(i), locLines[i].GetString(), false, true);
}

// Brings the records in line with the support manager for the present team and role. Record n
// stands for the manager's weapon n, and a record whose weapon is unchanged and still passes is
// kept with its recharge and availability.
void ZAVP_TacticalAidHandler::BuildItems(bool aKeepCategoryFlag)
{
  const ZAVO_SupportManager* m = ZAVO_SupportManager::GetInstance();
  const float locNow = KI_Time::ourCurrentTime;
  for (int n = 0; n < NUM_ITEMS; ++n)
  {
    const SYCO_SupportThing* w = m ? m->GetSupportThingForTeam(myTeam, n) : nullptr;
    // With aKeepCategoryFlag a weapon must also have myRechargeOnRoleChangeFlag set, otherwise its
    // record is dropped.
    const bool locPasses = w && w->IsAllowedForRole(myRole) && w->GetTeam() == myTeam &&
                           (!aKeepCategoryFlag || w->myRechargeOnRoleChangeFlag);
    ZAVP_TacticalAidItem*& t = myItems[n];
    if (t && (!locPasses || t->myWeapon != w))
    {
      // The selection is tested while the slot still names this record. The loop below wipes that
      // entry, and the record is deleted last.
      if (mySelectedSlot >= 0 && mySlots[mySelectedSlot] == n)
        mySelectedSlot = -1;
      for (int& x : mySlots)
        if (x == n)
          x = -1;
      delete t;
      t = nullptr;
    }
    if (!t && locPasses)
    {
      t = new ZAVP_TacticalAidItem(w, myRole, w->myCategory, 0.0f);
      // Set after construction because GetRechargeTime needs the finished record. A new weapon
      // starts with a full recharge from now.
      t->myRechargeEnd = locNow + GetRechargeTime(*t);
    }
  }
  if (myCategoryCount == 1)
    SetCategory(0);
}

void ZAVP_TacticalAidHandler::Rebuild()
{
  // Clear deletes the records, so the availability is saved by index and put back after the
  // rebuild. Recharge times are not saved: the new records count from now.
  bool locAvailable[NUM_ITEMS];
  for (int n = 0; n < NUM_ITEMS; ++n)
    locAvailable[n] = myItems[n] && myItems[n]->myAvailableFlag;
  Clear();
  if (myGui)
    LookUpWidgets();
  BuildItems(false);
  SetCategory(0);
  for (int n = 0; n < NUM_ITEMS; ++n)
    if (myItems[n])
      myItems[n]->myAvailableFlag = locAvailable[n];
}

float ZAVP_TacticalAidHandler::GetRechargeTime(const ZAVP_TacticalAidItem& anItem) const
{
  return anItem.myWeapon->GetRechargeTime(myRechargeFactor);
}

float ZAVP_TacticalAidHandler::GetLevelCost(const ZAVP_TacticalAidItem& anItem, int aLevel) const
{
  return anItem.myWeapon->GetCostForRole(myRole, aLevel);
}

float ZAVP_TacticalAidHandler::GetLevelPrice(const ZAVP_TacticalAidItem& anItem, int aLevel) const
{
  float locPrice = 0.0f;
  // Level 2 means three placements, so the costs of levels 0, 1 and 2 are added. Costs of 10, 8
  // and 6 give prices of 10, 18 and 24.
  for (int j = 0; j <= aLevel && j < NUM_LEVELS; ++j)
    locPrice += GetLevelCost(anItem, j);
  return locPrice;
}

bool ZAVP_TacticalAidHandler::AddItem(const SYCO_SupportThing* aWeapon, int aCategory)
{
  // Refuses a null weapon, one the role may not use and one already in the records, so an id is
  // not added twice.
  if (!aWeapon || !aWeapon->IsAllowedForRole(myRole) || FindItem(aWeapon->GetId()))
    return false;
  for (ZAVP_TacticalAidItem*& t : myItems)
    if (!t)
    {
      t = new ZAVP_TacticalAidItem(aWeapon, myRole, aCategory, 0.0f);
      t->myRechargeEnd = KI_Time::ourCurrentTime + GetRechargeTime(*t);
      // The slots are filled again, which shows category 0 and drops the selection, whatever
      // category the new weapon has.
      SetCategory(0);
      return true;
    }
  KC_ERROR("ZAVP_TacticalAidHandler::AddItem(): no free record for support weapon %u", aWeapon->GetId());
  return false;
}

void ZAVP_TacticalAidHandler::RemoveItem(uint32_t anId)
{
  for (ZAVP_TacticalAidItem*& t : myItems)
    if (t && t->myId == anId)
    {
      // Compared before the delete, so the selection does not go on pointing at a slot whose
      // record is gone.
      if (mySelectedSlot >= 0 && myItems[mySlots[mySelectedSlot]] == t)
        mySelectedSlot = -1;
      delete t;
      t = nullptr;
    }
  // The slots may still hold the index of the deleted record, so they are filled again.
  SetCategory(0);
}

void ZAVP_TacticalAidHandler::Clear()
{
  // Comes first, because it reads the selected slot and its record, which are wiped below.
  CancelTargeting(true);
  // An open menu closes.
  if (myManager && myGui && myManager->IsGuiActive(myGui->GetId()))
    myManager->DeactivateGui(myGui->GetId());
  for (int& s : mySlots)
    s = -1;
  myShownCount = 0;
  mySelectedSlot = -1;
  for (ZAVP_TacticalAidItem*& t : myItems)
  {
    delete t;
    t = nullptr;
  }
  SetCategory(0);
}

ZAVP_TacticalAidItem* ZAVP_TacticalAidHandler::FindItem(uint32_t anId) const
{
  for (ZAVP_TacticalAidItem* t : myItems)
    if (t && t->myId == anId)
      return t;
  return nullptr;
}

// Looks in the slots now shown, so a weapon of another category gives -1 although FindItem knows
// it.
int ZAVP_TacticalAidHandler::FindSlot(uint32_t anId) const
{
  for (int i = 0; i < myShownCount; ++i)
    if (mySlots[i] >= 0 && myItems[mySlots[i]] && myItems[mySlots[i]]->myId == anId)
      return i;
  return -1;
}

void ZAVP_TacticalAidHandler::SetCategory(int aCategory)
{
  // A category out of range changes nothing, not even the selection.
  if (aCategory < 0 || aCategory > MAX_CATEGORY)
    return;
  // Slot numbers are about to stand for other weapons, so the selection is dropped while the old
  // slots are still valid.
  Select(-1, -1, 0.0f);
  myCategory = aCategory;
  int locShown = 0;
  for (int n = 0; n < NUM_ITEMS; ++n)
  {
    if (!myItems[n] || myItems[n]->myCategory != aCategory)
      continue;
    // A weapon beyond the last slot is logged and left out of the menu, but its record stays.
    if (locShown == NUM_SLOTS)
    {
      KC_ERROR("ZAVP_TacticalAidHandler::SetCategory(): Too many tactical aids in one category");
      continue;
    }
    SetSlotStatus(locShown, 0);
    mySlots[locShown++] = n;
  }
  myShownCount = locShown;
  // The slots left over get status 2 and no record, so nothing of a larger category stays behind.
  for (int i = locShown; i < NUM_SLOTS; ++i)
  {
    SetSlotStatus(i, 2);
    mySlots[i] = -1;
  }
}

bool ZAVP_TacticalAidHandler::IsCategoryShown(int aCategory) const
{
  if (mySinglePlayerFlag)
    return false;
  for (const ZAVP_TacticalAidItem* t : myItems)
    if (t && t->myCategory == aCategory)
      return true;
  return false;
}

bool ZAVP_TacticalAidHandler::IsLevelAffordable(int aSlot, int aLevel) const
{
  const ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(aSlot));
  // Tests the summed price of all placements up to the level, not the cost of that level alone.
  return t && aLevel >= 0 && aLevel < NUM_LEVELS && t->myAvailableFlag && myHonors >= GetLevelPrice(*t, aLevel);
}

float ZAVP_TacticalAidHandler::GetRechargeProgress(int aSlot) const
{
  const ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(aSlot));
  // -1 tells the caller that there is no bar to show, for an empty slot as for an available
  // weapon.
  if (!t || t->myAvailableFlag)
    return -1.0f;
  const float locRecharge = GetRechargeTime(*t);
  // Keeps a recharge time of about zero out of the division below.
  if (locRecharge <= 0.001f)
    return -1.0f;
  // With a recharge of 60 seconds and 45 left, 15 are done and the result is 0.25. Once the time
  // has run out the result stays at 1 until the weapon is marked available.
  float locDone = locRecharge - (t->myRechargeEnd - KI_Time::ourCurrentTime);
  locDone = locDone < 0.0f ? 0.0f : (locDone > locRecharge ? locRecharge : locDone);
  const float locProgress = locDone / locRecharge;
  return locProgress < 0.001f ? 0.001f : (locProgress > 1.0f ? 1.0f : locProgress);
}

int ZAVP_TacticalAidHandler::CountAffordable() const
{
  int locCount = 0;
  for (const ZAVP_TacticalAidItem* t : myItems)
    if (t && t->myAvailableFlag && t->myWeapon->IsAllowedForRole(myRole) &&
        int(GetLevelCost(*t, t->myLevel)) <= int(myHonors))
      ++locCount;
  return locCount;
}

float ZAVP_TacticalAidHandler::GetSelectedPrice() const
{
  const ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(mySelectedSlot));
  return t ? GetLevelPrice(*t, t->myLevel) : 0.0f;
}

// Selects a level of a slot, or deselects when the level is -1 or the slot is empty. Returns 0 and
// changes nothing when the weapon is not available, otherwise 1. anExtra is credit for this test
// alone and is not added to the honors.
int ZAVP_TacticalAidHandler::Select(int aSlot, int aLevel, float anExtra)
{
  ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(aSlot));
  if (t && aLevel != -1)
  {
    const int locRequested = aLevel > NUM_LEVELS - 1 ? NUM_LEVELS - 1 : (aLevel < 0 ? 0 : aLevel);
    int locLevel = locRequested;
    // Goes down from the requested level to the first one that can be paid. With prices of 10, 18
    // and 24 and 20 honors, a request for level 2 ends at level 1.
    for (int j = locRequested; j >= 0; --j)
      if (GetLevelPrice(*t, j) <= myHonors + anExtra)
      {
        locLevel = j;
        break;
      }
    if (!t->myAvailableFlag)
      return 0;
    ZAVP_TacticalAidItem* locOld = GetItem(GetSlotItem(mySelectedSlot));
    // The old level is reset before the new one is set, because both may belong to the same
    // record.
    if (locOld)
      locOld->myLevel = 0;
    mySelectedSlot = aSlot;
    t->myLevel = locLevel;
    return 1;
  }
  ZAVP_TacticalAidItem* locOld = GetItem(GetSlotItem(mySelectedSlot));
  if (locOld)
    locOld->myLevel = 0;
  mySelectedSlot = -1;
  CancelTargeting(false);
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->ClearSupportWeaponMode();
  return 1;
}

bool ZAVP_TacticalAidHandler::SelectLevel(int aSlot, int aLevel)
{
  ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(aSlot));
  if (!t)
    return false;
  // The selected level pressed again deselects.
  const bool locDeselect = aLevel < 0 || (aSlot == mySelectedSlot && t->myLevel == aLevel);
  Select(aSlot, locDeselect ? -1 : aLevel, 0.0f);
  // Remembers where the use starts, since UseSupportThing works out from it which placement is
  // being paid.
  t->myStartLevel = t->myLevel;
  if (mySelectedSlot < 0)
    return false;
  BeginTargeting();
  return true;
}

void ZAVP_TacticalAidHandler::BeginTargeting()
{
  if (mySelectedSlot < 0)
    return;
  myTargetingFlag = true;
  // The HUD takes the targeting over: support-weapon mode, the pages
  // reduced for the order, input only on this page and the minimap.
  if (SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler)
  {
    locUI->SetSupportWeaponMode(true);
    locUI->SetGuisReducedForOrder(true);
  }
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, SYP_UIHandler::TACTICAL_AID_CHOOSEN);
  if (myManager)
  {
    // Everything is blocked first and the two pages are opened again after it. The other way round
    // they would be blocked as well.
    myManager->BlockAllGuiInput();
    if (myGui)
      myManager->UnblockGuiInput(myGui->GetId());
    myManager->UnblockGuiInput(int(KC_Adler32Hash("MiniMap")));
  }
}

void ZAVP_TacticalAidHandler::EndUse(ZAVP_TacticalAidItem& anItem)
{
  anItem.myAvailableFlag = false;
  // The recharge runs from this moment and not from the choice in the menu.
  anItem.myRechargeEnd = KI_Time::ourCurrentTime + GetRechargeTime(anItem);
}

void ZAVP_TacticalAidHandler::CancelTargeting(bool aResetOrderModeFlag)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  // The input is unblocked in this branch alone, so it depends on the reduced state that
  // BeginTargeting set. A call with false leaves the HUD's order mode and the input block as they
  // are.
  if (aResetOrderModeFlag && locUI && locUI->GetGuisReducedForOrder())
  {
    locUI->SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
    locUI->CancelTargeting();
    if (myManager)
      myManager->UnblockAllGuiInput();
  }
  myTargetingFlag = false;
  ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(mySelectedSlot));
  if (!t)
    return;
  // Cleared after the record was fetched, since the lookup goes through it.
  mySelectedSlot = -1;
  // Leaving a use with placements already made ends it, and the recharge begins. A weapon that was
  // chosen but not yet placed stays available.
  if (t->myAvailableFlag && t->myInUseFlag)
    EndUse(*t);
  t->myLevel = 0;
  t->myInUseFlag = false;
}

// Handles one placement. myLevel counts the placements still to come after it, and myStartLevel is
// the level the use began with.
void ZAVP_TacticalAidHandler::UseSupportThing(uint32_t anId, const KC_Vector3f& aPoint, const KC_Vector3f& aDirection)
{
  ZAVP_TacticalAidItem* t = FindItem(anId);
  if (!t)
    return;
  // The placement shows as the local player's pending marker until the
  // game answers; it faces back along the aimed direction.
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (ZAVP_SupportMarkerContainer* m = locUI ? locUI->GetSupportMarkers() : nullptr)
    m->PlacePendingMarker(t->myWeapon, ZAVP_Root::ourPlayer ? int(ZAVP_Root::ourPlayer->GetSlot()) : 0, aPoint,
                          aDirection * -1.0f);
  myPendingMarkerFlag = true;
  const int locSlot = FindSlot(anId);
  if (locSlot < 0)
    return;
  const int locLevel = t->myLevel;
  const int locStart = t->myStartLevel;
  if (locLevel > 0)
  {
    // More placements follow: the one made is paid, and the next selection
    // may count on what the cheaper levels save against the first.
    t->myInUseFlag = true;
    // The difference is the number of placements made before this one. A start at level 2 pays
    // cost 0, then cost 1, and the last placement below pays cost 2, which adds up to the price of
    // level 2.
    myHonors -= GetLevelCost(*t, locStart - locLevel);
    if (myHonors < 0.0f)
      myHonors = 0.0f;
    float locExtra = 0.0f;
    // Select tests the full price from level 0, but the remaining placements cost less. With costs
    // 10, 8, 6 and 24 honors, 14 are left after the first. Level 1 has a price of 18, and the
    // largest saving, 4, just lets it pass.
    for (int k = 1; k <= locStart; ++k)
    {
      const float locSaving = GetLevelCost(*t, 0) - GetLevelCost(*t, k);
      if (locSaving > locExtra)
        locExtra = locSaving;
    }
    Select(locSlot, locLevel - 1, locExtra);
    // The targeting starts again for the next placement of the same use.
    BeginTargeting();
    return;
  }
  t->myInUseFlag = false;
  // The last placement pays the cost of the start level. For a single placement that is cost 0.
  myHonors -= GetLevelCost(*t, locStart);
  if (myHonors < 0.0f)
    myHonors = 0.0f;
  t->myStartLevel = 0;
  // Cleared before CancelTargeting, which therefore does not start the recharge. SupportThingUsed
  // does that when the game confirms.
  t->myAvailableFlag = false;
  CancelTargeting(true);
}

void ZAVP_TacticalAidHandler::SupportThingUsed(uint32_t anId)
{
  // The game has answered, so the provisional marker goes and HandleEvent takes presses on the
  // slots again.
  RemovePendingMarker();
  myPendingMarkerFlag = false;
  // While a slot is selected the use goes on with its next placement.
  if (mySelectedSlot >= 0)
    return;
  if (ZAVP_TacticalAidItem* t = FindItem(anId))
  {
    EndUse(*t);
    t->myLevel = 0;
    t->myInUseFlag = false;
  }
  CancelTargeting(false);
}

void ZAVP_TacticalAidHandler::SupportThingReady(uint32_t anId)
{
  if (ZAVP_TacticalAidItem* t = FindItem(anId))
  {
    t->myAvailableFlag = true;
    t->myInUseFlag = false;
  }
}

void ZAVP_TacticalAidHandler::SupportThingNotUsed(uint32_t anId)
{
  RemovePendingMarker();
  myPendingMarkerFlag = false;
  // A refused use makes the weapon available at once, without a recharge.
  SupportThingReady(anId);
}

void ZAVP_TacticalAidHandler::DelayRecharges(float aSeconds)
{
  for (ZAVP_TacticalAidItem* t : myItems)
    if (t)
      t->myRechargeEnd += aSeconds;
}

void ZAVP_TacticalAidHandler::SetRechargeEnd(uint32_t anId, float aTime)
{
  if (ZAVP_TacticalAidItem* t = FindItem(anId))
    t->myRechargeEnd = aTime;
}

void ZAVP_TacticalAidHandler::RemovePendingMarker()
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (ZAVP_SupportMarkerContainer* m = locUI ? locUI->GetSupportMarkers() : nullptr)
    m->RemovePendingMarker();
}

bool ZAVP_TacticalAidHandler::IsSinglePlayerMatch() const
{
  return mySinglePlayerFlag || (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer());
}

void ZAVP_TacticalAidHandler::LookUpWidgets()
{
  if (!myGui)
    return;
  char locName[64];
  for (int c = 0; c < NUM_CATEGORIES; ++c)
  {
    // Names are built from the indexes: slot 2 with level 1 gives "myButton_TA2_1". A widget the
    // page lacks is stored as null, and the methods that use it test for that.
    snprintf(locName, sizeof(locName), "myButton_Category%d", c);
    myCategoryButtons[c] = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, false));
    snprintf(locName, sizeof(locName), "myPlate_Category%d", c);
    myCategoryPlates[c] = myGui->GetBaseWidget(locName, false);
  }
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    SlotWidgets& w = mySlotWidgets[i];
    snprintf(locName, sizeof(locName), "myPlate_ButtonBG%d", i);
    w.myBackground = myGui->GetBaseWidget(locName, false);
    snprintf(locName, sizeof(locName), "myButton_TA%d", i);
    w.myItemButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, false));
    snprintf(locName, sizeof(locName), "myPlate_TA%d", i);
    w.myItemPlate = myGui->GetBaseWidget(locName, false);
    snprintf(locName, sizeof(locName), "myProgress_TA%d", i);
    w.myRechargeBar = dynamic_cast<KG_ProgressBar*>(myGui->GetBaseWidget(locName, false));
    for (int j = 0; j < NUM_LEVELS; ++j)
    {
      snprintf(locName, sizeof(locName), "myButton_TA%d_%d", i, j);
      w.myLevelButtons[j] = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, false));
      snprintf(locName, sizeof(locName), "myText_TA%d_%d", i, j);
      w.myPriceLabels[j] = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(locName, false));
    }
  }
  myCategoryCount = NUM_CATEGORIES;
  // Set even if some widgets are absent. HandleEvent and Update do nothing before it.
  myWidgetsFound = true;
}

void ZAVP_TacticalAidHandler::SetSlotStatus(int aSlot, int aStatus)
{
  SlotWidgets& w = mySlotWidgets[aSlot];
  KG_Widget* locWidgets[] = {w.myBackground, w.myItemButton, w.myItemPlate, w.myRechargeBar};
  for (KG_Widget* x : locWidgets)
    if (x)
      x->SetStatus(aStatus);
  for (int j = 0; j < NUM_LEVELS; ++j)
  {
    if (w.myLevelButtons[j])
      w.myLevelButtons[j]->SetStatus(aStatus);
    if (w.myPriceLabels[j])
      w.myPriceLabels[j]->SetStatus(aStatus);
  }
}

bool ZAVP_TacticalAidHandler::CanShow() const
{
  // The menu stays closed during a replay, for a spectator, in a pause, during direct fire and
  // while a team or role is being picked. A missing combat handler also counts as a refusal.
  if (ZAVP_MenuLink::Get().IsReplayPlaying())
    return false;
  if (ZAVP_Root::ourPlayer && ZAVP_Root::ourPlayer->IsSpectator())
    return false;
  if (SYP_UIHandler::ourServices.myIsPaused && SYP_UIHandler::ourServices.myIsPaused())
    return false;
  const SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::GetInstance();
  if (!locCombat || locCombat->GetCoreSystemState(2) != 0)
    return false;
  const SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (locUI && locUI->GetTangibleUI() && locUI->GetTangibleUI()->GetDirectFireState() != 0)
    return false;
  // Without a manager there are no pages to ask about, and this test passes.
  return !myManager || (!myManager->IsGuiActive(int(KC_Adler32Hash("SelectTeam"))) &&
                        !myManager->IsGuiActive(int(KC_Adler32Hash("SelectRole"))));
}

bool ZAVP_TacticalAidHandler::Activate()
{
  if (!CanShow())
    return false;
  if (!myWidgetsFound)
  {
    LookUpWidgets();
    // Follows the lookup so that the slot statuses reach the widgets just found.
    SetCategory(0);
  }
  Select(-1, -1, 0.0f);
  myTargetingFlag = false;
  CancelTargeting(false);
  // Paints prices, states and bars at once, so the page does not open with old values.
  Update();
  return true;
}

bool ZAVP_TacticalAidHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myWidgetsFound)
    return false;
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  // Returns false here, so the event is left to others while the tangible UI is busy.
  if (locUI && locUI->IsTangibleUiBusy())
    return false;
  if (locUI)
    locUI->SetHudHasMouse();
  const uint32_t f = anEvent->myFlags;
  const int id = anEvent->myWidgetId;
  const bool locLeft = (f & KG_EVENT_BUTTON_PRESSED) != 0;
  const bool locRight = (f & (KG_EVENT_BUTTON_PRESSED << 1)) != 0;
  auto locIs = [id](const KG_Widget* w) { return w && w->GetId() == id; };
  // While a placement waits for the game's answer the slots do not react, but the category buttons
  // below still do.
  if (!myPendingMarkerFlag)
    for (int i = 0; i < myShownCount && i < NUM_SLOTS; ++i)
    {
      ZAVP_TacticalAidItem* t = GetItem(mySlots[i]);
      if (!t)
        continue;
      const SlotWidgets& w = mySlotWidgets[i];
      if (locIs(w.myItemButton))
      {
        // An event without a button press shows the tool tip for the weapon's present level.
        if (!locLeft && !locRight)
        {
          myToolTipSlot = i;
          myToolTipLevel = t->myLevel;
          ShowItemToolTip(i, t->myLevel);
        }
        else if (locLeft || i == mySelectedSlot)
          PressItem(i, !locLeft);
        return true;
      }
      for (int j = 0; j < NUM_LEVELS; ++j)
        if (locIs(w.myLevelButtons[j]))
        {
          // A level button shows its tool tip on a press as well as on hovering. Only the left
          // button selects.
          myToolTipSlot = i;
          myToolTipLevel = j;
          ShowItemToolTip(i, j);
          if (locLeft)
            SelectLevel(i, j);
          return true;
        }
    }
  for (int c = 0; c < NUM_CATEGORIES; ++c)
    if (locIs(myCategoryButtons[c]) && locLeft)
    {
      SetCategory(c);
      return true;
    }
  return false;
}

// The first press selects level 0, a further left press adds a placement and a right press takes
// one away. Select limits the result to the top level and to what can be paid.
bool ZAVP_TacticalAidHandler::PressItem(int aSlot, bool anAlternateFlag)
{
  ZAVP_TacticalAidItem* t = GetItem(GetSlotItem(aSlot));
  if (!t || !t->myAvailableFlag)
    return false;
  if (aSlot == mySelectedSlot)
    Select(aSlot, t->myLevel + (anAlternateFlag ? -1 : 1) < 0 ? 0 : t->myLevel + (anAlternateFlag ? -1 : 1), 0.0f);
  else if (!anAlternateFlag)
    Select(aSlot, 0, 0.0f);
  t->myStartLevel = t->myLevel;
  if (mySelectedSlot != aSlot)
    return false;
  BeginTargeting();
  return true;
}

void ZAVP_TacticalAidHandler::OnShortcutCycle(bool aBackwardsFlag)
{
  const int n = myCategoryCount > 0 ? myCategoryCount : 1;
  // Adding n - 1 steps back without a negative remainder: with three categories, going back from 0
  // gives (0 + 2) % 3 = 2. n is at least 1, which keeps the remainder defined.
  SetCategory((myCategory + (aBackwardsFlag ? n - 1 : 1)) % n);
}

void ZAVP_TacticalAidHandler::OnShortcutSelect(int anIndex)
{
  const int n = myCategoryCount > 0 ? myCategoryCount : 1;
  const int c = anIndex < 0 ? 0 : (anIndex >= n ? n - 1 : anIndex);
  // The shown category is not set again, since that would drop the selection.
  if (c != myCategory)
    SetCategory(c);
}

bool ZAVP_TacticalAidHandler::Update()
{
  if (!myWidgetsFound)
    return true;
  const bool locSingle = IsSinglePlayerMatch();
  for (int c = 0; c < NUM_CATEGORIES; ++c)
  {
    if (myCategoryButtons[c])
      myCategoryButtons[c]->SetSelected(c == myCategory);
    // -1 means the widgets keep the status they have. It applies to a category without weapons
    // outside single-player, where status 2 is set instead.
    const int locStatus = locSingle ? 2 : (IsCategoryShown(c) ? 0 : -1);
    if (locStatus < 0)
      continue;
    if (myCategoryButtons[c])
      myCategoryButtons[c]->SetStatus(locStatus);
    if (myCategoryPlates[c])
      myCategoryPlates[c]->SetStatus(locStatus);
  }
  for (int i = 0; i < myShownCount; ++i)
  {
    const ZAVP_TacticalAidItem* t = GetItem(mySlots[i]);
    if (!t)
      continue;
    SlotWidgets& w = mySlotWidgets[i];
    for (int j = 0; j < NUM_LEVELS; ++j)
    {
      const float locPrice = GetLevelPrice(*t, j);
      const bool locAffordable = IsLevelAffordable(i, j);
      // The icon and the main button stand for the whole slot and follow level 0, the cheapest
      // choice.
      if (j == 0)
      {
        if (w.myItemPlate)
        {
          if (t->myIconPrefab)
            w.myItemPlate->SetPrefab(t->myIconPrefab);
          w.myItemPlate->SetAlpha(locAffordable ? 1.0f : 0.3f);
        }
        if (w.myItemButton)
        {
          w.myItemButton->SetState(locAffordable ? KG_Button::STATE_UP : KG_Button::STATE_DISABLED);
          w.myItemButton->SetSelected(locAffordable && i == mySelectedSlot);
          if (!locAffordable)
            w.myItemButton->SetDisabledTint(0xFFFFFFFFu);
        }
      }
      if (w.myLevelButtons[j])
      {
        w.myLevelButtons[j]->SetState(locAffordable ? KG_Button::STATE_UP : KG_Button::STATE_DISABLED);
        // Buttons up to the chosen level light up together: level 1 marks buttons 0 and 1.
        w.myLevelButtons[j]->SetSelected(locAffordable && i == mySelectedSlot && t->myLevel >= j);
      }
      if (w.myPriceLabels[j])
      {
        char locText[32];
        snprintf(locText, sizeof(locText), "%.0f", locPrice);
        KC_Str<KC_LocChar> locWide;
        locWide = locText;
        w.myPriceLabels[j]->SetText(locWide.GetString(), locAffordable ? locPriceColour : locPriceGreyColour);
      }
    }
    if (w.myRechargeBar)
    {
      const float locProgress = GetRechargeProgress(i);
      // A negative progress means no recharge is shown. Otherwise the bar takes whole percents,
      // 0.25 becoming 25.
      if (locProgress < 0.0f)
        w.myRechargeBar->SetStatus(2);
      else
      {
        w.myRechargeBar->SetStatus(0);
        w.myRechargeBar->SetRange(0, 100);
        w.myRechargeBar->SetValue(int(locProgress * 100.0f));
      }
    }
  }
  return true;
}

bool ZAVP_TacticalAidHandler::StartUsingSupportThing(uint32_t anId)
{
  ZAVP_TacticalAidItem* t = FindItem(anId);
  if (!t)
  {
    KC_ERROR("Support weapon id %u not found", anId);
    return false;
  }
  // Tests the cost of one placement, as the use starts at level 0.
  if (!t->myWeapon->IsAllowedForRole(myRole) || !t->myAvailableFlag || GetLevelCost(*t, 0) > myHonors)
    return false;
  // The page is opened before anything is selected, because Activate clears the selection.
  if (myManager && !myManager->IsGuiActive(GetId()))
    myManager->ActivateGui(GetId(), KG_NOTAGUI);
  // FindSlot sees the shown category alone, so the weapon's own category has to be set first.
  SetCategory(t->myCategory);
  t->myLevel = 0;
  const int locSlot = FindSlot(anId);
  if (locSlot >= 0)
  {
    Select(locSlot, 0, 0.0f);
    t->myStartLevel = 0;
    BeginTargeting();
  }
  return true;
}
