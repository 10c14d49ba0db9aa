// The behaviours the mission states share and the capture and defend
// states, on a bot's unit table over an open 513 x 513 attack-position grid:
// which enemies stand inside a perimeter point, when a platoon spreads and
// which busy point it works on, the defence that mans unfortified points
// before it attacks a capturer, the sub-states by path distance, speed and
// blocked points, the exits from blocked areas, the attack spread and the
// aircraft's fall-back rings.
#include "sy_cai_platoon_state.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoon_state_aa_support.h"
#include "sy_cai_platoon_state_air_escort.h"
#include "sy_cai_platoon_state_area_backup.h"
#include "sy_cai_platoon_state_attack_area.h"
#include "sy_cai_platoon_state_break_area.h"
#include "sy_cai_platoon_state_capture_area.h"
#include "sy_cai_platoon_state_defend_area.h"
#include "sy_cai_platoon_state_fire_support.h"
#include "sy_cai_platoon_state_healing_support.h"
#include "sy_cai_platoon_state_hold_area.h"
#include "sy_cai_platoon_state_hold_area_wrapper.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_random.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  using DB = SY_CAI_AttackPositionRelationDBInterface;
  using Pattern = SY_CAI_PlatoonAttackPattern;
  // Cells per side of the square grid. The fixture's map vectors hold N * N entries each and are
  // handed to the grid view as bare pointers, so a vector of another size would be read out of
  // bounds.
  constexpr int N = SY_CAI_FineGridView::CELLS;

  // The constant draw given to the attack-position database, which makes its choice of positions
  // repeatable. It ignores its context pointer, which is why SetRandom() can be passed null for
  // it.
  float Fixed(void*) { return 0.25f; }

  // Open ground of region 1 that records the group orders by unit ids.
  class GroupGame : public SY_CAI_PlatoonGame
  {
  public:
    // Time stands still at 0, so an estimate of the form now + distance / speed is the bare travel
    // time.
    float Now() const override { return 0; }
    float Random() override { return 0; }
    // Nothing is blocked as far as the platoon's game is concerned. The wrapper fx.myWrapper
    // answers IsBlocked() by itself and can disagree, which the blocked healing test relies on.
    bool IsBlocked(const KC_Vector3f&, int) const override { return false; }
    // One terrain id for all ground, equal to the 1 that fills myIds. The two must agree, or the
    // game and the grid would give different answers about which places are connected.
    int GetTerrainId(int, const KC_Vector3f&) const override { return 1; }
    float GetInvisibleY(float, float) const override { return 0; }
    // Hands the asked position back unchanged, so that tests can compare move targets with the
    // places the behaviours chose.
    KC_Vector2f FindValidPosition(const KC_Vector3f& aPosition, int, int) const override
    {
      return KC_Vector2f(aPosition.x, aPosition.z);
    }
    // -1 means no building, in line with the -1 that fills myBuildings.
    int GetBuildingIndex(float, float) const override { return -1; }
    KC_Vector3f GetBuildingPosition(int) const override { return KC_Vector3f(-1, -1, -1); }
    // The area runs from 0 to 1536 on both axes. The perimeter points of the tests lie inside it,
    // the furthest at x = 100 + 60 * 19 = 1240.
    void GetPlayableArea(float& aMinX, float& aMinZ, float& aMaxX, float& aMaxZ) const override
    {
      aMinX = aMinZ = 0;
      aMaxX = aMaxZ = 1536;
    }
    bool LoadSquad(int, int) override { return false; }
    void UnloadAll(int) override {}
    bool EnterBuilding(SY_CAI_GameUnit*, int) override { return false; }
    // Keeps the unit ids of one order as one entry and drops the positions. The units themselves
    // are not changed here, so a test learns from this record who was ordered together, not where
    // to.
    void OrderGroupMove(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits, const CAI_GrowingArray<KC_Vector3f>&,
                        float, float) override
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

    // One inner list per OrderGroupMove() call, in call order. Nothing empties it during a test; a
    // new fixture per test does.
    std::vector<std::vector<int>> myGroups;
  };

  // The base is abstract: the shared behaviours are driven through Idle.
  class TestState : public SY_CAI_Platoon_State_Idle
  {
  public:
    using SY_CAI_Platoon_State_Idle::SY_CAI_Platoon_State_Idle;
  };

  // Seeds the game's generator so that the next draw lets an attack through.
  void SeedForAttack()
  {
    // Tries seeds from 1 upwards until the first draw is at most 0.8. The loop has no other end.
    // Call it directly before the update under test, because a draw made in between would use up
    // the chosen number.
    for (uint32_t s = 1;; ++s)
    {
      SYCO_Random::Seed(s);
      if (SYCO_Random::GetFloat() <= 0.8f)
      {
        // Looking at the draw consumed it, so the same seed is set again to make that number the
        // next one.
        SYCO_Random::Seed(s);
        return;
      }
    }
  }

  // Distance on the ground plane: y is left out, so a height difference does not count.
  float Dist(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }

  // Google Test builds a new fixture for each test. The constructor leaves a platoon without units
  // on a capture mission for myZone, and the zone without points and in no ownership list. A test
  // first adds points, then picks the zone's side, then adds units, and drives either the shared
  // behaviours through Base() or a mission state from Make().
  struct BehaviourFixture : public ::testing::Test
  {
    // These values are indices into the type table, so their order must match the order of the
    // AddType() calls in the constructor. A type inserted in one place only would shift the ones
    // after it.
    enum
    {
      // Added after the unit fixture's three types.
      T_RIFLES = 3,     // infantry, captures
      T_TANK,           // vehicle, does not capture
      T_SCOUT,          // vehicle, captures
      T_AIRCRAFT,       // air, minimum range 80
      T_STILL,          // infantry standing still (speed 0)
      T_FLAK,           // vehicle firing only at aircraft, reach 300
    };
    // ZONE_ID goes into both the mission's target and the zone, which ties the two together. The
    // number also appears in the log texts the tests expect, as in "victory location 7".
    enum
    {
      ZONE_ID = 7,
      MISSION_ID = 5,
    };

    // Members are initialised in the order of their declaration, not of this list: fx comes first,
    // so myPlatoon can take the address of its wrapper. myAirPass is missing here because
    // UseGrid() fills it.
    BehaviourFixture()
      : myPass(N * N, 1), myIds(N * N, 1), myBuildings(N * N, -1), myHeights(N * N, 0),
        myPlatoon(nullptr, &fx.myWrapper)
    {
      // Targetting kinds: 0 air, 1 ground, 2 infantry.
      AddType(0, 2, SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS, {2, 1}, 60, 0, true, 5);
      AddType(2, 1, SY_CAI_Type::SY_CAI_PATH_LAND, {1, 2}, 200, 0, false, 5);
      AddType(1, 1, SY_CAI_Type::SY_CAI_PATH_LAND, {1, 2}, 80, 0, true, 5);
      // The one type with a minimum range: 80, from which the ring test gets its outermost ring.
      // The speed of 20 turns 380 units into 19 seconds.
      AddType(3, 0, SY_CAI_Type::SY_CAI_PATH_NONE, {0, 1, 2}, 150, 80, false, 20);
      // The same as the rifles except for the speed of 0, for the cases where dividing by the
      // speed needs a lower limit.
      AddType(0, 2, SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS, {2, 1}, 60, 0, true, 0);
      AddType(1, 1, SY_CAI_Type::SY_CAI_PATH_LAND, {0}, 300, 0, false, 5);
      UseGrid();
      fx.myData.ClearUnitLists();
      // Domination is the starting mode because a capture there may pick a busy point. In
      // tug-of-war it spreads whatever the enemy does, which would hide that choice.
      fx.myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;
      fx.myData.myParameters.myAIScriptStance = 2;
      // Patterns of the kinds 0, 1 and 2 that accept all unit categories and target codes, so no
      // mix of types used in the tests is turned away for lack of a match.
      for (int k = 0; k < 3; ++k)
      {
        AddPattern(k, {Pattern::ALL_UNIT_CATEGORIES}, {Pattern::ALL_TARGET_CODES});
      }
      myPlatoon.myCommanderAiData = &fx.myData;
      myPlatoon.SetGame(&myGame);
      myPlatoon.myMission.Clear();
      myPlatoon.myMission.myTargetType = SY_CAI_VICTORYLOCATION;
      myPlatoon.myMission.myMissionType = SY_CAI_CAPTURE;
      myPlatoon.myMission.myMissionID = MISSION_ID;
      myPlatoon.myMission.myTarget.myVictoryLocationNumber = ZONE_ID;
      myPlatoon.myMission.myHelpPostValue = -1;
      myPlatoon.myMission.myHelpPosition.myX = -1;
      myPlatoon.myMission.myHelpPosition.myZ = -1;
      // Must equal the mission's own id for the states to work. With -1 here EvaluateSubState() of
      // the capture state answers 0.
      myPlatoon.myCurrentMissionID = MISSION_ID;
      myZone.myId = ZONE_ID;
      // The zone's centre is set apart from its points: adding points does not move it here. Tests
      // whose behaviour measures from the centre set it again to match their point.
      myZone.myPosition = KC_Vector3f(550, 0, 500);
    }
    // myZone is declared after fx and so is destroyed before it. Emptying these lists first keeps
    // fx.myData from holding pointers to a zone and points that are gone.
    ~BehaviourFixture()
    {
      fx.myData.myNeutralVictoryLocations.RemoveAll();
      fx.myData.myOwnVictoryLocations.RemoveAll();
      fx.myData.myEnemyVictoryLocations.RemoveAll();
      fx.myData.myVictoryLocationMiniZones.RemoveAll();
    }

    // aTargets must not be empty. Each entry sets a can-target flag, and the first is also the
    // targetting type of the single shooter. aSeenAs is the reverse view: the kind this type
    // counts as when others aim at it.
    void AddType(int aCategory, int aSeenAs, int aPathType, std::vector<int> aTargets, float aRange, float aMinRange,
                 bool aCaptures, float aSpeed)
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
      t->mySpeed = aSpeed;
      t->myCanCaptureFlag = aCaptures;
      SY_CAI_Shooter s;
      s.myMinRange = aMinRange;
      // The shooter's reach equals the type's attack range, so both ways of asking for a unit's
      // range give the same number.
      s.myMaxRange = aRange;
      s.myFiringRate = 0.5f;
      s.myBulletsPerMag = 4;
      // Two seconds is far below the ten at which an aircraft counts as cooling down, so aircraft
      // are ready to fight unless a test raises it.
      s.myReloadTime = 2.0f;
      s.myFirstPiercing = 10;
      s.myFirstDamage = 20;
      s.myTargettingType = aTargets[0];
      t->AddShooter(s);
      fx.myTypes.AddType(t);
    }

    // The attack-position grid; the cells of passable path type 3 (flying)
    // are those listed when given, every cell otherwise.
    void UseGrid(const std::vector<KC_Vector2f>* someOpenAirCells = nullptr)
    {
      SY_CAI_FineGridView v;
      // Assigned before its address is taken below, since assign() may move the storage. With a
      // list of open cells all start closed; without one all are open.
      myAirPass.assign(N * N, someOpenAirCells ? 0 : 1);
      for (int t = 0; t < 4; ++t)
      {
        // Path types 0 to 2 share one map of open ground and type 3 has its own, so closing cells
        // for aircraft leaves ground units unaffected.
        v.myPassability[t] = t == 3 ? myAirPass.data() : myPass.data();
        v.myTerrainIds[t] = myIds.data();
      }
      v.myBuildingMap = myBuildings.data();
      v.myHeights = myHeights.data();
      // The view carries pointers into the fixture's vectors, which therefore have to outlive the
      // database. A second call destroys the earlier database, so the pointer in fx.myData must be
      // set again at the end.
      myDB = std::make_unique<DB>(v, nullptr, &fx.myGame);
      myDB->SetRandom(&Fixed, nullptr);
      // The cells are opened only now because GetCell() of the new database does the conversion
      // from position to index.
      if (someOpenAirCells)
        for (const KC_Vector2f& p : *someOpenAirCells)
          myAirPass[(size_t)myDB->GetCell(p)] = 1;
      fx.myData.myAttackPositionDB = myDB.get();
    }

    void AddPattern(int aKind, std::vector<int> someCategories, std::vector<int> someCodes)
    {
      // A pattern with a single slot. Categories and codes are lists, and the constructor passes
      // the ALL values to leave a pattern unrestricted.
      Pattern* p = new Pattern;
      p->myKind = aKind;
      for (int c : someCategories)
        p->myUnitCategories.Add(c);
      for (int c : someCodes)
        p->myTargetCodes.Add(c);
      p->mySlots.Add({1, 1});
      // GetAttackPatterns() gives the list as const, so the cast is needed to add to it from
      // outside the data record.
      const_cast<CAI_GrowingArray<Pattern*>&>(fx.myData.GetAttackPatterns()).Add(p);
    }

    // A perimeter point of the zone, known to the data record's index.
    SY_CAI_MiniZone* Point(float anX, float aZ, float aRadius = 20, int anOwner = 0)
    {
      // Ids run 900, 901 and so on in call order. The same order gives the index that
      // myTargettedPP reports and the place of a point's entry in PathDistances().
      const int locId = 900 + myZone.myMiniZones.Count();
      EXPECT_TRUE(myZone.AddMiniZone(KC_Vector3f(anX, 0, aZ), locId, aRadius));
      // AddMiniZone() reports success and not the new point, so the point is fetched from the end
      // of the zone's list.
      SY_CAI_MiniZone* p = myZone.myMiniZones[myZone.myMiniZones.Count() - 1];
      p->myOwnerTeam = anOwner;
      fx.myData.myVictoryLocationMiniZones.Add(p);
      return p;
    }
    // A zone's side is expressed by the list that holds it. A test that changes the side has to
    // take the zone out of the old list first, or it would be listed on two sides.
    void ZoneIsNeutral() { fx.myData.myNeutralVictoryLocations.Add(&myZone); }
    void ZoneIsOwn() { fx.myData.myOwnVictoryLocations.Add(&myZone); }

    // Adds the unit to the table, to the AI's own units and directly to both platoon lists. Its
    // squad number is its id, so each unit is a squad of one. A test that empties the platoon
    // lists leaves the unit in the table, which is why the next one needs a new id.
    SY_CAI_GameUnit* Own(int anId, int aType, float anX, float aZ)
    {
      SY_CAI_GameUnit* u = fx.Add(anId, aType, 1, 1, anId);
      EXPECT_NE(u, nullptr);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      // Idle is the known starting point: a later ORDER_MOVING then proves that the call under
      // test gave an order.
      u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
      fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      myPlatoon.myUnits.Add(u);
      myPlatoon.myUnitsToCommand.Add(u);
      return u;
    }
    // The unit's path distances to the zone's points, in point order.
    void PathDistances(SY_CAI_GameUnit* aUnit, std::vector<float> someDistances)
    {
      // The unit is given a pointer to this array. Holding the arrays through unique_ptr keeps
      // their addresses fixed when myDistances itself grows.
      myDistances.push_back(std::make_unique<CAI_GrowingArray<float>>(4, 4));
      for (float d : someDistances)
        myDistances.back()->Add(d);
      aUnit->SetDistances(myDistances.back().get());
    }
    // An enemy that is a member of its own enemy group.
    SY_CAI_GameUnit* Enemy(int anId, int aType, float anX, float aZ)
    {
      // The unit is made visible, registered as an enemy and put into a group of its own, so two
      // enemies near a point are two groups of one. The steps go together: the behaviours can look
      // for enemies in the unit lists or in the groups.
      SY_CAI_GameUnit* u = fx.Add(anId, aType, 3, 2, anId);
      EXPECT_NE(u, nullptr);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      u->SetVisible(true);
      fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
      g->AddMember(u);
      fx.myData.myEnemyGroups.Add(g);
      return u;
    }

    TestState& Base()
    {
      // Created on first use, so a test can finish its setup before the state exists. It is then
      // kept for the whole test: myTargettedPP and myMoveAngle carry over from call to call, and
      // tests reset them where a fresh start matters.
      if (!myBase)
      {
        myBase = std::make_unique<TestState>(fx.myWrapper, &myPlatoon);
        myBase->Init(&myPlatoon, &fx.myData);
      }
      return *myBase;
    }
    template <class S>
    std::unique_ptr<S> Make()
    {
      // Create() returns a bare pointer, which the unique_ptr takes over. The mission type should
      // be set before this call, because a state may act on the mission when it is created, as the
      // hold wrapper does with mySubMissionType.
      std::unique_ptr<S> s(S::Create(&fx.myData, fx.myWrapper, &myPlatoon));
      EXPECT_NE(s, nullptr);
      return s;
    }

    // Declared first so that it is destroyed last: the platoon, the database and the states below
    // point into it.
    SY_CAI_UnitFixture fx;
    std::vector<uint8_t> myPass;
    std::vector<uint8_t> myAirPass;
    std::vector<uint16_t> myIds;
    std::vector<int32_t> myBuildings;
    std::vector<uint16_t> myHeights;
    // Declared after the map vectors it reads, so it goes before they do.
    std::unique_ptr<DB> myDB;
    GroupGame myGame;
    SY_CAI_Platoon myPlatoon;
    SY_CAI_Zone myZone;
    std::vector<std::unique_ptr<CAI_GrowingArray<float>>> myDistances;
    // Declared last and so destroyed first, while the platoon and the data it was initialised with
    // still exist.
    std::unique_ptr<TestState> myBase;
  };
}

