/*
 * Fills a field with smooth random hills by summing octaves of interpolated random lattices.
 * Generate draws a lattice, AddOctave samples it for each field cell through Sample and adds it to
 * a float accumulator, and the next octave reuses the lattice buffer at twice the size and half
 * the strength. ToHeights then stretches the finished sum over the 16-bit range. The caller's
 * heights are written only by the final blend, so an earlier failure or cancel leaves them
 * unchanged.
 */
#include "perlinnoisegenerator.h"

#include "kc_debug.h"
#include "syco_random.h"

#include <cmath>
#include <new>

namespace
{
  const float locPi = 3.14159274f;
}

float PerlinNoiseGenerator::Sample(const Octave& o, float ym, float xm)
{
  const int y0 = (int)std::floor(ym);
  const int y1 = (int)std::ceil(ym);
  const int x0 = (int)std::floor(xm);
  const int x1 = (int)std::ceil(xm);
  // The weight of the lower lattice row, falling along a cosine from 1 to 0: a quarter of the way
  // it is about 0.85, halfway 0.5. Exactly on a lattice row floor and ceil agree and the weight is
  // 1, so that row's value comes out unchanged.
  const float wy = (1.0f + std::cos(locPi * (ym - (float)y0))) * 0.5f;
  const float wx = (1.0f + std::cos(locPi * (xm - (float)x0))) * 0.5f;
  const float* v = o.myLattice;
  const int L = o.mySize;
  return (v[y1 * L + x1] * (1.0f - wx) + v[y1 * L + x0] * wx) * (1.0f - wy) +
         (v[y0 * L + x1] * (1.0f - wx) + v[y0 * L + x0] * wx) * wy;
}

bool PerlinNoiseGenerator::AddOctave(const PerlinNoiseParameters& someParams, const Octave& o, float* anAccumulator,
                                     int aWidth, int aHeight, TerrainGen::ProgressBar& aBar)
{
  for (int j = 0; j < aHeight; ++j)
  {
    // Stretches the lattice over the field so that the first and last rows of both coincide, which
    // keeps ceil inside the lattice. With 513 rows and a lattice size of 5, row 64 samples at 0.5.
    const float ym = (float)j * (float)(o.mySize - 1) / (float)(aHeight - 1);
    float* locRow = anAccumulator + (int64_t)j * aWidth;
    for (int k = 0; k < aWidth; ++k)
    {
      const float xm = (float)k * (float)(o.mySize - 1) / (float)(aWidth - 1);
      float locValue = Sample(o, ym, xm);
      if (someParams.myMultiFlag)
      {
        float g = someParams.myRidgedFlag ? 1.0f - std::fabs(locRow[k]) : (locRow[k] + 1.0f) * 0.5f;
        // The sum can leave -1 to 1 once several octaves are in, so the gain is clamped before
        // use.
        g = g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
        // The first octave has a modulation of 1 and is added in full. Later ones fade where the
        // gain is low: a sum of 0.2 without ridges gives a gain of 0.6, and with a modulation of
        // 0.5 the new value is scaled by 0.8.
        locValue *= 1.0f - (1.0f - g) * (1.0f - o.myModulation);
      }
      locRow[k] += locValue;
    }
    if (!aBar.Step())
      return false;
  }
  return true;
}

bool PerlinNoiseGenerator::ToHeights(const float* anAccumulator, uint16_t* someResults, int64_t aCount,
                                     bool aRidgedFlag)
{
  // Starting at 0 keeps 0 inside the range, so a sum that is the same positive value everywhere
  // still has a range and maps to 65535.
  float lo = 0.0f;
  float hi = 0.0f;
  for (int64_t i = 0; i < aCount; ++i)
  {
    lo = anAccumulator[i] < lo ? anAccumulator[i] : lo;
    hi = anAccumulator[i] > hi ? anAccumulator[i] : hi;
  }
  if (!(lo < hi))
    return false;
  const float locMid = (hi + lo) * 0.5f;
  const float locHalfRange = (hi - lo) * 0.5f;
  for (int64_t i = 0; i < aCount; ++i)
  {
    // Ridged output peaks at the middle of the range and falls to 0 at both ends. For a range of
    // -1 to 3, a sum of 2 gives 0.5 when ridged and 0.75 otherwise.
    float m = aRidgedFlag ? 1.0f - std::fabs(anAccumulator[i] - locMid) / locHalfRange
                          : (anAccumulator[i] - lo) / (hi - lo);
    m = m < 0.0f ? 0.0f : (m > 1.0f ? 1.0f : m);
    someResults[i] = (uint16_t)(m * 65535.0f);
  }
  return true;
}

bool PerlinNoiseGenerator::Generate(const PerlinNoiseParameters& someParams, uint16_t* someHeights, int aWidth,
                                    int aHeight)
{
  if (!TerrainGen::CheckField("Perlin noise", someHeights, aWidth, aHeight))
    return false;
  if (someParams.myStartFrequency < 1)
  {
    KC_ERROR("Perlin noise could not run with a first lattice size of %d: it must be 1 or more",
             someParams.myStartFrequency);
    return false;
  }
  const int64_t locCount = (int64_t)aWidth * aHeight;
  float* locAccumulator = TerrainGen::AllocateFloats("Perlin noise", locCount);
  // The lattice side is capped at aWidth below, so this one buffer is large enough for every
  // octave.
  float* locLattice = locAccumulator ? TerrainGen::AllocateFloats("Perlin noise", (int64_t)aWidth * aWidth) : nullptr;
  uint16_t* locResults = locLattice ? new (std::nothrow) uint16_t[(size_t)locCount] : nullptr;
  bool locOk = locResults != nullptr;
  if (locLattice && !locResults)
    KC_ERROR("Perlin noise could not run: no memory for the result");
  // Zero halving steps still mean one octave. A negative count means none, and the empty sum then
  // makes ToHeights return false.
  const int locOctaves = someParams.myHalvingSteps + 1 > 0 ? someParams.myHalvingSteps + 1 : 0;
  TerrainGen::ProgressBar locBar(myProgress, "Running Perlin Noise Generator", locOctaves * aWidth);
  for (int64_t i = 0; locOk && i < locCount; ++i)
    locAccumulator[i] = 0.0f;
  Octave o = {locLattice, someParams.myStartFrequency, 1.0f};
  float locAmplitude = 1.0f;
  for (int i = 0; locOk && i < locOctaves; ++i)
  {
    o.mySize = o.mySize > aWidth ? aWidth : o.mySize;
    // Values are spread around 0 within the amplitude: at 0.5, a draw of 0.75 becomes 0.25.
    for (int v = 0; v < o.mySize * o.mySize; ++v)
      locLattice[v] = SYCO_Random::GetFloat() * 2.0f * locAmplitude - locAmplitude;
    locOk = AddOctave(someParams, o, locAccumulator, aWidth, aHeight, locBar);
    // At this size every field column falls on a lattice point, so a finer lattice would add no
    // detail. From 4 on a width of 513 the sizes run 4, 8 and so on to 512, then 513.
    if (o.mySize >= aWidth)
      break;
    o.mySize *= 2;
    locAmplitude *= 0.5f;
    o.myModulation *= 0.5f;
  }
  if (locOk && !ToHeights(locAccumulator, locResults, locCount, someParams.myRidgedFlag))
  {
    KC_ERROR("Perlin noise summed to 0 everywhere: the heights are kept");
    locOk = false;
  }
  if (locOk)
    TerrainGen::BlendHeights(locResults, someHeights, locCount, someParams.myBlendFactor);
  delete[] locResults;
  delete[] locLattice;
  delete[] locAccumulator;
  return locOk;
}
