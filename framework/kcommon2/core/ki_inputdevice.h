// One input device of the input manager: a keyboard, a mouse or a joystick,
// with named axes and buttons whose per-frame state (down, went down, went up)
// the game and the editor query. The base class keeps and answers that state;
// back ends derive from it to fill it from real hardware, and a replay uses
// the base class as it is, filled from the recording.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>

struct KI_InputAxis
{
  enum { NAME_LENGTH = 128 };
  KI_InputAxis();

  KC_LocChar myName[NAME_LENGTH];
  float myValue;          // the change during this frame
  float myPosition;       // the sum of all changes, or the scaled absolute position
  float myScale;
  int myCenter;           // raw value subtracted from absolute readings
  bool mySuppressChange;  // while set the axis reports no change
};

struct KI_InputButton
{
  enum { NAME_LENGTH = 128 };
  KI_InputButton();

  KC_LocChar myName[NAME_LENGTH];
  bool myPressedAndReleased;  // went down and up again within the frame
  bool myReleasedAndPressed;  // went up and down again within the frame
  bool myWasDown;             // down at the end of the previous frame
  bool myIsDown;
  bool myIsBlocked;           // reports nothing while set
};

class KI_InputDevice
{
public:
  enum
  {
    TYPE_KEYBOARD = 0,
    TYPE_MOUSE = 1,
    TYPE_JOYSTICK = 2,
    TYPE_SPECIAL = 3,
  };
  enum { NAME_LENGTH = 128 };

  // Counts below 0 count as 0. The device button count is clamped to the
  // button count.
  KI_InputDevice(int aType, int aNumAxes, int aNumButtons, int aNumDeviceButtons);
  KI_InputDevice(const KI_InputDevice&) = delete;
  KI_InputDevice& operator=(const KI_InputDevice&) = delete;

  // Base: every axis's change becomes 0; every button remembers whether it
  // was down and is then released with both within-frame flags cleared.
  virtual bool Activate();
  virtual bool Deactivate();
  virtual bool Poll();
  virtual ~KI_InputDevice();

  // The button's record; null while it is blocked and for an index that
  // names no button.
  const KI_InputButton* GetButton(int aButton) const
  {
    if (aButton < 0 || uint32_t(aButton) >= myNumButtons)
      return nullptr;
    const KI_InputButton* locButton = &myButtons[aButton];
    return locButton->myIsBlocked ? nullptr : locButton;
  }
  // All false while the button is blocked and for an index that names no
  // button. Defined here: the per-frame action states read them for every
  // mapping.
  bool IsDown(int aButton) const
  {
    const KI_InputButton* locButton = GetButton(aButton);
    return locButton && locButton->myIsDown;
  }
  // Down now and not before, or down and up again within the frame.
  bool WasPressed(int aButton) const
  {
    const KI_InputButton* locButton = GetButton(aButton);
    return locButton && ((locButton->myIsDown && !locButton->myWasDown) || locButton->myPressedAndReleased);
  }
  // Up now and down before, or up and down again within the frame.
  bool WasReleased(int aButton) const
  {
    const KI_InputButton* locButton = GetButton(aButton);
    return locButton && ((!locButton->myIsDown && locButton->myWasDown) || locButton->myReleasedAndPressed);
  }

  // The start of a frame: axis changes 0; each button remembers whether it
  // was down and loses its within-frame flags.
  void BeginFrame();

  // A keyboard's combined modifier keys (SHIFT, ALT, CTRL after its 256 scan
  // codes) are down while their left or right key is; they have no events of
  // their own, so they only go down and up between frames. Nothing for a
  // device that is no keyboard or has no combined keys.
  void ResolveCombinedKeys();

  // Copies at most 127 characters and a terminator.
  void SetName(const char* aName);
  void SetName(const KC_LocChar* aName);
  static void CopyName(KC_LocChar* aTarget, const char* aName);
  static void CopyName(KC_LocChar* aTarget, const KC_LocChar* aName);

  KC_LocChar myName[NAME_LENGTH];
  KI_InputAxis* myAxes;
  uint32_t myNumAxes;
  KI_InputButton* myButtons;
  uint32_t myNumButtons;
  uint32_t myNumDeviceButtons;  // the buttons the hardware reports
  int myType;

};
