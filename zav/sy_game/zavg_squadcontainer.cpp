/*
 * Keeps the squad records of a match: which units belong to a squad id, what a leader type's squad
 * consists of, and which resupply tasks were cancelled. The table finds a unit's list through the
 * id stored in the unit, so SetUnitSquad changes list and id together. A definition manager saves
 * the key of a definition and rebuilds the object from it, while the types and costs travel as
 * numbered dynamic members. Cancelling a resupply reads the squad table to learn which team to
 * report.
 */
#include "zavg_squadcontainer.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"

#include <cstdlib>

SYCO_DEFINE_PERSISTENT(ZAVG_SquadContainer)
SYCO_DEFINE_PERSISTENT(ZAVG_SquadDefinition)
SYCO_DEFINE_PERSISTENT(ZAVG_SquadDefinitionManager)
SYCO_DEFINE_PERSISTENT(ZAVG_ResupplySquadsManager)

namespace
{
  const int locFirstTableSize = 17;
}

// ---- Squad table ------------------------------------------------------------------

ZAVG_SquadContainer::ZAVG_SquadContainer()
  : SYCO_Persistent<ZAVG_SquadContainer>(0),
    myEntries(new Entry[locFirstTableSize]),
    myTableSize(locFirstTableSize),
    myNumEntries(0)
{
  for (int i = 0; i < myTableSize; ++i)
  {
    // new Entry[] leaves the key and the flag uninitialised, and Find relies on the flag, so both
    // are set before the first lookup.
    myEntries[i].myKey = 0;
    myEntries[i].myValidFlag = false;
  }
}

ZAVG_SquadContainer::~ZAVG_SquadContainer()
{
  delete[] myEntries;
}

// The bytes go in from the lowest up: key 1 gives 1, 31, 961 and then 29791, which is slot 7 of 17
// but slot 6 of 35. A slot number is therefore void once the table has grown. The unsigned
// arithmetic keeps negative ids in range too.
int ZAVG_SquadContainer::HashSlot(int aKey) const
{
  // A byte hash of the key's four bytes.
  const uint32_t locKey = (uint32_t)aKey;
  uint32_t locHash = 0;
  for (int i = 0; i < 4; ++i)
    locHash = locHash * 31u + ((locKey >> (8 * i)) & 0xFFu);
  return (int)(locHash % (uint32_t)myTableSize);
}

int ZAVG_SquadContainer::Find(int aKey) const
{
  int locSlot = HashSlot(aKey);
  for (int n = 0; n < myTableSize; ++n)
  {
    const Entry& locEntry = myEntries[locSlot];
    // A free slot ends the search, since an insert would have used it. This holds because no
    // method clears the flag of a stored entry; freeing a single one would cut off the keys that
    // had probed past it.
    if (!locEntry.myValidFlag)
      return -1;
    if (locEntry.myKey == aKey)
      return locSlot;
    locSlot = (locSlot + 1) % myTableSize;
  }
  return -1;
}

void ZAVG_SquadContainer::Grow()
{
  Entry* locOld = myEntries;
  const int locOldSize = myTableSize;
  // The new size must be set before the rehash, because HashSlot divides by it. The sizes run 17,
  // 35, 71.
  myTableSize = 2 * myTableSize + 1;
  myEntries = new Entry[myTableSize];
  for (int i = 0; i < myTableSize; ++i)
  {
    myEntries[i].myKey = 0;
    myEntries[i].myValidFlag = false;
  }
  for (int i = 0; i < locOldSize; ++i)
  {
    if (!locOld[i].myValidFlag)
      continue;
    int locSlot = HashSlot(locOld[i].myKey);
    while (myEntries[locSlot].myValidFlag)
      locSlot = (locSlot + 1) % myTableSize;
    myEntries[locSlot].myKey = locOld[i].myKey;
    myEntries[locSlot].myValidFlag = true;
    myEntries[locSlot].myUnits = locOld[i].myUnits;
  }
  delete[] locOld;
}

void ZAVG_SquadContainer::EnsureSquad(int aSquadId)
{
  if (Find(aSquadId) >= 0)
    return;
  // Keeps the table at most half full, the new squad included: eight squads fit in 17 slots, and
  // the ninth gives 18 > 17 and grows. Growing comes before the slot is chosen because it moves
  // the entries.
  if (2 * (myNumEntries + 1) > myTableSize)
    Grow();
  int locSlot = HashSlot(aSquadId);
  while (myEntries[locSlot].myValidFlag)
    locSlot = (locSlot + 1) % myTableSize;
  Entry& locEntry = myEntries[locSlot];
  locEntry.myKey = aSquadId;
  locEntry.myValidFlag = true;
  locEntry.myUnits.Reinit(6, 2, true);
  ++myNumEntries;
}

