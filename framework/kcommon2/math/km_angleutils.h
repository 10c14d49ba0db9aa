// Angle helpers of game objects, movers and cameras: wrapping and comparing
// angles, direction vectors to angles and back, and turning towards a target
// at a bounded speed. Radians throughout; y is up, the ground plane is x-z.
// Two heading conventions coexist: the direction angle atan2(x, z) and the
// polar heading -atan2(x, z).
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

class KM_AngleUtils
{
public:
  static constexpr float PIf = 3.14159265358979f;
  static constexpr float TWO_PIf = 6.28318530717959f;
  static constexpr float HALF_PIf = 1.57079632679490f;
  static constexpr float DEG_TO_RADf = 0.0174532925199433f;
  static constexpr float RAD_TO_DEGf = 57.2957763671875f;  // as stored: one step below 180 / pi

  // Into [0, 2 pi) by one correction (so only for inputs in [-2 pi, 4 pi)).
  static void CropAngle(float& anAngle);
  // Into [-pi, pi) by one correction.
  static void CropAngleSigned(float& anAngle);
  // Held to [-pi, pi].
  static void ClampAngle(float& anAngle);
  // The unsigned difference the shorter way round, in [0, pi].
  static float AngleDiff(float anA, float aB);
  // The sum of the component-wise differences (z, then y, then x).
  static float AngleDiff(const KC_Vector3f& anA, const KC_Vector3f& aB);

  // Turns anAngle towards aTarget by at most aStep the shorter way round and
  // crops it into [0, 2 pi); returns the signed step applied (aStep itself,
  // with nothing changed, when the angle already equals the target).
  static float MoveToAngle(float& anAngle, float aTarget, float aStep);
  static void MoveToAngle(float aTarget, float* anAngle, float aStep);
  // Turns with a speed that falls off linearly inside aSlowRange.
  static void TurnToAngle(float aTarget, float& anAngle, float aMaxStep, float aSlowRange);

  // Direction angles: atan2(x, z), 0 along +z and growing towards +x.
  static float VectorToAngle(const KC_Vector3f& aVector);
  static float VectorToAngle(const KC_Vector2f& aVector);
  static float VectorToAngle(float anA, float aB);

  static float DegToRad(float aDegrees) { return aDegrees * DEG_TO_RADf; }
  static float RadToDeg(float aRadians) { return aRadians * RAD_TO_DEGf; }

  // (pitch, heading, 0): pitch is the elevation above the ground plane (0 for
  // a vertical vector), heading is -atan2(x, z).
  static void PolarAnglesFromVector(KC_Vector3f& anOut, const KC_Vector3f& aVector);
  // (pitch, heading) of a unit vector, pitch by asin.
  static void DirectionAnglesFromVector(KC_Vector2f& anOut, const KC_Vector3f& aVector);
  // Negates pitch and heading; z is kept.
  static void InvertPolarAngles(KC_Vector3f& someAngles);
  // The unit direction of (pitch, heading): the inverse of
  // PolarAnglesFromVector.
  static void VectorFromPolarAngles(KC_Vector3f& anOut, const KC_Vector3f& someAngles);
};
