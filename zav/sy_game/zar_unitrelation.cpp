/*
 * Keeps a list of ordered unit id pairs for each kind of relation and reports changes made during
 * play to the player container. Units are held by id and looked up in the unit container only when
 * a caller asks for one, so a relation never holds a unit pointer. Saving writes a dynamic member
 * per relation, and loading rebuilds the lists from them. The iterator walks a copy of the
 * matching pairs and checks each against the table again, so relations may be removed during a
 * walk.
 */
#include "zar_unitrelation.h"

#include "kc_debug.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"

SYCO_DEFINE_PERSISTENT(ZAR_UnitRelation)
SYCO_DEFINE_PERSISTENT(ZAR_UnitRelation::Relation)

ZAR_UnitRelation::Relation::Relation(uint16_t aFirstUnit, uint16_t aSecondUnit, uint32_t aKey)
  : SYCO_Persistent<Relation>(aKey), myFirstUnit(aFirstUnit), mySecondUnit(aSecondUnit)
{
  AddMemoryMember("myFirstUnit", &myFirstUnit, 2);
  AddMemoryMember("mySecondUnit", &mySecondUnit, 2);
  LoadMembers();
}

ZAR_UnitRelation::ZAR_UnitRelation(ZAR_PlayerContainer* aPlayerContainer, const ZAR_UnitContainer* someUnits)
  : SYCO_Persistent<ZAR_UnitRelation>(0),
    myPlayerContainer(aPlayerContainer), myUnits(someUnits)
{
  for (KC_GrowingArray<Relation*>& locList : myRelations)
    locList.Init(8, 8, true);
}

// The lists own their relations, which are made with new; code that takes one out must delete it
// as well.
ZAR_UnitRelation::~ZAR_UnitRelation()
{
  for (KC_GrowingArray<Relation*>& locList : myRelations)
    locList.DeleteAll();
}

bool ZAR_UnitRelation::IsValidKind(int aKind) const
{
  return aKind >= 0 && aKind < NUM_KINDS;
}

// A relation does not store its own kind, only its two ids. The kind is therefore saved as a
// parameter beside its key, and CreateDynamicMember reads it back to choose the list.
bool ZAR_UnitRelation::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int k = 0; k < NUM_KINDS; ++k)
    for (int i = 0; i < myRelations[k].Count(); ++i)
    {
      SYCO_PersistentDynamicMember* locMember =
        aLump.PersistDynamicMember("ZAR_UnitRelation::Relation", myRelations[k][i]->GetKey());
      if (!locMember)
        return false;
      locMember->AddParameter("kind", k);
    }
  return true;
}

bool ZAR_UnitRelation::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_UnitRelation::Relation")
    return false;
  const int locKind = aMember.GetParameterValueInt("kind");
  if (!IsValidKind(locKind))
  {
    KC_ERROR("ZAR_UnitRelation::CreateDynamicMember(): refused a relation of kind %d", locKind);
    return false;
  }
  // Made with no ids, so a record the save lacks is caught below.
  Relation* locRelation = new Relation(ZAR_Unit::NO_UNIT, ZAR_Unit::NO_UNIT, aMember.myKey);
  if (locRelation->myFirstUnit >= ZAR_Unit::NO_UNIT || locRelation->mySecondUnit >= ZAR_Unit::NO_UNIT)
  {
    KC_ERROR("ZAR_UnitRelation::CreateDynamicMember(): relation %d holds no unit ids", (int)aMember.myKey);
    delete locRelation;
    return false;
  }
  // Added directly and not through CreateRelation, so restoring a saved relation sends nothing to
  // the players.
  myRelations[locKind].Add(locRelation);
  return true;
}

// A null unit matches any id on its side, and two nulls match every pair; RemoveRelations with two
// nulls thus empties the whole kind.
bool ZAR_UnitRelation::Matches(const Pair& aRelation, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond)
{
  return (!aFirst || aRelation.myFirstUnit == aFirst->GetId()) &&
         (!aSecond || aRelation.mySecondUnit == aSecond->GetId());
}

