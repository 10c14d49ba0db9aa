// The strategic map: a top-down overlay of the whole 1536 x 1536 playfield
// that the player opens over the 3D view. While it is open the camera sits in
// its strategic view, the 3D world renders in its mega-map mode and the mini
// map and order palette are closed; squads, drop zones, a grid and the
// camera's view are drawn over it. It is also where a drop zone is chosen.
//
// The fifteen filters are edited by the "MegaMap" page (ZAVP_MegaMapHandler)
// and kept in "Megamap Options.txt" in the user's documents folder.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <string>
#include <vector>

class KG_GuiDrawer;
class SYP_UIHandler;
class SYP_ZavCamera;
class SYP_Unit;
class SYP_UnitGroup;

class ZAVP_MegaMap
{
public:
  enum Filter
  {
    FILTER_SHOW_DEST_ARROWS,
    FILTER_SHOW_GRID,
    FILTER_NUM_GRID_ELEMENTS,
    FILTER_SHOW_ENEMIES,
    FILTER_SHOW_ALLIES,
    FILTER_SHOW_PLAYER_NAMES,
    FILTER_SHOW_DZ,
    FILTER_SHOW_ALLY_DZ,
    FILTER_SHOW_DZ_INFO,
    FILTER_SHOW_TAS,
    FILTER_SHOW_TA_INFO,
    FILTER_SHOW_CPS,
    FILTER_SHOW_CP_NAMES,
    FILTER_SHOW_REQUESTS,
    FILTER_SHOW_REQUEST_NAMES,
    NUM_FILTERS
  };
  enum
  {
    // Slots 0-15, then the observer slot (player slot 255).
    NUM_ICON_LISTS = 17,
    OBSERVER_LIST = 16,
    MAX_ICON_UNITS = 64,
    // Combined types 0-7, then units that carry passengers.
    NUM_UNIT_CLASSES = 9,
    PASSENGER_CLASS = 8,
    // The grid size used for 0 and for sizes outside 1..26.
    DEFAULT_GRID_ELEMENTS = 4,
    MAX_GRID_ELEMENTS = 26,
    // Player actions told to the game on opening and closing.
    ACTION_MEGAMAP_OPENED = 6,
    ACTION_MEGAMAP_CLOSED = 7,
  };
  static constexpr float MAP_SIZE = 1536.0f;
  // A second left release within this time and this squared cursor move
  // (normalised screen units) jumps the camera.
  static constexpr float DOUBLE_CLICK_TIME = 0.3f;
  static constexpr float DOUBLE_CLICK_DISTANCE2 = 0.005625f;

  static const char* GetFilterName(int anIndex);
  static int GetBuiltInDefault(int anIndex);

  // One icon of a squad's unit class: its rectangle in normalised screen
  // units (-1 while unset) and the units it stands for.
  struct IconEntry
  {
    float myRect[4];
    SYP_Unit* myUnits[MAX_ICON_UNITS];
    int myNumUnits;
    int myClass;
  };

  // A squad as the icon lists see it: ground position, destination and units.
  struct Squad
  {
    float myX, myZ;
    float myDestX, myDestZ;
    bool myHasDestFlag;
    SYP_Unit* const* myUnits;
    int myNumUnits;
  };

  struct CommandPointMark
  {
    KC_Vector3f myPosition;
    const KC_LocChar* myName = nullptr;
    uint32_t myColour = 0xFFFFFFFFu;
    bool myVisibleFlag = false;
    bool myCursorNearFlag = false;
  };

  struct RequestMark
  {
    int myId = -1;
    bool myHasPositionFlag = false;
    KC_Vector3f myPosition;
    float myWidth = 0.0f, myHeight = 0.0f;
    uint32_t myColour = 0xFFFFFFFFu;
    KC_Str<KC_LocChar> myText;
    // Placed by the local player; accepted by the local player already.
    bool myOwnFlag = false;
    bool myAcceptedFlag = false;
    // The blinks its grid cell has left on the map (0: none).
    int myBlinkCount = 0;
  };

  // A team player's drop zone as the map shows it.
  struct DropZoneMark
  {
    KC_Vector3f myPosition;
    // The role's drop-zone icon (a bitmap path), null for none.
    const char* myIconPath = nullptr;
    // The player's colour in the highlight shade.
    uint32_t myColour = 0xFFFFFFFFu;
    // The player's name and role, then with a drop under way the seconds
    // to it and one line per unit on its way.
    KC_Str<KC_LocChar> myText;
  };

  enum SlotRelation
  {
    SLOT_OWN = 0,
    SLOT_TEAM_MATE = 1,
    SLOT_OTHER = 2,
  };

