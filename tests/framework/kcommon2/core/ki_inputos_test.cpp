/*
 * Feeds the input manager through a simulated system event layer: a test pushes key, character,
 * mouse, focus or input-method events, calls Update() for each simulated frame, and reads typed
 * text, buttons, axes and composition state back. Events pushed between two updates belong to one
 * frame, so where Update() stands is part of what a test checks. The manager, the event layer and
 * some input-method flags are shared by the whole process, so the fixture resets them around each
 * test. Joystick readings are tested twice, once handed straight to a device and once through a
 * virtual joystick.
 */
#include "ki_inputos.h"

#include "os_input.h"
#include "os_joystick.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
  // Any non-null handle stands for a window of the UI toolkit.
  int locWindow = 0;

  class KI_InputOSTest : public ::testing::Test
  {
  protected:
    // The two input-method flags are static and outlive the manager, so a value left by one test
    // would otherwise be seen by the next.
    void SetUp() override
    {
      OS_InputReset();
      KI_InputOS::ourIMEOpen = false;
      KI_InputOS::ourIMELayout = false;
    }
    void TearDown() override
    {
      // Only one manager may exist at a time, so without this the next test's Create() would
      // return false. It goes before the event layer and the virtual joystick, while both are
      // still there. TearDown() also runs after a failed ASSERT or a skip in the test body.
      KI_Input::Destroy();
      OS_InputReset();
      OS_JoystickDetachVirtual();
    }

    static KI_InputOS* Create()
    {
      // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void.
      // The downcast below is valid because KI_InputOS::Create() has just made the instance.
      EXPECT_TRUE(KI_InputOS::Create(&locWindow, true));
      return static_cast<KI_InputOS*>(KI_Input::GetInstance());
    }
  };
}

// A null window still yields a manager, only one with no devices: lookups return null and updates
// must cope with queued events that have no device to go to.
TEST_F(KI_InputOSTest, WithoutAWindowThereAreNoDevicesAndNothingFails)
{
  ASSERT_TRUE(KI_InputOS::Create(nullptr, true));
  KI_Input* locInput = KI_Input::GetInstance();
  ASSERT_NE(locInput, nullptr);
  EXPECT_EQ(locInput->GetNumDevices(), 0u);
  OS_InputPushKey(30, true);
  OS_InputPushChar(u'x');
  OS_InputPushActivation(false);
  OS_InputPushActivation(true);
  // Two updates cover both the frame that meets the queued events and a frame with nothing new.
  locInput->Update();
  locInput->Update();
  EXPECT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0), nullptr);
  EXPECT_FALSE(KI_InputOS::Create(nullptr, true)) << "one manager at a time";
}

TEST_F(KI_InputOSTest, KeyboardAndMouseLayout)
{
  KI_InputOS* locInput = Create();
  KI_InputDevice* locKeyboard = locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0);
  KI_InputDevice* locMouse = locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 0);
  ASSERT_NE(locKeyboard, nullptr);
  ASSERT_NE(locMouse, nullptr);
  // Three buttons more than the device's own 256, which matches the three combined modifiers
  // checked in CombinedModifierKeys.
  EXPECT_EQ(locKeyboard->myNumButtons, 259u);
  EXPECT_EQ(locKeyboard->myNumDeviceButtons, 256u);
  // The names are wrapped in strings so that the characters are compared, not the pointers.
  EXPECT_EQ(std::u16string(locKeyboard->myButtons[30].myName), u"A");
  // A scan code with no name gets this placeholder, so a name can be read for it like for the
  // others.
  EXPECT_EQ(std::u16string(locKeyboard->myButtons[84].myName), u"???");
  EXPECT_EQ(std::u16string(locKeyboard->myButtons[KI_Input::KEY_CTRL].myName), u"LCTRL");
  EXPECT_EQ(locMouse->myNumAxes, 3u);
  // With this scale one wheel step of -120 reads as -0.12, as MouseMotionWheelAndButtons checks.
  EXPECT_FLOAT_EQ(locMouse->myAxes[2].myScale, 0.001f);
}

