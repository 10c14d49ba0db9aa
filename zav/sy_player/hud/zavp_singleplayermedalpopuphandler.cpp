/*
 * Shows one medal's picture, name and description in a pop-up page. ShowMedal is the way in: it
 * finds the page's handler in the manager, hands it the medal, opens the page if needed and has
 * Refresh draw it. Refresh works only on an active page whose widgets Activate has found, so a
 * medal can be set before the page opens.
 */
#include "zavp_singleplayermedalpopuphandler.h"

#include "kc_debug.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kc_stringutils.h"
#include "kg_widget.h"
#include "zavo_medal.h"

ZAVP_SinglePlayerMedalPopupHandler::ZAVP_SinglePlayerMedalPopupHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName)
{
}

ZAVP_SinglePlayerMedalPopupHandler::~ZAVP_SinglePlayerMedalPopupHandler() {}

bool ZAVP_SinglePlayerMedalPopupHandler::Activate()
{
  if (!myGui)
    return false;
  myClose = myGui->GetBaseWidget("myButton_Close", false);
  myPicture = myGui->GetBaseWidget("myPlate_Medal", false);
  myName = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_MedalName", false));
  myInfo = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_MedalInfo", false));
  if (!myClose || !myPicture || !myName || !myInfo)
  {
    KC_ERROR("ZAVP_SinglePlayerMedalPopupHandler::Activate(): the page lacks one of its four widgets");
    return false;
  }
  Refresh();
  return true;
}

void ZAVP_SinglePlayerMedalPopupHandler::Refresh()
{
  if (!myGui || !myGui->IsActive() || !myName)
    return;
  // No medal empties all three widgets, so nothing of the medal shown before remains.
  if (!myMedal)
  {
    myPicture->ClearBitmap();
    myName->SetText(u"");
    myInfo->SetText(u"");
    return;
  }
  // A medal without an image path must clear the picture, or the previous medal's image would stay
  // beside the new name.
  if (myMedal->myImage.GetLength() > 0)
    myPicture->SetBitmap(myMedal->myImage.GetString());
  else
    myPicture->ClearBitmap();
  myName->SetText(myMedal->myName.GetString());
  myInfo->SetText(myMedal->myDescription.GetString());
}

bool ZAVP_SinglePlayerMedalPopupHandler::HandleEvent(KG_Event* anEvent)
{
  if (anEvent && myClose && anEvent->myWidgetId == myClose->GetId() && (anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    myManager->DeactivateGui(GetId());
  return true;
}

bool ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(KG_Manager* aManager, const ZAVO_Medal* aMedal)
{
  // Pages are looked up by the hash of their name, so this text must match the page's name
  // exactly.
  const int locId = int(KC_Adler32Hash("Medal_Popup"));
  ZAVP_SinglePlayerMedalPopupHandler* locPopup =
    aManager && aManager->GetGui(locId)
      ? dynamic_cast<ZAVP_SinglePlayerMedalPopupHandler*>(aManager->GetHandler(locId))
      : nullptr;
  // Reached with no manager, no such page or a handler of another type.
  if (!locPopup)
  {
    KC_ERROR("ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(): no page \"Medal_Popup\" with its handler");
    return false;
  }
  // Set before the page opens, so that a Refresh during activation already finds the new medal.
  locPopup->SetMedal(aMedal);
  if (!aManager->IsGuiActive(locId) && !aManager->ActivateGui(locId, KG_NOTAGUI))
  {
    KC_ERROR("ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(): the page \"Medal_Popup\" did not open");
    return false;
  }
  // Needed for a page that was already open: ActivateGui is skipped then, and only this call
  // replaces the old medal.
  locPopup->Refresh();
  return true;
}
