// One weapon of a unit. The match says when it fires; the shooter plays the
// fire animation and sound, counts rounds and reloads, keeps its aim from the
// unit's frames and answers the HUD's and the selection's questions: ranges,
// target classes, reload progress.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

class SYCO_DamageModel;
class SYP_EffectContainer;
class SYP_VisualRep;
class ZAVP_UnitFeedbackManager;
class Zek;

class SYP_Shooter : public SYP_UnitParasite
{
public:
  enum
  {
    NO_TARGET_OWNER = 16,
  };
  static constexpr float MAX_FIRING_IMPULSE = 2000.0f;
  static constexpr float ROTATION_SAMPLE_TIME = 0.2f;
  static constexpr float ACQUIRED_FEEDBACK_PAUSE = 10.0f;
  // Degrees to radians as the weapon data has always been read.
  static constexpr float ACCURACY_DEGREES_TO_RADIANS = 0.017444445f;

  struct AmmoType
  {
    float myMinRange;
    float myMaxRange;
    float myAccuracy;
    int myMagazineCapacity;
    float myReloadTime;
    const Zek* myParasites;
    const Zek* myProjectile;
    float myBlastRadius;
    float myExplosionForce;
    uint32_t myId;
  };

  // One bone of smooth aiming: it takes its shares of the barrel pitch and
  // of the turret heading on top of its pose in the standing-fire animation.
  struct AimingBone
  {
    int myBoneId;
    float myPitchShare;
    float myHeadingShare;
    KC_Matrix33 myRestRotation;
    KC_Vector3f myRestTranslation;
  };

  // Each animation name has exactly four characters.
  SYP_Shooter(SYP_Unit* aHost, SYP_EffectContainer* anEffectContainer, const char* aFireAnimation,
              const char* aCrouchFireAnimation, const char* aMovingFireAnimation, const char* aStandingFireAnimation,
              const char* aCrouchedStandingFireAnimation, int aFireState);
  ~SYP_Shooter() override;
  // Only the shooter types of the weapon data make a shooter; null (logged)
  // for any other type or a definition that does not load.
  static SYP_Shooter* Create(SYP_Unit* aHost, SYP_EffectContainer* anEffectContainer,
                             ZAVP_UnitFeedbackManager* aFeedback, const Zek* aDefinition, const char* aFireAnimation,
                             const char* aCrouchFireAnimation, const char* aMovingFireAnimation,
                             const char* aStandingFireAnimation, const char* aCrouchedStandingFireAnimation,
                             int aFireState);
  static bool IsShooterType(uint32_t aTypeHash);

  bool Init(const Zek* aDefinition);
  bool Reload(const Zek* aDefinition);
  bool Reload() override;
  bool Update() override;
  void DelayTimers(float aDelay) override;

  // ---- Firing --------------------------------------------------------------------------------
  // The fire animation, recoil, sound and round accounting of a shot, then
  // the projectile's effect; the effect container's answer (false without).
  bool FireStraight(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector);
  bool FireBallistic(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector);
  bool FireHomingAtPosition(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                            float aTrackFactor, const KC_Vector3f& aTarget);
  bool FireHomingAtUnit(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                        float aTrackFactor, int aTargetId);
  void StartReload();
  void SetRoundsLeft(int aNumRounds);
  bool ChangeAmmoType(uint32_t anAmmoTypeId);
  bool ChangeAmmoTypeByIndex(unsigned anIndex);

  // ---- Current ammunition ----------------------------------------------------------------------
  float GetMinRange() const;
  float GetMaxRange() const;
  float GetAccuracy() const;
  int GetMagazineCapacity() const;
  float GetReloadTime() const;
  float GetModifiedReloadTime() const;
  const Zek* GetProjectileDefinition() const;
  float GetBlastRadius() const;
  int GetNumAmmoTypes() const { return myAmmoTypes.Count(); }
  int GetCurrentAmmoIndex() const { return myCurrentAmmoIndex; }
  const AmmoType* GetCurrentAmmoType() const
  {
    return myCurrentAmmoIndex >= 0 ? &myAmmoTypes[myCurrentAmmoIndex] : nullptr;
  }

  // ---- Questions -------------------------------------------------------------------------------
  // A copter's shooter has no minimum range.
  bool IsInRange(float aDistance) const;
  bool IsInRange(const KC_Vector3f& aPosition) const;
  bool CanTargetType(int aTargetType) const;
  bool CanTargetUnit(const SYP_Unit* aUnit) const;
  // Whether the unit may move while this weapon fires.
  bool CanMoveAndFire() const { return myCanMoveAndFireFlag; }
  // 1 while not reloading; else the share of the reload done since the
  // progress was first asked for.
  float GetReloadProgress();
  void OnTargetAcquired(int anOwnerSlot);
  void OnTargetLost();
  void SetTargetState(bool aHasTargetFlag, int anOwnerSlot);
  void SetAim(float aTurretHeading, float aPitch, bool aHasTargetFlag, int anOwnerSlot);
  bool HasTarget() const { return myHasTargetFlag; }
  int GetTargetOwnerSlot() const { return myTargetOwnerSlot; }
  bool IsTurretTurning() const { return myTurretTurningFlag; }
  float GetTurretRotationSpeed() const { return myRotationSpeed; }
  float GetTurretHeading() const { return myTurretHeading; }
  float GetBarrelPitch() const { return myBarrelPitch; }
  KC_Vector3f GetFirePosition() const;
  // The muzzle's rotation (rows right, up, forward) from the aim heading and
  // the barrel pitch; one static matrix that the caller copies.
  const KC_Matrix33& GetMuzzleRotation() const;
  // The deviation angle of a shot at the target: the weapon's accuracy
  // times the model's penalties for the unit's speed and for the height
  // between fire position and target (no penalties without a model).
  float GetHitDeviation(const KC_Vector3f& aTarget, SYCO_DamageModel* anAccuracyModel) const;
  // Whether the line from the fire position to the target's collision
  // centre is free of other units and the world; the shooter, its building
  // and the target are out of the test while it runs.
  bool HasLineOfFire(SYP_Unit* aTarget) const;
  // Looks both bones up in the visual representation (no change without one).
  void SetAimingChildren(const char* aHeadingBone, const char* aPitchBone);
  int GetHeadingChild() const { return myHeadingChild; }
  int GetPitchChild() const { return myPitchChild; }
  float GetPitchOffset() const { return myPitchOffset; }
  bool UsesSmoothAiming() const { return myUseSmoothAimingFlag; }
  const KC_GrowingArray<AimingBone>& GetAimingBones() const { return myAimingBones; }

