// The voice client against a voice server written in Python from the wire
// format: the handshake, the slot state, masks, mute and texts both ways,
// the protocol faults that end the link, and when voice is sent.
#include "kvoip_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kn_winsocknet.h"
#include "kvoip_audiocodecspeex.h"
#include "kvoip_testserver.h"
#include "os_thread.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

namespace
{
// Keeps the network running and one codec set up for the length of a test. Clients hold pointers
// to the codec and to a device local to the test, and they work on their own thread, so a test
// must end and delete its client before those go out of scope and before TearDown() stops the
// network.
class KVoip_ClientTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(KN_WinsockNet::Start(false));
    ASSERT_TRUE(myCodec.Setup(true, 1));
  }
  void TearDown() override { KN_WinsockNet::Stop(); }

  // Waits for a state of the client (never a fixed time).
  static bool WaitUntil(const std::function<bool()>& aCondition, int aMilliseconds = 20000)
  {
    // Polls every 2 ms, so 20,000 ms means 10,000 tries. The time is only an upper limit, and the
    // condition gets one last look after the final sleep.
    for (int i = 0; i < aMilliseconds / 2; ++i)
    {
      if (aCondition())
        return true;
      OS_Sleep(2);
    }
    return aCondition();
  }

  // Waits for ENDED between the request and the deletion, so the thread has wound down its link
  // first. The pointer must not be used after this.
  static void StopClient(KVoip_Client* aClient)
  {
    aClient->Stop();
    WaitUntil([&] { return aClient->GetState() == KVoip_ClientState::ENDED; });
    aClient->StopAndDelete();
  }

  static int Count(const std::vector<std::string>& someLines, const std::string& aPrefix)
  {
    int locCount = 0;
    // rfind() at position 0 is a prefix test. Prefixes such as "PKT 7 " end in a space so that
    // they do not also match a type like 70.
    for (const std::string& locLine : someLines)
      locCount += locLine.rfind(aPrefix, 0) == 0 ? 1 : 0;
    return locCount;
  }

  // Counts packets with a type of 128 or more, which are the voice packets. stoi() reads the type
  // after "PKT " and stops at the next space.
  static int CountAudio(const std::vector<std::string>& someLines)
  {
    int locCount = 0;
    for (const std::string& locLine : someLines)
      if (locLine.rfind("PKT ", 0) == 0 && std::stoi(locLine.substr(4)) >= 128)
        ++locCount;
    return locCount;
  }

  KVoip_AudioCodecSpeex myCodec;
};

// The names the system shows for this process's threads.
std::vector<std::string> ThreadNames()
{
  std::vector<std::string> locNames;
  // Linux lists one directory per thread of the process here, with the thread's name in its comm
  // file.
  DIR* locDir = opendir("/proc/self/task");
  if (!locDir)
    return locNames;
  while (const dirent* locEntry = readdir(locDir))
  {
    // Skips the "." and ".." entries.
    if (locEntry->d_name[0] == '.')
      continue;
    std::ifstream locComm(std::string("/proc/self/task/") + locEntry->d_name + "/comm");
    std::string locName;
    // A thread may end between the listing and the opening of its file; the read then fails and
    // the thread is left out.
    if (std::getline(locComm, locName))
      locNames.push_back(locName);
  }
  closedir(locDir);
  return locNames;
}

// Gives a type that compares directly with u"" literals.
std::u16string Text(const KVoip_Client::ReceivedText& aText)
{
  return std::u16string(aText.myText.GetString());
}
}

