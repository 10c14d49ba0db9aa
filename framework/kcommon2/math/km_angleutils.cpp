/*
 * Wraps, compares and steps angles in radians, and turns direction vectors into angles and back.
 * Differences and turns go through CropAngleSigned to find the shorter way round, and a turned
 * angle then goes through CropAngle. Each crop adds or takes off one turn at most, so inputs must
 * not drift further.
 */
#include "km_angleutils.h"

#include <cmath>

static_assert(KM_AngleUtils::PIf == 3.1415927f, "pi");
static_assert(KM_AngleUtils::TWO_PIf == 6.2831855f, "2 pi");
static_assert(KM_AngleUtils::HALF_PIf == 1.5707964f, "pi / 2");

void KM_AngleUtils::CropAngle(float& anAngle)
{
  if (anAngle >= TWO_PIf)
    anAngle -= TWO_PIf;
  else if (anAngle < 0.0f)
    anAngle += TWO_PIf;
}

void KM_AngleUtils::CropAngleSigned(float& anAngle)
{
  // 3.5 becomes about -2.78. Pi itself becomes -pi, so a difference of exactly pi is turned
  // downwards.
  if (anAngle >= PIf)
    anAngle -= TWO_PIf;
  else if (anAngle < -PIf)
    anAngle += TWO_PIf;
}

void KM_AngleUtils::ClampAngle(float& anAngle)
{
  if (anAngle >= PIf)
    anAngle = PIf;
  else if (anAngle < -PIf)
    anAngle = -PIf;
}

float KM_AngleUtils::AngleDiff(float anA, float aB)
{
  float locDiff = anA - aB;
  if (locDiff != 0.0f)
  {
    CropAngleSigned(locDiff);
    locDiff = std::fabs(locDiff);
  }
  return locDiff;
}

float KM_AngleUtils::AngleDiff(const KC_Vector3f& anA, const KC_Vector3f& aB)
{
  float locSum = AngleDiff(anA.z, aB.z);
  locSum += AngleDiff(anA.y, aB.y);
  locSum += AngleDiff(anA.x, aB.x);
  return locSum;
}

float KM_AngleUtils::MoveToAngle(float& anAngle, float aTarget, float aStep)
{
  float locDiff = aTarget - anAngle;
  if (locDiff == 0.0f)
    return aStep;
  // From 6.2 to 0.1 the raw -6.1 wraps to about 0.18; a step of 0.5 is cut to that, and CropAngle
  // brings 6.38 back to 0.1.
  CropAngleSigned(locDiff);
  if (locDiff < 0.0f)
    aStep = aStep > -locDiff ? locDiff : -aStep;
  else if (aStep > locDiff)
    aStep = locDiff;
  anAngle += aStep;
  CropAngle(anAngle);
  return aStep;
}

void KM_AngleUtils::MoveToAngle(float aTarget, float* anAngle, float aStep)
{
  MoveToAngle(*anAngle, aTarget, aStep);
}

void KM_AngleUtils::TurnToAngle(float aTarget, float& anAngle, float aMaxStep, float aSlowRange)
{
  float locDiff = aTarget - anAngle;
  if (locDiff == 0.0f)
    return;
  CropAngleSigned(locDiff);
  float locStep;
  if (locDiff >= 0.0f)
  {
    // With 0.2 left, a range of 0.4 and a maximum of 0.1, the step is 0.05. A range of 0 never
    // reaches the division.
    locStep = locDiff < aSlowRange ? (locDiff / aSlowRange) * aMaxStep : aMaxStep;
    // Needed when aMaxStep exceeds aSlowRange: the scaled step is then larger than the angle left.
    if (locStep > locDiff)
      locStep = locDiff;
  }
  else
  {
    const float locMagnitude = -locDiff;
    if (locMagnitude < aSlowRange)
    {
      locStep = -(locMagnitude / aSlowRange) * aMaxStep;
      if (-locStep > locMagnitude)
        locStep = locDiff;
    }
    else
      locStep = aMaxStep <= locMagnitude ? -aMaxStep : locDiff * 0.5f;
  }
  anAngle += locStep;
  CropAngle(anAngle);
}

float KM_AngleUtils::VectorToAngle(const KC_Vector3f& aVector)
{
  return std::atan2(aVector.x, aVector.z);
}

float KM_AngleUtils::VectorToAngle(const KC_Vector2f& aVector)
{
  return std::atan2(aVector.x, aVector.y);
}

float KM_AngleUtils::VectorToAngle(float anA, float aB)
{
  return std::atan2(anA, aB);
}

void KM_AngleUtils::PolarAnglesFromVector(KC_Vector3f& anOut, const KC_Vector3f& aVector)
{
  float locPitch = 0.0f;
  if (aVector.x != 0.0f || aVector.z != 0.0f)
    locPitch = std::atan(aVector.y / std::sqrt(aVector.x * aVector.x + aVector.z * aVector.z));
  anOut.Set(locPitch, -std::atan2(aVector.x, aVector.z), 0.0f);
}

void KM_AngleUtils::DirectionAnglesFromVector(KC_Vector2f& anOut, const KC_Vector3f& aVector)
{
  // Rounding can push a unit vector's y just past 1, where asin gives NaN.
  const float locY = aVector.y < -1.0f ? -1.0f : (aVector.y > 1.0f ? 1.0f : aVector.y);
  // With x at 0, straight back gives +pi, where the negated atan2 could give -pi; a vertical
  // vector gives 0.
  float locHeading;
  if (aVector.x != 0.0f)
    locHeading = -std::atan2(aVector.x, aVector.z);
  else
    locHeading = aVector.z < 0.0f ? PIf : 0.0f;
  anOut.Set(std::asin(locY), locHeading);
}

void KM_AngleUtils::InvertPolarAngles(KC_Vector3f& someAngles)
{
  someAngles.x = -someAngles.x;
  someAngles.y = -someAngles.y;
}

void KM_AngleUtils::VectorFromPolarAngles(KC_Vector3f& anOut, const KC_Vector3f& someAngles)
{
  const float locCosPitch = std::cos(someAngles.x);
  // The minus undoes the negated heading: pitch 0 and heading -pi / 2 give (1, 0, 0), up to
  // rounding.
  anOut.Set(-std::sin(someAngles.y) * locCosPitch, std::sin(someAngles.x), std::cos(someAngles.y) * locCosPitch);
}
