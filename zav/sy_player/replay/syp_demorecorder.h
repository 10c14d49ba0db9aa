// The replay recorder: turns what the client player is told by the game in a
// multiplayer match into a replay file. The player forwards each game
// notification to the writer of the same name before handling it; each
// writer records one event with the notification's arguments as named
// fields (camera events in stream 1, all others in stream 0). Start writes
// the header, Save the trailer and the two streams into the next free
// "demoNN.zavdemo" of the replay folder. The stream format is the stream's.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "syp_demostream.h"

#include <cstdint>

class KC_BitVector;
class SYCO_BinTagFile;
class SYCO_PlayerInfo;
class SYP_Player;

// Holds one recording: a header file and two streams, owned through raw pointers and freed in the
// destructor. The order of use is constructor, Start, writers, any number of Saves, destructor. A
// writer may be called at any point of this; before Start, or on a disabled recorder, GetStream
// finds nothing and the writer returns false. True means that a stream took the event, which holds
// for a throttled event as well.
class SYP_DemoRecorder
{
public:
  enum
  {
    // Goes into the trailer as FileVersion when saving, apart from HEADER_VERSION, which Start
    // puts into the header as myVersion.
    FILE_VERSION = 1,
    HEADER_VERSION = 86,
    // Stands for "no player" where a slot is recorded as a byte. It is the largest uint8_t, and
    // GetPlayerSlot returns it for a null player, without a mission, and for a slot outside the
    // mission's range.
    NO_SLOT = 255,
  };

  // What the header says of the match; the player fills it from the mission
  // and the game options (ourHeaderSource).
  struct Header
  {
    KC_String myMapFile;
    // Borrowed for the length of Start, which derives a slot from it; the pointer itself is not
    // recorded.
    const SYCO_PlayerInfo* myRecordingPlayer = nullptr;
    // Each flag is recorded as the int 1 or 0. DefaultHeader leaves the four flags and the game
    // name alone, so they keep these defaults until another header source fills them.
    bool myFPMModeFlag = false;
    bool myMatchModeFlag = false;
    bool myIsTournamentMatchFlag = false;
    bool myIsClanMatchFlag = false;
    KC_Str<KC_LocChar, 0> myGameName;
  };

  // The flag holds for the recorder's whole life. With false, GetStream returns null and Save
  // returns true without a file, so callers need not ask what kind of match it is.
  explicit SYP_DemoRecorder(bool anEnabledFlag);
  // Frees the streams and the header file; a recording that was not saved is lost with them.
  ~SYP_DemoRecorder();
  // Copying is ruled out because two recorders would then own, and free, the same streams and
  // file.
  SYP_DemoRecorder(const SYP_DemoRecorder&) = delete;
  SYP_DemoRecorder& operator=(const SYP_DemoRecorder&) = delete;

  // The base name gets the ending .zavdemo, so "match" opens match.zavdemo; a null name counts as
  // empty. A second call while a replay file is held is refused with an error and leaves the
  // running recording as it is.
  bool Start(const char* aBaseName);
  // False when the replay could not be written; the recording stays and a
  // later Save may try again.
  bool Save(const KC_LocChar* aPlayerName, const KC_LocChar* aReplayName);
  // Gives a free path in the replay folder through anOut, which is left alone on failure. It tests
  // for existing files but creates none, so two calls with no save in between give the same name.
  static bool MakeFileName(KC_String& anOut);
  // True once Start has gone through and streams are held. The enabled flag is not part of the
  // answer, so GetStream can still return null when this is true.
  bool IsActive() const;
  // The writers ask for type 0, the events, or type 1, the camera. The stream stays owned by the
  // recorder, and null means that there is nothing to record to.
  SYP_DemoStream* GetStream(int aStreamType) const;
  // Turns a player into the one-byte slot that the file uses, since a pointer means nothing
  // outside the running game. It depends on ZAVP_Root::ourMission: without a mission each player
  // gives NO_SLOT.
  static uint8_t GetPlayerSlot(const SYCO_PlayerInfo* aPlayer);
  // The file the last successful Save wrote (empty before).
  const KC_String& GetLastReplayName() const { return myLastReplayName; }

