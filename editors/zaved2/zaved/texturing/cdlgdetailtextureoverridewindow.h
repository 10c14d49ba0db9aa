// The "Detail Texture Edit Tool" tool window over CDlgDetailTextureOverride:
// the override mask being painted, how it is shown, and the picture list of
// base detail texture swatches ending in "<BLANK>" that picks what the tool
// paints. It follows the mask the tool hands over. Modeless.
#pragma once

#include "cdlgdetailtextureoverride.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgDetailTextureOverrideWindow : public UI_ToolWindowHooks, public ZavedEventSubscriber
{
public:
  static constexpr int CLIENT_WIDTH = 260;
  static constexpr int CLIENT_HEIGHT = 270;
  static constexpr int MASK_SIZE = 128;

  ~CDlgDetailTextureOverrideWindow() override;
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  void LoadData();
  void ShowState();
  CDlgDetailTextureOverride& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // After the dialog took a new mask or texture list: the window again.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  void ShowMask();

  CDlgDetailTextureOverride myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgDetailTextureOverride::PERSIST_NAME};
  bool myShowingFlag = false;
  bool mySubscribedFlag = false;
  // Cleared when the window goes, for work it left for later.
  std::shared_ptr<bool> myAlive = std::make_shared<bool>(true);
};
