#include "cdlgpreferenceswindow.h"

#include "ui_listcontrols.h"

#include <string>
#include <vector>

namespace
{
  const int ID_PAGE_TITLE = 1770;
  enum { COLUMN_ACTION = 0, COLUMN_MODIFIER = 1 };
}

CDlgPreferencesWindow::~CDlgPreferencesWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

int CDlgPreferencesWindow::DoModal()
{
  const int L = CCommandsPage::LIST_ID;
  myWindow = UI_CreateToolWindow(myParent, "Preferences", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return -1;
  const int locListWidth = CLIENT_WIDTH - 14;
  if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_PAGE_TITLE, 7, 7, 200, 18, "Controls") ||
      !UI_AddControl(myWindow, UI_CONTROL_LIST, L, 7, 28, locListWidth, CLIENT_HEIGHT - 72, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, IDC_CLOSE, CLIENT_WIDTH - 87, CLIENT_HEIGHT - 36, 80, 27, "Close"))
    return -1;
  // The column widths: 28 and 18 of 64 parts of the list less its edge, the
  // key the rest.
  const int w = locListWidth - 2;
  const std::vector<std::string> locModifiers(std::begin(CCommandsPage::ourModifierTexts),
                                              std::end(CCommandsPage::ourModifierTexts));
  if (!UI_ListAddColumn(myWindow, L, "Action", w * 28 / 64, UI_LIST_TEXT) ||
      !UI_ListAddColumn(myWindow, L, "Modifier", w * 18 / 64, UI_LIST_CHOICE, locModifiers) ||
      !UI_ListAddColumn(myWindow, L, "Shortcut Key", w - w * 28 / 64 - w * 18 / 64 - 2, UI_LIST_CLICK))
    return -1;
  myCommands.OnInitDialog();
  for (int i = 0; i < myCommands.GetNumRows(); ++i)
    UI_ListAddRow(myWindow, L);
  ShowRows();
  return UI_RunToolWindowModal(myWindow);
}

void CDlgPreferencesWindow::ShowRows()
{
  const int L = CCommandsPage::LIST_ID;
  for (int i = 0; i < myCommands.GetNumRows() && i < UI_ListGetRowCount(myWindow, L); ++i)
  {
    const CCommandsPage::Row& r = myCommands.GetRow(i);
    UI_ListSetText(myWindow, L, i, COLUMN_ACTION, r.myAction);
    UI_ListSetText(myWindow, L, i, COLUMN_MODIFIER, r.myModifier);
    UI_ListSetText(myWindow, L, i, CCommandsPage::KEY_COLUMN, r.myKey);
  }
}

void CDlgPreferencesWindow::OnControl(int aControlId, int aNote)
{
  if (aControlId == IDC_CLOSE && aNote == UI_NOTE_CLICKED)
    UI_EndToolWindowModal(myWindow, IDC_CLOSE);
}

void CDlgPreferencesWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (aControlId != CCommandsPage::LIST_ID)
    return;
  switch (aNote)
  {
    case UI_NOTE_CLICKED:
    case UI_NOTE_ACTIVATED: myCommands.OnClick(anItem, aColumn); break;
    case UI_NOTE_SELECTED:
      // The toolkit may select the clicked row after the click made it
      // wait; only another row's selection gives the waiting row its text back.
      if (anItem == myCommands.GetEditRow())
        return;
      myCommands.OnItemStateChanged();
      break;
    case UI_NOTE_EDITED:
      if (aColumn == COLUMN_MODIFIER)
        myCommands.OnModifierChosen(anItem, UI_ListGetText(myWindow, aControlId, anItem, aColumn).c_str());
      break;
    default: return;
  }
  ShowRows();
}

bool CDlgPreferencesWindow::OnListKey(int aControlId, int aVirtualKey, int)
{
  const int locRow = myCommands.GetEditRow();
  if (aControlId != CCommandsPage::LIST_ID || locRow < 0 || locRow >= myCommands.GetNumRows() ||
      myCommands.GetRow(locRow).myKey != CCommandsPage::ourPressKeyText)
    return false;
  myCommands.OnKeyDown(aVirtualKey);
  ShowRows();
  // A waiting row takes every key, moving nothing in the list.
  return true;
}

void CDlgPreferencesWindow::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, IDC_CLOSE);
}
