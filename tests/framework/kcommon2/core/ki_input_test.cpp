/*
 * Drives KI_Input, its devices and its recordings without hardware: a fake clock supplies the time
 * and scripted devices supply button and axis events. A test queues events, Frame moves the clock
 * and calls Update, and then the button queries or the recorded bytes are checked. A replay is
 * compared with its live run through one FrameView per frame and by recording it again, while
 * hand-made and damaged files exercise the loader. The input manager and the clock are shared by
 * the whole process, so the fixture resets them around each test, and a manager has to be
 * destroyed before a replay can be created.
 */
#include "ki_input.h"

#include "kc_misc.h"
#include "ki_inputrecording.h"
#include "ki_time.h"
#include "zav_testutil.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
  // A clock that moves only when the test says so.
  struct FakeClock
  {
    // Nanoseconds; static because KI_TimeClock takes plain function pointers, which carry no
    // object.
    static inline uint64_t ourNs = 0;
    static uint32_t Milliseconds() { return (uint32_t)(ourNs / 1000000u); }
    static bool Counter(uint64_t* aCountOut)
    {
      // Each read moves the time by one nanosecond, so two reads in a row differ.
      ourNs += 1;
      *aCountOut = ourNs;
      return true;
    }
    // One count is one nanosecond, so the frequency is 10^9 a second.
    static uint64_t Frequency() { return 1000000000u; }
    static uint64_t TimeStamp() { return ourNs * 3; }
    // Returns at once and only moves the time. A negative argument counts as 0, as its conversion
    // to uint64_t would give a huge jump.
    static void Sleep(int aMilliseconds) { ourNs += (uint64_t)(aMilliseconds > 0 ? aMilliseconds : 0) * 1000000u; }
    static uint32_t BeginPeriod() { return 1; }
    static void EndPeriod(uint32_t) {}
  };
  // Filled by position, so the order has to follow the fields of KI_TimeClock.
  const KI_TimeClock locFakeClock = {
    &FakeClock::Milliseconds, &FakeClock::Counter, &FakeClock::Frequency, &FakeClock::TimeStamp,
    &FakeClock::Sleep, &FakeClock::BeginPeriod, &FakeClock::EndPeriod,
  };

  // A device fed by the test: button and axis events queued for the next
  // poll, resolved as a buffered hardware device resolves them.
  class ScriptedDevice : public KI_InputDevice
  {
  public:
    ScriptedDevice(int aType, int aNumAxes, int aNumButtons) : KI_InputDevice(aType, aNumAxes, aNumButtons, aNumButtons) {}

    // The button state travels as 1 or 0 in the float that axis events use for their movement.
    void Push(int aButton, bool aDownFlag) { myEvents.push_back({aButton, aDownFlag ? 1.0f : 0.0f, false}); }
    void Move(int anAxis, float aDelta) { myEvents.push_back({anAxis, aDelta, true}); }

    // Plays the queued events in order, then drops the flag that the final state already implies.
    // Down and up in one poll set both flags and end with myIsDown false, so only
    // myPressedAndReleased stays. Up and down again leaves only myReleasedAndPressed. A plain
    // press leaves neither, and the change of myIsDown alone tells it.
    bool Poll() override
    {
      BeginFrame();
      for (const Event& locEvent : myEvents)
      {
        if (locEvent.myIsAxis)
        {
          // Several moves of one axis within a poll add up.
          myAxes[locEvent.myIndex].myValue += locEvent.myValue;
          continue;
        }
        // The index has to name a button of this device; Push takes it unchecked.
        KI_InputButton& locButton = myButtons[locEvent.myIndex];
        locButton.myIsDown = locEvent.myValue != 0.0f;
        if (locButton.myIsDown)
          locButton.myPressedAndReleased = true;
        else
          locButton.myReleasedAndPressed = true;
      }
      // Otherwise the next poll would play the same events again.
      myEvents.clear();
      for (uint32_t i = 0; i < myNumButtons; ++i)
      {
        if (myButtons[i].myIsDown)
          myButtons[i].myPressedAndReleased = false;
        else
          myButtons[i].myReleasedAndPressed = false;
      }
      // Runs after all events, so the position takes in the frame's whole movement once.
      for (uint32_t i = 0; i < myNumAxes; ++i)
        myAxes[i].myPosition += myAxes[i].myValue;
      // Comes last because SHIFT, CTRL and ALT are derived from their left and right keys, whose
      // state and flags are settled only now.
      ResolveCombinedKeys();
      return true;
    }

  private:
    struct Event
    {
      int myIndex;
      float myValue;
      bool myIsAxis;
    };
    std::vector<Event> myEvents;
  };

  class ScriptedInput : public KI_Input
  {
  public:
    // Installs the manager, so that KI_Input::GetInstance returns it, and gives it two devices.
    // The keyboard is added first and becomes device 0, the mouse device 1; the button records
    // checked below contain these indices.
    static ScriptedInput* Create()
    {
      ScriptedInput* locInput = new ScriptedInput();
      EXPECT_TRUE(Install(locInput));
      EXPECT_TRUE(locInput->InitCommon());
      locInput->myKeyboard = new ScriptedDevice(KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS);
      locInput->myKeyboard->SetName("Keyboard");
      // Covers the combined keys too; the replay test reads the name of button 258 back from the
      // file.
      for (int i = 0; i < KI_Input::NUM_KEYBOARD_BUTTONS; ++i)
        KI_InputDevice::CopyName(locInput->myKeyboard->myButtons[i].myName, KI_Input::GetKeyName(i));
      locInput->myMouse = new ScriptedDevice(KI_InputDevice::TYPE_MOUSE, 3, 8);
      locInput->myMouse->SetName("Mouse");
      for (int i = 0; i < 3; ++i)
      {
        locInput->myMouse->myAxes[i].myScale = 0.001f;
        KI_InputDevice::CopyName(locInput->myMouse->myAxes[i].myName, KI_Input::GetAxisName(i));
      }
      locInput->AddDevice(locInput->myKeyboard);
      locInput->AddDevice(locInput->myMouse);
      return locInput;
    }
    void TakeTypedText() override
    {
      myTypedText = myPending.c_str();
      myPending.clear();
    }

    ScriptedDevice* myKeyboard = nullptr;
    ScriptedDevice* myMouse = nullptr;
    std::u16string myPending;
  };

  // What one frame showed the program.
  struct FrameView
  {
    float myElapsed;
    float myCurrent;
    double myRealElapsed;
    double myRealCurrent;
    std::vector<int> myQueries;  // per watched button: IsDown | WasPressed << 1 | WasReleased << 2
    // Value and position of each mouse axis in turn.
    std::vector<float> myAxes;
    // One draw from KC_Rand, which matches in a replay only if the generator starts from the same
    // seed and is drawn from equally often.
    int myRandom;

    // Floats are compared exactly, without a tolerance, because a replay has to bring back the
    // very values of the live run.
    bool operator==(const FrameView& anOther) const
    {
      return myElapsed == anOther.myElapsed && myCurrent == anOther.myCurrent &&
             myRealElapsed == anOther.myRealElapsed && myRealCurrent == anOther.myRealCurrent &&
             myQueries == anOther.myQueries && myAxes == anOther.myAxes && myRandom == anOther.myRandom;
    }
  };

  // The order matters: the replay test reads entry 5 as ALT, 6 as CTRL and 8 as RCTRL.
  const int locWatchedKeys[] = {30, 42, 200, 255, KI_Input::KEY_SHIFT, KI_Input::KEY_ALT, KI_Input::KEY_CTRL,
                                KI_Input::KEY_LCTRL, KI_Input::KEY_RCTRL, KI_Input::KEY_RALT};

  // Takes one random number per call, so it has to run exactly once per frame, live and replayed,
  // or the later frames no longer match.
  FrameView locObserve()
  {
    KI_Input* locInput = KI_Input::GetInstance();
    FrameView locView{KI_Time::ourElapsedTime, KI_Time::ourCurrentTime, KI_Time::ourRealElapsedTime,
                      KI_Time::ourRealCurrentTime, {}, {}, KC_Rand()};
    KI_InputDevice* locKeyboard = locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0);
    KI_InputDevice* locMouse = locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 0);
    // A key that went down and stayed down gives 1 + 2 = 3, one tapped within the frame 2, one let
    // go 4.
    for (int locKey : locWatchedKeys)
      locView.myQueries.push_back(locKeyboard->IsDown(locKey) | locKeyboard->WasPressed(locKey) << 1 |
                                  locKeyboard->WasReleased(locKey) << 2);
    for (int locButton = 0; locButton < 3; ++locButton)
      locView.myQueries.push_back(locMouse->IsDown(locButton) | locMouse->WasPressed(locButton) << 1 |
                                  locMouse->WasReleased(locButton) << 2);
    for (uint32_t a = 0; a < locMouse->myNumAxes; ++a)
    {
      locView.myAxes.push_back(locMouse->myAxes[a].myValue);
      locView.myAxes.push_back(locMouse->myAxes[a].myPosition);
    }
    return locView;
  }

  // Gives an empty vector when the file can't be opened.
  std::vector<uint8_t> locReadFile(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(locIn), std::istreambuf_iterator<char>());
  }
  void locWriteFile(const std::string& aPath, const std::vector<uint8_t>& someBytes)
  {
    // Replaces what an earlier call wrote. The stream closes on return, so a loader called next
    // sees all the bytes.
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut.write(reinterpret_cast<const char*>(someBytes.data()), std::streamsize(someBytes.size()));
  }

  class KI_InputTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Every test starts at the same 7 seconds, whatever an earlier one added.
      FakeClock::ourNs = 7000000000ull;
      KI_Time::Destroy();
      KI_Time::SetClock(&locFakeClock);
    }
    void TearDown() override
    {
      // Also runs after a failed ASSERT, so no manager is left over to make the next test's
      // CreateReplay refuse.
      KI_Input::Destroy();
      KI_Time::SetClock(nullptr);
    }

    // One frame of aMilliseconds: the events the script gives it, then the update.
    static void Frame(double aMilliseconds)
    {
      // The time moves before the update, which thus sees it as part of this frame: 10 ms add
      // 10,000,000 ns.
      FakeClock::ourNs += (uint64_t)(aMilliseconds * 1000000.0);
      KI_Input::GetInstance()->Update();
    }

    // Scripted events for frame aFrame of the recorded run.
    static void Script(ScriptedInput* anInput, int aFrame)
    {
      ScriptedDevice* locKeys = anInput->myKeyboard;
      ScriptedDevice* locMouse = anInput->myMouse;
      switch (aFrame)
      {
        case 1: locKeys->Push(30, true); break;
        case 2: locKeys->Push(30, false); locKeys->Push(KI_Input::KEY_LSHIFT, true); break;
        case 3: locMouse->Move(0, 0.5f); locMouse->Move(1, -0.25f); locMouse->Push(0, true); break;
        // The right key is tapped while the left one goes down and stays, so CTRL has to follow
        // two keys that behave differently within one frame.
        case 4:
          locKeys->Push(KI_Input::KEY_RCTRL, true);
          locKeys->Push(KI_Input::KEY_RCTRL, false);
          locKeys->Push(KI_Input::KEY_LCTRL, true);
          break;
        case 5: locKeys->Push(KI_Input::KEY_LSHIFT, false); locKeys->Push(KI_Input::KEY_LCTRL, false); locMouse->Push(0, false); break;
        // Key 200 is up already, so its events end with it down and myReleasedAndPressed set. Key
        // 255 is not let go again and stays down to the end of the run.
        case 6: locKeys->Push(200, false); locKeys->Push(200, true); locKeys->Push(255, true); break;
        case 7: locMouse->Move(2, 1.2f); locKeys->Push(KI_Input::KEY_RALT, true); break;
        case 8: locKeys->Push(KI_Input::KEY_RALT, false); locKeys->Push(200, false); break;
        default: break;
      }
    }

    // Records a scripted run of aFrames frames into aPath and returns what
    // each frame showed.
    static std::vector<FrameView> RecordRun(const std::string& aPath, int aFrames)
    {
      ScriptedInput* locInput = ScriptedInput::Create();
      // Recording starts before the first update, so the file holds every frame that the returned
      // views describe.
      EXPECT_TRUE(locInput->StartRecording(aPath.c_str()));
      std::vector<FrameView> locViews;
      for (int i = 0; i < aFrames; ++i)
      {
        Script(locInput, i);
        // Each frame is a millisecond longer than the last, so skipped or swapped timer values
        // would show in the comparison.
        Frame(10.0 + i);
        locViews.push_back(locObserve());
      }
      EXPECT_TRUE(locInput->StopRecording());
      // The caller can create a replay only once this manager is gone.
      KI_Input::Destroy();
      return locViews;
    }
  };
}

