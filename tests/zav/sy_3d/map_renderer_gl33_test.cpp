// The terrain drawn by the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen): the hill of terrain_fixtures.py in the two editor modes, read
// back and checked by a Pillow script: the baked megatexture shades the
// hill's east flank brighter than its west flank; and the GPU mask of the
// terrain's cut-out alpha against a numpy model; the game's far tiles show
// the megatexture too. Skipped when no GL 3.3 device exists.
#include "map_renderer.h"

#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "syco_map.h"
#include "za3d_maskrenderergpu.h"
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

// The hill's folder, device and game map; the tiles come from a fixture
// mode of terrain_fixtures.py.
class MapRendererGl33 : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
    myOldFolder = std::filesystem::current_path();
    std::filesystem::copy(std::filesystem::path(locSourceDir()) / ".." / "zav" / "sy_3d" / "data", myDir.Path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(myDir.Path());
    myMovedFlag = true;
    // The stage defaults the terrain falls back to (white and mid grey), and
    // empty high-end weights.
    std::filesystem::create_directories(myDir.File("surfaces/textures"));
    ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
    ASSERT_TRUE(
      KR_WriteTga(myDir.File("surfaces/textures/gray.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
    ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/black.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0x00000000u)));
    const std::string locHeights = myDir.File("HeightMap.raw");
    ASSERT_TRUE(Fixture("hill '" + locHeights + "'"));
    myGameMap.reset(new TerrainGameMap());
    ASSERT_TRUE(myGameMap->LoadHeightMap(locHeights.c_str()));
    ASSERT_TRUE(KC_ImageFactory::Create());
    myFactoryFlag = true;
    KR_Error::ResetForTest();
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    KR_RenderSettings locSettings;
    locSettings.myWidth = locW;
    locSettings.myHeight = locH;
    locSettings.myColorDepth = 32;
    myRender = ZavGl33Render::Make();
    ASSERT_TRUE(myRender->CreateD3D(nullptr));
    ASSERT_TRUE(myRender->Init(locSettings));
  }
  void TearDown() override
  {
    Map::Destroy();
    if (KR_Render::GetInstance())
      KR_Render::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    if (myFactoryFlag)
      KC_ImageFactory::Destroy();
    myGameMap.reset();
    if (myMovedFlag)
      std::filesystem::current_path(myOldFolder);
  }
  // terrain_fixtures.py with the arguments; false (with its output) when it fails.
  bool Fixture(const std::string& someArguments)
  {
    int locStatus = -1;
    myFixtureOutput = ZavRunCommand(
      "/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/terrain_fixtures.py' " + someArguments + " 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << myFixtureOutput;
    return locStatus == 0;
  }
  bool CreateTerrain(int aMode, const std::string& aLodFile = "")
  {
    MapRendererLoadSettings s;
    s.myMode = aMode;
    s.myHeightmapLodFile = aLodFile.c_str();
    // No detail weights: the megatexture shows as it is.
    s.myDetailMapFile = "detailmap.tga";
    for (KC_String& locWeights : s.myHighendDetailMapFiles)
      locWeights = "surfaces/black";
    for (int t = 0; t < 64; ++t)
      s.myMegaTextureTileNames.Add(KC_String(("proctex" + std::to_string(t) + "_0.tga").c_str()));
    return MapRenderer::Create(s);
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  bool myMovedFlag = false;
  bool myFactoryFlag = false;
  std::unique_ptr<TerrainGameMap> myGameMap;
  ZavGl33Render* myRender = nullptr;
  std::string myFixtureOutput;
};

TEST_F(MapRendererGl33, TheEditorModesShowTheLitHill)
{
  ASSERT_TRUE(Fixture("tiles '" + myDir.Path() + "'"));
  for (int locMode : {0, 3})
  {
    SCOPED_TRACE(locMode);
    ZavDebugCapture locCapture;
    ASSERT_TRUE(CreateTerrain(locMode));
    KR_View locView(nullptr);
    locPlaceCamera(locView);
    std::vector<uint32_t> locPixels(size_t(locW) * locH);
    {
      KR_RenderLock locLock;
      locView.MakeCurrent();
      ASSERT_TRUE(myRender->BeginDraw(true));
      myRender->Clear(nullptr, 7, locClearColor, 1.0f, 0);
      MapRenderer::GetInstance()->Render();
      ASSERT_TRUE(myRender->DumpScreenTemp(locPixels.data(), true));
      myRender->EndDraw();
    }
    KR_View::ourCurrentView = nullptr;
    for (const std::string& e : locCapture.Errors())
      EXPECT_EQ(std::string::npos, e.find("shader")) << e;
    const std::string locShot = myDir.File("hill_mode" + std::to_string(locMode) + ".tga");
    ASSERT_TRUE(KR_WriteTga(locShot, locW, locH, 32, locPixels));
    EXPECT_TRUE(Fixture("checkshot '" + locShot + "'"));
    Map::Destroy();
  }
}

// The game's high-end mode with every tile forced to its far level: the
// far pass reads the tile's megatexture as the near ones do, so the baked
// shading of the hill shows (a pass reading another stage shows the plain
// stage default, flat).
TEST_F(MapRendererGl33, FarTilesShowTheMegatexture)
{
  ASSERT_TRUE(Fixture("tiles '" + myDir.Path() + "'"));
  // The stages' default red: ground showing it read no megatexture.
  ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFF0000u)));
  // The game modes read the levels the editor exports.
  ASSERT_TRUE(CreateTerrain(MapRenderer::MODE_EDITOR_HIGHEND));
  const std::string locLods = myDir.File("heightmaplods.dat");
  ASSERT_TRUE(MapRenderer::GetInstance()->Editors_SaveLodsToDisk(locLods.c_str()));
  Map::Destroy();
  ASSERT_TRUE(CreateTerrain(MapRenderer::MODE_HIGHEND, locLods));
  ASSERT_EQ(MapRenderer::MODE_HIGHEND, MapRenderer::GetInstance()->myMode);
  KR_View locView(nullptr);
  locPlaceCamera(locView);
  std::vector<uint32_t> locPixels(size_t(locW) * locH);
  MapRenderer::ourDebugLodLevel = 2;
  {
    KR_RenderLock locLock;
    locView.MakeCurrent();
    ASSERT_TRUE(myRender->BeginDraw(true));
    myRender->Clear(nullptr, 7, locClearColor, 1.0f, 0);
    MapRenderer::GetInstance()->Render();
    ASSERT_TRUE(myRender->DumpScreenTemp(locPixels.data(), true));
    myRender->EndDraw();
  }
  MapRenderer::ourDebugLodLevel = -1;
  KR_View::ourCurrentView = nullptr;
  const std::string locShot = myDir.File("hill_far.tga");
  ASSERT_TRUE(KR_WriteTga(locShot, locW, locH, 32, locPixels));
  EXPECT_TRUE(Fixture("checkshot '" + locShot + "'"));
  // The megatexture is grey: the ground's red is its green.
  int locStatus = -1;
  EXPECT_EQ("grey\n", ZavRunCommand("/usr/bin/python3 -c 'import numpy as n; from PIL import Image; "
                                    "p=n.asarray(Image.open(\"" + locShot + "\").convert(\"RGB\")).astype(int); "
                                    "g=p[p[:,:,2]<248]; d=abs(g[:,0]-g[:,1]).mean(); "
                                    "print(\"grey\" if d < 8 else \"tinted %.1f\" % d)' 2>&1",
                                    &locStatus));
  Map::Destroy();
}

