// The "Open Map" dialog: every map of the map base folder with its last edit
// time ("YYYY-MM-DD  HH:MM") in a list shown as small icons, icons, a list or
// a report ("&Views" steps through them, its drop-down menu picks one), and
// a name field whose drop-down holds the names opened before, oldest first.
// Both the names (the history list "OpenDlgHistory", 20 at most) and the view
// ("OpenDlgViewMode") are kept in the settings from one run to the next.
// Typing or picking a name selects the first map it begins (letter case
// aside). OK takes the name for the caller, who opens it and reports a wrong
// name; Cancel posts the editor event of a cancelled open.
#pragma once

#include "kc_string.h"
#include "ui_controls.h"

#include <string>
#include <vector>

class CDlgFileOpen : public UI_ToolWindowHooks
{
public:
  static constexpr int DIALOG_ID = 1007;
  static constexpr int LIST_ID = 1346;
  static constexpr int NAME_ID = 1427;
  static constexpr int VIEWS_ID = 1347;
  // The drop-down arrow of "&Views".
  static constexpr int VIEWS_MENU_BUTTON_ID = 0x10001;
  static constexpr int OK_ID = 1;
  static constexpr int CANCEL_ID = 2;
  static constexpr int VIEWS_MENU_ID = 1008;
  static constexpr int MENU_SMALL_ICONS = 32783;
  static constexpr int MENU_BIG_ICONS = 32784;
  static constexpr int MENU_LIST = 32785;
  static constexpr int MENU_REPORT = 32786;
  static constexpr int NUM_VIEW_MODES = 4;
  static const char* const ourCaption;
  static const char* const ourHistoryList;
  static const char* const ourViewModeOption;

  // anActiveView: the main frame's view, whose top-left corner the dialog
  // takes (20 pixels higher); null leaves the placement to the window manager.
  CDlgFileOpen(KC_String& aResult, const char* aMapBaseDir, UI_Window aParent = nullptr,
               UI_Window anActiveView = nullptr);
  ~CDlgFileOpen() override;
  CDlgFileOpen(const CDlgFileOpen&) = delete;
  CDlgFileOpen& operator=(const CDlgFileOpen&) = delete;

  // Runs the dialog on the UI thread; true when OK gave a name.
  bool DoModal();
  UI_Window GetWindow() const { return myWindow; }

  // 0 small icons, 1 big icons, 2 list, 3 report; others are refused.
  int GetViewMode() const { return myViewMode; }
  void SetViewMode(int aMode);
  // Selects the first listed map whose name begins with aText (letter case
  // aside) and scrolls to it; the others keep their selection.
  void Search(const std::string& aText);
  void OnOK();
  void OnCancel();

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;

private:
  void OnInitDialog();
  void PopulateList();
  // The name field takes the name of the first selected map.
  void TakeFirstSelectedName();
  void ShowViewsMenu();

  KC_String& myResult;
  KC_String myMapBaseDir;
  UI_Window myParent;
  UI_Window myActiveView;
  UI_Window myWindow = nullptr;
  int myViewMode = 0;
  // The entries of the name field's drop-down, oldest first.
  std::vector<std::string> myHistory;
};
