// The player's small services to the HUD, the GUI handlers, the script
// binding and the replay: match queries, upkeep, sound volumes, moods and the
// leave and connection timers.
#include "syp_player.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_manager.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_clientlayer.h"
#include "zavo_teams.h"
#include "zavp_worldreload.h"  // z95b
#include "sy3d_pausemode.h"
#include "syp_cameramanager.h"
#include "syp_mapmarker.h"
#include "syp_effectcontainer.h"
#include "za3d_fowmanager.h"
#include "zavo_deploymentzone.h"
#include "zavp_chosteamhandler.h"
#include "zavp_customcolorhandler.h"
#include "zavp_minimaphandler.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "zavp_selectrolehandler.h"

#include <new>

// Answers small queries and carries out small requests on the player's state, mostly by passing
// them on to the mission info, the sound engine, the GUI manager or a hook. A missing collaborator
// is met with a neutral answer such as 0, 1.0, false or null. The upkeep getters feed the sum of
// the player's own units into the mission's tables, and the volume methods share the three stored
// profile values. The menu code keeps the hashes of the two shown menus in myIngameMenuIds, so
// each call can work out what to close and what to open.
bool (*SYP_Player::ourLoadMoodsHook)(bool aSetupFilesFlag) = nullptr;

namespace
{
  float locClampVolume(float aVolume)
  {
    // Only the upper end is limited: 1.4 becomes 1.0, but -1.0 stays -1.0. SetSoundVolumes depends
    // on that, because it reads a negative volume as a request to leave the category alone.
    return aVolume > 1.0f ? 1.0f : aVolume;
  }

  void locSetVolume(int aCategory, float aVolume, float aTime)
  {
    if (KS2_Engine* locSound = KS2_Engine::GetInstance())
      locSound->SetApplicationVolume(aCategory, aVolume, aTime, false);
  }
}

bool SYP_Player::IsWinner() const
{
  // Without player info there is no team to compare, and the answer is false.
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  return locInfo && locInfo->IsTeam(myWinningTeam);
}

int SYP_Player::CountOwnUnits() const
{
  return myUnits.CountUnits(GetPlayerInfo());
}

int SYP_Player::GetUpkeepLevelCount() const
{
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  return locMission ? locMission->GetNumUpkeepLevels() : 0;
}

int SYP_Player::GetUpkeepLevelFor(int aSum) const
{
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  // The sum is raised to 0 before the cast, since a negative int turned unsigned becomes huge: -5
  // would be looked up as 4294967291 with a 32-bit unsigned.
  return locMission ? locMission->GetUpkeepLevel(aSum < 0 ? 0u : unsigned(aSum)) : 0;
}

float SYP_Player::GetUpkeepFactorFor(int aSum) const
{
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  // The fallback is 1.0 rather than 0 because this is a factor, and 1.0 leaves whatever it is
  // multiplied with unchanged.
  return locMission ? locMission->GetUpkeepAPFactor(aSum < 0 ? 0u : unsigned(aSum)) : 1.0f;
}

int SYP_Player::GetUpkeepLevel() const
{
  return GetUpkeepLevelFor(myUnits.GetMaintenanceSum(GetPlayerInfo()));
}

float SYP_Player::GetUpkeepFactor() const
{
  return GetUpkeepFactorFor(myUnits.GetMaintenanceSum(GetPlayerInfo()));
}

bool SYP_Player::IsTypeOfMatchFaction(const SYCO_UnitType& aType) const
{
  // Team 0 is accepted before the teams are fetched, so neutral types pass even when no team data
  // exists.
  if (aType.GetTeam() == 0)
    return true;
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  return locTeams && (aType.GetTeam() == locTeams->GetFirstTeam() || aType.GetTeam() == locTeams->GetSecondTeam());
}

bool SYP_Player::CanDeploy(bool aHudAllowsDeployFlag) const
{
  // All three conditions must hold, so the HUD can forbid a deployment but cannot force one while
  // the spawner is unavailable or disabled.
  return mySpawnerAvailableFlag && mySpawnerEnabledFlag && aHudAllowsDeployFlag;
}

SYCO_UnitType* SYP_Player::GetUnitTypeById(uint32_t anId) const
{
  return myUnitTypes ? myUnitTypes->GetUnitTypeByHash(anId) : nullptr;
}

SYCO_UnitType* SYP_Player::GetUnitTypeByName(const char* aName) const
{
  return myUnitTypes && aName ? myUnitTypes->GetUnitType(aName) : nullptr;
}

