// Text on the drawer: the command's colour rules, the frame's text buffer,
// the renderer's glyph quads with tags, shadows, tabs and line breaks.
#include "kg_guidrawer.h"

#include "kg_fontcache.h"
#include "kg_locstring.h"
#include "kg_testsupport.h"
#include "kr_render.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  // Passed as the clip rectangle wherever a text must keep all its glyphs; the exact vertex counts
  // below rely on that.
  const float locNoClip[4] = {0, 0, 0, 0};
  // Every text starts at the same pen, so vertices of two separate draws can be compared directly.
  const float locPen[4] = {0.25f, 0.25f, 1.0f, 1.0f};

  // Tests queue texts on a new drawer and call Flush to turn the queue into vertex lists. The
  // vertices come four to a glyph quad, so vertex 4 * q begins quad q.
  class KG_TextTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      // Skipping or failing in SetUp keeps the test body from running, so no test meets a null
      // myDrawer.
      if (myFont.empty())
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
      myDrawer = MakeEditorDrawer(16);
      ASSERT_NE(myDrawer, nullptr);
      // Font 2: shadowed white.
      ASSERT_TRUE(myDrawer->AddFont(2, 16, 255, 255, 255, true));
    }
    // Flushes and returns the textured draws of the frame.
    std::vector<std::vector<KG_TexturedVertex>> Flush()
    {
      // Draws recorded earlier are dropped first, so the indices in the result count from this
      // frame's first draw.
      Render()->myDraws.clear();
      myDrawer->Render();
      std::vector<std::vector<KG_TexturedVertex>> locDraws;
      // Every draw is read as textured vertices, so this only suits frames that hold nothing but
      // text. The overlay test adds a rectangle, whose vertices are 20 bytes instead of 28, and
      // therefore reads myDraws itself.
      for (const KR_TestRender::Draw& d : Render()->myDraws)
        locDraws.push_back(Vertices<KG_TexturedVertex>(d));
      return locDraws;
    }
    KG_GuiDrawer* myDrawer = nullptr;
  };
}

TEST_F(KG_TextTest, ColourAlphaAndScaleRules)
{
  // One call's colour and scale with the colour expected in the queue. A scale of -1 leaves the
  // alpha as it is; 0.5 turns 0xFF into 127.5, cut to 0x7F; 0 gives alpha 0 and keeps the RGB.
  struct Case
  {
    uint32_t myColor;
    float myScale;
    uint32_t myQueued;
  };
  // Alpha 0 draws opaque, RGB 0 in the font's white; the scale applies to
  // the alpha only.
  const Case locCases[] = {{0x00000000, -1.0f, 0xFFFFFFFF}, {0x80000000, -1.0f, 0x80FFFFFF},
                           {0xFF102030, 0.5f, 0x7F102030}, {0x00102030, 0.0f, 0x00102030}};
  for (const Case& c : locCases)
  {
    ASSERT_EQ(myDrawer->DrawText(0, locPen, u"A", locNoClip, c.myColor, c.myScale, false, false), 1);
    EXPECT_EQ(myDrawer->GetQueue().GetLast().myColor, c.myQueued) << std::hex << c.myColor;
  }
  // Nothing for empty texts; -1 picks a font.
  EXPECT_EQ(myDrawer->DrawText(0, locPen, u"", locNoClip, 0, -1.0f, false, false), 0);
  EXPECT_EQ(myDrawer->DrawText(0, locPen, nullptr, locNoClip, 0, -1.0f, false, false), 0);
  EXPECT_EQ(myDrawer->DrawText(-1, locPen, u"x", locNoClip, 0, -1.0f, false, false), 1);
  // Which font is picked stays open; only an index below the font count is asked for.
  EXPECT_LT(myDrawer->GetQueue().GetLast().myFontIndex, myDrawer->GetFontCount());
}

