// The "Edit Forest Brush" tool window over CDlgEditForestBrush: the brush
// names as a list with "Save" and "Delete". Modeless; the close box only
// hides it.
#pragma once

#include "cdlgeditforestbrush.h"
#include "ui_listcontrols.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgEditForestBrushWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = 13;
  static constexpr int CLIENT_WIDTH = 240;
  static constexpr int CLIENT_HEIGHT = 260;

  ~CDlgEditForestBrushWindow() override;
  // Made hidden with the configuration's brushes listed.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  void ShowState();
  CDlgEditForestBrush& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CDlgEditForestBrush myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgEditForestBrush::PERSIST_NAME};
  bool myShowingFlag = false;
};
