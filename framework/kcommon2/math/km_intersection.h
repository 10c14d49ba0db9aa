// The core's static geometric tests: 2D segment crossings (float and double,
// open or closed ends, collinear overlaps), 3D segments against boxes and
// spheres, point-to-line distances and a point-in-rectangle test. All are pure
// functions; results go out through reference arguments, misses leave them
// unwritten unless a member says otherwise.
#pragma once

#include "kc_vector2d.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

class KM_Intersection
{
public:
  // 2D segment against segment; a hit needs 0 <= t, u <= 1 (closed ends).
  // With aTrace the steps go to the debug output.
  static bool LineVsLine(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1, const KC_Vector2f& aStart2,
                         const KC_Vector2f& anEnd2, KC_Vector2f& anOut, bool aTrace = false);
  // The same with open ends: touching at an endpoint is no hit.
  static bool LineVsLineClosed(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1, const KC_Vector2f& aStart2,
                               const KC_Vector2f& anEnd2, KC_Vector2f& anOut, bool aTrace = false);
  // The crossing of the two infinite lines; false when they are parallel.
  static bool InfiniteLineVsLine(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1, const KC_Vector2f& aStart2,
                                 const KC_Vector2f& anEnd2, KC_Vector2f& anOut);
  static bool LineVsLineDouble(const KC_Vector2d& aStart1, const KC_Vector2d& anEnd1, const KC_Vector2d& aStart2,
                               const KC_Vector2d& anEnd2, KC_Vector2d& anOut, bool aTrace = false);
  static bool LineVsLineDoubleTest(const KC_Vector2d& aStart1, const KC_Vector2d& anEnd1, const KC_Vector2d& aStart2,
                                   const KC_Vector2d& anEnd2);

  // Collinear segments: the first common point met walking the first segment
  // from its start.
  static bool LineVsLineParallel(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1, const KC_Vector2f& aStart2,
                                 const KC_Vector2f& anEnd2, KC_Vector2f& anOut, bool aTrace = false);
  // Collinear segments: both ends of the common part, each an input endpoint.
  static bool LineVsLineParallelList(const KC_Vector2f& aStart1, const KC_Vector2f& anEnd1,
                                     const KC_Vector2f& aStart2, const KC_Vector2f& anEnd2,
                                     KC_Vector2f someOutPoints[2], int& anOutCount, bool aTrace = false);

  // The first hit of a segment on the surface of the box centre +- half
  // extents, and the face normal; a start inside gives the start and (0, 1, 0).
  static bool LineVsBox(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aCentre,
                        const KC_Vector3f& someHalfExtents, KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal);
  // The first point of a segment on the box [aMin, aMax].
  static bool LineVsAABB(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aMin,
                         const KC_Vector3f& aMax, KC_Vector3f& anOut);
  // Clips origin + t * direction, t in [t0, t1], to the box +- half extents;
  // true only when the interval changed (a segment wholly inside gives false).
  static bool SegmentVsCenteredBox(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                                   const KC_Vector3f& someHalfExtents, float& aT0, float& aT1);
  // One face of the clipping above.
  static bool ClipParameter(float aDenominator, float aNumerator, float& aT0, float& aT1);
  // Where a segment enters the sphere (its start when that lies inside).
  static bool LineVsSphere(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aCentre,
                           float aRadius, KC_Vector3f& anOut);
  static bool LineTouchesSphere(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Vector3f& aCentre,
                                float aRadius);

  // Distance from aPoint to the infinite line aLinePoint + s * aDirection; the
  // direction need not be of unit length; 0 when it has zero length.
  static float DistancePointToLine(KC_Vector2f aLinePoint, KC_Vector2f aDirection, KC_Vector2f aPoint);
  static float DistancePointToLine(const KC_Vector3f& aLinePoint, const KC_Vector3f& aDirection,
                                   const KC_Vector3f& aPoint);
  static double DistancePointToLine(KC_Vector2d aLinePoint, KC_Vector2d aDirection, KC_Vector2d aPoint);
  // Positive when the point lies right of the direction, else negative.
  static float SignedDistancePointToLine(KC_Vector2f aLinePoint, KC_Vector2f aDirection, KC_Vector2f aPoint);
  // Strictly inside the rectangle of half length along aDirection and half
  // width across it around aCentre.
  static bool PointInOrientedRect(const KC_Vector2f& aCentre, const KC_Vector2f& aDirection, float aHalfLength,
                                  const KC_Vector2f& aPoint, float aHalfWidth);

  // For two triangles that share an edge: which vertex of A the unshared
  // vertex of B (anOutOther) should replace to keep a non-degenerate triangle
  // nearest to the edge; false unless exactly two vertices are shared.
  static bool FindVertexToReplace(const KC_Vector2f someA[3], const KC_Vector2f someB[3], int& anOutVertex,
                                  int& anOutOther, double& anOutDistance);
};
