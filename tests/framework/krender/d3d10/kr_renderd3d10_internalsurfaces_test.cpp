// The built-in surfaces on the Direct3D 10 renderer (record device): an
// instance of "INTERNAL_SOLID" and "INTERNAL_ALPHA" holding a page texture,
// whether the data folder has the system files or not, with both pixel
// shaders made; and a bitmap font's page, which keeps its texture on the
// device with the bytes of the CPU page.
#include "kr_renderd3d10.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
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
  class InternalRender : public KR_RenderD3D10
  {
  public:
    static InternalRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      InternalRender* locRender = new InternalRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // A working folder, with the shipped system surfaces or without them, and
  // the renderer on the record device.
  class RenderD3D10InternalSurfaces : public ::testing::TestWithParam<bool>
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
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      myRender = InternalRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
    }
    void TearDown() override
    {
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    InternalRender* myRender = nullptr;
  };

  // The device texture's bytes as 0xAARRGGBB words.
  std::vector<uint32_t> locDeviceWords(GPU_Device* aDevice, const KR_Texture* aTexture)
  {
    std::vector<uint32_t> locWords;
    const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
    const std::vector<uint8_t>* locBytes = locData ? GPU_GetRecordedData(aDevice, locData->myTexture, 0) : nullptr;
    if (!locBytes)
      return locWords;
    const bool locRgba = locData->myFormat == uint32_t(GPU_FORMAT_R8G8B8A8_UNORM);
    for (size_t i = 0; i + 3 < locBytes->size(); i += 4)
    {
      const uint8_t* p = locBytes->data() + i;
      const uint32_t r = locRgba ? p[0] : p[2], g = p[1], b = locRgba ? p[2] : p[0], a = p[3];
      locWords.push_back(a << 24 | r << 16 | g << 8 | b);
    }
    return locWords;
  }
}

TEST_P(RenderD3D10InternalSurfaces, BothBuiltInsHoldAPageTexture)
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
    // Both passes have their shader and, as the listed system files, the
    // variant with fog; the text is in the form the back end rewrites.
    for (const KR_SurfacePass* locPass : {locSurface->myNormalPass, locSurface->myFadePass})
    {
      ASSERT_NE(locPass, nullptr);
      const KR_D3D10PassShaders* locShaders = static_cast<const KR_D3D10PassShaders*>(locPass->myRenderSpecificData);
      ASSERT_NE(locShaders, nullptr);
      EXPECT_NE(locShaders->myPixelShader, 0u);
      EXPECT_NE(locShaders->myFogPixelShader, 0u);
    }
    EXPECT_EQ(locCapture.CountErrors("Couldnt find"), 0);
    EXPECT_EQ(locCapture.CountErrors("Pixel shader error"), 0);
    locHooks.myDestroyInstance(locInstance);
    locTexture->Release();
  }
}

// A font made on the device keeps its page: the instance holds the page
// texture after the font let its own reference go, and the device texture
// has the CPU page's pixels.
TEST_P(RenderD3D10InternalSurfaces, AFontPageKeepsItsDeviceTexture)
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
  int locWidth = 0, locHeight = 0;
  const uint32_t* locCpu = locFont->GetPagePixels(0, &locWidth, &locHeight);
  ASSERT_NE(locCpu, nullptr);
  int locTextureWidth = 0, locTextureHeight = 0;
  locFont->GetPageTextureSize(0, &locTextureWidth, &locTextureHeight);
  const std::vector<uint32_t> locDevice = locDeviceWords(myRender->GetDevice(), locPage);
  ASSERT_EQ(locDevice.size(), size_t(locTextureWidth) * size_t(locTextureHeight));
  for (int y = 0; y < locHeight; ++y)
    for (int x = 0; x < locWidth; ++x)
      ASSERT_EQ(locDevice[size_t(y) * locTextureWidth + x], locCpu[size_t(y) * locWidth + x]) << x << "," << y;
  locFont->Release();
}

INSTANTIATE_TEST_SUITE_P(DataFolder, RenderD3D10InternalSurfaces, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& anInfo) {
                           return anInfo.param ? std::string("WithSystemFiles") : std::string("WithoutSystemFiles");
                         });
