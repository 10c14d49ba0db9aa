// The project's water surfaces on the Direct3D 10 renderer over the OpenGL
// 3.3 device (off-screen through EGL): each loads with its pass programs
// compiled by the device, the water's with its stage-8 cloud shadow map;
// and the rebuilt water over a bowl, drawn from straight above, covers the
// pixels where numpy finds the ground below the level (water_check.py
// coverage). Skipped when no GL 3.3 device exists.
#include "za3d_water.h"

#include "kc_bag.h"
#include "kc_imagefactory.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zek.h"

#include <gtest/gtest.h>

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

  // The render files are the front end's; the test puts its own in place
  // and the old ones back.
  class WaterGl33RenderFiles : public SY3D_Render
  {
  public:
    static void* Swap(void* someFiles)
    {
      void* locOld = ourRenderFiles;
      ourRenderFiles = someFiles;
      return locOld;
    }
  };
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

TEST(WaterGl33, TheWaterCoversThePixelsWhereTheGroundLiesBelowTheLevel)
{
  const int locSize = 128;
  // The whole 1536-unit map across the frame, 12 units a pixel.
  const float locUnits = 12.0f, locCentre = 768.0f, LEVEL = 10.0f;
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSize, locSize, false);
  const ZavTempDir& locDir = locGl33.Dir();
  std::filesystem::create_directories(locDir.File("surfaces/water"));
  for (const char* locName : {"zavwater.sur", "zavwater_foam.sur", "zavwater_trail.sur"})
    std::filesystem::copy_file(locSource(std::string("../starterdata/text/surfaces/water/") + locName),
                               locDir.File(std::string("surfaces/water/") + locName));
  std::vector<uint32_t> locGray(16, 0xFF808080u), locBlack(16, 0xFF000000u), locWhite(16, 0xFFFFFFFFu);
  std::filesystem::create_directories(locDir.File("surfaces/textures"));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/gray.tga"), 4, 4, 32, locGray));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/black.tga"), 4, 4, 32, locBlack));
  ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/white.tga"), 4, 4, 32, locWhite));
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/dummy", locGray.data(), 4, 4));
  // The grass wind target the water samples on stage 7.
  std::filesystem::create_directories(locDir.File("surfaces/game"));
  std::filesystem::copy_file(locSource("../starterdata/text/surfaces/game/grasswind.sur"),
                             locDir.File("surfaces/game/grasswind.sur"));
  std::filesystem::create_directories(locDir.File("effects/water"));
  for (const char* locName : {"effects/water/Water_Normal_And_Height.tga", "effects/water/Water_Foam.tga",
                              "effects/water/water_foam_1.tga", "effects/water/water_foam_2.tga",
                              "effects/water/water_trail_foam.tga", "effects/water/water_trail_noise.tga"})
    ASSERT_TRUE(KR_WriteTga(locDir.File(locName), 4, 4, 32, locGray));
  std::ofstream(locDir.File("files.velmtype"), std::ios::binary)
    << "CLASS RenderFiles\n{\n\tTEXT myZavWaterShader\n\tTEXT myZavWaterFoamShader\n\tTEXT myZavWaterTrailShader\n}\n";
  std::ofstream(locDir.File("files.velm"), std::ios::binary)
    << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n\tmyZavWaterShader \"surfaces/water/zavwater.sur\"\n"
       "\tmyZavWaterFoamShader \"surfaces/water/zavwater_foam.sur\"\n"
       "\tmyZavWaterTrailShader \"surfaces/water/zavwater_trail.sur\"\n}\n";
  std::unique_ptr<Zek> locFiles(Zek::Create(locDir.File("files.zek").c_str(), true));
  ASSERT_NE(nullptr, locFiles);

  Sy3dTestGameMap locMap;
  locMap.SetWaterLevel(LEVEL);
  const std::string locHeights = locDir.File("bowl.raw");
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("water_check.py", "bowl '" + locHeights + "'", &locOut)) << locOut;
  std::ifstream(locHeights, std::ios::binary).read(reinterpret_cast<char*>(locMap.Heights()), 513 * 513 * 2);
  const bool locFactory = KC_ImageFactory::Create();
  SY3D_GfxOptions* locOptions = locGl33.Front()->GetOptionsForChange();
  ASSERT_NE(nullptr, locOptions);
  const int locOldQuality = locOptions->myWaterQuality;
  void* locOldFiles = WaterGl33RenderFiles::Swap(const_cast<Zek*>(locFiles->GetMember("myRenderFiles", 2)));
  // Both qualities: the low-end sheet is the unsubdivided low mesh.
  for (int locHighEnd = 0; locHighEnd < 2; ++locHighEnd)
  {
    SCOPED_TRACE(locHighEnd ? "high-end" : "low-end");
    locOptions->myWaterQuality = locHighEnd;
    std::vector<uint32_t> locPixels(size_t(locSize) * locSize);
    {
      ZavDebugCapture locCapture;
      KR_RenderLock locLock;
      ASSERT_TRUE(ZA3D_Water::Create(KC_Bag(), false));
      ZA3D_Water* locWater = ZA3D_Water::GetInstance();
      EXPECT_EQ(locHighEnd != 0, locWater->IsHighEnd());
      EXPECT_TRUE(locWater->ReCreateWaterMesh());
      EXPECT_GT(locWater->GetMeshIndices().Count(), 300);
      // Straight down from high above the middle: right along +x, the top
      // of the frame along +z.
      KR_View locView(nullptr);
      KC_Matrix44& m = locView.myCamera.myMatrix;
      m = KC_Matrix44::Identity();
      m(1, 1) = 0.0f;
      m(1, 2) = 1.0f;
      m(2, 1) = -1.0f;
      m(2, 2) = 0.0f;
      m.SetTranslation(KC_Vector3f(locCentre, 500.0f, locCentre));
      locView.myCamera.myOrthographic = true;
      locView.myCamera.myOrthoXFactor = locView.myCamera.myOrthoYFactor = 1.0f;
      locView.myCamera.myOrthoZoom = locUnits;
      locView.myCamera.SetViewport(0, 0, locSize, locSize, -1.0f);
      locView.myCamera.SetNearFar(1.0f, 1000.0f);
      KR_Render* locRender = KR_Render::GetInstance();
      ASSERT_TRUE(locRender->BeginDraw(true));
      ++KR_Render::ourFrameCount;
      locView.MakeCurrent();
      locView.BeginFrame(false, 0);
      locRender->Clear(nullptr, 7, 0xFF000000u, 1.0f, 0);
      locWater->Render();
      EXPECT_GT(locWater->GetDrawnTriangles(), 0);
      EXPECT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
      locView.EndFrame(false);
      locRender->EndDraw();
      KR_View::ourCurrentView = nullptr;
      ZA3D_Water::Destroy();
      // Without a mesh file the water says so at its start; the rebuild
      // makes one. The stage-5 normal mask, "surfaces/dummy.dds" by
      // default, is not read from the test's memory textures (two reports
      // of the texture loader); the sheet does not sample it.
      int locTextureReports = 0;
      for (const std::string& e : locCapture.Errors())
        if (e.find("kr_textureload.cpp") != std::string::npos)
          ++locTextureReports;
        else if (e.find("REZUVID") == std::string::npos)
          ADD_FAILURE() << e;
      EXPECT_LE(locTextureReports, 2);
    }
    const std::string locFrame = locDir.File("frame.bin");
    std::ofstream(locFrame, std::ios::binary)
      .write(reinterpret_cast<const char*>(locPixels.data()), std::streamsize(locPixels.size() * 4));
    char locArguments[512];
    snprintf(locArguments, sizeof(locArguments), " %g '%s' %d %g %g %g", LEVEL, locFrame.c_str(), locSize,
             locCentre, locCentre, locUnits);
    EXPECT_TRUE(Sy3dRunPython("water_check.py", "coverage '" + locHeights + "'" + locArguments, &locOut)) << locOut;
    // A disc of about 27 pixels' radius: the bowl is wet within 327 units of the middle.
    int locWet = 0, locCovered = 0;
    ASSERT_EQ(2, sscanf(locOut.c_str(), "wet %d covered %d", &locWet, &locCovered)) << locOut;
    EXPECT_NEAR(3.14159 * 27.3 * 27.3, double(locWet), 150.0);
    EXPECT_GT(locCovered, locWet / 2);
  }
  WaterGl33RenderFiles::Swap(locOldFiles);
  locOptions->myWaterQuality = locOldQuality;
  if (locFactory)
    KC_ImageFactory::Destroy();
}
