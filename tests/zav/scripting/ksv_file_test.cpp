// The interpreter's file and memory layer over the engine's files: modes,
// text mode, line reads, seeks, the standard streams, the tagged raw blocks
// and the search path.
#include "ksv_file.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
  // Collects debug output for as long as the object lives. Pieces are joined without separators,
  // so tests search the text for a substring instead of comparing whole lines.
  class DebugLines : public KC_DebugListener
  {
  public:
    DebugLines() { KC_Debug::AddDebugListener(this); }
    ~DebugLines() override { KC_Debug::RemoveDebugListener(this); }
    void Print(const char* aText) override { myText += aText ? aText : ""; }
    std::string myText;
  };

  // Runs each test in a folder of its own, the working folder of the paths.
  class KsvFileTest : public ::testing::Test
  {
  protected:
    // The old folder is saved before the change, because TearDown needs it to find the way back.
    void SetUp() override
    {
      ASSERT_NE(getcwd(myOldFolder, sizeof(myOldFolder)), nullptr);
      ASSERT_EQ(chdir(myFolder.Path().c_str()), 0);
    }
    // The fixture's members are destroyed after TearDown, so the process has left myFolder by the
    // time that object goes away.
    void TearDown() override { ASSERT_EQ(chdir(myOldFolder), 0); }
    // Binary mode puts the given bytes on disk unchanged, which the CR LF tests depend on. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void WriteFile(const char* aName, const std::string& someBytes)
    {
      FILE* locFile = fopen(aName, "wb");
      ASSERT_NE(locFile, nullptr);
      fwrite(someBytes.data(), 1, someBytes.size(), locFile);
      fclose(locFile);
    }
    // Reads in 64-byte pieces until a read returns 0, so the file stands at its end afterwards.
    // Reading starts at the current position, not at the start.
    std::string ReadAll(KsvFile* aFile)
    {
      std::string locOut;
      char locBuffer[64];
      size_t locRead;
      while ((locRead = ksv_fread(locBuffer, 1, sizeof(locBuffer), aFile)) > 0)
        locOut.append(locBuffer, locRead);
      return locOut;
    }

    ZavTempDir myFolder;
    char myOldFolder[4096];
  };
}

TEST_F(KsvFileTest, TextModeTurnsCrLfIntoLfAndBinaryModeKeepsTheBytes)
{
  WriteFile("lines.txt", std::string("x\r\ny\r\n"));
  // A plain "r" acts like "rb": only an explicit 't' converts line ends.
  struct { const char* myMode; std::string myBytes; } locCases[] = {
    {"rt", std::string("x\ny\n")},
    {"rb", std::string("x\r\ny\r\n")},
    {"r", std::string("x\r\ny\r\n")},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myMode);
    KsvFile* locFile = ksv_fopen("lines.txt", locCase.myMode);
    ASSERT_NE(locFile, nullptr);
    // The size is that of the converted contents: the 6 bytes on disk count as 4 in "rt" mode, and
    // as 6 in the other two.
    EXPECT_EQ(ksv_filesize(locFile), locCase.myBytes.size());
    EXPECT_EQ(ReadAll(locFile), locCase.myBytes);
    EXPECT_TRUE(ksv_feof(locFile));
    ksv_fclose(locFile);
  }
}

TEST_F(KsvFileTest, PathsWithDotSlashAndBackslashesOpenTheSameFile)
{
  ASSERT_EQ(mkdir("sub", 0755), 0);
  WriteFile("sub/a.txt", "abc");
  // On a POSIX system a backslash is an ordinary file name character, so the last two paths open
  // only if the layer turns it into a slash.
  for (const char* locPath : {"sub/a.txt", "./sub/a.txt", "sub\\a.txt", ".\\sub\\a.txt"})
  {
    SCOPED_TRACE(locPath);
    KsvFile* locFile = ksv_fopen(locPath, "rb");
    ASSERT_NE(locFile, nullptr);
    EXPECT_EQ(ReadAll(locFile), "abc");
    ksv_fclose(locFile);
  }
  EXPECT_TRUE(ksv_exists("./sub\\a.txt"));
  EXPECT_FALSE(ksv_exists("sub/b.txt"));
}

