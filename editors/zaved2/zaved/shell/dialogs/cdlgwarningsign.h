// The warning sign: a small borderless button docked to the view's
// bottom-left corner that the main frame shows when warnings were recorded
// and not yet looked at. Its tooltip counts them; a click opens the warnings'
// report, and the sign goes away once no warning is left.
#pragma once

#include "czaveddialog.h"
#include "kc_string.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDlgWarningSign : public CZavedModelessDialog, public UI_ToolWindowHooks
{
public:
  static constexpr int DIALOG_ID = 1257;
  static constexpr int BUTTON_ID = 2562;
  static constexpr int BITMAP_ID = 1267;
  static constexpr int TOOLTIP_DELAY_MS = 1000;
  // The sign's picture; the window is two pixels larger each way.
  static constexpr int BITMAP_WIDTH = 22;
  static constexpr int BITMAP_HEIGHT = 19;

  CDlgWarningSign();
  ~CDlgWarningSign() override;
  CDlgWarningSign(const CDlgWarningSign&) = delete;
  CDlgWarningSign& operator=(const CDlgWarningSign&) = delete;

  // The hidden window over aParent, snapping to aView; false when it cannot
  // be made. Without a window the sign keeps its state only.
  bool Create(UI_Window aParent, SnapperParent* aView);
  // Once after the window exists: the picture on the button, the button and
  // the window sized to it.
  void InitControls();

  static KC_String FormatTooltip(int aWarningCount);
  // The data folder's picture of bitmap BITMAP_ID, else a drawn yellow
  // warning triangle with an exclamation mark on magenta (transparent);
  // BITMAP_WIDTH x BITMAP_HEIGHT pixels 0xRRGGBB.
  static std::vector<uint32_t> MakeBitmap();

  // The problem handler recorded a warning: the tooltip tells how many
  // there are (the main frame then shows the sign).
  void UpdateWarningCount();
  void Show(bool aShowFlag);
  // The button: the warnings' report, then the sign hides when none is left.
  void OnWarningSignClicked();

  const KC_String& GetTooltip() const { return myTooltip; }
  bool IsButtonEnabled() const { return myButtonEnabledFlag; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnMoved() override;

private:
  void EnableButton(bool anEnableFlag);

  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  KC_String myTooltip;
  bool myButtonEnabledFlag = true;
};
