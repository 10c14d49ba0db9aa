// The placing order modes of the tangible UI: the deployment mask's pulse,
// the drop zone (the multiplayer right press that waits for a first zone,
// the highlighted cell, the palettes) and the support-weapon placement (one
// point, two points fired on the second release only, the right press that
// steps back, a blocked press, an object weapon without its object).
#include "syp_tangibleui_zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
  // The intensity repeats whenever the phase grows by the speed, because the sine's sign is
  // dropped. With speed 1 and depth 0.5, phase 0.25 gives 0.5 x 0.70710678 + 0.5 = 0.853553, and
  // phase 1.5 gives |-1| and so full intensity, the same as phase 0.5.
  TEST(DeploymentPulseTest, IntensityTable)
  {
    struct Case
    {
      float myPhase, mySpeed, myDepth, myExpected;
    };
    // depth x |sin(phase x pi / speed)| + (1 - depth); sin(pi/4) = 0.70710678
    const Case locCases[] = {
        {0.0f, 1.0f, 0.5f, 0.5f},        // dimmest point
        {0.5f, 1.0f, 0.5f, 1.0f},        // half the speed: brightest
        {0.25f, 1.0f, 0.5f, 0.853553f},  // a quarter
        {1.5f, 1.0f, 0.5f, 1.0f},        // |sin| keeps it above the floor
        {0.7f, 0.0f, 0.5f, 1.0f},        // speed 0 keeps full intensity
        {0.0f, 2.0f, 2.0f, 0.0f},        // depth 2 is taken as 1
        {0.3f, 2.0f, -1.0f, 1.0f},       // a negative depth as 0
    };
    for (const Case& c : locCases)
    {
      // Phase 0 labels two rows; the expected value in the failure message, 0.5 or 0, tells them
      // apart.
      SCOPED_TRACE(c.myPhase);
      EXPECT_NEAR(c.myExpected, SYP_DeploymentPulse(c.myPhase, c.mySpeed, c.myDepth), 1e-5f);
    }
  }

  TEST(DeploymentPulseTest, DepthHalfSwingsBetweenHalfAndOneOverFrames)
  {
    // One mode object runs through the whole loop, because the phase it keeps between updates is
    // what is tested. 400 frames of 0.01 move the phase by 4.0, which is five full swings at speed
    // 0.8.
    SYP_DropZoneMode locMode;
    SYP_DropZoneInput locIn;
    locIn.myGroundHitFlag = true;  // outside the zone: the pulse runs
    locIn.myPulseSpeed = 0.8f;
    locIn.myPulseDepth = 0.5f;
    locIn.myFrameTime = 0.01f;
    // Both start values lie outside the possible range of 0 to 1, so the first frame replaces
    // them.
    float locMin = 2.0f, locMax = -1.0f;
    for (int i = 0; i < 400; ++i)
    {
      const SYP_DropZoneStep locStep = locMode.Update(locIn);
      ASSERT_TRUE(locStep.myMaskShownFlag);
      locMin = std::fmin(locMin, locStep.myMaskIntensity);
      locMax = std::fmax(locMax, locStep.myMaskIntensity);
    }
    // The tolerance is wide because the phase moves in steps of 0.01 and rounding may keep a
    // sample from landing exactly on the peak or the floor. The two bounds that follow are much
    // tighter, as no sample may leave the range at all.
    EXPECT_NEAR(0.5f, locMin, 1e-3f);
    EXPECT_NEAR(1.0f, locMax, 1e-3f);
    EXPECT_GE(locMin, 0.5f - 1e-6f);
    EXPECT_LE(locMax, 1.0f + 1e-6f);
  }

  TEST(DropZoneModeTest, TheRightPressWaitsForTheFirstZoneInMultiplayer)
  {
    struct Case
    {
      bool myHasSet, myMultiplayer, myCancels;
    };
    const Case locCases[] = {
        {false, true, false},  // multiplayer, no zone yet: the player must choose one
        {true, true, true},
        {false, false, true},  // single play may always leave
        {true, false, true},
    };
    for (const Case& c : locCases)
    {
      // The two flags make a distinct number from 0 to 3 for each row: no zone set in multiplayer
      // is 1, a set zone in single play is 2.
      SCOPED_TRACE(c.myHasSet * 2 + c.myMultiplayer);
      SYP_DropZoneMode locMode;
      SYP_DropZoneInput locIn;
      locIn.myRightPressFlag = true;
      locIn.myHasSetDropZoneFlag = c.myHasSet;
      locIn.myMultiplayerFlag = c.myMultiplayer;
      locIn.myFrameTime = 0.1f;
      const SYP_DropZoneStep locStep = locMode.Update(locIn);
      EXPECT_EQ(c.myCancels ? SYP_DropZoneStep::ACTION_CANCEL : SYP_DropZoneStep::ACTION_NONE, locStep.myAction);
      // A refused right press is an ordinary frame: the mask stays up and the phase moves from 0
      // by the frame time, 0.1. A cancel hides the mask and leaves the phase at 0, so the next use
      // of the mode starts afresh.
      EXPECT_EQ(!c.myCancels, locStep.myMaskShownFlag);
      EXPECT_FLOAT_EQ(c.myCancels ? 0.0f : 0.1f, locMode.GetPhase());
    }
  }

  TEST(DropZoneModeTest, InsideHighlightsTheCellOutsidePulsesAndAPressSets)
  {
    SYP_DropZoneMode locMode;
    SYP_DropZoneInput locIn;
    locIn.myPulseSpeed = 0.6f;
    locIn.myPulseDepth = 0.5f;
    locIn.myFrameTime = 0.05f;
    locIn.myGroundHitFlag = true;
    locIn.myInZoneFlag = true;
    // Only x and z are set, as the cell lies in the ground plane. The values are picked off the
    // cell's edges, so that a mix-up of the two axes or of the lower and upper edge shows.
    locIn.myGroundTarget[0] = 7.5f;
    locIn.myGroundTarget[2] = 4.0f;

    SYP_DropZoneStep locStep = locMode.Update(locIn);
    EXPECT_EQ(std::string("SetLZ"), locStep.myCursorShape);
    EXPECT_TRUE(locStep.myCursorColouredFlag);
    ASSERT_TRUE(locStep.myHighlightFlag);
    // The cell is given as low x, low z, high x, high z and is 3 wide. Rounding down to a multiple
    // of 3 turns 7.5 into 6 and 4 into 3; adding 3 gives the upper edges 9 and 6.
    EXPECT_EQ(6.0f, locStep.myCell[0]);
    EXPECT_EQ(3.0f, locStep.myCell[1]);
    EXPECT_EQ(9.0f, locStep.myCell[2]);
    EXPECT_EQ(6.0f, locStep.myCell[3]);
    ASSERT_TRUE(locStep.myPalette);
    EXPECT_EQ(0xFF002000u, locStep.myPalette[0]);
    EXPECT_EQ(0u, locStep.myPalette[4]);
    EXPECT_EQ(0xFFA0A000u, locStep.myPalette[8]);
    EXPECT_FLOAT_EQ(1.0f, locStep.myMaskIntensity);
    // Inside the zone the phase doesn't run but is parked at half the speed, 0.6 / 2 = 0.3. There
    // the sine is 1, so the mask doesn't jump in brightness when the cursor leaves the zone.
    EXPECT_FLOAT_EQ(0.3f, locMode.GetPhase());

    // Out of the zone the pulse starts at its brightest and the phase runs on.
    locIn.myInZoneFlag = false;
    locStep = locMode.Update(locIn);
    EXPECT_EQ(std::string("SetLZOOZ"), locStep.myCursorShape);
    EXPECT_FALSE(locStep.myCursorColouredFlag);
    EXPECT_FALSE(locStep.myHighlightFlag);
    ASSERT_TRUE(locStep.myPalette);
    EXPECT_EQ(0xFF000400u, locStep.myPalette[0]);
    EXPECT_EQ(0xFF005000u, locStep.myPalette[3]);
    // The intensity comes from the phase before this frame's time is added: 0.3 gives 1.0, and
    // then the phase becomes 0.35. Adding the time first would give about 0.983 here.
    EXPECT_NEAR(1.0f, locStep.myMaskIntensity, 1e-5f);
    EXPECT_FLOAT_EQ(0.35f, locMode.GetPhase());

    // No ground hit: the mask keeps pulsing with the palette it has.
    locIn.myGroundHitFlag = false;
    locStep = locMode.Update(locIn);
    EXPECT_EQ(nullptr, locStep.myPalette);
    // The phase is still 0.35 from the frame before, so the value is 0.5 x 0.9659 + 0.5, about
    // 0.983. A missed ground doesn't stop the clock.
    EXPECT_NEAR(0.5f * std::fabs(std::sin(0.35f * 3.14159f / 0.6f)) + 0.5f, locStep.myMaskIntensity, 1e-5f);

    locIn.myGroundHitFlag = true;
    locIn.myInZoneFlag = true;
    locIn.myLeftPressFlag = true;
    locStep = locMode.Update(locIn);
    // Setting the zone ends the mode: the mask goes away in the same frame and the phase returns
    // to 0 instead of staying parked at 0.3.
    EXPECT_EQ(SYP_DropZoneStep::ACTION_SET, locStep.myAction);
    EXPECT_FALSE(locStep.myMaskShownFlag);
    EXPECT_EQ(0.0f, locMode.GetPhase());
  }

  // Frames of the support-weapon placement.
  class SupportPlacementTest : public ::testing::Test
  {
  protected:
    // Runs one frame. The three button flags are overwritten on each call, so a press lasts for
    // one frame, while the weapon, the targets and the placement's own progress carry over to the
    // next call.
    SYP_SupportStep Frame(bool aPress, bool aRelease, bool aRight = false)
    {
      myIn.myLeftPressFlag = aPress;
      myIn.myLeftReleaseFlag = aRelease;
      myIn.myRightPressFlag = aRight;
      return myPlacement.Update(myWeapon, myIn);
    }
    void Ground(float anX, float aZ)
    {
      myIn.myGroundTarget[0] = anX;
      myIn.myGroundTarget[2] = aZ;
    }
    // The second point stands for what the marker preview reports. It differs from the ground
    // targets used in the tests, so a shot shows which source its second point came from.
    void SetUp() override
    {
      myIn.myPlaceableFlag = true;
      myIn.mySecondPoint[0] = 40.0f;
      myIn.mySecondPoint[2] = 41.0f;
    }
    // The tests that leave the traits alone rely on the defaults describing a one-point weapon,
    // whose first press arms it.
    SYP_SupportWeaponTraits myWeapon;
    SYP_SupportInput myIn;
    SYP_SupportPlacement myPlacement;
  };

  TEST_F(SupportPlacementTest, ATwoPointWeaponFiresOnTheSecondReleaseOnly)
  {
    myWeapon.myTwoPointFlag = true;
    Ground(10.0f, 20.0f);
    // The first press only stores a point: the placement is aiming but not armed. Being armed is
    // what makes a release fire, so the release of this same press must pass without a shot.
    EXPECT_EQ(SYP_SupportStep::ACTION_NONE, Frame(true, false).myAction);
    EXPECT_TRUE(myPlacement.IsAiming());
    EXPECT_FALSE(myPlacement.IsArmed());
    EXPECT_EQ(SYP_SupportStep::ACTION_NONE, Frame(false, true).myAction);  // the first release
    // The cursor moves on before the second press, so that a first point read too late would come
    // out as (30, 35) instead of (10, 20).
    Ground(30.0f, 35.0f);
    EXPECT_EQ(SYP_SupportStep::ACTION_NONE, Frame(false, false).myAction);
    EXPECT_EQ(SYP_SupportStep::ACTION_NONE, Frame(true, false).myAction);
    EXPECT_TRUE(myPlacement.IsArmed());
    // A frame with the button held and no edge keeps the weapon armed and asks for the tactical
    // aids to be turned off, without firing yet.
    const SYP_SupportStep locHeld = Frame(false, false);
    EXPECT_EQ(SYP_SupportStep::ACTION_NONE, locHeld.myAction);
    EXPECT_TRUE(locHeld.myDeactivateTacticalAidsFlag);
    const SYP_SupportStep locFired = Frame(false, true);
    ASSERT_EQ(SYP_SupportStep::ACTION_FIRE, locFired.myAction);
    // The first point stays where the first press put it; the second is the preview's.
    EXPECT_EQ(10.0f, locFired.myFirstPoint[0]);
    EXPECT_EQ(20.0f, locFired.myFirstPoint[2]);
    EXPECT_EQ(40.0f, locFired.mySecondPoint[0]);
    EXPECT_EQ(41.0f, locFired.mySecondPoint[2]);
    // Firing uses up the armed state, so a further release can't fire the same placement twice.
    EXPECT_FALSE(myPlacement.IsArmed());
  }

  TEST_F(SupportPlacementTest, ARightPressAfterTheFirstPointStepsBackElseCancels)
  {
    struct Case
    {
      bool myTwoPoint;
      bool myFirstPressed;
      SYP_SupportStep::Action myExpected;
    };
    const Case locCases[] = {
        {true, true, SYP_SupportStep::ACTION_STEP_BACK},
        {true, false, SYP_SupportStep::ACTION_CANCEL},
        {false, true, SYP_SupportStep::ACTION_CANCEL},  // a one-point weapon has no first step
        {false, false, SYP_SupportStep::ACTION_CANCEL},
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(c.myTwoPoint * 2 + c.myFirstPressed);
      // The placement is shared by all rows, so progress left by the row before has to be dropped
      // first.
      myPlacement.Clear();
      myWeapon.myTwoPointFlag = c.myTwoPoint;
      if (c.myFirstPressed)
        Frame(true, false);
      // With a one-point weapon the first press arms at once. There is no earlier step to return
      // to, so the right press cancels although a press came before it.
      EXPECT_EQ(c.myExpected, Frame(false, false, true).myAction);
      EXPECT_FALSE(myPlacement.IsAiming());
      EXPECT_FALSE(myPlacement.IsArmed());
      // After stepping back the next press is a first point again.
      if (c.myExpected == SYP_SupportStep::ACTION_STEP_BACK)
      {
        // Had the step back kept the first point, this press would count as the second one and the
        // release after it would fire. No action on the release proves that the count started
        // over.
        Frame(true, false);
        EXPECT_EQ(SYP_SupportStep::ACTION_NONE, Frame(false, true).myAction);
      }
    }
  }

  TEST_F(SupportPlacementTest, AOnePointWeaponFiresOnItsReleaseAtTheSnappedTarget)
  {
    // The ground target (1, 2) and the snapped target (5, 6) differ, so the fired point tells
    // which of them was used.
    Ground(1.0f, 2.0f);
    myIn.myTarget[0] = 5.0f;
    myIn.myTarget[2] = 6.0f;
    myIn.mySnappedFlag = true;
    Frame(true, false);
    EXPECT_TRUE(myPlacement.IsArmed());
    const SYP_SupportStep locStep = Frame(false, true);
    ASSERT_EQ(SYP_SupportStep::ACTION_FIRE, locStep.myAction);
    EXPECT_EQ(5.0f, locStep.myFirstPoint[0]);
    EXPECT_EQ(6.0f, locStep.myFirstPoint[2]);

    // Nothing snapped: the ground target.
    myPlacement.Clear();
    // The target still holds (5, 6) from before. With the flag off it must be ignored, and the
    // shot goes to the ground at x = 1.
    myIn.mySnappedFlag = false;
    Frame(true, false);
    EXPECT_EQ(1.0f, Frame(false, true).myFirstPoint[0]);
  }

  TEST_F(SupportPlacementTest, BlockedPressesAndReleasesDoNothing)
  {
    // A blocked press must not arm, or a later release would fire a shot the player never started.
    myIn.myBlockedFlag = true;
    Frame(true, false);
    EXPECT_FALSE(myPlacement.IsArmed());
    myIn.myBlockedFlag = false;
    Frame(true, false);
    // Blocking after the press holds the shot back but doesn't drop it: the release gives no
    // action and the weapon remains armed.
    myIn.myBlockedFlag = true;
    EXPECT_EQ(SYP_SupportStep::ACTION_NONE, Frame(false, true).myAction);
    EXPECT_TRUE(myPlacement.IsArmed());
  }

  TEST_F(SupportPlacementTest, CursorsAndAnObjectWeaponWithoutItsObject)
  {
    myIn.myPlaceableFlag = false;
    // With nothing pressed, the preview depends on the placeable flag: off the area there is none,
    // and inside it appears without a press.
    SYP_SupportStep locStep = Frame(false, false);
    EXPECT_EQ(std::string("SupportWeaponOOZ"), locStep.myCursorShape);
    EXPECT_FALSE(locStep.myPreviewFlag);

    myIn.myPlaceableFlag = true;
    locStep = Frame(false, false);
    EXPECT_EQ(std::string("SupportWeapon"), locStep.myCursorShape);
    EXPECT_TRUE(locStep.myCursorColouredFlag);
    EXPECT_TRUE(locStep.myPreviewFlag);

    // The weapon now needs an object as its target and the input offers none. The cursor says so
    // on the press, and the release then yields ACTION_DISARMED in place of a shot.
    myWeapon.myObjectTargetFlag = true;
    locStep = Frame(true, false);
    EXPECT_EQ(std::string("SupportWeaponNotAllowed"), locStep.myCursorShape);
    // Aiming keeps the preview off the playable area too.
    myIn.myPlaceableFlag = false;
    locStep = Frame(false, true);
    EXPECT_EQ(SYP_SupportStep::ACTION_DISARMED, locStep.myAction);
    EXPECT_TRUE(locStep.myPreviewFlag);
    EXPECT_FALSE(myPlacement.IsArmed());
  }
}

