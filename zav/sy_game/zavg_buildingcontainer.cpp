/*
 * Keeps the match's list of building pointers and the optional obstacle grid in step: adding and
 * removing change both, while the two lookups scan the list alone.
 */
#include "zavg_buildingcontainer.h"

#include "kc_debug.h"
#include "zar_objectgrid.h"

ZAVG_BuildingContainer::ZAVG_BuildingContainer() : myBuildings(16, 16)
{
}

bool ZAVG_BuildingContainer::AddBuilding(ZAVG_Agent* aBuilding)
{
  // Null is tested first because the kind is read through the pointer.
  if (!aBuilding || aBuilding->GetObjectKind() != ZAVG_GameObject::KIND_BUILDING || myBuildings.Find(aBuilding) >= 0)
  {
    KC_ERROR("ZAVG_BuildingContainer::AddBuilding(): refused an object that is no new building");
    return false;
  }
  myBuildings.Add(aBuilding);
  // SetObstacleGrid() only stores its pointer, so a building added before that call is not entered
  // in the grid here.
  if (myObstacleGrid)
    myObstacleGrid->AddObject(aBuilding);
  return true;
}

bool ZAVG_BuildingContainer::RemoveBuilding(ZAVG_Agent* aBuilding)
{
  const int locIndex = myBuildings.Find(aBuilding);
  if (locIndex < 0)
    return false;
  myBuildings.RemoveAtIndex(locIndex);
  if (myObstacleGrid)
    myObstacleGrid->Remove(aBuilding);
  return true;
}

ZAVG_Agent* ZAVG_BuildingContainer::FindBuildingById(int anId) const
{
  // Each entry is dereferenced, so a building must be removed from the list before it is deleted.
  for (ZAVG_Agent* locBuilding : myBuildings)
    if (locBuilding->GetAgentKind() == anId)
      return locBuilding;
  return nullptr;
}

ZAVG_Agent* ZAVG_BuildingContainer::FindBuildingByAgentId(uint16_t anAgentId) const
{
  for (ZAVG_Agent* locBuilding : myBuildings)
    if (locBuilding->GetAgentId() == anAgentId)
      return locBuilding;
  return nullptr;
}
