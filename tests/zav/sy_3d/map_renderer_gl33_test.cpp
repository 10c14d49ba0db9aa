// The terrain drawn by the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen): the hill of terrain_fixtures.py in the two editor modes, read
// back and checked by a Pillow script: the baked megatexture shades the
// hill's east flank brighter than its west flank. Skipped when no GL 3.3 device exists.
#include "map_renderer.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "syco_map.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class TerrainGameMap : public SYCO_Map
  {
  public:
    TerrainGameMap() { ourInstance = this; }
    ~TerrainGameMap() override { ourInstance = nullptr; }
  };

  const int locW = 160;
  const int locH = 120;
  const uint32_t locClearColor = 0xFF0000FFu;  // blue

  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  // A camera south of the hill, above it, looking north and down.
  void locPlaceCamera(KR_View& aView)
  {
    KR_Camera& c = aView.myCamera;
    const float p = 0.45f;
    const float locForward[3] = {0.0f, -sinf(p), cosf(p)};
    const float locRight[3] = {1.0f, 0.0f, 0.0f};
    const float locUp[3] = {0.0f, cosf(p), sinf(p)};
    const float locPosition[3] = {768.0f, 260.0f, 300.0f};
    const float* locRows[3] = {locRight, locUp, locForward};
    c.myMatrix = KC_Matrix44::Identity();
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k)
        c.myMatrix(r, k) = locRows[r][k];
    for (int k = 0; k < 3; ++k)
      c.myMatrix(3, k) = locPosition[k];
    aView.myViewMatrix = KC_Matrix44::Identity();
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k)
        aView.myViewMatrix(r, k) = c.myMatrix(k, r);
    for (int k = 0; k < 3; ++k)
    {
      float locDot = 0.0f;
      for (int r = 0; r < 3; ++r)
        locDot += locPosition[r] * c.myMatrix(k, r);
      aView.myViewMatrix(3, k) = -locDot;
    }
    c.myFov = 1.0f;
    c.SetNearFar(1.0f, 3000.0f);
    c.SetViewport(0, 0, locW, locH, 0.0f);
    c.UpdateProjection(0.0f);
  }
}

TEST(MapRendererGl33, TheEditorModesShowTheLitHill)
{
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  ZavTempDir locDir;
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  std::filesystem::copy(std::filesystem::path(locSourceDir()) / ".." / "zav" / "sy_3d" / "data", locDir.Path(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(locDir.Path());
  // The stage defaults the terrain falls back to (white and mid grey), and
  // empty high-end weights.
  std::filesystem::create_directories(locDir.File("surfaces/textures"));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(
    KR_WriteTga(locDir.File("surfaces/textures/gray.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/black.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0x00000000u)));
  int locStatus = -1;
  const std::string locHeights = locDir.File("HeightMap.raw");
  const std::string locFixture = ZavRunCommand(
    "/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/terrain_fixtures.py' hill '" + locHeights + "' 2>&1",
    &locStatus);
  ASSERT_EQ(0, locStatus) << locFixture;
  const std::string locTiles = ZavRunCommand(
    "/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/terrain_fixtures.py' tiles '" + locDir.Path() + "' 2>&1",
    &locStatus);
  ASSERT_EQ(0, locStatus) << locTiles;
  TerrainGameMap* locGameMap = new TerrainGameMap();
  ASSERT_TRUE(locGameMap->LoadHeightMap(locHeights.c_str()));
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_Error::ResetForTest();
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_RenderSettings locSettings;
  locSettings.myWidth = locW;
  locSettings.myHeight = locH;
  locSettings.myColorDepth = 32;
  ZavGl33Render* locRender = ZavGl33Render::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  for (int locMode : {0, 3})
  {
    SCOPED_TRACE(locMode);
    ZavDebugCapture locCapture;
    MapRendererLoadSettings s;
    s.myMode = locMode;
    // No detail weights: the megatexture shows as it is.
    s.myDetailMapFile = "detailmap.tga";
    for (KC_String& locWeights : s.myHighendDetailMapFiles)
      locWeights = "surfaces/black";
    for (int t = 0; t < 64; ++t)
      s.myMegaTextureTileNames.Add(KC_String(("proctex" + std::to_string(t) + "_0.tga").c_str()));
    ASSERT_TRUE(MapRenderer::Create(s));
    KR_View locView(nullptr);
    locPlaceCamera(locView);
    std::vector<uint32_t> locPixels(size_t(locW) * locH);
    {
      KR_RenderLock locLock;
      locView.MakeCurrent();
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->Clear(nullptr, 7, locClearColor, 1.0f, 0);
      MapRenderer::GetInstance()->Render();
      ASSERT_TRUE(locRender->ReadBackBuffer(locPixels.data(), true));
      locRender->EndDraw();
    }
    KR_View::ourCurrentView = nullptr;
    for (const std::string& e : locCapture.Errors())
      EXPECT_EQ(std::string::npos, e.find("shader")) << e;
    const std::string locShot = locDir.File("hill_mode" + std::to_string(locMode) + ".tga");
    ASSERT_TRUE(KR_WriteTga(locShot, locW, locH, 32, locPixels));
    const std::string locCheck = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() +
                                                 "/zav/sy_3d/terrain_fixtures.py' checkshot '" + locShot + "' 2>&1",
                                               &locStatus);
    EXPECT_EQ(0, locStatus) << locCheck;
    Map::Destroy();
  }
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
  KC_ImageFactory::Destroy();
  delete locGameMap;
  std::filesystem::current_path(locOldFolder);
}
