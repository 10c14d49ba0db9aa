// The bots joined to their commander AI roots: a bot of the container is a
// root behind the bot's interface, the bots' ticks run on their tickers, the
// claimed points reach the terrain analysis's spawn searches, groups move in
// formation, and sixteen bots live through a long scripted match.
#include "sy_cai_botroot.h"

#include "kf_file.h"
#include "ki_time.h"
#include "sy_aiplayer.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_ai.h"
#include "sy_cai_commanderai.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_recordingai.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_unitfixture.h"
#include "syco_persistencemanager.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "syco_iplayer.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_request.h"
#include "zavo_teams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The server's side as the container sees it: players by slot.
  class SlotServer : public SY_AIServer
  {
  public:
    SlotServer(SYCO_IGame* aGame, const ZAVO_Teams* someTeams) : myGame(aGame), myTeams(someTeams) {}
    SYCO_IGame* GetGame() override { return myGame; }
    const ZAVO_Teams* GetTeams() override { return myTeams; }
    SYCO_IPlayer* GetPlayer(int aSlot) override { return myPlayers.count(aSlot) ? myPlayers[aSlot] : nullptr; }
    void RemovePlayer(SYCO_IPlayer* aPlayer, bool, const char*) override { myPlayers.erase(aPlayer->GetSlot()); }
    bool CheckPlayerStatus() override { return true; }
    bool AddPlayer(int aSlot, int, SYCO_IPlayer* aPlayer) override
    {
      myPlayers[aSlot] = aPlayer;
      return true;
    }
    void StatsPlayerJoined(int) override {}
    void StatsPlayerLeft(int) override {}
    void ClearBlackboardSubject(int) override {}

    SYCO_IGame* myGame;
    const ZAVO_Teams* myTeams;
    std::map<int, SYCO_IPlayer*> myPlayers;
  };

  // Ground where every place is free and every way clear.
  class OpenGround : public SY_AIFormationGround
  {
  public:
    bool IsFreeInPlayArea(const KC_Vector3f&, int) override { return true; }
    bool IsInBlockingTriangle(const KC_Vector3f&, int) override { return false; }
    bool IsWayClear(const KC_Vector3f&, const KC_Vector3f&, int) override { return true; }
    bool IsPassable(const KC_Vector3f&, int) override { return true; }
    bool IsStraightWayBlocked(const KC_Vector3f&, const KC_Vector3f&, int) override { return false; }
    int GetNumBlockingSets() override { return 4; }
  };

  struct Lcg
  {
    uint32_t myState = 1913;
    uint32_t Next()
    {
      myState = myState * 1664525u + 1013904223u;
      return myState >> 8;
    }
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
  };

  struct JoinFixture : SY_CAI_UnitFixture
  {
    // With aRealRootsFlag the bots get commander AI roots, else recording ones.
    explicit JoinFixture(bool aRealRootsFlag) : myServer(&myGame, &myTeams)
    {
      myTeams.SetTeams(1, 2);
      myStats.myMaxNumberOfPlayers = 16;
      for (int s = 0; s < 16; ++s)
        myMission.GetPlayerInfo((uint8_t)s)->mySecondFlag = 0;
      if (aRealRootsFlag)
        SY_CAI_BotRoot::Install();
      else
        SY_CAI_RecordingAI::Install();
      myContainer.reset(new SY_AIPlayerContainer(&myMission, &myServer, &myWorld));
      // The container owns its type table: copies of the fixture's types.
      SY_CAI_BaseTypeContainer* locTypes = new SY_CAI_BaseTypeContainer;
      for (int i = 0; i < myTypes.Count(); ++i)
        locTypes->AddType(new SY_CAI_Type(*myTypes.GetType(i)));
      locTypes->GetType(TYPE_RIFLES)->mySpeed = 4.0f;
      locTypes->GetType(TYPE_TANK)->mySpeed = 9.0f;
      myContainer->SetTypeTable(locTypes);
      const std::string locTypesFile = myDir.File("ai.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(locTypesFile, "CLASS AdvancedRecord\n{\n\tLOCTEXT myUIName\n"
                                                  "\tNUMBER myUnitRenewBehaviourStepCount 0\n"
                                                  "\tDECIMAL myInfluenceMovementFadeOutBase 0\n}\n"));
      myDefinition = SycoMakeZek(myDir.Path(), "bot",
                                 "INCLUDE " + locTypesFile +
                                   "\nAdvancedRecord Advanced\n{\n\tmyUIName \"Joined\"\n"
                                   "\tmyUnitRenewBehaviourStepCount 2\n\tmyInfluenceMovementFadeOutBase 0.5\n}\n");
    }
    ~JoinFixture()
    {
      myContainer.reset();
      SY_AIPlayerAI::SetFactory(nullptr);
    }
    SY_AIPlayer* Bot(int aSlot, int aTeam)
    {
      return myContainer->CreatePlayer(aSlot, aTeam, 0, myDefinition.c_str(), 0);
    }

    ZavTempDir myDir;
    std::string myDefinition;
    ZAVO_Teams myTeams;
    SlotServer myServer;
    std::unique_ptr<SY_AIPlayerContainer> myContainer;
  };
}

