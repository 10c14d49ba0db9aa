// The weapons of one unit: built from the unit type's "MultipleShooter"
// record in three groups (primary, secondary and special-ability weapons),
// with shared turret orientations. Each tick it picks the primary weapon in
// use, finds targets for the primaries (every 2 s) and the secondaries
// (every 10 s) by itself, steps every weapon and keeps the unit's look
// heading with the primary turret. The unit's attack orders reach the
// primary through it.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_shooter.h"
#include "zar_unitparasite.h"

#include <cstdint>

class ZAR_ProjectileContainer;
class ZAR_Unit;
class ZAVG_Agent;
class Zek;

class ZAR_MultipleShooter : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_MultipleShooter>
{
public:
  // A candidate no weapon may take; a building or other agent that is no
  // unit; the worst a taken candidate may score.
  static constexpr float SCORE_REFUSED = -1000000.0f;
  static constexpr float SCORE_NON_UNIT = -100000.0f;
  static constexpr float SCORE_NONE = -100001.0f;

  // Null (logged) without a host or record; weapons whose records fail are
  // logged and left out.
  static ZAR_MultipleShooter* Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                     const Zek* aRecord);
  ~ZAR_MultipleShooter() override;

  // The save-game key of the n-th weapon (counted over the three lists) of
  // list 0 (primary), 1 (secondary) or 2 (special ability) of the unit with
  // the key: 24 key + 1 + n, + 9 + n and + 17 + n while n < 8; past the
  // eight of a list's block a key of its own above 2^31, so that no two
  // weapons of any units share one.
  static uint32_t ShooterKey(uint32_t aHostKey, int aList, int anIndex);
  // The variant the record's type names; null (logged) for a record it
  // refuses, null without a message for another type.
  ZAR_Shooter* CreateShooter(const Zek* aRecord, uint32_t aKey, int anIndex);

  ZAR_Shooter* GetPrimaryShooter() const;
  int GetCurrentPrimaryIndex() const { return myCurrentPrimary; }
  int GetNumPrimaries() const { return myNumPrimaries; }
  int GetNumSecondaries() const { return myNumSecondaries; }
  int GetNumSpecials() const { return myNumSpecials; }
  int GetNumShooters() const { return myShooters.Count(); }
  ZAR_Shooter* GetShooter(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myShooters.Count() ? myShooters[anIndex] : nullptr;
  }
  int GetNumOrientations() const { return myOrientations.Count(); }

  // ---- Orders ----------------------------------------------------------------------------------
  bool SetTarget(uint16_t anAgentId, bool aFollowFlag, bool aTurnToTargetFlag, bool aPartialReloadFlag,
                 ZAR_Shooter* aLinkedShooter);
  // The ground-capable primary of the largest maximum range attacks the
  // point (any primary with "forcefire"); false without one.
  bool SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag, bool aTurnToTargetFlag, bool aPartialReloadFlag,
                 ZAR_Shooter* aLinkedShooter);
  void StopAttack();
  void StopPursuit();
  bool IsAttacking() const { return myAttackingFlag; }
  const KC_Vector3f& GetTargetPosition() const { return myTargetPosition; }
  bool IsTargetInRange() const { return myTargetInRangeFlag; }

  // ---- Queries ----------------------------------------------------------------------------------
  bool CanTargetTypeIndex(int aTypeIndex) const;
  ZAR_Shooter* FindShooterByDefinition(uint32_t aHash) const;
  ZAR_Shooter* FindPrimaryBySlot(int aSlot) const;
  // The primary's; 1 (no arc) without primaries.
  float GetAngleLimitCosine() const;
  float GetFireRate(int anIndex) const;
  float GetMaxRange(int anIndex) const;
  float GetMinRange(int anIndex) const;
  float GetPrimaryMinRange() const { return myPrimaryMinRange; }
  float GetPrimaryMaxRange() const { return myPrimaryMaxRange; }
  float GetSecondaryMinRange() const { return mySecondaryMinRange; }
  float GetSecondaryMaxRange() const { return mySecondaryMaxRange; }

  // ---- Target selection ----------------------------------------------------------------------
  // The score of the agent for the weapon.
  float Score(ZAR_Shooter* aShooter, const ZAVG_Agent* anAgent, bool aForcedFlag) const;
  // The first candidate (in list order) a primary rates above SCORE_NONE,
  // with the first primary that does, becomes the front of the final list;
  // candidates gone, allied, hidden or that no primary may take leave the
  // candidate list. False when none was taken.
  typedef KC_GrowingArray<uint16_t> IdList;
  bool SelectBestTargetAndShooter(IdList& someCandidates, bool aForcedFlag, IdList& aFinalList);
  float GetLastScore() const { return myLastScore; }

  bool ParasiteUpdate() override;
  bool ReloadFromType() override;
  void ParasiteDebugDraw() override;

private:
  ZAR_MultipleShooter(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer);
  bool Init(const Zek* aRecord);
  ZAR_Shooter::Orientation* OrientationFor(uint32_t aHash);
  void UseAsPrimary(int anIndex);
  // The scan timing of both kinds: true when the scan is due now.
  bool IsScanDue(float aCycle, float aOwnPhase, float& aLastTime, float& aLastPhase, bool& aWrappedFlag);
  void ScanPrimaryTargets();
  void ScanSecondaryTargets();
  bool HoldsFire() const;
  void TakeTargetOf(ZAR_Shooter* aShooter);

  ZAR_ProjectileContainer* myContainer;
  KC_GrowingArray<ZAR_Shooter*> myShooters;
  int myNumPrimaries;
  int myNumSecondaries;
  int myNumSpecials;
  int myCurrentPrimary;
  float mySecondaryMinRange;
  float mySecondaryMaxRange;
  float mySecondaryScanPhase;
  float myPrimaryMinRange;
  float myPrimaryMaxRange;
  IdList myPendingOrders;
  IdList myCandidates;
  float myPrimaryScanPhase;
  bool myOrderGivenFlag;
  bool myGroundOrderFlag;
  bool myAttackAlliesFlag;
  float myLastSecondaryScanTime;
  float myLastSecondaryScanPhase;
  bool mySecondaryPhaseWrapped;
  float myLastPrimaryScanTime;
  float myLastPrimaryScanPhase;
  bool myPrimaryPhaseWrapped;
  float myLastScore;
  bool myAttackingFlag;
  KC_Vector3f myTargetPosition;
  bool myTargetInRangeFlag;
  // Owned.
  KC_GrowingArray<ZAR_Shooter::Orientation*> myOrientations;
  bool myInfantryHostFlag;
  int mySecondaryStart;
};
SYCO_DECLARE_PERSISTENT(ZAR_MultipleShooter)
