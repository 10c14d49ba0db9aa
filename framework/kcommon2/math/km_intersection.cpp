/*
 * Solves 2D and 3D geometric queries mostly by finding a parameter along a segment and testing it
 * against 0 to 1. Members that share a calculation forward to one helper: float crossings to
 * locLineVsLine, double ones to locLineVsLineDouble, collinear overlaps to
 * locFindCollinearOverlap, unsigned distances to locDistanceToLine. LineVsAABB narrows a parameter
 * interval through SegmentVsCenteredBox and ClipParameter, while LineVsBox picks a face itself and
 * so can also return its normal. FindVertexToReplace compares point-to-line distances in double
 * and rejects collapsed triangles.
 */
#include "km_intersection.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Trace lines carry the public member's name, whichever helper writes them.
#define KM_TRACE(aFunction) KC_Debug::InternalPosTracer(0, __FILE__, aFunction, __LINE__)

namespace
{
  // Squared length below which the sphere tests give up on a segment, a length of about 0.0003.
  // They divide by the squared length, so the check has to precede that division.
  const float locMinSegmentLength2 = 1e-7f;

  void locTraceSegments(const char* aFunction, const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                        const KC_Vector2f& aDir1, const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2,
                        const KC_Vector2f& aDir2)
  {
    KM_TRACE(aFunction)("First start : %f %f end : %f %f Dir : %f %f", aStart1.x, aStart1.y, anEnd1.x, anEnd1.y,
                        aDir1.x, aDir1.y);
    KM_TRACE(aFunction)("Second start : %f %f end : %f %f Dir : %f %f", aStart2.x, aStart2.y, anEnd2.x, anEnd2.y,
                        aDir2.x, aDir2.y);
  }

  // The shared body of the float crossing tests; anOpen rejects parameters of
  // exactly 0 and 1.
  bool locLineVsLine(const char* aFunction, const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                     const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2, KC_Vector2f& anOut, bool aTrace,
                     bool anOpen)
  {
    KC_Vector2f locD1 = anEnd1 - aStart1;
    KC_Vector2f locD2 = anEnd2 - aStart2;
    // The cross product of the two directions, zero when they are parallel or one has no length.
    // For (0,0)-(4,0) against (1,-1)-(1,1) it is 8, which gives u = 4 / 8 = 0.5 on the second
    // segment, t = 2 / 8 = 0.25 on the first and the point (1,0).
    float locDenom = locD2.y * locD1.x - locD1.y * locD2.x;
    if (aTrace)
    {
      KM_TRACE(aFunction)("Intersecting Lines");
      locTraceSegments(aFunction, aStart1, anEnd1, locD1, aStart2, anEnd2, locD2);
      KM_TRACE(aFunction)("%f", locDenom);
    }
    if (locDenom == 0.0f)
      return false;
    float locInverse = 1.0f / locDenom;
    float locDx = aStart1.x - aStart2.x;
    float locDy = aStart1.y - aStart2.y;
    float locU = (locDy * locD1.x - locDx * locD1.y) * locInverse;
    if (aTrace)
      KM_TRACE(aFunction)("%f", locU);
    // u belongs to the second segment and t to the first. (0,0)-(2,0) against (1,0)-(1,1) has u =
    // 0, a hit with closed ends and a miss with open ones.
    if (anOpen ? (locU <= 0.0f || locU >= 1.0f) : (locU < 0.0f || locU > 1.0f))
      return false;
    float locT = (locDy * locD2.x - locDx * locD2.y) * locInverse;
    if (aTrace)
      KM_TRACE(aFunction)("%f", locT);
    if (anOpen ? (locT <= 0.0f || locT >= 1.0f) : (locT < 0.0f || locT > 1.0f))
      return false;
    anOut = aStart1 + locD1 * locT;
    return true;
  }

