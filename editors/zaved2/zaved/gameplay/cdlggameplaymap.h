// The gameplay overview map (tool dialog 17) as far as deploy-mask painting
// needs it: the two buttons, the mask edit mode and the deploy-mask floater
// it owns, docks to its client area and serves with the map's masks (the
// single-player masks of the metadata, or the team and command-point masks
// of a multiplayer map), the selected mask and the brush; and the overview
// itself: the map rendered from above with the playfields, the deployment
// zones and the points over it, panned, zoomed and edited with the mouse.
#pragma once

#include "cdlgdeploymaskminifloaterwindow.h"
#include "deploymaskeditor.h"
#include "gameplayoverviewpicture.h"
#include "gameplayoverviewview.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "snapper.h"
#include "ui_controls.h"
#include "ui_keypoll.h"
#include "ui_window.h"
#include "zavedsnapwindow.h"
#include "zavedevents.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <vector>

class GameplayTool;
class Instance;
class KC_Image;
class KG_GuiDrawer;
class MissionStats;
class SY3D_Rep;
class VelmType;

class ZavedRender;

class CDlgGameplayMap : public UI_ToolWindowHooks,
                        public ZavedEventSubscriber,
                        public DeployMaskOwner,
                        public SnapperParent
{
public:
  static constexpr int DIALOG_NUMBER = 17;
  static constexpr int DIALOG_ID = 1075;
  static constexpr int MAP_SIZE = 640; // the client area, square
  static constexpr int IDC_UPDATE_MASKS = 2358;
  static constexpr int IDC_MASK_EDIT = 2360;
  // The client area, which shows the overview under the buttons.
  static constexpr int IDC_MAP_PICTURE = UI_CLIENT_AREA;
  // The object edit tool, selected when the user closes the window.
  static constexpr int OBJECT_EDIT_COMMAND = 50;
  static const char* const PERSIST_NAME;
  static const char* const CAPTION;
  static const char* const PAINTED_MODE_QUESTION;
  static const char* const PAINTED_MODE_CAPTION;

  CDlgGameplayMap();
  ~CDlgGameplayMap() override;
  CDlgGameplayMap(const CDlgGameplayMap&) = delete;
  CDlgGameplayMap& operator=(const CDlgGameplayMap&) = delete;

  // Made hidden over aParent with the floater over it (hidden, docked to
  // the client area, its "Circle" brush made); false when it cannot be.
  bool Create(UI_Window aParent);
  // Hiding leaves the mask edit mode.
  void Show(bool aShowFlag);
  // The map's data again: the floater's list and the buttons.
  void LoadData();
  // Follows the editor events that change the masks (once; the window's
  // Create does it when the facade exists).
  void Subscribe();
  // The division, the deployment layers or the gameplay data changed: the
  // controls again, on the UI thread.
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  CDlgDeployMaskMiniFloaterWindow& GetFloater() { return myFloater; }

  // The metadata says painted masks are used, or the map edits its
  // single-player division.
  static bool ArePaintedMasksInUse();
  // "Switch to mask edit mode": asks to change to painted masks first when
  // they are not in use, then turns the mode over.
  void OnMaskEditButton();
  // Only on while painted masks are in use; leaving regenerates the masks.
  void SetMaskEditMode(bool anOnFlag);
  bool IsMaskEditMode() const { return myMaskEditFlag; }
  // "Update deploy masks": the deployment-area masks command.
  void UpdateDeployMasks();
  // The mode left when painted masks went out of use, the button's text and
  // the floater's list.
  void RefreshControls();
  int GetSelectedMask() const { return mySelectedMask; }
  // In a multiplayer map, the command point whose mask is selected.
  Instance* GetHighlightedCommandPoint() const { return myHighlightedCommandPoint; }
  DeployMaskBrush* GetDeployMaskBrush() const { return myMaskEditor.GetBrush(); }
  DeployMaskEditor& GetMaskEditor() { return myMaskEditor; }
  // The file the mask being edited goes to ("painted1.tga" and so on), and
  // the Velm member that names it.
  const KC_String& GetMaskFileName() const { return myMaskFileName; }
  VelmType* GetMaskEditMember() const { return myMaskEditVelmReference; }
  // The mask being edited written into the temporary content folder and let go.
  void SaveMask();
  // The keyboard at the end of a paint: Ctrl+Z undoes once a press.
  void PollUndoKey(bool aZDownFlag, bool aCtrlDownFlag);
  // How often the keyboard is read while the mask edit mode is on: the
  // overview's paint rate.
  static constexpr int UNDO_POLL_MILLISECONDS = 30;

  // DeployMaskOwner
  void GetMaskList(KC_GrowingArray<KC_String>& someNamesOut, int& aCurrentOut, bool& anEditableOut) override;
  void SelectMask(int anIndex) override;
  void AddMask() override;
  void RemoveMask() override;
  void SetDeployMaskBrush(DeployMaskBrush* aBrush) override;

  // SnapperParent: the client area on the screen.
  SnapRect GetSnapRect() const override;

  // Docked to and snapping on aParent (the main frame) from now on.
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // Whether the left or the middle button is held now: the pointer's state
  // unless a test replaces it.
  std::function<bool()> myIsButtonHeld;
  // Whether the window is shown: the toolkit's answer unless a test replaces it.
  std::function<bool()> myIsShown;

  // The Yes/No question (text, caption; true for Yes); the toolkit's box
  // unless a test replaces it.
  std::function<bool(const char*, const char*)> myAskYesNo;

  // ---- The overview (cdlggameplaymap_overview.cpp) --------------------------------------------
  // A new picture soon, once however often asked (on the UI thread).
  void Invalidate();
  // The picture now: the zoom advanced, rendered, shown; false when none
  // was made (the lock busy, no renderer, a failure: the old one stays).
  bool RenderNow();
  // The playfield, the camera playfield and the points from the map again.
  void LoadOverview();
  GameplayOverviewView& GetView() { return myView; }
  const GameplayOverviewPicture& GetPicture() const { return myPicture; }
  int GetDragMode() const { return myDragMode; }
  const OverviewRect& GetPlayfield() const { return myPlayfield; }
  const OverviewRect& GetCameraPlayfield() const { return myCameraPlayfield; }
  // The Assault start points of team 1 and team 2 as the map shows them.
  const OverviewMarker& GetStartPoint(int aTeamIndex) const { return myStartPoints[aTeamIndex ? 1 : 0]; }
  static const char* const ASSAULT_START_ICONS[2];
  // A faction's colour: "USSR", "US", "NATO", "Neutral", others magenta.
  static uint32_t TeamColour(const char* aFaction);
  // The overlay the render draws through the GUI drawer.
  void DrawOverlay();
  // The 3D models of the division's command and perimeter points, which
  // the picture leaves out.
  std::vector<SY3D_Rep*> GetPointReps() const;
  // The icon of the bitmap aPath centred on the world point (x, z), tinted
  // aColour, half as large as the larger of aWorldSize world units (6 when
  // negative) and aMinPixels (13 when negative); its hit radius in world
  // units. A bitmap that cannot be had is logged once and drawn as a ring
  // of that size, aRingWidth wide.
  static float DrawIcon(const GameplayOverviewView& aView, const char* aPath, float anX, float aZ, uint32_t aColour,
                        float aWorldSize = -1.0f, float aMinPixels = -1.0f, float aRingWidth = 1.5f);
  // The textures of the mask being painted and of the brush's outline, and
  // their tints over the map.
  static const char* const EDIT_MASK_TEXTURE;
  static const char* const BRUSH_MASK_TEXTURE;
  static constexpr uint32_t EDIT_MASK_TINT = 0x88EEFFCCu;
  static constexpr uint32_t BRUSH_MASK_TINT = 0x55FFFFFFu;
  // A team mask's alpha over its team's colour.
  static constexpr uint32_t MASK_ALPHA = 0x88000000u;
  // The whole map, which a mask covers.
  static const OverviewRect MAP_SQUARE;
  static const char* const COMMAND_POINT_ICON;
  static const char* const COMMAND_POINT_HIGHLIGHT_ICON;
  static const char* const PERIMETER_POINT_ICON;
  void OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers) override;
  void OnPictureWheel(int aControlId, int aDelta, int anX, int aY) override;

  // The context menus' commands: on a command point, on a perimeter point,
  // elsewhere.
  enum
  {
    ID_ADD_PERIMETER_POINT = 32855,
    ID_DELETE_COMMAND_POINT = 32856,
    ID_EDIT_COMMAND_POINT = 32869,
    ID_DELETE_PERIMETER_POINT = 32857,
    ID_EDIT_PERIMETER_POINT = 32871,
    ID_ADD_COMMAND_POINT = 32858,
  };
  // The object properties window the menus' "Edit" shows.
  static constexpr int PROPERTIES_DIALOG = 26;
  // The menu at the mouse (its items, their count, the client position);
  // the chosen id, 0 for none. The toolkit's popup unless a test replaces it.
  std::function<int(const UI_MenuItem*, int, int, int)> myPopupMenu;
  // The cursor over the picture: the sizing cursor of the edge under the
  // mouse (UI_CursorKind).
  int GetCursor() const { return myCursor; }
  // The cursor of a drag mode: the edges' sizing directions, the arrow for
  // a marker and none else, the hand for panning.
  static int CursorOfDragMode(int aMode);

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;
  // The snapping step, then the docked floater follows.
  void OnMoved() override;

