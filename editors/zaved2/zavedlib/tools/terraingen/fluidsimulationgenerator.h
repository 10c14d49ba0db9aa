// Fluid simulation: the height field as a damped wave surface with fixed
// borders, stepped a number of times, then normalised and blended.
#pragma once

#include "terraingenerator.h"

class FluidSimulationGenerator
{
public:
  // aProgress may be null (no bar, no cancel).
  explicit FluidSimulationGenerator(EDC_IProgress* aProgress) : myProgress(aProgress) {}

  // False, heights unchanged, on bad input (a node distance or time step of
  // 0 is refused), no memory, cancel or a flat result.
  bool Generate(const FluidSimulationParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight);

private:
  // The interior of both buffers from the heights or from random draws.
  static void Fill(const FluidSimulationParameters& someParams, const uint16_t* someHeights, float* aFirst,
                   float* aSecond, int aWidth, int aHeight);
  // One step: aOther = k3 (sum of the four neighbours) + k2 aOther + k1 aCurrent.
  static void Step(const float* aCurrent, float* anOther, int aWidth, int aHeight, const float (&k)[3]);

  EDC_IProgress* myProgress;
};