bool SYP_Player::HasExtension(const char* aFileName, const char* anExtension)
{
  // A null name or extension never matches. The comparison itself ignores case.
  if (!aFileName || !anExtension)
    return false;
  const KC_String locExtension = KF_File::GetExtension(aFileName);
  return KC_StrCmpNoCase(locExtension.GetString(), anExtension) == 0;
}

void SYP_Player::StartConnectionLostTimer()
{
  // Both times come from the same clock reading. Started at 100.0, the first message falls due at
  // 102.0.
  myConnectionLostTime = KI_Time::ourCurrentTime;
  myNextConnectionLostMessageTime = KI_Time::ourCurrentTime + 2.0f;
}

void SYP_Player::ScheduleLeave()
{
  // 0.0 means that no leave is pending. A repeated call does not push the time back: the first
  // call at 40.0 sets 41.25, and another at 41.0 leaves it there.
  if (myPendingLeaveTime == 0.0f)
    myPendingLeaveTime = KI_Time::ourCurrentTime + 1.25f;
}

// ---- Sound volumes -----------------------------------------------------------------------------

void SYP_Player::SetProfileVolumes(int aFirstValue, int aSecondValue, int aFourthValue)
{
  // The values are kept as whole tenths, and RestoreSoundVolumes turns them into volumes. Storing
  // them does not change what is heard until a restore is called.
  myProfileVolumes[0] = aFirstValue;
  myProfileVolumes[1] = aSecondValue;
  myProfileVolumes[2] = aFourthValue;
}

// Argument order and category numbers differ: the first goes to category 0, the fourth to 1, the
// second to 2 and the third to 3, 4 and 5 together. A negative argument leaves its categories as
// they are, so a caller can change one volume by passing -1 for the others.
void SYP_Player::SetSoundVolumes(float aFirst, float aSecond, float aThird, float aFourth, float aTime)
{
  if (!KS2_Engine::GetInstance())
    return;
  aFirst = locClampVolume(aFirst);
  aSecond = locClampVolume(aSecond);
  aThird = locClampVolume(aThird);
  aFourth = locClampVolume(aFourth);
  if (aFirst >= 0.0f)
    locSetVolume(0, aFirst, aTime);
  if (aFourth >= 0.0f)
    locSetVolume(1, aFourth, aTime);
  if (aSecond >= 0.0f)
    locSetVolume(2, aSecond, aTime);
  if (aThird >= 0.0f)
    for (int locCategory : {4, 5, 3})
      locSetVolume(locCategory, aThird, aTime);
}

void SYP_Player::RestoreSoundVolumes(bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, bool aFourthFlag,
                                     float aTime)
{
  if (!KS2_Engine::GetInstance())
    return;
  // A stored 7 becomes 0.7 and a stored 10 becomes 1.0.
  const float locFirst = 0.1f * float(myProfileVolumes[0]);
  const float locSecond = 0.1f * float(myProfileVolumes[1]);
  const float locFourth = 0.1f * float(myProfileVolumes[2]);
  if (aFirstFlag)
    locSetVolume(0, locFirst, aTime);
  // Three stored values serve four flags. Category 1 is restored from the same value as category
  // 0, and categories 3, 4 and 5 take the last stored value.
  if (aFourthFlag)
    locSetVolume(1, locFirst, aTime);
  if (aSecondFlag)
    locSetVolume(2, locSecond, aTime);
  if (aThirdFlag)
    for (int locCategory : {4, 5, 3})
      locSetVolume(locCategory, locFourth, aTime);
}

void SYP_Player::RestoreAllSoundVolumes(float aTime)
{
  RestoreSoundVolumes(true, true, true, true, aTime);
}

// ---- Moods and the match ------------------------------------------------------------------------

void SYP_Player::SetMoodBlend(bool aFlag)
{
  // An unchanged flag returns before the hook, so the moods are not loaded again for nothing.
  if (aFlag == myMoodBlendFlag)
    return;
  myMoodBlendFlag = aFlag;
  if (ourLoadMoodsHook)
    ourLoadMoodsHook(aFlag);
}

bool SYP_Player::IsGameModeEnded() const
{
  // Without the hook the mode counts as still running.
  return ourHooks.myGameModeEnded && ourHooks.myGameModeEnded();
}

// ---- In-game menus -----------------------------------------------------------------------------

