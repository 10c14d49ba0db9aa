// The platoon's rating of missions: the target positions of each target
// kind, the forces around a target (a target off the map has none), the
// location and backup analyses' factors, and the bid for offered missions.
#include "sy_cai_platoon.h"

#include "sy_cai_blackboard.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
  struct AnalysisFixture : SY_CAI_UnitFixture
  {
    AnalysisFixture() : myArena(&myData), myPlatoon(&myBoard, &myWrapper)
    {
      for (int t = 0; t < 3; ++t)
        myTypes.GetType(t)->mySpeed = 4;
      myPlatoon.myCommanderAiData = &myData;
      myPlatoon.SetGame(&myArena);
      myPlatoon.myAttackFitnessDistanceNormalisationValue = 3000;
      myPlatoon.myDefendFitnessDistanceNormalisationValue = 3000;
      myPlatoon.myFitnessMaxValue = 0.8f;
      myData.SetPlayableArea(0, 0, 1536, 1536);
      myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;
      myArena.myTime = 100;
      // A neutral location of three perimeter points.
      for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(myZone.AddMiniZone(KC_Vector3f(700 + 50.0f * k, 0, 800), 900 + k, 20));
      myZone.myId = 7;
      for (SY_CAI_MiniZone* p : myZone.myMiniZones)
        myData.myVictoryLocationMiniZones.Add(p);
      myData.myNeutralVictoryLocations.Add(&myZone);
      myBoard.AddSubject(SY_CAI_MISSION_POST);
      myBoard.AddSubject(SY_CAI_MISSION_ANALYSIS_POST);
    }
    ~AnalysisFixture()
    {
      myData.myNeutralVictoryLocations.RemoveAll();
      myData.myVictoryLocationMiniZones.RemoveAll();
    }

    SY_CAI_GameUnit* Unit(int anId, float anX, float aZ,
                          SY_CAI_CommanderAI_Data::Standing aStanding = SY_CAI_CommanderAI_Data::STANDING_OWN)
    {
      SY_CAI_GameUnit* u = Add(anId, TYPE_TANK, 1, aStanding == SY_CAI_CommanderAI_Data::STANDING_ENEMY ? 2 : 1, anId);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      myData.RegisterUnit(u, aStanding);
      return u;
    }
    static SY_CAI_MissionDataSet Mission(int aType, int aTargetType, int anId = 1, float aWeight = 2)
    {
      SY_CAI_MissionDataSet m;
      m.Clear();
      m.myMissionType = aType;
      m.myTargetType = aTargetType;
      m.myMissionID = anId;
      m.myOrderWeight = aWeight;
      m.myStrategicMapOrderId = -1;
      return m;
    }
    static SY_CAI_MissionDataSet Location(int aType, int anId = 1, float aWeight = 2)
    {
      SY_CAI_MissionDataSet m = Mission(aType, SY_CAI_VICTORYLOCATION, anId, aWeight);
      m.myTarget.myVictoryLocationNumber = 7;
      return m;
    }
    static SY_CAI_MissionDataSet Area(int aType, float anX, float aZ, int anId = 1, float aWeight = 2)
    {
      SY_CAI_MissionDataSet m = Mission(aType, SY_CAI_AREA, anId, aWeight);
      m.myTarget.myAreaPosition.myX = anX;
      m.myTarget.myAreaPosition.myZ = aZ;
      m.myTarget.myAreaRadius = 60;
      return m;
    }

    SY_CAI_Blackboard myBoard;
    SY_CAI_PlatoonArena myArena;
    SY_CAI_Platoon myPlatoon;
    SY_CAI_Zone myZone;
  };
}

