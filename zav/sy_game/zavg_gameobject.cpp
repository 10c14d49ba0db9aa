/*
 * Gives game objects their defaults: a cube of the radius as extent, no hits, and a nested
 * exclusion count.
 */
#include "zavg_gameobject.h"

// Last cell -1 before first cell 0 makes the rectangle empty until a grid lists the object.
ZAVG_GameObject::ZAVG_GameObject()
  : myGridFirstX(0), myGridFirstZ(0), myGridLastX(-1), myGridLastZ(-1), myExcludeStack(0), myExcludedFlag(false)
{
}

ZAVG_GameObject::~ZAVG_GameObject() {}

KC_Vector3f ZAVG_GameObject::GetHalfSize() const
{
  const float locRadius = GetRadius();
  return KC_Vector3f(locRadius, locRadius, locRadius);
}

bool ZAVG_GameObject::IntersectSweptSphere(const KC_Vector3f&, const KC_Vector3f&, float, KC_Vector3f&,
                                           KC_Vector3f&) const
{
  return false;
}

int ZAVG_GameObject::TestLine(const KC_Vector3f&, const KC_Vector3f&, int, const ZAVG_GameObject*) const
{
  return 0;
}

void ZAVG_GameObject::PushExclude(bool aFlag)
{
  // A pop without a push is ignored, so the count never goes negative.
  if (aFlag)
    ++myExcludeStack;
  else if (myExcludeStack > 0)
    --myExcludeStack;
  myExcludedFlag = myExcludeStack > 0;
}
