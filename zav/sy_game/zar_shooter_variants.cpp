/*
 * Turns a weapon's current target into an aim check and a projectile, with one set of methods per
 * weapon kind. Create builds the shooter and passes it through Finish. Aim hands AimTolerance the
 * wanted heading, relative to the host's body, and the wanted pitch. FireProjectile works out
 * start, direction and speed, and spreads the shot by separate random draws for pitch and heading,
 * except for the homing weapon, which scatters its target point instead. Aiming pitches are
 * negative upwards, whereas ballistic arcs are positive upwards, so GetAimPitch changes the sign.
 */
#include "zar_shooter.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "zavo_supportmanager.h"
#include "zar_supportmarkers.h"
#include "zavg_directfiremode.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_unittype.h"
#include "zar_shootermath.h"
#include "zar_shootertarget.h"
#include "zar_unit.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The five weapon variants' aim and launch, and the ballistic arcs.

namespace
{
  constexpr float locGravity = 9.81f;
}

using namespace ZAR_ShooterMath;

// ---- Ballistic arcs ----------------------------------------------------------------------

float ZAR_Ballistics::LowAngle(float aSpeed, float aDistance, float aHeight)
{
  // Solves the throw equation for the cosine of the launch angle; aHeight is the target's height
  // above the muzzle. Speed 20, distance 20 and height 0 give d = 121506 and c = 0.967, an arc of
  // about 0.256 radians.
  const float v2 = aSpeed * aSpeed;
  const float x2 = aDistance * aDistance;
  // The discriminant: 96.2361 is locGravity squared and 19.62 is twice locGravity, so all three
  // must change together. It is negative when the speed cannot reach the point.
  const float d = v2 * v2 - 96.2361f * x2 - 19.62f * aHeight * v2;
  const float q = v2 * (x2 + aHeight * aHeight);
  // Written as negated comparisons so that NaN is turned away too. q is 0 when the speed is 0 or
  // the target is at the muzzle itself, and would be divided by below.
  if (!(d >= 0.0f) || !(q > 0.0f))
    return NO_ARC;
  const float c = std::sqrt(x2 * (v2 - locGravity * aHeight + std::sqrt(d)) / q) / std::sqrt(2.0f);
  if (!std::isfinite(c))
    return NO_ARC;
  // Rounding can push the cosine of a flat shot just above 1, where acos gives NaN; such a shot
  // counts as level.
  return c > 1.0f ? 0.0f : std::acos(c);
}

// The other root of the same equation, with the square root subtracted, which gives the steeper
// arc. For speed 20, distance 20 and height 0 it is about 1.315 radians, against 0.256 for the low
// arc.
float ZAR_Ballistics::HighAngle(float aSpeed, float aDistance, float aHeight)
{
  const float v2 = aSpeed * aSpeed;
  const float x2 = aDistance * aDistance;
  const float d = v2 * v2 - 96.2361f * x2 - 19.62f * aHeight * v2;
  const float q = v2 * (x2 + aHeight * aHeight);
  if (!(d >= 0.0f) || !(q > 0.0f))
    return NO_ARC;
  const float c2 = x2 * (v2 - locGravity * aHeight - std::sqrt(d)) / q;
  if (!(c2 >= 0.0f))
    return NO_ARC;
  const float c = std::sqrt(c2) / std::sqrt(2.0f);
  if (!(c >= -1.0f && c <= 1.0f))
    return NO_ARC;
  return std::acos(c);
}

// ---- Straight ------------------------------------------------------------------------------

ZAR_Shooter* ZAR_StraightShooter::Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                         const Zek* aRecord, int aShooterIndex)
{
  if (!aHost)
    return nullptr;
  return Finish(new ZAR_StraightShooter(aHost, aKey, aContainer, aShooterIndex, true), aRecord);
}

bool ZAR_StraightShooter::Aim()
{
  if (!myCurrentTarget)
    return false;
  // The direction is taken from the barrel, not from the unit's centre: both offsets are stored
  // unturned and are turned by the body heading first. atan2(x, z) makes heading 0 point along +z.
  const float b = myHost->GetBodyHeading();
  const KC_Vector3f d = myCurrentTarget->GetPosition() - myHost->GetPosition() - TurnedBy(GetShooterOffset(), b) -
                        TurnedBy(myBarrelOffset, b);
  return AimTolerance(std::atan2(d.x, d.z) - b, PitchTo(d));
}

