// The grass wind target on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): wind sources near the camera are drawn
// into the 256 x 256 target as discs of 20 x 20 texels, centred where numpy
// places them (grass_check.py windfootprint), with red growing to the
// disc's right and green to its bottom, and nothing outside the discs
// changes; and a layer grown from a Pillow weight map, drawn from above,
// covers only the places of the texels at its threshold or above, each of
// them (grass_check.py above). Skipped when no GL 3.3 device exists.
#include "za3d_grass.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  std::string locSource(const std::string& aPath)
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : ".") + "/" + aPath;
  }
}

TEST(GrassWindGl33, SourcesNearTheCameraLandInTheTargetAsTheModelsDiscs)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, 64, 48, false);
  const ZavTempDir& locDir = locGl33.Dir();
  // The project's wind surface and the black its stages default to.
  std::filesystem::create_directories(locDir.File("surfaces/game"));
  std::filesystem::copy_file(locSource("../starterdata/text/surfaces/game/grasswind.sur"),
                             locDir.File("surfaces/game/grasswind.sur"));
  std::vector<uint32_t> locBlack(16, 0xFF000000u);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/textures/black", locBlack.data(), 4, 4));
  const bool locFactory = KC_ImageFactory::Create();

  // The camera at (300, 20, 500); one source 40 m to the east and 30 m to
  // the north of it, one 60 m to the west and 50 m to the south, and one
  // beyond 280 m that is not drawn.
  const float locCamera[3] = {300.0f, 20.0f, 500.0f};
  KR_Camera& c = locGl33.Front()->GetMainCamera();
  c.myMatrix = KC_Matrix44::Identity();
  c.myMatrix.SetTranslation(KC_Vector3f(locCamera[0], locCamera[1], locCamera[2]));
  const float locSources[2][3] = {{340.0f, 3.0f, 530.0f}, {240.0f, 7.0f, 450.0f}};
  std::string locOutput;
  {
    ZavDebugCapture locCapture;
    ZA3D_GrassWind::AddRef();
    ZA3D_GrassWind* w = ZA3D_GrassWind::GetInstance();
    ASSERT_TRUE(w->IsUsable());
    for (const auto& s : locSources)
      w->AddWindSource(KC_Vector3f(s[0], s[1], s[2]));
    w->AddWindSource(KC_Vector3f(locCamera[0] + 281.0f, 0.0f, locCamera[2]));
    EXPECT_EQ(2, w->GetNumQueuedSources());
    KR_Render* locRender = KR_Render::GetInstance();
    {
      KR_RenderLock locLock;
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->Clear(nullptr, 7, 0xFF000000u, 1.0f, 127);
      ++KR_Render::ourFrameCount;
      w->Update();
      locRender->EndDraw();
    }
    EXPECT_EQ(0, w->GetNumQueuedSources());
    const std::string locDds = locDir.File("wind.dds");
    ASSERT_TRUE(locRender->SaveTexture(w->GetWindTexture(), locDds.c_str(), 0, 0));
    std::unique_ptr<KC_Image> locImage(KC_Image::Load(locDds.c_str()));
    ASSERT_TRUE(locImage);
    const std::string locTga = locDir.File("wind.tga");
    ASSERT_TRUE(KC_ImageFactory::GetInstance()->Save(locTga.c_str(), *locImage, 32));

    ZA3D_GrassWind::Release();
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
    char locArguments[256];
    snprintf(locArguments, sizeof(locArguments), " %g %g %g %g %g %g", locCamera[0], locCamera[2], locSources[0][0],
             locSources[0][2], locSources[1][0], locSources[1][2]);
    EXPECT_TRUE(Sy3dRunPython("grass_check.py", "windfootprint '" + locTga + "'" + locArguments, &locOutput))
      << locOutput;
  }
  if (locFactory)
    KC_ImageFactory::Destroy();
}