TEST(SY_CAI_BotRoot, TheContainersBotsOrderThroughACommanderAIRoot)
{
  JoinFixture f(true);
  SY_AIPlayer* locBot = f.Bot(3, 1);
  ASSERT_NE(locBot, nullptr);
  SY_CAI_BotRoot* locRoot = dynamic_cast<SY_CAI_BotRoot*>(locBot->GetAI());
  ASSERT_NE(locRoot, nullptr);
  SY_CAI_AI& ai = locRoot->GetRoot();
  // Slot 3 is AI number 2; the root is made over the container's world and
  // answers as the bot's own player.
  EXPECT_EQ(locRoot->GetAINumber(), 2);
  EXPECT_EQ(ai.GetAINumber(), 2);
  EXPECT_EQ(locRoot->GetUnitTable(), ai.GetUnitTable());
  ASSERT_NE(locRoot->GetData(), nullptr);
  EXPECT_EQ(locRoot->GetData(), &ai.GetCommander()->GetData());
  EXPECT_EQ(locRoot->GetGameWrapper(), &ai.GetGameWrapper());
  // The commander posts to and reads from the board the container holds for
  // all its bots, which carries the subjects 7, 8 and 9 from the start.
  SY_CAI_Blackboard& locShared = f.myContainer->GetSharedBlackboard();
  EXPECT_EQ(ai.GetCommander()->GetData().mySharedBlackboard, &locShared);
  EXPECT_EQ(locShared.GetNumSubjects(), 3);
  for (int s : {7, 8, 9})
    EXPECT_NE(locShared.FindSubject(s), nullptr) << s;

  // Command points and their perimeter points, as the bot's bridges read them.
  ASSERT_TRUE(locRoot->AddCommandPoint(7, KC_Vector3f(100, 0, 100), 1, true));
  ASSERT_TRUE(locRoot->AddPerimeterPoint(70, 7, KC_Vector3f(110, 0, 90), 6, 1));
  EXPECT_FALSE(locRoot->AddPerimeterPoint(80, 8, KC_Vector3f(0, 0, 0), 6, 1));
  ASSERT_EQ(locRoot->GetNumVictoryLocations(), 1);
  EXPECT_EQ(locRoot->GetVictoryLocationId(0), 7);
  ASSERT_EQ(locRoot->GetNumPerimeterPoints(0), 1);
  int locId = -1;
  KC_Vector3f locPoint;
  locRoot->GetPerimeterPoint(0, 0, locId, locPoint);
  EXPECT_EQ(locId, 70);
  EXPECT_EQ(locPoint.x, 110.0f);
  EXPECT_EQ(locPoint.z, 90.0f);
  EXPECT_FALSE(locRoot->IsVictoryLocationHidden(0));
  ASSERT_TRUE(locRoot->HideZone(7));
  EXPECT_TRUE(locRoot->IsVictoryLocationHidden(0));

  // A unit the game reports to the bot lands in the root's table.
  SYCO_UnitCreation c = {};
  c.myOwner = f.myMission.GetPlayerInfo(3);
  c.myTeam = 1;
  c.myUnitId = 17;
  c.myUnitType = SY_CAI_UnitFixture::TYPE_TANK;
  c.myPosition = KC_Vector3f(300, 0, 300);
  c.myHealth = 80;
  c.myCreationTagB = -1;
  ASSERT_TRUE(locBot->UnitCreate(c));
  ASSERT_NE(ai.GetUnitTable()->GetUnit(17), nullptr);
  EXPECT_EQ(ai.GetUnitTable()->CountUnits(), 1);

  // Objectives are named by name ids; other text is refused and logged.
  ZavDebugCapture locLog;
  EXPECT_TRUE(locRoot->AddUnitObjective(17, "33"));
  EXPECT_FALSE(locRoot->AddUnitObjective(17, "north"));
  EXPECT_FALSE(locRoot->AddUnitObjective(17, ""));
  EXPECT_FALSE(locRoot->AddUnitObjective(17, nullptr));
  EXPECT_EQ(locLog.CountErrors("is not an objective name id"), 3);

  // A script's hold order reaches the commander's data: 2 stripes of 5
  // points (12 with their ends) are sent, 2 of 14 refused.
  auto locStripe = [](int aCount, float aStart) {
    CAI_GrowingArray<KC_Vector3f> s(16, 16);
    for (int i = 0; i < aCount; ++i)
      s.Add(KC_Vector3f(aStart + (float)i, 0, 10.0f));
    return s;
  };
  CAI_GrowingArray<SY_AIScriptZone> locZones(4, 4);
  locZones.Add(SY_AIScriptZone{50.0f, 60.0f, 7.0f});
  const CAI_GrowingArray<KC_Vector3f> locFive[2] = {locStripe(5, 0), locStripe(5, 100)};
  const CAI_GrowingArray<KC_Vector3f> locFourteen[2] = {locStripe(14, 0), locStripe(14, 100)};
  const SY_CAI_CommanderAI_Data& locData = *locRoot->GetData();
  {
    ZavDebugCapture locQuiet;
    EXPECT_TRUE(locBot->HoldAreaLine(locFive, 2, 5.0f, locZones, true, false, true, 2));
    EXPECT_FALSE(locBot->HoldAreaLine(locFourteen, 2, 5.0f, locZones, true, false, true, 2));
  }
  ASSERT_EQ(locData.myHoldOrders.Count(), 1);
  const SY_CAI_CommanderAI_Data::HoldOrder& h = *locData.myHoldOrders[0];
  EXPECT_EQ(h.myKind, SY_CAI_CommanderAI_Data::HoldOrder::HOLD_AREA_LINE);
  EXPECT_EQ(h.myStripes, 12);
  EXPECT_EQ(h.myWidth, 5.0f);
  ASSERT_EQ(h.myPoints.Count(), 1);
  EXPECT_EQ(h.myPoints[0].x, 50.0f);
  EXPECT_EQ(h.myPoints[0].z, 60.0f);
  ASSERT_EQ(h.myRadii.Count(), 1);
  EXPECT_EQ(h.myRadii[0], 7.0f);
  EXPECT_EQ(h.myStance, 2);
  // Its script does not allow request-only missions: the commander took no
  // order. Once it does, the whole line (12 points with their ends) is the
  // commander's order.
  EXPECT_EQ(locData.myStrategicMapOrders.Count(), 0);
  locRoot->GetData()->myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  {
    ZavDebugCapture locQuiet;
    EXPECT_TRUE(locBot->HoldAreaLine(locFive, 2, 5.0f, locZones, true, false, true, 2));
  }
  ASSERT_EQ(locData.myStrategicMapOrders.Count(), 1);
  EXPECT_EQ(locData.myStrategicMapOrders[0]->myMoveAreaStripes.Count(), 12);
  EXPECT_EQ(locData.myStrategicMapOrders[0]->myKillZones.Count(), 1);

  // The bot's game events reach the root: a destroyed unit leaves the table.
  SYCO_UnitDestruction d = {};
  d.myUnitId = 17;
  d.myKillerId = 512;
  EXPECT_TRUE(locBot->UnitDestroy(d));
  EXPECT_EQ(ai.GetUnitTable()->CountUnits(), 0);
}

