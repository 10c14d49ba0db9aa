/*
 * Keeps the state behind a folder picking dialog: the tree model, whether OK is allowed and the
 * last usable path. InitDialog fills the tree, and every later selection or deletion ends in
 * OnSelectionChanged, which brings that state up to date.
 */
#include "cdlgfoldertreebrowser.h"

#include "kc_debug.h"

const char* const CDlgFolderTreeBrowser::PERSIST_NAME = "FolderTreeBrowserDlg";
const char* const CDlgFolderTreeBrowser::BROWSING_TEXT = "Browsing working directory for folders...";

CDlgFolderTreeBrowser::CDlgFolderTreeBrowser(const char* aRootPath, const char* aStartPath, bool aCreateRootFlag,
                                             bool aDeleteAllowedFlag)
  : myTree(aRootPath, aStartPath, aCreateRootFlag), myDeleteAllowedFlag(aDeleteAllowedFlag)
{
}

void CDlgFolderTreeBrowser::InitDialog()
{
  KC_DEBUG("%s", BROWSING_TEXT);
  myTree.Fill();
  OnSelectionChanged();
}

void CDlgFolderTreeBrowser::OnSelectionChanged()
{
  // An empty path turns OK off but leaves mySelectedPath at the last folder that had one.
  const KC_String locPath = myTree.GetFullPath(-1);
  myOkEnabledFlag = !locPath.IsEmpty();
  if (myOkEnabledFlag)
    mySelectedPath = locPath;
}

void CDlgFolderTreeBrowser::OnDeleteFolder()
{
  if (!myDeleteAllowedFlag)
    return;
  myTree.DeleteSelected();
  OnSelectionChanged();
}
