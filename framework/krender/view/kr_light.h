// One light of a model or scene: directional, point, spot or projected. Its
// position, direction, colour and range can follow spline paths; a projected
// light without a position spline turns at a constant rate. Views read the
// placement, reach, mask and optional surface when they gather lights.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KR_SplinePath;
class KR_SurfaceInstance;
class KR_Texture;

enum KR_LightType
{
  KR_LIGHTTYPE_DIRECTIONAL = 0,
  KR_LIGHTTYPE_POINT = 1,
  KR_LIGHTTYPE_SPOT = 3,
  KR_LIGHTTYPE_PROJECTED = 4,
};

class KR_Light
{
public:
  // Bit of myLightFlags: the view sorts the light's surface among the
  // transparent ones.
  enum { LIGHTFLAG_SHADOW = 1, LIGHTFLAG_TRANSPARENT = 2 };

  KR_Light();
  // Copies every value; splines are cloned, the projected texture gets a
  // reference of its own, and the surface instance is shared with the source
  // (which keeps owning it and must outlive the copy).
  KR_Light(const KR_Light& anOther);
  KR_Light& operator=(const KR_Light& anOther);
  virtual ~KR_Light();

  // Evaluates the splines at aTime seconds.
  void Update(float aTime);
  // False when every colour component is below 0.002, or for a light that is
  // not directional when its range is below 0.1.
  bool IsVisible() const;
  // Projected lights only: the named texture from the texture cache in place
  // of the current one; false when it cannot be found.
  bool SetProjectedTexture(const char* aName, uint32_t someTextureFlags);
  // Takes ownership of a surface instance (null clears it).
  void SetSurfaceInstance(KR_SurfaceInstance* anInstance);

  KC_Vector3f myPosition;
  KC_Vector3f myDirection;
  int myType;
  KC_Vector3f myColor;
  float myRange;
  KR_SplinePath* myPositionSpline;
  KR_SplinePath* myColorSpline;
  KR_SplinePath* myRangeSpline;
  KR_SurfaceInstance* mySurfaceInstance;
  float myShapeValueA;
  float myShapeValueB;
  float myShapeValueC;
  int myMode;
  KR_Texture* myProjectedTexture;
  float myProjectedValueA;
  float myProjectedValueB;
  // Radians per second around the heading, pitch and bank axes.
  KC_Vector3f myRotationSpeed;
  float myProjectionMatrix[3][3];
  // Overbright factor, 0 to 10.
  float myFactor;
  uint32_t myLightFlags;
  // Only objects whose mask shares a bit with it are lit by the light.
  uint32_t myLightMask;

private:
  void CopyValues(const KR_Light& anOther);
  void FreeOwned();

  bool myOwnsSurfaceInstance;
};
