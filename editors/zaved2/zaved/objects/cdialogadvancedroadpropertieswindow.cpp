/*
 * Builds the road properties tool window and passes values between its controls and the dialog
 * object that holds the state. Create makes the window, hooks the dialog's prompts and change
 * callback to it, and fills the controls. User input arrives in OnControl and goes to the dialog;
 * after a handled click ShowState copies the dialog's state back, and the dialog can ask for the
 * same copy through its callback. While ShowState writes, a flag makes OnControl ignore the notes
 * those writes may raise. The destructor undoes the links before the window goes.
 */
#include "cdialogadvancedroadpropertieswindow.h"

#include "cdlgtexturebrowserwindow.h"
#include "guidispatcher.h"
#include "ui_dialogs.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"
#include "zavedhelpbutton.h"

#include <iterator>

namespace
{
  using D = CDialogAdvancedRoadProperties;
  // Create numbers the captions upward from here in table order, so a caption inserted in the
  // middle shifts the ids of those after it. Nothing in this code looks a caption up by its id.
  const int ID_TEXTS = 3870;
  const int H = 22;
  // ShowState mirrors the texts of these ids and OnControl stores their changes. An edit added to
  // the table in Create but not here would stay out of step with the dialog.
  const int EDITS[] = {D::IDC_WIDTH,       D::IDC_ELASTICITY,  D::IDC_QUADS,          D::IDC_ROAD_TEXTURE,
                       D::IDC_VARIATION_TEXTURE, D::IDC_SPEC_MAP, D::IDC_NORMAL_MAP,  D::IDC_HEIGHT,
                       D::IDC_LEFT_SIDE,   D::IDC_RIGHT_SIDE,  D::IDC_BRIGHTNESS_MASK, D::IDC_OPACITY_MASK};
  // "Modify Terrain" is listed for the mirroring in ShowState, although OnControl sends its click
  // to a handler of its own.
  const int CHECKS[] = {D::IDC_MODIFY_TERRAIN, D::IDC_HAS_MESH, D::IDC_RENDER_TO_GROUND, D::IDC_REMOVE_AUTOPROPS};
  const int BROWSES[] = {D::IDC_BROWSE_ROAD, D::IDC_BROWSE_VARIATION, D::IDC_BROWSE_SPEC,
                         D::IDC_BROWSE_NORMAL, D::IDC_BROWSE_BRIGHTNESS, D::IDC_BROWSE_OPACITY};

  // The array length is deduced, so the tables above can grow without a count to keep in step.
  template <size_t N> bool locHas(const int (&someIds)[N], int anId)
  {
    for (int i : someIds)
      if (i == anId)
        return true;
    return false;
  }
}

CDialogAdvancedRoadPropertiesWindow::CDialogAdvancedRoadPropertiesWindow()
{
  // The lambda reads myWindow when it is called, not now, so it can be set before Create has made
  // the window. It holds this, which stays valid because the class cannot be copied.
  myChooseImage = [this](const char* aStart) { return CDlgTextureBrowserWindow::ChooseImage(myWindow, aStart); };
}

