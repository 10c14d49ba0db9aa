// The single-player hold state on a bot's unit table over an open 513 x 513
// attack-position grid: the line's strips and its breaks, the areas and the
// sub-states, the position budget of a line and each strip's share, the
// behaviour mode of kill zones, the unreachable targets, the small kill
// zones and the script orders that cannot be held.
#include "sy_cai_platoon_state_hold_area_sp.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_platoon.h"
#include "sy_cai_unitfixture.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  using DB = SY_CAI_AttackPositionRelationDBInterface;
  using Pattern = SY_CAI_PlatoonAttackPattern;
  using SP = SY_CAI_Platoon_State_Hold_Area_SP;
  constexpr int N = SY_CAI_FineGridView::CELLS;

  float Fixed(void*) { return 0.25f; }

  // Open ground of region 1 that records the group orders by unit ids.
  class GroupGame : public SY_CAI_PlatoonGame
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
                        const CAI_GrowingArray<KC_Vector3f>& somePositions, float, float) override
    {
      for (int i = 0; i < someUnits.Count(); ++i)
      {
        myMoved.push_back(someUnits[i]->GetId());
        if (i < somePositions.Count())
          myMovedTo.push_back(KC_Vector2f(somePositions[i].x, somePositions[i].z));
      }
    }
    bool IsLoaded(const SY_CAI_GameUnit&) const override { return false; }
    bool HasCargo(const SY_CAI_GameUnit&) const override { return false; }
    void SetPlatoonLabel(int, const char*) override {}
    void SetPlatoonMessage(int, const char*) override {}

    std::vector<int> myMoved;
    std::vector<KC_Vector2f> myMovedTo;
  };

  struct HoldFixture : public ::testing::Test
  {
    enum
    {
      T_TANK = 3,  // vehicle seen as ground, reach 200, speed 5
    };
    enum
    {
      MISSION_ID = 5,
    };

    HoldFixture()
      : myPass(N * N, 1), myIds(N * N, 1), myBuildings(N * N, -1), myHeights(N * N, 0),
        myPlatoon(nullptr, &fx.myWrapper)
    {
      SY_CAI_Type* t = new SY_CAI_Type;
      t->myName = "tank";
      t->myAttackFlag = true;
      t->myAnalysableFlag = true;
      t->myCanTargetFlags[1] = t->myCanTargetFlags[2] = true;
      t->myTargettingTypeAsTarget = 1;
      t->myPathType = SY_CAI_Type::SY_CAI_PATH_LAND;
      t->myRadius = 1.0f;
      t->myMaxHealth = 100;
      t->myCategory = 1;
      t->myAttackRange = 200;
      t->mySpeed = 5;
      SY_CAI_Shooter s;
      s.myMinRange = 0;
      s.myMaxRange = 200;
      s.myFiringRate = 0.5f;
      s.myBulletsPerMag = 4;
      s.myReloadTime = 2.0f;
      s.myFirstPiercing = 10;
      s.myFirstDamage = 20;
      s.myTargettingType = 1;
      t->AddShooter(s);
      fx.myTypes.AddType(t);

      SY_CAI_FineGridView v;
      for (int k = 0; k < 4; ++k)
      {
        v.myPassability[k] = myPass.data();
        v.myTerrainIds[k] = myIds.data();
      }
      v.myBuildingMap = myBuildings.data();
      v.myHeights = myHeights.data();
      myDB = std::make_unique<DB>(v, nullptr, &fx.myGame);
      myDB->SetRandom(&Fixed, nullptr);
      fx.myData.myAttackPositionDB = myDB.get();
      fx.myData.ClearUnitLists();
      fx.myData.myIsSinglePlayerGame = true;
      fx.myData.myParameters.myAIScriptStance = 1;
      for (int k = 0; k < 3; ++k)
      {
        Pattern* p = new Pattern;
        p->myKind = k;
        p->myUnitCategories.Add(Pattern::ALL_UNIT_CATEGORIES);
        p->myTargetCodes.Add(Pattern::ALL_TARGET_CODES);
        p->mySlots.Add({1, 1});
        const_cast<CAI_GrowingArray<Pattern*>&>(fx.myData.GetAttackPatterns()).Add(p);
      }
      myPlatoon.myCommanderAiData = &fx.myData;
      myPlatoon.SetGame(&myGame);
      myPlatoon.myMission.Clear();
      myPlatoon.myMission.myTargetType = SY_CAI_SP_HOLDAREA;
      myPlatoon.myMission.myMissionID = MISSION_ID;
      myPlatoon.myCurrentMissionID = MISSION_ID;
    }

    // A hold-area order: the move area (radius -1 for none) and the kill
    // zones.
    void Area(SY_CAI_MissionDataSet::Circle aMoveArea, std::vector<SY_CAI_MissionDataSet::Circle> someKillZones)
    {
      SY_CAI_MissionDataSet& m = myPlatoon.myMission;
      m.myMissionType = SY_CAI_HOLD_SP_AREA;
      m.myMoveAreaZone = aMoveArea;
      m.SetKillZones(someKillZones.data(), (int)someKillZones.size());
    }
    void Line(std::vector<SY_CAI_MissionDataSet::Point> somePoints, float aWidth)
    {
      SY_CAI_MissionDataSet& m = myPlatoon.myMission;
      m.myMissionType = SY_CAI_HOLD_SP_LINE;
      for (size_t i = 0; i < somePoints.size(); ++i)
        m.myMoveAreaStripes[i] = somePoints[i];
      m.myNumberOfHoldAreaMoveAreaStripes = (int)somePoints.size();
      m.myMoveAreaStripesWidth = aWidth;
    }

    SY_CAI_GameUnit* Own(int anId, float anX, float aZ)
    {
      SY_CAI_GameUnit* u = fx.Add(anId, T_TANK, 1, 1, anId);
      EXPECT_NE(u, nullptr);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
      fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      myPlatoon.myUnits.Add(u);
      myPlatoon.myUnitsToCommand.Add(u);
      return u;
    }
    SY_CAI_GameUnit* Enemy(int anId, float anX, float aZ)
    {
      SY_CAI_GameUnit* u = fx.Add(anId, T_TANK, 3, 2, anId);
      EXPECT_NE(u, nullptr);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      u->SetVisible(true);
      fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      return u;
    }
    bool Moved(const SY_CAI_GameUnit* aUnit) const
    {
      return std::find(myGame.myMoved.begin(), myGame.myMoved.end(), aUnit->GetId()) != myGame.myMoved.end() ||
             aUnit->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_MOVING;
    }
    // The behaviour modes the game was asked for, as "unit mode".
    std::vector<std::string> Modes() const
    {
      std::vector<std::string> locOut;
      for (const std::string& c : fx.myGame.CallsOf("SetUnitMode"))
        locOut.push_back(c.substr(c.find(' ', c.find(' ') + 1) + 1));
      return locOut;
    }
    std::unique_ptr<SP> Make() { return std::unique_ptr<SP>(SP::Create(&fx.myData, fx.myWrapper, &myPlatoon)); }

    SY_CAI_UnitFixture fx;
    std::vector<uint8_t> myPass;
    std::vector<uint16_t> myIds;
    std::vector<int32_t> myBuildings;
    std::vector<uint16_t> myHeights;
    std::unique_ptr<DB> myDB;
    GroupGame myGame;
    SY_CAI_Platoon myPlatoon;
  };
}