TEST(SY_CAI_PlatoonAnalysis, TargetPositionsByTargetKind)
{
  AnalysisFixture f;
  CAI_GrowingArray<KC_Vector2f> p(4, 4);
  float r = 0;

  // A location: one position per perimeter point, radius 20.
  f.myPlatoon.GetMissionTargetPositions(AnalysisFixture::Location(SY_CAI_CAPTURE), p, r);
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p[2], KC_Vector2f(800, 800));
  EXPECT_EQ(r, 20.0f);

  // An area: its position and radius; mission type 5 the fixed point.
  p.RemoveAll();
  f.myPlatoon.GetMissionTargetPositions(AnalysisFixture::Area(SY_CAI_DEFEND, 300, 400), p, r);
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0], KC_Vector2f(300, 400));
  EXPECT_EQ(r, 60.0f);
  p.RemoveAll();
  f.myPlatoon.GetMissionTargetPositions(AnalysisFixture::Area(5, 300, 400), p, r);
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0], KC_Vector2f(1200, 1200));
  EXPECT_EQ(r, 100.0f);

  // A vanished enemy group and an unknown location: no target.
  p.RemoveAll();
  SY_CAI_MissionDataSet g = AnalysisFixture::Mission(SY_CAI_ATTACK, SY_CAI_ENEMYGROUP);
  g.myTarget.myNrOfObjectIDs = 1;
  g.myTarget.myObjectIDs[0] = 444;
  f.myPlatoon.GetMissionTargetPositions(g, p, r);
  EXPECT_EQ(p.Count(), 0);
  EXPECT_LT(r, 0.0f);
  SY_CAI_MissionDataSet v = AnalysisFixture::Location(SY_CAI_CAPTURE);
  v.myTarget.myVictoryLocationNumber = 8;
  f.myPlatoon.GetMissionTargetPositions(v, p, r);
  EXPECT_EQ(p.Count(), 0);
  EXPECT_LT(r, 0.0f);
}

