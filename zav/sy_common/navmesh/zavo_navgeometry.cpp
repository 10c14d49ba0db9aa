/*
 * Answers the ground-plane questions behind cutting and merging mesh polygons, without any stored
 * state. Coordinates come in as floats, are widened to double for the arithmetic, and are rounded
 * back to float when a point is returned. The tests build on each other: triangle against triangle
 * asks segment against triangle, which asks segment against segment, while the flat point tests go
 * through ZAVO_TriangleXZ. The two intersection functions also produce the point, and return a
 * shared corner unchanged, so that neighbouring polygons keep identical vertices.
 */
#include "zavo_navgeometry.h"

#include <cmath>

namespace
{
struct Vec2d
{
  double x, z;
};

// Each operand is widened before the subtraction, so the difference of two large, close
// coordinates is not rounded to float first.
inline Vec2d Sub(const KC_Vector2f& a, const KC_Vector2f& b)
{
  return Vec2d{(double)a.x - (double)b.x, (double)a.y - (double)b.y};
}

// a + t * (b - a) as a float point.
inline KC_Vector2f FromStart(const KC_Vector2f& a, const KC_Vector2f& b, double t)
{
  return KC_Vector2f((float)((double)a.x + t * ((double)b.x - (double)a.x)),
                     (float)((double)a.y + t * ((double)b.y - (double)a.y)));
}

// b - t * (b - a) as a float point.
inline KC_Vector2f FromEnd(const KC_Vector2f& a, const KC_Vector2f& b, double t)
{
  // Here t counts back from b, so t = 0 yields exactly b, which FromStart at t = 1 need not do
  // after rounding.
  return KC_Vector2f((float)((double)b.x - t * ((double)b.x - (double)a.x)),
                     (float)((double)b.y - t * ((double)b.y - (double)a.y)));
}

inline KC_Vector2f XZ(const KC_Vector3f& aPoint)
{
  return KC_Vector2f(aPoint.x, aPoint.z);
}
}  // namespace

// The sign gives the side of AB on which C lies: A (0, 0), B (1, 0), C (0, 1) in (x, z) gives -1,
// and swapping B and C gives +1. The size is twice the triangle's area.
double ZAVO_NavGeometry::Orient(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC)
{
  return ((double)aB.z - anA.z) * ((double)aC.x - anA.x) - ((double)aC.z - anA.z) * ((double)aB.x - anA.x);
}

double ZAVO_NavGeometry::Orient(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC)
{
  return ((double)aB.y - anA.y) * ((double)aC.x - anA.x) - ((double)aC.y - anA.y) * ((double)aB.x - anA.x);
}

bool ZAVO_NavGeometry::PointInTriangleXZ(const KC_Vector2f& aP, const KC_Vector2f& anA, const KC_Vector2f& aB,
                                         const KC_Vector2f& aC)
{
  return ZAVO_TriangleXZ(anA, aB, aC).Contains(aP);
}

bool ZAVO_NavGeometry::PointInTriangleXZ(const KC_Vector3f& aP, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                         const KC_Vector3f& aC)
{
  return PointInTriangleXZ(XZ(aP), XZ(anA), XZ(aB), XZ(aC));
}

bool ZAVO_NavGeometry::TriangleInTriangleXZ(const KC_Vector2f& aP0, const KC_Vector2f& aP1, const KC_Vector2f& aP2,
                                            const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC)
{
  // A triangle is convex, so three corners inside it mean that the whole inner triangle is inside.
  return PointInTriangleXZ(aP0, anA, aB, aC) && PointInTriangleXZ(aP1, anA, aB, aC) &&
         PointInTriangleXZ(aP2, anA, aB, aC);
}