  // Uses the same equations as locLineVsLine, with closed ends. A null anOut turns it into a plain
  // yes or no test. The trace name is fixed because LineVsLineDoubleTest, the other caller, passes
  // false for aTrace.
  bool locLineVsLineDouble(const KC_Vector2d& aStart1, const KC_Vector2d& anEnd1, const KC_Vector2d& aStart2,
                           const KC_Vector2d& anEnd2, KC_Vector2d* anOut, bool aTrace)
  {
    KC_Vector2d locD1 = anEnd1 - aStart1;
    KC_Vector2d locD2 = anEnd2 - aStart2;
    double locDenom = locD2.y * locD1.x - locD1.y * locD2.x;
    if (locDenom == 0.0)
      return false;
    double locInverse = 1.0 / locDenom;
    double locDx = aStart1.x - aStart2.x;
    double locDy = aStart1.y - aStart2.y;
    double locU = (locDy * locD1.x - locDx * locD1.y) * locInverse;
    if (aTrace)
      KM_TRACE("KM_Intersection::LineVsLineDouble")("%f", locU);
    if (locU < 0.0 || locU > 1.0)
      return false;
    double locT = (locDy * locD2.x - locDx * locD2.y) * locInverse;
    if (aTrace)
      KM_TRACE("KM_Intersection::LineVsLineDouble")("%f", locT);
    if (locT < 0.0 || locT > 1.0)
      return false;
    if (anOut)
      *anOut = aStart1 + locD1 * locT;
    return true;
  }

  // The overlap of two collinear segments as parameter intervals along a
  // common direction from aStart1.
  struct CollinearOverlap
  {
    // A parameter p stands for myBase + myDelta * p. The base is aStart1, so the first segment
    // always has one interval end at 0.
    KC_Vector2d myBase;
    KC_Vector2d myDelta;
    double myA0, myA1, myB0, myB1;
    // Set when a segment's own end has the smaller parameter, that is, when it runs against
    // myDelta. Callers need it to tell which input endpoint lies behind an interval end, since the
    // intervals are stored in ascending order.
    bool myFirstSwapped;
    bool mySecondSwapped;

    KC_Vector2f PointAt(double aParameter) const
    {
      KC_Vector2d locPoint = myBase + myDelta * aParameter;
      return KC_Vector2f((float)locPoint.x, (float)locPoint.y);
    }
  };

