// Fault formation: random straight faults across the field, the ground on
// one side of each raised by a displacement that shrinks from the maximum
// to the minimum over the iterations, smoothed every few iterations.
#pragma once

#include "heightfieldfilter.h"
#include "terraingenerator.h"

class FaultFormationGenerator : public Generator
{
public:
  // aProgress may be null (no bar, no cancel).
  explicit FaultFormationGenerator(EDC_IProgress* aProgress) : myProgress(aProgress) {}

  // False, heights unchanged, on bad input, no memory, cancel or a flat
  // result.
  bool Generate(const FaultFormationParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight);

private:
  // Raises by aDelta the points strictly left of one random fault line.
  static void AddFault(float* someValues, int aWidth, int aHeight, int aDelta);

  EDC_IProgress* myProgress;
  HeightFieldFilter myFilter;
};
