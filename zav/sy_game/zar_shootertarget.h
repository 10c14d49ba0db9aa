// What a weapon attacks: a point on the ground, one agent (a unit, or a
// building or other agent of the match's agent table), or a short list of
// agents attacked in order. Each weapon embeds a point target and a list
// target and makes one its current target; the targets ask their weapon
// for range and line of fire, take the unit closer when the weapon cannot
// fire, and launch homing projectiles through the match's projectile
// records. Every target is saved with its weapon and finds its object
// again by id after a load.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_ProjectileContainer;
class ZAR_Shooter;
class ZAR_Unit;
class ZAVG_Agent;
class Zek;

class ZAR_ShooterTarget
{
public:
  ZAR_ShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer)
    : myShooter(aShooter), myContainer(aContainer)
  {
  }
  virtual ~ZAR_ShooterTarget() {}
  ZAR_ShooterTarget(const ZAR_ShooterTarget&) = delete;
  ZAR_ShooterTarget& operator=(const ZAR_ShooterTarget&) = delete;
  virtual KC_Vector3f GetPosition() = 0;
  // Firing is allowed as far as line of fire goes.
  virtual bool HasLineOfFire() = 0;
  // Out of range or without a shot: the target may take the unit closer.
  virtual void FollowTarget() = 0;
  virtual bool IsValid(bool aSkipFlag) = 0;
  // Where to aim at for a projectile of the flight time.
  virtual KC_Vector3f GetAimPosition(float aLeadTime) = 0;
  virtual float GetRadius() = 0;
  // A homing projectile at the target.
  virtual bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
                      const Zek* someParasites, float aTrackFactor) = 0;
  virtual void StopFollowing() {}
  virtual bool Resolve() { return true; }
  // The agent attacked, 0xFFFF for a point.
  virtual uint16_t GetTargetId() const { return 0xFFFF; }
  // The slot of the present player owning the target, 16 for none.
  virtual int GetTargetPlayerSlot() = 0;
  // The weapon's sub-group may spread around a target that stands still.
  virtual bool RequestSubgroupSpread() { return false; }
  // A point around the target the homing variant aims its spread shots at.
  KC_Vector3f GetScatteredPoint(float aRadius);

  enum
  {
    NO_PLAYER_SLOT = 16,
  };

protected:
  // The mover that takes the weapon's unit: its carrier's when it rides
  // on or is attached to another unit; null without one.
  ZAR_Unit* GetMovingUnit() const;
  // The point of the firing-position search: beside the target point
  // remembered at the last planning, in front of it, or one unit from it.
  // A candidate's line to aTarget through the match's obstacles must meet
  // one (an agent target, which is an obstacle itself) or none (a unit or a
  // point).
  enum ObstacleRule
  {
    LINE_CLEAR,
    LINE_MEETS_OBSTACLE,
  };
  KC_Vector3f FindFiringPosition(const KC_Vector3f& aGoal, const KC_Vector3f& aTarget, ObstacleRule aRule);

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
  KC_Vector3f GetPosition() override { return myPosition; }
  bool HasLineOfFire() override;
  void FollowTarget() override;
  bool IsValid(bool aSkipFlag) override;
  KC_Vector3f GetAimPosition(float) override { return myPosition; }
  float GetRadius() override { return 0.0f; }
  bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
              const Zek* someParasites, float aTrackFactor) override;
  void StopFollowing() override { myFollowOutOfRangeTargetFlag = false; }
  int GetTargetPlayerSlot() override { return NO_PLAYER_SLOT; }
  bool IsFollowing() const { return myFollowOutOfRangeTargetFlag; }
  float GetNextFollowCheck() const { return myTimeToNextOutOfRangeCheck; }

private:
  bool myLOFRequiredFlag;
  bool myFollowOutOfRangeTargetFlag;
  KC_Vector3f myPosition;
  float myTimeToNextOutOfRangeCheck;
};
SYCO_DECLARE_PERSISTENT(ZAR_PositionShooterTarget)

// One agent of the match: a building or another agent of the agent table
// (units are held by the unit version below).
class ZAVG_AgentShooterTarget : public ZAR_ShooterTarget, public SYCO_Persistent<ZAVG_AgentShooterTarget>
{
public:
  ZAVG_AgentShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer, uint32_t aKey,
                          bool aLOFRequiredFlag, bool aForceFireFlag);
  // The agent's id and the follow flag; IsValid(false) is the result.
  bool SetBuildingTarget(uint16_t anAgentId, bool aFollowFlag);
  // The agent of the id from the match, without keeping it.
  ZAVG_Agent* LookUpAgent() const;

  KC_Vector3f GetPosition() override;
  bool HasLineOfFire() override;
  void FollowTarget() override;
  bool IsValid(bool aSkipFlag) override;
  KC_Vector3f GetAimPosition(float aLeadTime) override;
  float GetRadius() override;
  bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
              const Zek* someParasites, float aTrackFactor) override;
  void StopFollowing() override { myFollowOutOfRangeTargetFlag = false; }
  bool Resolve() override;
  uint16_t GetTargetId() const override { return myTargetId; }
  int GetTargetPlayerSlot() override;
  // Held as the unit version (the id is a unit's).
  virtual bool IsUnitTarget() const { return false; }
  bool IsFollowing() const { return myFollowOutOfRangeTargetFlag; }
  bool IsLOFRequired() const { return myLOFRequiredFlag; }
  bool WasForceFire() const { return myWasForceFireFlag; }
  const KC_Vector3f& GetOffsetTargetPosition() const { return myOffsetTargetPosition; }
  float GetNextFollowCheck() const { return myTimeToNextOutOfRangeCheck; }