bool ZAR_StraightShooter::FireProjectile()
{
  const float locSpeed = GetProjectileSpeed();
  if (!myCurrentTarget || !(locSpeed > 0.0f))
    return false;
  const KC_Vector3f locStart = GetFiringPosition();
  float locPitch = 0.0f;
  float locHeading = 0.0f;
  if (myDirectFireMode)
  {
    // The shot goes where the weapon points now, not at the target. The vector has -sin(p) as its
    // height because aiming pitches are negative upwards; ToPolar then gives the angles as the
    // projectiles use them.
    const float h = myCurrentAimingHeading;
    const float p = myCurrentAimingPitch;
    ToPolar(KC_Vector3f(std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p)), locPitch, locHeading);
    // Hand-fired shots spread by the unit's direct-fire penalty; without
    // the component the shot flies along the aim.
    if (const ZAVG_DirectFireMode_Parasite* locPenalty = myHost->GetDirectFireModeComponent())
    {
      const float u = locPenalty->GetCurrentPenalty() * 0.017444445f;
      locPitch += ToExperiencedDeviance(Random() * 2.0f * u - u);
      locHeading += ToExperiencedDeviance(Random() * 2.0f * u - u);
    }
  }
  else
  {
    const KC_Vector3f locTarget = myCurrentTarget->GetPosition();
    // The lead time is the flight time to where the target is now, worked out once and not refined
    // for the led point: 60 units at speed 120 lead by 0.5.
    const float t = (locStart - locTarget).Length() / locSpeed;
    const KC_Vector3f locAim = myCurrentTarget->GetAimPosition(t);
    ToPolar(Normalised(locAim - locStart), locPitch, locHeading);
    const float locSpread = GetSlopeFactor(locAim, locStart) * GetMovementFactor();
    const float a = GetRawAccuracy();
    locPitch += ToExperiencedDeviance(a * locSpread * (2.0f * Random() - 1.0f));
    locHeading += ToExperiencedDeviance(a * locSpread * (2.0f * Random() - 1.0f));
  }
  return CreateStraightProjectile(locStart, FromPolar(locPitch, locHeading) * locSpeed);
}

// ---- Ballistic -----------------------------------------------------------------------------

ZAR_Shooter* ZAR_BallisticShooter::Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                          const Zek* aRecord, int aShooterIndex)
{
  if (!aHost)
    return nullptr;
  ZAR_BallisticShooter* locShooter = new ZAR_BallisticShooter(aHost, aKey, aContainer, aShooterIndex, false);
  locShooter->myUseLowAngleFlag = aRecord && aRecord->GetMemberValueInt("myUseLowAngleFlag", 0) != 0;
  return Finish(locShooter, aRecord);
}

bool ZAR_BallisticShooter::Reload(const Zek* aRecord)
{
  if (!ZAR_Shooter::Reload(aRecord))
    return false;
  // Read only after the base class has accepted the record, so a refused reload leaves the old arc
  // choice in force.
  myUseLowAngleFlag = aRecord->GetMemberValueInt("myUseLowAngleFlag", 0) != 0;
  return true;
}

// Finds the slowest tried speed that reaches the target, starting at a quarter of the projectile
// speed and going up in steps of 10. A projectile speed of 40 tries 10, 20, 30 and 40. anOutSpeed
// is set to the last speed tried even when the result is NO_ARC.
float ZAR_BallisticShooter::SearchArc(const KC_Vector3f& aTarget, float& anOutSpeed) const
{
  const KC_Vector3f f = GetFiringPosition();
  const float dx = aTarget.x - f.x;
  const float dz = aTarget.z - f.z;
  const float x = std::sqrt(dx * dx + dz * dz);
  const float y = aTarget.y - f.y;
  const float locMax = GetProjectileSpeed();
  auto locSolve = [&](float v) {
    return myUseLowAngleFlag ? ZAR_Ballistics::LowAngle(v, x, y) : ZAR_Ballistics::HighAngle(v, x, y);
  };
  float v = locMax * 0.25f;
  float locArc = locSolve(v);
  // The search is bounded by the projectile speed, which Reload keeps above 0.
  while (locArc == ZAR_Ballistics::NO_ARC && v < locMax)
  {
    v += 10.0f;
    locArc = locSolve(v);
  }
  anOutSpeed = v;
  return locArc;
}

