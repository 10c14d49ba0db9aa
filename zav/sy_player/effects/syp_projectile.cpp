/*
 * Runs a shot from creation to removal as a small state machine that Update drives. The factories
 * build a mover and pass it to CreateProjectile, which owns it from then on and returns an
 * initialised projectile or null. StepFlight moves the shot, takes the collision test's answer
 * before the mover's own ground or water result, and passes a hit to the struck object, the
 * post-hit effects and the crater rule. UpdateVisual keeps model, sight and sound in step with the
 * mover. The fog of war flag, the collision test and the replay version are statics shared by
 * every projectile.
 */
#include "syp_projectile.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_groundeffect.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "syco_projectilemover.h"
#include "syp_effectcontainer.h"
#include "syp_homingprojectilemover.h"
#include "syp_hitservices.h"
#include "syp_player.h"
#include "syp_projectileeffect.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitfeedback.h"
#include "za3d_fowmanager.h"
#include "zavp_gameobject_ground.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <new>

// A replacement has to fill the whole Hit when it returns true. StepFlight presets the normal to
// an out-of-range value, so a test that leaves it alone has its hit ignored, and a hit with a null
// object is handed to nobody.
SYP_Projectile::CollisionTest SYP_Projectile::ourCollisionTest = &SYP_Projectile::DefaultCollisionTest;
bool SYP_Projectile::ourFogOfWarFlag = true;
int SYP_Projectile::ourPlaybackReplayVersion = -1;

void SYP_Projectile::ReadFogOfWarSetting()
{
  const ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance();
  ourFogOfWarFlag = locFog && locFog->myEnableFlag;
}

namespace
{
  // The collision flags of a projectile's segment test.
  const int locCollisionFlags = 4;
  // What a hit reports before the test fills it in: no material, and a
  // normal no surface has (the float of the bits 0xCE1EF21B).
  const uint32_t locNoMaterial = 123456789u;
  // Its size is far above MAX_NORMAL_COMPONENT (666666688 against 100000), so a normal that no
  // test has written fails locIsNormal.
  const float locNoNormal = -666666688.0f;
  // The units a segment may hit stand within its half length plus this of
  // its middle.
  const float locUnitSearchMargin = 30.0f;
  // A fade short enough to end at the 3D world's next step.
  const float locInstantFade = 1e-6f;

  // Accepts any vector whose components lie within plus or minus MAX_NORMAL_COMPONENT, the limits
  // included. It does not check for unit length, so even a zero normal passes.
  bool locIsNormal(const KC_Vector3f& aNormal)
  {
    const float m = SYP_Projectile::MAX_NORMAL_COMPONENT;
    // Written so that a NaN fails too.
    return aNormal.x >= -m && aNormal.x <= m && aNormal.y >= -m && aNormal.y <= m && aNormal.z >= -m &&
           aNormal.z <= m;
  }

  // The squared distance is enough for finding the nearest hit and saves a square root for each
  // candidate.
  float locDistance2(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const KC_Vector3f d = b - a;
    return d.x * d.x + d.y * d.y + d.z * d.z;
  }

  // The shooter is one the local player sees as his own: of his team, or
  // any unit while he watches as a spectator.
  bool locIsVisibleByTeam(const SYP_Unit& aUnit)
  {
    // A spectator passes before any team is compared. Without a spectator and without a local
    // player info the unit counts as not visible, so its shot has to be seen by a friendly unit
    // instead.
    if (ZAVP_Root::ourPlayer && ZAVP_Root::ourPlayer->IsSpectator())
      return true;
    const SYCO_PlayerInfo* locLocal = aUnit.GetLocalPlayerInfo();
    return locLocal && aUnit.GetTeam() == locLocal->GetTeam();
  }

