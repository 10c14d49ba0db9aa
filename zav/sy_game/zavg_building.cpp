/*
 * Runs buildings that units can occupy, from entry to destruction, and the table of which unit is
 * entering or inside which building. A building's AddResident records the relation, restrains the
 * unit and has the resident manager reserve a slot; a task then places the unit there when
 * RunTasks runs. Damage lowers the health, may change the damage state and reaches the residents
 * too; destruction kills them and stops units on their way in. The building's list of resident ids
 * and the manager's own list must change together.
 */
#include "zavg_building.h"

#include "zar_mover.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_slotfile.h"
#include "zar_player.h"
#include "zar_shooter.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_buildingcontainer.h"
#include "zavg_python.h"
#include "zavo_buildingtype.h"
#include "syco_unittype.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_BuildingRelation)
SYCO_DEFINE_PERSISTENT(ZAR_BuildingRelation::Relation)
SYCO_DEFINE_PERSISTENT(ZAVG_BuildingResidentManager)
SYCO_DEFINE_PERSISTENT(ZAVG_Building)
SYCO_DEFINE_PERSISTENT(ZAR_Healer)
SYCO_DEFINE_PERSISTENT(ZAR_Protector)
SYCO_DEFINE_PERSISTENT(ZAVG_Bridge)

// ---- ZAR_BuildingRelation ---------------------------------------------------------------

ZAR_BuildingRelation* ZAR_BuildingRelation::ourInstance = nullptr;

ZAR_BuildingRelation::Relation::Relation(uint16_t aUnit, uint32_t aBuilding, uint32_t aKey)
  : SYCO_Persistent<Relation>(aKey), myUnit(aUnit), myBuilding(aBuilding)
{
  AddMemoryMember("myUnit", &myUnit, 2);
  AddMemoryMember("myBuilding", &myBuilding, 4);
  LoadMembers();
}

ZAR_BuildingRelation::ZAR_BuildingRelation(ZAR_PlayerContainer* somePlayers, ZAVG_BuildingContainer* someBuildings)
  : myPlayers(somePlayers), myBuildings(someBuildings)
{
  LoadMembers();
  // The newest table becomes the shared instance; the destructor clears the pointer only if it
  // still names this table.
  ourInstance = this;
}

bool ZAR_BuildingRelation::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int k = 0; k < NUM_KINDS; ++k)
    for (Relation* r : myRelations[k])
    {
      SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_BuildingRelation::Relation", r->GetKey());
      if (!locMember)
        return false;
      // The record saves only its two ids, so the kind, known here from the list that holds it,
      // travels as a parameter for CreateDynamicMember.
      locMember->AddParameter("kind", k);
    }
  return true;
}

bool ZAR_BuildingRelation::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_BuildingRelation::Relation")
    return false;
  const int locKind = aMember.GetParameterValueInt("kind");
  if (locKind < 0 || locKind >= NUM_KINDS)
  {
    KC_ERROR("ZAR_BuildingRelation::CreateDynamicMember(): refused a relation of kind %d", locKind);
    return false;
  }
  // Made with no unit and building, so a record the save lacks is caught.
  Relation* locRelation = new Relation(ZAR_Unit::NO_UNIT, 0, aMember.myKey);
  if (locRelation->myUnit >= ZAR_Unit::NO_UNIT || locRelation->myBuilding == 0)
  {
    KC_ERROR("ZAR_BuildingRelation::CreateDynamicMember(): relation %d names no unit or building", (int)aMember.myKey);
    delete locRelation;
    return false;
  }
  myRelations[locKind].push_back(locRelation);
  return true;
}

ZAR_BuildingRelation::~ZAR_BuildingRelation()
{
  for (std::vector<Relation*>& locList : myRelations)
    for (Relation* r : locList)
      delete r;
  if (ourInstance == this)
    ourInstance = nullptr;
}

// NO_UNIT and building 0 are wildcards: unit 7 with building 0 matches all of unit 7's relations,
// NO_UNIT with building 3 all of building 3's. This is why neither value may be stored in a
// relation.
bool ZAR_BuildingRelation::Matches(const Relation& aRelation, int aUnit, uint32_t aBuilding)
{
  return (aUnit == ZAR_Unit::NO_UNIT || aRelation.myUnit == aUnit) && (aBuilding == 0 || aRelation.myBuilding == aBuilding);
}

