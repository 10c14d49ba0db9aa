// The running client: one per client, made once the mission's map is loaded
// and kept until the client leaves the match. It takes the match's events
// through its player interface, loads the mission's client world in Init and
// steps everything the client shows once a frame in Update. Every client
// object finds it through ZAVP_Root::ourPlayer.
//
// The layers the client world stands on that this build does not have yet
// (the replay recorder, the client script, the game mode, the HUD controller,
// the selection, the 3D world set-up) are reached through ourHooks; a null
// hook is a layer that is not there.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_iplayer.h"
#include "syco_persistent.h"
#include "syp_buildingcontainer.h"
#include "syp_buildingrelation.h"
#include "syp_effectcontainer.h"
#include "syp_squadcontainer.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"

#include <cstdint>

class KG_Manager;
class SYCO_ControllerOptions;
class SYCO_GameOptions;
class SYCO_UnitType;
class SYCO_UnitTypeSet;
class SYP_CameraManager;
class SYP_Cursor;
class SYP_Physics;
class ZAVO_BuildingTypeSet;
class Zek;

class SYP_Player;
SYCO_DECLARE_PERSISTENT(SYP_Player)

class SYP_Player : public SYCO_IPlayer, public SYCO_Persistent<SYP_Player>
{
public:
  enum
  {
    MAX_PLAYERS = 16,
    EXIT_NONE = 0,
    EXIT_LEAVE_MATCH = 1,
    EXIT_QUIT_APP = 3,
  };

  // What the player asks of the layers above and beside it.
  struct Hooks
  {
    // The replay recorder, made first of all (false: Init fails); and its end.
    bool (*myCreateDemoRecorder)(SYP_Player& aPlayer, bool aMultiplayerFlag);
    void (*myDeleteDemoRecorder)(SYP_Player& aPlayer);
    // The 3D world of the mission with its environment, trees and grass, and
    // the precached drop-ship models; null: there is no 3D front end.
    bool (*myCreateVisualWorld)(SYP_Player& aPlayer);
    // The unit selection from the tangible-UI data; the HUD controller.
    bool (*myCreateUnitSelection)(SYP_Player& aPlayer, const Zek* aTangibleUI);
    bool (*myCreateUIHandler)(SYP_Player& aPlayer, const Zek* aTangibleUI);
    // The client script's "OnUpdate" (false: the frame fails).
    bool (*myScriptUpdate)();
    // The game mode's frame step (false ends the frame) and whether it
    // reports the end of the match.
    bool (*myGameModeUpdate)();
    bool (*myGameModeEnded)();
    // The HUD controller: its input step, whether it lets the cameras take
    // input now, and its update (false: the frame fails).
    void (*myHudInput)();
    bool (*myHudAllowsCameraInput)();
    bool (*myHudUpdate)();
    // The debug keys (only with "dev"; false: the frame fails).
    bool (*myTempInput)(SYP_Player& aPlayer);
    // A screen message (type, seconds shown) and a message to the common
    // message queue (kind).
    void (*myPostScreenMessage)(const char* aText, int aType, float aSeconds);
    void (*myPostCommonMessage)(const char* aText, int aKind);
    // The replay recorder's copy of one event: its name and its arguments as
    // text ("UnitDestroy 5 512"); called only while a recorder exists.
    void (*myRecordEvent)(SYP_Player& aPlayer, const char* anEvent);
    // The HQ voice telling that one of the local player's units was lost.
    void (*myPlayUnitLostVoice)(SYP_Player& aPlayer);
    // The unit's "cannot" voice (its type's generic error line).
    void (*myPlayUnitErrorVoice)(SYP_Unit& aUnit);
    // The in-world text of a health change; set while the debug menu's
    // damage-number channel is on. Its answer is the event's.
    bool (*myShowHealthNumber)(const char* aText, const KC_Vector3f& aPosition, uint32_t aColour);
  };
  static Hooks ourHooks;
  // The loading screen's progress (percent); skipped when unset.
  static void (*ourProgressHook)(float aPercent);

  // The player for the local slot, initialised, or null (a failed Init
  // deletes it). The process-wide map must exist.
  static SYP_Player* Create(uint8_t aSlot, SYCO_UnitTypeSet* someUnitTypes, const Zek* aSoundTrackSetup,
                            KG_Manager* aGuiManager, SYP_Cursor* aCursor, void* aUIHandlerValue,
                            const Zek* someClientTexts, void* aDebugTool, bool aCreatorFlag,
                            SYCO_ControllerOptions* someControllerOptions, SYCO_GameOptions* someGameOptions,
                            const Zek* aPlayerData, const Zek* someEffectsData, const void* someDeployableTypes,
                            bool aHostFlag, bool aMultiplayerFlag, ZAVO_BuildingTypeSet* someBuildingTypes,
                            bool aReplayFlag);

