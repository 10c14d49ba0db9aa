// The mission's type lookups behind the factories.
#include "sy3d_worldtypes.h"

#include "syco_missioninfo.h"

// Forwards every lookup by name to the mission given at construction and answers null when there
// is no mission or a name pointer is null, so callers have one result to test; an empty name is
// not filtered and still reaches the mission.
const Zek* SY3D_MissionTypes::GetWreckFxType(const char* aGroup, const char* anEntry) const
{
  return myMission && aGroup && anEntry ? myMission->GetNodesWreckMember(aGroup, anEntry) : nullptr;
}

const Zek* SY3D_MissionTypes::GetSlotType(const char* aGroup, const char* anEntry) const
{
  return myMission && aGroup && anEntry ? myMission->GetSlotRep(aGroup, anEntry) : nullptr;
}

const Zek* SY3D_MissionTypes::FindAddonProp(const char* aName) const
{
  return myMission && aName ? myMission->FindAddOnProp(aName) : nullptr;
}

const Zek* SY3D_MissionTypes::FindScriptModel(const char* aName) const
{
  return myMission && aName ? myMission->FindScriptModel(aName) : nullptr;
}

const Zek* SY3D_MissionTypes::GetPhysGroup(const char* aName) const
{
  return myMission && aName ? myMission->GetPhysFxGroup(aName) : nullptr;
}
