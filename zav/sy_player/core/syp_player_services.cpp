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

bool (*SYP_Player::ourLoadMoodsHook)(bool aSetupFilesFlag) = nullptr;

namespace
{
  float locClampVolume(float aVolume)
  {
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
  return locMission ? locMission->GetUpkeepLevel(aSum < 0 ? 0u : unsigned(aSum)) : 0;
}

float SYP_Player::GetUpkeepFactorFor(int aSum) const
{
  const SYCO_MissionInfo* locMission = GetMissionInfo();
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
  if (aType.GetTeam() == 0)
    return true;
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  return locTeams && (aType.GetTeam() == locTeams->GetFirstTeam() || aType.GetTeam() == locTeams->GetSecondTeam());
}

bool SYP_Player::CanDeploy(bool aHudAllowsDeployFlag) const
{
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
  if (!aFileName || !anExtension)
    return false;
  const KC_String locExtension = KF_File::GetExtension(aFileName);
  return KC_StrCmpNoCase(locExtension.GetString(), anExtension) == 0;
}

void SYP_Player::StartConnectionLostTimer()
{
  myConnectionLostTime = KI_Time::ourCurrentTime;
  myNextConnectionLostMessageTime = KI_Time::ourCurrentTime + 2.0f;
}

void SYP_Player::ScheduleLeave()
{
  if (myPendingLeaveTime == 0.0f)
    myPendingLeaveTime = KI_Time::ourCurrentTime + 1.25f;
}

// ---- Sound volumes -----------------------------------------------------------------------------

void SYP_Player::SetProfileVolumes(int aFirstValue, int aSecondValue, int aFourthValue)
{
  myProfileVolumes[0] = aFirstValue;
  myProfileVolumes[1] = aSecondValue;
  myProfileVolumes[2] = aFourthValue;
}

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
  const float locFirst = 0.1f * float(myProfileVolumes[0]);
  const float locSecond = 0.1f * float(myProfileVolumes[1]);
  const float locFourth = 0.1f * float(myProfileVolumes[2]);
  if (aFirstFlag)
    locSetVolume(0, locFirst, aTime);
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
  if (aFlag == myMoodBlendFlag)
    return;
  myMoodBlendFlag = aFlag;
  if (ourLoadMoodsHook)
    ourLoadMoodsHook(aFlag);
}

bool SYP_Player::IsGameModeEnded() const
{
  return ourHooks.myGameModeEnded && ourHooks.myGameModeEnded();
}

// ---- In-game menus -----------------------------------------------------------------------------

bool SYP_Player::ShowIngameMenus(const char* aMenu, const char* aSecondMenu)
{
  KG_Manager* locGuis = myGuiManager;
  if (!locGuis)
    return false;
  const uint32_t locNone = 1;
  const uint32_t A = KC_Adler32Hash(aMenu ? aMenu : "");
  const uint32_t B = KC_Adler32Hash(aSecondMenu ? aSecondMenu : "");
  const uint32_t locMain = KC_Adler32Hash("Ingame_Main");
  const uint32_t locOpen = KC_Adler32Hash("Ingame_BackgroundOpen");
  // 1. The main menu closes the open background and the second menu.
  if (A == locMain)
  {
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
    if (locWanted[i] == locCurrent && locGuis->IsGuiActive(int(locCurrent)))
      continue;
    if (locCurrent != locNone && locCurrent != locWanted[i])
      locGuis->DeactivateGui(int(locCurrent));
    if (locWanted[i] != locNone)
      locGuis->ActivateGui(int(locWanted[i]), 0);
    locCurrent = locWanted[i];
  }
  // 4.
  const int locBackground = int(KC_Adler32Hash("Ingame_Background"));
  if (myIngameMenuIds[0] == locNone && myIngameMenuIds[1] == locNone)
    return locGuis->DeactivateGui(locBackground);
  return locGuis->ActivateGui(locBackground, 0);
}

// ---- z95b: the world's props and buildings reloaded -----------------------------------------------

bool SYP_Player::ReloadPropsAndBuildings()
{
  SYCO_MissionInfo* locMission = GetMissionInfo();
  if (!locMission || !myProps)
  {
    KC_ERROR("SYP_Player::ReloadPropsAndBuildings(): no mission or no props to reload");
    return false;
  }
  return ZAVP_WorldReload::ReloadPropsAndBuildings(*locMission, *myProps, myFences, myBuildingContainer,
                                                   myBuildingRelations);
}
