/*
 * Keeps the order buttons and the two ability buttons in step with the selected squads and turns
 * clicks on them into calls on the UI handler or the selection. Init reads prefab names and texts,
 * and Activate looks up the widgets; until that succeeds, HandleEvent and Update do nothing. Each
 * Update then collects the squads' orders in Gather, sums up their abilities in SummarizeAbilities
 * and redraws through RefreshOrderButtons and ShowAbilityPanel. A click comes back through
 * HandleEvent, which sends orders to DispatchOrder with the mode last stored in the entry, and
 * abilities to PressAbility.
 */
#include "syp_orderpalettehandler.h"

#include "kg_button.h"
#include "kg_event.h"
#include "kg_manager.h"
#include "kg_gui.h"
#include "kg_progressbar.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syp_cursor.h"
#include "zavp_menulink.h"
#include "zek.h"
#include "syco_unittype.h"
#include "syp_predefinedsquad.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitrelation.h"
#include "syp_unitselection.h"
#include "zavp_abstractability.h"
#include "zavp_root.h"
#include "zavp_specialability.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Activate copies the widgets into myPanel in this order and the enum below indexes them, so a
  // name and its PANEL_ value must move together. The loop there runs to a fixed 12.
  const char* const locPanelWidgets[] = {
    "myPlate_UnitAbility",       "myButton_PrevAbility",          "myButton_NextAbility",
    "myButton_OffensiveAbility", "myPlate_OffensiveAbility",      "myPlate_OffensiveAbilityState",
    "myButton_DefensiveAbility", "myPlate_DefensiveAbility",      "myPlate_DefensiveAbilityState",
    "myProgressBar_OffensiveRechargableReload", "myProgressBar_DefensiveRechargableReload",
    "myButton_ResuplyInfantrySquad"};
  enum
  {
    PANEL_UNIT_PLATE,
    PANEL_PREV,
    PANEL_NEXT,
    PANEL_OFFENSIVE_BUTTON,
    PANEL_OFFENSIVE_PLATE,
    PANEL_OFFENSIVE_STATE,
    PANEL_DEFENSIVE_BUTTON,
    PANEL_DEFENSIVE_PLATE,
    PANEL_DEFENSIVE_STATE,
    PANEL_OFFENSIVE_BAR,
    PANEL_DEFENSIVE_BAR,
    PANEL_RESUPPLY
  };
  // Indexed by entry number like locPrefabNames, and RefreshOrderButtons uses the same number as
  // the order mode. A name out of place would put the wrong tool tip on a button.
  const char* const locInformationBoxes[] = {
    "myInformationBoxes.myPaletteStop",           "myInformationBoxes.myPaletteAttackGround",
    "myInformationBoxes.myPaletteHoldFire",       "myInformationBoxes.myPaletteMove",
    "myInformationBoxes.myPaletteMoveBackwards",  "myInformationBoxes.myPaletteUnloadAll",
    "myInformationBoxes.myPaletteRepair",         "myInformationBoxes.myPaletteStack",
    "myInformationBoxes.myPaletteFollow",         "myInformationBoxes.myPaletteEnterTransport",
    "myInformationBoxes.myPaletteEnterBuilding"};
}

SYP_OrderPaletteHandler* SYP_OrderPaletteHandler::Create(KG_Manager* aManager, const char* aName,
                                                         SYP_UnitSelection* aSelection, const Zek* aGuiData,
                                                         SYP_Cursor* aCursor, SYCO_ControllerOptions* anOptions)
{
  SYP_OrderPaletteHandler* h = new SYP_OrderPaletteHandler(aManager, aName, aSelection);
  h->myGuiData = aGuiData;
  h->myCursor = aCursor;
  h->myControllerOptions = anOptions;
  if (!h->Init())
  {
    delete h;
    return nullptr;
  }
  return h;
}

namespace
{
  const char* const locPrefabNames[SYP_OrderPaletteHandler::NUM_ENTRIES] = {
    "myStopPrefab",   "myAttackGroundPrefab", "myHoldFirePrefab", "myMovePrefab",
    "myMoveBackwardsPrefab", "myUnloadPrefab", "myRepairPrefab", "myWaypointPrefab",
    "myFollowPrefab", "myEnterTransportPrefab", "myEnterBuildingPrefab"};

  const KC_LocChar* locLocText(const Zek* aNode, const char* aPath)
  {
    return aNode && aNode->GetMember(aPath, 0) ? aNode->GetMemberValueLocString(aPath, 0) : nullptr;
  }

