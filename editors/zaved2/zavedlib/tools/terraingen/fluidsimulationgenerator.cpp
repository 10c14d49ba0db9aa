/*
 * Treats the heights as a damped wave surface and steps it through time with two float buffers
 * that swap roles. Fill gives both the same start, Step computes the next state from the current
 * and the previous one, and Generate swaps after each step. The last state written is normalised
 * and blended into the caller's heights, which are not touched before that.
 */
#include "fluidsimulationgenerator.h"

#include "heightfieldfilter.h"
#include "kc_debug.h"
#include "syco_random.h"

#include <cstring>

void FluidSimulationGenerator::Fill(const FluidSimulationParameters& someParams, const uint16_t* someHeights,
                                    float* aFirst, float* aSecond, int aWidth, int aHeight)
{
  const int64_t locCount = (int64_t)aWidth * aHeight;
  // The zeroed border is never written again, because both this fill and Step visit interior
  // points only. That holds the edge at 0 and keeps the neighbour reads inside the buffer.
  memset(aFirst, 0, sizeof(float) * (size_t)locCount);
  memset(aSecond, 0, sizeof(float) * (size_t)locCount);
  for (int z = 1; z < aHeight - 1; ++z)
    for (int x = 1; x < aWidth - 1; ++x)
    {
      const int64_t i = (int64_t)z * aWidth + x;
      const float v = someParams.myClearFlag ? SYCO_Random::GetFloat() * 1000.0f - 500.0f
                                             : (float)someHeights[i] * TerrainGen::HEIGHT_TO_UNIT;
      aFirst[i] = v;
      // Equal values in both buffers mean that the surface starts at rest.
      aSecond[i] = v;
    }
}

void FluidSimulationGenerator::Step(const float* aCurrent, float* anOther, int aWidth, int aHeight,
                                    const float (&k)[3])
{
  for (int z = 1; z < aHeight - 1; ++z)
    for (int x = 1; x < aWidth - 1; ++x)
    {
      const int64_t i = (int64_t)z * aWidth + x;
      const float locSum = aCurrent[i - 1] + aCurrent[i + 1] + aCurrent[i - aWidth] + aCurrent[i + aWidth];
      // On entry anOther holds the state before aCurrent, on exit the one after it. Overwriting in
      // place works because neighbours are read from aCurrent only, and the old value at i is used
      // just before it is replaced.
      anOther[i] = k[2] * locSum + k[1] * anOther[i] + k[0] * aCurrent[i];
    }
}

bool FluidSimulationGenerator::Generate(const FluidSimulationParameters& someParams, uint16_t* someHeights,
                                        int aWidth, int aHeight)
{
  if (!TerrainGen::CheckField("The fluid simulation", someHeights, aWidth, aHeight))
    return false;
  if (someParams.myNodeDistance == 0 || someParams.myTimeStep == 0.0f)
  {
    KC_ERROR("The fluid simulation could not run with a node distance of %d and a time step of %g: neither may be 0",
             someParams.myNodeDistance, (double)someParams.myTimeStep);
    return false;
  }
  const float c = (float)someParams.mySpeed;
  const float d = (float)someParams.myNodeDistance;
  const float t = someParams.myTimeStep;
  const float u = (float)someParams.myViscosity;
  const float locDenominator = u * t + 2.0f;
  if (locDenominator == 0.0f)
  {
    KC_ERROR("The fluid simulation could not run: viscosity times time step may not be -2");
    return false;
  }
  const float locWave = c * c * t * t / (d * d);
  // The weights satisfy k[0] + k[1] + 4 k[2] = 1, so a level area away from the border stays
  // level. With speed 1, distance 1, time step 0.5 and viscosity 0, locWave is 0.25 and the
  // weights are 1, -1 and 0.25.
  const float k[3] = {(4.0f - 8.0f * locWave) / locDenominator, (u * t - 2.0f) / locDenominator,
                      (2.0f * locWave) / locDenominator};
  const int64_t locCount = (int64_t)aWidth * aHeight;
  float* locBuffers[2] = {TerrainGen::AllocateFloats("The fluid simulation", locCount), nullptr};
  if (locBuffers[0])
    locBuffers[1] = TerrainGen::AllocateFloats("The fluid simulation", locCount);
  // The second buffer is null when either allocation failed, so this one test covers both;
  // deleting a null first buffer does nothing.
  if (!locBuffers[1])
  {
    delete[] locBuffers[0];
    return false;
  }
  Fill(someParams, someHeights, locBuffers[0], locBuffers[1], aWidth, aHeight);
  TerrainGen::ProgressBar locBar(myProgress, "Running Fluid Simulation", (int)someParams.myIterations);
  int locCurrent = 0;
  bool locOk = true;
  for (uint32_t i = 0; i < someParams.myIterations && locOk; ++i)
  {
    Step(locBuffers[locCurrent], locBuffers[1 - locCurrent], aWidth, aHeight, k);
    locCurrent = 1 - locCurrent;
    locOk = locBar.Step();
  }
  // After the swap the buffer written last is the current one.
  if (locOk && !NormalizeHeightField(locBuffers[locCurrent], aWidth, aHeight))
  {
    KC_ERROR("The fluid simulation made a flat field: the heights are kept");
    locOk = false;
  }
  if (locOk)
  {
    TerrainGen::BlendUnit(locBuffers[locCurrent], someHeights, locCount, someParams.myBlendFactor);
    KC_Debug::DebugMessage("FluidSimulationGenerator::Generate() : Algorithm run successfully");
  }
  delete[] locBuffers[0];
  delete[] locBuffers[1];
  return locOk;
}