namespace
{
  // The type filter is a sum of bits: air 1, ground 2, infantry 4, heavy armour 8. Infantry, air
  // and heavy together give 4 + 1 + 8 = 13. Note that -1, which lets every type through, and 0,
  // which matches no unit, are opposite results.
  TEST(AbilityRulesTest, UnitTypeFilterTeamRulesAndAttackCursor)
  {
    struct FilterCase
    {
      bool myUnits, myInfantry, myGround, myAir, myHeavy;
      int myExpected;
    };
    const FilterCase locFilters[] = {
        {false, true, true, true, true, -1},    // not a unit ability: every type
        {true, false, false, false, false, 0},  // no type flag finds no unit
        {true, true, false, false, false, 4},
        {true, false, true, false, false, 2},
        {true, false, false, true, false, 1},
        {true, false, false, false, true, 8},
        {true, true, false, true, true, 13},
    };
    for (const FilterCase& c : locFilters)
    {
      SCOPED_TRACE(c.myExpected);
      SYP_AbilityTargetRules locRules;
      locRules.myTargetsUnitsFlag = c.myUnits;
      locRules.myInfantryFlag = c.myInfantry;
      locRules.myGroundFlag = c.myGround;
      locRules.myAirFlag = c.myAir;
      locRules.myHeavyArmorFlag = c.myHeavy;
      EXPECT_EQ(c.myExpected, SYP_AbilityUnitTypeFilter(locRules));
    }

    // The two bools after the rules say whether the unit belongs to the local team and whether it
    // is an enemy. Each of the two permissions opens its own side alone, and a unit on neither
    // side passes.
    SYP_AbilityTargetRules locRules;
    locRules.myMayTargetEnemiesFlag = true;
    EXPECT_FALSE(SYP_AbilityAcceptsTeam(locRules, true, false));
    EXPECT_TRUE(SYP_AbilityAcceptsTeam(locRules, false, true));
    EXPECT_TRUE(SYP_AbilityAcceptsTeam(locRules, false, false));  // unowned: the caller's own rule
    locRules.myMayTargetEnemiesFlag = false;
    locRules.myMayTargetLocalTeamFlag = true;
    EXPECT_TRUE(SYP_AbilityAcceptsTeam(locRules, true, false));
    EXPECT_FALSE(SYP_AbilityAcceptsTeam(locRules, false, true));

    // Range is judged before the preview: out of range gives AttackOOR even with a preview of 1.
    // In range the preview decides, with 1 for a clear attack, 2 for AttackOOLOF and 0 for
    // AttackOOR again.
    EXPECT_EQ(std::string("AttackOOR"), SYP_AbilityAttackCursor(false, 1));
    EXPECT_EQ(std::string("Attack"), SYP_AbilityAttackCursor(true, 1));
    EXPECT_EQ(std::string("AttackOOLOF"), SYP_AbilityAttackCursor(true, 2));
    EXPECT_EQ(std::string("AttackOOR"), SYP_AbilityAttackCursor(true, 0));
  }
}

