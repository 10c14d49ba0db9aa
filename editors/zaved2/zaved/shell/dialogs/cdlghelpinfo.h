// "Help info": tells a new user that every window's help button opens the
// manual at that window's page. Shown after a map is made or opened while
// the help hint is on; "Don't show this dialog again" turns the hint off at
// once (the option is stored with the others when the editor ends).
#pragma once

#include "kc_string.h"
#include "ui_controls.h"

class CDlgHelpInfo : public UI_ToolWindowHooks
{
public:
  static constexpr int DIALOG_ID = 1242;
  static constexpr int PICTURE_ID = 2359;
  static constexpr int BITMAP_ID = 1241;
  static constexpr int CHECK_ID = 2360;
  static constexpr int OK_ID = 1;
  static const char* const ourCaption;
  static const char* const ourText;
  static const char* const ourCheckText;

  explicit CDlgHelpInfo(UI_Window aParent) : myParent(aParent) {}
  ~CDlgHelpInfo() override;
  CDlgHelpInfo(const CDlgHelpInfo&) = delete;
  CDlgHelpInfo& operator=(const CDlgHelpInfo&) = delete;

  // Runs the dialog on the UI thread until OK or its close box; OK_ID or 0.
  int DoModal();
  // The check box was clicked, leaving it checked or not.
  static void OnDontShowClicked(bool aCheckedFlag);
  // aText broken at spaces into lines of at most aWidth characters (a word
  // longer than that stays whole).
  static KC_String WrapText(const char* aText, int aWidth);

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  UI_Window myParent;
  UI_Window myWindow = nullptr;
};
