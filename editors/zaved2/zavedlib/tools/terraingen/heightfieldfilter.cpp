/*
 * Smooths a float field in place with a recursive filter and stretches fields to the range 0 to 1.
 * FilterHeightField runs FilterBand along rows and columns, once each way, so that the smear of
 * one direction is countered by the other.
 */
#include "heightfieldfilter.h"

#include <cstdint>

// The value before is already filtered, so each one carries on down the band: with strength 0.5,
// the values 0, 8, 8 become 0, 4, 6. Strength 0 changes nothing.
void HeightFieldFilter::FilterBand(float* aBand, int aStride, int aCount, float aStrength)
{
  const float locKeep = 1.0f - aStrength;
  float* locPrevious = aBand;
  for (int i = 1; i < aCount; ++i)
  {
    float* locCurrent = locPrevious + aStride;
    *locCurrent = aStrength * *locPrevious + locKeep * *locCurrent;
    locPrevious = locCurrent;
  }
}

void HeightFieldFilter::FilterHeightField(float* aField, int aSize, float aStrength)
{
  if (!aField || aSize < 2)
    return;
  const int n = aSize;
  for (int r = 0; r < n; ++r)
    FilterBand(aField + (int64_t)r * n, 1, n, aStrength);
  for (int r = 0; r < n; ++r)
    FilterBand(aField + (int64_t)r * n + n - 1, -1, n, aStrength);
  for (int c = 0; c < n; ++c)
    FilterBand(aField + c, n, n, aStrength);
  for (int c = 0; c < n; ++c)
    FilterBand(aField + (int64_t)(n - 1) * n + c, -n, n, aStrength);
}

bool NormalizeHeightField(float* aField, int aWidth, int aHeight)
{
  const int64_t locCount = (int64_t)aWidth * aHeight;
  if (!aField || locCount <= 0)
    return false;
  float locMin = aField[0];
  float locMax = aField[0];
  for (int64_t i = 1; i < locCount; ++i)
  {
    locMin = aField[i] < locMin ? aField[i] : locMin;
    locMax = aField[i] > locMax ? aField[i] : locMax;
  }
  // Equal extremes would divide by 0. The negated test also refuses a field whose first value is
  // NaN.
  if (!(locMin < locMax))
    return false;
  const float locRange = locMax - locMin;
  for (int64_t i = 0; i < locCount; ++i)
    aField[i] = (aField[i] - locMin) / locRange;
  return true;
}
