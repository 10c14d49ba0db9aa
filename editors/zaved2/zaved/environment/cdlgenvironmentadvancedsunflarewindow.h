// The "Advanced Sun Flare" tool window over the Atmosphere page's
// CDlgEnvironmentAdvancedSunFlare: the coin model and size, the flare
// setups of the three lists (then "<New Setup...>") in a combo box with
// Delete Current, the current setup's name, type, halo model and its
// edit-and-slider rows, and Save Preset. The state stays in the dialog; the
// window mirrors the setups and the type after every action. The close box
// only hides it (and the page forgets it was shown).
#pragma once

#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <string>
#include <vector>

class CDlgEnvironmentAdvancedSunFlare;

class CDlgEnvironmentAdvancedSunFlareWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 600;
  static constexpr int CLIENT_HEIGHT = 470;
  static const char* const CAPTION;

  CDlgEnvironmentAdvancedSunFlareWindow();
  ~CDlgEnvironmentAdvancedSunFlareWindow() override;
  CDlgEnvironmentAdvancedSunFlareWindow(const CDlgEnvironmentAdvancedSunFlareWindow&) = delete;
  CDlgEnvironmentAdvancedSunFlareWindow& operator=(const CDlgEnvironmentAdvancedSunFlareWindow&) = delete;

  // Made hidden over aParent for aDialog, whose sink it becomes (before the
  // dialog's own OnInitDialog); false when it cannot be.
  bool Create(UI_Window aParent, CDlgEnvironmentAdvancedSunFlare* aDialog);
  void Show(bool aShowFlag);
  void ShowState();
  UI_Window GetWindow() const { return myWindow; }

  // The preset name for Save Preset; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskPresetName;
  // Told after every action the window passed on.
  std::function<void()> myOnChanged;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  CDlgEnvironmentAdvancedSunFlare* myDialog = nullptr;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  ZavedWindowPlacement myPlacement;
  std::vector<std::string> myShownSetups;
};