  // "%s %.0f": the text, a space and the value rounded to a whole number.
  KC_Str<KC_LocChar> locWithNumber(const KC_Str<KC_LocChar>& aText, float aValue)
  {
    KC_Str<KC_LocChar> locLine(aText);
    char locNumber[32];
    snprintf(locNumber, sizeof(locNumber), " %.0f", aValue);
    locLine += KC_Str<KC_LocChar>(locNumber).GetString();
    return locLine;
  }
}

bool SYP_OrderPaletteHandler::Init(const Zek* aGameData)
{
  // Data passed in comes before the directory's, and the directory is asked only if it exists.
  // With neither, locIcons is null and every text below falls back to empty.
  const Zek* locData = aGameData ? aGameData : SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locIcons = locData ? locData->GetMember("myPlayState.myOrderPaletteIcons", 0) : nullptr;
  auto locText = [locIcons](const char* aName) {
    const char* v = locIcons ? locIcons->GetMemberValue(aName, 0) : nullptr;
    return v ? v : "";
  };
  for (int n = 0; n < NUM_ENTRIES; ++n)
    snprintf(myPrefabs[n], sizeof(myPrefabs[n]), "%s", locText(locPrefabNames[n]));
  // This order fixes the overlay numbers that ShowAbilityKind uses: 0 cooldown, 1 processing, 2
  // pending.
  SetOverlayPrefabs(locText("myAbilityOverlayCooldown"), locText("myAbilityOverlayProcessing"),
                    locText("myAbilityOverlayPending"));
  const KC_LocChar* r = locLocText(locIcons, "myRechargeTime");
  const KC_LocChar* d = locLocText(locIcons, "myDurationTime");
  myRechargeText = r ? r : u"";
  myDurationText = d ? d : u"";
  return true;
}

int SYP_OrderPaletteHandler::GetInfoBoxToolTip(const char* aBox,
                                               KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const
{
  const Zek* locBox = myGuiData && aBox && *aBox ? myGuiData->GetMember(aBox, 0) : nullptr;
  int n = 0;
  for (const char* m : {"myHeadline", "myDescription"})
  {
    const KC_LocChar* v = locLocText(locBox, m);
    if (v && v[0])
      someLinesOut[n++] = v;
  }
  if (locBox && ZAVP_MenuLink::Get().GetBoundKeyText(locBox->GetMemberValue("myShortcutKey", 0), someLinesOut[n]))
    ++n;
  return n;
}

int SYP_OrderPaletteHandler::GetAbilityToolTip(const ZAVP_AbstractAbility& anAbility,
                                               KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const
{
  // Up to five lines can be filled: name, info, key, recharge time and duration.
  // MAX_TOOL_TIP_LINES must therefore be at least 5.
  int n = 0;
  for (const KC_LocChar* v : {anAbility.GetName(), anAbility.GetInfo()})
    if (v && v[0])
      someLinesOut[n++] = v;
  const char* locAction = anAbility.IsDefensive() ? "DEFENSIVE_RECHARGABLE" : "OFFENSIVE_RECHARGABLE";
  if (ZAVP_MenuLink::Get().GetBoundKeyText(locAction, someLinesOut[n]))
    ++n;
  someLinesOut[n++] = locWithNumber(myRechargeText, anAbility.GetRechargeTime());
  if (anAbility.GetProcessingDuration() > 0.0f)
    someLinesOut[n++] = locWithNumber(myDurationText, anAbility.GetProcessingDuration());
  return n;
}

void SYP_OrderPaletteHandler::ShowToolTip(const KC_Str<KC_LocChar> (&someLines)[MAX_TOOL_TIP_LINES], int aCount) const
{
  // With no lines the tip already shown stays. Otherwise it is cleared first, so that a shorter
  // tip does not keep the last lines of a longer one.
  if (!myCursor || aCount <= 0)
    return;
  myCursor->ClearToolTip();
  for (int i = 0; i < aCount; ++i)
    myCursor->SetToolTipLine(unsigned(i), someLines[i].GetString(), false, true);
}

SYP_OrderPaletteHandler::SYP_OrderPaletteHandler(KG_Manager* aManager, const char* aName,
                                                 SYP_UnitSelection* aSelection)
  : KG_Handler(aManager, aName), mySelection(aSelection)
{
}

SYP_OrderPaletteHandler::~SYP_OrderPaletteHandler()
{
  // The selection knows this object as an observer, so it has to be taken off before the object
  // goes. After Deactivate the flag is false and this is skipped.
  if (myObserving && mySelection)
    mySelection->RemoveObserver(this);
}

bool SYP_OrderPaletteHandler::Activate()
{
  if (myActivated)
    return true;
  if (!myGui)
    return false;
  bool locOk = true;
  for (int i = 0; i < 12; ++i)
  {
    myPanel[i] = myGui->GetBaseWidget(locPanelWidgets[i], true);
    locOk = locOk && myPanel[i] != nullptr;
  }
  myOffensiveReload =
    dynamic_cast<KG_ProgressBar*>(myGui->GetBaseWidget("myProgressBar_OffensiveRechargableReload", true));
  myDefensiveReload =
    dynamic_cast<KG_ProgressBar*>(myGui->GetBaseWidget("myProgressBar_DefensiveRechargableReload", true));
  myResupply = myGui->GetBaseWidget("myButton_ResuplyInfantrySquad", true);
  // ShowAbilityPanel and ShowAbilityKind use the panel and bar pointers without a null test and
  // rely on this return, since myActivated is set only past it.
  if (!locOk || !myOffensiveReload || !myDefensiveReload)
    return false;
  char locName[32];
  for (int n = 0; n < NUM_ENTRIES; ++n)
  {
    // Widget names count from 1, so entry 0 is myButton_Order1 with myPlate_Order1. Unlike the
    // panel widgets these may be missing, and later code tests them.
    snprintf(locName, sizeof(locName), "myButton_Order%d", n + 1);
    myEntries[n].myButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, true));
    snprintf(locName, sizeof(locName), "myPlate_Order%d", n + 1);
    myEntries[n].myPlate = myGui->GetBaseWidget(locName, true);
    if (myEntries[n].myPlate && myPrefabs[n][0])
      myEntries[n].myPlate->SetPrefab(myPrefabs[n]);
  }
  myOffensiveReload->SetRange(0, myRangeMax);
  myDefensiveReload->SetRange(0, myRangeMax);
  for (const char* p : {"myButton_PrevAbility", "myButton_NextAbility"})
    myGui->GetBaseWidget(p, true)->SetStatus(1);
  if (mySelection && !myObserving)
  {
    mySelection->AddObserver(this);
    myObserving = true;
  }
  myActivated = true;
  return true;
}

