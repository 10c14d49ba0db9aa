// The client movers on units of the client unit fixture: the spring
// suspension's resets and acceleration limit, the vehicles' walk and stand
// animations, the soldiers' turning and halting motion modes and their
// ground pose on slopes, and the helicopter's bounded tilt.
#include "ki_time.h"
#include "km_angleutils.h"
#include "syp_coptermover.h"
#include "syp_homingprojectilemover.h"
#include "syp_infantrymover.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "za3d_springmanager.h"
#include "zavp_animationtable.h"
#include "zavp_clientunitfixture.h"
#include "zavp_springmover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Ground height for the spring manager. With level ground everywhere, a swing of the suspension
  // can come from the vehicle's motion or a push, not from the terrain.
  float locFlatGround(float, float, float) { return 0.0f; }

  // Holds the fixture world and looks after the state that outlives a test: the global clock, the
  // spring manager's single instance and the infantry mover's static deferral hook.
  class MoverTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myWorld.IsReady());
      myOldElapsed = KI_Time::ourElapsedTime;
      // Many expected numbers below rest on this frame of 0.1 s: a move of 0.6 in one frame is a
      // speed of 6 units per second.
      KI_Time::ourElapsedTime = 0.1f;
      KI_Time::ourCurrentTime = 10.0f;
    }
    void TearDown() override
    {
      // The halt test installs a hook here; left in place, it would delay the halts of tests that
      // expect mode 9 at once.
      SYP_InfantryMover::ourIsDeferring = nullptr;
      ZA3D_SpringManager::Destroy();
      KI_Time::ourElapsedTime = myOldElapsed;
      KI_Time::ourCurrentTime = 0.0f;
    }

    // One frame of the match: the suspension's step (the client physics'
    // part), the unit's new place, then the mover's step.
    void Step(SYP_Unit* aUnit, SYP_Mover* aMover, float anX, float aZ, float aHeading, float aPitch = 0.0f,
              float aBank = 0.0f, bool aNewFrameFlag = true)
    {
      // For a second unit within the same frame. The clock and the suspension step are shared by
      // all units, so advancing them again would run every vehicle twice per frame.
      if (!aNewFrameFlag)
      {
        aUnit->Frame(KC_Vector3f(anX, 0.0f, aZ), aHeading, aHeading, aPitch, aBank, 0, nullptr);
        aMover->Update();
        return;
      }
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      // Tests of soldiers and helicopters create no spring manager, so there may be none to
      // update.
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::GetInstance()->Update(KI_Time::ourElapsedTime);
      aUnit->Frame(KC_Vector3f(anX, 0.0f, aZ), aHeading, aHeading, aPitch, aBank, 0, nullptr);
      aMover->Update();
    }

    ZAVP_ClientUnitFixture myWorld;
    float myOldElapsed = 0.0f;
  };

  // A spring mover on a vehicle of the manager (the fixture's units have no
  // physics data to make one from).
  struct SpringCase
  {
    // Neither pointer is owned here: the unit comes from the fixture, and the mover has been
    // handed to the unit.
    SYP_Unit* myUnit;
    ZAVP_SpringMover* myMover;
  };
  // The spring manager must have been created before, since its instance is used without a check.
  // Each call needs an id not yet used in the test.
  SpringCase locSpringMover(ZAVP_ClientUnitFixture& aWorld, int anId, float anX, float aZ)
  {
    SYP_Unit* u = aWorld.Make(anId, "tank", anX, aZ);
    ZAVP_SpringMover* m = new ZAVP_SpringMover(u);
    m->ResetMotion();
    // The tests add their reference vehicles with these same five values. If they differed, the
    // two bodies would swing differently and the matrix comparisons would fail.
    m->SetSpringVehicleId(ZA3D_SpringManager::GetInstance()->AddVehicle(2, 0, 1.5f, 3.0f, 1.7f));
    u->SetMover(m);
    return {u, m};
  }

  ::testing::AssertionResult locSameMatrix(const KC_Matrix44& anA, const KC_Matrix44& aB, float aTolerance)
  {
    // Stops at the first element that is too far off and names it. A difference equal to the
    // tolerance still passes, so a tolerance of 0 lets no numeric difference through.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (std::fabs(anA(r, c) - aB(r, c)) > aTolerance)
          return ::testing::AssertionFailure() << "element (" << r << ", " << c << "): " << anA(r, c) << " vs "
                                               << aB(r, c);
    return ::testing::AssertionSuccess();
  }
}

