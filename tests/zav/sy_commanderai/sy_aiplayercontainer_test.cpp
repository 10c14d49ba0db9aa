// The bot container: creating, kicking and balancing bots through a fake
// server, claimed points, logged move orders, bridge detours and the
// save-game records, with recording commander AIs behind the bots.
#include "sy_aiplayercontainer.h"

#include "kf_file.h"
#include "ki_time.h"
#include "sy_aiplayer.h"
#include "sy_cai_recordingai.h"
#include "sy_cai_unitfixture.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_missionstats.h"
#include "syco_persistencemanager.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "syco_ticker.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_rolemanager.h"
#include "zavo_teams.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace
{
  // Each logged call becomes one string in myCalls, in the order it came in, so a test can compare
  // a whole sequence at once. The three getters are not logged. The players in myPlayers are plain
  // pointers that nothing here deletes.
  class FakeServer : public SY_AIServer
  {
  public:
    FakeServer(SYCO_IGame* aGame, const ZAVO_Teams* someTeams) : myGame(aGame), myTeams(someTeams) {}
    SYCO_IGame* GetGame() override { return myGame; }
    const ZAVO_Teams* GetTeams() override { return myTeams; }
    // The count check keeps operator[] from inserting a null entry for a slot that was only asked
    // about.
    SYCO_IPlayer* GetPlayer(int aSlot) override { return myPlayers.count(aSlot) ? myPlayers[aSlot] : nullptr; }
    void RemovePlayer(SYCO_IPlayer* aPlayer, bool, const char* aReason) override
    {
      const int locSlot = aPlayer->GetSlot();
      // The last word shows whether the container reports the slot as being removed at the very
      // moment of this call, which a check after the kick could no longer see. Without a container
      // it is "-".
      myCalls.push_back("RemovePlayer " + std::to_string(locSlot) + " " + aReason + " " +
                        (myContainer && myContainer->IsBotBeingRemoved(locSlot) ? "removing" : "-"));
      myPlayers.erase(locSlot);
    }
    bool CheckPlayerStatus() override
    {
      myCalls.push_back("CheckPlayerStatus");
      return true;
    }
    bool AddPlayer(int aSlot, int aMode, SYCO_IPlayer* aPlayer) override
    {
      myCalls.push_back("AddPlayer " + std::to_string(aSlot) + " " + std::to_string(aMode));
      // The call is logged before the refusal, so a refused bot leaves an AddPlayer line in
      // myCalls but no entry in myPlayers.
      if (myRefuseFlag)
        return false;
      myPlayers[aSlot] = aPlayer;
      return true;
    }
    void StatsPlayerJoined(int aSlot) override { myCalls.push_back("Joined " + std::to_string(aSlot)); }
    void StatsPlayerLeft(int aSlot) override { myCalls.push_back("Left " + std::to_string(aSlot)); }
    void ClearBlackboardSubject(int aSubject) override { myCalls.push_back("Clear " + std::to_string(aSubject)); }

    SYCO_IGame* myGame;
    const ZAVO_Teams* myTeams;
    // Null at first, because the container takes the server in its constructor and so has to be
    // made second; the fixture sets this pointer right after.
    SY_AIPlayerContainer* myContainer = nullptr;
    std::map<int, SYCO_IPlayer*> myPlayers;
    std::vector<std::string> myCalls;
    bool myRefuseFlag = false;
  };

  // The unit fixture below supplies the mission, world, game, stats and unit types; this layer
  // adds two teams, the fake server and the container under test. A test changes the world's time
  // or path length through the base and then calls the container.
  struct ContainerFixture : SY_CAI_UnitFixture
  {
    // The key goes to the container unchanged. The save-game test gives 7 to both the saving and
    // the loading fixture; the other tests keep 0.
    explicit ContainerFixture(uint32_t aKey = 0) : myServer(&myGame, &myTeams)
    {
      myTeams.SetTeams(1, 2);
      myStats.myMaxNumberOfPlayers = 8;
      // AIOf casts a bot's AI to SY_CAI_RecordingAI without a check, so the recording AI has to be
      // installed before the first bot is created.
      SY_CAI_RecordingAI::Install(myTable.get());
      myContainer.reset(new SY_AIPlayerContainer(&myMission, &myServer, &myWorld, aKey));
      myServer.myContainer = myContainer.get();
      ZAVO_BotOptions locOptions;
      // Mode 1 has bot fill on; BotFillAndBalance sets 0 to see it off. The 2 below is the team
      // limit that two bots on team 1 reach there.
      locOptions.myBotMode = 1;
      locOptions.myAutoEvenTeamOptions[0] = 2;
      locOptions.myAutoEvenTeamOptions[1] = 0;
      myContainer->SetBotOptions(locOptions);
      // The fixture's own slot-1 player is not in the match.
      myMission.GetPlayerInfo(1)->mySecondFlag = 0;
      // mySecondFlag 1 marks a slot as taken and 0 as free. These slots are freed as well, so that
      // tests can put their bots there and count only the players they add.
      myMission.GetPlayerInfo(2)->mySecondFlag = 0;
      myMission.GetPlayerInfo(3)->mySecondFlag = 0;
    }
    ~ContainerFixture()
    {
      // The container goes while the fake server, the mission and the installed factory are all
      // still there. The factory is static and would otherwise carry over into the next test. A
      // test that has already reset the container makes this a harmless second reset.
      myContainer.reset();
      SY_AIPlayerAI::SetFactory(nullptr);
    }
    // An AI definition naming the bot.
    std::string Definition(const std::string& aName, int aSinglePlayerRole = -1)
    {
      // Without a name the document needs no localization file beside it.
      const std::string locTypes = myDir.File(aName.empty() ? "ainoname.velmtype" : "ai.velmtype");
      const std::string locName = aName.empty() ? "" : "LOCTEXT myUIName\n";
      // An empty path stands for a failed write, which is why tests check the result for being
      // empty before they use it.
      if (!SycoWriteTextFile(locTypes, "CLASS AIAdvanced\n{\n" + locName + "NUMBER mySinglePlayerRoleType 0\n}\n"))
        return "";
      std::string locBody = "INCLUDE " + locTypes + "\nAIAdvanced Advanced\n{\n";
      if (!aName.empty())
        locBody += "myUIName \"" + aName + "\"\n";
      // The default of -1 leaves the line out and the class default of 0 applies; a role of 0 or
      // more is written explicitly.
      if (aSinglePlayerRole >= 0)
        locBody += "mySinglePlayerRoleType " + std::to_string(aSinglePlayerRole) + "\n";
      locBody += "}\n";
      // The running number gives each definition its own document, bot0, bot1 and so on, so a
      // second one in the same test does not overwrite the first.
      return SycoMakeZek(myDir.Path(), "bot" + std::to_string(myDefinitions++), locBody);
    }
    SY_CAI_RecordingAI* AIOf(int aSlot)
    {
      // Null for a slot without a bot. The pointer belongs to the bot and must not be used once
      // that bot is kicked or removed.
      SY_AIPlayer* b = myContainer->GetBot(aSlot);
      return b ? static_cast<SY_CAI_RecordingAI*>(b->GetAI()) : nullptr;
    }

    ZavTempDir myDir;
    int myDefinitions = 0;
    ZAVO_Teams myTeams;
    FakeServer myServer;
    std::unique_ptr<SY_AIPlayerContainer> myContainer;
  };

  // A spawn position 30 (team 0) or 60 (team 1) units east of the point.
  bool EastSpawn(SY_AIPlayerContainer&, const KC_Vector3f& aPoint, int aTeamIndex, KC_Vector3f& anOut)
  {
    // For a point at x 100 this gives 130 for team 0 and 160 for team 1. The unequal straight
    // distances of 30 and 60 let the baseline checks tell the teams apart.
    anOut = KC_Vector3f(aPoint.x + 30.0f * (float)(aTeamIndex + 1), 0.0f, aPoint.z);
    return true;
  }
}

