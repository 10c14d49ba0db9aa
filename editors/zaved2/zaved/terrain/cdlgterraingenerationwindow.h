// The terrain generator's pass editor as a modal window: the "Pass type:"
// box, the controls of every algorithm's page (only the chosen page shown;
// the sliders vertical with their maximum at the top), the page's
// explanation, the opacity and the empty-heightfield flag, Ok and Cancel.
// The state stays in CDlgTerrainGeneration and its pages; this window
// mirrors it and hands the user's changes back.
#pragma once

#include "cdlgterraingeneration.h"
#include "ui_controls.h"

class CDlgTerrainGenerationWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 470;
  static constexpr int CLIENT_HEIGHT = 470;
  // A page's controls get window ids of their own (two pages may share an
  // id): PAGE_IDS + page * PAGE_STRIDE + 2 * control, the label one more.
  static constexpr int PAGE_IDS = 20000;
  static constexpr int PAGE_STRIDE = 100;
  static constexpr int DESCRIPTION_SLOT = 99;

  CDlgTerrainGenerationWindow(const TerrainGenerationPass& aPass, UI_Window aParent);
  ~CDlgTerrainGenerationWindow() override;
  CDlgTerrainGenerationWindow(const CDlgTerrainGenerationWindow&) = delete;
  CDlgTerrainGenerationWindow& operator=(const CDlgTerrainGenerationWindow&) = delete;

  // 1 for Ok (read GetPass), 2 for Cancel or the close box; -1 when the
  // window cannot be made.
  int DoModal();
  // The callers' one step: true with aPass edited on Ok, aPass untouched otherwise.
  static bool EditPass(UI_Window aParent, TerrainGenerationPass& aPass);
  const TerrainGenerationPass& GetPass() const { return myDialog.GetPass(); }
  CDlgTerrainGeneration& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  // The window id of a page's control (0 when the page has none).
  int GetWindowId(int aPage, int aControlId);

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  bool AddPage(int aPage, int aTop);
  void ShowPage(int aPage);
  void ShowPageState(int aPage);
  void ShowCommon();

  CDlgTerrainGeneration myDialog;
  UI_Window myParent;
  UI_Window myWindow = nullptr;
  bool myShowingFlag = false;
};
