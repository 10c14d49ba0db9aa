// What the local player commands: the selected squads, the ten stored
// selections (control groups), the current unit type inside a mixed
// selection and the HUD handlers that redraw when the selection changes.
// Lists hold squad ids, never pointers: each squad is looked up in the local
// squad container when needed, and an id whose squad has gone reads as no
// squad. The stored selections go into save games; the current one does not.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "syp_unitformation.h"
#include "zavp_feedbackmarkercontainer.h"

#include <memory>

#include <cstdint>

class KR_SurfaceInstance;
class SYCO_UnitType;
class SYP_Building;
class ZAVP_GameObject_Static;
class SYP_PredefinedSquad;
class SYP_Unit;
class KG_GuiDrawer;
class SYCO_Map;
class ZAVP_UnitFeedbackManager;
class Zek;

class SYP_UnitSelection;
SYCO_DECLARE_PERSISTENT(SYP_UnitSelection)

class SYP_UnitSelection : public SYCO_Persistent<SYP_UnitSelection>
{
public:
  enum
  {
    MAX_SQUADS = 16,
    MAX_PRIMARY = 3,
    NUM_STORED_SELECTIONS = 10,
    NUM_RECENT = 3,
  };

  // A HUD handler that redraws when the selection changes.
  class Observer
  {
  public:
    virtual ~Observer() {}
    // True when handled.
    virtual bool SelectionChanged() = 0;
  };

  // A list of squads: the current selection and every stored one.
  class Selection
  {
  public:
    // Walks the squad ids in order.
    class Iterator
    {
    public:
      Iterator() : mySelection(nullptr), myIndex(0) {}
      explicit Iterator(Selection& aSelection) : mySelection(&aSelection), myIndex(0) {}
      void First() { myIndex = 0; }
      void Next() { ++myIndex; }
      bool AtEnd() const;
      SYP_PredefinedSquad* GetSquad() const;
      // Keeps the order of the others; the iterator then stands on the next.
      void RemoveCurrent();

    private:
      Selection* mySelection;
      uint16_t myIndex;
    };

    Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    int Count() const { return mySquadIds.Count(); }
    // Null at or past the end, and for an id whose squad has gone.
    SYP_PredefinedSquad* GetSquad(int anIndex) const;
    int GetSquadId(int anIndex) const { return mySquadIds[anIndex]; }
    const KC_GrowingArray<int>& GetSquadIds() const { return mySquadIds; }
    // Past the 16th squad nothing is listed, yet the refresh is done.
    void Add(SYP_PredefinedSquad* aSquad, bool aRefreshFlag);
    void Remove(SYP_PredefinedSquad* aSquad, bool aRefreshFlag);
    void Clear();
    bool ContainsSquad(const SYP_PredefinedSquad* aSquad) const;
    bool ContainsUnit(const SYP_Unit& aUnit) const;
    // Takes the unit out of every listed squad; squads left empty leave the
    // list.
    void RemoveUnit(const SYP_Unit& aUnit);
    // Brings back the previous distinct content.
    void RestorePrevious();
    SYP_PredefinedSquad* GetPrimarySquad(int anIndex) const;
    int GetPrimaryCount() const { return myPrimary.Count(); }
    SYP_PredefinedSquad* GetLargestSquad() const;
    KC_Vector3f GetCentroid() const;
    bool AreAllInfantry() const;
    bool AreAllInside(const SYP_Unit& aCarrier) const;
    int FindSquadOfRole(int aRole) const;
    SYP_Unit* GetFirstBridgeLayer() const;
    // Recent 0 is now, recent 1 the last content that differed from it,
    // recent 2 the one before.
    const KC_GrowingArray<int>& GetRecent(int anIndex) const { return *myRecentOrder[anIndex]; }
    // Removes the first entry of the id keeping the order; false when absent.
    bool RemoveSquadId(int aSquadId);

  private:
    friend class SYP_UnitSelection;
    void Refresh();