// Compares ids and their order, so (3, 7) does not find (7, 3). The kind is used as an index
// unchecked and must be valid; of equal pairs the first is returned.
int ZAR_UnitRelation::Find(int aKind, const Pair& aRelation) const
{
  const KC_GrowingArray<Relation*>& locList = myRelations[aKind];
  for (int i = 0; i < locList.Count(); ++i)
    if (locList[i]->myFirstUnit == aRelation.myFirstUnit && locList[i]->mySecondUnit == aRelation.mySecondUnit)
      return i;
  return -1;
}

bool ZAR_UnitRelation::CreateRelation(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond)
{
  if (!IsValidKind(aKind) || !aFirst || !aSecond || aFirst->GetId() >= ZAR_Unit::NO_UNIT ||
      aSecond->GetId() >= ZAR_Unit::NO_UNIT)
  {
    KC_ERROR("ZAR_UnitRelation::CreateRelation(): refused a relation of kind %d", aKind);
    return false;
  }
  // Existing relations are not searched, so creating the same pair twice gives two entries, and
  // CountRelations counts both.
  Relation* locRelation = new Relation(aFirst->GetId(), aSecond->GetId());
  myRelations[aKind].Add(locRelation);
  if (myPlayerContainer)
    myPlayerContainer->CreateUnitRelation(aKind, aFirst->GetId(), aSecond->GetId());
  return true;
}

void ZAR_UnitRelation::RemoveRelations(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond)
{
  if (!IsValidKind(aKind))
    return;
  KC_GrowingArray<Relation*>& locList = myRelations[aKind];
  bool locRemoved = false;
  // The index advances only when nothing was removed, so that the entry which takes over a freed
  // slot is tested too.
  for (int i = 0; i < locList.Count();)
  {
    if (Matches(locList[i]->GetPair(), aFirst, aSecond))
    {
      delete locList[i];
      locList.RemoveCyclicAtIndex(i);
      locRemoved = true;
    }
    else
      ++i;
  }
  // The players learn which units were given; 512 stands for any unit.
  if (locRemoved && myPlayerContainer)
    myPlayerContainer->DestroyUnitRelations(aKind, aFirst ? (int)aFirst->GetId() : (int)ZAR_Unit::NO_UNIT,
                                            aSecond ? (int)aSecond->GetId() : (int)ZAR_Unit::NO_UNIT);
}

void ZAR_UnitRelation::RemoveAllRelationsOf(const ZAR_Unit* aUnit)
{
  if (!aUnit)
    return;
  // One flag spans all kinds, so the players get a single message however many relations went, and
  // none if there were none.
  bool locRemoved = false;
  for (KC_GrowingArray<Relation*>& locList : myRelations)
    for (int i = 0; i < locList.Count();)
    {
      if (locList[i]->myFirstUnit == aUnit->GetId() || locList[i]->mySecondUnit == aUnit->GetId())
      {
        delete locList[i];
        locList.RemoveCyclicAtIndex(i);
        locRemoved = true;
      }
      else
        ++i;
    }
  if (locRemoved && myPlayerContainer)
    myPlayerContainer->DestroyUnitRelationsOfUnit(aUnit->GetId());
}

// Clears the table without telling the players, unlike the other removals.
void ZAR_UnitRelation::RemoveEverything()
{
  for (KC_GrowingArray<Relation*>& locList : myRelations)
    locList.DeleteAll();
}

ZAR_Unit* ZAR_UnitRelation::GetOther(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond) const
{
  // The comparison is true when both units are given or neither is; in both cases there would be
  // no single other side to return.
  if (!IsValidKind(aKind) || (aFirst != nullptr) == (aSecond != nullptr))
  {
    KC_ERROR("ZAR_UnitRelation::GetOther(): exactly one unit must be given");
    return nullptr;
  }
  const KC_GrowingArray<Relation*>& locList = myRelations[aKind];
  // The first match decides: if its other unit cannot be found, the result is null and later
  // matches are not tried.
  for (int i = 0; i < locList.Count(); ++i)
    if (Matches(locList[i]->GetPair(), aFirst, aSecond))
      return myUnits ? myUnits->GetUnit(aFirst ? locList[i]->mySecondUnit : locList[i]->myFirstUnit) : nullptr;
  return nullptr;
}

