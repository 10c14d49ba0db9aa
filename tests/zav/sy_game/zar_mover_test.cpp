// The mover component and its handlers on the harness: orders, fixed
// steps, arrival and stops, reversing, target keys, predictions, refusals
// and damaged mover records. The unit mover here slides straight at its
// waypoint at the desired speed, so that what is checked is the order and
// step logic around it.
#include "zar_mover.h"

#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "km_angleutils.h"
#include "navmesh_maps.h"
#include "syco_unittype.h"
#include "zar_abstractunitmover.h"
#include "zar_aircells.h"
#include "zar_carmover.h"
#include "zar_coptermover.h"
#include "zar_infantrymover.h"
#include "zar_steeringmover.h"
#include "zar_vehiclemover.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "zar_movementhandler.h"
#include "zar_multipleshooter.h"
#include "zar_pathhandler.h"
#include "zar_serverharness.h"
#include "zar_unitmovertarget.h"
#include "zar_unitrelation.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavai_path.h"
#include "zavg_pathmanager.h"
#include "zavo_hull.h"
#include "zavo_state.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <cstring>
#include <random>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Stands in for the real vehicle mover. It replaces the position and heading steps and leaves
  // arrival, braking and path following to the base class, so a failure here points at the order
  // logic and not at driving physics.
  class SlideMover : public ZAR_AbstractUnitMover
  {
  public:
    SlideMover(const KC_Vector3f& aStart, float aMaxSpeed, ZAR_PathHandler* aPaths)
      : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPaths)
    {
    }
    // Logs the step length before handing on to the base class, so the entry is made even when
    // that step ends the order. The predictions own movers of this class too, so a step of theirs
    // would land in the same list.
    bool Update(float aFrameTime, ZAR_MovementHandler* aHandler) override
    {
      ourSteps.push_back(aFrameTime);
      return ZAR_AbstractUnitMover::Update(aFrameTime, aHandler);
    }
    // Moves straight towards the current waypoint with no acceleration and no turn rate. Speed,
    // velocity and heading are set to match the motion because the handler and the host unit read
    // them afterwards.
    void UpdatePositionState(float aFrameTime) override
    {
      const float locX = myCurrentWaypoint.x - myPosition.x;
      // The waypoint is a ground point with two coordinates, so its y is the world's z. The height
      // of the unit is left alone here.
      const float locZ = myCurrentWaypoint.y - myPosition.z;
      const float locLength = std::sqrt(locX * locX + locZ * locZ);
      // Standing exactly on the waypoint gives a length of zero. Leaving now avoids the divisions
      // below and keeps the speed, velocity and heading of the step before.
      if (locLength <= 0.0f)
        return;
      // The step is capped at the distance left, so the waypoint is never overshot. At 10 units/s
      // a step of 0.016 s covers 0.16, but with 0.05 to go the mover advances just 0.05.
      const float locStep = std::min(locLength, myDesiredSpeed * aFrameTime);
      // Speed is signed, negative in reverse, while the velocity below still points along the true
      // motion towards the waypoint.
      myCurrentSpeed = myMoveBackwardsFlag ? -myDesiredSpeed : myDesiredSpeed;
      myVelocity = KC_Vector3f(locX / locLength * myDesiredSpeed, 0.0f, locZ / locLength * myDesiredSpeed);
      myPosition.x += locX / locLength * locStep;
      myPosition.z += locZ / locLength * locStep;
      // In reverse both components are negated, so the hull faces away from the waypoint it moves
      // to. Heading 0 is +z and pi/2 is +x, which is why x comes first.
      myHeading = KM_AngleUtils::VectorToAngle(myMoveBackwardsFlag ? -locX : locX, myMoveBackwardsFlag ? -locZ : locZ);
    }
    void UpdateHeadingState(float aFrameTime) override
    {
      (void)aFrameTime;
      // The static heading is taken over in one call, with no turn rate, so a turn on the spot is
      // over within a single step. The handler may be null for a mover that is stepped by hand.
      if (myMovementHandler)
        myHeading = myMovementHandler->IsTurnToTargetSet() ? myMovementHandler->GetStaticHeading() : myHeading;
    }
    // One list for all instances, so it carries over from test to test unless it is cleared. SetUp
    // does that, and the step test clears it again before each frame it measures.
    static std::vector<float> ourSteps;
  };
  std::vector<float> SlideMover::ourSteps;

  ZAR_AbstractUnitMover* MakeSlide(uint32_t, ZAR_Unit*, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                   const KC_Vector3f& aStart, ZAR_UnitContainer*)
  {
    // Just the maximum speed is read from the record, so a record without turning or acceleration
    // rates is good enough for this mover. The key, the unit and the container are ignored. The
    // caller takes over the new object.
    return new SlideMover(aStart, ZAR_AbstractUnitMover::RecordMaxSpeed(aRecord), aPaths);
  }

  // Gives each test a fresh harness and a clock at 10, with the sliding mover registered in place
  // of the real maker for the kind VehicleMover. Records of other kinds, such as the rifleman's or
  // the heavy tank's, still get their real movers.
  class ZarMoverTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Registering returns the maker that was there before, and the registry outlives the
      // fixture. Calling SetUp twice without TearDown between would store MakeSlide itself in
      // myCars, and the real car maker would be lost to later tests.
      myCars = ZAR_MovementHandler::RegisterUnitMoverKind("VehicleMover", &MakeSlide);
      // Time stands still unless a test adds to this global, so every frame length is chosen by
      // the test.
      KI_Time::ourCurrentTime = 10.0f;
      SlideMover::ourSteps.clear();
      myHarness.reset(new ZAR_ServerHarness(2));
      ASSERT_TRUE(myHarness->IsReady());
      // A block of path type 1 over x 980..1020, z 280..320.
      const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)},
                                                          {navtest::MakeBox(1000.0f, 300.0f, 20.0f, 20.0f, 0.0f)},
                                                          {navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)}};
      // The index into the boxes is the path type. Soldiers use 0, tanks 1 and amphibious tanks 2,
      // so the block at (1000, 300) is in the way of tanks alone, and the other two lists hold one
      // box far off at 1400.
      ASSERT_TRUE(myHarness->BuildNavigation(locBoxes));
    }
    void TearDown() override
    {
      // The movers go first, while the units they are attached to still exist. One test also
      // resets the harness right after calling TearDown, and it relies on this order.
      myMovers.clear();
      ZAR_MovementHandler::RegisterUnitMoverKind("VehicleMover", myCars);
    }

    // A tank at the point with a sliding mover of its own (key 500 + id);
    // a soldier with the infantry mover.
    ZAR_Mover* Tank(float anX, float aZ, const char* aType = "tank")
    {
      ZAR_Unit* locUnit = myHarness->myUnits->CreateUnit(myHarness->Creation(aType, 0, anX, aZ));
      if (!locUnit)
        return nullptr;
      // A key of its own per unit keeps the derived keys apart. For unit 7 the component has key
      // 507, its handlers 1521 to 1523 and its targets 1014 and 1015.
      ZAR_Mover* locMover = ZAR_Mover::Create(locUnit, 500u + locUnit->GetId(), MoverRecord(aType),
                                              myHarness->myUnits.get());
      // The fixture owns the mover and the returned pointer is a loan that ends at TearDown. A
      // failed creation is returned as null and not stored.
      if (locMover)
        myMovers.emplace_back(locMover);
      return locMover;
    }

    // The mover record is taken to be the first member of the type's parasite list. An unknown
    // type or one without a list gives null, which the creation then has to refuse.
    const Zek* MoverRecord(const char* aType) const
    {
      const SYCO_UnitType* locType = myHarness->Type(aType);
      const Zek* locList = locType ? locType->GetParasites() : nullptr;
      return locList ? locList->GetMember(0u) : nullptr;
    }

    // Ticks of aStep until the mover stops or aLimit seconds pass.
    void RunUntilStopped(ZAR_Mover* aMover, float aStep, float aLimit)
    {
      // This update comes at an unchanged time and gives the mover a starting point for its clock.
      // Each later call then covers one aStep.
      aMover->ParasiteUpdate();
      // Running into the limit is not reported here, so callers check IsMoving afterwards. A limit
      // of 30 s in ticks of 0.1 s allows about 300 updates.
      for (float t = 0.0f; t < aLimit && aMover->IsMoving(); t += aStep)
      {
        KI_Time::ourCurrentTime += aStep;
        aMover->ParasiteUpdate();
      }
    }

    // Picks the three movement notices out of everything the player in this slot was sent, in the
    // order of arrival. The record keeps growing, so tests that compare exact lists clear myEvents
    // first.
    std::vector<std::string> MoveEvents(int aSlot) const
    {
      std::vector<std::string> locEvents;
      for (const std::string& e : myHarness->At(aSlot).myEvents)
        if (e == "MoverIsMoving" || e == "MoverHalted" || e == "UnitStopped")
          locEvents.push_back(e);
      return locEvents;
    }

    std::unique_ptr<ZAR_ServerHarness> myHarness;
    // Declared after the harness, so even without TearDown the movers would be destroyed before
    // the units they belong to.
    std::vector<std::unique_ptr<ZAR_Mover>> myMovers;
    // The maker that was registered before SetUp, kept so that TearDown can put it back.
    ZAR_MovementHandler::UnitMoverMaker myCars = nullptr;
  };
}

TEST_F(ZarMoverTest, AnOrderHundredAwayIsDrivenToWithinTwoAndAnnounced)
{
  ZAR_Mover* m = Tank(100.0f, 100.0f);
  ASSERT_NE(m, nullptr);
  ZAR_Unit* locUnit = m->GetHost();
  // The second argument is the final heading, and 100 lies above the limit of 95, so none is asked
  // for. The fourth is the speed, where 0 means as fast as the mover can.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 100.0f), 100.0f, 0.0f, 0.0f, false, -1));
  EXPECT_TRUE(m->IsMoving());
  // Speed 0: the mover's maximum, the record's 10.
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetDesiredSpeed(), 10.0f);
  EXPECT_FLOAT_EQ(m->GetOriginalSpeed(), 10.0f);
  // A hundred units at 10 units/s take about 10 s, so a limit of 30 leaves ample room and still
  // ends a run that never arrives.
  RunUntilStopped(m, 0.1f, 30.0f);
  EXPECT_FALSE(m->IsMoving());
  const KC_Vector3f p = locUnit->GetPosition();
  EXPECT_LT(std::hypot(p.x - 200.0f, p.z - 100.0f), 2.0f);
  // The unit carries the mover's frame: facing +x, as it drove.
  EXPECT_NEAR(locUnit->GetBodyHeading(), 1.5707963f, 1e-4f);
  // The sliding mover does not brake before its goal, so no MoverHalted stands between the two
  // notices. The real infantry mover does send one, as the soldier test shows.
  const std::vector<std::string> locExpected = {"MoverIsMoving", "UnitStopped"};
  EXPECT_EQ(MoveEvents(0), locExpected);
  // Every entered player hears it; the other side's player sees no goal.
  EXPECT_EQ(MoveEvents(1), locExpected);
  // Arrival drops both the target and the path, so the next order starts from a clean slate.
  EXPECT_EQ(m->GetTarget(), nullptr);
  EXPECT_FALSE(m->GetPathHandler()->HasPath());
}

TEST_F(ZarMoverTest, AFrameIsSteppedInFixedStepsWithTheRemainderLast)
{
  ZAR_Mover* m = Tank(100.0f, 100.0f);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 100.0f), 100.0f, 0.0f, 0.0f, false, -1));
  m->ParasiteUpdate();  // sets the clock
  // A frame of 0.05 s is three steps of 0.016, which make 0.048, and a last one of 0.002. An exact
  // multiple such as 0.032 must not leave an extra step of zero length behind.
  const struct
  {
    float myFrame;
    std::vector<float> mySteps;
  } locCases[] = {
    {0.05f, {0.016f, 0.016f, 0.016f, 0.002f}},
    {0.016f, {0.016f}},
    {0.032f, {0.016f, 0.016f}},
    {0.01f, {0.01f}},
  };
  for (const auto& c : locCases)
  {
    // The main mover's steps only: the predictions are not stepped here.
    SlideMover::ourSteps.clear();
    KI_Time::ourCurrentTime += c.myFrame;
    m->ParasiteUpdate();
    ASSERT_EQ(SlideMover::ourSteps.size(), c.mySteps.size()) << c.myFrame;
    // Near 10 a float clock has a spacing of about 1e-6, so the measured frame is not exactly the
    // one added. The lengths are therefore compared with that tolerance.
    for (size_t i = 0; i < c.mySteps.size(); ++i)
      EXPECT_NEAR(SlideMover::ourSteps[i], c.mySteps[i], 1e-6f) << c.myFrame << " step " << i;
  }
  // 0.05 s at 10 units/s: 0.5 further.
  SlideMover::ourSteps.clear();
  const float locBefore = m->GetHost()->GetPosition().x;
  KI_Time::ourCurrentTime += 0.05f;
  m->ParasiteUpdate();
  EXPECT_NEAR(m->GetHost()->GetPosition().x - locBefore, 0.5f, 1e-3f);
}

