// The tool palette's table: its 20 buttons in two columns under six group
// captions, and the five path-map overlay choices of the last button's
// pop-out. Pure data; the palette (CDlgToolbarDialog) works over it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

struct ToolbarButton
{
  enum { SIZE = 37 };

  int myControlId = 0;
  int myNormalBitmap = 0;
  int myHotBitmap = 0;
  int myCheckedBitmap = 0;
  KC_String myCommandKey;
  KC_String myHelpText;
  int myCommandNumber = 0;
  bool myShownFlag = true;
  bool mySwitchFlag = false;
  bool myHasPopoutFlag = false;
  KC_GrowingArray<ToolbarButton> myChoices;
  bool myCheckedFlag = false;
  int myX = 0, myY = 0, myWidth = SIZE, myHeight = SIZE;
};

struct ToolbarGroupCaption
{
  int myX = 0, myY = 0;
  KC_String myText;
};

namespace ToolbarButtons
{
  enum
  {
    NUM_BUTTONS = 20,
    NUM_CAPTIONS = 6,
    NUM_CHOICES = 5,
    PATHMAP_CONTROL = 1950,
    FIRST_CHOICE_CONTROL = 1234,
    HOLD_TIME_MS = 300,
  };

  // Fills the two tables in the palette's order.
  void Build(KC_GrowingArray<ToolbarButton>& someButtons, KC_GrowingArray<ToolbarGroupCaption>& someCaptions);
}