bool SYP_OrderPaletteHandler::Deactivate()
{
  if (myObserving && mySelection)
    mySelection->RemoveObserver(this);
  myObserving = false;
  return true;
}

// The result is true on every path, whether or not the widget was one of these. The tool tips need
// no flag, while an order needs KG_EVENT_VALUE_CHANGED, and an ability, a cycle step or a resupply
// needs KG_EVENT_BUTTON_PRESSED.
bool SYP_OrderPaletteHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (!anEvent || !myActivated || (locUI && locUI->IsTangibleUiBusy()))
    return true;
  if (locUI)
    locUI->SetHudHasMouse();
  const uint32_t f = anEvent->myFlags;
  const int id = anEvent->myWidgetId;
  // The flag one bit above KG_EVENT_BUTTON_PRESSED drops an order while the GUIs are reduced for
  // it, as DispatchOrder does: the mode, the targeting and the input block are undone. There is no
  // return, so the event still reaches the buttons below.
  if (locUI && (f & (KG_EVENT_BUTTON_PRESSED << 1)) && locUI->GetGuisReducedForOrder())
  {
    locUI->SetOrderMode(ORDER_NONE);
    locUI->CancelTargeting();
    if (myManager)
      myManager->UnblockAllGuiInput();
  }
  auto locIs = [id](const KG_Widget* w) { return w && w->GetId() == id; };
  KC_Str<KC_LocChar> locLines[MAX_TOOL_TIP_LINES];
  for (int n = 0; n < NUM_ENTRIES; ++n)
    if (locIs(myEntries[n].myButton))
    {
      myToolTipBox = locInformationBoxes[n];
      ShowToolTip(locLines, GetInfoBoxToolTip(myToolTipBox, locLines));
      if (f & KG_EVENT_VALUE_CHANGED)
        DispatchOrder(myEntries[n].myMode);
      return true;
    }
  if (locIs(myPanel[PANEL_PREV]))
    myToolTipBox = "myInformationBoxes.myAbilityPrev";
  else if (locIs(myPanel[PANEL_NEXT]))
    myToolTipBox = "myInformationBoxes.myAbilityNext";
  else if (locIs(myPanel[PANEL_UNIT_PLATE]))
    myToolTipBox = "myInformationBoxes.myAbilityCurrent";
  else if (locIs(myPanel[PANEL_RESUPPLY]) && (f & KG_EVENT_BUTTON_PRESSED) && locUI)
    locUI->ResupplySquads();
  else if (locIs(myPanel[PANEL_OFFENSIVE_BUTTON]) || locIs(myPanel[PANEL_DEFENSIVE_BUTTON]))
  {
    const bool locOffensive = locIs(myPanel[PANEL_OFFENSIVE_BUTTON]);
    if (const ZAVP_AbstractAbility* a = FindPressedAbility(locOffensive))
      ShowToolTip(locLines, GetAbilityToolTip(*a, locLines));
    if (f & KG_EVENT_BUTTON_PRESSED)
      PressAbility(locOffensive);
    return true;
  }
  // myToolTipBox can still name the box of an earlier widget, so the widget is tested again; a
  // resupply click or an unknown widget shows no tip.
  if (locIs(myPanel[PANEL_PREV]) || locIs(myPanel[PANEL_NEXT]) || locIs(myPanel[PANEL_UNIT_PLATE]))
    ShowToolTip(locLines, GetInfoBoxToolTip(myToolTipBox, locLines));
  // The cycle buttons step the selection's current type backwards or on.
  if ((locIs(myPanel[PANEL_PREV]) || locIs(myPanel[PANEL_NEXT])) && (f & KG_EVENT_BUTTON_PRESSED) && mySelection)
    mySelection->CycleCurrentType(locIs(myPanel[PANEL_NEXT]));
  return true;
}