TEST_F(ZarMoverTest, AClearGoalFortyBehindIsDrivenInReverseSixtyIsNot)
{
  // The limit of 0.7 pi is 126 degrees. A goal 20 behind and 27 to the side lies about 126.5
  // degrees off the heading and is reversed to, while 28 to the side gives about 125.5 and is
  // driven to forwards. Both are well under 50 away, so the angle alone decides.
  const struct
  {
    float myBehind;
    float mySide;
    bool myReverse;
  } locCases[] = {
    {40.0f, 0.0f, true},
    {60.0f, 0.0f, false},
    {49.9f, 0.0f, true},
    // More than 0.7 pi off the heading: at 20 behind, less than
    // 20 tan(0.3 pi) = 27.53 to the side.
    {20.0f, 27.0f, true},
    {20.0f, 28.0f, false},
  };
  float locX = 100.0f;
  for (const auto& c : locCases)
  {
    locX += 100.0f;
    ZAR_Mover* m = Tank(locX, 300.0f);
    ASSERT_NE(m, nullptr);
    // The goals are computed from locX, so a unit set down anywhere else would spoil distances
    // that are chosen close to the limits.
    ASSERT_FLOAT_EQ(m->GetHost()->GetPosition().x, locX);
    // Facing +z: the goal lies behind at -z.
    const KC_Vector3f locGoal(locX + c.mySide, 0.0f, 300.0f - c.myBehind);
    EXPECT_EQ(m->ShouldReverseTo(locGoal), c.myReverse) << c.myBehind << " " << c.mySide;
    ASSERT_TRUE(m->MoveToPosition(locGoal, 100.0f, 0.0f, 0.0f, false, -1));
    // The decision made for the goal has to reach both the order kept by the component and the
    // unit mover that carries it out.
    EXPECT_EQ(m->GetOrderBackwards(), c.myReverse);
    EXPECT_EQ(m->GetUnitMover()->IsMovingBackwards(), c.myReverse);
    // Halts without braking, so this tank is at rest before the next one is made 100 further
    // along.
    m->Stop(true);
  }
  // Behind the block the straight line is not clear: forward.
  ZAR_Mover* m = Tank(1000.0f, 340.0f);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->ShouldReverseTo(KC_Vector3f(1000.0f, 0.0f, 260.0f)));
}

TEST_F(ZarMoverTest, AGoalWithinSqrtHalfCountsAsReached)
{
  // The comparison turns on the squared distance: 0.7 gives 0.49 and counts as reached, 0.71 gives
  // 0.5041 and has to be driven, with 0.5 between them.
  const struct
  {
    float myDistance;
    bool myMoving;
  } locCases[] = {{0.6f, false}, {0.8f, true}, {0.7f, false}, {0.71f, true}};
  float locX = 100.0f;
  for (const auto& c : locCases)
  {
    locX += 100.0f;
    ZAR_Mover* m = Tank(locX, 400.0f);
    ASSERT_NE(m, nullptr);
    ASSERT_FLOAT_EQ(m->GetHost()->GetPosition().x, locX);
    // Creating units and earlier cases leave notices in the same record, and the exact lists below
    // must hold those of this order alone.
    myHarness->At(0).myEvents.clear();
    // An order whose goal is already reached still counts as accepted and returns true. The final
    // heading of 1.0 is below 95 and so is a real one.
    EXPECT_TRUE(m->MoveToPosition(KC_Vector3f(locX + c.myDistance, 0.0f, 400.0f), 1.0f, 0.0f, 0.0f, false, -1));
    EXPECT_EQ(m->IsMoving(), c.myMoving) << c.myDistance;
    if (!c.myMoving)
    {
      // The stop is announced although the unit never set off, so a player waiting for the end of
      // the order is still told.
      EXPECT_EQ(MoveEvents(0), std::vector<std::string>{"UnitStopped"}) << c.myDistance;
      // It turns to the final heading instead.
      EXPECT_TRUE(m->GetHandler()->IsTurnToTargetSet());
      EXPECT_FLOAT_EQ(m->GetHandler()->GetStaticHeading(), 1.0f);
      // Two updates are needed because the first one of a new mover just sets its clock. The
      // second runs the steps in which the static heading is taken over and the turn is ended.
      KI_Time::ourCurrentTime += 0.1f;
      m->ParasiteUpdate();
      KI_Time::ourCurrentTime += 0.1f;
      m->ParasiteUpdate();
      EXPECT_FLOAT_EQ(m->GetHost()->GetBodyHeading(), 1.0f);
      EXPECT_FALSE(m->GetHandler()->IsTurnToTargetSet());
    }
    else
      EXPECT_EQ(MoveEvents(0).front(), "MoverIsMoving");
  }
  // 95 or more is no final heading; 94.9 is one.
  ZAR_Mover* m = Tank(700.0f, 400.0f);
  // The goals below lie 0.3 away and count as reached at once, so the heading is the one thing the
  // two orders can differ in.
  ASSERT_FLOAT_EQ(m->GetHost()->GetPosition().x, 700.0f);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(700.3f, 0.0f, 400.0f), 95.0f, 0.0f, 0.0f, false, -1));
  EXPECT_FALSE(m->GetHandler()->IsTurnToTargetSet());
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(700.3f, 0.0f, 400.0f), 94.9f, 0.0f, 0.0f, false, -1));
  EXPECT_TRUE(m->GetHandler()->IsTurnToTargetSet());
}

TEST_F(ZarMoverTest, TargetKeysAlternateBetweenTwiceAndTwicePlusOne)
{
  ZAR_Mover* m = Tank(600.0f, 600.0f);
  ASSERT_NE(m, nullptr);
  // Two target keys belong to each component, 2k and 2k + 1. Switching between them means a new
  // target never carries the key of the one it replaces.
  const uint32_t locTwice = 2u * m->GetKey();
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(700.0f, 0.0f, 600.0f), 100.0f, 0.0f, 0.0f, false, -1));
  EXPECT_EQ(m->GetTarget()->GetTargetKey(), locTwice);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(700.0f, 0.0f, 650.0f), 100.0f, 0.0f, 0.0f, false, -1));
  EXPECT_EQ(m->GetTarget()->GetTargetKey(), locTwice + 1u);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(700.0f, 0.0f, 700.0f), 100.0f, 0.0f, 0.0f, false, -1));
  EXPECT_EQ(m->GetTarget()->GetTargetKey(), locTwice);
  // The handlers' keys come from the component's.
  EXPECT_EQ(m->GetHandler()->GetKey(), 3u * m->GetKey());
  EXPECT_EQ(m->GetPrediction(0)->GetKey(), 3u * m->GetKey() + 1u);
  EXPECT_EQ(m->GetPrediction(1)->GetKey(), 3u * m->GetKey() + 2u);
  // The predictions follow the order.
  EXPECT_TRUE(m->GetPrediction(0)->HasTarget());
  // The prediction refers to the very same target object and not to a copy. That is why a stop has
  // to clear the target from the predictions as well.
  EXPECT_EQ(m->GetPrediction(0)->GetTarget(), m->GetTarget());
  EXPECT_FLOAT_EQ(m->GetPrediction(1)->GetUnitMover()->GetDestination().z, 700.0f);
  // Halted without braking: no target, none held.
  m->Stop(true);
  EXPECT_EQ(m->GetTarget(), nullptr);
  EXPECT_FALSE(m->GetPrediction(0)->HasTarget());
  // The third order used 2k and this one, after a stop, uses 2k again. The choice thus depends on
  // the target being replaced and is no running count of orders, which would have given 2k + 1.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(700.0f, 0.0f, 600.0f), 100.0f, 0.0f, 0.0f, false, -1));
  EXPECT_EQ(m->GetTarget()->GetTargetKey(), locTwice);
}

TEST_F(ZarMoverTest, RefusedOrdersChangeNothingOrBrakeOntoTheStopPoint)
{
  ZAR_Mover* m = Tank(800.0f, 300.0f);
  ZAR_Mover* other = Tank(820.0f, 300.0f);
  ASSERT_TRUE(m && other);
  // A goal in the block: refused, and the unit brakes where it stands.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(900.0f, 0.0f, 300.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // The goal is the middle of the block on the tank's own mesh. Unlike the refusals further down,
  // this one ends the order that was under way.
  EXPECT_FALSE(m->MoveToPosition(KC_Vector3f(1000.0f, 0.0f, 300.0f), 100.0f, 0.0f, 0.0f, false, -1));
  ASSERT_NE(m->GetTarget(), nullptr);
  EXPECT_FALSE(m->GetTarget()->IsObjectTarget());
  // No update has run since the tank was made, so the stop point is still the starting x of 800.
  EXPECT_FLOAT_EQ(m->GetTarget()->GetPosition().x, 800.0f);
  // The stop target takes the even key, as the first target after none does, and not the odd one
  // that would follow a target still in place.
  EXPECT_EQ(m->GetTarget()->GetTargetKey(), 2u * m->GetKey());
  EXPECT_FALSE(m->GetPathHandler()->HasPath());
  // Held by a relation of kind 1: refused before anything.
  ASSERT_TRUE(myHarness->myUnits->GetRelations().CreateRelation(1, other->GetHost(), m->GetHost()));
  myHarness->At(0).myEvents.clear();
  EXPECT_FALSE(m->MoveToPosition(KC_Vector3f(850.0f, 0.0f, 350.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // This refusal comes before the running order is touched, so there is neither a halt nor a stop
  // to announce.
  EXPECT_TRUE(MoveEvents(0).empty());
  // Both ends of the relation are held, the unit named first as well as the one named second.
  EXPECT_FALSE(other->MoveToPosition(KC_Vector3f(850.0f, 0.0f, 350.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // The relation has to go before the next part, or the refusal there could not be put down to the
  // immovable flag and the last order would fail as well.
  myHarness->myUnits->GetRelations().RemoveRelations(1, nullptr, nullptr);
  // Immovable.
  m->GetHost()->SetImmovable(true);
  EXPECT_FALSE(m->MoveToPosition(KC_Vector3f(850.0f, 0.0f, 350.0f), 100.0f, 0.0f, 0.0f, false, -1));
  m->GetHost()->SetImmovable(false);
  EXPECT_TRUE(m->MoveToPosition(KC_Vector3f(850.0f, 0.0f, 350.0f), 100.0f, 0.0f, 0.0f, false, -1));
}

TEST_F(ZarMoverTest, SpeedsTeleportsAndSlowDowns)
{
  ZAR_Mover* m = Tank(100.0f, 700.0f);
  ASSERT_NE(m, nullptr);
  // Within the unit's maximum the order's speed stands; above, the maximum.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 700.0f), 100.0f, 0.0f, 4.0f, false, -1));
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetDesiredSpeed(), 4.0f);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 700.0f), 100.0f, 0.0f, 25.0f, false, -1));
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetDesiredSpeed(), 10.0f);
  m->GetHost()->AddMaxSpeedModification(0.5f);
  // After the modification an order of 6 counts as above the unit's maximum, although it is below
  // the mover's 10. The desired speed then becomes the mover's own 10, not a reduced figure.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 700.0f), 100.0f, 0.0f, 6.0f, false, -1));
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetDesiredSpeed(), 10.0f);
  // Sets the clock while the tank is still at its old place, so that the next 0.016 s are a single
  // step made from the new one.
  m->ParasiteUpdate();
  // Moved from outside: picked up on the next tick.
  ASSERT_TRUE(m->GetHost()->SetPosition(KC_Vector3f(150.0f, 0.0f, 720.0f)));
  KI_Time::ourCurrentTime += 0.016f;
  m->ParasiteUpdate();
  EXPECT_NEAR(m->GetUnitMover()->GetPosition().z, 720.0f, 0.2f);
  // One step at 10 units/s covers 0.16. The goal at (300, 700) lies almost straight along +x from
  // (150, 720), so z falls by just about 0.02, which the wider tolerance above allows for.
  EXPECT_NEAR(m->GetUnitMover()->GetPosition().x, 150.16f, 0.02f);
  // A brake holds 0.25 to 0.75 s, then the order's speed comes back with
  // MoverIsMoving.
  myHarness->At(0).myEvents.clear();
  m->GetHandler()->SlowDown(0.0f, 0.0f);
  EXPECT_EQ(MoveEvents(0), std::vector<std::string>{"MoverHalted"});
  EXPECT_FLOAT_EQ(m->GetCurrentSpeed(), 0.0f);
  // The hold is not a fixed time, so the test reads the end from the handler and checks the range
  // instead of a value.
  const float locHold = m->GetHandler()->GetStopCheckTime() - KI_Time::ourCurrentTime;
  EXPECT_GE(locHold, 0.25f);
  EXPECT_LT(locHold, 0.75f);
  const float locX = m->GetUnitMover()->GetPosition().x;
  // 0.2 s is shorter than the shortest hold of 0.25, so the tank must still be standing whatever
  // hold it was given.
  KI_Time::ourCurrentTime += 0.2f;
  m->ParasiteUpdate();
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetPosition().x, locX);
  EXPECT_TRUE(m->HasBeenStoppedFor(0.1f));
  // Together with the 0.2 before, this makes 0.8 s, which is past the longest hold of 0.75. The
  // release is then certain to have come.
  KI_Time::ourCurrentTime += 0.6f;
  m->ParasiteUpdate();
  EXPECT_EQ(MoveEvents(0), (std::vector<std::string>{"MoverHalted", "MoverIsMoving"}));
  EXPECT_FALSE(m->GetUnitMover()->IsBraking());
  KI_Time::ourCurrentTime += 0.1f;
  m->ParasiteUpdate();
  // Another 0.1 s at 10 units/s is worth a full unit, so half a unit is a wide margin that still
  // proves the speed came back.
  EXPECT_GT(m->GetUnitMover()->GetPosition().x, locX + 0.5f);
}

