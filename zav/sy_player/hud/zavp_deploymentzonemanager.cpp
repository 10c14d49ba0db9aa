/*
 * Hands the two starting areas of the mission to the teams and keeps the list of zones the client
 * player shows. Names come from the host, zones are added and assigned in the common manager, and
 * the list here only points at them. Whatever changes or deletes a zone therefore has to hide it
 * and drop its pointer first, which RemoveZone does for one zone and ReloadZones for all.
 */
#include "zavp_deploymentzonemanager.h"

#include "kc_debug.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"

const uint32_t ZAVP_DeploymentZoneManager::ourMaskColors[NUM_MASK_COLORS] = {0xFFFF00FF, 0xFF60FF60, 0xFFFF00FF};
// Entry 0 is the area side 0 starts with, entry 1 that of side 1.
const char* const ZAVP_DeploymentZoneManager::ourStartingAreaMembers[2] = {
    "myMissionStats.myStartingDeploymentAreaMaskTeam1", "myMissionStats.myStartingDeploymentAreaMaskTeam2"};

namespace
{
  // The assault states in which the sides have changed their starting areas.
  const int locAssaultBetweenRounds = 2;
  const int locAssaultSecondRound = 3;
}

ZAVP_DeploymentZoneManager::ZAVP_DeploymentZoneManager(Host& aHost) : myHost(aHost), myZones(5, 5, true) {}

ZAVP_DeploymentZoneManager::~ZAVP_DeploymentZoneManager() = default;

bool ZAVP_DeploymentZoneManager::ResetStartingZones()
{
  if (myHost.IsSinglePlayer())
    return true;
  for (int i = 0; i < NUM_MASK_COLORS; ++i)
    myHost.SetDeploymentMaskColor(i, ourMaskColors[i]);

  const int locState = myHost.GetAssaultState();
  // In state 3, for example, the first area goes to the team of side 1 and the second to that of
  // side 0; outside states 2 and 3 each side has its own.
  const bool locSwapped = locState == locAssaultBetweenRounds || locState == locAssaultSecondRound;
  const int locFirstTeam = myHost.GetSideTeam(locSwapped ? 1 : 0);
  const int locSecondTeam = myHost.GetSideTeam(locSwapped ? 0 : 1);

  AssignStartingArea(ourStartingAreaMembers[0], 1, 0, locFirstTeam);
  AssignStartingArea(ourStartingAreaMembers[1], 0, 1, locSecondTeam);
  return true;
}

void ZAVP_DeploymentZoneManager::AssignStartingArea(const char* aMemberPath, unsigned aFirstTakenFrom,
                                                    unsigned aSecondTakenFrom, int aTeam)
{
  ZAVO_DeploymentZoneManager* locCommon = ZAVO_DeploymentZoneManager::GetInstance();
  const char* locName = myHost.GetMissionValue(aMemberPath);
  if (!locName || !*locName)
  {
    KC_ERROR("ZAVP_DeploymentZoneManager: the mission names no zone in \"%s\"", aMemberPath);
    return;
  }
  // Has to be asked before AddZone, after which the name would be found in either case.
  const bool locExisted = locCommon->FindZone(locName) >= 0;
  const int locIndex = locCommon->AddZone(locName);
  if (locIndex < 0)
  {
    KC_ERROR("ZAVP_DeploymentZoneManager: the starting area \"%s\" could not be added", locName);
    return;
  }
  // A zone that was there before may still be shown for its former team, so it leaves the screen
  // and the list before it changes hands.
  if (locExisted)
    RemoveZone(locCommon->GetZoneByIndex(locIndex));
  // The area is taken from both teams first, so after a change of sides the former holder does not
  // keep it. With an invalid aTeam it stays with neither.
  locCommon->RemoveZoneFromTeam(locIndex, aFirstTakenFrom);
  locCommon->RemoveZoneFromTeam(locIndex, aSecondTakenFrom);
  if (aTeam < 0 || aTeam >= ZAVO_DeploymentZoneManager::NUM_TEAMS)
  {
    KC_ERROR("ZAVP_DeploymentZoneManager: no team %d for the starting area \"%s\"", aTeam, locName);
    return;
  }
  locCommon->AddZoneToTeam(locIndex, (unsigned)aTeam);
}

bool ZAVP_DeploymentZoneManager::AddCommandPointZone(const char* aCommandPointName)
{
  // Null means an unknown command point and fails, while an empty name means a point without an
  // area and succeeds.
  const char* locZoneName = aCommandPointName ? myHost.FindCommandPointZoneName(aCommandPointName) : nullptr;
  if (!locZoneName)
    return false;
  // A point without a deployment area adds none; an area whose image cannot
  // be read is logged and leaves the point in the match.
  if (*locZoneName && ZAVO_DeploymentZoneManager::GetInstance()->AddZone(locZoneName) < 0)
    KC_ERROR("ZAVP_DeploymentZoneManager: the zone \"%s\" of command point \"%s\" could not be added", locZoneName,
             aCommandPointName);
  return true;
}

bool ZAVP_DeploymentZoneManager::RemoveZone(ZAVO_DeploymentZone* aZone)
{
  // The host is told even when the zone is not in the list. Only the pointer is removed; the zone
  // stays in the common manager.
  myHost.HideZone(aZone);
  const int locIndex = myZones.Find(aZone);
  if (locIndex >= 0)
    myZones.RemoveItemAtIndex(locIndex);
  return true;
}

bool ZAVP_DeploymentZoneManager::ReloadZones()
{
  if (!ZAVO_DeploymentZoneManager::Exists())
    return false;
  for (int i = 0; i < myZones.Count(); ++i)
    myHost.HideZone(myZones[i]);
  // The common manager's reload deletes the zones these pointers name.
  myZones.RemoveAll();
  // If this fails the list is already empty and the starting areas are not assigned. After a
  // successful reload they must be assigned again, because the zones are new.
  if (!myHost.ReloadCommonZones())
    return false;
  return ResetStartingZones();
}

void ZAVP_DeploymentZoneManager::ShowZone(ZAVO_DeploymentZone* aZone)
{
  // Without duplicates in the list, RemoveZone needs to take out only one entry.
  if (aZone && myZones.Find(aZone) < 0)
    myZones.Add(aZone);
}