bool ZAR_BuildingRelation::CreateRelation(int aKind, uint16_t aUnit, uint32_t aBuilding)
{
  if (aKind < 0 || aKind >= NUM_KINDS || aUnit >= ZAR_Unit::NO_UNIT || aBuilding == 0)
  {
    KC_ERROR("ZAR_BuildingRelation::CreateRelation(): refused kind %d, unit %d, building %u", aKind, (int)aUnit,
             aBuilding);
    return false;
  }
  // A pair may be created once per kind, so a caller that renews a relation removes the old one
  // first, as ZAVG_Building::AddResident does.
  if (HasRelation(aKind, aUnit, aBuilding))
  {
    KC_ERROR("ZAR_BuildingRelation::CreateRelation(): duplicate relation encountered");
    return false;
  }
  myRelations[aKind].push_back(new Relation(aUnit, aBuilding));
  if (myPlayers)
    myPlayers->CreateBuildingRelation(aKind, aUnit, aBuilding);
  return true;
}

// Fills each gap with the last entry, so the order of the list changes and the index stays put to
// test the entry moved in. However many relations go, the players get one report with the same
// wildcards, and none when nothing matched.
void ZAR_BuildingRelation::RemoveRelations(int aKind, int aUnit, uint32_t aBuilding)
{
  if (aKind < 0 || aKind >= NUM_KINDS)
    return;
  bool locAny = false;
  std::vector<Relation*>& locList = myRelations[aKind];
  for (size_t i = 0; i < locList.size();)
    if (Matches(*locList[i], aUnit, aBuilding))
    {
      delete locList[i];
      locList[i] = locList.back();
      locList.pop_back();
      locAny = true;
    }
    else
      ++i;
  if (locAny && myPlayers)
    myPlayers->DestroyBuildingRelations(aKind, aUnit, aBuilding);
}

void ZAR_BuildingRelation::RemoveAllRelationsOf(uint16_t aUnit)
{
  bool locAny = false;
  for (std::vector<Relation*>& locList : myRelations)
    for (size_t i = 0; i < locList.size();)
      if (locList[i]->myUnit == aUnit)
      {
        delete locList[i];
        locList[i] = locList.back();
        locList.pop_back();
        locAny = true;
      }
      else
        ++i;
  if (locAny && myPlayers)
    myPlayers->DestroyBuildingRelationsOfUnit(aUnit);
}

ZAVG_Building* ZAR_BuildingRelation::GetBuilding(int aKind, uint16_t aUnit) const
{
  if (aKind < 0 || aKind >= NUM_KINDS || !myBuildings)
    return nullptr;
  for (const Relation* r : myRelations[aKind])
    if (r->myUnit == aUnit)
      return dynamic_cast<ZAVG_Building*>(myBuildings->FindBuildingById((int)r->myBuilding));
  return nullptr;
}

bool ZAR_BuildingRelation::HasRelation(int aKind, int aUnit, uint32_t aBuilding) const
{
  if (aKind < 0 || aKind >= NUM_KINDS)
    return false;
  for (const Relation* r : myRelations[aKind])
    if (Matches(*r, aUnit, aBuilding))
      return true;
  return false;
}

// ---- ZAVG_BuildingResidentManager ----------------------------------------------------------

ZAVG_BuildingResidentManager::ZAVG_BuildingResidentManager(ZAVG_Building& aBuilding, uint32_t aKey)
  : SYCO_Persistent<ZAVG_BuildingResidentManager>(aKey),
    myOccupiedFlag(false),
    myChangedFlag(false),
    myBuilding(aBuilding),
    myOccupyingSquad(0),
    myOccupyingTeam(0),
    mySlots(8, 8),
    myResidents(8, 8),
    myTasks(4, 4),
    mySquadsInside(2, 2),
    myFirstCounter(0),
    mySecondCounter(0)
{
  AddMemoryMember("myOccupiedFlag", &myOccupiedFlag, 1);
  AddMemoryMember("myOccupyingSquad", &myOccupyingSquad, 4);
  AddMemoryMember("myOccupyingTeam", &myOccupyingTeam, 4);
  LoadMembers();
}

ZAVG_BuildingResidentManager::~ZAVG_BuildingResidentManager()
{
  for (ZAVG_SlotTask* t : myTasks)
    delete t;
}

ZAR_UnitContainer* ZAVG_BuildingResidentManager::Units() const
{
  return myBuilding.GetUnits();
}

