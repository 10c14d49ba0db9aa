// The screen post passes: the blur textures' size, the screen rays, the
// shadow quad's bands, the kernels, and the light shafts drawn on the
// recording renderer with the intensities of a Python model.
#include "za3d_postfx.h"

#include "kr_render.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "kr_texture.h"
#include "sy3d_worldvariables.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
  // A camera at (0, h, 0) looking along +z (rows right, up, forward, place).
  void locPlaceCamera(KR_View& aView, float aHeight, int aWidth, int aHeightPixels, float aFov)
  {
    KR_Camera& c = aView.myCamera;
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        c.myMatrix(r, k) = 0.0f;
    c.myMatrix(0, 0) = 1.0f;
    c.myMatrix(1, 1) = 1.0f;
    c.myMatrix(2, 2) = 1.0f;
    c.myMatrix(3, 1) = aHeight;
    c.myMatrix(3, 3) = 1.0f;
    c.myFov = aFov;
    c.myViewportX = 0;
    c.myViewportY = 0;
    c.myViewportWidth = aWidth;
    c.myViewportHeight = aHeightPixels;
  }
}

TEST(PostFX, BlurTexturesKeepTheScreensAspectAt464Wide)
{
  struct Row
  {
    int myWidth, myHeight, myBlurHeight;
  };
  const Row locRows[] = {{1280, 1024, 371}, {1024, 768, 348}, {800, 600, 348}, {1921, 1081, 261}, {0, 0, 0}};
  for (const Row& r : locRows)
  {
    int w = 0, h = 0;
    ZA3D_PostFX::ComputeBlurSize(r.myWidth, r.myHeight, w, h);
    EXPECT_EQ(464, w) << r.myWidth;
    EXPECT_EQ(r.myBlurHeight, h) << r.myWidth << "x" << r.myHeight;
  }
}