CDialogAdvancedRoadPropertiesWindow::~CDialogAdvancedRoadPropertiesWindow()
{
  // The snap helper was built on myWindow, so it goes before the window does.
  mySnapWindow.reset();
  // The dialog is a member and outlives this body. With the callback left in place, a late state
  // change could reach ShowState while myWindow still holds the destroyed handle.
  myDialog.myOnStateChanged = nullptr;
  if (myWindow)
  {
    // The placement has to be stored while the window it was given still exists.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDialogAdvancedRoadPropertiesWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs a window, so a call before Create leaves snapping off and has to be repeated afterwards.
  // A null parent turns snapping off again, and a new parent replaces the former helper.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDialogAdvancedRoadPropertiesWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDialogAdvancedRoadPropertiesWindow::Create(UI_Window aParent)
{
  // A repeated call keeps the existing window, so the controls are not added twice.
  if (myWindow)
    return true;
  // Passing this as the hooks object is what routes control notes, moves and the close box to the
  // methods below.
  myWindow = UI_CreateToolWindow(aParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // Elements of a braced list are evaluated left to right, so the t++ calls below give ids in
  // table order: "Shape" gets 3870, "Width:" 3871, "Quads:" 3872.
  int t = ID_TEXTS;
  // Left column: Shape, Heightmap Influence, Material Properties; right
  // column: Mesh Textures, Ground Textures, Global shade mask.
  const int x1 = 8, e1 = 92, x2 = 300, e2 = 396;
  // Captions sit 4 units below the top of their edit, as with "Width:" at 28 beside an edit at 24.
  // The bottom buttons are placed from the right edge in steps of 84: "OK" at 620 - 252 - 40 =
  // 328, "Cancel" at 412, "Apply" at 496. "Apply" is 80 wide and ends at 576, which leaves 44 free
  // to its right.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, t++, x1, 4, 200, 18, "Shape"},
    {UI_CONTROL_STATIC, t++, x1, 28, 80, 18, "Width:"},
    {UI_CONTROL_EDIT, D::IDC_WIDTH, e1, 24, 90, H, ""},
    {UI_CONTROL_STATIC, t++, x1, 54, 80, 18, "Quads:"},
    {UI_CONTROL_EDIT, D::IDC_QUADS, e1, 50, 90, H, ""},
    {UI_CONTROL_STATIC, t++, x1, 80, 80, 18, "Elasticity:"},
    {UI_CONTROL_EDIT, D::IDC_ELASTICITY, e1, 76, 90, H, ""},
    {UI_CONTROL_CHECK, D::IDC_HAS_MESH, 190, 24, 100, H, "Has Mesh"},
    {UI_CONTROL_STATIC, t++, x1, 108, 200, 18, "Heightmap Influence"},
    {UI_CONTROL_CHECK, D::IDC_MODIFY_TERRAIN, x1, 128, 140, H, "Modify Terrain"},
    {UI_CONTROL_STATIC, t++, x1, 158, 80, 18, "Height:"},
    {UI_CONTROL_EDIT, D::IDC_HEIGHT, e1, 154, 90, H, ""},
    {UI_CONTROL_STATIC, t++, x1, 184, 80, 18, "Left side:"},
    {UI_CONTROL_EDIT, D::IDC_LEFT_SIDE, e1, 180, 90, H, ""},
    {UI_CONTROL_STATIC, t++, x1, 210, 80, 18, "Right side:"},
    {UI_CONTROL_EDIT, D::IDC_RIGHT_SIDE, e1, 206, 90, H, ""},
    {UI_CONTROL_STATIC, t++, x1, 238, 200, 18, "Material Properties"},
    {UI_CONTROL_STATIC, t++, x1, 262, 80, 18, "Hit effects:"},
    {UI_CONTROL_COMBO, D::IDC_HIT_EFFECTS, e1, 258, 190, H + 4, ""},
    {UI_CONTROL_CHECK, D::IDC_REMOVE_AUTOPROPS, x1, 290, 260, H, "Remove Korgrass/Autoprops"},
    {UI_CONTROL_STATIC, t++, x2, 4, 200, 18, "Mesh Textures"},
    {UI_CONTROL_STATIC, t++, x2, 28, 92, 18, "Road Tex."},
    {UI_CONTROL_EDIT, D::IDC_ROAD_TEXTURE, e2, 24, 180, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_BROWSE_ROAD, e2 + 184, 24, 30, H, "..."},
    {UI_CONTROL_STATIC, t++, x2, 54, 92, 18, "Variation Tex."},
    {UI_CONTROL_EDIT, D::IDC_VARIATION_TEXTURE, e2, 50, 180, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_BROWSE_VARIATION, e2 + 184, 50, 30, H, "..."},
    {UI_CONTROL_STATIC, t++, x2, 80, 92, 18, "Spec. Map"},
    {UI_CONTROL_EDIT, D::IDC_SPEC_MAP, e2, 76, 180, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_BROWSE_SPEC, e2 + 184, 76, 30, H, "..."},
    {UI_CONTROL_STATIC, t++, x2, 106, 92, 18, "Normal Map"},
    {UI_CONTROL_EDIT, D::IDC_NORMAL_MAP, e2, 102, 180, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_BROWSE_NORMAL, e2 + 184, 102, 30, H, "..."},
    {UI_CONTROL_STATIC, t++, x2, 134, 200, 18, "Ground Textures"},
    {UI_CONTROL_CHECK, D::IDC_RENDER_TO_GROUND, x2, 154, 200, H, "Render road to ground"},
    {UI_CONTROL_STATIC, t++, x2, 184, 92, 18, "Detail texture:"},
    {UI_CONTROL_COMBO, D::IDC_DETAIL_TEXTURE, e2, 180, 140, H + 4, ""},
    {UI_CONTROL_BUTTON, D::IDC_SETTINGS, e2 + 144, 180, 70, H + 2, "Settings"},
    {UI_CONTROL_STATIC, t++, x2, 214, 92, 18, "Intensity:"},
    {UI_CONTROL_SLIDER, D::IDC_INTENSITY, e2, 208, 214, 30, ""},
    {UI_CONTROL_STATIC, t++, x2, 242, 200, 18, "Global shade mask"},
    {UI_CONTROL_STATIC, t++, x2, 266, 92, 18, "Brightness:"},
    {UI_CONTROL_EDIT, D::IDC_BRIGHTNESS_MASK, e2, 262, 180, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_BROWSE_BRIGHTNESS, e2 + 184, 262, 30, H, "..."},
    {UI_CONTROL_STATIC, t++, x2, 292, 92, 18, "Opacity:"},
    {UI_CONTROL_EDIT, D::IDC_OPACITY_MASK, e2, 288, 180, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_BROWSE_OPACITY, e2 + 184, 288, 30, H, "..."},
    {UI_CONTROL_BUTTON, D::IDC_SAVE_PRESET, x1, CLIENT_HEIGHT - 34, 120, 28, "Save as preset"},
    {UI_CONTROL_BUTTON, D::IDC_OK, CLIENT_WIDTH - 3 * 84 - 40, CLIENT_HEIGHT - 34, 80, 28, "OK"},
    {UI_CONTROL_BUTTON, D::IDC_CANCEL, CLIENT_WIDTH - 2 * 84 - 40, CLIENT_HEIGHT - 34, 80, 28, "Cancel"},
    {UI_CONTROL_BUTTON, D::IDC_APPLY, CLIENT_WIDTH - 84 - 40, CLIENT_HEIGHT - 34, 80, 28, "Apply"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  if (!ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, false))
    return false;
  // The range is set before the first ShowState, which places the slider within it.
  UI_SetSliderRange(myWindow, D::IDC_INTENSITY, 0, 100);
  // The dialog has no window of its own to ask with, so it is given these callbacks. Just an
  // explicit "Yes" counts as agreement.
  myDialog.myAskYesNo = [this](const char* aText, const char* aCaption) {
    return UI_MessageBox(myWindow, aText, aCaption, UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
  myDialog.myEditValue = [](const char* aStart, const char* aCaption, KC_String& aValue) {
    // A std::string must not be built from a null pointer, so a null start becomes an empty text.
    // aValue is written after the box was confirmed and keeps its old content otherwise.
    std::string locText(aStart ? aStart : "");
    if (!UI_TextBox(nullptr, aCaption, aCaption, locText))
      return false;
    aValue = locText.c_str();
    return true;
  };
  myDialog.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | UI_BOX_WARNING);
  };
  // The detail texture settings are their own tool dialog.
  myDialog.myShowDetailSettings = [] {
    if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
      ZavedFacade::GetInstance()->GetDispatcher()->ShowDialog(DETAIL_SETTINGS_DIALOG);
  };
  // The callback is in place before InitControls runs, and ShowState is still called afterwards,
  // so the window matches the dialog whether or not InitControls announced a change.
  myDialog.myOnStateChanged = [this] { ShowState(); };
  myDialog.InitControls();
  ShowState();
  return true;
}

void CDialogAdvancedRoadPropertiesWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // The closed flag follows the visibility, because OnControl hides the window whenever the dialog
  // reports itself closed after a click.
  myDialog.SetClosed(!aShowFlag);
  if (aShowFlag)
  {
    // The controls are refreshed before the window appears, so stale values are not shown first.
    ShowState();
    UI_ShowWindow(myWindow, true);
    UI_RaiseWindow(myWindow);
  }
  else
    UI_ShowWindow(myWindow, false);
}

// Brings one combo box in line with the dialog: the entries first, then the selection, since the
// selection is an index into those entries.
void CDialogAdvancedRoadPropertiesWindow::MirrorList(int aComboId)
{
  std::vector<KC_String> locTexts;
  for (const D::Entry& e : myDialog.GetEntries(aComboId))
    locTexts.push_back(e.myText);
  // The first use of a combo id creates an empty cached list here.
  std::vector<KC_String>& locShown = myShownEntries[aComboId];
  // The list is refilled when the texts differ from the cached ones or the combo holds another
  // number of entries. With A, B cached and A, B, C in the dialog it is cleared and gets all
  // three; an unchanged list is left alone.
  if (locTexts != locShown || UI_ComboGetCount(myWindow, aComboId) != int(locTexts.size()))
  {
    UI_ComboClear(myWindow, aComboId);
    for (const KC_String& s : locTexts)
      UI_ComboAdd(myWindow, aComboId, s);
    locShown = locTexts;
  }
  // Compared after the refill, as clearing the list can change what is selected.
  if (UI_ComboGetSelection(myWindow, aComboId) != myDialog.GetSelection(aComboId))
    UI_ComboSelect(myWindow, aComboId, myDialog.GetSelection(aComboId));
}

void CDialogAdvancedRoadPropertiesWindow::ShowState()
{
  if (!myWindow)
    return;
  // Raised after the early return above, so that return cannot leave it set and block OnControl
  // for good.
  myShowingFlag = true;
  // Texts that already match are not written again, which leaves the edit the user is typing in
  // undisturbed.
  for (int locId : EDITS)
    if (UI_GetControlText(myWindow, locId) != myDialog.GetText(locId).GetString())
      UI_SetControlText(myWindow, locId, myDialog.GetText(locId));
  for (int locId : CHECKS)
    UI_SetControlChecked(myWindow, locId, myDialog.GetCheck(locId));
  MirrorList(D::IDC_DETAIL_TEXTURE);
  MirrorList(D::IDC_HIT_EFFECTS);
  if (UI_GetSliderPos(myWindow, D::IDC_INTENSITY) != myDialog.GetIntensityPosition())
    UI_SetSliderPos(myWindow, D::IDC_INTENSITY, myDialog.GetIntensityPosition());
  for (int locId : D::CONTROL_IDS)
    UI_EnableControl(myWindow, locId, myDialog.IsEnabled(locId));
  myShowingFlag = false;
}

void CDialogAdvancedRoadPropertiesWindow::OnControl(int aControlId, int aNote)
{
  // The help button is offered the note first, so it is consulted even while the flag is set.
  if (ZavedOnHelpButton(aControlId, aNote, D::HELP_ID) || myShowingFlag || !myWindow)
    return;
  if (aNote == UI_NOTE_CHANGED && locHas(EDITS, aControlId))
  {
    // Only kept: the road takes the texts on "Apply" or "OK".
    myDialog.SetText(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
    return;
  }
  // Like the edits and the lists, the slider returns without ShowState, because the control
  // already shows what the user chose. Other controls follow if the dialog announces a change.
  if (aNote == UI_NOTE_SCROLLED && aControlId == D::IDC_INTENSITY)
  {
    myDialog.SetIntensityPosition(UI_GetSliderPos(myWindow, aControlId));
    return;
  }
  if (aNote == UI_NOTE_SELECTED && (aControlId == D::IDC_DETAIL_TEXTURE || aControlId == D::IDC_HIT_EFFECTS))
  {
    myDialog.SetSelection(aControlId, UI_ComboGetSelection(myWindow, aControlId));
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  // Tested ahead of CHECKS, which holds this id too; in the other order the click would end in
  // SetCheck and miss OnModifyTerrain.
  if (aControlId == D::IDC_MODIFY_TERRAIN)
    myDialog.OnModifyTerrain(UI_IsControlChecked(myWindow, aControlId));
  else if (locHas(CHECKS, aControlId))
    myDialog.SetCheck(aControlId, UI_IsControlChecked(myWindow, aControlId));
  else if (locHas(BROWSES, aControlId))
  {
    // An unset chooser counts as a cancelled pick. OnBrowsed is called with the empty path as
    // well, so the dialog is the one that deals with it.
    const KC_String locPicked = myChooseImage ? myChooseImage(myDialog.GetBrowseStart(aControlId)) : KC_String();
    myDialog.OnBrowsed(aControlId, locPicked);
  }
  else if (aControlId == D::IDC_SETTINGS)
    myDialog.OnSettings();
  else if (aControlId == D::IDC_SAVE_PRESET)
    myDialog.OnSavePreset();
  else if (aControlId == D::IDC_APPLY)
    myDialog.OnApply();
  else if (aControlId == D::IDC_OK)
  {
    // Cleared first, so the IsClosed test at the end reflects what OnOk decided and not an earlier
    // close.
    myDialog.SetClosed(false);
    myDialog.OnOk();
  }
  else if (aControlId == D::IDC_CANCEL)
    myDialog.SetClosed(true);
  else
    return;
  ShowState();
  if (myDialog.IsClosed())
    UI_ShowWindow(myWindow, false);
}

void CDialogAdvancedRoadPropertiesWindow::OnCloseBox()
{
  // The window is hidden, not destroyed, so Show can bring it back with the dialog's state.
  myDialog.SetClosed(true);
  UI_ShowWindow(myWindow, false);
}
