// The match's table of server units: 512 slots by unit id. It hands out ids
// (a handed-out id is held for a second, a freed one for six), creates units
// on free ground, removes them, keeps them in the position and extent grids
// and the squad table, and tells the players of each creation and removal.
#pragma once

#include "kc_growingarray.h"
#include "km_grid.h"
#include "syco_persistent.h"
#include "zar_covergrid.h"
#include "zar_mover.h"
#include "zar_objectgrid.h"
#include "zar_unit.h"
#include "zar_unitrelation.h"
#include "zavg_squadcontainer.h"
#include "zavg_subgroup.h"

#include <cstdint>
#include <map>

class ZAVO_CollisionObject;
class ZAVO_Hull;
#include <vector>

class SYCO_IPlayer;
class ZAR_Game;
class SYCO_UnitTypeSet;
class SYCO_DamageModel;
class ZAVG_AgentContainer;

// Persistent: it saves its counters, its slots' reuse times and, for each
// unit, the id and type the unit is re-made with when a game loads.
class ZAR_UnitContainer : public SYCO_Persistent<ZAR_UnitContainer>
{
public:
  // The path hulls of the units' movers, listed at their current drive
  // positions in two grids: each hull keeps its cell in the first two of
  // its grid values for the grid of every mover, in the next two for the
  // grid of the movers of units that are not infantry (-1: not listed).
  template <int FIRST>
  struct PathHullAccess
  {
    static KC_Vector3f GetPosition(const ZAR_Mover::PathHull* aHull) { return aHull->myCurrentDrivePosition; }
    static bool IsSkipped(const ZAR_Mover::PathHull*) { return false; }
    static KM_GridCell GetCell(const ZAR_Mover::PathHull* aHull)
    {
      return KM_GridCell{aHull->myGridValues[FIRST], aHull->myGridValues[FIRST + 1]};
    }
    static void SetCell(ZAR_Mover::PathHull* aHull, const KM_GridCell& aCell)
    {
      aHull->myGridValues[FIRST] = aCell.x;
      aHull->myGridValues[FIRST + 1] = aCell.z;
    }
  };
  typedef KM_Grid<ZAR_Mover::PathHull*, KC_AssertPolicy, PathHullAccess<0>> HullGrid;
  typedef KM_Grid<ZAR_Mover::PathHull*, KC_AssertPolicy, PathHullAccess<2>> HeavyHullGrid;

  enum
  {
    MAX_UNITS = 512,
  };
  typedef KC_GrowingArray<ZAR_Unit*> UnitList;

  // The grids cover aMinimum..aMaximum of the ground plane.
  ZAR_UnitContainer(ZAR_Game* aGame, const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum,
                    int aNrOfSubdivisions);
  ~ZAR_UnitContainer();
  ZAR_UnitContainer(const ZAR_UnitContainer&) = delete;
  ZAR_UnitContainer& operator=(const ZAR_UnitContainer&) = delete;

  // Where new units may be placed (the map's playable area, grown by the
  // match); everywhere until set.
  void SetPlacementArea(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum);

  ZAR_Unit* GetUnit(unsigned anId) const { return anId < MAX_UNITS ? myUnits[anId] : nullptr; }
  uint16_t GetCount() const { return myCount; }

  // A free id, or NO_UNIT; the id is held for a second from now.
  unsigned GetFreeId();
  // A new unit under a free id, placed, reported and in its default state;
  // null (logged) when no id is free, the values are refused or the
  // default state is unknown or the match's agent table cannot list the
  // unit (then nothing of the unit is left behind).
  ZAR_Unit* CreateUnit(const ZAR_Unit::Creation& someValues);
  // False for an unknown id. A destroyed unit is reported as destroyed,
  // else as removed; the id is then held for six seconds. The unit leaves
  // the agent table too (a unit the table did not hold is logged).
  bool RemoveUnit(unsigned anId, bool aDestroyedFlag);
  // Removes every unit the player owns.
  bool RemovePlayerUnits(const SYCO_IPlayer* aPlayer);

  // The unit types units are made of (the match's type set); null before.
  void SetUnitTypes(const SYCO_UnitTypeSet* someTypes) { myUnitTypes = someTypes; }
  const SYCO_UnitType* FindType(const char* aName) const;