TEST_F(KI_InputTest, ButtonQueriesWithinAndAcrossFrames)
{
  ScriptedInput* locInput = ScriptedInput::Create();
  ScriptedDevice* locKeys = locInput->myKeyboard;
  struct Case
  {
    const char* myWhat;
    std::vector<bool> myEvents;  // the key's events during the frame
    bool myDown, myPressed, myReleased;
  };
  // The rows build on each other: each starts from the key state that the row before left. "held"
  // needs the press of "down", and "up and down again" starts from a held key, which is why it
  // reports a release but no press.
  const Case locCases[] = {
    {"down and up within a frame", {true, false}, false, true, false},
    {"a frame without events", {}, false, false, false},
    {"down", {true}, true, true, false},
    {"held", {}, true, false, false},
    {"up and down again within a frame", {false, true}, true, false, true},
    {"up", {false}, false, false, true},
    {"still up", {}, false, false, false},
  };
  for (const Case& locCase : locCases)
  {
    // All events of a row are queued before the single update, so they fall into one frame.
    for (bool locDown : locCase.myEvents)
      locKeys->Push(30, locDown);
    Frame(10);
    EXPECT_EQ(locKeys->IsDown(30), locCase.myDown) << locCase.myWhat;
    EXPECT_EQ(locKeys->WasPressed(30), locCase.myPressed) << locCase.myWhat;
    EXPECT_EQ(locKeys->WasReleased(30), locCase.myReleased) << locCase.myWhat;
  }
  // Indices that name no button answer false.
  EXPECT_FALSE(locKeys->IsDown(-1));
  // The count itself is the first index past the last button.
  EXPECT_FALSE(locKeys->WasPressed(KI_Input::NUM_KEYBOARD_BUTTONS));
}

