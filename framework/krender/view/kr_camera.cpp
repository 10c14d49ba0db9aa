/*
 * Keeps two projections in step with a camera's settings, one for rendering and a plain one for
 * culling. Each setter stores its values and then runs UpdateProjection, which also refreshes the
 * culling placement unless the shared lock is set. IsSphereOutside tests against the culling
 * projection, so the render scale and offset never affect it.
 */
#include "kr_camera.h"

#include "kr_render.h"

#include <cmath>

bool KR_Camera::ourCullingLocked = false;

namespace
{
  KC_Matrix44 locZero()
  {
    return KC_Matrix44(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  }
}

KR_Camera::KR_Camera()
  : myMatrix(KC_Matrix44::Identity()),
    myRenderProjection(KC_Matrix44::Identity()),
    myCullingProjection(KC_Matrix44::Identity()),
    myCullingMatrix(KC_Matrix44::Identity()),
    myNear(1.0f),
    myFar(1000.0f),
    myFar2(1000000.0f),
    myFov(1.5707964f),
    myOrthoZoom(0.1f),
    myOrthoXFactor(1.0f),
    myOrthoYFactor(1.0f),
    myViewportX(0),
    myViewportY(0),
    myViewportWidth(640),
    myViewportHeight(480),
    myProjectionScaleX(1.0f),
    myProjectionScaleY(1.0f),
    myProjectionOffsetX(0.0f),
    myProjectionOffsetY(0.0f),
    myOrthographic(false)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender)
  {
    myViewportWidth = locRender->GetSettings().myWidth;
    myViewportHeight = locRender->GetSettings().myHeight;
  }
  SetViewport(0, 0, myViewportWidth, myViewportHeight, -1.0f);
}

KR_Camera::~KR_Camera()
{
}

void KR_Camera::UpdateProjection(float anAspect)
{
  // Locking freezes only the placement; the culling projection below still follows the settings.
  if (!ourCullingLocked)
    myCullingMatrix = myMatrix;
  if (!myOrthographic)
  {
    if (anAspect <= 0.0f)
      anAspect = float(myViewportWidth) / float(myViewportHeight);
    // The angle is horizontal: at 90 degrees locS is 1, and a 640 x 480 viewport gives a vertical
    // scale of 1.333.
    const float locS = 1.0f / std::tan(myFov * 0.5f);
    // Clip depth is (z - near) * locQ with w = z, so near divides to 0 and far to 1; the two must
    // differ.
    const float locQ = myFar / (myFar - myNear);
    myCullingProjection = locZero();
    myCullingProjection(0, 0) = locS;
    myCullingProjection(1, 1) = locS * anAspect;
    myCullingProjection(2, 2) = locQ;
    myCullingProjection(2, 3) = 1.0f;
    myCullingProjection(3, 2) = -myNear * locQ;
    myRenderProjection = myCullingProjection;
    myRenderProjection(0, 0) *= myProjectionScaleX;
    myRenderProjection(1, 1) *= myProjectionScaleY;
    for (int locRow = 0; locRow < 4; ++locRow)
    {
      // Column 3 feeds w, so this shifts the image by a constant after the divide, whatever the
      // depth.
      myRenderProjection(locRow, 0) += myProjectionOffsetX * myRenderProjection(locRow, 3);
      myRenderProjection(locRow, 1) += myProjectionOffsetY * myRenderProjection(locRow, 3);
    }
  }
  else
  {
    const float locHalfDepth = (myFar - myNear) * 0.5f;
    myRenderProjection = locZero();
    myRenderProjection(0, 0) = 2.0f / (float(myViewportWidth) * myOrthoXFactor * myOrthoZoom);
    myRenderProjection(1, 1) = 2.0f / (float(myViewportHeight) * myOrthoYFactor * myOrthoZoom);
    // Depth is centred on the camera: -locHalfDepth maps to 0 and +locHalfDepth to 1.
    myRenderProjection(2, 2) = 1.0f / (2.0f * locHalfDepth);
    myRenderProjection(3, 2) = 0.5f;
    myRenderProjection(3, 3) = 1.0f;
    myCullingProjection = myRenderProjection;
  }
}

void KR_Camera::SetFovClamped(float aFov)
{
  myFov = aFov > 0.01f ? aFov : 0.01f;
  UpdateProjection(-1.0f);
}

void KR_Camera::SetNearFar(float aNear, float aFar)
{
  myNear = aNear;
  myFar = aFar;
  myFar2 = aFar * aFar;
  UpdateProjection(-1.0f);
}

void KR_Camera::SetViewport(int anX, int aY, int aWidth, int aHeight, float anAspect)
{
  myViewportX = anX;
  myViewportY = aY;
  myViewportWidth = aWidth;
  myViewportHeight = aHeight;
  // The aspect is not stored, so a later SetFovClamped or SetNearFar goes back to the viewport's
  // own ratio.
  UpdateProjection(anAspect);
}

bool KR_Camera::IsSphereOutside(const KC_Vector4f& aClipCenter, float aRadius) const
{
  const KC_Matrix44& locP = myCullingProjection;
  // With locP(0, 0) = 1 the side plane lies at 45 degrees and needs a margin of 1.414 radii, which
  // 1.42 just covers.
  const float locC = locP(0, 0) * aRadius * 1.42f;
  const float locE = locP(1, 1) * aRadius * 1.42f;
  const float locX = aClipCenter.x;
  const float locY = aClipCenter.y;
  const float locZ = aClipCenter.z;
  const float locW = aClipCenter.w;
  if (locX + locC < -locW || locX - locC > locW)
    return true;
  if (locY - locE > locW || locY + locE < -locW)
    return true;
  if (locZ + locP(2, 2) * aRadius < locP(3, 2) || locZ - locP(2, 2) * aRadius > myFar)
    return true;
  return false;
}
