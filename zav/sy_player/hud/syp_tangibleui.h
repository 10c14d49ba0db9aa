// The in-world interface of the local player: everything done with the mouse
// inside the 3D view. It turns the cursor into selections and orders, picks
// what lies under the cursor and chooses the cursor shape and tooltip for it,
// runs the order modes the HUD starts, and draws the in-world feedback (the
// selection box, the playable-area border, the force-attack circle and the
// weapon range rings). One instance; the HUD controller creates, updates,
// draws and destroys it.
#pragma once

#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"
#include "syp_tangibleui_zones.h"

#include <cstdint>

class KG_GuiDrawer;
class KG_Manager;
class SYCO_ControllerOptions;
class SYP_Building;
class SYP_BuildingContainer;
class SYP_BuildingSelectMarker;
class SYP_BridgeLayer;
class SYP_Cursor;
class SY3D_Rep;
class SYP_UnitSelection;
class Zek;

class SYP_TangibleUI
{
public:
  enum
  {
    // Order modes (the HUD controller's order mode); 19 is none.
    MODE_FORCE_ATTACK = 1,
    MODE_MOVE = 3,
    MODE_MOVE_BACKWARDS = 4,
    MODE_REPAIR = 6,
    MODE_STACK = 7,
    MODE_FOLLOW = 8,
    MODE_LAY_BRIDGE = 12,
    MODE_SET_DROPZONE = 14,
    MODE_SET_LANDING_ZONE = 15,
    MODE_PLACE_REQUEST = 16,
    MODE_SPECIAL_ABILITY_1 = 17,
    MODE_SPECIAL_ABILITY_2 = 18,
    MODE_NONE = 19,
    NUM_ORDER_MODES = 20,

    // Pick flags.
    PICK_GROUND = 0x02,
    PICK_UNIT = 0x04,
    PICK_COMMAND_POINT = 0x08,
    PICK_AIM_POINT = 0x10,
    PICK_HANDLED = 0x20,
    PICK_BUILDING = 0x40,
    PICK_WATER = 0x80,

    // The object kind of a bridge prop.
    PROP_KIND_BRIDGE = 5,
    // The combined unit type "INFANTRY".
    COMBINED_TYPE_INFANTRY = 5,

    LIST_CAPACITY = 512,
    NO_UNIT = 0xFFFF,
    NO_DOUBLE_CLICK_UNIT = 512,

    // The navigation mesh's forest grid: cells of 3 world units; 65 and up is forest.
    FOREST_GRID_SIZE = 512,
    FOREST_CELL_VALUE = 65,
    FOREST_BORDER_RANGE = 8,
  };
  static constexpr float FOREST_CELL_SIZE = 3.0f;
  static constexpr float FOREST_FADE_DISTANCE = 24.0f;
  static constexpr float BOX_CLICK_SIZE = 0.01f;
  static constexpr float CIRCLE_FADE_TIME = 0.75f;
  static constexpr float DOUBLE_CLICK_TIME = 0.5f;
  static constexpr uint32_t CIRCLE_COLOR = 0x00750E0Eu;

  struct Settings
  {
    const char* myPrefabNames[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    float myGroupSelectRadius = 0.0f;
    float myGroupSelectFadeoutTime = 0.0f;
    float myGroupSelectHeight = 0.0f;
    const char* myGroupSelectMarkerFile = nullptr;
    const char* myBuildingSelectionModelFile = nullptr;
  };

  // A list of fixed room; adding to a full list does nothing.
  template <class T>
  class FixedList
  {
  public:
    bool Add(T aValue)
    {
      if (myCount >= LIST_CAPACITY)
        return false;
      myItems[myCount++] = aValue;
      return true;
    }
    void RemoveAll() { myCount = 0; }
    int Count() const { return myCount; }
    T operator[](int anIndex) const { return myItems[anIndex]; }
    bool Contains(T aValue) const
    {
      for (int i = 0; i < myCount; ++i)
        if (myItems[i] == aValue)
          return true;
      return false;
    }

  private:
    T myItems[LIST_CAPACITY];
    int myCount = 0;
  };

  // One ground line style read from the data (colour with a cleared alpha byte).
  struct LineStyle
  {
    uint32_t myColor = 0;
    float myWidth = 1.0f;
    float myFadeTime = 0.0f;
    float myAnimationTime = 0.0f;
    const char* myTexture = nullptr;
  };

  // One forest edge on the ground, from (myX0, myZ0) to (myX1, myZ1).
  struct GroundEdge
  {
    float myX0, myZ0, myX1, myZ1;
    int myAlpha;
  };

  // A unit under the cursor as the hover step sees it.
  struct HoverUnit
  {
    bool myVisibleFlag = false;
    bool mySelectableFlag = false;
    // The unit world icons drew its icon this frame.
    bool myIconDrawnFlag = false;
    // The client unit's special-unit flag: no tooltip.
    bool mySpecialFlag = false;
    int myCombinedType = 0;
    int mySquad = -1;
    bool myOwnedFlag = false;
    bool myLocalTeamFlag = false;
    bool myTargetableFlag = false;
    bool myInForestFlag = false;
    int myHealth = 0;
    int myMaxHealth = 0;
    const KC_LocChar* myOwnerName = nullptr;
    const KC_LocChar* mySquadName = nullptr;
    float myPosition[3] = {0.0f, 0.0f, 0.0f};
    float myRadius = 0.0f;
  };

  // A selected squad leader (or the first selected building) against a building.
  struct BuildingAttacker
  {
    bool myHasWeaponFlag = false;
    bool myMayAttackBuildingsFlag = false;
    float myReach = 0.0f;
    float myDistance = 0.0f;
  };

  // A building as the enter order sees it.
  struct EnterBuilding
  {
    bool myEnterableFlag = false;
    // It has an owning player; that player is another one than the local.
    bool myOwnedFlag = false;
    bool myOtherPlayerFlag = false;
    // It has a team; that team is the local player's.
    bool myHasTeamFlag = false;
    bool myLocalTeamFlag = false;
    int myResidents = 0;
    int myCapacity = 0;
    bool myVisibleResidentFlag = false;
  };

  // What the tangible UI asks of the match around it: the 3D world, the mega
  // map, the replay and the renderer. Unset entries read as "nothing there".
  struct Services
  {
    bool (*myIsMegaMapOpen)() = nullptr;
    bool (*myIsReplayPlaying)() = nullptr;
    // Casts the ray from the camera through the normalised cursor position at
    // the ground; true on a hit (anOut set). aDownwardFlag tells whether the
    // ray points down.
    bool (*myCastGround)(float aCursorX, float aCursorY, float (&anOut)[3], bool& aDownwardFlag) = nullptr;
    // Projects a world point to normalised screen coordinates.
    bool (*myProjectToScreen)(const float (&aPoint)[3], float& anX, float& aY) = nullptr;
    // The map's playable area in world units (minimum x, minimum z, maximum x, maximum z).
    bool (*myGetPlayableArea)(float (&anOut)[4]) = nullptr;
    // The forest grid of the navigation mesh (FOREST_GRID_SIZE squared, row by z).
    const uint8_t* (*myGetForestGrid)() = nullptr;
    bool (*myHasSelectedSquads)() = nullptr;
    // The selection's minimum and maximum attack range and its centre.
    bool (*myGetSelectionRanges)(float& aMinimum, float& aMaximum, float (&aCentre)[3]) = nullptr;
    // The selection's hit chance (0 to 1) at a position for a target of a radius.
    float (*myGetHitChance)(const float (&aPosition)[3], float aRadius) = nullptr;
    void (*myDrawLineOnGround)(const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float aWidth,
                               const char* aTexture) = nullptr;
    void (*myDrawCircleOnGround)(const float (&aCentre)[3], float aRadius, float aWidth, uint32_t aColor) = nullptr;
    // The selection box in its colour (alpha byte clear) with the frame and
    // content alphas (0-255).
    void (*myDrawBox)(const float (&aRect)[4], uint32_t aColour, float aFrameAlpha, float aContentAlpha) = nullptr;
    void (*mySetCursor)(int aShape, bool aTintedFlag, int aFrame) = nullptr;
    // The player's help-box handler; unset when the player has none.
    void (*myShowHelpBox)(const char* anIcon, const KC_LocChar* aText) = nullptr;
    void (*myHideHelpBox)() = nullptr;
    // The HUD controller keeps the place-request help box away.
    bool (*myIsRequestHelpSuppressed)() = nullptr;

