// The front end's offline renders on the Direct3D 10 renderer over the
// OpenGL 3.3 device (off-screen through EGL), checked with Pillow: the six
// cube faces around six boxes of six colours, their DDS forms, and a scale-3
// tiled screenshot against a direct render at three times the size. The
// world here draws its boxes as debug shapes through the camera it is given,
// as the real frame does. Skipped when no GL 3.3 device exists.
#include "sy3d_render.h"

#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_expvariabletable.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_world.h"
#include "sy3d_worldpasses.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  struct Box
  {
    KC_Vector3f myMin, myMax;
    uint32_t myColor;
  };

  // Draws its boxes into the scene target (or the back buffer) through the
  // camera it was given.
  struct BoxWorld : public SY3D_World
  {
    bool Init(const WorldInitParams& someParams, const Zek* aMapNode) override { return true; }
    void SetCamera(const KR_Camera& aCamera) override
    {
      SY3D_World::SetCamera(aCamera);
      myCamera = aCamera;
    }
    void Render() override
    {
      KR_Render* locRender = KR_Render::GetInstance();
      SY3D_Render* locFront = SY3D_Render::GetInstance();
      if (SY3D_WorldPasses::ourSceneTarget)
        locRender->SetRenderTarget(SY3D_WorldPasses::ourSceneTarget, true, 0);
      locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 0);
      KR_View locView(nullptr);
      locView.myCamera = myCamera;
      locView.MakeCurrent();
      locView.BeginFrame(false, 0);
      for (const Box& b : myBoxes)
        locFront->DrawAABox(b.myMin, b.myMax, b.myColor, true);
      locFront->RenderDebugBatches();
      KR_View::ourCurrentView = nullptr;
      ++myRenders;
    }
    KR_Camera myCamera;
    std::vector<Box> myBoxes;
    int myRenders = 0;
  };

  struct Front : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return myMade = new BoxWorld(); }
    BoxWorld* myMade = nullptr;
  };

  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  int locCheck(const std::string& someArguments, std::string* anOutput)
  {
    int locStatus = -1;
    *anOutput = ZavRunCommand(
      "/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/offline_check.py' " + someArguments + " 2>&1", &locStatus);
    return locStatus;
  }

  // The renderer, the front end of that screen size and its box world, in a
  // folder of their own.
  struct OfflineGl33 : public ::testing::Test
  {
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      myMovedFlag = true;
      ASSERT_TRUE(KC_ImageFactory::Create());
      myFactoryFlag = true;
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    }
    void TearDown() override
    {
      Stop();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      if (myMovedFlag)
        std::filesystem::current_path(myOldFolder);
    }
    bool Start(int aWidth, int aHeight)
    {
      myOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      myOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions.myWidth = aWidth;
      myOptions.myHeight = aHeight;
      myOptions.myFSAA = 0;
      myOptions.myFullscreenFlag = false;
      ZavGl33Render* locGl = ZavGl33Render::Make();
      if (!locGl->CreateD3D(nullptr))
        return false;
      myFront = new Front();
      if (!myFront->InitEngine(&myOptions, nullptr, "", "", 0))
        return false;
      myFront->SetScreenSize(aWidth, aHeight);
      return myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr) != nullptr;
    }
    void Stop()
    {
      delete SY3D_Render::GetInstance();
      myFront = nullptr;
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
    }
    bool HasMeshShaders() const { return !dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()); }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false;
    bool myFactoryFlag = false;
    SY3D_GfxOptions myOptions;
    Front* myFront = nullptr;
  };

  // Six boxes, one on each side of the origin at distance 10, each filling
  // the middle of its face, and a white marker above the +z box.
  const Box locCubeBoxes[] = {
    {{10, -4, -4}, {11, 4, 4}, 0xFFFF0000u},   {{-11, -4, -4}, {-10, 4, 4}, 0xFF00FFFFu},
    {{-4, 10, -4}, {4, 11, 4}, 0xFF00FF00u},   {{-4, -11, -4}, {4, -10, 4}, 0xFFFF00FFu},
    {{-4, -4, 10}, {4, 4, 11}, 0xFF0000FFu},   {{-4, -4, -11}, {4, 4, -10}, 0xFFFFFF00u},
    {{-1, 6, 10}, {1, 8, 11}, 0xFFFFFFFFu},
  };
}

