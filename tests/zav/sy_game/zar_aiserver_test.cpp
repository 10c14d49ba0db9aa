// The match's bots over its player container: a bot the commander AI's
// container makes enters the server's slot, leaves it when kicked or when
// the server removes it, and its statistics follow; the server's straight-way
// test is the formations' column test.
#include "zar_aiserver.h"

#include <cmath>

#include "ki_time.h"
#include "navmesh_maps.h"
#include "sy_aiplayer.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_botroot.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_recordingai.h"
#include "sy_cai_recordinggame.h"
#include "sy_cai_unitfixture.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_serverframe.h"
#include "zar_serverharness.h"
#include "zav_debugcapture.h"
#include "zavg_root.h"
#include "zavo_botoptions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  struct BotMatch
  {
    BotMatch() : myServer(myHarness.Players(), &myGame)
    {
      ZAVG_Root::ourGame = myHarness.myGame.get();
      ZAVG_Root::ourTeams = &myHarness.myTeams;
      const std::string locTypes = myHarness.myDir.File("ai.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypes, "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n}\n"));
      myDefinition = SycoMakeZek(myHarness.myDir.Path(), "bot",
                                 "INCLUDE " + locTypes + "\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount 2\n}\n");
    }
    ~BotMatch()
    {
      ZAVG_Root::ourGame = nullptr;
      ZAVG_Root::ourTeams = nullptr;
      SY_AIPlayerAI::SetFactory(nullptr);
    }

    ZAR_ServerHarness myHarness{4};
    SY_CAI_RecordingGame myGame;
    SY_CAI_TestWorld myWorld;
    ZAR_AIServer myServer;
    std::string myDefinition;
  };
}

TEST(ZAR_AIServer, ABotEntersAndLeavesTheServersSlot)
{
  BotMatch m;
  ZAR_PlayerContainer& locPlayers = m.myHarness.Players();
  SY_AIPlayerContainer* locBots = m.myServer.SetUpBots(&m.myHarness.myMission, &m.myWorld);
  ASSERT_NE(locBots, nullptr);
  EXPECT_EQ(m.myServer.SetUpBots(&m.myHarness.myMission, &m.myWorld), locBots);
  EXPECT_EQ(m.myServer.GetTeams(), &m.myHarness.myTeams);

  // The bot is a commander AI root's bot in slot 5 of the server, which
  // counts it in the statistics.
  SY_AIPlayer* locBot = locBots->CreatePlayer(5, 1, 0, m.myDefinition.c_str(), 0);
  ASSERT_NE(locBot, nullptr);
  EXPECT_NE(dynamic_cast<SY_CAI_BotRoot*>(locBot->GetAI()), nullptr);
  EXPECT_EQ(locPlayers.GetPlayer(5), locBot);
  ASSERT_NE(locPlayers.GetServerPlayer(5), nullptr);
  m.myServer.StatsPlayerJoined(5);
  EXPECT_NE(locPlayers.GetStatsForPlayer(5), nullptr);

  // Kicked: the server's slot is free, the bot gone, its record archived.
  EXPECT_TRUE(locBots->KickBot(5));
  EXPECT_EQ(locPlayers.GetServerPlayer(5), nullptr);
  EXPECT_EQ(locBots->GetBot(5), nullptr);
  EXPECT_EQ(locBots->GetNumBots(), 0);
  {
    ZavDebugCapture locQuiet;
    EXPECT_EQ(locPlayers.GetStatsForPlayer(5), nullptr);
  }

  // Removed by the server on its own (the players' side tells the bots):
  // the bot goes with its server player.
  locBot = locBots->CreatePlayer(6, 1, 0, m.myDefinition.c_str(), 0);
  ASSERT_NE(locBot, nullptr);
  ASSERT_EQ(locPlayers.GetPlayer(6), locBot);
  locPlayers.RemovePlayer(locBot, true, "test");
  EXPECT_TRUE(locPlayers.CheckPlayerStatus());
  EXPECT_EQ(locPlayers.GetServerPlayer(6), nullptr);
  EXPECT_EQ(locBots->GetBot(6), nullptr);

  // A slot the server holds for a human is not a bot's.
  EXPECT_EQ(locBots->CreatePlayer(2, 1, 0, m.myDefinition.c_str(), 0), nullptr);
  EXPECT_EQ(locPlayers.GetPlayer(2), &m.myHarness.At(2));
}

