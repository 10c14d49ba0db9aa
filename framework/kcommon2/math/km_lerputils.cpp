/*
 * Moves positions, directions, angles and single values a limited step towards a target, blends
 * between two values along a curve, and clips a segment to a box. The steppers update their second
 * argument in place, so repeated calls approach the target. FastInverseSqrtScale supplies the unit
 * vectors that the direction and angle steppers rely on.
 */
#include "km_lerputils.h"

#include "km_angleutils.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
  // Clips aMoving against [aLow, aHigh] on anAxis, moving its other two
  // components along the segment towards aFixed.
  bool locClipEnd(KC_Vector3f& aMoving, const KC_Vector3f& aFixed, int anAxis, int anOther1, int anOther2,
                  float aLow, float aHigh)
  {
    float locPlane;
    if (aMoving[anAxis] < aLow)
    {
      if (aFixed[anAxis] <= aLow)
        return false;
      locPlane = aLow;
    }
    else if (aMoving[anAxis] > aHigh)
    {
      if (aFixed[anAxis] >= aHigh)
        return false;
      locPlane = aHigh;
    }
    else
      return true;
    // f is negative, so the subtractions move towards aFixed. Moving from -2 to a plane at 0 with
    // the fixed end at 6 gives f = -0.25, a quarter of the way. The early returns guarantee that
    // aFixed lies strictly past the plane, so the divisor is not zero.
    const float f = (aMoving[anAxis] - locPlane) / (aFixed[anAxis] - aMoving[anAxis]);
    aMoving[anOther1] -= (aFixed[anOther1] - aMoving[anOther1]) * f;
    aMoving[anOther2] -= (aFixed[anOther2] - aMoving[anOther2]) * f;
    aMoving[anAxis] = locPlane;
    return true;
  }
}

// Scales aVector by an approximate 1 / sqrt(aLength2): integer arithmetic on the float's bits
// gives a first estimate and two Newton steps refine it. A zero vector with length 0 stays zero,
// as nothing is divided.
KC_Vector3f KM_LerpUtils::FastInverseSqrtScale(const KC_Vector3f& aVector, float aLength2)
{
  int32_t locBits;
  memcpy(&locBits, &aLength2, sizeof(locBits));
  locBits = 0x5F3759DF - (locBits >> 1);
  float y;
  memcpy(&y, &locBits, sizeof(y));
  y = y * (1.5f - 0.5f * aLength2 * y * y);
  y = y * (1.5f - 0.5f * aLength2 * y * y);
  return aVector * y;
}

void KM_LerpUtils::LinearPosition2D(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance)
{
  const float locDx = aTarget.x - aPosition.x;
  const float locDz = aTarget.z - aPosition.z;
  const float locLength2 = locDx * locDx + locDz * locDz;
  // Arrival copies the whole target, y included; before that y is left alone. The >= also catches
  // a zero distance, which keeps the division below valid.
  if (aDistance * aDistance >= locLength2)
  {
    aPosition = aTarget;
    return;
  }
  const float locScale = aDistance / std::sqrt(locLength2);
  aPosition.x += locDx * locScale;
  aPosition.z += locDz * locScale;
}

void KM_LerpUtils::MoveTowards(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance)
{
  const KC_Vector3f locDelta = aTarget - aPosition;
  const float locLength2 = locDelta.Length2();
  if (aDistance * aDistance >= locLength2)
    aPosition = aTarget;
  else
    aPosition += locDelta * (aDistance / std::sqrt(locLength2));
}

void KM_LerpUtils::MoveTowardsStrict(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance)
{
  const KC_Vector3f locDelta = aTarget - aPosition;
  const float locLength2 = locDelta.Length2();
  // An exact match of distance and step takes the stepping branch, so a zero length can get past
  // this test and needs the check below.
  if (locLength2 < aDistance * aDistance)
    aPosition = aTarget;
  else if (locLength2 > 0.0f)
    aPosition += locDelta * (aDistance / std::sqrt(locLength2));
}

void KM_LerpUtils::MoveTowardsUnclamped(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance)
{
  const KC_Vector3f locDelta = aTarget - aPosition;
  const float locLength2 = locDelta.Length2();
  // Nothing stops the step at the target: with 1 left to go and a distance of 3 it ends 2 beyond.
  if (locLength2 > 0.0f)
    aPosition += locDelta * (aDistance / std::sqrt(locLength2));
}

