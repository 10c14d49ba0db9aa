// The voice chat glue against the voice client tests' Python server on
// 127.0.0.1, over the silent mixer's audio device and libspeex: who hears
// whom per slot (team mates, spectators, everyone after the match, never a
// muted player), the slots without a voice id, the playback buffer, refused
// slots and settings, and the failures of the start.
#include "zavp_voipclient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kn_winsocknet.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "kvoip_testserver.h"
#include "os_thread.h"
#include "syco_playerinfo.h"
#include "syp_player.h"
#include "zavp_gameeventshandler.h"
#include "zav_debugcapture.h"

namespace
{
// The mission of the tests: slot 0 is the local player. Voice ids are 100 +
// slot, but slot 4 has none (0) and slot 5 the other "none" (-1), whose
// bit pattern the server gives a real voice-client slot.
SYCO_PlayerInfo ourRecords[ZAVP_VoipClient::NUM_SLOTS];
int ourLocalSlot = 0;

const SYCO_PlayerInfo* TestRecord(int aSlot) { return aSlot >= 0 && aSlot < 16 ? &ourRecords[aSlot] : nullptr; }
int TestLocalSlot() { return ourLocalSlot; }
int TestVoiceId(int aSlot) { return aSlot == 4 ? 0 : aSlot == 5 ? -1 : 100 + aSlot; }

const uint32_t NO_VOICE_ID = 0xFFFFFFFFu;

class ZAVP_VoipClientTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(myEngine.IsUp());
    ASSERT_TRUE(KN_WinsockNet::Start(false));
    mySavedSource = ZAVP_VoipClient::ourSlotSource;
    ZAVP_VoipClient::ourSlotSource = {&TestRecord, &TestLocalSlot, &TestVoiceId};
    ourLocalSlot = 0;
    // Team 0: slots 0 to 2 and 8 play, 6 watches; team 1: 3 plays, 7 watches.
    const struct
    {
      int myTeam;
      bool mySpectator;
    } locSlots[16] = {{0, false}, {0, false}, {0, false}, {1, false}, {0, false}, {0, false}, {0, true},  {1, true},
                      {0, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}};
    for (int i = 0; i < 16; ++i)
    {
      ourRecords[i].SetTeam(locSlots[i].myTeam);
      ourRecords[i].SetSpectator(locSlots[i].mySpectator);
    }
    ASSERT_TRUE(ZAVP_VoipClient::CreateAudioDevice());
  }
  void TearDown() override
  {
    myVoip.Stop();
    ZAVP_VoipClient::DestroyAudioDevice();
    ZAVP_VoipClient::ourSlotSource = mySavedSource;
    KN_WinsockNet::Stop();
  }

  static bool WaitUntil(const std::function<bool()>& aCondition, int aMilliseconds = 20000)
  {
    for (int i = 0; i < aMilliseconds / 2; ++i)
    {
      if (aCondition())
        return true;
      OS_Sleep(2);
    }
    return aCondition();
  }

  // Starts against the "slots" server and waits until all its joins arrived.
  void StartConnected(KVoipTestServer& aServer)
  {
    ASSERT_NE(0, aServer.Port());
    ASSERT_TRUE(myVoip.Start("127.0.0.1", 4242, aServer.Port(), 1.0f, 1.0f, 0.01f));
    ASSERT_TRUE(aServer.WaitFor("SENT"));
    ASSERT_TRUE(WaitUntil([&] { return myVoip.GetClient()->GetSlotId(15) == 115u; }));
    ASSERT_EQ(0, myVoip.GetClient()->GetServerIndex());
    // A mark on the "no voice" slot of the voice client that the glue must never change.
    myVoip.GetClient()->SetClientFlag2(NO_VOICE_ID, true);
    myVoip.GetClient()->SetClientFlag1(NO_VOICE_ID, false);
  }

  // Settings 0, 1 and 3 of a voice id, read back under the client's lock ("101" = 1, 0, 1).
  std::string Voice(int aVoiceId)
  {
    std::string locText;
    for (int locSetting : {0, 1, 3})
      locText += myVoip.GetPlayerSetting(aVoiceId, locSetting) ? '1' : '0';
    return locText;
  }
  // The mark of StartConnected is still there and flag 3 keeps its default.
  void ExpectNoVoiceSlotUntouched()
  {
    KVoip_Client* locClient = myVoip.GetClient();
    EXPECT_FALSE(locClient->GetClientFlag1(NO_VOICE_ID));
    EXPECT_TRUE(locClient->GetClientFlag2(NO_VOICE_ID));
    EXPECT_TRUE(locClient->GetClientFlag3(NO_VOICE_ID));
  }
  // The packet of a slot mask (type 3 setting 0, type 5 setting 3) with
  // these 16 slot bits, as the server prints it.
  static std::string MaskLine(int aType, uint32_t aMask)
  {
    char locLine[64];
    snprintf(locLine, sizeof(locLine), "PKT %d %02x%02x%02x%02x", aType, aMask & 0xFF, (aMask >> 8) & 0xFF,
             (aMask >> 16) & 0xFF, aMask >> 24);
    return locLine;
  }
  // Waits until the server has seen every one of the lines (in any order:
  // the client may send the masks in separate batches).
  static bool WaitForLines(KVoipTestServer& aServer, std::vector<std::string> someLines)
  {
    std::string locLine;
    while (!someLines.empty() && aServer.NextLine(&locLine))
      someLines.erase(std::remove(someLines.begin(), someLines.end(), locLine), someLines.end());
    return someLines.empty();
  }

  ks2test::Engine myEngine;
  ZAVP_VoipClient myVoip;
  ZAVP_VoipClient::SlotSource mySavedSource;
};
}

