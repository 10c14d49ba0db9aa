/*
 * Lets the user tick one colour box, or none, for the player slot set beforehand. Activate finds
 * the widgets once, writes the title and ticks the box of the slot's present colour; HandleEvent
 * then keeps the ticks exclusive and sends the choice through the link on OK. The link numbers
 * colours from 1 with 0 for none, while the check index starts at 0 with -1 for none, hence the
 * steps of one between them.
 */
#include "zavp_customcolorhandler.h"

#include "kc_debug.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_widget.h"
#include "syp_uihandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_root.h"

#include <cstdio>

using namespace ZAVP_MatchScreen;

ZAVP_CustomColorHandler::ZAVP_CustomColorHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts,
                                                 SYP_Cursor* aCursor)
  : KG_Handler(aManager, aName), myTexts(someTexts), myCursor(aCursor), myLink(&ZAVP_MatchScreenLink::ourDefault)
{
}

// A null link puts the default one back, so myLink is never null and the other methods use it
// unchecked.
void ZAVP_CustomColorHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

bool ZAVP_CustomColorHandler::Activate()
{
  if (!mySetUp)
  {
    bool locGood = true;
    char locName[48];
    for (unsigned u = 0; u < NUM_COLOURS; ++u)
    {
      snprintf(locName, sizeof(locName), "myCheck_ColorPicker00%u", u);
      // The lookup stands before the && so that it runs even after an earlier failure. The names
      // end in 000 to 007.
      locGood = (myChecks[u] = Find<KG_CheckBox>(myGui, locName)) && locGood;
      snprintf(locName, sizeof(locName), "myPlate_Border0%u", u);
      locGood = (myBorders[u] = FindWidget(myGui, locName)) && locGood;
    }
    locGood = (myBackground = FindWidget(myGui, "myPlate_ColorPickerBG")) && locGood;
    locGood = (myHeader = FindWidget(myGui, "myTextLabel_ColorPickerHeader")) && locGood;
    locGood = (myOk = FindWidget(myGui, "myButton_ColorPickerOK")) && locGood;
    locGood = (myCancel = FindWidget(myGui, "myButton_ColorPickerCancel")) && locGood;
    // mySetUp stays false here, so HandleEvent ignores events and the next Activate searches for
    // the widgets again.
    if (!locGood)
      return false;
    for (int u = 0; u < NUM_COLOURS; ++u)
      myBorders[u]->SetColor(myLink->GetCustomColorValue(u + 1));
    mySetUp = true;
  }
  ZAVP_MatchScreenLink::Slot p;
  if (myLink->GetSlot(myPlayerSlot, p))
  {
    KC_Str<KC_LocChar, 0> locHeader;
    const KC_LocChar* locNames[1] = {p.myName ? p.myName : u""};
    const KC_LocChar* locFormat = GetText(myTexts, "myTUIText.mySetCustomColorTitle");
    SYP_UIHandler::FormatDataText(locHeader, locFormat ? locFormat : u"", locNames, 1, nullptr, 0);
    SetText(myHeader, locHeader.GetString());
    const int locNumber = myLink->GetCustomColor(myPlayerSlot);
    myColorPickerCheckIndex = locNumber - 1;
    if (locNumber > 0)
    {
      KC_ASSERT(myColorPickerCheckIndex >= 0 && myColorPickerCheckIndex < NUM_COLOURS);
      if (myColorPickerCheckIndex < NUM_COLOURS)
        myChecks[myColorPickerCheckIndex]->SetChecked(true);
    }
  }
  if (SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler)
  {
    locUI->SetPopupOpen(true);
    locUI->SetMenuClosedThisFrame(false);
  }
  return true;
}

bool ZAVP_CustomColorHandler::Deactivate()
{
  for (KG_CheckBox* c : myChecks)
    if (c)
      c->SetChecked(false);
  if (SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler)
  {
    locUI->SetPopupOpen(false);
    locUI->SetMenuClosedThisFrame(true);
  }
  return true;
}

bool ZAVP_CustomColorHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  // Before a successful Activate the widget pointers used below may be null, so events are dropped
  // until then.
  if (!anEvent || !mySetUp || (locUI && locUI->IsTangibleUiBusy()))
    return true;
  if (locUI)
    locUI->SetHudHasMouse();
  if (!(anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    return true;
  if (anEvent->myWidgetId == myOk->GetId())
  {
    // With no box ticked the index -1 becomes 0, which tells the link that the slot has no custom
    // colour.
    myLink->SetCustomColor(myPlayerSlot, myColorPickerCheckIndex + 1);
    return true;
  }
  for (int u = 0; u < NUM_COLOURS; ++u)
  {
    if (anEvent->myWidgetId != myChecks[u]->GetId())
      continue;
    // With box 2 ticked, a click on box 5 clears 2 and stores 5; another click on 5 unticks it and
    // stores -1.
    if (myColorPickerCheckIndex >= 0 && myColorPickerCheckIndex != u)
      myChecks[myColorPickerCheckIndex]->SetChecked(false);
    myColorPickerCheckIndex = myChecks[u]->IsChecked() ? u : -1;
    return true;
  }
  return true;
}
