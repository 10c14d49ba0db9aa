// The client's HUD and menu controller (ZAVP_Root::ourUIHandler). Here: the
// timed screen messages posted to the local player's game-events output,
// which the HUD draws and drops when their time is up, and the states the
// cameras read and set: cutscene mode, the mega-map overlay's open flags, a
// HUD element taking this frame's mouse action, the map-border warning.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class SYP_Building;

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
  // The mega-map overlay: open, or on its way to open.
  void SetMegaMapOpen(bool anOpenFlag, bool anOpeningFlag)
  {
    myMegaMapOpenFlag = anOpenFlag;
    myMegaMapOpeningFlag = anOpeningFlag;
  }
  bool IsMegaMapOpen() const { return myMegaMapOpenFlag || myMegaMapOpeningFlag; }
  // Set by a HUD element (the minimap, the mega-map overlay) that took this
  // frame's mouse action; the camera then leaves the wheel alone.
  void SetInputConsumed(bool aFlag) { myInputConsumedFlag = aFlag; }
  bool IsInputConsumed() const { return myInputConsumedFlag; }
  // The camera is near the playfield's edge: the border warning flashes.
  void FlashMapBorderWarning() { ++myMapBorderWarnings; }
  int GetMapBorderWarnings() const { return myMapBorderWarnings; }

  // The hide flag: while set the HUD is hidden and units do not blink.
  bool GetHideFlag() const { return myHideFlag; }
  void SetHideFlag(bool aFlag) { myHideFlag = aFlag; }
  // Cutscene mode: the HUD steps aside while a script camera with borders
  // holds the view.
  bool IsInCutsceneMode() const { return myCutsceneModeFlag; }
  void SetCutsceneMode(bool anOnFlag) { myCutsceneModeFlag = anOnFlag; }

  // The building selected in the HUD (null when none).
  SYP_Building* GetSelectedBuilding() const { return mySelectedBuilding; }
  void SetSelectedBuilding(SYP_Building* aBuilding) { mySelectedBuilding = aBuilding; }
  // Leaves the current order mode; counted for the tests of its callers.
  void ResetOrderMode() { ++myOrderModeResets; }
  int GetOrderModeResets() const { return myOrderModeResets; }

private:
  SYP_Building* mySelectedBuilding = nullptr;
  int myOrderModeResets = 0;
  bool myMegaMapOpenFlag = false;
  bool myMegaMapOpeningFlag = false;
  bool myInputConsumedFlag = false;
  int myMapBorderWarnings = 0;
  KC_GrowingArray<ScreenMessage> myScreenMessages;
  bool myHideFlag = false;
  bool myCutsceneModeFlag = false;
};
