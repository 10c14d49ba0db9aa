// One weapon of a server unit (a turret, gun, rifle or launcher): its
// ammunition types read from the weapon record, its target (a ground point
// or a list of agents), its aim relative to the unit body, its magazine and
// reload, the line-of-fire test against the terrain and the units of the
// extent grid, and the projectiles it hands to the match's projectile
// records. The variants differ in how they aim and launch: straight,
// ballistic (low or high arc) and homing weapons; script weapons call the
// three methods of a script object.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_shootertarget.h"
#include "zar_unitparasite.h"

#include <cstdint>

class SYCO_Map;
class ZAR_ProjectileContainer;
class ZAR_Shooter;
class ZAR_Unit;
class ZAVG_Agent;
class ZAVO_GlobalUnitValues;
class Zek;

class ZAR_Shooter : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_Shooter>
{
public:
  // The frame-profiler section of the weapons' step.
  static constexpr int WEAPONS_PROFILER_SECTION = 11;
  // One element of the weapon record's ammunition list.
  struct AmmoType
  {
    float myMinRange = 0.0f;
    float myMaxRange = 0.0f;
    float myAccuracy = 0.0f;
    float myTrackFactor = 0.0f;
    float myFireRate = 0.0f;
    int myMagazineCapacity = 0;
    float myReloadTime = 0.0f;
    float myProjectileSpeed = 0.0f;
    const Zek* myDamageParasites = nullptr;
    const Zek* myProjectile = nullptr;
    KC_String myHitEffect;
    float myEffectiveRange = 0.0f;
    float myMaxDamage = 0.0f;
    uint32_t myNameHash = 0;
  };

  // Values of the match's global records, set by the match set-up.
  struct Globals
  {
    float myTurretSpeedModifier = 1.0f;
    float myReloadingDelay = 0.0f;
    float mySeekingTurretBaseTime = 5.0f;
    float mySeekingTurretRandomTime = 5.0f;
    float mySeekingTurretSector = 3.1415927f;
  };
  static Globals ourGlobals;
  // The match set-up: the global unit values' reloading delay and seeking
  // turret times and sector, and the data directory's turret speed
  // modifier ("mySpecialSpeedModifier.myTurretSpeedModifier", 1 without
  // one). Values that are not finite or below 0 (a modifier of 0 too) keep
  // their defaults, logged.
  static void ReadGlobals(const ZAVO_GlobalUnitValues* someValues);

  // The turret orientation a group of weapons on one turret shares.
  struct Orientation
  {
    uint32_t myNameHash = 0;
    float myHeading = 0.0f;
    float myPitch = 0.0f;
    bool myFlag = false;
  };

  // The aim tolerance of the pitch, radians per second.
  static constexpr float AIM_PITCH_SPEED = 1.5707964f;
  // The length of the current simulation step and the game time.
  static float GetFrameTime();
  static float GetNow();

  ~ZAR_Shooter() override;

  // ---- Data --------------------------------------------------------------------------
  // Reads the weapon record. A record without ammunition, ammunition
  // without damage parasites, or values a weapon cannot work with (a
  // magazine below 1, a speed, fire rate, reload time, range or turn speed
  // below 0 or not finite, a projectile speed of 0, a minimum range beyond
  // the maximum) is refused with an error naming the record: false, and the
  // weapon stays inert (no ammunition, not armed).
  virtual bool Reload(const Zek* aRecord);
  // The ammunition of the index; the current one answers true at once. An
  // index out of range is refused (logged, false).
  bool ChangeAmmoTypeByIndex(int anIndex);
  bool ChangeAmmoType(uint32_t aNameHash);
  int GetNumAmmoTypes() const { return myAmmoTypes.Count(); }
  int GetCurrentAmmoIndex() const { return myCurrentAmmo; }
  const AmmoType* GetAmmo() const;
  float GetMinRange() const;
  float GetMaxRange() const;
  float GetRawAccuracy() const;
  float GetTrackFactor() const;
  float GetFireRate() const;
  int GetMagazineCapacity() const;
  float GetReloadTime() const;
  float GetProjectileSpeed() const;
  const Zek* GetAmmoParasites() const;
  const char* GetHitEffect() const;
  float GetEffectiveRange() const;
  float GetMaxDamage() const;
  float GetPreferredRange() const { return GetEffectiveRange() * myRangeFactor; }
  void SetRangeFactor(float aFactor) { myRangeFactor = aFactor; }
  float GetRangeFactor() const { return myRangeFactor; }