// The bots of a match know its units: their type table is the match's unit
// types, one AI type per unit type in the set's order, so that a bot hears
// of a unit of any of them, and of no unit of a type the match lacks.
TEST(ZAR_AIServer, TheBotsKnowTheUnitTypesOfTheMatch)
{
  SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();
  {
    BotMatch m;
    const SYCO_UnitTypeSet* locSet = m.myHarness.myGame->GetUnitTypes();
    ASSERT_NE(locSet, nullptr);
    ASSERT_GT(locSet->GetNumTypes(), 1);
    SY_AIPlayerContainer* locBots = m.myServer.SetUpBots(&m.myHarness.myMission, &m.myWorld);
    ASSERT_NE(locBots, nullptr);
    const SY_CAI_BaseTypeContainer* locTable = locBots->GetTypeTable();
    ASSERT_NE(locTable, nullptr);
    ASSERT_EQ(locTable->Count(), locSet->GetNumTypes());
    for (int i = 0; i < locSet->GetNumTypes(); ++i)
    {
      EXPECT_EQ(locTable->GetUnitType(i), locSet->GetUnitTypeByIndex(i)) << i;
      ASSERT_NE(locTable->GetType(i), nullptr) << i;
    }

    SY_AIPlayer* locBot = locBots->CreatePlayer(5, 1, 0, m.myDefinition.c_str(), 0);
    ASSERT_NE(locBot, nullptr);
    SY_CAI_GameObjectContainer* locUnits = locBot->GetAI()->GetUnitTable();
    ASSERT_NE(locUnits, nullptr);
    const int locLast = locSet->GetNumTypes() - 1;
    SYCO_UnitCreation c = {};
    c.myUnitId = 7;
    c.myUnitType = locSet->GetUnitTypeByIndex(locLast)->GetNameHash();
    c.myTeam = 2;
    c.myPosition = KC_Vector3f(100, 0, 120);
    c.myHealth = 40;
    c.mySquadId = 3;
    c.myCreationTagB = -1;
    EXPECT_TRUE(locBot->UnitCreate(c));
    ASSERT_NE(locUnits->GetUnit(7), nullptr);
    EXPECT_EQ(locUnits->GetUnit(7)->GetTypeEntry()->GetUnitType(), locSet->GetUnitTypeByIndex(locLast));
    EXPECT_EQ(locUnits->GetUnit(7)->GetTeam(), 2);

    c.myUnitId = 8;
    c.myUnitType = 0x5eed1234u;
    ASSERT_EQ(locSet->GetUnitTypeByHash(c.myUnitType), nullptr);
    {
      ZavDebugCapture locCapture;
      EXPECT_FALSE(locBot->UnitCreate(c));
      EXPECT_EQ(locCapture.CountErrors("does not know"), 1);
    }
    EXPECT_EQ(locUnits->GetUnit(8), nullptr);
  }
  SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();
}

// The match's bot settings come from the game the bots order through: bot
// fill and its team limit as the game holds them when the bots are set up;
// a game without settings leaves the bots without (no bot fill).
TEST(ZAR_AIServer, TheBotsTakeTheGamesBotSettings)
{
  {
    BotMatch m;
    ZAVO_BotOptions locOptions;
    locOptions.myBotMode = 1;
    locOptions.myAutoEvenTeamOptions[0] = 3;
    locOptions.myAutoEvenTeamOptions[1] = 1;
    m.myGame.SetBotOptions(&locOptions);
    SY_AIPlayerContainer* locBots = m.myServer.SetUpBots(&m.myHarness.myMission, &m.myWorld);
    ASSERT_NE(locBots, nullptr);
    const ZAVO_BotOptions* locTaken = locBots->GetBotOptions();
    ASSERT_NE(locTaken, nullptr);
    EXPECT_NE(locTaken, &locOptions);
    EXPECT_EQ(locTaken->myBotMode, 1);
    EXPECT_EQ(locTaken->myAutoEvenTeamOptions[0], 3);
    EXPECT_EQ(locTaken->myAutoEvenTeamOptions[1], 1);
  }
  {
    BotMatch m;
    SY_AIPlayerContainer* locBots = m.myServer.SetUpBots(&m.myHarness.myMission, &m.myWorld);
    ASSERT_NE(locBots, nullptr);
    EXPECT_EQ(locBots->GetBotOptions(), nullptr);
    // Without bot fill a leaving human brings no bot.
    EXPECT_EQ(locBots->ConnectBotIfApplicable(1, SYCO_PlayerInfo::PLAYER_HUMAN), -1);
  }
}

