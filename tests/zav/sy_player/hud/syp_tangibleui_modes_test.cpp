// The tangible UI's force-attack, repair, place-request and explicit-point
// modes on a scripted world: the circle's radius and fade, the unit and
// building rules, which units become friendly or enemy targets, the cursor
// shapes, and when a click orders and ends the mode. Also the selection of a
// unit's type around it and its marker.
#include "syp_tangibleui.h"

#include "ki_time.h"
#include "syp_cursor.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // One logged cursor request. The scripted mySetCursor drops its third argument, so the tests can
  // check the shape and the tint but not that value.
  struct Shape
  {
    int myShape;
    bool myTintedFlag;
  };
  // Grows with each cursor request; the tests read back(), the last shape asked for, and take an
  // empty list as no request at all.
  std::vector<Shape> ourShapes;
  std::vector<std::u16string> ourTooltips;
  // Points are kept as vectors so that a whole point can be compared in one EXPECT_EQ.
  std::vector<std::vector<float>> ourExplicitPoints;
  // From here down is the scripted world that the service lambdas read. They capture nothing and
  // look at these variables when called, so a test can change the world after SetUp without
  // installing a callback again.
  float ourHit[3] = {100.0f, 0.0f, 100.0f};
  bool ourGroundHit = true;
  // -1 stands for no unit under the cursor; another value is handed back as the picked unit.
  int ourUnit = -1;
  SYP_TangibleUI::HoverUnit ourHover;
  // The force-attack cases expect the in-range cursor for 1 and 2 and the out-of-range one for 0.
  int ourPreview = 3;
  bool ourCanAttackUnit = false;
  bool ourGroundWeapon = false;
  bool ourCanAttackGround = true;
  bool ourBallistic = false;
  float ourHitChance = 0.1f;
  // Chosen so that range + 0.1 comes to 100, which keeps the ballistic cases easy to work out: a
  // target 50 away gives 50 / 100 x 20 = 10.
  float ourMaxRange = 99.9f;
  // Where the selection stands. No test writes it, so SetUp leaves it alone. Its z equals the
  // default z of ourHit and its y is 0 too, so the distance to a ground target is just the
  // difference in x.
  float ourCentre[3] = {50.0f, 0.0f, 100.0f};
  bool ourBuilding = false;

  // Shared fixture: SetUp scripts the static services, Frame builds an interface and makes its
  // pick, and the test then calls one step with the input Frame returned. Results are read from
  // the interface, from the logs above, and from myOrderMode and myQueue, which the interface
  // reaches through pointers.
  class TangibleUIModesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ourShapes.clear();
      ourTooltips.clear();
      ourExplicitPoints.clear();
      ourHit[0] = 100.0f;
      ourHit[1] = 0.0f;
      ourHit[2] = 100.0f;
      ourGroundHit = true;
      ourUnit = -1;
      // Default values first, then the three flags that make the unit an ordinary visible one. A
      // test that needs a hidden or special unit changes just that flag.
      ourHover = SYP_TangibleUI::HoverUnit{};
      ourHover.myVisibleFlag = true;
      ourHover.mySelectableFlag = true;
      ourHover.myIconDrawnFlag = true;
      ourPreview = 3;
      ourCanAttackUnit = false;
      ourGroundWeapon = false;
      ourCanAttackGround = true;
      ourBallistic = false;
      ourHitChance = 0.1f;
      ourMaxRange = 99.9f;
      ourBuilding = false;

      SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
      // The services are static and outlive a test, so the table starts empty; a callback set by
      // one test must not answer in the next.
      s = SYP_TangibleUI::Services{};
      // The point is filled in even when the cast reports a miss, so the return value alone says
      // whether ground was hit.
      s.myCastGround = [](float, float, float (&anOut)[3], bool& aDownward) {
        aDownward = true;
        for (int k = 0; k < 3; ++k)
          anOut[k] = ourHit[k];
        return ourGroundHit;
      };
      // The area runs from 0 to 300 on both axes. An x of 301 is therefore just outside, which the
      // force-attack tests use.
      s.myGetPlayableArea = [](float (&anOut)[4]) {
        anOut[0] = 0.0f;
        anOut[1] = 0.0f;
        anOut[2] = 300.0f;
        anOut[3] = 300.0f;
        return true;
      };
      s.myHasSelectedSquads = []() { return true; };
      s.myPickUnit = [](float, float, bool, int, bool) { return ourUnit; };
      // The id, distance, health and owner are written whether or not a building is there;
      // ourBuilding decides. Id 7 is the one the enter and box tests expect back.
      s.myPickBuilding = [](float, float, uint32_t& anId, float& aDistance, float& aHealth, bool& anOwn) {
        anId = 7;
        aDistance = 10.0f;
        aHealth = 100.0f;
        anOwn = false;
        return ourBuilding;
      };
      s.myGetHoverUnit = [](int, SYP_TangibleUI::HoverUnit& anOut) {
        anOut = ourHover;
        return true;
      };
      s.myGetAttackPreview = [](int) { return ourPreview; };
      s.myCanAttackUnit = [](int) { return ourCanAttackUnit; };
      s.myFirstUnitFiresAtGround = []() { return ourGroundWeapon; };
      s.mySelectionCanAttackGround = [](const float (&)[3]) { return ourCanAttackGround; };
      s.myIsSelectionBallistic = []() { return ourBallistic; };
      s.myGetHitChance = [](const float (&)[3], float) { return ourHitChance; };
      // The ranges and centre feed the ballistic radius, which grows with the distance from this
      // centre.
      s.myGetSelectionRanges = [](float& aMinimum, float& aMaximum, float (&aCentre)[3]) {
        aMinimum = 0.0f;
        aMaximum = ourMaxRange;
        for (int k = 0; k < 3; ++k)
          aCentre[k] = ourCentre[k];
        return true;
      };
      s.mySetCursor = [](int aShape, bool aTinted, int) { ourShapes.push_back({aShape, aTinted}); };
      s.myShowTooltip = [](const KC_LocChar* const* someLines, int aCount) {
        for (int i = 0; i < aCount; ++i)
          ourTooltips.emplace_back(someLines[i]);
      };
      s.mySendExplicitPoint = [](const float (&aPoint)[3]) {
        ourExplicitPoints.push_back({aPoint[0], aPoint[1], aPoint[2]});
      };
    }
    void TearDown() override
    {
      // The interface goes first, while the callbacks are still installed; the static table is
      // emptied afterwards.
      myUI.reset();
      SYP_TangibleUI::ourServices = SYP_TangibleUI::Services{};
    }

    // A fresh interface in aMode with this frame's pick made.
    SYP_TangibleUI::ModeInput Frame(int aMode, bool aLeftPress = false, bool aRightPress = false,
                                    bool aPersistent = false)
    {
      myOrderMode = aMode;
      // Destroys the old interface before the new one is created. With the reset below alone,
      // Create would run while the old one still existed, and both would hold pointers to the same
      // mode and queue flag.
      myUI.reset();
      myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &myNode, &myOrderMode, &myQueue, nullptr,
                                        nullptr, mySettings));
      // A fatal ASSERT cannot be used in a function that returns a value, so a failed Create is
      // only recorded here and the pick below checks for null.
      EXPECT_NE(myUI, nullptr);
      // Cleared before the pick, so whatever is logged afterwards belongs to this frame.
      ourShapes.clear();
      SYP_TangibleUI::ModeInput locInput;
      locInput.myPickFlags = myUI ? myUI->Pick(true, -1) : 0;
      locInput.myLeftPressFlag = aLeftPress;
      locInput.myRightPressFlag = aRightPress;
      locInput.myPersistentFlag = aPersistent;
      return locInput;
    }

    Zek myNode;
    SYP_TangibleUI::Settings mySettings;
    int myOrderMode = SYP_TangibleUI::MODE_NONE;
    // Starts true so that the click test can see the order set it to false.
    bool myQueue = true;
    // Declared last, hence destroyed first: the interface holds pointers to the members above it.
    std::unique_ptr<SYP_TangibleUI> myUI;
  };
}

