// The filter bank: level offset, stretch about a centre height, inversion,
// a multiplier about the middle height and a smoothing filter, applied to
// the heights themselves (no blend, no clear).
#pragma once

#include "heightfieldfilter.h"
#include "terraingenerator.h"

class FilterGenerator
{
public:
  // aProgress may be null; the filter bank steps the bar but never stops.
  explicit FilterGenerator(EDC_IProgress* aProgress) : myProgress(aProgress) {}

  // False, heights unchanged, on bad input, no memory, or a stretch about
  // a centre height of 0.
  bool Generate(const FilterParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight);

private:
  static void AddLevel(uint16_t* someHeights, int64_t aCount, int aLevel);
  static uint16_t FindCenter(const FilterParameters& someParams, const uint16_t* someHeights, int64_t aCount);
  static void Extend(uint16_t* someHeights, int64_t aCount, uint16_t aCenter, double anExponent);
  static void InvertAndMultiply(const FilterParameters& someParams, uint16_t* someHeights, int64_t aCount);
  bool Smooth(float aStrength, uint16_t* someHeights, int aWidth, int aHeight);

  EDC_IProgress* myProgress;
  HeightFieldFilter myFilter;
};
