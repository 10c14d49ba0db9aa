// Agents: the server objects that can own and be owned, be hit and take
// part in line of sight (every unit is one), listed in the match's agent
// table under their agent id.
#pragma once

#include "zavg_gameobject.h"

#include <cstdint>

class ZAVG_Agent : public ZAVG_GameObject
{
public:
  enum
  {
    NO_AGENT = 0xFFFF,
  };
  explicit ZAVG_Agent(int anAgentKind) : myAgentGridX(0), myAgentGridZ(0), myAgentId(NO_AGENT), myAgentKind(anAgentKind) {}

  int GetAgentKind() const { return myAgentKind; }
  uint16_t GetAgentId() const { return myAgentId; }

  // The agent grid's cell of the agent.
  int myAgentGridX;
  int myAgentGridZ;

private:
  friend class ZAVG_AgentContainer;
  uint16_t myAgentId;
  int myAgentKind;
};