TEST_F(TangibleUIModesTest, ForceAttackCircleOnTheGround)
{
  // Non-ballistic: hit chance x 15; ballistic: distance / (range + 0.1) x 20; never under 2.5.
  struct Case
  {
    const char* myName;
    bool myBallistic;
    // The ballistic cases keep 0.9 here on purpose. The hit-chance rule would give 0.9 x 15 =
    // 13.5, which matches none of their radii, so using the wrong formula shows at once.
    float myHitChance;
    // The selection centre is at x = 50, so 55 is 5 away and gives 5 / 100 x 20 = 1, raised to
    // 2.5. At 200 the distance is 150 and the radius 30: being beyond the maximum range does not
    // cap it.
    float myTargetX;
    float myRadius;
  } locCases[] = {
    {"chance 0.1 gives the minimum, not 1.5", false, 0.1f, 100.0f, 2.5f},
    {"chance 0.5", false, 0.5f, 100.0f, 7.5f},
    {"chance 0", false, 0.0f, 100.0f, 2.5f},
    {"ballistic, 50 away of 100", true, 0.9f, 100.0f, 10.0f},
    {"ballistic, 5 away", true, 0.9f, 55.0f, 2.5f},
    {"ballistic, 150 away", true, 0.9f, 200.0f, 30.0f},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ourBallistic = c.myBallistic;
    ourHitChance = c.myHitChance;
    ourHit[0] = c.myTargetX;
    const SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK);
    EXPECT_EQ(locInput.myPickFlags & SYP_TangibleUI::PICK_GROUND, SYP_TangibleUI::PICK_GROUND);
    EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_NONE);
    EXPECT_TRUE(myUI->IsForceAttackOn());
    ASSERT_TRUE(myUI->IsCircleShown());
    // A tolerance rather than an exact match, since the ballistic radius is divided by 99.9 + 0.1,
    // and 99.9 has no exact float value.
    EXPECT_NEAR(myUI->GetCircleRadius(), c.myRadius, 1e-4f);
    EXPECT_FLOAT_EQ(myUI->GetCircleCentre()[0], c.myTargetX);
    ASSERT_FALSE(ourShapes.empty());
    EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_ATTACK);
    EXPECT_TRUE(ourShapes.back().myTintedFlag);
    // Without a click the mode must survive the frame.
    EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_FORCE_ATTACK);
  }

  // No circle outside the playable area or where the selection cannot attack.
  for (int k = 0; k < 2; ++k)
  {
    // Each pass breaks one condition only: first the selection refuses a point inside the area,
    // then it accepts a point at x = 301, outside it. The left press in both passes shows that a
    // refused click gives no order and does not end the mode.
    ourCanAttackGround = k == 1;
    ourHit[0] = k == 1 ? 301.0f : 100.0f;
    const SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, true);
    EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_NONE) << k;
    EXPECT_FALSE(myUI->IsCircleShown()) << k;
    EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED) << k;
    EXPECT_FALSE(ourShapes.back().myTintedFlag) << k;
    EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_FORCE_ATTACK) << k;
  }
}