  // Decides in float whether the segments lie on one line, then measures both in double along a
  // common direction and sorts their ends into intervals. anOut is filled before the overlap is
  // judged, so it may hold disjoint intervals when the result is false.
  bool locFindCollinearOverlap(const char* aFunction, const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                               const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2, bool aTrace,
                               CollinearOverlap& anOut)
  {
    KC_Vector2f locD1 = anEnd1 - aStart1;
    KC_Vector2f locD2 = anEnd2 - aStart2;
    KC_Vector2f locD3 = aStart2 - aStart1;
    KC_Vector2f locDir1 = locD1;
    KC_Vector2f locDir2 = locD2;
    KC_Vector2f locDir3 = locD3;
    locDir1.NormalizeSafe();
    locDir2.NormalizeSafe();
    locDir3.NormalizeSafe();
    if (aTrace)
    {
      KM_TRACE(aFunction)("Performing paralelle intersection test");
      locTraceSegments(aFunction, aStart1, anEnd1, locD1, aStart2, anEnd2, locD2);
      for (int locRound = 0; locRound < 2; ++locRound)
      {
        if (locRound == 1)
          KM_TRACE(aFunction)("Compensating for FP inaccuracy");
        KM_TRACE(aFunction)("first normal %f %f", locDir1.x, locDir1.y);
        KM_TRACE(aFunction)("second normal %f %f", locDir2.x, locDir2.y);
        KM_TRACE(aFunction)("third normal %f %f", locDir3.x, locDir3.y);
      }
    }
    // The negated direction admits segments that run opposite ways. The comparison is exact, with
    // no tolerance.
    if (!(locDir2.Dot(locDir1) == 1.0f || (-locDir2).Dot(locDir1) == 1.0f))
      return false;
    if (aTrace)
      KM_TRACE(aFunction)("ARE PARALELL");
    // Parallel segments may still lie side by side; the direction from one start to the other must
    // also match the first segment's, either way round.
    if (!(locDir3.Dot(locDir1) == 1.0f || (-locDir3).Dot(locDir1) == 1.0f))
      return false;
    if (aTrace)
      KM_TRACE(aFunction)("LIES ACROSS THE SAME LINE");

    KC_Vector2d locS1(aStart1.x, aStart1.y), locE1(anEnd1.x, anEnd1.y);
    KC_Vector2d locS2(aStart2.x, aStart2.y), locE2(anEnd2.x, anEnd2.y);
    KC_Vector2d locA = locS1 - locE1;
    KC_Vector2d locB = locS2 - locE2;
    // The longer segment sets the direction, which points from its end back to its start. That
    // segment therefore always runs against the direction and has its swap flag set; the shorter
    // one may go either way.
    KC_Vector2d locDelta = locB.Length2() > locA.Length2() ? locB : locA;
    locDelta.NormalizeSafe();
    anOut.myBase = locS1;
    anOut.myDelta = locDelta;

    double locP[4];
    const KC_Vector2d* locPoints[4] = {&locS1, &locE1, &locS2, &locE2};
    // The points share a line, so one coordinate is enough to find a parameter. Using the larger
    // component of the direction keeps the divisor away from zero on vertical or horizontal
    // segments.
    if (std::fabs(locDelta.x) > std::fabs(locDelta.y))
    {
      KC_ASSERT(locDelta.x != 0);
      if (locDelta.x == 0)
        return false;
      for (int i = 0; i < 4; ++i)
        locP[i] = (locPoints[i]->x - locS1.x) / locDelta.x;
    }
    else
    {
      KC_ASSERT(locDelta.y != 0);
      if (locDelta.y == 0)
        return false;
      for (int i = 0; i < 4; ++i)
        locP[i] = (locPoints[i]->y - locS1.y) / locDelta.y;
    }
    // With (0,0)-(4,0) and (1,0)-(6,0) the direction is (-1,0) and the parameters are 0, -4, -1
    // and -6. Both segments are swapped, giving the intervals [-4, 0] and [-6, -1].
    anOut.myFirstSwapped = locP[1] < locP[0];
    anOut.myA0 = anOut.myFirstSwapped ? locP[1] : locP[0];
    anOut.myA1 = anOut.myFirstSwapped ? locP[0] : locP[1];
    anOut.mySecondSwapped = locP[3] < locP[2];
    anOut.myB0 = anOut.mySecondSwapped ? locP[3] : locP[2];
    anOut.myB1 = anOut.mySecondSwapped ? locP[2] : locP[3];

    // The intervals are closed, so touching at a single point counts. Testing the ends both ways
    // round also covers one interval lying wholly within the other.
    const CollinearOverlap& o = anOut;
    bool locMeet = (o.myA0 >= o.myB0 && o.myA0 <= o.myB1) || (o.myA1 >= o.myB0 && o.myA1 <= o.myB1) ||
                   (o.myB0 >= o.myA0 && o.myB0 <= o.myA1) || (o.myB1 >= o.myA0 && o.myB1 <= o.myA1);
    return locMeet;
  }

  // Distance of aPoint from the line through aLinePoint along aDirection, by
  // Pythagoras from the projection; a zero direction has no line and no
  // distance (it would divide 0 by 0).
  template <class Vector, class Scalar>
  Scalar locDistanceToLine(const Vector& aLinePoint, const Vector& aDirection, const Vector& aPoint)
  {
    Vector locV = aPoint - aLinePoint;
    Scalar locVDotD = locV.Dot(aDirection);
    Scalar locD2 = aDirection.Length2();
    if (locD2 == Scalar(0))
      return Scalar(0);
    // Rounding can push the difference slightly below zero for a point on the line, and the max
    // keeps that out of the square root. For direction (2,0) and offset (3,4) this is 25 - 36 / 4
    // = 16, a distance of 4.
    return std::sqrt(std::max(Scalar(0), locV.Length2() - locVDotD * locVDotD / locD2));
  }
}

bool KM_Intersection::LineVsLine(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1, const KC_Vector2f& aStart2,
                                 const KC_Vector2f& anEnd2, KC_Vector2f& anOut, bool aTrace)
{
  return locLineVsLine("KM_Intersection::LineVsLine", aStart1, anEnd1, aStart2, anEnd2, anOut, aTrace, false);
}

bool KM_Intersection::LineVsLineClosed(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                                       const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2, KC_Vector2f& anOut,
                                       bool aTrace)
{
  return locLineVsLine("KM_Intersection::LineVsLineClosed", aStart1, anEnd1, aStart2, anEnd2, anOut, aTrace, true);
}

