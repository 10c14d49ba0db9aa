/*
 * Gives the client player one zone manager, which asks a host adapter for whatever it needs from
 * the player, the mission, the map and the command points. Connect builds the host and manager for
 * a single owning player and fills the free hook slots. The hook functions forward to that manager
 * and report success when there is none. Disconnect must run while the player still exists,
 * because the host keeps a reference to it.
 */
#include "syp_playerdeploymentzones.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "map.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syp_player.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_teams.h"
#include "zavp_commandpoint.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_deploymentzonemanager.h"
#include "zavp_gamemode.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
  class PlayerHost : public ZAVP_DeploymentZoneManager::Host
  {
  public:
    explicit PlayerHost(SYP_Player& aPlayer) : myPlayer(aPlayer) {}

    bool IsSinglePlayer() const override
    {
      // The running game decides when there is one; without it, a player that is not in
      // multiplayer counts as single player.
      return ZAVP_Root::ourGame ? ZAVP_Root::ourGame->IsSinglePlayer() != 0 : !myPlayer.IsMultiplayer();
    }
    int GetAssaultState() const override
    {
      const ZAVP_GameMode* m = ZAVP_GameMode::GetLocal();
      return m ? m->GetAssaultState() : myPlayer.GetAssaultRoundState();
    }
    int GetSideTeam(int aSide) const override
    {
      const ZAVO_Teams* t = myPlayer.GetTeamTable();
      // Without a team table the side number itself serves as the team index.
      if (!t)
        return aSide;
      // Side 0 is the first team; any other value selects the second.
      return t->GetTeamIndex(aSide ? t->GetSecondTeam() : t->GetFirstTeam());
    }
    const char* GetMissionValue(const char* aMemberPath) const override
    {
      const SYCO_MissionInfo* locMission = myPlayer.GetMissionInfo();
      const Zek* locRoot = locMission ? locMission->GetMapRoot() : nullptr;
      return locRoot ? locRoot->GetMemberValue(aMemberPath, 0) : nullptr;
    }
    void SetDeploymentMaskColor(int anIndex, uint32_t aColor) override
    {
      if (Map::ourInstance)
        Map::ourInstance->SetTileColor(anIndex, aColor);
    }
    // The player draws the zones from the common manager's zone maps, which
    // its change flag renews; what it shows of a zone itself is the zone's
    // marker on the mini map.
    void HideZone(ZAVO_DeploymentZone* aZone) override
    {
      if (aZone)
        myPlayer.RemoveZoneMiniMapMarker(*aZone);
    }
    const char* FindCommandPointZoneName(const char* aCommandPoint) const override
    {
      char* locEnd = nullptr;
      const long locId = strtol(aCommandPoint, &locEnd, 10);
      // The whole text must be a number: "12" gives id 12, while "12a" and an empty text give
      // null.
      if (locEnd == aCommandPoint || *locEnd)
        return nullptr;
      const ZAVP_CommandPoint* p = myPlayer.GetCommandPointContainer().FindById((int)locId);
      if (!p)
        return nullptr;
      // An empty string means the point exists but has no mask, which keeps it distinct from the
      // null returned for an unknown point.
      return p->GetDeploymentAreaMask() ? p->GetDeploymentAreaMask() : "";
    }
    // The zone images read again under their names, each back with the teams
    // it belonged to.
    bool ReloadCommonZones() override
    {
      if (!ZAVO_DeploymentZoneManager::Exists())
        return false;
      ZAVO_DeploymentZoneManager* c = ZAVO_DeploymentZoneManager::GetInstance();
      // Each zone's image name and its teams (bit t: team t).
      KC_GrowingArray<KC_String> locNames(c->GetNumZones(), 5);
      KC_GrowingArray<int> locTeams(c->GetNumZones(), 5);
      for (int i = 0; i < c->GetNumZones(); ++i)
      {
        ZAVO_DeploymentZone* z = c->GetZoneByIndex(i);
        int locBits = 0;
        // Membership is found by searching each team's list for the zone; teams 0 and 1 together
        // give 1 | 2 = 3.
        for (unsigned t = 0; t < ZAVO_DeploymentZoneManager::NUM_TEAMS; ++t)
        {
          KC_GrowingArray<ZAVO_DeploymentZone*> locTeam(0, 5);
          if (c->GetTeamZones(t, locTeam) && locTeam.Find(z) >= 0)
            locBits |= 1 << t;
        }
        locNames.Add(KC_String(z && z->GetImageName() ? z->GetImageName() : ""));
        locTeams.Add(locBits);
      }
      // Names, teams and the active state are all collected before Clear, as the rebuild below
      // works from these copies alone.
      const bool locActive = c->IsActive();
      c->Clear();
      if (locActive)
        c->SetActive();
      bool locOk = true;
      for (int i = 0; i < locNames.Count(); ++i)
      {
        const char* locName = locNames[i].GetString();
        const int locIndex = locName && *locName ? c->AddZone(locName) : -1;
        // A zone without an image name also ends up here as -1. The remaining zones are still
        // loaded, and the result turns false.
        if (locIndex < 0)
        {
          KC_ERROR("ReloadDeploymentZones: the zone \"%s\" could not be read again", locName ? locName : "");
          locOk = false;
          continue;
        }
        for (unsigned t = 0; t < ZAVO_DeploymentZoneManager::NUM_TEAMS; ++t)
          if (locTeams[i] & (1 << t))
            c->AddZoneToTeam(locIndex, t);
      }
      return locOk;
    }

  private:
    SYP_Player& myPlayer;
  };

  // Declared before the manager so that at program exit the manager, which was given a reference
  // to the host, is destroyed first.
  std::unique_ptr<PlayerHost> ourHost;
  std::unique_ptr<ZAVP_DeploymentZoneManager> ourManager;
  // Only compared by address, never dereferenced.
  const SYP_Player* ourOwner = nullptr;

  bool locRebuild(int) { return !ourManager || ourManager->ResetStartingZones(); }
  bool locResetStartingZones() { return !ourManager || ourManager->ResetStartingZones(); }
  // The manager names command points by text: the player's instance number.
  bool locAddCommandPointZone(int aName)
  {
    // Sixteen characters hold any 32-bit int: "-2147483648" takes 12 with its terminator.
    // FindCommandPointZoneName parses this same decimal form.
    char locName[16];
    snprintf(locName, sizeof(locName), "%d", aName);
    return !ourManager || ourManager->AddCommandPointZone(locName);
  }
}

