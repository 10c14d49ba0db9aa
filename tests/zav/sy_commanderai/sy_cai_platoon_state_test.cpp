// The platoon state base and the Idle state on a bot's unit table over an
// open 513 x 513 attack-position grid: pattern lookup and its fallbacks, the
// perimeter-point memory, the air AI's idle hunt, the distance rings, the
// placements (checked by platoon_positions_check.py), the attack hand-out,
// the moves that group vehicles, and the moving state on a full zone.
#include "sy_cai_platoon_state.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_random.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  using DB = SY_CAI_AttackPositionRelationDBInterface;
  using Pattern = SY_CAI_PlatoonAttackPattern;
  constexpr int N = SY_CAI_FineGridView::CELLS;

  SY_CAI_Shooter Shooter(int aKind, int aDamage, float aMax)
  {
    SY_CAI_Shooter s;
    s.myMinRange = 0;
    s.myMaxRange = aMax;
    s.myFiringRate = 0.5f;
    s.myBulletsPerMag = 4;
    s.myReloadTime = 2.0f;
    s.myFirstPiercing = 10;
    s.myFirstDamage = aDamage;
    s.myTargettingType = aKind;
    return s;
  }

  std::string Here()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/'));
  }

  float Fixed(void*) { return 0.25f; }

  // Open ground of region 1 that records the group orders by unit ids.
  class RecordingPlatoonGame : public SY_CAI_PlatoonGame
  {
  public:
    float Now() const override { return 0; }
    float Random() override { return 0; }
    bool IsBlocked(const KC_Vector3f&, int) const override { return false; }
    int GetTerrainId(int, const KC_Vector3f&) const override { return 1; }
    float GetInvisibleY(float, float) const override { return 0; }
    KC_Vector2f FindValidPosition(const KC_Vector3f& aPosition, int, int) const override
    {
      return KC_Vector2f(aPosition.x, aPosition.z);
    }
    int GetBuildingIndex(float, float) const override { return -1; }
    KC_Vector3f GetBuildingPosition(int) const override { return KC_Vector3f(-1, -1, -1); }
    void GetPlayableArea(float& aMinX, float& aMinZ, float& aMaxX, float& aMaxZ) const override
    {
      aMinX = aMinZ = 0;
      aMaxX = aMaxZ = 1536;
    }
    bool LoadSquad(int, int) override { return false; }
    void UnloadAll(int) override {}
    bool EnterBuilding(SY_CAI_GameUnit*, int) override { return false; }
    void OrderGroupMove(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits,
                        const CAI_GrowingArray<KC_Vector3f>&, float, float) override
    {
      std::vector<int> locIds;
      for (const SY_CAI_GameUnit* u : someUnits)
        locIds.push_back(u->GetId());
      myGroups.push_back(locIds);
    }
    bool IsLoaded(const SY_CAI_GameUnit&) const override { return false; }
    bool HasCargo(const SY_CAI_GameUnit&) const override { return false; }
    void SetPlatoonLabel(int, const char*) override {}
    void SetPlatoonMessage(int, const char*) override {}

    std::vector<std::vector<int>> myGroups;
  };

  // A test's state: the base is abstract, the tests drive it through Idle.
  class TestState : public SY_CAI_Platoon_State_Idle
  {
  public:
    using SY_CAI_Platoon_State_Idle::SY_CAI_Platoon_State_Idle;
  };

  struct StateFixture : public ::testing::Test
  {
    enum
    {
      // Added after the unit fixture's three types.
      T_INFANTRY = 3,
      T_VEHICLE,
      T_TANK,
      T_AIRCRAFT,
      T_ANTIAIR,
    };

    StateFixture()
      : myPass(N * N, 1), myIds(N * N, 1), myBuildings(N * N, -1), myHeights(N * N, 0),
        myPlatoon(nullptr, &fx.myWrapper)
    {
      // Targetting kinds: 0 air, 1 ground, 2 infantry.
      AddType(0, 2, SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS, {2}, 60);  // infantry
      AddType(1, 1, SY_CAI_Type::SY_CAI_PATH_LAND, {1, 2}, 80);         // vehicle
      AddType(2, 1, SY_CAI_Type::SY_CAI_PATH_LAND, {1, 2}, 200);        // tank
      AddType(3, 0, SY_CAI_Type::SY_CAI_PATH_NONE, {0, 1, 2}, 150);     // aircraft, seen as air (0)
      AddType(4, 1, SY_CAI_Type::SY_CAI_PATH_LAND, {0}, 300);           // anti-air only
      SY_CAI_FineGridView v;
      for (int t = 0; t < 4; ++t)
      {
        v.myPassability[t] = myPass.data();
        v.myTerrainIds[t] = myIds.data();
      }
      v.myBuildingMap = myBuildings.data();
      v.myHeights = myHeights.data();
      myDB = std::make_unique<DB>(v, nullptr, &fx.myGame);
      myDB->SetRandom(&Fixed, nullptr);
      fx.myData.myAttackPositionDB = myDB.get();
      fx.myData.ClearUnitLists();
      myPlatoon.myCommanderAiData = &fx.myData;
      myPlatoon.SetGame(&myPlatoonGame);
      myState.reset(new TestState(fx.myWrapper, &myPlatoon));
      myState->Init(&myPlatoon, &fx.myData);
    }

    void AddType(int aCategory, int aSeenAs, int aPathType, std::vector<int> aTargets, float aRange)
    {
      SY_CAI_Type* t = new SY_CAI_Type;
      t->myName = "type";
      t->myAttackFlag = true;
      t->myAnalysableFlag = true;
      for (int k : aTargets)
        t->myCanTargetFlags[k] = true;
      t->myTargettingTypeAsTarget = aSeenAs;
      t->myPathType = aPathType;
      t->myRadius = 1.0f;
      t->myMaxHealth = 100;
      t->myCategory = aCategory;
      t->myAttackRange = aRange;
      t->mySpeed = 5;
      t->AddShooter(Shooter(aTargets[0], 20, aRange));
      fx.myTypes.AddType(t);
    }

    // An own unit of the platoon (commanded) or an enemy.
    SY_CAI_GameUnit* Own(int anId, int aType, float anX, float aZ, int aSquad = -1)
    {
      SY_CAI_GameUnit* u = fx.Add(anId, aType, 1, 1, aSquad < 0 ? anId : aSquad);
      EXPECT_NE(u, nullptr);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
      fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      myPlatoon.myUnits.Add(u);
      myPlatoon.myUnitsToCommand.Add(u);
      return u;
    }
    SY_CAI_GameUnit* Enemy(int anId, int aType, float anX, float aZ, int aHealth = 100, bool aVisible = true)
    {
      SY_CAI_GameUnit* u = fx.Add(anId, aType, 3, 2, anId, false, aHealth);
      EXPECT_NE(u, nullptr);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      u->SetVisible(aVisible);
      fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      return u;
    }

    // Patterns handed to the data record, which deletes them.
    Pattern* AddPattern(int aKind, std::vector<int> someCategories, std::vector<int> someCodes)
    {
      Pattern* p = new Pattern;
      p->myKind = aKind;
      for (int c : someCategories)
        p->myUnitCategories.Add(c);
      for (int c : someCodes)
        p->myTargetCodes.Add(c);
      p->mySlots.Add({1, 1});
      const_cast<CAI_GrowingArray<Pattern*>&>(fx.myData.GetAttackPatterns()).Add(p);
      return p;
    }

    // Seeds the game's generator so that the next draw lets an attack through.
    static void SeedForAttack()
    {
      for (uint32_t s = 1;; ++s)
      {
        SYCO_Random::Seed(s);
        if (SYCO_Random::GetFloat() <= 0.8f)
        {
          SYCO_Random::Seed(s);
          return;
        }
      }
    }

    // Replaces the database by one whose ground is passable only for the
    // path types flagged.
    void UsePassability(std::initializer_list<bool> somePassableTypes)
    {
      SY_CAI_FineGridView v;
      int t = 0;
      for (bool locPassable : somePassableTypes)
      {
        myPassByType[t].assign(N * N, locPassable ? 1 : 0);
        v.myPassability[t] = myPassByType[t].data();
        v.myTerrainIds[t] = myIds.data();
        ++t;
      }
      v.myBuildingMap = myBuildings.data();
      v.myHeights = myHeights.data();
      myDB = std::make_unique<DB>(v, nullptr, &fx.myGame);
      myDB->SetRandom(&Fixed, nullptr);
      fx.myData.myAttackPositionDB = myDB.get();
    }

    SY_CAI_UnitFixture fx;
    std::vector<uint8_t> myPassByType[4];
    std::vector<uint8_t> myPass;
    std::vector<uint16_t> myIds;
    std::vector<int32_t> myBuildings;
    std::vector<uint16_t> myHeights;
    std::unique_ptr<DB> myDB;
    RecordingPlatoonGame myPlatoonGame;
    SY_CAI_Platoon myPlatoon;
    std::unique_ptr<TestState> myState;
  };

  Pattern MakePattern(int aKind, std::vector<std::pair<int, int>> someSlots)
  {
    Pattern p;
    p.myKind = aKind;
    p.myUnitCategories.Add(Pattern::ALL_UNIT_CATEGORIES);
    p.myTargetCodes.Add(Pattern::ALL_TARGET_CODES);
    for (auto s : someSlots)
      p.mySlots.Add({s.first, s.second});
    return p;
  }

  float Dist(const KC_Vector2f& p, const KC_Vector3f& c)
  {
    return std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.z) * (p.y - c.z));
  }
}

