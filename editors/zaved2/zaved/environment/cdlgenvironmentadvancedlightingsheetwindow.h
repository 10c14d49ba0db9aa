// The "Advanced Lighting" tool window over the Lighting page's
// CDlgEnvironmentAdvancedLightingSheet: a notebook whose tabs are the
// sheet's pages, Ground, Object, Tree and Soft Shadows, each with its
// colour buttons, "Use Global" and enable boxes and edit-and-slider rows
// wired to its page's handlers. The state stays in the pages. The close
// box only hides it (and the Lighting page forgets it was shown).
#pragma once

#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedwindowplacement.h"

#include <vector>

class CDlgEnvironmentAdvancedLightingSheet;

class CDlgEnvironmentAdvancedLightingSheetWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 400;
  static constexpr int CLIENT_HEIGHT = 500;
  static const char* const CAPTION;
  // The notebook stands where the sheet's placeholder marks it.
  static const int IDC_SHEET;

  CDlgEnvironmentAdvancedLightingSheetWindow();
  ~CDlgEnvironmentAdvancedLightingSheetWindow() override;
  CDlgEnvironmentAdvancedLightingSheetWindow(const CDlgEnvironmentAdvancedLightingSheetWindow&) = delete;
  CDlgEnvironmentAdvancedLightingSheetWindow& operator=(const CDlgEnvironmentAdvancedLightingSheetWindow&) = delete;

  // Made hidden over aParent with every page's controls for aSheet, before
  // the sheet's own OnInitDialog binds its pages to GetSink(); false when it cannot be.
  bool Create(UI_Window aParent, CDlgEnvironmentAdvancedLightingSheet* aSheet);
  void Show(bool aShowFlag);
  ZavedControlSink* GetSink() { return myWindow ? &mySink : nullptr; }
  UI_Window GetWindow() const { return myWindow; }
  int GetActivePage() const { return UI_NotebookGetSelection(myWindow, IDC_SHEET); }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  bool AddPage(int aPage);
  // The Ground page's "Generate shadowmap" box shown over this window.
  void BindGroundPage();
  void OnPageControl(int aPage, int aControlId, int aNote);

  CDlgEnvironmentAdvancedLightingSheet* mySheet = nullptr;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  ZavedWindowPlacement myPlacement;
  std::vector<int> myPageIds[4];
  int myNextLabel = 0;
};
