// The game-common random number source: an additive lagged generator with
// one state per thread, so that each thread draws its own reproducible
// sequence after an explicit seed. A thread that never seeded is seeded from
// the clock on its first draw.
#pragma once

#include <cstdint>

class SYCO_Random
{
public:
  // Seeds the calling thread's generator; a seed of 0 counts as 0xFFFFFFFF.
  static void Seed(uint32_t aSeed);
  // The next number in [0, 1) with 23 random mantissa bits.
  static float GetFloat();
  // truncate(GetFloat() * 32767.0): 0 to 32766.
  static int GetInt();
};
