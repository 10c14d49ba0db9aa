/*
 * Checks KR_Font against a strip image that a Python script makes for each test: how glyphs are
 * cut and packed, how text is measured, painted into pixel buffers and turned into quads, and how
 * one font is shared between names. The fixture loads the strip as a font and keeps the numbers
 * the script returns, so the painted pixels are compared with a result that KR_Font had no part
 * in.
 */
#include "kr_font.h"

#include "kc_imagefactory.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  std::string locTestDir()
  {
    // Without the variable the path is relative, so the tests must then run from the folder that
    // holds "tests".
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/text/";
  }

  class FontTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnvironment = std::make_unique<KR_TestEnvironment>();
      ASSERT_TRUE(KC_ImageFactory::Create());
      myImage = myDir.File("strip");
      // The script is run through exec, so sys.argv is set by hand first to hand it the two output
      // paths.
      myExpected = KR_ParseNumbers(KR_RunPython("import sys\nsys.argv = ['f', '" + myImage + ".tga', '" +
                                                myDir.File("strip.txt") + "']\nexec(open('" + locTestDir() +
                                                "font_strip.py').read())\n"));
      myFont = KR_Font::GetFont((myImage + ".tga").c_str(), myImage.c_str());
      ASSERT_NE(myFont, nullptr);
    }
    void TearDown() override
    {
      // TearDown runs even when an ASSERT in SetUp failed, so the font may still be null. It is
      // released while the environment and image factory still exist.
      if (myFont)
        myFont->Release();
      myEnvironment.reset();
      KC_ImageFactory::Destroy();
    }

    ZavTempDir myDir;
    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    std::string myImage;
    // One number per pixel, row by row, for an image 20 wide and 6 high.
    std::vector<double> myExpected;
    KR_Font* myFont = nullptr;
  };
}

// Glyphs of 5, 7 and 3 pixels: A at x 0-5, B at 5-12, C at 12-15 of page 0.
TEST_F(FontTest, StripIsCutAndPacked)
{
  ASSERT_EQ(myFont->GetNumPages(), 1);
  EXPECT_EQ(myFont->myHeight, 4);
  int locWidth = 0, locHeight = 0;
  ASSERT_NE(myFont->GetPagePixels(0, &locWidth, &locHeight), nullptr);
  // The last page is only as tall as its rows.
  EXPECT_EQ(locHeight, 4);
  // Replaces the page size with the texture size, because U and V are fractions of the texture.
  // For B, U0 times the width must give 5.
  myFont->GetPageTextureSize(0, &locWidth, &locHeight);
  struct Case
  {
    char myChar;
    int myWidth;
    float myX0;
    float myX1;
  };
  for (const Case& locCase : {Case{'A', 5, 0, 5}, Case{'B', 7, 5, 12}, Case{'C', 3, 12, 15}})
  {
    SCOPED_TRACE(locCase.myChar);
    const KR_Font::Glyph& locGlyph = myFont->GetGlyph((unsigned char)locCase.myChar);
    EXPECT_EQ(locGlyph.myWidth, locCase.myWidth);
    EXPECT_EQ(locGlyph.myPage, 0);
    EXPECT_FLOAT_EQ(locGlyph.myU0 * float(locWidth), locCase.myX0);
    EXPECT_FLOAT_EQ(locGlyph.myU1 * float(locWidth), locCase.myX1);
    EXPECT_FLOAT_EQ(locGlyph.myV1 * float(locHeight), 4.0f);
  }
  // A character missing from the strip has width -1.
  EXPECT_EQ(myFont->GetGlyph('D').myWidth, -1);
  EXPECT_EQ(myFont->GetTextWidth("ABC"), 15);
  // A and B need 5 + 7 = 12 pixels, so 11 leaves room for A only and an exact fit counts.
  EXPECT_EQ(myFont->GetNumCharsThatFit("ABC", 11), 1);
  EXPECT_EQ(myFont->GetNumCharsThatFit("ABC", 12), 2);
}

