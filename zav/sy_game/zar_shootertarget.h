// What a weapon attacks: a point on the ground, or a short list of agents
// attacked in order. Each weapon embeds one of each and makes one its
// current target; the targets ask their weapon for range and line of fire
// and launch homing projectiles through the match's projectile records.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_ProjectileContainer;
class ZAR_Shooter;
class ZAR_Unit;
class ZAVG_Agent;
class Zek;

// What a weapon attacks: the shooter holds one of its two targets as the
// current one.
class ZAR_ShooterTarget
{
public:
  ZAR_ShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer)
    : myShooter(aShooter), myContainer(aContainer)
  {
  }
  virtual ~ZAR_ShooterTarget() {}
  virtual KC_Vector3f GetPosition() const = 0;
  virtual bool HasLineOfFire() = 0;
  // Out of range or without a shot: the target may take the unit closer.
  virtual void FollowTarget() {}
  virtual bool IsValid(bool aSkipFlag) = 0;
  // Where to aim at for a projectile of the flight time.
  virtual KC_Vector3f GetAimPosition(float aLeadTime) const
  {
    (void)aLeadTime;
    return GetPosition();
  }
  virtual float GetRadius() const { return 0.0f; }
  // A homing projectile at the target.
  virtual bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
                      const Zek* someParasites, float aTrackFactor) = 0;
  virtual void StopFollowing() {}
  virtual bool Resolve() { return true; }
  // The agent attacked, 0xFFFF for a point.
  virtual uint16_t GetTargetId() const { return 0xFFFF; }
  // The point the homing variant aims its spread shots at.
  KC_Vector3f GetScatteredPoint(float aRadius) const;

protected:
  ZAR_Shooter* myShooter;
  ZAR_ProjectileContainer* myContainer;
};

// A point on the ground.
class ZAR_PositionShooterTarget : public ZAR_ShooterTarget, public SYCO_Persistent<ZAR_PositionShooterTarget>
{
public:
  ZAR_PositionShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer, uint32_t aKey,
                            bool aLOFRequiredFlag);
  // The point is raised to the terrain when it lies below it; false for a
  // point that is not finite (nothing changes) or that is not valid.
  bool SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag);
  KC_Vector3f GetPosition() const override { return myPosition; }
  bool HasLineOfFire() override;
  bool IsValid(bool aSkipFlag) override;
  bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
              const Zek* someParasites, float aTrackFactor) override;
  void StopFollowing() override { myFollowOutOfRangeTargetFlag = false; }

private:
  bool myLOFRequiredFlag;
  bool myFollowOutOfRangeTargetFlag;
  KC_Vector3f myPosition;
  float myTimeToNextOutOfRangeCheck;
};
SYCO_DECLARE_PERSISTENT(ZAR_PositionShooterTarget)

// Up to eight agents (units, or buildings and other agents of the match's
// agent table), attacked in order: when the first becomes invalid the next
// takes over.
class ZAVG_MultiAgentShooterTarget : public ZAR_ShooterTarget
{
public:
  enum
  {
    MAX_TARGETS = 8,
  };
  ZAVG_MultiAgentShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer, bool aLOFRequiredFlag);
  // Empties the list, then adds the unit; false when it is refused.
  bool SetTarget(uint16_t anAgentId, bool aFollowFlag);
  // The first eight of the list; the first refusal ends it with false.
  bool SetTargets(const uint16_t* someAgentIds, int aCount, bool aFollowFlag, bool aForceFireFlag);
  // False for an agent the match does not know, a full list, or an agent
  // the weapon cannot take.
  bool AddTarget(uint16_t anAgentId, bool aFollowFlag, bool aForceFireFlag);
  void Clear() { myNumTargets = 0; }
  int GetNumTargets() const { return myNumTargets; }
  uint16_t GetTarget(int anIndex) const { return myTargets[anIndex]; }
  // Fewest homing projectiles launched at first (stable); missing units last.
  void SortByLaunchedMissiles();

  KC_Vector3f GetPosition() const override;
  bool HasLineOfFire() override;
  // Drops invalid units from the front; true while one remains.
  bool IsValid(bool aSkipFlag) override;
  float GetRadius() const override;
  bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
              const Zek* someParasites, float aTrackFactor) override;
  bool Resolve() override { return myNumTargets > 0 && FirstAgent(); }
  uint16_t GetTargetId() const override { return myNumTargets ? myFirstTargetId : 0xFFFF; }

private:
  ZAR_Unit* FirstUnit() const;
  ZAVG_Agent* FirstAgent() const;
  bool IsAgentValid(const ZAVG_Agent* anAgent) const;

  uint16_t myTargets[MAX_TARGETS];
  uint8_t myNumTargets;
  bool myLOFRequiredFlag;
  bool myFollowFlag;
  uint16_t myFirstTargetId;
};

