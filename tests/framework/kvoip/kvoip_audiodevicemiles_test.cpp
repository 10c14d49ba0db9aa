// The voice audio device over the mixer: the capture ring's limits, the
// playback rate control, and a WAV microphone on the silent mixer whose
// voice reaches a Python voice server as libspeex itself encodes it.
#include "kvoip_audiodevicemiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kn_winsocknet.h"
#include "kvoip_audiocodecspeex.h"
#include "kvoip_client.h"
#include "kvoip_testserver.h"
#include "os_thread.h"
#include "snd_mixer.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

namespace
{
class KVoip_AudioDeviceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SND_SetDriverKind("silent");
    ASSERT_TRUE(SND_Startup());
    myDriver = SND_OpenDigitalDriver(44100, 16, 2, 0);
    ASSERT_NE(nullptr, myDriver);
  }
  void TearDown() override
  {
    SND_SetSilentMicrophone(nullptr);
    SND_CloseDigitalDriver(myDriver);
    SND_Shutdown();
    SND_SilentUseManualClock(false);
    SND_SetDriverKind(nullptr);
  }
  SND_Driver* myDriver = nullptr;
};

std::string Oracle() { return ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) + "/voip_speex_oracle.py"; }
}

TEST_F(KVoip_AudioDeviceTest, ACaptureBurstIsCutToTheFreeRing)
{
  SND_SilentUseManualClock(true);
  KVoip_AudioDeviceMiles locDevice;
  ASSERT_TRUE(locDevice.Setup("ignored", myDriver));
  std::vector<int16_t> locBurst(20000);
  for (size_t i = 0; i < locBurst.size(); ++i)
    locBurst[i] = (int16_t)(i * 7);
  locDevice.Captured(locBurst.data(), 40000);
  std::vector<int16_t> locOut(20000, -1);
  KVoip_RecordRequest locRequest = {locOut.data(), 40000, 0};
  ASSERT_TRUE(locDevice.FetchRecordedData(&locRequest));
  ASSERT_EQ(32768, locRequest.myFetched);
  EXPECT_EQ(0, memcmp(locBurst.data(), locOut.data(), 32768));
  EXPECT_EQ(-1, locOut[16384]);
  // The level follows the loudest sample of the kept bytes.
  EXPECT_GT(locDevice.GetInputLevel(), 0.9f);
  // Wrapping: the next bytes land at the start of the ring and come out whole.
  locDevice.Captured(locBurst.data(), 1000);
  KVoip_RecordRequest locSmall = {locOut.data(), 600, 0};
  ASSERT_TRUE(locDevice.FetchRecordedData(&locSmall));
  EXPECT_EQ(600, locSmall.myFetched);
  KVoip_RecordRequest locRest = {locOut.data() + 300, 1000, 0};
  ASSERT_TRUE(locDevice.FetchRecordedData(&locRest));
  EXPECT_EQ(400, locRest.myFetched);
  EXPECT_EQ(0, memcmp(locBurst.data(), locOut.data(), 1000));
}

TEST_F(KVoip_AudioDeviceTest, PlaybackRateRisesWhileTheRingRunsFullAndFallsWhenNearlyEmpty)
{
  SND_SilentUseManualClock(true);
  ZavDebugCapture locCapture;
  KVoip_AudioDeviceMiles locDevice;
  ASSERT_TRUE(locDevice.Setup("ignored", myDriver));
  ASSERT_EQ(1024, locDevice.GetPlaybackBufferSize());
  EXPECT_EQ(1, locCapture.CountDebug(": Playback buffer size = 1024"));
  std::vector<uint8_t> locVoice(4096, 1);
  // Two buffers go to the sample's double buffer (one plays, one waits), one per update.
  KVoip_PlaybackChunk locFirst = {locVoice.data(), 2048, 0};
  ASSERT_TRUE(locDevice.Write(&locFirst));
  EXPECT_EQ(2048, locFirst.myWritten);
  EXPECT_EQ(1024, locDevice.GetBufferedBytes());
  ASSERT_TRUE(locDevice.Update());
  EXPECT_EQ(0, locDevice.GetBufferedBytes());
  EXPECT_EQ(16000, locDevice.GetPlaybackRate());
  EXPECT_FALSE(locDevice.IsIdle());
  // 2,348 bytes wait in the ring: more than 1.6 x 1,024.
  KVoip_PlaybackChunk locSecond = {locVoice.data(), 2348, 0};
  ASSERT_TRUE(locDevice.Write(&locSecond));
  EXPECT_EQ(2348, locDevice.GetBufferedBytes());
  EXPECT_EQ(17600, locDevice.GetPlaybackRate());
  // One buffer played: 1,324 left, still fast.
  SND_SilentAdvance(40);
  ASSERT_TRUE(locDevice.Update());
  EXPECT_EQ(1324, locDevice.GetBufferedBytes());
  EXPECT_EQ(17600, locDevice.GetPlaybackRate());
  // Another: 300 left, fewer than 0.3 x 1,024: back to 16 kHz.
  SND_SilentAdvance(40);
  ASSERT_TRUE(locDevice.Update());
  EXPECT_EQ(300, locDevice.GetBufferedBytes());
  EXPECT_EQ(16000, locDevice.GetPlaybackRate());
  ASSERT_TRUE(locDevice.Write(nullptr));
  EXPECT_TRUE(locDevice.IsIdle());
}

