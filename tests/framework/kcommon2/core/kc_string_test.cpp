/*
 * Pins down the heap string's text results together with its buffer sizes, which callers can
 * observe through GetBufferSize. Empty strings share one block and report size 0; other strings
 * own a block that grows to exactly the length plus a terminator and is kept when the text
 * shrinks. Later tests cover sources that point into the string itself, conversion between narrow
 * and wide text, and indexing outside the block. Failed checks go to a ZavAssertCatcher, to a
 * policy class given as template argument, or, with neither, end the process.
 */
#include "kc_string.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <string>

typedef KC_Str<KC_LocChar, 0> LocString;

TEST(KC_String, EmptyStringsShareTheBlock)
{
  KC_String locNew;
  KC_String locNull(static_cast<const char*>(nullptr));
  KC_String locEmpty("");
  for (const KC_String* locString : {&locNew, &locNull, &locEmpty})
  {
    EXPECT_EQ(locString->GetBufferSize(), 0);
    EXPECT_STREQ(*locString, "");
    EXPECT_TRUE(locString->IsEmpty());
  }
  // Equal addresses, not just equal text, show that a default string and one built from "" use the
  // same block.
  EXPECT_EQ(static_cast<const char*>(locNew), static_cast<const char*>(locEmpty));
  LocString locWide;
  EXPECT_EQ(locWide.GetBufferSize(), 0);
  EXPECT_EQ(static_cast<const KC_LocChar*>(locWide)[0], 0);
}

TEST(KC_String, CapacityIsExactlyWhatWasAskedFor)
{
  KC_String locString;
  locString = "abc";
  EXPECT_EQ(locString.GetBufferSize(), 4);
  // A shorter text reuses the block of 4, but assigning "" further down gives the block up and
  // returns to the shared empty one.
  locString = "ab";
  EXPECT_EQ(locString.GetBufferSize(), 4);
  EXPECT_STREQ(locString, "ab");
  locString = "";
  EXPECT_EQ(locString.GetBufferSize(), 0);

  locString = "abc";
  locString += "d";
  EXPECT_STREQ(locString, "abcd");
  EXPECT_EQ(locString.GetBufferSize(), 5);
  // Appending nothing must not reallocate.
  locString += "";
  EXPECT_EQ(locString.GetBufferSize(), 5);
  locString += 'e';
  EXPECT_STREQ(locString, "abcde");
  EXPECT_EQ(locString.GetBufferSize(), 6);

  KC_String locFormatted;
  locFormatted.Format("%d", 12345);
  EXPECT_STREQ(locFormatted, "12345");
  EXPECT_EQ(locFormatted.GetBufferSize(), 6);

  // An empty string reserved with 0 gets a block of its own.
  KC_String locReserved;
  locReserved.ClearAndReserve(0);
  EXPECT_EQ(locReserved.GetBufferSize(), 1);
  EXPECT_TRUE(locReserved.IsEmpty());
  // SetLength makes room by itself: 3 characters plus the terminator need 4, more than the 1
  // reserved.
  locReserved.SetLength(3);
  EXPECT_EQ(locReserved.GetBufferSize(), 4);
  KC_String locResized("abcdef");
  // Resize shortens the text only; the block keeps its 6 + 1 units.
  locResized.Resize(3);
  EXPECT_STREQ(locResized, "abc");
  EXPECT_EQ(locResized.GetBufferSize(), 7);
}

TEST(KC_String, ConstructorsAndOperators)
{
  KC_String locCounted("abcdef", 3);
  EXPECT_STREQ(locCounted, "abc");
  EXPECT_EQ(locCounted.GetBufferSize(), 4);
  // A count of 0 or a null source ends in the shared empty block whatever the other argument is.
  EXPECT_EQ(KC_String("abc", 0).GetBufferSize(), 0);
  EXPECT_EQ(KC_String(static_cast<const char*>(nullptr), 5).GetBufferSize(), 0);
  EXPECT_STREQ(KC_String(3, 'x'), "xxx");

  KC_String locA("tank");
  KC_String locCopy(locA);
  // Copies do not share storage: each non-empty string has its own block.
  EXPECT_NE(static_cast<const char*>(locCopy), static_cast<const char*>(locA));
  EXPECT_TRUE(locCopy == locA);
  EXPECT_TRUE(locA == "tank");
  EXPECT_TRUE("tank" == locA);
  EXPECT_TRUE(locA != "Tank");
  EXPECT_STREQ(locA + "_01", "tank_01");
  EXPECT_STREQ(locA, "tank");
  locCopy = locCopy;
  EXPECT_STREQ(locCopy, "tank");
}

