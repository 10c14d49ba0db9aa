/*
 * Checks hashing, searching, comparing, tokenizing and number conversion against fixed values, or
 * against the C library where that serves as the reference. The hash tests hold results that must
 * stay bit for bit the same, including sums that wrap and bytes taken as signed. The number tests
 * repeat their work with the process rounding toward zero and under a German locale, since neither
 * may change the text or the value read. RoundingScope and the closing lines of the locale test
 * put that process-wide state back for the tests that follow. One test reads the source tree
 * itself and looks for banned compare functions.
 */
#include "kc_stringutils.h"

#include "kc_numbertext.h"
#include "kc_string.h"
#include "zav_testutil.h"

#include <cctype>
#include <cfenv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
  struct NameHashCase
  {
    std::string myName;
    uint32_t myExpected;
  };
}

// Expected values made with Python 3: zlib.adler32(name) for each name (the
// UTF-8 and Latin-1 names as the encoded bytes shown).
TEST(KC_Adler32Hash, AgreesWithZlibOverNames)
{
  // Starts at byte 1 because the hash takes a zero-terminated text and would stop at a 0.
  std::string locAllBytes;
  for (int i = 1; i < 256; ++i)
    locAllBytes += char(i);
  // For "abc" the low sum runs 1, 98, 196, 295 and the high sum adds these up to 98, 294, 589,
  // which gives 0x024D0127. The UTF-8 literal is split after \x96 because the following "de" would
  // otherwise be read as more hex digits.
  const NameHashCase locCases[] = {
    {"", 0x00000001u},
    {"a", 0x00620062u},
    {"abc", 0x024D0127u},
    {"myPosition", 0x172C043Cu},
    {"SYCO_UnitType", 0x202204E0u},
    {"Zavrona map editor", 0x412606E7u},
    {"\xC3\x85" "sa_\xC3\x96" "deg\xC3\xA5" "rd", 0x37A90743u}, // "Åsa_Ödegård" in UTF-8
    {"\xC6r\xF8_caf\xE9", 0x156504A3u},                 // "Ærø_café" in Latin-1
    {locAllBytes, 0xADF57F81u},                          // bytes 1 to 255
    {std::string(255, 'x'), 0xC8747789u},
  };
  for (const NameHashCase& locCase : locCases)
    EXPECT_EQ(KC_Adler32Hash(locCase.myName.c_str()), locCase.myExpected) << "name of " << locCase.myName.size() << " bytes";
  EXPECT_EQ(KC_Adler32Hash(nullptr), 1u);
}

// Expected values made with Python 3: zlib.adler32(b"\xff" * n) and the same
// sums kept in 32 bits and reduced once at the end.
TEST(KC_Adler32Hash, SumsWrapPast5803Bytes)
{
  // With n bytes of 255 the high sum is n + 255 * n * (n + 1) / 2. For 5803 that is 4294283833,
  // just below 2^32; for 5804 it is 4295763854, which wraps to 796558 and leaves 0x2842 after the
  // remainder by 65521, where zlib has 0x2923.
  struct
  {
    int myLength;
    uint32_t myZlib;
    uint32_t myWrapped;
  } const locCases[] = {
    {5803, 0x927595A0u, 0x927595A0u},
    {5804, 0x2923969Fu, 0x2842969Fu},
    {6000, 0xA49759EAu, 0xA3B659EAu},
  };
  for (const auto& locCase : locCases)
  {
    std::string locText(size_t(locCase.myLength), '\xFF');
    EXPECT_EQ(KC_Adler32Hash(locText.c_str()), locCase.myWrapped) << locCase.myLength;
    // Beyond the limit the result must differ from zlib's, so a reduction inside the loop would
    // fail here although it agrees with zlib.
    if (locCase.myLength > 5803)
    {
      EXPECT_NE(KC_Adler32Hash(locText.c_str()), locCase.myZlib) << locCase.myLength;
    }
    else
    {
      EXPECT_EQ(KC_Adler32Hash(locText.c_str()), locCase.myZlib) << locCase.myLength;
    }
  }
}

