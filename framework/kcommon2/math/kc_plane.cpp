/*
 * Derives a plane from three points and finds where an infinite line meets it.
 */
#include "kc_plane.h"

KC_Plane::KC_Plane(const KC_Vector3f& aA, const KC_Vector3f& aB, const KC_Vector3f& aC)
{
  KC_Vector3f locEdge1 = aC - aA;
  KC_Vector3f locEdge2 = aC - aB;
  if (locEdge1.Length2() == 0.0f || locEdge2.Length2() == 0.0f)
  {
    myNormal.Set(0.0f, 0.0f, 0.0f);
    myDistance = 0.0f;
    return;
  }
  locEdge1.Normalize();
  locEdge2.Normalize();
  locEdge1.Cross(locEdge2, myNormal);
  myNormal.Normalize();
  myDistance = -myNormal.Dot(aA);
}

bool KC_Plane::IntersectLine(const KC_Vector3f& aPoint, const KC_Vector3f& aDirection, KC_Vector3f& anOut) const
{
  float locDenominator = myNormal.Dot(aDirection);
  if (locDenominator == 0.0f)
    return false;
  // For the plane y = 2 (distance -2), point (0, 5, 0) and direction (0, 1, 0) give locT = 3,
  // hence the subtraction that reaches (0, 2, 0).
  float locT = (myNormal.Dot(aPoint) + myDistance) / locDenominator;
  anOut = aPoint - aDirection * locT;
  return true;
}
