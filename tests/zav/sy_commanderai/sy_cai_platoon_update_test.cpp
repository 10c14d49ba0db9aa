// The platoon's tick: the bid without a mission, the hand-over that leaves
// the state to the next update, the state switch that ends missions whose
// target is gone, and the analysis posted for the brain.
#include "sy_cai_platoon.h"

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_gridmapper.h"
#include "sy_cai_openground.h"
#include "sy_cai_platoon_state.h"
#include "sy_cai_platoon_state_aa_support.h"
#include "sy_cai_platoon_state_attack_area.h"
#include "sy_cai_platoon_state_break_area.h"
#include "sy_cai_platoon_state_capture_area.h"
#include "sy_cai_platoon_state_defend_area.h"
#include "sy_cai_platoon_state_fire_support.h"
#include "sy_cai_platoon_state_healing_support.h"
#include "sy_cai_platoon_state_hold_area_sp.h"
#include "sy_cai_platoon_state_hold_area_wrapper.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_platoonarena.h"
#include "sy_cai_platoontargetareamap.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{

  // The fixture sets up a small world for one platoon: a neutral location with id 7, whose three
  // mini zones lie at (700, 800), (750, 800) and (800, 800), an own landing zone at (100, 100),
  // and a board with the subjects the platoon posts to. It starts without units or a mission;
  // tests add units with Unit() and AddUnit(), hand missions over with SetMission() and then call
  // Update(). Tables of cases build a new fixture per row, so nothing carries over from one row to
  // the next.
  struct UpdateFixture : SY_CAI_UnitFixture
  {
    UpdateFixture() : myArena(&myData), myPlatoon(&myBoard, &myWrapper)
    {
      // A speed of 4 keeps arrival times easy to work out: a way of 400 takes 100 s.
      for (int t = 0; t < 3; ++t)
        myTypes.GetType(t)->mySpeed = 4;
      myPlatoon.myCommanderAiData = &myData;
      myPlatoon.SetGame(&myArena);
      // Ways shorter than this value rate with a fitness of 1, so the 400 and 672.7 long ways of
      // the tests below leave the mission value to the weight and the arrival time.
      myPlatoon.myAttackFitnessDistanceNormalisationValue = 3000;
      myPlatoon.myDefendFitnessDistanceNormalisationValue = 3000;
      myPlatoon.myFitnessMaxValue = 0.8f;
      myData.SetPlayableArea(0, 0, 1536, 1536);
      myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;
      // The clock starts at 100, so an expected arrival is 100 plus the travel time, as in the
      // attack rating further down.
      myArena.myTime = 100;
      // The first mini zone, at (700, 800), is the position the tests expect as the mission's
      // target position.
      for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(myZone.AddMiniZone(KC_Vector3f(700 + 50.0f * k, 0, 800), 900 + k, 20));
      // Mission() writes the same number into victory location targets; the two have to agree or
      // the mission points at no location.
      myZone.myId = 7;
      for (SY_CAI_MiniZone* p : myZone.myMiniZones)
        myData.myVictoryLocationMiniZones.Add(p);
      // Ownership is given by the list that holds the zone. Tests turn the location over by
      // emptying this list and adding the zone to the own or the enemy list.
      myData.myNeutralVictoryLocations.Add(&myZone);
      myLanding.myPosition = KC_Vector3f(100, 0, 100);
      myData.myOwnLandingZones.Add(&myLanding);
      // Posts() dereferences the subject it looks up without a check, so the subjects the tests
      // count are added here before anything runs.
      for (int s : {SY_CAI_MISSION_POST, SY_CAI_MISSION_ANALYSIS_POST, SY_CAI_MISSION_FINISHED_POST,
                    SY_CAI_TROOP_REQUEST_POST, SY_CAI_MISSION_IN_PROGRESS_POST})
        myBoard.AddSubject(s);
      // This comes last, once the data and the game are set. Some tests read the current state
      // before the first update and rely on there being one.
      myPlatoon.ResetToIdle();
    }
    // The lists hold plain pointers to zones that are members of this fixture. Those members are
    // destroyed before the base class that holds the data, so the lists are emptied here, or they
    // would point at dead zones while the base is torn down.
    ~UpdateFixture()
    {
      myData.myNeutralVictoryLocations.RemoveAll();
      myData.myOwnVictoryLocations.RemoveAll();
      myData.myEnemyVictoryLocations.RemoveAll();
      myData.myVictoryLocationMiniZones.RemoveAll();
      myData.myOwnLandingZones.RemoveAll();
    }

    // Adds a tank at (anX, aZ) and registers it with the data under the given standing; an enemy
    // gets 2 as its fourth argument to Add, others get 1. The position is set before the
    // registration. The unit does not join the platoon: an own unit still has to be passed to
    // AddUnit().
    SY_CAI_GameUnit* Unit(int anId, float anX, float aZ,
                          SY_CAI_CommanderAI_Data::Standing aStanding = SY_CAI_CommanderAI_Data::STANDING_OWN)
    {
      SY_CAI_GameUnit* u = Add(anId, TYPE_TANK, 1, aStanding == SY_CAI_CommanderAI_Data::STANDING_ENEMY ? 2 : 1, anId);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      myData.RegisterUnit(u, aStanding);
      return u;
    }
    // Builds a mission from a cleared record and fills in the target by its type: location 7, or
    // the area of radius 60 around (500, 500). For other target types, such as an enemy group or a
    // scripted hold area, the target stays cleared and the test fills in what it needs. The
    // default weight of 2 is the base of the mission values expected below.
    static SY_CAI_MissionDataSet Mission(int aType, int aTargetType, int anId, float aWeight = 2)
    {
      SY_CAI_MissionDataSet m;
      m.Clear();
      m.myMissionType = aType;
      m.myTargetType = aTargetType;
      m.myMissionID = anId;
      m.myOrderWeight = aWeight;
      m.myStrategicMapOrderId = -1;
      if (aTargetType == SY_CAI_VICTORYLOCATION)
        m.myTarget.myVictoryLocationNumber = 7;
      else if (aTargetType == SY_CAI_AREA)
      {
        m.myTarget.myAreaPosition.myX = 500;
        m.myTarget.myAreaPosition.myZ = 500;
        m.myTarget.myAreaRadius = 60;
      }
      return m;
    }
    int Posts(int aSubject) const { return myBoard.FindSubject(aSubject)->myPosts.Count(); }
    // The Idle state made for the held mission knows its location.
    int StateLocation() const { return myPlatoon.GetCurrentState()->myMissionTargetCommandPoint; }

    // The order of these members matters. The platoon is built with the address of the board, so
    // the board is declared first; it is then also destroyed after the platoon.
    SY_CAI_Blackboard myBoard;
    SY_CAI_PlatoonArena myArena;
    SY_CAI_Platoon myPlatoon;
    SY_CAI_Zone myZone;
    SY_CAI_Zone myLanding;
  };
}

