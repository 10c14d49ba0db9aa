#include "zar_playercontainer.h"
#include "zavg_deployable.h"

#include "kc_debug.h"
#include "syco_losarea.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "zar_game.h"
#include "zar_player.h"
#include "syco_unittype.h"
#include "zar_unit.h"
#include "zavo_navmeshmanager.h"
#include "zavo_rolemanager.h"
#include "zar_unitcontainer.h"
#include "zavg_python.h"
#include "zavo_statsmanager.h"
#include "zavo_teams.h"

#include <cmath>


ZAR_PlayerContainer::ZAR_PlayerContainer(ZAR_Game* aGame)
  : myLeftPlayers(4, 4), mySquadScratch(8, 8), myGame(aGame), myScriptPlayer(nullptr), myNextGenericModelId(0), myShowAllDropsFlag(false),
    mySinglePlayerShutDownFlag(false)
{
  for (ZAR_Player*& locPlayer : myPlayers)
    locPlayer = nullptr;
}

ZAR_PlayerContainer::~ZAR_PlayerContainer()
{
  for (ZAR_Player*& locPlayer : myPlayers)
  {
    delete locPlayer;
    locPlayer = nullptr;
  }
  delete myScriptPlayer;
  myLeftPlayers.DeleteAll();
  delete myDeployables;
}

ZAVG_DeployableList& ZAR_PlayerContainer::GetDeployables()
{
  if (!myDeployables)
    myDeployables = new ZAVG_DeployableList(myGame);
  return *myDeployables;
}

bool ZAR_PlayerContainer::AddPlayer(ZAR_Player* aPlayer)
{
  unsigned locSlot = aPlayer ? (unsigned)aPlayer->GetSlot() : (unsigned)SCRIPT_PLAYER_SLOT;
  if (locSlot >= SY_MAX_NUM_CLIENTS || myPlayers[locSlot])
  {
    KC_ERROR("ZAR_PlayerContainer::AddPlayer(): slot %u is not a free player slot", locSlot);
    return false;
  }
  myPlayers[locSlot] = aPlayer;
  // The slot's player is in the game until it leaves.
  if (SYCO_MissionInfo* locMission = myGame->GetMissionInfo())
    if (SYCO_PlayerInfo* locRecord = locMission->GetPlayerInfo((uint8_t)locSlot))
      locRecord->mySecondFlag = 1;
  return true;
}

void ZAR_PlayerContainer::SetScriptPlayer(ZAR_Player* aPlayer)
{
  delete myScriptPlayer;
  myScriptPlayer = aPlayer;
}

bool ZAR_PlayerContainer::IsPresent(unsigned aSlot) const
{
  return aSlot < SY_MAX_NUM_CLIENTS && myPlayers[aSlot] && !myPlayers[aSlot]->IsDropped();
}

ZAVO_StatsManager::Stats* ZAR_PlayerContainer::GetStatsForPlayer(unsigned aSlot) const
{
  return aSlot < SY_MAX_NUM_CLIENTS ? myGame->GetStatsForPlayer((int)aSlot) : nullptr;
}

SYCO_IPlayer* ZAR_PlayerContainer::GetPlayer(unsigned aSlot) const
{
  return IsPresent(aSlot) ? myPlayers[aSlot]->GetInterface() : nullptr;
}

ZAR_Player* ZAR_PlayerContainer::GetServerPlayer(unsigned aSlot) const
{
  if (aSlot == SCRIPT_PLAYER_SLOT)
    return myScriptPlayer;
  return aSlot < SY_MAX_NUM_CLIENTS ? myPlayers[aSlot] : nullptr;
}

ZAR_Player* ZAR_PlayerContainer::FindServerPlayer(const SYCO_IPlayer* aPlayer) const
{
  if (!aPlayer)
    return nullptr;
  if (myScriptPlayer && myScriptPlayer->GetInterface() == aPlayer)
    return myScriptPlayer;
  for (ZAR_Player* locPlayer : myPlayers)
    if (locPlayer && locPlayer->GetInterface() == aPlayer)
      return locPlayer;
  return nullptr;
}

int ZAR_PlayerContainer::GetTeamOf(const SYCO_IPlayer* aPlayer) const
{
  const SYCO_PlayerInfo* locInfo = aPlayer ? aPlayer->GetPlayerInfo() : nullptr;
  return locInfo ? locInfo->GetTeam() : 0;
}

int ZAR_PlayerContainer::GetRoleIdOf(const SYCO_IPlayer* aPlayer) const
{
  const SYCO_PlayerInfo* locInfo = aPlayer ? aPlayer->GetPlayerInfo() : nullptr;
  int locRole = locInfo ? locInfo->GetRole() : 0;
  return locRole >= 0 && locRole < ZAVO_StatsManager::NUM_ROLE_IDS ? locRole : 0;
}

// ---- Per tick -------------------------------------------------------------------

void ZAR_PlayerContainer::UpdateTick(int aFirstSideValue, int aSecondSideValue)
{
  if (!myGame->myTickFlag)
    return;
  const ZAVO_Teams* locTeams = myGame->GetTeams();
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    SYCO_IPlayer* locPlayer = GetPlayer(locSlot);
    if (!locPlayer)
      continue;
    int locTeam = GetTeamOf(locPlayer);
    int locValue = 0;
    if (locTeams && locTeam == locTeams->GetFirstTeam())
      locValue = aFirstSideValue;
    else if ((locTeams && locTeam == locTeams->GetSecondTeam()) || (locPlayer->IsSpectator() && locTeam == 0))
      locValue = aSecondSideValue;
    else
    {
      KC_ERROR("ZAR_PlayerContainer::UpdateTick: Invalid team");
      continue;
    }
    locPlayer->UpdateTickSpeed(locValue);
  }
}

void ZAR_PlayerContainer::UpdateDominationBalance(float aFirstSideValue, float aSecondSideValue)
{
  const ZAVO_Teams* locTeams = myGame->GetTeams();
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    SYCO_IPlayer* locPlayer = GetPlayer(locSlot);
    if (!locPlayer)
      continue;
    int locTeam = GetTeamOf(locPlayer);
    float locFactor;
    if (locTeams && locTeam == locTeams->GetFirstTeam())
      locFactor = aFirstSideValue;
    else if ((locTeams && locTeam == locTeams->GetSecondTeam()) || (locPlayer->IsSpectator() && locTeam == 0))
      locFactor = aSecondSideValue;
    else
    {
      KC_ERROR("ZAR_PlayerContainer::UpdateDominationBalance: Invalid team");
      continue;
    }
    locPlayer->UpdateBalanceFactor(locFactor);
  }
}