protected:
  ZAVG_Agent* Agent();

  bool myFollowOutOfRangeTargetFlag;
  bool myLOFRequiredFlag;
  uint16_t myTargetId;
  KC_Vector3f myOffsetTargetPosition;
  bool myWasForceFireFlag;
  float myTimeToNextOutOfRangeCheck;
  ZAVG_Agent* myAgent;
};
SYCO_DECLARE_PERSISTENT(ZAVG_AgentShooterTarget)

// One unit of the unit table; never forced.
class ZAR_UnitShooterTarget : public ZAVG_AgentShooterTarget
{
public:
  ZAR_UnitShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer, uint32_t aKey,
                        bool aLOFRequiredFlag);
  // The unit and the follow flag; false for no unit (nothing changes),
  // else IsValid(false).
  bool SetTarget(ZAR_Unit* aUnit, bool aFollowFlag);

  KC_Vector3f GetPosition() override;
  bool HasLineOfFire() override;
  void FollowTarget() override;
  bool IsValid(bool aSkipFlag) override;
  KC_Vector3f GetAimPosition(float aLeadTime) override;
  float GetRadius() override;
  bool Resolve() override;
  bool RequestSubgroupSpread() override;
  bool IsUnitTarget() const override { return true; }
  float GetNextStanceCheck() const { return myNextStanceCheck; }

private:
  ZAR_Unit* Unit();

  ZAR_Unit* myUnit;
  float myNextStanceCheck;
};

// Up to eight agents attacked in order: when the first becomes invalid the
// next takes over.
class ZAVG_MultiAgentShooterTarget : public ZAR_ShooterTarget, public SYCO_Persistent<ZAVG_MultiAgentShooterTarget>
{
public:
  enum
  {
    SY_MAX_SHOOTER_TARGETS = 8,
  };
  ZAVG_MultiAgentShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer, uint32_t aKey,
                               bool aLOFRequiredFlag);
  ~ZAVG_MultiAgentShooterTarget() override;
  // Empties the list, then adds the agent; true when one is held.
  bool SetTarget(uint16_t anAgentId, bool aFollowFlag);
  // The first eight of the list; the first refusal ends it with false (the
  // agents added before stay).
  bool SetTargets(const uint16_t* someAgentIds, int aCount, bool aFollowFlag, bool aForceFireFlag);
  // False for a full list or an agent the target refuses.
  bool AddTarget(uint16_t anAgentId, bool aFollowFlag, bool aForceFireFlag);
  void Clear();
  int GetNumTargets() const { return myNumTargets; }
  ZAVG_AgentShooterTarget* GetAgentTarget(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myNumTargets ? myTargets[anIndex] : nullptr;
  }
  uint16_t GetTarget(int anIndex) const { return myTargets[anIndex]->GetTargetId(); }
  // Fewest homing projectiles launched at first (stable); missing units last.
  void SortByLaunchedMissiles();

  KC_Vector3f GetPosition() override;
  bool HasLineOfFire() override;
  void FollowTarget() override;
  // Drops invalid agents from the front; true while one remains.
  bool IsValid(bool aSkipFlag) override;
  KC_Vector3f GetAimPosition(float aLeadTime) override;
  float GetRadius() override;
  bool Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId, uint8_t anOwnerSlot,
              const Zek* someParasites, float aTrackFactor) override;
  void StopFollowing() override;
  bool Resolve() override { return myNumTargets > 0 && myTargets[0]->Resolve(); }
  uint16_t GetTargetId() const override { return myNumTargets ? myFirstTargetId : 0xFFFF; }
  int GetTargetPlayerSlot() override { return myNumTargets ? myTargets[0]->GetTargetPlayerSlot() : NO_PLAYER_SLOT; }
  bool RequestSubgroupSpread() override { return myNumTargets && myTargets[0]->RequestSubgroupSpread(); }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  // The key of a new list entry: 8 × the list's key + a place of the list
  // that no entry holds, or a fresh key where that is taken or too large.
  uint32_t NewTargetKey() const;

  ZAVG_AgentShooterTarget* myTargets[SY_MAX_SHOOTER_TARGETS];
  uint8_t myNumTargets;
  bool myLOFRequiredFlag;
  uint16_t myFirstTargetId;
};
SYCO_DECLARE_PERSISTENT(ZAVG_MultiAgentShooterTarget)
