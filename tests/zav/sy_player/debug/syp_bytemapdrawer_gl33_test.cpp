// The byte-map drawer on the Direct3D 10 renderer over OpenGL 3.3, in a
// window under an X server of the test's own: a checkerboard of cells seen
// from above through a camera; numpy projects the drawn and left-out cells
// with the view and projection the renderer used and Pillow reads the
// picture. Skipped with the reason when GL 3.3 or Xvfb is not to be had.
#include "syp_bytemapdrawer.h"

#include "gpu_device.h"
#include "kr_renderlock.h"
#include "kr_view.h"
#include "syco_map.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"
#include "zavp_gl33picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  class FlatMap : public SYCO_Map
  {
  public:
    FlatMap()
    {
      myHeightMapSize = SizeI{33, 33};
      ourInstance = this;
    }
    ~FlatMap() override { ourInstance = nullptr; }
  };

  // Cells (c, r) of the 8 x 8 board with c + r even hold 1 and are drawn
  // white; the others hold 0 and are left out. The ground is flat at 0.
  class Checkerboard : public SYP_ByteMapDrawer
  {
  public:
    enum { SIDE = 8 };
    Checkerboard() : myBytes(33 * 33, 0)
    {
      for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c)
          myBytes[size_t(r) * 33 + size_t(c)] = uint8_t((c + r) % 2 == 0 ? 1 : 0);
    }
    const uint8_t* GetByteMap() override { return myBytes.data(); }
    bool GetColor(uint8_t aLayer, uint8_t aValue, float* aColorOut) override
    {
      if (aValue == 0)
        return false;
      aColorOut[0] = aColorOut[1] = aColorOut[2] = 255.0f;
      return true;
    }
    float GetHeight(float anX, float aZ) override { return 0.0f; }
    void Draw(SY3D_Render* aRender, const SYP_MapCell& aCell) override {}
    std::vector<uint8_t> myBytes;
  };

}

TEST(ByteMapDrawerGl33, ACheckerboardSeenFromAboveLiesWhereItsCellsProject)
{
  ZavGl33WindowScope locWindow;
  {
    std::string locSkip;
    if (!locWindow.Open(&locSkip))
      GTEST_SKIP() << locSkip;
  }

  ZavTempDir locDir;
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(320, 240);
  ASSERT_NE(nullptr, locRender);
  FlatMap locMap;
  {
    Checkerboard locDrawer;
    KR_View locView(nullptr);
    // Looking straight down from 20 units above the board's centre, +z up
    // the screen: rows right (1, 0, 0), up (0, 0, 1), forward (0, -1, 0).
    KC_Matrix44& m = locView.myCamera.myMatrix;
    m = KC_Matrix44::Identity();
    m(1, 1) = 0.0f, m(1, 2) = 1.0f;
    m(2, 1) = -1.0f, m(2, 2) = 0.0f;
    m.SetTranslation(KC_Vector3f(12.0f, 20.0f, 12.0f));
    locView.MakeCurrent();
    const std::string locStem = locDir.File("board");
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locView.BeginFrame(false, 0);
      const uint64_t locDrawsBefore = locRender->GetDevice()->GetCount(GPU_COUNT_DRAWS);
      locDrawer.DrawRect(nullptr, {0, 0}, {Checkerboard::SIDE, Checkerboard::SIDE}, 3.0f, 0, false);
      // One batch: 32 quads.
      EXPECT_EQ(1u, locRender->GetDevice()->GetCount(GPU_COUNT_DRAWS) - locDrawsBefore);
      EXPECT_TRUE(locRender->SaveScreenshot((locStem + ".bmp").c_str(), false, true));
      locView.EndFrame(false);
    }
    locRender->EndDraw();
    std::string locOn, locOff;
    for (int r = 0; r < Checkerboard::SIDE; ++r)
      for (int c = 0; c < Checkerboard::SIDE; ++c)
      {
        std::string& locList = (c + r) % 2 == 0 ? locOn : locOff;
        locList += (locList.empty() ? "[" : ", [") + std::to_string(c) + ", " + std::to_string(r) + "]";
      }
    std::ofstream(locStem + ".json") << "{\"view\": " << ZavpMatrixJson(locView.myViewMatrix)
                                     << ", \"projection\": " << ZavpMatrixJson(locView.myCamera.myRenderProjection)
                                     << ", \"cell\": 3, \"quad\": 3.0, \"inset\": 0.5, \"height\": 1.0"
                                     << ", \"on\": [" << locOn << "], \"off\": [" << locOff << "]}";
    int locStatus = -1;
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                      "/zav/sy_player/debug/bytemappixels.py check '" + locStem + ".json' '" + locStem + ".bmp' 2>&1",
                    &locStatus);
    EXPECT_EQ(0, locStatus) << locOutput;
    KR_View::ourCurrentView = nullptr;
  }
  KR_Render::Destroy();
}
