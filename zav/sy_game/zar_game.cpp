/*
 * Holds the state of one match and carries out the orders that scripts and players give it. Most
 * methods check their input and the game mode, change the match's own record, and then pass the
 * change on to the players, so that both sides agree. The time stored by the tick is the clock
 * against which expiry and disabling are measured. Changes to unit types go through shared helpers
 * that end by refreshing player 0, the local player. Bots are created on demand and live in an AI
 * server that works on the match's player list.
 */
#include "zar_game.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_aiserver.h"
#include "zar_player.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_destroyable.h"
#include "zek.h"

#include <algorithm>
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
    myDifficultyLevel(1),
    myPrisonersAllowedFlag(false),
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
    myTaunts(this),
    myPlayers(this),
    myObstacleGrid(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(3072.0f, 3072.0f), 48),
    myDestroyables(8, 8),
    myNavMeshes(this),
    myUnitTypes(nullptr),
    myWeather(0)
{
  // The parts are connected before the members are loaded, and loading comes after the
  // initialisers, so the defaults above cannot overwrite what it sets.
  myProjectiles.SetPlayers(&myPlayers);
  myBuildings.SetObstacleGrid(&myObstacleGrid);
  ZAVG_PathManager::SetInstance(&myPathManager);
  LoadMembers();
}

ZAR_Game::~ZAR_Game()
{
  // The AI server was built on myPlayers, so it goes first, while the player list still exists.
  RemoveBots();
  // Cleared only if it is still this match's manager; one that another match has registered since
  // stays in place.
  if (ZAVG_PathManager::GetInstance() == &myPathManager)
    ZAVG_PathManager::SetInstance(nullptr);
}

void ZAR_Game::RemoveBots()
{
  myAIServer.reset();
}

// Creates the bots once. A repeated call ignores its arguments and returns the bots that exist
// already.
SY_AIPlayerContainer* ZAR_Game::SetUpBots(SYCO_IGame* aBotGame, SY_CAI_World* aWorld, uint32_t aKey)
{
  if (myAIServer)
    return myAIServer->GetBots();
  if (!myMissionInfo)
  {
    KC_ERROR("ZAR_Game::SetUpBots(): the match has no mission");
    return nullptr;
  }
  // The server is stored before it sets up its bots. If that yields none it is dropped again, so
  // GetBots() gives null and a later call can start afresh.
  myAIServer.reset(new ZAR_AIServer(myPlayers, aBotGame));
  SY_AIPlayerContainer* locBots = myAIServer->SetUpBots(myMissionInfo, aWorld, aKey);
  if (!locBots)
    myAIServer.reset();
  return locBots;
}

SY_AIPlayerContainer* ZAR_Game::GetBots() const
{
  return myAIServer ? myAIServer->GetBots() : nullptr;
}

void ZAR_Game::Tick(float aTime)
{
  // The time is stored even when the match is over or shutting down, because other methods still
  // measure against it; just the bots stop.
  myTime = aTime;
  if (myShuttingDownFlag || IsMatchOver())
    return;
  if (SY_AIPlayerContainer* locBots = GetBots())
    locBots->Tick();
}

bool ZAR_Game::IsMatchOver() const
{
  // A match without a game mode counts as still running.
  return myGameMode && myGameMode->IsOver();
}

bool ZAR_Game::LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aHeadingDegrees,
                         int aSecondValue)
{
  (void)aSecondValue;
  // The sign is tested before the cast, since -1 would otherwise turn into a huge unsigned id. No
  // unit, or a unit of another player, ends in the same refusal.
  ZAR_Unit* locUnit = myUnits && aUnitId >= 0 ? myUnits->GetUnit((unsigned)aUnitId) : nullptr;
  if (!locUnit || !locUnit->IsOwnedBy(aPlayer))
  {
    KC_ERROR("ZAR_Game::LayBridge(): unit %d is not a unit of the ordering player", aUnitId);
    return false;
  }
  // Degrees to radians: 90 becomes about 1.571.
  const float locHeading = (float)aHeadingDegrees * 3.14159265f / 180.0f;
  return locUnit->LayBridge(KC_Vector3f(anX, aY, aZ), locHeading);
}

void ZAR_Game::SetSlowMo(float aScale)
{
  // Multiplayer matches ignore the call and keep their time scale.
  if (!mySinglePlayerFlag)
    return;
  // A NaN scale is no scale a script can mean: keep normal time.
  if (!(aScale == aScale))
    aScale = 1.0f;
  // Limits the scale to 0 (standing still) up to 1 (normal speed): 2.5 becomes 1 and -1 becomes 0.
  // NaN has to be replaced before this, as it would pass both comparisons unchanged.
  if (aScale > 1.0f)
    aScale = 1.0f;
  if (aScale < 0.0f)
    aScale = 0.0f;
  // Recorded even when there is no time instance to apply it to.
  mySlowMo = aScale;
  if (KI_Time::GetInstance())
    KI_Time::SetTimeScale(aScale);
}

