// The "Advanced Road Properties" tool window (tool dialog 23) over
// CDialogAdvancedRoadProperties: the groups "Shape", "Heightmap Influence",
// "Mesh Textures", "Ground Textures", "Global shade mask" and "Material
// Properties" with their edits, check boxes, the two sorted lists and the
// intensity track bar, the "..." browse buttons, "Settings", "Save as
// preset", "OK", "Cancel" and "Apply". The control state stays in the
// dialog; the window hands the user's changes to it and mirrors it after
// every action and every road event the dialog took. "OK" and "Cancel" and
// the close box hide the window.
#pragma once

#include "cdialogadvancedroadproperties.h"
#include "kc_string.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDialogAdvancedRoadPropertiesWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = CDialogAdvancedRoadProperties::TOOL_DIALOG;
  static constexpr int DETAIL_SETTINGS_DIALOG = 18;
  static constexpr int CLIENT_WIDTH = 620;
  static constexpr int CLIENT_HEIGHT = 380;

  CDialogAdvancedRoadPropertiesWindow();
  ~CDialogAdvancedRoadPropertiesWindow() override;
  CDialogAdvancedRoadPropertiesWindow(const CDialogAdvancedRoadPropertiesWindow&) = delete;
  CDialogAdvancedRoadPropertiesWindow& operator=(const CDialogAdvancedRoadPropertiesWindow&) = delete;

  // Made hidden over aParent, the dialog subscribed to the road events of
  // the facade (when there is one); false when it cannot be.
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  void ShowState();
  CDialogAdvancedRoadProperties& GetDialog() { return myDialog; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // The image a "..." button picks, from its start path (empty: cancelled);
  // the texture browser unless a test replaces it.
  std::function<KC_String(const char*)> myChooseImage;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  void MirrorList(int aComboId);

  CDialogAdvancedRoadProperties myDialog;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDialogAdvancedRoadProperties::PERSIST_NAME};
  // The entries each list shows now.
  std::map<int, std::vector<KC_String>> myShownEntries;
  bool myShowingFlag = false;
};