// ---- Record, areas and sub-states ----------------------------------------------------------------

TEST_F(HoldFixture, ABreakInTheLineStartsTheNextStripAfterIt)
{
  Line({{0, 0}, {100, 0}, {-1, -1}, {200, 0}, {300, 0}}, 20);
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->myMoveAreaStrips.Count(), 2);
  const float locExpected[2][6] = {{0, 0, 100, 0, 50, 100}, {200, 0, 300, 0, 250, 100}};
  for (int i = 0; i < 2; ++i)
  {
    const SP::Strip& t = s->myMoveAreaStrips[i];
    EXPECT_EQ(t.myStart.x, locExpected[i][0]) << i;
    EXPECT_EQ(t.myStart.y, locExpected[i][1]) << i;
    EXPECT_EQ(t.myEnd.x, locExpected[i][2]) << i;
    EXPECT_EQ(t.myEnd.y, locExpected[i][3]) << i;
    EXPECT_EQ(t.myCentre.x, locExpected[i][4]) << i;
    EXPECT_EQ(t.myLength, locExpected[i][5]) << i;
    EXPECT_EQ(s->myMoveAreaStripCenterPositions[i].x, locExpected[i][4]) << i;
  }
  EXPECT_TRUE(s->myMoveAreaIsSpecified);
  // The middle of the gap lies a full length from both centres.
  EXPECT_FALSE(s->IsPositionInArea(KC_Vector2f(150, 0)));
  EXPECT_TRUE(s->IsPositionInArea(KC_Vector2f(149, 0)));
}