TEST(GrassGl33, FromAboveTheBladesStandOnlyOnTheWeightTexelsAtTheThreshold)
{
  const int locSize = 256;
  // The flat 1536-unit map across the frame, 6 units a pixel, seen at 60
  // degrees down from the south; blades 30 by 60 so that each is a few
  // pixels wide and high, 16 by 16 texels of 96 units apart.
  const float locUnits = 6.0f, locPitch = 60.0f, locWidth = 30.0f, locHeight = 60.0f, locThreshold = 0.5f;
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSize, locSize, false);
  const ZavTempDir& locDir = locGl33.Dir();
  std::filesystem::create_directories(locDir.File("surfaces/game"));
  std::filesystem::create_directories(locDir.File("surfaces/textures"));
  for (const char* locName : {"grass.sur", "grasswind.sur"})
    std::filesystem::copy_file(locSource(std::string("../starterdata/text/surfaces/game/") + locName),
                               locDir.File(std::string("surfaces/game/") + locName));
  // White opaque blades and fade, grey ground colours, a black beat-down map.
  const std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu), locGray(16, 0xFF808080u), locBlack(16, 0xFF000000u);
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/white.tga"), 4, 4, 32, locWhite));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/gray.tga"), 4, 4, 32, locGray));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/black.tga"), 4, 4, 32, locBlack));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/dummy.tga"), 4, 4, 32, locGray));
  for (const char* locName : {"blades.tga", "fade.tga"})
    ASSERT_TRUE(KR_WriteTga(locDir.File(locName), 4, 4, 32, locWhite));
  ASSERT_TRUE(KR_WriteTga(locDir.File("colors.tga"), 4, 4, 32, locGray));
  const std::string locWeights = locDir.File("weights.tga");
  std::string locOutput;
  ASSERT_TRUE(Sy3dRunPython("grass_check.py", "weightgrid '" + locWeights + "' 16 4", &locOutput)) << locOutput;

  Sy3dTestGameMap locMap;
  const bool locFactory = KC_ImageFactory::Create();
  // The camera 2000 units back from the map's middle along its view.
  const float locRadians = locPitch * 3.14159265f / 180.0f;
  const float s = std::sin(locRadians), c = std::cos(locRadians);
  const float locCamera[3] = {768.0f, 16.0f + 2000.0f * s, 768.0f - 2000.0f * c};
  std::vector<uint32_t> locPixels(size_t(locSize) * locSize);
  {
    ZavDebugCapture locCapture;
    KR_RenderLock locLock;
    ZA3D_GrassCreateData d;
    snprintf(d.myPerMapWeightmap, sizeof(d.myPerMapWeightmap), "%s", locWeights.c_str());
    snprintf(d.myGrassTexture, sizeof(d.myGrassTexture), "blades.tga");
    snprintf(d.myPerMapGroundColormap, sizeof(d.myPerMapGroundColormap), "colors.tga");
    snprintf(d.myFadeTexture, sizeof(d.myFadeTexture), "fade.tga");
    d.myNumBladeQuadsInTexture = 1;
    d.myWidth = locWidth;
    d.myHeight = locHeight;
    // Far enough and high enough that nothing fades, and no sway.
    d.myFadeDist = 100000.0f;
    d.myHeightFadeFactor = 1000.0f;
    d.myWeightThreshold = locThreshold;
    d.myWindFactor = 0.0f;
    ZA3D_GrassContainer* locLayer = ZA3D_GrassContainer::Create(&d);
    ASSERT_NE(nullptr, locLayer);
    EXPECT_GT(locLayer->GetBladeCount(), 20);

    KR_View locView(nullptr);
    KC_Matrix44& m = locView.myCamera.myMatrix;
    m = KC_Matrix44::Identity();
    m(1, 1) = c;
    m(1, 2) = s;
    m(2, 1) = -s;
    m(2, 2) = c;
    m.SetTranslation(KC_Vector3f(locCamera[0], locCamera[1], locCamera[2]));
    locView.myCamera.myOrthographic = true;
    locView.myCamera.myOrthoXFactor = locView.myCamera.myOrthoYFactor = 1.0f;
    locView.myCamera.myOrthoZoom = locUnits;
    locView.myCamera.SetViewport(0, 0, locSize, locSize, -1.0f);
    locView.myCamera.SetNearFar(1.0f, 5000.0f);
    KR_Render* locRender = KR_Render::GetInstance();
    ASSERT_TRUE(locRender->BeginDraw(true));
    ++KR_Render::ourFrameCount;
    locView.MakeCurrent();
    locView.BeginFrame(false, 0);
    locRender->Clear(nullptr, 7, 0xFF000000u, 1.0f, 0);
    locLayer->Render();
    EXPECT_EQ(locLayer->GetBladeCount(), locLayer->GetCpuQuads());
    EXPECT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locView.EndFrame(false);
    locRender->EndDraw();
    KR_View::ourCurrentView = nullptr;
    ZA3D_GrassManager::DestroyAll();
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
  const std::string locFrame = locDir.File("frame.bin");
  std::ofstream(locFrame, std::ios::binary)
    .write(reinterpret_cast<const char*>(locPixels.data()), std::streamsize(locPixels.size() * 4));
  char locArguments[512];
  snprintf(locArguments, sizeof(locArguments), " %g '%s' %d %g %g %g %g %g %g %g", locThreshold, locFrame.c_str(),
           locSize, locCamera[0], locCamera[1], locCamera[2], locPitch, locUnits, locWidth, locHeight);
  EXPECT_TRUE(Sy3dRunPython("grass_check.py", "above '" + locWeights + "'" + locArguments, &locOutput)) << locOutput;
  if (locFactory)
    KC_ImageFactory::Destroy();
}