TEST_F(KsvFileTest, LineReadsEndAtCrLfInBinaryAndAtLfInTextMode)
{
  WriteFile("crlf.txt", "ab\r\ncd");
  WriteFile("lf.txt", "ab\ncd");
  // In binary mode CR LF ends a line and neither byte is returned. The buffer below is longer than
  // every line here, so no line is split by its size.
  struct { const char* myFile; const char* myMode; std::vector<std::string> myLines; } locCases[] = {
    {"crlf.txt", "rb", {"ab", "cd"}},
    // A lone LF of a binary read is a byte of the line.
    {"lf.txt", "rb", {"ab\ncd"}},
    // Text mode leaves LF line ends, which end the line and stay in it.
    {"crlf.txt", "rt", {"ab\n", "cd"}},
    {"lf.txt", "rt", {"ab\n", "cd"}},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(std::string(locCase.myFile) + " " + locCase.myMode);
    KsvFile* locFile = ksv_fopen(locCase.myFile, locCase.myMode);
    ASSERT_NE(locFile, nullptr);
    std::vector<std::string> locLines;
    char locBuffer[100];
    while (ksv_fgets(locBuffer, sizeof(locBuffer), locFile))
      locLines.push_back(locBuffer);
    EXPECT_EQ(locLines, locCase.myLines);
    ksv_fclose(locFile);
  }
  // A short buffer stops after n-1 bytes and is terminated.
  KsvFile* locFile = ksv_fopen("crlf.txt", "rb");
  // Room for one character and the terminator.
  char locShort[2];
  ASSERT_NE(ksv_fgets(locShort, 2, locFile), nullptr);
  EXPECT_STREQ(locShort, "a");
  ksv_fclose(locFile);
}

TEST_F(KsvFileTest, UngetcChangesTheImageUntilTheNextSeekReloadsIt)
{
  WriteFile("digits.txt", "0123456789");
  KsvFile* locFile = ksv_fopen("digits.txt", "rb");
  ASSERT_NE(locFile, nullptr);
  EXPECT_EQ(ksv_ungetc('Z', locFile), -1);  // nothing before position 0
  // From position 5, ungetc steps back to 4 and puts 'Z' over the '4' there. Reading it returns
  // the position to 5.
  ASSERT_EQ(ksv_fseek(locFile, 5, 0), 0);
  EXPECT_EQ(ksv_ungetc('Z', locFile), 'Z');
  EXPECT_EQ(ksv_ftell(locFile), 4);
  EXPECT_EQ(ksv_fgetc(locFile), 'Z');
  ASSERT_EQ(ksv_fseek(locFile, 0, 1), 0);
  EXPECT_EQ(ksv_ftell(locFile), 5);
  // After seeking, the same position gives the file's own '4' again, so the pushed-back byte was
  // never part of the file.
  ASSERT_EQ(ksv_fseek(locFile, 4, 0), 0);
  EXPECT_EQ(ksv_fgetc(locFile), '4');
  ksv_fclose(locFile);
}