TEST_F(ZarMoverTest, AFollowedUnitIsReplannedAtMostEveryTwoSeconds)
{
  ZAR_Mover* m = Tank(100.0f, 900.0f);
  ZAR_Mover* leader = Tank(200.0f, 900.0f);
  ASSERT_TRUE(m && leader);
  ASSERT_TRUE(m->MoveToUnit(leader->GetHost(), 5.0f, 0.0f, false, -1));
  ASSERT_TRUE(m->GetTarget()->IsObjectTarget());
  // The leader has 200 to go at 5 units/s and covers about 25 in the 5 s below. It is still under
  // way at the end, and the follower, starting 100 behind at 10 units/s, has not caught up with
  // it.
  EXPECT_TRUE(leader->MoveToPosition(KC_Vector3f(400.0f, 0.0f, 900.0f), 100.0f, 0.0f, 5.0f, false, -1));
  std::vector<float> locReplans;
  // The handler notes the time of its last plan, so a change of this value is how the loop
  // recognises a re-plan.
  float locLast = m->GetHandler()->GetLastUpdatedTime();
  m->ParasiteUpdate();
  leader->ParasiteUpdate();
  for (int i = 0; i < 50; ++i)
  {
    KI_Time::ourCurrentTime += 0.1f;
    // The leader is moved first, so a plan made by the follower in this tick uses the leader's
    // newest position.
    leader->ParasiteUpdate();
    m->ParasiteUpdate();
    if (m->GetHandler()->GetLastUpdatedTime() != locLast)
    {
      locLast = m->GetHandler()->GetLastUpdatedTime();
      locReplans.push_back(locLast);
    }
  }
  // With fewer than two re-plans the loop below would compare nothing and pass without having
  // tested the interval.
  ASSERT_GE(locReplans.size(), 2u);
  for (size_t i = 1; i < locReplans.size(); ++i)
    EXPECT_GE(locReplans[i] - locReplans[i - 1], 2.0f - 1e-3f);
  // The follower heads for where the leader is now.
  EXPECT_GT(m->GetUnitMover()->GetDestination().x, 200.0f);
  // The leader gone: the follower halts onto its stop point, where it
  // arrives at the next step.
  ASSERT_TRUE(m->GetHandler()->HasTarget());
  ASSERT_TRUE(m->GetTarget() && m->GetTarget()->IsObjectTarget());
  const KC_Vector3f locStop = m->GetUnitMover()->GetPosition();
  myHarness->myUnits->RemoveUnit(leader->GetHost()->GetId(), false);
  myHarness->At(0).myEvents.clear();
  KI_Time::ourCurrentTime += 0.1f;
  m->ParasiteUpdate();
  EXPECT_FALSE(m->IsMoving());
  EXPECT_EQ(m->GetTarget(), nullptr);
  // The halt and the arrival at the stop point fall into the same update, and each is announced
  // with a notice of its own.
  EXPECT_EQ(MoveEvents(0), (std::vector<std::string>{"UnitStopped", "UnitStopped"}));
  // One step at 10 units/s is 0.16, so 0.2 allows a single step of movement and no more.
  EXPECT_LT(std::hypot(m->GetUnitMover()->GetPosition().x - locStop.x, m->GetUnitMover()->GetPosition().z - locStop.z),
            0.2f);
}

TEST_F(ZarMoverTest, ANewObstacleStopsTheUnitOrCutsItsPathShort)
{
  ZAR_Mover* m = Tank(100.0f, 500.0f);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(400.0f, 0.0f, 500.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // Give the path a corridor beyond the first waypoint: 200, 300, 400.
  ZAVAI_Path* locPath = myHarness->myGame->GetPathManager().GetPath(m->GetPathHandler()->GetPathId());
  ASSERT_NE(locPath, nullptr);
  while (locPath->GetNumWaypoints() > 0)
    locPath->RemoveLastWaypoint();
  // Waypoints are stored with the goal first and the next one to drive to last. The way 200, 300,
  // 400 is therefore added backwards.
  locPath->AddWaypoint(KC_Vector2f(400.0f, 500.0f));
  locPath->AddWaypoint(KC_Vector2f(300.0f, 500.0f));
  locPath->AddWaypoint(KC_Vector2f(200.0f, 500.0f));
  // The waypoint being driven to is held by the unit mover and not by the path. The whole way is
  // thus 100, 150, 200, 300, 400.
  m->GetUnitMover()->SetCurrentWaypoint(150.0f, 500.0f);
  // Builds a square of side 10 around the point, with its corners given in order round the
  // outline.
  auto Square = [](float x, float z) {
    ZAVO_Hull h;
    h.AddPoint(KC_Vector2f(x - 5.0f, z - 5.0f));
    h.AddPoint(KC_Vector2f(x + 5.0f, z - 5.0f));
    h.AddPoint(KC_Vector2f(x + 5.0f, z + 5.0f));
    h.AddPoint(KC_Vector2f(x - 5.0f, z + 5.0f));
    return h;
  };
  // Away from the way: nothing.
  EXPECT_FALSE(m->TruncatePathAtObstacle(Square(250.0f, 600.0f)));
  // Across the leg 300 to 400: the path ends at 300.
  EXPECT_TRUE(m->TruncatePathAtObstacle(Square(350.0f, 500.0f)));
  // The square reaches from 345 to 355 and so cuts the last leg. The waypoint 400 is dropped, and
  // 200 and 300 stay.
  EXPECT_EQ(locPath->GetNumWaypoints(), 2);
  EXPECT_FLOAT_EQ(m->GetUnitMover()->GetDestination().x, 300.0f);
  EXPECT_TRUE(m->IsMoving());
  // Between the unit and its waypoint: it stops.
  EXPECT_TRUE(m->TruncatePathAtObstacle(Square(125.0f, 500.0f)));
  // The order's target is replaced by a stop point, and the rest of the path is gone with it.
  EXPECT_FALSE(m->GetTarget()->IsObjectTarget());
  EXPECT_FALSE(m->GetPathHandler()->HasPath());
  // The same obstacle no longer matters: with the path dropped there is nothing left to cut.
  EXPECT_FALSE(m->TruncatePathAtObstacle(Square(125.0f, 500.0f)));
}

TEST_F(ZarMoverTest, DamagedOrUnknownMoverRecordsGiveAnErrorAndNoComponent)
{
  // The unit is made without the Tank helper, so that each creation below can be called directly
  // with a record of its own.
  ZAR_Unit* locUnit = myHarness->myUnits->CreateUnit(myHarness->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locUnit, nullptr);
  ZavDebugCapture locLog;
  // No unit mover of the kind is built (walker: WalkerMover; hover:
  // HoverMover).
  EXPECT_EQ(ZAR_Mover::Create(locUnit, 900u, MoverRecord("walker"), myHarness->myUnits.get()), nullptr);
  EXPECT_EQ(ZAR_Mover::Create(locUnit, 901u, MoverRecord("hover"), myHarness->myUnits.get()), nullptr);
  EXPECT_EQ(locLog.CountErrors("no unit mover"), 2);
  // No record, or one without a speed.
  EXPECT_EQ(ZAR_Mover::Create(locUnit, 902u, nullptr, myHarness->myUnits.get()), nullptr);
  EXPECT_EQ(ZAR_Mover::Create(locUnit, 903u, MoverRecord("driver"), myHarness->myUnits.get()), nullptr);
  // A missing record and a record without a speed end in the same check, so each of the two calls
  // adds one error of this wording.
  EXPECT_EQ(locLog.CountErrors("positive speed"), 2);
}

TEST_F(ZarMoverTest, ASoldierWalksAHundredTurningAtMostPiPerSecondAndStops)
{
  ZAR_Mover* m = Tank(300.0f, 1000.0f, "rifleman");
  ASSERT_NE(m, nullptr);
  // Makes sure the rifleman's record led to the real infantry mover. With the sliding mover the
  // turn and braking checks below would mean nothing.
  ASSERT_NE(dynamic_cast<ZAR_InfantryMover*>(m->GetUnitMover()), nullptr);
  EXPECT_EQ(m->GetPathType(), 0);
  // Facing +z; the goal lies 100 away along -x: a quarter turn first.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 1000.0f), 100.0f, 0.0f, 0.0f, false, -1));
  m->ParasiteUpdate();
  float locHeading = m->GetUnitMover()->GetHeading();
  // Starts above any walking speed, so a value below 100 at the end proves that the soldier was
  // seen braking at least once.
  float locLowestBraking = 100.0f;
  // 600 ticks of 0.05 s are 30 s. At 4 units/s the hundred takes 25, which leaves time for the
  // first turn and the braking.
  for (int i = 0; i < 600 && m->IsMoving(); ++i)
  {
    KI_Time::ourCurrentTime += 0.05f;
    m->ParasiteUpdate();
    const ZAR_InfantryMover* s = static_cast<const ZAR_InfantryMover*>(m->GetUnitMover());
    EXPECT_LE(s->GetTurnRate(), 3.14f + 1e-6f);
    const float locNow = s->GetHeading();
    // Takes the shortest way round the circle. Going from 3.1 to -3.1 is a difference of 6.2 as
    // numbers but a turn of just 0.083.
    float locTurn = std::fabs(std::remainder(locNow - locHeading, 6.2831853f));
    // At 3.14 rad/s a tick of 0.05 s allows a turn of 0.157, and the small extra covers rounding.
    EXPECT_LE(locTurn, 3.14f * 0.05f + 1e-4f) << i;
    locHeading = locNow;
    if (s->IsBrakingToStop())
      locLowestBraking = std::min(locLowestBraking, s->GetCurrentSpeed());
  }
  EXPECT_FALSE(m->IsMoving());
  const KC_Vector3f p = m->GetHost()->GetPosition();
  EXPECT_LT(std::hypot(p.x - 200.0f, p.z - 1000.0f), 2.0f);
  // A braking soldier keeps at least 0.1 units/s, so it goes on closing in on the goal instead of
  // coming to rest short of it.
  EXPECT_GE(locLowestBraking, 0.1f);
  EXPECT_LT(locLowestBraking, 100.0f);
  // Walking at the record's 4 units/s, the soldier braked once, then stopped.
  EXPECT_EQ(MoveEvents(0), (std::vector<std::string>{"MoverIsMoving", "MoverHalted", "UnitStopped"}));
}

TEST_F(ZarMoverTest, ASoldierStartingNearItsGoalStopsOnTheSecondStep)
{
  ZAR_Mover* m = Tank(300.0f, 1100.0f, "rifleman");
  ASSERT_NE(m, nullptr);
  // 1.5 lies between two limits: too far to count as reached when the order is given, yet already
  // within the 2 at which a moving unit stops.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(301.5f, 0.0f, 1100.0f), 100.0f, 0.0f, 0.0f, false, -1));
  // Sets the clock, so that each of the following ticks of 0.016 s is one step and the notices can
  // be tied to a single step.
  m->ParasiteUpdate();
  myHarness->At(0).myEvents.clear();
  KI_Time::ourCurrentTime += 0.016f;
  m->ParasiteUpdate();
  // The first step walks on and ends with the halt notice.
  EXPECT_TRUE(m->IsMoving());
  EXPECT_EQ(MoveEvents(0), std::vector<std::string>{"MoverHalted"});
  KI_Time::ourCurrentTime += 0.016f;
  m->ParasiteUpdate();
  EXPECT_FALSE(m->IsMoving());
  EXPECT_EQ(MoveEvents(0), (std::vector<std::string>{"MoverHalted", "UnitStopped"}));
}

namespace
{
  // Writes the state of handler, target, mover and path into one line of text, so that the state
  // before a save and after a load can be compared as strings. Anything missing from the line is
  // not checked by the save tests.
  std::string DescribeMover(ZAR_Mover& m)
  {
    char locText[1024];
    const ZAR_MovementHandler* h = m.GetHandler();
    const ZAR_AbstractUnitMover* u = m.GetUnitMover();
    const ZAR_UnitMoverTarget* t = m.GetTarget();
    // A mover without a target is still described, with zeros and a dash, so a target lost in
    // loading shows up as a difference and not as a crash.
    const KC_Vector3f tp = t ? t->GetPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
    // Floats are written with six significant digits, so differences in the last bits do not
    // count. snprintf cuts the text off at the buffer size instead of writing past it.
    snprintf(locText, sizeof(locText),
             "handler %d %d %d %.6g %.6g %.6g | target %s %u %.6g %.6g %.6g %.6g | mover %.6g %.6g %.6g %.6g %.6g "
             "%.6g %.6g %.6g %.6g %.6g %.6g %d %d %d | paths %d %d",
             (int)h->HasTarget(), (int)m.IsMoving(), (int)h->IsTurnToTargetSet(), (double)h->GetOriginalSpeed(),
             (double)h->GetStaticHeading(),
             // Times long past load as past times of their own kind: only
             // whether a re-plan is due is kept.
             KI_Time::ourCurrentTime >= h->GetLastUpdatedTime() + 2.0f ? 1.0 : 0.0, t ? t->GetTargetTypeName() : "-",
             t ? t->GetTargetKey() : 0u, (double)tp.x, (double)tp.y, (double)tp.z, t ? (double)t->GetHeading() : 0.0,
             (double)u->GetPosition().x, (double)u->GetPosition().y, (double)u->GetPosition().z,
             // Headings compare as angles: the unit keeps them signed.
             std::remainder((double)u->GetHeading(), 6.283185307179586),
             std::remainder((double)u->GetLookHeading(), 6.283185307179586), (double)u->GetDesiredSpeed(),
             (double)u->GetCurrentSpeed(), (double)u->GetDestination().x, (double)u->GetDestination().z,
             (double)u->GetCurrentWaypoint().x, (double)u->GetCurrentWaypoint().y, (int)u->IsBraking(),
             (int)u->IsMovingBackwards(), (int)u->IsForceTurning(), m.GetPathHandler()->GetPathType(),
             m.GetPathHandler()->GetOverridePathType());
    return locText;
  }

  // Does the work of the fixture's MoverRecord for tests that run without the fixture and build
  // their own harness.
  const Zek* FirstRecord(ZAR_ServerHarness& h, const char* aType)
  {
    const SYCO_UnitType* locType = h.Type(aType);
    const Zek* locList = locType ? locType->GetParasites() : nullptr;
    return locList ? locList->GetMember(0u) : nullptr;
  }

  // Each of the three path types gets the same single box far out at 1400, which leaves the ground
  // used by the save tests open to soldiers and tanks alike.
  bool BuildOpenNavigation(ZAR_ServerHarness& h)
  {
    const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)},
                                                        {navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)},
                                                        {navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)}};
    return h.BuildNavigation(locBoxes);
  }
}