int ZAR_Game::AddLOSCircle(float aCentreX, float aCentreZ, float aRadius, int aTeam)
{
  // A radius of 0 or less, or any value that is not finite, gives -1 without a log line. No id is
  // used up.
  if (!(aRadius > 0.0f) || !std::isfinite(aRadius) || !std::isfinite(aCentreX) || !std::isfinite(aCentreZ))
    return -1;
  const int locId = myNextLOSAreaId++;
  myLOSAreas.Add(SYCO_LOSArea(locId, aCentreX, aCentreZ, aRadius, aTeam));
  // The players receive the stored entry, which is the last one because it was just added.
  myPlayers.AddLOSArea(myLOSAreas[myLOSAreas.Count() - 1]);
  return locId;
}

int ZAR_Game::AddLOSRectangle(float aFirstX, float aFirstZ, float aSecondX, float aSecondZ, float anAngle, int aTeam)
{
  if (!std::isfinite(aFirstX) || !std::isfinite(aFirstZ) || !std::isfinite(aSecondX) || !std::isfinite(aSecondZ) ||
      !std::isfinite(anAngle))
  {
    KC_ERROR("ZAR_Game::AddLOSRectangle(): refused a rectangle whose corners or angle are not finite");
    return -1;
  }
  // The area record keeps the middle of the near edge, the width across and
  // the length along the turned sides: across is (cos, -sin), along is
  // (sin, cos). Both corners are projected on these two directions.
  const float locCos = std::cos(anAngle);
  const float locSin = std::sin(anAngle);
  // Example with angle 0 and corners (10, 20) and (30, 60): across runs from 10 to 30 and along
  // from 20 to 60. The middle of the near edge is then (20, 20), the width 20 and the length 40.
  const float locAcross1 = aFirstX * locCos - aFirstZ * locSin;
  const float locAcross2 = aSecondX * locCos - aSecondZ * locSin;
  const float locAlong1 = aFirstX * locSin + aFirstZ * locCos;
  const float locAlong2 = aSecondX * locSin + aSecondZ * locCos;
  const float locAcross = 0.5f * (locAcross1 + locAcross2);
  // The smaller along value marks the near edge, so the two corners may be given in either order.
  const float locNear = std::min(locAlong1, locAlong2);
  // Turns the point back into world axes. With a quarter turn, the same corners give across -40
  // and near 10, which comes out as (10, 40), the middle of the edge at x = 10.
  const float locCentreX = locAcross * locCos + locNear * locSin;
  const float locCentreZ = -locAcross * locSin + locNear * locCos;
  const int locId = myNextLOSAreaId++;
  myLOSAreas.Add(SYCO_LOSArea(locId, locCentreX, locCentreZ, std::fabs(locAcross2 - locAcross1),
                              std::fabs(locAlong2 - locAlong1), anAngle, aTeam));
  myPlayers.AddLOSArea(myLOSAreas[myLOSAreas.Count() - 1]);
  return locId;
}

// Sets an end time instead of deleting the entry. The area therefore stays in the list, and a
// second call with the same id finds it again and replaces its time.
bool ZAR_Game::RemoveLOSArea(int anId, float aTime)
{
  for (int i = 0; i < myLOSAreas.Count(); ++i)
    if (myLOSAreas[i].myId == anId)
    {
      myLOSAreas[i].myExpiryTime = aTime;
      // Players get the time left, not the absolute time: at match time 100, an expiry of 105 is
      // sent as 5.
      myPlayers.RemoveLOSArea(anId, aTime - myTime, myLOSAreas[i].myTeam);
      return true;
    }
  return false;
}

// Both indices are checked before use, as the record selects an array element and the unit id a
// bit in it. Passing false clears the bit.
bool ZAR_Game::SetUnitSeen(int aRecord, int aUnitId, bool aSeenFlag)
{
  if (aRecord < 0 || aRecord >= NUM_VISIBILITY_RECORDS || aUnitId < 0 || aUnitId >= NUM_VISIBLE_UNIT_BITS)
  {
    KC_ERROR("ZAR_Game::SetUnitSeen(): refused visibility record %d, unit %d", aRecord, aUnitId);
    return false;
  }
  myVisibleUnits[aRecord].set(size_t(aUnitId), aSeenFlag);
  return true;
}

