// A player for tests of the common layer: it keeps the common bookkeeping
// of the player interface and answers every match event with true, so the
// mission and AP rules can be tested without a client or bot player.
#pragma once

#include "syco_iplayer.h"

// Answers each event at once without acting on it. The inherited constructors build it just as the
// base class is built, and it adds no data members, so state seen through it comes from
// SYCO_IPlayer. No override calls a base version or another override, which lets events come in
// any order and be repeated. Since the arguments are never read, a test must check the effect of a
// rule on the side that sends the event. Two methods do not return a bool: Unnamed186 gives a
// fixed text and AddSubObjectiveMarker gives 0.
class SYCO_TestPlayer : public SYCO_IPlayer
{
public:
  using SYCO_IPlayer::SYCO_IPlayer;

  // A signature here has to match the one in SYCO_IPlayer exactly: with override, a changed
  // parameter type there stops the build instead of silently adding a second, unrelated method.
  bool PlayerJoinedTeam(uint8_t, int, int) override { return true; }
  bool SpectatorJoinedTeam(uint8_t, int, int) override { return true; }
  bool SendMatchReadyCheck() override { return true; }
  // The float is ignored, so no countdown runs and no later call follows from this one. 0, a
  // negative value and 30 all return true immediately.
  bool MatchStarting(float) override { return true; }
  bool PlayerConnected(uint8_t) override { return true; }
  // No vote is opened or remembered, so a second MakeVote is accepted while a first has not ended.
  // The text pointer is not followed, and null does no harm in this body.
  bool MakeVote(uint8_t, int, float, int, unsigned, const char*) override { return true; }
  // Needs no MakeVote before it. The result is true for either value of the last flag, so it
  // cannot be used to learn how a vote went.
  bool VoteEnded(int, float, int, unsigned, const char*, bool) override { return true; }
  bool Vote(uint8_t, bool) override { return true; }
  // The parameters have names but are unread like the unnamed ones. A test that needs to know
  // which unit or ability was meant has to derive a class and record them there.
  bool EnableSpecialAbility(uint16_t aUnitId, int anAbilityId) override { return true; }
  bool ResetSpecialAbility(uint16_t aUnitId, int anAbilityId) override { return true; }
  bool SpecialAbilityStartProcessing(uint16_t, int, float) override { return true; }
  bool SpecialAbilityPending(uint16_t aUnitId, int anAbilityId) override { return true; }
  // The text is dropped, neither stored nor printed. A rule that reports an error to this player
  // therefore still gets true, and the test will not notice the error from the return value.
  bool PlayerError(const char* aText) override { return true; }
  // Neither the pointer nor the count is used, so a null list with a count of 0 works as well as a
  // filled one, and the array need not outlive the call.
  bool UpdateLOS(const int* someVisibleIds, int aCount) override { return true; }
  // The reference is not kept, so the caller may pass a temporary. Entering twice, or leaving
  // without having entered, is answered the same way.
  bool PlayerEntersGame(uint8_t, const EnteringPlayer&) override { return true; }
  bool PlayerLeavesGame(uint8_t, float) override { return true; }
  // Sender and text are not dereferenced or copied. Chat tests can pass a null sender here, but
  // they cannot read a message back from the player afterwards.
  bool PlayerReceiveChat(const SYCO_PlayerInfo*, const wchar_t*, bool) override { return true; }
  bool PlayerReceiveChatPrivate(uint8_t, const wchar_t*) override { return true; }
  bool RequestStartingUnits() override { return true; }
  bool BlinkUnit(int, int, float, float) override { return true; }
  // The area is not added to a list, so RemoveLOSArea has nothing to look up and returns true for
  // a number that was never added.
  bool AddLOSArea(const SYCO_LOSArea&) override { return true; }
  bool RemoveLOSArea(int, float) override { return true; }
  // The projectile id is not recorded or checked for duplicates: creating id 7 twice returns true
  // twice, and AntiProjectile(7) returns true whether or not it was created before.
  bool ProjectileStraightCreate(uint32_t, const KC_Vector3f&, const KC_Vector3f&, int, uint16_t) override
  {
    return true;
  }
  bool ProjectileBallisticCreate(uint32_t, const KC_Vector3f&, const KC_Vector3f&, int, uint16_t) override
  {
    return true;
  }
  // The target unit's id is not resolved, so the unit does not have to exist or still be alive
  // when this is called.
  bool ProjectileHomingUnitCreate(uint32_t, const KC_Vector3f&, const KC_Vector3f&, int, float, uint16_t,
                                  uint16_t) override
  {
    return true;
  }
  bool ProjectileHomingTargetCreate(uint32_t, const KC_Vector3f&, const KC_Vector3f&, int, float,
                                    const KC_Vector3f&, uint16_t) override
  {
    return true;
  }
  // In the four support variants aSupportThing is not looked up, so a test can use a made-up value
  // without loading any definitions. anUpgradeLevel has no range check either.
  bool ProjectileStraightSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition, const KC_Vector3f& aVector, int anUpgradeLevel) override { return true; }
  bool ProjectileBallisticSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition, const KC_Vector3f& aVector, int anUpgradeLevel) override { return true; }
  bool ProjectileHomingSupportCreate_Position(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource, const KC_Vector3f& aVector, float aTrackFactor, const KC_Vector3f& aTarget, int anUpgradeLevel) override { return true; }
  bool ProjectileHomingSupportCreate_Unit(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource, const KC_Vector3f& aVector, float aTrackFactor, uint16_t aTargetId, int anUpgradeLevel) override { return true; }
  // The create methods above leave no projectiles behind, so this has nothing to clear and is
  // valid as the very first call.
  bool DestroyAllProjectiles() override { return true; }
  // The names are not opened as files, so no model or script data has to be present. The result is
  // a bool and not a handle; the number for DeleteGenericModel must come from the caller.
  bool CreateGenericModelFromScript(const char*, const KC_Vector3f&, float, const KC_Vector3f&, const char*,
                                    const char*, int) override { return true; }
  bool DeleteGenericModel(int) override { return true; }
  bool AntiProjectile(uint32_t aProjectileId) override { return true; }
  // The setters for command points below do not depend on this call. SetCommandPointOwner(5, 1)
  // returns true even if no point 5 was added, and no owner can be asked for here afterwards.
  bool AddCommandPoint(int, uint32_t, const KC_Vector3f&, int, bool) override { return true; }
  bool AddPerimeterPoint(int, int, const KC_Vector3f&, float, int) override { return true; }
  bool SetCommandPointCapturable(int aName, bool aCapturableFlag) override { return true; }
  bool SetCommandPointOwner(int aName, int aTeam) override { return true; }
  bool SetPerimeterPointOwner(int aName, int aTeam) override { return true; }
  bool SetCommandPointActive(int aName, bool anActiveFlag) override { return true; }
  // Both array and count pairs are left untouched. Their lengths need not agree with each other,
  // and a null array is fine in this body whatever its count.
  bool SetRoundInfo(const float*, int, const float*, int) override { return true; }
  bool AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel) override { return true; }
  // Timer, arrival, delivery and abort share no phase or index table. A delivery without an
  // arrival, or an abort after a delivery, returns true, so a wrong order in the sender goes
  // unnoticed here.
  bool StartCNMH_Timer(int aZoneIndex, int aDropIndex) override { return true; }
  bool StartCNMH_Arrival(int aZoneIndex, int aDropIndex) override { return true; }
  bool StartCNMH_Delivery(int aZoneIndex, int aDropIndex) override { return true; }
  bool AbortCNMH(int aZoneIndex, int aDropIndex) override { return true; }
  // aPercentage is neither clamped nor compared with an earlier value: 0.5, then 150, then -1
  // gives three times true.
  bool UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag) override { return true; }
  bool AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId) override { return true; }
  bool OffensiveFortificationSetOwner(int aZoneIndex, int aPlayer) override { return true; }
  bool Unnamed60() override { return true; }
  bool PlayerSetRole(int aSlot, int aRole) override { return true; }
  // No building is stored, so aMin may lie above aMax and BuildingDamaged may name a building that
  // was never created. A health of 0 does not lead to a destroyed state by itself.
  bool BuildingCreate(uint32_t aName, uint32_t aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax, int aRep, int aState, int aHealth, int aMaterial) override { return true; }
  bool BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag) override { return true; }
  bool BuildingSetSlotState(uint32_t, int, bool, uint16_t) override { return true; }
  bool PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag) override { return true; }
  bool RepairablePropDamaged(uint32_t aPropId, int aState, int aHealth, int aFaction, bool aDeathEffectFlag) override { return true; }
  // The player info pointer is not followed, so a deployable without an owner can be announced
  // with null.
  bool DeployableCreate(uint32_t, const SYCO_PlayerInfo*, uint32_t, const KC_Vector3f&, float,
                        int) override { return true; }
  bool DeployableDamaged(uint32_t, int, int) override { return true; }
  // Nothing is hurt and no forest is changed by either explosion call. Damage that a test expects
  // has to come from the code under test, not from this answer.
  bool SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce, float aForestDestroyRadius) override { return true; }
  bool SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce, float aForestDestroyRadius, int aCraterHitEffectIndex) override { return true; }
  // UnitCreate fills no unit table. UnitFrame, UnitHealth and UnitDestroy accept ids that were
  // never created, and an id can be created again without a UnitRemove in between.
  bool UnitCreate(const SYCO_UnitCreation&) override { return true; }
  bool UnitRemove(uint16_t, int) override { return true; }
  bool UnitDestroy(const SYCO_UnitDestruction&) override { return true; }
  bool Unnamed76() override { return true; }
  // aShooterCount is not used to walk someFiringFlags, so a count larger than the array causes no
  // read past its end here.
  bool UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount, const uint8_t* someFiringFlags) override { return true; }
  bool UnitHealth(uint16_t, int, int) override { return true; }
  bool UnitSetOwner(uint16_t, const SYCO_PlayerInfo*) override { return true; }
  bool UnitSetTeam(uint16_t, int) override { return true; }
  bool Unnamed81() override { return true; }
  bool SetState_Unit(uint16_t, uint32_t, float) override { return true; }
  bool BroadcastLongMove(uint16_t, const KC_Vector2f&) override { return true; }
  bool SendTATaunt(uint8_t, uint8_t, int, int) override { return true; }
  // No current unit is kept for direct control, so SwitchDirectControlUnit and
  // ResetDirectControlMode work without a mode having been set first.
  bool SetDirectControlMode(uint8_t, uint16_t, bool) override { return true; }
  bool ResetDirectControlMode(int) override { return true; }
  bool SwitchDirectControlUnit(uint8_t, uint16_t) override { return true; }
  bool Unnamed90() override { return true; }
  bool Unnamed91() override { return true; }
  bool Unnamed92() override { return true; }
  bool ClearOrderQueue(uint16_t) override { return true; }
  // Opposite reports share one answer: MoverIsMoving and MoverCantMove both return true. The value
  // tells that the event was accepted, not that the unit can move.
  bool MoverIsMoving(uint16_t, const KC_Vector3f&, float, int) override { return true; }
  bool MoverCantMove(uint16_t, const KC_Vector3f&, float) override { return true; }
  bool MoverIsFollowing(uint16_t aUnitId) override { return true; }
  bool MoverCantFollow(uint16_t aUnitId) override { return true; }
  bool MoverHalted(uint16_t) override { return true; }
  bool UnitStopped(uint16_t) override { return true; }
  bool UnitCantStop(uint16_t aUnitId) override { return true; }
  bool MoverQueued(uint16_t, const KC_Vector3f&, float, float) override { return true; }
  // The attack reports, including the CantAttack ones, keep no target, so ShooterAcquiredTarget
  // can arrive without an attack before it.
  bool ShooterIsAttacking_UnitList(uint16_t aUnitId) override { return true; }
  bool ShooterIsAttacking_Unit(uint16_t aUnitId) override { return true; }
  bool ShooterIsAttacking_Pos(uint16_t aUnitId) override { return true; }
  bool ShooterCantAttack_UnitList(uint16_t aUnitId) override { return true; }
  bool ShooterCantAttack_Unit(uint16_t aUnitId) override { return true; }
  bool ShooterCantAttack_Pos(uint16_t aUnitId) override { return true; }
  bool ShooterAcquiredTarget(uint16_t, uint16_t) override { return true; }
  bool SwitchShooter(uint16_t, int) override { return true; }
  bool ShooterQueuedAttack(uint16_t, const KC_Vector3f&) override { return true; }
  bool SpawnerSetPayload() override { return true; }
  bool SpawnerCantSetPayload() override { return true; }
  // No load count is held: a container can be told to load past any capacity, and its CantLoad and
  // CantUnload reports return true as well.
  bool ContainerWillLoad(uint16_t, int, const KC_Vector3f&) override { return true; }
  bool ContainerCantLoad(uint16_t aContainerId, int anOtherId) override { return true; }
  bool ContainerCantUnload(uint16_t aContainerId, int anOtherId) override { return true; }
  bool ContainerCantUnloadAll(uint16_t aContainerId) override { return true; }
  bool UnitWillLoadQueued(uint16_t aUnitId, int aContainerId) override { return true; }
  bool ContainerWillUnloadAllQueued(uint16_t aContainerId) override { return true; }
  bool ResidentWillEnterBuilding(uint16_t aUnitId) override { return true; }
  bool ResidentCantEnterBuilding(uint16_t aUnitId) override { return true; }
  bool ResidentWillEnterBuildingQueued(uint16_t aUnitId) override { return true; }
  bool BlowerBlew(uint16_t aUnitId) override { return true; }
  // aTargetId is an int while aUnitId is 16 bits wide. A target id above 65535 fits here, but a
  // unit id of 65536 would wrap to 0 in the call.
  bool RepairerWillRepair(uint16_t aUnitId, int aTargetId) override { return true; }
  bool RepairerWillRepairQueued(uint16_t aUnitId, int aTargetId) override { return true; }
  bool RepairerCantRepair(uint16_t aUnitId, int aTargetId) override { return true; }
  bool BridgeLayerWillLayBridge(uint16_t aUnitId) override { return true; }
  bool Unnamed127(uint16_t aUnitId) override { return true; }
  bool Unnamed128(uint16_t aUnitId) override { return true; }
  bool BridgeLayerWillRemoveBridge(int) override { return true; }
  bool Unnamed130(uint16_t aUnitId) override { return true; }
  bool BridgeLayerIsBridge(uint16_t) override { return true; }
  bool UnitSetFireBehaviour(uint16_t, int) override { return true; }
  bool UnitSetMaxSpeedModifier(uint16_t, float) override { return true; }
  bool Unnamed133() override { return true; }
  // Used, ready and not used are three separate events with no cooldown behind them, so a ready
  // report may follow a used one without any time passing.
  bool SupportThingUsed(int aWeaponId) override { return true; }
  bool SupportThingReady(int aWeaponId) override { return true; }
  bool SupportThingNotUsed(int aWeaponId) override { return true; }
  bool SupportThingSpawned(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, int anUpgradeLevel, bool aWasSpawningPlayerFlag) override { return true; }
  // anElapsed starts no wait. The delayed form returns as quickly as SupportThingSpawned does, and
  // no later call comes out of it.
  bool SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, float anElapsed) override { return true; }
  bool SupportThingFeedback(int aWeaponId, int aTeam) override { return true; }
  bool SupportThingMarker(int, int, const KC_Vector3f&, int, int, const KC_Vector3f&, float) override { return true; }
  bool SupportThingMarkerStopped(int anEventId) override { return true; }
  bool SupportThingHitFeedback(int aWeaponId, int aKind) override { return true; }
  // No resupply is left running, so a begin can be followed by both a cancel and a finish for the
  // same squad, each answered with true.
  bool ResupplyBegin(uint8_t aPlayerSlot, uint16_t aSquadId, const KC_Vector3f& aPosition) override { return true; }
  bool Unnamed145(int aValue) override { return true; }
  bool ResupplyCanceled(uint8_t, uint16_t, int) override { return true; }
  bool ResupplyFinished(uint16_t aSquadId) override { return true; }
  bool MapSignal(uint8_t aPlayerSlot, const KC_Vector3f& aPosition) override { return true; }
  bool SetWeatherEffect(const char*) override { return true; }
  bool SetKRBState(int, int) override { return true; }
  bool ShowMinimapIcon(const char*, const KC_Vector3f&, float, float, float, float, float) override { return true; }
  bool SetAllUnitsDisabled(bool) override { return true; }
  bool RefreshRoleUnitTypes() override { return true; }
  bool ShowSystemMessage(int, int, bool, const wchar_t*) override { return true; }
  bool ShowMessageBox(uint32_t, int, int, const KC_Vector3f&, bool) override { return true; }
  bool HideMessageBox(float) override { return true; }
  bool PurgeMessageBoxQueue() override { return true; }
  bool ShowPlayerGiveTANotification(uint8_t, uint8_t, int) override { return true; }
  bool SetWidgetStatus(const char*, int) override { return true; }
  bool FlashWidget(const char*, float, uint32_t) override { return true; }
  bool Unnamed157() override { return true; }
  bool Unnamed158() override { return true; }
  bool Unnamed161() override { return true; }
  bool UpdateBalanceFactor(float aFactor) override { return true; }
  // The game clock is left alone. A test that needs time to pass has to move it itself, for
  // example with sycotest::GameTime.
  bool UpdateTickSpeed(int) override { return true; }
  bool AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName) override { return true; }
  bool CreateCloud(int, const KC_Vector3f&, float, float, int) override { return true; }
  bool TeamWins(int, int) override { return true; }
  // Scores are not added up or kept: after SetScore(1, 10) and SetScore(1, 20) this class holds
  // neither 20 nor 30.
  bool SetScore(uint8_t, int) override { return true; }
  bool SetScoreAtGameEnd(const SYCO_GameEndScore&) override { return true; }
  bool SetExperienceLevel(uint16_t, int) override { return true; }
  bool SpawnerAvailable(bool anAvailableFlag) override { return true; }
  bool SpawnerDeployed(int, int, int, const KC_Vector3f&, float, int) override { return true; }
  bool SpawnerSetPosition(uint8_t, const KC_Vector3f&) override { return true; }
  bool RemoveAllSpawners() override { return true; }
  bool SpawnerSpawning() override { return true; }
  bool SpawnerSpawningDone(const int*, int) override { return true; }
  bool SetGameModeData_Int(int, int) override { return true; }
  bool SetGameModeData_Float(int, float) override { return true; }
  bool SetUnitPrisoner(int, bool) override { return true; }
  // Starts no logic and no clock, so events are answered the same way before and after these two
  // calls.
  bool StartGameLogic() override { return true; }
  bool StartGameTime() override { return true; }
  bool Unnamed181() override { return true; }
  bool Unnamed182() override { return true; }
  bool Unnamed183() override { return true; }
  bool Unnamed184() override { return true; }
  // Pausing does not hold anything back: an event sent after SetPauseState(true) still gets its
  // usual answer.
  bool SetPauseState(bool) override { return true; }
  // The text is a string literal that lives as long as the program. A caller may keep the pointer
  // but must not free it or write through it.
  const char* Unnamed186() override { return "ENABLED"; }
  bool CreateUnitRelation(int, uint16_t, uint16_t) override { return true; }
  bool DestroyUnitRelations_Unit(uint16_t) override { return true; }
  bool DestroyUnitRelations(int, int, int) override { return true; }
  bool CreateBuildingRelation(int, uint16_t, uint32_t) override { return true; }
  bool DestroyBuildingRelations_Unit(uint16_t) override { return true; }
  bool DestroyBuildingRelations(int, int, uint32_t) override { return true; }
  // Releases nothing and does not close the player; the object goes on answering until its owner
  // destroys it.
  bool HostShuttingDown() override { return true; }
  bool Unnamed196() override { return true; }
  bool Unnamed197() override { return true; }
  bool Unnamed198() override { return true; }
  bool Unnamed199() override { return true; }
  bool Unnamed200() override { return true; }
  bool Unnamed201() override { return true; }
  bool Unnamed202() override { return true; }
  bool Unnamed203() override { return true; }
  bool Unnamed204() override { return true; }
  bool Unnamed205() override { return true; }
  bool Unnamed206() override { return true; }
  bool Unnamed207() override { return true; }
  bool Unnamed208() override { return true; }
  bool Unnamed209() override { return true; }
  bool Unnamed210() override { return true; }
  bool Unnamed211() override { return true; }
  bool Unnamed212() override { return true; }
  bool Unnamed213() override { return true; }
  bool SpeedTreeStateChange(const SYCO_TreeStateChange& aChange) override { return true; }
  bool NukeGroundEffectBeforeJoin(const SYCO_GroundEffect& aCrater) override { return true; }
  bool Unnamed216() override { return true; }
  bool Unnamed217() override { return true; }
  bool CameraSetPositionAndTarget(const KC_Vector3f&, const KC_Vector3f&) override { return true; }
  bool CameraSplineFromFile(const char*, int, float, float, const KC_Vector3f&, const KC_Vector3f&) override
  {
    return true;
  }
  bool SetObjective(uint32_t, int, bool, int, const KC_Vector3f&, int, bool) override { return true; }
  bool UpdateObjective(uint32_t, uint32_t, int, bool, int, const KC_Vector3f&, bool) override { return true; }
  // The result is an int, and 0 comes back for each marker. Two markers added in a row cannot be
  // told apart by it, so a test must not use it as a unique key.
  int AddSubObjectiveMarker(uint32_t, int, const KC_Vector3f&) override { return 0; }
  bool RemoveSubObjectiveMarker(uint32_t, int, bool) override { return true; }
  bool ShowTimer(int, const char*, float) override { return true; }
  bool AddSupportThing(int aWeaponId) override { return true; }
  // No set of support things is changed here, so removing one that was never added, or the same
  // one twice, returns true.
  bool RemoveSupportThing(int aWeaponId) override { return true; }
  bool RemoveAllSupportThings() override { return true; }
  bool Unnamed228() override { return true; }
  bool Unnamed229() override { return true; }
  bool CreatePathingHull(int aFirst, int aSecond, int aThird, float aValue) override { return true; }
  // aCellIndex indexes nothing in this body, so no grid has to exist and negative or huge indices
  // are accepted.
  bool SetDestructionCell(int aCellIndex, float aValue) override { return true; }
  bool Unnamed233() override { return true; }
  bool Unnamed234(uint32_t aFirst, uint32_t aSecond) override { return true; }
  bool RemoveAllWarfilters() override { return true; }
  bool RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue) override { return true; }
  bool RequestAccepted(int anOrderId, int aTeam) override { return true; }
  bool SetPlayerLANName(uint8_t, const KC_LocChar*) override { return true; }
  bool Unnamed245() override { return true; }
  bool Unnamed246() override { return true; }
  bool Unnamed247() override { return true; }
  bool PropagatePCC() override { return true; }
};
