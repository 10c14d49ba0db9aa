// The "Command Point Feedback" window over CCommandPointFeedbackDialog: the
// three groups of edits with OK and Cancel, run modally by the properties
// popup's command point page ("Feedback options").
#pragma once

#include "ccommandpointfeedbackdialog.h"
#include "ui_controls.h"

class VelmType;

class CCommandPointFeedbackWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 460;
  static constexpr int CLIENT_HEIGHT = 330;

  CCommandPointFeedbackWindow(VelmType* aCommandPoint, UI_Window aParent);
  ~CCommandPointFeedbackWindow() override;
  CCommandPointFeedbackWindow(const CCommandPointFeedbackWindow&) = delete;
  CCommandPointFeedbackWindow& operator=(const CCommandPointFeedbackWindow&) = delete;

  // 1 after OK (written), 2 after Cancel or the close box, -1 when the window cannot be made.
  int DoModal();
  CCommandPointFeedbackDialog& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  CCommandPointFeedbackDialog myDialog;
  UI_Window myParent;
  UI_Window myWindow = nullptr;
};