TEST_F(TangibleUIModesTest, ForceAttackClicksOrderFadeAndEndUnlessAttackIsHeld)
{
  ourHitChance = 0.5f;
  SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, true);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_ATTACK_GROUND);
  EXPECT_FALSE(myUI->IsCircleShown());
  // After the click the circle no longer counts as shown but has 0.75 left to fade. Its radius
  // reads 7.0 from then on, not the 7.5 that 0.5 x 15 gives while aiming.
  EXPECT_FLOAT_EQ(myUI->GetCircleFadeRemaining(), 0.75f);
  EXPECT_FLOAT_EQ(myUI->GetCircleRadius(), 7.0f);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  // The order also clears the queue flag, which the fixture had set.
  EXPECT_FALSE(myQueue);

  // "ATTACK" held: the order is sent and the mode stays.
  locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, true, false, true);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_ATTACK_GROUND);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_FORCE_ATTACK);

  // A right press cancels, unless persistent.
  locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, false, true);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_CANCELLED);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  // While persistent, the same right press is ignored: no cancel, and the mode stays.
  locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, false, true, true);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_NONE);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_FORCE_ATTACK);

  // A building under the cursor: attack cursor and a building order.
  ourBuilding = true;
  locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, true);
  EXPECT_EQ(locInput.myPickFlags & SYP_TangibleUI::PICK_BUILDING, SYP_TangibleUI::PICK_BUILDING);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_ATTACK_BUILDING);
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_ATTACK);
  EXPECT_FALSE(myUI->IsCircleShown());
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  // A building is subject to the same can-attack check as open ground, so the click on it is
  // refused and the mode is kept.
  ourCanAttackGround = false;
  locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, true);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_NONE);
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_FORCE_ATTACK);
}

TEST_F(TangibleUIModesTest, ForceAttackUnitRules)
{
  struct Case
  {
    const char* myName;
    bool myLocalTeam;
    bool myVisible;
    int myPreview;
    // At 301 the ground point lies outside the playable area. A unit the preview calls in range
    // then gets the out-of-range cursor, yet it is still listed as an enemy target.
    float myTargetX;
    int myShape; // -1: none set
    // How many units each target list must hold after the step; a hidden unit goes into neither.
    int myFriendly, myEnemy;
  } locCases[] = {
    {"own team", true, true, 3, 100.0f, SYP_Cursor::SHAPE_EXPLICIT, 1, 0},
    {"enemy in range", false, true, 1, 100.0f, SYP_Cursor::SHAPE_ATTACK, 0, 1},
    {"enemy in range, no line of fire", false, true, 2, 100.0f, SYP_Cursor::SHAPE_ATTACK, 0, 1},
    {"enemy out of range", false, true, 0, 100.0f, SYP_Cursor::SHAPE_ATTACK_OOR, 0, 1},
    {"enemy in range outside the area", false, true, 1, 301.0f, SYP_Cursor::SHAPE_ATTACK_OOR, 0, 1},
    {"not visible", false, false, 1, 100.0f, -1, 0, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ourUnit = 42;
    ourHover.myLocalTeamFlag = c.myLocalTeam;
    ourHover.myVisibleFlag = c.myVisible;
    ourPreview = c.myPreview;
    ourHit[0] = c.myTargetX;
    const SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK);
    EXPECT_EQ(locInput.myPickFlags & SYP_TangibleUI::PICK_UNIT, SYP_TangibleUI::PICK_UNIT);
    EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_NONE);
    // For a hidden unit neither the pick nor the step may ask for a cursor, so the log stays as
    // empty as Frame left it.
    if (c.myShape < 0)
      EXPECT_TRUE(ourShapes.empty());
    else
    {
      ASSERT_FALSE(ourShapes.empty());
      EXPECT_EQ(ourShapes.back().myShape, c.myShape);
      EXPECT_TRUE(ourShapes.back().myTintedFlag);
    }
    EXPECT_EQ(myUI->GetFriendlyTargets().Count(), c.myFriendly);
    EXPECT_EQ(myUI->GetEnemyTargets().Count(), c.myEnemy);
    // This holds for the hidden unit as well, although the ground was hit: a picked unit keeps the
    // step away from the ground rules unless the selection fires at the ground.
    EXPECT_FALSE(myUI->IsCircleShown());
  }

  // A left press orders the enemy and ends the mode.
  ourHover.myLocalTeamFlag = false;
  ourHover.myVisibleFlag = true;
  ourPreview = 1;
  ourHit[0] = 100.0f;
  SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK, true);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_ATTACK_UNITS);
  ASSERT_EQ(myUI->GetEnemyTargets().Count(), 1);
  EXPECT_EQ(myUI->GetEnemyTargets()[0], 42);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);

  // A selection whose first unit fires at the ground takes the ground rules over the unit.
  ourGroundWeapon = true;
  locInput = Frame(SYP_TangibleUI::MODE_FORCE_ATTACK);
  EXPECT_EQ(myUI->RunForceAttack(locInput), SYP_TangibleUI::STEP_NONE);
  EXPECT_TRUE(myUI->IsCircleShown());
  EXPECT_EQ(myUI->GetEnemyTargets().Count(), 0);
}

