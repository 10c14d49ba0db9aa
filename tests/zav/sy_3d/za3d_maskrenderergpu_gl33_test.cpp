// The graphics card's props mask on the OpenGL 3.3 device (off-screen
// through EGL): the mask of the processor mask's scene (a box stand-in,
// three trees, water) equals the processor's mask but for border pixels
// (numpy and Pillow read both saved masks); the sizes choose the tiles
// (511 none, 600 one of 1024, 4096 four of 2048, the large mask showing the
// small one); the tiles are read back in memory, so the working folder
// stays empty; the console command "GeneratePropsMaskGPU" saves the mask;
// the 8-bit coverage comes from the stencil, not from colour (30 black
// trees); the colour image keeps colours and whitens water; the pass
// objects draw alone into the image of a world square; and the recording
// device, which keeps no pixels, gives no mask. Skipped where no GL 3.3
// device or no generated vertex shaders exist.
#include "za3d_maskrenderergpu.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_view.h"
#include "kr_vertexshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "sy3d_worldcommands.h"
#include "sy3d_worldvariables.h"
#include "za3d_maskrenderer.h"
#include "za3d_maskscene.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  struct EmptyWorld : public SY3D_World
  {
    bool Init(const WorldInitParams&, const Zek*) override { return true; }
    void Render() override {}
  };

  struct Front : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return new EmptyWorld(); }
  };

  typedef std::unique_ptr<KC_Image> Image;

  // The engine on a device of the given kind; the renders run in an empty
  // working folder of their own ("work"), the scene's files and the saved
  // masks lie beside it.
  class GpuMask : public ::testing::Test
  {
  protected:
    void TearDown() override
    {
      delete SY3D_Render::GetInstance();
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      if (myMovedFlag)
        std::filesystem::current_path(myOldFolder);
    }
    bool Start(const char* aKind)
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::create_directories(WorkFolder());
      std::filesystem::current_path(WorkFolder());
      myMovedFlag = true;
      myFactoryFlag = KC_ImageFactory::Create();
      KR_RenderD3D10::SetDeviceKind(aKind);
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      myOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      myOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions.myWidth = 64;
      myOptions.myHeight = 64;
      myOptions.myFSAA = 0;
      myOptions.myFullscreenFlag = false;
      ZavGl33Render* locRender = ZavGl33Render::Make();
      if (!locRender->CreateD3D(nullptr))
        return false;
      Front* locFront = new Front();
      if (!locFront->InitEngine(&myOptions, nullptr, "", "", 0))
        return false;
      locFront->SetScreenSize(64, 64);
      return locFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr) != nullptr;
    }
    bool StartGl33()
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
      {
        mySkipReason = "No OpenGL 3.3 device: " + locReason;
        return false;
      }
      if (!Start("gl33"))
      {
        mySkipReason = "the engine did not start on gl33";
        return false;
      }
      if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
      {
        mySkipReason = "World-space debug shapes need the generated vertex shaders";
        return false;
      }
      return true;
    }
    std::string WorkFolder() const { return myDir.File("work"); }
    size_t WorkFiles() const
    {
      size_t n = 0;
      for (const auto& e : std::filesystem::directory_iterator(WorkFolder()))
        n += e.path().filename().empty() ? 0 : 1;
      return n;
    }
    // Saves the mask beside the working folder; its path.
    std::string Keep(const KC_Image& aMask, const char* aName)
    {
      const std::string locPath = myDir.File(aName);
      EXPECT_TRUE(aMask.Save(locPath.c_str())) << locPath;
      return locPath;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false;
    bool myFactoryFlag = false;
    SY3D_GfxOptions myOptions;
    std::string mySkipReason;
  };
}