TEST(ZarMoverSave, AWalkingSoldiersMoverHandlerAndTargetComeBack)
{
  KI_Time::ourCurrentTime = 20.0f;
  ZavTempDir locDir;
  const std::string locFile = locDir.File("movers.sav");
  std::string locBefore;
  uint16_t locId = 0;
  uint32_t locKey = 0;
  {
    // The first harness lives just inside this block. It has to be gone before the second is
    // built, or the loaded state could not be told from state that had simply stayed in memory.
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(BuildOpenNavigation(*h));
    ZAR_Unit* locUnit = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 300.0f, 1000.0f));
    ASSERT_NE(locUnit, nullptr);
    // The id and the key are carried out of the block, because the loaded unit is looked up by
    // this id and its mover has to be created again under the same key.
    locId = locUnit->GetId();
    locKey = 700u + locId;
    std::unique_ptr<ZAR_Mover> m(ZAR_Mover::Create(locUnit, locKey, FirstRecord(*h, "rifleman"), h->myUnits.get()));
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 1040.0f), 1.25f, 0.0f, 3.0f, false, -1));
    m->ParasiteUpdate();
    // In 2 s at 3 units/s the soldier gets at most 6 units along a way of about 108, so the save
    // catches it in the middle of the walk.
    for (int i = 0; i < 20; ++i)
    {
      KI_Time::ourCurrentTime += 0.1f;
      m->ParasiteUpdate();
    }
    // A soldier at rest would give a save without target or speed, and the comparison would prove
    // little.
    ASSERT_TRUE(m->IsMoving());
    ASSERT_GT(m->GetUnitMover()->GetCurrentSpeed(), 1.0f);
    // Taken right before the save with no update between, so it describes exactly the state that
    // is written.
    locBefore = DescribeMover(*m);
    KF_File locOut;
    ASSERT_TRUE(locOut.Open(locFile.c_str(), KF_File::OPEN_WRITE));
    // Units and mover must still be alive here, since their present state is what goes into the
    // save.
    ASSERT_TRUE(SYCO_PersistenceManager::Save(locFile.c_str(), locOut));
    ASSERT_TRUE(locOut.Close());
  }
  {
    KF_File locIn;
    ASSERT_TRUE(locIn.Open(locFile.c_str(), KF_File::OPEN_READ));
    // A load runs in a fixed order. It is opened here, then the units and after them their movers
    // are created and take up their saved state, and FinishLoad closes it.
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locFile.c_str(), locIn));
  }
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(BuildOpenNavigation(*h));
  ASSERT_TRUE(h->myUnits->LoadSaved());
  ZAR_Unit* locUnit = h->myUnits->GetUnit(locId);
  ASSERT_NE(locUnit, nullptr);
  // The mover gets the key it was saved under, while its record is looked up afresh from the type
  // in the new harness.
  std::unique_ptr<ZAR_Mover> m(ZAR_Mover::Create(locUnit, locKey, FirstRecord(*h, "rifleman"), h->myUnits.get()));
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // No update may run before this comparison. Even one step would move the soldier and change the
  // text.
  EXPECT_EQ(DescribeMover(*m), locBefore);
  EXPECT_EQ(m->GetTarget()->GetTargetKey(), 2u * locKey);
  // And the order goes on to its end.
  ZavDebugCapture locLog;
  EXPECT_TRUE(m->GetPathHandler()->HasPath());
  // About 102 units remain at 3 units/s, roughly 34 s, so 60 s are enough and a soldier that does
  // not arrive still ends the loop.
  for (int i = 0; i < 600 && m->IsMoving(); ++i)
  {
    KI_Time::ourCurrentTime += 0.1f;
    m->ParasiteUpdate();
  }
  EXPECT_FALSE(m->IsMoving());
  EXPECT_LT(std::hypot(locUnit->GetPosition().x - 200.0f, locUnit->GetPosition().z - 1040.0f), 2.0f);
  EXPECT_EQ(locLog.CountErrors(""), 0);
}

namespace
{
  // A map of the harness's size, flat at height 0, with a playfield over
  // all of it and the water level given.
  class WaterMap : public SYCO_Map
  {
  public:
    // Writes a raw file of 513 by 513 zero heights of 16 bits each and loads it like any other
    // map. If the file cannot be written, the load decides myLoadedFlag, which the test has to
    // check before it uses the map.
    WaterMap(const std::string& aFile, float aWaterLevel)
    {
      std::vector<uint16_t> locHeights(513 * 513, 0);
      FILE* locFile = fopen(aFile.c_str(), "wb");
      if (locFile)
      {
        fwrite(locHeights.data(), 2, locHeights.size(), locFile);
        fclose(locFile);
      }
      myLoadedFlag = LoadHeightMap(aFile.c_str());
      myPlayfield = Rect{0, 0, 512, 512};
      SetWaterLevel(aWaterLevel);
      // Makes this the map that game code finds through the shared pointer, so the object has to
      // stay alive while anything may ask it for ground or water.
      ourInstance = this;
    }
    // Leaves no map behind instead of a pointer to a destroyed one. A map that was installed
    // earlier is not put back.
    ~WaterMap() { ourInstance = nullptr; }
    // A constructor has no return value, so the outcome of the load is kept here.
    bool myLoadedFlag;
  };
}

TEST_F(ZarMoverTest, TanksAndAmphibiousTanksDriveAHundredAndStop)
{
  // With the water at 4 over ground at 0 the amphibious tank drives at 4 - 1.5 = 2.5, while the
  // heavy one stays on the bottom at 0. The level therefore tells the two apart.
  WaterMap locMap(myHarness->myDir.File("water.raw"), 4.0f);
  ASSERT_TRUE(locMap.myLoadedFlag);
  const struct
  {
    const char* myType;
    int myPathType;
    float myHeight;  // where it drives: the ground, or 1.5 under the water
  } locCases[] = {{"heavy", 1, 0.0f}, {"amphtank", 2, 2.5f}};
  float locZ = 500.0f;
  for (const auto& c : locCases)
  {
    locZ += 100.0f;
    ZAR_Mover* m = Tank(300.0f, locZ, c.myType);
    ASSERT_NE(m, nullptr) << c.myType;
    ASSERT_NE(dynamic_cast<ZAR_VehicleMover*>(m->GetUnitMover()), nullptr);
    EXPECT_EQ(m->GetPathType(), c.myPathType);
    // Drops what was recorded for the tank of the case before, so that the list at the end belongs
    // to one drive.
    myHarness->At(0).myEvents.clear();
    // Half right of the hull's heading.
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(370.71f, 0.0f, locZ + 70.71f), 100.0f, 0.0f, 0.0f, false, -1));
    // The goal is 70.71 away along x and along z, which makes 100 in a straight line.
    RunUntilStopped(m, 0.1f, 60.0f);
    EXPECT_FALSE(m->IsMoving()) << c.myType;
    const KC_Vector3f p = m->GetHost()->GetPosition();
    EXPECT_LT(std::hypot(p.x - 370.71f, p.z - locZ - 70.71f), 2.0f) << c.myType;
    EXPECT_FLOAT_EQ(p.y, c.myHeight) << c.myType;
    EXPECT_EQ(MoveEvents(0), (std::vector<std::string>{"MoverIsMoving", "UnitStopped"})) << c.myType;
  }
}

TEST_F(ZarMoverTest, ATankSlidesOnItsOldCourseWhileTheHullTurns)
{
  ZAR_Mover* m = Tank(300.0f, 800.0f, "heavy");
  ASSERT_NE(m, nullptr);
  ZAR_VehicleMover* v = dynamic_cast<ZAR_VehicleMover*>(m->GetUnitMover());
  ASSERT_NE(v, nullptr);
  // Straight ahead (+z) up to speed.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 1000.0f), 100.0f, 0.0f, 0.0f, false, -1));
  m->ParasiteUpdate();
  // Two seconds straight ahead bring the tank up to speed. Without it there would be no old course
  // to slide on.
  for (int i = 0; i < 20; ++i)
  {
    KI_Time::ourCurrentTime += 0.1f;
    m->ParasiteUpdate();
  }
  ASSERT_GT(v->GetCurrentSpeed(), 4.0f);
  // A quarter turn to the right: the course error is far above 0.5.
  const KC_Vector3f locAt = v->GetPosition();
  // The new goal is level with the tank on its right, 90 degrees off the heading. That is below
  // the 126 at which reversing starts, so the tank has to turn its hull.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(locAt.x + 60.0f, 0.0f, locAt.z), 100.0f, 0.0f, 0.0f, false, -1));
  // Read after the order and before the update, so the difference below comes from one step of
  // turning alone.
  const float locMoveHeading = v->GetMoveHeading();
  KI_Time::ourCurrentTime += 0.016f;
  m->ParasiteUpdate();
  // One step: the hull turned by the turning speed of 1 rad/s, the tank
  // rolled on along +z.
  EXPECT_NEAR(v->GetMoveHeading() - locMoveHeading, 0.016f, 1e-5f);
  // The velocity does not follow the hull yet. As long as the hull is this far off the new course,
  // the old direction of travel is kept and x does not change.
  EXPECT_NEAR(v->GetVelocity().x, 0.0f, 1e-4f);
  EXPECT_GT(v->GetVelocity().z, 3.0f);
  EXPECT_NEAR(v->GetPosition().x, locAt.x, 1e-4f);
}

