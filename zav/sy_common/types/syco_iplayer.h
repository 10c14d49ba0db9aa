// The part of the player interface that every player has: its mission slot,
// action points (AP, which buy units) and tactical-aid points (TA, which buy
// support weapons), with the AP bookkeeping and the operations that have a
// common default. The client player and the bot player implement the rest
// of the interface (the match events) on top of it.
#pragma once

#include "kc_stringutils.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_LOSArea;
class ZAVO_Hull;
struct SYCO_GroundEffect;

// A tree of a forest that changes state (falls, burns): the forest, the
// tree's index in it, the heading it falls to, the change flags and the
// extra value of the change.
struct SYCO_TreeStateChange
{
  int myForestIndex;
  int myTreeIndexInForest;
  float myTunguskaHeading;
  uint32_t myChangeFlags;
  uint32_t myExtraInfo;
};

// One player's final score as the match's end reports it; the reals of the
// score sheet are truncated.
struct SYCO_GameEndScore
{
  int myPosition;
  int myRole;
  int myTotal;
  int myCapturing;
  int myFortification;
  int myTransportation;
  int myRepair;
  int myBridgeLaying;
  int myUnitDamage;
  int myTacticalAid;
  int myRoleScores[4];
};
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class ZAVO_Teams;

// What a player is told of a new unit.
struct SYCO_UnitCreation
{
  uint32_t myPersistenceKey;
  const SYCO_PlayerInfo* myOwner;
  int myTeam;
  uint16_t myUnitId;
  uint32_t myUnitType;
  KC_Vector3f myPosition;
  float myBodyHeading;
  int myHealth;
  int myFireBehaviour;
  float myExperience;
  // The low 8 bits of the unit's number of shooters.
  uint8_t myNumShooters;
  int mySquadId;
  int myCreationTagB;
  uint8_t myCreationTagC;
  bool myReplacementFlag;
  int mySpawnSource;
};

// What a player is told of a destroyed unit.
struct SYCO_UnitDestruction
{
  uint16_t myUnitId;
  // 512 when nothing killed it.
  uint16_t myKillerId;
  KC_Vector3f myKillerHitDirection;
  // The value given with the killing hit; the client's death effect takes it
  // as the explosion force (above 0 a body with a ragdoll falls as one).
  float myDeathTime;
};

class SYCO_IPlayer
{
public:
  // The TA points start at the option "startbh" when it is given.
  SYCO_IPlayer(SYCO_MissionInfo* aMissionInfo, uint8_t aSlot, const ZAVO_Teams* someTeams);

  // The observer record for slot 255, else the slot's record (slot < 16).
  SYCO_PlayerInfo* GetPlayerInfo() const;
  uint8_t GetSlot() const { return mySlot; }
  SYCO_MissionInfo* GetMissionInfo() const { return myMissionInfo; }
  bool IsTeam(int aTeam) const;
  // The team table the player was made with (may be null).
  const ZAVO_Teams* GetTeamTable() const { return myTeams; }
  bool IsAlly(const SYCO_IPlayer* anOther) const;

  int GetMaxAP() const { return myMaxAP; }
  // The mission's maximum of the player's team (0 outside both teams).
  int GetTeamMaxAP() const;
  int GetAPInUse() const { return myAPInUse; }
  unsigned GetCurrentAP() const { return myCurrentAP; }
  float GetTAPoints() const { return myTAPoints; }
  void SetTACap(float aCap) { myTACap = aCap; }
  // Below 0: no cap.
  float GetTACap() const { return myTACap; }
  int GetAPReductionLevel() const { return myAPReductionLevel; }
  // The team's maximum AP minus the AP in use and the current AP.
  int GetFreeAP() const;
  bool CanAffordAP(unsigned aCount) const { return myCurrentAP >= aCount; }
  bool CanAffordTA(float aCost) const { return aCost <= myTAPoints; }
  bool SpendAP(unsigned aCount);
  // Removes AP in proportion to the current AP and the AP in use; returns
  // the new maximum AP.
  int ReduceAP(int aCount);