TEST(KC_String, AssignsAndAppendsItsOwnText)
{
  KC_String locString("abcdef");
  // The source is part of the block being assigned to, so that text has to be read before it is
  // overwritten or released.
  locString = static_cast<const char*>(locString) + 2;
  EXPECT_STREQ(locString, "cdef");
  locString += locString;
  EXPECT_STREQ(locString, "cdefcdef");
  // The count of 10 is only an upper limit: the text from index 6 is "ef", so two characters are
  // added. The block must grow for them while the source still points into the old one.
  locString.Append(static_cast<const char*>(locString) + 6, 10);
  EXPECT_STREQ(locString, "cdefcdefef");
  // The replacement text also lies inside the string. Each "ef" is replaced by itself, so the text
  // stays equal while three replacements are counted.
  EXPECT_EQ(locString.Replace("ef", locString.GetString() + 8), 3);
  EXPECT_STREQ(locString, "cdefcdefef");
}

TEST(KC_String, Pieces)
{
  const KC_String locText("abc");
  EXPECT_STREQ(locText.Left(0), "");
  EXPECT_STREQ(locText.Left(-2), "");
  EXPECT_STREQ(locText.Left(10), "abc");
  EXPECT_STREQ(locText.Right(2), "bc");
  EXPECT_STREQ(locText.Right(0), "");
  EXPECT_STREQ(locText.Right(-1), "");

  const KC_String locLong("abcdef");
  struct
  {
    int myStart;
    int myCount;
    // A count of -1 means the rest of the text, a count that is too large stops at the end, and a
    // start at or past the end gives an empty string.
    const char* myExpected;
  } const locMids[] = {{1, -1, "bcdef"}, {4, 10, "ef"}, {6, 2, ""}, {2, 0, ""}, {0, 3, "abc"}, {9, 1, ""}};
  for (const auto& locMid : locMids)
    EXPECT_STREQ(locLong.Mid(locMid.myStart, locMid.myCount), locMid.myExpected) << locMid.myStart << "," << locMid.myCount;

  // A negative start searches from the beginning, while a start at or past the terminator finds
  // nothing.
  EXPECT_EQ(locText.FindChar('c', -5), 2);
  EXPECT_EQ(locText.FindChar('a', 3), -1);
  EXPECT_EQ(locText.FindChar('a', 4), -1);
  EXPECT_EQ(KC_String("a/b/c").ReverseFind('/'), 3);
  EXPECT_EQ(locText.ReverseFind('z'), -1);
  EXPECT_EQ(KC_String("shaded_tree").Find("tree"), 7);
  // An empty search text is reported as not found, unlike in KC_StrFindNoCase, which returns the
  // start of the text.
  EXPECT_EQ(locText.Find(""), -1);

  KC_String locErase("abcdef");
  locErase.Erase(1, 2);
  EXPECT_STREQ(locErase, "adef");
}

TEST(KC_String, Replace)
{
  // Matches are taken from the left and do not overlap: "aaa" has one "aa" at index 0, and the
  // remaining "a" is too short for another. An empty search text matches nothing.
  struct
  {
    const char* myText;
    const char* mySearch;
    const char* myReplacement;
    int myCount;
    const char* myExpected;
  } const locCases[] = {
    {"aaaa", "aa", "b", 2, "bb"},
    {"aaa", "aa", "b", 1, "ba"},
    {"abc", "x", "y", 0, "abc"},
    {"abc", "", "y", 0, "abc"},
    {"a.b.c", ".", "::", 2, "a::b::c"},
    {"xx", "x", "", 2, ""},
  };
  for (const auto& locCase : locCases)
  {
    KC_String locString(locCase.myText);
    int locCapacity = locString.GetBufferSize();
    EXPECT_EQ(locString.Replace(locCase.mySearch, locCase.myReplacement), locCase.myCount) << locCase.myText;
    EXPECT_STREQ(locString, locCase.myExpected);
    if (locCase.myCount == 0)
    {
      EXPECT_EQ(locString.GetBufferSize(), locCapacity);
    }
  }
  KC_String locPath("a\\b\\c");
  EXPECT_EQ(locPath.Replace('\\', '/'), 2);
  EXPECT_STREQ(locPath, "a/b/c");
}

TEST(KC_String, TrimAndCase)
{
  KC_String locLeft("  x ");
  KC_String locRight("  x ");
  EXPECT_STREQ(locLeft.TrimLeft(), "x ");
  EXPECT_STREQ(locRight.TrimRight(), "  x");
  // Trimming drops more than blanks: the high byte 0xE9 and the control byte 0x01 go as well.
  KC_String locHigh("\xE9\tname\x01");
  EXPECT_STREQ(locHigh.TrimLeft().TrimRight(), "name");
  KC_String locBlanks(" \t ");
  EXPECT_STREQ(locBlanks.TrimLeft(), "");
  KC_String locEmpty;
  // In-place edits of an empty string must neither write to the shared block nor allocate one.
  locEmpty.TrimLeft().TrimRight().MakeLower();
  EXPECT_EQ(locEmpty.GetBufferSize(), 0);
  KC_String locMixed("Textures/Ground\xC9.DDS");
  // Narrow case mapping changes ASCII letters only, so the byte 0xC9 stays in both directions.
  EXPECT_STREQ(locMixed.MakeLower(), "textures/ground\xC9.dds");
  EXPECT_STREQ(locMixed.MakeUpper(), "TEXTURES/GROUND\xC9.DDS");

  KC_String locKept("abc");
  // MakeEmpty keeps the block of 4 for reuse, in contrast to assigning "".
  locKept.MakeEmpty();
  EXPECT_TRUE(locKept.IsEmpty());
  EXPECT_EQ(locKept.GetBufferSize(), 4);
}

