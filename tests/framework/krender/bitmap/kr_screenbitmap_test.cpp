#include "kr_screenbitmap.h"

#include "kc_image.h"
#include "kr_renderlock.h"
#include "kr_surfacehooks.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  class KR_BitmapTest : public testing::Test
  {
  protected:
    void SetUp() override { myEnvironment = std::make_unique<KR_TestEnvironment>(); }
    void TearDown() override
    {
      myEnvironment.reset();
      EXPECT_EQ(KR_Texture::GetNumTextures(), 0);
    }
    KR_TestRender* Render() { return myEnvironment->Render(); }

    std::unique_ptr<KC_Image> MakeImage(int aBitDepth, int aWidth, int aHeight)
    {
      std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(aBitDepth, (unsigned)aWidth, (unsigned)aHeight));
      if (locImage)
        memset(locImage->GetData(), 0x7F, (size_t)locImage->GetDataSize());
      return locImage;
    }

    // The four vertices of the last draw.
    std::vector<KR_Bitmap::QuadVertex> LastQuad()
    {
      std::vector<KR_Bitmap::QuadVertex> locQuad(4);
      const KR_TestRender::Draw& locDraw = Render()->myDraws.back();
      EXPECT_EQ(locDraw.myDrawType, KR_DRAWTYPES_TRIANGLESTRIP);
      EXPECT_EQ(locDraw.myVertexCount, 4);
      EXPECT_EQ(locDraw.myVertexSize, 28);
      memcpy(locQuad.data(), locDraw.myVertices.data(), 4 * sizeof(KR_Bitmap::QuadVertex));
      return locQuad;
    }

    std::unique_ptr<KR_TestEnvironment> myEnvironment;
  };
}

TEST_F(KR_BitmapTest, PaddedPictureIsDrawnWithItsOwnTexelsOnly)
{
  std::unique_ptr<KC_Image> locImage = MakeImage(24, 300, 200);
  std::unique_ptr<KR_Bitmap> locBitmap(KR_Bitmap::CreateFromImage(*locImage, "gui/picture", false));
  ASSERT_NE(locBitmap, nullptr);
  EXPECT_EQ(locBitmap->GetWidth(), 300);
  EXPECT_EQ(locBitmap->GetHeight(), 200);
  KR_Texture* locTexture = locBitmap->GetFirstTexture();
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(locTexture->GetAllocatedWidth(), 512);
  EXPECT_EQ(locTexture->GetAllocatedHeight(), 256);
  EXPECT_EQ(KR_TestGetSurface(locBitmap->GetSurfaceInstance())->mySurfaceName, "INTERNAL_SOLID");

  struct Case
  {
    float myWidth;
    float myU1;
    float myV1;
  };
  // Up to the texture's size the range is over the allocated size, beyond
  // it over the picture, which repeats.
  const Case locCases[] = {{0.0f, 300.0f / 512.0f, 200.0f / 256.0f}, {600.0f, 2.0f, 200.0f / 256.0f},
                           {512.0f, 1.0f, 200.0f / 256.0f}};
  for (const Case& locCase : locCases)
  {
    locBitmap->RenderUnscaled(0.0f, 0.0f, locCase.myWidth, 0.0f, 0.0f, 0.0f, false);
    const std::vector<KR_Bitmap::QuadVertex> locQuad = LastQuad();
    EXPECT_FLOAT_EQ(locQuad[0].myU, 0.0f);
    EXPECT_FLOAT_EQ(locQuad[1].myU, locCase.myU1) << locCase.myWidth;
    EXPECT_FLOAT_EQ(locQuad[3].myV, locCase.myV1) << locCase.myWidth;
    EXPECT_EQ(locQuad[0].myZ, 0.5f);
    EXPECT_EQ(locQuad[0].myRhw, 0.5f);
  }
  // Unscaled without snapping uses the size as given.
  locBitmap->RenderUnscaled(10.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f, false);
  std::vector<KR_Bitmap::QuadVertex> locQuad = LastQuad();
  EXPECT_EQ(locQuad[0].myX, 10.0f);
  EXPECT_EQ(locQuad[3].myX, 310.0f);
  EXPECT_EQ(locQuad[3].myY, 220.0f);
}

