// The world picture's per-tick refresh: avoid areas expire after their
// time, the influence cycle's slow pass comes half-way and on the first
// update, a shell's landing place becomes a timed avoid area, reports become
// assumed enemies, enemies cluster into groups of one team, the friendly
// distance map, shared perimeter-point distances and the free agents.
#include "sy_cai_commanderai_data.h"

#include "ki_time.h"
#include "sy_cai_analyser.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_enemyrecords.h"
#include "kc_stringutils.h"
#include "sy_cai_platoon.h"
#include "sy_cai_supportweapon.h"
#include "syco_supportthing.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(SY_CAI_DataUpdate, AvoidAreasLiveUntilTheirTimeHasPassed)
{
  SY_CAI_UnitFixture f;
  KI_Time::ourCurrentTime = 50.0f;
  // Expiry before, at and after now; category 0 is not given timed areas.
  for (float e : {49.5f, 50.0f, 50.5f})
    f.myData.AddTimedArea(KC_Vector2f(e, 1), 10, e);
  f.myData.Update();
  for (int c : {1, 2})
  {
    SCOPED_TRACE(c);
    const SY_CAI_CommanderAI_Data::AvoidAreas& a = f.myData.myAvoidAreas[c];
    ASSERT_EQ(a.myExpiryTimes.Count(), 2);
    // The last entry moved into the hole of the first.
    EXPECT_EQ(a.myExpiryTimes[0], 50.5f);
    EXPECT_EQ(a.myPositions[0].x, 50.5f);
    EXPECT_EQ(a.myExpiryTimes[1], 50.0f);
    EXPECT_EQ(a.myRadii.Count(), 2);
  }
  EXPECT_EQ(f.myData.myAvoidAreas[0].myExpiryTimes.Count(), 0);
  KI_Time::ourCurrentTime = 50.25f;
  f.myData.Update();
  EXPECT_EQ(f.myData.myAvoidAreas[1].myExpiryTimes.Count(), 1);
  EXPECT_FALSE(f.myData.myFirstUpdate);
}

// The avoid areas left after expiry are handed to the attack-position
// database each update, category by category, with their expiry times; the
// database's own earlier avoid zones go, its platoon circles stay.
TEST(SY_CAI_DataUpdate, RemainingAvoidAreasReachTheAttackPositionDatabase)
{
  SY_CAI_UnitFixture f;
  SY_CAI_AttackPositionRelationDBInterface db(SY_CAI_FineGridView(), nullptr, nullptr);
  f.myData.myAttackPositionDB = &db;
  db.AddSecondKindZone(5, 99.0f, KC_Vector2f(900, 900), 1);
  db.AddFirstKindZone(5, KC_Vector2f(700, 700), 1);
  KI_Time::ourCurrentTime = 50.0f;
  f.myData.myAvoidAreas[0].myPositions.Add(KC_Vector2f(300, 300));
  f.myData.myAvoidAreas[0].myRadii.Add(20.0f);
  f.myData.myAvoidAreas[0].myExpiryTimes.Add(60.0f);
  f.myData.AddTimedArea(KC_Vector2f(100, 100), 10, 49.0f);  // expired
  f.myData.AddTimedArea(KC_Vector2f(200, 200), 10, 50.0f);  // lives this update
  f.myData.Update();
  EXPECT_EQ(db.GetSecondKindZoneCount(0), 1);
  EXPECT_EQ(db.GetSecondKindExtra(0, 0), 60.0f);
  for (int c : {1, 2})
  {
    SCOPED_TRACE(c);
    ASSERT_EQ(db.GetSecondKindZoneCount(c), 1);
    EXPECT_EQ(db.GetSecondKindExtra(c, 0), 50.0f);
    EXPECT_TRUE(db.IsInAnyZone(KC_Vector2f(205, 205), c));  // 7.07 of 10
    EXPECT_FALSE(db.IsInAnyZone(KC_Vector2f(100, 100), c));
  }
  EXPECT_FALSE(db.IsInAnyZone(KC_Vector2f(900, 900), 1));
  EXPECT_TRUE(db.IsInFirstKindZone(1, KC_Vector2f(700, 700)));
  // The tactical aid's test of the ground units' avoid areas.
  EXPECT_TRUE(db.IsInSecondKindZoneOfSide1(KC_Vector2f(200, 209)));
  EXPECT_FALSE(db.IsInSecondKindZoneOfSide1(KC_Vector2f(300, 300)));
  KI_Time::ourCurrentTime = 50.5f;
  f.myData.Update();
  EXPECT_EQ(db.GetSecondKindZoneCount(1), 0);
  EXPECT_EQ(db.GetSecondKindZoneCount(2), 0);
  EXPECT_EQ(db.GetSecondKindZoneCount(0), 1);
  EXPECT_FALSE(db.IsInSecondKindZoneOfSide1(KC_Vector2f(200, 200)));
  f.myData.myAttackPositionDB = nullptr;
}