TEST(SY_CAI_PlatoonUpdate, WithoutUnitsOrMissionItBidsAndStaysIdle)
{
  // No unit is added, so this shows that a platoon without units still reads the mission posts and
  // bids.
  UpdateFixture f;
  // The break carries weight 50 against 2 for the capture. If the weight alone decided, the bid
  // would name mission 4 and not 5.
  SY_CAI_BlackboardPost p(SY_CAI_MISSION_POST);
  // A break on the neutral location is not a standing target: passed over.
  p.myMission = UpdateFixture::Mission(SY_CAI_BREAK, SY_CAI_VICTORYLOCATION, 4, 50);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  p.myMission = UpdateFixture::Mission(SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 5);
  ASSERT_TRUE(f.myBoard.AddPost(p));
  EXPECT_TRUE(f.myPlatoon.Update());
  ASSERT_EQ(f.Posts(SY_CAI_MISSION_ANALYSIS_POST), 1);
  const SY_CAI_BlackboardPost& b = f.myBoard.FindSubject(SY_CAI_MISSION_ANALYSIS_POST)->myPosts[0];
  EXPECT_EQ(b.myMissionAnalysis.myAnalysis.myMissionID, 5);
  // A bid does not hand the mission over. The platoon has no mission until SetMission() is called,
  // so the current id is still -1 after its own post.
  EXPECT_EQ(f.myPlatoon.myCurrentMissionID, -1);
  ASSERT_NE(f.myPlatoon.GetCurrentState(), nullptr);
  EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Idle*>(f.myPlatoon.GetCurrentState()), nullptr);
  // Without a mission nothing is posted for the brain's troop requests.
  EXPECT_EQ(f.Posts(SY_CAI_TROOP_REQUEST_POST), 0);
  EXPECT_EQ(f.myPlatoon.myFastUpdateCounter, 1);
}

TEST(SY_CAI_PlatoonUpdate, HandOverKeepsTheStateUntilTheNextUpdate)
{
  UpdateFixture f;
  // The log of missing states is static and so shared by all platoons in the process. It is
  // emptied here so that the counts of 0 below do not depend on tests that ran earlier.
  SY_CAI_Platoon::ResetStateLogForTests();
  f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
  // Makes sure the location is not 7 beforehand; otherwise the check after the update would prove
  // nothing.
  ASSERT_NE(f.StateLocation(), 7);
  f.myPlatoon.SetMission(UpdateFixture::Mission(SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 9));
  EXPECT_EQ(f.myPlatoon.myCurrentMissionID, 9);
  // Assessed at once, the target position taken, the cycle restarted.
  EXPECT_EQ(f.myPlatoon.myMissionAnalysis.myMissionID, 9);
  // The position (700, 800) is that of the location's first mini zone, and it is known right after
  // the hand-over, before an update has run.
  EXPECT_EQ(f.myPlatoon.myMissionTargetPosition.x, 700.0f);
  EXPECT_EQ(f.myPlatoon.myMissionTargetPosition.z, 800.0f);
  // The hand-over sets the counter to 1000, the next update brings it to 0 and the one after that
  // to 1. The new mission therefore does not wait for the rest of an old cycle.
  EXPECT_EQ(f.myPlatoon.mySlowUpdateCounter, 1000);
  // The mission and the state are out of step between SetMission() and Update(): the current
  // mission is already 9 while the state still belongs to what came before. Code that runs in
  // between must not take the state for that of the current mission.
  EXPECT_NE(f.StateLocation(), 7);
  EXPECT_NE(f.myPlatoon.myStateMissionID, 9);

  f.myPlatoon.Update();
  EXPECT_EQ(f.myPlatoon.myCurrentMissionID, 9);
  EXPECT_EQ(f.myPlatoon.myStateMissionID, 9);
  EXPECT_EQ(f.StateLocation(), 7);
  EXPECT_EQ(f.myPlatoon.mySlowUpdateCounter, 0);
  // The analysis of the held mission goes to the brain with the platoon id.
  ASSERT_EQ(f.Posts(SY_CAI_TROOP_REQUEST_POST), 1);
  const SY_CAI_BlackboardPost& r = f.myBoard.FindSubject(SY_CAI_TROOP_REQUEST_POST)->myPosts[0];
  EXPECT_EQ(r.myMissionAnalysis.myPlatoonID, f.myPlatoon.myPlatoonID);
  EXPECT_EQ(r.myMissionAnalysis.myAnalysis.myMissionID, 9);
  // The capture mission gets its own state; nothing is logged as missing.
  EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Capture_Area*>(f.myPlatoon.GetCurrentState()), nullptr);
  EXPECT_EQ(SY_CAI_Platoon::CountStatesLoggedForTests(), 0);

  // A second update for the same mission keeps the state.
  const SY_CAI_Platoon_State* s = f.myPlatoon.GetCurrentState();
  // The pointer is compared, not the type, so a state that was thrown away and made again for the
  // same mission would fail here.
  f.myPlatoon.Update();
  EXPECT_EQ(f.myPlatoon.GetCurrentState(), s);
  EXPECT_EQ(f.myPlatoon.mySlowUpdateCounter, 1);
  EXPECT_EQ(SY_CAI_Platoon::CountStatesLoggedForTests(), 0);
  // All three targetting types see the target open (nothing blocked).
  for (int t = 0; t < 3; ++t)
    EXPECT_TRUE(f.myPlatoon.myMissionTargetOpen[t]);
}

