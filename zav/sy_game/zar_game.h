// The server's game object: the match-wide flags and time, the player
// container with its statistics, and the settings mission scripts change.
#pragma once

#include "kc_growingarray.h"
#include "syco_campaign.h"
#include "syco_losarea.h"
#include "syco_persistent.h"
#include "zar_aircells.h"
#include "zar_objectgrid.h"
#include "zar_playercontainer.h"
#include "zar_projectilecontainer.h"
#include "zar_support.h"
#include "zavg_buildingcontainer.h"
#include "zavg_gamemode.h"
#include "zavg_navmeshmanager.h"
#include "zavg_pathmanager.h"
#include "zavo_statsmanager.h"

#include <bitset>
#include <memory>
#include <string>

class SYCO_IGame;
class SYCO_MissionInfo;
class SYCO_UnitTypeSet;
class SY_AIPlayerContainer;
class SY_CAI_World;
class ZAR_AIServer;
class ZAVO_GameMode;
class ZAVO_Teams;
class ZAR_UnitContainer;
class ZAVG_AgentContainer;
class ZAVG_CommandPointContainer;
class ZAVG_GameObject_Destroyable;

class ZAR_Game : public SYCO_Persistent<ZAR_Game>
{
public:
  ZAR_Game(SYCO_MissionInfo* aMissionInfo, const ZAVO_Teams* someTeams, bool aSinglePlayerFlag);
  ~ZAR_Game() override;
  ZAR_Game(const ZAR_Game&) = delete;
  ZAR_Game& operator=(const ZAR_Game&) = delete;

  float GetTime() const { return myTime; }
  void SetTime(float aTime) { myTime = aTime; }

  // ---- The match's bots ------------------------------------------------------------------------
  // Once per match, when the match starts: the match's bot side is made over
  // its player container, the bots order through aBotGame (not owned) and
  // see aWorld; aKey is a save game's key while one is loading, else 0. A
  // second call gives the bots' container already made; null without a
  // mission. The bot side goes with the match.
  SY_AIPlayerContainer* SetUpBots(SYCO_IGame* aBotGame, SY_CAI_World* aWorld, uint32_t aKey = 0);
  // Null before the bots are set up.
  ZAR_AIServer* GetAIServer() const { return myAIServer.get(); }
  SY_AIPlayerContainer* GetBots() const;
  // The bots leave their slots and the bot side goes; the match's units and
  // players must still be there (the match does it at its end at the
  // latest).
  void RemoveBots();
  // The match's tick: the game time becomes aTime, then every bot whose
  // ticker is due steps its AI. The bots rest once the match is over or the
  // game is shutting down.
  void Tick(float aTime);
  // The game mode's answer; false without a game mode.
  bool IsMatchOver() const;
  bool IsSinglePlayer() const { return mySinglePlayerFlag; }