TEST_F(HoldFixture, TheAreaTestReachesAStripLengthPastTheCentreTheUnitTestHalfOfIt)
{
  Line({{0, 0}, {100, 0}}, 20);
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  SY_CAI_GameUnit* u = Own(11, 125, 0);
  struct Case
  {
    float myX;
    float myZ;
    bool myInArea;
    bool myUnitInside;
  } locCases[] = {
    {125, 0, true, false},   // 0.75 lengths from the centre
    {200, 0, false, false},  // 1.5 lengths
    {60, 9, true, true},     // inside, 9 across of a half width 10
    {60, 10, false, false},  // on the long edge
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(s->IsPositionInArea(KC_Vector2f(c.myX, c.myZ)), c.myInArea) << c.myX << "," << c.myZ;
    u->SetPosition(KC_Vector3f(c.myX, 0, c.myZ));
    EXPECT_EQ(s->IsUnitInHoldArea(*u), c.myUnitInside) << c.myX << "," << c.myZ;
  }
}

TEST_F(HoldFixture, TheAreaSubStateFollowsTheMoveAreaOrTheFirstKillZone)
{
  struct Case
  {
    float myMoveRadius;  // 0: no move area, the kill zone at (800, 500) counts
    float myUnitX;
    bool mySpecified;
    int mySubState;
  } locCases[] = {
    {0, 700, false, 2},   // 100 from the kill zone
    {0, 500, false, 1},   // 300 at speed 5: 60 s
    {0, 751, false, 2},   // 49 away
    {50, 540, true, 2},   // 40 from the centre of radius 50: d = -10
    {50, 560, true, 1},   // d = 10
    {50, 550, true, 2},   // d = 0
  };
  int locId = 11;
  for (const Case& c : locCases)
  {
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    Area({500, 500, c.myMoveRadius}, {{800, 500, 50}});
    Own(locId++, c.myUnitX, 500);
    std::unique_ptr<SP> s = Make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->myMoveAreaIsSpecified, c.mySpecified) << c.myMoveRadius << " " << c.myUnitX;
    EXPECT_EQ(s->EvaluateSubState(), c.mySubState) << c.myMoveRadius << " " << c.myUnitX;
  }
  myPlatoon.myCurrentMissionID = -1;
  EXPECT_EQ(Make()->EvaluateSubState(), 0);
}

