// The players of the match: the 16 slots and the script player, the scores
// and statistics they earn, the players that left, and the one road by which
// every server event reaches the players. A receiver that answers an event
// with false is marked for removal with a reason naming the event; the event
// still reaches the later slots, and the slot is freed on the next status
// check, so no loop ever sees a slot disappear.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "zar_botplayers.h"
#include "zar_playerobjects.h"
#include "syco_iplayer.h"
#include "zar_player.h"
#include "zavo_statsmanager.h"
#include "zavo_teams.h"

#include <cstdint>

class SYCO_IPlayer;
class SYCO_LOSArea;
class SYCO_PlayerInfo;
class ZAR_Game;
class ZAR_Player;
class ZAR_Unit;
class ZAVG_DeployableList;
class ZAVO_Hull;

#define SY_MAX_NUM_CLIENTS 16

class ZAR_PlayerContainer
{
public:
  enum
  {
    SCRIPT_PLAYER_SLOT = 255,
    MAX_LEFT_NAME_LENGTH = 24,
  };

  struct LeftPlayerRecord
  {
    int myId;
    KC_LocChar myName[MAX_LEFT_NAME_LENGTH + 1];
    uint8_t myTeam;
  };

  explicit ZAR_PlayerContainer(ZAR_Game* aGame);
  ZAR_Game* GetGame() const { return myGame; }
  ~ZAR_PlayerContainer();
  ZAR_PlayerContainer(const ZAR_PlayerContainer&) = delete;
  ZAR_PlayerContainer& operator=(const ZAR_PlayerContainer&) = delete;

  // For the server start-up: the player takes the slot of its interface
  // (false, logged, for a slot of 16 or more or one already taken), and
  // the slot's record marks its player in the game.
  bool AddPlayer(ZAR_Player* aPlayer);
  // The bot players' container, or null when the match has none; it hears
  // of leaving players and removed units and may fill a slot left free.
  void SetBotPlayers(ZAR_BotPlayers* someBots) { myBots = someBots; }
  ZAR_BotPlayers* GetBotPlayers() const { return myBots; }
  void SetScriptPlayer(ZAR_Player* aPlayer);
  ZAR_Player* GetScriptPlayer() const { return myScriptPlayer; }
  // The match's projectiles and clouds, or null while it has none; a
  // removed player's are dropped before its units.
  void SetProjectiles(ZAR_PlayerProjectiles* someProjectiles) { myProjectiles = someProjectiles; }
  void SetClouds(ZAR_PlayerClouds* someClouds) { myClouds = someClouds; }

  // ---- Lookups ----------------------------------------------------------------
  SYCO_IPlayer* GetPlayer(unsigned aSlot) const;
  ZAR_Player* GetServerPlayer(unsigned aSlot) const;
  // While a save game loads, once every player is made: each player (slots
  // in order, then the script player) makes its saved extra spawners. The
  // number made.
  int LoadSavedSpawners();
  // The match's deployables (made with the first use).
  ZAVG_DeployableList& GetDeployables();
  ZAR_Player* FindServerPlayer(const SYCO_IPlayer* aPlayer) const;
  // The statistics of a connected slot, else null.
  ZAVO_StatsManager::Stats* GetStatsForPlayer(unsigned aSlot) const;
  // The mission's starting position of the team's side for the slot; the
  // origin without a mission.
  KC_Vector3f GetStartingPosition(int aTeam, int aSlot) const;
  // Null (logged) for an index without a description.
  const ZAVO_Teams::TeamDescription* GetTeamDescription(int anIndex) const;
  const KC_GrowingArray<LeftPlayerRecord*>& GetLeftPlayers() const { return myLeftPlayers; }

  // ---- Per tick ------------------------------------------------------------------
  void UpdateTick(int aFirstSideValue, int aSecondSideValue);
  void UpdateDominationBalance(float aFirstSideValue, float aSecondSideValue);
  bool CheckPlayerStatus();
  int GetNextGenericModelId() { return myNextGenericModelId++; }

  // ---- Scores ----------------------------------------------------------------------
  void AddTransportationScore(SYCO_IPlayer* aPlayer, float aScore, const ZAR_Unit* aUnit, float aTAFactor);
  // someUnits may be null.
  void AddFortificationScore(SYCO_IPlayer* aPlayer, float aScore, const ZAR_Unit* const* someUnits, int aCount,
                             float aTAFactor);
  // aTAIndex: the tactical aid that did the damage, or -1.
  void AddDamageScore(SYCO_IPlayer* aPlayer, float aScore, int aTAIndex, const ZAR_Unit* aUnit, float aTAFactor);
  void AddHealingScore(SYCO_IPlayer* aPlayer, float aScore, const ZAR_Unit* aUnit, float aTAFactor);
  void AddKill(SYCO_IPlayer* aPlayer, int aValue);
  void AddFriendlyFireScore(SYCO_IPlayer* aPlayer, float anAmount, int aTAIndex);

