/*
 * Drives fixed-size narrow and wide strings through assignment, appending, formatting and editing,
 * and checks both the resulting text and the number of failed checks. A buffer of S units holds at
 * most S - 1 characters, since the terminator needs one. In most tests a local ZavAssertCatcher
 * records failures and lets the code run on, so the cut text can be inspected. The death test
 * installs no catcher and expects the process to end, while the policy test swaps the handler
 * through a template argument and the catcher then sees nothing.
 */
#include "kc_staticstring.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
  const char* const locTooSmall = "0 && \"The static string buffer is too small\"";
  // Forty digits overrun a 32-unit buffer by nine, and since the digits count up, the last one
  // kept shows where the cut fell.
  const std::string locForty = "0123456789012345678901234567890123456789";
}

TEST(KC_StaticString, TooLongTextAssertsThenIsCut)
{
  struct
  {
    const char* myWhat;
    void (*myAction)(KC_StaticString<32>&);
  } const locCases[] = {
    {"assignment", [](KC_StaticString<32>& aString) { aString = locForty.c_str(); }},
    {"append", [](KC_StaticString<32>& aString) { aString = "0123456789"; aString += locForty.c_str() + 10; }},
    {"format", [](KC_StaticString<32>& aString) { aString.Format("%s", locForty.c_str()); }},
    {"set length", [](KC_StaticString<32>& aString) { aString = locForty.substr(0, 31).c_str(); aString.SetLength(40); }},
    {"buffer", [](KC_StaticString<32>& aString) { aString.Assign(locForty.c_str(), 40); }},
    {"replace", [](KC_StaticString<32>& aString) { aString = "0123456789012345678901234567890"; aString.Replace("9", "9999"); }},
  };
  // A fresh catcher and string per case keep the expected count at exactly one. The append case
  // joins 10 and 30 characters; the replace case would grow 31 characters to 40 by widening three
  // nines.
  for (const auto& locCase : locCases)
  {
    ZavAssertCatcher locCatcher;
    KC_StaticString<32> locString;
    locCase.myAction(locString);
    ASSERT_EQ(locCatcher.Count(), 1) << locCase.myWhat;
    EXPECT_EQ(locCatcher.Expressions()[0], locTooSmall) << locCase.myWhat;
    EXPECT_EQ(locString.GetLength(), 31) << locCase.myWhat;
  }
  ZavAssertCatcher locCatcher;
  KC_StaticString<32> locString;
  locString = locForty.c_str();
  EXPECT_EQ(std::string(locString), locForty.substr(0, 31));
  KC_StaticString<32> locReplaced("0123456789012345678901234567890");
  locReplaced.Replace("9", "9999");
  // The first two nines widen, giving 9 + 4 + 9 + 4 = 26 characters, and five more fit before the
  // limit of 31.
  EXPECT_EQ(std::string(locReplaced), "0123456789999012345678999901234");
}

TEST(KC_StaticString, FormattingConstructorCutsSilently)
{
  ZavAssertCatcher locCatcher;
  // Unlike Format, the formatting constructor cuts without reporting a failed check.
  KC_StaticString<32> locString("%s", locForty.c_str());
  EXPECT_EQ(std::string(locString), locForty.substr(0, 31));
  KC_StaticString<64> locNumber("mySlot%d.myPos", 5);
  EXPECT_STREQ(locNumber, "mySlot5.myPos");
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_StaticString, FittingTextAssertsNothing)
{
  ZavAssertCatcher locCatcher;
  KC_StaticString<32> locString("abc");
  locString = locString;
  EXPECT_STREQ(locString, "abc");
  // The source lies one character inside the destination, so the copy must cope with overlapping
  // ranges.
  locString = static_cast<const char*>(locString) + 1;
  EXPECT_STREQ(locString, "bc");
  locString = nullptr;
  EXPECT_STREQ(locString, "");
  locString = locForty.substr(0, 31).c_str();
  EXPECT_EQ(locString.GetLength(), 31);
  locString.Format("%d-%s", 7, "x");
  EXPECT_STREQ(locString, "7-x");
  locString += "yz";
  EXPECT_STREQ(locString, "7-xyz");
  locString.Append("123456", 3);
  EXPECT_STREQ(locString, "7-xyz123");
  KC_StaticString<256> locOther(locString);
  KC_StaticString<64> locSmaller;
  // Strings of different sizes mix: what has to fit is the text, 8 characters here, not the
  // 256-unit source buffer.
  locSmaller = locOther;
  EXPECT_TRUE(locSmaller == "7-xyz123");
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_StaticString, InsertKeepsTheTextWhenTheResultWouldNotFit)
{
  ZavAssertCatcher locCatcher;
  KC_StaticString<8> locString("abcde");
  locString.Insert(1, "XY");
  EXPECT_STREQ(locString, "aXYbcde");
  // The text already has 7 characters. An eighth would leave no unit for the terminator, so 8 < 8
  // fails and Insert drops the whole insertion instead of cutting like assignment.
  locString.Insert(0, "Q");
  EXPECT_STREQ(locString, "aXYbcde");
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aLength < S");
  KC_StaticString<16> locEnd("ab");
  // A negative index and one past the end both insert at the end.
  locEnd.Insert(-1, "cd");
  locEnd.Insert(99, "ef");
  EXPECT_STREQ(locEnd, "abcdef");
}