TEST_F(KI_InputOSTest, TypedTextCarriesNavigationCodesInOrder)
{
  KI_InputOS* locInput = Create();
  OS_InputPushChar(u'a');
  OS_InputPushKey(203, true);  // left
  OS_InputPushChar(u'b');
  OS_InputPushKey(203, false);
  OS_InputPushKey(201, true);  // page up
  OS_InputPushKey(201, true);  // auto-repeat types again
  OS_InputPushKey(30, true);   // a plain key types nothing by itself
  locInput->Update();
  // Left types code 1 and page up types 0x80, each at its place among the characters; the release
  // of left adds nothing. The literal is split after \x01 because a hex escape takes every hex
  // digit that follows, so "\x01b" would be the single character 0x1B.
  EXPECT_EQ(std::u16string(locInput->myTypedText), std::u16string(u"a\x01" u"b\x80\x80"));
  EXPECT_TRUE(locInput->GetKeyboard()->WasPressed(201));
  // Typed text lasts for one frame, while a held key stays down with no further events.
  locInput->Update();
  EXPECT_TRUE(locInput->myTypedText.IsEmpty());
  EXPECT_TRUE(locInput->GetKeyboard()->IsDown(201));
  EXPECT_FALSE(locInput->GetKeyboard()->WasPressed(201)) << "the repeat was no second press";
}

TEST_F(KI_InputOSTest, CompositionSwallowsTypingAndItsResultReplacesThePendingText)
{
  // Must come before Create(), since ourIMMLoaded is checked right after it with no update
  // between.
  OS_InputSetIMEAvailable(true);
  KI_InputOS* locInput = Create();
  ASSERT_TRUE(KI_InputOS::ourIMMLoaded);
  OS_InputPushLayoutChanged(true);
  // No Update() runs before the check below, so the open state has to reach the system layer at
  // once, not with the next frame.
  locInput->SetIMEOpen(true);
  EXPECT_TRUE(OS_InputGetIMEOpen());
  OS_InputPushChar(u'q');
  OS_InputPushCompositionStart();
  // A cursor of -1 stands for the end of the text, so "ni" gives cursor 2 below.
  OS_InputPushComposition(u"ni", -1);
  OS_InputPushChar(u'x');
  OS_InputPushKey(203, true);
  locInput->Update();
  // Only the character pushed before the composition started is typed. The 'x' and the left key,
  // which would otherwise add code 1, are swallowed while it runs.
  EXPECT_EQ(std::u16string(locInput->myTypedText), u"q");
  EXPECT_EQ(std::u16string(locInput->myComposition), u"ni");
  EXPECT_EQ(locInput->myCompositionCursor, 2);
  OS_InputPushChar(u'y');
  OS_InputPushCompositionResult(u"\u4f60");
  OS_InputPushCompositionEnd();
  locInput->Update();
  // The result is the frame's whole typed text: 'y', pushed ahead of it while the composition was
  // still running, must not appear, and 'q' went with the previous frame.
  EXPECT_EQ(std::u16string(locInput->myTypedText), u"\u4f60");
  EXPECT_TRUE(locInput->myComposition.IsEmpty());

  // Without an input-method layout the composition events change nothing.
  OS_InputPushLayoutChanging();
  OS_InputPushComposition(u"zz", 1);
  OS_InputPushChar(u'c');
  locInput->Update();
  // The changing event alone, with no changed event after it, is enough to drop the input-method
  // layout. From then on 'c' is ordinary typing and "zz" leaves no composition behind.
  EXPECT_FALSE(KI_InputOS::ourIMELayout);
  EXPECT_EQ(std::u16string(locInput->myTypedText), u"c");
  EXPECT_TRUE(locInput->myComposition.IsEmpty());
}

