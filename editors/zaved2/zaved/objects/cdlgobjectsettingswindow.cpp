#include "cdlgobjectsettingswindow.h"

#include "ui_dialogs.h"
#include "ui_listcontrols.h"

namespace
{
  using D = CDlgObjectSettings;
  using A = CAvailableObjectsPage;
  const int MARGIN = 7;
  const int STRIP_Y = 4;
  const int STRIP_H = 30;
  const int ARROW_W = 20;
  const int BUTTON_W = 74;
  const int ID_SEARCH_GROUP = 3700;
}

CDlgObjectSettingsWindow::CDlgObjectSettingsWindow(AvailableObjectsSource* aSource)
  : myAvailablePage(aSource)
  , myDialog(&myAvailablePage, &myPlacedPage)
{
}

CDlgObjectSettingsWindow::~CDlgObjectSettingsWindow()
{
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgObjectSettingsWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // First shown at the frame's right edge, clear of the tool palette and
  // the floaters on the view's left; a remembered place wins later.
  int locX = 0, locY = 0, locWidth = 0, locHeight = 0;
  if (aParent)
    UI_GetWindowRect(aParent, &locX, &locY, &locWidth, &locHeight);
  if (locWidth > CLIENT_WIDTH)
    UI_SetWindowRect(myWindow, locX + locWidth - CLIENT_WIDTH - 40, locY + 80, -1, -1);
  myAvailablePage.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, 0);
  };
  // Focusing an edit selects its text, so a search typed into the edit
  // leaves the focus as it is (each key would replace the text before it).
  myAvailablePage.myFocusSearch = [this] {
    if (UI_GetFocusedControl(myWindow) != A::IDC_SEARCH)
      UI_FocusControl(myWindow, A::IDC_SEARCH);
  };
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_SCROLL_LEFT, MARGIN, STRIP_Y, ARROW_W, STRIP_H, "<"))
    return false;
  for (int i = 0; i < D::BUTTON_COUNT; ++i)
    if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::BUTTON_IDS[i], MARGIN + ARROW_W + 2 + i * (BUTTON_W + 2), STRIP_Y,
                       BUTTON_W, STRIP_H, ""))
      return false;
  const int locTreeTop = STRIP_Y + STRIP_H + 6;
  const int locTreeHeight = CLIENT_HEIGHT - locTreeTop - 110;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_BUTTON, D::IDC_SCROLL_RIGHT, MARGIN + ARROW_W + 2 + D::BUTTON_COUNT * (BUTTON_W + 2), STRIP_Y, ARROW_W,
     STRIP_H, ">"},
    {UI_CONTROL_TREE, A::IDC_TREE, MARGIN, locTreeTop, CLIENT_WIDTH - 2 * MARGIN, locTreeHeight, ""},
    {UI_CONTROL_STATIC, ID_SEARCH_GROUP, MARGIN, locTreeTop + locTreeHeight + 8, 60, 20, "Search"},
    {UI_CONTROL_EDIT, A::IDC_SEARCH, MARGIN + 64, locTreeTop + locTreeHeight + 4, 240, 26, ""},
    {UI_CONTROL_BUTTON, A::IDC_NEXT, MARGIN + 312, locTreeTop + locTreeHeight + 4, 90, 26, "Next"},
    {UI_CONTROL_BUTTON, IDC_RENAME, MARGIN, CLIENT_HEIGHT - 34, 100, 26, "Rename"},
    {UI_CONTROL_BUTTON, IDC_REPLACE, MARGIN + 108, CLIENT_HEIGHT - 34, 100, 26, "Replace"},
    {UI_CONTROL_BUTTON, IDC_DELETE, MARGIN + 216, CLIENT_HEIGHT - 34, 100, 26, "Delete"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  UI_SetTooltipDelay(1000);
  myDialog.InitAfterCreate();
  ShowStrip();
  LoadData();
  return true;
}

