// Seeded gradient-lattice noise of one to four dimensions with fractional
// Brownian motion over up to 128 octaves, which the mask maker uses to break
// up the edges of generated layer masks. The owner fills the octave weights.
#pragma once

class FractalNoise
{
public:
  enum
  {
    MAX_DIMENSIONS = 4,
    TABLE_SIZE = 256,
    MAX_OCTAVES = 128
  };

  FractalNoise();
  FractalNoise(const FractalNoise&) = delete;
  FractalNoise& operator=(const FractalNoise&) = delete;

  // Builds the permutation and the gradients from the run time's rand seeded
  // with aSeed; dimensions above 4 count as 4. Builds them in, and leaves the
  // floating-point unit in, rounding by truncation, the editor's convention.
  void InitNoise(int aDimensions, int aSeed);
  // The gradient of lattice point (i0..i3) dotted with the offset (o0..o3);
  // dimensions past myDimensions are ignored.
  float Lattice(int anI0, float anO0, int anI1 = 0, float anO1 = 0.0f, int anI2 = 0, float anO2 = 0.0f,
                int anI3 = 0, float anO3 = 0.0f) const;
  // In [-0.99999, 0.99999]; someCoords holds myDimensions values.
  float Noise(const float* someCoords) const;
  // Noise of two coordinates, as Noise gives it in two dimensions.
  float Noise2(float anX, float aY) const;
  // The sum over a possibly fractional octave count, weighted by myExponents;
  // counts past 128 are taken as 128.
  float FBm(const float* someCoords, float anOctaves) const;
  // FBm of aCount points of two coordinates on one line: point i is
  // (someXs[i], aY), and someValuesOut[i] gets FBm of it, the same to the
  // bit. The line's share of each octave's lattice work is done once for all
  // points (a mask's row of pixels); in other dimensions each point is FBm's
  // of (x, y, 0, 0).
  void FBm2Line(const float* someXs, int aCount, float aY, float anOctaves, float* someValuesOut) const;

  // A line's y coordinate as Noise2 splits it: its cell, and its offset's
  // weight and offsets from the cell's two sides.
  struct LineY
  {
    explicit LineY(float aY);
    int myCell;
    float myWeight, myFar, myNear;
  };
  // Noise2 of (anX, the line's y).
  float Noise2OnLine(float anX, const LineY& aY) const;

  int myDimensions;
  unsigned char myPermutation[TABLE_SIZE];
  float myGradients[TABLE_SIZE][MAX_DIMENSIONS];
  int mySeed;
  float myH;
  float myLacunarity;
  float myExponents[MAX_OCTAVES];
};

// Divides aCount floats by the square root of the sum of their squares; a
// zero vector stays zero.
void NormalizeVector(float* someValues, int aCount);
