// The brain's troops and tactical aid. Troops: the share of action points
// (the worked cases), which platoon's request is served, buying rounds that
// stop after 100 when the game never loads the order, free units handed to
// a lone platoon, the search direction of each side, the first deployment
// after 2 s. Tactical aid: the 30 s pause, the honors thresholds of the
// victory-location variant, the 200 reach, a human player's order answered
// only above score 10 with the message, a support AI stopping at its first
// firing platoon.
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_platoon.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_supportweaponmanager.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  struct TroopFixture : SY_CAI_UnitFixture
  {
    TroopFixture()
    {
      KI_Time::ourCurrentTime = 100.0f;
      for (int s : {7, 8, 9})
        myShared.AddSubject(s);
      myData.mySharedBlackboard = &myShared;
      myData.myAINumber = 3;
      myData.myAIRoleType = 0;
      myData.myMissionInfo = &myMission;
      myData.myGameWrapper = &myWrapper;
      myData.myPlayerSlot = 1;
      myBrain.reset(new SY_CAI_MilitaryBrain(&myOwn, &myWrapper));
      EXPECT_TRUE(myBrain->Init(nullptr, &myData, &myOwn));
      myBrain->SetPurchaser([this](int aBudget, SY_CAI_TroopRequest& aRequest, int aPlatoon) {
        myBudgets.push_back(aBudget);
        myPlatoons.push_back(aPlatoon);
        myRequests.push_back(aRequest);
      });
      myBrain->SetTacticalAidOrderer([this](int aBudget, SY_CAI_TacticalAidRequest& aRequest, int aPlatoon) {
        myBudgets.push_back(aBudget);
        myPlatoons.push_back(aPlatoon);
        myAidRequests.push_back(aRequest);
        myData.myLastTacticalAidTime = KI_Time::ourCurrentTime;
      });
    }
    ~TroopFixture()
    {
      myData.DeleteStrategicMapOrders();
      myData.myNeutralVictoryLocations.RemoveAll();
      for (SY_CAI_EnemyGroup* g : myData.myEnemyGroups)
        delete g;
      myData.myEnemyGroups.RemoveAll();
      myData.mySharedBlackboard = nullptr;
    }

    SY_CAI_Platoon* Platoon(int aMission = -1)
    {
      SY_CAI_Platoon* p = new SY_CAI_Platoon(&myData);
      p->myCurrentMissionID = aMission;
      p->myMission.myMissionID = aMission;
      myData.AddPlatoon(p);
      return p;
    }
    void PostRequest(const SY_CAI_Platoon& aPlatoon, int aMission, float aNumbersFactor)
    {
      SY_CAI_BlackboardPost p(SY_CAI_TROOP_REQUEST_POST);
      std::memset(static_cast<void*>(&p.myMissionAnalysis), 0, sizeof(p.myMissionAnalysis));
      p.myMissionAnalysis.myPlatoonID = aPlatoon.myPlatoonID;
      p.myMissionAnalysis.myAnalysis.myMissionID = aMission;
      p.myMissionAnalysis.myAnalysis.myTroopRequest.myNumbersFactor = aNumbersFactor;
      ASSERT_TRUE(myOwn.AddPost(p));
    }
    // This AI's own mission post of the platoon on the shared board.
    SY_CAI_InterAiMissionMessage& Post(const SY_CAI_Platoon& aPlatoon)
    {
      SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
      std::memset(static_cast<void*>(&p.myInterAiMissionMessage), 0, sizeof(p.myInterAiMissionMessage));
      p.myInterAiMissionMessage.myAINumber = 3;
      p.myInterAiMissionMessage.myPlatoonID = aPlatoon.myPlatoonID;
      EXPECT_TRUE(myShared.AddPost(p));
      return myShared.FindMissionMessage(3, aPlatoon.myPlatoonID)->myInterAiMissionMessage;
    }
    SY_CAI_Zone* Zone(int anId, float anX, float aZ)
    {
      myZones.emplace_back(new SY_CAI_Zone());
      SY_CAI_Zone* z = myZones.back().get();
      z->myId = anId;
      z->myPosition = KC_Vector3f(anX, 0, aZ);
      z->AddMiniZone(KC_Vector3f(anX, 0, aZ), anId * 100, 20);
      myData.myNeutralVictoryLocations.Add(z);
      return z;
    }
    // A group of enemy tanks at (x, z), one unit every 2 along x.
    SY_CAI_EnemyGroup* Group(int aFirstId, int aCount, float anX, float aZ)
    {
      SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
      for (int i = 0; i < aCount; ++i)
      {
        SY_CAI_GameUnit* u = Add(aFirstId + i, TYPE_TANK, 3, 2);
        EXPECT_NE(u, nullptr);
        if (!u)
          break;
        u->SetPosition(KC_Vector3f(anX + 2.0f * i, 0, aZ));
        g->AddMember(u);
      }
      myData.myEnemyGroups.Add(g);
      return g;
    }

    SY_CAI_Blackboard myOwn;
    SY_CAI_Blackboard myShared;
    std::unique_ptr<SY_CAI_MilitaryBrain> myBrain;
    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
    std::vector<int> myBudgets;
    std::vector<int> myPlatoons;
    std::vector<SY_CAI_TroopRequest> myRequests;
    std::vector<SY_CAI_TacticalAidRequest> myAidRequests;
  };
}

