// The mask edit tool's panel as a window: the masks in a drop-down list (the
// last one first) over the picture of the mask being painted.
// CDlgMaskOverview keeps the list and the picture and follows the tool's
// events; the window shows both after each.
#pragma once

#include "cdlgmaskoverview.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgMaskOverviewWindow : public CDlgMaskOverview, public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 200;
  static constexpr int CLIENT_HEIGHT = 236;
  static constexpr int PICTURE_SIZE = CLIENT_WIDTH - 8;

  CDlgMaskOverviewWindow() = default;
  ~CDlgMaskOverviewWindow() override;

  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  // The list and its selection as the panel holds them (UI thread).
  void ShowMasks();
  // The panel's latest picture, when it has a new one (UI thread).
  void ShowPicture();

  // The tool's events, from any thread.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;

  // Docked to and snapping on aParent from now on (as the tool palette).
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // A move of the window ended: the snapping step.
  void OnMoved() override;
private:
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{"myMaskEditOverview"};
  int myShownPreview = 0;
};