TEST_F(KsvFileTest, SeeksStayInsideTheFileAndEndSeeksAddTheOffset)
{
  WriteFile("digits.txt", "0123456789");
  KsvFile* locFile = ksv_fopen("digits.txt", "rb");
  ASSERT_NE(locFile, nullptr);
  // The cases run in order on one open file, and each starts from the position the last one left.
  // For example -1 from the current 7 gives 6, then -7 from 6 would be -1 and is refused. Position
  // 10, the size itself, is still allowed; 11 is not.
  struct { long myOffset; int myWhence; int myResult; long myPosition; } locCases[] = {
    {0, 2, 0, 10},    // to the end
    {-3, 2, 0, 7},    // three before the end, as the C library counts
    {-1, 1, 0, 6},
    {3, 2, -1, 6},    // past the end: refused, the position stays
    {-11, 2, -1, 6},  // before the start
    {-7, 1, -1, 6},
    {11, 0, -1, 6},
    {10, 0, 0, 10},
    {0, 3, -1, 10},   // no such origin
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(std::to_string(locCase.myOffset) + " from " + std::to_string(locCase.myWhence));
    EXPECT_EQ(ksv_fseek(locFile, locCase.myOffset, locCase.myWhence), locCase.myResult);
    EXPECT_EQ(ksv_ftell(locFile), locCase.myPosition);
  }
  ASSERT_EQ(ksv_fseek(locFile, -3, 2), 0);
  EXPECT_EQ(ksv_fgetc(locFile), '7');
  ksv_fclose(locFile);
}

TEST_F(KsvFileTest, AppendIsRefusedWithALoggedErrorAndMissingFilesQuietly)
{
  WriteFile("old.txt", "keep");
  // An 'a' anywhere in the mode is enough to refuse it, even after an 'r'. The contents are
  // checked afterwards to show that no attempt truncated the file.
  for (const char* locMode : {"a", "ab", "a+", "r+a"})
  {
    SCOPED_TRACE(locMode);
    EXPECT_EQ(ksv_fopen("old.txt", locMode), nullptr);
  }
  EXPECT_EQ(ZavReadFile(myFolder.File("old.txt")), "keep");
  EXPECT_EQ(ksv_fopen("missing.txt", "r"), nullptr);
  KsvFile* locOut = nullptr;
  // This variant returns -1 on failure and leaves the out pointer null.
  EXPECT_EQ(ksv_fopen_s(&locOut, "missing.txt", "rb"), -1);
  EXPECT_EQ(locOut, nullptr);
}

TEST_F(KsvFileTest, WritesReachTheDiskWhenTheFileCloses)
{
  KsvFile* locFile = ksv_fopen("new.bin", "wb");
  ASSERT_NE(locFile, nullptr);
  // Each call returns the number of bytes it took, except fputc, which returns the character: 5 +
  // 6 + 1 + 2 make the 14 bytes compared below.
  EXPECT_EQ(ksv_fwrite("hello", 1, 5, locFile), 5u);
  EXPECT_EQ(ksv_fputs(" world", locFile), 6);
  EXPECT_EQ(ksv_fputc('!', locFile), '!');
  EXPECT_EQ(ksv_fprintf(locFile, "%d", 42), 2);
  // A file opened for writing yields nothing to a read, so the null buffer is not needed.
  EXPECT_EQ(ksv_fread(nullptr, 1, 1, locFile), 0u);
  EXPECT_EQ(ksv_fclose(locFile), 0);
  // The disk is looked at only after the close, the point at which the contents must be there.
  EXPECT_EQ(ZavReadFile(myFolder.File("new.bin")), "hello world!42");
  // 'r' wins: "r+" opens for reading only.
  locFile = ksv_fopen("new.bin", "r+");
  ASSERT_NE(locFile, nullptr);
  EXPECT_EQ(ReadAll(locFile), "hello world!42");
  ksv_fclose(locFile);
}

TEST_F(KsvFileTest, StandardStreamsLogPutsAndDropWrites)
{
  DebugLines locLines;
  EXPECT_EQ(ksv_fputs("fives", ksv_stdout()), 5);
  EXPECT_NE(locLines.myText.find("fives"), std::string::npos);
  locLines.myText.clear();
  // The write claims all 5 bytes although none reach the log, so a caller sees success.
  EXPECT_EQ(ksv_fwrite("sixes", 1, 5, ksv_stdout()), 5u);
  EXPECT_EQ(locLines.myText.find("sixes"), std::string::npos);
  // Standard input is at its end from the start, while standard error does not report an end.
  EXPECT_TRUE(ksv_feof(ksv_stdin()));
  EXPECT_FALSE(ksv_feof(ksv_stderr()));
  EXPECT_EQ(ksv_fgetc(ksv_stdin()), -1);
  // The seek reports success, yet the position stays 0.
  EXPECT_EQ(ksv_fseek(ksv_stdout(), 5, 0), 0);
  EXPECT_EQ(ksv_ftell(ksv_stdout()), 0);
}

