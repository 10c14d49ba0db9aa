// A line-of-sight area of a match: a circle or a rectangle of ground that a
// player sees whatever his units see, optionally until a game time. The
// server makes the records, the client hands copies to the fog of war.
#pragma once

#include <cstdint>
#include <cstring>

class SYCO_LOSArea
{
public:
  enum
  {
    SHAPE_NONE = 0,
    SHAPE_CIRCLE = 1,
    SHAPE_RECTANGLE = 2,
  };

  // Id -1, no shape, centre and size unset, no expiry.
  SYCO_LOSArea();
  SYCO_LOSArea(int anId, float aCentreX, float aCentreZ, float aRadius, int aTeam);
  // The centre is the middle of the rectangle's near edge; it reaches
  // aLength along the angle's direction.
  SYCO_LOSArea(int anId, float aCentreX, float aCentreZ, float aWidth, float aLength, float anAngle, int aTeam);

  // A radius about the centre that holds the whole area; 0 for no shape.
  float GetRadius() const;
  // Whether the ground point (x, z) lies inside: strictly inside a circle's
  // rim, on or inside a rectangle's edges.
  bool Contains(float anX, float aZ) const;
  // Active while it has no expiry or the time has not passed it.
  bool IsActiveAt(float aTime) const { return myExpiryTime == 0.0f || !(aTime > myExpiryTime); }

  // The unset pattern of the two-component centre and size.
  static float UnsetValue()
  {
    const uint32_t locBits = 0xFFFFFFFFu;
    float locValue;
    memcpy(&locValue, &locBits, sizeof(locValue));
    return locValue;
  }

  int myId;
  int myShape;
  float myCentreX;
  float myCentreZ;
  float myRadius;
  float myWidth;
  float myLength;
  float myAngle;
  int myTeam;
  float myExpiryTime;
};
