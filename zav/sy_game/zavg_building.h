// Buildings that infantry enters and fights from. A building is an agent
// with health, four damage states (intact, damaged, heavily damaged,
// destroyed), access points (doors) and a resident manager that hands its
// slots to entering units. Which unit is on its way into (kind 0) or inside
// (kind 1) which building is the match's building relation table, whose
// changes every player hears.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zavg_agent.h"

#include <cstdint>
#include <string>
#include <vector>

class SYCO_IPlayer;
class ZAR_Player;
class ZAR_PlayerContainer;
class ZAR_Mover;
class ZAR_Unit;
class ZAR_UnitContainer;
class ZAVG_Building;
class ZAVG_BuildingContainer;
class ZAVO_BuildingType;

// Persistent: each record saves its unit and building, the table which
// kind holds it (one dynamic member per record).
class ZAR_BuildingRelation : public SYCO_Persistent<ZAR_BuildingRelation>
{
public:
  enum
  {
    ENTERING = 0,
    INSIDE_BUILDING = 1,
    NUM_KINDS = 2,
  };
  class Relation : public SYCO_Persistent<Relation>
  {
  public:
    Relation(uint16_t aUnit, uint32_t aBuilding, uint32_t aKey = 0);
    uint16_t myUnit;
    uint32_t myBuilding;
  };

  ZAR_BuildingRelation(ZAR_PlayerContainer* somePlayers, ZAVG_BuildingContainer* someBuildings);
  ~ZAR_BuildingRelation();
  ZAR_BuildingRelation(const ZAR_BuildingRelation&) = delete;
  ZAR_BuildingRelation& operator=(const ZAR_BuildingRelation&) = delete;
  static ZAR_BuildingRelation* GetInstance() { return ourInstance; }

  // False (logged) for a bad kind or unit, no building, or a relation that
  // exists already; otherwise listed and reported.
  bool CreateRelation(int aKind, uint16_t aUnit, uint32_t aBuilding);
  // Every record matching the kind and the given unit and building (NO_UNIT
  // and 0: any); reported when any went.
  void RemoveRelations(int aKind, int aUnit, uint32_t aBuilding);
  void RemoveAllRelationsOf(uint16_t aUnit);
  // The building of the unit's first record of the kind, or null.
  ZAVG_Building* GetBuilding(int aKind, uint16_t aUnit) const;
  bool HasRelation(int aKind, int aUnit, uint32_t aBuilding) const;
  int Count(int aKind) const { return aKind >= 0 && aKind < NUM_KINDS ? (int)myRelations[aKind].size() : 0; }
  const Relation* Get(int aKind, int anIndex) const { return myRelations[aKind][anIndex]; }
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  // While a game loads: one saved record; false for a bad kind or a record
  // that names no unit or building.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  static bool Matches(const Relation& aRelation, int aUnit, uint32_t aBuilding);
  static ZAR_BuildingRelation* ourInstance;
  ZAR_PlayerContainer* myPlayers;
  ZAVG_BuildingContainer* myBuildings;
  std::vector<Relation*> myRelations[NUM_KINDS];
};
SYCO_DECLARE_PERSISTENT(ZAR_BuildingRelation)
SYCO_DECLARE_PERSISTENT(ZAR_BuildingRelation::Relation)

// A job of the resident manager, run each step until done.
class ZAVG_SlotTask
{
public:
  virtual ~ZAVG_SlotTask() {}
  virtual bool Run() = 0;
};

class ZAVG_BuildingResidentManager : public SYCO_Persistent<ZAVG_BuildingResidentManager>
{
public:
  enum
  {
    SLOT_FREE = 0,
    SLOT_TAKEN = 1,
    SLOT_OCCUPIED = 2,
  };
  struct Slot
  {
    int myIndex;
    int myState;
    KC_Vector3f myPosition;
    float myHeading;
  };
  struct Resident
  {
    bool myLeftFlag;
    int mySlotIndex;
    uint16_t myUnit;
    int myState;
  };

  ZAVG_BuildingResidentManager(ZAVG_Building& aBuilding, uint32_t aKey);
  ~ZAVG_BuildingResidentManager();
  ZAVG_BuildingResidentManager(const ZAVG_BuildingResidentManager&) = delete;
  ZAVG_BuildingResidentManager& operator=(const ZAVG_BuildingResidentManager&) = delete;

