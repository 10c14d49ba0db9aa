/*
 * Turns a press of the save button, or a name committed in the input, into a save that a later
 * UpdateSave call completes. HandleEvent calls BeginSave directly for a new name. For a name
 * already in use it asks a question, and the answer comes back through OnQuestionResponse, where
 * myPendingPopup tells which question it belongs to. BeginSave leaves its work to UpdateSave
 * through myCapturePending. Reset drops the screenshot, both pending flags and the borrowed
 * cursor, and so runs on opening, on closing and around each save.
 */
#include "zavp_savegamehandler.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textinput.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zek.h"

namespace
{
  // Status 0 is usable and 1 is disabled; HandleEvent tests the save button for 0 before it
  // accepts Enter.
  void locEnable(KG_Widget* aWidget, bool anEnabledFlag)
  {
    if (aWidget)
      aWidget->SetStatus(anEnabledFlag ? 0 : 1);
  }

  // Null when there is no global data, so FillList needs its own fallback for the name of a new
  // save.
  const KC_LocChar* locGlobalText(const char* aName)
  {
    const Zek* locGlobal = ZAVP_MenuLink::Get().GetGlobalData();
    return locGlobal ? locGlobal->GetMemberValueLocString(aName, 0) : nullptr;
  }
}

ZAVP_SaveGameHandler::ZAVP_SaveGameHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName)
{
}

// The handler owns the screenshot from TakeScreenshot until Reset or this destructor deletes it.
ZAVP_SaveGameHandler::~ZAVP_SaveGameHandler() { delete myScreenshot; }

bool ZAVP_SaveGameHandler::Activate()
{
  if (!mySetUp)
  {
    if (!myGui)
      return false;
    mySaveButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Save", false));
    myDeleteButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Delete", false));
    myCancelButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Cancel", false));
    mySaves = dynamic_cast<KG_MultiColumnTextList*>(myGui->GetBaseWidget("myMultiColumn_SavedGames", false));
    myInput = dynamic_cast<KG_TextInput*>(myGui->GetBaseWidget("myTextInput_SaveGame", false));
    // A failed search leaves mySetUp false, so the next opening searches again and the other
    // methods keep away from the null pointers.
    if (!mySaveButton || !myDeleteButton || !myCancelButton || !mySaves || !myInput)
    {
      KC_ERROR("ZAVP_SaveGameHandler::Activate(): the page lacks one of its five widgets");
      return false;
    }
    myInput->SetMaxLength(MAX_NAME_LENGTH);
    mySetUp = true;
  }
  Reset();
  FillList();
  myOpenFlag = true;
  myInput->SetFocus(true);
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetPopupOpen(true);
  return true;
}

bool ZAVP_SaveGameHandler::Deactivate()
{
  myOpenFlag = false;
  Reset();
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetPopupOpen(false);
  return true;
}

void ZAVP_SaveGameHandler::Reset()
{
  delete myScreenshot;
  myScreenshot = nullptr;
  myCapturePending = false;
  myWritePending = false;
  // NO_CURSOR_SHAPE means that no cursor is borrowed. Without this test, a Reset outside a save
  // would enable the cursor and force a shape on it.
  if (mySavedCursor != NO_CURSOR_SHAPE)
  {
    if (SYP_Cursor* locCursor = ZAVP_MenuLink::Get().GetCursor())
    {
      locCursor->SetEnabled(true);
      locCursor->SetCursor(mySavedCursor, false, -1);
    }
    mySavedCursor = NO_CURSOR_SHAPE;
  }
}

// Never null, so callers can test the first character with *InputText().
const KC_LocChar* ZAVP_SaveGameHandler::InputText() const
{
  const KC_LocChar* t = myInput ? myInput->GetText() : nullptr;
  return t ? t : u"";
}

