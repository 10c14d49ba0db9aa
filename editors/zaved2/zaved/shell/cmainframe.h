// The editor's main frame: menus, the three-pane status bar, the 3D view, the
// numbered tool dialogs (stand-ins with their numbers and captions until the
// tool windows exist), the splash while the editor configures itself, the
// editor events turned into window actions on the UI thread, and the error
// report of the problem handler.
#pragma once

#include "kc_publisher.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "snapper.h"
#include "ui_window.h"
#include "zavedevents.h"
#include "zavedproblemhandler.h"

#include <vector>


class CDlgEnvironmentSettings;
class CDlgGeneralProgress;
class ZavedWindowPlacement;
class ZavedSnapWindow;
class CDlgWarningSign;
class CZAVEdView;
class ZavedPaletteWindow;
class CDlgBugReportsWindow;
class CDlgBrushOptionsFloaterWindow;
class CDlgMaskBrushOptionsFloaterWindow;
class CDlgMaskOverviewWindow;
class CTerrainGenerationWindow;
class CDlgSplattingSettingsWindow;
class CDlgSurroundMeshSettingsWindow;
class CDlgTopDownRaytracerWindow;
class CDlgReplaceOptionsWindow;
class CDlgSpeedTreeSetOptionsWindow;
class CDlgEditForestBrushWindow;
class CDlgVegetationSettingsWindow;
class CDlgEnvironmentSettingsWindow;
class CDlgModelessMoodVariableEditorWindow;
class CDlgObjectSettingsWindow;
class CObjectPropertiesWindow;
class CDlgObjectEditingFloaterWindow;
class CDialogAdvancedRoadPropertiesWindow;
class CDialogGroundTextureParent;
class CDlgGameplayMap;
class CDlgGameplaySheetWindow;
class CAdvancedGameplayWindow;
class CDlgDetailTextureSetupWindow;
class CDlgDetailTextureOverrideWindow;
class ZavedSplashScreen;

