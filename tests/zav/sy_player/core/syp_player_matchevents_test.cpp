// The client player's events of players, teams, roles, chat and messages, and
// of the match's flow, reinforcements and objectives: what reaches the HUD,
// the GUIs and the presentation layer (through recording hooks), the drop
// layout, and the events a hostile host sends.
#include "syp_player.h"

#include "../camera/syp_camerafixture.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "zavp_loglines.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "syp_uihandler.h"
#include "sy3d_console.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "kc_image.h"
#include "kg_factory.h"
#include "kg_manager.h"
#include "syco_supportthing.h"
#include "zavp_tacticalaid.h"
#include "syp_chathistory.h"
#include "syp_clientlayer.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"
#include "syp_demorecorder.h"
#include "syp_building.h"
#include "zavo_buildingtype.h"
#include "syp_physics.h"
#include "za3d_springmanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordinggame.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zek.h"
#include "zavp_tangibleui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
  // Deriving from SYCO_Map gives Set access to ourInstance. The fixture points it at the map it
  // inherits before a player is made and clears it in TearDown, since the pointer would otherwise
  // outlive that map.
  struct MapAccess : SYCO_Map
  {
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // Everything the player told its hooks and the log, in order.
  struct Seen
  {
    // The hooks installed below are lambdas without captures, so what they record has to live in
    // statics. These last for the whole test program; SetUp and Create empty them so that one test
    // never counts the entries of another.
    static inline std::vector<std::string> ourLog;
    static inline std::vector<std::string> ourErrors;
    // One shared list for the "record ..." entries and the effects of most hooks, so its order
    // shows that an event is recorded before it acts. Screen messages, chat, drops and requests
    // have lists of their own.
    static inline std::vector<std::string> ourCalls;
    // Pairs of message type and text; the duration that comes with a screen message is not kept.
    static inline std::vector<std::pair<int, std::string>> ourScreen;
    static inline std::vector<std::string> ourChat;
    static inline std::vector<SYP_Player::DropEffect> ourDrops;
    // The model names are copied into strings next to the effects, because an effect carries its
    // model as a pointer. A null model becomes an empty string, so both lists keep the same length
    // and index.
    static inline std::vector<std::string> ourDropModels;
    // Landing points as the player's layout asks for them, taken before any search for free ground
    // could move them.
    static inline std::vector<KC_Vector3f> ourPredicted;
    static inline std::vector<std::pair<int, int>> ourRequests;

    // Also called in the middle of tests, so that the counts that follow cover just the step under
    // test. It leaves hooks, clock and player state as they are.
    static void Reset()
    {
      ourLog.clear();
      ourErrors.clear();
      ourCalls.clear();
      ourScreen.clear();
      ourChat.clear();
      ourDrops.clear();
      ourDropModels.clear();
      ourPredicted.clear();
      ourRequests.clear();
    }
    // Counts requests where both number and value match; each comparison adds 0 or 1. An expected
    // 0 therefore says nothing about the same request sent with another value.
    static int Requests(int aRequest, int aValue)
    {
      int locCount = 0;
      for (const auto& r : ourRequests)
        locCount += r.first == aRequest && r.second == aValue;
      return locCount;
    }
    // Matches whole entries, unlike Containing, which looks for a part. Calls("voice 1") would not
    // count "voice 10".
    static int Calls(const std::string& aCall)
    {
      int locCount = 0;
      for (const std::string& c : ourCalls)
        locCount += c == aCall;
      return locCount;
    }
    static int Containing(const std::vector<std::string>& someLines, const std::string& aPart)
    {
      return ZAVP_LogLines::CountContaining(someLines, aPart);
    }
  };

  class Lines : public ZAVP_LogLines
  {
  public:
    // The one flag selects both the kind of line listened for and the list that receives it. Both
    // branches of the conditional name vectors of the same type, so it yields the vector itself
    // and not a copy, and Seen::Reset empties what the listener fills.
    explicit Lines(bool anErrorFlag) : ZAVP_LogLines(anErrorFlag, anErrorFlag ? Seen::ourErrors : Seen::ourLog) {}
  };

  // The client texts these events show, each with its placeholders marked.
  const char* const locClientTexts =
    "CLASS ServerMessages\n{\nTEXT myShutdownWarningSecs\nTEXT myShutdownWarningMins\n}\n"
    "CLASS Errors\n{\nTEXT myDisconnectedKickBanMessage\nTEXT myWarningSpamMessage\n}\n"
    "CLASS PlayerTexts\n{\nTEXT myFrom\nTEXT myPlayerLeavesGame\nTEXT myGiveTAMessage\n}\n"
    "CLASS TUIText\n{\nTEXT myChangedName\n}\n"
    "CLASS ClientTexts\n{\nServerMessages myServerMessages\nErrors myErrors\nPlayerTexts myPlayer\n"
    "TUIText myTUIText\n}\n";
  // These values must follow the member names and the nesting of the classes above. The tests
  // compare against the filled-in result: "Banned for %d minutes: %s" with 5 and "cheating" must
  // give "Banned for 5 minutes: cheating".
  const char* const locClientTextValues =
    "ClientTexts texts\n{\n"
    "\tmyServerMessages\n\t{\n\t\tmyShutdownWarningSecs \"Shutdown in %d seconds\"\n"
    "\t\tmyShutdownWarningMins \"Shutdown in %d minutes\"\n\t}\n"
    "\tmyErrors\n\t{\n\t\tmyDisconnectedKickBanMessage \"Banned for %d minutes: %s\"\n"
    "\t\tmyWarningSpamMessage \"Spam warning %d\"\n\t}\n"
    "\tmyPlayer\n\t{\n\t\tmyFrom \"From <%s>: %s\"\n\t\tmyPlayerLeavesGame \"has left\"\n"
    "\t\tmyGiveTAMessage \"%s gave %s %d points\"\n\t}\n"
    "\tmyTUIText\n\t{\n\t\tmyChangedName \"%s changed name\"\n\t}\n"
    "}\n";

  // The player in slot 0 of the mission over the client unit fixture's
  // types, with every match hook recording; factions 1 and 2 are the sides.
  class MatchEventTest : public syptest::CameraTest
  {
  protected:
    // LOCAL is the slot of the player under test and OTHER is some other slot. The sides are
    // faction numbers counted from 1, while the statistics and the zone manager index teams from
    // 0, so SIDE_B is team index 1 there.
    enum
    {
      LOCAL = 0,
      OTHER = 5,
      SIDE_A = 1,
      SIDE_B = 2,
    };

    // Builds the surroundings a player needs but not the player itself, so that a test can change
    // hooks, game mode or command line before it calls Create. If an ASSERT fails here, GoogleTest
    // skips the test body but still runs TearDown, which therefore has to cope with members that
    // were never filled.
    void SetUp() override
    {
      CameraTest::SetUp();
      Seen::Reset();
      // The debug system may already be running when a test begins. The flag remembers whether
      // this fixture started it, so that TearDown shuts down nothing it did not start.
      if (!KC_Debug::IsInited())
      {
        ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
        myDebugStartedFlag = true;
      }
      ZAVP_RecordingWorld::Install();
      ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
      SYP_ClientLayer::StartUp();
      ASSERT_NE(SYP_ClientLayer::GetTeams(), nullptr);
      MapAccess::Set(&myMap);
      myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>();
      ASSERT_TRUE(myUnitWorld->IsReady());
      // From the unit fixture the tests go on to use the unit types. Its squads and units are
      // dropped here, before any player exists.
      myUnitWorld->mySquads.reset();
      myUnitWorld->myUnits.reset();
      // The roots are plain pointers to members of this fixture. They have to be set before Create
      // and cleared in TearDown, or they would point into a destroyed fixture.
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myRecordingGame;
      InstallHooks();
      myDebugLines = std::make_unique<Lines>(false);
      myErrorLines = std::make_unique<Lines>(true);
      // The type file has to be written before the document is made, because the document's text
      // includes it by its path.
      const std::string locTypes = myDir.File("texts.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locClientTexts));
      const std::string locZek =
        SycoMakeZek(myDir.Path(), "clienttexts", "INCLUDE " + locTypes + "\n" + locClientTextValues);
      ASSERT_FALSE(locZek.empty());
      myTextDocument.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myTextDocument, nullptr);
      // Points into myTextDocument, which must therefore live as long as anything that uses
      // myTexts, the player included.
      myTexts = myTextDocument->GetMember("texts");
      ASSERT_NE(myTexts, nullptr);
    }
    void TearDown() override
    {
      // The player goes first, while its hooks, the mission, the console and the client layer it
      // was made with still exist. Clearing any of those earlier would let its destruction run
      // against something already gone.
      myPlayer.reset();
      myUnitWorld.reset();
      myDebugLines.reset();
      myErrorLines.reset();
      // The hook tables are static and outlive the test. Assigning fresh ones also undoes hooks
      // that a single test replaced or set to null, even if that test stopped early at a failed
      // ASSERT.
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      SYP_Player::ourMatchHooks = SYP_Player::MatchHooks{};
      SYP_Player::ourUnitStateHooks = SYP_Player::UnitStateHooks{};
      SYP_Player::ourPresentationHooks = SYP_Player::PresentationHooks{};
      SYP_Player::ourGlobalData = nullptr;
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
      MapAccess::Set(nullptr);
      SYP_ClientLayer::ShutDown();
      SY3D_Console::Destroy();
      KP_World::SetBackEnd(nullptr);
      // The spring manager is not made by SetUp, so it may or may not exist at this point and is
      // destroyed only if it does.
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      // The quick replay test sets a command line of its own; dropping it here keeps its switches
      // out of later tests.
      KC_CommandLine::Destroy();
      CameraTest::TearDown();
      if (myDebugStartedFlag)
        KC_Debug::Shutdown();
    }

    // Fills the tables from their defaults, so a hook not named here keeps its default. The tests
    // of the paths without hooks build on that: they expect myDeploymentZone and myFadedStart to
    // be null after this has run.
    static void InstallHooks()
    {
      SYP_Player::ourHooks = SYP_Player::Hooks{};
      // No GUI drawer here: the HUD controller is left out of the player.
      SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
      // Recorder and visual world are reported as made although nothing is created. The quick
      // replay test puts the real recorder hooks in place before it calls Create.
      SYP_Player::ourHooks.myCreateDemoRecorder = [](SYP_Player&, bool) { return true; };
      SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };
      // The prefix sets recorded events apart from their effects in the shared list. Many tests
      // rely on the recording coming first and read it at index 0, with the effect at index 1.
      SYP_Player::ourHooks.myRecordEvent = [](SYP_Player&, const char* anEvent) {
        Seen::ourCalls.push_back(std::string("record ") + anEvent);
      };
      SYP_Player::ourHooks.myPostScreenMessage = [](const char* aText, int aType, float) {
        Seen::ourScreen.push_back({aType, aText});
      };
      SYP_Player::MatchHooks& h = SYP_Player::ourMatchHooks;
      h = SYP_Player::MatchHooks{};
      // Keeps number and value of a request and drops its float argument, so the tests cannot tell
      // two requests apart by that third argument.
      h.myRequest = [](int aRequest, int aValue, float) { Seen::ourRequests.push_back({aRequest, aValue}); };
      h.myAddChatLine = [](const char* aText) { Seen::ourChat.push_back(aText); };
      h.myShowSystemPopup = [](const char* aText, int anError) {
        Seen::ourCalls.push_back("popup " + std::to_string(anError) + " " + aText);
      };
      h.myPostClientMessage = [](const char* aText, bool) { Seen::ourCalls.push_back(std::string("message ") + aText); };
      // Returns success and leaves the output buffer alone. A changed buffer in the script tests
      // is therefore the work of the player and not of this hook.
      h.myRunScriptCommand = [](const char* aCommand, char*, int) {
        Seen::ourCalls.push_back(std::string("script ") + aCommand);
        return true;
      };
      h.mySetAdminCommands = [](bool anOnFlag) { Seen::ourCalls.push_back(anOnFlag ? "admin on" : "admin off"); };
      h.myPlaceDropZoneMarker = [](uint8_t aSlot, const char* aModel) {
        Seen::ourCalls.push_back("marker " + std::to_string(aSlot) + " " + aModel);
      };
      h.myRemoveDropZoneMarker = [](uint8_t aSlot) { Seen::ourCalls.push_back("unmark " + std::to_string(aSlot)); };
      h.myRemoveIncomingDrops = [](uint8_t aSlot) { Seen::ourCalls.push_back("undrop " + std::to_string(aSlot)); };
      // Both lists get one entry per effect, so the model at an index belongs to the effect at the
      // same index.
      h.myAddDropEffect = [](const SYP_Player::DropEffect& anEffect) {
        Seen::ourDrops.push_back(anEffect);
        Seen::ourDropModels.push_back(anEffect.myModel ? anEffect.myModel : "");
      };
      // Accepts the point unchanged and always reports success. Nothing here depends on terrain or
      // on other units, so the recorded points are the bare drop layout.
      h.myFindFreeDropPosition = [](const SYCO_UnitType&, KC_Vector3f& aPoint, const KC_GrowingArray<KC_Vector3f>&) {
        Seen::ourPredicted.push_back(aPoint);
        return true;
      };
      h.myPlayVoice = [](int aVoice) { Seen::ourCalls.push_back("voice " + std::to_string(aVoice)); };
      // Answers with the name of the member that was asked for. The taunt test can then see which
      // wording was chosen without any weapon data.
      h.mySupportWeaponText = [](int, const char* aMember) { return aMember; };
      h.myFreezeWorld = [](bool aFlag) { Seen::ourCalls.push_back(aFlag ? "freeze" : "thaw"); };
      // The seconds are cut to a whole number to give a stable text; a delay of 15.0 becomes
      // "delay 15".
      h.myDelayTacticalAids = [](float aSeconds) { Seen::ourCalls.push_back("delay " + std::to_string((int)aSeconds)); };
      h.myShowTimer = [](int aTimer, const char* aText, float) {
        Seen::ourCalls.push_back("timer " + std::to_string(aTimer) + " " + aText);
        return true;
      };
      // Knows a single id and answers every other with an empty text. That lets the timer test
      // cover both the translated text and the fall back to the id itself.
      h.myLocalisedText = [](const char* anId) { return std::string(anId) == "known" ? "Known text" : ""; };
    }

    // Makes the player in slot 0 and puts it on SIDE_A as an active player. The document of a
    // former player is replaced first, and reset() destroys a former player only after the new one
    // has been created; tests that need a second player therefore empty myPlayer before they call
    // this again. Returns null if the player could not be made.
    SYP_Player* Create(bool aMultiplayerFlag = true)
    {
      myPlayerData = CameraDocument();
      myPlayer.reset(SYP_Player::Create(LOCAL, myUnitWorld->myTypes, nullptr, nullptr, nullptr, nullptr, myTexts,
                                        nullptr, false, &myControls, &myGame, myPlayerData.get(), nullptr, nullptr,
                                        false, aMultiplayerFlag, nullptr, false));
      if (myPlayer)
      {
        Record(LOCAL)->SetTeam(SIDE_A);
        Record(LOCAL)->SetSpectator(false);
        // Comes last, so that whatever the creation recorded, requested or logged does not count
        // towards the test.
        Seen::Reset();
      }
      return myPlayer.get();
    }
    // Writes the player's data document: the tangible UI types, a camera record with plain values
    // and the tangible UI record. The running number gives a second player in the same test its
    // own document, "playerdata0" and then "playerdata1". Failures are reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<Zek> CameraDocument()
    {
      const std::string locTypes = myDir.File("tangible.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, ZAVP_TANGIBLE_UI_TYPES));
      const std::string locText = "INCLUDE " + locTypes + "\n" +
                                  syptest::CameraRecord(syptest::PlainValues(), myDir.File("camera.velmtype")) +
                                  ZAVP_TANGIBLE_UI_RECORD;
      const std::string locZek = SycoMakeZek(myDir.Path(), "playerdata" + std::to_string(myDocuments++), locText);
      EXPECT_FALSE(locZek.empty());
      return std::unique_ptr<Zek>(Zek::Create(locZek.c_str(), false));
    }
    SYCO_PlayerInfo* Record(int aSlot) { return myMission.GetPlayerInfo((uint8_t)aSlot); }
    // A drop of aCount riflemen.
    std::vector<uint32_t> Riflemen(int aCount) const
    {
      // A payload is a list of type name hashes with one entry per unit, so four riflemen are the
      // same hash four times.
      return std::vector<uint32_t>((size_t)aCount, myUnitWorld->Type("rifleman")->GetNameHash());
    }
    // Gives both sides their ship models; aModels cuts the two lists to that many names, while the
    // three cargo limits stay the same. It needs a player, so it has to follow Create.
    void ShipData(int aModels)
    {
      // Upper limits of the first three ships. Four units still fit the first, five to eight need
      // the second, nine to twelve the third, and anything above goes to the fourth.
      const int locCargo[3] = {4, 8, 12};
      const char* const locTeam1[] = {"ship_a0", "ship_a1", "ship_a2", "ship_a3"};
      const char* const locTeam2[] = {"ship_b0", "ship_b1", "ship_b2", "ship_b3"};
      myPlayer->SetDropShipData(locCargo, locTeam1, aModels, locTeam2, aModels, "spline", "engine", 4.0f, 6.0f);
    }

    // Must stay ahead of myMission, which is built with its address. Members are constructed in
    // this order and destroyed in reverse, so the statistics outlive the mission.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
    ZAVP_RecordingGame myRecordingGame;
    std::unique_ptr<ZAVP_ClientUnitFixture> myUnitWorld;
    // This document and myPlayerData stand ahead of myPlayer, so that even the automatic
    // destruction order takes the player away before the data it was made from.
    std::unique_ptr<Zek> myTextDocument;
    const Zek* myTexts = nullptr;
    std::unique_ptr<Zek> myPlayerData;
    std::unique_ptr<SYP_Player> myPlayer;
    std::unique_ptr<Lines> myDebugLines;
    std::unique_ptr<Lines> myErrorLines;
    int myDocuments = 0;
    bool myDebugStartedFlag = false;
  };
}

