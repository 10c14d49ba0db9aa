// The particle detail texture drawn on the Direct3D 10 renderer over OpenGL
// 3.3, in a window under an X server of the test's own: after a frame the
// "particle_detail" target and the four noise textures are read back from
// the device, and numpy checks the target against the noise layers it was
// drawn from. Skipped with the reason when GL 3.3 or Xvfb is not to be had.
#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_particlerender.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
  bool locSave(ZavGl33Render* aRender, KR_Texture* aTexture, const std::string& aPath, std::string* anError)
  {
    const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
    return locData && GPU_SaveTextureToFile(aRender->GetDevice(), locData->myTexture, aPath.c_str(), 0, anError);
  }
}

TEST(ParticleDetailGl33, TheDetailTargetIsDrawnFromItsNoiseLayers)
{
  ZavGl33WindowScope locWindow;
  {
    std::string locSkip;
    if (!locWindow.Open(&locSkip))
      GTEST_SKIP() << locSkip;
  }
  ZavTempDir locDir;
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  const std::filesystem::path locSurfaces = std::filesystem::path(locDir.Path()) / "surfaces" / "system";
  std::filesystem::create_directories(locSurfaces);
  std::filesystem::copy_file(std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / "framework" / "krender" /
                               "particles" / "data" / "particledetail.sur",
                             locSurfaces / "particledetail.sur");
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(KC_ImageFactory::Create());
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(320, 240);
  ASSERT_NE(nullptr, locRender);
  KR_ParticleRender* locParticles = locRender->GetParticleRender();
  ASSERT_TRUE(locRender->BeginDraw(true));
  {
    KR_RenderLock locLock;
    locParticles->UpdateFrame(0.6f);
  }
  locRender->EndDraw();
  ASSERT_FALSE(locParticles->IsDetailDisabled());
  std::string locError;
  std::string locArguments = " '" + locDir.File("detail.bmp") + "'";
  {
    KR_RenderLock locLock;
    ASSERT_TRUE(locSave(locRender, locParticles->GetDetailTexture(), locDir.File("detail.bmp"), &locError))
      << locError;
    for (int i = 0; i < 4; ++i)
    {
      const std::string locPath = locDir.File("noise" + std::to_string(i) + ".bmp");
      ASSERT_TRUE(locSave(locRender, locParticles->GetNoiseTexture(i), locPath, &locError)) << locError;
      locArguments += " '" + locPath + "'";
    }
  }
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                                "/framework/krender/particles/detailpixels.py check" + locArguments +
                                                " 2>&1",
                                              &locStatus);
  EXPECT_EQ(0, locStatus) << locOutput;
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOldFolder);
}
