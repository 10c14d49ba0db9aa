#include "sy_cai_platoon_enemyanalysis.h"

#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "zavo_navmeshmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct Circle
{
  float myX, myZ, myRadius;
  int myMask;
};

struct MergeCase
{
  const char* myName;
  std::vector<Circle> myIn;
  std::vector<Circle> myOut;
};

// Worked by hand from the merge rule: the pair merges only while
// d < 2 sqrt(ri^2 + rj^2) - ri - rj.
const MergeCase locMergeCases[] = {
  {"equal circles at distance 0 give one", {{5, 5, 10, 1}, {5, 5, 10, 1}}, {{5, 5, 10, 1}}},
  {"radius 10 at distance 20 stays two", {{0, 0, 10, 2}, {20, 0, 10, 2}}, {{0, 0, 10, 2}, {20, 0, 10, 2}}},
  {"radius 10 at distance 8 merges into the enclosing circle", {{0, 0, 10, 2}, {8, 0, 10, 2}}, {{4, 0, 14, 2}}},
  {"radius 10 at distance 5 merges", {{0, 0, 10, 2}, {5, 0, 10, 2}}, {{2.5f, 0, 12.5f, 2}}},
  {"different masks never merge",
   {{0, 0, 10, 1}, {0, 0, 10, 2}, {1, 0, 10, 4}},
   {{0, 0, 10, 1}, {0, 0, 10, 2}, {1, 0, 10, 4}}},
  {"a later circle inside an earlier one vanishes", {{0, 0, 50, 1}, {10, 0, 5, 1}}, {{0, 0, 50, 1}}},
  {"an earlier circle inside a later one takes it over", {{10, 0, 5, 1}, {0, 0, 50, 1}}, {{0, 0, 50, 1}}},
  // The first two merge into (0, 0, 14); that circle then takes in the
  // third, which neither of the two alone would have reached.
  {"a merged circle merges again", {{-4, 0, 10, 1}, {4, 0, 10, 1}, {0, 9, 6, 1}}, {{0, 0.5f, 14.5f, 1}}},
};
}  // namespace

TEST(SY_CAI_BlockingCircles, MergeFollowsTheAreaRule)
{
  for (const MergeCase& c : locMergeCases)
  {
    SCOPED_TRACE(c.myName);
    SY_CAI_BlockingCircles locCircles;
    for (const Circle& in : c.myIn)
      locCircles.Add(KC_Vector2f(in.myX, in.myZ), in.myRadius, in.myMask);
    const double locBefore = locCircles.GetActiveArea();
    locCircles.Merge();
    std::vector<Circle> locOut;
    for (int i = 0; i < locCircles.Count(); ++i)
      if (locCircles.IsActive(i))
        locOut.push_back({locCircles.GetCentre(i).x, locCircles.GetCentre(i).y, locCircles.GetRadius(i),
                          locCircles.GetTypeMask(i)});
    ASSERT_EQ(locOut.size(), c.myOut.size());
    for (size_t i = 0; i < locOut.size(); ++i)
    {
      EXPECT_NEAR(locOut[i].myX, c.myOut[i].myX, 1e-4f) << i;
      EXPECT_NEAR(locOut[i].myZ, c.myOut[i].myZ, 1e-4f) << i;
      EXPECT_NEAR(locOut[i].myRadius, c.myOut[i].myRadius, 1e-4f) << i;
      EXPECT_EQ(locOut[i].myMask, c.myOut[i].myMask) << i;
    }
    EXPECT_LE(locCircles.GetActiveArea(), locBefore * (1.0 + 1e-6));
  }
}

