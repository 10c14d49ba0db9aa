/*
 * Keeps one list of unit and building pairs per relation type and answers lookups by scanning it
 * from the front. Changes to inside-building pairs can also call the static hooks, which run after
 * the list has changed. The lists own the pair records but not the units or buildings these point
 * to. Walking a building's units uses one cursor shared by all types, which GetFirstUnit sets and
 * GetNextUnit advances.
 */
#include "syp_buildingrelation.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syp_unit.h"

SYP_BuildingRelation::Hooks SYP_BuildingRelation::ourHooks = {nullptr, nullptr, nullptr};

SYP_BuildingRelation::SYP_BuildingRelation() : myCursor(0)
{
  for (int i = 0; i < NUM_TYPES; ++i)
    myRelations[i].Init(25, 10, true);
}

SYP_BuildingRelation::~SYP_BuildingRelation()
{
  for (int i = 0; i < NUM_TYPES; ++i)
    myRelations[i].DeleteAll();
}

void SYP_BuildingRelation::CreateRelation(int aType, SYP_Unit* aUnit, SYP_Building* aBuilding)
{
  if (aType < 0 || aType >= NUM_TYPES || !aUnit || !aBuilding)
  {
    KC_ERROR("Building relation of type %d between %p and %p refused", aType, (void*)aUnit, (void*)aBuilding);
    return;
  }
  Relation* r = new Relation{aUnit, aBuilding};
  KC_ASSERT(r);
  // A pair that cannot be stored is freed, and the return keeps the hooks from hearing of an entry
  // that does not exist.
  if (!myRelations[aType].Add(r))
  {
    KC_ERROR("Building relation of type %d could not be stored", aType);
    delete r;
    return;
  }
  if (aType == TYPE_INSIDE_BUILDING)
  {
    const int locIndex = SYP_RelationUnitIndex(*aUnit);
    if (ourHooks.myUnitsEntered)
      ourHooks.myUnitsEntered(*aBuilding, &locIndex, 1);
    if (ourHooks.myHudUnitEntered)
      ourHooks.myHudUnitEntered(*aUnit, *aBuilding);
  }
}

void SYP_BuildingRelation::TellLeft(SYP_Unit& aUnit, SYP_Building& aBuilding)
{
  const int locIndex = SYP_RelationUnitIndex(aUnit);
  if (ourHooks.myUnitsLeft)
    ourHooks.myUnitsLeft(aBuilding, &locIndex, 1);
}

// A null unit or building matches any, so null for both empties the type's list.
void SYP_BuildingRelation::DestroyRelations(int aType, SYP_Unit* aUnit, SYP_Building* aBuilding)
{
  if (aType < 0 || aType >= NUM_TYPES)
  {
    KC_ERROR("No building relations of type %d", aType);
    return;
  }
  KC_GrowingArray<Relation*>& locList = myRelations[aType];
  for (int i = 0; i < locList.Count();)
  {
    const Relation& r = *locList[i];
    // The index stays put after a deletion because another entry may have moved into the freed
    // slot; advancing would skip it.
    if ((!aUnit || r.myUnit == aUnit) && (!aBuilding || r.myBuilding == aBuilding))
      locList.DeleteCyclicAtIndex(i);
    else
      ++i;
  }
  if (aType == TYPE_INSIDE_BUILDING && aUnit && aBuilding)
    TellLeft(*aUnit, *aBuilding);
}

void SYP_BuildingRelation::DestroyRelationsOfUnit(SYP_Unit* aUnit)
{
  if (!aUnit)
    return;
  for (int t = 0; t < NUM_TYPES; ++t)
  {
    KC_GrowingArray<Relation*>& locList = myRelations[t];
    for (int i = 0; i < locList.Count();)
    {
      Relation* r = locList[i];
      if (r->myUnit != aUnit)
      {
        ++i;
        continue;
      }
      // The building is read first, because deleting the entry frees the record that names it.
      SYP_Building* locBuilding = r->myBuilding;
      locList.DeleteCyclicAtIndex(i);
      if (t == TYPE_INSIDE_BUILDING)
        TellLeft(*aUnit, *locBuilding);
    }
  }
}

bool SYP_BuildingRelation::Exists(int aType, SYP_Unit* aUnit) const
{
  return GetBuilding(aType, aUnit) != nullptr;
}

SYP_Building* SYP_BuildingRelation::GetBuilding(int aType, SYP_Unit* aUnit) const
{
  if (aType < 0 || aType >= NUM_TYPES)
    return nullptr;
  for (int i = 0; i < myRelations[aType].Count(); ++i)
    if (myRelations[aType][i]->myUnit == aUnit)
      return myRelations[aType][i]->myBuilding;
  return nullptr;
}

SYP_Unit* SYP_BuildingRelation::GetFirstUnit(int aType, SYP_Building* aBuilding)
{
  if (aType < 0 || aType >= NUM_TYPES)
    return nullptr;
  for (int i = 0; i < myRelations[aType].Count(); ++i)
  {
    if (myRelations[aType][i]->myBuilding == aBuilding)
    {
      myCursor = i;
      return myRelations[aType][i]->myUnit;
    }
  }
  return nullptr;
}

// Resumes after the cursor: for a building at indices 0 and 3, GetFirstUnit leaves the cursor at
// 0, then this scans from 1 and finds 3. Two walks at once would disturb each other, and removing
// entries during a walk can reorder the list under the cursor.
SYP_Unit* SYP_BuildingRelation::GetNextUnit(int aType, SYP_Building* aBuilding)
{
  if (aType < 0 || aType >= NUM_TYPES)
    return nullptr;
  for (int i = myCursor + 1; i < myRelations[aType].Count(); ++i)
  {
    if (myRelations[aType][i]->myBuilding == aBuilding)
    {
      myCursor = i;
      return myRelations[aType][i]->myUnit;
    }
  }
  return nullptr;
}

int SYP_BuildingRelation::GetCount(int aType) const
{
  return aType >= 0 && aType < NUM_TYPES ? myRelations[aType].Count() : 0;
}

const SYP_BuildingRelation::Relation* SYP_BuildingRelation::GetRelation(int aType, int anIndex) const
{
  if (aType < 0 || aType >= NUM_TYPES || anIndex < 0 || anIndex >= myRelations[aType].Count())
    return nullptr;
  return myRelations[aType][anIndex];
}

int SYP_RelationUnitIndex(const SYP_Unit& aUnit)
{
  // Ids that differ only in the higher bits share an index: 0x00010005 and 0x00020005 both give 5.
  return aUnit.GetUnitId() & 0xFFFF;
}