namespace
{
  // The squad is the local player's own and of the selection's current type.
  bool locIsCurrentOwnSquad(const SYP_PredefinedSquad* aSquad, const SYCO_UnitType* aType, const SYP_Unit*& aLeaderOut)
  {
    // The leader is handed out even when the answer is false: SummarizeAbilities needs it to
    // notice the player's own squads of other types. The separate test of the owner keeps two null
    // infos from counting as a match.
    aLeaderOut = aSquad ? aSquad->GetLeader() : nullptr;
    return aLeaderOut && aLeaderOut->GetOwnerInfo() && aLeaderOut->GetOwnerInfo() == aLeaderOut->GetLocalPlayerInfo() &&
           aSquad->GetUnitType() == aType;
  }
}

// Counts, for each kind, the ability states among the player's own squads of the current type,
// then turns the counts into the All flags. False means that no such squad was found; the outputs
// are reset first, so they hold empty values then.
bool SYP_OrderPaletteHandler::SummarizeAbilities(AbilitySummary& anOffensiveOut, AbilitySummary& aDefensiveOut,
                                                 const char*& aUnitPrefabOut, bool& aSeveralSubGroupsOut) const
{
  anOffensiveOut = AbilitySummary();
  aDefensiveOut = AbilitySummary();
  aUnitPrefabOut = "";
  aSeveralSubGroupsOut = false;
  if (!mySelection)
    return false;
  const SYCO_UnitType* locType = mySelection->GetCurrentType();
  const SYP_UnitSelection::Selection& locSel = mySelection->GetSelection();
  int locSquads = 0;
  int locWith[2] = {0, 0}, locPending[2] = {0, 0}, locRecharging[2] = {0, 0}, locProcessing[2] = {0, 0};
  // The first time seen is taken whatever it is; a minimum against the default of a new summary
  // could stick at that default.
  bool locFirstReady[2] = {true, true}, locFirstEnd[2] = {true, true};
  const SYCO_UnitType* locOtherType = nullptr;
  for (int i = 0; i < locSel.Count(); ++i)
  {
    const SYP_PredefinedSquad* s = locSel.GetSquad(i);
    const SYP_Unit* locLeader = nullptr;
    if (!locIsCurrentOwnSquad(s, locType, locLeader))
    {
      if (locLeader && locLeader->GetOwnerInfo() == locLeader->GetLocalPlayerInfo() && s->GetUnitType() != locType)
        locOtherType = s->GetUnitType();
      continue;
    }
    ++locSquads;
    for (int k = 0; k < 2; ++k)
    {
      const ZAVP_AbstractAbility* a = s->FindAbility(k);
      if (!a)
        continue;
      AbilitySummary& m = k == 0 ? anOffensiveOut : aDefensiveOut;
      ++locWith[k];
      m.myPresent = true;
      const int locState = a->GetState();
      m.myAnyReady = m.myAnyReady || locState == ZAVP_AbstractAbility::STATE_READY;
      locPending[k] += locState == ZAVP_AbstractAbility::STATE_PENDING ? 1 : 0;
      locRecharging[k] += locState == ZAVP_AbstractAbility::STATE_RECHARGING ? 1 : 0;
      if (locState == ZAVP_AbstractAbility::STATE_PROCESSING)
      {
        ++locProcessing[k];
        m.myAnyProcessing = true;
        if (locFirstEnd[k] || a->GetProcessingEndTime() < m.myEarliestProcessingEnd)
          m.myEarliestProcessingEnd = a->GetProcessingEndTime();
        locFirstEnd[k] = false;
      }
      else
      {
        // Ready and pending abilities enter this minimum as well, but ShowAbilityKind reads it
        // only if all are recharging. Two squads ready at 40 and 55 then give 40.
        if (locFirstReady[k] || a->GetRechargeEndTime() < m.myEarliestReady)
          m.myEarliestReady = a->GetRechargeEndTime();
        locFirstReady[k] = false;
      }
      // The last squad seen with the kind gives the look and the times; a
      // fixed recharge stands before the computed one.
      m.myPrefab = a->GetGuiIconPrefab() ? a->GetGuiIconPrefab() : "";
      m.myRechargeTime = a->GetRechargeDuration() > 0.0f ? a->GetRechargeDuration() : a->GetRechargeTime();
      m.myProcessingDuration = a->GetProcessingDuration();
    }
  }
  for (int k = 0; k < 2; ++k)
  {
    AbilitySummary& m = k == 0 ? anOffensiveOut : aDefensiveOut;
    // The All flags compare with the squads that have the ability, not with all squads: of three
    // squads, two with it and both recharging set myAllRecharging. The test for more than 0 keeps
    // 0 == 0 from setting them.
    m.myAllPending = locWith[k] > 0 && locPending[k] == locWith[k];
    m.myAllRecharging = locWith[k] > 0 && locRecharging[k] == locWith[k];
    m.myAllProcessing = locWith[k] > 0 && locProcessing[k] == locWith[k];
  }
  if (locSquads == 0)
    return false;
  aUnitPrefabOut = locType && locType->GetIconWorldPrefab() ? locType->GetIconWorldPrefab() : "";
  aSeveralSubGroupsOut = locOtherType != nullptr;
  return true;
}

