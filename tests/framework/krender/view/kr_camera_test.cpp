/*
 * Checks how KR_Camera turns its public fields into a render projection, a culling projection and
 * a culling placement. The tests write fields first and then call SetViewport, SetNearFar or
 * UpdateProjection, because the matrices are rebuilt in those calls. Matrices are indexed row then
 * column, with translation in row 3. The main table is compared with values computed by a numpy
 * script, the other tests with small hand-derived numbers. The culling lock is static and shared
 * by all cameras, so the test that sets it also clears it.
 */
#include "kr_camera.h"

#include "kr_testrender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
  // One set of camera inputs. An aspect of 0 or less means width divided by height. Scale and
  // offset enter the perspective formula alone; the zoom and the two ortho factors enter the
  // orthographic one alone.
  struct ProjectionCase
  {
    bool myOrthographic;
    float myFov;
    float myNear;
    float myFar;
    int myWidth;
    int myHeight;
    float myAspect;
    float myScaleX;
    float myScaleY;
    float myOffsetX;
    float myOffsetY;
    float myZoom;
    float myOrthoX;
    float myOrthoY;
  };

  // Both projections of every case, built independently with numpy from the
  // definitions: perspective P with P[0][0] = 1 / tan(fov / 2), P[1][1] = that
  // times the aspect, P[2][2] = Q, P[2][3] = 1, P[3][2] = -near Q; the render
  // projection scaled and then multiplied by the offset translation.
  std::vector<double> locNumpyProjections(const std::vector<ProjectionCase>& someCases)
  {
    std::ostringstream locScript;
    // Nine significant digits are enough to carry a float through text without loss, so Python
    // computes from the same inputs as the camera.
    locScript.precision(9);
    locScript << "import numpy as np\ncases = [\n";
    for (const ProjectionCase& c : someCases)
      locScript << "(" << (c.myOrthographic ? 1 : 0) << "," << c.myFov << "," << c.myNear << "," << c.myFar << ","
                << c.myWidth << "," << c.myHeight << "," << c.myAspect << "," << c.myScaleX << "," << c.myScaleY << ","
                << c.myOffsetX << "," << c.myOffsetY << "," << c.myZoom << "," << c.myOrthoX << "," << c.myOrthoY
                << "),\n";
    // Prints 32 numbers per case, the render matrix and then the culling matrix, row by row. The
    // orthographic depth range is centred on the camera: near 1 and far 201 give hd = 100, so z =
    // -100 maps to -100 / 200 + 0.5 = 0 and z = 100 maps to 1. Both matrices are the same in that
    // mode.
    locScript << "]\n"
                 "for (ortho, fov, n, f, w, h, aspect, sx, sy, ox, oy, zoom, fx, fy) in cases:\n"
                 "    if not ortho:\n"
                 "        a = aspect if aspect > 0 else w / h\n"
                 "        s = 1.0 / np.tan(fov / 2.0)\n"
                 "        q = f / (f - n)\n"
                 "        cull = np.zeros((4, 4))\n"
                 "        cull[0, 0] = s; cull[1, 1] = s * a; cull[2, 2] = q; cull[2, 3] = 1; cull[3, 2] = -n * q\n"
                 "        scale = np.diag([sx, sy, 1.0, 1.0])\n"
                 "        shift = np.eye(4); shift[3, 0] = ox; shift[3, 1] = oy\n"
                 "        render = cull @ scale @ shift\n"
                 "    else:\n"
                 "        hd = (f - n) / 2.0\n"
                 "        render = np.zeros((4, 4))\n"
                 "        render[0, 0] = 2.0 / (w * fx * zoom); render[1, 1] = 2.0 / (h * fy * zoom)\n"
                 "        render[2, 2] = 1.0 / (2.0 * hd); render[3, 2] = 0.5; render[3, 3] = 1.0\n"
                 "        cull = render\n"
                 "    print(' '.join('%.9g' % v for v in np.concatenate([render.ravel(), cull.ravel()])))\n";
    return KR_ParseNumbers(KR_RunPython(locScript.str()));
  }
}

