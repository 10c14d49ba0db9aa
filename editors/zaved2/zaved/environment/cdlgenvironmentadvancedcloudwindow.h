// The "Advanced Clouds" tool window over the Atmosphere page's
// CDlgEnvironmentAdvancedCloud: the map's cloud systems in a combo box with
// New, Delete and Reload System, the current system's name, disable box,
// billboard and distribution types, colours, files and its edit-and-slider
// rows, and Save Preset. The state stays in the dialog; the window mirrors
// the systems and types after every action. The close box only hides it
// (and the page forgets it was shown).
#pragma once

#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <string>
#include <vector>

class CDlgEnvironmentAdvancedCloud;

class CDlgEnvironmentAdvancedCloudWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 600;
  static constexpr int CLIENT_HEIGHT = 700;
  static const char* const CAPTION;

  CDlgEnvironmentAdvancedCloudWindow();
  ~CDlgEnvironmentAdvancedCloudWindow() override;
  CDlgEnvironmentAdvancedCloudWindow(const CDlgEnvironmentAdvancedCloudWindow&) = delete;
  CDlgEnvironmentAdvancedCloudWindow& operator=(const CDlgEnvironmentAdvancedCloudWindow&) = delete;

  // Made hidden over aParent for aDialog, whose sink it becomes (before the
  // dialog's own OnInitDialog); false when it cannot be.
  bool Create(UI_Window aParent, CDlgEnvironmentAdvancedCloud* aDialog);
  void Show(bool aShowFlag);
  // The systems combo box and the type combo boxes as the dialog holds them.
  void ShowState();
  UI_Window GetWindow() const { return myWindow; }
  ZavedControlSink* GetSink() { return &mySink; }

  // The preset name for Save Preset; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskPresetName;
  // Told after every action the window passed on (the sheet mirrors the page's presets).
  std::function<void()> myOnChanged;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  CDlgEnvironmentAdvancedCloud* myDialog = nullptr;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  ZavedWindowPlacement myPlacement;
  std::vector<std::string> myShownSystems;
};
