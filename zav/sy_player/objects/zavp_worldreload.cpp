/*
 * Rebuilds props and buildings in place, in a fixed order: mission data, fences, props, building
 * relations, buildings. Each failing step returns before the later ones run.
 */
#include "zavp_worldreload.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_buildingrelation.h"
#include "zavp_fencecontainer.h"
#include "zavp_propcontainer.h"

namespace
{
  // Every relation that names the building goes; a unit inside is told it left.
  void locDropRelations(SYP_BuildingRelation& someRelations, SYP_Building* aBuilding)
  {
    for (int t = 0; t < SYP_BuildingRelation::NUM_TYPES; ++t)
    {
      bool locFound = true;
      // The scan starts over after each removal, so no index is carried on into a list that
      // DestroyRelations has changed; it ends with a pass that finds nothing.
      while (locFound)
      {
        locFound = false;
        for (int i = 0; i < someRelations.GetCount(t) && !locFound; ++i)
        {
          const SYP_BuildingRelation::Relation* r = someRelations.GetRelation(t, i);
          if (r && r->myBuilding == aBuilding)
          {
            someRelations.DestroyRelations(t, r->myUnit, aBuilding);
            locFound = true;
          }
        }
      }
    }
  }
}

bool ZAVP_WorldReload::ReloadPropsAndBuildings(SYCO_MissionInfo& aMission, ZAVP_PropContainer& someProps,
                                               ZAVP_FenceContainer* someFences, SYP_BuildingContainer& someBuildings,
                                               SYP_BuildingRelation& someRelations)
{
  if (!aMission.ReloadSinglePlayerAndCinematics())
  {
    KC_ERROR("ZAVP_WorldReload::ReloadPropsAndBuildings(): the single-player data did not load; nothing reloaded");
    return false;
  }
  // Cleared before the props reload, because the prop container registers its new props with the
  // fences as it makes them.
  if (someFences)
    someFences->Clear();
  if (!someProps.ReloadProps())
    return false;
  // Relations are matched by building pointer, so they go while the buildings still exist.
  for (int i = 0; i < someBuildings.GetNumBuildings(); ++i)
    locDropRelations(someRelations, someBuildings.GetBuilding(i));
  someBuildings.Clear();
  // Init runs with someProps as the static prop container; the former one is put back whatever the
  // result.
  ZAVP_PropContainer* locOldProps = SYP_BuildingContainer::ourPropContainer;
  SYP_BuildingContainer::ourPropContainer = &someProps;
  const bool locResult = someBuildings.Init(&aMission, &someRelations, someBuildings.GetBuildingTypes());
  SYP_BuildingContainer::ourPropContainer = locOldProps;
  return locResult;
}