class CMainFrame : public UI_FrameHooks,
                   public SnapperParent,
                   public ZavedEventSubscriber,
                   public KC_Subscriber<ZavedProblems::ZavedProblemEventType, int>
{
public:
  static constexpr int NUM_TOOL_DIALOGS = 26;
  struct ToolDialog
  {
    const char* myClass;
    int myResource;
    const char* myCaption;
    int myNumber; // -1: shown by the problem handler
    bool myVisibleFlag;
  };

  CMainFrame();
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // The window with its status bar and menus; false when it cannot be made.
  bool OnCreate();
  UI_Window GetWindow() const { return myWindow; }
  void SetView(CZAVEdView* aView) { myView = aView; }
  int ConfigureZaved();
  // One of the ".bmp" pictures of the configuration's splash screen folder
  // (on disk or in its "splashscreens.sdf"), chosen at random; empty when
  // there is none.
  static KC_String PickSplashImage();
  const KC_String& GetSplashImagePath() const { return mySplashImagePath; }
  int ShowDialog(int aNumber, bool aShowFlag);
  const ToolDialog* FindToolDialog(int aNumber) const;
  bool ToggleMenuCheck(int anId);
  void SetMenuCheck(int anId, bool aFlag) { UI_FrameCheckMenuItem(myWindow, anId, aFlag); }

  // The environment editor over the frame (the start-up makes it with the
  // other tool windows); false when it cannot be made.
  bool CreateEnvironmentEditor();
  CDlgEnvironmentSettingsWindow* GetEnvironmentEditor() const { return myEnvironmentEditor; }

  // UI_FrameHooks
  void OnCommand(int anId) override;
  bool OnCloseRequest() override;
  void OnDestroying() override;
  void OnShowState(bool aVisibleFlag, bool aMinimisedFlag) override;
  // Docked tool windows follow the view.
  void OnMoved() override { PlaceAllChildren(); }
  void OnSized() override { PlaceAllChildren(); }

  // SnapperParent: the view's client area on the screen.
  SnapRect GetSnapRect() const override;

  // The texts and boxes of the editor events' window actions.
  struct BoxStyle
  {
    const char* myCaption;
    int myStyle; // UI_BoxStyle
  };
  // The dispatcher's message kinds 0-4 (information, warning, warning with
  // Cancel, error, error with Cancel).
  static BoxStyle GetMessageBoxStyle(int aKind);
  static const char* GetDivisionText(int aDivisionType);
  static KC_String GetPointerText(const KC_Vector3f& aPosition);
  // A view group that placing switches on: its View menu item and the kind
  // of object shown; false for groups without one.
  struct ViewGroup
  {
    int myMenuId;
    int myObjectKind; // for SetObjectKindVisible; NO_OBJECT_KIND for forest and roads
  };
  static constexpr int NO_OBJECT_KIND = -100;
  static bool GetViewGroup(int aGroup, ViewGroup& aGroupOut);
  // A View menu check item's new state passed on; false for other items.
  static bool ApplyViewCheck(int anId, bool aState);
  // View > Water Mesh: "Gizmo" (32853) or "Final Mesh" (32854) chosen: the
  // water drawn that way and the environment editor's "Regenerate Water
  // Mesh" only usable for the final mesh; false for other items.
  static bool ApplyWaterMeshChoice(int anId, CDlgEnvironmentSettings* anEnvironmentEditor);

  // One row per tool dialog number that is a real window: how the frame
  // reaches its window, placement and snapping child, and shows it. The
  // layout and the showing of tool dialogs both read it.
  struct ToolWindowRow
  {
    int myNumber;
    UI_Window (*myWindow)(const CMainFrame&);
    ZavedWindowPlacement* (*myPlacement)(const CMainFrame&);
    ZavedSnapWindow* (*mySnapWindow)(const CMainFrame&);
    void (*mySetSnapParent)(CMainFrame&);
    void (*myShow)(CMainFrame&, bool);
    // What the window takes from the editor before it is shown (or null).
    void (*myBeforeShow)(CMainFrame&);
  };
  // Editor events, from any thread: handled on the UI thread.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Problem events: the error report.
  bool Receive(ZavedProblems::ZavedProblemEventType anEvent, int anArgument) override;
  // Event 100's work under its progress box: the TGA picture at aPath cut
  // into the map's 8 x 8 ground texture splits, each given to the ground
  // texture generation tool; only the splits selected in that tool while it
  // is the current tool. Reports through the facade's progress and error
  // lines only; always 0.
  static int ImportGroundTexture(const char* aPath);

private:
  void CreateMenus();
  void SetCheckMarks();
  void HandleEvent(ZavedEventType anEvent, intptr_t anArgument);
  // Events 0-2: the view's pointer.
  void CursorEvent(ZavedEventType anEvent, intptr_t anArgument);
  // Events 68 and 69: the progress display attached and detached.
  void ProgressEvent(ZavedEventType anEvent);
  // Events 46, 47 and 56: the compile, submit and model export dialogs.
  void ModalDialogEvent(ZavedEventType anEvent);
  void CloseSplash();
  void RunCommand(int aCommand);
  // File / Batch Action: the batch dialog over the map base folder.
  void RunBatchDialog();
  // The real tool windows beside the stand-ins (cmainframe_toolwindows.cpp).
  void CreateToolWindows();
  void DestroyToolWindows();
  void ShowToolWindow(int aNumber, bool aShowFlag);
  void ToolWindowEvent(ZavedEventType anEvent, intptr_t anArgument);
  static const ToolWindowRow ourToolWindows[];
  static const ToolWindowRow* FindToolWindow(int aNumber);
  // A new map: every tool dialog takes the map's data again, with the
  // facade's progress told of each.
  void ReloadToolDialogs();
  // The tool windows' placements (cmainframe_layout.cpp): restored with
  // their defaults beside the view (each window writes its own when it goes).
  void RestoreLayout();
  void DockFloaters();
  // Where the layout puts tool dialog aNumber of aWidth by default beside
  // the view as it is now; false for a dialog it centres or does not place.
  bool GetLayoutPlace(int aNumber, int aWidth, int& anX, int& aY) const;
  UI_Window GetToolWindow(int aNumber) const;
  ZavedWindowPlacement* GetPlacement(int aNumber) const;
  // The warning sign and the help hint (cmainframe_problems.cpp).
  void CreateWarningSign();
  void DestroyWarningSign();
  void OnWarningRecorded();
  void ShowHelpInfo();
  // File boxes of the export and import events.
  void ExportHeightmap();
  void ExportSurroundMeshes();
  void ImportHeightmap();
  // Event 99: a ground template picked by its picture, then its options.
  void ImportGroundTemplate();
  // Event 100: a picture picked in the texture browser, then cut into the
  // ground texture splits under a progress box.
  void ImportGroundTextureEvent();
  // Event 102: a ".krb" model picked and added to the map as a terrain
  // extension; the folder is remembered when the import succeeds.
  void ImportTerrainExtension();
  // Menu commands (cmainframe_menus.cpp).
  void OnMenuRadio(int anId);
  void OnExportPathfindingMap();
  void OnExportRoadsToLWO();
  void OnResetGui();

  UI_Window myWindow = nullptr;
  CZAVEdView* myView = nullptr;
  ZavedSplashScreen* mySplashScreen = nullptr;
  // The progress display of work between the start and stop progress events.
  CDlgGeneralProgress* myProgressDialog = nullptr;
  ToolDialog myToolDialogs[NUM_TOOL_DIALOGS];
  bool myHiddenByMinimise[NUM_TOOL_DIALOGS] = {};
  bool myDestroyedFlag = false;
  ZavedPaletteWindow* myPalette = nullptr;
  CDlgWarningSign* myWarningSign = nullptr;
  int myViewCursor = UI_CURSOR_CROSS; // the view's pointer while shown
  KC_String mySplashImagePath;
  KC_String myHeightmapExportFolder;
  KC_String mySurroundExportFolder;
  KC_String myPathmapExportFolder;
  KC_String myRoadExportFolder;
  KC_String myTerrainExtensionFolder = ".";
  CDlgBugReportsWindow* myBugReports = nullptr;
  CDlgBrushOptionsFloaterWindow* myBrushFloater = nullptr;
  CDlgMaskBrushOptionsFloaterWindow* myMaskFloater = nullptr;
  CDlgMaskBrushOptionsFloaterWindow* myDetailMaskFloater = nullptr;
  CDlgMaskOverviewWindow* myMaskOverview = nullptr;
  CDialogGroundTextureParent* myGroundRender = nullptr;
  CDlgGameplayMap* myGameplayMap = nullptr;
  CTerrainGenerationWindow* myTerrainGeneration = nullptr;
  CDlgSplattingSettingsWindow* myTextureGenerator = nullptr;
  CDlgSurroundMeshSettingsWindow* mySurroundSettings = nullptr;
  CDlgTopDownRaytracerWindow* myRaytracer = nullptr;
  CDlgGameplaySheetWindow* myGameplayEditor = nullptr;
  CAdvancedGameplayWindow* myAdvancedGameplay = nullptr;
  CDlgDetailTextureSetupWindow* myDetailSettings = nullptr;
  CDlgDetailTextureOverrideWindow* myDetailEdit = nullptr;
  CDlgReplaceOptionsWindow* myReplaceOptions = nullptr;
  CDlgSpeedTreeSetOptionsWindow* myTreeSetOptions = nullptr;
  CDlgEditForestBrushWindow* myForestBrushes = nullptr;
  CDlgVegetationSettingsWindow* myVegetationSettings = nullptr;
  CDlgEnvironmentSettingsWindow* myEnvironmentEditor = nullptr;
  CDlgModelessMoodVariableEditorWindow* myMoodEditor = nullptr;
  CDlgObjectSettingsWindow* myObjectSettings = nullptr;
  CObjectPropertiesWindow* myObjectProperties = nullptr;
  CDlgObjectEditingFloaterWindow* myObjectFloater = nullptr;
  CDialogAdvancedRoadPropertiesWindow* myAdvancedRoad = nullptr;
  // Tool dialogs the layout put beside the view while the view was not at
  // its size yet: placed there again when first shown, unless moved.
  struct PendingPlace
  {
    int myNumber, myX, myY;
  };
  std::vector<PendingPlace> myRightTopPending;
};
