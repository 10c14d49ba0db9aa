/*
 * Links the settings window's controls to the dialog object that holds their state. State travels
 * to the screen through ShowState, and user input travels back through OnControl, which hands it
 * to the dialog and then refreshes what may have changed. The two directions share myShowingFlag,
 * which makes OnControl ignore notes raised while the window itself is writing to controls. Create
 * must run first: it adds the controls, then subscribes the dialog, then loads the data.
 */
#include "cadvancedgameplaywindow.h"

#include "cdlgtexturebrowserwindow.h"
#include "ui_dialogs.h"

#include <iterator>

namespace
{
  using D = CAdvancedGameplayDlg;
  using W = CAdvancedGameplayWindow;
  // The labels take the ids 3450 to 3465, clear of the arrow buttons at 3440 and 3441.
  const int ID_TEXTS = 3450;
  const int H = 24;
  // ShowState walks these three lists. A new edit, combo or browse button has to be added here as
  // well as to the layout in Create, or it is neither filled nor enabled from the dialog's state.
  const int EDITS[] = {D::IDC_INITIAL_AP,   D::IDC_MAX_AP,       D::IDC_AP_REGROWTH,   D::IDC_DOMINATION_SPEED,
                       D::IDC_DEPLOY_WIDTH, D::IDC_EXIT_ANGLE,   D::IDC_TEAM1_MASK,    D::IDC_TEAM2_MASK,
                       D::IDC_POINT_MASK,   D::IDC_MISSION_NAME, D::IDC_MISSION_DESCRIPTION};
  const int COMBOS[] = {D::IDC_COMMAND_POINT, D::IDC_SP_TEAM1, D::IDC_SP_TEAM2, D::IDC_CAMOUFLAGE,
                        D::IDC_START_DIRECTION};
  const int BROWSES[] = {D::IDC_TEAM1_BROWSE, D::IDC_TEAM2_BROWSE, D::IDC_POINT_BROWSE};
}