void ZAVG_BuildingResidentManager::AddSlot(const KC_Vector3f& aPosition, float aHeading)
{
  // The count before adding becomes the slot's index, so myIndex equals its place in mySlots;
  // tasks and residents refer to slots by it.
  mySlots.Add(Slot{mySlots.Count(), SLOT_FREE, aPosition, aHeading});
}

bool ZAVG_BuildingResidentManager::HasFreeSlot() const
{
  for (const Slot& s : mySlots)
    if (s.myState == SLOT_FREE)
      return true;
  return false;
}

bool ZAVG_BuildingResidentManager::IsSquadInside(int aSquadId) const
{
  return mySquadsInside.Find(aSquadId) >= 0;
}

bool ZAVG_BuildingResidentManager::CanTakeAnotherSquad() const
{
  return mySquadsInside.Count() < myBuilding.GetMaxNumSquads();
}

void ZAVG_BuildingResidentManager::ResetCounters()
{
  myFirstCounter = 0;
  mySecondCounter = 0;
}

// The first resident settles the occupying squad, team and owner before a slot is searched, so a
// caller checks for a free slot first. The slot is marked taken at once, which keeps the next unit
// off it until the task has placed this one. A unit of a new squad gets that squad listed only
// while the squad limit allows.
bool ZAVG_BuildingResidentManager::AddResident(ZAR_Unit& aUnit)
{
  myChangedFlag = true;
  if (!myOccupiedFlag)
  {
    myOccupyingSquad = aUnit.GetSquadId();
    myOccupyingTeam = aUnit.GetTeam();
    myOccupiedFlag = true;
    myBuilding.SetOwner(aUnit.GetOwner());
  }
  for (Slot& s : mySlots)
    if (s.myState == SLOT_FREE)
    {
      myResidents.Add(Resident{false, s.myIndex, aUnit.GetId(), 3});
      s.myState = SLOT_TAKEN;
      myTasks.Add(new ZAVG_MoveResidentTask(*this, Units(), aUnit.GetId(), s.myIndex, -1, false));
      if (!IsSquadInside(aUnit.GetSquadId()) && CanTakeAnotherSquad())
        mySquadsInside.Add(aUnit.GetSquadId());
      return true;
    }
  return false;
}

// Marks the resident as left instead of erasing it; the list is emptied when the last one has
// gone. Returns true only if the unit was still counted as inside. A squad stays listed while
// another of its members remains: with units A and B of squad 4, removing A keeps squad 4 and
// removing B then drops it.
bool ZAVG_BuildingResidentManager::RemoveResident(uint16_t aUnitId)
{
  ZAR_UnitContainer* locUnits = Units();
  const ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit(aUnitId) : nullptr;
  const int locSquad = locUnit ? locUnit->GetSquadId() : -1;
  bool locHad = false, locMate = false, locVanished = !locUnit;
  for (Resident& r : myResidents)
  {
    if (r.myUnit == aUnitId)
    {
      if (!r.myLeftFlag)
        locHad = true;
      r.myLeftFlag = true;
      if (r.mySlotIndex >= 0 && r.mySlotIndex < mySlots.Count())
        mySlots[r.mySlotIndex].myState = SLOT_FREE;
      continue;
    }
    if (r.myLeftFlag)
      continue;
    const ZAR_Unit* locOther = locUnits ? locUnits->GetUnit(r.myUnit) : nullptr;
    if (!locOther)
      locVanished = true;
    else if (locOther->GetSquadId() == locSquad)
      locMate = true;
  }
  if (!locMate && locSquad >= 0)
  {
    const int i = mySquadsInside.Find(locSquad);
    if (i >= 0)
      mySquadsInside.RemoveAtIndex(i);
  }
  // A unit that no longer exists cannot be asked for its squad, so there is no telling which entry
  // to drop; the list is rebuilt from the residents that still exist.
  if (locVanished)
  {
    mySquadsInside.RemoveAll();
    for (const Resident& r : myResidents)
      if (!r.myLeftFlag)
        if (const ZAR_Unit* u = locUnits ? locUnits->GetUnit(r.myUnit) : nullptr)
          if (mySquadsInside.Find(u->GetSquadId()) < 0)
            mySquadsInside.Add(u->GetSquadId());
  }
  bool locAllLeft = true;
  for (const Resident& r : myResidents)
    locAllLeft = locAllLeft && r.myLeftFlag;
  // Also true when the list was empty to begin with. The building loses its owner, and pending
  // tasks go too, as they would place units that have left.
  if (locAllLeft)
  {
    myBuilding.SetOwner(nullptr);
    for (ZAVG_SlotTask* t : myTasks)
      delete t;
    myTasks.RemoveAll();
    myResidents.RemoveAll();
    myOccupiedFlag = false;
    ResetCounters();
  }
  return locHad;
}