    // What lies along the ray from the camera through the normalised cursor.
    // The unit container's pick (include-all flag and type filter as given;
    // aSelectRuleFlag while nothing is selected): a unit index or -1.
    int (*myPickUnit)(float aCursorX, float aCursorY, bool anIncludeAllFlag, int aTypeFilter,
                      bool aSelectRuleFlag) = nullptr;
    // With the mega map open: the first unit of the first icon rectangle that
    // holds the box or lies inside it (player slots, then observers); -1 for none.
    int (*myPickMegaMapIcon)(const float (&aBox)[4]) = nullptr;
    float (*myUnitDistanceSquared)(int aUnit) = nullptr;
    // The building table's pick: its id, squared distance from the camera,
    // health, and whether it belongs to the local player's team.
    bool (*myPickBuilding)(float aCursorX, float aCursorY, uint32_t& anId, float& aDistanceSquared,
                           float& aHealth, bool& anOwnTeamFlag) = nullptr;
    bool (*myHasSelectedBuildings)() = nullptr;
    bool (*mySelectionCanEnterBuildings)() = nullptr;
    // The prop container's destroyable prop (its id and object kind) and the
    // hovered bridge.
    bool (*myPickProp)(float aCursorX, float aCursorY, uint32_t& anId, int& aKind) = nullptr;
    void (*mySetHoveredBridge)(uint32_t anId) = nullptr;
    // The command point at a ground point (-1 for none) and its hover mark.
    int (*myGetCommandPointAt)(const float (&aPoint)[3]) = nullptr;
    void (*mySetCommandPointHovered)(int aCommandPoint) = nullptr;
    // A perimeter point at a ground point active for the local player (-1 for
    // none), and the HUD controller told of it.
    int (*myGetPerimeterPointAt)(const float (&aPoint)[3]) = nullptr;
    void (*mySetHoveredPerimeterPoint)(int aPerimeterPoint) = nullptr;
    float (*myGetTerrainHeight)(float anX, float aZ) = nullptr;
    // The unit container's unit at a map position (x, z); -1 for none.
    int (*myGetUnitAtPoint)(float anX, float aZ) = nullptr;
    float (*myGetWaterLevel)() = nullptr;
    // A unit's weapon position and range; false when it has no weapon.
    bool (*myGetUnitWeapon)(int aUnit, float (&aPosition)[3], float& aRange) = nullptr;
    // The unit direction of the camera ray through the cursor.
    bool (*myGetCursorDirection)(float aCursorX, float aCursorY, float (&aDirection)[3]) = nullptr;

    // The hover step's view of the world.
    bool (*myGetHoverUnit)(int aUnit, HoverUnit& anOut) = nullptr;
    // Where the segment from the camera to the unit (raised by its radius)
    // meets the ground: false when it does not; squared distances from the camera.
    bool (*myGetGroundBeforeUnit)(int aUnit, float& aGroundDistanceSquared, float& aUnitDistanceSquared) = nullptr;
    void (*myShowTooltip)(const KC_LocChar* const* someLines, int aCount) = nullptr;
    bool (*myIsFirstSquadResupplying)() = nullptr;
    // The selection's attack preview against a unit, whether a ballistic
    // weapon of the selection reaches a point, and whether it can attack the unit at all.
    int (*myGetAttackPreview)(int aUnit) = nullptr;
    bool (*myBallisticReaches)(const float (&aPoint)[3]) = nullptr;
    bool (*myCanAttackUnit)(int aUnit) = nullptr;
    // The HUD controller's attack target.
    void (*mySetAttackTarget)(int aUnit) = nullptr;
    // The selected squad leaders (or the first selected building: the count is
    // then 1 and aBuildingFlag set) against a building; the count written.
    int (*myGetBuildingAttackers)(uint32_t aBuilding, BuildingAttacker* anOut, int aMaximum,
                                  bool& aBuildingFlag) = nullptr;
    // The selection's path types reach the point on the navigation mesh.
    bool (*mySelectionReaches)(const float (&aPoint)[3]) = nullptr;
    bool (*myAreAllSelectedInfantry)() = nullptr;
    float (*myGetForestDistance)(const float (&aPoint)[3]) = nullptr;
    // The selection previews a move to the point with the cover search,
    // the order spread and the cover search's distance.
    void (*myPreviewCoverMove)(const float (&aPoint)[3], float aSpread, float aCoverDistance) = nullptr;

    // The force-attack and explicit-point modes' view of the selection and the HUD.
    // The first selected unit has a weapon that fires at the ground.
    bool (*myFirstUnitFiresAtGround)() = nullptr;
    // The selection can attack the point, and whether it attacks with ballistic weapons.
    bool (*mySelectionCanAttackGround)(const float (&aPoint)[3]) = nullptr;
    bool (*myIsSelectionBallistic)() = nullptr;
    // The HUD controller's explicit point, sent to the game.
    void (*mySendExplicitPoint)(const float (&aPoint)[3]) = nullptr;
    // The unit container's own units of a unit's type within a radius of its
    // position (the unit itself among them); the count written.
    int (*myGetSameTypeAround)(int aUnit, float aRadius, uint16_t* anOut, int aMaximum) = nullptr;
    // The group-select marker at a point, scaled, coloured, faded out over a time.
    void (*myShowGroupSelectMarker)(const float (&aPoint)[3], float aScale, uint32_t aColor,
                                    float aFadeTime) = nullptr;

    // The enter order's view of buildings and the selection.
    bool (*myGetEnterBuilding)(uint32_t anId, EnterBuilding& anOut) = nullptr;
    bool (*myHasForeignSquadSelected)() = nullptr;
    bool (*myFirstSquadCanEnterBuildings)() = nullptr;
    bool (*myAnySquadCanEnterBuildings)() = nullptr;
    // The selection enters the building from a ground point; the selection's answer.
    bool (*myEnterBuildingOrder)(uint32_t anId, const float (&aPoint)[3], bool aQueueFlag) = nullptr;
    void (*myShowEnterPreview)(uint32_t anId) = nullptr;

    // The box step's building selection: the building of an id (else the
    // building table's), the unit selection emptied, its observers told, and
    // the select line of the first selected building's resident leader when
    // the local player owns it.
    SYP_Building* (*myFindBuilding)(uint32_t anId) = nullptr;
    void (*myClearUnitSelection)() = nullptr;
    void (*myTellSelectionObservers)() = nullptr;
    void (*myPlayContainerSelectFeedback)(SYP_Building* aBuilding) = nullptr;

    // The drag steps: the current camera's position and a line in the world.
    bool (*myGetCameraPosition)(float (&anOut)[3]) = nullptr;
    void (*myDrawLine)(const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float aWidth) = nullptr;
  };
  static Services ourServices;

  // The steps that other files of the tangible UI carry (order modes,
  // selection box, direct control). Unset steps do nothing.
  typedef void (SYP_TangibleUI::*Step)();
  struct Steps
  {
    Step myModes[NUM_ORDER_MODES] = {};
    Step myExplicitPoint = nullptr;
    Step mySupportWeapon = nullptr;
    Step myDirectControl = nullptr;
    Step myBoxStep = nullptr;
    Step myFinishSelectionBox = nullptr;
  };
  static Steps ourSteps;

  static SYP_TangibleUI* GetInstance() { return ourInstance; }