  // Loads nothing.
  SYP_Player(uint8_t aSlot, SYCO_UnitTypeSet* someUnitTypes, KG_Manager* aGuiManager, SYP_Cursor* aCursor,
             void* aUIHandlerValue, const Zek* someClientTexts, void* aDebugTool, bool aCreatorFlag,
             SYCO_ControllerOptions* someControllerOptions, SYCO_GameOptions* someGameOptions,
             const char* aDefaultGuiSkinTexture, ZAVO_BuildingTypeSet* someBuildingTypes, bool aReplayFlag);
  ~SYP_Player() override;
  SYP_Player(const SYP_Player&) = delete;
  SYP_Player& operator=(const SYP_Player&) = delete;

  bool Init(const Zek* aPlayerData, const Zek* someEffectsData, bool aHostFlag, bool anIsMultiplayer);
  // Once a frame: 0 keep running, 1 failed, else the exit code (1 leave the
  // match, 3 quit the application).
  int Update(bool aHandleInputFlag);
  void PreRender();
  void ExitApp();

  bool IsMultiplayer() const { return myIsMultiplayerFlag; }
  bool GetCreatorFlag() const { return myCreatorFlag; }
  bool IsDev() const { return myDevFlag; }
  int GetExitFlag() const { return myExitFlag; }
  void SetExitFlag(int aFlag) { myExitFlag = aFlag; }
  bool IsPaused() const { return myPausedFlag; }
  void SetPaused(bool aFlag) { myPausedFlag = aFlag; }
  void SetInputEnabled(bool aFlag) { myInputEnabledFlag = aFlag; }
  void SetHideWorld(bool aFlag) { myHideWorldFlag = aFlag; }
  bool IsSpawnerEnabled() const { return mySpawnerEnabledFlag; }
  bool IsSpawnerAvailable() const { return mySpawnerAvailableFlag; }
  float GetElapsedTimeOnMap() const { return myElapsedTimeOnMap; }
  // The connection to the host is lost from now (a time of -1 clears it).
  void SetConnectionLost(float aTime);
  void SetPendingLeaveTime(float aTime) { myPendingLeaveTime = aTime; }
  bool IsGameEndHandled() const { return myGameEndHandledFlag; }
  const KC_Vector3f& GetLastEventPosition() const { return myLastEventPosition; }
  void SetDebugDraw(bool aFlag) { myDebugDrawFlag = aFlag; }

  SYP_Physics* GetPhysics() const { return myPhysics; }
  SYP_CameraManager* GetCamera() const { return myCamera; }
  SYP_Cursor* GetCursor() const { return myCursor; }
  SYP_UnitContainer& GetUnits() { return myUnits; }
  SYP_EffectContainer& GetEffects() { return myEffects; }
  SYP_BuildingContainer& GetBuildingContainer() { return myBuildingContainer; }
  SYP_SquadContainer& GetSquads() { return mySquads; }
  SYP_UnitRelation& GetUnitRelations() { return myUnitRelations; }
  SYP_BuildingRelation& GetBuildingRelations() { return myBuildingRelations; }
  SYCO_UnitTypeSet* GetUnitTypes() const { return myUnitTypes; }
  const Zek* GetPlayerData() const { return myPlayerData; }
  const Zek* GetClientTexts() const { return myClientTexts; }
  const char* GetLandscapeSuffix() const { return myLandscapeSuffix.c_str(); }
  int GetCargoSpace(int anIndex) const { return anIndex >= 0 && anIndex < 3 ? myCargoSpace[anIndex] : 0; }
  float GetDropShipTotalDelay() const { return myDropShipTotalDelay; }

  // Starts the client physics (false: none could be made).
  bool StartPhysics();

