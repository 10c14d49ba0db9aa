// The match's agent table by agent id: ids 0-511 are the unit table's
// units, higher ids other agents; an agent grid answers ring queries.
#pragma once

#include "kc_assert.h"
#include "kc_growingarray.h"
#include "km_grid.h"
#include "zar_unit.h"
#include "zavg_agent.h"

#include <cstdint>
#include <vector>

class ZAR_UnitContainer;

class ZAVG_AgentContainer
{
public:
  typedef KC_GrowingArray<ZAVG_Agent*> AgentList;

  // The agent grid covers aMinimum..aMaximum; someUnits answers ids 0-511.
  ZAVG_AgentContainer(ZAR_UnitContainer* someUnits, const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum,
                      int aNrOfSubdivisions);
  ~ZAVG_AgentContainer();
  ZAVG_AgentContainer(const ZAVG_AgentContainer&) = delete;
  ZAVG_AgentContainer& operator=(const ZAVG_AgentContainer&) = delete;

  ZAVG_Agent* GetAgent(unsigned anId) const;
  // The first agent of the kind, by id.
  ZAVG_Agent* FindAgentByKind(int aKind) const;
  // False (logged) for no agent, the id 0xFFFF, a taken id, an id of the
  // unit table (0-511) for anything but that id's unit, or a position off
  // the agent grid.
  bool AddAgent(ZAVG_Agent* anAgent, unsigned anId);
  // False for 0xFFFF and an empty entry.
  bool RemoveAgent(unsigned anId);
  // Every agent whose ground distance lies in anInner..anOuter.
  void FindAgentsInRing(const KC_Vector3f& aPosition, float anInner, float anOuter, AgentList& aResult) const;
  // The unit table makes the unit, the table lists it under its id; a unit
  // the table refuses is removed again and none is returned.
  ZAR_Unit* CreateUnit(const ZAR_Unit::Creation& someValues);
  int GetCount() const { return myCount; }
  // The unit table goes first: its units have left this table already.
  void ForgetUnits() { myUnits = nullptr; }

private:
  struct GridAccess : KM_GridElementAccess<ZAVG_Agent*>
  {
    static KM_GridCell GetCell(ZAVG_Agent* const& anAgent)
    {
      return KM_GridCell{anAgent->myAgentGridX, anAgent->myAgentGridZ};
    }
    static void SetCell(ZAVG_Agent* const& anAgent, const KM_GridCell& aCell)
    {
      anAgent->myAgentGridX = aCell.x;
      anAgent->myAgentGridZ = aCell.z;
    }
  };

  ZAR_UnitContainer* myUnits;
  std::vector<ZAVG_Agent*> myAgents;
  KM_Grid<ZAVG_Agent*, KC_AssertPolicy, GridAccess> myGrid;
  int myCount;
};
