// Stepping values, positions, directions and angle sets towards a target at
// a bounded speed, two easing curves, and the clipping of a 3D segment to a
// rectangle of the ground plane.
#pragma once

#include "kc_aabb2f.h"
#include "kc_vector3f.h"

class KM_LerpUtils
{
public:
  // In the x-z plane only; snapping copies the target's y as well.
  static void LinearPosition2D(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance);
  // Snaps when the target is within aDistance, else advances by it.
  static void MoveTowards(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance);
  // Snaps only when the target is strictly nearer than aDistance.
  static void MoveTowardsStrict(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance);
  // Advances by exactly aDistance and may pass the target.
  static void MoveTowardsUnclamped(const KC_Vector3f& aTarget, KC_Vector3f& aPosition, float aDistance);
  static void MoveTowards(float aTarget, float& aValue, float aStep);
  // Moves a direction towards the target direction and rescales it to unit
  // length.
  static void MoveDirectionTowards(const KC_Vector3f& aTarget, KC_Vector3f& aVector, float aDistance);
  // Turns three angles so that they arrive at their targets together.
  static void TurnAnglesTowards(const KC_Vector3f& aTarget, KC_Vector3f& someAngles, float aSpeed);
  // Turns a direction through its polar angles.
  static void TurnDirectionTowards(const KC_Vector3f& aTarget, KC_Vector3f& aDirection, float aSpeed);
  // Slow start and slow end.
  static float CosineBlend(float anA, float aB, float aT);
  // Fast start, slow end.
  static float SineBlend(float anA, float aB, float aT);

  // aVector scaled by the fast approximate 1 / sqrt(aLength2).
  static KC_Vector3f FastInverseSqrtScale(const KC_Vector3f& aVector, float aLength2);
};

// Clips each end of a 3D segment once against the box's x range and once
// against its z range (y is carried along); false when an end cannot reach
// the box. There is no second pass: a segment passing outside a corner can
// keep an end outside the box.
bool KM_ClipSegmentToBox(KC_Vector3f& aStart, KC_Vector3f& anEnd, KC_AABB2f aBox);
