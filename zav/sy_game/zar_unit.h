// The authoritative server unit: a soldier, vehicle, tank, helicopter or
// static weapon of the match, with its owner and team, health, experience,
// state, modifier factors and the creation values it reports to players.
// Units are made and destroyed only by the unit table.
#pragma once

#include "kc_growingarray.h"
#include "kc_stack.h"
#include "syco_persistent.h"
#include "zavg_agent.h"

#include <cstdint>

class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYCO_UnitType;
class ZAR_Game;
class ZAR_Player;
class ZAR_PlayerContainer;
class ZAVO_State;
class ZAR_Stealth;
class ZAR_UnitContainer;
class ZAR_UnitParasite;
class ZAR_Resident;
class ZAR_Blower;
class ZAR_Seer;
class ZAR_Container;
class ZAR_Shooter;
class ZAVG_Building;
class ZAR_BridgeLayer;
class ZAVG_SubGroup;
class ZAVG_DirectFireMode_Parasite;
class ZAR_Mover;
class ZAR_MultipleShooter;
class ZAVG_SpecialAbility;
struct ZAR_CoverPoint;
class ZAVO_Hull;
class Zek;

class ZAR_Unit : public ZAVG_Agent, public SYCO_Persistent<ZAR_Unit>
{
public:
  enum
  {
    NO_UNIT = 512,
    STATE_ALIVE = 0,
    STATE_DISABLED = 1,
    STATE_DEAD = 2,
    // Line-test flags.
    LINE_NO_HITS = 1,
    LINE_OF_FIRE = 2,
    LINE_SKIP_FRIENDS = 4,
    MAX_SHOOTERS = 16,
  };

  // What the creator hands over; the unit table fills the id.
  struct Creation
  {
    ZAR_Player* myOwner = nullptr;
    const SYCO_UnitType* myType = nullptr;
    KC_Vector3f myPosition;
    float myHeading = 0.0f;
    int mySpawnSource = 0;
    int mySquadId = 0;
    int myCreationTagA = 0;
    int myCreationTagB = -1;
    uint8_t myCreationTagC = 255;
    bool myReplacementFlag = false;
    uint32_t mySquadDefinitionKey = 0;
    // The agent kind value (-1 for squad members and most units).
    int myAgentKind = -1;
    int myCreditValueOverride = -1;
    bool myInvulnerableFlag = false;
    bool mySecondCreationFlag = false;
    // 0 takes a fresh key; a loading game gives the saved one.
    uint32_t myPersistenceKey = 0;
  };

  // An order waiting in the unit's queue. Its type is saved by the unit
  // (as the dynamic member that re-creates it), the rest by the order.
  class QueuedOrder : public SYCO_Persistent<QueuedOrder>
  {
  public:
    enum
    {
      TYPE_MOVE = 0,
      TYPE_ATTACK_UNIT = 2,
    };
    explicit QueuedOrder(int aType, uint32_t aKey = 0);
    int myType;
    KC_Vector3f myPosition;
    float myHeading;
    float mySpeed;
    uint8_t myMoveBackwardsFlag;
    uint16_t myPathTypeOverride;
    // Four words of two 16-bit unit ids each; unused ids are 512.
    uint32_t myTargetList[4];
    // The building an order concerns; no order of this table names one yet.
    SYCO_PersistentBase* myBuilding;
    int myUnit;
    int myWaypoint;
    int myFormationKeeper;
  };

  struct PatrollingWayPoint
  {
    KC_Vector3f myPosition;
    int myValues[3];
  };

  ZAR_Unit(uint16_t anId, const Creation& someValues, ZAR_PlayerContainer* aPlayerContainer);
  ~ZAR_Unit() override;
  ZAR_Unit(const ZAR_Unit&) = delete;
  ZAR_Unit& operator=(const ZAR_Unit&) = delete;