  // ---- A client's orders --------------------------------------------------------------------
  // The lay-bridge order a client sends: aPlayer's unit aUnitId lays its
  // bridge at (x, y, z) along aHeadingDegrees (whole degrees, as the HUD
  // gives it; its second value is not read). A missing unit or one of
  // another player is refused (logged, false); otherwise the unit's
  // answer (ZAR_Unit::LayBridge).
  bool LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aHeadingDegrees,
                 int aSecondValue);

  // Clamps the scale to 0..1 and hands it to the frame timer (single-player
  // matches only; nothing happens otherwise).
  void SetSlowMo(float aScale);
  float GetSlowMo() const { return mySlowMo; }

  // ---- Settings of the mission scripts ---------------------------------------------------
  // A weather of the mission: its range factors are kept and every player
  // is told its name. An unknown name (logged) or none changes nothing;
  // both answer true.
  bool SetWeather(const char* aWeatherName);
  const char* GetWeatherName() const { return myWeather.GetWeatherName(); }
  float GetViewRangeFactor() const { return myWeather.GetViewRangeFactor(); }
  float GetWeaponRangeFactor() const { return myWeather.GetWeaponRangeFactor(); }
  // Saved with the game: a game made again while loading has it back.
  ZAR_Weather& GetWeather() { return myWeather; }
  // To every present player; the answers are ignored.
  void SetKRBState(int aFirst, int aSecond);
  void ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                       float aThird, float aFourth, float aFifth);
  // Single-player matches only: every unit is (no longer) disabled, and the
  // local player hears it.
  void DisableAllUnits(bool aDisableFlag);
  // The cost and rebate of a unit type for the single-player role (in a
  // single-player match) or the multiplayer role (in a multiplayer match);
  // false (logged "REZUVID: ...") for the wrong kind of match or an unknown type.
  bool SetUnitCostForSPRole(const char* aTypeName, int aCost, int aRebate);
  bool SetUnitCostForFPMRole(const char* aTypeName, int aCost, int aRebate);
  // A copy of a type under a new name; the health of such a copy.
  bool CloneUnitType(const char* aSourceName, const char* aNewName);
  bool OverrideHealthForUnitType(const char* aTypeName, int aHealth);
  // The number of limited purchases of a type the local player's role buys
  // at a limited rebate: set, or added to (single-player matches only).
  bool SetUnitNumLimitedPurchasable(const char* aTypeName, int aCount);
  bool AddUnitNumLimitedPurchasable(const char* aTypeName, int aCount);
  void SetUnitTypes(SYCO_UnitTypeSet* someTypes) { myUnitTypes = someTypes; }
  SYCO_UnitTypeSet* GetUnitTypes() const { return myUnitTypes; }

  // Scripted line-of-sight areas: a circle of radius 0 or less is refused
  // (-1, no id used); otherwise the new area's id.
  int AddLOSCircle(float aCentreX, float aCentreZ, float aRadius, int aTeam);
  // A rectangle from two opposite corners whose sides are turned by
  // anAngle (radians; 0 keeps them along x and z): the new area's id, or
  // -1 (logged, no id used) when a value is not finite.
  int AddLOSRectangle(float aFirstX, float aFirstZ, float aSecondX, float aSecondZ, float anAngle, int aTeam);
  // The players of the area's team (all for team 0) hear of each new area
  // and of its end.
  // Ends the area at aTime (it stays listed); false for an unknown id.
  bool RemoveLOSArea(int anId, float aTime);
  const KC_GrowingArray<SYCO_LOSArea>& GetLOSAreas() const { return myLOSAreas; }

  // The match's visibility records, one for each player slot: the units the
  // slot sees, a bit for each unit id, set by the line-of-sight pass. A unit
  // answers whether a record sees it from here. Out-of-range records and ids
  // are refused (logged) and seen by no one.
  static constexpr int NUM_VISIBILITY_RECORDS = 16;
  static constexpr int NUM_VISIBLE_UNIT_BITS = 512;
  bool SetUnitSeen(int aRecord, int aUnitId, bool aSeenFlag);
  bool IsUnitSeen(int aRecord, int aUnitId) const;
  void ClearVisibilityRecord(int aRecord);

  // The current mission's record of the single-player campaign (not owned:
  // the server start-up sets it for a campaign mission), whose medals the
  // mission scripts complete; null outside a campaign.
  void SetMissionMedals(const SYCO_Campaign::Item* aMission) { myMissionMedals = aMission; }
  const SYCO_Campaign::Item* GetMissionMedals() const { return myMissionMedals; }

  ZAVO_StatsManager::Stats* GetStatsForPlayer(int aSlot) { return myStatsManager.GetStatsForPlayer(aSlot); }
  ZAVO_StatsManager& GetStatsManager() { return myStatsManager; }
  ZAR_PlayerContainer& GetPlayers() { return myPlayers; }
  // The match's formation keepers; a unit leaving the table leaves them.
  ZAR_FormationKeeperContainer& GetFormationKeepers() { return myFormationKeepers; }
  // The tactical-aid launches of the match and the damage each has done.
  ZAVG_TauntManager& GetTaunts() { return myTaunts; }
  SYCO_MissionInfo* GetMissionInfo() const { return myMissionInfo; }
  const ZAVO_Teams* GetTeams() const { return myTeams; }
  void SetGameMode(ZAVO_GameMode* aGameMode) { myGameMode = aGameMode; }
  ZAVO_GameMode* GetGameMode() const { return myGameMode; }
  // The match's command points (not owned), or null while it has none.
  void SetCommandPoints(ZAVG_CommandPointContainer* somePoints) { myCommandPoints = somePoints; }
  ZAVG_CommandPointContainer* GetCommandPoints() const { return myCommandPoints; }
  // The match's unit table (owned by the match set-up); null before.
  ZAR_UnitContainer* GetUnits() const { return myUnits; }
  void SetUnits(ZAR_UnitContainer* someUnits) { myUnits = someUnits; }
  // The match's buildings, looked up by building id or agent id.
  ZAVG_BuildingContainer& GetBuildings() { return myBuildings; }
  // The match's static obstacles (its buildings) for the targets' segment
  // tests: a grid of 64-unit cells over the largest map (3072 a side).
  ZAR_ObjectGrid& GetObstacleGrid() { return myObstacleGrid; }
  // The match's destructible props (not owned), found by object id: the
  // match set-up lists them and takes each off before it deletes it.
  bool AddDestroyable(ZAVG_GameObject_Destroyable* anObject);
  void RemoveDestroyable(ZAVG_GameObject_Destroyable* anObject) { myDestroyables.RemoveItem(anObject); }
  ZAVG_GameObject_Destroyable* FindDestroyable(uint32_t anObjectId) const;
  // The match's agent table (units and other agents by agent id), owned by
  // the match set-up; null before.
  ZAVG_AgentContainer* GetAgents() const { return myAgents; }
  void SetAgents(ZAVG_AgentContainer* someAgents) { myAgents = someAgents; }
  // The match's projectile records; a leaving player's go with him.
  ZAR_ProjectileContainer& GetProjectiles() { return myProjectiles; }
  // The units' paths; the match's path manager is the process's while the
  // match lives (ZAVG_PathManager::GetInstance).
  ZAVG_PathManager& GetPathManager() { return myPathManager; }
  // The run-time changes to the navigation meshes.
  ZAVG_NavMeshManager& GetNavMeshes() { return myNavMeshes; }
  // The helicopters' height slots over the ground (empty until set up).
  ZAR_AirCells& GetAirCells() { return myAirCells; }

  // The score factors of the global unit values, read by the match set-up.
  float myDamageScoreFactor;
  float myHealingScoreFactor;
  float myHonourFactor;
  float myRepairRepairerFactor;
  float myRepairOwnUnitFactor;
  // Infantry of the team within it lie down when infantry is hit.
  float myProneRadius;

  bool myDedicatedServerFlag;
  bool myShuttingDownFlag;
  bool myAllUnitsDisabledFlag;
  // The match applies the difficulty multipliers of human players.
  bool myApplyDifficultyFlag;
  // The match's difficulty (0 easy, 1 normal, 2 hard; normal until the
  // server start-up takes it from the match settings).
  int myDifficultyLevel;
  // The game mode lets units be taken prisoner.
  bool myPrisonersAllowedFlag;
  // Read from the mission's game options by the server start-up.
  bool myTickFlag;
  int myFriendlyFireLimit;

