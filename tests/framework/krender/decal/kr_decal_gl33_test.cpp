// A decal drawn by the decal manager on the Direct3D 10 renderer over
// OpenGL 3.3, in a window under an X server of the test's own: a ray at a
// wall gives a square of a white texture; numpy projects the decal's own
// vertices with the view and projection the renderer used and Pillow reads
// the picture (white inside its outline, the black clear colour around). Skipped with
// the reason when GL 3.3 or Xvfb is not to be had.
#include "gpu_device.h"
#include "ki_time.h"
#include "kr_decalmanager.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  std::string locMatrixJson(const KC_Matrix44& m)
  {
    std::string s = "[";
    char locNumber[32];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
      {
        snprintf(locNumber, sizeof(locNumber), "%s%.9g", (r || c) ? ", " : "", double(m(r, c)));
        s += locNumber;
      }
    return s + "]";
  }

  // A 10 x 10 wall in the plane z = 0 facing the camera at z = -10.
  const float locWall[4][3] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
  const uint16_t locWallIndices[6] = {0, 3, 2, 0, 2, 1};
}

TEST(DecalGl33, ADecalOnAWallCoversTheProjectedPixels)
{
  ZavGl33WindowScope locWindow;
  {
    std::string locSkip;
    if (!locWindow.Open(&locSkip))
      GTEST_SKIP() << locSkip;
  }
  ZavTempDir locDir;
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(320, 240);
  ASSERT_NE(nullptr, locRender);
  const float locSavedTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0f;
  {
    std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
    KR_Texture* locTexture = locRender->CreateTextureFromPixels("decalwhite", locWhite.data(), 4, 4);
    ASSERT_NE(nullptr, locTexture);
    ASSERT_TRUE(KR_DecalManager::Create());
    KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
    const int locSurface = locDecals->AddSurface("INTERNAL_SOLID", "decalwhite", 4, 32, nullptr);
    ASSERT_GE(locSurface, 0);
    // A square of size 4 about (1, 0.5) on the wall.
    ASSERT_TRUE(locDecals->CreateDecal(KC_Vector3f(1.0f, 0.5f, -5.0f), KC_Vector3f(1.0f, 0.5f, 5.0f), nullptr,
                                       &locWall[0][0], 4, locWallIndices, 6, false, locSurface, 1, 4.0f,
                                       KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1.0f, 1.0f), -1.0f));

    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0.0f, 0.0f, -10.0f));
    locView.MakeCurrent();
    const std::string locStem = locDir.File("decal");
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locView.BeginFrame(false, 0);
      locDecals->Render();
      EXPECT_GT(KR_DecalManager::ourTriangleCount, 0);
      EXPECT_TRUE(locRender->SaveScreenshot((locStem + ".bmp").c_str(), false, true));
      locView.EndFrame(false);
    }
    locRender->EndDraw();

    // The decal's own vertices: a square of size 4 (turned by a random
    // angle) about the hit point.
    const KR_Decal& d = *locDecals->FindSurface(locSurface)->myDecalGroups[0]->myDecals[0];
    ASSERT_GE(d.myNumVertices, 4);
    std::string locVertices;
    for (int v = 0; v < d.myNumVertices; ++v)
    {
      const float* p = d.myVertices[v].myPosition;
      EXPECT_NEAR(0.0f, p[2], 1e-4f);
      EXPECT_LE(std::hypot(p[0] - 1.0f, p[1] - 0.5f), 2.0f * std::sqrt(2.0f) + 1e-4f);
      char locPoint[96];
      snprintf(locPoint, sizeof(locPoint), "%s[%.9g, %.9g, %.9g]", v ? ", " : "", double(p[0]), double(p[1]),
               double(p[2]));
      locVertices += locPoint;
    }
    std::ofstream(locStem + ".json") << "{\"view\": " << locMatrixJson(locView.myViewMatrix)
                                     << ", \"projection\": " << locMatrixJson(locView.myCamera.myRenderProjection)
                                     << ", \"vertices\": [" << locVertices << "]}";
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(
      "/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
        "/framework/krender/decal/decalpixels.py check '" + locStem + ".json' '" + locStem + ".bmp' 2>&1",
      &locStatus);
    EXPECT_EQ(0, locStatus) << locOutput;
    KR_View::ourCurrentView = nullptr;
    KR_DecalManager::Destroy();
    KR_RenderLock locLock;
    locTexture->Release();
  }
  KI_Time::ourCurrentTime = locSavedTime;
  KR_Render::Destroy();
}
