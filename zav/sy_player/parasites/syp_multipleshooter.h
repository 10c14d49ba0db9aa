// The shooter component of a unit: its weapons, primaries first, then the
// secondaries and the special-ability shooters, one primary being current.
// It steps every shooter each frame and passes the match's aims and shots to
// them.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

class SYP_EffectContainer;
class SYP_Shooter;
class ZAVP_UnitFeedbackManager;
class Zek;
struct SYCO_ShooterFrameState;

class SYP_MultipleShooter : public SYP_UnitParasite
{
public:
  explicit SYP_MultipleShooter(SYP_Unit* aUnit);
  ~SYP_MultipleShooter() override;
  // The shooters of the "MultipleShooter" definition; shooters that fail
  // are logged and left out, so creation itself always succeeds (null only
  // without a definition).
  static SYP_MultipleShooter* Create(SYP_Unit* aHost, SYP_EffectContainer* anEffectContainer,
                                     ZAVP_UnitFeedbackManager* aFeedback, const Zek* aDefinition);

  bool Update() override;
  bool Reload() override;

  // ---- The shooters ------------------------------------------------------------------------------
  int GetNumShooters() const { return myShooters.Count(); }
  int GetNumPrimaryShooters() const { return myNumPrimaryShooters; }
  int GetNumSecondaryShooters() const { return myNumSecondaryShooters; }
  int GetNumSpecialAbilityShooters() const { return myNumSpecialAbilityShooters; }
  SYP_Shooter* GetShooterAt(int anIndex) const;
  SYP_Shooter* GetCurrentPrimaryShooter() const;
  bool SetCurrentPrimaryShooter(int anIndex);
  SYP_Shooter* FindShooter(uint32_t aDefinitionId) const;
  bool CanTargetUnit(const SYP_Unit* aUnit) const;
  bool CanTargetType(int aTargetType) const;
  bool CanAttackGround() const;

  // ---- The current primary -----------------------------------------------------------------------
  float GetMaxRange() const;
  float GetMinRange() const;
  // True without a primary shooter.
  bool IsInRange(float aDistance) const;
  void OnTargetAcquired(int anOwnerSlot);
  void OnTargetLost();
  bool HasTarget() const;
  bool IsTurretTurning() const;
  float GetTurretRotationSpeed() const;
  // A lost target sets the unit's motion mode back (hurried or normal).
  void SetTargetState(bool aHasTargetFlag, int anOwnerSlot);
  // The current primary's turret and barrel bones by name.
  void SetAimingChildren(const char* aHeadingBone, const char* aPitchBone);
  const Zek* GetProjectileDefinition() const;
  float GetBlastRadius() const;
  float GetReloadProgress() const;

  // ---- The match's aims and shots ---------------------------------------------------------------
  bool SetAim(int aShooterIndex, float aTurretHeading, float aPitch, bool aHasTargetFlag, int anOwnerSlot);
  // The aims of a unit frame; true when one of them has a target.
  virtual bool SetAimAll(uint8_t aNumShooters, const SYCO_ShooterFrameState* someAims);
  bool FireStraight(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                    int aShooterIndex);
  bool FireBallistic(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                     int aShooterIndex);
  bool FireHomingAtPosition(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                            int aShooterIndex, float aTrackFactor, const KC_Vector3f& aTarget);
  bool FireHomingAtUnit(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                        int aShooterIndex, float aTrackFactor, int aTargetId);
  void ReloadAll();

  // ---- What the unit asks ------------------------------------------------------------------------
  virtual bool SelectPrimaryShooter(uint8_t aShooterNumber) { return SetCurrentPrimaryShooter(aShooterNumber); }
  virtual bool HasPrimaryShooter() const { return myNumPrimaryShooters > 0; }
  // The primary shooter's weapon range (with the weather's factor).
  virtual float GetRange() const { return GetMaxRange(); }
  virtual bool GetWeaponPosition(KC_Vector3f& anOut) const;
  virtual KC_Vector3f GetAimVector() const;
  virtual float GetAimingAngle(const KC_Vector3f& aTarget) const;
  // Starts the primary shooter's reload clock when it has not started.
  virtual void UpdateReloadProgress();

private:
  // The shooter of a shot's slot; a slot out of range is logged and null.
  SYP_Shooter* GetFiringShooter(int anIndex, const char* aShot) const;
  // aFireFormat: "FIR%d", "SEF%d" or "SFI%d"; aFailure: "primary" or
  // "secondary", the message that a failed shooter logs.
  int AddShooters(SYP_EffectContainer* anEffectContainer, ZAVP_UnitFeedbackManager* aFeedback, const Zek* aList,
                  const char* aFireFormat, int aFirstNumber, const char* aMoving, const char* aStanding,
                  const char* aCrouch, const char* aCrouchedStanding, int aFireState, bool aGroundFlag,
                  const char* aFailure);
  bool ReloadList(const Zek* aList, int aFirst, int aCount);

  KC_GrowingArray<SYP_Shooter*> myShooters;
  int myNumPrimaryShooters;
  int myNumSecondaryShooters;
  int myNumSpecialAbilityShooters;
  int myTotalCount;
  int myCurrentPrimaryShooter;
  bool myCanAttackGroundFlag;
};
