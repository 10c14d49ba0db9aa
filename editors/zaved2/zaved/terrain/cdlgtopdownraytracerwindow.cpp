/*
 * Puts the raytracer dialog's state on a tool window that lives on while hidden. Create builds the
 * widgets once; Show(true) reloads the dialog from the open map and fills them. After that
 * OnControl hands each change to the dialog and redraws everything through ShowState, because one
 * change can touch several widgets. myShowingFlag keeps ShowState's own writes from coming back as
 * user input.
 */
#include "cdlgtopdownraytracerwindow.h"

#include "ui_dialogs.h"

namespace
{
  using D = CDlgTopDownRaytracer;
  const int MARGIN = 7;
  const int H = 25;
}

// The order matters: the snap helper was made for this window and goes first, then the placement
// is stored while the window still exists, and the window itself goes last.
CDlgTopDownRaytracerWindow::~CDlgTopDownRaytracerWindow()
{
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

// Needs Create to have succeeded; before that, or with a null parent, any snap helper is dropped
// and moves are no longer passed on.
void CDlgTopDownRaytracerWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgTopDownRaytracerWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

// On false the window may exist with only some of its controls; the destructor still destroys it.
// The folder is kept as a copy because Show needs it each time.
bool CDlgTopDownRaytracerWindow::Create(UI_Window aParent, const char* aProgramFolder)
{
  myProgramFolder = aProgramFolder ? aProgramFolder : "";
  myWindow = UI_CreateToolWindow(aParent, "Top Down Raytracer", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // A chooser set before Create is kept. The default one captures this and so must not outlive the
  // object.
  if (!myChooseFile)
    myChooseFile = [this](const char* aFolder, const char* aFilter) {
      return UI_FileBox(myWindow, false, "Save top down map", aFolder, "", aFilter);
    };
  // Seven boxes at a step of 26 put the slider row at 189 and the path at 229, clear of the
  // Generate button at 298.
  int y = MARGIN;
  for (const D::Check& c : D::CHECKS)
  {
    if (!UI_AddControl(myWindow, UI_CONTROL_CHECK, c.myId, MARGIN, y, CLIENT_WIDTH - 2 * MARGIN, 22, c.myText))
      return false;
    y += 26;
  }
  if (!UI_AddControl(myWindow, UI_CONTROL_SLIDER, D::IDC_QUALITY, MARGIN, y, 200, 30, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_STATIC, D::IDC_QUALITY_LABEL, 215, y + 5, 150, 20, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_STATIC, D::IDC_PATH, MARGIN, y + 40, CLIENT_WIDTH - 100, 20, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_BROWSE, CLIENT_WIDTH - 87, y + 36, 80, H, "Browse...") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_GENERATE, CLIENT_WIDTH - 107, CLIENT_HEIGHT - H - MARGIN, 100, H,
                     "Generate"))
    return false;
  // The same range that OnQualityMoved clamps to and that the resolution labels cover.
  UI_SetSliderRange(myWindow, D::IDC_QUALITY, 0, 3);
  return true;
}

// Loading on each showing picks up a map opened since the last time. Hiding stores nothing, as
// changes have already gone to the record one by one.
void CDlgTopDownRaytracerWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    myDialog.LoadData(myProgramFolder.c_str());
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

// Redraws all widgets from the dialog, including the cut-outs box, whose tick and enabling depend
// on the props box.
void CDlgTopDownRaytracerWindow::ShowState()
{
  myShowingFlag = true;
  for (const D::Check& c : D::CHECKS)
  {
    UI_SetControlChecked(myWindow, c.myId, myDialog.IsChecked(c.myId));
    UI_EnableControl(myWindow, c.myId, myDialog.IsEnabled(c.myId));
  }
  UI_SetSliderPos(myWindow, D::IDC_QUALITY, myDialog.GetQuality());
  UI_SetControlText(myWindow, D::IDC_QUALITY_LABEL, myDialog.GetQualityLabel());
  UI_SetControlText(myWindow, D::IDC_PATH, myDialog.GetPath());
  myShowingFlag = false;
}

// The slider is tested first because it reports scrolling, and past that point only clicks count.
// The last branch takes every remaining id for a check box, relying on OnCheck to ignore those it
// doesn't know.
void CDlgTopDownRaytracerWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  if (aControlId == D::IDC_QUALITY && aNote == UI_NOTE_SCROLLED)
    myDialog.OnQualityMoved(UI_GetSliderPos(myWindow, D::IDC_QUALITY));
  else if (aNote != UI_NOTE_CLICKED)
    return;
  else if (aControlId == D::IDC_BROWSE)
    myDialog.OnBrowse(myChooseFile(myDialog.GetOutputFolder(), D::FILE_FILTER).c_str());
  else if (aControlId == D::IDC_GENERATE)
    myDialog.OnGenerate();
  else
    myDialog.OnCheck(aControlId, UI_IsControlChecked(myWindow, aControlId));
  ShowState();
}

// The window and the dialog's state stay alive, so Show can bring them back without another
// Create.
void CDlgTopDownRaytracerWindow::OnCloseBox()
{
  UI_ShowWindow(myWindow, false);
}