// The rows share one manager, so each pushed list must fully replace the one before it, whether
// longer or shorter.
TEST_F(KI_InputOSTest, CandidateListsAreCopiedWithinTheirLimits)
{
  OS_InputSetIMEAvailable(true);
  KI_InputOS* locInput = Create();
  OS_InputPushLayoutChanged(true);
  locInput->SetIMEOpen(true);
  struct Case
  {
    int myCount;
    // Counted without the terminator: a candidate of length 3 takes 4 characters of the buffer.
    size_t myLength;
    int mySelection, myPageStart, myPageSize;
    uint32_t myNumCandidates, myExpectedSelection, myExpectedPageStart, myExpectedPageSize;
  };
  // The page start depends on the corrected selection and size. In the second row selection 7 of 5
  // falls back to 0; the page starting at 3 does not hold it, so the start moves to 0. In the
  // third, size 0 becomes 9, page 0 to 8 misses selection 11, and the start moves to 11.
  const Case locCases[] = {
    {5, 3, 2, 0, 4, 5, 2, 0, 4},
    {5, 3, 7, 3, 4, 5, 0, 0, 4},        // a selection beyond the list
    {12, 3, 11, 0, 0, 12, 11, 11, 9},   // outside the page; page size 0 means 9
    {12, 3, 1, 0, 20, 12, 1, 0, 9},     // page size above 9
    {600, 3, 0, 0, 9, 511, 0, 0, 9},    // 511 x 4 = 2044 characters fit, the next does not
  };
  for (const Case& locCase : locCases)
  {
    std::vector<std::u16string> locCandidates(size_t(locCase.myCount), std::u16string(locCase.myLength, u'k'));
    OS_InputPushCandidates(locCandidates, locCase.mySelection, locCase.myPageStart, locCase.myPageSize);
    locInput->Update();
    EXPECT_EQ(locInput->myNumCandidates, locCase.myNumCandidates) << locCase.myCount;
    EXPECT_EQ(locInput->myCandidateSelection, locCase.myExpectedSelection) << locCase.myCount;
    EXPECT_EQ(locInput->myCandidatePageStart, locCase.myExpectedPageStart) << locCase.myCount;
    EXPECT_EQ(locInput->myCandidatePageSize, locCase.myExpectedPageSize) << locCase.myCount;
  }
  // The candidates lie back to back in one flat array: "kkk" fills 0 to 2, its terminator is at 3,
  // and the second candidate starts at 4.
  EXPECT_EQ(locInput->myCandidates[3], 0);
  EXPECT_EQ(locInput->myCandidates[4], u'k');
}

// Two ways of reading the keyboard: event by event while the frame's events fit the buffer, and as
// one snapshot of the key states once they do not.
TEST_F(KI_InputOSTest, ABufferOverflowReadsTheWholeState)
{
  KI_InputOS* locInput = Create();
  KI_InputOSDevice* locKeys = locInput->GetKeyboard();
  // Within the buffer: a press and release in one frame is one press.
  OS_InputPushKey(16, true);
  OS_InputPushKey(16, false);
  locInput->Update();
  EXPECT_TRUE(locKeys->WasPressed(16));
  // Past it: 20 events; what is down at the end counts, with no flags.
  for (int i = 0; i < 9; ++i)
  {
    // Taps keys 16 to 24, 18 events in all; the two presses below make it 20.
    OS_InputPushKey(16 + i, true);
    OS_InputPushKey(16 + i, false);
  }
  OS_InputPushKey(30, true);
  OS_InputPushKey(31, true);
  locInput->Update();
  // A snapshot sees only the final state. Key 16 was up after the first update and is up again
  // now, so its tap in this frame is lost.
  EXPECT_FALSE(locKeys->WasPressed(16));
  EXPECT_FALSE(locKeys->IsDown(16));
  EXPECT_TRUE(locKeys->IsDown(30));
  EXPECT_TRUE(locKeys->IsDown(31));
  for (int i = 0; i < KI_Input::NUM_SCAN_CODES; ++i)
  {
    // These flags tell of a change within a single frame, which a snapshot cannot know. One left
    // over from the first update's tap of 16 would also show here.
    EXPECT_FALSE(locKeys->myButtons[i].myPressedAndReleased) << i;
    EXPECT_FALSE(locKeys->myButtons[i].myReleasedAndPressed) << i;
  }
}

