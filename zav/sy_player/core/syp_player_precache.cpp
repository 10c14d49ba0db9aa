// Init's precache pass: the models the match will show are loaded into the
// 3D world before the first frame, so that no unit or effect stalls a frame
// with its loading. Without a 3D world there is nothing to load ahead.
#include "syp_player.h"

#include "kc_debug.h"
#include "sy3d_world.h"
#include "sy3d_worldtypes.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syco_supportthing.h"
#include "syp_cinematics.h"
#include "syp_clientlayer.h"
#include "syp_physrep.h"
#include "za3d_kmovieplayer.h"
#include "zavo_supportmanager.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "zek.h"

#include <cstring>

// Drives the loading of match models through the SY3D_World singleton, with PrecacheObjects as the
// entry point. It chains the passes for weather models, unit types, support weapons and script
// models, and the first one to fail keeps the later ones from running. The passes read their model
// names from Zek data nodes or weapon records and skip names that are missing or empty. Types and
// weapons of teams outside the match are filtered out by team number, where 0 stands for neutral.
// How serious a failed load is depends on the pass: weather and unit models end it, while support
// weapon, ability and script models do not.
bool SYP_Player::IsTeamInGame(int aTeam)
{
  // Without team data no team counts as being in the game, so callers that want neutral things
  // must test for team 0 themselves.
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  return locTeams && (aTeam == locTeams->GetFirstTeam() || aTeam == locTeams->GetSecondTeam());
}

// The result is false only when the unit's own model cannot be had. A type that is filtered out
// returns true, because PrecacheUnitTypes stops at the first false and would otherwise leave the
// types after it unloaded.
bool SYP_Player::PrecacheUnitType(const SYCO_UnitType& aType)
{
  // Only the types of the match's two sides (and the neutral ones) appear.
  if (aType.GetTeam() != 0 && !IsTeamInGame(aType.GetTeam()))
    return true;
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
    return true;
  const Zek* locRep = aType.GetRepNode();
  // Unit kind 2 takes the model's variant 6.
  SY3D_Rep* locModel = nullptr;
  // A type without a representation node is treated like a failed load. The null test has to come
  // first, since the node is dereferenced for the call.
  if (!locRep || !locWorld->PrecacheUnit(*locRep, aType.GetType() == 2 ? 6 : 0, &locModel))
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::PrecacheUnitType", __LINE__)("Failed to precache type %d",
                                                                                        aType.GetIndex());
    return false;
  }
  // The physics of the model's template goes into the representations'
  // cache (with "noprecache" the world made no model).
  const KR_TemplateObject* locTemplate =
      locModel && locModel->myMainObject ? locModel->myMainObject->GetTemplate() : nullptr;
  // The name must be longer than four characters to be looked up: "abcd" is skipped, "abcde" is
  // tried. Physics that cannot be found is only logged and does not change the result.
  const char* locPhysFile = locRep->GetMemberValue("myPhysFile", 2);
  if (locTemplate && locPhysFile && strlen(locPhysFile) > 4 &&
      !SYP_PhysRep::FindOrCreateCacheEntry(locPhysFile, locTemplate))
    KC_DEBUG("SYP_Player::PrecacheUnitType: no physics in \"%.200s\" for type %d", locPhysFile, aType.GetIndex());
  // The cloud abilities' area models.
  const Zek* locParasites = aType.GetParasites();
  // A missing list gives a count of 0 here and in the inner loop, so a type without parasites or
  // abilities simply falls through to success.
  const int locNumParasites = locParasites ? locParasites->GetNumMembers() : 0;
  for (int i = 0; i < locNumParasites; ++i)
  {
    const Zek* locParasite = locParasites->GetMember((unsigned)i);
    const Zek* locAbilities = locParasite ? locParasite->GetMember("mySpecialAbilities", 2) : nullptr;
    const int locNumAbilities = locAbilities ? locAbilities->GetNumMembers() : 0;
    for (int j = 0; j < locNumAbilities; ++j)
    {
      const Zek* locAbility = locAbilities->GetMember((unsigned)j);
      const char* locAreaModel =
        locAbility && locAbility->IsType("CloudAbility") ? locAbility->GetMemberValue("myKRB", 2) : nullptr;
      // The result of this load is dropped, so a missing area model does not fail the unit type.
      if (locAreaModel && locAreaModel[0])
        locWorld->PrecacheKRB(locAreaModel, true, true);
    }
  }
  return true;
}

bool SYP_Player::PrecacheUnitTypes()
{
  // Without a type set the count is 0 and the pass succeeds with nothing loaded.
  const int locCount = myUnitTypes ? myUnitTypes->GetNumTypes() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const SYCO_UnitType* locType = myUnitTypes->GetUnitTypeByIndex(i);
    if (locType && !PrecacheUnitType(*locType))
      return false;
  }
  return true;
}

