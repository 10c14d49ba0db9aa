// The script camera: its delayed moves, units of zoom and bank, the borders'
// slide, the stored-view listing and its console slot checks, and moves
// from scripts with values that are not numbers.
#include "zavp_scriptcamera.h"

#include "ki_time.h"
#include "kr_console.h"
#include "sy3d_console.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syp_uihandler.h"
#include "syp_zavcamera.h"
#include "zavp_root.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <unistd.h>

namespace
{
  // The view reported by the hook that the fixture installs. Tests overwrite ourRtsView in mid-run
  // to change what the next store reads.
  struct RtsView
  {
    KC_Vector3f myPosition;
    float myPitch;
    float myHeading;
    float myFov;
  };
  RtsView ourRtsView;

  bool locGetRtsView(KC_Vector3f* aPosition, float* aPitch, float* aHeading, float* aFov)
  {
    *aPosition = ourRtsView.myPosition;
    *aPitch = ourRtsView.myPitch;
    *aHeading = ourRtsView.myHeading;
    *aFov = ourRtsView.myFov;
    return true;
  }

  // A frame of the given game and real lengths.
  void locFrame(float aGameSeconds, float aRealSeconds)
  {
    // Both the frame lengths and the running clocks move by the same amounts, so code that reads
    // either one sees the same frame. The clocks are static and carry over from test to test, so
    // only differences between them mean anything.
    KI_Time::ourElapsedTime = aGameSeconds;
    KI_Time::ourRealElapsedTime = aRealSeconds;
    KI_Time::ourCurrentTime += aGameSeconds;
    KI_Time::ourRealCurrentTime += aRealSeconds;
  }

  // The hooks are process-wide, so the fixture saves them, leaves just the view getter set during
  // a test and puts the old ones back afterwards.
  class ScriptCameraTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myHooks = ZAVP_ScriptCameraHooks::Get();
      ZAVP_ScriptCameraHooks::Get() = ZAVP_ScriptCameraHooks{};
      ZAVP_ScriptCameraHooks::Get().myGetRtsView = locGetRtsView;
      ourRtsView = RtsView{KC_Vector3f(100.0f, 50.5f, -20.0f), 0.5f, 1.0f, 60.0f};
    }
    void TearDown() override
    {
      ZAVP_ScriptCameraHooks::Get() = myHooks;
      // Sets the frame lengths back to zero; the running clocks keep their values, since adding 0
      // doesn't turn them back.
      locFrame(0.0f, 0.0f);
    }
    ZAVP_ScriptCameraHooks myHooks;
  };
}