TEST_F(KI_InputOSTest, CombinedModifierKeys)
{
  KI_InputOS* locInput = Create();
  KI_InputOSDevice* locKeys = locInput->GetKeyboard();
  struct Step
  {
    int myKey;
    bool myDown;
    bool myShift, myAlt, myCtrl;
  };
  // The rows build on each other: a key pressed in one row stays down until a later row releases
  // it. Shift is released left key first and ctrl right key first, so neither side may decide the
  // combined state alone.
  const Step locSteps[] = {
    {42, true, true, false, false},    // left shift
    {54, true, true, false, false},    // right shift too
    {42, false, true, false, false},   // right shift still holds it
    {54, false, false, false, false},
    {184, true, false, true, false},   // right alt
    {184, false, false, false, false},
    {157, true, false, false, true},   // right ctrl
    {29, true, false, false, true},
    {157, false, false, false, true},
    {29, false, false, false, false},
  };
  for (const Step& locStep : locSteps)
  {
    OS_InputPushKey(locStep.myKey, locStep.myDown);
    locInput->Update();
    EXPECT_EQ(locKeys->IsDown(KI_Input::KEY_SHIFT), locStep.myShift) << locStep.myKey << locStep.myDown;
    EXPECT_EQ(locKeys->IsDown(KI_Input::KEY_ALT), locStep.myAlt) << locStep.myKey << locStep.myDown;
    EXPECT_EQ(locKeys->IsDown(KI_Input::KEY_CTRL), locStep.myCtrl) << locStep.myKey << locStep.myDown;
  }
  // A press of the combined key is seen from its state across frames.
  OS_InputPushKey(29, true);
  locInput->Update();
  // The table ended with all modifiers up, so this is a change from up to down. In the next frame
  // the key is still down but was so before, hence no press.
  EXPECT_TRUE(locKeys->WasPressed(KI_Input::KEY_CTRL));
  locInput->Update();
  EXPECT_FALSE(locKeys->WasPressed(KI_Input::KEY_CTRL));
}

TEST_F(KI_InputOSTest, PauseReportsAPressSinceThePreviousFrame)
{
  KI_InputOS* locInput = Create();
  OS_InputPushKey(197, true);
  OS_InputPushKey(197, false);
  locInput->Update();
  // Both events came before the update, yet the key reads as down for one whole frame, so code
  // that only polls IsDown() still sees the press. The next update clears it without any event.
  EXPECT_TRUE(locInput->GetKeyboard()->IsDown(197));
  locInput->Update();
  EXPECT_FALSE(locInput->GetKeyboard()->IsDown(197));
}

TEST_F(KI_InputOSTest, MouseMotionWheelAndButtons)
{
  KI_InputOS* locInput = Create();
  KI_InputOSDevice* locMouse = locInput->GetMouse();
  OS_InputPushMouseMotion(200, -10);
  OS_InputPushMouseMotion(300, 0);
  OS_InputPushMouseWheel(-120);
  OS_InputPushMouseButton(1, true);
  OS_InputPushMouseButton(9, true);  // beyond the mouse's buttons
  locInput->Update();
  // Motion within a frame is summed and then scaled: (200 + 300) x 0.001 = 0.5.
  EXPECT_FLOAT_EQ(locMouse->myAxes[0].myValue, 0.5f);
  EXPECT_FLOAT_EQ(locMouse->myAxes[1].myValue, -0.01f);
  EXPECT_FLOAT_EQ(locMouse->myAxes[2].myValue, -0.12f);
  EXPECT_TRUE(locMouse->WasPressed(1));
  EXPECT_TRUE(locInput->myHadInput);
  locInput->Update();
  // myValue is the movement of this frame alone and falls back to 0, while myPosition keeps the
  // sum.
  EXPECT_FLOAT_EQ(locMouse->myAxes[0].myValue, 0.0f);
  EXPECT_FLOAT_EQ(locMouse->myAxes[0].myPosition, 0.5f);
  EXPECT_TRUE(locMouse->IsDown(1));
}

