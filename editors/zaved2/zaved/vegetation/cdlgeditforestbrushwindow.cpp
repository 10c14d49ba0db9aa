/*
 * Shows the brush list of myDialog in a tool window and turns clicks into calls on it. Create adds
 * the controls, has myDialog load the brushes and fills the list; after a save or delete,
 * ShowState fills it again from scratch. Row numbers double as indexes into the dialog's items, so
 * both must stay in the same order.
 */
#include "cdlgeditforestbrushwindow.h"

#include "ui_dialogs.h"

namespace
{
  using D = CDlgEditForestBrush;
  const int MARGIN = 7;
  const int H = 25;
}

CDlgEditForestBrushWindow::~CDlgEditForestBrushWindow()
{
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgEditForestBrushWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgEditForestBrushWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgEditForestBrushWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, "Edit Forest Brush", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  myDialog.myShowError = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
  // Two buttons and three margins share the width: (240 - 21) / 2 = 109. "Save" starts at x 7 and
  // "Delete" at 123; the list ends at y 221, 7 above the buttons at 228.
  const int locHalf = (CLIENT_WIDTH - 3 * MARGIN) / 2;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_LIST, D::IDC_BRUSHES, MARGIN, MARGIN, CLIENT_WIDTH - 2 * MARGIN, CLIENT_HEIGHT - 3 * MARGIN - H, ""},
    {UI_CONTROL_BUTTON, D::IDC_SAVE, MARGIN, CLIENT_HEIGHT - MARGIN - H, locHalf, H, "Save"},
    {UI_CONTROL_BUTTON, D::IDC_DELETE, 2 * MARGIN + locHalf, CLIENT_HEIGHT - MARGIN - H, locHalf, H, "Delete"},
  };
  // On failure myWindow stays set, so the window is still destroyed by the destructor.
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))) ||
      !UI_ListAddColumn(myWindow, D::IDC_BRUSHES, "Brush", CLIENT_WIDTH - 2 * MARGIN - 24, UI_LIST_TEXT))
    return false;
  myDialog.InitAfterCreate();
  ShowState();
  return true;
}

void CDlgEditForestBrushWindow::Show(bool aShowFlag)
{
  if (myWindow)
    UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgEditForestBrushWindow::ShowState()
{
  // While this is set, OnItem and OnControl ignore notifications, so refilling the list cannot
  // overwrite the dialog's selection before it is put back below.
  myShowingFlag = true;
  UI_ListClear(myWindow, D::IDC_BRUSHES);
  for (const D::Item& locItem : myDialog.GetItems())
    UI_ListSetText(myWindow, D::IDC_BRUSHES, UI_ListAddRow(myWindow, D::IDC_BRUSHES), 0, locItem.myName.c_str());
  UI_ListSelect(myWindow, D::IDC_BRUSHES, myDialog.GetSelected());
  myShowingFlag = false;
}

void CDlgEditForestBrushWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (myShowingFlag)
    return;
  if (aControlId == D::IDC_BRUSHES && aNote == UI_NOTE_SELECTED)
  {
    myDialog.Select(anItem);
    return;
  }
  UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
}

void CDlgEditForestBrushWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag || aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == D::IDC_SAVE)
    myDialog.OnSave();
  else if (aControlId == D::IDC_DELETE)
  {
    // Takes the list's current row rather than relying on the last selection note; OnDelete
    // ignores an index outside the items.
    myDialog.Select(UI_ListGetSelection(myWindow, D::IDC_BRUSHES));
    myDialog.OnDelete();
  }
  else
    return;
  ShowState();
}

void CDlgEditForestBrushWindow::OnCloseBox()
{
  // The window and its list stay alive; Show brings them back without reading the configuration
  // again.
  UI_ShowWindow(myWindow, false);
}