void KM_LerpUtils::MoveTowards(float aTarget, float& aValue, float aStep)
{
  const float locDiff = aTarget - aValue;
  // Steps of 2.5 from 10 to 4 give 7.5, 5 and then 4. A negative step that is smaller than the gap
  // moves the value away.
  if (std::fabs(aStep) >= std::fabs(locDiff))
    aValue = aTarget;
  else if (locDiff >= 0.0f)
    aValue += aStep;
  else
    aValue -= aStep;
}

void KM_LerpUtils::MoveDirectionTowards(const KC_Vector3f& aTarget, KC_Vector3f& aVector, float aDistance)
{
  const KC_Vector3f locDelta = aTarget - aVector;
  const float locLength2 = locDelta.Length2();
  if (aDistance * aDistance > locLength2)
    aVector = aTarget;
  else
    aVector += locDelta * (aDistance / std::sqrt(locLength2));
  // A straight step between unit vectors cuts inside the sphere: halfway from (1,0,0) to (0,1,0)
  // has length 0.71. The length must be taken after the move.
  aVector = FastInverseSqrtScale(aVector, aVector.Length2());
}

void KM_LerpUtils::TurnAnglesTowards(const KC_Vector3f& aTarget, KC_Vector3f& someAngles, float aSpeed)
{
  const KC_Vector3f locDelta = aTarget - someAngles;
  // Splits the speed in proportion to each angle's difference, so they progress together:
  // differences of (3,4,0) at speed 10 give steps of about 6, 8 and 0.
  const KC_Vector3f locShare = FastInverseSqrtScale(locDelta, locDelta.Length2());
  KM_AngleUtils::MoveToAngle(someAngles.x, aTarget.x, std::fabs(locShare.x) * aSpeed);
  KM_AngleUtils::MoveToAngle(someAngles.y, aTarget.y, std::fabs(locShare.y) * aSpeed);
  KM_AngleUtils::MoveToAngle(someAngles.z, aTarget.z, std::fabs(locShare.z) * aSpeed);
}

void KM_LerpUtils::TurnDirectionTowards(const KC_Vector3f& aTarget, KC_Vector3f& aDirection, float aSpeed)
{
  KC_Vector3f locTargetAngles, locAngles;
  KM_AngleUtils::PolarAnglesFromVector(locTargetAngles, aTarget);
  KM_AngleUtils::PolarAnglesFromVector(locAngles, aDirection);
  const KC_Vector3f locDelta = locTargetAngles - locAngles;
  const KC_Vector3f locShare = FastInverseSqrtScale(locDelta, locDelta.Length2());
  KM_AngleUtils::MoveToAngle(locAngles.x, locTargetAngles.x, std::fabs(locShare.x) * aSpeed);
  KM_AngleUtils::MoveToAngle(locAngles.y, locTargetAngles.y, std::fabs(locShare.y) * aSpeed);
  KM_AngleUtils::VectorFromPolarAngles(aDirection, locAngles);
}

float KM_LerpUtils::CosineBlend(float anA, float aB, float aT)
{
  // The weight eases in and out: 0.146 at a quarter, 0.5 at half. aT is not clamped, so a value of
  // 2 is back at anA.
  const float f = (1.0f - std::cos(aT * KM_AngleUtils::PIf)) * 0.5f;
  return (1.0f - f) * anA + f * aB;
}

float KM_LerpUtils::SineBlend(float anA, float aB, float aT)
{
  // Starts fast and flattens towards aB; the weight already reaches 0.5 at aT = 1/3.
  const float f = std::sin(aT * KM_AngleUtils::HALF_PIf);
  return (1.0f - f) * anA + f * aB;
}

bool KM_ClipSegmentToBox(KC_Vector3f& aStart, KC_Vector3f& anEnd, KC_AABB2f aBox)
{
  // The box's y range applies to z. The end is clipped against the already clipped start, which
  // exposes a pass by a corner: with a box of 0..1 and x,z from (-1,-3) to (3,1), the start moves
  // to (2,0) and the end's x test fails. Both points may have been changed when the result is
  // false.
  return locClipEnd(aStart, anEnd, 0, 1, 2, aBox.myMin.x, aBox.myMax.x) &&
         locClipEnd(aStart, anEnd, 2, 0, 1, aBox.myMin.y, aBox.myMax.y) &&
         locClipEnd(anEnd, aStart, 0, 1, 2, aBox.myMin.x, aBox.myMax.x) &&
         locClipEnd(anEnd, aStart, 2, 0, 1, aBox.myMin.y, aBox.myMax.y);
}
