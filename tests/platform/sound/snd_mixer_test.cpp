// The mixer's voice paths: a double-buffered sample plays its buffers back to
// back (offline back end, values from the constant-power pan law), and the
// silent back end's WAV microphone hands out its samples in blocks.
#include "snd_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "zav_testutil.h"

TEST(SND_Mixer, DoubleBufferedSamplePlaysItsBuffersBackToBack)
{
  SND_SetDriverKind("offline");
  ASSERT_TRUE(SND_Startup());
  SND_Driver* locDriver = SND_OpenDigitalDriver(44100, 16, 2, 0);
  ASSERT_NE(nullptr, locDriver);
  SND_Sample* locSample = SND_AllocateSample(locDriver);
  SND_InitSampleDoubleBuffer(locSample, 44100, 1);
  SND_SetSampleVolumePan(locSample, 1.0f, 0.5f);
  EXPECT_EQ(0, SND_SampleBufferReady(locSample));
  std::vector<int16_t> locFirst(1000, 1000);
  std::vector<int16_t> locSecond(1000, 2000);
  ASSERT_TRUE(SND_LoadSampleBuffer(locSample, 0, locFirst.data(), 2000));
  EXPECT_EQ(1, SND_SampleBufferReady(locSample));
  ASSERT_TRUE(SND_LoadSampleBuffer(locSample, 1, locSecond.data(), 2000));
  EXPECT_EQ(-1, SND_SampleBufferReady(locSample));
  EXPECT_FALSE(SND_LoadSampleBuffer(locSample, 0, locFirst.data(), 2000));
  // One block of 1,500 frames crosses from the first buffer into the second.
  std::vector<int16_t> locOut(2 * 1500);
  ASSERT_TRUE(SND_RenderOffline(locOut.data(), 1500));
  // Centre pan: cos(pi / 4) on both sides, 32,767 / 32,768 of full scale.
  const long locA = std::lrint(1000.0 * std::cos(M_PI / 4) * 32767.0 / 32768.0);
  const long locB = std::lrint(2000.0 * std::cos(M_PI / 4) * 32767.0 / 32768.0);
  EXPECT_EQ(locA, locOut[0]);
  EXPECT_EQ(locA, locOut[2 * 999 + 1]);
  EXPECT_EQ(locB, locOut[2 * 1000]);
  EXPECT_EQ(locB, locOut[2 * 1499 + 1]);
  // The first buffer is free again; the second plays on.
  EXPECT_EQ(0, SND_SampleBufferReady(locSample));
  SND_ReleaseSample(locSample);
  SND_CloseDigitalDriver(locDriver);
  SND_Shutdown();
  SND_SetDriverKind(nullptr);
}

TEST(SND_Mixer, SilentMicrophonePlaysItsWavInBlocks)
{
  ZavTempDir locDir;
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 -c \"import wave,struct; w=wave.open('" + locDir.File("mic.wav") +
                  "','wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(16000); "
                  "w.writeframes(b''.join(struct.pack('<h', i - 800) for i in range(1600)))\"",
                &locStatus);
  ASSERT_EQ(0, locStatus);
  SND_SetDriverKind("silent");
  ASSERT_TRUE(SND_Startup());
  SND_SilentUseManualClock(true);
  SND_Driver* locDriver = SND_OpenDigitalDriver(44100, 16, 2, 0);
  ASSERT_NE(nullptr, locDriver);
  EXPECT_EQ(nullptr, SND_OpenInput(0, 16000, [](const void*, uint32_t, void*) {}, nullptr));
  SND_SetSilentMicrophone(locDir.File("missing.wav").c_str());
  EXPECT_EQ(nullptr, SND_OpenInput(-1, 16000, [](const void*, uint32_t, void*) {}, nullptr));
  SND_SetSilentMicrophone(locDir.File("mic.wav").c_str());
  std::vector<int16_t> locHeard;
  SND_Input* locInput = SND_OpenInput(
    -1, 16000,
    [](const void* someData, uint32_t aBytes, void* aContext) {
      const int16_t* locSamples = static_cast<const int16_t*>(someData);
      static_cast<std::vector<int16_t>*>(aContext)->insert(static_cast<std::vector<int16_t>*>(aContext)->end(),
                                                           locSamples, locSamples + aBytes / 2);
    },
    &locHeard);
  ASSERT_NE(nullptr, locInput);
  SND_SilentAdvance(100);
  EXPECT_TRUE(locHeard.empty()) << "capture is off";
  ASSERT_TRUE(SND_SetInputCapture(locInput, true));
  // 150 ms at 16 kHz: 4,800 bytes, four whole blocks of 1,024.
  SND_SilentAdvance(150);
  ASSERT_EQ(4u * 512u, locHeard.size());
  for (size_t i = 0; i < 1600; ++i)
    ASSERT_EQ((int16_t)(i - 800), locHeard[i]) << i;
  // After the file: silence.
  EXPECT_EQ(0, locHeard[1600]);
  // Switched on again, it starts from the beginning.
  SND_SetInputCapture(locInput, false);
  SND_SetInputCapture(locInput, true);
  SND_SilentAdvance(40);
  ASSERT_EQ(5u * 512u, locHeard.size());
  EXPECT_EQ(-800, locHeard[4 * 512]);
  SND_CloseInput(locInput);
  SND_SetSilentMicrophone(nullptr);
  SND_CloseDigitalDriver(locDriver);
  SND_Shutdown();
  SND_SilentUseManualClock(false);
  SND_SetDriverKind(nullptr);
}
