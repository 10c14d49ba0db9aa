// A unit's special abilities: the component that holds the abilities of the
// type's "SpecialAbility" record, the recharge cycle and targeting rules
// every ability shares, and the kinds built here: the special shooter, which
// fires one named weapon of the unit's shooter group at a unit, a building,
// an object or a point and recharges once the weapon has used its magazine;
// the mode ability, which puts the unit into a state for a while; healing;
// the cloud ability, which lays clouds while it recharges; and the support
// ability, which calls in a support weapon of the owner, placing a
// deployable first when its support needs one. The abilities report every
// change of readiness to the unit's owner.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_unitparasite.h"
#include "zavg_deployable.h"

#include <cstdint>
#include <string>

class ZAR_Shooter;
class ZAR_Unit;
class ZAVG_Agent;
class ZAVG_GameObject_Destroyable;
class Zek;

class ZAVG_AbstractAbility
{
public:
  enum State
  {
    STATE_READY = 0,
    STATE_PENDING = 1,
    STATE_RECHARGING = 2,
    STATE_PROCESSING = 3,
  };
  explicit ZAVG_AbstractAbility(ZAR_Unit* aHost);
  virtual ~ZAVG_AbstractAbility() {}
  ZAVG_AbstractAbility(const ZAVG_AbstractAbility&) = delete;
  ZAVG_AbstractAbility& operator=(const ZAVG_AbstractAbility&) = delete;

  // The shared members of the record; false without "myVisualRep" or for
  // times and ranges that are not finite numbers of 0 or more (logged).
  virtual bool Init(const Zek* aRecord);

  virtual bool Activate() { return true; }
  virtual bool Activate(ZAVG_GameObject_Destroyable* anObject);
  virtual bool ActivateBuilding(ZAVG_Agent* aBuilding);
  virtual bool Activate(ZAR_Unit* aUnit);
  virtual bool Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  virtual bool Complete() { return true; }
  // Recharging: ready again once the ready time has passed.
  virtual void Update();
  // The recharge with the unit type's and the mission's reload multipliers
  // for the unit's experience level.
  virtual void StartRecharge();
  virtual void ReportState();
  virtual void CancelPending();
  virtual void OnShooterFired(uint32_t aShooterHash, int aRoundsLeft)
  {
    (void)aShooterHash;
    (void)aRoundsLeft;
  }

  bool CanTargetBuilding(const KC_Vector3f& aPosition) const;
  bool CanTargetUnit(const ZAR_Unit* aUnit) const;
  bool CanTargetPosition(const KC_Vector3f& aPosition) const;
  bool IsReady() const { return myState == STATE_READY; }
  int GetState() const { return myState; }
  uint32_t GetAbilityId() const { return myAbilityId; }
  float GetReadyTime() const { return myReadyTime; }
  float GetRechargeDuration() const { return myRechargeDuration; }
  bool IsDefensive() const { return myDefensiveFlag; }

  // The save-game key of the ability of persistent type aTypeName at
  // anIndex among the abilities of the unit saved under aUnitKey, so that
  // the unit made again by a loading game finds its abilities' state; 0
  // (a fresh key, logged: a load will not find that ability) past 15
  // abilities, beyond the key range, or for a key already in use.
  static uint32_t KeyFor(const char* aTypeName, uint32_t aUnitKey, int anIndex);

  // The squad escorts the unit while an ability waits for it: every other
  // member of the unit's squad that does not carry this ability and has a
  // mover follows it, the first at 4 radii, each next 8 radii farther.
  void GatherSquad();
  // Every such member stops.
  void ReleaseSquad();

protected:
  // After a load: a state that is none of the four recharges (logged).
  void CheckLoadedState();
  void EnterReady();
  // The owner hears of a use that waits for the unit, or of a state entered.
  void TellPending();
  void TellProcessing();

  float myRechargeTime = 0.0f;
  float myInitRechargeTime = 0.0f;
  float myRange = 0.0f;
  float myReadyTime = 0.0f;
  bool myCanTargetAreaFlag = false;
  bool myCanTargetUnitFlag = false;
  bool myCanTargetInfantryUnitFlag = false;
  bool myCanTargetArmorUnitFlag = false;
  bool myCanTargetCopterUnitFlag = false;
  bool myCanTargetHeavyArmorFlag = false;
  bool myCanTargetBuildingFlag = false;
  uint32_t myAbilityId = 0xFFFFFFFFu;
  ZAR_Unit* myHost;
  int myState = STATE_RECHARGING;
  bool myDefensiveFlag = true;
  float myRechargeDuration = 0.0f;
};

