// One slot of a formation: where a unit is sent, the footprint it was given
// and the way it faces there. The order-position lists are fixed-capacity
// arrays sized once per order; a full list drops what is added beyond it.
#pragma once

#include "kc_array.h"
#include "kc_vector3f.h"

#include <cstdint>

struct SYP_OrderPosition
{
  SYP_OrderPosition() : myPosition(0.0f, 0.0f, 0.0f), myRadius(0.0f), myHeading(0.0f), myIsSnapped(0) {}

  // World position: x east, y up, z north.
  KC_Vector3f myPosition;
  // The footprint radius given to the slot.
  float myRadius;
  // Radians, atan2(direction.x, direction.z).
  float myHeading;
  // Set when the position was moved onto a spot of the spot grid.
  uint8_t myIsSnapped;
};

typedef KC_Array<SYP_OrderPosition> SYP_OrderPositionList;
typedef KC_Array<float> SYP_RadiusList;