// The same modes run by the tangible UI itself, without a cursor (no
// presses): the mask it drives, the cursor it sets, a missing weapon.
#include "syp_cursor.h"
#include "syp_tangibleui.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"
#include "ki_time.h"
#include "zavp_tangibleui.h"

#include <memory>
#include <vector>

namespace
{
  // The service hooks are lambdas without captures, so they share this one global record with the
  // tests. The vectors collect what the UI asked for; the two flags are answers a test sets for
  // the hooks to return.
  struct Recorded
  {
    std::vector<int> myShapes;
    std::vector<float> myIntensities;
    std::vector<bool> myCells;
    bool myInZone = false;
    bool myGround = true;
  };
  Recorded ourRecorded;

  class TangibleUIZonesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The record outlives the fixture, so it is emptied before each test.
      ourRecorded = Recorded();
      // The result is kept because TearDown destroys the directory only when this call reports
      // that it made one.
      myOwnDirectoryFlag = ZavpMakeGameDirectory(myDir.Path());
      ASSERT_TRUE(SYCO_Directory::Exists());
      // The type file has to be on disk before the compile, as the document's text includes it by
      // name.
      sycotest::WriteFile(myDir.File("tui.velmtype"), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
      const std::string locDoc = sycotest::CompileText(
          myDir.Path(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
      ASSERT_FALSE(locDoc.empty());
      myDocument.reset(Zek::Create(locDoc.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // The UI gets pointers to the fixture's order mode and queue flag. A test can therefore
      // switch the mode after creation, and sees the UI's own changes in the same variable.
      myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, myDocument->GetMember("myTangibleUI"),
                                        &myOrderMode, &myQueueFlag, nullptr, nullptr, SYP_TangibleUI::Settings()));
      ASSERT_NE(myUI, nullptr);
      // The service tables are static and shared by the whole test program. Copies are taken
      // before any hook is replaced, so that TearDown can put them back.
      myOldServices = SYP_TangibleUI::ourServices;
      myOldZoneServices = SYP_TangibleUI::ourZoneServices;
      SYP_TangibleUI::ourServices.mySetCursor = [](int aShape, bool, int) { ourRecorded.myShapes.push_back(aShape); };
      // The cursor ray hits (10, 0, 10) whatever the screen position is. The point is filled in
      // even when the hook reports a miss, so the UI has to go by the return value.
      SYP_TangibleUI::ourServices.myCastGround = [](float, float, float (&anOut)[3], bool& aDown) {
        anOut[0] = 10.0f;
        anOut[1] = 0.0f;
        anOut[2] = 10.0f;
        aDown = true;
        return ourRecorded.myGround;
      };
      SYP_TangibleUI::ourZoneServices.myIsMultiplayer = [] { return true; };
      SYP_TangibleUI::ourZoneServices.myIsInDeploymentZone = [](const float (&)[3]) { return ourRecorded.myInZone; };
      // One entry goes into both vectors per call, which keeps the intensity and the cell flag of
      // a frame at the same index. A cell pointer that isn't null means the highlight was asked
      // for.
      SYP_TangibleUI::ourZoneServices.myShowDeploymentMask = [](bool, float anIntensity, const uint32_t*,
                                                                const float* aCell) {
        ourRecorded.myIntensities.push_back(anIntensity);
        ourRecorded.myCells.push_back(aCell != nullptr);
      };
    }
    void TearDown() override
    {
      SYP_TangibleUI::ourServices = myOldServices;
      SYP_TangibleUI::ourZoneServices = myOldZoneServices;
      myUI.reset();
      if (myOwnDirectoryFlag)
        SYCO_Directory::Destroy();
    }

    ZavTempDir myDir;
    bool myOwnDirectoryFlag = false;
    std::unique_ptr<Zek> myDocument;
    // Declared after the document it was created from, so it is also destroyed before it.
    std::unique_ptr<SYP_TangibleUI> myUI;
    int myOrderMode = SYP_TangibleUI::MODE_SET_DROPZONE;
    bool myQueueFlag = false;
    SYP_TangibleUI::Services myOldServices;
    SYP_TangibleUI::ZoneServices myOldZoneServices;
  };

  TEST_F(TangibleUIZonesTest, TheDropZoneMaskPulsesOutsideTheZoneAndHighlightsInside)
  {
    // The UI takes its frame time from this global clock value. It is put back right after the
    // last update and before the first assertion, as a failed ASSERT would leave the test at once.
    const float locOldElapsed = KI_Time::ourElapsedTime;
    KI_Time::ourElapsedTime = 0.01f;
    const float locSpeed = myUI->GetDeploymentPulseSpeed();
    // The frames cover two full swings whatever the default speed is, plus two spare ones for the
    // rounding down. A speed of 0.8, for example, needs about 2 x 0.8 / 0.01 = 160 frames.
    const int locFrames = int(2.0f * locSpeed / 0.01f) + 2;
    for (int i = 0; i < locFrames; ++i)
      myUI->UpdateSetDropZone();
    ourRecorded.myInZone = true;
    myUI->UpdateSetDropZone();
    KI_Time::ourElapsedTime = locOldElapsed;

    // The mask service must be called once per frame: all the frames outside the zone and the one
    // inside it.
    ASSERT_EQ(size_t(locFrames + 1), ourRecorded.myIntensities.size());
    float locMin = 2.0f, locMax = -1.0f;
    for (int i = 0; i < locFrames; ++i)
    {
      locMin = std::fmin(locMin, ourRecorded.myIntensities[size_t(i)]);
      locMax = std::fmax(locMax, ourRecorded.myIntensities[size_t(i)]);
      EXPECT_FALSE(ourRecorded.myCells[size_t(i)]);
    }
    // The default depth 0.5 swings the mask between 0.5 and 1.
    EXPECT_NEAR(0.5f, locMin, 2e-3f);
    EXPECT_NEAR(1.0f, locMax, 2e-3f);
    EXPECT_EQ(1.0f, ourRecorded.myIntensities.back());
    EXPECT_TRUE(ourRecorded.myCells.back());
    EXPECT_EQ(SYP_Cursor::SHAPE_SET_LZ_OOZ, ourRecorded.myShapes.front());
    EXPECT_EQ(SYP_Cursor::SHAPE_SET_LZ, ourRecorded.myShapes.back());
    // The last frame, inside the zone, parks the phase at half the speed, just as the mode does
    // when it is run on its own.
    EXPECT_FLOAT_EQ(locSpeed * 0.5f, myUI->GetDropZoneMode().GetPhase());
  }

  TEST_F(TangibleUIZonesTest, LandingZoneCursorAndASupportWeaponThatIsNotThere)
  {
    // The deployment zone hook answers false here, yet the cursor is the allowed one. For a
    // landing zone the ground hit decides, and a miss gives the out-of-zone shape.
    myUI->UpdateSetLandingZone();
    ourRecorded.myGround = false;
    myUI->UpdateSetLandingZone();
    ASSERT_EQ(2u, ourRecorded.myShapes.size());
    EXPECT_EQ(SYP_Cursor::SHAPE_SET_LZ, ourRecorded.myShapes[0]);
    EXPECT_EQ(SYP_Cursor::SHAPE_SET_LZ_OOZ, ourRecorded.myShapes[1]);

    ZavDebugCapture locCapture;
    // No support weapon hook was installed by this fixture. The update must report that once and
    // return before it touches the cursor, so the count of shapes stays at two.
    myUI->UpdateSupportWeapon();
    EXPECT_EQ(1, locCapture.CountErrors("no support weapon"));
    EXPECT_EQ(2u, ourRecorded.myShapes.size());
  }
}

// The ability modes over a scripted world: one unit under the cursor at
// (30, 0, 40), the ground at (10, 0, 10) inside a 100 x 100 playable area.
namespace
{
  // Answers and records for the ability hooks, global for the same reason as the record above. The
  // defaults describe the plain good case: the ability exists and a unit of another team is in
  // range with a clear attack.
  struct AbilityWorld
  {
    SYP_AbilityTraits myTraits;
    bool myHasAbility = true;
    int myUnit = 7;
    bool myLocalTeam = false;
    bool myInRange = true;
    int myPreview = 1;
    std::vector<int> myFilters;
    std::vector<std::string> myMarkers, myUses;
  };
  AbilityWorld ourWorld;

