// Conversions between world and screen positions of a view (fractions of the
// back buffer, (0, 0) top left): picking rays, projected points with their
// clipping codes, and the on-screen size of a sphere.
#pragma once

#include "kc_vector3f.h"

class KR_View;

class SY3D_Projection
{
public:
  enum Code
  {
    ON_SCREEN = 0,
    NEAR_OR_NO_W = -1,
    LEFT = -2,
    RIGHT = -3,
    BELOW = -4,
    ABOVE = -5,
    DEPTH = -6,  // beyond the far distance (WorldToScreen), before the near one (unclipped)
  };

  // The back buffer's size: the renderer's settings, 640 x 480 without one.
  SY3D_Projection(const KR_View& aView);
  SY3D_Projection(const KR_View& aView, int aSurfaceWidth, int aSurfaceHeight);

  // The unit world direction of the ray from the camera through (x, y),
  // both clamped to 0..1.
  KC_Vector3f& ScreenToWorldDirection(float anX, float aY, KC_Vector3f& anOut) const;
  int WorldToScreen(const KC_Vector3f& aPosition, float anOut[2], float& aDepthOut) const;
  int WorldToScreenUnclipped(const KC_Vector3f& aPosition, float anOut[2], float& aDepthOut) const;
  // The fraction of the screen width a sphere covers from its centre; 0 when
  // its test point is not on screen.
  float GetScreenRadius(const KC_Vector3f& aPosition, float aRadius) const;

private:
  void WriteScreen(float aCx, float aCy, float aCz, float aCw, float anOut[2], float& aDepthOut) const;

  const KR_View& myView;
  float myWidth;
  float myHeight;
};
