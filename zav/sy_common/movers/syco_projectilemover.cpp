/*
 * Moves projectiles frame by frame. Update checks the lifetime, lets the subclass's Step move the
 * projectile, then tests the travelled segment against ground and water and last the play area.
 * The homing mover steers through Guide while guidance lasts and otherwise drifts in FlyUnguided.
 * Each Step advances by KI_Time::ourElapsedTime, so a second Update in the same frame would move
 * the projectile twice.
 */
#include "syco_projectilemover.h"

#include "kc_assert.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_map.h"
#include "zavo_hierarchicalheightmap.h"

#include <cmath>

namespace
{
  const float locLifeTime = 25.0f;
  const float locGuidanceTime = 10.0f;
  const float locGravity = 9.81f;
  const float locPlayMin = -500.0f;
  const float locPlayMax = 2039.0f;
  const float locCentre = 768.0f;
}

// ---- Base ------------------------------------------------------------------------

SYCO_ProjectileMover::SYCO_ProjectileMover(SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aPosition,
                                           const KC_Vector3f& aVelocity)
  : myMissionInfo(aMissionInfo), myPosition(aPosition), myPreviousPosition(aPosition), myVelocity(aVelocity),
    myEndTime(KI_Time::ourCurrentTime + locLifeTime)
{
}

SYCO_ProjectileMover::~SYCO_ProjectileMover()
{
}

bool SYCO_ProjectileMover::StopHoming()
{
  return true;
}

int SYCO_ProjectileMover::Update(KC_Vector3f& anOutHit)
{
  if (KI_Time::ourCurrentTime > myEndTime)
    return RESULT_FINISHED;
  // Must precede Step: the two positions form the segment tested below, so a fast projectile
  // cannot skip over terrain between frames.
  myPreviousPosition = myPosition;
  Step();
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
  if (locMap && locMap->IntersectGroundOrWater(myPreviousPosition, myPosition, locHit))
  {
    anOutHit = locHit;
    // With the water level at 40, a hit at height 40 counts as water and one at 41 as ground.
    return locMap->GetWaterLevel() >= locHit.y ? RESULT_HIT_WATER : RESULT_HIT_GROUND;
  }
  if (myPosition.x >= locPlayMin && myPosition.x <= locPlayMax && myPosition.z >= locPlayMin &&
      myPosition.z <= locPlayMax)
    return RESULT_FLYING;
  // Outside the play square a projectile ends only while it moves away from the centre. With z at
  // 768, going from x 2100 to 2090 keeps it flying, as 1322 is less than 1332; going to 2110
  // finishes it.
  const float locNowX = myPosition.x - locCentre, locNowZ = myPosition.z - locCentre;
  const float locWasX = myPreviousPosition.x - locCentre, locWasZ = myPreviousPosition.z - locCentre;
  return locNowX * locNowX + locNowZ * locNowZ > locWasX * locWasX + locWasZ * locWasZ ? RESULT_FINISHED
                                                                                       : RESULT_FLYING;
}

void SYCO_ProjectileMover::ClampLength(KC_Vector3f& aVector, float aLength)
{
  const float locLength = aVector.Length();
  // Shorter vectors stay as they are. The second test prevents a division by zero when aLength is
  // negative.
  if (locLength > aLength && locLength > 0.0f)
    aVector *= aLength / locLength;
}

void SYCO_ProjectileMover::Approach(float& aValue, float aTarget, float aRate)
{
  // Covers a share of the remaining gap: from 0 towards 10 at rate 2 and 0.1 elapsed, the value
  // becomes 2, then 3.6. Elapsed time times rate must stay at or below 1, or the value overshoots.
  if (aValue != aTarget)
    aValue += (aTarget - aValue) * KI_Time::ourElapsedTime * aRate;
}

void SYCO_StraightProjectileMover::Step()
{
  myPosition += myVelocity * KI_Time::ourElapsedTime;
}

