#include "syp_orderpalettehandler.h"

#include "kg_button.h"
#include "kg_gui.h"
#include "kg_progressbar.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syp_predefinedsquad.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "zavp_root.h"

#include <cstdio>

namespace
{
  const char* const locPanelWidgets[] = {
    "myPlate_UnitAbility",       "myButton_PrevAbility",          "myButton_NextAbility",
    "myButton_OffensiveAbility", "myPlate_OffensiveAbility",      "myPlate_OffensiveAbilityState",
    "myButton_DefensiveAbility", "myPlate_DefensiveAbility",      "myPlate_DefensiveAbilityState",
    "myProgressBar_OffensiveRechargableReload", "myProgressBar_DefensiveRechargableReload",
    "myButton_ResuplyInfantrySquad"};
}

SYP_OrderPaletteHandler* SYP_OrderPaletteHandler::Create(KG_Manager* aManager, const char* aName,
                                                         SYP_UnitSelection* aSelection)
{
  return new SYP_OrderPaletteHandler(aManager, aName, aSelection);
}

SYP_OrderPaletteHandler::SYP_OrderPaletteHandler(KG_Manager* aManager, const char* aName,
                                                 SYP_UnitSelection* aSelection)
  : KG_Handler(aManager, aName), mySelection(aSelection)
{
}

SYP_OrderPaletteHandler::~SYP_OrderPaletteHandler()
{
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
  for (const char* p : locPanelWidgets)
    locOk = locOk && myGui->GetBaseWidget(p, true) != nullptr;
  myOffensiveReload =
    dynamic_cast<KG_ProgressBar*>(myGui->GetBaseWidget("myProgressBar_OffensiveRechargableReload", true));
  myDefensiveReload =
    dynamic_cast<KG_ProgressBar*>(myGui->GetBaseWidget("myProgressBar_DefensiveRechargableReload", true));
  myResupply = myGui->GetBaseWidget("myButton_ResuplyInfantrySquad", true);
  if (!locOk || !myOffensiveReload || !myDefensiveReload)
    return false;
  char locName[32];
  for (int n = 0; n < NUM_ENTRIES; ++n)
  {
    snprintf(locName, sizeof(locName), "myButton_Order%d", n + 1);
    myEntries[n].myButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, true));
    snprintf(locName, sizeof(locName), "myPlate_Order%d", n + 1);
    myEntries[n].myPlate = myGui->GetBaseWidget(locName, true);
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

bool SYP_OrderPaletteHandler::HandleEvent(KG_Event*) { return true; }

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
    Style(e, locOffered || locChecked, locChecked);
  }
}

void SYP_OrderPaletteHandler::ShowBuildingOrders(bool aHoldsLocalUnitsFlag)
{
  for (int n = 0; n < NUM_ENTRIES; ++n)
  {
    Entry& e = myEntries[n];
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

int SYP_OrderPaletteHandler::GetRechargeProgress(int aRangeMax, float aReadyTime, float aRechargeTime, float aNow)
{
  if (aRechargeTime <= 0.0f)
    return aRangeMax;
  float f = 1.0f - (aReadyTime - aNow) / aRechargeTime;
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
  const int locCost = aUnitCost / aMaxMembers * (aMaxMembers - aMembers);
  return locCost < anAP;
}

void SYP_OrderPaletteHandler::SetResupplyEnabled(bool anEnabledFlag, bool aPausedFlag)
{
  if (myResupply)
    myResupply->SetStatus(aPausedFlag ? 2 : (anEnabledFlag ? 0 : 1));
}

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
    for (int i = 0; i < locSel.Count() && locCount < 64; ++i)
    {
      SYP_PredefinedSquad* locSquad = locSel.GetSquad(i);
      SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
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
  Gather();
  return true;
}

bool SYP_OrderPaletteHandler::Update()
{
  if (myActivated)
    Gather();
  return true;
}
