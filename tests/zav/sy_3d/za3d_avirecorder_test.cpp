// The recorders: AVI movies of three frames against ffprobe and ffmpeg's
// decode (uncompressed and FFV1), the game clock's fixed step, numbered
// names and their end, TGA frame series; the audio recorder on the silent
// mixer against Python's wave module, its sample clamping, and ten seconds
// handed over from another thread without a sample lost.
#include "za3d_avirecorder.h"

#include "cinematic_testhost.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "ki_time.h"
#include "sy3d_console.h"
#include "za3d_audiorecorder.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string locCheck(const std::string& anArguments)
{
  const std::string locScript = ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) + "/cinematic_check.py";
  return ZavRunCommand("/usr/bin/python3 " + locScript + " " + anArguments + " 2>&1");
}

void locTouch(const std::string& aPath) { std::ofstream(aPath) << "x"; }
}

TEST(ZA3D_AVIRecorder, ThreeFramesAt30FpsDecodeAsTheyWereRead)
{
  ZavTempDir locFolder;
  for (bool locCompressed : {false, true})
  {
    SCOPED_TRACE(locCompressed ? "FFV1" : "uncompressed");
    cintest::Host locHost;
    ASSERT_TRUE(KI_Time::Create());
    ZA3D_AVIRecorder locRecorder;
    locRecorder.myChooseCompressorFlag = locCompressed;
    const std::string locBase = locFolder.File(locCompressed ? "packed" : "movie");
    // Number 0001 is taken: the recording takes 0002.
    locTouch(locBase + "_0001.avi");
    ASSERT_TRUE(locRecorder.Start((locBase + ".xyz").c_str()));
    EXPECT_EQ(locBase + "_0002.avi", locRecorder.GetFileName().GetString());
    EXPECT_TRUE(locHost.myCaptureFlag);
    // The clock steps exactly one frame of the rate.
    EXPECT_FLOAT_EQ(1.0f / 30.0f, KI_Time::GetFixedStep());
    for (int i = 0; i < 3; ++i)
    {
      KI_Time::Update();
      EXPECT_FLOAT_EQ(1.0f / 30.0f, KI_Time::ourElapsedTime);
      ASSERT_TRUE(locRecorder.RecordInternal());
    }
    locRecorder.Stop();
    EXPECT_FALSE(locHost.myCaptureFlag);
    EXPECT_EQ(0.0f, KI_Time::GetFixedStep());
    EXPECT_EQ("Stopping video recording", locHost.myMessages.back());
    KI_Time::Destroy();

    const std::string locPath = locBase + "_0002.avi";
    const std::string locInfo =
      ZavRunCommand("ffprobe -v error -count_frames -show_entries stream=codec_name,pix_fmt,r_frame_rate,"
                    "nb_read_frames -of default=nw=1 '" + locPath + "' 2>&1");
    EXPECT_NE(locInfo.find("nb_read_frames=3"), std::string::npos) << locInfo;
    EXPECT_NE(locInfo.find("r_frame_rate=30/1"), std::string::npos) << locInfo;
    EXPECT_NE(locInfo.find("pix_fmt=bgra"), std::string::npos) << locInfo;
    EXPECT_NE(locInfo.find(locCompressed ? "codec_name=ffv1" : "codec_name=rawvideo"), std::string::npos)
      << locInfo;
    // ffmpeg's frames, top row first, are the buffers read back.
    const std::string locDecoded =
      ZavRunCommand("ffmpeg -v error -i '" + locPath + "' -f rawvideo -pix_fmt bgra - 2>/dev/null");
    std::string locExpected;
    ASSERT_EQ(3u, locHost.myReads.size());
    for (const std::vector<uint32_t>& locFrame : locHost.myReads)
      locExpected.append(reinterpret_cast<const char*>(locFrame.data()), locFrame.size() * 4);
    EXPECT_TRUE(locDecoded == locExpected);
  }
}

