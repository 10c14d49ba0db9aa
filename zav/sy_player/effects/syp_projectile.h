// A projectile in flight as the client shows it: the model of its projectile
// effect, carried along by a projectile mover of the common layer (straight,
// ballistic or homing) and turned along its velocity, with a looping flying
// sound. Each frame it steps the mover, tests the flown segment against the
// units, the objects and the ground, and hands a hit to the object it hit,
// which spawns the effects of the hit material. A projectile fired by a unit
// the local player cannot see stays hidden until a friendly unit sees it.
// The effect container creates and owns the projectiles.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syp_effect.h"

#include <cstdint>

class KS2_Sound;
class SY3D_Rep;
class SYCO_MissionInfo;
class SYCO_ProjectileMover;
class SYP_EffectContainer;
class SYP_ProjectileEffect;
class SYP_Unit;
class SYP_UnitContainer;
class ZAVP_GameObject;
class Zek;

class SYP_Projectile : public SYP_Effect
{
public:
  enum
  {
    // The shooter of a support weapon's projectile: no unit.
    NO_SHOOTER = 512,
  };
  enum State
  {
    STATE_START = 0,
    STATE_FLYING = 1,
    STATE_DONE = 2,
    STATE_AFTER_HIT = 3,
  };
  // The steps a projectile still flies after a hit it could not show.
  static constexpr int MAX_STEPS_AFTER_HIT = 10;
  // How far around the projectile friendly units are asked whether they
  // see it.
  static constexpr float SIGHT_SEARCH_RADIUS = 200.0f;
  // Hit normals beyond this in any component are not normals.
  static constexpr float MAX_NORMAL_COMPONENT = 100000.0f;
  // Replays recorded before this version add the craters of ground hits
  // themselves.
  enum
  {
    CRATER_REPLAY_VERSION = 83,
  };