// The mission's first target position is closed for a targetting type when
// an avoid area of that category, kept by the attack-position database,
// covers it; the other types stay open.
TEST(SY_CAI_PlatoonUpdate, AvoidAreasCloseTheTargetForTheirCategory)
{
  UpdateFixture f;
  SY_CAI_OpenGround g;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &f.myGame);
  // A fixed random value makes the searches of the database repeatable.
  locDB.SetRandom([](void*) { return 0.25f; }, nullptr);
  // The data keeps a plain pointer to this local database. The database is declared after the
  // fixture and so dies before it, which is why the pointer is set back to null at the end of the
  // test.
  f.myData.myAttackPositionDB = &locDB;
  f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
  f.myPlatoon.SetMission(UpdateFixture::Mission(SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 9));
  f.myPlatoon.Update();
  // With the database in place but no avoid area in it, the three types are open. This is the base
  // the later change is measured against.
  for (int t = 0; t < 3; ++t)
    EXPECT_TRUE(f.myPlatoon.myMissionTargetOpen[t]) << t;
  // Target (700, 800): an area of radius 30 at (720, 800) covers it for
  // category 1; one at (740, 800) on category 2 misses it by 10.
  locDB.AddSecondKindZone(30, 500.0f, KC_Vector2f(720, 800), 1);
  locDB.AddSecondKindZone(30, 500.0f, KC_Vector2f(740, 800), 2);
  // The mission is the same and is not handed over again, so the open flags have to be worked out
  // anew in the update. The centre of the first area is 20 from the target, inside its radius of
  // 30; that of the second is 40 away.
  f.myPlatoon.Update();
  EXPECT_TRUE(f.myPlatoon.myMissionTargetOpen[0]);
  EXPECT_FALSE(f.myPlatoon.myMissionTargetOpen[1]);
  EXPECT_TRUE(f.myPlatoon.myMissionTargetOpen[2]);
  f.myData.myAttackPositionDB = nullptr;
}

// The blocked circles of the attack-position database belong to the platoon
// being updated: its update empties those the previous platoon laid, keeps
// the avoid areas, and lays its own around the enemy groups it cannot stand
// up to, through its grid mapper at the influence resolution.
TEST(SY_CAI_PlatoonUpdate, TheBlockedCirclesOfTheDatabaseAreThoseOfThePlatoonBeingUpdated)
{
  UpdateFixture f;
  SY_CAI_OpenGround g;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &f.myGame);
  locDB.SetRandom([](void*) { return 0.25f; }, nullptr);
  f.myData.myAttackPositionDB = &locDB;
  // The grid mapper's cells follow from the world size and the resolution of 64: 1536 / 64 is 24
  // in x and 1024 / 64 is 16 in z. The two sides differ so that mixed-up axes would show.
  f.myData.SetWorldSize(1536, 1024);
  // Two influence cells of 16 give the 32 that a circle's radius has to reach at least, further
  // down.
  f.myData.myInfluenceCellSize[0] = 16;
  f.myPlatoon.myInfluenceMapResolution = 64;
  // Unit() makes tanks only, so the rifles are added, placed and registered by hand in the same
  // order.
  SY_CAI_GameUnit* locOwn = f.Add(1, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1, 1);
  ASSERT_NE(locOwn, nullptr);
  locOwn->SetPosition(KC_Vector3f(600, 0, 700));
  f.myData.RegisterUnit(locOwn, SY_CAI_CommanderAI_Data::STANDING_OWN);
  f.myPlatoon.AddUnit(locOwn);
  f.myPlatoon.SetMission(UpdateFixture::Mission(SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, 9));
  // These stand for what another platoon left behind: blocked circles, the first kind, for
  // categories 0 and 2, and one avoid area, the second kind, for category 1. The update has to
  // remove the former and leave the latter.
  locDB.AddFirstKindZone(50, KC_Vector2f(100, 100), 0);
  locDB.AddFirstKindZone(50, KC_Vector2f(100, 100), 2);
  locDB.AddSecondKindZone(30, 500.0f, KC_Vector2f(300, 300), 1);
  f.myPlatoon.Update();
  for (int t = 0; t < 3; ++t)
    EXPECT_FALSE(locDB.IsInFirstKindZone(t, KC_Vector2f(100, 100))) << t;
  EXPECT_EQ(locDB.GetSecondKindZoneCount(1), 1);
  const SY_CAI_GridMapper* locMapper = f.myPlatoon.GetInfluenceGridMapper();
  ASSERT_NE(locMapper, nullptr);
  EXPECT_EQ(locMapper->GetHolder(), &locDB);
  EXPECT_EQ(locMapper->GetResolution(), 64);
  EXPECT_FLOAT_EQ(locMapper->GetCellSize()[0], 24.0f);
  EXPECT_FLOAT_EQ(locMapper->GetCellSize()[1], 16.0f);

  // Twelve enemy tanks at (1000, 1000): the one tank of the platoon cannot
  // stand up to them for the types they attack.
  std::unique_ptr<SY_CAI_EnemyGroup> locGroup(new SY_CAI_EnemyGroup(50));
  // All twelve stand on the same point, so the centre of the group, and with it that of the
  // circles, is exactly (1000, 1000).
  for (int i = 0; i < 12; ++i)
  {
    SY_CAI_GameUnit* e = f.Unit(200 + i, 1000, 1000, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
    locGroup->AddMember(e);
  }
  f.myData.myEnemyGroups.Add(locGroup.get());
  f.myPlatoon.myPlatoonEngageSucessProbability = 1;
  // The priority and the factor are written straight into the held mission. Another SetMission()
  // would restart the cycle and change more than these two values.
  f.myPlatoon.myMission.myOrderPriority = 1;
  f.myPlatoon.myMission.myDesperationFactor = 1;
  f.myData.myParameters.myShouldBlock = true;
  f.myPlatoon.Update();
  // The group belongs to the unique_ptr, not to the data. It is taken out of the list before the
  // ASSERT below, which leaves the test at once when it fails.
  f.myData.myEnemyGroups.RemoveAll();
  ASSERT_GT(f.myPlatoon.myBlockedCircles.Count(), 0);
  // Every circle the platoon hands its state is in the database too, with
  // the same centre and radius; a category without one has none there.
  int locLaid = 0;
  for (int t = 0; t < 3; ++t)
  {
    // The platoon's circles carry their category as myKey. The loop picks the one for category t
    // and then compares it with what the database finds at the group's centre.
    const SY_CAI_BlockedArea* locOwnCircle = nullptr;
    for (const SY_CAI_BlockedArea& c : f.myPlatoon.myBlockedCircles)
      if (c.myKey == t)
        locOwnCircle = &c;
    KC_Vector2f locCentre;
    float locRadius = 0;
    const bool locFound = locDB.FindBestZone(KC_Vector2f(1000, 1000), t, locCentre, locRadius);
    if (!locOwnCircle)
    {
      EXPECT_FALSE(locFound) << t;
      continue;
    }
    ASSERT_TRUE(locFound) << t;
    ++locLaid;
    EXPECT_FLOAT_EQ(locCentre.x, 1000.0f);
    EXPECT_FLOAT_EQ(locCentre.y, 1000.0f);
    EXPECT_FLOAT_EQ(locRadius, locOwnCircle->myRadius) << t;
    // The group's attack range plus two influence cells.
    EXPECT_GE(locRadius, 32.0f) << t;
    // Half a unit beyond the radius must be free, so the circle in the database is no larger than
    // the one the platoon has.
    EXPECT_FALSE(locDB.IsInFirstKindZone(t, KC_Vector2f(1000, 1000 + locRadius + 0.5f))) << t;
  }
  // Without this the loop could pass by skipping all three categories, for example when the keys
  // of the circles match none of them.
  EXPECT_GT(locLaid, 0);
  EXPECT_EQ(locDB.GetSecondKindZoneCount(1), 1);
  f.myData.myAttackPositionDB = nullptr;
}