TEST(KC_StaticString, EditsInPlace)
{
  KC_StaticString<64> locString("  Units\\Tank.ZEK\t");
  locString.TrimLeft().TrimRight();
  EXPECT_STREQ(locString, "Units\\Tank.ZEK");
  EXPECT_EQ(locString.Replace('\\', '/'), 1);
  EXPECT_STREQ(locString.MakeLower(), "units/tank.zek");
  EXPECT_EQ(locString.ReverseFind('.'), 10);
  EXPECT_EQ(locString.Find("tank"), 6);
  EXPECT_EQ(locString.Replace("zek", "velm"), 1);
  EXPECT_STREQ(locString, "units/tank.velm");
  EXPECT_EQ(locString.Replace("none", "x"), 0);
}

TEST(KC_StaticLocString, WidensAndCuts)
{
  ZavAssertCatcher locCatcher;
  KC_StaticLocString<8> locString("ab\xE9");
  // The byte is widened as a signed char: 0xE9 is -23, which becomes 0xFFE9 and not 0x00E9.
  EXPECT_EQ(static_cast<const KC_LocChar*>(locString)[2], KC_LocChar(0xFFE9));
  EXPECT_EQ(locCatcher.Count(), 0);
  locString = "0123456789";
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], locTooSmall);
  EXPECT_TRUE(locString == u"0123456");
  KC_StaticLocString<32> locFormatted;
  locFormatted.Format(u"%s=%d", u"count", 3);
  EXPECT_TRUE(locFormatted == u"count=3");
}

// The wide form shares the room checks, copying, appending and formatting
// with the narrow one: the same cases must cut the same way.
TEST(KC_StaticLocString, TooLongTextAssertsThenIsCut)
{
  const std::u16string locWideForty(locForty.begin(), locForty.end());
  struct
  {
    const char* myWhat;
    // The text is a parameter because a lambda without captures, needed for a plain function
    // pointer, cannot use the local locWideForty.
    void (*myAction)(KC_StaticLocString<32>&, const std::u16string&);
  } const locCases[] = {
    {"assignment", [](KC_StaticLocString<32>& aString, const std::u16string& aText) { aString = aText.c_str(); }},
    {"append", [](KC_StaticLocString<32>& aString, const std::u16string& aText) { aString = u"0123456789"; aString += aText.c_str() + 10; }},
    {"format", [](KC_StaticLocString<32>& aString, const std::u16string& aText) { aString.Format(u"%s", aText.c_str()); }},
    {"set length", [](KC_StaticLocString<32>& aString, const std::u16string& aText) { aString = aText.substr(0, 31).c_str(); aString.SetLength(40); }},
  };
  for (const auto& locCase : locCases)
  {
    ZavAssertCatcher locCatcher;
    KC_StaticLocString<32> locString;
    locCase.myAction(locString, locWideForty);
    ASSERT_EQ(locCatcher.Count(), 1) << locCase.myWhat;
    EXPECT_EQ(locCatcher.Expressions()[0], locTooSmall) << locCase.myWhat;
    EXPECT_EQ(locString.GetLength(), 31) << locCase.myWhat;
    EXPECT_TRUE(locString == locWideForty.substr(0, 31).c_str()) << locCase.myWhat;
  }
}

TEST(KC_StaticString, AssigningAPartOfItselfMovesItDown)
{
  ZavAssertCatcher locCatcher;
  KC_StaticString<16> locNarrow("units/tank");
  locNarrow = locNarrow.GetString() + 6;
  EXPECT_STREQ(locNarrow, "tank");
  // The append overwrites the terminator of its own source first, so the length must be known
  // before copying; a copy that runs until it meets a zero would chase its own output.
  locNarrow += locNarrow.GetString();
  EXPECT_STREQ(locNarrow, "tanktank");
  KC_StaticLocString<16> locWide(u"units/tank");
  locWide = locWide.GetString() + 6;
  EXPECT_TRUE(locWide == u"tank");
  locWide += locWide.GetString();
  EXPECT_TRUE(locWide == u"tanktank");
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_StaticStringDeathTest, TooSmallEndsTheProgram)
{
  // The threadsafe style starts the test afresh in a child process, so the process that ends is
  // not the one running the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KC_StaticString<8> locString;
  EXPECT_DEATH(locString = "far too long", "The static string buffer is too small");
}

namespace
{
  struct CountingPolicy
  {
    static inline int ourCalls = 0;
    // Returning false lets the failing call carry on, which is why the text below is still cut to
    // 7 characters.
    static bool Fail(const char*, int, const char*, bool*)
    {
      ++ourCalls;
      return false;
    }
  };
}

TEST(KC_StaticString, FailedChecksGoToThePolicyHandler)
{
  ZavAssertCatcher locCatcher;
  KC_StaticString<8, CountingPolicy> locString;
  locString = "far too long";
  EXPECT_EQ(CountingPolicy::ourCalls, 1);
  EXPECT_STREQ(locString, "far too");
  EXPECT_EQ(locCatcher.Count(), 0);
}