bool SYP_Player::ShowIngameMenus(const char* aMenu, const char* aSecondMenu)
{
  KG_Manager* locGuis = myGuiManager;
  if (!locGuis)
    return false;
  // 1 marks an empty slot. An Adler-32 sum over no bytes is 1, so a null or empty menu name hashes
  // to this value and needs no separate flag.
  const uint32_t locNone = 1;
  const uint32_t A = KC_Adler32Hash(aMenu ? aMenu : "");
  const uint32_t B = KC_Adler32Hash(aSecondMenu ? aSecondMenu : "");
  const uint32_t locMain = KC_Adler32Hash("Ingame_Main");
  const uint32_t locOpen = KC_Adler32Hash("Ingame_BackgroundOpen");
  // 1. The main menu closes the open background and the second menu.
  if (A == locMain)
  {
    // The slot's id is left in place here, and the loop below brings it up to date with the menu
    // that is wanted.
    locGuis->DeactivateGui(int(locOpen));
    if (myIngameMenuIds[1] != locNone)
      locGuis->DeactivateGui(int(myIngameMenuIds[1]));
  }
  else if (A != locNone && B != locNone)
    locGuis->ActivateGui(int(locOpen), 0);
  // 2, 3. Each slot shows its menu; an empty name closes what it showed.
  const uint32_t locWanted[2] = {A, B};
  for (int i = 0; i < 2; ++i)
  {
    uint32_t& locCurrent = myIngameMenuIds[i];
    // The id alone is not enough to skip a slot: if the menu was closed by other means, the ids
    // still match but the GUI is inactive, and it must be activated again.
    if (locWanted[i] == locCurrent && locGuis->IsGuiActive(int(locCurrent)))
      continue;
    // The old menu is closed before the new one opens. Going from menu X to an empty name closes X
    // and opens nothing, and the slot then holds 1.
    if (locCurrent != locNone && locCurrent != locWanted[i])
      locGuis->DeactivateGui(int(locCurrent));
    if (locWanted[i] != locNone)
      locGuis->ActivateGui(int(locWanted[i]), 0);
    locCurrent = locWanted[i];
  }
  // 4.
  const int locBackground = int(KC_Adler32Hash("Ingame_Background"));
  // The plain background stays up as long as either slot holds a menu. The method's result is that
  // of this last call alone; earlier activations are not checked.
  if (myIngameMenuIds[0] == locNone && myIngameMenuIds[1] == locNone)
    return locGuis->DeactivateGui(locBackground);
  return locGuis->ActivateGui(locBackground, 0);
}

// ---- z95b: the world's props and buildings reloaded -----------------------------------------------

bool SYP_Player::ReloadPropsAndBuildings()
{
  SYCO_MissionInfo* locMission = GetMissionInfo();
  // Mission and props are handed on as dereferenced pointers, so both must exist before the call
  // below.
  if (!locMission || !myProps)
  {
    KC_ERROR("SYP_Player::ReloadPropsAndBuildings(): no mission or no props to reload");
    return false;
  }
  return ZAVP_WorldReload::ReloadPropsAndBuildings(*locMission, *myProps, myFences, myBuildingContainer,
                                                   myBuildingRelations);
}

// ---- Pages, the camera and the 3D layer ------------------------------------------------------------

ZAVP_CustomColorHandler* SYP_Player::GetCustomColorGui() const
{
  // The cast yields null if the page has no handler or a handler of another class, so callers have
  // to check the result.
  return dynamic_cast<ZAVP_CustomColorHandler*>(GetGuiHandler("CustomColorPicker"));
}

int SYP_Player::GetDropZoneSlotAt(const KC_Vector3f& aPosition)
{
  return myEffects.FindDropZoneAt(aPosition);
}

SYP_CameraManager* SYP_Player::CreateCameraManager(SYCO_ControllerOptions& someControllerOptions,
                                                   SYCO_GameOptions& someGameOptions, const float aMin[2],
                                                   const float aMax[2], SYP_Cursor* aCursor, const Zek* aCameraData)
{
  // The nothrow form returns null when memory runs out, which the next test relies on. On success
  // the caller receives the raw pointer.
  SYP_CameraManager* locCamera =
      new (std::nothrow) SYP_CameraManager(someControllerOptions, someGameOptions, aMin, aMax, aCursor);
  if (!locCamera)
    return nullptr;
  // A camera whose Init fails is not handed out. Destroy runs before delete, and the caller sees
  // the same null as for a failed allocation.
  if (!locCamera->Init(aCameraData))
  {
    locCamera->Destroy();
    delete locCamera;
    return nullptr;
  }
  return locCamera;
}