TEST_F(KI_InputTest, BlockedButtonReportsNothingAndIsNotRecorded)
{
  ZavTempDir locDir;
  ScriptedInput* locInput = ScriptedInput::Create();
  ASSERT_TRUE(locInput->StartRecording(locDir.File("blocked.rec").c_str()));
  // The header is in the file as soon as recording starts, so its size now tells where the first
  // frame will begin.
  const size_t locHeaderSize = locReadFile(locDir.File("blocked.rec")).size();
  locInput->myKeyboard->myButtons[30].myIsBlocked = true;
  locInput->myKeyboard->Push(30, true);
  Frame(10);
  // Blocking leaves the raw state alone; only the queries, and the recording, pass over the
  // button.
  EXPECT_TRUE(locInput->myKeyboard->myButtons[30].myIsDown);
  EXPECT_FALSE(locInput->myKeyboard->IsDown(30));
  EXPECT_FALSE(locInput->myKeyboard->WasPressed(30));
  locInput->myKeyboard->Push(30, false);
  Frame(10);
  EXPECT_FALSE(locInput->myKeyboard->WasReleased(30));
  ASSERT_TRUE(locInput->StopRecording());
  // Two frames without records: 24 bytes of timer values and a zero counts word each.
  const std::vector<uint8_t> locBytes = locReadFile(locDir.File("blocked.rec"));
  // 26 bytes a frame: 24 of timer values and the 2-byte counts word.
  ASSERT_EQ(locBytes.size(), locHeaderSize + 2 * 26);
  EXPECT_EQ(locBytes[locHeaderSize + 24], 0);
  EXPECT_EQ(locBytes[locHeaderSize + 25], 0);
}

