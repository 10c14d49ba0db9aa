/*
 * Runs a fixed chain of height adjustments on a 16-bit work copy and copies it back only when the
 * whole chain succeeds. The order matters: the level offset comes first, so an automatic centre is
 * the mean of the shifted heights, and the stretch about that centre comes before inversion,
 * multiplier and smoothing. Only the smoothing goes through floats in a buffer of its own.
 */
#include "filtergenerator.h"

#include "kc_debug.h"

#include <cmath>
#include <cstring>
#include <new>

void FilterGenerator::AddLevel(uint16_t* someHeights, int64_t aCount, int aLevel)
{
  for (int64_t i = 0; i < aCount; ++i)
    someHeights[i] = TerrainGen::SaturateHeight((double)someHeights[i] + aLevel);
}

// The automatic centre is the mean rounded down, so heights 1, 2 and 5 give 2. The count must not
// be 0.
uint16_t FilterGenerator::FindCenter(const FilterParameters& someParams, const uint16_t* someHeights, int64_t aCount)
{
  if (!someParams.myAutoFindCenterFlag)
    return someParams.myCenterValue;
  uint64_t locSum = 0;
  for (int64_t i = 0; i < aCount; ++i)
    locSum += someHeights[i];
  return (uint16_t)(locSum / (uint64_t)aCount);
}

// Pushes heights below the centre down by a power curve and lifts those just above it by the
// inverse power. With centre 10000 and exponent 2, 5000 becomes 2500, 12500 becomes 15000, and
// both 10000 and 20000 stay; above twice the centre the curve pulls down instead. The centre is a
// divisor, so it must not be 0.
void FilterGenerator::Extend(uint16_t* someHeights, int64_t aCount, uint16_t aCenter, double anExponent)
{
  const double c = aCenter;
  for (int64_t i = 0; i < aCount; ++i)
  {
    const double h = someHeights[i];
    const double locValue =
      h < c ? c * std::pow(h / c, anExponent) : c * (1.0 + std::pow((h - c) / c, 1.0 / anExponent));
    someHeights[i] = TerrainGen::SaturateHeight(locValue);
  }
}

void FilterGenerator::InvertAndMultiply(const FilterParameters& someParams, uint16_t* someHeights, int64_t aCount)
{
  if (someParams.myInvertFlag)
    for (int64_t i = 0; i < aCount; ++i)
      someHeights[i] = (uint16_t)(65535 - someHeights[i]);
  // The formula below would turn a multiplier of 1 into h + 0.5, so that case leaves early.
  if (someParams.myMultiplier == 1.0f)
    return;
  const double m = someParams.myMultiplier;
  for (int64_t i = 0; i < aCount; ++i)
  {
    double v = ((double)someHeights[i] - 32767.0) * m;
    // Clamped so that adding 32767.5 lands within 0 to 65535. With a multiplier of 2, 60000 gives
    // 54466, which is cut to 32767.5 and ends at 65535.
    v = v < -32767.5 ? -32767.5 : (v > 32767.5 ? 32767.5 : v);
    someHeights[i] = TerrainGen::SaturateHeight(v + 32767.5);
  }
}

// Normalising after the filter spreads the result over the full range, so the lowest height
// becomes 0 and the highest 65535. A flat field is no failure here: its values are left as they
// are and converted back.
bool FilterGenerator::Smooth(float aStrength, uint16_t* someHeights, int aWidth, int aHeight)
{
  const int64_t locCount = (int64_t)aWidth * aHeight;
  float* locValues = TerrainGen::AllocateFloats("The filter bank", locCount);
  if (!locValues)
    return false;
  TerrainGen::HeightsToUnit(someHeights, locValues, locCount, false);
  myFilter.FilterHeightField(locValues, aWidth < aHeight ? aWidth : aHeight, aStrength);
  NormalizeHeightField(locValues, aWidth, aHeight);
  for (int64_t i = 0; i < locCount; ++i)
    someHeights[i] = TerrainGen::SaturateHeight(std::trunc(locValues[i] * 65535.0f));
  delete[] locValues;
  return true;
}

bool FilterGenerator::Generate(const FilterParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight)
{
  if (!TerrainGen::CheckField("The filter bank", someHeights, aWidth, aHeight))
    return false;
  const int64_t locCount = (int64_t)aWidth * aHeight;
  // The stages work on a copy, so that a refused or failed run keeps the
  // heights as they were.
  uint16_t* locWork = new (std::nothrow) uint16_t[(size_t)locCount];
  if (!locWork)
  {
    KC_ERROR("The filter bank could not run: no memory for %lld heights", (long long)locCount);
    return false;
  }
  memcpy(locWork, someHeights, sizeof(uint16_t) * (size_t)locCount);
  TerrainGen::ProgressBar locBar(myProgress, "Running filter bank", 4);
  if (someParams.myLevelValue != 0)
    AddLevel(locWork, locCount, someParams.myLevelValue);
  locBar.Step();
  const uint16_t locCenter = FindCenter(someParams, locWork, locCount);
  locBar.Step();
  bool locOk = true;
  // A centre of 0 matters only when the stretch is on. It ends the chain: the later stages and the
  // copy back are skipped, while the bar still makes its four steps.
  if (someParams.myExtensionValue > 1.0f && locCenter == 0)
  {
    KC_ERROR("The filter bank could not stretch the heights about a centre height of 0: the pass is skipped");
    locOk = false;
  }
  else if (someParams.myExtensionValue > 1.0f)
    Extend(locWork, locCount, locCenter, someParams.myExtensionValue);
  locBar.Step();
  if (locOk)
  {
    InvertAndMultiply(someParams, locWork, locCount);
    if (someParams.myFilterValue > 0.0f)
      locOk = Smooth(someParams.myFilterValue, locWork, aWidth, aHeight);
  }
  locBar.Step();
  if (locOk)
  {
    memcpy(someHeights, locWork, sizeof(uint16_t) * (size_t)locCount);
    KC_Debug::DebugMessage("FilterGenerator::Generate() : Algorithm run successfully");
  }
  delete[] locWork;
  return locOk;
}