TEST(PostFX, RaysBandsAndKernels)
{
  KR_View locView(nullptr);
  locPlaceCamera(locView, 10.0f, 800, 600, 1.2f);
  // The ray through the centre is the forward row; the corners spread by
  // tan(fov / 2) across and tan(fov h / 2w) down.
  const KC_Vector3f c = ZA3D_PostFX::GetScreenRay(locView, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(0.0f, c.x);
  EXPECT_FLOAT_EQ(1.0f, c.z);
  const KC_Vector3f k = ZA3D_PostFX::GetScreenRay(locView, 1.0f, 0.0f);
  EXPECT_NEAR(std::tan(0.6), k.x, 1e-5);
  EXPECT_NEAR(-std::tan(1.2 * 600 / 1600.0), k.y, 1e-5);
  EXPECT_FLOAT_EQ(1.0f, k.z);

  // Three bands from the top; without the full flag the top band is empty.
  for (bool locFull : {true, false})
  {
    ZA3D_PostFX::Vertex v[8];
    uint16_t i[18];
    ZA3D_PostFX::BuildShadowQuad(-0.5f, -0.5f, 99.5f, 199.5f, 0.1f, 0.2f, 0.9f, 0.8f, 0.75f, 0.25f, v, i, 4, locView,
                                 locFull);
    const float locTop = locFull ? -0.5f : -0.5f + 200.0f * 0.25f;
    EXPECT_FLOAT_EQ(locTop, v[0].myPosition[1]);
    EXPECT_FLOAT_EQ(-0.5f + 200.0f * 0.25f, v[2].myPosition[1]);
    EXPECT_FLOAT_EQ(-0.5f + 200.0f * 0.75f, v[4].myPosition[1]);
    EXPECT_FLOAT_EQ(199.5f, v[7].myPosition[1]);
    EXPECT_FLOAT_EQ(99.5f, v[5].myPosition[0]);
    EXPECT_EQ(0x00FFFFFFu, v[3].myColor);
    EXPECT_EQ(0xFFFFFFFFu, v[4].myColor);
    // Coordinates follow the rows (also the collapsed one), set 1 the corner.
    EXPECT_FLOAT_EQ(0.2f, v[0].mySets[0][1]);
    EXPECT_FLOAT_EQ(0.9f, v[1].mySets[0][0]);
    EXPECT_FLOAT_EQ(0.2f + 0.6f * 0.75f, v[5].mySets[0][1]);
    EXPECT_FLOAT_EQ(1.0f, v[7].mySets[1][0]);
    EXPECT_FLOAT_EQ(0.75f, v[4].mySets[1][1]);
    EXPECT_FLOAT_EQ(1.0f, v[6].mySets[2][3]);
    const uint16_t locIndices[18] = {4, 5, 6, 6, 5, 7, 6, 7, 8, 8, 7, 9, 8, 9, 10, 10, 9, 11};
    for (int n = 0; n < 18; ++n)
      EXPECT_EQ(locIndices[n], i[n]) << n;
  }

  // The 3 x 3 kernel at the blur pixel offset, the others along one axis.
  const float locSaved = SY3D_WorldVariables::ourShadowsBlurPixelOffset;
  SY3D_WorldVariables::ourShadowsBlurPixelOffset = 0.5f;
  float t[9][2];
  ZA3D_PostFX::ComputeKernelTaps(ZA3D_PostFX::KERNEL_3X3, 0.01f, 0.02f, t);
  EXPECT_FLOAT_EQ(-0.005f, t[0][0]);
  EXPECT_FLOAT_EQ(-0.01f, t[0][1]);
  EXPECT_FLOAT_EQ(0.0f, t[4][0]);
  EXPECT_FLOAT_EQ(0.005f, t[5][0]);
  EXPECT_FLOAT_EQ(0.01f, t[7][1]);
  ZA3D_PostFX::ComputeKernelTaps(ZA3D_PostFX::KERNEL_VERTICAL, 0.01f, 0.02f, t);
  EXPECT_FLOAT_EQ(-0.08f, t[0][1]);
  EXPECT_FLOAT_EQ(0.08f, t[8][1]);
  EXPECT_FLOAT_EQ(0.0f, t[8][0]);
  SY3D_WorldVariables::ourShadowsBlurPixelOffset = locSaved;
}

TEST(PostFX, LightShaftIntensityFollowsTheAngleToTheSun)
{
  const KC_Vector3f locDown(0.0f, -1.0f, 0.0f);
  struct Row
  {
    KC_Vector3f myRay;
    float myExponent;
    float myIntensity;
  };
  const Row locRows[] = {
    {KC_Vector3f(0, 5, 0), 1.0f, 1.0f},   // straight against the light: 1 (the ray is normalised)
    {KC_Vector3f(0, -2, 0), 1.0f, 0.0f},  // along it: 0
    {KC_Vector3f(3, 0, 0), 1.0f, 0.5f},   // across
    {KC_Vector3f(1, 1, 0), 2.0f, float(std::pow(0.5 + 0.5 * std::sqrt(0.5), 2.0))},
    {KC_Vector3f(1, 1, 0), 0.5f, float(0.5 + 0.5 * std::sqrt(0.5) * 0.5)},
  };
  for (const Row& r : locRows)
    EXPECT_NEAR(r.myIntensity, ZA3D_PostFX::GetLightShaftIntensity(r.myRay, locDown, r.myExponent), 1e-5f)
      << r.myRay.x << " " << r.myRay.y << " " << r.myExponent;
}

TEST(PostFX, LightShaftsDrawTheirGridWithTheirConstants)
{
  KR_RenderSettings locSettings;
  locSettings.myWidth = 800;
  locSettings.myHeight = 600;
  KR_TestEnvironment locEnvironment(&locSettings);
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  ZA3D_PostFX locPostFX;
  KR_View locView(nullptr);
  locPlaceCamera(locView, 50.0f, 400, 300, 1.0f);
  locView.myCamera.myViewportX = 200;
  locView.myCamera.myViewportY = 100;
  ZA3D_PostFXScene locScene;
  locScene.myMainView = &locView;
  locScene.myLightDirection = KC_Vector3f(0.0f, -0.6f, 0.8f);
  locScene.myFogStart = 100.0f;
  locScene.myFogEnd = 600.0f;
  locScene.myFogColor = 0x80FF4000u;
  locPostFX.SetScene(locScene);
  locPostFX.SetCloudShadows(nullptr, 0.7f, KC_Vector3f(1, 2, 3), KC_Vector3f(1, 0, 0), KC_Vector3f(0, 0, 1));

  // Reference heights 150 and 25 above and below the camera: t = 1 (clamped
  // from 2) and 0; 25 above: 0.5.
  struct Row
  {
    float myHeight;
    float myT;
  };
  for (const Row& r : {Row{150.0f, 1.0f}, Row{25.0f, 0.0f}, Row{75.0f, 0.5f}})
  {
    locRender->myDraws.clear();
    locRender->myPixelConstants.clear();
    locPostFX.RenderLightShafts(nullptr, 0.8f, r.myHeight, 2.0f, 0.3f);
    ASSERT_EQ(1u, locRender->myDraws.size());
    const KR_TestRender::Draw& d = locRender->myDraws[0];
    EXPECT_EQ(KR_DRAWTYPES_TRIANGLELIST, d.myDrawType);
    EXPECT_EQ(96, d.myVertexCount);
    EXPECT_EQ(100, d.myVertexSize);
    ASSERT_EQ(7u, locRender->myPixelConstants.size());
    const KR_TestRender::PixelConstant& c6 = locRender->myPixelConstants[3];
    EXPECT_EQ(6, c6.myIndex);
    EXPECT_NEAR(r.myT * 0.8f, c6.myValues[3], 1e-6f) << r.myHeight;
    const KR_TestRender::PixelConstant& c7 = locRender->myPixelConstants[4];
    EXPECT_FLOAT_EQ(-1.0f / 500.0f, c7.myValues[0]);
    EXPECT_FLOAT_EQ(600.0f / 500.0f, c7.myValues[1]);
    const KR_TestRender::PixelConstant& c9 = locRender->myPixelConstants[6];
    EXPECT_FLOAT_EQ(1.0f, c9.myValues[0]);
    EXPECT_FLOAT_EQ(64.0f / 255.0f, c9.myValues[1]);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c9.myValues[3]);
  }

  // The grid: cell (D, C) gives corners (D,C), (D+1,C), (D,C+1), (D,C+1),
  // (D+1,C+1), (D+1,C); positions interpolate the viewport's pixel corners,
  // intensities follow the model of the angle to the sun.
  const KR_TestRender::Draw& d = locRender->myDraws[0];
  ZA3D_PostFX::Vertex v[96];
  memcpy(v, d.myVertices.data(), sizeof(v));
  const int locCell[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}};
  for (int C = 0; C < 4; ++C)
    for (int D = 0; D < 4; ++D)
      for (int k = 0; k < 6; ++k)
      {
        const ZA3D_PostFX::Vertex& x = v[(C * 4 + D) * 6 + k];
        const float i = float(D + locCell[k][0]) / 4.0f, j = float(C + locCell[k][1]) / 4.0f;
        EXPECT_FLOAT_EQ(199.5f + 400.0f * i, x.myPosition[0]);
        EXPECT_FLOAT_EQ(99.5f + 300.0f * j, x.myPosition[1]);
        EXPECT_FLOAT_EQ(0.25f + 0.5f * i, x.mySets[0][0]);
        EXPECT_FLOAT_EQ(1.0f / 6.0f + 0.5f * j, x.mySets[0][1]);
        // The stored ray is the unnormalised screen ray.
        const double u = 0.25 + 0.5 * i, w = 1.0 / 6.0 + 0.5 * j;
        const double rx = 2 * std::tan(0.5) * (u - 0.5), ry = 2 * std::tan(300.0 / 800.0) * (w - 0.5);
        EXPECT_NEAR(rx, x.mySets[2][0], 1e-5);
        EXPECT_NEAR(ry, x.mySets[2][1], 1e-5);
        const double locLength = std::sqrt(rx * rx + ry * ry + 1.0);
        const double locD = (rx * 0.0 + ry * -0.6 + 0.8) / locLength;
        EXPECT_NEAR(std::pow(0.5 - 0.5 * locD, 2.0), x.mySets[1][0], 1e-5);
        EXPECT_FLOAT_EQ(0.3f, x.mySets[1][1]);
        EXPECT_EQ(0x00FFFFFFu, x.myColor);
      }
  // A buffer that cannot be filled draws nothing.
  locRender->myDraws.clear();
  locRender->myFailFills = true;
  locPostFX.RenderLightShafts(nullptr, 0.8f, 75.0f, 2.0f, 0.3f);
  EXPECT_TRUE(locRender->myDraws.empty());
  locRender->myFailFills = false;
}

