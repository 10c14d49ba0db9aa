// The few parts of the commander AI's data that the unit table reads and
// tells: the flags and factors of special-ability use, the units it knows by
// standing, the platoons (sy_cai_platoon.h, owned here), and the
// notifications of failed orders and ended transports. The brain and the
// platoon states build on these classes.
#pragma once

#include "cai_assert.h"
#include "sy_aiplayercontainer.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy_cai_building.h"
#include "sy_cai_militarybrain_parameters.h"
#include "sy_cai_missiondataset.h"
#include "sy_cai_nodefactory.h"
#include "sy_cai_platoonattackpattern.h"
#include "sy_cai_transportrelation.h"

#include <functional>

class SY_CAI_AttackPositionRelationDBInterface;
class SY_CAI_GridMapper;
class SY_CAI_Blackboard;
class SY_CAI_GameUnit;
class SY_CAI_CommanderAI_Data;
class SY_CAI_GameWrapper;
class SY_CAI_OpponentActivityMap;
class SY_CAI_ScoutMap;
class SY_CAI_Zone;
class SY_CAI_EnemyGroup;
class SY_CAI_SupportWeapon;
class SYCO_SupportThing;
class SY_CAI_Objective;
struct SY_CAI_MiniZone;
class SY_CAI_TerrainData;
class SY_CAI_TypeEntry;
class SY_CAI_StrategicMap_Order;
class SYCO_MissionInfo;
class Zek;

class SY_CAI_Platoon;
class SY_CAI_Analyser;
class SY_CAI_BaseTypeContainer;
class SY_CAI_DecisionTree;
class SY_CAI_Manager;
struct SY_CAI_AssumedEnemy;
struct SY_CAI_EnemyReport;

class SY_CAI_CommanderAI_Data : public SY_CAI_BuildingOwner, public SYCO_Persistent<SY_CAI_CommanderAI_Data>
{
public:
  // Records read back from a save game, for the platoons to take up.
  struct RestoredTransportRelation
  {
    int myPlatoonIndex;
    SY_CAI_TransportRelation myRelation;
  };
  struct RestoredPlatoonUnit
  {
    int myPlatoonIndex;
    int myUnitId;
    int mySquadId;
    float myCreationTimestamp;
  };
  struct RestoredUnitToCommand
  {
    int myPlatoonIndex;
    int myUnitId;
  };

  enum Standing
  {
    STANDING_OWN = 0,
    STANDING_ALLY,
    STANDING_ENEMY,
    STANDING_NEUTRAL,
    NUM_STANDINGS,
  };

  enum SY_CAI_GameMode
  {
    SY_CAI_Domination = 0,
    SY_CAI_Assault = 1,
    SY_CAI_TugOfWar = 2,
    SY_CAI_TeamDeathmatch = 3,
  };

  // A key of 0 takes the next free key; the script parameters take the same
  // key. A save game being loaded restores the record's dynamic members.
  explicit SY_CAI_CommanderAI_Data(uint32_t aKey = 0);
  ~SY_CAI_CommanderAI_Data() override;

  // The transport relations, their carried units, the platoons' units and
  // commanded units as numbered dynamic members; false when one cannot be
  // added or a number would not fit 31 bits.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  // Takes one such member into the restored lists; false for an unknown
  // name or a platoon index outside 0 to 100.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // Constructs a record with the key and the mission's game mode, then runs
  // Init; null (the record deleted) when the mode is unknown or Init fails.
  // A world extent of 0 takes the process map's.
  static SY_CAI_CommanderAI_Data* Create(uint32_t aKey, const Zek* anAIDefinition, SY_CAI_GameWrapper* aGameWrapper,
                                         const char* aGameModeName, int anAINumber, uint32_t aRoleId,
                                         float aWorldSizeX = 0, float aWorldSizeZ = 0,
                                         SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB = nullptr);

  // The game mode of a mission's game-mode name (compared exactly); false
  // for an unknown name.
  static bool GetGameModeForName(const char* aName, SY_CAI_GameMode& anOutMode);
  // Sets myGameMode from the name; an unknown name is a broken invariant and
  // keeps the mode.
  bool SetGameModeName(const char* aName);

