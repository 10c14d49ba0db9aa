// The input manager of a run with a display: one keyboard and one mouse fed by
// the events the UI toolkit pushes (os_input.h), and the joysticks and
// gamepads SDL2 finds (os_joystick.h). Each frame it first does what a window
// procedure would (typed text with the navigation keys' control codes,
// activation changes, input-method composition and candidates) and then runs
// the common update. Without a window there are no devices and nothing fails.
#pragma once

#include "ki_input.h"
#include "ki_inputdevice.h"

#include <cstdint>
#include <vector>

struct OS_InputEvent;
struct OS_JoystickState;
class KI_InputOS;

class KI_InputOSDevice : public KI_InputDevice
{
public:
  // Buffered events per frame, as the hardware buffers them; past this many
  // the device reads its whole state instead.
  enum { EVENT_BUFFER_SIZE = 16 };
  enum { HAT_AXIS_SIDEWAYS = 6, HAT_AXIS_FORWARD = 7, NUM_JOYSTICK_AXES = 8, NUM_STICK_AXES = 6 };

  // aJoystick is the joystick layer's index, -1 for the keyboard and mouse.
  KI_InputOSDevice(KI_InputOS* aManager, int aType, int aNumAxes, int aNumButtons, int aNumDeviceButtons,
                   int aJoystick);

  // Acquires the device (possible while the application has the focus),
  // then the base activation; false without a device.
  bool Activate() override;
  bool Deactivate() override;
  bool Poll() override;

  // Events as the manager receives them, applied at the next poll.
  void QueueButton(int aButton, bool aDownFlag);
  void QueueMotion(int anAxis, int aDelta);
  // The whole hardware state of a button, for reading after an overflow.
  bool IsHardwareButtonDown(int aButton) const;

  // The axes of a joystick (type 2: the six stick axes with dead zone and
  // saturation, the first hat as axes 6 and 7; type 3: X, Y and Rz raw).
  void ApplyJoystickState(const OS_JoystickState& aState);

  bool IsAcquired() const { return myAcquired; }
  int GetJoystickIndex() const { return myJoystick; }

private:
  struct Event
  {
    int myObject;
    int myData;
    bool myIsAxis;
  };

  bool Acquire();
  void ReleaseHardwareButtons();
  void ApplyButton(int aButton, bool aDownFlag);
  void ApplyEvents();
  void ApplyJoystickButtons(uint32_t someButtons);
  void ResolveKeyboard();

  KI_InputOS* myManager;
  int myJoystick;
  bool myHasDevice;
  bool myAcquired;
  bool myOverflowed;
  std::vector<Event> myEvents;
  std::vector<uint8_t> myHardwareState;
};

class KI_InputOS : public KI_Input
{
public:
  // Builds the process-wide manager. False, with a debug line, when a
  // manager exists or the common set-up fails. A null window (no display)
  // gives a manager without devices.
  static bool Create(void* aWindow, bool aNonExclusive);
  // Creates the keyboard, the mouse and one device per joystick.
  bool Init(bool aNonExclusive);

  ~KI_InputOS() override;
  void TakeTypedText() override;
  bool SetIMEOpen(bool anOpenFlag) override;
  void Update() override;

  // The toolkit's events since the last frame: what a window procedure would
  // do with them. Update calls it first.
  void HandleEvents();

  bool HasFocus() const { return myHasFocus; }
  KI_InputOSDevice* GetKeyboard() const { return myKeyboard; }
  KI_InputOSDevice* GetMouse() const { return myMouse; }

  KC_Str<KC_LocChar, 0> myPendingText;
  KC_Str<KC_LocChar, 0> myPendingComposition;

  static bool ourIMMLoaded;  // the toolkit has an input method
  static bool ourIMEOpen;    // the requested open state
  static bool ourIMELayout;  // the current keyboard layout is an input method

private:
  KI_InputOS();

  void HandleEvent(const OS_InputEvent& anEvent);
  bool IsIMEActive() const { return ourIMELayout && ourIMEOpen; }
  bool IsComposing() const { return IsIMEActive() && !myPendingComposition.IsEmpty(); }
  void ReadCandidates(const OS_InputEvent& anEvent);

  KI_InputOSDevice* myKeyboard;
  KI_InputOSDevice* myMouse;
  bool myHasFocus;
};