// ---- Server texts and chat -----------------------------------------------------------------------

TEST_F(MatchEventTest, ShutdownWarningsShowSecondsUpToSixtyThenRoundedMinutes)
{
  ASSERT_NE(Create(), nullptr);
  // The cases sit on both sides of each limit. 60 is the last value shown in seconds; above it the
  // minutes are rounded to the nearest: 89 / 60 is about 1.48 and gives 1, while 90 / 60 is 1.5
  // and gives 2.
  const std::pair<int, const char*> locCases[] = {{60, "Shutdown in 60 seconds"},
                                                  {61, "Shutdown in 1 minutes"},
                                                  {89, "Shutdown in 1 minutes"},
                                                  {90, "Shutdown in 2 minutes"}};
  for (const auto& c : locCases)
  {
    Seen::Reset();
    SYCO_IPlayer& locPlayer = *myPlayer;
    locPlayer.ShutdownImminentWarning(c.first);
    ASSERT_EQ(Seen::ourScreen.size(), 1u) << c.first;
    EXPECT_EQ(Seen::ourScreen[0].second, c.second);
    EXPECT_EQ(Seen::ourScreen[0].first, 0);
    ASSERT_FALSE(Seen::ourCalls.empty());
    // The recording keeps the seconds as the host sent them, without the rounding of the shown
    // text.
    EXPECT_EQ(Seen::ourCalls[0], "record ShutdownImminentWarning " + std::to_string(c.first));
  }
}

TEST_F(MatchEventTest, PopupsKeep320CharactersOtherSystemMessages64)
{
  ASSERT_NE(Create(), nullptr);
  // 400 letters are longer than both limits, and the running alphabet makes the cut visible in the
  // content as well as in the length.
  std::wstring locLong;
  for (int i = 0; i < 400; ++i)
    locLong += (wchar_t)(L'a' + i % 26);
  // Narrowing letter by letter works because the text holds nothing but the letters a to z.
  std::string locNarrow(locLong.begin(), locLong.end());
  EXPECT_TRUE(myPlayer->ShowSystemMessage(0, 0, true, locLong.c_str()));
  EXPECT_TRUE(myPlayer->ShowSystemMessage(0, 0, false, locLong.c_str()));
  // Each of the two messages leaves its recording and then its effect, hence four entries with the
  // effects at 1 and 3.
  ASSERT_EQ(Seen::ourCalls.size(), 4u);
  EXPECT_EQ(Seen::ourCalls[1], "popup 0 " + locNarrow.substr(0, 320));
  EXPECT_EQ(Seen::ourCalls[3], "message " + locNarrow.substr(0, 64));

  // The texts of the data take the host's values in order; the host's
  // text is never a format itself; an unknown error shows nothing.
  struct Case
  {
    int myError;
    int myArgument;
    const wchar_t* myText;
    const char* myShown;
  };
  // 23 takes argument and text, 24 takes the argument alone, and 0 shows the host's text itself,
  // whose percent signs must come through unchanged. The unknown 5000 still posts a message, but
  // an empty one, so the host's text does not appear.
  const Case locCases[] = {{23, 5, L"cheating", "message Banned for 5 minutes: cheating"},
                           {24, 3, L"", "message Spam warning 3"},
                           {0, 0, L"%s%n%x %d", "message %s%n%x %d"},
                           {5000, 7, L"ignored", "message "}};
  for (const Case& c : locCases)
  {
    Seen::Reset();
    EXPECT_TRUE(myPlayer->ShowSystemMessage(c.myError, c.myArgument, false, c.myText));
    ASSERT_EQ(Seen::ourCalls.size(), 2u) << c.myError;
    EXPECT_EQ(Seen::ourCalls[1], c.myShown);
  }
}

TEST_F(MatchEventTest, ChatLinesCarryTheMessageAsTextOnly)
{
  ASSERT_NE(Create(), nullptr);
  // The prefixes have to be set before the chat arrives, since they become part of each line.
  myPlayer->SetChatPrefixes("TEAM", "ALL");
  EXPECT_TRUE(myPlayer->PlayerReceiveChat(Record(OTHER), L"go %s%n now", true));
  EXPECT_TRUE(myPlayer->PlayerReceiveChat(Record(OTHER), L"hello", false));
  EXPECT_TRUE(myPlayer->PlayerReceiveChatPrivate(OTHER, L"psst %d"));
  // The angle brackets are empty because the record of slot 5 has no name in this test. The team
  // form has a space between prefix and name and the form for all has none. "%s%n" and "%d" must
  // arrive as typed, since the message is text and never a format.
  const std::vector<std::string> locChat = {"[TEAM] <> go %s%n now", "[ALL]<> hello", "From <>: psst %d"};
  EXPECT_EQ(Seen::ourChat, locChat);
  ASSERT_EQ(Seen::ourScreen.size(), 3u);
  // The message types on the screen differ by audience: 3 for the own team, 2 for all and 4 for a
  // private line.
  EXPECT_EQ(Seen::ourScreen[0].first, 3);
  EXPECT_EQ(Seen::ourScreen[1].first, 2);
  EXPECT_EQ(Seen::ourScreen[2].first, 4);
  EXPECT_EQ(Seen::ourCalls[0], "record PlayerReceiveChat 5 go %s%n now 1");
}