// ---- States -----------------------------------------------------------------------------------

TEST_F(StateFixture, AttackPatternLookupFallsBackToCodeEightThenToTheLast)
{
  Pattern* p0 = AddPattern(0, {2}, {3});
  Pattern* p1 = AddPattern(0, {Pattern::ALL_UNIT_CATEGORIES}, {Pattern::ALL_TARGET_CODES});
  Pattern* p2 = AddPattern(1, {0}, {4});
  Pattern* p3 = AddPattern(0, {1}, {2});
  struct Case
  {
    int myCategory, myKind, myCode;
    Pattern* myExpected;
  } locCases[] = {
    {2, 0, 3, p0},  // exact
    {2, 0, 5, p1},  // no pattern lists code 5: the first with 8
    {1, 0, 2, p3},  // the exact match wins over an earlier 8
    {0, 1, 4, p2},  // defensive
    {0, 1, 9, p3},  // no defensive pattern with 9 or 8: the last
    {5, 2, 3, p3},  // no retreat pattern at all: the last
  };
  for (const Case& c : locCases)
    EXPECT_EQ(myState->GetAttackPattern(c.myCategory, c.myKind, c.myCode), c.myExpected)
      << c.myCategory << " " << c.myKind << " " << c.myCode;
}

TEST(PlatoonStateTargetCodes, CategoriesMapToTheirCodes)
{
  // Not in category order: TANKS -> 2, MISC -> 7.
  const int locExpected[5] = {3, 4, 2, 6, 7};
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(SY_CAI_Platoon_State::GetAttackPatternTargetCode(c), locExpected[c]) << c;
}

TEST_F(StateFixture, PerimeterPointMemoryHoldsUnitsAfterTheSecondChange)
{
  SY_CAI_GameUnit* u1 = Own(11, T_INFANTRY, 100, 100);
  SY_CAI_GameUnit* u2 = Own(12, T_INFANTRY, 110, 100);
  SY_CAI_MiniZone a, b, c;
  a.myId = 40;
  b.myId = 41;
  c.myId = 42;
  CAI_GrowingArray<SY_CAI_MiniZone*> locPoints(3, 3);
  locPoints.Add(&a);
  locPoints.Add(&b);
  locPoints.Add(&c);
  SY_CAI_UnitList locUnits(2, 2);
  locUnits.Add(u1);
  locUnits.Add(u2);
  auto Indices = [](std::vector<int> v) {
    CAI_GrowingArray<int> r(4, 4);
    for (int i : v)
      r.Add(i);
    return r;
  };
  // First call: memory made, nothing changed.
  CAI_GrowingArray<int> i1 = Indices({0, 1});
  EXPECT_FALSE(myState->ValidatePerimeterPointAssignments(locPoints, locUnits, i1));
  EXPECT_EQ(i1[0], 0);
  // u1 moved from A to B: one change is allowed.
  CAI_GrowingArray<int> i2 = Indices({1, 1});
  EXPECT_FALSE(myState->ValidatePerimeterPointAssignments(locPoints, locUnits, i2));
  EXPECT_EQ(i2[0], 1);
  // Second difference from A: everyone back on the first points.
  CAI_GrowingArray<int> i3 = Indices({2, 0});
  EXPECT_TRUE(myState->ValidatePerimeterPointAssignments(locPoints, locUnits, i3));
  EXPECT_EQ(i3[0], 0);
  EXPECT_EQ(i3[1], 1);
  // And held there while units and points stay.
  CAI_GrowingArray<int> i4 = Indices({2, 2});
  EXPECT_TRUE(myState->ValidatePerimeterPointAssignments(locPoints, locUnits, i4));
  EXPECT_EQ(i4[0], 0);
  EXPECT_EQ(i4[1], 1);
  // A unit that joined resets the memory and changes nothing.
  SY_CAI_GameUnit* u3 = Own(13, T_INFANTRY, 120, 100);
  locUnits.Add(u3);
  CAI_GrowingArray<int> i5 = Indices({2, 2, 2});
  EXPECT_FALSE(myState->ValidatePerimeterPointAssignments(locPoints, locUnits, i5));
  EXPECT_EQ(i5[0], 2);
  EXPECT_EQ(i5[1], 2);
}