void ZAVG_BuildingResidentManager::DamageResidents(int anAmount, SYCO_IPlayer* aPlayer, int aSupportIndex)
{
  ZAR_UnitContainer* locUnits = Units();
  for (const Resident& r : myResidents)
    if (!r.myLeftFlag)
      if (ZAR_Unit* u = locUnits ? locUnits->GetUnit(r.myUnit) : nullptr)
        u->Damage(anAmount, aPlayer, aSupportIndex, nullptr);
}

void ZAVG_BuildingResidentManager::KillResidents(uint16_t aKillerId, SYCO_IPlayer* aKillerPlayer)
{
  ZAR_UnitContainer* locUnits = Units();
  // Works on a copy and empties the real list first, so if a death calls back into RemoveResident
  // it finds no entry and cannot disturb this loop.
  KC_GrowingArray<Resident> locResidents = myResidents;
  myResidents.RemoveAll();
  for (const Resident& r : locResidents)
    if (!r.myLeftFlag)
      if (ZAR_Unit* u = locUnits ? locUnits->GetUnit(r.myUnit) : nullptr)
        if (u->GetState() != ZAR_Unit::STATE_DEAD)
          u->KillBy(aKillerId, aKillerPlayer);
  // Clears reserved slots as well as occupied ones and tells the players about each; the tasks
  // that would fill them are deleted next.
  for (Slot& s : mySlots)
    if (s.myState != SLOT_FREE)
    {
      s.myState = SLOT_FREE;
      if (myBuilding.GetPlayers())
        myBuilding.GetPlayers()->BuildingSetSlotState(myBuilding.GetBuildingId(), s.myIndex, false, ZAR_Unit::NO_UNIT);
    }
  for (ZAVG_SlotTask* t : myTasks)
    delete t;
  myTasks.RemoveAll();
  mySquadsInside.RemoveAll();
  ResetCounters();
  myBuilding.SetOwner(nullptr);
  myOccupiedFlag = false;
  myChangedFlag = false;
}

void ZAVG_BuildingResidentManager::SetSlotState(int aSlot, int aState, uint16_t anArgument)
{
  if (aSlot < 0 || aSlot >= mySlots.Count())
  {
    KC_ERROR("ZAVG_BuildingResidentManager::SetSlotState(): building %u has no slot %d", myBuilding.GetBuildingId(),
             aSlot);
    return;
  }
  // Repeating a state sends nothing, and a change to taken is not sent either: from here the
  // players hear only of free and occupied.
  if (mySlots[aSlot].myState == aState)
    return;
  mySlots[aSlot].myState = aState;
  if ((aState == SLOT_FREE || aState == SLOT_OCCUPIED) && myBuilding.GetPlayers())
    myBuilding.GetPlayers()->BuildingSetSlotState(myBuilding.GetBuildingId(), aSlot, aState == SLOT_OCCUPIED,
                                                  anArgument);
}

void ZAVG_BuildingResidentManager::RunTasks()
{
  // A finished task returns true and is deleted; another then moves into its index, so i advances
  // only past tasks still waiting.
  for (int i = 0; i < myTasks.Count();)
    if (myTasks[i]->Run())
    {
      delete myTasks[i];
      myTasks.RemoveAtIndex(i);
    }
    else
      ++i;
}

// ---- ZAVG_MoveResidentTask ---------------------------------------------------------------------

ZAVG_MoveResidentTask::ZAVG_MoveResidentTask(ZAVG_BuildingResidentManager& aManager, ZAR_UnitContainer* someUnits,
                                             uint16_t aUnit, int aDestination, int aSource, bool aDelayedFlag)
  : myManager(aManager),
    myUnits(someUnits),
    myCreationTime(KI_Time::ourCurrentTime),
    myDelayedFlag(aDelayedFlag),
    myUnit(aUnit),
    myDestination(aDestination),
    mySource(aSource)
{
}

