/*
 * Shows the state of CDlgBugReports in a tool window and turns control notes into calls on it.
 * After most clicks ShowState copies the whole Shown record back into the controls, so no handler
 * has to know which of them changed. Download, submit, the report source and the message box are
 * callables set in the constructor. Closing only hides the window; the destructor destroys it.
 */
#include "cdlgbugreportswindow.h"

#include "guidispatcher.h"
#include "ui_dialogs.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <iterator>

namespace
{
  const int WIDTH = 300;
  const int HEIGHT = 280;

  // The dialog keeps the comment's line breaks as CR LF; the edit takes LF.
  KC_String locForEdit(const KC_String& aText)
  {
    // A comment of a, CR, LF, b reaches the edit as a, LF, b. Nothing is lost on the way back,
    // since EncodeComment takes both forms of line break.
    KC_String locText;
    for (int i = 0; i < aText.GetLength(); ++i)
      if (aText[i] != '\r')
        locText += aText[i];
    return locText;
  }
}

CDlgBugReportsWindow::CDlgBugReportsWindow()
{
  // The facade is looked up at each call, not held, so these can be set up before there is one.
  // Without a facade the download and the submit count as failed.
  myDownload = []() { return ZavedFacade::GetInstance() && ZavedFacade::GetInstance()->DownloadCamPosDebugInfo(); };
  mySubmit = []() { return ZavedFacade::GetInstance() && ZavedFacade::GetInstance()->SubmitCamPosDebugInfo(); };
  myReports = []() { return GetMapBugReports(); };
  // Reads myWindow when a box is shown, so the window created later becomes its owner.
  myShowBox = [this](const char* aText, const char* aCaption, bool aWarningFlag) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | (aWarningFlag ? UI_BOX_WARNING : UI_BOX_INFORMATION));
  };
  myDialog.mySetModified = []() {
    ZavedFacade* locFacade = ZavedFacade::GetInstance();
    if (GuiDispatcher* locDispatcher = locFacade ? locFacade->GetDispatcher() : nullptr)
      locDispatcher->SetModifiedFlag(true);
  };
}

