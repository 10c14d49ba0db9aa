// The object tools' option bar as tool dialog 5: "Lock object height",
// "Snap object to water", "Compensate hovering" ("On", the strength track
// bar and its percent label) and "Random rotate" ("Off", "In Group",
// "Individual", acting as radio buttons). The settings stay in the facade
// through CDlgObjectEditingFloater; this window mirrors its checks, enables
// and label after every action, and showing it re-reads the facade. The
// close box only hides it.
#pragma once

#include "cdlgobjecteditingfloater.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgObjectEditingFloaterWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = CDlgObjectEditingFloater::TOOL_DIALOG;
  static constexpr int CLIENT_WIDTH = 560;
  static constexpr int CLIENT_HEIGHT = 64;
  static const char* const CAPTION;

  CDlgObjectEditingFloaterWindow() = default;
  ~CDlgObjectEditingFloaterWindow() override;
  CDlgObjectEditingFloaterWindow(const CDlgObjectEditingFloaterWindow&) = delete;
  CDlgObjectEditingFloaterWindow& operator=(const CDlgObjectEditingFloaterWindow&) = delete;

  // Made hidden over aParent with the controls from the facade; false when it cannot be.
  bool Create(UI_Window aParent);
  // Shown with "Lock object height" read from the facade again.
  void Show(bool aShowFlag);
  void ShowState();
  CDlgObjectEditingFloater& GetFloater() { return myFloater; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CDlgObjectEditingFloater myFloater;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgObjectEditingFloater::PERSIST_NAME};
  bool myShowingFlag = false;
};
