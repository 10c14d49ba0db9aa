// The single bars the client draws above world objects (a bridge's repair
// progress), in their least form until the unit world icons have their
// HUD page: a bar is handed to the installed drawer, and without one it
// is not drawn.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class SYP_UnitWorldIcons
{
public:
  // The drawer of a bar: the world point, health style (else progress), the
  // fraction shown and the colour; false when it drew nothing.
  typedef bool (*BarDrawer)(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction, uint32_t aColour);

  // False when not drawn. The screen point is the world point's until the
  // HUD projects it.
  static bool DrawSingleBar(const KC_Vector3f& aWorldPoint, bool aHealthFlag, float aFraction, uint32_t aColour,
                            KC_Vector3f* anOutScreenPoint);

  static BarDrawer ourBarDrawer;
};
