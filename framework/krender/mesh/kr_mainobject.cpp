/*
 * Starts an object empty at unit scale and gives its bounding radius with or without that scale
 * applied.
 */
#include "kr_mainobject.h"

KR_MainObject::KR_MainObject()
  : myCenter(0.0f, 0.0f, 0.0f), myRadius(0.0f), myScale(1.0f), myParts(0, 8, false), myBoneMatrices(0, 8, false)
{
}

KR_MainObject::~KR_MainObject()
{
}

float KR_MainObject::GetRadius(bool aWithScaleFlag) const
{
  return aWithScaleFlag ? myRadius * myScale : myRadius;
}

void KR_MainObject::Update(int aFlags)
{
}
