/*
 * Stores which units relate to each other and which units are entering or inside a building. Both
 * classes keep heap-allocated pair records in a small fixed set of containers, one per relation
 * type or row, and delete a record when it is removed. The type or row number is checked before it
 * is used as an index, and a bad one is logged and answered with false, 0 or null. The unit
 * pointers are merely compared, never followed or deleted, so RemoveUnit is the way to drop a
 * unit's records before the unit goes away.
 */
#include "sy_cai_unitrelation.h"

#include "kc_debug.h"

#include <new>

SY_CAI_UnitRelation::~SY_CAI_UnitRelation()
{
  for (int t = 0; t < NUM_RELATION_TYPES; ++t)
  {
    while (myRelations[t].Count() > 0)
    {
      // The list holds bare pointers, so the record is deleted first, while GetFirst can still
      // reach it, and its entry is dropped afterwards.
      delete myRelations[t].GetFirst();
      myRelations[t].RemoveFirst();
    }
  }
}

bool SY_CAI_UnitRelation::IsValidType(int aType, const char* anOperation)
{
  // Callers index myRelations with the type right after this check, so it must come first in any
  // method that takes a type. The operation name serves the log line.
  if (aType >= 0 && aType < NUM_RELATION_TYPES)
    return true;
  KC_ERROR("SY_CAI_UnitRelation::%s(): unknown relation type %d", anOperation, aType);
  return false;
}

bool SY_CAI_UnitRelation::AddRelation(int aType, SY_CAI_BaseUnit* aFirstUnit, SY_CAI_BaseUnit* aSecondUnit)
{
  if (!IsValidType(aType, "AddRelation"))
    return false;
  Relation* r = new (std::nothrow) Relation{aFirstUnit, aSecondUnit};
  CAI_ASSERT(r);
  if (!r)
    return false;
  return myRelations[aType].Add(r);
}

// Each non-null unit narrows the match and a null one drops its condition, so two nulls empty the
// whole type.
int SY_CAI_UnitRelation::RemoveRelations(int aType, SY_CAI_BaseUnit* aFirstUnit, SY_CAI_BaseUnit* aSecondUnit)
{
  if (!IsValidType(aType, "RemoveRelations"))
    return 0;
  int locRemoved = 0;
  CAI_ListIterator<Relation*> locIt(myRelations[aType]);
  locIt.First();
  while (!locIt.IsDone())
  {
    Relation* locRelation = locIt.CurrentItem();
    if ((!aFirstUnit || locRelation->myFirstUnit == aFirstUnit) &&
        (!aSecondUnit || locRelation->mySecondUnit == aSecondUnit))
    {
      delete locRelation;
      // Next is not called after a removal: the loop counts on RemoveCurrent leaving the iterator
      // on the item that followed. Stepping on here as well would skip a relation.
      locIt.RemoveCurrent();
      ++locRemoved;
    }
    else
      locIt.Next();
  }
  return locRemoved;
}

int SY_CAI_UnitRelation::RemoveUnit(SY_CAI_BaseUnit* aUnit)
{
  // Null means any unit to RemoveRelations, so without this check a null unit would wipe out all
  // relations.
  if (!aUnit)
    return 0;
  int locRemoved = 0;
  for (int t = 0; t < NUM_RELATION_TYPES; ++t)
    locRemoved += RemoveRelations(t, aUnit, nullptr) + RemoveRelations(t, nullptr, aUnit);
  return locRemoved;
}

bool SY_CAI_UnitRelation::HasRelation(int aType, SY_CAI_BaseUnit* aSecondUnit) const
{
  if (!IsValidType(aType, "HasRelation"))
    return false;
  // The iterator wants a list it may change, hence the cast; the walk itself only reads.
  CAI_ListIterator<Relation*> locIt(const_cast<CAI_List<Relation*>&>(myRelations[aType]));
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (!aSecondUnit || locIt.CurrentItem()->mySecondUnit == aSecondUnit)
      return true;
  }
  return false;
}

SY_CAI_BaseUnit* SY_CAI_UnitRelation::GetTransporter(SY_CAI_BaseUnit* aSecondUnit) const
{
  SY_CAI_BaseUnit* aFirstUnit = nullptr;
  // aFirstUnit is null at this point, so the condition comes down to aSecondUnit being given.
  CAI_ASSERT((aFirstUnit && !aSecondUnit) || (!aFirstUnit && aSecondUnit));
  if (!aSecondUnit)
    return nullptr;
  CAI_ListIterator<Relation*> locIt(const_cast<CAI_List<Relation*>&>(myRelations[RELATION_TRANSPORT]));
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem()->mySecondUnit == aSecondUnit)
      return locIt.CurrentItem()->myFirstUnit;
  }
  return nullptr;
}