  // ---- Components ------------------------------------------------------------------
  // Builds the components of the type's component list in order (squad
  // records are the unit table's); false (logged) when a record cannot be
  // built, such as a second mover.
  bool Infest();
  // Every component hears that the unit is complete.
  void NotifyInitialized();
  // One step of every component, in list order.
  void UpdateComponents();
  const KC_GrowingArray<ZAR_UnitParasite*>& GetParasites() const { return myParasites; }
  // The cover point the cover search reserved for the unit; it is freed
  // when the unit goes.
  ZAR_CoverPoint* GetCoverPoint() const { return myCoverPoint; }
  void SetCoverPoint(ZAR_CoverPoint* aPoint) { myCoverPoint = aPoint; }
  // Appends a component the unit then owns.
  void AddParasite(ZAR_UnitParasite* aComponent) { myParasites.Add(aComponent); }
  bool HasMover() const { return myMover != nullptr; }
  ZAR_Mover* GetMover() const { return myMover; }
  // The unit's weapons, or null.
  ZAR_MultipleShooter* GetShooterGroup() const;
  // The special abilities, or null.
  ZAVG_SpecialAbility* GetSpecialAbilityComponent() const;
  // The penalty of the weapons fired by hand, or null.
  ZAVG_DirectFireMode_Parasite* GetDirectFireModeComponent() const;
  // The stealth values and the penalty a shot gives, or null.
  ZAR_Stealth* GetStealthComponent() const;
  bool HasBlower() const { return GetBlower() != nullptr; }
  // The mine and sight components, or null.
  ZAR_Blower* GetBlower() const;
  ZAR_Seer* GetSeer() const;
  // The transport or crewed-position component, or null.
  ZAR_Container* GetContainer() const;
  bool IsPointCapturer() const { return myPointCapturerFlag; }
  int GetContainableType() const { return myContainableType; }
  int GetCPCContainableType() const { return myCPC_ContainableType; }
  uint32_t GetPrefferedCPCSlotType() const { return myPrefferedCPCSlotType; }
  // Front, two sides, back, top and bottom, from the Armor record.
  float GetArmorValue(int aFace) const { return aFace >= 0 && aFace < 6 ? myArmorValues[aFace] : 0.0f; }
  // The faces' armour from an Armor record ("myFrontArmor", "mySideArmor",
  // "myBackArmor", "myTopBottomArmor"; a missing one is 0).
  void SetupArmor(const Zek& anArmorRecord);

  // ---- Persistence ---------------------------------------------------------------
  // The queued orders, one dynamic member each.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;
  // False when a loading game's record of the unit could not be restored
  // (an order the record names could not be made).
  bool IsLoadedWhole() const { return myLoadedWholeFlag; }
  // While a game loads: the state the record names (alive, disabled or
  // dead) with the type's default state; false for a state outside them.
  bool RestoreLoadedState(ZAVO_State* aDefaultState);

