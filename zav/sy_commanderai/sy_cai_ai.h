// The root of one bot's commander AI. The bot player makes one and hands it
// the game's events: units come and go, command points with their perimeter
// points and fortifications are set up and change hands, relations between
// units and buildings start and end, and the bot's settings and orders pass
// on to the commander. The root owns the unit table, the commander, the
// relations, the zones and objectives, and what a loaded save restored.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_unitrelation.h"
#include "syco_persistent.h"

#include <cstdint>

class SYCO_IGame;
class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class SY_CAI_AttackPositionRelationDBInterface;
class SY_CAI_BaseTypeContainer;
class SY_CAI_Blackboard;
class SY_CAI_CommanderAI;
class SY_CAI_GameObjectContainer;
class SY_CAI_Objective;
class SY_CAI_TerrainData;
class SY_CAI_TypeEntry;
class SY_CAI_World;
class SY_CAI_Zone;
class ZAVO_BuildingTypeSet;
struct SY_CAI_MiniZone;
struct SY_CAI_PlayArea;

class SY_CAI_AI : public SYCO_Persistent<SY_CAI_AI>
{
public:
  // What the root is made over; none of it is owned.
  struct References
  {
    SYCO_IGame* myGame = nullptr;
    SYCO_IPlayer* myOwner = nullptr;
    int myUnitValue = 0;
    SYCO_MissionInfo* myMission = nullptr;
    const SY_CAI_BaseTypeContainer* myTypeTable = nullptr;
    SY_CAI_TerrainData* myTerrain = nullptr;
    SY_CAI_World* myWorld = nullptr;
    const SY_CAI_PlayArea* myPlayArea = nullptr;
    void* myFirstShared = nullptr;
    void* mySecondShared = nullptr;
    // The attack-position database that also holds the blocked circles
    // (not owned; may be null), handed to the commander's data.
    SY_CAI_AttackPositionRelationDBInterface* myAttackPositionDB = nullptr;
    const ZAVO_BuildingTypeSet* myBuildingTypes = nullptr;
    // The bots' shared board (the container's); may be null.
    SY_CAI_Blackboard* mySharedBlackboard = nullptr;
  };

  struct Cloud
  {
    KC_Vector3f myPosition;
    float mySize;
    int32_t myDefinitionValue;
  };
  struct RestoredUnitState
  {
    int myId = -1;
    int mySpecialAbilityDefensiveReady = -1;
    int mySpecialAbilityOffensiveReady = -1;
    float myCreatationTimeStamp = -1;
    int myCurrentOrder = -1;
    bool myIsTransporting = false;
    float mySpecialAbilityPendingFallbackTimestamp = -1;
    int myOrderResponse = -1;
    int myTargetId = -1;
    int myLastValidTerrainId = -1;
    bool myIsMovingFlag = false;
  };
  struct RestoredCommandPoint
  {
    int myName = -1;
    bool myIsCapturableFlag = false;
    int myTeam = -1;
    float myX = -1, myY = -1, myZ = -1;
  };
  struct RestoredPerimeterPoint
  {
    int myName = -1;
    int myTeam = -1;
    float myX = -1, myY = -1, myZ = -1;
    int myParent = -1;
    float myRadius = -1;
  };
  struct RestoredFortification
  {
    int myName = -1;
    int myPerimiterPointName = -1;
  };

  // Null when there is no definition file or the AI cannot be set up. In
  // every case the shared team factor of the third team becomes 0.2.
  static SY_CAI_AI* Create(uint32_t aKey, const char* anAIDefinitionFile, const References& someReferences, int aSlot,
                           int aRole, bool aSinglePlayerFlag);
  ~SY_CAI_AI() override;

  bool Init(const char* anAIDefinitionFile, void* aFirstShared, void* aSecondShared,
            const ZAVO_BuildingTypeSet* someBuildingTypes, int aSlot, bool aSinglePlayerFlag);

  // One AI step: every unit of the table runs its order step (units are
  // neither created nor destroyed meanwhile), then the commander's tick when
  // it has a brain.
  void Tick();