TEST_F(ZarMoverTest, ATankReversesWithinItsSpeedAndKeepsRollingUntilItStops)
{
  ZAR_Mover* m = Tank(300.0f, 900.0f, "heavy");
  ASSERT_NE(m, nullptr);
  ZAR_VehicleMover* v = dynamic_cast<ZAR_VehicleMover*>(m->GetUnitMover());
  ASSERT_NE(v, nullptr);
  // 40 behind: driven in reverse.
  ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 860.0f), 100.0f, 0.0f, 5.0f, false, -1));
  ASSERT_TRUE(v->IsMovingBackwards());
  m->ParasiteUpdate();
  int locSteps = 0;
  // 400 ticks of 0.05 s make 20 s, while 40 units at 5 units/s take about 8.
  for (int i = 0; i < 400 && m->IsMoving(); ++i)
  {
    KI_Time::ourCurrentTime += 0.05f;
    m->ParasiteUpdate();
    // In the tick in which it stops the tank may have speed 0, so that tick is kept out of the
    // limits checked below.
    if (!m->IsMoving())
      break;
    ++locSteps;
    // Reverse speed is negative: it may not pass the ordered 5 in size, nor drop under 0.05 while
    // the tank is still on its way.
    EXPECT_GE(v->GetCurrentSpeed(), -5.0f - 1e-5f) << i;
    EXPECT_LE(v->GetCurrentSpeed(), -0.05f + 1e-6f) << i;
  }
  // Shows that the limits in the loop were checked over a real drive and not skipped by an early
  // stop.
  EXPECT_GT(locSteps, 10);
  EXPECT_FALSE(m->IsMoving());
  const KC_Vector3f p = m->GetHost()->GetPosition();
  EXPECT_LT(std::hypot(p.x - 300.0f, p.z - 860.0f), 2.0f);
  // It kept facing away from the goal: still +z.
  EXPECT_NEAR(std::remainder(m->GetHost()->GetBodyHeading(), 6.2831853f), 0.0f, 0.01f);
}

TEST_F(ZarMoverTest, TankRecordsWithoutPositiveRatesGiveNoComponent)
{
  // The type file holds a complete set of good values. Each case then overrides one of them, so a
  // refusal can be traced to that one value.
  const std::string locTypes = myHarness->myDir.File("tankmover.velmtype");
  FILE* locFile = fopen(locTypes.c_str(), "w");
  ASSERT_NE(locFile, nullptr);
  fputs("CLASS TankMover\n{\n\tNUMBER mySpeed 8\n\tNUMBER myTurningSpeedAcceleration 2\n\tNUMBER myMaxTurningSpeed 1\n"
        "\tNUMBER mySpeedAcceleration 4\n\tNUMBER mySpeedDeceleration 6\n}\n",
        locFile);
  fclose(locFile);
  ZAR_Unit* locUnit = myHarness->myUnits->CreateUnit(myHarness->Creation("heavy", 0, 100.0f, 1200.0f));
  ASSERT_NE(locUnit, nullptr);
  const char* const locCases[] = {"myMaxTurningSpeed 0", "mySpeedDeceleration -1", "myTurningSpeedAcceleration 0",
                                  "mySpeedAcceleration 0", "mySpeed 0", ""};
  int locIndex = 0;
  for (const char* c : locCases)
  {
    // A name per case gives each record its own document.
    const std::string locName = "tank" + std::to_string(locIndex);
    const std::string locZek =
      SycoMakeZek(myHarness->myDir.Path(), locName, "INCLUDE " + locTypes + "\nTankMover w\n{\n\t" + c + "\n}\n");
    ASSERT_FALSE(locZek.empty()) << c;
    // The record belongs to this document, so the document has to outlive the mover made from it.
    // It is declared first and is therefore destroyed after the mover.
    std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
    ASSERT_NE(locDocument, nullptr);
    const Zek* locRecord = locDocument->GetMember("w", 0);
    ASSERT_NE(locRecord, nullptr);
    ZavDebugCapture locLog;
    std::unique_ptr<ZAR_Mover> m(ZAR_Mover::Create(locUnit, 950u + (uint32_t)locIndex, locRecord,
                                                   myHarness->myUnits.get()));
    // The unchanged record is the control. If it failed too, the refusals would say nothing about
    // the values that were overridden.
    if (*c)
    {
      EXPECT_EQ(m, nullptr) << c;
      EXPECT_GE(locLog.CountErrors("refused"), 1) << c;
    }
    else
      EXPECT_NE(m, nullptr) << "the whole record";
    ++locIndex;
  }
}

namespace
{
  // A car mover record with the rates the harness's records lack.
  const Zek* CarRecord(ZAR_ServerHarness& h, std::vector<std::unique_ptr<Zek>>& someDocuments)
  {
    const std::string locTypes = h.myDir.File("carmover.velmtype");
    FILE* locFile = fopen(locTypes.c_str(), "w");
    if (!locFile)
      return nullptr;
    fputs("CLASS VehicleMover\n{\n\tNUMBER mySpeed 10\n\tNUMBER myTurningSpeedAcceleration 4\n"
          "\tNUMBER myMaxTurningSpeed 1.5\n\tNUMBER mySpeedAcceleration 5\n\tNUMBER mySpeedDeceleration 8\n}\n",
          locFile);
    fclose(locFile);
    const std::string locZek = SycoMakeZek(h.myDir.Path(), "car", "INCLUDE " + locTypes + "\nVehicleMover w\n{\n}\n");
    if (locZek.empty())
      return nullptr;
    // The returned record lies inside the parsed document, so the caller's list has to keep that
    // document for as long as the record is used. A failed parse is stored as null and reported as
    // null.
    someDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
    return someDocuments.back() ? someDocuments.back()->GetMember("w", 0) : nullptr;
  }
}

TEST_F(ZarMoverTest, CarsDriveAHundredBackUpForAGoalBehindAndTurnOnceWhenOffTheMesh)
{
  // Puts the real car maker back for this test. TearDown registers it once more, which changes
  // nothing.
  ZAR_MovementHandler::RegisterUnitMoverKind("VehicleMover", myCars);
  std::vector<std::unique_ptr<Zek>> locDocuments;
  const Zek* locRecord = CarRecord(*myHarness, locDocuments);
  ASSERT_NE(locRecord, nullptr);
  auto Car = [&](float x, float z) -> ZAR_Mover* {
    ZAR_Unit* locUnit = myHarness->myUnits->CreateUnit(myHarness->Creation("tank", 0, x, z));
    if (!locUnit)
      return nullptr;
    // The unit is an ordinary tank, but the mover comes from the record handed in. A failed
    // creation is stored as null and found by the caller's check.
    myMovers.emplace_back(ZAR_Mover::Create(locUnit, 500u + locUnit->GetId(), locRecord, myHarness->myUnits.get()));
    return myMovers.back().get();
  };
  {
    ZAR_Mover* m = Car(300.0f, 600.0f);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(dynamic_cast<ZAR_CarMover*>(m->GetUnitMover()), nullptr);
    myHarness->At(0).myEvents.clear();
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(370.71f, 0.0f, 670.71f), 100.0f, 0.0f, 0.0f, false, -1));
    RunUntilStopped(m, 0.1f, 60.0f);
    EXPECT_FALSE(m->IsMoving());
    const KC_Vector3f p = m->GetHost()->GetPosition();
    EXPECT_LT(std::hypot(p.x - 370.71f, p.z - 670.71f), 2.0f);
    EXPECT_EQ(MoveEvents(0), (std::vector<std::string>{"MoverIsMoving", "UnitStopped"}));
  }
  {
    // 80 behind: too far to reverse all the way, so it backs up first.
    ZAR_Mover* m = Car(600.0f, 700.0f);
    ASSERT_NE(m, nullptr);
    ZAR_CarMover* c = dynamic_cast<ZAR_CarMover*>(m->GetUnitMover());
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(600.0f, 0.0f, 620.0f), 100.0f, 0.0f, 0.0f, false, -1));
    // 80 is beyond the 50 up to which a whole order is driven in reverse. The order therefore
    // counts as forwards, and backing up is the car mover's own decision for the start.
    EXPECT_FALSE(m->GetOrderBackwards());
    EXPECT_TRUE(c->IsStartingBackwards());
    m->ParasiteUpdate();
    KI_Time::ourCurrentTime += 0.1f;
    m->ParasiteUpdate();
    // The car faces +z and the goal lies towards -z, so backing up shows as a negative speed
    // together with a falling z.
    EXPECT_LT(c->GetCurrentSpeed(), 0.0f);
    EXPECT_LT(m->GetHost()->GetPosition().z, 700.0f);
    RunUntilStopped(m, 0.1f, 120.0f);
    EXPECT_FALSE(m->IsMoving());
    const KC_Vector3f p = m->GetHost()->GetPosition();
    EXPECT_LT(std::hypot(p.x - 600.0f, p.z - 620.0f), 2.0f);
  }
  {
    // A hull cut under the driving car: it finds itself off the mesh.
    ZAR_Mover* m = Car(1200.0f, 600.0f);
    ASSERT_NE(m, nullptr);
    ZAR_CarMover* c = dynamic_cast<ZAR_CarMover*>(m->GetUnitMover());
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(1200.0f, 0.0f, 700.0f), 100.0f, 0.0f, 0.0f, false, -1));
    m->ParasiteUpdate();
    KI_Time::ourCurrentTime += 0.016f;
    m->ParasiteUpdate();
    const KC_Vector3f locAt = m->GetHost()->GetPosition();
    ZAVO_Hull locHull;
    locHull.AddPoint(KC_Vector2f(locAt.x - 5.0f, locAt.z - 5.0f));
    locHull.AddPoint(KC_Vector2f(locAt.x + 5.0f, locAt.z - 5.0f));
    locHull.AddPoint(KC_Vector2f(locAt.x + 5.0f, locAt.z + 5.0f));
    locHull.AddPoint(KC_Vector2f(locAt.x - 5.0f, locAt.z + 5.0f));
    // Cuts a square of side 10 around the car out of the mesh for path type 1, the one it drives
    // on. The check that follows makes sure the car really is off the mesh.
    ASSERT_TRUE(myHarness->myGame->GetNavMeshes().CutHull(locHull, 1));
    ASSERT_FALSE(m->IsPassable(m->GetHost()->GetPosition()));
    EXPECT_FALSE(c->WasForced());
    KI_Time::ourCurrentTime += 0.016f;
    m->ParasiteUpdate();
    // Being off the mesh is noticed in the very next step, and the flag remembers that the forced
    // turn was already used.
    EXPECT_TRUE(c->WasForced());
    int locForced = 0;
    for (int i = 0; i < 100; ++i)
    {
      // Read before the update so that just a change from not turning to turning is counted. A
      // turn already under way when the loop begins is not a new one.
      const bool locWasTurning = c->IsForceTurning();
      KI_Time::ourCurrentTime += 0.05f;
      m->ParasiteUpdate();
      if (!locWasTurning && c->IsForceTurning())
        ++locForced;
    }
    // Once per waypoint: no second turn on the spot.
    EXPECT_EQ(locForced, 0);
    EXPECT_FALSE(c->IsForceTurning());
    // The car must leave the hole by driving on towards its goal. Standing still would also give a
    // count of zero turns.
    EXPECT_GT(m->GetHost()->GetPosition().z, locAt.z + 10.0f);
  }
}