TEST(SY_CAI_BotRoot, ABotsUnitsAndRecordsSaveUnderTheBotsKey)
{
  JoinFixture f(true);
  SY_AIPlayer* locBot = f.Bot(2, 1);
  ASSERT_NE(locBot, nullptr);
  SY_AIPlayerAI* ai = locBot->GetAI();
  SY_CAI_AI& root = static_cast<SY_CAI_BotRoot*>(ai)->GetRoot();
  EXPECT_EQ(root.GetKey(), 2u);
  // Unit 5 of AI 2 is the unit record 2 x 512 + 5.
  SYCO_UnitCreation c = {};
  c.myOwner = f.myMission.GetPlayerInfo(2);
  c.myTeam = 1;
  c.myUnitId = 5;
  c.myUnitType = SY_CAI_UnitFixture::TYPE_RIFLES;
  c.myHealth = 100;
  c.myCreationTagB = -1;
  ASSERT_TRUE(locBot->UnitCreate(c));
  ASSERT_NE(root.GetUnitTable()->GetUnit(5), nullptr);
  EXPECT_EQ(root.GetUnitTable()->GetUnit(5)->SYCO_Persistent<SY_CAI_GameUnit>::GetKey(), 1029u);
  // Six perimeter points of one command point: their fortification keys
  // collide with the next command point's and still save.
  ASSERT_TRUE(ai->AddCommandPoint(0, KC_Vector3f(100, 0, 100), 1, true));
  ASSERT_TRUE(ai->AddCommandPoint(1, KC_Vector3f(400, 0, 100), 1, true));
  for (int p = 0; p < 6; ++p)
    ASSERT_TRUE(ai->AddPerimeterPoint(10 + p, 0, KC_Vector3f(110.0f + 10.0f * (float)p, 0, 100), 6, 1));
  ASSERT_TRUE(ai->AddPerimeterPoint(20, 1, KC_Vector3f(410, 0, 100), 6, 1));
  ASSERT_TRUE(ai->AddCNMH_Zone(15, 7));
  ASSERT_TRUE(ai->AddCNMH_Zone(20, 8));
  const std::string locPath = f.myDir.File("join.sav");
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
  EXPECT_TRUE(SYCO_PersistenceManager::Save(locPath.c_str(), locFile));
  EXPECT_TRUE(locFile.Close());
  // An outside reader of the stream finds the container's bot record and
  // both fortifications.
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locReader = locHere.substr(0, locHere.find_last_of('/')) + "/../sy_game/save_stream_reader.py";
  auto locDynamic = [&](const char* aDatabase, const std::string& aType) {
    int locStatus = -1;
    const std::string locText =
      ZavRunCommand("/usr/bin/python3 '" + locReader + "' '" + locPath + "' " + aDatabase, &locStatus);
    EXPECT_EQ(locStatus, 0) << locText;
    std::vector<std::string> locLines;
    size_t at = 0;
    while ((at = locText.find(" dynamic " + aType + " ", at)) != std::string::npos)
    {
      const size_t locEnd = locText.find('\n', at);
      locLines.push_back(locText.substr(at + 9, locEnd - at - 9));
      at = locEnd;
    }
    return locLines;
  };
  const std::vector<std::string> locBots = locDynamic("SY_AIPlayerContainer", "SY_AIPlayer");
  ASSERT_EQ(locBots.size(), 1u);
  EXPECT_EQ(locBots[0], "SY_AIPlayer 2");
  const std::vector<std::string> locForts = locDynamic("SY_CAI_AI", "SY_CAI_Fortification");
  ASSERT_EQ(locForts.size(), 2u);
  EXPECT_NE(locForts[0].find("myName=7"), std::string::npos) << locForts[0];
  EXPECT_NE(locForts[1].find("myName=8"), std::string::npos) << locForts[1];
}

