/*
 * Shows a CDlgVegetationSettings as a tool window with four drop-downs, two colour buttons and a
 * check box. A notice goes from OnControl to the dialog, which changes the map through the facade,
 * and ShowState then copies the dialog's whole state back into the controls. myShowingFlag keeps
 * that copying from being handled as input. Create builds the controls and binds the tint buttons;
 * the lists stay empty until LoadData, which Show calls whenever the window is to appear.
 */
#include "cdlgvegetationsettingswindow.h"

#include "ui_dialogs.h"

namespace
{
  using D = CDlgVegetationSettings;
  const int MARGIN = 7;
  const int H = 25;
  const int ID_TEXTS = 3700;

  void locFillCombo(UI_Window aWindow, int anId, const D::List& aList)
  {
    UI_ComboClear(aWindow, anId);
    for (const std::string& locEntry : aList.myEntries)
      UI_ComboAdd(aWindow, anId, locEntry.c_str());
    // Selected last, once the entries exist; -1 stands for no choice.
    UI_ComboSelect(aWindow, anId, aList.mySelection);
  }
}

CDlgVegetationSettingsWindow::~CDlgVegetationSettingsWindow()
{
  // Snapper first, then the placement, then the window: the first two still refer to the window
  // handle.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgVegetationSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  // Assigning also releases an earlier snapper, so the parent can be changed or, with null,
  // removed.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgVegetationSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgVegetationSettingsWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, "Vegetation Settings", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // From here on the question box belongs to this window. Capturing this is sound because myDialog
  // is a member and ends with it. A replacement of myConfirm set before Create is overwritten.
  myDialog.myConfirm = [this](const char* aText, const char* aCaption) {
    return UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK_CANCEL | UI_BOX_QUESTION) == UI_ANSWER_OK;
  };
  const int W = CLIENT_WIDTH - 2 * MARGIN;
  // The positions fill the client area exactly: the last note starts at 296 and is 34 high, which
  // gives CLIENT_HEIGHT, 330. Another row needs a taller window.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, ID_TEXTS, MARGIN, MARGIN, W, 20, "Forest"},
    {UI_CONTROL_COMBO, D::IDC_FOREST_SET, MARGIN, 30, 200, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 1, MARGIN, 58, W, 34,
     "Note: Change of forest objects set will replace your placed forest with forest objects from the new set in a "
     "smart way"},
    {UI_CONTROL_STATIC, ID_TEXTS + 2, MARGIN, 100, W, 20, "Autoprops"},
    {UI_CONTROL_COMBO, D::IDC_AUTOPROP_SET, MARGIN, 122, 200, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 3, MARGIN, 154, 110, 20, "Tint color for type"},
    {UI_CONTROL_COMBO, D::IDC_AUTOPROP_TYPE, 120, 150, 150, H, ""},
    {UI_CONTROL_COLOUR, D::IDC_AUTOPROP_TINT, 278, 150, 30, H, "..."},
    {UI_CONTROL_CHECK, D::IDC_GROUND_COLOR, MARGIN, 180, 250, H, "Combine with ground color"},
    {UI_CONTROL_STATIC, ID_TEXTS + 4, MARGIN, 206, W, 34,
     "Note: The autoprop settings are global and will affect all kor grass of the specified type in all layers."},
    {UI_CONTROL_STATIC, ID_TEXTS + 5, MARGIN, 246, W, 20, "Grass"},
    {UI_CONTROL_STATIC, ID_TEXTS + 6, MARGIN, 272, 110, 20, "Tint color for type"},
    {UI_CONTROL_COMBO, D::IDC_GRASS_TYPE, 120, 268, 150, H, ""},
    {UI_CONTROL_COLOUR, D::IDC_GRASS_TINT, 278, 268, 30, H, "..."},
    {UI_CONTROL_STATIC, ID_TEXTS + 7, MARGIN, 296, W, 34,
     "Note: The grass settings are global and will affect all grass of the specified type in all splatting layers."},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // Binds the tint buttons before the first LoadData, which reads colours through them.
  myDialog.OnInitDialog();
  ShowState();
  return true;
}

