/*
 * Brings up and tears down the state the client needs outside a match, all of it held in statics,
 * with the instance serving mainly as the started marker. Create runs StartUp only when no
 * instance exists, and Destroy runs ShutDown before deleting it. The two lookups at the end read
 * the teams object, the mission and the local player, and fall back to a default when these are
 * missing.
 */
#include "syp_clientlayer.h"

#include "autoprop.h"
#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_physics.h"
#include "zavo_fortificationtypes.h"
#include "zavo_teams.h"
#include "zavp_deatheffect.h"
#include "zavp_gameobject_ground.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"

#include <new>

SYP_ClientLayer* SYP_ClientLayer::ourInstance = nullptr;
ZAVO_Teams* SYP_ClientLayer::ourTeams = nullptr;
void (*SYP_ClientLayer::ourScriptShutDown)() = nullptr;

namespace
{
  // Not tied to the instance, so the loaded colours survive Destroy and a later Create.
  ZAVP_VisualConfig locVisualConfig;
}

ZAVP_VisualConfig& SYP_ClientLayer::GetVisualConfig()
{
  return locVisualConfig;
}

ZAVO_FortificationTypes& SYP_ClientLayer::GetFortificationTypes()
{
  return ZAVO_FortificationTypes::GetInstance();
}

SYP_ClientLayer* SYP_ClientLayer::Create()
{
  if (!ourInstance)
  {
    // The nothrow form makes the null check below meaningful; on failure nothing has been started
    // or reloaded.
    ourInstance = new (std::nothrow) SYP_ClientLayer();
    if (!ourInstance)
      return nullptr;
    StartUp();
  }
  // A failed reload reports itself and keeps the old colours.
  locVisualConfig.Reload();
  GetFortificationTypes().Init();
  return ourInstance;
}

void SYP_ClientLayer::Destroy()
{
  if (ourInstance)
  {
    // Runs while ourInstance is still set, so IsStarted stays true for whatever the shutdown
    // calls.
    ShutDown();
    delete ourInstance;
  }
  ourInstance = nullptr;
}

void SYP_ClientLayer::StartUp()
{
  SYP_Physics::RegisterConsoleCommands();
  ourTeams = ZAVO_Teams::Create();
  // The automatic props take their colour from the ground object, which
  // lives in this layer, above the 3D layer that draws them.
  AutoProp::ourGroundColorFunction = &ZAVP_GameObject_Ground::GetGroundColor;
  // The cables' sparks are the client's death effects.
  ZAVP_DeathEffect::InstallSparkEffects(true);
}

void SYP_ClientLayer::ShutDown()
{
  // Cleared only if it is still ours; a function installed by someone else stays.
  if (AutoProp::ourGroundColorFunction == &ZAVP_GameObject_Ground::GetGroundColor)
    AutoProp::ourGroundColorFunction = nullptr;
  ZAVP_DeathEffect::InstallSparkEffects(false);
  delete ourTeams;
  ourTeams = nullptr;
  // The client script binding, when the script layer started one (the
  // editor never does).
  if (void (*locScriptShutDown)() = ourScriptShutDown)
  {
    // Cleared before the call, so the hook cannot run twice. GetTeams already returns null by
    // then.
    ourScriptShutDown = nullptr;
    locScriptShutDown();
  }
  SYP_Physics::ReleaseDeferredRemovals(true);
  SYP_Physics::UnregisterConsoleCommands();
}

KC_Vector3f SYP_ClientLayer::GetStartingPosition(int aFaction, int aSlot)
{
  if (!ourTeams || !ZAVP_Root::ourMission)
  {
    KC_ERROR("No starting position for faction %d, slot %d: the client layer has no %s", aFaction, aSlot,
             ourTeams ? "mission" : "teams object");
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
  int locTeam = ourTeams->GetTeamIndex(aFaction);
  // Index 2 shares the first side's positions: index 2 with slot 3 asks the mission for team 0,
  // slot 3.
  if (locTeam == 2)
    locTeam = 0;
  return ZAVP_Root::ourMission->GetStartingPosition(locTeam, aSlot);
}

uint32_t SYP_ClientLayer::GetRelativeTeamColor(const SYCO_PlayerInfo* aRecord)
{
  // Team 0 is settled before the comparison, so a local player on team 0 doesn't turn its records
  // green.
  if (!aRecord || aRecord->GetTeam() == 0)
    return COLOR_NEUTRAL;
  // Without a local player or its record, every non-zero team gets the other-team colour.
  const SYCO_PlayerInfo* locOwn = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
  if (locOwn && locOwn->GetTeam() == aRecord->GetTeam())
    return COLOR_OWN_TEAM;
  return COLOR_OTHER_TEAM;
}
