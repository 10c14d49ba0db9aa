// The terrain brush floater's window: "Brush:" with the brushes' pictures in
// a bitmap picker and "Pressure (%):" as an edit and a slider. The logic is
// CDlgBrushOptionsFloater's; this window shows it.
#pragma once

#include "cdlgbrushoptionsfloater.h"
#include "ui_controls.h"
#include "zavedwindowplacement.h"
#include "zavedcontrolwindow.h"
#include "zavedsnapwindow.h"

#include <memory>

#include <cstdint>
#include <vector>

class CDlgBrushOptionsFloaterWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int PICTURE_SIZE = 32;
  static constexpr int CLIENT_WIDTH = 600;
  static constexpr int CLIENT_HEIGHT = 50;

  CDlgBrushOptionsFloaterWindow() = default;
  ~CDlgBrushOptionsFloaterWindow() override;
  CDlgBrushOptionsFloaterWindow(const CDlgBrushOptionsFloaterWindow&) = delete;
  CDlgBrushOptionsFloaterWindow& operator=(const CDlgBrushOptionsFloaterWindow&) = delete;

  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The brushes listed anew with their pictures, and the pressure.
  void LoadData();
  CDlgBrushOptionsFloater& GetFloater() { return myFloater; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // A brush's picture: 32 x 32, black where the preview does not reach, the
  // preview centred; all black when it cannot be read.
  static std::vector<uint32_t> MakePicture(const char* aPreviewPath);

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  // Docked to and snapping on aParent from now on (as the tool palette).
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // A move of the window ended: the snapping step.
  void OnMoved() override;

private:
  CDlgBrushOptionsFloater myFloater;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{"BrushOptionsFloaterDlg"};
};