TEST(SY_CAI_DataUpdate, SlowPassHalfWayThroughTheCycleAndFirst)
{
  SY_CAI_UnitFixture f;
  f.myData.myInfluenceUpdateStep = 10;
  f.myData.myInfluenceUpdateCounter = 10000;
  f.myData.myFirstUpdate = true;
  std::vector<int> locDue;
  for (int tick = 1; tick <= 30; ++tick)
  {
    if (f.myData.AdvanceInfluenceCounter())
      locDue.push_back(tick);
    if (tick == 1)
    {
      EXPECT_EQ(f.myData.myInfluenceUpdateCounter, 0u);
    }
    f.myData.myFirstUpdate = false;
  }
  // First, then at counter 5: every 11 ticks.
  EXPECT_EQ(locDue, (std::vector<int>{1, 6, 17, 28}));
}

TEST(SY_CAI_DataUpdate, ShellLandingPlacesBecomeTimedAvoidAreas)
{
  SY_CAI_UnitFixture f;
  KI_Time::ourCurrentTime = 100.0f;
  // Straight up over flat ground (no map): at the start, for vy x 2 / 9.82.
  f.myData.AddProjectileAvoidArea(KC_Vector3f(0, 20, 0), KC_Vector3f(10, 3, 20));
  const SY_CAI_CommanderAI_Data::AvoidAreas& a = f.myData.myAvoidAreas[1];
  ASSERT_EQ(a.myExpiryTimes.Count(), 1);
  EXPECT_EQ(a.myPositions[0], KC_Vector2f(10, 20));
  EXPECT_FLOAT_EQ(a.myRadii[0], 10.0f);
  EXPECT_NEAR(a.myExpiryTimes[0], 100 + 20 * 0.203666f, 1e-3);
  // Aimed 30, 40 across: 50 a second for 4.0733 s (values from Python).
  f.myData.AddProjectileAvoidArea(KC_Vector3f(30, 20, 40), KC_Vector3f(10, 3, 20));
  ASSERT_EQ(a.myExpiryTimes.Count(), 2);
  EXPECT_NEAR(a.myPositions[1].x, 132.19959f, 1e-3);
  EXPECT_NEAR(a.myPositions[1].y, 182.93279f, 1e-3);
  EXPECT_NEAR(a.myExpiryTimes[1], 104.07332f, 1e-3);
  EXPECT_EQ(f.myData.myAvoidAreas[2].myExpiryTimes.Count(), 2);
  // A single-player game marks nothing.
  f.myData.myIsSinglePlayerGame = true;
  f.myData.AddProjectileAvoidArea(KC_Vector3f(0, 20, 0), KC_Vector3f(10, 3, 20));
  EXPECT_EQ(a.myExpiryTimes.Count(), 2);
}

namespace
{
  // The fixture's table with the data looking units up through its wrapper;
  // units placed and registered by standing.
  struct DataUpdateFixture : SY_CAI_UnitFixture
  {
    DataUpdateFixture()
    {
      myData.myGameWrapper = &myWrapper;
      myData.myEnemyGroupDistance = 50;
      myData.myAssumedEnemyRememberTime = 30;
      KI_Time::ourCurrentTime = 100.0f;
      myWorld.myTime = 100.0f;
    }
    ~DataUpdateFixture()
    {
      myData.ClearUnitLists();
      myData.myEnemyHistory.RemoveAll();
      myData.myOwnVictoryLocations.RemoveAll();
      myData.myEnemyVictoryLocations.RemoveAll();
      myData.myNeutralVictoryLocations.RemoveAll();
      myData.myOwnLandingZones.RemoveAll();
      myData.myVictoryLocationMiniZones.RemoveAll();
    }
    SY_CAI_GameUnit* Unit(int anId, int aType, int aTeam, float anX, float aZ)
    {
      SY_CAI_GameUnit* u = Add(anId, aType, aTeam == 1 ? 1 : 3, aTeam, anId);
      EXPECT_NE(u, nullptr);
      if (u)
        u->SetPosition(KC_Vector3f(anX, 0, aZ));
      return u;
    }
    SY_CAI_GameUnit* Enemy(int anId, float anX, float aZ, int aTeam = 2, float aSeen = 100.0f)
    {
      SY_CAI_GameUnit* u = Unit(anId, TYPE_TANK, aTeam, anX, aZ);
      u->MarkSeen(aSeen);
      myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      return u;
    }
    std::vector<int> GroupIds(int aGroup) const
    {
      std::vector<int> v;
      for (const SY_CAI_GameUnit* u : myData.myEnemyGroups[aGroup]->myGroupMembers)
        v.push_back(u->GetId());
      return v;
    }
  };
}

