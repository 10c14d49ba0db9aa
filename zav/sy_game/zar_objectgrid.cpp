/*
 * Both queries work in two steps: the grid fills the shared scratch list with nearby objects, then
 * each object makes its own exact test. The height query keeps the highest hit, the segment query
 * stops at the first.
 */
#include "zar_objectgrid.h"

float ZAR_ObjectGrid::GetHighestSurface(const KC_Vector3f& aPoint, float aRadius)
{
  const KC_Vector3f locStart(aPoint.x, aPoint.y + 200.0f, aPoint.z);
  myScratch.RemoveAll();
  // Reaches past the sphere itself: a radius of 3 gathers objects up to 26 away.
  GetObjectsInRing(0.0f, aRadius * 2.0f + 20.0f, aPoint, myScratch);
  float locResult = aPoint.y;
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    const ZAVG_GameObject* locObject = myScratch[i];
    const int locKind = locObject->GetObjectKind();
    if (locKind != ZAVG_GameObject::KIND_BUILDING && locKind != ZAVG_GameObject::KIND_PROP)
      continue;
    KC_Vector3f locHit, locNormal;
    // With radius 2, a hit at height 15 counts as 13.
    if (locObject->IntersectSweptSphere(locStart, aPoint, aRadius, locHit, locNormal) &&
        locHit.y - aRadius > locResult)
      locResult = locHit.y - aRadius;
  }
  return locResult;
}

bool ZAR_ObjectGrid::TestSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
                                 const ZAVG_GameObject* anAgent)
{
  myScratch.RemoveAll();
  CollectAlongLine(aFrom, aTo, myScratch);
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    const ZAVG_GameObject* locObject = myScratch[i];
    if (locObject->IsExcluded())
      continue;
    if (locObject->TestLine(aFrom, aTo, aFlag, anAgent) == 1)
      return true;
  }
  return false;
}
