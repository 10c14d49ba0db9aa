/*
 * Picks a map name in a modal window: DoModal creates the window, OnInitDialog fills it, and the
 * toolkit's notes then arrive at OnControl, OnItem and OnCloseBox until OnOK or OnCancel ends the
 * loop. The name field alone supplies the result. A list selection counts only once
 * TakeFirstSelectedName has copied it there, while Search goes the other way, from the text to a
 * selection. The name history and the view mode are read from the settings on opening and written
 * back only by OnOK, so a cancelled dialog changes neither.
 */
#include "cdlgfileopen.h"

#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "kc_circulararray.h"
#include "ui_invoke.h"
#include "ui_listcontrols.h"
#include "ui_window.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedmapfolders.h"

#include <cctype>
#include <cstdio>

namespace
{
  enum { CLIENT_WIDTH = 440, CLIENT_HEIGHT = 330 };

  // Indexed by view mode, so the order is fixed: ShowViewsMenu turns a chosen id back into its
  // index, and that index is what the settings store. MENU_LIST stands at index 2, the list view.
  const int locMenuIds[CDlgFileOpen::NUM_VIEW_MODES] = {CDlgFileOpen::MENU_SMALL_ICONS, CDlgFileOpen::MENU_BIG_ICONS,
                                                        CDlgFileOpen::MENU_LIST, CDlgFileOpen::MENU_REPORT};

  std::string locLower(const std::string& aText)
  {
    std::string locOut = aText;
    // Works byte by byte, so the length stays the same. The cast matters because tolower is
    // undefined for negative values, which bytes above 127 are where char is signed.
    for (char& c : locOut)
      c = char(tolower((unsigned char)c));
    return locOut;
  }
}

const char* const CDlgFileOpen::ourCaption = "Open Map";
const char* const CDlgFileOpen::ourHistoryList = "OpenDlgHistory";
const char* const CDlgFileOpen::ourViewModeOption = "OpenDlgViewMode";

// aResult is held by reference, so the caller's string must outlive the dialog; only OnOK writes
// to it.
CDlgFileOpen::CDlgFileOpen(KC_String& aResult, const char* aMapBaseDir, UI_Window aParent, UI_Window anActiveView)
  : myResult(aResult), myMapBaseDir(aMapBaseDir), myParent(aParent), myActiveView(anActiveView)
{
}