bool ZAR_PlayerContainer::CheckPlayerStatus()
{
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    if (!IsPresent(locSlot) || !myPlayers[locSlot]->IsMarkedForRemoval())
      continue;
    KC_DEBUG("ZAR_PlayerContainer::CheckPlayerStatus() - Removing player: %d", (int)locSlot);
    if (!RemovePlayer(locSlot))
      return false;
  }
  return !mySinglePlayerShutDownFlag;
}

// ---- Scores ---------------------------------------------------------------------------

ZAR_Player* ZAR_PlayerContainer::ScoreTarget(SYCO_IPlayer* aPlayer, const char* anOperation) const
{
  if (myGame->IsMatchOver())
    return nullptr;
  if (!aPlayer)
  {
    KC_ERROR("ZAR_PlayerContainer::%s() - called with bogus player", anOperation);
    return nullptr;
  }
  if (!aPlayer->GetPlayerInfo())
  {
    KC_ERROR("ZAR_PlayerContainer::%s() - No player or possibly team", anOperation);
    return nullptr;
  }
  unsigned locSlot = aPlayer->GetSlot();
  if (locSlot == SCRIPT_PLAYER_SLOT)
    return nullptr;
  ZAR_Player* locPlayer = GetServerPlayer(locSlot);
  if (!locPlayer)
    KC_ERROR("ZAR_PlayerContainer::%s() - no server record for slot %u", anOperation, locSlot);
  return locPlayer;
}

namespace
{
  int TypeIndexOf(const ZAR_Unit* aUnit)
  {
    const int locIndex = aUnit && aUnit->GetType() ? aUnit->GetType()->GetIndex() : -1;
    return locIndex >= 0 && locIndex < ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES
             ? locIndex
             : (int)ZAVO_StatsManager::FRIENDLY_FIRE_UNIT_TYPE_INDEX;
  }
}

void ZAR_PlayerContainer::AddTransportationScore(SYCO_IPlayer* aPlayer, float aScore, const ZAR_Unit* aUnit,
                                                 float aTAFactor)
{
  ZAR_Player* locPlayer = ScoreTarget(aPlayer, "AddTransportationScore");
  if (!locPlayer)
    return;
  locPlayer->AddTransportationScore(aScore, aUnit);
  locPlayer->ChangeHonorsWithStats(aScore * aTAFactor);
  ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(aPlayer->GetSlot());
  if (aUnit && locStats)
    locStats->AddScore(TypeIndexOf(aUnit), GetRoleIdOf(aPlayer), ZAVO_StatsManager::SCORE_TRANSPORTATION, aScore);
}

void ZAR_PlayerContainer::AddFortificationScore(SYCO_IPlayer* aPlayer, float aScore, const ZAR_Unit* const* someUnits,
                                                int aCount, float aTAFactor)
{
  ZAR_Player* locPlayer = ScoreTarget(aPlayer, "AddFortificationScore");
  if (!locPlayer)
    return;
  locPlayer->AddFortificationScore(aScore, someUnits, aCount);
  locPlayer->ChangeHonorsWithStats(aScore * aTAFactor);
  if (!someUnits)
    return;
  int locOwned = 0;
  for (int i = 0; i < aCount; ++i)
    if (someUnits[i] && someUnits[i]->IsOwnedBy(aPlayer))
      ++locOwned;
  ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(aPlayer->GetSlot());
  if (locOwned == 0 || !locStats)
    return;
  const float locShare = aScore / (float)locOwned;
  for (int i = 0; i < aCount; ++i)
    if (someUnits[i] && someUnits[i]->IsOwnedBy(aPlayer))
      locStats->AddScore(TypeIndexOf(someUnits[i]), GetRoleIdOf(aPlayer), ZAVO_StatsManager::SCORE_FORTIFICATION,
                         locShare);
}

void ZAR_PlayerContainer::AddDamageScore(SYCO_IPlayer* aPlayer, float aScore, int aTAIndex, const ZAR_Unit* aUnit,
                                         float aTAFactor)
{
  ZAR_Player* locPlayer = ScoreTarget(aPlayer, "AddDamageScore");
  if (!locPlayer || aPlayer->IsSpectator())
    return;
  locPlayer->AddDamageScore(aScore, aUnit);
  // Damage done with a tactical aid earns no tactical-aid points.
  if (aTAIndex < 0)
    locPlayer->ChangeHonorsWithStats(aScore * aTAFactor);
  ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(aPlayer->GetSlot());
  if (!locStats)
    return;
  if (aTAIndex >= 0)
  {
    locStats->AddScoreWithTA(aScore);
    locStats->AddScore(ZAVO_StatsManager::FRIENDLY_FIRE_UNIT_TYPE_INDEX, GetRoleIdOf(aPlayer),
                       ZAVO_StatsManager::SCORE_DAMAGE, aScore);
  }
  else if (!aUnit)
    locStats->AddScore(ZAVO_StatsManager::FRIENDLY_FIRE_UNIT_TYPE_INDEX, GetRoleIdOf(aPlayer),
                       ZAVO_StatsManager::SCORE_DAMAGE, aScore);
  else if (!aUnit->IsFortificationUnit())
    locStats->AddScore(TypeIndexOf(aUnit), GetRoleIdOf(aPlayer), ZAVO_StatsManager::SCORE_DAMAGE, aScore);
}

void ZAR_PlayerContainer::AddHealingScore(SYCO_IPlayer* aPlayer, float aScore, const ZAR_Unit* aUnit,
                                          float aTAFactor)
{
  ZAR_Player* locPlayer = ScoreTarget(aPlayer, "AddHealingScore");
  if (!locPlayer)
    return;
  locPlayer->AddRepairScore(aScore, aUnit);
  locPlayer->ChangeHonorsWithStats(aScore * aTAFactor);
  ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(aPlayer->GetSlot());
  if (aUnit && locStats)
    locStats->AddScore(TypeIndexOf(aUnit), GetRoleIdOf(aPlayer), ZAVO_StatsManager::SCORE_HEALING, aScore);
}

void ZAR_PlayerContainer::AddKill(SYCO_IPlayer* aPlayer, int aValue)
{
  (void)aValue;
  if (ZAR_Player* locPlayer = ScoreTarget(aPlayer, "AddKill"))
    locPlayer->AddKill();
}