void SYCO_BallisticProjectileMover::Step()
{
  const float locTime = KI_Time::ourElapsedTime;
  // The position uses the velocity from before this frame's gravity; swapping the two steps would
  // change the trajectory.
  myPosition += myVelocity * locTime;
  myVelocity.y -= locGravity * locTime;
}

// ---- Homing ----------------------------------------------------------------------------

KC_Vector3f SYCO_HomingProjectileMover::DirectionFromAngles(float aPitch, float aHeading)
{
  // Heading 0 points along +z and a positive pitch points down, hence the minus sign. The
  // constructor and Guide compute their angles with the same convention.
  return KC_Vector3f(std::sin(aHeading) * std::cos(aPitch), -std::sin(aPitch), std::cos(aHeading) * std::cos(aPitch));
}

SYCO_HomingProjectileMover::SYCO_HomingProjectileMover(SYCO_MissionInfo* aMissionInfo, const KC_Vector3f& aPosition,
                                                       const KC_Vector3f& aVelocity, float aTurnRate,
                                                       Target* aTarget)
  : SYCO_ProjectileMover(aMissionInfo, aPosition, aVelocity), myTarget(aTarget), mySpeed(aVelocity.Length()),
    myTurnRate(aTurnRate), myLaunchDelay(0.03f), myGravitySpeed(0.0f), myFlightTime(0.0f),
    myWobblePhase(aVelocity.x + aVelocity.y + aVelocity.z), myAngles(0.0f, 0.0f, 0.0f),
    myTurnSpeed(0.0f, 0.0f, 0.0f), myDesiredAngles(0.0f, 0.0f, 0.0f), myInitialVelocity(aVelocity),
    myHomingFlag(true)
{
  KC_ASSERT(myTarget);
  const float locGround = std::sqrt(aVelocity.x * aVelocity.x + aVelocity.z * aVelocity.z);
  // A velocity of (0, 10, 10) gives pitch -0.785 and heading 0. Without ground speed the division
  // is skipped and the pitch starts at 0.
  const float locPitch = locGround > 0.0f ? -std::atan(aVelocity.y / locGround) : 0.0f;
  const float locHeading = std::atan2(aVelocity.x, aVelocity.z);
  myAngles.Set(locPitch, locHeading, 0.0f);
  myDesiredAngles = myAngles;
}

SYCO_HomingProjectileMover::~SYCO_HomingProjectileMover()
{
  // The mover owns the target given to its constructor, so the caller must not delete it.
  delete myTarget;
}

bool SYCO_HomingProjectileMover::StopHoming()
{
  // The next Step takes the unguided branch; the projectile itself flies on until Update ends it.
  myHomingFlag = false;
  return false;
}

void SYCO_HomingProjectileMover::Step()
{
  const float locTime = KI_Time::ourElapsedTime;
  KC_Vector3f locTarget(0.0f, 0.0f, 0.0f);
  // The end time is 25 after launch, so guidance ends 10 after launch: launched at 100, it steers
  // until 110. GetPosition fills locTarget, and when it fails this frame is flown unguided.
  const bool locGuiding = KI_Time::ourCurrentTime < myEndTime - (locLifeTime - locGuidanceTime) && myHomingFlag &&
                          myTarget && myTarget->GetPosition(locTarget);
  if (!locGuiding)
  {
    FlyUnguided(locTime);
    return;
  }
  if (myLaunchDelay > 0.0f)
  {
    // Splits the frame in which the delay runs out: with 0.03 left and a frame of 0.05, 0.03 is
    // flown straight and 0.02 guided. In a shorter frame Guide gets 0 and returns at once.
    const float locStraight = myLaunchDelay < locTime ? myLaunchDelay : locTime;
    myPosition += myVelocity * locStraight;
    Guide(locTarget, locTime - locStraight);
    myLaunchDelay -= locStraight;
  }
  else
    Guide(locTarget, locTime);
}

