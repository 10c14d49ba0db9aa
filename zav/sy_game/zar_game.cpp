#include "zar_game.h"

#include "ki_time.h"

#include <cmath>
#include "zavo_gamemode.h"

SYCO_DEFINE_PERSISTENT(ZAR_Game)

ZAR_Game::ZAR_Game(SYCO_MissionInfo* aMissionInfo, const ZAVO_Teams* someTeams, bool aSinglePlayerFlag)
  : SYCO_Persistent<ZAR_Game>(0),
    myDamageScoreFactor(1.0f),
    myHealingScoreFactor(1.0f),
    myHonourFactor(1.0f),
    myRepairRepairerFactor(1.0f),
    myRepairOwnUnitFactor(1.0f),
    myProneRadius(0.0f),
    myDedicatedServerFlag(false),
    myShuttingDownFlag(false),
    myAllUnitsDisabledFlag(false),
    myApplyDifficultyFlag(false),
    myTickFlag(true),
    myFriendlyFireLimit(-1),
    myMissionInfo(aMissionInfo),
    myTeams(someTeams),
    mySinglePlayerFlag(aSinglePlayerFlag),
    myGameMode(nullptr),
    myUnits(nullptr),
    myTime(0.0f),
    mySlowMo(1.0f),
    myLOSAreas(8, 8),
    myNextLOSAreaId(0),
    myPlayers(this)
{
  LoadMembers();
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

int ZAR_Game::AddLOSCircle(float aCentreX, float aCentreZ, float aRadius, int aTeam)
{
  if (!(aRadius > 0.0f) || !std::isfinite(aRadius) || !std::isfinite(aCentreX) || !std::isfinite(aCentreZ))
    return -1;
  const int locId = myNextLOSAreaId++;
  myLOSAreas.Add(SYCO_LOSArea(locId, aCentreX, aCentreZ, aRadius, aTeam));
  myPlayers.AddLOSArea(myLOSAreas[myLOSAreas.Count() - 1]);
  return locId;
}

bool ZAR_Game::RemoveLOSArea(int anId, float aTime)
{
  for (int i = 0; i < myLOSAreas.Count(); ++i)
    if (myLOSAreas[i].myId == anId)
    {
      myLOSAreas[i].myExpiryTime = aTime;
      myPlayers.RemoveLOSArea(anId, aTime - myTime, myLOSAreas[i].myTeam);
      return true;
    }
  return false;
}
