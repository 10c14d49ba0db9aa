// The "Speed Tree Set Options" tool window over CDlgSpeedTreeSetOptions: the
// primary set's drop-down and "Visible" box, the loaded secondary sets as a
// tree of check boxes, the available sets as a list, "<" to load, ">" to
// unload and "Close". Modeless; the close box only hides it.
#pragma once

#include "cdlgspeedtreesetoptions.h"
#include "ui_listcontrols.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgSpeedTreeSetOptionsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = 7;
  static constexpr int CLIENT_WIDTH = 420;
  static constexpr int CLIENT_HEIGHT = 300;

  ~CDlgSpeedTreeSetOptionsWindow() override;
  bool Create(UI_Window aParent);
  // Shown with the open map's sets as they are now.
  void Show(bool aShowFlag);
  void ShowState();
  CDlgSpeedTreeSetOptions& GetDialog() { return myDialog; }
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
  CDlgSpeedTreeSetOptions myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgSpeedTreeSetOptions::PERSIST_NAME};
  bool myShowingFlag = false;
};