// Each platoon points the database at its own target-area view before its
// state runs, so the searches of its update see the map through it.
TEST(SY_CAI_PlatoonUpdate, TheDatabaseSeesTheTargetAreaMapOfThePlatoonBeingUpdated)
{
  UpdateFixture f;
  SY_CAI_OpenGround g;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &f.myGame);
  f.myData.myAttackPositionDB = &locDB;
  // The second platoon shares the board, the data and the game with the first, so both write to
  // the same database pointer.
  SY_CAI_Platoon locOther(&f.myBoard, &f.myWrapper);
  locOther.myCommanderAiData = &f.myData;
  locOther.SetGame(&f.myArena);
  locOther.ResetToIdle();
  f.myPlatoon.myTargetAreaMapWrapper = SY_CAI_PlatoonTargetAreaMapWrapper::Create(&f.myPlatoon, nullptr);
  locOther.myTargetAreaMapWrapper = SY_CAI_PlatoonTargetAreaMapWrapper::Create(&locOther, nullptr);
  ASSERT_NE(f.myPlatoon.myTargetAreaMapWrapper, nullptr);
  ASSERT_NE(locOther.myTargetAreaMapWrapper, nullptr);
  EXPECT_EQ(locDB.GetTargetAreaMap(), nullptr);
  f.myPlatoon.Update();
  EXPECT_EQ(locDB.GetTargetAreaMap(), f.myPlatoon.myTargetAreaMapWrapper);
  locOther.Update();
  EXPECT_EQ(locDB.GetTargetAreaMap(), locOther.myTargetAreaMapWrapper);
  // The third update goes back to the first platoon. It shows that the view is set on every one of
  // these updates and not just the first time a platoon runs.
  f.myPlatoon.Update();
  EXPECT_EQ(locDB.GetTargetAreaMap(), f.myPlatoon.myTargetAreaMapWrapper);
  f.myData.myAttackPositionDB = nullptr;
}

