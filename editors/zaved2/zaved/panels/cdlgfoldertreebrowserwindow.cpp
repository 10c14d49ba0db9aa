#include "cdlgfoldertreebrowserwindow.h"

#include "ui_listcontrols.h"

namespace
{
  const int ID_OK = 1;
  const int ID_CANCEL = 2;
}

CDlgFolderTreeBrowserWindow::CDlgFolderTreeBrowserWindow(const char* aRootPath, const char* aStartPath,
                                                         bool aCreateRootFlag, bool aDeleteAllowedFlag,
                                                         UI_Window aParent)
  : myDialog(aRootPath, aStartPath, aCreateRootFlag, aDeleteAllowedFlag), myParent(aParent)
{
}

CDlgFolderTreeBrowserWindow::~CDlgFolderTreeBrowserWindow()
{
  if (!myWindow)
    return;
  myPlacement.Persist();
  UI_DestroyWindow(myWindow);
}

CDlgFolderTreeBrowserWindow::CDlgFolderTreeBrowserWindow(const ExportFolderChoice& aChoice, UI_Window aParent)
  : CDlgFolderTreeBrowserWindow("", aChoice.myStartFolder ? aChoice.myStartFolder : "", false, false, aParent)
{
  SetTitle(aChoice.myTitle);
}

KC_String CDlgFolderTreeBrowserWindow::ChooseExportFolder(UI_Window aParent, const char* aTitle,
                                                          const char* aStartFolder)
{
  CDlgFolderTreeBrowserWindow locBrowser(ExportFolderChoice{aTitle, aStartFolder}, aParent);
  return locBrowser.DoModal() == 1 ? locBrowser.GetSelectedPath() : KC_String();
}

void CDlgFolderTreeBrowserWindow::SetTitle(const char* aTitle)
{
  myDialog.SetTitle(aTitle);
  if (myWindow && !myDialog.GetTitle().IsEmpty())
    UI_SetWindowTitle(myWindow, myDialog.GetTitle());
}

int CDlgFolderTreeBrowserWindow::DoModal()
{
  using ID = CDlgFolderTreeBrowser;
  const char* locTitle = myDialog.GetTitle().IsEmpty() ? "Select Folder" : myDialog.GetTitle().GetString();
  myWindow = UI_CreateToolWindow(myParent, locTitle, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return -1;
  const int locButtonsY = CLIENT_HEIGHT - 34;
  if (!UI_AddControl(myWindow, UI_CONTROL_TREE, ID::IDC_TREE, 7, 7, CLIENT_WIDTH - 14, locButtonsY - 14, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID::IDC_DELETE_FOLDER, 7, locButtonsY, 100, 27, "Delete Folder") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_OK, CLIENT_WIDTH - 174, locButtonsY, 80, 27, "OK") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_CANCEL, CLIENT_WIDTH - 87, locButtonsY, 80, 27, "Cancel"))
    return -1;
  myDialog.InitDialog();
  UI_ShowControl(myWindow, ID::IDC_DELETE_FOLDER, myDialog.IsDeleteShown());
  // The modal run shows the window whatever the stored visibility says.
  myPlacement.SetWindow(myWindow);
  myPlacement.Restore(-1, -1, -1, -1, false, false, false);
  ShowTree();
  return UI_RunToolWindowModal(myWindow);
}

int CDlgFolderTreeBrowserWindow::GetShownItem(int aModelItem) const
{
  return aModelItem >= 0 && aModelItem < int(myShownOfModel.size()) ? myShownOfModel[size_t(aModelItem)] : -1;
}

void CDlgFolderTreeBrowserWindow::ShowChildren(int aModelParent, int aShownParent)
{
  CSDFTreeBrowser& locTree = myDialog.GetTree();
  const std::vector<int>& locChildren =
    aModelParent < 0 ? locTree.GetTopLevel() : locTree.GetItem(aModelParent).myChildren;
  for (int locChild : locChildren)
  {
    const int locShown =
      UI_TreeAddItem(myWindow, CDlgFolderTreeBrowser::IDC_TREE, aShownParent, locTree.GetItem(locChild).myText);
    if (locShown < 0)
      continue;
    if (locShown >= int(myModelOfShown.size()))
      myModelOfShown.resize(size_t(locShown) + 1, -1);
    myModelOfShown[size_t(locShown)] = locChild;
    if (locChild >= int(myShownOfModel.size()))
      myShownOfModel.resize(size_t(locChild) + 1, -1);
    myShownOfModel[size_t(locChild)] = locShown;
    ShowChildren(locChild, locShown);
    if (locTree.GetItem(locChild).myExpandedFlag && !locTree.GetItem(locChild).myChildren.empty())
      UI_TreeExpand(myWindow, CDlgFolderTreeBrowser::IDC_TREE, locShown);
  }
}

void CDlgFolderTreeBrowserWindow::ShowTree()
{
  UI_TreeClear(myWindow, CDlgFolderTreeBrowser::IDC_TREE);
  myModelOfShown.clear();
  myShownOfModel.clear();
  ShowChildren(-1, -1);
  UI_TreeSelect(myWindow, CDlgFolderTreeBrowser::IDC_TREE, GetShownItem(myDialog.GetTree().GetSelected()));
  ShowButtons();
}

void CDlgFolderTreeBrowserWindow::ShowButtons()
{
  UI_EnableControl(myWindow, ID_OK, myDialog.IsOkEnabled());
  UI_EnableControl(myWindow, CDlgFolderTreeBrowser::IDC_DELETE_FOLDER, myDialog.IsDeleteEnabled());
}

void CDlgFolderTreeBrowserWindow::OnControl(int aControlId, int aNote)
{
  if (aNote != UI_NOTE_CLICKED)
    return;
  switch (aControlId)
  {
    case ID_OK:
      if (myDialog.IsOkEnabled())
        UI_EndToolWindowModal(myWindow, 1);
      break;
    case ID_CANCEL: UI_EndToolWindowModal(myWindow, 2); break;
    case CDlgFolderTreeBrowser::IDC_DELETE_FOLDER:
      myDialog.OnDeleteFolder();
      ShowTree();
      break;
    default: break;
  }
}

void CDlgFolderTreeBrowserWindow::OnItem(int aControlId, int aNote, int anItem, int)
{
  if (aControlId != CDlgFolderTreeBrowser::IDC_TREE)
    return;
  const int locModel = anItem >= 0 && anItem < int(myModelOfShown.size()) ? myModelOfShown[size_t(anItem)] : -1;
  if (aNote == UI_NOTE_SELECTED)
  {
    myDialog.GetTree().Select(locModel);
    myDialog.OnSelectionChanged();
    ShowButtons();
  }
  else if (aNote == UI_NOTE_EXPANDING && locModel >= 0)
  {
    // The model lists the folder's children anew; the tree follows.
    myDialog.GetTree().OnItemExpanding(locModel);
    UI_TreeDeleteChildren(myWindow, CDlgFolderTreeBrowser::IDC_TREE, anItem);
    ShowChildren(locModel, anItem);
  }
}

void CDlgFolderTreeBrowserWindow::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 2);
}
