// The sound record that unit types and support weapons read from data: base
// frequency, sound hash and the two pitch-shift switches. A cleared record is
// all zero.
#pragma once

#include <cstdint>

class Zek;

struct SYCO_SoundInfo
{
  SYCO_SoundInfo() { Clear(); }
  void Clear()
  {
    myBaseFrequency = 0;
    mySound = 0;
    mySpeedShiftFlag = false;
    myDopplerShiftFlag = false;
  }
  // "myBaseFrequency", the hash of "mySound" (0 when empty), and the flags
  // "mySpeedShiftFlag" and "myDopplerShiftFlag"; a null node clears.
  void Read(const Zek* aNode);

  int myBaseFrequency;
  uint32_t mySound;
  bool mySpeedShiftFlag;
  bool myDopplerShiftFlag;
};
