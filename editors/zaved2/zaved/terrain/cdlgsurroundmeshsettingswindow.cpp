/*
 * Builds the tool window and carries messages between its controls and the
 * CDlgSurroundMeshSettings it owns. Create() must succeed first; Show() then reloads the stored
 * values each time the window is shown. A control note goes through OnControl() to the dialog, and
 * ShowState() afterwards copies the dialog's state back into the controls. myShowingFlag breaks
 * the circle by ignoring notes that arrive during that copying.
 */
#include "cdlgsurroundmeshsettingswindow.h"

#include "ui_dialogs.h"

namespace
{
  using D = CDlgSurroundMeshSettings;
  const int MARGIN = 7;
  const int H = 25;
  // Ids of the fixed labels, counted up from here; they must stay clear of the dialog's control
  // ids because OnControl() tells controls apart by id alone.
  const int ID_TEXTS = 3400;
}

CDlgSurroundMeshSettingsWindow::~CDlgSurroundMeshSettingsWindow()
{
  // The order matters: the snap helper was made for this window and goes first, and the placement
  // is persisted while the window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgSurroundMeshSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs the window, so a call before Create() leaves no snap helper. A null parent drops the
  // present one.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgSurroundMeshSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgSurroundMeshSettingsWindow::Create(UI_Window aParent, const char* aProgramFolder)
{
  myWindow = UI_CreateToolWindow(aParent, "Surround Mesh Settings", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // A function set before Create() is kept, which lets a test supply paths without a file box.
  if (!myChooseFile)
    myChooseFile = [this](const char* aCaption, const char* aFolder, const char* aFilter) {
      return UI_FileBox(myWindow, true, aCaption, aFolder, "", aFilter);
    };
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_BUTTON, D::IDC_IMPORT_HEIGHTMAP, MARGIN, MARGIN, 150, H, "Import height map..."},
    {UI_CONTROL_STATIC, D::IDC_HEIGHTMAP_FILE, 165, MARGIN + 4, CLIENT_WIDTH - 172, 20, ""},
    {UI_CONTROL_STATIC, ID_TEXTS, MARGIN, 44, 130, 20, "Transition length:"},
    {UI_CONTROL_SLIDER, D::IDC_TRANSITION_SLIDER, 140, 40, 180, 30, ""},
    {UI_CONTROL_EDIT, D::IDC_TRANSITION_EDIT, 330, 40, 80, 24, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 1, MARGIN, 82, 130, 20, "Height modifier:"},
    {UI_CONTROL_SLIDER, D::IDC_HEIGHT_SLIDER, 140, 78, 180, 30, ""},
    {UI_CONTROL_EDIT, D::IDC_HEIGHT_EDIT, 330, 78, 80, 24, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 2, MARGIN, 120, 200, 20, "Meshes around the map:"},
  };
  // When adding a control fails, the window stays in myWindow and is destroyed with this object.
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // The eight places as a 3 x 3 grid around the map in its middle.
  const int locCells[D::PLACE_COUNT][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  // Places run clockwise from the top left, and the middle cell stays empty for the map. Place 3
  // has cell {2, 1}, so its button stands at x = 100 + 2 * 75 = 250 and y = 144 + 32 = 176.
  for (int i = 0; i < D::PLACE_COUNT; ++i)
    if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::PLACE_IDS[i], 100 + locCells[i][0] * 75, 144 + locCells[i][1] * 32,
                       70, H, ""))
      return false;
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_REMOVE_ALL, MARGIN, CLIENT_HEIGHT - H - MARGIN, 120, H,
                     "Remove All") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_POLYGON_REDUCTION, CLIENT_WIDTH - 170 - MARGIN,
                     CLIENT_HEIGHT - H - MARGIN, 170, H, "Polygon reduction"))
    return false;
  // The ranges are set before ShowState() first positions the sliders.
  UI_SetSliderRange(myWindow, D::IDC_TRANSITION_SLIDER, 0, 100);
  UI_SetSliderRange(myWindow, D::IDC_HEIGHT_SLIDER, 0, 1000);
  myDialog.InitDialog(aProgramFolder);
  ShowState();
  return true;
}

void CDlgSurroundMeshSettingsWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    // State is loaded before the window appears, so it never opens with values from an earlier
    // showing.
    myDialog.LoadData();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgSurroundMeshSettingsWindow::ShowState()
{
  myShowingFlag = true;
  for (int locSlider : {D::IDC_TRANSITION_SLIDER, D::IDC_HEIGHT_SLIDER})
    UI_SetSliderPos(myWindow, locSlider, myDialog.GetSliderPosition(locSlider));
  // An edit is written only when its text differs, so the one the user is typing in is not
  // overwritten with what it already holds.
  for (int locEdit : {D::IDC_TRANSITION_EDIT, D::IDC_HEIGHT_EDIT})
    if (UI_GetControlText(myWindow, locEdit) != myDialog.GetEditText(locEdit).GetString())
      UI_SetControlText(myWindow, locEdit, myDialog.GetEditText(locEdit));
  for (int i = 0; i < D::PLACE_COUNT; ++i)
    UI_SetControlText(myWindow, D::PLACE_IDS[i], myDialog.GetPlaceCaption(i));
  myShowingFlag = false;
}

void CDlgSurroundMeshSettingsWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  // Scrolled and changed notes are told apart before any id is looked at; from the third test on
  // only clicks remain. A cancelled file box yields an empty path, which the dialog's handlers
  // ignore.
  if (aNote == UI_NOTE_SCROLLED)
    myDialog.OnSliderMoved(aControlId, UI_GetSliderPos(myWindow, aControlId));
  else if (aNote == UI_NOTE_CHANGED)
    myDialog.OnEditChanged(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote != UI_NOTE_CLICKED)
    return;
  else if (aControlId == D::IDC_IMPORT_HEIGHTMAP)
    myDialog.OnImportHeightmap(
      myChooseFile("Import surround height map", myDialog.GetHeightmapFolder(), D::HEIGHTMAP_FILTER).c_str());
  else if (aControlId == D::IDC_REMOVE_ALL)
    myDialog.OnRemoveAll();
  else if (aControlId == D::IDC_POLYGON_REDUCTION)
    myDialog.OnRunPolygonReduction();
  else
    for (int i = 0; i < D::PLACE_COUNT; ++i)
      if (aControlId == D::PLACE_IDS[i])
        myDialog.OnPlace(i, myChooseFile("Import surround mesh", myDialog.GetMeshFolder(), D::MESH_FILTER).c_str());
  // Shows what the handler changed besides the control itself, such as the edit text after a
  // slider move or the captions after Remove All.
  ShowState();
}

void CDlgSurroundMeshSettingsWindow::OnCloseBox()
{
  UI_ShowWindow(myWindow, false);
}
