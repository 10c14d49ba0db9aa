/*
 * Checks and stores the two corners of a box, and hands out its four corners in ring order, which
 * the hull builder walks along.
 */
#include "kc_aabb2f.h"

#include "kc_assert.h"

KC_AABB2f::KC_AABB2f(const KC_Vector2f& aA, const KC_Vector2f& aB)
{
  KC_ASSERT(aB.x > aA.x);
  KC_ASSERT_TEXT(aB.y > aA.y, "aB.z > aA.z");
  myMin = aA;
  myMax = aB;
}

KC_Vector2f KC_AABB2f::GetCorner(int anIndex) const
{
  switch (anIndex)
  {
  case 0: return KC_Vector2f(myMin.x, myMin.y);
  case 1: return KC_Vector2f(myMax.x, myMin.y);
  case 2: return KC_Vector2f(myMax.x, myMax.y);
  case 3: return KC_Vector2f(myMin.x, myMax.y);
  default:
    KC_ASSERT(0);
    return myMin;
  }
}
