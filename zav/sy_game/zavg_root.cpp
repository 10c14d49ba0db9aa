/*
 * Checks a joining player against the running match before making its server player, and answers
 * mesh questions about straight ways. Both read state set elsewhere and give false when it is
 * missing.
 */
#include "zavg_root.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zavo_navmeshmanager.h"

#include <new>

ZAR_Game* ZAVG_Root::ourGame = nullptr;
ZAVO_Teams* ZAVG_Root::ourTeams = nullptr;

bool ZAVG_Root::AddPlayer(unsigned aSlot, int aMode, SYCO_IPlayer* aPlayer)
{
  if (!ourGame || !aPlayer)
  {
    KC_ERROR("ZAVG_Root::AddPlayer(): %s", ourGame ? "no player" : "no match");
    return false;
  }
  // The mode is checked but not passed on: both kinds of player are entered in the same way.
  if (aMode != ADD_JOINING && aMode != ADD_BOT)
  {
    KC_ERROR("ZAVG_Root::AddPlayer(): mode %d for slot %u", aMode, aSlot);
    return false;
  }
  if (aSlot >= SY_MAX_NUM_CLIENTS || (unsigned)aPlayer->GetSlot() != aSlot)
  {
    KC_ERROR("ZAVG_Root::AddPlayer(): slot %u is not the player's (%u)", aSlot, (unsigned)aPlayer->GetSlot());
    return false;
  }
  ZAR_Player* locPlayer = new (std::nothrow) ZAR_Player(aPlayer, ourGame);
  if (!locPlayer)
    return false;
  // The container owns the player only once it has accepted it; on a refusal the object still
  // belongs to this function.
  if (!ourGame->GetPlayers().AddPlayer(locPlayer))
  {
    delete locPlayer;
    return false;
  }
  return true;
}

bool ZAR_IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType)
{
  const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
  if (!m || aPathType < 0 || aPathType >= m->GetNumPathTypes())
    return false;
  return m->SegmentCrossesBlocking(aFrom, aTo, aPathType);
}
