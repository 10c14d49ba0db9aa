// The "Gameplay Editor" tool window over CDlgGameplaySheet: its one page,
// "Gameplay", framed under a tab title (the map name and description, game
// mode, the teams' factions, the deployment direction, the button to the
// advanced settings and the balance diagnostics). Modeless; the close box
// hides it and selects the object edit tool.
#pragma once

#include "cdlggameplaysheet.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgGameplaySheetWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 330;
  static constexpr int CLIENT_HEIGHT = 460;
  // The tab title standing for the sheet's one tab.
  static constexpr int IDC_TAB = 3420;

  ~CDlgGameplaySheetWindow() override;
  // Made hidden over aParent with its page; false when it cannot be.
  bool Create(UI_Window aParent);
  // Showing reads the map again.
  void Show(bool aShowFlag);
  void LoadData();
  void ShowState();
  CDlgGameplaySheet& GetSheet() { return mySheet; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CDlgGameplaySheet mySheet;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgGameplaySheet::PERSIST_NAME};
  bool myShowingFlag = false;
};