TEST_F(KI_InputOSTest, LosingTheFocusReleasesEverythingUntilItReturns)
{
  KI_InputOS* locInput = Create();
  KI_InputOSDevice* locKeys = locInput->GetKeyboard();
  OS_InputPushKey(30, true);
  locInput->Update();
  ASSERT_TRUE(locKeys->IsDown(30));
  ASSERT_TRUE(locKeys->IsAcquired());
  OS_InputPushActivation(false);
  locInput->Update();
  EXPECT_FALSE(locInput->myIsActive);
  EXPECT_FALSE(locKeys->IsAcquired());
  EXPECT_FALSE(locKeys->IsDown(30));
  // No release event was pushed for key 30: losing the focus lets go of it and reports that as an
  // ordinary release.
  EXPECT_TRUE(locKeys->WasReleased(30));
  EXPECT_FALSE(locKeys->Poll()) << "no focus, no acquisition";
  OS_InputPushActivation(true);
  // Activation and key press arrive in the same frame, so the keyboard has to be acquired again
  // before its keys are read, or this press would be lost.
  OS_InputPushKey(31, true);
  locInput->Update();
  EXPECT_TRUE(locInput->myIsActive);
  EXPECT_TRUE(locKeys->IsAcquired());
  EXPECT_TRUE(locKeys->WasPressed(31));
  EXPECT_FALSE(locKeys->IsDown(30));
}

TEST_F(KI_InputOSTest, JoystickAxesAndHat)
{
  KI_InputOS* locInput = Create();
  // Built by hand and fed through ApplyJoystickState(), so no joystick layer is needed. Axes 0 to
  // 5 are the sticks; 6 and 7 carry the hat's sideways and upward direction.
  KI_InputOSDevice locPad(locInput, KI_InputDevice::TYPE_JOYSTICK, 8, 4, 4, -1);
  for (int a = 0; a < 6; ++a)
  {
    locPad.myAxes[a].myScale = 1.0f / 256.0f;
    locPad.myAxes[a].myCenter = 32767;
  }
  // Offsets from the centre 32767 are 0, +32768, -32767, +2000, +20000 and -20000. The hat is an
  // angle in hundredths of a degree clockwise from up, so 9000 points right.
  OS_JoystickState locState = {{32767, 65535, 0, 32767 + 2000, 32767 + 20000, 32767 - 40000 / 2}, 0, 9000};
  // The first reading reports no hat change and clears the suppression.
  locPad.ApplyJoystickState(locState);
  EXPECT_FLOAT_EQ(locPad.myAxes[6].myValue, 0.0f);
  EXPECT_FALSE(locPad.myAxes[6].mySuppressChange);
  // The same state again: with the suppression gone, the hat held to the right now reads 128
  // sideways and 0 upward.
  locPad.ApplyJoystickState(locState);
  EXPECT_NEAR(locPad.myAxes[6].myValue, 128.0f, 1e-3f);
  EXPECT_NEAR(locPad.myAxes[7].myValue, 0.0f, 1e-3f);
  struct Case
  {
    int myAxis;
    float myPosition;
  };
  // A saturated axis reaches 32768 x 1000 / 512 = 64000, which the scale of 1/256 turns into 250.
  // Axis 2 is one short of -32768 from the centre and still saturates to -250.
  const Case locCases[] = {
    {0, 0.0f},                     // centred
    {1, float(32768 * 1000 / 512) / 256.0f},   // saturated
    {2, float(-32768 * 1000 / 512) / 256.0f},
    {3, 0.0f},                     // inside the dead zone
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_FLOAT_EQ(locPad.myAxes[locCase.myAxis].myPosition, locCase.myPosition) << locCase.myAxis;
    EXPECT_FLOAT_EQ(locPad.myAxes[locCase.myAxis].myValue, 0.0f) << "stick axes report no change";
  }
  // Offset 20000 lies between the dead zone and saturation, so axis 4 ends strictly between 0 and
  // 250; axis 5 mirrors it below zero.
  EXPECT_GT(locPad.myAxes[4].myPosition, 0.0f);
  EXPECT_LT(locPad.myAxes[4].myPosition, 250.0f);
  EXPECT_LT(locPad.myAxes[5].myPosition, 0.0f);
  // The value for a centred hat. The axis then reads 0, not -128: a hat axis gives the direction
  // held now, not the difference from the last reading.
  locState.myHat = 0xFFFF;
  locPad.ApplyJoystickState(locState);
  EXPECT_FLOAT_EQ(locPad.myAxes[6].myValue, 0.0f);
  EXPECT_FLOAT_EQ(locPad.myAxes[7].myValue, 0.0f);
  locState.myHat = 0;
  locPad.ApplyJoystickState(locState);
  EXPECT_NEAR(locPad.myAxes[7].myValue, 128.0f, 1e-3f);
}