TEST_F(GpuMask, TheSceneMatchesTheProcessorMaskAndTheSizesChooseTheTiles)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  masktest::Scene locScene;
  ASSERT_TRUE(locScene.Make(myDir.Path()));
  ZavDebugCapture locCapture;
  ZA3D_MaskRenderer locCpu;
  ZA3D_MaskRendererGpu locGpu;
  // The processor's discs are the trees' whole crowns.
  locGpu.myTreeRadiusScale = 1.0f;
  KR_MainObject* locCpuBox = ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(locScene.myBoxFile.c_str(),
                                                                             &locScene.mySource);
  KR_MainObject* locGpuBox = ZA3D_MaskRendererGpu::CreateDummyMainObjectFromLWO(locScene.myBoxFile.c_str(),
                                                                                &locScene.mySource);
  ASSERT_TRUE(locCpuBox && locGpuBox);
  locCpu.AddOwnedMainObject(locCpuBox);
  locGpu.AddOwnedMainObject(locGpuBox);
  for (const auto& t : locScene.myTrees)
  {
    locCpu.AddTree(t.get());
    locGpu.AddTree(t.get());
  }
  // 1024: one tile. The processor's saved mask is mirrored in x as the
  // graphics card's image is.
  Image locMask(locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, false, false, true, 0xFFFFFFFFu, false,
                                       nullptr));
  ASSERT_TRUE(locMask);
  // The full-detail settings of the render are set back.
  EXPECT_EQ(40.0f, SY3D_WorldVariables::ourUpdateLODBase);
  EXPECT_EQ(500.0f, KR_MainObject::ourPerMeshCullingRadius);
  ASSERT_EQ(8u, locMask->GetBitDepth());
  ASSERT_EQ(1024u, locMask->GetWidth());
  ASSERT_EQ(1024u, locMask->GetHeight());
  ASSERT_TRUE(locCpu.GenerateMask(myDir.File("cpu.tga").c_str(), 1024, 1024, 0, 0, 513, 513, false, false, false));
  const std::string locGpuFile = Keep(*locMask, "gpu.tga");
  std::string locOut;
  EXPECT_TRUE(Sy3dRunPython("maskrenderer_check.py", "near '" + locGpuFile + "' '" + myDir.File("cpu.tga") + "'",
                            &locOut))
    << locOut;

  // The tiling of each size, and what a render of it gives.
  struct Row
  {
    int mySize, myTiles, myTileSize;
  };
  for (const Row& r : {Row{511, 0, 0}, Row{600, 1, 1024}, Row{1535, 1, 1024}, Row{1536, 1, 2048},
                       Row{3072, 1, 2048}, Row{4096, 2, 2048}})
  {
    int c = 0, t = 0;
    EXPECT_EQ(r.myTiles > 0, ZA3D_MaskRendererGpu::GetMaskTiling(r.mySize, &c, &t)) << r.mySize;
    if (r.myTiles > 0)
    {
      EXPECT_EQ(r.myTiles, c) << r.mySize;
      EXPECT_EQ(r.myTileSize, t) << r.mySize;
    }
  }
  EXPECT_EQ(nullptr, locGpu.CreateMaskImage(511, 511, 0, 0, 513, 513, false, false, false, true, 0xFFFFFFFFu,
                                            false, nullptr));
  Image locSmall(locGpu.CreateMaskImage(600, 600, 0, 0, 513, 513, false, false, false, true, 0xFFFFFFFFu, false,
                                        nullptr));
  ASSERT_TRUE(locSmall);
  EXPECT_EQ(1024u, locSmall->GetWidth());
  EXPECT_EQ(0, memcmp(locSmall->GetData(), locMask->GetData(), 1024u * 1024u));
  // 4096: four tiles of 2048 that meet, showing the 1024 mask.
  Image locLarge(locGpu.CreateMaskImage(4096, 4096, 0, 0, 513, 513, false, false, false, true, 0xFFFFFFFFu, false,
                                        nullptr));
  ASSERT_TRUE(locLarge);
  ASSERT_EQ(4096u, locLarge->GetWidth());
  EXPECT_TRUE(Sy3dRunPython("maskrenderer_check.py",
                            "pooled '" + Keep(*locLarge, "large.tga") + "' '" + locGpuFile + "' 4", &locOut))
    << locOut;
  // Saved under exactly the name given; a name under a plain file fails
  // cleanly.
  EXPECT_TRUE(locGpu.GenerateMask(myDir.File("saved.tga").c_str(), 1024, 1024, 0, 0, 513, 513, false, false, false,
                                  true, 0xFFFFFFFFu));
  Image locSaved(KC_Image::Load(myDir.File("saved.tga").c_str()));
  ASSERT_TRUE(locSaved);
  EXPECT_EQ(1024u, locSaved->GetWidth());
  std::ofstream(myDir.File("plain")) << "a file, not a folder";
  EXPECT_FALSE(locGpu.GenerateMask(myDir.File("plain/m.tga").c_str(), 1024, 1024, 0, 0, 513, 513, false,
                                   false, false, true, 0xFFFFFFFFu));
  // Half the region (the grid's x from 0 to 256: the image's right half)
  // keeps only what lies there.
  Image locHalf(locGpu.CreateMaskImage(1024, 1024, 0, 0, 256, 513, false, false, false, true, 0xFFFFFFFFu, false,
                                       nullptr));
  ASSERT_TRUE(locHalf);
  EXPECT_EQ(0, locHalf->GetPixelByte(100, 800));
  EXPECT_EQ(255, locHalf->GetPixelByte(1000, 10));
  // The console command draws the world's (empty) scene with the water:
  // column 822 (x 301.5) is the first under water.
  std::vector<char> locBuffer(KR_Console::BUFFER_SIZE, 0);
  snprintf(locBuffer.data(), locBuffer.size(), "%s (1024,1024) (0,0,513,513)", myDir.File("cmd.tga").c_str());
  EXPECT_TRUE(SY3D_WorldCommands::GeneratePropsMaskGPU(locBuffer.data()));
  EXPECT_EQ(0u, std::string(locBuffer.data()).find("GeneratePropsMaskGPU: Success! (")) << locBuffer.data();
  int locStatus = -1;
  EXPECT_EQ("(1024, 1024) L 0 255\n",
            ZavRunCommand("/usr/bin/python3 -c 'from PIL import Image; i=Image.open(\"" + myDir.File("cmd.tga") +
                            "\"); p=i.load(); print(i.size, i.mode, p[821, 500], p[822, 500])' 2>&1",
                          &locStatus));
  // Nothing was written to the working folder, under any name.
  EXPECT_EQ(0u, WorkFiles());
  EXPECT_EQ(0, locCapture.CountErrors("no pixels back"));
}