// The file is written as version 1: a button record is one 16-bit word,
// device index x 2048 + button index x 8 + 4 x pressed-and-released + 2 x
// released-and-pressed + down; the keyboard's combined keys are left out.
TEST_F(KI_InputTest, RecordingsAreVersionOneWithTwoByteButtonRecords)
{
  ZavTempDir locDir;
  ScriptedInput* locInput = ScriptedInput::Create();
  const std::string locPath = locDir.File("narrow.rec");
  ASSERT_TRUE(locInput->StartRecording(locPath.c_str()));
  // Read before the first frame, to find where that frame starts.
  const size_t locHeaderSize = locReadFile(locPath).size();
  locInput->myKeyboard->Push(30, true);                   // A down
  locInput->myKeyboard->Push(KI_Input::KEY_LSHIFT, true);  // and SHIFT with it
  locInput->myKeyboard->Push(200, true);                  // UP down and up again
  locInput->myKeyboard->Push(200, false);
  locInput->myMouse->Push(2, true);
  Frame(10);
  // SHIFT is seen live through LSHIFT but gets no record, which is why the frame below holds four
  // records and not five.
  ASSERT_TRUE(locInput->myKeyboard->WasPressed(KI_Input::KEY_SHIFT));
  ASSERT_TRUE(locInput->StopRecording());
  const std::vector<uint8_t> locBytes = locReadFile(locPath);
  ASSERT_GE(locBytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(locBytes.begin(), locBytes.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
  // One frame of 26 + 4 * 2 = 34 bytes follows the header.
  ASSERT_EQ(locBytes.size(), locHeaderSize + 26 + 4 * 2);
  const uint8_t* locFrame = locBytes.data() + locHeaderSize;
  // Words are stored low byte first.
  auto locWord = [&](size_t anOffset) { return uint32_t(locFrame[anOffset] | locFrame[anOffset + 1] << 8); };
  // The low 10 bits count button records and the bits above count axis records, so a plain 4 means
  // no axis records.
  EXPECT_EQ(locWord(24), 4u) << "no axis record, four button records";
  EXPECT_EQ(locWord(26), 30u * 8 + 1);
  EXPECT_EQ(locWord(28), uint32_t(KI_Input::KEY_LSHIFT) * 8 + 1);
  // 200 * 8 + 4 = 1604: pressed and released, and no longer down.
  EXPECT_EQ(locWord(30), 200u * 8 + 4);
  // The mouse is device 1: 2048 + 16 + 1 = 2065.
  EXPECT_EQ(locWord(32), 2048u + 2 * 8 + 1);
}

TEST_F(KI_InputTest, NameTables)
{
  struct Case
  {
    const char* myActual;
    const char* myExpected;
  };
  // The pointers are all fetched before the first comparison, so a name from the tables has to
  // outlast the calls that follow it. The end markers, such as button 15, have table entries as
  // well.
  const Case locCases[] = {
    {KI_Input::GetKeyName(1), "ESCAPE"},      {KI_Input::GetKeyName(40), "ZELPA"},
    {KI_Input::GetKeyName(221), "APPMENU"},   {KI_Input::GetKeyName(258), "CTRL"},
    {KI_Input::GetButtonName(3), "TBUTTON"},  {KI_Input::GetButtonName(14), "BUTTON_14"},
    {KI_Input::GetButtonName(15), "NUM_BUTTONS"}, {KI_Input::GetAxisName(2), "WHEEL"},
    {KI_Input::GetAxisName(3), "NUM_AXIS"},
  };
  for (const Case& locCase : locCases)
    EXPECT_STREQ(locCase.myActual, locCase.myExpected);
  EXPECT_STREQ(KI_Input::GetKeyName(300), "key_300");
  // 84 lies within the keyboard's range but has no entry, so it gets a made-up name just as 300
  // does. Lower case tells these from table names such as BUTTON_14.
  EXPECT_STREQ(KI_Input::GetKeyName(84), "key_84");
  EXPECT_STREQ(KI_Input::GetButtonName(16), "button_16");
  EXPECT_STREQ(KI_Input::GetAxisName(-1), "axis_-1");
}

TEST_F(KI_InputTest, DevicesByTypeAndTheLimitOf32)
{
  ScriptedInput* locInput = ScriptedInput::Create();
  EXPECT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0), locInput->myKeyboard);
  EXPECT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 0), locInput->myMouse);
  EXPECT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 1), nullptr);
  EXPECT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_JOYSTICK, 0), nullptr);
  std::vector<KI_InputDevice*> locExtra;
  // The keyboard and the mouse take the first two places, which leaves 30 for the pads.
  for (int i = 2; i < KI_Input::MAX_DEVICES; ++i)
  {
    KI_InputDevice* locPad = new KI_InputDevice(KI_InputDevice::TYPE_JOYSTICK, 8, 12, 12);
    EXPECT_TRUE(locInput->AddDevice(locPad));
    locExtra.push_back(locPad);
  }
  // The index counts within one type, so the last pad is 29 although 32 devices are present.
  EXPECT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_JOYSTICK, 29), locExtra[29]);
  // A refused device stays with the caller, so this one can live on the stack, unlike the pads
  // above.
  KI_InputDevice locOneTooMany(KI_InputDevice::TYPE_JOYSTICK, 0, 0, 0);
  EXPECT_FALSE(locInput->AddDevice(&locOneTooMany));
  EXPECT_EQ(locInput->GetNumDevices(), 32u);
}