bool SYP_Player::ReleasePauseMode()
{
  SY3D_PauseMode* locPause = SY3D_PauseMode::GetInstance();
  if (!locPause)
    return false;
  // A pause mode that is not active already meets the request, so this is a success, while a
  // missing pause mode object is a failure.
  if (!locPause->IsActive())
    return true;
  return locPause->Deactivate(SY3D_PauseMode::DEACTIVATE_NOW);
}

bool SYP_Player::SetCameraSweep(bool anOnFlag)
{
  if (!ourHooks.myCameraSweepScript)
    return false;
  if (anOnFlag == myCameraSweepFlag)
    return true;
  // The flag is switched before the script hook runs and put back if the hook reports failure, so
  // after the call it matches the last switch that succeeded. Asking for the current state
  // succeeds without running the hook.
  const bool locOld = myCameraSweepFlag;
  myCameraSweepFlag = anOnFlag;
  if (ourHooks.myCameraSweepScript(anOnFlag))
    return true;
  myCameraSweepFlag = locOld;
  return false;
}

void SYP_Player::ForceFogOfWarRefresh(bool aFlag)
{
  // The flag works in reverse: true returns at once, and only false requests the clear.
  if (aFlag)
    return;
  if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
    locFog->RequestClear();
}

// ---- Mini-map markers of the deployment zones and the team screens --------------------------------

namespace
{
  // The deployment zones' markers cover the whole play area.
  constexpr float locZoneMarkerCentre = 769.5f;
  constexpr int locZoneMarkerFlashes = 10;
}

bool SYP_Player::AddZoneMiniMapMarker(const ZAVO_DeploymentZone& aZone, bool aFlag)
{
  ZAVP_MiniMapHandler* locMap = dynamic_cast<ZAVP_MiniMapHandler*>(GetGuiHandler("MiniMap"));
  const char* locName = aZone.GetImageName();
  // A zone without an image gets no marker, because the name supplies both the picture and,
  // through its hash, the marker's id.
  if (!locMap || !locName || !*locName)
    return false;
  // Ten flashes, then the marker stays until the zone goes.
  return locMap->AddMarker(SYP_MapMarker::LocString(), locZoneMarkerFlashes, locName,
                           KC_Vector3f(locZoneMarkerCentre, 0.0f, locZoneMarkerCentre), locZoneMarkerCentre,
                           int(KC_Adler32Hash(locName)), 0xFFFFFFFFu, aFlag ? 1 : 0) != nullptr;
}

bool SYP_Player::RemoveZoneMiniMapMarker(const ZAVO_DeploymentZone& aZone)
{
  ZAVP_MiniMapHandler* locMap = dynamic_cast<ZAVP_MiniMapHandler*>(GetGuiHandler("MiniMap"));
  const char* locName = aZone.GetImageName();
  // The id is worked out again from the image name, so the name must not change between adding and
  // removing. Two zones with the same image name share one id.
  return locMap && locMap->RemoveMarker(int(KC_Adler32Hash(locName ? locName : "")));
}

bool SYP_Player::SetTeamScreenTexts(const KC_LocChar* aText)
{
  ZAVP_ChoseTeamHandler* locTeam = dynamic_cast<ZAVP_ChoseTeamHandler*>(GetGuiHandler("SelectTeam"));
  ZAVP_SelectRoleHandler* locRole = dynamic_cast<ZAVP_SelectRoleHandler*>(GetGuiHandler("SelectRole"));
  // The text is set on both screens or on neither. The method returns true in both cases, so the
  // result does not tell whether the text was set.
  if (locTeam && locRole)
  {
    locTeam->SetHeaderText(aText);
    locRole->SetHeaderText(aText);
  }
  return true;
}

// ---- Props ------------------------------------------------------------------------------------------

void SYP_Player::SetAllPropsState()
{
  // Every fixed and destroyable prop is put into the destroyed state. The entries are used without
  // a null test, so the container must hold a prop at each index below its counts.
  if (!myProps)
    return;
  for (int i = 0; i < myProps->GetNumFixedProps(); ++i)
    myProps->GetFixedProp(i)->SetDamageState(ZAVP_Prop::STATE_DESTROYED, true);
  for (int i = 0; i < myProps->GetNumDestroyableProps(); ++i)
    myProps->GetDestroyableProp(i)->SetDamageState(ZAVP_Prop::STATE_DESTROYED, true);
}