TEST(ZAVP_VoipClientBufferTest, PlaybackBufferIsThirtyTwoKilobytesASecondAndAtLeast500)
{
  const struct
  {
    float mySeconds;
    int myBytes;
  } locCases[] = {
    {0.01f, 500},    // 327 bytes are raised to the minimum
    {0.0f, 500},     // no buffer time
    {-2.0f, 500},    // a negative setting
    {0.1f, 3276},    // 3,276.8 truncated
    {0.5f, 16384},
    {1.0f, 32768},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(locCase.myBytes, ZAVP_VoipClient::PlaybackBufferBytes(locCase.mySeconds)) << locCase.mySeconds;
}

TEST_F(ZAVP_VoipClientTest, StartConnectsWithTheClientIdAndTheBuffer)
{
  KVoipTestServer locServer("slots");
  ASSERT_NE(0, locServer.Port());
  ASSERT_TRUE(myVoip.Start("127.0.0.1", 4242, locServer.Port(), 1.0f, 1.0f, 0.01f));
  std::vector<std::string> locLines;
  ASSERT_TRUE(locServer.WaitFor("AUTH", &locLines));
  EXPECT_EQ("AUTH 1 4242", locLines.back());
  EXPECT_EQ(500, myVoip.GetClient()->GetPlaybackBufferSize());
  EXPECT_TRUE(myVoip.GetMicrophoneState());
  EXPECT_TRUE(myVoip.IsAllOpen());
  // A second start while running is refused; the running client stays.
  KVoip_Client* locClient = myVoip.GetClient();
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myVoip.Start("127.0.0.1", 4242, locServer.Port(), 1.0f, 1.0f, 0.01f));
  EXPECT_EQ(locClient, myVoip.GetClient());
  EXPECT_EQ(1, locCapture.CountErrors("runs already"));
  myVoip.Stop();
  EXPECT_FALSE(myVoip.IsRunning());
  EXPECT_TRUE(locServer.WaitFor("CLOSED"));
}

