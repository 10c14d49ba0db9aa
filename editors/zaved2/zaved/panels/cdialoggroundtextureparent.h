// The "Ground Render" tool dialog (tool dialog 9) with its two pages under
// their tabs: "Render" (CDlgTextureGenerator: the map's overview with the
// split selection, the quality, what is generated where, and "RENDER") and
// "Resolution" (CDlgResolutionManager: the tiles of the open map over a grey
// relief, the budget bar and its two texts). This carries both to a tool
// window and re-reads the editor when the main frame passes on the events
// that concern it (42 with code 9, 79, 81). "Render" is shown first.
#pragma once

#include "cdlgresolutionmanager.h"
#include "cdlgtexturegenerationstackwindow.h"
#include "cdlgtexturegenerator.h"
#include "cmapviewercontrol.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <cstdint>
#include <functional>
#include <memory>

class CDialogGroundTextureParent : public UI_ToolWindowHooks
{
public:
  static constexpr int DIALOG_NUMBER = 9;
  // The page's controls.
  static constexpr int IDC_VIEWER = 2011;
  static constexpr int IDC_BAR = 2382;
  static constexpr int IDC_BUDGET = 2384;
  static constexpr int IDC_ALLOCATED = 2385;
  static constexpr int VIEWER_SIZE = 256;
  // The two tabs above the pages.
  static constexpr int IDC_TAB_RENDER = 3610;
  static constexpr int IDC_TAB_RESOLUTION = 3611;
  static constexpr int TAB_HEIGHT = 30;
  enum
  {
    PAGE_RENDER = 0,
    PAGE_RESOLUTION = 1,
  };
  // The Render page's controls are its own ids plus this (its overview
  // shares its id with the Resolution page's viewer).
  static constexpr int RENDER_IDS = 4000;
  static constexpr int CLIENT_WIDTH = VIEWER_SIZE + 24;
  static constexpr int CLIENT_HEIGHT = VIEWER_SIZE + 176 + TAB_HEIGHT;
  static constexpr int HELP_TOPIC = 701;
  // The bar's place in the client area.
  static constexpr int BAR_X = 12;
  static constexpr int BAR_Y = TAB_HEIGHT + VIEWER_SIZE + 96;
  static constexpr int BAR_WIDTH = VIEWER_SIZE;
  static constexpr int BAR_HEIGHT = 16;
  static const char* const LOAD_FAILED_TEXT;

  CDialogGroundTextureParent();
  ~CDialogGroundTextureParent() override;
  CDialogGroundTextureParent(const CDialogGroundTextureParent&) = delete;
  CDialogGroundTextureParent& operator=(const CDialogGroundTextureParent&) = delete;

  bool Create(UI_Window aParent);
  // Shown with the open map as it is now (the page made active).
  void Show(bool aShowFlag);
  bool IsShown() const { return myShownFlag; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // The open map's heights, render settings and tile sizes read again (a
  // map opened, every tool dialog refreshed): the Render page, then the
  // Resolution page. A height map that cannot be loaded is told by each
  // viewer's own box only.
  void LoadData();
  // Event 42 with code 9: LoadData's steps with each page's viewer loading
  // the height map once more, whose failure the page tells in its box
  // "Failed to load height map data" ("Error").
  void Reload();
  // Event 79.
  void RefreshLockedTiles();
  // Event 81.
  void RefreshTileResolution();
  // The editor events the panel answers (42 with code 9, 79, 81), shown or
  // not; false for the others.
  bool OnEditorEvent(int anEvent, intptr_t anArgument);

  CDlgResolutionManager& GetPage() { return myPage; }
  CDlgTextureGenerator& GetRenderPage() { return myRenderPage; }
  CMapViewer& GetRenderViewer() { return myRenderViewer; }
  // The Render page's preset stack window (null before Create).
  CDlgTextureGenerationStackWindow* GetStackWindow() { return myStackWindow.get(); }
  // The page under its tab made the one shown and active.
  void SelectPage(int aPage);
  int GetActivePage() const { return myActivePage; }
  // The editor's boxes (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowMessage;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers) override;
  void OnCloseBox() override;

  // Docked to and snapping on aParent from now on (as the tool palette).
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // A move of the window ended: the snapping step.
  void OnMoved() override;
private:
  // The page's bar, texts and viewer as the page holds them.
  void ShowPage();
  // The Render page's boxes, quality and button as it holds them.
  void ShowRenderPage();
  // The Render page's settings and stack, then its viewer's heights; false
  // when they could not be loaded.
  bool LoadRenderPage();

  CDlgResolutionManager myPage;
  CMapViewerControl myViewerControl;
  CDlgTextureGenerator myRenderPage;
  CMapViewer myRenderViewer;
  CMapViewerControl myRenderViewerControl{myRenderViewer};
  int myActivePage = PAGE_RENDER;
  std::unique_ptr<CDlgTextureGenerationStackWindow> myStackWindow;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{"DlgGroundTextureParent"};
  bool myShownFlag = false;
};