void CDlgObjectSettingsWindow::Show(bool aShowFlag)
{
  if (myWindow)
    UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgObjectSettingsWindow::LoadData()
{
  myDialog.LoadData();
  ShowTree();
}

int CDlgObjectSettingsWindow::GetControlItem(ObjectTree::Item anItem) const
{
  auto locFound = myControlItems.find(anItem);
  return locFound != myControlItems.end() ? locFound->second : -1;
}

void CDlgObjectSettingsWindow::ShowStrip()
{
  UI_ShowControl(myWindow, D::IDC_SCROLL_LEFT, myDialog.IsScrollLeftShown());
  UI_ShowControl(myWindow, D::IDC_SCROLL_RIGHT, myDialog.IsScrollRightShown());
  for (int i = 0; i < D::BUTTON_COUNT; ++i)
  {
    UI_SetControlText(myWindow, D::BUTTON_IDS[i], myDialog.GetButtonCategory(i).myText);
    UI_SetControlTooltip(myWindow, D::BUTTON_IDS[i], myDialog.GetButtonCategory(i).myText);
  }
  UI_EnableControl(myWindow, IDC_RENAME, myDialog.IsRenameEnabled());
}

void CDlgObjectSettingsWindow::MirrorBelow(ObjectTree::Item aParent, int aControlParent)
{
  const ObjectTree& locTree = myAvailablePage.GetTree();
  for (ObjectTree::Item c : locTree.GetChildren(aParent))
  {
    const int locItem = UI_TreeAddItem(myWindow, A::IDC_TREE, aControlParent, locTree.GetText(c));
    if (locItem < 0)
      continue;
    myPageItems[locItem] = c;
    myControlItems[c] = locItem;
    MirrorBelow(c, locItem);
    if (locTree.IsExpanded(c))
      UI_TreeExpand(myWindow, A::IDC_TREE, locItem);
  }
}

void CDlgObjectSettingsWindow::ShowTree()
{
  myShowingFlag = true;
  UI_TreeClear(myWindow, A::IDC_TREE);
  myPageItems.clear();
  myControlItems.clear();
  MirrorBelow(ObjectTree::NONE, -1);
  myShowingFlag = false;
  ShowSelection();
}

void CDlgObjectSettingsWindow::ShowSelection()
{
  myShowingFlag = true;
  UI_TreeSelect(myWindow, A::IDC_TREE, GetControlItem(myAvailablePage.GetTree().GetSelected()));
  myShowingFlag = false;
}

void CDlgObjectSettingsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (aControlId != A::IDC_TREE || myShowingFlag)
  {
    UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
    return;
  }
  auto locFound = myPageItems.find(anItem);
  const ObjectTree::Item locItem = locFound != myPageItems.end() ? locFound->second : ObjectTree::NONE;
  if (aNote == UI_NOTE_SELECTED)
    myAvailablePage.OnSelectionChanged(locItem, true);
  else if (aNote == UI_NOTE_ACTIVATED)
    myAvailablePage.OnDoubleClick(locItem);
}

void CDlgObjectSettingsWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  if (aControlId == A::IDC_SEARCH && aNote == UI_NOTE_CHANGED)
  {
    myAvailablePage.OnSearchChanged(UI_GetControlText(myWindow, A::IDC_SEARCH).c_str(), false);
    ShowSelection();
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == A::IDC_NEXT)
  {
    myAvailablePage.SetSearchText(UI_GetControlText(myWindow, A::IDC_SEARCH).c_str());
    myAvailablePage.OnNext();
    ShowSelection();
  }
  else if (aControlId == D::IDC_SCROLL_LEFT)
    myDialog.OnScrollLeft();
  else if (aControlId == D::IDC_SCROLL_RIGHT)
    myDialog.OnScrollRight();
  else if (aControlId == IDC_RENAME)
    myDialog.OnRename();
  else if (aControlId == IDC_REPLACE)
    myDialog.OnReplace();
  else if (aControlId == IDC_DELETE)
    myDialog.OnDelete();
  else
    for (int i = 0; i < D::BUTTON_COUNT; ++i)
      if (aControlId == D::BUTTON_IDS[i])
      {
        myDialog.OnCategoryButton(i);
        ShowTree();
      }
  ShowStrip();
}

void CDlgObjectSettingsWindow::OnCloseBox() { UI_ShowWindow(myWindow, false); }

void CDlgObjectSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgObjectSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

void CDlgObjectSettingsWindow::OnEditorEvent(int anEvent, intptr_t anArgument)
{
  if (!myWindow)
    return;
  myDialog.OnEditorEvent(anEvent, anArgument);
  // A rebuild or a new category shows in the tree; a new placement type
  // only moves the selection.
  if (anEvent == 29 || anEvent == 19 || anEvent == 20 || anEvent == 42)
    ShowTree();
  else if (anEvent == 34)
    ShowSelection();
}