TEST_F(ScriptCameraTest, DelayedMovesRunWhenTheirOwnDelayIsUpWhateverTheOrderTheyCameIn)
{
  ZAVP_ScriptCamera locCamera;
  locCamera.Grab(false, false, false, true);
  // The last argument is the delay in seconds. The move given first is due last, so the queue
  // can't simply be worked off from its head.
  locCamera.GoTo(10.0f, 0.0f, 0.0f, 2.0f);
  locCamera.GoTo(20.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_EQ(locCamera.GetCommands().Count(), 2);
  // Nothing moves before a delay is up.
  locFrame(0.5f, 0.5f);
  locCamera.Update();
  EXPECT_FLOAT_EQ(locCamera.myGotoTarget.x, 0.0f);
  locFrame(0.5f, 0.5f);
  locCamera.Update();
  // One second has passed since both moves were given: the one with delay 1 runs and the one with
  // delay 2 stays queued.
  EXPECT_FLOAT_EQ(locCamera.myGotoTarget.x, 20.0f);
  EXPECT_EQ(locCamera.GetCommands().Count(), 1);
  locFrame(1.0f, 1.0f);
  locCamera.Update();
  // At two seconds the remaining move runs and replaces the target of 20 with 10. Its delay counts
  // from when it was given, not from the end of the other move.
  EXPECT_FLOAT_EQ(locCamera.myGotoTarget.x, 10.0f);
  EXPECT_EQ(locCamera.GetCommands().Count(), 0);
}

TEST_F(ScriptCameraTest, ZoomTakesDegreesWhileBankTakesItsValueAsItComes)
{
  ZAVP_ScriptCamera locCamera;
  // With a delay of 0 the target changes within the call, without an Update. 60 degrees become 60
  // * pi / 180 = 1.047 radians.
  locCamera.ZoomTo(60.0f, 0.0f);
  EXPECT_NEAR(locCamera.myFovTarget, 1.047f, 0.0005f);
  locCamera.BankTo(60.0f, 0.0f);
  EXPECT_FLOAT_EQ(locCamera.myBankTarget, 60.0f);
  // The "Now" form sets the current field of view itself, again with no Update in between: 90
  // degrees are 1.5708 radians.
  locCamera.ZoomToNow(90.0f, 0.0f);
  EXPECT_NEAR(locCamera.myFov, 1.5708f, 0.0005f);
}

TEST_F(ScriptCameraTest, MovesWithValuesThatAreNotNumbersAreRefusedAndLeaveTheCamera)
{
  ZAVP_ScriptCamera locCamera;
  locCamera.Grab(false, false, false, true);
  // A valid move first, so that the checks below can tell a refused move from one that resets the
  // target to 0.
  locCamera.GoTo(5.0f, 6.0f, 7.0f, 0.0f);
  const float locNan = std::nanf("");
  const float locInf = INFINITY;
  ZavAssertCatcher locCatcher;
  locCamera.GoTo(locNan, 0.0f, 0.0f, 0.0f);
  locCamera.GoToNow(0.0f, locInf, 0.0f, 0.0f);
  // This one has a delay. The bad angle must be refused when the move is given, not when it would
  // run; the empty queue at the end shows that.
  locCamera.LookAngle(0.0f, locNan, 0.0f, 1.0f);
  locCamera.ZoomTo(locInf, 0.0f);
  locCamera.BankNow(locNan, 0.0f);
  // Good positions with bad delays. Minus infinity matters on its own: a plain comparison would
  // take it for a delay already up and run the move at once, putting 1 in the target.
  locCamera.GoTo(1.0f, 1.0f, 1.0f, locNan);
  locCamera.GoTo(1.0f, 1.0f, 1.0f, locInf);
  locCamera.GoTo(1.0f, 1.0f, 1.0f, -locInf);
  EXPECT_FLOAT_EQ(locCamera.myGotoTarget.x, 5.0f);
  EXPECT_FLOAT_EQ(locCamera.myGotoTarget.y, 6.0f);
  // GoTo has set only the target and no Update has run, so the position still has its starting
  // value; an accepted GoToNow would have left infinity here.
  EXPECT_FLOAT_EQ(locCamera.myPosition.y, 0.0f);
  EXPECT_TRUE(std::isfinite(locCamera.myFovTarget));
  EXPECT_FLOAT_EQ(locCamera.myBank, 0.0f);
  EXPECT_EQ(locCamera.GetCommands().Count(), 0);
}

TEST_F(ScriptCameraTest, TheBordersTakeOneRealSecondInAndOutAlsoWhileTheGameIsPaused)
{
  ZAVP_ScriptCamera locCamera;
  locCamera.Grab(true, false, false, true);
  // Paused: no game time passes.
  const float locExpectedIn[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  for (float locExpected : locExpectedIn)
  {
    // The game length is 0 and the real length 0.25, so a slide driven by game time would stay at
    // 0. Four frames make the full second, and the fifth checks that the fraction stops at 1.
    locFrame(0.0f, 0.25f);
    // DrawBorders itself moves the slide on, so it must be called once per frame.
    EXPECT_TRUE(locCamera.DrawBorders());
    EXPECT_FLOAT_EQ(locCamera.myBorderFraction, locExpected);
  }
  locCamera.SetBordersOn(false);
  const float locExpectedOut[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
  for (float locExpected : locExpectedOut)
  {
    locFrame(0.0f, 0.25f);
    locCamera.DrawBorders();
    EXPECT_FLOAT_EQ(locCamera.myBorderFraction, locExpected);
  }
  // The bars fill what a 4:3 view has beyond 16:9: an eighth at each edge.
  EXPECT_FLOAT_EQ(locCamera.GetBarFraction(640.0f, 480.0f), 0.125f);
  // A 640 wide view needs 360 lines for 16:9, which leaves 120 of 480, or 60 / 480 = 0.125 at each
  // edge. 1920 by 1080 leaves nothing but rounding. 2560 by 1080 is wider than 16:9, where the
  // same sum would give about -0.17, so the result must stop at 0.
  EXPECT_NEAR(locCamera.GetBarFraction(1920.0f, 1080.0f), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(locCamera.GetBarFraction(2560.0f, 1080.0f), 0.0f);
}

TEST_F(ScriptCameraTest, StoringAViewWritesTheListingInTheCLocaleAndSlotsOutsideTheTenAnswerWithTheUsage)
{
  ZavTempDir locDir;
  char locOldDir[4096];
  ASSERT_NE(getcwd(locOldDir, sizeof(locOldDir)), nullptr);
  // The listing goes to a path relative to the working directory, so the test moves into its own
  // temporary folder.
  ASSERT_EQ(chdir(locDir.Path().c_str()), 0);
  // Copied into a string because the text setlocale returns may be overwritten by later calls to
  // it.
  const std::string locOldLocale = setlocale(LC_ALL, nullptr);
  // German writes a decimal comma, which would show in the listing if the numbers followed the
  // locale.
  const bool locGerman = ZavUseGermanLocale(locDir);
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  {
    // The inner scope ends the camera while the console still exists, so the check after it can
    // see that the commands are gone.
    ZAVP_ScriptCamera locCamera;
    locCamera.RegisterConsole();
    KC_String locReply;
    // The folder "debug" does not exist yet.
    EXPECT_TRUE(SY3D_Console::RunCommand("ScriptCamStore", "2", &locReply)) << locReply.c_str();
    // Slot 2 is listed under 6, positions with one decimal and angles with three.
    const std::string locExpected = "At (6, GoTo, 100.0, 50.5, -20.0 )\r\n"
                                    "At (6, LookAngle, 0.500, 1.000, 0.000 )\r\n\r\n";
    EXPECT_EQ(ZavReadFile(locDir.File("debug/ScriptCamPos.txt")), locExpected) << (locGerman ? "de_DE" : "C");
    // Slot 0 is listed first, with the "Now" moves.
    ourRtsView = RtsView{KC_Vector3f(1.0f, 2.0f, 3.0f), std::nanf(""), -0.25f, 45.0f};
    // The pitch of this view is not a number and is listed as 0.000. Slot 0 comes before slot 2
    // although it was stored later, and the text of slot 2 stays the same.
    EXPECT_TRUE(SY3D_Console::RunCommand("ScriptCamStore", "0", &locReply));
    EXPECT_EQ(ZavReadFile(locDir.File("debug/ScriptCamPos.txt")),
              "At (0, GoToNow, 1.0, 2.0, 3.0 )\r\nAt (0, LookAngleNow, 0.000, -0.250, 0.000 )\r\n\r\n" + locExpected);
    // Slots past the ten, and words that are no slot, change nothing.
    const std::string locListing = ZavReadFile(locDir.File("debug/ScriptCamPos.txt"));
    // "10" is the first number past the range, and "2.5" must not be cut down to slot 2.
    const char* const locBad[] = {"12", "-1", "10", "2.5", "two", ""};
    for (const char* locArgument : locBad)
      for (const char* locCommand : {"ScriptCamStore", "ScriptCamRestore"})
      {
        // Cleared each time, so a usage text left by the previous command can't satisfy the check.
        locReply = "";
        EXPECT_FALSE(SY3D_Console::RunCommand(locCommand, locArgument, &locReply)) << locCommand << " " << locArgument;
        EXPECT_EQ(std::string(locReply.c_str()), std::string("Usage: ") + locCommand + " <slot 0-9>");
      }
    EXPECT_EQ(ZavReadFile(locDir.File("debug/ScriptCamPos.txt")), locListing);
    // Restoring goes back to the stored view.
    locCamera.Grab(false, false, false, true);
    // The height of 50.5 must come from slot 2; the current RTS view and slot 0 both have 2.0.
    EXPECT_TRUE(SY3D_Console::RunCommand("ScriptCamRestore", "2", &locReply));
    EXPECT_FLOAT_EQ(locCamera.myGotoTarget.y, 50.5f);
    EXPECT_FLOAT_EQ(locCamera.myLookTarget.x, 0.5f);
    EXPECT_FLOAT_EQ(locCamera.myLookTarget.y, 1.0f);
    // Console numbers are read in the C locale too.
    EXPECT_TRUE(SY3D_Console::RunCommand("ScriptCamGoto", "1.5 2.25 -3", &locReply));
    EXPECT_FLOAT_EQ(locCamera.myGotoTarget.y, 2.25f);
    // The command still answers true, but no move is made: reading the comma as a decimal point
    // would have set y to 2.
    EXPECT_TRUE(SY3D_Console::RunCommand("ScriptCamGoto", "1,5 2 3", &locReply));
    EXPECT_FLOAT_EQ(locCamera.myGotoTarget.y, 2.25f);
  }
  // The camera took its entries with it.
  KC_String locReply;
  EXPECT_FALSE(SY3D_Console::RunCommand("ScriptCamStore", "2", &locReply));
  SY3D_Console::Destroy();
  setlocale(LC_ALL, locOldLocale.c_str());
  ASSERT_EQ(chdir(locOldDir), 0);
}

TEST_F(ScriptCameraTest, AHandOverTakesTheRtsViewDrivesTheRtsCameraAndGivesTheViewBack)
{
  SYCO_ControllerOptions locOptions;
  SYCO_GameOptions locGameOptions;
  const float locMin[2] = {0.0f, 0.0f}, locMax[2] = {1536.0f, 1536.0f};
  SYP_ZavCamera locRts(locOptions, locGameOptions, nullptr, nullptr, nullptr, locMin, locMax);
  locRts.SetPosition(KC_Vector3f(500.0f, 40.0f, 600.0f), false, false, false);
  const float locAngles[2] = {0.6f, 1.2f};
  locRts.SetOrientation(locAngles);
  // A copy, because the RTS camera is moved below and the release is checked against where it
  // stood.
  const KC_Vector3f locBefore = *locRts.GetPosition();
  ZAVP_ScriptCameraHooks::UseRtsCamera(&locRts);
  {
    ZAVP_ScriptCamera locCamera;
    locCamera.Grab(false, true, false, true);
    EXPECT_TRUE(locCamera.IsHandedOver());
    EXPECT_FLOAT_EQ(locCamera.myPosition.x, locBefore.x);
    EXPECT_FLOAT_EQ(locCamera.myPosition.z, locBefore.z);
    EXPECT_FLOAT_EQ(locCamera.myPitch, locRts.GetOrientation()[0]);
    EXPECT_FLOAT_EQ(locCamera.myHeading, locRts.GetOrientation()[1]);
    // The RTS camera gives its field of view in degrees, the script camera holds it in radians.
    EXPECT_NEAR(locCamera.myFov, locRts.GetFov() * ZAVP_ScriptCamera::DEGREES_TO_RADIANS, 1e-6f);
    // Placed somewhere else, looking along +z level: the RTS camera follows.
    locCamera.GoToNow(700.0f, 60.0f, 800.0f, 0.0f);
    locCamera.LookAngleNow(0.0f, 0.0f, 0.0f, 0.0f);
    locFrame(0.02f, 0.02f);
    locCamera.Update();
    EXPECT_NEAR(locRts.GetTargetPosition().x, 700.0f, 0.5f);
    EXPECT_NEAR(locRts.GetTargetPosition().z, 800.0f, 0.5f);
    EXPECT_NEAR(locRts.GetOrientation()[1], 0.0f, 1e-4f);
    // Released: the RTS view as it was.
    locCamera.Release();
    EXPECT_FALSE(locCamera.myActive);
    EXPECT_NEAR(locRts.GetTargetPosition().x, locBefore.x, 1e-3f);
    EXPECT_NEAR(locRts.GetTargetPosition().z, locBefore.z, 1e-3f);
    EXPECT_FLOAT_EQ(locRts.GetOrientation()[1], 1.2f);
  }
  // The RTS camera is a local object, so the hooks must let go of it before it ends; the script
  // camera has already ended with the inner scope.
  ZAVP_ScriptCameraHooks::UseRtsCamera(nullptr);
}

TEST_F(ScriptCameraTest, AHandOverClosesAnOpenMegaMapAndTheReleaseReopensIt)
{
  SYP_UIHandler locHud;
  SYP_UIHandler* locOld = ZAVP_Root::ourUIHandler;
  ZAVP_Root::ourUIHandler = &locHud;
  {
    ZAVP_ScriptCamera locCamera;
    locHud.SetMegaMapOpen(false, true);
    locCamera.Grab(false, true, false, true);
    EXPECT_FALSE(locHud.IsMegaMapOpen());
    locCamera.Release();
    EXPECT_TRUE(locHud.IsMegaMapOpen());
    // A closed overlay stays closed; a grab without hand-over leaves it.
    locHud.SetMegaMapOpen(false, false);
    // The same camera is used again on purpose: if the first release left its note to reopen the
    // map behind, the map would open here.
    locCamera.Grab(false, true, false, true);
    locCamera.Release();
    EXPECT_FALSE(locHud.IsMegaMapOpen());
    locHud.SetMegaMapOpen(true, false);
    locCamera.Grab(false, false, false, true);
    EXPECT_TRUE(locHud.IsMegaMapOpen());
    locCamera.Release();
  }
  // The global pointer must not outlive locHud. The camera is gone by now, so nothing of it runs
  // with the old handler.
  ZAVP_Root::ourUIHandler = locOld;
}

TEST_F(ScriptCameraTest, TheHandedOverViewIsUprightAndTurnsWithTheBank)
{
  const float s5 = sinf(0.5f), c5 = cosf(0.5f);
  struct Case
  {
    float myPitch, myHeading, myBank;
    bool myOk;
    KC_Vector3f myRight, myUp, myForward;
  };
  const Case locCases[] = {
    // Level along +z: +x right, +y up.
    {0.0f, 0.0f, 0.0f, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    // Heading a quarter turn: along +x, right is -z.
    {0.0f, 1.5707964f, 0.0f, true, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    // Pitch grows looking down: up leans forward.
    {0.5f, 0.0f, 0.0f, true, {1, 0, 0}, {0, c5, s5}, {0, -s5, c5}},
    // A quarter-turn bank lays up along the old right.
    {0.0f, 0.0f, 1.5707964f, true, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    // Straight down: no right vector, the identity.
    {1.5707964f, 0.0f, 0.0f, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  // In the last case forward is parallel to the world's up, so no right vector can be formed.
  // cosf(1.5707964f) is about -4e-8 rather than 0, so the refusal can't depend on an exact zero.
  // The axes must still be filled in when the answer is false.
  for (const Case& c : locCases)
  {
    KC_Vector3f locAxes[3];
    EXPECT_EQ(ZAVP_ScriptCamera::GetViewAxes(c.myPitch, c.myHeading, c.myBank, locAxes), c.myOk);
    const KC_Vector3f locExpected[3] = {c.myRight, c.myUp, c.myForward};
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(locAxes[r][k], locExpected[r][k], 1e-5f) << c.myPitch << " " << c.myHeading << " " << c.myBank
                                                              << " row " << r;
  }
}
