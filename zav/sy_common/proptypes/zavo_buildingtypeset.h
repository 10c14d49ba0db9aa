// The building types of the map (prop types with a slot file), read like the
// prop types; the navigation-mesh builder and the game create the set with
// the mission information.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"
#include "zavo_buildingtype.h"

#include <cstdint>

class SYCO_MissionInfo;

class ZAVO_BuildingTypeSet
{
public:
  static ZAVO_BuildingTypeSet* Create(SYCO_MissionInfo* aMissionInfo);
  explicit ZAVO_BuildingTypeSet(SYCO_MissionInfo* aMissionInfo);
  ~ZAVO_BuildingTypeSet();
  ZAVO_BuildingTypeSet(const ZAVO_BuildingTypeSet&) = delete;
  ZAVO_BuildingTypeSet& operator=(const ZAVO_BuildingTypeSet&) = delete;

  bool Init();
  ZAVO_BuildingType* AddType(const Zek* aTypeNode, const ZAVO_PropType::Template& aTemplate);
  ZAVO_BuildingType* GetBuildingType(uint32_t aHash) const;
  ZAVO_BuildingType* GetBuildingType(const char* aName) const;
  bool HasBuildingType(uint32_t aHash) const;
  void GetAllTypes(KC_GrowingArray<ZAVO_BuildingType*>& anOut) const;
  int GetNumTypes() const { return myTypes.Count(); }

private:
  SYCO_MissionInfo* myMissionInfo;
  KC_KeyTree<ZAVO_BuildingType*, int> myTypes;
};