TEST_F(ZAVP_VoipClientTest, LocalPlayerHearsPlayingTeamMatesOnlyAndSlotsWithoutVoiceAreNeverTouched)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  myVoip.UpdatePlayer(0, 0);
  EXPECT_FALSE(myVoip.IsAllOpen());
  const struct
  {
    int myVoiceId;
    const char* myVoice;
  } locCases[] = {
    {101, "000"},  // team mate
    {102, "000"},  // team mate
    {103, "101"},  // enemy
    {106, "101"},  // spectator of the own team
    {107, "101"},  // spectator of the other team
    {108, "000"},  // team mate
    {109, "101"},  // enemy
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(locCase.myVoice, Voice(locCase.myVoiceId)) << locCase.myVoiceId;
  ExpectNoVoiceSlotUntouched();
  // The server learns the same: slot bits of setting 3 (closed) and setting 0.
  // Slot 0 (own) and 5 (no voice) keep their default 1; slot 4 is free (default 1).
  const uint32_t locClosed = 0xFFFF & ~((1u << 1) | (1u << 2) | (1u << 8));
  EXPECT_TRUE(WaitForLines(locServer, {MaskLine(5, locClosed)}));

  // Every settings call on an id of "no voice" does nothing.
  EXPECT_FALSE(myVoip.SetPlayerSetting(-1, 0, true));
  EXPECT_FALSE(myVoip.SetPlayerSetting(0, 0, true));
  for (int locSlot : {4, 5})
  {
    myVoip.UpdatePlayer(locSlot, 0);
    myVoip.ResetPlayer(locSlot);
  }
  myVoip.OpenAll();
  myVoip.ResetPlayer(0);
  ExpectNoVoiceSlotUntouched();
}

TEST_F(ZAVP_VoipClientTest, SpectatorsHearEachOtherAcrossTeams)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  ourRecords[0].SetSpectator(true);
  myVoip.UpdatePlayer(0, 0);
  EXPECT_EQ("000", Voice(106));
  EXPECT_EQ("000", Voice(107));
  EXPECT_EQ("101", Voice(101));
  EXPECT_EQ("101", Voice(103));
  // A player who joins the spectators is heard; one who leaves them is not.
  ourRecords[3].SetSpectator(true);
  myVoip.UpdatePlayer(3, 1);
  EXPECT_EQ("000", Voice(103));
  ourRecords[6].SetSpectator(false);
  myVoip.UpdatePlayer(6, 0);
  EXPECT_EQ("101", Voice(106));
}

TEST_F(ZAVP_VoipClientTest, AMutedTeamMateIsClosedByTheNextUpdate)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  myVoip.UpdatePlayer(0, 0);
  ASSERT_EQ("000", Voice(101));
  myVoip.SetMuted(101, true);
  myVoip.SetMuted(101, true);
  EXPECT_TRUE(myVoip.IsMuted(101));
  // Muting alone changes no setting.
  EXPECT_EQ("000", Voice(101));
  myVoip.UpdatePlayer(0, 0);
  EXPECT_EQ("101", Voice(101));
  EXPECT_EQ("000", Voice(102));
  const uint32_t locClosed = 0xFFFF & ~((1u << 2) | (1u << 8));
  // Setting 0 of slot 5 carries the mark of StartConnected.
  EXPECT_TRUE(WaitForLines(locServer, {MaskLine(5, locClosed), MaskLine(3, locClosed & ~(1u << 5))}));
  // One unmute takes the one entry away.
  myVoip.SetMuted(101, false);
  EXPECT_FALSE(myVoip.IsMuted(101));
  myVoip.UpdatePlayer(1, 0);
  EXPECT_EQ("000", Voice(101));
}

TEST_F(ZAVP_VoipClientTest, AfterTheMatchEveryoneButTheMutedIsHeardUntilTheLocalPlayerUpdates)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  myVoip.UpdatePlayer(0, 0);
  myVoip.SetMuted(109, true);
  myVoip.SetPlayerSetting(103, 1, true);
  myVoip.OpenAll();
  EXPECT_TRUE(myVoip.IsAllOpen());
  EXPECT_EQ("010", Voice(103));  // opened; the talk target is not OpenAll's
  EXPECT_EQ("000", Voice(107));
  EXPECT_EQ("101", Voice(109));  // muted: kept
  // An enemy who joins a team now is opened, unless muted.
  myVoip.UpdatePlayer(3, 1);
  EXPECT_EQ("000", Voice(103));
  myVoip.UpdatePlayer(9, 1);
  EXPECT_EQ("101", Voice(109));
  // The local player's own update ends the open state.
  myVoip.UpdatePlayer(0, 0);
  EXPECT_FALSE(myVoip.IsAllOpen());
  EXPECT_EQ("101", Voice(103));
}