TEST(SY_CAI_PlatoonAnalysis, ForcesAtTargetCountWithin150AndNothingOffTheMap)
{
  AnalysisFixture f;
  SY_CAI_GameUnit* own = f.Unit(1, 100, 100);
  f.myPlatoon.AddUnit(own);
  SY_CAI_GameUnit* allyIn = f.Unit(2, 500 + 90, 500 + 120, SY_CAI_CommanderAI_Data::STANDING_ALLY);  // 150
  f.Unit(3, 500 + 151, 500, SY_CAI_CommanderAI_Data::STANDING_ALLY);
  SY_CAI_GameUnit* enemyIn = f.Unit(4, 500 + 150, 500, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  f.Unit(5, 500, 500 - 151, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  SY_CAI_GameUnit* seen = f.Add(6, f.TYPE_TANK, 1, 2, 6);
  seen->SetPosition(KC_Vector3f(500, 0, 400));
  f.myData.myEnemyHistory.Add(seen);
  ASSERT_GT(SY_CAI_Platoon::GetStrength(*enemyIn), 0.0f);

  SY_CAI_Platoon::UnitList e(4, 4);
  float locEnemy = -5;
  const float locFriendly = f.myPlatoon.GetForcesAtTarget(AnalysisFixture::Area(SY_CAI_DEFEND, 500, 500), locEnemy, e);
  ASSERT_EQ(e.Count(), 2);
  EXPECT_EQ(e[0], enemyIn);
  EXPECT_EQ(e[1], seen);
  // The two sides are rated against each other: the own unit and the ally
  // within reach against the two enemies.
  SY_CAI_Platoon::UnitList locFriends(2, 2);
  locFriends.Add(own);
  locFriends.Add(allyIn);
  float fr[3], er[3];
  ASSERT_TRUE(f.myPlatoon.RateForces(e, locFriends, fr, er));
  EXPECT_FLOAT_EQ(locFriendly, fr[0] + fr[1] + fr[2]);
  EXPECT_FLOAT_EQ(locEnemy, er[0] + er[1] + er[2]);
  EXPECT_GT(locEnemy, 0.0f);

  // Points beyond the map's edges (the unset position -1, a team mate's
  // request below the edge) have no forces and value -1, instead of ending
  // the process; x <= 1 on the map (which starts at 0 here) is counted.
  const struct
  {
    float myX, myZ;
    bool myOnMap;
  } locPoints[] = {{1, 500, true}, {0.5f, 500, true}, {0, 0, true}, {1536, 1536, true},
                   {-1, -1, false}, {-20, 500, false}, {500, 1600, false}, {1537, 20, false}};
  for (const auto& o : locPoints)
  {
    SCOPED_TRACE(testing::Message() << o.myX << ", " << o.myZ);
    e.RemoveAll();
    locEnemy = -5;
    const SY_CAI_MissionDataSet m = AnalysisFixture::Area(SY_CAI_HOLD_AREA, o.myX, o.myZ);
    if (o.myOnMap)
    {
      // Nobody opposes the lone tank: its strength x (1 + 1) / (0 + 1).
      EXPECT_FLOAT_EQ(f.myPlatoon.GetForcesAtTarget(m, locEnemy, e), 2 * SY_CAI_Platoon::GetStrength(*own));
      EXPECT_EQ(locEnemy, 0.0f);
      EXPECT_GE(f.myPlatoon.AnalyzeMission(m).myMissionValue, 0.0f);
      continue;
    }
    EXPECT_EQ(f.myPlatoon.GetForcesAtTarget(m, locEnemy, e), -1.0f);
    EXPECT_EQ(locEnemy, 0.0f);
    EXPECT_EQ(e.Count(), 0);
    const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(m);
    EXPECT_EQ(a.myMissionValue, -1.0f);
    EXPECT_EQ(a.myMissionFitness, -1.0f);
  }
}

TEST(SY_CAI_PlatoonAnalysis, CaptureAndBreakFactors)
{
  AnalysisFixture f;
  f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
  // Fitness 1 at every distance (normalisation 3000 beyond the 2000 cap):
  // the value is the weight times the mission's own factor.
  const SY_CAI_MissionAnalysis one = f.myPlatoon.AnalyzeMission(AnalysisFixture::Location(SY_CAI_CAPTURE));
  EXPECT_FLOAT_EQ(one.myMissionFitness, 1.0f);
  EXPECT_FLOAT_EQ(one.myMissionValue, 2 * 0.0001f);
  EXPECT_EQ(one.myTroopRequest.myNumberOfUnits, 3);
  EXPECT_EQ(one.myTroopRequest.myCheckReachability, 1);
  EXPECT_EQ(one.myTroopRequest.myPosition, KC_Vector3f(700, 0, 800));
  EXPECT_FLOAT_EQ(one.myMissionImportance, 2.0f);

  const SY_CAI_MissionAnalysis breakDom = f.myPlatoon.AnalyzeMission(AnalysisFixture::Location(SY_CAI_BREAK));
  EXPECT_FLOAT_EQ(breakDom.myMissionValue, 2.0f);
  f.myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar;
  const SY_CAI_MissionAnalysis breakTow = f.myPlatoon.AnalyzeMission(AnalysisFixture::Location(SY_CAI_BREAK));
  EXPECT_FLOAT_EQ(breakTow.myMissionValue, 200.0f);
  f.myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;

  // As many units as perimeter points: the full value.
  f.myPlatoon.AddUnit(f.Unit(2, 610, 700));
  f.myPlatoon.AddUnit(f.Unit(3, 620, 700));
  const SY_CAI_MissionAnalysis three = f.myPlatoon.AnalyzeMission(AnalysisFixture::Location(SY_CAI_CAPTURE));
  EXPECT_FLOAT_EQ(three.myMissionValue, 2.0f);
  // Probabilities: strength over twice the enemy (none here) plus one.
  EXPECT_FLOAT_EQ(three.myCurrentSucessProbability, three.myStrength);
  EXPECT_FLOAT_EQ(three.myEngageSuccessProbability, three.myStrength);
}

TEST(SY_CAI_PlatoonAnalysis, BackupTimeFactor)
{
  AnalysisFixture f;
  // No commanded units: ETA now + 2000, distance 2000, fitness 500 / 2000.
  f.myPlatoon.myAttackFitnessDistanceNormalisationValue = 500;
  const float locEta = 100 + 2000;
  const struct
  {
    float myActiveEta;
    float myFactor;
  } locCases[] = {
    {locEta, 1.0f},
    {locEta - 29.5f, 1.0f},
    {locEta + 29.5f, 1.0f},
    {locEta - 300, 1.0f / std::sqrt(300.0f)},
    {locEta - 600, 1.0f / std::sqrt(600.0f)},
    {locEta - 2000, 1.0f / std::sqrt(600.0f)},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myActiveEta);
    SY_CAI_MissionDataSet m = AnalysisFixture::Location(SY_CAI_BACKUP);
    m.myActivePlatoonETA = c.myActiveEta;
    const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(m);
    EXPECT_FLOAT_EQ(a.myETA, locEta);
    EXPECT_FLOAT_EQ(a.myMissionFitness, 0.25f);
    EXPECT_NEAR(a.myMissionValue, 2 * 0.25f * c.myFactor, 1e-6);
  }
}

TEST(SY_CAI_PlatoonAnalysis, BidPostsTheFirstBestOfferedMission)
{
  AnalysisFixture f;
  // Nothing offered: no bid.
  EXPECT_FALSE(f.myPlatoon.MakeMissionBid());

  f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
  SY_CAI_BlackboardPost p(SY_CAI_MISSION_POST);
  // Off the map (-1), a break on the neutral location (its target is not an
  // enemy location: passed over whatever its weight), two captures of weight
  // 3 (equal: the earlier stays), a capture of weight 1.
  p.myMission = AnalysisFixture::Area(SY_CAI_HOLD_AREA, -1, -1, 10, 50);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  p.myMission = AnalysisFixture::Location(SY_CAI_BREAK, 15, 50);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  p.myMission = AnalysisFixture::Location(SY_CAI_CAPTURE, 11, 3);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  p.myMission = AnalysisFixture::Location(SY_CAI_CAPTURE, 12, 3);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  p.myMission = AnalysisFixture::Location(SY_CAI_CAPTURE, 13, 1);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  EXPECT_TRUE(f.myPlatoon.MakeMissionBid());
  const SY_CAI_Blackboard::SubjectEntry* b = f.myBoard.FindSubject(SY_CAI_MISSION_ANALYSIS_POST);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->myPosts.Count(), 1);
  EXPECT_EQ(b->myPosts[0].myMissionAnalysis.myAnalysis.myMissionID, 11);
  EXPECT_EQ(b->myPosts[0].myMissionAnalysis.myPlatoonID, f.myPlatoon.myPlatoonID);

  // Only missions the platoon cannot take: no bid; a value of 0 still bids.
  f.myBoard.ClearSubject(SY_CAI_MISSION_POST);
  f.myBoard.ClearSubject(SY_CAI_MISSION_ANALYSIS_POST);
  p.myMission = AnalysisFixture::Area(SY_CAI_HOLD_AREA, -1, -1, 10, 50);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  EXPECT_FALSE(f.myPlatoon.MakeMissionBid());
  p.myMission = AnalysisFixture::Location(SY_CAI_CAPTURE, 14, 0);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  EXPECT_TRUE(f.myPlatoon.MakeMissionBid());
  ASSERT_EQ(f.myBoard.FindSubject(SY_CAI_MISSION_ANALYSIS_POST)->myPosts.Count(), 1);
  const SY_CAI_Blackboard::SubjectEntry* c = f.myBoard.FindSubject(SY_CAI_MISSION_ANALYSIS_POST);
  EXPECT_EQ(c->myPosts[0].myMissionAnalysis.myAnalysis.myMissionID, 14);
}