// Fires the weapon "myShooterName" of the unit's shooter group.
// Saved: the state, ready time and recharge duration, and whether the
// magazine was used up.
class ZAVG_SpecialShooter : public ZAVG_AbstractAbility, public SYCO_Persistent<ZAVG_SpecialShooter>
{
public:
  // Null (the ability destroyed, logged) when the record is refused. aKey
  // 0: a fresh key.
  static ZAVG_SpecialShooter* Create(ZAR_Unit* aHost, const Zek* aRecord, uint32_t aKey = 0);

  bool Init(const Zek* aRecord) override;
  bool Activate() override { return true; }
  bool Activate(ZAVG_GameObject_Destroyable* anObject) override;
  bool ActivateBuilding(ZAVG_Agent* aBuilding) override;
  bool Activate(ZAR_Unit* aUnit) override;
  bool Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) override;
  bool Complete() override { return true; }
  void Update() override;
  void CancelPending() override;
  void OnShooterFired(uint32_t aShooterHash, int aRoundsLeft) override;

  const KC_String& GetShooterName() const { return myShooterName; }
  uint32_t GetShooterHash() const { return myShooterHash; }
  bool IsForceShooterReload() const { return myForceShooterReload; }
  bool IsFinished() const { return myFinishedFlag; }

private:
  ZAVG_SpecialShooter(ZAR_Unit* aHost, uint32_t aKey);
  ZAR_Shooter* FindWeapon() const;
  // Steps 2 to 5 of a use once the kind of target was accepted.
  enum TargetKind
  {
    TARGET_POINT,
    TARGET_AGENT,
  };
  bool Use(TargetKind aKind, const KC_Vector3f& aPoint, uint16_t anAgentId);

  KC_String myShooterName;
  uint32_t myShooterHash = 0xFFFFFFFFu;
  bool myForceShooterReload = false;
  bool myFinishedFlag = false;
};
SYCO_DECLARE_PERSISTENT(ZAVG_SpecialShooter)

// Puts the unit into a named state; when the unit leaves it the ability
// recharges and the unit returns to its default state. Saved: the state,
// ready time and recharge duration.
class ZAVG_ModeAbility : public ZAVG_AbstractAbility, public SYCO_Persistent<ZAVG_ModeAbility>
{
public:
  explicit ZAVG_ModeAbility(ZAR_Unit* aHost, uint32_t aKey = 0);
  bool Init(const Zek* aRecord) override;
  bool Activate() override;
  bool Complete() override;
  void Update() override;
  void StartRecharge() override;

private:
  std::string myStateName;
  uint32_t myStateId = 0xFFFFFFFFu;
};
SYCO_DECLARE_PERSISTENT(ZAVG_ModeAbility)

// Heals the unit itself or a unit it may target, moving into reach first
// when the record says so. Saved: the state, ready time and recharge
// duration, and the unit it walks up to.
class ZAVG_HealingAbility : public ZAVG_AbstractAbility, public SYCO_Persistent<ZAVG_HealingAbility>
{
public:
  explicit ZAVG_HealingAbility(ZAR_Unit* aHost, uint32_t aKey = 0);
  bool Init(const Zek* aRecord) override;
  bool Activate() override;
  bool Activate(ZAR_Unit* aUnit) override;
  void Update() override;

private:
  float Reach(const ZAR_Unit& aTarget) const;
  uint16_t myTargetUnit;
  bool myMoveIntoRangeFlag = false;
  float myHealingRange = 0.0f;
  int myHealingValue = 0;
};
SYCO_DECLARE_PERSISTENT(ZAVG_HealingAbility)

// Lays a number of clouds, one every so many seconds, while it recharges.
// Saved: the state, ready time and recharge duration, the clouds laid and
// the time of the next one.
class ZAVG_CloadAbility : public ZAVG_AbstractAbility, public SYCO_Persistent<ZAVG_CloadAbility>
{
public:
  explicit ZAVG_CloadAbility(ZAR_Unit* aHost, uint32_t aKey = 0);
  bool Init(const Zek* aRecord) override;
  bool Activate() override;
  void Update() override;
  void StartRecharge() override;
  int GetSpawnCount() const { return mySpawnCount; }
  float GetNextSpawnTime() const { return myNextSpawnTime; }

private:
  bool Spawn();
  const Zek* myCloud = nullptr;
  std::string myModel;
  float myModelTimeToLive = 0.0f;
  KC_Vector3f myModelOffset = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myCloudOffset = KC_Vector3f(0.0f, 0.0f, 0.0f);
  int myNumberSpawns = 0;
  float myTimeBetweenSpawns = 0.0f;
  int mySpawnCount = 0;
  float myNextSpawnTime = -1.0f;
};
SYCO_DECLARE_PERSISTENT(ZAVG_CloadAbility)

