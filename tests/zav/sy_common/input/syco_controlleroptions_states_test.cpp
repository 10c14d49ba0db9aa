// Per-frame action states over a scripted keyboard and mouse and the game
// clock: press, hold ramp, key repeat, release, axes, pairs and injected
// actions.
#include "syco_controlleroptions.h"

#include "sycotest.h"
#include "syco_inputfixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  enum
  {
    KEY_1 = 2,
    KEY_LCTRL = 29,
    KEY_C = 46,
    KEY_M = 50,
    CAMERA_TO_LZ = 6,
    SELECT_SQUAD_0 = 15,
    MOVE = 45,
    CHAT = 63,
    CURSOR_LEFT = 11,
    CURSOR_RIGHT = 12,
  };

  class SycoActionStatesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myInput = SycoScriptedInput::Create();
      mySettings = std::make_unique<SycoStartUpSettings>(myDir.Path());
      myOptions = std::make_unique<SYCO_ControllerOptions>();
    }
    void TearDown() override
    {
      myOptions.reset();
      mySettings.reset();
      KI_Input::Destroy();
    }
    // One frame at game time aTime with the key held or not.
    void Frame(float aTime, int aKey, bool aDownFlag)
    {
      myInput->NextFrame();
      myInput->SetKey(aKey, aDownFlag);
      myClock.Set(aTime);
      myOptions->UpdateActionStates();
    }

    ZavTempDir myDir;
    sycotest::GameTime myClock{0.0f};
    SycoScriptedInput* myInput = nullptr;
    std::unique_ptr<SycoStartUpSettings> mySettings;
    std::unique_ptr<SYCO_ControllerOptions> myOptions;
  };
}

TEST_F(SycoActionStatesTest, PressHoldRepeatRelease)
{
  const float t = 10.0f;
  struct Step
  {
    float myTime;
    bool myDown;
    int myPressed, myHeld, myTriggered, myReleased;
    float myAnalog;
  };
  // The press triggers, the first repeat comes at the first frame at or
  // after t + 0.25, then every 0.1 s from the last repeat; the ramp reaches 2
  // one second after t. Frame times keep clear of the repeat times' rounding.
  const Step locSteps[] = {
    {t - 0.05f, false, 0, 0, 0, 0, 0.0f},
    {t, true, 1, 1, 1, 0, 0.0f},
    {t + 0.05f, true, 0, 1, 0, 0, 0.1f},
    {t + 0.2f, true, 0, 1, 0, 0, 0.4f},
    {t + 0.25f, true, 0, 1, 1, 0, 0.5f},
    {t + 0.3f, true, 0, 1, 0, 0, 0.6f},
    {t + 0.34f, true, 0, 1, 0, 0, 0.68f},
    {t + 0.36f, true, 0, 1, 1, 0, 0.72f},
    {t + 0.45f, true, 0, 1, 0, 0, 0.9f},
    {t + 0.47f, true, 0, 1, 1, 0, 0.94f},
    {t + 1.0f, true, 0, 1, 1, 0, 2.0f},
    {t + 1.5f, true, 0, 1, 1, 0, 2.0f},
    {t + 1.55f, false, 0, 0, 0, 1, 0.0f},
    {t + 1.6f, false, 0, 0, 0, 0, 0.0f},
  };
  for (const Step& s : locSteps)
  {
    Frame(s.myTime, KEY_C, s.myDown);
    const SYCO_ControllerOptions& o = *myOptions;
    EXPECT_EQ(o.myPressedFlags[CAMERA_TO_LZ], s.myPressed) << s.myTime - t;
    EXPECT_EQ(o.myDownFlags[CAMERA_TO_LZ], s.myHeld) << s.myTime - t;
    EXPECT_EQ(o.myTriggeredFlags[CAMERA_TO_LZ], s.myTriggered) << s.myTime - t;
    EXPECT_EQ(o.myReleasedFlags[CAMERA_TO_LZ], s.myReleased) << s.myTime - t;
    EXPECT_NEAR(o.myAnalogValues[CAMERA_TO_LZ], s.myAnalog, 1e-4f) << s.myTime - t;
    EXPECT_EQ(o.myAxisFlags[CAMERA_TO_LZ], 0);
  }
}

