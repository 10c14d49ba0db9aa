// The gameplay overview map's picture: rendered into its 640 x 640 target
// and read back. On the Direct3D 10 renderer over OpenGL 3.3 (off screen
// through EGL) an overlay that fills both teams' zones and frames the
// playfield comes back pixel for pixel as Pillow draws the same rectangles
// from the Part's formulas (overview_picture_check.py); on the recording
// device the picture is made and blank. A busy render lock keeps the
// previous picture, and without a renderer nothing is made.
#include "gameplayoverviewpicture.h"

#include "gameplayoverviewview.h"
#include "kc_imagefactory.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_rendersettings.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
  // The Part's team colours of "USSR" and "US", and the playfield's line.
  const uint32_t TEAM1_COLOUR = 0xFFFF2020u, TEAM2_COLOUR = 0xFF0000BBu, WHITE = 0xFFFFFFFFu;

  struct OverlayData
  {
    const GameplayOverviewView* myView;
    int myCalls;
  };

  // Screen rectangles, corners inclusive, filled with the renderer's clear.
  void locFill(const OverviewScreenRect& r, uint32_t aColour)
  {
    const KR_Rect locRect = {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    KR_Render::GetInstance()->Clear(&locRect, 1, aColour, 1.0f, 0);
  }

  void locOverlay(void* aData)
  {
    OverlayData& d = *static_cast<OverlayData*>(aData);
    ++d.myCalls;
    const GameplayOverviewView& v = *d.myView;
    locFill(v.WorldToScreen({1199, 50, 1486, 1486}), TEAM1_COLOUR);
    locFill(v.WorldToScreen({50, 50, 337, 1486}), TEAM2_COLOUR);
    const OverviewScreenRect p = v.WorldToScreen(GameplayOverviewView::PLAYFIELD_LIMIT);
    locFill({p.left, p.top, p.right, p.top}, WHITE);
    locFill({p.left, p.bottom, p.right, p.bottom}, WHITE);
    locFill({p.left, p.top, p.left, p.bottom}, WHITE);
    locFill({p.right, p.top, p.right, p.bottom}, WHITE);
  }

  class OverviewPictureTest : public ::testing::Test
  {
  protected:
    void StartRenderer(const char* aDevice)
    {
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_RenderD3D10::SetDeviceKind(aDevice);
      KR_RenderSettings locSettings;
      // The renderer's rectangle clears, which the test's overlay draws
      // with, are placed by the screen's size: the screen is the picture's.
      locSettings.myWidth = GameplayOverviewPicture::SIDE;
      locSettings.myHeight = GameplayOverviewPicture::SIDE;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      ZavGl33Render* locRender = ZavGl33Render::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      ASSERT_TRUE(locRender->Init(locSettings));
      myStartedFlag = true;
    }
    void TearDown() override
    {
      myPicture.reset();
      if (myStartedFlag)
      {
        KR_Render::Destroy();
        KR_RenderD3D10::SetDeviceKind(nullptr);
        KC_ImageFactory::Destroy();
      }
    }
    GameplayOverviewView myView;
    OverlayData myData{&myView, 0};
    std::unique_ptr<GameplayOverviewPicture> myPicture = std::make_unique<GameplayOverviewPicture>();
    bool myStartedFlag = false;
  };

  class OverviewPictureGl33Test : public OverviewPictureTest
  {
  protected:
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      StartRenderer("gl33");
    }
    void TearDown() override
    {
      OverviewPictureTest::TearDown();
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(OverviewPictureGl33Test, TheOverlayComesBackAsPillowDrawsIt)
{
  ASSERT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_RENDERED);
  EXPECT_EQ(myData.myCalls, 1);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  ASSERT_EQ(p.size(), 640u * 640u);
  std::ofstream("picture.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size() * 4));
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                    "/editors/zaved2/zaved/gameplay/overview_picture_check.py picture.raw 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
  // The window's copy drops the alpha only.
  const std::vector<uint32_t> o = myPicture->GetOpaquePixels();
  ASSERT_EQ(o.size(), p.size());
  EXPECT_EQ(o[320 * 640 + 100], 0xFF2020u); // inside team 1's zone
  EXPECT_EQ(o[320 * 640 + 320], 0u);        // the neutral middle

  // A second picture from the same textures: zoomed in, the playfield's
  // frame has left the picture and the middle is still black.
  myView.myFieldOfView = myView.myTargetFieldOfView = GameplayOverviewView::MIN_FIELD_OF_VIEW;
  ASSERT_EQ(myPicture->Render(myView, nullptr, nullptr), GameplayOverviewPicture::PICTURE_RENDERED);
  for (uint32_t c : myPicture->GetOpaquePixels())
    ASSERT_EQ(c, 0u);
}

TEST_F(OverviewPictureGl33Test, ABusyRenderLockKeepsThePreviousPicture)
{
  ASSERT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_RENDERED);
  const std::vector<uint32_t> locBefore = myPicture->GetPixels();
  GameplayOverviewPicture::RenderResult locResult = GameplayOverviewPicture::PICTURE_RENDERED;
  {
    // Another thread holds the lock while this one paints.
    KR_RenderLock locHeld;
    std::thread([&]() { locResult = myPicture->Render(myView, &locOverlay, &myData); }).join();
  }
  EXPECT_EQ(locResult, GameplayOverviewPicture::PICTURE_BUSY);
  EXPECT_EQ(myData.myCalls, 1);
  EXPECT_TRUE(myPicture->GetPixels() == locBefore);
}

TEST_F(OverviewPictureTest, OnTheRecordingDeviceThePictureIsMadeAndBlank)
{
  StartRenderer("record");
  ASSERT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_RENDERED);
  EXPECT_EQ(myData.myCalls, 1);
  const std::vector<uint32_t>& p = myPicture->GetPixels();
  ASSERT_EQ(p.size(), 640u * 640u);
  for (uint32_t c : p)
    ASSERT_EQ(c, p[0]);
}