TEST(SY_CAI_BotRoot, TheBotsTickOnTheirOwnTickersWhileEnabled)
{
  JoinFixture f(false);
  KI_Time::ourCurrentTime = 20.0;
  ASSERT_NE(f.Bot(3, 1), nullptr);
  ASSERT_NE(f.Bot(4, 2), nullptr);
  SY_CAI_RecordingAI* a3 = static_cast<SY_CAI_RecordingAI*>(f.myContainer->GetBot(3)->GetAI());
  SY_CAI_RecordingAI* a4 = static_cast<SY_CAI_RecordingAI*>(f.myContainer->GetBot(4)->GetAI());
  // Every 0.2 s once the ticker's delay has passed: slot 3 (AI 2, ticker 5)
  // waits 0.625 s and first ticks at 20.825, slot 4 (AI 3, ticker 6) waits
  // 0.9375 s and first ticks at 21.1375.
  struct Step
  {
    double myTime;
    int myTicks3;
    int myTicks4;
  };
  const Step locSteps[] = {{20.8, 0, 0},  {20.83, 1, 0}, {21.0, 1, 0}, {21.03, 2, 0},
                           {21.13, 2, 0}, {21.14, 2, 1}, {21.23, 3, 1}, {21.34, 3, 2}};
  for (const Step& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myTime;
    f.myContainer->Tick();
    EXPECT_EQ(a3->Count("Tick"), s.myTicks3) << s.myTime;
    EXPECT_EQ(a4->Count("Tick"), s.myTicks4) << s.myTime;
  }
  // A disabled AI lets its ticks pass.
  a3->SetEnabled(false);
  KI_Time::ourCurrentTime = 21.43;
  f.myContainer->Tick();
  KI_Time::ourCurrentTime = 21.54;
  f.myContainer->Tick();
  EXPECT_EQ(a3->Count("Tick"), 3);
  EXPECT_EQ(a4->Count("Tick"), 3);
}

