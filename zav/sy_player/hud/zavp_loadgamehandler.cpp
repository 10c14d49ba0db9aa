/*
 * Lists the saves of the current campaign, shows the facts of the selected one and loads or
 * deletes it. The page's row numbers double as indices into the save list's array, so a selection
 * becomes a save through GetSave, and rows and array have to be refilled together. Activate must
 * find the widgets first; until then mySetUp or an empty array keeps the other methods off the
 * null widget pointers. A new selection goes to ShowSaveInfo or, as a double click, to Load, while
 * a deletion waits for the answer to a question and then refills the list.
 */
#include "zavp_loadgamehandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syp_uihandler.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>

namespace
{
  // Two clicks on one row within this many seconds load it.
  const float locDoubleClickTime = 0.5f;
  // The longest line of the save's facts, in characters.
  const int locInfoLineLength = 511;

  // Status 0 makes the widget usable and 1 disables it; a null widget is skipped.
  void locEnable(KG_Widget* aWidget, bool anEnabledFlag)
  {
    if (aWidget)
      aWidget->SetStatus(anEnabledFlag ? 0 : 1);
  }
}

// ---- The save list -------------------------------------------------------------------------------

void ZAVP_SaveGameList::FormatRow(KC_Str<KC_LocChar>& anOut, const ZAVO_SaveGameManager::SaveGame& aSave,
                                  const KC_LocChar* aMissionName)
{
  const KC_DateTime& d = aSave.myDate;
  char locDate[64];
  // The remainders cap the width of each field, so the text has 19 characters at most and fits the
  // buffer whatever the record holds: a month of 3 becomes "03", and a year of 12024 would become
  // "2024".
  snprintf(locDate, sizeof(locDate), "%04u-%02u-%02u %02u:%02u.%02u", d.myYear % 10000u, d.myMonth % 100u,
           d.myDay % 100u, d.myHour % 100u, d.myMinute % 100u, d.mySecond % 100u);
  // This must be the character that Fill sets as the list's separator, or the row would not split
  // into its three columns.
  const KC_LocChar locBreak[2] = {KC_LocChar(COLUMN_BREAK), 0};
  anOut = aSave.mySaveName.GetString();
  anOut += locBreak;
  anOut += aMissionName && *aMissionName ? aMissionName : u" ";
  anOut += locBreak;
  KC_Str<KC_LocChar> locWideDate;
  locWideDate = locDate;
  anOut += locWideDate;
}

int ZAVP_SaveGameList::Fill(KG_MultiColumnTextList* aList, const KC_LocChar* aSkippedName)
{
  // Emptied before the early return below, so without a manager or a list GetSave answers null
  // instead of handing out entries of the previous fill.
  mySaves.RemoveAll();
  if (aList)
  {
    aList->Clear();
    aList->SetSeparator(KC_LocChar(COLUMN_BREAK));
  }
  ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  ZAVO_SaveGameManager* locManager = locLink.GetSaveGames();
  if (!locManager || !aList)
    return -1;
  locManager->GetSavesOfCurrentCampaign(mySaves);
  int locSelected = -1;
  const KC_Str<KC_LocChar>& locLast = locLink.myLastSavedName;
  // A skipped name only suppresses the preselection, its row is still listed. With "Alpha" saved
  // last, a null aSkippedName selects Alpha's row, while "Alpha" as aSkippedName leaves the result
  // at -1.
  const bool locSkip = aSkippedName && locLast.GetLength() > 0 && locLast == aSkippedName;
  for (int i = 0; i < mySaves.Count(); ++i)
  {
    const ZAVO_SaveGameManager::SaveGame& s = *mySaves[i];
    KC_Str<KC_LocChar> locMission;
    KC_String locImage;
    if (!locLink.GetSaveMission(s, locMission, locImage))
      locMission = u"";
    KC_Str<KC_LocChar> locRow;
    FormatRow(locRow, s, locMission.GetString());
    // Rows enter a cleared list in array order, so row i shows mySaves[i]; GetSave depends on
    // this.
    aList->AddRow(locRow.GetString(), nullptr, ROW_COLOUR, i);
    if (locSelected < 0 && !locSkip && locLast.GetLength() > 0 && s.mySaveName == locLast.GetString())
      locSelected = i;
  }
  aList->SetSelected(locSelected);
  return locSelected;
}

ZAVO_SaveGameManager::SaveGame* ZAVP_SaveGameList::GetSave(int aRow) const
{
  // The range check lets callers pass the list's selected index straight in, even when it is
  // negative because nothing is selected.
  return aRow >= 0 && aRow < mySaves.Count() ? mySaves[aRow] : nullptr;
}

