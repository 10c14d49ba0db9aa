// The "Surround Mesh Settings" tool window over CDlgSurroundMeshSettings: the
// height image with its import button, the transition length and height
// modifier (slider and edit each), the eight place buttons around the map,
// Remove All and polygon reduction. The file boxes give the paths the dialog
// takes. Modeless; the close box only hides it.
#pragma once

#include "cdlgsurroundmeshsettings.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>

class CDlgSurroundMeshSettingsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 420;
  static constexpr int CLIENT_HEIGHT = 330;

  ~CDlgSurroundMeshSettingsWindow() override;
  // Made hidden over aParent, both folders aProgramFolder; false when it cannot be.
  bool Create(UI_Window aParent, const char* aProgramFolder);
  void Show(bool aShowFlag);
  void ShowState();
  CDlgSurroundMeshSettings& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // The file box (open flag, caption, folder, filter): the toolkit's unless a
  // test replaces it; "" when cancelled.
  std::function<std::string(const char*, const char*, const char*)> myChooseFile;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CDlgSurroundMeshSettings myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgSurroundMeshSettings::PERSIST_NAME};
  bool myShowingFlag = false;
};