TEST_F(KG_TextTest, TheTextBufferGrowsInStepsAndIsReusedEveryFrame)
{
  // Each text takes 1001 units, its 1000 characters and a terminating zero. Two of them fill 2002
  // of the 2048 units, so the third, ending at 3003, forces the step to 4096.
  const KC_Str<KC_LocChar> locText(1000, KC_LocChar('a'));
  EXPECT_EQ(myDrawer->GetTextBufferCapacity(), 2048);
  for (int i = 0; i < 3; ++i)
    myDrawer->DrawText(0, locPen, locText, locNoClip, 0, -1.0f, false, false);
  EXPECT_EQ(myDrawer->GetTextBufferCapacity(), 4096);
  EXPECT_EQ(myDrawer->GetTextBufferUsed(), 3003);
  EXPECT_EQ(myDrawer->GetQueue()[2].myTextStart, 2002);
  // The first two texts survive the move.
  EXPECT_EQ(myDrawer->GetTextBuffer()[1001], KC_LocChar('a'));
  // Unit 1000 is the first text's terminator, and unit 1001 the first character of the second
  // text.
  EXPECT_EQ(myDrawer->GetTextBuffer()[1000], KC_LocChar(0));
  Flush();
  // Rendering gives back the used units but keeps the larger capacity, so the next frame starts
  // without growing.
  EXPECT_EQ(myDrawer->GetTextBufferUsed(), 0);
  EXPECT_EQ(myDrawer->GetTextBufferCapacity(), 4096);
}

TEST_F(KG_TextTest, AMaximalTextGrowsTheVertexBufferAndLongerOnesAreCut)
{
  // With the device's limits: a fill past the reserve fails.
  Render()->myCheckReserve = true;
  // 114688 bytes hold 4096 vertices of 28 bytes, or 1024 glyphs. The text below needs 4095 * 4 *
  // 28 = 458640 bytes, so the buffer has to grow before it is filled.
  EXPECT_GE(Render()->myReservedVertexBytes, 114688);
  const KC_Str<KC_LocChar> locText(5000, KC_LocChar('a'));
  myDrawer->DrawText(0, locPen, locText, locNoClip, 0, -1.0f, false, false);
  const auto locDraws = Flush();
  ASSERT_EQ(locDraws.size(), 1u);
  EXPECT_EQ(locDraws[0].size(), 4u * 4095u);
  EXPECT_GE(Render()->myReservedVertexBytes, 4095 * 4 * 28);
}

TEST_F(KG_TextTest, ItalicTagsShearAndAreCharactersWithoutMarkup)
{
  // The last two flags are markup and overlay. The plain "ab" gives the positions to measure the
  // shear against, and the third text repeats the first with markup off.
  myDrawer->DrawText(0, locPen, u"<i>ab</>", locNoClip, 0, -1.0f, true, false);
  myDrawer->DrawText(0, locPen, u"ab", locNoClip, 0, -1.0f, true, false);
  myDrawer->DrawText(0, locPen, u"<i>ab</>", locNoClip, 0, -1.0f, false, false);
  const auto d = Flush();
  ASSERT_EQ(d.size(), 3u);
  ASSERT_EQ(d[0].size(), 8u);
  ASSERT_EQ(d[1].size(), 8u);
  EXPECT_EQ(d[2].size(), 32u) << "all eight characters drawn";
  const KG_FontCachePage* p = myDrawer->GetFont(0)->GetCache()->GetCurrentPage();
  // The shear is a fifth of the character height: 20 pixels would move the top edge by 4.
  const float locShear = 0.2f * float(p->myCharHeightPixels);
  // Top vertices move right by the shear, the bottom ones stay.
  EXPECT_FLOAT_EQ(d[0][0].myX, d[1][0].myX + locShear);
  EXPECT_FLOAT_EQ(d[0][1].myX, d[1][1].myX + locShear);
  EXPECT_FLOAT_EQ(d[0][2].myX, d[1][2].myX);
  EXPECT_FLOAT_EQ(d[0][3].myX, d[1][3].myX);
}

TEST_F(KG_TextTest, ColourAndBrightnessTagsLeaveTheShadowAlone)
{
  // The space makes no quad, so "Zoom" has quads 0 to 3, "warm" 4 to 7 and "!" quad 8. The short
  // colour doubles each digit: f80 becomes FF8800.
  myDrawer->DrawText(2, locPen, u"Zoom <#f80>warm</>!", locNoClip, 0, -1.0f, true, false);
  myDrawer->DrawText(2, locPen, u"<*0.5>ab</>c", locNoClip, 0, -1.0f, true, false);
  const auto d = Flush();
  // A shadow is a draw of its own, placed before its text: d[0] and d[2] are shadows, d[1] and
  // d[3] the texts.
  ASSERT_EQ(d.size(), 4u) << "shadow and text of each";
  // "Zoom " is 4 glyphs, "warm" 4, "!" 1.
  ASSERT_EQ(d[1].size(), 9u * 4u);
  for (size_t q = 0; q < 9; ++q)
  {
    const uint32_t locExpected = q >= 4 && q < 8 ? 0xFFFF8800u : 0xFFFFFFFFu;
    EXPECT_EQ(d[1][4 * q].myColor, locExpected) << q;
    EXPECT_EQ(d[0][4 * q].myColor, 0xFF323232u) << q;
  }
  // The shadow lies one pixel right and down.
  EXPECT_FLOAT_EQ(d[0][0].myX, d[1][0].myX + 1.0f);
  EXPECT_FLOAT_EQ(d[0][0].myY, d[1][0].myY + 1.0f);
  ASSERT_EQ(d[3].size(), 12u);
  // Brightness 0.5 scales each colour channel from 0xFF to 0x7F and leaves the alpha at 0xFF.
  EXPECT_EQ(d[3][0].myColor, 0xFF7F7F7Fu);
  EXPECT_EQ(d[3][4].myColor, 0xFF7F7F7Fu);
  EXPECT_EQ(d[3][8].myColor, 0xFFFFFFFFu) << "the closing tag puts the colour back";
  for (const KG_TexturedVertex& v : d[2])
    EXPECT_EQ(v.myColor, 0xFF323232u);
}

