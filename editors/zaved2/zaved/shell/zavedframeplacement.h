// The main frame's remembered placement ("MainFrame": position, size,
// visibility, maximised) under the editor's registry key: restored when the
// frame is made (maximised unless a run stored otherwise) and written when
// it goes, so that the frame comes back where the user left it.
#pragma once

#include "edc_guipersister.h"
#include "ui_window.h"

class ZavedFramePlacement : public EDC_IGuiPersistant
{
public:
  static constexpr const char* KEY_PATH = "SOFTWARE\\Korvane\\ZAVEd";

  explicit ZavedFramePlacement(UI_Window aFrame) : myFrame(aFrame) {}
  virtual ~ZavedFramePlacement() = default;

  // Before the frame is shown with the defaults of a first run (maximised),
  // once it is shown with none; a failure shows "Failed to restore MainFrm"
  // ("Warning!") and the frame keeps its placement.
  bool Restore(bool aShownFlag);
  // A failure shows "Failed to persist MainFrm" ("Warning!").
  bool Persist();

  KC_String GetPersistName() override { return "MainFrame"; }
  bool GetSize(int& aWidth, int& aHeight) override;
  bool GetPosition(int& aLeft, int& aTop) override;
  bool IsVisible() override { return true; }
  bool SetSize(int aWidth, int aHeight) override;
  bool SetPosition(int aLeft, int aTop) override;
  bool SetVisible(bool) override { return true; }
  bool SetMaximized(bool aMaximizedFlag) override;
  bool IsMaximized() override;

private:
  UI_Window myFrame;
};