TEST(SY_CAI_DataUpdate, ReportsBecomeOneAssumedEnemyPerEnemyUnit)
{
  DataUpdateFixture f;
  SY_CAI_GameUnit* e = f.Unit(20, SY_CAI_UnitFixture::TYPE_TANK, 2, 300, 300);
  f.Unit(21, SY_CAI_UnitFixture::TYPE_TANK, 1, 310, 300);
  // Reports come about a visible enemy, twice; about an own unit; about an
  // id the table does not hold.
  f.myData.RegisterUnit(e, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  f.myData.AddEnemyReport(KC_Vector3f(305, 0, 290), 4, 20);
  f.myData.AddEnemyReport(KC_Vector3f(1, 0, 1), 5, 20);
  f.myData.AddEnemyReport(KC_Vector3f(2, 0, 2), 5, 21);  // own team
  f.myData.AddEnemyReport(KC_Vector3f(3, 0, 3), 5, 99);  // no such unit
  f.myData.Update();
  ASSERT_EQ(f.myData.myAssumedEnemies.Count(), 1);
  const SY_CAI_AssumedEnemy* a = f.myData.myAssumedEnemies[0];
  EXPECT_EQ(a->myUnitId, 20);
  EXPECT_EQ(a->myAgent, e);
  // The first report stands: its position and the time it came in.
  EXPECT_EQ(a->myPosition, KC_Vector3f(305, 0, 290));
  EXPECT_EQ(a->myCreationTime, 100.0f);
  EXPECT_FLOAT_EQ(a->myRange, 220.0f);
  EXPECT_EQ(f.myData.myEnemyReports.Count(), 0);

  // A visible unit's assumption lasts the remember time (30 s), not longer.
  KI_Time::ourCurrentTime = 130.0f;
  f.myData.Update();
  EXPECT_EQ(f.myData.myAssumedEnemies.Count(), 1);
  KI_Time::ourCurrentTime = 130.5f;
  f.myData.Update();
  EXPECT_EQ(f.myData.myAssumedEnemies.Count(), 0);

  // One the history remembers is dropped at once.
  f.myData.AddEnemyReport(KC_Vector3f(305, 0, 290), 4, 20);
  f.myData.ClearUnitLists();
  f.myData.myEnemyHistory.Add(e);
  f.myData.Update();
  EXPECT_EQ(f.myData.myAssumedEnemies.Count(), 0);
}

TEST(SY_CAI_DataUpdate, EnemyGroupsTakeRecentEnemiesOfOneTeamWithinReach)
{
  DataUpdateFixture f;
  // A chain: 2 joins 1 (40 apart, within 50 + 8); 3, 90 from 1, is within
  // 50 + the grown radius (31.9) of the centre (116.25, 102.5) only once 2,
  // 6 and 8 have joined; 4 is too far.
  f.Enemy(1, 100, 100);
  f.Enemy(2, 140, 100);
  f.Enemy(3, 190, 100);
  f.Enemy(4, 600, 100);
  // Another team's tank on top of the first never joins it.
  f.Enemy(5, 101, 100, 3);
  // Remembered enemies: seen 19.9 s ago joins, 20 s ago does not.
  SY_CAI_GameUnit* h1 = f.Unit(6, SY_CAI_UnitFixture::TYPE_TANK, 2, 120, 110);
  h1->MarkSeen(80.1f);
  SY_CAI_GameUnit* h2 = f.Unit(7, SY_CAI_UnitFixture::TYPE_TANK, 2, 125, 110);
  h2->MarkSeen(80.0f);
  f.myData.myEnemyHistory.Add(h1);
  f.myData.myEnemyHistory.Add(h2);
  // A truck is no threat and heals nobody.
  f.Enemy(8, 105, 100);
  SY_CAI_GameUnit* locTruck = f.Unit(9, SY_CAI_UnitFixture::TYPE_TRUCK, 2, 102, 100);
  locTruck->MarkSeen(100);
  f.myData.RegisterUnit(locTruck, SY_CAI_CommanderAI_Data::STANDING_ENEMY);

  f.myData.RebuildEnemyGroups(100.0f);
  std::vector<std::vector<int>> locGroups;
  for (int g = 0; g < f.myData.myEnemyGroups.Count(); ++g)
  {
    std::vector<int> ids = f.GroupIds(g);
    std::sort(ids.begin(), ids.end());
    locGroups.push_back(ids);
  }
  std::sort(locGroups.begin(), locGroups.end());
  EXPECT_EQ(locGroups, (std::vector<std::vector<int>>{{1, 2, 3, 6, 8}, {4}, {5}}));
  for (const SY_CAI_EnemyGroup* g : f.myData.myEnemyGroups)
  {
    EXPECT_TRUE(g->myCacheValid);
    for (const SY_CAI_GameUnit* u : g->myGroupMembers)
      EXPECT_EQ(u->GetTeam(), g->myGroupMembers[0]->GetTeam());
  }
  f.myData.myEnemyHistory.RemoveAll();
}

TEST(SY_CAI_DataUpdate, VictoryLocationAverageWaitsForZones)
{
  DataUpdateFixture f;
  f.myData.Update();
  EXPECT_EQ(f.myData.myAverageVLAPsPerSecond, 0.0f);
  SY_CAI_Zone a, b, c;
  a.myAPsPerSecond = 1;
  b.myAPsPerSecond = 2;
  c.myAPsPerSecond = 6;
  f.myData.myOwnVictoryLocations.Add(&a);
  f.myData.myEnemyVictoryLocations.Add(&b);
  f.myData.myNeutralLandingZones.Add(&c);
  f.myData.Update();
  EXPECT_FLOAT_EQ(f.myData.myAverageVLAPsPerSecond, 1.5f);
  EXPECT_FLOAT_EQ(f.myData.myAverageLZAPsPerSecond, 6.0f);
  // Computed once.
  a.myAPsPerSecond = 100;
  f.myData.Update();
  EXPECT_FLOAT_EQ(f.myData.myAverageVLAPsPerSecond, 1.5f);
  f.myData.myNeutralLandingZones.RemoveAll();
}

TEST(SY_CAI_DataUpdate, FriendlyDistanceMapCountsStepsWithUnreachableBorder)
{
  DataUpdateFixture f;
  // Four tiles of 100 a side; one own unit on tile (row 1, column 1).
  f.myData.myInfluenceMapResolution = 4;
  f.myData.myInfluenceCellSize[0] = f.myData.myInfluenceCellSize[1] = 100;
  delete[] f.myData.myFriendlyDistanceMap;
  f.myData.myFriendlyDistanceMap = new uint16_t[16];
  SY_CAI_GameUnit* u = f.Unit(1, SY_CAI_UnitFixture::TYPE_TANK, 1, 150, 120);
  f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
  // A unit off the grid marks nothing.
  SY_CAI_GameUnit* off = f.Unit(2, SY_CAI_UnitFixture::TYPE_TANK, 1, -5, 450);
  f.myData.RegisterUnit(off, SY_CAI_CommanderAI_Data::STANDING_OWN);
  f.myData.RebuildFriendlyDistanceMap();
  // The forward and backward sweeps worked by hand from the rule: the last
  // row and column stay 65535, row 0 and column 0 get values from the
  // backward sweep only.
  const uint16_t X = 65535;
  const std::vector<uint16_t> locExpected = {2, 1, 2, X, 1, 0, 1, X, 2, 1, 2, X, X, X, X, X};
  EXPECT_EQ(std::vector<uint16_t>(f.myData.myFriendlyDistanceMap, f.myData.myFriendlyDistanceMap + 16), locExpected);
  EXPECT_EQ(f.myData.GetTileValue(250, 250), 2);

  // An own zone of radius 100 at (250, 250), on tile (2, 2): r = 1, offsets
  // -1 and 0 reach tiles (1..2, 1..2); their centres lie 0, 100, 100 and
  // 141.4 away, so (2, 2), (1, 2) and (2, 1) are marked.
  f.myData.ClearUnitLists();
  SY_CAI_Zone z;
  z.myPosition = KC_Vector3f(250, 0, 250);
  z.myRadius = 100;
  f.myData.myOwnVictoryLocations.Add(&z);
  f.myData.RebuildFriendlyDistanceMap();
  const std::vector<uint16_t> locZone = {3, 2, 1, X, 2, 1, 0, X, 1, 0, 0, X, X, X, X, X};
  EXPECT_EQ(std::vector<uint16_t>(f.myData.myFriendlyDistanceMap, f.myData.myFriendlyDistanceMap + 16), locZone);
}

TEST(SY_CAI_DataUpdate, NearbyUnitsOfOneClassSharePerimeterPointDistances)
{
  DataUpdateFixture f;
  SY_CAI_Zone z;
  ASSERT_TRUE(z.AddMiniZone(KC_Vector3f(400, 0, 100), 1, 10));
  ASSERT_TRUE(z.AddMiniZone(KC_Vector3f(100, 0, 500), 2, 10));
  f.myData.myNeutralVictoryLocations.Add(&z);
  f.myData.CollectVictoryLocationMiniZones();
  SY_CAI_Platoon* p = new SY_CAI_Platoon(&f.myData);
  SY_CAI_Platoon* q = new SY_CAI_Platoon(&f.myData);
  f.myData.AddPlatoon(p);
  f.myData.AddPlatoon(q);
  // 1 computes; 2 (59 away, same class, other platoon) shares it; 3 is 60
  // away and computes; 4 stands on 1 but has another path class.
  SY_CAI_GameUnit* u[5] = {};
  const float xs[] = {0, 100, 159, 160, 100};
  for (int i = 1; i <= 4; ++i)
  {
    u[i] = f.Unit(i, SY_CAI_UnitFixture::TYPE_TANK, 1, xs[i], 100);
    u[i]->SetPathClass(i == 4 ? 1 : 0);
    ASSERT_TRUE((i == 2 ? q : p)->AddUnit(u[i]));
  }
  f.myData.ComputePerimeterPointDistances();
  EXPECT_EQ(u[2]->GetDistances(), u[1]->GetDistances());
  EXPECT_NE(u[3]->GetDistances(), u[1]->GetDistances());
  EXPECT_NE(u[4]->GetDistances(), u[1]->GetDistances());
  ASSERT_NE(u[3]->GetDistances(), nullptr);
  // Straight distances: from (100, 100) 300 and 400; from (160, 100) 240
  // and sqrt(60^2 + 400^2).
  ASSERT_EQ(u[1]->GetDistances()->Count(), 2);
  EXPECT_FLOAT_EQ((*u[1]->GetDistances())[0], 300.0f);
  EXPECT_FLOAT_EQ((*u[1]->GetDistances())[1], 400.0f);
  EXPECT_FLOAT_EQ((*u[3]->GetDistances())[0], 240.0f);
  EXPECT_NEAR((*u[3]->GetDistances())[1], 404.4750f, 1e-3);

  // Unit 1 is destroyed: unit 2 keeps a copy of the distances it read
  // (reading the departed unit's table would read freed memory).
  const CAI_GrowingArray<float>* locShared = u[1]->GetDistances();
  ASSERT_TRUE(f.myTable->AgentDestroyed(1));
  ASSERT_NE(u[2]->GetDistances(), nullptr);
  EXPECT_NE(u[2]->GetDistances(), locShared);
  ASSERT_EQ(u[2]->GetDistances()->Count(), 2);
  EXPECT_FLOAT_EQ((*u[2]->GetDistances())[0], 300.0f);
  EXPECT_FLOAT_EQ((*u[2]->GetDistances())[1], 400.0f);
  f.myData.myNeutralVictoryLocations.RemoveAll();
}

TEST(SY_CAI_DataUpdate, FreeAgentsAreOwnUnitsOutsideThePlatoons)
{
  DataUpdateFixture f;
  SY_CAI_Platoon* p = new SY_CAI_Platoon(&f.myData);
  f.myData.AddPlatoon(p);
  SY_CAI_GameUnit* held = f.Unit(1, SY_CAI_UnitFixture::TYPE_TANK, 1, 100, 100);
  SY_CAI_GameUnit* free = f.Unit(2, SY_CAI_UnitFixture::TYPE_TANK, 1, 100, 100);
  SY_CAI_GameUnit* reserved = f.Unit(3, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 100, 100);
  SY_CAI_GameUnit* unownable = f.Unit(4, SY_CAI_UnitFixture::TYPE_TRUCK, 1, 100, 100);
  f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_TRUCK)->myUnownableFlag = true;
  reserved->Reserve(5);
  for (SY_CAI_GameUnit* u : {held, free, reserved, unownable})
    f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
  ASSERT_TRUE(p->AddUnit(held));
  f.myData.myFreeAgents.Add(held);
  f.myData.Update();
  ASSERT_EQ(f.myData.myFreeAgents.Count(), 1);
  EXPECT_EQ(f.myData.myFreeAgents[0], free);
  ASSERT_EQ(f.myData.myReservedFreeAgents.Count(), 1);
  EXPECT_EQ(f.myData.myReservedFreeAgents[0], reserved);
  EXPECT_EQ(f.myData.myReadySpawners.Count(), 0);
}

