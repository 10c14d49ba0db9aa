// The "Top Down Raytracer" tool window over CDlgTopDownRaytracer: the seven
// boxes of what the image shows, the resolution slider with its label, the
// file with its Browse button, and Generate. Modeless; the close box only
// hides it.
#pragma once

#include "cdlgtopdownraytracer.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>

class CDlgTopDownRaytracerWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 380;
  static constexpr int CLIENT_HEIGHT = 330;

  ~CDlgTopDownRaytracerWindow() override;
  // Made hidden over aParent; aProgramFolder is where images go by default.
  bool Create(UI_Window aParent, const char* aProgramFolder);
  void Show(bool aShowFlag);
  void ShowState();
  CDlgTopDownRaytracer& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // The save box (folder, filter): the toolkit's unless a test replaces it; "" when cancelled.
  std::function<std::string(const char*, const char*)> myChooseFile;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  CDlgTopDownRaytracer myDialog;
  std::string myProgramFolder;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgTopDownRaytracer::PERSIST_NAME};
  bool myShowingFlag = false;
};