// The first own squad of the current type decides alone; the loop never goes on to a second one.
// Null can also mean that one of its members stands in a relation that blocks the ability.
ZAVP_AbstractAbility* SYP_OrderPaletteHandler::FindPressedAbility(bool anOffensiveFlag) const
{
  if (!mySelection)
    return nullptr;
  const SYCO_UnitType* locType = mySelection->GetCurrentType();
  const SYP_UnitSelection::Selection& locSel = mySelection->GetSelection();
  for (int i = 0; i < locSel.Count(); ++i)
  {
    const SYP_Unit* locLeader = nullptr;
    const SYP_PredefinedSquad* s = locSel.GetSquad(i);
    if (!locIsCurrentOwnSquad(s, locType, locLeader))
      continue;
    for (int m = 0; myRelations && m < s->Count(); ++m)
    {
      SYP_Unit* u = s->GetUnit(m);
      if (!u)
        continue;
      // A hit for the member in relation 1 blocks both kinds. One in relation 0 or 2, asked for
      // from the other side, blocks only the offensive kind.
      if (myRelations->GetRelated(1, u, nullptr))
        return nullptr;
      if (anOffensiveFlag && (myRelations->GetRelated(0, nullptr, u) || myRelations->GetRelated(2, nullptr, u)))
        return nullptr;
    }
    return s->FindAbility(anOffensiveFlag ? SYP_PredefinedSquad::ABILITY_OFFENSIVE
                                          : SYP_PredefinedSquad::ABILITY_DEFENSIVE);
  }
  return nullptr;
}

bool SYP_OrderPaletteHandler::PressAbility(bool anOffensiveFlag)
{
  ZAVP_AbstractAbility* a = FindPressedAbility(anOffensiveFlag);
  if (!a || !mySelection)
    return false;
  // Processing is tested first, so a press then cancels instead of starting again. An ability
  // without a target is used at once, while one that needs a target only sets the order mode here.
  if (IsProcessingShown(anOffensiveFlag))
    mySelection->CancelAbility(a->GetId(), false);
  else if (!a->NeedsTarget())
    mySelection->UseAbility(a->GetId(), false);
  else if (SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler)
    locUI->SetOrderMode(anOffensiveFlag ? ORDER_OFFENSIVE_ABILITY : ORDER_DEFENSIVE_ABILITY);
  if (anOffensiveFlag && ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, SYP_UIHandler::CLICKED_SPECIAL_ABILITY);
  return true;
}

