/*
 * Checks the conversions between bytes and UTF-16 against a small table, against Python's codec
 * and against the error codes. The two helpers follow the usual two-call pattern, asking for a
 * length with no buffer and then converting into a string of exactly that length. The table test
 * runs each text through both helpers in both code pages, so an error in one direction shows up
 * against a fixed expected value rather than against the other direction. The last test calls the
 * functions directly, because it needs wrong lengths and short buffers that the helpers never
 * pass.
 */
#include "os_codepage.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // Returns the marker text on failure, so a failed conversion shows up as a plain mismatch in the
  // caller's comparison. Empty input ends there too, since a length of 0 is refused.
  std::u16string ToWide(int aCodePage, const std::string& aText, OS_CodePageError* anError = nullptr)
  {
    const int locUnits = OS_MultiByteToWide(aCodePage, aText.data(), (int)aText.size(), nullptr, 0, anError);
    if (locUnits <= 0)
      return u"<failed>";
    std::u16string locOut((size_t)locUnits, u'\0');
    EXPECT_EQ(OS_MultiByteToWide(aCodePage, aText.data(), (int)aText.size(), locOut.data(), locUnits, anError),
              locUnits);
    return locOut;
  }

  // Mirror of ToWide. The length depends on the page: the single unit U+20AC measures 3 bytes in
  // UTF-8 and 1 in the ANSI page.
  std::string ToBytes(int aCodePage, const std::u16string& aText, OS_CodePageError* anError = nullptr)
  {
    const int locBytes = OS_WideToMultiByte(aCodePage, aText.data(), (int)aText.size(), nullptr, 0, anError);
    if (locBytes <= 0)
      return "<failed>";
    std::string locOut((size_t)locBytes, '\0');
    EXPECT_EQ(OS_WideToMultiByte(aCodePage, aText.data(), (int)aText.size(), locOut.data(), locBytes, anError),
              locBytes);
    return locOut;
  }
}

TEST(OS_CodePage, AnsiToUtf16ToUtf8)
{
  // A hex escape takes in all the hex digits that follow it, so these literals work only because
  // the letters after the escapes (t, q) are not hex digits. Text starting with a to f would need
  // a split literal.
  struct
  {
    std::string myAnsi;
    std::u16string myWide;
    std::string myUtf8;
  } const locCases[] = {
    {"plain", u"plain", "plain"},
    {"\x80", u"\u20AC", "\xE2\x82\xAC"},
    {"\xE9t\xE9", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
    {"\x9F\xFF", u"\u0178\u00FF", "\xC5\xB8\xC3\xBF"},
    {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    {"\x93quoted\x94", u"\u201Cquoted\u201D", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
  };
  for (const auto& locCase : locCases)
  {
    EXPECT_EQ(ToWide(OS_CODEPAGE_ANSI, locCase.myAnsi), locCase.myWide);
    EXPECT_EQ(ToBytes(OS_CODEPAGE_UTF8, locCase.myWide), locCase.myUtf8);
    EXPECT_EQ(ToWide(OS_CODEPAGE_UTF8, locCase.myUtf8), locCase.myWide);
    EXPECT_EQ(ToBytes(OS_CODEPAGE_ANSI, locCase.myWide), locCase.myAnsi);
  }
}

TEST(OS_CodePage, EveryAnsiByteAgreesWithPython)
{
  // Python's own table of the code page; its five undefined bytes are the
  // control characters of the same number, as the system maps them.
  FILE* locPipe = popen("/usr/bin/python3 -c \"import sys; sys.stdout.buffer.write(bytes(range(1, 256)).decode('cp1252', "
                        "'surrogateescape').encode('utf-16-le', 'surrogatepass'))\"",
                        "r");
  ASSERT_TRUE(locPipe);
  std::u16string locPython;
  char16_t locUnit;
  // The pipe carries little-endian units that are read straight into memory, so this relies on a
  // little-endian host. An undefined byte such as 0x81 arrives as 0xDC81 and becomes 0x81 again
  // here.
  while (fread(&locUnit, 2, 1, locPipe) == 1)
    locPython += locUnit >= 0xDC80 && locUnit <= 0xDCFF ? (char16_t)(locUnit - 0xDC00) : locUnit;
  // A Python that failed would leave a short or empty text, so its exit status is checked before
  // the comparison.
  ASSERT_EQ(pclose(locPipe), 0);
  std::string locAll;
  for (int i = 1; i < 256; ++i)
    locAll += (char)i;
  EXPECT_EQ(ToWide(OS_CODEPAGE_ANSI, locAll), locPython);
}

TEST(OS_CodePage, TerminatorLengthsAndErrors)
{
  char16_t locOut[8];
  OS_CodePageError locError = OS_CODEPAGE_OK;
  // A length of -1 means zero-terminated and counts the terminator, so two letters give 3.
  EXPECT_EQ(OS_MultiByteToWide(OS_CODEPAGE_ANSI, "ab", -1, nullptr, 0, &locError), 3);
  EXPECT_EQ(OS_MultiByteToWide(OS_CODEPAGE_ANSI, "ab", -1, locOut, 8, &locError), 3);
  EXPECT_EQ(locOut[2], 0);
  EXPECT_EQ(OS_MultiByteToWide(OS_CODEPAGE_ANSI, "", 0, locOut, 8, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_INVALID_PARAMETER);
  EXPECT_EQ(OS_MultiByteToWide(1234, "a", 1, locOut, 8, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_INVALID_PARAMETER);
  // A short buffer gives 0, not the number of units that fitted.
  EXPECT_EQ(OS_MultiByteToWide(OS_CODEPAGE_ANSI, "abcdef", 6, locOut, 3, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_INSUFFICIENT_BUFFER);
  // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte.
  EXPECT_EQ(OS_MultiByteToWide(OS_CODEPAGE_UTF8, "\xC3\x28", 2, locOut, 8, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_NO_UNICODE_TRANSLATION);
  char locBytes[4];
  EXPECT_EQ(OS_WideToMultiByte(OS_CODEPAGE_UTF8, u"\u20AC", 1, locBytes, 2, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_INSUFFICIENT_BUFFER);
  EXPECT_EQ(OS_WideToMultiByte(OS_CODEPAGE_UTF8, u"\xD800", 1, locBytes, 4, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_NO_UNICODE_TRANSLATION);
  // A character the page lacks is an error here, not a replaced character.
  EXPECT_EQ(OS_WideToMultiByte(OS_CODEPAGE_ANSI, u"\u4E00", 1, locBytes, 4, &locError), 0);
  EXPECT_EQ(locError, OS_CODEPAGE_NO_UNICODE_TRANSLATION);
  EXPECT_STREQ(OS_CodePageErrorName(OS_CODEPAGE_INVALID_PARAMETER), "ERROR_INVALID_PARAMETER");
  EXPECT_STREQ(OS_CodePageErrorName(OS_CODEPAGE_INSUFFICIENT_BUFFER), "ERROR_INSUFFICIENT_BUFFER");
  EXPECT_STREQ(OS_CodePageErrorName(OS_CODEPAGE_INVALID_FLAGS), "ERROR_INVALID_FLAGS");
  EXPECT_STREQ(OS_CodePageErrorName(OS_CODEPAGE_NO_UNICODE_TRANSLATION), "ERROR_NO_UNICODE_TRANSLATION");
  EXPECT_STREQ(OS_CodePageErrorName(OS_CODEPAGE_OK), "Unknown error");
}