// The GPU mask renderer with the terrain's cut-out: the high-end editor mode
// draws its "AlphaMaskToRGBAPass" in the alpha-mask mode, every tile whole,
// so the mask covers the ground but the disc cut out of one tile's alpha,
// and the terrain's pass and mode are set back after; the low-end mode has
// no such pass and gives no mask.
TEST_F(MapRendererGl33, TheGpuMaskShowsTheTerrainCutOut)
{
  const char* const locDisc = " 1056 480 40";
  ASSERT_TRUE(Fixture("cutout '" + myDir.Path() + "'" + locDisc));
  ASSERT_TRUE(CreateTerrain(MapRenderer::MODE_EDITOR_HIGHEND));
  MapRenderer* locTerrain = MapRenderer::GetInstance();
  ASSERT_GE(locTerrain->myAlphaMaskPassIndex, 0);
  const int locNormalPass = locTerrain->GetSurfacePass();
  ZA3D_MaskRendererGpu locGpu;
  locGpu.myRenderTerrainAlphaFlag = true;
  ZavDebugCapture locCapture;
  std::unique_ptr<KC_Image> locMask(
    locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, true, true, true, true, 0xFFFFFFFFu, false, nullptr));
  ASSERT_TRUE(locMask);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
  EXPECT_EQ(locNormalPass, locTerrain->GetSurfacePass());
  EXPECT_FALSE(locTerrain->GetAlphaMaskMode());
  const std::string locFile = myDir.File("cutout_mask.tga");
  ASSERT_TRUE(locMask->Save(locFile.c_str()));
  EXPECT_TRUE(Fixture("checkcutout '" + locFile + "'" + locDisc)) << myFixtureOutput;
  Map::Destroy();
  ASSERT_TRUE(CreateTerrain(MapRenderer::MODE_EDITOR_LOWEND));
  EXPECT_EQ(-1, MapRenderer::GetInstance()->myAlphaMaskPassIndex);
  ZavDebugCapture locLowend;
  EXPECT_EQ(nullptr,
            locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, true, true, true, true, 0xFFFFFFFFu, false, nullptr));
  EXPECT_EQ(1, locLowend.CountErrors("no AlphaMaskToRGBAPass"));
  Map::Destroy();
}