// True tells RunTasks to drop the task, false to try again later. The unit is looked up by id on
// each run because it may have gone since the task was made; the slot reserved for it is then
// freed.
bool ZAVG_MoveResidentTask::Run()
{
  ZAR_Unit* u = myUnits ? myUnits->GetUnit(myUnit) : nullptr;
  if (myDestination < 0 || myDestination >= myManager.GetNumSlots())
    return true;
  if (u)
  {
    if (myDelayedFlag && KI_Time::ourCurrentTime < myCreationTime + 3.0f)
      return false;
    myManager.SetSlotState(myDestination, ZAVG_BuildingResidentManager::SLOT_OCCUPIED, myUnit);
    const ZAVG_BuildingResidentManager::Slot& s = myManager.GetSlot(myDestination);
    (void)u->SetPosition(s.myPosition);
    u->SetBodyHeading(s.myHeading);
  }
  else
    myManager.SetSlotState(myDestination, ZAVG_BuildingResidentManager::SLOT_FREE, ZAR_Unit::NO_UNIT);
  if (mySource >= 0 && mySource < myManager.GetNumSlots())
    myManager.SetSlotState(mySource, ZAVG_BuildingResidentManager::SLOT_FREE, ZAR_Unit::NO_UNIT);
  return true;
}

// ---- ZAVG_Building --------------------------------------------------------------------------------

float ZAVG_Building::ourResidentDamageFactor = 1.0f;

bool ZAVG_Building::ReadLayout(const ZAVO_BuildingType& aType, const KC_Vector3f& aPosition, Layout& anOut)
{
  const SYCO_SlotFile* locFile = aType.GetSlotFile();
  if (!locFile)
  {
    KC_ERROR("ZAVG_Building::ReadLayout(): building type %u has no slot file", aType.GetNameHash());
    return false;
  }
  for (int i = 0; i < locFile->GetNumObjects(); ++i)
  {
    const float* v = locFile->GetObject(i).myValues;
    // The slot file's positions are relative to the building, so its map position is added; the
    // fourth value is the slot's heading. Entries are appended, so anOut should come in empty.
    anOut.mySlots.Add(aPosition + KC_Vector3f(v[0], v[1], v[2]));
    anOut.mySlotHeadings.Add(v[3]);
  }
  for (int i = 0; i < locFile->GetNumDoors(); ++i)
  {
    const float* v = locFile->GetDoor(i).myValues;
    anOut.myDoors.Add(aPosition + KC_Vector3f(v[0], v[1], v[2]));
  }
  anOut.myMaxNumSquads = aType.GetMaxNumSquads();
  return true;
}

ZAVG_Building* ZAVG_Building::Create(uint32_t aBuildingId, const Layout& aLayout, const KC_Vector3f& aPosition,
                                     int aHealth, ZAR_PlayerContainer* somePlayers, ZAR_UnitContainer* someUnits,
                                     ZAR_BuildingRelation* someRelations, uint32_t aKey)
{
  // Id 0 is refused because the relation table reads it as any building; without a door no unit
  // could be sent in, and without a slot none could stay.
  if (aLayout.myDoors.Count() == 0 || aLayout.mySlots.Count() == 0 || aHealth <= 0 || aBuildingId == 0)
  {
    KC_ERROR("ZAVG_Building::Create(): refused building %u '%s' (%d doors, %d slots, health %d)", aBuildingId,
             aLayout.myName.c_str(), aLayout.myDoors.Count(), aLayout.mySlots.Count(), aHealth);
    return nullptr;
  }
  return new ZAVG_Building(aBuildingId, aLayout, aPosition, aHealth, somePlayers, someUnits, someRelations, aKey);
}

ZAVG_Building::ZAVG_Building(uint32_t aBuildingId, const Layout& aLayout, const KC_Vector3f& aPosition, int aHealth,
                             ZAR_PlayerContainer* somePlayers, ZAR_UnitContainer* someUnits,
                             ZAR_BuildingRelation* someRelations, uint32_t aKey)
  : ZAVG_Agent((int)aBuildingId),
    SYCO_Persistent<ZAVG_Building>(aKey),
    myKillerUnit(ZAR_Unit::NO_UNIT),
    myKillerPlayer(nullptr),
    myName(aLayout.myName),
    myMaxNumSquads(aLayout.myMaxNumSquads),
    myAccessPoints(4, 4),
    myAccessPointEnabled(4, 4),
    myRelations(someRelations),
    myDamageState(STATE_INTACT),
    myDamageableFlag(true),
    myHealth(aHealth),
    myMaxHealth(aHealth),
    myBuildingId(aBuildingId),
    myOwner(nullptr),
    myPosition(aPosition),
    myPlayers(somePlayers),
    myUnits(someUnits),
    myResidentManager(*this, aKey),
    myResidents(8, 8)
{
  SetPosition(aPosition);
  for (const KC_Vector3f& d : aLayout.myDoors)
  {
    // Doors start enabled, and the two arrays stay parallel: a door's index is also its flag's
    // index.
    myAccessPoints.Add(d);
    myAccessPointEnabled.Add(1);
  }
  for (int i = 0; i < aLayout.mySlots.Count(); ++i)
    myResidentManager.AddSlot(aLayout.mySlots[i], i < aLayout.mySlotHeadings.Count() ? aLayout.mySlotHeadings[i] : 0.0f);
  // Saved values load last, over the initial state and health; the maximum health is not
  // registered and comes from the creation value.
  AddMemoryMember("myDamageState", &myDamageState, 4);
  AddMemoryMember("myHealth", &myHealth, 4);
  AddPointerMember("myOwner", myOwner);
  LoadMembers();
}

