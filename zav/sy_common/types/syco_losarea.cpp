/*
 * Builds circle and rectangle areas on the x/z ground plane and tests points against them.
 * GetRadius and Contains both branch on myShape, which the constructor picks, so an area without a
 * shape contains no point.
 */
#include "syco_losarea.h"

#include <cmath>

SYCO_LOSArea::SYCO_LOSArea()
  : myId(-1), myShape(SHAPE_NONE), myCentreX(UnsetValue()), myCentreZ(UnsetValue()), myRadius(0.0f),
    myWidth(UnsetValue()), myLength(UnsetValue()), myAngle(0.0f), myTeam(0), myExpiryTime(0.0f)
{
}

SYCO_LOSArea::SYCO_LOSArea(int anId, float aCentreX, float aCentreZ, float aRadius, int aTeam)
  : myId(anId), myShape(SHAPE_CIRCLE), myCentreX(aCentreX), myCentreZ(aCentreZ), myRadius(aRadius),
    myWidth(UnsetValue()), myLength(UnsetValue()), myAngle(0.0f), myTeam(aTeam), myExpiryTime(0.0f)
{
}

SYCO_LOSArea::SYCO_LOSArea(int anId, float aCentreX, float aCentreZ, float aWidth, float aLength, float anAngle,
                           int aTeam)
  : myId(anId), myShape(SHAPE_RECTANGLE), myCentreX(aCentreX), myCentreZ(aCentreZ), myRadius(0.0f),
    myWidth(aWidth), myLength(aLength), myAngle(anAngle), myTeam(aTeam), myExpiryTime(0.0f)
{
}

float SYCO_LOSArea::GetRadius() const
{
  if (myShape == SHAPE_CIRCLE)
    return myRadius;
  // The diagonal of the full width and length, which errs on the large side: width 6 and length 8
  // give 10, while the farthest corner is sqrt(9 + 64), about 8.5, from the centre.
  if (myShape == SHAPE_RECTANGLE)
    return sqrtf(myWidth * myWidth + myLength * myLength);
  return 0.0f;
}

bool SYCO_LOSArea::Contains(float anX, float aZ) const
{
  const float locDx = anX - myCentreX;
  const float locDz = aZ - myCentreZ;
  if (myShape == SHAPE_CIRCLE)
    return myRadius * myRadius > locDx * locDx + locDz * locDz;
  if (myShape == SHAPE_RECTANGLE)
  {
    const float locCos = cosf(myAngle);
    const float locSin = sinf(myAngle);
    // Turns the offset into the rectangle's own axes, U across and W along. At angle 0 the length
    // runs towards +z, at a quarter turn towards +x.
    const float locU = locDx * locCos - locDz * locSin;
    const float locW = locDx * locSin + locDz * locCos;
    return -myWidth * 0.5f <= locU && locU <= myWidth * 0.5f && 0.0f <= locW && locW <= myLength;
  }
  return false;
}