  // ---- The match events, in the interface's order (syp_player_events.cpp) ----
  bool PlayerJoinedTeam() override;
  bool SpectatorJoinedTeam() override;
  bool SendMatchReadyCheck() override;
  bool MatchStarting() override;
  bool Unnamed9() override;
  bool MakeVote() override;
  bool VoteEnded() override;
  bool Vote() override;
  bool EnableSpecialAbility(uint16_t aUnitId, int anAbilityId) override;
  bool ResetSpecialAbility(uint16_t aUnitId, int anAbilityId) override;
  bool SpecialAbilityStartProcessing() override;
  bool SpecialAbilityPending(uint16_t aUnitId, int anAbilityId) override;
  bool PlayerError(const char* aText) override;
  bool UpdateLOS(const int* someVisibleIds, int aCount) override;
  bool PlayerEntersGame() override;
  bool PlayerLeavesGame(uint8_t aSlot, float aRemovalTime) override;
  bool PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChatFlag) override;
  bool PlayerReceiveChatPrivate() override;
  bool RequestStartingUnits() override;
  bool BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval) override;
  bool AddLOSArea(const SYCO_LOSArea& anArea) override;
  bool RemoveLOSArea(int anAreaId, float aTimeLeft) override;
  bool ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) override;
  bool ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) override;
  bool ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, uint16_t aTargetId, uint16_t aUnitId) override;
  bool ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, const KC_Vector3f& aTarget, uint16_t aUnitId) override;
  bool ProjectileStraightSupportCreate() override;
  bool ProjectileBallisticSupportCreate() override;
  bool ProjectileHomingSupportCreate_Position() override;
  bool ProjectileHomingSupportCreate_Unit() override;
  bool DestroyAllProjectiles() override;
  bool CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive, const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile, int anId) override;
  bool DeleteGenericModel(int anId) override;
  bool AntiProjectile() override;
  bool AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam, bool aCapturableFlag) override;
  bool AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam) override;
  bool SetCommandPointCapturable(int aName, bool aCapturableFlag) override;
  bool SetCommandPointOwner(int aName, int aTeam) override;
  bool SetPerimeterPointOwner(int aName, int aTeam) override;
  bool SetCommandPointActive(int aName, bool anActiveFlag) override;
  bool SetRoundInfo() override;
  bool AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel) override;
  bool StartCNMH_Timer(int aZoneIndex, int aDropIndex) override;
  bool StartCNMH_Arrival(int aZoneIndex, int aDropIndex) override;
  bool StartCNMH_Delivery() override;
  bool AbortCNMH() override;
  bool UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag) override;
  bool AddOffensiveFortificationPoint() override;
  bool OffensiveFortificationSetOwner() override;
  bool Unnamed60() override;
  bool PlayerSetRole(int aSlot, int aRole) override;
  bool BuildingCreate() override;
  bool BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag) override;
  bool BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId) override;
  bool PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag) override;
  bool RepairablePropDamaged(uint32_t aPropId, int aState) override;
  bool DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName, const KC_Vector3f& aPosition, float aHeading, int aHealth) override;
  bool DeployableDamaged(uint32_t anObjectId, int aState, int aFlag) override;
  bool SpawnExplosion() override;
  bool SpawnExplosionWithCrater() override;
  bool UnitCreate(const SYCO_UnitCreation& aCreation) override;
  bool UnitRemove(uint16_t aUnitId, int aRemoveValue) override;
  bool UnitDestroy(const SYCO_UnitDestruction& aDestruction) override;
  bool Unnamed76() override;
  bool UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount, const uint8_t* someFiringFlags) override;
  bool UnitHealth(uint16_t aUnitId, int aHealth, int anArgument) override;
  bool UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner) override;
  bool UnitSetTeam(uint16_t aUnitId, int aTeam) override;
  bool Unnamed81() override;
  bool SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue) override;
  bool BroadcastLongMove() override;
  bool SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel) override;
  bool SetDirectControlMode() override;
  bool Unnamed88() override;
  bool Unnamed89() override;
  bool Unnamed90() override;
  bool Unnamed91() override;
  bool Unnamed92() override;
  bool ClearOrderQueue() override;
  bool MoverIsMoving(uint16_t aMoverId, const KC_Vector3f& aPosition, float aHeading, int anAdvanceFlag) override;
  bool MoverCantMove(uint16_t aUnitId) override;
  bool MoverIsFollowing(uint16_t aUnitId) override;
  bool MoverCantFollow(uint16_t aUnitId) override;
  bool MoverHalted(uint16_t aUnitId) override;
  bool UnitStopped(uint16_t aUnitId) override;
  bool UnitCantStop(uint16_t aUnitId) override;
  bool MoverQueued() override;
  bool ShooterIsAttacking_UnitList(uint16_t aUnitId) override;
  bool ShooterIsAttacking_Unit(uint16_t aUnitId) override;
  bool ShooterIsAttacking_Pos(uint16_t aUnitId) override;
  bool ShooterCantAttack_UnitList(uint16_t aUnitId) override;
  bool ShooterCantAttack_Unit(uint16_t aUnitId) override;
  bool ShooterCantAttack_Pos(uint16_t aUnitId) override;
  bool ShooterAcquiredTarget() override;
  bool SwitchShooter(uint16_t aUnitId, int aShooterIndex) override;
  bool ShooterQueuedAttack() override;
  bool SpawnerSetPayload() override;
  bool SpawnerCantSetPayload() override;
  bool ContainerWillLoad(uint16_t aContainerId, int aSquadId) override;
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
  bool BridgeLayerIsBridge() override;
  bool UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour) override;
  bool UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier) override;
  bool Unnamed133() override;
  bool SupportThingUsed(int aWeaponId) override;
  bool SupportThingReady(int aWeaponId) override;
  bool SupportThingNotUsed(int aWeaponId) override;
  bool Unnamed137(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ) override;
  bool SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, float anElapsed) override;
  bool SupportThingFeedback() override;
  bool SupportThingMarker(int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel, const KC_Vector3f& aDirection, float aTime) override;
  bool SupportThingMarkerStopped() override;
  bool Unnamed142() override;
  bool ResupplyBegin() override;
  bool Unnamed145() override;
  bool ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam) override;
  bool ResupplyFinished() override;
  bool MapSignal() override;
  bool SetWeatherEffect(const char* aWeatherName) override;
  bool SetKRBState(int aFirst, int aSecond) override;
  bool ShowMinimapIcon(int anIcon, const char* aText, float aFirst, float aSecond, float aThird, float aFourth, float aFifth) override;
  bool SetAllUnitsDisabled(bool aDisableFlag) override;
  bool RefreshRoleUnitTypes() override;
  bool ShowSystemMessage() override;
  bool ShowMessageBox(uint32_t aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos, bool aBlinkFlag) override;
  bool HideMessageBox(float aFadeTime) override;
  bool PurgeMessageBoxQueue() override;
  bool ShowPlayerGiveTANotification() override;
  bool Unnamed155() override;
  bool Unnamed156() override;
  bool Unnamed157() override;
  bool Unnamed158() override;
  bool Unnamed161() override;
  bool UpdateBalanceFactor(float aFactor) override;
  bool UpdateTickSpeed() override;
  bool AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName) override;
  bool CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam) override;
  bool TeamWins(int aTeam, int aReason) override;
  bool SetScore() override;
  bool SetScoreAtGameEnd(const SYCO_GameEndScore& aScore) override;
  bool SetExperienceLevel(uint16_t aUnitId, int aLevel) override;
  bool SpawnerAvailable(bool anAvailableFlag) override;
  bool SpawnerDeployed(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime, int aFlag) override;
  bool SpawnerSetPosition() override;
  bool RemoveAllSpawners() override;
  bool SpawnerSpawning() override;
  bool SpawnerSpawningDone() override;
  bool SetGameModeData_Int(int anIndex, int aValue) override;
  bool SetGameModeData_Float() override;
  bool SetUnitPrisoner() override;
  bool StartGameLogic() override;
  bool StartGameTime() override;
  bool Unnamed181() override;
  bool Unnamed182() override;
  bool Unnamed183() override;
  bool Unnamed184() override;
  bool SetPauseState() override;
  const char* Unnamed186() override;
  bool CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit) override;
  bool DestroyUnitRelations_Unit(uint16_t aUnitId) override;
  bool DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit) override;
  bool CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId) override;
  bool DestroyBuildingRelations_Unit(uint16_t aUnitId) override;
  bool DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId) override;
  bool HostShuttingDown() override;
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
  bool SpeedTreeStateChange() override;
  bool NukeGroundEffectBeforeJoin() override;
  bool Unnamed216() override;
  bool Unnamed217() override;
  bool CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget) override;
  bool CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView, const KC_Vector3f& anOffset, const KC_Vector3f& aDirection) override;
  bool SetObjective(uint32_t anObjectiveHashName, int aTotalObjectiveCount, bool aHasNoPosFlag, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos, int anObjectiveState, bool anObjectiveType) override;
  bool UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, int anObjectiveCounter, bool aHasNoPosFlag, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos, bool anObjectiveType) override;
  int AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos) override;
  bool RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag) override;
  bool ShowTimer(int aTimer, const char* aLocTextIdentifier, float aTime) override;
  bool Unnamed225() override;
  bool Unnamed226() override;
  bool Unnamed227() override;
  bool Unnamed228() override;
  bool Unnamed229() override;
  bool Unnamed230() override;
  bool Unnamed232() override;
  bool Unnamed233() override;
  bool Unnamed234() override;
  bool RemoveAllWarfilters() override;
  bool RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue) override;
  bool RequestAccepted(int anOrderId, int aTeam) override;
  bool SetPlayerLANName() override;
  bool Unnamed245() override;
  bool Unnamed246() override;
  bool Unnamed247() override;
  bool PropagatePCC() override;

