// The bot players of a match and what they share: the terrain analysis, the
// AI unit-type table, the support weapons, the terrain ids each team reaches
// from its deployment zone, the bridges with the detours they cause, the
// logged move orders of AI units and the buildings restored as destroyed.
// The server asks it to fill a slot a human left, and to create, kick and
// remove bots. One container per match, reached through GetInstance.
#pragma once

#include "cai_assert.h"
#include "sy_ai_formation.h"
#include "sy_cai_blackboard.h"
#include "sy_aiplayer_ai.h"
#include "sy_cai_terraindata.h"
#include "syco_persistent.h"
#include "zavo_botoptions.h"

class SY_AIPlayer;
class SY_AIPlayerContainer;
class SY_CAI_BaseTypeContainer;
class SY_CAI_BaseUnit;
class SY_CAI_World;
class SYCO_CloudTypeSet;
class SYCO_IGame;
class SYCO_IPlayer;
class SYCO_MissionInfo;
class ZAVO_BuildingTypeSet;
class ZAVO_Teams;
class Zek;

// What the container needs of the server: its game, the players of the
// slots, removing a player, the status check, adding a player to a slot
// (mode 1 or 2) and the statistics of joining and leaving slots.
class SY_AIServer
{
public:
  virtual ~SY_AIServer() {}
  virtual SYCO_IGame* GetGame() = 0;
  virtual const ZAVO_Teams* GetTeams() = 0;
  // The player of a slot, or null.
  virtual SYCO_IPlayer* GetPlayer(int aSlot) = 0;
  virtual void RemovePlayer(SYCO_IPlayer* aPlayer, bool aQuietFlag, const char* aReason) = 0;
  virtual bool CheckPlayerStatus() = 0;
  virtual bool AddPlayer(int aSlot, int aMode, SYCO_IPlayer* aPlayer) = 0;
  virtual void StatsPlayerJoined(int aSlot) = 0;
  virtual void StatsPlayerLeft(int aSlot) = 0;
  // The inter-AI blackboard: every post of a subject goes.
  virtual void ClearBlackboardSubject(int aSubject) = 0;
};

// A spawn position near a point for a team index (0 or 1), or false.
typedef bool (*SY_AISpawnSearch)(SY_AIPlayerContainer& aContainer, const KC_Vector3f& aPoint, int aTeamIndex,
                                 KC_Vector3f& anOutPosition);

class SY_AIPlayerContainer : public SYCO_Persistent<SY_AIPlayerContainer>, public SY_CAI_SpawnClaims
{
public:
  enum
  {
    MAX_SLOTS = 16,
    MAX_NAME_CHARS = 24,
  };

  struct MoveOrder
  {
    int myUnitId;
    int mySquadId;
    float myLoggedTime;
    KC_Vector3f myTarget;
    float myHeading;
    bool myQueueFlag;
    bool myMoveBackwardsFlag;
    SYCO_IPlayer* myPlayer;
    float myEarliestMoveTime;
    float myMoveSpeed;
    // Only for orders restored from a save game, whose player is null.
    int myOwnerSlot;
  };

  struct DistanceRecord
  {
    int myPerimeterPointId;
    float myDistance[2];
    float myIncrease[2];
    bool myIncreasedFlag[2];
  };

  struct DetourRecord
  {
    int myBridgeId;
    float myAverageIncrease[2];
    int myIncreasedCount[2];
    int myUnreachableCount[2];
    bool myFlag;
  };

  struct Bridge
  {
    int myBridgeId;
    // 0 repaired, 1 destroyed.
    int myState;
    bool myFlag;
    // Where a repair barrage is aimed; unknown until the match names it.
    bool myHasRepairPosition = false;
    KC_Vector3f myRepairPosition = KC_Vector3f(0, 0, 0);
  };

  SY_AIPlayerContainer(SYCO_MissionInfo* aMission, SY_AIServer* aServer, SY_CAI_World* aWorld,
                       uint32_t aKey = 0);
  // Clears the entered flag of every AI slot, then deletes the bots and what
  // the container owns.
  ~SY_AIPlayerContainer() override;
  SY_AIPlayerContainer(const SY_AIPlayerContainer&) = delete;
  SY_AIPlayerContainer& operator=(const SY_AIPlayerContainer&) = delete;

