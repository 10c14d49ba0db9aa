/*
 * Shows a CDlgReplaceOptions in a tool window and turns control notes into calls on it. After a
 * handled note ShowState writes the dialog's whole state back to the controls, so the dialog and
 * not the controls decides what is shown. While the window itself changes controls, myShowingFlag
 * makes OnControl and OnItem ignore the notes. Create has to succeed before the rest is used, and
 * the tree stays empty until LoadData, which Show(true) runs.
 */
#include "cdlgreplaceoptionswindow.h"

#include "ui_dialogs.h"

namespace
{
  using D = CDlgReplaceOptions;
  const int MARGIN = 7;
  const int H = 25;
  // The labels take 3600 to 3602 for the angles and 3603 for the height; no handler asks for them.
  const int ID_TEXTS = 3600;
  // The tables down to NAMES are parallel and indexed by angle, which lets Create, ShowState and
  // OnControl treat the three angles in one loop.
  const int EDITS[D::ANGLE_COUNT] = {D::IDC_HEADING_EDIT, D::IDC_PITCH_EDIT, D::IDC_BANK_EDIT};
  const int SLIDERS[D::ANGLE_COUNT] = {D::IDC_HEADING_SLIDER, D::IDC_PITCH_SLIDER, D::IDC_BANK_SLIDER};
  const int RELATIVE[D::ANGLE_COUNT] = {D::IDC_HEADING_RELATIVE, D::IDC_PITCH_RELATIVE, D::IDC_BANK_RELATIVE};
  const int ABSOLUTE[D::ANGLE_COUNT] = {D::IDC_HEADING_ABSOLUTE, D::IDC_PITCH_ABSOLUTE, D::IDC_BANK_ABSOLUTE};
  const char* const NAMES[D::ANGLE_COUNT] = {"Heading:", "Pitch:", "Bank:"};
}

CDlgReplaceOptionsWindow::~CDlgReplaceOptionsWindow()
{
  // The snap window was made on myWindow, so it goes before that window is destroyed.
  mySnapWindow.reset();
  if (myWindow)
  {
    // The placement is persisted while the window still exists.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgReplaceOptionsWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs the window, so a call before Create leaves no snap window; a null parent drops the
  // present one.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgReplaceOptionsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgReplaceOptionsWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, "Replace Objects", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // Replaces the dialog's default, so that its messages are owned by this window.
  myDialog.myShowMessage = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | UI_BOX_INFORMATION);
  };
  const int locTreeWidth = 200;
  // The right column starts at 7 + 200 + 7 = 214, and the track bars get the remaining 470 - 214 -
  // 7 = 249.
  const int locX = MARGIN + locTreeWidth + MARGIN;
  std::vector<UI_PlacedControl> locControls = {
    // An edit with a drop-down, for its Return note: Return acts as "Next".
    {UI_CONTROL_EDIT_COMBO, D::IDC_SEARCH, MARGIN, MARGIN, locTreeWidth - 60, H, ""},
    {UI_CONTROL_BUTTON, D::IDC_NEXT, MARGIN + locTreeWidth - 55, MARGIN, 55, H, "Next"},
    {UI_CONTROL_TREE, D::IDC_TREE, MARGIN, 2 * MARGIN + H, locTreeWidth, CLIENT_HEIGHT - 3 * MARGIN - H, ""},
  };
  for (int a = 0; a < D::ANGLE_COUNT; ++a)
  {
    // Each angle takes a band of 80, which puts the rows at 7, 87 and 167 and the height row below
    // them at 247.
    const int y = MARGIN + a * 80;
    locControls.push_back({UI_CONTROL_STATIC, ID_TEXTS + a, locX, y + 4, 60, 20, NAMES[a]});
    locControls.push_back({UI_CONTROL_EDIT, EDITS[a], locX + 65, y, 60, H, ""});
    locControls.push_back({UI_CONTROL_CHECK, RELATIVE[a], locX + 135, y, 80, H, "Relative"});
    locControls.push_back({UI_CONTROL_CHECK, ABSOLUTE[a], locX + 215, y, 80, H, "Absolute"});
    locControls.push_back({UI_CONTROL_SLIDER, SLIDERS[a], locX, y + 32, CLIENT_WIDTH - locX - MARGIN, 30, ""});
  }
  const int y = MARGIN + 3 * 80;
  locControls.push_back({UI_CONTROL_STATIC, ID_TEXTS + 3, locX, y + 4, 60, 20, "Height:"});
  locControls.push_back({UI_CONTROL_EDIT, D::IDC_HEIGHT_EDIT, locX + 65, y, 60, H, ""});
  locControls.push_back({UI_CONTROL_CHECK, D::IDC_HEIGHT_RELATIVE, locX, y + 32, 80, H, "Relative"});
  locControls.push_back({UI_CONTROL_CHECK, D::IDC_HEIGHT_ABSOLUTE, locX + 82, y + 32, 80, H, "Absolute"});
  locControls.push_back({UI_CONTROL_CHECK, D::IDC_HEIGHT_GROUND, locX + 164, y + 32, 80, H, "Ground"});
  locControls.push_back(
    {UI_CONTROL_BUTTON, D::IDC_REPLACE, CLIENT_WIDTH - 100 - MARGIN, CLIENT_HEIGHT - H - MARGIN, 100, H, "Replace"});
  if (!UI_AddControls(myWindow, locControls.data(), int(locControls.size())))
    return false;
  // The ranges are set before ShowState writes the first positions.
  for (int a = 0; a < D::ANGLE_COUNT; ++a)
    UI_SetSliderRange(myWindow, SLIDERS[a], 0, D::ANGLE_MAX);
  myDialog.InitAfterCreate();
  ShowState();
  return true;
}