    KC_GrowingArray<int> mySquadIds;
    KC_GrowingArray<int> myPrimary;
    KC_GrowingArray<int> myRecent[NUM_RECENT];
    KC_GrowingArray<int>* myRecentOrder[NUM_RECENT];
    float myLastRefreshTime;
  };

  struct StoredSelection
  {
    StoredSelection() : myFormation(SYP_UnitFormation::FORMATION_CURRENT) {}
    Selection mySelection;
    int myFormation;
  };

  // Null when Init fails.
  static SYP_UnitSelection* Create(const Zek& aPlayerData);
  // A key of 0 takes the next free one; a save being loaded restores the
  // stored selections of the instance of that key.
  explicit SYP_UnitSelection(uint32_t aKey = 0);
  ~SYP_UnitSelection() override;
  // Reads the order-marker settings from the player data; false when a
  // required record is missing.
  bool Init(const Zek& aPlayerData);

  // ---- The selection ---------------------------------------------------------------------------
  Selection& GetSelection() { return mySelection; }
  const Selection& GetSelection() const { return mySelection; }
  Selection::Iterator& GetIterator() { return mySelectionIterator; }
  SYCO_UnitType* GetCurrentType() const { return myCurrentType; }
  int GetFormationType() const { return myUnitFormation.GetFormationType(); }
  void SetFormationType(int aType) { myUnitFormation.SetFormationType(aType); }
  SYP_UnitFormation& GetUnitFormation() { return myUnitFormation; }
  StoredSelection& GetStoredSelection(int anIndex) { return myStoredSelections[anIndex]; }
  Selection& GetArrivedSquads() { return myArrivedSquads; }
  SYP_Unit* GetFirstSelectedUnit() const;

  bool SelectSquad(SYP_PredefinedSquad* aSquad, bool aSelectBuildingFlag, bool aFeedbackFlag);
  void ToggleSquad(SYP_PredefinedSquad* aSquad);
  void RemoveSquad(SYP_PredefinedSquad* aSquad);
  bool KeepOnlyType(const SYP_PredefinedSquad& aSquad);
  bool RemoveType(const SYP_PredefinedSquad& aSquad);
  void ClearSelection(bool aResetTypeFlag);
  void SquadRemoved(const SYP_PredefinedSquad& aSquad);
  void UnitRemoved(const SYP_Unit& aUnit);
  void RemoveUnitIdFromSquads(int aUnitId);
  void SetArrivedSquads(const KC_GrowingArray<int>& someUnitIds);
  void SelectArrivedSquads();
  void SetCurrentTypeIfNone(const SYP_PredefinedSquad* aSquad);
  void ValidateCurrentType();
  void NextCurrentType();
  void CycleCurrentType(bool aForwardFlag);
  void RestorePreviousSelection();
  // Storing group n: the stored selection holds the selected squads.
  void StoreSelection(int anIndex);
  // Recalling group n (unless added to the current selection).
  void RecallSelection(int anIndex);

  // Matches the squad's units to the positions (translating the units'
  // centroid onto the positions' centroid): someResult[p] is the member
  // index that position p gets, -1 for a position left over. Sized to the
  // call, whatever the number of units.
  static void AssignUnitsToPositions(const SYP_PredefinedSquad& aSquad, const SYP_OrderPositionList& somePositions,
                                     KC_GrowingArray<int>& someResult);
  // The same for any list of units: someResult[p] indexes someUnits.
  static void AssignUnitsToPositions(const KC_GrowingArray<SYP_Unit*>& someUnits,
                                     const SYP_OrderPositionList& somePositions, KC_GrowingArray<int>& someResult);

  // ---- Observers -------------------------------------------------------------------------------
  void AddObserver(Observer* anObserver);
  void RemoveObserver(Observer* anObserver);
  // In registration order; the first that answers false stops the round
  // (logged) and the answer is false.
  bool UpdateObservers();