TEST(ZAR_AIServer, TheBotsGoFromTheServerWithTheMatchsBotSide)
{
  BotMatch m;
  ZAR_PlayerContainer& locPlayers = m.myHarness.Players();
  {
    ZAR_AIServer locServer(locPlayers, &m.myGame);
    SY_AIPlayerContainer* locBots = locServer.SetUpBots(&m.myHarness.myMission, &m.myWorld);
    ASSERT_NE(locBots, nullptr);
    ASSERT_NE(locBots->CreatePlayer(7, 2, 0, m.myDefinition.c_str(), 0), nullptr);
    ASSERT_NE(locBots->CreatePlayer(9, 2, 0, m.myDefinition.c_str(), 0), nullptr);
    EXPECT_NE(locPlayers.GetServerPlayer(7), nullptr);
  }
  // No server player is left pointing at a deleted bot; the humans stay.
  EXPECT_EQ(locPlayers.GetServerPlayer(7), nullptr);
  EXPECT_EQ(locPlayers.GetServerPlayer(9), nullptr);
  EXPECT_NE(locPlayers.GetServerPlayer(1), nullptr);
}

TEST(ZAR_AIServer, TheColumnFormationAsksTheServersStraightWayTest)
{
  ZAR_ServerHarness h(2);
  ASSERT_TRUE(h.IsReady());
  const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(300.0f, 300.0f, 24.0f, 24.0f, 0.0f)},
                                                      {navtest::MakeBox(600.0f, 300.0f, 24.0f, 24.0f, 0.0f)},
                                                      {navtest::MakeBox(300.0f, 600.0f, 24.0f, 24.0f, 0.0f)}};
  ASSERT_TRUE(h.BuildNavigation(locBoxes));
  ZAR_AIFormationGround g;
  EXPECT_TRUE(g.IsStraightWayBlocked(KC_Vector3f(200, 0, 300), KC_Vector3f(400, 0, 300), 0));
  EXPECT_FALSE(g.IsStraightWayBlocked(KC_Vector3f(200, 0, 200), KC_Vector3f(400, 0, 200), 0));
  EXPECT_FALSE(g.IsStraightWayBlocked(KC_Vector3f(200, 0, 300), KC_Vector3f(400, 0, 300), 1));
}

// The match sets its bots up once and its tick steps each bot when the
// bot's own ticker is due: slot 5 (AI 4, ticker 7) first at 1.25 + 0.2 s
// after its creation, slot 7 (AI 6, ticker 9) at 1.875 + 0.2 s, each every
// 0.2 s after that and at most once a tick; a match shutting down leaves
// them resting.
TEST(ZAR_AIServer, TheMatchTickStepsEachBotWhenItsTickerIsDue)
{
  BotMatch m;
  ZAR_Game& locMatch = *m.myHarness.myGame;
  EXPECT_EQ(locMatch.GetBots(), nullptr);
  locMatch.Tick(1.0f);
  EXPECT_EQ(locMatch.GetTime(), 1.0f);

  SY_AIPlayerContainer* locBots = locMatch.SetUpBots(&m.myGame, &m.myWorld);
  ASSERT_NE(locBots, nullptr);
  EXPECT_EQ(locMatch.SetUpBots(&m.myGame, &m.myWorld), locBots);
  ASSERT_NE(locMatch.GetAIServer(), nullptr);
  EXPECT_EQ(locMatch.GetPlayers().GetBotPlayers(), static_cast<ZAR_BotPlayers*>(locMatch.GetAIServer()));
  EXPECT_EQ(locMatch.GetAIServer()->GetGame(), &m.myGame);

  SY_CAI_RecordingAI::Install();
  KI_Time::ourCurrentTime = 10.0f;
  ASSERT_NE(locBots->CreatePlayer(5, 1, 0, m.myDefinition.c_str(), 0), nullptr);
  ASSERT_NE(locBots->CreatePlayer(7, 1, 0, m.myDefinition.c_str(), 0), nullptr);
  auto* a = static_cast<SY_CAI_RecordingAI*>(locBots->GetBot(5)->GetAI());
  auto* b = static_cast<SY_CAI_RecordingAI*>(locBots->GetBot(7)->GetAI());
  ASSERT_EQ(a->GetAINumber(), 4);
  ASSERT_EQ(b->GetAINumber(), 6);

  struct Step
  {
    float myClock;
    bool myShuttingDownFlag;
    int myTicksA;
    int myTicksB;
  };
  const Step locSteps[] = {{11.40f, false, 0, 0}, {11.50f, false, 1, 0}, {11.55f, false, 1, 0},
                           {11.70f, false, 2, 0}, {12.10f, false, 3, 1}, {12.50f, true, 3, 1},
                           {12.60f, false, 4, 2}};
  for (const Step& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myClock;
    locMatch.myShuttingDownFlag = s.myShuttingDownFlag;
    locMatch.Tick(s.myClock - 10.0f);
    EXPECT_EQ(locMatch.GetTime(), s.myClock - 10.0f);
    EXPECT_EQ(a->Count("Tick"), s.myTicksA) << s.myClock;
    EXPECT_EQ(b->Count("Tick"), s.myTicksB) << s.myClock;
  }
  locMatch.myShuttingDownFlag = false;
}

