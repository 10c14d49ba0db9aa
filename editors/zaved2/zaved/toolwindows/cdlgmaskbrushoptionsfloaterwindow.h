// The mask and detail mask brush floaters' window: opacity, size and falloff
// as edit and slider pairs and, on the splatting mask floater, the mask type
// with the terrain cutout's note. The logic is CDlgMaskBrushOptionsFloater's.
#pragma once

#include "cdlgmaskbrushoptionsfloater.h"
#include "ui_controls.h"
#include "zavedwindowplacement.h"
#include "zavedcontrolwindow.h"
#include "zavedsnapwindow.h"

#include <memory>

class CDlgMaskBrushOptionsFloaterWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_HEIGHT = 40;

  // aTypeFlag: the splatting mask floater (with the type); clear: the detail mask floater.
  explicit CDlgMaskBrushOptionsFloaterWindow(bool aTypeFlag) : myTypeFlag(aTypeFlag), myFloater(aTypeFlag) {}
  ~CDlgMaskBrushOptionsFloaterWindow() override;
  CDlgMaskBrushOptionsFloaterWindow(const CDlgMaskBrushOptionsFloaterWindow&) = delete;
  CDlgMaskBrushOptionsFloaterWindow& operator=(const CDlgMaskBrushOptionsFloaterWindow&) = delete;

  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  CDlgMaskBrushOptionsFloater& GetFloater() { return myFloater; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  // Docked to and snapping on aParent from now on (as the tool palette).
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // A move of the window ended: the snapping step.
  void OnMoved() override;

private:
  bool myTypeFlag;
  CDlgMaskBrushOptionsFloater myFloater;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{myTypeFlag ? "MaskBrushOptionsFloaterDlg" : "DetailMaskBrushOptionsFloaterDlg"};
  bool myLoadedFlag = false;
};