  // Null without the tangible-UI data node or when Init fails.
  static SYP_TangibleUI* Create(KG_Manager* aGuiManager, SYP_Cursor* aCursor, SYP_UnitSelection* aSelection,
                                SYP_BuildingContainer* someBuildings, const Zek* aData, int* anOrderMode,
                                bool* aQueueOrders, KG_GuiDrawer* aDrawer, SYCO_ControllerOptions* someOptions,
                                const Settings& someSettings);
  ~SYP_TangibleUI();
  SYP_TangibleUI(const SYP_TangibleUI&) = delete;
  SYP_TangibleUI& operator=(const SYP_TangibleUI&) = delete;

  // Makes the two markers from their model files in the 3D world (without a
  // world, as in headless tools, there is nothing to mark and they are left
  // out), the selected-building list, the data and the console variables.
  bool Init(const char* aGroupSelectMarkerFile, const char* aBuildingSelectMarkerFile);
  SY3D_Rep* GetGroupSelectMarker() const { return myGroupSelectMarker; }
  SYP_BuildingSelectMarker* GetBuildingSelectMarker() const { return myBuildingSelectMarker; }
  // Reads the members of the game's root data node; missing ones keep their defaults.
  void ReadData(const Zek* aZavData);

  // ---- Frame cycle
  bool Update();
  void Draw();
  void UpdateOrderMode();
  // The help box of a member under "myHelpBoxes", for the mouse buttons' hand.
  void ShowHelpBox(const char* aMember);
  void HideHelpBox();
  // The help-box member of an order mode; null for modes without one.
  static const char* GetHelpBoxName(int anOrderMode);
  void CancelDrag();
  void ResetSupportWeaponPlacement();
  void GetMousePosition(float& anX, float& aY) const;
  int GetDoubleClickUnit() const;
  bool HasSelectedBuildings() const { return mySelectedBuildings.Count() > 0; }
  SYP_Building* GetFirstSelectedBuilding() const;
  void SetSelectedBuilding(SYP_Building* aBuilding);
  bool IsBoxRunning() const { return myBoxRunningFlag; }

  int GetDrawCount() const { return myDrawCount; }
  bool IsBusy() const { return myBusyFlag; }
  void SetBusy(bool aFlag) { myBusyFlag = aFlag; }
  bool IsHidden() const { return myHiddenFlag; }
  void SetHidden(bool aFlag) { myHiddenFlag = aFlag; }
  const float* GetMapPoint() const { return myMapPoint; }
  const Zek* GetData() const { return myData; }
  int* GetOrderModeAddress() const { return myOrderMode; }

  float GetDeploymentPulseSpeed() const { return myDeploymentPulseSpeed; }
  float GetDeploymentPulseDepth() const { return myDeploymentPulseDepth; }
  const LineStyle& GetPlayfieldBorderStyle() const { return myPlayfieldBorder; }
  const LineStyle& GetForestBorderStyle() const { return myForestBorder; }
  const LineStyle& GetMinRangeStyle() const { return myMinRangeBorder; }
  const LineStyle& GetMaxRangeStyle() const { return myMaxRangeBorder; }

  // ---- Drawing rules
  // A box counts as a click when it is under BOX_CLICK_SIZE both ways; a
  // click, or a box without width or height, is not drawn.
  static bool IsBoxClick(const float (&aRect)[4]);
  static bool IsBoxDrawn(const float (&aRect)[4]);
  // What the running box holds: the first visible, selectable unit of the
  // hover list that is the local player's (own) or not of the local team
  // (enemy) decides; only allied units count as own; none as neutral.
  enum BoxScan
  {
    BOX_NEUTRAL = 0,
    BOX_OWN = 1,
    BOX_ENEMY = 2,
  };
  BoxScan ScanBoxUnits() const;
  // The box colour of a scan: the neutral, self or enemy highlight colour
  // of the visual configuration, its alpha byte cleared.
  static uint32_t GetBoxColour(BoxScan aScan);
  // The growth of a range ring since the force-attack mode began, 0 to 1.
  static float GetRingFactor(float aNow, float aStart, float anAnimationTime);
  // The alpha of the playable-area border, 0 when it is not drawn.
  int GetPlayfieldBorderAlpha(float aNow);
  void StartPlayfieldFeedback(float aNow);
  // The feedback runs from aStart to anEnd (game seconds).
  void SetPlayfieldFeedback(float aStart, float anEnd);
  bool IsPlayfieldFeedbackActive() const { return myPlayfieldFeedbackFlag; }
  void DrawPlayfieldBorder(int anAlpha);
  void DrawRangeRings(float aNow);

  // ---- Picking and hovering
  int Pick(bool anIncludeAllFlag, int aTypeFilter);
  void UpdateIdle();
  void HandleHover(int somePickFlags, bool anEnterAllowedFlag, bool aMapPointFlag);
  void HandleMapPoint(float anX, float aZ);
  bool IsTargetInPlayfield() const;
  void ShowAttackCursor(int aPreview, const float (&aPosition)[3], float aRadius);
  void DrawForestBorders(const float (&aPoint)[3]);
  const float* GetGroundTarget() const { return myGroundTarget; }
  float GetOrderSpreadFactor() const { return myOrderSpreadFactor; }
  const FixedList<uint16_t>& GetHoverUnits() const { return myHoverUnits; }
  const FixedList<uint32_t>& GetHoverBuildings() const { return myHoverBuildings; }
  const FixedList<uint32_t>& GetHoverProps() const { return myHoverProps; }
  int GetHoverCommandPoint() const { return myHoverCommandPoint; }
  const float* GetAimPoint() const { return myAimPoint; }
  void SetDirectFireUnit(uint16_t aUnit) { myDirectFireUnit = aUnit; }
  const FixedList<uint16_t>& GetFriendlyTargets() const { return myFriendlyTargets; }
  const FixedList<uint16_t>& GetEnemyTargets() const { return myEnemyTargets; }
  int GetHighlightSquad() const { return myHighlightSquad; }
  bool IsCoverTargetOn() const { return myCoverTargetFlag; }
  // 3 without an armed leader or selected building, else 1 possible and in
  // range, 0 possible but out of range, 4 not possible.
  int GetBuildingAttackPreview(uint32_t aBuilding) const;
  static int DecideBuildingAttackPreview(const BuildingAttacker* someAttackers, int aCount, bool aBuildingFlag);
  static bool IsAttackType(int aPreview) { return aPreview == 1 || aPreview == 2; }

  static bool IsForestCell(uint8_t aValue) { return aValue >= FOREST_CELL_VALUE; }
  // The spread of an order from the screen distance (normalised) between the
  // drag anchor and the last ground hit: 1 to 5.
  static float GetSpreadFactor(float aScreenDistance);
  // The frame of the "Attack" cursor for a hit chance; -1 when the chance is not above 0.
  static int GetAttackCursorFrame(float aHitChance, int aFrameCount);
  // The cursor without a ground hit; aFeedbackFlag tells whether the
  // playable-area feedback starts.
  static int GetNoGroundCursor(bool aDownwardFlag, bool aSquadsSelectedFlag, bool& aFeedbackFlag);
  // A unit is hidden by the terrain only when its icon was not drawn this
  // frame and the ground meets the line of sight more than 10 units (100
  // squared) nearer than the unit.
  static bool IsHiddenByTerrain(bool anIconDrawnFlag, bool aGroundHitFlag, float aGroundDistanceSquared,
                                float aUnitDistanceSquared);
  // The forest edges around a point on a forest grid, at most aMaximum; the count.
  static int CollectForestEdges(const uint8_t* aGrid, const float (&aPoint)[3], float aWidth, GroundEdge* anOut,
                                int aMaximum);

private:
  SYP_TangibleUI(KG_Manager* aGuiManager, SYP_Cursor* aCursor, SYP_UnitSelection* aSelection,
                 SYP_BuildingContainer* someBuildings, const Zek* aData, int* anOrderMode, bool* aQueueOrders,
                 KG_GuiDrawer* aDrawer, SYCO_ControllerOptions* someOptions, const Settings& someSettings);