bool KM_Intersection::InfiniteLineVsLine(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                                         const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2, KC_Vector2f& anOut)
{
  KC_Vector2f locD1 = anEnd1 - aStart1;
  KC_Vector2f locD2 = anEnd2 - aStart2;
  float locDenom = locD2.y * locD1.x - locD1.y * locD2.x;
  if (locDenom == 0.0f)
    return false;
  float locDx = aStart1.x - aStart2.x;
  float locDy = aStart1.y - aStart2.y;
  // t is not limited to 0..1, so the crossing may lie far outside both segments: (0,0)-(1,0) and
  // (5,1)-(5,2) give t = 5 and the point (5,0).
  float locT = (locDy * locD2.x - locDx * locD2.y) * (1.0f / locDenom);
  anOut = aStart1 + locD1 * locT;
  return true;
}

bool KM_Intersection::LineVsLineDouble(const KC_Vector2d& aStart1, const KC_Vector2d& anEnd1,
                                       const KC_Vector2d& aStart2, const KC_Vector2d& anEnd2, KC_Vector2d& anOut,
                                       bool aTrace)
{
  return locLineVsLineDouble(aStart1, anEnd1, aStart2, anEnd2, &anOut, aTrace);
}

bool KM_Intersection::LineVsLineDoubleTest(const KC_Vector2d& aStart1, const KC_Vector2d& anEnd1,
                                           const KC_Vector2d& aStart2, const KC_Vector2d& anEnd2)
{
  return locLineVsLineDouble(aStart1, anEnd1, aStart2, anEnd2, nullptr, false);
}

bool KM_Intersection::LineVsLineParallel(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                                         const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2, KC_Vector2f& anOut,
                                         bool aTrace)
{
  CollinearOverlap locOverlap;
  if (!locFindCollinearOverlap("KM_Intersection::LineVsLineParallel", aStart1, anEnd1, aStart2, anEnd2, aTrace,
                               locOverlap))
    return false;
  // Walking from the first start means rising parameters when it is not swapped and falling ones
  // when it is. For the intervals [-4, 0] and [-6, -1] with the first swapped, the answer is
  // min(0, -1) = -1, the point (1,0).
  if (!locOverlap.myFirstSwapped)
    anOut = locOverlap.PointAt(std::max(locOverlap.myA0, locOverlap.myB0));
  else
    anOut = locOverlap.PointAt(std::min(locOverlap.myA1, locOverlap.myB1));
  return true;
}

bool KM_Intersection::LineVsLineParallelList(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                                             const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2,
                                             KC_Vector2f someOutPoints[2], int& anOutCount, bool aTrace)
{
  // Cleared first so that a miss reports no points. A hit always reports two, and segments that
  // merely touch give the same place twice.
  anOutCount = 0;
  CollinearOverlap o;
  if (!locFindCollinearOverlap("KM_Intersection::LineVsLineParallelList", aStart1, anEnd1, aStart2, anEnd2, aTrace,
                               o))
    return false;
  // The first segment lies within the second, or both cover the same stretch, so its ends are
  // returned in their own order.
  if (o.myB0 <= o.myA0 && o.myA1 <= o.myB1)
  {
    someOutPoints[0] = aStart1;
    someOutPoints[1] = anEnd1;
  }
  else if (o.myA0 <= o.myB0 && o.myB1 <= o.myA1)
  {
    // Here the second segment lies within the first. Its ends are ordered by distance from
    // aStart1, so the output follows the first segment even when the second runs the other way.
    bool locStartNearer = (aStart2 - aStart1).Length2() < (anEnd2 - aStart1).Length2();
    someOutPoints[0] = locStartNearer ? aStart2 : anEnd2;
    someOutPoints[1] = locStartNearer ? anEnd2 : aStart2;
  }
  else
  {
    // The endpoint behind each interval end, in the orientation it came from.
    const KC_Vector2f& locA0 = o.myFirstSwapped ? anEnd1 : aStart1;
    const KC_Vector2f& locA1 = o.myFirstSwapped ? aStart1 : anEnd1;
    const KC_Vector2f& locB0 = o.mySecondSwapped ? anEnd2 : aStart2;
    const KC_Vector2f& locB1 = o.mySecondSwapped ? aStart2 : anEnd2;
    // In a partial overlap the common part runs from the larger lower end to the smaller upper
    // end. The points come in ascending parameter order, which may be opposite to the first
    // segment: (0,0)-(4,0) and (1,0)-(6,0) give (4,0), then (1,0).
    someOutPoints[0] = o.myA0 > o.myB0 ? locA0 : locB0;
    someOutPoints[1] = o.myB1 < o.myA1 ? locB1 : locA1;
  }
  anOutCount = 2;
  return true;
}

