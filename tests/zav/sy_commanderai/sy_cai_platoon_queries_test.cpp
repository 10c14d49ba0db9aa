// The platoon's questions about its units: which unit goes to which
// position (against a Python model of the share rule on 200 random cases,
// and the lists the old fixed tables could not take), the nearest commanded
// unit and its boundaries, and the travel estimates to a victory location.
#include "sy_cai_platoon.h"

#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  struct QueryFixture : SY_CAI_UnitFixture
  {
    QueryFixture() : myArena(&myData), myPlatoon(nullptr, &myWrapper)
    {
      for (int t = 0; t < 3; ++t)
        myTypes.GetType(t)->mySpeed = 4;
      myTypes.GetType(TYPE_RIFLES)->myCategory = 0;
      myTypes.GetType(TYPE_TANK)->myCategory = 1;
      myTypes.GetType(TYPE_TRUCK)->myCategory = 2;
      myPlatoon.myCommanderAiData = &myData;
      myPlatoon.SetGame(&myArena);
    }
    // A unit of its own squad (unless given), not in the platoon.
    SY_CAI_GameUnit* Unit(int anId, float anX, float aZ, int aSquad = -1, float aY = 0)
    {
      SY_CAI_GameUnit* u = Add(anId, TYPE_TANK, 1, 1, aSquad < 0 ? anId : aSquad);
      u->SetPosition(KC_Vector3f(anX, aY, aZ));
      myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      return u;
    }

    SY_CAI_PlatoonArena myArena;
    SY_CAI_Platoon myPlatoon;
  };

  std::string ModelScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/quota_model.py";
  }

  std::vector<int> Counts(const CAI_GrowingArray<int>& someIndices, int aPositions)
  {
    std::vector<int> c((size_t)aPositions, 0);
    for (int i : someIndices)
      ++c[(size_t)i];
    return c;
  }
}

