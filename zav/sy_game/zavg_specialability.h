// A unit's special abilities: one component holding the abilities of the
// type's "SpecialAbility" record. Each ability recharges (initially for its
// initial recharge time), is used on a target it may take, and tells the
// unit's owner of every change of its readiness. The kinds built here put
// the unit into a state for a while, heal, and lay clouds.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "zar_unitparasite.h"

#include <cstdint>
#include <string>

class SYCO_IPlayer;
class ZAR_Unit;
class ZAVG_Building;
class ZAVG_GameObject;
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

  explicit ZAVG_AbstractAbility(ZAR_Unit& aHost);
  virtual ~ZAVG_AbstractAbility() {}
  ZAVG_AbstractAbility(const ZAVG_AbstractAbility&) = delete;
  ZAVG_AbstractAbility& operator=(const ZAVG_AbstractAbility&) = delete;

  // Reads the record; false without "myVisualRep".
  virtual bool Init(const Zek* aRecord);

  virtual bool Activate() { return true; }
  virtual bool Activate(const ZAVG_GameObject& anObject) { return CanTargetBuilding(anObject); }
  virtual bool Activate(ZAR_Unit& aUnit) { return CanTargetUnit(aUnit); }
  virtual bool Activate(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
  {
    return CanTargetPosition(aPosition, aDirection);
  }
  virtual bool Complete() { return true; }
  virtual void Update();
  virtual void StartRecharge();
  virtual void ReportState();
  virtual void CancelPending();
  virtual void OnShooterFired(uint32_t aShooterHash, int aRoundsLeft)
  {
    (void)aShooterHash;
    (void)aRoundsLeft;
  }

  bool CanTargetBuilding(const ZAVG_GameObject& anObject) const;
  bool CanTargetUnit(const ZAR_Unit& aUnit) const;
  bool CanTargetPosition(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) const;
  bool IsReady() const { return myState == STATE_READY; }
  int GetState() const { return myState; }
  uint32_t GetId() const { return myId; }
  float GetReadyTime() const { return myReadyTime; }
  float GetRechargeDuration() const { return myRechargeDuration; }
  bool IsDefensive() const { return myDefensiveFlag; }

protected:
  void Tell(bool (SYCO_IPlayer::*anEvent)());
  float Now() const;

  float myRechargeTime;
  float myInitRechargeTime;
  float myRange;
  float myReadyTime;
  bool myCanTargetAreaFlag;
  bool myCanTargetUnitFlag;
  bool myCanTargetInfantryFlag;
  bool myCanTargetArmorFlag;
  bool myCanTargetCopterFlag;
  bool myCanTargetHeavyArmorFlag;
  bool myCanTargetBuildingFlag;
  uint32_t myId;
  ZAR_Unit& myHost;
  int myState;
  bool myDefensiveFlag;
  float myRechargeDuration;
};

// Puts the unit into a named state; when the unit leaves it the ability
// recharges and the unit returns to its default state.
class ZAVG_ModeAbility : public ZAVG_AbstractAbility
{
public:
  explicit ZAVG_ModeAbility(ZAR_Unit& aHost) : ZAVG_AbstractAbility(aHost), myStateId(0xFFFFFFFFu) {}
  bool Init(const Zek* aRecord) override;
  bool Activate() override;
  bool Complete() override;
  void Update() override;
  void StartRecharge() override;

private:
  std::string myStateName;
  uint32_t myStateId;
};

class ZAVG_HealingAbility : public ZAVG_AbstractAbility
{
public:
  explicit ZAVG_HealingAbility(ZAR_Unit& aHost);
  bool Init(const Zek* aRecord) override;
  bool Activate() override;
  bool Activate(ZAR_Unit& aUnit) override;
  void Update() override;

private:
  float Reach(const ZAR_Unit& aTarget) const;
  uint16_t myTargetUnit;
  bool myMoveIntoRangeFlag;
  float myHealingRange;
  int myHealingValue;
};

// Lays a number of clouds, one every so many seconds, while it recharges.
class ZAVG_CloadAbility : public ZAVG_AbstractAbility
{
public:
  explicit ZAVG_CloadAbility(ZAR_Unit& aHost);
  bool Init(const Zek* aRecord) override;
  bool Activate() override;
  void Update() override;
  void StartRecharge() override;
  int GetSpawnCount() const { return mySpawnCount; }
  float GetNextSpawnTime() const { return myNextSpawnTime; }

private:
  bool Spawn();
  const Zek* myCloud;
  std::string myModel;
  float myModelTimeToLive;
  KC_Vector3f myModelOffset;
  KC_Vector3f myCloudOffset;
  int myNumberSpawns;
  float myTimeBetweenSpawns;
  int mySpawnCount;
  float myNextSpawnTime;
};

class ZAVG_SpecialAbility : public ZAR_UnitParasite
{
public:
  // Null (logged) without "mySpecialAbilities" or when an ability cannot be
  // read; kinds this server does not build are passed over (logged).
  static ZAVG_SpecialAbility* Create(ZAR_Unit* aHost, const Zek* aRecord);
  ~ZAVG_SpecialAbility() override;

  bool ParasiteUpdate() override;
  ZAVG_AbstractAbility* FindAbility(uint32_t anId) const;
  ZAVG_AbstractAbility* GetAbility(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myAbilities.Count() ? myAbilities[anIndex] : nullptr;
  }
  int GetNumAbilities() const { return myAbilities.Count(); }
  void CancelPendingAll();
  void ReportAll();
  void ForwardShooterFired(uint32_t aShooterHash, int aRoundsLeft);

private:
  explicit ZAVG_SpecialAbility(ZAR_Unit* aHost) : ZAR_UnitParasite(aHost), myAbilities(2, 1) {}
  KC_GrowingArray<ZAVG_AbstractAbility*> myAbilities;
};
