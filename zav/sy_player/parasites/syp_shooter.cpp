/*
 * Reads one weapon from its definition, follows the aim it is given and turns each shot into
 * recoil, sound, a spent round and a projectile. Create builds the object and Init fills it
 * through Reload; the current index into the ammunition list then feeds the range, magazine and
 * reload getters. The Fire methods pass through OnFire before they ask the effects layer for a
 * projectile. Reloading follows the clock: the time of the last counted round decides when Update
 * or the next shot refills the magazine, while a separate end time feeds the progress display.
 */
#include "syp_shooter.h"


#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_utility.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "sy3d_world.h"
#include "syco_unittype.h"
#include "syp_mover.h"
#include "syp_shooterhooks.h"
#include "syp_stealth.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zavp_directfiremodeparasite.h"
#include "zavp_root.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>
#include <cstring>

// Shared by all shooters and applied when GetMinRange and GetMaxRange are called, so a change
// takes effect at the next range question without rereading a definition.
float SYP_Shooter::ourWeaponRangeFactor = 1.0f;
float SYP_Shooter::ourNextAcquiredFeedbackTime = 0.0f;

namespace
{
  // IsShooterType compares against the hashes of these names; a definition of another type gets no
  // shooter from Create.
  const char* const locShooterTypes[] = {"StraightShooter", "HomingShooter", "BallisticShooter", "RandomShooter",
                                         "PythonShooter"};

  // A missing or empty sound name gives 0, which OnFire treats as a silent slot.
  uint32_t locSoundId(const Zek* aDefinition, const char* aMember)
  {
    const char* locName = aDefinition->GetMemberValue(aMember, 2);
    return locName && *locName ? KC_Adler32Hash(locName) : 0u;
  }

  KC_Vector3f locOffset(const Zek* aDefinition, const char* anX, const char* aY, const char* aZ)
  {
    return KC_Vector3f(aDefinition->GetMemberValueFloat(anX, 2), aDefinition->GetMemberValueFloat(aY, 2),
                       aDefinition->GetMemberValueFloat(aZ, 2));
  }

