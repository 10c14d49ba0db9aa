#include "zar_game.h"

#include "ki_time.h"
#include "zavo_gamemode.h"

ZAR_Game::ZAR_Game(SYCO_MissionInfo* aMissionInfo, const ZAVO_Teams* someTeams, bool aSinglePlayerFlag)
  : myDamageScoreFactor(1.0f),
    myHealingScoreFactor(1.0f),
    myHonourFactor(1.0f),
    myRepairRepairerFactor(1.0f),
    myRepairOwnUnitFactor(1.0f),
    myDedicatedServerFlag(false),
    myShuttingDownFlag(false),
    myAllUnitsDisabledFlag(false),
    myTickFlag(true),
    myFriendlyFireLimit(-1),
    myMissionInfo(aMissionInfo),
    myTeams(someTeams),
    mySinglePlayerFlag(aSinglePlayerFlag),
    myGameMode(nullptr),
    myUnits(nullptr),
    myTime(0.0f),
    mySlowMo(1.0f),
    myPlayers(this)
{
}

bool ZAR_Game::IsMatchOver() const
{
  return myGameMode && myGameMode->IsOver();
}

void ZAR_Game::SetSlowMo(float aScale)
{
  if (!mySinglePlayerFlag)
    return;
  // A NaN scale is no scale a script can mean: keep normal time.
  if (!(aScale == aScale))
    aScale = 1.0f;
  if (aScale > 1.0f)
    aScale = 1.0f;
  if (aScale < 0.0f)
    aScale = 0.0f;
  mySlowMo = aScale;
  if (KI_Time::GetInstance())
    KI_Time::SetTimeScale(aScale);
}