// More circles than the old fixed tables held (512): 600 members of groups
// the platoon cannot stand up to, far apart, give 600 circles.
TEST(SY_CAI_BlockingCircles, SixHundredCirclesAreAllKept)
{
  SY_CAI_BlockingCircles locCircles;
  for (int i = 0; i < 600; ++i)
    EXPECT_EQ(locCircles.Add(KC_Vector2f(100.0f * (i % 30), 100.0f * (i / 30)), 20.0f, 1 << (i % 3)), i);
  EXPECT_EQ(locCircles.Merge(), 0);
  EXPECT_EQ(locCircles.GetActiveCount(), 600);

  // Crowded at random: the merged area never exceeds the sum, and no two
  // survivors of one mask still satisfy the merge rule.
  std::mt19937 locRandom(7);
  std::uniform_real_distribution<float> locPlace(0.0f, 400.0f), locRange(5.0f, 60.0f);
  SY_CAI_BlockingCircles locCrowd;
  for (int i = 0; i < 600; ++i)
    locCrowd.Add(KC_Vector2f(locPlace(locRandom), locPlace(locRandom)), locRange(locRandom), 1 + (i % 7));
  const double locBefore = locCrowd.GetActiveArea();
  EXPECT_GT(locCrowd.Merge(), 0);
  EXPECT_LE(locCrowd.GetActiveArea(), locBefore);
  for (int i = 0; i < locCrowd.Count(); ++i)
    for (int j = i + 1; j < locCrowd.Count(); ++j)
    {
      if (!locCrowd.IsActive(i) || !locCrowd.IsActive(j) || locCrowd.GetTypeMask(i) != locCrowd.GetTypeMask(j))
        continue;
      const float ri = locCrowd.GetRadius(i), rj = locCrowd.GetRadius(j);
      const float d = (locCrowd.GetCentre(i) - locCrowd.GetCentre(j)).Length();
      EXPECT_FALSE(d < 2.0f * std::sqrt(ri * ri + rj * rj) - ri - rj) << i << " " << j;
    }
}

namespace
{
struct RecordingSink : SY_CAI_BlockingCircles::Sink
{
  struct Call
  {
    float myRadius, myX, myZ;
    int myType;
  };
  void BlockPath(float aRadius, float anX, float aZ, int aPathType) override
  {
    myPaths.push_back({aRadius, anX, aZ, aPathType});
  }
  void AddBlockedCircle(float anX, float aZ, int aTargettingType, float aRadius) override
  {
    myHolder.push_back({aRadius, anX, aZ, aTargettingType});
  }
  std::vector<Call> myPaths;
  std::vector<Call> myHolder;
};
}  // namespace

TEST(SY_CAI_BlockingCircles, EachTypeOfTheMaskBlocksItsPathTypeAndHolderCategory)
{
  SY_CAI_BlockingCircles locCircles;
  locCircles.Add(KC_Vector2f(100, 200), 30.0f, 1 | 4);
  locCircles.Add(KC_Vector2f(100, 200), 30.0f, 1 | 4);  // merged away
  locCircles.Add(KC_Vector2f(900, 900), 12.0f, 2);
  locCircles.Merge();
  RecordingSink locSink;
  locCircles.Block(16.0f, locSink);
  // Radius + 2 x the tile width; type 0 into path type 3 (air), types 1 and
  // 2 into path type 1.
  ASSERT_EQ(locSink.myPaths.size(), 3u);
  ASSERT_EQ(locSink.myHolder.size(), 3u);
  const int locPathTypes[] = {ZAVO_NavMeshManager::PATH_TYPE_AIR, 1, 1};
  const int locHolderTypes[] = {0, 2, 1};
  const float locRadii[] = {62.0f, 62.0f, 44.0f};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(locSink.myPaths[i].myType, locPathTypes[i]) << i;
    EXPECT_EQ(locSink.myHolder[i].myType, locHolderTypes[i]) << i;
    EXPECT_FLOAT_EQ(locSink.myPaths[i].myRadius, locRadii[i]) << i;
    EXPECT_FLOAT_EQ(locSink.myHolder[i].myRadius, locRadii[i]) << i;
    EXPECT_FLOAT_EQ(locSink.myHolder[i].myX, locSink.myPaths[i].myX) << i;
  }
  EXPECT_FLOAT_EQ(locSink.myPaths[2].myX, 900.0f);
  EXPECT_FLOAT_EQ(locSink.myPaths[2].myZ, 900.0f);
  // Without a loaded navigation mesh the blocking is a no-op.
  SY_CAI_BlockingCircles::BlockInNavMeshes(10.0f, 1.0f, 1.0f, 1);
}