TEST_F(MatchEventTest, TauntsNeedASenderOfTheMatch)
{
  ASSERT_NE(Create(), nullptr);
  // Slot 16 is the first one past the players. Such a taunt still counts as handled and is
  // recorded, but nothing is shown.
  EXPECT_TRUE(myPlayer->SendTATaunt(16, LOCAL, 2, 1));
  EXPECT_TRUE(Seen::ourScreen.empty());
  ASSERT_EQ(Seen::ourCalls.size(), 1u);
  EXPECT_EQ(Seen::ourCalls[0], "record SendTATaunt 16 0 2 1");
  // The wording depends on the local player's part in it: as sender, as target or as neither. The
  // text hook returns the member's name, so each case shows which wording was picked.
  const struct
  {
    int myFrom, myTo;
    const char* myText;
  } locCases[] = {{LOCAL, OTHER, "myTauntTextYouHitPlayer"},
                  {OTHER, LOCAL, "myTauntText"},
                  {OTHER, 7, "myTauntTextPlayerHitPlayer"}};
  for (const auto& c : locCases)
  {
    Seen::Reset();
    EXPECT_TRUE(myPlayer->SendTATaunt((uint8_t)c.myFrom, (uint8_t)c.myTo, 2, 1));
    ASSERT_EQ(Seen::ourScreen.size(), 1u);
    EXPECT_EQ(Seen::ourScreen[0], std::make_pair(4, std::string(c.myText)));
  }
}

// ---- Teams, roles and administration ---------------------------------------------------------------

TEST_F(MatchEventTest, AnotherPlayerOnTheOtherSideLosesItsDropMarker)
{
  ASSERT_NE(Create(), nullptr);
  // The local player is on SIDE_A, so a player joining that side keeps its markers. The last
  // argument becomes the changes that slot has left.
  EXPECT_TRUE(myPlayer->PlayerJoinedTeam(OTHER, SIDE_A, 2));
  EXPECT_EQ(Seen::Calls("unmark 5"), 0);
  EXPECT_EQ(Seen::Calls("undrop 5"), 0);
  EXPECT_EQ(Record(OTHER)->GetTeam(), SIDE_A);
  EXPECT_EQ(myPlayer->GetRemainingTeamChanges(OTHER), 2);
  // The same player now changes to the opposing side, and both its drop marker and its incoming
  // drops must go, once each.
  EXPECT_TRUE(myPlayer->PlayerJoinedTeam(OTHER, SIDE_B, 1));
  EXPECT_EQ(Seen::Calls("unmark 5"), 1);
  EXPECT_EQ(Seen::Calls("undrop 5"), 1);
  EXPECT_EQ(Record(OTHER)->GetTeam(), SIDE_B);
  EXPECT_EQ(Seen::Containing(Seen::ourLog, "Player 5 joined team 2"), 1);
}

TEST_F(MatchEventTest, JoiningATeamMovesTheOwnMarkerAndAsksForTheRole)
{
  ASSERT_NE(Create(), nullptr);
  // The model must be known before the player joins, because the join itself places the marker.
  myPlayer->SetPlayerMarkerModel("marker.krb");
  SYP_Player::MatchOptions locOptions;
  locOptions.myRoleSelectionFlag = true;
  myPlayer->SetMatchOptions(locOptions);
  // Starts as a spectator so that the join is seen to end that state.
  myPlayer->SetSpectator(true);
  EXPECT_TRUE(myPlayer->PlayerJoinedTeam(LOCAL, SIDE_B, 3));
  EXPECT_FALSE(myPlayer->IsSpectator());
  EXPECT_EQ(Record(LOCAL)->GetTeam(), SIDE_B);
  // The own marker is removed under slot 255 but placed again under the player's real slot 0, with
  // the model set above.
  EXPECT_EQ(Seen::Calls("unmark 255"), 1);
  EXPECT_EQ(Seen::Calls("marker 0 marker.krb"), 1);
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_CLOSE_SELECT_TEAM, 0), 1);
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_TEAM_CHOSEN, 1), 1);
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_SCREEN, 8), 0);
  // A failing deployment-zone rebuild stops the event with its message.
  SYP_Player::ourMatchHooks.myRebuildDeploymentZones = [](int) { return false; };
  // The failure is passed on to the caller as false and is logged as well.
  EXPECT_FALSE(myPlayer->PlayerJoinedTeam(LOCAL, SIDE_A, 2));
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "myDeploymentZoneManager.OnPlayerJoinsTeam() failed"), 1);
}

TEST_F(MatchEventTest, OnlyTheLocalAdministratorGetsTheAdministratorCommands)
{
  ASSERT_NE(Create(), nullptr);
  SYCO_IPlayer& locPlayer = *myPlayer;
  // The call through the interface and SetServerAdmin act on the same state: the flag set here is
  // read by IsServerAdmin and cleared again by the next call.
  EXPECT_TRUE(locPlayer.Unnamed254(OTHER, 1));
  EXPECT_TRUE(myPlayer->IsServerAdmin(OTHER));
  EXPECT_TRUE(myPlayer->SetServerAdmin(OTHER, false));
  EXPECT_EQ(Seen::Calls("admin on") + Seen::Calls("admin off"), 0);
  EXPECT_TRUE(locPlayer.Unnamed254(LOCAL, 1));
  // Repeating the same state must not switch the commands on a second time; three calls for the
  // local slot give just two entries. The whole list is compared, so it also shows that these
  // calls leave no recording.
  EXPECT_TRUE(locPlayer.Unnamed254(LOCAL, 1));
  EXPECT_TRUE(locPlayer.Unnamed254(LOCAL, 0));
  const std::vector<std::string> locExpected = {"admin on", "admin off"};
  EXPECT_EQ(Seen::ourCalls, locExpected);
}

TEST_F(MatchEventTest, ARoleWithoutATeamIsRefused)
{
  ASSERT_NE(Create(), nullptr);
  // Team 0 means that the player has no side yet. The role is set to 3 first, so that a refused
  // change to 7 can be told from a record that never had a role.
  Record(LOCAL)->SetTeam(0);
  Record(LOCAL)->SetRole(3);
  EXPECT_FALSE(myPlayer->PlayerSetRole(LOCAL, 7));
  EXPECT_EQ(Record(LOCAL)->GetRole(), 3);
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "Player asked to set role without player knowing team!!! Slot: 0"), 1);
  // Even a refused event is recorded, because the recording precedes the check.
  EXPECT_EQ(Seen::ourCalls.front(), "record PlayerSetRole 0 7");
  Record(LOCAL)->SetTeam(SIDE_A);
  // The same call is accepted once the record has a side, so the missing team alone caused the
  // refusal.
  EXPECT_TRUE(myPlayer->PlayerSetRole(LOCAL, 7));
  EXPECT_EQ(Record(LOCAL)->GetRole(), 7);
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_COMBAT_READY, 1), 1);
  // In the battle: the first-time tips count from the camera step.
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_TIP_TIMERS, 0), 1);
}

TEST_F(MatchEventTest, LeavingTheGame)
{
  ASSERT_NE(Create(), nullptr);
  // Both flags are set on both records, so that each later zero must have been written by a leave
  // event.
  for (int s : {LOCAL, OTHER})
    Record(s)->mySecondFlag = Record(s)->myObserverFlag = 1;
  // Another player's leave clears the second flag of that player but not the observer flag, and it
  // leaves the exit flag alone.
  EXPECT_TRUE(myPlayer->PlayerLeavesGame(OTHER, 12.0f));
  EXPECT_EQ(Record(OTHER)->mySecondFlag, 0);
  EXPECT_EQ(Record(OTHER)->myObserverFlag, 1);
  ASSERT_EQ(Seen::ourScreen.size(), 1u);
  // The text starts with a blank because the leaving player has no name here.
  EXPECT_EQ(Seen::ourScreen[0].second, " has left");
  EXPECT_EQ(myPlayer->GetExitFlag(), 0);

  // The local player leaving ends the client's match; a leave that an
  // error asked for stays one.
  EXPECT_TRUE(myPlayer->PlayerLeavesGame(LOCAL, 12.0f));
  EXPECT_EQ(myPlayer->GetExitFlag(), 2);
  // The local leave clears the observer flag of the other record too, not just its own.
  EXPECT_EQ(Record(OTHER)->myObserverFlag, 0);
  EXPECT_EQ(Record(LOCAL)->myObserverFlag, 0);
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_DEACTIVATE_GUIS, 0), 1);
  // Put back by hand, so that the shutdown starts from a clear flag. HostShuttingDown then sets 1,
  // and the later local leave must not replace it with 2.
  myPlayer->SetExitFlag(0);
  EXPECT_TRUE(myPlayer->HostShuttingDown());
  EXPECT_EQ(myPlayer->GetExitFlag(), 1);
  EXPECT_TRUE(myPlayer->PlayerLeavesGame(LOCAL, 12.0f));
  EXPECT_EQ(myPlayer->GetExitFlag(), 1);
  EXPECT_EQ(Seen::Containing(Seen::ourLog, "DUMMY: The game host has shut down the game."), 1);
}

TEST_F(MatchEventTest, WithQuickReplayTheLocalPlayerLeavingSavesTheRecordingUnderItsName)
{
  // The real recorder of the player, writing into the test's folder.
  static std::string locFolder;
  // The folder is static because the hook below captures nothing and hands out the string's
  // characters, which have to stay valid while the recorder uses them.
  locFolder = myDir.File("replays");
  std::filesystem::create_directories(locFolder);
  // This pointer belongs to the recorder and is not among the hook tables that TearDown resets, so
  // the test restores it itself at the end.
  const auto locOldFolder = SYP_DemoRecorder::ourReplayFolder;
  SYP_DemoRecorder::ourReplayFolder = [] { return locFolder.c_str(); };
  // The real recorder has to be in place before Create, as the player makes its recorder while it
  // is created. The delete hook is set along with it, so that one implementation both makes and
  // frees it.
  SYP_Player::ourHooks.myCreateDemoRecorder = &SYP_DemoRecorder::CreateForPlayer;
  SYP_Player::ourHooks.myDeleteDemoRecorder = &SYP_DemoRecorder::DeleteForPlayer;
  struct Case
  {
    const char* myCommandLine;
    bool myMultiplayerFlag;
    bool mySavedFlag;
  };
  // Both cases are multiplayer and differ in the switch alone, so the saved file can be put down
  // to the switch.
  const Case locCases[] = {{"zav -quickreplay", true, true}, {"zav", true, false}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::string(c.myCommandLine) + (c.myMultiplayerFlag ? " multiplayer" : " single player"));
    // Emptied for each case. Otherwise the file saved by the first would still be there and make
    // the second, which must save nothing, look wrong.
    std::filesystem::remove_all(locFolder);
    std::filesystem::create_directories(locFolder);
    KC_CommandLine::Destroy();
    // Each case needs its own command line, and it has to exist before the player is made.
    ASSERT_TRUE(KC_CommandLine::Create(c.myCommandLine));
    ASSERT_NE(Create(c.myMultiplayerFlag), nullptr);
    Record(LOCAL)->myName = u"Tester";
    ASSERT_NE(myPlayer->GetDemoRecorder(), nullptr);
    EXPECT_TRUE(myPlayer->PlayerLeavesGame(LOCAL, 12.0f));
    // Checked while the player still exists, so the file must come from the leave event itself and
    // not from the player's destruction.
    EXPECT_EQ(std::filesystem::exists(locFolder + "/demo01.zavdemo"), c.mySavedFlag);
    myPlayer.reset();
  }
  SYP_DemoRecorder::ourReplayFolder = locOldFolder;
}