TEST_F(KVoip_AudioDeviceTest, AWavMicrophoneReachesTheServerAsLibspeexEncodesIt)
{
  ZavTempDir locDir;
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 '" + Oracle() + "' makewav '" + locDir.File("phrase.wav") + "'", &locStatus);
  ASSERT_EQ(0, locStatus);
  ZavRunCommand("/usr/bin/python3 '" + Oracle() + "' make '" + locDir.File("phrase.raw") + "'", &locStatus);
  ASSERT_EQ(0, locStatus);
  // The voice client's thread rounds toward zero, as every thread of the system.
  std::string locExpected = ZavRunCommand(
    "/usr/bin/python3 '" + Oracle() + "' encode '" + locDir.File("phrase.raw") + "' 5 towardzero", &locStatus);
  ASSERT_EQ(0, locStatus);
  std::vector<std::string> locExpectedFrames;
  {
    std::istringstream locLines(locExpected);
    std::string locLine;
    while (std::getline(locLines, locLine))
      locExpectedFrames.push_back(locLine);
  }
  ASSERT_EQ(100u, locExpectedFrames.size());

  SND_SetSilentMicrophone(locDir.File("phrase.wav").c_str());
  ASSERT_TRUE(KN_WinsockNet::Start(false));
  {
    KVoip_AudioCodecSpeex locCodec;
    ASSERT_TRUE(locCodec.Setup(true, 1));
    KVoip_AudioDeviceMiles locDevice;
    ASSERT_TRUE(locDevice.Setup("ignored", myDriver));
    KVoipTestServer locServer("echo");
    ASSERT_NE(0, locServer.Port());
    KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 5, &locDevice, &locCodec, 1.0f, 1.0f);
    // What the microphone gave before the welcome is not part of the talk.
    KVoip_RecordRequest locDrain = {nullptr, 0, 0};
    std::vector<uint8_t> locSink(32768);
    locDrain.myDestination = locSink.data();
    locDrain.myCapacity = (int)locSink.size();
    locDevice.FetchRecordedData(&locDrain);
    locClient->SetTalkMode(2);
    ASSERT_TRUE(locClient->Start());
    // Frames reach the server as the microphone plays (a state: the frame count).
    std::vector<std::string> locFrames;
    std::string locLine;
    while (locFrames.size() < 90 && locServer.NextLine(&locLine))
    {
      if (locLine.rfind("PKT ", 0) != 0 || std::stoi(locLine.substr(4)) < 128)
        continue;
      std::string locBody = locLine.substr(locLine.rfind(' ') + 1);
      std::vector<uint8_t> locBytes;
      for (size_t i = 0; i + 1 < locBody.size(); i += 2)
        locBytes.push_back((uint8_t)std::stoi(locBody.substr(i, 2), nullptr, 16));
      for (size_t at = 0; at < locBytes.size();)
      {
        size_t locLength = locBytes[at];
        locFrames.push_back(locBody.substr(2 * (at + 1), 2 * locLength));
        at += locLength + 1;
      }
    }
    ASSERT_GE(locFrames.size(), 90u);
    for (size_t i = 0; i < 90; ++i)
      EXPECT_EQ(locExpectedFrames[i], locFrames[i]) << "frame " << i;
    locClient->Stop();
    for (int i = 0; i < 5000 && locClient->GetState() != KVoip_ClientState::ENDED; ++i)
      OS_Sleep(2);
    locClient->StopAndDelete();
  }
  KN_WinsockNet::Stop();
}
