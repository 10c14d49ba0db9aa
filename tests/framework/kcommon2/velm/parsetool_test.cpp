/*
 * Checks the line reader under the Velm compiler, first its text helpers and then reading from a
 * file. A raw line is stripped of comments and surrounding blanks, lines left empty are skipped,
 * and the remainder can be cut into a first word and a rest. The line number counts only the lines
 * handed out, starting at 0, and the positions in the compiler's error messages follow the same
 * count.
 */
#include "parsetool.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(ParseTool, CleanLineKeepsCommentsInsideQuotes)
{
  struct
  {
    const char* myRaw;
    const char* myClean;
  } const locCases[] = {
    {"  \tNUMBER a 5  \t", "NUMBER a 5"},
    {"NUMBER a 5 // the count", "NUMBER a 5"},
    {"// only a comment", ""},
    {"TEXT u \"http://x.example/a\"", "TEXT u \"http://x.example/a\""},
    {"TEXT u \"http://x.example/a\" // note", "TEXT u \"http://x.example/a\""},
    {"TEXT u \"a\" \"b//c\"", "TEXT u \"a\" \"b//c\""},
    {"FILE f maps//x", "FILE f maps"},
    {"NUMBER a 5 // \"quoted\" comment", "NUMBER a 5"},
    {"\"//\"", "\"//\""},
    {"\x01\x02 x \x05", "x"},
  };
  // Two slashes start a comment only outside quotes, even in the middle of a word, as maps//x
  // shows. Control characters at the ends are trimmed like blanks.
  for (const auto& locCase : locCases)
  {
    KC_String locOut;
    ParseTool::CleanLine(locCase.myRaw, (int)strlen(locCase.myRaw), locOut);
    EXPECT_STREQ(locOut, locCase.myClean) << locCase.myRaw;
  }
}

TEST(ParseTool, SplitLineCutsAtTheFirstSpaceThenTab)
{
  struct
  {
    const char* myLine;
    const char* myFirst;
    const char* myRest;
  } const locCases[] = {
    {"NUMBER a 5", "NUMBER", "a 5"},
    {"a  b", "a", " b"},
    {"a\tb c", "a\tb", "c"},
    {"a\tb", "a", "b"},
    {"word", "word", ""},
    {"\"Hello World\"", "\"Hello World\"", ""},
    {"\"", "\"", ""},
    {"\"a b", "\"a", "b"},
    {"", "", ""},
  };
  // A tab separates only when the line has no space, so "a\tb c" is cut before the c. Exactly one
  // separator is removed, which leaves the second space of "a  b" in the rest. A text with both
  // its quotes stays whole, but one left open is cut like any other.
  for (const auto& locCase : locCases)
  {
    KC_String locFirst, locRest;
    ParseTool::SplitLine(locCase.myLine, locFirst, locRest);
    EXPECT_STREQ(locFirst, locCase.myFirst) << locCase.myLine;
    EXPECT_STREQ(locRest, locCase.myRest) << locCase.myLine;
    EXPECT_STREQ(ParseTool::GetFirstWord(locCase.myLine), locCase.myFirst);
    EXPECT_STREQ(ParseTool::GetRemainder(locCase.myLine), locCase.myRest);
  }
}

TEST(ParseTool, ReadsCleanedLinesAndCountsOnlyThose)
{
  ZavTempDir locDir;
  const std::string locText = "first\n\n   // comment\n  second  \nthird // x\n\n";
  // Both kinds of line ending must give the same lines and numbers.
  for (const std::string& locContent : {locText, velmtest::WithCrLf(locText)})
  {
    velmtest::WriteAll(locDir.File("lines.txt"), locContent);
    ParseTool locParser;
    ASSERT_TRUE(locParser.Open(locDir.File("lines.txt").c_str()));
    // Nothing has been read yet; the first line handed out becomes number 0.
    EXPECT_EQ(locParser.GetLineNumber(), -1);
    KC_String locLine;
    ASSERT_TRUE(locParser.ReadLine(locLine));
    EXPECT_STREQ(locLine, "first");
    EXPECT_EQ(locParser.GetLineNumber(), 0);
    ASSERT_TRUE(locParser.PeekLine(locLine));
    EXPECT_STREQ(locLine, "second");
    // Peeking leaves the number alone, and the next read returns the same line.
    EXPECT_EQ(locParser.GetLineNumber(), 0);
    ASSERT_TRUE(locParser.ReadLine(locLine));
    EXPECT_STREQ(locLine, "second");
    EXPECT_EQ(locParser.GetLineNumber(), 1);
    ASSERT_TRUE(locParser.ReadLine(locLine));
    EXPECT_STREQ(locLine, "third");
    EXPECT_EQ(locParser.GetLineNumber(), 2);
    EXPECT_FALSE(locParser.ReadLine(locLine));
    EXPECT_FALSE(locParser.PeekLine(locLine));
    EXPECT_TRUE(locParser.IsEOF());
  }
}

TEST(ParseTool, LongLinesAreNeverSplit)
{
  ZavTempDir locDir;
  const std::string locValue(20000, 'x');
  velmtest::WriteAll(locDir.File("long.txt"), "TEXT a " + locValue + "\r\nnext\r\n");
  ParseTool locParser;
  ASSERT_TRUE(locParser.Open(locDir.File("long.txt").c_str()));
  KC_String locLine;
  ASSERT_TRUE(locParser.ReadLine(locLine));
  // The 7 characters are the type, the name and their two spaces.
  EXPECT_EQ(locLine.GetLength(), 7 + 20000);
  ASSERT_TRUE(locParser.ReadLine(locLine));
  EXPECT_STREQ(locLine, "next");
}

TEST(ParseTool, OpenFailureIsLoggedAndClosedParserIsAtTheEnd)
{
  velmtest::DebugCapture locCapture;
  ParseTool locParser;
  EXPECT_TRUE(locParser.IsEOF());
  EXPECT_FALSE(locParser.Open("/nonexistent/folder/file.velm"));
  EXPECT_EQ(locCapture.CountErrors("ParseTool::Open(): Failed to open '/nonexistent/folder/file.velm'"), 1);
  // A failed open leaves no file name behind, and reading then fails instead of returning an old
  // line.
  EXPECT_STREQ(locParser.GetFileName(), "");
  KC_String locLine;
  EXPECT_FALSE(locParser.ReadLine(locLine));
}