// ---- Reinforcements ------------------------------------------------------------------------------

TEST_F(MatchEventTest, TheDropShipIsSizedByItsCargoSpaces)
{
  ASSERT_NE(Create(), nullptr);
  ShipData(4);
  // The counts lie at the cargo limits 4, 8 and 12 and just past them: 4 still fits the first
  // ship, 8 the second and 12 the third, while 13 exceeds the last limit and takes the fourth.
  const struct
  {
    int myUnits;
    const char* myShip;
  } locCases[] = {{4, "ship_a0"}, {7, "ship_a1"}, {8, "ship_a1"}, {12, "ship_a2"}, {13, "ship_a3"}};
  for (const auto& c : locCases)
  {
    Seen::Reset();
    const std::vector<uint32_t> locPayload = Riflemen(c.myUnits);
    EXPECT_TRUE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(100.0f, 0.0f, 200.0f), locPayload.data(),
                                          c.myUnits, 2.0f, false));
    ASSERT_EQ(Seen::ourDrops.size(), 1u) << c.myUnits;
    EXPECT_EQ(Seen::ourDropModels[0], c.myShip);
    EXPECT_TRUE(Seen::ourDrops[0].myShipFlag);
    // The ship flies for the total delay less the lead time (4 - 2).
    EXPECT_FLOAT_EQ(Seen::ourDrops[0].myLeadTime, 2.0f);
    EXPECT_FLOAT_EQ(Seen::ourDrops[0].myTime, 8.0f);
    // A new drop replaces the player's list instead of adding to it: the second case must read 7
    // and not 4 + 7.
    EXPECT_EQ(myPlayer->GetNumIncomingDropTypes(LOCAL), c.myUnits);
    EXPECT_TRUE(myPlayer->AreReinforcementsIncoming());
  }
  // The other side's ships; no ship with the flag.
  Seen::Reset();
  const std::vector<uint32_t> locSeven = Riflemen(7);
  // Two drops of seven units that differ in the last flag alone. The first takes the second ship
  // of the other side, as 7 lies between 4 and 8; the second adds no effect, so the list holds one
  // model.
  EXPECT_TRUE(myPlayer->SpawnerDeployed(OTHER, SIDE_B, KC_Vector3f(0, 0, 0), locSeven.data(), 7, 2.0f, false));
  EXPECT_TRUE(myPlayer->SpawnerDeployed(OTHER, SIDE_B, KC_Vector3f(0, 0, 0), locSeven.data(), 7, 2.0f, true));
  EXPECT_EQ(Seen::ourDropModels, std::vector<std::string>{"ship_b1"});
}

TEST_F(MatchEventTest, AShortShipListGivesItsLastShipAndNoneNoShip)
{
  ASSERT_NE(Create(), nullptr);
  // Thirteen units would need the fourth ship, index 3. With two models per side the index is held
  // to the last one, ship_a1, instead of reading past the list.
  ShipData(2);
  const std::vector<uint32_t> locPayload = Riflemen(13);
  EXPECT_TRUE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(100, 0, 200), locPayload.data(), 13, 2.0f, false));
  EXPECT_EQ(Seen::ourDropModels, std::vector<std::string>{"ship_a1"});
  Seen::Reset();
  ShipData(0);
  // Without models there is no ship to show, yet the deployment itself still succeeds.
  EXPECT_TRUE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(100, 0, 200), locPayload.data(), 13, 2.0f, false));
  EXPECT_TRUE(Seen::ourDrops.empty());
}

TEST_F(MatchEventTest, FiveUnitsLandOnColumnsZeroToFour)
{
  ASSERT_NE(Create(), nullptr);
  ShipData(4);
  std::vector<uint32_t> locPayload = Riflemen(5);
  // An unknown type is skipped and does not count for the ship.
  locPayload.insert(locPayload.begin() + 2, 12345u);
  EXPECT_TRUE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(100.0f, 0.0f, 200.0f), locPayload.data(),
                                        (int)locPayload.size(), 2.0f, false));
  // k = n - i with n = 6: the known ids have k = 6, 5, 3, 2, 1.
  const float locExpected[5][2] = {
    {100.0f - 4.5f, 200.0f - 4.5f}, {100.0f - 7.5f, 200.0f - 4.5f}, {100.0f + 1.5f, 200.0f - 7.5f},
    {100.0f - 1.5f, 200.0f - 7.5f}, {100.0f - 4.5f, 200.0f - 7.5f}};
  // The expected points form a grid of five columns, 3 apart, starting 7.5 short of the drop point
  // on both axes. The column is k modulo 5 and the row is k divided by 5: k = 6 gives column 1 and
  // row 1, so x = 100 - 7.5 + 3 = 95.5 and z = 200 - 7.5 + 3 = 195.5. k = 3 gives column 3 and row
  // 0, so x = 101.5 and z = 192.5.
  ASSERT_EQ(Seen::ourPredicted.size(), 5u);
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_FLOAT_EQ(Seen::ourPredicted[(size_t)i].x, locExpected[i][0]) << i;
    EXPECT_FLOAT_EQ(Seen::ourPredicted[(size_t)i].z, locExpected[i][1]) << i;
  }
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "Invalid unit type 12345"), 1);
  EXPECT_EQ(Seen::ourDropModels, std::vector<std::string>{"ship_a1"});

  // Five known ids alone: columns 0, 4, 3, 2, 1 of rows 1, 0, 0, 0, 0.
  Seen::Reset();
  const std::vector<uint32_t> locFive = Riflemen(5);
  EXPECT_TRUE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(100.0f, 0.0f, 200.0f), locFive.data(), 5, 2.0f,
                                        false));
  // Offsets for k = 5, 4, 3, 2, 1 in that order. Only k = 5 reaches the second row, at column 0,
  // which is why the first unit stands apart from the other four.
  const float locColumns[5] = {-7.5f, 4.5f, 1.5f, -1.5f, -4.5f};
  const float locRows[5] = {-4.5f, -7.5f, -7.5f, -7.5f, -7.5f};
  ASSERT_EQ(Seen::ourPredicted.size(), 5u);
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_FLOAT_EQ(Seen::ourPredicted[(size_t)i].x, 100.0f + locColumns[i]) << i;
    EXPECT_FLOAT_EQ(Seen::ourPredicted[(size_t)i].z, 200.0f + locRows[i]) << i;
  }
  EXPECT_EQ(Seen::ourDropModels, std::vector<std::string>{"ship_a1"});
}

TEST_F(MatchEventTest, TheScriptPlayersDropFillsNoDropList)
{
  ASSERT_NE(Create(), nullptr);
  ShipData(4);
  const std::vector<uint32_t> locPayload = Riflemen(3);
  // The clock is set by hand because the arrival time is the current time plus the delay: 50 + 2
  // gives the 52 expected below.
  KI_Time::ourCurrentTime = 50.0f;
  // Slot 255 is accepted here, unlike 16, 200 and 254 in the test of refused slots. It gets its
  // drop effect, but there is no player entry to hold a list.
  EXPECT_TRUE(myPlayer->SpawnerDeployed(255, SIDE_A, KC_Vector3f(0, 0, 0), locPayload.data(), 3, 2.0f, false));
  EXPECT_EQ(Seen::ourDrops.size(), 1u);
  for (int s = 0; s < SYP_Player::MAX_PLAYERS; ++s)
    EXPECT_EQ(myPlayer->GetNumIncomingDropTypes(s), 0) << s;
  EXPECT_FALSE(myPlayer->AreReinforcementsIncoming());
  EXPECT_TRUE(myPlayer->SpawnerDeployed(OTHER, SIDE_A, KC_Vector3f(0, 0, 0), locPayload.data(), 3, 2.0f, false));
  EXPECT_EQ(myPlayer->GetNumIncomingDropTypes(OTHER), 3);
  EXPECT_FLOAT_EQ(myPlayer->GetIncomingDropTime(OTHER), 52.0f);
  // Neither drop belongs to the local player, so its deployment voice stays silent.
  EXPECT_EQ(Seen::Calls("voice 1"), 0);
}

TEST_F(MatchEventTest, TheReadyVoicePlaysOnceUntilTheSpawnerWasTaken)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_FALSE(myPlayer->IsSpectator());
  ASSERT_FALSE(myPlayer->IsSpawnerAvailable());
  // The voice follows the change from taken to available and not the event itself, so the repeated
  // event adds neither a voice nor a log line.
  EXPECT_TRUE(myPlayer->SpawnerAvailable(true));
  EXPECT_TRUE(myPlayer->SpawnerAvailable(true));
  EXPECT_EQ(Seen::Calls("voice 0"), 1);
  EXPECT_EQ(Seen::Containing(Seen::ourLog, "Spawner ready."), 1);
  // Taking the spawner arms the voice again, and the next event plays it a second time.
  EXPECT_TRUE(myPlayer->SpawnerAvailable(false));
  EXPECT_FALSE(myPlayer->IsSpawnerAvailable());
  EXPECT_TRUE(myPlayer->SpawnerAvailable(true));
  EXPECT_EQ(Seen::Calls("voice 0"), 2);
  // A spectator has no spawner.
  myPlayer->SpawnerAvailable(false);
  myPlayer->SetSpectator(true);
  EXPECT_TRUE(myPlayer->SpawnerAvailable(true));
  EXPECT_EQ(Seen::Calls("voice 0"), 2);
  EXPECT_FALSE(myPlayer->IsSpawnerAvailable());
}

// ---- Match flow --------------------------------------------------------------------------------

TEST_F(MatchEventTest, FrozenTimeOnlyInASinglePlayerMission)
{
  // In a multiplayer match the event reports success but has no effect at all: no state, no hook
  // and no request.
  ASSERT_NE(Create(true), nullptr);
  EXPECT_TRUE(myPlayer->SetTimeFrozen(true));
  EXPECT_FALSE(myPlayer->IsTimeFrozen());
  EXPECT_TRUE(Seen::ourCalls.empty());
  EXPECT_TRUE(Seen::ourRequests.empty());
  myPlayer.reset();

  // Both the game and the player have to be in single-player mode, so the flag and the argument of
  // Create are switched together.
  myRecordingGame.SetSinglePlayer(true);
  ASSERT_NE(Create(false), nullptr);
  KI_Time::ourCurrentTime = 10.0f;
  EXPECT_TRUE(myPlayer->SetTimeFrozen(true));
  EXPECT_TRUE(myPlayer->IsTimeFrozen());
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_SCREEN_STATE, 19), 1);
  // Time is frozen at 10 and released at 25, so the tactical aids are delayed by 15 seconds.
  KI_Time::ourCurrentTime = 25.0f;
  EXPECT_TRUE(myPlayer->SetTimeFrozen(false));
  const std::vector<std::string> locExpected = {"freeze", "delay 15"};
  EXPECT_EQ(Seen::ourCalls, locExpected);
  // A second thaw moves nothing.
  EXPECT_TRUE(myPlayer->SetTimeFrozen(false));
  EXPECT_EQ(Seen::ourCalls, locExpected);
}