// Keeps the part of [aT0, aT1] where aDenominator * t >= aNumerator. A positive denominator can
// raise aT0 and a negative one can lower aT1. Comparing products first means it divides only when
// a bound really moves.
bool KM_Intersection::ClipParameter(float aDenominator, float aNumerator, float& aT0, float& aT1)
{
  if (aDenominator > 0.0f)
  {
    if (aNumerator > aDenominator * aT1)
      return false;
    if (aNumerator > aDenominator * aT0)
      aT0 = aNumerator / aDenominator;
    return true;
  }
  if (aDenominator < 0.0f)
  {
    if (aNumerator > aDenominator * aT0)
      return false;
    if (aNumerator > aDenominator * aT1)
      aT1 = aNumerator / aDenominator;
    return true;
  }
  // With no movement across the face the condition does not depend on t: the segment is on the
  // inner side throughout or not at all.
  return aNumerator <= 0.0f;
}

bool KM_Intersection::SegmentVsCenteredBox(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                                           const KC_Vector3f& someHalfExtents, float& aT0, float& aT1)
{
  for (int i = 0; i < 3; ++i)
  {
    // The first call demands origin + t * direction >= -extent, the second <= +extent. An x origin
    // of -3, direction 6 and extent 1 give 6t >= 2 and -6t >= -4, so t runs from 1/3 to 2/3. A
    // failure on a later axis leaves the bounds already moved.
    if (!ClipParameter(aDirection[i], -anOrigin[i] - someHalfExtents[i], aT0, aT1) ||
        !ClipParameter(-aDirection[i], anOrigin[i] - someHalfExtents[i], aT0, aT1))
      return false;
  }
  // The comparison is with the literal values 0 and 1, so callers must pass in exactly that
  // interval for the result to mean that it was clipped.
  return aT0 != 0.0f || aT1 != 1.0f;
}

bool KM_Intersection::LineVsAABB(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aMin,
                                 const KC_Vector3f& aMax, KC_Vector3f& anOut)
{
  // This must come before the clipping, because SegmentVsCenteredBox returns false for a segment
  // wholly inside the box.
  if (aMin.x < aStart.x && aStart.x < aMax.x && aMin.y < aStart.y && aStart.y < aMax.y && aMin.z < aStart.z &&
      aStart.z < aMax.z)
  {
    anOut = aStart;
    return true;
  }
  KC_Vector3f locCentre = (aMin + aMax) * 0.5f;
  KC_Vector3f locExtents = aMax - locCentre;
  KC_Vector3f locDirection = anEnd - aStart;
  float locT0 = 0.0f;
  float locT1 = 1.0f;
  if (!SegmentVsCenteredBox(aStart - locCentre, locDirection, locExtents, locT0, locT1))
    return false;
  anOut = aStart + locDirection * (locT0 > 0.0f ? locT0 : locT1);
  return true;
}

