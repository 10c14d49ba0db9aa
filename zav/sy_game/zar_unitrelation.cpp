#include "zar_unitrelation.h"

#include "kc_debug.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"

ZAR_UnitRelation::ZAR_UnitRelation(ZAR_PlayerContainer* aPlayerContainer, const ZAR_UnitContainer* someUnits)
  : myPlayerContainer(aPlayerContainer), myUnits(someUnits)
{
  for (KC_GrowingArray<Relation*>& locList : myRelations)
    locList.Init(8, 8, true);
}

ZAR_UnitRelation::~ZAR_UnitRelation()
{
  for (KC_GrowingArray<Relation*>& locList : myRelations)
    locList.DeleteAll();
}

bool ZAR_UnitRelation::IsValidKind(int aKind) const
{
  return aKind >= 0 && aKind < NUM_KINDS;
}

bool ZAR_UnitRelation::Matches(const Relation& aRelation, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond)
{
  return (!aFirst || aRelation.myFirstUnit == aFirst->GetId()) &&
         (!aSecond || aRelation.mySecondUnit == aSecond->GetId());
}

int ZAR_UnitRelation::Find(int aKind, const Relation& aRelation) const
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
  Relation* locRelation = new Relation{aFirst->GetId(), aSecond->GetId()};
  myRelations[aKind].Add(locRelation);
  if (myPlayerContainer)
    myPlayerContainer->CreateUnitRelation();
  return true;
}

void ZAR_UnitRelation::RemoveRelations(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond)
{
  if (!IsValidKind(aKind))
    return;
  KC_GrowingArray<Relation*>& locList = myRelations[aKind];
  bool locRemoved = false;
  for (int i = 0; i < locList.Count();)
  {
    if (Matches(*locList[i], aFirst, aSecond))
    {
      delete locList[i];
      locList.RemoveCyclicAtIndex(i);
      locRemoved = true;
    }
    else
      ++i;
  }
  if (locRemoved && myPlayerContainer)
    myPlayerContainer->DestroyUnitRelations();
}

void ZAR_UnitRelation::RemoveAllRelationsOf(const ZAR_Unit* aUnit)
{
  if (!aUnit)
    return;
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
    myPlayerContainer->DestroyUnitRelationsOfUnit();
}

ZAR_Unit* ZAR_UnitRelation::GetOther(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond) const
{
  if (!IsValidKind(aKind) || (aFirst != nullptr) == (aSecond != nullptr))
  {
    KC_ERROR("ZAR_UnitRelation::GetOther(): exactly one unit must be given");
    return nullptr;
  }
  const KC_GrowingArray<Relation*>& locList = myRelations[aKind];
  for (int i = 0; i < locList.Count(); ++i)
    if (Matches(*locList[i], aFirst, aSecond))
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
    locCount += Matches(*locList[i], aFirst, aSecond);
  return locCount;
}

// ---- Iterator ---------------------------------------------------------------------

ZAR_UnitRelation::Iterator::Iterator(ZAR_UnitRelation& aTable, int aKind, const ZAR_Unit* aFirst,
                                     const ZAR_Unit* aSecond)
  : myTable(aTable), myKind(aKind), myFirstGivenFlag(aFirst != nullptr), myIndex(0)
{
  if (!aTable.IsValidKind(aKind) || (!aFirst && !aSecond))
  {
    KC_ERROR("ZAR_UnitRelation::Iterator: a kind and a unit must be given");
    return;
  }
  const KC_GrowingArray<Relation*>& locList = aTable.myRelations[aKind];
  mySnapshot.reserve(10);
  for (int i = 0; i < locList.Count(); ++i)
    if (Matches(*locList[i], aFirst, aSecond))
      mySnapshot.push_back(*locList[i]);
}

void ZAR_UnitRelation::Iterator::SkipGone()
{
  while (myIndex < (int)mySnapshot.size() && myTable.Find(myKind, mySnapshot[myIndex]) < 0)
    ++myIndex;
}

void ZAR_UnitRelation::Iterator::First()
{
  myIndex = 0;
  SkipGone();
}

void ZAR_UnitRelation::Iterator::Next()
{
  ++myIndex;
  SkipGone();
}

ZAR_Unit* ZAR_UnitRelation::Iterator::CurrentUnit() const
{
  if (IsDone() || !myTable.myUnits)
    return nullptr;
  const Relation& locRelation = mySnapshot[myIndex];
  return myTable.myUnits->GetUnit(myFirstGivenFlag ? locRelation.mySecondUnit : locRelation.myFirstUnit);
}

void ZAR_UnitRelation::Iterator::RemoveCurrent()
{
  if (IsDone())
    return;
  const Relation locRelation = mySnapshot[myIndex];
  mySnapshot[myIndex] = mySnapshot.back();
  mySnapshot.pop_back();
  KC_GrowingArray<Relation*>& locList = myTable.myRelations[myKind];
  const int locAt = myTable.Find(myKind, locRelation);
  if (locAt < 0)
  {
    KC_ERROR("ZAR_UnitRelation::Iterator::RemoveCurrent(): the relation is no longer in the table");
    SkipGone();
    return;
  }
  delete locList[locAt];
  locList.RemoveCyclicAtIndex(locAt);
  if (myTable.myPlayerContainer)
    myTable.myPlayerContainer->DestroyUnitRelations();
  SkipGone();
}
