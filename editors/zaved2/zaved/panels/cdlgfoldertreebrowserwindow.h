// The "Select Folder" dialog's window: the folder tree of CDlgFolderTreeBrowser
// shown in a tree control, OK, Cancel and "Delete Folder", run modally. The
// tree's model stays in CSDFTreeBrowser; this window mirrors it and hands the
// user's selections and expansions back.
#pragma once

#include "cdlgfoldertreebrowser.h"
#include "csdftreeview.h"
#include "ui_controls.h"
#include "zavedwindowplacement.h"

#include <vector>

class CDlgFolderTreeBrowserWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 320;
  static constexpr int CLIENT_HEIGHT = 380;

  CDlgFolderTreeBrowserWindow(const char* aRootPath, const char* aStartPath, bool aCreateRootFlag,
                              bool aDeleteAllowedFlag, UI_Window aParent);
  ~CDlgFolderTreeBrowserWindow() override;
  CDlgFolderTreeBrowserWindow(const CDlgFolderTreeBrowserWindow&) = delete;
  CDlgFolderTreeBrowserWindow& operator=(const CDlgFolderTreeBrowserWindow&) = delete;

  // The main frame's choice of an export folder: the editor's whole file
  // system (no root), the start folder selected, no "Delete Folder", the
  // title given.
  struct ExportFolderChoice
  {
    const char* myTitle;
    const char* myStartFolder;
  };
  CDlgFolderTreeBrowserWindow(const ExportFolderChoice& aChoice, UI_Window aParent);
  // Such a choice run; the chosen folder, or "" when cancelled.
  static KC_String ChooseExportFolder(UI_Window aParent, const char* aTitle, const char* aStartFolder);

  // Sets the title now, or when the window is made.
  void SetTitle(const char* aTitle);
  // 1 for OK (read GetSelectedPath), 2 for Cancel or the close box; -1 when
  // the window cannot be made.
  int DoModal();
  CDlgFolderTreeBrowser& GetDialog() { return myDialog; }
  const KC_String& GetSelectedPath() const { return myDialog.GetSelectedPath(); }
  // The window (null outside DoModal) and the tree item showing a model item.
  UI_Window GetWindow() const { return myWindow; }
  int GetShownItem(int aModelItem) const;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;

private:
  // The model's children of aModelParent (-1: the top level) under aShownParent, depth first.
  void ShowTree();
  void ShowButtons();

  CDlgFolderTreeBrowser myDialog;
  UI_Window myParent;
  UI_Window myWindow = nullptr;
  // Restored when the window opens, persisted when it goes.
  ZavedWindowPlacement myPlacement{CDlgFolderTreeBrowser::PERSIST_NAME, ZavedWindowPlacement::ALL};
  CSDFTreeView myTreeView;
};
