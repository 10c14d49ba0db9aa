/*
 * Makes repeatable gradient noise on an integer lattice and sums octaves of it. InitNoise has to
 * run first: it sets the dimension count and fills the permutation and gradient tables, which the
 * constructor leaves at zero. The octave weights are only zeroed here, so FBm gives 0 until they
 * are filled. The lookups are const and only read these tables. Two-dimensional noise, for single
 * points and for whole lines, goes through Noise2OnLine, whose arithmetic has to stay in step with
 * Noise and Lattice, and FBm2Line's with FBm.
 */
#include "fractalnoise.h"

#include "kc_misc.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const float locNoiseLimit = 0.99999f;

// NaN fails both tests and is returned as it is.
float ClampNoise(float aValue)
{
  if (aValue < -locNoiseLimit)
    return -locNoiseLimit;
  if (aValue > locNoiseLimit)
    return locNoiseLimit;
  return aValue;
}
}

void NormalizeVector(float* someValues, int aCount)
{
  float locSum = 0.0f;
  for (int i = 0; i < aCount; ++i)
    locSum += someValues[i] * someValues[i];
  // Returning here avoids a division by zero. Otherwise (3, 4), for example, has length 5 and
  // becomes (0.6, 0.8).
  if (locSum <= 0.0f)
    return;
  const float locLength = std::sqrt(locSum);
  for (int i = 0; i < aCount; ++i)
    someValues[i] /= locLength;
}

FractalNoise::FractalNoise() : myDimensions(1), mySeed(0), myH(1.0f), myLacunarity(2.0f)
{
  std::memset(myPermutation, 0, sizeof(myPermutation));
  std::memset(myGradients, 0, sizeof(myGradients));
  for (int i = 0; i < MAX_OCTAVES; ++i)
    myExponents[i] = 0.0f;
}

void FractalNoise::InitNoise(int aDimensions, int aSeed)
{
  // The tables are built in the editor's rounding by truncation whatever the
  // caller's mode, so that one seed always gives the same tables.
  KC_Misc::SetFloatRoundingTruncate();
  mySeed = aSeed;
  myDimensions = aDimensions > MAX_DIMENSIONS ? MAX_DIMENSIONS : (aDimensions < 1 ? 1 : aDimensions);
  // From here on the order of the KC_Rand calls is part of the result: adding, dropping or moving
  // one changes the tables of a given seed. The gradients draw once per dimension before the
  // shuffle starts, so the permutation also depends on the dimension count.
  KC_SRand((unsigned)aSeed);
  const double locUnit = 1.0 / 32767.0;
  for (int k = 0; k < TABLE_SIZE; ++k)
  {
    myPermutation[k] = (unsigned char)k;
    for (int j = 0; j < myDimensions; ++j)
    {
      // A draw of 0 gives -0.5 and one of 32767 gives 0.5; the cap keeps larger draws at 0.5.
      const double locValue = KC_Rand() * locUnit;
      myGradients[k][j] = float((locValue < 1.0 ? locValue : 1.0) - 0.5);
    }
    NormalizeVector(myGradients[k], myDimensions);
  }
  const double locScale = 256.0 / 32767.0;
  // Entries are only ever swapped, so the table stays a permutation of 0 to 255.
  for (int k = TABLE_SIZE - 1; k > 0; --k)
  {
    // A draw of 32767 scales to 256, one past the table, hence the cap below.
    int locOther = int(KC_Rand() * locScale);
    if (locOther > 255)
      locOther = 255;
    const unsigned char locSwap = myPermutation[k];
    myPermutation[k] = myPermutation[locOther];
    myPermutation[locOther] = locSwap;
  }
  KC_Misc::SetFloatRoundingTruncate();
}

float FractalNoise::Lattice(int anI0, float anO0, int anI1, float anO1, int anI2, float anO2, int anI3,
                            float anO3) const
{
  const int locCells[MAX_DIMENSIONS] = {anI0, anI1, anI2, anI3};
  const float locOffsets[MAX_DIMENSIONS] = {anO0, anO1, anO2, anO3};
  int locIndex = 0;
  // Each dimension's cell is added to the previous lookup, so the order of the dimensions matters.
  // The mask also wraps negative cells (-1 becomes 255), which makes the lattice repeat every 256
  // cells.
  for (int i = 0; i < myDimensions; ++i)
    locIndex = myPermutation[(locIndex + locCells[i]) & (TABLE_SIZE - 1)];
  float locSum = 0.0f;
  for (int i = 0; i < myDimensions; ++i)
    locSum += myGradients[locIndex][i] * locOffsets[i];
  return locSum;
}

