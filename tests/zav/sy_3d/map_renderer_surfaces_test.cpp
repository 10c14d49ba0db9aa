// The terrain's own surface files on the Direct3D 10 back end over the record
// device: every pass the terrain looks up exists under the define sets it
// uses, every pixel stage translates, and the eight vertex programs are made
// through the custom-shader service with their element tables.
#include "map_renderer_programs.h"

#include "kc_imagefactory.h"
#include "kr_customshader.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_surface.h"
#include "kr_texture.h"
#include "za3d_postfx.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
  // Derives from the back end so that Make can set its window statics and install the object as
  // the current renderer without a real window.
  class SurfaceRender : public KR_RenderD3D10
  {
  public:
    // The returned pointer is also kept in ourInstance. The fixture never deletes it and ends it
    // through KR_Render::Destroy instead.
    static SurfaceRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      SurfaceRender* locRender = new SurfaceRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  class MapRendererSurfaces : public ::testing::Test
  {
  protected:
    // Surface names in the tests are relative, so the data folder is copied to a temporary folder
    // which becomes the current one. A failed ASSERT here skips the test body, but TearDown still
    // runs.
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      // The variable must name a folder whose sibling is zav, because the data path climbs one
      // level before going down again.
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      ASSERT_NE(nullptr, locSource);
      const std::filesystem::path locData = std::filesystem::path(locSource) / ".." / "zav" / "sy_3d" / "data";
      std::filesystem::copy(locData, myDir.Path(), std::filesystem::copy_options::recursive);
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      // The device kind has to be chosen before CreateD3D makes the device.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 16;
      locSettings.myHeight = 16;
      locSettings.myColorDepth = 32;
      myRender = SurfaceRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
    }
    // Undoes SetUp with the renderer going first, then the image factory. The old folder becomes
    // current again before myDir is destroyed with the fixture.
    void TearDown() override
    {
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      KR_Error::ResetForTest();
      std::filesystem::current_path(myOldFolder);
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    SurfaceRender* myRender = nullptr;
  };

  // One surface file under one define set. Each name in myDefines ends with a comma, the last one
  // too. An empty myPasses still checks that the surface loads without shader errors.
  struct SurfaceCase
  {
    const char* myFile;
    const char* myDefines;
    std::vector<const char*> myPasses;
  };

  // Adds up three kinds of message. One that matched two phrases would count twice, so the sum is
  // only meant to be compared with 0.
  int locCountShaderErrors(const ZavDebugCapture& aCapture)
  {
    return aCapture.CountErrors("shader error") + aCapture.CountErrors("has no HLSL pixel shader") +
           aCapture.CountErrors("Couldnt find");
  }
}

TEST_F(MapRendererSurfaces, EveryPassExistsAndEveryPixelStageTranslates)
{
  // Shared by the four define sets of map_renderer.sur below: no define may make one of these ten
  // passes disappear.
  const std::vector<const char*> locTerrainPasses = {
    "LowendPass", "HighendPass", "HighendLod2Pass", "WreckPass", "TexturedExplosionWreckPass", "DeploymentZonePass",
    "GouraudPass", "EditorLightingPass", "WireframePass", "AlphaMaskToRGBAPass"};
  const SurfaceCase locCases[] = {
    // The plain set of a low-end load.
    {"surfaces/game/map_renderer.sur", "", locTerrainPasses},
    // A high-end load that shares detail-3 samples, with the most explosions.
    {"surfaces/game/map_renderer.sur",
     "OPTIMIZE_DONT_SAMPLE_DETAILS3_G,OPTIMIZE_DONT_SAMPLE_DETAILS3_B,OPTIMIZE_DONT_SAMPLE_DETAILS3_A,"
     "TEXTURED_EXPLOSION_2,TEXTURED_EXPLOSION_3,TEXTURED_EXPLOSION_4,TEXTURED_EXPLOSION_5,TEXTURED_EXPLOSION_6,"
     "TEXTURED_EXPLOSION_7,TEXTURED_EXPLOSION_8,TEXTURED_EXPLOSION_9,TEXTURED_EXPLOSION_10,",
     locTerrainPasses},
    // The editor's two overlay modes.
    {"surfaces/game/map_renderer.sur", "ZAVED_OVERLAY_NON_ALPHA,", locTerrainPasses},
    {"surfaces/game/map_renderer.sur", "ZAVED_OVERLAY_ALPHA,", locTerrainPasses},
    {"surfaces/game/map_renderer_megamap.sur", "", {"DeploymentZonePass"}},
    {"surfaces/depthtex.sur", "", {"DepthTexturePass"}},
    // The post effects' passes: bloom, soft shadows and light shafts, the
    // pause picture's blur and the war filter.
    {"surfaces/game/bloom.sur", "",
     {"3x3BlurPass", "3x3BlurDesaturatePass", "3x3BlurRampedPass", "3x3BlurDesaturateRampedPass", "9x9KernelPass",
      "9x9KernelBleedLightPass", "9x9KernelBleedDarkPass", "SimpleCopyPass", "MaskedCopyPass"}},
    {"surfaces/game/postfx_softshadows.sur", "",
     {"DownsamplePass", "SoftShadowToScreenAndCloudShadowPassToBlur", "3x3KernelPass", "SoftShadowToScreenPass",
      "SoftShadowToScreenAndCloudShadowPass", "LightShaftPass", "ViewPenumbraPass", "ViewBlurredShadowPass"}},
    {"surfaces/game/pausemode_blur.sur", "", {}},
    {"surfaces/game/desaturate.sur", "", {"DesaturatePass", "BlurDesaturatePass"}},
    {"surfaces/game/stencil_shadow.sur", "", {}},
    {"surfaces/game/stencil_softshad2.sur", "", {}},
  };
  for (const SurfaceCase& c : locCases)
  {
    SCOPED_TRACE(std::string(c.myFile) + " [" + c.myDefines + "]");
    // Made before the surface is loaded and anew for each case, so the errors counted below belong
    // to this file and define set alone.
    ZavDebugCapture locCapture;
    KR_Surface* locSurface = KR_Surface::GetSurface(c.myFile, c.myDefines);
    char locInfo[256] = "", locFile[256] = "";
    ASSERT_NE(nullptr, locSurface) << "renderer error " << KR_Error::GetLastError() << " "
                                   << KR_Error::GetInfo(locInfo, sizeof(locInfo)) << " at "
                                   << KR_Error::GetFile(locFile, sizeof(locFile)) << ":" << KR_Error::GetLine();
    for (const char* locPass : c.myPasses)
      EXPECT_GE(locSurface->GetPassIndex(locPass), 0) << locPass;
    // The counter-check: an unknown name must give -1, otherwise the checks for an index of 0 or
    // more would prove nothing.
    EXPECT_EQ(-1, locSurface->GetPassIndex("NoSuchPass"));
    EXPECT_EQ(0, locCountShaderErrors(locCapture));
    for (const std::string& e : locCapture.Errors())
      EXPECT_EQ(std::string::npos, e.find("Pixel shader")) << e;
    // Gives back the surface before the next case, which may ask for the same file with other
    // defines.
    locSurface->Release();
  }
}

