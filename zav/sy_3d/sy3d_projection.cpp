/*
 * Converts between world positions and fractions of the back buffer for one camera, whose viewport
 * may cover only part of that buffer. The constructors fix the buffer size once, so an object does
 * not follow a later resize, and it must not outlive the view it holds by reference. The
 * projecting methods transform a point by the view projection, compare the clip-space result with
 * w, and let one shared writer divide by w. The radius estimate reuses the clipped variant and its
 * codes.
 */
#include "sy3d_projection.h"

#include "kr_render.h"
#include "kr_view.h"

namespace
{
  float locClamp01(float aValue)
  {
    return aValue < 0.0f ? 0.0f : aValue > 1.0f ? 1.0f : aValue;
  }
}

SY3D_Projection::SY3D_Projection(const KR_View& aView) : myView(aView), myWidth(640.0f), myHeight(480.0f)
{
  if (const KR_Render* locRender = KR_Render::GetInstance())
  {
    myWidth = (float)locRender->GetSettings().myWidth;
    myHeight = (float)locRender->GetSettings().myHeight;
  }
}

SY3D_Projection::SY3D_Projection(const KR_View& aView, int aSurfaceWidth, int aSurfaceHeight)
  : myView(aView), myWidth((float)aSurfaceWidth), myHeight((float)aSurfaceHeight)
{
}

KC_Vector3f& SY3D_Projection::ScreenToWorldDirection(float anX, float aY, KC_Vector3f& anOut) const
{
  const KR_Camera& locCamera = myView.myCamera;
  const float x = locClamp01(anX);
  const float y = locClamp01(aY);
  const float a = (2.0f * x - 1.0f) / locCamera.myRenderProjection(0, 0) + (float)locCamera.myViewportX / myWidth;
  const float b = (1.0f - 2.0f * y * myHeight / (float)locCamera.myViewportHeight) / locCamera.myRenderProjection(1, 1) +
                  (float)locCamera.myViewportY / myHeight;
  const KC_Matrix44& m = locCamera.myMatrix;
  // The first three rows of the camera matrix are its right, up and forward axes, and row 3 is its
  // position.
  const KC_Vector3f locRight(m(0, 0), m(0, 1), m(0, 2));
  const KC_Vector3f locUp(m(1, 0), m(1, 1), m(1, 2));
  const KC_Vector3f locForward(m(2, 0), m(2, 1), m(2, 2));
  anOut = locRight * a + locUp * b + locForward;
  anOut.NormalizeSafe();
  return anOut;
}

void SY3D_Projection::WriteScreen(float aCx, float aCy, float aCz, float aCw, float anOut[2], float& aDepthOut) const
{
  const KR_Camera& c = myView.myCamera;
  // A 320 wide viewport at x 160 of a 640 wide buffer puts a clip x of 0 at 0.5 * 1 * 0.5 + 0.25 =
  // 0.5. The y term is flipped because clip y grows upwards, and the depth stays undivided.
  anOut[0] = ((float)c.myViewportWidth / myWidth) * (aCx / aCw + 1.0f) * 0.5f + (float)c.myViewportX / myWidth;
  anOut[1] = (1.0f - aCy / aCw) * ((float)c.myViewportHeight / myHeight) * 0.5f + (float)c.myViewportY / myHeight;
  aDepthOut = aCz;
}

int SY3D_Projection::WorldToScreen(const KC_Vector3f& aPosition, float anOut[2], float& aDepthOut) const
{
  const KC_Vector4f p = myView.myViewProjection.Transform(KC_Vector4f(aPosition.x, aPosition.y, aPosition.z, 1.0f));
  const KR_Camera& locCamera = myView.myCamera;
  if (p.z < locCamera.myNear)
    return NEAR_OR_NO_W;
  if (p.x < -p.w)
    return LEFT;
  if (p.x > p.w)
    return RIGHT;
  if (p.y < -p.w)
    return BELOW;
  if (p.y > p.w)
    return ABOVE;
  // Zero w arrives here only with x and y both 0, and negative w has already returned LEFT or
  // RIGHT. The side codes leave the outputs unwritten, while DEPTH fills them.
  if (p.w == 0.0f)
    return NEAR_OR_NO_W;
  WriteScreen(p.x, p.y, p.z, p.w, anOut, aDepthOut);
  return p.z > locCamera.myFar ? DEPTH : ON_SCREEN;
}

int SY3D_Projection::WorldToScreenUnclipped(const KC_Vector3f& aPosition, float anOut[2], float& aDepthOut) const
{
  const KC_Vector4f p = myView.myViewProjection.Transform(KC_Vector4f(aPosition.x, aPosition.y, aPosition.z, 1.0f));
  int locCode = ON_SCREEN;
  // Later tests overwrite earlier ones, so a point both above and left reports LEFT.
  if (p.y < -p.w)
    locCode = BELOW;
  else if (p.y > p.w)
    locCode = ABOVE;
  if (p.x < -p.w)
    locCode = LEFT;
  else if (p.x > p.w)
    locCode = RIGHT;
  if (p.z < myView.myCamera.myNear)
    locCode = DEPTH;
  if (p.w == 0.0f)
    return NEAR_OR_NO_W;
  WriteScreen(p.x, p.y, p.z, p.w, anOut, aDepthOut);
  return locCode;
}

float SY3D_Projection::GetScreenRadius(const KC_Vector3f& aPosition, float aRadius) const
{
  const KC_Matrix44& m = myView.myCamera.myMatrix;
  const KC_Vector3f locCamera(m(3, 0), m(3, 1), m(3, 2));
  const KC_Vector3f locRight(m(0, 0), m(0, 1), m(0, 2));
  const KC_Vector3f locForward(m(2, 0), m(2, 1), m(2, 2));
  const float d = (aPosition - locCamera).Length();
  // The test point lies straight ahead at the sphere's distance, so the sphere's direction does
  // not matter: landing at 0.6 gives 0.1.
  const KC_Vector3f q = locCamera + locForward * d + locRight * aRadius;
  float locOut[2];
  float locDepth;
  if (WorldToScreen(q, locOut, locDepth) < 0)
    return 0.0f;
  return locOut[0] - 0.5f;
}