  // Turns the rep along a velocity: heading atan2(x, z), pitch -asin(y / |v|)
  // and no bank, the rows built from the velocity's own sines and cosines
  // rather than through the angles (the frame's dearest step with hundreds
  // of shots). Straight up or down, or a tree, goes through the angles.
  void locOrientAlong(SY3D_Rep& aRep, const KC_Vector3f& v)
  {
    const float locSpeed = v.Length();
    // A zero velocity gives sine 0 here instead of a division by zero. The clamp on the next line
    // matters because rounding can push the quotient just past 1, and asin would then return NaN.
    float locSine = locSpeed > 0.0f ? v.y / locSpeed : 0.0f;
    locSine = locSine < -1.0f ? -1.0f : (locSine > 1.0f ? 1.0f : locSine);
    const float locFlat = std::sqrt(v.x * v.x + v.z * v.z);
    // The negated comparison also catches a NaN length. With no flat part the divisions below
    // would be by zero; a zero velocity ends up with heading 0 and pitch 0.
    if (!(locFlat > 0.0f) || aRep.IsTreeUnit())
    {
      aRep.SetOrientationFromAngles(std::atan2(v.x, v.z), -std::asin(locSine), 0.0f);
      return;
    }
    // The third row comes out as the unit velocity. For v = (0, 3, 4) the speed is 5 and the flat
    // length 4, so sh = 0, ch = 1, sp = -0.6 and cp = 0.8, and the rows are (1, 0, 0), (0, 0.8,
    // -0.6) and (0, 0.6, 0.8).
    const float sh = v.x / locFlat, ch = v.z / locFlat;
    const float sp = -locSine, cp = locFlat / locSpeed;
    aRep.SetOrientation(KC_Matrix33(KC_Vector3f(ch, 0.0f, -sh), KC_Vector3f(sp * sh, cp, sp * ch),
                                    KC_Vector3f(cp * sh, -sp, cp * ch)));
  }

  // The effect container as the hit objects reach it: its explosion side.
  SYP_IEffectContainer* locHitContainer(SYP_EffectContainer* aContainer)
  {
    return aContainer;
  }

  // Gives null both when there is no player and when the player is of another class, so callers
  // have to test the result.
  SYP_Player* locClientPlayer()
  {
    return dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
  }
}

// ---- Creation ----------------------------------------------------------------------------

SYP_Projectile::SYP_Projectile(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                               uint16_t aShooterId, SYCO_ProjectileMover* aMover,
                               const SYP_ProjectileEffect* anEffect, float aFirstAmmoValue, float aSecondAmmoValue,
                               bool aVisibilityCheckFlag, const Zek* somePostHitEffects)
  : myId(anId),
    myContainer(aContainer),
    myContainerValue(aContainerValue),
    myShooterId(aShooterId),
    myMover(aMover),
    myRep(nullptr),
    myEffect(anEffect),
    myState(STATE_START),
    myFlyingSound(nullptr),
    myStepsAfterHit(0),
    myFirstAmmoValue(aFirstAmmoValue),
    mySecondAmmoValue(aSecondAmmoValue),
    myVisibleFlag(true),
    myPostHitEffects(somePostHitEffects),
    // A support weapon's projectile has no shooter whose sight could hide it.
    myVisibilityCheckFlag(aVisibilityCheckFlag && aShooterId != NO_SHOOTER)
{
}

