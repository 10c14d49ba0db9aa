// Sixteen voice clients in one process, each hearing the other fifteen
// through a Python voice server for 30 seconds: every forwarded audio packet
// is acknowledged, and the server's byte counts equal the traffic rings'.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ki_time.h"
#include "kn_winsocknet.h"
#include "kvoip_audiocodecspeex.h"
#include "kvoip_client.h"
#include "kvoip_testserver.h"
#include "os_thread.h"

// All the clients share one process, so the ring totals cover them together and are compared with
// the sum of the server's per-client reports. The order matters: every client is stopped before
// the totals are read, because one still running could move them.
TEST(KVoip_Load, SixteenClientsHearingFifteenFor30Seconds)
{
  const int locClients = 16;
  KI_Time::ourCurrentTime = 0.0f;
  ASSERT_TRUE(KN_WinsockNet::Start(false));
  // One second at 16 kHz. The sign flips every 25 samples, which makes a 320 Hz square wave, and
  // blocks of 4000 samples alternate between silence and tone: index 0 gives 0, index 4000 gives
  // -3000. Both patterns fit 16000 evenly, so the looped signal has no seam.
  std::vector<int16_t> locTone(16000);
  for (size_t i = 0; i < locTone.size(); ++i)
    locTone[i] = (int16_t)(((i / 25) % 2 ? 3000 : -3000) * ((i / 4000) % 2 ? 1 : 0));
  {
    // The inner scope makes the server's destructor run before the network is stopped at the end.
    KVoipTestServer locServer("load 16 30");
    ASSERT_NE(0, locServer.Port());
    std::vector<KVoip_AudioCodecSpeex*> locCodecs;
    std::vector<KVoipTestAudioDevice*> locDevices;
    std::vector<KVoip_Client*> locVoices;
    for (int i = 0; i < locClients; ++i)
    {
      locCodecs.push_back(new KVoip_AudioCodecSpeex);
      ASSERT_TRUE(locCodecs.back()->Setup(true, 1));
      locDevices.push_back(new KVoipTestAudioDevice(locTone, true));
      locVoices.push_back(new KVoip_Client("127.0.0.1", locServer.Port(), (uint32_t)(100 + i), locDevices.back(),
                                           locCodecs.back(), 1.0f, 1.0f));
      locVoices.back()->SetTalkMode(2);
      ASSERT_TRUE(locVoices.back()->Start());
    }
    ASSERT_TRUE(locServer.WaitFor("READY", nullptr, 30000));
    ASSERT_TRUE(locServer.WaitFor("SETTLED", nullptr, 120000));
    for (KVoip_Client* locVoice : locVoices)
      EXPECT_EQ(KVoip_ClientState::CONNECTED, locVoice->GetState());
    // Each client gets 5000 sleeps of 2 ms, about 10 seconds, to reach ENDED; StopAndDelete
    // follows either way.
    for (KVoip_Client* locVoice : locVoices)
    {
      locVoice->Stop();
      for (int i = 0; i < 5000 && locVoice->GetState() != KVoip_ClientState::ENDED; ++i)
        OS_Sleep(2);
      locVoice->StopAndDelete();
    }
    std::vector<std::string> locLines;
    ASSERT_TRUE(locServer.WaitFor("DONE", &locLines, 60000));
    uint64_t locServerReceived = 0;
    uint64_t locServerSent = 0;
    int locReports = 0;
    for (const std::string& locLine : locLines)
    {
      // Lines that are not reports, DONE included, only have to be free of ERROR.
      if (locLine.rfind("BYTES ", 0) != 0)
      {
        EXPECT_EQ(std::string::npos, locLine.find("ERROR")) << locLine;
        continue;
      }
      std::istringstream locFields(locLine.substr(6));
      uint64_t locId, locReceived, locSent, locAudio, locAcks;
      locFields >> locId >> locReceived >> locSent >> locAudio >> locAcks;
      EXPECT_GT(locAudio, 1000u) << locLine;
      EXPECT_EQ(locAudio, locAcks) << locLine;
      locServerReceived += locReceived;
      locServerSent += locSent;
      ++locReports;
    }
    EXPECT_EQ(locClients, locReports);
    // The directions cross: what the server received is what the clients sent.
    EXPECT_EQ(locServerReceived, KN_WinsockNet::GetRingTotal(KN_WinsockNet::RING_BYTES_SENT));
    EXPECT_EQ(locServerSent, KN_WinsockNet::GetRingTotal(KN_WinsockNet::RING_BYTES_RECEIVED));
    // The clients held raw pointers to these, so they go last.
    for (KVoipTestAudioDevice* locDevice : locDevices)
      delete locDevice;
    for (KVoip_AudioCodecSpeex* locCodec : locCodecs)
      delete locCodec;
  }
  KN_WinsockNet::Stop();
}