TEST(SY_CAI_Troops, TheShareOfActionPoints)
{
  struct Case
  {
    float myTeamMax;
    int myPlatoons;
    bool myFPM;
    float myCap;
    float myShare;
  };
  // One platoon: x 0.5 (FPM) or x 0.8, then at most 0.9 x a cap above a
  // fifth of the team's points; several: x 0.95.
  const Case locCases[] = {
    {1000, 1, true, 300, 270},  {900, 3, false, 0, 285},  {1000, 1, false, 100, 800}, {1000, 1, false, 200, 800},
    {1000, 1, false, 201, 180.9f}, {1000, 2, true, 300, 475}, {1000, 0, false, 0, 1000},
  };
  for (const Case& c : locCases)
    EXPECT_FLOAT_EQ(SY_CAI_MilitaryBrain::ComputeBuyShare(c.myTeamMax, c.myPlatoons, c.myFPM, c.myCap), c.myShare)
      << c.myTeamMax << " " << c.myPlatoons << " " << c.myCap;
}

TEST(SY_CAI_Troops, TheFirstOfTwoRequestsForOneMissionIsServedAndBuyingStopsAfter100Rounds)
{
  TroopFixture f;
  SY_CAI_Platoon* a = f.Platoon(5);
  SY_CAI_Platoon* b = f.Platoon(5);
  f.myData.myTeamMaxActionPoints = 1000;
  f.myData.myActionPoints = 475;
  f.myWrapper.SetSpawnerAvailable(1);
  f.PostRequest(*a, 5, 0);
  f.PostRequest(*b, 5, 2);
  ZavDebugCapture locLog;
  f.myBrain->UpdateTroopRequests();
  // The game never loads the order: 100 rounds, then the purchase stops.
  EXPECT_EQ(f.myBrain->myLastBuyingRounds, 100);
  EXPECT_EQ(locLog.CountErrors("bought for 100 rounds without a loaded order"), 1);
  ASSERT_EQ(f.myPlatoons.size(), 100u);
  EXPECT_EQ(f.myPlatoons[0], a->myPlatoonID);
  EXPECT_EQ(f.myPlatoons[99], a->myPlatoonID);
  EXPECT_EQ(f.myBudgets[0], 10000);
  // A numbers factor of 0 becomes 1 (the managers divide by it).
  EXPECT_EQ(f.myRequests[0].myNumbersFactor, 1.0f);
  // 1000 / 2 x 0.95.
  EXPECT_EQ(f.myWrapper.GetBudget(), 475);
  EXPECT_EQ(f.myBrain->myResourceRequests.Count(), 0);
  EXPECT_EQ(f.myOwn.FindSubject(SY_CAI_TROOP_REQUEST_POST)->myPosts.Count(), 0);

  // One point short of the share: nothing is bought.
  f.myPlatoons.clear();
  f.myData.myActionPoints = 474;
  f.PostRequest(*a, 5, 1);
  f.myBrain->UpdateTroopRequests();
  EXPECT_TRUE(f.myPlatoons.empty());
  // Without any platoon on a mission the requests are dropped unserved.
  f.myData.myActionPoints = 1000;
  a->myCurrentMissionID = b->myCurrentMissionID = -1;
  f.PostRequest(*a, 5, 1);
  f.myBrain->UpdateTroopRequests();
  EXPECT_TRUE(f.myPlatoons.empty());
}