void ZAR_PlayerContainer::AddFriendlyFireScore(SYCO_IPlayer* aPlayer, float anAmount, int aTAIndex)
{
  ZAR_Player* locPlayer = ScoreTarget(aPlayer, "AddFriendlyFireScore");
  if (!locPlayer)
    return;
  ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer(aPlayer->GetSlot());
  if (locStats)
    locStats->AddFriendlyFireScore(anAmount);
  if (aTAIndex >= 0)
    return;
  locPlayer->AddFriendlyFirePenalty(anAmount);
  if (locStats)
    locStats->AddScore(ZAVO_StatsManager::FRIENDLY_FIRE_UNIT_TYPE_INDEX, GetRoleIdOf(aPlayer),
                       ZAVO_StatsManager::SCORE_DAMAGE, -anAmount);
  if (myGame->myDedicatedServerFlag && myGame->myFriendlyFireLimit >= 0 &&
      locPlayer->GetFriendlyFirePenalty() > (float)myGame->myFriendlyFireLimit && !locPlayer->IsMarkedForRemoval())
  {
    // The friendly-fire kick's text, as a popup.
    aPlayer->ShowSystemMessage(21, 0, true, nullptr);
    RemovePlayer(aPlayer, false, "ZAR_PlayerContainer::AddFriendlyFireScore() kicked player");
  }
}

// ---- Removal ---------------------------------------------------------------------------

namespace
{
  // The stored name is cut to the record's length, so compare that much.
  bool SameName(const KC_LocChar* aStored, const KC_LocChar* aName)
  {
    for (int i = 0; i < ZAR_PlayerContainer::MAX_LEFT_NAME_LENGTH; ++i)
    {
      if (aStored[i] != aName[i])
        return false;
      if (!aStored[i])
        return true;
    }
    return true;
  }
}

void ZAR_PlayerContainer::AddLeftPlayer(const SYCO_IPlayer* aPlayer)
{
  const SYCO_PlayerInfo* locInfo = aPlayer->GetPlayerInfo();
  if (!locInfo)
    return;
  int locId = (int)locInfo->myProfileId;
  uint8_t locTeam = (uint8_t)locInfo->GetTeam();
  const KC_LocChar* locName = locInfo->myName.GetString();
  if (!locName)
    locName = u"";
  for (int i = 0; i < myLeftPlayers.Count(); ++i)
  {
    const LeftPlayerRecord* locRecord = myLeftPlayers[i];
    if (locRecord->myTeam != locTeam)
      continue;
    if (locId != 0 ? locRecord->myId == locId : SameName(locRecord->myName, locName))
      return;
  }
  LeftPlayerRecord* locRecord = new LeftPlayerRecord;
  locRecord->myId = locId;
  int locLength = 0;
  while (locLength < MAX_LEFT_NAME_LENGTH && locName[locLength])
  {
    locRecord->myName[locLength] = locName[locLength];
    ++locLength;
  }
  locRecord->myName[locLength] = 0;
  locRecord->myTeam = locTeam;
  myLeftPlayers.Add(locRecord);
}

void ZAR_PlayerContainer::RemovePlayer(SYCO_IPlayer* aPlayer, bool aQuietFlag, const char* aReason)
{
  if (!aReason)
    aReason = "";
  KC_DEBUG("ZAR_PlayerContainer::RemovePlayer(): called with reason '%s'", aReason);
  if (!aPlayer)
    return;
  const SYCO_PlayerInfo* locInfo = aPlayer->GetPlayerInfo();
  if (aPlayer->GetSlot() == 0 && !myGame->myDedicatedServerFlag)
    myGame->myShuttingDownFlag = true;
  else if (!aQuietFlag && myGame->IsSinglePlayer() && !mySinglePlayerShutDownFlag)
  {
    if (myScriptPlayer && myScriptPlayer->GetInterface() == aPlayer)
    {
      KC_ERROR("Script player disconnected in SP mode (script logic error?) - Shutting down!!!");
      mySinglePlayerShutDownFlag = true;
    }
    else if (aPlayer->GetSlot() != 0 && locInfo && locInfo->myPlayerType == SYCO_PlayerInfo::PLAYER_AI)
    {
      KC_ERROR("AI player %u disconnected in SP mode (script logic error?) - Shutting down!!!",
               (unsigned)aPlayer->GetSlot());
      mySinglePlayerShutDownFlag = true;
    }
  }
  AddLeftPlayer(aPlayer);

  unsigned locSlot = 0;
  while (locSlot < SY_MAX_NUM_CLIENTS && !(IsPresent(locSlot) && myPlayers[locSlot]->GetInterface() == aPlayer))
    ++locSlot;
  if (locSlot == SY_MAX_NUM_CLIENTS)
    return;
  const bool locEnding = myGame->IsMatchOver() || myGame->myShuttingDownFlag;
  const bool locBotLeaving = !locEnding && myBots && myBots->IsBotBeingRemoved(locSlot);
  if (!aQuietFlag)
    aPlayer->PlayerError("");
  // The slot is no longer connected; the statistics keep when the player
  // left and go to the list of those who left.
  if (SYCO_MissionInfo* locMission = myGame->GetMissionInfo())
    if (SYCO_PlayerInfo* locRecord = locMission->GetPlayerInfo((uint8_t)locSlot))
      locRecord->mySecondFlag = 0;
  if (ZAVO_StatsManager::Stats* locStats = myGame->GetStatsForPlayer((int)locSlot))
  {
    locStats->MarkLeft(myGame->GetTime());
    myGame->GetStatsManager().ArchivePlayer((int)locSlot);
  }
  myPlayers[locSlot]->MarkForRemoval(myGame->GetTime());
  // A bot may take the slot a player left free.
  if (!locBotLeaving && !locEnding && myBots)
    myBots->ConnectBotIfApplicable(locInfo ? locInfo->GetTeam() : 0, locInfo ? locInfo->myPlayerType : 0);
  // A side whose lead slot this was has none now.
  const ZAVO_Teams* locTeams = myGame->GetTeams();
  const int locTeam = locInfo ? locInfo->GetTeam() : 0;
  if (locTeams && locTeam > 0 && (locTeam == locTeams->GetFirstTeam() || locTeam == locTeams->GetSecondTeam()))
    if (ZAVO_Teams::TeamDescription* locDescription = locTeams->GetDescription(locTeam))
      if (locDescription->myLeadSlot == (int)locSlot)
        locDescription->myLeadSlot = -1;
}