TEST(ZA3D_AVIRecorder, TgaFramesCountInTheRecordingsName)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  const bool locOwnFactory = KC_ImageFactory::Create();
  ZA3D_AVIRecorder locRecorder;
  locRecorder.myTgaFlag = true;
  const std::string locBase = locFolder.File("shots");
  ASSERT_TRUE(locRecorder.Start(locBase.c_str()));
  EXPECT_EQ(locBase + "_0001_00000.tga", locRecorder.GetFileName().GetString());
  ASSERT_TRUE(locRecorder.RecordInternal());
  ASSERT_TRUE(locRecorder.RecordInternal());
  locRecorder.Stop();
  EXPECT_TRUE(KF_File::FileExists((locBase + "_0001_00000.tga").c_str()));
  EXPECT_TRUE(KF_File::FileExists((locBase + "_0001_00001.tga").c_str()));
  EXPECT_FALSE(KF_File::FileExists((locBase + "_0001_00002.tga").c_str()));
  // The next recording sees the first one's file and takes number 0002.
  ASSERT_TRUE(locRecorder.Start(locBase.c_str()));
  EXPECT_EQ(locBase + "_0002_00000.tga", locRecorder.GetFileName().GetString());
  locRecorder.Stop();
  if (locOwnFactory)
    KC_ImageFactory::Destroy();
}

// The recorder's switches are set from the console: each is readable and
// writable there.
TEST(ZA3D_AVIRecorder, TheConsoleSetsTheRecordersSwitches)
{
  const bool locOwnConsole = !SY3D_Console::Exists();
  if (locOwnConsole) {
    ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  }
  {
    ZA3D_AVIRecorder locRecorder;
    ASSERT_FALSE(locRecorder.myTgaFlag);
    EXPECT_TRUE(SY3D_Console::ExecCommand("VideoRecordToTGA 1", false));
    EXPECT_TRUE(SY3D_Console::ExecCommand("VideoRecordingFps 25", false));
    EXPECT_TRUE(locRecorder.myTgaFlag);
    EXPECT_EQ(locRecorder.myFrameRate, 25);
  }
  if (locOwnConsole)
    SY3D_Console::Destroy();
}

TEST(ZA3D_AVIRecorder, NamesPastTheLastNumberFailTheStart)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  ZA3D_AVIRecorder locRecorder;
  const std::string locBase = locFolder.File("full");
  for (int n = 1; n <= ZA3D_AVIRecorder::MAX_FILE_NUMBER; ++n)
  {
    char locName[32];
    snprintf(locName, sizeof(locName), "_%04d.avi", n);
    locTouch(locBase + locName);
  }
  EXPECT_FALSE(locRecorder.Start(locBase.c_str()));
  EXPECT_FALSE(locRecorder.IsRecording());
  ASSERT_FALSE(locHost.myMessages.empty());
  EXPECT_NE(locHost.myMessages.back().find("up to number 10000 is taken"), std::string::npos);
  // The last recording is left as it was.
  EXPECT_EQ("x", ZavReadFile(locBase + "_10000.avi"));
  // Stopping what never started changes nothing.
  const size_t locMessages = locHost.myMessages.size();
  locRecorder.Stop();
  EXPECT_EQ(locMessages, locHost.myMessages.size());
}

TEST(ZA3D_AudioRecorder, TheMixIsWrittenAsClampedSixteenBitSamples)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  cintest::SoundEngine locSound;
  ZA3D_AudioRecorder locRecorder;
  const std::string locBase = locFolder.File("sound");
  ASSERT_TRUE(locRecorder.Start((locBase + ".wav").c_str()));
  EXPECT_EQ(locBase + "_0001.wav", locRecorder.GetFileName().GetString());
  ASSERT_NE(nullptr, locRecorder.GetCapture());
  const int32_t locMix[] = {0x4000000, -0x4000001, 0x12345, 0x7FFFFFFF};
  locRecorder.GetCapture()->Process(locMix, 4);
  locRecorder.Flush();
  locRecorder.Stop();
  EXPECT_EQ("44100 2 2 2\n32767 -32768 36\n", locCheck("wave " + locBase + "_0001.wav"));
  // The table of the boundaries.
  const struct
  {
    int32_t myMix;
    int16_t mySample;
  } locCases[] = {{0x3FFFFFF, 32767}, {-0x4000000, -32768}, {-0x4000001, -32768}, {-1, -1}, {2047, 0}, {2048, 1}};
  for (const auto& c : locCases)
    EXPECT_EQ(c.mySample, ZA3D_AudioRecorder::ToSample(c.myMix)) << c.myMix;
}

