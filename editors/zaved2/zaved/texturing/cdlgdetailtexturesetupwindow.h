// The "Detail Texture Settings" tool window over CDlgDetailTextureSetup: the
// nine base detail textures as previews with a browse button (the texture
// browser) and a clear button each, the surround boxes of the first five,
// the six tiling factors (edit and slider each) and the four axis mappings.
// Every change acts at once. Modeless; showing it reads the map again.
#pragma once

#include "cdlgdetailtexturesetup.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>

class CDlgDetailTextureSetupWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 560;
  static constexpr int CLIENT_HEIGHT = 590;
  static constexpr int PREVIEW_SIZE = 64;

  ~CDlgDetailTextureSetupWindow() override;
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  void LoadData();
  void ShowState();
  // An editor event passed on by the main frame: the dialog's answer, shown.
  void OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument)
  {
    if (myDialog.OnEditorEvent(anEvent, anArgument))
      ShowState();
  }
  CDlgDetailTextureSetup& GetDialog() { return myDialog; }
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
  void ShowSlot(int aSlot);

  CDlgDetailTextureSetup myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgDetailTextureSetup::PERSIST_NAME};
  bool myShowingFlag = false;
};