bool ZAR_PlayerContainer::RemovePlayer(unsigned aSlot)
{
  if (aSlot >= SY_MAX_NUM_CLIENTS || !myPlayers[aSlot])
  {
    KC_ERROR("ZAR_PlayerContainer::RemovePlayer(): no player in slot %u", aSlot);
    return false;
  }
  ZAR_Player* locRemoved = myPlayers[aSlot];
  if (myProjectiles)
    myProjectiles->RemovePlayerProjectiles(locRemoved->GetInterface());
  if (myClouds)
    myClouds->RemoveCloudsOf(locRemoved->GetInterface());
  if (ZAR_UnitContainer* locUnits = myGame->GetUnits())
    if (!locUnits->RemovePlayerUnits(locRemoved->GetInterface()))
    {
      KC_ERROR("ZAR_PlayerContainer::RemovePlayer(): failed to destroy units for player");
      return false;
    }
  myGame->GetProjectiles().RemovePlayerProjectiles((uint8_t)aSlot);
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    SYCO_IPlayer* locReceiver = GetPlayer(locSlot);
    if (locReceiver && !locReceiver->PlayerLeavesGame((uint8_t)aSlot, locRemoved->GetRemovalTime()))
      RemovePlayer(locReceiver, false, "PlayerLeavesGame() failed");
  }
  int locTeam = GetTeamOf(locRemoved->GetInterface());
  if (!locRemoved->IsDropped())
    ZAVG_Python::CallScriptedEvent("OnPlayerLeave", "ii", (int)aSlot, locTeam);
  delete locRemoved;
  myPlayers[aSlot] = nullptr;
  if (myBots)
    myBots->OnPlayerRemoved(aSlot);
  KC_DEBUG("ZAR_PlayerContainer::RemovePlayer(): removed player %d", (int)aSlot);
  return true;
}

// ---- Events ------------------------------------------------------------------------------

void ZAR_PlayerContainer::SetWeatherType(const char* aWeatherName)
{
  NotifyWith(RECEIVERS_PRESENT, "SetWeatherType() failed",
             [&](SYCO_IPlayer* p) { return p->SetWeatherEffect(aWeatherName); });
}

void ZAR_PlayerContainer::SetGameModeData(int anIndex, int aValue)
{
  NotifyWith(RECEIVERS_PRESENT, "SetGameModeData() failed", [&](SYCO_IPlayer* p) {
    if (p->SetGameModeData_Int(anIndex, aValue))
      return true;
    KC_ERROR("failed to set game mode data %d (%d)", anIndex, aValue);
    return false;
  });
}

void ZAR_PlayerContainer::CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit)
{
  NotifyWith(RECEIVERS_PRESENT, "CreateUnitRelation() failed",
             [&](SYCO_IPlayer* p) { return p->CreateUnitRelation(aKind, aFirstUnit, aSecondUnit); });
}

void ZAR_PlayerContainer::DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit)
{
  NotifyWith(RECEIVERS_PRESENT, "DestroyUnitRelations() failed",
             [&](SYCO_IPlayer* p) { return p->DestroyUnitRelations(aKind, aFirstUnit, aSecondUnit); });
}

void ZAR_PlayerContainer::DestroyUnitRelationsOfUnit(uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, "DestroyUnitRelations() failed",
             [&](SYCO_IPlayer* p) { return p->DestroyUnitRelations_Unit(aUnitId); });
}

void ZAR_PlayerContainer::SendTATaunt(const SYCO_IPlayer* aHitPlayer, const SYCO_IPlayer* aUser, int aTAIndex,
                                      int aLevel)
{
  if (!aHitPlayer || !aUser)
  {
    KC_ERROR("ZAR_PlayerContainer::SendTATaunt(): refused a taunt without both players");
    return;
  }
  const uint8_t locUser = aUser->GetSlot();
  const uint8_t locHit = aHitPlayer->GetSlot();
  NotifyWith(RECEIVERS_PRESENT, "SendTATaunt() failed",
             [&](SYCO_IPlayer* p) { return p->SendTATaunt(locUser, locHit, aTAIndex, aLevel); });
}

void ZAR_PlayerContainer::ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam)
{
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    if (!myPlayers[locSlot])
      continue;
    SYCO_IPlayer* locInterface = myPlayers[locSlot]->GetInterface();
    if (GetTeamOf(locInterface) != aTeam)
      continue;
    if (!locInterface->ResupplyCanceled(aPlayerSlot, aSquadId, aTeam))
      RemovePlayer(locInterface, false, "ResupplyCanceled() failed");
  }
}

void ZAR_PlayerContainer::DestroyableState(uint32_t anObjectId, int aState, int aFlag)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr,
             [&](SYCO_IPlayer* p) { return p->DeployableDamaged(anObjectId, aState, aFlag); });
}

void ZAR_PlayerContainer::SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue)
{
  NotifyWith(RECEIVERS_ENTERED, "SetState_Unit() failed",
             [&](SYCO_IPlayer* p) { return p->SetState_Unit(aUnitId, aState, aValue); });
}

void ZAR_PlayerContainer::MoverHalted(uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_ENTERED, "MoverHalted() failed", [&](SYCO_IPlayer* p) { return p->MoverHalted(aUnitId); });
}

void ZAR_PlayerContainer::UnitStopped(uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_ENTERED, "UnitStopped() failed", [&](SYCO_IPlayer* p) { return p->UnitStopped(aUnitId); });
}

void ZAR_PlayerContainer::ReportCreation(const ZAR_Unit* aUnit)
{
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    if (!IsPresent(locSlot) || !myPlayers[locSlot]->IsEntered())
      continue;
    SYCO_IPlayer* locInterface = myPlayers[locSlot]->GetInterface();
    if (!aUnit->ReportCreationTo(locInterface))
      RemovePlayer(locInterface, false, "ReportCreation() failed");
  }
}

void ZAR_PlayerContainer::UnitRemove(uint16_t aUnitId, int aRemoveValue)
{
  NotifyWith(RECEIVERS_PRESENT, "UnitRemove() failed",
             [&](SYCO_IPlayer* p) { return p->UnitRemove(aUnitId, aRemoveValue); });
  if (myBots)
    myBots->OnUnitRemoved(aUnitId);
}