TEST(ZAR_AIServer, TheServerFrameStartsTheBotsAndStepsThemWithTheMatch)
{
  BotMatch m;
  KI_Time::ourCurrentTime = 10.0f;
  ZAR_ServerFrame locFrame(*m.myHarness.myGame, *m.myHarness.myUnits, m.myHarness.myMarkers.get());
  SY_AIPlayerContainer* locBots = locFrame.StartMatch(&m.myGame, &m.myWorld);
  ASSERT_NE(locBots, nullptr);
  EXPECT_EQ(m.myHarness.myGame->GetBots(), locBots);
  // A second start keeps the bots.
  EXPECT_EQ(locFrame.StartMatch(&m.myGame, &m.myWorld), locBots);

  SY_CAI_RecordingAI::Install();
  ASSERT_NE(locBots->CreatePlayer(5, 1, 0, m.myDefinition.c_str(), 0), nullptr);
  auto* a = static_cast<SY_CAI_RecordingAI*>(locBots->GetBot(5)->GetAI());
  // The same ticks as the game object's own tick gives (above): a tick
  // while the game shuts down steps no bot.
  const struct
  {
    float myClock;
    bool myShuttingDownFlag;
    int myTicks;
  } locSteps[] = {{11.40f, false, 0}, {11.50f, false, 1}, {11.55f, false, 1}, {11.70f, false, 2},
                  {12.10f, false, 3}, {12.50f, true, 3},  {12.60f, false, 4}};
  float locPrevious = 10.0f;
  for (const auto& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myClock;
    m.myHarness.myGame->myShuttingDownFlag = s.myShuttingDownFlag;
    ASSERT_TRUE(locFrame.Tick(s.myClock - locPrevious));
    locPrevious = s.myClock;
    EXPECT_FLOAT_EQ(m.myHarness.myGame->GetTime(), s.myClock - 10.0f);
    EXPECT_EQ(a->Count("Tick"), s.myTicks) << s.myClock;
  }
  m.myHarness.myGame->myShuttingDownFlag = false;
}

// The bots' block layout as the server's transports ask for it: one place
// of its own per unit, written over the units' positions; counts outside
// 1..99 are refused and leave the positions as they were.
TEST(ZAR_AIServer, TheBotsLayOutAGroupForTheServer)
{
  BotMatch m;
  ZAR_Game& locMatch = *m.myHarness.myGame;
  ASSERT_TRUE(m.myHarness.BuildOpenNavigation());
  ASSERT_NE(locMatch.SetUpBots(&m.myGame, &m.myWorld), nullptr);
  ZAR_BotPlayers* locBots = locMatch.GetPlayers().GetBotPlayers();
  ASSERT_NE(locBots, nullptr);
  const KC_Vector3f locCentre(300.0f, 0.0f, 300.0f);
  KC_Vector3f locPositions[4] = {locCentre, locCentre, locCentre, locCentre};
  const int locPathTypes[4] = {0, 0, 0, 0};
  ASSERT_TRUE(locBots->PlaceFormation(4, locCentre, 0.0f, 1.0f, locPositions, locPathTypes, 8.0f));
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_TRUE(std::isfinite(locPositions[i].x) && std::isfinite(locPositions[i].z)) << i;
    for (int k = 0; k < i; ++k)
    {
      const float ex = locPositions[i].x - locPositions[k].x, ez = locPositions[i].z - locPositions[k].z;
      EXPECT_GE(std::sqrt(ex * ex + ez * ez), 1.0f) << i << " " << k;
    }
  }
  KC_Vector3f locUntouched[1] = {KC_Vector3f(1.0f, 2.0f, 3.0f)};
  EXPECT_FALSE(locBots->PlaceFormation(0, locCentre, 0.0f, 1.0f, locUntouched, locPathTypes, 8.0f));
  EXPECT_FLOAT_EQ(locUntouched[0].x, 1.0f);
  EXPECT_FLOAT_EQ(locUntouched[0].z, 3.0f);
}