  void SetCursor(int aShape, bool aTintedFlag, int aFrame);
  void RunStep(Step aStep);
  bool IsActionHeld(const char* anAction) const;
  bool IsMegaMapOpen() const;
  bool IsReplayPlaying() const;
  bool AreAllSelectedInfantry() const;
  void ShowUnitTooltip(const HoverUnit& aUnit);

  static SYP_TangibleUI* ourInstance;

  KG_Manager* myGuiManager;
  SYP_Cursor* myCursor;
  SYP_UnitSelection* mySelection;
  SYP_BuildingContainer* myBuildings;
  const Zek* myData;
  int* myOrderMode;
  bool* myQueueOrders;
  KG_GuiDrawer* myDrawer;
  SYCO_ControllerOptions* myControllerOptions;
  Settings mySettings;

  // Lists of units (16-bit indices) and ids.
  FixedList<uint16_t> myHoverUnits;
  FixedList<uint16_t> myFriendlyTargets;
  FixedList<uint16_t> myEnemyTargets;
  FixedList<uint16_t> myDragTargets;
  FixedList<uint32_t> myHoverBuildings;
  FixedList<uint32_t> myHoverProps;
  KC_GrowingArray<SYP_Building*> mySelectedBuildings;
  SY3D_Rep* myGroupSelectMarker = nullptr;
  SYP_BuildingSelectMarker* myBuildingSelectMarker = nullptr;

  // Selection box (normalised screen coordinates).
  float myBoxStart[2] = {0.0f, 0.0f};
  float myBoxCurrent[2] = {0.0f, 0.0f};
  float myBoxRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool myBoxRunningFlag = false;
  bool myBoxRunningLastFrameFlag = false;
  double myLeftHeldTime = 0.0;

  // Ground and order drag.
  float myGroundTarget[3] = {0.0f, 0.0f, 0.0f};
  float myLastGroundHit[3] = {0.0f, 0.0f, 0.0f};
  float myDragAnchor[3] = {0.0f, 0.0f, 0.0f};
  float myOrderSpreadFactor = 1.0f;
  bool myMoveDragFlag = false;
  bool myAttackDragFlag = false;
  bool myDragQueueFlag = false;
  float myDragStartTime = 0.0f;
  float myDragStart[3] = {0.0f, 0.0f, 0.0f};
  bool myDraggedFlag = false;
  float myDragFacing[3] = {0.0f, 0.0f, 1.0f};
  bool myMoveBackwardsFlag = false;
  bool myCoverTargetFlag = false;
  bool myPickDownwardFlag = false;

  // Direct fire.
  uint16_t myDirectFireUnit = NO_UNIT;
  float myAimPoint[3] = {0.0f, 0.0f, 0.0f};

  // Support-weapon placement.
  bool myPlacingFlag = false;
  bool myFirstPointPlacedFlag = false;
  float myFirstPoint[3] = {0.0f, 0.0f, 0.0f};

  // Force attack.
  bool myCircleShownFlag = false;
  float myCircleCentre[3] = {0.0f, 0.0f, 0.0f};
  float myCircleRadius = 0.0f;
  float myCircleFadeRemaining = 0.0f;
  float myCircleFadeTime = CIRCLE_FADE_TIME;
  bool myForceAttackFlag = false;
  bool myForceAttackLastFrameFlag = false;
  float myForceAttackStartTime = 0.0f;

  // Playable-area feedback.
  bool myPlayfieldFeedbackFlag = false;
  float myPlayfieldFeedbackStart = 0.0f;
  float myPlayfieldFeedbackEnd = 0.0f;

  SYP_Building* myEnterBuilding = nullptr;
  int myHighlightSquad = -1;
  int myHoverCommandPoint = -1;
  bool myHoverBuildingLocalTeamFlag = false;

  // Data.
  float myCoverRadius = 0.0f;
  float myCoverDelay = 0.0f;
  float myCoverForestRadius = 0.0f;
  float myCoverForestDelay = 0.0f;
  LineStyle myPlayfieldBorder;
  LineStyle myForestBorder;
  LineStyle myMinRangeBorder;
  LineStyle myMaxRangeBorder;
  LineStyle myLineOfFireStyle;
  float myDeploymentPulseSpeed = 1.0f;
  float myDeploymentPulseDepth = 0.5f;

  float myMapPoint[2] = {-1.0f, -1.0f};
  int myDrawCount = 0;
  bool myBusyFlag = false;
  bool myHiddenFlag = false;
  // ---- Selection and orders
public:
  // What the order and line-of-fire steps ask of the world: the ground, the
  // player's collision query and the navigation mesh. The client player's
  // world answers in play; tests and benchmarks give worlds of their own.
  class OrderWorld
  {
  public:
    enum HitKind
    {
      HIT_NONE = 0,
      HIT_GROUND = 1,
      HIT_OBJECT = 2
    };
    virtual ~OrderWorld() = default;
    virtual float GetGroundHeight(float anX, float aZ) = 0;
    // The first hit of the segment, passing over anIgnored; aMode is the
    // collision query's mode, handed through.
    virtual HitKind TestSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored,
                                int aMode, KC_Vector3f& anOutHit) = 0;
    // What an object hit struck: a unit by its client index, a building,
    // or an object of another kind.
    struct HitTarget
    {
      enum Kind
      {
        TARGET_NONE = 0,
        TARGET_UNIT = 1,
        TARGET_BUILDING = 2,
        TARGET_OTHER = 3
      };
      Kind myKind = TARGET_NONE;
      int myUnit = NO_UNIT;
      const void* myBuilding = nullptr;
    };
    // TestSegment that also names what an object hit struck; this one
    // knows every object as one of another kind.
    virtual HitKind TestSegmentTarget(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored,
                                      int aMode, KC_Vector3f& anOutHit, HitTarget& anOutTarget)
    {
      const HitKind locKind = TestSegment(aStart, anEnd, anIgnored, aMode, anOutHit);
      anOutTarget = HitTarget();
      if (locKind == HIT_OBJECT)
        anOutTarget.myKind = HitTarget::TARGET_OTHER;
      return locKind;
    }
    virtual KC_Vector3f GetGroundNormal(float, float) { return KC_Vector3f(0.0f, 1.0f, 0.0f); }
    virtual float GetWaterLevel() { return -1.0e30f; }
    virtual bool IsPassable(const KC_Vector3f&, int) { return true; }
    virtual bool IsSegmentPassable(const KC_Vector3f&, const KC_Vector3f&, int) { return true; }
    // The length of the navigation mesh's path; false without a path.
    virtual bool GetPathLength(const KC_Vector3f&, const KC_Vector3f&, int, float&) { return false; }
  };

  // The screen fade and the game's answer to a direct-fire request.
  class DirectFireHooks
  {
  public:
    virtual ~DirectFireHooks() = default;
    virtual void FadeIn(float aDuration, uint32_t aColour, int aFadeEntry) = 0;
    virtual void FadeOut(float aDuration, int aFadeEntry) = 0;
    // Whether the selection may take direct fire while the mode is off.
    virtual bool CanTakeDirectFire() = 0;
    // Asks the game to switch the direct-fire unit on or off.
    virtual void SetGameDirectFire(bool anOnFlag) = 0;
    // The camera manager's return to its last camera.
    virtual void RestoreLastCamera() = 0;
    virtual bool IsDirectControlCameraCurrent() = 0;
    // The game events and the per-frame direct control; unit indices are the
    // client's 16-bit ones. The defaults do nothing and find nothing.
    virtual bool UnitExists(int) { return false; }
    virtual bool IsLocalPlayerSlot(int) { return false; }
    // The first unit of the first selected squad; NO_UNIT without one.
    virtual int GetFirstSelectedUnit() { return NO_UNIT; }
    virtual void DeactivatePage(const char*) {}
    virtual void ClearCurrentGroup() {}
    virtual void SetDirectControlCamera(int) {}
    virtual void MarkDirectFireUnit(int, bool) {}
    virtual void ResetUnitAim(int) {}
    // Empties the selection and selects the unit's squad.
    virtual void SelectSquadOfUnit(int) {}
    virtual void TellSelectionObservers() {}
    // The unit's own direct-fire flag.
    virtual bool IsUnitInDirectFire(int) { return false; }
    // The unit's object as the collision query knows it, to pass over.
    virtual const void* GetUnitObject(int) { return nullptr; }
    virtual bool GetCursorRay(KC_Vector3f&, KC_Vector3f&) { return false; }
    virtual bool GetWeaponRay(int, KC_Vector3f&, KC_Vector3f&) { return false; }
    // The weapon's pre-fire step of a copter; others have none.
    virtual void PrepareFire(int) {}
    virtual void SetFireTrigger(int, bool) {}
    virtual void SetAimDirection(int, const KC_Vector3f&) {}
    // The direct-control camera's display of both aim points.
    virtual void ShowAimPoints(const KC_Vector3f&, const KC_Vector3f&) {}
    // A unit's health, its maximum and whether it is seen; false without
    // the unit.
    virtual bool GetUnitHealth(int, float&, float&, bool&) { return false; }
    // A building's health and its type's maximum; false without it.
    virtual bool GetBuildingHealth(const void*, float&, float&) { return false; }
    // The direct-control camera's target-health display.
    virtual void ClearTargetHealth() {}
    virtual void SetTargetHealth(float) {}
  };

