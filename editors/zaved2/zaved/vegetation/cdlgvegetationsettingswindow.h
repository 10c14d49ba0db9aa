// The "Vegetation Settings" tool window over CDlgVegetationSettings: the
// forest set, the autoprop set, an autoprop type with its tint button and
// "Combine with ground color", and a grass type with its tint button, under
// the three group notes. Modeless; the close box only hides it.
#pragma once

#include "cdlgvegetationsettings.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgVegetationSettingsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = 19;
  static constexpr int CLIENT_WIDTH = 420;
  static constexpr int CLIENT_HEIGHT = 330;

  ~CDlgVegetationSettingsWindow() override;
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The lists read again from the open map (the main frame's refresh).
  void LoadData();
  void ShowState();
  CDlgVegetationSettings& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CDlgVegetationSettings myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgVegetationSettings::PERSIST_NAME};
  bool myShowingFlag = false;
};