TEST(SY_CAI_BlockingCircles, PressureKeepsItsValueOnlyForASmallFall)
{
  struct Case
  {
    float myStored, myNew, myExpected;
  };
  const Case locCases[] = {
    {0.5f, 0.48f, 0.5f},   // falls by 0.02: kept
    {0.5f, 0.4701f, 0.5f}, // just under 0.03: kept
    {0.5f, 0.47f, 0.47f},  // 0.03 (in float a hair more): taken
    {0.5f, 0.2f, 0.2f},    // a large fall: taken
    {0.5f, 0.51f, 0.51f},  // any rise: taken
    {0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : locCases)
  {
    float locStored = c.myStored;
    SY_CAI_BlockingCircles::UpdatePressure(locStored, c.myNew);
    EXPECT_FLOAT_EQ(locStored, c.myExpected) << c.myStored << " -> " << c.myNew;
  }
}

namespace
{
struct ValidityCase
{
  int myMissionType;
  int myTargetType;
  int myLocation;  // victory location, or objective name for objectives
  bool myObjectiveFlag;
  bool myExpected;
};
}  // namespace

// Victory location 1 is own, 2 neutral, 3 the enemy's; objective 40 exists.
TEST(SY_CAI_PlatoonMissionValidity, TheTargetMustStillBeThere)
{
  SY_CAI_UnitFixture f;
  std::vector<std::unique_ptr<SY_CAI_Zone>> locZones;
  auto locZone = [&](CAI_GrowingArray<SY_CAI_Zone*>& aList, int anId) {
    locZones.emplace_back(new SY_CAI_Zone());
    locZones.back()->myId = anId;
    aList.Add(locZones.back().get());
  };
  locZone(f.myData.myOwnVictoryLocations, 1);
  locZone(f.myData.myNeutralVictoryLocations, 2);
  locZone(f.myData.myEnemyVictoryLocations, 3);
  std::unique_ptr<SY_CAI_Objective> locObjective(new SY_CAI_Objective());
  locObjective->myObjectiveName = 40;
  f.myData.myObjectives.Add(locObjective.get());
  SY_CAI_Platoon locPlatoon(&f.myData);

  const ValidityCase locCases[] = {
    {SY_CAI_BREAK, SY_CAI_VICTORYLOCATION, 3, false, true},
    {SY_CAI_BREAK, SY_CAI_VICTORYLOCATION, 2, false, false},
    {SY_CAI_BREAK, SY_CAI_AREA, 0, false, true},
    {SY_CAI_ATTACK, SY_CAI_AREA, 0, false, true},
    {SY_CAI_CAPTURE, SY_CAI_AREA, 0, false, true},
    {SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 2, false, true},
    {SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 1, false, false},
    {SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 3, false, false},
    {SY_CAI_DEFEND, SY_CAI_VICTORYLOCATION, 1, false, true},
    {SY_CAI_DEFEND, SY_CAI_VICTORYLOCATION, 2, false, false},
    {SY_CAI_DEFEND, SY_CAI_AREA, 40, true, true},
    {SY_CAI_DEFEND, SY_CAI_AREA, 41, true, false},
    // Without the flag the objective still decides.
    {SY_CAI_DEFEND, SY_CAI_AREA, 40, false, true},
    {SY_CAI_DEFEND, SY_CAI_AREA, 41, false, false},
    {SY_CAI_OBJECTIVE, SY_CAI_AREA, 40, true, true},
    {SY_CAI_OBJECTIVE, SY_CAI_VICTORYLOCATION, 41, true, false},
    {5, SY_CAI_AREA, 0, false, true},
    {5, SY_CAI_ENEMYGROUP, 0, false, true},
    // No enemy group is known.
    {SY_CAI_ATTACK, SY_CAI_ENEMYGROUP, 0, false, false},
    {SY_CAI_DEFEND, SY_CAI_ENEMYGROUP, 0, false, false},
    {SY_CAI_BACKUP, SY_CAI_AREA, 0, false, false},
    {SY_CAI_FIRE_SUPPORT, SY_CAI_VICTORYLOCATION, 1, false, false},
  };
  for (const ValidityCase& c : locCases)
  {
    SY_CAI_MissionDataSet m;
    std::memset(static_cast<void*>(&m), 0, sizeof(m));
    m.myMissionType = c.myMissionType;
    m.myTargetType = c.myTargetType;
    m.myIsObjectiveFlag = c.myObjectiveFlag;
    if (c.myTargetType == SY_CAI_VICTORYLOCATION && c.myMissionType != SY_CAI_OBJECTIVE)
      m.myTarget.myVictoryLocationNumber = c.myLocation;
    else
      m.myObjectiveId = c.myLocation;
    if (c.myTargetType == SY_CAI_ENEMYGROUP)
    {
      m.myTarget.myObjectIDs[0] = 12;
      m.myTarget.myNrOfObjectIDs = 1;
    }
    EXPECT_EQ(locPlatoon.IsMissionValid(m), c.myExpected)
      << "type " << c.myMissionType << ", target " << c.myTargetType << ", " << c.myLocation;
  }
  // A count beyond the id table reads only the table.
  SY_CAI_MissionDataSet m;
  std::memset(static_cast<void*>(&m), 0, sizeof(m));
  m.myMissionType = SY_CAI_ATTACK;
  m.myTargetType = SY_CAI_ENEMYGROUP;
  m.myTarget.myNrOfObjectIDs = 100000;
  EXPECT_FALSE(locPlatoon.IsMissionValid(m));
  f.myData.myObjectives.RemoveAll();
  f.myData.myOwnVictoryLocations.RemoveAll();
  f.myData.myNeutralVictoryLocations.RemoveAll();
  f.myData.myEnemyVictoryLocations.RemoveAll();
}

// The inputs (strengths, effectiveness, targetting types) are read from the
// units; the sums follow the rating rule worked out by hand.
TEST(SY_CAI_PlatoonForceRating, RatesEachSideAgainstTheUnitsThatCanAttackIt)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* locTank1 = f.Add(11, f.TYPE_TANK, 0, 1);
  SY_CAI_GameUnit* locTank2 = f.Add(12, f.TYPE_TANK, 0, 1);
  SY_CAI_GameUnit* locRifles = f.Add(13, f.TYPE_RIFLES, 0, 1);
  SY_CAI_GameUnit* locEnemyTank = f.Add(21, f.TYPE_TANK, 2, 2);
  ASSERT_TRUE(locTank1 && locTank2 && locRifles && locEnemyTank);
  ASSERT_TRUE(locTank1->GetAgent() && locRifles->GetAgent() && locEnemyTank->GetAgent());
  const float b1 = locTank1->GetAgent()->GetStrength();
  const float b2 = locTank2->GetAgent()->GetStrength();
  const float br = locRifles->GetAgent()->GetStrength();
  ASSERT_GT(b1, 0.0f);
  ASSERT_GT(br, 0.0f);
  ASSERT_EQ(locRifles->GetPathType(), 1);
  ASSERT_NE(locTank1->GetPathType(), 1);
  const int tt = locTank1->GetTargettingType();
  const int tr = locRifles->GetTargettingType();
  ASSERT_NE(tt, tr);
  SY_CAI_Platoon locPlatoon(&f.myData);

  // No enemies: each friend counts its own base strength (infantry a
  // sixth); two rated friends of one type and no enemy give three times
  // their sum.
  SY_CAI_Platoon::UnitList locNone(1, 1), locFriends(4, 4), locEnemies(4, 4);
  locFriends.Add(locTank1);
  locFriends.Add(locTank2);
  locFriends.Add(locRifles);
  float locFriendly[3] = {-1, -1, -1}, locEnemy[3] = {-1, -1, -1};
  EXPECT_TRUE(locPlatoon.RateForces(locNone, locFriends, locFriendly, locEnemy));
  EXPECT_FLOAT_EQ(locFriendly[tt], 3.0f * (b1 + b2));
  EXPECT_FLOAT_EQ(locFriendly[tr], 2.0f * br / 6.0f);
  EXPECT_FLOAT_EQ(locFriendly[3 - tt - tr], 0.0f);
  for (float e : locEnemy)
    EXPECT_FLOAT_EQ(e, 0.0f);

  // No friends: the enemy counts its own strength (no scout map, no
  // awareness factor), the friendly ratings stay 0.
  locEnemies.Add(locEnemyTank);
  const float be = locEnemyTank->GetAgent()->GetStrength();
  EXPECT_TRUE(locPlatoon.RateForces(locEnemies, locNone, locFriendly, locEnemy));
  EXPECT_FLOAT_EQ(locEnemy[locEnemyTank->GetTargettingType()], be);
  for (float v : locFriendly)
    EXPECT_FLOAT_EQ(v, 0.0f);

  // One tank against one tank: each side's rating is its effectiveness
  // against the other, when the other can attack its type.
  SY_CAI_Platoon::UnitList locOne(1, 1);
  locOne.Add(locTank1);
  EXPECT_TRUE(locPlatoon.RateForces(locEnemies, locOne, locFriendly, locEnemy));
  const float locFriendEff = locTank1->GetAgent()->GetStrengthVs(locEnemyTank);
  const float locEnemyEff = locEnemyTank->GetAgent()->GetStrengthVs(locTank1);
  if (locEnemyTank->CanTarget(tt))
  {
    // (b(e) / b(e)) x eff, then x (n_friend + 1) / (n_enemy + 1).
    const int nf = locFriendEff > 0 ? 1 : 0, ne = locEnemyEff > 0 ? 1 : 0;
    EXPECT_NEAR(locFriendly[tt], locFriendEff * (nf + 1) / (float)(ne + 1), 1e-4f * (1 + locFriendEff));
    EXPECT_NEAR(locEnemy[tt], locEnemyEff, 1e-4f * (1 + locEnemyEff));
  }
  else
  {
    EXPECT_FLOAT_EQ(locFriendly[tt], b1 * 2.0f);
  }
}

