// The "Submit Map" window: the submit areas and the finalizers they need as
// two trees of check boxes (the finalizers' tree only shows), the three
// progress rows, the log and "Submit marked areas", run modally. The
// selection logic and the submit are CDlgSubmitMap's; this window shows them.
#pragma once

#include "cdlgsubmit.h"
#include "ui_controls.h"

#include <functional>
#include <vector>

class CDlgSubmitWindow : public BatchView, public UI_ToolWindowHooks
{
public:
  enum Control
  {
    IDC_AREAS = 1508,
    IDC_FINALIZERS = 1513,
    IDC_AREAS_LABEL = 1000,
    IDC_FINALIZERS_LABEL = 1001,
    IDC_LOG = 1765,
    IDC_SUBMIT = 32770,
  };
  // Per bar (main, task, sub-task): its text and its progress control.
  static constexpr int BAR_TEXTS[3] = {1519, 1511, 1512};
  static constexpr int BARS[3] = {2324, 1509, 1510};

  CDlgSubmitWindow(const char* aMapName, UI_Window aParent);
  ~CDlgSubmitWindow() override;
  CDlgSubmitWindow(const CDlgSubmitWindow&) = delete;
  CDlgSubmitWindow& operator=(const CDlgSubmitWindow&) = delete;

  // 2 when the window closed (after a submit too); -1 when it cannot be made.
  int DoModal();
  CDlgSubmitMap& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  // Fills the selection (the facade's finalizers and the configuration's
  // areas unless a test replaces it) and the message box.
  std::function<void()> myInit;
  std::function<void(const char*, const char*, bool)> myShowBox;

  // BatchView
  void SetBarRange(int aBar, int aMax) override;
  void SetBarPos(int aBar, int aPos) override;
  int GetBarPos(int aBar) override;
  void SetBarText(int aBar, const char* aText) override;
  void SetCounterText(const char*) override {}
  void AddLogLines(const std::vector<const char*>& someLines) override;
  void EnableControls(bool anEnableFlag) override;
  void ShowMessage(const char* aText, const char* aCaption, bool anErrorFlag) override;
  void Close() override;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override { Close(); }

private:
  bool MakeControls();
  void ShowFinalizers();

  UI_Window myParent;
  UI_Window myWindow = nullptr;
  CDlgSubmitMap myDialog;
  std::vector<int> myAreaOfItem;      // by area tree item
  std::vector<int> myFinalizerItems;  // the finalizer tree's item per finalizer
};