// Adds a node and then its children, since they need the parent's item number. If an item cannot
// be added, everything below it is left out as well.
void CDlgReplaceOptionsWindow::AddTreeNode(int aNode, int aParentItem)
{
  const D::Node& locNode = myDialog.GetNodes()[size_t(aNode)];
  const int locItem = UI_TreeAddItem(myWindow, D::IDC_TREE, aParentItem, locNode.myText.c_str());
  if (locItem < 0)
    return;
  // The map is indexed by item number and grows on demand: with 3 slots and item 5 it is resized
  // to 6, and slots 3 and 4 hold -1 until an item claims them.
  if (int(myItemNodes.size()) <= locItem)
    myItemNodes.resize(size_t(locItem) + 1, -1);
  myItemNodes[size_t(locItem)] = aNode;
  for (int c : locNode.myChildren)
    AddTreeNode(c, locItem);
}

void CDlgReplaceOptionsWindow::FillTree()
{
  // Keeps a selection note raised by clearing or filling from reaching the dialog as if the user
  // had picked something. FillTree and ShowState both end by setting the flag to false, so neither
  // may be called inside the other.
  myShowingFlag = true;
  UI_TreeClear(myWindow, D::IDC_TREE);
  myItemNodes.clear();
  for (int r : myDialog.GetRoots())
    AddTreeNode(r, -1);
  myShowingFlag = false;
}

int CDlgReplaceOptionsWindow::GetTreeItem(int aNode) const
{
  for (size_t i = 0; i < myItemNodes.size(); ++i)
    if (myItemNodes[i] == aNode && aNode >= 0)
      return int(i);
  return -1;
}

// The order matters: the dialog renumbers its nodes, FillTree maps the new items to them, and
// ShowState finds the selected item through that map.
void CDlgReplaceOptionsWindow::LoadData()
{
  if (!myDialog.LoadData())
    UI_MessageBox(myWindow, "The type tree could not be filled", "Error", UI_BOX_OK | UI_BOX_ERROR);
  FillTree();
  ShowState();
}

void CDlgReplaceOptionsWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // Only showing rebuilds the tree. This also drops the selection, so "Replace" is disabled each
  // time the window is shown.
  if (aShowFlag)
    LoadData();
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgReplaceOptionsWindow::ShowState()
{
  myShowingFlag = true;
  for (int a = 0; a < D::ANGLE_COUNT; ++a)
  {
    const D::Angle locAngle = D::Angle(a);
    // Texts are written only when they differ, so that an edit is not rewritten while the user
    // types in it.
    if (UI_GetControlText(myWindow, EDITS[a]) != myDialog.GetAngleText(locAngle).GetString())
      UI_SetControlText(myWindow, EDITS[a], myDialog.GetAngleText(locAngle));
    UI_SetSliderPos(myWindow, SLIDERS[a], myDialog.GetSliderPosition(locAngle));
    // The two checks are always set to opposite values, which is what makes the pair exclusive.
    UI_SetControlChecked(myWindow, ABSOLUTE[a], myDialog.IsAngleAbsolute(locAngle));
    UI_SetControlChecked(myWindow, RELATIVE[a], !myDialog.IsAngleAbsolute(locAngle));
  }
  if (UI_GetControlText(myWindow, D::IDC_HEIGHT_EDIT) != myDialog.GetHeightText().GetString())
    UI_SetControlText(myWindow, D::IDC_HEIGHT_EDIT, myDialog.GetHeightText());
  UI_EnableControl(myWindow, D::IDC_HEIGHT_EDIT, myDialog.IsHeightEditEnabled());
  UI_SetControlChecked(myWindow, D::IDC_HEIGHT_RELATIVE, myDialog.GetHeightMode() == 0);
  UI_SetControlChecked(myWindow, D::IDC_HEIGHT_ABSOLUTE, myDialog.GetHeightMode() == 1);
  UI_SetControlChecked(myWindow, D::IDC_HEIGHT_GROUND, myDialog.GetHeightMode() == 2);
  UI_EnableControl(myWindow, D::IDC_REPLACE, myDialog.IsReplaceEnabled());
  // A search moves the selection inside the dialog only; here the tree follows it. With nothing
  // selected the item is -1.
  const int locItem = GetTreeItem(myDialog.GetSelectedNode());
  if (UI_TreeGetSelection(myWindow, D::IDC_TREE) != locItem)
    UI_TreeSelect(myWindow, D::IDC_TREE, locItem);
  myShowingFlag = false;
}

void CDlgReplaceOptionsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (myShowingFlag)
    return;
  if (aControlId == D::IDC_TREE && aNote == UI_NOTE_SELECTED)
  {
    // An item without a node in the map is passed on as no selection.
    myDialog.OnTreeSelectionChanged(anItem >= 0 && anItem < int(myItemNodes.size()) ? myItemNodes[size_t(anItem)] : -1);
    ShowState();
    return;
  }
  UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
}

void CDlgReplaceOptionsWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  // A note that belongs to an angle is handled and ends the method; anything else runs through the
  // loop to the controls below. For a pair only the clicked control's id counts, so a click on the
  // option already set leaves it set and ShowState restores its check.
  for (int a = 0; a < D::ANGLE_COUNT; ++a)
  {
    if (aControlId == EDITS[a] && aNote == UI_NOTE_CHANGED)
      myDialog.OnAngleEditChanged(D::Angle(a), UI_GetControlText(myWindow, EDITS[a]).c_str());
    else if (aControlId == SLIDERS[a] && aNote == UI_NOTE_SCROLLED)
      myDialog.OnSliderMoved(D::Angle(a), UI_GetSliderPos(myWindow, SLIDERS[a]));
    else if ((aControlId == ABSOLUTE[a] || aControlId == RELATIVE[a]) && aNote == UI_NOTE_CLICKED)
      myDialog.OnAngleMode(D::Angle(a), aControlId == ABSOLUTE[a]);
    else
      continue;
    ShowState();
    return;
  }
  // The edits come first because the branch after them drops every note but a click; a control
  // that reacts to another note has to be tested above it. In the search edit a change starts a
  // new search, while activation steps to the next match.
  if (aControlId == D::IDC_HEIGHT_EDIT && aNote == UI_NOTE_CHANGED)
    myDialog.OnHeightEditChanged(UI_GetControlText(myWindow, D::IDC_HEIGHT_EDIT).c_str());
  else if (aControlId == D::IDC_SEARCH && (aNote == UI_NOTE_CHANGED || aNote == UI_NOTE_ACTIVATED))
    myDialog.OnSearchChanged(UI_GetControlText(myWindow, D::IDC_SEARCH).c_str(), aNote == UI_NOTE_ACTIVATED);
  else if (aNote != UI_NOTE_CLICKED)
    return;
  else if (aControlId == D::IDC_HEIGHT_RELATIVE || aControlId == D::IDC_HEIGHT_ABSOLUTE ||
           aControlId == D::IDC_HEIGHT_GROUND)
    myDialog.OnHeightMode(aControlId == D::IDC_HEIGHT_RELATIVE, aControlId == D::IDC_HEIGHT_ABSOLUTE,
                          aControlId == D::IDC_HEIGHT_GROUND);
  else if (aControlId == D::IDC_NEXT)
    myDialog.OnNext();
  else if (aControlId == D::IDC_REPLACE)
    myDialog.OnReplace();
  else
    return;
  ShowState();
}

void CDlgReplaceOptionsWindow::OnCloseBox()
{
  // The dialog keeps its options and search text while hidden.
  UI_ShowWindow(myWindow, false);
}