TEST_F(KVoip_ClientTest, SessionKeepsSlotsAndExchangesMasksMuteAndTexts)
{
  KVoipTestServer locServer("session");
  ASSERT_NE(0, locServer.Port());
  // An empty microphone, so no voice packets mix with those counted below.
  KVoipTestAudioDevice locDevice({});
  KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 4242, &locDevice, &myCodec, 1.0f, 1.0f);
  EXPECT_EQ(KVoip_ClientState::CREATED, locClient->GetState());
  ASSERT_TRUE(locClient->Start());
  std::vector<std::string> locLines;
  // WaitFor() collects the server's lines up to the one it waited for, so that line is the last.
  ASSERT_TRUE(locServer.WaitFor("AUTH", &locLines));
  EXPECT_EQ("AUTH 1 4242", locLines.back());
  ASSERT_TRUE(locServer.WaitFor("SENT"));

  KC_GrowingArray<KVoip_Client::ReceivedText> locTexts(16, 4);
  // SENT only tells that the server has written its packets. The client's thread still has to
  // handle them, so the test polls for the text as a sign of that.
  ASSERT_TRUE(WaitUntil([&] {
    // With false the texts stay queued. Passing true further down takes them out.
    locClient->GetReceivedTexts(locTexts, false);
    return locTexts.Count() > 0;
  }));
  EXPECT_EQ(KVoip_ClientState::CONNECTED, locClient->GetState());
  EXPECT_TRUE(locDevice.Capturing());
  // The client's own id 4242 sits in slot 3 and the other speaker, 77, in slot 5. The flag calls
  // take ids, while the masks on the wire are by slot.
  EXPECT_EQ(3, locClient->GetServerIndex());
  EXPECT_EQ(4242u, locClient->GetSlotId(3));
  EXPECT_EQ(77u, locClient->GetSlotId(5));
  ASSERT_EQ(1, locTexts.Count());
  EXPECT_EQ(77u, locTexts[0].myId);
  EXPECT_EQ(u"hi", Text(locTexts[0]));
  // Mask A had only bit 5, mask B every bit.
  EXPECT_TRUE(locClient->GetServerFlag1(77));
  EXPECT_FALSE(locClient->GetServerFlag1(4242));
  EXPECT_TRUE(locClient->GetServerFlag2(4242));
  // The data record that came in the same segment.
  KC_GrowingArray<KVoip_Client::ReceivedData> locData(16, 4);
  locClient->GetReceivedData(locData, true);
  ASSERT_EQ(1, locData.Count());
  EXPECT_EQ(3u, locData[0].myLength);
  EXPECT_EQ(2, locData[0].myData[1]);

  // An id in no slot changes nothing.
  locClient->SetClientFlag1(999, false);
  EXPECT_FALSE(locClient->GetClientFlag1(999));
  // All three flags of slot 5 are turned away from their defaults, so each mask packet below must
  // differ in that one bit.
  locClient->SetClientFlag1(77, false);
  locClient->SetClientFlag2(77, true);
  locClient->SetClientFlag3(77, false);
  locClient->SetOwnMute(true);
  EXPECT_TRUE(locClient->GetOwnMute());
  locClient->QueueTextMessage(u"h\u00e9llo");
  locClient->QueueTextMessage(u"");
  locLines.clear();
  ASSERT_TRUE(locServer.WaitFor("TEXT", &locLines));
  EXPECT_EQ("TEXT h\u00e9llo", locLines.back());
  // Every slot's flag 1 and 3 is on by default, flag 2 off; slot 5 changed.
  EXPECT_EQ(1, Count(locLines, "PKT 3 dfff0000"));
  // Only bit 5 is set: 0x20 in the first byte.
  EXPECT_EQ(1, Count(locLines, "PKT 4 20000000"));
  EXPECT_EQ(1, Count(locLines, "PKT 5 dfff0000"));
  EXPECT_EQ(1, Count(locLines, "PKT 6 01"));
  EXPECT_EQ(0, Count(locLines, "BADTEXT"));

  locClient->GetReceivedTexts(locTexts, true);
  KC_GrowingArray<KVoip_Client::ReceivedText> locAfter(16, 4);
  locClient->GetReceivedTexts(locAfter, false);
  // The call with true just before emptied the queue.
  EXPECT_EQ(0, locAfter.Count());

  StopClient(locClient);
  locLines.clear();
  ASSERT_TRUE(locServer.WaitFor("CLOSED", &locLines));
  // The client announces its leaving exactly once before the connection closes.
  EXPECT_EQ(1, Count(locLines, "PKT 2 "));
  EXPECT_FALSE(locDevice.Capturing());
}