bool ZAR_Game::IsUnitSeen(int aRecord, int aUnitId) const
{
  // Out of range simply reads as not seen; unlike the setter, this logs nothing.
  if (aRecord < 0 || aRecord >= NUM_VISIBILITY_RECORDS || aUnitId < 0 || aUnitId >= NUM_VISIBLE_UNIT_BITS)
    return false;
  return myVisibleUnits[aRecord].test(size_t(aUnitId));
}

void ZAR_Game::ClearVisibilityRecord(int aRecord)
{
  if (aRecord >= 0 && aRecord < NUM_VISIBILITY_RECORDS)
    myVisibleUnits[aRecord].reset();
}

// Returns true on every path, even for a null or unknown name, so the result does not tell whether
// the weather changed. In both of those cases the old weather stays.
bool ZAR_Game::SetWeather(const char* aWeatherName)
{
  if (!aWeatherName)
    return true;
  // A mission without a weather database knows no weather at all.
  const Zek* locWeather =
    myMissionInfo && myMissionInfo->GetWeathers() ? myMissionInfo->GetWeather(aWeatherName) : nullptr;
  if (!locWeather)
  {
    KC_ERROR("%s failed. Not a valid weather effect (%s).", "ZAR_Game::SetWeather", aWeatherName);
    return true;
  }
  // The match's own range factors are set first, then the players are told the name.
  myWeather.SetViewRangeFactor(locWeather->GetMemberValueFloat("myViewRangeFactor", 0), aWeatherName);
  myWeather.SetWeaponRangeFactor(locWeather->GetMemberValueFloat("myWeaponRangeFactor", 0), aWeatherName);
  myPlayers.SetWeatherType(aWeatherName);
  return true;
}

void ZAR_Game::SetKRBState(int aFirst, int aSecond)
{
  // Slots without a player give null and are skipped.
  for (unsigned i = 0; i < SY_MAX_NUM_CLIENTS; ++i)
    if (SYCO_IPlayer* locPlayer = myPlayers.GetPlayer(i))
      locPlayer->SetKRBState(aFirst, aSecond);
}

void ZAR_Game::ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                               float aThird, float aFourth, float aFifth)
{
  for (unsigned i = 0; i < SY_MAX_NUM_CLIENTS; ++i)
    if (SYCO_IPlayer* locPlayer = myPlayers.GetPlayer(i))
      locPlayer->ShowMinimapIcon(anIconName, aPosition, aFirst, aSecond, aThird, aFourth, aFifth);
}

void ZAR_Game::DisableAllUnits(bool aDisableFlag)
{
  // Has no effect in multiplayer, where the flag stays as it was.
  if (!mySinglePlayerFlag)
    return;
  myAllUnitsDisabledFlag = aDisableFlag;
  // A disable drops every projectile and every pending tactical-aid use
  // (the clouds belong to the match objects).
  if (aDisableFlag)
  {
    myProjectiles.DestroyAll();
    for (unsigned i = 0; i < SY_MAX_NUM_CLIENTS; ++i)
      if (ZAR_Player* locPlayer = myPlayers.GetServerPlayer((uint8_t)i))
        locPlayer->ResetSupportAndTaunts();
    // Player 255 is fetched by its own number, apart from the loop over the client slots.
    if (ZAR_Player* locScript = myPlayers.GetServerPlayer(255))
      locScript->ResetSupportAndTaunts();
  }
  // Runs for enabling as well as disabling, with the match time of the switch. Dropped projectiles
  // and tactical aid do not come back on enabling.
  if (myUnits)
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
      if (ZAR_Unit* locUnit = myUnits->GetUnit(i))
        locUnit->SetGloballyDisabled(aDisableFlag, myTime);
  if (SYCO_IPlayer* locLocal = myPlayers.GetPlayer(0))
    locLocal->SetAllUnitsDisabled(aDisableFlag);
}

void ZAR_Game::RefreshLocalPlayer()
{
  if (SYCO_IPlayer* locLocal = myPlayers.GetPlayer(0))
    locLocal->RefreshRoleUnitTypes();
}

// Shared by both role setters. The requested role must fit the running mode: a single player cost
// is refused in multiplayer and the reverse, before any type is looked up.
bool ZAR_Game::SetRoleCost(const char* anOperation, bool aSinglePlayerRoleFlag, const char* aTypeName, int aCost,
                           int aRebate)
{
  if (mySinglePlayerFlag != aSinglePlayerRoleFlag)
  {
    KC_ERROR("%s: REZUVID: Not in %s mode", anOperation, aSinglePlayerRoleFlag ? "single player" : "multi player");
    return false;
  }
  SYCO_UnitType* locType = myUnitTypes && aTypeName ? myUnitTypes->GetUnitType(aTypeName) : nullptr;
  if (!locType)
  {
    KC_ERROR("%s: REZUVID: No such unit type ('%s').", anOperation, aTypeName ? aTypeName : "");
    return false;
  }
  if (aSinglePlayerRoleFlag)
    locType->SetSinglePlayerRoleCost(aCost, aRebate);
  else
    locType->SetFpmRoleCost(aCost, aRebate);
  // Refreshed after the cost is written, so that the local player sees the new value.
  RefreshLocalPlayer();
  return true;
}