  // ---- Persistence --------------------------------------------------------------------------
  bool WriteDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump);
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override { return WriteDynamicMembers(aLump); }
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // ---- Zones --------------------------------------------------------------------------------
  virtual bool AddCommandPoint(int anId, const KC_Vector3f& aPosition, int anOwnerTeam, bool aCapturableFlag);
  virtual bool AddPerimeterPoint(int anId, int aParentId, const KC_Vector3f& aPosition, float aRadius,
                                 int anOwnerTeam);
  virtual bool AddCNMH_Zone(int aPerimeterId, int aFortificationId);
  virtual bool SetCommandPointOwner(int anId, int aTeam);
  virtual bool SetCommandPointCapturable(int anId, bool aCapturableFlag);
  virtual bool SetPerimeterPointOwner(int anId, int aTeam);
  bool RemoveZone(int anId);
  bool HideZone(int anId);
  bool ShowZone(int anId);
  bool AddUnitObjective(int aUnitId, int anObjectiveName);
  // Takes the objective.
  void AddObjective(SY_CAI_Objective* anObjective);

  // ---- Units --------------------------------------------------------------------------------
  bool UnitCreate(SY_CAI_TypeEntry* aTypeRecord, int aUnitId, const SYCO_PlayerInfo* aPlayer, int aTeam,
                  const KC_Vector3f& aPosition, float aHeading, int aHealth, float anExperience, int aSquadId,
                  int aFortificationId, bool anIsReplacement);
  bool UnitDestroy(int aUnitId);
  void UnitRemove(int aUnitId);
  bool ProjectileCreated(int anA, int aB, int aShooterId);
  void CreateCloud(const KC_Vector3f& aPosition, float aSize, int32_t aDefinitionValue);

  // ---- Relations ----------------------------------------------------------------------------
  bool CreateUnitRelation(int aType, int aFirstId, int aSecondId);
  bool DestroyUnitRelations(int aType, int aFirstId, int aSecondId);
  bool DestroyUnitRelations_Unit(int aUnitId);
  bool CreateBuildingRelation(int aRow, int aUnitId, int32_t aBuildingId);
  bool DestroyBuildingRelations(int aRow, int aUnitId, int32_t aBuildingId);
  bool DestroyBuildingRelations_Unit(int aUnitId);

  // ---- To the commander and its data --------------------------------------------------------
  bool HoldAreaLine(int aStripes, float aWidth, const KC_Vector3f* somePoints, const float* someRadii, int aCount,
                    bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, int aStance);
  bool HoldZone(const KC_Vector3f* somePoints, const float* someRadii, int aCount, float aMoveAreaRadius, int aStance,
                float aMoveAreaX, float aMoveAreaZ);
  bool HoldCommandPointArea(int anA, int aB, int aC);
  // The script hold orders as the commander's strategic-map orders (points
  // taken as (x, z)); broken arguments are refused there, logged. False
  // without a commander.
  bool HoldAIZoneLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                      const CAI_GrowingArray<KC_Vector3f>& someKillZonePoints,
                      const CAI_GrowingArray<float>& someKillZoneRadii, bool aUseFlanking, bool aUseSpreadOutPositions,
                      bool aUseHeightAdvantage, int aStance);
  bool HoldAIZone(const CAI_GrowingArray<KC_Vector3f>& someKillZonePoints,
                  const CAI_GrowingArray<float>& someKillZoneRadii, float aMoveAreaRadius, int aStance,
                  float aMoveAreaX, float aMoveAreaZ);
  // A team mate's request and its acceptance, checked by the data record
  // (false, logged, for a request that is not a team mate's or is broken).
  bool StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow, int aTargetUnitId,
                               const KC_Vector2f& aPosition, int aTacAidId);
  bool StrategicMapOrderAccepted(int aSenderSlot, int anOrderId);
  bool AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry);
  bool SetKillZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount);
  bool SetTAZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount);
  void ClearStrategicOrders();
  bool BuildingDamaged(int32_t aBuildingId, int aState);
  bool BallisticShot(int aShooterType, int aValue);
  int CancelPlatoonMissions();
  bool SupportWeaponReady(int aSupportId);
  bool SupportWeaponNotUsed(int aSupportId);
  bool SupportWeaponUsed(int aSupportId);
  bool SpecialAbilityPending(int aUnitId, int anAbilityId);
  bool ResetSpecialAbility(int aUnitId, int anAbilityId);
  bool EnableSpecialAbility(int aUnitId, int anAbilityId);
  void SetAISpecialAbilityOffensiveFactor(float aFactor);
  void SetBuyEnabled(bool aFlag);
  void SetTAUseEnabled(bool aFlag);
  void SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag);
  void SetInfantryEnterBuildings(bool aFlag);
  void SetRole(int aRole);
  void SetPlayerPoints(int aPoints);
  void AddPlayerPoints(int aPoints);
  void SetMaxPoints(int aPoints);
  void SetCurrentPoints(int aPoints);
  void SetHonors(float anHonors);
  void SetBalanceFactor(float aFactor);
  void SetSpawnerAvailable(int aFlag);

  // ---- Read access --------------------------------------------------------------------------
  int GetAINumber() const { return myAINumber; }
  int GetRole() const { return myRole; }
  int GetPlayerPoints() const { return myPlayerPoints; }
  bool IsEnabled() const { return myEnabledFlag; }
  void SetEnabled(bool aFlag) { myEnabledFlag = aFlag; }
  bool IsConstructed() const { return myConstructedFlag; }
  SY_CAI_GameObjectContainer* GetUnitTable() const { return myUnitTable; }
  SY_CAI_CommanderAI* GetCommander() const { return myCommander; }
  SY_CAI_GameWrapper& GetGameWrapper() { return myGameWrapper; }
  SY_CAI_UnitRelation& GetRelations() { return myRelations; }
  SY_CAI_BuildingRelation& GetBuildingRelations() { return myBuildingRelations; }
  const CAI_GrowingArray<SY_CAI_Zone*>& GetVictoryLocations() const { return myVictoryLocations; }
  const CAI_GrowingArray<SY_CAI_Zone*>& GetLZZones() const { return myLZZones; }
  const CAI_GrowingArray<SY_CAI_Zone*>& GetDisregardedZones() const { return myDisregardedZones; }
  const CAI_GrowingArray<SY_CAI_Objective*>& GetObjectives() const { return myObjectives; }
  const CAI_GrowingArray<Cloud>& GetClouds() const { return myClouds; }
  const CAI_GrowingArray<RestoredUnitState>& GetRestoredUnitStates() const { return myRestoredUnitStates; }
  const CAI_GrowingArray<RestoredCommandPoint>& GetRestoredCommandPoints() const { return myRestoredCommandPoints; }
  const CAI_GrowingArray<RestoredPerimeterPoint>& GetRestoredPerimeterPoints() const
  {
    return myRestoredPerimeterPoints;
  }
  const CAI_GrowingArray<RestoredFortification>& GetRestoredFortifications() const { return myRestoredFortifications; }

  // The cells of the analysis grid a perimeter point reaches, per path type
  // (see AddPerimeterPoint); open for tests.
  static void CollectPerimeterTerrainIds(const SY_CAI_TerrainData& aTerrain, SY_CAI_MiniZone& aPoint);
  static void UpdatePerimeterPointDistances(SY_CAI_Zone& aCommandPoint);
  void DecreaseFortificationCount(int aFortificationId);