private:
  // ---- Players, teams, roles, chat and messages; match flow, reinforcements
  // and objectives (syp_player_matchevents.cpp). Events whose interface slot
  // carries no arguments take them through the overloads here; the slot
  // itself only records that it came. ----
public:
  // What the HUD, the GUIs and the presentation layer are asked by these
  // events (MatchHooks::myRequest), with the value they take.
  enum MatchRequest
  {
    REQUEST_SCREEN,              // the HUD's requested screen := value
    REQUEST_HUD_TEAM,            // the HUD remembers the team (value)
    REQUEST_TEAM_CHOSEN,         // the HUD's team-chosen flag
    REQUEST_ROLE_CHOSEN,         // the HUD's role-chosen flag
    REQUEST_VIEW_MODES,          // both view modes of the combat GUI := value
    REQUEST_TACTICAL_AID_MENU,   // the tactical-aid menu rebuilds
    REQUEST_TACTICAL_AID_TEXTS,  // an active "TacticalAids" GUI re-reads its texts
    REQUEST_TA_POINTS,           // the open tactical-aid point display refreshes
    REQUEST_REINFORCEMENT_MENU,  // the reinforcement menu refreshes (value 1: rebuilds for the role)
    REQUEST_REINFORCEMENT_DISPLAY, // the combat GUI refreshes its reinforcement display
    REQUEST_ROLE_WIDGET,         // the combat GUI refreshes its role widget
    REQUEST_COMMAND_POINT_COLOURS, // the command points refresh their owner colours
    REQUEST_CLOSE_SELECT_TEAM,   // an active "SelectTeam" GUI closes
    REQUEST_OPEN_SELECT_ROLE,    // the role selection opens with the role (value)
    REQUEST_CLOSE_SELECT_ROLE,   // an active "SelectRole" GUI closes
    REQUEST_LEAD_CHECK_BOX,      // the role selection's check box: value bit 0 checked, bit 1 enabled
    REQUEST_COMBAT_SHOW,         // the combat GUI's show flag
    REQUEST_CLOSE_MEGA_MAP,      // the mega map closes
    REQUEST_COMBAT_READY,        // the combat GUI's ready flag := value
    REQUEST_READY_CHECK,         // the HUD's ready-check flag := value
    REQUEST_MATCH_MODE,          // the HUD's match-mode flag
    REQUEST_MATCH_TIMER,         // "MatchMode_Timer" counts from the time
    REQUEST_DROP_COUNTDOWN,      // the combat GUI's drop countdown: value 0 with the total delay, 1 with the lead time
    REQUEST_MINIMAP_FLASH,       // the mini map flashes its two widgets
    REQUEST_TIP,                 // the first-time tip (value)
    REQUEST_LEAVE_DIRECT_FIRE,   // the in-world UI leaves direct-fire mode
    REQUEST_PAUSE_SCREEN,        // the HUD shows (1) or hides (0) its pause screen
    REQUEST_SCREEN_STATE,        // the HUD switches to the screen state (value) and updates
    REQUEST_END_MUSIC,           // the music switches to the end-of-match music
    REQUEST_DOMINATION_BAR,      // the HUD shows (1) or hides (0) its domination bar
    REQUEST_DEACTIVATE_GUIS,     // every GUI is deactivated
    REQUEST_REINFORCEMENTS_GUI,  // "Reinforcements_Menu" is activated (1) or deactivated (0)
    REQUEST_NEW_ARRIVALS,        // the selection's new arrivals are replaced (value: squads, time unused)
  };
  // The voices of the general feedback these events play.
  enum MatchVoice
  {
    VOICE_SPAWNER_READY,
    VOICE_SPAWNER_DEPLOYING,
    VOICE_SPAWNER_SPAWNING,
  };
  // One incoming-drop effect: a unit type's own drop or the drop ship.
  struct DropEffect
  {
    int myPlayerSlot;
    const char* myModel;
    KC_Vector3f myPosition;
    float myTime;
    KC_Vector3f myDirection;
    const char* mySound;
    const char* mySpline;
    float myLeadTime;
    bool myShipFlag;
  };
  // The record a player enters the game with.
  struct EnteringPlayer
  {
    int myTeam;
    const KC_LocChar* myName;
    uint8_t myReadyFlag;
    uint8_t myType;
    int myRole;
    uint8_t myAdminFlag;
  };
  struct PresetTeam
  {
    uint32_t myProfileId;
    int myTeam;
  };
  struct MatchHooks
  {
    void (*myRequest)(int aRequest, int aValue, float aTime);
    // A line for the game-chat list.
    void (*myAddChatLine)(const char* aText);
    // The vote handler (null: the vote events answer false).
    bool (*myMakeVote)(uint8_t aSlot, int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText);
    bool (*myEndVote)(int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText, bool aResultFlag);
    bool (*myCountVote)(uint8_t aSlot, bool aYesFlag);
    // The system-message GUI's popup and the player's client messages.
    void (*myShowSystemPopup)(const char* aText, int anError);
    void (*myPostClientMessage)(const char* aText, bool anAppendFlag);
    // The message-box GUI.
    bool (*myShowMessageBox)(const Zek* aBox, int aMsgId, int aUnitId, const KC_Vector3f& aPosition, bool aBlinkFlag);
    void (*myHideMessageBox)(float aFadeTime);
    void (*myPurgeMessageBoxQueue)();
    // The client script module (null: there is none).
    bool (*myRunScriptCommand)(const char* aCommand, char* anOutput, int anOutputSize);
    // The administrator console commands, on or off.
    void (*mySetAdminCommands)(bool anOnFlag);
    // The combat GUI (null: there is none).
    bool (*mySetCoreSystemState)(int aSystem, int aState);
    bool (*mySetWidgetStatus)(const char* aName, int aStatus);
    void (*myGameEndScore)(const SYCO_GameEndScore& aScore);
    // The deployment zones: rebuilt for a team index; a zone added (0),
    // removed (1), added to (2) or removed from (3) a team index: false when
    // the zone is not there.
    bool (*myRebuildDeploymentZones)(int aTeamIndex);
    bool (*myDeploymentZone)(int anOperation, const char* aName, int aTeamIndex);
    // The effect container's drop-zone markers and incoming drops (slot 255:
    // every slot).
    void (*myPlaceDropZoneMarker)(uint8_t aSlot, const char* aModel);
    void (*myRemoveDropZoneMarker)(uint8_t aSlot);
    void (*myRemoveIncomingDrops)(uint8_t aSlot);
    void (*myAddDropEffect)(const DropEffect& anEffect);
    // A free landing spot for a unit type near the point (false: none).
    bool (*myFindFreeDropPosition)(const SYCO_UnitType& aType, KC_Vector3f& aPoint,
                                   const KC_GrowingArray<KC_Vector3f>& someUsedPoints);
    void (*myPlayVoice)(int aVoice);
    void (*myFriendlyFireWarning)();
    // Data texts: a support weapon's member by the weapon's index (null:
    // no such weapon), a role's name and its drop-zone marker model.
    const char* (*mySupportWeaponText)(int aWeaponIndex, const char* aMember);
    const char* (*myRoleName)(int aRoleId);
    const char* (*myRoleMarkerModel)(int aRoleId);
    // The mission's localised text of an identifier (null or empty: none).
    const char* (*myLocalisedText)(const char* anIdentifier);
    // The game mode (null: there is none).
    bool (*myGameModeData)(int aType, int anInt, float aFloat, bool aFloatFlag);
    bool (*myGameModeStart)(bool aClockFlag);
    void (*myGameModeRounds)(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount);
    bool (*myRequestStartingUnits)(SYP_Player& aPlayer);
    // The game's faded start of the match (the combat GUI shows at once).
    bool (*myFadedStart)();
    // Objectives, their timer and the game-events list.
    bool (*mySetObjective)(uint32_t aHash, int aCount, bool aNoPosFlag, int aUnitId, const KC_Vector3f& aPosition,
                           int aState, bool aType);
    bool (*myUpdateObjective)(uint32_t aHash, uint32_t aNewHash, int aCounter, bool aNoPosFlag, int aUnitId,
                              const KC_Vector3f& aPosition, bool aType);
    int (*myAddSubObjectiveMarker)(uint32_t aHash, int aUnitId, const KC_Vector3f& aPosition);
    bool (*myRemoveSubObjectiveMarker)(uint32_t aHash, int anId, bool anIsUnitPosFlag);
    bool (*myObjectivePending)();
    void (*myOnObjectiveSet)(uint32_t aHash);
    void (*myPostObjectiveEvent)();
    void (*myReplaceGameEvent)(uint32_t anOldHash, uint32_t aNewHash);
    bool (*myShowTimer)(int aTimer, const char* aText, float aTime);
    bool (*myAddScriptEvent)(const char* aName, int anInstance);
    bool (*myAddRequest)(int aType, int aFromSlot, float anX, float aZ, int aValue);
    bool (*myAcceptRequest)(int anId, int aPlayer);
    // The mini map while it is active (null: not active).
    bool (*myAddMiniMapIcon)(const char* anIcon, float anX, float aZ, float aSize, float anAlpha, float aValue,
                             float aTime, int anId);
    // The 3D layer's pause mode: -1 none, 0 off, 1 on, 2 on and asked to end.
    int (*myPauseMode)();
    // Freezing (true) or thawing (false) the world's projectiles, temporary
    // decals and war-filter areas; the tactical-aid cool-downs move by the time.
    void (*myFreezeWorld)(bool aFreezeFlag);
    void (*myDelayTacticalAids)(float aSeconds);
    void (*mySaveQuickReplay)(const char* aName);
  };
  static MatchHooks ourMatchHooks;
  // The match settings these events follow.
  struct MatchOptions
  {
    bool myRoleSelectionFlag = false;
    bool myPresetTeamsFlag = false;
    // A team lead chooses the team's roles; the game mode's flag keeps the
    // lead's check box locked.
    bool myTeamLeadSelectionFlag = false;
    bool myGameModeLockFlag = false;
  };
  void SetMatchOptions(const MatchOptions& someOptions) { myMatchOptions = someOptions; }
  int GetBotMode() const { return myBotMode; }

  bool PlayerJoinedTeam(uint8_t aSlot, int aTeam, int aNumRemainingChanges);
  bool SpectatorJoinedTeam(uint8_t aSlot, int aTeam, int aSpectatorLos);
  bool PlayerConnected(uint8_t aSlot);
  bool MakeVote(uint8_t aSlot, int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText);
  bool VoteEnded(int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText, bool aResultFlag);
  bool Vote(uint8_t aSlot, bool aYesFlag);
  bool PlayerEntersGame(uint8_t aSlot, const EnteringPlayer& aRecord);
  bool PlayerReceiveChatPrivate(uint8_t aSlot, const wchar_t* aMessage);
  bool PlayerChooseRole(float aTimeToGameStart);
  bool SetTeamLeadSlot(uint8_t aSlot, bool anOnFlag);
  bool AllowJoinTeamScreenWithStayOnTeam(bool aForceFlag);
  bool ShowSystemMessage(int anError, int anArgument, bool aPopupFlag, const wchar_t* aText);
  bool ShowPlayerGiveTANotification(uint8_t aFromSlot, uint8_t aToSlot, int aNumTA);
  // Runs script text of the host in the client script: only in a
  // single-player game on this machine.
  bool RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize);
  void ShutdownImminentWarning(int aNumSeconds) override;
  void SetCoreSystemState(int aSystem, int aState) override;
  bool RefreshRoleGuis();
  bool SetPlayerLANName(uint8_t aSlot, const KC_LocChar* aName);
  bool PropagatePCC(uint32_t anId, uint32_t aSeqNum, uint8_t aType, const char* anUrl);
  bool BotModeChanged(int aNewMode) override;
  bool SetServerAdmin(uint8_t aSlot, bool aYesFlag);
  bool Unnamed254(int aSlot, int aYesFlag) override;
  bool Unnamed62(int aSlot, int anOnFlag) override;
  void SetPresetTeamInfo(const PresetTeam someEntries[MAX_PLAYERS]);
  bool MatchStarting(float anElapsedTime);
  bool SetRoundInfo(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount);
  bool SpawnerSetPayload(int aSpawner);
  bool SpawnerCantSetPayload(int aSpawner);
  bool SetWidgetStatus(const char* aName, int aStatus);
  bool UpdateTickSpeed(int aTickSpeed);
  bool SetScore(uint8_t aSlot, int aScore);
  bool SpawnerDeployed(uint8_t aSlot, int aTeam, const KC_Vector3f& aPosition, const uint32_t* somePayload,
                       int aCount, float aTimeToDeployment, bool aNoDropShipFlag);
  bool SpawnerSetPosition(uint8_t aSlot, const KC_Vector3f& aPosition);
  bool SpawnerSpawningDone(const int* someUnitIds, int aCount);
  bool SetGameModeData_Float(int aType, float aValue);
  bool AddDeploymentZone(const char* aZoneName) override;
  bool RemoveDeploymentZone(const char* aZoneName) override;
  bool AddDeploymentZoneToTeam(const char* aZoneName, int aTeam) override;
  bool RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam) override;
  bool SetPauseState(bool aState);
  const char* GetEnabledStatusText() const;
  int WriteDebugOutput();
  bool AddMiniMapIcon(const char* anIcon, const KC_Vector3f& aPosition, float aSize, float anAlpha, float aValue,
                      float aTime, int anId);
  void EnableSpawner(int anOnFlag) override;
  bool AddScriptEvent(const char* aName, int anInstance) override;
  bool SetTimeFrozen(bool aFlag);
  // The drop-ship data: cargo spaces, the model lists of the two sides, the
  // spline, sound and delays.
  void SetDropShipData(const int someCargoSpaces[3], const char* const* someTeam1Models, int aTeam1Count,
                       const char* const* someTeam2Models, int aTeam2Count, const char* aSpline,
                       const char* aSound, float aDelayBeforeSpawn, float aDelayAfterSpawn);
  void SetPlayerMarkerModel(const char* aModel) { myPlayerMarkerModel = aModel ? aModel : ""; }
  void SetChatPrefixes(const char* aTeamPrefix, const char* anAllPrefix)
  {
    myChatToTeamPrefix = aTeamPrefix ? aTeamPrefix : "";
    myChatToAllPrefix = anAllPrefix ? anAllPrefix : "";
  }
  void SetShowTeamScreenOnce(bool aFlag) { myShowTeamScreenOnceFlag = aFlag; }
  int GetWinningTeam() const { return myWinningTeam; }
  int GetWinType() const { return myWinType; }
  float GetBalanceFactor() const { return myBalanceFactor; }
  int GetTickSpeed() const { return myTickSpeed; }
  int GetLastScore() const { return myLastScore; }
  bool IsReinforcementsIncoming() const { return myReinforcementsIncomingFlag; }
  bool IsTimeFrozen() const { return myTimeFrozenFlag; }
  float GetIncomingDropTime(int aSlot) const;
  int GetNumIncomingDropTypes(int aSlot) const;
  int GetRemainingTeamChanges(int aSlot) const;
  int GetSpectatorLos(int aSlot) const;
  bool IsServerAdmin(int aSlot) const;
  int GetTeamLeadSlot(int aTeamIndex) const;
  const PresetTeam& GetPresetTeam(int aSlot) const { return myPresetTeams[aSlot & (MAX_PLAYERS - 1)]; }

