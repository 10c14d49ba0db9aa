/*
 * Shows the rows of a preset stack in a check list and turns clicks into calls on that stack. The
 * rows belong to the CDlgTextureGenerationStack passed in, which must outlive the window; after a
 * button changes them, ShowState rebuilds the whole list. While it does so, myShowingFlag keeps
 * notes from the list from being taken for user input. Closing merely hides the window, and it is
 * destroyed with the object.
 */
#include "cdlgtexturegenerationstackwindow.h"

#include "ui_listcontrols.h"

#include <iterator>

namespace
{
  using S = CDlgTextureGenerationStack;
  const int ID_GROUP = 3620;
  const int COLUMN_CHECK = 0, COLUMN_NAME = 1, COLUMN_RESOLUTION = 2, COLUMN_SPLITS = 3;
  const int LIST_WIDTH = CDlgTextureGenerationStackWindow::CLIENT_WIDTH - 14;
}

CDlgTextureGenerationStackWindow::~CDlgTextureGenerationStackWindow()
{
  if (myWindow)
  {
    // The placement is stored while the window still exists, since it works on the window given to
    // it in Create.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgTextureGenerationStackWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, S::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  myPlacement.SetFailureTexts(nullptr, "Failed to restore dialog");
  const int locButtonY = CLIENT_HEIGHT - 33;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, ID_GROUP, 7, 7, 300, 18, "Preset Generation Stack"},
    {UI_CONTROL_LIST, S::IDC_LIST, 7, 28, LIST_WIDTH, locButtonY - 36, ""},
    {UI_CONTROL_BUTTON, S::IDC_CLEAR, 7, locButtonY, 95, 26, "Clear Stack"},
    {UI_CONTROL_BUTTON, S::IDC_UNSTACK, 106, locButtonY, 120, 26, "Unstack selected"},
    {UI_CONTROL_BUTTON, S::IDC_GENERATE, 230, locButtonY, 110, 26, "Generate stack"},
    {UI_CONTROL_BUTTON, IDC_CLOSE, CLIENT_WIDTH - 74, locButtonY, 67, 26, "Close"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // The three columns at 3/8, 3/8 and 2/8 of the list's width after the box.
  const int w = LIST_WIDTH - 30;
  // With a list 406 wide, w is 376, so the text columns are 141, 141 and 94; with the 26 of the
  // box column that makes 402, which fits the list.
  if (!UI_ListAddColumn(myWindow, S::IDC_LIST, "", 26, UI_LIST_CHECK) ||
      !UI_ListAddColumn(myWindow, S::IDC_LIST, "PreSet", 3 * w / 8, UI_LIST_TEXT) ||
      !UI_ListAddColumn(myWindow, S::IDC_LIST, "Resolution", 3 * w / 8, UI_LIST_TEXT) ||
      !UI_ListAddColumn(myWindow, S::IDC_LIST, "Splits", 2 * w / 8, UI_LIST_TEXT))
    return false;
  // Shown again when it was shown at the last exit.
  myPlacement.Restore(-1, -1, -1, -1, false, false, false);
  return true;
}

void CDlgTextureGenerationStackWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // The stack may have changed while the window was hidden, so the list is refilled before it
  // appears.
  if (aShowFlag)
    ShowState();
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgTextureGenerationStackWindow::ShowState()
{
  if (!myWindow)
    return;
  // Checking and selecting rows below can raise the same notes as the user does; the flag makes
  // OnItem and OnControl drop them.
  myShowingFlag = true;
  UI_ListClear(myWindow, S::IDC_LIST);
  for (const S::Row& r : myStack.GetRows())
  {
    const int locRow = UI_ListAddRow(myWindow, S::IDC_LIST);
    UI_ListSetChecked(myWindow, S::IDC_LIST, locRow, COLUMN_CHECK, r.myCheckedFlag);
    UI_ListSetText(myWindow, S::IDC_LIST, locRow, COLUMN_NAME, r.myName);
    UI_ListSetText(myWindow, S::IDC_LIST, locRow, COLUMN_RESOLUTION, r.myResolution);
    UI_ListSetText(myWindow, S::IDC_LIST, locRow, COLUMN_SPLITS, r.mySplits);
  }
  if (myStack.GetSelectedRow() >= 0)
    UI_ListSelect(myWindow, S::IDC_LIST, myStack.GetSelectedRow());
  myShowingFlag = false;
}

void CDlgTextureGenerationStackWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  // Notes of other controls go on to OnControl, which itself drops them while the list is being
  // filled.
  if (myShowingFlag || aControlId != S::IDC_LIST)
    return OnControl(aControlId, aNote);
  if (aNote == UI_NOTE_CHECKED && aColumn == COLUMN_CHECK)
    myStack.SetRowChecked(anItem, UI_ListIsChecked(myWindow, S::IDC_LIST, anItem, COLUMN_CHECK));
  else if (aNote == UI_NOTE_SELECTED || aNote == UI_NOTE_CLICKED || aNote == UI_NOTE_ACTIVATED)
    myStack.SelectRow(UI_ListGetSelection(myWindow, S::IDC_LIST));
}

void CDlgTextureGenerationStackWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag || aNote != UI_NOTE_CLICKED)
    return;
  switch (aControlId)
  {
    case S::IDC_CLEAR: myStack.OnClearStack(); break;
    case S::IDC_UNSTACK: myStack.OnUnstackSelected(); break;
    case S::IDC_GENERATE:
      UI_FocusControl(myWindow, S::IDC_LIST);
      myStack.OnGenerateStack();
      // Called whatever OnGenerateStack returned, because a run that failed halfway has already
      // applied presets to the Render page.
      if (myAfterGenerate)
        myAfterGenerate();
      break;
    // Returns at once, as hiding changes no rows and the list needs no refill.
    case IDC_CLOSE: UI_ShowWindow(myWindow, false); return;
    default: return;
  }
  ShowState();
}

void CDlgTextureGenerationStackWindow::OnCloseBox()
{
  UI_ShowWindow(myWindow, false);
}
