// Perlin noise: value noise on square lattices that double in size per
// octave with halving amplitude, cosine-interpolated over the field and
// summed (optionally ridged, optionally modulated by the sum so far).
#pragma once

#include "terraingenerator.h"

class PerlinNoiseGenerator
{
public:
  // aProgress may be null (no bar, no cancel).
  explicit PerlinNoiseGenerator(EDC_IProgress* aProgress) : myProgress(aProgress) {}

  // False, heights unchanged, on bad input (a first lattice size below 1),
  // no memory, cancel or a sum that is 0 everywhere.
  bool Generate(const PerlinNoiseParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight);

private:
  struct Octave
  {
    const float* myLattice;
    int mySize;
    float myModulation;
  };
  // Adds one octave to the accumulator row by row; false on cancel.
  bool AddOctave(const PerlinNoiseParameters& someParams, const Octave& anOctave, float* anAccumulator, int aWidth,
                 int aHeight, TerrainGen::ProgressBar& aBar);
  static float Sample(const Octave& anOctave, float aRow, float aColumn);
  // The accumulator mapped to 16-bit heights; false when it is 0 everywhere.
  static bool ToHeights(const float* anAccumulator, uint16_t* someResults, int64_t aCount, bool aRidgedFlag);

  EDC_IProgress* myProgress;
};