TEST_F(MatchEventTest, BuildingsAskTheGameNothingWhileTimeIsFrozen)
{
  myRecordingGame.SetSinglePlayer(true);
  ASSERT_NE(Create(false), nullptr);
  // A minimal building type with nothing but an id and its health, enough to construct the two
  // buildings.
  struct Type : ZAVO_BuildingType
  {
    Type() : ZAVO_BuildingType(77) { myHealth = 100; }
  } locType;
  SYP_Building locBuilding(&locType, nullptr, 9, "depot", KC_Vector3f(10, 0, 10), KC_Vector3f(0, 0, 0));
  SYP_Building locOther(&locType, nullptr, 11, "shed", KC_Vector3f(30, 0, 10), KC_Vector3f(0, 0, 0));
  // Drops whatever the set-up above asked of the game, so that the list holds the queries of this
  // test alone.
  myRecordingGame.ClearCalls();
  ASSERT_TRUE(myPlayer->SetTimeFrozen(true));
  ASSERT_TRUE(myPlayer->IsTimeFrozen());
  // While time is frozen a query answers false without reaching the game, which the empty call
  // list confirms.
  EXPECT_FALSE(locBuilding.QueryGame(2));
  EXPECT_FALSE(locBuilding.QueryGamePair(locOther));
  EXPECT_TRUE(myRecordingGame.CallsOf("QueryBuilding").empty());
  ASSERT_TRUE(myPlayer->SetTimeFrozen(false));
  // Thawed: the game answers (yes once its script is used up), for the
  // running player.
  EXPECT_TRUE(locBuilding.QueryGame(2));
  EXPECT_TRUE(locBuilding.QueryGamePair(locOther));
  // The slot is taken from the player, since the queries must carry the slot of the running
  // player.
  const std::string locSlot = std::to_string((int)myPlayer->GetSlot());
  const std::vector<std::string> locExpected = {"QueryBuilding " + locSlot + " 9 2",
                                                "QueryBuildingPair " + locSlot + " 9 11"};
  // Asking for "QueryBuilding" also returns the pair queries, whose names begin the same way, so
  // both are expected here.
  EXPECT_EQ(myRecordingGame.CallsOf("QueryBuilding"), locExpected);
}

TEST_F(MatchEventTest, WidgetsTimersAndScores)
{
  ASSERT_NE(Create(), nullptr);
  // Status 0 and status 1 both ask for the bar to be on; 2 turns it off. The requests are
  // therefore 1, 1 and 0.
  for (int s : {0, 1, 2})
    EXPECT_TRUE(myPlayer->SetWidgetStatus("DominationBar", s));
  const std::vector<std::pair<int, int>> locBar = {{SYP_Player::REQUEST_DOMINATION_BAR, 1},
                                                   {SYP_Player::REQUEST_DOMINATION_BAR, 1},
                                                   {SYP_Player::REQUEST_DOMINATION_BAR, 0}};
  EXPECT_EQ(Seen::ourRequests, locBar);
  // Widget names are compared with their case, so the lower-case form is not recognised.
  EXPECT_FALSE(myPlayer->SetWidgetStatus("dominationbar", 0));

  // An id without a localised text is shown as it is; a known id is replaced by its text.
  EXPECT_TRUE(myPlayer->ShowTimer(1, "unknown_id", 30.0f));
  EXPECT_TRUE(myPlayer->ShowTimer(2, "known", 30.0f));
  EXPECT_EQ(Seen::Calls("timer 1 unknown_id"), 1);
  EXPECT_EQ(Seen::Calls("timer 2 Known text"), 1);

  int locWarnings = 0;
  // A hook without captures cannot reach a local variable, so a static pointer leads it to the
  // counter. The pointer is of use only during this test, and TearDown removes the hook.
  static int* locCounter = nullptr;
  locCounter = &locWarnings;
  SYP_Player::ourMatchHooks.myFriendlyFireWarning = [] { ++*locCounter; };
  // The other player's 10 is below the own 100 but must not be compared with it. Only the own fall
  // from 100 to 90 warns, so the count is 1.
  EXPECT_TRUE(myPlayer->SetScore(LOCAL, 100));
  EXPECT_TRUE(myPlayer->SetScore(OTHER, 10));
  EXPECT_TRUE(myPlayer->SetScore(LOCAL, 90));
  EXPECT_EQ(locWarnings, 1);
  EXPECT_EQ(myPlayer->GetLastScore(), 90);
  EXPECT_TRUE(myPlayer->TeamWins(SIDE_B, 3));
  EXPECT_EQ(myPlayer->GetWinningTeam(), SIDE_B);
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_END_MUSIC, 0), 1);
  EXPECT_STREQ(myPlayer->Unnamed186(), "ENABLED");
}

// ---- A hostile host --------------------------------------------------------------------------------

TEST_F(MatchEventTest, SlotsOutsideThePlayersChangeNothing)
{
  ASSERT_NE(Create(), nullptr);
  ShipData(4);
  const std::vector<uint32_t> locPayload = Riflemen(3);
  const KC_LocChar locName[] = {u'e', u'v', u'e', 0};
  SYP_Player::EnteringPlayer locEntering{SIDE_A, locName, 1, 0, 2, 1};
  SYCO_IPlayer& locPlayer = *myPlayer;
  // 16 is the first slot past the players and 254 the highest byte value below 255, which is left
  // out because the script player uses it.
  for (int locSlot : {16, 200, 254})
  {
    SCOPED_TRACE(locSlot);
    Seen::Reset();
    const uint8_t s = (uint8_t)locSlot;
    EXPECT_FALSE(myPlayer->PlayerJoinedTeam(s, SIDE_B, 1));
    EXPECT_FALSE(myPlayer->SpectatorJoinedTeam(s, SIDE_B, 1));
    EXPECT_FALSE(myPlayer->PlayerEntersGame(s, locEntering));
    EXPECT_FALSE(myPlayer->PlayerLeavesGame(s, 1.0f));
    EXPECT_FALSE(myPlayer->PlayerSetRole(locSlot, 1));
    EXPECT_FALSE(myPlayer->SetPlayerLANName(s, locName));
    EXPECT_FALSE(myPlayer->SpawnerSetPosition(s, KC_Vector3f(1, 2, 3)));
    EXPECT_FALSE(myPlayer->SpawnerDeployed(s, SIDE_A, KC_Vector3f(0, 0, 0), locPayload.data(), 3, 1.0f, false));
    EXPECT_FALSE(locPlayer.SpawnerDeployed(locSlot, SIDE_A, (int)locPayload[0], KC_Vector3f(0, 0, 0), 1.0f, 0));
    EXPECT_FALSE(locPlayer.Unnamed254(locSlot, 1));
    EXPECT_FALSE(myPlayer->RequestSent(1, locSlot, 0.0f, 0.0f, 0));
    // This call reports success even for a slot that does not exist, whereas the others above
    // return false.
    EXPECT_TRUE(myPlayer->PlayerConnected(s));
    // Twelve calls are made but eleven messages are expected, so one of them refuses its slot
    // without a word.
    EXPECT_EQ(Seen::Containing(Seen::ourErrors, "refused player slot " + std::to_string(locSlot)), 11);
    EXPECT_TRUE(Seen::ourDrops.empty());
    EXPECT_TRUE(Seen::ourScreen.empty());
    EXPECT_EQ(Seen::Calls("admin on"), 0);
  }
  // Goes through all real slots afterwards, to catch a bad slot number that was wrapped or cut
  // into a real player's entry.
  for (int s = 0; s < SYP_Player::MAX_PLAYERS; ++s)
  {
    EXPECT_EQ(myPlayer->GetNumIncomingDropTypes(s), 0);
    EXPECT_FALSE(myPlayer->IsServerAdmin(s));
  }
  EXPECT_EQ(Record(LOCAL)->GetTeam(), SIDE_A);
}

TEST_F(MatchEventTest, ScriptTextOfAHostRunsOnlyInALocalSinglePlayerGame)
{
  ASSERT_NE(Create(true), nullptr);
  // Filled beforehand, so that the empty string after the refusal is seen to be written by the
  // player. A caller then never reads stale content as the script's output.
  char locOutput[32] = "untouched";
  EXPECT_FALSE(myPlayer->RunScriptCommand("import os; os.system('x')", locOutput, sizeof(locOutput)));
  EXPECT_EQ(Seen::Calls("script import os; os.system('x')"), 0);
  EXPECT_STREQ(locOutput, "");
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "refused script command"), 1);
  myPlayer.reset();

  // The same player class accepts script text once game and player are both single-player, and the
  // text reaches the hook unchanged.
  myRecordingGame.SetSinglePlayer(true);
  ASSERT_NE(Create(false), nullptr);
  EXPECT_TRUE(myPlayer->RunScriptCommand("print(1)", locOutput, sizeof(locOutput)));
  EXPECT_EQ(Seen::Calls("script print(1)"), 1);
}

TEST_F(MatchEventTest, CameraSplinesComeFromTheGameDataOnly)
{
  ASSERT_NE(Create(), nullptr);
  const KC_Vector3f locZero(0.0f, 0.0f, 0.0f);
  // Covers an absolute path, a step to the parent at the start and in the middle, a drive letter,
  // an empty path and a home folder. Each must be refused with one message.
  for (const char* locPath : {"/etc/passwd", "../x", "splines/../../x", "c:/x.spl", "", "~/x"})
  {
    Seen::Reset();
    EXPECT_FALSE(myPlayer->CameraSplineFromFile(locPath, 0, 5.0f, 60.0f, locZero, locZero)) << locPath;
    EXPECT_EQ(Seen::Containing(Seen::ourErrors, "refused spline path"), 1) << locPath;
  }
  EXPECT_FALSE(myPlayer->CameraSplineFromFile(nullptr, 0, 5.0f, 60.0f, locZero, locZero));
  // Two dots inside a file name are no step to the parent folder, so the check must look at whole
  // path parts and not just search for "..".
  EXPECT_TRUE(myPlayer->CameraSplineFromFile("splines/intro..spl", 0, 5.0f, 60.0f, locZero, locZero));
}

TEST_F(MatchEventTest, UnknownMessageBoxesAndUnitsChangeNothing)
{
  ASSERT_NE(Create(), nullptr);
  // An id without a message box fails the call and is named in the error.
  EXPECT_FALSE(myPlayer->ShowMessageBox(5000u, 5000, 900, KC_Vector3f(0, 0, 0), false));
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "SINGLEPLAYER: Invalid message box id 5000"), 1);
  // The list mixes an ordinary number with a negative one and the largest 16-bit value. Ids
  // without a unit are passed over, and the event still reports its new arrivals.
  const int locIds[] = {900, -1, 65535, 512};
  EXPECT_TRUE(myPlayer->SpawnerSpawningDone(locIds, 4));
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_NEW_ARRIVALS, 0), 1);
  // Error 27 uses its argument as a player slot. 200 fails that range check and is logged, yet the
  // message counts as handled.
  EXPECT_TRUE(myPlayer->ShowSystemMessage(27, 200, false, L""));
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "aArgument >= 0 && aArgument < SY_MAX_NUM_PLAYERS"), 1);
  ShipData(4);
  const std::vector<uint32_t> locPayload = Riflemen(2);
  // A position that is not a number is refused before anything is stored: there is neither an
  // effect nor an entry in the drop list.
  const float locNan = std::nanf("");
  EXPECT_FALSE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(locNan, 0, 0), locPayload.data(), 2, 1.0f, false));
  EXPECT_TRUE(Seen::ourDrops.empty());
  EXPECT_EQ(myPlayer->GetNumIncomingDropTypes(LOCAL), 0);
  // 4 is refused and leaves mode 0 in place, while 3 is taken; a refused mode must not overwrite
  // the current one.
  EXPECT_FALSE(myPlayer->BotModeChanged(4));
  EXPECT_EQ(myPlayer->GetBotMode(), 0);
  EXPECT_TRUE(myPlayer->BotModeChanged(3));
  EXPECT_EQ(myPlayer->GetBotMode(), 3);
}