// 30 black trees (two batches of discs): the 8-bit mask shows every disc in
// full although nothing drawn has any colour, since the coverage is counted
// in the stencil (the 24-bit image of the same render stays black); the
// renderer's size, view and target are those of before the render.
TEST_F(GpuMask, CoverageComesFromTheStencilWhateverTheColour)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  ZA3D_MaskRendererGpu locGpu;
  locGpu.myTreeRadiusScale = 1.0f;
  std::vector<std::unique_ptr<ZA3D_SpeedTreeObject>> locTrees;
  std::string locDiscs;
  for (int k = 0; k < 30; ++k)
  {
    const float x = 150.0f + 240.0f * float(k % 6), z = 150.0f + 300.0f * float(k / 6);
    locTrees.push_back(masktest::TrunkTree(myDir.Path(), 20.0f, x, z));
    ASSERT_TRUE(locTrees.back());
    locGpu.AddTree(locTrees.back().get());
    locDiscs += " " + std::to_string(x) + " " + std::to_string(z) + " " +
                std::to_string(locTrees.back()->GetWidth(true) * 0.5f);
  }
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View* locViewBefore = KR_View::ourCurrentView;
  KR_Texture* locTargetBefore = locRender->GetRenderTarget();
  const uint32_t locBlack = 0xFF000000u;
  Image locMask(locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, false, true, true, locBlack, false,
                                       nullptr));
  ASSERT_TRUE(locMask);
  EXPECT_EQ(64, locRender->GetSettings().myWidth);
  EXPECT_EQ(64, locRender->GetSettings().myHeight);
  EXPECT_EQ(locViewBefore, KR_View::ourCurrentView);
  EXPECT_EQ(locTargetBefore, locRender->GetRenderTarget());
  std::string locOut;
  EXPECT_TRUE(Sy3dRunPython("maskrenderer_check.py", "nearmask '" + Keep(*locMask, "black.tga") +
                                                       "' 1024 0 0 1536 -9 -9 -8 -8" + locDiscs,
                            &locOut))
    << locOut;
  Image locColour(locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, false, true, false, locBlack, false,
                                         nullptr));
  ASSERT_TRUE(locColour);
  ASSERT_EQ(24u, locColour->GetBitDepth());
  const unsigned char* p = locColour->GetData();
  EXPECT_EQ(p + 1024u * 1024u * 3u, std::find_if(p, p + 1024u * 1024u * 3u, [](unsigned char c) { return c != 0; }));
}