// All factories end here, which gives them one place for the checks and for ownership of the
// mover. The effect and the post-hit effects are only borrowed: the projectile never deletes them
// and reads them until its end, so they must outlive it.
SYP_Projectile* SYP_Projectile::CreateProjectile(uint32_t anId, SYP_EffectContainer* aContainer,
                                                 void* aContainerValue, uint16_t aShooterId,
                                                 SYCO_ProjectileMover* aMover, const SYP_ProjectileEffect* anEffect,
                                                 float aFirstAmmoValue, float aSecondAmmoValue,
                                                 bool aVisibilityCheckFlag, const Zek* somePostHitEffects)
{
  // This also reports a mover that a factory failed to allocate, since the factories pass their
  // null on without a check of their own.
  if (!aMover)
  {
    KC_ERROR("SYP_Projectile::CreateProjectile() - aMover == NULL");
    return nullptr;
  }
  // NO_SHOOTER itself is let through: 511 is the last unit id, 512 means no unit, and 513 is the
  // first id refused.
  if (aShooterId > NO_SHOOTER)
  {
    KC_ERROR("SYP_Projectile::CreateProjectile() - shooter %u is no unit id (0 to %d, or %d for none)",
             (unsigned)aShooterId, SYP_UnitContainer::MAX_UNITS - 1, (int)NO_SHOOTER);
    delete aMover;
    return nullptr;
  }
  if (!anEffect)
  {
    KC_ERROR("SYP_Projectile::CreateProjectile() - no projectile effect");
    delete aMover;
    return nullptr;
  }
  SYP_Projectile* locProjectile =
    new (std::nothrow) SYP_Projectile(anId, aContainer, aContainerValue, aShooterId, aMover, anEffect, aFirstAmmoValue,
                                      aSecondAmmoValue, aVisibilityCheckFlag, somePostHitEffects);
  if (!locProjectile)
  {
    KC_ERROR("SYP_Projectile::CreateProjectile() - SYP_Projectile not created");
    delete aMover;
    return nullptr;
  }
  if (!locProjectile->Init())
  {
    KC_ERROR("SYP_Projectile::CreateProjectile() - SYP_Projectile::Init() failed");
    // The mover belongs to the projectile by now and goes with its destructor, so deleting aMover
    // here as well, as the earlier failures do, would free it twice.
    delete locProjectile;
    return nullptr;
  }
  return locProjectile;
}

SYP_Projectile* SYP_Projectile::CreateStraight(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                                               uint16_t aShooterId, const SYP_ProjectileEffect* anEffect,
                                               float aFirstAmmoValue, float aSecondAmmoValue,
                                               const Zek* somePostHitEffects, SYCO_MissionInfo* aMissionInfo,
                                               const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  SYCO_ProjectileMover* locMover = new (std::nothrow) SYCO_StraightProjectileMover(aMissionInfo, aStart, aVelocity);
  return CreateProjectile(anId, aContainer, aContainerValue, aShooterId, locMover, anEffect, aFirstAmmoValue,
                          aSecondAmmoValue, false, somePostHitEffects);
}

SYP_Projectile* SYP_Projectile::CreateBallistic(uint32_t anId, SYP_EffectContainer* aContainer, void* aContainerValue,
                                                uint16_t aShooterId, const SYP_ProjectileEffect* anEffect,
                                                float aFirstAmmoValue, float aSecondAmmoValue,
                                                const Zek* somePostHitEffects, SYCO_MissionInfo* aMissionInfo,
                                                const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  // The mover is not tested here, because CreateProjectile logs a null one. Of the factories, this
  // is the one that can ask for the visibility check; the others pass false.
  SYCO_ProjectileMover* locMover = new (std::nothrow) SYCO_BallisticProjectileMover(aMissionInfo, aStart, aVelocity);
  return CreateProjectile(anId, aContainer, aContainerValue, aShooterId, locMover, anEffect, aFirstAmmoValue,
                          aSecondAmmoValue, aShooterId != NO_SHOOTER, somePostHitEffects);
}

SYP_Projectile* SYP_Projectile::CreateHomingToPosition(uint32_t anId, SYP_EffectContainer* aContainer,
                                                       void* aContainerValue, uint16_t aShooterId,
                                                       const SYP_ProjectileEffect* anEffect, float aFirstAmmoValue,
                                                       float aSecondAmmoValue, const Zek* somePostHitEffects,
                                                       SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aStart,
                                                       const KC_Vector3f& aVelocity, float aTurnRate,
                                                       const KC_Vector3f& aTarget)
{
  // The target is made first because the mover's constructor needs it. If it cannot be made, the
  // mover stays null and CreateProjectile reports the failure.
  SYCO_HomingProjectileMover::Target* locTarget =
    new (std::nothrow) SYCO_HomingProjectileMover::PositionTarget(aTarget);
  SYCO_ProjectileMover* locMover = nullptr;
  if (locTarget)
  {
    locMover = new (std::nothrow) SYCO_HomingProjectileMover(aMissionInfo, aStart, aVelocity, aTurnRate, locTarget);
    // Without a mover nobody has taken over the target, so it has to be freed here. Once the mover
    // exists, the target must not be deleted in this function.
    if (!locMover)
      delete locTarget;
  }
  return CreateProjectile(anId, aContainer, aContainerValue, aShooterId, locMover, anEffect, aFirstAmmoValue,
                          aSecondAmmoValue, false, somePostHitEffects);
}

