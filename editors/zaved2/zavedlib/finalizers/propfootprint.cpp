/*
 * Computes the four world-space ground corners of one box in two turns: the signed half-extents go
 * through the box's rotation, then the resulting local point goes through the prop's heading.
 */
#include "propfootprint.h"

#include <cmath>

void ZavedFootprintCorners(const KC_Vector3f& aCentre, float anE1, float anE2, const KC_Matrix33& aRotation,
                           const KC_Vector3f& aPropPosition, float aHeading, KC_Vector2f someCornersOut[4])
{
  static const float locSigns[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
  const float locCos = cosf(aHeading);
  const float locSin = sinf(aHeading);
  for (int k = 0; k < 4; ++k)
  {
    const float locA = locSigns[k][0] * anE1;
    const float locB = locSigns[k][1] * anE2;
    const float locDx = locA * aRotation(0, 0) + locB * aRotation(2, 0);
    const float locDz = locA * aRotation(0, 2) + locB * aRotation(2, 2);
    // Subtracted, so with no rotation or heading the (+, +) corner of extents 2 and 1 lies at (-2,
    // -1) from the centre.
    const float locX = aCentre.x - locDx;
    const float locZ = aCentre.z - locDz;
    someCornersOut[k].x = aPropPosition.x + locCos * locX + locSin * locZ;
    someCornersOut[k].y = aPropPosition.z + locCos * locZ - locSin * locX;
  }
}
