/*
 * Builds terrain by adding many random fault lines to a float copy of the heights. Generate
 * computes a displacement for each iteration, lets AddFault raise one side of a line by it, and
 * smooths the copy at intervals. The caller's heights are written only by the final blend, so the
 * earlier exits leave them alone.
 */
#include "faultformationgenerator.h"

#include "kc_debug.h"
#include "syco_random.h"

void FaultFormationGenerator::AddFault(float* someValues, int aWidth, int aHeight, int aDelta)
{
  const int x1 = SYCO_Random::GetInt() % aWidth;
  const int z1 = SYCO_Random::GetInt() % aHeight;
  int x2 = x1;
  int z2 = z1;
  // Two equal points would make dx and dz 0, and the test below would then raise nothing, so the
  // second point is drawn again until it differs.
  while (x2 == x1 && z2 == z1)
  {
    x2 = SYCO_Random::GetInt() % aWidth;
    z2 = SYCO_Random::GetInt() % aHeight;
  }
  const float locDelta = (float)aDelta;
  const int64_t dz = z2 - z1;
  const int64_t dx = x2 - x1;
  // The sign of the cross product tells the side. From (2, 0) to (2, 5) dz is 5 and dx is 0, so
  // the columns with x > 2 rise; with the points swapped, those with x < 2 do. Points on the line
  // stay.
  for (int z = 0; z < aHeight; ++z)
  {
    float* locRow = someValues + (int64_t)z * aWidth;
    const int64_t locRowTerm = dx * (z - z1);
    for (int x = 0; x < aWidth; ++x)
      if (dz * (x - x1) - locRowTerm > 0)
        locRow[x] += locDelta;
  }
}

bool FaultFormationGenerator::Generate(const FaultFormationParameters& someParams, uint16_t* someHeights, int aWidth,
                                       int aHeight)
{
  if (!TerrainGen::CheckField("Fault formation", someHeights, aWidth, aHeight))
    return false;
  const int64_t locCount = (int64_t)aWidth * aHeight;
  float* locValues = TerrainGen::AllocateFloats("Fault formation", locCount);
  if (!locValues)
    return false;
  TerrainGen::HeightsToUnit(someHeights, locValues, locCount, someParams.myClearFlag);
  TerrainGen::ProgressBar locBar(myProgress, "Running Fault Formation", (int)someParams.myIterations);
  const int64_t locMax = someParams.myMaxDelta;
  const int64_t locSpan = locMax - (int64_t)someParams.myMinDelta;
  for (uint32_t i = 0; i < someParams.myIterations; ++i)
  {
    // Falls linearly from the maximum and stops one step short of the minimum: from 100 to 0 in 10
    // iterations gives 100, 90 and so on down to 10.
    const int locDelta = (int)(locMax - locSpan * (int64_t)i / (int64_t)someParams.myIterations);
    AddFault(locValues, aWidth, aHeight, locDelta);
    if (!locBar.Step())
    {
      delete[] locValues;
      return false;
    }
    // An interval of 0 turns smoothing off and must be tested before the modulo. An interval of 4
    // smooths after iterations 0, 4, 8 and so on.
    if (someParams.myFilterIterations != 0 && i % someParams.myFilterIterations == 0)
      myFilter.FilterHeightField(locValues, aWidth < aHeight ? aWidth : aHeight, someParams.myFilterValue);
  }
  const bool locOk = NormalizeHeightField(locValues, aWidth, aHeight);
  if (!locOk)
    KC_ERROR("Fault formation made a flat field: the heights are kept");
  else
  {
    TerrainGen::BlendUnit(locValues, someHeights, locCount, someParams.myBlendFactor);
    KC_Debug::DebugMessage("FaultFormationGenerator::Generate() : Algorithm run successfully");
  }
  delete[] locValues;
  return locOk;
}