  // What the map needs of the camera, the 3D world, the game and the slots.
  // The defaults do nothing and answer as for an empty scene.
  class Link
  {
  public:
    virtual ~Link() {}
    // The RTS camera is moving between its views.
    virtual bool IsCameraInTransition() const { return false; }
    // The camera starts its move into or out of the strategic view; false
    // when it refuses.
    virtual bool SetStrategicView(bool, float) { return true; }
    virtual void SetWorldMegaMapMode(bool) {}
    virtual void NotifyPlayerAction(int) {}
    // More than one squad selected and one of them another player's.
    virtual bool IsSelectionMixed() const { return false; }
    virtual void ClearSelection() {}
    // The ground point under the cursor.
    virtual bool GetGroundUnderCursor(KC_Vector3f&) const { return false; }
    // The camera's heading (radians), its height offset and the map's camera
    // height at a ground point.
    virtual float GetCameraHeading() const { return 0.0f; }
    virtual float GetCameraHeightOffset() const { return 0.0f; }
    virtual float GetCameraY(float, float) const { return 0.0f; }
    virtual void MoveCamera(const KC_Vector3f&) {}
    // The slot's player record exists and is not an observer.
    virtual bool IsPlayerSlot(int) const { return false; }
    virtual int GetNumSquads(int) const { return 0; }
    virtual bool GetSquad(int, int, Squad&) const { return false; }
    // A unit's class: its type's combined type (0-7), PASSENGER_CLASS for a
    // unit that carries others, -1 when it has none.
    virtual int GetUnitClass(const SYP_Unit*) const { return -1; }
    // The class icon's bitmap path of the unit container.
    virtual const char* GetClassIconPath(int) const { return nullptr; }
    // A bitmap of the GUI drawer by path (-1 when it cannot be loaded) and its
    // size in normalised screen units.
    virtual int AddBitmap(const char*) { return -1; }
    virtual bool GetBitmapSize(int, float&, float&) const { return false; }
    // A ground point at a height projected to normalised screen units.
    virtual bool WorldToScreen(const KC_Vector3f&, float&, float&) const { return false; }
    virtual float GetTerrainHeight(float, float) const { return 0.0f; }
    // A defaults member of the UI data ("myMegaMapFilterDefaults").
    virtual bool GetFilterDefault(const char*, int&) const { return false; }
    // The command-point or perimeter-point name near a position, or null.
    virtual const char* GetPointNameNear(float, float) const { return nullptr; }
    // Now, in the frame timer's seconds.
    virtual float GetNow() const { return 0.0f; }
    // The drop-zone choice: the local player is an observer, the game is a
    // single-player one, the combat HUD has a pending value, the player's
    // pending camera action, every page, the clouds' fade, the deployment
    // mask, the player's drop zone lies in its team's deployment zone, the
    // camera moves to the drop zone over the seconds.
    virtual bool IsObserver() const { return false; }
    virtual bool IsSinglePlayer() const { return true; }
    virtual bool IsCombatHudPending() const { return false; }
    virtual void ClearPendingCameraAction() {}
    virtual void DeactivateAllPages() {}
    virtual float GetCloudFade() const { return 1.0f; }
    virtual void SetCloudFade(float) {}
    virtual void HideDeploymentMask() {}
    virtual bool IsDropZoneInDeploymentZone() const { return false; }
    virtual void JumpToDropZone(float) {}
    // The overlay's drawing: a grid line (shadow and line) and a centred grid
    // label, both projected from world points.
    virtual void DrawWorldLine(const KC_Vector3f&, const KC_Vector3f&) {}
    virtual void DrawWorldText(const KC_Vector3f&, const char*) {}
    // The RTS camera's view for the overlay (position, heading and field of
    // view in radians; while the map closes, the view it returns to); false
    // while it is not shown (a multiplayer game before the first drop zone).
    virtual bool GetCameraView(KC_Vector3f&, float&, float&) const { return false; }
    // How a player slot stands to the local player (SLOT_*), and the class
    // icon of one of its squads drawn centred on a screen point.
    virtual int GetSlotRelation(int) const { return SLOT_OTHER; }
    virtual void DrawSquadIcon(int, const IconEntry&, float, float) {}
    // A squad of a slot (its index as for GetSquad): selected or hovered by
    // the tangible UI, and its colour in the highlight or the discrete shade.
    virtual bool IsSquadHighlighted(int, int) const { return false; }
    virtual uint32_t GetSquadColour(int, int, bool) const { return 0xFFFFFFFFu; }
    // The name of the slot's player, or null.
    virtual const KC_LocChar* GetPlayerName(int) const { return nullptr; }
    // The command points of the player's container: whether one is
    // visible, its position, name and colour, and whether the ground point
    // under the cursor lies within its radius or one of its zones'.
    virtual int GetNumCommandPoints() const { return 0; }
    virtual bool GetCommandPoint(int, CommandPointMark&) const { return false; }
    // The player's team requests: one with its world position, its icon's
    // size (screen units), colour and text; the icon drawn in a rectangle;
    // the request text colour; the game asked to accept a request.
    virtual int GetNumRequests() const { return 0; }
    virtual bool GetRequest(int, RequestMark&) const { return false; }
    virtual void DrawRequestIcon(int, const float (&)[4], uint32_t) {}
    virtual uint32_t GetRequestTextColour() const { return 0xFFFFFFFFu; }
    virtual void AcceptRequest(int) {}
    // Every request's blink count above 0 down by one.
    virtual void DecreaseRequestBlinkCounts() {}
    // The drop zone of a player slot: false unless its record exists, is
    // not an observer, is active, has a role, is on the local player's team
    // and has a drop zone.
    virtual bool GetDropZone(int, DropZoneMark&) const { return false; }
    // The local player has set a drop zone; the HUD is placing one.
    virtual bool HasSetDropZone() const { return true; }
    virtual bool IsPlacingDropZone() const { return false; }
    virtual uint32_t GetDropZoneTextColour() const { return 0xFFFFFFFFu; }
    // The colour picker opened for a team mate's slot.
    virtual void PickPlayerColour(int) {}
  };
  // The class icons of this frame's lists: the local player's own squads
  // always, team mates' with "FILTER_SHOW_ALLIES", others' with
  // "FILTER_SHOW_ENEMIES"; the count drawn.
  int DrawSquadIcons();

