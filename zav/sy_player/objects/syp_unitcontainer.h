// The client's units of the match in a fixed table of 512 slots, indexed by
// the unit id the match gives each unit. The player embeds one container and
// a process-wide pointer names it, so that any client code can look a unit up
// by id. Beside creation and removal it keeps the units' spatial grid for
// radius queries, answers the mouse's picking (the unit under the cursor, the
// units in a selection rectangle) and runs the units' per-frame step.
#pragma once

#include "kc_growingarray.h"
#include "kc_list.h"
#include "kc_rect.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "km_grid.h"

#include <cstdint>
#include <map>

class KF_File;
class SYCO_Map;
class SYCO_PlayerInfo;
struct SYCO_UnitDestruction;
struct SYP_UnitDeathRecord;
class SYCO_UnitType;
class SYP_BuildingRelation;
class SYP_EffectContainer;
class SYP_PredefinedSquad;
class SYP_Unit;
class SYP_UnitRelation;
class ZAVO_CollisionObject;
class ZAVO_GameObject;
class ZAVP_AnimationTable;
class ZAVP_FenceContainer;
class ZAVP_GameObjectContainer;
class ZAVP_PropContainer;
class ZAVP_UnitFeedbackManager;

// The unit grid's view of a unit: its position and the first cell pair of
// its game object.
struct SYP_UnitGridAccess
{
  static KC_Vector3f GetPosition(SYP_Unit* const& aUnit);
  static bool IsSkipped(SYP_Unit* const&) { return false; }
  static KM_GridCell GetCell(SYP_Unit* const& aUnit);
  static void SetCell(SYP_Unit* const& aUnit, const KM_GridCell& aCell);
};