void CDlgVegetationSettingsWindow::LoadData()
{
  // An autoprop file that cannot be read is a warning problem the dialog
  // has recorded; the problem viewer shows it with the others.
  myDialog.LoadData();
  // Runs after a failed load as well, so the emptied autoprop lists replace the old ones on
  // screen.
  ShowState();
}

void CDlgVegetationSettingsWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // The lists are refilled before the window appears, so it does not open with those of an earlier
  // map.
  if (aShowFlag)
    LoadData();
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgVegetationSettingsWindow::ShowState()
{
  // OnControl returns at once while this is set, so selecting entries below cannot start a forest
  // change or ask about the autoprop set.
  myShowingFlag = true;
  locFillCombo(myWindow, D::IDC_FOREST_SET, myDialog.GetForestSets());
  locFillCombo(myWindow, D::IDC_AUTOPROP_SET, myDialog.GetAutoPropSets());
  locFillCombo(myWindow, D::IDC_AUTOPROP_TYPE, myDialog.GetAutoPropTypes());
  locFillCombo(myWindow, D::IDC_GRASS_TYPE, myDialog.GetGrassTypes());
  // Enabled by a non-empty type list, not by a found record, so a button can be enabled while its
  // current type is null.
  UI_EnableControl(myWindow, D::IDC_AUTOPROP_TINT, myDialog.IsAutoPropTintEnabled());
  UI_EnableControl(myWindow, D::IDC_GROUND_COLOR, myDialog.IsGroundColorEnabled());
  UI_SetControlChecked(myWindow, D::IDC_GROUND_COLOR, myDialog.IsGroundColorChecked());
  UI_EnableControl(myWindow, D::IDC_GRASS_TINT, myDialog.IsGrassTintEnabled());
  // Without a current type the button keeps the colour it was last given.
  if (myDialog.GetCurrentAutoPropType())
    UI_SetControlColour(myWindow, D::IDC_AUTOPROP_TINT, myDialog.GetAutoPropTintButton().GetColor());
  if (myDialog.GetCurrentGrassType())
    UI_SetControlColour(myWindow, D::IDC_GRASS_TINT, myDialog.GetGrassTintButton().GetColor());
  myShowingFlag = false;
}

void CDlgVegetationSettingsWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  if (aNote == UI_NOTE_SELECTED)
  {
    // Read for whichever control sent the notice; an id that is none of the four drop-downs is
    // dropped below without a refresh.
    const int locIndex = UI_ComboGetSelection(myWindow, aControlId);
    if (aControlId == D::IDC_FOREST_SET)
      myDialog.OnForestSetChanged(locIndex);
    else if (aControlId == D::IDC_AUTOPROP_SET)
      myDialog.OnAutoPropSetChanged(locIndex);
    else if (aControlId == D::IDC_AUTOPROP_TYPE)
      myDialog.OnAutoPropTypeChanged(locIndex);
    else if (aControlId == D::IDC_GRASS_TYPE)
      myDialog.OnGrassTypeChanged(locIndex);
    else
      return;
  }
  else if (aNote != UI_NOTE_CLICKED)
    return;
  else if (aControlId == D::IDC_AUTOPROP_TINT)
    myDialog.OnAutoPropTint();
  else if (aControlId == D::IDC_GROUND_COLOR)
    myDialog.OnGroundColor(UI_IsControlChecked(myWindow, D::IDC_GROUND_COLOR));
  else if (aControlId == D::IDC_GRASS_TINT)
    myDialog.OnGrassTint();
  else
    return;
  // One choice can change other controls: a new autoprop set reloads all the lists, and a new type
  // brings its own tint and check state. So everything is shown again.
  ShowState();
}

void CDlgVegetationSettingsWindow::OnCloseBox()
{
  // The window and its dialog live on; the placement is written by the destructor, not here.
  UI_ShowWindow(myWindow, false);
}