// The mode only picks the element table, while name and source depend on the program alone. The
// megamap program, for example, is made with a 112-byte table in modes 0 and 1 and a 96-byte one
// in modes 2 and 3.
TEST_F(MapRendererSurfaces, TheEightProgramsAreMadeWithTheirTables)
{
  using namespace MapRendererPrograms;
  for (int locMode = 0; locMode < 4; ++locMode)
  {
    for (int p = 0; p < NUM_PROGRAMS; ++p)
    {
      const Program locProgram = Program(p);
      SCOPED_TRACE(std::string(GetName(locProgram)) + " mode " + std::to_string(locMode));
      ZavDebugCapture locCapture;
      KR_CustomShader* locShader = KR_CustomShader::Create();
      ASSERT_NE(nullptr, locShader);
      const Layout locLayout = GetProgramLayout(locProgram, locMode);
      // The byte count includes the end entry, so 112 bytes stand for six elements and the
      // terminator.
      EXPECT_TRUE(locShader->Init(GetName(locProgram), GetSource(locProgram), GetLayout(locLayout),
                                  GetLayoutBytes(locLayout), true));
      EXPECT_STREQ(GetName(locProgram), locShader->GetName());
      EXPECT_TRUE(locCapture.Errors().empty()) << (locCapture.Errors().empty() ? "" : locCapture.Errors()[0]);
      delete locShader;
    }
  }
}

// The screen post passes find their passes in their surface on this device,
// and the debug views switch the pass that lays the shadows on the screen.
TEST_F(MapRendererSurfaces, TheSoftShadowViewsSwitchTheScreenPass)
{
  // The textures the surface's stages name, which a game's frame has made.
  uint32_t locPixels[16];
  for (uint32_t& p : locPixels)
    p = 0xFF808080u;
  // Both textures are made before Init, since the stages of the surface refer to them by name. The
  // vector keeps them for the release at the end.
  std::vector<KR_Texture*> locTextures;
  for (const char* locName : {"sy_3dview", "surfaces/dummy"})
  {
    locTextures.push_back(myRender->CreateTextureFromPixels(locName, locPixels, 4, 4));
    ASSERT_NE(nullptr, locTextures.back()) << locName;
  }
  ZavDebugCapture locCapture;
  ZA3D_PostFX locPostFX;
  ASSERT_TRUE(locPostFX.Init());
  ASSERT_TRUE(locPostFX.IsInitialised());
  const int locScreen = locPostFX.GetPassIndex("SoftShadowToScreenPass");
  const int locPenumbra = locPostFX.GetPassIndex("ViewPenumbraPass");
  const int locBlurred = locPostFX.GetPassIndex("ViewBlurredShadowPass");
  ASSERT_GE(locScreen, 0);
  ASSERT_GE(locPenumbra, 0);
  ASSERT_GE(locBlurred, 0);
  // Before any view is chosen, the normal shadow pass must be active.
  EXPECT_EQ(locScreen, locPostFX.GetActiveScreenPass());
  struct Row
  {
    int myMode;
    int myPass;
  };
  // The order matters. Mode 7 follows 2 and mode 0 follows 1, so each return to the screen pass is
  // a real change and an unlisted number cannot just keep the previous view.
  for (const Row& r : {Row{2, locPenumbra}, Row{7, locScreen}, Row{1, locBlurred}, Row{0, locScreen}})
  {
    locPostFX.SetViewMode(r.myMode);
    EXPECT_EQ(r.myPass, locPostFX.GetActiveScreenPass()) << r.myMode;
  }
  EXPECT_EQ(0, locCapture.CountDebug("soft-shadow surface"));
  // The effects go before the textures that their surface uses.
  locPostFX.Release();
  for (KR_Texture* t : locTextures)
    t->Release();
}
