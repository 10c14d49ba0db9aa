// The pairs of AI units and of units and buildings that the game reports:
// one unit carries, repairs or otherwise relates to another, and a unit is
// entering or inside a building. The AI root keeps one store of each; the
// game units ask them whether they are carried, carrying or repaired.
#pragma once

#include "cai_assert.h"

class SY_CAI_BaseUnit;
class SY_CAI_Building;

class SY_CAI_UnitRelation
{
public:
  enum
  {
    // The first unit carries the second.
    RELATION_TRANSPORT = 2,
    // The first unit repairs the second.
    RELATION_REPAIR = 4,
    NUM_RELATION_TYPES = 6,
  };

  struct Relation
  {
    SY_CAI_BaseUnit* myFirstUnit;
    SY_CAI_BaseUnit* mySecondUnit;
  };

  SY_CAI_UnitRelation() = default;
  ~SY_CAI_UnitRelation();
  SY_CAI_UnitRelation(const SY_CAI_UnitRelation&) = delete;
  SY_CAI_UnitRelation& operator=(const SY_CAI_UnitRelation&) = delete;

  // Types outside 0-5 come from the game: they are logged and refused.
  bool AddRelation(int aType, SY_CAI_BaseUnit* aFirstUnit, SY_CAI_BaseUnit* aSecondUnit);
  // A null unit matches any unit; the number of relations removed.
  int RemoveRelations(int aType, SY_CAI_BaseUnit* aFirstUnit, SY_CAI_BaseUnit* aSecondUnit);
  // Every relation of any type in which the unit is first or second.
  int RemoveUnit(SY_CAI_BaseUnit* aUnit);
  // A null second unit matches any relation of the type.
  bool HasRelation(int aType, SY_CAI_BaseUnit* aSecondUnit) const;
  // The carrier added first of the given unit, or null.
  SY_CAI_BaseUnit* GetTransporter(SY_CAI_BaseUnit* aSecondUnit) const;
  // Transport relations whose carrier is aFirstUnit (all when null).
  int CountCarried(SY_CAI_BaseUnit* aFirstUnit) const;
  int Count(int aType) const;

private:
  static bool IsValidType(int aType, const char* anOperation);

  CAI_List<Relation*> myRelations[NUM_RELATION_TYPES];
};

class SY_CAI_BuildingRelation
{
public:
  enum
  {
    ROW_ENTERING = 0,
    ROW_INSIDE = 1,
    NUM_ROWS = 2,
  };

  struct Relation
  {
    SY_CAI_BaseUnit* myUnit;
    SY_CAI_Building* myBuilding;
  };

  SY_CAI_BuildingRelation();
  ~SY_CAI_BuildingRelation();
  SY_CAI_BuildingRelation(const SY_CAI_BuildingRelation&) = delete;
  SY_CAI_BuildingRelation& operator=(const SY_CAI_BuildingRelation&) = delete;

  // Rows outside 0-1 come from the game: they are logged and refused.
  bool AddRelation(int aRow, SY_CAI_BaseUnit* aUnit, SY_CAI_Building* aBuilding);
  // Null matches any; true when at least one record went.
  bool RemoveRelations(int aRow, SY_CAI_Building* aBuilding, SY_CAI_BaseUnit* aUnit);
  bool RemoveUnit(SY_CAI_BaseUnit* aUnit);
  int Count(int aRow) const;
  // The building of the unit's first record in the row, or null.
  SY_CAI_Building* GetBuilding(int aRow, const SY_CAI_BaseUnit* aUnit) const;

private:
  static bool IsValidRow(int aRow, const char* anOperation);

  CAI_GrowingArray<Relation*> myRows[NUM_ROWS];
};