TEST_F(KVoip_ClientTest, OneSegmentIsHandledInOneUpdateOnTheNamedThread)
{
  KVoipTestServer locServer("segment");
  ASSERT_NE(0, locServer.Port());
  KVoipTestAudioDevice locDevice({});
  KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 4242, &locDevice, &myCodec, 1.0f, 1.0f);
  ASSERT_TRUE(locClient->Start());
  ASSERT_TRUE(locServer.WaitFor("SENT"));
  // Welcome, join, masks, text and data: five packets sent together.
  ASSERT_TRUE(WaitUntil([&] { return locClient->GetPacketsReceived() == 5; }));
  // Handling one packet per update would give 5 here. A single receiving update shows that the
  // client keeps parsing while whole packets remain in its buffer.
  EXPECT_EQ(1u, locClient->GetReceivingUpdates());
  KC_GrowingArray<KVoip_Client::ReceivedText> locTexts(16, 4);
  locClient->GetReceivedTexts(locTexts, false);
  EXPECT_EQ(1, locTexts.Count());
  KC_GrowingArray<KVoip_Client::ReceivedData> locData(16, 4);
  locClient->GetReceivedData(locData, false);
  EXPECT_EQ(1, locData.Count());
  EXPECT_EQ(77u, locClient->GetSlotId(5));

  // Read while the client still runs. The name has 12 characters, which fits the 15 that Linux
  // keeps for a thread.
  std::vector<std::string> locNames = ThreadNames();
  EXPECT_EQ(1, std::count(locNames.begin(), locNames.end(), "KVoip Client"));
  StopClient(locClient);
  // The system thread goes a moment after the object lets go of it.
  EXPECT_TRUE(WaitUntil([] {
    std::vector<std::string> locAfter = ThreadNames();
    return std::count(locAfter.begin(), locAfter.end(), "KVoip Client") == 0;
  }));
}

TEST_F(KVoip_ClientTest, ProtocolFaultsEndTheLink)
{
  struct Row
  {
    const char* myScenario;
    const char* myLog;
  };
  // Each scenario makes the server send one fault. The log text tells which check ended the link,
  // since the outcome is otherwise the same for each row.
  const Row locRows[] = {
    {"join16", "(360): (serverIndex >= KVOIP_MAX_CLIENTS_PER_SERVER)"},
    // A welcome past the 16 slots closes as a join does.
    {"welcome16", "(16): (serverIndex >= KVOIP_MAX_CLIENTS_PER_SERVER)"},
    {"welcomeneg", "myServerIndex < 0, shutting down (-1)"},
    // Refused as soon as the length is in, without waiting for 1,025 bytes.
    {"text1025", "(411) invalid stringSize (1025)"},
    {"data1025", "(436) pair.mySecond to large (1025)"},
    {"badmagic", "Magic id failed, got jkX wanted jkl"},
  };
  for (const Row& locRow : locRows)
  {
    // A new capture for each row, so that the count of 1 below is not raised by an earlier row.
    ZavDebugCapture locCapture;
    KVoipTestServer locServer(locRow.myScenario);
    ASSERT_NE(0, locServer.Port());
    KVoipTestAudioDevice locDevice({});
    KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 7, &locDevice, &myCodec, 1.0f, 1.0f);
    ASSERT_TRUE(locClient->Start());
    std::vector<std::string> locLines;
    // EXPECT from here on, so that a failing row still reaches the deletion of its client and the
    // next rows run.
    EXPECT_TRUE(locServer.WaitFor("CLOSED", &locLines)) << locRow.myScenario;
    EXPECT_TRUE(WaitUntil([&] { return locClient->GetState() == KVoip_ClientState::ENDED; })) << locRow.myScenario;
    // Even after a fault the client sends its leaving packet once.
    EXPECT_EQ(1, Count(locLines, "PKT 2 ")) << locRow.myScenario;
    EXPECT_EQ(1, locCapture.CountDebug(locRow.myLog)) << locRow.myScenario;
    // -1 stands for having no slot.
    EXPECT_EQ(-1, locClient->GetServerIndex());
    locClient->StopAndDelete();
  }
}