// Each row hands over mission 12 and runs a single update. A mission that ends leaves the current
// id at -1 and exactly one finished post that names 12; one that lives on keeps its id and posts
// nothing.
TEST(SY_CAI_PlatoonUpdate, SwitchEndsMissionsWhoseTargetIsGone)
{
  struct Case
  {
    const char* myName;
    int myType;
    int myTargetType;
    std::function<void(UpdateFixture&, SY_CAI_MissionDataSet&)> myChange;
    bool myFinished;
  };
  // The zone has to leave the neutral list before it joins another one, so that it has one owner
  // at a time.
  auto locTurnOwn = [](UpdateFixture& f, SY_CAI_MissionDataSet&) {
    f.myData.myNeutralVictoryLocations.RemoveAll();
    f.myData.myOwnVictoryLocations.Add(&f.myZone);
  };
  auto locTurnEnemy = [](UpdateFixture& f, SY_CAI_MissionDataSet&) {
    f.myData.myNeutralVictoryLocations.RemoveAll();
    f.myData.myEnemyVictoryLocations.Add(&f.myZone);
  };
  auto locNothing = [](UpdateFixture&, SY_CAI_MissionDataSet&) {};
  // A capture ends as soon as the location is no longer neutral, whoever took it. For a kill
  // frenzy around (500, 500) the limit is 100, although the area's radius is 60: an enemy at (560,
  // 580) is 60 and 80 off, which is exactly 100 and keeps the mission, while one at (601, 500) is
  // 101 away and does not.
  const Case locCases[] = {
    {"capture, location turns own", SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, locTurnOwn, true},
    {"capture, location turns enemy", SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, locTurnEnemy, true},
    {"capture, still neutral", SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, locNothing, false},
    {"break, location neutral", SY_CAI_BREAK, SY_CAI_VICTORYLOCATION, locNothing, true},
    {"break, location the enemy's", SY_CAI_BREAK, SY_CAI_VICTORYLOCATION, locTurnEnemy, false},
    {"defend, location not own", SY_CAI_DEFEND, SY_CAI_VICTORYLOCATION, locNothing, true},
    {"defend, own location", SY_CAI_DEFEND, SY_CAI_VICTORYLOCATION, locTurnOwn, false},
    {"anti-air on a location, nobody asks", SY_CAI_ANTI_AIR, SY_CAI_VICTORYLOCATION, locNothing, true},
    {"anti-air on an area", SY_CAI_ANTI_AIR, SY_CAI_AREA, locNothing, false},
    {"kill frenzy, no enemy near", SY_CAI_KILL_FRENZY, SY_CAI_AREA, locNothing, true},
    {"kill frenzy, radius 10000", SY_CAI_KILL_FRENZY, SY_CAI_AREA,
     [](UpdateFixture&, SY_CAI_MissionDataSet& m) { m.myTarget.myAreaRadius = 10000; }, false},
    {"kill frenzy, enemy 100 away", SY_CAI_KILL_FRENZY, SY_CAI_AREA,
     [](UpdateFixture& f, SY_CAI_MissionDataSet&) { f.Unit(30, 560, 580, SY_CAI_CommanderAI_Data::STANDING_ENEMY); },
     false},
    {"kill frenzy, enemy 101 away", SY_CAI_KILL_FRENZY, SY_CAI_AREA,
     [](UpdateFixture& f, SY_CAI_MissionDataSet&) { f.Unit(30, 601, 500, SY_CAI_CommanderAI_Data::STANDING_ENEMY); },
     true},
    {"fire support, id on the drop list", SY_CAI_FIRE_SUPPORT, SY_CAI_AREA,
     [](UpdateFixture& f, SY_CAI_MissionDataSet& m) { f.myData.myMissionIdsToDrop.Add(m.myMissionID); }, true},
    {"fire support", SY_CAI_FIRE_SUPPORT, SY_CAI_AREA, locNothing, false},
    {"hold area", SY_CAI_HOLD_AREA, SY_CAI_AREA, locNothing, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    UpdateFixture f;
    f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
    SY_CAI_MissionDataSet m = UpdateFixture::Mission(c.myType, c.myTargetType, 12);
    // The location changes hands after the mission was handed over.
    const bool locLocationChange = c.myType == SY_CAI_CAPTURE && c.myFinished;
    if (!locLocationChange)
      c.myChange(f, m);
    f.myPlatoon.SetMission(m);
    if (locLocationChange)
      c.myChange(f, m);
    f.myPlatoon.Update();
    EXPECT_EQ(f.myPlatoon.myCurrentMissionID, c.myFinished ? -1 : 12);
    EXPECT_EQ(f.Posts(SY_CAI_MISSION_FINISHED_POST), c.myFinished ? 1 : 0);
    if (c.myFinished)
    {
      EXPECT_EQ(f.myBoard.FindSubject(SY_CAI_MISSION_FINISHED_POST)->myPosts[0].myMissionFinished.myMissionID, 12);
    }
    // A finished mission must still leave the platoon with a state, since later updates and
    // callers use it.
    ASSERT_NE(f.myPlatoon.GetCurrentState(), nullptr);
  }
}

// Each row checks the type of state after one update and then runs 20 more, one second apart. The
// state must stay the same object and the mission must not end, so the targets are set up to
// remain valid for the whole time.
TEST(SY_CAI_PlatoonUpdate, EachMissionEntersItsStateAndKeepsItOverTicks)
{
  auto locOwn = [](UpdateFixture& f, SY_CAI_MissionDataSet&) {
    f.myData.myNeutralVictoryLocations.RemoveAll();
    f.myData.myOwnVictoryLocations.Add(&f.myZone);
  };
  auto locEnemy = [](UpdateFixture& f, SY_CAI_MissionDataSet&) {
    f.myData.myNeutralVictoryLocations.RemoveAll();
    f.myData.myEnemyVictoryLocations.Add(&f.myZone);
  };
  auto locNothing = [](UpdateFixture&, SY_CAI_MissionDataSet&) {};
  auto locWholeMap = [](UpdateFixture&, SY_CAI_MissionDataSet& m) { m.myTarget.myAreaRadius = 10000; };
  auto locMoveArea = [](UpdateFixture&, SY_CAI_MissionDataSet& m) { m.myMoveAreaZone = {500, 500, 60}; };
  // The move area is set to -1 throughout, so the hold rests on its kill zone alone. With neither
  // of the two the order is refused, as a later test shows.
  auto locKillZone = [](UpdateFixture&, SY_CAI_MissionDataSet& m) {
    m.myMoveAreaZone = {-1, -1, -1};
    const SY_CAI_MissionDataSet::Circle locZone = {520, 560, 40};
    m.SetKillZones(&locZone, 1);
  };
  // Two points, (450, 600) and (650, 600), make the line; the count has to be set along with them.
  auto locLine = [](UpdateFixture&, SY_CAI_MissionDataSet& m) {
    m.myMoveAreaStripes[0] = {450, 600};
    m.myMoveAreaStripes[1] = {650, 600};
    m.myNumberOfHoldAreaMoveAreaStripes = 2;
    m.myMoveAreaStripesWidth = 30;
  };
  struct Case
  {
    int myType;
    int myTargetType;
    std::function<void(UpdateFixture&, SY_CAI_MissionDataSet&)> myChange;
    std::function<bool(SY_CAI_Platoon_State*)> myIsState;
  };
  const Case locCases[] = {
    {SY_CAI_CAPTURE, SY_CAI_VICTORYLOCATION, locNothing,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Capture_Area*>(s) != nullptr; }},
    {SY_CAI_DEFEND, SY_CAI_VICTORYLOCATION, locOwn,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Defend_Area*>(s) != nullptr; }},
    {SY_CAI_BREAK, SY_CAI_VICTORYLOCATION, locEnemy,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Break_Area*>(s) != nullptr; }},
    {SY_CAI_HEALING, SY_CAI_VICTORYLOCATION, locOwn,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Healing_Support*>(s) != nullptr; }},
    {SY_CAI_FIRE_SUPPORT, SY_CAI_AREA, locNothing,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Fire_Support*>(s) != nullptr; }},
    {SY_CAI_ANTI_AIR, SY_CAI_AREA, locNothing,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_AA_Support*>(s) != nullptr; }},
    {SY_CAI_KILL_FRENZY, SY_CAI_AREA, locWholeMap,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Attack_Area*>(s) != nullptr; }},
    {SY_CAI_HOLD_AREA, SY_CAI_AREA, locNothing,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Hold_Area_Wrapper*>(s) != nullptr; }},
    {SY_CAI_HOLD_AREA, SY_CAI_VICTORYLOCATION, locOwn,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Hold_Area_Wrapper*>(s) != nullptr; }},
    {SY_CAI_HOLD_SP_AREA, SY_CAI_SP_HOLDAREA, locMoveArea,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Hold_Area_SP*>(s) != nullptr; }},
    {SY_CAI_HOLD_SP_AREA, SY_CAI_SP_HOLDAREA, locKillZone,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Hold_Area_SP*>(s) != nullptr; }},
    {SY_CAI_HOLD_SP_LINE, SY_CAI_SP_HOLDAREA, locLine,
     [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Hold_Area_SP*>(s) != nullptr; }},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myType);
    UpdateFixture f;
    f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
    // The enemy stands exactly 100 from the centre of the area at (500, 500), so there is
    // something for the states to deal with on the way.
    f.Unit(30, 560, 580, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
    SY_CAI_MissionDataSet m = UpdateFixture::Mission(c.myType, c.myTargetType, 12);
    c.myChange(f, m);
    f.myPlatoon.SetMission(m);
    f.myPlatoon.Update();
    SY_CAI_Platoon_State* s = f.myPlatoon.GetCurrentState();
    EXPECT_TRUE(c.myIsState(s));
    for (int t = 0; t < 20; ++t)
    {
      f.myArena.myTime += 1;
      f.myPlatoon.Update();
    }
    EXPECT_EQ(f.myPlatoon.GetCurrentState(), s);
    EXPECT_EQ(f.myPlatoon.myCurrentMissionID, 12);
  }
}

