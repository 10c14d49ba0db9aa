/*
 * Runs two on-screen clocks from an absolute end time on the KI_Time clock. SetTimer stores that
 * end time and the header, Update works out the seconds left from it on each call, and ClearTimer
 * puts it back to -1, the mark for off. On a load CreateDynamicMember only stores the saved
 * values; Activate, once it has the widgets, hands them to SetTimer.
 */
#include "syp_objectivetimerhandler.h"

#include "kc_debug.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zavp_root.h"

#include <cmath>
#include <cstdio>

template <>
SYCO_PersistentInstanceManager<SYP_ObjectiveTimerHandler>
  SYCO_PersistentInstanceManager<SYP_ObjectiveTimerHandler>::ourInstance("SYP_ObjectiveTimerHandler");

namespace
{
  // Both the writer and the reader of saved timers use this name. CreateDynamicMember refuses a
  // record with another one, so changing it loses the timers in existing saves.
  const char* const locTimerMember = "SYP_ObjectiveTimerHandler::Timer";
}

SYP_ObjectiveTimerHandler::SYP_ObjectiveTimerHandler(uint32_t aKey, KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName), SYCO_Persistent<SYP_ObjectiveTimerHandler>(aKey)
{
  // A damaged save restores neither timer.
  if (!LoadMembersWhole())
    for (Timer& t : myTimers)
    {
      // Both timers are reset, even one whose own record CreateDynamicMember had already accepted.
      t.myEndTime = -1.0f;
      t.myCountUpTotal = 0;
      t.myHeader = u"";
    }
}

SYP_ObjectiveTimerHandler::~SYP_ObjectiveTimerHandler() {}

void SYP_ObjectiveTimerHandler::SetWidgetStatus(Timer& aTimer, int aStatus)
{
  // The pointers are null until Activate finds the widgets, hence the test. This class uses status
  // 0 to show them and 2 to hide them.
  KG_Widget* locWidgets[] = {aTimer.myHeaderLabel, aTimer.myCounterLabel, aTimer.myBackground, aTimer.myClock};
  for (KG_Widget* w : locWidgets)
    if (w)
      w->SetStatus(aStatus);
}

bool SYP_ObjectiveTimerHandler::Activate()
{
  if (myWidgetsFound)
    return true;
  if (!myGui)
    return false;
  char locName[64];
  for (int i = 0; i < NUM_TIMERS; ++i)
  {
    Timer& t = myTimers[i];
    snprintf(locName, sizeof(locName), "myText_TimerHeader%u", (unsigned)i);
    t.myHeaderLabel = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(locName, false));
    snprintf(locName, sizeof(locName), "myText_TimerCounter%u", (unsigned)i);
    t.myCounterLabel = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(locName, false));
    snprintf(locName, sizeof(locName), "myPlate_BG%u", (unsigned)i);
    t.myBackground = myGui->GetBaseWidget(locName, false);
    snprintf(locName, sizeof(locName), "myPlate_Clock%u", (unsigned)i);
    t.myClock = myGui->GetBaseWidget(locName, false);
    if (!t.myHeaderLabel || !t.myCounterLabel || !t.myBackground || !t.myClock)
      return false;
    // A timer restored by a load holds its time left as the end time.
    if (t.myHeader.GetLength() > 0)
    {
      // SetTimer assigns to myHeader, so it gets a copy rather than a pointer into the string it
      // is about to overwrite.
      const KC_Str<KC_LocChar> locHeader = t.myHeader;
      SetTimer(i, locHeader.GetString(), t.myEndTime);
    }
    else
      ClearTimer(i);
  }
  myWidgetsFound = true;
  return true;
}

