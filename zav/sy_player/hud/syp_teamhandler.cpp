/*
 * Fills a fixed table of rows with the players on the local player's team and passes a press of a
 * row's button to the match link. Activate finds the widgets and must succeed before Update or
 * HandleEvent touch the rows. Update rebuilds the rows from the link's slots, and HandleEvent
 * relies on the slot number that Update left in each row.
 */
#include "syp_teamhandler.h"

#include "kc_debug.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syp_uihandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_root.h"

#include <cstdio>

using namespace ZAVP_MatchScreen;

SYP_TeamHandler::SYP_TeamHandler(KG_Manager* aManager, const char* aName, SYP_UnitSelection* aSelection)
  : KG_Handler(aManager, aName), mySelection(aSelection), myLink(&ZAVP_MatchScreenLink::ourDefault)
{
}

void SYP_TeamHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  // Null selects the default link, so myLink is never null and the other methods use it unchecked.
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

bool SYP_TeamHandler::Activate()
{
  // Cleared first, so a lookup that fails on a repeated activation also stops Update and
  // HandleEvent from using the rows.
  myFoundFlag = false;
  char locName[32];
  for (int i = 0; i < NUM_ROWS; ++i)
  {
    snprintf(locName, sizeof(locName), "PlayerName%d", i + 1);
    myRows[i].myName = FindWidget(myGui, locName);
    if (!myRows[i].myName)
    {
      KC_ERROR("SYP_TeamHandler::Activate() failed, missing PlayerName textlabel.");
      return false;
    }
    snprintf(locName, sizeof(locName), "GiveUnits%d", i + 1);
    myRows[i].myGive = FindWidget(myGui, locName);
    if (!myRows[i].myGive)
    {
      KC_ERROR("SYP_TeamHandler::Activate() failed, missing GiveUnits button.");
      return false;
    }
  }
  myFoundFlag = true;
  Update();
  return true;
}

bool SYP_TeamHandler::Update()
{
  if (!myFoundFlag)
    return true;
  const int locLocal = myLink->GetLocalSlot();
  ZAVP_MatchScreenLink::Slot locOwn;
  myLink->GetSlot(locLocal, locOwn);
  int n = 0;
  for (int i = 0; i < ZAVP_MatchScreenLink::NUM_SLOTS && n < NUM_ROWS; ++i)
  {
    ZAVP_MatchScreenLink::Slot p;
    if (!myLink->GetSlot(i, p) || !p.myInUse || p.myStatus == 2 || p.myTeam != locOwn.myTeam)
      continue;
    // n advances only for accepted slots, so the rows have no gaps: team mates in slots 1, 4 and 6
    // get rows 0, 1 and 2.
    Row& r = myRows[n++];
    if (KG_TextLabel* l = dynamic_cast<KG_TextLabel*>(r.myName))
      l->SetText(p.myName ? p.myName : u"", p.myColour);
    r.myName->SetStatus(0);
    // Status 0 needs both a selection and another player's row; the local player cannot give
    // squads to himself.
    r.myGive->SetStatus(myLink->HasSelectedSquads() && i != locLocal ? 0 : 1);
    r.mySlot = i;
  }
  for (; n < NUM_ROWS; ++n)
  {
    myRows[n].myName->SetStatus(2);
    myRows[n].myGive->SetStatus(2);
    myRows[n].mySlot = -1;
  }
  return true;
}

bool SYP_TeamHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (!anEvent || !myFoundFlag || (locUI && locUI->IsTangibleUiBusy()))
    return true;
  if (locUI)
    locUI->SetHudHasMouse();
  if (!(anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    return true;
  for (const Row& r : myRows)
    if (r.mySlot >= 0 && anEvent->myWidgetId == r.myGive->GetId())
      myLink->GiveSelectedSquads(r.mySlot);
  return true;
}