  class TangibleUIAbilityTest : public TangibleUIZonesTest
  {
  protected:
    void SetUp() override
    {
      // The base has to run first: it saves the general service table before the hooks below
      // overwrite parts of it, so its TearDown undoes these changes as well.
      TangibleUIZonesTest::SetUp();
      ourWorld = AbilityWorld();
      myOldAbilityServices = SYP_TangibleUI::ourAbilityServices;
      SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
      s.myHasSelectedSquads = [] { return true; };
      // Filter 0 finds nobody, as with SYP_AbilityUnitTypeFilter. For other filters the scripted
      // unit is returned unchecked, so the tests look at the recorded filter instead.
      s.myPickUnit = [](float, float, bool, int aFilter, bool) {
        ourWorld.myFilters.push_back(aFilter);
        return aFilter == 0 ? -1 : ourWorld.myUnit;
      };
      s.myGetHoverUnit = [](int, SYP_TangibleUI::HoverUnit& u) {
        u.myVisibleFlag = true;
        u.myLocalTeamFlag = ourWorld.myLocalTeam;
        u.myPosition[0] = 30.0f;
        u.myPosition[2] = 40.0f;
        return true;
      };
      s.myGetPlayableArea = [](float (&anArea)[4]) {
        anArea[0] = anArea[1] = 0.0f;
        anArea[2] = anArea[3] = 100.0f;
        return true;
      };
      s.myGetAttackPreview = [](int) { return ourWorld.myPreview; };
      SYP_TangibleUI::AbilityServices& a = SYP_TangibleUI::ourAbilityServices;
      a.myGetAbility = [](int anIndex, SYP_AbilityTraits& anOut) {
        anOut = ourWorld.myTraits;
        // The slot asked for is written over the copied traits, so that a recorded use shows which
        // slot the UI looked up.
        anOut.myIndex = anIndex;
        return ourWorld.myHasAbility;
      };
      a.myIsInRange = [](int, const float (&)[3]) { return ourWorld.myInRange; };
      a.myIsValidGround = [](int, const float (&)[3]) { return true; };
      // A marker is recorded as its sign and its x cut to a whole number. That is enough to tell
      // the targets apart: "+30" is the unit accepted, "-30" the unit refused, "+10" the ground.
      a.myShowMarker = [](int, bool aPositive, const float (&p)[3]) {
        ourWorld.myMarkers.push_back(std::string(aPositive ? "+" : "-") + std::to_string(int(p[0])));
      };
      a.myUse = [](uint32_t anId, int anIndex) {
        ourWorld.myUses.push_back("use " + std::to_string(anId) + " " + std::to_string(anIndex));
      };
      a.myUseOnUnit = [](uint32_t anId, int aUnit) {
        ourWorld.myUses.push_back("unit " + std::to_string(anId) + " " + std::to_string(aUnit));
      };
      a.myUseAtPosition = [](uint32_t anId, const float (&p)[3]) {
        ourWorld.myUses.push_back("ground " + std::to_string(anId) + " " + std::to_string(int(p[0])) + " " +
                                  std::to_string(int(p[2])));
      };
      ourWorld.myTraits.myId = 4711;
      ourWorld.myTraits.myRules.myTargetsUnitsFlag = true;
      ourWorld.myTraits.myRules.myInfantryFlag = true;
      ourWorld.myTraits.myRules.myMayTargetEnemiesFlag = true;
      ourWorld.myTraits.myCursorShape = SYP_Cursor::SHAPE_ATTACK;
      myOrderMode = SYP_TangibleUI::MODE_SPECIAL_ABILITY_1;
    }
    void TearDown() override
    {
      SYP_TangibleUI::ourAbilityServices = myOldAbilityServices;
      TangibleUIZonesTest::TearDown();
    }
    // Runs one frame of slot 0. A left release alone is enough to use the ability, and the order
    // mode isn't reset here, so calls in a row continue in the mode the last one left.
    SYP_TangibleUI::AbilityTargetKind Frame(bool aReleaseFlag = false, bool aRightFlag = false)
    {
      SYP_TangibleUI::AbilityInput locIn;
      locIn.myLeftReleaseFlag = aReleaseFlag;
      locIn.myRightPressFlag = aRightFlag;
      return myUI->RunAbility(0, locIn);
    }
    SYP_TangibleUI::AbilityServices myOldAbilityServices;
  };