  // The player's recorder, for SYP_Player::ourHooks.myCreateDemoRecorder and
  // myDeleteDemoRecorder: one per client player, enabled in multiplayer.
  static bool CreateForPlayer(SYP_Player& aPlayer, bool aMultiplayerFlag);
  // May be called when there is no recorder. The player argument is not used, so the one shared
  // recorder ends whichever player is passed.
  static void DeleteForPlayer(SYP_Player& aPlayer);
  // Null until CreateForPlayer has run, after DeleteForPlayer, and when the allocation failed, so
  // test it before use.
  static SYP_DemoRecorder* ourPlayerRecorder;

  // Where the header comes from and which folder holds the replays (null or
  // empty: none); tests and tools replace them.
  static void (*ourHeaderSource)(Header& anOut);
  // Asked anew by each MakeFileName call, so a changed folder takes effect with the next save. The
  // path may end in a slash.
  static const char* (*ourReplayFolder)();

  // ---- The writers, one per game notification ----
  bool PlayerJoinedTeam(uint8_t aSlot, int aTeam, int aNumRemainingChanges);
  bool SpectatorJoinedTeam(uint8_t aSlot, int aTeam, uint8_t aSpectatorLos);
  bool SendMatchReadyCheck();
  bool MatchStarting(float anElapsedTime);
  bool Vote(uint8_t aSlot, bool aVoteYesFlag);
  bool SupportThingSpawned(uint32_t anId, const KC_Vector3f& aPosition, int aTeam, uint32_t aSupportUppgradeLevel,
                           const KC_Vector3f& aDirection, bool aWasSpawningPlayerFlag);
  bool SupportThingSpawnedDelayed(uint32_t anId, const KC_Vector3f& aPosition, int aTeam,
                                  uint32_t aSupportUppgradeLevel, const KC_Vector3f& aDirection,
                                  float aTimeSinceCreation);
  bool SupportThingFeedback(uint32_t anId, int aTeam);
  bool SupportThingMarker(uint32_t anEventId, uint32_t anId, const KC_Vector3f& aPosition, int aTeam,
                          uint32_t aSupportUppgradeLevel, const KC_Vector3f& aDirection, float aTime);
  bool SupportThingMarkerStopped(uint32_t anEventId);
  bool RequestStartingUnits();
  bool UpdateBalanceFactor(float aFactor);
  bool UpdateTickSpeed(int aTickSpeed);
  bool PlayerLeavesGame(uint8_t aSlot, float anElapsedMissionTime);
  // The projectile writers differ in how the flight is given. Straight and ballistic ones take a
  // start and a vector; homing ones add a track factor and either a target position or a unit. The
  // support variants name a support thing and an upgrade level in place of the shooter.
  bool ProjectileStraightCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                uint16_t aShooter, uint16_t aUnit);
  bool ProjectileBallisticCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                 uint16_t aShooter, uint16_t aUnit);
  bool ProjectileHomingTargetCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                    uint16_t aShooter, float aTrackFactor, const KC_Vector3f& aTarget, uint16_t aUnit);
  bool ProjectileHomingUnitCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                  uint16_t aShooter, float aTrackFactor, uint16_t aTarget, uint16_t aUnit);
  bool ProjectileStraightSupportCreate(uint32_t anId, int aSupportThing, const KC_Vector3f& aPosition,
                                       const KC_Vector3f& aVector, uint32_t anUpgradeLevel);
  bool ProjectileBallisticSupportCreate(uint32_t anId, int aSupportThing, const KC_Vector3f& aPosition,
                                        const KC_Vector3f& aVector, uint32_t anUpgradeLevel);
  bool ProjectileHomingSupportCreate_Unit(uint32_t aProjectile, int aSupportThing, const KC_Vector3f& aSource,
                                          const KC_Vector3f& aVector, float aTrackFactor, uint16_t aUnit,
                                          uint32_t anUpgradeLevel);
  bool ProjectileHomingSupportCreate_Position(uint32_t aProjectile, int aSupportThing, const KC_Vector3f& aSource,
                                              const KC_Vector3f& aVector, float aTrackFactor,
                                              const KC_Vector3f& aTarget, uint32_t anUpgradeLevel);
  bool DestroyAllProjectiles();
  bool DeleteGenericModel(int anId);
  bool AntiProjectile(uint32_t aProjectile);
  bool AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam);
  // Command points and perimeter points are addressed by an int name; a text definition is passed
  // in AddCommandPoint alone.
  bool SetCommandPointOwner(int aName, int aTeam);
  bool SetCommandPointCapturable(int aName, bool aCapturable);
  bool SetCommandPointActive(int aName, bool anActiveFlag);
  bool BlinkUnit(uint16_t aUnit, bool aBlinkOnOffFlag, float aBlinkTime, float aBlinkFreq);
  bool SetPerimeterPointOwner(int aName, int aTeam);
  bool AddCNMH_Zone(int aCommandPointName, int aCNMH_ZoneId, int aCNMH_Level);
  // The three Start writers and AbortCNMH share one shape, zone index and then drop index, and are
  // told apart by the event name.
  bool StartCNMH_Timer(int aZoneIndex, int aDropIndex);
  bool StartCNMH_Arrival(int aZoneIndex, int aDropIndex);
  bool StartCNMH_Delivery(int aZoneIndex, int aDropIndex);
  bool AbortCNMH(int aZoneIndex, int aDropIndex);
  bool UpdateCNMH_BuildPercentage(int aZoneIndex, int8_t aPercentage, bool aContributingFlag);
  bool AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId);
  bool OffensiveFortificationSetOwner(int aZoneIndex, const SYCO_PlayerInfo* aPlayer);
  bool ShowPlayerGiveTANotification(uint8_t aFromSlot, uint8_t aToSlot, uint16_t aNumTA);
  bool ShowMessageBox(int aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos, bool aBlinkFlag);
  bool HideMessageBox(float aFadeTime);
  bool PurgeMessageBoxQueue();
  bool PlayerChooseRole(float aTimeToGameStart);
  bool PlayerSetRole(uint8_t aSlot, int aRoleId);
  bool BuildingCreate(int aName, int aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax, int aRep, int aState,
                      int aHealth, uint32_t aMaterial);
  bool BuildingDamaged(int aName, int aHealth, int aState, int8_t aFlag);
  bool BuildingSetSlotState(int aBuildingName, int aRealSlotId, uint8_t aWillOccupySlotFlag, uint16_t aUnit);
  bool PropDamaged(int aName, int aState, uint8_t aCreateDeathEffectFlag);
  bool DeployableCreate(int aName, const SYCO_PlayerInfo* aPlayerId, int aTypeName, const KC_Vector3f& aPosition,
                        float aHeading, int aHealth);
  bool DeployableDamaged(int aName, int aHealth);
  bool BroadcastLongMove(uint16_t aMover, const KC_Vector2f& aPosition);
  bool SendTATaunt(uint8_t aPlayerFrom, uint8_t aPlayerTaunted, uint32_t aTAId, uint32_t aSupportUpgradeLevel);
  bool SetMaxAP(uint32_t aMaxAP);
  // Sixteen arguments, many of them neighbouring integers that convert into each other without an
  // error. Check a changed call against this order by hand, because the compiler will accept a
  // swapped pair.
  bool UnitCreate(uint32_t aPersistenceKey, const SYCO_PlayerInfo* aPlayer, int aTeam, uint16_t aUnit, int aType,
                  const KC_Vector3f& aPosition, float aHeading, int aCurrentHealth, int aCurrentFireBehaviour,
                  float aCurrentExperience, uint8_t aNumShooters, int aSquadId, int aFortificationId,
                  uint8_t aDirectFirePlayerSlot, bool anIsReplacementUnitFlag, int aSpawnSource);
  bool UnitRemove(uint16_t aUnit, bool aIsToBeReplacedBySpecialistFlag);
  bool UnitDestroy(uint16_t aUnit, uint16_t aKiller, uint32_t aKillerExperience, const KC_Vector3f& aHitDirection,
                   float anExplosionForce);
  // someValues has to point to four floats: the 4 in the parameter is documentation to the
  // language, which passes a plain pointer. someShooters goes with aNumShooters in the same way.
  bool UnitFrame(uint16_t aUnit, const KC_Vector3f& aPosition, const float someValues[4], uint8_t aNumShooters,
                 const SYP_DemoShooter* someShooters);
  bool UnitHealth(uint16_t aUnit, int aHealth, int aDirection);
  bool UnitSetOwner(uint16_t aUnit, const SYCO_PlayerInfo* aPlayerId);
  bool UnitSetTeam(uint16_t aUnit, int aTeam);
  bool ClearOrderQueue(uint16_t aUnit);
  // Movers, shooters, spawners, containers, residents and repairers are all passed as 16-bit ids;
  // buildings are ints.
  bool MoverIsMoving(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, bool anAdvanceVisibleQueue);
  bool MoverQueued(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, float aSpeed);
  bool MoverCantMove(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading);
  bool MoverIsFollowing(uint16_t aMover, uint16_t aUnit);
  bool MoverCantFollow(uint16_t aMover, uint16_t aUnit);
  bool MoverHalted(uint16_t aMover);
  bool UnitStopped(uint16_t aUnit);
  bool UnitCantStop(uint16_t aUnit);
  bool ShooterIsAttacking_Pos(uint16_t aShooter, const KC_Vector3f& aPosition);
  bool ShooterCantAttack_Pos(uint16_t aShooter, const KC_Vector3f& aPosition);
  bool ShooterIsAttacking_Unit(uint16_t aShooter, uint16_t aTargetUnit);
  bool ShooterCantAttack_Unit(uint16_t aShooter, uint16_t aTargetUnit);
  bool ShooterAcquiredTarget(uint16_t aShooter, uint16_t aTargetUnit);
  bool ShooterQueuedAttack(uint16_t aShooter, const KC_Vector3f& aPosition);
  bool SwitchShooter(uint16_t aUnit, uint8_t aShooterNumber);
  bool SpawnerSetPayload(uint16_t aSpawner);
  bool SpawnerCantSetPayload(uint16_t aSpawner);
  bool ContainerWillLoad(uint16_t aContainer, uint16_t aSquadId, const KC_Vector3f& aPosition);
  bool ContainerCantLoad(uint16_t aContainer, uint16_t aContainable);
  bool ContainerCantUnload(uint16_t aContainer, uint16_t aContainable);
  bool ContainerCantUnloadAll(uint16_t aContainer);
  bool UnitWillLoadQueued(uint16_t aUnit, uint16_t aContainer);
  bool ContainerWillUnloadAllQueued(uint16_t aContainer);
  bool ResidentWillEnterBuilding(uint16_t aResident, int aBuilding, const KC_Vector3f& aEnterPos);
  bool ResidentCantEnterBuilding(uint16_t aResident, int aBuilding);
  bool ResidentWillEnterBuildingQueued(uint16_t aResident, int aBuilding);
  bool BlowerBlew(uint16_t aBlower);
  bool RepairerWillRepair(uint16_t aRepairer, uint16_t aUnitToRepair);
  bool RepairerWillRepairQueued(uint16_t aRepairer, uint16_t aUnitToRepair);
  bool RepairerCantRepair(uint16_t aRepairer, uint16_t aUnitToRepair);
  bool BridgeLayerWillLayBridge(uint16_t aBridgeLayer, float aHeading, const KC_Vector3f& aPosition);
  bool BridgeLayerWillRemoveBridge(uint16_t aBridgeLayer);
  bool UnitSetFireBehaviour(uint16_t aUnit, int aFireBehaviour);
  bool SupportThingUsed(uint32_t anId, const KC_Vector3f& aPosition);
  bool SupportThingNotUsed(uint32_t anId);
  bool SupportThingReady(uint32_t anId);
  bool MapSignal(uint8_t aPlayer, const KC_Vector3f& aPosition);
  bool AddAIUnitObjective(uint16_t aUnitID, int anObjective);
  bool CreateCloud(uint32_t aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam);
  bool TeamWins(int aTeam, int aType);
  bool SetScore(uint8_t aPos, int aPlayerScore);
  // Eleven of the fourteen arguments are uint32_t values in a row, so two swapped scores compile
  // without a word.
  bool SetScoreAtGameEnd(uint8_t aPos, int aRoleId, int aTotalScore, uint32_t aCapturingScore,
                         uint32_t aFortificationScore, uint32_t aTransportationScore, uint32_t aRepairScore,
                         uint32_t aBridgeLayingScore, uint32_t aUnitDamageScore, uint32_t aTacticalAidScore,
                         uint32_t aScoreRole0, uint32_t aScoreRole1, uint32_t aScoreRole2, uint32_t aScoreRole3);
  bool SetExperienceLevel(uint16_t aUnit, uint8_t aLevel);
  bool SetGameModeData_Float(int aDataType, float aFloat);
  bool SetGameModeData_Int(int aDataType, int anInt);
  bool UpdateDeploymentZones(const KC_Vector4f& anAreaTeam1, const KC_Vector4f& anAreaTeam2);
  bool SetUnitPrisoner(int aUnit, bool aPrisonerFlag);
  bool StartGameLogic();
  bool StartGameTime();
  bool SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce,
                      float aForestDestroyRadius);
  bool SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce,
                                float aForestDestroyRadius, uint16_t aCraterHitEffectIndex);
  bool SetPauseState(bool aState);
  bool HostShuttingDown();
  bool CreateUnitRelation(int aType, uint16_t aFirstUnit, uint16_t aSecondUnit);
  bool DestroyUnitRelations(int aType, uint16_t aFirstUnit, uint16_t aSecondUnit);
  bool DestroyUnitRelations_Unit(uint16_t aUnit);
  bool CreateBuildingRelation(int aType, uint16_t aUnit, int aBuilding);
  bool DestroyBuildingRelations(int aType, uint16_t aUnit, int aBuilding);
  bool DestroyBuildingRelations_Unit(uint16_t aUnit);
  bool SetCoreSystemState(uint8_t aSystem, int aState);
  bool ChangeHonors(float aDelta);
  bool UpdateLOS(const KC_BitVector& aLOSSet);
  bool SpawnerAvailable(bool aNextDSAvailableFlag);
  bool SpawnerSpawning();
  bool RemoveAllSpawners();
  // The two camera writers are the ones that use stream 1; each other writer goes to stream 0.
  bool CameraPosition(const KC_Vector3f& aPosition);
  bool CameraOrientation(const KC_Vector2f& anOrientation);
  bool SpawnerSetPosition(uint8_t aPlayerID, const KC_Vector3f& aPosition);
  bool RequestAccepted(uint32_t anId, uint8_t aPlayer);
  bool EnableSpecialAbility(uint16_t aUnitId, int aSpecialAbilityId);
  bool SpecialAbilityStartProcessing(uint16_t aUnitId, int aSpecialAbilityId, float aMaxTime);
  bool ResetSpecialAbility(uint16_t aUnitId, int aSpecialAbilityId, float aCooldownLeft);
  bool SpecialAbilityPending(uint16_t aUnitId, int aSpecialAbilityId);
  bool SetShooterNumRounds(uint16_t aUnitId, uint16_t aShooterIndex, uint16_t aNumRounds);
  bool SetShooterAmmoType(uint16_t aUnitId, uint16_t aShooterIndex, uint32_t anAmmoName);
  bool SaveClientStateForUnit(uint16_t aUnitId);
  bool RestoreClientStateForUnit(uint16_t anOldUnitId, uint16_t aNewUnitId);
  bool BotModeChanged(uint32_t aNewMode);
  bool ResupplyBegin(uint8_t aPlayerID, uint16_t aSquadId, const KC_Vector3f& aPosition);
  bool ResupplyCanceled(uint8_t aPlayerID, uint16_t aSquadId);
  bool ResupplyFinished(uint16_t aSquadId);
  bool RepairablePropDamaged(int aName, int aState, int aHealth, int aFaction, uint8_t aCreateDeathEffectFlag);
  bool SpeedTreeStateChange(uint8_t aForestIndex, uint16_t aTreeIndexInForest, int aTunguskaHeading,
                            uint8_t aChangeFlags, uint8_t aExtraInfo);
  bool NukeGroundEffectBeforeJoin(const KC_Vector3f& aPos, float aInnerRadius, float aOuterRadius, int aHitEffectIndex,
                                  int aCraterBrushIndex);
  // The "optional" arguments are optional in meaning, not in the call: there are no defaults, and
  // each is written to the event even when aHasNoPosFlag is set.
  bool SetObjective(uint32_t anObjectiveHashName, uint32_t aTotalObjectiveCount, bool aHasNoPosFlag,
                    int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos,
                    int anObjectiveState, int anObjectiveType);
  bool UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, uint32_t anObjectiveCounter,
                       bool aHasNoPosFlag, int anOptionalVisualisationUnitId,
                       const KC_Vector3f& anOptionalVisualisationPos, int anObjectiveType);
  bool AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId,
                             const KC_Vector3f& anOptionalVisualisationPos);
  bool RemoveAllWarfilters();
  bool ShutdownImminentWarning(uint32_t aNumSeconds);
  bool SetState_Unit(uint32_t aUnit, int aStateName, float aTransitionTime);
  bool AddScriptEvent(int aScriptEventName, int anInstanceName);
  bool RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag);
  bool AllowJoinTeamScreenWithStayOnTeam(bool aForceShowTeamScreenFlag);
  bool SetServerAdmin(uint8_t anId, bool aYesNoFlag);
  bool SetRoundInfo(const KC_GrowingArray<uint32_t>& aRound1Times, const KC_GrowingArray<uint32_t>& aRound2Times);
  // The list is a bare pointer with a count, unlike the KC_GrowingArray lists of SetRoundInfo and
  // SpawnerDeployed, so the caller must keep aTargetListCount in step with the array.
  bool ShooterIsAttacking_UnitList(uint16_t aShooter, const uint16_t* aTargetList, int aTargetListCount);
  bool ShooterCantAttack_UnitList(uint16_t aShooter, const uint16_t* aTargetList, int aTargetListCount);
  bool SpawnerDeployed(uint8_t aPlayerID, uint32_t aTeam, const KC_Vector3f& aPosition,
                       const KC_GrowingArray<uint32_t>& aPayload, float aTimeToDeployment);
  bool SpawnerSpawningDone(const KC_GrowingArray<uint32_t>& someUnitIDs);
  bool MakeVote(uint8_t aSlot, int aVote, float aValueFloat, int aValueInt, uint32_t aValueUInt,
                const char* aValueString);
  bool VoteEnded(int aVote, float aValueFloat, int aValueInt, uint32_t aValueUInt, const char* aValueString,
                 bool aResultFlag);
  bool PlayerError(const char* aMessage);
  bool PlayerReceiveChat(const SYCO_PlayerInfo* aPlayer, const KC_LocChar* aMessage, bool aTeamChat);
  bool PlayerReceiveChatPrivate(const SYCO_PlayerInfo* aPlayer, const KC_LocChar* aMessage);
  bool PlayerReceiveSystemMessage(const KC_LocChar* aMessage, bool anAppendClientFlag);
  bool CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                    const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile,
                                    int anId);
  bool AddCommandPoint(int aName, const char* aDefinition, const KC_Vector3f& aPosition, int aTeam,
                       bool anIsCapturable);
  bool ShowSystemMessage(int aError, int aArgument, bool aIsPopup, const KC_LocChar* aTextArgument);
  bool SetWidgetStatus(const char* aWidgetName, int aWidgetStatus);
  bool SetWeatherEffect(const char* aWeatherType);
  bool RequestSent(uint32_t aRequestType, uint32_t anId, uint8_t aCreator, float aTimeToLive, int anOptionalUnitId,
                   const KC_Vector2f& anOptionalPos, uint32_t anOptionalTacAidName, const KC_LocChar* anOptionalString);
  bool SetPlayerLANName(uint8_t aSlot, const KC_LocChar* aName);
  bool ShowTimer(uint32_t aTimer, const char* aLocTextIdentifier, float aTime);
  // The player is a reference and has to exist. Its team, name, type and role are read during the
  // call, so they should be set before the notification is recorded.
  bool PlayerEntersGame(uint8_t aSlot, const SYCO_PlayerInfo& aPlayer, uint8_t aReadyFlag, uint8_t anAdminFlag);

private:
  void DeleteStreams();

  // Owned, in the order in which Start opened them. An empty array is how Save and IsActive see
  // that there is no stream.
  KC_GrowingArray<SYP_DemoStream*> myStreams;
  const char* myName;
  // Owned; holds the file tag and the header. Being non-null is what makes Start refuse a second
  // run. Save works on a copy of it, so trailer fields do not pile up here from one save to the
  // next.
  SYCO_BinTagFile* myReplayFile;
  // The game clock at Start. Save subtracts it to get TotalTime: started at 12.5 and saved at 72.5
  // gives 60.
  float myStartTime;
  // Set at the very end of Start, so it stays false when a step on the way has failed.
  bool myStartedFlag;
  // Comes from the constructor; CreateForPlayer passes its multiplayer flag here.
  bool myEnabledFlag;
  // Changed by Save after a finished write and by nothing else in the class.
  KC_String myLastReplayName;
};
