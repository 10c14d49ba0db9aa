// The per-shooter value record the server's multiple shooter keeps and the
// replay stream stores with each unit frame: two floats, a flag and a byte.
#pragma once

#include <cstdint>

struct SYCO_ShooterFrameState
{
  SYCO_ShooterFrameState() : myFirstValue(0.0f), mySecondValue(0.0f), myFlag(false), myValue(16) {}
  SYCO_ShooterFrameState(const SYCO_ShooterFrameState& anOther) = default;
  SYCO_ShooterFrameState& operator=(const SYCO_ShooterFrameState& anOther) = default;

  float myFirstValue;
  float mySecondValue;
  bool myFlag;
  uint8_t myValue;
};