SYP_Projectile* SYP_Projectile::CreateHomingToUnit(uint32_t anId, SYP_EffectContainer* aContainer,
                                                   void* aContainerValue, uint16_t aShooterId,
                                                   const SYP_ProjectileEffect* anEffect, float aFirstAmmoValue,
                                                   float aSecondAmmoValue, const Zek* somePostHitEffects,
                                                   SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aStart,
                                                   const KC_Vector3f& aVelocity, float aTurnRate,
                                                   const SYP_UnitContainer* someUnits, uint16_t aTargetId,
                                                   const KC_GrowingArray<SYP_Unit*>* someVisibleUnits)
{
  // The client's homing flight reads the client's own mission.
  (void)aMissionInfo;
  // The unit list, the target id and the visible units go straight to the mover. The projectile
  // keeps none of them, so what happens when the target goes out of sight is decided in the mover
  // alone.
  SYP_HomingProjectileMover* locMover =
    SYP_HomingProjectileMover::CreateToUnit(aStart, aVelocity, aTurnRate, someUnits, aTargetId, someVisibleUnits);
  return CreateProjectile(anId, aContainer, aContainerValue, aShooterId, locMover, anEffect, aFirstAmmoValue,
                          aSecondAmmoValue, false, somePostHitEffects);
}

// Only a missing model makes this fail. It runs once, after the constructor, and may leave the
// projectile half set up, which the destructor copes with because it tests the sound and the model
// before using them.
bool SYP_Projectile::Init()
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  myRep = locWorld ? locWorld->CreateProjectile(myEffect->GetModelFile(), myMover->GetPosition()) : nullptr;
  if (!myRep)
  {
    KC_ERROR("SYP_Projectile::Init() - myRep not created.");
    return false;
  }
  myRep->SetState("LIVE", -1.0f, true);

  const SYP_ProjectileEffect::FlyingSound& locSound = myEffect->GetFlyingSound();
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // The sound is optional: a hash of 0, no sound engine, an unknown sound or a failed creation
  // leaves myFlyingSound null and the projectile flies silently. Playing starts in UpdateVisual,
  // not here.
  if (locEngine && locSound.mySoundHash != 0)
  {
    KS2_Sound* locManaged = KS2_Utility::GetSound((int)locSound.mySoundHash);
    if (locManaged && locManaged->myTemplate)
    {
      myFlyingSound = locEngine->CreateSound(locManaged->myTemplate);
      if (myFlyingSound)
      {
        myFlyingSound->myDopplerFlag = locSound.myDopplerShiftFlag;
        myFlyingSound->myPitchBySpeedFlag = locSound.mySpeedShiftFlag;
        myFlyingSound->SetRate(locSound.myBaseFrequency);
      }
    }
  }

  // Without fog of war every projectile is seen.
  if (!ourFogOfWarFlag)
    myVisibilityCheckFlag = false;
  // The fog of war flag is read only at creation, so a later change does not touch projectiles
  // already in flight. Hiding here is immediate, without a fade, so that an unseen shot does not
  // flash up before its first Update. If the shooter is not found, the model stays visible until
  // UpdateVisual asks the friendly units.
  if (myVisibilityCheckFlag)
  {
    SYP_Unit* locShooter = FindShooter();
    if (locShooter && !locIsVisibleByTeam(*locShooter))
    {
      myRep->Hide();
      myVisibleFlag = false;
    }
  }
  return true;
}

// The sound and the mover end here, but the model outlives the projectile and is left to the 3D
// world, so myRep must not be deleted.
SYP_Projectile::~SYP_Projectile()
{
  if (myFlyingSound)
  {
    myFlyingSound->Stop();
    // The engine may already be gone at shutdown; then the pointer is just dropped.
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(myFlyingSound);
    myFlyingSound = nullptr;
  }
  delete myMover;
  myMover = nullptr;
  if (myRep)
  {
    myRep->SetState("DEAD", -1.0f, true);
    // The 3D world deletes the model once it has faded out.
    myRep->FadeOut(myEffect ? myEffect->GetPostHitTimeToLive() : 0.0f, true);
    myRep = nullptr;
  }
}