namespace
{
  // The capture over an output that opened 8-bit mono at 22,050 Hz.
  class EightBitCapture : public ZA3D_AudioRecorder::AudioCapture
  {
  public:
    using AudioCapture::AudioCapture;
    int GetOutputRate() const override { return 22050; }
    int GetOutputBits() const override { return 8; }
    int GetOutputChannels() const override { return 1; }
  };
}

// The output's 8 bits do not reach the file: its samples are the 16-bit
// mix, and its header says so (rate and channels are the output's).
TEST(ZA3D_AudioRecorder, AnEightBitOutputStillWritesSixteenBitSamplesUnderASixteenBitHeader)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  cintest::SoundEngine locSound;
  ZA3D_AudioRecorder::ourCreateCapture = [](ZA3D_AudioRecorder* r) -> ZA3D_AudioRecorder::AudioCapture* {
    return new EightBitCapture(r);
  };
  ZA3D_AudioRecorder locRecorder;
  const std::string locBase = locFolder.File("eight");
  const bool locStarted = locRecorder.Start(locBase.c_str());
  ZA3D_AudioRecorder::ourCreateCapture = nullptr;
  ASSERT_TRUE(locStarted);
  EXPECT_EQ(16, locRecorder.GetFormat().myBitsPerSample);
  EXPECT_EQ(2, locRecorder.GetFormat().myBlockAlign);
  EXPECT_EQ(44100u, locRecorder.GetFormat().myAvgBytesPerSec);
  // The mixer's build buffer: one channel, three frames.
  int16_t locBuild[] = {1000, -1000, 32767};
  locRecorder.GetCapture()->ProcessMixedBuffer(locBuild, 3);
  const int32_t locMix[] = {0x4000000, -0x4000001, 0x12345};
  locRecorder.GetCapture()->Process(locMix, 3);
  locRecorder.Flush();
  locRecorder.Stop();
  EXPECT_EQ("22050 1 2 6\n1000 -1000 32767\n", locCheck("wave " + locBase + "_0001.wav"));
}

TEST(ZA3D_AudioRecorder, TenSecondsFromTheMixingThreadLoseNoSample)
{
  ZavTempDir locFolder;
  cintest::Host locHost;
  cintest::SoundEngine locSound;
  ZA3D_AudioRecorder locRecorder;
  const std::string locBase = locFolder.File("long");
  ASSERT_TRUE(locRecorder.Start(locBase.c_str()));
  constexpr int locPeriod = 30000;
  constexpr uint32_t locFrames = 441000;  // 10 s of 44,100 Hz stereo
  std::atomic<bool> locDone(false);
  // The mixer hands its 16-bit mix over in blocks, as the capture sees it.
  std::thread locMixer([&]() {
    std::vector<int16_t> locBlock;
    uint64_t locSample = 0;
    for (uint32_t locFrame = 0; locFrame < locFrames; locFrame += 512)
    {
      const uint32_t locCount = std::min<uint32_t>(512, locFrames - locFrame);
      locBlock.resize(locCount * 2);
      for (int16_t& v : locBlock)
        v = int16_t(int(locSample++ % locPeriod) - locPeriod / 2);
      locRecorder.GetCapture()->ProcessMixedBuffer(locBlock.data(), locCount);
    }
    locDone = true;
  });
  while (!locDone)
  {
    locRecorder.Flush();
    std::this_thread::yield();
  }
  locMixer.join();
  locRecorder.Flush();
  locRecorder.Stop();
  EXPECT_EQ("ok 441000\n", locCheck("ramp " + locBase + "_0001.wav " + std::to_string(locPeriod)));
}