  // The virtual operations, in the fixed order of the interface (client,
  // bot and server players share its layout). The client and bot players
  // implement the pure ones; the rest have a common default. Operations
  // named UnnamedN hold position N and have no name of their own.
  virtual ~SYCO_IPlayer();
  virtual bool PlayerJoinedTeam(uint8_t aSlot, int aTeam, int aNumRemainingChanges) = 0;
  virtual bool SpectatorJoinedTeam(uint8_t aSlot, int aTeam, int aSpectatorLos) = 0;
  virtual bool IsSpectator() const;
  virtual void SetSpectator(bool aFlag);
  virtual void SetSpectatorViewMode(int aMode);
  virtual int GetSpectatorViewMode() const;
  virtual bool SendMatchReadyCheck() = 0;
  virtual bool MatchStarting(float anElapsedTime) = 0;
  // The player of the slot is connected to the match.
  virtual bool PlayerConnected(uint8_t aSlot) = 0;
  virtual bool MakeVote(uint8_t aSlot, int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText) = 0;
  virtual bool VoteEnded(int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText, bool aResultFlag) = 0;
  virtual bool Vote(uint8_t aSlot, bool aYesFlag) = 0;
  virtual bool AddCurrentAP(int aCount);
  virtual bool ChangeHonors(float aDelta);
  virtual bool AddAPInUse(int aCount);
  virtual bool AddAPInUseCapped(int aCount);
  virtual bool SetAP(unsigned aCurrent, int anInUse, float aTA);
  virtual bool SetMaxAP(int aMax);
  virtual bool SetCurrentAP(unsigned aCurrent);
  virtual bool SetAPReductionLevel(int aLevel, bool anApplyFlag);
  virtual bool EnableSpecialAbility(uint16_t aUnitId, int anAbilityId) = 0;
  virtual bool ResetSpecialAbility(uint16_t aUnitId, int anAbilityId) = 0;
  // A unit's ability starts its work, for at most the time (seconds).
  virtual bool SpecialAbilityStartProcessing(uint16_t aUnitId, int anAbilityId, float aMaxTime) = 0;
  virtual bool SpecialAbilityPending(uint16_t aUnitId, int anAbilityId) = 0;
  virtual bool PlayerError(const char* aText) = 0;
  // The ids of the units the player's side sees now.
  virtual bool UpdateLOS(const int* someVisibleIds, int aCount) = 0;
  // What the match tells of a player entering it.
  struct EnteringPlayer
  {
    int myTeam;
    const KC_LocChar* myName;
    uint8_t myReadyFlag;
    uint8_t myType;
    int myRole;
    uint8_t myAdminFlag;
  };
  virtual bool PlayerEntersGame(uint8_t aSlot, const EnteringPlayer& aRecord) = 0;
  virtual bool PlayerLeavesGame(uint8_t aSlot, float aRemovalTime) = 0;
  // A chat line from a player (null for a message of the game), to the
  // sender's team only or to everybody.
  virtual bool PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChatFlag) = 0;
  virtual bool PlayerReceiveChatPrivate(uint8_t aSlot, const wchar_t* aMessage) = 0;
  virtual bool RequestStartingUnits() = 0;
  virtual bool BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval) = 0;
  // A copy of a scripted line-of-sight area; its end, with the time left.
  virtual bool AddLOSArea(const SYCO_LOSArea& anArea) = 0;
  virtual bool RemoveLOSArea(int anAreaId, float aTimeLeft) = 0;
  // A new projectile record of the server: its id, launch point and
  // velocity, the weapon's index in the shooting unit's shooter group and
  // the shooting unit (512 for none).
  virtual bool ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                        const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) = 0;
  virtual bool ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                         const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) = 0;
  // Homing at a unit, with the track factor and the target unit's id.
  virtual bool ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                          const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor,
                                          uint16_t aTargetId, uint16_t aUnitId) = 0;
  // Homing at a point.
  virtual bool ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                            const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor,
                                            const KC_Vector3f& aTarget, uint16_t aUnitId) = 0;
  // A support weapon's projectile: its id, the weapon's id, the launch
  // point, the velocity (homing: the track factor and the target point or
  // unit) and the upgrade level.
  virtual bool ProjectileStraightSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing,
                                               const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                               int anUpgradeLevel) = 0;
  virtual bool ProjectileBallisticSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing,
                                                const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                                int anUpgradeLevel) = 0;
  virtual bool ProjectileHomingSupportCreate_Position(uint32_t aProjectileId, uint32_t aSupportThing,
                                                      const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                                      float aTrackFactor, const KC_Vector3f& aTarget,
                                                      int anUpgradeLevel) = 0;
  virtual bool ProjectileHomingSupportCreate_Unit(uint32_t aProjectileId, uint32_t aSupportThing,
                                                  const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                                  float aTrackFactor, uint16_t aTargetId, int anUpgradeLevel) = 0;
  virtual bool DestroyAllProjectiles() = 0;
  // A scripted model: its file, place, time to live, direction, sound
  // source and spline (both may be empty) and the id it is known by.
  virtual bool CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                            const KC_Vector3f& aDirection, const char* aSoundSource,
                                            const char* aSplineFile, int anId) = 0;
  virtual bool DeleteGenericModel(int anId) = 0;
  // The projectile was intercepted.
  virtual bool AntiProjectile(uint32_t aProjectileId) = 0;
  // Command and perimeter points by name id: a command point's definition,
  // place, owning team and whether it can be captured; a perimeter point's
  // command point, place, radius and team.
  virtual bool AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam,
                               bool aCapturableFlag) = 0;
  virtual bool AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam) = 0;
  virtual bool SetCommandPointCapturable(int aName, bool aCapturableFlag) = 0;
  virtual bool SetCommandPointOwner(int aName, int aTeam) = 0;
  virtual bool SetPerimeterPointOwner(int aName, int aTeam) = 0;
  virtual bool SetCommandPointActive(int aName, bool anActiveFlag) = 0;
  virtual bool SetRoundInfo(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount) = 0;
  // Fortification drops: a perimeter point's zone and level, the build
  // timer and arrival of a drop, a zone's build percentage and whether this
  // player works on it.
  virtual bool AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel) = 0;
  virtual bool StartCNMH_Timer(int aZoneIndex, int aDropIndex) = 0;
  virtual bool StartCNMH_Arrival(int aZoneIndex, int aDropIndex) = 0;
  virtual bool StartCNMH_Delivery(int aZoneIndex, int aDropIndex) = 0;
  virtual bool AbortCNMH(int aZoneIndex, int aDropIndex) = 0;
  virtual bool UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag) = 0;
  virtual bool AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId) = 0;
  virtual bool OffensiveFortificationSetOwner(int aZoneIndex, int aPlayer) = 0;
  virtual bool Unnamed60() = 0;
  virtual bool PlayerSetRole(int aSlot, int aRole) = 0;
  virtual bool Unnamed62(int aFirst, int aSecond);
  virtual bool BuildingCreate(uint32_t aName, uint32_t aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax,
                              int aRep, int aState, int aHealth, int aMaterial) = 0;
  virtual bool BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag) = 0;
  virtual bool BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId) = 0;
  virtual bool PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag) = 0;
  // A repairable prop (a bridge, ...) changed state: 0 repaired, 3 destroyed.
  virtual bool RepairablePropDamaged(uint32_t aPropId, int aState, int aHealth, int aFaction,
                                     bool aDeathEffectFlag) = 0;
  virtual bool Unnamed68(int aValue);
  // A deployable: its name id, its owner's record (null when unowned), its
  // type, place, heading and health.
  virtual bool DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName,
                                const KC_Vector3f& aPosition, float aHeading, int aHealth) = 0;
  virtual bool DeployableDamaged(uint32_t anObjectId, int aState, int aFlag) = 0;
  // An explosion at a point: radius, strength, the push it gives and the
  // radius in which it fells trees; with a crater of a hit-effect index.
  virtual bool SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce,
                              float aForestDestroyRadius) = 0;
  virtual bool SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength,
                                        float anExplosionForce, float aForestDestroyRadius,
                                        int aCraterHitEffectIndex) = 0;
  virtual bool UnitCreate(const SYCO_UnitCreation& aCreation) = 0;
  virtual bool UnitRemove(uint16_t aUnitId, int aRemoveValue) = 0;
  virtual bool UnitDestroy(const SYCO_UnitDestruction& aDestruction) = 0;
  virtual bool Unnamed76() = 0;
  // A unit's place and heading now, and whether each of its shooters fires.
  virtual bool UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount,
                         const uint8_t* someFiringFlags) = 0;
  virtual bool UnitHealth(uint16_t aUnitId, int aHealth, int anArgument) = 0;
  virtual bool UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner) = 0;
  virtual bool UnitSetTeam(uint16_t aUnitId, int aTeam) = 0;
  virtual bool Unnamed81() = 0;
  virtual bool SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue) = 0;
  virtual bool AddUnlockedUnit(uint32_t aUnitTypeId);
  virtual bool RemoveUnlockedUnit(uint32_t aUnitTypeId);
  // A unit's far move target on the ground (x, z).
  virtual bool BroadcastLongMove(uint16_t aMover, const KC_Vector2f& aPosition) = 0;
  // A tactical aid's taunt: the user's and the hit player's slots, the aid and its level.
  virtual bool SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel) = 0;
  // A player takes (aFlag) or leaves the gun aUnit of a fortification zone.
  virtual bool SetDirectControlMode(uint8_t aSlot, uint16_t aUnit, bool aFlag) = 0;
  // The in-world UI's direct control ends (the value is not used).
  virtual bool ResetDirectControlMode(int aValue) = 0;
  // The player aSlot moves to the gun aUnit of the same zone.
  virtual bool SwitchDirectControlUnit(uint8_t aSlot, uint16_t aUnit) = 0;
  virtual bool Unnamed90() = 0;
  virtual bool Unnamed91() = 0;
  virtual bool Unnamed92() = 0;
  virtual bool ClearOrderQueue(uint16_t aUnitId) = 0;
  // A unit on its way: where to (the zero vector for a player that does not
  // own it), its heading and whether the visible order queue moves on.
  virtual bool MoverIsMoving(uint16_t aMoverId, const KC_Vector3f& aPosition, float aHeading, int anAdvanceFlag) = 0;
  virtual bool MoverCantMove(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading) = 0;
  virtual bool MoverIsFollowing(uint16_t aUnitId) = 0;
  virtual bool MoverCantFollow(uint16_t aUnitId) = 0;
  virtual bool MoverHalted(uint16_t aUnitId) = 0;
  virtual bool UnitStopped(uint16_t aUnitId) = 0;
  virtual bool UnitCantStop(uint16_t aUnitId) = 0;
  // A move order queued behind the unit's current one.
  virtual bool MoverQueued(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, float aSpeed) = 0;
  virtual bool ShooterIsAttacking_UnitList(uint16_t aUnitId) = 0;
  virtual bool ShooterIsAttacking_Unit(uint16_t aUnitId) = 0;
  virtual bool ShooterIsAttacking_Pos(uint16_t aUnitId) = 0;
  virtual bool ShooterCantAttack_UnitList(uint16_t aUnitId) = 0;
  virtual bool ShooterCantAttack_Unit(uint16_t aUnitId) = 0;
  virtual bool ShooterCantAttack_Pos(uint16_t aUnitId) = 0;
  virtual bool ShooterAcquiredTarget(uint16_t aShooter, uint16_t aTargetUnit) = 0;
  virtual bool SwitchShooter(uint16_t aUnitId, int aShooterIndex) = 0;
  // An attack queued behind the unit's current order, at its target's place.
  virtual bool ShooterQueuedAttack(uint16_t aShooter, const KC_Vector3f& aPosition) = 0;
  virtual bool SpawnerSetPayload() = 0;
  virtual bool SpawnerCantSetPayload() = 0;
  // Container events: the container first, then the unit or squad.
  // The meeting point where the transport picks the squad up.
  virtual bool ContainerWillLoad(uint16_t aContainerId, int aSquadId, const KC_Vector3f& aPosition) = 0;
  virtual bool ContainerCantLoad(uint16_t aContainerId, int anOtherId) = 0;
  virtual bool ContainerCantUnload(uint16_t aContainerId, int anOtherId) = 0;
  virtual bool ContainerCantUnloadAll(uint16_t aContainerId) = 0;
  virtual bool UnitWillLoadQueued(uint16_t aUnitId, int aContainerId) = 0;
  virtual bool ContainerWillUnloadAllQueued(uint16_t aContainerId) = 0;
  virtual bool ResidentWillEnterBuilding(uint16_t aUnitId) = 0;
  virtual bool ResidentCantEnterBuilding(uint16_t aUnitId) = 0;
  virtual bool ResidentWillEnterBuildingQueued(uint16_t aUnitId) = 0;
  virtual bool BlowerBlew(uint16_t aUnitId) = 0;
  virtual bool RepairerWillRepair(uint16_t aUnitId, int aTargetId) = 0;
  virtual bool RepairerWillRepairQueued(uint16_t aUnitId, int aTargetId) = 0;
  virtual bool RepairerCantRepair(uint16_t aUnitId, int aTargetId) = 0;
  virtual bool BridgeLayerWillLayBridge(uint16_t aUnitId) = 0;
  virtual bool Unnamed127(uint16_t aUnitId) = 0;
  virtual bool Unnamed128(uint16_t aUnitId) = 0;
  virtual bool BridgeLayerWillRemoveBridge(int aValue) = 0;
  virtual bool Unnamed130(uint16_t aUnitId) = 0;
  // The bridge layer's unit is now the laid bridge.
  virtual bool BridgeLayerIsBridge(uint16_t aBridgeLayer) = 0;
  virtual bool UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour) = 0;
  virtual bool UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier) = 0;
  virtual bool Unnamed133() = 0;
  // Support weapons by id.
  virtual bool SupportThingUsed(int aWeaponId) = 0;
  virtual bool SupportThingReady(int aWeaponId) = 0;
  virtual bool SupportThingNotUsed(int aWeaponId) = 0;
  // A support weapon comes down at (x, z) for a team along a direction; the
  // delayed report also says how long ago it was spawned.
  // The spawned report carries the upgrade level and whether this player
  // spawned it.
  virtual bool SupportThingSpawned(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX,
                                   float aDirectionZ, int anUpgradeLevel, bool aWasSpawningPlayerFlag) = 0;
  virtual bool SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX,
                                          float aDirectionZ, float anElapsed) = 0;
  virtual bool SupportThingFeedback(int aWeaponId, int aTeam) = 0;
  // A support weapon's target marker: the event and weapon ids, the point,
  // the team, the upgrade level, the direction and the time it strikes.
  virtual bool SupportThingMarker(int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel,
                                  const KC_Vector3f& aDirection, float aTime) = 0;
  virtual bool SupportThingMarkerStopped(int anEventId) = 0;
  // The outcome of a strike (0 enemies killed, 1 friends killed, 2 a hit,
  // 3 nothing hit); a weapon's cool-down time.
  virtual bool SupportThingHitFeedback(int aWeaponId, int aKind) = 0;
  virtual bool SetSupportThingTimer(int aWeaponId, float aTime);
  // A squad's resupply: begun at a point, canceled, finished.
  virtual bool ResupplyBegin(uint8_t aPlayerSlot, uint16_t aSquadId, const KC_Vector3f& aPosition) = 0;
  virtual bool Unnamed145(int aValue) = 0;
  virtual bool ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam) = 0;
  virtual bool ResupplyFinished(uint16_t aSquadId) = 0;
  virtual bool MapSignal(uint8_t aPlayerSlot, const KC_Vector3f& aPosition) = 0;
  virtual bool SetWeatherEffect(const char* aWeatherName) = 0;
  virtual bool SetKRBState(int aFirst, int aSecond) = 0;
  // A mission's icon of that name on the minimap at the position, with
  // five values of its look passed on as the mission gives them.
  virtual bool ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                               float aThird, float aFourth, float aFifth) = 0;
  // The local player: every unit of a single-player match is (or is no
  // longer) disabled for a cut-scene.
  virtual bool SetAllUnitsDisabled(bool aDisableFlag) = 0;
  // The local player: unit costs or purchase limits of its role changed.
  virtual bool RefreshRoleUnitTypes() = 0;
  // A server text by its error number (0: the text argument itself), with a
  // number and a text to fill in; a popup keeps a longer text.
  virtual bool ShowSystemMessage(int anError, int anArgument, bool anIsPopup, const wchar_t* aTextArgument) = 0;
  // A message box of the mission by its name's hash, with its message id, a
  // unit, a place in the world and whether it blinks; hiding fades it out.
  virtual bool ShowMessageBox(uint32_t aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos,
                              bool aBlinkFlag) = 0;
  virtual bool HideMessageBox(float aFadeTime) = 0;
  virtual bool PurgeMessageBoxQueue() = 0;
  virtual bool ShowPlayerGiveTANotification(uint8_t aFromSlot, uint8_t aToSlot, int aNumTA) = 0;
  // A widget of the player's combat interface by its name: its draw
  // status, or a flash for a time (seconds) in a colour (ARGB).
  virtual bool SetWidgetStatus(const char* aWidgetName, int aStatus) = 0;
  virtual bool FlashWidget(const char* aWidgetName, float aTime, uint32_t aColour) = 0;
  virtual bool Unnamed157() = 0;
  virtual bool Unnamed158() = 0;
  virtual bool Unnamed159(int aFirst, int aSecond, int aThird);
  virtual bool Unnamed160(int aFirst, int aSecond);
  virtual bool Unnamed161() = 0;
  virtual bool UpdateBalanceFactor(float aFactor) = 0;
  virtual bool UpdateTickSpeed(int aTickSpeed) = 0;
  virtual bool AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName) = 0;
  // A cloud: its kind, place, heading, time to live and the team value it
  // carries for its owner (0 without one).
  virtual bool CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam) = 0;
  virtual bool TeamWins(int aTeam, int aReason) = 0;
  virtual bool SetScore(uint8_t aSlot, int aScore) = 0;
  virtual bool SetScoreAtGameEnd(const SYCO_GameEndScore& aScore) = 0;
  virtual bool SetExperienceLevel(uint16_t aUnitId, int aLevel) = 0;
  virtual bool SpawnerAvailable(bool anAvailableFlag) = 0;
  // A drop is coming: the spawner's slot, its team, the payload, where and
  // when, and a flag (always 0).
  virtual bool SpawnerDeployed(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime,
                               int aFlag) = 0;
  virtual bool SpawnerSetPosition(uint8_t aSlot, const KC_Vector3f& aPosition) = 0;
  virtual bool RemoveAllSpawners() = 0;
  // The match's deployment zones, by name, for everybody or for one team.
  virtual bool AddDeploymentZone(const char* aZoneName);
  virtual bool RemoveDeploymentZone(const char* aZoneName);
  virtual bool AddDeploymentZoneToTeam(const char* aZoneName, int aTeam);
  virtual bool RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam);
  // Whether the player follows the changes of the navigation meshes, and
  // those changes: a hull cut from or added to the mesh of a path type.
  virtual bool WantsNavMeshUpdates() const { return false; }
  virtual bool NavMeshCut(const ZAVO_Hull& aHull, int aPathType);
  virtual bool NavMeshAdd(const ZAVO_Hull& aHull, int aPathType);
  virtual bool SpawnerSpawning() = 0;
  virtual bool SpawnerSpawningDone(const int* someUnitIds, int aCount) = 0;
  virtual bool SetGameModeData_Int(int anIndex, int aValue) = 0;
  virtual bool SetGameModeData_Float(int aType, float aValue) = 0;
  virtual bool SetUnitPrisoner(int aUnit, bool aPrisonerFlag) = 0;
  virtual bool StartGameLogic() = 0;
  virtual bool StartGameTime() = 0;
  virtual bool Unnamed181() = 0;
  virtual bool Unnamed182() = 0;
  virtual bool Unnamed183() = 0;
  virtual bool Unnamed184() = 0;
  virtual bool SetPauseState(bool aState) = 0;
  // The player's state as a text.
  virtual const char* Unnamed186() = 0;
  virtual bool CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit) = 0;
  virtual bool DestroyUnitRelations_Unit(uint16_t aUnitId) = 0;
  virtual bool DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit) = 0;
  virtual bool CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId) = 0;
  virtual bool DestroyBuildingRelations_Unit(uint16_t aUnitId) = 0;
  // The unit id is 512 and the building id 0 for any.
  virtual bool DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId) = 0;
  // Script text for the player's script module, its answer in the output;
  // the interface's own body runs nothing and answers true.
  virtual bool RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize);
  virtual bool HostShuttingDown() = 0;
  virtual void ShutdownImminentWarning(int aValue);
  virtual bool Unnamed196() = 0;
  virtual bool Unnamed197() = 0;
  virtual bool Unnamed198() = 0;
  virtual bool Unnamed199() = 0;
  virtual bool Unnamed200() = 0;
  virtual bool Unnamed201() = 0;
  virtual bool Unnamed202() = 0;
  virtual bool Unnamed203() = 0;
  virtual bool Unnamed204() = 0;
  virtual bool Unnamed205() = 0;
  virtual bool Unnamed206() = 0;
  virtual bool Unnamed207() = 0;
  virtual bool Unnamed208() = 0;
  virtual bool Unnamed209() = 0;
  virtual bool Unnamed210() = 0;
  virtual bool Unnamed211() = 0;
  virtual bool Unnamed212() = 0;
  virtual bool Unnamed213() = 0;
  virtual bool SpeedTreeStateChange(const SYCO_TreeStateChange& aChange) = 0;
  virtual bool NukeGroundEffectBeforeJoin(const SYCO_GroundEffect& aCrater) = 0;
  virtual bool Unnamed216() = 0;
  virtual bool Unnamed217() = 0;
  // Script cameras: placed and aimed at once, or run along a spline file of
  // a kind over a time (seconds), with a field of view, an offset and a
  // direction.
  virtual bool CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget) = 0;
  virtual bool CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView,
                                    const KC_Vector3f& anOffset, const KC_Vector3f& aDirection) = 0;
  // Objectives by their name's hash: the count shown, whether they have no
  // place, the unit and place that show them, the state (0 completed, 1
  // canceled, 2 failed, 3 new, 5 removed) and the kind (secondary or not).
  virtual bool SetObjective(uint32_t anObjectiveHashName, int aTotalObjectiveCount, bool aHasNoPosFlag,
                            int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos,
                            int anObjectiveState, bool anObjectiveType) = 0;
  virtual bool UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, int anObjectiveCounter,
                               bool aHasNoPosFlag, int anOptionalVisualisationUnitId,
                               const KC_Vector3f& anOptionalVisualisationPos, bool anObjectiveType) = 0;
  // The new marker's id, -1 when the objective has no room for it.
  virtual int AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId,
                                    const KC_Vector3f& anOptionalVisualisationPos) = 0;
  virtual bool RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag) = 0;
  // Timer aTimer with the text of a localisation identifier and a time.
  virtual bool ShowTimer(int aTimer, const char* aLocTextIdentifier, float aTime) = 0;
  // The support weapons of the player's tactical-aid menu.
  virtual bool AddSupportThing(int aWeaponId) = 0;
  virtual bool RemoveSupportThing(int aWeaponId) = 0;
  virtual bool RemoveAllSupportThings() = 0;
  virtual bool Unnamed228() = 0;
  virtual bool Unnamed229() = 0;
  virtual bool CreatePathingHull(int aFirst, int aSecond, int aThird, float aValue) = 0;
  virtual bool Unnamed231();
  // One cell of the destruction grid (row by row) takes a value.
  virtual bool SetDestructionCell(int aCellIndex, float aValue) = 0;
  virtual bool Unnamed233() = 0;
  virtual bool Unnamed234(uint32_t aFirst, uint32_t aSecond) = 0;
  virtual bool RemoveAllWarfilters() = 0;
  virtual void SetCoreSystemState(int aFirst, int aSecond);
  // The start-of-match black screen fades out over the time (seconds).
  virtual void FadeInGame(float aTime);
  virtual void EnableSpawner(int aValue);
  // A scripted event for the player's event queue: the event's name (its
  // Adler-32 is the key of its definition) and the instance value.
  virtual bool AddScriptEvent(const char* aScriptEventName, int aValue);
  // A map request of a type from a player at a point, for a unit or none.
  virtual bool RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue) = 0;
  virtual bool RequestAccepted(int anOrderId, int aTeam) = 0;
  virtual void Unnamed242(int aValue);
  virtual void Unnamed243();
  virtual bool SetPlayerLANName(uint8_t aSlot, const KC_LocChar* aName) = 0;
  virtual bool Unnamed245() = 0;
  virtual bool Unnamed246() = 0;
  virtual bool Unnamed247() = 0;
  virtual bool SetShooterNumRounds(int aFirst, int aSecond, int aThird);
  virtual bool SetShooterAmmoType(int aFirst, int aSecond, int aThird);
  virtual bool PropagatePCC() = 0;
  virtual bool SaveClientStateForUnit(int aValue);
  virtual bool RestoreClientStateForUnit(int aFirst, int aSecond);
  virtual bool BotModeChanged(int aValue);
  virtual bool Unnamed254(int aFirst, int aSecond);
  virtual void Unnamed255(int aValue);
  virtual void Unnamed256(int aValue);
  virtual void Unnamed257(int aValue);

protected:
  // Maximum AP = min(current + in use, the mission's maximum of the team).
  void RecomputeMaxAP();

  SYCO_MissionInfo* myMissionInfo;
  uint8_t mySlot;
  unsigned myCurrentAP;
  float myTAPoints;
  float myTACap;
  int myAPInUse;
  int myMaxAP;
  int myAPReductionLevel;
  const ZAVO_Teams* myTeams;
};