TEST_F(ZAVP_VoipClientTest, ResetClosesOnePlayerOrForTheLocalSlotEveryone)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  myVoip.UpdatePlayer(0, 0);
  myVoip.SetPlayerSetting(101, 1, true);
  myVoip.ResetPlayer(101 - 100);
  EXPECT_EQ("101", Voice(101));
  EXPECT_EQ("000", Voice(102));
  myVoip.OpenAll();
  myVoip.ResetPlayer(0);
  EXPECT_FALSE(myVoip.IsAllOpen());
  for (int locId = 101; locId <= 115; ++locId)
  {
    if (locId != 104 && locId != 105)
    {
      EXPECT_EQ("101", Voice(locId)) << locId;
    }
  }
  ExpectNoVoiceSlotUntouched();
}

TEST_F(ZAVP_VoipClientTest, SlotsAndSettingsOutOfRangeAreRefusedAndLogged)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  myVoip.UpdatePlayer(0, 0);
  ZavDebugCapture locCapture;
  for (int locSlot : {16, -1, 255, 1 << 30})
  {
    myVoip.UpdatePlayer(locSlot, 0);
    myVoip.ResetPlayer(locSlot);
  }
  EXPECT_EQ(4, locCapture.CountErrors("UpdatePlayer refused slot"));
  EXPECT_EQ(4, locCapture.CountErrors("ResetPlayer refused slot"));
  EXPECT_EQ("000", Voice(101));
  EXPECT_EQ("101", Voice(103));
  // Settings 2, 4 and 5 of a player are not the glue's to set; 2 and 6 cannot be read.
  for (int locSetting : {2, 4, 5, -1, 6})
    EXPECT_FALSE(myVoip.SetPlayerSetting(101, locSetting, true)) << locSetting;
  EXPECT_EQ(5, locCapture.CountErrors("cannot be set"));
  for (int locSetting : {2, 6, -1})
    EXPECT_FALSE(myVoip.GetPlayerSetting(101, locSetting)) << locSetting;
  EXPECT_EQ(3, locCapture.CountErrors("cannot be read"));
  EXPECT_EQ("000", Voice(101));
}

TEST_F(ZAVP_VoipClientTest, OwnMuteTalkingAndTextsGoThroughTheClient)
{
  KVoipTestServer locServer("slots");
  StartConnected(locServer);
  // The server marks no one as talking.
  EXPECT_FALSE(myVoip.IsTalking(101));
  EXPECT_TRUE(myVoip.IsSilent());
  // A text of 600 characters leaves cut to 511.
  std::u16string locLong(600, u'x');
  myVoip.QueueText(locLong.c_str());
  std::vector<std::string> locLines;
  ASSERT_TRUE(locServer.WaitFor("TEXT ", &locLines));
  EXPECT_EQ("TEXT " + std::string(511, 'x'), locLines.back());
  EXPECT_FALSE(myVoip.GetLocalOwnMute());
  EXPECT_TRUE(myVoip.SetLocalOwnMute(true));
  EXPECT_TRUE(myVoip.GetLocalOwnMute());
  locLines.clear();
  ASSERT_TRUE(locServer.WaitFor("PKT 6 ", &locLines));
  EXPECT_EQ("PKT 6 01", locLines.back());
}

TEST_F(ZAVP_VoipClientTest, StartFailsWithoutAnAudioDeviceAndNothingRuns)
{
  KVoipTestServer locServer("slots");
  ZAVP_VoipClient::DestroyAudioDevice();
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myVoip.Start("127.0.0.1", 4242, locServer.Port(), 1.0f, 1.0f, 0.01f));
  EXPECT_FALSE(myVoip.IsRunning());
  EXPECT_EQ(1, locCapture.CountErrors("no voice audio device"));
  // Without a client the forwarding calls answer nothing and do not fail.
  myVoip.UpdatePlayer(0, 0);
  EXPECT_FALSE(myVoip.GetPlayerSetting(101, 0));
  EXPECT_FALSE(myVoip.SetLocalOwnMute(true));
  EXPECT_TRUE(myVoip.IsSilent());
  EXPECT_EQ(0.0f, ZAVP_VoipClient::GetInputLevel());
  // A bad port is refused before a thread starts.
  ASSERT_TRUE(ZAVP_VoipClient::CreateAudioDevice());
  EXPECT_FALSE(myVoip.Start("127.0.0.1", 4242, 70000, 1.0f, 1.0f, 0.01f));
  EXPECT_EQ(1, locCapture.CountErrors("bad voice server address"));
}

