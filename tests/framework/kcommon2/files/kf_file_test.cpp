/*
 * Exercises KF_File against real files in a temporary folder: reading, writing, line and word
 * parsing, typed and counted values, path text, time stamps, listings and misuse. A typical test
 * prepares bytes through the kftest helpers, runs them through KF_File, and checks both the
 * returned results and the bytes left on disk, so a reader and a writer that share the same
 * mistake are still caught. Writers have to be closed before the disk is checked, because Close is
 * what puts new content in place of the old. Caught assertions and captured log output stand in
 * for the failures that a return value alone does not show.
 */
#include "kf_file.h"

#include "kf_diskpath.h"
#include "kf_testhelp.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
  // Copies the text into a std::string so that comparisons go by content and a failed check prints
  // both sides. Some tests declare a local of the same name, which hides this function there.
  std::string locText(const KC_String& aText)
  {
    return std::string(aText.GetString());
  }

  // One way of opening a file for reading, with the name that is printed when a check fails under
  // it.
  struct ModeCase
  {
    const char* myName;
    uint32_t myMode;
  };

  // Tests that loop over these modes expect identical results from both, so streaming must not be
  // noticeable to a caller except through its flag.
  const ModeCase locReadModes[] = {
    { "whole", KF_File::OPEN_READ },
    { "streaming", KF_File::OPEN_READ | KF_File::OPEN_STREAMING },
  };
}