  // aLink is kept, not owned; a null UI handler leaves the pages alone.
  static ZAVP_MegaMap* Create(Link* aLink, SYP_UIHandler* aUIHandler);
  ~ZAVP_MegaMap();
  ZAVP_MegaMap(const ZAVP_MegaMap&) = delete;
  ZAVP_MegaMap& operator=(const ZAVP_MegaMap&) = delete;

  // ---- Filters and the options file ----
  int GetFilter(int anIndex) const { return myFilters[anIndex]; }
  void SetFilter(int anIndex, int aValue) { myFilters[anIndex] = aValue; }
  // The grid size drawn: "FILTER_NUM_GRID_ELEMENTS", 4 for 0 and for values
  // outside 1..26 (those logged once).
  int GetGridElements() const;
  // Every filter from the data defaults, else its built-in default.
  void ResetFilters();
  // The defaults, then each "%s %d" line of the file whose first word is a
  // filter name (letter case counts). A missing file keeps the defaults.
  void LoadOptions();
  // The 15 "%s %d" lines and an empty line; false, logged, when the file
  // cannot be written (the filters stay as they are).
  bool SaveOptions() const;
  // "Megamap Options.txt" in the user's documents folder.
  static KC_String GetOptionsPath();
  bool LoadOptionsFrom(const char* aPath);
  bool SaveOptionsTo(const char* aPath) const;

  // The settings of "myPlayState.myStrategicMap" and the player's camera:
  // the unit icon scale, the jump distance behind the ground point (the
  // negated mini-map offset distance) and the typewriter's letter delay.
  void SetUnitIconScale(float aScale) { myUnitIconScale = aScale; }
  void SetCameraJumpOffset(float anOffset) { myCameraJumpOffset = anOffset; }
  void SetLetterDelay(float aDelay) { myTypeDelay = aDelay; }
  // The destination arrow's body and head bitmaps ("myIconUnitDestinationArrow",
  // "myIconUnitDestinationArrowHead") and their scale ("myArrowIconScale");
  // looked up by path once, at the first arrow.
  void SetArrowIcons(const char* aBodyPath, const char* aHeadPath, float aScale);

  // ---- Opening and closing ----
  bool IsEnabled() const { return myEnabledFlag || myExtraViewFlag; }
  bool IsUserOpened() const { return myUserOpenedFlag; }
  bool IsDropZoneMode() const { return myDropZoneModeFlag; }
  void SetExtraView(bool aFlag) { myExtraViewFlag = aFlag; }
  // Opens or closes over aSeconds; a camera in transition is waited for
  // unless forced. False only while the "Summary" page is active.
  bool SetEnabled(bool anOnFlag, float aSeconds, bool aForceFlag);
  // Opens the map forced for the choice of a drop zone; true when the mode
  // began.
  bool OpenForDropZone(bool anInitialFlag);
  // Ends the drop-zone choice; the map stays open only when the user had
  // opened it.
  void CloseDropZoneMode(bool aDropZoneSetFlag, bool aKeepFlag);