  // ---- Game object ------------------------------------------------------------
  int GetObjectKind() const override { return KIND_UNIT; }
  float GetRadius() const override;
  KC_Vector3f GetPosition() const override { return myPosition; }
  bool IsGloballyDisabled() const override { return myGlobalDisableTime >= 0.0f; }
  // The unit itself, an excluded unit and the filters of the flags answer
  // 0; otherwise a hit of the unit's sphere.
  int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags,
               const ZAVG_GameObject* anAgent) const override;

  // ---- Identity and ownership ---------------------------------------------------
  uint16_t GetId() const { return myId; }
  const SYCO_UnitType* GetType() const { return myType; }
  ZAR_Player* GetOwner() const override { return myOwner; }
  SYCO_IPlayer* GetOwnerInterface() const;
  bool IsOwnedBy(const SYCO_IPlayer* aPlayer) const { return aPlayer && GetOwnerInterface() == aPlayer; }
  int GetTeam() const override { return myTeam; }
  // Refuses (logged, false) a negative team; reports the change otherwise.
  bool SetTeam(int aTeam);
  int GetSquadId() const { return mySquadId; }
  void SetSquadId(int anId) { mySquadId = anId; }
  int GetCreationTagA() const { return myCreationTagA; }
  int GetCreationTagB() const { return myCreationTagB; }
  int GetSpawnSource() const { return mySpawnSource; }
  bool IsFortificationUnit() const { return myIsFortificationUnitFlag; }
  void SetFortificationUnit(bool aFlag) { myIsFortificationUnitFlag = aFlag; }

  // ---- Position --------------------------------------------------------------------
  // Refuses (logged, false) a position that is not finite.
  bool SetPosition(const KC_Vector3f& aPosition);
  float GetBodyHeading() const { return myBodyHeading; }
  void SetBodyHeading(float anAngle);

  // ---- Health and state ----------------------------------------------------------
  int GetHealth() const { return myHealth; }
  int GetState() const { return myState; }
  bool IsEnabledAndAlive() const { return myEnabledFlag && myState == STATE_ALIVE; }
  ZAVO_State* GetCurrentState() const { return myCurrentState; }
  // Enters a state of the state machine; nothing when it is the current one.
  // The state's duration, from now, is how long it runs as a timed state.
  void SetState(ZAVO_State* aState, float aTime);
  // True while the current state has a duration and it has not run out.
  bool IsTimedStateRunning() const;
  bool IsInvulnerable() const override { return myInvulnerableFlag; }
  void SetInvulnerable(bool aFlag);
  float GetInvulnerableTimer() const { return myInvulnerableTimer; }
  void SetGloballyDisabled(bool aFlag, float aNow);

  // ---- Experience ------------------------------------------------------------------
  float GetExperience() const { return myExperience; }
  int GetExperienceLevel() const { return myExperienceLevel; }
  void SetExperience(float somePoints, bool aForceFlag);
  void AddExperience(float somePoints);
  void SetExperienceLevel(int aLevel);
  // The mission's and the unit type's multipliers of one kind for the unit's
  // experience level, multiplied; a table without the level (or no mission
  // or type) gives 1.
  float GetExperienceMultiplier(float (SYCO_MissionInfo::*aMission)(int) const,
                                float (SYCO_UnitType::*aType)(int) const) const;

  // ---- Modifiers and target acquisition ------------------------------------------------
  void AddMaxSpeedModification(float aFactor);
  void AddFireRateModification(float aFactor) { myFireRateFactor *= aFactor; }
  void AddMaxRangeModification(float aFactor) { myMaxRangeFactor *= aFactor; }
  void AddMinRangeModification(float aFactor) { myMinRangeFactor *= aFactor; }
  void AddViewRangeModification(float aFactor) { myViewRangeFactor *= aFactor; }
  void AddDamageModification(float aFactor) { myDamageFactor *= aFactor; }
  void AddArmorModification(float aFactor) { myArmorFactor *= aFactor; }
  float GetMaxSpeedFactor() const { return myMaxSpeedFactor; }
  // The state's speed factor times the mover's base speed times the
  // max-speed factor; 0 without a mover.
  float GetMaxSpeed() const;
  // The mover's base speed, 0 without a mover.
  float GetBaseSpeed() const;
  float GetFireRateFactor() const { return myFireRateFactor; }
  float GetMaxRangeFactor() const { return myMaxRangeFactor; }
  float GetMinRangeFactor() const { return myMinRangeFactor; }
  // The player aims the unit's weapons himself: every distance is in range
  // and allies may be fired at.
  bool IsDirectFireMode() const { return myDirectFireMode; }
  void SetDirectFireMode(bool aFlag) { myDirectFireMode = aFlag; }
  // The weapons of the unit by their index in its shooter group (null for
  // an index without one); each weapon enters itself while it lives.
  ZAR_Shooter* GetShooter(int anIndex) const
  {
    return anIndex >= 0 && anIndex < MAX_SHOOTERS ? myShooters[anIndex] : nullptr;
  }
  void SetShooterSlot(int anIndex, ZAR_Shooter* aShooter)
  {
    if (anIndex >= 0 && anIndex < MAX_SHOOTERS)
      myShooters[anIndex] = aShooter;
  }
  // Homing projectiles launched at the unit so far.
  float GetLaunchedMissiles() const { return myLaunchedMissiles; }
  void AddLaunchedMissile() { myLaunchedMissiles += 1.0f; }
  float GetDamageFactor() const { return myDamageFactor; }
  float GetArmorFactor() const { return myArmorFactor; }
  // Push (true) or pop (false); acquisition is off while pushes remain.
  void SetTargetAqcuireDisabled(bool aFlag);
  bool IsTargetAcquireDisabled() const { return IsPrisoner() || myTargetAqcuireDisabledFlag; }
  // Pushes (true) or pops (false) the line-of-sight disable; disabled while
  // any push is left. A pop without a push is refused (logged).
  void SetLosDisabled(bool aFlag);
  // Prisoners only where the match allows them; elsewhere the flag is cleared.
  void SetPrisoner(bool aFlag);
  // The unit's bit in the match's visibility record anIndex.
  bool IsSeenBy(int anIndex) const override;
  bool IsPrisoner() const;
  // An immovable unit is stopped.
  void SetImmovable(bool aFlag);
  bool IsImmovable() const { return myIsImmovable; }
  // Every present player hears which shooter the unit uses.
  void SwitchShooter(int anIndex);
  // On: the value overrides; off: the seer's or shooter group's own value
  // (1.0 while the unit has none of them working).
  void SetViewAngleLimit(bool anOnFlag, float aValue);
  void SetFireAngleLimit(bool anOnFlag, float aValue);
  float GetViewAngleLimit() const { return myViewAngleLimit; }
  // The override, else the shooter group's own limit (1.0 without one).
  float GetFireAngleLimit() const;
  // The mover's frame: position and the four angles (wrapped); false
  // (nothing stored) for a position that is not finite.
  bool SetFrame(const KC_Vector3f& aPosition, float aBodyHeading, float aLookHeading, float aLookPitch, float aBank);
  float GetLookHeading() const { return myLookHeading; }
  float GetLookPitch() const { return myLookPitch; }
  float GetBank() const { return myBank; }
  // A unit that can be carried, dropped by its transport: it stands at the
  // offset from its place, and with aStartFlag its hover-down runs from now
  // for aDuration. False (nothing changes) for a unit that cannot be carried.
  bool StartHoverDown(float aDuration, bool aStartFlag, const KC_Vector3f& anOffset);
  float GetHoverDownStartTime() const { return myHoveringDownSplineStartTime; }
  float GetHoverDownEndTime() const { return myHoveringDownSplineEndTime; }
  const KC_Vector3f& GetHoverDownStartPosition() const { return myHoveringDownSplineStartPos; }
  int GetTargetAqcuireDisabledStack() const { return myTargetAqcuireDisabledStack; }
  int GetLosDisabledStack() const { return myLosDisabledStack; }

  // ---- Damage, healing and death ------------------------------------------------------
  // Immediate damage; scores it for the attacking player and kills the unit
  // when its health runs out. anAttackerPlayer and anAttacker may be null.
  void TakeDamage(int anAmount, float aTimeValue, uint16_t anAttackerId, const KC_Vector3f& aHitDirection,
                  int aHealthArgument, SYCO_IPlayer* anAttackerPlayer, int aSupportIndex,
                  const ZAR_Unit* anAttacker = nullptr);
  void Damage(int anAmount, SYCO_IPlayer* anAttackerPlayer, int aHealthArgument, const ZAR_Unit* anAttacker);
  // False (logged) for a killer id above 512.
  bool Kill(uint16_t aKillerId, const KC_Vector3f& aHitDirection, SYCO_IPlayer* aKillerPlayer,
            const ZAR_Unit* aKiller = nullptr);
  void KillWithoutKiller();
  // Kill with a random hit direction.
  void KillBy(uint16_t aKillerId, SYCO_IPlayer* aKillerPlayer);
  // A hit of a weapon: the match's damage model weighs the base damage and
  // penetration against the armour side (0 front, 1 and 2 sides, 3 back, 4
  // top, 5 bottom); infantry in forest takes the forest share unless
  // anIgnoreCoverFlag; a delay above 0 queues the damage. False when the
  // unit cannot be hit (line of sight off) or the values are refused.
  bool TakeHit(uint16_t anAttackerId, SYCO_IPlayer* anAttackerPlayer, int aBaseDamage, float aTimeValue,
               float aPenetration, int aHealthArgument, const KC_Vector3f& aHitDirection, int anArmorSide,
               int aDamageFlag, int aSupportIndex, bool anIgnoreCoverFlag, float aDelay);
  void QueueDelayedDamage(int anAmount, float aTimeValue, uint16_t anAttackerId, const KC_Vector3f& aHitDirection,
                          int aHealthArgument, SYCO_IPlayer* anAttackerPlayer, int aSupportIndex, float aDueTime);
  // Applies the delayed damage due by aNow, in the order it was queued.
  void ApplyDueDamage(float aNow);
  int GetNumDelayedDamage() const { return myDelayedDamage.Count(); }
  // Counts the invulnerability and second-flag timers down.
  void UpdateTimers(float aDeltaTime);
  // Infantry of the unit's team within aRadius (the unit too) that neither
  // attacks nor moves and is not carried lies down (GAME_LAY); TakeHit runs
  // it for infantry. Nothing for a radius of 0 or less.
  void TriggerProneReaction(ZAR_UnitContainer& someUnits, float aRadius);
  // The unit can be carried and a transport carries it (relation kind 2).
  bool IsCarried(ZAR_UnitContainer& someUnits) const;
  // More than half of the infantry squad stands in forest.
  bool IsInForestCover() const;
  uint32_t GetPythonTrackingFlags() const { return myPythonTrackingFlags; }
  void SetPythonTrackingFlags(uint32_t someFlags) { myPythonTrackingFlags = someFlags; }
  bool IsLosDisabled() const override { return myLosDisabledFlag; }
  // The unit's resident component has it inside a building.
  bool IsInsideBuilding() const;
  // The building-resident component, or null.
  ZAR_Resident* GetResident() const;
  ZAR_BridgeLayer* GetBridgeLayer() const;
  // Weapons may take the unit as their target: not while it is inside a
  // building or its crewed position is closed. (Bridge layers are carried
  // inert: no bridge is laid.)
  bool IsTargetable() const override;
  // Gives the unit to another player record (null: no owner, team 0) and
  // tells the players.
  void SetOwner(ZAR_Player* anOwner);
  void Heal(int anAmount);
  // Heals (paying friendly-fire debt first) or damages.
  void ChangeHealth(int aDelta, SYCO_IPlayer* aPlayer, int aHealthArgument, const ZAR_Unit* aUnit);
  void StartDying(uint8_t aReason, float aNow, float aBlinkTime);
  bool IsDying() const { return myIsDying; }
  float GetDeathBlinkEndTime() const { return myDeathBlinkEndTime; }
  uint8_t GetDeathReason() const { return myDeathReason; }
  float GetDeathTime() const { return myDeathTime; }
  const KC_Vector3f& GetKillerHitDirection() const { return myKillerHitDirection; }
  int GetFireBehaviour() const { return myFireBehaviour; }
  // 0 normal, 2 hold fire (1 counts as 2); ignored while the unit is dying;
  // the players are told.
  void SetHoldFire(int aBehaviour);
  uint16_t GetKillerUnit() const { return myKillerUnit; }
  SYCO_IPlayer* GetKillerPlayer() const { return myKillerPlayer; }
  int GetFriendlyDamageTaken() const { return myFriendlyDamageTaken; }
  int GetMaxHealth() const;
  bool IsDamaged() const { return myHealth < GetMaxHealth(); }
  int GetCreditValue() const { return myCreditValue; }
  void SetCreditValue(int aValue) { myCreditValue = aValue; }

  // ---- Orders -------------------------------------------------------------------------
  // The last move order the unit gave its mover, as it was given (the
  // mover plans and drives it; the replacement of a specialist takes it
  // over).
  struct MoveOrder
  {
    bool myActiveFlag = false;
    KC_Vector3f myPosition;
    float myHeading = 0.0f;
    float mySpeed = 0.0f;
    int myPathOption = 0;
    int myPathTypeOverride = 0;
    // Told to hold while the unit attacks.
    bool myHoldFlag = false;
    // The unit the mover follows (NO_UNIT: none) and at what distance.
    uint16_t myFollowUnit = NO_UNIT;
    float myFollowDistance = 0.0f;
  };
  // The attack the shooter group was last given, as it was given (the
  // shooter group aims and fires).
  struct AttackOrder
  {
    bool myActiveFlag = false;
    // An attack on the ground at myPosition rather than on a unit.
    bool myPositionFlag = false;
    uint16_t myTargetUnit = NO_UNIT;
    KC_Vector3f myPosition;
  };
  // Gives the mover the order and feeds the state machine ON_USER_ORDER;
  // false (logged) without a mover or for a position that is not finite.
  // The owner hears MoverIsMoving; its answer is the result. A bridge layer
  // busy laying or taking up its bridge does not move (the owner hears
  // MoverCantMove, its answer is the result); one whose bridge lies takes
  // it up and queues the move (MoverQueued's answer).
  bool MoveToPosition(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                      int aPathTypeOverride, bool aClearOrdersFlag);
  // The mover's order as MoveToPosition gives it, without feeding the state
  // machine or telling the owner: the mover's answer is the result.
  bool SimplifiedMoveToPosition(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption,
                                int aPathTypeOverride, bool aClearOrdersFlag);
  const MoveOrder& GetMoveOrder() const { return myMoveOrder; }
  // The mover is moving (false without a mover).
  bool IsMoving() const;
  const AttackOrder& GetAttackOrder() const { return myAttackOrder; }
  // Clears the orders, takes the unit out of its kind 5 relations, stops the
  // mover (the players hear UnitStopped) and the shooter group's attack.
  bool Stop();
  // A repair order on aTarget: false without a repair component; a dying
  // unit's owner hears it cannot repair; otherwise pending abilities are
  // cancelled and the repairer takes the target with its squad following,
  // the owner told whether it will repair (its answer is the result); true
  // without an owner.
  bool RepairUnit(ZAR_Unit* aTarget);
  // The shooter group attacks the unit (the mover holds) and the state
  // machine hears ON_USER_ATTACKORDER; false without a shooter group. The
  // owner hears ShooterIsAttacking_Unit, or ShooterCantAttack_Unit for a
  // target that is missing, dead or the unit itself; its answer is the
  // result (true without an owner).
  bool AttackUnit(const ZAR_Unit* aTarget);
  // As AttackUnit, for an agent of the match that is no unit (a building):
  // the shooter group takes it by its agent id; an agent without one is
  // refused as a missing target.
  bool AttackAgent(const ZAVG_Agent* aTarget);
  // As AttackUnit, on the ground at the position, with the orders cleared
  // first; a position that is not finite is refused (logged, false).
  bool AttackPosition(const KC_Vector3f& aPosition);
  // The transport lets the unit it carries go (it stops first); false
  // without a container. A dying transport, or one that does not carry the
  // unit, tells its owner ContainerCantUnload, whose answer is the result.
  bool UnloadUnit(ZAR_Unit* aUnit);
  // A resident walks to the building's door to go in: its orders cleared,
  // it leaves its other relations, is related to the building as entering
  // and its mover is sent to a door; the owner hears ResidentWillEnterBuilding.
  // A unit without a resident component or a mover, a dying one, a
  // building it may not enter or no door the mover takes: the owner hears
  // ResidentCantEnterBuilding and the result is false.
  bool EnterBuilding(ZAVG_Building* aBuilding);
  // Asks the bridge layer to take its bridge up: false without one; every
  // player hears BridgeLayerWillRemoveBridge when it starts. A dying unit,
  // or a layer that is removing or still laying, refuses (false; the owner
  // hears the refusal).
  bool RemoveBridge();
  // The lay-bridge order: the bridge is laid at aSite along aHeading
  // (radians). A unit standing at the site starts laying at once; one away
  // from it drives there and lays once it stops there. Every player hears
  // BridgeLayerWillLayBridge when laying starts. False without a bridge
  // layer; a dying unit, a bridge laid or busy, a site or heading that is
  // not finite or no way to the site: the owner hears the refusal, false.
  bool LayBridge(const KC_Vector3f& aSite, float aHeading);
  // Laying starts where the unit stands (the players hear of it); refused
  // as LayBridge refuses.
  bool LayBridgeHere(float aHeading);
  // Before a move: the unit leaves its carrier and the relations of a move
  // (kinds 5, 3 and 4 as first unit, 2 and 0 as second).
  bool LeaveRelations(const KC_Vector3f& aDestination);
  // The mover follows the unit at the distance (the sub-groups' follow order).
  void FollowUnit(uint16_t aUnitId, float aDistance);
  // The mover halts at once and the players hear UnitStopped; the other
  // orders and the attack stay (a weapon that moved into range).
  void StopMover(bool anImmediateFlag = true);
  // True when a primary shooter of the shooter group may target units of
  // the type index (0 air, 1 ground, 2 infantry, 3 heavy armour); the
  // current state's targeting flags decide when it has them. False without
  // a shooter group or for another index.
  bool CanTargetTypeIndex(int aTypeIndex) const;
  // The primary shooter takes the unit as its target, without a report.
  void SetPrimaryTarget(uint16_t aUnitId);
  // The target side of an attack on a unit, once a tick (the unit table's
  // tick) while the unit is enabled and alive: a target that is gone or
  // dead ends the attack; a target that
  // moves tells the sub-group its type (OnTargetType); a target that stands
  // still lets the sub-group spread around it (RequestSubgroupSpread).
  void UpdateAttack();
  // False when the attacked unit is gone, has no mover or moves; otherwise
  // the sub-group manager's RequestSpread with this unit's position and
  // the direction from this unit to the target, and its answer.
  bool RequestSubgroupSpread();
  // The path type of the unit's mover (its type's), -1 without a mover.
  int GetMoverPathType() const;
  // The path type the mover moves on: the move order's override when it has
  // one (0 or more), else the mover's own; -1 without a mover.
  int GetActivePathType() const;
  // A new obstacle hull: a moving mover stops before it or cuts its path
  // short of it (true); a halted mover's order is over. False without a
  // moving mover or when its way does not cross the hull.
  bool TruncatePathAtObstacle(const ZAVO_Hull& aHull);
  // The sub-group the unit spreads with, or null.
  ZAVG_SubGroup* GetSubGroup() const { return mySubGroup; }
  void SetSubGroup(ZAVG_SubGroup* aGroup) { mySubGroup = aGroup; }
  // Leaves the sub-group (deleted when left empty); the sub-group's answer,
  // 0 without one.
  int LeaveSubGroup();
  // Deletes the queued orders, empties the patrol stack and tells the owner.
  void ClearOrders();
  // A move after anything but a move clears the queue first.
  bool QueueMove(const KC_Vector3f& aPosition, float aHeading, float aSpeed, int aPathOption, int aPathTypeOverride);
  bool QueueAttack(const ZAR_Unit* aTarget);
  const KC_GrowingArray<QueuedOrder*>& GetQueuedOrders() const { return myQueuedOrders; }
  KC_StackList<PatrollingWayPoint>& GetPatrolWayPoints() { return myPatrolWayPoints; }
  // Builds the squad of a squad record around this unit, its leader, through
  // the unit table: each member gets an equal share of the credit value,
  // the leader keeps the rest.
  bool CreateSquad(const Zek* aRecord, ZAR_UnitContainer& someUnits);
  // The squad's id, definition key and specialists, taken before the
  // leader is reported; CreateSquad then brings the members.
  void PrepareSquad(const Zek* aRecord, ZAR_UnitContainer& someUnits);
  bool IsSpecialistType() const;
  // A dead specialist hands its role to a squad mate: the first living
  // infantry mate that is no specialist itself is removed, and a unit of the
  // specialist's type takes its place, health, orders and state. True when
  // no mate qualifies; false when the new unit cannot be made.
  bool CreateReplacementSpecialist();
  // Removed to make room for a replacement specialist.
  bool IsBeingReplaced() const { return myIsBeingReplaced; }
  const KC_GrowingArray<uint32_t>& GetSpecialists() const { return mySpecialists; }

  ZAR_PlayerContainer* GetPlayerContainer() const { return myPlayerContainer; }
  // The game of the unit's player container, and its unit table; null
  // before the unit is in a container of a game.
  ZAR_Game* GetGame() const;
  ZAR_UnitContainer* GetUnitContainer() const;

  // Tells one player of this unit's creation; the player's answer.
  bool ReportCreationTo(SYCO_IPlayer* aPlayer) const;

  // The unit table's grid bookkeeping of the position grid.
  int myGridCellX;
  int myGridCellZ;