// ---- Objectives, entering players, names and pause -----------------------------------------------

TEST_F(MatchEventTest, FailedObjectivesAreReportedAndTheRestPostTheirEvent)
{
  ASSERT_NE(Create(), nullptr);
  const KC_Vector3f locAt(1.0f, 2.0f, 3.0f);
  // Without the objectives' layer every step fails with its message.
  EXPECT_TRUE(myPlayer->SetObjective(11u, 2, false, 4, locAt, 3, false));
  EXPECT_FALSE(myPlayer->UpdateObjective(11u, 12u, 1, false, 4, locAt, false));
  EXPECT_EQ(myPlayer->AddSubObjectiveMarker(11u, 4, locAt), -1);
  EXPECT_FALSE(myPlayer->RemoveSubObjectiveMarker(11u, 3, true));
  const char* const locMessages[] = {"Could not add objective 11", "Could not update objective 11 to objective 12",
                                     "Could not add objective marker to objective 11.",
                                     "Could not remove objective marker 3 from objective 11."};
  for (const char* m : locMessages)
    EXPECT_EQ(Seen::Containing(Seen::ourErrors, m), 1) << m;
  // The player's own objectives answered: this mission has no objective lists.
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "REZUVID: Failed to find primary objectives in map data"), 2);
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "REZUVID: The specified objective 11 was not found"), 3);
  EXPECT_EQ(myPlayer->GetObjectives().GetNumObjectives(), 0);

  SYP_Player::MatchHooks& h = SYP_Player::ourMatchHooks;
  // From here on the changes succeed, so what follows the change can be seen: refreshing the
  // browser, the game event and its text.
  h.mySetObjective = [](uint32_t, int, bool, int, const KC_Vector3f&, int, bool) { return true; };
  h.myUpdateObjective = [](uint32_t, uint32_t, int, bool, int, const KC_Vector3f&, bool) { return true; };
  // The objectives hold one pending event after each change: a new primary
  // objective "Bridge" with its field 7 and counter 1 of 3.
  h.myTakeObjectiveEvent = [](SYP_Player::ObjectiveEvent& anOut) {
    anOut.myChange = 3;
    anOut.myObjectiveKind = 0;
    anOut.myName = "Bridge";
    anOut.myField = 7;
    anOut.myCounter = 1;
    anOut.myTotal = 3;
    return true;
  };
  h.myRefreshObjectiveBrowser = [] { Seen::ourCalls.push_back("browser"); };
  h.myGameEventsObjectiveSet = [](uint32_t aHash) {
    Seen::ourCalls.push_back("set " + std::to_string(aHash));
    return true;
  };
  h.myReplaceGameEvent = [](uint32_t anOld, uint32_t aNew) {
    Seen::ourCalls.push_back("replace " + std::to_string(anOld) + " " + std::to_string(aNew));
  };
  SYP_Player::ourPresentationHooks.myPostGameEvent = [](uint32_t anId, int aField, const char* aText, int aPriority) {
    Seen::ourCalls.push_back("event " + std::to_string(anId) + " " + std::to_string(aField) + " " +
                             std::to_string(aPriority) + " " + aText);
  };
  // The smallest global data the event's text needs: the format for a new primary objective and
  // the one for its counter.
  const std::string locTypes = myDir.File("objectives.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS ObjectiveGuiInfo\n{\nTEXT myNewPrimaryEventStringFormatting\n"
                                          "TEXT myCounterStringFormatting\n}\n"
                                          "CLASS GlobalData\n{\nObjectiveGuiInfo myObjectiveGuiInfo\n}\n"));
  const std::string locZek = SycoMakeZek(
      myDir.Path(), "objectiveglobal",
      "INCLUDE " + locTypes +
          "\nGlobalData myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n\t\tmyNewPrimaryEventStringFormatting \"New: %s\"\n"
          "\t\tmyCounterStringFormatting \" (%d/%d)\"\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locGlobal(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locGlobal, nullptr);
  // Points into a document that lives only in this test. It has to be cleared again before the
  // test ends, which the last lines do.
  SYP_Player::ourGlobalData = locGlobal->GetMember("myRoot", 0);
  Seen::Reset();
  // The two calls differ in the sixth argument. With 5 the objective goes to the game events as
  // "set 11" and nothing is posted; with 0 the pending event is posted instead.
  EXPECT_TRUE(myPlayer->SetObjective(11u, 2, false, 4, locAt, 5, false));
  EXPECT_TRUE(myPlayer->SetObjective(11u, 2, false, 4, locAt, 0, false));
  EXPECT_TRUE(myPlayer->UpdateObjective(11u, 12u, 1, false, 4, locAt, false));
  // The event's id is the Adler-32 checksum of its name. The text joins both formats: "New: %s"
  // with "Bridge" and " (%d/%d)" with 1 and 3 give "New: Bridge (1/3)"; 7 is the field and 2 the
  // priority.
  const std::string locPosted = "event " + std::to_string(uint32_t(ks2test::PythonAdler32("myObjectivePrimaryNew"))) +
                                " 7 2 New: Bridge (1/3)";
  const std::vector<std::string> locExpected = {"record SetObjective 11 2 0 4 1 2 3 5 0", "browser", "set 11",
                                                "record SetObjective 11 2 0 4 1 2 3 0 0", "browser", locPosted,
                                                "record UpdateObjective 11 12 1 0 4 1 2 3 0", "replace 11 12",
                                                "browser", locPosted};
  EXPECT_EQ(Seen::ourCalls, locExpected);
  // Nothing pending: nothing posted.
  h.myTakeObjectiveEvent = [](SYP_Player::ObjectiveEvent&) { return false; };
  Seen::Reset();
  // With no event pending the browser is not refreshed either; the recording is all that remains.
  EXPECT_TRUE(myPlayer->SetObjective(13u, 2, false, 4, locAt, 0, false));
  EXPECT_EQ(Seen::ourCalls, std::vector<std::string>({"record SetObjective 13 2 0 4 1 2 3 0 0"}));
  SYP_Player::ourGlobalData = nullptr;
  SYP_Player::ourPresentationHooks = SYP_Player::PresentationHooks{};
}

TEST_F(MatchEventTest, EnteringPlayersNamesAndGifts)
{
  ASSERT_NE(Create(), nullptr);
  const KC_LocChar locName[] = {u'e', u'v', u'e', 0};
  // Team, name, the second flag, the kind of player, role and administrator flag, in this order,
  // as the checks below read them back.
  const SYP_Player::EnteringPlayer locEve{SIDE_B, locName, 1, 0, 2, 1};
  EXPECT_TRUE(myPlayer->PlayerEntersGame(OTHER, locEve));
  EXPECT_EQ(Record(OTHER)->GetTeam(), SIDE_B);
  EXPECT_EQ(Record(OTHER)->GetRole(), 2);
  EXPECT_EQ(Record(OTHER)->mySecondFlag, 1);
  EXPECT_TRUE(myPlayer->IsServerAdmin(OTHER));
  EXPECT_EQ(Seen::ourScreen.size(), 1u);
  // A script player enters without a message.
  const SYP_Player::EnteringPlayer locScript{SIDE_A, locName, 1, 2, 0, 0};
  // The 2 in the fourth place marks a script player, and the message count has to stay at the 1
  // left by the first player.
  EXPECT_TRUE(myPlayer->PlayerEntersGame(7, locScript));
  EXPECT_EQ(Seen::ourScreen.size(), 1u);
  EXPECT_FALSE(myPlayer->IsServerAdmin(7));

  // A renamed player is announced by the old name.
  const KC_LocChar locNew[] = {u'm', u'a', u'l', u'l', u'o', u'r', u'y', 0};
  // Cleared so that the count below covers the change of name and not the entering message.
  Seen::Reset();
  EXPECT_TRUE(myPlayer->SetPlayerLANName(OTHER, locNew));
  ASSERT_EQ(Seen::ourScreen.size(), 1u);
  EXPECT_EQ(Seen::ourScreen[0].second, "eve changed name");

  // Gifts between two players in the game; none from or to a free slot.
  Record(LOCAL)->mySecondFlag = 1;
  Seen::Reset();
  EXPECT_TRUE(myPlayer->ShowPlayerGiveTANotification(LOCAL, OTHER, 25));
  EXPECT_TRUE(myPlayer->ShowPlayerGiveTANotification(LOCAL, 9, 25));
  EXPECT_TRUE(myPlayer->ShowPlayerGiveTANotification(LOCAL, OTHER, 0));
  EXPECT_EQ(Seen::ourChat, std::vector<std::string>{" gave  25 points"});
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_TA_POINTS, 0), 2);
}

TEST_F(MatchEventTest, PauseFollowsTheWorldsPauseMode)
{
  ASSERT_NE(Create(), nullptr);
  // Static so that the hook, which captures nothing, can read the mode each case sets.
  static int locMode = -1;
  SYP_Player::ourMatchHooks.myPauseMode = [] { return locMode; };
  const struct
  {
    int myMode;
    bool myState;
    bool myPaused;
    int myScreens;
  } locCases[] = {
    {-1, true, false, 0}, // no pause mode: nothing
    {0, true, true, 1},   // pausing shows the pause screen
    {1, true, false, 0},  // already paused: nothing more
    {1, false, false, 0}, // resuming while the pause has not been asked to end
    {2, false, false, 1}, // resuming once it has
  };
  for (const auto& c : locCases)
  {
    Seen::Reset();
    // Player and clock each keep a pause state. Both are cleared so that no case starts from the
    // result of the one before.
    myPlayer->SetPaused(false);
    KI_Time::SetPaused(false);
    locMode = c.myMode;
    EXPECT_TRUE(myPlayer->SetPauseState(c.myState));
    EXPECT_EQ(myPlayer->IsPaused(), c.myPaused) << c.myMode << c.myState;
    EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_PAUSE_SCREEN, c.myState ? 1 : 0), c.myScreens) << c.myMode;
  }
  // The pause screen is the HUD's pause: every sound holds until the
  // resume.
  ks2test::Engine locSound;
  ASSERT_TRUE(locSound.IsUp());
  SYP_UIHandler locHud;
  SYP_UIHandler* locOldHud = ZAVP_Root::ourUIHandler;
  // The HUD handler is a local object, so the old pointer is put back before the test ends and
  // nothing is left pointing at it.
  ZAVP_Root::ourUIHandler = &locHud;
  myPlayer->SetPaused(false);
  locMode = 0;
  EXPECT_TRUE(myPlayer->SetPauseState(true));
  EXPECT_TRUE(KS2_Engine::GetInstance()->IsPaused());
  // The mode has to reach 2 before the resume is accepted, as in the last case above; only then do
  // the sounds go on.
  locMode = 2;
  EXPECT_TRUE(myPlayer->SetPauseState(false));
  EXPECT_FALSE(KS2_Engine::GetInstance()->IsPaused());
  ZAVP_Root::ourUIHandler = locOldHud;
  // The clock's pause is global and would otherwise still hold in the tests that follow.
  KI_Time::SetPaused(false);
}

