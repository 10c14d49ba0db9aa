/*
 * Puts the gameplay page on screen and carries the user's edits back to it. Create must succeed
 * first; it makes the page, the window and the controls, then loads. After that each handled
 * control note goes from OnControl to a page handler, and ShowState copies the page's state back
 * into the controls. The page holds the values, so the controls are only a view that can be
 * refilled at any time.
 */
#include "cdlggameplaysheetwindow.h"

#include <iterator>

namespace
{
  using P = CGameplayPage;
  // The labels use 3421 to 3427, right after IDC_TAB at 3420, so a new control needs an id outside
  // that range.
  const int ID_TEXTS = 3421;
  const int H = 24;
  // The page's own origin inside the window: the sheet's placeholder, less
  // the sheet's offset, plus the tab's height.
  const int PAGE_X = 14;
  const int PAGE_Y = 34;
  const int COMBOS[] = {P::IDC_GAME_MODE, P::IDC_TEAM1, P::IDC_TEAM2, P::IDC_DEPLOY};
}

CDlgGameplaySheetWindow::~CDlgGameplaySheetWindow()
{
  // The snap window was made for myWindow, so it goes first, and the placement is persisted while
  // the window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgGameplaySheetWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs a window, so a call before Create leaves no snapping; a null parent ends it.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgGameplaySheetWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgGameplaySheetWindow::Create(UI_Window aParent)
{
  if (!mySheet.InitAfterCreate())
    return false;
  myWindow = UI_CreateToolWindow(aParent, CDlgGameplaySheet::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION,
                                 this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  int x = 0, y = 0;
  CDlgGameplaySheet::SheetOrigin(PAGE_X, PAGE_Y, x, y);
  // x is 7 and y is 27 here, so w is 330 - 14 = 316 and locField is 316 - 110 - 8 = 198.
  const int w = CLIENT_WIDTH - 2 * x;
  const int locLabel = 110, locField = w - locLabel - 8;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, IDC_TAB, x, 4, 90, 20, CGameplayPage::CAPTION},
    {UI_CONTROL_STATIC, ID_TEXTS, x, y + 4, locLabel, 20, "Map name"},
    {UI_CONTROL_EDIT, P::IDC_NAME, x + locLabel, y, locField, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 1, x, y + 34, locLabel, 20, "Description"},
    {UI_CONTROL_EDIT_LINES, P::IDC_DESCRIPTION, x + locLabel, y + 30, locField, 60, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 2, x, y + 104, locLabel, 20, "Game mode"},
    {UI_CONTROL_COMBO, P::IDC_GAME_MODE, x + locLabel, y + 100, locField, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 3, x, y + 138, locLabel, 20, "Team 1 faction"},
    {UI_CONTROL_COMBO, P::IDC_TEAM1, x + locLabel, y + 134, locField, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 4, x, y + 172, locLabel, 20, "Team 2 faction"},
    {UI_CONTROL_COMBO, P::IDC_TEAM2, x + locLabel, y + 168, locField, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 5, x, y + 206, locLabel, 20, "Deploy dir."},
    {UI_CONTROL_COMBO, P::IDC_DEPLOY, x + locLabel, y + 202, locField, H + 4, ""},
    {UI_CONTROL_BUTTON, P::IDC_ADVANCED, x, y + 240, w, H + 2, "Advanced Gameplay Settings"},
    {UI_CONTROL_STATIC, ID_TEXTS + 6, x, y + 276, w, 20, "Balance diagnostics"},
    {UI_CONTROL_STATIC, P::IDC_DIAGNOSTICS_TEXT, x + 4, y + 296, w - 8, 100, ""},
    {UI_CONTROL_BUTTON, P::IDC_DIAGNOSTICS, x, CLIENT_HEIGHT - H - 8, w, H + 2, "Calculate diagnostics"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  LoadData();
  return true;
}

void CDlgGameplaySheetWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // Loaded before the window appears, so old values are not seen; this also puts the diagnostics
  // text back to its hint.
  if (aShowFlag)
    LoadData();
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgGameplaySheetWindow::LoadData()
{
  mySheet.LoadData();
  ShowState();
}

void CDlgGameplaySheetWindow::ShowState()
{
  const CGameplayPage* p = mySheet.GetPage();
  if (!myWindow || !p)
    return;
  // OnControl returns at once while this is set, so notes raised by filling the controls are not
  // taken for edits.
  myShowingFlag = true;
  for (int c : COMBOS)
  {
    UI_ComboClear(myWindow, c);
    for (const P::Entry& e : p->GetEntries(c))
      UI_ComboAdd(myWindow, c, e.myText);
    UI_ComboSelect(myWindow, c, p->GetSelection(c));
    UI_EnableControl(myWindow, c, p->IsEnabled(c));
  }
  // Written only when different: after typing, the page already holds the box's text, so the box
  // being edited is left alone.
  for (int t : {P::IDC_NAME, P::IDC_DESCRIPTION, P::IDC_DIAGNOSTICS_TEXT})
    if (UI_GetControlText(myWindow, t) != p->GetText(t).GetString())
      UI_SetControlText(myWindow, t, p->GetText(t));
  for (int c : {P::IDC_DIAGNOSTICS, P::IDC_DIAGNOSTICS_TEXT})
    UI_EnableControl(myWindow, c, p->IsEnabled(c));
  myShowingFlag = false;
}

void CDlgGameplaySheetWindow::OnControl(int aControlId, int aNote)
{
  CGameplayPage* p = mySheet.GetPage();
  if (myShowingFlag || !p)
    return;
  if (aNote == UI_NOTE_SELECTED)
  {
    const int i = UI_ComboGetSelection(myWindow, aControlId);
    switch (aControlId)
    {
      case P::IDC_GAME_MODE: p->OnGameModeChanged(i); break;
      case P::IDC_TEAM1: p->OnTeam1Changed(i); break;
      case P::IDC_TEAM2: p->OnTeam2Changed(i); break;
      case P::IDC_DEPLOY: p->OnDeployChanged(i); break;
      default: return;
    }
  }
  else if (aNote == UI_NOTE_CHANGED && aControlId == P::IDC_NAME)
    p->OnNameChanged(UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote == UI_NOTE_CHANGED && aControlId == P::IDC_DESCRIPTION)
    p->OnDescriptionChanged(UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote == UI_NOTE_CLICKED && aControlId == P::IDC_ADVANCED)
    p->OnAdvanced();
  else if (aNote == UI_NOTE_CLICKED && aControlId == P::IDC_DIAGNOSTICS)
    p->OnCalculateDiagnostics();
  else
    return;
  // All controls are refreshed, since a new game mode also changes which are enabled, and a
  // refused choice goes back to the page's selection.
  ShowState();
}

void CDlgGameplaySheetWindow::OnCloseBox()
{
  // Hidden through the owner when it keeps the tool dialogs' states.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(false);
  else
    UI_ShowWindow(myWindow, false);
  mySheet.OnClosedByUser();
}