TEST(PostFX, SoftShadowsBlurOneToThreeTimesAndLayTheResultOnTheScreen)
{
  // The soft-shadow surface of the starter data, in a folder of its own.
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  ASSERT_NE(nullptr, locSource);
  std::filesystem::copy(std::filesystem::path(locSource) / ".." / "zav" / "sy_3d" / "data", locDir.Path(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(locDir.Path());
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = 1280;
    locSettings.myHeight = 1024;
    KR_TestEnvironment locEnvironment(&locSettings);
    KR_TestRender* locRender = locEnvironment.Render();
    ASSERT_NE(nullptr, locRender);
    ZA3D_PostFX locPostFX;
    ASSERT_TRUE(locPostFX.Init());
    ASSERT_TRUE(locPostFX.IsInitialised());
    ASSERT_NE(nullptr, locPostFX.GetBlurTexture(0));
    EXPECT_EQ(464, locPostFX.GetBlurTexture(0)->GetAllocatedWidth());
    EXPECT_EQ(371, locPostFX.GetBlurTexture(1)->GetAllocatedHeight());
    KR_View locMain(nullptr);
    locPlaceCamera(locMain, 20.0f, 1280, 1024, 1.0f);
    locMain.MakeCurrent();
    const int locSavedBlurs = SY3D_WorldVariables::ourShadowsSoftNumBlurs;
    struct Row
    {
      int myBlurs;
      bool myBlurOnly;
      size_t myDraws;
      int myResult;  // the blur texture the result lies in
    };
    const Row locRows[] = {{0, false, 3, 1}, {1, false, 4, 0}, {2, false, 5, 1}, {5, false, 5, 1}, {2, true, 4, 1}};
    for (const Row& r : locRows)
    {
      SY3D_WorldVariables::ourShadowsSoftNumBlurs = r.myBlurs;
      locRender->myDraws.clear();
      locRender->myPixelConstants.clear();
      KR_View::ourCurrentView = &locMain;
      locPostFX.BlurSoftShadows(0.1f, 0.2f, 0.3f, 0.4f, r.myBlurOnly);
      EXPECT_EQ(r.myDraws, locRender->myDraws.size()) << r.myBlurs << " " << r.myBlurOnly;
      EXPECT_EQ(r.myResult, locPostFX.GetLastResultTexture()) << r.myBlurs;
      EXPECT_EQ(&locMain, KR_View::ourCurrentView);
      // The downsample covers the 464 x 371 texture in three bands (the top
      // one empty without cloud shadows unless only blurring).
      ASSERT_FALSE(locRender->myDraws.empty());
      EXPECT_EQ(8, locRender->myDraws[0].myVertexCount);
      EXPECT_EQ(100, locRender->myDraws[0].myVertexSize);
      ZA3D_PostFX::Vertex v[8];
      memcpy(v, locRender->myDraws[0].myVertices.data(), sizeof(v));
      EXPECT_FLOAT_EQ(463.5f, v[7].myPosition[0]);
      EXPECT_FLOAT_EQ(370.5f, v[7].myPosition[1]);
      EXPECT_EQ(r.myBlurOnly, v[0].myPosition[1] == -0.5f);
      // Both the downsample and the screen quad read the main view's
      // rectangle of the screen copy (here all of it), not the rectangle of
      // the view the passes make current.
      EXPECT_FLOAT_EQ(1.0f, v[7].mySets[0][0]);
      EXPECT_FLOAT_EQ(1.0f, v[7].mySets[0][1]);
      if (!r.myBlurOnly)
      {
        ZA3D_PostFX::Vertex s[8];
        memcpy(s, locRender->myDraws.back().myVertices.data(), sizeof(s));
        EXPECT_FLOAT_EQ(1279.5f, s[7].myPosition[0]);
        EXPECT_FLOAT_EQ(1023.5f, s[7].myPosition[1]);
        EXPECT_FLOAT_EQ(1.0f, s[7].mySets[0][0]);
        EXPECT_FLOAT_EQ(1.0f, s[7].mySets[0][1]);
      }
      // The passes bind constant 2 to the renderer's parameter slot 2, which
      // applying a pass loads into the register: the slot holds the colour.
      const float* locSlot = locRender->GetPixelShaderParam(2);
      EXPECT_FLOAT_EQ(0.1f, locSlot[0]);
      EXPECT_FLOAT_EQ(0.3f, locSlot[2]);
      EXPECT_FLOAT_EQ(0.4f, locSlot[3]);
      // The shadow colour goes to constant 2 (twice when it is laid on the screen).
      int locColours = 0;
      for (const KR_TestRender::PixelConstant& c : locRender->myPixelConstants)
        if (c.myIndex == 2 && c.myValues[0] == 0.1f && c.myValues[3] == 0.4f)
          ++locColours;
      EXPECT_EQ(r.myBlurOnly ? 1 : 2, locColours);
    }
    SY3D_WorldVariables::ourShadowsSoftNumBlurs = locSavedBlurs;
    KR_View::ourCurrentView = nullptr;
  }
  std::filesystem::current_path(locOld);
}

TEST(PostFX, TheAlphaRectangleWritesOnlyAlphaOverItsPixels)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  ZA3D_PostFX locPostFX;
  locRender->mySurfaceCalls.clear();
  locPostFX.FillAlphaRect(10.0f, 20.0f, 30.0f, 40.0f);
  ASSERT_EQ(1u, locRender->myDraws.size());
  const KR_TestRender::Draw& d = locRender->myDraws[0];
  EXPECT_EQ(KR_DRAWTYPES_TRIANGLESTRIP, d.myDrawType);
  EXPECT_EQ(4, d.myVertexCount);
  ZA3D_PostFX::Vertex v[4];
  memcpy(v, d.myVertices.data(), sizeof(v));
  EXPECT_FLOAT_EQ(9.5f, v[0].myPosition[0]);
  EXPECT_FLOAT_EQ(19.5f, v[0].myPosition[1]);
  EXPECT_FLOAT_EQ(39.5f, v[3].myPosition[0]);
  EXPECT_FLOAT_EQ(59.5f, v[3].myPosition[1]);
  EXPECT_FLOAT_EQ(1.0f, v[1].mySets[0][0]);
  EXPECT_FLOAT_EQ(1.0f, v[2].mySets[0][1]);
  ASSERT_EQ(1u, locRender->mySurfaceCalls.size());
  EXPECT_EQ(nullptr, locRender->mySurfaceCalls[0].myInstance);
  EXPECT_EQ(0xFF000000u, locRender->mySurfaceCalls[0].myColor);
}
