#include "os_input.h"

#include <gtest/gtest.h>

TEST(OS_InputTest, KeyCodesOfTheToolkitBecomeScanCodes)
{
  struct Case
  {
    int myEvdev;
    int myScan;
  };
  // Input-event key codes (linux/input-event-codes.h) and the keyboard
  // device's scan codes of the same keys.
  const Case locCases[] = {
    {1, 1},      // escape
    {28, 28},    // return
    {42, 42},    // left shift
    {57, 57},    // space
    {83, 83},    // keypad dot
    {84, 0},     // no key
    {87, 87},    // F11
    {96, 156},   // keypad enter
    {97, 157},   // right ctrl
    {98, 181},   // keypad slash
    {99, 183},   // print screen
    {100, 184},  // right alt
    {102, 199},  // home
    {103, 200},  // up
    {104, 201},  // page up
    {105, 203},  // left
    {106, 205},  // right
    {107, 207},  // end
    {108, 208},  // down
    {109, 209},  // page down
    {110, 210},  // insert
    {111, 211},  // delete
    {119, 197},  // pause
    {121, 179},  // keypad comma
    {125, 219},  // left meta
    {126, 220},  // right meta
    {127, 221},  // menu
    {0, 0},
    {-5, 0},
    {500, 0},
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(OS_InputKeyFromEvdev(locCase.myEvdev), locCase.myScan) << locCase.myEvdev;
    EXPECT_EQ(OS_InputKeyFromX11Keycode(locCase.myEvdev + 8), locCase.myScan) << locCase.myEvdev;
  }
}

TEST(OS_InputTest, EventsKeepTheirOrderAndThePauseKeyIsTakenOnce)
{
  OS_InputReset();
  OS_InputPushChar(u'a');
  OS_InputPushKey(203, true);
  OS_InputPushKey(0, true);    // not a key: dropped
  OS_InputPushKey(256, true);  // the combined keys are never pushed
  OS_InputPushMouseMotion(0, 0);
  OS_InputPushMouseMotion(3, -4);
  OS_InputPushKey(197, true);
  OS_InputPushChar(u'b');
  std::vector<OS_InputEvent> locEvents;
  OS_InputTakeEvents(locEvents);
  ASSERT_EQ(locEvents.size(), 5u);
  EXPECT_EQ(locEvents[0].myKind, OS_INPUT_CHAR);
  EXPECT_EQ(locEvents[0].myCode, 'a');
  EXPECT_EQ(locEvents[1].myKind, OS_INPUT_KEY);
  EXPECT_EQ(locEvents[1].myCode, 203);
  EXPECT_EQ(locEvents[1].myValue, 1);
  EXPECT_EQ(locEvents[2].myKind, OS_INPUT_MOUSE_MOTION);
  EXPECT_EQ(locEvents[2].myCode, 3);
  EXPECT_EQ(locEvents[2].myValue, -4);
  EXPECT_EQ(locEvents[3].myCode, 197);
  EXPECT_EQ(locEvents[4].myCode, 'b');
  EXPECT_TRUE(OS_InputTakePausePressed());
  EXPECT_FALSE(OS_InputTakePausePressed());
  locEvents.clear();
  OS_InputTakeEvents(locEvents);
  EXPECT_TRUE(locEvents.empty());
}