  struct LineOfFirePoint
  {
    KC_Vector3f myPosition;
    float myAngle;
  };
  typedef KC_GrowingArray<LineOfFirePoint> LineOfFirePoints;
  typedef KC_GrowingArray<KC_Vector3f> LineOfFirePolygon;

  struct DirectFireTimer
  {
    int myTargetState = 0;
    float myDuration = 0.0f;
    float myElapsedTime = 0.0f;
    bool myRunningFlag = false;
  };

  static const int ourDirectFireFadeEntry = 1337;
  static const int ourMaxStackedOrders = 9;
  static const int ourBridgeDirections = 20;
  static const int ourLineOfFireProbes = 36;

  void SetOrderWorld(OrderWorld* aWorld) { myOrderWorld = aWorld; }
  void SetDirectFireHooks(DirectFireHooks* someHooks) { myDirectFireHooks = someHooks; }
  DirectFireHooks* GetDirectFireHooks() const { return myDirectFireHooks; }

  // Selection and default orders.
  // A box or click that found no own unit within 0.1 s of holding takes the
  // unit under the cursor ray.
  static bool TakesRayUnit(float aHoldTime, int aFoundCount) { return aHoldTime < 0.1f && aFoundCount == 0; }
  // A second click on the remembered unit while its window is open.
  bool IsDoubleClick(int aUnitIndex, float aNow) const
  {
    return aUnitIndex == myClickUnit && aNow < myClickWindowEnd;
  }
  void OpenClickWindow(int aUnitIndex, float aNow);
  void CloseClickWindow() { myClickWindowEnd = -1.0f; }
  enum BoxOutcome
  {
    BOX_SELECT = 0,
    BOX_ATTACK = 1,
    BOX_EMPTY = 2,
    BOX_KEEP = 3
  };
  // What a finished box does with its sorted candidates (replace mode is 0).
  static BoxOutcome DecideBoxOutcome(int aFriendlyCount, int anEnemyCount, bool aForeignSquadSelected,
                                     bool aMegaMapOpenFlag, int aSelectionMode);
  // Whether a right drag has left its start: farther than the camera
  // distance to the power 1.6 times aFactor (0.01 moves, 0.02 attacks).
  static bool IsDragMoved(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround, const KC_Vector3f& aCamera,
                          float aFactor);
  // The facing of a moved drag: the ground-plane direction start -> point.
  static KC_Vector3f GetDragFacing(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround);
  static bool IsStackFull(int aMostQueuedOrders) { return aMostQueuedOrders > ourMaxStackedOrders; }

  // Order modes.
  static float GetForceAttackRadius(bool aBallisticFlag, float aDistance, float aMaxRange, float aHitChance);
  // Stack mode ends on a left press without "STACK" held: true when it did.
  bool EndStackUnlessHeld(bool aLeftPressFlag, bool aStackHeldFlag, bool* aQueueFlag);
  // Two bridge ends near aTarget for a layer of length aLength.
  bool FindBridgeSpot(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection, float aLength, float aMaxSlope,
                      KC_Vector3f& anOutA, KC_Vector3f& anOutB);

  // Default orders. Order flags handed to the selection.
  enum
  {
    ORDER_QUEUE = 0x01,
    ORDER_GROUND = 0x02,
    ORDER_FORCE = 0x04,
  };
  enum OrderSent
  {
    SENT_NONE = 0,
    SENT_MOVE = 1,
    SENT_PATH = 2,
    SENT_UNITS = 3,
    SENT_BUILDING = 4,
    SENT_GROUND = 5,
  };
  // The moves one selected unit has on its queue: the target it walks to now
  // (when it moves) and the points queued after it.
  struct QueuedPath
  {
    KC_Vector3f myMoveTarget;
    bool myMovingFlag = false;
    const KC_Vector3f* myQueuedPoints = nullptr;
    int myQueuedCount = 0;
  };
  // Fills at most aMaximum paths of the selected units; the count.
  typedef int (*QueuedPathSource)(QueuedPath* anOut, int aMaximum);
  void SetQueuedPathSource(QueuedPathSource aSource) { myQueuedPathSource = aSource; }
  static constexpr float PATH_PICK_DISTANCE = 6.0f;
  static constexpr float PATH_MIN_LENGTH = 15.0f;
  // A queued release near a queued path continues along it: the points from
  // the one picked near aPoint on, when more than one and any farther than
  // PATH_MIN_LENGTH from aPoint.
  static bool FindQueuedPathNear(const KC_Vector3f& aPoint, const QueuedPath* somePaths, int aCount,
                                 KC_GrowingArray<KC_Vector3f>& anOut);
  // Starts a move drag to the ground target; false when refused.
  bool IssueMoveOrder(float aSpread, bool aQueueFlag);
  // The right release of a move drag.
  OrderSent IssueDragMove(bool aQueueFlag, bool aBackwardsFlag);
  // The attack drag on an enemy unit or building; false with neither.
  bool BeginOrderDrag(const SYP_Building* aBuilding, bool aQueueFlag);
  OrderSent EndOrderDrag(bool aQueueFlag, bool aBackwardsFlag);
  bool IsAttackDragRunning() const { return myAttackDragFlag; }
  static int GetAttackOrderFlags(bool aQueueFlag, bool aStackModeFlag, bool aGroundWeaponFlag);
  OrderSent IssueAttackOrder(const FixedList<uint16_t>* someUnits, const SYP_Building* aBuilding, bool aQueueFlag,
                             int someFlags, float aRadius);
  // The group-select radius: the data's, or all the map for special units.
  float GetGroupSelectRadius(bool aSpecialFlag) const
  {
    return aSpecialFlag ? 10000000.0f : mySettings.myGroupSelectRadius;
  }
  enum CameraFocus
  {
    FOCUS_NONE = 0,
    FOCUS_UNIT = 1, // the camera points at the unit
    FOCUS_MOVE = 2  // the camera moves over to it
  };
  CameraFocus DecideCameraFocus(int aUnitIndex, bool aSpecialFlag, bool aRightPressFlag, float aNow);
  // Mode 19 and the queue flag cleared.
  void EndOrderMode();
  bool IsMoveDragRunning() const { return myMoveDragFlag; }
  bool IsDragQueued() const { return myDragQueueFlag; }
  float GetDragStartTime() const { return myDragStartTime; }
  const float* GetDragStart() const { return myDragStart; }
  const KC_GrowingArray<KC_Vector3f>& GetLastPath() const { return myLastPath; }
  // The cover search's distance for the move preview.
  float GetCoverDistance() const;

  // The order-mode steps entered in ourSteps.
  static void RegisterOrderSteps();
  void UpdateStack();
  void UpdateFollow();
  void UpdateMoveOrder();

