// The style tags of GUI texts: which forms are tags, what they read, and the
// text without them.
#include "kg_markup.h"

#include "kg_locstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  // The parser takes a begin and an end pointer, not a terminated string. The result is rebuilt
  // from its explicit length.
  std::u16string locStrip(const std::u16string& aText)
  {
    const KC_Str<KC_LocChar> s = KG_Markup::StripMarkup(aText.data(), aText.data() + aText.size());
    return std::u16string(s.GetString(), size_t(s.GetLength()));
  }
}

TEST(KG_Markup, TagsAreReadOnlyWithAClosingTagAndEnoughText)
{
  struct Case
  {
    std::u16string myText;
    bool myTag;
    int myKind;
    // Distance from the '<' to the closing '>', one less than the tag's length: "<#f80>" has 6
    // characters and gives 5, "</>" gives 2.
    int mySkip;
  };
  // An opening tag needs at least 8 characters from its '<' to the end of the text, so "<i>a</>"
  // with 7 stays text while "<i>ab</>" is a tag. Closing tags are exempt. In rows that are no tag,
  // kind and skip are not compared.
  const Case locCases[] = {
    {u"<#f80>warm</>", true, KG_MarkupTag::COLOR, 5},
    {u"<#f80>warm", false, 0, 0},             // no closing tag later
    {u"<*0.5>dim</>", true, KG_MarkupTag::BRIGHTNESS, 5},
    {u"<*>dim text</>", false, 0, 0},         // no value
    {u"<i>a</>", false, 0, 0},                // 7 characters
    {u"<i>ab</>", true, KG_MarkupTag::ITALIC, 2},
    {u"<b>ab</>", true, KG_MarkupTag::BOLD, 2},
    {u"</>", true, KG_MarkupTag::CLOSE, 2},
    {u"</i>", true, KG_MarkupTag::CLOSE, 3},
    {u"<x>ab</>", false, 0, 0},
    {u"<", false, 0, 0},
  };
  for (const Case& c : locCases)
  {
    // A new stack for each case, so a count of 0 shows that a rejected form pushes nothing.
    KG_MarkupTagStack s;
    const bool locTag = KG_Markup::TryParseTag(c.myText.data(), c.myText.data() + c.myText.size(), s);
    EXPECT_EQ(locTag, c.myTag) << std::string(c.myText.begin(), c.myText.end());
    EXPECT_EQ(s.Count(), c.myTag ? 1 : 0);
    if (locTag)
    {
      EXPECT_EQ(s[0].myKind, c.myKind);
      EXPECT_EQ(s[0].mySkip, c.mySkip);
    }
  }
  // Shared by both parses: the second tag is appended, which is why it is read at index 1.
  KG_MarkupTagStack s;
  const std::u16string locWarm = u"<#f80>warm</>";
  ASSERT_TRUE(KG_Markup::TryParseTag(locWarm.data(), locWarm.data() + locWarm.size(), s));
  // Each digit of the short form is doubled and full alpha put in front: f80 becomes FF 88 00.
  EXPECT_EQ(s[0].myColor, 0xFFFF8800u);
  const std::u16string locDim = u"<*0.5>dim</>";
  ASSERT_TRUE(KG_Markup::TryParseTag(locDim.data(), locDim.data() + locDim.size(), s));
  EXPECT_FLOAT_EQ(s[1].myFactor, 0.5f);
}

TEST(KG_Markup, StrippedTexts)
{
  struct Case
  {
    std::u16string myText;
    std::u16string myStripped;
  };
  // A tag that is not closed stays in the text, while a closing tag vanishes even with nothing
  // open. Nested tags each use up one closing tag.
  const Case locCases[] = {
    {u"<#f80>warm</>", u"warm"},
    {u"<#f80>warm", u"<#f80>warm"},
    {u"Zoom <#f80>warm</>", u"Zoom warm"},
    {u"<#f80>red</i> rest", u"red rest"},      // the closing form with i ends a colour too
    {u"<i>it</i>", u"it"},
    {u"</>", u""},
    {u"a <b>bold <i>both</></> end", u"a bold both end"},
    {u"1 < 2", u"1 < 2"},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(locStrip(c.myText), c.myStripped) << std::string(c.myText.begin(), c.myText.end());
  EXPECT_TRUE(KG_Markup::HasClosingTag(u"ab</>", u"ab</>" + 5));
  EXPECT_FALSE(KG_Markup::HasClosingTag(u"ab</", u"ab</" + 4));
}

TEST(KG_LocString, LengthsCopiesAndWidening)
{
  EXPECT_EQ(KG_LocLength(u"abc"), 3);
  EXPECT_EQ(KG_LocLength(nullptr), 0);
  KC_LocChar locBuffer[4];
  // Room for 4 includes the terminator, so 3 characters are copied and 3 is returned.
  EXPECT_EQ(KG_LocCopy(locBuffer, 4, u"abcdef"), 3);
  EXPECT_EQ(locBuffer[3], 0);
  // Four narrow characters are cut to three in the same way. The byte E9 must widen to 0x00E9,
  // without its high bit spreading as a sign.
  EXPECT_EQ(KG_LocFromNarrow(locBuffer, 4, "\xE9t\xE9!"), 3);
  EXPECT_EQ(locBuffer[0], 0xE9);
  EXPECT_EQ(KG_LocString("ok").GetLength(), 2);
}