// Each case drives a new vehicle until it swings, then moves it sideways in a single frame. After
// a reset the body must match a second vehicle placed at rest on the same spot.
TEST_F(MoverTest, ASpringVehicleThatJumpsMoreThanEightUnitsIsPlacedAtRestInsteadOfSwinging)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(locFlatGround, nullptr));
  ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance();
  struct Case
  {
    float myJump;
    bool myReset;
  };
  const Case locCases[] = {{10.0f, true}, {8.5f, true}, {7.0f, false}};
  int locId = 100;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE("jump " + std::to_string(c.myJump));
    SpringCase s = locSpringMover(myWorld, locId++, 100.0f, 100.0f);
    // Drive along z with changing speeds so that the suspension swings.
    float z = 100.0f;
    // The steps run 0, 0.05, 0.1, 0.15 and start over, which is 0 to 1.5 units per second at 0.1 s
    // a frame. They are far too short to count as a jump, so no frame may report a reset.
    for (int i = 0; i < 12; ++i)
    {
      z += 0.05f * (float)(i % 4);
      Step(s.myUnit, s.myMover, 100.0f, z, 0.0f);
      EXPECT_FALSE(s.myMover->GetLastSpringWasReset());
    }
    Step(s.myUnit, s.myMover, 100.0f + c.myJump, z, 0.0f);
    EXPECT_EQ(s.myMover->GetLastSpringWasReset(), c.myReset);
    if (c.myReset)
    {
      // The body is where a vehicle freshly placed there rests, and stays so.
      const int locReference = locSprings->AddVehicle(2, 0, 1.5f, 3.0f, 1.7f);
      const KC_Matrix44 locRest = locSprings->PlaceVehicle(locReference, 100.0f + c.myJump, z, 0.0f, 1.0f);
      EXPECT_TRUE(locSameMatrix(s.myMover->GetLastSpringMatrix(), locRest, 1e-6f));
      // Standing still for one more frame shows that the jump left no motion behind: 10 units in
      // 0.1 s would otherwise be a speed of 100. Step's manager update also advances the
      // reference, so both have run equally long since they were placed.
      Step(s.myUnit, s.myMover, 100.0f + c.myJump, z, 0.0f);
      const KC_Matrix44 locNext = locSprings->UpdateVehicle(locReference, 100.0f + c.myJump, z, 0.0f, 1.0f, 0.0f, 0.0f);
      EXPECT_TRUE(locSameMatrix(s.myMover->GetLastSpringMatrix(), locNext, 1e-6f));
      locSprings->RemoveVehicle(locReference);
    }
  }
}