void ZAR_PlayerContainer::UnitDestroy(const ZAR_Unit* aUnit)
{
  if (!aUnit)
    return;
  SYCO_IPlayer* locKiller = aUnit ? aUnit->GetKillerPlayer() : nullptr;
  if (aUnit && !myGame->IsMatchOver() && locKiller && !aUnit->IsFriendlyPlayer(locKiller))
  {
    const SYCO_IPlayer* locOwner = aUnit->GetOwnerInterface();
    const SYCO_PlayerInfo* locOwnerInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
    AddKill(locKiller, aUnit->GetType() ? aUnit->GetType()->GetCostForRole(
                                             (uint32_t)(locOwnerInfo ? locOwnerInfo->GetRole() : 0))
                                       : 0);
    ZAR_UnitContainer* locUnits = myGame->GetUnits();
    const ZAR_Unit* locKillerUnit = locUnits ? locUnits->GetUnit(aUnit->GetKillerUnit()) : nullptr;
    SYCO_IPlayer* locKillerOwner = locKillerUnit ? locKillerUnit->GetOwnerInterface() : nullptr;
    ZAVO_StatsManager::Stats* locStats =
      locKillerOwner && locKillerOwner->GetSlot() != SCRIPT_PLAYER_SLOT ? GetStatsForPlayer(locKiller->GetSlot())
                                                                       : nullptr;
    if (locStats)
    {
      if (aUnit->IsFortificationUnit())
        locStats->AddFortificationDestroyed();
      else
      {
        ZAR_UnitContainer::UnitList& locSquad = mySquadScratch;
        locSquad.RemoveAll();
        locUnits->GetUnitsOfSquad(aUnit->GetSquadId(), locSquad);
        locSquad.RemoveCyclic(const_cast<ZAR_Unit*>(aUnit));
        if (locSquad.Count() == 0)
        {
          // The statistics' two further counters are the air kills and the
          // kills from cover (a soldier in a building or in forest killing a tank).
          const SYCO_UnitType* locKillerType = locKillerUnit->GetType();
          const SYCO_UnitType* locVictimType = aUnit->GetType();
          const ZAVO_NavMeshManager* locNavigation = ZAVO_NavMeshManager::GetInstance();
          if (locKillerType && locKillerType->GetCombinedType() == 2)
            locStats->AddFirstCounter();
          else if (locKillerType && locVictimType &&
                   locKillerType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY &&
                   locVictimType->GetUnitCategory() == SYCO_UnitType::CATEGORY_TANKS &&
                   (locKillerUnit->IsInsideBuilding() ||
                    (locNavigation && locNavigation->IsInForest(locKillerUnit->GetPosition()))))
            locStats->AddSecondCounter();
          locStats->AddUnitKilled();
          if (locOwner && locOwner->GetSlot() != SCRIPT_PLAYER_SLOT)
            if (ZAVO_StatsManager::Stats* locLost = GetStatsForPlayer(locOwner->GetSlot()))
              locLost->AddUnitLost();
        }
      }
    }
  }
  SYCO_UnitDestruction locRecord;
  locRecord.myUnitId = aUnit->GetId();
  locRecord.myKillerId = aUnit->GetKillerUnit();
  locRecord.myKillerHitDirection = aUnit->GetKillerHitDirection();
  locRecord.myDeathTime = aUnit->GetDeathTime();
  NotifyWith(RECEIVERS_PRESENT, "UnitDestroy() failed", [&](SYCO_IPlayer* p) { return p->UnitDestroy(locRecord); });
  if (myBots)
    myBots->OnUnitRemoved(aUnit->GetId());
}

void ZAR_PlayerContainer::UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner)
{
  NotifyWith(RECEIVERS_ENTERED, "UnitSetOwner() failed",
             [&](SYCO_IPlayer* p) { return p->UnitSetOwner(aUnitId, anOwner); });
}

void ZAR_PlayerContainer::UnitSetTeam(uint16_t aUnitId, int aTeam)
{
  NotifyWith(RECEIVERS_ENTERED, "UnitSetTeam() failed", [&](SYCO_IPlayer* p) { return p->UnitSetTeam(aUnitId, aTeam); });
}

void ZAR_PlayerContainer::UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier)
{
  NotifyWith(RECEIVERS_PRESENT, "UnitSetMaxSpeedModifier() failed",
             [&](SYCO_IPlayer* p) { return p->UnitSetMaxSpeedModifier(aUnitId, aModifier); });
}

void ZAR_PlayerContainer::SetCoreSystemState(int aSystem, int aState)
{
  NotifyWith(RECEIVERS_ENTERED, nullptr, [&](SYCO_IPlayer* p) {
    p->SetCoreSystemState(aSystem, aState);
    return true;
  });
}

void ZAR_PlayerContainer::SetShooterAmmoType(int aFirst, int aSecond, int aThird)
{
  NotifyWith(RECEIVERS_ENTERED, "SetShooterAmmoType() failed",
             [&](SYCO_IPlayer* p) { return p->SetShooterAmmoType(aFirst, aSecond, aThird); });
}

namespace
{
  bool IsNamedZone(const char* aZoneName, const char* anOperation)
  {
    if (aZoneName)
      return true;
    KC_ERROR("ZAR_PlayerContainer::%s(): refused a zone without a name", anOperation);
    return false;
  }
}

void ZAR_PlayerContainer::AddDeploymentZone(const char* aZoneName)
{
  if (IsNamedZone(aZoneName, "AddDeploymentZone"))
    NotifyWith(RECEIVERS_PRESENT, "AddDeploymentZone() failed",
               [&](SYCO_IPlayer* p) { return p->AddDeploymentZone(aZoneName); });
}

void ZAR_PlayerContainer::RemoveDeploymentZone(const char* aZoneName)
{
  if (IsNamedZone(aZoneName, "RemoveDeploymentZone"))
    NotifyWith(RECEIVERS_PRESENT, "RemoveDeploymentZone() failed",
               [&](SYCO_IPlayer* p) { return p->RemoveDeploymentZone(aZoneName); });
}

void ZAR_PlayerContainer::AddDeploymentZoneToTeam(const char* aZoneName, int aTeam)
{
  if (IsNamedZone(aZoneName, "AddDeploymentZoneToTeam"))
    NotifyWith(RECEIVERS_PRESENT, "AddDeploymentZoneToTeam() failed",
               [&](SYCO_IPlayer* p) { return p->AddDeploymentZoneToTeam(aZoneName, aTeam); });
}

void ZAR_PlayerContainer::RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam)
{
  if (IsNamedZone(aZoneName, "RemoveDeploymentZoneFromTeam"))
    NotifyWith(RECEIVERS_PRESENT, "RemoveDeploymentZoneFromTeam() failed",
               [&](SYCO_IPlayer* p) { return p->RemoveDeploymentZoneFromTeam(aZoneName, aTeam); });
}

void ZAR_PlayerContainer::CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId)
{
  NotifyWith(RECEIVERS_PRESENT, "CreateBuildingRelation() failed",
             [&](SYCO_IPlayer* p) { return p->CreateBuildingRelation(aKind, aUnitId, aBuildingId); });
}

void ZAR_PlayerContainer::DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId)
{
  NotifyWith(RECEIVERS_PRESENT, "DestroyBuildingRelations() failed",
             [&](SYCO_IPlayer* p) { return p->DestroyBuildingRelations(aKind, aUnitId, aBuildingId); });
}

void ZAR_PlayerContainer::DestroyBuildingRelationsOfUnit(uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, "DestroyBuildingRelations() failed",
             [&](SYCO_IPlayer* p) { return p->DestroyBuildingRelations_Unit(aUnitId); });
}