TEST_F(KR_BitmapTest, AlphaPicturesGetTheAlphaSurface)
{
  std::unique_ptr<KC_Image> locImage = MakeImage(32, 8, 8);
  std::unique_ptr<KR_Bitmap> locBitmap(KR_Bitmap::CreateFromImage(*locImage, "gui/alpha", true));
  ASSERT_NE(locBitmap, nullptr);
  EXPECT_EQ(KR_TestGetSurface(locBitmap->GetSurfaceInstance())->mySurfaceName, "INTERNAL_ALPHA");
  EXPECT_TRUE(locBitmap->IsMipmapped());
  // Mipmapped bitmaps apply their own states.
  locBitmap->myColor = 0x80FF0000;
  locBitmap->Render(0.0f, 0.0f, 8.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
  EXPECT_EQ(Render()->myAppliedMasks.back(), 0xFFFFFFEBu);
  // The colour modulates once, through the surface (whose shaders also
  // multiply by the vertex colour): the vertices stay white.
  EXPECT_EQ(Render()->mySurfaceCalls.back().myColor, 0x80FF0000u);
  for (const KR_Bitmap::QuadVertex& v : LastQuad())
    EXPECT_EQ(v.myColor, 0xFFFFFFFFu);
}

TEST_F(KR_BitmapTest, SnappingAndScaledPositions)
{
  std::unique_ptr<KC_Image> locImage = MakeImage(24, 64, 32);
  std::unique_ptr<KR_Bitmap> locBitmap(KR_Bitmap::CreateFromImage(*locImage, "gui/snap", false));
  ASSERT_NE(locBitmap, nullptr);
  struct Case
  {
    float myX;
    float myWidth;
    bool mySnap;
    bool myScaled;
    float myX0;
    float myX1;
  };
  const Case locCases[] = {
    {10.7f, 100.0f, true, false, 9.5f, 109.5f},  {10.7f, 100.0f, false, false, 10.7f, 110.7f},
    {10.7f, 100.0f, true, true, 9.5f, 109.5f},   {10.7f, 100.4f, false, true, 9.5f, 109.5f},
    {10.7f, 100.6f, false, true, 9.5f, 110.5f},  {-3.2f, 10.0f, true, false, -3.5f, 6.5f},
  };
  for (const Case& locCase : locCases)
  {
    if (locCase.myScaled)
      locBitmap->Render(locCase.myX, 0.0f, locCase.myWidth, 32.0f, 0.0f, 0.0f, 0.0f, 0.0f, locCase.mySnap);
    else
      locBitmap->RenderUnscaled(locCase.myX, 0.0f, locCase.myWidth, 32.0f, 0.0f, 0.0f, locCase.mySnap);
    const std::vector<KR_Bitmap::QuadVertex> locQuad = LastQuad();
    EXPECT_FLOAT_EQ(locQuad[0].myX, locCase.myX0) << locCase.myX << " " << locCase.myWidth;
    EXPECT_FLOAT_EQ(locQuad[1].myX, locCase.myX1) << locCase.myX << " " << locCase.myWidth;
  }
  // The current view's viewport moves everything.
  KR_View locView(nullptr);
  locView.myCamera.myViewportX = 100;
  locView.myCamera.myViewportY = 50;
  {
    KR_RenderLock locLock;
    locView.MakeCurrent();
  }
  locBitmap->RenderUnscaled(1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, false);
  EXPECT_EQ(LastQuad()[0].myX, 101.0f);
  EXPECT_EQ(LastQuad()[0].myY, 52.0f);
}

TEST_F(KR_BitmapTest, RotatedCornersTurnAboutTheCentre)
{
  std::unique_ptr<KC_Image> locImage = MakeImage(24, 16, 16);
  std::unique_ptr<KR_Bitmap> locBitmap(KR_Bitmap::CreateFromImage(*locImage, "gui/rotate", false));
  ASSERT_NE(locBitmap, nullptr);
  const float locAngle = 0.5f;
  locBitmap->RenderRotated(locAngle, 100.0f, 100.0f, 40.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const std::vector<KR_Bitmap::QuadVertex> locQuad = LastQuad();
  const float locDx[4] = {-20, 20, -20, 20};
  const float locDy[4] = {-10, -10, 10, 10};
  for (int i = 0; i < 4; ++i)
  {
    const double locX = 120.0 + locDx[i] * std::cos(locAngle) + locDy[i] * std::sin(locAngle);
    const double locY = 110.0 + locDy[i] * std::cos(locAngle) - locDx[i] * std::sin(locAngle);
    EXPECT_FLOAT_EQ(locQuad[(size_t)i].myX, float(std::trunc(locX) - 0.5)) << i;
    EXPECT_FLOAT_EQ(locQuad[(size_t)i].myY, float(std::trunc(locY) - 0.5)) << i;
  }
}

TEST_F(KR_BitmapTest, NewContentOfAnotherSizeRecreatesTheTexture)
{
  std::unique_ptr<KC_Image> locImage = MakeImage(24, 300, 200);
  std::unique_ptr<KR_Bitmap> locBitmap(KR_Bitmap::CreateFromImage(*locImage, "gui/content", false));
  ASSERT_NE(locBitmap, nullptr);
  std::unique_ptr<KC_Image> locOther = MakeImage(24, 40, 30);
  locBitmap->SetNewContent(*locOther);
  EXPECT_EQ(locBitmap->GetWidth(), 40);
  EXPECT_EQ(locBitmap->GetHeight(), 30);
  EXPECT_EQ(locBitmap->GetFirstTexture()->GetAllocatedWidth(), 64);
  // Without a texture it is reported.
  std::unique_ptr<KR_Bitmap> locEmpty(KR_Bitmap::CreateFromSurfaceInstance(KR_TestMakeInstance("INTERNAL_SOLID", nullptr)));
  KR_TestLogCapture locLog;
  locEmpty->SetNewContent(*locOther);
  EXPECT_EQ(locLog.CountErrors("TECHTEAM: GetFirstTexture returned NULL"), 1);
  KR_TestSurface* locSurface = KR_TestGetSurface(locEmpty->GetSurfaceInstance());
  locEmpty.reset();
  delete locSurface;
}

TEST_F(KR_BitmapTest, MissingTexturesAndFailedFillsLeaveNothing)
{
  EXPECT_EQ(KR_Bitmap::Create("gui/none", false), nullptr);
  std::unique_ptr<KC_Image> locImage = MakeImage(24, 8, 8);
  std::unique_ptr<KR_Bitmap> locBitmap(KR_Bitmap::CreateFromImage(*locImage, "gui/fill", false));
  ASSERT_NE(locBitmap, nullptr);
  const size_t locDraws = Render()->myDraws.size();
  Render()->myFailFills = true;
  locBitmap->RenderUnscaled(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false);
  EXPECT_EQ(Render()->myDraws.size(), locDraws);
  Render()->myFailFills = false;
  // Without surface instances no bitmap can be made, and nothing leaks.
  KR_SurfaceHooks::Get().myGetInstanceWithTexture = nullptr;
  EXPECT_EQ(KR_Bitmap::CreateFromImage(*locImage, "gui/fill2", false), nullptr);
}
