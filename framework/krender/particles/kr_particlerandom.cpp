#include "kr_particlerandom.h"

#include <cstring>

namespace
{
  thread_local uint32_t locSeed = 0;
}

float KR_ParticleRandom::Step()
{
  locSeed = locSeed * 214013u + 2531011u;
  const uint32_t locBits = 0x3F800000u | ((locSeed >> 8) & 0x7FFFFFu);
  float locValue;
  memcpy(&locValue, &locBits, sizeof(locValue));
  return locValue - 1.0f;
}

uint32_t KR_ParticleRandom::GetSeed()
{
  return locSeed;
}

void KR_ParticleRandom::SetSeed(uint32_t aSeed)
{
  locSeed = aSeed;
}

uint32_t KR_ParticleRandom::RandomColour(uint32_t anA, uint32_t aB, float anOffset, float aWidth)
{
  const int f = (int)((anOffset + Step() * aWidth) * 1023.9f);
  uint32_t locResult = 0;
  for (int i = 0; i < 3; ++i)
  {
    const int a = (int)((anA >> (8 * i)) & 0xFF);
    const int b = (int)((aB >> (8 * i)) & 0xFF);
    locResult |= (uint32_t)((a + (((b - a) * f) >> 10)) & 0xFF) << (8 * i);
  }
  return locResult;
}

uint32_t KR_ParticleRandom::LerpColour(uint32_t anA, uint32_t aB, float aT)
{
  const int f = (int)(aT * 65536.0f);
  uint32_t locResult = 0;
  for (int i = 0; i < 3; ++i)
  {
    const int a = (int)((anA >> (8 * i)) & 0xFF);
    const int b = (int)((aB >> (8 * i)) & 0xFF);
    locResult |= (uint32_t)((a + ((f * (b - a)) >> 16)) & 0xFF) << (8 * i);
  }
  return locResult;
}