void SYP_OrderPaletteHandler::DispatchOrder(int aMode)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (!locUI || aMode == ORDER_NONE)
    return;
  // The named cases act at once or start a mode of their own. The default sets the mode in the UI
  // handler, and the next Gather reads it back to show the button as checked.
  switch (aMode)
  {
    case ORDER_STOP:
      locUI->StopUnits();
      break;
    case ORDER_HOLD_FIRE:
      locUI->CycleBehaviour();
      break;
    case ORDER_UNLOAD:
      locUI->UnloadSelection();
      break;
    case ORDER_ENTER_TRANSPORT:
      locUI->EnterNearbyTransports();
      break;
    case ORDER_DROP_ZONE:
    case ORDER_DROP_ZONE_2:
      locUI->StartOrderMode(ORDER_DROP_ZONE);
      break;
    default:
      locUI->SetOrderMode(aMode);
      locUI->SetGuisReducedForOrder(true);
      break;
  }
}

void SYP_OrderPaletteHandler::SetOverlayPrefabs(const char* aCooldown, const char* aProcessing, const char* aPending)
{
  const char* const locNames[3] = {aCooldown, aProcessing, aPending};
  for (int i = 0; i < 3; ++i)
    snprintf(myOverlays[i], sizeof(myOverlays[i]), "%s", locNames[i] ? locNames[i] : "");
}

void SYP_OrderPaletteHandler::ShowAbilityPanel(bool aSquadsFlag, const char* aUnitPrefab, bool aSeveralSubGroupsFlag,
                                               const AbilitySummary& anOffensive, const AbilitySummary& aDefensive,
                                               int anOrderMode)
{
  if (!myActivated)
    return;
  // These are hidden first and the code below shows again only what applies, so none of them keeps
  // its look from the last call.
  for (int i : {PANEL_OFFENSIVE_BAR, PANEL_DEFENSIVE_BAR, PANEL_OFFENSIVE_PLATE, PANEL_OFFENSIVE_STATE,
                PANEL_DEFENSIVE_PLATE, PANEL_DEFENSIVE_STATE, PANEL_UNIT_PLATE})
    myPanel[i]->SetStatus(2);
  myOffensiveProcessing = false;
  myDefensiveProcessing = false;
  for (int i = 0; i < 2; ++i)
    myShownOverlay[i] = myShownAbility[i] = "";
  myShownUnit = "";
  if (!aSquadsFlag)
  {
    myPanel[PANEL_OFFENSIVE_BUTTON]->SetStatus(1);
    myPanel[PANEL_DEFENSIVE_BUTTON]->SetStatus(1);
    return;
  }
  myShownUnit = aUnitPrefab ? aUnitPrefab : "";
  myPanel[PANEL_UNIT_PLATE]->SetPrefab(myShownUnit);
  myPanel[PANEL_UNIT_PLATE]->SetStatus(0);
  myPanel[PANEL_PREV]->SetStatus(aSeveralSubGroupsFlag ? 0 : 1);
  myPanel[PANEL_NEXT]->SetStatus(aSeveralSubGroupsFlag ? 0 : 1);
  ShowAbilityKind(true, anOffensive, anOrderMode);
  ShowAbilityKind(false, aDefensive, anOrderMode);
}