  // What the flown segment hit: the object (null: nothing), where, the
  // surface normal there and the material.
  struct Hit
  {
    ZAVP_GameObject* myObject;
    KC_Vector3f myPosition;
    KC_Vector3f myNormal;
    uint32_t myMaterial;
  };
  // The collision test of the world: the nearest hit on the segment of an
  // object that takes part (excluded objects do not). The default asks the
  // units of the unit container and the ground object; the client world
  // installs its own.
  typedef bool (*CollisionTest)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags, Hit& anOut);
  static CollisionTest ourCollisionTest;
  static bool DefaultCollisionTest(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags, Hit& anOut);
  // Whether the local player's sight hides the projectiles of unseen
  // shooters (the match's fog of war); on by default.
  static bool ourFogOfWarFlag;
  // Sets the flag from the world's fog of war: on while the fog-of-war
  // manager exists with its "FOW.Enable" setting on, off without one. The
  // client player reads it at its start and every frame.
  static void ReadFogOfWarSetting();
  // The version of the replay being played back; -1 while none is.
  static int ourPlaybackReplayVersion;

  // Takes over aMover (also when it fails: the mover is then deleted). Null,
  // logged, for a null mover, a shooter id above 512, or a model that cannot
  // be made.
  static SYP_Projectile* CreateProjectile(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                                          uint16_t aShooterId, SYCO_ProjectileMover* aMover,
                                          const SYP_ProjectileEffect* anEffect, float aFirstAmmoValue,
                                          float aSecondAmmoValue, bool aVisibilityCheckFlag,
                                          const Zek* somePostHitEffects);
  // The projectile on a straight flight; the local player's sight is not
  // asked.
  static SYP_Projectile* CreateStraight(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                                        uint16_t aShooterId, const SYP_ProjectileEffect* anEffect,
                                        float aFirstAmmoValue, float aSecondAmmoValue, const Zek* somePostHitEffects,
                                        SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aStart,
                                        const KC_Vector3f& aVelocity);
  // A ballistic flight: hidden while unseen, unless a support weapon fired it.
  static SYP_Projectile* CreateBallistic(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                                         uint16_t aShooterId, const SYP_ProjectileEffect* anEffect,
                                         float aFirstAmmoValue, float aSecondAmmoValue, const Zek* somePostHitEffects,
                                         SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aStart,
                                         const KC_Vector3f& aVelocity);
  // A homing flight to a point; aTurnRate in degrees per second.
  static SYP_Projectile* CreateHomingToPosition(uint32_t anId, SYP_EffectContainer* aContainer,
                                                void* aContainerValue, uint16_t aShooterId,
                                                const SYP_ProjectileEffect* anEffect, float aFirstAmmoValue,
                                                float aSecondAmmoValue, const Zek* somePostHitEffects,
                                                SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aStart,
                                                const KC_Vector3f& aVelocity, float aTurnRate,
                                                const KC_Vector3f& aTarget);
  // A homing flight to a unit of the container, aimed at its body while the
  // local team sees it (someVisibleUnits: the units the local team sees).
  static SYP_Projectile* CreateHomingToUnit(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                                            uint16_t aShooterId, const SYP_ProjectileEffect* anEffect,
                                            float aFirstAmmoValue, float aSecondAmmoValue,
                                            const Zek* somePostHitEffects, SYCO_MissionInfo* aMissionInfo,
                                            const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, float aTurnRate,
                                            const SYP_UnitContainer* someUnits, uint16_t aTargetId,
                                            const KC_GrowingArray<SYP_Unit*>* someVisibleUnits);

  // Stops the flying sound, deletes the mover and leaves the model, dead,
  // to fade out over the effect's post-hit time.
  ~SYP_Projectile() override;
  SYP_Projectile(const SYP_Projectile&) = delete;
  SYP_Projectile& operator=(const SYP_Projectile&) = delete;

  // ---- SYP_Effect ---------------------------------------------------------------------
  // False once the projectile is done.
  bool Update() override;
  // A homing projectile's line to its target (green), or down to the ground
  // (red) when it has none.
  void Draw() override;

  // The mover's answer whether the projectile may go now (a homing one
  // stops homing first).
  bool MayRemove();
  const KC_Vector3f& GetPosition() const;

  uint32_t GetId() const { return myId; }
  uint16_t GetShooterId() const { return myShooterId; }
  int GetState() const { return myState; }
  bool IsModelVisible() const { return myVisibleFlag; }
  bool HasVisibilityCheck() const { return myVisibilityCheckFlag; }
  SY3D_Rep* GetRep() const { return myRep; }
  SYCO_ProjectileMover* GetMover() const { return myMover; }
  KS2_Sound* GetFlyingSound() const { return myFlyingSound; }
  const SYP_ProjectileEffect* GetProjectileEffect() const { return myEffect; }
  SYP_EffectContainer* GetContainer() const { return myContainer; }
  void* GetContainerValue() const { return myContainerValue; }
  float GetFirstAmmoValue() const { return myFirstAmmoValue; }
  float GetSecondAmmoValue() const { return mySecondAmmoValue; }
  const Zek* GetPostHitEffects() const { return myPostHitEffects; }

private:
  SYP_Projectile(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue, uint16_t aShooterId,
                 SYCO_ProjectileMover* aMover, const SYP_ProjectileEffect* anEffect, float aFirstAmmoValue,
                 float aSecondAmmoValue, bool aVisibilityCheckFlag, const Zek* somePostHitEffects);
  bool Init();
  void StepFlight();
  void StepAfterHit();
  // Places and turns the model (unless aSkipOrientationFlag), shows or
  // hides it by the local player's sight and moves the flying sound.
  bool UpdateVisual(const KC_Vector3f& aPosition, bool aSkipOrientationFlag);
  // Hands the hit to the object: its effects, then the attacker notice.
  void HandHit(ZAVP_GameObject& anObject, const KC_Vector3f& aPosition, const KC_Vector3f& aNormal,
               uint32_t aMaterial, SYP_Unit* aShooter);
  void SpawnPostHitEffects(const KC_Vector3f& aPosition, const KC_Vector3f& aNormal);
  void ApplyCraterRule(const ZAVP_GameObject* anObject, const KC_Vector3f& aPosition);
  KC_Vector3f GetFlightDirection() const;
  SYP_Unit* FindShooter() const;
  bool IsSeenByFriends() const;

  uint32_t myId;
  SYP_EffectContainer* myContainer;
  void* myContainerValue;
  uint16_t myShooterId;
  SYCO_ProjectileMover* myMover;
  SY3D_Rep* myRep;
  const SYP_ProjectileEffect* myEffect;
  int myState;
  KS2_Sound* myFlyingSound;
  int myStepsAfterHit;
  float myFirstAmmoValue;
  float mySecondAmmoValue;
  bool myVisibleFlag;
  const Zek* myPostHitEffects;
  bool myVisibilityCheckFlag;
};