  // Reads the AI definition and the constants document it names, makes the
  // maps and checks the six base values against 150; false (logged) when the
  // role is unknown, a document or group is missing or a value is under 150.
  // The attack-position database (the holder of the blocked circles) is
  // stored first, and the influence grid mapper is made over it; null keeps
  // the one already set.
  bool Init(int anAINumber, uint32_t aRoleId, const Zek* anAIDefinition, SY_CAI_GameWrapper* aGameWrapper,
            SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB = nullptr);
  // A database handed in after Init: stored, and the influence grid mapper
  // points at it from then on.
  void SetAttackPositionDB(SY_CAI_AttackPositionRelationDBInterface* anAttackPositionDB);
  // The world-to-grid link over the database at the influence resolution
  // (owned); null before Init.
  SY_CAI_GridMapper* GetInfluenceGridMapper() const { return myInfluenceGridMapper; }
  // The world extent the maps cover; the process map's when not set.
  void SetWorldSize(float anX, float aZ);
  // That extent (x, z); false when neither is known.
  bool GetWorldSize(float anOut[2]) const;

  // Appends the attack patterns of the script stance (and game mode); a
  // stance outside 0 to 2 is a script error: logged, nothing appended, false.
  bool BuildAttackPatterns();
  // The pattern for own units of a category against a target code.
  const CAI_GrowingArray<SY_CAI_PlatoonAttackPattern*>& GetAttackPatterns() const { return myAttackPatterns; }

  // The friendly distance map's value at a world position; positions off the
  // grid read the nearest border tile. 65535 without a map.
  uint16_t GetTileValue(float anX, float aZ) const;
  // Lead-skill aiming error: moves the position by up to the lead-skill
  // factor in a random direction, staying strictly inside the playable area.
  void ScatterTarget(KC_Vector3f& aPosition) const;
  // The playable area in world units ([x0, x1] x [z0, z1]); the process map's
  // when not set.
  void SetPlayableArea(float anX0, float aZ0, float anX1, float aZ1);
  // The map's extent (min x, min z, max x, max z): the playable area, else
  // the process map's playfield, else the world size; false without any.
  bool GetMapExtent(float anArea[4]) const;

  // ---- Zones ----------------------------------------------------------------
  // The nearest own, then neutral, then enemy victory location closer than
  // 100000 (ties keep the earlier); null without one.
  SY_CAI_Zone* GetVictoryLocationClosestToPosition(float anX, float aZ) const;
  // The zone of the first perimeter point within its radius + 50.
  SY_CAI_Zone* GetVictorylocationIfCloseToPosition(float anX, float aZ) const;
  SY_CAI_Zone* FindVictoryLocation(int anId) const;
  SY_CAI_Zone* FindOwnVictoryLocation(int anId) const;
  SY_CAI_Zone* FindNeutralVictoryLocation(int anId) const;
  SY_CAI_Zone* FindEnemyVictoryLocation(int anId) const;
  SY_CAI_Zone* FindNeutralLandingZone(int anId) const;
  // -1 (and a broken invariant) for an unknown id.
  int GetMiniZoneIndex(int anId) const;
  int GetMaxMiniZoneCount() const;
  // Rebuilds the perimeter-point list and the target keys from the three
  // victory-location lists.
  void CollectVictoryLocationMiniZones();

