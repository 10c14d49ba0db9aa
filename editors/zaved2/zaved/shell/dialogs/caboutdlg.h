// "About ZavEd": the program's version line, a legal notice, and two links
// that open the manual's credits and licence pages and leave the box open;
// OK or the close box ends it.
#pragma once

#include "kc_string.h"
#include "ui_controls.h"

#include <functional>

class CAboutDlg : public UI_ToolWindowHooks
{
public:
  static constexpr int DIALOG_ID = 1187;
  static constexpr int VERSION_ID = 1858;
  static constexpr int CREDITS_ID = 2361;
  static constexpr int EULA_ID = 2362;
  static constexpr int OK_ID = 1;
  static constexpr unsigned int CREDITS_TOPIC = 103;
  static constexpr unsigned int EULA_TOPIC = 102;
  static const char* const ourCaption;
  static const char* const ourNotice;

  explicit CAboutDlg(UI_Window aParent);
  ~CAboutDlg() override;
  CAboutDlg(const CAboutDlg&) = delete;
  CAboutDlg& operator=(const CAboutDlg&) = delete;

  // "ZAVEd v" and the program's file version.
  static KC_String GetVersionLine();
  // Runs the box on the UI thread until OK or its close box; OK_ID or 0.
  int DoModal();
  UI_Window GetWindow() const { return myWindow; }

  // The help opener the links call (the manual's topic pages by default).
  std::function<bool(unsigned int)> myShowHelp;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  UI_Window myParent;
  UI_Window myWindow = nullptr;
};