TEST_F(TangibleUIModesTest, RepairTargetsCursorAndTooltip)
{
  struct Case
  {
    const char* myName;
    bool myLocalTeam;
    // Matters only for units of other teams: a damaged unit of the own team is repairable with or
    // without it.
    bool myAttackable;
    // Out of a maximum of 100. An own unit at 100 has nothing to repair and lands in the enemy
    // list, which in this mode holds the units a click will not repair.
    int myHealth;
    bool myTinted;
    int myFriendly, myEnemy;
  } locCases[] = {
    {"own damaged", true, false, 50, true, 1, 0},
    {"own damaged, attackable flag ignored", true, true, 50, true, 1, 0},
    {"own at full health", true, false, 100, false, 0, 1},
    {"attackable enemy", false, true, 50, false, 0, 1},
    {"neutral that cannot be attacked", false, false, 50, true, 1, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    // Frame does not clear the tooltips, and the second frame of the previous case may have added
    // one.
    ourTooltips.clear();
    ourUnit = 9;
    ourHover.myLocalTeamFlag = c.myLocalTeam;
    ourCanAttackUnit = c.myAttackable;
    ourHover.myHealth = c.myHealth;
    ourHover.myMaxHealth = 100;
    SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_REPAIR);
    EXPECT_EQ(myUI->RunRepair(locInput), SYP_TangibleUI::STEP_NONE);
    ASSERT_FALSE(ourShapes.empty());
    EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_REPAIR);
    EXPECT_EQ(ourShapes.back().myTintedFlag, c.myTinted);
    EXPECT_EQ(myUI->GetFriendlyTargets().Count(), c.myFriendly);
    EXPECT_EQ(myUI->GetEnemyTargets().Count(), c.myEnemy);
    if (c.myFriendly)
    {
      ASSERT_EQ(ourTooltips.size(), 1u);
      // The leading space is part of the expected text.
      EXPECT_TRUE(ourTooltips[0] == u" 50/100");
    }
    else
      EXPECT_TRUE(ourTooltips.empty());

    // The left press repairs only a friendly target.
    locInput = Frame(SYP_TangibleUI::MODE_REPAIR, true);
    // A press on a unit in the enemy list does nothing and leaves the repair mode on, so the
    // player can click again on another unit.
    EXPECT_EQ(myUI->RunRepair(locInput), c.myFriendly ? SYP_TangibleUI::STEP_REPAIR : SYP_TangibleUI::STEP_NONE);
    EXPECT_EQ(myOrderMode, c.myFriendly ? SYP_TangibleUI::MODE_NONE : SYP_TangibleUI::MODE_REPAIR);
  }

  // Ground: uncoloured, no order; a right press cancels.
  ourUnit = -1;
  SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_REPAIR, true);
  EXPECT_EQ(myUI->RunRepair(locInput), SYP_TangibleUI::STEP_NONE);
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_REPAIR);
  EXPECT_FALSE(ourShapes.back().myTintedFlag);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_REPAIR);
  locInput = Frame(SYP_TangibleUI::MODE_REPAIR, false, true);
  EXPECT_EQ(myUI->RunRepair(locInput), SYP_TangibleUI::STEP_CANCELLED);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
}