TEST(SY_CAI_BotRoot, ClaimedPointsReachTheTerrainAnalysisSpawnSearches)
{
  JoinFixture f(false);
  ASSERT_NE(f.Bot(3, 1), nullptr);
  ASSERT_NE(f.Bot(4, 2), nullptr);
  SY_CAI_TerrainData* locTerrain = new SY_CAI_TerrainData;
  f.myContainer->SetTerrainData(locTerrain);
  ASSERT_TRUE(f.myContainer->SetClaimedPoint(2, 500.0f, 500.0f));
  // Manhattan distance 59.9 is claimed, 60 is free; only for the claimer's team.
  struct Case
  {
    float myX, myZ;
    int myTeam;
    bool myClaimed;
  };
  const Case locCases[] = {{559.9f, 500.0f, 1, true}, {560.0f, 500.0f, 1, false}, {530.0f, 470.1f, 1, true},
                           {530.0f, 470.0f, 1, false}, {500.0f, 500.0f, 2, false}, {500.0f, 500.0f, 1, true}};
  for (const Case& c : locCases)
    EXPECT_EQ(locTerrain->IsSpawnOccupied(KC_Vector2f(c.myX, c.myZ), c.myTeam), c.myClaimed)
      << c.myX << " " << c.myZ << " team " << c.myTeam;
  // Without a terrain analysis no spawn position is found.
  f.myContainer->SetTerrainData(nullptr);
  KC_Vector3f locSpawn;
  EXPECT_FALSE(SY_AIPlayerContainer::SearchTerrainSpawn(*f.myContainer, KC_Vector3f(10, 0, 10), 0, locSpawn));
}