  // ---- Experience ---------------------------------------------------------------------
  float ToExperiencedReloadTime(float aTime) const;
  float ToExperiencedMovementPenalty(float aValue) const;
  float ToExperiencedDeviance(float aValue) const;
  float ToExperiencedLead(float aValue) const;
  // A random number in [0, 1].
  static float Random();
  // The smaller of a reload and the wait for the next shot.
  float GetRemainingReloadTime() const;

  // ---- Positions ------------------------------------------------------------------------
  KC_Vector3f GetShooterOffset() const;
  KC_Vector3f GetShooterPosition() const;
  KC_Vector3f GetFiringPosition() const;
  void SetStanceOverride(bool anOnFlag, int aStance);

  // ---- Orders ---------------------------------------------------------------------------
  bool SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag, bool aTurnToTargetFlag, bool aPartialReloadFlag,
                 ZAR_Shooter* aLinkedShooter);
  bool SetTarget(uint16_t anAgentId, bool aFollowFlag, bool aTurnToTargetFlag, bool aPartialReloadFlag,
                 ZAR_Shooter* aLinkedShooter);
  bool SetTarget(const uint16_t* someAgentIds, int aCount, bool aFollowFlag, bool aTurnToTargetFlag,
                 bool aPartialReloadFlag, bool aForceFireFlag);
  void StopAttack(bool aClearOrderFlag);
  bool HaveTarget();
  ZAR_ShooterTarget* GetCurrentTarget() const { return myCurrentTarget; }
  bool SetDirectFireMode(bool anOnFlag);
  void SetFireTrigger(bool anOnFlag) { myFireTrigger = anOnFlag; }
  bool IsFireTrigger() const { return myFireTrigger; }

  // ---- Tests ---------------------------------------------------------------------------
  // Strictly inside the host's range band (x-z distance); always in
  // direct-fire mode.
  bool IsInRange(const KC_Vector3f& aPoint) const;
  bool HasLineOfFire(const KC_Vector3f& aPoint);
  bool HasLineOfFire(const ZAR_Unit* anAgent, float aHeight, bool anAimFirstFlag);
  bool CanTarget(const ZAR_Unit* aUnit, bool aSkipLineOfFireFlag);
  bool CanTargetType(const ZAR_Unit* aUnit) const;
  // The flag of the type index (0 air, 1 ground, 2 infantry, 3 heavy
  // armour) under the host's state.
  bool CanTargetTypeIndex(int aTypeIndex) const;
  // Agents that are no units: ground targets of a weapon that may target
  // ground units.
  bool CanTargetAgent(const ZAVG_Agent* anAgent, bool aSkipLineOfFireFlag);
  // The agent of the match under the id (the unit table below 512), or null.
  ZAVG_Agent* FindAgent(unsigned anId) const;
  // Every weapon of a script player may attack the ground; otherwise the
  // state's targeting flags decide where they apply, else the record.
  bool CanAttackGround() const;
  bool CanAutoAcquire() const;
  // The command-line option "forcefire" lets the weapon attack the ground.
  bool ApplyForceFireOption();
  // Stationary infantry in range tries lying, crouching and standing for a
  // line of fire to the unit and takes the first that has one; others test
  // their line of fire as they stand. False when none has one.
  bool FindStanceWithLineOfFire(const ZAR_Unit* anAgent);
  // The stance the last search took for the host (0 stand, 1 crouch, 2 lay).
  int GetStance() const { return myStance; }
  // Keeps the target but no longer chases it when it is lost.
  void StopPursuit(bool aTurnToTargetFlag);
  bool IsLineOfFireRequired() const { return myLOFRequiredFlag; }
  // The host's team sees the unit: the visibility record of its owner's
  // slot (a unit of the script player or of no player sees every unit).
  bool CanSee(const ZAR_Unit* aUnit) const;
  // The target asked the unit to move so that the weapon can fire.
  bool IsMovingToFire() const { return myMovingToFireFlag; }
  void SetMovingToFire(bool aFlag) { myMovingToFireFlag = aFlag; }
  float GetAttackMoveLOFOffset() const { return myAttackMoveLOFOffset; }
  // The target point and the host's position at the last firing-position
  // planning.
  KC_Vector3f& SavedTargetPoint() { return mySavedTargetPoint; }
  KC_Vector3f& SavedOwnPosition() { return mySavedOwnPosition; }
  // The range band with the host's range factors.
  float GetHostMinRange() const;
  float GetHostMaxRange() const;
  // The chase of a lost target after a player's order: a move towards it
  // was issued.
  bool IsFollowIssued() const { return myFollowIssuedFlag; }
  // The chase after a player's order: a lost unit seen again is taken
  // back; while the mover still drives towards it the chase goes on;
  // otherwise it ends.
  void UpdatePursuit();
  bool IsPursuing() const { return myPursueFlag; }
  uint16_t GetLastTarget() const { return myLastTarget; }
  ZAR_PositionShooterTarget& GetPositionTarget() { return myPositionTarget; }
  ZAVG_MultiAgentShooterTarget& GetAgentTargets() { return myAgentTargets; }

  // ---- Firing ----------------------------------------------------------------------------
  bool ParasiteUpdate() override;
  void DelayTimers(float someSeconds) override;
  void OnHostInitialized(bool aFlag) override;
  virtual bool UpdateFiring();
  void StartReload();
  bool AimAndFire();
  void TurnTurret(bool anUpdateSharedFlag);
  // Compute the desired aim; true (the aim snaps to it) when it is within
  // one step's turn.
  virtual bool Aim() = 0;
  virtual bool FireProjectile() = 0;
  virtual bool IsFireTriggered() const { return myFireTrigger; }
  virtual void SortTargets() {}
  // Shows the players where a strike at the point will land (ballistic
  // weapons naming a target-marker support); nothing here.
  virtual void PlaceTargetMarker(const KC_Vector3f& aPoint) { (void)aPoint; }
  // The Adler-32 of "myTargetMarkerSupportName", 0 without one.
  uint32_t GetTargetMarker() const { return myTargetMarker; }
  // Seconds each of the three marker slots stays taken; 0 or less is free.
  float GetMarkerSlotTimer(int aSlot) const { return myMarkerSlotTimers[aSlot]; }

  // The damage model's factors for a script weapon: the accuracy penalty
  // at a share of the top speed, and the slope factor of a firing point
  // over a target (1 without a damage model).
  float GetAgentAccuracyPenalty(float aSpeedRatio) const;
  float GetAgentSlopeBonus(const KC_Vector3f& aTarget, const KC_Vector3f& aFiringPoint) const
  {
    return GetSlopeFactor(aTarget, aFiringPoint);
  }

  bool CreateStraightProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity);
  bool CreateBallisticProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity);
  bool CreateHomingProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity);

  // ---- State -------------------------------------------------------------------------------
  ZAR_Unit* GetHost() const { return myHost; }
  int GetShooterIndex() const { return myShooterIndex; }
  uint32_t GetRounds() const { return myRounds; }
  float GetNextShootTime() const { return myNextShootTime; }
  bool IsArmed() const { return myArmedFlag; }
  bool IsLineOfFireBlocked() const { return myLOFBlockedFlag; }
  float GetDesiredHeading() const { return myAimingForHeading; }
  float GetDesiredPitch() const { return myAimingForPitch; }
  float GetCurrentHeading() const { return myCurrentAimingHeading; }
  float GetCurrentPitch() const { return myCurrentAimingPitch; }
  float GetHeadingTurnSpeed() const { return myHeadingTurnSpeed; }
  const KC_Vector3f& GetBarrelOffset() const { return myBarrelOffset; }
  // The aim a script shooter steers: where the weapon turns to and where
  // it points now (radians).
  void SetDesiredHeading(float aHeading) { myAimingForHeading = aHeading; }
  void SetDesiredPitch(float aPitch) { myAimingForPitch = aPitch; }
  void SetCurrentHeading(float aHeading) { myCurrentAimingHeading = aHeading; }
  void SetCurrentPitch(float aPitch) { myCurrentAimingPitch = aPitch; }
  void SetOrientations(Orientation* aHeading, Orientation* aPitch);
  bool IsOneShot() const { return myOneShotFlag; }
  bool IsSpecialAbilityWeapon() const { return myIsSpecialAbilityFlag; }
  uint32_t GetDefinitionHash() const { return myDefinitionHash; }
  ZAR_ProjectileContainer* GetProjectileContainer() const { return myContainer; }
  bool GetIgnoreForestFlag() const { return myIgnoreForestFlag; }
  float GetTargetSpreadRadius() const { return myTargetSpreadRadius; }
  int GetCPCSlotID() const { return myCPCSlotID; }
  // Its hits on a building reach the residents whole.
  bool IgnoresBuildingDamageReduction() const { return myIgnoreBuildingDamageReductionFlag; }
  float GetAngleLimitCos() const { return myAngleLimitCos; }
  float GetReloadStartTime() const { return myReloadStartTime; }
  bool IsDirectFireModeOn() const { return myDirectFireMode; }
  bool CanMoveAndFire() const { return myCanMoveAndFireFlag; }
  uint32_t GetHeadingChildHash() const { return myHeadingChildHash; }
  uint32_t GetPitchChildHash() const { return myPitchChildHash; }
  // The map the line-of-fire tests use: the loaded map unless one is set.
  static void SetTerrain(const SYCO_Map* aMap) { ourTerrain = aMap; }
  static const SYCO_Map* GetTerrain();