  // ---- Per frame ----
  // The icon lists, then the double click: true when a second left release
  // (aLeftReleasedFlag) jumped the camera and closed the map.
  bool Update(bool aLeftReleasedFlag, float aCursorX, float aCursorY);
  const KC_GrowingArray<IconEntry>& GetIconList(int aPlayerSlot) const;
  int GetBitmapLookups() const { return myBitmapLookups; }

  static bool IsInRect(float anX, float aY, const float aRect[4])
  {
    return anX >= aRect[0] && aY >= aRect[1] && anX <= aRect[2] && aY <= aRect[3];
  }
  // "%c%u" (row letter, column number), with " - <name>" when a command
  // point or perimeter point is near.
  KC_String GetGridCellName(float anX, float aZ) const;
  // The typewriter: the part of aText shown so far.
  KC_Str<KC_LocChar> TypeText(const KC_LocChar* aText);
  // After the drawing: restarts the typewriter when no typed text was drawn.
  void EndTypewriterFrame();

  // ---- Drawing, as world geometry (the drawer projects it) ----
  struct WorldLine
  {
    KC_Vector3f myFrom, myTo;
  };
  struct WorldLabel
  {
    KC_Vector3f myAt;
    std::string myText;
  };
  // The grid's n + 1 lines each way at height 20 and its n column numbers
  // and n row letters.
  void GetGridGeometry(std::vector<WorldLine>& someLines, std::vector<WorldLabel>& someLabels) const;
  // The destination arrow's alpha factor for a squared ground distance, or a
  // negative value when no arrow is drawn (closer than 200 units).
  static float GetArrowAlpha(float aDistance2);
  // The camera's view on the ground at height 20: 50r either side of the
  // camera, 250r either side of the point 250 ahead (r = field of view over
  // a right angle), in drawing order.
  static void GetCameraViewCorners(const KC_Vector3f& aPosition, float aHeading, float aFov, KC_Vector3f someCorners[4]);

  // The GUI drawer the overlay draws with, its text font and the screen's
  // pixel size (for the shadow's one-pixel offset). Without a drawer the
  // lines and labels go to the link's DrawWorldLine and DrawWorldText.
  void SetDrawer(KG_GuiDrawer* aDrawer, int aFont, int aScreenWidth, int aScreenHeight);
  // A world line, projected at both ends: its shadow one pixel right and
  // down in 0xBF202020, then the line in aColor, both 1.5 wide. False when an
  // end cannot be projected.
  bool DrawWorldLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aColor, bool aShadowFlag = true);
  // A text centred on a projected world point.
  bool DrawWorldText(const KC_Vector3f& anAt, const char* aText, uint32_t aColor);

  void Draw();

  // One squad of this frame's icon lists: its slot and index, ground point
  // and destination, and the rectangle around its row of class icons.
  struct SquadMark
  {
    int mySlot, mySquad;
    float myX, myZ;
    float myDestX, myDestZ;
    bool myHasDestFlag;
    float myRowRect[4];
  };
  const std::vector<SquadMark>& GetSquadMarks() const { return mySquadMarks; }
  // A squad's destination arrow (local team only, with the arrows filter or
  // while highlighted, 200 units or more away): the body centred between the
  // squad and its destination, the head at the destination. False when none
  // was drawn.
  bool DrawDestinationArrow(const SquadMark& aSquad, uint32_t aColour);
  // Another player's name beside a squad's icons, with the names filter or
  // while the cursor is on the icon row (then typed out). False when none.
  bool DrawOwnerName(const SquadMark& aSquad, uint32_t aColour);
  // The names of the visible command points on screen, centred on them in
  // their colours: all with "FILTER_SHOW_CP_NAMES", else only the one near
  // the cursor, typed out. The count drawn.
  int DrawCommandPointNames();
  // With "FILTER_SHOW_REQUESTS": each request with a position as its icon,
  // its text beside it with "FILTER_SHOW_REQUEST_NAMES" or under the cursor
  // (then typed out); a left press on another player's request not yet
  // accepted asks the game to accept it. The count of icons drawn.
  int DrawRequests();
  // Inside the grid, with "FILTER_SHOW_REQUESTS": a one-second cycle from
  // the first draw with requests; in its first half the grid cell of each
  // placed request with blinks left is outlined in the request's colour, and
  // the start of a second half after an outlined one uses up a blink. No
  // requests restart the cycle. The count of cells outlined.
  int DrawRequestBlinks();
  // The left button went down this frame (read by the request clicks).
  void SetLeftPressed(bool aFlag) { myLeftPressedFlag = aFlag; }
  // The right button went down this frame (read by the drop-zone clicks).
  void SetRightPressed(bool aFlag) { myRightPressedFlag = aFlag; }
  // Slots 0 to 15: the drop zones of the local team, the own one only once
  // it is set; all while a drop zone is placed, else the own one with
  // "FILTER_SHOW_DZ" and the team mates' with "FILTER_SHOW_ALLY_DZ". Each is
  // its role's icon (x the drop-zone icon scale) centred on the zone in the
  // player's colour; its text beside it with "FILTER_SHOW_DZ_INFO" or under
  // the cursor (then typed out). The hovered slot's squads are highlighted;
  // a right press on a team mate's zone opens the colour picker for it. The
  // count drawn.
  int DrawDropZones();
  // The slot whose drop zone the cursor lay on in the last drawing, -1 none.
  int GetHoveredDropZoneSlot() const { return myHoveredDropZoneSlot; }
  // "myDropZoneIconScale" of the strategic map's settings.
  void SetDropZoneIconScale(float aScale) { myDropZoneIconScale = aScale; }