TEST(SY_CAI_BotRoot, AGroupMovesInFormationAndAtMost99Units)
{
  JoinFixture f(false);
  OpenGround locGround;
  f.myContainer->SetFormationGround(&locGround);
  SYCO_TestPlayer& locPlayer = f.myBot;
  CAI_GrowingArray<const SY_CAI_BaseUnit*> locUnits(100, 16);
  for (int i = 0; i < 3; ++i)
    locUnits.Add(f.Add(10 + i, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1));
  // The fixture's table reads the fixture's types: give the rifles a speed.
  f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES)->mySpeed = 4.0f;
  // A line of 3 facing +x with spacing 8: the first at the target, the
  // second on the (dz, -dx) side, the third on the other.
  ASSERT_TRUE(f.myContainer->MoveGroup(locUnits, KC_Vector3f(400, 5, 300), KC_Vector2f(1, 0), 8.0f, true, false, false,
                                       &locPlayer, 0.0f, -1.0f));
  const CAI_GrowingArray<SY_AIPlayerContainer::MoveOrder>& o = f.myContainer->GetMoveOrders();
  ASSERT_EQ(o.Count(), 3);
  const float locExpected[3][3] = {{400, 5, 300}, {400, 5, 292}, {400, 5, 308}};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(o[i].myUnitId, 10 + i);
    EXPECT_NEAR(o[i].myTarget.x, locExpected[i][0], 1e-4) << i;
    EXPECT_NEAR(o[i].myTarget.y, locExpected[i][1], 1e-4) << i;
    EXPECT_NEAR(o[i].myTarget.z, locExpected[i][2], 1e-4) << i;
    EXPECT_EQ(o[i].myMoveSpeed, 4.0f);
  }
  // 99 units are laid out; 100 are refused and logged, and no order changes.
  for (int i = 3; i < 99; ++i)
    locUnits.Add(f.Add(10 + i, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1));
  ASSERT_TRUE(f.myContainer->MoveGroup(locUnits, KC_Vector3f(400, 0, 300), KC_Vector2f(0, 1), 6.0f, false, false, false,
                                       &locPlayer, 0.0f, -1.0f));
  EXPECT_EQ(o.Count(), 99);
  locUnits.Add(f.Add(200, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1));
  ZavDebugCapture locLog;
  EXPECT_FALSE(f.myContainer->MoveGroup(locUnits, KC_Vector3f(0, 0, 0), KC_Vector2f(0, 1), 6.0f, false, false, false,
                                        &locPlayer, 0.0f, -1.0f));
  EXPECT_EQ(locLog.CountErrors("SY_AIPlayerContainer::MoveGroup(): 100 units"), 1);
  EXPECT_EQ(o.Count(), 99);
  EXPECT_NEAR(o[0].myTarget.x, 400.0f, 1e-4);
}

