/*
 * Builds a modal tool window from the dialog's ROWS table and keeps the dialog's texts in step
 * with the edits. DoModal creates the controls and runs the window, whose hooks then call
 * OnControl and OnCloseBox until one of them ends the modal run.
 */
#include "ccommandpointfeedbackwindow.h"

namespace
{
  const int ID_TEXTS = 3900;
  const int ID_OK = 1;
  const int ID_CANCEL = 2;
}

CCommandPointFeedbackWindow::CCommandPointFeedbackWindow(VelmType* aCommandPoint, UI_Window aParent)
  : myDialog(aCommandPoint), myParent(aParent)
{
}

CCommandPointFeedbackWindow::~CCommandPointFeedbackWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

int CCommandPointFeedbackWindow::DoModal()
{
  myWindow = UI_CreateToolWindow(myParent, CCommandPointFeedbackDialog::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT,
                                 UI_TOOL_CAPTION, this);
  if (!myWindow)
    return -1;
  using D = CCommandPointFeedbackDialog;
  // The statics take consecutive ids: three titles and nine labels give 3900 to 3911, clear of the
  // edit ids in ROWS that OnControl looks up.
  int t = ID_TEXTS, y = 6;
  for (int i = 0; i < D::ROW_COUNT; ++i)
  {
    if (D::ROWS[i].myGroup)
    {
      if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, t++, 8, y, 300, 18, D::ROWS[i].myGroup))
        return -1;
      y += 20;
    }
    // On a failure here myWindow stays set, and the destructor destroys the half-built window.
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, t++, 16, y + 4, 140, 18, D::ROWS[i].myLabel) ||
        !UI_AddControl(myWindow, UI_CONTROL_EDIT, D::ROWS[i].myEdit, 160, y, CLIENT_WIDTH - 168, 24,
                       myDialog.GetText(i)))
      return -1;
    y += 26;
  }
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_OK, CLIENT_WIDTH - 176, CLIENT_HEIGHT - 34, 80, 28, "OK") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_CANCEL, CLIENT_WIDTH - 88, CLIENT_HEIGHT - 34, 80, 28, "Cancel"))
    return -1;
  return UI_RunToolWindowModal(myWindow);
}

void CCommandPointFeedbackWindow::OnControl(int aControlId, int aNote)
{
  using D = CCommandPointFeedbackDialog;
  // Each change is copied at once, so OK can write the dialog's texts without reading the edits
  // again.
  if (aNote == UI_NOTE_CHANGED)
  {
    for (int i = 0; i < D::ROW_COUNT; ++i)
      if (D::ROWS[i].myEdit == aControlId)
        myDialog.SetText(i, UI_GetControlText(myWindow, aControlId).c_str());
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == ID_OK)
  {
    myDialog.OnOk();
    UI_EndToolWindowModal(myWindow, 1);
  }
  else if (aControlId == ID_CANCEL)
    UI_EndToolWindowModal(myWindow, 2);
}

void CCommandPointFeedbackWindow::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 2);
}