  TEST_F(TangibleUIAbilityTest, AnEnemyInRangeIsAimedWithTheAttackPreviewAndTakesTheAbilityOnTheRelease)
  {
    struct Case
    {
      int myPreview, myShape;
    } locCases[] = {{1, SYP_Cursor::SHAPE_ATTACK}, {2, SYP_Cursor::SHAPE_ATTACK_OOLOF}, {0, SYP_Cursor::SHAPE_ATTACK_OOR}};
    for (const Case& c : locCases)
    {
      ourWorld.myPreview = c.myPreview;
      // Clearing makes sure that the last shape checked comes from this row's frame and not from
      // an earlier one.
      ourRecorded.myShapes.clear();
      EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_UNIT, Frame());
      ASSERT_FALSE(ourRecorded.myShapes.empty());
      EXPECT_EQ(c.myShape, ourRecorded.myShapes.back()) << c.myPreview;
    }
    // Infantry only: the pick's type filter 4.
    EXPECT_EQ(4, ourWorld.myFilters.back());
    EXPECT_EQ("+30", ourWorld.myMarkers.back());
    EXPECT_TRUE(ourWorld.myUses.empty());
    EXPECT_EQ(SYP_TangibleUI::MODE_SPECIAL_ABILITY_1, myOrderMode);
    // The preview is still 0 from the last row, which showed the out-of-range cursor. The ability
    // is used all the same, since the attack preview changes the cursor but doesn't refuse the
    // target.
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_UNIT, Frame(true));
    EXPECT_EQ(std::vector<std::string>{"unit 4711 7"}, ourWorld.myUses);
    EXPECT_EQ(SYP_TangibleUI::MODE_NONE, myOrderMode);
  }

  TEST_F(TangibleUIAbilityTest, OutOfRangeOrRefusedSidesAreNoTargetAndTheGroundTakesOver)
  {
    // Out of range and not usable from afar: the negative marker, the
    // out-of-range cursor; the release only shows "MoveNotAllowed".
    ourWorld.myInRange = false;
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_NONE, Frame());
    EXPECT_EQ("-30", ourWorld.myMarkers.back());
    EXPECT_EQ(SYP_Cursor::SHAPE_ATTACK_OOR, ourRecorded.myShapes.back());
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_NONE, Frame(true));
    EXPECT_EQ(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, ourRecorded.myShapes.back());
    EXPECT_TRUE(ourWorld.myUses.empty());
    // A refused release uses nothing and keeps the mode, so the player can go on aiming.
    EXPECT_EQ(SYP_TangibleUI::MODE_SPECIAL_ABILITY_1, myOrderMode);
    // Usable from afar: aimed all the same.
    ourWorld.myTraits.myUsableFromAfarFlag = true;
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_UNIT, Frame());
    // The target is accepted, but the unit is still out of range, so the cursor goes on showing
    // that.
    EXPECT_EQ(SYP_Cursor::SHAPE_ATTACK_OOR, ourRecorded.myShapes.back());

    // A unit of the local team without the flag for it: the ground instead.
    ourWorld.myInRange = true;
    // A unit is still under the cursor. Its team is refused by the rules, and the search then goes
    // on to the ground because the ability may target that too.
    ourWorld.myLocalTeam = true;
    ourWorld.myTraits.myTargetsGroundFlag = true;
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_GROUND, Frame());
    EXPECT_EQ("+10", ourWorld.myMarkers.back());
    EXPECT_EQ(SYP_Cursor::SHAPE_ATTACK, ourRecorded.myShapes.back());
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_GROUND, Frame(true));
    EXPECT_EQ(std::vector<std::string>{"ground 4711 10 10"}, ourWorld.myUses);
    EXPECT_EQ(SYP_TangibleUI::MODE_NONE, myOrderMode);
  }

  TEST_F(TangibleUIAbilityTest, NoTypeFlagFindsNoUnitAndUntargetedAbilitiesAreUsedAtOnce)
  {
    // None of the four type flags: filter 0, which finds no unit.
    ourWorld.myTraits.myRules.myInfantryFlag = false;
    EXPECT_EQ(SYP_TangibleUI::ABILITY_TARGET_NONE, Frame());
    EXPECT_EQ(0, ourWorld.myFilters.back());
    // With no unit found there is nothing to mark, not even with the negative marker that an
    // out-of-range unit gets.
    EXPECT_TRUE(ourWorld.myMarkers.empty());

    ourWorld.myTraits.myNeedsNoTargetFlag = true;
    // Neither button is used: an ability without a target goes off in the first frame of its mode,
    // with its slot index 0, and ends the mode.
    Frame();
    EXPECT_EQ(std::vector<std::string>{"use 4711 0"}, ourWorld.myUses);
    EXPECT_EQ(SYP_TangibleUI::MODE_NONE, myOrderMode);
  }

  TEST_F(TangibleUIAbilityTest, ARightPressOrNoAbilityCancelsWithoutAUse)
  {
    Frame(false, true);
    EXPECT_EQ(SYP_TangibleUI::MODE_NONE, myOrderMode);
    // The mode is set again because the cancel before it left MODE_NONE; otherwise the next check
    // would pass without the UI doing anything.
    myOrderMode = SYP_TangibleUI::MODE_SPECIAL_ABILITY_2;
    ourWorld.myHasAbility = false;
    // A release comes with the missing ability, to show that the mode ends without any use being
    // sent.
    Frame(true);
    EXPECT_EQ(SYP_TangibleUI::MODE_NONE, myOrderMode);
    EXPECT_TRUE(ourWorld.myUses.empty());
    EXPECT_TRUE(ourWorld.myMarkers.empty());
  }
}

