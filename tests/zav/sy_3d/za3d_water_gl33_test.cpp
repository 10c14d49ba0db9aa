// The project's water surfaces on the Direct3D 10 renderer over the OpenGL
// 3.3 device (off-screen through EGL): each loads with its pass programs
// compiled by the device, the water's with its stage-8 cloud shadow map.
// Skipped when no GL 3.3 device exists.
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "sy3d_gl33front.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(WaterGl33, TheWaterSurfacesLoadWithTheirProgramsAndTheCloudShadowStage)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, 64, 48, false);
  const ZavTempDir& locDir = locGl33.Dir();
  std::filesystem::create_directories(locDir.File("surfaces/water"));
  for (const char* locName : {"zavwater.sur", "zavwater_foam.sur", "zavwater_trail.sur"})
    std::filesystem::copy_file(locSource(std::string("../starterdata/text/surfaces/water/") + locName),
                               locDir.File(std::string("surfaces/water/") + locName));
  std::vector<uint32_t> locPixels(16, 0xFF808080u);
  for (const char* locName : {"surfaces/textures/gray", "surfaces/textures/black", "surfaces/textures/white",
                              "surfaces/dummy"})
    ASSERT_NE(nullptr, locGl33.Texture(locName, locPixels.data(), 4, 4)) << locName;
  ZavDebugCapture locCapture;
  {
    KR_RenderLock locLock;
    for (const char* locName :
         {"surfaces/water/zavwater.sur", "surfaces/water/zavwater_foam.sur", "surfaces/water/zavwater_trail.sur"})
    {
      KR_SurfaceInstance* locInstance = KR_Surface::GetInstanceByName(locName, 0, nullptr);
      ASSERT_NE(nullptr, locInstance) << locName;
      if (std::string(locName) == "surfaces/water/zavwater.sur")
      {
        ASSERT_EQ(9u, locInstance->mySurface->myNumMaxUsedTextures);
        KR_Texture* locShadow = locInstance->GetFirstTexture(0);
        EXPECT_TRUE(locInstance->SetTexture(8, locShadow));
      }
      // Selecting the pass makes the device build its program.
      KR_Render* locRender = KR_Render::GetInstance();
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->SetSurface(locInstance, 0xFFFFFFFFu, 0.0f, -1);
      locRender->EndDraw();
      delete locInstance;
    }
  }
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}