  static SY_AIPlayerContainer* GetInstance() { return ourInstance; }

  // ---- Shared data the server fills at the start of a match ----------------------------------------
  // Takes the terrain analysis and the type table. The analysis's spawn
  // searches see the bots' claimed points from then on.
  void SetTerrainData(SY_CAI_TerrainData* aTerrainData);
  SY_CAI_TerrainData* GetTerrainData() const { return myTerrainData; }
  void SetTypeTable(SY_CAI_BaseTypeContainer* aTypeTable);
  // Takes the building-type set handed to every AI.
  void SetBuildingTypes(ZAVO_BuildingTypeSet* someTypes);
  const ZAVO_BuildingTypeSet* GetBuildingTypes() const { return myBuildingTypes; }
  // The board every bot's commander shares (subjects 7, 8 and 9, there
  // from the start); emptied when the bots restart.
  SY_CAI_Blackboard& GetSharedBlackboard() { return mySharedBlackboard; }
  SY_CAI_BaseTypeContainer* GetTypeTable() const { return myTypeTable; }
  void SetBotOptions(const ZAVO_BotOptions& someOptions);
  void SetTeams(int aTeamA, int aTeamB) { myTeamA = aTeamA, myTeamB = aTeamB; }
  void SetUnitValue(int aValue) { myUnitValue = aValue; }
  void AddSupportWeapon(const SY_AISupportWeapon& aWeapon) { mySupportWeapons.Add(aWeapon); }
  void AddBridge(int aBridgeId, bool aFlag);
  // The match asks for the single-player role for new bots.
  void SetSinglePlayerRoleWanted(bool aFlag) { mySinglePlayerRoleFlag = aFlag; }
  // The clouds' definitions, for the bots' cloud reports (not owned; may be null).
  void SetCloudTypes(const SYCO_CloudTypeSet* someTypes) { myCloudTypes = someTypes; }
  const SYCO_CloudTypeSet* GetCloudTypes() const { return myCloudTypes; }
  // The search of the terrain analysis (SearchTerrainSpawn) unless another is set.
  void SetSpawnSearch(SY_AISpawnSearch aSearch) { mySpawnSearch = aSearch; }
  // A free place in the team's deployment zones near the point, by the
  // terrain analysis, for path type 1; false without an analysis or when the
  // map has no spawn cell for the team.
  static bool SearchTerrainSpawn(SY_AIPlayerContainer& aContainer, const KC_Vector3f& aPoint, int aTeamIndex,
                                 KC_Vector3f& anOutPosition);

  SY_CAI_World* GetWorld() const { return myWorld; }
  SY_AIServer* GetServer() const { return myServer; }
  SYCO_MissionInfo* GetMission() const { return myMission; }
  int GetTeamA() const { return myTeamA; }
  int GetTeamB() const { return myTeamB; }

  // ---- Connecting and creating bots -----------------------------------------------------------
  // After a player of aLeavingType left team aTeam: the new bot's slot or -1.
  int ConnectBotIfApplicable(int aTeam, int aLeavingType);
  SY_AIPlayer* CreatePlayer(int aSlot, int aTeam, int anAddMode, const char* anAIDefinitionFile, int aRole);
  bool IsSlotAvailableForBot(int aSlot) const;
  bool KickBot(int aSlot);
  bool RemoveBot(int aSlot);
  bool DisableBot(int aSlot);
  int KickBotForBalance(int aTeam, int aJoiningType);
  void ResetAIs();
  // True while the slot's bot is being removed; -1 gives false.
  bool IsBotBeingRemoved(int aSlot) const;
  // A unit left the match: its logged move orders go.
  void OnUnitRemoved(int aUnitId) { RemoveMoveOrders(aUnitId); }

  SY_AIPlayer* GetBot(int aSlot) const;
  // The bots' own ticks: every bot whose ticker is due runs one AI step
  // while its AI is enabled.
  void Tick();
  int GetNumBots() const { return myBots.Count(); }
  float GetLastCreationTime() const { return myLastCreationTime; }

