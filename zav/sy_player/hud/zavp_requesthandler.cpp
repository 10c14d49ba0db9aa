/*
 * Turns clicks in the request menu into requests. Activate looks up the widgets and fills the
 * weapon list once, and HandleEvent ignores events until that has succeeded. A button click then
 * either toggles the weapon list or goes to Issue, which starts a placing in the request container
 * or sends the type at once. HandleEvent only flips the list's flag; Update applies it to the
 * widget.
 */
#include "zavp_requesthandler.h"

#include "kc_debug.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_widget.h"
#include "syco_igame.h"
#include "syp_uihandler.h"
#include "zavo_request.h"
#include "zavp_request.h"
#include "zavp_root.h"

// The index is the request type that HandleEvent passes to Issue, so the order must match the type
// numbers: "myButton_TAs" is entry 12, REQ_TACAID.
const char* const ZAVP_RequestHandler::ourButtonNames[NUM_BUTTONS] = {
  "myButton_Sorry",     "myButton_ThankYou",   "myButton_Attention",     "myButton_ImGoingHere", "myButton_AdvanceHere",
  "myButton_DefendHere", "myButton_CeaseFire", "myButton_Artillery",     "myButton_AntiAir",     "myButton_GroundSupport",
  "myButton_AirSupport", "myButton_Repairs",   "myButton_TAs",           "myButton_WriteToPos",
};

// ---- The base link ------------------------------------------------------------------------------

bool ZAVP_RequestHandler::Link::IsTangibleUiBusy() const
{
  return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsTangibleUiBusy();
}

void ZAVP_RequestHandler::Link::SetHudHasMouse()
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetHudHasMouse();
}

void ZAVP_RequestHandler::Link::SendRequest(int aType)
{
  // At no unit and no point: the type alone.
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SendRequest(ZAVP_Root::ourPlayer, aType, -1, 0.0f, 0.0f, 0, nullptr);
}

// ---- The menu -----------------------------------------------------------------------------------

ZAVP_RequestHandler::ZAVP_RequestHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts,
                                         SYP_Cursor* aCursor)
  : KG_Handler(aManager, aPageName), myTexts(someTexts), myCursor(aCursor)
{
}

ZAVP_RequestHandler::~ZAVP_RequestHandler() = default;

bool ZAVP_RequestHandler::Activate()
{
  // The flag is set only after every widget was found, so a failed activation is tried again in
  // full next time.
  if (!mySetUpFlag)
  {
    KG_Gui* g = myGui ? myGui : (myManager ? myManager->GetGui(myId) : nullptr);
    if (!g)
      return false;
    // Failures are collected rather than returned at once, so one run logs every missing widget.
    bool locGood = true;
    for (int i = 0; i < NUM_BUTTONS; ++i)
    {
      myButtons[i] = g->GetBaseWidget(ourButtonNames[i], true);
      if (!myButtons[i])
      {
        KC_ERROR("Failed to find widget '%s'", ourButtonNames[i]);
        locGood = false;
      }
    }
    myList = dynamic_cast<KG_MultiColumnTextList*>(g->GetBaseWidget("myMultiColumnTextList_TAs", true));
    if (!myList)
    {
      KC_ERROR("Failed to find widget '%s'", "myMultiColumnTextList_TAs");
      locGood = false;
    }
    if (!locGood)
      return false;
    myList->RemoveAllColumns();
    myList->Clear();
    myList->AddColumn(u"", 80.0f, 0, 0, nullptr);
    myList->AddColumn(u"", 20.0f, 0, 0, nullptr);
    const char* locName = nullptr;
    int locId = 0;
    for (int i = 0; myLink->GetSupportWeapon(i, locName, locId); ++i)
    {
      const KC_Str<KC_LocChar> locRow(locName ? locName : "");
      // The weapon id travels as the row's data; HandleEvent reads it back with GetRowData when
      // the row is selected.
      myList->AddRow(locRow, locId, 0xFFFFFFFFu);
    }
    mySetUpFlag = true;
  }
  // Each activation starts with the list hidden, even if it was open before.
  myListShownFlag = false;
  return true;
}

bool ZAVP_RequestHandler::Update()
{
  if (myList)
    myList->SetStatus(myListShownFlag ? 0 : 2);
  return true;
}

void ZAVP_RequestHandler::Issue(int aType)
{
  ZAVP_Request* locRequests = myLink->GetRequests();
  if (ZAVO_Request::IsPersisting(aType))
  {
    if (locRequests)
    {
      // Read before the type is set and put back after, so the weapon HandleEvent has just stored
      // survives whatever SetRequestType does to it.
      const int locSupport = locRequests->GetTacAidSupportWeapon();
      locRequests->SetRequestType(aType);
      if (aType == REQ_TACAID)
        locRequests->SetTacAidSupportWeapon(locSupport);
    }
    myLink->ClearRequestText();
    return;
  }
  myLink->SendRequest(aType);
  if (locRequests)
    locRequests->SetRequestGuiActive(false);
}

bool ZAVP_RequestHandler::HandleEvent(KG_Event* anEvent)
{
  if (!mySetUpFlag || !anEvent)
    return true;
  if (myLink->IsTangibleUiBusy())
    return true;
  myLink->SetHudHasMouse();
  const int locId = anEvent->myWidgetId;
  if (anEvent->myFlags & KG_EVENT_VALUE_CHANGED)
    for (int i = 0; i < NUM_BUTTONS; ++i)
      if (myButtons[i] && locId == myButtons[i]->GetId())
      {
        // This button issues nothing itself; the request follows once a weapon row is selected.
        if (i == REQ_TACAID)
          myListShownFlag = !myListShownFlag;
        else
          Issue(i);
        break;
      }
  if ((anEvent->myFlags & KG_EVENT_SELECTION_CHANGED) && myList && locId == myList->GetId())
  {
    const int locRow = myList->GetSelectedIndex();
    if (locRow >= 0)
    {
      // The weapon must be stored before Issue, which picks it up from the container.
      if (ZAVP_Request* locRequests = myLink->GetRequests())
        locRequests->SetTacAidSupportWeapon(myList->GetRowData(locRow));
      Issue(REQ_TACAID);
    }
  }
  ZAVP_Request* locRequests = myLink->GetRequests();
  // Tests the container's state, not this event, so the page closes whenever a persisting type is
  // current. TYPE_NONE is 14, equal to NUM_TYPES, so the range test keeps it from IsPersisting.
  if (locRequests && locRequests->GetRequestType() < ZAVP_Request::NUM_TYPES &&
      ZAVO_Request::IsPersisting(locRequests->GetRequestType()))
    myManager->DeactivateGui(myId);
  return true;
}