bool ZAVO_NavGeometry::PointInTriangle3D(const KC_Vector3f& aP, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                         const KC_Vector3f& aC)
{
  struct V
  {
    double x, y, z;
  };
  auto locSub = [](const KC_Vector3f& a, const KC_Vector3f& b) {
    return V{(double)a.x - b.x, (double)a.y - b.y, (double)a.z - b.z};
  };
  auto locCross = [](const V& a, const V& b) {
    return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto locDot = [](const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const V ab = locSub(aB, anA);
  const V bc = locSub(aC, aB);
  const V ca = locSub(anA, aC);
  const V n = locCross(ab, locSub(aC, anA));
  // Each edge crossed with n points outwards in the triangle's plane, so a height along the normal
  // drops out of the products. They are not normalised: 0.01 stands for a distance of 0.01 along a
  // leg of a right triangle with legs 1, but 0.00001 with legs 10.
  return locDot(locSub(aP, anA), locCross(ab, n)) < 0.01 && locDot(locSub(aP, aB), locCross(bc, n)) < 0.01 &&
         locDot(locSub(aP, aC), locCross(ca, n)) < 0.01;
}

bool ZAVO_NavGeometry::SegmentsCross(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                     const KC_Vector2f& aD)
{
  const Vec2d ab = Sub(aB, anA);
  const Vec2d cd = Sub(aD, aC);
  const Vec2d ca = Sub(anA, aC);
  return SegmentsCrossDeltas(ab.x, ab.z, cd.x, cd.z, ca.x, ca.z);
}

bool ZAVO_NavGeometry::SegmentIntersection(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                           const KC_Vector2f& aD, KC_Vector2f& anOut, bool aLooseFlag)
{
  const Vec2d ab = Sub(aB, anA);
  const Vec2d cd = Sub(aD, aC);
  const Vec2d ca = Sub(anA, aC);
  const double den = cd.z * ab.x - ab.z * cd.x;
  // The parallel test comes before the end point tests, so parallel segments fail even when they
  // share an end point.
  if (std::fabs(den) == 0.0)
    return false;
  if (aC == anA || aC == aB)
  {
    anOut = aC;
    return true;
  }
  if (aD == anA || aD == aB)
  {
    anOut = aD;
    return true;
  }
  const double nl = cd.x * ca.z - cd.z * ca.x;
  const double nm = ab.x * ca.z - ab.z * ca.x;
  if (std::fabs(nl) + std::fabs(nm) == 0.0)
    return false;
  // l is the position along AB and m the position along CD, both 0 to 1 within the segments.
  double l = nl / den;
  double m = nm / den;
  const double locLow = aLooseFlag ? -0.000001 : -1e-10;
  const double locHigh = aLooseFlag ? 1.000001 : 1.0000000001;
  // Overshoot inside the tolerance is snapped onto the end point: l = -0.0000005 becomes 0 when
  // loose and is rejected when strict.
  if (l > locLow && l < 0.0)
    l = 0.0;
  if (l < locHigh && l > 1.0)
    l = 1.0;
  if (m > locLow && m < 0.0)
    m = 0.0;
  if (m < locHigh && m > 1.0)
    m = 1.0;
  if (l < 0.0 || l > 1.0 || m < 0.0 || m > 1.0)
    return false;
  // The point is computed from whichever of the four ends has the smallest parameter distance.
  // With l = 0.9 and m = 0.3, B is nearest at 0.1, so the result is taken back from B along AB.
  if (m <= 0.5)
  {
    if (l < m)
      anOut = FromStart(anA, aB, l);
    else if (m > 1.0 - l)
      anOut = FromEnd(anA, aB, 1.0 - l);
    else
      anOut = FromStart(aC, aD, m);
  }
  else
  {
    const double u = 1.0 - m;
    if (l < u)
      anOut = FromStart(anA, aB, l);
    else if (1.0 - l < u)
      anOut = FromEnd(anA, aB, 1.0 - l);
    else
      anOut = FromEnd(aC, aD, u);
  }
  return true;
}

bool ZAVO_NavGeometry::LineSegmentIntersection(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                               const KC_Vector2f& aD, KC_Vector2f& anOut)
{
  const Vec2d ab = Sub(aB, anA);
  const Vec2d cd = Sub(aD, aC);
  const Vec2d ca = Sub(anA, aC);
  const double den = cd.z * ab.x - ab.z * cd.x;
  if (std::fabs(den) == 0.0)
    return false;
  if (aC == anA || aC == aB)
  {
    anOut = aC;
    return true;
  }
  if (aD == anA || aD == aB)
  {
    anOut = aD;
    return true;
  }
  const double nt = ab.x * ca.z - ab.z * ca.x;
  const double nl = cd.x * ca.z - cd.z * ca.x;
  if (nt == 0.0 && nl == 0.0)
    return false;
  // Position along CD, checked without any tolerance. The position along AB is not checked, since
  // that line has no ends.
  const double t = nt / den;
  if (t < 0.0 || t > 1.0)
    return false;
  anOut = t <= 0.5 ? FromStart(aC, aD, t) : FromEnd(aC, aD, 1.0 - t);
  return true;
}

bool ZAVO_NavGeometry::SegmentCrossesTriangle(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                              const KC_Vector2f& aD, const KC_Vector2f& anE)
{
  // A segment lying strictly inside the triangle touches no side and gives false.
  return SegmentsCross(anA, aB, aC, aD) || SegmentsCross(anA, aB, aD, anE) || SegmentsCross(anA, aB, anE, aC);
}

bool ZAVO_NavGeometry::TrianglesCross(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                      const KC_Vector2f& aD, const KC_Vector2f& anE, const KC_Vector2f& anF)
{
  // Cheap rejection by bounding box in x, then z; boxes that merely touch go on to the side tests.
  // A triangle strictly inside the other passes here but crosses no side, so the result is false
  // and containment needs TriangleInTriangleXZ.
  for (int k = 0; k < 2; ++k)
  {
    const float locMin1 = NavMin(NavMin(anA[k], aB[k]), aC[k]);
    const float locMax1 = NavMax(NavMax(anA[k], aB[k]), aC[k]);
    const float locMin2 = NavMin(NavMin(aD[k], anE[k]), anF[k]);
    const float locMax2 = NavMax(NavMax(aD[k], anE[k]), anF[k]);
    if (locMin1 > locMax2 || locMin2 > locMax1)
      return false;
  }
  const bool locCa = SegmentCrossesTriangle(aC, anA, aD, anE, anF);
  const bool locAb = SegmentCrossesTriangle(anA, aB, aD, anE, anF);
  const bool locBc = SegmentCrossesTriangle(aB, aC, aD, anE, anF);
  return locCa || locAb || locBc;
}

int ZAVO_NavGeometry::AngleToQuadrant(float anAngle)
{
  // Wraps the angle, in radians, into one turn; the limits below lie at odd multiples of an eighth
  // turn. For example -1.5707964 becomes 4.712389 and gives 1.
  while (anAngle < 0.0f)
    anAngle += 6.2831855f;
  while (anAngle > 6.2831855f)
    anAngle -= 6.2831855f;
  if (anAngle <= 0.7853982f)
    return 0;
  if (anAngle <= 2.3561945f)
    return 3;
  if (anAngle <= 3.926991f)
    return 2;
  if (anAngle <= 5.4977875f)
    return 1;
  return 0;
}

// A t outside 0 to 1 extrapolates along the line; t = 0.75 is computed as 0.25 back from B.
KC_Vector2f ZAVO_NavGeometry::Lerp(const KC_Vector2f& anA, const KC_Vector2f& aB, double aT)
{
  return aT <= 0.5 ? FromStart(anA, aB, aT) : FromEnd(anA, aB, 1.0 - aT);
}

