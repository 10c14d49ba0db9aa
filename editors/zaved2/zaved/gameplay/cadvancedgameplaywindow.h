// The "Advanced gameplay settings" tool window over CAdvancedGameplayDlg:
// action points and speed, the per-mode deployment values, the painted
// masks with their "..." buttons (the texture browser), the single-player
// texts and factions, camouflage, start direction, the camera override, the
// fortification reset and "OK". The exit angle's up-down control is a pair
// of arrow buttons after its edit. Modeless; showing it reloads every
// control, the close box only hides it.
#pragma once

#include "cadvancedgameplaydlg.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>

class CAdvancedGameplayWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 536;
  static constexpr int CLIENT_HEIGHT = 440;
  static constexpr int IDC_OK = 1;
  // The up-down control's two arrows.
  static constexpr int IDC_EXIT_ANGLE_UP = 3440;
  static constexpr int IDC_EXIT_ANGLE_DOWN = 3441;

  ~CAdvancedGameplayWindow() override;
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  void LoadData();
  void ShowState();
  CAdvancedGameplayDlg& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // The texture browser started at a path: the chosen path, "" when
  // cancelled; the real browser unless a test replaces it.
  std::function<std::string(const char*)> myBrowse;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CAdvancedGameplayDlg myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CAdvancedGameplayDlg::PERSIST_NAME};
  bool myShowingFlag = false;
};