TEST(SY_CAI_Troops, TheRequestOfTheWeakestPlatoonIsCappedAtTheLastEntry)
{
  TroopFixture f;
  std::vector<SY_CAI_Platoon*> p;
  for (int i = 0; i < 4; ++i)
    p.push_back(f.Platoon(10 + i));
  // Platoon 3 commands no unit, the others one each.
  for (int i = 0; i < 3; ++i)
  {
    SY_CAI_GameUnit* u = f.Add(60 + i, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1, 60 + i);
    ASSERT_NE(u, nullptr);
    p[i]->myUnitsToCommand.Add(u);
  }
  EXPECT_EQ(f.myBrain->GetPlatoonWithFewestUnitsToCommand(), 3);
  f.myData.myTeamMaxActionPoints = 400;
  f.myData.myActionPoints = 1000;
  f.myWrapper.SetSpawnerAvailable(1);
  f.PostRequest(*p[0], 10, 1);
  f.PostRequest(*p[1], 11, 1);
  f.myBrain->UpdateTroopRequests();
  ASSERT_FALSE(f.myPlatoons.empty());
  EXPECT_EQ(f.myPlatoons[0], p[1]->myPlatoonID);
}

TEST(SY_CAI_Troops, FreeUnitsGoToALonePlatoon)
{
  TroopFixture f;
  SY_CAI_Platoon* p = f.Platoon(5);
  for (int i = 0; i < 3; ++i)
  {
    SY_CAI_GameUnit* u = f.Add(70 + i, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1, 70);
    ASSERT_NE(u, nullptr);
    f.myData.myFreeAgents.Add(u);
  }
  f.PostRequest(*p, 5, 1);
  f.myBrain->UpdateTroopRequests();
  EXPECT_EQ(f.myData.myFreeAgents.Count(), 0);
  EXPECT_EQ(p->GetUnits().Count(), 3);
  // Free units waiting: nothing was bought.
  EXPECT_TRUE(f.myPlatoons.empty());
}

TEST(SY_CAI_Troops, TheWeakestArmourPlatoonTakesTheFreeUnitsAndItsOwnGoSquadBySquad)
{
  TroopFixture f;
  std::vector<SY_CAI_Platoon*> p;
  for (int i = 0; i < 3; ++i)
    p.push_back(f.Platoon(5 + i));
  auto locUnit = [&](int anId, int aSquad) {
    SY_CAI_GameUnit* u = f.Add(anId, SY_CAI_UnitFixture::TYPE_TANK, 1, 1, aSquad);
    EXPECT_NE(u, nullptr);
    if (u && !f.myData.FindOwnUnitById((uint16_t)anId))
      f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
    return u;
  };
  // Platoon 0: two squads; platoon 1: three units of one squad (the fewest
  // to command); platoon 2: two squads.
  p[0]->AddUnit(locUnit(1, 1), false);
  p[0]->AddUnit(locUnit(2, 2), false);
  for (int i = 0; i < 3; ++i)
    p[1]->AddUnit(locUnit(10 + i, 9), false);
  p[2]->AddUnit(locUnit(20, 20), false);
  p[2]->AddUnit(locUnit(21, 21), false);
  ASSERT_EQ(p[0]->GetNumberOfUnitsToCommand(), 2);
  ASSERT_EQ(p[1]->GetNumberOfUnitsToCommand(), 1);
  // Four free units of two squads.
  for (int i = 0; i < 4; ++i)
    locUnit(30 + i, 50 + i / 2);
  f.myData.RebuildFreeAgents();
  ASSERT_EQ(f.myData.myFreeAgents.Count(), 4);
  f.PostRequest(*p[0], 5, 1);
  ZavDebugCapture locLog;
  f.myBrain->UpdateTroopRequests();
  EXPECT_EQ(locLog.CountErrors("after the refill"), 0);
  EXPECT_EQ(f.myData.myFreeAgents.Count(), 0);
  ASSERT_EQ(p[1]->GetUnits().Count(), 4);
  for (const SY_CAI_GameUnit* u : p[1]->GetUnits())
    EXPECT_GE(u->GetId(), 30);
  // Its former squad went whole to the first of the other two (2 each).
  EXPECT_EQ(p[0]->GetUnits().Count(), 5);
  EXPECT_EQ(p[2]->GetUnits().Count(), 2);
}

