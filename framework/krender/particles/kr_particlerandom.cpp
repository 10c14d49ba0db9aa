/*
 * Steps a per-thread seed to get unit random numbers and blends packed colours in integer
 * arithmetic, with the blend factor clamped first. RandomColour draws one number per colour, so
 * its three bytes share one factor.
 */
#include "kr_particlerandom.h"

#include <cstring>

namespace
{
  thread_local uint32_t locSeed = 0;

  // A blend factor as an integer, held where the colour arithmetic stays in
  // range (a definition's offsets and widths are outside data); NaN gives the
  // low end.
  int locBlendFactor(float aValue, float aLimit)
  {
    // Written as a negated comparison so that NaN, which fails every comparison, ends here too and
    // never reaches the cast to int.
    if (!(aValue >= -aLimit))
      return (int)-aLimit;
    if (aValue > aLimit)
      return (int)aLimit;
    return (int)aValue;
  }
}

float KR_ParticleRandom::Step()
{
  locSeed = locSeed * 214013u + 2531011u;
  // The bits become the mantissa of a float in [1, 2). From seed 0 the first step gives 2531011,
  // whose bits are 9886, so Step returns 9886 / 8388608, about 0.00118.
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
  const int f = locBlendFactor((anOffset + Step() * aWidth) * 1023.9f, 1048576.0f);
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
  const int f = locBlendFactor(aT * 65536.0f, 4194304.0f);
  uint32_t locResult = 0;
  for (int i = 0; i < 3; ++i)
  {
    const int a = (int)((anA >> (8 * i)) & 0xFF);
    const int b = (int)((aB >> (8 * i)) & 0xFF);
    locResult |= (uint32_t)((a + ((f * (b - a)) >> 16)) & 0xFF) << (8 * i);
  }
  return locResult;
}