// Follows one bot through CreatePlayer, from the player info and the AI's role to the server call,
// the log line and the ticker. A second bot then shows what a different add mode and a
// single-player game change.
TEST(SY_AIPlayerContainer, CreatePlayerFillsTheSlotNamesTheBotAndStartsItsTicker)
{
  ContainerFixture f;
  const std::string locFile = f.Definition("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  ASSERT_FALSE(locFile.empty());
  // The two clocks get different values on purpose: the ticker runs on KI_Time, while the creation
  // time must come from the world's time and read 33.
  KI_Time::ourCurrentTime = 10.0f;
  f.myWorld.myTime = 33.0f;
  ZavDebugCapture locLog;
  // The arguments are slot 3, team 2, add mode 0, the definition file and role 4.
  SY_AIPlayer* locBot = f.myContainer->CreatePlayer(3, 2, 0, locFile.c_str(), 4);
  ASSERT_NE(locBot, nullptr);
  const SYCO_PlayerInfo* locInfo = f.myMission.GetPlayerInfo(3);
  // 30 characters cut to 24.
  EXPECT_EQ(locInfo->myName.GetLength(), 24);
  EXPECT_EQ(locInfo->myName[23], (KC_LocChar)'X');
  EXPECT_EQ(locInfo->GetTeam(), 2);
  EXPECT_EQ(locInfo->myPlayerType, SYCO_PlayerInfo::PLAYER_AI);
  EXPECT_EQ(locInfo->mySecondFlag, 1);
  EXPECT_EQ(locInfo->GetRole(), 4);
  EXPECT_STREQ(locInfo->myAIConfigFile.GetString(), locFile.c_str());
  EXPECT_EQ(f.AIOf(3)->CallsOf("SetRole"), std::vector<std::string>{"SetRole 4"});
  // Add mode 0 joins the server in mode 2.
  EXPECT_EQ(f.myServer.myCalls, std::vector<std::string>{"AddPlayer 3 2"});
  EXPECT_EQ(f.myContainer->GetLastCreationTime(), 33.0f);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayerContainer::CreatePlayer(): created ai player from file " + locFile +
                              " on slot 3"),
            1);
  // Slot 3 is AI number 2: ticker 5, every 0.2 s, the first 0.625 s late.
  EXPECT_NEAR(SYCO_Ticker::GetInstance()->GetInterval(5), 0.2, 1e-6);
  // The first tick is due at 10 + 0.2 + 0.625 = 10.825, so 10.8 is just too early and 10.84 just
  // late enough.
  KI_Time::ourCurrentTime = 10.8f;
  EXPECT_FALSE(SYCO_Ticker::GetInstance()->Update(5));
  KI_Time::ourCurrentTime = 10.84f;
  EXPECT_TRUE(SYCO_Ticker::GetInstance()->Update(5));
  // Add mode 1 joins in mode 1; a single-player game takes the
  // definition's role.
  f.myGame.SetSinglePlayer(true);
  // Role 4 is passed again, but the document says 7, so the check below can tell which of the two
  // was taken.
  ASSERT_NE(f.myContainer->CreatePlayer(4, 2, 1, f.Definition("Short", 7).c_str(), 4), nullptr);
  EXPECT_EQ(f.myServer.myCalls.back(), "AddPlayer 4 1");
  EXPECT_EQ(f.myMission.GetPlayerInfo(4)->GetRole(), 7);
  EXPECT_EQ(f.myContainer->GetNumBots(), 2);
}

