// The axis-aligned rectangle of the ground plane: myMin and myMax hold the
// (x, z) corners. Construction insists on a box of positive width and depth.
#pragma once

#include "kc_vector2f.h"

class KC_AABB2f
{
public:
  KC_AABB2f() {}
  // Asserts that aB lies strictly beyond aA in x and in z.
  KC_AABB2f(const KC_Vector2f& aA, const KC_Vector2f& aB);

  // 0 (min x, min z), 1 (max x, min z), 2 (max x, max z), 3 (min x, max z);
  // any other index is a failed assertion.
  KC_Vector2f GetCorner(int anIndex) const;

  // True only when the interiors overlap: boxes that share just an edge or a
  // corner do not.
  bool Overlaps(const KC_AABB2f& anOther) const
  {
    return anOther.myMin.x < myMax.x && myMin.x < anOther.myMax.x &&
           anOther.myMin.y < myMax.y && myMin.y < anOther.myMax.y;
  }

  KC_Vector2f myMin;
  KC_Vector2f myMax;
};
