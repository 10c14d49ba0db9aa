#include "kr_light.h"

KR_Light::KR_Light()
  : myPosition(0.0f, 0.0f, 0.0f),
    myHaloDirection(0.0f, 0.0f, 1.0f),
    myType(KR_LIGHTTYPE_POINT),
    myColor(1.0f, 1.0f, 1.0f),
    myRadius(1.0f),
    myLightMask(0xFFFFFFFF),
    myHaloFlags(0),
    myHaloSurface(nullptr),
    myHaloThreshold1(0.0f),
    myHaloThreshold2(0.0f),
    myHaloOffset(0.0f),
    myProjectedTexture(nullptr)
{
}

bool KR_Light::IsOn() const
{
  if (myColor.x < 0.002f && myColor.y < 0.002f && myColor.z < 0.002f)
    return false;
  if (myType != KR_LIGHTTYPE_DIRECTIONAL && myRadius < 0.1f)
    return false;
  return true;
}
