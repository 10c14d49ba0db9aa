// The adapters a back end found while it enumerated its devices: each with
// its display devices and their distinct modes. The renderer keeps the list
// so that the settings pages can offer adapters and resolutions; filling it
// is the back end's business.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

// One mode of a display device; modes that differ only in refresh rate are
// entered once.
struct KR_DisplayMode
{
  int myWidth;
  int myHeight;
  int myBitsPerPixel;
};

struct KR_DisplayDevice
{
  KR_DisplayDevice() : myModes(0, 8, false) {}

  KC_String myName;
  KC_GrowingArray<KR_DisplayMode> myModes;
};

struct KR_AdapterInfo
{
  KR_AdapterInfo()
    : myOrdinal(0), myFullStencilFlag(false), mySecondFlag(false), myDedicatedVideoMemory(0), myDisplayDevices(0, 1)
  {
  }

  int myOrdinal;
  bool myFullStencilFlag;
  bool mySecondFlag;
  KC_String myDescription;
  int64_t myDedicatedVideoMemory;
  KC_GrowingArray<KR_DisplayDevice> myDisplayDevices;
};

typedef KC_GrowingArray<KR_AdapterInfo> KR_AdapterList;