TEST_F(MatchEventTest, SlotsWithoutTheirArgumentsAreRecordedAndApplyNothing)
{
  ASSERT_NE(Create(), nullptr);
  SYCO_IPlayer& p = *myPlayer;
  // The match's slots carry their event's arguments through the interface
  // and record them first.
  const struct
  {
    // The expected text shows how arguments are recorded: flags as 0 or 1, a position as three
    // numbers, and floats without needless zeros, so 2.5 stays "2.5" and 10.0 becomes "10".
    const char* myRecord;
    bool (*myCall)(SYCO_IPlayer&);
  } locSlots[] = {
    {"record PlayerJoinedTeam 3 2 1", [](SYCO_IPlayer& q) { return q.PlayerJoinedTeam(3, 2, 1); }},
    {"record MatchStarting 2.5", [](SYCO_IPlayer& q) { return q.MatchStarting(2.5f); }},
    {"record SetScore 3 250", [](SYCO_IPlayer& q) { return q.SetScore(3, 250); }},
    {"record SpawnerSetPosition 3 10 0 20",
     [](SYCO_IPlayer& q) { return q.SpawnerSetPosition(3, KC_Vector3f(10.0f, 0.0f, 20.0f)); }},
    {"record Vote 3 1", [](SYCO_IPlayer& q) { return q.Vote(3, true); }},
    {"record ShowSystemMessage 21 0 1", [](SYCO_IPlayer& q) { return q.ShowSystemMessage(21, 0, true, nullptr); }},
    {"record UpdateTickSpeed 3", [](SYCO_IPlayer& q) { return q.UpdateTickSpeed(3); }},
    {"record PlayerEntersGame 3 2 Eve 1 0 4 0",
     [](SYCO_IPlayer& q) {
       static const KC_LocChar locName[] = {'E', 'v', 'e', 0};
       return q.PlayerEntersGame(3, SYCO_IPlayer::EnteringPlayer{2, locName, 1, 0, 4, 0});
     }},
    {"record SetUnitPrisoner 5 1", [](SYCO_IPlayer& q) { return q.SetUnitPrisoner(5, true); }},
  };
  for (const auto& c : locSlots)
  {
    Seen::Reset();
    // The result is deliberately left unchecked, since some of these calls have nothing to apply
    // to; what counts is that the recording comes first.
    c.myCall(p);
    ASSERT_FALSE(Seen::ourCalls.empty()) << c.myRecord;
    EXPECT_EQ(Seen::ourCalls[0], c.myRecord);
  }
  Seen::Reset();
  EXPECT_TRUE(p.SetPauseState(true));
  EXPECT_EQ(Seen::ourCalls[0], "record SetPauseState 1");
  EXPECT_TRUE(p.SetPauseState(false));
  // Events that need no argument apply as they come.
  Seen::Reset();
  EXPECT_TRUE(p.SendMatchReadyCheck());
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_READY_CHECK, 1), 1);
  // Being unable to set the payload gives the spawner back, so it must be available afterwards.
  EXPECT_TRUE(p.SpawnerCantSetPayload());
  EXPECT_TRUE(myPlayer->IsSpawnerAvailable());
}

// ---- Honors and action points ------------------------------------------------------------------

TEST_F(MatchEventTest, NewHonorsGoToTheAidMenuAndANewAffordableAidFlashesItsButton)
{
  ASSERT_NE(Create(), nullptr);
  // The menu offers one aid per 5 honors.
  static std::vector<std::pair<int, float>> ourAsked;
  static int ourNotifications;
  // Statics keep their values between runs in one program, so each is set again at the start.
  ourAsked.clear();
  ourNotifications = 0;
  static SYP_Player* ourPlayer;
  ourPlayer = myPlayer.get();
  KG_Widget locButton(nullptr, 7);
  static KG_Widget* ourButton;
  ourButton = nullptr;
  // Keeps the operation and the value given to the aid menu. The integer between them is not
  // recorded.
  SYP_Player::ourHooks.myTacticalAid = [](int anOperation, int, float aValue) {
    ourAsked.push_back({anOperation, aValue});
    return true;
  };
  // The division is cut to a whole number: 6 and 9 honors both give one aid, and 11 gives two.
  SYP_Player::ourUnitStateHooks.myTacticalAidCount = [] { return int(ourPlayer->GetTAPoints() / 5.0f); };
  SYP_Player::ourUnitStateHooks.myCombatGuiAidWidget = [] { return ourButton; };
  SYP_Player::ourUnitStateHooks.myPlayCombatGuiNotification = [] { return ++ourNotifications > 0; };

  // Without a combat GUI nothing flashes.
  EXPECT_TRUE(myPlayer->ChangeHonors(6.0f));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 0);
  ourButton = &locButton;
  // 6 + 3 = 9 honors: still one aid.
  EXPECT_TRUE(myPlayer->ChangeHonors(3.0f));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 0);
  // 9 + 2 = 11: a second aid; the button flashes 5 s and the sound plays.
  EXPECT_TRUE(myPlayer->ChangeHonors(2.0f));
  EXPECT_EQ(myPlayer->GetNumWidgetFlashes(), 1);
  EXPECT_FLOAT_EQ(myPlayer->GetWidgetFlashRemaining(&locButton), 5.0f);
  EXPECT_EQ(ourNotifications, 1);
  // Spending honors flashes nothing; a negative sum stops at 0.
  EXPECT_TRUE(myPlayer->ChangeHonors(-20.0f));
  EXPECT_EQ(ourNotifications, 1);
  EXPECT_FLOAT_EQ(myPlayer->GetTAPoints(), 0.0f);
  // The menu is given the new total after each change and not the change itself, hence 6, 9, 11
  // and 0 for the steps 6, 3, 2 and -20.
  const std::vector<std::pair<int, float>> locExpected = {{SYP_Player::TACTICAL_HONORS, 6.0f},
                                                          {SYP_Player::TACTICAL_HONORS, 9.0f},
                                                          {SYP_Player::TACTICAL_HONORS, 11.0f},
                                                          {SYP_Player::TACTICAL_HONORS, 0.0f}};
  EXPECT_EQ(ourAsked, locExpected);
  EXPECT_EQ(std::count(Seen::ourCalls.begin(), Seen::ourCalls.end(), "record ChangeHonors 6"), 1);
  // The flash ends with the player, before its widget goes.
  myPlayer.reset();
  // The count hook reads through ourPlayer, which points at the destroyed player from here on, so
  // the hooks are removed right away.
  SYP_Player::ourUnitStateHooks = SYP_Player::UnitStateHooks{};
}

TEST_F(MatchEventTest, TheMaximumAPGoesIntoTheMissionStatisticsOfTheOwnTeam)
{
  ASSERT_NE(Create(), nullptr);
  struct Case
  {
    int myFaction;
    int myTeamIndex;
  };
  const Case locCases[] = {{SIDE_A, 0}, {SIDE_B, 1}};
  for (const Case& c : locCases)
  {
    Record(LOCAL)->SetTeam(c.myFaction);
    // Both sides start each case at 0. That way the value must come from this call, and a write to
    // the wrong side shows as well.
    myStats.SetMaxAP(0, 0);
    myStats.SetMaxAP(1, 0);
    EXPECT_TRUE(myPlayer->SetMaxAP(40));
    EXPECT_EQ(myPlayer->GetMaxAP(), 40);
    EXPECT_EQ(myStats.GetMaxAP(c.myTeamIndex), 40) << c.myFaction;
    EXPECT_EQ(myStats.GetMaxAP(1 - c.myTeamIndex), 0) << c.myFaction;
  }
  // Without a side nothing is written.
  Record(LOCAL)->SetTeam(0);
  myStats.SetMaxAP(0, 0);
  myStats.SetMaxAP(1, 0);
  // The call still succeeds without a side, but neither team index is touched; an index taken from
  // faction 0 would be -1.
  EXPECT_TRUE(myPlayer->SetMaxAP(25));
  EXPECT_EQ(myStats.GetMaxAP(0), 0);
  EXPECT_EQ(myStats.GetMaxAP(1), 0);
}

TEST_F(MatchEventTest, TheHostsScriptTextAndAConnectedPlayerArriveThroughTheInterface)
{
  ASSERT_NE(Create(true), nullptr);
  SYCO_IPlayer& p = *myPlayer;
  char locOutput[16] = "untouched";
  // A multiplayer host's text is refused through the slot as well.
  EXPECT_FALSE(p.RunScriptCommand("import os", locOutput, sizeof(locOutput)));
  EXPECT_STREQ(locOutput, "");
  EXPECT_EQ(Seen::Calls("script import os"), 0);
  // A connected player's first flag byte is set; a slot past the players is ignored.
  SYCO_PlayerInfo* locRecord = myPlayer->GetMissionInfo()->GetPlayerInfo(4);
  ASSERT_NE(locRecord, nullptr);
  // Cleared first, so that the 1 read afterwards must have been set by the connect event.
  locRecord->myObserverFlag = 0;
  EXPECT_TRUE(p.PlayerConnected(4));
  EXPECT_EQ(locRecord->myObserverFlag, 1);
  EXPECT_TRUE(p.PlayerConnected(200));
}

// ---- The layers the events reach without their hooks ------------------------------------------------

TEST_F(MatchEventTest, WithoutHooksChatGoesToTheChatHistoryAndServerTextsAreClientMessages)
{
  ASSERT_NE(Create(), nullptr);
  // The hooks are removed after the player was made, so this also shows that they are looked up
  // when an event arrives and not kept from creation.
  SYP_Player::ourMatchHooks.myAddChatLine = nullptr;
  SYP_Player::ourMatchHooks.myPostClientMessage = nullptr;
  SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance();
  ASSERT_NE(locHistory, nullptr) << "the player makes the history with its chat";
  // The history may already hold lines, so the new ones are found relative to this count.
  const int locBefore = locHistory->GetCount();
  myPlayer->SetChatPrefixes("TEAM", "ALL");
  EXPECT_TRUE(myPlayer->PlayerReceiveChat(Record(OTHER), L"hello", false));
  EXPECT_TRUE(myPlayer->PlayerReceiveChatPrivate(OTHER, L"psst"));
  ASSERT_EQ(locHistory->GetCount(), locBefore + 2);
  SYP_ChatHistory::Line locLine;
  ASSERT_TRUE(locHistory->GetLine(locBefore, locLine));
  EXPECT_EQ(std::u16string(locLine.GetString()), u"[ALL]<> hello");
  ASSERT_TRUE(locHistory->GetLine(locBefore + 1, locLine));
  EXPECT_EQ(std::u16string(locLine.GetString()), u"From <>: psst");
  EXPECT_TRUE(Seen::ourChat.empty());

  // A server text that is no popup is the player's client message: recorded,
  // then on the screen as a general message, cut to 64 characters.
  std::wstring locLong;
  for (int i = 0; i < 100; ++i)
    locLong += (wchar_t)(L'a' + i % 26);
  const std::string locCut = std::string(locLong.begin(), locLong.end()).substr(0, 64);
  Seen::Reset();
  EXPECT_TRUE(myPlayer->ShowSystemMessage(0, 0, false, locLong.c_str()));
  // The recording carries the text already cut to 64 characters, the same as the screen shows.
  EXPECT_EQ(Seen::Calls("record ClientMessage " + locCut), 1);
  ASSERT_EQ(Seen::ourScreen.size(), 1u);
  EXPECT_EQ(Seen::ourScreen[0], std::make_pair(0, locCut));
}

