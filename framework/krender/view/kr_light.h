// A light of a scene as the views read it: placement, type, colour, reach, the
// mask of the objects it lights, and its optional halo. The scene code owns
// the lights and fills these fields.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KR_SurfaceInstance;
class KR_Texture;

enum KR_LightType
{
  KR_LIGHTTYPE_DIRECTIONAL = 0,
  KR_LIGHTTYPE_POINT = 1,
  KR_LIGHTTYPE_PROJECTED = 4,
};

class KR_Light
{
public:
  enum { HALOFLAG_TRANSPARENT = 2 };

  KR_Light();

  // False when every colour channel is below 0.002, or for a light that is
  // not directional when its radius is below 0.1.
  bool IsOn() const;

  KC_Vector3f myPosition;
  KC_Vector3f myHaloDirection;
  int myType;
  KC_Vector3f myColor;
  float myRadius;
  uint32_t myLightMask;
  uint32_t myHaloFlags;
  KR_SurfaceInstance* myHaloSurface;
  float myHaloThreshold1;
  float myHaloThreshold2;
  float myHaloOffset;
  KR_Texture* myProjectedTexture;
};