TEST(SY_CAI_PlatoonQueries, PositionsAreSharedOutByTheQuota)
{
  QueryFixture f;
  SY_CAI_Platoon::UnitList locUnits(8, 8);
  CAI_GrowingArray<KC_Vector3f> locPositions(8, 8);
  CAI_GrowingArray<int> locIndices(8, 8);

  // One unit takes the nearest position, however far: 9000 away.
  locUnits.Add(f.Unit(1, 100, 100));
  locPositions.Add(KC_Vector3f(9500, 0, 9100));
  locPositions.Add(KC_Vector3f(9100, 0, 9100));
  ASSERT_TRUE(f.myPlatoon.AssignUnitPositionsToIndices(locPositions, locUnits, locIndices));
  ASSERT_EQ(locIndices.Count(), 1);
  EXPECT_EQ(locIndices[0], 1);

  // Three units bunched up before five positions end on three of them.
  locUnits.RemoveAll();
  locPositions.RemoveAll();
  locIndices.RemoveAll();
  for (int i = 0; i < 3; ++i)
    locUnits.Add(f.Unit(10 + i, 100 + i, 100));
  for (int p = 0; p < 5; ++p)
    locPositions.Add(KC_Vector3f(100 + 50.0f * p, 0, 200));
  ASSERT_TRUE(f.myPlatoon.AssignUnitPositionsToIndices(locPositions, locUnits, locIndices));
  std::vector<int> c = Counts(locIndices, 5);
  EXPECT_EQ(c, (std::vector<int>{1, 1, 1, 0, 0}));

  // Five units on two positions: a share of two, so one holds three.
  locUnits.RemoveAll();
  locIndices.RemoveAll();
  for (int i = 0; i < 5; ++i)
    locUnits.Add(f.Unit(20 + i, 100 + i, 100));
  locPositions.RemoveAll();
  locPositions.Add(KC_Vector3f(100, 0, 110));
  locPositions.Add(KC_Vector3f(400, 0, 110));
  ASSERT_TRUE(f.myPlatoon.AssignUnitPositionsToIndices(locPositions, locUnits, locIndices));
  EXPECT_EQ(Counts(locIndices, 2), (std::vector<int>{3, 2}));

  // The positions form: the positions themselves, in unit order.
  CAI_GrowingArray<KC_Vector3f> locAssigned(8, 8);
  ASSERT_TRUE(f.myPlatoon.MatchPositionsToUnits(locPositions, locUnits, locAssigned));
  ASSERT_EQ(locAssigned.Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(locAssigned[i], locPositions[locIndices[i]]);

  // No positions: false, nothing appended.
  locPositions.RemoveAll();
  locAssigned.RemoveAll();
  EXPECT_FALSE(f.myPlatoon.MatchPositionsToUnits(locPositions, locUnits, locAssigned));
  EXPECT_EQ(locAssigned.Count(), 0);

  // More than 30 units and positions: every unit gets one of its own.
  locUnits.RemoveAll();
  locIndices.RemoveAll();
  for (int i = 0; i < 40; ++i)
  {
    locUnits.Add(f.Unit(100 + i, 500, 500));
    locPositions.Add(KC_Vector3f(300 + 10.0f * i, 0, 700));
  }
  locPositions.Add(KC_Vector3f(900, 0, 900));
  ASSERT_TRUE(f.myPlatoon.AssignUnitPositionsToIndices(locPositions, locUnits, locIndices));
  c = Counts(locIndices, 41);
  for (int p = 0; p < 41; ++p)
    EXPECT_LE(c[(size_t)p], 1) << p;
}

TEST(SY_CAI_PlatoonQueries, TheShareRuleAgreesWithTheModelOn200Cases)
{
  QueryFixture f;
  std::mt19937 r(82);
  struct Case
  {
    std::vector<KC_Vector3f> myPositions;
    std::vector<KC_Vector3f> myUnits;
    std::vector<float> mySpeeds;
  };
  std::vector<Case> locCases(200);
  ZavTempDir locDir;
  {
    std::ofstream o(locDir.Path() + "/cases.txt");
    for (Case& k : locCases)
    {
      const int m = 1 + (int)(r() % 8);
      const int n = 1 + (int)(r() % 20);
      o << m << " " << n << "\n";
      for (int p = 0; p < m; ++p)
      {
        k.myPositions.push_back(KC_Vector3f((float)(r() % 1000), (float)(r() % 20), (float)(r() % 1000)));
        o << k.myPositions.back().x << " " << k.myPositions.back().y << " " << k.myPositions.back().z << "\n";
      }
      for (int i = 0; i < n; ++i)
      {
        // Speeds are powers of two, so both sides divide exactly.
        k.myUnits.push_back(KC_Vector3f((float)(r() % 1000), (float)(r() % 20), (float)(r() % 1000)));
        k.mySpeeds.push_back((float)(1 << (r() % 4)));
        o << k.myUnits.back().x << " " << k.myUnits.back().y << " " << k.myUnits.back().z << " " << k.mySpeeds.back()
          << "\n";
      }
    }
  }
  const std::string locCommand = "/usr/bin/python3 '" + ModelScript() + "' '" + locDir.Path() + "/cases.txt' '" +
                                 locDir.Path() + "/out.txt'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream locExpected(locDir.Path() + "/out.txt");

  // Unit records reused across the cases: one per slot, its own type for
  // the speed.
  std::vector<SY_CAI_GameUnit*> locPool;
  std::map<float, int> locSpeedTypes;
  for (float v : {1.0f, 2.0f, 4.0f, 8.0f})
  {
    SY_CAI_Type* t = new SY_CAI_Type;
    t->myName = "runner";
    t->mySpeed = v;
    t->myMaxHealth = 100;
    locSpeedTypes[v] = f.myTypes.AddType(t)->myTypeId;
  }
  int locCase = 0;
  for (const Case& k : locCases)
  {
    SY_CAI_Platoon::UnitList locUnits(20, 8);
    CAI_GrowingArray<KC_Vector3f> locPositions(8, 8);
    for (const KC_Vector3f& p : k.myPositions)
      locPositions.Add(p);
    for (size_t i = 0; i < k.myUnits.size(); ++i)
    {
      const int locId = (int)(locCase * 20 + i) % 500;
      f.myTable->AgentRemove(locId);
      SY_CAI_GameUnit* u = f.Add(locId, locSpeedTypes[k.mySpeeds[i]], 1, 1, locId);
      ASSERT_NE(u, nullptr);
      u->SetPosition(k.myUnits[i]);
      locUnits.Add(u);
    }
    CAI_GrowingArray<int> locIndices(20, 8);
    ASSERT_TRUE(f.myPlatoon.AssignUnitPositionsToIndices(locPositions, locUnits, locIndices));
    std::string locLine;
    ASSERT_TRUE((bool)std::getline(locExpected, locLine));
    std::istringstream in(locLine);
    std::vector<int> locModel;
    for (int v; in >> v;)
      locModel.push_back(v);
    std::vector<int> locOurs(locIndices.begin(), locIndices.end());
    EXPECT_EQ(locOurs, locModel) << "case " << locCase;
    for (size_t i = 0; i < k.myUnits.size(); ++i)
      f.myTable->AgentRemove((int)(locCase * 20 + i) % 500);
    ++locCase;
  }
}

TEST(SY_CAI_PlatoonQueries, NearestCommandedUnitsStopAtTheirBounds)
{
  QueryFixture f;
  f.myPlatoon.AddUnit(f.Unit(1, 10100, 100));
  KC_Vector3f locPosition(-1, -1, -1);
  // Exactly 10000 away does not count; just inside does.
  EXPECT_EQ(f.myPlatoon.FindNearestCommandedUnit(KC_Vector3f(100, 0, 100), locPosition), -1);
  EXPECT_EQ(locPosition, KC_Vector3f(-1, -1, -1));
  EXPECT_EQ(f.myPlatoon.FindNearestCommandedUnit(KC_Vector3f(100.5f, 0, 100), locPosition), 1);
  EXPECT_EQ(locPosition, KC_Vector3f(10100, 0, 100));
  // Exactly 150 counts for the near test.
  CAI_GrowingArray<KC_Vector2f> locPoints(2, 2);
  locPoints.Add(KC_Vector2f(10100, 250));
  EXPECT_TRUE(f.myPlatoon.IsAnyCommandedUnitNear(locPoints));
  locPoints[0] = KC_Vector2f(10100, 250.5f);
  EXPECT_FALSE(f.myPlatoon.IsAnyCommandedUnitNear(locPoints));
  EXPECT_EQ(f.myPlatoon.FindNearestCommandedUnitIndex(10100, 4000), 0);
  EXPECT_EQ(f.myPlatoon.FindNearestCommandedUnitIndex(10100, 5200), -1);
}

TEST(SY_CAI_PlatoonQueries, TravelEstimatesToAZone)
{
  QueryFixture f;
  f.myArena.myTime = 50;
  SY_CAI_Zone locZone;
  ASSERT_TRUE(locZone.AddMiniZone(KC_Vector3f(800, 0, 800), 501, 20));
  ASSERT_TRUE(locZone.AddMiniZone(KC_Vector3f(900, 0, 800), 502, 20));
  for (SY_CAI_MiniZone* p : locZone.myMiniZones)
    f.myData.myVictoryLocationMiniZones.Add(p);

  // No commanded units: 2001 itself, distance 2002.
  float locDistance = 0;
  EXPECT_EQ(f.myPlatoon.GetTravelEstimateToZone(locZone, locDistance, SY_CAI_ATTACK), 2001.0f);
  EXPECT_EQ(locDistance, 2002.0f);

  SY_CAI_GameUnit* u = f.Unit(1, 100, 100);
  f.myPlatoon.AddUnit(u);
  CAI_GrowingArray<float> locTable(2, 2);
  locTable.Add(2000.0f);
  locTable.Add(2400.0f);
  u->SetDistances(&locTable);
  // 2000 is still an estimate: now + 2000 / speed 4.
  EXPECT_FLOAT_EQ(f.myPlatoon.GetTravelEstimateToZone(locZone, locDistance, SY_CAI_ATTACK), 50 + 500);
  EXPECT_EQ(locDistance, 2000.0f);
  locTable[0] = 2000.5f;
  EXPECT_FLOAT_EQ(f.myPlatoon.GetTravelEstimateToZone(locZone, locDistance, SY_CAI_ATTACK), 50 + 2000);
  EXPECT_EQ(locDistance, 2000.0f);
  // Capturing needs a unit per point: one unit for two points is no estimate.
  locTable[0] = 100;
  locTable[1] = 120;
  EXPECT_EQ(f.myPlatoon.GetPathDistanceToOccupyZone(locZone), 1e30f);
  EXPECT_FLOAT_EQ(f.myPlatoon.GetTravelEstimateToZone(locZone, locDistance, SY_CAI_CAPTURE), 50 + 2000);
  SY_CAI_GameUnit* v = f.Unit(2, 100, 100);
  f.myPlatoon.AddUnit(v);
  CAI_GrowingArray<float> locOther(2, 2);
  locOther.Add(300.0f);
  locOther.Add(200.0f);
  v->SetDistances(&locOther);
  // Point 0 takes unit 1 (100), point 1 the remaining unit 2 (200).
  EXPECT_EQ(f.myPlatoon.GetPathDistanceToOccupyZone(locZone), 200.0f);
  EXPECT_FLOAT_EQ(f.myPlatoon.GetTravelEstimateToZone(locZone, locDistance, SY_CAI_CAPTURE), 50 + 200 / 4.0f);
  EXPECT_EQ(f.myPlatoon.GetPathDistanceToZone(locZone), 100.0f);
  u->SetDistances(nullptr);
  v->SetDistances(nullptr);
  f.myData.myVictoryLocationMiniZones.RemoveAll();
}

TEST(SY_CAI_PlatoonQueries, PerimeterPointsAndUnitFiguresWithoutUnits)
{
  QueryFixture f;
  // Without units: the slowest speed is "none", no range, no strength, and
  // the main targetting type follows the AI's role.
  EXPECT_EQ(f.myPlatoon.GetSpeed(), 100000000.0f);
  EXPECT_EQ(f.myPlatoon.GetSmallestMaxRange(), 0.0f);
  EXPECT_EQ(f.myPlatoon.GetTotalStrength(), 0.0f);
  EXPECT_FALSE(f.myPlatoon.CanTarget(0));
  f.myData.myAIRoleType = 0;
  EXPECT_EQ(f.myPlatoon.GetMainTargettingType(), 1);
  f.myData.myAIRoleType = 3;
  EXPECT_EQ(f.myPlatoon.GetMainTargettingType(), 0);
  EXPECT_EQ(f.myPlatoon.GetMeanPosition(), KC_Vector3f(0, 0, 0));

  // Trucks have no shooter: the smallest range is 0.
  SY_CAI_GameUnit* t = f.Add(40, f.TYPE_TRUCK, 1, 1, 40);
  t->SetPosition(KC_Vector3f(300, 0, 300));
  f.myPlatoon.AddUnit(t);
  EXPECT_EQ(f.myPlatoon.GetSmallestMaxRange(), 0.0f);
  EXPECT_EQ(f.myPlatoon.GetLargestMaxRange(), 0.0f);
  f.myPlatoon.AddUnit(f.Unit(41, 500, 300));
  EXPECT_EQ(f.myPlatoon.GetLargestMaxRange(), 220.0f);
  EXPECT_EQ(f.myPlatoon.GetMeanPosition(), KC_Vector3f(400, 0, 300));

  // Three units, three perimeter points in a row: one point each.
  SY_CAI_Zone locZone;
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(locZone.AddMiniZone(KC_Vector3f(100 + 100.0f * k, 0, 800), 600 + k, 20));
  SY_CAI_Platoon::UnitList locUnits(3, 3);
  for (int i = 0; i < 3; ++i)
    locUnits.Add(f.Unit(50 + i, 110, 790 + i));
  CAI_GrowingArray<int> locIndices(3, 3);
  ASSERT_TRUE(f.myPlatoon.AssignUnitsToPerimeterPoints(locZone.myMiniZones, locUnits, locIndices));
  EXPECT_EQ(Counts(locIndices, 3), (std::vector<int>{1, 1, 1}));
  CAI_GrowingArray<SY_CAI_MiniZone*> locNone(1, 1);
  EXPECT_FALSE(f.myPlatoon.AssignUnitsToPerimeterPoints(locNone, locUnits, locIndices));
}

TEST(SY_CAI_PlatoonQueries, TheHealerRatingSumsTheHealersOnly)
{
  QueryFixture f;
  EXPECT_EQ(f.myPlatoon.GetTotalHealerRating(), 0);
  EXPECT_FALSE(f.myPlatoon.HasHealer());
  // Trucks heal at 12, tanks carry a rating without healing: it is not counted.
  f.myTypes.GetType(f.TYPE_TRUCK)->myCanHealFlag = true;
  f.myTypes.GetType(f.TYPE_TRUCK)->myHealerRating = 12;
  f.myTypes.GetType(f.TYPE_TANK)->myHealerRating = 40;
  for (int i = 0; i < 2; ++i)
  {
    SY_CAI_GameUnit* t = f.Add(60 + i, f.TYPE_TRUCK, 1, 1, 60 + i);
    t->SetPosition(KC_Vector3f(300, 0, 300 + 10.0f * i));
    f.myPlatoon.AddUnit(t);
  }
  f.myPlatoon.AddUnit(f.Unit(70, 320, 300));
  EXPECT_EQ(f.myPlatoon.GetTotalHealerRating(), 24);
}

TEST(SY_CAI_PlatoonQueries, TravelEstimatesToMissionUnits)
{
  QueryFixture f;
  f.myArena.myTime = 20;
  f.myPlatoon.AddUnit(f.Unit(1, 100, 100));
  f.myPlatoon.AddUnit(f.Unit(2, 700, 100));
  SY_CAI_MissionDataSet m;
  m.Clear();
  m.myTarget.myNrOfObjectIDs = 2;
  m.myTarget.myObjectIDs[0] = 300;  // unknown: skipped
  m.myTarget.myObjectIDs[1] = 301;
  float locDistance = 0;
  EXPECT_FLOAT_EQ(f.myPlatoon.GetTravelEstimateToMissionUnits(m, locDistance), 20 + 2000);
  EXPECT_EQ(locDistance, 1500.0f);
  SY_CAI_GameUnit* e = f.Add(301, f.TYPE_TANK, 3, 2, 301);
  e->SetPosition(KC_Vector3f(700, 0, 500));
  f.myData.RegisterUnit(e, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  // The nearest commanded unit is 400 away; speed 4.
  EXPECT_FLOAT_EQ(f.myPlatoon.GetTravelEstimateToMissionUnits(m, locDistance), 20 + 100);
  EXPECT_FLOAT_EQ(locDistance, 400);
  f.myData.ClearUnitLists();
}