bool ZAR_PlayerContainer::SetDropImminent(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition,
                                          float aTime)
{
  NotifyWith(RECEIVERS_ENTERED, "SetDropImminent() failed", [&](SYCO_IPlayer* p) {
    const SYCO_PlayerInfo* locInfo = p->GetPlayerInfo();
    const bool locTold = (locInfo && locInfo->GetTeam() == aTeam) || myShowAllDropsFlag ||
                         (locInfo && locInfo->IsSpectator() && locInfo->GetSpectatorViewMode() == 2);
    return !locTold || p->SpawnerDeployed(aSpawnerSlot, aTeam, aPayload, aPosition, aTime, 0);
  });
  return true;
}

bool ZAR_PlayerContainer::BridgeLayerWillRemoveBridge(int aValue)
{
  NotifyWith(RECEIVERS_ENTERED, nullptr, [&](SYCO_IPlayer* p) { return p->BridgeLayerWillRemoveBridge(aValue); });
  return true;
}

int ZAR_PlayerContainer::LoadSavedSpawners()
{
  int locMade = 0;
  for (unsigned i = 0; i < SY_MAX_NUM_CLIENTS; ++i)
    if (ZAR_Player* locPlayer = GetServerPlayer(i))
      locMade += locPlayer->LoadSavedSpawners();
  if (myScriptPlayer)
    locMade += myScriptPlayer->LoadSavedSpawners();
  return locMade;
}

bool ZAR_PlayerContainer::BridgeLayerWillLayBridge(uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_ENTERED, nullptr, [&](SYCO_IPlayer* p) { return p->BridgeLayerWillLayBridge(aUnitId); });
  return true;
}

void ZAR_PlayerContainer::NavMeshCut(const ZAVO_Hull& aHull, int aPathType)
{
  NotifyWith(RECEIVERS_ENTERED, nullptr,
             [&](SYCO_IPlayer* p) { return !p->WantsNavMeshUpdates() || p->NavMeshCut(aHull, aPathType); });
}

void ZAR_PlayerContainer::NavMeshAdd(const ZAVO_Hull& aHull, int aPathType)
{
  NotifyWith(RECEIVERS_ENTERED, nullptr,
             [&](SYCO_IPlayer* p) { return !p->WantsNavMeshUpdates() || p->NavMeshAdd(aHull, aPathType); });
}

void ZAR_PlayerContainer::AddScriptEvent(unsigned aSlot, const char* aScriptEventName, int aValue)
{
  if (!aScriptEventName)
  {
    KC_ERROR("ZAR_PlayerContainer::AddScriptEvent(): refused an event without a name");
    return;
  }
  if (aSlot >= SY_MAX_NUM_CLIENTS || !IsPresent(aSlot) || !myPlayers[aSlot]->IsEntered())
    return;
  myPlayers[aSlot]->GetInterface()->AddScriptEvent(aScriptEventName, aValue);
}

void ZAR_PlayerContainer::AddScriptEventAll(const char* aScriptEventName, int aValue)
{
  if (!aScriptEventName)
  {
    KC_ERROR("ZAR_PlayerContainer::AddScriptEventAll(): refused an event without a name");
    return;
  }
  NotifyWith(RECEIVERS_ENTERED, nullptr,
             [&](SYCO_IPlayer* p) { return p->AddScriptEvent(aScriptEventName, aValue); });
}

bool ZAR_PlayerContainer::SendChat(SYCO_IPlayer* aSender, const wchar_t* aText, bool aTeamChatFlag)
{
  if (!aText)
  {
    KC_ERROR("ZAR_PlayerContainer::SendChat(): refused a chat line without a text");
    return false;
  }
  const SYCO_PlayerInfo* locSender = aSender ? aSender->GetPlayerInfo() : nullptr;
  const bool locTeamOnly = aTeamChatFlag && locSender;
  bool locAllTook = true;
  NotifyWith(RECEIVERS_PRESENT, nullptr, [&](SYCO_IPlayer* p) {
    if (locTeamOnly && !p->IsTeam(locSender->GetTeam()))
      return true;
    if (!p->PlayerReceiveChat(locSender, aText, aTeamChatFlag))
      locAllTook = false;
    return true;
  });
  return locAllTook;
}

bool ZAR_PlayerContainer::CancelAllSpawners()
{
  // The drops under way are called off (and refunded) before the players
  // are told to drop their drop ships.
  for (unsigned i = 0; i < SY_MAX_NUM_CLIENTS; ++i)
    if (IsPresent(i))
      myPlayers[i]->CancelSpawners();
  if (myScriptPlayer && !myScriptPlayer->IsDropped())
    myScriptPlayer->CancelSpawners();
  Notify(RECEIVERS_PRESENT, &SYCO_IPlayer::RemoveAllSpawners, "ZAR_PlayerContainer::CancelAllSpawners() failed");
  return true;
}

namespace
{
  // The sum of a role's statistics cells, each rounded down.
  int RoleScore(const ZAVO_StatsManager::Stats* someStats, int aRole)
  {
    if (!someStats || aRole < 0 || aRole >= ZAVO_StatsManager::NUM_ROLE_IDS)
      return 0;
    int locSum = 0;
    for (int i = 0; i < ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES; ++i)
      for (unsigned t = 0; t < ZAVO_StatsManager::NUM_SCORE_TYPES; ++t)
        locSum += (int)std::floor(someStats->GetScore(i, aRole, t));
    return locSum;
  }
}

void ZAR_PlayerContainer::SendScoreAtGameEnd(int aTargetSlot)
{
  if (aTargetSlot != -1 && (aTargetSlot < 0 || aTargetSlot >= SY_MAX_NUM_CLIENTS))
  {
    KC_ERROR("ZAR_PlayerContainer::SendScoreAtGameEnd(): no player slot %d", aTargetSlot);
    return;
  }
  // The last multiplayer role of the role list.
  int locMultiplayerRole = -1;
  if (const ZAVO_RoleManager* locRoles = ZAVO_RoleManager::GetInstance())
    for (int i = 0; i < locRoles->GetRolesByIndex().Count(); ++i)
      if (locRoles->GetRolesByIndex()[i] && locRoles->GetRolesByIndex()[i]->myIsFPMRole)
        locMultiplayerRole = i;
  for (unsigned p = 0; p < SY_MAX_NUM_CLIENTS; ++p)
  {
    if (!IsPresent(p))
      continue;
    const ZAR_Player* locPlayer = myPlayers[p];
    const ZAVO_StatsManager::Stats* locStats = GetStatsForPlayer(p);
    SYCO_GameEndScore locScore;
    locScore.myPosition = (int)p;
    const SYCO_PlayerInfo* locInfo = locPlayer->GetInterface()->GetPlayerInfo();
    locScore.myRole = locInfo ? locInfo->GetRole() : 0;
    const float locWithTA = locStats ? locStats->GetScoreWithTA() : 0.0f;
    int locTotal = 0;
    for (int r = 0; r < 4; ++r)
      locTotal += locScore.myRoleScores[r] = RoleScore(locStats, r);
    if (locMultiplayerRole >= 0)
      locTotal += RoleScore(locStats, locMultiplayerRole);
    locScore.myTotal = locTotal;
    locScore.myCapturing = (int)locPlayer->GetCapturingScore();
    locScore.myFortification = (int)locPlayer->GetFortificationScore();
    locScore.myTransportation = (int)locPlayer->GetTransportationScore();
    locScore.myRepair = (int)locPlayer->GetRepairScore();
    locScore.myBridgeLaying = (int)locPlayer->GetBridgeLayingScore();
    locScore.myUnitDamage = (int)(locPlayer->GetDamageScore() - locWithTA);
    locScore.myTacticalAid = (int)locWithTA;
    for (unsigned t = 0; t < SY_MAX_NUM_CLIENTS; ++t)
      if ((aTargetSlot == -1 || (int)t == aTargetSlot) && IsPresent(t))
        myPlayers[t]->GetInterface()->SetScoreAtGameEnd(locScore);
  }
}

