// A keyboard and a mouse whose state the test sets frame by frame, as the
// process-wide input manager; and a start-up settings document with a small
// default key table, compiled from Velm text.
#pragma once

#include "ki_input.h"
#include "ki_inputdevice.h"
#include "syco_gameoptions.h"
#include "syco_testsupport.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SycoScriptedInput : public KI_Input
{
public:
  enum
  {
    KEYBOARD = 0,
    MOUSE = 1,
  };
  // The manager with a keyboard at 0 and a mouse (3 axes, 8 buttons) at 1.
  static SycoScriptedInput* Create()
  {
    SycoScriptedInput* locInput = new SycoScriptedInput();
    EXPECT_TRUE(Install(locInput));
    KI_InputDevice* locKeys = new KI_InputDevice(KI_InputDevice::TYPE_KEYBOARD, 0, NUM_KEYBOARD_BUTTONS,
                                                 NUM_KEYBOARD_BUTTONS);
    for (int i = 0; i < NUM_KEYBOARD_BUTTONS; ++i)
      KI_InputDevice::CopyName(locKeys->myButtons[i].myName, GetKeyName(i));
    KI_InputDevice* locMouse = new KI_InputDevice(KI_InputDevice::TYPE_MOUSE, 3, 8, 8);
    for (int i = 0; i < 3; ++i)
      KI_InputDevice::CopyName(locMouse->myAxes[i].myName, GetAxisName(i));
    for (int i = 0; i < 8; ++i)
      KI_InputDevice::CopyName(locMouse->myButtons[i].myName, GetButtonName(i));
    locInput->AddDevice(locKeys);
    locInput->AddDevice(locMouse);
    return locInput;
  }
  KI_InputDevice* Keys() { return GetDeviceAt(KEYBOARD); }
  KI_InputDevice* Mouse() { return GetDeviceAt(MOUSE); }
  // A new frame: axes at rest, every button remembers its state.
  void NextFrame()
  {
    Keys()->BeginFrame();
    Mouse()->BeginFrame();
  }
  void SetKey(int aCode, bool aDownFlag) { Keys()->myButtons[aCode].myIsDown = aDownFlag; }

private:
  SycoScriptedInput() {}
};

// Defaults: control_forward W, camera_to_lz C, select_squad_0 the 1 key,
// move LCTRL+M, attack A (no display name given for attack).
class SycoStartUpSettings
{
public:
  explicit SycoStartUpSettings(const std::string& aFolder)
  {
    const std::string locTypes = aFolder + "/settings.velmtype";
    EXPECT_TRUE(SycoWriteTextFile(locTypes, "CLASS KeyboardAction\n{\nTEXT myAction\nLOCTEXT myLocName\n"
                                            "NUMBER myKey1 0\nNUMBER myKey2 0\n}\n"
                                            "SCRIPTCLASS KeyboardActionList\n{\nKeyboardAction\n}\n"));
    const std::string locText =
      "INCLUDE " + locTypes +
      "\nKeyboardActionList myKeyboardActions\n{\n"
      "KeyboardAction a\n{\nmyAction CONTROL_FORWARD\nmyLocName \"Forward\"\nmyKey1 17\n}\n"
      "KeyboardAction b\n{\nmyAction CAMERA_TO_LZ\nmyLocName \"Camera to LZ\"\nmyKey1 46\n}\n"
      "KeyboardAction c\n{\nmyAction SELECT_SQUAD_0\nmyLocName \"Squad 0\"\nmyKey1 2\n}\n"
      "KeyboardAction d\n{\nmyAction MOVE\nmyLocName \"Move\"\nmyKey1 29\nmyKey2 50\n}\n"
      "KeyboardAction e\n{\nmyAction ATTACK\nmyKey1 30\n}\n"
      "KeyboardAction f\n{\nmyAction NO_SUCH_ACTION\nmyLocName \"Nothing\"\nmyKey1 31\n}\n"
      "}\n";
    const std::string locZek = SycoMakeZek(aFolder, "default_settings", locText);
    EXPECT_FALSE(locZek.empty());
    myDocument.reset(Zek::Create(locZek.c_str(), false));
    EXPECT_TRUE(myDocument);
    SYCO_GameOptions::ourStartUpSettings = myDocument.get();
  }
  ~SycoStartUpSettings() { SYCO_GameOptions::ourStartUpSettings = nullptr; }

private:
  std::unique_ptr<Zek> myDocument;
};
