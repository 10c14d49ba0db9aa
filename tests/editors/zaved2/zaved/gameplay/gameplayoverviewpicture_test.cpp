// The gameplay overview map's picture: rendered into its 640 x 640 target
// and read back. On the Direct3D 10 renderer over OpenGL 3.3 (off screen
// through EGL) an overlay that fills both teams' zones and frames the
// playfield comes back pixel for pixel as Pillow draws the same rectangles
// from the overview's formulas (overview_picture_check.py); on the recording
// device the picture is made and blank. A busy render lock keeps the
// previous picture, and without a renderer nothing is made. With a world
// whose ground is painted red west of x 768 and blue east of it, the
// terrain renderer draws the ground into the picture, each half where the
// view's formulas put it (numpy); the world draws it in the megamap state,
// whose far plane reaches the ground, with the map's thick fog lifted, all
// given back after the render. And in the editor's own world, the milestone
// map opened headless on the OpenGL 3.3 device: the picture from the
// overview's default camera shows the map's ground over the whole map
// square (numpy, by the view's formulas). The overview's icons: a bitmap
// drawn as a square of the icons' half size at its world point, a bitmap
// that cannot be had reported once and drawn as a ring. A model handed to
// the picture to be left out (a quad of the model writer, made as the
// editor makes its points' models) has alpha 0 while the picture renders,
// which the renderer does not draw, and its own alpha again after.
#include "gameplayoverviewpicture.h"

#include "gameplayoverviewview.h"
#include "cdlggameplaymap.h"
#include "kc_imagefactory.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_rendersettings.h"
#include "kr_renderd3d.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "sy3d_environment.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "instancesupport.h"
#include "sy3d_modelparamlist.h"
#include "zavedworld.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldlight.h"
#include "sy3d_worldpasses.h"
#include "syco_map.h"
#include "zav_debugcapture.h"
#include "zavedmasktype.h"
#include "../zaved_milestone_window_fixture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
  // The factions' team colours of "USSR" and "US", and the playfield's line.
  const uint32_t TEAM1_COLOUR = 0xFFFF2020u, TEAM2_COLOUR = 0xFF0000BBu, WHITE = 0xFFFFFFFFu;

  struct OverlayData
  {
    const GameplayOverviewView* myView;
    int myCalls;
  };

  // Screen rectangles, corners inclusive, filled with the renderer's clear.
  void locFill(const OverviewScreenRect& r, uint32_t aColour)
  {
    const KR_Rect locRect = {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    KR_Render::GetInstance()->Clear(&locRect, 1, aColour, 1.0f, 0);
  }

  void locOverlay(void* aData)
  {
    OverlayData& d = *static_cast<OverlayData*>(aData);
    ++d.myCalls;
    const GameplayOverviewView& v = *d.myView;
    locFill(v.WorldToScreen({1199, 50, 1486, 1486}), TEAM1_COLOUR);
    locFill(v.WorldToScreen({50, 50, 337, 1486}), TEAM2_COLOUR);
    const OverviewScreenRect p = v.WorldToScreen(GameplayOverviewView::PLAYFIELD_LIMIT);
    locFill({p.left, p.top, p.right, p.top}, WHITE);
    locFill({p.left, p.bottom, p.right, p.bottom}, WHITE);
    locFill({p.left, p.top, p.left, p.bottom}, WHITE);
    locFill({p.right, p.top, p.right, p.bottom}, WHITE);
  }

  class OverviewPictureTest : public ::testing::Test
  {
  protected:
    void StartRenderer(const char* aDevice)
    {
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_RenderD3D10::SetDeviceKind(aDevice);
      KR_RenderSettings locSettings;
      // The renderer's rectangle clears, which the test's overlay draws
      // with, are placed by the screen's size: the screen is the picture's.
      locSettings.myWidth = GameplayOverviewPicture::SIDE;
      locSettings.myHeight = GameplayOverviewPicture::SIDE;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      ZavGl33Render* locRender = ZavGl33Render::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      ASSERT_TRUE(locRender->Init(locSettings));
      myStartedFlag = true;
    }
    void TearDown() override
    {
      myPicture.reset();
      if (myStartedFlag)
      {
        KR_Render::Destroy();
        KR_RenderD3D10::SetDeviceKind(nullptr);
        KC_ImageFactory::Destroy();
      }
    }
    GameplayOverviewView myView;
    OverlayData myData{&myView, 0};
    std::unique_ptr<GameplayOverviewPicture> myPicture = std::make_unique<GameplayOverviewPicture>();
    bool myStartedFlag = false;
  };

  class OverviewPictureGl33Test : public OverviewPictureTest
  {
  protected:
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      StartRenderer("gl33");
    }
    void TearDown() override
    {
      OverviewPictureTest::TearDown();
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(OverviewPictureGl33Test, TheOverlayComesBackAsPillowDrawsIt)
{
  ASSERT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_RENDERED);
  EXPECT_EQ(myData.myCalls, 1);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  ASSERT_EQ(p.size(), 640u * 640u);
  std::ofstream("picture.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                    "/editors/zaved2/zaved/gameplay/overview_picture_check.py picture.raw 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
  // The window's copy drops the alpha only.
  const std::vector<uint32_t> o = myPicture->GetOpaquePixels();
  ASSERT_EQ(o.size(), p.size());
  EXPECT_EQ(o[320 * 640 + 100], 0xFF2020u); // inside team 1's zone
  EXPECT_EQ(o[320 * 640 + 320], 0u);        // the neutral middle

  // A second picture from the same textures: zoomed in, the playfield's
  // frame has left the picture and the middle is still black.
  myView.myFieldOfView = myView.myTargetFieldOfView = GameplayOverviewView::MIN_FIELD_OF_VIEW;
  ASSERT_EQ(myPicture->Render(myView, nullptr, nullptr), GameplayOverviewPicture::PICTURE_RENDERED);
  for (uint32_t c : myPicture->GetOpaquePixels())
    ASSERT_EQ(c, 0u);
}

TEST_F(OverviewPictureGl33Test, ABusyRenderLockKeepsThePreviousPicture)
{
  ASSERT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_RENDERED);
  const std::vector<uint32_t> locBefore = myPicture->GetPixels();
  GameplayOverviewPicture::RenderResult locResult = GameplayOverviewPicture::PICTURE_RENDERED;
  {
    // Another thread holds the lock while this one paints.
    KR_RenderLock locHeld;
    std::thread([&]() { locResult = myPicture->Render(myView, &locOverlay, &myData); }).join();
  }
  EXPECT_EQ(locResult, GameplayOverviewPicture::PICTURE_BUSY);
  EXPECT_EQ(myData.myCalls, 1);
  EXPECT_TRUE(myPicture->GetPixels() == locBefore);
}

TEST_F(OverviewPictureTest, OnTheRecordingDeviceThePictureIsMadeAndBlank)
{
  StartRenderer("record");
  ASSERT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_RENDERED);
  EXPECT_EQ(myData.myCalls, 1);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  ASSERT_EQ(p.size(), 640u * 640u);
  for (uint32_t c : p)
    ASSERT_EQ(c, p[0]);
}

