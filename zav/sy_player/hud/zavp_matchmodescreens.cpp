/*
 * Runs two pages ahead of a match: one reports the player as ready and closes itself, the other
 * shows a countdown and closes itself when it reaches zero. Both look their widgets up on each
 * activation and switch off a drop zone of the HUD, if there is a HUD, when they finish. The
 * countdown moves only after StartCountdown, and Update then derives the time left from the global
 * clock instead of summing up frames.
 */
#include "zavp_matchmodescreens.h"

#include "kc_debug.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syp_uihandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>

using namespace ZAVP_MatchScreen;

// An explicit specialisation has to be declared before any use that would instantiate it, so these
// two definitions stand ahead of the constructors.
template <>
SYCO_PersistentInstanceManager<ZAVP_MatchMode_ReadyScreenHandler>
  SYCO_PersistentInstanceManager<ZAVP_MatchMode_ReadyScreenHandler>::ourInstance("ZAVP_MatchMode_ReadyScreenHandler");
template <>
SYCO_PersistentInstanceManager<ZAVP_MatchMode_StartingScreenHandler>
  SYCO_PersistentInstanceManager<ZAVP_MatchMode_StartingScreenHandler>::ourInstance(
    "ZAVP_MatchMode_StartingScreenHandler");

// ---- Ready --------------------------------------------------------------------------------------

ZAVP_MatchMode_ReadyScreenHandler::ZAVP_MatchMode_ReadyScreenHandler(KG_Manager* aManager, const char* aName,
                                                                     uint32_t aKey)
  : KG_Handler(aManager, aName), SYCO_Persistent<ZAVP_MatchMode_ReadyScreenHandler>(aKey),
    myLink(&ZAVP_MatchScreenLink::ourDefault)
{
  // Called in the body, when bases and member initialisers are done, so that no initialiser can
  // overwrite a loaded value.
  LoadMembers();
}

void ZAVP_MatchMode_ReadyScreenHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  // Null selects the default link, so myLink is never null and HandleEvent can use it untested.
  // The pointer is only stored: a link passed in must outlive its use here.
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

bool ZAVP_MatchMode_ReadyScreenHandler::Activate()
{
  myReadyButton = FindWidget(myGui, "myButton_Ready");
  if (!myReadyButton)
  {
    KC_ERROR("%s: Could not find all GUI widgets", __FUNCTION__);
    return false;
  }
  return true;
}

bool ZAVP_MatchMode_ReadyScreenHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myReadyButton || anEvent->myWidgetId != myReadyButton->GetId() ||
      !(anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    return true;
  // If the link refuses, the page stays open and the drop zone stays as it is, so the player can
  // press again.
  if (!myLink->SetPlayerReady())
    return false;
  myManager->DeactivateGui(GetId());
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetMatchModeDropZone(false);
  return true;
}

// ---- Countdown ----------------------------------------------------------------------------------

ZAVP_MatchMode_StartingScreenHandler::ZAVP_MatchMode_StartingScreenHandler(KG_Manager* aManager, const char* aName,
                                                                           const Zek* someTexts, uint32_t aKey)
  : KG_Handler(aManager, aName), SYCO_Persistent<ZAVP_MatchMode_StartingScreenHandler>(aKey), myTexts(someTexts)
{
  LoadMembers();
}

void ZAVP_MatchMode_StartingScreenHandler::ReadSettings(const Zek* someGlobalData)
{
  // A missing member keeps the delay already set instead of replacing it with zero.
  if (someGlobalData && someGlobalData->GetMember("myMatchStartDelayTime", 0))
    myStartDelay = someGlobalData->GetMemberValueFloat("myMatchStartDelayTime", 0);
}

bool ZAVP_MatchMode_StartingScreenHandler::Activate()
{
  myStatusText = FindWidget(myGui, "myText_StatusText");
  myCounter = FindWidget(myGui, "myText_Counter");
  myPlayNow = FindWidget(myGui, "myButton_PlayNow");
  if (!myStatusText || !myCounter || !myPlayNow)
  {
    KC_ERROR("%s: Could not find all GUI widgets", __FUNCTION__);
    return false;
  }
  myPlayNow->SetStatus(2);
  SetText(myStatusText, nullptr);
  SetText(myCounter, nullptr);
  return true;
}

void ZAVP_MatchMode_StartingScreenHandler::StartCountdown(float anElapsed)
{
  myStartedFlag = true;
  // The start is moved back by the time already elapsed: at clock 100 with 4 seconds elapsed it
  // becomes 96, and a delay of 10 leaves 6 seconds.
  myStartTime = KI_Time::ourCurrentTime - anElapsed;
}

float ZAVP_MatchMode_StartingScreenHandler::GetRemainingTime() const
{
  const float e = KI_Time::ourCurrentTime - myStartTime;
  // Returns exactly 0 once the delay is over, which is what lets Update compare with == to detect
  // the end.
  return e >= myStartDelay ? 0.0f : myStartDelay - e;
}

bool ZAVP_MatchMode_StartingScreenHandler::Update()
{
  if (!myStartedFlag || !myCounter)
    return true;
  const float locLeft = GetRemainingTime();
  char locText[16];
  // Cutting off the fraction and adding one counts started seconds: 4.3 shows 5 and 0.2 shows 1.
  // At the end it still shows 1, and the page closes without a 0.
  snprintf(locText, sizeof(locText), "%u", unsigned(locLeft) + 1u);
  SetText(myCounter, Wide(locText).GetString());
  SetText(myStatusText, GetText(myTexts, "myPlayer.myMatchCountdownToStart"));
  if (locLeft == 0.0f)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->SetPreGameDropZone(false);
    myManager->DeactivateGui(GetId());
  }
  return true;
}
