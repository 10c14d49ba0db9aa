// Which units the game says are in a relation to a building: type 1 is
// "inside the building", type 0 is only stored. The building hears of units
// going in and out through the hooks its own layer fills, and the HUD of
// units going in.
#pragma once

#include "kc_growingarray.h"

class SYP_Building;
class SYP_Unit;

class SYP_BuildingRelation
{
public:
  enum
  {
    NUM_TYPES = 2,
    TYPE_INSIDE_BUILDING = 1,
  };

  struct Relation
  {
    SYP_Unit* myUnit;
    SYP_Building* myBuilding;
  };

  // Filled by the buildings' layer; null entries are skipped. The unit
  // indices come as a list (here of one).
  struct Hooks
  {
    void (*myUnitsEntered)(SYP_Building& aBuilding, const int* someUnitIndices, int aCount);
    void (*myUnitsLeft)(SYP_Building& aBuilding, const int* someUnitIndices, int aCount);
    void (*myHudUnitEntered)(SYP_Unit& aUnit, SYP_Building& aBuilding);
  };
  static Hooks ourHooks;

  SYP_BuildingRelation();
  ~SYP_BuildingRelation();
  SYP_BuildingRelation(const SYP_BuildingRelation&) = delete;
  SYP_BuildingRelation& operator=(const SYP_BuildingRelation&) = delete;

  // A type outside 0-1 is reported and ignored.
  void CreateRelation(int aType, SYP_Unit* aUnit, SYP_Building* aBuilding);
  void DestroyRelations(int aType, SYP_Unit* aUnit, SYP_Building* aBuilding);
  void DestroyRelationsOfUnit(SYP_Unit* aUnit);
  bool Exists(int aType, SYP_Unit* aUnit) const;
  SYP_Building* GetBuilding(int aType, SYP_Unit* aUnit) const;
  // Iteration over the units related to a building; null when nothing more.
  SYP_Unit* GetFirstUnit(int aType, SYP_Building* aBuilding);
  SYP_Unit* GetNextUnit(int aType, SYP_Building* aBuilding);

  int GetCount(int aType) const;
  const Relation* GetRelation(int aType, int anIndex) const;

private:
  void TellLeft(SYP_Unit& aUnit, SYP_Building& aBuilding);

  KC_GrowingArray<Relation*> myRelations[NUM_TYPES];
  int myCursor;
};

// The unit index (the low 16 bits of the unit id) the building is told of.
int SYP_RelationUnitIndex(const SYP_Unit& aUnit);
