/*
 * Builds the window for either the splatting mask brush or the detail mask brush, chosen by
 * myTypeFlag, and forwards its control notes to a CDlgMaskBrushOptionsFloater. Both forms share
 * the three edit and slider pairs; the flag adds the mask type controls and changes the width,
 * title and help topic. The floater is bound at the end of Create, and its starting values are
 * written at the first Show, not at creation.
 */
#include "cdlgmaskbrushoptionsfloaterwindow.h"

#include "zavedhelpbutton.h"

#include "zavedmasktype.h"

namespace
{
  const int ID_LABELS = 1000; // three labels from here
}

CDlgMaskBrushOptionsFloaterWindow::~CDlgMaskBrushOptionsFloaterWindow()
{
  // Goes before the window it was made on.
  mySnapWindow.reset();
  if (myWindow)
  {
    // Persisted while the window is still there to be asked for its place.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgMaskBrushOptionsFloaterWindow::Create(UI_Window aParent)
{
  using F = CDlgMaskBrushOptionsFloater;
  if (myWindow)
    return true;
  // The controls, then the help button at the bottom right.
  const int locWidth = (myTypeFlag ? 760 : 500) + ZAVED_HELP_BUTTON_SIZE + 4;
  myWindow = UI_CreateToolWindow(aParent, myTypeFlag ? "Mask Brush Options" : "Detail Mask Brush Options", locWidth,
                                 CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const char* const locLabels[3] = {"Opacity:", "Size:", "Falloff:"};
  const int locEdits[3] = {F::EDIT_OPACITY, F::EDIT_SIZE, F::EDIT_FALLOFF};
  const int locSliders[3] = {F::SLIDER_OPACITY, F::SLIDER_SIZE, F::SLIDER_FALLOFF};
  for (int i = 0; i < 3; ++i)
  {
    // Columns are 164 apart, at x = 4, 168 and 332. The last slider ends at 332 + 98 + 64 = 494,
    // just short of the type label at 500, so a wider column would run into the type controls.
    const int x = 4 + i * 164;
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_LABELS + i, x, 12, 52, 18, locLabels[i]) ||
        !UI_AddControl(myWindow, UI_CONTROL_EDIT, locEdits[i], x + 52, 6, 44, 28, "") ||
        !UI_AddControl(myWindow, UI_CONTROL_SLIDER, locSliders[i], x + 98, 6, 64, 28, ""))
      return false;
  }
  if (myTypeFlag)
  {
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, F::TYPE_LABEL, 500, 12, 70, 18, "Mask type:") ||
        !UI_AddControl(myWindow, UI_CONTROL_COMBO, F::TYPE_COMBO, 570, 6, 110, 28, "") ||
        !UI_AddControl(myWindow, UI_CONTROL_STATIC, F::CUTOUT_NOTE, 684, 4, 74, 34, F::ourCutoutNote))
      return false;
    for (const char* locText : F::ourTypeTexts)
      UI_ComboAdd(myWindow, F::TYPE_COMBO, locText);
    // The mask type serves directly as the combo row, here and in OnControl, so ourTypeTexts has
    // to keep the order of the ZavedMaskType values.
    UI_ComboSelect(myWindow, F::TYPE_COMBO, ZavedMaskType::Get());
    // Sets the note's first state; later changes are made by the floater in OnTypeChosen.
    UI_ShowControl(myWindow, F::CUTOUT_NOTE, ZavedMaskType::Get() == ZavedMaskType::TERRAIN_CUTOUT);
  }
  // Last in the keyboard's order.
  if (!ZavedAddHelpButton(myWindow, locWidth, CLIENT_HEIGHT, true))
    return false;
  // Bound only now that all controls exist, with the window given to the sink before the floater
  // can write through it.
  mySink.SetWindow(myWindow);
  myFloater.Bind(&mySink);
  myFloater.InitControls();
  return true;
}

void CDlgMaskBrushOptionsFloaterWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // The brush gets the floater's starting values when it is first shown.
  if (aShowFlag && !myLoadedFlag)
  {
    // Done once. Loading again on each show would put 10, 50 and 10 over the values the user has
    // set.
    myFloater.LoadData();
    myLoadedFlag = true;
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgMaskBrushOptionsFloaterWindow::OnControl(int aControlId, int aNote)
{
  using F = CDlgMaskBrushOptionsFloater;
  if (ZavedOnHelpButton(aControlId, aNote, myTypeFlag ? F::MASK_HELP : F::DETAIL_HELP))
    return;
  // Forwarded with no test of the id, as the floater looks up the pair and drops ids that belong
  // to none.
  if (aNote == UI_NOTE_CHANGED)
    myFloater.OnEditChange(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote == UI_NOTE_SCROLLED)
    myFloater.OnSlider(aControlId, UI_GetSliderPos(myWindow, aControlId));
  else if (aNote == UI_NOTE_SELECTED && aControlId == F::TYPE_COMBO)
    myFloater.OnTypeChosen(UI_ComboGetSelection(myWindow, F::TYPE_COMBO));
}

void CDlgMaskBrushOptionsFloaterWindow::SetSnapParent(SnapperParent* aParent)
{
  // Replaces any earlier snap object, or clears it when aParent is null or the window has not been
  // created.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgMaskBrushOptionsFloaterWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