TEST_F(OfflineGl33, TheCubeFacesShowTheBoxInTheirDirection)
{
  ASSERT_TRUE(Start(320, 240));
  if (!HasMeshShaders())
    GTEST_SKIP() << "World-space debug shapes need the generated vertex shaders";
  myFront->myMade->myBoxes.assign(std::begin(locCubeBoxes), std::end(locCubeBoxes));
  KR_Camera& c = myFront->GetMainCamera();
  c.myMatrix = KC_Matrix44::Identity();
  c.SetNearFar(1.0f, 100.0f);
  const KR_Camera locBefore = c;
  // The command: six TGA faces and no DDS.
  {
    ZavDebugCapture locCapture;
    KC_String locReply;
    EXPECT_TRUE(SY3D_Console::RunCommand("RenderCubemap", "cube 256", &locReply));
    EXPECT_STREQ("Done!", locReply.GetString());
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
  EXPECT_EQ(6, myFront->myMade->myRenders);
  std::string locOutput;
  EXPECT_EQ(0, locCheck("cube cube", &locOutput)) << locOutput;
  EXPECT_FALSE(std::filesystem::exists("cube_PZ.dds"));
  // True TGA files, which the image loader reads.
  {
    KC_Image* locFace = KC_Image::Load("cube_PZ.tga");
    ASSERT_NE(nullptr, locFace);
    EXPECT_EQ(256u, locFace->GetWidth());
    delete locFace;
  }
  // With the conversion: the DDS faces, written in process.
  {
    ZavDebugCapture locCapture;
    EXPECT_TRUE(myFront->RenderCubemap("conv", KC_Vector3f(0, 0, 0), 256, 256, false, 0));
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
  EXPECT_EQ(0, locCheck("cube conv dds", &locOutput)) << locOutput;
  // The screen size and the camera are given back.
  EXPECT_EQ(320, myFront->GetScreenWidth());
  EXPECT_EQ(240, myFront->GetScreenHeight());
  EXPECT_EQ(locBefore.myFov, c.myFov);
  EXPECT_EQ(nullptr, SY3D_WorldPasses::ourSceneTarget);
}

namespace
{
  // A camera above and behind a field of boxes of many colours.
  void locShotScene(BoxWorld& aWorld)
  {
    const uint32_t locColors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                  0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFFFFu, 0xFF808080u};
    aWorld.myBoxes.clear();
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
      {
        const float x = -15.0f + 6.0f * float(i), z = 10.0f + 6.0f * float(j);
        const float h = 1.0f + float((i * 7 + j * 3) % 5);
        aWorld.myBoxes.push_back({{x, 0.0f, z}, {x + 4.0f, h, z + 4.0f}, locColors[(i + 2 * j) % 8]});
      }
  }

  void locShotCamera(KR_Camera& c, int aWidth, int aHeight)
  {
    c.myMatrix = KC_Matrix44::Identity();
    const float p = 0.5f;
    c.myMatrix(1, 1) = cosf(p);
    c.myMatrix(1, 2) = sinf(p);
    c.myMatrix(2, 1) = -sinf(p);
    c.myMatrix(2, 2) = cosf(p);
    c.myMatrix(3, 0) = 0.0f;
    c.myMatrix(3, 1) = 18.0f;
    c.myMatrix(3, 2) = -8.0f;
    c.myProjectionScaleX = c.myProjectionScaleY = 1.0f;
    c.myProjectionOffsetX = c.myProjectionOffsetY = 0.0f;
    c.SetNearFar(1.0f, 200.0f);
    c.myFov = 1.0f;
    c.SetViewport(0, 0, aWidth, aHeight, -1.0f);
  }
}

TEST_F(OfflineGl33, AScaleThreeScreenshotMatchesADirectRenderAtThatSize)
{
  ASSERT_TRUE(Start(1024, 768));
  if (!HasMeshShaders())
    GTEST_SKIP() << "World-space debug shapes need the generated vertex shaders";
  locShotScene(*myFront->myMade);
  locShotCamera(myFront->GetMainCamera(), 1024, 768);
  myFront->GetWorld()->SetCamera(myFront->GetMainCamera());
  {
    ZavDebugCapture locCapture;
    ASSERT_TRUE(myFront->SaveLargeScreenshot("shot.tga", 3));
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
  Stop();

  // The same scene drawn at once at three times the size.
  ASSERT_TRUE(Start(3072, 2304));
  locShotScene(*myFront->myMade);
  locShotCamera(myFront->GetMainCamera(), 3072, 2304);
  myFront->GetWorld()->SetCamera(myFront->GetMainCamera());
  std::vector<uint32_t> locPixels(size_t(3072) * 2304);
  {
    KR_RenderLock locLock;
    KR_Render* locRender = KR_Render::GetInstance();
    ASSERT_TRUE(locRender->BeginDraw(true));
    myFront->GetWorld()->Render();
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
  }
  ASSERT_TRUE(KR_WriteTga(myDir.File("direct.tga"), 3072, 2304, 32, locPixels));
  std::string locOutput;
  EXPECT_EQ(0, locCheck("match shot_X3.tga direct.tga 99", &locOutput)) << locOutput;
}

TEST_F(OfflineGl33, TheMinimapBackgroundIsATga)
{
  ASSERT_TRUE(Start(320, 240));
  if (!HasMeshShaders())
    GTEST_SKIP() << "World-space debug shapes need the generated vertex shaders";
  myFront->myMade->myBoxes.push_back({{0, -10, 0}, {1536, 0, 1536}, 0xFF00FF00u});
  {
    ZavDebugCapture locCapture;
    EXPECT_TRUE(myFront->RenderMinimapBackground("mini.tga", 0.0f));
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
  EXPECT_EQ(1, myFront->myMade->myRenders);
  KC_Image* locPicture = KC_Image::Load("mini.tga");
  ASSERT_NE(nullptr, locPicture);
  EXPECT_EQ(256u, locPicture->GetWidth());
  EXPECT_EQ(256u, locPicture->GetHeight());
  delete locPicture;
  EXPECT_FALSE(std::filesystem::exists("mini.tga.face.dds"));
}