// The 24-bit image keeps the discs' colour and whitens the water; the
// pass objects need a pass name in the mask, and alone make the image of a
// world square: the box stand-in at its footprint, nothing else (the tree
// disc is not a pass object).
TEST_F(GpuMask, ColoursWaterAndPassObjects)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  masktest::Scene locScene;
  ASSERT_TRUE(locScene.Make(myDir.Path()));
  ZA3D_MaskRendererGpu locGpu;
  locGpu.AddTreeDisc(KC_Vector3f(1000.0f, 20.0f, 1000.0f), 60.0f);
  Image locColour(locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, false, false, false, 0xFF306090u, false,
                                         nullptr));
  ASSERT_TRUE(locColour);
  // Disc centre: column 1024 - 1000 / 1.5, row 1000 / 1.5; water at x 150,
  // dry ground at x 450.
  int locStatus = -1;
  EXPECT_EQ("RGB (48, 96, 144) (255, 255, 255) (0, 0, 0)\n",
            ZavRunCommand("/usr/bin/python3 -c 'from PIL import Image; i=Image.open(\"" +
                            Keep(*locColour, "colour.tga") +
                            "\"); p=i.load(); print(i.mode, p[357, 667], p[924, 500], p[724, 500])' 2>&1",
                          &locStatus));

  KR_MainObject* locBox = ZA3D_MaskRendererGpu::CreateDummyMainObjectFromLWO(locScene.myBoxFile.c_str(),
                                                                             &locScene.mySource);
  ASSERT_TRUE(locBox);
  std::unique_ptr<KR_MainObject> locOwned(locBox);
  locGpu.AddPassObject(locBox);
  ZavDebugCapture locCapture;
  EXPECT_EQ(nullptr, locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, false, true, true, 0xFFFFFFFFu,
                                            false, nullptr));
  EXPECT_EQ(1, locCapture.CountErrors("but no pass to draw them with"));
  EXPECT_EQ(nullptr, locGpu.RenderPassObjectsToImage(256, 640, 640, 128, 128, false, nullptr));
  EXPECT_EQ(nullptr, locGpu.RenderPassObjectsToImage(0, 640, 640, 128, 128, false, "ZavedAlphaMaskPass"));
  // The square x 640..768, z 640..768 at 0.5 units a pixel.
  Image locPass(locGpu.RenderPassObjectsToImage(256, 640, 640, 128, 128, false, "ZavedAlphaMaskPass"));
  ASSERT_TRUE(locPass);
  ASSERT_EQ(8u, locPass->GetBitDepth());
  ASSERT_EQ(256u, locPass->GetWidth());
  std::string locOut;
  EXPECT_TRUE(Sy3dRunPython("maskrenderer_check.py",
                            "nearmask '" + Keep(*locPass, "pass.tga") + "' 256 640 640 128 690 695 730 735", &locOut))
    << locOut;
  // The box also lies in the mask drawn with a pass name.
  Image locMask(locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, true, true, true, 0xFFFFFFFFu, false,
                                       "ZavedAlphaMaskPass"));
  ASSERT_TRUE(locMask);
  EXPECT_EQ(255, locMask->GetPixelByte(1024 - 710 * 2 / 3, 715 * 2 / 3));
  EXPECT_EQ(0, locMask->GetPixelByte(1024 - 1000 * 2 / 3, 1000 * 2 / 3));
}

TEST_F(GpuMask, TheRecordingDeviceGivesNoMask)
{
  ASSERT_TRUE(Start("record"));
  ZA3D_MaskRendererGpu locGpu;
  locGpu.AddTreeDisc(KC_Vector3f(300.0f, 0.0f, 300.0f), 50.0f);
  ZavDebugCapture locCapture;
  EXPECT_EQ(nullptr, locGpu.CreateMaskImage(1024, 1024, 0, 0, 513, 513, false, false, true, true, 0xFFFFFFFFu,
                                            false, nullptr));
  EXPECT_FALSE(locGpu.GenerateMask(myDir.File("m.tga").c_str(), 1024, 1024, 0, 0, 513, 513, false, false, true, true,
                                   0xFFFFFFFFu));
  EXPECT_FALSE(std::filesystem::exists(myDir.File("m.tga")));
  EXPECT_EQ(2, locCapture.CountErrors("draws no pixels to read back"));
  EXPECT_EQ(0u, WorkFiles());
}