TEST_F(MatchEventTest, WithoutTheVoiceHookTheSpawnerEventsSpeakThroughTheGeneralFeedback)
{
  ASSERT_NE(Create(), nullptr);
  // With the hook gone the voices go through the general feedback, whose log lines are the
  // evidence below.
  SYP_Player::ourMatchHooks.myPlayVoice = nullptr;
  ASSERT_NE(myPlayer->GetGeneralFeedback(), nullptr);
  EXPECT_TRUE(myPlayer->SpawnerAvailable(true));
  // A repeated event must not speak again; the ready line is expected once, just as with the hook.
  EXPECT_TRUE(myPlayer->SpawnerAvailable(true));
  EXPECT_TRUE(myPlayer->SpawnerSpawning());
  const std::vector<uint32_t> locPayload = Riflemen(1);
  EXPECT_TRUE(myPlayer->SpawnerDeployed(LOCAL, SIDE_A, KC_Vector3f(100, 0, 100), locPayload.data(),
                                        (int)locPayload.size(), 5.0f, false));
  EXPECT_EQ(Seen::Containing(Seen::ourLog, "SYP_GeneralFeedback::PlaySpawnerReady()"), 1);
  EXPECT_EQ(Seen::Containing(Seen::ourLog, "SYP_GeneralFeedback::PlaySpawnerSpawning()"), 1);
  EXPECT_EQ(Seen::Containing(Seen::ourLog, "SYP_GeneralFeedback::PlaySpawnerDeploying()"), 1);
  EXPECT_EQ(Seen::Calls("voice 0"), 0);
}

TEST_F(MatchEventTest, WithoutTheZoneHookTheZoneEventsChangeTheCommonZoneManager)
{
  ASSERT_NE(Create(), nullptr);
  ASSERT_EQ(SYP_Player::ourMatchHooks.myDeploymentZone, nullptr);
  // Without the common manager the events change nothing and make none.
  EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam("zones/north.tga", SIDE_A));
  EXPECT_FALSE(ZAVO_DeploymentZoneManager::Exists());
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_SCREEN_STATE, -1), 0);

  ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::GetInstance();
  // The zone is registered under the same name the events use, since they find it by name. A small
  // blank image is enough, as nothing here looks at its content.
  ASSERT_GE(locZones->AddZone(ZAVO_DeploymentZone::CreateFromImage("zones/north.tga", KC_Image::CreateImage(32, 4, 4))),
            0);
  KC_GrowingArray<ZAVO_DeploymentZone*> locTeam(0, 5);
  struct Case
  {
    int myFaction;
    unsigned myTeamIndex;
  };
  const Case locCases[] = {{SIDE_A, 0}, {SIDE_B, 1}};
  for (const Case& c : locCases)
  {
    Seen::Reset();
    EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam("zones/north.tga", c.myFaction));
    // GetTeamZones returns false for a team without zones, which is how the removals are checked
    // further down.
    ASSERT_TRUE(locZones->GetTeamZones(c.myTeamIndex, locTeam));
    EXPECT_EQ(locTeam.Count(), 1) << c.myFaction;
    EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_SCREEN_STATE, -1), 1) << "the HUD redraws the zones";
    EXPECT_TRUE(myPlayer->RemoveDeploymentZoneFromTeam("zones/north.tga", c.myFaction));
    EXPECT_FALSE(locZones->GetTeamZones(c.myTeamIndex, locTeam)) << c.myFaction;
    // The removal asks for a redraw of its own, so together with the one for adding there are two.
    EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_SCREEN_STATE, -1), 2);
  }
  // An unknown zone and a faction of no side add nothing; the side-less
  // faction is refused with a message.
  Seen::Reset();
  // Three events that cannot apply: a zone nobody registered, a faction without a side and a null
  // name. All of them report success, but neither team gains a zone and no redraw is requested.
  EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam("zones/south.tga", SIDE_A));
  EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam("zones/north.tga", 0));
  EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam(nullptr, SIDE_A));
  for (unsigned t = 0; t < 2; ++t)
    EXPECT_FALSE(locZones->GetTeamZones(t, locTeam)) << t;
  EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_SCREEN_STATE, -1), 0);
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "refused team index"), 1);
  // Removing from no side removes from both sides.
  EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam("zones/north.tga", SIDE_A));
  EXPECT_TRUE(myPlayer->AddDeploymentZoneToTeam("zones/north.tga", SIDE_B));
  EXPECT_TRUE(myPlayer->RemoveDeploymentZoneFromTeam("zones/north.tga", 0));
  for (unsigned t = 0; t < 2; ++t)
    EXPECT_FALSE(locZones->GetTeamZones(t, locTeam)) << t;
  EXPECT_TRUE(myPlayer->RemoveDeploymentZone("zones/north.tga"));
  EXPECT_EQ(locZones->FindZone("zones/north.tga"), -1);
  // A new zone's image is read from the game data; a host's path outside it
  // is refused before anything is opened.
  Seen::Reset();
  EXPECT_TRUE(myPlayer->AddDeploymentZone("zones/missing.tga"));
  EXPECT_EQ(Seen::Containing(Seen::ourErrors, "Could not load deployment zone image: 'zones/missing.tga'"), 1);
  for (const char* locPath : {"/etc/passwd", "../x.tga", "zones/../../x.tga", "C:x.tga"})
  {
    // The event itself reports success even for a refused path; the refusal shows in the log.
    EXPECT_TRUE(myPlayer->AddDeploymentZone(locPath));
    // A refusal puts the path in double quotes, while a failed load puts it in single quotes. One
    // of the first kind and none of the second shows that the path was turned down before any
    // attempt to load it.
    EXPECT_EQ(Seen::Containing(Seen::ourErrors, std::string("refused zone image path \"") + locPath), 1) << locPath;
    EXPECT_EQ(Seen::Containing(Seen::ourErrors, std::string("'") + locPath + "'"), 0) << locPath;
  }
  EXPECT_EQ(locZones->GetNumZones(), 0);
  // The manager is shared by the whole program. Were it left behind, the check for its absence at
  // the start of this test would fail on a second run.
  ZAVO_DeploymentZoneManager::Destroy();
}

TEST_F(MatchEventTest, WithoutTheFadedStartHookARoleInASinglePlayerGameShowsTheCombatPage)
{
  // The game's single-player flag is the faded start that the GUI set-up
  // began behind the black screen.
  struct Case
  {
    bool mySinglePlayerFlag;
    int myShown;
    int myMegaMapClosed;
  };
  // The two kinds of game exclude each other's request: a single-player role shows the combat page
  // and leaves the mega map alone, a multiplayer role does the reverse.
  const Case locCases[] = {{true, 1, 0}, {false, 0, 1}};
  for (const Case& c : locCases)
  {
    myRecordingGame.SetSinglePlayer(c.mySinglePlayerFlag);
    ASSERT_NE(Create(!c.mySinglePlayerFlag), nullptr);
    ASSERT_EQ(SYP_Player::ourMatchHooks.myFadedStart, nullptr);
    EXPECT_TRUE(myPlayer->PlayerSetRole(LOCAL, 3));
    EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_COMBAT_SHOW, 1), c.myShown) << c.mySinglePlayerFlag;
    EXPECT_EQ(Seen::Requests(SYP_Player::REQUEST_CLOSE_MEGA_MAP, 0), c.myMegaMapClosed) << c.mySinglePlayerFlag;
    // Emptied before the next Create, so that the two players never exist at the same time.
    myPlayer.reset();
  }
  myRecordingGame.SetSinglePlayer(false);
}

TEST_F(MatchEventTest, WithoutTheDelayHookThawingMovesTheTacticalAidMenusRecharges)
{
  myRecordingGame.SetSinglePlayer(true);
  ASSERT_NE(Create(false), nullptr);
  SYP_Player::ourMatchHooks.myDelayTacticalAids = nullptr;
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  // The player is never given this menu; creating it is enough for the thaw to find it.
  std::unique_ptr<ZAVP_TacticalAidHandler> locMenu(
    ZAVP_TacticalAidHandler::Create(&locManager, "TacticalAids", nullptr, nullptr, nullptr));
  ASSERT_NE(locMenu, nullptr);
  SYCO_SupportThing locBarrage(7), locFlare(8);
  // Two different recharge times show that the delay is the same for each aid and does not depend
  // on how long it recharges.
  locBarrage.myRechargeTime = 30.0f;
  locFlare.myRechargeTime = 10.0f;
  KI_Time::ourCurrentTime = 10.0f;
  ASSERT_TRUE(locMenu->AddItem(&locBarrage, 0));
  ASSERT_TRUE(locMenu->AddItem(&locFlare, 0));
  // Read before the freeze, so the test does not depend on how the menu works out the end of a
  // recharge.
  const float locBarrageEnd = locMenu->FindItem(7)->myRechargeEnd;
  const float locFlareEnd = locMenu->FindItem(8)->myRechargeEnd;
  ASSERT_TRUE(myPlayer->SetTimeFrozen(true));
  KI_Time::ourCurrentTime = 25.0f;
  ASSERT_TRUE(myPlayer->SetTimeFrozen(false));
  // The 15 frozen seconds are added to every recharge; a second thaw adds none.
  EXPECT_FLOAT_EQ(locMenu->FindItem(7)->myRechargeEnd, locBarrageEnd + 15.0f);
  EXPECT_FLOAT_EQ(locMenu->FindItem(8)->myRechargeEnd, locFlareEnd + 15.0f);
  ASSERT_TRUE(myPlayer->SetTimeFrozen(false));
  EXPECT_FLOAT_EQ(locMenu->FindItem(7)->myRechargeEnd, locBarrageEnd + 15.0f);
  EXPECT_EQ(Seen::Calls("delay 15"), 0);
  locMenu.reset();
  myRecordingGame.SetSinglePlayer(false);
}

TEST_F(MatchEventTest, WithoutHooksTheLocalAdministratorGetsTheConsoleCommandsAndAScoreDropWarns)
{
  ASSERT_NE(Create(true), nullptr);
  SYP_Player::ourMatchHooks.mySetAdminCommands = nullptr;
  SYP_Player::ourMatchHooks.myFriendlyFireWarning = nullptr;
  KC_String locReply;
  // Shows that the command is unknown at first, so its later success must come from the
  // administrator flag.
  ASSERT_FALSE(SY3D_Console::RunCommand("AdminWhatIsThis", "", &locReply));
  EXPECT_TRUE(myPlayer->SetServerAdmin(OTHER, true));
  EXPECT_FALSE(SY3D_Console::RunCommand("AdminWhatIsThis", "", &locReply)) << "another slot's flag only";
  EXPECT_TRUE(myPlayer->SetServerAdmin(LOCAL, true));
  EXPECT_TRUE(SY3D_Console::RunCommand("AdminWhatIsThis", "", &locReply));
  // Losing the flag must take the commands away again.
  EXPECT_TRUE(myPlayer->SetServerAdmin(LOCAL, false));
  EXPECT_FALSE(SY3D_Console::RunCommand("AdminWhatIsThis", "", &locReply));
  EXPECT_EQ(Seen::Calls("admin on"), 0);

  // A lower own score is the friendly-fire warning: a client message on the
  // screen (this data has no warning text), at most once in 5 seconds.
  KI_Time::ourCurrentTime = 100.0f;
  EXPECT_TRUE(myPlayer->SetScore(LOCAL, 100));
  Seen::Reset();
  EXPECT_TRUE(myPlayer->SetScore(LOCAL, 90));
  EXPECT_TRUE(myPlayer->SetScore(LOCAL, 80));
  // The entry ends after the blank because the warning's text is empty here; Calls compares the
  // whole entry, so that blank matters.
  EXPECT_EQ(Seen::Calls("record ClientMessage "), 1);
  EXPECT_EQ(Seen::ourScreen.size(), 1u);
  KI_Time::ourCurrentTime = 106.0f;
  EXPECT_TRUE(myPlayer->SetScore(LOCAL, 70));
  // Nothing was cleared since the first warning, so this is the total of both.
  EXPECT_EQ(Seen::Calls("record ClientMessage "), 2);
}
