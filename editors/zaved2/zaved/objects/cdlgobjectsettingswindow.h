// The "Object Editor" tool window over CDlgObjectSettings and its two pages:
// the category strip with its two arrows, the "Available" and "Placed" tabs,
// the tree of the page shown (types to place, or the objects on the map),
// the search edit with "Next", and "Rename", "Replace" and "Delete". Each
// tree control mirrors its page's tree; a right click on the placed tree
// selects the item under the cursor and shows the properties popup (tool
// dialog 26). Modeless; the close box hides it through the main frame.
#pragma once

#include "cavailableobjectspage.h"
#include "cdlgobjectsettings.h"
#include "cplacedobjectspage.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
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
  static constexpr int IDC_TAB_AVAILABLE = 3701;
  static constexpr int IDC_TAB_PLACED = 3702;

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
  // The available tree control's item of a page item (-1 when not shown).
  int GetControlItem(ObjectTree::Item anItem) const;
  // The same in the placed tree control.
  int GetPlacedControlItem(ObjectTree::Item anItem) const;
  CPlacedObjectsPage& GetPlacedPage() { return myPlacedPage; }
  // The sheet's page: the placed page (true) or the available page.
  void ShowPlacedPage(bool aPlacedFlag);
  // How the properties popup is asked for (by default tool dialog 26
  // through the facade's dispatcher); replaceable for a host without a frame.
  std::function<void()> myShowPopup;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  void ShowStrip();
  void ShowTree();
  void ShowSelection();
  // A page's tree and its tree control with the maps between their items.
  struct Mirror
  {
    int myControl;
    std::map<int, ObjectTree::Item> myPageItems;
    std::map<ObjectTree::Item, int> myControlItems;
  };
  void MirrorBelow(const ObjectTree& aTree, Mirror& aMirror, ObjectTree::Item aParent, int aControlParent);
  void ShowTree(const ObjectTree& aTree, Mirror& aMirror);
  void ShowPlacedTree();
  void ShowPlacedSelection();
  ObjectTree::Item PageItem(const Mirror& aMirror, int aControlItem) const;

  CAvailableObjectsPage myAvailablePage;
  CPlacedObjectsPage myPlacedPage;
  CDlgObjectSettings myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgObjectSettings::PERSIST_NAME};
  Mirror myAvailableMirror{CAvailableObjectsPage::IDC_TREE, {}, {}};
  Mirror myPlacedMirror{CPlacedObjectsPage::IDC_TREE, {}, {}};
  bool myShowingFlag = false;
  // The placed tree control lags behind its page while the page is not shown.
  bool myPlacedStale = true;
};