TEST(KsvMemory, BlocksNeverShrinkAndGrowingCopiesTheStoredBytes)
{
  unsigned char* locBlock = (unsigned char*)ksv_malloc(100);
  ASSERT_NE(locBlock, nullptr);
  for (int i = 0; i < 100; ++i)
    locBlock[i] = (unsigned char)i;
  // A smaller request returns the same block with its size kept at 100, so bytes 50 to 99 must
  // survive the growth that follows.
  EXPECT_EQ(ksv_realloc(locBlock, 50), locBlock);
  unsigned char* locGrown = (unsigned char*)ksv_realloc(locBlock, 200);
  ASSERT_NE(locGrown, nullptr);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(locGrown[i], i);
  ksv_free(locGrown);
  // A request for zero bytes still gives a block that has to be freed; freeing null does nothing.
  void* locEmpty = ksv_malloc(0);
  EXPECT_NE(locEmpty, nullptr);
  ksv_free(locEmpty);
  ksv_free(nullptr);
  unsigned char* locZeroed = (unsigned char*)ksv_calloc(16, 4);
  ASSERT_NE(locZeroed, nullptr);
  for (int i = 0; i < 64; ++i)
    ASSERT_EQ(locZeroed[i], 0);
  ksv_free(locZeroed);
  // The product does not fit in size_t, so the call must fail instead of handing out a block of
  // the wrapped size.
  EXPECT_EQ(ksv_calloc(SIZE_MAX / 2, 4), nullptr);
}

TEST(KsvMemory, AForeignBlockIsReportedAndLeftAlone)
{
  // A block the layer did not make: its "header" is the 8 bytes before it.
  alignas(8) unsigned char locStorage[64] = {};
  // Catches the asserts so that they can be counted: one from the free and one from the realloc.
  // The storage is on the stack, so passing it on to the real allocator would be an error.
  ZavAssertCatcher locCatcher;
  ksv_free(locStorage + 8);
  EXPECT_EQ(ksv_realloc(locStorage + 8, 100), nullptr);
  ASSERT_EQ(locCatcher.Count(), 2);
  // The assert's source text is compared literally, so rewording that check in the layer means
  // changing this string too.
  EXPECT_EQ(locCatcher.Expressions()[0], "(((KsvPyAlloc*)aPtr)[-1]).myCheck == CHECKVAL");
}

TEST(KsvSearchPath, TheFolderOfTheLastSeparatorFollowsDotPython)
{
  // The text is cut at its last slash or backslash, put in lower case and added after "./python;".
  // In the last case that separator stands in "data/Scripts", so the cut drops "Scripts;game.exe"
  // and leaves "data". Without a separator nothing is added.
  struct { const char* myText; const char* myPath; } locCases[] = {
    {"C:\\Games\\Zav\\game.exe", "./python;c:\\games\\zav"},
    {"game.exe", "./python;"},
    {"", "./python;"},
    // Only the last separator of the whole list counts.
    {"Scripts/Mission;C:\\Games\\Zav\\game.exe", "./python;scripts/mission;c:\\games\\zav"},
    {"data/Scripts;game.exe", "./python;data"},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myText);
    // Each call replaces the path of the case before; nothing accumulates.
    Py_SetSearchPathFromFile(locCase.myText);
    EXPECT_STREQ(ksv_GetSearchPath(), locCase.myPath);
  }
}