TEST_F(MoverTest, AccelerationsLongerThanThreeAreCutToThree)
{
  struct Case
  {
    KC_Vector3f myIn;
    KC_Vector3f myOut;
  };
  // The cut keeps the direction: (3, 0, 4) has length 5 and is scaled by 3 / 5 to (1.8, 0, 2.4). A
  // length of exactly 3 passes unchanged, as does (1, 0, 2) with about 2.24.
  const Case locCases[] = {
    {{6.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
    {{0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, -3.0f}},
    {{3.0f, 0.0f, 4.0f}, {1.8f, 0.0f, 2.4f}},
    {{0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f}},
    {{1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 2.0f}},
  };
  for (const Case& c : locCases)
  {
    const KC_Vector3f locOut = SYP_Mover::LimitAcceleration(c.myIn);
    EXPECT_NEAR(locOut.x, c.myOut.x, 1e-5f);
    EXPECT_NEAR(locOut.z, c.myOut.z, 1e-5f);
  }

  // End to end: a velocity change of 6 units per second in one frame drives
  // the suspension exactly like an acceleration of 3.
  ASSERT_TRUE(ZA3D_SpringManager::Create(locFlatGround, nullptr));
  ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance();
  SpringCase s = locSpringMover(myWorld, 40, 200.0f, 200.0f);
  const int locReference = locSprings->AddVehicle(2, 0, 1.5f, 3.0f, 1.7f);
  // One frame of standing for both the mover's vehicle and the reference, so that the move after
  // it starts from equal states and from a velocity of 0.
  Step(s.myUnit, s.myMover, 200.0f, 200.0f, 0.0f);
  locSprings->UpdateVehicle(locReference, 200.0f, 200.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  Step(s.myUnit, s.myMover, 200.6f, 200.0f, 0.0f);
  // The velocity itself is not limited: 0.6 in 0.1 s stays 6. The cut applies to the acceleration,
  // which the reference therefore receives as 3 along x.
  EXPECT_NEAR(s.myMover->GetVelocity().x, 6.0f, 1e-3f);
  const KC_Matrix44 locExpected = locSprings->UpdateVehicle(locReference, 200.6f, 200.0f, 0.0f, 1.0f, 3.0f, 0.0f);
  EXPECT_TRUE(locSameMatrix(s.myMover->GetLastSpringMatrix(), locExpected, 1e-4f));
}

TEST_F(MoverTest, ASpringMoverWithoutPhysicsDataFailsAndFreesItsVehicleWhenDeleted)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(locFlatGround, nullptr));
  SYP_Unit* u = myWorld.Make(50, "tank", 10.0f, 10.0f);
  {
    // The mover is a local that is not given to the unit, so its destructor runs at the end of the
    // block, while the spring manager still exists to be asked.
    ZAVP_SpringMover locMover(u);
    EXPECT_FALSE(locMover.Init(nullptr));
    EXPECT_EQ(locMover.GetSpringVehicleId(), -1);
  }
  ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance();
  const int locId = locSprings->AddVehicle(2, 0, 1.0f, 1.0f, 1.2f);
  {
    ZAVP_SpringMover locMover(u);
    locMover.SetSpringVehicleId(locId);
  }
  // The vehicle was added by the test but handed to the mover by id, so the mover's destructor has
  // to free it. A count of -1 marks the freed place.
  EXPECT_EQ(locSprings->GetVehicle(locId).myWheelPairs, -1);
}

TEST_F(MoverTest, SpeedsAcrossHalfAUnitPlayWalkAndStandOnceEach)
{
  SYP_Unit* u = myWorld.Make(60, "jeep", 10.0f, 10.0f);
  ZAVP_SpringMover* m = new ZAVP_SpringMover(u);
  u->SetMover(m);
  SYP_VisualRep* locRep = u->GetVisualRep();
  ASSERT_NE(locRep, nullptr);
  // Exactly 0.5 still counts as standing: after the walk at 0.51 it brings "STND", but after the
  // stand at 0.4 it plays nothing. The first 0.4 plays nothing either, because a new mover counts
  // as standing.
  const float locSpeeds[] = {0.4f, 0.6f, 0.6f, 0.4f, 0.5f, 0.51f, 0.5f};
  const char* locExpected[] = {"", "WALK", "", "STND", "", "WALK", "STND"};
  std::vector<std::string> locPlayed;
  for (float locSpeed : locSpeeds)
  {
    // Clearing the name before each call makes an empty name afterwards mean that the mover
    // started no animation, rather than that the last one is still set.
    locRep->SetAnimation("");
    m->UpdateMoveAnimation(locSpeed);
    locPlayed.push_back(locRep->GetAnimationName());
  }
  for (size_t i = 0; i < locPlayed.size(); ++i)
    EXPECT_EQ(locPlayed[i], locExpected[i]) << "speed " << locSpeeds[i];
}

TEST_F(MoverTest, AStandingTurnShowsTheTurnModeThenTheIdleModeOnTheFirstFrameWithoutTurning)
{
  struct Case
  {
    float myFrom;
    float myTo;
    int myTurnMode;  // -1: no turn animation
  };
  // From 0.1 to -0.1 the short way is 0.2 towards smaller headings. Were -0.1 first wrapped to
  // about 6.18, a plain difference would be positive and wrongly choose mode 6.
  const Case locCases[] = {
    {0.5f, 0.7f, 6},     // towards larger headings
    {0.5f, 0.3f, 7},     // towards smaller headings
    {0.1f, -0.1f, 7},    // across 0
    {0.5f, 0.54f, -1},   // 0.04 rad is no turn
  };
  int locId = 70;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::to_string(c.myFrom) + " -> " + std::to_string(c.myTo));
    SYP_Unit* u = myWorld.Make(locId++, "rifleman", 30.0f, 30.0f);
    SYP_InfantryMover* m = new SYP_InfantryMover(u);
    u->SetMover(m);
    ASSERT_TRUE(m->Init(nullptr));
    EXPECT_STREQ(u->GetVisualRep()->GetAnimationName(), "STND");
    Step(u, m, 30.0f, 30.0f, c.myFrom);
    m->SetActive(true);
    // Two still frames let the turn from the creation heading to myFrom end, so the idle mode is
    // certain before the turn under test.
    Step(u, m, 30.0f, 30.0f, c.myFrom);
    Step(u, m, 30.0f, 30.0f, c.myFrom);
    EXPECT_EQ(u->GetMotionMode(), 0);
    // The turn happens in this frame; the mode follows in the next one.
    Step(u, m, 30.0f, 30.0f, c.myTo);
    EXPECT_EQ(u->GetMotionMode(), 0);
    Step(u, m, 30.0f, 30.0f, c.myTo);
    EXPECT_EQ(u->GetMotionMode(), c.myTurnMode < 0 ? 0 : c.myTurnMode);
    // The sine is compared because the heading may be kept wrapped by 2 pi. At 3 pi per second a
    // frame of 0.1 s allows about 0.94 rad, so each of these turns is complete by now.
    EXPECT_NEAR(std::sin(m->GetVisualHeading()), std::sin(c.myTo), 1e-5f);
    // The turn mode lasts a single frame: with no further change of heading the mover goes back to
    // idle here.
    Step(u, m, 30.0f, 30.0f, c.myTo);
    EXPECT_EQ(u->GetMotionMode(), 0);
    EXPECT_FALSE(m->IsTurnAnimationPlaying());
  }
}