bool ZAR_Game::SetUnitCostForSPRole(const char* aTypeName, int aCost, int aRebate)
{
  return SetRoleCost("ZAR_Game::SetUnitCostForSPRole", true, aTypeName, aCost, aRebate);
}

bool ZAR_Game::SetUnitCostForFPMRole(const char* aTypeName, int aCost, int aRebate)
{
  return SetRoleCost("ZAR_Game::SetUnitCostForFPMRole", false, aTypeName, aCost, aRebate);
}

bool ZAR_Game::CloneUnitType(const char* aSourceName, const char* aNewName)
{
  // The refresh below is reached only when the clone succeeded; a null name or a missing type set
  // fails without a log line.
  if (!myUnitTypes || !aSourceName || !aNewName || !myUnitTypes->CloneUnitType(aSourceName, aNewName))
    return false;
  RefreshLocalPlayer();
  return true;
}

bool ZAR_Game::OverrideHealthForUnitType(const char* aTypeName, int aHealth)
{
  const SYCO_UnitType* locType = myUnitTypes && aTypeName ? myUnitTypes->GetUnitType(aTypeName) : nullptr;
  // The type is looked up by name, but its health is set through the type set by name hash.
  if (!locType || !myUnitTypes->SetUnitTypeHealth(locType->GetNameHash(), aHealth))
    return false;
  RefreshLocalPlayer();
  return true;
}

// Sets or adds to the number of purchases left. The checks run from mode to type to local player
// to role, and nothing changes unless they all pass.
bool ZAR_Game::ChangeLimitedPurchases(const char* anOperation, const char* aTypeName, int aCount, bool anAddFlag)
{
  if (!mySinglePlayerFlag)
  {
    KC_ERROR("%s: REZUVID: Not in single player mode", anOperation);
    return false;
  }
  SYCO_UnitType* locType = myUnitTypes && aTypeName ? myUnitTypes->GetUnitType(aTypeName) : nullptr;
  if (!locType)
  {
    KC_ERROR("%s: REZUVID: No such unit type ('%s').", anOperation, aTypeName ? aTypeName : "");
    return false;
  }
  SYCO_IPlayer* locLocal = myPlayers.GetPlayer(0);
  if (!locLocal)
  {
    KC_ERROR("%s: REZUVID: Local player is already deleted", anOperation);
    return false;
  }
  const SYCO_PlayerInfo* locInfo = locLocal->GetPlayerInfo();
  // The limit is judged for the local player's current role, so the same type can be accepted in
  // one role and refused in another.
  if (!locInfo || !locType->IsLimitedForRole((uint32_t)locInfo->GetRole()))
  {
    KC_ERROR("%s: REZUVID: Unit type %s's rebate must be of type REBATE_LIMITED", anOperation, aTypeName);
    return false;
  }
  // The type offers only an addition, so setting is done by adding the difference: with 3 left,
  // setting 5 adds 2 and setting 1 adds -2. In add mode the count goes in unchanged.
  locType->AddLimitedPurchases(anAddFlag ? aCount : aCount - locType->GetLimitedPurchasesLeft());
  locLocal->RefreshRoleUnitTypes();
  return true;
}

bool ZAR_Game::SetUnitNumLimitedPurchasable(const char* aTypeName, int aCount)
{
  return ChangeLimitedPurchases("ZAR_Game::SetUnitNumLimitedPurchasable", aTypeName, aCount, false);
}

bool ZAR_Game::AddUnitNumLimitedPurchasable(const char* aTypeName, int aCount)
{
  return ChangeLimitedPurchases("ZAR_Game::AddUnitNumLimitedPurchasable", aTypeName, aCount, true);
}

bool ZAR_Game::AddDestroyable(ZAVG_GameObject_Destroyable* anObject)
{
  // Refusing duplicates keeps each object in the list once.
  if (!anObject || myDestroyables.Find(anObject) >= 0)
  {
    KC_ERROR("ZAR_Game::AddDestroyable(): no object, or one listed already");
    return false;
  }
  return myDestroyables.Add(anObject);
}

// Searches the list from the start and returns the first object with this id, or null if there is
// none.
ZAVG_GameObject_Destroyable* ZAR_Game::FindDestroyable(uint32_t anObjectId) const
{
  for (ZAVG_GameObject_Destroyable* locObject : myDestroyables)
    if (locObject && locObject->GetObjectId() == anObjectId)
      return locObject;
  return nullptr;
}
