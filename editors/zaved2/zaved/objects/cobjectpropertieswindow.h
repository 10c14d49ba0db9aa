// The properties popup as tool dialog 26: a window without a caption that
// stacks the pages CObjectPropertiesPage shows for the selection, sized to
// them, with the "Instance name" page's name edit (read-only for perimeter
// points and fortifications). Shown, it is moved so that the cursor lies 5
// pixels inside one of its corners, the first of top-left, top-right,
// bottom-left, bottom-right that keeps it inside the frame, and made visible
// only while a page is shown; hidden, it goes only when the cursor is more
// than 100 pixels outside it. The road page holds its waypoint's brightness
// and opacity track bars (written when the thumb is let go) and height, the
// road's texture files, its preset, "Preview ground deformation", the lock
// button and "Advanced". The prop, wire, terrain extension and intersection
// pages hold the controls of their pages.
#pragma once

#include "cinstancenamesettingspage.h"
#include "cagentsettingspage.h"
#include "careasettingspage.h"
#include "ccommandpointpage.h"
#include "cinstancedivisionpage.h"
#include "cperimeterpointpropertypage.h"
#include "cobjectpropertiespage.h"
#include "croadintersectionpage.h"
#include "croadpropertypage.h"
#include "cpropoptionspage.h"
#include "cterrainextensionpage.h"
#include "cwiresettingspage.h"
#include "ui_controls.h"
#include "zavedwindowplacement.h"

#include <cstdint>
#include <vector>

class SnapperParent;
class ZavedSnapWindow;

class CObjectPropertiesWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = CObjectPropertiesPage::TOOL_DIALOG;
  static constexpr int CURSOR_OFFSET = 5;
  static constexpr int PAGE_WIDTH = 240;
  static constexpr int ID_PAGE_TITLES = 3800;
  // The window's numbers of the prop, wire, terrain extension and
  // intersection pages' controls: the page's number plus its offset.
  static constexpr int PROP_OFFSET = 10000;
  static constexpr int WIRE_OFFSET = 12000;
  static constexpr int TERRAIN_OFFSET = 14000;
  static constexpr int INTERSECTION_OFFSET = 16000;
  static constexpr int PROP_PAGE_HEIGHT = 98;
  static constexpr int WIRE_PAGE_HEIGHT = 54;
  static constexpr int TERRAIN_PAGE_HEIGHT = 132;
  static constexpr int INTERSECTION_PAGE_HEIGHT = 418;
  static const char* const CAPTION;
  static const char* const PAGE_TITLES[CObjectPropertiesPage::PAGE_COUNT];

  CObjectPropertiesWindow();
  ~CObjectPropertiesWindow() override;
  CObjectPropertiesWindow(const CObjectPropertiesWindow&) = delete;
  CObjectPropertiesWindow& operator=(const CObjectPropertiesWindow&) = delete;

  // Made hidden over the frame aParent; false when it cannot be.
  bool Create(UI_Window aParent);
  // Shown at the cursor when a page is shown; hidden otherwise.
  void Show(bool aShowFlag);
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  // The popup does not snap to the view.
  void SetSnapParent(SnapperParent*) {}
  ZavedSnapWindow* GetSnapWindow() { return nullptr; }
  // The main frame's editor events: the pages follow the selection.
  void OnEditorEvent(int anEvent, intptr_t anArgument);
  CObjectPropertiesPage& GetPopup() { return myPopup; }
  CInstanceNameSettingsPage& GetNamePage() { return myNamePage; }
  CRoadPropertyPage& GetRoadPage() { return myRoadPage; }
  CAreaSettingsPage& GetAreaPage() { return myAreaPage; }
  CAgentSettingsPage& GetAgentPage() { return myAgentPage; }
  CInstanceDivisionPage& GetDivisionPage() { return myDivisionPage; }
  CCommandPointPage& GetCommandPointPage() { return myCommandPointPage; }
  CPerimeterPointPropertyPage& GetPerimeterPage() { return myPerimeterPage; }
  CPropOptionsPage& GetPropPage() { return myPropPage; }
  CWireSettingsPage& GetWirePage() { return myWirePage; }
  CTerrainExtensionPage& GetTerrainPage() { return myTerrainPage; }
  CRoadIntersectionPage& GetIntersectionPage() { return myIntersectionPage; }

  // Where a popup of aWidth x aHeight goes for the cursor at (aCursorX,
  // aCursorY) inside the frame's rectangle (the corners tried in order).
  static void PlaceAtCursor(int aCursorX, int aCursorY, int aWidth, int aHeight, int aFrameX, int aFrameY,
                            int aFrameWidth, int aFrameHeight, int& anX, int& aY);
  // Whether a hide request lets a visible popup at (anX, aY, aWidth x
  // aHeight) go with the cursor at (aCursorX, aCursorY).
  static bool CursorFarEnough(int aCursorX, int aCursorY, int anX, int aY, int aWidth, int aHeight);
  static constexpr int HIDE_DISTANCE = 100;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;

private:
  void ShowState();
  void ShowRoadPage();
  // A page's one control under its title, shown with the page.
  void ShowPageControl(int aPage, int aControlId, bool anEnableFlag);
  bool OnRoadControl(int aControlId, int aNote);
  void ShowCommandPointPage();
  bool OnCommandPointControl(int aControlId, int aNote);
  // The prop, wire, terrain extension and intersection pages
  // (cobjectpropertieswindow_pages.cpp).
  bool CreateMorePages();
  void ShowMorePages();
  bool OnMorePagesControl(int aControlId, int aNote);
  ObjectPageState* StateOf(int aPage);

  CObjectPropertiesPage myPopup;
  CInstanceNameSettingsPage myNamePage;
  CRoadPropertyPage myRoadPage;
  CAreaSettingsPage myAreaPage;
  CAgentSettingsPage myAgentPage;
  CInstanceDivisionPage myDivisionPage;
  CCommandPointPage myCommandPointPage;
  CPerimeterPointPropertyPage myPerimeterPage;
  CPropOptionsPage myPropPage;
  CWireSettingsPage myWirePage;
  CTerrainExtensionPage myTerrainPage;
  CRoadIntersectionPage myIntersectionPage;
  std::vector<KC_String> myShownWireTypes;
  std::vector<KC_String> myShownDetails;
  std::vector<KC_String> myShownSizes;
  std::vector<KC_String> myShownPresets;
  UI_Window myWindow = nullptr;
  UI_Window myParent = nullptr;
  ZavedWindowPlacement myPlacement{CObjectPropertiesPage::PERSIST_NAME};
  bool myShowingFlag = false;
};