KC_Vector3f ZAR_PlayerContainer::GetStartingPosition(int aTeam, int aSlot) const
{
  SYCO_MissionInfo* locMission = myGame->GetMissionInfo();
  const ZAVO_Teams* locTeams = myGame->GetTeams();
  if (!locMission || !locTeams || aSlot < 0 || aSlot >= SY_MAX_NUM_CLIENTS)
  {
    KC_ERROR("ZAR_PlayerContainer::GetStartingPosition(): no starting position for slot %d", aSlot);
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
  return locMission->GetStartingPosition(locTeams->GetTeamIndex(aTeam), aSlot);
}

const ZAVO_Teams::TeamDescription* ZAR_PlayerContainer::GetTeamDescription(int anIndex) const
{
  const ZAVO_Teams* locTeams = myGame->GetTeams();
  if (!locTeams || anIndex < 0 || anIndex >= locTeams->GetNumDescriptions())
  {
    KC_ERROR("ZAR_PlayerContainer::GetTeamDescription(): no team description %d", anIndex);
    return nullptr;
  }
  return locTeams->GetDescription(anIndex);
}

void ZAR_PlayerContainer::SwitchShooter(uint16_t aUnitId, int anIndex)
{
  NotifyWith(RECEIVERS_PRESENT, "SwitchShooter() failed",
             [&](SYCO_IPlayer* p) { return p->SwitchShooter(aUnitId, anIndex); });
}

void ZAR_PlayerContainer::ProjectileStraightCreate(uint32_t anId, const KC_Vector3f& aStart,
                                                   const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, "ProjectileStraightCreate() failed", [&](SYCO_IPlayer* p) {
    return p->ProjectileStraightCreate(anId, aStart, aVelocity, aShooterIndex, aUnitId);
  });
}

void ZAR_PlayerContainer::ProjectileBallisticCreate(uint32_t anId, const KC_Vector3f& aStart,
                                                    const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, "ProjectileBallisticCreate() failed", [&](SYCO_IPlayer* p) {
    return p->ProjectileBallisticCreate(anId, aStart, aVelocity, aShooterIndex, aUnitId);
  });
}

bool ZAR_PlayerContainer::AddLOSArea(const SYCO_LOSArea& anArea)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr, [&](SYCO_IPlayer* p) {
    return (anArea.myTeam != 0 && GetTeamOf(p) != anArea.myTeam) || p->AddLOSArea(anArea);
  });
  return true;
}

bool ZAR_PlayerContainer::RemoveLOSArea(int anAreaId, float aTimeLeft, int aTeam)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr,
             [&](SYCO_IPlayer* p) { return (aTeam != 0 && GetTeamOf(p) != aTeam) || p->RemoveLOSArea(anAreaId, aTimeLeft); });
  return true;
}

void ZAR_PlayerContainer::UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour)
{
  NotifyWith(RECEIVERS_PRESENT, "UnitSetFireBehaviour() failed",
             [&](SYCO_IPlayer* p) { return p->UnitSetFireBehaviour(aUnitId, aBehaviour); });
}

void ZAR_PlayerContainer::UnitHealth(uint16_t aUnitId, int aHealth, int anArgument)
{
  NotifyWith(RECEIVERS_ENTERED, "UnitHealth() failed",
             [&](SYCO_IPlayer* p) { return p->UnitHealth(aUnitId, aHealth, anArgument); });
}

void ZAR_PlayerContainer::TeamWins(int aTeam, int aReason)
{
  NotifyWith(RECEIVERS_PRESENT, "TeamWins() failed", [&](SYCO_IPlayer* p) { return p->TeamWins(aTeam, aReason); });
}

void ZAR_PlayerContainer::CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive,
                                      int aTeamValue)
{
  NotifyWith(RECEIVERS_PRESENT, "CreateCloud() failed",
             [&](SYCO_IPlayer* p) { return p->CreateCloud(aType, aPosition, aHeading, aTimeToLive, aTeamValue); });
}

void ZAR_PlayerContainer::BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr,
             [&](SYCO_IPlayer* p) { return p->BlinkUnit(aUnitId, anOnFlag, aDuration, anInterval); });
}

void ZAR_PlayerContainer::SetExperienceLevel(uint16_t aUnitId, int aLevel)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr, [&](SYCO_IPlayer* p) { return p->SetExperienceLevel(aUnitId, aLevel); });
}

void ZAR_PlayerContainer::BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr,
             [&](SYCO_IPlayer* p) { return p->BuildingDamaged(aName, aHealth, aState, aFlag); });
}

void ZAR_PlayerContainer::BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag,
                                               uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr, [&](SYCO_IPlayer* p) {
    return p->BuildingSetSlotState(aBuildingName, aSlot, aWillOccupyFlag, aUnitId);
  });
}

void ZAR_PlayerContainer::PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag)
{
  NotifyWith(RECEIVERS_PRESENT, nullptr,
             [&](SYCO_IPlayer* p) { return p->PropDamaged(aName, aState, aDeathEffectFlag); });
}

int ZAR_PlayerContainer::CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                            const KC_Vector3f& aDirection, const char* aSoundSource,
                                            const char* aSplineFile)
{
  const int locId = myNextGenericModelId;
  const char* locFile = aModelFile ? aModelFile : "";
  const char* locSound = aSoundSource ? aSoundSource : "";
  const char* locSpline = aSplineFile ? aSplineFile : "";
  NotifyWith(RECEIVERS_ENTERED, nullptr, [&](SYCO_IPlayer* p) {
    return p->CreateGenericModelFromScript(locFile, aPosition, aTimeToLive, aDirection, locSound, locSpline, locId);
  });
  return myNextGenericModelId++;
}

