/*
 * Runs the folder picker as a modal tool window that mirrors a tree model in a tree control.
 * DoModal makes the window and its controls, fills the model, shows it and then blocks until a
 * button or the close box ends the run. Selections and expansions travel from the control to the
 * model, and the buttons follow the model's answer. The window outlives the modal run and goes
 * with the object.
 */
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
  // Without a successful DoModal there is no window and nothing to store. The placement is
  // persisted first, while the window it describes still exists.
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
  // The path is returned by value because locBrowser is destroyed here. The result code has to be
  // tested: after Cancel the dialog still holds the last folder selected.
  return locBrowser.DoModal() == 1 ? locBrowser.GetSelectedPath() : KC_String();
}

void CDlgFolderTreeBrowserWindow::SetTitle(const char* aTitle)
{
  // The dialog turns a null title into an empty one. An empty title leaves a window's present
  // caption alone, and DoModal replaces it with "Select Folder".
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
  // When a control cannot be made, the window stays in myWindow and the destructor destroys it.
  if (!UI_AddControl(myWindow, UI_CONTROL_TREE, ID::IDC_TREE, 7, 7, CLIENT_WIDTH - 14, locButtonsY - 14, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID::IDC_DELETE_FOLDER, 7, locButtonsY, 100, 27, "Delete Folder") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_OK, CLIENT_WIDTH - 174, locButtonsY, 80, 27, "OK") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_CANCEL, CLIENT_WIDTH - 87, locButtonsY, 80, 27, "Cancel"))
    return -1;
  // The model has to be filled before ShowTree copies it into the control.
  myDialog.InitDialog();
  UI_ShowControl(myWindow, ID::IDC_DELETE_FOLDER, myDialog.IsDeleteShown());
  // The modal run shows the window whatever the stored visibility says.
  myPlacement.SetWindow(myWindow);
  myPlacement.Restore(-1, -1, -1, -1, false, false, false);
  ShowTree();
  return UI_RunToolWindowModal(myWindow);
}

int CDlgFolderTreeBrowserWindow::GetShownItem(int aModelItem) const { return myTreeView.GetShown(aModelItem); }

void CDlgFolderTreeBrowserWindow::ShowTree()
{
  // The whole mapping between model and shown items is rebuilt, so item numbers of the control
  // from before this call must not be used again.
  myTreeView.Clear(myWindow, CDlgFolderTreeBrowser::IDC_TREE);
  myTreeView.ShowChildren(myWindow, CDlgFolderTreeBrowser::IDC_TREE, myDialog.GetTree(), -1, -1);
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
      // OK is tested here as well as greyed, so the run cannot end with 1 while the selection
      // names no folder.
      if (myDialog.IsOkEnabled())
        UI_EndToolWindowModal(myWindow, 1);
      break;
    case ID_CANCEL: UI_EndToolWindowModal(myWindow, 2); break;
    case CDlgFolderTreeBrowser::IDC_DELETE_FOLDER:
      // The dialog re-reads its selection within this call, so ShowTree then shows the shortened
      // tree and the matching button states.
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
  const int locModel = myTreeView.GetModel(anItem);
  if (aNote == UI_NOTE_SELECTED)
  {
    // The model must hold the new selection before OnSelectionChanged reads the path from it.
    myDialog.GetTree().Select(locModel);
    myDialog.OnSelectionChanged();
    ShowButtons();
  }
  else if (aNote == UI_NOTE_EXPANDING && locModel >= 0)
  {
    // The model lists the folder's children anew; the tree follows.
    myDialog.GetTree().OnItemExpanding(locModel);
    // The old shown children go first, otherwise the folder's new list would be added below them.
    UI_TreeDeleteChildren(myWindow, CDlgFolderTreeBrowser::IDC_TREE, anItem);
    myTreeView.ShowChildren(myWindow, CDlgFolderTreeBrowser::IDC_TREE, myDialog.GetTree(), locModel, anItem);
  }
}

void CDlgFolderTreeBrowserWindow::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 2);
}