  // ---- Shared data ------------------------------------------------------------------------------------
  // The data document the bots share, kept until the container goes: the
  // container takes it, and a new one releases the one before (the same
  // one again changes nothing). Null until one is given.
  void SetDocument(Zek* aDocument);
  const Zek* GetDocument() const { return myDocument; }
  const ZAVO_BotOptions* GetBotOptions() const { return myBotOptionsValidFlag ? &myBotOptions : nullptr; }
  void RaiseHighestPlatoonValue(float aValue);
  float GetHighestPlatoonValue() const { return myHighestPlatoonValue; }
  // Null (logged) for an unknown id.
  const SY_AISupportWeapon* GetSupportWeapon(uint32_t anId) const;
  // False (logged) when no bot has that AI number.
  bool SetClaimedPoint(int anAINumber, float anX, float aZ);
  bool IsPointClaimed(int aTeam, float anX, float aZ) const;
  bool IsPointClaimed(const KC_Vector2f& aPoint, int aTeam) override { return IsPointClaimed(aTeam, aPoint.x, aPoint.y); }
  void CollectDeploymentTerrainIds(int aSlot) override;
  // Adds the terrain ids of the 513-grid cells under the zone cells of a
  // 256 x 256 zone map (cell x 513 / 256, truncated) whose passability grid
  // of the path type marks them (1).
  void CollectZoneTerrainIds(int aTeamIndex, const uint8_t* aZoneMap, int anOutsideValue,
                             const uint8_t* const someGrids[4], const uint16_t* const someIds[4]);
  // The team's reachable terrain ids of a path type (team index 0 or 1).
  void AddReachableTerrainId(int aTeamIndex, int aPathType, int aTerrainId);
  bool IsTerrainIdReachable(int aTeamIndex, int aPathType, int aTerrainId) const;
  bool IsPositionReachable(const KC_Vector3f& aPosition, int aPathType, int aTeamIndex) const;

  // ---- Bridges ---------------------------------------------------------------------------------------
  bool IsBridge(int anId) const;
  // State 0 repaired, 1 destroyed; false (logged) for an unknown bridge or state.
  bool ReportBridgeState(int aBridgeId, int aState, SY_AIPlayer* aBot);
  bool InitBridgeDistances(int aSlot);
  const CAI_GrowingArray<DetourRecord>& GetDetours() const { return myDetours; }
  const CAI_GrowingArray<DistanceRecord>& GetBaseline() const { return myBaseline; }
  const CAI_GrowingArray<Bridge>& GetBridges() const { return myBridges; }
  const Bridge* FindBridge(int aBridgeId) const;
  // The blown bridge side aSide (0 or 1) most wants repaired: first by the
  // perimeter points the blast cut off, then by the detour it causes against
  // the other side's; only bridges that can be repaired and have a repair
  // position. -1 for none.
  static int ChooseBridgeToRepair(const CAI_GrowingArray<DetourRecord>& someDetours,
                                  const CAI_GrowingArray<Bridge>& someBridges, int aSide);
  // False (logged) for an unknown bridge or a position that is not finite.
  bool SetBridgeRepairPosition(int aBridgeId, const KC_Vector3f& aPosition);