void ZAR_PlayerContainer::CreateDeployable(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName,
                                           const KC_Vector3f& aPosition, float aHeading, int aHealth)
{
  NotifyWith(RECEIVERS_ENTERED, "CreateDeployable() failed", [&](SYCO_IPlayer* p) {
    return p->DeployableCreate(aName, anOwner, aTypeName, aPosition, aHeading, aHealth);
  });
}

void ZAR_PlayerContainer::RemoveDeployable(uint32_t aName, int aSecondValue)
{
  NotifyWith(RECEIVERS_ENTERED, "RemoveDeployable() failed",
             [&](SYCO_IPlayer* p) { return p->DeployableDamaged(aName, aSecondValue, 0); });
}

void ZAR_PlayerContainer::ProjectileHomingCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVelocity,
                                                 int aShooter, float aTrackFactor, const KC_Vector3f& aTarget,
                                                 uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, "ProjectileHomingCreate() failed", [&](SYCO_IPlayer* p) {
    return p->ProjectileHomingTargetCreate(anId, aPosition, aVelocity, aShooter, aTrackFactor, aTarget, aUnitId);
  });
}

void ZAR_PlayerContainer::ProjectileHomingCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVelocity,
                                                 int aShooter, float aTrackFactor, uint16_t aTargetId,
                                                 uint16_t aUnitId)
{
  NotifyWith(RECEIVERS_PRESENT, "ProjectileHomingCreate() failed", [&](SYCO_IPlayer* p) {
    return p->ProjectileHomingUnitCreate(anId, aPosition, aVelocity, aShooter, aTrackFactor, aTargetId, aUnitId);
  });
}

void ZAR_PlayerContainer::AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel)
{
  NotifyWith(RECEIVERS_PRESENT, "ZAR_PlayerContainer::AddCNMH_Zone failed",
             [&](SYCO_IPlayer* p) { return p->AddCNMH_Zone(aCommandPointName, aZoneId, aLevel); });
}

void ZAR_PlayerContainer::StartCNMH_Timer(int aZoneIndex, int aDropIndex)
{
  NotifyWith(RECEIVERS_PRESENT, "ZAR_PlayerContainer::StartCNMH_Timer failed",
             [&](SYCO_IPlayer* p) { return p->StartCNMH_Timer(aZoneIndex, aDropIndex); });
}

void ZAR_PlayerContainer::StartCNMH_Arrival(int aZoneIndex, int aDropIndex)
{
  NotifyWith(RECEIVERS_PRESENT, "ZAR_PlayerContainer::StartCNMH_Arrival failed",
             [&](SYCO_IPlayer* p) { return p->StartCNMH_Arrival(aZoneIndex, aDropIndex); });
}

void ZAR_PlayerContainer::UpdateCNMH_BuildPercentage(int aTeam, int aPointName, float aPercentage,
                                                     const int* someWorkCounts)
{
  NotifyWith(RECEIVERS_PRESENT, "ZAR_PlayerContainer::UpdateCNMH_BuildPercentage failed", [&](SYCO_IPlayer* p) {
    if (GetTeamOf(p) != aTeam)
      return true;
    const unsigned locSlot = p->GetSlot();
    const bool locWorkedFlag = someWorkCounts && locSlot < SY_MAX_NUM_CLIENTS && someWorkCounts[locSlot] > 0;
    return p->UpdateCNMH_BuildPercentage(aPointName, aPercentage, locWorkedFlag);
  });
}

void ZAR_PlayerContainer::SetCommandPointOwner(int aName, int aTeam)
{
  NotifyWith(RECEIVERS_ENTERED, "ZAR_PlayerContainer::SetCommandPointOwner failed",
             [&](SYCO_IPlayer* p) { return p->SetCommandPointOwner(aName, aTeam); });
}

void ZAR_PlayerContainer::AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam,
                                          bool aCapturableFlag)
{
  NotifyWith(RECEIVERS_ENTERED, "ZAR_PlayerContainer::AddCommandPoint failed", [&](SYCO_IPlayer* p) {
    return p->AddCommandPoint(aName, aDefinition, aPosition, aTeam, aCapturableFlag);
  });
}

void ZAR_PlayerContainer::AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius,
                                            int aTeam)
{
  NotifyWith(RECEIVERS_ENTERED, "ZAR_PlayerContainer::AddPerimeterPoint failed",
             [&](SYCO_IPlayer* p) { return p->AddPerimeterPoint(aName, aParent, aPosition, aRadius, aTeam); });
}

void ZAR_PlayerContainer::SetPerimeterPointOwner(int aName, int aTeam)
{
  NotifyWith(RECEIVERS_ENTERED, "ZAR_PlayerContainer::SetPerimeterPointOwner failed",
             [&](SYCO_IPlayer* p) { return p->SetPerimeterPointOwner(aName, aTeam); });
}

void ZAR_PlayerContainer::SetCommandPointActive(int aName, bool anActiveFlag)
{
  NotifyWith(RECEIVERS_ENTERED, "ZAR_PlayerContainer::SetCommandPointActive failed",
             [&](SYCO_IPlayer* p) { return p->SetCommandPointActive(aName, anActiveFlag); });
}

void ZAR_PlayerContainer::MoverIsMoving(uint16_t aUnitId, const SYCO_IPlayer* anOwner, const KC_Vector3f& aPosition,
                                        float aHeading, int anAdvanceFlag)
{
  const KC_Vector3f locNowhere(0.0f, 0.0f, 0.0f);
  NotifyWith(RECEIVERS_ENTERED, "MoverIsMoving() failed", [&](SYCO_IPlayer* p) {
    return p->MoverIsMoving(aUnitId, p == anOwner ? aPosition : locNowhere, aHeading, anAdvanceFlag);
  });
}

bool ZAR_PlayerContainer::SupportThingMarker(unsigned aSlot, int anEventId, int anId, const KC_Vector3f& aPosition,
                                             int aTeam, int aLevel, const KC_Vector3f& aDirection, float aTime)
{
  if (aSlot >= SY_MAX_NUM_CLIENTS)
  {
    KC_ERROR("ZAR_PlayerContainer::SupportThingMarker(): refused slot %u", aSlot);
    return true;
  }
  if (ZAR_Player* locPlayer = myPlayers[aSlot])
    locPlayer->GetInterface()->SupportThingMarker(anEventId, anId, aPosition, aTeam, aLevel, aDirection, aTime);
  return true;
}