TEST(SY_CAI_PlatoonUpdate, AttacksOnALocationOrAreaAndAntiAirOnAGroupCloseInOnTheCentre)
{
  // An attack on a neutral location, a kill frenzy on an area and anti-air
  // cover of an enemy group: each keeps its state for 20 ticks and sends the
  // rifles (range 60, so attack positions lie 60 + 12 at most from the
  // point) from (300, 300) towards the target's centre.
  auto locLocation = [](UpdateFixture& f, SY_CAI_MissionDataSet&) {
    f.myZone.myPosition = KC_Vector3f(750, 0, 800);
    f.myZone.myRadius = 80;
  };
  auto locArea = [](UpdateFixture& f, SY_CAI_MissionDataSet&) {
    f.Unit(30, 530, 540, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  };
  // The target names the enemy by the id of a member, 30, and not by the group. With a single
  // member the group's centre is that unit's position, (530, 540), which is the centre the row
  // expects.
  auto locGroup = [](UpdateFixture& f, SY_CAI_MissionDataSet& m) {
    f.myTypes.GetType(UpdateFixture::TYPE_RIFLES)->myCanTargetFlags[0] = true;
    SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
    g->AddMember(f.Unit(30, 530, 540, SY_CAI_CommanderAI_Data::STANDING_ENEMY));
    f.myData.myEnemyGroups.Add(g);
    m.myTarget.myNrOfObjectIDs = 1;
    m.myTarget.myObjectIDs[0] = 30;
  };
  struct Case
  {
    int myType;
    int myTargetType;
    std::function<void(UpdateFixture&, SY_CAI_MissionDataSet&)> myChange;
    std::function<bool(SY_CAI_Platoon_State*)> myIsState;
    // The y of this vector is the z of the world, as the distance to the move target below shows.
    KC_Vector2f myCentre;
    const char* myLogged;  // the error logged once, or null
    float myValue;         // of the first analysis
  };
  auto locAttack = [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_Attack_Area*>(s) != nullptr; };
  auto locCover = [](SY_CAI_Platoon_State* s) { return dynamic_cast<SY_CAI_Platoon_State_AA_Support*>(s) != nullptr; };
  const Case locCases[] = {
    // weight 2 x order bonus 1 x arrival factor 0.1 (672.7 at speed 4 is
    // 168 s, over 10 s) x fitness 1 (below 3000)
    {SY_CAI_ATTACK, SY_CAI_VICTORYLOCATION, locLocation, locAttack, KC_Vector2f(750, 800),
     "attack mission 12 on victory location 7", 0.2f},
    // the weight
    {SY_CAI_KILL_FRENZY, SY_CAI_AREA, locArea, locAttack, KC_Vector2f(500, 500), nullptr, 2.0f},
    // no location or area to rate the cover by
    {SY_CAI_ANTI_AIR, SY_CAI_ENEMYGROUP, locGroup, locCover, KC_Vector2f(530, 540), "anti-air mission 12", -1.0f},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myType);
    UpdateFixture f;
    // One attack pattern per kind with one slot, for every unit and target;
    // the data record deletes them.
    for (int k = 0; k < 3; ++k)
    {
      SY_CAI_PlatoonAttackPattern* p = new SY_CAI_PlatoonAttackPattern;
      p->myKind = k;
      p->myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
      p->myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
      p->mySlots.Add({1, 1});
      // The list is only offered as const, so the cast is needed to fill it from the test.
      const_cast<CAI_GrowingArray<SY_CAI_PlatoonAttackPattern*>&>(f.myData.GetAttackPatterns()).Add(p);
    }
    // Open passable ground for the attack-position searches.
    constexpr int N = SY_CAI_FineGridView::CELLS;
    // There is one entry per cell: passable, the same terrain id, height 0 and -1 for the
    // building. The view keeps bare pointers into these vectors, so they are declared before the
    // database and outlive it.
    std::vector<uint8_t> locPass(N * N, 1);
    std::vector<uint16_t> locIds(N * N, 1), locHeights(N * N, 0);
    std::vector<int32_t> locBuildings(N * N, -1);
    SY_CAI_FineGridView v;
    // The four layers share one array each for passability and terrain, since the ground is the
    // same for all of them.
    for (int k = 0; k < 4; ++k)
    {
      v.myPassability[k] = locPass.data();
      v.myTerrainIds[k] = locIds.data();
    }
    v.myBuildingMap = locBuildings.data();
    v.myHeights = locHeights.data();
    SY_CAI_AttackPositionRelationDBInterface locDB(v, nullptr, &f.myGame);
    locDB.SetRandom([](void*) { return 0.25f; }, nullptr);
    f.myData.myAttackPositionDB = &locDB;
    // The range of 60 sets the limit checked at the end: attack positions lie at most 60 + 12 = 72
    // from the centre, and 72.5 leaves half a unit for rounding.
    f.myTypes.GetType(UpdateFixture::TYPE_RIFLES)->myAttackRange = 60;
    f.myTypes.GetType(UpdateFixture::TYPE_RIFLES)->mySpeed = 4;
    SY_CAI_GameUnit* u = f.Add(1, UpdateFixture::TYPE_RIFLES, 1, 1, 1);
    u->SetPosition(KC_Vector3f(300, 0, 300));
    f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
    f.myPlatoon.AddUnit(u);
    SY_CAI_MissionDataSet m = UpdateFixture::Mission(c.myType, c.myTargetType, 12);
    c.myChange(f, m);
    // The capture starts before the hand-over, so errors from the rating in SetMission() count as
    // well as those from the 21 updates. An error that came back on every tick would push the
    // count above 1.
    ZavDebugCapture locLog;
    f.myPlatoon.SetMission(m);
    f.myPlatoon.Update();
    SY_CAI_Platoon_State* s = f.myPlatoon.GetCurrentState();
    EXPECT_TRUE(c.myIsState(s));
    // Read after the first update and before the clock moves on, since the expected value belongs
    // to the start position and the start time.
    EXPECT_NEAR(f.myPlatoon.myMissionAnalysis.myMissionValue, c.myValue, 1e-4f);
    for (int t = 0; t < 20; ++t)
    {
      f.myArena.myTime += 1;
      f.myPlatoon.Update();
    }
    EXPECT_EQ(f.myPlatoon.GetCurrentState(), s);
    EXPECT_EQ(f.myPlatoon.myCurrentMissionID, 12);
    if (c.myLogged)
      EXPECT_EQ(locLog.CountErrors(c.myLogged), 1);
    else
      EXPECT_EQ(locLog.CountErrors("mission 12"), 0);
    const KC_Vector3f& to = u->GetMoveTarget();
    // The start distances are 672.7 for the location, 282.8 for the area and 332.4 for the group,
    // so in each case the order has to lead well away from where the rifles stand.
    const float locStart = std::hypot(c.myCentre.x - 300.0f, c.myCentre.y - 300.0f);
    const float locLeft = std::hypot(c.myCentre.x - to.x, c.myCentre.y - to.z);
    EXPECT_LE(locLeft, 72.5f) << to.x << ", " << to.z;
    EXPECT_LT(locLeft, locStart - 100.0f);
    // The database ends with this pass of the loop, before the fixture does, so the data must let
    // go of it here.
    f.myData.myAttackPositionDB = nullptr;
  }
}