TEST_F(KVoip_ClientTest, VoiceActivationStartsAboveTheLevelAndStopsOnceAfterSilence)
{
  struct Row
  {
    int16_t myPeak;
    bool mySends;
  };
  // Level 2,500: transmission starts above 2,750.
  const Row locRows[] = {{0, false}, {2750, false}, {2751, true}, {-2751, true}};
  for (const Row& locRow : locRows)
  {
    // The peak, then more than the 64,000 bytes of quiet that end a talk.
    std::vector<int16_t> locMicrophone(37000, 0);
    // Sample 1,600 opens the sixth frame of 320. After it come 35,399 quiet samples, or 70,798
    // bytes, enough to pass the 64,000 that end a talk.
    locMicrophone[1600] = locRow.myPeak;
    KVoipTestServer locServer("echo");
    ASSERT_NE(0, locServer.Port());
    KVoipTestAudioDevice locDevice(locMicrophone);
    KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 7, &locDevice, &myCodec, 1.0f, 1.0f);
    EXPECT_EQ(2500, locClient->GetActivationLevel());
    ASSERT_TRUE(locClient->Start());
    ASSERT_TRUE(WaitUntil([&] { return locDevice.Drained(); }, 30000));
    // Two more updates after the last samples, then a marker text.
    ASSERT_TRUE(WaitUntil([&] { return !locClient->IsTransmitting(); }));
    // The text follows any voice and stop packets on the same connection, so once the server
    // reports it, everything sent before is in locLines.
    locClient->QueueTextMessage(u"end");
    std::vector<std::string> locLines;
    ASSERT_TRUE(locServer.WaitFor("TEXT end", &locLines)) << locRow.myPeak;
    EXPECT_EQ(locRow.mySends, CountAudio(locLines) > 0) << locRow.myPeak;
    // A talk ends with one stop packet. A row that never started must not send one either.
    EXPECT_EQ(locRow.mySends ? 1 : 0, Count(locLines, "PKT 7 ")) << locRow.myPeak;
    // Every echoed audio packet is acknowledged.
    EXPECT_EQ(CountAudio(locLines) > 0, Count(locLines, "PKT 8 ") > 0) << locRow.myPeak;
    StopClient(locClient);
  }
}

TEST_F(KVoip_ClientTest, PushToTalkSendsWhileHeldAndOneStopOnRelease)
{
  ZavTempDir locDir;
  // A square wave with a period of 40 samples and a peak of 4,000. That is above the voice
  // activation limit of 2,750, so only the talk mode can hold it back.
  std::vector<int16_t> locTone(16000);
  for (size_t i = 0; i < locTone.size(); ++i)
    locTone[i] = (int16_t)((i / 20) % 2 ? 4000 : -4000);
  KVoipTestServer locServer("echo");
  ASSERT_NE(0, locServer.Port());
  KVoipTestAudioDevice locDevice(locTone, true);
  KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 7, &locDevice, &myCodec, 1.0f, 1.0f);
  // Set before the start, so no update runs in the default mode, which would send this tone.
  locClient->SetTalkMode(1);
  ASSERT_TRUE(locClient->Start());
  ASSERT_TRUE(WaitUntil([&] { return locClient->GetState() == KVoip_ClientState::CONNECTED; }));
  // Not pressed: the loud tone is not sent.
  locClient->QueueTextMessage(u"before");
  std::vector<std::string> locLines;
  ASSERT_TRUE(locServer.WaitFor("TEXT before", &locLines));
  EXPECT_EQ(0, CountAudio(locLines));
  locClient->SetPushToTalk(true);
  locLines.clear();
  // The key is held until the client is seen transmitting. Releasing it at once could fall between
  // two updates and go unnoticed.
  ASSERT_TRUE(WaitUntil([&] { return locClient->IsTransmitting(); }));
  locClient->SetPushToTalk(false);
  ASSERT_TRUE(WaitUntil([&] { return !locClient->IsTransmitting(); }));
  locClient->QueueTextMessage(u"after");
  std::vector<std::string> locHeld;
  ASSERT_TRUE(locServer.WaitFor("TEXT after", &locHeld));
  // Joins the lines from the press up to the marker, so the order of voice, stop and marker can be
  // examined as one sequence.
  locLines.insert(locLines.end(), locHeld.begin(), locHeld.end());
  EXPECT_GT(CountAudio(locLines), 0);
  EXPECT_EQ(1, Count(locLines, "PKT 7 "));
  // Nothing but acknowledgements between the stop and the marker.
  size_t locStop = 0;
  // Finds the stop packet. If there is none, locStop stays 0, but the count above has already
  // failed by then.
  for (size_t i = 0; i < locLines.size(); ++i)
    if (locLines[i].rfind("PKT 7 ", 0) == 0)
      locStop = i;
  // The + 1 leaves out the stop packet itself.
  std::vector<std::string> locTail(locLines.begin() + (long)locStop + 1, locLines.end());
  EXPECT_EQ(0, CountAudio(locTail));
  StopClient(locClient);
}