TEST(KC_String, WideConversionsRoundTrip)
{
  LocString locWide("\xE9t\xE9");
  EXPECT_EQ(static_cast<const KC_LocChar*>(locWide)[0], KC_LocChar(0xFFE9));
  EXPECT_EQ(static_cast<const KC_LocChar*>(locWide)[1], u't');
  KC_String locBack(locWide);
  EXPECT_STREQ(locBack, "\xE9t\xE9");

  // Narrowing keeps the low byte of each unit, so 0x20AC becomes 0xAC. That also undoes the sign
  // extension above: 0xFFE9 returns to 0xE9.
  const KC_LocChar locUnits[] = {0x20AC, u'x', 0};
  KC_String locNarrowed(locUnits);
  EXPECT_EQ((unsigned char)locNarrowed[0], 0xACu);
  EXPECT_EQ(locNarrowed[1], 'x');

  LocString locBuilt(u"Zav");
  locBuilt += "rona";
  locBuilt += '!';
  EXPECT_TRUE(locBuilt == u"Zavrona!");
  EXPECT_EQ(locBuilt.Find(u"rona"), 3);
  LocString locFormatted;
  locFormatted.Format(u"%s %d %hs", u"unit", 7, "tank");
  EXPECT_TRUE(locFormatted == u"unit 7 tank");
  EXPECT_EQ(locFormatted.GetBufferSize(), 12);
  LocString locCase(u"\u00E9cole");
  EXPECT_TRUE(locCase.MakeUpper() == u"\u00C9COLE");
}

TEST(KC_String, BoundsCheckedAccessNeverLeavesTheBlock)
{
  ZavAssertCatcher locCatcher;
  KC_String locString("ab");
  EXPECT_EQ(locString[0], 'a');
  EXPECT_EQ(locString[size_t(1)], 'b');
  // Index 2 is the terminator, still inside the block of 3, so reading it is allowed.
  EXPECT_EQ(locString[2u], '\0');
  EXPECT_EQ(locCatcher.Count(), 0);

  // With a block of 3, index 3 is the first one outside. The catcher lets the operator return, so
  // it must hand out a reference to somewhere other than the text, which the unchanged "ab"
  // confirms.
  locString[3] = 'x';
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "(anIndex == 0 || anIndex < GetBufferSize()) && \"String boundscheck\"");
  locString[-1] = 'y';
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[1], "anIndex >= 0 && \"String boundscheck\"");
  EXPECT_STREQ(locString, "ab");

  // The shared empty block reads as 0 at index 0 and is never written.
  KC_String locEmpty;
  EXPECT_EQ(locEmpty[0], '\0');
  // Index 0 passes the bounds check even at buffer size 0, so this write has to be diverted;
  // otherwise each empty string in the process would read "z".
  locEmpty[0] = 'z';
  EXPECT_STREQ(locEmpty, "");
  EXPECT_STREQ(KC_String(), "");

  KC_String locNegative("abc");
  locNegative.SetLength(-1);
  // Two failures were counted before, so SetLength(-1) must add at least one; the exact number is
  // left open.
  EXPECT_GE(locCatcher.Count(), 3);
  EXPECT_STREQ(locNegative, "abc");
}

TEST(KC_StringDeathTest, BoundsCheckEndsTheProgram)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KC_String locString("ab");
  EXPECT_DEATH(locString[7] = 'x', "String boundscheck");
}

namespace
{
  // Stands for the commander AI's handler in its own copies of the templates.
  struct CountingPolicy
  {
    static inline int ourCalls = 0;
    static inline std::string ourLast;
    static bool Fail(const char*, int, const char* anExpression, bool*)
    {
      ++ourCalls;
      // The expression is copied into a std::string, so the test does not depend on the lifetime
      // of the pointer it was given.
      ourLast = anExpression;
      return false;
    }
  };
}

TEST(KC_String, FailedChecksGoToThePolicyHandler)
{
  ZavAssertCatcher locCatcher;
  KC_Str<char, 0, CountingPolicy> locString("ab");
  locString[9] = 'x';
  EXPECT_EQ(CountingPolicy::ourCalls, 1);
  EXPECT_EQ(CountingPolicy::ourLast, "(anIndex == 0 || anIndex < GetBufferSize()) && \"String boundscheck\"");
  EXPECT_EQ(locCatcher.Count(), 0);
}