  // While a saved game loads (after the unit types are set): re-makes the
  // saved relations and units with their saved keys, lists the units in the
  // grids in their default states and tells no one. A damaged record fails
  // the load (logged) and leaves the table empty. True when not loading.
  bool LoadSaved();
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  int GetNextFreeSquadId() const { return myNextSquadId; }
  int GetAndIncNextFreeSquadId() { return myNextSquadId++; }
  void AddToSquadTable(ZAR_Unit* aUnit);
  void GetUnitsOfSquad(int aSquadId, UnitList& aResult) const;
  // The unit's squad without the unit.
  void GetSquadMates(const ZAR_Unit* aUnit, UnitList& aResult) const { mySquads.GetSquadMates(aUnit, aResult); }
  void AddExperienceToSquad(int aSquadId, float somePoints);
  // SetPrisoner on the unit with the id; false for an id without a unit.
  bool SetUnitPrisonerFlag(unsigned anId, bool aFlag);

  void FindUnitsInCircle(const KC_Vector3f& aPosition, float aRadius, UnitList& aResult) const;
  void FindUnitsInRing(const KC_Vector3f& aPosition, float anInner, float anOuter, UnitList& aResult) const;
  void FindUnitsInSphere(const KC_Vector3f& aPosition, float aRadius, UnitList& aResult) const;
  // The ring query's infantry that neither attacks nor moves (shooters and
  // movers are not built yet: they never do).
  void FindIdleInfantryInRing(const KC_Vector3f& aPosition, float anInner, float anOuter, UnitList& aResult) const;
  // Every unit in the sphere takes the damage, without an attacker unit; a
  // unit with a mine (blower) has it set off instead.
  void AreaDamage(const KC_Vector3f& aPosition, float aRadius, int anAmount, SYCO_IPlayer* aPlayer, int anArgument);
  // False when a unit with a mover that is not moving stands within
  // aRadius + 1 (movers do not move yet: any unit with a mover).
  bool IsAreaFreeOfStandingUnits(const KC_Vector3f& aPosition, float aRadius) const;
  // A pending blast (a dying unit's explosion): at the end of the next tick
  // every unit in reach takes the damage, scored for the owner. The owner
  // is kept by slot, so one who has left meanwhile scores nothing. False
  // (logged) for a position or radius that is not finite or a radius below 0.
  bool AddBlast(const KC_Vector3f& aPosition, int aDamage, float aRadius, const SYCO_IPlayer* anOwner);
  int GetNumPendingBlasts() const { return (int)myBlastList.size(); }
  // Whether every mover record of the type may stand at the position on
  // the navigation meshes: tank, walker and vehicle movers on path type 1,
  // hover movers on 2, infantry movers on 0, a script mover by its
  // "myPathType" ("LAND_PATH" 1, "LAND_WOOD_PATH" 0, "LAND_WATER_PATH" 2);
  // other records pass. A path type the map has no mesh for (or a match
  // without meshes) blocks nothing. False for no type or a position that is
  // not finite.
  bool IsPositionPassableForType(const KC_Vector3f& aPosition, const SYCO_UnitType* aType) const;
  ZAR_CoverGrid& GetCoverGrid() { return myCoverGrid; }
  // Cover for a group of units heading for aDestination: each unit, in the
  // list's order, gives up the cover point it holds and reserves the
  // nearest free one within aRadius (see ZAR_CoverGrid::MoveToCover);
  // anOutPositions (made with a growth step) gets one position per unit,
  // its cover point's at height 0 or, with none found, the unit's own. The
  // units are not moved. An
  // unknown id, a destination or radius that is not finite, or a radius
  // below 0 is refused (logged) before any point changes hands: false and
  // anOutPositions empty.
  bool MoveUnitsCover(const uint16_t* someIds, int aCount, const KC_Vector3f& aDestination, float aRadius,
                      KC_GrowingArray<KC_Vector3f>& anOutPositions);
  // A new obstacle hull cut into the navigation mesh of aPathType: every
  // unit whose mover moves on that path type (its order's override, else
  // its own) hears of it (ZAR_Unit::TruncatePathAtObstacle). Returns how
  // many of them stopped for it.
  int NotifyPathHullChange(const ZAVO_Hull& aHull, int aPathType);

  // The match's damage rules, handed to every unit's hits; null before.
  void SetDamageModel(SYCO_DamageModel* aModel) { myDamageModel = aModel; }
  SYCO_DamageModel* GetDamageModel() const { return myDamageModel; }
  // The per-tick unit update: invulnerability runs out, the components
  // step (the unit, extent and hull grids then list the unit where it
  // stands), attacks on units follow their targets (and tell the attackers'
  // sub-groups), delayed damage that has fallen due is applied, and dying
  // units whose blink has ended are removed as destroyed; then the pending
  // blasts go off.
  void UpdateTick(float aNow, float aDeltaTime);
  // The match's line-of-sight pass: the visibility record of every player
  // slot is rebuilt for the slot's team, which sees its own units and
  // every unit that one of its units' seers has within its view range
  // (x-z, strictly inside); a unit with line of sight disabled sees
  // nothing. A slot without a player or a team sees nothing.
  void UpdateVisibility();

