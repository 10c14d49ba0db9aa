/*
 * Puts the object option bar on screen and connects it to the floater object that holds its state.
 * Create adds the controls, lets the floater load the facade's settings and mirrors them. After
 * that, a handled click or slider move goes from OnControl to the floater, and ShowState copies
 * the result back, which is how one option visibly clears or disables another. A flag raised
 * during that copy keeps OnControl from treating it as user input.
 */
#include "cdlgobjecteditingfloaterwindow.h"

#include <iterator>

const char* const CDlgObjectEditingFloaterWindow::CAPTION = "Object Options";

namespace
{
  using F = CDlgObjectEditingFloater;
  const int ID_HOVER_GROUP = 3850;
  // This caption has a named id because ShowState enables and disables it along with the slider.
  const int ID_STRENGTH_TEXT = 3851;
  const int ID_ROTATE_GROUP = 3852;
  const int H = 22;
  const int CHECKS[] = {F::IDC_LOCK_HEIGHT, F::IDC_SNAP_TO_WATER, F::IDC_HOVER_ON,
                        F::IDC_ROTATE_OFF,  F::IDC_ROTATE_IN_GROUP, F::IDC_ROTATE_INDIVIDUAL};
  // The rotate boxes are missing on purpose: the floater keeps no enable state for them and
  // answers false, so listing them would grey them out.
  const int ENABLED[] = {F::IDC_LOCK_HEIGHT, F::IDC_SNAP_TO_WATER, F::IDC_HOVER_ON, F::IDC_STRENGTH,
                         F::IDC_STRENGTH_LABEL};
}

CDlgObjectEditingFloaterWindow::~CDlgObjectEditingFloaterWindow()
{
  // The snap helper refers to the window and is released first; the placement is then stored while
  // the window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgObjectEditingFloaterWindow::SetSnapParent(SnapperParent* aParent)
{
  // Without a window there is nothing to snap, so this has to be called after Create. A null
  // parent switches snapping off.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgObjectEditingFloaterWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgObjectEditingFloaterWindow::Create(UI_Window aParent)
{
  // A repeated call keeps the window and its controls as they are.
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // The rotate options are plain check boxes. Their exclusive choice comes from OnRotate, which
  // marks one of them, and from ShowState, which then redraws all three.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_CHECK, F::IDC_LOCK_HEIGHT, 6, 6, 150, H, "Lock object height"},
    {UI_CONTROL_CHECK, F::IDC_SNAP_TO_WATER, 6, 34, 150, H, "Snap object to water"},
    {UI_CONTROL_STATIC, ID_HOVER_GROUP, 164, 4, 200, 18, "Compensate hovering"},
    {UI_CONTROL_CHECK, F::IDC_HOVER_ON, 164, 34, 44, H, "On"},
    {UI_CONTROL_STATIC, ID_STRENGTH_TEXT, 210, 38, 54, 18, "Strength"},
    {UI_CONTROL_SLIDER, F::IDC_STRENGTH, 264, 30, 110, 30, ""},
    {UI_CONTROL_STATIC, F::IDC_STRENGTH_LABEL, 376, 38, 40, 18, "100%"},
    {UI_CONTROL_STATIC, ID_ROTATE_GROUP, 424, 4, 130, 18, "Random rotate"},
    {UI_CONTROL_CHECK, F::IDC_ROTATE_OFF, 424, 22, 60, H - 2, "Off"},
    {UI_CONTROL_CHECK, F::IDC_ROTATE_IN_GROUP, 484, 22, 76, H - 2, "In Group"},
    {UI_CONTROL_CHECK, F::IDC_ROTATE_INDIVIDUAL, 424, 42, 120, H - 2, "Individual"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // The same 0 to 100 that the floater clamps the strength to.
  UI_SetSliderRange(myWindow, F::IDC_STRENGTH, 0, 100);
  myFloater.InitAfterCreate();
  ShowState();
  return true;
}

void CDlgObjectEditingFloaterWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    // The floater re-reads before ShowState, so the window appears with the current lock state.
    // Hiding skips both.
    myFloater.OnShow();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgObjectEditingFloaterWindow::ShowState()
{
  if (!myWindow)
    return;
  // Setting controls from code may raise notes of their own; with the flag up OnControl drops
  // them.
  myShowingFlag = true;
  for (int locId : CHECKS)
    UI_SetControlChecked(myWindow, locId, myFloater.GetCheck(locId));
  for (int locId : ENABLED)
    UI_EnableControl(myWindow, locId, myFloater.IsEnabled(locId));
  UI_EnableControl(myWindow, ID_STRENGTH_TEXT, myFloater.IsEnabled(F::IDC_STRENGTH));
  // While the user drags, the floater already holds the slider's position, so it is not set again.
  // A drag to 40 leaves the slider alone and changes the label to "40%".
  if (UI_GetSliderPos(myWindow, F::IDC_STRENGTH) != myFloater.GetStrengthPosition())
    UI_SetSliderPos(myWindow, F::IDC_STRENGTH, myFloater.GetStrengthPosition());
  UI_SetControlText(myWindow, F::IDC_STRENGTH_LABEL, myFloater.GetStrengthLabel());
  myShowingFlag = false;
}

void CDlgObjectEditingFloaterWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag || !myWindow)
    return;
  // Scroll notes are handled before the next test, which drops everything that is not a click.
  if (aNote == UI_NOTE_SCROLLED && aControlId == F::IDC_STRENGTH)
    myFloater.OnStrengthScrolled(UI_GetSliderPos(myWindow, aControlId));
  else if (aNote != UI_NOTE_CLICKED)
    return;
  else if (aControlId == F::IDC_LOCK_HEIGHT)
    myFloater.OnLockHeight(UI_IsControlChecked(myWindow, aControlId));
  else if (aControlId == F::IDC_SNAP_TO_WATER)
    myFloater.OnSnapToWater(UI_IsControlChecked(myWindow, aControlId));
  else if (aControlId == F::IDC_HOVER_ON)
    myFloater.OnHoverOn(UI_IsControlChecked(myWindow, aControlId));
  else if (aControlId == F::IDC_ROTATE_OFF || aControlId == F::IDC_ROTATE_IN_GROUP ||
           aControlId == F::IDC_ROTATE_INDIVIDUAL)
    myFloater.OnRotate(aControlId);
  else
    return;
  // Mirrors the whole bar, as one click can change several controls: locking the height clears and
  // disables water snapping and hovering.
  ShowState();
}

void CDlgObjectEditingFloaterWindow::OnCloseBox()
{
  UI_ShowWindow(myWindow, false);
}
