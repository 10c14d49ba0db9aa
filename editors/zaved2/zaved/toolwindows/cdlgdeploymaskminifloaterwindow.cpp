/*
 * Builds the deploy mask bar and links its controls to a CDlgDeployMaskMiniFloater. User input
 * goes from OnControl to the floater, which calls the owner. The mask names come back the other
 * way, with RefreshMaskList updating the floater's copy and ShowMasks writing that copy to the
 * combo. The brush combo is filled once in Create, the mask combo anew whenever the list may have
 * changed.
 */
#include "cdlgdeploymaskminifloaterwindow.h"

const char* const CDlgDeployMaskMiniFloaterWindow::TITLE = "Deploy Mask";

namespace
{
  enum
  {
    ID_MASK_LABEL = 1000,
    ID_BRUSH_LABEL,
    ID_SIZE_LABEL,
  };
}

CDlgDeployMaskMiniFloaterWindow::~CDlgDeployMaskMiniFloaterWindow()
{
  // Released before the window it was made on is destroyed.
  mySnapWindow.reset();
  if (myWindow)
  {
    // Has to come before UI_DestroyWindow, while the placement's window still exists.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgDeployMaskMiniFloaterWindow::Create(UI_Window aParent)
{
  using F = CDlgDeployMaskMiniFloater;
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, TITLE, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, ID_MASK_LABEL, 4, 12, 40, 18, "Mask:"},
    {UI_CONTROL_COMBO, F::MASK_COMBO, 44, 6, 170, 28, ""},
    {UI_CONTROL_STATIC, ID_BRUSH_LABEL, 220, 12, 44, 18, "Brush:"},
    {UI_CONTROL_COMBO, F::BRUSH_COMBO, 264, 6, 90, 28, ""},
    {UI_CONTROL_STATIC, ID_SIZE_LABEL, 360, 12, 34, 18, "Size:"},
    {UI_CONTROL_SLIDER, F::SIZE_SLIDER, 394, 6, 80, 28, ""},
    {UI_CONTROL_STATIC, F::SIZE_TEXT, 476, 12, 22, 18, ""},
    {UI_CONTROL_BUTTON, F::ADD_BUTTON, 500, 6, 28, 28, "+"},
    {UI_CONTROL_BUTTON, F::REMOVE_BUTTON, 530, 6, 28, 28, "-"},
  };
  // The count is taken from the array itself, so a row added to the table is picked up without
  // another change.
  if (!UI_AddControls(myWindow, locControls, int(sizeof(locControls) / sizeof(locControls[0]))))
    return false;
  // The texts stand in the order of BrushKind, so a combo row can go to OnBrushSelected
  // unconverted: row 1 is "Square" and BRUSH_SQUARE. Reordering one without the other would pick
  // the wrong brush.
  for (const char* locText : F::ourBrushTexts)
    UI_ComboAdd(myWindow, F::BRUSH_COMBO, locText);
  UI_ComboSelect(myWindow, F::BRUSH_COMBO, F::BRUSH_CIRCLE);
  mySink.SetWindow(myWindow);
  myFloater.Bind(&mySink);
  myFloater.InitControls();
  // Comes after Bind, since the floater sets the state of "+" and "-" through the sink and skips
  // that step while it has none.
  RefreshMaskList();
  return true;
}

void CDlgDeployMaskMiniFloaterWindow::Show(bool aShowFlag)
{
  if (myWindow)
    UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgDeployMaskMiniFloaterWindow::RefreshMaskList()
{
  myFloater.RefreshMaskList();
  ShowMasks();
}

void CDlgDeployMaskMiniFloaterWindow::ShowMasks()
{
  using F = CDlgDeployMaskMiniFloater;
  if (!myWindow)
    return;
  // Cleared first because the whole list is written again on each call.
  UI_ComboClear(myWindow, F::MASK_COMBO);
  const KC_GrowingArray<KC_String>& locNames = myFloater.GetMaskNames();
  for (int i = 0; i < locNames.Count(); ++i)
    UI_ComboAdd(myWindow, F::MASK_COMBO, locNames[i]);
  // With a selection of -1 the refilled combo is left without a call to select a row.
  if (myFloater.GetMaskSelection() >= 0)
    UI_ComboSelect(myWindow, F::MASK_COMBO, myFloater.GetMaskSelection());
}

void CDlgDeployMaskMiniFloaterWindow::OnControl(int aControlId, int aNote)
{
  using F = CDlgDeployMaskMiniFloater;
  if (aNote == UI_NOTE_SCROLLED && aControlId == F::SIZE_SLIDER)
    myFloater.OnSizeScrolled(UI_GetSliderPos(myWindow, F::SIZE_SLIDER));
  else if (aNote == UI_NOTE_SELECTED && aControlId == F::BRUSH_COMBO)
    myFloater.OnBrushSelected(UI_ComboGetSelection(myWindow, F::BRUSH_COMBO));
  else if (aNote == UI_NOTE_SELECTED && aControlId == F::MASK_COMBO)
    myFloater.OnMaskSelected(UI_ComboGetSelection(myWindow, F::MASK_COMBO));
  else if (aNote == UI_NOTE_CLICKED && (aControlId == F::ADD_BUTTON || aControlId == F::REMOVE_BUTTON))
  {
    if (aControlId == F::ADD_BUTTON)
      myFloater.OnAdd();
    else
      myFloater.OnRemove();
    // The floater has already fetched the owner's list in OnAdd or OnRemove, so only the combo
    // needs filling. If the masks are not editable, the same names are simply shown again.
    ShowMasks();
  }
}

void CDlgDeployMaskMiniFloaterWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs a created window. A null parent removes the snapping again.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgDeployMaskMiniFloaterWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