// ---- Victory-location positioning -----------------------------------------------------------

TEST_F(BehaviourFixture, AnEnemyExactlyFiveOutsideTheRadiusLeavesThePointQuiet)
{
  struct Case
  {
    // Measured along x from the first point's centre. The default radius is 20, so the limit is 20
    // + 5 = 25, and 25 itself is already outside.
    float myDistance;
    int myTargettedPP;
  } locCases[] = {
    {25.0f, -1},  // r + 5: outside, the zone is quiet and the platoon spreads
    {24.9f, 0},   // just inside: the point is busy and becomes the target
  };
  Point(500, 500);
  Point(700, 500);
  ZoneIsNeutral();
  Own(11, T_RIFLES, 300, 300);
  int locId = 50;
  for (const Case& c : locCases)
  {
    // The groups were allocated by Enemy() and are deleted by hand before the list is emptied, so
    // the second case has only its own enemy's group. The earlier enemy stays in the unit table,
    // hence the new id per case.
    for (SY_CAI_EnemyGroup* g : fx.myData.myEnemyGroups)
      delete g;
    fx.myData.myEnemyGroups.RemoveAll();
    Enemy(locId++, T_TANK, 500 + c.myDistance, 500);
    // The second case must show a choice made in this call, not one left from the call before.
    Base().myTargettedPP = -1;
    Base().PositionAtVictoryLocation(myZone);
    EXPECT_EQ(Base().myTargettedPP, c.myTargettedPP) << c.myDistance;
  }
}