  // ---- Enemies near a place ----------------------------------------------------
  void GetEnemiesNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut, float aRadius) const;
  void GetUnfortifiedEnemiesNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut,
                                 float aRadius) const;
  void GetEnemiesInZones(const CAI_GrowingArray<SY_CAI_Simple_Zone>& someZones,
                         CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const;
  // 1 + the strengths of the enemy units nearer than the radius.
  float GetEnemyStrengthNear(float aRadius, float anX, float aZ) const;
  // Groups that are not all air whose centre is nearer than the radius.
  void GetEnemyGroupsNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_EnemyGroup*>& anOut, float aRadius) const;
  // 1 + the total strengths of the groups whose centre is nearer.
  float GetEnemyGroupStrengthNear(float aRadius, float anX, float aZ) const;
  // The last group that can reach one of the ids' enemy units; null if none.
  SY_CAI_EnemyGroup* FindEnemyGroupForUnitIds(const uint16_t* someIds, int aCount) const;
  // The first group with a member of that id.
  SY_CAI_EnemyGroup* FindEnemyGroupOfUnit(int anId) const;

  // Appends the circle to the avoid sets of categories 1 and 2.
  void AddTimedArea(const KC_Vector2f& aCentre, float aRadius, float anExpiryTime);
  // A timed avoid area of radius 10 where a shell fired with the velocity
  // from the start position comes down, for as long as it flies; none in a
  // single-player game.
  void AddProjectileAvoidArea(const KC_Vector3f& aVelocity, const KC_Vector3f& aStart);

  // A contact report of the AI's player about a unit; the next update turns
  // it into an assumed enemy.
  void AddEnemyReport(const KC_Vector3f& aPosition, int aValue, uint16_t aUnitId);

  // The per-tick refresh before the platoons and the brain: expired avoid
  // areas, the zone averages, assumed enemies and enemy groups, ready
  // spawners, the influence cycle with its slow pass, the analysers and the
  // scout map, the platoons' units, the perimeter points with the units'
  // distances to them, the free agents and the groups' centres.
  void Update();
  // The averages of the zones' action points per second, while they are 0.
  void UpdateZoneAverages();
  // Whether a bridge repair is wanted: only when a blown bridge lengthens
  // the team's paths by more than 100000; then when no bridge can be
  // repaired, or with fewer than 12 honors. Unchanged otherwise.
  void UpdateBridgeRepairWanted(const CAI_GrowingArray<SY_AIPlayerContainer::DetourRecord>& someDetours,
                                const CAI_GrowingArray<SY_AIPlayerContainer::Bridge>& someBridges, int aTeamIndex);
  // Drops assumed enemies that are gone, too old or remembered in the
  // history, and turns this tick's reports into new ones (one per unit).
  void UpdateAssumedEnemies(float aNow);
  // Clusters the visible, recently seen and assumed enemies into groups.
  void RebuildEnemyGroups(float aNow);
  // The indices of the ready support weapons that bring units.
  void CollectReadySpawners();
  // The slow pass: the opponent-activity map's feed and the friendly
  // distance map.
  void FeedOpponentActivity();
  void RebuildFriendlyDistanceMap();
  // Every commanded unit gets a table of distances to the perimeter points;
  // units of one path class within 60 of a computed one share its table.
  void ComputePerimeterPointDistances();
  // Own units in no platoon, by reservation.
  void RebuildFreeAgents();
  // Whether an enemy counts for the groups: a threat or a healer, seen less
  // than 20 s ago.
  static bool IsGroupCandidate(const SY_CAI_GameUnit* aUnit, float aNow);
  // Drops the avoid areas whose expiry time is before aNow.
  void ExpireAvoidAreas(float aNow);
  // Hands the remaining avoid areas to the attack-position database.
  void PublishAvoidAreas();
  // One step of the influence cycle (0 to myInfluenceUpdateStep); true when
  // the slow pass is due: half-way through the cycle, and on the first update.
  bool AdvanceInfluenceCounter();

  // ---- Fortifications of a perimeter point ------------------------------------------------
  void GetAlliedFortificationsNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut,
                                   float aRadius) const;
  // Each enemy fortification whose id the point lists, once.
  void GetEnemyFortificationsOfPoint(const SY_CAI_MiniZone& aPoint, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const;
  // The enemy ones; the allied ones when there are none.
  void GetFortificationsOfPoint(const SY_CAI_MiniZone& aPoint, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const;
  int CountAlliedFortificationsOfPoint(const SY_CAI_MiniZone& aPoint) const;

  // ---- Script zones ----------------------------------------------------------------
  // Counts must match; returns the number of zones set.
  int SetAllowedArtilleryZones(const CAI_GrowingArray<KC_Vector3f>& somePositions,
                               const CAI_GrowingArray<float>& someRadii);
  int SetAllowedTAZones(const CAI_GrowingArray<KC_Vector3f>& somePositions, const CAI_GrowingArray<float>& someRadii);

  // ---- Units and platoons by id ------------------------------------------------
  // In own, enemy, neutral and allied units, then the allied and the enemy
  // fortifications, in that order.
  SY_CAI_GameUnit* GetUnitById(uint16_t anId) const;
  // In the visible enemies, then the remembered ones.
  SY_CAI_GameUnit* FindEnemyUnitById(uint16_t anId) const;
  SY_CAI_GameUnit* FindOwnUnitById(uint16_t anId) const;
  // Every own unit of the squad is set idle, whichever platoon holds it.
  void SetSquadIdle(int aSquadId) const;
  SY_CAI_Platoon* GetPlatoonById(int anId) const;
  // The first platoon that holds the unit's id; null for none.
  SY_CAI_Platoon* GetPlatoonOfUnit(const SY_CAI_GameUnit* aUnit) const;
  // Whether a unit that can capture stands within the radius (x-z, the
  // radius included): a commanded unit of a platoon other than the excluded
  // one, or an allied unit.
  bool IsOwnForceNear(const KC_Vector3f& aPosition, float aRadius, int anExcludedPlatoonId) const;
  // Enemies of targetting type 0 (air) within 150, visible then remembered.
  void GetAirEnemiesNear(float anX, float aZ, CAI_GrowingArray<SY_CAI_GameUnit*>& anOut) const;

  // ---- Support weapons -------------------------------------------------------------
  // A record for the support thing of that name, once per name; nothing for
  // a name the support manager does not know.
  bool AddSupportWeapon(const char* aName);
  bool AddSupportWeapon(const char* aName, const SYCO_SupportThing& aThing);
  bool HasSupportWeapon(const char* aName) const;
  void SupportThingUsed(const SYCO_SupportThing& aThing);
  void SupportThingReady(const SYCO_SupportThing& aThing);
  void SupportThingNotUsed(const SYCO_SupportThing& aThing);
  // The same by the thing's id; false when no record matches.
  bool SupportThingUsed(uint32_t aThingId);
  bool SupportThingReady(uint32_t aThingId);
  bool SupportThingNotUsed(uint32_t aThingId);
  const CAI_GrowingArray<SY_CAI_SupportWeapon*>& GetSupportWeapons() const { return mySupportWeapons; }
  // Removes the first ordered unit type of that id.
  void RemoveOrderedType(unsigned int aTypeId);

  // ---- Decision trees and their managers ------------------------------------------
  // Builds myDecisionTree from myTrees.myTree.myChilds and then
  // mySupportWeaponDecisionTree from myTrees.mySupportWeaponTree.myChilds;
  // false (logged) when either cannot be built.
  bool BuildDecisionTrees(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* anAIDefinition,
                          SY_CAI_GameWrapper* aGameWrapper);
  // Takes the manager and runs its Update once.
  void AddManager(SY_CAI_Manager* aManager);
  const CAI_GrowingArray<SY_CAI_Manager*>& GetManagers() const { return myManagers; }
  // Update of every manager, in order (once per data update).
  void UpdateManagers();

  SY_CAI_ScoutMap* GetScoutMap() const { return myScoutMap; }
  // Takes the map in place of the one Init made.
  void SetScoutMap(SY_CAI_ScoutMap* aMap);
  SY_CAI_OpponentActivityMap* GetOpponentActivityMap() const { return myOpponentActivityMap; }
  SY_CAI_CommanderAI_Data(const SY_CAI_CommanderAI_Data&) = delete;
  SY_CAI_CommanderAI_Data& operator=(const SY_CAI_CommanderAI_Data&) = delete;

  void RegisterUnit(SY_CAI_GameUnit* aUnit, Standing aStanding);
  // The bot's per-tick refill: own units all; allied, enemy and neutral
  // units only of threatening types, fortifications also in their own lists
  // (neutral ones not at all). Null is ignored.
  void AddOwnUnit(SY_CAI_GameUnit* aUnit);
  void AddAlliedUnit(SY_CAI_GameUnit* aUnit);
  void AddEnemyUnit(SY_CAI_GameUnit* aUnit);
  void AddNeutralUnit(SY_CAI_GameUnit* aUnit);
  // Empties the unit lists and the fortification lists.
  void ClearUnitLists();
  // Takes a unit that is about to be deleted out of every list and platoon.
  void ForgetUnit(const SY_CAI_GameUnit* aUnit);
  const CAI_GrowingArray<SY_CAI_GameUnit*>& GetUnits(Standing aStanding) const { return myUnits[aStanding]; }
  // A unit of any standing with that id, or null.
  SY_CAI_GameUnit* FindUnit(int anId) const;
  bool IsUnitKnown(int anId) const { return FindUnit(anId) != nullptr; }
  // Own units of the squad.
  bool HasUnitOfSquad(int aSquadId) const;

  void OrderFailed(int aSquadId) { myFailedSquads.Add(aSquadId); }
  void TransportEnded(SY_CAI_GameUnit* aUnit) { myEndedTransports.Add(aUnit); }

  // Takes the platoon.
  void AddPlatoon(SY_CAI_Platoon* aPlatoon) { myPlatoons.Add(aPlatoon); }
  const CAI_GrowingArray<SY_CAI_Platoon*>& GetPlatoons() const { return myPlatoons; }

  // The terrain analysis of the match (not owned here).
  void SetTerrainData(SY_CAI_TerrainData* aTerrainData) { myTerrainData = aTerrainData; }
  SY_CAI_TerrainData* GetTerrainData() const { return myTerrainData; }
  bool RemoveBuildingFromTerrain(int32_t anId) override;

  bool myOffensiveAbilitiesFlag;
  bool myDefensiveAbilitiesFlag;
  bool myRandomisedAbilityUseFlag;
  bool myPathDistancesFlag;
  // The factors of special-ability use are the script parameters'
  // mySpecialAbilityOffensiveFactor and mySpecialAbilityDefensiveFactor (the
  // health ratio under which a hurt unit uses its defensive ability).
  // The share of the enemy's strength per targetting kind.
  float myStrengthFractions[3];
  CAI_GrowingArray<int> myFailedSquads;
  CAI_GrowingArray<SY_CAI_GameUnit*> myEndedTransports;

  // ---- Orders and settings from the bot and its scripts ----------------------------------
  // A hold order as given: its kind, stripes and width (area lines), the
  // points with their radii, the three flags, the stance and the move area.
  struct HoldOrder
  {
    enum Kind
    {
      HOLD_AREA_LINE = 0,
      HOLD_ZONE = 1,
      HOLD_COMMAND_POINT = 2,
    };
    int myKind = HOLD_AREA_LINE;
    int myStripes = 0;
    float myWidth = 0;
    CAI_GrowingArray<KC_Vector3f> myPoints{0, 8};
    CAI_GrowingArray<float> myRadii{0, 8};
    bool myFlags[3] = {false, false, false};
    int myStance = 0;
    float myMoveAreaRadius = 0;
    float myMoveAreaX = 0;
    float myMoveAreaZ = 0;
    int myCommandPointValues[3] = {0, 0, 0};
  };
  struct ArtilleryShot
  {
    int myShooterType;
    int myValue;
  };

  bool HoldAreaLine(int aStripes, float aWidth, const KC_Vector3f* somePoints, const float* someRadii, int aCount,
                    bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, int aStance);
  bool HoldZone(const KC_Vector3f* somePoints, const float* someRadii, int aCount, float aMoveAreaRadius, int aStance,
                float aMoveAreaX, float aMoveAreaZ);
  bool HoldCommandPointArea(int anA, int aB, int aC);
  // A kill zone is a timed avoid area (AddTimedArea); the set kill zones and
  // tactical-aid zones replace the script parameters' allowed artillery and
  // tactical-aid zones. False for a negative count or missing arrays.
  bool AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry);
  bool SetKillZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount);
  bool SetTAZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount);
  // The state of the building with that id; false without such a building.
  bool BuildingDamaged(int32_t aBuildingId, int aState);
  bool BallisticShot(int aShooterType, int aValue);
  // The own unit's special-ability state; false for an id that is not one
  // of the AI's own units.
  bool SpecialAbilityPending(int aUnitId, int anAbilityId);
  bool ResetSpecialAbility(int aUnitId, int anAbilityId);
  bool EnableSpecialAbility(int aUnitId, int anAbilityId);
  SY_CAI_GameUnit* FindOwnAbilityUnit(int aUnitId) const;
  void RegisterTypeRecord(SY_CAI_TypeEntry* anEntry);
  const CAI_GrowingArray<SY_CAI_TypeEntry*>& GetTypeRecords() const { return myTypeRecords; }
  // The AI buildings (not owned), looked up by id.
  void SetBuildings(SY_CAI_BuildingContainer* someBuildings) { myBuildings = someBuildings; }
  SY_CAI_Building* FindBuilding(int32_t anId) const;
  SY_CAI_Building* GetBuilding(int32_t anId) const { return FindBuilding(anId); }
  bool ReportBuildingState(int32_t anId, int aState) { return BuildingDamaged(anId, aState); }

  // The team factors every bot of the match shares: the obedience scale by
  // team index.
  static float ourTeamFactors[3];

  // ---- Buying ------------------------------------------------------------------------------
  // The team's and the player's limits of action points, as the bot reports them.
  float myTeamMaxActionPoints = 0;
  float myActionPointsCap = 0;
  // The managers buy units that can repair a blown bridge.
  bool myBridgeRepairWanted = false;
  // The AI player's index (0 to 15), for the spawn searches.
  int myPlayerIndex = 0;

  // ---- Strategic-map orders ----------------------------------------------------------------
  // A human team mate's request (type, its id, the sender's slot, the accept
  // window in seconds, the target unit or -1, the position (x, z), the
  // tactical aid asked for). Requests come over the network: a slot outside
  // 0 to 15, a sender not on the AI's team, a position that is not finite or
  // that the order would keep off the map, an unknown unit or an unknown
  // sender role are refused (false, logged).
  bool StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow, int aTargetUnitId,
                               const KC_Vector2f& aPosition, int aTacAidId);
  // Only a team mate's acceptance counts (false, logged, otherwise): another
  // slot's takes the orders of that id away, the AI's own marks them.
  bool StrategicMapOrderAccepted(int aSenderSlot, int anOrderId);
  // Script hold orders; each replaces every order. Wrong arguments (counts
  // that differ, a stance outside 0 to 2, 0 or 30 and more stripes, points
  // that are not finite, request-only missions not allowed) are script
  // errors: logged, false, nothing changed.
  bool HoldAIZoneLine(const CAI_GrowingArray<KC_Vector2f>& someStripes, float aWidth,
                      const CAI_GrowingArray<KC_Vector2f>& someKillZonePositions,
                      const CAI_GrowingArray<float>& someKillZoneRadii, bool aUseFlanking, bool aUseSpreadOutPositions,
                      bool aUseHeightAdvantage, int aStance);
  bool HoldAIZone(const CAI_GrowingArray<KC_Vector2f>& someKillZonePositions,
                  const CAI_GrowingArray<float>& someKillZoneRadii, float aMoveAreaRadius, int aStance,
                  float aMoveAreaX, float aMoveAreaZ);
  bool HoldAICommandPointArea(int aStance, float anX, float aZ);
  void ExpireOrders();
  void RemoveOrdersWithId(int anOrderId);
  void DeleteStrategicMapOrders();
  // Obedience scale of the AI's team index x the base obedience factor.
  float GetObedience() const;
  // The AI role type of a player role id from the role manager; -1 unknown.
  static int DefaultRoleTypeOfRole(int aRoleId);

  // Owned; the brain's mission generation and the tactical aid read them.
  CAI_GrowingArray<SY_CAI_StrategicMap_Order*> myStrategicMapOrders{0, 8};
  int myStrategicMapOrderCounter = 0;
  // Where the senders of requests are looked up (not owned): the player
  // table and the AI's own player.
  SYCO_MissionInfo* myMissionInfo = nullptr;
  SY_CAI_GameWrapper* myGameWrapper = nullptr;
  int myPlayerSlot = -1;
  // 0 and 1 for the two sides, 2 for neither.
  int myTeamIndex = 2;
  std::function<int(int)> myRoleTypeOfRole = &SY_CAI_CommanderAI_Data::DefaultRoleTypeOfRole;

  bool myBuyFlag = true;
  bool myTAUseDisabledFlag = false;
  bool myInfantryEnterBuildingsFlag = true;
  float myPlayerPoints = 0;
  float myMaxPoints = 0;
  float myCurrentPoints = 0;
  float myHonors = 0;
  float myBalanceFactor = 1.0f;
  CAI_GrowingArray<HoldOrder*> myHoldOrders{0, 8};
  CAI_GrowingArray<ArtilleryShot> myArtilleryShots{0, 8};
  int myMaxNrOfUnits;
  float myEnforcedBuyDelay;
  // The victory-location and landing-zone values of the definition.
  float myEnemyVLBaseValue, myNeutralVLBaseValue, myVLBaseValue;
  float myEnemyVLRadius, myNeutralVLRadius, myVLRadius;
  float myEnemyVLMaxBonus, myNeutralVLMaxBonus, myVLMaxBonus;
  float myEnemyLZBaseValue, myNeutralLZBaseValue, myLZBaseValue;
  float myEnemyLZRadius, myNeutralLZRadius, myLZRadius;
  float myEnemyLZMaxBonus, myNeutralLZMaxBonus, myLZMaxBonus;
  float myEnemyGroupAttackWillingness;
  float myAwarnessModifierRadius;
  float myAwarnessModifierBase;
  float mySquadCohesionValue;
  float myDeathMapDecayRate;
  float myDeathMapForbiddenTilesThreshold;
  float myOpponentActivityMapDecayRate;
  float myDeathMapInfluenceDistance;
  float myScoutMapThresHold;
  float myEnemyGroupDistance;
  float myFormationColumnDistance;
  float myFormationRowDistance;
  unsigned int myInfluenceUpdateCounter;
  int myAINumber;
  uint32_t myRoleId;
  int myAIRoleType;
  int myInfluenceMapResolution;
  float myInfluenceCellSize[2];
  bool myAllowedMissions[SY_CAI_NUM_ALLOWED_MISSIONS];
  SY_CAI_MilitaryBrain_Parameters myParameters;
  SY_CAI_GameMode myGameMode;
  float myOffensiveSlider;
  bool myUseTransports;
  // Set by the bot in single-player games.
  bool myIsSinglePlayerGame = false;
  // Set when a strategic-map order was restored from a save game; the hold
  // state's first tick then keeps the units' orders.
  bool myOrdersRestored = false;
  bool myNoTacticalAidFlag;
  unsigned int myInfluenceUpdateStep;
  float myStealthCompenstationFactor;
  float myAssumedEnemyHistoryTime;
  float myAssumedEnemyDistance;
  float myAssumedEnemyRememberTime;
  // Resolution x resolution tiles.
  uint16_t* myFriendlyDistanceMap;
  bool myFirstUpdate;
  // Zones by holder (not owned) and the objectives of the script.
  CAI_GrowingArray<SY_CAI_Zone*> myOwnLandingZones;
  CAI_GrowingArray<SY_CAI_Zone*> myEnemyLandingZones;
  CAI_GrowingArray<SY_CAI_Zone*> myNeutralLandingZones;
  CAI_GrowingArray<SY_CAI_Zone*> myOwnVictoryLocations;
  CAI_GrowingArray<SY_CAI_Zone*> myNeutralVictoryLocations;
  CAI_GrowingArray<SY_CAI_Zone*> myEnemyVictoryLocations;
  CAI_GrowingArray<SY_CAI_Objective*> myObjectives;
  CAI_GrowingArray<SY_CAI_MiniZone*> myVictoryLocationMiniZones;
  CAI_GrowingArray<int> myTargetKeys;
  // Missions the platoons are to drop; emptied by every brain update.
  CAI_GrowingArray<int> myMissionIdsToDrop{5, 5};
  CAI_GrowingArray<unsigned int> myOrderedTypes;
  // Owned; rebuilt by every update.
  CAI_GrowingArray<SY_CAI_EnemyGroup*> myEnemyGroups;
  // Per unit category 0 to 2: circles (x, z) the units keep away from until
  // their expiry times.
  struct AvoidAreas
  {
    AvoidAreas() : myPositions(100, 100), myRadii(100, 100), myExpiryTimes(100, 100) {}
    CAI_GrowingArray<KC_Vector2f> myPositions;
    CAI_GrowingArray<float> myRadii;
    CAI_GrowingArray<float> myExpiryTimes;
  };
  AvoidAreas myAvoidAreas[3];
  // Units that are fortifications, by side.
  CAI_GrowingArray<SY_CAI_GameUnit*> myAlliedFortifications;
  CAI_GrowingArray<SY_CAI_GameUnit*> myEnemyFortifications;
  // The mission's factor on recharge times.
  float myRechargeFactor;
  CAI_GrowingArray<RestoredTransportRelation> myRestoredTransportRelations;
  CAI_GrowingArray<int> myRestoredTransportIds;
  CAI_GrowingArray<int> myRestoredTransportedUnits;
  CAI_GrowingArray<RestoredPlatoonUnit> myRestoredPlatoonUnits;
  CAI_GrowingArray<RestoredUnitToCommand> myRestoredUnitsToCommand;
  // Enemy units seen before and not visible now.
  CAI_GrowingArray<SY_CAI_GameUnit*> myEnemyHistory;
  // Owned: enemies reported and not seen, and this tick's reports.
  CAI_GrowingArray<SY_CAI_AssumedEnemy*> myAssumedEnemies{150, 50};
  CAI_GrowingArray<SY_CAI_EnemyReport*> myEnemyReports{150, 50};
  // Own units in no platoon, rebuilt by every update.
  CAI_GrowingArray<SY_CAI_GameUnit*> myFreeAgents{150, 50};
  CAI_GrowingArray<SY_CAI_GameUnit*> myReservedFreeAgents{150, 50};
  // Owned; each runs once per update.
  CAI_GrowingArray<SY_CAI_Analyser*> myAnalysers{10, 10};
  // Indices into the support weapons of the ready ones that bring units;
  // filled and emptied within one update.
  CAI_GrowingArray<int> myReadySpawners{2, 2};
  // The mean action points per second of the victory locations and of the
  // landing zones; 0 until there are zones that give points.
  float myAverageVLAPsPerSecond = 0;
  float myAverageLZAPsPerSecond = 0;
  // The unit-type database (not owned): where spawned unit types are looked
  // up and over which Init prepares the strength figures.
  const SY_CAI_BaseTypeContainer* myTypeContainer = nullptr;
  // Where the platoon states ask for positions and the board the bots of a
  // match share (not owned).
  SY_CAI_AttackPositionRelationDBInterface* myAttackPositionDB = nullptr;
  SY_CAI_GridMapper* myInfluenceGridMapper = nullptr;
  SY_CAI_Blackboard* mySharedBlackboard = nullptr;
  // The trees (owned) and the factory that built them; the managers of their
  // leaves live in myManagers.
  SY_CAI_NodeFactory myNodeFactory;
  SY_CAI_DecisionTree* myDecisionTree = nullptr;
  SY_CAI_DecisionTree* mySupportWeaponDecisionTree = nullptr;
  // The AI player's action points as last reported.
  float myActionPoints = 0;
  // Game time of the last tactical-aid use; the construction time at first.
  float myLastTacticalAidTime;
  // An offensive support-weapon manager repairs bridges.
  bool myHasBridgeRepairer = false;