TEST(SY_CAI_DataUpdate, EveryAnalyserRunsOncePerUpdateInOrder)
{
  struct Counting : SY_CAI_Analyser
  {
    Counting(std::vector<int>& someCalls, int anId) : myCalls(someCalls), myId(anId) {}
    void Analyse() override { myCalls.push_back(myId); }
    std::vector<int>& myCalls;
    int myId;
  };
  DataUpdateFixture f;
  std::vector<int> locCalls;
  f.myData.myAnalysers.Add(new Counting(locCalls, 1));
  f.myData.myAnalysers.Add(new Counting(locCalls, 2));
  f.myData.Update();
  f.myData.Update();
  EXPECT_EQ(locCalls, (std::vector<int>{1, 2, 1, 2}));
}

TEST(SY_CAI_DataUpdate, BridgeRepairWantedOnlyForLongDetours)
{
  DataUpdateFixture f;
  CAI_GrowingArray<SY_AIPlayerContainer::DetourRecord> locDetours(4, 4);
  CAI_GrowingArray<SY_AIPlayerContainer::Bridge> locBridges(4, 4);
  SY_AIPlayerContainer::DetourRecord d = {};
  d.myAverageIncrease[0] = 100000.0f;  // not more than 100000
  d.myAverageIncrease[1] = 200000.0f;
  locDetours.Add(d);
  locBridges.Add(SY_AIPlayerContainer::Bridge{5, 1, false});
  struct Case
  {
    int myTeamIndex;
    bool myRepairable;
    float myHonors;
    bool myBefore;
    bool myAfter;
  };
  const Case locCases[] = {
    {0, true, 0, true, true},     // no long detour: unchanged
    {0, true, 0, false, false},
    {1, false, 20, false, true},  // nothing repairable: wanted
    {1, true, 11.5f, false, true},
    {1, true, 12, true, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myTeamIndex << " " << c.myRepairable << " " << c.myHonors);
    locBridges[0].myFlag = c.myRepairable;
    f.myData.myHonors = c.myHonors;
    f.myData.myBridgeRepairWanted = c.myBefore;
    f.myData.UpdateBridgeRepairWanted(locDetours, locBridges, c.myTeamIndex);
    EXPECT_EQ(f.myData.myBridgeRepairWanted, c.myAfter);
  }
}