  // ---- Removal ----------------------------------------------------------------------
  // Marks the player; the slot is freed by the next CheckPlayerStatus.
  void RemovePlayer(SYCO_IPlayer* aPlayer, bool aQuietFlag, const char* aReason);
  // Frees a marked slot at once; false (logged) for a slot out of range or
  // empty, or when the player's units cannot be destroyed.
  bool RemovePlayer(unsigned aSlot);

  // ---- Events -------------------------------------------------------------------------
  void SetWeatherType(const char* aWeatherName);
  // Game-mode value anIndex is aValue, for every present player.
  void SetGameModeData(int anIndex, int aValue);
  void CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit);
  void DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit);
  void DestroyUnitRelationsOfUnit(uint16_t aUnitId);
  // Every player of the team, dropped ones too.
  void ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam);
  // A destroyable object's id, damage state and report flag, to every
  // present player.
  void DestroyableState(uint32_t anObjectId, int aState, int aFlag);
  // A tactical aid of the user hit the hit player: receivers hear the
  // user's slot first. Null players are refused (logged).
  void SendTATaunt(const SYCO_IPlayer* aHitPlayer, const SYCO_IPlayer* aUser, int aTAIndex, int aLevel);
  void SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue);
  void SetShooterAmmoType(int aFirst, int aSecond, int aThird);
  // The deployment zones of the match; a zone without a name is refused
  // (logged) and reaches no one.
  void AddDeploymentZone(const char* aZoneName);
  void RemoveDeploymentZone(const char* aZoneName);
  void AddDeploymentZoneToTeam(const char* aZoneName, int aTeam);
  void RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam);
  void CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId);
  // aUnitId 512 and aBuildingId 0 stand for any.
  void DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId);
  void DestroyBuildingRelationsOfUnit(uint16_t aUnitId);
  // A drop is coming: told to the entered players of the team, to every
  // entered player while all drops are shown, and to entered spectators
  // who watch every team. True.
  bool SetDropImminent(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime);
  void SetShowAllDrops(bool aFlag) { myShowAllDropsFlag = aFlag; }
  bool IsShowingAllDrops() const { return myShowAllDropsFlag; }
  // To the entered players; the answers are ignored. True.
  bool BridgeLayerWillRemoveBridge(int aValue);
  bool BridgeLayerWillLayBridge(uint16_t aUnitId);
  // To the entered players that follow the navigation meshes; the answers
  // are ignored.
  void NavMeshCut(const ZAVO_Hull& aHull, int aPathType);
  void NavMeshAdd(const ZAVO_Hull& aHull, int aPathType);
  void MoverHalted(uint16_t aUnitId);
  void UnitStopped(uint16_t aUnitId);
  // Each entered player is told by the unit itself.
  void ReportCreation(const ZAR_Unit* aUnit);
  // The remove value is the unit's death reason (0 for a unit removed alive).
  void UnitRemove(uint16_t aUnitId, int aRemoveValue);
  // Books the kill in the statistics, then tells every present player.
  void UnitDestroy(const ZAR_Unit* aUnit);
  void UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner);
  void UnitSetTeam(uint16_t aUnitId, int aTeam);
  void UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour);
  void UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier);
  void SwitchShooter(uint16_t aUnitId, int anIndex);
  // A new projectile record, to every present player.
  void ProjectileStraightCreate(uint32_t anId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                int aShooterIndex, uint16_t aUnitId);
  void ProjectileBallisticCreate(uint32_t anId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                 int aShooterIndex, uint16_t aUnitId);
  // To the entered players; nothing is answered.
  void SetCoreSystemState(int aSystem, int aState);
  // A scripted event, with its name and value, for one entered player
  // (slots 0 to 15; any other slot is passed by) or for every entered
  // player. The answers are ignored; an event without a name is refused
  // (logged) and reaches no one.
  void AddScriptEvent(unsigned aSlot, const char* aScriptEventName, int aValue);
  void AddScriptEventAll(const char* aScriptEventName, int aValue);
  // A chat line from a player (null: a message of the game) to every
  // present player, or with the team flag to the present players of the
  // sender's team (everybody for a message of the game). False when the
  // text is missing or a receiver refused it; the others still get it.
  bool SendChat(SYCO_IPlayer* aSender, const wchar_t* aText, bool aTeamChatFlag);
  // Every present player drops the drop-ships it shows (the spawners
  // themselves are cancelled by their players' records). True.
  bool CancelAllSpawners();
  // Every present player's final score, in slot order, to the player in
  // aTargetSlot or to every present player for -1; other slots are refused
  // (logged). The answers are ignored.
  void SendScoreAtGameEnd(int aTargetSlot);
  // To the present players of the area's team (all of them for team 0);
  // the answers are ignored. The end goes out with the time left.
  bool AddLOSArea(const SYCO_LOSArea& anArea);
  bool RemoveLOSArea(int anAreaId, float aTimeLeft, int aTeam);
  void UnitHealth(uint16_t aUnitId, int aHealth, int anArgument);
  void TeamWins(int aTeam, int aReason);
  // A cloud's kind, place, heading, time to live and the value it carries
  // for its owner's team (0 without an owner).
  void CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeamValue);
  void BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval);
  void SetExperienceLevel(uint16_t aUnitId, int aLevel);
  // The answers to these three are ignored.
  void BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag);
  void BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId);
  void PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag);
  // A scripted model for the entered players, with the next model id (null
  // texts are passed as empty ones); returns that id and moves the counter
  // on. The answers are ignored.
  int CreateGenericModel(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                         const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile);
  // A deployable, to the entered players.
  void CreateDeployable(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName,
                        const KC_Vector3f& aPosition, float aHeading, int aHealth);
  // A deployable that goes, by its two identifying values, to the entered
  // players (as a damage report whose flag is 0).
  void RemoveDeployable(uint32_t aName, int aSecondValue);
  // Projectiles fired, to the present players: the record id, start,
  // velocity, shooter index and firing unit; the homing ones with their
  // track factor and a target unit or point.
  void ProjectileHomingCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVelocity, int aShooter,
                              float aTrackFactor, const KC_Vector3f& aTarget, uint16_t aUnitId);
  void ProjectileHomingCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVelocity, int aShooter,
                              float aTrackFactor, uint16_t aTargetId, uint16_t aUnitId);
  // Fortification drops, to the present players.
  void AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel);
  void StartCNMH_Timer(int aZoneIndex, int aDropIndex);
  void StartCNMH_Arrival(int aZoneIndex, int aDropIndex);
  // To the present players of aTeam; each hears whether it worked on the
  // point: someWorkCounts holds one count per slot (null: nobody did).
  void UpdateCNMH_BuildPercentage(int aTeam, int aPointName, float aPercentage, const int* someWorkCounts);
  // Command and perimeter points, to the entered players.
  void SetCommandPointOwner(int aName, int aTeam);
  void AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam, bool aCapturableFlag);
  void AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam);
  void SetPerimeterPointOwner(int aName, int aTeam);
  void SetCommandPointActive(int aName, bool anActiveFlag);
  // A unit on its way, to the entered players: only its owner hears where
  // to, every other player the zero vector.
  void MoverIsMoving(uint16_t aUnitId, const SYCO_IPlayer* anOwner, const KC_Vector3f& aPosition, float aHeading,
                     int anAdvanceFlag);
  // A target marker for the player in one slot, dropped or not; nothing for
  // an empty slot, and a slot of 16 or more is refused (logged). True.
  bool SupportThingMarker(unsigned aSlot, int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel,
                          const KC_Vector3f& aDirection, float aTime);