  // ---- Queries on the selection ----------------------------------------------------------------
  bool IsMixed() const;
  bool HasForeignUnits() const;
  bool AreAllResidents() const;
  bool AreAllOfKind(int aKind) const;
  int GetMaxQueuedOrders() const;
  // The scatter the selection's primary weapons would have at the target:
  // angles and distances averaged per squad, then over the squads with
  // weapons; tan(angle) x distance / (max(aScale, 1) x pi); 0 without weapons.
  float GetDeviationEstimate(const KC_Vector3f& aTarget, float aScale) const;
  float GetSlowestSpeed() const;
  KC_Vector3f GetCentroid() const { return mySelection.GetCentroid(); }
  SYP_Unit* GetSingleContainerUnit() const;
  // One squad of one unit with a direct-fire mode: a fortification gun of
  // the script player whose zone is the local player's team's, and the
  // local player does not watch as a spectator.
  bool CanTakeDirectControl() const;
  // Over the members' primary weapons: the largest maximum range (0 without
  // weapons), and the smallest range of a current firing mode (10000
  // without). Both carry the weather's range factor.
  float GetMaxWeaponRange() const;
  float GetShortestModeRange() const;
  // For every path type among the members: off that type's blocking mesh
  // and on its walkable mesh. True without a navigation mesh.
  bool IsPositionPassable(const KC_Vector3f& aPosition) const;
  // Some member's current primary weapon is a ballistic one; with a
  // position: and has it within range on the ground.
  bool HasBallisticWeapon() const;
  bool HasBallisticWeaponInRange(const KC_Vector3f& aPosition) const;
  // Some member's primary weapon can target the unit and has it within
  // range on the ground.
  bool CanHit(const SYP_Unit& aUnit) const;
  // Whether all members share one fire behaviour, which goes to
  // anOutBehaviour. Without a selection: the local player's residents of
  // the building selected in the HUD, false when there are none.
  bool HaveSameFireBehaviour(int& anOutBehaviour) const;