ZAVG_Building::~ZAVG_Building() {}

// Any missing link from owner to player information gives team 0, so a building without an owner
// is nobody's enemy and CanEnter turns no team away.
int ZAVG_Building::GetTeam() const
{
  const SYCO_IPlayer* locOwner = myOwner ? myOwner->GetInterface() : nullptr;
  const SYCO_PlayerInfo* locInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
  return locInfo ? locInfo->GetTeam() : 0;
}

bool ZAVG_Building::CanEnter(const ZAR_Unit& aUnit) const
{
  if (!myResidentManager.HasFreeSlot() || IsEnemyTeam(aUnit.GetTeam()))
    return false;
  // A squad already inside may bring in more members while slots last; a new squad also needs room
  // under the squad limit.
  return myResidentManager.IsSquadInside(aUnit.GetSquadId()) || myResidentManager.CanTakeAnotherSquad();
}

bool ZAVG_Building::AddResident(ZAR_Unit& aUnit)
{
  if (myDamageState == STATE_DESTROYED)
    return true;
  // Asked before the relation is renewed below, since afterwards the answer would be yes for every
  // unit.
  const bool locInside = myRelations && myRelations->HasRelation(ZAR_BuildingRelation::INSIDE_BUILDING, aUnit.GetId(), 0);
  if (!locInside && !myResidentManager.HasFreeSlot())
  {
    KC_ERROR("ZAVG_Building::AddResident(): Agent cannot enter building since it's full. %s", myName.c_str());
    return false;
  }
  if (myRelations)
  {
    myRelations->RemoveRelations(ZAR_BuildingRelation::INSIDE_BUILDING, aUnit.GetId(), myBuildingId);
    myRelations->CreateRelation(ZAR_BuildingRelation::INSIDE_BUILDING, aUnit.GetId(), myBuildingId);
  }
  if (aUnit.HasMover() && aUnit.GetOwner())
    aUnit.Stop();
  // These settings hold for the stay and are undone in OnResidentLeft. The fire limit is passed as
  // a cosine, that of a quarter turn, which is about 0.
  aUnit.SetTargetAqcuireDisabled(true);
  aUnit.SetViewAngleLimit(true, -1.0f);
  aUnit.SetFireAngleLimit(true, std::cos(1.5707964f));
  if (!myResidentManager.CanTakeAnotherSquad())
    StopUnitsEntering(false);
  // A unit that is inside already keeps its slot rather than taking a second.
  if (!locInside)
    (void)myResidentManager.AddResident(aUnit);
  myOwner = aUnit.GetOwner();
  if (myResidents.Find(aUnit.GetId()) < 0)
    myResidents.Add(aUnit.GetId());
  return true;
}

void ZAVG_Building::OnResidentLeft(ZAR_Unit& aUnit)
{
  // The limits are lifted only if the unit was still a resident, so the settings of a unit that
  // was not inside are left alone.
  if (myResidentManager.RemoveResident(aUnit.GetId()))
  {
    aUnit.SetTargetAqcuireDisabled(false);
    aUnit.SetViewAngleLimit(false, 0.0f);
    aUnit.SetFireAngleLimit(false, 0.0f);
  }
  const int i = myResidents.Find(aUnit.GetId());
  if (i >= 0)
    myResidents.RemoveAtIndex(i);
}

// Takes an id, so it also serves for a unit that no longer exists; unlike OnResidentLeft it does
// not touch the unit's own settings.
void ZAVG_Building::RemoveResident(uint16_t aUnitId)
{
  (void)myResidentManager.RemoveResident(aUnitId);
  const int i = myResidents.Find(aUnitId);
  if (i >= 0)
    myResidents.RemoveAtIndex(i);
}