TEST_F(KVoip_ClientTest, EchoedVoicePlaysAsLibspeexDecodesIt)
{
  ZavTempDir locDir;
  std::string locOracle = ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) + "/voip_speex_oracle.py";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 '" + locOracle + "' make '" + locDir.File("phrase.raw") + "'", &locStatus);
  ASSERT_EQ(0, locStatus);
  std::string locBytes = ZavReadFile(locDir.File("phrase.raw"));
  std::vector<int16_t> locPhrase(locBytes.size() / 2);
  memcpy(locPhrase.data(), locBytes.data(), locBytes.size());

  KVoipTestServer locServer("echo");
  ASSERT_NE(0, locServer.Port());
  KVoipTestAudioDevice locDevice(locPhrase);
  KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 7, &locDevice, &myCodec, 1.0f, 1.0f);
  // Nothing presses a key in this test, and the comparison needs the quiet parts of the phrase
  // sent as well.
  locClient->SetTalkMode(2);
  ASSERT_TRUE(locClient->Start());
  ASSERT_TRUE(WaitUntil([&] { return locDevice.Drained(); }, 30000));
  locClient->QueueTextMessage(u"end");
  std::vector<std::string> locLines;
  ASSERT_TRUE(locServer.WaitFor("TEXT end", &locLines));
  // Everything echoed has been played once its acknowledgement came back.
  int locAudio = CountAudio(locLines);
  EXPECT_GT(locAudio, 40);
  // A voice packet holds at least one frame of 320 samples, so this is a lower limit for what has
  // been played. The exact length is compared further down.
  ASSERT_TRUE(WaitUntil([&] { return (int)locDevice.Played().size() >= locAudio * 320; }));
  // Acknowledgements for the last echoes can arrive after the first marker. A second one, queued
  // once playback has caught up, brings them into the list.
  locClient->QueueTextMessage(u"end2");
  std::vector<std::string> locMore;
  ASSERT_TRUE(locServer.WaitFor("TEXT end2", &locMore));
  locLines.insert(locLines.end(), locMore.begin(), locMore.end());
  // Exactly one acknowledgement per voice packet, neither missing nor repeated.
  EXPECT_EQ(CountAudio(locLines), Count(locLines, "PKT 8 "));

  {
    // The inner block closes the file, and so flushes it, before the script reads it. Each line
    // holds the last field of a packet, its bytes in hex.
    std::ofstream locFrames(locDir.File("frames.txt"));
    for (const std::string& locLine : locLines)
      if (locLine.rfind("PKT ", 0) == 0 && std::stoi(locLine.substr(4)) >= 128)
        locFrames << locLine.substr(locLine.rfind(' ') + 1) << "\n";
  }
  // The client's thread computes with rounding toward zero, as every thread of the system.
  ZavRunCommand("/usr/bin/python3 '" + locOracle + "' decode '" + locDir.File("frames.txt") + "' '" +
                  locDir.File("expected.raw") + "' towardzero", &locStatus);
  ASSERT_EQ(0, locStatus);
  std::string locExpectedBytes = ZavReadFile(locDir.File("expected.raw"));
  std::vector<int16_t> locPlayed = locDevice.Played();
  // Fatal on a mismatch, because the comparison below reads the expected number of bytes from both
  // buffers.
  ASSERT_EQ(locExpectedBytes.size() / 2, locPlayed.size());
  // The decoder carries state from frame to frame, so equal bytes also show that the packets were
  // decoded in order and without gaps.
  EXPECT_EQ(0, memcmp(locExpectedBytes.data(), locPlayed.data(), locExpectedBytes.size()));
  StopClient(locClient);
}