// Takes, on each axis where the start is outside, the box plane facing it. The segment has entered
// the box only once it has passed all these planes, so the largest t is the candidate hit, and the
// other two coordinates are then checked against that face.
bool KM_Intersection::LineVsBox(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aCentre,
                                const KC_Vector3f& someHalfExtents, KC_Vector3f& anOutPoint,
                                KC_Vector3f& anOutNormal)
{
  KC_Vector3f locMin = aCentre - someHalfExtents;
  KC_Vector3f locMax = aCentre + someHalfExtents;
  KC_Vector3f locDirection = anEnd - aStart;
  float locT[3] = {-1.0f, -1.0f, -1.0f};
  int locSide[3] = {0, 0, 0};  // -1 below min, +1 above max, 0 inside
  bool locInside = true;
  for (int i = 0; i < 3; ++i)
  {
    float locPlane;
    if (aStart[i] < locMin[i])
    {
      locPlane = locMin[i];
      locSide[i] = -1;
    }
    else if (aStart[i] > locMax[i])
    {
      locPlane = locMax[i];
      locSide[i] = 1;
    }
    else
      continue;
    locInside = false;
    // On the axis that wins below this is the final coordinate, exactly on the plane and free of
    // the rounding in start + t * direction.
    anOutPoint[i] = locPlane;
    uint32_t locBits;
    // Only +0.0 has all bits clear, and its t stays at -1. A -0.0 is divided and gives an
    // infinity, which the range or face check below still turns into a miss.
    memcpy(&locBits, &locDirection[i], sizeof(locBits));
    if (locBits != 0)
      locT[i] = (locPlane - aStart[i]) / locDirection[i];
  }
  if (locInside)
  {
    anOutPoint = aStart;
    anOutNormal.Set(0.0f, 1.0f, 0.0f);
    return true;
  }
  int locW = 0;
  // From (-3,-2,0) along (4,4,0) to a box of +-1, x gives t = 0.5 and y gives 0.25. At 0.5 y is 0,
  // within the face, so the hit is (-1,0,0) with normal (-1,0,0).
  for (int i = 1; i < 3; ++i)
    if (locT[i] > locT[locW])
      locW = i;
  // A negative t also covers the initial -1, where no plane can be reached.
  if (locT[locW] < 0.0f || locT[locW] > 1.0f)
    return false;
  for (int i = 0; i < 3; ++i)
  {
    if (i == locW)
      continue;
    anOutPoint[i] = aStart[i] + locT[locW] * locDirection[i];
    if (anOutPoint[i] < locMin[i] || anOutPoint[i] > locMax[i])
      return false;
  }
  anOutNormal.Set(0.0f, 0.0f, 0.0f);
  anOutNormal[locW] = (float)locSide[locW];
  return true;
}

bool KM_Intersection::LineVsSphere(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aCentre,
                                   float aRadius, KC_Vector3f& anOut)
{
  float locR2 = aRadius * aRadius;
  if (locR2 > (aCentre - aStart).Length2())
  {
    anOut = aStart;
    return true;
  }
  bool locEndInside = locR2 > (aCentre - anEnd).Length2();
  KC_Vector3f locD = anEnd - aStart;
  float locD2 = locD.Length2();
  if (locD2 < locMinSegmentLength2)
    return false;
  float locT = locD.Dot(aCentre - aStart) / locD2;
  // The start is not inside the sphere at this point, so a closest approach behind it means the
  // segment leads away.
  if (locT < 0.0f)
    return false;
  // If the closest approach lies past the end, the segment can have entered the sphere only when
  // its end is inside.
  if (locT > 1.0f && !locEndInside)
    return false;
  KC_Vector3f locP = aStart + locD * locT;
  float locH = locR2 - (locP - aCentre).Length2();
  if (locH < 0.0f)
    return false;
  // locH is the squared half chord; dividing by locD2 turns it into a fraction of the segment to
  // step back from the closest point. For (-5,0,0)-(5,0,0), centre (0,3,0) and radius 5, locH is
  // 16 and the entry is (-4,0,0).
  anOut = locP - locD * std::sqrt(locH / locD2);
  return true;
}

bool KM_Intersection::LineTouchesSphere(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                        const KC_Vector3f& aCentre, float aRadius)
{
  float locR2 = aRadius * aRadius;
  if (locR2 > (aCentre - aStart).Length2() || locR2 > (aCentre - anEnd).Length2())
    return true;
  KC_Vector3f locD = anEnd - aStart;
  float locD2 = locD.Length2();
  if (locD2 < locMinSegmentLength2)
    return false;
  float locT = locD.Dot(aCentre - aStart) / locD2;
  // Both ends are outside or on the surface here, so the sphere can be reached only if the closest
  // approach falls between them.
  if (locT < 0.0f || locT > 1.0f)
    return false;
  KC_Vector3f locP = aStart + locD * locT;
  // Strict, so a segment that grazes the surface does not count here, while LineVsSphere accepts
  // it with locH = 0.
  return locR2 > (locP - aCentre).Length2();
}

float KM_Intersection::DistancePointToLine(KC_Vector2f aLinePoint, KC_Vector2f aDirection, KC_Vector2f aPoint)
{
  return locDistanceToLine<KC_Vector2f, float>(aLinePoint, aDirection, aPoint);
}

float KM_Intersection::DistancePointToLine(const KC_Vector3f& aLinePoint, const KC_Vector3f& aDirection,
                                           const KC_Vector3f& aPoint)
{
  return locDistanceToLine<KC_Vector3f, float>(aLinePoint, aDirection, aPoint);
}

