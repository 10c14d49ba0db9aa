// A computer-controlled player: it takes the match events a human player's
// client would show and hands them to its commander AI root, which keeps the
// AI's picture of the match; the mission scripts steer it through the script
// operations below. Bots are created and owned by the bot container.
#pragma once

#include "cai_assert.h"
#include "sy_aiplayer_ai.h"
#include "syco_iplayer.h"
#include "syco_persistent.h"

// Declares the bot as a full implementation of the player interface, so the game can address it
// like another player. Match events come in as virtual calls, and the AI root interface
// SY_AIPlayerAI offers narrower calls through which the commander learns of them. The script
// operations are ordinary methods for zones, orders and switches, with zone lists split into
// points and radii for the root. Create is the way in, since the constructor is private. The bot
// has no fields for units or the enabled switch; these are reached through the AI pointer.
class SY_AIPlayer;
// The types from here down are named only through pointers in this header, so declarations are
// enough. Code that calls into them has to include their full definitions.
class SY_AIPlayerContainer;
class SY_CAI_BaseTypeContainer;
class SY_CAI_GameUnit;
class SYCO_IGame;
class SYCO_MissionInfo;
class ZAVO_Teams;

// A zone of a script list: centre (x, z) and radius.
struct SY_AIScriptZone
{
  // The fields have no default values, so a zone declared without an initialiser holds garbage.
  // Fill all three, for example {120, 340, 25} for a circle of radius 25 around x 120, z 340.
  // There is no height.
  float myX;
  float myZ;
  // Leaves the centre when the zone is handed on: the root takes centres and radii in two separate
  // lists that match by index.
  float myRadius;
};

// The override keyword on the interface methods makes the compiler reject one whose signature no
// longer matches SYCO_IPlayer. A parameter change therefore has to be made in the interface and
// here together.
class SY_AIPlayer : public SYCO_IPlayer, public SYCO_Persistent<SY_AIPlayer>
{
public:
  // The game's team table must exist (asserted). Creates the bot and its
  // AI; null, with the bot deleted, when the AI cannot be created. In a
  // single-player game the AI starts disabled unless a save is loading.
  static SY_AIPlayer* Create(SYCO_IGame* aGame, SYCO_MissionInfo* aMission, const ZAVO_Teams* someTeams,
                             uint8_t aSlot, const char* anAIDefinitionFile, SY_AIPlayerContainer* aContainer,
                             SY_CAI_BaseTypeContainer* aTypeTable, int aUnitValue, int aRole);
  // This also runs when Create deletes a bot whose AI could not be created, so it cannot count on
  // an AI being there.
  ~SY_AIPlayer() override;
  // A copy would share the raw AI pointer with the first bot, while the AI was created with one
  // owner only (Creation::myOwner). Copying is therefore ruled out at compile time.
  SY_AIPlayer(const SY_AIPlayer&) = delete;
  SY_AIPlayer& operator=(const SY_AIPlayer&) = delete;

  // Hands out the bot's own pointer. The method is const but the AI it returns can be changed, so
  // a const bot does not protect its AI.
  SY_AIPlayerAI* GetAI() const { return myAI; }
  // Reading the flag does not clear it.
  bool HasError() const { return myErrorFlag; }
  float GetClaimedX() const { return myClaimedPoint[0]; }
  float GetClaimedZ() const { return myClaimedPoint[1]; }
  // Takes both coordinates in one call so that they belong to the same point. The getters read
  // them one by one, so read both before the point is set again.
  void SetClaimedPoint(float anX, float aZ);

