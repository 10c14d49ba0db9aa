// The quick-start window: the background picture (or the plain client area
// without one), the three choices as picture buttons with their tooltips, the
// "don't show" box, and the close area in the picture's top-right corner;
// run modally at start-up. The choice logic is CDlgQuickstart's.
#pragma once

#include "cdlgquickstart.h"
#include "quickstartbitmaps.h"
#include "ui_controls.h"

#include <functional>

class CDlgQuickstartWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int DEFAULT_WIDTH = 480;
  static constexpr int DEFAULT_HEIGHT = 320;
  // Each button has the size of bitmap 1115.
  static constexpr int BUTTON_WIDTH = QuickstartBitmaps::WIDTH;
  static constexpr int BUTTON_HEIGHT = QuickstartBitmaps::HEIGHT;
  static const char* const DONT_SHOW_TEXT;

  explicit CDlgQuickstartWindow(UI_Window aParent);
  ~CDlgQuickstartWindow() override;
  CDlgQuickstartWindow(const CDlgQuickstartWindow&) = delete;
  CDlgQuickstartWindow& operator=(const CDlgQuickstartWindow&) = delete;

  // The choice (CDlgQuickstart::Choice); CHOICE_NOTHING when the window cannot be made.
  int DoModal();
  CDlgQuickstart& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }

  // The option "myQuickStartActiveFlag", the facade's unless a test replaces them.
  std::function<bool()> myGetActive;
  std::function<void(bool)> mySetActive;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnClientLeftUp(int anX, int aY) override;
  void OnCloseBox() override;

private:
  void EndIfChosen();

  CDlgQuickstart myDialog;
  UI_Window myParent;
  UI_Window myWindow = nullptr;
};