TEST(KR_CameraTest, DefaultsWithoutARenderer)
{
  KR_Camera locCamera;
  EXPECT_EQ(locCamera.myViewportX, 0);
  EXPECT_EQ(locCamera.myViewportY, 0);
  EXPECT_EQ(locCamera.myViewportWidth, 640);
  EXPECT_EQ(locCamera.myViewportHeight, 480);
  // Element (0, 0) is 1 / tan(fov / 2), so the 1 below means a default field of view of 90
  // degrees, and (1, 1) is then the bare aspect ratio.
  EXPECT_NEAR(locCamera.myCullingProjection(1, 1), 640.0f / 480.0f, 1e-5f);
  EXPECT_NEAR(locCamera.myCullingProjection(0, 0), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(locCamera.myFar2, 1000000.0f);
  EXPECT_EQ(locCamera.myMatrix, KC_Matrix44::Identity());
}

TEST(KR_CameraTest, ViewportComesFromTheRenderer)
{
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 512;
  // The environment must exist before the camera is built, since the constructor takes its
  // viewport from the renderer's settings. With 1024 by 512 the aspect in element (1, 1) is 2.
  KR_TestEnvironment locEnvironment(&locSettings);
  KR_Camera locCamera;
  EXPECT_EQ(locCamera.myViewportWidth, 1024);
  EXPECT_EQ(locCamera.myViewportHeight, 512);
  EXPECT_NEAR(locCamera.myCullingProjection(1, 1), 2.0f, 1e-5f);
}

TEST(KR_CameraTest, ProjectionsMatchAnIndependentComputation)
{
  // The third row's aspect of 1.5 overrides 1280 / 720, while the fourth row's 0 falls back to 100
  // / 400 = 0.25. The orthographic row with scale 2 and offset 3 shows that these have no effect
  // in that mode.
  const std::vector<ProjectionCase> locCases = {
    {false, 1.5707964f, 1.0f, 1000.0f, 640, 480, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.1f, 1.0f, 1.0f},
    {false, 0.8f, 0.5f, 300.0f, 800, 600, -1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.1f, 1.0f, 1.0f},
    {false, 1.2f, 2.0f, 50.0f, 1280, 720, 1.5f, 1.0f, 0.5f, 0.25f, -0.125f, 0.1f, 1.0f, 1.0f},
    {false, 0.3f, 0.1f, 5000.0f, 100, 400, 0.0f, 1.5f, 1.5f, -1.0f, 2.0f, 0.1f, 1.0f, 1.0f},
    {true, 1.0f, 1.0f, 201.0f, 640, 480, -1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 0.1f, 1.0f, 1.0f},
    {true, 1.0f, -50.0f, 150.0f, 1024, 768, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.25f, 2.0f, 0.5f},
  };
  const std::vector<double> locExpected = locNumpyProjections(locCases);
  // Each case needs two 4x4 matrices, 32 numbers. This also stops the test before the indexing
  // below if the script returned too little.
  ASSERT_EQ(locExpected.size(), locCases.size() * 32);
  for (size_t k = 0; k < locCases.size(); ++k)
  {
    const ProjectionCase& c = locCases[k];
    KR_Camera locCamera;
    locCamera.myOrthographic = c.myOrthographic;
    locCamera.myFov = c.myFov;
    locCamera.myNear = c.myNear;
    locCamera.myFar = c.myFar;
    locCamera.myProjectionScaleX = c.myScaleX;
    locCamera.myProjectionScaleY = c.myScaleY;
    locCamera.myProjectionOffsetX = c.myOffsetX;
    locCamera.myProjectionOffsetY = c.myOffsetY;
    locCamera.myOrthoZoom = c.myZoom;
    locCamera.myOrthoXFactor = c.myOrthoX;
    locCamera.myOrthoYFactor = c.myOrthoY;
    // Called after the fields are set, because this call rebuilds both projections from them.
    locCamera.SetViewport(0, 0, c.myWidth, c.myHeight, c.myAspect);
    for (int i = 0; i < 16; ++i)
    {
      const double locRender = locExpected[k * 32 + (size_t)i];
      const double locCull = locExpected[k * 32 + 16 + (size_t)i];
      // The tolerance is absolute near zero and relative for large values: an expected 0 allows
      // 1e-5, an expected 6.6 allows 7.6e-5.
      EXPECT_NEAR(locCamera.myRenderProjection.GetData()[i], locRender, 1e-5 * (1.0 + std::fabs(locRender)))
        << "case " << k << " render element " << i;
      EXPECT_NEAR(locCamera.myCullingProjection.GetData()[i], locCull, 1e-5 * (1.0 + std::fabs(locCull)))
        << "case " << k << " culling element " << i;
    }
  }
}

TEST(KR_CameraTest, FovIsClampedAndNearFarRebuild)
{
  KR_Camera locCamera;
  // A zero angle would divide by tan(0) in the projection, so zero and negative values both end at
  // 0.01.
  locCamera.SetFovClamped(0.0f);
  EXPECT_FLOAT_EQ(locCamera.myFov, 0.01f);
  locCamera.SetFovClamped(-3.0f);
  EXPECT_FLOAT_EQ(locCamera.myFov, 0.01f);
  locCamera.SetFovClamped(1.0f);
  EXPECT_FLOAT_EQ(locCamera.myFov, 1.0f);
  locCamera.SetNearFar(2.0f, 10.0f);
  // The 100 is the far distance 10 squared.
  EXPECT_FLOAT_EQ(locCamera.myFar2, 100.0f);
  // SetNearFar rebuilds the projection itself. The depth scale is 10 / (10 - 2) = 1.25, and the
  // offset is -2 * 1.25 = -2.5.
  EXPECT_NEAR(locCamera.myCullingProjection(2, 2), 10.0f / 8.0f, 1e-6f);
  EXPECT_NEAR(locCamera.myCullingProjection(3, 2), -2.0f * 10.0f / 8.0f, 1e-6f);
}

TEST(KR_CameraTest, CullingLockFreezesThePlacement)
{
  KR_Camera locCamera;
  locCamera.myMatrix(3, 0) = 5.0f;
  // An aspect of -1 selects the viewport's own ratio. The culling matrix takes over myMatrix
  // during this call, not when the field is written.
  locCamera.UpdateProjection(-1.0f);
  EXPECT_EQ(locCamera.myCullingMatrix(3, 0), 5.0f);
  KR_Camera::ourCullingLocked = true;
  locCamera.myMatrix(3, 0) = 9.0f;
  locCamera.UpdateProjection(-1.0f);
  EXPECT_EQ(locCamera.myCullingMatrix(3, 0), 5.0f);
  // The flag outlives this camera. Left set, it would freeze the culling placement in later tests
  // too.
  KR_Camera::ourCullingLocked = false;
  locCamera.UpdateProjection(-1.0f);
  EXPECT_EQ(locCamera.myCullingMatrix(3, 0), 9.0f);
}

TEST(KR_CameraTest, ScaleChangesOnlyTheRenderProjection)
{
  KR_Camera locCamera;
  // This must be a copy, because UpdateProjection rewrites the member it is compared with.
  const KC_Matrix44 locBefore = locCamera.myCullingProjection;
  locCamera.myProjectionScaleX = 2.0f;
  locCamera.UpdateProjection(-1.0f);
  EXPECT_FLOAT_EQ(locCamera.myRenderProjection(0, 0), 2.0f * locBefore(0, 0));
  EXPECT_FLOAT_EQ(locCamera.myRenderProjection(1, 1), locBefore(1, 1));
  EXPECT_EQ(locCamera.myCullingProjection, locBefore);
}

// Centers are given in clip space, with w = 10. A side rejects the sphere when its coordinate goes
// beyond w plus a margin that grows with the radius and the projection scale.
TEST(KR_CameraTest, SphereTestsAgainstTheWidenedSides)
{
  KR_Camera locCamera;
  locCamera.SetNearFar(1.0f, 100.0f);
  const KC_Matrix44& locP = locCamera.myCullingProjection;
  const float locR = 2.0f;
  const float locW = 10.0f;
  // With the default 90 degree view, P(0, 0) is 1 and the margin is 1 * 2 * 1.42 = 2.84, so the x
  // limit is 12.84. For y the scale is 640 / 480, the margin about 3.79 and the limit about 13.79.
  const float locC = locP(0, 0) * locR * 1.42f;
  const float locE = locP(1, 1) * locR * 1.42f;
  struct Case
  {
    KC_Vector4f myCenter;
    bool myOutside;
  };
  // A center exactly on the limit still counts as inside, as the second row shows. With near 1 and
  // far 100, P(2, 2) is about 1.0101, so the depth limits are about -1.0101 - 2.0202 = -3.03 and
  // 100 + 2.02 = 102.02. The other rows lie just to one side of a limit.
  const Case locCases[] = {
    {KC_Vector4f(0.0f, 0.0f, 5.0f, locW), false},
    {KC_Vector4f(locW + locC, 0.0f, 5.0f, locW), false},
    {KC_Vector4f(std::nextafter(locW + locC, 1e9f) + 0.001f, 0.0f, 5.0f, locW), true},
    {KC_Vector4f(-locW - locC - 0.01f, 0.0f, 5.0f, locW), true},
    {KC_Vector4f(0.0f, locW + locE + 0.01f, 5.0f, locW), true},
    {KC_Vector4f(0.0f, -locW - locE - 0.01f, 5.0f, locW), true},
    {KC_Vector4f(0.0f, locW + locE - 0.01f, 5.0f, locW), false},
    {KC_Vector4f(0.0f, 0.0f, locP(3, 2) - locP(2, 2) * locR - 0.01f, locW), true},
    {KC_Vector4f(0.0f, 0.0f, 100.0f + locP(2, 2) * locR + 0.01f, locW), true},
    {KC_Vector4f(0.0f, 0.0f, 100.0f + locP(2, 2) * locR - 0.01f, locW), false},
  };
  for (size_t i = 0; i < sizeof(locCases) / sizeof(locCases[0]); ++i)
    EXPECT_EQ(locCamera.IsSphereOutside(locCases[i].myCenter, locR), locCases[i].myOutside) << "case " << i;
}
