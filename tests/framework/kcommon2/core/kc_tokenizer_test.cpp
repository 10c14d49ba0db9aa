// The tokenizer.
#include "kc_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KcTokenizer, TokensOfDelimitedTexts)
{
  const struct
  {
    const char* myText;
    const char* myDelimiters;
    std::vector<std::string> myTokens;
  } locCases[] = {
    {",,a,,b,", ",", {"a", "b"}},
    {"", ",", {}},
    {"one two\tthree", " \t", {"one", "two", "three"}},
    {"nodelimiters", ",", {"nodelimiters"}},
    {";;;", ";", {}},
    {"key=value;x=1", "=;", {"key", "value", "x", "1"}},
  };
  for (const auto& c : locCases)
  {
    KC_Tokenizer t(c.myText, c.myDelimiters);
    // Stops the test on a wrong count, since the loop indexes myTokens up to it.
    ASSERT_EQ(t.Count(), (int)c.myTokens.size()) << c.myText;
    for (int i = 0; i < t.Count(); ++i)
      EXPECT_STREQ(t[i], c.myTokens[i].c_str());
    // Indices on either side of the tokens give an empty string, not a null pointer.
    EXPECT_STREQ(t[t.Count()], "");
    EXPECT_STREQ(t[-1], "");
  }
  KC_Tokenizer t("a b", " ");
  // Set replaces the earlier text and delimiters: two tokens become three.
  t.Set("x|y|z", "|");
  ASSERT_EQ(t.Count(), 3);
  EXPECT_STREQ(t[2], "z");
}

TEST(KcTokenizer, FindChar)
{
  const char* locText = "abcabc";
  EXPECT_EQ(KC_FindChar(locText, 'c'), locText + 2);
  EXPECT_EQ(KC_FindChar(locText, 'z'), nullptr);
  // The terminating zero counts as not found, unlike with strchr.
  EXPECT_EQ(KC_FindChar(locText, 0), nullptr);
  EXPECT_EQ(KC_FindChar(nullptr, 'a'), nullptr);
}