FractalNoise::LineY::LineY(float aY)
{
  // A plain cast would round negative values towards zero. With floor, -0.25 falls in cell -1 with
  // fraction 0.75, whose smoothed weight is (3 - 1.5) * 0.5625 = 0.84375.
  const float locFloor = std::floor(aY);
  myCell = int(locFloor);
  const float fy = aY - locFloor;
  myWeight = (3.0f - 2.0f * fy) * fy * fy;
  myFar = fy - 1.0f;
  myNear = fy - 0.0f;
}

float FractalNoise::Noise2OnLine(float anX, const LineY& aY) const
{
  // The loops of Noise below unrolled for two dimensions, every operation in
  // the same order, so that the value is the same to the bit.
  const float locFloorX = std::floor(anX);
  const int locCellX = int(locFloorX);
  const float fx = anX - locFloorX;
  const float wx = (3.0f - 2.0f * fx) * fx * fx;
  const float gx = fx - 1.0f;
  const float hx = fx - 0.0f;
  const float gy = aY.myFar, hy = aY.myNear;
  // The x cell is hashed first, as in Lattice, so each of the two hashes serves both corners of
  // its column.
  const int locRow0 = myPermutation[(0 + locCellX) & (TABLE_SIZE - 1)];
  const int locRow1 = myPermutation[(0 + locCellX + 1) & (TABLE_SIZE - 1)];
  // a and b are the gradients of the corners at the line's cell, c and d of those one cell
  // further; b and d lie one cell further in x.
  const float* a = myGradients[myPermutation[(locRow0 + aY.myCell) & (TABLE_SIZE - 1)]];
  const float* b = myGradients[myPermutation[(locRow1 + aY.myCell) & (TABLE_SIZE - 1)]];
  const float* c = myGradients[myPermutation[(locRow0 + aY.myCell + 1) & (TABLE_SIZE - 1)]];
  const float* d = myGradients[myPermutation[(locRow1 + aY.myCell + 1) & (TABLE_SIZE - 1)]];
  // The leading 0.0f stands for Lattice's sum starting at zero. gx and gy are offsets from the far
  // side of the cell, hx and hy from the near side.
  const float v0 = (0.0f + a[0] * hx) + a[1] * hy;
  const float v1 = (0.0f + b[0] * gx) + b[1] * hy;
  const float v2 = (0.0f + c[0] * hx) + c[1] * gy;
  const float v3 = (0.0f + d[0] * gx) + d[1] * gy;
  const float locLow = v0 + (v1 - v0) * wx;
  const float locHigh = v2 + (v3 - v2) * wx;
  return ClampNoise(locLow + (locHigh - locLow) * aY.myWeight);
}

float FractalNoise::Noise2(float anX, float aY) const { return Noise2OnLine(anX, LineY(aY)); }

float FractalNoise::Noise(const float* someCoords) const
{
  // Two dimensions take the unrolled path, so the general code below serves one, three and four.
  if (myDimensions == 2)
    return Noise2(someCoords[0], someCoords[1]);
  int locCells[MAX_DIMENSIONS] = {0, 0, 0, 0};
  float locFractions[MAX_DIMENSIONS] = {0.0f, 0.0f, 0.0f, 0.0f};
  float locWeights[MAX_DIMENSIONS] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < myDimensions; ++i)
  {
    const float locFloor = std::floor(someCoords[i]);
    locCells[i] = int(locFloor);
    locFractions[i] = someCoords[i] - locFloor;
    locWeights[i] = (3.0f - 2.0f * locFractions[i]) * locFractions[i] * locFractions[i];
  }
  // Corner values in the order of their bits (bit i set: +1 along dimension
  // i), then blended pairwise along dimension 0, then 1, and so on.
  float locValues[1 << MAX_DIMENSIONS];
  const int locCorners = 1 << myDimensions;
  for (int c = 0; c < locCorners; ++c)
  {
    int locI[MAX_DIMENSIONS] = {0, 0, 0, 0};
    float locO[MAX_DIMENSIONS] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < myDimensions; ++i)
    {
      // Offsets run from the corner to the point: with a fraction of 0.25 the near corner sees
      // 0.25 and the far one -0.75.
      const int locBit = (c >> i) & 1;
      locI[i] = locCells[i] + locBit;
      locO[i] = locFractions[i] - float(locBit);
    }
    locValues[c] = Lattice(locI[0], locO[0], locI[1], locO[1], locI[2], locO[2], locI[3], locO[3]);
  }
  // Blending in place works because slot c is written only after slots 2c and 2c + 1 have been
  // read. Three dimensions go from 8 values to 4, 2 and 1, which leaves the result in slot 0.
  for (int i = 0, locCount = locCorners; i < myDimensions; ++i, locCount >>= 1)
    for (int c = 0; c < locCount / 2; ++c)
      locValues[c] = locValues[2 * c] + (locValues[2 * c + 1] - locValues[2 * c]) * locWeights[i];
  return ClampNoise(locValues[0]);
}