void ZAVG_SquadContainer::SetUnitSquad(ZAR_Unit* aUnit, int aSquadId)
{
  KC_ASSERT(aUnit);
  if (!aUnit)
    return;
  // The list is looked up by the unit's present id, so this has to run before SetSquadId. A unit
  // put into its own squad again is taken out and added at the end, not listed twice.
  RemoveUnit(aUnit);
  EnsureSquad(aSquadId);
  aUnit->SetSquadId(aSquadId);
  myEntries[Find(aSquadId)].myUnits.Add(aUnit);
}

// Leaves the unit's squad id as it was, so GetSquadMates still answers for the old squad. An
// emptied squad keeps its entry, and HasSquad stays true for it.
void ZAVG_SquadContainer::RemoveUnit(ZAR_Unit* aUnit)
{
  KC_ASSERT(aUnit);
  if (!aUnit)
    return;
  const int locSlot = Find(aUnit->GetSquadId());
  if (locSlot >= 0)
    myEntries[locSlot].myUnits.RemoveItem(aUnit);
}

int ZAVG_SquadContainer::GetUnitsInSquad(int aSquadId, UnitList& aResult) const
{
  const int locSlot = Find(aSquadId);
  if (locSlot < 0)
    return 0;
  int locCount = 0;
  for (ZAR_Unit* locUnit : myEntries[locSlot].myUnits)
  {
    if (!locUnit)
    {
      KC_ERROR("ZAVG_SquadContainer::GetUnitsInSquad: Failed to add a unit from squad container, should never happen!");
      continue;
    }
    aResult.Add(locUnit);
    ++locCount;
  }
  return locCount;
}

int ZAVG_SquadContainer::GetSquadMates(const ZAR_Unit* aUnit, UnitList& aResult) const
{
  if (!aUnit)
    return 0;
  // Collected in a list of its own, so that units already in aResult are neither filtered nor
  // counted.
  UnitList locSquad(6, 2);
  GetUnitsInSquad(aUnit->GetSquadId(), locSquad);
  int locCount = 0;
  for (ZAR_Unit* locUnit : locSquad)
    if (locUnit != aUnit)
    {
      aResult.Add(locUnit);
      ++locCount;
    }
  return locCount;
}

// ---- Squad definitions -------------------------------------------------------------

ZAVG_SquadDefinition::ZAVG_SquadDefinition(uint32_t aUnitTypeId, uint32_t aKey)
  : SYCO_Persistent<ZAVG_SquadDefinition>(aKey), myUnitTypeId(aUnitTypeId), myUnitTypeIds(4, 4), myUnitCosts(4, 4)
{
  AddMemoryMember("myUnitTypeId", &myUnitTypeId, 4);
  // The manager checks the type id and both arrays right after construction, so loading has to be
  // finished when the constructor returns.
  LoadMembers();
}

// The two arrays run in parallel: index i of one belongs to index i of the other, so they must
// grow together.
void ZAVG_SquadDefinition::AddUnit(uint32_t aTypeHash, int aCost)
{
  myUnitTypeIds.Add(aTypeHash);
  myUnitCosts.Add(aCost);
}

bool ZAVG_SquadDefinition::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myUnitTypeIds.Count(); ++i)
  {
    // Keys start at 1 in both loops; the type name tells a unit type from a cost.
    // CreateDynamicMember compares the same strings, so a name changed here must change there.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVG_SquadDefinition::myUnitTypeIds", (uint32_t)i + 1);
    if (!locMember)
      return false;
    locMember->AddParameter("myUnitTypeId", (unsigned)myUnitTypeIds[i]);
  }
  for (int i = 0; i < myUnitCosts.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVG_SquadDefinition::myUnitCosts", (uint32_t)i + 1);
    if (!locMember)
      return false;
    locMember->AddParameter("myCost", myUnitCosts[i]);
  }
  return true;
}

bool ZAVG_SquadDefinition::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName == "ZAVG_SquadDefinition::myUnitTypeIds")
  {
    const char* locText = aMember.GetParameterValueString("myUnitTypeId");
    if (!locText)
      return false;
    // Read as unsigned text, since an id such as 3000000000 does not fit a signed 32-bit int.
    myUnitTypeIds.Add((uint32_t)std::strtoul(locText, nullptr, 10));
    return true;
  }
  if (aMember.myTypeName == "ZAVG_SquadDefinition::myUnitCosts")
  {
    myUnitCosts.Add(aMember.GetParameterValueInt("myCost"));
    return true;
  }
  return false;
}