TEST_F(OverviewPictureTest, WithoutARendererNothingIsMade)
{
  EXPECT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_FAILED);
  EXPECT_EQ(myData.myCalls, 0);
  EXPECT_FALSE(myPicture->HasPicture());
}

TEST(OverviewPictureCamera, LooksStraightDownFromTheViewsCamera)
{
  GameplayOverviewView v;
  v.myCameraX = 500.0f;
  v.myCameraZ = 900.0f;
  v.myCameraHeight = 60.0f;
  KR_Camera c;
  GameplayOverviewPicture::MakeCamera(v, c);
  EXPECT_FLOAT_EQ(c.myFov, GameplayOverviewView::DEFAULT_FIELD_OF_VIEW);
  EXPECT_FLOAT_EQ(c.myNear, 10.0f); // max(10, 60 - 100)
  EXPECT_FLOAT_EQ(c.myFar, 160.0f);
  EXPECT_EQ(c.myViewportWidth, 640);
  EXPECT_EQ(c.myViewportHeight, 640);
  EXPECT_FALSE(c.myOrthographic);
  // Right is -x, up is -z, forward is down; placed at the camera.
  EXPECT_FLOAT_EQ(c.myMatrix(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(1, 2), -1.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(2, 1), -1.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(3, 0), 500.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(3, 1), 60.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(3, 2), 900.0f);
  v.myCameraHeight = 3600.0f;
  GameplayOverviewPicture::MakeCamera(v, c);
  EXPECT_FLOAT_EQ(c.myNear, 3500.0f);
  EXPECT_FLOAT_EQ(c.myFar, 3700.0f);
}

namespace
{
  class FlatGameMap : public SYCO_Map
  {
  public:
    FlatGameMap() { ourInstance = this; }
    ~FlatGameMap() override
    {
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };

  // Draws the terrain renderer's ground into the scene target through the
  // camera it was given, as the world's frame does, and notes the overview
  // state it was drawn in.
  struct GroundWorld : public SY3D_World
  {
    bool Init(const WorldInitParams&, const Zek*) override { return true; }
    // The camera with the world's view planes, as the world's own view takes it.
    void SetCamera(const KR_Camera& aCamera) override
    {
      SY3D_World::SetCamera(aCamera);
      myCamera = aCamera;
      myCamera.SetNearFar(SY3D_WorldLight::GetNearPlane(), SY3D_WorldLight::GetFarPlane());
      myCamera.UpdateProjection(1.0f);
    }
    void Render() override
    {
      KR_Render* locRender = KR_Render::GetInstance();
      if (SY3D_WorldPasses::ourSceneTarget)
        locRender->SetRenderTarget(SY3D_WorldPasses::ourSceneTarget, true, 0);
      KR_View locView(nullptr);
      locView.myCamera = myCamera;
      locView.BeginFrame(false, 0);
      locView.MakeCurrent();
      if (MapRenderer* locTerrain = MapRenderer::GetInstance())
        locTerrain->Render();
      KR_View::ourCurrentView = nullptr;
      const SY3D_Environment* e = SY3D_Environment::GetInstance();
      myFogEnds.push_back(e ? e->myFogEnd : -1.0f);
      myMegamapFlags.push_back(myMegamapMode);
    }
    KR_Camera myCamera;
    std::vector<float> myFogEnds;
    std::vector<bool> myMegamapFlags;
  };

  struct GroundFront : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return myMade = new GroundWorld(); }
    GroundWorld* myMade = nullptr;
  };

  // The map's flat ground (10 units) and its megatexture: 64 tiles of 64 x 64
  // texels, tile (row, column) over x from 192 column, z from 192 row; the
  // four western columns (x < 768) red, the others blue; a detail map of
  // zero weights, so that the megatexture shows unmixed.
  const char* const GROUND_SCRIPT = R"(
import numpy as np
from PIL import Image
np.full((513, 513), 10 * 512, '<u2').tofile('HeightMap.raw')
Image.fromarray(np.zeros((513, 513, 4), np.uint8), 'RGBA').save('detailmap.tga')
for row in range(8):
    for col in range(8):
        c = (200, 40, 40) if col < 4 else (40, 40, 200)
        Image.fromarray(np.full((64, 64, 3), c, np.uint8), 'RGB').save('proctex%d_0.tga' % (row * 8 + col))
)";

  // Where the picture (picture.raw, 640 x 640 0xAARRGGBB) shows ground, it
  // is red where the view's pixel-to-world formula gives x < 768 and blue
  // where it gives x > 768 (8 units kept clear of the seam and the map's
  // edges), within the circle that the overview's far plane (4000) leaves
  // of the ground at height 10.
  const char* const CHECK_SCRIPT = R"(