TEST_F(KG_TextTest, LineFeedsReturnToTheLeftEdgeAndCarriageReturnsDrawNothing)
{
  // The two shorter texts serve as rulers: "c" gives the left edge and first line, "c d" the place
  // of a letter after one space.
  myDrawer->DrawText(0, locPen, u"ab\nc\r\td", locNoClip, 0, -1.0f, false, false);
  myDrawer->DrawText(0, locPen, u"c", locNoClip, 0, -1.0f, false, false);
  myDrawer->DrawText(0, locPen, u"c d", locNoClip, 0, -1.0f, false, false);
  const auto d = Flush();
  ASSERT_EQ(d.size(), 3u);
  // a, b, c, d: the tab is a space without pixels, the CR nothing.
  ASSERT_EQ(d[0].size(), 16u);
  const KG_FontCachePage* p = myDrawer->GetFont(0)->GetCache()->GetCurrentPage();
  EXPECT_FLOAT_EQ(d[0][8].myX, d[1][0].myX) << "c starts at the left edge";
  EXPECT_FLOAT_EQ(d[0][8].myY, d[1][0].myY + float(p->myCharHeightPixels)) << "one line down";
  EXPECT_FLOAT_EQ(d[0][12].myX, d[2][4].myX) << "the tab advances as a space";
}

TEST_F(KG_TextTest, OverlayTextsComeAfterTheFramesOtherCommands)
{
  const float locRect[4] = {0.1f, 0.1f, 0.2f, 0.2f};
  // The text is queued before the rectangle, yet must come out as the last of three draws. Font 0
  // makes one draw per text, so the other two belong to the rectangle.
  myDrawer->DrawText(0, locPen, u"top", locNoClip, 0, -1.0f, false, true);
  myDrawer->DrawRect(locRect, 1.0f, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(myDrawer->GetOverlayQueue().Count(), 1);
  Render()->myDraws.clear();
  myDrawer->Render();
  ASSERT_EQ(Render()->myDraws.size(), 3u);
  EXPECT_EQ(Render()->myDraws[0].myVertexSize, 20);
  EXPECT_EQ(Render()->myDraws[2].myVertexSize, 28);
  EXPECT_EQ(myDrawer->GetOverlayQueue().Count(), 0);
}

TEST_F(KG_TextTest, NarrowTextsAreWidenedWithMarkupOn)
{
  myDrawer->DrawNarrowText(0, locPen, "Zoom <#f80>warm</>", 0xFFFFFFFF, false);
  ASSERT_EQ(myDrawer->GetQueue().Count(), 1);
  const KG_CacheData& c = myDrawer->GetQueue()[0];
  EXPECT_EQ(c.myMarkupFlag, 1);
  // The tags are counted and stored too: 5 for "Zoom ", 6 for the opening tag, 4 for "warm" and 3
  // for the closing one make 18.
  EXPECT_EQ(c.myTextLength, 18);
  EXPECT_FLOAT_EQ(c.myClip[2], 1.0f);
  EXPECT_EQ(myDrawer->GetTextBuffer()[5], KC_LocChar('<'));
  // The height and width queries of the drawer.
  EXPECT_GT(myDrawer->GetFontHeight(0), 0.0f);
  // An index without a font gives height 0.
  EXPECT_EQ(myDrawer->GetFontHeight(9), 0.0f);
  // The width query skips tags, and the italic shear adds nothing to it.
  EXPECT_FLOAT_EQ(myDrawer->GetTextWidth(0, u"<i>ab</>", -1), myDrawer->GetTextWidth(0, u"ab", -1));
}