CAdvancedGameplayWindow::~CAdvancedGameplayWindow()
{
  // The snap helper was built on myWindow, so it goes first. The placement is persisted while the
  // window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CAdvancedGameplayWindow::SetSnapParent(SnapperParent* aParent)
{
  // Without a window or a parent, snapping is switched off, so this takes effect after a
  // successful Create.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CAdvancedGameplayWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CAdvancedGameplayWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // A browser installed before Create is kept. The default one reads myWindow when it is called.
  if (!myBrowse)
    myBrowse = [this](const char* aStart) {
      return std::string(CDlgTextureBrowserWindow::ChooseImage(myWindow, aStart).GetString());
    };
  // Assigned on each successful window creation, so a replacement message box has to be installed
  // after Create.
  myDialog.myShowMessage = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK);
  };
  // Left: the numbers per mode; right: the single-player mission; below:
  // the painted masks across the window.
  const int L = 7, LE = 150, R = 276, RE = 416;
  // The numbers are x, y, width and height. The angle edit ends at 186, "+" spans 188 to 228 and
  // "-" spans 230 to 270, which just clears the right column at 276. That column ends at 416 + 113
  // = 529, 7 short of the client width, the same margin as on the left.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, ID_TEXTS, L, 11, 140, 20, "Initial AP"},
    {UI_CONTROL_EDIT, D::IDC_INITIAL_AP, LE, 7, 80, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 1, L, 41, 140, 20, "Max AP"},
    {UI_CONTROL_EDIT, D::IDC_MAX_AP, LE, 37, 80, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 2, L, 71, 140, 20, "AP regrowth rate"},
    {UI_CONTROL_EDIT, D::IDC_AP_REGROWTH, LE, 67, 80, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 3, L, 101, 140, 20, "Domination speed"},
    {UI_CONTROL_EDIT, D::IDC_DOMINATION_SPEED, LE, 97, 80, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 4, L, 131, 140, 20, "Assault deploy width"},
    {UI_CONTROL_EDIT, D::IDC_DEPLOY_WIDTH, LE, 127, 80, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 5, L, 161, 140, 20, "ToW Exit Angle"},
    {UI_CONTROL_EDIT, D::IDC_EXIT_ANGLE, LE, 157, 36, H, ""},
    {UI_CONTROL_BUTTON, W::IDC_EXIT_ANGLE_UP, LE + 38, 157, 40, H, "+"},
    {UI_CONTROL_BUTTON, W::IDC_EXIT_ANGLE_DOWN, LE + 80, 157, 40, H, "-"},
    {UI_CONTROL_CHECK, D::IDC_OVERRIDE_CAMERA, L, 190, 230, H, "Override camera playfield"},
    {UI_CONTROL_STATIC, ID_TEXTS + 6, R, 11, 140, 20, "Mission name"},
    {UI_CONTROL_EDIT, D::IDC_MISSION_NAME, RE, 7, 113, H, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 7, R, 41, 140, 20, "Mission description"},
    {UI_CONTROL_EDIT_LINES, D::IDC_MISSION_DESCRIPTION, RE, 37, 113, 50, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 8, R, 97, 140, 20, "Team1 Faction"},
    {UI_CONTROL_COMBO, D::IDC_SP_TEAM1, RE, 93, 113, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 9, R, 129, 140, 20, "Team2 Faction"},
    {UI_CONTROL_COMBO, D::IDC_SP_TEAM2, RE, 125, 113, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 10, R, 161, 140, 20, "Unit camouflage"},
    {UI_CONTROL_COMBO, D::IDC_CAMOUFLAGE, RE, 157, 113, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 11, R, 193, 140, 20, "Team 1 start direction"},
    {UI_CONTROL_COMBO, D::IDC_START_DIRECTION, RE, 189, 113, H + 4, ""},
    {UI_CONTROL_CHECK, D::IDC_USE_PAINTED, L, 232, 300, H, "Use painted deploy masks"},
    {UI_CONTROL_STATIC, ID_TEXTS + 12, L, 266, 170, 20, "Team 1 deployment mask"},
    {UI_CONTROL_EDIT, D::IDC_TEAM1_MASK, 180, 262, 290, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_TEAM1_BROWSE, 476, 262, 36, H, "..."},
    {UI_CONTROL_STATIC, ID_TEXTS + 13, L, 296, 170, 20, "Team 2 deployment mask"},
    {UI_CONTROL_EDIT, D::IDC_TEAM2_MASK, 180, 292, 290, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_TEAM2_BROWSE, 476, 292, 36, H, "..."},
    {UI_CONTROL_STATIC, ID_TEXTS + 14, L, 326, 170, 20, "Command point"},
    {UI_CONTROL_COMBO, D::IDC_COMMAND_POINT, 180, 322, 332, H + 4, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 15, L, 358, 170, 20, "Deploy mask"},
    {UI_CONTROL_EDIT, D::IDC_POINT_MASK, 180, 354, 290, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_POINT_BROWSE, 476, 354, 36, H, "..."},
    {UI_CONTROL_BUTTON, D::IDC_RESET_FORTIFICATIONS, L, CLIENT_HEIGHT - H - 9, 200, H + 2, "Reset All Fortifications"},
    {UI_CONTROL_BUTTON, W::IDC_OK, CLIENT_WIDTH - 97, CLIENT_HEIGHT - H - 9, 90, H + 2, "OK"},
  };
  // On failure myWindow stays set; the destructor destroys it.
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  myDialog.InitAfterCreate();
  LoadData();
  return true;
}

void CAdvancedGameplayWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // Loaded before the window appears, so it opens with current values.
  if (aShowFlag)
    LoadData();
  UI_ShowWindow(myWindow, aShowFlag);
}

void CAdvancedGameplayWindow::LoadData()
{
  // The dialog reloads even when there is no window; ShowState then returns at once.
  myDialog.LoadData();
  ShowState();
}