TEST(SY_CAI_PlatoonUpdate, AnAttackIsRatedAtTheCentreOfTheLocationItIsMadeOn)
{
  // The analysis of an attack on a location measures the way to the
  // location's centre (700, 0, 400), not to its perimeter points at
  // (700..800, 800): 400 at speed 4 is 100 s.
  UpdateFixture f;
  f.myZone.myPosition = KC_Vector3f(700, 0, 400);
  f.myZone.myRadius = 80;
  // The unit stands in line with the centre and 400 short of it. Measured to the nearest perimeter
  // point, (700, 800), the way would be 800 and the arrival 300 instead of 200.
  f.myPlatoon.AddUnit(f.Unit(1, 700, 0));
  const SY_CAI_MissionAnalysis a =
    f.myPlatoon.AnalyzeMission(UpdateFixture::Mission(SY_CAI_ATTACK, SY_CAI_VICTORYLOCATION, 12));
  EXPECT_NEAR(a.myETA, 100 + 100.0f, 1e-3f);
  EXPECT_NEAR(a.myMissionFitness, 1.0f, 1e-6f);
  // Weight 2 times the arrival factor 0.1, for a way that takes longer than 10 s, times a fitness
  // of 1.
  EXPECT_NEAR(a.myMissionValue, 0.2f, 1e-5f);
  EXPECT_EQ(a.myTroopRequest.myWantsCaptureUnits, 0);
  // A location that is gone is a missing target.
  f.myData.myNeutralVictoryLocations.RemoveAll();
  EXPECT_EQ(f.myPlatoon.AnalyzeMission(UpdateFixture::Mission(SY_CAI_ATTACK, SY_CAI_VICTORYLOCATION, 12)).myMissionValue,
            -1.0f);
}

TEST(SY_CAI_PlatoonUpdate, AKillFrenzyOffAnAreaIsLoggedAndFinished)
{
  UpdateFixture f;
  f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
  f.myPlatoon.SetMission(UpdateFixture::Mission(SY_CAI_KILL_FRENZY, SY_CAI_VICTORYLOCATION, 12));
  // Opened after the hand-over, so the one error counted comes from the state switch in the
  // update.
  ZavDebugCapture locLog;
  f.myPlatoon.Update();
  EXPECT_EQ(locLog.CountErrors("kill-frenzy mission 12"), 1);
  EXPECT_EQ(f.myPlatoon.myCurrentMissionID, -1);
  EXPECT_EQ(f.Posts(SY_CAI_MISSION_FINISHED_POST), 1);
}

TEST(SY_CAI_PlatoonUpdate, AScriptOrderThatCannotBeHeldIsLoggedAndFinished)
{
  struct Case
  {
    int myType;
    // With two stripes the second point is (-1, -1), so the count says two but just one usable
    // point is left, which is not a line. With none there is no line at all, and the area order
    // has neither a move area nor a kill zone.
    int myStripes;  // of (450, 600) and (-1, -1) in turn
  } locCases[] = {{SY_CAI_HOLD_SP_LINE, 0}, {SY_CAI_HOLD_SP_LINE, 2}, {SY_CAI_HOLD_SP_AREA, 0}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myType);
    UpdateFixture f;
    f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
    SY_CAI_MissionDataSet m = UpdateFixture::Mission(c.myType, SY_CAI_SP_HOLDAREA, 12);
    m.myMoveAreaZone = {-1, -1, -1};
    for (int i = 0; i < c.myStripes; ++i)
      m.myMoveAreaStripes[i] =
        i % 2 == 0 ? SY_CAI_MissionDataSet::Point{450, 600} : SY_CAI_MissionDataSet::Point{-1, -1};
    m.myNumberOfHoldAreaMoveAreaStripes = c.myStripes;
    m.myMoveAreaStripesWidth = 30;
    f.myPlatoon.SetMission(m);
    ZavDebugCapture locLog;
    f.myPlatoon.Update();
    EXPECT_EQ(locLog.CountErrors("SCRIPT ERROR"), 1);
    EXPECT_EQ(f.myPlatoon.myCurrentMissionID, -1);
    ASSERT_EQ(f.Posts(SY_CAI_MISSION_FINISHED_POST), 1);
    EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Idle*>(f.myPlatoon.GetCurrentState()), nullptr);
  }
}

