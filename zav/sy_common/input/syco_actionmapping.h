// The record of one game action's key binding and the fixed rules the
// controller options apply to keys: the shared keys that several actions may
// keep at once, the special key pairs, and whether a mapping takes input from
// the mouse.
#pragma once

#include <cstdint>

// Key codes several actions may be bound to at the same time.
bool IsSharedKey(int aCode);
// Ctrl with a digit, two modifier keys, or two digit keys (either order).
bool IsSpecialKeyPair(uint32_t aFirst, uint32_t aSecond);

struct SYCO_ActionMappingInput
{
  enum
  {
    NEGATIVE_AXIS = 0,
    POSITIVE_AXIS = 1,
    BUTTON = 2,
    BUTTON_INVERTED = 3,
  };

  // Index into the input manager's device list; negative: no device.
  int myDeviceIndex;
  // The key code, or the button or axis number of the device.
  int myInputIndex;
  int myButtonAxis;
};

class SYCO_ActionMapping
{
public:
  enum
  {
    MAX_INPUTS = 4,
    NUM_ACTIONS = 103,
  };

  // Unbound, enabled, never pressed; the input slots are left as they are.
  SYCO_ActionMapping();

  // True when one of the inputs in use is on the first mouse of the input
  // manager (which must exist).
  bool UsesMouse() const;

  int myAction;
  SYCO_ActionMappingInput myInputs[MAX_INPUTS];
  uint32_t myNumInputs;
  float myPressTime;
  float myRepeatTime;
  bool myEnabledFlag;
  bool myFromDataDefaultFlag;
};