TEST_F(TangibleUIModesTest, ExplicitPointSendsTheGroundTargetOrCancels)
{
  // Three different coordinates, so a swapped or dropped one would show in the point that is sent.
  ourHit[0] = 12.0f;
  ourHit[1] = 3.0f;
  ourHit[2] = 45.0f;
  // The step is called directly, so the order mode plays no part and stays at none.
  SYP_TangibleUI::ModeInput locInput = Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_EQ(myUI->RunExplicitPoint(locInput), SYP_TangibleUI::STEP_NONE);
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_EXPLICIT);
  EXPECT_TRUE(ourShapes.back().myTintedFlag);
  EXPECT_TRUE(ourExplicitPoints.empty());

  locInput = Frame(SYP_TangibleUI::MODE_NONE, true);
  EXPECT_EQ(myUI->RunExplicitPoint(locInput), SYP_TangibleUI::STEP_EXPLICIT_POINT);
  ASSERT_EQ(ourExplicitPoints.size(), 1u);
  EXPECT_EQ(ourExplicitPoints[0], (std::vector<float>{12.0f, 3.0f, 45.0f}));

  // With both buttons pressed in one frame the right one wins: the step cancels and the count
  // below stays at the one point already sent.
  locInput = Frame(SYP_TangibleUI::MODE_NONE, true, true);
  EXPECT_EQ(myUI->RunExplicitPoint(locInput), SYP_TangibleUI::STEP_CANCELLED);
  EXPECT_EQ(ourExplicitPoints.size(), 1u);
  EXPECT_FALSE(myUI->IsBoxRunning());
}

TEST_F(TangibleUIModesTest, TheFrameRunsTheForceAttackStepAndItsCircleLastsOneFrame)
{
  // Through the real frame: mode 1 runs its step, the circle shows at the ground target.
  Frame(SYP_TangibleUI::MODE_FORCE_ATTACK);
  // Drops what the pick inside Frame may have logged, so the cursor checked below comes from
  // Update.
  ourShapes.clear();
  myUI->Update();
  EXPECT_TRUE(myUI->IsForceAttackOn());
  EXPECT_TRUE(myUI->IsCircleShown());
  // The default hit chance of 0.1 gives 1.5, raised to the minimum of 2.5.
  EXPECT_FLOAT_EQ(myUI->GetCircleRadius(), 2.5f);
  ASSERT_FALSE(ourShapes.empty());
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_ATTACK);

  // Leaving the mode: the next frame shows no circle and the force attack is off.
  myOrderMode = SYP_TangibleUI::MODE_NONE;
  // The same interface is kept here, without another Frame, because the point is whether state
  // from the previous frame is dropped.
  myUI->Update();
  EXPECT_FALSE(myUI->IsCircleShown());
  EXPECT_FALSE(myUI->IsForceAttackOn());

  // Repair through the frame.
  ourUnit = 3;
  ourHover.myLocalTeamFlag = true;
  ourHover.myHealth = 10;
  ourHover.myMaxHealth = 20;
  Frame(SYP_TangibleUI::MODE_REPAIR);
  ourShapes.clear();
  myUI->Update();
  ASSERT_FALSE(ourShapes.empty());
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_REPAIR);
  EXPECT_TRUE(ourShapes.back().myTintedFlag);
  EXPECT_EQ(myUI->GetFriendlyTargets().Count(), 1);
}

namespace
{
  // One logged call of the group-select marker, with its point copied out of the caller's array.
  struct Marker
  {
    float myPoint[3];
    float myScale;
    uint32_t myColor;
    float myFadeTime;
  };
  // SetUp does not know these two logs, so the test that uses them clears them itself.
  std::vector<Marker> ourMarkers;
  std::vector<float> ourRadii;
}

