/*
 * Checks how KS2_File shares, loads, streams and refuses sound files. The cache, its limits and
 * its byte count are static and outlive a single test, so the fixture resets the limits beforehand
 * and expects an empty cache afterwards. The tests write the files they need into a temporary
 * directory, take references with Get, compare sizes, names or log text, and hand the references
 * back with Release.
 */
#include "ks2_file.h"

#include "ks2_testsupport.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
  class FileCacheTest : public ::testing::Test
  {
  protected:
    // SizesAtTheLimitsAreStreamed lowers the WAV limit to 100 KB and leaves it there. Without this
    // reset a later test could find its 262,144-byte WAV streamed instead of held in memory.
    void SetUp() override { KS2_File::SetMemoryLimits(KS2_File::DEFAULT_WAV_LIMIT, KS2_File::DEFAULT_MP3_LIMIT); }
    // A Get without its matching Release shows up here, as does an ASSERT that leaves a test while
    // a file is still held.
    void TearDown() override { EXPECT_EQ(KS2_File::GetNumCached(), 0); }
    ZavTempDir myDir;
  };
}

TEST_F(FileCacheTest, NamesDifferingInCaseAndSlashesShareAFile)
{
  const std::string locPath = myDir.File("sub_Dir/Rain.WAV");
  ASSERT_EQ(system(("mkdir -p '" + myDir.File("sub_Dir") + "'").c_str()), 0);
  ASSERT_TRUE(ks2test::WriteWav(locPath, 22050, 1, 0.1));
  std::string locOther = locPath;
  // Turns sub_Dir/Rain.WAV into SUB_DIR\RAIN.WAV. The cast matters because toupper accepts
  // unsigned char values or EOF, not a negative char.
  for (char& c : locOther)
    c = c == '/' ? '\\' : (char)toupper((unsigned char)c);
  KS2_File* locA = KS2_File::Get(locPath.c_str(), nullptr, 0);
  KS2_File* locB = KS2_File::Get(locOther.c_str(), nullptr, 0);
  ASSERT_NE(locA, nullptr);
  EXPECT_EQ(locA, locB);
  EXPECT_EQ(locA->GetRefCount(), 2);
  EXPECT_EQ(locA->GetName().GetString(), KS2_File::NormaliseName(locPath.c_str()));
  EXPECT_EQ(KS2_File::GetNumCached(), 1);
  // Both pointers are the same object, but two Gets raised its count to 2, so it takes two
  // Releases to let it go.
  locB->Release();
  locA->Release();
}

TEST_F(FileCacheTest, SizesAtTheLimitsAreStreamed)
{
  struct Row
  {
    const char* myName;
    size_t mySize;
    bool myStreamed;
  } locRows[] = {
    {"a.wav", 511999, false}, // below the WAV limit: in memory
    {"b.wav", 512000, true},  // at it: streamed
    {"c.mp3", 32767, false},
    {"d.mp3", 32768, true},
  };
  ZavDebugCapture locLog;
  for (const Row& locRow : locRows)
  {
    const std::string locPath = myDir.File(locRow.myName);
    ASSERT_TRUE(ks2test::WriteBytes(locPath, locRow.mySize));
    // A fresh baseline per row makes the check independent of earlier files: a.wav must add
    // 511,999 bytes, b.wav none, and Release must bring the count back to this value.
    const uint32_t locBefore = KS2_File::GetBytesInMemory();
    KS2_File* locFile = KS2_File::Get(locPath.c_str(), nullptr, 0);
    ASSERT_NE(locFile, nullptr) << locRow.myName;
    EXPECT_EQ(locFile->IsStreamed(), locRow.myStreamed) << locRow.myName;
    EXPECT_EQ(locFile->GetData() != nullptr, !locRow.myStreamed) << locRow.myName;
    EXPECT_EQ(KS2_File::GetBytesInMemory() - locBefore, locRow.myStreamed ? 0u : (uint32_t)locRow.mySize);
    locFile->Release();
    EXPECT_EQ(KS2_File::GetBytesInMemory(), locBefore);
  }
  // The option's 100 KB keep files below 102,400 bytes.
  KS2_File::SetMemoryLimits(100 * 1024, KS2_File::DEFAULT_MP3_LIMIT);
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("e.wav"), 102399));
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("f.wav"), 102400));
  KS2_File* locE = KS2_File::Get(myDir.File("e.wav").c_str(), nullptr, 0);
  KS2_File* locF = KS2_File::Get(myDir.File("f.wav").c_str(), nullptr, 0);
  EXPECT_FALSE(locE->IsStreamed());
  EXPECT_TRUE(locF->IsStreamed());
  locE->Release();
  locF->Release();
  EXPECT_EQ(locLog.Errors().size(), 0u);
}

