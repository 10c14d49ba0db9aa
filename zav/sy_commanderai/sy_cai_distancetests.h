// Distance comparisons of the commander AI that give the very results of
// comparing rounded roots, while taking a root only where the squares
// cannot tell. The float root is rounded monotonically, so a larger square
// never has a smaller root.
#pragma once

#include <cmath>
#include <limits>

// Keeps the nearest of the distances offered in turn as their squares, the
// first of equals, as a comparison of the distances themselves does: a
// square no smaller than the best one's cannot give a smaller distance and
// is passed over without taking its root.
struct SY_CAI_NearestPick
{
  explicit SY_CAI_NearestPick(float aLimit) : myBest(aLimit) {}
  // Whether the distance of aSquare is the new best (below the limit).
  bool Offer(float aSquare)
  {
    if (!(aSquare < myBestSquare))
      return false;
    const float d = std::sqrt(aSquare);
    if (!(d < myBest))
      return false;
    myBest = d;
    myBestSquare = aSquare;
    return true;
  }
  // The best distance so far, or the limit.
  float myBest;
  float myBestSquare = std::numeric_limits<float>::infinity();
};

// Whether the rounded root of aSquare is below aLimit (aLimit > 0). From
// aLimit squared on the root is at least aLimit; a square a little below
// it (by far more than a rounding step) has a root below aLimit.
inline bool SY_CAI_RootBelow(float aSquare, float aLimit)
{
  const double locLimitSquare = (double)aLimit * (double)aLimit;
  if ((double)aSquare >= locLimitSquare)
    return false;
  if ((double)aSquare < locLimitSquare * (1.0 - 1.0 / 1048576.0))
    return true;
  return std::sqrt(aSquare) < aLimit;
}