TEST_F(SycoActionStatesTest, AxesTriggersAndPairs)
{
  SYCO_ControllerOptions& o = *myOptions;
  // The mouse moving left drives cursor_left only, every frame it moves.
  for (int i = 0; i < 2; ++i)
  {
    myInput->NextFrame();
    myInput->Mouse()->myAxes[0].myValue = -3.0f;
    myClock.Set(1.0f + 0.1f * (float)i);
    o.UpdateActionStates();
    EXPECT_EQ(o.myPressedFlags[CURSOR_LEFT], 1);
    EXPECT_EQ(o.myDownFlags[CURSOR_LEFT], 1);
    EXPECT_EQ(o.myTriggeredFlags[CURSOR_LEFT], 1);
    EXPECT_EQ(o.myAxisFlags[CURSOR_LEFT], 1);
    EXPECT_EQ(o.myAnalogValues[CURSOR_LEFT], 3.0f);
    EXPECT_EQ(o.myDownFlags[CURSOR_RIGHT], 0);
  }
  // An injected action: pressed and triggered once, ramp 2, never held, no
  // released edge afterwards.
  o.TriggerAction(CHAT);
  o.TriggerAction(CHAT);
  Frame(2.0f, KEY_C, false);
  EXPECT_EQ(o.myPressedFlags[CHAT], 1);
  EXPECT_EQ(o.myAnalogValues[CHAT], 2.0f);
  EXPECT_EQ(o.myDownFlags[CHAT], 0);
  Frame(2.1f, KEY_C, false);
  EXPECT_EQ(o.myPressedFlags[CHAT], 0);
  EXPECT_EQ(o.myReleasedFlags[CHAT], 0);
  // A held pair consumes its keys: ctrl+m is move, and m alone is not chat.
  o.SetMapping(CHAT, SycoScriptedInput::KEYBOARD, KEY_M, SYCO_ActionMappingInput::BUTTON,
               SYCO_ControllerOptions::NO_SECOND_INPUT, 0, 0, false);
  myInput->NextFrame();
  myInput->SetKey(KEY_LCTRL, true);
  myInput->SetKey(KEY_M, true);
  myClock.Set(3.0f);
  o.UpdateActionStates();
  EXPECT_EQ(o.myPressedFlags[MOVE], 1);
  EXPECT_EQ(o.myDownFlags[CHAT], 0);
  EXPECT_EQ(o.myPressedFlags[CHAT], 0);
  // With ctrl up, m alone is chat.
  myInput->NextFrame();
  myInput->SetKey(KEY_LCTRL, false);
  myClock.Set(3.1f);
  o.UpdateActionStates();
  EXPECT_EQ(o.myDownFlags[MOVE], 0);
  EXPECT_EQ(o.myReleasedFlags[MOVE], 1);
  EXPECT_EQ(o.myDownFlags[CHAT], 1);
  // A modifier pressed onto a held key presses the pair.
  myInput->NextFrame();
  myInput->SetKey(KEY_LCTRL, true);
  myClock.Set(3.2f);
  o.UpdateActionStates();
  EXPECT_EQ(o.myPressedFlags[MOVE], 1);
  // Two mappings of one action: the later one decides.
  o.AddMapping(SELECT_SQUAD_0, SycoScriptedInput::MOUSE, 4, SYCO_ActionMappingInput::BUTTON);
  myInput->NextFrame();
  myInput->SetKey(KEY_1, true);
  myClock.Set(4.0f);
  o.UpdateActionStates();
  EXPECT_EQ(o.myDownFlags[SELECT_SQUAD_0], 0);
  myInput->Mouse()->myButtons[4].myIsDown = true;
  myInput->NextFrame();
  myClock.Set(4.1f);
  o.UpdateActionStates();
  EXPECT_EQ(o.myDownFlags[SELECT_SQUAD_0], 1);
}

TEST_F(SycoActionStatesTest, NothingBeforeTheDefaults)
{
  // Options whose defaults never ran read every state as idle.
  SYCO_ControllerOptions& o = *myOptions;
  Frame(1.0f, KEY_C, true);
  EXPECT_EQ(o.myDownFlags[CAMERA_TO_LZ], 1);
  o.myDefaultsSetFlag = false;
  Frame(1.1f, KEY_C, true);
  EXPECT_EQ(o.myDownFlags[CAMERA_TO_LZ], 0);
  EXPECT_EQ(o.myWasDownFlags[CAMERA_TO_LZ], 1);
  EXPECT_EQ(o.myTriggeredFlags[CAMERA_TO_LZ], 0);
}