TEST_F(StateFixture, IdleAirPlatoonHuntsAnUnseenAntiAirUnitFarAway)
{
  fx.myData.myAIRoleType = 3;
  SY_CAI_GameUnit* locHunter = Own(20, T_AIRCRAFT, 100, 100);
  SY_CAI_GameUnit* locHidden = Enemy(30, T_ANTIAIR, 1400, 1400, 100, false);
  myState->Update();
  EXPECT_EQ(locHunter->GetTargetId(), locHidden->GetId());
  EXPECT_EQ(locHunter->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_ATTACKING);
}

TEST_F(StateFixture, IdlePlatoonLeavesVisibleFarAntiAirAndNonAirRolesAlone)
{
  SY_CAI_GameUnit* locHunter = Own(20, T_AIRCRAFT, 100, 100);
  Enemy(30, T_ANTIAIR, 100, 140);
  // Not the air role: no hunt even near.
  fx.myData.myAIRoleType = 0;
  myState->Update();
  EXPECT_EQ(locHunter->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
  // The air role, but the visible candidate is beyond 1.2 x its reach.
  fx.myData.ClearUnitLists();
  fx.myData.myAIRoleType = 3;
  Enemy(31, T_ANTIAIR, 1400, 1400);
  myState->Update();
  EXPECT_EQ(locHunter->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
}

// ---- Positions ------------------------------------------------------------------------------------

TEST_F(StateFixture, FiveUnitsOnTwoSlotsFillTheInnerRangeWithTheNearest)
{
  const KC_Vector3f c(768, 0, 768);
  // Distances 50, 10, 30, 20, 40 from the centre.
  const float d[5] = {50, 10, 30, 20, 40};
  SY_CAI_UnitList locUnits(5, 5);
  for (int i = 0; i < 5; ++i)
    locUnits.Add(Own(50 + i, T_VEHICLE, 768 + d[i], 768));
  const Pattern p = MakePattern(1, {{1, 1}, {1, 2}});
  SY_CAI_UnitsRanges r;
  myState->AssignUnitsToRanges(locUnits, c, p, r);
  ASSERT_EQ(r.myUnitsRanges[1].Count(), 1);
  EXPECT_EQ(r.myUnitsRanges[1][0], 1);
  ASSERT_EQ(r.myUnitsRanges[2].Count(), 4);
  // Nearest first within the range.
  const int locOrder[4] = {3, 2, 4, 0};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(r.myUnitsRanges[2][k], locOrder[k]);
  // And the whole query places all five.
  SY_CAI_PositionList locOut(5, 5);
  ASSERT_TRUE(myState->GetPositionsForUnits(locUnits, locOut, p, c, 100, 20));
  ASSERT_EQ(locOut.Count(), 5);
  EXPECT_GE(Dist(locOut[1], c), 25 - 3);
  EXPECT_LE(Dist(locOut[1], c), 45 + 3);
  for (int i : {0, 2, 3, 4})
  {
    EXPECT_GE(Dist(locOut[i], c), 50 - 3) << i;
    EXPECT_LE(Dist(locOut[i], c), 80 + 3) << i;
  }
}

TEST_F(StateFixture, RangeRadiiFollowTheGameKind)
{
  SY_CAI_UnitList locUnits(2, 2);
  locUnits.Add(Own(60, T_TANK, 100, 100));
  locUnits.Add(Own(61, T_VEHICLE, 100, 100));
  struct Case
  {
    int myRange;
    bool mySingle;
    float myMin, myMax;
  } locCases[] = {
    {0, false, 0, 20},   {1, false, 25, 45},   {2, false, 50, 80},  {3, false, 110, 130},
    {1, true, 25, 55},   {2, true, 180, 200},  {3, true, 110, 130},
  };
  for (const Case& k : locCases)
  {
    fx.myData.myIsSinglePlayerGame = k.mySingle;
    float a = -1, b = -1;
    myState->GetRangeRadii(k.myRange, locUnits, 20, 100, a, b);
    EXPECT_FLOAT_EQ(a, k.myMin) << k.myRange << " " << k.mySingle;
    EXPECT_FLOAT_EQ(b, k.myMax) << k.myRange << " " << k.mySingle;
  }
}

TEST_F(StateFixture, FlyingUnitsHaveTerrainIdOne)
{
  myIds.assign(N * N, 0);
  SY_CAI_UnitList locUnits(1, 1);
  locUnits.Add(Own(62, T_AIRCRAFT, 5, 5));
  EXPECT_EQ(myState->GetTerrainIdForUnits(locUnits), 1);
}

TEST_F(StateFixture, AFailingRangeCopiesTheFirstGoodOneAndAllFailingReturnsFalse)
{
  // Range 3 keeps off 3000: its ring lies beyond the map in every attempt.
  const KC_Vector3f c(60, 0, 60);
  SY_CAI_UnitList locUnits(2, 2);
  locUnits.Add(Own(70, T_VEHICLE, 60, 70));
  locUnits.Add(Own(71, T_VEHICLE, 60, 120));
  const Pattern p = MakePattern(1, {{1, 1}, {1, 3}});
  SY_CAI_PositionList locOut(2, 2);
  ASSERT_TRUE(myState->GetPositionsForUnits(locUnits, locOut, p, c, 3000, 20));
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_GE(Dist(locOut[i], c), 25 - 3) << i;
    EXPECT_LE(Dist(locOut[i], c), 45 + 3) << i;
  }
  // Every ring off the map: false, logged, nothing set.
  ZavDebugCapture locLog;
  const Pattern q = MakePattern(1, {{1, 3}});
  ASSERT_FALSE(myState->GetPositionsForUnits(locUnits, locOut, q, c, 3000, 20));
  EXPECT_EQ(locLog.CountDebug("No positions found for GetPositionsForUnits returning false"), 1);
  for (const KC_Vector2f& v : locOut)
  {
    EXPECT_EQ(v.x, -1.0f);
    EXPECT_EQ(v.y, -1.0f);
  }
}

TEST_F(StateFixture, SpreadOutUnitsStandApartAndFlankAvoidsTheLockDownBearing)
{
  const KC_Vector3f c(768, 0, 768);
  ZavTempDir locDir;
  // Six spread-out units at range 2; then one lock-down and three flanking
  // units at range 2, and a lock-down group alone.
  struct Run
  {
    std::vector<std::pair<int, int>> mySlots;
    int myUnits;
    const char* myKinds[6];
  } locRuns[] = {
    {{{1, 2}}, 6, {"spread", "spread", "spread", "spread", "spread", "spread"}},
    {{{2, 2}, {0, 2}}, 4, {"lock", "flank", "flank", "flank"}},
    {{{1, 2}, {1, 2}, {1, 2}, {0, 2}}, 5, {"spread", "spread", "spread", "flank", "flank"}},
  };
  int locId = 80;
  for (const Run& r : locRuns)
  {
    SY_CAI_UnitList locUnits(6, 6);
    for (int i = 0; i < r.myUnits; ++i)
      locUnits.Add(Own(locId++, T_VEHICLE, 768 + 200 * std::cos(0.3f * i), 768 + 200 * std::sin(0.3f * i)));
    const Pattern p = MakePattern(1, r.mySlots);
    SY_CAI_PositionList locOut(6, 6);
    ASSERT_TRUE(myState->GetPositionsForUnits(locUnits, locOut, p, c, 100, 20));
    const std::string locFile = locDir.File("dump" + std::to_string(locId) + ".txt");
    {
      std::ofstream o(locFile);
      o.precision(9);
      o << "centre " << c.x << " " << c.z << "\nring 50 80\n";
      for (int i = 0; i < r.myUnits; ++i)
        o << r.myKinds[i] << " " << locOut[i].x << " " << locOut[i].y << "\n";
    }
    const std::string locCommand = "/usr/bin/python3 '" + Here() + "/platoon_positions_check.py' '" + locFile + "'";
    EXPECT_EQ(std::system(locCommand.c_str()), 0) << locFile;
  }
}

// ---- Targets and attacks -------------------------------------------------------------------------------

TEST_F(StateFixture, InfantryTargetsAreHandedOutOneEachThenTheFirst)
{
  SY_CAI_UnitList locAttackers(5, 5);
  for (int i = 0; i < 5; ++i)
    locAttackers.Add(Own(100 + i, T_INFANTRY, 700 + 5 * i, 700));
  SY_CAI_UnitList locEnemies(3, 3);
  for (int i = 0; i < 3; ++i)
    locEnemies.Add(Enemy(200 + i, T_INFANTRY, 760, 700 + 5 * i));
  SY_CAI_UnitList locUnits = locAttackers;
  SeedForAttack();
  myState->AttackWithUnits(locEnemies, locUnits, KC_Vector3f(760, 0, 700), 0);
  EXPECT_EQ(locUnits.Count(), 0);
  // The attackers are taken from the last unit to the first: targets 1, 2,
  // 3, 1, 1 in that order.
  const int locExpected[5] = {0, 1, 2, 0, 0};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(locAttackers[4 - k]->GetTargetId(), locEnemies[locExpected[k]]->GetId()) << k;
}

TEST_F(StateFixture, ATankDrawsEveryAttackerToTheWeakestTank)
{
  SY_CAI_UnitList locAttackers(4, 4);
  for (int i = 0; i < 4; ++i)
    locAttackers.Add(Own(110 + i, T_TANK, 700 + 5 * i, 700));
  SY_CAI_UnitList locEnemies(4, 4);
  locEnemies.Add(Enemy(210, T_INFANTRY, 760, 700, 10));
  locEnemies.Add(Enemy(211, T_TANK, 760, 710, 80));
  locEnemies.Add(Enemy(212, T_TANK, 760, 720, 40));
  locEnemies.Add(Enemy(213, T_VEHICLE, 760, 730, 5));
  SY_CAI_UnitList locUnits = locAttackers;
  SeedForAttack();
  myState->AttackWithUnits(locEnemies, locUnits, KC_Vector3f(760, 0, 700), 0);
  for (SY_CAI_GameUnit* u : locAttackers)
    EXPECT_EQ(u->GetTargetId(), 212);
}

TEST_F(StateFixture, AttackDropsUnitsAttackingAPositionAndSkipsAMissedDraw)
{
  SY_CAI_GameUnit* a = Own(120, T_TANK, 700, 700);
  SY_CAI_GameUnit* b = Own(121, T_TANK, 710, 700);
  b->SetCurrentOrder(SY_CAI_GameUnit::ORDER_ATTACKING);
  SY_CAI_UnitList locEnemies(1, 1);
  locEnemies.Add(Enemy(220, T_TANK, 760, 700));
  // A draw above 0.8 leaves everything as it was.
  uint32_t s = 1;
  for (;; ++s)
  {
    SYCO_Random::Seed(s);
    if (SYCO_Random::GetFloat() > 0.8f)
      break;
  }
  SYCO_Random::Seed(s);
  SY_CAI_UnitList locUnits(2, 2);
  locUnits.Add(a);
  locUnits.Add(b);
  myState->AttackWithUnits(locEnemies, locUnits, KC_Vector3f(760, 0, 700), 0);
  EXPECT_EQ(locUnits.Count(), 2);
  EXPECT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
  SeedForAttack();
  myState->AttackWithUnits(locEnemies, locUnits, KC_Vector3f(760, 0, 700), 0);
  EXPECT_EQ(locUnits.Count(), 0);
  EXPECT_EQ(a->GetTargetId(), 220);
  EXPECT_NE(b->GetTargetId(), 220);
}

TEST_F(StateFixture, ChooseTargetPrefersAnEnemyThatShootsBack)
{
  SY_CAI_GameUnit* u = Own(130, T_VEHICLE, 700, 700);
  SY_CAI_UnitList locEnemies(2, 2);
  // The infantry fires only at infantry; the tank fires back at the vehicle.
  SY_CAI_GameUnit* locHarmless = Enemy(230, T_INFANTRY, 760, 700);
  SY_CAI_GameUnit* locShooter = Enemy(231, T_TANK, 760, 720);
  locEnemies.Add(locHarmless);
  locEnemies.Add(locShooter);
  EXPECT_EQ(myState->ChooseTargetUnit(locEnemies, *u), locShooter);
  SY_CAI_UnitList locNone(1, 1);
  const KC_Vector3f p = myState->ChooseTarget(locEnemies, locNone, KC_Vector3f(1, 2, 3));
  EXPECT_EQ(p.x, 760);
  EXPECT_EQ(myState->myLastUpdateTargetUnitId, 231);
  const KC_Vector3f q = myState->ChooseTarget(locNone, locNone, KC_Vector3f(1, 2, 3));
  EXPECT_EQ(q.x, 1);
  EXPECT_EQ(myState->myLastUpdateTargetUnitId, -1);
}

// ---- Moves -----------------------------------------------------------------------------------------------

TEST_F(StateFixture, VehiclesOnOnePointMoveAsOneGroupInfantryAlone)
{
  SY_CAI_UnitList locUnits(4, 4);
  locUnits.Add(Own(300, T_VEHICLE, 700, 700));
  locUnits.Add(Own(301, T_INFANTRY, 705, 700));
  locUnits.Add(Own(302, T_VEHICLE, 710, 700));
  locUnits.Add(Own(303, T_INFANTRY, 715, 700));
  SY_CAI_PositionList locPositions(4, 4);
  locPositions.Add(KC_Vector2f(720, 720));
  locPositions.Add(KC_Vector2f(720, 720));
  locPositions.Add(KC_Vector2f(720, 720));
  locPositions.Add(KC_Vector2f(730, 730));
  myState->SendUnitsToPositions(locUnits, locPositions);
  const std::vector<std::vector<int>> locExpected = {{300, 302}, {301}, {303}};
  EXPECT_EQ(myPlatoonGame.myGroups, locExpected);
  for (const KC_Vector2f& p : locPositions)
  {
    EXPECT_EQ(p.x, -1.0f);
    EXPECT_EQ(p.y, -1.0f);
  }
}

TEST_F(StateFixture, MovingStatePassesAZoneWithTwentyPerimeterPoints)
{
  AddPattern(0, {Pattern::ALL_UNIT_CATEGORIES}, {Pattern::ALL_TARGET_CODES});
  SY_CAI_Zone* locZone = new SY_CAI_Zone;
  locZone->myId = 5;
  locZone->myPosition = KC_Vector3f(768, 0, 768);
  for (int k = 0; k < SY_CAI_Zone::MAX_MINI_ZONES; ++k)
  {
    const float a = 0.31415927f * (float)k;
    ASSERT_TRUE(locZone->AddMiniZone(KC_Vector3f(768 + 300 * std::sin(a), 0, 768 + 300 * std::cos(a)), 100 + k, 15));
  }
  fx.myData.myOwnVictoryLocations.Add(locZone);
  // Three vehicles outside the last point, nearest to it.
  const KC_Vector3f& locLast = locZone->myMiniZones[19]->myPosition;
  const float a = 0.31415927f * 19.0f;
  SY_CAI_UnitList locUnits(3, 3);
  for (int i = 0; i < 3; ++i)
    locUnits.Add(Own(310 + i, T_VEHICLE, 768 + (350 + 5 * i) * std::sin(a), 768 + (350 + 5 * i) * std::cos(a)));
  myPlatoon.myMission.myTargetType = SY_CAI_VICTORYLOCATION;
  myPlatoon.myMission.myTarget.myVictoryLocationNumber = 5;
  myState->UpdateMovingState();
  ASSERT_EQ(myPlatoonGame.myGroups.size(), 3u);
  for (SY_CAI_GameUnit* u : locUnits)
  {
    EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING) << u->GetId();
    const KC_Vector3f& t = u->GetMoveTarget();
    // Ring 1 of the point: inside radius 10, so 15 to 35 from it.
    const float d = std::sqrt((t.x - locLast.x) * (t.x - locLast.x) + (t.z - locLast.z) * (t.z - locLast.z));
    EXPECT_GE(d, 15 - 3) << u->GetId();
    EXPECT_LE(d, 35 + 3) << u->GetId();
  }
  fx.myData.myOwnVictoryLocations.RemoveAll();
  delete locZone;
}

