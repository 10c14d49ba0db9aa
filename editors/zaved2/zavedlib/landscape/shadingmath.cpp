/*
 * Stateless vector helpers for shading, in which a triangle or texture mapping without area ends
 * in a fixed axis instead of a division by zero.
 */
#include "shadingmath.h"

#include <cmath>

float ClampFloat(float aValue, float aLow, float aHigh)
{
  // NaN fails both comparisons and comes back unchanged.
  if (aValue < aLow)
    return aLow;
  if (aValue > aHigh)
    return aHigh;
  return aValue;
}

KC_Vector3f DecodeNormalColor(uint32_t aColor)
{
  // The single-precision 1/255 that the shading has always used.
  const float locInverse255 = 0.003921569f;
  // No byte decodes to exactly zero: 127 gives about -0.004 and 128 about 0.004. The vector is not
  // normalized here.
  const float locX = float(aColor & 0xFF) * locInverse255 * 2.0f - 1.0f;
  const float locY = float((aColor >> 8) & 0xFF) * locInverse255 * 2.0f - 1.0f;
  const float locZ = float((aColor >> 16) & 0xFF) * locInverse255 * 2.0f - 1.0f;
  return KC_Vector3f(locX, locY, locZ);
}

KC_Vector3f TriangleNormal(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2)
{
  // The winding decides the side: p0 = (0, 0, 0), p1 = (0, 0, 1), p2 = (1, 0, 0) gives (0, 1, 0),
  // and swapping p1 and p2 turns it down.
  KC_Vector3f locNormal = (aP0 - aP1).Cross(aP0 - aP2);
  if (locNormal.Length2() == 0.0f)
    return KC_Vector3f(0.0f, 1.0f, 0.0f);
  return locNormal.Normalize();
}

float ClampedAcos(float aValue)
{
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN.
  return std::acos(ClampFloat(aValue, -1.0f, 1.0f));
}

void TangentFrame(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, float anS0, float aT0,
                  float anS1, float aT1, float anS2, float aT2, KC_Vector3f& aTangent, KC_Vector3f& aBitangent)
{
  // Twice the signed area of the triangle in texture space, zero when its texture coordinates lie
  // on one line.
  const float locDet = (aT2 - aT0) * (anS1 - anS0) - (anS2 - anS0) * (aT1 - aT0);
  const float locK = locDet == 0.0f ? 1.0f : 1.0f / locDet;
  const KC_Vector3f locE1 = aP1 - aP0;
  const KC_Vector3f locE2 = aP2 - aP0;
  aTangent = (locE1 * (aT2 - aT0) - locE2 * (aT1 - aT0)) * locK;
  aBitangent = (locE2 * (anS1 - anS0) - locE1 * (anS2 - anS0)) * locK;
  const float locTangentLength = aTangent.Length();
  const float locBitangentLength = aBitangent.Length();
  // This test has to come before the divisions below. One short vector replaces both, so the pair
  // stays perpendicular in that case.
  if (locTangentLength < 0.01f || locBitangentLength < 0.01f)
  {
    aTangent.Set(1.0f, 0.0f, 0.0f);
    aBitangent.Set(0.0f, 0.0f, 1.0f);
    return;
  }
  aTangent /= locTangentLength;
  aBitangent /= locBitangentLength;
}