class SYP_UnitContainer
{
public:
  enum
  {
    MAX_UNITS = 512,
    GRID_CELLS = 48,
    NUM_ICONS = 9,
  };
  // Kinds of the collision query: a line of fire is blocked by every unit
  // in the way, friend or foe.
  enum
  {
    QUERY_LINE_OF_FIRE = 2,
  };
  // The part of the world beyond the units (ground, buildings, props) that a
  // collision query also asks; installed by the client world, null without.
  typedef bool (*WorldLineTest)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aKind,
                                const ZAVO_GameObject* anIgnored);
  static WorldLineTest ourWorldLineTest;
  static constexpr float GRID_MINIMUM = -270.0f;
  static constexpr float GRID_MAXIMUM = 1806.0f;
  static constexpr float GRID_CELL_SIZE = (GRID_MAXIMUM - GRID_MINIMUM) / (GRID_CELLS - 1);
  // The spawn source of units that appear while time is frozen and still move.
  static constexpr int SPAWN_SOURCE_UNFROZEN = 4;

  typedef KM_Grid<SYP_Unit*, KC_AssertPolicy, SYP_UnitGridAccess> UnitGrid;

  // Walks the units in id order.
  class Iterator : public KC_Iterator<SYP_Unit*>
  {
  public:
    explicit Iterator(const SYP_UnitContainer& aContainer) : myContainer(aContainer), myId(0), myVisited(0) {}
    bool First() override;
    bool IsDone() override;
    SYP_Unit* CurrentItem() override;
    bool Next() override;
    void SetCurrentItem(SYP_Unit*) override {}

  private:
    const SYP_UnitContainer& myContainer;
    uint16_t myId;
    uint16_t myVisited;
  };

  // The creation values of the unit-create event.
  struct Creation
  {
    uint32_t myPersistenceKey;
    ZAVP_UnitFeedbackManager* myUnitFeedback;
    SYCO_PlayerInfo* myOwner;
    int myTeam;
    uint16_t myUnitId;
    SYCO_UnitType* myUnitType;
    KC_Vector3f myPosition;
    float myHeading;
    int myHealth;
    int myFireBehaviour;
    float myExperience;
    ZAVP_PropContainer* myPropContainer;
    int mySquadId;
    int myFortificationId;
    uint8_t myDirectFirePlayerSlot;
    bool myIsReplacementFlag;
    int mySpawnSource;
  };

  // The hooks of the layers above: the 3D world's projection of a unit's
  // selection radius (the projected point and half its projected size; false
  // off the screen); the current selection's attack cursor over a unit (3:
  // no attack; without the hook the selection holds no squad); whether the
  // in-world UI marks the unit; whether the unit belongs to a squad of the
  // local player's selection (false without the hook).
  struct Hooks
  {
    bool (*myProject)(const KC_Vector3f& aPosition, float aRadius, float& anOutX, float& anOutY,
                      float& anOutHalfSize);
    int (*myAttackCursorState)(SYP_Unit& aUnit);
    bool (*myIsMarked)(const SYP_Unit& aUnit);
    bool (*myIsInSelectedSquad)(const SYP_Unit& aUnit);
  };
  static Hooks ourHooks;

  // aMap is not read.
  SYP_UnitContainer(SYP_EffectContainer* someEffects, SYP_UnitRelation* someUnitRelations,
                    SYP_BuildingRelation* someBuildingRelations, SYCO_PlayerInfo* aLocalPlayerInfo, SYCO_Map* aMap,
                    ZAVP_GameObjectContainer* someGameObjects);
  ~SYP_UnitContainer();
  SYP_UnitContainer(const SYP_UnitContainer&) = delete;
  SYP_UnitContainer& operator=(const SYP_UnitContainer&) = delete;

  void SetInited() { myInitedFlag = true; }
  // The player's time-frozen flag, which the picking and creation read.
  void SetTimeFrozen(bool aFlag) { myTimeFrozenFlag = aFlag; }
  bool IsTimeFrozen() const { return myTimeFrozenFlag; }
  // The player's table named "AnimationTable", which new infantry units take.
  void SetInfantryAnimationTable(const ZAVP_AnimationTable* aTable) { myInfantryAnimationTable = aTable; }

  // ---- Units ------------------------------------------------------------------------------------
  // Null (and nothing changed) for an id of 512 or more, an occupied slot, a
  // position off the grid, a failed set-up or an unknown default state.
  SYP_Unit* CreateUnit(const Creation& someValues);
  // Null for an id (as uint16) of 512 or more or an empty slot.
  SYP_Unit* GetUnit(int anId) const;
  static SYP_Unit* LookupUnit(int anId);
  // The local squad container's squad of that id, or null.
  static SYP_PredefinedSquad* GetSquad(int aSquadId);
  static SYP_PredefinedSquad* GetSquadOfUnit(int anId);
  bool RemoveUnit(int anId);
  // As RemoveUnit, and the unit leaves its building; with the flag (and an
  // effect container) the unit's death effect is made from where and how it
  // died. aDestructionRecord may be null.
  bool DestroyUnit(int anId, bool aShowDeathEffectFlag, const SYCO_UnitDestruction* aDestructionRecord);
  // Deletes every unit (the relations forget each first); the count goes
  // back to 0.
  void DeleteAllUnits();
  int GetCount() const { return myCount; }

  // ---- Every frame ------------------------------------------------------------------------------
  void Update();
  // The fences each unit is checked against after its step (null: none).
  void SetFences(ZAVP_FenceContainer* someFences) { myFences = someFences; }
  // someVisibleBits: 512 bits, one per unit id.
  void UpdateLOS(const uint32_t* someVisibleBits);
  void DrawDebug();
  void ClearWasHit();
  int GetMaintenanceSum(const SYCO_PlayerInfo* anOwner) const;
  int CountUnits(const SYCO_PlayerInfo* anOwner) const;
  bool ReloadUnitTypes();
  // One line a unit (id, team, its owner's mission slot and team) between
  // two separators; closes the file.
  bool WriteSpecialOutput(KF_File& aFile) const;
  // Index 0-8; any other value is reported and gives an empty text.
  const char* GetCombinedTypeIcon(int anIndex) const;

  // ---- Queries ----------------------------------------------------------------------------------
  SYP_Unit* GetQueryableUnit(int anId, bool anIncludeResidentsFlag) const;
  void GetUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut) const;
  SYP_Unit* GetUnitAtPoint(float anX, float aZ) const;
  void GetSquadUnitIds(const SYP_Unit& aUnit, KC_GrowingArray<int>& anOut) const;
  void GetUnitsInScreenRect(const KC_Rect& aRect, KC_GrowingArray<int>& anOut, const SYCO_PlayerInfo* anOwner,
                            bool anOwnerOnlyFlag) const;
  // The cursor position (view coordinates) that the pick's screen pass reads.
  void SetCursorPosition(float anX, float anY)
  {
    myCursorX = anX;
    myCursorY = anY;
  }
  SYP_Unit* PickUnit(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool anAnyTeamFlag, int aTypeMask,
                     bool aSelectionFlag);
  SYP_Unit* PickUnitAlongRay(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, bool anAnyTeamFlag,
                             int aTypeMask, bool aSelectionFlag);
  SYP_Unit* GetHoveredResident() const { return myHoveredResident; }
  // The collision query: true when the segment hits a unit other than
  // anIgnored (excluded units are passed over) or the world.
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aKind, const ZAVO_GameObject* anIgnored) const;
  void GetUnitsByDistance(const SYCO_UnitType* aType, const SYCO_PlayerInfo* anOwner, float anX, float aZ,
                          float aMaxDistance, KC_GrowingArray<int>& anOut) const;
  SYP_Unit* GetNextUnit(int anId, const SYCO_PlayerInfo* anOwner) const;
  SYP_Unit* GetPreviousUnit(int anId, const SYCO_PlayerInfo* anOwner) const;
  // The squad of the next (previous) unit of another squad, wrapping round
  // the table; units without a squad the local container knows are passed.
  SYP_PredefinedSquad* GetNextSquad(int aSquadId) const;
  SYP_PredefinedSquad* GetPreviousSquad(int aSquadId) const;
  static int GetHitSide(const KC_Vector3f& aSource, const KC_Vector3f& aUnitPosition, float aHeading);
  void NotifyNearbyInfantry(int anId);
  bool PickFilter(SYP_Unit& aUnit, bool anAnyTeamFlag, int aTypeMask) const;

  const UnitGrid& GetGrid() const { return myGrid; }
  // Files every unit in the grid cell of where it stands now; units moved
  // since the last frame's update are in their old cells until then.
  void RefileUnits();

  static SYP_UnitContainer* ourUnitContainer;

