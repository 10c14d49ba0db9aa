// The "Advanced Mood" tool window (tool dialog 27) over
// CDlgModelessMoodVariableEditor: the sun, fog, sky, water, bloom and
// precipitation groups in the left column, clouds, war filter and the mood's
// name in the right; each row a read-only state list ("Disabled", "Use
// environment", "Enabled") and its colour button or slider and edit. The
// state stays in the dialog's controls; the window passes every notification
// on and mirrors the state lists and the bloom setups afterwards. A mood
// chosen on the PostFX page shows it; the close box only hides it.
#pragma once

#include "cdlgmodelessmoodvariableeditor.h"
#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <memory>
#include <string>
#include <vector>

class CDlgModelessMoodVariableEditorWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = 27;
  static constexpr int CLIENT_WIDTH = 980;
  static constexpr int CLIENT_HEIGHT = 690;
  static const char* const CAPTION;

  CDlgModelessMoodVariableEditorWindow();
  ~CDlgModelessMoodVariableEditorWindow() override;
  CDlgModelessMoodVariableEditorWindow(const CDlgModelessMoodVariableEditorWindow&) = delete;
  CDlgModelessMoodVariableEditorWindow& operator=(const CDlgModelessMoodVariableEditorWindow&) = delete;

  // Made hidden over aParent with every row, then the dialog's controls
  // bound to it; false when it cannot be.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The dialog takes the open map (it follows the PostFX page's moods from then on).
  void LoadData();
  // The state lists and the bloom setups as the dialog holds them.
  void ShowState();

  CDlgModelessMoodVariableEditor& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  bool AddRows();
  void ShowThroughOwner(bool aShowFlag);

  CDlgModelessMoodVariableEditor myDialog;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgModelessMoodVariableEditor::PERSISTENCE_NAME, ZavedWindowPlacement::ALL};
  std::vector<std::string> myShownBloomSetups;
  bool myShowingFlag = false;
};