CDlgBugReportsWindow::~CDlgBugReportsWindow()
{
  // The snapping goes first because it was built on the window, and the placement is stored while
  // the window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

// A further call with the window already there changes nothing, so edits and filters survive it.
bool CDlgBugReportsWindow::Create(UI_Window aParent)
{
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, "Bug Reports", WIDTH, HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // Each row gives the kind, id, left, top, width, height and text. The comment box is 286 wide,
  // which leaves a margin of 7 on both sides of the 300.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_BUTTON, IDC_GET, 7, 7, 90, 25, "Get"},
    {UI_CONTROL_BUTTON, IDC_SUBMIT, 102, 7, 90, 25, "Submit"},
    {UI_CONTROL_STATIC, IDC_GROUP, 7, 40, 200, 16, "Current report"},
    {UI_CONTROL_EDIT_LINES, IDC_COMMENT, 7, 58, WIDTH - 14, 90, ""},
    {UI_CONTROL_CHECK, IDC_FIXED, 7, 154, 100, 22, "Fixed"},
    {UI_CONTROL_STATIC, IDC_COUNTER, 200, 157, 90, 16, "XXX/YYY"},
    {UI_CONTROL_BUTTON, IDC_FIRST, 7, 182, 68, 25, "First"},
    {UI_CONTROL_BUTTON, IDC_PREV, 78, 182, 68, 25, "Prev"},
    {UI_CONTROL_BUTTON, IDC_NEXT, 149, 182, 68, 25, "Next"},
    {UI_CONTROL_BUTTON, IDC_LAST, 220, 182, 68, 25, "Last"},
    {UI_CONTROL_BUTTON, IDC_NEW_REPORT, 7, 214, 110, 25, "New Report"},
    {UI_CONTROL_CHECK, IDC_SHOW_PENDING, 7, 248, 115, 22, "Show Pending"},
    {UI_CONTROL_CHECK, IDC_SHOW_FIXED, 125, 248, 100, 22, "Show Fixed"},
    {UI_CONTROL_BUTTON, IDC_CLOSE, 230, 246, 63, 25, "Close"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // Resets the filters and edit flags but brings no reports; those come with LoadData. ShowState
  // then replaces the counter's placeholder text.
  myDialog.InitControls();
  ShowState();
  return true;
}

void CDlgBugReportsWindow::Show(bool aShowFlag)
{
  if (myWindow)
    UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgBugReportsWindow::LoadData(BugReportList* someReports)
{
  myDialog.LoadData(someReports);
  ShowState();
}

// Does nothing without a window, so LoadData may be called before Create.
void CDlgBugReportsWindow::ShowState()
{
  if (!myWindow)
    return;
  const CDlgBugReports::Shown& s = myDialog.GetShown();
  UI_SetControlText(myWindow, IDC_COUNTER, s.myCounter);
  UI_SetControlText(myWindow, IDC_COMMENT, locForEdit(s.myComment));
  UI_EnableControl(myWindow, IDC_COMMENT, s.myCommentEnabled);
  UI_SetControlChecked(myWindow, IDC_FIXED, s.myFixedChecked);
  UI_EnableControl(myWindow, IDC_FIXED, s.myFixedEnabled);
  // Must keep the order of the Button enum, by which myNavigation is indexed: entry 1 is PREV in
  // both.
  const int locSteps[4] = {IDC_FIRST, IDC_PREV, IDC_NEXT, IDC_LAST};
  for (int i = 0; i < 4; ++i)
    UI_EnableControl(myWindow, locSteps[i], s.myNavigation[i]);
  UI_SetControlChecked(myWindow, IDC_SHOW_PENDING, s.myShowPending);
  UI_SetControlChecked(myWindow, IDC_SHOW_FIXED, s.myShowFixed);
}

void CDlgBugReportsWindow::OnControl(int aControlId, int aNote)
{
  if (aControlId == IDC_COMMENT)
  {
    // The edit keeps its text and caret; only the report changes.
    if (aNote == UI_NOTE_CHANGED)
      myDialog.OnCommentChanged(UI_GetControlText(myWindow, IDC_COMMENT).c_str());
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  // Cases that break go on to ShowState at the end; those that return have refreshed the window
  // themselves or have nothing new to show.
  switch (aControlId)
  {
    case IDC_FIRST: myDialog.OnNavigate(CDlgBugReports::FIRST); break;
    case IDC_PREV: myDialog.OnNavigate(CDlgBugReports::PREV); break;
    case IDC_NEXT: myDialog.OnNavigate(CDlgBugReports::NEXT); break;
    case IDC_LAST: myDialog.OnNavigate(CDlgBugReports::LAST); break;
    case IDC_SHOW_PENDING: myDialog.OnShowPending(UI_IsControlChecked(myWindow, IDC_SHOW_PENDING)); break;
    case IDC_SHOW_FIXED: myDialog.OnShowFixed(UI_IsControlChecked(myWindow, IDC_SHOW_FIXED)); break;
    case IDC_FIXED: myDialog.OnFixed(UI_IsControlChecked(myWindow, IDC_FIXED)); break;
    case IDC_NEW_REPORT: myDialog.OnNewReport(); break;
    case IDC_GET:
      // A failed download leaves the dialog's list and position as they were.
      if (!myDownload())
      {
        ZavedShowProblems(1);
        return;
      }
      myDialog.OnReportsReloaded(myReports());
      // Shown before the message box, so the fetched reports are already in the window while the
      // box is up.
      ShowState();
      myShowBox("Successfully retrieved camposdebuginfo from server.", "Info.", false);
      return;
    case IDC_SUBMIT:
      if (!mySubmit())
      {
        ZavedShowProblems(1);
        return;
      }
      // Reached only on success; after a failed submit the edits still count as not submitted and
      // closing warns about them.
      myDialog.OnSubmitted();
      myShowBox("Successfully submitted camposdebuginfo to server.", "Info.", false);
      return;
    case IDC_CLOSE: Hide(); return;
    default: return;
  }
  ShowState();
}

void CDlgBugReportsWindow::OnCloseBox()
{
  Hide();
}

// The window goes first and the warning follows, so the user is told but not kept from closing.
// Reports and edit flags stay for the next Show.
void CDlgBugReportsWindow::Hide()
{
  Show(false);
  const KC_String locWarning = myDialog.OnClose();
  if (!locWarning.IsEmpty())
    myShowBox(locWarning, "Warning!", true);
}

// Needs the window, so it has an effect only after Create. A null parent ends the snapping.
void CDlgBugReportsWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgBugReportsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
