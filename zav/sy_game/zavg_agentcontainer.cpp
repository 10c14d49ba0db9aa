#include "zavg_agentcontainer.h"

#include "kc_debug.h"
#include "zar_unitcontainer.h"

#include <cmath>

ZAVG_AgentContainer::ZAVG_AgentContainer(ZAR_UnitContainer* someUnits, const KC_Vector2f& aMinimum,
                                         const KC_Vector2f& aMaximum, int aNrOfSubdivisions)
  : myUnits(someUnits), myAgents(0x10000, nullptr), myGrid(aMinimum, aMaximum, aNrOfSubdivisions), myCount(0)
{
  // Units leave this table as the unit table removes them.
  if (myUnits)
    myUnits->SetAgents(this);
}

ZAVG_AgentContainer::~ZAVG_AgentContainer()
{
  // The agents belong to their own tables (units to the unit table). The
  // units the unit table still holds no longer name this table; other
  // agents may be gone already and are not touched.
  for (unsigned i = 0; myUnits && i < ZAR_UnitContainer::MAX_UNITS; ++i)
    if (myAgents[i] && myUnits->GetUnit(i) == myAgents[i])
      myAgents[i]->myAgentId = ZAVG_Agent::NO_AGENT;
  if (myUnits && myUnits->GetAgents() == this)
    myUnits->SetAgents(nullptr);
}

ZAVG_Agent* ZAVG_AgentContainer::GetAgent(unsigned anId) const
{
  if (anId < ZAR_UnitContainer::MAX_UNITS)
    return myUnits ? myUnits->GetUnit(anId) : nullptr;
  if (anId >= ZAVG_Agent::NO_AGENT)
    return nullptr;
  return myAgents[anId];
}

ZAVG_Agent* ZAVG_AgentContainer::FindAgentByKind(int aKind) const
{
  for (unsigned i = 0; i < ZAVG_Agent::NO_AGENT; ++i)
    if (myAgents[i] && myAgents[i]->GetAgentKind() == aKind)
      return myAgents[i];
  return nullptr;
}

bool ZAVG_AgentContainer::AddAgent(ZAVG_Agent* anAgent, unsigned anId)
{
  // The ids of the unit table are its units' own.
  if (!anAgent || anId >= ZAVG_Agent::NO_AGENT || myAgents[anId] ||
      (anId < ZAR_UnitContainer::MAX_UNITS && (!myUnits || myUnits->GetUnit(anId) != anAgent)))
  {
    KC_ERROR("ZAVG_AgentContainer::AddAgent(): refused agent id %u", anId);
    return false;
  }
  // The grid takes only positions on it; a position that is no number
  // would make no cell at all.
  const KC_Vector3f locPosition = anAgent->GetPosition();
  const KC_Vector2f& locMinimum = myGrid.GetMinimum();
  const KC_Vector2f& locSize = myGrid.GetCellSize();
  const float locX = (locPosition.x - locMinimum.x) / locSize.x;
  const float locZ = (locPosition.z - locMinimum.y) / locSize.y;
  const float locLimit = (float)myGrid.GetNrOfSubdivisions();
  if (!(locX >= 0.0f && locZ >= 0.0f && locX < locLimit && locZ < locLimit))
  {
    KC_ERROR("ZAVG_AgentContainer::AddAgent(): agent %u lies off the agent grid", anId);
    return false;
  }
  myAgents[anId] = anAgent;
  anAgent->myAgentId = (uint16_t)anId;
  myGrid.Add(anAgent);
  ++myCount;
  return true;
}

bool ZAVG_AgentContainer::RemoveAgent(unsigned anId)
{
  if (anId >= ZAVG_Agent::NO_AGENT || !myAgents[anId])
    return false;
  myGrid.Remove(myAgents[anId]);
  myAgents[anId]->myAgentId = ZAVG_Agent::NO_AGENT;
  myAgents[anId] = nullptr;
  --myCount;
  return true;
}

void ZAVG_AgentContainer::FindAgentsInRing(const KC_Vector3f& aPosition, float anInner, float anOuter,
                                           AgentList& aResult) const
{
  myGrid.GetObjectsInRing(anInner, anOuter, aPosition, aResult);
}

ZAR_Unit* ZAVG_AgentContainer::CreateUnit(const ZAR_Unit::Creation& someValues)
{
  ZAR_Unit* locUnit = myUnits ? myUnits->CreateUnit(someValues) : nullptr;
  if (!locUnit)
    return nullptr;
  // The unit table lists its units here as it makes them.
  if (locUnit->GetAgentId() != locUnit->GetId() && !AddAgent(locUnit, locUnit->GetId()))
  {
    myUnits->RemoveUnit(locUnit->GetId(), false);
    return nullptr;
  }
  return locUnit;
}
