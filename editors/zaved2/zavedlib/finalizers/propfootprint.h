// The ground rectangle of one box of a prop's pathing or cover hull in world
// space, shared by the steps that turn props into obstacles (navigation
// meshes) and into buildings (AI analysis), so both agree to the bit.
#pragma once

#include "kc_matrix33.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

// The corners, in the order of the sign pairs (+, +), (-, +), (-, -),
// (+, -) applied to the half-extents anE1 (local x) and anE2 (local z):
// the local offset (s1 anE1, 0, s2 anE2) times aRotation (rows as axes,
// x and z kept) is taken from the box centre aCentre, and the result is
// turned by the prop's heading (radians) and moved to its position.
void ZavedFootprintCorners(const KC_Vector3f& aCentre, float anE1, float anE2, const KC_Matrix33& aRotation,
                           const KC_Vector3f& aPropPosition, float aHeading, KC_Vector2f someCornersOut[4]);