private:
  // The metadata's list of single-player masks (null without an open map).
  static VelmType* SinglePlayerMasks();
  static bool IsSinglePlayer();
  static void RunCommand(int aCommand);
  // The member's mask loaded (an empty one when it cannot be) for painting.
  void LoadMask(VelmType* aMember, const char* aFileName);

  // A point on the map: a command point (no owner) or a perimeter point.
  struct PointMarker
  {
    Instance* myInstance = nullptr;
    Instance* myOwner = nullptr;
    OverviewMarker myMarker;
  };
  void OnLeftDown(int anX, int aY);
  void OnMouseMove(int anX, int aY);
  void OnLeftUp();
  void OnDoubleClick(int anX, int aY);
  void OnRightDown(int anX, int aY);
  void RunMenuCommand(int aCommand, Instance* aCommandPoint, Instance* aPerimeterPoint, int anX, int aY);
  // The sizing cursor of the edge under the mouse when no drag is going on.
  int HoverCursor(int anX, int aY) const;
  void SetCursor(int aCursor);
  // The facade's render pause: on while the shown window drags or eases its zoom.
  void UpdateRenderPause();
  void OnZoomTick();
  // The deployment zones' rectangles and whether the teams face along x.
  bool GetZones(OverviewRect& aTeam1Out, OverviewRect& aTeam2Out, bool& aVerticalOut) const;
  bool AreDeployMasksShown() const;
  // The deployment masks' files as the GUI drawer's bitmaps: the teams'
  // (-1 for one that does not load) and the command points' or the
  // single-player masks (those that load).
  void ReloadMaskSurfaces(KG_GuiDrawer& d);
  // The mask being painted, then the brush's outline while no stroke goes on.
  void DrawEditedMask(KG_GuiDrawer& d);
  // The brush at the mouse: a stroke begun (painting, or erasing), or
  // carried on or shown as the outline.
  void MaskStroke(int anX, int aY, bool aBeginFlag, bool anEraseFlag);
  // Where a Tug of War perimeter point of aCommandPoint may be dragged.
  OverviewRect TugOfWarPerimeterBounds(Instance* aCommandPoint) const;
  // The command points (those whose display flag is set), their perimeter
  // points and the game mode's marks: Assault's capture chain and start
  // points, Tug of War's fronts.
  void DrawPoints(KG_GuiDrawer& d, GameplayTool& t, MissionStats* s);

  GameplayOverviewView myView;
  GameplayOverviewPicture myPicture;
  bool myMasksDirtyFlag = true;
  int myTeamMaskBitmaps[2] = {-1, -1};
  std::vector<int> myPointMaskBitmaps;
  OverviewRect myPlayfield;
  OverviewRect myCameraPlayfield;
  KC_GrowingArray<PointMarker> myPoints{8, 8};
  int myDragMode = OVERVIEW_DRAG_NONE;
  int myDraggedPoint = -1;
  // The Assault start point being dragged (0 team 1, 1 team 2), -1 for none.
  int myDraggedStart = -1;
  OverviewMarker myStartPoints[2];
  OverviewRect myDragBounds;
  OverviewRect* myDragRect = nullptr;
  const OverviewRect* myDragLimit = nullptr;
  bool myLeftHeldFlag = false;
  bool myMiddleHeldFlag = false;
  int myCursor = UI_CURSOR_ARROW;
  // Set when a menu's "Edit" showed the properties window, which the next
  // mouse move hides.
  bool myPropertiesShownFlag = false;
  bool myRenderPendingFlag = false;
  // Cleared when the window goes, so that a queued render does nothing.
  std::shared_ptr<bool> myAlive = std::make_shared<bool>(true);
  UI_RepeatingTimer myZoomTimer;
  unsigned int myLastZoomMilliseconds = 0;

  UI_Window myWindow = nullptr;
  CDlgDeployMaskMiniFloaterWindow myFloater{*this};
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  DeployMaskEditor myMaskEditor;
  std::unique_ptr<KC_Image> myMaskEditImage;
  VelmType* myMaskEditVelmReference = nullptr;
  // The map the held mask belongs to.
  const void* myMaskWorld = nullptr;
  KC_String myMaskFileName;
  bool myUndoLatchFlag = true;
  // Reads Ctrl+Z while the mask edit mode is on (and the window exists).
  UI_RepeatingTimer myUndoPoll;
  // Persisted when the window goes.
  ZavedWindowPlacement myPlacement{PERSIST_NAME};
  bool mySubscribedFlag = false;
  // The editor renderer this window asked to be told of its redraws.
  ZavedRender* myRedrawSource = nullptr;
  void RegisterRedrawCallback();
  void UnregisterRedrawCallback();
  static void OnViewRedraw(uintptr_t aSelf);
  bool myMaskEditFlag = false;
  int mySelectedMask = 0;
  Instance* myHighlightedCommandPoint = nullptr;
};