void SYP_OrderPaletteHandler::ShowAbilityKind(bool anOffensiveFlag, const AbilitySummary& a, int anOrderMode)
{
  KG_Button* locButton =
    dynamic_cast<KG_Button*>(myPanel[anOffensiveFlag ? PANEL_OFFENSIVE_BUTTON : PANEL_DEFENSIVE_BUTTON]);
  KG_Widget* locPlate = myPanel[anOffensiveFlag ? PANEL_OFFENSIVE_PLATE : PANEL_DEFENSIVE_PLATE];
  KG_Widget* locState = myPanel[anOffensiveFlag ? PANEL_OFFENSIVE_STATE : PANEL_DEFENSIVE_STATE];
  KG_ProgressBar* locBar = anOffensiveFlag ? myOffensiveReload : myDefensiveReload;
  KG_Widget* locButtonWidget = myPanel[anOffensiveFlag ? PANEL_OFFENSIVE_BUTTON : PANEL_DEFENSIVE_BUTTON];
  if (!a.myPresent)
  {
    locButtonWidget->SetStatus(1);
    return;
  }
  const float now = KI_Time::ourCurrentTime;
  const int k = anOffensiveFlag ? 0 : 1;
  myShownAbility[k] = a.myPrefab ? a.myPrefab : "";
  locPlate->SetPrefab(myShownAbility[k]);
  locPlate->SetStatus(0);
  const char* locOverlay = "";
  if (a.myAllRecharging)
  {
    locButtonWidget->SetStatus(1);
    locBar->SetValue(GetRechargeProgress(myRangeMax, a.myEarliestReady, a.myRechargeTime, now));
    locBar->SetStatus(0);
    locOverlay = myOverlays[0];
  }
  else if (a.myAllProcessing || (a.myAnyProcessing && !a.myAnyReady))
  {
    locButtonWidget->SetStatus(0);
    (anOffensiveFlag ? myOffensiveProcessing : myDefensiveProcessing) = true;
    locOverlay = myOverlays[1];
    // This bar runs down, while the recharge bar fills: with 4 of 10 seconds left it stands at 40
    // percent. A duration of 0 would divide by zero, so the bar then stays hidden.
    if (a.myEarliestProcessingEnd > now && a.myProcessingDuration > 0.0f)
    {
      locBar->SetValue(int(float(myRangeMax) * (a.myEarliestProcessingEnd - now) / a.myProcessingDuration));
      locBar->SetStatus(0);
    }
  }
  else
  {
    locButtonWidget->SetStatus(0);
    if (locButton)
      locButton->SetSelected(anOrderMode == (anOffensiveFlag ? ORDER_OFFENSIVE_ABILITY : ORDER_DEFENSIVE_ABILITY));
    if (a.myAllPending)
      locOverlay = myOverlays[2];
  }
  myShownOverlay[k] = locOverlay;
  if (*locOverlay)
  {
    locState->SetPrefab(locOverlay);
    locState->SetStatus(0);
  }
}

void SYP_OrderPaletteHandler::Style(Entry& anEntry, bool anOfferedFlag, bool aCheckedFlag)
{
  anEntry.myChecked = aCheckedFlag;
  if (anEntry.myButton)
  {
    anEntry.myButton->SetSelected(aCheckedFlag);
    anEntry.myButton->SetStatus(anOfferedFlag ? 0 : 1);
  }
  if (anEntry.myPlate)
    anEntry.myPlate->SetAlpha(anOfferedFlag ? 1.0f : 0.3f);
}

void SYP_OrderPaletteHandler::ResetOrderButtons()
{
  for (Entry& e : myEntries)
  {
    e.myMode = ORDER_NONE;
    Style(e, false, false);
  }
}

void SYP_OrderPaletteHandler::RefreshOrderButtons(const SquadOrders* someSquads, int aCount, int aCurrentMode)
{
  if (!someSquads || aCount <= 0)
  {
    ResetOrderButtons();
    return;
  }
  for (int n = 0; n < NUM_ENTRIES; ++n)
  {
    Entry& e = myEntries[n];
    e.myMode = n;
    // Bit n of myOrders stands for entry n, and every squad must have it, except for unloading,
    // where one squad is enough. With masks 11 and 3, entries 0 and 1 are offered, but entry 3 is
    // not, as the second squad lacks bit 3.
    bool locOffered = true;
    if (n == ORDER_UNLOAD)
    {
      locOffered = false;
      for (int i = 0; i < aCount; ++i)
        locOffered = locOffered || someSquads[i].myCanUnload;
    }
    else
      for (int i = 0; i < aCount; ++i)
        locOffered = locOffered && (someSquads[i].myOrders & (1u << n)) != 0;
    const bool locChecked = n == aCurrentMode;
    // The button of the current mode stays usable even if a squad lacks the order.
    Style(e, locOffered || locChecked, locChecked);
  }
}

void SYP_OrderPaletteHandler::ShowBuildingOrders(bool aHoldsLocalUnitsFlag)
{
  for (int n = 0; n < NUM_ENTRIES; ++n)
  {
    Entry& e = myEntries[n];
    // These two entries keep their mode even when greyed; the others lose it, so HasOrderMode
    // finds no other order afterwards.
    if (n == ORDER_HOLD_FIRE || n == ORDER_UNLOAD)
    {
      e.myMode = n;
      Style(e, aHoldsLocalUnitsFlag, false);
    }
    else
    {
      e.myMode = ORDER_NONE;
      Style(e, false, false);
    }
  }
}