TEST_F(StateFixture, MovingStateForADeadEnemyGroupLogsTheBannerAndGivesNoOrder)
{
  AddPattern(0, {Pattern::ALL_UNIT_CATEGORIES}, {Pattern::ALL_TARGET_CODES});
  SY_CAI_GameUnit* u = Own(320, T_VEHICLE, 100, 100);
  myPlatoon.myMission.myTargetType = SY_CAI_ENEMYGROUP;
  myPlatoon.myMission.myTarget.myNrOfObjectIDs = 2;
  myPlatoon.myMission.myTarget.myObjectIDs[0] = 400;
  myPlatoon.myMission.myTarget.myObjectIDs[1] = 401;
  ZavDebugCapture locLog;
  myState->UpdateMovingState();
  EXPECT_EQ(locLog.CountDebug("ALL UNITS IN ENEMY GROUP ARE DEAD!"), 1);
  EXPECT_EQ(locLog.CountDebug("*******************************************"), 6);
  EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
  // With one of them alive the units go to it.
  Enemy(401, T_TANK, 900, 900);
  myState->UpdateMovingState();
  EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
}

TEST_F(StateFixture, AMovingUnitJoinsOnlyWhenItsMoveTargetSeesTheTarget)
{
  SY_CAI_GameUnit* a = Own(330, T_TANK, 700, 700);
  SY_CAI_GameUnit* b = Own(331, T_TANK, 710, 700);
  a->Move(KC_Vector3f(720, 0, 720));
  b->Move(KC_Vector3f(730, 0, 720));
  SY_CAI_UnitList locEnemies(1, 1);
  locEnemies.Add(Enemy(230, T_TANK, 760, 700));
  // The script-set 2 keeps moving units out of attacks.
  fx.myData.myParameters.myAttackBehavior = 2;
  SY_CAI_UnitList locUnits(2, 2);
  locUnits.Add(a);
  locUnits.Add(b);
  SeedForAttack();
  myState->AttackWithUnits(locEnemies, locUnits, KC_Vector3f(760, 0, 700), 1);
  EXPECT_EQ(locUnits.Count(), 2);
  EXPECT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  // Otherwise the sight from the move target decides; b is asked first.
  fx.myData.myParameters.myAttackBehavior = 0;
  fx.myGame.Script("HasLineOfSight", {false, true});
  SeedForAttack();
  myState->AttackWithUnits(locEnemies, locUnits, KC_Vector3f(760, 0, 700), 1);
  ASSERT_EQ(locUnits.Count(), 1);
  EXPECT_EQ(locUnits[0], b);
  EXPECT_EQ(a->GetTargetId(), 230);
  EXPECT_EQ(b->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
}

TEST_F(StateFixture, UpdateStateForgetsATargetThatVanished)
{
  Own(340, T_TANK, 700, 700);
  SY_CAI_UnitList locEnemies(1, 1);
  SY_CAI_GameUnit* e = Enemy(240, T_TANK, 760, 700);
  locEnemies.Add(e);
  SY_CAI_UnitList locNone(1, 1);
  myState->ChooseTarget(locEnemies, locNone, KC_Vector3f(0, 0, 0));
  ASSERT_EQ(myState->myLastUpdateTargetUnitId, 240);
  // Still seen: kept.
  EXPECT_TRUE(myState->UpdateState());
  EXPECT_EQ(myState->myLastUpdateTargetUnit, e);
  // Out of sight, then gone from the lists: forgotten on the next tick.
  e->SetVisible(false);
  myState->UpdateState();
  EXPECT_EQ(myState->myLastUpdateTargetUnitId, -1);
  EXPECT_EQ(myState->myLastUpdateTargetUnit, nullptr);
  EXPECT_EQ(myState->myCurrentSubState, 0);
  // A state of an area mission has no target command point.
  myPlatoon.myMission.myTargetType = SY_CAI_AREA;
  TestState locArea(fx.myWrapper, &myPlatoon);
  locArea.Init(&myPlatoon, &fx.myData);
  EXPECT_EQ(locArea.myMissionTargetCommandPoint, -1);
}

TEST_F(StateFixture, IdleUnitsWalkOutOfABlockedArea)
{
  SY_CAI_GameUnit* u = Own(350, T_TANK, 710, 700);
  SY_CAI_GameUnit* v = Own(351, T_TANK, 900, 900);
  CAI_GrowingArray<SY_CAI_BlockedArea> locAreas(2, 2);
  // A circle for air targets elsewhere, and the one for ground targets.
  locAreas.Add({900, 0, 900, 50, 0, {0, 0, 0}});
  locAreas.Add({700, 0, 700, 50, 1, {0, 0, 0}});
  myState->SetBlockedAreas(&locAreas);
  myState->Update();
  ASSERT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  const KC_Vector3f& t = u->GetMoveTarget();
  // Between the circle's radius + 10 and + 30 from where the unit stands.
  const float d = std::sqrt((t.x - 710) * (t.x - 710) + (t.z - 700) * (t.z - 700));
  EXPECT_GE(d, 60 - 3);
  EXPECT_LE(d, 80 + 3);
  EXPECT_EQ(v->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
}

TEST_F(StateFixture, InfantrySquadsLeavingABlockedAreaUseTheirLastResortAbility)
{
  SY_CAI_Type* locInfantry = fx.myTypes.GetType(T_INFANTRY);
  locInfantry->mySpecialAbility.myDefensiveKind = SY_CAI_SpecialAbilityData::KIND_LAST_RESORT;
  locInfantry->mySpecialAbility.myDefensiveAbilityId = 91;
  fx.myTypes.GetType(T_TANK)->mySpecialAbility = locInfantry->mySpecialAbility;
  CAI_GrowingArray<SY_CAI_BlockedArea> locAreas(2, 2);
  // An infantry circle (kind 2) and a ground one (kind 1) at the same place.
  locAreas.Add({700, 0, 700, 50, 2, {0, 0, 0}});
  locAreas.Add({700, 0, 700, 50, 1, {0, 0, 0}});
  myState->SetBlockedAreas(&locAreas);
  const KC_Vector3f locOut(800, 0, 700), locIn(690, 0, 700);
  // Squad 1: both ready, leaving: both use it. Squad 2: one member not
  // ready: nobody. Squad 3: heading for a point inside: nobody. Squad 4: an
  // idle squad inside: nobody. A tank leaving the ground circle: no.
  struct Case
  {
    int myId, mySquad, myType;
    bool myReady;
    KC_Vector3f myTarget;
    bool myMoving;
  };
  const Case locCases[] = {
    {400, 1, T_INFANTRY, true, locOut, true},  {401, 1, T_INFANTRY, true, locOut, true},
    {410, 2, T_INFANTRY, true, locOut, true},  {411, 2, T_INFANTRY, false, locOut, true},
    {420, 3, T_INFANTRY, true, locIn, true},   {430, 4, T_INFANTRY, true, locOut, false},
    {440, 5, T_TANK, true, locOut, true},
  };
  for (const Case& c : locCases)
  {
    SY_CAI_GameUnit* u = Own(c.myId, c.myType, 710, 700, c.mySquad);
    if (c.myReady)
      u->SetAbilityReady(91);
    if (c.myMoving)
      u->Move(c.myTarget);
  }
  fx.myGame.ClearCalls();
  myState->UseAbilitiesToLeaveBlockedAreas();
  const std::vector<std::string> locExpected = {"UseSpecialAbility 1 400 91", "UseSpecialAbility 1 401 91"};
  EXPECT_EQ(fx.myGame.CallsOf("UseSpecialAbility"), locExpected);
}

TEST_F(StateFixture, AStateTickSendsIdleInfantryOutAndThenUsesTheirAbility)
{
  SY_CAI_Type* locInfantry = fx.myTypes.GetType(T_INFANTRY);
  locInfantry->mySpecialAbility.myDefensiveKind = SY_CAI_SpecialAbilityData::KIND_LAST_RESORT;
  locInfantry->mySpecialAbility.myDefensiveAbilityId = 92;
  CAI_GrowingArray<SY_CAI_BlockedArea> locAreas(1, 1);
  locAreas.Add({700, 0, 700, 50, 2, {0, 0, 0}});
  myState->SetBlockedAreas(&locAreas);
  SY_CAI_GameUnit* a = Own(405, T_INFANTRY, 705, 700, 9);
  SY_CAI_GameUnit* b = Own(406, T_INFANTRY, 708, 700, 9);
  a->SetAbilityReady(92);
  b->SetAbilityReady(92);
  fx.myGame.ClearCalls();
  // Idle orders the squad out of the circle; the same tick then has both
  // members use the ability on their way out.
  ASSERT_TRUE(myState->UpdateState());
  EXPECT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  const std::vector<std::string> locExpected = {"UseSpecialAbility 1 405 92", "UseSpecialAbility 1 406 92"};
  EXPECT_EQ(fx.myGame.CallsOf("UseSpecialAbility"), locExpected);
}

TEST_F(StateFixture, UnitsThatSeeTheTargetLeaveTheListAndIdleSquadsFaceIt)
{
  SY_CAI_GameUnit* a = Own(370, T_TANK, 700, 700);
  SY_CAI_GameUnit* b = Own(371, T_TANK, 600, 700);
  SY_CAI_GameUnit* c = Own(372, T_TANK, 800, 700);
  b->Move(KC_Vector3f(650, 0, 700));
  SY_CAI_UnitList locUnits(3, 3);
  locUnits.Add(a);
  locUnits.Add(b);
  locUnits.Add(c);
  // Asked from the last unit to the first: c sees, b (moving) does not, a sees.
  fx.myGame.Script("HasLineOfSight", {true, false, true});
  fx.myGame.ClearCalls();
  myState->RemoveUnitsWithLineOfSight(KC_Vector3f(760, 0, 760), locUnits);
  ASSERT_EQ(locUnits.Count(), 1);
  EXPECT_EQ(locUnits[0], b);
  EXPECT_EQ(fx.myGame.CallsOf("HasLineOfSight").size(), 3u);
  // The two idle squads that see were turned towards the target, c first.
  const std::vector<std::vector<int>> locFaced = {{372}, {370}};
  EXPECT_EQ(myPlatoonGame.myGroups, locFaced);
  EXPECT_EQ(b->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
}

TEST_F(StateFixture, UnitsInRangeAndSightOfATargetLeaveTheListAndIdleOnesOpenFire)
{
  // Tanks reach 200. The target stands at (900, 700).
  SY_CAI_GameUnit* e = Enemy(260, T_TANK, 900, 700);
  SY_CAI_GameUnit* locEdge = Own(380, T_TANK, 700, 700);    // exactly 200: not below the reach
  SY_CAI_GameUnit* locFar = Own(381, T_TANK, 650, 700);     // 250
  SY_CAI_GameUnit* locMoving = Own(382, T_TANK, 600, 700);  // heading for 880: 20
  SY_CAI_GameUnit* locNear = Own(383, T_TANK, 800, 700);    // 100
  SY_CAI_GameUnit* locBlind = Own(384, T_TANK, 750, 700);   // 150, no sight
  locMoving->Move(KC_Vector3f(880, 0, 700));
  SY_CAI_UnitList locUnits(5, 5);
  for (SY_CAI_GameUnit* u : {locEdge, locFar, locMoving, locNear, locBlind})
    locUnits.Add(u);
  // Only the three in reach are asked, from the last: blind no, near yes, moving yes.
  fx.myGame.Script("HasLineOfSight", {false, true, true});
  fx.myGame.ClearCalls();
  myState->RemoveUnitsInRangeOf(*e, locUnits);
  EXPECT_EQ(fx.myGame.CallsOf("HasLineOfSight").size(), 3u);
  std::vector<int> locLeft;
  for (const SY_CAI_GameUnit* u : locUnits)
    locLeft.push_back(u->GetId());
  std::sort(locLeft.begin(), locLeft.end());
  EXPECT_EQ(locLeft, (std::vector<int>{380, 381, 384}));
  // The idle one that could fire set every commanded threat on the target;
  // the moving one alone orders nothing.
  for (const SY_CAI_GameUnit* u : {locEdge, locFar, locMoving, locNear, locBlind})
    EXPECT_EQ(u->GetTargetId(), 260) << u->GetId();
}

TEST_F(StateFixture, AMovingUnitInReachOrdersNoAttack)
{
  SY_CAI_GameUnit* e = Enemy(261, T_TANK, 900, 700);
  SY_CAI_GameUnit* a = Own(385, T_TANK, 600, 700);
  a->Move(KC_Vector3f(880, 0, 700));
  SY_CAI_UnitList locUnits(1, 1);
  locUnits.Add(a);
  fx.myGame.Script("HasLineOfSight", {true});
  myState->RemoveUnitsInRangeOf(*e, locUnits);
  EXPECT_EQ(locUnits.Count(), 0);
  EXPECT_NE(a->GetTargetId(), 261);
}

TEST_F(StateFixture, FortifyPositionsLieInTheCircleOrFailWithTheNullPosition)
{
  SY_CAI_GameUnit* u = Own(390, T_TANK, 700, 700);
  const KC_Vector3f c(768, 0, 768);
  SY_CAI_PositionList locAll(40, 40);
  ASSERT_TRUE(myState->GetFortifyPosition(*u, c, 30, locAll));
  ASSERT_GT(locAll.Count(), 0);
  const float locCell = myDB->GetCellSizeX();
  for (const KC_Vector2f& p : locAll)
    EXPECT_LE(std::hypot(p.x - c.x, p.y - c.z), 30 + locCell) << p.x << " " << p.y;
  KC_Vector2f locOne;
  ASSERT_TRUE(myState->GetFortifyPosition(*u, c, 30, locOne));
  EXPECT_LE(std::hypot(locOne.x - c.x, locOne.y - c.z), 30 + locCell);
  // No ground the tank can stand on: false and (-1, -1).
  UsePassability({false, true, true, true});
  SY_CAI_PositionList locNone(4, 4);
  EXPECT_FALSE(myState->GetFortifyPosition(*u, c, 30, locNone));
  EXPECT_EQ(locNone.Count(), 0);
  EXPECT_FALSE(myState->GetFortifyPosition(*u, c, 30, locOne));
  EXPECT_EQ(locOne.x, -1.0f);
  EXPECT_EQ(locOne.y, -1.0f);
}

TEST_F(StateFixture, APathBlockedTransportQueryTriesTheAmphibianThenTheCarrier)
{
  const int T_AMPHIBIAN = T_ANTIAIR + 1;
  AddType(1, 1, SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER, {1, 2}, 80);
  // Only amphibians find ground around the centre.
  UsePassability({false, false, true, true});
  const KC_Vector3f c(768, 0, 768);
  const KC_Vector2f locNoReference(-1, -1);
  const float locCell = myDB->GetCellSizeX();
  auto locInRing = [&](const SY_CAI_PositionList& somePositions) {
    // Range 1 with an inside radius of 20 asks the ring 25 to 45.
    for (const KC_Vector2f& p : somePositions)
    {
      const float d = std::hypot(p.x - c.x, p.y - c.z);
      if (d < 25 - locCell || d > 45 + locCell)
        return false;
    }
    return somePositions.Count() > 0;
  };
  SY_CAI_GameUnit* a = Own(391, T_INFANTRY, 600, 600);
  SY_CAI_GameUnit* b = Own(392, T_INFANTRY, 605, 600);
  SY_CAI_GameUnit* s = Own(393, T_AMPHIBIAN, 610, 600);
  // Infantry alone, not carried: blocked on every attempt.
  SY_CAI_UnitList locWalkers(2, 2);
  locWalkers.Add(a);
  locWalkers.Add(b);
  SY_CAI_PositionList locOut(8, 8);
  EXPECT_FALSE(myState->GetPositionsForRangeWithTransports(SY_CAI_Platoon_State::DEFENSIVE, 1, locWalkers, locOut, c,
                                                           100, 20, locNoReference));
  EXPECT_EQ(locOut.Count(), 0);
  // With an amphibian in the group the next attempt asks for it.
  SY_CAI_UnitList locMixed(3, 3);
  locMixed.Add(a);
  locMixed.Add(b);
  locMixed.Add(s);
  EXPECT_TRUE(myState->GetPositionsForRangeWithTransports(SY_CAI_Platoon_State::DEFENSIVE, 1, locMixed, locOut, c,
                                                          100, 20, locNoReference));
  EXPECT_GE(locOut.Count(), 3);
  EXPECT_TRUE(locInRing(locOut));
  // Infantry carried by an amphibian: the carrier's query counts at once.
  SY_CAI_GameUnit* locCarrier = Own(394, T_AMPHIBIAN, 600, 600);
  ASSERT_TRUE(fx.myRelations.AddRelation(SY_CAI_UnitRelation::RELATION_TRANSPORT, locCarrier, a));
  ASSERT_TRUE(a->IsTransported());
  SY_CAI_PositionList locCarried(8, 8);
  EXPECT_TRUE(myState->GetPositionsForRangeWithTransports(SY_CAI_Platoon_State::DEFENSIVE, 1, locWalkers, locCarried,
                                                          c, 100, 20, locNoReference));
  EXPECT_GE(locCarried.Count(), 2);
  EXPECT_TRUE(locInRing(locCarried));
}

TEST_F(StateFixture, AnAirEscortFollowsItsTeamsCommunicationPost)
{
  SY_CAI_Blackboard locBoard;
  for (int locSubject : {7, 8, 9})
    ASSERT_TRUE(locBoard.AddSubject(locSubject));
  fx.myData.mySharedBlackboard = &locBoard;
  SY_CAI_MissionDataSet& m = myPlatoon.myMission;
  // Not an escort: the help fields stay as they are.
  m.myMissionType = SY_CAI_ATTACK;
  m.myHelpPostValue = 99;
  myState->UpdateAirEscortTarget();
  EXPECT_EQ(m.myHelpPostValue, 99);
  m.myMissionType = SY_CAI_AIR_ESCORT;
  m.myTargetType = SY_CAI_VICTORYLOCATION;
  m.myTarget.myVictoryLocationNumber = 5;
  // No post yet: all three -1.
  myState->UpdateAirEscortTarget();
  EXPECT_EQ(m.myHelpPosition.myX, -1.0f);
  EXPECT_EQ(m.myHelpPosition.myZ, -1.0f);
  EXPECT_EQ(m.myHelpPostValue, -1);
  // Another team's post for the same location does not count; the own one does.
  SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_COMMUNICATION_POST);
  p.myCommunication = {4, 8, 2, 7, 5, 60, 30, 0, 40};
  locBoard.UpdateCommunicationPost(p);
  myState->UpdateAirEscortTarget();
  EXPECT_EQ(m.myHelpPostValue, -1);
  p.myCommunication = {0, 3, fx.myWrapper.GetTeam(), 7, 5, 41, 11, 2, 21};
  locBoard.UpdateCommunicationPost(p);
  myState->UpdateAirEscortTarget();
  EXPECT_EQ(m.myHelpPosition.myX, 11.0f);
  EXPECT_EQ(m.myHelpPosition.myZ, 21.0f);
  EXPECT_EQ(m.myHelpPostValue, 41);
  fx.myData.mySharedBlackboard = nullptr;
}

TEST_F(StateFixture, OnlyAircraftCountAsAirEnemies)
{
  // Kind 0 is air: the aircraft within 150 count, the tank beside them and
  // the aircraft at exactly 150 do not.
  Enemy(270, T_AIRCRAFT, 600, 700);
  Enemy(271, T_TANK, 610, 700);
  Enemy(272, T_ANTIAIR, 620, 700);
  Enemy(273, T_AIRCRAFT, 750, 700);
  CAI_GrowingArray<SY_CAI_GameUnit*> locAir(4, 4);
  fx.myData.GetAirEnemiesNear(600, 700, locAir);
  ASSERT_EQ(locAir.Count(), 1);
  EXPECT_EQ(locAir[0]->GetId(), 270);
}

TEST_F(StateFixture, UnitsMovedToAnAreaSpreadOverTheRingAroundIt)
{
  // Reach 10 and inside radius 40 at range 2 outside single-player games:
  // the ring from 40 + 30 to 40 + 60 around the target.
  ASSERT_FALSE(fx.myData.myIsSinglePlayerGame);
  SY_CAI_UnitList locUnits(3, 3);
  for (int i = 0; i < 3; ++i)
    locUnits.Add(Own(395 + i, T_TANK, 500 + 5 * i, 500));
  const KC_Vector2f c(768, 768);
  myState->MoveUnitsToArea(locUnits, c);
  const float locCell = myDB->GetCellSizeX();
  for (int i = 0; i < 3; ++i)
  {
    const SY_CAI_GameUnit* u = locUnits[i];
    ASSERT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING) << u->GetId();
    const KC_Vector3f& t = u->GetMoveTarget();
    const float d = std::hypot(t.x - c.x, t.z - c.y);
    EXPECT_GE(d, 70 - locCell) << u->GetId();
    EXPECT_LE(d, 100 + locCell) << u->GetId();
    for (int k = 0; k < i; ++k)
      EXPECT_FALSE(locUnits[k]->GetMoveTarget() == t) << u->GetId();
  }
}

TEST_F(StateFixture, InfantryOfATransportUsingAIAsksTheUnitAwareQuery)
{
  fx.myData.myUseTransports = true;
  const KC_Vector3f c(768, 0, 768);
  SY_CAI_UnitList locUnits(3, 3);
  for (int i = 0; i < 3; ++i)
    locUnits.Add(Own(360 + i, T_INFANTRY, 768 + 100, 768 + 10 * i));
  const Pattern p = MakePattern(1, {{1, 1}});
  SY_CAI_PositionList locOut(3, 3);
  ASSERT_TRUE(myState->GetPositionsForUnits(locUnits, locOut, p, c, 100, 20));
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_GE(Dist(locOut[i], c), 25 - 3) << i;
    EXPECT_LE(Dist(locOut[i], c), 45 + 3) << i;
  }
}

