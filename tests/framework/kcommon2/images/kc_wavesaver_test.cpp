/*
 * Writes small stereo WAV files into a temporary directory and checks the bytes on disk against
 * the 44-byte header layout. The first test takes the full path of open, two writes and close,
 * then has Python's wave module read the result. The second leaves out the close, by reopening or
 * by destruction, and ends with an open that must fail.
 */
#include "kc_wavesaver.h"

#include "kc_imagetestutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kcimagetest;

namespace
{
  // Reads a little-endian value; the caller makes sure four bytes exist at the offset. The top
  // byte is cast first because shifting a promoted int by 24 could reach its sign bit.
  unsigned U32(const std::vector<uint8_t>& aFile, size_t anOffset)
  {
    return (unsigned)aFile[anOffset] | aFile[anOffset + 1] << 8 | aFile[anOffset + 2] << 16 |
           (unsigned)aFile[anOffset + 3] << 24;
  }

  // Four bytes per frame, so the 1000 bytes written below make 250 frames.
  const KC_WaveFormat locStereo = {1, 2, 22050, 22050 * 4, 4, 16};
}

TEST(KC_WaveSaver, CloseWritesTheSizes)
{
  ZavTempDir locDir;
  std::vector<uint8_t> locSamples(1000);
  for (size_t i = 0; i < locSamples.size(); ++i)
    locSamples[i] = (uint8_t)(i * 7);
  {
    KC_WaveSaver locSaver;
    ASSERT_TRUE(locSaver.Open(locDir.File("a.wav").c_str(), locStereo));
    ASSERT_TRUE(locSaver.Write(locSamples.data(), 600));
    ASSERT_TRUE(locSaver.Write(locSamples.data() + 600, 400));
    EXPECT_EQ(locSaver.GetDataBytes(), 1000u);
    ASSERT_TRUE(locSaver.Close());
    // Close succeeds once per opened file, and writing afterwards is refused.
    EXPECT_FALSE(locSaver.Close());
    EXPECT_FALSE(locSaver.Write(locSamples.data(), 4));
  }
  const std::vector<uint8_t> locFile = ReadAll(locDir.File("a.wav"));
  ASSERT_EQ(locFile.size(), 1044u);
  EXPECT_EQ(std::string(locFile.begin(), locFile.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8-byte head: 1044 - 8 = 1036.
  EXPECT_EQ(U32(locFile, 4), 1036u);
  EXPECT_EQ(std::string(locFile.begin() + 8, locFile.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32(locFile, 16), 16u);
  EXPECT_EQ(U32(locFile, 24), 22050u);
  EXPECT_EQ(std::string(locFile.begin() + 36, locFile.begin() + 40), "data");
  EXPECT_EQ(U32(locFile, 40), 1000u);
  EXPECT_EQ(std::vector<uint8_t>(locFile.begin() + 44, locFile.end()), locSamples);

  // Python's own reader agrees.
  const char* locScript = "import sys, wave\n"
                          "w = wave.open(sys.argv[1])\n"
                          "ok = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()) == (2, 2, 22050, 250)\n"
                          "sys.exit(0 if ok and len(w.readframes(1000)) == 1000 else 1)\n";
  EXPECT_EQ(RunPython(locDir.Path(), locScript, locDir.File("a.wav")), 0);
}

TEST(KC_WaveSaver, UnclosedAndAbandonedFilesKeepTheirPlaceholders)
{
  ZavTempDir locDir;
  const uint8_t locSamples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  {
    KC_WaveSaver locSaver;
    EXPECT_FALSE(locSaver.Write(locSamples, 8));
    ASSERT_TRUE(locSaver.Open(locDir.File("first.wav").c_str(), locStereo));
    ASSERT_TRUE(locSaver.Write(locSamples, 8));
    // Reopening abandons the first file without patching it.
    ASSERT_TRUE(locSaver.Open(locDir.File("second.wav").c_str(), locStereo));
    EXPECT_EQ(locSaver.GetDataBytes(), 0u);
    ASSERT_TRUE(locSaver.Write(locSamples, 4));
  }
  // The saver's destructor has run by now, without a Close for second.wav.
  for (const char* locName : {"first.wav", "second.wav"})
  {
    const std::vector<uint8_t> locFile = ReadAll(locDir.File(locName));
    ASSERT_GE(locFile.size(), 44u) << locName;
    // 36 is the 44-byte header less 8, with no data counted.
    EXPECT_EQ(U32(locFile, 4), 36u) << locName;
    EXPECT_EQ(U32(locFile, 40), 0u) << locName;
  }
  // The samples still reach the disk: 44 + 8 and 44 + 4 bytes.
  EXPECT_EQ(ReadAll(locDir.File("first.wav")).size(), 52u);
  EXPECT_EQ(ReadAll(locDir.File("second.wav")).size(), 48u);

  KC_WaveSaver locSaver;
  // A regular file used as a directory makes the open fail.
  ASSERT_TRUE(WriteAll(locDir.File("plain"), {1}));
  EXPECT_FALSE(locSaver.Open(locDir.File("plain/x.wav").c_str(), locStereo));
  EXPECT_FALSE(locSaver.Close());
}
