// The deploy-mask floater's window: the mask list, the brush list, the size
// slider with its number and "+" and "-" in one bar over the gameplay
// overview map, which owns it, docks it and shows it in mask edit mode. The
// logic is CDlgDeployMaskMiniFloater's; this fills the lists it keeps.
#pragma once

#include "cdlgdeploymaskminifloater.h"
#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

class CDlgDeployMaskMiniFloaterWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 560;
  static constexpr int CLIENT_HEIGHT = 40;
  static const char* const TITLE;

  explicit CDlgDeployMaskMiniFloaterWindow(DeployMaskOwner& anOwner) : myFloater(anOwner) {}
  ~CDlgDeployMaskMiniFloaterWindow() override;
  CDlgDeployMaskMiniFloaterWindow(const CDlgDeployMaskMiniFloaterWindow&) = delete;
  CDlgDeployMaskMiniFloaterWindow& operator=(const CDlgDeployMaskMiniFloaterWindow&) = delete;

  // Made hidden over aParent, with the brush lists filled and the owner's
  // first brush made; false when it cannot be.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The owner's masks shown again (the owner calls it when they change).
  void RefreshMaskList();
  CDlgDeployMaskMiniFloater& GetFloater() { return myFloater; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // Docked to and snapping on aParent (the overview map) from now on.
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnMoved() override;

private:
  // The mask list as the floater holds it.
  void ShowMasks();

  CDlgDeployMaskMiniFloater myFloater;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{CDlgDeployMaskMiniFloater::PERSIST_NAME};
};