// ---- The frame --------------------------------------------------------------------------

bool SYP_Projectile::Update()
{
  switch (myState)
  {
  case STATE_START:
    // The first Update shows the projectile at its start position without moving it, and flight
    // begins with the second one. Stepping the mover here would skip the muzzle position.
    UpdateVisual(myMover->GetPosition(), false);
    myState = STATE_FLYING;
    return true;
  case STATE_FLYING:
    StepFlight();
    return true;
  case STATE_AFTER_HIT:
    StepAfterHit();
    return true;
  case STATE_DONE:
    // The step that ends the flight still returns true, and false follows at the next call. The
    // projectile is therefore still present in the frame of its hit.
    return false;
  default:
    KC_ERROR("SYP_Projectile::Update() - projectile %u in unknown state %d", (unsigned)myId, myState);
    return false;
  }
}

void SYP_Projectile::StepFlight()
{
  KC_Vector3f locStepHit(0.0f, 0.0f, 0.0f);
  // The mover moves first, so that its previous and current positions span the segment tested
  // below. It gets locStepHit to fill in, which is read only when the result is a ground hit.
  const int locResult = myMover->Update(locStepHit);
  if (locResult == SYCO_ProjectileMover::RESULT_FINISHED)
  {
    UpdateVisual(myMover->GetPosition(), false);
    myState = STATE_DONE;
    return;
  }

  // The shooter's own shape is not in the way of its shot.
  SYP_Unit* locShooter = FindShooter();
  // Every path from here on must reach the matching PushExclusion(false) at the end, or the
  // shooter would stay excluded from later tests. The finished case returns before this point, and
  // no return may be added in between. The pointer is kept for both calls so that they reach the
  // same unit.
  if (locShooter)
    locShooter->PushExclusion(true);

  Hit locHit;
  locHit.myObject = nullptr;
  locHit.myPosition = myMover->GetPosition();
  locHit.myNormal = KC_Vector3f(locNoNormal, locNoNormal, locNoNormal);
  locHit.myMaterial = locNoMaterial;
  // The test runs whatever the mover reported, short of a finished flight, so a unit standing in
  // front of the ground takes the hit. With no test installed only the mover's own results count.
  const bool locHitFlag = ourCollisionTest &&
                          ourCollisionTest(myMover->GetPreviousPosition(), myMover->GetPosition(), locCollisionFlags,
                                           locHit);
  if (locHitFlag)
  {
    if (!locIsNormal(locHit.myNormal))
    {
      // A broken shape answered: the hit is not handed on.
      KC_ERROR("SYP_Projectile::StepFlight() - projectile %u: hit normal (%g, %g, %g) out of range, hit ignored",
               (unsigned)myId, locHit.myNormal.x, locHit.myNormal.y, locHit.myNormal.z);
      UpdateVisual(locHit.myPosition, false);
      myState = STATE_DONE;
    }
    else
    {
      const bool locShownFlag = UpdateVisual(locHit.myPosition, false);
      if (locShownFlag && locHit.myObject)
      {
        // The object reacts first, then the projectile's own post-hit effects start, then the
        // crater rule runs. locShooter may be null here, for a support weapon or a unit that is
        // not found.
        HandHit(*locHit.myObject, locHit.myPosition, locHit.myNormal, locHit.myMaterial, locShooter);
        SpawnPostHitEffects(locHit.myPosition, locHit.myNormal);
        ApplyCraterRule(locHit.myObject, locHit.myPosition);
      }
      myState = locShownFlag ? STATE_DONE : STATE_AFTER_HIT;
    }
  }
  else if (locResult == SYCO_ProjectileMover::RESULT_HIT_GROUND)
  {
    // This branch is reached when the mover met the ground but the collision test found nothing.
    // It takes the same three steps as above, with the material and the normal looked up at the
    // hit point.
    UpdateVisual(locStepHit, false);
    if (ZAVP_GameObject_Ground* locGround = ZAVP_GameObject_Ground::GetInstance())
    {
      const uint32_t locMaterial = locGround->GetMaterial(locStepHit.x, locStepHit.z);
      // Straight up is the fallback for when no map is loaded.
      KC_Vector3f locNormal(0.0f, 1.0f, 0.0f);
      if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
        locMap->GetYAndNormal(locStepHit.x, locStepHit.z, &locNormal);
      HandHit(*locGround, locStepHit, locNormal, locMaterial, locShooter);
      SpawnPostHitEffects(locStepHit, locNormal);
      ApplyCraterRule(locGround, locStepHit);
    }
    myState = STATE_DONE;
  }
  else if (locResult == SYCO_ProjectileMover::RESULT_HIT_WATER)
  {
    // Water ends the flight quietly: no object is told, and neither post-hit effects nor a crater
    // follow.
    UpdateVisual(myMover->GetPosition(), false);
    myState = STATE_DONE;
  }
  else
    UpdateVisual(myMover->GetPosition(), false);

  if (locShooter)
    locShooter->PushExclusion(false);
}