TEST_F(KI_InputTest, ActivationSwitchesEveryDeviceOnce)
{
  ScriptedInput* locInput = ScriptedInput::Create();
  locInput->myKeyboard->Push(30, true);
  Frame(10);
  ASSERT_TRUE(locInput->myKeyboard->IsDown(30));
  // A second activation must not reach the devices, as that would release the key that is held.
  EXPECT_TRUE(locInput->ActivateAll()) << "active from construction: nothing happens";
  EXPECT_TRUE(locInput->myKeyboard->IsDown(30));
  EXPECT_TRUE(locInput->DeactivateAll());
  EXPECT_FALSE(locInput->myIsActive);
  // Now it does reach them, because DeactivateAll came first.
  EXPECT_TRUE(locInput->ActivateAll());
  // The base activation releases every button and remembers it was down.
  EXPECT_FALSE(locInput->myKeyboard->IsDown(30));
  EXPECT_TRUE(locInput->myKeyboard->WasReleased(30));
}

TEST_F(KI_InputTest, ReplayReproducesTheRunAndRecordsItAgainByteForByte)
{
  ZavTempDir locDir;
  const std::string locFirst = locDir.File("run.rec");
  const std::string locSecond = locDir.File("again.rec");
  const int locFrames = 12;
  const std::vector<FrameView> locLive = RecordRun(locFirst, locFrames);

  ASSERT_TRUE(KI_Input::CreateReplay(locFirst.c_str()));
  KI_Input* locReplay = KI_Input::GetInstance();
  EXPECT_TRUE(locReplay->myIsReplaying);
  ASSERT_EQ(locReplay->GetNumDevices(), 2u);
  KI_InputDevice* locKeyboard = locReplay->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0);
  ASSERT_NE(locKeyboard, nullptr);
  // The count includes the combined keys, the last of which is CTRL at 258.
  EXPECT_EQ(locKeyboard->myNumButtons, 259u);
  EXPECT_EQ(std::u16string(locKeyboard->myName), u"Keyboard");
  EXPECT_EQ(std::u16string(locKeyboard->myButtons[258].myName), u"CTRL");
  EXPECT_FLOAT_EQ(locReplay->GetDevice(KI_InputDevice::TYPE_MOUSE, 0)->myAxes[1].myScale, 0.001f);
  // Starts before the first Update, as in RecordRun, or the second file would lack frames.
  ASSERT_TRUE(locReplay->StartRecording(locSecond.c_str()));
  for (int i = 0; i < locFrames; ++i)
  {
    FakeClock::ourNs += 123456789u;  // the clock plays no part in a replay
    // Elapsed and current time come from the file, so Update is called without Frame.
    locReplay->Update();
    EXPECT_EQ(locObserve(), locLive[i]) << "frame " << i;
  }
  // The file has ended: devices stop changing, nothing more is recorded.
  locReplay->Update();
  EXPECT_FALSE(locKeyboard->WasPressed(200));
  ASSERT_TRUE(locReplay->StopRecording());
  // Equal to the last byte: the extra update past the end of the replay added no frame.
  EXPECT_EQ(locReadFile(locSecond), locReadFile(locFirst));

  // The combined keys follow their left and right keys, live and replayed:
  // ctrl went down with the left key in frame 4 (the right key's press and
  // release within the frame does not show on it) and up in frame 5, alt
  // went down and up with the right key in frames 7 and 8.
  EXPECT_EQ(locLive[4].myQueries[6], 3);
  // Entry 8 is RCTRL: 2 means pressed but no longer down.
  EXPECT_EQ(locLive[4].myQueries[8], 2);
  EXPECT_EQ(locLive[5].myQueries[6], 4);
  EXPECT_EQ(locLive[7].myQueries[5], 3);
  EXPECT_EQ(locLive[8].myQueries[5], 4);
}

