// Whether every component of a vector is a finite number: what the game's
// entry points check before a position or direction from a script, a save or
// a peer reaches the simulation.
#pragma once

#include "kc_vector3f.h"

#include <cmath>

inline bool SYCO_IsFinite(const KC_Vector3f& aVector)
{
  return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
}