float FractalNoise::FBm(const float* someCoords, float anOctaves) const
{
  float locPoint[MAX_DIMENSIONS] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < myDimensions; ++i)
    locPoint[i] = someCoords[i];
  // The cap keeps i inside myExponents. With zero or fewer octaves neither the loop nor the
  // fractional step runs, and the result is 0.
  const float locOctaves = anOctaves > float(MAX_OCTAVES) ? float(MAX_OCTAVES) : anOctaves;
  float locSum = 0.0f;
  int i = 0;
  for (; float(i) < locOctaves; ++i)
  {
    locSum += Noise(locPoint) * myExponents[i];
    for (int j = 0; j < myDimensions; ++j)
      locPoint[j] *= myLacunarity;
  }
  const float locFraction = locOctaves - std::trunc(locOctaves);
  // The index test is needed as well as the cap: 127.5 octaves leave i at 128, one past the last
  // weight.
  if (locFraction > 0.000001f && i < MAX_OCTAVES)
    locSum += Noise(locPoint) * myExponents[i] * locFraction;
  // Only the total is clamped, so a partial sum may pass 1 and come back with a later octave.
  return ClampNoise(locSum);
}

void FractalNoise::FBm2Line(const float* someXs, int aCount, float aY, float anOctaves, float* someValuesOut) const
{
  // Noise2OnLine reads two coordinates only, so other dimension counts go point by point through
  // FBm.
  if (myDimensions != 2)
  {
    for (int k = 0; k < aCount; ++k)
    {
      const float locPoint[MAX_DIMENSIONS] = {someXs[k], aY, 0.0f, 0.0f};
      someValuesOut[k] = FBm(locPoint, anOctaves);
    }
    return;
  }
  if (aCount <= 0)
    return;
  // FBm's loop turned inside out: octave by octave over the points, each
  // point's sum taking the octaves in FBm's order, and Noise2's split of the
  // line's coordinate done once per octave.
  const float locOctaves = anOctaves > float(MAX_OCTAVES) ? float(MAX_OCTAVES) : anOctaves;
  // The copy is scaled from octave to octave, so someXs stays untouched. It is taken before the
  // output is cleared, so both pointers may name the same array.
  std::vector<float> locXs(someXs, someXs + aCount);
  for (int k = 0; k < aCount; ++k)
    someValuesOut[k] = 0.0f;
  float locY = aY;
  // One octave of weight aWeight (with aFraction, the partial last one).
  auto locOctave = [&](float aWeight, bool aFractionFlag, float aFraction) {
    const LineY locLine(locY);
    for (int k = 0; k < aCount; ++k)
    {
      const float locNoise = Noise2OnLine(locXs[k], locLine);
      // The factors are multiplied in FBm's order, noise by weight and then by fraction; another
      // grouping could round differently.
      if (aFractionFlag)
        someValuesOut[k] += locNoise * aWeight * aFraction;
      else
        someValuesOut[k] += locNoise * aWeight;
    }
  };
  int i = 0;
  for (; float(i) < locOctaves; ++i)
  {
    locOctave(myExponents[i], false, 0.0f);
    for (int k = 0; k < aCount; ++k)
      locXs[k] *= myLacunarity;
    locY *= myLacunarity;
  }
  const float locFraction = locOctaves - std::trunc(locOctaves);
  if (locFraction > 0.000001f && i < MAX_OCTAVES)
    locOctave(myExponents[i], true, locFraction);
  // Clamping waits until all octaves are in, as in FBm; clamping earlier would change the sums.
  for (int k = 0; k < aCount; ++k)
    someValuesOut[k] = ClampNoise(someValuesOut[k]);
}