ZAVG_SquadDefinitionManager::ZAVG_SquadDefinitionManager()
  : SYCO_Persistent<ZAVG_SquadDefinitionManager>(0), myDefinitions(4, 4)
{
}

ZAVG_SquadDefinitionManager::~ZAVG_SquadDefinitionManager()
{
  myDefinitions.DeleteAll();
}

bool ZAVG_SquadDefinitionManager::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (const ZAVG_SquadDefinition* locDefinition : myDefinitions)
    if (!aLump.PersistDynamicMember("ZAVG_SquadDefinition", locDefinition->GetKey()))
      return false;
  return true;
}

bool ZAVG_SquadDefinitionManager::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAVG_SquadDefinition")
    return false;
  ZAVG_SquadDefinition* locDefinition = new ZAVG_SquadDefinition(0, aMember.myKey);
  // Rejects a definition whose types and costs do not pair up, or whose leader type is listed
  // already. The search runs before Add, or the new definition would find itself.
  if (locDefinition->GetUnitTypeIds().Count() != locDefinition->GetUnitCosts().Count() ||
      FindDefinition(locDefinition->GetUnitTypeId()))
  {
    KC_ERROR("ZAVG_SquadDefinitionManager: the saved squad definition %d is damaged", (int)aMember.myKey);
    delete locDefinition;
    return false;
  }
  myDefinitions.Add(locDefinition);
  return true;
}

ZAVG_SquadDefinition* ZAVG_SquadDefinitionManager::FindDefinition(uint32_t aTypeHash) const
{
  for (ZAVG_SquadDefinition* locDefinition : myDefinitions)
    if (locDefinition->GetUnitTypeId() == aTypeHash)
      return locDefinition;
  return nullptr;
}

ZAVG_SquadDefinition* ZAVG_SquadDefinitionManager::CreateDefinition(uint32_t aTypeHash)
{
  // Together with the check on loading, this keeps leader types unique, so the first match in
  // FindDefinition is the only one. The manager keeps ownership of what it returns.
  if (FindDefinition(aTypeHash))
    return nullptr;
  ZAVG_SquadDefinition* locDefinition = new ZAVG_SquadDefinition(aTypeHash);
  myDefinitions.Add(locDefinition);
  return locDefinition;
}

// ---- Resupply ------------------------------------------------------------------------

ZAVG_ResupplySquadsManager::ZAVG_ResupplySquadsManager(ZAR_PlayerContainer* aPlayerContainer)
  : SYCO_Persistent<ZAVG_ResupplySquadsManager>(0), myPlayerContainer(aPlayerContainer), myTasks(4, 4)
{
}

void ZAVG_ResupplySquadsManager::AddTask(int aSquadId, uint8_t aPlayerSlot)
{
  myTasks.Add(ZAVG_ResupplySquadTask{aSquadId, false, 0.0f, aPlayerSlot});
}

bool ZAVG_ResupplySquadsManager::CancelResupply(int aSquadId, float aNow, const ZAVG_SquadContainer& someSquads)
{
  // Walks from the newest task back. With tasks for squads 5, 7 and 5, cancelling squad 5 marks
  // index 2, a second call marks index 0, and a third returns false.
  for (int i = myTasks.Count() - 1; i >= 0; --i)
  {
    ZAVG_ResupplySquadTask& locTask = myTasks[i];
    if (locTask.myCancelledFlag || locTask.mySquadId != aSquadId)
      continue;
    // Marked before the units are looked at, so the task of a squad without units is still
    // cancelled and reported as true, but no player is told.
    locTask.myCancelledFlag = true;
    locTask.myCancelTime = aNow;
    ZAVG_SquadContainer::UnitList locUnits(6, 2);
    someSquads.GetUnitsInSquad(aSquadId, locUnits);
    KC_ASSERT(locUnits.Count() > 0);
    if (locUnits.Count() == 0)
      return true;
    const SYCO_IPlayer* locOwner = locUnits[0]->GetOwnerInterface();
    const SYCO_PlayerInfo* locInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
    if (myPlayerContainer)
      myPlayerContainer->ResupplyCanceled(locTask.myPlayerSlot, (uint16_t)locTask.mySquadId,
                                          locInfo ? locInfo->GetTeam() : locUnits[0]->GetTeam());
    return true;
  }
  return false;
}