import math, sys
import numpy as np
cx, h, cz, f = 768.0, 3600.0, 768.0, math.radians(25.0)
e = math.tan(f / 2) * h
p = np.fromfile('picture.raw', '<u4').reshape(640, 640)
r, b = (p >> 16) & 255, p & 255
py, px = np.mgrid[0:640, 0:640].astype(np.float64) + 0.5
x = (cx + e) - 2 * e * px / 640
z = (cz - e) + 2 * e * py / 640
seen = np.sqrt((x - cx) ** 2 + (z - cz) ** 2 + (h - 10) ** 2) < 4000 - 30
inside = (x > 8) & (x < 1528) & (z > 8) & (z < 1528) & seen
west = inside & (x < 760)
east = inside & (x > 776)
red = (r > b + 60)
blue = (b > r + 60)
fw, fe = red[west].mean(), blue[east].mean()
print('west red %.4f of %d, east blue %.4f of %d' % (fw, west.sum(), fe, east.sum()))
sys.exit(0 if west.sum() > 50000 and east.sum() > 50000 and fw > 0.99 and fe > 0.99 else 1)
)";

  class OverviewTerrainGl33Test : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
      std::filesystem::copy(std::string(locRoot ? locRoot : ".") + "/../zav/sy_3d/data", myDir.Path(),
                            std::filesystem::copy_options::recursive);
      std::filesystem::current_path(myDir.Path());
      myMovedFlag = true;
      // The stage defaults the terrain falls back to.
      std::filesystem::create_directories("surfaces/textures");
      ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(
        KR_WriteTga(myDir.File("surfaces/textures/gray.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/black.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0x00000000u)));
      ASSERT_EQ(Python(GROUND_SCRIPT), 0) << myOutput;
      myGameMap = std::make_unique<FlatGameMap>();
      ASSERT_TRUE(myGameMap->LoadHeightMap("HeightMap.raw"));
      ASSERT_TRUE(KC_ImageFactory::Create());
      myFactoryFlag = true;
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      // The renderer keeps a pointer to its options: they live as long as the fixture.
      SY3D_GfxOptions& locOptions = myOptions;
      locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      locOptions.myWidth = GameplayOverviewPicture::SIDE;
      locOptions.myHeight = GameplayOverviewPicture::SIDE;
      locOptions.myFSAA = 0;
      locOptions.myFullscreenFlag = false;
      ZavGl33Render* locGl = ZavGl33Render::Make();
      ASSERT_TRUE(locGl->CreateD3D(nullptr));
      myFront = new GroundFront();
      ASSERT_TRUE(myFront->InitEngine(&locOptions, nullptr, "", "", 0));
      myFront->SetScreenSize(GameplayOverviewPicture::SIDE, GameplayOverviewPicture::SIDE);
      // The GUI drawer the overview's icons and lines are drawn with.
      ASSERT_TRUE(myFront->AttachGuiDrawer());
      ASSERT_NE(myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr), nullptr);
      MapRendererLoadSettings s;
      s.myMode = MapRenderer::MODE_EDITOR_LOWEND;
      s.myDetailMapFile = "detailmap.tga";
      for (KC_String& locWeights : s.myHighendDetailMapFiles)
        locWeights = "surfaces/black";
      for (int t = 0; t < 64; ++t)
        s.myMegaTextureTileNames.Add(KC_String(("proctex" + std::to_string(t) + "_0.tga").c_str()));
      ASSERT_TRUE(MapRenderer::Create(s));
      if (!SY3D_Environment::GetInstance())
      {
        ASSERT_TRUE(SY3D_Environment::Create());
        myEnvironmentFlag = true;
      }
    }
    void TearDown() override
    {
      myPicture.reset();
      Map::Destroy();
      if (myEnvironmentFlag)
        SY3D_Environment::Destroy();
      delete SY3D_Render::GetInstance();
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
    int Python(const char* aScript)
    {
      std::ofstream("script.py") << aScript;
      int locStatus = -1;
      myOutput = ZavRunCommand("/usr/bin/python3 script.py 2>&1", &locStatus);
      return locStatus;
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false, myFactoryFlag = false, myEnvironmentFlag = false;
    std::unique_ptr<FlatGameMap> myGameMap;
    SY3D_GfxOptions myOptions;
    GroundFront* myFront = nullptr;
    std::string myOutput;
    GameplayOverviewView myView;
    std::unique_ptr<GameplayOverviewPicture> myPicture = std::make_unique<GameplayOverviewPicture>();
  };
}

TEST_F(OverviewTerrainGl33Test, TheGroundShowsEachPaintedHalfWhereTheViewPutsItWithTheFogLifted)
{
  // A thick fog that would hide ground 3600 units below.
  SY3D_Environment* e = SY3D_Environment::GetInstance();
  e->myFogStart = 100.0f;
  e->myFogEnd = 1000.0f;
  e->myFogThreshold = 0.5f;
  e->myFogExponent = 2.0f;
  // The world's usual view planes: its far plane short of the ground.
  const float locNear = SY3D_WorldLight::GetNearPlane(), locFar = SY3D_WorldLight::GetFarPlane();
  ASSERT_LT(locFar, 3000.0f);
  ZavDebugCapture locCapture;
  ASSERT_EQ(myPicture->Render(myView, nullptr, nullptr), GameplayOverviewPicture::PICTURE_RENDERED);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  ASSERT_EQ(p.size(), 640u * 640u);
  std::ofstream("picture.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
  EXPECT_EQ(Python(CHECK_SCRIPT), 0) << myOutput;
  for (const std::string& locError : locCapture.Errors())
    EXPECT_EQ(std::string::npos, locError.find("shader")) << locError;
  // Drawn once, in the overview state; the map's fog, the switch and the
  // view planes back.
  EXPECT_FLOAT_EQ(SY3D_WorldLight::GetNearPlane(), locNear);
  EXPECT_FLOAT_EQ(SY3D_WorldLight::GetFarPlane(), locFar);
  GroundWorld& w = *myFront->myMade;
  ASSERT_EQ(w.myFogEnds.size(), 1u);
  EXPECT_FLOAT_EQ(w.myFogEnds[0], 10000.0f);
  EXPECT_TRUE(w.myMegamapFlags[0]);
  EXPECT_FALSE(w.myMegamapMode);
  EXPECT_FLOAT_EQ(e->myFogStart, 100.0f);
  EXPECT_FLOAT_EQ(e->myFogEnd, 1000.0f);
  EXPECT_FLOAT_EQ(e->myFogThreshold, 0.5f);
  EXPECT_FLOAT_EQ(e->myFogExponent, 2.0f);
  EXPECT_EQ(SY3D_WorldPasses::ourSceneTarget, nullptr);
}

namespace
{
  // The ground's pixels (picture.raw) over the map's square by the view's
  // formulas (4 units kept clear of its edges) all drawn, none left black.
  const char* const GROUND_DRAWN_CHECK = R"(
import math, sys
import numpy as np
cx, h, cz, f = 768.0, 3600.0, 768.0, math.radians(25.0)
e = math.tan(f / 2) * h
p = np.fromfile('picture.raw', '<u4').reshape(640, 640)
py, px = np.mgrid[0:640, 0:640].astype(np.float64) + 0.5
x = (cx + e) - 2 * e * px / 640
z = (cz - e) + 2 * e * py / 640
inside = (x > 4) & (x < 1532) & (z > 4) & (z < 1532)
drawn = (p & 0xFFFFFF) != 0
print('drawn %.4f of %d' % (drawn[inside].mean(), inside.sum()))
sys.exit(0 if drawn[inside].mean() > 0.999 else 1)
)";
}

// The mask type the mask tools paint sets the ground's overlay mode: the
// cut-out mask shows by its alpha (2), the layer masks as colour (1); the
// ground's surface rebuilt in either mode still draws over the whole map,
// and without the overlay the painted halves are back.
TEST_F(OverviewTerrainGl33Test, TheMaskTypeSetsTheGroundsOverlayMode)
{
  MapRenderer* m = MapRenderer::GetInstance();
  ASSERT_EQ(m->Editors_GetOverlayMode(), 0);
  ZavDebugCapture locCapture;
  const int locModes[2] = {ZavedMaskType::TERRAIN_CUTOUT, ZavedMaskType::SPLATTING};
  const int locOverlays[2] = {2, 1};
  for (int k = 0; k < 2; ++k)
  {
    ZavedMaskType::Set(locModes[k]);
    EXPECT_EQ(m->Editors_GetOverlayMode(), locOverlays[k]) << k;
    ASSERT_EQ(myPicture->Render(myView, nullptr, nullptr), GameplayOverviewPicture::PICTURE_RENDERED);
    const std::vector<uint32_t>& p = myPicture->GetPixels();
    std::ofstream("picture.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
    EXPECT_EQ(Python(GROUND_DRAWN_CHECK), 0) << k << " " << myOutput;
  }
  EXPECT_EQ(locCapture.CountErrors("Failed to reload map renderer surface"), 0);
  // Without the overlay the painted halves are back.
  m->Editors_SetOverlayMode(0);
  EXPECT_EQ(m->Editors_GetOverlayMode(), 0);
  ASSERT_EQ(myPicture->Render(myView, nullptr, nullptr), GameplayOverviewPicture::PICTURE_RENDERED);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  std::ofstream("picture.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
  EXPECT_EQ(Python(CHECK_SCRIPT), 0) << myOutput;
}

namespace
{
  struct IconData
  {
    const GameplayOverviewView* myView;
    std::vector<float> myRadii;
  };
  void locIcons(void* aData)
  {
    IconData& d = *static_cast<IconData*>(aData);
    d.myRadii.push_back(CDlgGameplayMap::DrawIcon(*d.myView, "icons/ring", 768.0f, 768.0f, 0xFFFFFF00u));
    d.myRadii.push_back(CDlgGameplayMap::DrawIcon(*d.myView, "icons/missing", 400.0f, 400.0f, 0xFF00FF00u));
  }

  // The icons over the ground (picture.raw): yellow over the square of half
  // size 13 pixels (max(13 / 640, 6 / e) x 640, e = tan(12.5 degrees) x
  // 3600) round the pixel of (768, 768), none beyond 16; the missing icon's
  // green ring of radius 13 round the pixel of (400, 400), its middle clear.
  const char* const ICON_CHECK = R"(
import math, sys
import numpy as np
cx, h, cz, f = 768.0, 3600.0, 768.0, math.radians(25.0)
e = math.tan(f / 2) * h
def pixel(x, z):
    return int(640.5 - (x - (cx - e)) * 640 / (2 * e)), int((z - (cz - e)) * 640 / (2 * e) + 0.5)
half = int(max(13 / 640, 6 / e) * 640)
p = np.fromfile('picture.raw', '<u4').reshape(640, 640)
r, g, b = (p >> 16) & 255, (p >> 8) & 255, p & 255
yellow = (r > 200) & (g > 200) & (b < 60)
green = (g > 200) & (r < 60) & (b < 60)
px, py = pixel(768, 768)
inner = yellow[py - half + 2:py + half - 2, px - half + 2:px + half - 2].mean()
ring = np.zeros((640, 640), bool)
ring[py - half - 3:py + half + 4, px - half - 3:px + half + 4] = True
outer = yellow[~ring].sum()
qx, qy = pixel(400, 400)
yy, xx = np.mgrid[0:640, 0:640]
d = np.hypot(xx - qx, yy - qy)
on_ring = green[(d > half - 3) & (d < half + 3)].sum()
middle = green[d < half - 4].sum()
print('centre %08x' % p[py, px], 'half', half, 'inside', inner, 'yellow outside', outer, 'ring', on_ring, 'middle', middle)
sys.exit(0 if half == 13 and inner > 0.98 and outer == 0 and on_ring > 40 and middle == 0 else 1)
)";
}

TEST_F(OverviewTerrainGl33Test, IconsShowTheirBitmapOrARingAndGiveTheirWorldRadius)
{
  std::ofstream("icon.py") << "import os\nfrom PIL import Image\nos.makedirs('icons', exist_ok=True)\n"
                              "Image.new('RGBA', (16, 16), (255, 255, 255, 255)).save('icons/ring.tga')\n";
  ASSERT_EQ(Python("import runpy; runpy.run_path('icon.py')"), 0) << myOutput;
  IconData locData{&myView, {}};
  ZavDebugCapture locCapture;
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(myPicture->Render(myView, &locIcons, &locData), GameplayOverviewPicture::PICTURE_RENDERED);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  std::ofstream("picture.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
  EXPECT_EQ(Python(ICON_CHECK), 0) << myOutput;
  // Both radii the world length of 13 pixels: 2e x 13 / 640.
  const float locRadius = 2.0f * std::tan(GameplayOverviewView::DEFAULT_FIELD_OF_VIEW / 2.0f) * 3600.0f * 13.0f / 640.0f;
  ASSERT_EQ(locData.myRadii.size(), 4u);
  for (float r : locData.myRadii)
    EXPECT_NEAR(r, locRadius, 0.01f);
  EXPECT_EQ(locCapture.CountErrors("Could not open bitmap icons/missing"), 1);
  EXPECT_EQ(locCapture.CountErrors("Could not open bitmap icons/ring"), 0);
}

namespace
{
  class OverviewMilestoneGl33Test : public ::testing::Test
  {
  protected:
    struct Maker : ZavedMilestoneMapMaker
    {
      ZavedWorldFixture& Fixture() { return myFixture; }
    };
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      ASSERT_TRUE(myMaker.Make());
      std::filesystem::current_path(myMaker.Folder());
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
      ASSERT_TRUE(ZavGl33Render::Make()->CreateD3D(nullptr));
      ASSERT_TRUE(myMaker.Fixture().StartEditor());
      myStartedFlag = true;
    }
    void TearDown() override
    {
      myPicture.reset();
      if (myStartedFlag)
      {
        if (ZavedFacade::HasInstance())
          ZavedFacade::GetInstance()->SetCurrentTool(nullptr);
        myMaker.Fixture().StopEditor();
      }
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    Maker myMaker;
    std::filesystem::path myOldFolder;
    bool myStartedFlag = false;
    std::unique_ptr<GameplayOverviewPicture> myPicture = std::make_unique<GameplayOverviewPicture>();
  };

  // The picture (picture.raw) shows ground (not black, many colours) over
  // the pixels whose world point lies inside the map's square (0 .. 1536, 6
  // units kept clear of its edges), by the view's pixel-to-world formula
  // from the default camera.
  const char* const MILESTONE_CHECK = R"(
import math, sys
import numpy as np
cx, h, cz, f = 768.0, 3600.0, 768.0, math.radians(25.0)
e = math.tan(f / 2) * h
p = np.fromfile('picture.raw', '<u4').reshape(640, 640)
rgb = np.dstack([(p >> s) & 255 for s in (16, 8, 0)]).astype(np.int32)
py, px = np.mgrid[0:640, 0:640].astype(np.float64) + 0.5
x = (cx + e) - 2 * e * px / 640
z = (cz - e) + 2 * e * py / 640
inside = (x > 6) & (x < 1530) & (z > 6) & (z < 1530)
lit = rgb.sum(axis=2) > 30
colours = len(np.unique(p[inside]))
print('ground %.4f of %d, %d colours' % (lit[inside].mean(), inside.sum(), colours))
sys.exit(0 if lit[inside].mean() > 0.99 and colours > 200 else 1)
)";
}

TEST_F(OverviewMilestoneGl33Test, TheEditorsWorldShowsTheMapsGroundBelowTheDefaultCamera)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->LoadMission("maps/M1/M1.velm", false)) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(f->GetRenderer()->SetRenderSize(320, 240));
  // A few frames of the main view first, as the editor draws them.
  for (int i = 0; i < 5; ++i)
    f->TryFrame();
  GameplayOverviewView locView;
  ASSERT_EQ(myPicture->Render(locView, nullptr, nullptr), GameplayOverviewPicture::PICTURE_RENDERED);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  ASSERT_EQ(p.size(), 640u * 640u);
  std::ofstream("picture.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
  std::ofstream("check.py") << MILESTONE_CHECK;
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 check.py 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
}

namespace
{
  // What the model's alpha was while the picture rendered.
  struct AlphaData
  {
    SY3D_Rep* myRep;
    std::vector<int> myAlphas;
  };
  void locNoteAlpha(void* aData)
  {
    AlphaData& d = *static_cast<AlphaData*>(aData);
    d.myAlphas.push_back(d.myRep->GetAlpha());
  }
}

TEST_F(OverviewMilestoneGl33Test, ModelsHandedToThePictureHaveAlphaZeroWhileItRendersAndTheirOwnAfter)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->LoadMission("maps/M1/M1.velm", false)) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(f->GetRenderer()->SetRenderSize(320, 240));
    int locStatus = -1;
  std::string locOutput = ZavRunCommand(
    "/usr/bin/python3 '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
      "/editors/zaved2/zaved/gameplay/overview_quad_model.py' '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
      "' overviewquad.krb OverviewRedQuad 2>&1",
    &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  // The quad over the middle of the map, made as the editor makes the
  // models of its points.
  ZavedWorld* w = f->GetRenderer()->GetWorld();
  SY3D_ModelParamList locParams;
  KC_String locSuffix;
  SY3D_Rep* r = InstanceSupport::CreateRep(w, locParams, "overviewquad.krb", "", "", locSuffix,
                                           KC_Vector3f(768.0f, 500.0f, 768.0f), KC_Vector3f(0, 0, 0));
  ASSERT_NE(r, nullptr);
  if (!w->AddUnit(r))
  {
    InstanceSupport::DestroyRep(w, r);
    FAIL() << "the quad is not in the world";
  }
  ASSERT_EQ(r->GetAlpha(), 255);
  // Faded to 200 and listed twice: 0 while the picture renders (the
  // renderer draws no object of alpha 0), 200 again after.
  r->SetAlpha(200);
  const std::vector<SY3D_Rep*> locHidden = {r, nullptr, r};
  GameplayOverviewView locView;
  AlphaData locData{r, {}};
  for (int k = 0; k < 3; ++k)
  {
    ASSERT_EQ(myPicture->Render(locView, &locNoteAlpha, &locData, true, k == 1 ? &locHidden : nullptr),
              GameplayOverviewPicture::PICTURE_RENDERED);
    EXPECT_EQ(r->GetAlpha(), 200) << k;
  }
  EXPECT_EQ(locData.myAlphas, (std::vector<int>{200, 0, 200}));
  InstanceSupport::DestroyRep(w, r);
}
