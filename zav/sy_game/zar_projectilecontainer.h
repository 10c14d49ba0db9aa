// The match's projectile records: every shot of a weapon becomes a record
// with its flight model, who fired it, with what damage and which hit
// effect, and every present player hears of it (their clients fly and show
// it). The records stay until their owner leaves the match or the match
// clears them all; the server does not fly them.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_projectilemover.h"

#include <cstdint>

class SYCO_MissionInfo;
class ZAR_PlayerContainer;
class ZAR_UnitContainer;
class Zek;

// The server's homing flight model: the common one, with the server's
// target that follows a unit of the match.
class ZAR_HomingProjectileMover : public SYCO_HomingProjectileMover
{
public:
  // Homes in on a unit of the unit table; gone when the unit is.
  class UnitTarget : public SYCO_HomingProjectileMover::Target
  {
  public:
    UnitTarget(ZAR_UnitContainer* someUnits, int aTeam, uint16_t aTargetId)
      : myUnits(someUnits), myTeam(aTeam), myTargetId(aTargetId)
    {
    }
    bool GetPosition(KC_Vector3f& anOut) override;
    int GetTeam() const { return myTeam; }
    uint16_t GetTargetId() const { return myTargetId; }

  private:
    ZAR_UnitContainer* myUnits;
    int myTeam;
    uint16_t myTargetId;
  };

  using SYCO_HomingProjectileMover::SYCO_HomingProjectileMover;
};

struct ZAR_Projectile
{
  enum Kind
  {
    KIND_STRAIGHT = 0,
    KIND_BALLISTIC = 1,
    KIND_HOMING_POINT = 2,
    KIND_HOMING_UNIT = 3,
  };

  ZAR_Projectile() = default;
  ~ZAR_Projectile() { delete myMover; }
  ZAR_Projectile(const ZAR_Projectile&) = delete;
  ZAR_Projectile& operator=(const ZAR_Projectile&) = delete;

  uint32_t myId = 0;
  int myUnknown[3] = {-1, -1, -1};
  // The shooting unit's team (or its owner's without a unit); 0 when the
  // owner slot holds no player.
  int myTeam = 0;
  ZAR_PlayerContainer* myPlayers = nullptr;
  SYCO_ProjectileMover* myMover = nullptr;
  uint8_t myOwnerSlot = 0;
  int myUnknown4 = -1;
  uint16_t myUnitId = 512;
  int myShooterIndex = 0;
  KC_Vector3f myStartPosition;
  const Zek* myDamageParasites = nullptr;
  uint32_t myContainerValues[4] = {0, 0, 0, 0};
  int myUnknownOne = 1;
  float myDamageFactor = 1.0f;
  int myUnknownFifteen = 15;
  uint8_t myBallisticFlag = 0;
  uint8_t myIgnoreForestFlag = 0;
  float myExtra = 0.0f;
  int myHitEffectIndex = -1;
  int myKind = KIND_STRAIGHT;
};

class ZAR_ProjectileContainer
{
public:
  ZAR_ProjectileContainer()
    : myStraight(32, 32), myBallistic(32, 32), myHoming(32, 32), myHitEffectCache(16), myHitEffectNames(8, 8)
  {
  }
  ~ZAR_ProjectileContainer() { DestroyAll(); }
  ZAR_ProjectileContainer(const ZAR_ProjectileContainer&) = delete;
  ZAR_ProjectileContainer& operator=(const ZAR_ProjectileContainer&) = delete;

  // The receivers of the reports; the shooting units are looked up in the
  // unit table of their match.
  void SetPlayers(ZAR_PlayerContainer* somePlayers) { myPlayers = somePlayers; }
  // The four values of the match copied into every record.
  void SetContainerValues(uint32_t aFirst, uint32_t aSecond, uint32_t aThird, uint32_t aFourth);

  // Each makes the record, announces it and answers true; a launch point
  // or velocity that is not finite, or an owner slot out of range, is
  // refused (logged, false, nothing announced).
  bool CreateStraightProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex,
                                uint8_t anOwnerSlot, const Zek* someDamageParasites, uint16_t aUnitId,
                                bool anIgnoreForestFlag, float anExtra);
  bool CreateBallisticProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex,
                                 uint8_t anOwnerSlot, const Zek* someDamageParasites, uint16_t aUnitId,
                                 bool anIgnoreForestFlag, float anExtra);
  // Homing at a point.
  bool CreateHomingProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex,
                              uint8_t anOwnerSlot, const Zek* someDamageParasites, float aTrackFactor,
                              const KC_Vector3f& aTarget, uint16_t aUnitId, bool anIgnoreForestFlag, float anExtra);
  // Homing at a unit: the target's launched-missile counter grows first,
  // whatever follows.
  bool CreateHomingProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex,
                              uint8_t anOwnerSlot, const Zek* someDamageParasites, float aTrackFactor,
                              uint16_t aTargetId, uint16_t aUnitId, bool anIgnoreForestFlag, float anExtra);

  // The index of a hit effect of the match (names compared exactly); -1 for
  // an unknown name, which is not remembered.
  int GetHitEffectIndex(const char* aName);
  void AddHitEffectName(const char* aName) { myHitEffectNames.Add(KC_String(aName ? aName : "")); }

  // Deletes every record of the slot's player.
  void RemovePlayerProjectiles(uint8_t aSlot);
  void DestroyAll();

  const KC_GrowingArray<ZAR_Projectile*>& GetStraight() const { return myStraight; }
  const KC_GrowingArray<ZAR_Projectile*>& GetBallistic() const { return myBallistic; }
  const KC_GrowingArray<ZAR_Projectile*>& GetHoming() const { return myHoming; }
  int GetCount() const { return myStraight.Count() + myBallistic.Count() + myHoming.Count(); }
  // The match's mission (its movers' and the weapons' experience tables).
  SYCO_MissionInfo* GetMissionInfo() const;

private:
  ZAR_Projectile* MakeRecord(int aKind, SYCO_ProjectileMover* aMover, int aShooterIndex, uint8_t anOwnerSlot,
                             const Zek* someDamageParasites, uint16_t aUnitId, bool anIgnoreForestFlag,
                             float anExtra);
  bool CheckLaunch(const char* anOperation, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                   uint8_t anOwnerSlot) const;
  ZAR_UnitContainer* GetUnits() const;

  ZAR_PlayerContainer* myPlayers = nullptr;
  uint32_t myContainerValues[4] = {0, 0, 0, 0};
  KC_GrowingArray<ZAR_Projectile*> myStraight;
  KC_GrowingArray<ZAR_Projectile*> myBallistic;
  KC_GrowingArray<ZAR_Projectile*> myHoming;
  KC_HashMap<const char*, int> myHitEffectCache;
  KC_GrowingArray<KC_String> myHitEffectNames;
};