TEST(SY_CAI_DataUpdate, ReadySpawnersAreTheReadyWeaponsThatBringUnits)
{
  DataUpdateFixture f;
  f.myData.myTypeContainer = &f.myTypes;
  const char* const locNames[] = {"barrage", "drop", "late drop", "second drop"};
  std::vector<std::unique_ptr<SYCO_SupportThing>> locThings;
  for (const char* n : locNames)
  {
    locThings.emplace_back(new SYCO_SupportThing(KC_Adler32Hash(n)));
    ASSERT_TRUE(f.myData.AddSupportWeapon(n, *locThings.back()));
  }
  const CAI_GrowingArray<SY_CAI_SupportWeapon*>& w = f.myData.GetSupportWeapons();
  // Ready without units; ready with units; units, not ready; ready with units.
  const bool locReady[] = {true, true, false, true};
  const char* const locTypes[] = {"", "tank", "tank", "rifles"};
  for (int i = 0; i < 4; ++i)
  {
    w[i]->myIsReady = locReady[i];
    w[i]->mySpawnedUnitType = locTypes[i];
  }
  f.myData.CollectReadySpawners();
  ASSERT_EQ(f.myData.myReadySpawners.Count(), 2);
  EXPECT_EQ(f.myData.myReadySpawners[0], 1);
  EXPECT_EQ(f.myData.myReadySpawners[1], 3);
  // The update collects them for the managers and empties the list again.
  f.myData.Update();
  EXPECT_EQ(f.myData.myReadySpawners.Count(), 0);
}