TEST(SY_CAI_PlatoonAnalysis, AttackOnAnEnemyGroupByArrivalTime)
{
  AnalysisFixture f;
  SY_CAI_GameUnit* enemy = f.Unit(20, 400, 400, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
  g->AddMember(enemy);
  f.myData.myEnemyGroups.Add(g);
  SY_CAI_MissionDataSet m = AnalysisFixture::Mission(SY_CAI_ATTACK, SY_CAI_ENEMYGROUP);
  m.myTarget.myNrOfObjectIDs = 1;
  m.myTarget.myObjectIDs[0] = 20;

  // The enemy counts at the target whatever the distance; fitness 1 below 3000.
  // 20 away at speed 4: 5 s, within 10 s, so the full weight.
  f.myPlatoon.AddUnit(f.Unit(1, 420, 400));
  SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(m);
  SY_CAI_Platoon::UnitList locEnemies(1, 1);
  locEnemies.Add(enemy);
  float fr[3], er[3];
  ASSERT_TRUE(f.myPlatoon.RateForces(locEnemies, f.myPlatoon.GetUnits(), fr, er));
  EXPECT_FLOAT_EQ(a.myEnemyStrength, er[0] + er[1] + er[2]);
  EXPECT_FLOAT_EQ(a.myStrength, fr[0] + fr[1] + fr[2]);
  EXPECT_FLOAT_EQ(a.myETA, 100 + 5);
  EXPECT_FLOAT_EQ(a.myMissionValue, 2.0f);
  EXPECT_EQ(a.myTroopRequest.myWantsCaptureUnits, 0);
  // Uncontested: mobility 4 / (2 x fitness 1).
  EXPECT_FLOAT_EQ(a.myTroopRequest.myNeededMobillity, 2.0f);

  // A backup on the group is the same analysis; 400 away (100 s) a tenth.
  SY_CAI_MissionDataSet b = m;
  b.myMissionType = SY_CAI_BACKUP;
  EXPECT_FLOAT_EQ(f.myPlatoon.AnalyzeMission(b).myMissionValue, 2.0f);
  f.myPlatoon.GetUnits()[0]->SetPosition(KC_Vector3f(800, 0, 400));
  a = f.myPlatoon.AnalyzeMission(m);
  EXPECT_FLOAT_EQ(a.myETA, 100 + 100);
  EXPECT_FLOAT_EQ(a.myMissionValue, 0.2f);

  // The group gone: no target, value -1.
  f.myData.myEnemyGroups.RemoveAll();
  delete g;
  EXPECT_EQ(f.myPlatoon.AnalyzeMission(m).myMissionValue, -1.0f);
}

TEST(SY_CAI_PlatoonAnalysis, HealingFireSupportAndKillFrenzy)
{
  AnalysisFixture f;
  // Without units healing and fire support are worth their plain weight.
  for (int t : {SY_CAI_HEALING, SY_CAI_FIRE_SUPPORT})
  {
    SCOPED_TRACE(t);
    const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(AnalysisFixture::Area(t, 500, 500, 1, 3));
    EXPECT_FLOAT_EQ(a.myMissionValue, 3.0f);
    EXPECT_FLOAT_EQ(a.myMissionFitness, 1.0f);
    EXPECT_FLOAT_EQ(a.myCurrentSucessProbability, 1.0f);
  }
  const SY_CAI_MissionAnalysis h = f.myPlatoon.AnalyzeMission(AnalysisFixture::Area(SY_CAI_HEALING, 500, 500));
  EXPECT_EQ(h.myTroopRequest.myWantsSpecialFlag, 1);

  // A tank platoon has no straight-line gun: fire support -1 x weight, not taken.
  f.myPlatoon.AddUnit(f.Unit(1, 100, 100));
  const SY_CAI_MissionAnalysis s =
    f.myPlatoon.AnalyzeMission(AnalysisFixture::Area(SY_CAI_FIRE_SUPPORT, 500, 500, 1, 3));
  EXPECT_FLOAT_EQ(s.myMissionValue, -3.0f);
  EXPECT_EQ(s.myTroopRequest.myWantsStraightLineUnits, 1);

  // Kill frenzy: the weight, whatever the distance (10000 radius area too);
  // ETA from the straight distance 500 at speed 4.
  SY_CAI_MissionDataSet k = AnalysisFixture::Area(SY_CAI_KILL_FRENZY, 400, 500, 1, 3);
  k.myTarget.myAreaRadius = 10000;
  const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(k);
  EXPECT_FLOAT_EQ(a.myMissionValue, 3.0f);
  EXPECT_FLOAT_EQ(a.myETA, 100 + 500 / 4.0f);
  EXPECT_FLOAT_EQ(a.myStrength, SY_CAI_Platoon::GetStrength(*f.myPlatoon.GetUnits()[0]));
}

TEST(SY_CAI_PlatoonAnalysis, SinglePlayerHoldStartsAtTheHoldPoint)
{
  AnalysisFixture f;
  f.myPlatoon.AddUnit(f.Unit(1, 600, 900));
  SY_CAI_MissionDataSet m = AnalysisFixture::Mission(SY_CAI_HOLD_SP_AREA, SY_CAI_SP_HOLDAREA);
  m.myNrOfKillZones = 1;
  m.myKillZones[0] = {600, 600, 40};
  m.myMoveAreaZone = {100, 100, 80};
  const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(m);
  EXPECT_EQ(a.myTroopRequest.myPosition, KC_Vector3f(600, 0, 600));
  EXPECT_EQ(a.myTroopRequest.myCheckReachability, 0);
  EXPECT_EQ(a.myTroopRequest.myWantsCaptureUnits, 0);
  // The nearest commanded unit 300 from the hold point at speed 4.
  EXPECT_FLOAT_EQ(a.myETA, 100 + 75);
  EXPECT_FLOAT_EQ(a.myMissionValue, 2.0f);

  // A line: its first stripe point.
  SY_CAI_MissionDataSet l = AnalysisFixture::Mission(SY_CAI_HOLD_SP_LINE, SY_CAI_SP_HOLDAREA);
  l.myNumberOfHoldAreaMoveAreaStripes = 1;
  l.myMoveAreaStripes[0] = {300, 900};
  l.myMoveAreaStripesWidth = 30;
  const SY_CAI_MissionAnalysis b = f.myPlatoon.AnalyzeMission(l);
  EXPECT_EQ(b.myTroopRequest.myPosition, KC_Vector3f(300, 0, 900));
  EXPECT_FLOAT_EQ(b.myETA, 100 + 75);
}

TEST(SY_CAI_PlatoonAnalysis, DefendWhereThePlatoonOutgunsTheEnemy)
{
  AnalysisFixture f;
  SY_CAI_GameUnit* u = f.Unit(1, 740, 790);
  f.myPlatoon.AddUnit(u);
  // No enemy: surplus B = 0, the current probability is the strength F and
  // the value the weight times the fitness (1: the normalisation 3000 is
  // beyond the 2000 cap and above 150).
  const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(AnalysisFixture::Location(SY_CAI_DEFEND));
  // A lone unit against nobody counts (1 + 1) / (0 + 1) times its strength.
  const float F = 2 * SY_CAI_Platoon::GetStrength(*u);
  EXPECT_FLOAT_EQ(a.myStrength, F);
  EXPECT_FLOAT_EQ(a.myBaseNeededStrength, 0.0f);
  EXPECT_FLOAT_EQ(a.myCurrentSucessProbability, F);
  EXPECT_FLOAT_EQ(a.myEngageSuccessProbability, 0.0f);
  EXPECT_FLOAT_EQ(a.myEngageStrength, 0.0f);
  EXPECT_FLOAT_EQ(a.myEngageNeededStrength, f.myPlatoon.GetTotalStrength());
  EXPECT_FLOAT_EQ(a.myMissionFitness, 1.0f);
  EXPECT_FLOAT_EQ(a.myMissionValue, 2.0f);
  // Needed strength: what is missing to 0.8 as probability, or nothing.
  EXPECT_FLOAT_EQ(a.myNeededStrength, F < 0.8f ? 0.8f - F : 0.0f);
  // A smaller normalisation: min(G / 2000, G / 150) with G = 100.
  f.myPlatoon.myDefendFitnessDistanceNormalisationValue = 100;
  EXPECT_FLOAT_EQ(f.myPlatoon.AnalyzeMission(AnalysisFixture::Location(SY_CAI_DEFEND)).myMissionFitness, 100 / 2000.0f);
}

TEST(SY_CAI_PlatoonAnalysis, AirEscortByArrivalOfTheEscortedAndFitnessRoot)
{
  AnalysisFixture f;
  f.myData.myParameters.myStrengthFactorCap = 2;
  f.myPlatoon.myAttackFitnessDistanceNormalisationValue = 500;
  // 1000 from the first perimeter point (700, 800); no landing zone, so the
  // engagement position is the platoon's centre.
  SY_CAI_GameUnit* u = f.Unit(1, 700, 1800);
  ASSERT_TRUE(f.myPlatoon.AddUnit(u));
  SY_CAI_Type* locTank = f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_TANK);
  const float A = SY_CAI_Platoon::GetStrength(*u);
  const double X = std::max(1.0 / (A + 1.0), 0.1);
  const double locFitness = std::sqrt(0.5);
  SY_CAI_MissionDataSet m = AnalysisFixture::Location(SY_CAI_AIR_ESCORT);
  struct Case
  {
    float myArrival;  // after now
    int myKind;
    bool myEscort;
    double myTime;
    double myQ;
  };
  const Case locCases[] = {
    {10, 2, true, 4, 1},       {100, 2, true, 1, 1},     {3000, 2, true, 0.01, 1},
    {10, 2, false, 4, 0.01},   {10, 1, true, 4, 0.01},
    // No arrival of the escorted platoon: the lowest time factor.
    {-100, 2, true, 0.01, 1},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myArrival << " kind " << c.myKind << " escort " << c.myEscort);
    locTank->myKindValue = c.myKind;
    locTank->myEscortFlag = c.myEscort;
    m.myActivePlatoonETA = 100 + c.myArrival;
    const SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(m);
    EXPECT_NEAR(a.myMissionFitness, locFitness, 1e-6);
    EXPECT_NEAR(a.myMissionValue, X * c.myTime * c.myQ * locFitness * 2, 1e-6);
    EXPECT_FLOAT_EQ(a.myStrength, A);
    EXPECT_FLOAT_EQ(a.myEngageSuccessProbability, 1.0f);
    EXPECT_FLOAT_EQ(a.myTroopRequest.myNumbersFactor, 3.0f);
    EXPECT_EQ(a.myTroopRequest.myWantsCaptureUnits, 0);
    // A neutral location with no enemy in reach is not contested.
    EXPECT_NEAR(a.myTroopRequest.myNeededMobillity, 4 / (2 * locFitness), 1e-5);
    EXPECT_NEAR(a.myETA, 100 + 1000 / 4.0f, 1e-3);
  }
  // Farther than 2000: the lowest time factor whatever the arrival.
  u->SetPosition(KC_Vector3f(700, 0, 2900));
  m.myActivePlatoonETA = 110;
  locTank->myKindValue = 2;
  EXPECT_NEAR(f.myPlatoon.AnalyzeMission(m).myMissionValue, X * 0.01 * std::sqrt(500.0 / 2100.0) * 2, 1e-6);
}