bool ZAR_BallisticShooter::GetLaunch(const KC_Vector3f& aTarget, float& anOutSpeed, KC_Vector3f& anOutDirection) const
{
  float locArc = SearchArc(aTarget, anOutSpeed);
  const bool locReached = locArc != ZAR_Ballistics::NO_ARC;
  // Without an arc the launch still gets a direction, one radian upwards, so FireProjectile can
  // shoot towards a point out of reach. GetAimPitch answers -1 in that case to match.
  if (!locReached)
    locArc = 1.0f;
  const KC_Vector3f d = Normalised(aTarget - GetFiringPosition());
  anOutDirection = KC_Vector3f(d.x * std::cos(locArc), std::sin(locArc), d.z * std::cos(locArc));
  return locReached;
}

float ZAR_BallisticShooter::GetAimPitch(const KC_Vector3f& aTarget) const
{
  float locSpeed = 0.0f;
  const float locArc = SearchArc(aTarget, locSpeed);
  return locArc == ZAR_Ballistics::NO_ARC ? -1.0f : -locArc;
}

bool ZAR_BallisticShooter::Aim()
{
  if (!myCurrentTarget)
    return false;
  const KC_Vector3f t = myCurrentTarget->GetPosition();
  const KC_Vector3f h = myHost->GetPosition();
  return AimTolerance(std::atan2(t.x - h.x, t.z - h.z) - myHost->GetBodyHeading(), WrappedSigned(GetAimPitch(t)));
}

// Aims at the target's present position without any lead, and spreads by raw accuracy alone, with
// no slope or movement factor.
bool ZAR_BallisticShooter::FireProjectile()
{
  if (!myCurrentTarget)
    return false;
  float locSpeed = 0.0f;
  KC_Vector3f locDirection;
  GetLaunch(myCurrentTarget->GetPosition(), locSpeed, locDirection);
  float locPitch = 0.0f;
  float locHeading = 0.0f;
  ToPolar(locDirection, locPitch, locHeading);
  const float a = GetRawAccuracy();
  locPitch += ToExperiencedDeviance(a * (2.0f * Random() - 1.0f));
  locHeading += ToExperiencedDeviance(a * (2.0f * Random() - 1.0f));
  return CreateBallisticProjectile(GetFiringPosition(), FromPolar(locPitch, locHeading) * locSpeed);
}

// ---- Homing --------------------------------------------------------------------------------

ZAR_Shooter* ZAR_HomingShooter::Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                       const Zek* aRecord, int aShooterIndex)
{
  if (!aHost)
    return nullptr;
  ZAR_HomingShooter* locShooter = new ZAR_HomingShooter(aHost, aKey, aContainer, aShooterIndex, true);
  locShooter->myAimOffsetPerMeter = aRecord ? aRecord->GetMemberValueFloat("myTargetYAimOffsetPerMeter", 0) : 0.0f;
  return Finish(locShooter, aRecord);
}

bool ZAR_HomingShooter::Reload(const Zek* aRecord)
{
  if (!ZAR_Shooter::Reload(aRecord))
    return false;
  myAimOffsetPerMeter = aRecord->GetMemberValueFloat("myTargetYAimOffsetPerMeter", 0);
  // A value that is not finite would spoil the height of each launch direction, so it becomes no
  // offset.
  if (!std::isfinite(myAimOffsetPerMeter))
    myAimOffsetPerMeter = 0.0f;
  return true;
}

bool ZAR_HomingShooter::Aim()
{
  if (!myCurrentTarget)
    return false;
  const KC_Vector3f t = myCurrentTarget->GetPosition();
  const KC_Vector3f h = myHost->GetPosition();
  myCurrentAimingHeading = Wrapped(myCurrentAimingHeading);
  return AimTolerance(std::atan2(t.x - h.x, t.z - h.z) - myHost->GetBodyHeading(), PitchTo(t - h));
}

