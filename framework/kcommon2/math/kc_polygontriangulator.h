// Splits one planar polygon, convex or not, into triangles by ear clipping.
// The polygon is a list of point indices into any point array with a byte
// stride (a point is three floats at the start of its stride), so it works
// directly on loaded meshes; triangles come out as positions in that list.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class KC_PolygonTriangulator
{
public:
  KC_PolygonTriangulator();

  // Empties the lists and forgets the point array.
  void Reset();

  // Appends three positions (0 .. aCount - 1 in someIndices) per triangle to
  // anOutput. The normal comes from the first, second and last corners when
  // aNormalFromFirstCorners is set, else from the polygon's hull. Fewer than 3
  // corners, or corners on one line, produce nothing; when no valid ear is
  // left (self-intersecting input) the triangles so far remain.
  void Triangulate(const void* somePoints, int aStride, const int* someIndices, int aCount,
                   KC_GrowingArray<int>& anOutput, bool aNormalFromFirstCorners);

  const KC_Vector3f& GetNormal() const { return myNormal; }

private:
  KC_Vector3f GetPoint(int aPointIndex) const;
  // The point of remaining corner aCorner.
  KC_Vector3f GetCorner(int aCorner) const { return GetPoint(myPointIndices[aCorner]); }
  KC_Vector3f ComputeNormal() const;
  // Cuts the best ear; false when the polygon is finished or no ear is left.
  bool ClipEar(KC_GrowingArray<int>& anOutput);

  KC_GrowingArray<int> myPointIndices;  // the remaining polygon's point indices
  KC_GrowingArray<int> myPositions;     // their positions in the caller's list
  const unsigned char* myPoints;
  int myStride;
  KC_Vector3f myNormal;
};