  // The bridge order: the near end S, the far end F and the approach point
  // P, aDistance before S on its own bank. False when neither end is reachable.
  struct BridgeApproach
  {
    KC_Vector3f myStart;
    KC_Vector3f myFar;
    KC_Vector3f myApproach;
    float myHeading = 0.0f; // radians, of the ground-plane direction S -> F
  };
  static constexpr float UNREACHABLE_LENGTH = 100000.0f;
  // The walking length from aFrom to anEnd: the path's, else the straight
  // distance when that segment passes, else UNREACHABLE_LENGTH.
  float GetBridgeEndLength(const KC_Vector3f& aFrom, const KC_Vector3f& anEnd);
  static bool PlanBridgeApproach(const KC_Vector3f& anA, float aLengthToA, const KC_Vector3f& aB, float aLengthToB,
                                 float aDistance, BridgeApproach& anOut);
  // Moves the selection to the approach point and orders the bridge.
  bool IssueBridgeOrder(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aUnitPosition,
                        float anApproachDistance);

  // The first bridge layer of the selection; false without one.
  struct BridgeLayerTraits
  {
    float myLength = 0.0f;
    float myMaxSlope = 0.0f;
    float myApproachDistance = 0.0f;
    KC_Vector3f myUnitPosition;
    KC_Vector3f myDirection{0.0f, 0.0f, 1.0f};
    // The layer itself, which shows its ghost on the spot found; null: none.
    SYP_BridgeLayer* myLayer = nullptr;
  };
  typedef bool (*BridgeLayerSource)(BridgeLayerTraits& anOut);
  void SetBridgeLayerSource(BridgeLayerSource aSource) { myBridgeLayerSource = aSource; }
  BridgeLayerSource GetBridgeLayerSource() const { return myBridgeLayerSource; }
  enum LayBridgeResult
  {
    BRIDGE_NONE = 0,
    BRIDGE_SPOT = 1,
    BRIDGE_ORDERED = 2,
    BRIDGE_CANCELLED = 3
  };
  struct LayBridgeInput
  {
    int myPickFlags = 0;
    bool myLeftPressFlag = false;
    bool myLeftReleaseFlag = false;
    bool myRightPressFlag = false;
  };
  void UpdateLayBridge();
  LayBridgeResult RunLayBridge(const LayBridgeInput& anInput);

  // Direct fire.
  bool RequestDirectFireMode(int aState);
  bool CanEnterDirectFireMode();
  void AdvanceDirectFireTimer(float aFrameTime);
  const DirectFireTimer& GetDirectFireTimer() const { return myDirectFireTimer; }
  int GetDirectFireState() const { return myDirectFireState; }
  void SetDirectFireState(int aState) { myDirectFireState = aState; }
  void ClearDirectFireState() { myDirectFireState = 0; }
  // Asks the game; the state itself follows the game's answer.
  void ToggleDirectFireMode(int aState);
  void LeaveDirectFireUnit(bool aClearStateFlag);
  bool AimThroughCamera(const KC_Vector3f& aStart, const KC_Vector3f& anOffset, KC_Vector3f& anOutHit,
                        const void* anIgnored);
  // The camera's aim point for the ray aDirection from aCamera.
  KC_Vector3f GetCameraAimPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, const void* anIgnored);

  // The game's answers and the per-frame step while the mode is on.
  void OnDirectFireStarted(int aPlayerSlot);
  void OnUnitRemoved(int aUnitIndex);
  void OnDirectFireUnitChanged(int aPlayerSlot, int aNewUnit);
  int GetDirectFireUnit() const { return myDirectFireUnit; }
  struct DirectControlInput
  {
    bool myLeftPressFlag = false;
    bool myLeftHeldFlag = false;
  };
  void EnterDirectControl();
  void RunDirectControl(const DirectControlInput& anInput);
  bool IsTriggerPressed() const { return myTriggerFlag; }
  const KC_Vector3f& GetCameraAim() const { return myCameraAim; }
  const KC_Vector3f& GetWeaponAim() const { return myWeaponAim; }

  // Line-of-fire border.
  void DrawLineOfFireBorder();
  bool ProbeLineOfFire(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                       float aHeightOffset, KC_Vector3f& anOutPoint);
  // The same probe; anEndOnGroundFlag tells that anEnd already stands at the
  // terrain height plus aHeightOffset.
  bool ProbeLineOfFireFrom(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                           float aHeightOffset, bool anEndOnGroundFlag, KC_Vector3f& anOutPoint);
  void RefineBorder(LineOfFirePoints& somePoints, const KC_Vector3f& aCentre, float aRange, const void* aSubject,
                    float aHeightOffset, LineOfFirePolygon& anOutPolygon);
  // The border of a subject at aCentre (its weapon height) with weapon range aRange.
  void BuildLineOfFireBorderAround(const KC_Vector3f& aCentre, float aRange, const void* aSubject);
  void ClearLineOfFireBorder();
  const LineOfFirePolygon& GetLineOfFirePolygon() const { return myLineOfFirePolygon; }

private:
  OrderWorld* myOrderWorld = nullptr;
  DirectFireHooks* myDirectFireHooks = nullptr;
  DirectFireTimer myDirectFireTimer;
  int myDirectFireState = 0;
  int myClickUnit = -1;
  float myClickWindowEnd = -1.0f;
  LineOfFirePoints myLineOfFirePoints{64, 64};
  LineOfFirePolygon myLineOfFirePolygon{64, 64};
  KC_GrowingArray<float> myBorderScores{128, 64};
  QueuedPathSource myQueuedPathSource = nullptr;
  BridgeLayerSource myBridgeLayerSource = nullptr;
  const SYP_Building* myDragBuilding = nullptr;
  bool myTriggerFlag = false;
  KC_Vector3f myCameraAim;
  KC_Vector3f myWeaponAim;
  KC_GrowingArray<KC_Vector3f> myLastPath{16, 16};
  int myFocusUnit = -1;
  float myFocusWindowEnd = -1.0f;

  // ---- Zones, abilities and support