// The glyph pixels land where Pillow's paste puts them.
TEST_F(FontTest, RenderTextToImageMatchesPaste)
{
  ASSERT_EQ(myExpected.size(), 120u);
  std::vector<uint32_t> locPixels(120, 0);
  // The last argument is the row pitch in bytes, not pixels.
  myFont->RenderTextToImage32(2, 1, "AB", reinterpret_cast<uint8_t*>(locPixels.data()), 20 * 4);
  for (size_t i = 0; i < locPixels.size(); ++i)
    EXPECT_EQ(locPixels[i], uint32_t(myExpected[i])) << "pixel " << i % 20 << ", " << i / 20;
  std::vector<uint8_t> locRgb(20 * 6 * 3, 0);
  myFont->RenderTextToImage24(2, 1, "AB", locRgb.data(), 20 * 3);
  // Compares the three colour bytes and skips the fourth, which the 24-bit image lacks.
  for (size_t i = 0; i < 120; ++i)
    EXPECT_EQ(memcmp(&locRgb[i * 3], &locPixels[i], 3), 0) << "pixel " << i;
}

TEST_F(FontTest, TabsAndClipping)
{
  // A tab at x = 30 with tab width 100 goes to 99.5.
  KC_GrowingArray<KR_Font::Quad> locQuads(8, 8, false);
  myFont->BuildQuads(30.0f, 0.0f, 1.0f, 1.0f, nullptr, "\tA", locQuads);
  ASSERT_EQ(locQuads.Count(), 1);
  EXPECT_FLOAT_EQ(locQuads[0].myX0, 99.5f);
  // A blank advances by the width of "-".
  KC_GrowingArray<KR_Font::Quad> locSpaced(8, 8, false);
  // The blank makes no quad, so B is at index 1.
  myFont->BuildQuads(0.5f, 0.0f, 1.0f, 1.0f, nullptr, "A B", locSpaced);
  ASSERT_EQ(locSpaced.Count(), 2);
  EXPECT_FLOAT_EQ(locSpaced[1].myX0 - locSpaced[0].myX0, 5.0f + 2.0f);
  EXPECT_EQ(myFont->GetTextWidth("A B"), 14);
  // Cut glyphs keep their texel size: the visible part shows as many texels
  // as it covers pixels.
  const KR_Font::Glyph& locB = myFont->GetGlyph('B');
  const float locTexel = (locB.myU1 - locB.myU0) / 7.0f;
  const float locRowTexel = (locB.myV1 - locB.myV0) / 4.0f;
  KC_GrowingArray<KR_Font::Quad> locClipped(8, 8, false);
  const KR_Font::Rect locRect = {8, 1, 10, 3};
  myFont->BuildQuads(0.5f, 0.5f, 1.0f, 1.0f, &locRect, "AB", locClipped);
  // Quads start half a pixel before the pen, so A covers 0 to 5 and is dropped, while B covers 5
  // to 12 and loses 3 texels on the left.
  ASSERT_EQ(locClipped.Count(), 1);
  const KR_Font::Quad& locQuad = locClipped[0];
  EXPECT_FLOAT_EQ(locQuad.myX0, 8.0f);
  EXPECT_FLOAT_EQ(locQuad.myX1, 10.0f);
  EXPECT_NEAR(locQuad.myU0, locB.myU0 + 3.0f * locTexel, 1e-6);
  EXPECT_NEAR(locQuad.myU1, locB.myU0 + 5.0f * locTexel, 1e-6);
  EXPECT_NEAR(locQuad.myV0, locB.myV0 + 1.0f * locRowTexel, 1e-6);
  EXPECT_NEAR(locQuad.myV1, locB.myV0 + 3.0f * locRowTexel, 1e-6);
  // An empty rectangle draws nothing.
  KC_GrowingArray<KR_Font::Quad> locNone(8, 8, false);
  const KR_Font::Rect locEmpty = {5, 0, 5, 10};
  myFont->BuildQuads(0.0f, 0.0f, 1.0f, 1.0f, &locEmpty, "AB", locNone);
  EXPECT_EQ(locNone.Count(), 0);
  myFont->DrawText(10.0f, 10.0f, "AB C");
  myFont->DrawTextClipped(0.0f, 0.0f, locRect, "AB");
}

// One font for names that differ in case and separators.
TEST_F(FontTest, SharedByName)
{
  std::string locOther = myImage;
  for (char& locChar : locOther)
    locChar = locChar == '/' ? '\\' : char(toupper(locChar));
  KR_Font* locSecond = KR_Font::GetFont((locOther + ".TGA").c_str(), locOther.c_str());
  EXPECT_EQ(locSecond, myFont);
  // The second GetFont added a reference, which must be released here; TearDown gives back only
  // the first.
  EXPECT_EQ(myFont->GetRefCount(), 2);
  if (locSecond)
    locSecond->Release();
  // The second name matches the loaded font, yet a missing image still gives null.
  EXPECT_EQ(KR_Font::GetFont(myDir.File("missing").c_str(), myImage.c_str()), nullptr);
}