double KM_Intersection::DistancePointToLine(KC_Vector2d aLinePoint, KC_Vector2d aDirection, KC_Vector2d aPoint)
{
  return locDistanceToLine<KC_Vector2d, double>(aLinePoint, aDirection, aPoint);
}

float KM_Intersection::SignedDistancePointToLine(KC_Vector2f aLinePoint, KC_Vector2f aDirection, KC_Vector2f aPoint)
{
  KC_Vector2f locV = aPoint - aLinePoint;
  float locDistance = DistancePointToLine(aLinePoint, aDirection, aPoint);
  // The cross product gives the side. Direction (0,2) and offset (3,5) compare 6 > 0, so the
  // result is +3. A point on the line takes the negative branch and gives -0, which equals 0.
  return aDirection.y * locV.x > aDirection.x * locV.y ? locDistance : -locDistance;
}

bool KM_Intersection::PointInOrientedRect(const KC_Vector2f& aCentre, const KC_Vector2f& aDirection,
                                          float aHalfLength, const KC_Vector2f& aPoint, float aHalfWidth)
{
  KC_Vector2f locV = aPoint - aCentre;
  float locD2 = aDirection.Length2();
  if (locD2 == 0.0f)
    return false;
  float locVDotD = locV.Dot(aDirection);
  // Squared distance along the direction; Pythagoras gives the part across it. Losing the sign
  // does no harm because the rectangle is symmetric about its centre.
  float locAlong2 = locVDotD * locVDotD / locD2;
  float locAcross2 = std::max(0.0f, locV.Length2() - locAlong2);
  return aHalfLength > std::sqrt(locAlong2) && aHalfWidth > std::sqrt(locAcross2);
}

bool KM_Intersection::FindVertexToReplace(const KC_Vector2f someA[3], const KC_Vector2f someB[3], int& anOutVertex,
                                          int& anOutOther, double& anOutDistance)
{
  bool locSharedInB[3] = {false, false, false};
  int locShared = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (someA[a] == someB[b])
      {
        ++locShared;
        locSharedInB[b] = true;
      }
  // Corners match only when exactly equal. Two triangles with the same three distinct corners give
  // 3 matches and are rejected.
  if (locShared != 2)
    return false;
  int i = 0;
  while (i < 3 && locSharedInB[i])
    ++i;
  KC_ASSERT(i < 3);
  if (i >= 3)
    return false;

  KC_Vector2d locA[3], locOther(someB[i].x, someB[i].y);
  for (int k = 0; k < 3; ++k)
    locA[k].Set(someA[k].x, someA[k].y);
  int locBest = -1;
  double locBestDistance = 0.0;
  bool locBestForward = false;
  for (int k = 0; k < 3; ++k)
  {
    int locNext = (k + 1) % 3;
    KC_Vector2d locEdge = locA[locNext] - locA[k];
    if (!(locEdge.Length2() > 0.0))
      continue;
    double locDistance = DistancePointToLine(locA[k], locEdge, locOther);
    // If the point projects ahead of the edge's first corner it replaces the second one, otherwise
    // the first. This keeps the edge from folding back on itself.
    bool locForward = (locOther - locA[k]).Dot(locEdge) > 0.0;
    KC_Vector2d locT[3] = {locA[0], locA[1], locA[2]};
    locT[locForward ? locNext : k] = locOther;
    KC_Vector2d locBase = locT[1] - locT[0];
    double locBaseLength = locBase.Length();
    if (locBaseLength == 0.0)
      continue;
    double locArea = 0.5 * locBaseLength * DistancePointToLine(locT[0], locBase, locT[2]);
    // A replacement that flattens the triangle has no area and is passed over; on a tie the
    // earlier edge stays. With A = (0,0), (4,0), (2,3) and the unshared corner (5,1), the edge
    // distances are 1, about 1.39 and about 3.61, so edge 0 wins and vertex 1 is replaced.
    if (locArea > 0.0 && (locBest < 0 || locDistance < locBestDistance))
    {
      locBest = k;
      locBestDistance = locDistance;
      locBestForward = locForward;
    }
  }
  if (locBest < 0)
    return false;
  anOutVertex = locBestForward ? (locBest + 1) % 3 : locBest;
  anOutOther = i;
  anOutDistance = locBestDistance;
  return true;
}
