// The "Object Editor" tool window over CDlgObjectSettings and its available
// page: the category strip with its two arrows, the tree of types, the
// search edit with "Next", and "Rename", "Replace" and "Delete". The tree
// control mirrors the page's tree. Modeless; the close box only hides it.
#pragma once

#include "cavailableobjectspage.h"
#include "cdlgobjectsettings.h"
#include "cplacedobjectspage.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <map>
#include <memory>

class CDlgObjectSettingsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 430;
  static constexpr int CLIENT_HEIGHT = 460;
  static constexpr int IDC_RENAME = 2304;
  static constexpr int IDC_REPLACE = 2309;
  static constexpr int IDC_DELETE = 2312;

  // Without a source the page takes the facade's.
  explicit CDlgObjectSettingsWindow(AvailableObjectsSource* aSource = nullptr);
  ~CDlgObjectSettingsWindow() override;
  CDlgObjectSettingsWindow(const CDlgObjectSettingsWindow&) = delete;
  CDlgObjectSettingsWindow& operator=(const CDlgObjectSettingsWindow&) = delete;

  // Made hidden over aParent; false when it cannot be.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The open map's types again (category 0).
  void LoadData();
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }
  // An editor event the main frame forwards (the dialog's table).
  void OnEditorEvent(int anEvent, intptr_t anArgument);
  CAvailableObjectsPage& GetAvailablePage() { return myAvailablePage; }
  CDlgObjectSettings& GetDialog() { return myDialog; }
  // The tree control's item of a page item (-1 when not shown).
  int GetControlItem(ObjectTree::Item anItem) const;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  void ShowStrip();
  void ShowTree();
  void ShowSelection();
  void MirrorBelow(ObjectTree::Item aParent, int aControlParent);

  CAvailableObjectsPage myAvailablePage;
  CPlacedObjectsPage myPlacedPage;
  CDlgObjectSettings myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgObjectSettings::PERSIST_NAME};
  std::map<int, ObjectTree::Item> myPageItems;
  std::map<ObjectTree::Item, int> myControlItems;
  bool myShowingFlag = false;
};