bool SYP_ObjectiveTimerHandler::SetTimer(int anIndex, const KC_LocChar* aHeader, float aSeconds)
{
  if (anIndex < 0 || anIndex >= NUM_TIMERS)
  {
    KC_ERROR("SYP_ObjectiveTimerHandler::SetTimer(): no timer %d", anIndex);
    return false;
  }
  if (!ZAVP_Root::ourGame || !ZAVP_Root::ourGame->IsSinglePlayer())
    return true;
  Timer& t = myTimers[anIndex];
  static const KC_LocChar locEmpty[1] = {0};
  t.myHeader = aHeader ? aHeader : locEmpty;
  if (t.myHeaderLabel)
    t.myHeaderLabel->SetText(t.myHeader.GetString());
  // The cast drops the fraction: -90.5 gives a total of 90 with the end 90.5 seconds away, while
  // -0.5 gives 0 and so counts down.
  t.myCountUpTotal = aSeconds < 0.0f ? (int)-aSeconds : 0;
  t.myEndTime = KI_Time::ourCurrentTime + std::fabs(aSeconds);
  SetWidgetStatus(t, 0);
  return true;
}

void SYP_ObjectiveTimerHandler::ClearTimer(int anIndex)
{
  if (anIndex < 0 || anIndex >= NUM_TIMERS)
    return;
  SetWidgetStatus(myTimers[anIndex], 2);
  // The header stays stored; only the end time marks the timer as off, and PersistDynamicMembers
  // compares with exactly this value.
  myTimers[anIndex].myEndTime = -1.0f;
}

bool SYP_ObjectiveTimerHandler::Update()
{
  for (int i = 0; i < NUM_TIMERS; ++i)
  {
    Timer& t = myTimers[i];
    if (t.myEndTime < 0.0f)
      continue;
    // Truncation ends the timer once less than a whole second is left: 0.9 becomes 0 and goes to
    // ClearTimer.
    int s = (int)(t.myEndTime - KI_Time::ourCurrentTime);
    if (s > 0)
    {
      // With a total of 90 and 60 seconds left the clock shows 90 - 60 = 30, as 0:30. Counting
      // down, 125 seconds left show as 2:05.
      if (t.myCountUpTotal > 0)
        s = t.myCountUpTotal - s;
      char locText[32];
      snprintf(locText, sizeof(locText), "%d:%02d", s / 60, s % 60);
      KC_Str<KC_LocChar> locWide;
      locWide = locText;
      if (t.myCounterLabel)
        t.myCounterLabel->SetText(locWide.GetString());
    }
    else
      ClearTimer(i);
  }
  return true;
}

bool SYP_ObjectiveTimerHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < NUM_TIMERS; ++i)
  {
    const Timer& t = myTimers[i];
    if (t.myEndTime == -1.0f)
      continue;
    // Keys start at 1, so timer 0 is saved under 1 and CreateDynamicMember takes the 1 off again.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locTimerMember, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("myTimeLeft", t.myEndTime - KI_Time::ourCurrentTime - (float)t.myCountUpTotal);
    const KC_LocChar* locText = t.myHeaderLabel ? t.myHeaderLabel->GetText() : t.myHeader.GetString();
    locMember->AddLocStringParameter("myText", locText ? locText : t.myHeader.GetString());
  }
  return true;
}

bool SYP_ObjectiveTimerHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != locTimerMember)
    return false;
  // A saved record is outside data: its number and both values are checked
  // before anything is taken.
  if (aMember.myKey < 1 || aMember.myKey > NUM_TIMERS)
  {
    KC_ERROR("SYP_ObjectiveTimerHandler::CreateDynamicMember(): no timer %u", aMember.myKey);
    return false;
  }
  const bool locHasTime = aMember.HasParameter("myTimeLeft");
  const bool locHasText = aMember.HasLocStringParameter("myText");
  const float locTimeLeft = locHasTime ? aMember.GetParameterValueFloat("myTimeLeft") : 0.0f;
  // A NaN end time would pass the check for off in Update, as NaN < 0 is false, and then be cast
  // to int, which is undefined.
  if (!locHasTime || !locHasText || !std::isfinite(locTimeLeft))
  {
    KC_ERROR("SYP_ObjectiveTimerHandler::CreateDynamicMember(): saved timer %u lacks its time or text",
             aMember.myKey);
    return false;
  }
  Timer& t = myTimers[aMember.myKey - 1];
  t.myEndTime = locTimeLeft;
  t.myHeader = aMember.GetParameterValueLocString("myText");
  return true;
}