  // ---- Orders to the selection (syp_unitselection_orders.cpp) --------------------------------------
  // Plans every squad's and every unit's order positions: the squads are laid
  // out with aType and aResolveFlag, their units with aResolveFlag and the
  // snapping values; a direction point within one unit of the target takes
  // the direction from the selection's centre and no heading (100).
  bool PlanFormationMove(const KC_Vector3f& aTarget, const KC_Vector3f& aDirectionPoint, int aType, bool aResolveFlag,
                         float aSpacing, bool aNoSnapFlag, bool aSnapWantedFlag, float aSnapRadius);
  // Sends the planned positions, one sub-group order at a time.
  void Move(bool anIndividuallyFlag, int anArg, float aSpeed, const KC_Vector3f& aTarget);
  void AttackUnits(const KC_GrowingArray<uint16_t>& someTargetIds, bool anIndividuallyFlag, int anArg);
  void AttackGround(const KC_Vector3f& aPosition, int aFlag, float aRadius);
  void Follow(const SYP_Unit& aUnit);
  bool EnterContainer(const SYP_Unit& aUnit, const SYP_Unit& aContainer, int aFlag);
  bool LoadIntoContainer(const SYP_Unit& aUnit, const SYP_Unit& aContainer, int aFlag);
  // Repairer i takes target i modulo the number of targets.
  void Repair(const KC_GrowingArray<int>& someTargetIds, int aFlag);
  void LayBridge(float anX, float aY, float aZ, int aValue, int aSecondValue);
  // Every squad stops; the answer is the last squad's (true when empty).
  bool Stop();
  // Without a selection the residents of the building selected in the HUD
  // that the local player owns get the behaviour, each squad once.
  bool SetFireBehaviour(int aBehaviour);
  void AttackBuilding(const SYP_Building& aBuilding, int anArg, int aSecondArg);
  // True when one squad was sent in.
  bool EnterBuilding(const SYP_Building& aBuilding, int aFlag);
  // The selected squad of the unit goes in, when the unit may enter.
  bool OrderSquadOfUnitIntoBuilding(const SYP_Unit& aUnit, const SYP_Building& aBuilding, int aFlag);
  // somePaths: one list of points per member of the largest squad (aCount
  // lists); every squad walks them.
  void FollowPaths(const KC_GrowingArray<KC_Vector3f>* somePaths, int aCount, int aSpeed, int aKeepQueueFlag,
                   int aThirdValue, int aFourthValue);
  // What the cursor shows over an enemy: 3 no weapon can (or nothing is
  // selected, or the unit still blinks in), 0 out of range, 1 in range.
  int AttackCursorState(const SYP_Unit& aUnit) const;
  // Over the ground: 0 out of range, 1 may fire there, 3 may not.
  int AttackGroundCursorState(float anX, float aZ) const;
  void KillSelectedUnits();
  void RemoveSelectedUnits();
  void RequestSelectedUnitsUpdate();
  void RequestSelectedUnits();
  // Special abilities by ability id; the squads of the current type unless
  // anAllTypesFlag. The targeted forms choose one squad with
  // aBestSquadOnlyFlag.
  void UseAbility(uint32_t anAbilityId, bool anAllTypesFlag);
  void UseAbilityOnUnit(uint32_t anAbilityId, const SYP_Unit& aTarget, bool aBestSquadOnlyFlag, bool anAllTypesFlag);
  // A prop of the map (by its object id) and a building (by its building id).
  void UseAbilityOnProp(uint32_t anAbilityId, const ZAVP_GameObject_Static& aProp, bool aBestSquadOnlyFlag,
                        bool anAllTypesFlag);
  void UseAbilityOnBuilding(uint32_t anAbilityId, const SYP_Building& aBuilding, bool aBestSquadOnlyFlag,
                            bool anAllTypesFlag);
  void UseAbilityAtPosition(uint32_t anAbilityId, const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector,
                            bool aBestSquadOnlyFlag, bool anAllTypesFlag);
  void CancelAbility(uint32_t anAbilityId, bool anAllTypesFlag);
  // Order markers.
  void ShowMoveMarker(const KC_Vector3f& aPosition);
  void ShowDeniedMarker(const KC_Vector3f& aPosition);
  void ShowHeadingMarker(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  void ShowPickUpMarker(const KC_Vector3f& aPosition);
  void ShowOrderPositions();
  void ShowAllOrderPositions();
  void ShowSnappedOrderPositions();
  void ShowQueuedOrders();
  void ShowOrderDenied();
  void ClearMoveMarkers();
  void ClearSnappedMarkers();
  // Whether a position lies in one of the local player's command points;
  // the player installs its command-point container's test, null: none.
  typedef bool (*CommandPointTest)(const KC_Vector3f& aPosition);
  static CommandPointTest ourIsAtCommandPoint;
  // The order markers (made on first use) and the unit voices the orders play.
  ZAVP_FeedbackMarkerContainer& GetFeedbackMarkers();
  void SetUnitFeedback(ZAVP_UnitFeedbackManager* aFeedback) { myUnitFeedback = aFeedback; }
  ZAVP_UnitFeedbackManager* GetUnitFeedback() const { return myUnitFeedback; }
  // The heading the last plan gave its single-unit squads.
  float GetPlannedHeading() const { return myPlannedHeading; }

  // ---- Overlays (syp_unitselection_overlays.cpp) --------------------------------------------------
  // What the overlays ask of the 3D view: a world point's screen position
  // (fractions, false off the screen) and depth, the camera's position and
  // field of view (radians), and the ground-following line of the outlines.
  struct OverlayHooks
  {
    bool (*myProject)(const KC_Vector3f& aPosition, float& anX, float& aY, float& aDepth);
    bool (*myCameraPosition)(KC_Vector3f& anOut);
    float (*myFieldOfView)();
    // A line along the ground, textured with the outline surface when there
    // is one (null: none).
    void (*myGroundLine)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColor,
                         KR_SurfaceInstance* aSurface);
    // The 3D world's marker primitives: a ring on the ground, and an
    // oriented box drawn on the ground (aGroundFlag, with a thickness) or
    // raised.
    void (*myRing)(const KC_Vector3f& aCentre, float aSize, float aWidth, int aSegments, uint32_t aColor);
    void (*myBox)(const KC_Vector3f& anXAxis, const KC_Vector3f& aYAxis, const KC_Vector3f& aZAxis,
                  const KC_Vector3f& aBase, const KC_Vector3f& someHalfExtents, float aThickness, bool aGroundFlag,
                  uint32_t aColor);
  };
  static OverlayHooks ourOverlayHooks;
  // The terrain the health bars' sight test uses; null: the map's instance.
  static const SYCO_Map* ourOverlayMap;
  // The console's "HealthBarWidth" and "HealthBarHeight", screen fractions.
  static float ourHealthBarWidth;
  static float ourHealthBarHeight;
  // A size (at least one pixel) or a position snapped to the drawer's pixels
  // across (aVerticalFlag clear) or down; 0 without a drawer.
  static float SnapToPixels(const KG_GuiDrawer* aDrawer, float aValue, bool aSizeFlag, bool aVerticalFlag);
  // One loose end of an outline: a visible circle point next to a hidden
  // stretch, and the member it belongs to.
  struct OutlineEnd
  {
    KC_Vector3f myPoint;
    int myMember;
  };
  struct OutlineLine
  {
    KC_Vector3f myFrom;
    KC_Vector3f myTo;
  };
  // The merged outline of an infantry squad: the visible arcs of the
  // members' circles and the joins of their loose ends.
  void BuildSquadOutline(const SYP_PredefinedSquad& aSquad, KC_GrowingArray<OutlineLine>& someSegments,
                         KC_GrowingArray<OutlineEnd>& someEnds, KC_GrowingArray<OutlineLine>& someJoins) const;
  void DrawSquadOutline(const SYP_PredefinedSquad& aSquad);
  void DrawSelectionOutlines();
  // A ring under an infantry unit, a box around any other; true when drawn.
  bool DrawSelectionMarker(uint32_t aColor, const SYP_Unit& aUnit);
  void DrawSelectionMarkers(uint32_t aColor);
  void DrawSelectionMarkersInOwnColours();
  // True when a bar was queued.
  bool DrawHealthBar(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab, SYP_Unit& aUnit,
                     const KC_Vector3f* aSquadAnchor);
  void DrawSelectionHealthBars(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab, SYP_Unit* aHovered);
  // The bar of every visible unit whose lifted centre is on the screen.
  void DrawAllHealthBars(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab);
  // The bars of the local player's team, infantry at their squad's centre.
  void DrawTeamHealthBars(KG_GuiDrawer* aDrawer, int aFillPrefab, int aBackPrefab);
  // Whether the terrain hides the point from the camera.
  static bool IsHiddenByTerrain(const KC_Vector3f& aPoint);
  // A request icon of a team mate over the unit; while hovered its text
  // shows a hundred characters a second.
  struct RequestIcon
  {
    int myKind;
    int myRequestId;
    uint8_t myPlayerSlot;
    bool myAcceptedFlag;
    int myBitmap;
    float myScale;
    const char* myText;
    // The unit the request names.
    int myUnitId = -1;
    // The support weapon a support-weapon request (REQUEST_SUPPORT_WEAPON)
    // names; -1 none.
    int mySupportWeaponId = -1;
  };
  enum
  {
    REQUEST_SUPPORT_WEAPON = 12,
  };
  // What accepting a support-weapon request asks of the HUD: the combat
  // page shows its tactical aids, and the tactical-aid page starts using
  // the named support weapon. Null: no HUD.
  struct RequestHooks
  {
    void (*myShowTacticalAids)(bool aShowFlag);
    bool (*myStartUsingSupportThing)(int aSupportWeaponId);
  };
  static RequestHooks ourRequestHooks;
  bool DrawRequestIcon(KG_GuiDrawer* aDrawer, int aFontIndex, const RequestIcon& aRequest, uint32_t aColor,
                       SYP_Unit& aUnit, const KC_Vector3f& anAnchor, float aCursorX, float aCursorY,
                       bool aButtonDownFlag);
  // For every visible unit the first open (not accepted) request naming it,
  // in the unit's colour, infantry over their squad's centre; the number of
  // icons on the screen.
  int DrawRequestIcons(KG_GuiDrawer* aDrawer, int aFontIndex, const KC_GrowingArray<RequestIcon>& someRequests,
                       const SYP_Unit* aHovered, float aCursorX, float aCursorY, bool aButtonDownFlag);
  // How many characters of a hovered text show at aNow.
  int GetHoverTextLength(float aNow, int aTextLength) const;
  // The part of the request text shown by the last hovered icon.
  const KC_String& GetShownRequestText() const { return myShownRequestText; }
  float GetHoverStart() const { return myHoverStart; }
  // A bar under every visible unit whose primary weapon is reloading.
  void DrawReloadBars(KG_GuiDrawer* aDrawer, int aPrefab);
  // The scatter circle of the selection's most precise squad around the
  // target on the screen; true when drawn.
  bool DrawDeviationCircle(KG_GuiDrawer* aDrawer, const KC_Vector3f& aTarget);
  // Whether the player shows unit overlays (experience and request icons).
  static bool ourShowUnitOverlaysFlag;
  // The prefab of the unit's experience level ("myLevel_01" to "myLevel_05")
  // over the health bar; true when drawn.
  bool DrawExperienceIcon(KG_GuiDrawer* aDrawer, uint32_t aColor, const SYP_Unit& aUnit, const KC_Vector3f& anAnchor);
  // For every visible unit that is selected, hovered or the local player's;
  // infantry once per squad, by the leader, over the squad's centre.
  void DrawExperienceIcons(KG_GuiDrawer* aDrawer, const SYP_Unit* aHovered);
  // The unit's icon square over its anchor, lifted by four icon sizes: the
  // icon bitmap of its type's combined type (the unit container's icon
  // names) at its owner's big marker size for own, selected or hovered
  // units, else the generic marker bitmap ("myGenericUnitMarkerPrefab") at
  // the small size. The square is kept in the unit's screen rectangle; the
  // cursor inside it starts the shared hover, outside it ends a running one.
  // False when nothing was drawn (off screen, no bitmap).
  bool DrawUnitIcon(KG_GuiDrawer* aDrawer, uint32_t aColor, SYP_Unit& aUnit, const KC_Vector3f& anAnchor,
                    bool aHoveredFlag, float aCursorX, float aCursorY);
  // Every visible and shown unit's icon (an infantry squad's once, by its
  // leader, over the squad's centre); every unit's screen rectangle is reset
  // first. Answers how many were drawn.
  int DrawUnitIcons(KG_GuiDrawer* aDrawer, const SYP_Unit* aHovered, float aCursorX, float aCursorY);
  const KC_String& GetGenericUnitMarker() const { return myGenericUnitMarker; }
  // The passenger marker's size for the squared distance to the camera.
  static float GetPassengerMarkerSize(float aSquaredDistance);
  void DrawPassengerMarkers(KG_GuiDrawer* aDrawer, int aPrefab);
  // The square under a container unit that carries passengers; true when
  // drawn.
  bool DrawPassengerBox(KG_GuiDrawer* aDrawer, int aPrefab, const SYP_Unit& aUnit);
  // The outline settings ("mySelectionMarker"), icon settings
  // ("myVisualExperience") and the generic unit marker
  // ("myGenericUnitMarkerPrefab") of the player data.
  void ReadOverlaySettings(const Zek& aPlayerData);
  // The console's "HealthBarWidth" and "HealthBarHeight", once a console.
  static void RegisterHealthBarVariables();
  float GetIconMaxSize() const { return myIconMaxSize; }
  float GetIconOffset() const { return myIconOffset; }
  const KC_String& GetExperiencePrefab(int aLevel) const { return myExperiencePrefabs[aLevel]; }
  float GetOutlineRadiusMultiplier() const { return myOutlineRadiusMultiplier; }
  int GetOutlineSegments() const { return myOutlineSegments; }
  // The outline's surface, made from "myTexture" of "mySelectionMarker";
  // null without a texture or when it could not be made.
  KR_SurfaceInstance* GetOutlineSurface() const { return myOutlineSurface; }

