// The "Texture Image Browser" window: the folder tree, the folder's images
// and the picked image's preview and size of CDlgTextureBrowser, run
// modally. The dialog's state stays in CDlgTextureBrowser; this window
// mirrors it and hands the user's picks back.
#pragma once

#include "cdlgtexturebrowser.h"
#include "csdftreeview.h"
#include "ui_controls.h"

#include <vector>

class CDlgTextureBrowserWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 760;
  static constexpr int CLIENT_HEIGHT = 420;
  static constexpr int PREVIEW_SIZE = 256;

  CDlgTextureBrowserWindow(const char* aStartPath, UI_Window aParent);
  ~CDlgTextureBrowserWindow() override;
  CDlgTextureBrowserWindow(const CDlgTextureBrowserWindow&) = delete;
  CDlgTextureBrowserWindow& operator=(const CDlgTextureBrowserWindow&) = delete;

  // 1 for OK (read GetSelectedFile), 2 for Cancel or the close box; -1 when
  // the window cannot be made.
  int DoModal();
  // The picked file after OK, or "" when cancelled: the callers' one step.
  static KC_String ChooseImage(UI_Window aParent, const char* aStartPath);
  const KC_String& GetSelectedFile() const { return myDialog.GetSelectedFile(); }
  CDlgTextureBrowser& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;

private:
  void ShowTree();
  void ShowImages();
  void ShowPicked();

  CDlgTextureBrowser myDialog;
  UI_Window myParent;
  UI_Window myWindow = nullptr;
  CSDFTreeView myTreeView;
};