protected:
  ZAR_Shooter(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer, int aShooterIndex,
              bool aLOFRequiredFlag);
  // The tolerance test every Aim ends with.
  bool AimTolerance(float aHeading, float aPitch);
  // The start of every order: false when the weapon has no ammunition;
  // otherwise the order's flags are taken and any link is dropped.
  bool BeginOrder(bool aTurnToTargetFlag, bool aPartialReloadFlag);
  // The order's target accepted: the weapon pursues it, armed, and keeps
  // step with the linked shooter if there is one.
  void Engage(ZAR_ShooterTarget* aTarget, bool aFollowFlag, ZAR_Shooter* aLinkedShooter);
  // The damage model's spread factors: of the host's speed while it moves
  // (1 standing), and of the height of the firing point over the target.
  float GetMovementFactor() const;
  float GetSlopeFactor(const KC_Vector3f& aTarget, const KC_Vector3f& aFiringPoint) const;
  uint8_t GetOwnerSlot() const;
  void ResetPursuit();
  // A record value that must be finite and at least aMinimum; false
  // (logged with the record and key) otherwise.
  bool ReadChecked(const Zek* aRecord, const char* aKey, float aDefault, float aMinimum, float& anOut) const;
  // A new shooter of the creation functions: restored, then reloaded; null
  // (the shooter destroyed) when the record is refused.
  static ZAR_Shooter* Finish(ZAR_Shooter* aShooter, const Zek* aRecord);

  static const SYCO_Map* ourTerrain;

  float myHeadingTurnSpeed;
  float myPitchTurnSpeed;
  ZAR_ProjectileContainer* myContainer;
  KC_Vector3f myBarrelOffset;
  KC_Vector3f myFireOffset;
  ZAR_PositionShooterTarget myPositionTarget;
  ZAVG_MultiAgentShooterTarget myAgentTargets;
  ZAR_ShooterTarget* myCurrentTarget;
  float myTargetSpreadRadius;
  float myAimingForHeading;
  float myAimingForPitch;
  float myCurrentAimingHeading;
  float myCurrentAimingPitch;
  float mySeekTimer;
  float myIdleHeading;
  bool mySeekingTurretFlag;
  bool myDirectFireMode;
  bool myFireTrigger;
  bool myIsAimingWithBodyFlag;
  float myNextShootTime;
  uint32_t myRounds;
  bool myTurnToTargetFlag;
  float myRangeFactor;
  bool myOneShotFlag;
  bool myArmedFlag;
  int myShooterIndex;
  KC_GrowingArray<KC_Vector3f> myFireOffsets;
  int myFireOffsetCursor;
  bool myCanMoveAndFireFlag;
  float myReloadStartTime;
  bool myLOFBlockedFlag;
  int myGroupID;
  int myCPCSlotID = 0;
  uint32_t myHeadingChildHash = 0;
  uint32_t myPitchChildHash = 0;
  bool myIgnoreBuildingDamageReductionFlag;
  bool myIgnoreForestFlag;
  float myAngleLimitCos;
  float myFirstShotDelay;
  bool myIsSpecialAbilityFlag;
  uint32_t myDefinitionHash;
  uint32_t myTargetMarker = 0;
  float myMarkerSlotTimers[3] = {-1.0f, -1.0f, -1.0f};
  float myLastBodyHeading;
  uint16_t myLastTarget;
  bool myPursueFlag;
  Orientation* myHeadingOrientation;
  Orientation* myPitchOrientation;
  // Used until a shooter group hands its shared records over.
  Orientation myOwnOrientations[2];
  KC_Vector3f myStanceOffsets[3];
  bool myLOFRequiredFlag;
  int myStanceOverride;
  bool myStanceOverrideFlag;
  // The host's stance as the weapon last set it; the host's state machine
  // hears each change.
  int myStance = 0;
  bool myPartialReloadAllowed;
  ZAR_Shooter* myLinkedShooter;
  KC_GrowingArray<AmmoType> myAmmoTypes;
  int myCurrentAmmo;
  bool myCanTargetFlags[4];
  bool myCanAttackGroundFlag;
  bool myAutoAcquireFlag;
  bool myMovingToFireFlag = false;
  float myAttackMoveLOFOffset = 0.0f;
  KC_Vector3f mySavedTargetPoint = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f mySavedOwnPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  bool myFollowIssuedFlag = false;
  enum
  {
    TARGET_NONE = 0,
    TARGET_POINT = 1,
    TARGET_AGENTS = 2,
  };
  uint8_t myCurrentTargetKind = TARGET_NONE;
};
SYCO_DECLARE_PERSISTENT(ZAR_Shooter)

