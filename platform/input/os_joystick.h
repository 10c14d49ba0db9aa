// Joysticks and gamepads through SDL2, read by polling their whole state once
// per frame. Built without SDL2 the layer reports no joysticks and every call
// fails quietly. Axis readings are raw values from 0 to 65535, centred at
// 32767; the first hat is given in hundredths of a degree clockwise from
// forward, or 0xFFFF when centred.
#pragma once

#include <cstdint>

enum
{
  OS_JOYSTICK_MAX_AXES = 6,
  OS_JOYSTICK_MAX_BUTTONS = 32,
  OS_JOYSTICK_RAW_MAX = 65535,
  OS_JOYSTICK_HAT_CENTRED = 0xFFFF,
};

struct OS_JoystickInfo
{
  char myName[128];
  int myNumAxes;     // at most 6 are read
  int myNumButtons;  // at most 32 are read
  int myNumHats;
  uint16_t myVendor;
  uint16_t myProduct;
};

struct OS_JoystickState
{
  int myAxes[OS_JOYSTICK_MAX_AXES];  // raw, 0 to 65535; the centre for axes the device lacks
  uint32_t myButtons;                // bit n: button n is down
  uint32_t myHat;                    // hundredths of a degree, or OS_JOYSTICK_HAT_CENTRED
};

// True when the layer was built with SDL2.
bool OS_JoystickSupported();
// Starts the joystick subsystem and opens every attached joystick; the
// number opened (0 without SDL2 or when it cannot start).
int OS_JoystickOpenAll();
void OS_JoystickCloseAll();
int OS_JoystickCount();
bool OS_JoystickGetInfo(int anIndex, OS_JoystickInfo& anOut);
// Reads the current state of every opened joystick first (once per call).
void OS_JoystickUpdate();
// False when the joystick is gone.
bool OS_JoystickRead(int anIndex, OS_JoystickState& anOut);

// For tests: attaches a software joystick with that many axes, buttons and
// hats (it is opened by the next OS_JoystickOpenAll) and sets its readings
// (SDL's signed axis values, -32768 to 32767; hat bits 1 up, 2 right, 4
// down, 8 left). False when SDL2 or its virtual joysticks are missing.
bool OS_JoystickAttachVirtual(int aNumAxes, int aNumButtons, int aNumHats);
bool OS_JoystickSetVirtual(int anOpenIndex, int anAxisOrButton, int aValue, bool aButtonFlag);
bool OS_JoystickSetVirtualHat(int anOpenIndex, int aHat, int aBits);
void OS_JoystickDetachVirtual();
