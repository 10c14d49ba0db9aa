// The ground-plane predicates of the navigation meshes: orientation, point in
// triangle, segment crossings and intersections, triangle overlap and the
// quarter-turn of an angle. Points are world (x, z) pairs; a KC_Vector2f holds
// z in its second component. Every test works in double precision and keeps
// the tolerances the mesh operations were tuned with.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cmath>

// A triangle prepared for many point-in-triangle tests in x and z: the edge
// vectors and the divisor are worked out once; Contains answers exactly as
// ZAVO_NavGeometry::PointInTriangleXZ (which uses it).
class ZAVO_TriangleXZ
{
public:
  ZAVO_TriangleXZ(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC)
    : myAX(anA.x), myAZ(anA.y), myBX((double)aB.x - (double)anA.x), myBZ((double)aB.y - (double)anA.y),
      myCX((double)aC.x - (double)anA.x), myCZ((double)aC.y - (double)anA.y),
      myDen(myBX != 0.0 ? myCZ * myBX - myBZ * myCX : 0.0)
  {
  }

  // P inside or on the triangle; a zero-area triangle holds nothing.
  bool Contains(const KC_Vector2f& aP) const
  {
    const double px = (double)aP.x - myAX, pz = (double)aP.y - myAZ;
    double e, f;
    if (myBX != 0.0)
    {
      if (myDen == 0.0)
        return false;
      e = (pz * myBX - myBZ * px) / myDen;
      if (e < 0.0 || e > 1.0)
        return false;
      f = (px - myCX * e) / myBX;
    }
    else
    {
      if (myCX == 0.0)
        return false;
      e = px / myCX;
      if (e < 0.0 || e > 1.0)
        return false;
      if (myBZ == 0.0)
        return false;
      f = (pz - myCZ * e) / myBZ;
    }
    return f >= 0.0 && f + e <= 1.0;
  }

private:
  double myAX, myAZ;
  double myBX, myBZ;
  double myCX, myCZ;
  double myDen;
};

class ZAVO_NavGeometry
{
public:
  static float NavMin(float a, float b) { return a < b ? a : b; }
  static float NavMax(float a, float b) { return a > b ? a : b; }

  // (B.z - A.z)(C.x - A.x) - (C.z - A.z)(B.x - A.x); 0 when collinear.
  static double Orient(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC);
  static double Orient(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC);

  // P inside or on the triangle ABC (x and z); a zero-area triangle holds nothing.
  static bool PointInTriangleXZ(const KC_Vector3f& aP, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                const KC_Vector3f& aC);
  static bool PointInTriangleXZ(const KC_Vector2f& aP, const KC_Vector2f& anA, const KC_Vector2f& aB,
                                const KC_Vector2f& aC);
  // All three points inside the triangle ABC.
  static bool TriangleInTriangleXZ(const KC_Vector2f& aP0, const KC_Vector2f& aP1, const KC_Vector2f& aP2,
                                   const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC);
  // P within the prism over ABC, with a margin that scales with the triangle.
  static bool PointInTriangle3D(const KC_Vector3f& aP, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                const KC_Vector3f& aC);

  // Closed crossing test of two segments: touching end points cross,
  // parallel (and collinear) segments never do.
  static bool SegmentsCross(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                            const KC_Vector2f& aD);
  // SegmentsCross on the differences B - A, D - C and A - C, each taken in
  // double from the float points (for callers that keep some of them).
  static bool SegmentsCrossDeltas(double anAbX, double anAbZ, double aCdX, double aCdZ, double aCaX, double aCaZ)
  {
    const double den = anAbX * aCdZ - anAbZ * aCdX;
    if (den == 0.0)
      return false;
    const double r = aCaZ * aCdX - aCaX * aCdZ;
    // A first parameter outside the segment answers alone (it is not zero
    // then, so the test for two zeros would not have stopped first).
    if (den > 0.0 ? !(r >= 0.0 && r <= den) : !(r <= 0.0 && r >= den))
      return false;
    const double s = aCaZ * anAbX - aCaX * anAbZ;
    if (std::fabs(r) + std::fabs(s) == 0.0)
      return false;
    if (den > 0.0)
      return s >= 0.0 && s <= den;
    return s <= 0.0 && s >= den;
  }
  // The crossing point of two segments, computed from the end nearest to it.
  // Loose accepts parameters within 1e-6 outside [0, 1], strict within 1e-10.
  static bool SegmentIntersection(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                  const KC_Vector2f& aD, KC_Vector2f& anOut, bool aLooseFlag);
  // The crossing of the unbounded line AB with the segment CD.
  static bool LineSegmentIntersection(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                      const KC_Vector2f& aD, KC_Vector2f& anOut);
  // The segment AB crosses a side of the triangle CDE.
  static bool SegmentCrossesTriangle(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                                     const KC_Vector2f& aD, const KC_Vector2f& anE);
  // Bounding boxes overlap and a side of ABC crosses DEF.
  static bool TrianglesCross(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                             const KC_Vector2f& aD, const KC_Vector2f& anE, const KC_Vector2f& anF);

  // 0 around angle 0, then 3, 2 and 1 counter-clockwise (quarter turns
  // centred on the axes).
  static int AngleToQuadrant(float anAngle);

  // The point on the line through two points at parameter t, taken from the
  // nearer end so that the rounding stays small.
  static KC_Vector2f Lerp(const KC_Vector2f& anA, const KC_Vector2f& aB, double aT);
  static double Distance(const KC_Vector2f& anA, const KC_Vector2f& aB)
  {
    const double dx = (double)aB.x - (double)anA.x, dz = (double)aB.y - (double)anA.y;
    return std::sqrt(dx * dx + dz * dz);
  }
};
