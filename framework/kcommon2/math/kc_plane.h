// The plane record: a point X lies on it when myNormal . X + myDistance = 0,
// and positive values are in front. Built from a normal and distance or
// through three points; intersects infinite lines.
#pragma once

#include "kc_vector3f.h"

class KC_Plane
{
public:
  KC_Plane() : myDistance(KC_MathUnset<float>()) {}
  KC_Plane(const KC_Vector3f& aNormal, float aDistance) : myNormal(aNormal), myDistance(aDistance) {}
  // The plane through three points, its normal the normalised cross product
  // of (c - a) and (c - b), both normalised first. When either edge has
  // length 0, all four values are 0.
  KC_Plane(const KC_Vector3f& aA, const KC_Vector3f& aB, const KC_Vector3f& aC);

  // myNormal . aPoint + myDistance: positive in front.
  float GetDistance(const KC_Vector3f& aPoint) const { return myNormal.Dot(aPoint) + myDistance; }

  // The crossing of the infinite line aPoint + t * aDirection with the plane.
  // False, with anOut untouched, when the line runs parallel to the plane.
  bool IntersectLine(const KC_Vector3f& aPoint, const KC_Vector3f& aDirection, KC_Vector3f& anOut) const;

  KC_Vector3f myNormal;
  float myDistance;
};