TEST(SY_CAI_Troops, SearchDirectionsAndTheFirstDeployment)
{
  // Team-1 direction 1 (east): team index 0 searches east, 1 west.
  EXPECT_EQ(SY_CAI_MilitaryBrain::GetSearchDirection(1, 0), 1);
  EXPECT_EQ(SY_CAI_MilitaryBrain::GetSearchDirection(1, 1), 3);
  EXPECT_EQ(SY_CAI_MilitaryBrain::GetSearchDirection(3, 1), 1);
  EXPECT_EQ(SY_CAI_MilitaryBrain::GetSearchDirection(0, 2), 2);
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(SY_CAI_MilitaryBrain::GetSearchDirection(4, 0), -1);
    EXPECT_EQ(locLog.CountErrors("Not allowed deployment direction 4"), 1);
  }
  TroopFixture f;
  f.Platoon();
  f.myData.myEnforcedBuyDelay = 0.5f;
  EXPECT_FALSE(f.myBrain->IsDeploymentDue());
  f.myBrain->Update();
  EXPECT_EQ(f.myBrain->myStartTime, 100.0f);
  KI_Time::ourCurrentTime = 102.0f;
  EXPECT_FALSE(f.myBrain->IsDeploymentDue());
  KI_Time::ourCurrentTime = 102.01f;
  EXPECT_TRUE(f.myBrain->IsDeploymentDue());
  f.myData.myEnforcedBuyDelay = 3.0f;
  EXPECT_FALSE(f.myBrain->IsDeploymentDue());
  KI_Time::ourCurrentTime = 103.01f;
  EXPECT_TRUE(f.myBrain->IsDeploymentDue());
  // Nothing loaded: nothing deployed.
  EXPECT_FALSE(f.myBrain->DeployOrderedUnits());
  EXPECT_TRUE(f.myGame.CallsOf("DeployReinforcements").empty());
}

TEST(SY_CAI_TacticalAid, TheVictoryLocationVariantWaitsHonorsAndReach)
{
  TroopFixture f;
  SY_CAI_Platoon* p = f.Platoon(5);
  SY_CAI_Zone* z = f.Zone(4, 500, 500);
  SY_CAI_GameUnit* u = f.Add(80, SY_CAI_UnitFixture::TYPE_TANK, 1, 1, 80);
  ASSERT_NE(u, nullptr);
  u->SetPosition(KC_Vector3f(500, 0, 699));  // 199 from the perimeter point
  p->myUnitsToCommand.Add(u);
  SY_CAI_InterAiMissionMessage& m = f.Post(*p);
  f.myData.myLastTacticalAidTime = 100.0f;
  f.myData.myHonors = 13;
  bool locOrdered = true;
  // Within 30 s of the last use: nothing.
  KI_Time::ourCurrentTime = 129.9f;
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, z->myId, locOrdered));
  EXPECT_FALSE(locOrdered);
  EXPECT_TRUE(f.myAidRequests.empty());
  // 11 and 12 honors only raise the platoon's flag.
  KI_Time::ourCurrentTime = 130.0f;
  for (float h : {11.0f, 12.0f})
  {
    m.myNeedTacticalAid = false;
    f.myData.myHonors = h;
    EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, z->myId, locOrdered));
    EXPECT_FALSE(locOrdered);
    EXPECT_TRUE(m.myNeedTacticalAid) << h;
  }
  EXPECT_TRUE(f.myAidRequests.empty());
  // 13 orders: at the perimeter point, with the honors as budget.
  f.myData.myHonors = 13.5f;
  ZavDebugCapture locLog;
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, z->myId, locOrdered));
  EXPECT_TRUE(locOrdered);
  ASSERT_EQ(f.myAidRequests.size(), 1u);
  EXPECT_EQ(f.myAidRequests[0].myRequestKind, SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION);
  EXPECT_EQ(f.myAidRequests[0].myTargetPosition.x, 500.0f);
  EXPECT_EQ(f.myAidRequests[0].myTargetRadius, -1.0f);
  EXPECT_EQ(f.myBudgets[0], 13);
  EXPECT_EQ(locLog.CountDebug("****1 TA ordered by AI: 3, Role type: 0"), 1);
  // The next 30 s nothing more, whatever the platoon needs.
  KI_Time::ourCurrentTime = 159.9f;
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, z->myId, locOrdered));
  EXPECT_FALSE(locOrdered);
  // A unit 200.5 away: no aid.
  KI_Time::ourCurrentTime = 200.0f;
  u->SetPosition(KC_Vector3f(500, 0, 700.5f));
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, z->myId, locOrdered));
  EXPECT_FALSE(locOrdered);
  EXPECT_EQ(f.myAidRequests.size(), 1u);
}