TEST_F(KI_InputOSTest, SoftwareJoystickThroughTheJoystickLayer)
{
  // Attached before Create(), because the device list is searched right after it without an
  // update. Attaching is tried only if the layer is supported.
  if (!OS_JoystickSupported() || !OS_JoystickAttachVirtual(6, 4, 1))
    GTEST_SKIP() << "built without SDL2 or without its virtual joysticks";
  KI_InputOS* locInput = Create();
  KI_InputOSDevice* locPad = nullptr;
  for (uint32_t i = 0; i < locInput->GetNumDevices(); ++i)
  {
    KI_InputOSDevice* locDevice = static_cast<KI_InputOSDevice*>(locInput->GetDeviceAt(i));
    // Only devices with an index of 0 or more are joysticks here. If there are several, the last
    // one found is used.
    if (locDevice->GetJoystickIndex() >= 0)
      locPad = locDevice;
  }
  ASSERT_NE(locPad, nullptr);
  EXPECT_EQ(locPad->myType, KI_InputDevice::TYPE_JOYSTICK);
  // Six stick axes plus two for the single hat.
  EXPECT_EQ(locPad->myNumAxes, 8u);
  EXPECT_EQ(locPad->myNumButtons, 4u);
  const int locIndex = locPad->GetJoystickIndex();
  ASSERT_TRUE(OS_JoystickSetVirtual(locIndex, 0, 32767, false));
  ASSERT_TRUE(OS_JoystickSetVirtual(locIndex, 2, 1, true));
  ASSERT_TRUE(OS_JoystickSetVirtualHat(locIndex, 0, 2));  // right
  locInput->Update();
  EXPECT_TRUE(locPad->WasPressed(2));
  // 32767 is the end of SDL's axis range and gives the same saturated 250 as the raw 65535 in
  // JoystickAxesAndHat.
  EXPECT_FLOAT_EQ(locPad->myAxes[0].myPosition, float(32768 * 1000 / 512) / 256.0f);
  locInput->Update();
  // The hat shows only now, because the first reading after creation suppresses its change.
  EXPECT_NEAR(locPad->myAxes[6].myValue, 128.0f, 1e-3f);
  EXPECT_NEAR(locPad->myAxes[6].myPosition, 128.0f, 1e-3f);
  ASSERT_TRUE(OS_JoystickSetVirtual(locIndex, 2, 0, true));
  locInput->Update();
  EXPECT_TRUE(locPad->WasReleased(2));
}