  // (x cos h + z sin h, y, z cos h - x sin h)
  KC_Vector3f locTurnY(const KC_Vector3f& v, float h)
  {
    const float c = cosf(h), s = sinf(h);
    // Heading 0 faces +z and a positive heading turns towards +x: (0, 0, 1) turned by a quarter
    // circle, with c = 0 and s = 1, becomes (1, 0, 0).
    return KC_Vector3f(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
  }

  // Turns about the x axis; a positive pitch lowers a forward vector, so (0, 0, 1) turned by a
  // quarter circle becomes (0, -1, 0).
  KC_Vector3f locTurnX(const KC_Vector3f& v, float p)
  {
    const float c = cosf(p), s = sinf(p);
    return KC_Vector3f(v.x, v.y * c - v.z * s, v.y * s + v.z * c);
  }
}

// The new shooter has no ammunition yet: the index of -1 makes the ammunition getters answer zero
// or null until Reload has chosen a type.
SYP_Shooter::SYP_Shooter(SYP_Unit* aHost, SYP_EffectContainer* anEffectContainer, const char* aFireAnimation,
                         const char* aCrouchFireAnimation, const char* aMovingFireAnimation,
                         const char* aStandingFireAnimation, const char* aCrouchedStandingFireAnimation,
                         int aFireState)
  : SYP_UnitParasite(aHost),
    myEffectContainer(anEffectContainer),
    myDefinitionId((uint32_t)-1),
    myFireSounds{0, 0, 0},
    myNextFireSound(0),
    myFeedback(nullptr),
    myAcquiredTargetFeedback(nullptr),
    myKilledEnemyFeedback(nullptr),
    myPitchOffset(0.0f),
    myReloadEndTime(0.0f),
    myReloadDisplayStartTime(0.0f),
    myLastFireTime(0.0f),
    myNextRotationSampleTime(0.0f),
    myRoundsLeft(0),
    myFiringImpulse(0.0f),
    mySampledTurretHeading(0.0f),
    myRotationSpeed(0.0f),
    myAngleLimit(1.0f),
    myTurretHeading(0.0f),
    myBarrelPitch(0.0f),
    myHasTargetFlag(false),
    myTargetOwnerSlot(NO_TARGET_OWNER),
    myUseMovementSpecificFireAnimationFlag(false),
    myOneShotFlag(false),
    myTurretTurningFlag(false),
    myGroupID(-1),
    myFireOffsets(1, 1, true),
    myStraightShooterFlag(false),
    myMinVisualCannonPitch(0.0f),
    myShooterType(KC_Adler32Hash("StraightShooter")),
    myCanAttackGroundFlag(false),
    myCanTargetAirFlag(false),
    myCanTargetGroundFlag(false),
    myCanTargetInfantryFlag(false),
    myCanTargetHeavyArmorFlag(false),
    myFireState(aFireState),
    myUseBurstSoundFlag(false),
    myBurstSoundPlayingFlag(false),
    myCanMoveAndFireFlag(false),
    myAmmoTypes(1, 1, true),
    myCurrentAmmoIndex(-1),
    myHeadingChild(-1),
    myPitchChild(-1),
    myUseSmoothAimingFlag(false),
    myAimingBones(1, 1, true)
{
  CopyAnimation(myFireAnimation, aFireAnimation);
  CopyAnimation(myCrouchFireAnimation, aCrouchFireAnimation);
  CopyAnimation(myMovingFireAnimation, aMovingFireAnimation);
  CopyAnimation(myStandingFireAnimation, aStandingFireAnimation);
  CopyAnimation(myCrouchedStandingFireAnimation, aCrouchedStandingFireAnimation);
}

SYP_Shooter::~SYP_Shooter() {}

void SYP_Shooter::CopyAnimation(char* anOut, const char* aName)
{
  KC_ASSERT(aName && strlen(aName) == 4);
  // The buffer holds four characters and a terminator. strncpy writes no terminator when the name
  // fills all four places, so the zero has to come from here.
  memset(anOut, 0, 5);
  if (aName)
    strncpy(anOut, aName, 4);
}

bool SYP_Shooter::IsShooterType(uint32_t aTypeHash)
{
  for (const char* locName : locShooterTypes)
    if (KC_Adler32Hash(locName) == aTypeHash)
      return true;
  return false;
}

// Gives null when the definition is missing, has an unlisted type or fails in Init. Otherwise the
// caller takes over an object made with new.
SYP_Shooter* SYP_Shooter::Create(SYP_Unit* aHost, SYP_EffectContainer* anEffectContainer,
                                 ZAVP_UnitFeedbackManager* aFeedback, const Zek* aDefinition,
                                 const char* aFireAnimation, const char* aCrouchFireAnimation,
                                 const char* aMovingFireAnimation, const char* aStandingFireAnimation,
                                 const char* aCrouchedStandingFireAnimation, int aFireState)
{
  if (!aDefinition || !IsShooterType(aDefinition->GetTypeHash()))
    return nullptr;
  SYP_Shooter* locShooter = new SYP_Shooter(aHost, anEffectContainer, aFireAnimation, aCrouchFireAnimation,
                                            aMovingFireAnimation, aStandingFireAnimation,
                                            aCrouchedStandingFireAnimation, aFireState);
  // Must be set before Init, which looks up the voice lists only when there is a feedback manager.
  locShooter->myFeedback = aFeedback;
  if (!locShooter->Init(aDefinition))
  {
    const SYCO_UnitType* locType = aHost->GetUnitType();
    KC_ERROR("SYP_Unit::Mode::Infest(): failed to create shooter for unit of type %d",
             locType ? locType->GetIndex() : -1);
    delete locShooter;
    return nullptr;
  }
  return locShooter;
}

bool SYP_Shooter::Init(const Zek* aDefinition)
{
  // The first sample is due one period from now. Left at 0, the sample time would trail the clock
  // and Update would sample every frame until it caught up.
  myNextRotationSampleTime = KI_Time::ourCurrentTime + ROTATION_SAMPLE_TIME;
  if (!Reload(aDefinition))
    return false;
  // The voices play through the unit feedback, when the client has one.
  if (myFeedback)
  {
    myAcquiredTargetFeedback = aDefinition->GetMember("myAcquiredTargetFeedback", 2);
    myKilledEnemyFeedback = aDefinition->GetMember("myKilledEnemyFeedback", 2);
  }
  return true;
}

// Serves both creation and a later refresh. The two checks of the ammunition list come before any
// member changes, so a definition that fails them leaves the shooter as it was.
bool SYP_Shooter::Reload(const Zek* aDefinition)
{
  const Zek* locTypes = aDefinition ? aDefinition->GetMember("myAmmoTypes", 2) : nullptr;
  const unsigned locId = aDefinition ? aDefinition->GetNameHash() : 0u;
  if (!locTypes)
  {
    KC_ERROR("No ammo types in shooter parasite %u", locId);
    KC_ERROR("No ammo types in shooter parasite");
    return false;
  }
  if (locTypes->GetNumMembers() < 1)
  {
    KC_ERROR("Zero ammo types scripted in shooter parasite %u, at least one is required", locId);
    KC_ERROR("Zero ammo types scripted in shooter parasite, at least one is required");
    return false;
  }
  myDefinitionId = locId;
  myCanMoveAndFireFlag = aDefinition->GetMemberValueBool("myCanMoveAndFireFlag", 2);
  myAmmoTypes.RemoveAll();
  const uint32_t locBlastType = KC_Adler32Hash("PP_BlastDamage");
  for (int i = 0; i < locTypes->GetNumMembers(); ++i)
  {
    const Zek* locAmmo = locTypes->GetMember((unsigned)i);
    // Starts zeroed, so ammunition without a blast parasite keeps a blast radius and explosion
    // force of 0.
    AmmoType locType{};
    // These are pointers to the definition's own members, not copies, so the definition has to
    // outlive the ammunition list.
    locType.myParasites = locAmmo ? locAmmo->GetMember("myParasites", 2) : nullptr;
    locType.myProjectile = locAmmo ? locAmmo->GetMember("myProjectile", 2) : nullptr;
    if (!locType.myParasites || !locType.myProjectile)
    {
      KC_ERROR("Failed to find parasites or projectiles in shooter");
      return false;
    }
    // The projectile's model is loaded now, not at the first shot.
    const char* locModel = locType.myProjectile->GetMemberValue("myModelFile", 2);
    if (locModel && *locModel)
      if (SY3D_World* locWorld = SY3D_World::GetInstance())
        locWorld->PrecacheKRB(locModel, false, false);
    locType.myMinRange = locAmmo->GetMemberValueFloat("myMinRange", 2);
    locType.myMaxRange = locAmmo->GetMemberValueFloat("myMaxRange", 2);
    locType.myAccuracy = locAmmo->GetMemberValueFloat("myAccuracy", 2) * ACCURACY_DEGREES_TO_RADIANS;
    locType.myMagazineCapacity = locAmmo->GetMemberValueInt("myMagazineCapacity", 2);
    locType.myReloadTime = locAmmo->GetMemberValueFloat("myReloadTime", 2);
    locType.myId = locAmmo->GetNameHash();
    for (int k = 0; k < locType.myParasites->GetNumMembers(); ++k)
    {
      const Zek* locParasite = locType.myParasites->GetMember((unsigned)k);
      if (!locParasite || locParasite->GetTypeHash() != locBlastType)
        continue;
      const float locRadius = locParasite->GetMemberValueFloat("myBlastRadius", 2);
      const float locForce = locParasite->GetMemberValueFloat("myExplosionForce", 2);
      // Radius and force are each the largest found, and may come from different parasites: blasts
      // of radius 5 with force 20 and radius 8 with force 10 give 8 and 20.
      if (locRadius > locType.myBlastRadius)
        locType.myBlastRadius = locRadius;
      if (locForce > locType.myExplosionForce)
        locType.myExplosionForce = locForce;
    }
    myAmmoTypes.Add(locType);
  }

  myShooterOffset = locOffset(aDefinition, "myShooterOffsetX", "myShooterOffsetY", "myShooterOffsetZ");
  myBarrelOffset = locOffset(aDefinition, "myBarrelOffsetX", "myBarrelOffsetY", "myBarrelOffsetZ");
  myFireOffset = locOffset(aDefinition, "myFireOffsetX", "myFireOffsetY", "myFireOffsetZ");
  // The list is optional. When it stays empty, GetFirePosition uses the single myFireOffset
  // instead.
  myFireOffsets.RemoveAll();
  if (const Zek* locOffsets = aDefinition->GetMember("myFireOffsets", 2))
    for (int i = 0; i < locOffsets->GetNumMembers(); ++i)
      if (const Zek* locEntry = locOffsets->GetMember((unsigned)i))
        myFireOffsets.Add(locOffset(locEntry, "myFireOffsetX", "myFireOffsetY", "myFireOffsetZ"));
  // The member is looked up first so that a definition without a group gets -1, whatever the
  // integer getter would answer.
  myGroupID = aDefinition->GetMember("myGroupID", 2) ? aDefinition->GetMemberValueInt("myGroupID", 2) : -1;
  // Without the global modifier the scripted speed stands; a scripted speed of 2 with a modifier
  // of 0.5 gives 1.
  float locTurretModifier = 1.0f;
  if (const Zek* locData = SYCO_Directory::GetZavData())
    if (locData->GetMember("mySpecialSpeedModifier.myTurretSpeedModifier", 2))
      locTurretModifier = locData->GetMemberValueFloat("mySpecialSpeedModifier.myTurretSpeedModifier", 2);
  myRotationSpeed = aDefinition->GetMemberValueFloat("myRotationSpeed", 2) * locTurretModifier;
  myFireSounds[0] = locSoundId(aDefinition, "myFireSound1");
  myFireSounds[1] = locSoundId(aDefinition, "myFireSound2");
  myFireSounds[2] = locSoundId(aDefinition, "myFireSound3");
  myFiringImpulse = aDefinition->GetMemberValueFloat("myFiringImpulse", 2);
  if (myFiringImpulse > MAX_FIRING_IMPULSE)
    myFiringImpulse = MAX_FIRING_IMPULSE;
  myCanAttackGroundFlag = aDefinition->GetMemberValueBool("myCanAttackGroundFlag", 2);
  myUseMovementSpecificFireAnimationFlag = aDefinition->GetMemberValueBool("myUseMovementSpecificFireAnimationFlag", 2);
  SetAimingChildren(aDefinition->GetMemberValue("myHeadingAimingChild", 2),
                    aDefinition->GetMemberValue("myPitchAimingChild", 2));
  // The definition gives degrees and the member holds radians: 90 becomes about 1.571.
  myPitchOffset = aDefinition->GetMemberValueFloat("myPitchOffset", 2) * 3.14159265f / 180.0f;
  myOneShotFlag = aDefinition->GetMemberValueBool("myOneShotFlag", 2);
  myShooterType = aDefinition->GetTypeHash();
  myStraightShooterFlag = myShooterType == KC_Adler32Hash("StraightShooter");
  // Relies on the flag set just before. Other shooter types get 0, so no value from an earlier
  // read lingers.
  myMinVisualCannonPitch =
    myStraightShooterFlag ? aDefinition->GetMemberValueFloat("myMinVisualCannonPitch", 2) : 0.0f;
  myCanTargetAirFlag = aDefinition->GetMemberValueBool("myCanTargetAirFlag", 2);
  myCanTargetGroundFlag = aDefinition->GetMemberValueBool("myCanTargetGroundFlag", 2);
  myCanTargetInfantryFlag = aDefinition->GetMemberValueBool("myCanTargetInfantryFlag", 2);
  myCanTargetHeavyArmorFlag = aDefinition->GetMemberValueBool("myCanTargetHeavyArmorFlag", 2);
  myUseBurstSoundFlag = aDefinition->GetMemberValueBool("myUseBurstSoundFlag", 2);
  // Needs the filled ammunition list. On a reread, a shooter already on type 0 keeps its rounds,
  // while one on another type switches back and starts a reload.
  ChangeAmmoTypeByIndex(0);
  myUseSmoothAimingFlag = aDefinition->GetMemberValueBool("myUseSmoothAimingFlag", 2);
  myAimingBones.RemoveAll();
  // The old bones are dropped either way, but only smooth aiming requires new ones; if they cannot
  // be read, the whole reload fails.
  if (myUseSmoothAimingFlag && !ReadAimingBones(aDefinition))
    return false;
  // Stored as the cosine of half the scripted angle: a limit of 90 degrees is 45 to either side
  // and gives about 0.707. A wider angle gives a smaller number.
  myAngleLimit = cosf(aDefinition->GetMemberValueFloat("myAngleLimit", 2) * 3.14159265f / 180.0f * 0.5f);
  return true;
}

// Rereads from the first of these names that the unit type has a parasite for, in the order
// listed. It is false when the unit has no type or none of the names is found.
bool SYP_Shooter::Reload()
{
  const SYCO_UnitType* locType = myUnit->GetUnitType();
  if (!locType)
    return false;
  for (const char* locName : {"StraightShooter", "BallisticShooter", "HomingShooter", "RandomShooter"})
    if (const Zek* locDefinition = locType->GetParasite(locName))
      return Reload(locDefinition);
  return false;
}

// Multiplies by the mission's factor for the unit's experience level, then by the unit type's; a
// missing mission or type leaves the value alone. With factors of 0.5 and 0.8, a time of 4 becomes
// 1.6. The other Scale methods work the same way with their own multipliers.
float SYP_Shooter::ScaleReloadTime(float aValue) const
{
  const int locLevel = myUnit->GetExperienceLevel();
  if (ZAVP_Root::ourMission)
    aValue *= ZAVP_Root::ourMission->GetReloadTimeMultiplier(locLevel);
  if (const SYCO_UnitType* locType = myUnit->GetUnitType())
    aValue *= locType->GetReloadTimeMultiplier(locLevel);
  return aValue;
}

float SYP_Shooter::ScaleMovementPenalty(float aValue) const
{
  const int locLevel = myUnit->GetExperienceLevel();
  if (ZAVP_Root::ourMission)
    aValue *= ZAVP_Root::ourMission->GetMovementPenaltyMultiplier(locLevel);
  if (const SYCO_UnitType* locType = myUnit->GetUnitType())
    aValue *= locType->GetMovementPenaltyMultiplier(locLevel);
  return aValue;
}

float SYP_Shooter::ScaleDeviance(float aValue) const
{
  const int locLevel = myUnit->GetExperienceLevel();
  if (ZAVP_Root::ourMission)
    aValue *= ZAVP_Root::ourMission->GetDevianceMultiplier(locLevel);
  if (const SYCO_UnitType* locType = myUnit->GetUnitType())
    aValue *= locType->GetDevianceMultiplier(locLevel);
  return aValue;
}

float SYP_Shooter::ScaleLeadPercentage(float aValue) const
{
  const int locLevel = myUnit->GetExperienceLevel();
  if (ZAVP_Root::ourMission)
    aValue *= ZAVP_Root::ourMission->GetLeadPercentageMultiplier(locLevel);
  if (const SYCO_UnitType* locType = myUnit->GetUnitType())
    aValue *= locType->GetLeadPercentageMultiplier(locLevel);
  return aValue;
}

void SYP_Shooter::RefillWhenReloaded()
{
  // The clock gives a one-shot weapon no new rounds; SetRoundsLeft still can.
  if (myOneShotFlag)
    return;
  // Counts from the last counted round, so a half-used magazine is also filled after a long enough
  // pause. With a scaled reload time of 3 and a last round at 10, the refill comes just after 13.
  if (KI_Time::ourCurrentTime > myLastFireTime + GetModifiedReloadTime())
  {
    myRoundsLeft = GetMagazineCapacity();
    // Zero means that the progress display has not started, so the next reload measures its own
    // span.
    myReloadDisplayStartTime = 0.0f;
  }
}

bool SYP_Shooter::Update()
{
  UpdateAiming();
  // Rotation sampling: whether the turret turned since the last sample.
  if (KI_Time::ourCurrentTime >= myNextRotationSampleTime)
  {
    // The flag holds its answer until the next sample, so a turret that stops is still reported as
    // turning for up to one period.
    myTurretTurningFlag = myTurretHeading != mySampledTurretHeading;
    mySampledTurretHeading = myTurretHeading;
    // Steps by a fixed period instead of restarting from now, which keeps the rhythm; after a long
    // frame the following frames each take a sample until it has caught up.
    myNextRotationSampleTime += ROTATION_SAMPLE_TIME;
  }
  RefillWhenReloaded();
  // Ends a burst that stopped before the magazine ran out, so that the next straight shot is heard
  // again.
  if (myUseBurstSoundFlag && myBurstSoundPlayingFlag && KI_Time::ourCurrentTime > myLastFireTime + GetReloadTime())
    myBurstSoundPlayingFlag = false;
  return true;
}

// The timers hold absolute times, so shifting them keeps the wait that was left. A reload ending
// at 12, delayed by 5 at time 10, ends at 17 and still has 2 to go at time 15.
void SYP_Shooter::DelayTimers(float aDelay)
{
  myNextRotationSampleTime += aDelay;
  myReloadEndTime += aDelay;
  myReloadDisplayStartTime += aDelay;
  myLastFireTime += aDelay;
  ourNextAcquiredFeedbackTime += aDelay;
}

// ---- Firing ------------------------------------------------------------------------------------

void SYP_Shooter::OnFire(const KC_Vector3f& aPosition, const KC_Vector3f& aVector, bool aStraightFlag)
{
  myUnit->SetMotionMode(myFireState);
  PlayFireAnimation(aStraightFlag);
  // Recoil along the shot.
  if (SYP_Mover* locMover = myUnit->GetMover())
  {
    KC_Vector3f locImpulse = aVector;
    const float locLength = sqrtf(locImpulse.x * locImpulse.x + locImpulse.y * locImpulse.y + locImpulse.z * locImpulse.z);
    // A zero vector has no direction to scale and would divide by zero; it goes to the mover as a
    // zero impulse.
    if (locLength > 0.0f)
      locImpulse = KC_Vector3f(locImpulse.x / locLength * myFiringImpulse, locImpulse.y / locLength * myFiringImpulse,
                               locImpulse.z / locLength * myFiringImpulse);
    locMover->ApplyFiringImpulse(aPosition, locImpulse);
  }
  // The three fire sounds take turns; a burst sound plays once per burst.
  if (KS2_Engine::GetInstance() && myUnit->IsVisible() &&
      !(aStraightFlag && myUseBurstSoundFlag && myBurstSoundPlayingFlag))
  {
    // An empty slot is silent but still uses its turn: with only two sounds scripted, every third
    // audible turn plays nothing. Shots of an unseen unit do not advance the turn.
    if (myFireSounds[myNextFireSound])
      KS2_Utility::Play((int)myFireSounds[myNextFireSound], aPosition);
    myNextFireSound = (myNextFireSound + 1) % 3;
    if (aStraightFlag && myUseBurstSoundFlag)
      myBurstSoundPlayingFlag = true;
  }
  // Rounds.
  RefillWhenReloaded();
  // A shot that arrives with no rounds left has already been animated and heard. It takes no round
  // and leaves the last fire time alone, so it does not put off the refill.
  if (myRoundsLeft > 0)
  {
    --myRoundsLeft;
    myLastFireTime = KI_Time::ourCurrentTime;
    // The last round starts the reload and ends the burst. With a burst sound and a magazine of 3,
    // the first shot plays and the next two are quiet, and the first shot of the next magazine
    // plays again.
    if (myRoundsLeft == 0)
    {
      myReloadDisplayStartTime = 0.0f;
      myReloadEndTime = KI_Time::ourCurrentTime + GetModifiedReloadTime();
      myBurstSoundPlayingFlag = false;
    }
  }
  // Told after the round has been counted, so the stealth parasite sees the shooter in its state
  // after the shot.
  if (SYP_Stealth* locStealth = myUnit->GetStealth())
    locStealth->OnShooterFired(*this);
  if (SYP_Unit::HasDirectFireMode(myUnit))
    if (ZAVP_DirectFireModeParasite* locDirectFire = myUnit->GetDirectFireModeParasite())
      locDirectFire->AddShotPenalty();
}

// Without the effects layer's table a shot shows no projectile: the rounds
// are still counted, and the answer is that nothing was made.
bool SYP_Shooter::FireStraight(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector)
{
  // The flag marks a straight shot, the one kind for which OnFire holds back repeated burst
  // sounds.
  OnFire(aPosition, aVector, true);
  if (SYP_ShooterEffects* e = SYP_ShooterEffects::ourInstalled)
    return e->CreateStraightProjectile(myEffectContainer, aProjectileId, *this, aPosition, aVector);
  return false;
}

bool SYP_Shooter::FireBallistic(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector)
{
  // Not a straight shot, so the burst sound rule does not apply and each visible shot takes its
  // turn among the fire sounds.
  OnFire(aPosition, aVector, false);
  if (SYP_ShooterEffects* e = SYP_ShooterEffects::ourInstalled)
    return e->CreateBallisticProjectile(myEffectContainer, aProjectileId, *this, aPosition, aVector);
  return false;
}

bool SYP_Shooter::FireHomingAtPosition(uint32_t aProjectileId, const KC_Vector3f& aPosition,
                                       const KC_Vector3f& aVector, float aTrackFactor, const KC_Vector3f& aTarget)
{
  OnFire(aPosition, aVector, false);
  if (SYP_ShooterEffects* e = SYP_ShooterEffects::ourInstalled)
    return e->CreateHomingProjectileAtPosition(myEffectContainer, aProjectileId, *this, aPosition, aVector,
                                               aTrackFactor, aTarget);
  return false;
}

bool SYP_Shooter::FireHomingAtUnit(uint32_t aProjectileId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                   float aTrackFactor, int aTargetId)
{
  OnFire(aPosition, aVector, false);
  if (SYP_ShooterEffects* e = SYP_ShooterEffects::ourInstalled)
    return e->CreateHomingProjectileAtUnit(myEffectContainer, aProjectileId, *this, aPosition, aVector, aTrackFactor,
                                           aTargetId);
  return false;
}

// Empties the magazine and starts the full scaled reload time, whatever rounds were left.
void SYP_Shooter::StartReload()
{
  myRoundsLeft = 0;
  myReloadDisplayStartTime = 0.0f;
  myReloadEndTime = KI_Time::ourCurrentTime + GetModifiedReloadTime();
  // RefillWhenReloaded counts from this time, not from myReloadEndTime. With an old value here the
  // magazine could be refilled at the next update.
  myLastFireTime = KI_Time::ourCurrentTime;
  myBurstSoundPlayingFlag = false;
}

// Zero or a negative count means an empty magazine and starts a reload; a count above the capacity
// is logged and cut down to it.
void SYP_Shooter::SetRoundsLeft(int aNumRounds)
{
  if (aNumRounds <= 0)
  {
    StartReload();
    return;
  }
  if (aNumRounds > GetMagazineCapacity())
  {
    KC_ERROR("aNumRounds <= GetMagazineCapacity()");
    aNumRounds = GetMagazineCapacity();
  }
  myRoundsLeft = aNumRounds;
  // An end time that is not in the future makes GetReloadProgress answer 1, ready to fire.
  myReloadEndTime = KI_Time::ourCurrentTime;
  myReloadDisplayStartTime = 0.0f;
  myLastFireTime = KI_Time::ourCurrentTime;
}

// The first type with this id wins. An unknown id changes nothing and answers false.
bool SYP_Shooter::ChangeAmmoType(uint32_t anAmmoTypeId)
{
  for (int i = 0; i < myAmmoTypes.Count(); ++i)
    if (myAmmoTypes[i].myId == anAmmoTypeId)
      return ChangeAmmoTypeByIndex((unsigned)i);
  return false;
}

// The index is unsigned, so a negative number passed in turns into a huge one and fails the range
// check.
bool SYP_Shooter::ChangeAmmoTypeByIndex(unsigned anIndex)
{
  if (anIndex >= (unsigned)myAmmoTypes.Count())
  {
    KC_ERROR("CODETEAM: Invalid ammo index %u provided for changing ammo type", anIndex);
    KC_ERROR("CODETEAM: Invalid ammo index provided for changing ammo type");
    return false;
  }
  // Choosing the current type again succeeds without costing any rounds.
  if ((int)anIndex != myCurrentAmmoIndex)
  {
    // Only a real change of type empties the magazine; the first choice after construction, from
    // -1, leaves the rounds and timers alone.
    const bool locHadTypeFlag = myCurrentAmmoIndex >= 0;
    myCurrentAmmoIndex = (int)anIndex;
    if (locHadTypeFlag)
      StartReload();
  }
  return true;
}

// ---- Current ammunition --------------------------------------------------------------------------

float SYP_Shooter::GetMinRange() const
{
  // The index is -1 until a first type is chosen, and indexing the list with it would be invalid;
  // the getters below guard against the same case.
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myMinRange * ourWeaponRangeFactor : 0.0f;
}

float SYP_Shooter::GetMaxRange() const
{
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myMaxRange * ourWeaponRangeFactor : 0.0f;
}

float SYP_Shooter::GetAccuracy() const
{
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myAccuracy : 0.0f;
}

int SYP_Shooter::GetMagazineCapacity() const
{
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myMagazineCapacity : 0;
}

float SYP_Shooter::GetReloadTime() const
{
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myReloadTime : 0.0f;
}

// Computed afresh on each call, so a change of experience level also alters a wait already running
// in RefillWhenReloaded. myReloadEndTime keeps the value it was given.
float SYP_Shooter::GetModifiedReloadTime() const
{
  return ScaleReloadTime(GetReloadTime());
}

const Zek* SYP_Shooter::GetProjectileDefinition() const
{
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myProjectile : nullptr;
}

float SYP_Shooter::GetBlastRadius() const
{
  return myCurrentAmmoIndex >= 0 ? myAmmoTypes[myCurrentAmmoIndex].myBlastRadius : 0.0f;
}

// ---- Questions -----------------------------------------------------------------------------------

bool SYP_Shooter::IsInRange(float aDistance) const
{
  // Copters have no minimum range. With a range of 10 to 50, a distance of 5 is refused for a tank
  // but accepted for a copter; both ends of the range count as inside.
  const SYCO_UnitType* locType = myUnit->GetUnitType();
  const bool locCopterFlag = locType && locType->GetUnitCategory() == 3;
  // The range getters carry the weather's factor already.
  return (locCopterFlag || GetMinRange() <= aDistance) && aDistance <= GetMaxRange();
}

bool SYP_Shooter::IsInRange(const KC_Vector3f& aPosition) const
{
  const KC_Vector3f locFrom = myUnit->GetPositionCopy();
  const float dx = aPosition.x - locFrom.x, dy = aPosition.y - locFrom.y, dz = aPosition.z - locFrom.z;
  // The distance is measured in three dimensions, so a difference in height uses up range too.
  return IsInRange(sqrtf(dx * dx + dy * dy + dz * dz));
}

bool SYP_Shooter::CanTargetType(int aTargetType) const
{
  // A state that sets the targeting flags decides for every weapon.
  if (const ZAVO_State* locState = myUnit->GetCurrentState(); locState && locState->HasTargetingOverride())
    switch (aTargetType)
    {
    case 0:
      return locState->CanTargetAir();
    case 1:
      return locState->CanTargetGround();
    case 2:
      return locState->CanTargetInfantry();
    case 3:
      return locState->CanTargetHeavyArmor();
    // With an override in force an unknown type is refused here and does not fall through to the
    // weapon's own flags.
    default:
      return false;
    }
  switch (aTargetType)
  {
  case 0:
    return myCanTargetAirFlag;
  case 1:
    return myCanTargetGroundFlag;
  case 2:
    return myCanTargetInfantryFlag;
  case 3:
    return myCanTargetHeavyArmorFlag;
  default:
    return false;
  }
}

bool SYP_Shooter::CanTargetUnit(const SYP_Unit* aUnit) const
{
  // The target's GetType is what CanTargetType expects, not the unit category that IsInRange
  // tests. A null unit or one without a type cannot be targeted.
  return aUnit && aUnit->GetUnitType() && CanTargetType(aUnit->GetUnitType()->GetType());
}

float SYP_Shooter::GetReloadProgress()
{
  const float locNow = KI_Time::ourCurrentTime;
  // Also keeps the division below sound: past this point the end time is later than now, so the
  // span cannot be zero when the display starts now.
  if (!(myReloadEndTime > locNow))
    return 1.0f;
  // The span starts at the first question after the reload began, not at the last shot, so the
  // display begins at 0. With an end time of 12 first asked at 10, the answer is 0, and at 11 it
  // is 0.5.
  if (myReloadDisplayStartTime == 0.0f)
    myReloadDisplayStartTime = locNow;
  const float locProgress = 1.0f - (myReloadEndTime - locNow) / (myReloadEndTime - myReloadDisplayStartTime);
  return locProgress < 1.0f ? locProgress : 1.0f;
}

void SYP_Shooter::OnTargetAcquired(int anOwnerSlot)
{
  // The pause is shared by all shooters, so when many units find targets together one voice plays
  // and the rest stay quiet. The target state below is set in either case.
  if (myFeedback && myAcquiredTargetFeedback && KI_Time::ourCurrentTime > ourNextAcquiredFeedbackTime)
  {
    myFeedback->PlayFeedbackList(myUnit, myAcquiredTargetFeedback);
    ourNextAcquiredFeedbackTime = KI_Time::ourCurrentTime + ACQUIRED_FEEDBACK_PAUSE;
  }
  myHasTargetFlag = true;
  myTargetOwnerSlot = anOwnerSlot;
}

void SYP_Shooter::OnTargetLost()
{
  // This voice has no pause of its own and plays at each call that finds both the manager and the
  // list.
  if (myFeedback && myKilledEnemyFeedback)
    myFeedback->PlayFeedbackList(myUnit, myKilledEnemyFeedback);
  myHasTargetFlag = false;
  myTargetOwnerSlot = NO_TARGET_OWNER;
}

// Sets the same two members as OnTargetAcquired and OnTargetLost but plays no voice, which suits
// aims that arrive again and again.
void SYP_Shooter::SetTargetState(bool aHasTargetFlag, int anOwnerSlot)
{
  myHasTargetFlag = aHasTargetFlag;
  myTargetOwnerSlot = anOwnerSlot;
}

void SYP_Shooter::SetAim(float aTurretHeading, float aPitch, bool aHasTargetFlag, int anOwnerSlot)
{
  myTurretHeading = aTurretHeading;
  const float locPi = 3.14159265f;
  // The pitch is held between -pi and pi, so 4 becomes about 3.1416; the heading is stored as
  // given.
  myBarrelPitch = aPitch < -locPi ? -locPi : (aPitch > locPi ? locPi : aPitch);
  SetTargetState(aHasTargetFlag, anOwnerSlot);
}

KC_Vector3f SYP_Shooter::GetFirePosition() const
{
  const KC_Vector3f locBase = myUnit->GetPositionCopy();
  const float locHeading = myUnit->GetHeading();
  // The turret heading is relative to the unit, so the world direction of the aim is the sum: a
  // unit at 1.0 with its turret at 0.5 aims along 1.5.
  const float locAim = locHeading + myTurretHeading;
  // These two offsets turn with the body only, so turning the turret does not move them.
  const KC_Vector3f locFixed = locTurnY(myShooterOffset, locHeading) + locTurnY(myBarrelOffset, locHeading);
  // Pitch comes first, while the offset is still in the barrel's own axes, and then the heading;
  // in the other order the barrel would tilt about the world's x axis.
  if (myFireOffsets.Count() == 0)
    return locBase + locFixed + locTurnY(locTurnX(myFireOffset, myBarrelPitch), locAim);
  KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
  for (const KC_Vector3f& locOffsetEntry : myFireOffsets)
    locSum = locSum + locTurnY(locTurnX(locOffsetEntry, myBarrelPitch), locAim);
  // Several offsets give their mean position, not one of them in turn: two at x = -1 and x = 1
  // give a point midway. The count cannot be zero here, as the empty list has returned above.
  const float locCount = (float)myFireOffsets.Count();
  return locBase + locFixed + KC_Vector3f(locSum.x / locCount, locSum.y / locCount, locSum.z / locCount);
}