// Leaves the rows and the array of the calling page untouched, so the page has to call Fill
// afterwards; until then its array still holds the deleted save's pointer.
bool ZAVP_SaveGameList::Delete(ZAVO_SaveGameManager::SaveGame* aSave)
{
  ZAVO_SaveGameManager* locManager = ZAVP_MenuLink::Get().GetSaveGames();
  if (!aSave)
    return false;
  // The name goes with the record.
  const KC_String locFile = aSave->myFileName;
  if (!locManager || !locManager->DeleteSave(aSave->mySaveName.GetString()))
  {
    KC_ERROR("CODETEAM: Failed to delete save game %s", locFile.GetString());
    return false;
  }
  return true;
}

// ---- The load page -------------------------------------------------------------------------------

ZAVP_LoadGameHandler::ZAVP_LoadGameHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts)
  : KG_Handler(aManager, aPageName), myTexts(someTexts)
{
}

ZAVP_LoadGameHandler::~ZAVP_LoadGameHandler() {}

// The casts give null for a widget of another type, so a wrong kind counts as missing. mySetUp is
// set only when all seven are found, which makes a failed activation search again the next time.
bool ZAVP_LoadGameHandler::Activate()
{
  if (!mySetUp)
  {
    if (!myGui)
      return false;
    myScreenshot = myGui->GetBaseWidget("myPlate_Screenshot", false);
    myMissionInfo = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_MissionInfo", false));
    myInfoList = dynamic_cast<KG_TextList*>(myGui->GetBaseWidget("myTextList_MissionInfo", false));
    myLoadButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Load", false));
    myDeleteButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Delete", false));
    myCancelButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Cancel", false));
    mySaves = dynamic_cast<KG_MultiColumnTextList*>(myGui->GetBaseWidget("myMultiColumn_SavedGames", false));
    if (!myScreenshot || !myMissionInfo || !myInfoList || !myLoadButton || !myDeleteButton || !myCancelButton ||
        !mySaves)
    {
      KC_ERROR("ZAVP_LoadGameHandler::Activate(): the page lacks one of its seven widgets");
      return false;
    }
    mySetUp = true;
  }
  FillList();
  return true;
}

void ZAVP_LoadGameHandler::FillList()
{
  if (!mySetUp)
    return;
  const int locSelected = myList.Fill(mySaves, nullptr);
  ShowSaveInfo(locSelected);
  // ShowSaveInfo leaves the list disabled when no row is selected; without this line the player
  // could not pick one after such a fill.
  locEnable(mySaves, true);
}

// Looks the format up by its path and appends the finished line. Without a text object or a format
// the line is dropped silently. A null aText means that the format gets no string argument at all,
// only the numbers.
void ZAVP_LoadGameHandler::AddInfoLine(const char* aFormatPath, const KC_LocChar* aText, const int* someNumbers,
                                       int aCount)
{
  const KC_LocChar* locFormat = myTexts ? myTexts->GetMemberValueLocString(aFormatPath, 0) : nullptr;
  if (!locFormat)
    return;
  const KC_LocChar* locTexts[1] = {aText};
  KC_Str<KC_LocChar> locLine;
  SYP_UIHandler::FormatDataText(locLine, locFormat, locTexts, aText ? 1 : 0, someNumbers, aCount);
  if (locLine.GetLength() > locInfoLineLength)
    locLine.SetLength(locInfoLineLength);
  myInfoList->AddRow(locLine.GetString(), nullptr, ZAVP_SaveGameList::ROW_COLOUR, 0);
}

// Empties and disables everything first and then builds up from the row, so that an invalid row,
// or a save whose mission is not found, shows nothing of the previous selection.
void ZAVP_LoadGameHandler::ShowSaveInfo(int aRow)
{
  if (!mySetUp)
    return;
  myScreenshot->ClearBitmap();
  myMissionInfo->SetText(u"");
  myMissionInfo->SetStatus(2);
  myInfoList->Clear();
  locEnable(mySaves, false);
  locEnable(myLoadButton, false);
  locEnable(myDeleteButton, false);
  const ZAVO_SaveGameManager::SaveGame* locSave = myList.GetSave(aRow);
  if (!locSave)
    return;
  ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  KC_Str<KC_LocChar> locMission;
  KC_String locImage;
  if (locLink.GetSaveMission(*locSave, locMission, locImage))
  {
    if (locImage.GetLength() > 0)
      myScreenshot->SetBitmap(locImage.GetString());
    myMissionInfo->SetText(locMission.GetString());
    myMissionInfo->SetStatus(0);
  }
  const KC_DateTime& d = locSave->myDate;
  const int locDate[3] = {int(d.myYear), int(d.myMonth), int(d.myDay)};
  const int locTime[3] = {int(d.myHour), int(d.myMinute), int(d.mySecond)};
  const int locMedals[1] = {locSave->myMedals.Count()};
  const int locMissions[1] = {locLink.GetMissionsCompleted()};
  AddInfoLine("mySaveText.myCampaignName", locSave->myCampaign.GetString(), nullptr, 0);
  AddInfoLine("mySaveText.myDate", nullptr, locDate, 3);
  AddInfoLine("mySaveText.myTime", nullptr, locTime, 3);
  AddInfoLine("mySaveText.myMedalsEarned", nullptr, locMedals, 1);
  AddInfoLine("mySaveText.myMissionsCompleted", nullptr, locMissions, 1);
  locEnable(mySaves, true);
  locEnable(myLoadButton, true);
  locEnable(myDeleteButton, true);
}