void SYP_Projectile::StepAfterHit()
{
  if (++myStepsAfterHit > MAX_STEPS_AFTER_HIT)
  {
    myState = STATE_DONE;
    return;
  }
  KC_Vector3f locIgnored(0.0f, 0.0f, 0.0f);
  myMover->Update(locIgnored);
  if (myRep)
  {
    myRep->SetPosition(myMover->GetPosition());
    locOrientAlong(*myRep, myMover->GetVelocity());
  }
  if (myFlyingSound)
    myFlyingSound->myPosition = myMover->GetPosition();
}

bool SYP_Projectile::UpdateVisual(const KC_Vector3f& aPosition, bool aSkipOrientationFlag)
{
  if (!aSkipOrientationFlag && myRep)
  {
    myRep->SetPosition(aPosition);
    locOrientAlong(*myRep, myMover->GetVelocity());
  }

  if (myVisibilityCheckFlag && myRep)
  {
    const SYP_Unit* locShooter = FindShooter();
    if (!locShooter || !locIsVisibleByTeam(*locShooter))
    {
      // The friendly units are searched only when the shooter is not visible by team or cannot be
      // found, which spares the search for the local team's own shots.
      const bool locSeenFlag = IsSeenByFriends();
      if (!myVisibleFlag && locSeenFlag)
      {
        myRep->Show(false);
        // A fade still running from an earlier loss of sight ends now: the
        // fade turns round at once and the model is solid again.
        if (myRep->GetAlpha() < 255)
        {
          myRep->FadeIn(locInstantFade);
          myRep->SetAlpha(255);
        }
        myVisibleFlag = true;
      }
      else if (myVisibleFlag && !locSeenFlag)
      {
        // The flag drops at once while the model takes a second to fade, so the sound below stops
        // in this same step. The model is kept, since the projectile may come into sight again.
        myVisibleFlag = false;
        myRep->FadeOut(1.0f, false);
      }
    }
  }

  if (myFlyingSound)
  {
    // The sound follows the mover, not aPosition, so on a hit it sits at the end of the step while
    // the model is at the hit point.
    myFlyingSound->myPosition = myMover->GetPosition();
    myFlyingSound->mySpeedValue = myMover->GetSpeed();
    if (myVisibleFlag && !myFlyingSound->IsPlaying())
      myFlyingSound->Play(true, 0.3f, 1);
    else if (!myVisibleFlag && myFlyingSound->IsPlaying())
      myFlyingSound->Stop();
  }
  return true;
}

bool SYP_Projectile::IsSeenByFriends() const
{
  const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  if (!locUnits)
    return false;
  const KC_Vector3f& p = myMover->GetPosition();
  KC_GrowingArray<SYP_Unit*> locNear(0, 16);
  // Distances are flat, in x and z, so height makes no difference to sight. The comparison below
  // is strict: a unit with view range 50 at dx 30 and dz 40 does not see the projectile, as 2500
  // is not greater than 2500.
  locUnits->GetUnitsInRadius(p.x, p.z, SIGHT_SEARCH_RADIUS, locNear);
  for (int i = 0; i < locNear.Count(); ++i)
  {
    const SYP_Unit* locUnit = locNear[i];
    if (!locUnit || !locIsVisibleByTeam(*locUnit))
      continue;
    const KC_Vector3f* q = locUnit->GetPosition();
    const float dx = q->x - p.x;
    const float dz = q->z - p.z;
    const float r = locUnit->GetViewRange();
    if (r * r > dx * dx + dz * dz)
      return true;
  }
  return false;
}