TEST_F(KI_InputTest, DamagedRecordingsAreRejected)
{
  ZavTempDir locDir;
  const std::string locGood = locDir.File("good.rec");
  RecordRun(locGood, 10);
  const std::vector<uint8_t> locBytes = locReadFile(locGood);
  const std::string locBad = locDir.File("bad.rec");

  // Where things lie: the header of a 259-button keyboard and a 3-axis,
  // 8-button mouse, then the frames.
  const size_t locKeyboardRecord = 12 + 256 + 4 + 4 + 0 + 8 + 259 * 256;
  // The mouse adds 3100 bytes, with 260 for each axis, so the frames begin at 69688.
  const size_t locHeader = locKeyboardRecord + 256 + 4 + 4 + 3 * 260 + 8 + 8 * 256;
  ASSERT_GT(locBytes.size(), locHeader);

  // Every cut that does not fall on a frame boundary.
  std::vector<size_t> locBoundaries;
  {
    KI_InputReplay locReplay;
    ASSERT_TRUE(locReplay.Load(locGood.c_str()));
    EXPECT_EQ(locReplay.GetNumFrames(), 10u);
    size_t locPos = locHeader;
    while (locPos < locBytes.size())
    {
      // Each frame start is also a valid end of file, since the frames before it are complete. The
      // full length is not in the list.
      locBoundaries.push_back(locPos);
      const uint32_t locCounts = locBytes[locPos + 24] | locBytes[locPos + 25] << 8;
      // An axis record takes 6 bytes and a button record 2. A counts word of 2049 is 2 * 1024 + 1,
      // two axis records and one button record, and moves on by 26 + 12 + 2 = 40 bytes.
      locPos += 26 + (locCounts >> 10) * 6 + (locCounts & 1023) * 2;
    }
    // The walk has to end exactly at the end of the file, which confirms the sizes used above.
    ASSERT_EQ(locPos, locBytes.size());
  }
  // Cuts move 97 bytes at a time inside the header and byte by byte after it.
  for (size_t locCut = 0; locCut < locBytes.size(); locCut += (locCut < locHeader ? 97 : 1))
  {
    const bool locOnBoundary =
      std::find(locBoundaries.begin(), locBoundaries.end(), locCut) != locBoundaries.end();
    locWriteFile(locBad, std::vector<uint8_t>(locBytes.begin(), locBytes.begin() + locCut));
    EXPECT_EQ(KI_Input::CreateReplay(locBad.c_str()), locOnBoundary) << "cut at " << locCut;
    // A rejected file must leave no manager behind.
    EXPECT_EQ(KI_Input::GetInstance() != nullptr, locOnBoundary);
    // A replay that did load would make the next CreateReplay refuse.
    KI_Input::Destroy();
  }

  // The first frame with button records, for corrupting a record.
  size_t locButtonFrame = 0;
  for (size_t locBoundary : locBoundaries)
  {
    const uint32_t locCounts = locBytes[locBoundary + 24] | locBytes[locBoundary + 25] << 8;
    // Without axis records the first button record lies right after the counts word, at offset 26,
    // where the patches below expect it.
    if ((locCounts & 1023) > 0 && (locCounts >> 10) == 0)
    {
      locButtonFrame = locBoundary;
      break;
    }
  }
  ASSERT_NE(locButtonFrame, 0u);
  struct Patch
  {
    const char* myWhat;
    size_t myOffset;
    std::vector<uint8_t> myBytes;
  };
  // The bytes of a quiet NaN, 0x7FC00000, low byte first.
  const uint8_t locNan[] = {0x00, 0x00, 0xC0, 0x7F};
  // Multi-byte values are low byte first. The bytes 04 01 make 260 hardware buttons against 259
  // buttons, and 01 08 make 2049 buttons. The record 40 0E is 0x0E40 = 2048 + 200 * 8, button 200
  // of device 1, which has only 8. FF 03 claims 1023 button records, and FC in the upper counts
  // byte claims 63 axis records.
  const Patch locPatches[] = {
    {"unknown version", 0, {3, 0, 0, 0}},
    {"version 0", 0, {0, 0, 0, 0}},
    {"33 devices", 8, {33, 0, 0, 0}},
    {"a device count beyond the file", 8, {0xFF, 0xFF, 0xFF, 0x7F}},
    {"unknown device type", 12 + 256, {7, 0, 0, 0}},
    {"axis count beyond the file", 12 + 256 + 4, {0xFF, 0xFF, 0, 0}},
    {"more hardware buttons than buttons", 12 + 256 + 8 + 4, {0x04, 0x01, 0, 0}},
    {"button count beyond the limit", 12 + 256 + 8, {0x01, 0x08, 0, 0}},
    {"NaN elapsed time", locHeader, {locNan, locNan + 4}},
    {"a button of device 5", locButtonFrame + 26, {0x00, 5 * 8}},
    {"button 200 of the 8-button mouse", locButtonFrame + 26, {0x40, 0x0E}},
    {"more button records than the file holds", locButtonFrame + 24, {0xFF, 0x03}},
    {"axis records in a frame that has none", locButtonFrame + 25, {0xFC}},
  };
  for (const Patch& locPatch : locPatches)
  {
    // Starts from the good bytes each time, so every patch is tested alone.
    std::vector<uint8_t> locDamaged = locBytes;
    // Overwrites in place; the length stays the same, so only the patched value can cause the
    // rejection.
    std::copy(locPatch.myBytes.begin(), locPatch.myBytes.end(), locDamaged.begin() + locPatch.myOffset);
    locWriteFile(locBad, locDamaged);
    EXPECT_FALSE(KI_Input::CreateReplay(locBad.c_str())) << locPatch.myWhat;
    EXPECT_EQ(KI_Input::GetInstance(), nullptr) << locPatch.myWhat;
    KI_Input::Destroy();
  }
  EXPECT_FALSE(KI_Input::CreateReplay(locDir.File("missing.rec").c_str()));

  // A replay is refused while a manager exists.
  ScriptedInput::Create();
  // The file is the good one, so only the existing manager can be the reason.
  EXPECT_FALSE(KI_Input::CreateReplay(locGood.c_str()));
}