TEST_F(BehaviourFixture, AQuietCaptureSpreadsAndTugOfWarAlwaysSpreads)
{
  Point(500, 500);
  Point(800, 500);
  ZoneIsNeutral();
  SY_CAI_GameUnit* a = Own(11, T_RIFLES, 450, 300);
  SY_CAI_GameUnit* b = Own(12, T_RIFLES, 850, 300);
  // Quiet: every unit is sent to a point of its own.
  Base().PositionAtVictoryLocation(myZone);
  EXPECT_EQ(Base().myTargettedPP, -1);
  EXPECT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  EXPECT_EQ(b->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  // The points are 300 apart, so two limits of 110 cannot overlap: a target that passes belongs to
  // one point without doubt.
  EXPECT_LT(Dist(a->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 110.0f);
  EXPECT_LT(Dist(b->GetMoveTarget(), KC_Vector3f(800, 0, 500)), 110.0f);

  // An enemy inside the first point: in Domination it becomes the target,
  // in tug-of-war the capture still spreads.
  Enemy(50, T_TANK, 505, 500);
  // The tank stands 5 from the first point's centre, well inside the limit of 25.
  Base().PositionAtVictoryLocation(myZone);
  EXPECT_EQ(Base().myTargettedPP, 0);
  fx.myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar;
  Base().myTargettedPP = -1;
  // The unit still carries the order from the earlier calls. Without going back to idle the last
  // check would pass even if tug-of-war gave no order.
  a->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  Base().PositionAtVictoryLocation(myZone);
  EXPECT_EQ(Base().myTargettedPP, -1);
  EXPECT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
}

TEST_F(BehaviourFixture, ABreakTargetsTheBusyPointReachedFirstOthersTheWeakest)
{
  Point(500, 500);
  Point(800, 500);
  ZoneIsNeutral();
  SY_CAI_GameUnit* u = Own(11, T_RIFLES, 300, 300);
  // By path the second point is nearer, 100 against 900, though in a straight line the first is,
  // about 283 against 539. A break that picks the second point must therefore have used the path
  // distances.
  PathDistances(u, {900, 100});
  // Both points busy; the second holds more enemies.
  Enemy(50, T_TANK, 505, 500);
  Enemy(51, T_TANK, 805, 500);
  Enemy(52, T_TANK, 795, 500);
  // The two rules disagree on this layout. A capture takes point 0, which holds one enemy against
  // two; a break takes point 1, which is 100 away against 900.
  for (int locType : {SY_CAI_CAPTURE, SY_CAI_BREAK})
  {
    myPlatoon.myMission.myMissionType = locType;
    Base().myTargettedPP = -1;
    Base().PositionAtVictoryLocation(myZone);
    EXPECT_EQ(Base().myTargettedPP, locType == SY_CAI_BREAK ? 1 : 0) << locType;
  }
}

TEST_F(BehaviourFixture, InfantryIsOrderedUnitByUnit)
{
  Point(500, 500);
  ZoneIsNeutral();
  // Rifles get ids from 11 and scouts from 21, so that an id below 20 marks infantry when the
  // recorded orders are searched.
  for (int i = 0; i < 3; ++i)
    Own(11 + i, T_RIFLES, 400 + 10.0f * i, 300);
  for (int i = 0; i < 2; ++i)
    Own(21 + i, T_SCOUT, 600 + 10.0f * i, 300);
  Base().PositionAtVictoryLocation(myZone);
  int locInfantryOrders = 0;
  for (const std::vector<int>& g : myGame.myGroups)
  {
    for (int id : g)
    {
      if (id < 20)
      {
        ++locInfantryOrders;
        EXPECT_EQ(g.size(), 1u) << id;
      }
    }
  }
  // Together with the group size of 1 above, three orders for three rifles means that none was
  // left out or ordered twice.
  EXPECT_EQ(locInfantryOrders, 3);
}

TEST_F(BehaviourFixture, TwentyPerimeterPointsWorkTwentyOneIsADataError)
{
  for (int i = 0; i < 20; ++i)
    Point(100 + 60.0f * i, 500);
  ZoneIsOwn();
  SY_CAI_GameUnit* u = Own(11, T_RIFLES, 150, 400);
  {
    // The capture ends with this block, so the errors of the part with 21 points are counted from
    // zero by a second one.
    ZavDebugCapture locLog;
    Base().PositionAtVictoryLocation(myZone);
    EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
    // Back to idle, so that the second check speaks for DefendPerimeterPoints() and not for the
    // positioning before it.
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    Base().DefendPerimeterPoints(myZone);
    EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
    EXPECT_EQ(locLog.CountErrors("perimeter points"), 0);
  }
  // The extra point goes straight into the zone's list, past AddMiniZone() and the data record's
  // index, and its fields are therefore set by hand.
  SY_CAI_MiniZone* locExtra = new SY_CAI_MiniZone;
  locExtra->myPosition = KC_Vector3f(100, 0, 700);
  locExtra->myRadius = 20;
  locExtra->myId = 990;
  locExtra->myOwnerTeam = 0;
  myZone.myMiniZones.Add(locExtra);
  u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  ZavDebugCapture locLog;
  Base().PositionAtVictoryLocation(myZone);
  Base().DefendPerimeterPoints(myZone);
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: SY_CAI_Platoon_State::PositionAtVictoryLocation: victory location 7 has "
                               "21 perimeter points"),
            1);
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: SY_CAI_Platoon_State::DefendPerimeterPoints: victory location 7 has 21"),
            1);
  // Both calls stopped at the error without giving an order: the unit is as idle as it was set
  // before them.
  EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
}

// ---- Perimeter-point defence ------------------------------------------------------------------