TEST_F(TangibleUIModesTest, SameTypeAroundUsesTheGroupRadiusAndShowsTheMarker)
{
  // Set before Frame, which passes the settings to Create.
  mySettings.myGroupSelectRadius = 30.0f;
  mySettings.myGroupSelectHeight = 2.0f;
  mySettings.myGroupSelectFadeoutTime = 1.5f;
  ourMarkers.clear();
  ourRadii.clear();
  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  // x and z have different slopes, so mixing them up changes the height: 20 and 40 give 0.2 + 4 =
  // 4.2, swapped they would give 0.4 + 2 = 2.4.
  s.myGetTerrainHeight = [](float anX, float aZ) { return anX * 0.01f + aZ * 0.1f; };
  // Returns the asked unit first and one id twice, and honours the maximum. The interface has to
  // drop the repeat.
  s.myGetSameTypeAround = [](int aUnit, float aRadius, uint16_t* anOut, int aMaximum) {
    ourRadii.push_back(aRadius);
    const uint16_t locFound[] = {(uint16_t)aUnit, 4, 8, 4};
    int n = 0;
    for (uint16_t u : locFound)
      if (n < aMaximum)
        anOut[n++] = u;
    return n;
  };
  s.myShowGroupSelectMarker = [](const float (&aPoint)[3], float aScale, uint32_t aColor, float aFade) {
    ourMarkers.push_back({{aPoint[0], aPoint[1], aPoint[2]}, aScale, aColor, aFade});
  };
  ourHover.myPosition[0] = 20.0f;
  // Far from the terrain height on purpose: a marker placed at the unit's own y would fail the
  // check for 6.2.
  ourHover.myPosition[1] = 99.0f;
  ourHover.myPosition[2] = 40.0f;

  Frame(SYP_TangibleUI::MODE_NONE);
  // The unit, 4 and 8; the repeated 4 is not listed twice.
  EXPECT_EQ(myUI->SelectSameTypeAround(6), 3);
  ASSERT_EQ(myUI->GetFriendlyTargets().Count(), 3);
  EXPECT_EQ(myUI->GetFriendlyTargets()[0], 6);
  // The third entry is 8, so the order of the search is kept and the second 4 did not take a
  // place.
  EXPECT_EQ(myUI->GetFriendlyTargets()[2], 8);
  ASSERT_EQ(ourRadii.size(), 1u);
  EXPECT_FLOAT_EQ(ourRadii[0], 30.0f);
  ASSERT_EQ(ourMarkers.size(), 1u);
  // At the unit's x and z, the terrain there (0.2 + 4) plus the marker height.
  EXPECT_FLOAT_EQ(ourMarkers[0].myPoint[0], 20.0f);
  // 4.2 from the terrain plus the height setting of 2.
  EXPECT_FLOAT_EQ(ourMarkers[0].myPoint[1], 6.2f);
  EXPECT_FLOAT_EQ(ourMarkers[0].myPoint[2], 40.0f);
  // The scale is twice the group radius of 30, so the marker spans the whole circle that was
  // searched.
  EXPECT_FLOAT_EQ(ourMarkers[0].myScale, 60.0f);
  EXPECT_EQ(ourMarkers[0].myColor, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(ourMarkers[0].myFadeTime, 1.5f);

  // A special unit: all the map, no marker.
  ourHover.mySpecialFlag = true;
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_EQ(myUI->SelectSameTypeAround(6), 3);
  ASSERT_EQ(ourRadii.size(), 2u);
  // The group radius setting is replaced by one large enough to take in the whole map; the marker
  // count below stays at the one from before.
  EXPECT_FLOAT_EQ(ourRadii[1], 10000000.0f);
  EXPECT_EQ(ourMarkers.size(), 1u);
}

namespace
{
  // State for the enter-building callbacks. SetUp does not restore it, so the enter test sets it
  // at its start.
  SYP_TangibleUI::EnterBuilding ourEnter;
  bool ourForeign = false;
  bool ourFirstCanEnter = true;
  bool ourAnyCanEnter = true;
  bool ourEnterAnswer = true;
  // One logged enter order: the building, the point it was given and whether it was to be queued.
  struct EnterCall
  {
    uint32_t myId;
    float myPoint[3];
    bool myQueueFlag;
  };
  std::vector<EnterCall> ourEnterCalls;
  std::vector<uint32_t> ourEnterPreviews;

  // Takes the flags in the order in which they are assigned below. For example (true, true, true,
  // true, false, 2, 4, false) is an enterable building owned by another player of a hostile team,
  // with 2 of 4 places taken and no resident seen.
  SYP_TangibleUI::EnterBuilding MakeBuilding(bool anEnterable, bool anOwned, bool anOtherPlayer, bool aHasTeam,
                                             bool aLocalTeam, int aResidents, int aCapacity, bool aVisibleResident)
  {
    SYP_TangibleUI::EnterBuilding b;
    b.myEnterableFlag = anEnterable;
    b.myOwnedFlag = anOwned;
    b.myOtherPlayerFlag = anOtherPlayer;
    b.myHasTeamFlag = aHasTeam;
    b.myLocalTeamFlag = aLocalTeam;
    b.myResidents = aResidents;
    b.myCapacity = aCapacity;
    b.myVisibleResidentFlag = aVisibleResident;
    return b;
  }
}

// A plain TEST: both rules are static functions of the building alone and need neither services
// nor an interface.
TEST(TangibleUIEnterRules, UsableAndKeptBuildings)
{
  struct Case
  {
    const char* myName;
    SYP_TangibleUI::EnterBuilding myBuilding;
    // No case has both. Usable needs an enterable building with room that is not another player's:
    // 3 of 4 passes, 4 of 4 does not. Kept is for an owned enemy building in which no resident is
    // seen; a hostile team without an owner is not enough.
    bool myUsable, myKept;
  } locCases[] = {
    {"free neutral house", MakeBuilding(true, false, false, false, false, 0, 4, false), true, false},
    {"own team, room left", MakeBuilding(true, true, false, true, true, 3, 4, false), true, false},
    {"own team, full", MakeBuilding(true, true, false, true, true, 4, 4, false), false, false},
    {"not enterable", MakeBuilding(false, false, false, false, false, 0, 4, false), false, false},
    {"another player of the own team", MakeBuilding(true, true, true, true, true, 0, 4, false), false, false},
    {"enemy, nobody seen inside", MakeBuilding(true, true, true, true, false, 2, 4, false), false, true},
    {"enemy, a resident seen", MakeBuilding(true, true, true, true, false, 2, 4, true), false, false},
    {"enemy team without an owner", MakeBuilding(true, false, false, true, false, 0, 4, false), false, false},
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(SYP_TangibleUI::IsEnterBuildingUsable(c.myBuilding), c.myUsable) << c.myName;
    EXPECT_EQ(SYP_TangibleUI::KeepsEnterBuilding(c.myBuilding), c.myKept) << c.myName;
  }
}

TEST_F(TangibleUIModesTest, EnterOrderPressHoldAndHover)
{
  ourEnter = MakeBuilding(true, false, false, false, false, 0, 4, false);
  ourForeign = false;
  ourFirstCanEnter = ourAnyCanEnter = ourEnterAnswer = true;
  ourEnterCalls.clear();
  ourEnterPreviews.clear();
  ourBuilding = true;
  ourHit[0] = 12.0f;
  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  s.myGetEnterBuilding = [](uint32_t, SYP_TangibleUI::EnterBuilding& anOut) {
    anOut = ourEnter;
    return true;
  };
  s.myHasForeignSquadSelected = []() { return ourForeign; };
  s.myFirstSquadCanEnterBuildings = []() { return ourFirstCanEnter; };
  s.myAnySquadCanEnterBuildings = []() { return ourAnyCanEnter; };
  // Logs the order before answering, so an order the selection turns down is counted too.
  s.myEnterBuildingOrder = [](uint32_t anId, const float (&aPoint)[3], bool aQueue) {
    ourEnterCalls.push_back({anId, {aPoint[0], aPoint[1], aPoint[2]}, aQueue});
    return ourEnterAnswer;
  };
  s.myShowEnterPreview = [](uint32_t anId) { ourEnterPreviews.push_back(anId); };
  // On the frame of the press the button counts as held as well; later frames have only the held
  // flag, and the idle input has neither.
  SYP_TangibleUI::EnterInput locPress;
  locPress.myRightPressFlag = true;
  locPress.myRightHeldFlag = true;
  SYP_TangibleUI::EnterInput locHeld;
  locHeld.myRightHeldFlag = true;
  const SYP_TangibleUI::EnterInput locIdle;

  // A right press on a usable building enters it from the ground point; the answer is the selection's.
  Frame(SYP_TangibleUI::MODE_NONE);
  ourEnterAnswer = false;
  EXPECT_FALSE(myUI->RunEnterOrder(locPress));
  ourEnterAnswer = true;
  EXPECT_TRUE(myUI->RunEnterOrder(locPress));
  // Both presses reached the selection, including the one it answered with false, so the step
  // passes the answer on rather than deciding it.
  ASSERT_EQ(ourEnterCalls.size(), 2u);
  EXPECT_EQ(ourEnterCalls[1].myId, 7u);
  EXPECT_FLOAT_EQ(ourEnterCalls[1].myPoint[0], 12.0f);
  // Outside the stack mode the order goes out unqueued.
  EXPECT_FALSE(ourEnterCalls[1].myQueueFlag);

  // In stack mode the order queues and the mode ends.
  Frame(SYP_TangibleUI::MODE_STACK);
  EXPECT_TRUE(myUI->RunEnterOrder(locPress));
  ASSERT_EQ(ourEnterCalls.size(), 3u);
  EXPECT_TRUE(ourEnterCalls[2].myQueueFlag);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);

  // A full building of the own team gets no order; an enemy one is entered; a blocked press none.
  ourEnter = MakeBuilding(true, true, false, true, true, 4, 4, false);
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myUI->RunEnterOrder(locPress));
  EXPECT_EQ(ourEnterCalls.size(), 3u);
  // Not usable, since it belongs to another player, but kept because nobody is seen inside; for a
  // press that is enough.
  ourEnter = MakeBuilding(true, true, true, true, false, 1, 4, false);
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_TRUE(myUI->RunEnterOrder(locPress));
  EXPECT_EQ(ourEnterCalls.size(), 4u);
  Frame(SYP_TangibleUI::MODE_NONE);
  // Set after Frame, since a new interface replaces the old one there.
  myUI->SetEnterBlocked(true);
  myUI->RunEnterOrder(locPress);
  EXPECT_EQ(ourEnterCalls.size(), 4u);
  // Forgets what the presses above may have logged, so the hover check can expect exactly one
  // preview.
  ourEnterPreviews.clear();

  // Held: "Enter" only for a usable building and a first squad that can go in.
  ourEnter = MakeBuilding(true, false, false, false, false, 0, 4, false);
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_TRUE(myUI->RunEnterOrder(locHeld));
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_ENTER);
  // ourAnyCanEnter stays true, so the answer for a held button hangs on the first squad alone.
  ourFirstCanEnter = false;
  // The interface is reused without Frame, so the log has to be cleared by hand.
  ourShapes.clear();
  EXPECT_FALSE(myUI->RunEnterOrder(locHeld));
  EXPECT_TRUE(ourShapes.empty());

  // Hovering a hostile building nobody is seen in: the preview, and forgotten after the frame.
  ourEnter = MakeBuilding(true, true, true, true, false, 1, 4, false);
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_TRUE(myUI->RunEnterOrder(locIdle));
  EXPECT_EQ(ourShapes.back().myShape, SYP_Cursor::SHAPE_ENTER);
  EXPECT_EQ(ourEnterPreviews, std::vector<uint32_t>{7u});
  EXPECT_EQ(myUI->GetEnterBuildingId(), SYP_TangibleUI::NO_ENTER_BUILDING);
  // With a resident seen it is forgotten at once.
  ourEnter.myVisibleResidentFlag = true;
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myUI->RunEnterOrder(locIdle));
  // Still the one preview from the hover before.
  EXPECT_EQ(ourEnterPreviews.size(), 1u);

  // A foreign squad in the selection, or the mega map: no enter order.
  ourEnter = MakeBuilding(true, false, false, false, false, 0, 4, false);
  ourForeign = true;
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myUI->RunEnterOrder(locPress));
  EXPECT_EQ(ourEnterCalls.size(), 4u);
  EXPECT_EQ(myUI->GetEnterBuildingId(), SYP_TangibleUI::NO_ENTER_BUILDING);
}

