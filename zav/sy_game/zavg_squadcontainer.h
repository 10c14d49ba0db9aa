// The squads of the match: the squad table of the unit table (squad id to
// its units, kept as a hash map with linear probing that never forgets an
// id), the squad definitions that remember what the first squad of each
// leader type was made of, and the cancelling of a squad's resupply.
#pragma once

#include "kc_growingarray.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_PlayerContainer;
class ZAR_Unit;

class ZAVG_SquadContainer : public SYCO_Persistent<ZAVG_SquadContainer>
{
public:
  typedef KC_GrowingArray<ZAR_Unit*> UnitList;

  ZAVG_SquadContainer();
  ~ZAVG_SquadContainer() override;
  ZAVG_SquadContainer(const ZAVG_SquadContainer&) = delete;
  ZAVG_SquadContainer& operator=(const ZAVG_SquadContainer&) = delete;

  // The squad's empty list, unless the id is known.
  void EnsureSquad(int aSquadId);
  // Moves the unit from its squad into aSquadId's (once) and gives it the id.
  void SetUnitSquad(ZAR_Unit* aUnit, int aSquadId);
  void RemoveUnit(ZAR_Unit* aUnit);
  // Appends the squad's units; their count.
  int GetUnitsInSquad(int aSquadId, UnitList& aResult) const;
  // The same for the unit's squad without the unit; none without a unit.
  int GetSquadMates(const ZAR_Unit* aUnit, UnitList& aResult) const;
  bool HasSquad(int aSquadId) const { return Find(aSquadId) >= 0; }
  int GetNumSquads() const { return myNumEntries; }
  int GetTableSize() const { return myTableSize; }

private:
  struct Entry
  {
    UnitList myUnits;
    int myKey;
    bool myValidFlag;
  };
  int HashSlot(int aKey) const;
  int Find(int aKey) const;
  void Grow();

  Entry* myEntries;
  int myTableSize;
  int myNumEntries;
};

// What the first squad of a leader type was made of: the member types with
// the credit each took, the leader last with the rest.
class ZAVG_SquadDefinition : public SYCO_Persistent<ZAVG_SquadDefinition>
{
public:
  explicit ZAVG_SquadDefinition(uint32_t aUnitTypeId, uint32_t aKey = 0);
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  void AddUnit(uint32_t aTypeHash, int aCost);
  uint32_t GetUnitTypeId() const { return myUnitTypeId; }
  const KC_GrowingArray<uint32_t>& GetUnitTypeIds() const { return myUnitTypeIds; }
  const KC_GrowingArray<int>& GetUnitCosts() const { return myUnitCosts; }

private:
  uint32_t myUnitTypeId;
  KC_GrowingArray<uint32_t> myUnitTypeIds;
  KC_GrowingArray<int> myUnitCosts;
};

class ZAVG_SquadDefinitionManager : public SYCO_Persistent<ZAVG_SquadDefinitionManager>
{
public:
  ZAVG_SquadDefinitionManager();
  ~ZAVG_SquadDefinitionManager() override;
  ZAVG_SquadDefinitionManager(const ZAVG_SquadDefinitionManager&) = delete;
  ZAVG_SquadDefinitionManager& operator=(const ZAVG_SquadDefinitionManager&) = delete;
  // The definitions live for the match; each is saved with its own key.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  ZAVG_SquadDefinition* FindDefinition(uint32_t aTypeHash) const;
  // Null when the type has a definition already.
  ZAVG_SquadDefinition* CreateDefinition(uint32_t aTypeHash);
  int GetNumDefinitions() const { return myDefinitions.Count(); }
  // Deletes every definition (a load that failed).
  void DeleteAll() { myDefinitions.DeleteAll(); }

private:
  KC_GrowingArray<ZAVG_SquadDefinition*> myDefinitions;
};

// The resupply tasks of squads; a cancelled one stays listed.
class ZAVG_ResupplySquadsManager : public SYCO_Persistent<ZAVG_ResupplySquadsManager>
{
public:
  struct ZAVG_ResupplySquadTask
  {
    int mySquadId;
    bool myCancelledFlag;
    float myCancelTime;
    uint8_t myPlayerSlot;
  };

  ZAVG_ResupplySquadsManager(ZAR_PlayerContainer* aPlayerContainer);
  ZAVG_ResupplySquadsManager(const ZAVG_ResupplySquadsManager&) = delete;
  ZAVG_ResupplySquadsManager& operator=(const ZAVG_ResupplySquadsManager&) = delete;

  void AddTask(int aSquadId, uint8_t aPlayerSlot);
  // Cancels the squad's newest open task at aNow and tells every player,
  // with the team of the owner of the squad's first unit in someMembers.
  bool CancelResupply(int aSquadId, float aNow, const ZAVG_SquadContainer& someSquads);
  const KC_GrowingArray<ZAVG_ResupplySquadTask>& GetTasks() const { return myTasks; }

private:
  ZAR_PlayerContainer* myPlayerContainer;
  KC_GrowingArray<ZAVG_ResupplySquadTask> myTasks;
};

SYCO_DECLARE_PERSISTENT(ZAVG_SquadContainer)
SYCO_DECLARE_PERSISTENT(ZAVG_SquadDefinition)
SYCO_DECLARE_PERSISTENT(ZAVG_SquadDefinitionManager)
SYCO_DECLARE_PERSISTENT(ZAVG_ResupplySquadsManager)