bool SYP_Player::PrecacheScriptModels(const SYCO_MissionInfo* aMission)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  // The list belongs to single-player missions, so any other game passes here before the check
  // that would report the list as missing.
  if (!locWorld || !ZAVP_Root::ourGame || !ZAVP_Root::ourGame->IsSinglePlayer())
    return true;
  const Zek* locStats = aMission ? aMission->GetSinglePlayerMissionStats() : nullptr;
  const Zek* locList = locStats ? locStats->GetMember("myScriptModelsToPreload", 2) : nullptr;
  // In a single-player game the list is required. A missing mission, missing stats or a missing
  // member all end up here and make the whole precache result false; a list that is present but
  // empty is accepted.
  if (!locList)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::PrecacheScriptModels", __LINE__)(
        "no myScriptModelsToPreload in the single-player mission");
    return false;
  }
  // Each name whose model group the world knows loads its model.
  const SY3D_WorldTypes* locTypes = locWorld->GetTypes();
  for (int i = 0; locTypes && i < locList->GetNumMembers(); ++i)
  {
    const Zek* locName = locList->GetMember((unsigned)i);
    // Names that are empty or unknown to the world are passed over without a message, and a model
    // that fails to load is not reported either.
    const Zek* locGroup = locName && locName->GetValue() ? locTypes->FindScriptModel(locName->GetValue()) : nullptr;
    const char* locModel = locGroup ? locGroup->GetMemberValue("myKRB", 2) : nullptr;
    if (locModel && locModel[0])
      locWorld->PrecacheKRB(locModel, true, true);
  }
  return true;
}

bool SYP_Player::PrecacheCloudTypes(const Zek* someWeathers)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld || !someWeathers)
    return true;
  // These are member names looked up in each weather node, not file names. A weather may lack any
  // of them, and only a model that is named and fails to load ends the pass.
  static const char* const locModels[] = {"myFogBorderKRB", "myCloudKRB", "myCameraEffectKRB", "myWorldSpawnKRB"};
  for (int i = 0; i < someWeathers->GetNumMembers(); ++i)
  {
    const Zek* locWeather = someWeathers->GetMember((unsigned)i);
    for (const char* locMember : locModels)
    {
      const char* locModel = locWeather ? locWeather->GetMemberValue(locMember, 2) : nullptr;
      if (locModel && locModel[0] && !locWorld->PrecacheKRB(locModel, true, true))
      {
        KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::PrecacheCloudTypes", __LINE__)(
            "Failed to precache %s '%.200s' of weather %d", locMember, locModel, i);
        return false;
      }
    }
  }
  return true;
}

// Failures are logged one by one and not returned, so one bad model does not keep the weapon's
// other models from loading.
void SYP_Player::PrecacheSupportWeapon(const SYCO_SupportThing& aWeapon)
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (!locWorld)
    return;
  // The projectile is optional. Its null entry in the array below is skipped by the same test that
  // skips empty names.
  const char* locProjectile = aWeapon.myProjectile ? aWeapon.myProjectile->GetMemberValue("myModelFile", 2) : nullptr;
  const char* const locModels[] = {aWeapon.mySupportAnimation.GetString(), aWeapon.myMarkerModel.GetString(),
                                   aWeapon.myMarker.myGroundMarker.GetString(), locProjectile};
  for (const char* locModel : locModels)
    if (locModel && locModel[0] && !locWorld->PrecacheKRB(locModel, true, true))
      KC_DEBUG("SYP_Player::PrecacheSupportWeapon: support weapon %u: \"%.200s\" did not load", aWeapon.GetId(),
               locModel);
}

bool SYP_Player::PrecacheSupportWeapons()
{
  const ZAVO_SupportManager* locWeapons = ZAVO_SupportManager::GetInstance();
  if (!locWeapons || !SY3D_World::GetInstance())
    return true;
  for (int i = 0; i < locWeapons->GetNumSupportThings(); ++i)
  {
    const SYCO_SupportThing* locWeapon = locWeapons->GetSupportWeaponForIndex(i);
    if (locWeapon && (locWeapon->GetTeam() == 0 || IsTeamInGame(locWeapon->GetTeam())))
      PrecacheSupportWeapon(*locWeapon);
  }
  return true;
}

// Returns false both when there is nothing to do, such as no file name or no single-player game,
// and when the cinematics object cannot be made. An existing object is reused, and one is created
// only if none is there yet.
bool SYP_Player::PreloadCinematic(const char* aMovieFile)
{
  if (!aMovieFile || !aMovieFile[0] || !ZAVP_Root::ourGame || !ZAVP_Root::ourGame->IsSinglePlayer())
    return false;
  SYP_Cinematics* locCinematics = SYP_Cinematics::GetInstance();
  if (!locCinematics)
    locCinematics = SYP_Cinematics::Create(*this);
  if (!locCinematics)
    return false;
  locCinematics->GetMoviePlayer().Preload(aMovieFile, nullptr, true);
  return true;
}

bool SYP_Player::PrecacheObjects()
{
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  // The && chain fixes the order and stops at the first false. If a weather model fails, for
  // example, unit types, support weapons and script models are not attempted and locResult is
  // false.
  const bool locResult = PrecacheCloudTypes(locMission ? locMission->GetWeathers() : nullptr) &&
                         PrecacheUnitTypes() && PrecacheSupportWeapons() && PrecacheScriptModels(locMission);
  // The splash model and the cinematic whatever the result.
  SY3D_World* locWorld = SY3D_World::GetInstance();
  const char* locSplash = myPlayerData ? myPlayerData->GetMemberValue("myPhysicsWaterSplashKRB", 0) : nullptr;
  if (locWorld && locSplash && locSplash[0])
    locWorld->PrecacheKRB(locSplash, true, true);
  // The cinematic's result is ignored because false is also its normal answer outside single
  // player.
  if (locWorld && locMission)
    PreloadCinematic(locMission->GetMMBFileToPreload());
  return locResult;
}