TEST_F(ZarMoverTest, ASteeringVehicleBacksUpForAWaypointFarBehindAndDrivesAHundred)
{
  const std::string locTypes = myHarness->myDir.File("steeringmover.velmtype");
  FILE* locFile = fopen(locTypes.c_str(), "w");
  ASSERT_NE(locFile, nullptr);
  fputs("CLASS SteeringMover\n{\n\tNUMBER mySpeed 10\n\tNUMBER myTurningSpeedAcceleration 1\n"
        "\tNUMBER myMaxTurningSpeed 1\n\tNUMBER mySpeedAcceleration 4\n\tNUMBER mySpeedDeceleration 6\n"
        "\tNUMBER myDistanceToFrontWheelPair 2\n\tNUMBER myDistanceToBackWheelPair 1.5\n}\n",
        locFile);
  fclose(locFile);
  const std::string locZek =
    SycoMakeZek(myHarness->myDir.Path(), "steer", "INCLUDE " + locTypes + "\nSteeringMover w\n{\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  const Zek* locRecord = locDocument ? locDocument->GetMember("w", 0) : nullptr;
  ASSERT_NE(locRecord, nullptr);
  EXPECT_EQ(ZAR_MovementHandler::GetPathTypeForRecord(locRecord), 4);
  // A bare path handler without a unit. The movers in this test have no unit, handler or harness
  // navigation behind them and are stepped by hand.
  ZAR_PathHandler locPaths(0, nullptr, 1);
  // 1.9 rad off the move heading backs up first, 1.7 does not.
  for (const float locOff : {1.9f, 1.7f, -1.9f})
  {
    std::unique_ptr<ZAR_AbstractUnitMover> m(
      ZAR_SteeringMover::Make(0, nullptr, locRecord, &locPaths, KC_Vector3f(300.0f, 0.0f, 300.0f), nullptr));
    ASSERT_NE(m, nullptr);
    // The mover starts with heading 0 along +z, so sine and cosine put the goal 30 away at exactly
    // locOff from the heading.
    const KC_Vector3f locGoal(300.0f + 30.0f * std::sin(locOff), 0.0f, 300.0f + 30.0f * std::cos(locOff));
    m->NewMoveOrder(locGoal, locGoal, 10.0f, false);
    // 1.8 merely separates the cases: the test fixes the limit to somewhere between 1.7 and 1.9,
    // on either side of the heading.
    EXPECT_EQ(static_cast<ZAR_SteeringMover*>(m.get())->IsStartingBackwards(), std::fabs(locOff) > 1.8f) << locOff;
  }
  // A hundred ahead and a little to the side: straight first while slow and
  // far, never slower than a tenth of the desired speed, stopped within 2.
  std::unique_ptr<ZAR_AbstractUnitMover> m(
    ZAR_SteeringMover::Make(0, nullptr, locRecord, &locPaths, KC_Vector3f(300.0f, 0.0f, 500.0f), nullptr));
  ASSERT_NE(m, nullptr);
  ZAR_SteeringMover* s = static_cast<ZAR_SteeringMover*>(m.get());
  // 30 to the side and 95 ahead make about 99.6, at an angle of about 0.3 rad.
  const KC_Vector3f locGoal(330.0f, 0.0f, 595.0f);
  m->NewMoveOrder(locGoal, locGoal, 10.0f, false);
  ASSERT_FALSE(s->IsStartingBackwards());
  float locSlowest = 100.0f;
  bool locUnderWay = false;
  for (int i = 0; i < 5000 && !m->IsAtDestination(); ++i)
  {
    m->Update(0.016f, nullptr);
    // At 4 units/s of gain per second, 40 steps of 0.016 s reach about 2.6. The vehicle is still
    // slow and far from the goal then, and it may not turn yet.
    if (m->GetCurrentSpeed() < 3.0f && i < 40)
    {
      EXPECT_FLOAT_EQ(s->GetTurnSpeed(), 0.0f) << i;
    }
    // Once under way, braking for the goal keeps a tenth of the speed.
    locUnderWay = locUnderWay || m->GetCurrentSpeed() >= 1.0f;
    if (locUnderWay && !m->IsAtDestination())
      locSlowest = std::min(locSlowest, m->GetCurrentSpeed());
  }
  ASSERT_TRUE(m->IsAtDestination());
  EXPECT_LT(std::hypot(m->GetPosition().x - locGoal.x, m->GetPosition().z - locGoal.z), 2.0f);
  EXPECT_GE(locSlowest, 1.0f - 1e-5f);
  // A damaged record: no mover.
  ZavDebugCapture locLog;
  const std::string locBad =
    SycoMakeZek(myHarness->myDir.Path(), "steer2",
                "INCLUDE " + locTypes + "\nSteeringMover w\n{\n\tmySpeedDeceleration 0\n}\n");
  std::unique_ptr<Zek> locBadDocument(Zek::Create(locBad.c_str(), false));
  ASSERT_NE(locBadDocument, nullptr);
  EXPECT_EQ(ZAR_SteeringMover::Make(0, nullptr, locBadDocument->GetMember("w", 0), &locPaths, KC_Vector3f(), nullptr),
            nullptr);
  EXPECT_EQ(locLog.CountErrors("mySpeedDeceleration"), 1);
}

namespace
{
  const Zek* CopterRecord(ZAR_ServerHarness& h, std::vector<std::unique_ptr<Zek>>& someDocuments,
                          const std::string& someValues)
  {
    const std::string locTypes = h.myDir.File("coptermover.velmtype");
    FILE* locFile = fopen(locTypes.c_str(), "w");
    if (!locFile)
      return nullptr;
    // Complete values for a working copter. Lines passed in someValues follow in the record itself
    // and override single ones.
    fputs("CLASS CopterMover\n{\n\tNUMBER mySpeed 15\n\tNUMBER myMinFlyingHeightWhenMoving 20\n"
          "\tNUMBER myMaxFlyingHeightWhenMoving 40\n\tNUMBER myMinFlyingHeightWhenIdle 10\n"
          "\tNUMBER myMaxFlyingHeightWhenIdle 15\n\tNUMBER myTurningSpeedAcceleration 2\n"
          "\tNUMBER myMovingSpeedAcceleration 4\n\tNUMBER myTurnToTargetDistance 10\n\tNUMBER myMaxStrafeDistance 20\n"
          "\tNUMBER myMinTurnRadius 10\n\tNUMBER myMaxTurnRadius 30\n\tNUMBER myMaxPitch 0.3\n\tNUMBER myMaxBank 0.5\n"
          "\tNUMBER myPitchSpeed 1\n\tNUMBER myBankSpeed 5\n\tNUMBER myHeightSpeed 5\n}\n",
          locFile);
    fclose(locFile);
    // The number of documents so far makes the name unique, so the first record is copter0 and the
    // next copter1.
    const std::string locName = "copter" + std::to_string(someDocuments.size());
    const std::string locZek =
      SycoMakeZek(h.myDir.Path(), locName, "INCLUDE " + locTypes + "\nCopterMover w\n{\n" + someValues + "}\n");
    if (locZek.empty())
      return nullptr;
    // As with the car record, the caller's list owns the document that the returned pointer leads
    // into.
    someDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
    return someDocuments.back() ? someDocuments.back()->GetMember("w", 0) : nullptr;
  }
}

TEST_F(ZarMoverTest, CoptersFlyAHundredAndHoverOverOneCellFiveApart)
{
  std::vector<std::unique_ptr<Zek>> locDocuments;
  const Zek* locRecord = CopterRecord(*myHarness, locDocuments, "");
  ASSERT_NE(locRecord, nullptr);
  EXPECT_EQ(ZAR_MovementHandler::GetPathTypeForRecord(locRecord), 3);
  // 16 by 16 cells of 96 units cover the ground from 0 to 1536 on both axes. Copters book their
  // place over a cell here, so the grid has to be ready before one arrives.
  ASSERT_TRUE(myHarness->myGame->GetAirCells().Init(16, 0.0f, 0.0f, 96.0f, 96.0f));
  KI_Time::ourElapsedTime = 0.1f;
  ZAR_PathHandler locPaths(0, nullptr, 1);
  // The copters start at a height of 12, inside the idle band of 10 to 15, and belong to no unit.
  auto Copter = [&](float x, float z) {
    return std::unique_ptr<ZAR_CopterMover>(static_cast<ZAR_CopterMover*>(ZAR_CopterMover::Make(
      0, nullptr, locRecord, &locPaths, KC_Vector3f(x, 12.0f, z), myHarness->myUnits.get())));
  };
  {
    // A hundred away: the plan, the flight and the stop.
    std::unique_ptr<ZAR_CopterMover> c = Copter(300.0f, 300.0f);
    ASSERT_NE(c, nullptr);
    const KC_Vector3f locGoal(300.0f, 0.0f, 400.0f);
    c->NewMoveOrder(locGoal, locGoal, 15.0f, false);
    // 100 is far beyond the strafe distance of 20, so the copter has to turn its nose along the
    // way.
    EXPECT_TRUE(c->GetTurnFlag());
    float locBank = 0.0f;
    for (int i = 0; i < 10000 && !c->IsAtDestination(); ++i)
    {
      c->Update(0.016f, nullptr);
      locBank = std::max(locBank, std::fabs(c->GetBank()));
      ASSERT_LE(std::fabs(c->GetTargetBank()), 0.7f) << i;
    }
    EXPECT_TRUE(c->IsAtDestination());
    EXPECT_LT(std::hypot(c->GetPosition().x - 300.0f, c->GetPosition().z - 400.0f), 2.0f);
    EXPECT_LE(locBank, 0.7f);
  }
  {
    // Two short hops (within the strafe distance: sideways) into one cell.
    std::unique_ptr<ZAR_CopterMover> a = Copter(500.0f, 500.0f);
    std::unique_ptr<ZAR_CopterMover> b = Copter(506.0f, 500.0f);
    ASSERT_TRUE(a && b);
    // The hop of 10 by 5 is about 11.2 long, under the strafe distance of 20. The goals at x 510
    // and 516 with z 505 fall into the same cell of 96, index 5 on both axes.
    a->NewMoveOrder(KC_Vector3f(510.0f, 0.0f, 505.0f), KC_Vector3f(510.0f, 0.0f, 505.0f), 15.0f, false);
    b->NewMoveOrder(KC_Vector3f(516.0f, 0.0f, 505.0f), KC_Vector3f(516.0f, 0.0f, 505.0f), 15.0f, false);
    EXPECT_FALSE(a->GetTurnFlag());
    for (int i = 0; i < 10000 && !(a->IsAtDestination() && b->IsAtDestination()); ++i)
    {
      // Each copter is stepped just until it arrives, so the height compared below is the one it
      // had on arrival.
      if (!a->IsAtDestination())
        a->Update(0.016f, nullptr);
      if (!b->IsAtDestination())
        b->Update(0.016f, nullptr);
      ASSERT_LE(std::fabs(a->GetBank()), 0.7f);
      ASSERT_LE(std::fabs(b->GetBank()), 0.7f);
    }
    ASSERT_TRUE(a->IsAtDestination() && b->IsAtDestination());
    // The goals are 6 apart on the ground, so the two are kept apart by height: different slots of
    // the cell, 5 units from each other.
    EXPECT_NE(a->GetReservedSlot(), b->GetReservedSlot());
    EXPECT_NEAR(std::fabs(a->GetPosition().y - b->GetPosition().y), 5.0f, 1e-4f);
    // Sideways: the nose stayed where it was.
    EXPECT_FLOAT_EQ(a->GetHeading(), 0.0f);
  }
  {
    // Never set below the ground plus the idle height.
    std::unique_ptr<ZAR_CopterMover> c = Copter(700.0f, 700.0f);
    c->SetPosition(700.0f, -50.0f, 700.0f);
    // The ground is at 0 and myMinFlyingHeightWhenIdle is 10, so a height of -50 is lifted to 10.
    EXPECT_FLOAT_EQ(c->GetPosition().y, 10.0f);
  }
  // Damaged records: no copter.
  ZavDebugCapture locLog;
  EXPECT_EQ(ZAR_CopterMover::Make(0, nullptr, CopterRecord(*myHarness, locDocuments, "\tmyMovingSpeedAcceleration 0\n"),
                                  &locPaths, KC_Vector3f(), myHarness->myUnits.get()),
            nullptr);
  EXPECT_EQ(ZAR_CopterMover::Make(0, nullptr, CopterRecord(*myHarness, locDocuments, "\tmyHeightSpeed -1\n"),
                                  &locPaths, KC_Vector3f(), myHarness->myUnits.get()),
            nullptr);
  EXPECT_EQ(locLog.CountErrors("refused"), 2);
}

TEST_F(ZarMoverTest, ACopterWhoseWeaponsEngageKeepsItsNoseOnTheTarget)
{
  std::vector<std::unique_ptr<Zek>> locDocuments;
  const Zek* locRecord = CopterRecord(*myHarness, locDocuments, "");
  ASSERT_NE(locRecord, nullptr);
  ASSERT_TRUE(myHarness->myGame->GetAirCells().Init(16, 0.0f, 0.0f, 96.0f, 96.0f));
  KI_Time::ourElapsedTime = 0.1f;
  // An armed unit with an enemy ground unit 60 to the east (heading pi/2),
  // in its weapons' range of 10 to 100, which its team sees.
  ZAR_Unit* locGunship = myHarness->myUnits->CreateUnit(myHarness->Creation("raider", 0, 300.0f, 300.0f));
  ZAR_Unit* locTank = myHarness->myUnits->CreateUnit(myHarness->Creation("raider", 8, 360.0f, 300.0f));
  // The test needs the shooter group for the attack and the unit's own mover component for a
  // handler, so a unit type without either would be of no use.
  ASSERT_TRUE(locGunship && locTank && locGunship->GetShooterGroup() && locGunship->GetMover());
  // Sets the tank as seen for each index from 0 to 15, so the gunship's own side is among them and
  // the attack is not turned down for lack of sight.
  for (int i = 0; i < 16; ++i)
    myHarness->myGame->SetUnitSeen(i, locTank->GetId(), true);
  ZAR_PathHandler locPaths(0, nullptr, 1);
  // This copter refers to the gunship but is not its mover component. It flies its own position
  // while the unit stays where it is, and it borrows the handler of the unit's own mover.
  std::unique_ptr<ZAR_CopterMover> c(static_cast<ZAR_CopterMover*>(ZAR_CopterMover::Make(
    0, locGunship, locRecord, &locPaths, KC_Vector3f(300.0f, 12.0f, 300.0f), myHarness->myUnits.get())));
  ASSERT_NE(c, nullptr);
  ZAR_MovementHandler* locHandler = locGunship->GetMover()->GetHandler();
  ASSERT_NE(locHandler, nullptr);
  const KC_Vector3f locGoal(300.0f, 0.0f, 400.0f);

  // Not attacking: a flight of a hundred turns the nose along the path.
  c->NewMoveOrder(locGoal, locGoal, 15.0f, false);
  EXPECT_TRUE(c->GetTurnFlag());

  // Attacking: the order keeps the nose free, and while it flies north the
  // copter turns its nose east to the target and holds the unit's static
  // heading there.
  ASSERT_TRUE(locGunship->AttackUnit(locTank));
  // The attack order alone is not enough. The units need a tick before the shooter group reports
  // that it is attacking.
  myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
  ASSERT_TRUE(locGunship->GetShooterGroup()->IsAttacking());
  // The same order as before the attack. Whether the nose turns is settled when the order is
  // given, so it has to be given again to see the difference.
  c->NewMoveOrder(locGoal, locGoal, 15.0f, false);
  EXPECT_FALSE(c->GetTurnFlag());
  for (int i = 0; i < 400; ++i)
    c->Update(0.016f, locHandler);
  // It flew on north (the target now lies to the south-east) with its nose
  // following the target, not its course (heading 0).
  EXPECT_GT(c->GetPosition().z, 330.0f);
  // Measured from the copter's own position, because the unit has not moved. With the copter at z
  // 380, for example, the offset is (60, -80) and the heading about 2.5, past pi/2.
  const KC_Vector3f locAim = locGunship->GetShooterGroup()->GetTargetPosition() - c->GetPosition();
  const float locToTarget = std::atan2(locAim.x, locAim.z);
  EXPECT_GT(locToTarget, KM_AngleUtils::PIf / 2.0f);
  EXPECT_NEAR(c->GetHeading(), locToTarget, 0.05f);
  EXPECT_TRUE(locHandler->IsTurnToTargetSet());
  EXPECT_NEAR(locHandler->GetStaticHeading(), locToTarget, 0.01f);

  // The attack over, a new order turns the nose along the path again.
  locGunship->GetShooterGroup()->StopAttack();
  ASSERT_FALSE(locGunship->GetShooterGroup()->IsAttacking());
  // The goal is again far beyond the strafe distance, so with the attack over nothing keeps the
  // nose from turning.
  c->NewMoveOrder(KC_Vector3f(300.0f, 0.0f, 200.0f), KC_Vector3f(300.0f, 0.0f, 200.0f), 15.0f, false);
  EXPECT_TRUE(c->GetTurnFlag());
}

// The steering vehicle and the copter as the mover components of harness
// units, on open meshes of their own path types, drive a hundred, stop
// within 2 and tell every player of the move and the stop.
TEST_F(ZarMoverTest, ASteeringVehicleAndACopterOnTheMapDriveAHundredAndAnnounceIt)
{
  const std::vector<ZAVAI_ObstacleBox> locOpen[3];
  // The 5 asks for the path types 0 to 4. The usual three would leave out type 3 of the copter and
  // type 4 of the steering vehicle, and their orders would have no mesh to plan on.
  ASSERT_TRUE(myHarness->BuildNavigation(locOpen, 5));
  const std::string locTypes = myHarness->myDir.File("steeringmover2.velmtype");
  FILE* locFile = fopen(locTypes.c_str(), "w");
  ASSERT_NE(locFile, nullptr);
  fputs("CLASS SteeringMover\n{\n\tNUMBER mySpeed 10\n\tNUMBER myTurningSpeedAcceleration 1\n"
        "\tNUMBER myMaxTurningSpeed 1\n\tNUMBER mySpeedAcceleration 4\n\tNUMBER mySpeedDeceleration 6\n"
        "\tNUMBER myDistanceToFrontWheelPair 2\n\tNUMBER myDistanceToBackWheelPair 1.5\n}\n",
        locFile);
  fclose(locFile);
  const std::string locZek =
    SycoMakeZek(myHarness->myDir.Path(), "steer3", "INCLUDE " + locTypes + "\nSteeringMover w\n{\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locSteeringDocument(Zek::Create(locZek.c_str(), false));
  std::vector<std::unique_ptr<Zek>> locDocuments;
  const Zek* locRecords[2] = {locSteeringDocument ? locSteeringDocument->GetMember("w", 0) : nullptr,
                              CopterRecord(*myHarness, locDocuments, "")};
  ASSERT_TRUE(locRecords[0] && locRecords[1]);
  ASSERT_TRUE(myHarness->myGame->GetAirCells().Init(16, 0.0f, 0.0f, 96.0f, 96.0f));
  float z = 300.0f;
  for (const Zek* locRecord : locRecords)
  {
    SCOPED_TRACE(ZAR_MovementHandler::GetPathTypeForRecord(locRecord));
    // Empties the players' records, so that the first and last notices checked below come from
    // this unit.
    myHarness->ClearRecords();
    ZAR_Unit* locUnit = myHarness->myUnits->CreateUnit(myHarness->Creation("crate", 0, 300.0f, z));
    ASSERT_NE(locUnit, nullptr);
    // The mover's kind comes from the record and not from the type of the unit. The mover ends
    // with this pass of the loop, before the harness and the documents do.
    std::unique_ptr<ZAR_Mover> m(ZAR_Mover::Create(locUnit, 700u + locUnit->GetId(), locRecord,
                                                   myHarness->myUnits.get()));
    ASSERT_NE(m, nullptr);
    const KC_Vector3f locGoal(400.0f, 0.0f, z);
    ASSERT_TRUE(m->MoveToPosition(locGoal, 100.0f, 0.0f, 0.0f, false, -1));
    EXPECT_TRUE(m->IsMoving());
    RunUntilStopped(m.get(), 0.1f, 120.0f);
    EXPECT_FALSE(m->IsMoving());
    const KC_Vector3f p = locUnit->GetPosition();
    EXPECT_LT(std::hypot(p.x - locGoal.x, p.z - locGoal.z), 2.0f);
    // Just the first and the last notice are fixed, because a mover that brakes may send others
    // between them.
    for (int s = 0; s < 2; ++s)
    {
      const std::vector<std::string> e = MoveEvents(s);
      ASSERT_FALSE(e.empty()) << s;
      EXPECT_EQ(e.front(), "MoverIsMoving") << s;
      EXPECT_EQ(e.back(), "UnitStopped") << s;
    }
    z += 200.0f;
  }
}

TEST(ZarAirCells, CellsAreFoundByCuttingTowardsZero)
{
  ZAR_AirCells locCells;
  // Before a successful Init there are no cells, and a lookup has to answer null.
  EXPECT_EQ(locCells.GetAirCell(KC_Vector3f(1.0f, 0.0f, 1.0f)), nullptr);
  EXPECT_FALSE(locCells.Init(0, 0.0f, 0.0f, 10.0f, 10.0f));
  EXPECT_FALSE(locCells.Init(4, 0.0f, 0.0f, 0.0f, 10.0f));
  ASSERT_TRUE(locCells.Init(4, 100.0f, 200.0f, 10.0f, 20.0f));
  uint8_t* locFirst = locCells.GetAirCell(KC_Vector3f(100.0f, 0.0f, 200.0f));
  ASSERT_NE(locFirst, nullptr);
  // The cell is column plus 4 times row, each cut towards zero. For (139.9, 279.9) that is 3 + 4 *
  // 3 = 15. At x 99.5 the quotient is -0.05 and cuts to 0, so points just below the origin still
  // fall into the first cells, while 89 gives -1.1, cuts to -1 and has none.
  const struct
  {
    float x, z;
    int myCell;  // -1: none
  } locCases[] = {{105.0f, 210.0f, 0}, {99.5f, 199.0f, 0},  {110.0f, 200.0f, 1}, {100.0f, 220.0f, 4},
                  {139.9f, 279.9f, 15}, {140.0f, 200.0f, -1}, {89.0f, 200.0f, -1}, {100.0f, 280.0f, -1}};
  for (const auto& c : locCases)
  {
    uint8_t* locCell = locCells.GetAirCell(KC_Vector3f(c.x, 0.0f, c.z));
    if (c.myCell < 0)
      EXPECT_EQ(locCell, nullptr) << c.x << " " << c.z;
    else
      EXPECT_EQ(locCell, locFirst + c.myCell * ZAR_AirCells::NUM_SLOTS) << c.x << " " << c.z;
  }
}

namespace
{
  // 512 tanks on a map with obstacles, each given a new order of about 100
  // units whenever it stands, for aTicks ticks of 0.1 s: a digest of every
  // tick's positions, as text; empty when the match could not be set up.
  // anOffMap counts unit positions outside the map or under the ground.
  std::string DriveTanks(uint32_t aSeed, int aTicks, int& anOffMap)
  {
    anOffMap = 0;
    KI_Time::ourCurrentTime = 1.0f;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    if (!h->IsReady())
      return std::string();
    // The generator's sequence is fixed by the C++ standard for a given seed. The run repeats just
    // as long as the numbers are drawn in the same order.
    std::mt19937 r(aSeed);
    std::vector<ZAVAI_ObstacleBox> locBoxes[3];
    for (int i = 0; i < 24; ++i)
    {
      const float x = 100.0f + (float)(r() % 1300u), z = 100.0f + (float)(r() % 1300u);
      // The same turned box goes into the lists of the three path types, so the obstacles do not
      // depend on who drives.
      for (int t = 0; t < 3; ++t)
        locBoxes[t].push_back(navtest::MakeBox(x, z, 12.0f, 12.0f, 0.3f * (float)i));
    }
    if (!h->BuildNavigation(locBoxes))
      return std::string();
    const Zek* locRecord = FirstRecord(*h, "heavy");
    std::vector<std::unique_ptr<ZAR_Mover>> locMovers;
    // 23 columns, 62 apart and starting at 60, end at 1424. 512 tanks fill 23 rows, the last one
    // in part.
    for (int i = 0; i < 512; ++i)
    {
      ZAR_Unit::Creation c =
        h->Creation("heavy", i % 16, 60.0f + 62.0f * (float)(i % 23), 60.0f + 62.0f * (float)(i / 23));
      c.myCreationTagB = 0;
      ZAR_Unit* u = h->myUnits->CreateUnit(c);
      if (!u)
        return std::string();
      locMovers.emplace_back(ZAR_Mover::Create(u, 1000u + u->GetId(), locRecord, h->myUnits.get()));
      if (!locMovers.back())
        return std::string();
    }
    std::string locTrace;
    char locLine[64];
    for (int t = 0; t < aTicks; ++t)
    {
      for (auto& m : locMovers)
      {
        if (m->IsMoving())
          continue;
        const KC_Vector3f p = m->GetHost()->GetPosition();
        // An angle is drawn for every standing tank, even if its goal is then thrown away. The
        // sequence of numbers therefore depends on which tanks stand, and one tank arriving a tick
        // later changes everything after it.
        const float a = 6.2831853f * (float)(r() % 1000u) / 1000.0f;
        const KC_Vector3f locGoal(p.x + 100.0f * std::sin(a), 0.0f, p.z + 100.0f * std::cos(a));
        // Goals too near the edge are dropped without a replacement. The tank stays where it is
        // and tries a new direction in the next tick.
        if (locGoal.x > 20.0f && locGoal.x < 1500.0f && locGoal.z > 20.0f && locGoal.z < 1500.0f)
          m->MoveToPosition(locGoal, 100.0f, 0.0f, 0.0f, false, -1);
      }
      // Orders are given to the tanks first, then time moves on once and every mover is updated in
      // list order. Mixing these steps would change which positions a tank sees of the others.
      KI_Time::ourCurrentTime += 0.1f;
      for (auto& m : locMovers)
        m->ParasiteUpdate();
      uint64_t locHash = 1469598103934665603ull;
      for (auto& m : locMovers)
      {
        const KC_Vector3f p = m->GetHost()->GetPosition();
        // Written as the negation of being inside, so a position that is not a number counts as
        // off the map too.
        if (!(p.x >= 0.0f && p.x <= ZAR_ServerHarness::GROUND_SIZE && p.z >= 0.0f &&
              p.z <= ZAR_ServerHarness::GROUND_SIZE && p.y >= -1e-3f))
          ++anOffMap;
        uint32_t locBits[3];
        // The raw bits are hashed and not rounded numbers, so a difference in the last bit of one
        // coordinate is enough to tell two runs apart.
        std::memcpy(&locBits[0], &p.x, 4);
        std::memcpy(&locBits[1], &p.y, 4);
        std::memcpy(&locBits[2], &p.z, 4);
        for (uint32_t b : locBits)
          locHash = (locHash ^ b) * 1099511628211ull;
      }
      // The digest has a fixed width of 16 digits. The test relies on it when it cuts the first
      // one out at offset 2 and the last one 17 characters from the end.
      snprintf(locLine, sizeof(locLine), "%d %016llx\n", t, (unsigned long long)locHash);
      locTrace += locLine;
      // Without this the players' event records would grow through thousands of ticks with 512
      // tanks.
      h->ClearRecords();
    }
    // The movers are released while the harness and its units are still there.
    locMovers.clear();
    return locTrace;
  }
}

TEST(ZarMoverLoad, FiveHundredTwelveTanksDriveTenMinutesOnTheMapTheSameTwice)
{
  int locFirstOff = 0, locSecondOff = 0;
  // 6000 ticks of 0.1 s are 600 s, the ten minutes of the name.
  const std::string locFirst = DriveTanks(78u, 6000, locFirstOff);
  // A match that could not be set up gives an empty trace. Two of those would be equal, so the
  // comparison would pass without a tank having moved.
  ASSERT_FALSE(locFirst.empty());
  const std::string locSecond = DriveTanks(78u, 6000, locSecondOff);
  EXPECT_EQ(locFirstOff, 0);
  EXPECT_EQ(locSecondOff, 0);
  // Compared as a truth value, so a failure reports one short message instead of two traces of
  // 6000 lines.
  EXPECT_TRUE(locFirst == locSecond) << "the two runs part";
  // And they did move.
  EXPECT_NE(locFirst.substr(2, 16), locFirst.substr(locFirst.size() - 17, 16));
}

namespace
{
  const char* EnvValue(const char* aName)
  {
    // A variable that is set but empty is treated like one that is not set.
    const char* locValue = std::getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

// The second half of the fresh-process test: started by it as a child.
TEST(ZarMoverSave, LoadsTheMoversGivenToThisProcess)
{
  // The parent passes the file to load, the file to write and the two ids through the environment.
  // In an ordinary run of the suite they are missing and the test skips itself.
  const char* locIn = EnvValue("ZAR_MOVERS_IN");
  const char* locDump = EnvValue("ZAR_MOVERS_DUMP");
  const char* locIds = EnvValue("ZAR_MOVERS_IDS");
  if (!locIn || !locDump || !locIds)
    GTEST_SKIP() << "runs as the child of ZarMoverSave.ASoldierAndATankComeBackInAFreshProcess";
  unsigned locSoldier = 0, locTank = 0;
  ASSERT_EQ(sscanf(locIds, "%u %u", &locSoldier, &locTank), 2);
  // The parent's clock at the moment of saving: 20 plus 20 ticks of 0.1 s. The description depends
  // on the time through its re-plan flag, so the child has to stand at the same moment.
  KI_Time::ourCurrentTime = 22.0f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(BuildOpenNavigation(*h));
  ASSERT_TRUE(h->myUnits->LoadSaved());
  ZAR_Unit* a = h->myUnits->GetUnit(locSoldier);
  ZAR_Unit* b = h->myUnits->GetUnit(locTank);
  ASSERT_TRUE(a && b);
  // Both movers are made under 700 plus the id, as in the parent, and no update runs before they
  // are described.
  std::unique_ptr<ZAR_Mover> m(ZAR_Mover::Create(a, 700u + locSoldier, FirstRecord(*h, "rifleman"), h->myUnits.get()));
  std::unique_ptr<ZAR_Mover> n(ZAR_Mover::Create(b, 700u + locTank, FirstRecord(*h, "heavy"), h->myUnits.get()));
  ASSERT_TRUE(m && n);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  const ZAR_VehicleMover* v = dynamic_cast<const ZAR_VehicleMover*>(n->GetUnitMover());
  ASSERT_NE(v, nullptr);
  // The result goes into a file of its own because the standard output also carries the messages
  // of the test framework.
  FILE* locOut = fopen(locDump, "w");
  ASSERT_NE(locOut, nullptr);
  // The layout has to match the parent's locBefore character for character: two descriptions on a
  // line each, then the tank's hull heading and turning speed, which DescribeMover leaves out.
  fprintf(locOut, "%s\n%s\n%.6g %.6g\n", DescribeMover(*m).c_str(), DescribeMover(*n).c_str(),
          (double)v->GetMoveHeading(), (double)v->GetTurningSpeed());
  fclose(locOut);
}

TEST(ZarMoverSave, ASoldierAndATankComeBackInAFreshProcess)
{
  KI_Time::ourCurrentTime = 20.0f;
  ZavTempDir locDir;
  const std::string locFile = locDir.File("movers.sav");
  std::string locBefore;
  unsigned locSoldier = 0, locTank = 0;
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(BuildOpenNavigation(*h));
    ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 300.0f, 1000.0f));
    ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("heavy", 1, 500.0f, 1000.0f));
    ASSERT_TRUE(a && b);
    locSoldier = a->GetId();
    locTank = b->GetId();
    std::unique_ptr<ZAR_Mover> m(
      ZAR_Mover::Create(a, 700u + locSoldier, FirstRecord(*h, "rifleman"), h->myUnits.get()));
    std::unique_ptr<ZAR_Mover> n(ZAR_Mover::Create(b, 700u + locTank, FirstRecord(*h, "heavy"), h->myUnits.get()));
    ASSERT_TRUE(m && n);
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 1040.0f), 1.25f, 0.0f, 3.0f, false, -1));
    // The tank's goal is about 128 away and off to one side, so after 2 s it is still driving when
    // the save is made.
    ASSERT_TRUE(n->MoveToPosition(KC_Vector3f(580.0f, 0.0f, 1100.0f), 100.0f, 0.0f, 0.0f, false, -1));
    m->ParasiteUpdate();
    n->ParasiteUpdate();
    for (int i = 0; i < 20; ++i)
    {
      KI_Time::ourCurrentTime += 0.1f;
      m->ParasiteUpdate();
      n->ParasiteUpdate();
    }
    ASSERT_TRUE(m->IsMoving() && n->IsMoving());
    const ZAR_VehicleMover* v = dynamic_cast<const ZAR_VehicleMover*>(n->GetUnitMover());
    ASSERT_NE(v, nullptr);
    char locTail[64];
    snprintf(locTail, sizeof(locTail), "%.6g %.6g\n", (double)v->GetMoveHeading(), (double)v->GetTurningSpeed());
    locBefore = DescribeMover(*m) + "\n" + DescribeMover(*n) + "\n" + locTail;
    KF_File locOut;
    ASSERT_TRUE(locOut.Open(locFile.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save(locFile.c_str(), locOut));
    ASSERT_TRUE(locOut.Close());
  }
  // Starts as a failure, so a command that never sets the status is not taken for a success.
  int locStatus = -1;
  // Starts this same test program again with a filter for the child test. The path uses the
  // parent's own process number, since /proc/self inside the command would name the process that
  // reads it. Error output is joined in, so that a failing child can be read in the message.
  const std::string locOutput =
    ZavRunCommand("ZAR_MOVERS_IN='" + locFile + "' ZAR_MOVERS_DUMP='" + locDir.File("dump.txt") +
                    "' ZAR_MOVERS_IDS='" + std::to_string(locSoldier) + " " + std::to_string(locTank) + "' /proc/" +
                    std::to_string(getpid()) +
                    "/exe --gtest_filter=ZarMoverSave.LoadsTheMoversGivenToThisProcess 2>&1",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  // A child that skipped itself would also end with status 0, but it would leave no dump. The text
  // read here would then be empty and the comparison would fail.
  std::ifstream locIn(locDir.File("dump.txt"), std::ios::binary);
  std::ostringstream locAfter;
  locAfter << locIn.rdbuf();
  EXPECT_EQ(locAfter.str(), locBefore);
}