  bool HasFreeSlot() const;
  bool IsSquadInside(int aSquadId) const;
  bool CanTakeAnotherSquad() const;
  bool AddResident(ZAR_Unit& aUnit);
  bool RemoveResident(uint16_t aUnitId);
  void DamageResidents(int anAmount, SYCO_IPlayer* aPlayer, int aSupportIndex);
  void KillResidents(uint16_t aKillerId, SYCO_IPlayer* aKillerPlayer);
  void SetSlotState(int aSlot, int aState, uint16_t anArgument);
  // Runs the queued tasks; the finished ones go.
  void RunTasks();

  bool IsOccupied() const { return myOccupiedFlag; }
  int GetOccupyingSquad() const { return myOccupyingSquad; }
  int GetOccupyingTeam() const { return myOccupyingTeam; }
  int GetNumSlots() const { return mySlots.Count(); }
  const Slot& GetSlot(int anIndex) const { return mySlots[anIndex]; }
  Slot& GetSlot(int anIndex) { return mySlots[anIndex]; }
  int GetNumResidents() const { return myResidents.Count(); }
  const Resident& GetResident(int anIndex) const { return myResidents[anIndex]; }
  int GetNumSquadsInside() const { return mySquadsInside.Count(); }
  int GetNumTasks() const { return myTasks.Count(); }
  void AddSlot(const KC_Vector3f& aPosition, float aHeading);

private:
  void ResetCounters();
  ZAR_UnitContainer* Units() const;

  bool myOccupiedFlag;
  bool myChangedFlag;
  ZAVG_Building& myBuilding;
  int myOccupyingSquad;
  int myOccupyingTeam;
  KC_GrowingArray<Slot> mySlots;
  KC_GrowingArray<Resident> myResidents;
  KC_GrowingArray<ZAVG_SlotTask*> myTasks;
  KC_GrowingArray<int> mySquadsInside;
  int myFirstCounter;
  int mySecondCounter;
};
SYCO_DECLARE_PERSISTENT(ZAVG_BuildingResidentManager)

// A resident walks to its slot: after a delay of 3 s when delayed, the unit
// stands at the slot with its heading; the source slot is freed.
class ZAVG_MoveResidentTask : public ZAVG_SlotTask
{
public:
  ZAVG_MoveResidentTask(ZAVG_BuildingResidentManager& aManager, ZAR_UnitContainer* someUnits, uint16_t aUnit,
                        int aDestination, int aSource, bool aDelayedFlag);
  bool Run() override;

private:
  ZAVG_BuildingResidentManager& myManager;
  ZAR_UnitContainer* myUnits;
  float myCreationTime;
  bool myDelayedFlag;
  uint16_t myUnit;
  int myDestination;
  int mySource;
};

class ZAVG_Building : public ZAVG_Agent, public SYCO_Persistent<ZAVG_Building>
{
public:
  enum
  {
    STATE_INTACT = 0,
    STATE_DAMAGED = 1,
    STATE_HEAVILY_DAMAGED = 2,
    STATE_DESTROYED = 3,
  };
  // What a building is made of: its name, slots (position and heading),
  // doors and the squads it holds at most.
  struct Layout
  {
    std::string myName;
    KC_GrowingArray<KC_Vector3f> mySlots;
    KC_GrowingArray<float> mySlotHeadings;
    KC_GrowingArray<KC_Vector3f> myDoors;
    int myMaxNumSquads = 1;
    Layout() : mySlots(8, 8), mySlotHeadings(8, 8), myDoors(2, 2) {}
  };
  // The layout of a building type from its slot file, the slots and doors
  // placed at aPosition; false (logged) without a slot file.
  static bool ReadLayout(const ZAVO_BuildingType& aType, const KC_Vector3f& aPosition, Layout& anOut);

  // Null (logged) for a layout without a door or a slot, a health of 0 or
  // less, or a building id of 0.
  static ZAVG_Building* Create(uint32_t aBuildingId, const Layout& aLayout, const KC_Vector3f& aPosition, int aHealth,
                               ZAR_PlayerContainer* somePlayers, ZAR_UnitContainer* someUnits,
                               ZAR_BuildingRelation* someRelations, uint32_t aKey = 0);
  ~ZAVG_Building() override;

