// The "Preferences" window with its "Controls" page: one row per shortcut
// (action, modifier as a choice, key), a click on a key that makes the row
// wait for the next key, and Close. The page's logic is CCommandsPage's; the
// window shows its rows after every action. Run modally.
#pragma once

#include "ccommandspage.h"
#include "ui_controls.h"

class CDlgPreferencesWindow : public UI_ToolWindowHooks
{
public:
  enum { DIALOG_ID = 1018, IDC_CLOSE = 2, CLIENT_WIDTH = 460, CLIENT_HEIGHT = 360 };

  explicit CDlgPreferencesWindow(UI_Window aParent) : myParent(aParent) {}
  ~CDlgPreferencesWindow() override;
  CDlgPreferencesWindow(const CDlgPreferencesWindow&) = delete;
  CDlgPreferencesWindow& operator=(const CDlgPreferencesWindow&) = delete;

  // 2 when closed; -1 when the window cannot be made.
  int DoModal();
  CCommandsPage& GetCommandsPage() { return myCommands; }
  UI_Window GetWindow() const { return myWindow; }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  bool OnListKey(int aControlId, int aVirtualKey, int someModifiers) override;
  void OnCloseBox() override;

private:
  void ShowRows();

  UI_Window myParent;
  UI_Window myWindow = nullptr;
  CCommandsPage myCommands;
};