TEST_F(KI_InputTest, VersionOneRecordingsStillPlay)
{
  // A hand-made version 1 file: one device of 4 buttons, one frame pressing
  // button 3 and one releasing it, with 8-bit button indices.
  std::vector<uint8_t> locFile;
  auto locU32 = [&](uint32_t aValue) {
    for (int i = 0; i < 4; ++i)
      locFile.push_back(uint8_t(aValue >> (8 * i)));
  };
  auto locU16 = [&](uint32_t aValue) {
    locFile.push_back(uint8_t(aValue));
    locFile.push_back(uint8_t(aValue >> 8));
  };
  // Writes the 24 bytes that open a frame: elapsed and current time as floats, then both again as
  // doubles.
  auto locTimer = [&](float aCurrent) {
    float locElapsed = 0.02f;
    double locReal[2] = {0.02, aCurrent};
    uint32_t locBits;
    // Copies the bit pattern; a cast would turn 0.02 into 0.
    memcpy(&locBits, &locElapsed, 4);
    locU32(locBits);
    memcpy(&locBits, &aCurrent, 4);
    locU32(locBits);
    for (double locValue : locReal)
    {
      uint64_t locWide;
      memcpy(&locWide, &locValue, 8);
      // The low half goes first, which keeps all 8 bytes in little-endian order.
      locU32(uint32_t(locWide));
      locU32(uint32_t(locWide >> 32));
    }
  };
  // Version, seed and device count, the 12 bytes before the first device.
  locU32(1);
  locU32(4242);
  locU32(1);
  locFile.insert(locFile.end(), 256, 0);
  // Type, axis count, button count and hardware button count, in that order.
  locU32(KI_InputDevice::TYPE_JOYSTICK);
  locU32(0);
  locU32(4);
  locU32(4);
  locFile.insert(locFile.end(), 4 * 256, 0);
  locTimer(1.0f);
  locU16(1);
  // 3 * 8 + 1 = 25: device 0, button 3, down.
  locU16(3 * 8 + 1);
  locTimer(2.0f);
  locU16(1);
  // The same button with no flag set, which reads as a release because it was down in the frame
  // before.
  locU16(3 * 8);

  ZavTempDir locDir;
  locWriteFile(locDir.File("v1.rec"), locFile);
  ASSERT_TRUE(KI_Input::CreateReplay(locDir.File("v1.rec").c_str()));
  KI_Input* locReplay = KI_Input::GetInstance();
  EXPECT_EQ(locReplay->mySeed, 4242u);
  KI_InputDevice* locPad = locReplay->GetDevice(KI_InputDevice::TYPE_JOYSTICK, 0);
  ASSERT_NE(locPad, nullptr);
  locReplay->Update();
  // The time is the one stored in the file; the fake clock stands at 7 seconds.
  EXPECT_FLOAT_EQ(KI_Time::ourCurrentTime, 1.0f);
  EXPECT_TRUE(locPad->WasPressed(3));
  locReplay->Update();
  EXPECT_DOUBLE_EQ(KI_Time::ourRealCurrentTime, 2.0);
  EXPECT_TRUE(locPad->WasReleased(3));
  EXPECT_FALSE(locPad->IsDown(3));
}