// Fire power by the types the enemy can attack, toughness by its own type;
// each enemy once though it is both seen and in the history.
TEST(SY_CAI_PlatoonEnemyAnalysis, SumsFirePowerAndToughnessByTargettingType)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* locTank = f.Add(21, f.TYPE_TANK, 2, 2);
  SY_CAI_GameUnit* locRifles = f.Add(22, f.TYPE_RIFLES, 2, 2, 0, false, 50);
  ASSERT_TRUE(locTank && locRifles);
  if (f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Find(locTank) == -1)
    f.myData.RegisterUnit(locTank, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  if (f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Find(locRifles) == -1)
    f.myData.RegisterUnit(locRifles, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  ASSERT_EQ(f.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Count(), 2);
  f.myData.myEnemyHistory.Add(locTank);
  SY_CAI_Platoon locPlatoon(&f.myData);

  SY_CAI_TroopRequest r;
  std::memset(static_cast<void*>(&r), 0x7f, sizeof(r));
  locPlatoon.myCurrentMissionID = -1;
  locPlatoon.AnalyzeEnemies(r);
  for (int t = 0; t < 4; ++t)
  {
    EXPECT_EQ(r.myNeededDamageVsTargetingType[t], 0.0f);
    EXPECT_EQ(r.myOpponentDamageVsTargetingType[t], 0.0f);
  }
  EXPECT_EQ(r.myTotalOpponentDamage, 0.0f);

  locPlatoon.myCurrentMissionID = 4;
  locPlatoon.AnalyzeEnemies(r);
  float locFire[4] = {0, 0, 0, 0}, locTough[4] = {0, 0, 0, 0}, locTotal = 0;
  for (const SY_CAI_GameUnit* e : {locTank, locRifles})
  {
    const float fp = SY_CAI_BaseUnit_AnalyzerComponent::GetFirePower(e->GetTypeId());
    locTotal += fp;
    for (int t = 0; t < 3; ++t)
      if (e->CanTarget(t))
        locFire[t] += fp;
    locTough[e->GetTargettingType()] +=
      SY_CAI_BaseUnit_AnalyzerComponent::GetToughnessForType(e->GetTypeId()) * std::max(e->GetHealthRatio(), 0.1f);
  }
  EXPECT_GT(locTotal, 0.0f);
  EXPECT_FLOAT_EQ(r.myTotalOpponentDamage, locTotal);
  for (int t = 0; t < 4; ++t)
  {
    EXPECT_FLOAT_EQ(r.myOpponentDamageVsTargetingType[t], locFire[t]) << t;
    EXPECT_FLOAT_EQ(r.myNeededDamageVsTargetingType[t], locTough[t]) << t;
  }
  EXPECT_FLOAT_EQ(locRifles->GetHealthRatio(), 0.5f);
  f.myData.myEnemyHistory.RemoveAll();
}

namespace
{
struct CountingSink : SY_CAI_BlockingCircles::Sink
{
  void BlockPath(float, float, float, int aPathType) override { ++myPaths[aPathType == 3 ? 0 : 1]; }
  void AddBlockedCircle(float, float, int aType, float) override { ++myHolder[aType]; }
  int myPaths[2] = {0, 0};
  int myHolder[3] = {0, 0, 0};
};
}  // namespace

TEST(SY_CAI_PlatoonAreaBlocking, GroupsThePlatoonCannotStandUpToBecomeThreatsAndCircles)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* locOwn = f.Add(11, f.TYPE_RIFLES, 0, 1);
  ASSERT_TRUE(locOwn);
  locOwn->SetPosition(KC_Vector3f(100, 0, 100));
  SY_CAI_Platoon locPlatoon(&f.myData);
  locPlatoon.myUnits.Add(locOwn);
  locPlatoon.myPlatoonEngageSucessProbability = 1;
  locPlatoon.myMission.myOrderPriority = 1;
  locPlatoon.myMission.myDesperationFactor = 1;
  f.myData.myInfluenceCellSize[0] = 16;
  CAI_GrowingArray<SY_CAI_BlockedArea> locAreas(4, 4);
  CAI_GrowingArray<uint16_t> locAllies(1, 1);

  // No groups: nothing blocked, the pressure unchanged.
  locPlatoon.myEnemyPressure[1] = 0.7f;
  CountingSink locSink;
  locPlatoon.BlockAreasForEnemyGroups(locAreas, locAllies, &locSink);
  EXPECT_EQ(locAreas.Count(), 0);
  EXPECT_EQ(locSink.myPaths[0] + locSink.myPaths[1], 0);
  EXPECT_FLOAT_EQ(locPlatoon.myEnemyPressure[1], 0.7f);

  // 600 members (300 far-apart enemy tanks, the unit table holds ids below
  // 512, each listed twice) in one group: the rifles are outclassed for
  // every type the tanks can attack; one circle per member. The fixture's
  // tanks have attack range 0, so their circles have radius 0 and none
  // merges (0 is not below 0): 600 circles.
  std::unique_ptr<SY_CAI_EnemyGroup> locGroup(new SY_CAI_EnemyGroup(50));
  std::vector<SY_CAI_GameUnit*> locTanks;
  for (int i = 0; i < 300; ++i)
  {
    SY_CAI_GameUnit* e = f.Add(100 + i, f.TYPE_TANK, 2, 2);
    ASSERT_TRUE(e) << i;
    e->SetPosition(KC_Vector3f(2000.0f + 400.0f * (i % 25), 0, 2000.0f + 400.0f * (i / 25)));
    locTanks.push_back(e);
  }
  for (int k = 0; k < 2; ++k)
    for (SY_CAI_GameUnit* e : locTanks)
      locGroup->AddMember(e);
  ASSERT_EQ(locGroup->myGroupMembers.Count(), 600);
  f.myData.myEnemyGroups.Add(locGroup.get());
  const SY_CAI_GameUnit* locTank = locGroup->myGroupMembers[0];
  int locTypes = 0;
  for (int t = 0; t < 3; ++t)
    locTypes += locTank->CanTarget(t) ? 1 : 0;
  ASSERT_GT(locTypes, 0);
  locPlatoon.BlockAreasForEnemyGroups(locAreas, locAllies, &locSink);
  f.myData.myEnemyGroups.RemoveAll();
  // Types the tanks cannot attack are safe; the others are threats.
  int locThreats = 0;
  for (int t = 0; t < 3; ++t)
    locThreats += locSink.myHolder[t] > 0 ? 1 : 0;
  ASSERT_EQ(locAreas.Count(), locThreats);
  ASSERT_GT(locThreats, 0);
  for (int t = 0; t < 3; ++t)
    EXPECT_EQ(locSink.myHolder[t], locSink.myHolder[t] ? 600 : 0) << t;
  ASSERT_EQ(locTank->GetAttackRange(), 0.0f);
  float cx, cz, r;
  locGroup->GetCentreAndRadius(cx, cz, r);
  EXPECT_FLOAT_EQ(locAreas[0].myX, cx);
  EXPECT_FLOAT_EQ(locAreas[0].myZ, cz);
  EXPECT_FLOAT_EQ(locAreas[0].myRadius, r + locTank->GetAttackRange());
  EXPECT_LT(locPlatoon.myEnemyPressure[locAreas[0].myKey], 1.0f);

  // Nothing needed (priority 0): every group is bearable.
  CAI_GrowingArray<SY_CAI_BlockedArea> locNone(4, 4);
  CountingSink locQuiet;
  locPlatoon.myMission.myOrderPriority = 0;
  f.myData.myEnemyGroups.Add(locGroup.get());
  locPlatoon.BlockAreasForEnemyGroups(locNone, locAllies, &locQuiet);
  f.myData.myEnemyGroups.RemoveAll();
  EXPECT_EQ(locNone.Count(), 0);
  EXPECT_EQ(locQuiet.myPaths[0] + locQuiet.myPaths[1], 0);
}