TEST(SY_CAI_BotRoot, SixteenBotsThroughTenThousandTicksOfScriptedEvents)
{
  JoinFixture f(true);
  KI_Time::ourCurrentTime = 100.0;
  std::vector<SY_AIPlayer*> locBots;
  for (int s = 0; s < 16; ++s)
  {
    locBots.push_back(f.Bot(s, 1 + s % 2));
    ASSERT_NE(locBots.back(), nullptr) << s;
  }
  EXPECT_EQ(f.myContainer->GetNumBots(), 16);
  // A bot's key is its slot; slot 0's bot, made first, keeps clear of the
  // slots that come after it.
  EXPECT_EQ(locBots[0]->SYCO_Persistent<SY_AIPlayer>::GetKey(), 16u);
  for (int s = 1; s < 16; ++s)
    EXPECT_EQ(locBots[s]->SYCO_Persistent<SY_AIPlayer>::GetKey(), (uint32_t)s);
  for (SY_AIPlayer* b : locBots)
  {
    SY_AIPlayerAI* ai = b->GetAI();
    for (int k = 0; k < 3; ++k)
    {
      ASSERT_TRUE(ai->AddCommandPoint(k, KC_Vector3f(200.0f + 300.0f * (float)k, 0, 500), k % 3, true));
      for (int p = 0; p < 4; ++p)
        ASSERT_TRUE(ai->AddPerimeterPoint(10 * k + p, k, KC_Vector3f(210.0f + 300.0f * (float)k, 0, 500.0f + 9.0f * (float)p),
                                          6, k % 3));
    }
  }
  Lcg r;
  ZavDebugCapture locQuiet;
  int locSeen = 0;
  for (int t = 0; t < 10000; ++t)
  {
    KI_Time::ourCurrentTime = 100.0 + 0.05 * (double)t;
    f.myWorld.myTime = (float)(0.05 * (double)t);
    for (SY_AIPlayer* b : locBots)
    {
      SY_AIPlayerAI* ai = b->GetAI();
      const int id = r.Below(520);  // a few ids past the table
      switch (r.Below(10))
      {
        case 0:
        case 1:
        case 2:
        {
          SYCO_UnitCreation c = {};
          c.myOwner = f.myMission.GetPlayerInfo((uint8_t)r.Below(16));
          c.myTeam = 1 + r.Below(2);
          c.myUnitId = (uint16_t)id;
          c.myUnitType = (uint32_t)r.Below(3);
          c.myPosition = KC_Vector3f((float)r.Below(1500), 0, (float)r.Below(1500));
          c.myHealth = 1 + r.Below(100);
          c.mySquadId = r.Below(8);
          c.myCreationTagB = r.Below(4) == 0 ? r.Below(4) : -1;
          c.myReplacementFlag = r.Below(5) == 0;
          b->UnitCreate(c);
          break;
        }
        case 3:
        {
          SYCO_UnitDestruction d = {};
          d.myUnitId = (uint16_t)id;
          d.myKillerId = 512;
          b->UnitDestroy(d);
          break;
        }
        case 4: b->UnitRemove((uint16_t)id, 0); break;
        case 5: b->CreateUnitRelation(r.Below(7), (uint16_t)id, (uint16_t)r.Below(520)); break;
        case 6: b->DestroyUnitRelations(r.Below(7), id, r.Below(520)); break;
        case 7: b->DestroyUnitRelations_Unit((uint16_t)id); break;
        case 8:
          ai->AddCNMH_Zone(r.Below(30), r.Below(4));
          ai->SetPerimeterPointOwner(r.Below(30), r.Below(3));
          ai->SetCommandPointOwner(r.Below(3), r.Below(3));
          break;
        default: ai->ProjectileCreated(r.Below(9), r.Below(9), id); break;
      }
    }
    f.myContainer->Tick();
  }
  for (SY_AIPlayer* b : locBots)
  {
    SY_CAI_AI& ai = static_cast<SY_CAI_BotRoot*>(b->GetAI())->GetRoot();
    locSeen += ai.GetUnitTable()->CountUnits();
    for (int id = 0; id < 512; ++id)
    {
      SYCO_UnitDestruction d = {};
      d.myUnitId = (uint16_t)id;
      d.myKillerId = 512;
      b->UnitDestroy(d);
    }
    EXPECT_EQ(ai.GetUnitTable()->CountUnits(), 0);
    for (int k = 0; k < SY_CAI_UnitRelation::NUM_RELATION_TYPES; ++k)
      EXPECT_EQ(ai.GetRelations().Count(k), 0) << k;
    const SY_CAI_CommanderAI_Data& d = ai.GetCommander()->GetData();
    for (int s = 0; s < SY_CAI_CommanderAI_Data::NUM_STANDINGS; ++s)
      EXPECT_EQ(d.GetUnits((SY_CAI_CommanderAI_Data::Standing)s).Count(), 0);
  }
  // The match held units until the end.
  EXPECT_GT(locSeen, 16 * 100);
  EXPECT_EQ(SY_CAI_GameUnit::GetDatabase().GetInstanceCount(), 0);
  f.myContainer.reset();
  EXPECT_EQ(SY_CAI_AI::GetDatabase().GetInstanceCount(), 0);
}