TEST_F(StateFixture, HealingTargetIsTheLowestRatingBelowOne)
{
  SY_CAI_UnitList locAllies(3, 3);
  struct Ally
  {
    float myX;
    int myHealth;
  } locAllyData[] = {
    {700, 100},  // not damaged
    {760, 50},   // 60 away: 0.4 x 0.5 = 0.2
    {730, 80},   // 30 away: 0.2 x 0.8 = 0.16
    {900, 10},   // beyond 150
  };
  SY_CAI_GameUnit* locExpected = nullptr;
  int locId = 370;
  for (const Ally& a : locAllyData)
  {
    // Each ally a squad of its own, numbered as the unit.
    const int locUnitId = locId++;
    SY_CAI_GameUnit* u = fx.Add(locUnitId, T_TANK, 2, 1, locUnitId, false, a.myHealth);
    ASSERT_NE(u, nullptr);
    u->SetPosition(KC_Vector3f(a.myX, 0, 700));
    fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ALLY);
    if (a.myX == 730)
      locExpected = u;
  }
  SY_CAI_PositionList locPositions(2, 2);
  locPositions.Add(KC_Vector2f(700, 700));
  EXPECT_EQ(myState->FindHealingTarget(locPositions), locExpected);
  SY_CAI_PositionList locFar(1, 1);
  locFar.Add(KC_Vector2f(100, 100));
  EXPECT_EQ(myState->FindHealingTarget(locFar), nullptr);
}