TEST_F(MoverTest, TheVisualHeadingTurnsAtThreePiPerSecond)
{
  SYP_Unit* u = myWorld.Make(80, "rifleman", 30.0f, 30.0f);
  SYP_InfantryMover* m = new SYP_InfantryMover(u);
  u->SetMover(m);
  ASSERT_TRUE(m->Init(nullptr));
  Step(u, m, 30.0f, 30.0f, 0.0f);
  // A shorter frame shows that the limit follows the elapsed time: 3 pi * 0.05 is about 0.471 rad,
  // well short of the 2 rad asked for, so the whole allowance is used.
  KI_Time::ourElapsedTime = 0.05f;
  Step(u, m, 30.0f, 30.0f, 2.0f);
  EXPECT_NEAR(m->GetVisualHeading(), 3.0f * 3.14159265f * 0.05f, 1e-5f);
  EXPECT_NEAR(u->GetVisualRep()->GetHeading(), 3.0f * 3.14159265f * 0.05f, 1e-5f);
}

TEST_F(MoverTest, AHaltShowsModeNineAtOnceOrAfterAThirdOfASecondWhenTheGameDefers)
{
  // At once when the game does not defer.
  {
    SYP_Unit* u = myWorld.Make(90, "rifleman", 30.0f, 30.0f);
    SYP_InfantryMover* m = new SYP_InfantryMover(u);
    u->SetMover(m);
    ASSERT_TRUE(m->Init(nullptr));
    m->StartMoving();
    EXPECT_TRUE(m->IsMoving());
    m->OnHalted();
    EXPECT_EQ(u->GetMotionMode(), 9);
    EXPECT_FALSE(m->IsMoving());
    EXPECT_TRUE(m->IsHalted());
  }
  SYP_InfantryMover::ourIsDeferring = []() { return true; };
  struct Case
  {
    int myRestartFrame;  // -1: the unit does not start moving again
    int myModeNineFrame; // -1: never
  };
  // The timer of 0.33 s has 0.03 left after three frames of 0.1 s and runs out in the fourth. In
  // the second case the unit starts moving before the step of frame 2, which cancels the pending
  // halt.
  const Case locCases[] = {{-1, 4}, {2, -1}};
  int locId = 91;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myRestartFrame);
    SYP_Unit* u = myWorld.Make(locId++, "rifleman", 30.0f, 30.0f);
    SYP_InfantryMover* m = new SYP_InfantryMover(u);
    u->SetMover(m);
    ASSERT_TRUE(m->Init(nullptr));
    m->StartMoving();
    Step(u, m, 30.0f, 30.0f, 0.0f);
    m->OnHalted();
    EXPECT_FLOAT_EQ(m->GetHaltTimer(), 0.33f);
    EXPECT_EQ(u->GetMotionMode(), 0);
    // Six frames reach 0.6 s, well past the timer, so a halt that was not cancelled would show up
    // in the second case. In the first, mode 9 must also last from frame 4 to the end.
    for (int locFrame = 1; locFrame <= 6; ++locFrame)
    {
      if (locFrame == c.myRestartFrame)
        m->StartMoving();
      Step(u, m, 30.0f, 30.0f, 0.0f);
      const bool locNine = c.myModeNineFrame > 0 && locFrame >= c.myModeNineFrame;
      EXPECT_EQ(u->GetMotionMode(), locNine ? 9 : 0) << "frame " << locFrame << " (" << 0.1f * locFrame << " s)";
    }
  }
}

