// Trees drawn by the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen): a one-tree forest in the main view (near in 3D, far as its
// billboard), its shadow image and its billboard images made in memory, all
// read by a Pillow script. Skipped when no GL 3.3 device exists.
#include "za3d_speedtreeforest.h"

#include "za3d_speedtreedrawfixture.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "zavo_speedtree.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  const int locW = 160;
  const int locH = 120;
  const uint32_t locClearColor = 0xFF0000FFu;  // blue

  std::string locCheck(const std::string& someArguments)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(
      "/usr/bin/python3 '" + za3ddraw::SourceDir() + "/zav/sy_3d/speedtree_images_check.py' " + someArguments + " 2>&1",
      &locStatus);
    return locStatus == 0 ? std::string() : locOut;
  }
}

TEST(SpeedTreeDrawGl33, TheTreeItsShadowAndItsBillboardsShow)
{
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  ZavTempDir locDir;
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  ASSERT_TRUE(za3ddraw::MakeDataFolder(locDir));
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_Error::ResetForTest();
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_RenderSettings locSettings;
  locSettings.myWidth = locW;
  locSettings.myHeight = locH;
  locSettings.myColorDepth = 32;
  ZavGl33Render* locRender = ZavGl33Render::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  {
    ZavDebugCapture locCapture;
    ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
    ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
    ZA3D_SpeedTreeForest& f = *t.myForests[0];
    ASSERT_EQ(1, f.myTrees.Count());
    ASSERT_NE(nullptr, f.mySurface);
    ASSERT_NE(nullptr, f.myEditorCompositeSurfaceInstance);

    // The main view: the tree stands 30 units ahead, its foot below the eye,
    // in 3D; 2500 units away, through a narrow view, only its billboard.
    KI_Time::ourCurrentTime = 10.0f;
    struct Shot
    {
      float myDistance, myFov;
      uint32_t myDrawn3D;
    };
    for (const Shot& s : {Shot{30.0f, 1.0f, ZA3D_TREEFRAME_DRAW_3D}, Shot{2500.0f, 0.02f, 0}})
    {
      SCOPED_TRACE(s.myDistance);
      KR_View locView(nullptr);
      const KC_Vector3f locEye(0.0f, 6.0f, -s.myDistance);
      za3ddraw::PlaceCamera(locView, locEye, locW, locH, s.myFov);
      std::vector<uint32_t> locPixels(size_t(locW) * locH);
      {
        KR_RenderLock locLock;
        locView.MakeCurrent();
        za3ddraw::UpdateFrame(t, locEye);
        EXPECT_EQ(s.myDrawn3D, f.myTreeFlags[0] & ZA3D_TREEFRAME_DRAW_3D);
        ASSERT_TRUE(locRender->BeginDraw(true));
        locRender->Clear(nullptr, 7, locClearColor, 1.0f, 0);
        t.RenderForests();
        ASSERT_TRUE(locRender->ReadBackBuffer(locPixels.data(), true));
        locRender->EndDraw();
      }
      KR_View::ourCurrentView = nullptr;
      const std::string locShot = locDir.File("view.tga");
      ASSERT_TRUE(KR_WriteTga(locShot, locW, locH, 32, locPixels));
      EXPECT_EQ("", locCheck("view '" + locShot + "' 0000ff"));
    }

    // Non-additive tree shadows: the full-screen pass multiplies the colour
    // by the alpha the shadows left (here the clear's 0x80), then writes
    // the alpha back to 1 over the whole view.
    {
      KR_View locView(nullptr);
      const KC_Vector3f locEye(0.0f, 6.0f, -30.0f);
      za3ddraw::PlaceCamera(locView, locEye, locW, locH);
      std::vector<uint32_t> locPixels(size_t(locW) * locH);
      {
        KR_RenderLock locLock;
        locView.MakeCurrent();
        za3ddraw::UpdateFrame(t, locEye);
        ASSERT_TRUE(locRender->BeginDraw(true));
        locRender->Clear(nullptr, 7, 0x80C08040u, 1.0f, 0);
        t.myNonAdditiveShadows = true;
        t.RenderShadows();
        t.myNonAdditiveShadows = false;
        ASSERT_TRUE(locRender->ReadBackBuffer(locPixels.data(), true));
        locRender->EndDraw();
      }
      KR_View::ourCurrentView = nullptr;
      int locWrong = 0;
      for (uint32_t p : locPixels)
      {
        const int locChannels[4] = {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
        const int locExpected[4] = {255, 0x60, 0x40, 0x20};
        for (int k = 0; k < 4; ++k)
          locWrong += std::abs(locChannels[k] - locExpected[k]) > 1;
      }
      EXPECT_EQ(0, locWrong) << std::hex << locPixels[0];
    }

    // The shadow image of the type in the map folder.
    std::filesystem::create_directories(locDir.File("maps/m"));
    f.myTrees[0]->myFlags |= ZAVO_SpeedTree::TreeFlag::SHADOW_RENDERED;
    EXPECT_TRUE(t.RenderTreeShadowImages(locDir.File("maps/m").c_str()));
    const std::string locShadow = locDir.File("maps/m/treeshadows/treeshadow_oak.tga");
    EXPECT_TRUE(std::filesystem::exists(locShadow));
    EXPECT_EQ("", locCheck("shadow '" + locShadow + "'"));

    // The billboards in memory: a 12-unit tree renders at 64 x 64.
    KC_GrowingArray<ZA3D_SpeedTreeBillboardImages*> locSets(1, 4);
    ASSERT_TRUE(t.Editors_RenderSetBillboardImages(locSets));
    ASSERT_EQ(1, locSets.Count());
    const ZA3D_SpeedTreeBillboardImages& b = *locSets[0];
    EXPECT_EQ(f.myTrees[0], b.myMaster);
    EXPECT_STREQ("oak", b.myBaseName);
    const char* locNames[6] = {"side", "side_n", "top", "top_n", "side_multi", "side_n_multi"};
    const KC_Image* locImages[6] = {b.myImages[0], b.myImages[1], b.myImages[2],
                                    b.myImages[3], b.myMultiImages[0], b.myMultiImages[1]};
    std::filesystem::create_directories(locDir.File("bb"));
    for (int i = 0; i < 6; ++i)
    {
      ASSERT_NE(nullptr, locImages[i]) << locNames[i];
      EXPECT_TRUE(locImages[i]->Save(locDir.File(std::string("bb/") + locNames[i] + ".tga").c_str())) << locNames[i];
    }
    EXPECT_EQ("", locCheck("billboards '" + locDir.File("bb") + "' 64"));
    // The master is back where it stood.
    KC_Vector3f locFoot;
    f.myTrees[0]->GetPosition(locFoot, false);
    EXPECT_EQ(0.0f, locFoot.x);
    for (ZA3D_SpeedTreeBillboardImages* locSet : locSets)
      delete locSet;
    for (const std::string& e : locCapture.Errors())
      ADD_FAILURE() << e;
  }
  ZA3D_SpeedTree::Destroy();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOldFolder);
}
