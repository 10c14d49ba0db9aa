// Reloading a running world's props and buildings after the mission's
// single-player data changed: the data first, then the props (with the
// fences and wrecks made from them), then the buildings. The client player
// runs it for its containers; the containers stay, their contents go.
#pragma once

class SYCO_MissionInfo;
class SYP_BuildingContainer;
class SYP_BuildingRelation;
class ZAVP_FenceContainer;
class ZAVP_PropContainer;

class ZAVP_WorldReload
{
public:
  // False, with the world left as it was, when the single-player or
  // cinematics data does not load; false when the props do not reload (the
  // buildings are then kept); else the buildings' reload. Units inside a
  // building leave it before it goes; a building that cannot stand becomes
  // one of the props again.
  static bool ReloadPropsAndBuildings(SYCO_MissionInfo& aMission, ZAVP_PropContainer& someProps,
                                      ZAVP_FenceContainer* someFences, SYP_BuildingContainer& someBuildings,
                                      SYP_BuildingRelation& someRelations);
};