bool ZAR_HomingShooter::FireProjectile()
{
  if (!myCurrentTarget)
    return false;
  const KC_Vector3f locStart = GetFiringPosition();
  const KC_Vector3f p = myCurrentTarget->GetScatteredPoint(myTargetSpreadRadius);
  KC_Vector3f d = p - locStart;
  // Raises the aim in proportion to distance: at 100 units an offset of 0.1 aims 10 higher.
  // Normalising afterwards keeps the speed unchanged, so only the direction is affected.
  d.y += (p - locStart).Length() * myAimOffsetPerMeter;
  return CreateHomingProjectile(locStart, Normalised(d) * GetProjectileSpeed());
}

// Adds up the flight, the rest of the reload, the turns in heading and pitch, and one frame.
float ZAR_BallisticShooter::GetTimeToImpact(const KC_Vector3f& aPoint) const
{
  float locSpeed = 0.0f;
  KC_Vector3f locDirection;
  GetLaunch(aPoint, locSpeed, locDirection);
  const KC_Vector3f d = aPoint - GetFiringPosition();
  const float locDistance = d.Length();
  // Only the part of the launch speed that points straight at the target counts as closing speed.
  // With distance 100, speed 40 and a dot product of 0.5 it is 20, so the flight takes 5. A launch
  // that does not close in counts as no flight time.
  const float locClosing = locDistance > 0.0f ? (d * (1.0f / locDistance)).Dot(locDirection) * locSpeed : 0.0f;
  const float locFlight = locClosing > 0.0f ? locDistance / locClosing : 0.0f;
  const float locWait = std::max(0.0f, myNextShootTime - GetNow());
  const float locHeading = Wrapped(std::atan2(d.x, d.z) - myHost->GetBodyHeading());
  const float locPitch = WrappedSigned(GetAimPitch(aPoint));
  // Both turns in seconds: each angle at its own turn speed.
  return locFlight + locWait + KM_AngleUtils::AngleDiff(locHeading, myCurrentAimingHeading) / myHeadingTurnSpeed +
         KM_AngleUtils::AngleDiff(locPitch, myCurrentAimingPitch) / myPitchTurnSpeed + GetFrameTime();
}

void ZAR_BallisticShooter::PlaceTargetMarker(const KC_Vector3f& aPoint)
{
  const ZAVO_SupportManager* locSupports = ZAVO_SupportManager::GetInstance();
  const SYCO_SupportThing* locSupport = locSupports ? locSupports->GetSupportThingForId(myTargetMarker) : nullptr;
  ZAR_SupportMarkers* locMarkers = ZAR_SupportMarkers::GetInstance();
  int locSlot = 0;
  // Looks for a slot whose timer has run out. With all three taken no marker is placed, and the
  // return below comes before a marker id is used up.
  while (locSlot < 3 && myMarkerSlotTimers[locSlot] > 0.0f)
    ++locSlot;
  if (!locSupport || !locMarkers || locSlot == 3)
    return;
  const float locImpact = GetTimeToImpact(aPoint);
  ZAR_SupportMarker locMarker;
  locMarker.myId = locMarkers->TakeNextMarkerId();
  locMarker.myLifetime = locSupport->myTimeBeforeActivation + locImpact;
  const SYCO_IPlayer* locOwner = myHost->GetOwnerInterface();
  const SYCO_PlayerInfo* locInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
  locMarker.myTeam = locInfo ? locInfo->GetTeam() : myHost->GetTeam();
  locMarker.myOwnerSlot = locOwner ? (int)locOwner->GetSlot() : (int)ZAR_SupportMarker::NO_OWNER;
  locMarker.mySupportTypeId = (int)locSupport->GetId();
  locMarker.myPoint = aPoint;
  locMarker.myValue = 0;
  locMarker.myDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
  locMarkers->AddSupportMarker(locMarker);
  // The slot stays taken for the predicted time to impact, which is shorter than the marker's own
  // lifetime by the support's activation time.
  myMarkerSlotTimers[locSlot] = locImpact;
}

// ---- Random --------------------------------------------------------------------------------

ZAR_Shooter* ZAR_RandomShooter::Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                       const Zek* aRecord, int aShooterIndex)
{
  if (!aHost)
    return nullptr;
  // The cast relies on Finish handing back the object it was given, or null. The first magazine is
  // drawn only after that.
  ZAR_RandomShooter* locShooter =
    static_cast<ZAR_RandomShooter*>(Finish(new ZAR_RandomShooter(aHost, aKey, aContainer, aShooterIndex, true),
                                           aRecord));
  if (locShooter)
    locShooter->RandomizeMagazine();
  return locShooter;
}

