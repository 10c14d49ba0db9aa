// The mask edit tool's panel as a window: the masks in a drop-down list (the
// last one first) over the panel's picture area. CDlgMaskOverview keeps the
// list and follows the tool's events; the window shows the list after each.
#pragma once

#include "cdlgmaskoverview.h"
#include "ui_controls.h"

class CDlgMaskOverviewWindow : public CDlgMaskOverview, public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 200;
  static constexpr int CLIENT_HEIGHT = 236;

  CDlgMaskOverviewWindow() = default;
  ~CDlgMaskOverviewWindow() override;

  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  UI_Window GetWindow() const { return myWindow; }
  // The list and its selection as the panel holds them (UI thread).
  void ShowMasks();

  // The tool's events, from any thread.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;

private:
  UI_Window myWindow = nullptr;
};