// Counts relations, not distinct units: the same pair added twice counts as 2, since AddRelation
// does not look for duplicates.
int SY_CAI_UnitRelation::CountCarried(SY_CAI_BaseUnit* aFirstUnit) const
{
  int locCount = 0;
  CAI_ListIterator<Relation*> locIt(const_cast<CAI_List<Relation*>&>(myRelations[RELATION_TRANSPORT]));
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (!aFirstUnit || locIt.CurrentItem()->myFirstUnit == aFirstUnit)
      ++locCount;
  }
  return locCount;
}

int SY_CAI_UnitRelation::Count(int aType) const
{
  return IsValidType(aType, "Count") ? myRelations[aType].Count() : 0;
}

SY_CAI_BuildingRelation::SY_CAI_BuildingRelation()
{
  for (int r = 0; r < NUM_ROWS; ++r)
  {
    // Checks that the row has no buffer yet before Init sets it up.
    CAI_ASSERT_TEXT(myRows[r].GetBuffer() == nullptr, "myItemList == NULL");
    myRows[r].Init(0, 10);
  }
}

SY_CAI_BuildingRelation::~SY_CAI_BuildingRelation()
{
  for (int r = 0; r < NUM_ROWS; ++r)
    myRows[r].DeleteAll();
}

bool SY_CAI_BuildingRelation::IsValidRow(int aRow, const char* anOperation)
{
  if (aRow >= 0 && aRow < NUM_ROWS)
    return true;
  KC_ERROR("SY_CAI_BuildingRelation::%s(): unknown relation row %d", anOperation, aRow);
  return false;
}

bool SY_CAI_BuildingRelation::AddRelation(int aRow, SY_CAI_BaseUnit* aUnit, SY_CAI_Building* aBuilding)
{
  if (!IsValidRow(aRow, "AddRelation"))
    return false;
  Relation* r = new (std::nothrow) Relation{aUnit, aBuilding};
  CAI_ASSERT(r);
  if (!r)
    return false;
  if (!myRows[aRow].Add(r))
  {
    // A record the row did not take has no other owner, so it is deleted here before the failure
    // is reported.
    delete r;
    return false;
  }
  return true;
}

// The building comes before the unit here, the other way round from AddRelation. Two nulls match
// everything in the row.
bool SY_CAI_BuildingRelation::RemoveRelations(int aRow, SY_CAI_Building* aBuilding, SY_CAI_BaseUnit* aUnit)
{
  if (!IsValidRow(aRow, "RemoveRelations"))
    return false;
  bool locRemoved = false;
  CAI_GrowingArray<Relation*>& locRow = myRows[aRow];
  for (int i = 0; i < locRow.Count();)
  {
    if ((!aUnit || locRow[i]->myUnit == aUnit) && (!aBuilding || locRow[i]->myBuilding == aBuilding))
    {
      delete locRow[i];
      // The index stays put after a removal because another record now fills the slot. With three
      // records and a match at index 1, the count falls to 2 and index 1 is tested again, now
      // holding the former third.
      locRow.RemoveAtIndex(i);
      locRemoved = true;
    }
    else
      ++i;
  }
  return locRemoved;
}

bool SY_CAI_BuildingRelation::RemoveUnit(SY_CAI_BaseUnit* aUnit)
{
  if (!aUnit)
    return false;
  // Both rows are cleared into named results before they are combined; calling the second inside
  // the || would skip it whenever the first had removed something.
  const bool locEntering = RemoveRelations(ROW_ENTERING, nullptr, aUnit);
  const bool locInside = RemoveRelations(ROW_INSIDE, nullptr, aUnit);
  return locEntering || locInside;
}

int SY_CAI_BuildingRelation::Count(int aRow) const
{
  return IsValidRow(aRow, "Count") ? myRows[aRow].Count() : 0;
}

// Unlike in RemoveRelations, a null unit is no wildcard here: it is compared like any other
// pointer.
SY_CAI_Building* SY_CAI_BuildingRelation::GetBuilding(int aRow, const SY_CAI_BaseUnit* aUnit) const
{
  if (!IsValidRow(aRow, "GetBuilding"))
    return nullptr;
  for (const Relation* r : myRows[aRow])
  {
    if (r->myUnit == aUnit)
      return r->myBuilding;
  }
  return nullptr;
}