// With a range of 100, ready at 40, a recharge of 20 and now at 35, 1 - 5 / 20 gives 0.75 and the
// result is 75. Without a recharge time the bar is full, which also avoids a division by zero.
int SYP_OrderPaletteHandler::GetRechargeProgress(int aRangeMax, float aReadyTime, float aRechargeTime, float aNow)
{
  if (aRechargeTime <= 0.0f)
    return aRangeMax;
  float f = 1.0f - (aReadyTime - aNow) / aRechargeTime;
  // A ready time already past would give more than 1, and one further off than the whole recharge
  // less than 0.
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  return int(float(aRangeMax) * f);
}

void SYP_OrderPaletteHandler::ShowRecharge(bool anOffensiveFlag, float aReadyTime, float aRechargeTime)
{
  KG_ProgressBar* locBar = anOffensiveFlag ? myOffensiveReload : myDefensiveReload;
  if (!locBar)
    return;
  locBar->SetValue(GetRechargeProgress(myRangeMax, aReadyTime, aRechargeTime, KI_Time::ourCurrentTime));
  locBar->SetStatus(0);
}

bool SYP_OrderPaletteHandler::CanResupply(int aCombinedType, int aMembers, int aMaxMembers, bool aSquadFlag,
                                          int aUnitCost, int anAP)
{
  if (aCombinedType != 5 || aSquadFlag || aMaxMembers <= 0 || aMembers >= aMaxMembers)
    return false;
  // The division comes first and drops the remainder: a cost of 100 for 8 members gives 12 each,
  // so 3 missing ones cost 36. The cost must stay below anAP, so 36 points are refused and 37
  // pass.
  const int locCost = aUnitCost / aMaxMembers * (aMaxMembers - aMembers);
  return locCost < anAP;
}

void SYP_OrderPaletteHandler::SetResupplyEnabled(bool anEnabledFlag, bool aPausedFlag)
{
  if (myResupply)
    myResupply->SetStatus(aPausedFlag ? 2 : (anEnabledFlag ? 0 : 1));
}

// The number matches the widget names, so entry 0 gives 1; -1 means that no entry with a found
// button has the mode.
int SYP_OrderPaletteHandler::GetOrderButtonNumber(int aMode) const
{
  for (int n = 0; n < NUM_ENTRIES; ++n)
    if (myEntries[n].myButton && myEntries[n].myMode == aMode)
      return n + 1;
  return -1;
}

bool SYP_OrderPaletteHandler::HasOrderMode(int aMode) const
{
  for (const Entry& e : myEntries)
    if (e.myMode == aMode)
      return true;
  return false;
}

void SYP_OrderPaletteHandler::Gather()
{
  SquadOrders locSquads[64];
  int locCount = 0;
  if (mySelection)
  {
    SYP_UnitSelection::Selection& locSel = mySelection->GetSelection();
    // The array bounds the count: squads past the first 64 usable ones have no say in which orders
    // are offered.
    for (int i = 0; i < locSel.Count() && locCount < 64; ++i)
    {
      SYP_PredefinedSquad* locSquad = locSel.GetSquad(i);
      SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
      // A squad without a visible leader is passed over, so it neither offers nor blocks an order.
      // If none remain, RefreshOrderButtons resets the buttons.
      if (!locLeader || !locLeader->IsVisible())
        continue;
      SquadOrders& o = locSquads[locCount++];
      for (int n = 0; n < NUM_ENTRIES; ++n)
        if (locLeader->HasOrder(n))
          o.myOrders |= 1u << n;
    }
  }
  const int locMode = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetOrderMode() : int(ORDER_NONE);
  RefreshOrderButtons(locSquads, locCount, locMode);
}

bool SYP_OrderPaletteHandler::SelectionChanged()
{
  // The order buttons follow a new selection at once; the ability panel waits for the next Update.
  Gather();
  return true;
}

bool SYP_OrderPaletteHandler::Update()
{
  if (!myActivated)
    return true;
  // Gathered on each call, as the order mode can change while the selection stays the same.
  Gather();
  // An open mega map counts as no squads for the ability panel, while the order buttons have
  // already been refreshed from the selection.
  const bool locSquads = mySelection && mySelection->GetSelection().Count() > 0 &&
                         !(ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen());
  const int locMode = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetOrderMode() : int(ORDER_NONE);
  AbilitySummary locOffensive, locDefensive;
  const char* locUnitPrefab = "";
  bool locSeveral = false;
  const bool locOwn = locSquads && SummarizeAbilities(locOffensive, locDefensive, locUnitPrefab, locSeveral);
  ShowAbilityPanel(locOwn, locUnitPrefab, locSeveral, locOffensive, locDefensive, locMode);
  return true;
}
