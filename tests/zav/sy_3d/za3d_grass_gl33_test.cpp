// The grass wind target on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): wind sources near the camera are drawn
// into the 256 x 256 target as discs of 20 x 20 texels, centred where numpy
// places them (grass_check.py windfootprint), with red growing to the
// disc's right and green to its bottom, and nothing outside the discs
// changes. Skipped when no GL 3.3 device exists.
#include "za3d_grass.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
