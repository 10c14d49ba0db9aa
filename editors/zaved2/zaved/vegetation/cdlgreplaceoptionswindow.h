// The "Replace Objects" tool window over CDlgReplaceOptions: the type tree,
// the search edit with "Next", the heading, pitch and bank offsets (edit,
// track bar and a Relative/Absolute pair each), the height offset with its
// Relative/Absolute/Ground choice, and "Replace". The pairs and the triple
// act as radio buttons. Modeless; the close box only hides it.
#pragma once

#include "cdlgreplaceoptions.h"
#include "ui_listcontrols.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>
#include <vector>

class CDlgReplaceOptionsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = 6;
  static constexpr int CLIENT_WIDTH = 470;
  static constexpr int CLIENT_HEIGHT = 420;

  ~CDlgReplaceOptionsWindow() override;
  bool Create(UI_Window aParent);
  // Shown with the type tree built anew.
  void Show(bool aShowFlag);
  // The tree rebuilt from the dialog (the main frame's refresh).
  void LoadData();
  void ShowState();
  CDlgReplaceOptions& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // The tree item showing a dialog node; -1.
  int GetTreeItem(int aNode) const;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  void FillTree();
  void AddTreeNode(int aNode, int aParentItem);

  CDlgReplaceOptions myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgReplaceOptions::PERSIST_NAME};
  // The dialog node of each tree item.
  std::vector<int> myItemNodes;
  bool myShowingFlag = false;
};