TEST_F(FileCacheTest, BadNamesAndMissingFilesFail)
{
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("x.ogg"), 100));
  ZavDebugCapture locLog;
  // The file exists and has 100 bytes, so it is the extension that gets it refused.
  EXPECT_EQ(KS2_File::Get(myDir.File("x.ogg").c_str(), nullptr, 0), nullptr);
  EXPECT_EQ(locLog.CountErrors("neither a .wav nor an .mp3"), 1);
  EXPECT_EQ(KS2_File::Get(myDir.File("missing.wav").c_str(), nullptr, 0), nullptr);
  EXPECT_EQ(locLog.CountErrors("Could not find the sound file"), 1);
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("empty.wav"), 0));
  EXPECT_EQ(KS2_File::Get(myDir.File("empty.wav").c_str(), nullptr, 0), nullptr);
  EXPECT_EQ(KS2_File::Get("", nullptr, 0), nullptr);
  EXPECT_EQ(KS2_File::Get(nullptr, nullptr, 0), nullptr);
}

TEST_F(FileCacheTest, CallersBufferIsTheFileAndIsNotCounted)
{
  ZavAssertCatcher locAsserts;
  uint8_t* locBuffer = new uint8_t[1000];
  const uint32_t locBefore = KS2_File::GetBytesInMemory();
  // Below the MP3 limit and never on disk: the bytes are the file.
  KS2_File* locFile = KS2_File::Get("replay/voice.mp3", locBuffer, 1000);
  ASSERT_NE(locFile, nullptr);
  EXPECT_EQ(locFile->GetData(), locBuffer);
  EXPECT_TRUE(locFile->HasExternalData());
  EXPECT_FALSE(locFile->IsStreamed());
  // The bytes came from outside, so the count must stay level both here and after Release.
  EXPECT_EQ(KS2_File::GetBytesInMemory(), locBefore);
  locFile->Release();
  EXPECT_EQ(KS2_File::GetBytesInMemory(), locBefore);
  EXPECT_EQ(locAsserts.Count(), 0);
}

TEST_F(FileCacheTest, SoundStatsSumsTheFourGroups)
{
  // The sizes fall on both sides of the default limits: 3 MB and 1 MB are streamed, while 262,144
  // is under 512,000 and 30,000 is under 32,768. In the summary 262,144 / 1,048,576 is 0.25,
  // expected as 0.2, and 30,000 bytes come out as 0.0.
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("s.wav"), 3 * 1048576));
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("s.mp3"), 1048576));
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("m.wav"), 262144));
  ASSERT_TRUE(ks2test::WriteBytes(myDir.File("m.mp3"), 30000));
  const char* const locNames[] = {"s.wav", "s.mp3", "m.wav", "m.mp3"};
  std::vector<KS2_File*> locFiles;
  for (const char* locName : locNames)
    locFiles.push_back(KS2_File::Get(myDir.File(locName).c_str(), nullptr, 0));
  KC_String locText;
  EXPECT_TRUE(KS2_File::SoundStats(locText));
  EXPECT_STREQ(locText.GetString(), "SoundStats: Streamed(MP3: 1.0mb, WAV: 3.0mb) RAM(MP3: 0.0mb, WAV: 0.2mb)");
  ZavDebugCapture locLog;
  KS2_File::DebugDumpFiles();
  const std::vector<std::string> locLines = locLog.Debug();
  // Ends the test before a shorter dump could be indexed past its end.
  ASSERT_GE(locLines.size(), 5u);
  // The total covers the two files in memory, 262,144 + 30,000 = 292,144; the streamed ones are
  // left out.
  EXPECT_NE(locLines[1].find("2 sound files in memory, total: 292144 bytes"), std::string::npos);
  // Largest first.
  EXPECT_NE(locLines[2].find("  262144 "), std::string::npos);
  // Sizes are right-aligned to eight characters, hence three spaces before 30000 and two before
  // 262144.
  EXPECT_NE(locLines[3].find("   30000 "), std::string::npos);
  for (KS2_File* locFile : locFiles)
    locFile->Release();
}
