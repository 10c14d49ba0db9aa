/*
 * Generates terrain by diamond-square refinement on a grid whose edges wrap round. Generate starts
 * with a step larger than the period and halves it down to 1, running DiamondPass and then
 * SquarePass at each step with shrinking noise. The passes share the float buffer through Grid,
 * and the caller's heights are written only after a finished, normalised run.
 */
#include "midpointdisplacementgenerator.h"

#include "heightfieldfilter.h"
#include "kc_debug.h"
#include "syco_random.h"

#include <cmath>

// P(r, c) of the wrapping grid: rows of f + 1 values, coordinates taken
// modulo the period f wherever they can reach it.
struct MidpointDisplacementGenerator::Grid
{
  float* myValues;
  int myPeriod;

  float& At(int aRow, int aColumn) { return myValues[(int64_t)aRow * (myPeriod + 1) + aColumn]; }
  int Wrap(int aCoordinate) const { return aCoordinate % myPeriod; }
  // Adding the period first keeps the remainder from going negative: with period 256, going back
  // 64 from 0 gives 192. The half step never exceeds the period.
  int Back(int aCoordinate, int aHalf) const { return (aCoordinate + myPeriod - aHalf) % myPeriod; }
};

namespace
{
  float locNoise(float anAmplitude)
  {
    // Centres the noise on 0, so a draw of 0.5 adds nothing.
    return anAmplitude * SYCO_Random::GetFloat() - anAmplitude * 0.5f;
  }

  float locMean(float a, float b, float c, float d)
  {
    return (a + b + c + d) * 0.25f;
  }
}

// Sets each cell's centre to the mean of its four corners plus noise. It must cover the whole grid
// before SquarePass, which reads these centres, including those of neighbouring cells.
void MidpointDisplacementGenerator::DiamondPass(Grid& g, int s, float anAmplitude)
{
  const int h = s / 2;
  for (int a = 0; a == 0 || a < g.myPeriod; a += s)
    for (int b = 0; b == 0 || b < g.myPeriod; b += s)
    {
      const float locMid = locMean(g.At(b, a), g.At(g.Wrap(b + s), a), g.At(b, g.Wrap(a + s)),
                                   g.At(g.Wrap(b + s), g.Wrap(a + s)));
      g.At(g.Wrap(b + h), g.Wrap(a + h)) = locMid + locNoise(anAmplitude);
    }
}

// Each cell sets only the midpoints of its top and left edges; the right and bottom ones belong to
// the next cells. A midpoint takes the mean of the edge's two ends and the centres on either side
// of it.
void MidpointDisplacementGenerator::SquarePass(Grid& g, int s, float anAmplitude)
{
  const int h = s / 2;
  for (int a = 0; a == 0 || a < g.myPeriod; a += s)
    for (int b = 0; b == 0 || b < g.myPeriod; b += s)
    {
      const int locRight = g.Wrap(a + h);
      const int locDown = g.Wrap(b + h);
      const float locTop = locMean(g.At(b, a), g.At(b, g.Wrap(a + s)), g.At(g.Back(b, h), locRight),
                                   g.At(locDown, locRight));
      g.At(b, locRight) = locTop + locNoise(anAmplitude);
      const float locLeft = locMean(g.At(b, a), g.At(g.Wrap(b + s), a), g.At(locDown, g.Back(a, h)),
                                    g.At(locDown, locRight));
      g.At(locDown, a) = locLeft + locNoise(anAmplitude);
    }
}

bool MidpointDisplacementGenerator::Generate(const MidpointDisplacementParameters& someParams, uint16_t* someHeights,
                                             int aWidth, int aHeight)
{
  if (!TerrainGen::CheckField("Midpoint displacement", someHeights, aWidth, aHeight))
    return false;
  const int f = (aWidth < aHeight ? aWidth : aHeight) - 1;
  int s = 1;
  int locLevels = 1;
  // Finds the first power of two above the period and counts the passes for the bar. A side of 257
  // gives period 256, step 512 and 10 levels, matching the steps 512 down to 1.
  while (s <= f)
  {
    s <<= 1;
    ++locLevels;
  }
  const int64_t locCount = (int64_t)aWidth * aHeight;
  float* locValues = TerrainGen::AllocateFloats("Midpoint displacement", locCount);
  if (!locValues)
    return false;
  TerrainGen::HeightsToUnit(someHeights, locValues, locCount, someParams.myClearFlag);
  TerrainGen::ProgressBar locBar(myProgress, "Running Midpoint displacement", locLevels);
  Grid locGrid = {locValues, f};
  float locAmplitude = (float)(s / 2);
  // Roughness 1 halves the noise at each level, 0 keeps it constant, and larger values give
  // smoother ground.
  const float locDecay = std::pow(2.0f, -someParams.myRoughness);
  bool locOk = true;
  while (s > 0 && locOk)
  {
    DiamondPass(locGrid, s, locAmplitude);
    SquarePass(locGrid, s, locAmplitude);
    locAmplitude *= locDecay;
    s /= 2;
    // A cancelled step ends the loop and skips both the normalisation and the blend, leaving only
    // the buffer to free.
    locOk = locBar.Step();
  }
  if (locOk && !NormalizeHeightField(locValues, f + 1, f + 1))
  {
    KC_ERROR("Midpoint displacement made a flat field: the heights are kept");
    locOk = false;
  }
  if (locOk)
  {
    TerrainGen::BlendUnit(locValues, someHeights, locCount, someParams.myBlendFactor);
    KC_Debug::DebugMessage("MidpointDisplacementGenerator::Generate() : Algorithm run successfully");
  }
  delete[] locValues;
  return locOk;
}