TEST(SY_CAI_PlatoonAnalysis, AntiAirWantsFightersAndWeighsTheAirPower)
{
  AnalysisFixture f;
  f.myData.myParameters.myStrengthFactorCap = 2;
  f.myZone.myPosition = KC_Vector3f(750, 0, 800);
  SY_CAI_Type* locTank = f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_TANK);
  SY_CAI_Type* locRifles = f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES);
  // 4500 from the location: fitness sqrt(3000 / 4500).
  SY_CAI_GameUnit* u = f.Unit(1, 750, 5300);
  ASSERT_TRUE(f.myPlatoon.AddUnit(u));
  const SY_CAI_MissionDataSet m = AnalysisFixture::Location(SY_CAI_ANTI_AIR);
  const double locFitness = std::sqrt(3000.0 / 4500.0);

  // An armour AI whose tanks cannot hit aircraft is unfit.
  SY_CAI_MissionAnalysis a = f.myPlatoon.AnalyzeMission(m);
  EXPECT_FLOAT_EQ(a.myMissionValue, -1.5f);
  EXPECT_NEAR(a.myMissionFitness, locFitness, 1e-6);
  EXPECT_EQ(a.myTroopRequest.myWantsFirstWeaponUnits, 1);
  EXPECT_FLOAT_EQ(a.myTroopRequest.myNumbersFactor, 8.0f);
  EXPECT_NEAR(a.myETA, 100 + 4500 / 4.0f, 1e-3);

  // Once they can: no aircraft near counts 0.1, so sqrt(0.1).
  locTank->myCanTargetFlags[0] = true;
  a = f.myPlatoon.AnalyzeMission(m);
  EXPECT_NEAR(a.myMissionValue, 2 * locFitness * std::sqrt(0.1), 1e-6);

  // Flying rifles within 150 of the location's centre (750, 800) count; the
  // square root is capped at 2.
  locRifles->myTargettingTypeAsTarget = 0;
  SY_CAI_GameUnit* e = f.Add(30, SY_CAI_UnitFixture::TYPE_RIFLES, 3, 2, 30);
  e->SetPosition(KC_Vector3f(760, 0, 900));
  f.myData.RegisterUnit(e, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  const double locAir = std::max(SY_CAI_Platoon::GetStrength(*e), 0.1f);
  a = f.myPlatoon.AnalyzeMission(m);
  EXPECT_NEAR(a.myMissionValue, 2 * locFitness * std::max(std::min(2.0, std::sqrt(locAir)), 0.1), 1e-5);
  EXPECT_FLOAT_EQ(a.myBaseNeededStrength, a.myEnemyStrength);
  EXPECT_GT(locAir, 0.1);

  // An air AI wants fighters of kind 2 with the anti-air flag.
  f.myData.myAIRoleType = 3;
  EXPECT_FLOAT_EQ(f.myPlatoon.AnalyzeMission(m).myMissionValue, -1.5f);
  locTank->myKindValue = 2;
  locTank->myAntiAirFlag = true;
  EXPECT_GT(f.myPlatoon.AnalyzeMission(m).myMissionValue, 0.0f);

  // A support AI's empty platoon is fit unless it is the first platoon.
  f.myData.myAIRoleType = 2;
  SY_CAI_Platoon* first = new SY_CAI_Platoon(&f.myData);
  SY_CAI_Platoon* second = new SY_CAI_Platoon(&f.myData);
  for (SY_CAI_Platoon* p : {first, second})
  {
    p->myAttackFitnessDistanceNormalisationValue = 3000;
    f.myData.AddPlatoon(p);
  }
  EXPECT_FLOAT_EQ(first->AnalyzeMission(m).myMissionValue, -1.5f);
  // No commanded unit: D = 2000, fitness 1.
  EXPECT_NEAR(second->AnalyzeMission(m).myMissionValue, 2 * std::max(std::min(2.0, std::sqrt(locAir)), 0.1), 1e-5);
}