void SYCO_HomingProjectileMover::Guide(const KC_Vector3f& aTarget, float aTime)
{
  if (aTime <= 0.0f)
    return;
  const float locRate = myTurnRate * 0.017444445f;
  KC_Vector3f locDirection = aTarget - myPosition;
  locDirection.NormalizeSafe();
  // Rounding can leave the component slightly outside -1 to 1, where asin would give NaN.
  const float locY = locDirection.y < -1.0f ? -1.0f : (locDirection.y > 1.0f ? 1.0f : locDirection.y);
  myDesiredAngles.x = -std::asin(locY);
  if (locDirection.x == 0.0f)
    myDesiredAngles.y = locDirection.z < 0.0f ? -KM_AngleUtils::PIf : 0.0f;
  else
    myDesiredAngles.y = std::atan2(locDirection.x, locDirection.z);
  myDesiredAngles.z = 0.0f;

  KC_Vector3f locWanted(KM_AngleUtils::AngleDiff(myDesiredAngles.x, myAngles.x),
                        KM_AngleUtils::AngleDiff(myDesiredAngles.y, myAngles.y),
                        KM_AngleUtils::AngleDiff(myDesiredAngles.z, myAngles.z));
  // Keeps only the proportion between the angle errors; the size of the wanted turn speed then
  // comes from locRate alone.
  locWanted.NormalizeSafe();
  locWanted *= locRate;

  KC_Vector3f locChange = locWanted - myTurnSpeed;
  const float locChange2 = locChange.Length2();
  // A zero change must not reach the inverse square root.
  if (locChange2 > 0.0f)
    locChange *= ZAVO_HierarchicalHeightMap::FastInvSqrt(locChange2);
  for (int i = 0; i < 3; ++i)
    KM_AngleUtils::MoveToAngle(myTurnSpeed[i], locWanted[i], std::fabs(locChange[i]) * aTime * 1.57f);
  // The turn speeds serve as step sizes in the next loop, so they must not be negative.
  KC_ASSERT(myTurnSpeed.x >= 0.0f);
  KC_ASSERT(myTurnSpeed.y >= 0.0f);
  KC_ASSERT(myTurnSpeed.z >= 0.0f);
  for (int i = 0; i < 3; ++i)
    KM_AngleUtils::MoveToAngle(myAngles[i], myDesiredAngles[i], myTurnSpeed[i] * locRate * aTime);

  // Rebuilding the velocity at launch speed means guidance changes direction only, and drag from
  // earlier unguided frames is dropped.
  myVelocity = DirectionFromAngles(myAngles.x, myAngles.y) * mySpeed;
  myPosition += myVelocity * aTime;
}

void SYCO_HomingProjectileMover::FlyUnguided(float aTime)
{
  myFlightTime += aTime;
  myVelocity -= myVelocity * (aTime * 0.1f);
  // myFlightTime counts unguided time only, so this factor grows over the first second without
  // guidance: at 0.5 it is half of mySpeed.
  const float s = myFlightTime < 1.0f ? mySpeed * myFlightTime : mySpeed;
  myWobblePhase += aTime;
  // The fall speed accumulates, so the downward pull grows while the steady lift below levels off.
  // After 1 second the pull is about 49 per second, against a lift of 30 for a mySpeed of 100.
  myGravitySpeed += aTime * locGravity;
  myVelocity.y -= myGravitySpeed * aTime * 5.0f;
  myVelocity.y += aTime * s * 0.3f;
  // The sway phase starts at the sum of the launch velocity's components, so projectiles with
  // different launches usually sway differently, without random numbers.
  myVelocity.y += std::sin(myWobblePhase * 0.3f) * aTime * s * 0.305f;
  myVelocity.x += s * std::sin(myWobblePhase * 0.58f) * aTime * 0.341f;
  myVelocity.z += s * std::sin(myWobblePhase * 0.61f) * aTime * 0.342f;
  myVelocity.x += s * std::sin(myWobblePhase * 2.7f) * aTime * 0.153f;
  myVelocity.z += s * std::sin(myWobblePhase * 2.9f) * aTime * 0.154f;
  myPosition += myVelocity * aTime;
}