TEST_F(KI_InputTest, VersionTwoRecordingsStillPlay)
{
  // A hand-made version 2 file: a keyboard of 259 buttons, one frame with
  // ALT (257) down, recorded with its own 4-byte record.
  auto locBuild = [](uint16_t aFlags) {
    std::vector<uint8_t> locFile;
    auto locU32 = [&](uint32_t aValue) {
      for (int i = 0; i < 4; ++i)
        locFile.push_back(uint8_t(aValue >> (8 * i)));
    };
    auto locU16 = [&](uint32_t aValue) {
      locFile.push_back(uint8_t(aValue));
      locFile.push_back(uint8_t(aValue >> 8));
    };
    locU32(2);
    locU32(77);
    locU32(1);
    locFile.insert(locFile.end(), 256, 0);
    locU32(KI_InputDevice::TYPE_KEYBOARD);
    locU32(0);
    locU32(KI_Input::NUM_KEYBOARD_BUTTONS);
    locU32(KI_Input::NUM_SCAN_CODES);
    locFile.insert(locFile.end(), KI_Input::NUM_KEYBOARD_BUTTONS * 256, 0);
    locFile.insert(locFile.end(), 24, 0);  // timer values of 0
    locU16(1);
    // A record here is two words, the button index and then the flags. Version 1 has 8 bits for
    // the index and ends at 255, so 257 would not fit there.
    locU16(KI_Input::KEY_ALT);
    locU16(aFlags);
    return locFile;
  };
  ZavTempDir locDir;
  locWriteFile(locDir.File("v2.rec"), locBuild(1));
  ASSERT_TRUE(KI_Input::CreateReplay(locDir.File("v2.rec").c_str()));
  KI_InputDevice* locKeyboard = KI_Input::GetInstance()->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0);
  ASSERT_NE(locKeyboard, nullptr);
  KI_Input::GetInstance()->Update();
  EXPECT_TRUE(locKeyboard->WasPressed(KI_Input::KEY_ALT)) << "version 2 records the combined keys themselves";
  // Without this the next CreateReplay would fail because of the manager and not because of the
  // file.
  KI_Input::Destroy();

  // Flags beyond the three that a record carries make the file damaged.
  locWriteFile(locDir.File("v2bad.rec"), locBuild(8));
  EXPECT_FALSE(KI_Input::CreateReplay(locDir.File("v2bad.rec").c_str()));
  EXPECT_EQ(KI_Input::GetInstance(), nullptr);
}