private:
  SYCO_MissionInfo* myMissionInfo;
  const ZAVO_Teams* myTeams;
  bool mySinglePlayerFlag;
  ZAVO_GameMode* myGameMode;
  ZAVG_CommandPointContainer* myCommandPoints = nullptr;
  const SYCO_Campaign::Item* myMissionMedals = nullptr;
  ZAR_UnitContainer* myUnits;
  ZAVO_StatsManager myStatsManager;
  float myTime;
  float mySlowMo;
  KC_GrowingArray<SYCO_LOSArea> myLOSAreas;
  std::bitset<NUM_VISIBLE_UNIT_BITS> myVisibleUnits[NUM_VISIBILITY_RECORDS];
  int myNextLOSAreaId;
  ZAVG_TauntManager myTaunts;
  ZAR_PlayerContainer myPlayers;
  ZAR_ObjectGrid myObstacleGrid;
  ZAVG_BuildingContainer myBuildings;
  KC_GrowingArray<ZAVG_GameObject_Destroyable*> myDestroyables;
  ZAR_ProjectileContainer myProjectiles;
  ZAVG_PathManager myPathManager;
  ZAVG_NavMeshManager myNavMeshes;
  ZAR_AirCells myAirCells;
  ZAVG_AgentContainer* myAgents = nullptr;
  SYCO_UnitTypeSet* myUnitTypes;
  ZAR_Weather myWeather;
  ZAR_FormationKeeperContainer myFormationKeepers;
  // Declared last: the bots leave the server's slots before the players go.
  std::unique_ptr<ZAR_AIServer> myAIServer;

  bool SetRoleCost(const char* anOperation, bool aSinglePlayerRoleFlag, const char* aTypeName, int aCost,
                   int aRebate);
  bool ChangeLimitedPurchases(const char* anOperation, const char* aTypeName, int aCount, bool anAddFlag);
  void RefreshLocalPlayer();
};
SYCO_DECLARE_PERSISTENT(ZAR_Game)