private:
  CAI_GrowingArray<SY_CAI_TypeEntry*> myTypeRecords{0, 8};
  SY_CAI_BuildingContainer* myBuildings = nullptr;
  SY_CAI_TerrainData* myTerrainData;
  CAI_GrowingArray<SY_CAI_GameUnit*> myUnits[NUM_STANDINGS];
  CAI_GrowingArray<SY_CAI_Platoon*> myPlatoons;

  SY_CAI_StrategicMap_Order* NewStrategicMapOrder();
  bool AppendStrategicMapOrder(SY_CAI_StrategicMap_Order* anOrder);
  void RemoveStrategicMapOrderAt(int anIndex);
  SY_CAI_StrategicMap_Order* BeginScriptOrder(int aStance, const char* anOperation);
  bool IsTeamMateSlot(int aSlot, const char* anOperation, int* anOutRoleId) const;
  bool IsOnMap(const KC_Vector2f& aPosition) const;

  bool InitFromDocuments(const Zek* anAIDefinition, const Zek* aConstants, SY_CAI_GameWrapper* aGameWrapper);
  void DeleteAttackPatterns();
  void DeleteDecisionTrees();

  SY_CAI_SupportWeapon* FindSupportWeapon(const SYCO_SupportThing& aThing) const;
  SY_CAI_SupportWeapon* FindSupportWeapon(uint32_t aThingId) const;

  CAI_GrowingArray<SY_CAI_PlatoonAttackPattern*> myAttackPatterns;
  CAI_GrowingArray<SY_CAI_SupportWeapon*> mySupportWeapons;
  CAI_GrowingArray<SY_CAI_Manager*> myManagers{150, 50};
  SY_CAI_ScoutMap* myScoutMap;
  SY_CAI_OpponentActivityMap* myOpponentActivityMap;
  float myWorldSize[2];
  float myPlayableArea[4];
  bool myPlayableAreaSet;
};
SYCO_DECLARE_PERSISTENT(SY_CAI_CommanderAI_Data)