private:
  // The local slot, or -1 without an own record.
  int LocalSlot() const;
  int TeamIndex(int aFaction) const;
  // The slot's record for a slot of a player (below 16); refuses, with a
  // message naming the event, any other slot.
  SYCO_PlayerInfo* SlotRecord(int aSlot, const char* anEvent) const;
  void PostText(const char* aText, int aType);
  void ChatAndScreen(const char* aText, int aType);
  void Ask(int aRequest, int aValue = 0, float aTime = 0.0f);
  // A client text by its dotted path with its placeholders filled in order
  // from someValues (missing values give empty text); the text of the data
  // is never used as a format.
  KC_String ClientText(const char* aPath, const char* const* someValues, int aCount) const;

  int myRemainingTeamChanges[MAX_PLAYERS] = {};
  int mySpectatorLos[MAX_PLAYERS] = {};
  bool myAdminFlags[MAX_PLAYERS] = {};
  int myTeamLeadSlots[2] = {-1, -1};
  PresetTeam myPresetTeams[MAX_PLAYERS] = {};
  bool myShowTeamScreenOnceFlag = false;
  bool myEnabledFlag = true;
  bool myAdminCommandsFlag = false;
  KC_String myDropShipSpline;
  KC_String myDropShipSound;
  KC_String myChatToTeamPrefix;
  KC_String myChatToAllPrefix;
  int myWinningTeam = -1;
  int myWinType = 0;
  float myBalanceFactor = 1.0f;
  int myTickSpeed = 0;
  int myLastScore = 0;
  bool myReinforcementsIncomingFlag = false;
  bool myTimeFrozenFlag = false;
  float myTimeFrozenSince = -1.0f;
  MatchOptions myMatchOptions;
  int myBotMode = 0;
  // ---- end of the match events' block ----

  // A reinforcement drop on its way for one player slot.
  struct IncomingDrop
  {
    float myDropTime = -1.0f;
    KC_GrowingArray<const SYCO_UnitType*> myUnitTypes;
  };

  bool Fail(const char* aText);
  void Record(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  bool GenericUnitFeedback(int aUnitId, bool aPositiveFlag);
  void PlayErrorVoice(int aUnitId);
  bool IsLocal(const SYP_Unit& aUnit) const;
  SYP_Unit* FindUnit(int anId) const;
  static void Progress(float aPercent);
  void RegisterTimeCommands();
  void RegisterInitCommands();
  void ReadDropShipData();
  void ConnectionWatchdog();

  SYP_UnitRelation myUnitRelations;
  SYP_BuildingRelation myBuildingRelations;
  bool myHideWorldFlag = true;
  bool mySpawnerAvailableFlag = false;
  bool mySpawnerEnabledFlag = true;
  SYP_Physics* myPhysics = nullptr;
  SYP_SquadContainer mySquads;
  bool myInputEnabledFlag = true;
  SYCO_UnitTypeSet* myUnitTypes;
  KG_Manager* myGuiManager;
  SYP_Cursor* myCursor;
  const Zek* myClientTexts;
  void* myDebugTool;
  void* myUIHandlerValue;
  SYP_EffectContainer myEffects;
  SYP_UnitContainer myUnits;
  SYP_CameraManager* myCamera = nullptr;
  bool myCreatorFlag;
  SYP_BuildingContainer myBuildingContainer;
  int myExitFlag = EXIT_NONE;
  float myConnectionLostTime = -1.0f;
  float myNextConnectionLostMessageTime = -1.0f;
  bool myPausedFlag = false;
  KC_String myDefaultGuiSkinTexture;
  const Zek* myPlayerData = nullptr;
  bool myIsMultiplayerFlag = true;
  bool myFirstUpdateFlag = true;
  bool myGameEndHandledFlag = false;
  bool myHostFlag = false;
  SYCO_ControllerOptions* myControllerOptions;
  SYCO_GameOptions* myGameOptions;
  IncomingDrop myIncomingDrops[MAX_PLAYERS];
  KC_GrowingArray<KC_String> myTeam1DropShipModels;
  KC_GrowingArray<KC_String> myTeam2DropShipModels;
  KC_String myPlayerMarkerModel;
  KC_String myLandscapeSuffix;
  int myCargoSpace[3] = {0, 0, 0};
  float myDropShipDelayAfterSpawn = 0.0f;
  float myDropShipDelayBeforeSpawn = 0.0f;
  float myDropShipTotalDelay = 0.0f;
  float myFovChangeSpeed = 15.0f;
  float myTimeBetweenUnitFrames = 0.0f;
  bool myIsReplayFlag;
  bool myMoodBlendFlag = false;
  float myElapsedTimeOnMap = 0.0f;
  float myGlobalDestructionMultiplier = 1.0f;
  float myPendingLeaveTime = 0.0f;
  bool myDevFlag = false;
  bool myDemoRecorderFlag = false;
  bool myLosCheatFlag = false;
  bool myDebugDrawFlag = false;
  float myLastUnitLostTime = -1.0e9f;
  KC_Vector3f myLastEventPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  bool myTimeCommandsFlag = false;
  bool myInitCommandsFlag = false;
};