TEST(SY_CAI_TacticalAid, AHumanPlayersOrderIsAnsweredAboveScore10)
{
  TroopFixture f;
  SY_CAI_Platoon* p = f.Platoon(5);
  f.myData.myLastTacticalAidTime = 0.0f;
  f.myData.myHonors = 50;
  f.myData.myParameters.myAIScriptStance = 2;
  f.myData.myRoleTypeOfRole = [](int) { return 0; };
  // Two tanks 2 apart: radius 1 + 8 = 9, both threats, standing still.
  SY_CAI_EnemyGroup* g = f.Group(90, 2, 600, 600);
  float x, z, r;
  g->GetCentreAndRadius(x, z, r);
  EXPECT_FLOAT_EQ(r, 9.0f);
  // k1 1 (under 5), k2 2 (an active threat), k3 2 (slow), times n / r and
  // the total strength, here set to 1. Threats that have not attacked
  // lately count once.
  g->myTotalStrength = 1.0f;
  EXPECT_FLOAT_EQ(SY_CAI_MilitaryBrain::GetGroupScore(*g), 2.0f * 2.0f / 9.0f);
  for (SY_CAI_GameUnit* u : g->myGroupMembers)
    u->MarkAttack();
  const float locUnitScore = SY_CAI_MilitaryBrain::GetGroupScore(*g);
  EXPECT_FLOAT_EQ(locUnitScore, 4.0f * 2.0f / 9.0f);
  ASSERT_TRUE(f.myData.StrategicMapCreateOrder(SY_CAI_StrategicMap_Order::REQ_TACAID, 44, 2, 10, -1,
                                               KC_Vector2f(x + 50, z), 7));
  // The AI's own judgement stays out of this test.
  f.myBrain->myMinimumTacticalAidStrength = 1e9f;
  // Just under 10: not answered; a group 100 or more away: not either.
  g->myTotalStrength = 9.99f / locUnitScore;
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  g->myTotalStrength = 10.5f / locUnitScore;
  f.myData.myStrategicMapOrders[0]->myPosition = KC_Vector2f(x + 100, z);
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  EXPECT_TRUE(f.myAidRequests.empty());
  EXPECT_TRUE(f.myGame.CallsOf("SendTextToPlayer").empty());
  // 10.5 within reach: fired, accepted and the player told.
  f.myData.myStrategicMapOrders[0]->myPosition = KC_Vector2f(x + 99, z);
  ZavDebugCapture locLog;
  EXPECT_TRUE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  ASSERT_EQ(f.myAidRequests.size(), 1u);
  EXPECT_EQ(f.myAidRequests[0].myRequestKind, SY_CAI_TacticalAidRequest::KIND_ENEMY_GROUPS);
  EXPECT_EQ(f.myAidRequests[0].myTargetRadius, r);
  EXPECT_EQ(locLog.CountDebug("****4 TA ordered by AI: 3, Role type: 0 - on human player demand"), 1);
  const std::vector<std::string> locTexts = f.myGame.CallsOf("SendTextToPlayer");
  ASSERT_EQ(locTexts.size(), 1u);
  EXPECT_NE(locTexts[0].find("[TA] Placing TA barrage - stay clear."), std::string::npos);
  ASSERT_EQ(f.myData.myStrategicMapOrders.Count(), 1);
  EXPECT_TRUE(f.myData.myStrategicMapOrders[0]->AcceptIsSent);
  EXPECT_EQ(f.myGame.CallsOf("GameRequest").size(), 1u);
}