TEST(KF_File, ReadsAtTheEdgesOfAFile)
{
  ZavTempDir locDir;
  ASSERT_TRUE(kftest::WriteAll(locDir.File("empty.bin"), {}));
  ASSERT_TRUE(kftest::WriteAll(locDir.File("ten.bin"), { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
  for (const ModeCase& locMode : locReadModes)
  {
    SCOPED_TRACE(locMode.myName);
    KF_File locEmpty;
    ASSERT_TRUE(locEmpty.Open(locDir.File("empty.bin").c_str(), locMode.myMode));
    EXPECT_EQ(locEmpty.GetSize(), 0u);
    uint8_t locBuffer[16] = {};
    // The buffer has room and the file is open, so this failure comes from the missing byte alone.
    EXPECT_FALSE(locEmpty.Read(locBuffer, 1));

    KF_File locFile(locDir.File("ten.bin").c_str(), locMode.myMode);
    ASSERT_TRUE(locFile.IsOpen());
    // A read of zero bytes reports failure even though ten bytes are waiting, so callers with a
    // computed count must handle zero themselves.
    EXPECT_FALSE(locFile.Read(locBuffer, 0));
    // Origin 2 counts backwards from the end with a positive offset: 10 - 4 puts the position at
    // 6, which is why the first byte read below is 6.
    ASSERT_TRUE(locFile.Seek(4, 2));
    uint32_t locCount = 10;
    // ReadUpTo accepts a request that is too large and writes back what it delivered: 10 asked, 4
    // left, so the count becomes 4. Plain Read fails in that situation instead.
    EXPECT_TRUE(locFile.ReadUpTo(locBuffer, &locCount));
    EXPECT_EQ(locCount, 4u);
    EXPECT_EQ(locBuffer[0], 6);
    EXPECT_EQ(locBuffer[3], 9);
    EXPECT_EQ(locFile.GetPos(), 10u);
    EXPECT_FALSE(locFile.Read(locBuffer, 1));
    EXPECT_TRUE(locFile.Close());
    // Close reports whether there was an open file to close, so the second call returns false.
    EXPECT_FALSE(locFile.Close());
  }
  KF_File locMissing;
  EXPECT_FALSE(locMissing.Open(locDir.File("missing.bin").c_str(), KF_File::OPEN_READ));
  EXPECT_FALSE(locMissing.IsOpen());
  EXPECT_FALSE(locMissing.Open("", KF_File::OPEN_READ));
}

TEST(KF_File, StreamingReadsAndSeeksMatchTheContent)
{
  ZavTempDir locDir;
  // Random content makes a read from a wrong offset show up as a mismatch, which a constant or
  // short repeating pattern could hide.
  std::vector<uint8_t> locData = kftest::RandomBytes(100000, 11);
  ASSERT_TRUE(kftest::WriteAll(locDir.File("data.bin"), locData));
  for (const ModeCase& locMode : locReadModes)
  {
    SCOPED_TRACE(locMode.myName);
    KF_File locFile(locDir.File("data.bin").c_str(), locMode.myMode);
    ASSERT_TRUE(locFile.IsOpen());
    // Reads below, at and above the buffer size, with seeks in between.
    const struct
    {
      // The offset is signed and its meaning depends on the origin: 0 counts from the start, 1
      // from the current position, 2 back from the end.
      int mySeek;
      int myOrigin;
      uint32_t myCount;
    } locSteps[] = { { 0, 0, 1 },     { 0, 1, 7 },      { 0, 1, 16383 }, { 0, 1, 16384 }, { 0, 1, 16385 },
                     { -5, 1, 10 },   { 40000, 2, 40000 }, { 3, 0, 2 },   { 20000, 0, 9 },  { 12, 1, 30000 } };
    // The steps share one open file, so their order matters. The first five end at 1, 8, 16391,
    // 32775 and 49160; then -5 steps back to 49155 for a read that ends at 49165. Seeking 40000
    // from the end gives 60000, and that read finishes exactly at 100000. The last steps jump back
    // to 3, then to 20000, and finally skip 12 bytes from 20009 to 20021.
    for (const auto& locStep : locSteps)
    {
      ASSERT_TRUE(locFile.Seek(locStep.mySeek, locStep.myOrigin));
      // The position is taken after the seek and used as the index into the expected data, so a
      // wrong GetPos fails the comparison just as wrong bytes do.
      uint32_t locPos = locFile.GetPos();
      std::vector<uint8_t> locGot(locStep.myCount);
      ASSERT_TRUE(locFile.Read(locGot.data(), locStep.myCount));
      ASSERT_EQ(0, memcmp(locGot.data(), locData.data() + locPos, locStep.myCount)) << "at " << locPos;
      EXPECT_EQ(locFile.GetPos(), locPos + locStep.myCount);
    }
    // Origins stop at 2, and a value beyond that is refused even with a harmless offset.
    EXPECT_FALSE(locFile.Seek(0, 3));
  }
}

TEST(KF_File, AppendKeepsTheContentAndWritesAtTheEnd)
{
  ZavTempDir locDir;
  // The folder "sub" does not exist yet, so appending has to create the folder as well as the
  // file.
  std::string locNew = locDir.File("sub/new.txt");
  {
    KF_File locFile(locNew.c_str(), KF_File::OPEN_APPEND);
    ASSERT_TRUE(locFile.IsOpen());
    EXPECT_EQ(locFile.GetFlags(), 14u);
    EXPECT_EQ(locFile.GetPos(), 0u);
    EXPECT_TRUE(locFile.Write("abc", 3));
    EXPECT_TRUE(locFile.Close());
  }
  EXPECT_EQ(kftest::ReadAll(locNew), std::vector<uint8_t>({ 'a', 'b', 'c' }));

  std::vector<uint8_t> locOld = kftest::RandomBytes(100, 12);
  ASSERT_TRUE(kftest::WriteAll(locDir.File("old.bin"), locOld));
  KF_File locFile(locDir.File("old.bin").c_str(), KF_File::OPEN_APPEND);
  ASSERT_TRUE(locFile.IsOpen());
  // Appending starts with the position at the old end, 100, not at 0, so the three bytes below
  // land behind the old content and make 103.
  EXPECT_EQ(locFile.GetPos(), 100u);
  EXPECT_TRUE(locFile.Write("xyz", 3));
  EXPECT_TRUE(locFile.Close());
  std::vector<uint8_t> locExpected = locOld;
  locExpected.insert(locExpected.end(), { 'x', 'y', 'z' });
  EXPECT_EQ(kftest::ReadAll(locDir.File("old.bin")), locExpected);
}

TEST(KF_File, AWriteReplacesTheOldFileOnlyWhenItSucceeds)
{
  ZavTempDir locDir;
  std::string locPath = locDir.File("keep/doc.txt");
  // A folder of its own lets the test count entries later: exactly one means that the file used
  // during writing has gone.
  std::filesystem::create_directories(locDir.File("keep"));
  ASSERT_TRUE(kftest::WriteText(locPath, "old content"));

  {
    KF_File locFile(locPath.c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locFile.IsOpen());
    // The size belongs to the new content being written, so it starts at 0 although the old file
    // still holds 11 bytes.
    EXPECT_EQ(locFile.GetSize(), 0u);
    ASSERT_TRUE(locFile.WriteLine("new"));
    // Until Close the old file is untouched.
    EXPECT_EQ(kftest::ReadAll(locPath), std::vector<uint8_t>({ 'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't' }));
    // Close is the step that swaps the new content in, so its result has to be checked: a true
    // Write does not yet mean that the file on disk has changed.
    EXPECT_TRUE(locFile.Close());
  }
  EXPECT_EQ(kftest::ReadAll(locPath), std::vector<uint8_t>({ 'n', 'e', 'w', '\r', '\n' }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locDir.File("keep")), {}), 1);

  // The write-back fails when the file beside the old one is gone: Close
  // says so, and the old file is still there.
  {
    KF_File locFile(locPath.c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locFile.IsOpen());
    ASSERT_TRUE(locFile.Write("lost", 4));
    // Renaming the folder takes away the path that Close needs, while the old document moves along
    // intact and can be checked under its new place.
    std::filesystem::rename(locDir.File("keep"), locDir.File("moved"));
    EXPECT_FALSE(locFile.Close());
  }
  EXPECT_EQ(kftest::ReadAll(locDir.File("moved/doc.txt")), std::vector<uint8_t>({ 'n', 'e', 'w', '\r', '\n' }));

  // A folder cannot be opened for writing.
  KF_File locFolder;
  EXPECT_FALSE(locFolder.Open(locDir.File("moved").c_str(), KF_File::OPEN_WRITE));
}

TEST(KF_File, ADiscardedWriteLeavesTheOldFileAndNothingBesideIt)
{
  ZavTempDir locDir;
  std::string locPath = locDir.File("keep/doc.txt");
  std::filesystem::create_directories(locDir.File("keep"));
  ASSERT_TRUE(kftest::WriteText(locPath, "old"));
  {
    KF_File locFile(locPath.c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locFile.IsOpen());
    ASSERT_TRUE(locFile.Write("half a", 6));
    // Discard both drops the written bytes and ends the open state, so no Close is due after it.
    // Without it, leaving the scope with the file open would be a different case.
    locFile.Discard();
    EXPECT_FALSE(locFile.IsOpen());
    // Closing (or the destructor) afterwards writes nothing.
    EXPECT_FALSE(locFile.Close());
  }
  EXPECT_EQ(kftest::ReadAll(locPath), std::vector<uint8_t>({ 'o', 'l', 'd' }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locDir.File("keep")), {}), 1);
  // A new file that is discarded never appears.
  {
    KF_File locFile(locDir.File("keep/new.txt").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locFile.Write("x", 1));
    locFile.Discard();
  }
  EXPECT_FALSE(std::filesystem::exists(locDir.File("keep/new.txt")));
  // Still just doc.txt: neither the discarded new file nor its working file was left in the
  // folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locDir.File("keep")), {}), 1);
}

TEST(KF_File, FindsFilesWithEitherSeparatorAndAnyCase)
{
  ZavTempDir locDir;
  std::filesystem::create_directories(locDir.File("Data/Textures"));
  ASSERT_TRUE(kftest::WriteText(locDir.File("Data/Textures/Foo.DDS"), "pixels"));

  // Separators and case both differ from what is on disk, but the temporary folder's own path is
  // kept as it is, so the lookup has to repair just the part below it.
  std::string locAsked = locDir.Path() + "\\data\\TEXTURES\\foo.dds";
  KF_File locFile(locAsked.c_str(), KF_File::OPEN_READ);
  ASSERT_TRUE(locFile.IsOpen());
  EXPECT_EQ(locFile.GetSize(), 6u);
  uint32_t locSize = 0;
  // The middle output may be null when the caller wants the size alone.
  EXPECT_TRUE(KF_File::GetFileInfo(locAsked.c_str(), nullptr, &locSize));
  EXPECT_EQ(locSize, 6u);
  EXPECT_TRUE(KF_File::IsDirectory((locDir.Path() + "/DATA/textures").c_str()));
  EXPECT_FALSE(KF_File::FileExists((locDir.Path() + "/data/textures/bar.dds").c_str()));

  // A file written under another spelling lands in the existing folder; an
  // existing file of that name in other case is replaced, not doubled.
  {
    KF_File locOut((locDir.Path() + "/DATA/textures/NEW.txt").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locOut.WriteLine("a"));
    ASSERT_TRUE(locOut.Close());
    // The folder and the file are both found by their existing spelling, so the name on disk stays
    // Foo.DDS even though foo.dds was asked for.
    KF_File locOver((locDir.Path() + "/data/textures/foo.dds").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locOver.Write("new", 3));
    ASSERT_TRUE(locOver.Close());
  }
  EXPECT_TRUE(std::filesystem::exists(locDir.File("Data/Textures/NEW.txt")));
  EXPECT_EQ(kftest::ReadAll(locDir.File("Data/Textures/Foo.DDS")), std::vector<uint8_t>({ 'n', 'e', 'w' }));
  // Two entries, Foo.DDS and NEW.txt: a third would mean that the overwrite had made a second file
  // in another case.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locDir.File("Data/Textures")), {}), 2);
  // One entry, Data: the writes through DATA and data made no folders of their own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locDir.Path()), {}), 1);

  // A file created behind the cache's back is found as well.
  ASSERT_TRUE(kftest::WriteText(locDir.File("Data/Textures/Late.tga"), "x"));
  EXPECT_TRUE(KF_File::FileExists((locDir.Path() + "/data/textures/LATE.TGA").c_str()));

  // Where a folder is there in two spellings, one spelled as asked is taken,
  // else the first of them in byte order.
  std::filesystem::create_directories(locDir.File("Data/Twin"));
  // This needs a file system that tells case apart. Until now "data" was resolved to Data; from
  // here on the exact spelling exists and has to win over that earlier match.
  std::filesystem::create_directories(locDir.File("data/Twin"));
  ASSERT_TRUE(kftest::WriteText(locDir.File("Data/Twin/a.txt"), "upper"));
  ASSERT_TRUE(kftest::WriteText(locDir.File("data/Twin/a.txt"), "lower"));
  // A file that cannot be opened gives empty text, so a failed lookup appears as a plain mismatch
  // in the checks below.
  auto locRead = [&](const char* aPath) {
    KF_File locIn((locDir.Path() + aPath).c_str(), KF_File::OPEN_READ);
    std::string locText(locIn.IsOpen() ? locIn.GetSize() : 0, ' ');
    if (locIn.IsOpen())
      locIn.Read(locText.data(), (uint32_t)locText.size());
    return locText;
  };
  EXPECT_EQ(locRead("/data/Twin/A.TXT"), "lower");
  EXPECT_EQ(locRead("/Data/twin/A.txt"), "upper");
  // DATA matches neither spelling exactly, and 'D' (0x44) sorts before 'd' (0x64), so Data is
  // taken.
  EXPECT_EQ(locRead("/DATA/TWIN/a.txt"), "upper");
}

TEST(KF_File, ReadLineCleansLinesAndPassesOverEmptyOnes)
{
  ZavTempDir locDir;
  const struct
  {
    const char* myName;
    const char* myText;
    std::vector<std::string> myLines;
  } locCases[] = {
    { "the four-line example", "  abc // comment\r\n\r\n// only a comment\r\nx\r\n", { "abc", "x" } },
    { "no final line end", "first\r\n\tsecond  ", { "first", "second  " } },
    { "lone LF is no line end", "a\nb\r\n", { "a\nb" } },
    { "slashes inside words", "path/to/file\r\nhttp://x\r\n", { "path/to/file", "http:" } },
    { "only blanks", " \t \r\n\r\n", {} },
    { "comment at the end of the file", "x\r\n//", { "x" } },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    ASSERT_TRUE(kftest::WriteText(locDir.File("lines.txt"), locCase.myText));
    for (const ModeCase& locMode : locReadModes)
    {
      KF_File locFile(locDir.File("lines.txt").c_str(), locMode.myMode);
      ASSERT_TRUE(locFile.IsOpen());
      std::vector<std::string> locLines;
      KC_String locLine;
      while (locFile.ReadLine(locLine))
      {
        // ReadLine may succeed with empty text, so the loop filters such results and ends on the
        // return value, not on an empty line.
        if (!locLine.IsEmpty())
          locLines.push_back(locText(locLine));
      }
      EXPECT_EQ(locLines, locCase.myLines) << locMode.myName;
    }
  }
}

TEST(KF_File, LineReadersContinueCutLinesAndPeekWithoutConsuming)
{
  ZavTempDir locDir;
  ASSERT_TRUE(kftest::WriteText(locDir.File("t.txt"), "  abcdefgh\r\n{\r\nword1  word2\tw3\r\nraw  line \r\n"));
  KF_File locFile(locDir.File("t.txt").c_str(), KF_File::OPEN_READ);
  ASSERT_TRUE(locFile.IsOpen());
  // Room for four characters and the terminating zero, so the eight letters of the first line come
  // in two parts.
  char locBuffer[5];
  ASSERT_TRUE(locFile.ReadLine(locBuffer, sizeof(locBuffer)));
  EXPECT_STREQ(locBuffer, "abcd");
  // The rest of a cut line is handed out by the next call, so a small buffer splits text but loses
  // none. The leading blanks were dropped before the cut and take no room in the first part.
  ASSERT_TRUE(locFile.ReadLine(locBuffer, sizeof(locBuffer)));
  EXPECT_STREQ(locBuffer, "efgh");
  KC_String locPeek;
  ASSERT_TRUE(locFile.PeekLine(locPeek));
  EXPECT_EQ(locText(locPeek), "{");
  // Peeking twice and then reading must give the same line three times, which shows that a peek
  // puts the position back.
  ASSERT_TRUE(locFile.PeekLine(locPeek));
  EXPECT_EQ(locText(locPeek), "{");
  KC_String locLine;
  ASSERT_TRUE(locFile.ReadLine(locLine));
  EXPECT_EQ(locText(locLine), "{");

  char locWord[16];
  // Words are split at runs of blanks, at tabs and at line ends, so the double space between the
  // first two gives no empty word.
  ASSERT_TRUE(locFile.ReadWord(locWord, sizeof(locWord)));
  EXPECT_STREQ(locWord, "word1");
  ASSERT_TRUE(locFile.ReadWord(locWord, sizeof(locWord)));
  EXPECT_STREQ(locWord, "word2");
  ASSERT_TRUE(locFile.ReadWord(locWord, sizeof(locWord)));
  EXPECT_STREQ(locWord, "w3");
  char locRaw[32];
  // A raw line keeps its inner and trailing blanks and loses just the CR LF, unlike ReadLine,
  // which cleans what it returns.
  ASSERT_TRUE(locFile.ReadRawLine(locRaw, sizeof(locRaw)));
  EXPECT_STREQ(locRaw, "raw  line ");
  EXPECT_FALSE(locFile.ReadLine(locLine));
  EXPECT_FALSE(locFile.PeekLine(locPeek));
}

TEST(KF_File, WideLinesAndZeroTerminatedStrings)
{
  ZavTempDir locDir;
  // The wide reader follows the same rules as the narrow one: leading blanks, the comment and the
  // empty line disappear.
  std::u16string locWide = u"  h\u00e9llo // note\r\n\r\nzz\r\n";
  std::vector<uint8_t> locBytes;
  for (char16_t locChar : locWide)
  {
    // Low byte first, so U+00E9 is stored as E9 00.
    locBytes.push_back((uint8_t)(locChar & 0xFF));
    locBytes.push_back((uint8_t)(locChar >> 8));
  }
  const char locStrings[] = "one\0two";
  // sizeof counts the closing zero too: 8 bytes, which gives both strings their terminator. They
  // follow the wide text directly, so ReadLineW has to stop right behind its last line end for
  // "one" to be read whole.
  locBytes.insert(locBytes.end(), locStrings, locStrings + sizeof(locStrings));
  ASSERT_TRUE(kftest::WriteAll(locDir.File("w.bin"), locBytes));

  KF_File locFile(locDir.File("w.bin").c_str(), KF_File::OPEN_READ);
  KC_LocChar locLine[32];
  // The limit is given in characters, not in bytes.
  ASSERT_TRUE(locFile.ReadLineW(locLine, 32));
  EXPECT_EQ(std::u16string(locLine), u"h\u00e9llo");
  ASSERT_TRUE(locFile.ReadLineW(locLine, 32));
  EXPECT_EQ(std::u16string(locLine), u"zz");
  char locText8[16];
  ASSERT_TRUE(locFile.ReadString(locText8, sizeof(locText8)));
  EXPECT_STREQ(locText8, "one");
  KC_String locRest;
  ASSERT_TRUE(locFile.ReadString(locRest));
  EXPECT_EQ(locText(locRest), "two");

  // At the end a string read fails by its result and leaves empty text.
  ZavAssertCatcher locCatcher;
  EXPECT_FALSE(locFile.ReadString(locText8, sizeof(locText8)));
  // The buffer still held "one" from the earlier read, so this shows that a failed read clears it.
  EXPECT_STREQ(locText8, "");
  EXPECT_FALSE(locFile.ReadString(locRest));
  EXPECT_EQ(locText(locRest), "");
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KF_File, TypedValuesSwapTheirBytesOnRequest)
{
  ZavTempDir locDir;
  // 513 * 513 entries of 4 bytes make 1052676 bytes, a little over one mebibyte, which is too much
  // to put on the stack without concern.
  static uint32_t locTable[513 * 513];
  // The product wraps at 32 bits, which is well defined for unsigned values, and gives entries
  // whose bytes differ, so a missed or doubled swap is visible.
  for (uint32_t i = 0; i < 513 * 513; ++i)
    locTable[i] = i * 2654435761u;
  for (bool locSwap : { false, true })
  {
    SCOPED_TRACE(locSwap ? "swapped" : "plain");
    // Writer and reader get the same flag: the file does not record its byte order, so opening it
    // the other way would return reversed values.
    const uint32_t locExtra = locSwap ? KF_File::OPEN_SWAP_BYTES : 0;
    {
      KF_File locOut(locDir.File("typed.bin").c_str(), KF_File::OPEN_WRITE | locExtra);
      ASSERT_TRUE(locOut.Write((unsigned short)0x1234));
      ASSERT_TRUE(locOut.Write(0x11223344u));
      ASSERT_TRUE(locOut.Write(1.5f));
      ASSERT_TRUE(locOut.Write(KC_Vector3f(1.0f, -2.0f, 0.25f)));
      ASSERT_TRUE(locOut.WriteTyped(locTable));
      EXPECT_EQ(locTable[1], 2654435761u);  // unchanged after the write
      ASSERT_TRUE(locOut.Close());
    }
    std::vector<uint8_t> locBytes = kftest::ReadAll(locDir.File("typed.bin"));
    // The values lie back to back without padding or tags, so the reads below must follow the
    // order of the writes.
    ASSERT_EQ(locBytes.size(), 2u + 4 + 4 + 12 + sizeof(locTable));
    if (locSwap)
    {
      EXPECT_EQ(locBytes[0], 0x12);
      EXPECT_EQ(locBytes[2], 0x11);
      // The table starts at 2 + 4 + 4 + 12 = 22 and its entry 1 at 26. Swapped, the low byte of
      // that entry comes last, at 29; in the plain file it comes first, at 26.
      EXPECT_EQ(locBytes[22 + 4 + 3], (uint8_t)(2654435761u & 0xFF));
    }
    else
    {
      EXPECT_EQ(locBytes[0], 0x34);
      EXPECT_EQ(locBytes[2], 0x44);
      EXPECT_EQ(locBytes[22 + 4], (uint8_t)(2654435761u & 0xFF));
    }

    KF_File locIn(locDir.File("typed.bin").c_str(), KF_File::OPEN_READ | locExtra);
    unsigned short locShort = 0;
    unsigned int locWord = 0;
    float locFloat = 0;
    KC_Vector3f locVector;
    ASSERT_TRUE(locIn.Read(locShort));
    ASSERT_TRUE(locIn.Read(locWord));
    ASSERT_TRUE(locIn.Read(locFloat));
    ASSERT_TRUE(locIn.Read(locVector));
    EXPECT_EQ(locShort, 0x1234);
    EXPECT_EQ(locWord, 0x11223344u);
    EXPECT_EQ(locFloat, 1.5f);
    EXPECT_EQ(locVector, KC_Vector3f(1.0f, -2.0f, 0.25f));
    static uint32_t locBack[513 * 513];
    ASSERT_TRUE(locIn.ReadTyped(locBack));
    EXPECT_EQ(0, memcmp(locBack, locTable, sizeof(locTable)));
  }
}

TEST(KF_File, CountedStringsTooLongForTheirCountAreCut)
{
  ZavTempDir locDir;
  const std::string locLong(70000, 'q');
  std::u16string locWide(70000, u'w');
  locWide[0] = u'\u00e4';
  // A pair of surrogates across the limit is left out whole.
  std::u16string locPaired(70000, u'p');
  // Index 65534 is the last unit that a 16-bit count can cover, and it holds the first half of the
  // pair. Keeping it would leave half a character, so the text is cut to 65534 units.
  locPaired[65534] = 0xD83D;
  locPaired[65535] = 0xDE00;
  {
    ZavDebugCapture locLog;
    KF_File locOut(locDir.File("s.bin").c_str(), KF_File::OPEN_WRITE);
    ASSERT_TRUE(locOut.WriteShortString("BinTagFormat2"));
    ASSERT_TRUE(locOut.WriteShortString(locLong.c_str()));
    // This form has a 4-byte count, so the 70000 characters fit and no cut is logged.
    ASSERT_TRUE(locOut.WriteSizedString(locLong.c_str()));
    ASSERT_TRUE(locOut.WriteLocString(locWide.c_str()));
    ASSERT_TRUE(locOut.WriteShortString(""));
    ASSERT_TRUE(locOut.WriteLocString(locPaired.c_str()));
    ASSERT_TRUE(locOut.Close());
    // One message each for the long short string and the wide string; the paired text reports its
    // own, smaller length.
    EXPECT_EQ(locLog.CountErrors("is cut to its first 65535"), 2);
    EXPECT_EQ(locLog.CountErrors("is cut to its first 65534"), 1);
  }
  std::vector<uint8_t> locBytes = kftest::ReadAll(locDir.File("s.bin"));
  // Each part is its count followed by the text without a terminating zero. Wide text is counted
  // in characters but takes two bytes for each, hence the factor 2.
  ASSERT_EQ(locBytes.size(), 2u + 13 + 2 + 65535 + 4 + 70000 + 2 + 2 * 65535 + 2 + 2 + 2 * 65534);
  EXPECT_EQ(locBytes[0], 13);
  EXPECT_EQ(locBytes[1], 0);

  KF_File locIn(locDir.File("s.bin").c_str(), KF_File::OPEN_READ);
  // This local hides the helper function of the same name, so the checks below use GetString
  // directly.
  KC_String locText;
  ASSERT_TRUE(locIn.ReadShortString(locText));
  EXPECT_STREQ(locText.GetString(), "BinTagFormat2");
  ASSERT_TRUE(locIn.ReadShortString(locText));
  EXPECT_EQ(locText.GetLength(), 65535);
  ASSERT_TRUE(locIn.ReadSizedString(locText));
  EXPECT_EQ(locText.GetLength(), 70000);
  KC_Str<KC_LocChar> locWideBack;
  ASSERT_TRUE(locIn.ReadLocString(locWideBack));
  EXPECT_EQ(std::u16string(locWideBack.GetString()), locWide.substr(0, 65535));
  ASSERT_TRUE(locIn.ReadShortString(locText));
  EXPECT_TRUE(locText.IsEmpty());
  ASSERT_TRUE(locIn.ReadLocString(locWideBack));
  EXPECT_EQ(std::u16string(locWideBack.GetString()), locPaired.substr(0, 65534));
  // A count that runs past the end of the file is refused.
  ASSERT_TRUE(kftest::WriteAll(locDir.File("bad.bin"), { 0xFF, 0x00, 'a', 'b' }));
  KF_File locBad(locDir.File("bad.bin").c_str(), KF_File::OPEN_READ);
  EXPECT_FALSE(locBad.ReadShortString(locText));
}

TEST(KF_File, PathTextOperations)
{
  // A last part without an extension is taken for a folder: "dir/readme" has no file name and is
  // its own path, with "dir" as parent. A dot in an earlier folder gives no extension, yet
  // RemoveExtension cuts at it, so "a/b.c/d" becomes "a/b". Separators are kept in the style in
  // which they came.
  const struct
  {
    const char* myPath;
    const char* myExtension;
    const char* myFileName;
    const char* myNoExtension;
    const char* myPathPart;
    const char* myParent;
  } locCases[] = {
    { "tex/a.tga", "tga", "a.tga", "tex/a", "tex", "" },
    { "a/b.c/d", "", "", "a/b", "a/b.c/d", "a/b.c" },
    { "dir/readme", "", "", "", "dir/readme", "dir" },
    { "maps\\m1\\x.velm", "velm", "x.velm", "maps\\m1\\x", "maps\\m1", "maps" },
    { "file.txt", "txt", "file.txt", "file", "", "" },
    { ".hidden", "hidden", ".hidden", "", "", "" },
    { "folder/", "", "", "", "folder", "" },
    { "a/b/c/", "", "", "", "a/b/c", "a/b" },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myPath);
    EXPECT_EQ(locText(KF_File::GetExtension(locCase.myPath)), locCase.myExtension);
    EXPECT_EQ(locText(KF_File::GetFileName(locCase.myPath)), locCase.myFileName);
    EXPECT_EQ(locText(KF_File::RemoveExtension(locCase.myPath)), locCase.myNoExtension);
    EXPECT_EQ(locText(KF_File::GetPath(locCase.myPath)), locCase.myPathPart);
    EXPECT_EQ(locText(KF_File::GetParentPath(locCase.myPath)), locCase.myParent);
  }
  EXPECT_EQ(locText(KF_File::ChangeExtension("tex/a.tga", "dds")), "tex/a.dds");
  // The new extension may be given with or without its dot; the result has one dot either way.
  EXPECT_EQ(locText(KF_File::ChangeExtension("tex/a.tga", ".dds")), "tex/a.dds");
  EXPECT_EQ(locText(KF_File::ChangeExtension("noext", "dds")), "");
  EXPECT_TRUE(KF_File::CompareFileNames("Maps/A.velm", "maps/a.VELM"));
  // The whole names have to match, so a shared beginning is not enough.
  EXPECT_FALSE(KF_File::CompareFileNames("maps/a.velm", "maps/a.velm2"));
}

TEST(KF_File, TimeStampsUseTheTwelveByThirtyOneCalendar)
{
  // Months count as 31 days and years as 12 * 31 = 372, so one year is 372 * 86400 = 32140800
  // seconds. February 1 of 2000 plus one second is 31 * 86400 + 1 = 2678401. Dates outside the
  // range give 0: by 2134 the sum would be 134 * 32140800, more than 32 bits hold.
  const struct
  {
    int myDate[6];
    uint32_t myStamp;
  } locCases[] = {
    { { 2000, 1, 1, 0, 0, 0 }, 0 },
    { { 2001, 1, 1, 0, 0, 0 }, 32140800 },
    { { 2000, 2, 1, 0, 0, 1 }, 2678401 },
    { { 2008, 7, 31, 23, 59, 59 }, ((((8u * 372 + 6 * 31 + 30) * 24 + 23) * 60 + 59) * 60 + 59) },
    { { 1999, 12, 31, 23, 59, 59 }, 0 },
    { { 2134, 1, 1, 0, 0, 0 }, 0 },
    { { 2005, 13, 1, 0, 0, 0 }, 0 },
    { { 2005, 1, 1, 24, 0, 0 }, 0 },
  };
  for (const auto& locCase : locCases)
  {
    const int* d = locCase.myDate;
    EXPECT_EQ(KF_File::DateToTimeStamp(d[0], d[1], d[2], d[3], d[4], d[5]), locCase.myStamp) << d[0] << "-" << d[1];
    // Zero stands both for the first moment of 2000 and for a refused date, so the way back is
    // checked just where the stamp belongs to a real date.
    if (locCase.myStamp || d[0] == 2000)
    {
      int locBack[6];
      KF_File::TimeStampToDate(locCase.myStamp, locBack[0], locBack[1], locBack[2], locBack[3], locBack[4], locBack[5]);
      EXPECT_EQ(0, memcmp(locBack, d, sizeof(locBack)));
    }
  }
  EXPECT_EQ(KF_File::FileTimeToTimeStamp(946684800), 0u);           // 2000-01-01 UTC
  // The input grew by 366 real days since the line above, but the stamp by 372. Differences
  // between stamps are therefore not elapsed seconds; stamps serve for ordering and comparing.
  EXPECT_EQ(KF_File::FileTimeToTimeStamp(978307200), 32140800u);    // 2001-01-01 UTC
  EXPECT_EQ(KF_File::FileTimeToTimeStamp(946684799), 0u);           // 1999
  EXPECT_EQ(KF_File::FileTimeToTimeStamp(951782400), KF_File::DateToTimeStamp(2000, 2, 29, 0, 0, 0));
}

TEST(KF_File, MissingFilesAreLoggedOnce)
{
  ZavTempDir locDir;
  std::string locLog = locDir.File("logs/missing.txt");
  // The setting belongs to the class, not to one file, so it affects opens through any object
  // until it is switched off.
  ASSERT_TRUE(KF_File::SetLogMissingFiles(true, locLog.c_str()));
  KF_File locFile;
  EXPECT_FALSE(locFile.Open("nowhere/a.txt", KF_File::OPEN_READ));
  EXPECT_FALSE(locFile.Open("nowhere/a.txt", KF_File::OPEN_READ));
  EXPECT_FALSE(locFile.Open("nowhere/b.txt", KF_File::OPEN_READ));
  // Switched off before the last failed open, so c.txt must be missing from the log, and later
  // tests do not write into a folder that is gone.
  ASSERT_TRUE(KF_File::SetLogMissingFiles(false, nullptr));
  EXPECT_FALSE(locFile.Open("nowhere/c.txt", KF_File::OPEN_READ));
  std::vector<uint8_t> locBytes = kftest::ReadAll(locLog);
  EXPECT_EQ(std::string(locBytes.begin(), locBytes.end()), "nowhere/a.txt\r\nnowhere/b.txt\r\n");
}

TEST(KF_File, FoldersListingsCopiesAndTemporaryNames)
{
  ZavTempDir locDir;
  std::string locBase = locDir.Path();
  ASSERT_TRUE(KF_File::CreatePath((locBase + "\\one/two/three.txt").c_str()));
  EXPECT_TRUE(KF_File::IsDirectory((locBase + "/one/two").c_str()));
  // The last part names a file, and CreatePath makes just the folders that lead to it.
  EXPECT_FALSE(KF_File::FileExists((locBase + "/one/two/three.txt").c_str()));
  ASSERT_TRUE(KF_File::CreateDirectoryForFile((locBase + "/x/y/z.dat").c_str()));
  EXPECT_TRUE(KF_File::IsDirectory((locBase + "/x/y").c_str()));

  ASSERT_TRUE(kftest::WriteText(locBase + "/one/a.velm", "12345"));
  ASSERT_TRUE(kftest::WriteText(locBase + "/one/two/b.velm", "1"));
  ASSERT_TRUE(kftest::WriteText(locBase + "/one/two/c.tga", "1"));
  KF_File::DirList locList;
  ASSERT_TRUE(KF_File::GetDir((locBase + "/one").c_str(), locList));
  // The file a.velm and the folder two: the listing does not descend, and it has no entries for
  // the folder itself or its parent.
  EXPECT_EQ(locList.Count(), 2);
  for (KF_File::DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    if (locText(locEntry->myName) == "a.velm")
    {
      EXPECT_EQ(locEntry->mySize, 5u);
      EXPECT_FALSE(locEntry->myIsDirectory);
      EXPECT_GT(locEntry->myTimeStamp, 0u);
    }
    else
      EXPECT_TRUE(locEntry->myIsDirectory);
  }
  // Names in a list are unique without regard to case, so this clashes with a.velm.
  EXPECT_FALSE(locList.Add("A.VELM", 1, 1, false));

  KC_GrowingArray<KC_String> locFound;
  KF_File::FindFiles((locBase + "/one/*.velm").c_str(), true, locFound);
  // The recursive search finds a.velm and two/b.velm and passes over c.tga; the flat one below
  // finds the first alone.
  ASSERT_EQ(locFound.Count(), 2);
  KC_GrowingArray<KC_String> locFlat;
  KF_File::FindFiles((locBase + "/one/*.velm").c_str(), false, locFlat);
  EXPECT_EQ(locFlat.Count(), 1);

  // A copy keeps the source's modification time, so a file copied out and
  // back never looks changed since.
  const auto locOldTime = std::filesystem::file_time_type(std::chrono::seconds(1000000000));
  std::filesystem::last_write_time(locBase + "/one/a.velm", locOldTime);
  // The folders copy/deep do not exist, so Copy has to create them.
  ASSERT_TRUE(KF_File::Copy((locBase + "/one/a.velm").c_str(), (locBase + "/copy/deep/a2.velm").c_str()));
  EXPECT_EQ(kftest::ReadAll(locBase + "/copy/deep/a2.velm").size(), 5u);
  EXPECT_EQ(std::filesystem::last_write_time(locBase + "/copy/deep/a2.velm"), locOldTime);
  ASSERT_TRUE(KF_File::Move((locBase + "/copy/deep/a2.velm").c_str(), (locBase + "/copy/a3.velm").c_str()));
  EXPECT_TRUE(KF_File::FileExists((locBase + "/copy/a3.velm").c_str()));
  ASSERT_TRUE(KF_File::Delete((locBase + "/COPY/A3.VELM").c_str()));
  EXPECT_FALSE(KF_File::FileExists((locBase + "/copy/a3.velm").c_str()));
  // The folder still holds files and a subfolder, so the deletion has to take its content along.
  ASSERT_TRUE(KF_File::DeleteDirectory((locBase + "/one").c_str()));
  EXPECT_FALSE(KF_File::IsDirectory((locBase + "/one").c_str()));

  KC_String locTemp;
  ASSERT_TRUE(KF_File::GetTempFileName(locTemp, "sdf", locBase.c_str()));
  std::string locName = locText(locTemp);
  EXPECT_EQ(locName.rfind(locBase + "/", 0), 0u);
  EXPECT_EQ(locName.substr(locName.size() - 4), ".sdf");
  // The search starts behind the base path and its slash, since the base may contain dots of its
  // own. The first dot found must be the one of the extension.
  EXPECT_EQ(locName.find('.', locBase.size() + 1), locName.size() - 4);
  // The call gives out a free name and creates no file under it.
  EXPECT_FALSE(KF_File::FileExists(locTemp));
}

TEST(KF_File, ModeRulesAndMisuseAreAsserted)
{
  ZavTempDir locDir;
  // Collects failed assertions with their text, so the misuse below can go on to its return
  // values.
  ZavAssertCatcher locCatcher;
  KF_File locFile;
  // The streaming flag is asserted against when writing, but the open still succeeds, and the
  // calls below use this file.
  EXPECT_TRUE(locFile.Open(locDir.File("w.txt").c_str(), KF_File::OPEN_WRITE | KF_File::OPEN_STREAMING));
  ASSERT_GE(locCatcher.Count(), 1);
  // The text is the asserted condition as written in the source, so rewording that condition
  // breaks this check.
  EXPECT_EQ(locCatcher.Expressions()[0], "!(aMode & OPEN_STREAMING)");
  uint8_t locByte;
  EXPECT_FALSE(locFile.Read(&locByte, 1));  // written, not readable
  EXPECT_EQ(locCatcher.Expressions().back(), "myFlags & OPEN_READ");
  // Nothing has been written, so the size is 0 and position 1 already lies past the end.
  EXPECT_FALSE(locFile.Seek(1, 0));
  EXPECT_NE(locCatcher.Expressions().back().find("myFilePos <= myFileSize"), std::string::npos);
  EXPECT_FALSE(locFile.Write(nullptr, 3));
  EXPECT_EQ(locCatcher.Expressions().back(), "someData != 0");
  // The refused calls left the file open and usable, so it still closes normally.
  EXPECT_TRUE(locFile.Close());
}
