// The "Texture Generator" tool window over CDlgSplattingSettings: the sheet's
// page buttons; the "Layers" page, the ground layers listed last first with
// their enable boxes in a check-box list, and Up, Down, Clone, Del., Add,
// Import and Export; the "Mask" page, the current layer (renamed in its box),
// the mask preview, the override import through the texture browser, its
// removal, the hand-off to mask painting, and the rules' trackbars; the
// "Surface" page, the layer's surface boxes, edit-and-slider pairs, scales,
// side projection, normal map, detail texture, material, auto props and kor
// grass. The state stays in the dialog and its pages; this
// window mirrors it after every action. Modeless; the close box only hides it.
#pragma once

#include "cdlgsplattingsettings.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDlgSplattingSettingsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 700;
  static constexpr int CLIENT_HEIGHT = 580;
  static constexpr int IDC_PAGE_LAYERS = 3101;
  static constexpr int IDC_PAGE_MASK = 3102;
  static constexpr int IDC_PAGE_SURFACE = 3103;
  // The surface page's controls stand at their page ids plus this (the
  // pages share some ids).
  static constexpr int SURFACE_IDS = 10000;
  static constexpr int MASK_PREVIEW_SIZE = 128;

  CDlgSplattingSettingsWindow();
  ~CDlgSplattingSettingsWindow() override;
  CDlgSplattingSettingsWindow(const CDlgSplattingSettingsWindow&) = delete;
  CDlgSplattingSettingsWindow& operator=(const CDlgSplattingSettingsWindow&) = delete;

  // Made hidden over aParent, the pages made; false when it cannot be.
  bool Create(UI_Window aParent);
  // Shown with the open map's layers as they are now, or hidden.
  void Show(bool aShowFlag);
  CDlgSplattingSettings& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  void ShowState();
  // An editor event passed on by the main frame: the dialog's answer, shown.
  void OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument);

  // The template name for Export; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskTemplateName;
  // The override mask's image for the mask page's Import; the texture
  // browser unless a test replaces it (empty: cancelled).
  std::function<std::string()> myChooseMaskImage;
  // The texture browser of the surface page's texture and normal map,
  // started at a path ("" when cancelled); the real one unless a test
  // replaces it.
  std::function<std::string(const char*)> myChooseSurfaceImage;
  // The mask page's export box started in a folder ("" when cancelled).
  std::function<std::string(const char*)> myChooseExportFile;
  // The surface page's thumbnails, square.
  static constexpr int THUMB_SIZE = 96;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  // A click on the surface page's texture thumbnail browses for its texture,
  // one on the detail thumbnail picks its detail texture.
  void OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  bool AddMaskPage(int aTop);
  void ShowMaskPage();
  void ShowPages();
  void OnMaskControl(int aControlId, int aNote);
  bool AddSurfacePage(int aTop);
  void ShowSurfacePage();
  void OnSurfaceControl(int aPageId, int aNote);

  CDlgSplattingSettings myDialog;
  std::vector<int> myLayersIds;
  std::vector<int> myMaskIds;
  std::vector<int> mySurfaceIds; // page ids
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgSplattingSettings::PERSIST_NAME};
  bool myShowingFlag = false;
};