void CAdvancedGameplayWindow::ShowState()
{
  if (!myWindow)
    return;
  // Raised before the first write, because filling a control can raise the same notes as typing
  // and would feed the shown values back into the dialog.
  myShowingFlag = true;
  // Must precede the IsEnabled queries below, which read its result.
  myDialog.UpdateEnabledControls();
  for (int e : EDITS)
  {
    // An edit that already shows the right text is not written again.
    if (UI_GetControlText(myWindow, e) != myDialog.GetText(e).GetString())
      UI_SetControlText(myWindow, e, myDialog.GetText(e));
    UI_EnableControl(myWindow, e, myDialog.IsEnabled(e));
  }
  for (int c : COMBOS)
  {
    // The entries have to be in place before the selection index can refer to them.
    UI_ComboClear(myWindow, c);
    for (const KC_String& t : myDialog.GetEntries(c))
      UI_ComboAdd(myWindow, c, t);
    UI_ComboSelect(myWindow, c, myDialog.GetSelection(c));
    UI_EnableControl(myWindow, c, myDialog.IsEnabled(c));
  }
  for (int b : BROWSES)
    UI_EnableControl(myWindow, b, myDialog.IsEnabled(b));
  // The dialog knows a single spin control; both arrow buttons follow its enabled state.
  for (int b : {int(IDC_EXIT_ANGLE_UP), int(IDC_EXIT_ANGLE_DOWN)})
    UI_EnableControl(myWindow, b, myDialog.IsEnabled(D::IDC_EXIT_ANGLE_SPIN));
  for (int c : {D::IDC_USE_PAINTED, D::IDC_OVERRIDE_CAMERA})
    UI_SetControlChecked(myWindow, c, myDialog.IsChecked(c));
  myShowingFlag = false;
}

void CAdvancedGameplayWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  if (aNote == UI_NOTE_CHANGED)
  {
    myDialog.OnEditChanged(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
    // Only a corrected angle changes what the edit shows: the typed text stays.
    if (aControlId == D::IDC_EXIT_ANGLE && UI_GetControlText(myWindow, aControlId) != myDialog.GetText(aControlId).GetString())
    {
      myShowingFlag = true;
      UI_SetControlText(myWindow, aControlId, myDialog.GetText(aControlId));
      myShowingFlag = false;
    }
    // Typing skips the full ShowState, so the combos are not cleared and refilled on each
    // keystroke.
    return;
  }
  if (aNote == UI_NOTE_SELECTED)
  {
    myDialog.OnComboChanged(aControlId, UI_ComboGetSelection(myWindow, aControlId));
    // The mask edit shows the chosen command point's mask, so it is read again after the dialog
    // has taken the new selection.
    if (aControlId == D::IDC_COMMAND_POINT)
    {
      myShowingFlag = true;
      UI_SetControlText(myWindow, D::IDC_POINT_MASK, myDialog.GetText(D::IDC_POINT_MASK));
      myShowingFlag = false;
    }
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  switch (aControlId)
  {
    case D::IDC_USE_PAINTED:
    case D::IDC_OVERRIDE_CAMERA: myDialog.OnCheck(aControlId, UI_IsControlChecked(myWindow, aControlId)); break;
    // The up arrow raises the value: the control's step is -1 there.
    case IDC_EXIT_ANGLE_UP: myDialog.OnExitAngleSpin(-1); break;
    case IDC_EXIT_ANGLE_DOWN: myDialog.OnExitAngleSpin(1); break;
    case D::IDC_TEAM1_BROWSE:
    case D::IDC_TEAM2_BROWSE:
    case D::IDC_POINT_BROWSE:
      // An empty answer is passed on too, as the dialog's sign for cancelled. The returned string
      // lives until OnBrowsed has returned, so its c_str() stays valid for the call.
      myDialog.OnBrowsed(aControlId, myBrowse(myDialog.GetBrowseStart(aControlId)).c_str());
      break;
    case D::IDC_RESET_FORTIFICATIONS: myDialog.OnResetFortifications(); break;
    case IDC_OK:
      // Saved before hiding, and the return skips a refresh of a window that has just been closed.
      myDialog.SaveAll();
      OnCloseBox();
      return;
    default: return;
  }
  ShowState();
}

// Also the last step of "OK". It saves nothing itself and keeps the window for the next Show.
void CAdvancedGameplayWindow::OnCloseBox()
{
  // Hidden through the owner when it keeps the tool dialogs' states.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(false);
  else
    UI_ShowWindow(myWindow, false);
}