private:
  // The id after anId that holds a unit; past 511 the id plus one.
  int NextId(int anId) const;
  ZAVO_CollisionObject* GetTypeShape(SYCO_UnitType& aType);
  void ForgetUnit(SYP_Unit& aUnit);
  // Deletes the unit of the slot and counts it out.
  void DiscardUnit(int anId);
  void MakeDeathRecord(const SYP_Unit& aUnit, const SYCO_UnitDestruction* aDestruction,
                       SYP_UnitDeathRecord& anOut) const;
  int GetLocalTeam() const;

  ZAVP_GameObjectContainer* myGameObjects;
  ZAVP_FenceContainer* myFences = nullptr;
  SYP_EffectContainer* myEffects;
  SYP_UnitRelation* myUnitRelations;
  SYP_BuildingRelation* myBuildingRelations;
  SYP_Unit* myUnits[MAX_UNITS];
  uint16_t myCount;
  bool myInitedFlag;
  bool myTimeFrozenFlag;
  KC_GrowingArray<SYP_Unit*> myRayCandidates;
  SYCO_PlayerInfo* myLocalPlayerInfo;
  UnitGrid myGrid;
  KC_GrowingArray<void*> myScratch;
  SYP_Unit* myHoveredResident;
  KC_String myIcons[NUM_ICONS];
  float myCursorX;
  float myCursorY;
  const ZAVP_AnimationTable* myInfantryAnimationTable;
  // The spheres given to types without a collision shape, one per type.
  std::map<const SYCO_UnitType*, ZAVO_CollisionObject*> myTypeShapes;
};
