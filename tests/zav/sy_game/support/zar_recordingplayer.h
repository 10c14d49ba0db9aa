// A player for the server tests: it records each event it receives by name
// (into its own list and a log shared by all players of a test, so that the
// order across slots can be checked) and answers false to the events it is
// told to fail.
#pragma once

#include "syco_testplayer.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class ZAR_RecordingPlayer : public SYCO_TestPlayer
{
public:
  typedef std::vector<std::pair<int, std::string>> SharedLog;

  ZAR_RecordingPlayer(SYCO_MissionInfo* aMission, uint8_t aSlot, const ZAVO_Teams* someTeams, SharedLog* aLog)
    : SYCO_TestPlayer(aMission, aSlot, someTeams), myLog(aLog)
  {
  }

  int Count(const std::string& anEvent) const;

  std::vector<std::string> myEvents;
  std::set<std::string> myFailing;
  SharedLog* myLog;

#define ZAR_RECORDED_EVENT(aName) \
  bool aName() override { return Record(#aName); }
#define ZAR_RECORDED_EVENT_WITH(aName, ...) \
  bool aName(__VA_ARGS__) override { return Record(#aName); }
  ZAR_RECORDED_EVENT(RefreshRoleUnitTypes)
  ZAR_RECORDED_EVENT(RemoveAllSpawners)
  ZAR_RECORDED_EVENT_WITH(PlayerError, const char*)
  ZAR_RECORDED_EVENT_WITH(ShowSystemMessage, int, int, bool, const wchar_t*)
  ZAR_RECORDED_EVENT_WITH(UpdateTickSpeed, int)
  ZAR_RECORDED_EVENT_WITH(UpdateBalanceFactor, float)
  ZAR_RECORDED_EVENT_WITH(ClearOrderQueue, uint16_t)
  ZAR_RECORDED_EVENT_WITH(MoverQueued, uint16_t, const KC_Vector3f&, float, float)
  ZAR_RECORDED_EVENT_WITH(ShooterQueuedAttack, uint16_t, const KC_Vector3f&)
  ZAR_RECORDED_EVENT_WITH(MoverCantMove, uint16_t, const KC_Vector3f&, float)
  ZAR_RECORDED_EVENT_WITH(ShooterIsAttacking_Unit, uint16_t)
  ZAR_RECORDED_EVENT_WITH(ShooterIsAttacking_Pos, uint16_t)
  ZAR_RECORDED_EVENT_WITH(ShooterCantAttack_Unit, uint16_t)
  ZAR_RECORDED_EVENT_WITH(ContainerCantUnload, uint16_t, int)
  ZAR_RECORDED_EVENT_WITH(ResidentWillEnterBuilding, uint16_t)
  ZAR_RECORDED_EVENT_WITH(ResidentCantEnterBuilding, uint16_t)
  ZAR_RECORDED_EVENT_WITH(SupportThingReady, int)
  bool SetSupportThingTimer(int aWeaponId, float aTime) override;
  bool RepairerWillRepair(uint16_t aUnitId, int aTargetId) override;
  bool RepairerCantRepair(uint16_t aUnitId, int aTargetId) override;
  ZAR_RECORDED_EVENT(SpawnerCantSetPayload)
  ZAR_RECORDED_EVENT_WITH(SupportThingMarkerStopped, int)
  ZAR_RECORDED_EVENT_WITH(ContainerWillLoad, uint16_t, int, const KC_Vector3f&)
  ZAR_RECORDED_EVENT_WITH(SpecialAbilityStartProcessing, uint16_t, int, float)
#undef ZAR_RECORDED_EVENT_WITH
#undef ZAR_RECORDED_EVENT

  // Fails (without recording) when "AddCurrentAP" is failing.
  bool AddCurrentAP(int aCount) override;
  void EnableSpawner(int aValue) override;

  // The events with values record them too, as "Name value value ...".
  bool CreateUnitRelation(int aKind, uint16_t aFirst, uint16_t aSecond) override;
  bool DestroyUnitRelations(int aKind, int aFirst, int aSecond) override;
  bool DestroyUnitRelations_Unit(uint16_t aUnit) override;
  bool SetState_Unit(uint16_t aUnit, uint32_t aState, float aValue) override;
  bool MoverHalted(uint16_t aUnit) override;
  bool UnitStopped(uint16_t aUnit) override;
  bool UnitCreate(const SYCO_UnitCreation& aCreation) override;
  bool UnitRemove(uint16_t aUnit, int aValue) override;
  bool UnitDestroy(const SYCO_UnitDestruction& aDestruction) override;
  bool UnitSetOwner(uint16_t aUnit, const SYCO_PlayerInfo* anOwner) override;
  bool UnitSetTeam(uint16_t aUnit, int aTeam) override;
  bool UnitSetFireBehaviour(uint16_t aUnit, int aBehaviour) override;
  bool UnitSetMaxSpeedModifier(uint16_t aUnit, float aModifier) override;
  bool SetWeatherEffect(const char* aName) override;
  bool SwitchShooter(uint16_t aUnit, int anIndex) override;
  bool PlayerLeavesGame(uint8_t aSlot, float aRemovalTime) override;
  // "unit ability".
  bool EnableSpecialAbility(uint16_t aUnit, int anAbility) override;
  bool ResetSpecialAbility(uint16_t aUnit, int anAbility) override;
  bool SpecialAbilityPending(uint16_t aUnit, int anAbility) override;
  // "position role total capturing fortification transportation repair
  // bridge damage tacticalaid role0 role1 role2 role3".
  bool SetScoreAtGameEnd(const SYCO_GameEndScore& aScore) override;
  void SetCoreSystemState(int aSystem, int aState) override;
  bool SetKRBState(int aFirst, int aSecond) override;
  // "name x y z first second third fourth fifth".
  bool ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                       float aThird, float aFourth, float aFifth) override;
  bool SetAllUnitsDisabled(bool aFlag) override;
  // "id shape team".
  bool AddLOSArea(const SYCO_LOSArea& anArea) override;
  bool RemoveLOSArea(int anArea, float aTimeLeft) override;
  bool UnitHealth(uint16_t aUnit, int aHealth, int anArgument) override;
  bool BlinkUnit(int aUnit, int anOn, float aDuration, float anInterval) override;
  bool SetExperienceLevel(uint16_t aUnit, int aLevel) override;
  bool ResupplyCanceled(uint8_t aSlot, uint16_t aSquad, int aTeam) override;
  bool DeployableDamaged(uint32_t anObject, int aState, int aFlag) override;
  // "name value".
  bool AddScriptEvent(const char* aScriptEventName, int aValue) override;
  // "unit shooter ammunition-hash" (the hash unsigned).
  bool SetShooterAmmoType(int aFirst, int aSecond, int aThird) override;
  bool SetGameModeData_Int(int anIndex, int aValue) override;
  bool TeamWins(int aTeam, int aReason) override;
  // "user hit aid level".
  bool SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel) override;
  bool AddDeploymentZone(const char* aZoneName) override;
  bool RemoveDeploymentZone(const char* aZoneName) override;
  bool AddDeploymentZoneToTeam(const char* aZoneName, int aTeam) override;
  bool RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam) override;
  bool CreateBuildingRelation(int aKind, uint16_t aUnit, uint32_t aBuilding) override;
  bool DestroyBuildingRelations(int aKind, int aUnit, uint32_t aBuilding) override;
  bool DestroyBuildingRelations_Unit(uint16_t aUnit) override;
  // "slot team payload x y z time flag".
  bool SpawnerDeployed(int aSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime,
                       int aFlag) override;
  bool BridgeLayerWillRemoveBridge(int aValue) override;
  // "unit": laying starts, a lay or removal refused, a bridge seen laid.
  bool BridgeLayerWillLayBridge(uint16_t aUnitId) override;
  bool Unnamed127(uint16_t aUnitId) override;
  bool Unnamed130(uint16_t aUnitId) override;
  bool BridgeLayerIsBridge(uint16_t aUnitId) override;
  // "pathtype corners".
  bool WantsNavMeshUpdates() const override { return myWantsNavMeshUpdatesFlag; }
  bool NavMeshCut(const ZAVO_Hull& aHull, int aPathType) override;
  bool NavMeshAdd(const ZAVO_Hull& aHull, int aPathType) override;
  bool myWantsNavMeshUpdatesFlag = false;
  // "id start.x start.y start.z velocity.x velocity.y velocity.z shooter unit".
  bool ProjectileStraightCreate(uint32_t anId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                int aShooterIndex, uint16_t aUnit) override;
  bool ProjectileBallisticCreate(uint32_t anId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                 int aShooterIndex, uint16_t aUnit) override;
  // "id start velocity shooter track target-unit unit".
  bool ProjectileHomingUnitCreate(uint32_t anId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                  int aShooterIndex, float aTrack, uint16_t aTarget, uint16_t aUnit) override;
  // "id start velocity shooter track target.x target.y target.z unit".
  bool ProjectileHomingTargetCreate(uint32_t anId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                    int aShooterIndex, float aTrack, const KC_Vector3f& aTarget,
                                    uint16_t aUnit) override;
  // "unit shooter value".
  bool SetShooterNumRounds(int aUnit, int aShooterIndex, int aRounds) override;

  // Vectors are written as their three components.
  // "file x y z time dx dy dz sound spline id".
  bool CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                    const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile,
                                    int anId) override;
  bool AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam,
                       bool aCapturable) override;
  bool AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam) override;
  bool SetCommandPointOwner(int aName, int aTeam) override;
  bool SetPerimeterPointOwner(int aName, int aTeam) override;
  bool SetCommandPointActive(int aName, bool anActive) override;
  bool AddCNMH_Zone(int aName, int aZone, int aLevel) override;
  bool StartCNMH_Timer(int aZone, int aDrop) override;
  bool StartCNMH_Arrival(int aZone, int aDrop) override;
  bool UpdateCNMH_BuildPercentage(int aZone, float aPercentage, bool aContributing) override;
  bool BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag) override;
  bool BuildingSetSlotState(uint32_t aBuilding, int aSlot, bool aWillOccupy, uint16_t aUnit) override;
  bool PropDamaged(uint32_t aName, int aState, bool aDeathEffect) override;
  // "name owner type x y z heading health", the owner as its team (-1 for none).
  bool DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aType, const KC_Vector3f& aPosition,
                        float aHeading, int aHealth) override;
  bool MoverIsMoving(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, int anAdvance) override;
  bool SupportThingMarker(int anEvent, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel,
                          const KC_Vector3f& aDirection, float aTime) override;
  bool CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam) override;
  // Chat: "sender-slot message team" (the sender 255 for none, the
  // message as UTF-8).
  bool PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChat) override;
  bool DeleteGenericModel(int anId) override;
  // "hash message unit x y z blink".
  bool ShowMessageBox(uint32_t aHash, int aMsgId, int aUnitId, const KC_Vector3f& aPosition, bool aBlink) override;
  bool HideMessageBox(float aFadeTime) override;
  bool PurgeMessageBoxQueue() override;
  bool CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget) override;
  // "path type duration fov offset direction".
  bool CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView,
                            const KC_Vector3f& anOffset, const KC_Vector3f& aDirection) override;
  // "hash count noposition unit x y z state secondary".
  bool SetObjective(uint32_t aHash, int aCount, bool aNoPosition, int aUnit, const KC_Vector3f& aPosition, int aState,
                    bool aSecondary) override;
  // "hash newhash count noposition unit x y z secondary".
  bool UpdateObjective(uint32_t aHash, uint32_t aNewHash, int aCount, bool aNoPosition, int aUnit,
                       const KC_Vector3f& aPosition, bool aSecondary) override;
  // Answers myNextMarker (then counts it up), -1 when failing.
  int AddSubObjectiveMarker(uint32_t aHash, int aUnit, const KC_Vector3f& aPosition) override;
  int myNextMarker = 0;
  bool RemoveSubObjectiveMarker(uint32_t aHash, int anId, bool aUnitPosition) override;
  // "timer text time".
  bool ShowTimer(int aTimer, const char* aText, float aTime) override;
  void FadeInGame(float aTime) override;
  // "widget status"; "widget time colour" (the colour in hex).
  bool SetWidgetStatus(const char* aWidget, int aStatus) override;
  bool FlashWidget(const char* aWidget, float aTime, uint32_t aColour) override;
  // The command text; the output stays empty.
  bool RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize) override;
  // The aid's id, unsigned.
  bool AddSupportThing(int aWeaponId) override;
  bool RemoveSupportThing(int aWeaponId) override;
  bool RemoveAllSupportThings() override;

  // The values of each recorded event with values, in order.
  std::vector<std::string> myValues;
  // Those of one event, without its name.
  std::vector<std::string> ValuesOf(const std::string& anEvent) const;

private:
  bool Record(const char* aName);
  bool RecordValues(const char* aName, const std::string& someValues);
};