namespace
{
  // Stand-ins for buildings: the box step only keeps and hands over their addresses.
  char ourBuildingSlots[2];
  // One shared log for several callbacks, so that their order can be checked and not just their
  // number.
  std::vector<std::string> ourBoxCalls;
}

TEST_F(TangibleUIModesTest, TheBoxStepSelectsTheBuildingsUnderTheCursorAtTheRelease)
{
  ourBoxCalls.clear();
  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  // Knows only id 7, the one the scripted pick reports. The address serves as an identity and is
  // not read through here.
  s.myFindBuilding = [](uint32_t anId) {
    return anId == 7 ? reinterpret_cast<SYP_Building*>(&ourBuildingSlots[0]) : nullptr;
  };
  s.myClearUnitSelection = []() { ourBoxCalls.push_back("clear units"); };
  s.myTellSelectionObservers = []() { ourBoxCalls.push_back("observers"); };
  // Compares the address, so feedback for a wrong building would appear in the log as a different
  // text.
  s.myPlayContainerSelectFeedback = [](SYP_Building* aBuilding) {
    ourBoxCalls.push_back(aBuilding == reinterpret_cast<SYP_Building*>(&ourBuildingSlots[0]) ? "feedback 7"
                                                                                              : "feedback ?");
  };

  // Still held: nothing happens.
  ourBuilding = true;
  // A unit is under the cursor together with the building; at the release the building takes
  // precedence and the hover units are emptied.
  ourUnit = 5;
  Frame(SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myUI->RunSelectionBoxStep(true, false));
  EXPECT_TRUE(ourBoxCalls.empty());
  EXPECT_EQ(myUI->GetSelectedBuildingCount(), 0);

  // Released over the building: it alone is selected, the units go, the observers hear once.
  EXPECT_TRUE(myUI->RunSelectionBoxStep(true, true));
  EXPECT_EQ(myUI->GetSelectedBuildingCount(), 1);
  EXPECT_EQ(myUI->GetFirstSelectedBuilding(), reinterpret_cast<SYP_Building*>(&ourBuildingSlots[0]));
  EXPECT_EQ(myUI->GetHoverUnits().Count(), 0);
  // The vectors compare in order: the units are cleared before the observers are told, and the
  // feedback comes last.
  EXPECT_EQ(ourBoxCalls, (std::vector<std::string>{"clear units", "observers", "feedback 7"}));

  // Released over open ground: the building selection empties, the units stay.
  ourBoxCalls.clear();
  ourBuilding = false;
  // A new pick on the same interface. Frame would build a fresh one, with no building selection
  // left to empty.
  myUI->Pick(true, -1);
  EXPECT_FALSE(myUI->RunSelectionBoxStep(false, false));
  EXPECT_EQ(myUI->GetSelectedBuildingCount(), 0);
  EXPECT_EQ(ourBoxCalls, std::vector<std::string>{"observers"});

  // With the mega map open the step does nothing.
  ourBoxCalls.clear();
  s.myIsMegaMapOpen = []() { return true; };
  ourBuilding = true;
  Frame(SYP_TangibleUI::MODE_NONE);
  // A selection made beforehand, of another building than the one under the cursor. The count
  // alone could not tell a skipped step from a replaced selection, but the empty call log below
  // can.
  myUI->SetSelectedBuilding(reinterpret_cast<SYP_Building*>(&ourBuildingSlots[1]));
  EXPECT_FALSE(myUI->RunSelectionBoxStep(false, true));
  EXPECT_EQ(myUI->GetSelectedBuildingCount(), 1);
  EXPECT_TRUE(ourBoxCalls.empty());
}
