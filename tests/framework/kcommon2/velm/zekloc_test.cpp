/*
 * Reads and writes the localized text files that lie beside Zek files: first the decoder alone,
 * then the encoder, whose file is read back by the decoder. A line is a key, a tab and a text, and
 * a text is fetched by its position in the file, not by its key. The encoder therefore hands out
 * numbers in the order of the Add calls, and Save keeps that order.
 */
#include "zeklocdecoder.h"
#include "zeklocencoder.h"

#include "velmfree.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
  // The UTF-8 byte order mark. Content without it, or with two of its three bytes, is refused
  // without a message.
  const std::string locBom = "\xEF\xBB\xBF";

  bool Decode(ZekLocDecoder& aDecoder, const std::string& aContent)
  {
    return aDecoder.LoadFromBuffer((const uint8_t*)aContent.data(), (uint32_t)aContent.size(), "test.loc");
  }

  // Turns a missing entry into a visible text, so that a null pointer and an empty text do not
  // compare equal.
  std::u16string Text(const ZekLocDecoder& aDecoder, uint32_t anIndex)
  {
    const KC_LocChar* locText = aDecoder.GetString(anIndex);
    return locText ? std::u16string(locText) : std::u16string(u"<null>");
  }
}

TEST(ZekLocDecoder, ReadsTextsByLine)
{
  for (const char* locEnd : {"\n", "\r\n"})
  {
    const std::string locEol(locEnd);
    ZekLocDecoder locDecoder;
    ASSERT_TRUE(Decode(locDecoder, locBom + "a\tfirst" + locEol + "b.c\tLine one\\nLine two" + locEol + "e\t<empty>" +
                                       locEol + "f\t<empty> slot" + locEol + "g\t\xE2\x82\xAC 5" + locEol + locEol));
    // The blank line at the end adds no entry.
    EXPECT_EQ(locDecoder.GetNumStrings(), 5u);
    EXPECT_EQ(Text(locDecoder, 0), u"first");
    EXPECT_EQ(Text(locDecoder, 1), u"Line one \nLine two");
    EXPECT_EQ(Text(locDecoder, 2), u"");
    // Only the exact marker stands for an empty text, and the next entry stays in line.
    EXPECT_EQ(Text(locDecoder, 3), u"<empty> slot");
    EXPECT_EQ(Text(locDecoder, 4), u"\u20AC 5");
    EXPECT_EQ(locDecoder.GetString(5), nullptr);
    EXPECT_EQ(locDecoder.GetString(0xFFFFFFFFu), nullptr);
  }
  ZekLocDecoder locEmpty;
  EXPECT_TRUE(Decode(locEmpty, locBom));
  EXPECT_EQ(locEmpty.GetNumStrings(), 0u);
}

TEST(ZekLocDecoder, MalformedFiles)
{
  struct
  {
    std::string myContent;
    const char* myError;  // null: refused without a message
  } const locCases[] = {
    {"a\tb\n", nullptr},
    {"\xEF\xBB", nullptr},
    {locBom + "a\tb", "Locfile test.loc is not correctly terminated with a new line!"},
    {locBom + "a\tb\nno tab here\n", "Found line without a tab delimiter in file 'test.loc' in line 1"},
    {locBom + "a\t\n", "ERROR_INVALID_PARAMETER"},
    {locBom + "a\t\xC3\x28\n", "ERROR_NO_UNICODE_TRANSLATION"},
    {locBom + "a\t\xE2\x82\n", "ERROR_NO_UNICODE_TRANSLATION"},
  };
  for (const auto& locCase : locCases)
  {
    velmtest::DebugCapture locDebug;
    ZekLocDecoder locDecoder;
    EXPECT_FALSE(Decode(locDecoder, locCase.myContent)) << locCase.myContent;
    // Nothing is kept from a file that fails later on: the row with a good first line also ends
    // with 0 texts.
    EXPECT_EQ(locDecoder.GetNumStrings(), 0u);
    if (locCase.myError)
    {
      EXPECT_EQ(locDebug.CountErrors(locCase.myError), 1) << locCase.myError;
    }
    else
    {
      EXPECT_TRUE(locDebug.Errors().empty());
    }
  }
}

