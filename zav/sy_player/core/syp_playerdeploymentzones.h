// The client player's deployment zones: the player's ZAVP_DeploymentZoneManager
// over the player, its mission and the ground's deployment-mask colours. Made
// with the player's pages on a loaded mission, it takes the player's zone
// hooks that are free (a player or spectator joining a team resets the
// starting areas, a new command point adds its zone) and the client game
// mode's starting-area reset; it goes, and gives the hooks back, with the
// player.
#pragma once

class SYP_Player;
class ZAVP_DeploymentZoneManager;

class SYP_PlayerDeploymentZones
{
public:
  // The player's manager (the one already made for it is kept); null when
  // aPlayer is not the process's client player.
  static ZAVP_DeploymentZoneManager* Connect(SYP_Player& aPlayer);
  // Takes back the hooks and deletes the manager of that player.
  static void Disconnect(const SYP_Player* aPlayer);
  static ZAVP_DeploymentZoneManager* Get();
};
