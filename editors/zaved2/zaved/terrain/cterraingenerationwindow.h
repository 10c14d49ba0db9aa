// The "Terrain Generator" tool window: the height map's grey preview, the
// terrain source, the surround button, the presets, the seed, the stack of
// passes with New, Edit, Remove, Up and Down, the texture preview flag,
// Generate and Save As. The state stays in CTerrainGeneration; this window
// mirrors it after every action and every stack event, and runs the modal
// pass editor for New and Edit. Modeless; the close box only hides it.
#pragma once

#include "cterraingeneration.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>

class CTerrainGenerationWindow : public UI_ToolWindowHooks, public ZavedEventSubscriber
{
public:
  static constexpr int CLIENT_WIDTH = 560;
  static constexpr int CLIENT_HEIGHT = 420;
  static constexpr int PREVIEW_SIZE = 256;
  static constexpr int IDC_TEXTURE_PREVIEW_FLAG = 2364;

  CTerrainGenerationWindow();
  ~CTerrainGenerationWindow() override;
  CTerrainGenerationWindow(const CTerrainGenerationWindow&) = delete;
  CTerrainGenerationWindow& operator=(const CTerrainGenerationWindow&) = delete;

  // Made hidden over aParent, the dialog set up; false when it cannot be.
  bool Create(UI_Window aParent);
  // Shown with the open map's stack as it is now, or hidden.
  void Show(bool aShowFlag);
  CTerrainGeneration& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // The preset name for Save As; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskPresetName;

  // After the dialog has taken a stack event: shown again.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;
  void OnMoved() override;

  void ShowState();

private:
  void ShowPreview();

  CTerrainGeneration myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CTerrainGeneration::PERSIST_NAME};
  bool mySubscribedFlag = false;
  bool myShowingFlag = false;
};