  // The match's agent table, which lists the units too; set by the table.
  void SetAgents(ZAVG_AgentContainer* someAgents) { myAgents = someAgents; }
  ZAVG_AgentContainer* GetAgents() const { return myAgents; }

  ZAVG_SquadContainer& GetSquads() { return mySquads; }
  ZAVG_SquadDefinitionManager& GetSquadDefinitions() { return mySquadDefinitions; }
  ZAVG_ResupplySquadsManager& GetResupply() { return myResupply; }
  ZAVG_SubGroupManager& GetSubGroups() { return mySubGroups; }
  ZAR_Game* GetGame() const { return myGame; }
  ZAR_ObjectGrid& GetExtentGrid() { return myExtentGrid; }
  const HullGrid& GetHullGrid() const { return myHullGrid; }
  const HeavyHullGrid& GetHeavyHullGrid() const { return myHeavyHullGrid; }
  ZAR_UnitRelation& GetRelations() { return myRelations; }

  // The used slots in id order, skipping those whose bit is set in
  // someExclusions (512 bits, may be null). It is done once as many steps
  // as the table holds units have been taken.
  class Iterator
  {
  public:
    explicit Iterator(const ZAR_UnitContainer& aContainer, const uint32_t* someExclusions = nullptr);
    void First();
    bool IsDone() const;
    ZAR_Unit* CurrentItem() const;
    void Next();

  private:
    bool IsWanted(unsigned anId) const;
    const ZAR_UnitContainer& myContainer;
    const uint32_t* myExclusions;
    uint16_t myCurrent;
    uint16_t myVisited;
  };

private:
  // The ring search for free ground; the wanted point when none is free.
  KC_Vector3f FindPlacement(const ZAR_Unit& aUnit, const KC_Vector3f& aWanted, int& anOutTries) const;
  // aZoneIndex: the side whose deployment zones the point must lie in (-1:
  // no zone test).
  bool IsFreeGround(const ZAR_Unit& aUnit, const KC_Vector3f& aPoint, int aZoneIndex) const;
  // The side index (0 or 1) whose deployment zones a newly placed unit must
  // stand in: for a unit of spawn source 0 of either side while the match's
  // zones are active; -1 otherwise.
  int GetPlacementZoneIndex(const ZAR_Unit& aUnit) const;
  // The navigation mesh of the path type lets a unit stand at the point.
  static bool IsPassableFor(const KC_Vector3f& aPoint, int aPathType);
  bool IsOnGrid(const KC_Vector3f& aPoint) const;
  float GroundHeight(float anX, float aZ, float aFallback) const;
  void Unlist(ZAR_Unit* aUnit);
  // A unit's mover's path hull enters, follows its drive position in, and
  // leaves the hull grids (the heavy one unless the unit is infantry).
  void ListPathHull(ZAR_Unit* aUnit);
  void MovePathHull(ZAR_Unit* aUnit);
  void UnlistPathHull(ZAR_Unit* aUnit);
  // The collision sphere all units of the type share (of the type's
  // radius round the unit's position), made on first use; the table holds
  // one reference to each until it goes.
  ZAVO_CollisionObject* GetTypeShape(const SYCO_UnitType* aType);

  ZAR_Game* myGame;
  std::map<const SYCO_UnitType*, ZAVO_CollisionObject*> myTypeShapes;
  SYCO_DamageModel* myDamageModel;
  ZAVG_AgentContainer* myAgents;
  const SYCO_UnitTypeSet* myUnitTypes;
  ZAR_ObjectGrid myExtentGrid;
  ZAR_UnitRelation myRelations;
  ZAVG_SquadContainer mySquads;
  ZAVG_SquadDefinitionManager mySquadDefinitions;
  ZAVG_ResupplySquadsManager myResupply;
  ZAVG_SubGroupManager mySubGroups;
  ZAR_CoverGrid myCoverGrid;
  KM_Grid<ZAR_Unit*> myUnitGrid;
  HullGrid myHullGrid;
  HeavyHullGrid myHeavyHullGrid;
  int myNextSquadId;
  ZAR_Unit* myUnits[MAX_UNITS];
  float myReuseTimes[MAX_UNITS];
  struct Blast
  {
    KC_Vector3f myPosition;
    int myDamage;
    float myRadius;
    int myOwnerSlot;
    float myWeight;
  };
  std::vector<Blast> myBlastList;
  void ApplyBlasts();
  uint16_t myCount;
  uint16_t myNextSearchId;
  bool myPlacementAreaFlag;
  KC_Vector2f myPlacementMinimum;
  KC_Vector2f myPlacementMaximum;
};
SYCO_DECLARE_PERSISTENT(ZAR_UnitContainer)
