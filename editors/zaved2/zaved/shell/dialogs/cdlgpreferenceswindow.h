// The "Preferences" window with its three pages, chosen by the buttons
// along its top: "Controls" (one row per shortcut: action, modifier as a
// choice, key; a click on a key makes the row wait for the next key),
// "Texture Generation" and "General" (options that change at once), and
// Close. The pages' logic is CCommandsPage's and coptionspages.h's; the
// window shows their state after every action. Run modally.
#pragma once

#include "ccommandspage.h"
#include "coptionspages.h"
#include "ui_controls.h"

class CDlgPreferencesWindow : public UI_ToolWindowHooks
{
public:
  enum { DIALOG_ID = 1018, IDC_CLOSE = 2, CLIENT_WIDTH = 460, CLIENT_HEIGHT = 360, HELP_TOPIC = 101 };
  enum Page { PAGE_CONTROLS, PAGE_TEXTURE_GENERATION, PAGE_GENERAL, NUM_PAGES };
  // The buttons that choose the pages, in page order.
  static constexpr int IDC_PAGE_BUTTON = 3101;

  explicit CDlgPreferencesWindow(UI_Window aParent) : myParent(aParent) {}
  ~CDlgPreferencesWindow() override;
  CDlgPreferencesWindow(const CDlgPreferencesWindow&) = delete;
  CDlgPreferencesWindow& operator=(const CDlgPreferencesWindow&) = delete;

  // 2 when closed; -1 when the window cannot be made.
  int DoModal();
  CCommandsPage& GetCommandsPage() { return myCommands; }
  CTextureGenerationOptionsPage& GetTextureGenerationPage() { return myTextureGeneration; }
  CGeneralOptionsPage& GetGeneralPage() { return myGeneral; }
  UI_Window GetWindow() const { return myWindow; }
  // Shows aPage's controls only.
  void ShowPage(int aPage);
  int GetPage() const { return myPage; }

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  bool OnListKey(int aControlId, int aVirtualKey, int someModifiers) override;
  void OnCloseBox() override;

private:
  bool AddOptionPages();
  void ShowRows();
  void ShowOptions();
  bool OnOptionControl(int aControlId, int aNote);

  UI_Window myParent;
  UI_Window myWindow = nullptr;
  CCommandsPage myCommands;
  CTextureGenerationOptionsPage myTextureGeneration;
  CGeneralOptionsPage myGeneral;
  int myPage = PAGE_CONTROLS;
};