ZAVP_DeploymentZoneManager* SYP_PlayerDeploymentZones::Connect(SYP_Player& aPlayer)
{
  // A repeated call by the owner returns the existing manager; another player gets null until the
  // owner disconnects.
  if (ourManager)
    return ourOwner == &aPlayer ? ourManager.get() : nullptr;
  if (ZAVP_Root::ourPlayer != &aPlayer)
    return nullptr;
  ourHost = std::make_unique<PlayerHost>(aPlayer);
  ourManager = std::make_unique<ZAVP_DeploymentZoneManager>(*ourHost);
  ourOwner = &aPlayer;
  // A slot that is already filled keeps its function.
  if (!SYP_Player::ourMatchHooks.myRebuildDeploymentZones)
    SYP_Player::ourMatchHooks.myRebuildDeploymentZones = &locRebuild;
  if (!SYP_Player::ourHooks.myAddCommandPointZone)
    SYP_Player::ourHooks.myAddCommandPointZone = &locAddCommandPointZone;
  if (!ZAVP_GameMode::ourServices.myResetStartingZones)
    ZAVP_GameMode::ourServices.myResetStartingZones = &locResetStartingZones;
  return ourManager.get();
}

void SYP_PlayerDeploymentZones::Disconnect(const SYP_Player* aPlayer)
{
  if (!ourManager || ourOwner != aPlayer)
    return;
  // Each slot is cleared only if it still holds this file's function, so one filled by other code
  // stays untouched.
  if (SYP_Player::ourMatchHooks.myRebuildDeploymentZones == &locRebuild)
    SYP_Player::ourMatchHooks.myRebuildDeploymentZones = nullptr;
  if (SYP_Player::ourHooks.myAddCommandPointZone == &locAddCommandPointZone)
    SYP_Player::ourHooks.myAddCommandPointZone = nullptr;
  if (ZAVP_GameMode::ourServices.myResetStartingZones == &locResetStartingZones)
    ZAVP_GameMode::ourServices.myResetStartingZones = nullptr;
  // The manager goes before the host it refers to.
  ourManager.reset();
  ourHost.reset();
  ourOwner = nullptr;
}

ZAVP_DeploymentZoneManager* SYP_PlayerDeploymentZones::Get() { return ourManager.get(); }