TEST(SY_CAI_TacticalAid, ASupportAIStopsAfterTheFirstFiringPlatoon)
{
  TroopFixture f;
  f.myData.myAIRoleType = 2;
  SY_CAI_Platoon* a = f.Platoon(5);
  SY_CAI_Platoon* b = f.Platoon(6);
  f.myData.myLastTacticalAidTime = 0.0f;
  f.myData.myHonors = 50;
  // Single-player hold missions fire at the best group in the script's zones.
  a->myMission.myMissionType = b->myMission.myMissionType = SY_CAI_HOLD_SP_AREA;
  f.Group(90, 2, 600, 600);
  f.myBrain->UpdateTacticalAidUse();
  ASSERT_EQ(f.myPlatoons.size(), 1u);
  EXPECT_EQ(f.myPlatoons[0], a->myPlatoonID);
  // The next update waits 30 s: b is not served before then.
  KI_Time::ourCurrentTime += 10.0f;
  f.myBrain->UpdateTacticalAidUse();
  EXPECT_EQ(f.myPlatoons.size(), 1u);
  KI_Time::ourCurrentTime += 25.0f;
  f.myBrain->UpdateTacticalAidUse();
  ASSERT_EQ(f.myPlatoons.size(), 2u);
  EXPECT_EQ(f.myPlatoons[1], a->myPlatoonID);
}

TEST(SY_CAI_TacticalAid, TeamMatesRequestsAimAtTheStrongestPerimeterPoint)
{
  TroopFixture f;
  SY_CAI_Platoon* p = f.Platoon(5);
  f.Zone(7, 500, 500);
  f.Zone(8, 900, 500);
  f.myData.CollectVictoryLocationMiniZones();
  f.myData.myLastTacticalAidTime = 0.0f;
  f.myData.myHonors = 50;
  // Requests of a team mate (one post not active), and an enemy's that
  // does not count.
  auto Request = [&](int anAI, int aTeam, int aLocation, int aType) {
    SY_CAI_BlackboardPost b(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
    std::memset(static_cast<void*>(&b.myInterAiMissionMessage), 0, sizeof(b.myInterAiMissionMessage));
    SY_CAI_InterAiMissionMessage& m = b.myInterAiMissionMessage;
    m.myAINumber = anAI;
    m.myPlatoonID = 600 + aLocation + 10 * aTeam;
    m.myTeam = aTeam;
    m.myMissionType = aType;
    m.myActiveFlag = SY_CAI_InterAiMissionMessage::IsActiveMissionType(aType);
    m.myTargetType = SY_CAI_VICTORYLOCATION;
    m.myTargetKey = aLocation;
    m.myNeedTacticalAid = true;
    ASSERT_TRUE(f.myShared.AddPost(b));
  };
  // No requests, no enemy groups: nothing.
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  Request(5, 0, 7, SY_CAI_CAPTURE);
  Request(5, 0, 8, SY_CAI_BACKUP);
  Request(6, 1, 8, SY_CAI_CAPTURE);
  CAI_GrowingArray<int> locTargets(4, 4);
  f.myBrain->GetTacticalAidRequestTargets(locTargets);
  ASSERT_EQ(locTargets.Count(), 2);
  EXPECT_EQ(locTargets[0], 7);
  EXPECT_EQ(locTargets[1], 8);
  // Requests but no enemy near their points: nothing.
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));

  // One tank 10 from location 7's point; two tanks at 30 and 35 from
  // location 8's (inside radius 20 + 20), one remembered, and one at 41.
  auto Tank = [&](int anId, float anX, bool aVisible) {
    SY_CAI_GameUnit* u = f.Add(anId, SY_CAI_UnitFixture::TYPE_TANK, 3, 2);
    ASSERT_NE(u, nullptr);
    u->SetPosition(KC_Vector3f(anX, 0, 500));
    if (aVisible)
      f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
    else
      f.myData.myEnemyHistory.Add(u);
  };
  Tank(70, 510, true);
  Tank(71, 930, true);
  Tank(72, 865, false);
  Tank(73, 941, true);
  // Not while it fires only on request.
  f.myData.myParameters.myFireTaOnlyOnRequest = true;
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  f.myData.myParameters.myFireTaOnlyOnRequest = false;
  ZavDebugCapture locLog;
  EXPECT_TRUE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  ASSERT_EQ(f.myAidRequests.size(), 1u);
  const SY_CAI_TacticalAidRequest& r = f.myAidRequests[0];
  EXPECT_EQ(r.myRequestKind, SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION);
  EXPECT_FLOAT_EQ(r.myTargetPosition.x, 900.0f);
  EXPECT_FLOAT_EQ(r.myTargetPosition.z, 500.0f);
  EXPECT_FLOAT_EQ(r.myTargetRadius, -1.0f);
  EXPECT_FLOAT_EQ(r.myDelayFactor, 1.0f);
  EXPECT_EQ(f.myPlatoons.back(), p->myPlatoonID);
  EXPECT_EQ(locLog.CountDebug("****2 TA ordered by AI: 3, Role type: 0"), 1);
}