int ZAR_UnitRelation::CountRelations(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond) const
{
  if (!IsValidKind(aKind))
    return 0;
  int locCount = 0;
  const KC_GrowingArray<Relation*>& locList = myRelations[aKind];
  for (int i = 0; i < locList.Count(); ++i)
    locCount += Matches(locList[i]->GetPair(), aFirst, aSecond);
  return locCount;
}

// ---- Iterator ---------------------------------------------------------------------

ZAR_UnitRelationIterator::ZAR_UnitRelationIterator(ZAR_UnitRelation& aTable, int aKind, const ZAR_Unit* aFirst,
                                                   const ZAR_Unit* aSecond)
  : myTable(aTable), myKind(aKind), myFirstGivenFlag(aFirst != nullptr), myIndex(0)
{
  // On refusal the snapshot stays empty, which also keeps SkipGone from passing a bad kind to
  // Find.
  if (!aTable.IsValidKind(aKind) || (!aFirst && !aSecond))
  {
    KC_ERROR("ZAR_UnitRelationIterator: a kind and a unit must be given");
    return;
  }
  const KC_GrowingArray<ZAR_UnitRelation::Relation*>& locList = aTable.myRelations[aKind];
  mySnapshot.reserve(10);
  // Pairs are copied by value, so deleting a relation cannot leave the iterator with a dangling
  // pointer. Relations created after this point are not visited.
  for (int i = 0; i < locList.Count(); ++i)
    if (ZAR_UnitRelation::Matches(locList[i]->GetPair(), aFirst, aSecond))
      mySnapshot.push_back(locList[i]->GetPair());
}

void ZAR_UnitRelationIterator::SkipGone()
{
  // The bounds test must come first, as it guards the index used in the second half.
  while (myIndex < (int)mySnapshot.size() && myTable.Find(myKind, mySnapshot[myIndex]) < 0)
    ++myIndex;
}

void ZAR_UnitRelationIterator::First()
{
  myIndex = 0;
  SkipGone();
}

void ZAR_UnitRelationIterator::Next()
{
  ++myIndex;
  SkipGone();
}

ZAR_Unit* ZAR_UnitRelationIterator::CurrentUnit() const
{
  if (IsDone() || !myTable.myUnits)
    return nullptr;
  const ZAR_UnitRelation::Pair& locRelation = mySnapshot[myIndex];
  // Returns the side that was not given; when both units were given, that is the second one.
  return myTable.myUnits->GetUnit(myFirstGivenFlag ? locRelation.mySecondUnit : locRelation.myFirstUnit);
}

void ZAR_UnitRelationIterator::RemoveCurrent()
{
  if (IsDone())
    return;
  // A copy is needed, because this slot is overwritten on the next line while the ids are still
  // used below.
  const ZAR_UnitRelation::Pair locRelation = mySnapshot[myIndex];
  // The last pair fills the gap, so the index already points at the next one. Removing A from A,
  // B, C at index 0 leaves C, B with C current; calling Next after this would skip C.
  mySnapshot[myIndex] = mySnapshot.back();
  mySnapshot.pop_back();
  KC_GrowingArray<ZAR_UnitRelation::Relation*>& locList = myTable.myRelations[myKind];
  const int locAt = myTable.Find(myKind, locRelation);
  if (locAt < 0)
  {
    KC_ERROR("ZAR_UnitRelationIterator::RemoveCurrent(): the relation is no longer in the table");
    SkipGone();
    return;
  }
  delete locList[locAt];
  locList.RemoveCyclicAtIndex(locAt);
  if (myTable.myPlayerContainer)
    myTable.myPlayerContainer->DestroyUnitRelations(myKind, locRelation.myFirstUnit, locRelation.mySecondUnit);
  // The pair moved into the slot may have left the table in the meantime, so it is checked before
  // it becomes current.
  SkipGone();
}