// The container keeps the data document it is given until it goes; a new
// one takes the place of the one before, and the same one given again stays
// whole.
TEST(SY_AIPlayerContainer, KeepsItsDocumentUntilItGoes)
{
  ContainerFixture f;
  EXPECT_EQ(f.myContainer->GetDocument(), nullptr);
  const std::string locFirst = f.Definition("First");
  const std::string locSecond = f.Definition("Second");
  ASSERT_FALSE(locFirst.empty());
  ASSERT_FALSE(locSecond.empty());
  // Nothing here deletes a or b, as each passes to the container with SetDocument. That is why a
  // is not touched again after b has replaced it.
  Zek* a = Zek::Create(locFirst.c_str(), false);
  Zek* b = Zek::Create(locSecond.c_str(), false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  f.myContainer->SetDocument(a);
  // Releasing the old document without first comparing the pointers would free the very one being
  // set, and the member lookup below would then read freed memory.
  f.myContainer->SetDocument(a);
  ASSERT_EQ(f.myContainer->GetDocument(), a);
  EXPECT_NE(a->GetMember("Advanced.myUIName", 0), nullptr);
  f.myContainer->SetDocument(b);
  EXPECT_EQ(f.myContainer->GetDocument(), b);
  f.myContainer->SetDocument(nullptr);
  EXPECT_EQ(f.myContainer->GetDocument(), nullptr);
  // Leaves a document in place, so that the reset below also runs the container's end with
  // something to release.
  f.myContainer->SetDocument(Zek::Create(locFirst.c_str(), false));
  EXPECT_NE(f.myContainer->GetDocument(), nullptr);
  f.myContainer.reset();
}

// Walks through the ways CreatePlayer can fail, from the earliest check to the server's refusal.
// Each must return null, and the later ones must also give back the slot they had already begun to
// fill.
TEST(SY_AIPlayerContainer, CreatePlayerFailuresLeaveNoBot)
{
  ContainerFixture f;
  const std::string locFile = f.Definition("Bot");
  ZavDebugCapture locLog;
  // A human in the slot, a slot out of range, a file that does not load.
  f.myMission.GetPlayerInfo(5)->mySecondFlag = 1;
  f.myMission.GetPlayerInfo(5)->myPlayerType = SYCO_PlayerInfo::PLAYER_HUMAN;
  EXPECT_EQ(f.myContainer->CreatePlayer(5, 1, 0, locFile.c_str(), 0), nullptr);
  EXPECT_EQ(f.myContainer->CreatePlayer(16, 1, 0, locFile.c_str(), 0), nullptr);
  EXPECT_EQ(f.myContainer->CreatePlayer(6, 1, 0, f.myDir.File("missing.zek").c_str(), 0), nullptr);
  // The AI cannot be made.
  SY_CAI_RecordingAI::ourFailingFile = locFile;
  EXPECT_EQ(f.myContainer->CreatePlayer(6, 1, 0, locFile.c_str(), 0), nullptr);
  // The human's slot and slot 16 were tried with this same file, so a count of 1 also shows that
  // those two earlier refusals do not log this message.
  EXPECT_EQ(locLog.CountErrors("SY_AIPlayerContainer::CreatePlayer(): failed to create ai player for config file '" +
                               locFile + "'"),
            1);
  // The slot does not stay taken by a bot that is not there.
  EXPECT_EQ(f.myMission.GetPlayerInfo(6)->mySecondFlag, 0);
  // The name is static and would outlive the case. Left set, the next CreatePlayer would fail
  // while making the AI and never get as far as the server's refusal.
  SY_CAI_RecordingAI::ourFailingFile.clear();
  // The server refuses the bot: it is not kept.
  f.myServer.myRefuseFlag = true;
  EXPECT_EQ(f.myContainer->CreatePlayer(6, 1, 0, locFile.c_str(), 0), nullptr);
  EXPECT_EQ(locLog.CountErrors("SY_AIPlayerContainer::CreatePlayer(): failed to add player on slot 6"), 1);
  // The bot count, the lookup by slot and the slot's flag must all agree that nothing was kept.
  EXPECT_EQ(f.myContainer->GetNumBots(), 0);
  EXPECT_EQ(f.myContainer->GetBot(6), nullptr);
  EXPECT_EQ(f.myMission.GetPlayerInfo(6)->mySecondFlag, 0);
}

// Two bots on team 1 and one on team 2 are taken out in different ways: slot 3 is kicked, slot 4
// is disabled but stays, slot 5 is removed, and the container's end clears up what is left.
TEST(SY_AIPlayerContainer, KickRemoveAndDisableBots)
{
  ContainerFixture f;
  const std::string locFile = f.Definition("Bot");
  ASSERT_NE(f.myContainer->CreatePlayer(3, 1, 0, locFile.c_str(), 0), nullptr);
  ASSERT_NE(f.myContainer->CreatePlayer(4, 1, 0, locFile.c_str(), 0), nullptr);
  ASSERT_NE(f.myContainer->CreatePlayer(5, 2, 0, locFile.c_str(), 0), nullptr);
  // Drops the three AddPlayer lines, so that the kick's calls can be compared as one complete
  // list.
  f.myServer.myCalls.clear();
  // The bots' shared board: its three subjects are emptied when the bots
  // restart, and stay on the board.
  SY_CAI_Blackboard& locShared = f.myContainer->GetSharedBlackboard();
  // Each subject gets a post first, since an empty board could not show that the restart clears
  // anything.
  for (int s : {7, 8, 9})
  {
    SY_CAI_BlackboardPost p{};
    p.mySubject = s;
    ASSERT_TRUE(locShared.AddPost(p)) << s;
  }
  // Slot 7 has no bot. The list compared below has no trace of this call, so a failed kick must
  // not reach the server.
  EXPECT_FALSE(f.myContainer->KickBot(7));
  EXPECT_TRUE(f.myContainer->KickBot(3));
  EXPECT_EQ(f.myContainer->GetBot(3), nullptr);
  // The order matters: the server takes the player out while the slot still counts as being
  // removed, the player status and the three board subjects follow, and the statistics hear of the
  // leaving last.
  EXPECT_EQ(f.myServer.myCalls,
            (std::vector<std::string>{"RemovePlayer 3 Kicking bot as bot options changed removing", "CheckPlayerStatus",
                                      "Clear 7", "Clear 8", "Clear 9", "Left 3"}));
  for (int s : {7, 8, 9})
  {
    ASSERT_NE(locShared.FindSubject(s), nullptr) << s;
    EXPECT_EQ(locShared.FindSubject(s)->myPosts.Count(), 0) << s;
  }
  // The others' missions were reset.
  EXPECT_EQ(f.AIOf(4)->Count("CancelPlatoonMissions"), 1);
  EXPECT_EQ(f.AIOf(5)->Count("CancelPlatoonMissions"), 1);
  // The mark seen during RemovePlayer is gone once the kick is over. Slot -1 is a valid question
  // with the answer false.
  EXPECT_FALSE(f.myContainer->IsBotBeingRemoved(3));
  EXPECT_FALSE(f.myContainer->IsBotBeingRemoved(-1));

  EXPECT_FALSE(f.myContainer->DisableBot(-1));
  EXPECT_FALSE(f.myContainer->DisableBot(9));
  EXPECT_TRUE(f.myContainer->DisableBot(4));
  // A disabled bot keeps its slot and can still be looked up, unlike a kicked one.
  EXPECT_FALSE(f.myContainer->GetBot(4)->IsEnabled());
  // The count goes from 1 to 2, so disabling resets the missions too, including those of the bot
  // just disabled.
  EXPECT_EQ(f.AIOf(4)->Count("CancelPlatoonMissions"), 2);

  EXPECT_FALSE(f.myContainer->RemoveBot(9));
  EXPECT_TRUE(f.myContainer->RemoveBot(5));
  EXPECT_EQ(f.myContainer->GetNumBots(), 1);
  // The container's end takes the AI slots out of the game.
  f.myContainer.reset();
  // The mission belongs to the fixture and outlives the container, so the flag can still be read
  // here.
  EXPECT_EQ(f.myMission.GetPlayerInfo(4)->mySecondFlag, 0);
}

// ConnectBotIfApplicable gives the slot of the new bot and KickBotForBalance the slot of the
// kicked one; -1 means that nothing was done.
TEST(SY_AIPlayerContainer, BotFillAndBalance)
{
  ContainerFixture f;
  const std::string locFile = f.Definition("Bot");
  // No bot for a leaving bot, for team 0 or with bot fill off.
  EXPECT_EQ(f.myContainer->ConnectBotIfApplicable(1, SYCO_PlayerInfo::PLAYER_AI), -1);
  EXPECT_EQ(f.myContainer->ConnectBotIfApplicable(0, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  EXPECT_EQ(f.myContainer->KickBotForBalance(1, SYCO_PlayerInfo::PLAYER_AI), -1);
  // Two bots bring team 1 exactly to its limit, which the next two steps look at from both sides:
  // no further bot comes in, and a joining human pushes one out.
  ASSERT_NE(f.myContainer->CreatePlayer(3, 1, 0, locFile.c_str(), 0), nullptr);
  ASSERT_NE(f.myContainer->CreatePlayer(4, 1, 0, locFile.c_str(), 0), nullptr);
  // Team 1 is at its limit of 2: no further bot.
  f.myServer.myCalls.clear();
  EXPECT_EQ(f.myContainer->ConnectBotIfApplicable(1, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  // The status check runs before the limit is applied, so it appears even though no AddPlayer
  // follows.
  EXPECT_EQ(f.myServer.myCalls, std::vector<std::string>{"CheckPlayerStatus"});
  // A human joining team 1 at its limit takes the first bot's place.
  EXPECT_EQ(f.myContainer->KickBotForBalance(1, SYCO_PlayerInfo::PLAYER_HUMAN), 3);
  EXPECT_EQ(f.myContainer->GetBot(3), nullptr);
  // Team 2 is below its limit and the match is not full.
  EXPECT_EQ(f.myContainer->KickBotForBalance(2, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  ZAVO_BotOptions locOff;
  locOff.myBotMode = 0;
  f.myContainer->SetBotOptions(locOff);
  // Team 1 is down to one bot after the kick and so below its limit: this -1 comes from the
  // switched-off mode and not from a full team.
  EXPECT_EQ(f.myContainer->ConnectBotIfApplicable(1, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  EXPECT_EQ(f.myContainer->KickBotForBalance(1, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  // Options with fill switched off are still options, so the pointer stays non-null.
  EXPECT_NE(f.myContainer->GetBotOptions(), nullptr);
}

// A claim is made with an AI number, which is the slot minus one, but asked about with a team.
TEST(SY_AIPlayerContainer, ClaimedPointsAreManhattanCloserThan60ForTheTeam)
{
  ContainerFixture f;
  const std::string locFile = f.Definition("Bot");
  ASSERT_NE(f.myContainer->CreatePlayer(3, 1, 0, locFile.c_str(), 0), nullptr);
  // Slot 3 is AI number 2.
  EXPECT_TRUE(f.myContainer->SetClaimedPoint(2, 100.0f, 200.0f));
  ZavDebugCapture locLog;
  // AI number 9 has no bot, so the claim is refused and logged with the number.
  EXPECT_FALSE(f.myContainer->SetClaimedPoint(9, 1.0f, 1.0f));
  EXPECT_EQ(locLog.CountErrors("Invalid AI id 9"), 1);
  // The distance is |dx| + |dz| and must stay below 60: 30 + 29.9 = 59.9 is claimed, 30 + 30 = 60
  // on the next line is not, and 59.9 + 0 from the other side is again. The last check stands on
  // the point itself but asks for the other team.
  EXPECT_TRUE(f.myContainer->IsPointClaimed(1, 130.0f, 229.9f));
  EXPECT_FALSE(f.myContainer->IsPointClaimed(1, 130.0f, 230.0f));
  EXPECT_TRUE(f.myContainer->IsPointClaimed(1, 40.1f, 200.0f));
  EXPECT_FALSE(f.myContainer->IsPointClaimed(2, 100.0f, 200.0f));
  EXPECT_EQ(f.myContainer->GetSupportWeapon(5), nullptr);
  EXPECT_EQ(locLog.CountErrors("no support weapon has id 5"), 1);
}

// Orders are kept in a list with at most one for each unit; a new order drops the unit's old one
// and goes to the end. The index checks below rest on that order.
TEST(SY_AIPlayerContainer, MoveOrdersKeepOnePerUnitAndTheGroupsLowestSpeed)
{
  ContainerFixture f;
  // Only the rifles and the tank get a speed here; the truck is left as it is and serves further
  // down as the unit that cannot move.
  f.myTypes.GetEntry(f.TYPE_RIFLES)->myAIType->mySpeed = 4.0f;
  f.myTypes.GetEntry(f.TYPE_TANK)->myAIType->mySpeed = 9.0f;
  // The first number is the unit's id and the last one its squad, which is how unit 3 comes to
  // show squad 11 below.
  SY_CAI_GameUnit* a = f.Add(3, f.TYPE_RIFLES, 1, 1, 11);
  SY_CAI_GameUnit* b = f.Add(4, f.TYPE_TANK, 1, 1, 12);
  SY_CAI_GameUnit* c = f.Add(5, f.TYPE_TRUCK, 1, 1, 13);
  SY_AIPlayerContainer& m = *f.myContainer;
  f.myWorld.myTime = 5.0f;
  // Units stand at (100, 100): a negative heading points at the target.
  m.AddMoveOrder(*a, KC_Vector3f(100, 0, 300), false, false, &f.myBot, 4.0f, -1.0f, 0.0f);
  // A heading of 0 or more is kept as given, here 2, even though the target lies elsewhere. The
  // two flags in front of the bot are queue and move backwards.
  m.AddMoveOrder(*b, KC_Vector3f(300, 0, 100), true, false, &f.myBot, 9.0f, 2.0f, 1.0f);
  // The second order for unit 3 replaces its first, so the list goes from units 3, 4 to units 4, 3
  // and still holds two.
  m.AddMoveOrder(*a, KC_Vector3f(300, 0, 100), false, true, &f.myBot, 4.0f, -1.0f, 0.0f);
  ASSERT_EQ(m.GetMoveOrders().Count(), 2);
  EXPECT_EQ(m.GetMoveOrders()[0].myUnitId, 4);
  EXPECT_EQ(m.GetMoveOrders()[0].myHeading, 2.0f);
  EXPECT_EQ(m.GetMoveOrders()[1].myUnitId, 3);
  EXPECT_EQ(m.GetMoveOrders()[1].mySquadId, 11);
  EXPECT_EQ(m.GetMoveOrders()[1].myTarget.x, 300.0f);
  // From (100, 100) to (300, 100) only x grows, which gives a quarter turn: headings count from +z
  // towards +x. The order to (100, 300) further down therefore gives 0.
  EXPECT_FLOAT_EQ(m.GetMoveOrders()[1].myHeading, (float)(M_PI / 2));
  EXPECT_TRUE(m.GetMoveOrders()[1].myMoveBackwardsFlag);
  EXPECT_EQ(m.GetMoveOrders()[1].myLoggedTime, 5.0f);
  m.AddMoveOrder(*b, KC_Vector3f(100, 0, 300), false, false, &f.myBot, 9.0f, -1.0f, 0.0f);
  EXPECT_FLOAT_EQ(m.GetMoveOrders()[1].myHeading, 0.0f);

  // The two lists run in parallel: the unit at an index goes to the target at the same index, so
  // both must grow together.
  CAI_GrowingArray<const SY_CAI_BaseUnit*> locUnits(4, 4);
  CAI_GrowingArray<KC_Vector3f> locTargets(4, 4);
  locUnits.Add(a);
  locUnits.Add(b);
  locTargets.Add(KC_Vector3f(10, 0, 10));
  locTargets.Add(KC_Vector3f(20, 0, 20));
  EXPECT_TRUE(m.AddGroupMoveOrders(locUnits, locTargets, false, false, &f.myBot, 1.0f, 0.0f));
  // The group's orders replace the single ones of the same units, so there are still two. Both
  // take the slower speed, 4 out of 4 and 9, to keep the group together.
  ASSERT_EQ(m.GetMoveOrders().Count(), 2);
  EXPECT_EQ(m.GetMoveOrders()[0].myMoveSpeed, 4.0f);
  EXPECT_EQ(m.GetMoveOrders()[1].myMoveSpeed, 4.0f);
  EXPECT_EQ(m.GetMoveOrders()[1].myTarget.x, 20.0f);
  // A unit that cannot move gives no usable speed.
  locUnits.Add(c);
  locTargets.Add(KC_Vector3f(30, 0, 30));
  ZavDebugCapture locLog;
  EXPECT_FALSE(m.AddGroupMoveOrders(locUnits, locTargets, false, false, &f.myBot, 1.0f, 0.0f));
  EXPECT_EQ(locLog.CountErrors("no usable speed"), 1);
  m.RemoveMoveOrders(3);
  // The failed group order must have added nothing: with an order for the truck in the list, two
  // would be left here instead of one.
  ASSERT_EQ(m.GetMoveOrders().Count(), 1);
  EXPECT_EQ(m.GetMoveOrders()[0].myUnitId, 4);
  // A unit leaving the match takes its orders along.
  m.OnUnitRemoved(4);
  EXPECT_EQ(m.GetMoveOrders().Count(), 0);
}

// Takes a baseline of distances from each team's spawn to the points, then lets bridges fall and
// be repaired and checks each detour against it. Each change of state also moves the baseline, so
// the steps depend on one another and cannot be reordered.
TEST(SY_AIPlayerContainer, BridgeReportsMeasureTheDetourAgainstTheBaseline)
{
  ContainerFixture f;
  const std::string locFile = f.Definition("Bot");
  ASSERT_NE(f.myContainer->CreatePlayer(3, 1, 0, locFile.c_str(), 0), nullptr);
  SY_CAI_RecordingAI* locAI = f.AIOf(3);
  // Two perimeter points of a shown command point, one of a hidden one.
  locAI->myLocations.push_back({40, false, {{41, KC_Vector3f(100, 0, 100)}, {42, KC_Vector3f(200, 0, 100)}}});
  // The hidden point must stay out of the baseline, which is why two entries are expected below
  // and not three.
  locAI->myLocations.push_back({50, true, {{51, KC_Vector3f(900, 0, 900)}}});
  f.myContainer->SetSpawnSearch(&EastSpawn);
  // The second argument says whether the bridge can be repaired and comes back as myFlag in its
  // detour record: true for 700, false for 701.
  f.myContainer->AddBridge(700, true);
  f.myContainer->AddBridge(701, false);
  f.myWorld.myPathLength = 100.0f;
  ASSERT_TRUE(f.myContainer->InitBridgeDistances(3));
  // distance = straight from spawn to the path's end (the point) + length
  const CAI_GrowingArray<SY_AIPlayerContainer::DistanceRecord>& locBase = f.myContainer->GetBaseline();
  ASSERT_EQ(locBase.Count(), 2);
  EXPECT_EQ(locBase[0].myPerimeterPointId, 41);
  // With a path length of 100 the first point gives 30 + 100 = 130 for team 0 and 60 + 100 = 160
  // for team 1.
  EXPECT_FLOAT_EQ(locBase[0].myDistance[0], 130.0f);
  EXPECT_FLOAT_EQ(locBase[0].myDistance[1], 160.0f);
  EXPECT_TRUE(f.myWorld.myPathClasses.back() == 1);

  // The bridge falls: the paths are 200 longer.
  f.myWorld.myPathLength = 300.0f;
  SY_AIPlayer* locBot = f.myContainer->GetBot(3);
  // Prop state 3 reaches the container as bridge state 1, a fallen bridge; prop state 0 further
  // down reports the repair.
  EXPECT_TRUE(locBot->RepairablePropDamaged(700, 3, 0, 0, false));
  ASSERT_EQ(f.myContainer->GetDetours().Count(), 1);
  // This reference points into the container's array and is read only before the next report,
  // because removing a record puts the last one into its place.
  const SY_AIPlayerContainer::DetourRecord& d = f.myContainer->GetDetours()[0];
  EXPECT_EQ(d.myBridgeId, 700);
  EXPECT_TRUE(d.myFlag);
  // Team 0 goes from 130 to 330 and team 1 from 160 to 360 at both points, so each average is 200
  // over a count of 2.
  for (int t = 0; t < 2; ++t)
  {
    EXPECT_FLOAT_EQ(d.myAverageIncrease[t], 200.0f);
    EXPECT_EQ(d.myIncreasedCount[t], 2);
    EXPECT_EQ(d.myUnreachableCount[t], 0);
  }
  // The baseline has moved on to the new distances, 30 + 300 = 330, so the next bridge to fall is
  // measured against a map where this one is already down.
  EXPECT_FLOAT_EQ(f.myContainer->GetBaseline()[1].myDistance[0], 330.0f);
  EXPECT_EQ(f.myContainer->GetBridges()[0].myState, 1);
  // A second report of the same state changes nothing; other prop states
  // and props that are no bridges are not reported.
  f.myWorld.myPathLength = 900.0f;
  EXPECT_TRUE(locBot->RepairablePropDamaged(700, 3, 0, 0, false));
  EXPECT_TRUE(locBot->RepairablePropDamaged(700, 1, 0, 0, false));
  EXPECT_TRUE(locBot->RepairablePropDamaged(555, 3, 0, 0, false));
  EXPECT_EQ(f.myContainer->GetDetours().Count(), 1);
  // Measuring again would have given 30 + 900 = 930, so the unchanged 330 shows that none of the
  // three reports touched the baseline.
  EXPECT_FLOAT_EQ(f.myContainer->GetBaseline()[1].myDistance[0], 330.0f);
  // Another bridge falls where no path is left: both points unreachable.
  f.myWorld.myHasPath = false;
  EXPECT_TRUE(f.myContainer->ReportBridgeState(701, 1, locBot));
  ASSERT_EQ(f.myContainer->GetDetours().Count(), 2);
  // Points without a path are counted here for each team.
  EXPECT_EQ(f.myContainer->GetDetours()[1].myUnreachableCount[0], 2);
  EXPECT_EQ(f.myContainer->GetDetours()[1].myUnreachableCount[1], 2);
  EXPECT_FALSE(f.myContainer->GetDetours()[1].myFlag);
  // The first is repaired: its record goes, the last takes its place.
  f.myWorld.myHasPath = true;
  f.myWorld.myPathLength = 100.0f;
  EXPECT_TRUE(locBot->RepairablePropDamaged(700, 0, 0, 0, false));
  ASSERT_EQ(f.myContainer->GetDetours().Count(), 1);
  EXPECT_EQ(f.myContainer->GetDetours()[0].myBridgeId, 701);
  // The repair measures again as well: with the length back at 100 the distance returns to 130.
  EXPECT_FLOAT_EQ(f.myContainer->GetBaseline()[0].myDistance[0], 130.0f);
  ZavDebugCapture locLog;
  // An unknown bridge and a state other than 0 or 1 are each refused with one error, which makes
  // the count of 2 below.
  EXPECT_FALSE(f.myContainer->ReportBridgeState(999, 1, locBot));
  EXPECT_FALSE(f.myContainer->ReportBridgeState(700, 2, locBot));
  EXPECT_EQ(locLog.CountErrors("ReportBridgeState"), 2);
  // A slot without an entered bot has no baseline to give.
  EXPECT_FALSE(f.myContainer->InitBridgeDistances(6));
}

// Ids are kept by side and path type. The argument order differs between the calls:
// IsTerrainIdReachable takes side, path type and id, while IsPositionReachable takes position,
// path type and side.
TEST(SY_AIPlayerContainer, ReachableTerrainIds)
{
  ContainerFixture f;
  f.myContainer->AddReachableTerrainId(0, 1, 7);
  f.myContainer->AddReachableTerrainId(0, 3, 1);
  // There are only sides 0 and 1, so this entry must be dropped without harm; the question for
  // side 2 below gives false. Path type 4 is likewise past the last one, 3.
  f.myContainer->AddReachableTerrainId(2, 1, 7);
  EXPECT_TRUE(f.myContainer->IsTerrainIdReachable(0, 1, 7));
  EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(1, 1, 7));
  EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(2, 1, 7));
  EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(0, 4, 7));
  // Path type 3 always reads terrain id 1; the others the region there.
  f.myWorld.myTerrainId = 7;
  EXPECT_TRUE(f.myContainer->IsPositionReachable(KC_Vector3f(5, 0, 5), 1, 0));
  // The region at the position is 7, which was never added for path type 3. The answer comes from
  // the id 1 added for that type above.
  EXPECT_TRUE(f.myContainer->IsPositionReachable(KC_Vector3f(5, 0, 5), 3, 0));
  f.myWorld.myTerrainId = 8;
  EXPECT_FALSE(f.myContainer->IsPositionReachable(KC_Vector3f(5, 0, 5), 1, 0));
}

TEST(SY_AIPlayerContainer, SaveGameRecordsComeBack)
{
  ZavTempDir locDir;
  const std::string locSave = locDir.File("bots.sav");
  // The list of loaded keys is static, so keys left by an earlier load would spoil the count of 1
  // below.
  SY_AIPlayerContainer::ClearLoadedBotKeys();
  {
    // The inner scope ends before loading starts, so the saving container is gone and only the
    // second one with key 7 can take the records.
    ContainerFixture f(7);
    ASSERT_NE(f.myContainer->CreatePlayer(3, 1, 0, f.Definition("Bot").c_str(), 0), nullptr);
    f.myTypes.GetEntry(f.TYPE_RIFLES)->myAIType->mySpeed = 4.0f;
    SY_CAI_GameUnit* a = f.Add(9, f.TYPE_RIFLES, 3, 1, 21);
    // The coordinates and the heading are exact in binary, so the checks after loading can compare
    // them with EXPECT_EQ.
    f.myContainer->AddMoveOrder(*a, KC_Vector3f(1.5f, 2.5f, 3.5f), true, false, f.myContainer->GetBot(3), 4.0f,
                                0.75f, 12.0f);
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locSave.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("bots.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // The container made while the save loads takes its records.
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locSave.c_str(), KF_File::OPEN_READ));
  // Loading has three steps in a fixed order: StartLoad opens the records, the fixture makes its
  // container with the matching key, and FinishLoad completes the load.
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("bots.sav", locFile));
  ContainerFixture f(7);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(SY_AIPlayerContainer::GetLoadedBotKeys().Count(), 1);
  EXPECT_EQ(SY_AIPlayerContainer::GetLoadedBotKeys()[0], 3u);
  ASSERT_EQ(f.myContainer->GetMoveOrders().Count(), 1);
  const SY_AIPlayerContainer::MoveOrder& o = f.myContainer->GetMoveOrders()[0];
  EXPECT_EQ(o.myOwnerSlot, 3);
  // A pointer cannot be carried over in a save, and the new fixture has no bot yet. The owner's
  // slot comes back instead and still tells whose order it is.
  EXPECT_EQ(o.myPlayer, nullptr);
  EXPECT_EQ(o.myUnitId, 9);
  EXPECT_EQ(o.mySquadId, 21);
  // The time of logging does not come back as it was; it reads 1000000000 after a load, just as
  // the earliest move time below reads -1.
  EXPECT_EQ(o.myLoggedTime, 1000000000.0f);
  EXPECT_EQ(o.myTarget.x, 1.5f);
  EXPECT_EQ(o.myTarget.y, 2.5f);
  EXPECT_EQ(o.myTarget.z, 3.5f);
  EXPECT_EQ(o.myHeading, 0.75f);
  EXPECT_TRUE(o.myQueueFlag);
  EXPECT_FALSE(o.myMoveBackwardsFlag);
  EXPECT_EQ(o.myEarliestMoveTime, -1.0f);
  EXPECT_EQ(o.myMoveSpeed, 4.0f);
  SY_AIPlayerContainer::ClearLoadedBotKeys();
}

// The deployment zone has 256 x 256 cells and the path grids 513 x 513. Two neighbouring zone
// cells with marked values in the fine cells around them show which fine cell is read for each.
TEST(SY_AIPlayerContainer, DeploymentCellsMapToTheFineGridByTruncation)
{
  ContainerFixture f;
  const int N = 513 * 513;
  // All cells but two hold 255, the same value that CollectZoneTerrainIds is given as its third
  // argument.
  std::vector<uint8_t> locZone(256 * 256, 255);
  // Zone cells (128, 64) and (129, 64): fine cells (row 128, column 256)
  // and (128, 258); 128 x 513 / 256 = 256.5 and 129 x 513 / 256 = 258.5.
  locZone[64 * 256 + 128] = 1;
  locZone[64 * 256 + 129] = 2;
  // The zone's row 64 becomes fine row 64 x 513 / 256 = 128.25, cut to 128; its columns 128 and
  // 129 become 256 and 258. The fine index is row x 513 + column.
  const int a = 128 * 513 + 256;
  const int b = 128 * 513 + 258;
  std::vector<uint8_t> locGrids[4];
  std::vector<uint16_t> locIds[4];
  for (int p = 0; p < 4; ++p)
  {
    locGrids[p].assign(N, 1);
    locIds[p].assign(N, 0);
    // Rounding instead of truncating would read these.
    locIds[p][a + 1] = 99;
    locIds[p][b + 1] = 99;
  }
  locIds[0][a] = 5;
  // Both cells carry id 5 for path type 0, while type 1 below has two ids, so a blocked cell can
  // be told from an open one.
  locIds[0][b] = 5;
  locIds[1][a] = 6;
  locIds[1][b] = 7;
  locGrids[1][b] = 2;  // blocked for path type 1
  locIds[3][a] = 9;
  // Both pointer tables are indexed by path type. The vectors are not resized after this, so the
  // pointers stay valid for the call.
  const uint8_t* locGridPointers[4] = {locGrids[0].data(), locGrids[1].data(), locGrids[2].data(), locGrids[3].data()};
  const uint16_t* locIdPointers[4] = {locIds[0].data(), locIds[1].data(), locIds[2].data(), locIds[3].data()};
  f.myContainer->CollectZoneTerrainIds(1, locZone.data(), 255, locGridPointers, locIdPointers);
  EXPECT_TRUE(f.myContainer->IsTerrainIdReachable(1, 0, 5));
  EXPECT_TRUE(f.myContainer->IsTerrainIdReachable(1, 1, 6));
  EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(1, 1, 7));
  EXPECT_TRUE(f.myContainer->IsTerrainIdReachable(1, 3, 9));
  // Both cells hold id 0 for path type 2 and both are open, so the false shows that id 0 is not
  // entered as a region.
  EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(1, 2, 0));
  for (int p = 0; p < 4; ++p)
  {
    EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(1, p, 99)) << p;
    // The ids were collected for team 1 alone; team 0 must stay empty.
    EXPECT_FALSE(f.myContainer->IsTerrainIdReachable(0, p, 5)) << p;
  }
}

// Runs the whole way from a leaving human to a bot in the match, with real role data in place of a
// role chosen by the test. It needs the directory and the role manager, both process-wide and
// taken down by hand at the end.
TEST(SY_AIPlayerContainer, ALeavingHumanBringsABotOfARandomRoleIntoTheFirstFreeSlot)
{
  ContainerFixture f;
  SycoMissionFixture locData;
  ASSERT_TRUE(locData.Build(f.myDir.Path() + "/data"));
  ASSERT_TRUE(SYCO_Directory::Create(locData.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  // The roles' AI files for the USSR are "Ivan" and "Boris", read from the
  // current folder.
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  const std::string locBot = f.Definition("");
  std::filesystem::current_path(f.myDir.Path());
  // The copies carry the bare names, without an extension, because that is how the roles list
  // their AI files.
  std::filesystem::copy_file(locBot, "Ivan");
  std::filesystem::copy_file(locBot, "Boris");
  const int locUSSR = ZAVO_Teams::GetFactionId("USSR");
  // Slot 0 holds a human of the other side.
  SYCO_PlayerInfo* locHuman = f.myMission.GetPlayerInfo(0);
  locHuman->myPlayerType = SYCO_PlayerInfo::PLAYER_HUMAN;
  // Taking slot 0 makes 1 the first free slot. Being on the other side, the human does not count
  // towards the limit of the side that gets the bots.
  locHuman->mySecondFlag = 1;
  locHuman->SetTeam(locUSSR + 1);
  // Roles without AI files for the side give no bot; the role is drawn by
  // the C library's generator.
  int locSlot = -1;
  // A draw without a usable AI file gives -1 and the next seed is tried, up to 63 of them. The
  // loop ends with the first bot, so only one slot is filled.
  for (unsigned locSeed = 1; locSeed < 64 && locSlot < 0; ++locSeed)
  {
    srand(locSeed);
    locSlot = f.myContainer->ConnectBotIfApplicable(locUSSR, SYCO_PlayerInfo::PLAYER_HUMAN);
  }
  // The old folder is restored before the checks, since a failing ASSERT leaves the test at once
  // and later tests would run in the temporary folder.
  std::filesystem::current_path(locOldFolder);
  EXPECT_EQ(locSlot, 1);
  const SYCO_PlayerInfo* locInfo = f.myMission.GetPlayerInfo(1);
  EXPECT_EQ(locInfo->GetTeam(), locUSSR);
  EXPECT_EQ(locInfo->myPlayerType, SYCO_PlayerInfo::PLAYER_AI);
  const ZAVO_RoleManager::PlayerRole* locRole = ZAVO_RoleManager::GetInstance()->GetRole((uint32_t)locInfo->GetRole());
  ASSERT_NE(locRole, nullptr);
  // The drawn role must be meant for the multiplayer match and have at least one AI name for this
  // side.
  EXPECT_FALSE(locRole->myIsSinglePlayerRole);
  EXPECT_FALSE(locRole->myIsFPMRole);
  EXPECT_GT(locRole->myAINames[locUSSR].Count(), 0);
  // The statistics hear of the bot last, after the server has taken it; the AddPlayer line is
  // therefore searched for and not expected at a fixed place.
  EXPECT_EQ(f.myServer.myCalls.back(), "Joined 1");
  EXPECT_NE(std::find(f.myServer.myCalls.begin(), f.myServer.myCalls.end(), "AddPlayer 1 2"),
            f.myServer.myCalls.end());
  // The side is at its limit of 2 once a second bot has come.
  int locSecond = -1;
  for (unsigned locSeed = 1; locSeed < 64 && locSecond < 0; ++locSeed)
  {
    srand(locSeed);
    std::filesystem::current_path(f.myDir.Path());
    locSecond = f.myContainer->ConnectBotIfApplicable(locUSSR, SYCO_PlayerInfo::PLAYER_HUMAN);
    std::filesystem::current_path(locOldFolder);
  }
  EXPECT_EQ(locSecond, 2);
  // With slots 1 and 2 both on this side the limit stops the call, so no loop over seeds is needed
  // here.
  EXPECT_EQ(f.myContainer->ConnectBotIfApplicable(locUSSR, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  // Left to the end of the test, the container would be destroyed only after the role manager and
  // the directory were gone.
  f.myContainer.reset();
  ZAVO_RoleManager::Destroy();
  SYCO_Directory::Destroy();
}

// ChooseBridgeToRepair is static and works on the two lists alone, so the cases need no container.
// It looks first for a bridge that cuts off more points for the asking side than for the other,
// and only then compares the detours.
TEST(SY_AIPlayerContainer, TheBridgeToRepairCutsOffTheMostPointsThenCausesTheWorstDetour)
{
  typedef SY_AIPlayerContainer C;
  auto locDetour = [](int anId, bool aFlag, int aCut0, int aCut1, float anIncrease0, float anIncrease1) {
    C::DetourRecord r = {};
    r.myBridgeId = anId;
    r.myFlag = aFlag;
    r.myUnreachableCount[0] = aCut0;
    r.myUnreachableCount[1] = aCut1;
    r.myAverageIncrease[0] = anIncrease0;
    r.myAverageIncrease[1] = anIncrease1;
    return r;
  };
  CAI_GrowingArray<C::Bridge> locBridges(8, 8);
  for (int i = 1; i <= 5; ++i)
  {
    // The bridges get ids 1 to 5 and state 1, fallen.
    C::Bridge b = {i, 1, true};
    // Bridge 4 has no repair position.
    b.myHasRepairPosition = i != 4;
    locBridges.Add(b);
  }
  const C::DetourRecord a = locDetour(1, true, 3, 1, 50, 10);
  const C::DetourRecord b = locDetour(2, true, 5, 6, 100, 1);
  const C::DetourRecord c = locDetour(3, false, 9, 0, 900, 0);  // cannot be repaired
  const C::DetourRecord d = locDetour(4, true, 8, 0, 800, 0);   // no repair position
  const C::DetourRecord e = locDetour(5, true, 0, 0, 30, 0);
  // Shares bridge 2 with b but has neither cut-off points nor a longer way, so repairing it would
  // gain nothing.
  const C::DetourRecord z = locDetour(2, true, 0, 0, 0, 0);
  struct Case
  {
    std::vector<C::DetourRecord> myDetours;
    int mySide;
    int myExpected;
  };
  // c and d carry the biggest numbers for side 0, 9 and 8 points, so they would win if the repair
  // flag or the repair position were ignored. For b, side 0 loses 5 points against 6, which rules
  // it out in the first step; it can still win on its detour of 100 / 1.
  const Case locCases[] = {
    // Side 0: a cuts off 3 points against 1; b cuts off fewer than for side 1.
    {{a, b, c, d}, 0, 1},
    // No cut-off choice: the detour ratios 100 / 1 and 30 / max(0.01, 0) = 3000.
    {{b, c, d, e}, 0, 5},
    {{b, c, d}, 0, 2},
    // Side 1: b cuts off 6 against 5; a only 1 against 3.
    {{a, b, c, d, e}, 1, 2},
    // Nothing gained by a repair, no repairable bridge, no side.
    {{z}, 0, -1},
    {{c, d}, 0, -1},
    {{a, b}, 2, -1},
  };
  for (const Case& k : locCases)
  {
    SCOPED_TRACE(testing::Message() << "side " << k.mySide << " expected " << k.myExpected);
    CAI_GrowingArray<C::DetourRecord> locDetours(8, 8);
    for (const C::DetourRecord& r : k.myDetours)
      locDetours.Add(r);
    // The result is a bridge id and not an index into either list; -1 means that no bridge is
    // worth repairing.
    EXPECT_EQ(C::ChooseBridgeToRepair(locDetours, locBridges, k.mySide), k.myExpected);
  }
}

// A repair position is taken only for a bridge added before and only if its coordinates are
// finite; both refusals return false and log one error.
TEST(SY_AIPlayerContainer, BridgeRepairPositionsAreForKnownBridgesAndFinitePoints)
{
  ContainerFixture f;
  f.myContainer->AddBridge(700, true);
  ZavDebugCapture locLog;
  EXPECT_FALSE(f.myContainer->SetBridgeRepairPosition(701, KC_Vector3f(1, 2, 3)));
  EXPECT_FALSE(f.myContainer->SetBridgeRepairPosition(700, KC_Vector3f(std::nanf(""), 2, 3)));
  EXPECT_EQ(locLog.CountErrors("SetBridgeRepairPosition"), 2);
  ASSERT_NE(f.myContainer->FindBridge(700), nullptr);
  // The refused position must not have set the flag, because ChooseBridgeToRepair would then pick
  // a bridge without a usable place to repair it.
  EXPECT_FALSE(f.myContainer->FindBridge(700)->myHasRepairPosition);
  EXPECT_TRUE(f.myContainer->SetBridgeRepairPosition(700, KC_Vector3f(1, 2, 3)));
  EXPECT_TRUE(f.myContainer->FindBridge(700)->myHasRepairPosition);
  EXPECT_EQ(f.myContainer->FindBridge(700)->myRepairPosition.z, 3.0f);
  EXPECT_EQ(f.myContainer->FindBridge(701), nullptr);
}