TEST_F(OverviewPictureTest, WithoutARendererNothingIsMade)
{
  EXPECT_EQ(myPicture->Render(myView, &locOverlay, &myData), GameplayOverviewPicture::PICTURE_FAILED);
  EXPECT_EQ(myData.myCalls, 0);
  EXPECT_FALSE(myPicture->HasPicture());
}

TEST(OverviewPictureCamera, LooksStraightDownFromTheViewsCamera)
{
  GameplayOverviewView v;
  v.myCameraX = 500.0f;
  v.myCameraZ = 900.0f;
  v.myCameraHeight = 60.0f;
  KR_Camera c;
  GameplayOverviewPicture::MakeCamera(v, c);
  EXPECT_FLOAT_EQ(c.myFov, GameplayOverviewView::DEFAULT_FIELD_OF_VIEW);
  EXPECT_FLOAT_EQ(c.myNear, 10.0f); // max(10, 60 - 100)
  EXPECT_FLOAT_EQ(c.myFar, 160.0f);
  EXPECT_EQ(c.myViewportWidth, 640);
  EXPECT_EQ(c.myViewportHeight, 640);
  EXPECT_FALSE(c.myOrthographic);
  // Right is -x, up is -z, forward is down; placed at the camera.
  EXPECT_FLOAT_EQ(c.myMatrix(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(1, 2), -1.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(2, 1), -1.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(3, 0), 500.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(3, 1), 60.0f);
  EXPECT_FLOAT_EQ(c.myMatrix(3, 2), 900.0f);
  v.myCameraHeight = 3600.0f;
  GameplayOverviewPicture::MakeCamera(v, c);
  EXPECT_FLOAT_EQ(c.myNear, 3500.0f);
  EXPECT_FLOAT_EQ(c.myFar, 3700.0f);
}
