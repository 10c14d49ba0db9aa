// The client's HUD and menu controller (ZAVP_Root::ourUIHandler). Here: the
// timed screen messages posted to the local player's game-events output,
// which the HUD draws and drops when their time is up.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class SYP_UIHandler
{
public:
  struct ScreenMessage
  {
    KC_Str<KC_LocChar> myText;
    int myType;
    float mySeconds;
  };

  SYP_UIHandler();
  SYP_UIHandler(const SYP_UIHandler&) = delete;
  SYP_UIHandler& operator=(const SYP_UIHandler&) = delete;

  void PostScreenMessage(const KC_LocChar* aText, int aType, float aSeconds);
  const KC_GrowingArray<ScreenMessage>& GetScreenMessages() const { return myScreenMessages; }
  // The hide flag: while set the HUD is hidden and units do not blink.
  bool GetHideFlag() const { return myHideFlag; }
  void SetHideFlag(bool aFlag) { myHideFlag = aFlag; }
  // Cutscene mode: the HUD steps aside while a script camera with borders
  // holds the view.
  bool IsInCutsceneMode() const { return myCutsceneModeFlag; }
  void SetCutsceneMode(bool anOnFlag) { myCutsceneModeFlag = anOnFlag; }

private:
  KC_GrowingArray<ScreenMessage> myScreenMessages;
  bool myHideFlag = false;
  bool myCutsceneModeFlag = false;
};
