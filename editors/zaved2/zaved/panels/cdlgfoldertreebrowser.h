// The "Select Folder" dialog: the archive-aware folder tree in which the user
// picks a folder; OK and "Delete Folder" follow whether the selection names
// a folder, and the last folder selected is the result.
#pragma once

#include "csdftreebrowser.h"
#include "kc_string.h"

class CDlgFolderTreeBrowser
{
public:
  static constexpr int DIALOG_ID = 1051;
  static constexpr int IDC_TREE = 1403;
  static constexpr int IDC_DELETE_FOLDER = 32771;
  static const char* const PERSIST_NAME;
  static const char* const BROWSING_TEXT;

  CDlgFolderTreeBrowser(const char* aRootPath, const char* aStartPath, bool aCreateRootFlag, bool aDeleteAllowedFlag);

  // The tree filled; the delete button shown only when deleting is allowed.
  void InitDialog();
  void SetTitle(const char* aTitle) { myTitle = aTitle ? aTitle : ""; }
  const KC_String& GetTitle() const { return myTitle; }
  // The tree's selection changed (the tree holds the new one).
  void OnSelectionChanged();
  void OnDeleteFolder();

  CSDFTreeBrowser& GetTree() { return myTree; }
  bool IsOkEnabled() const { return myOkEnabledFlag; }
  bool IsDeleteEnabled() const { return myOkEnabledFlag; }
  bool IsDeleteShown() const { return myDeleteAllowedFlag; }
  const KC_String& GetSelectedPath() const { return mySelectedPath; }

private:
  CSDFTreeBrowser myTree;
  bool myDeleteAllowedFlag;
  bool myOkEnabledFlag = false;
  KC_String myTitle;
  KC_String mySelectedPath;
};
