// The record an impact on the ground yields: where it hit, which hit effect
// it was, and the crater brush and radius that hit effect gives there. The
// map's hit-effect table fills it; the terrain burns craters from it.
#pragma once

#include "kc_vector3f.h"

struct SYCO_GroundEffect
{
  KC_Vector3f myPosition;
  int myHitEffectIndex;  // index into the map's hit effects
  int myBrushIndex;      // crater brush in the explosion atlas
  float myRadius;        // crater radius, world units
  float myOuterRadius;   // 1.5 x the radius
};
static_assert(sizeof(SYCO_GroundEffect) == 7 * 4, "seven words");
