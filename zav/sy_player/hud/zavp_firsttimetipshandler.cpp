/*
 * Shows short tips to new players in multiplayer, each one once. StartTimers sets when the timed
 * tips fall due, Update picks the first one that is due, and Show writes its text, marks it as
 * seen in the game options and sets when it disappears. The last tip has no timer and waits for
 * enough tactical aid points. Other code reaches the newest handler through the static functions,
 * which do nothing when there is none.
 */
#include "zavp_firsttimetipshandler.h"

#include "kc_debug.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_gameoptions.h"
#include "zavp_menulink.h"
#include "zek.h"

namespace
{
  const char* const locTimeNames[ZAVP_FirstTimeTipsHandler::NUM_TIMED_TIPS] = {"myMoveCameraTime", "myDeployUnitsTime",
                                                                                "myGiveOrderTime"};
  // Indexed by tip, in the same order as the times above, the option flags and the start times;
  // the tip without a time has to come last.
  const char* const locTextNames[ZAVP_FirstTimeTipsHandler::NUM_TIPS] = {"myMoveCameraText", "myDeployUnitsText",
                                                                         "myGiveOrderText", "myDropTAText"};
}

ZAVP_FirstTimeTipsHandler::ZAVP_FirstTimeTipsHandler(KG_Manager* aManager, const char* aPageName,
                                                     const Zek* someGlobalData)
  : KG_Handler(aManager, aPageName),
    myTips(someGlobalData ? someGlobalData->GetMember("myPlayState.myFirstTimeTips", 0) : nullptr)
{
  ourCurrent = this;
}

ZAVP_FirstTimeTipsHandler::~ZAVP_FirstTimeTipsHandler()
{
  // A newer handler may have taken the place already, and then it must stay current.
  if (ourCurrent == this)
    ourCurrent = nullptr;
}

ZAVP_FirstTimeTipsHandler* ZAVP_FirstTimeTipsHandler::ourCurrent = nullptr;

void ZAVP_FirstTimeTipsHandler::StartTimersOnCurrent(int aTip)
{
  if (ourCurrent)
    ourCurrent->StartTimers(aTip);
}

void ZAVP_FirstTimeTipsHandler::ShowOnCurrent(int aTip)
{
  if (ourCurrent)
    ourCurrent->Show(aTip);
}

bool ZAVP_FirstTimeTipsHandler::Activate()
{
  if (myActivated)
    return true;
  if (!myGui)
    return false;
  KG_Widget* locPlate = myGui->GetBaseWidget("myPlate_BG", false);
  KG_TextLabel* locText = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_TipText", false));
  if (!locPlate || !locText)
  {
    KC_ERROR("ZAVP_FirstTimeTipsHandler::Activate(): the page lacks \"myPlate_BG\" or \"myText_TipText\"");
    return false;
  }
  // The members are set only when both widgets exist, so myActivated guarantees that Update can
  // use them unchecked. After a failure the next Activate tries again.
  myPlate = locPlate;
  myText = locText;
  myPlate->SetStatus(2);
  myText->SetStatus(2);
  myDropTAPoints = myTips ? myTips->GetMemberValueInt("myDropTAPoints", 0) : 0;
  myActivated = true;
  return true;
}

float ZAVP_FirstTimeTipsHandler::ReadTime(const char* aName) const
{
  return myTips ? myTips->GetMemberValueFloat(aName, 0) : 0.0f;
}

bool ZAVP_FirstTimeTipsHandler::IsDisabled(int aTip) const
{
  const SYCO_GameOptions* locOptions = ZAVP_MenuLink::Get().GetGameOptions();
  // Without game options each tip counts as disabled. The index is not checked here, so callers
  // must pass one below NUM_TIPS.
  return !locOptions || locOptions->myDisableFirstTimeTipFlags[aTip];
}

void ZAVP_FirstTimeTipsHandler::StartTimers(int aTip)
{
  if (aTip < 0 || aTip >= NUM_TIMED_TIPS || IsDisabled(aTip))
    return;
  // Reaching a step arms its own tip and those of the steps after it.
  for (int i = aTip; i < NUM_TIMED_TIPS; ++i)
    myStartTimes[i] = KI_Time::ourCurrentTime + ReadTime(locTimeNames[i]);
}

void ZAVP_FirstTimeTipsHandler::Show(int aTip)
{
  if (aTip < 0 || aTip >= NUM_TIPS)
    return;
  SYCO_GameOptions* locOptions = ZAVP_MenuLink::Get().GetGameOptions();
  // A tip refused because another is showing is not marked as seen, so it can still come later.
  if (!locOptions || locOptions->myDisableFirstTimeTipFlags[aTip] || locOptions->myDisableHelpTipsFlag || myShowing)
    return;
  const KC_LocChar* locText = myTips ? myTips->GetMemberValueLocString(locTextNames[aTip], 0) : nullptr;
  if (myText)
    myText->SetText(locText ? locText : u"");
  // Each tip appears once.
  locOptions->myDisableFirstTimeTipFlags[aTip] = true;
  myVisibleUntil = KI_Time::ourCurrentTime + ReadTime("myTipVisibleTime");
  myShowing = true;
}

bool ZAVP_FirstTimeTipsHandler::Update()
{
  if (!myActivated || ZAVP_MenuLink::Get().IsSinglePlayer())
    return true;
  if (myShowing)
  {
    // While a tip is up no other is chosen. The call that hides it returns as well, so the next
    // tip comes with the following Update at the earliest.
    const bool locVisible = KI_Time::ourCurrentTime < myVisibleUntil;
    myPlate->SetStatus(locVisible ? 0 : 2);
    myText->SetStatus(locVisible ? 0 : 2);
    if (!locVisible)
      myShowing = false;
    return true;
  }
  // The lowest index wins when several are due; the others keep their start times and follow once
  // this one is gone.
  for (int i = 0; i < NUM_TIPS && !myShowing; ++i)
  {
    if (IsDisabled(i))
      continue;
    if (i < NUM_TIMED_TIPS)
    {
      // A start time of 0 means not armed; without this test it would count as long past due.
      if (myStartTimes[i] == 0.0f || KI_Time::ourCurrentTime < myStartTimes[i])
        continue;
      // Disarmed before Show, so if Show refuses because help tips are off, the tip waits for the
      // next StartTimers.
      myStartTimes[i] = 0.0f;
      Show(i);
    }
    else if (ZAVP_MenuLink::Get().GetTacticalAidPoints() >= myDropTAPoints)
      Show(i);
  }
  // A tip that came up is on the screen this frame.
  if (myShowing)
  {
    myPlate->SetStatus(0);
    myText->SetStatus(0);
  }
  return true;
}
