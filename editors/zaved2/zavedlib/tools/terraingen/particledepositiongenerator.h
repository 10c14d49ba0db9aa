// Particle deposition: piles of particles dropped on random points of a
// wrapping square, each rolling downhill until it settles, with the top of
// every pile mirrored below a caldera line; 16-bit work heights saturate at
// 0 and 65535.
#pragma once

#include "heightfieldfilter.h"
#include "terraingenerator.h"

class ParticleDepositionGenerator
{
public:
  // aProgress may be null (no bar, no cancel).
  explicit ParticleDepositionGenerator(EDC_IProgress* aProgress) : myProgress(aProgress), myQueue(nullptr) {}

  // False, heights unchanged, on bad input, no memory or cancel.
  bool Generate(const ParticleDepositionParameters& someParams, uint16_t* someHeights, int aWidth, int aHeight);

private:
  struct Square;
  // One pile: its particles, then its caldera. False on cancel.
  bool DropPile(const ParticleDepositionParameters& someParams, Square& aSquare, uint8_t* someMarks);
  static void RollParticle(Square& aSquare, int& anX, int& aZ);
  // Mirrors below the caldera line the cells above it that are connected
  // to the peak (four neighbours, wrapping). False on cancel.
  bool FillCaldera(Square& aSquare, uint8_t* someMarks, int aPeakX, int aPeakZ, float aFraction);
  bool Finish(const ParticleDepositionParameters& someParams, const uint16_t* someWork, uint16_t* someHeights,
              int aWidth, int aHeight, int aSide);

  EDC_IProgress* myProgress;
  HeightFieldFilter myFilter;
  // The caldera fill's cells to visit, one per cell of the square; only
  // while Generate runs.
  int32_t* myQueue;
};
