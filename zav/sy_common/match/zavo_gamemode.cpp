#include "zavo_gamemode.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "zek.h"

#include <cstring>

ZAVO_GameMode::ZAVO_GameMode() : ZAVO_GameMode(MODE_UNKNOWN)
{
  KC_ASSERT(0 && "ZAVO_GameMode::ZAVO_GameMode() called without argument");
}

ZAVO_GameMode::ZAVO_GameMode(int aMode)
  : myFloatValue1(0.0f), myGameLength(1200.0f), myKillBattleHonorFactor(1.0f), myState(STATE_NOT_STARTED),
    myMode(aMode), myTeam1DeploymentDirection(0), myMaxDeploymentZoneSize(0.0f), myPlayfieldMinX(-1.0f),
    myPlayfieldMinZ(-1.0f), myPlayfieldMaxX(-1.0f), myPlayfieldMaxZ(-1.0f), myFlag(false), myMaxTeamImbalanceCount(8),
    myTimerStartedFlag(false), myTimerStartTime(0.0f), myBaseGameLength(0.0f)
{
}

ZAVO_GameMode::~ZAVO_GameMode()
{
}

int ZAVO_GameMode::Start()
{
  myState = STATE_RUNNING;
  return 1;
}

bool ZAVO_GameMode::StartTimer()
{
  myTimerStartedFlag = true;
  myTimerStartTime = KI_Time::ourCurrentTime;
  return true;
}

void ZAVO_GameMode::OnPlayerEvent(int, int, int)
{
}

void ZAVO_GameMode::OnTeamEvent(int, int)
{
}

void ZAVO_GameMode::OnEvent(int)
{
}

bool ZAVO_GameMode::CanJoin(int) const
{
  return true;
}

bool ZAVO_GameMode::CanChangeTeam(int, int) const
{
  return true;
}

bool ZAVO_GameMode::CanSpawn(int, int) const
{
  return true;
}

int ZAVO_GameMode::GetModeFromName(const char* aName)
{
  static const char* const locNames[] = {"Domination", "Assault", "TugOfWar", "TeamDeathmatch"};
  for (int i = 0; aName && i < 4; ++i)
  {
    if (strcmp(aName, locNames[i]) == 0)
      return i;
  }
  return MODE_UNKNOWN;
}

bool ZAVO_GameMode::Init(const SYCO_MissionInfo* aMissionInfo, const char* aModeName, bool aMultiplayerFlag,
                         float aGameLengthFactor)
{
  const Zek* locMode = SYCO_Directory::Exists() && aModeName ? SYCO_Directory::GetGameMode(aModeName) : nullptr;
  if (!locMode)
  {
    KC_ERROR("ZAVO_GameMode::Init(): unknown game mode '%s'", aModeName ? aModeName : "");
    return false;
  }
  if (aMissionInfo)
  {
    const SYCO_MissionInfo::Playfield& locPlayfield = aMissionInfo->GetPlayfield();
    myPlayfieldMinX = (float)locPlayfield.myMinX * 3.0f;
    myPlayfieldMinZ = (float)locPlayfield.myMinZ * 3.0f;
    myPlayfieldMaxX = (float)locPlayfield.myMaxX * 3.0f;
    myPlayfieldMaxZ = (float)locPlayfield.myMaxZ * 3.0f;
    myTeam1DeploymentDirection = aMissionInfo->GetTeam1DeploymentDirection();
  }
  myMode = GetModeFromName(aModeName);
  myBaseGameLength = locMode->GetMemberValueFloat("myGameLength") * 60.0f;
  myGameLength = myBaseGameLength;
  if (aMultiplayerFlag)
    myGameLength = myBaseGameLength * aGameLengthFactor;
  else
  {
    const Zek* locStats = aMissionInfo ? aMissionInfo->GetSinglePlayerMissionStats() : nullptr;
    const Zek* locLength = locStats ? locStats->GetMember("myGameLengthSinglePlayer", 2) : nullptr;
    if (locLength && locLength->GetValueFloat() > 0.0f)
      myGameLength = locLength->GetValueFloat() * 60.0f;
  }
  myMaxDeploymentZoneSize = locMode->GetMemberValueFloat("myMaxDeploymentZoneSize");
  myKillBattleHonorFactor = locMode->GetMemberValueFloat("myKillBattleHonorFactor");
  const char* locSound = locMode->GetMemberValue("myWarningSoundFile");
  myWarningSoundFile = locSound ? locSound : "";
  if (myKillBattleHonorFactor > 1.0f)
    myKillBattleHonorFactor = 1.0f;
  if (myKillBattleHonorFactor < 0.0f)
    myKillBattleHonorFactor = 0.0f;
  if (myGameLength < 60.0f)
    myGameLength = 60.0f;
  myMaxTeamImbalanceCount = locMode->GetMemberValueInt("myMaxTeamImbalanceCount");
  return true;
}

int ZAVO_GameMode::SetGameModeDataFloat(int anId, float aValue)
{
  if (anId == 1)
    myFloatValue1 = aValue;
  else if (anId == 4)
    myGameLength = aValue;
  else if (anId == 3)
    myKillBattleHonorFactor = aValue;
  return 1;
}

bool ZAVO_GameMode::SetGameModeDataInt(int anId, int aValue)
{
  if (anId == 2)
    myState = aValue;
  else if (anId == 0)
    myMode = aValue;
  else if (anId == 6)
    myFlag = aValue != 0;
  return true;
}