TEST(KC_Adler32Hash, WideFeedsLowThenHighByte)
{
  // Python 3: zlib.adler32("Zé€".encode("utf-16-le")).
  EXPECT_EQ(KC_Adler32HashWide(u"Z\u00E9\u20AC"), 0x073E0210u);
  // Without units the start value 1 remains, as with the narrow hash.
  EXPECT_EQ(KC_Adler32HashWide(u""), 1u);
  // ASCII text hashes as its bytes interleaved with zeros, not as the bytes.
  EXPECT_NE(KC_Adler32HashWide(u"abc"), KC_Adler32Hash("abc"));
}

// Expected values from a Python 3 transcription of the published
// SuperFastHash, started from the seed instead of the length.
TEST(KC_SuperFastHash, MatchesTheReferenceOverEveryTailLength)
{
  // The lengths leave 1, 2, 3 and 0 bytes after the last full group of four, and 5 and 13 add a
  // tail behind full groups. The seeds 0 and 12345 on the same name show that the seed takes part
  // in the result.
  struct
  {
    const char* myData;
    int myLength;
    uint32_t mySeed;
    uint32_t myExpected;
  } const locCases[] = {
    {"a", 1, 0, 0x93642E87u},
    {"\xE9", 1, 0, 0x67E364A1u}, // a lone tail byte is taken signed
    {"ab", 2, 0, 0x5B8C0EC3u},
    {"abc", 3, 0, 0xE5186B3Au},
    {"ab\xE9", 3, 0, 0x125794E5u},
    {"abcd", 4, 0, 0x3AB452D8u},
    {"abcde", 5, 7, 0x60D93DF5u},
    {"SYCO_UnitType", 13, 0, 0xBA8F707Fu},
    {"SYCO_UnitType", 13, 12345, 0x9C7B31FFu},
    {"\x12\x34\x56\x78", 4, 0, 0xAB6C1850u},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(KC_SuperFastHash(locCase.myData, locCase.myLength, locCase.mySeed), locCase.myExpected) << locCase.myData;
  // KC_HashString finds the length itself and must agree with the call above that passes 13.
  EXPECT_EQ(KC_HashString("SYCO_UnitType", 12345), 0x9C7B31FFu);
  EXPECT_EQ(KC_HashBuffer("abcd", 4, 0), 0x3AB452D8u);
}

TEST(KC_SuperFastHash, EmptyOrNullIsZeroWhateverTheSeed)
{
  // The seed does not come through when there is nothing to hash: the result is 0, not 99.
  EXPECT_EQ(KC_SuperFastHash("abc", 0, 99), 0u);
  EXPECT_EQ(KC_SuperFastHash("abc", -4, 99), 0u);
  EXPECT_EQ(KC_SuperFastHash(nullptr, 3, 99), 0u);
  EXPECT_EQ(KC_HashString("", 5), 0u);
  EXPECT_EQ(KC_HashString(nullptr, 5), 0u);
}

// Expected values from a Python 3 transcription of the step.
TEST(KC_LcgHash, StepsOverSignedBytes)
{
  EXPECT_EQ(KC_LcgHash("abc", 3, 0), 0xD61E9369u);
  // The literal is split because the "a" would otherwise become a third hex digit of \x80.
  EXPECT_EQ(KC_LcgHash("\xFF\x80" "a", 3, 5), 0xEF0D9ED4u);
  EXPECT_EQ(KC_ByteHash("abc", 3, 0), 0xD61E9369u);
  // One step xors the character into the hash, multiplies and adds, all modulo 2^32.
  EXPECT_EQ(KC_LcgHashStep(0, 'a'), (0u ^ 'a') * 214013u + 2531011u);
  // Two words: even bytes into word 0 from seed 1, odd bytes into word 1 from seed 2.
  EXPECT_EQ(KC_LcgHash64("abcde", 5, 1, 2), (uint64_t(0xDD44216Eu) << 32) | 0x40E1E511u);
  // Filled with 9 to show that the function sets the words itself; with a null pointer for the
  // initial values each word starts from 0. Byte i goes to word i % 3, so "abcdef" splits into
  // "ad", "be" and "cf".
  uint32_t locWords[3] = {9, 9, 9};
  KC_LcgHashWordsInit("abcdef", 6, 3, locWords, nullptr);
  EXPECT_EQ(locWords[0], KC_LcgHash("ad", 2, 0));
  EXPECT_EQ(locWords[1], KC_LcgHash("be", 2, 0));
  EXPECT_EQ(locWords[2], KC_LcgHash("cf", 2, 0));
  const uint32_t locInitial[2] = {1, 2};
  uint32_t locPair[2];
  // With two words and the same start values this is the 64-bit hash, word 0 being the low half.
  KC_LcgHashWordsInit("abcde", 5, 2, locPair, locInitial);
  EXPECT_EQ((uint64_t(locPair[1]) << 32) | locPair[0], KC_LcgHash64("abcde", 5, 1, 2));
}

TEST(KC_WildcardMatch, Cases)
{
  struct
  {
    const char* myText;
    const char* myPattern;
    bool myMatch;
  } const locCases[] = {
    {"", "*", true},
    {"a", "a*", true},
    {"ac", "a?c", false},
    {"abc", "a?c", true},
    {"abc", "ab*d", false},
    {"abcd", "ab*d", true},
    {"textures/ground.dds", "TEXTURES/*.DDS", true},
    {"textures/ground.tga", "*.dds", false},
    {"abc", "abc", true},
    {"abc", "ab", false},
    {"ab", "abc", false},
    {"", "", true},
    {"", "?", false},
    {"aXbXc", "*x*x*", true},
    {"map_01_final", "map_??_*", true},
    {"map_1_final", "map_??_*", false},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(KC_WildcardMatch(locCase.myText, locCase.myPattern), locCase.myMatch)
      << locCase.myText << " / " << locCase.myPattern;
}

TEST(KC_StringSearch, FindsAndCompares)
{
  const char* locText = "Textures/Ground.DDS";
  // The no-case search returns a pointer into the text, here behind the 9 characters of
  // "Textures/", while KC_StrFind returns an index or -1.
  EXPECT_EQ(KC_StrFindNoCase(locText, "ground"), locText + 9);
  EXPECT_EQ(KC_StrFindNoCase(locText, "sand"), nullptr);
  EXPECT_EQ(KC_StrFindNoCase(locText, ""), locText);
  EXPECT_EQ(KC_StrFindNoCase(locText, nullptr), locText);
  EXPECT_EQ(KC_StrFindNoCase(static_cast<const char*>(nullptr), "a"), nullptr);
  EXPECT_EQ(KC_StrFind(locText, "Ground"), 9);
  EXPECT_EQ(KC_StrFind(locText, "ground"), -1);

  EXPECT_TRUE(KC_EndsWithNoCase("UNIT_TANK.ZEK", ".zek"));
  EXPECT_FALSE(KC_EndsWith("UNIT_TANK.ZEK", ".zek"));
  EXPECT_TRUE(KC_EndsWith("unit.zek", ".zek"));
  // The two suffix tests disagree about an empty suffix: KC_EndsWith says false, KC_StrEndsWith
  // says true. One cannot replace the other without checking the callers.
  EXPECT_FALSE(KC_EndsWith("unit.zek", ""));
  EXPECT_FALSE(KC_EndsWith(nullptr, ".zek"));
  EXPECT_FALSE(KC_EndsWith(".zek", "x.zek"));
  EXPECT_TRUE(KC_StrEndsWith("unit.zek", ""));
  EXPECT_FALSE(KC_StrEndsWith("zek", "x.zek"));
  EXPECT_FALSE(KC_StartsWith("ab", "abc"));
  EXPECT_TRUE(KC_StartsWith("abc", "ab"));
  EXPECT_TRUE(KC_StartsWith("abc", ""));

  EXPECT_EQ(KC_Strlen(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(KC_Strlen(u"wide"), 4);
  EXPECT_EQ(KC_Strlen(L"wide"), 4);
  EXPECT_TRUE(KC_CharInSet(" ,;", ';'));
  EXPECT_FALSE(KC_CharInSet(" ,;", 'a'));
  EXPECT_EQ(KC_StrCmpNoCase("Ground", "gROUND"), 0);
  EXPECT_LT(KC_StrCmpNoCase("a", "B"), 0);
  // Lower-cased like the C library's compare: '_' sorts before the letters.
  EXPECT_LT(KC_StrCmpNoCase("_x", "Ax"), 0);
  EXPECT_EQ(KC_StrnCmpNoCase("HTTP://a", "http://b", 7), 0);
}

TEST(KC_StringSearch, SystemCodeComparesWithoutCaseThroughTheCore)
{
  // The system's own code (all but the platform layer) takes the core's
  // no-case compares, not the C library's, nor the system header that
  // declares them.
  const std::string locRoot = (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../..").lexically_normal().string();
  const std::vector<std::string> locBanned = {"<strings.h>", "strcasecmp(", "strncasecmp(", "_stricmp(",
                                              "_strnicmp("};
  std::vector<std::string> locFound;
  // The tests folder is not in this list, so the banned words spelled out above do not match
  // themselves. The iterator throws when one of these folders does not exist, so renaming one
  // means changing the list.
  for (const char* locTree : {"framework", "zav", "editors", "bench"})
  {
    for (const auto& locEntry : std::filesystem::recursive_directory_iterator(locRoot + "/" + locTree))
    {
      const std::string locExtension = locEntry.path().extension().string();
      if (!locEntry.is_regular_file() || (locExtension != ".cpp" && locExtension != ".h"))
        continue;
      const std::string locText = ZavReadFile(locEntry.path().string());
      for (const std::string& locWord : locBanned)
      {
        // Resumes one character after each hit, so a file is listed once for every use of a word.
        for (size_t locAt = locText.find(locWord); locAt != std::string::npos; locAt = locText.find(locWord, locAt + 1))
        {
          // "KC_strcasecmp(" or "mystrcasecmp(" are other functions.
          const char locBefore = locAt > 0 ? locText[locAt - 1] : ' ';
          // The include text needs no check of the character before it. The cast keeps bytes above
          // 127 in UTF-8 sources from reaching isalnum as negative values, which it does not
          // allow.
          if (locWord[0] == '<' || !(isalnum((unsigned char)locBefore) || locBefore == '_'))
            locFound.push_back(std::filesystem::relative(locEntry.path(), locRoot).string() + ": " + locWord);
        }
      }
    }
  }
  EXPECT_TRUE(locFound.empty()) << ::testing::PrintToString(locFound);
}

TEST(KC_StrCmpW, ComparesUnsignedUnits)
{
  // As a signed 16-bit number 0xFF00 would be negative and sort before 'A'; compared unsigned it
  // sorts after.
  const KC_LocChar locHigh[] = {0xFF00, 0};
  EXPECT_EQ(KC_StrCmpW(locHigh, u"A"), 1);
  EXPECT_EQ(KC_StrCmpW(u"A", locHigh), -1);
  EXPECT_EQ(KC_StrCmpW(u"ab", u"abc"), -1);
  EXPECT_EQ(KC_StrCmpW(u"abc", u"ab"), 1);
  EXPECT_EQ(KC_StrCmpW(u"abc", u"abc"), 0);
}

TEST(KC_StrDuplicate, OwnsACopy)
{
  char* locTarget = new char[3]{'x', 'y', 0};
  const char* locSource = "abc";
  // The returned size counts the terminator: 3 + 1.
  EXPECT_EQ(KC_StrDuplicate(&locTarget, &locSource), 4u);
  EXPECT_STREQ(locTarget, "abc");
  EXPECT_NE(locTarget, locSource);
  const char* locNull = nullptr;
  // A null source gives size 0 and sets the target to null, so the test is left with no copy to
  // delete.
  EXPECT_EQ(KC_StrDuplicate(&locTarget, &locNull), 0u);
  EXPECT_EQ(locTarget, nullptr);
}

TEST(KC_StrToUpperWide, MapsUnicodeInPlace)
{
  KC_LocChar locText[] = {u'a', 0x00E9, 0x03B1, 0x0436, u'1', u'z', 0};
  // The count of 5 ends at the '1', so the 'z' behind it must stay lower case although the text
  // goes on.
  KC_StrToUpperWide(locText, 5);
  const KC_LocChar locUpper[] = {u'A', 0x00C9, 0x0391, 0x0416, u'1', u'z', 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(locText[i], locUpper[i]) << i;
  KC_StrToLowerWide(locText, 6);
  const KC_LocChar locLower[] = {u'a', 0x00E9, 0x03B1, 0x0436, u'1', u'z', 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(locText[i], locLower[i]) << i;
}

TEST(KC_Tokenize, WalksTokensAndLeavesTheCursorOnTheDelimiter)
{
  // The cursor walks through this array. The first call skips the blanks and stops on the ',',
  // which is left in place; the second call skips that ',' before it reads "two". At the end of
  // the text each further call gives an empty token.
  char locLine[] = "  one,two";
  char* locCursor = locLine;
  KC_String locToken = KC_Tokenize(&locCursor, " ,");
  EXPECT_STREQ(locToken, "one");
  EXPECT_EQ(*locCursor, ',');
  locToken = KC_Tokenize(&locCursor, " ,");
  EXPECT_STREQ(locToken, "two");
  EXPECT_EQ(*locCursor, '\0');
  locToken = KC_Tokenize(&locCursor, " ,");
  EXPECT_STREQ(locToken, "");
  EXPECT_EQ(locToken.GetBufferSize(), 0);
}

namespace
{
  struct RoundingScope
  {
    // The initializer saves the current mode before the body changes it, and the destructor
    // restores it even when a failed ASSERT returns early from the test.
    explicit RoundingScope(int aMode) : myOld(fegetround()) { fesetround(aMode); }
    ~RoundingScope() { fesetround(myOld); }
    int myOld;
  };
}

TEST(KC_FloatToString, FormatsAndTrims)
{
  // Trimming removes trailing zeros but leaves one digit after the point, so 100.000000 becomes
  // "100.0". 123456.789f is stored as 123456.7890625, a tie at six decimals that goes to the even
  // digit 2.
  struct
  {
    float myValue;
    bool myTrim;
    const char* myExpected;
  } const locCases[] = {
    {100.0f, true, "100.0"},
    {0.25f, true, "0.25"},
    {1.5f, true, "1.5"},
    {2.0f, true, "2.0"},
    {0.0f, true, "0.0"},
    {-3.125f, true, "-3.125"},
    {1.5f, false, "1.500000"},
    {0.7f, false, "0.700000"},
    {-0.0f, false, "-0.000000"},
    {123456.789f, false, "123456.789062"},
    {3.4e38f, true, "339999995214436424907732413799364296704.0"},
  };
  // The largest case needs 39 digits, the point and six decimals before trimming, 46 characters
  // that fit with the terminator.
  char locBuffer[64];
  // The editor runs with rounding by truncation; the text is the same.
  for (int locMode : {FE_TONEAREST, FE_TOWARDZERO})
  {
    RoundingScope locScope(locMode);
    for (const auto& locCase : locCases)
      EXPECT_STREQ(KC_FloatToString(locBuffer, locCase.myValue, locCase.myTrim), locCase.myExpected)
        << "mode " << locMode;
  }
}

// The C library's "%f" of the same value, in the C locale rounding to
// nearest, is the reference for the text.
TEST(KC_FloatToString, AgreesWithPrintfOverManyValues)
{
  // A fixed start value gives the same 20000 numbers on each run, so a failure can be reproduced
  // from the printed bits.
  uint32_t locState = 12345;
  char locOurs[64];
  char locReference[64];
  for (int i = 0; i < 20000; ++i)
  {
    locState = locState * 1664525u + 1013904223u;
    // The mask keeps sign and mantissa and replaces the exponent field by 96 to 153, that is 2^-31
    // up to just below 2^27, so infinities and NaN do not occur.
    uint32_t locBits = locState;
    // Keep the exponent within printable magnitudes of up to 1e12.
    locBits = (locBits & 0x807FFFFFu) | ((0x60u + (locBits >> 24) % 0x3Au) << 23);
    float locValue;
    memcpy(&locValue, &locBits, sizeof(locValue));
    snprintf(locReference, sizeof(locReference), "%f", double(locValue));
    ASSERT_STREQ(KC_FloatToString(locOurs, locValue, false), locReference) << std::hex << locBits;
  }
}

TEST(KC_FloatToString, FormatsWithADecimalPointUnderTruncation)
{
  RoundingScope locScope(FE_TOWARDZERO);
  char locBuffer[64];
  // 0.7 is stored slightly below 0.7, and 2.675 slightly below 2.675. Cutting the digits as the
  // process mode asks would print 0.69 and 2.67499, so the formatter has to round to nearest by
  // itself.
  KC_SFormat(locBuffer, sizeof(locBuffer), "%.2f|%f|%g", 0.7, 0.7f * 1.0, 2.675);
  EXPECT_STREQ(locBuffer, "0.70|0.700000|2.675");
  EXPECT_FLOAT_EQ(float(KC_AtoF("0.7")), 0.7f);
}

// Every form the data files write, and the forms next to them that must go
// the library's way, read to the same bits as strtod rounding to nearest,
// also while the process truncates; and so are many random decimals.
TEST(KC_AtoF, ReadsTheBitsOfTheLibrarysConversionInEitherRounding)
{
  // 9007199254740992 is 2^53, and the number after it has no exact double, so that pair probes the
  // limit where collecting the digits in a double stops being exact.
  std::vector<std::string> locTexts = {
    "0", "-0", "+0", "0.0", "-0.0", "1", "-1", "12.5", "0.1", "0.7", "-3.14159", "1000", "0.000123", "5.", ".5",
    "-.5", "+2.25", "123456789012345", "9007199254740992", "9007199254740993", "99999999999999999999",
    "0.1234567890123456789", "0.0000000000000000000001", "1234567.8901234567", "3.4028235e38", "1e5", "1E-3",
    "2.5e", "0x10", "0X1p3", " 7", "\t-8.5", "1.5 ", "12abc", "1.2.3", "-", ".", "", "abc", "inf", "-nan",
    "30.000000", "-1539.25", "65535"};
  uint32_t locState = 777;
  for (int i = 0; i < 20000; ++i)
  {
    std::string t = (locState & 1) ? "-" : "";
    locState = locState * 1664525u + 1013904223u;
    // The top four bits give 0 to 15 digits before the point.
    const int locWhole = int(locState >> 28);
    for (int k = 0; k < locWhole; ++k)
    {
      locState = locState * 1664525u + 1013904223u;
      t += char('0' + (locState >> 16) % 10);
    }
    locState = locState * 1664525u + 1013904223u;
    // Gives -8 to 23: a negative value leaves out the point, and 0 writes a point with no digits
    // after it. Texts such as "", "-" and "." can therefore turn up and are compared as well.
    const int locAfter = int(locState >> 27) - 8;
    if (locAfter >= 0)
    {
      t += '.';
      for (int k = 0; k < locAfter; ++k)
      {
        locState = locState * 1664525u + 1013904223u;
        t += char('0' + (locState >> 16) % 10);
      }
    }
    locTexts.push_back(t);
  }
  for (int locMode : {FE_TONEAREST, FE_TOWARDZERO})
    for (const std::string& t : locTexts)
    {
      // Must run before the scope below, because strtod follows the current rounding mode and the
      // reference has to round to nearest.
      const double locReference = strtod(t.c_str(), nullptr);
      RoundingScope locScope(locMode);
      const double locOurs = KC_AtoF(t.c_str());
      // Comparing bytes tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == would
      // do.
      ASSERT_EQ(0, memcmp(&locOurs, &locReference, sizeof(double))) << "'" << t << "' " << locMode;
      // Narrowing to float follows the current mode too, so both values are converted inside the
      // same scope.
      const float locOursFloat = float(locOurs), locReferenceFloat = float(locReference);
      ASSERT_EQ(0, memcmp(&locOursFloat, &locReferenceFloat, sizeof(float))) << "'" << t << "' " << locMode;
    }
  EXPECT_EQ(0.0, KC_AtoF(nullptr));
}

TEST(KC_StringFormatting, NumbersStayInTheCLocaleUnderAGermanLocale)
{
  ZavTempDir locFolder;
  if (!ZavUseGermanLocale(locFolder))
  {
    // LOCPATH is cleared on this way out too, so that the skipped test leaves no setting behind.
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale on this system";
  }
  char locSystem[32];
  snprintf(locSystem, sizeof(locSystem), "%.1f", 0.5);
  // Proves that the C library really writes a comma now; without that the checks below would pass
  // without testing anything.
  EXPECT_STREQ(locSystem, "0,5") << "the German locale is not in effect";

  char locBuffer[64];
  EXPECT_STREQ(KC_FloatToString(locBuffer, 0.5f, true), "0.5");
  KC_SFormat(locBuffer, sizeof(locBuffer), "%.3f %g", 1.25, 0.5);
  EXPECT_STREQ(locBuffer, "1.250 0.5");
  KC_String locString;
  locString.Format("%f", 2.5);
  EXPECT_STREQ(locString, "2.500000");
  EXPECT_DOUBLE_EQ(KC_AtoF("0.5"), 0.5);
  KC_LocChar locWide[32];
  KC_SFormatWide(locWide, 32, u"%.2f", 0.25);
  EXPECT_EQ(KC_StrCmpW(locWide, u"0.25"), 0);

  // Locale and environment belong to the whole process, so they are put back for the tests that
  // run after this one.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

TEST(KC_VFormatWide, TakesWideAndNarrowTexts)
{
  KC_LocChar locBuffer[64];
  // Here %s takes wide text and %hs narrow text. 2.25 lies exactly between two results at one
  // decimal and goes to the even one, 2.2.
  int locLength = KC_SFormatWide(locBuffer, 64, u"%d|%5s|%-4hs|%c%C|%x|%%|%.1f", -42, u"ab", "cd", u'\u00E9', 'z', 255u, 2.25);
  const std::u16string locExpected = u"-42|   ab|cd  |\u00E9z|ff|%|2.2";
  EXPECT_EQ(std::u16string(locBuffer), locExpected);
  EXPECT_EQ(locLength, int(locExpected.size()));
  // Counting without a buffer, and cutting with a small one.
  EXPECT_EQ(KC_SFormatWide(nullptr, 0, u"%s-%d", u"name", 12), 7);
  KC_LocChar locSmall[4];
  // The result is the length of the full text, 6, even though only three units and the terminator
  // fit, so a caller can detect the cut by comparing it with the buffer size.
  EXPECT_EQ(KC_SFormatWide(locSmall, 4, u"%s", u"abcdef"), 6);
  EXPECT_EQ(std::u16string(locSmall), u"abc");
}

TEST(KC_AtoI, ParsesLikeTheCLibrary)
{
  EXPECT_EQ(KC_AtoI("  42abc"), 42);
  EXPECT_EQ(KC_AtoI("-17"), -17);
  EXPECT_EQ(KC_AtoI("+5"), 5);
  EXPECT_EQ(KC_AtoI("x"), 0);
  // Values outside the range of int stop at its limits instead of wrapping. The lower limit is
  // written as a subtraction because 2147483648 itself does not fit an int.
  EXPECT_EQ(KC_AtoI("99999999999"), 2147483647);
  EXPECT_EQ(KC_AtoI("-99999999999"), -2147483647 - 1);
}

TEST(KC_ParseDecimalFloat, AcceptsOnlyWholeFiniteDecimals)
{
  // In the last entry \000 takes all three octal digits, which makes the text '1', a zero byte and
  // '2'. The length is passed along with the pointer, so the parser must reject the zero instead
  // of ending there. 1e39 is well formed but larger than a float can hold.
  struct Case
  {
    std::string myText;
    bool myAccepted;
    float myValue;
  } locCases[] = {
    {"0", true, 0.0f},        {"-1.5", true, -1.5f},   {"+2.", true, 2.0f},     {".25", true, 0.25f},
    {"1e3", true, 1000.0f},   {"1E-2", true, 0.01f},   {"", false, 0.0f},       {"-", false, 0.0f},
    {".", false, 0.0f},       {"1e", false, 0.0f},     {"1e+", false, 0.0f},    {"e5", false, 0.0f},
    {" 1", false, 0.0f},      {"1 ", false, 0.0f},     {"1,5", false, 0.0f},    {"0x10", false, 0.0f},
    {"1e39", false, 0.0f},    {"nan", false, 0.0f},    {std::string("1\0002", 3), false, 0.0f},
  };
  for (const Case& c : locCases)
  {
    // The 7 shows that a rejected text leaves the caller's value untouched.
    float locValue = 7.0f;
    EXPECT_EQ(KC_ParseDecimalFloat(c.myText.data(), c.myText.size(), &locValue), c.myAccepted) << c.myText;
    EXPECT_FLOAT_EQ(locValue, c.myAccepted ? c.myValue : 7.0f) << c.myText;
  }
}