  // ---- Persistence -----------------------------------------------------------------------------
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // Order-marker settings of the player data.
  const KC_String& GetOrderBuoyName() const { return myOrderBuoy; }
  const KC_String& GetOrderBuoyDirectionName() const { return myOrderBuoyDirection; }
  const KC_String& GetOrderDeniedBuoyName() const { return myOrderDeniedBuoy; }
  float GetBuoyFadeoutTime() const { return myBuoyFadeoutTime; }
  float GetBuoyHeight() const { return myBuoyHeight; }
  uint32_t GetRequestTextColor() const { return myRequestTextColor; }

  // The selection-made flag of the local player's options: set by every Add.
  static bool ourSelectionMadeFlag;

private:
  // The outline surface of that texture with the alpha template, replacing
  // the one before; a texture that does not load leaves none, logged.
  void MakeOutlineSurface(const char* aTextureName);
  void ReleaseOutlineSurface();
  static bool IsSelectableLeader(const SYP_Unit* aLeader);
  void EndRequestHover(float aNow);

  StoredSelection myStoredSelections[NUM_STORED_SELECTIONS];
  Selection mySelection;
  Selection::Iterator mySelectionIterator;
  Selection myArrivedSquads;
  KC_GrowingArray<Observer*> myObservers;
  SYP_UnitFormation myUnitFormation;
  KC_String myOrderBuoy;
  KC_String myOrderBuoyDirection;
  KC_String myOrderDeniedBuoy;
  float myBuoyFadeoutTime;
  float myBuoyHeight;
  SYCO_UnitType* myCurrentType;
  uint32_t myRequestTextColor;
  KR_SurfaceInstance* myOutlineSurface = nullptr;
  float myHoverStart;
  float myHoverEnd;
  // The orders' scratch, markers and voices.
  KC_GrowingArray<SYP_OrderPosition> myOrderTargets;
  std::unique_ptr<ZAVP_FeedbackMarkerContainer> myFeedbackMarkers;
  ZAVP_UnitFeedbackManager* myUnitFeedback = nullptr;
  float myPlannedHeading = 100.0f;
  // Overlay settings.
  float myOutlineRadiusMultiplier = 1.0f;
  int myOutlineSegments = 16;
  uint32_t myOutlineColor = 0xFF00FF00u;
  float myOutlineWidth = 0.1f;
  float myIconMaxSize = 0.0f;
  float myIconOffset = 0.0f;
  KC_String myShownRequestText;
  KC_String myExperiencePrefabs[5];
  // The icon bitmaps of the drawer they were looked up on: the nine
  // combined types, then the generic marker; -2 not looked up yet, -1 none.
  enum
  {
    NUM_TYPE_ICONS = 9,
    GENERIC_ICON = NUM_TYPE_ICONS,
  };
  int FindIconBitmap(KG_GuiDrawer& aDrawer, int aSlot, const char* aPath);
  KC_String myGenericUnitMarker;
  const KG_GuiDrawer* myIconDrawer = nullptr;
  int myIconBitmaps[NUM_TYPE_ICONS + 1] = {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
  bool myRequestWalkFlag = false;
  bool myRequestHoveredFlag = false;
};