  // ---- Experience ------------------------------------------------------------------------------
  // Each value times the mission's and the unit type's multiplier for the
  // unit's experience level.
  float ScaleReloadTime(float aValue) const;
  float ScaleMovementPenalty(float aValue) const;
  float ScaleDeviance(float aValue) const;
  float ScaleLeadPercentage(float aValue) const;

  // ---- Plain reads -----------------------------------------------------------------------------
  uint32_t GetDefinitionId() const { return myDefinitionId; }
  // The type-name hash of the definition ("StraightShooter", "BallisticShooter", ...).
  uint32_t GetShooterType() const { return myShooterType; }
  int GetRoundsLeft() const { return myRoundsLeft; }
  float GetLastFireTime() const { return myLastFireTime; }
  float GetReloadEndTime() const { return myReloadEndTime; }
  float GetFiringImpulse() const { return myFiringImpulse; }
  int GetFireState() const { return myFireState; }
  const char* GetFireAnimation() const { return myFireAnimation; }
  const char* GetCrouchFireAnimation() const { return myCrouchFireAnimation; }
  const char* GetMovingFireAnimation() const { return myMovingFireAnimation; }
  const char* GetStandingFireAnimation() const { return myStandingFireAnimation; }
  const char* GetCrouchedStandingFireAnimation() const { return myCrouchedStandingFireAnimation; }
  bool CanAttackGround() const { return myCanAttackGroundFlag; }
  bool IsOneShot() const { return myOneShotFlag; }

  // The weapon-range factor of the weather (1 by default).
  static float ourWeaponRangeFactor;
  // When the acquired-target feedback may next play, for all shooters.
  static float ourNextAcquiredFeedbackTime;

private:
  // The motion mode, recoil, sound and rounds of a shot.
  void OnFire(const KC_Vector3f& aPosition, const KC_Vector3f& aVector, bool aStraightFlag);
  void RefillWhenReloaded();
  // The turret and barrel bones after the aims of the frame.
  void UpdateAiming();
  void PlayFireAnimation(bool aStraightFlag);
  void UpdateAimingChildren(SYP_VisualRep& aRep);
  // The smooth-aiming bones of the definition; false without the lists.
  bool ReadAimingBones(const Zek* aDefinition);
  static void CopyAnimation(char* anOut, const char* aName);

  SYP_EffectContainer* myEffectContainer;
  uint32_t myDefinitionId;
  uint32_t myFireSounds[3];
  int myNextFireSound;
  ZAVP_UnitFeedbackManager* myFeedback;
  const Zek* myAcquiredTargetFeedback;
  const Zek* myKilledEnemyFeedback;
  float myPitchOffset;
  float myReloadEndTime;
  float myReloadDisplayStartTime;
  float myLastFireTime;
  float myNextRotationSampleTime;
  int myRoundsLeft;
  float myFiringImpulse;
  float mySampledTurretHeading;
  float myRotationSpeed;
  float myAngleLimit;
  float myTurretHeading;
  float myBarrelPitch;
  char myFireAnimation[5];
  char myCrouchFireAnimation[5];
  char myMovingFireAnimation[5];
  char myStandingFireAnimation[5];
  char myCrouchedStandingFireAnimation[5];
  bool myHasTargetFlag;
  int myTargetOwnerSlot;
  bool myUseMovementSpecificFireAnimationFlag;
  bool myOneShotFlag;
  bool myTurretTurningFlag;
  int myGroupID;
  KC_Vector3f myShooterOffset;
  KC_Vector3f myBarrelOffset;
  KC_Vector3f myFireOffset;
  KC_GrowingArray<KC_Vector3f> myFireOffsets;
  bool myStraightShooterFlag;
  float myMinVisualCannonPitch;
  uint32_t myShooterType;
  bool myCanAttackGroundFlag;
  bool myCanTargetAirFlag;
  bool myCanTargetGroundFlag;
  bool myCanTargetInfantryFlag;
  bool myCanTargetHeavyArmorFlag;
  int myFireState;
  bool myUseBurstSoundFlag;
  bool myBurstSoundPlayingFlag;
  bool myCanMoveAndFireFlag;
  KC_GrowingArray<AmmoType> myAmmoTypes;
  int myCurrentAmmoIndex;
  int myHeadingChild;
  int myPitchChild;
  bool myUseSmoothAimingFlag;
  KC_GrowingArray<AimingBone> myAimingBones;
};