private:
  ZAVP_MegaMap(Link* aLink, SYP_UIHandler* aUIHandler);
  bool Init();
  int GetClassBitmap(int aClass, float& aWidth, float& aHeight);
  void BuildIconLists();

  Link* myLink;
  SYP_UIHandler* myUIHandler;
  KG_GuiDrawer* myDrawer = nullptr;
  int myFont = 0;
  int myScreenWidth = 1024, myScreenHeight = 768;
  bool myEnabledFlag = false;
  bool myExtraViewFlag = false;
  bool myUserOpenedFlag = false;
  bool myDropZoneModeFlag = false;
  bool myInitialDropFlag = false;
  bool myDrawnThisFrameFlag = false;
  float myBlinkStartTime = -1.0f;
  bool myBlinkOnFlag = false;
  int myFilters[NUM_FILTERS];
  mutable bool myGridWarningFlag = false;
  KC_GrowingArray<IconEntry> myIconLists[NUM_ICON_LISTS];
  std::vector<SquadMark> mySquadMarks;
  float myCursorX = -1.0f, myCursorY = -1.0f;
  bool myLeftPressedFlag = false;
  bool myRightPressedFlag = false;
  int myHoveredDropZoneSlot = -1;
  float myDropZoneIconScale = 0.5f;
  float myLastReleaseTime = -1.0f;
  float myLastReleaseX = -1.0f;
  float myLastReleaseY = -1.0f;
  float myUnitIconScale = 0.7f;
  float myCameraJumpOffset = 0.0f;
  float mySavedCloudFade = 1.0f;
  // The class icons' bitmaps, looked up once by path.
  struct ClassBitmap
  {
    std::string myPath;
    int myBitmap = -1;
    float myWidth = 0.0f, myHeight = 0.0f;
    bool myLookedUpFlag = false;
  };
  ClassBitmap myClassBitmaps[NUM_UNIT_CLASSES];
  ClassBitmap myArrowBody, myArrowHead;
  // The roles' drop-zone icons, looked up once by path.
  std::vector<ClassBitmap> myDropZoneBitmaps;
  float myArrowIconScale = 1.0f;
  bool LookUpBitmap(ClassBitmap& aBitmap);
  int myBitmapLookups = 0;
  // Typewriter.
  KC_Str<KC_LocChar> myTypeText;
  int myTypeLetters = 0;
  float myTypeDelay = 0.02f;
  float myTypeLastStep = 0.0f;
  float myTypeRemainder = 0.0f;
  bool myTypeDrawnFlag = false;
};

// The link's camera part on the RTS camera: its scripted move is the
// transition, its mega-map mode the strategic view, and a jump sets the point
// the camera returns to when the map closes. The rest as the plain link.
class ZAVP_MegaMapCameraLink : public ZAVP_MegaMap::Link
{
public:
  explicit ZAVP_MegaMapCameraLink(SYP_ZavCamera* aCamera) : myCamera(aCamera) {}
  void SetCamera(SYP_ZavCamera* aCamera) { myCamera = aCamera; }
  bool IsCameraInTransition() const override;
  bool SetStrategicView(bool anOnFlag, float aSeconds) override;
  float GetCameraHeading() const override;
  void MoveCamera(const KC_Vector3f& aPoint) override;

private:
  SYP_ZavCamera* myCamera;
};