CDlgFileOpen::~CDlgFileOpen()
{
  // DoModal clears myWindow after destroying it, so nothing is destroyed twice.
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

bool CDlgFileOpen::DoModal()
{
  int locResult = 0;
  UI_InvokeSync([&]() {
    myWindow = UI_CreateToolWindow(myParent, ourCaption, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
    // Without a window locResult stays 0, which differs from OK_ID, so the caller sees the same
    // false as after Cancel.
    if (!myWindow)
      return;
    OnInitDialog();
    locResult = UI_RunToolWindowModal(myWindow);
    UI_DestroyWindow(myWindow);
    myWindow = nullptr;
  });
  return locResult == OK_ID;
}

void CDlgFileOpen::OnInitDialog()
{
  // Made in the keyboard's order: the list, the name, the buttons.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_LIST_VIEW, LIST_ID, 10, 10, CLIENT_WIDTH - 20, 230, ""},
    {UI_CONTROL_EDIT_COMBO, NAME_ID, 10, 252, 300, 28, ""},
    {UI_CONTROL_BUTTON, VIEWS_ID, 314, 252, 80, 28, "&Views"},
    {UI_CONTROL_BUTTON, VIEWS_MENU_BUTTON_ID, 394, 252, 36, 28, "\xE2\x96\xBE"},
    {UI_CONTROL_BUTTON, OK_ID, CLIENT_WIDTH - 196, CLIENT_HEIGHT - 40, 90, 30, "&Open"},
    {UI_CONTROL_BUTTON, CANCEL_ID, CLIENT_WIDTH - 100, CLIENT_HEIGHT - 40, 90, 30, "Cancel"},
  };
  UI_AddControls(myWindow, locControls, int(sizeof(locControls) / sizeof(locControls[0])));
  // Two equal columns: (440 - 24) / 2 = 208 each, 416 together, which fits the list's width of
  // 420.
  const int locHalf = (CLIENT_WIDTH - 24) / 2;
  UI_ListViewAddColumn(myWindow, LIST_ID, "Mission name", locHalf);
  UI_ListViewAddColumn(myWindow, LIST_ID, "Last edited", locHalf);

  // The names opened before, oldest first.
  myHistory.clear();
  KC_CircularArray<KC_String>* locHistory = nullptr;
  if (EDC_SettingsManager::HasInstance() &&
      EDC_SettingsManager::GetInstance()->GetHistoryList(ourHistoryList, locHistory) && locHistory)
    for (int i = 0; i < locHistory->Count(); ++i)
    {
      myHistory.push_back((*locHistory)[(unsigned int)i].GetString());
      UI_ComboAdd(myWindow, NAME_ID, myHistory.back().c_str());
      fprintf(stderr, "Open Map remembers \"%s\"\n", myHistory.back().c_str());
    }

  int locMode = 0;
  if (EDC_SettingsManager::HasInstance())
    EDC_SettingsManager::GetInstance()->GetInt(ourViewModeOption, locMode);
  PopulateList();
  // A stored mode outside 0 to 3, say 7, becomes 0 here; passed on as it is, SetViewMode would
  // refuse it and the list would never be given a style.
  SetViewMode(locMode >= 0 && locMode < NUM_VIEW_MODES ? locMode : 0);

  // At the active view's top-left corner, 20 pixels higher; again once the
  // window manager has placed the new window itself.
  if (myActiveView)
  {
    auto locPlace = [this]() {
      if (!myWindow || !myActiveView)
        return;
      int x = 0, y = 0;
      UI_GetClientOrigin(myActiveView, &x, &y);
      UI_SetWindowRect(myWindow, x, y - 20, -1, -1);
    };
    locPlace();
    UI_InvokeLater(locPlace);
  }
  UI_FocusControl(myWindow, LIST_ID);
}

void CDlgFileOpen::PopulateList()
{
  KC_GrowingArray<ZavedMapFolders::MapEntry> locMaps(16, 16);
  ZavedMapFolders::ListMaps(myMapBaseDir, locMaps);
  for (int i = 0; i < locMaps.Count(); ++i)
  {
    // The row index the list returns, not i, is used for the second column, so the edit time lands
    // beside its own name.
    const int locItem = UI_ListViewAddItem(myWindow, LIST_ID, locMaps[i].myName.GetString());
    UI_ListViewSetText(myWindow, LIST_ID, locItem, 1, locMaps[i].myEdited.GetString());
    // The shell's output tells what its dialogs show.
    fprintf(stderr, "Open Map lists \"%s    %s\"\n", locMaps[i].myName.GetString(), locMaps[i].myEdited.GetString());
  }
  UI_ListViewSelect(myWindow, LIST_ID, 0, true);
  // The list tells nothing of a selection made by code: the name field
  // follows it here, so that Open takes the map shown selected.
  TakeFirstSelectedName();
}

void CDlgFileOpen::SetViewMode(int aMode)
{
  if (aMode < 0 || aMode >= NUM_VIEW_MODES)
    return;
  // Kept even while there is no window, but OnInitDialog replaces it with the stored mode, or 0,
  // when the dialog opens.
  myViewMode = aMode;
  if (!myWindow)
    return;
  // The mode number is passed as the list's style, so the two numberings must stay the same.
  UI_ListViewSetStyle(myWindow, LIST_ID, aMode);
  fprintf(stderr, "Open Map shows view %d\n", UI_ListViewGetStyle(myWindow, LIST_ID));
}

void CDlgFileOpen::Search(const std::string& aText)
{
  // Empty text matches the first row, since comparing zero characters gives equality. Without a
  // match the selection stays as it was.
  const std::string locText = locLower(aText);
  const int locCount = UI_ListViewGetCount(myWindow, LIST_ID);
  for (int i = 0; i < locCount; ++i)
  {
    const std::string locName = UI_ListViewGetText(myWindow, LIST_ID, i, 0);
    // Only as many characters as were typed are compared: "ma" finds "Map01". A name shorter than
    // the text never matches, as compare stops at the name's end and finds the lengths unequal.
    if (locLower(locName).compare(0, locText.size(), locText) != 0)
      continue;
    // The name field is left alone so that typing is not overwritten; OnOK takes the text as
    // typed, not the name of the row found.
    UI_ListViewSelect(myWindow, LIST_ID, i, true);
    UI_ListViewEnsureVisible(myWindow, LIST_ID, i);
    fprintf(stderr, "Open Map selects \"%s\"\n", locName.c_str());
    return;
  }
}

void CDlgFileOpen::TakeFirstSelectedName()
{
  // With nothing selected the name field keeps its text.
  const int locFirst = UI_ListViewGetFirstSelected(myWindow, LIST_ID);
  if (locFirst >= 0)
    UI_SetControlText(myWindow, NAME_ID, UI_ListViewGetText(myWindow, LIST_ID, locFirst, 0).c_str());
}

void CDlgFileOpen::ShowViewsMenu()
{
  const UI_MenuItem locItems[] = {{MENU_SMALL_ICONS, "Small icons", UI_MENU_RADIO},
                                  {MENU_BIG_ICONS, "Big icons", UI_MENU_RADIO},
                                  {MENU_LIST, "List", UI_MENU_RADIO},
                                  {MENU_REPORT, "Report", UI_MENU_RADIO}};
  int x = 0, y = 0, locOriginX = 0, locOriginY = 0;
  // The button's position comes in screen coordinates and the menu wants them relative to the
  // window, hence the subtraction of the client origin. The 28 added is the button's height, so
  // the menu opens just below "&Views".
  UI_GetControlScreenPos(myWindow, VIEWS_ID, &x, &y);
  UI_GetClientOrigin(myWindow, &locOriginX, &locOriginY);
  const int locChosen = UI_PopupMenu(myWindow, locItems, NUM_VIEW_MODES, locMenuIds[myViewMode], x - locOriginX,
                                     y - locOriginY + 28);
  // A result that is none of the four ids leaves the view unchanged.
  for (int i = 0; i < NUM_VIEW_MODES; ++i)
    if (locChosen == locMenuIds[i])
      SetViewMode(i);
}

void CDlgFileOpen::OnOK()
{
  const std::string locName = UI_GetControlText(myWindow, NAME_ID);
  // An empty name keeps the dialog open.
  if (locName.empty())
    return;
  if (EDC_SettingsManager::HasInstance())
  {
    EDC_SettingsManager* locSettings = EDC_SettingsManager::GetInstance();
    bool locKnown = false;
    // Names are compared exactly, letter case included, so "Map01" and "map01" are two entries. A
    // known name is not added again.
    for (const std::string& locEntry : myHistory)
      locKnown = locKnown || locEntry == locName;
    if (!locKnown)
      locSettings->AddToHistoryList(ourHistoryList, locName.c_str());
    locSettings->SetInt(ourViewModeOption, myViewMode);
  }
  myResult = locName.c_str();
  UI_EndToolWindowModal(myWindow, OK_ID);
}

void CDlgFileOpen::OnCancel()
{
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->GetDispatcher()->Post(ZE_FILE_OPEN_CANCELLED, 0);
  UI_EndToolWindowModal(myWindow, CANCEL_ID);
}

void CDlgFileOpen::OnControl(int aControlId, int aNote)
{
  switch (aControlId)
  {
    case NAME_ID:
      if (aNote == UI_NOTE_CHANGED || aNote == UI_NOTE_SELECTED)
        Search(UI_GetControlText(myWindow, NAME_ID));
      else if (aNote == UI_NOTE_ACTIVATED)
        OnOK();
      break;
    case VIEWS_ID:
      // Wraps around: after the report, (3 + 1) % 4 gives 0, the small icons.
      if (aNote == UI_NOTE_CLICKED)
        SetViewMode((myViewMode + 1) % NUM_VIEW_MODES);
      break;
    case VIEWS_MENU_BUTTON_ID:
      if (aNote == UI_NOTE_CLICKED)
        ShowViewsMenu();
      break;
    case OK_ID:
      if (aNote == UI_NOTE_CLICKED)
        OnOK();
      break;
    case CANCEL_ID:
      if (aNote == UI_NOTE_CLICKED)
        OnCancel();
      break;
    default: break;
  }
}

void CDlgFileOpen::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (aControlId != LIST_ID)
  {
    UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
    return;
  }
  switch (aNote)
  {
    case UI_NOTE_CLICKED:
    {
      // A click that names no row falls back to the first selected one, so the name field follows
      // the existing selection.
      const int locItem = anItem >= 0 ? anItem : UI_ListViewGetFirstSelected(myWindow, LIST_ID);
      UI_ListViewSelect(myWindow, LIST_ID, locItem, true);
      TakeFirstSelectedName();
      break;
    }
    case UI_NOTE_SELECTED: TakeFirstSelectedName(); break;
    case UI_NOTE_ACTIVATED: OnOK(); break;
    default: break;
  }
}

void CDlgFileOpen::OnCloseBox()
{
  // Goes through OnCancel so that the close box posts the same event as the Cancel button.
  OnCancel();
}