  int GetObjectKind() const override { return KIND_BUILDING; }
  int GetTeam() const override;
  uint32_t GetBuildingId() const { return myBuildingId; }
  const std::string& GetName() const { return myName; }
  int GetHealth() const { return myHealth; }
  int GetMaxHealth() const { return myMaxHealth; }
  int GetDamageState() const { return myDamageState; }
  ZAR_Player* GetOwner() const override { return myOwner; }
  void SetOwner(ZAR_Player* anOwner) { myOwner = anOwner; }
  int GetMaxNumSquads() const { return myMaxNumSquads; }
  ZAVG_BuildingResidentManager& GetResidentManager() { return myResidentManager; }
  const ZAVG_BuildingResidentManager& GetResidentManager() const { return myResidentManager; }
  int GetResidentCount() const { return myResidents.Count(); }
  uint16_t GetResidentId(int anIndex) const { return myResidents[anIndex]; }
  ZAR_UnitContainer* GetUnits() const { return myUnits; }
  ZAR_PlayerContainer* GetPlayers() const { return myPlayers; }
  void SetDamageable(bool aFlag) { myDamageableFlag = aFlag; }
  bool IsDamageable() const { return myDamageableFlag; }
  // A new health (clamped to 0..maximum); the damage state follows and is
  // reported.
  void SetHealth(int aHealth);
  // Bit value 2: "OnBuildingTakingDamage" fires for the building.
  uint32_t GetPythonTrackingFlags() const { return myPythonTrackingFlags; }
  void SetPythonTrackingFlags(uint32_t someFlags) { myPythonTrackingFlags = someFlags; }
  // The share of a hit on a building that reaches its residents (the
  // match's value), unless the attacking weapon ignores the reduction.
  static float ourResidentDamageFactor;
  uint16_t GetKillerUnit() const { return myKillerUnit; }

  bool CanEnter(const ZAR_Unit& aUnit) const;
  bool AddResident(ZAR_Unit& aUnit);
  void OnResidentLeft(ZAR_Unit& aUnit);
  void RemoveResident(uint16_t aUnitId);
  void StopUnitsEntering(bool anAllFlag);
  void TakeDamage(int anAmount, uint16_t anAttackerId, int anAttackerShooter, SYCO_IPlayer* anAttackerPlayer,
                  int aSupportIndex, bool aReportFlag);
  void UpdateDamageState(bool aReportFlag);
  void OnDestroyed();
  // The enabled door nearest to the position (3D), or (-1, -1, -1) when
  // the building has none.
  KC_Vector3f GetAccessPoint(const KC_Vector3f& aPosition) const;
  // The enabled door nearest to the position (3D) among those the mover can
  // stand on; (-1, -1, -1), logged, when it can stand on none.
  KC_Vector3f GetAccessPoint(const KC_Vector3f& aPosition, const ZAR_Mover& aMover) const;
  // Sends the mover to the door nearest its unit, and when it refuses to
  // each enabled door in turn; false when it takes none.
  bool MoveToAccessPoint(ZAR_Mover& aMover) const;
  bool IsAtAccessPoint(const ZAR_Unit& aUnit) const;
  void SetAccessPointEnabled(int anIndex, bool aFlag);

private:
  // The nearest enabled door (3D) the mover accepts (any, without one).
  bool FindAccessPoint(const KC_Vector3f& aPosition, const ZAR_Mover* aMover, KC_Vector3f& anOut) const;
  ZAVG_Building(uint32_t aBuildingId, const Layout& aLayout, const KC_Vector3f& aPosition, int aHealth,
                ZAR_PlayerContainer* somePlayers, ZAR_UnitContainer* someUnits, ZAR_BuildingRelation* someRelations,
                uint32_t aKey);

  uint16_t myKillerUnit;
  SYCO_IPlayer* myKillerPlayer;
  std::string myName;
  int myMaxNumSquads;
  KC_GrowingArray<KC_Vector3f> myAccessPoints;
  KC_GrowingArray<uint8_t> myAccessPointEnabled;
  ZAR_BuildingRelation* myRelations;
  int myDamageState;
  bool myDamageableFlag;
  int myHealth;
  int myMaxHealth;
  uint32_t myBuildingId;
  ZAR_Player* myOwner;
  uint32_t myPythonTrackingFlags = 0;
  KC_Vector3f myPosition;
  ZAR_PlayerContainer* myPlayers;
  ZAR_UnitContainer* myUnits;
  ZAVG_BuildingResidentManager myResidentManager;
  KC_GrowingArray<uint16_t> myResidents;
};
SYCO_DECLARE_PERSISTENT(ZAVG_Building)

// Registries kept for save games; nothing of these types acts in this server.
class ZAR_Healer : public SYCO_Persistent<ZAR_Healer>
{
};
SYCO_DECLARE_PERSISTENT(ZAR_Healer)
class ZAR_Protector : public SYCO_Persistent<ZAR_Protector>
{
};
SYCO_DECLARE_PERSISTENT(ZAR_Protector)
class ZAVG_Bridge : public SYCO_Persistent<ZAVG_Bridge>
{
};
SYCO_DECLARE_PERSISTENT(ZAVG_Bridge)