  // ---- The player interface, in its order --------------------------------------------------------
  bool PlayerJoinedTeam(uint8_t, int, int) override;
  bool SpectatorJoinedTeam(uint8_t, int, int) override;
  bool SendMatchReadyCheck() override;
  bool MatchStarting(float) override;
  bool PlayerConnected(uint8_t aSlot) override;
  bool MakeVote(uint8_t, int, float, int, unsigned, const char*) override;
  bool VoteEnded(int, float, int, unsigned, const char*, bool) override;
  bool Vote(uint8_t, bool) override;
  bool AddCurrentAP(int aCount) override;
  bool ChangeHonors(float aDelta) override;
  bool AddAPInUse(int aCount) override;
  bool AddAPInUseCapped(int aCount) override;
  bool SetAP(unsigned aCurrent, int anInUse, float aTA) override;
  bool SetMaxAP(int aMax) override;
  // The root's SetCurrentPoints takes a float, which holds every whole number only up to
  // 16,777,216; 16,777,217 would already be rounded.
  bool SetCurrentAP(unsigned aCurrent) override;
  bool SetAPReductionLevel(int aLevel, bool anApplyFlag) override;
  bool EnableSpecialAbility(uint16_t aUnitId, int anAbilityId) override;
  bool ResetSpecialAbility(uint16_t aUnitId, int anAbilityId) override;
  // The root interface has calls for the enable, reset and pending events, but none for this one,
  // so the maximum time has no direct way to the commander.
  bool SpecialAbilityStartProcessing(uint16_t aUnitId, int anAbilityId, float aMaxTime) override;
  bool SpecialAbilityPending(uint16_t aUnitId, int anAbilityId) override;
  bool PlayerError(const char* aText) override;
  // The pointer carries no length, so aCount is the only bound on the ids that may be read.
  bool UpdateLOS(const int* someVisibleIds, int aCount) override;
  bool PlayerEntersGame(uint8_t aSlot, const EnteringPlayer& aRecord) override;
  bool PlayerLeavesGame(uint8_t aSlot, float aRemovalTime) override;
  bool PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChatFlag) override;
  bool PlayerReceiveChatPrivate(uint8_t, const wchar_t*) override;
  bool RequestStartingUnits() override;
  bool BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval) override;
  bool AddLOSArea(const SYCO_LOSArea& anArea) override;
  bool RemoveLOSArea(int anAreaId, float aTimeLeft) override;
  // The root's ProjectileCreated takes three integers only. The start, velocity and tracking
  // values of the projectile events do not fit through that call.
  bool ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) override;
  bool ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                 const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) override;
  // The target id and the last unit id are neighbours of the same type, so swapping them compiles
  // without a word. The variant below takes a position as its target instead of a unit.
  bool ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                  const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, uint16_t aTargetId, uint16_t aUnitId) override;
  bool ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                    const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, const KC_Vector3f& aTarget, uint16_t aUnitId) override;
  bool ProjectileStraightSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition,
                                       const KC_Vector3f& aVector, int anUpgradeLevel) override;
  bool ProjectileBallisticSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition,
                                        const KC_Vector3f& aVector, int anUpgradeLevel) override;
  bool ProjectileHomingSupportCreate_Position(uint32_t aProjectileId, uint32_t aSupportThing,
                                              const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                              float aTrackFactor, const KC_Vector3f& aTarget,
                                              int anUpgradeLevel) override;
  bool ProjectileHomingSupportCreate_Unit(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource,
                                          const KC_Vector3f& aVector, float aTrackFactor, uint16_t aTargetId,
                                          int anUpgradeLevel) override;
  bool DestroyAllProjectiles() override;
  bool CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                    const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile, int anId) override;
  bool DeleteGenericModel(int anId) override;
  bool AntiProjectile(uint32_t aProjectileId) override;
  // The root's AddCommandPoint takes the id, position, owner team and capturable flag, but has no
  // parameter for aDefinition.
  bool AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam,
                       bool aCapturableFlag) override;
  // A perimeter point refers to its command point by aParent. Both are plain integers, so keep the
  // order: own name first, parent second, as in the root's call.
  bool AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam) override;
  bool SetCommandPointCapturable(int aName, bool aCapturableFlag) override;
  bool SetCommandPointOwner(int aName, int aTeam) override;
  bool SetPerimeterPointOwner(int aName, int aTeam) override;
  bool SetCommandPointActive(int aName, bool anActiveFlag) override;
  bool SetRoundInfo(const float*, int, const float*, int) override;
  bool AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel) override;
  bool StartCNMH_Timer(int aZoneIndex, int aDropIndex) override;
  bool StartCNMH_Arrival(int aZoneIndex, int aDropIndex) override;
  bool StartCNMH_Delivery(int aZoneIndex, int aDropIndex) override;
  bool AbortCNMH(int aZoneIndex, int aDropIndex) override;
  bool UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag) override;
  bool AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId) override;
  bool OffensiveFortificationSetOwner(int aZoneIndex, int aPlayer) override;
  bool Unnamed60() override;
  // The root's SetRole takes a role and no slot, so it concerns this bot's AI alone. The slot
  // given here is what tells whose role changed.
  bool PlayerSetRole(int aSlot, int aRole) override;
  bool Unnamed62(int aFirst, int aSecond) override;
  bool BuildingCreate(uint32_t aName, uint32_t aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax, int aRep,
                      int aState, int aHealth, int aMaterial) override;
  // Health comes before state here, but state before health in RepairablePropDamaged. All are
  // integers, so the compiler does not notice a mix-up. The root's BuildingDamaged takes only the
  // id and the health.
  bool BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag) override;
  bool BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId) override;
  bool PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag) override;
  bool RepairablePropDamaged(uint32_t aPropId, int aState, int aHealth, int aFaction, bool aDeathEffectFlag) override;
  bool Unnamed68(int aValue) override;
  bool DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName,
                        const KC_Vector3f& aPosition, float aHeading, int aHealth) override;
  bool DeployableDamaged(uint32_t anObjectId, int aState, int aFlag) override;
  bool SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce,
                      float aForestDestroyRadius) override;
  bool SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce,
                                float aForestDestroyRadius, int aCraterHitEffectIndex) override;
  // The creation arrives as one record, while the root's UnitCreate takes eleven separate values,
  // the first of them a type entry pointer and not a type id.
  bool UnitCreate(const SYCO_UnitCreation& aCreation) override;
  // The root has a UnitDestroy call but no separate one for removal, so aRemoveValue has no
  // parameter to travel in.
  bool UnitRemove(uint16_t aUnitId, int aRemoveValue) override;
  bool UnitDestroy(const SYCO_UnitDestruction& aDestruction) override;
  bool Unnamed76() override;
  bool UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount,
                 const uint8_t* someFiringFlags) override;
  bool UnitHealth(uint16_t aUnitId, int aHealth, int anArgument) override;
  bool UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner) override;
  bool UnitSetTeam(uint16_t aUnitId, int aTeam) override;
  bool Unnamed81() override;
  bool SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue) override;
  bool AddUnlockedUnit(uint32_t aUnitTypeId) override;
  bool RemoveUnlockedUnit(uint32_t aUnitTypeId) override;
  bool BroadcastLongMove(uint16_t aMover, const KC_Vector2f& aPosition) override;
  bool SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel) override;
  bool SetDirectControlMode(uint8_t aSlot, uint16_t aUnit, bool aFlag) override;
  bool ResetDirectControlMode(int aValue) override;
  bool SwitchDirectControlUnit(uint8_t aSlot, uint16_t aUnit) override;
  bool Unnamed90() override;
  bool Unnamed91() override;
  bool Unnamed92() override;
  bool ClearOrderQueue(uint16_t aUnitId) override;
  // The unit answers in this stretch come largely as acceptances and refusals, such as this one
  // and MoverCantMove. SetResponse below records the same two outcomes on a known unit.
  bool MoverIsMoving(uint16_t aMoverId, const KC_Vector3f& aPosition, float aHeading, int anAdvanceFlag) override;
  bool MoverCantMove(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading) override;
  bool MoverIsFollowing(uint16_t aUnitId) override;
  bool MoverCantFollow(uint16_t aUnitId) override;
  bool MoverHalted(uint16_t aUnitId) override;
  bool UnitStopped(uint16_t aUnitId) override;
  bool UnitCantStop(uint16_t aUnitId) override;
  bool MoverQueued(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, float aSpeed) override;
  // The three attack answers and their three refusals name only the attacking unit. What it
  // attacks is not passed; ShooterAcquiredTarget is the event that carries a target unit.
  bool ShooterIsAttacking_UnitList(uint16_t aUnitId) override;
  bool ShooterIsAttacking_Unit(uint16_t aUnitId) override;
  bool ShooterIsAttacking_Pos(uint16_t aUnitId) override;
  bool ShooterCantAttack_UnitList(uint16_t aUnitId) override;
  bool ShooterCantAttack_Unit(uint16_t aUnitId) override;
  bool ShooterCantAttack_Pos(uint16_t aUnitId) override;
  bool ShooterAcquiredTarget(uint16_t aShooter, uint16_t aTargetUnit) override;
  bool SwitchShooter(uint16_t aUnitId, int aShooterIndex) override;
  bool ShooterQueuedAttack(uint16_t aShooter, const KC_Vector3f& aPosition) override;
  bool SpawnerSetPayload() override;
  bool SpawnerCantSetPayload() override;
  bool ContainerWillLoad(uint16_t aContainerId, int aSquadId, const KC_Vector3f& aPosition) override;
  bool ContainerCantLoad(uint16_t aContainerId, int anOtherId) override;
  bool ContainerCantUnload(uint16_t aContainerId, int anOtherId) override;
  bool ContainerCantUnloadAll(uint16_t aContainerId) override;
  bool UnitWillLoadQueued(uint16_t aUnitId, int aContainerId) override;
  bool ContainerWillUnloadAllQueued(uint16_t aContainerId) override;
  bool ResidentWillEnterBuilding(uint16_t aUnitId) override;
  bool ResidentCantEnterBuilding(uint16_t aUnitId) override;
  bool ResidentWillEnterBuildingQueued(uint16_t aUnitId) override;
  bool BlowerBlew(uint16_t aUnitId) override;
  bool RepairerWillRepair(uint16_t aUnitId, int aTargetId) override;
  bool RepairerWillRepairQueued(uint16_t aUnitId, int aTargetId) override;
  bool RepairerCantRepair(uint16_t aUnitId, int aTargetId) override;
  bool BridgeLayerWillLayBridge(uint16_t aUnitId) override;
  bool Unnamed127(uint16_t aUnitId) override;
  bool Unnamed128(uint16_t aUnitId) override;
  bool BridgeLayerWillRemoveBridge(int aValue) override;
  bool Unnamed130(uint16_t aUnitId) override;
  bool BridgeLayerIsBridge(uint16_t aBridgeLayer) override;
  bool UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour) override;
  bool UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier) override;
  bool Unnamed133() override;
  // The event gives only an id, whereas the root's used, ready and not used calls take a reference
  // to the full weapon record. FindSupportWeapon bridges the two, and its pointer must be non-null
  // before it is turned into a reference.
  bool SupportThingUsed(int aWeaponId) override;
  bool SupportThingReady(int aWeaponId) override;
  bool SupportThingNotUsed(int aWeaponId) override;
  bool SupportThingSpawned(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ,
                           int anUpgradeLevel, bool aWasSpawningPlayerFlag) override;
  bool SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX,
                                  float aDirectionZ, float anElapsed) override;
  bool SupportThingFeedback(int aWeaponId, int aTeam) override;
  bool SupportThingMarker(int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel,
                          const KC_Vector3f& aDirection, float aTime) override;
  bool SupportThingMarkerStopped(int anEventId) override;
  bool SupportThingHitFeedback(int aWeaponId, int aKind) override;
  bool SetSupportThingTimer(int aWeaponId, float aTime) override;
  bool ResupplyBegin(uint8_t aPlayerSlot, uint16_t aSquadId, const KC_Vector3f& aPosition) override;
  bool Unnamed145(int aValue) override;
  bool ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam) override;
  bool ResupplyFinished(uint16_t aSquadId) override;
  bool MapSignal(uint8_t aPlayerSlot, const KC_Vector3f& aPosition) override;
  bool SetWeatherEffect(const char* aWeatherName) override;
  bool SetKRBState(int aFirst, int aSecond) override;
  bool ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                       float aThird, float aFourth, float aFifth) override;
  bool SetAllUnitsDisabled(bool aDisableFlag) override;
  bool RefreshRoleUnitTypes() override;
  bool ShowSystemMessage(int anError, int anArgument, bool anIsPopup, const wchar_t* aTextArgument) override;
  bool ShowMessageBox(uint32_t aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos,
                      bool aBlinkFlag) override;
  bool HideMessageBox(float aFadeTime) override;
  bool PurgeMessageBoxQueue() override;
  bool ShowPlayerGiveTANotification(uint8_t, uint8_t, int) override;
  bool SetWidgetStatus(const char* aWidgetName, int aStatus) override;
  bool FlashWidget(const char* aWidgetName, float aTime, uint32_t aColour) override;
  bool Unnamed157() override;
  bool Unnamed158() override;
  bool Unnamed159(int aFirst, int aSecond, int aThird) override;
  bool Unnamed160(int aFirst, int aSecond) override;
  bool Unnamed161() override;
  bool UpdateBalanceFactor(float aFactor) override;
  bool UpdateTickSpeed(int aTickSpeed) override;
  bool AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName) override;
  // The root's CreateCloud wants a size and a definition value, neither of which is a parameter
  // here. They cannot be passed straight through from this event.
  bool CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam) override;
  bool TeamWins(int aTeam, int aReason) override;
  bool SetScore(uint8_t, int) override;
  bool SetScoreAtGameEnd(const SYCO_GameEndScore& aScore) override;
  bool SetExperienceLevel(uint16_t aUnitId, int aLevel) override;
  bool SpawnerAvailable(bool anAvailableFlag) override;
  bool SpawnerDeployed(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime,
                       int aFlag) override;
  bool SpawnerSetPosition(uint8_t, const KC_Vector3f&) override;
  bool RemoveAllSpawners() override;
  bool AddDeploymentZone(const char* aZoneName) override;
  bool RemoveDeploymentZone(const char* aZoneName) override;
  bool AddDeploymentZoneToTeam(const char* aZoneName, int aTeam) override;
  bool RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam) override;
  bool NavMeshCut(const ZAVO_Hull& aHull, int aPathType) override;
  bool NavMeshAdd(const ZAVO_Hull& aHull, int aPathType) override;
  bool SpawnerSpawning() override;
  bool SpawnerSpawningDone(const int*, int) override;
  bool SetGameModeData_Int(int anIndex, int aValue) override;
  bool SetGameModeData_Float(int, float) override;
  bool SetUnitPrisoner(int aUnit, bool aPrisonerFlag) override;
  bool StartGameLogic() override;
  bool StartGameTime() override;
  bool Unnamed181() override;
  bool Unnamed182() override;
  bool Unnamed183() override;
  bool Unnamed184() override;
  bool SetPauseState(bool) override;
  const char* Unnamed186() override;
  // Unit ids are 16 bits wide here and plain integers in the root, so passing them on loses
  // nothing.
  bool CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit) override;
  bool DestroyUnitRelations_Unit(uint16_t aUnitId) override;
  // Unlike CreateUnitRelation, this takes full integers, which can hold values outside 0 to 65535.
  // Narrowing them to uint16_t would turn -1 into 65535, a different id.
  bool DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit) override;
  // The building id is unsigned here but a signed integer in the root's relation calls. An id of
  // 4,000,000,000 becomes -294,967,296 there: the bits are the same, but compare ids only after
  // bringing both to one type.
  bool CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId) override;
  bool DestroyBuildingRelations_Unit(uint16_t aUnitId) override;
  bool DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId) override;
  // The output goes into the caller's buffer, and anOutputSize is the only bound on what may be
  // written there.
  bool RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize) override;
  bool HostShuttingDown() override;
  void ShutdownImminentWarning(int aValue) override;
  bool Unnamed196() override;
  bool Unnamed197() override;
  bool Unnamed198() override;
  bool Unnamed199() override;
  bool Unnamed200() override;
  bool Unnamed201() override;
  bool Unnamed202() override;
  bool Unnamed203() override;
  bool Unnamed204() override;
  bool Unnamed205() override;
  bool Unnamed206() override;
  bool Unnamed207() override;
  bool Unnamed208() override;
  bool Unnamed209() override;
  bool Unnamed210() override;
  bool Unnamed211() override;
  bool Unnamed212() override;
  bool Unnamed213() override;
  bool SpeedTreeStateChange(const SYCO_TreeStateChange& aChange) override;
  bool NukeGroundEffectBeforeJoin(const SYCO_GroundEffect& aCrater) override;
  bool Unnamed216() override;
  bool Unnamed217() override;
  bool CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget) override;
  bool CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView,
                            const KC_Vector3f& anOffset, const KC_Vector3f& aDirection) override;
  bool SetObjective(uint32_t anObjectiveHashName, int aTotalObjectiveCount, bool aHasNoPosFlag,
                    int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos,
                    int anObjectiveState, bool anObjectiveType) override;
  bool UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, int anObjectiveCounter,
                       bool aHasNoPosFlag, int anOptionalVisualisationUnitId,
                       const KC_Vector3f& anOptionalVisualisationPos, bool anObjectiveType) override;
  // Returns an integer where its neighbours return a bool; RemoveSubObjectiveMarker takes a
  // sub-objective id of that type together with the objective's hash.
  int AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId,
                            const KC_Vector3f& anOptionalVisualisationPos) override;
  bool RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag) override;
  bool ShowTimer(int aTimer, const char* aLocTextIdentifier, float aTime) override;
  bool AddSupportThing(int aWeaponId) override;
  bool RemoveSupportThing(int aWeaponId) override;
  bool RemoveAllSupportThings() override;
  bool Unnamed228() override;
  bool Unnamed229() override;
  bool CreatePathingHull(int aFirst, int aSecond, int aThird, float aValue) override;
  bool Unnamed231() override;
  bool SetDestructionCell(int aCellIndex, float aValue) override;
  bool Unnamed233() override;
  bool Unnamed234(uint32_t aFirst, uint32_t aSecond) override;
  bool RemoveAllWarfilters() override;
  void SetCoreSystemState(int aFirst, int aSecond) override;
  void FadeInGame(float aTime) override;
  void EnableSpawner(int aValue) override;
  bool AddScriptEvent(const char* aScriptEventName, int aValue) override;
  // Mind the argument order of the acceptance event that follows: it gives the order id and then
  // the slot, while the root's StrategicMapOrderAccepted takes the slot first. Order 7 taken by
  // slot 3 arrives as (7, 3) and has to go on as (3, 7).
  bool RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue) override;
  // A player (slot) took the order of that id.
  bool RequestAccepted(int anOrderId, int anAcceptingSlot) override;
  void Unnamed242(int aValue) override;
  void Unnamed243() override;
  bool SetPlayerLANName(uint8_t, const KC_LocChar*) override;
  bool Unnamed245() override;
  bool Unnamed246() override;
  bool Unnamed247() override;
  bool SetShooterNumRounds(int aFirst, int aSecond, int aThird) override;
  bool SetShooterAmmoType(int aFirst, int aSecond, int aThird) override;
  bool PropagatePCC() override;
  bool SaveClientStateForUnit(int aValue) override;
  bool RestoreClientStateForUnit(int aFirst, int aSecond) override;
  bool BotModeChanged(int aValue) override;
  bool Unnamed254(int aFirst, int aSecond) override;
  void Unnamed255(int aValue) override;
  void Unnamed256(int aValue) override;
  void Unnamed257(int aValue) override;

  // ---- Three more ------------------------------------------------------------------------------------
  virtual bool HideZone(int anId);
  // Belongs to the methods added after the interface's own, so a caller needs an SY_AIPlayer
  // pointer to reach it. The root has a matching ShowZone, and IsVictoryLocationHidden reads the
  // hidden state back.
  virtual bool ShowZone(int anId);
  virtual bool Unnamed258();

  // ---- Script operations ------------------------------------------------------------------------
  // "EnableAI", "IsAIEnabled".
  void SetEnabled(bool aFlag);
  // The bot has no field for this switch; the root holds it, and its Tick runs only while it is
  // on.
  bool IsEnabled() const;
  // "RemoveAIZone".
  bool RemoveAIZone(int anId);
  // "HoldAIZoneLine": stripes of points (x, z), their width, the zones to
  // hold, three flags the order keeps and the stance (0, 1 or 2). More than
  // 29 points (each stripe counting one more) are refused.
  bool HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>* someStripes, int aStripeCount, float aWidth,
                    const CAI_GrowingArray<SY_AIScriptZone>& someZones, bool aFirstFlag, bool aSecondFlag,
                    bool aThirdFlag, int aStance);
  // "HoldAIZone": the zones and an optional move area (null for none).
  bool HoldZone(const CAI_GrowingArray<SY_AIScriptZone>& someZones, const SY_AIScriptZone* aMoveArea, int aStance);
  // "HoldAICommandPointArea": handed on as (c, a, b).
  bool HoldCommandPointArea(int anA, int aB, int aC);
  // "EnableAIBuy", "EnableAITAUse", "EnableAISpecialAbilities",
  // "SetAISpecialAbilityOffensiveFactor", "EnableAIInfantryEnterBuildings".
  void SetBuyEnabled(bool aFlag);
  // The buy, TA, special ability and infantry switches can only be written: neither this class nor
  // the root interface offers a getter for them. A script that needs the old value has to remember
  // it.
  void SetTAUseEnabled(bool aFlag);
  void SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag);
  void SetAISpecialAbilityOffensiveFactor(float aFactor);
  void SetInfantryEnterBuildings(bool aFlag);
  // "SetAITAZones" and the kill zones: false for an empty list.
  bool SetTAZones(const CAI_GrowingArray<SY_AIScriptZone>& someZones);
  // Takes a whole list without end times. AddKillZone is the call for a single zone that carries
  // an expiry.
  bool SetKillZones(const CAI_GrowingArray<SY_AIScriptZone>& someZones);
  // "DropTAUsingMeAsHost": prepares and fires the weapon with this player as
  // host; true when the game takes both.
  bool DropTAUsingMeAsHost(uint32_t aWeaponId, const KC_Vector3f& aPosition, float anA, float aB, float aC);
  // "ScriptDebugOutputAIEnable", "ScriptDebugOutputAIDisable",
  // "IsScriptDebugOutputAIEnable": one list of AI numbers for all bots.
  void EnableDebugOutput();
  // The shared list is keyed by AI number, which is the slot minus 1: the bot in slot 3 is entry
  // 2. Searching it for the slot itself would hit another bot's entry.
  void DisableDebugOutput();
  bool IsDebugOutputEnabled() const;
  // Concerns platoon missions only; the root clears strategic orders through a separate call,
  // ClearStrategicOrders.
  void CancelPlatoonMissions();
  void AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry);