void ZAR_RandomShooter::RandomizeMagazine()
{
  // Picks one of four magazine kinds with equal chance: a single round, 2 rounds, 5 to 9, or 1 to
  // 19. A draw of exactly 1 gives k = 4, which leaves myRounds as it was.
  const int k = (int)(Random() * 4.0f);
  switch (k)
  {
    case 0:
      myRounds = 1;
      break;
    case 1:
      myRounds = (uint32_t)(int)(Random() + 2.0f);
      break;
    case 2:
      myRounds = (uint32_t)(int)((Random() + 1.0f) * 5.0f);
      break;
    case 3:
      myRounds = (uint32_t)(int)(Random() * 19.0f + 1.0f);
      break;
    default:
      // Random() reached 1 exactly.
      KC_ERROR("ZAR_RandomShooter::RandomizeMagazine(). This should never happen!");
      break;
  }
  // The pause grows with the magazine, so 8 rounds cost 4 on top of the reload time once they are
  // spent.
  myBurstPause = (float)myRounds * 0.5f;
}

bool ZAR_RandomShooter::UpdateFiring()
{
  if (!myArmedFlag || !GetAmmo())
    return true;
  const float locNow = GetNow();
  if (locNow <= myNextShootTime)
    return true;
  if (myRounds == 0)
    RandomizeMagazine();
  FireProjectile();
  // Guards against counting below 0, since RandomizeMagazine can leave the magazine empty when its
  // draw is exactly 1.
  if (myRounds > 0)
    --myRounds;
  float locDelay = 0.0f;
  if (myRounds == 0)
  {
    if (myOneShotFlag)
      myArmedFlag = false;
    // myBurstPause still belongs to the magazine just emptied, because the next one is drawn only
    // when the next shot is due.
    locDelay = ToExperiencedReloadTime(GetReloadTime()) + myBurstPause;
  }
  else
    locDelay = GetFireRate() * myHost->GetFireRateFactor() + (float)(rand() & 15) * 0.01f;
  myNextShootTime = locNow + locDelay;
  return true;
}

// The heading follows the led point, but the height is the target's present height above the
// muzzle. Both go into locLength, so the pitch fits the led ground distance.
bool ZAR_RandomShooter::Aim()
{
  const float locSpeed = GetProjectileSpeed();
  if (!myCurrentTarget || !(locSpeed > 0.0f))
    return false;
  const KC_Vector3f h = myHost->GetPosition();
  const KC_Vector3f t = myCurrentTarget->GetPosition();
  const KC_Vector3f p = myCurrentTarget->GetAimPosition((t - h).Length() / locSpeed);
  const KC_Vector3f e = p - h;
  const float locHeight = t.y - GetFiringPosition().y;
  const float locLength = std::sqrt(e.x * e.x + e.z * e.z + locHeight * locHeight);
  const float locPitch = locLength > 0.0f ? -std::asin(std::clamp(locHeight / locLength, -1.0f, 1.0f)) : 0.0f;
  return AimTolerance(std::atan2(e.x, e.z) - myHost->GetBodyHeading(), locPitch);
}

bool ZAR_RandomShooter::FireProjectile()
{
  const float locSpeed = GetProjectileSpeed();
  if (!myCurrentTarget || !(locSpeed > 0.0f))
    return false;
  const KC_Vector3f locStart = GetFiringPosition();
  const KC_Vector3f locTarget = myCurrentTarget->GetPosition();
  // Aims half a radius above the target's position and without lead, unlike Aim. The slope factor
  // below still uses the position itself.
  const KC_Vector3f locAim = locTarget + KC_Vector3f(0.0f, myCurrentTarget->GetRadius() * 0.5f, 0.0f);
  float locPitch = 0.0f;
  float locHeading = 0.0f;
  ToPolar(Normalised(locAim - locStart), locPitch, locHeading);
  const float locSpread = GetSlopeFactor(locTarget, locStart) * GetMovementFactor();
  const float a = GetRawAccuracy();
  locPitch += ToExperiencedDeviance(a * locSpread * (2.0f * Random() - 1.0f));
  locHeading += ToExperiencedDeviance(a * locSpread * (2.0f * Random() - 1.0f));
  return CreateStraightProjectile(locStart, FromPolar(locPitch, locHeading) * locSpeed);
}