TEST(SY_CAI_BotRoot, ATeamMatesRequestFromTheMatchIsCheckedBeforeItBecomesAnOrder)
{
  JoinFixture f(true);
  SY_AIPlayer* locBot = f.Bot(3, 1);
  ASSERT_NE(locBot, nullptr);
  SY_CAI_BotRoot* locRoot = dynamic_cast<SY_CAI_BotRoot*>(locBot->GetAI());
  ASSERT_NE(locRoot, nullptr);
  SY_CAI_CommanderAI_Data& d = *locRoot->GetData();
  // A multiplayer bot on a 1000 x 1000 map; slot 4 is a team mate (an
  // armour role), slot 5 an enemy.
  d.myParameters.myAIScriptStance = 2;
  d.SetPlayableArea(0, 0, 1000, 1000);
  d.myRoleTypeOfRole = [](int) { return 0; };
  f.myMission.GetPlayerInfo(3)->SetTeam(1);
  f.myMission.GetPlayerInfo(4)->SetTeam(1);
  f.myMission.GetPlayerInfo(5)->SetTeam(2);
  ASSERT_EQ(d.myGameWrapper->GetTeam(), 1);
  ZAVO_Request::SetAIOrder(ZAVO_Request::REQ_NEEDARTILLERY, true);

  // The team mate's artillery request becomes an order with its id.
  ASSERT_TRUE(locBot->RequestSent(ZAVO_Request::REQ_NEEDARTILLERY, 4, 500.0f, 600.0f, 31));
  ASSERT_EQ(d.myStrategicMapOrders.Count(), 1);
  EXPECT_EQ(d.myStrategicMapOrders[0]->myOrderId, 31);
  EXPECT_EQ(d.myStrategicMapOrders[0]->mySendingPlayerId, 4);
  EXPECT_EQ(d.myStrategicMapOrders[0]->myPosition.y, 600.0f);

  // A hostile sender: a slot past the table, the other team, a position that
  // is not a number or lies off the map. Nothing changes, each is logged.
  struct Case
  {
    int mySlot;
    float myX;
    const char* myLog;
  };
  const Case locCases[] = {
    {200, 500.0f, "sender slot 200 is not a player slot"},
    {-1, 500.0f, "sender slot -1 is not a player slot"},
    {5, 510.0f, "slot 5 is on team 2"},
    {4, std::nanf(""), "has no finite position"},
    {4, -5.0f, "points off the map"},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myLog);
    ZavDebugCapture locLog;
    EXPECT_FALSE(locBot->RequestSent(ZAVO_Request::REQ_NEEDARTILLERY, c.mySlot, c.myX, 600.0f, 32));
    EXPECT_EQ(locLog.CountErrors(c.myLog), 1);
    ASSERT_EQ(d.myStrategicMapOrders.Count(), 1);
    EXPECT_EQ(d.myStrategicMapOrders[0]->myOrderId, 31);
  }
  // An acceptance from the other team or past the table takes nothing away;
  // the bot's own marks the order; the team mate's takes it.
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(locBot->RequestAccepted(31, 5));
    EXPECT_FALSE(locBot->RequestAccepted(31, 255));
    EXPECT_EQ(locLog.CountErrors("StrategicMapOrderAccepted"), 2);
  }
  ASSERT_EQ(d.myStrategicMapOrders.Count(), 1);
  EXPECT_TRUE(locBot->RequestAccepted(31, 3));
  EXPECT_TRUE(d.myStrategicMapOrders[0]->myIHaveAccepted);
  EXPECT_TRUE(locBot->RequestAccepted(31, 4));
  EXPECT_EQ(d.myStrategicMapOrders.Count(), 0);
  ZAVO_Request::SetAIOrder(ZAVO_Request::REQ_NEEDARTILLERY, false);
}