// With the flag, each unit on its way to this building is stopped; without it, units whose squad
// is already inside may go on. The walk runs backwards in case stopping a unit removes its
// relation: the last entry, already visited, then fills the gap.
void ZAVG_Building::StopUnitsEntering(bool anAllFlag)
{
  if (!myRelations || !myUnits)
    return;
  for (int i = myRelations->Count(ZAR_BuildingRelation::ENTERING) - 1; i >= 0; --i)
  {
    const ZAR_BuildingRelation::Relation* r = myRelations->Get(ZAR_BuildingRelation::ENTERING, i);
    if (r->myBuilding != myBuildingId)
      continue;
    ZAR_Unit* u = myUnits->GetUnit(r->myUnit);
    if (!u)
      continue;
    if (anAllFlag || !myResidentManager.IsSquadInside(u->GetSquadId()))
    {
      KC_DEBUG("BIT: stopping unit(%d) sq(%d))", (int)u->GetId(), u->GetSquadId());
      u->Stop();
    }
  }
}

void ZAVG_Building::TakeDamage(int anAmount, uint16_t anAttackerId, int anAttackerShooter,
                               SYCO_IPlayer* anAttackerPlayer, int aSupportIndex, bool aReportFlag)
{
  if (!myDamageableFlag || myDamageState == STATE_DESTROYED)
    return;
  myHealth -= anAmount;
  // Set before UpdateDamageState, which on destruction passes the killer on to KillResidents.
  if (myHealth <= 0)
  {
    myKillerUnit = anAttackerId;
    myKillerPlayer = anAttackerPlayer;
  }
  UpdateDamageState(aReportFlag);
  // A destroying hit ends here: OnDestroyed has already dealt with the residents, and no damage
  // event is sent for it.
  if (myHealth <= 0)
    return;
  const ZAR_Unit* locAttacker = myUnits ? myUnits->GetUnit(anAttackerId) : nullptr;
  const ZAR_Shooter* locShooter = locAttacker ? locAttacker->GetShooter(anAttackerShooter) : nullptr;
  // Residents take a share of the hit with the fraction cut off: 25 at a factor of 0.5 gives 12. A
  // shooter that ignores the reduction passes on the full amount; without an attacking unit, as
  // for a support weapon, the factor applies.
  const int locResidentDamage = locShooter && locShooter->IgnoresBuildingDamageReduction()
                                  ? anAmount
                                  : (int)((float)anAmount * ourResidentDamageFactor);
  // The script side takes ids here: the building, the attacker (or the
  // support weapon's index when no unit attacked), the amount.
  if ((myPythonTrackingFlags & 2u) && (locAttacker || aSupportIndex >= 0))
    ZAVG_Python::CallScriptedEvent("OnBuildingTakingDamage", "iii", (int)myBuildingId,
                                   locAttacker ? (int)anAttackerId : aSupportIndex, anAmount);
  if (locAttacker && (locAttacker->GetPythonTrackingFlags() & 1u))
    ZAVG_Python::CallScriptedEvent("OnUnitMakingDamage", "iii", (int)anAttackerId, (int)myBuildingId, anAmount);
  myResidentManager.DamageResidents(locResidentDamage, anAttackerPlayer, aSupportIndex);
}

// Setting 0 destroys the building with no killer named. Once it is destroyed, a new health no
// longer changes the state.
void ZAVG_Building::SetHealth(int aHealth)
{
  myHealth = aHealth < 0 ? 0 : (aHealth > myMaxHealth ? myMaxHealth : aHealth);
  UpdateDamageState(false);
}

// Splits the maximum roughly into thirds: of 100, a health of 70 is intact, 50 damaged, 20 heavily
// damaged and 0 destroyed. Destroyed is final. Until then each call tells the players, even if the
// state is the same, since the health goes with it; the last argument is 1 only for a destruction
// with the report flag clear.
void ZAVG_Building::UpdateDamageState(bool aReportFlag)
{
  if (myDamageState == STATE_DESTROYED)
    return;
  const float h = (float)myHealth, m = (float)myMaxHealth;
  int locState = STATE_DESTROYED;
  if (h > 0.66f * m)
    locState = STATE_INTACT;
  else if (h > 0.33f * m)
    locState = STATE_DAMAGED;
  else if (h > 0.0f)
    locState = STATE_HEAVILY_DAMAGED;
  // Stored before OnDestroyed, so calls that come back while the residents die find a destroyed
  // building: TakeDamage does nothing and AddResident takes no one in.
  myDamageState = locState;
  if (locState == STATE_DESTROYED)
  {
    OnDestroyed();
    PushExclude(true);
  }
  if (myPlayers)
    myPlayers->BuildingDamaged(myBuildingId, myHealth, myDamageState,
                               locState == STATE_DESTROYED ? (aReportFlag ? 0 : 1) : 0);
}