private:
  // Takes neither the AI definition file nor the role, because the AI is made in a second step.
  // The bot has to exist first, since the AI's creation record names it as owner. Being private,
  // the constructor cannot be used outside to obtain a bot that lacks its AI.
  SY_AIPlayer(SYCO_IGame* aGame, SYCO_MissionInfo* aMission, const ZAVO_Teams* someTeams, uint8_t aSlot,
              SY_AIPlayerContainer* aContainer, SY_CAI_BaseTypeContainer* aTypeTable, int aUnitValue);

  // The root's table is null until the AI is initialised, so events that arrive early can find no
  // table at all.
  SY_CAI_GameObjectContainer* GetUnitTable() const;
  // A lookup can fail in two ways: there is no table yet, or the table has no unit of that id.
  // Check the result before using it.
  SY_CAI_GameUnit* FindUnit(int anId) const;
  // Sets the known unit's order response (0 accepted, 1 refused).
  bool SetResponse(int aUnitId, int aResponse);
  // The record belongs to the container that the bots share, so the pointer is for reading and
  // must not be deleted. The record stores its id unsigned while anId is signed.
  const SY_AISupportWeapon* FindSupportWeapon(int anId) const;
  float Now() const;
  // Keeps the order, so that index i in both results means the same zone. Zones (10, 20, 5) and
  // (30, 40, 8) give the centres (10, 20) and (30, 40) and the radii 5 and 8. Being static, it
  // uses no bot state.
  static void SplitZones(const CAI_GrowingArray<SY_AIScriptZone>& someZones, CAI_GrowingArray<KC_Vector3f>& somePoints,
                         CAI_GrowingArray<float>& someRadii);

  // Index 0 is x and index 1 is z. None of the fields from here on has a default value, so the
  // constructor has to set them, and C++ initialises them in this order whatever the order of the
  // initialiser list.
  float myClaimedPoint[2];
  SYCO_MissionInfo* myMission;
  int myUnitValue;
  // The AI's creation record has a pointer of the same type, so the table has to outlive the AI as
  // well as the bot.
  SY_CAI_BaseTypeContainer* myTypeTable;
  SYCO_IGame* myGame;
  // The constructor has no AI among its arguments, so this gets its real value only after the bot
  // has been built.
  SY_AIPlayerAI* myAI;
  bool myErrorFlag;
  // Points back at the bot's owner. The bot must not delete it, because the container is what
  // deletes bots.
  SY_AIPlayerContainer* myContainer;
};

// Goes with the SYCO_Persistent base and stands after the closing brace, where the class is
// complete.
SYCO_DECLARE_PERSISTENT(SY_AIPlayer)