TEST_F(ZarMoverTest, ATimedStateThatStopsUnitsHoldsTheMoverUntilItRunsOut)
{
  // The state is entered at 10 for 1.02 s (or for no time); the order is
  // given inside it. Held, the tank stays put until 11.02 and then drives
  // the 100 at its speed of 10.
  const struct
  {
    const char* myMembers;
    bool myHeldFlag;
  } locCases[] = {
    {"\tmyDuration 1.02\n\tmyStopUnitFlag 1\n", true},
    {"\tmyDuration 1.02\n", false},
    {"\tmyStopUnitFlag 1\n", false},
  };
  // The three cases show that a hold takes both members: a duration without the stop flag, or the
  // flag without a duration, lets the tank drive at once.
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myMembers);
    // Builds a fresh world for each case, in this order: TearDown releases the movers and restores
    // the maker, then the harness goes, then SetUp makes new ones and puts the clock back to 10,
    // on which the times below depend.
    TearDown();
    myHarness.reset();
    SetUp();
    ZAVO_State* locHeld = myHarness->MakeState(c.myMembers);
    ASSERT_NE(locHeld, nullptr);

    ZAR_Mover* m = Tank(100.0f, 100.0f);
    ASSERT_NE(m, nullptr);
    ZAR_Unit* locUnit = m->GetHost();
    // The state is entered before the order is given, so the order has to be accepted while the
    // unit is held.
    locUnit->SetState(locHeld, 0.0f);
    ASSERT_TRUE(m->MoveToPosition(KC_Vector3f(200.0f, 0.0f, 100.0f), 100.0f, 0.0f, 0.0f, false, -1));
    m->ParasiteUpdate();
    // Ten ticks of 0.1 s lead to 11.0, just short of the end of the hold at 11.02. A tank that is
    // not held has driven about 10 by then.
    for (int i = 0; i < 10; ++i)
    {
      KI_Time::ourCurrentTime += 0.1f;
      m->ParasiteUpdate();
    }
    // At 11.0: held, still at the start; else about 10 driven.
    if (c.myHeldFlag)
      EXPECT_FLOAT_EQ(locUnit->GetPosition().x, 100.0f);
    else
      EXPECT_GT(locUnit->GetPosition().x, 105.0f);
    // A held tank still counts as moving, since its order is waiting and not refused.
    // RunUntilStopped depends on that, as it would end at once otherwise.
    EXPECT_TRUE(m->IsMoving());
    RunUntilStopped(m, 0.1f, 30.0f);
    EXPECT_LT(std::hypot(locUnit->GetPosition().x - 200.0f, locUnit->GetPosition().z - 100.0f), 2.0f);
    locUnit->SetState(nullptr, 0.0f);
  }
}
