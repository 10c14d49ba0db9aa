// Measuring and wrapping text on the glyphs of DejaVu Sans Bold at 16
// pixels on a 1024 x 768 back buffer (so that one pixel is 1/1024 of the
// width and the aspect factor is 1).
#include "kg_fontcache.h"

#include "kg_testsupport.h"
#include "kg_ttffontcollection.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  std::string locNarrow(const KC_Str<KC_LocChar>& s)
  {
    std::string locOut;
    for (int i = 0; i < s.GetLength(); ++i)
      locOut += s[i] < 128 ? char(s[i]) : '#';
    return locOut;
  }

  class KG_WrapTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      if (myFont.empty())
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
      ASSERT_TRUE(KG_TTFFontCollection::Create());
      ASSERT_TRUE(KG_TTFFontCollection::GetInstance()->AddFont(1, myFont.c_str(), 1.0f, 0.0f));
      myCache = KG_FontCache::GetFont(16.0f / 768.0f);
      ASSERT_NE(myCache, nullptr);
      ASSERT_TRUE(myCache->UpdateCache(u"abcdefghijklmnopqrstuvwxyz ABCDEFGW?.<>/#*0123456789\x3002\x300C\x4E00", false));
    }
    void TearDown() override
    {
      if (myCache)
        myCache->Release();
      KG_TestBase::TearDown();
    }
    // Width of a text in pixels, from the glyph advances.
    int Pixels(const char16_t* aText)
    {
      int n = 0;
      for (const char16_t* p = aText; *p; ++p)
        n += myCache->GetChar(*p)->myAdvanceWidth;
      return n;
    }
    std::vector<std::string> Wrap(const char16_t* aText, float aPixels, int aMaxLines = 0)
    {
      KG_TextLines locLines;
      EXPECT_TRUE(myCache->WrapText(aText, aPixels / 1024.0f, locLines, aMaxLines));
      std::vector<std::string> locOut;
      for (int i = 0; i < locLines.Count(); ++i)
        locOut.push_back(locNarrow(locLines[i]));
      return locOut;
    }
    KG_FontCache* myCache = nullptr;
  };
}

TEST_F(KG_WrapTest, WidthsAreTheWidestLineWithOrWithoutTags)
{
  struct Case
  {
    const char16_t* myText;
    int myLength;
    bool myStrip;
    int myPixels;
  };
  const Case locCases[] = {
    {u"abc", -1, false, Pixels(u"abc")},
    {u"ab\nabcd", -1, false, Pixels(u"abcd")},         // the wider line
    {u"abcd\nab", -1, false, Pixels(u"abcd")},
    {u"abcdef", 3, false, Pixels(u"abc")},             // a counted part
    {u"<i>ab</>", -1, true, Pixels(u"ab")},            // tags left out
    {u"<i>ab</>", -1, false, Pixels(u"<i>ab</>")},     // or counted as text
  };
  for (const Case& c : locCases)
    EXPECT_FLOAT_EQ(myCache->GetTextWidth(c.myText, c.myLength, c.myStrip), float(c.myPixels) / 1024.0f)
      << std::u16string(c.myText).size();
}

TEST_F(KG_WrapTest, WrappingTable)
{
  const float ab = float(Pixels(u"ab"));
  const float word = float(Pixels(u"bold"));
  const float ideo = float(Pixels(u"\x4E00"));
  struct Case
  {
    const char16_t* myText;
    float myWidth;
    int myMaxLines;
    std::vector<std::string> myLines;
  };
  const Case locCases[] = {
    // Bold reopened and closed on each line.
    {u"<b>bold text</>", word + 1, 0, {"<b>bold</>", "<b>text</>"}},
    // Spaces at the break collapse into it.
    {u"ab   ab", ab + 1, 0, {"ab", "ab"}},
    // A word longer than the width breaks between characters.
    {u"abcdef", float(Pixels(u"abc")) + 1, 0, {"abc", "def"}},
    // One character wider than the width is dropped and leaves an empty line.
    {u"W", 2, 0, {""}},
    // At most two lines.
    {u"ab ab ab ab", ab + 1, 2, {"ab", "ab"}},
    // Ideographs break anywhere, but never before U+3002...
    {u"\x4E00\x4E00\x3002", 2 * ideo + 1, 0, {"#", "##"}},
    // ...nor after U+300C.
    {u"\x4E00\x300C\x4E00", 2 * ideo + 1, 0, {"#", "##"}},
    {u"\x4E00\x4E00\x4E00", 2 * ideo + 1, 0, {"##", "#"}},
    // A colour survives with four bits a channel.
    {u"<#f80>ab ab</>", ab + 1, 0, {"<#F80>ab</>", "<#F80>ab</>"}},
    // Line feeds end lines.
    {u"a\nb", 500, 0, {"a", "b"}},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(Wrap(c.myText, c.myWidth, c.myMaxLines), c.myLines) << std::u16string(c.myText).size();
}
