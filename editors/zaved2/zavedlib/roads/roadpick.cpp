/*
 * Measures how near a pointer segment passes to a road and whether it hits the road's triangles. A
 * polyline distance is the smallest of its segment distances, each found from the closest points
 * of two segments; the triangle test stops at the first hit. The inputs are single floats, but the
 * work is done in doubles, and the functions keep no state between calls.
 */
#include "roadpick.h"

#include <algorithm>
#include <cmath>

namespace
{
  struct locVec
  {
    double x, y, z;
  };

  locVec locD(const KC_Vector3f& v) { return locVec{v.x, v.y, v.z}; }
  locVec locSub(const locVec& a, const locVec& b) { return locVec{a.x - b.x, a.y - b.y, a.z - b.z}; }
  locVec locAdd(const locVec& a, const locVec& b) { return locVec{a.x + b.x, a.y + b.y, a.z + b.z}; }
  locVec locScale(const locVec& a, double s) { return locVec{a.x * s, a.y * s, a.z * s}; }
  double locDot(const locVec& a, const locVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  locVec locCross(const locVec& a, const locVec& b)
  {
    return locVec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // With this the closest points stay on the segments instead of running along the endless lines.
  double locClamp01(double t) { return std::min(1.0, std::max(0.0, t)); }

  // The parameters (s on the first segment, t on the second) of the closest
  // points of two segments with directions d1, d2 and r = p1 - p2.
  void locClosestParameters(const locVec& d1, const locVec& d2, const locVec& r, double& s, double& t)
  {
    const double a = locDot(d1, d1);
    const double e = locDot(d2, d2);
    const double f = locDot(d2, r);
    const double locEpsilon = 1e-12;
    // a and e are squared lengths. Segments of no length are handled first, because the divisions
    // by a and e below would otherwise be by zero.
    if (a <= locEpsilon && e <= locEpsilon)
    {
      s = t = 0.0;
      return;
    }
    if (a <= locEpsilon)
    {
      s = 0.0;
      t = locClamp01(f / e);
      return;
    }
    const double c = locDot(d1, r);
    if (e <= locEpsilon)
    {
      t = 0.0;
      s = locClamp01(-c / a);
      return;
    }
    const double b = locDot(d1, d2);
    const double locDenominator = a * e - b * b;
    // For parallel segments the denominator is about 0 and any start will do, so s is 0 and t
    // follows from it.
    s = locDenominator > locEpsilon ? locClamp01((b * f - c * e) / locDenominator) : 0.0;
    t = (b * s + f) / e;
    // Moving t to an end makes s stale, so it is solved again. From (0,0,0) to (4,0,0) against
    // (1,1,0) to (2,2,0), s = 0 gives t = -1; t becomes 0 and s = 4 / 16 = 0.25, a distance of 1.
    if (t < 0.0 || t > 1.0)
    {
      t = locClamp01(t);
      s = locClamp01((t * b - c) / a);
    }
  }

  // Moeller-Trumbore, both faces, t within the segment.
  bool locSegmentHitsTriangle(const locVec& anOrigin, const locVec& aDirection, const locVec& p0, const locVec& p1,
                              const locVec& p2)
  {
    const locVec e1 = locSub(p1, p0);
    const locVec e2 = locSub(p2, p0);
    const locVec p = locCross(aDirection, e2);
    // Near zero when the segment runs parallel to the triangle or the triangle has no area. Its
    // sign tells the face, so taking the absolute value admits both.
    const double locDet = locDot(e1, p);
    if (std::fabs(locDet) < 1e-12)
      return false;
    const double locInverse = 1.0 / locDet;
    const locVec s = locSub(anOrigin, p0);
    const double u = locDot(s, p) * locInverse;
    if (u < 0.0 || u > 1.0)
      return false;
    const locVec q = locCross(s, e1);
    const double v = locDot(aDirection, q) * locInverse;
    if (v < 0.0 || u + v > 1.0)
      return false;
    const double t = locDot(e2, q) * locInverse;
    // The direction is the full segment and not a unit vector, so 0 to 1 spans exactly start to
    // end.
    return t >= 0.0 && t <= 1.0;
  }
}

float RoadSegmentDistance(const KC_Vector3f& a0, const KC_Vector3f& a1, const KC_Vector3f& b0, const KC_Vector3f& b1)
{
  const locVec p1 = locD(a0);
  const locVec p2 = locD(b0);
  const locVec d1 = locSub(locD(a1), p1);
  const locVec d2 = locSub(locD(b1), p2);
  double s = 0.0, t = 0.0;
  locClosestParameters(d1, d2, locSub(p1, p2), s, t);
  const locVec locGap = locSub(locAdd(p1, locScale(d1, s)), locAdd(p2, locScale(d2, t)));
  return (float)std::sqrt(locDot(locGap, locGap));
}

float RoadPolylineDistance(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f* someSamples,
                           int aCount)
{
  // This is also the upper limit: a polyline farther away is reported as 999999 too.
  float locBest = 999999.0f;
  for (int i = 0; someSamples && i + 1 < aCount; ++i)
    locBest = std::min(locBest, RoadSegmentDistance(aStart, anEnd, someSamples[i], someSamples[i + 1]));
  return locBest;
}

bool RoadSegmentHitsTriangles(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f* somePositions,
                              int aPositionCount, const uint16_t* someIndices, int anIndexCount)
{
  if (!somePositions || !someIndices)
    return false;
  const locVec locOrigin = locD(aStart);
  const locVec locDirection = locSub(locD(anEnd), locOrigin);
  for (int i = 0; i + 2 < anIndexCount; i += 3)
  {
    const int i0 = someIndices[i], i1 = someIndices[i + 1], i2 = someIndices[i + 2];
    if (i0 >= aPositionCount || i1 >= aPositionCount || i2 >= aPositionCount)
      continue;
    if (locSegmentHitsTriangle(locOrigin, locDirection, locD(somePositions[i0]), locD(somePositions[i1]),
                               locD(somePositions[i2])))
      return true;
  }
  return false;
}