// ---- Hits -------------------------------------------------------------------------------

KC_Vector3f SYP_Projectile::GetFlightDirection() const
{
  // Uses the mover's last whole step, even when the hit lies partway along it. A projectile that
  // has not moved gives the zero vector, so receivers cannot count on unit length.
  KC_Vector3f locDirection = myMover->GetPosition() - myMover->GetPreviousPosition();
  const float locLength = locDirection.Length();
  if (locLength > 0.0f)
    locDirection *= 1.0f / locLength;
  return locDirection;
}

void SYP_Projectile::HandHit(ZAVP_GameObject& anObject, const KC_Vector3f& aPosition, const KC_Vector3f& aNormal,
                             uint32_t aMaterial, SYP_Unit* aShooter)
{
  // The flight direction points along the shot, towards the surface, and is worked out from the
  // mover, so the mover must not be stepped between the test and this call.
  anObject.OnHit(myEffect->GetEffectSet(), aPosition, GetFlightDirection(), aNormal, aMaterial,
                 locHitContainer(myContainer));
  anObject.NoteAttacker(aShooter);
}

void SYP_Projectile::ApplyCraterRule(const ZAVP_GameObject* anObject, const KC_Vector3f& aPosition)
{
  // Only old replays lack the craters of the ground's hits.
  if (ourPlaybackReplayVersion < 0 || ourPlaybackReplayVersion >= CRATER_REPLAY_VERSION)
    return;
  // Hits on units and other objects leave no crater through this rule; the ground is recognised by
  // comparing the pointer with its single instance.
  if (!anObject || anObject != ZAVP_GameObject_Ground::GetInstance())
    return;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return;
  SYCO_GroundEffect locCrater;
  locCrater.myPosition = aPosition;
  locCrater.myHitEffectIndex = myEffect->GetHitEffectSetIndex();
  locCrater.myBrushIndex = -1;
  locCrater.myRadius = 4.0f;
  locCrater.myOuterRadius = 4.0f;
  // The crater is passed on only when the map's lookup accepts it and a hook is installed;
  // otherwise the hit leaves none here. The hook receives the same locCrater that was given to the
  // lookup.
  if (locMap->GetHitEffect(locCrater) && SYP_Player::ourHooks.myAddCrater)
    SYP_Player::ourHooks.myAddCrater(locCrater);
}

void SYP_Projectile::SpawnPostHitEffects(const KC_Vector3f& aPosition, const KC_Vector3f&)
{
  if (!myPostHitEffects)
    return;
  // Each member is handled by its type, and members of other types are passed over. Services that
  // are not installed are skipped one by one, so a missing bloom service does not silence the
  // sound of the same member.
  const int locCount = myPostHitEffects->GetNumMembers();
  for (unsigned i = 0; i < (unsigned)locCount; ++i)
  {
    const Zek* locEffect = myPostHitEffects->GetMember(i);
    if (!locEffect)
      continue;
    if (locEffect->IsType("PP_Cloud"))
    {
      const char* locPreset = locEffect->GetMemberValue("myWarFilterPreset", 2);
      if (locPreset && locPreset[0] && SYP_HitServices::ourWarFilter)
        SYP_HitServices::ourWarFilter->AddArea(locPreset, aPosition);
    }
    else if (locEffect->IsType("PP_BloomBurner"))
    {
      const float locDelay = locEffect->GetMemberValueFloat("myInitialDelay", 2);
      const float locFadeUp = locEffect->GetMemberValueFloat("myFadeUpTime", 2);
      const float locRemain = locEffect->GetMemberValueFloat("myRemainTime", 2);
      const float locFadeDown = locEffect->GetMemberValueFloat("myFadeDownTime", 2);
      const char* locPreset = locEffect->GetMemberValue("myBloomPreset", 2);
      const char* locSound = locEffect->GetMemberValue("mySoundFile", 2);
      if (SYP_HitServices::ourBloom)
        SYP_HitServices::ourBloom->StartBloomFlash(locPreset ? locPreset : "", locDelay, locFadeUp, locRemain,
                                                   locFadeDown, nullptr);
      SYP_Player* locPlayer = locClientPlayer();
      if (locPlayer && locPlayer->GetVoiceChannel() && locSound && locSound[0])
        locPlayer->GetVoiceChannel()->Play(locSound, true);
    }
  }
}