TEST(ZekLocDecoder, LoadFindsTheFileBesideTheZekFile)
{
  ZavTempDir locDir;
  velmtest::WriteAll(locDir.File("maps/a.loc"), locBom + "k\tv\r\n");
  ZekLocDecoder locDecoder;
  EXPECT_TRUE(locDecoder.Load(locDir.File("maps/a.zek").c_str()));
  EXPECT_EQ(Text(locDecoder, 0), u"v");
  EXPECT_FALSE(locDecoder.Load(locDir.File("maps/b.zek").c_str()));
  char locName[256];
  // The last extension alone is replaced, so the dot in y.z stays.
  EXPECT_TRUE(ZekLocDecoder::MakeLocFileName("x/y.z.zek", locName, sizeof(locName)));
  EXPECT_STREQ(locName, "x/y.z.loc");
  EXPECT_FALSE(ZekLocDecoder::MakeLocFileName(std::string(260, 'a').c_str(), locName, sizeof(locName)));
  velmtest::DebugCapture locDebug;
  EXPECT_FALSE(locDecoder.Load((std::string(254, 'a') + ".zek").c_str()));
  EXPECT_EQ(locDebug.Errors().size(), 1u);
}

TEST(ZekLocEncoder, WritesUtf8FromTheAnsiCodePage)
{
  ZavTempDir locDir;
  VelmFree locEuro("LOCTEXT", false, "euro");
  // Bytes of Windows code page 1252: 0x80 is the euro sign, 0xE9 an e with an acute accent, and
  // 0x81, which has no character there, becomes U+0081.
  locEuro.Assign("\x80 5 \xE9t\xE9 \x81");
  VelmFree locEmpty("LOCTEXT", false, "blank");
  locEmpty.Assign("");
  VelmFree locPlain("LOCTEXT", false, "plain");
  locPlain.Assign("Line\\nTwo");
  ZekLocEncoder locEncoder;
  // Add returns the text's number. The key is prefix, dot and name, or the name alone when the
  // prefix is null.
  EXPECT_EQ(locEncoder.Add("top.member", &locEuro), 0);
  EXPECT_EQ(locEncoder.Add(nullptr, &locEmpty), 1);
  EXPECT_EQ(locEncoder.Add("top", &locPlain), 2);
  ASSERT_TRUE(locEncoder.Save(locDir.File("texts.zek").c_str()));
  const std::string locFile = velmtest::ReadAll(locDir.File("texts.loc"));
  EXPECT_EQ(locFile, locBom + "top.member.euro\t\xE2\x82\xAC 5 \xC3\xA9t\xC3\xA9 \xC2\x81\r\nblank\t<empty>\r\n"
                              "top.plain\tLine\\nTwo\r\n");
  ZekLocDecoder locDecoder;
  ASSERT_TRUE(locDecoder.Load(locDir.File("texts.zek").c_str()));
  EXPECT_EQ(Text(locDecoder, 0), u"\u20AC 5 \u00E9t\u00E9 \u0081");
  EXPECT_EQ(Text(locDecoder, 1), u"");
  // The file keeps backslash and n unchanged; the space and the line feed appear on reading.
  EXPECT_EQ(Text(locDecoder, 2), u"Line \nTwo");
}

TEST(ZekLocEncoder, RefusesWhatCannotBeStored)
{
  ZavTempDir locDir;
  VelmFree locText("LOCTEXT", false, "t");
  locText.Assign("x");
  // 254 characters plus the dot and the name t make 256, one over the limit.
  const std::string locLongKey(254, 'k');
  struct
  {
    const char* myPrefix;
    const char* myValue;
    const char* myError;
  } const locCases[] = {
    {locLongKey.c_str(), "x", "was longer than 255 characters"},
    {"caf\xE9", "x", "contained invalid characters (> 127 ASCII)"},
    {"p", "two\nlines", "holds a line break"},
    {"p", "", "Failed to convert string to unicode!"},
  };
  for (const auto& locCase : locCases)
  {
    const std::string locPrefix = locCase.myPrefix;
    VelmFree locValue("LOCTEXT", false, "t");
    // The default matters for the last row: an empty text without one was written as the empty
    // marker in the test above, while here it makes Save fail.
    locValue.SetDefaultValue("placeholder");
    locValue.Assign(locCase.myValue);
    if (!*locCase.myValue)
    {
      ASSERT_FALSE(locValue.SetDefaultValue(""));
    }
    ZekLocEncoder locEncoder;
    // The result of Add is not looked at, since the refusal shows in Save. The capture starts
    // after Add, so the one expected message must come from Save.
    locEncoder.Add(locPrefix.c_str(), &locValue);
    velmtest::DebugCapture locDebug;
    EXPECT_FALSE(locEncoder.Save(locDir.File("bad.zek").c_str())) << locCase.myError;
    EXPECT_EQ(locDebug.CountErrors(locCase.myError), 1) << locCase.myError;
    EXPECT_FALSE(std::filesystem::exists(locDir.File("bad.loc")));
  }
  ZekLocEncoder locEncoder;
  locEncoder.Add(nullptr, &locText);
  // The name consists of the extension alone, which Save refuses even though the text itself is
  // valid.
  EXPECT_FALSE(locEncoder.Save(".zek"));
}
