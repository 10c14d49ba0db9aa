// The batch dialog's window: the maps as a tree of check boxes, the buttons,
// three bars and the log, over the layer's task dialog. Everything here runs
// on the UI thread; the run's worker reaches it through the dialog.
#pragma once

#include "cdlgbatch.h"
#include "ui_taskdialog.h"

struct UI_TaskDialog;

class CDlgBatchWindow : public BatchView, public UI_TaskDialogHooks
{
public:
  // aWork null: the facade's.
  CDlgBatchWindow(const char* aMapBaseDir, UI_Window aParent, BatchWork* aWork = nullptr);
  ~CDlgBatchWindow() override;
  CDlgBatchWindow(const CDlgBatchWindow&) = delete;
  CDlgBatchWindow& operator=(const CDlgBatchWindow&) = delete;

  // Runs modally (UI thread) until the run closes it or the user does.
  int DoModal();
  CDlgBatchFinalizer& GetDialog() { return myDialog; }
  // The window's controls (null before DoModal).
  UI_TaskDialog* GetTaskDialog() const { return myWindow; }

  // BatchView
  void SetBarRange(int aBar, int aMax) override;
  void SetBarPos(int aBar, int aPos) override;
  int GetBarPos(int aBar) override;
  void SetBarText(int aBar, const char* aText) override;
  void SetCounterText(const char* aText) override;
  void AddLogLines(const std::vector<const char*>& someLines) override;
  void EnableControls(bool anEnableFlag) override;
  void ShowMessage(const char* aText, const char* aCaption, bool anErrorFlag) override;
  void Close() override;

  // UI_TaskDialogHooks
  void OnButton(int anId) override;
  bool OnCloseRequest() override;
  void OnTreeChecked(int anItem, bool aCheckedFlag) override;
  void OnHelp() override { myDialog.OnHelp(); }

private:
  UI_Window myParent;
  UI_TaskDialog* myWindow = nullptr;
  KC_String myMainText;
  KC_String myCounter;
  CDlgBatchFinalizer myDialog;
};