void ZAVP_SaveGameHandler::FillList()
{
  if (!mySetUp)
    return;
  // A save under the automatic name is not offered again.
  const int locSelected = myList.Fill(mySaves, locGlobalText("myAutoSaveName"));
  // The input takes the selected save's name. Without such a save it takes the text for a new one,
  // and that may itself be null.
  const ZAVO_SaveGameManager::SaveGame* locSave = myList.GetSave(locSelected);
  const KC_LocChar* locNew = locGlobalText("myNewSavedGame");
  myInput->SetText(locSave ? locSave->mySaveName.GetString() : (locNew ? locNew : u""));
}

void ZAVP_SaveGameHandler::RefreshList()
{
  if (!mySetUp || !myOpenFlag)
    return;
  // Refilling sets the input to the chosen row's name: keep what is typed,
  // and the row chosen by its save's name.
  KC_Str<KC_LocChar> locTyped;
  locTyped = InputText();
  // The chosen row's name is read from the row's text, not from its save's
  // record: the manager may have dropped that record since the list was
  // filled (a save deleted meanwhile).
  KC_Str<KC_LocChar> locChosen;
  const int locChosenRow = mySaves->GetSelectedIndex();
  KC_Str<KC_LocChar> locRowText;
  const bool locHadChoice = locChosenRow >= 0 && mySaves->GetRowText(locChosenRow, locRowText) &&
                            mySaves->GetCellText(0, locRowText.GetString(), locChosen);
  myList.Fill(mySaves, locGlobalText("myAutoSaveName"));
  int locRow = -1;
  // Rows can move when saves come or go. With A, B, C and B chosen, a new N ahead of B gives A, N,
  // B, C, and the search lands on row 2 instead of the old index 1. A save that is gone leaves
  // locRow at -1, and Update then disables the delete button once no row is selected.
  for (int i = 0; locHadChoice && locRow < 0 && myList.GetSave(i); ++i)
    if (myList.GetSave(i)->mySaveName == locChosen.GetString())
      locRow = i;
  mySaves->SetSelected(locRow);
  myInput->SetText(locTyped.GetString());
}

void ZAVP_SaveGameHandler::BeginSave()
{
  // Gives back a cursor that is still borrowed. Otherwise GetShape below could read the wait shape
  // and store it as the one to restore.
  Reset();
  if (SYP_Cursor* locCursor = ZAVP_MenuLink::Get().GetCursor())
  {
    mySavedCursor = locCursor->GetShape();
    locCursor->SetCursor(SYP_Cursor::SHAPE_WAIT, false, -1);
    locCursor->SetEnabled(false);
  }
  // The name is copied now, so what happens to the input before UpdateSave runs cannot change the
  // save's name. A text of 300 units is cut to 255.
  mySaveName = InputText();
  if (mySaveName.GetLength() > MAX_NAME_LENGTH)
    mySaveName.SetLength(MAX_NAME_LENGTH);
  myCapturePending = true;
  // The next frame is drawn without the HUD: the screenshot shows the world.
  if (SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler)
  {
    // The old flag is kept instead of assuming true, because the HUD may already have been off
    // before the save.
    mySavedHudFlag = locHud->GetHudDrawingFlag();
    locHud->SetHudDrawingFlag(false);
  }
}

void ZAVP_SaveGameHandler::UpdateSave()
{
  ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  // Capture and write happen in the same call: this block sets myWritePending and control falls
  // through to the write below.
  if (myCapturePending)
  {
    delete myScreenshot;
    myScreenshot = locLink.TakeScreenshot();
    myCapturePending = false;
    myWritePending = true;
  }
  if (!myWritePending)
    return;
  if (!locLink.WriteSave(mySaveName.GetString(), myScreenshot))
  {
    // The name is copied into a char string because %s in the error text cannot print KC_LocChar.
    KC_Str<char> locName;
    locName = mySaveName.GetString();
    KC_ERROR("CODETEAM: Failed to save save game %s", locName.GetString());
  }
  locLink.myLastSavedName = mySaveName;
  FillList();
  if (SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler)
    locHud->SetHudDrawingFlag(mySavedHudFlag);
  // Only now may the screenshot be deleted, as WriteSave above was given the pointer.
  Reset();
  if (SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler)
    locHud->SetResumeRequest(true);
}