private:
  int ComputeExperienceLevel() const;
  // The component of a record kind Infest builds; null when its record
  // cannot be read.
  ZAR_UnitParasite* MakeComponent(uint32_t aKind, const Zek* aRecord);
  void OnZeroHealth();
  float TypeScore() const;
  bool IsOnMyTeam(const SYCO_IPlayer* aPlayer) const;
  void ApplyExperience(float somePoints, bool aFromAddFlag);
  // A carried unit's attack goes to its seat's weapon when its carrier's
  // container takes it; a crewed position's own attack goes to every seat.
  // True when a container took it. (aPosition when aTarget is null.)
  bool OfferAttackToContainers(const ZAR_Unit* aTarget, const KC_Vector3f* aPosition);
  // The attack order on the agent and the shooter group's target; the owner
  // hears ShooterIsAttacking_Unit, whose answer is the result.
  bool StartAgentAttack(uint16_t anAgentId, const KC_Vector3f& aPosition, SYCO_IPlayer* anOwner);
  // The mover brakes to a halt; every player hears UnitStopped.
  void HaltMover();
  // Pending special abilities are cancelled before an order.
  void CancelPendingAbilities();
  // The steps both moves share: true when the mover took the order, else
  // false with the move's result in aResult.
  bool GiveMoverOrder(const char* aFunction, bool aSimplifiedFlag, const KC_Vector3f& aPosition, float aHeading,
                      float aSpeed, int aPathOption, int aPathTypeOverride, bool aClearOrdersFlag, bool& aResult);

  uint16_t myId;
  ZAR_PlayerContainer* myPlayerContainer;
  const SYCO_UnitType* myType;
  ZAR_Player* myOwner;
  int myTeam;
  int mySquadId;
  int myCreationTagA;
  KC_Vector3f myPosition;
  float myBodyHeading;
  int myHealth;
  int myState;
  uint16_t myKillerUnit;
  bool myEnabledFlag;
  float myExperience;
  int myExperienceLevel;
  int mySpawnSource;
  float myMaxSpeedFactor;
  float myFireRateFactor;
  float myMaxRangeFactor;
  float myMinRangeFactor;
  float myViewRangeFactor;
  float myDamageFactor;
  float myArmorFactor;
  KC_Vector3f myCreationPosition;
  bool myTargetAqcuireDisabledFlag;
  int myTargetAqcuireDisabledStack;
  bool myIsPrisonerFlag;
  int myCreditValue;
  int myCreationTagB;
  uint8_t myCreationTagC;
  bool myIsReplacementUnitFlag;
  bool myIsBeingReplaced;
  bool myIsImmovable;
  float myBank;
  float myViewAngleLimit;
  float myFireAngleLimit;
  bool myViewAngleLimitOverride;
  bool myFireAngleLimitOverride;
  bool myIsFortificationUnitFlag;
  uint32_t mySquadDefinitionKey;
  int myPurchaseCost;
  float myInvulnerableTimer;
  bool myInvulnerableFlag;
  float mySecondFlagTimer;
  bool mySecondCreationFlag;
  float myGlobalDisableTime;
  bool myLosDisabledFlag;
  int myLosDisabledStack;
  float myLookHeading;
  float myLookPitch;
  int myFireBehaviour;
  bool myPointCapturerFlag;
  int myContainableType;
  int myCPC_ContainableType;
  bool myDirectFireMode;
  int myDcMovement;
  int myDcTurning;
  KC_Vector3f myLoadPosition;
  float myHoveringDownSplineEndTime;
  float myHoveringDownSplineStartTime;
  KC_Vector3f myHoveringDownSplineStartPos;
  uint32_t myPythonTrackingFlags;
  bool myLoadedWholeFlag;
  KC_GrowingArray<ZAR_UnitParasite*> myParasites;
  // The components kept by kind besides the list (the list owns them).
  ZAR_Mover* myMover;
  ZAR_UnitParasite* myMultipleShooter;
  ZAR_UnitParasite* mySeer;
  ZAR_UnitParasite* myStealth;
  ZAR_UnitParasite* myBridgeLayer;
  ZAR_UnitParasite* myBlower;
  ZAR_UnitParasite* myRepairer;
  ZAR_UnitParasite* myResident;
  ZAR_UnitParasite* myContainer;
  ZAR_UnitParasite* myDirectFireModeParasite;
  ZAR_UnitParasite* mySpecialAbilityParasite;
  uint32_t myPrefferedCPCSlotType;
  ZAR_CoverPoint* myCoverPoint;
  float myArmorValues[6];
  struct DelayedDamage
  {
    int myAmount;
    float myTimeValue;
    int myAttackerId;
    KC_Vector3f myHitDirection;
    int myHealthArgument;
    uint32_t myAttackerSlot;
    bool myHasAttackerPlayerFlag;
    int mySupportIndex;
    float myDueTime;
  };
  KC_GrowingArray<DelayedDamage> myDelayedDamage;
  KC_GrowingArray<QueuedOrder*> myQueuedOrders;
  KC_StackList<PatrollingWayPoint> myPatrolWayPoints;
  KC_GrowingArray<uint32_t> mySpecialists;
  int myFriendlyDamageTaken;
  bool myIsDying;
  float myDeathBlinkEndTime;
  uint8_t myDeathReason;
  float myDeathTime;
  KC_Vector3f myKillerHitDirection;
  SYCO_IPlayer* myKillerPlayer;
  ZAVO_State* myCurrentState;
  ZAVO_State* myPreviousState;
  // Game time at which the current state's duration runs out.
  float myStateEndTime;
  MoveOrder myMoveOrder;
  AttackOrder myAttackOrder;
  ZAVG_SubGroup* mySubGroup;
  ZAR_Shooter* myShooters[MAX_SHOOTERS] = {};
  float myLaunchedMissiles = 0.0f;
};
SYCO_DECLARE_PERSISTENT(ZAR_Unit)
SYCO_DECLARE_PERSISTENT(ZAR_Unit::QueuedOrder)