TEST(ZAVP_VoipClientNoEngineTest, WithoutSoundVoiceChatIsOffAndLogged)
{
  ASSERT_EQ(nullptr, KS2_Engine::GetInstance());
  ZavDebugCapture locCapture;
  EXPECT_FALSE(ZAVP_VoipClient::CreateAudioDevice());
  ZAVP_VoipClient locVoip;
  EXPECT_FALSE(locVoip.Start("127.0.0.1", 4242, 5000, 1.0f, 1.0f, 0.01f));
  EXPECT_FALSE(locVoip.IsRunning());
  EXPECT_EQ(2, locCapture.CountErrors("no sound engine"));
}

// The client player's frame step shows the voice chat's talkers by name.
TEST_F(ZAVP_VoipClientTest, ThePlayersFrameNamesTheTalkersWhileTheLocalPlayerWatches)
{
  KVoipTestServer locServer("talkers");
  StartConnected(locServer);
  ASSERT_TRUE(WaitUntil([&] { return myVoip.IsTalking(102); }));
  EXPECT_FALSE(myVoip.IsTalking(103)) << "talks, but silent";
  ourRecords[2].SetName(u"Anna");
  ourRecords[3].SetName(u"Bert");
  static std::vector<std::string> locShown;
  locShown.clear();
  const SYP_Player::Hooks locOldHooks = SYP_Player::ourHooks;
  const SYP_Player::PresentationHooks locOldPresentation = SYP_Player::ourPresentationHooks;
  SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int aType, float aSeconds) {
    locShown.push_back(std::string("screen ") + aText + " " + std::to_string(aType) + " " +
                       std::to_string((int)aSeconds));
  };
  SYP_Player::ourPresentationHooks.myAppendLog = [](const char* aText) {
    locShown.push_back(std::string("log ") + aText);
  };
  {
    SYP_Player locPlayer(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, "",
                         nullptr, false);
    // Without the voice chat, or before it knows the own voice (slot 4 has
    // none), nothing happens.
    locPlayer.UpdateVoiceChatTalkers();
    EXPECT_FALSE(locPlayer.IsVoiceChatOn());
    ZAVP_GameEventsHandler::ourVoipClient = &myVoip;
    ourLocalSlot = 4;
    locPlayer.UpdateVoiceChatTalkers();
    EXPECT_FALSE(locPlayer.IsVoiceChatOn());
    // A playing local player outside a vote: the voice is on, no one is named.
    ourLocalSlot = 0;
    locPlayer.UpdateVoiceChatTalkers();
    EXPECT_TRUE(locPlayer.IsVoiceChatOn());
    EXPECT_TRUE(locShown.empty());
    // A watching one hears of the one talker, each frame anew.
    ourLocalSlot = 6;
    locPlayer.UpdateVoiceChatTalkers();
    locPlayer.UpdateVoiceChatTalkers();
    EXPECT_EQ(locShown, (std::vector<std::string>{"log Anna", "screen Anna 2 10", "log Anna", "screen Anna 2 10"}));
    EXPECT_EQ(locPlayer.GetVoiceChatTalkers().Count(), 1);
    // Once found, the voice stays on for a slot without voice too.
    ourLocalSlot = 4;
    locPlayer.UpdateVoiceChatTalkers();
    EXPECT_TRUE(locPlayer.IsVoiceChatOn());
    ZAVP_GameEventsHandler::ourVoipClient = nullptr;
  }
  SYP_Player::ourHooks = locOldHooks;
  SYP_Player::ourPresentationHooks = locOldPresentation;
}