TEST(SY_CAI_TacticalAid, ATeamMatesRequestFiresOnThePerimeterPointWithTheMostEnemiesNearIt)
{
  TroopFixture f;
  SY_CAI_Platoon* p = f.Platoon(5);
  f.myData.myLastTacticalAidTime = 0.0f;
  f.myData.myHonors = 50;
  // Location 7 with perimeter points at (600, 600) and (700, 600), radius 20.
  SY_CAI_Zone* z = f.Zone(7, 600, 600);
  ASSERT_TRUE(z->AddMiniZone(KC_Vector3f(700, 0, 600), 701, 20));
  f.myData.myTargetKeys.Add(7);
  // The AI's own judgement would fire on any group: it must not be asked.
  f.myBrain->myMinimumTacticalAidStrength = 0.0f;
  // A team mate's post asks for aid on location 7.
  SY_CAI_BlackboardPost locPost(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  std::memset(static_cast<void*>(&locPost.myInterAiMissionMessage), 0, sizeof(locPost.myInterAiMissionMessage));
  locPost.myInterAiMissionMessage.myAINumber = 4;
  locPost.myInterAiMissionMessage.myPlatoonID = 1;
  locPost.myInterAiMissionMessage.myTargetType = SY_CAI_VICTORYLOCATION;
  locPost.myInterAiMissionMessage.myTargetKey = 7;
  locPost.myInterAiMissionMessage.myNeedTacticalAid = true;
  ASSERT_TRUE(f.myShared.AddPost(locPost));

  // Two tanks 41 from the first point (outside 20 + 20): nothing to hit,
  // and the AI's own choice is not taken instead.
  SY_CAI_EnemyGroup* g = f.Group(90, 2, 641, 600);
  g->myTotalStrength = 1e6f;
  for (SY_CAI_GameUnit* u : g->myGroupMembers)
    f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  EXPECT_TRUE(f.myAidRequests.empty());

  // One moves to 39 from the second point: that point is fired on.
  g->myGroupMembers[0]->SetPosition(KC_Vector3f(739, 0, 600));
  ZavDebugCapture locLog;
  EXPECT_TRUE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  ASSERT_EQ(f.myAidRequests.size(), 1u);
  const SY_CAI_TacticalAidRequest& r = f.myAidRequests[0];
  EXPECT_EQ(r.myRequestKind, SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION);
  EXPECT_EQ(r.myTargetPosition.x, 700.0f);
  EXPECT_EQ(r.myTargetPosition.z, 600.0f);
  EXPECT_EQ(r.myDelayFactor, 1.0f);
  EXPECT_EQ(r.myTargetRadius, -1.0f);
  EXPECT_EQ(locLog.CountDebug("****2 TA ordered by AI: 3, Role type: 0"), 1);

  // Only on request: nothing, even with the team mate asking.
  f.myData.myLastTacticalAidTime = 0.0f;
  f.myData.myParameters.myFireTaOnlyOnRequest = true;
  EXPECT_FALSE(f.myBrain->EvaluateTacticalAidUse(p->myPlatoonID, false));
  EXPECT_EQ(f.myAidRequests.size(), 1u);
}
