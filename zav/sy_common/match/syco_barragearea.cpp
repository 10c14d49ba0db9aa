/*
 * Picks impact points in the barrage's local rectangle, x across and z along, and ToWorld turns
 * them by the heading of myDirection and moves them to myOrigin.
 */
#include "syco_barragearea.h"

#include "km_angleutils.h"
#include "syco_random.h"

#include <cmath>

SYCO_BarrageArea::SYCO_BarrageArea(float aLength, float aWidth, const KC_Vector3f& anOrigin,
                                   const KC_Vector3f& aDirection, float aShotTotal)
  : myLength(aLength), myWidth(aWidth), myOrigin(anOrigin), myDirection(aDirection), myShotTotal(aShotTotal),
    myShotsDone(0)
{
  if (myDirection.Length() > 0.0f)
    myDirection.Normalize();
}

// The turn is about the vertical axis only, so each point keeps the height of myOrigin, not that
// of the ground below it.
KC_Vector3f SYCO_BarrageArea::ToWorld(float anX, float aZ) const
{
  KC_Vector3f locAngles;
  KM_AngleUtils::PolarAnglesFromVector(locAngles, myDirection);
  float locHeading = locAngles.y;
  KM_AngleUtils::CropAngle(locHeading);
  const float locA = -locHeading;
  const float locCos = std::cos(locA), locSin = std::sin(locA);
  return KC_Vector3f(anX * locCos + aZ * locSin + myOrigin.x, myOrigin.y, aZ * locCos - anX * locSin + myOrigin.z);
}

KC_Vector3f SYCO_BarrageArea::GetRandomImpactPoint()
{
  const float locX = SYCO_Random::GetFloat() * myWidth - myWidth * 0.5f;
  const float locZ = SYCO_Random::GetFloat() * myLength;
  return ToWorld(locX, locZ);
}

KC_Vector3f SYCO_BarrageArea::GetNextImpactPoint()
{
  const float locX = SYCO_Random::GetFloat() * myWidth - myWidth * 0.5f;
  // A barrage of no planned shots has nowhere to march: its shots stay at
  // the start instead of a position of no number.
  const float locZ = myShotTotal > 0.0f ? ((float)myShotsDone / myShotTotal) * myLength : 0.0f;
  // Counted after use, so the first shot falls at the start: 4 shots over a length of 100 land at
  // 0, 25, 50 and 75.
  ++myShotsDone;
  return ToWorld(locX, locZ);
}