public:
  // What the placing modes ask of the game and the match around them; unset
  // entries do nothing and read as "nothing there".
  struct ZoneServices
  {
    bool (*myIsMultiplayer)() = nullptr;
    bool (*myIsInDeploymentZone)(const float (&aPoint)[3]) = nullptr;
    // Stores the drop zone for the player's team and slot and sends it to the game.
    void (*mySetDropZone)(const float (&aPoint)[3]) = nullptr;
    void (*mySetLandingZone)(const float (&aPoint)[3]) = nullptr;
    // The terrain's deployment mask: shown or hidden, its intensity, the palette
    // entries 1 to 9 (null: unchanged) and the highlighted cell (null: none).
    void (*myShowDeploymentMask)(bool aShownFlag, float anIntensity, const uint32_t* aPalette,
                                 const float* aCell) = nullptr;
    void (*myCloseMegaMapDropZoneMode)(bool aDropZoneSetFlag) = nullptr;
    // The definition of the support weapon of an id; false without one.
    bool (*myGetSupportWeapon)(int anId, SYP_SupportWeaponTraits& anOut) = nullptr;
    bool (*myIsTacticalAidBlocked)() = nullptr;
    // Previews the marker; writes the second point.
    void (*myPreviewSupportMarker)(const SYP_SupportPlacement& aPlacement, const float (&aTarget)[3],
                                   float (&aSecondPoint)[3]) = nullptr;
    void (*myFireSupportWeapon)(const float (&aFirst)[3], const float (&aSecond)[3]) = nullptr;
    void (*myDeactivatePage)(const char* aName) = nullptr;
    // The destroyable prop the last pick found, when it is a bridge in its
    // destroyed state: its position (and it is shown highlighted).
    bool (*myGetPickedDestroyedBridge)(float (&aPositionOut)[3]) = nullptr;
    // A building's position; false when there is none of the id.
    bool (*myGetBuildingPosition)(uint32_t anId, float (&aPositionOut)[3]) = nullptr;
  };
  static ZoneServices ourZoneServices;

  // What the ability modes ask of the selection and the world; unset entries
  // answer "none".
  struct AbilityServices
  {
    // The ability at the index of the first selected squad of the
    // selection's current type that has one.
    bool (*myGetAbility)(int anIndex, SYP_AbilityTraits& anOut) = nullptr;
    bool (*myIsInRange)(int anIndex, const float (&aPoint)[3]) = nullptr;
    bool (*myIsValidGround)(int anIndex, const float (&aPoint)[3]) = nullptr;
    // The unit the unit container's ray pick finds with the type filter, -1 none.
    int (*myPickContainerUnit)(int aTypeFilter) = nullptr;
    // The building table's ray pick; false for none.
    bool (*myPickBuilding)(uint32_t& anId) = nullptr;
    // A building: position, whether it has an owner, and its side.
    bool (*myGetBuilding)(uint32_t anId, float (&aPosition)[3], bool& anOwnedFlag, bool& aLocalTeamFlag) = nullptr;
    // The destroyable prop the last pick found: its position.
    bool (*myGetPickedProp)(float (&aPosition)[3]) = nullptr;
    // The ability's positive or negative marker model at a point.
    void (*myShowMarker)(int anIndex, bool aPositiveFlag, const float (&aPoint)[3]) = nullptr;
    // The target pulses (kind 0 unit, 1 building, 2 prop).
    void (*myHighlightTarget)(int aKind, uint32_t anId) = nullptr;
    // Units within the radius, buildings with health within twice the radius
    // whose shape meets it.
    void (*myHighlightAround)(const float (&aPoint)[3], float aRadius, bool aUnitsFlag, bool aBuildingsFlag) = nullptr;
    // The selection uses the ability: at once, on a unit, a building, the
    // picked prop, at a point.
    void (*myUse)(uint32_t anId, int anIndex) = nullptr;
    void (*myUseOnUnit)(uint32_t anId, int aUnit) = nullptr;
    void (*myUseOnBuilding)(uint32_t anId, uint32_t aBuilding) = nullptr;
    void (*myUseOnProp)(uint32_t anId) = nullptr;
    void (*myUseAtPosition)(uint32_t anId, const float (&aPoint)[3]) = nullptr;
  };
  static AbilityServices ourAbilityServices;
  struct AbilityInput
  {
    bool myRightPressFlag = false;
    bool myLeftReleaseFlag = false;
  };
  enum AbilityTargetKind
  {
    ABILITY_TARGET_NONE = 0,
    ABILITY_TARGET_UNIT,
    ABILITY_TARGET_BUILDING,
    ABILITY_TARGET_PROP,
    ABILITY_TARGET_GROUND,
  };
  // Modes 17 and 18: the selection's first or second ability aimed at a unit,
  // a building, a prop or the ground under the cursor and used on the left
  // release. The kind of target found this frame.
  void UpdateAbility(int anIndex);
  void UpdateFirstAbility() { UpdateAbility(0); }
  void UpdateSecondAbility() { UpdateAbility(1); }
  AbilityTargetKind RunAbility(int anIndex, const AbilityInput& anInput);

  // Enters the drop-zone, landing-zone and support-weapon steps in ourSteps.
  static void RegisterZoneSteps();
  void UpdateSetDropZone();
  void UpdateSetLandingZone();
  void UpdateSupportWeapon();
  const SYP_DropZoneMode& GetDropZoneMode() const { return myDropZoneMode; }
  const SYP_SupportPlacement& GetSupportPlacement() const { return mySupportPlacement; }

  // ---- Force attack, repair, place request and explicit point
