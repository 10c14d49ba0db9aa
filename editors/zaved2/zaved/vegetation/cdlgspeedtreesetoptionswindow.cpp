/*
 * Mirrors a CDlgSpeedTreeSetOptions into native controls and feeds the user's clicks back to it.
 * OnControl and OnItem turn notices into calls on myDialog, and ShowState then rebuilds the
 * controls from the dialog's lists, so the dialog holds the state and the controls hold none of
 * their own. myShowingFlag mutes the notices while ShowState runs. Create has to succeed before
 * the controls can be used; Show, OnMoved and the destructor accept a missing window.
 */
#include "cdlgspeedtreesetoptionswindow.h"

namespace
{
  using D = CDlgSpeedTreeSetOptions;
  const int MARGIN = 7;
  const int H = 25;
  const int ID_TEXTS = 3500;
  const int ID_CLOSE = 2;
}

CDlgSpeedTreeSetOptionsWindow::~CDlgSpeedTreeSetOptionsWindow()
{
  // The snapper was built on myWindow and the placement is bound to it, so both are dealt with
  // before the window is destroyed.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgSpeedTreeSetOptionsWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs Create first: without a window, or with a null parent, the snapper is dropped and
  // OnMoved does nothing.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgSpeedTreeSetOptionsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgSpeedTreeSetOptionsWindow::Create(UI_Window aParent)
{
  myWindow =
    UI_CreateToolWindow(aParent, "Speed Tree Set Options", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // Two equal columns, three margins and a 40 pixel strip for the arrow buttons: (420 - 21 - 40) /
  // 2 = 179.
  const int locHalf = (CLIENT_WIDTH - 3 * MARGIN - 40) / 2;
  const int locListTop = 74;
  // Leaves room for the note and the Close button: 300 - 74 - 14 - 25 - 36 = 151, so the lists end
  // at 225, the note covers 231 to 261 and the button starts at 268.
  const int locListHeight = CLIENT_HEIGHT - locListTop - 2 * MARGIN - H - 36;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, ID_TEXTS, MARGIN, MARGIN + 4, 60, 20, "Primary:"},
    {UI_CONTROL_COMBO, D::IDC_PRIMARY, 70, MARGIN, 200, H, ""},
    {UI_CONTROL_CHECK, D::IDC_VISIBLE, 285, MARGIN, 100, H, "Visible"},
    {UI_CONTROL_STATIC, ID_TEXTS + 1, MARGIN, 50, locHalf, 20, "Loaded: (check box for visibility)"},
    {UI_CONTROL_STATIC, ID_TEXTS + 2, MARGIN + locHalf + 40 + MARGIN, 50, locHalf, 20, "Available:"},
    {UI_CONTROL_CHECK_TREE, D::IDC_LOADED, MARGIN, locListTop, locHalf, locListHeight, ""},
    {UI_CONTROL_BUTTON, D::IDC_ADD, MARGIN + locHalf + 4, locListTop + 30, 32, H, "<"},
    {UI_CONTROL_BUTTON, D::IDC_REMOVE, MARGIN + locHalf + 4, locListTop + 70, 32, H, ">"},
    {UI_CONTROL_LIST, D::IDC_AVAILABLE, MARGIN + locHalf + 40 + MARGIN, locListTop, locHalf, locListHeight, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 3, MARGIN, locListTop + locListHeight + 6, CLIENT_WIDTH - 2 * MARGIN, 30,
     D::NOTE_TEXT},
    {UI_CONTROL_BUTTON, ID_CLOSE, CLIENT_WIDTH - 90 - MARGIN, CLIENT_HEIGHT - H - MARGIN, 90, H, "Close"},
  };
  // On failure myWindow stays set, and the destructor destroys it.
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))) ||
      !UI_ListAddColumn(myWindow, D::IDC_AVAILABLE, "Set", locHalf - 24, UI_LIST_TEXT))
    return false;
  ShowState();
  return true;
}

void CDlgSpeedTreeSetOptionsWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    // The sets may have changed while the window was hidden, so they are read again before it
    // appears; hiding reads nothing.
    myDialog.LoadData();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgSpeedTreeSetOptionsWindow::ShowState()
{
  // Until this is cleared, OnControl and OnItem return at once, so a notice raised by the refill
  // is not taken for a choice of the user.
  myShowingFlag = true;
  UI_ComboClear(myWindow, D::IDC_PRIMARY);
  for (const std::string& locName : myDialog.GetPrimaryList())
    UI_ComboAdd(myWindow, D::IDC_PRIMARY, locName.c_str());
  UI_ComboSelect(myWindow, D::IDC_PRIMARY, myDialog.GetPrimarySelection());
  UI_SetControlChecked(myWindow, D::IDC_VISIBLE, myDialog.IsVisibleChecked());
  // Cleared trees number their items from 0 again: item n is loaded set n.
  UI_TreeClear(myWindow, D::IDC_LOADED);
  for (const D::LoadedItem& locItem : myDialog.GetLoaded())
  {
    const int locAt = UI_TreeAddItem(myWindow, D::IDC_LOADED, -1, locItem.myName.c_str());
    UI_TreeSetChecked(myWindow, D::IDC_LOADED, locAt, locItem.myCheckedFlag);
  }
  // Selections are set after the items exist, as the clearing above removed the old ones.
  UI_TreeSelect(myWindow, D::IDC_LOADED, myDialog.GetSelectedLoaded());
  UI_ListClear(myWindow, D::IDC_AVAILABLE);
  for (const std::string& locName : myDialog.GetAvailable())
    UI_ListSetText(myWindow, D::IDC_AVAILABLE, UI_ListAddRow(myWindow, D::IDC_AVAILABLE), 0, locName.c_str());
  UI_ListSelect(myWindow, D::IDC_AVAILABLE, myDialog.GetSelectedAvailable());
  myShowingFlag = false;
}

void CDlgSpeedTreeSetOptionsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (myShowingFlag)
    return;
  if (aControlId == D::IDC_LOADED && aNote == UI_NOTE_CHECKED)
  {
    // No ShowState follows, because the tree toggles the clicked box itself.
    myDialog.OnLoadedCheckClicked(anItem);
    return;
  }
  if (aControlId == D::IDC_LOADED && aNote == UI_NOTE_SELECTED)
  {
    myDialog.SelectLoaded(anItem);
    return;
  }
  if (aControlId == D::IDC_AVAILABLE && aNote == UI_NOTE_SELECTED)
  {
    myDialog.SelectAvailable(anItem);
    return;
  }
  UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
}

void CDlgSpeedTreeSetOptionsWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  if (aControlId == D::IDC_PRIMARY && aNote == UI_NOTE_SELECTED)
    myDialog.OnPrimaryChanged(UI_ComboGetSelection(myWindow, D::IDC_PRIMARY));
  else if (aNote != UI_NOTE_CLICKED)
    return;
  else if (aControlId == D::IDC_VISIBLE)
    myDialog.OnVisible(UI_IsControlChecked(myWindow, D::IDC_VISIBLE));
  else if (aControlId == D::IDC_ADD)
  {
    // The selection is read from the control right before the action, so OnAdd works on the row
    // highlighted now; OnRemove below is prepared the same way.
    myDialog.SelectAvailable(UI_ListGetSelection(myWindow, D::IDC_AVAILABLE));
    myDialog.OnAdd();
  }
  else if (aControlId == D::IDC_REMOVE)
  {
    myDialog.SelectLoaded(UI_TreeGetSelection(myWindow, D::IDC_LOADED));
    myDialog.OnRemove();
  }
  else if (aControlId == ID_CLOSE)
  {
    UI_ShowWindow(myWindow, false);
    return;
  }
  // Adding or removing can alter several lists at once, so everything is refilled.
  ShowState();
}

void CDlgSpeedTreeSetOptionsWindow::OnCloseBox()
{
  UI_ShowWindow(myWindow, false);
}
