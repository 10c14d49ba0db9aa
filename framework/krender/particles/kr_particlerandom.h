// The particle system's random numbers: one 32-bit seed per thread (0 when
// the thread starts, never seeded), so that emitters simulated at once on
// job threads never share a seed. Unit values come from bits 8 to 30 of the
// stepped seed; colours are picked and blended per byte.
#pragma once

#include <cstdint>

class KR_ParticleRandom
{
public:
  // seed := seed x 214013 + 2531011; 0 <= r < 1.
  static float Step();
  static uint32_t GetSeed();
  static void SetSeed(uint32_t aSeed);

  // Bytes 0 to 2 are a + ((b - a) x f >> 10), f = trunc((offset + r x width) x 1023.9).
  static uint32_t RandomColour(uint32_t anA, uint32_t aB, float anOffset, float aWidth);
  // Bytes 0 to 2 are a + (trunc(t x 65536) x (b - a) >> 16); byte 3 is 0.
  static uint32_t LerpColour(uint32_t anA, uint32_t aB, float aT);
};