// A support weapon's target snaps to what lies under the cursor: a unit at
// (30, 0, 40), a building at (50, 0, 60), else the ground at (10, 0, 10).
#include "syp_uihandler.h"
#include "zavp_root.h"

namespace
{
  // State for the snapping hooks. Distances are compared squared: with the building fixed at 50, a
  // unit at 100 is the farther one and a unit at 25 the nearer. Previews are stored as x and z.
  struct SnapWorld
  {
    SYP_SupportWeaponTraits myWeapon;
    int myUnit = -1;
    bool myBuilding = false;
    float myUnitDistance2 = 100.0f;  // the building is 50 (squared) away
    std::vector<std::vector<float>> myPreviews;
  };
  SnapWorld ourSnap;

  TEST_F(TangibleUIZonesTest, ASupportWeaponSnapsToTheUnitOrTheNearerBuildingElseAimsAtTheGround)
  {
    ourSnap = SnapWorld();
    SYP_UIHandler locHud;
    SYP_UIHandler* locOldHud = ZAVP_Root::ourUIHandler;
    // The UI reaches its handler through this static, which borrows the local object for the
    // length of the test.
    ZAVP_Root::ourUIHandler = &locHud;
    SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
    s.myGetPlayableArea = [](float (&anArea)[4]) {
      anArea[0] = anArea[1] = 0.0f;
      anArea[2] = anArea[3] = 100.0f;
      return true;
    };
    s.myPickUnit = [](float, float, bool, int, bool) { return ourSnap.myUnit; };
    s.myUnitDistanceSquared = [](int) { return ourSnap.myUnitDistance2; };
    s.myGetHoverUnit = [](int, SYP_TangibleUI::HoverUnit& u) {
      u.myVisibleFlag = true;
      u.myPosition[0] = 30.0f;
      u.myPosition[2] = 40.0f;
      return true;
    };
    // The outputs are filled even when no building is reported, so a UI that ignored the return
    // value would snap to building 9 in the last row.
    s.myPickBuilding = [](float, float, uint32_t& anId, float& aDistance2, float& aHealth, bool& anOwn) {
      anId = 9;
      aDistance2 = 50.0f;
      aHealth = 1.0f;
      anOwn = false;
      return ourSnap.myBuilding;
    };
    SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
    z.myGetSupportWeapon = [](int, SYP_SupportWeaponTraits& anOut) {
      anOut = ourSnap.myWeapon;
      return true;
    };
    // Answers for id 9 alone, which ties the position to the id that the building pick returned.
    z.myGetBuildingPosition = [](uint32_t anId, float (&p)[3]) {
      p[0] = 50.0f;
      p[1] = 0.0f;
      p[2] = 60.0f;
      return anId == 9;
    };
    // Records the target the UI settled on, which is the result under test, and fills in a second
    // point because the caller passes one to be written.
    z.myPreviewSupportMarker = [](const SYP_SupportPlacement&, const float (&aTarget)[3], float (&aSecond)[3]) {
      ourSnap.myPreviews.push_back({aTarget[0], aTarget[2]});
      aSecond[0] = aSecond[1] = 0.0f;
      aSecond[2] = 1.0f;
    };
    struct Case
    {
      const char* myName;
      bool mySnapUnits, mySnapBuildings;
      int myUnit;
      bool myBuilding;
      float myUnitDistance2;
      std::vector<float> myTarget;
    };
    // The unit, once picked, stays in the frame's hover list.
    const Case locCases[] = {
        {"no snapping", false, false, -1, true, 100.0f, {10.0f, 10.0f}},
        {"the building alone", true, true, -1, true, 100.0f, {50.0f, 60.0f}},
        {"the nearer building", true, true, 3, true, 100.0f, {50.0f, 60.0f}},
        {"the nearer unit", true, true, 3, true, 25.0f, {30.0f, 40.0f}},
        {"units only", true, false, 3, true, 100.0f, {30.0f, 40.0f}},
        {"buildings only, none", false, true, 3, false, 100.0f, {10.0f, 10.0f}},
    };
    // The rows with a unit at 100 differ in what the weapon may snap to: with both allowed the
    // building wins, since 50 < 100, and with units alone the building's distance doesn't count.
    // In the last row the unit is there but may not be used, so the ground is left.
    for (const Case& c : locCases)
    {
      ourSnap.myWeapon.mySnapToUnitsFlag = c.mySnapUnits;
      ourSnap.myWeapon.mySnapToBuildingsFlag = c.mySnapBuildings;
      ourSnap.myUnit = c.myUnit;
      ourSnap.myBuilding = c.myBuilding;
      ourSnap.myUnitDistance2 = c.myUnitDistance2;
      ourSnap.myPreviews.clear();
      myUI->UpdateSupportWeapon();
      // A frame without any press must still preview once; the check also guards the access to the
      // first entry that follows.
      ASSERT_EQ(1u, ourSnap.myPreviews.size()) << c.myName;
      EXPECT_EQ(c.myTarget, ourSnap.myPreviews[0]) << c.myName;
    }
    ZAVP_Root::ourUIHandler = locOldHud;
  }
}