// In place, each held unit's spot (a mover's destination, a standing unit's
// position) is a circle of radius 4 in category 1 of the AI player's blocked
// circles, where the other platoons' moves see it, not only in the platoon's
// own list.
TEST_F(HoldFixture, InPlaceTheHeldSpotsBlockRadiusFourInTheAIPlayersCirclesOfCategoryOne)
{
  Area({500, 500, 60}, {});
  Own(11, 540, 500);
  SY_CAI_GameUnit* locMover = Own(12, 545, 520);
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  s->Update();  // the set-up: every unit idle, the stored positions
  locMover->Move(KC_Vector3f(520, 0, 480));
  s->UpdateSubState();
  ASSERT_EQ(s->myCurrentSubState, 2);
  s->Update();
  const struct
  {
    int myCategory;
    float myX, myZ;
    bool myInside;
  } locCases[] = {
    {1, 540, 500, true},  {1, 540, 504, true},  {1, 544, 500, true}, {1, 540, 504.5f, false},
    {1, 520, 480, true},  {1, 520, 476, true},  {1, 545, 520, false},  // the mover's own place is free
    {0, 540, 500, false}, {2, 540, 500, false}, {0, 520, 480, false},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(myDB->IsInFirstKindZone(c.myCategory, KC_Vector2f(c.myX, c.myZ)), c.myInside)
      << c.myCategory << " " << c.myX << " " << c.myZ;
}

TEST_F(HoldFixture, ALineWithEveryStripCentreBlockedEvaluatesThreeWhateverTheUnitsDo)
{
  Line({{0, 0}, {100, 0}, {100, 100}}, 20);
  SY_CAI_GameUnit* u = Own(11, 50, 0);
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  const int t = u->GetTargettingType();
  struct Case
  {
    std::vector<KC_Vector2f> myBlocked;
    int mySubState;
  } locCases[] = {
    {{}, 2},                          // the unit stands on the first centre
    {{{50, 0}}, 2},                   // the second centre is free
    {{{50, 0}, {100, 50}}, 3},        // both centres blocked, the unit on one
    {{{100, 50}}, 2},
  };
  for (const Case& c : locCases)
  {
    CAI_GrowingArray<SY_CAI_BlockedArea> locAreas(4, 4);
    for (const KC_Vector2f& p : c.myBlocked)
      locAreas.Add({p.x, 0, p.y, 10, t, {0, 0, 0}});
    s->SetBlockedAreas(&locAreas);
    EXPECT_EQ(s->EvaluateSubState(), c.mySubState) << c.myBlocked.size();
    s->SetBlockedAreas(nullptr);
  }
  // Far from every centre and nothing blocked: on the way.
  u->SetPosition(KC_Vector3f(600, 0, 600));
  EXPECT_EQ(s->EvaluateSubState(), 1);
}

// ---- Set-up ----------------------------------------------------------------------------------------

TEST(PlatoonStateHoldAreaSP, TheLineBudgetIsCutTo250Or500)
{
  // (L / c) x (W / c) / (4 c) with c = 3: L x W / 108.
  const float locCases[][3] = {
    {324, 100, 250},   // 300
    {648, 100, 500},   // 600
    {216, 100, 200},   // 200 stays
    {270, 100, 250},   // exactly 250 stays
    {540, 100, 250},   // exactly 500: not above 500
    {1080, 100, 500},  // 1000
  };
  for (const auto& c : locCases)
    EXPECT_NEAR(SP::GetPositionBudget(c[0], c[1], 3.0f), c[2], 1e-3f) << c[0];
}

TEST_F(HoldFixture, AStripWhoseShareIsThreeAsksForThreeWithRoomForFive)
{
  // c = 1536 / 513, L = 318, W = 20: B = 59.23, density 0.1863 (Python);
  // the strip of 18 takes int(3.35) = 3, the one of 300 int(55.9) = 55.
  Line({{300, 300}, {318, 300}, {318, 600}}, 20);
  Own(11, 310, 450);
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  s->Update();
  EXPECT_FALSE(s->mySetUpPending);
  ASSERT_EQ(s->myMoveAreaStrips.Count(), 2);
  const CAI_GrowingArray<KC_Vector2f>& a = s->myMoveAreaStrips[0].myPositions.myPositions;
  const CAI_GrowingArray<KC_Vector2f>& b = s->myMoveAreaStrips[1].myPositions.myPositions;
  EXPECT_EQ(a.GetCapacity(), 5);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(b.GetCapacity(), 55);
  EXPECT_GT(b.Count(), 0);
  EXPECT_LE(b.Count(), 55);
  EXPECT_EQ(s->myStoredPositions.Count(), a.Count() + b.Count());
  // The platoon sees the hold positions while the state lives.
  EXPECT_EQ(myPlatoon.myHoldPositions, &s->myStoredPositions);
  s.reset();
  EXPECT_EQ(myPlatoon.myHoldPositions, nullptr);
}

// ---- Orders ----------------------------------------------------------------------------------------

TEST_F(HoldFixture, KillZonesSetBehaviourModeTwoAndZeroWhenTheStateEnds)
{
  struct Case
  {
    bool myKillZone;
    std::vector<std::string> myAtStart;
    std::vector<std::string> myAtEnd;
  } locCases[] = {
    {true, {"11 2", "12 2"}, {"11 0", "12 0"}},
    {false, {}, {}},
  };
  Own(11, 500, 500);
  Own(12, 510, 500);
  for (const Case& c : locCases)
  {
    if (c.myKillZone)
      Area({-1, -1, -1}, {{600, 500, 50}});
    else
      Area({500, 500, 60}, {});
    std::unique_ptr<SP> s = Make();
    ASSERT_NE(s, nullptr);
    fx.myGame.ClearCalls();
    s->Update();
    // The set-up's modes, then sub-state 0's own.
    std::vector<std::string> locStart = Modes();
    std::sort(locStart.begin(), locStart.end());
    locStart.erase(std::unique(locStart.begin(), locStart.end()), locStart.end());
    EXPECT_EQ(locStart, c.myAtStart) << c.myKillZone;
    fx.myGame.ClearCalls();
    s.reset();
    EXPECT_EQ(Modes(), c.myAtEnd) << c.myKillZone;
  }
}

TEST_F(HoldFixture, AnUnreachableTargetIsRememberedOnceAndEnemiesNearItAreLeftAlone)
{
  Area({500, 500, 80}, {});
  SY_CAI_GameUnit* u = Own(11, 500, 500);
  // No ground of the move area can be stood on.
  std::fill(myPass.begin(), myPass.end(), 0);
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  {
    ZavDebugCapture locLog;
    s->Update();
    EXPECT_EQ(locLog.CountErrors("No positions found for AI"), 1);
  }
  EXPECT_EQ(s->myStoredPositions.Count(), 0);
  // 220 from the centre: 140 past the edge, within the shortest reach less
  // 10 (190), beyond the unit's own reach.
  SY_CAI_GameUnit* e = Enemy(60, 500, 720);
  s->myCurrentSubState = s->myPreviousSubState = 2;
  for (int i = 0; i < 2; ++i)
  {
    fx.myGame.ClearCalls();
    s->Update();
    ASSERT_EQ(s->myUnreachablePoints.Count(), 1) << i;
    EXPECT_EQ(s->myUnreachablePoints[0].x, 500.0f);
    EXPECT_EQ(s->myUnreachablePoints[0].y, 720.0f);
    // The mover that could get no place is set on the target, once: the
    // next tick leaves the enemy standing on the remembered point alone.
    const std::vector<std::string> locAttacks = fx.myGame.CallsOf("AttackUnits");
    ASSERT_EQ(locAttacks.size(), i == 0 ? 1u : 0u) << i;
    if (i == 0)
    {
      EXPECT_NE(locAttacks[0].find(std::to_string(e->GetId())), std::string::npos) << locAttacks[0];
    }
  }
  EXPECT_FALSE(Moved(u));
  struct Case
  {
    float myZ;
    bool myEngaged;
  } locCases[] = {{720, false}, {730, false}, {731, true}, {745, true}};
  for (const Case& c : locCases)
  {
    e->SetPosition(KC_Vector3f(500, 0, c.myZ));
    SY_CAI_UnitList locEnemies(4, 4);
    s->CollectEnemiesToEngage(locEnemies);
    EXPECT_EQ(locEnemies.Count(), c.myEngaged ? 1 : 0) << c.myZ;
  }
}

TEST_F(HoldFixture, AShooterTakenOffTheListLeavesTheLastOneInItsPlace)
{
  // Walking the shooters from the last: the second is in reach of the enemy
  // and attacks; the last shooter moves into its place, so the ones left
  // (who join the movers) are 0, 3, 2.
  Area({500, 500, 80}, {});
  SY_CAI_GameUnit* e = Enemy(60, 500, 500);
  SY_CAI_UnitList locShooters(4, 4);
  locShooters.Add(Own(10, 500, 800));  // 300 away, beyond the reach of 200
  locShooters.Add(Own(11, 500, 400));  // 100 away
  locShooters.Add(Own(12, 100, 100));
  locShooters.Add(Own(13, 900, 900));
  std::unique_ptr<SP> s = Make();
  ASSERT_NE(s, nullptr);
  SY_CAI_UnitList locEnemies(1, 1);
  locEnemies.Add(e);
  s->AssignAttackers(locShooters, locEnemies);
  ASSERT_EQ(locShooters.Count(), 3);
  EXPECT_EQ(locShooters[0]->GetId(), 10);
  EXPECT_EQ(locShooters[1]->GetId(), 13);
  EXPECT_EQ(locShooters[2]->GetId(), 12);
  const std::vector<std::string> locAttacks = fx.myGame.CallsOf("AttackUnits");
  ASSERT_EQ(locAttacks.size(), 1u);
  EXPECT_NE(locAttacks[0].find(" 11 [" + std::to_string(e->GetId()) + "]"), std::string::npos) << locAttacks[0];
}

TEST_F(HoldFixture, WhileEngagingFromAMoveAreaNoPlaceOutsideItsCircleIsChosen)
{
  // The target stands 50 inside a move area of radius 60 at (500, 500): the
  // places searched around it (reach 200, inner ring 15) reach far past the
  // area's edge. Kill zones alone set no circle, and the same search then
  // does choose places outside it.
  struct Case
  {
    const char* myName;
    bool myMoveArea;
    bool myAllInside;
  } locCases[] = {{"move area", true, true}, {"kill zones alone", false, false}};
  int locId = 11;
  for (const Case& c : locCases)
  {
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    fx.myData.ClearUnitLists();
    if (c.myMoveArea)
      Area({500, 500, 60}, {});
    else
      Area({-1, -1, -1}, {{500, 500, 60}});
    std::vector<SY_CAI_GameUnit*> locOwn;
    for (int i = 0; i < 4; ++i)
      locOwn.push_back(Own(locId++, 200, 400 + 60.0f * i));
    std::unique_ptr<SP> s = Make();
    ASSERT_NE(s, nullptr) << c.myName;
    s->Update();
    SY_CAI_GameUnit* e = Enemy(locId++, 550, 500);
    s->myCurrentSubState = s->myPreviousSubState = 2;
    myGame.myMoved.clear();
    myGame.myMovedTo.clear();
    SY_CAI_UnitList locEnemies(4, 4);
    s->CollectEnemiesToEngage(locEnemies);
    ASSERT_EQ(locEnemies.Count(), 1) << c.myName;
    ASSERT_EQ(locEnemies[0], e) << c.myName;
    s->EngageEnemies(locEnemies, myPlatoon.myUnitsToCommand);
    // Every unit stands outside the area: all four are movers and get places.
    ASSERT_EQ(myGame.myMovedTo.size(), locOwn.size()) << c.myName;
    bool locAllInside = true;
    for (const KC_Vector2f& p : myGame.myMovedTo)
    {
      const float d = std::hypot(p.x - 500.0f, p.y - 500.0f);
      locAllInside = locAllInside && d <= 60.0f;
    }
    EXPECT_EQ(locAllInside, c.myAllInside) << c.myName;
    // The restriction ends with the engagement.
    EXPECT_FALSE(myDB->IsCircleRestricted()) << c.myName;
  }
}

TEST(PlatoonStateHoldAreaSP, TheDatabaseCircleRestrictionKeepsRingAndPresetPositionsInside)
{
  std::vector<uint8_t> locPass(N * N, 1);
  std::vector<uint16_t> locIds(N * N, 1);
  SY_CAI_FineGridView v;
  for (int k = 0; k < 4; ++k)
  {
    v.myPassability[k] = locPass.data();
    v.myTerrainIds[k] = locIds.data();
  }
  DB db(v, nullptr, nullptr);
  db.SetRandom(&Fixed, nullptr);
  const KC_Vector2f locCentre(500, 500);
  CAI_GrowingArray<KC_Vector2f> locPresets(4, 4);
  locPresets.Add(KC_Vector2f(500, 530));  // 30 in
  locPresets.Add(KC_Vector2f(500, 561));  // 61 out
  locPresets.Add(KC_Vector2f(560, 500));  // on the edge
  for (bool locOn : {true, false})
  {
    db.SetCircleRestriction(locCentre, 60.0f, locOn);
    // A ring of 40 to 100 around (550, 500), sight not asked: a part of it
    // lies inside the circle.
    CAI_GrowingArray<KC_Vector2f> locRing(40, 16);
    const int locCode = db.GetPositionsForTarget(locRing, KC_Vector2f(550, 500), 40, 100, 1, 0, -1,
                                                 KC_Vector2f(550, 500), 0, 2, KC_Vector2f(-1, -1), false);
    ASSERT_GT(locRing.Count(), 0) << locOn << " code " << locCode;
    int locOutside = 0;
    for (const KC_Vector2f& p : locRing)
      locOutside += std::hypot(p.x - 500.0f, p.y - 500.0f) > 60.0f ? 1 : 0;
    EXPECT_EQ(locOutside == 0, locOn) << locRing.Count();
    db.SetPresetPositions(&locPresets);
    CAI_GrowingArray<KC_Vector2f> locPreset(4, 4);
    db.GetPositionsForTarget(locPreset, KC_Vector2f(550, 500), 40, 100, 1, 0, -1, KC_Vector2f(550, 500), 0, 2,
                             KC_Vector2f(-1, -1), false);
    db.SetPresetPositions(nullptr);
    EXPECT_EQ(locPreset.Count(), locOn ? 2 : 3);
  }
}

TEST_F(HoldFixture, AKillZoneOfRadiusEightPlaysWithAWarning)
{
  struct Case
  {
    float myRadius;
    int myWarnings;
  } locCases[] = {{8, 1}, {9.8f, 1}, {9.9f, 0}, {40, 0}};
  int locId = 11;
  for (const Case& c : locCases)
  {
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    myGame.myMoved.clear();
    Area({-1, -1, -1}, {{500, 500, c.myRadius}});
    SY_CAI_GameUnit* u = Own(locId++, 800, 500);
    ZavDebugCapture locLog;
    std::unique_ptr<SP> s = Make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(locLog.CountErrors("SCRIPT WARNING"), c.myWarnings) << c.myRadius;
    s->Update();
    s->myCurrentSubState = s->EvaluateSubState();
    EXPECT_EQ(s->myCurrentSubState, 1) << c.myRadius;
    s->Update();
    // The unit is sent towards the kill zone.
    EXPECT_TRUE(Moved(u)) << c.myRadius;
  }
}

TEST_F(HoldFixture, ScriptOrdersThatCannotBeHeldAreLoggedAndMakeNoState)
{
  struct Case
  {
    const char* myName;
    bool myLine;
    std::vector<SY_CAI_MissionDataSet::Point> myPoints;
    float myMoveRadius;
    bool myKillZone;
    bool myMade;
  } locCases[] = {
    {"line without stripes", true, {}, 0, false, false},
    {"line of one point", true, {{10, 10}}, 0, false, false},
    {"line of breaks", true, {{10, 10}, {-1, -1}, {20, 20}}, 0, false, false},
    {"area without move area or kill zone", false, {}, -1, false, false},
    {"area with radius 0 only", false, {}, 0, false, false},
    {"area with a kill zone", false, {}, -1, true, true},
    {"line of two points", true, {{10, 10}, {20, 20}}, 0, false, true},
  };
  for (const Case& c : locCases)
  {
    myPlatoon.myMission.myNrOfKillZones = 0;
    myPlatoon.myMission.myNumberOfHoldAreaMoveAreaStripes = 0;
    if (c.myLine)
      Line(c.myPoints, 20);
    else if (c.myKillZone)
      Area({500, 500, c.myMoveRadius}, {{500, 500, 30}});
    else
      Area({500, 500, c.myMoveRadius}, {});
    ZavDebugCapture locLog;
    std::unique_ptr<SP> s = Make();
    EXPECT_EQ(s != nullptr, c.myMade) << c.myName;
    EXPECT_EQ(locLog.CountErrors("SCRIPT ERROR"), c.myMade ? 0 : 1) << c.myName;
  }
}
