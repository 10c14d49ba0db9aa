// The client's view of the deployment zones: which starting area belongs to
// which team (the areas change sides for the second assault round), the
// zones of command points, and the zones the client player shows. The zones
// themselves live in the common ZAVO_DeploymentZoneManager; what this class
// needs of the client player and the match comes through its Host.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

class ZAVO_DeploymentZone;

class ZAVP_DeploymentZoneManager
{
public:
  // The client player's and the match's side of the manager.
  class Host
  {
  public:
    virtual ~Host() = default;
    virtual bool IsSinglePlayer() const = 0;
    // The assault state of the game mode (2 between rounds, 3 the second round).
    virtual int GetAssaultState() const = 0;
    // The team index of the faction of side 0 or 1 of the match.
    virtual int GetSideTeam(int aSide) const = 0;
    // A string value of the mission information ("myMissionStats.…"), or null.
    virtual const char* GetMissionValue(const char* aMemberPath) const = 0;
    virtual void SetDeploymentMaskColor(int anIndex, uint32_t aColor) = 0;
    // The zone is no longer shown by the client player.
    virtual void HideZone(ZAVO_DeploymentZone* aZone) = 0;
    // The deployment-zone name of the command point of that name, or null when
    // the client player knows no such command point.
    virtual const char* FindCommandPointZoneName(const char* aCommandPoint) const = 0;
    // Lets the common manager read its zones again; false when it cannot.
    virtual bool ReloadCommonZones() = 0;
  };

  enum
  {
    NUM_MASK_COLORS = 3
  };
  static const uint32_t ourMaskColors[NUM_MASK_COLORS];
  static const char* const ourStartingAreaMembers[2];

  explicit ZAVP_DeploymentZoneManager(Host& aHost);
  virtual ~ZAVP_DeploymentZoneManager();
  ZAVP_DeploymentZoneManager(const ZAVP_DeploymentZoneManager&) = delete;
  ZAVP_DeploymentZoneManager& operator=(const ZAVP_DeploymentZoneManager&) = delete;

  bool ResetStartingZones();
  bool OnPlayerJoinsTeam() { return ResetStartingZones(); }
  bool OnSpectatorJoinsTeam() { return ResetStartingZones(); }
  bool AddCommandPointZone(const char* aCommandPointName);
  bool RemoveZone(ZAVO_DeploymentZone* aZone);
  bool ReloadZones();

  // The client player shows a zone (once).
  void ShowZone(ZAVO_DeploymentZone* aZone);
  const KC_GrowingArray<ZAVO_DeploymentZone*>& GetShownZones() const { return myZones; }

private:
  void AssignStartingArea(const char* aMemberPath, unsigned aFirstTakenFrom, unsigned aSecondTakenFrom,
                          int aTeam);

  Host& myHost;
  KC_GrowingArray<ZAVO_DeploymentZone*> myZones;  // not owned
};
