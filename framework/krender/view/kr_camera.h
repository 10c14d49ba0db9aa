// What a view sees: the camera's placement (rows 1 to 3 its right, up and
// forward axes, row 4 its position), its perspective or orthographic
// projection, near and far distances, field of view, viewport and a
// post-projection scale and offset, plus a frozen placement used for culling.
#pragma once

#include "kc_matrix44.h"
#include "kc_vector4f.h"

class KR_Camera
{
public:
  // The renderer's back-buffer size (640 x 480 without a renderer) at 0, 0.
  KR_Camera();
  ~KR_Camera();
  KR_Camera(const KR_Camera& anOther) = default;
  KR_Camera& operator=(const KR_Camera& anOther) = default;

  // Rebuilds both projections; an aspect of 0 or below means the viewport's.
  void UpdateProjection(float anAspect);
  // At least 0.01 radians.
  void SetFovClamped(float aFov);
  void SetNearFar(float aNear, float aFar);
  void SetViewport(int anX, int aY, int aWidth, int aHeight, float anAspect);

  // The centre is already in clip space (view and culling projection); the
  // side tests are widened by 1.42.
  bool IsSphereOutside(const KC_Vector4f& aClipCenter, float aRadius) const;

  // While set, no camera refreshes its culling copy of the placement.
  static bool ourCullingLocked;

  KC_Matrix44 myMatrix;
  KC_Matrix44 myRenderProjection;
  KC_Matrix44 myCullingProjection;
  KC_Matrix44 myCullingMatrix;
  float myNear;
  float myFar;
  float myFar2;
  float myFov;
  float myOrthoZoom;
  float myOrthoXFactor;
  float myOrthoYFactor;
  int myViewportX;
  int myViewportY;
  int myViewportWidth;
  int myViewportHeight;
  float myProjectionScaleX;
  float myProjectionScaleY;
  float myProjectionOffsetX;
  float myProjectionOffsetY;
  bool myOrthographic;
};