void ZAVG_Building::OnDestroyed()
{
  // While a game loads, a destroyed state is only being restored; the killing, the stopping and
  // the script event must not be repeated.
  if (!SYCO_PersistenceManager::IsLoading())
  {
    myResidentManager.KillResidents(myKillerUnit, myKillerPlayer);
    myResidents.RemoveAll();
    StopUnitsEntering(true);
    ZAVG_Python::CallScriptedEvent("OnBuildingDestroyed", "i", (int)myBuildingId);
  }
}

// Picks the nearest enabled door by straight distance, leaving out those the mover cannot pass; a
// null mover skips that test. Without a usable door anOut stays (-1, -1, -1), which GetAccessPoint
// hands to its caller with no other sign of failure.
bool ZAVG_Building::FindAccessPoint(const KC_Vector3f& aPosition, const ZAR_Mover* aMover, KC_Vector3f& anOut) const
{
  anOut = KC_Vector3f(-1.0f, -1.0f, -1.0f);
  float locBestDistance = 1e31f;
  for (int i = 0; i < myAccessPoints.Count(); ++i)
  {
    if (!myAccessPointEnabled[i] || (aMover && !aMover->IsPassable(myAccessPoints[i])))
      continue;
    const KC_Vector3f d = myAccessPoints[i] - aPosition;
    const float locDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (locDistance < locBestDistance)
    {
      locBestDistance = locDistance;
      anOut = myAccessPoints[i];
    }
  }
  if (locBestDistance < 1e31f)
    return true;
  KC_ERROR("Building with no accesible door Name : %d , Position %f %f %f", (int)myBuildingId, myPosition.x,
           myPosition.y, myPosition.z);
  return false;
}

KC_Vector3f ZAVG_Building::GetAccessPoint(const KC_Vector3f& aPosition) const
{
  KC_Vector3f locPoint;
  (void)FindAccessPoint(aPosition, nullptr, locPoint);
  return locPoint;
}

KC_Vector3f ZAVG_Building::GetAccessPoint(const KC_Vector3f& aPosition, const ZAR_Mover& aMover) const
{
  KC_Vector3f locPoint;
  (void)FindAccessPoint(aPosition, &aMover, locPoint);
  return locPoint;
}

bool ZAVG_Building::MoveToAccessPoint(ZAR_Mover& aMover) const
{
  const ZAR_Unit* locUnit = aMover.GetHost();
  KC_Vector3f locDoor;
  if (locUnit && FindAccessPoint(locUnit->GetPosition(), &aMover, locDoor) &&
      aMover.MoveToPosition(locDoor, 100.0f, 0.0f, 0.0f, false, -1))
    return true;
  // Fallback when the nearest door fails: the enabled doors are tried in list order without the
  // passability test, and the first move the mover accepts wins.
  for (int i = 0; i < myAccessPoints.Count(); ++i)
    if (myAccessPointEnabled[i] && aMover.MoveToPosition(myAccessPoints[i], 100.0f, 0.0f, 0.0f, false, -1))
      return true;
  return false;
}

bool ZAVG_Building::IsAtAccessPoint(const ZAR_Unit& aUnit) const
{
  // The tolerance is five radii, tested on x and z separately, so the area is a square: a radius
  // of 2 allows less than 10 either way. The type's radius is preferred to the unit's own.
  const float d = 5.0f * (aUnit.GetType() ? aUnit.GetType()->GetRadius() : aUnit.GetRadius());
  const KC_Vector3f p = GetAccessPoint(aUnit.GetPosition());
  return std::fabs(aUnit.GetPosition().x - p.x) < d && std::fabs(aUnit.GetPosition().z - p.z) < d;
}

void ZAVG_Building::SetAccessPointEnabled(int anIndex, bool aFlag)
{
  if (anIndex >= 0 && anIndex < myAccessPointEnabled.Count())
    myAccessPointEnabled[anIndex] = aFlag ? 1 : 0;
}