  // ---- Move orders -------------------------------------------------------------------------------------
  void AddMoveOrder(const SY_CAI_BaseUnit& aUnit, const KC_Vector3f& aTarget, bool aQueueFlag, bool aBackwardsFlag,
                    SYCO_IPlayer* aPlayer, float aSpeed, float aHeading, float anEarliestTime);
  // False (logged) when a unit has no usable speed.
  bool AddGroupMoveOrders(const CAI_GrowingArray<const SY_CAI_BaseUnit*>& someUnits,
                          const CAI_GrowingArray<KC_Vector3f>& someTargets, bool aQueueFlag, bool aBackwardsFlag,
                          SYCO_IPlayer* aPlayer, float aHeading, float anEarliestTime);
  void RemoveMoveOrders(int aUnitId);
  // The group sent to one place: a block (or a line) of spacing aSpacing
  // facing aDirection at the target, moved to the first centre that fits or
  // spread over free ground (on the formation ground), one logged move order
  // per unit. False (logged, nothing logged as ordered) for no units, more
  // than 99, or no usable speed.
  bool MoveGroup(const CAI_GrowingArray<const SY_CAI_BaseUnit*>& someUnits, const KC_Vector3f& aTarget,
                 const KC_Vector2f& aDirection, float aSpacing, bool aLineFlag, bool aQueueFlag, bool aBackwardsFlag,
                 SYCO_IPlayer* aPlayer, float aHeading, float anEarliestTime);
  // The two formation layouts, positions only: aCount units (1 to 99) as a
  // line when aLineFlag, else a block, of spacing aSpacing facing aDirection
  // at the target, on the first centre that fits or spread over free ground
  // (on the formation ground); the positions overwrite someOutPositions in
  // unit order. REFUSED (nothing written) for a count the layouts do not take.
  SY_AIFormation::Result LayOutFormation(int aCount, const KC_Vector3f& aTarget, const KC_Vector2f& aDirection,
                                         float aSpacing, bool aLineFlag, const int* somePathTypes,
                                         KC_Vector3f* someOutPositions);
  // The ground the formations are checked on: the match's play area and
  // navigation meshes unless another is set (not owned).
  void SetFormationGround(SY_AIFormationGround* aGround) { myFormationGround = aGround; }
  const CAI_GrowingArray<MoveOrder>& GetMoveOrders() const { return myMoveOrders; }

  // ---- Save games --------------------------------------------------------------------------------------
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;
  const CAI_GrowingArray<int>& GetDestroyedBuildings() const { return myDestroyedBuildings; }
  // The keys of the bots of a loaded save game, for all containers.
  static const CAI_GrowingArray<uint32_t>& GetLoadedBotKeys();
  static void ClearLoadedBotKeys();

private:
  bool ComputePerimeterDistances(int aBridgeId, bool aRepairedFlag, SY_AIPlayer* aBot);
  void ReportPPDistanceBridgeDestroyed(int aBridgeId, const CAI_GrowingArray<DistanceRecord>& someDistances);
  void ReportPPDistanceBridgeRepaired(int aBridgeId, const CAI_GrowingArray<DistanceRecord>& someDistances);
  int ChooseRole(int aTeam, KC_String& anOutFile, bool& anOutFailed);
  void DeleteBot(SY_AIPlayer* aBot);

  static SY_AIPlayerContainer* ourInstance;

  CAI_GrowingArray<SY_AIPlayer*> myBots;
  SYCO_MissionInfo* myMission;
  ZAVO_BuildingTypeSet* myBuildingTypes;
  SY_CAI_Blackboard mySharedBlackboard;
  SY_AIServer* myServer;
  SY_CAI_World* myWorld;
  float myHighestPlatoonValue;
  CAI_GrowingArray<SY_AISupportWeapon> mySupportWeapons;
  CAI_GrowingArray<int> myReachableTerrainIds[2][4];
  CAI_GrowingArray<DistanceRecord> myBaseline;
  CAI_GrowingArray<DetourRecord> myDetours;
  CAI_GrowingArray<Bridge> myBridges;
  bool myBaselineInProgressFlag;
  SY_CAI_TerrainData* myTerrainData;
  SY_CAI_BaseTypeContainer* myTypeTable;
  int myUnitValue;
  ZAVO_BotOptions myBotOptions;
  bool myBotOptionsValidFlag;
  Zek* myDocument;
  int myTeamA;
  int myTeamB;
  CAI_GrowingArray<MoveOrder> myMoveOrders;
  float myLastCreationTime;
  CAI_GrowingArray<int> myDestroyedBuildings;
  bool mySinglePlayerRoleFlag;
  const SYCO_CloudTypeSet* myCloudTypes;
  SY_AISpawnSearch mySpawnSearch;
  SY_CAI_MatchSpawnServices mySpawnServices;
  SY_AIMatchFormationGround myMatchFormationGround;
  SY_AIFormationGround* myFormationGround;
  int myRemovingSlot;
};

SYCO_DECLARE_PERSISTENT(SY_AIPlayerContainer)
