#include "zar_serverframe.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_spawner.h"
#include "zar_support.h"
#include "zar_supportmarkers.h"
#include "zar_unitcontainer.h"
#include "zavg_commandpoint.h"
#include "zavg_deployable.h"

#include <cmath>

ZAR_ServerFrame::ZAR_ServerFrame(ZAR_Game& aGame, ZAR_UnitContainer& someUnits, ZAR_SupportMarkers* someMarkers)
  : myGame(aGame),
    myUnits(someUnits),
    myMarkers(someMarkers),
    myStartedFlag(false),
    myStartClock(0.0f),
    myNumTicks(0), myNumShellsDue(0), myNumDropped(0)
{
}

SY_AIPlayerContainer* ZAR_ServerFrame::StartMatch(SYCO_IGame* aBotGame, SY_CAI_World* aWorld, uint32_t aKey)
{
  if (!myStartedFlag)
  {
    myStartedFlag = true;
    myStartClock = KI_Time::ourCurrentTime - myGame.GetTime();
    // A loading match has all its players and units by now: their extra
    // spawners come back under their saved keys, and the deployables with
    // the list that keeps them (the units' abilities they answer to exist).
    if (SYCO_PersistenceManager::IsLoading())
    {
      (void)myGame.GetPlayers().LoadSavedSpawners();
      if (SYCO_PersistenceManager::GetDatabaseRead("ZAVG_DeployableList"))
        (void)myGame.GetPlayers().GetDeployables();
    }
  }
  return aBotGame ? myGame.SetUpBots(aBotGame, aWorld, aKey) : myGame.GetBots();
}

bool ZAR_ServerFrame::Tick(float aStep)
{
  const float locNow = KI_Time::ourCurrentTime;
  if (!myStartedFlag)
  {
    KC_ERROR("ZAR_ServerFrame::Tick(): the match has not started; nothing is stepped");
    return false;
  }
  if (!std::isfinite(locNow) || !std::isfinite(aStep) || aStep < 0.0f)
  {
    KC_ERROR("ZAR_ServerFrame::Tick(): clock %g and step %g are no tick; nothing is stepped", (double)locNow,
             (double)aStep);
    return false;
  }
  ++myNumTicks;
  myGame.Tick(locNow - myStartClock);
  if (myGame.myShuttingDownFlag || myGame.IsMatchOver())
    return true;

  // What each side sees is settled before the weapons look for targets.
  myUnits.UpdateVisibility();
  myUnits.UpdateTick(locNow, aStep);

  ZAR_PlayerContainer& locPlayers = myGame.GetPlayers();
  for (unsigned i = 0; i < SY_MAX_NUM_CLIENTS; ++i)
    if (ZAR_Player* locPlayer = locPlayers.GetServerPlayer(i))
      StepPlayer(*locPlayer);
  if (ZAR_Player* locScript = locPlayers.GetScriptPlayer())
    StepPlayer(*locScript);

  if (myMarkers)
    myMarkers->Update(locNow);
  if (ZAVG_CommandPointContainer* locPoints = myGame.GetCommandPoints())
    locPoints->UpdateFortifications();
  return true;
}

void ZAR_ServerFrame::StepPlayer(ZAR_Player& aPlayer)
{
  myNumShellsDue += aPlayer.GetSupport().UpdateBarrages();
  aPlayer.GetSupport().UpdateCooling();
  myNumDropped += aPlayer.GetSpawner().Update();
  // A landing may make a script spawner's units; the list is read by index
  // so that a spawner made meanwhile waits for the next tick.
  const KC_GrowingArray<ZAR_Spawner*>& locExtra = aPlayer.GetExtraSpawners();
  const int locCount = locExtra.Count();
  for (int i = 0; i < locCount && i < locExtra.Count(); ++i)
    myNumDropped += locExtra[i]->Update();
}