TEST_F(BehaviourFixture, ADefenceMansEveryUnfortifiedPointBeforeItAttacks)
{
  Point(500, 500);
  Point(600, 500);
  ZoneIsOwn();
  // A capturer outside both points, near enough to threaten the zone.
  SY_CAI_GameUnit* e = Enemy(50, T_SCOUT, 550, 580);
  // Each tank starts about 54 from one point and 130 from the other, so it is clear which tank
  // belongs to which point.
  SY_CAI_GameUnit* a = Own(11, T_TANK, 480, 450);
  SY_CAI_GameUnit* b = Own(12, T_TANK, 620, 450);
  // Two units: both man a point, nobody attacks.
  Base().DefendPerimeterPoints(myZone);
  // 20 is the point's radius: manning a point means a target inside it, which is stricter than the
  // 110 allowed when a platoon merely spreads.
  EXPECT_LE(Dist(a->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 20.0f);
  EXPECT_LE(Dist(b->GetMoveTarget(), KC_Vector3f(600, 0, 500)), 20.0f);
  // A third unit goes against the capturer.
  SY_CAI_GameUnit* c = Own(13, T_TANK, 550, 300);
  Base().DefendPerimeterPoints(myZone);
  EXPECT_LE(Dist(a->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 20.0f);
  EXPECT_LE(Dist(b->GetMoveTarget(), KC_Vector3f(600, 0, 500)), 20.0f);
  ASSERT_EQ(c->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  // The capturer is a scout with a range of 80, so the attacker's target must lie within 85 of it.
  // The two checks that follow rule out that the third tank was sent to man a point after all.
  EXPECT_LE(Dist(c->GetMoveTarget(), e->GetPosition()), e->GetMaxRange() + 5.0f);
  EXPECT_GT(Dist(c->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 20.0f);
  EXPECT_GT(Dist(c->GetMoveTarget(), KC_Vector3f(600, 0, 500)), 20.0f);
}

TEST_F(BehaviourFixture, AnEnemyThatCannotCaptureIsNeverTheDefenceTarget)
{
  // With one point and two units, the nearer unit mans the point and the other is free to attack.
  // Only that second one is checked.
  Point(500, 500);
  ZoneIsOwn();
  // The capturer is listed after the tank, which can't capture.
  SY_CAI_GameUnit* locCapturer = Enemy(50, T_SCOUT, 620, 560);
  // The two enemies mirror each other about x = 500: both are about 134 from the point and about
  // 286 from the second tank. Distance cannot decide between them, which leaves the ability to
  // capture.
  SY_CAI_GameUnit* locTank = Enemy(51, T_TANK, 380, 560);
  Own(11, T_TANK, 500, 450);
  SY_CAI_GameUnit* b = Own(12, T_TANK, 500, 300);
  Base().DefendPerimeterPoints(myZone);
  ASSERT_EQ(b->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  EXPECT_LT(Dist(b->GetMoveTarget(), locCapturer->GetPosition()), Dist(b->GetMoveTarget(), locTank->GetPosition()));
  EXPECT_LE(Dist(b->GetMoveTarget(), locCapturer->GetPosition()), locCapturer->GetMaxRange() + 5.0f);
}

TEST_F(BehaviourFixture, AnEnemyFortificationInAQuietOwnLocationIsLoggedOnceAndTheUnitsStillSpread)
{
  // The own location's point has one fortification slot, and the enemy's
  // fortification stands in it; no enemy is near. This ended the process.
  SY_CAI_MiniZone* p = Point(500, 500);
  // The slot is tied to a fortification by its id: the enemy unit below carries the same 6, which
  // is how it comes to fill this slot.
  p->myFortificationIds.Add(6);
  ZoneIsOwn();
  // The unit is created from a full creation record because its fortification id has to be part of
  // it.
  SY_CAI_GameObjectContainer::Creation c;
  c.myUnit = fx.Data(60, fx.TYPE_TANK, 3, 2, 60, 100);
  c.myUnit.myFortificationId = 6;
  c.myTypeTable = &fx.myTypes;
  c.myBuildingRelations = &fx.myBuildingRelations;
  ASSERT_TRUE(fx.myTable->AgentCreated(c));
  SY_CAI_GameUnit* f = fx.myTable->GetUnit(60);
  f->SetPosition(KC_Vector3f(505, 0, 500));
  // The fortification enters only this list and no enemy group, so the location stays quiet as far
  // as threats go.
  fx.myData.myEnemyFortifications.Add(f);
  SY_CAI_GameUnit* u = Own(11, T_RIFLES, 300, 300);
  ZavDebugCapture locLog;
  // Three calls against one expected error: the complaint must not be repeated on each tick.
  for (int t = 0; t < 3; ++t)
    Base().DefendPerimeterPoints(myZone);
  EXPECT_EQ(locLog.CountErrors("holds another team's fortification"), 1);
  // Every slot is filled, so the unit takes a place of the outer slot
  // within the reach of 100 around the point.
  ASSERT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  // One cell is added to the reach of 100 because positions are chosen on the grid.
  EXPECT_LE(Dist(u->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 100.0f + myDB->GetCellSizeX());
  // The fixture's destructor does not empty this list, so the test does it.
  fx.myData.myEnemyFortifications.RemoveAll();
}

// ---- Capture and defend states ----------------------------------------------------------------

TEST_F(BehaviourFixture, CaptureSubStateByPathDistanceAndSpeed)
{
  Point(500, 500);
  Point(600, 500);
  ZoneIsNeutral();
  std::unique_ptr<SY_CAI_Platoon_State_Capture_Area> s = Make<SY_CAI_Platoon_State_Capture_Area>();
  // No commanded units: the distance stays 10^30.
  EXPECT_EQ(s->EvaluateSubState(), 1);
  struct Case
  {
    int myType;
    float myNearest;
    int myExpected;
  } locCases[] = {
    {T_STILL, 150, 2},     // within 200 however slow
    {T_STILL, 250, 1},     // speed 0 counts 0.1: 2500 s
    {T_AIRCRAFT, 380, 2},  // 380 / 20 = 19 s
    {T_AIRCRAFT, 420, 1},  // 21 s
  };
  int locId = 11;
  for (const Case& c : locCases)
  {
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    SY_CAI_GameUnit* u = Own(locId++, c.myType, 0, 0);
    // The nearer distance is the second entry, so the state must take the smallest over all
    // points. With the first entry, 180 would still be near enough, but 410 for the first aircraft
    // would give 20.5 seconds and sub-state 1.
    PathDistances(u, {c.myNearest + 30, c.myNearest});
    EXPECT_EQ(s->EvaluateSubState(), c.myExpected) << c.myNearest;
  }
  // Without a current mission the answer is 0, even though the unit and its distances are still
  // there.
  myPlatoon.myCurrentMissionID = -1;
  EXPECT_EQ(s->EvaluateSubState(), 0);
}

TEST_F(BehaviourFixture, ABlockedPerimeterPointWinsOverTheDistance)
{
  Point(500, 500);
  Point(600, 500);
  ZoneIsOwn();
  CAI_GrowingArray<SY_CAI_BlockedArea> locCircles(2, 2);
  // A circle of radius 30 round the second point. One blocked point of the two is enough for
  // sub-state 3.
  locCircles.Add({600, 0, 500, 30, SY_CAI_TargettingType::METATYPE_INFANTRY, {0, 0, 0}});
  std::unique_ptr<SY_CAI_Platoon_State_Capture_Area> c = Make<SY_CAI_Platoon_State_Capture_Area>();
  std::unique_ptr<SY_CAI_Platoon_State_Defend_Area> d = Make<SY_CAI_Platoon_State_Defend_Area>();
  // Without commanded units or transporters there is no blocked test.
  c->SetBlockedAreas(&locCircles);
  d->SetBlockedAreas(&locCircles);
  EXPECT_EQ(c->EvaluateSubState(), 1);
  EXPECT_EQ(d->EvaluateSubState(), 1);
  SY_CAI_GameUnit* u = Own(11, T_RIFLES, 1400, 1400);
  // 5000 is far beyond both the distance and the time limit, so without the circle the result
  // would be 1. That makes the 3 below the work of the blocked test.
  PathDistances(u, {5000, 5000});
  EXPECT_EQ(c->EvaluateSubState(), 3);
  EXPECT_EQ(d->EvaluateSubState(), 3);
  // The circle keys a targetting type: a vehicle does not see it.
  myPlatoon.myUnits.RemoveAll();
  myPlatoon.myUnitsToCommand.RemoveAll();
  PathDistances(Own(12, T_TANK, 1400, 1400), {5000, 5000});
  EXPECT_EQ(c->EvaluateSubState(), 1);
  EXPECT_EQ(d->EvaluateSubState(), 1);
}

TEST_F(BehaviourFixture, InSubStateThreeOnlyUnitsNotLeavingAreMovedOut)
{
  Point(500, 500);
  ZoneIsNeutral();
  CAI_GrowingArray<SY_CAI_BlockedArea> locCircles(2, 2);
  locCircles.Add({500, 0, 500, 60, SY_CAI_TargettingType::METATYPE_INFANTRY, {0, 0, 0}});
  SY_CAI_GameUnit* locLeaving = Own(11, T_RIFLES, 490, 500);
  // The target is 200 from the circle's centre and the radius is 60, so this unit is already on
  // its way out and its order must survive.
  locLeaving->Move(KC_Vector3f(700, 0, 500));
  SY_CAI_GameUnit* locStanding = Own(12, T_RIFLES, 510, 500);
  const KC_Vector3f locStandingTarget = locStanding->GetMoveTarget();
  std::unique_ptr<SY_CAI_Platoon_State_Capture_Area> s = Make<SY_CAI_Platoon_State_Capture_Area>();
  s->SetBlockedAreas(&locCircles);
  // Set by hand to run the behaviour of sub-state 3 alone, without the evaluation that would
  // normally choose it.
  s->myCurrentSubState = 3;
  s->Update();
  EXPECT_EQ(locLeaving->GetMoveTarget().x, 700.0f);
  ASSERT_EQ(locStanding->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  EXPECT_FALSE(locStanding->GetMoveTarget() == locStandingTarget);
  // Out to the circle's edge, to within a grid cell (3 units).
  EXPECT_GT(Dist(locStanding->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 57.0f);
}

TEST_F(BehaviourFixture, InSubStateThreeDefendAndBreakIdleTheWholeSquadOfAFreeUnit)
{
  // A free unit of squad 40 is moved towards the blocked point; defend and
  // break first set every own unit of its squad idle, also one that no
  // platoon holds; capture leaves the squads alone. Squad 41 is never
  // touched.
  Point(500, 500);
  ZoneIsOwn();
  CAI_GrowingArray<SY_CAI_BlockedArea> locCircles(2, 2);
  locCircles.Add({500, 0, 500, 60, SY_CAI_TargettingType::METATYPE_INFANTRY, {0, 0, 0}});
  // Unlike Own(), this takes a squad number and leaves the platoon's lists alone. That allows a
  // squad mate that the platoon does not hold.
  auto locUnit = [&](int anId, int aSquad) {
    SY_CAI_GameUnit* u = fx.Add(anId, T_RIFLES, 1, 1, aSquad);
    EXPECT_NE(u, nullptr);
    u->SetPosition(KC_Vector3f(800, 0, 800));
    fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
    return u;
  };
  SY_CAI_GameUnit* locFree = locUnit(11, 40);
  myPlatoon.myUnits.Add(locFree);
  myPlatoon.myUnitsToCommand.Add(locFree);
  SY_CAI_GameUnit* locMate = locUnit(12, 40);
  SY_CAI_GameUnit* locOther = locUnit(13, 41);
  struct Case
  {
    int myMissionType;
    bool mySquadIdled;
  } locCases[] = {{SY_CAI_DEFEND, true}, {SY_CAI_BREAK, true}, {SY_CAI_CAPTURE, false}};
  for (const Case& c : locCases)
  {
    myPlatoon.myMission.myMissionType = c.myMissionType;
    // All three units are moving again before each case, since an earlier case may have idled some
    // of them and an idle unit would prove nothing.
    for (SY_CAI_GameUnit* u : {locFree, locMate, locOther})
      u->Move(KC_Vector3f(900, 0, 900));
    std::unique_ptr<SY_CAI_Platoon_State> s;
    // The state's class has to match the mission type set above, as each of the three handles
    // squads in its own way.
    if (c.myMissionType == SY_CAI_DEFEND)
      s = Make<SY_CAI_Platoon_State_Defend_Area>();
    else if (c.myMissionType == SY_CAI_BREAK)
      s = Make<SY_CAI_Platoon_State_Break_Area>();
    else
      s = Make<SY_CAI_Platoon_State_Capture_Area>();
    s->SetBlockedAreas(&locCircles);
    s->myCurrentSubState = 3;
    s->Update();
    EXPECT_EQ(locMate->GetCurrentOrder(),
              c.mySquadIdled ? SY_CAI_GameUnit::ORDER_IDLE : SY_CAI_GameUnit::ORDER_MOVING)
      << c.myMissionType;
    EXPECT_EQ(locOther->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING) << c.myMissionType;
    // The free unit itself is sent on towards the blocked point.
    EXPECT_EQ(locFree->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING) << c.myMissionType;
  }
}

TEST_F(BehaviourFixture, ScriptStanceZeroOccupiesInsteadOfDefending)
{
  Point(500, 500);
  Point(700, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_DEFEND;
  Own(11, T_RIFLES, 450, 400);
  // An enemy inside the first point: positioning works on that point, the
  // defence (which is not threatened by enemies inside) spreads.
  Enemy(50, T_TANK, 505, 500);
  // With stance 2 the state defends and picks no point, so myTargettedPP stays -1. With stance 0
  // it uses the positioning instead, which takes point 0 because the enemy stands 5 from its
  // centre.
  for (int locStance : {2, 0})
  {
    fx.myData.myParameters.myAIScriptStance = locStance;
    std::unique_ptr<SY_CAI_Platoon_State_Defend_Area> s = Make<SY_CAI_Platoon_State_Defend_Area>();
    s->myCurrentSubState = 2;
    // Differing sub-states make this the tick on which the platoon arrives at the location.
    s->myPreviousSubState = 1;
    s->Update();
    EXPECT_EQ(s->myTargettedPP, locStance == 0 ? 0 : -1) << locStance;
  }
}

// ---- Attacks and air circles --------------------------------------------------------------------

TEST(PlatoonStateAttackSpread, LargestAttackRangeLessFiftyWithinTwentyToForty)
{
  // The spread is the range less 50, held between 20 and 40: 100 gives 50 and is cut to 40, 65
  // gives 15 and is raised to 20, 75 gives 25 as it is. A range of 0 gives -50 and still ends at
  // 20.
  const float locCases[][2] = {{100, 40}, {65, 20}, {75, 25}, {70, 20}, {90, 40}, {0, 20}};
  for (const auto& c : locCases)
    EXPECT_EQ(SY_CAI_Platoon_State::GetAttackSpread(c[0]), c[1]) << c[0];
}

TEST_F(BehaviourFixture, AircraftWithMinimumRangeEightyTryRingsEightySixtyFortyNotTwenty)
{
  Point(700, 700);
  ZoneIsNeutral();
  // The rings are measured round the zone's centre, so it is moved onto the point.
  myZone.myPosition = KC_Vector3f(700, 0, 700);
  myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
  struct Case
  {
    float myOpenRing;
    bool myOrdered;
  } locCases[] = {{40, true}, {20, false}, {60, true}};
  int locId = 11;
  for (const Case& c : locCases)
  {
    // Only the ring point at angle 0 (straight along z) is open for aircraft.
    const std::vector<KC_Vector2f> locOpen = {KC_Vector2f(700, 700 + c.myOpenRing)};
    // Rebuilds the grid with one air cell open. An aircraft can get a position only if a ring that
    // is tried passes through that cell, so an order tells which radii are in use.
    UseGrid(&locOpen);
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    SY_CAI_GameUnit* a = Own(locId++, T_AIRCRAFT, 200, 200);
    Base().MoveAirUnitsToTarget(false);
    if (!c.myOrdered)
    {
      // From 80 the radii go down to 60 and 40. With the open cell at 20 no tried ring reaches it
      // and the aircraft gets no order.
      EXPECT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE) << c.myOpenRing;
      continue;
    }
    ASSERT_EQ(a->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING) << c.myOpenRing;
    EXPECT_NEAR(a->GetMoveTarget().x, 700.0f, 0.01f);
    EXPECT_NEAR(a->GetMoveTarget().z, 700.0f + c.myOpenRing, 0.01f);
  }
}

TEST_F(BehaviourFixture, TheAircraftsCircleTurnsAQuarterPerCall)
{
  // pi/2, pi, 3pi/2, 2pi, then pi/2 again.
  Point(700, 700);
  ZoneIsNeutral();
  myZone.myPosition = KC_Vector3f(700, 0, 700);
  Own(11, T_AIRCRAFT, 200, 200);
  const float locPi = 3.14159265358979f;
  // The angle is kept in the state between calls, so the loop must use the same Base() throughout.
  // After a full circle it starts again at a quarter and does not grow to 5 pi / 2.
  const float locExpected[] = {locPi / 2, locPi, 1.5f * locPi, 2 * locPi, locPi / 2};
  for (float e : locExpected)
  {
    Base().MoveAirUnitsToTarget(false);
    EXPECT_NEAR(Base().myMoveAngle, e, 1e-4f);
  }
}

// ---- Backup, break, healing, hold area and the hold wrapper ------------------------------------

TEST_F(BehaviourFixture, BackupAtTheLocationByDistanceOrArrivalTime)
{
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_BACKUP;
  std::unique_ptr<SY_CAI_Platoon_State_Area_Backup> s = Make<SY_CAI_Platoon_State_Area_Backup>();
  struct Case
  {
    float myDistance;
    float mySeconds;
    int myExpected;
  } locCases[] = {{150, 40, 2}, {300, 15, 2}, {300, 25, 1}};
  int locId = 11;
  for (const Case& c : locCases)
  {
    // Choosing the speed as distance / seconds fixes the arrival time apart from the distance: 150
    // / 40 = 3.75, 300 / 15 = 20, 300 / 25 = 12. The first case passes by distance alone, the
    // second by time alone, the third by neither.
    fx.myTypes.GetType(T_SCOUT)->mySpeed = c.myDistance / c.mySeconds;
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    PathDistances(Own(locId++, T_SCOUT, 100, 100), {c.myDistance});
    EXPECT_EQ(s->EvaluateSubState(), c.myExpected) << c.myDistance << " " << c.mySeconds;
  }
}

TEST_F(BehaviourFixture, HealingSupportGivesOrdersOnlyWithAHealer)
{
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_HEALING;
  SY_CAI_GameUnit* u = Own(11, T_SCOUT, 100, 100);
  std::unique_ptr<SY_CAI_Platoon_State_Healing_Support> s = Make<SY_CAI_Platoon_State_Healing_Support>();
  // No unit can heal yet, so the update must give neither a unit order nor a group order.
  s->Update();
  EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
  EXPECT_TRUE(myGame.myGroups.empty());
  EXPECT_FALSE(myPlatoon.HasHealer());
  // The same platoon with a healer goes to the support position.
  fx.myTypes.GetType(T_SCOUT)->myCanHealFlag = true;
  // The flag belongs to the type, so the unit already in the platoon becomes a healer at once.
  EXPECT_TRUE(myPlatoon.HasHealer());
  s->Update();
  ASSERT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  EXPECT_LT(Dist(u->GetMoveTarget(), KC_Vector3f(500, 0, 500)), 5.0f);
}

TEST_F(BehaviourFixture, HealersAtABlockedSupportPositionWaitWithALoggedError)
{
  // The healer stands at the support position with no one to heal; this
  // game has no play area, so the position counts as blocked.
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_HEALING;
  fx.myTypes.GetType(T_SCOUT)->myCanHealFlag = true;
  SY_CAI_GameUnit* u = Own(11, T_SCOUT, 500, 510);
  std::unique_ptr<SY_CAI_Platoon_State_Healing_Support> s = Make<SY_CAI_Platoon_State_Healing_Support>();
  // Checks the premise of the test: it is the wrapper that calls the position blocked, while
  // myGame reports nothing as blocked.
  ASSERT_TRUE(fx.myWrapper.IsBlocked(KC_Vector3f(500, 0, 500), myPlatoon.GetPathType()));
  ZavDebugCapture locLog;
  // A blocked position is not a failed update: it returns true, logs one error and leaves the unit
  // idle.
  EXPECT_TRUE(s->Update());
  EXPECT_EQ(locLog.CountErrors("is blocked for its path type"), 1);
  EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_IDLE);
  EXPECT_TRUE(myGame.myGroups.empty());
}

TEST_F(BehaviourFixture, HoldAreaSubStateByNearestUnitAndSlowestSpeed)
{
  myPlatoon.myMission.myTargetType = SY_CAI_AREA;
  myPlatoon.myMission.myMissionType = SY_CAI_HOLD_AREA;
  myPlatoon.myMission.myTarget.myAreaPosition.myX = 700;
  myPlatoon.myMission.myTarget.myAreaPosition.myZ = 700;
  std::unique_ptr<SY_CAI_Platoon_State_Hold_Area> s = Make<SY_CAI_Platoon_State_Hold_Area>();
  // A freshly created state is not ready before its first evaluation.
  EXPECT_FALSE(s->IsReady());
  struct Case
  {
    float mySpeed;
    float myDistance;
    int myExpected;
  } locCases[] = {
    {25, 5000, 1},  // nobody within 5000: 1000 and 200 s
    {25, 400, 2},   // 16 s
    {0, 1.5f, 2},   // within 150
    {0, 160, 1},    // speed 0 counts 0.1: 1600 s
  };
  int locId = 11;
  for (const Case& c : locCases)
  {
    fx.myTypes.GetType(T_SCOUT)->mySpeed = c.mySpeed;
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    // The unit is placed by offset along x, and no path distances are set: this state measures
    // from the unit's position to the area's centre.
    Own(locId++, T_SCOUT, 700 + c.myDistance, 700);
    EXPECT_EQ(s->EvaluateSubState(), c.myExpected) << c.mySpeed << " " << c.myDistance;
  }
}

TEST_F(BehaviourFixture, TheHoldWrapperIdlesItsUnitsOnItsFirstTickUnlessOrdersWereRestored)
{
  Point(500, 500);
  ZoneIsNeutral();
  myPlatoon.myMission.myMissionType = SY_CAI_HOLD_AREA;
  // Without a mission id the wrapped state gives no orders of its own.
  myPlatoon.myCurrentMissionID = -1;
  // The pass without restored orders comes first. Each pass creates its own unit and its own
  // wrapper, because the special treatment belongs to a wrapper's first tick.
  for (bool locRestored : {false, true})
  {
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    SY_CAI_GameUnit* u = Own(locRestored ? 12 : 11, T_SCOUT, 100, 100);
    u->Move(KC_Vector3f(300, 0, 300));
    // The flag has to be set before the tick. The first tick reads it and clears it, as the check
    // after the update shows, so it spares the orders once.
    fx.myData.myOrdersRestored = locRestored;
    std::unique_ptr<SY_CAI_Platoon_State_Hold_Area_Wrapper> s = Make<SY_CAI_Platoon_State_Hold_Area_Wrapper>();
    EXPECT_EQ(myPlatoon.myMission.mySubMissionType, SY_CAI_HOLD_AREA);
    s->UpdateSubState();
    s->Update();
    EXPECT_EQ(u->GetCurrentOrder(), locRestored ? SY_CAI_GameUnit::ORDER_MOVING : SY_CAI_GameUnit::ORDER_IDLE);
    EXPECT_FALSE(fx.myData.myOrdersRestored);
    // Only the first tick does so.
    u->Move(KC_Vector3f(300, 0, 300));
    s->UpdateSubState();
    s->Update();
    EXPECT_EQ(u->GetCurrentOrder(), SY_CAI_GameUnit::ORDER_MOVING);
  }
}

TEST_F(BehaviourFixture, TheHoldWrapperFollowsTheSideThatHoldsTheLocation)
{
  // The first point is owned by the own team and the second by nobody. This one owner later
  // separates defending a neutral location from capturing it.
  SY_CAI_MiniZone* p = Point(500, 500, 20, 1);
  Point(600, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_HOLD_AREA;
  fx.myData.myParameters.myAIScriptStance = 0;
  Own(11, T_SCOUT, 100, 100);
  std::unique_ptr<SY_CAI_Platoon_State_Hold_Area_Wrapper> s = Make<SY_CAI_Platoon_State_Hold_Area_Wrapper>();
  // One tick in the order the wrapper needs: the sub-state first, then the update that acts on it.
  auto Tick = [&]() {
    s->UpdateSubState();
    s->Update();
  };
  Tick();
  EXPECT_EQ(s->myMode, SY_CAI_Platoon_State_Hold_Area_Wrapper::MODE_DEFEND);
  EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Defend_Area*>(s->myWrappedState), nullptr);
  EXPECT_EQ(myPlatoon.myMission.mySubMissionType, SY_CAI_DEFEND);
  // Neutral while the team still owns a point: still defended.
  fx.myData.myOwnVictoryLocations.RemoveAll();
  // The zone changes lists but the first point keeps owner 1, and that is enough to go on
  // defending.
  fx.myData.myNeutralVictoryLocations.Add(&myZone);
  Tick();
  EXPECT_EQ(s->myMode, SY_CAI_Platoon_State_Hold_Area_Wrapper::MODE_DEFEND);
  // The enemy's: broken.
  fx.myData.myNeutralVictoryLocations.RemoveAll();
  fx.myData.myEnemyVictoryLocations.Add(&myZone);
  // The point passes to team 2, so when the location turns neutral again below the own team holds
  // nothing in it, and the wrapper captures where it defended before.
  p->myOwnerTeam = 2;
  Tick();
  EXPECT_EQ(s->myMode, SY_CAI_Platoon_State_Hold_Area_Wrapper::MODE_BREAK);
  EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Break_Area*>(s->myWrappedState), nullptr);
  EXPECT_EQ(myPlatoon.myMission.mySubMissionType, SY_CAI_BREAK);
  // Neutral again, nothing owned: captured.
  fx.myData.myEnemyVictoryLocations.RemoveAll();
  fx.myData.myNeutralVictoryLocations.Add(&myZone);
  Tick();
  EXPECT_EQ(s->myMode, SY_CAI_Platoon_State_Hold_Area_Wrapper::MODE_CAPTURE);
  // The dynamic_cast looks at the wrapped state itself: the mode must be matched by a state object
  // of the right class, not just by a changed number.
  EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Capture_Area*>(s->myWrappedState), nullptr);
}

// ---- Air escort, attack area, fire support and anti-air support --------------------------------

TEST_F(BehaviourFixture, AirEscortAndAttackAreaAtTheTargetByDistanceOrArrival)
{
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
  std::unique_ptr<SY_CAI_Platoon_State_Air_Escort> s = Make<SY_CAI_Platoon_State_Air_Escort>();
  struct Case
  {
    float myDistance;
    float mySeconds;
    int myExpected;
  } locCases[] = {{180, 100, 2}, {300, 6, 2}, {300, 8, 1}};
  int locId = 11;
  for (const Case& c : locCases)
  {
    // The speeds follow from the table: 180 / 100 = 1.8 passes by distance alone, 300 / 6 = 50 by
    // arrival time, and 300 / 8 = 37.5 is too slow.
    fx.myTypes.GetType(T_AIRCRAFT)->mySpeed = c.myDistance / c.mySeconds;
    myPlatoon.myUnits.RemoveAll();
    myPlatoon.myUnitsToCommand.RemoveAll();
    PathDistances(Own(locId++, T_AIRCRAFT, 100, 100), {c.myDistance});
    EXPECT_EQ(s->EvaluateSubState(), c.myExpected) << c.myDistance << " " << c.mySeconds;
  }
  // An attack on an enemy group 300 away and 15 s away is at the target.
  SY_CAI_GameUnit* e = Enemy(50, T_TANK, 400, 100);
  myPlatoon.myMission.myMissionType = SY_CAI_ATTACK;
  myPlatoon.myMission.myTargetType = SY_CAI_ENEMYGROUP;
  myPlatoon.myMission.myTarget.myNrOfObjectIDs = 1;
  myPlatoon.myMission.myTarget.myObjectIDs[0] = (uint16_t)e->GetId();
  // From (100, 100) to the enemy at (400, 100) is 300, so speed 20 means 15 seconds. Halving it
  // below gives 30 seconds, and the platoon is still on its way.
  fx.myTypes.GetType(T_SCOUT)->mySpeed = 20;
  myPlatoon.myUnits.RemoveAll();
  myPlatoon.myUnitsToCommand.RemoveAll();
  Own(locId++, T_SCOUT, 100, 100);
  // Created after the mission was changed to an attack on an enemy group, so that the state starts
  // out with the new target.
  std::unique_ptr<SY_CAI_Platoon_State_Attack_Area> a = Make<SY_CAI_Platoon_State_Attack_Area>();
  EXPECT_EQ(a->EvaluateSubState(), 2);
  fx.myTypes.GetType(T_SCOUT)->mySpeed = 10;
  EXPECT_EQ(a->EvaluateSubState(), 1);
}

TEST_F(BehaviourFixture, AnAircraftCoolsDownOnlyAboveTenSecondsOfShooterDelay)
{
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
  SY_CAI_GameUnit* u = Own(11, T_AIRCRAFT, 100, 100);
  std::unique_ptr<SY_CAI_Platoon_State_Air_Escort> s = Make<SY_CAI_Platoon_State_Air_Escort>();
  SY_CAI_Type* t = fx.myTypes.GetType(T_AIRCRAFT);
  ASSERT_GE(t->GetMaxDamageShooterIndex(), 0);
  // The type hands out its shooters as const. Writing through the cast changes the type itself,
  // and with it all units of that type.
  SY_CAI_Shooter& locShooter = const_cast<SY_CAI_Shooter&>(t->GetShooter(t->GetMaxDamageShooterIndex()));
  for (float locDelay : {10.0f, 10.5f})
  {
    locShooter.myReloadTime = locDelay;
    // The limit is exclusive: exactly 10 seconds is still ready. The loop ends on 10.5, and the
    // part below depends on that value staying in place.
    EXPECT_EQ(s->IsCoolingDown(*u), locDelay > 10.0f) << locDelay;
  }
  // Cooling down: behaviour mode 2 on every tick.
  fx.myGame.ClearCalls();
  s->myCurrentSubState = 0;
  s->Update();
  s->Update();
  // Still one entry after two updates: the aircraft is not added again on each tick, although the
  // mode is set on each.
  EXPECT_EQ(s->myCooldownUnits.Count(), 1);
  EXPECT_EQ(s->myReadyUnits.Count(), 0);
  EXPECT_EQ(fx.myGame.CallsOf("SetUnitMode").size(), 2u);
}

// An escort's cooling aircraft keep clear of every anti-air threat by 1.1 x
// its reach: the circle lands in the AI player's blocked circles of the air
// category, where the other platoons' air tests see it, not only in the
// escort's own list.
TEST_F(BehaviourFixture, AnAirThreatBlocksOnePointOneTimesItsReachInTheAIPlayersAirCircles)
{
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
  SY_CAI_GameUnit* u = Own(11, T_AIRCRAFT, 100, 100);
  SY_CAI_GameUnit* locFlak = Enemy(50, T_FLAK, 800, 800);
  // The circle's radius follows from this reach: 1.1 * 300 = 330.
  ASSERT_FLOAT_EQ(locFlak->GetMaxRange(), 300.0f);
  std::unique_ptr<SY_CAI_Platoon_State_Air_Escort> s = Make<SY_CAI_Platoon_State_Air_Escort>();
  // Entered by hand because the call below bypasses Update(), which would otherwise sort the
  // aircraft into the ready and cooling lists.
  s->myCooldownUnits.Add(u);
  SY_CAI_UnitList locThreats(4, 4);
  locThreats.Add(locFlak);
  s->AvoidAirThreats(locThreats);
  // The edge lies 330 from the threat at (800, 800): 1129.5 and 470.5 are 329.5 away and inside,
  // 1130.5 is 330.5 away and outside. Categories 1 and 2 are not blocked even at the centre.
  const struct
  {
    int myCategory;
    float myX, myZ;
    bool myInside;
  } locCases[] = {
    {0, 800, 800, true},  {0, 1129.5f, 800, true}, {0, 800, 470.5f, true}, {0, 1130.5f, 800, false},
    {1, 800, 800, false}, {2, 800, 800, false},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(myDB->IsInFirstKindZone(c.myCategory, KC_Vector2f(c.myX, c.myZ)), c.myInside)
      << c.myCategory << " " << c.myX << " " << c.myZ;
}

TEST_F(BehaviourFixture, AnEscortTakesTheAircraftLeftFirstWhenGroundUnitsAreDropped)
{
  // At the location: a tank, then two aircraft of equal strength. Dropping
  // the tank moves the last aircraft into its place, and of equals the first
  // is attacked: aircraft 52.
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_AIR_ESCORT;
  SY_CAI_GameUnit* u = Own(11, T_AIRCRAFT, 480, 480);
  Enemy(50, T_TANK, 505, 500);
  SY_CAI_GameUnit* a = Enemy(51, T_AIRCRAFT, 500, 505);
  SY_CAI_GameUnit* b = Enemy(52, T_AIRCRAFT, 495, 500);
  ASSERT_NE(a->GetAgent(), nullptr);
  ASSERT_GT(a->GetAgent()->GetStoredStrength(), 0.0f);
  // The strengths must be exactly equal, or the stronger aircraft would be picked and the order of
  // the list would not show.
  ASSERT_EQ(a->GetAgent()->GetStoredStrength(), b->GetAgent()->GetStoredStrength());
  std::unique_ptr<SY_CAI_Platoon_State_Air_Escort> s = Make<SY_CAI_Platoon_State_Air_Escort>();
  // Equal sub-states put the platoon at the location already, not just arriving.
  s->myCurrentSubState = s->myPreviousSubState = 2;
  fx.myGame.ClearCalls();
  s->Update();
  ASSERT_EQ(s->myReadyUnits.Count(), 1);
  const std::vector<std::string> locAttacks = fx.myGame.CallsOf("AttackUnits");
  ASSERT_EQ(locAttacks.size(), 1u);
  // The recorded call holds the attacker's id followed by its targets in brackets. The closing
  // bracket right after the id also rules out a second target.
  const std::string locWanted = " " + std::to_string(u->GetId()) + " [" + std::to_string(b->GetId()) + "]";
  EXPECT_NE(locAttacks[0].find(locWanted), std::string::npos) << locAttacks[0];
}

TEST_F(BehaviourFixture, AttacksOnALocationOrAKillFrenzyAreaTakeTheEnemiesRoundTheCentre)
{
  Point(500, 500);
  ZoneIsNeutral();
  myZone.myPosition = KC_Vector3f(500, 0, 500);
  myZone.myRadius = 100;
  SY_CAI_GameUnit* u = Own(11, T_SCOUT, 450, 450);
  PathDistances(u, {70});
  // This enemy is 60 from the centre and inside the radius of 100; the next one is 200 away and
  // outside.
  SY_CAI_GameUnit* locNear = Enemy(50, T_TANK, 560, 500);
  Enemy(51, T_TANK, 700, 500);
  for (int locTarget : {SY_CAI_VICTORYLOCATION, SY_CAI_AREA})
  {
    myPlatoon.myMission.myTargetType = locTarget;
    // Each target type is paired with a mission that uses it: an attack on the location, then a
    // kill frenzy on an area with the same centre and radius. Both must choose the same enemy.
    myPlatoon.myMission.myMissionType = locTarget == SY_CAI_AREA ? SY_CAI_KILL_FRENZY : SY_CAI_ATTACK;
    if (locTarget == SY_CAI_AREA)
    {
      myPlatoon.myMission.myTarget.myAreaPosition.myX = 500;
      myPlatoon.myMission.myTarget.myAreaPosition.myZ = 500;
      myPlatoon.myMission.myTarget.myAreaRadius = 100;
    }
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    // The first pass leaves its target on the unit, so it is cleared to make the second pass earn
    // its own.
    u->SetTargetId(SY_CAI_GameUnit::NO_TARGET);
    std::unique_ptr<SY_CAI_Platoon_State_Attack_Area> s = Make<SY_CAI_Platoon_State_Attack_Area>();
    EXPECT_EQ(s->EvaluateSubState(), 2) << locTarget;
    s->myCurrentSubState = 2;
    // Placed directly before the update: the attack depends on a random draw, and a draw above 0.8
    // would leave the unit without a target.
    SeedForAttack();
    s->Update();
    // Only the enemy within the radius is attacked.
    EXPECT_EQ(u->GetTargetId(), locNear->GetId()) << locTarget;
  }
}

TEST(PlatoonStateFireSupport, ShotSpeedsOutsideFiftyToThreeHundredLeadAsOneFiftyFive)
{
  // Both limits belong to the accepted range: 50 and 300 come back unchanged, while 49.9 and 310
  // are replaced by 155.
  const float locCases[][2] = {{40, 155}, {310, 155}, {50, 50}, {300, 300}, {120, 120}, {49.9f, 155}};
  for (const auto& c : locCases)
    EXPECT_EQ(SY_CAI_Platoon_State_Fire_Support::GetLeadShotSpeed(c[0]), c[1]) << c[0];
}

TEST_F(BehaviourFixture, FireSupportOutsideEveryAllowedZoneOnlySetsBehaviourModeTwo)
{
  myPlatoon.myMission.myTargetType = SY_CAI_AREA;
  myPlatoon.myMission.myMissionType = SY_CAI_FIRE_SUPPORT;
  myPlatoon.myMission.myTarget.myAreaPosition.myX = 800;
  myPlatoon.myMission.myTarget.myAreaPosition.myZ = 800;
  fx.myData.myParameters.myLeadSkillSuckageFactor = 0;
  fx.myData.myIsSinglePlayerGame = true;
  fx.myTypes.GetType(T_TANK)->myDirectDistanceFlag = true;
  // About 141 from the target at (800, 800) and so within the tank's range of 200. Reach does not
  // decide the result, which leaves the allowed zone.
  SY_CAI_GameUnit* u = Own(11, T_TANK, 700, 700);
  std::unique_ptr<SY_CAI_Platoon_State_Fire_Support> s = Make<SY_CAI_Platoon_State_Fire_Support>();
  struct Case
  {
    float myZoneX;
    bool myFires;
  } locCases[] = {{100, false}, {800, true}};
  for (const Case& c : locCases)
  {
    fx.myData.myParameters.myAllowedArtilleryZones.RemoveAll();
    // A circle of radius 50. Centred on x = 100 it is 700 away from the target, centred on 800 it
    // contains it.
    fx.myData.myParameters.myAllowedArtilleryZones.Add(SY_CAI_Simple_Zone(c.myZoneX, 800, 50));
    fx.myGame.ClearCalls();
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    s->Update();
    // The two counts are opposites: outside the zones one mode change and no shot, inside one shot
    // and no mode change.
    EXPECT_EQ(fx.myGame.CallsOf("SetUnitMode").size(), c.myFires ? 0u : 1u) << c.myZoneX;
    EXPECT_EQ(fx.myGame.CallsOf("AttackPosition").size(), c.myFires ? 1u : 0u) << c.myZoneX;
  }
}

TEST_F(BehaviourFixture, AnAntiAirTargetJustInsideReachIsTakenOneAtReachIsNot)
{
  Point(500, 500);
  ZoneIsOwn();
  myPlatoon.myMission.myMissionType = SY_CAI_ANTI_AIR;
  SY_CAI_GameUnit* u = Own(11, T_FLAK, 480, 480);
  std::unique_ptr<SY_CAI_Platoon_State_AA_Support> s = Make<SY_CAI_Platoon_State_AA_Support>();
  struct Case
  {
    float myDistance;
    bool myTaken;
  } locCases[] = {{299.5f, true}, {300.0f, false}};
  int locId = 50;
  for (const Case& c : locCases)
  {
    // This clears the own units as well as the enemies, so the unit has to be registered again
    // straight after.
    fx.myData.ClearUnitLists();
    fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
    // The offset is counted from the point, not from the unit. At 299.5 the aircraft is about 320
    // from the unit, beyond its reach of 300, and is still taken, so the test of reach is made
    // from the location.
    SY_CAI_GameUnit* e = Enemy(locId++, T_AIRCRAFT, 500 + c.myDistance, 500);
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    u->SetTargetId(SY_CAI_GameUnit::NO_TARGET);
    s->UpdateExecuteStateAA(myZone);
    EXPECT_EQ(u->GetTargetId() == e->GetId(), c.myTaken) << c.myDistance;
  }
}

TEST_F(BehaviourFixture, AnAntiAirMissionOnAnAreaCoversTheAreasCentre)
{
  myPlatoon.myMission.myTargetType = SY_CAI_AREA;
  myPlatoon.myMission.myMissionType = SY_CAI_ANTI_AIR;
  myPlatoon.myMission.myTarget.myAreaPosition.myX = 500;
  myPlatoon.myMission.myTarget.myAreaPosition.myZ = 500;
  SY_CAI_GameUnit* u = Own(11, T_FLAK, 480, 480);
  SY_CAI_GameUnit* e = Enemy(50, T_AIRCRAFT, 700, 500);
  std::unique_ptr<SY_CAI_Platoon_State_AA_Support> s = Make<SY_CAI_Platoon_State_AA_Support>();
  // Must run before Update(), which acts on the sub-state found here. The unit is about 28 from
  // the centre and therefore already in place.
  s->UpdateSubState();
  EXPECT_EQ(s->myCurrentSubState, 2);
  s->Update();
  // The enemy is 200 from the area's centre, inside the reach of 300. There is no location in this
  // test, so the centre can come only from the mission's area position.
  EXPECT_EQ(u->GetTargetId(), e->GetId());
}