// Uses a support weapon of the owner's player: at once at the target, or,
// for a deployable support, by first placing a deployable at the target
// (the unit walking there when it must) and using the support where it
// stands once the deployable is done or the use is completed.
//
// Saved (under KeyFor's key): the state, ready time and recharge duration,
// the target position and direction, the deployable's index and the target
// building and object.
class ZAVG_SupportAbility : public ZAVG_AbstractAbility,
                            public ZAVG_IDeployableObservable,
                            public SYCO_Persistent<ZAVG_SupportAbility>
{
public:
  // aKey 0: a fresh key.
  explicit ZAVG_SupportAbility(ZAR_Unit* aHost, uint32_t aKey = 0);
  ~ZAVG_SupportAbility() override;
  // Besides the shared members: "mySupportName", "mySupportLevel",
  // "myAgentDirectDamage", "myIsDeployableFlag",
  // "myIsDeployMovementNeededFlag" and "myDeployable". A unit that is no
  // infantry cannot walk to a building to deploy: logged, the move flag
  // cleared (the record is still read). While a game loads, the saved
  // state then replaces what the record gave.
  bool Init(const Zek* aRecord) override;
  bool Activate(ZAVG_GameObject_Destroyable* anObject) override;
  bool ActivateBuilding(ZAVG_Agent* aBuilding) override;
  bool Activate(ZAR_Unit* aUnit) override;
  bool Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) override;
  bool Complete() override;
  void Update() override;
  void OnDeployableDone(ZAVG_Deployable& aDeployable) override;

  uint32_t GetSupportHash() const { return mySupportHash; }
  int GetSupportLevel() const { return mySupportLevel; }
  bool IsDeployable() const { return myIsDeployableFlag; }
  bool IsMoveNeeded() const { return myMoveNeededFlag; }
  int GetDeployableIndex() const { return myDeployableIndex; }
  const KC_Vector3f& GetTargetPosition() const { return myTargetPosition; }
  const KC_Vector3f& GetTargetDirection() const { return myTargetDirection; }
  int GetTargetBuildingId() const { return myTargetBuildingId; }
  int GetTargetObjectKey() const { return myTargetObjectKey; }

  // Where to deploy at an object the mover cannot stand on, on the nearest
  // triangle (corners and centre) of its mesh: the first crossing of the
  // line from the object to the centre with an edge, moved 0.1 on towards
  // the centre (the centre itself when the crossing lies within 0.1 of
  // it, or when the line crosses no edge).
  static KC_Vector2f DeployPointOnTriangle(const KC_Vector2f& anObject, const KC_Vector2f someCorners[3],
                                           const KC_Vector2f& aCentre);

private:
  // Pending with a player record (the owner hears it), else ready again.
  void PendOrReady();
  void RemoveDeployable();
  void Deploy(const KC_Vector3f& aPosition);

  std::string mySupportName;
  uint32_t mySupportHash = 0;
  int mySupportLevel = 0;
  float myAgentDirectDamage = 0.0f;
  bool myIsDeployableFlag = false;
  KC_Vector3f myTargetPosition = KC_Vector3f(-1.0f, -1.0f, -1.0f);
  KC_Vector3f myTargetDirection = KC_Vector3f(-1.0f, -1.0f, -1.0f);
  int myDeployableIndex = -1;
  int myTargetBuildingId = -1;
  bool myMoveNeededFlag = false;
  int myTargetObjectKey = -1;
  const Zek* myDeployableRecord = nullptr;
};
SYCO_DECLARE_PERSISTENT(ZAVG_SupportAbility)

// The unit component that holds the abilities of the "SpecialAbility"
// record, in record order.
class ZAVG_SpecialAbility : public ZAR_UnitParasite
{
public:
  // Null (logged) without "mySpecialAbilities" or when an ability cannot be
  // built; records of other kinds are skipped.
  static ZAVG_SpecialAbility* Create(ZAR_Unit* aHost, const Zek* aRecord);
  ~ZAVG_SpecialAbility() override;

  bool ParasiteUpdate() override;
  ZAVG_AbstractAbility* FindAbility(uint32_t anId) const;
  ZAVG_AbstractAbility* GetAbility(int anIndex) const;
  int GetNumAbilities() const { return myAbilities.Count(); }
  void CancelPendingAll();
  void ReportAll();
  void ForwardShooterFired(uint32_t aShooterHash, int aRoundsLeft);

private:
  explicit ZAVG_SpecialAbility(ZAR_Unit* aHost);
  KC_GrowingArray<ZAVG_AbstractAbility*> myAbilities;
};