// ---- Queries ----------------------------------------------------------------------------

SYP_Unit* SYP_Projectile::FindShooter() const
{
  // The shooter is held as an id and looked up at each call, so no pointer to a unit is kept from
  // frame to frame. Callers must expect null.
  if (myShooterId >= NO_SHOOTER || !SYP_UnitContainer::ourUnitContainer)
    return nullptr;
  return SYP_UnitContainer::ourUnitContainer->GetUnit(myShooterId);
}

const KC_Vector3f& SYP_Projectile::GetPosition() const
{
  return myMover->GetPosition();
}

bool SYP_Projectile::MayRemove()
{
  KC_ASSERT_TEXT(myMover, "myMover");
  return myMover ? myMover->StopHoming() : true;
}

void SYP_Projectile::Draw()
{
  // Only a mover of the client's homing class, as CreateHomingToUnit makes, passes this cast; with
  // another mover nothing is drawn.
  SYP_HomingProjectileMover* locHoming = dynamic_cast<SYP_HomingProjectileMover*>(myMover);
  if (!locHoming)
    return;
  const KC_Vector3f& p = myMover->GetPosition();
  KC_Vector3f locTarget(0.0f, 0.0f, 0.0f);
  if (locHoming->GetTargetPosition(locTarget))
    SY3D_Render::DrawLine(p, locTarget, 0xff00ff00u, 1.0f);
  else
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    const float locGround = locMap ? locMap->GetInvisibleY(p.x, p.z) : 0.0f;
    SY3D_Render::DrawLine(p, KC_Vector3f(p.x, locGround, p.z), 0xffff0000u, 1.0f);
  }
}

bool SYP_Projectile::DefaultCollisionTest(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags, Hit& anOut)
{
  bool locFound = false;
  float locBest = 0.0f;
  // Works on local copies and writes anOut only for a nearer hit, so a farther object cannot
  // overwrite the best one. On equal distance the first one tried stays, which favours units over
  // the ground, tried last.
  auto locTry = [&](ZAVP_GameObject& anObject) {
    KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
    KC_Vector3f locNormal = anOut.myNormal;
    uint32_t locMaterial = locNoMaterial;
    if (!anObject.IntersectLine(aFrom, aTo, locPoint, locNormal, locMaterial, aFlags, 0))
      return;
    const float d = locDistance2(aFrom, locPoint);
    if (locFound && d >= locBest)
      return;
    locFound = true;
    locBest = d;
    anOut.myObject = &anObject;
    anOut.myPosition = locPoint;
    anOut.myNormal = locNormal;
    anOut.myMaterial = locMaterial;
  };
  if (const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer)
  {
    const KC_Vector3f locMiddle = (aFrom + aTo) * 0.5f;
    // The search circle around the middle covers the whole segment plus a margin for the size of
    // the units. A segment 10 long gives 5 + 30 = 35. The length is taken in three dimensions
    // while the search is flat, so a steep segment only widens the circle.
    const float locReach = (aTo - aFrom).Length() * 0.5f + locUnitSearchMargin;
    KC_GrowingArray<SYP_Unit*> locNear(0, 16);
    locUnits->GetUnitsInRadius(locMiddle.x, locMiddle.z, locReach, locNear);
    for (int i = 0; i < locNear.Count(); ++i)
      if (locNear[i])
        locTry(*locNear[i]);
  }
  if (ZAVP_GameObject_Ground* locGround = ZAVP_GameObject_Ground::GetInstance())
    locTry(*locGround);
  return locFound;
}
