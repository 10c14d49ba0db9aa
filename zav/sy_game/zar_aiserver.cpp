/*
 * Joins the match's player container to the commander AI's bot container and passes calls both
 * ways. SetUpBots makes and fills the bot container, then registers this object with the players.
 * Until that has run myBots is null, and the questions from the players' side do nothing or answer
 * false. The destructor takes the link down in the opposite order.
 */
#include "zar_aiserver.h"

#include "kc_debug.h"
#include "sy_cai_botroot.h"
#include "sy_cai_type.h"
#include "sy_cai_typereader.h"
#include "syco_igame.h"
#include "syco_unittypeset.h"
#include "zavo_botoptions.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zavg_root.h"

#include <new>

bool ZAR_AIFormationGround::IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType)
{
  return ZAR_IsStraightWayBlocked(aFrom, aTo, aPathType);
}

ZAR_AIServer::ZAR_AIServer(ZAR_PlayerContainer& somePlayers, SYCO_IGame* aGame)
  : myPlayers(somePlayers), myGame(aGame), myBots(nullptr)
{
}

ZAR_AIServer::~ZAR_AIServer()
{
  // Unhooking comes first: the removals below can then no longer reach OnPlayerRemoved, which
  // would call RemoveBot on the container while the loop walks it.
  myPlayers.SetBotPlayers(nullptr);
  // The server must not keep players whose bots go now.
  for (int s = 0; myBots && s < SY_AIPlayerContainer::MAX_SLOTS; ++s)
  {
    // Only a slot that holds both a bot and a server player is cleared, so human players stay.
    if (myBots->GetBot(s) && myPlayers.GetServerPlayer((unsigned)s))
      myPlayers.RemovePlayer((unsigned)s);
  }
  delete myBots;
  myBots = nullptr;
}

SY_AIPlayerContainer* ZAR_AIServer::SetUpBots(SYCO_MissionInfo* aMission, SY_CAI_World* aWorld, uint32_t aKey)
{
  if (myBots)
    return myBots;
  if (!aMission)
  {
    KC_ERROR("ZAR_AIServer::SetUpBots(): no mission");
    return nullptr;
  }
  SY_CAI_BotRoot::Install();
  myBots = new (std::nothrow) SY_AIPlayerContainer(aMission, this, aWorld, aKey);
  if (!myBots)
    return nullptr;
  // The bots get the address of a member of this object. That holds because the destructor deletes
  // the container in its body, before the members go.
  myBots->SetFormationGround(&myFormationGround);
  // The bots rate and recognise the units of this match: their type table
  // is read from the match's own unit types.
  const ZAR_Game* locGame = myPlayers.GetGame();
  const SYCO_UnitTypeSet* locUnitTypes = locGame ? locGame->GetUnitTypes() : nullptr;
  // Missing unit types are logged but do not stop the setup; the bots then go without a type
  // table.
  if (!locUnitTypes)
    KC_ERROR("ZAR_AIServer::SetUpBots(): the match has no unit types; its bots will know no unit");
  else if (SY_CAI_BaseTypeContainer* locTable = new (std::nothrow) SY_CAI_BaseTypeContainer)
  {
    const int locRead = SY_CAI_TypeReader::FillContainer(*locUnitTypes, *locTable);
    KC_DEBUG("ZAR_AIServer::SetUpBots(): %d of %d unit types for the bots", locRead, locUnitTypes->GetNumTypes());
    myBots->SetTypeTable(locTable);
  }
  // The match's bot settings as the game holds them when the match starts
  // (whether bots fill in for humans who leave, and up to how many a team).
  if (const ZAVO_BotOptions* locOptions = myGame ? myGame->GetBotOptions() : nullptr)
    myBots->SetBotOptions(*locOptions);
  // Hooked up last, so the players' side asks nothing of the bots before their ground, types and
  // options are in place.
  myPlayers.SetBotPlayers(this);
  return myBots;
}

const ZAVO_Teams* ZAR_AIServer::GetTeams()
{
  if (ZAVG_Root::ourTeams)
    return ZAVG_Root::ourTeams;
  return myPlayers.GetGame() ? myPlayers.GetGame()->GetTeams() : nullptr;
}

SYCO_IPlayer* ZAR_AIServer::GetPlayer(int aSlot)
{
  // The sign is tested before the cast, since -1 would turn into a huge unsigned slot number.
  return aSlot >= 0 ? myPlayers.GetPlayer((unsigned)aSlot) : nullptr;
}

void ZAR_AIServer::RemovePlayer(SYCO_IPlayer* aPlayer, bool aQuietFlag, const char* aReason)
{
  myPlayers.RemovePlayer(aPlayer, aQuietFlag, aReason);
}

bool ZAR_AIServer::CheckPlayerStatus()
{
  return myPlayers.CheckPlayerStatus();
}

bool ZAR_AIServer::AddPlayer(int aSlot, int aMode, SYCO_IPlayer* aPlayer)
{
  if (aSlot < 0)
  {
    KC_ERROR("ZAR_AIServer::AddPlayer(): slot %d", aSlot);
    return false;
  }
  return ZAVG_Root::AddPlayer((unsigned)aSlot, aMode, aPlayer);
}

void ZAR_AIServer::StatsPlayerJoined(int aSlot)
{
  // Without a game, or for a slot outside 0 to MAX_SLOTS - 1, the statistics are left alone and
  // nothing is reported.
  if (myPlayers.GetGame() && aSlot >= 0 && aSlot < SY_AIPlayerContainer::MAX_SLOTS)
    myPlayers.GetGame()->GetStatsManager().ConnectPlayer(aSlot, 0);
}

void ZAR_AIServer::StatsPlayerLeft(int aSlot)
{
  if (myPlayers.GetGame() && aSlot >= 0 && aSlot < SY_AIPlayerContainer::MAX_SLOTS)
    myPlayers.GetGame()->GetStatsManager().ArchivePlayer(aSlot);
}

bool ZAR_AIServer::IsBotBeingRemoved(unsigned aSlot)
{
  return myBots && myBots->IsBotBeingRemoved((int)aSlot);
}

void ZAR_AIServer::ConnectBotIfApplicable(int aTeam, int aPlayerKind)
{
  if (myBots)
    myBots->ConnectBotIfApplicable(aTeam, aPlayerKind);
}

void ZAR_AIServer::OnPlayerRemoved(unsigned aSlot)
{
  // A bot already on its way out is left to the removal in progress, so it is not removed a second
  // time from inside it.
  if (myBots && !myBots->IsBotBeingRemoved((int)aSlot))
    myBots->RemoveBot((int)aSlot);
}

void ZAR_AIServer::OnUnitRemoved(uint16_t aUnitId)
{
  if (myBots)
    myBots->OnUnitRemoved(aUnitId);
}

bool ZAR_AIServer::PlaceFormation(int aCount, const KC_Vector3f& aCentre, float aDirectionX, float aDirectionZ,
                                  KC_Vector3f* somePositions, const int* somePathTypes, float aSpacing)
{
  if (!myBots || !somePositions || !somePathTypes)
    return false;
  // Each result other than REFUSED counts as placed.
  return myBots->LayOutFormation(aCount, aCentre, KC_Vector2f(aDirectionX, aDirectionZ), aSpacing, false,
                                 somePathTypes, somePositions) != SY_AIFormation::REFUSED;
}
