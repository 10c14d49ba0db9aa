// Midpoint displacement: diamond-square on a grid that wraps with the
// period of the field's side minus one, the noise amplitude shrinking by
// 2^-roughness per level.
#pragma once

#include "terraingenerator.h"

class MidpointDisplacementGenerator
{
public:
  // aProgress may be null (no bar, no cancel).
  explicit MidpointDisplacementGenerator(EDC_IProgress* aProgress) : myProgress(aProgress) {}

  // False, heights unchanged, on bad input, no memory, cancel or a flat
  // result.
  bool Generate(const MidpointDisplacementParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight);

private:
  struct Grid;
  static void DiamondPass(Grid& aGrid, int aStep, float anAmplitude);
  static void SquarePass(Grid& aGrid, int aStep, float anAmplitude);

  EDC_IProgress* myProgress;
};
