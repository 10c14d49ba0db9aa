// The built-in surfaces on the Direct3D 9 renderer (recording device): an
// instance of "INTERNAL_SOLID" and "INTERNAL_ALPHA" holding a page texture,
// whether the data folder has the system files or not, with the pixel shader
// of both passes made from the surface's own text; and a bitmap font's page,
// which keeps its texture on the device with the bytes of the CPU page.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_font.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
  // A working folder, with the shipped system surfaces or without them, and
  // the renderer on the recording device.
  class RenderD3D9InternalSurfaces : public ::testing::TestWithParam<bool>
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      if (GetParam())
      {
        const std::filesystem::path locShipped = std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / ".." /
                                                 "framework" / "krender" / "data" / "surfaces" / "system";
        const std::filesystem::path locTarget = std::filesystem::path(myDir.Path()) / "surfaces" / "system";
        std::filesystem::create_directories(locTarget);
        for (const char* locName : {"SystemInternalSolid.sur", "SystemInternalAlpha.sur"})
          std::filesystem::copy_file(locShipped / locName, locTarget / locName);
      }
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      Gpu9_SetAdapterTable(nullptr, 0);
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
      ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      locSettings.myFullscreen = false;
      myRender = KR_RenderD3D9::Get();
      ASSERT_TRUE(myRender && myRender->Init(locSettings));
    }
    void TearDown() override
    {
      KR_Render::Destroy();
      KR_RenderD3D9::SetCapsFileName(nullptr);
      Gpu9_SetAdapterTable(nullptr, 0);
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    KR_RenderD3D9* myRender = nullptr;
  };
}

TEST_P(RenderD3D9InternalSurfaces, BothBuiltInsHoldAPageTexture)
{
  for (const char* locName : {"INTERNAL_ALPHA", "INTERNAL_SOLID"})
  {
    SCOPED_TRACE(locName);
    ZavDebugCapture locCapture;
    std::vector<uint32_t> locPixels(16 * 8, 0x80FF4020u);
    KR_Texture* locTexture = myRender->CreateTextureFromPixels("page_probe", locPixels.data(), 16, 8);
    ASSERT_NE(locTexture, nullptr);
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    KR_SurfaceInstance* locInstance = locHooks.myGetInstanceWithTexture(locName, locTexture);
    ASSERT_NE(locInstance, nullptr) << "error " << KR_Error::GetLastError();
    EXPECT_EQ(locHooks.myGetFirstTexture(locInstance), locTexture);
    const KR_Surface* locSurface = locInstance->mySurface;
    EXPECT_EQ(std::string(locSurface->myName), locName) << "a built-in keeps its own name";
    for (const KR_SurfacePass* locPass : {locSurface->myNormalPass, locSurface->myFadePass})
    {
      ASSERT_NE(locPass, nullptr);
      const KR_D3DStateBlock* locBlock = static_cast<const KR_D3DStateBlock*>(locPass->myRenderSpecificData);
      ASSERT_NE(locBlock, nullptr);
      EXPECT_NE(locBlock->myPixelShader, nullptr);
    }
    // Its own shader compiled: the red stand-in was not needed.
    EXPECT_EQ(locCapture.CountErrors("Pixel shader error"), 0);
    locHooks.myDestroyInstance(locInstance);
    locTexture->Release();
  }
}

// A font made on the device keeps its page: the instance holds the page
// texture after the font let its own reference go, and the device texture
// has the CPU page's pixels.
TEST_P(RenderD3D9InternalSurfaces, AFontPageKeepsItsDeviceTexture)
{
  const std::string locStrip = myDir.File("strip");
  const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/krender/text/font_strip.py";
  KR_RunPython("import sys\nsys.argv = ['f', '" + locStrip + ".tga', '" + myDir.File("strip.txt") +
               "']\nexec(open('" + locScript + "').read())\n");
  KR_Font* locFont = KR_Font::GetFont((locStrip + ".tga").c_str(), locStrip.c_str());
  ASSERT_NE(locFont, nullptr);
  ASSERT_EQ(locFont->GetNumPages(), 1);
  ASSERT_NE(locFont->myPages[0], nullptr);
  const KR_Texture* locPage = KR_SurfaceHooks::Get().myGetFirstTexture(locFont->myPages[0]);
  ASSERT_NE(locPage, nullptr);
  EXPECT_EQ(locPage->GetRefCount(), 1) << "the page instance holds the only reference";
  const KR_D3D9_Texture* locData = static_cast<const KR_D3D9_Texture*>(locPage->myRenderSpecificData);
  ASSERT_TRUE(locData && locData->myTexture);
  int locWidth = 0, locHeight = 0;
  const uint32_t* locCpu = locFont->GetPagePixels(0, &locWidth, &locHeight);
  ASSERT_NE(locCpu, nullptr);
  int locPitch = 0;
  const uint8_t* locLevel = Gpu9_GetTextureLevelData(locData->myTexture, 0, 0, &locPitch);
  ASSERT_NE(locLevel, nullptr);
  for (int y = 0; y < locHeight; ++y)
    for (int x = 0; x < locWidth; ++x)
    {
      uint32_t locWord = 0;
      memcpy(&locWord, locLevel + size_t(y) * size_t(locPitch) + size_t(x) * 4, 4);
      ASSERT_EQ(locWord, locCpu[size_t(y) * locWidth + x]) << x << "," << y;
    }
  locFont->Release();
}

INSTANTIATE_TEST_SUITE_P(DataFolder, RenderD3D9InternalSurfaces, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& anInfo) {
                           return anInfo.param ? std::string("WithSystemFiles") : std::string("WithoutSystemFiles");
                         });