// The save is handed over by name: mySaveToLoad must be set before LoadGame, which takes no
// argument. After a success the buttons and the list are disabled; after a failure they stay as
// they were, so the player can try again.
bool ZAVP_LoadGameHandler::Load(int aRow)
{
  const ZAVO_SaveGameManager::SaveGame* locSave = myList.GetSave(aRow);
  if (!locSave)
    return false;
  ZAVP_MenuLink& locLink = ZAVP_MenuLink::Get();
  locLink.mySaveToLoad = locSave->mySaveName.GetString();
  if (!locLink.LoadGame())
  {
    KC_ERROR("ZAVP_LoadGameHandler::Load(): the save game could not be loaded");
    return false;
  }
  locEnable(myLoadButton, false);
  locEnable(myDeleteButton, false);
  locEnable(mySaves, false);
  return true;
}

void ZAVP_LoadGameHandler::DeleteGame()
{
  if (mySetUp)
    ZAVP_SaveGameList::Delete(myList.GetSave(mySaves->GetSelectedIndex()));
}

bool ZAVP_LoadGameHandler::HandleEvent(KG_Event* anEvent)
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
  if (locId == mySaves->GetId() && (f & KG_EVENT_SELECTION_CHANGED))
  {
    const int locRow = mySaves->GetSelectedIndex();
    const float now = KI_Time::ourCurrentTime;
    // The same row must be chosen twice in under half a second: row 3 at 10.0 and again at 10.25
    // loads it, at 10.5 it only shows the facts again. The row check keeps two quick clicks on
    // different rows from loading.
    const bool locDouble = locRow >= 0 && locRow == myLastClickRow && now - myLastClickTime < locDoubleClickTime;
    myLastClickRow = locRow;
    myLastClickTime = now;
    if (locDouble)
      return Load(locRow);
    ShowSaveInfo(locRow);
    return true;
  }
  if (!(f & KG_EVENT_BUTTON_PRESSED))
    return true;
  if (locId == myLoadButton->GetId())
    return Load(mySaves->GetSelectedIndex());
  if (locId == myDeleteButton->GetId() && mySaves->GetSelectedIndex() >= 0)
  {
    // Set before the question is asked, so the answer finds its popup even if it arrives during
    // the call.
    myPendingPopup = POPUP_DELETE;
    ZAVP_MenuLink::Get().AskQuestion(this, "DeleteSave");
  }
  else if (locId == myCancelButton->GetId())
    myManager->DeactivateGui(GetId());
  return true;
}

// Only disables the buttons when the selection is gone; enabling them is left to ShowSaveInfo,
// which also requires a valid save.
bool ZAVP_LoadGameHandler::Update()
{
  if (mySetUp && mySaves->GetSelectedIndex() < 0)
  {
    locEnable(myLoadButton, false);
    locEnable(myDeleteButton, false);
  }
  return true;
}

void ZAVP_LoadGameHandler::OnQuestionResponse(int aResponse)
{
  // Taken and reset before the answer is handled, so a question accepts one answer; a second one
  // ends in the default branch and is logged.
  const int locPopup = myPendingPopup;
  myPendingPopup = POPUP_NONE;
  switch (locPopup)
  {
    case POPUP_DELETE:
      if (aResponse == ZAVKOR_GenericQuestion::BUTTON_CONFIRM)
      {
        DeleteGame();
        // Runs even if the deletion failed, so that the rows and the array match the manager's
        // saves again.
        FillList();
      }
      break;
    case POPUP_CANNOT_DELETE:
      if (aResponse != ZAVKOR_GenericQuestion::BUTTON_OK)
        KC_ERROR("ZAVP_LoadGameHandler::OnQuestionResponse(): Can't delete popup didn't return BUTTON_OK? (%d)",
                 aResponse);
      break;
    default:
      KC_ERROR("ZAVP_LoadGameHandler::OnQuestionResponse(): Invalid popup (answer %d without a question)", aResponse);
      break;
  }
}