// The arcs of a ballistic shot: the angle above the horizon of a launch at
// speed aSpeed to a point aDistance away horizontally and aHeight higher;
// NO_ARC when the point is out of reach.
namespace ZAR_Ballistics
{
  constexpr float NO_ARC = 1000.0f;
  float LowAngle(float aSpeed, float aDistance, float aHeight);
  float HighAngle(float aSpeed, float aDistance, float aHeight);
}

// Direct-fire guns and rifles: aim straight at the target, lead it.
class ZAR_StraightShooter : public ZAR_Shooter
{
public:
  // Null (logged) when the record is refused.
  static ZAR_Shooter* Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                             const Zek* aRecord, int aShooterIndex);
  bool Aim() override;
  bool FireProjectile() override;

protected:
  using ZAR_Shooter::ZAR_Shooter;
};

// Artillery and mortars: a launch speed from a quarter of the projectile
// speed up, the low or the high arc; needs no line of fire.
class ZAR_BallisticShooter : public ZAR_Shooter
{
public:
  static ZAR_Shooter* Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                             const Zek* aRecord, int aShooterIndex);
  bool Reload(const Zek* aRecord) override;
  bool Aim() override;
  bool FireProjectile() override;
  bool IsFireTriggered() const override { return true; }
  // The launch speed and direction to the point from the firing position;
  // false (the angle is 1 radian) when no speed reaches it.
  bool GetLaunch(const KC_Vector3f& aTarget, float& anOutSpeed, KC_Vector3f& anOutDirection) const;
  // -angle of the search, -1 when out of reach.
  float GetAimPitch(const KC_Vector3f& aTarget) const;
  bool UsesLowAngle() const { return myUseLowAngleFlag; }
  // Seconds until a shot ordered now at the point lands: the flight, the
  // wait for the next shot, the turns of heading and pitch at their turn
  // speeds, and one step.
  float GetTimeToImpact(const KC_Vector3f& aPoint) const;
  // A marker of the named support at the point for the strike's time to
  // impact plus the support's activation delay, in the first free of the
  // three marker slots; nothing without the support or a free slot.
  void PlaceTargetMarker(const KC_Vector3f& aPoint) override;