TEST(SY_CAI_PlatoonUpdate, HoldMissionsOnTargetsTheyCannotHoldAreLoggedAndFinished)
{
  // A hold-area mission needs a map area or a victory location, a scripted
  // hold a scripted hold area. Each of these ended the process in the
  // rating or the state switch; now the switch logs one error and finishes
  // the mission, and nothing more is logged while the platoon bids on.
  struct Case
  {
    int myType;
    int myTargetType;
    const char* myLogged;
  } locCases[] = {
    {SY_CAI_HOLD_AREA, SY_CAI_ENEMYGROUP, "hold-area mission 12 on target type 4"},
    {SY_CAI_HOLD_AREA, SY_CAI_SP_HOLDAREA, "hold-area mission 12 on target type 7"},
    {SY_CAI_HOLD_SP_AREA, SY_CAI_AREA, "SCRIPT ERROR"},
    {SY_CAI_HOLD_SP_LINE, SY_CAI_VICTORYLOCATION, "SCRIPT ERROR"},
    {SY_CAI_HOLD_SP_AREA, SY_CAI_ENEMYGROUP, "SCRIPT ERROR"},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(::testing::Message() << c.myType << " on " << c.myTargetType);
    UpdateFixture f;
    f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
    // The group is there in every row, so a target that names unit 30 does exist; the mission
    // fails because of the kind of target and not because the target is missing.
    SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
    g->AddMember(f.Unit(30, 530, 540, SY_CAI_CommanderAI_Data::STANDING_ENEMY));
    f.myData.myEnemyGroups.Add(g);
    SY_CAI_MissionDataSet m = UpdateFixture::Mission(c.myType, c.myTargetType, 12);
    if (c.myTargetType == SY_CAI_ENEMYGROUP)
    {
      m.myTarget.myNrOfObjectIDs = 1;
      m.myTarget.myObjectIDs[0] = 30;
    }
    // Everything a scripted hold could hold: a move area, a kill zone, a line.
    m.myMoveAreaZone = {450, 600, 60};
    m.myNrOfKillZones = 1;
    m.myKillZones[0] = {450, 600, 40};
    m.myMoveAreaStripes[0] = {450, 600};
    m.myMoveAreaStripes[1] = {550, 600};
    m.myNumberOfHoldAreaMoveAreaStripes = 2;
    m.myMoveAreaStripesWidth = 30;
    ZavDebugCapture locLog;
    // Not taken when offered.
    EXPECT_EQ(f.myPlatoon.AnalyzeMission(m).myMissionValue, -1.0f);
    // The mission is handed over although it was rated -1, as SetMission() does not depend on a
    // bid. The update has to cope with it by itself.
    f.myPlatoon.SetMission(m);
    f.myPlatoon.Update();
    EXPECT_EQ(f.myPlatoon.myCurrentMissionID, -1);
    EXPECT_EQ(f.Posts(SY_CAI_MISSION_FINISHED_POST), 1);
    EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Idle*>(f.myPlatoon.GetCurrentState()), nullptr);
    // The ticks after the end check that neither the error nor the finished post is repeated once
    // the platoon is idle again.
    for (int t = 0; t < 20; ++t)
    {
      f.myArena.myTime += 1;
      f.myPlatoon.Update();
    }
    EXPECT_EQ(locLog.CountErrors(c.myLogged), 1);
    EXPECT_EQ(f.Posts(SY_CAI_MISSION_FINISHED_POST), 1);
  }
}

TEST(SY_CAI_PlatoonUpdate, SinglePlayerLocationGoneFinishesBeforeAnyOtherCheck)
{
  UpdateFixture f;
  f.myData.myIsSinglePlayerGame = true;
  f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
  f.myPlatoon.SetMission(UpdateFixture::Mission(SY_CAI_HOLD_AREA, SY_CAI_VICTORYLOCATION, 3));
  // Kept to tell whether the state switch ran: after a normal update this id would be 3, the new
  // mission. If it is unchanged, the mission was finished before the switch came to it.
  const int locStateMission = f.myPlatoon.myStateMissionID;
  f.myData.myNeutralVictoryLocations.RemoveAll();
  f.myPlatoon.Update();
  EXPECT_EQ(f.myPlatoon.myCurrentMissionID, -1);
  EXPECT_EQ(f.myPlatoon.myStateMissionID, locStateMission);
  EXPECT_EQ(f.Posts(SY_CAI_MISSION_FINISHED_POST), 1);
}

TEST(SY_CAI_PlatoonUpdate, RequestMissionsLiveWhileATeamMateAsks)
{
  // Anti-air and air escort need a team mate's active message on the
  // location with air cover asked for; a backup only the active message.
  struct Case
  {
    int myType;
    int myTeam;
    bool myActive;
    bool myAirCover;
    int myLocation;
    bool myLives;
  };
  // The team is read from a short-lived fixture, so the table does not depend on the number the
  // wrapper happens to use; locTeam + 1 is then certain to be another team.
  const int locTeam = UpdateFixture().myWrapper.GetTeam();
  // The losing rows differ from a living one in a single point: no air cover, not active, another
  // team or another location. The backup that lives has no air cover asked for, which shows that
  // it does not need it.
  const Case locCases[] = {
    {SY_CAI_ANTI_AIR, locTeam, true, true, 7, true},      {SY_CAI_ANTI_AIR, locTeam, true, false, 7, false},
    {SY_CAI_ANTI_AIR, locTeam, false, true, 7, false},    {SY_CAI_ANTI_AIR, locTeam + 1, true, true, 7, false},
    {SY_CAI_ANTI_AIR, locTeam, true, true, 8, false},     {SY_CAI_AIR_ESCORT, locTeam, true, true, 7, true},
    {SY_CAI_AIR_ESCORT, locTeam, true, false, 7, false},  {SY_CAI_BACKUP, locTeam, true, false, 7, true},
    {SY_CAI_BACKUP, locTeam, false, false, 7, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myType << " team " << c.myTeam << " active " << c.myActive << " air "
                                    << c.myAirCover << " location " << c.myLocation);
    UpdateFixture f;
    SY_CAI_Blackboard locShared;
    // The subject has to be on the shared board before the message can be posted to it.
    locShared.AddSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
    f.myData.mySharedBlackboard = &locShared;
    SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
    SY_CAI_InterAiMissionMessage& m = p.myInterAiMissionMessage;
    m.myAINumber = 9;
    m.myTeam = c.myTeam;
    m.myActiveFlag = c.myActive;
    m.myNeedAirCover = c.myAirCover;
    m.myTargetType = SY_CAI_VICTORYLOCATION;
    m.myTargetKey = c.myLocation;
    ASSERT_TRUE(locShared.AddPost(p));
    f.myPlatoon.AddUnit(f.Unit(1, 600, 700));
    f.myPlatoon.SetMission(UpdateFixture::Mission(c.myType, SY_CAI_VICTORYLOCATION, 21));
    f.myPlatoon.Update();
    EXPECT_EQ(f.myPlatoon.myCurrentMissionID, c.myLives ? 21 : -1);
    // The shared board is local to this pass and is destroyed before the fixture, so the data's
    // pointer to it is cleared first.
    f.myData.mySharedBlackboard = nullptr;
  }
}