private:
  SY_CAI_AI(uint32_t aKey, const References& someReferences, int aSlot, int aRole);
  SY_CAI_Zone* FindVictoryLocation(int anId) const;
  SY_CAI_MiniZone* FindPerimeterPoint(int anId) const;
  SY_CAI_BaseUnit* FindUnit(int anId) const;

  int myAINumber;
  SYCO_IGame* myGame;
  SYCO_IPlayer* myOwner;
  int myUnitValue;
  SYCO_MissionInfo* myMission;
  const SY_CAI_BaseTypeContainer* myTypeTable;
  SY_CAI_TerrainData* myTerrain;
  SY_CAI_World* myWorld;
  SY_CAI_AttackPositionRelationDBInterface* myAttackPositionDB;
  // The database made over the terrain analysis and the map when none was
  // handed in (owned).
  SY_CAI_AttackPositionRelationDBInterface* myOwnAttackPositionDB;
  SY_CAI_Blackboard* mySharedBlackboard;
  SY_CAI_UnitRelation myRelations;
  CAI_GrowingArray<Cloud> myClouds;
  CAI_GrowingArray<Cloud> mySecondClouds;
  CAI_GrowingArray<SY_CAI_Zone*> myVictoryLocations;
  CAI_GrowingArray<SY_CAI_Zone*> myLZZones;
  CAI_GrowingArray<SY_CAI_Zone*> myDisregardedZones;
  CAI_GrowingArray<SY_CAI_Objective*> myObjectives;
  SY_CAI_GameObjectContainer* myUnitTable;
  SY_CAI_CommanderAI* myCommander;
  SY_CAI_GameWrapper myGameWrapper;
  int myPlayerPoints;
  bool myEnabledFlag;
  bool myIsInTick;
  SY_CAI_BuildingRelation myBuildingRelations;
  int myRole;
  bool myConstructedFlag;
  bool myLoadFailedFlag;
  CAI_GrowingArray<RestoredUnitState> myRestoredUnitStates;
  CAI_GrowingArray<RestoredCommandPoint> myRestoredCommandPoints;
  CAI_GrowingArray<RestoredPerimeterPoint> myRestoredPerimeterPoints;
  CAI_GrowingArray<RestoredFortification> myRestoredFortifications;
};

SYCO_DECLARE_PERSISTENT(SY_CAI_AI)
