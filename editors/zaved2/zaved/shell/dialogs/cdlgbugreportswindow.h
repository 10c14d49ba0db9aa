// The "Bug Reports" tool window: the controls of CDlgBugReports (the get and
// submit buttons, the comment, "Fixed", the counter, the four steps, "New
// Report", the two filters and Close), shown from the dialog's state after
// every action. Modeless; the close box and Close only hide it.
#pragma once

#include "cdlgbugreports.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>

#include <functional>

class CDlgBugReportsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int DIALOG_ID = 1203;
  enum Control
  {
    IDC_CLOSE = 2,
    IDC_GET = 2049,
    IDC_SUBMIT = 2069,
    IDC_GROUP = 1000,
    IDC_COMMENT = 1630,
    IDC_FIXED = 1943,
    IDC_COUNTER = 1375,
    IDC_FIRST = 1907,
    IDC_PREV = 1372,
    IDC_NEXT = 1374,
    IDC_LAST = 1373,
    IDC_NEW_REPORT = 2029,
    IDC_SHOW_PENDING = 1521,
    IDC_SHOW_FIXED = 2325,
  };

  CDlgBugReportsWindow();
  ~CDlgBugReportsWindow() override;
  CDlgBugReportsWindow(const CDlgBugReportsWindow&) = delete;
  CDlgBugReportsWindow& operator=(const CDlgBugReportsWindow&) = delete;

  // Made hidden over aParent; false when it cannot be.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The reports of the open map (null: none), shown from the first.
  void LoadData(BugReportList* someReports);
  CDlgBugReports& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // The exchange with the upload folder and the boxes; the facade's and the
  // toolkit's unless a test replaces them.
  std::function<bool()> myDownload;
  std::function<bool()> mySubmit;
  std::function<BugReportList*()> myReports;
  std::function<void(const char*, const char*, bool)> myShowBox;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

  // Docked to and snapping on aParent from now on (as the tool palette).
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // A move of the window ended: the snapping step.
  void OnMoved() override;
private:
  void ShowState();
  void Hide();

  CDlgBugReports myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{"BugReportsDlg"};
};
