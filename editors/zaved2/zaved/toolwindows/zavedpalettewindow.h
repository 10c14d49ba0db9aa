// The tool palette's window: a small tool window with the palette's 20
// bitmap buttons and six captions, and the pop-out row beside the path-map
// button. It carries the palette's logic (CDlgToolbarDialog) to the toolkit:
// clicks and holds in, checked states, pictures and tooltips out.
#pragma once

#include "cdlgtoolbardialog.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <map>
#include <memory>
#include <vector>

class ZavedPaletteWindow : public ToolbarButtonView, public UI_ToolWindowHooks
{
public:
  ZavedPaletteWindow() = default;
  ~ZavedPaletteWindow() override;
  ZavedPaletteWindow(const ZavedPaletteWindow&) = delete;
  ZavedPaletteWindow& operator=(const ZavedPaletteWindow&) = delete;

  // Makes the window over aParent at (0, 0), hidden; false when it cannot.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  bool IsShown() const;
  UI_Window GetWindow() const { return myWindow; }
  CDlgToolbarDialog& GetPalette() { return myPalette; }
  // The palette snaps to aParent's edges (the main frame's view) from now on.
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // ToolbarButtonView
  bool IsChecked(int aControlId) const override;
  void SetChecked(int aControlId, bool aCheckFlag) override;
  void SetTooltip(int aControlId, const char* aText) override;
  void SetBitmaps(int aControlId, int aNormal, int aHot, int aChecked) override;
  void ShowPopout(CDlgModalButtonPopout* aPopout) override;
  void HidePopout(CDlgModalButtonPopout* aPopout) override;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnMoved() override;

private:
  class PopoutHooks;
  void SetPictures(UI_Window aWindow, int aControlId, int aNormal, int aHot, int aChecked);
  void PlacePopout(CDlgModalButtonPopout* aPopout, UI_Window aWindow);

  CDlgToolbarDialog myPalette;
  UI_Window myWindow = nullptr;
  std::map<CDlgModalButtonPopout*, std::pair<UI_Window, PopoutHooks*>> myPopouts;
  std::vector<PopoutHooks*> myRetiredHooks;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{"DlgToolbar"};
};