private:
  enum Receivers
  {
    RECEIVERS_PRESENT,
    RECEIVERS_ENTERED,
  };
  typedef bool (SYCO_IPlayer::*Event)();

  bool IsPresent(unsigned aSlot) const;
  // Calls anEvent on each receiver in slot order; a false answer marks that
  // receiver for removal with aReason (null: answers are ignored).
  void Notify(Receivers someReceivers, Event anEvent, const char* aReason)
  {
    NotifyWith(someReceivers, aReason, [anEvent](SYCO_IPlayer* aPlayer) { return (aPlayer->*anEvent)(); });
  }
  // The same with a call that passes the event's values.
  template <class Call>
  void NotifyWith(Receivers someReceivers, const char* aReason, const Call& aCall)
  {
    for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
    {
      if (!IsPresent(locSlot))
        continue;
      ZAR_Player* locPlayer = myPlayers[locSlot];
      if (someReceivers == RECEIVERS_ENTERED && !locPlayer->IsEntered())
        continue;
      SYCO_IPlayer* locInterface = locPlayer->GetInterface();
      if (!aCall(locInterface) && aReason)
        RemovePlayer(locInterface, false, aReason);
    }
  }
  // The common first steps of the score operations: the slot's record, or
  // null when nothing is to be booked.
  ZAR_Player* ScoreTarget(SYCO_IPlayer* aPlayer, const char* anOperation) const;
  int GetTeamOf(const SYCO_IPlayer* aPlayer) const;
  int GetRoleIdOf(const SYCO_IPlayer* aPlayer) const;
  void AddLeftPlayer(const SYCO_IPlayer* aPlayer);

  KC_GrowingArray<LeftPlayerRecord*> myLeftPlayers;
  KC_GrowingArray<ZAR_Unit*> mySquadScratch;
  ZAR_Game* myGame;
  ZAR_Player* myPlayers[SY_MAX_NUM_CLIENTS];
  ZAR_Player* myScriptPlayer;
  int myNextGenericModelId;
  bool myShowAllDropsFlag;
  bool mySinglePlayerShutDownFlag;
  ZAR_BotPlayers* myBots = nullptr;
  ZAR_PlayerProjectiles* myProjectiles = nullptr;
  ZAR_PlayerClouds* myClouds = nullptr;
  ZAVG_DeployableList* myDeployables = nullptr;
};