namespace
{
// The arena with a wall along x = 1000 that hides what lies beyond it.
struct WalledArena : SY_CAI_PlatoonArena
{
  using SY_CAI_PlatoonArena::SY_CAI_PlatoonArena;
  bool IsSegmentBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const override
  {
    return (aFrom.x - 1000.0f) * (aTo.x - 1000.0f) < 0.0f;
  }
};
}  // namespace

TEST(SY_CAI_PlatoonEngageableEnemies, ClosenessRangeAndSightDecide)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* locOwn = f.Add(11, f.TYPE_TANK, 0, 1);
  ASSERT_TRUE(locOwn);
  const float R = locOwn->GetMaxRange();
  ASSERT_GT(R, 0.0f);
  ASSERT_EQ(locOwn->GetAttackRange(), 0.0f);
  const int tt = locOwn->GetTargettingType();
  ASSERT_TRUE(locOwn->CanTarget(tt));
  locOwn->SetPosition(KC_Vector3f(900, 0, 500));
  struct Enemy
  {
    const char* myName;
    float myX;
    bool mySeen, myLoaded, myEngageable, myInFireRange;
  };
  // Enemies are tanks like the own unit: the same ranges. Between 1.1 R and
  // 1.5 R only the own unit's weapon range makes a seen enemy close.
  const Enemy locEnemies[] = {
    {"seen, near", 900 - 0.5f * R, true, false, true, true},
    {"seen, near, behind the wall", 1000 + 0.1f * R, true, false, true, false},
    {"seen, at 1.3 R", 900 - 1.3f * R, true, false, true, false},
    {"seen, at 1.6 R", 900 - 1.6f * R, true, false, false, false},
    {"remembered, at 1.3 R", 900 - 1.3f * R, false, false, false, false},
    {"remembered, at 1.05 R", 900 - 1.05f * R, false, false, true, false},
    {"seen, near, riding", 900 - 0.2f * R, true, true, false, false},
  };
  WalledArena locArena(&f.myData);
  SY_CAI_Platoon locPlatoon(&f.myData);
  locPlatoon.SetGame(&locArena);
  locPlatoon.myUnits.Add(locOwn);
  std::vector<SY_CAI_GameUnit*> locUnits;
  for (size_t i = 0; i < sizeof(locEnemies) / sizeof(locEnemies[0]); ++i)
  {
    SY_CAI_GameUnit* u = f.Add(100 + (int)i, f.TYPE_TANK, 2, 2);
    ASSERT_TRUE(u);
    u->SetPosition(KC_Vector3f(locEnemies[i].myX, 0, 500));
    if (locEnemies[i].myLoaded)
      locArena.myCarrier[100 + (int)i] = 99;
    locUnits.push_back(u);
  }
  f.myData.ClearUnitLists();
  f.myData.myEnemyHistory.RemoveAll();
  for (size_t i = 0; i < locUnits.size(); ++i)
  {
    if (locEnemies[i].mySeen)
      f.myData.RegisterUnit(locUnits[i], SY_CAI_CommanderAI_Data::STANDING_ENEMY);
    else
      f.myData.myEnemyHistory.Add(locUnits[i]);
  }
  locPlatoon.myEngageableEnemies.Add(locOwn);
  locPlatoon.myEngageableEnemies.Add(locOwn);
  locPlatoon.UpdateEngageableEnemies();
  EXPECT_EQ(locPlatoon.myPreviousEngageableEnemyCount, 2);
  for (size_t i = 0; i < locUnits.size(); ++i)
  {
    EXPECT_EQ(locPlatoon.myEngageableEnemies.Find(locUnits[i]) != -1, locEnemies[i].myEngageable)
      << locEnemies[i].myName;
    EXPECT_EQ(locPlatoon.myEnemiesInFireRange.Find(locUnits[i]) != -1, locEnemies[i].myInFireRange)
      << locEnemies[i].myName;
  }
  // Each enemy once, seen ones first in the data's order.
  EXPECT_EQ(locPlatoon.myEngageableEnemies.Count(), 4);
  ASSERT_GE(locPlatoon.myEngageableEnemies.Count(), 1);
  EXPECT_EQ(locPlatoon.myEngageableEnemies[0], locUnits[0]);
  f.myData.myEnemyHistory.RemoveAll();
  f.myData.ClearUnitLists();
}
