/*
 * Shows one mission tip at a time on a page that may or may not be up when the tip is chosen.
 * ShowTipText looks the tip up and remembers it, Activate finds the widgets, and both end in Fill,
 * which writes the remembered tip into those widgets. The help-tips option is read by Fill and
 * written back by HandleEvent, so the check box holds no state of its own.
 */
#include "zavp_fullscreentiptexthandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "syco_gameoptions.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_helpboxhandler.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zek.h"

ZAVP_FullscreenTipTextHandler::ZAVP_FullscreenTipTextHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName)
{
}

ZAVP_FullscreenTipTextHandler::~ZAVP_FullscreenTipTextHandler() {}

bool ZAVP_FullscreenTipTextHandler::IsBrowserActive() const
{
  return myManager && myManager->IsGuiActive(int(KC_Adler32Hash("ObjectiveBrowser")));
}

bool ZAVP_FullscreenTipTextHandler::Activate()
{
  if (!myGui)
    return false;
  // A failed dynamic_cast gives null just as a missing widget does, so the one test below catches
  // both a widget that is absent and one of the wrong type.
  myHeading = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_Heading", false));
  myText = dynamic_cast<KG_TextList*>(myGui->GetBaseWidget("myTextList_Text", false));
  myPicture = myGui->GetBaseWidget("myPlate_Picture", false);
  myDisableBox = dynamic_cast<KG_CheckBox*>(myGui->GetBaseWidget("myCheck_DisableToolTips", false));
  if (!myHeading || !myText || !myPicture || !myDisableBox)
  {
    KC_ERROR("ZAVP_FullscreenTipTextHandler::Activate(): the page lacks one of its four widgets");
    return false;
  }
  ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  if (SYP_Cursor* locCursor = locLink.GetCursor())
  {
    locCursor->SetEnabled(true);
    locCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
  }
  // The objective browser shares this fade. The test has its counterpart in Deactivate, so a page
  // opened over the browser neither starts the fade nor ends it.
  if (!IsBrowserActive())
    locLink.StartMenuFade();
  Fill();
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->CancelOrderMode(true);
  if (ZAVP_HelpBoxHandler* locHelp =
        dynamic_cast<ZAVP_HelpBoxHandler*>(myManager->GetHandler(int(KC_Adler32Hash("HelpBox")))))
    locHelp->Hide();
  return true;
}

bool ZAVP_FullscreenTipTextHandler::Deactivate()
{
  if (!IsBrowserActive())
    ZAVP_MenuLink::Get().EndMenuFade();
  return true;
}

void ZAVP_FullscreenTipTextHandler::Fill()
{
  // Only while the page is active: its widgets are bound then.
  if (!myGui || !myGui->IsActive() || !myHeading)
    return;
  // The page is emptied before the tip is looked at, so a tip without a header, text or picture
  // does not keep those of the tip before it. The check box is set before the early return because
  // it has to match the option even when there is no tip.
  myHeading->SetText(u"");
  myText->Clear();
  myPicture->ClearBitmap();
  const SYCO_GameOptions* locOptions = ZAVP_MenuLink::Get().GetGameOptions();
  myDisableBox->SetChecked(locOptions && locOptions->myDisableHelpTipsFlag);
  if (!myTip)
    return;
  const KC_LocChar* locHeader = myTip->GetMemberValueLocString("myHeader", 0);
  const KC_LocChar* locText = myTip->GetMemberValueLocString("myText", 0);
  const char* locImage = myTip->GetMemberValue("myImage", 0);
  myHeading->SetText(locHeader ? locHeader : u"");
  if (locText)
    myText->AddRow(locText, nullptr, 0xFFFFFFFFu, 0);
  if (locImage && *locImage)
    myPicture->SetBitmap(locImage);
}

bool ZAVP_FullscreenTipTextHandler::ShowTipText(uint32_t aNameHash)
{
  const Zek* locStats = ZAVP_MenuLink::Get().GetMissionStats();
  const Zek* locTips = locStats ? locStats->GetMember("myTipTexts", 0) : nullptr;
  const Zek* locTip = locTips ? locTips->GetMemberHashed(aNameHash) : nullptr;
  // On failure myTip is left alone, so the page keeps its earlier tip. On success only a pointer
  // into the mission's data is kept, so that data must outlive its use here.
  if (!locTip)
  {
    KC_ERROR("ZAVP_FullscreenTipTextHandler::ShowTipText(): the mission has no tip text %u", aNameHash);
    return false;
  }
  myTip = locTip;
  Fill();
  return true;
}

bool ZAVP_FullscreenTipTextHandler::HandleEvent(KG_Event* anEvent)
{
  // While the HUD reports its tangible UI as busy, the event ends here and a change of the check
  // box is not written to the option.
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  if (anEvent && myDisableBox && anEvent->myWidgetId == myDisableBox->GetId() &&
      (anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    if (SYCO_GameOptions* locOptions = ZAVP_MenuLink::Get().GetGameOptions())
      locOptions->myDisableHelpTipsFlag = myDisableBox->IsChecked();
  return true;
}
