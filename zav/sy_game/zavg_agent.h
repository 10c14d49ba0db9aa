// Agents: the server objects that can own and be owned, be hit and take
// part in line of sight (every unit is one), listed in the match's agent
// table under their agent id.
#pragma once

#include "zavg_gameobject_static.h"

#include <cstdint>

class SYCO_IPlayer;
class SYCO_PlayerInfo;
class ZAR_Player;
class ZAVO_CollisionObject;

class ZAVG_Agent : public ZAVG_GameObject_Static
{
public:
  enum
  {
    NO_AGENT = 0xFFFF,
  };
  explicit ZAVG_Agent(int anAgentKind) : myAgentGridX(0), myAgentGridZ(0), myAgentId(NO_AGENT), myAgentKind(anAgentKind) {}
  // An agent with its collision shape, placed at aPosition.
  ZAVG_Agent(const KC_Vector3f& aPosition, ZAVO_CollisionObject* aShape, int anAgentKind);

  int GetAgentKind() const { return myAgentKind; }

  // The agent's team; 0 is no team, which is friends with every team.
  virtual int GetTeam() const { return 0; }
  bool IsNeutral() const { return GetTeam() == 0; }
  // True when either team is 0 or both are the same.
  bool IsFriendlyTeam(int aTeam) const { return aTeam == 0 || GetTeam() == 0 || aTeam == GetTeam(); }
  bool IsAlly(const ZAVG_Agent& anOther) const { return IsFriendlyTeam(anOther.GetTeam()); }
  // True when both teams are not 0 and differ.
  bool IsEnemyTeam(int aTeam) const { return aTeam != 0 && GetTeam() != 0 && aTeam != GetTeam(); }
  // True without a player, for an agent of no team, or for a player of the
  // agent's team (its player information's team).
  bool IsFriendlyPlayer(const SYCO_IPlayer* aPlayer) const;
  // True without a record, for the record of a player who is not in the
  // game (its in-game byte is clear: it never came or it left), or for a
  // record of the agent's team.
  bool IsFriendlyToPlayerRecord(const SYCO_PlayerInfo* aRecord) const;
  // Whether the players of visibility record anIndex see the agent; a plain
  // agent is seen by all.
  virtual bool IsSeenBy(int anIndex) const;
  // The owning player; a plain agent has none.
  virtual ZAR_Player* GetOwner() const { return nullptr; }
  // A plain agent can be hurt, takes part in line of sight and can be
  // targeted.
  virtual bool IsInvulnerable() const { return false; }
  virtual bool IsLosDisabled() const { return false; }
  virtual bool IsTargetable() const { return true; }
  uint16_t GetAgentId() const { return myAgentId; }

  // The agent grid's cell of the agent.
  int myAgentGridX;
  int myAgentGridZ;

private:
  friend class ZAVG_AgentContainer;
  uint16_t myAgentId;
  int myAgentKind;
};
