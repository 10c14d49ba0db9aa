#include "zavg_agent.h"

#include "syco_iplayer.h"
#include "syco_playerinfo.h"

bool ZAVG_Agent::IsFriendlyPlayer(const SYCO_IPlayer* aPlayer) const
{
  if (!aPlayer || GetTeam() == 0)
    return true;
  const SYCO_PlayerInfo* locInfo = aPlayer->GetPlayerInfo();
  return locInfo && locInfo->GetTeam() == GetTeam();
}