TEST_F(MoverTest, TheGroundPoseLimitsPitchAndBankToTwentySevenDegrees)
{
  struct Slope
  {
    const char* myName;
    float (*myHeight)(float, float);
    float myHeading;
    float myPitch;
    float myBank;
  };
  // Static, because the height functions are plain function pointers: a lambda that captures a
  // local could not be converted to one.
  static const float locSteep = std::tan(40.0f * 3.14159265f / 180.0f);
  static const float locGentle = std::tan(10.0f * 3.14159265f / 180.0f);
  // Ground rising ahead gives a negative pitch, ground rising to the right a positive bank. The 40
  // degree slopes are cut to 27 degrees (0.471 rad), while 10 degrees passes as 0.1745. In the
  // last case the unit faces along x, so the slope in x becomes pitch and no bank.
  const Slope locSlopes[] = {
    {"rises steeply to the front", [](float, float z) { return z * locSteep; }, 0.0f, -0.47123894f, 0.0f},
    {"falls steeply to the front", [](float, float z) { return -z * locSteep; }, 0.0f, 0.47123894f, 0.0f},
    {"rises gently to the front", [](float, float z) { return z * locGentle; }, 0.0f, -0.17453293f, 0.0f},
    {"rises steeply to the right", [](float x, float) { return x * locSteep; }, 0.0f, 0.0f, 0.47123894f},
    {"falls steeply to the right", [](float x, float) { return -x * locSteep; }, 0.0f, 0.0f, -0.47123894f},
    {"rises along x, facing x", [](float x, float) { return x * locSteep; }, 1.5707964f, -0.47123894f, 0.0f},
  };
  for (const Slope& s : locSlopes)
  {
    SCOPED_TRACE(s.myName);
    KC_Vector3f locPosition, locAngles;
    SYP_InfantryMover::ComputeGroundPose(2.0f, s.myHeight, KC_Vector3f(10.0f, 0.0f, 20.0f), s.myHeading, locPosition,
                                         locAngles, 0.0f);
    EXPECT_NEAR(locAngles.x, s.myPitch, 1e-5f);
    EXPECT_NEAR(locAngles.y, s.myHeading, 1e-6f);
    EXPECT_NEAR(locAngles.z, s.myBank, 1e-5f);
  }
  // The height: the larger of the samples' mean and the ground at the centre,
  // plus the offset.
  KC_Vector3f locPosition, locAngles;
  SYP_InfantryMover::ComputeGroundPose(
    1.0f, [](float, float) { return 5.0f; }, KC_Vector3f(1.0f, 0.0f, 2.0f), 0.3f, locPosition, locAngles, 0.25f);
  // On level ground the mean and the centre are both 5, so the offset of 0.25 is all that is
  // added; x and z stay as given.
  EXPECT_FLOAT_EQ(locPosition.y, 5.25f);
  EXPECT_FLOAT_EQ(locPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(locPosition.z, 2.0f);
  // A ridge under the centre: the centre wins.
  SYP_InfantryMover::ComputeGroundPose(
    1.0f, [](float x, float z) { return (x == 1.0f && z == 2.0f) ? 3.0f : 1.0f; }, KC_Vector3f(1.0f, 0.0f, 2.0f), 0.0f,
    locPosition, locAngles, 0.0f);
  // The ground function returns 3 at exactly the centre and 1 elsewhere, so the samples' mean
  // alone would put the soldier inside the ridge.
  EXPECT_FLOAT_EQ(locPosition.y, 3.0f);
}

TEST_F(MoverTest, ACopterTiltsAtMostPiPerSecondAndSlowsWithinATenthOfPi)
{
  SYP_Unit* u = myWorld.Make(110, "jeep", 50.0f, 50.0f);
  SYP_CopterMover* m = new SYP_CopterMover(u);
  u->SetMover(m);
  ASSERT_TRUE(m->Init(nullptr));
  EXPECT_EQ(m->GetDimensions(), KC_Vector3f(1.0f, 1.0f, 1.0f));
  const float dt = 0.05f;
  KI_Time::ourElapsedTime = dt;
  // About 0.157 rad a frame, half of the slow range of about 0.314. Within that range each frame
  // therefore covers half of what remains.
  const float locMax = 3.14159265f * dt;
  const float locSlow = 3.14159265f / 10.0f;
  float locPitch = 0.0f;
  for (int i = 0; i < 40; ++i)
  {
    Step(u, m, 50.0f, 50.0f + 0.1f * (float)i, 0.2f, 1.0f, -0.5f);
    // Five full steps bring the pitch to about 0.785. The remaining 0.215 lies in the slow range,
    // so the sixth step is about 0.107, and the halving goes on until the target is practically
    // reached.
    const float locRemaining = 1.0f - locPitch;
    // The Part's rule: full steps outside the slow range, proportional within.
    const float locExpected = locRemaining >= locSlow ? std::fmin(locMax, locRemaining)
                                                      : std::fmin(locRemaining / locSlow * locMax, locRemaining);
    EXPECT_NEAR(m->GetVisualPitch() - locPitch, locExpected, 1e-5f) << "frame " << i;
    EXPECT_LE(m->GetVisualPitch() - locPitch, locMax + 1e-6f);
    locPitch = m->GetVisualPitch();
    EXPECT_FLOAT_EQ(u->GetVisualRep()->GetPitch(), locPitch);
    // The heading is expected at its full 0.2 from the first frame on, unlike the pitch, which
    // follows gradually.
    EXPECT_FLOAT_EQ(u->GetVisualRep()->GetHeading(), 0.2f);
  }
  EXPECT_NEAR(m->GetVisualPitch(), 1.0f, 0.02f);
  // The bank reached -0.5 (kept as an angle in [0, 2 pi)).
  EXPECT_NEAR(std::sin(m->GetVisualBank()), std::sin(-0.5f), 1e-4f);
  EXPECT_NEAR(std::cos(m->GetVisualBank()), std::cos(-0.5f), 1e-4f);
  // Moving 0.1 a frame of 0.05 s: 2 units per second.
  EXPECT_NEAR(m->GetSpeed(), 2.0f, 1e-3f);
}

// Compares three movers: one with no set of seen units, one with a set that the test fills later,
// and one aimed at a fixed point. Each is asked for its target before and after the unit moves.
TEST_F(MoverTest, AHomingProjectileAimsAtASeenUnitsBodyAtWhereAnUnseenOneWasShownAndLosesARemovedOne)
{
  SYP_Unit* u = myWorld.Make(120, "tank", 300.0f, 400.0f);
  ASSERT_NE(u, nullptr);
  // The mover receives a pointer to this set, and adding the unit later changes its answer. The
  // set is declared before the movers so that it is destroyed after them.
  KC_GrowingArray<SYP_Unit*> locSeen(4, 4);
  std::unique_ptr<SYP_HomingProjectileMover> locUnseen(SYP_HomingProjectileMover::CreateToUnit(
    KC_Vector3f(0.0f, 10.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 50.0f), 90.0f, myWorld.myUnits.get(), 120, nullptr));
  std::unique_ptr<SYP_HomingProjectileMover> locSeenBy(SYP_HomingProjectileMover::CreateToUnit(
    KC_Vector3f(0.0f, 10.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 50.0f), 90.0f, myWorld.myUnits.get(), 120, &locSeen));
  std::unique_ptr<SYP_HomingProjectileMover> locPoint(SYP_HomingProjectileMover::CreateToPosition(
    KC_Vector3f(0.0f, 10.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 50.0f), 90.0f, KC_Vector3f(7.0f, 8.0f, 9.0f)));
  ASSERT_TRUE(locUnseen && locSeenBy && locPoint);

  KC_Vector3f locAt;
  ASSERT_TRUE(locUnseen->GetTargetPosition(locAt));
  EXPECT_EQ(locAt, u->GetLastShownPosition());
  // Not in the set: where it was last shown, too.
  ASSERT_TRUE(locSeenBy->GetTargetPosition(locAt));
  EXPECT_EQ(locAt, u->GetLastShownPosition());
  locSeen.Add(u);
  // Shown only at its creation place (frozen, it is not shown again where
  // it goes): a frame moves the body away from it.
  u->Freeze(true);
  u->Frame(KC_Vector3f(310.0f, 0.0f, 405.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  // The checks that follow can tell the body from the last shown place only if the two differ.
  ASSERT_NE(u->GetPositionCopy(), u->GetLastShownPosition());
  // The body where it stands: the tank's sphere is centred on the unit.
  ASSERT_TRUE(locSeenBy->GetTargetPosition(locAt));
  EXPECT_EQ(locAt, KC_Vector3f(310.0f, 0.0f, 405.0f));
  ASSERT_TRUE(locUnseen->GetTargetPosition(locAt));
  EXPECT_EQ(locAt, u->GetLastShownPosition());
  ASSERT_TRUE(locPoint->GetTargetPosition(locAt));
  EXPECT_EQ(locAt, KC_Vector3f(7.0f, 8.0f, 9.0f));

  // Emptied first, so that the set holds no pointer to a unit that has been removed; u must not be
  // used after the removal either.
  locSeen.RemoveAll();
  ASSERT_TRUE(myWorld.myUnits->RemoveUnit(120));
  // The movers were given the container and the id 120. Once that unit is gone they report that
  // there is no target, instead of a stale position.
  EXPECT_FALSE(locUnseen->GetTargetPosition(locAt));
  EXPECT_FALSE(locSeenBy->GetTargetPosition(locAt));
}

TEST_F(MoverTest, AHitPushesTheSuspensionOfItsVehicleOnly)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(locFlatGround, nullptr));
  SpringCase locHit = locSpringMover(myWorld, 130, 500.0f, 500.0f);
  SpringCase locCalm = locSpringMover(myWorld, 131, 500.0f, 500.0f);
  Step(locHit.myUnit, locHit.myMover, 500.0f, 500.0f, 0.3f);
  // Same frame as the step before it: the flag keeps the clock and the suspension from advancing a
  // second time, so both vehicles go through the same steps.
  Step(locCalm.myUnit, locCalm.myMover, 500.0f, 500.0f, 0.3f, 0.0f, 0.0f, false);
  // With a tolerance of 0 the two bodies must match exactly before the push, so that a later
  // difference can come from nothing else.
  ASSERT_TRUE(locSameMatrix(locHit.myMover->GetLastSpringMatrix(), locCalm.myMover->GetLastSpringMatrix(), 0.0f));
  // A heavy hit from the front (the unit's hit reaction pushes with up to 4).
  locHit.myMover->Push(KC_Vector3f(std::sin(0.3f), 0.0f, std::cos(0.3f)), 4.0f);
  bool locDifferent = false;
  // The push shows once the suspension has been stepped, so several frames are watched and a
  // difference in one of them is enough.
  for (int i = 0; i < 5; ++i)
  {
    Step(locHit.myUnit, locHit.myMover, 500.0f, 500.0f, 0.3f);
    Step(locCalm.myUnit, locCalm.myMover, 500.0f, 500.0f, 0.3f, 0.0f, 0.0f, false);
    locDifferent = locDifferent ||
                   !locSameMatrix(locHit.myMover->GetLastSpringMatrix(), locCalm.myMover->GetLastSpringMatrix(), 1e-6f);
  }
  EXPECT_TRUE(locDifferent);
  // A mover without a vehicle takes hits without effect.
  SYP_Unit* u = myWorld.Make(132, "rifleman", 5.0f, 5.0f);
  SYP_InfantryMover* m = new SYP_InfantryMover(u);
  u->SetMover(m);
  m->Push(KC_Vector3f(1.0f, 0.0f, 0.0f), 4.0f);
  EXPECT_EQ(m->GetSpringVehicleId(), -1);
}

TEST_F(MoverTest, TheInfantryMoverAsksTheAnimationAfreshWhereItsMovesChange)
{
  SYP_Unit* u = myWorld.Make(95, "rifleman", 30.0f, 30.0f);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(u->GetVisualRep(), nullptr);
  // Both flags are set to the opposite of what Init must leave, so the checks below prove that
  // Init changed them.
  u->SetRememberedMovingFlag(true);
  u->SetAnimationDirtyFlag(false);
  SYP_InfantryMover* m = new SYP_InfantryMover(u);
  u->SetMover(m);
  ASSERT_TRUE(m->Init(nullptr));
  EXPECT_FALSE(u->GetRememberedMovingFlag());
  EXPECT_TRUE(u->GetAnimationDirtyFlag());
  // With an animation table a refresh answers the request: the first frame
  // refreshes once, the next not at all.
  ZAVP_AnimationTable locTable;
  // The table is a local while the unit lives on in the fixture, so the pointer has to be taken
  // back at the end of the test.
  u->SetAnimationTable(&locTable);
  SYP_VisualRep* r = u->GetVisualRep();
  // The refreshes are counted from here, so earlier ones do not matter: one for the request left
  // by Init, one for the start, one for the halt and one for the request raised by hand.
  const int locRefreshes = r->GetNumRefreshes();
  Step(u, m, 30.0f, 30.0f, 0.0f);
  EXPECT_EQ(r->GetNumRefreshes(), locRefreshes + 1);
  EXPECT_FALSE(u->GetAnimationDirtyFlag());
  Step(u, m, 30.0f, 30.0f, 0.0f);
  EXPECT_EQ(r->GetNumRefreshes(), locRefreshes + 1);
  // Starting asks and refreshes at once.
  m->StartMoving();
  EXPECT_EQ(r->GetNumRefreshes(), locRefreshes + 2);
  EXPECT_FALSE(u->GetAnimationDirtyFlag());
  // A halt forces its animation; the stop asks for a fresh one again.
  u->SetBaseAnimationPendingFlag(false);
  // No deferral hook is set in this test, so the halt takes effect within the call, and its mode
  // and refresh can be checked without a frame in between.
  m->OnHalted();
  EXPECT_TRUE(u->GetBaseAnimationPendingFlag());
  EXPECT_EQ(u->GetMotionMode(), 9);
  EXPECT_EQ(r->GetNumRefreshes(), locRefreshes + 3);
  // A request raised elsewhere is answered by the next frame.
  u->SetAnimationDirtyFlag(true);
  Step(u, m, 30.0f, 30.0f, 0.0f);
  EXPECT_EQ(r->GetNumRefreshes(), locRefreshes + 4);
  EXPECT_FALSE(u->GetAnimationDirtyFlag());
  u->SetAnimationTable(nullptr);
}
