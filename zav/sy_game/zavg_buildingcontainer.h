// The match's list of buildings, as the object grid's users look them up:
// by building id (the agent kind a building is made with) or by agent id.
// The list holds the buildings, it does not own them.
#pragma once

#include "kc_growingarray.h"
#include "zavg_agent.h"

#include <cstdint>

class ZAR_ObjectGrid;

class ZAVG_BuildingContainer
{
public:
  ZAVG_BuildingContainer();
  ZAVG_BuildingContainer(const ZAVG_BuildingContainer&) = delete;
  ZAVG_BuildingContainer& operator=(const ZAVG_BuildingContainer&) = delete;

  // The match's obstacle grid, which takes every listed building (not owned).
  void SetObstacleGrid(ZAR_ObjectGrid* aGrid) { myObstacleGrid = aGrid; }
  // False (logged) for null, an agent that is no building, or one listed already.
  bool AddBuilding(ZAVG_Agent* aBuilding);
  bool RemoveBuilding(ZAVG_Agent* aBuilding);
  int GetCount() const { return myBuildings.Count(); }
  ZAVG_Agent* GetBuilding(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myBuildings.Count() ? myBuildings[anIndex] : nullptr;
  }

  // The first building whose building id (agent kind) is anId; null when none.
  ZAVG_Agent* FindBuildingById(int anId) const;
  // The first building listed under the agent id; null when none (ids below
  // 512 are units and find none).
  ZAVG_Agent* FindBuildingByAgentId(uint16_t anAgentId) const;

private:
  KC_GrowingArray<ZAVG_Agent*> myBuildings;
  ZAR_ObjectGrid* myObstacleGrid = nullptr;
};