TEST_F(KVoip_ClientTest, AServerVanishingMidStreamEndsTheClientCleanly)
{
  std::vector<int16_t> locTone(16000);
  for (size_t i = 0; i < locTone.size(); ++i)
    locTone[i] = (int16_t)((i / 20) % 2 ? 4000 : -4000);
  ZavDebugCapture locCapture;
  KVoipTestServer locServer("vanish");
  ASSERT_NE(0, locServer.Port());
  // Loud input keeps voice going out, so the cut hits a client that is busy sending and not an
  // idle one.
  KVoipTestAudioDevice locDevice(locTone, true);
  KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 7, &locDevice, &myCodec, 1.0f, 1.0f);
  locClient->SetTalkMode(2);
  ASSERT_TRUE(locClient->Start());
  ASSERT_TRUE(locServer.WaitFor("CUT"));
  EXPECT_TRUE(WaitUntil([&] { return locClient->GetState() == KVoip_ClientState::ENDED; }));
  EXPECT_FALSE(locDevice.Capturing());
  // Either the receiving or the sending side may notice the loss first, depending on timing. One
  // message from the two is enough.
  EXPECT_GE(locCapture.CountDebug(": Connection broken") + locCapture.CountDebug(": CLIENT SEND FAILED"), 1);
  // The client has ended by itself, so no Stop() is needed before this.
  locClient->StopAndDelete();
}

TEST_F(KVoip_ClientTest, ReceivedTextsAndDataKeepTheNewest256)
{
  ZavDebugCapture locCapture;
  KVoipTestServer locServer("manytexts");
  ASSERT_NE(0, locServer.Port());
  KVoipTestAudioDevice locDevice({});
  KVoip_Client* locClient = new KVoip_Client("127.0.0.1", locServer.Port(), 8, &locDevice, &myCodec, 1.0f, 1.0f);
  ASSERT_TRUE(locClient->Start());
  ASSERT_TRUE(locServer.WaitFor("SENT"));
  KC_GrowingArray<KVoip_Client::ReceivedText> locTexts(16, 4);
  ASSERT_TRUE(WaitUntil([&] {
    // Emptied before each poll, so the array holds just what the queue has at that moment and not
    // the sum of several polls.
    locTexts.RemoveAll();
    locClient->GetReceivedTexts(locTexts, false);
    return locTexts.Count() > 0 && Text(locTexts.GetLast()) == u"t299";
  }));
  ASSERT_EQ(KVoip_Client::MAX_RECEIVED_TEXTS, locTexts.Count());
  // The server sends t0 to t299. With room for 256, the first 300 - 256 = 44 are dropped, which
  // leaves t44 as the oldest.
  EXPECT_EQ(u"t44", Text(locTexts[0]));
  KC_GrowingArray<KVoip_Client::ReceivedData> locData(16, 4);
  // Waited for separately, since seeing the last text does not prove that the last data record is
  // in.
  ASSERT_TRUE(WaitUntil([&] {
    locData.RemoveAll();
    locClient->GetReceivedData(locData, false);
    // The number is stored low byte first: 299 is 0x12B, so the bytes are 43 and 1.
    return locData.Count() > 0 && locData.GetLast().myData[0] == (299 & 0xFF) && locData.GetLast().myData[1] == 1;
  }));
  ASSERT_EQ(KVoip_Client::MAX_RECEIVED_DATA, locData.Count());
  EXPECT_EQ(44, locData[0].myData[0]);
  // One message for each dropped text.
  EXPECT_EQ(44, locCapture.CountDebug("received texts are waiting, the oldest is dropped"));
  StopClient(locClient);
}
