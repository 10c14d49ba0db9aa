/*
 * Decides whether a player counts as a friend of an agent; both checks lean to friendly when there
 * is no one to compare with.
 */
#include "zavg_agent.h"

#include "syco_iplayer.h"
#include "syco_playerinfo.h"

bool ZAVG_Agent::IsFriendlyPlayer(const SYCO_IPlayer* aPlayer) const
{
  if (!aPlayer || GetTeam() == 0)
    return true;
  // A player without player information is no friend of an agent that has a team.
  const SYCO_PlayerInfo* locInfo = aPlayer->GetPlayerInfo();
  return locInfo && locInfo->GetTeam() == GetTeam();
}

ZAVG_Agent::ZAVG_Agent(const KC_Vector3f& aPosition, ZAVO_CollisionObject* aShape, int anAgentKind)
  : ZAVG_GameObject_Static(aShape), myAgentGridX(0), myAgentGridZ(0), myAgentId(NO_AGENT), myAgentKind(anAgentKind)
{
  SetPosition(aPosition);
}

bool ZAVG_Agent::IsFriendlyToPlayerRecord(const SYCO_PlayerInfo* aRecord) const
{
  if (!aRecord || !aRecord->mySecondFlag)
    return true;
  return aRecord->GetTeam() == GetTeam();
}

bool ZAVG_Agent::IsSeenBy(int) const
{
  return true;
}
