// Bounded random input for the packet reader and for the client's reading of
// a peer: whatever arrives, nothing is read or written out of bounds (the
// sanitizer build checks) and the client ends the link cleanly.
#include "kvoip_packets.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kn_winsocknet.h"
#include "kvoip_audiocodecspeex.h"
#include "kvoip_client.h"
#include "kvoip_microphone.h"
#include "kvoip_testserver.h"
#include "os_thread.h"

TEST(KVoip_Fuzz, TheReaderBoundsEveryRandomBuffer)
{
  std::mt19937 locRandom(74);
  const char* locMagics[] = {"DEF", "abc", "vwx", "yzw", "WXY", "ABC", "jkl"};
  int locComplete = 0;
  for (int locRound = 0; locRound < 20000; ++locRound)
  {
    std::vector<uint8_t> locBytes((size_t)(locRandom() % 48));
    for (uint8_t& locByte : locBytes)
      locByte = (uint8_t)locRandom();
    // Half of them start with a real header, so the deeper paths are reached.
    if (locBytes.size() >= 7 && locRound % 2 == 0)
    {
      const char* locMagic = locMagics[locRandom() % 7];
      memcpy(locBytes.data(), locMagic, 3);
      memcpy(locBytes.data() + 4, locMagic, 3);
    }
    KVoip_PacketReader locReader;
    if (!locReader.Init(locBytes.data(), (int)locBytes.size()))
      continue;
    if (!locReader.IsComplete())
      continue;
    ++locComplete;
    EXPECT_LE(locReader.GetPacketSize(), locBytes.size());
    uint8_t locSink[64];
    int locLeft = (int)locReader.GetPacketSize() - locReader.GetReadPosition();
    if (locLeft > 0 && locLeft <= 64)
    {
      EXPECT_TRUE(locReader.Read(locSink, locLeft));
    }
  }
  EXPECT_GT(locComplete, 100);
}

TEST(KVoip_Fuzz, RandomStreamsFromThePeerEndTheLinkCleanly)
{
  ASSERT_TRUE(KN_WinsockNet::Start(false));
  KVoip_AudioCodecSpeex locCodec;
  ASSERT_TRUE(locCodec.Setup(true, 1));
  for (int locSeed = 1; locSeed <= 6; ++locSeed)
  {
    KVoipTestServer locServer("random " + std::to_string(locSeed));
    ASSERT_NE(0, locServer.Port());
    KVoipTestAudioDevice locDevice({});
    KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 9, &locDevice, &locCodec, 1.0f, 1.0f);
    ASSERT_TRUE(locClient->Start());
    EXPECT_TRUE(locServer.WaitFor("CLOSED")) << locSeed;
    for (int i = 0; i < 10000 && locClient->GetState() != KVoip_ClientState::ENDED; ++i)
      OS_Sleep(2);
    EXPECT_EQ(KVoip_ClientState::ENDED, locClient->GetState()) << locSeed;
    locClient->StopAndDelete();
  }
  KN_WinsockNet::Stop();
}

TEST(KVoip_Microphone, SelectingTheRecordingSourceIsNotAvailable)
{
  bool locSelected = true;
  EXPECT_FALSE(KVoip_SelectMicrophoneRecordingSource(true, &locSelected));
  EXPECT_FALSE(locSelected);
  locSelected = true;
  EXPECT_FALSE(KVoip_IsMicrophoneRecordingSource(&locSelected));
  EXPECT_FALSE(locSelected);
}