// The row is read when the answer arrives. RefreshList keeps the choice by save name, so a list
// refilled while the question is open does not move the deletion to a neighbouring row.
void ZAVP_SaveGameHandler::DeleteGame()
{
  if (mySetUp)
    ZAVP_SaveGameList::Delete(myList.GetSave(mySaves->GetSelectedIndex()));
}

bool ZAVP_SaveGameHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  if (!anEvent || !mySetUp)
    return true;
  const int locId = anEvent->myWidgetId;
  const uint32_t f = anEvent->myFlags;
  // Enter obeys the same condition as the button: text in the input, and the button enabled by the
  // last Update.
  const bool locEnter = locId == myInput->GetId() && (f & KG_EVENT_TEXT_COMMITTED) && *InputText() &&
                        mySaveButton->GetStatus() == 0;
  const bool locSavePressed = locId == mySaveButton->GetId() && (f & KG_EVENT_BUTTON_PRESSED);
  if (locEnter || locSavePressed)
  {
    // A second press before UpdateSave is swallowed. Another BeginSave would read the HUD flag it
    // had itself set to false, and the HUD would stay off after the save.
    if (myCapturePending || myWritePending)
      return true;
    ZAVO_SaveGameManager* locManager = ZAVP_MenuLink::Get().GetSaveGames();
    // Without a manager the name cannot be checked, and the save starts without a question.
    if (!locManager || !locManager->FindSave(InputText()))
      BeginSave();
    else
    {
      // An existing save is only written over once the player confirms.
      myPendingPopup = POPUP_OVERWRITE;
      ZAVP_MenuLink::Get().AskQuestion(this, "OverwriteSave");
    }
    return true;
  }
  if (locId == mySaves->GetId() && (f & KG_EVENT_SELECTION_CHANGED))
  {
    if (const ZAVO_SaveGameManager::SaveGame* locSave = myList.GetSave(mySaves->GetSelectedIndex()))
      myInput->SetText(locSave->mySaveName.GetString());
    return true;
  }
  if (!(f & KG_EVENT_BUTTON_PRESSED))
    return true;
  if (locId == myDeleteButton->GetId() && mySaves->GetSelectedIndex() >= 0)
  {
    // Set before the question is asked, since OnQuestionResponse has nothing else to tell a
    // deletion from an overwrite.
    myPendingPopup = POPUP_DELETE;
    ZAVP_MenuLink::Get().AskQuestion(this, "DeleteSave");
  }
  else if (locId == myCancelButton->GetId())
    myManager->DeactivateGui(GetId());
  return true;
}

bool ZAVP_SaveGameHandler::Update()
{
  if (!mySetUp)
    return true;
  locEnable(mySaveButton, *InputText() != 0);
  if (mySaves->GetSelectedIndex() < 0)
    locEnable(myDeleteButton, false);
  else
    locEnable(myDeleteButton, true);
  return true;
}

void ZAVP_SaveGameHandler::OnQuestionResponse(int aResponse)
{
  const int locPopup = myPendingPopup;
  // Cleared before acting, so one question gives at most one deletion or save. A second answer
  // finds POPUP_NONE and ends in the error below.
  myPendingPopup = POPUP_NONE;
  const bool locConfirmed = aResponse == ZAVKOR_GenericQuestion::BUTTON_CONFIRM;
  switch (locPopup)
  {
    case POPUP_DELETE:
      if (locConfirmed)
      {
        DeleteGame();
        // The deleted save must leave the rows, and the input must stop showing its name.
        FillList();
      }
      break;
    case POPUP_OVERWRITE:
      if (locConfirmed)
        BeginSave();
      break;
    case POPUP_OTHER:
      break;
    default:
      KC_ERROR("ZAVP_SaveGameHandler::OnQuestionResponse(): Invalid popup (answer %d without a question)", aResponse);
      break;
  }
}