public:
  // One frame of a mode as its step sees it.
  struct ModeInput
  {
    int myPickFlags = 0;
    bool myLeftPressFlag = false;
    bool myRightPressFlag = false;
    // "ATTACK" held: force attack stays on after an order.
    bool myPersistentFlag = false;
  };
  enum ModeResult
  {
    STEP_NONE = 0,
    STEP_ATTACK_UNITS = 1,
    STEP_ATTACK_BUILDING = 2,
    STEP_ATTACK_GROUND = 3,
    STEP_REPAIR = 4,
    STEP_EXPLICIT_POINT = 5,
    STEP_CANCELLED = 6
  };
  static constexpr float FORCE_ATTACK_UNIT_RADIUS = 5.0f;
  static constexpr float FORCE_ATTACK_CIRCLE_SHRINK = 0.5f;
  void UpdateForceAttack();
  ModeResult RunForceAttack(const ModeInput& anInput);
  void UpdateRepair();
  ModeResult RunRepair(const ModeInput& anInput);
  void UpdatePlaceRequest();
  void UpdateExplicitPoint();
  ModeResult RunExplicitPoint(const ModeInput& anInput);
  // The force-attack circle of this frame (or its fade).
  bool IsCircleShown() const { return myCircleShownFlag; }
  float GetCircleRadius() const { return myCircleRadius; }
  float GetCircleFadeRemaining() const { return myCircleFadeRemaining; }
  const float* GetCircleCentre() const { return myCircleCentre; }
  bool IsForceAttackOn() const { return myForceAttackFlag; }

  // Adds the own units of the unit's type around it to the friendly targets
  // and shows the group-select marker (not for special units); the count
  // added. The caller passes only units of the local player.
  static constexpr uint32_t GROUP_SELECT_MARKER_COLOR = 0xFF00FF00u;
  int SelectSameTypeAround(int aUnit);
  // The group-select marker at a point, scaled, coloured, in its "STND"
  // state, shown and faded out over the time.
  void ShowGroupSelectMarker(const float (&aPoint)[3], float aScale, uint32_t aColor, float aFadeTime);

  // The enter order for the building under the cursor.
  static bool IsEnterBuildingUsable(const EnterBuilding& aBuilding);
  // A hostile building without a visible resident stays the enter building.
  static bool KeepsEnterBuilding(const EnterBuilding& aBuilding);
  struct EnterInput
  {
    bool myRightPressFlag = false;
    bool myRightHeldFlag = false;
  };
  bool IssueEnterOrder();
  bool RunEnterOrder(const EnterInput& anInput);
  static constexpr uint32_t NO_ENTER_BUILDING = 0xFFFFFFFFu;
  uint32_t GetEnterBuildingId() const { return myEnterBuildingId; }
  void SetEnterBlocked(bool aFlag) { myEnterBlockedFlag = aFlag; }

  // ---- Own and allied units under the cursor
  // What the unit rules ask of the player's units, squads, buildings and
  // camera; unset entries find nothing and do nothing.
  struct OwnTargetServices
  {
    // A container unit of the local player with passengers aboard.
    bool (*myIsOwnLoadedContainer)(int aUnit) = nullptr;
    // Asks the game to unload the container.
    void (*myUnloadContainer)(int aUnit, bool aQueueFlag) = nullptr;
    // Exactly one squad is selected and it holds the unit.
    bool (*myIsInOnlySelectedSquad)(int aUnit) = nullptr;
    int (*myGetSelectedSquadCount)() = nullptr;
    // What the selected squad of an index can do with the unit (TARGET_*).
    int (*mySquadActionOn)(int aSelectedSquad, int aUnit) = nullptr;
    void (*myRepair)(const uint16_t* someUnits, int aCount, bool aQueueFlag) = nullptr;
    // Loads the unit into the first selected container unit with room; false
    // when none took it. The offer goes to the others with room in turn.
    bool (*myLoadIntoContainer)(int aUnit) = nullptr;
    void (*myOfferToContainers)(int aUnit) = nullptr;
    // The leader of the selected squad of an index boards the unit.
    void (*myBoard)(int aSelectedSquad, int aUnit) = nullptr;
    // The squared ground-plane distance from a point to a building.
    float (*myBuildingDistanceSquared)(uint32_t anId, const float (&aPoint)[3]) = nullptr;
    // Leaving a building: the exit point on the navigation mesh (at the
    // terrain height) and the squads of the local player allowed out.
    bool (*myGetExitPoint)(const SYP_Building* aBuilding, float (&anOut)[3]) = nullptr;
    int (*myGetExitSquads)(const SYP_Building* aBuilding, int* anOut, int aMaximum) = nullptr;
    // Empties the unit selection and selects the squad.
    void (*mySelectSquadAlone)(int aSquad) = nullptr;
    // The camera points at the unit (the player's focus flag set), or moves
    // over a time to the unit or to the building it sits in.
    void (*myFocusCameraOn)(int aUnit) = nullptr;
    void (*myMoveCameraTo)(int aUnit, float aDuration) = nullptr;
    // Selected buildings: the first belongs to the local player; their attack
    // preview against a unit (as the selection's); every selected building
    // attacks the units or a building.
    bool (*myIsFirstSelectedBuildingOwn)() = nullptr;
    int (*myGetBuildingsAttackPreview)(int aUnit) = nullptr;
    void (*myBuildingsAttackUnits)(const uint16_t* someUnits, int aCount) = nullptr;
    void (*myBuildingsAttackBuilding)(uint32_t anId) = nullptr;
  };
  static OwnTargetServices ourOwnTargetServices;
  enum
  {
    TARGET_NONE = 0,
    TARGET_REPAIR = 1,
    TARGET_LOAD = 2,
    TARGET_BOARD = 3,
  };
  static constexpr float CAMERA_FOCUS_MOVE_TIME = 1.5f;
  // The unit rules for an own or allied unit; true when they gave an order
  // or a cursor of their own.
  bool HandleOwnUnitTarget(int somePickFlags);
  bool RunOwnUnitTarget(int somePickFlags, bool aRightPressFlag);
  // Orders the local player's squads out of the building; true when one went.
  bool HandleBuildingTarget(const SYP_Building* aBuilding);
  // The hover rules while only buildings are selected, for a unit and for a
  // building under the cursor; true when they set the cursor.
  bool RunSelectedBuildingsOnUnit(const HoverUnit& aUnit, int aUnitIndex, bool aRightPressFlag);
  bool RunSelectedBuildingsOnBuilding(uint32_t aBuilding, bool aRightPressFlag);
  // Only buildings selected, a right press on the ground: the own squads
  // inside them are selected and walk there; the buildings are deselected.
  void OrderSquadsOutOfSelectedBuildings(bool aQueueFlag);
  CameraFocus CameraFocusClick(int aUnit);
  CameraFocus RunCameraFocusClick(int aUnit, bool aRightPressFlag, float aNow);

  // The drags of the right button, every frame of the hover step: a held
  // drag past its start time previews (a moved attack drag draws its red
  // line), the release sends the order.
  struct DragInput
  {
    bool myRightHeldFlag = false;
    bool myRightReleasedFlag = false;
    float myNow = 0.0f;
  };
  static constexpr uint32_t ATTACK_DRAG_LINE_COLOR = 0xFFFF0000u;
  OrderSent RunDragSteps(const DragInput& anInput);
  bool IsDragged() const { return myDraggedFlag; }
  const float* GetDragFacing() const { return myDragFacing; }

  // The box step: at the left release selects the buildings under the
  // cursor in place of the units; true when it selected any.
  bool UpdateSelectionBox();
  bool RunSelectionBoxStep(bool aLeftHeldFlag, bool aLeftReleasedFlag);
  int GetSelectedBuildingCount() const { return mySelectedBuildings.Count(); }
  SYP_Building* GetSelectedBuilding(int anIndex) const { return mySelectedBuildings[anIndex]; }

  // ---- The end of a selection box or click
  // A unit as the finished box sees it.
  struct BoxUnit
  {
    bool myVisibleFlag = false;
    bool myHiddenByTerrainFlag = false;
    bool mySelectableFlag = false;
    bool myLocalPlayerFlag = false;
    bool myLocalTeamFlag = false;
    // Role type "STATIONARY", unit category "INFANTRY".
    bool myStationaryFlag = false;
    bool myInfantryFlag = false;
    bool myInClosedContainerFlag = false;
    int mySquad = -1;
    // The leader of its squad belongs to the local player.
    bool mySquadLocalFlag = false;
  };
  // What the finished box asks of the unit container, the selection, the
  // building table and the game; unset entries find nothing and do nothing.
  struct BoxServices
  {
    bool (*myGetBoxUnit)(int aUnit, BoxUnit& anOut) = nullptr;
    // The local player's units inside a normalised screen box; the count written.
    int (*myGetOwnUnitsInBox)(const float (&aRect)[4], uint16_t* anOut, int aMaximum) = nullptr;
    // The units of the mega map's icons whose rectangles hold the box or lie inside it.
    int (*myGetMegaMapUnitsInBox)(const float (&aRect)[4], uint16_t* anOut, int aMaximum) = nullptr;
    int (*myGetSquadUnits)(int aSquad, uint16_t* anOut, int aMaximum) = nullptr;
    int (*myGetSelectedSquadCount)() = nullptr;
    // The leading unit of the first selected squad; -1 without one.
    int (*myGetFirstSelectedLeader)() = nullptr;
    void (*myAddSquad)(int aSquad) = nullptr;
    void (*myRemoveSquad)(int aSquad) = nullptr;
    // Adds another player's squad to the selection, to be viewed.
    void (*mySelectSquadForViewing)(int aSquad) = nullptr;
    // Tells the selection observers; false when they report no change.
    bool (*myTellObserversChanged)() = nullptr;
    // The building the last picked unit sits in.
    bool (*myGetLastPickedBuilding)(uint32_t& anId) = nullptr;
    int (*myGetOwnBuildingsInBox)(const float (&aRect)[4], uint32_t* anOut, int aMaximum) = nullptr;
    void (*myNotifyPlayerAction)(int anAction) = nullptr;
    // The HUD controller: the team page opened for viewed squads, and its
    // stored-selection index cleared when the selection matches none.
    void (*myOpenTeamView)() = nullptr;
    void (*myMatchStoredSelections)() = nullptr;
  };
  static BoxServices ourBoxServices;

  enum
  {
    SELECT_REPLACE = 0,
    SELECT_ADD = 1,
    SELECT_REMOVE = 2,
    SELECT_ADD_KEEP = 3,
  };
  // One frame of the finished box as its step sees it.
  struct BoxInput
  {
    bool myLeftHeldFlag = false;
    bool myLeftReleasedFlag = false;
    float myCursor[2] = {0.0f, 0.0f};
    bool myAddFlag = false;
    bool mySameTypeFlag = false;
    float myHoldTime = 0.0f;
    float myNow = 0.0f;
  };
  enum BoxResult
  {
    BOX_WAITING = 0,
    BOX_ABORTED = 1,
    BOX_VIEWED = 2,
    BOX_UNCHANGED = 3,
    BOX_DONE = 4,
    BOX_BUILDINGS = 5,
  };
  // The step while the box runs: the current corner follows the cursor,
  // then the building step.
  void UpdateBoxStep();
  void FinishSelectionBox();
  BoxResult RunFinishSelectionBox(const BoxInput& anInput);
  // Starts a box at a normalised cursor position (the left press of the idle step).
  void StartSelectionBox(float anX, float aY);
  const float* GetBoxRect() const { return myBoxRect; }

private:
  void SetBoxCorner(float anX, float aY);
  void EndBox(bool aReplaceFlag);
  void AddBoxCandidate(int aUnit, const BoxUnit& aUnitInfo);
  bool PassesBoxFilter(const BoxUnit& aUnit) const;
  void SelectFriendlySquads(int aMode, bool aStationaryFlag);

private:
  uint32_t myEnterBuildingId = NO_ENTER_BUILDING;
  bool myEnterBlockedFlag = false;
  ModeInput ReadModeInput(int somePickFlags) const;
  // The unit under the cursor when it is visible and not hidden by the terrain.
  bool GetVisibleHoverUnit(HoverUnit& anOut) const;

private:
  void SetCursorByName(const char* aShape, bool aTintedFlag);

  SYP_DropZoneMode myDropZoneMode;
  SYP_SupportPlacement mySupportPlacement;
  SYP_SupportWeaponTraits mySupportWeapon;
};