protected:
  using ZAR_Shooter::ZAR_Shooter;
  // The arc of the search and the speed it took.
  float SearchArc(const KC_Vector3f& aTarget, float& anOutSpeed) const;
  bool myUseLowAngleFlag = false;
};

// A straight weapon firing bursts of random length; the shots of a burst
// follow the unit's fire rate with a small jitter.
class ZAR_RandomShooter : public ZAR_Shooter
{
public:
  static ZAR_Shooter* Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                             const Zek* aRecord, int aShooterIndex);
  bool UpdateFiring() override;
  bool Aim() override;
  bool FireProjectile() override;
  // 1, 2, 5 to 9 or 1 to 19 rounds, and half a second of pause per round.
  void RandomizeMagazine();
  float GetBurstPause() const { return myBurstPause; }

protected:
  using ZAR_Shooter::ZAR_Shooter;
  float myBurstPause = 0.0f;
};

// Missiles: launched at a scattered point near the target, steered by the
// flight model.
class ZAR_HomingShooter : public ZAR_Shooter
{
public:
  static ZAR_Shooter* Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                             const Zek* aRecord, int aShooterIndex);
  bool Reload(const Zek* aRecord) override;
  bool Aim() override;
  bool FireProjectile() override;
  bool IsFireTriggered() const override { return true; }
  void SortTargets() override { myAgentTargets.SortByLaunchedMissiles(); }

protected:
  using ZAR_Shooter::ZAR_Shooter;
  float myAimOffsetPerMeter = 0.0f;
};
